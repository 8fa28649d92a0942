// Makes the README's picture of the Trace tab: the tool watching a virtual printer by polling,
// after a text, a barcode and a QR code were printed and the printer's paper ran out, beside the
// printer's roll. Run offscreen by scripts/screenshots.sh (in a private network: it takes port
// 9100); writes the PNG named on its command line.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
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
    if (!printer.server.Start(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    auto* tool = new Widget;
    layout->addWidget(tool);
    layout->addWidget(roll);
    roll->setMinimumWidth(520);
    roll->setMaximumWidth(600);
    both.resize(1960, 900);
    both.show();
    if (!OpenTcpFromWindow(*tool, printer.server.Port())) return 1;
    Child<QCheckBox>(*tool, "checkBoxCheckPrinted")->setChecked(true);
    Child<QTextEdit>(*tool, "textEdit")->setPlainText(QString::fromUtf8("Table 12\nTotal 42.00"));
    Click(*tool, "btnPrintText");
    Click(*tool, "btnPrintBarcode");
    Click(*tool, "btnPrintQRCode");
    // The jobs are on the roll before the paper runs out: the text, then the two codes.
    if (!WaitUntil([&] { return QFileInfo::exists("jobs/job-0002.png"); })) return 1;
    Child<QComboBox>(*tool, "comboBoxStatusWatch")->setCurrentIndex(1);  // polling
    QLabel* state = Child<QLabel>(*tool, "labelPrinterState");
    if (!WaitUntil([&] { return state->text().contains("paper present"); }, 30000)) return 1;
    // The paper runs out as the operator switches it on the printer's window.
    for (QCheckBox* condition : roll->findChildren<QCheckBox*>()) {
        if (condition->text() == "Paper out") condition->click();
    }
    if (!WaitUntil([&] { return state->text().contains("paper out"); }, 30000)) return 1;
    auto* tabs = Child<QTabWidget>(*tool, "tabWidgetContent");
    tabs->setCurrentWidget(Child<QWidget>(*tool, "tabContentTrace"));
    QTest::qWait(300);
    const bool saved = both.grab().scaledToWidth(1500, Qt::SmoothTransformation).save(output);
    Child<QComboBox>(*tool, "comboBoxStatusWatch")->setCurrentIndex(0);
    Click(*tool, "btnClosePort");
    printer.server.Stop();
    return saved ? 0 : 1;
}
