// Makes the README's picture of the Trace tab: the tool watching a virtual printer by polling,
// after a text, a barcode and a QR code were printed with Check printed on and the printer's
// paper ran out, beside the printer's roll. Run offscreen by scripts/screenshots.sh (in a
// private network: it takes port 9100); writes the PNG named on its command line.
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QTextEdit>
#include <cstdio>

#include "support/ToolBesidePrinter.h"
#include "support/WindowDriver.h"

namespace {

// Switches the paper out as the operator does on the printer's window.
void runOutOfPaper(PaperRollWindow& roll) {
    for (QCheckBox* condition : roll.findChildren<QCheckBox*>()) {
        if (condition->text() == "Paper out") condition->click();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const QString output = QFileInfo(argv[1]).absoluteFilePath();
    QApplication application(argc, argv);
    ToolBesidePrinter scene(520);
    if (!scene.started) return 1;
    Widget& tool = *scene.tool;
    scene.roll->setMaximumWidth(600);
    scene.both.resize(1960, 900);
    scene.both.show();
    if (!OpenTcpFromWindow(tool, scene.port())) return 1;
    Child<QCheckBox>(tool, "checkBoxCheckPrinted")->setChecked(true);
    Child<QTextEdit>(tool, "textEdit")->setPlainText(QString::fromUtf8("Table 12\nTotal 42.00"));
    Click(tool, "btnPrintText");
    Click(tool, "btnPrintBarcode");
    Click(tool, "btnPrintQRCode");
    // The jobs are on the roll before the paper runs out: the text, then the two codes.
    if (!WaitUntil([&] { return QFileInfo::exists("jobs/job-0002.png"); })) return 1;
    auto* watch = Child<QComboBox>(tool, "comboBoxStatusWatch");
    watch->setCurrentIndex(1);  // polling
    QLabel* state = Child<QLabel>(tool, "labelPrinterState");
    if (!WaitUntil([&] { return state->text().contains("paper present"); }, 30000)) return 1;
    runOutOfPaper(*scene.roll);
    if (!WaitUntil([&] { return state->text().contains("paper out"); }, 30000)) return 1;
    Child<QTabWidget>(tool, "tabWidgetContent")
        ->setCurrentWidget(Child<QWidget>(tool, "tabContentTrace"));
    QTest::qWait(300);
    const bool saved = scene.save(output, 1500);
    watch->setCurrentIndex(0);
    Click(tool, "btnClosePort");
    return saved ? 0 : 1;
}
