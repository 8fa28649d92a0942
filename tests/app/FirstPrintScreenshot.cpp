// Makes the README's picture of a first print: the tool, with the virtual printer chosen and
// opened as scripts/run.sh starts it, beside the virtual printer's roll after Print on the Text
// tab. Run offscreen by scripts/screenshots.sh (in a private network: it takes port 9100);
// writes the PNG named on its command line.
#include <QApplication>
#include <QFileInfo>
#include <QTextEdit>
#include <cstdio>

#include "support/ToolBesidePrinter.h"
#include "support/WindowDriver.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const QString output = QFileInfo(argv[1]).absoluteFilePath();
    QApplication application(argc, argv);
    ToolBesidePrinter scene(660);
    if (!scene.started) return 1;
    Widget& tool = *scene.tool;
    scene.both.resize(1340, 720);
    scene.both.show();
    if (!OpenTcpFromWindow(tool, scene.port())) return 1;
    Child<QTextEdit>(tool, "textEdit")
        ->setPlainText(QString::fromUtf8("Corvanta\nFirst print 第一张收据\nTotal 42.00"));
    Click(tool, "btnPrintText");
    // Saved after the printer's pause, the job is on the roll.
    if (!WaitUntil([&] { return QFileInfo::exists("jobs/job-0001.png"); })) return 1;
    QTest::qWait(200);
    const bool saved = scene.save(output, 1000);
    Click(tool, "btnClosePort");
    return saved ? 0 : 1;
}
