// Makes the README's picture of a first print: the tool, with the virtual printer chosen and
// opened as scripts/run.sh starts it, beside the virtual printer's roll after Print on the Text
// tab. Run offscreen by scripts/screenshots.sh (in a private network: it takes port 9100);
// writes the PNG named on its command line.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTextEdit>
#include <cstdio>

#include "EmbeddedFont.h"
#include "JobFiles.h"
#include "Widget.h"
#include "WindowPrinter.h"
#include "support/WindowDriver.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const QString output = QFileInfo(argv[1]).absoluteFilePath();
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QApplication application(argc, argv);
    registerEmbeddedFont();

    QWidget both;
    auto* layout = new QHBoxLayout(&both);
    PrinterConditions conditions;
    // Jobs go to ./jobs of a temporary folder, so that the roll names them as run.sh's do.
    QTemporaryDir workFolder;
    QDir::setCurrent(workFolder.path());
    std::string error;
    if (!JobFiles::MakeFolder("jobs", &error)) return 1;
    auto* roll =
        new PaperRollWindow(&conditions, "Listening on 127.0.0.1:9100; jobs go to jobs", "jobs");
    GlyphFont font;
    VirtualPrinterServer::Options options;
    options.port = 9100;
    options.answerDiscovery = false;
    WindowPrinter printer(roll, "jobs", 576, &conditions, &font, options);
    VirtualPrinterServer& server = printer.server;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    auto* tool = new Widget;
    layout->addWidget(tool);
    layout->addWidget(roll);
    roll->setMinimumWidth(660);
    both.resize(1340, 720);
    both.show();
    if (!OpenTcpFromWindow(*tool, server.Port())) return 1;
    Child<QTextEdit>(*tool, "textEdit")
        ->setPlainText(QString::fromUtf8("Corvanta\nFirst print 第一张收据\nTotal 42.00"));
    Click(*tool, "btnPrintText");
    // Saved after the printer's pause, the job is on the roll.
    if (!WaitUntil([&] { return QFileInfo::exists("jobs/job-0001.png"); })) return 1;
    QTest::qWait(200);
    const bool saved = both.grab().scaledToWidth(1000, Qt::SmoothTransformation).save(output);
    Click(*tool, "btnClosePort");
    server.Stop();
    return saved ? 0 : 1;
}
