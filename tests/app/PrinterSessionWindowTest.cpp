// Print actions run off the window's thread: a slow printer's progress while the operator goes on
// working and queues more, cancel between pieces, and a printer that stopped reading ended by
// Cancel, ClosePort, the printer going away or closing the window.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "LoopbackTcpPeer.h"
#include "Widget.h"
#include "support/PacedPrinter.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"

namespace {

constexpr int kFileBytes = 2 << 20;
constexpr size_t kFiftyKilobytesASecond = 5000;
const char* const kCjkPage = "CJK Unified Ideographs U+4E00-U+9FFF";

// Opens the printer's terminal as a serial port at the given rate from the window.
bool OpenSerialFromWindow(Widget& w, const PacedPrinter& printer, const QString& baud) {
    Child<QRadioButton>(w, "rbCom")->setChecked(true);
    Child<QComboBox>(w, "cbxComPort")->setEditText(QString::fromStdString(printer.Path()));
    auto* rates = Child<QComboBox>(w, "cbxComBaudrate");
    rates->setCurrentIndex(rates->findText(baud));
    Click(w, "btnOpenPort");
    return WaitUntil([&] { return w.handle() != nullptr; });
}

// A file whose every position is told apart from its neighbours'.
QByteArray patterned(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

void press(Widget& w, const char* button) {
    Child<QPushButton>(w, button)->click();  // the action runs on; the test does not wait
}

// Starts the catalogue item without waiting for it.
void startCatalogueItem(Widget& w, const QString& category, const QString& item) {
    auto* categories = Child<QListWidget>(w, "listWidgetFunctionTest");
    categories->setCurrentItem(categories->findItems(category, Qt::MatchExactly).first());
    emit categories->itemClicked(categories->currentItem());
    auto* items = Child<QListWidget>(w, "listWidgetDetailTest");
    emit items->itemClicked(items->findItems(item, Qt::MatchExactly).first());
}

// Waits until the running action's write is blocked: the progress bar shows some bytes taken,
// then does not move over three tenths of a second (the printer reads nothing).
bool waitUntilBlocked(Widget& w) {
    auto* bar = Child<QProgressBar>(w, "progressBarPrint");
    int last = -1;
    int unchanged = 0;
    return WaitUntil([&] {
        unchanged =
            bar->isVisibleTo(&w) && bar->value() > 0 && bar->value() == last ? unchanged + 1 : 0;
        last = bar->value();
        if (unchanged < 3) QTest::qWait(100);
        return unchanged >= 3;
    });
}

bool showsPortChoice(Widget& w) {
    return Child<QWidget>(w, "groupBoxEnumSelectPort")->isVisibleTo(&w) &&
           !Child<QWidget>(w, "groupBoxFunctionTest")->isVisibleTo(&w);
}

}  // namespace

class PrinterSessionWindowTest : public WindowSuite {
    Q_OBJECT

  private:
    // Puts the 2 MB file in the first file slot and the Cmd text in place; returns the file.
    QByteArray prepareFileAndCommand(Widget& w, const QString& name = "large.bin") {
        const QByteArray file = patterned(kFileBytes);
        QFile out(dir.path() + "/" + name);
        out.open(QIODevice::WriteOnly);
        out.write(file);
        out.close();
        Child<QLineEdit>(w, "lineEditFile1")->setText(out.fileName());
        Child<QRadioButton>(w, "radioButtonHexSend")->setChecked(true);
        return file;
    }

    // Waits until the progress bar shows and has risen past `above`.
    static bool progressRisesAbove(Widget& w, int above) {
        auto* bar = Child<QProgressBar>(w, "progressBarPrint");
        return WaitUntil([&] { return bar->isVisibleTo(&w) && bar->value() > above; }, 60000);
    }

  private slots:
    void init() { startTest(); }

    void cleanup() {
        const QStringList messages = Messages();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(" | ")));
    }

    void theWindowWorksOnWhileAFileGoesToASlowPrinter() {
        PacedPrinter printer(kFiftyKilobytesASecond);
        Widget w;
        w.show();
        QVERIFY(OpenSerialFromWindow(w, printer, "1500000"));
        const QByteArray file = prepareFileAndCommand(w);
        press(w, "btnSendFile1");

        QVERIFY(progressRisesAbove(w, 0));
        const int first = Child<QProgressBar>(w, "progressBarPrint")->value();
        auto* tabs = Child<QTabWidget>(w, "tabWidgetContent");
        tabs->setCurrentWidget(Child<QWidget>(w, "tabContentCmd"));
        auto* command = Child<QPlainTextEdit>(w, "plainTextEditSendCmd");
        command->clear();
        QTest::keyClicks(command, "41 42 43");
        QCOMPARE(command->toPlainText(), QString("41 42 43"));
        press(w, "btnSendCmd");
        QVERIFY(Child<QLabel>(w, "labelPrintStatus")->text().contains("1 waiting"));
        QVERIFY(progressRisesAbove(w, first));
        QCOMPARE(tabs->currentWidget(), Child<QWidget>(w, "tabContentCmd"));

        QVERIFY(WaitForActions(w));
        QVERIFY(WaitUntil([&] { return printer.Received().size() >= file.size() + 3; }));
        QCOMPARE(printer.Received(), file + "ABC");
        QCOMPARE(Child<QLabel>(w, "labelPrintStatus")->text(), QString("Done SendCmd"));
    }

    // A slow send says how far it is, how fast the printer takes it and how long the rest takes,
    // under the file's name (its control bytes escaped); the figures are those of the bar.
    void aSlowSendSaysHowFarItIsUnderTheFilesName_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "large.bin"
                               << "large.bin";
        QTest::newRow("control bytes") << "two\nlines\x1b[2J.bin"
                                       << "two\\x0Alines\\x1B[2J.bin";
    }
    void aSlowSendSaysHowFarItIsUnderTheFilesName() {
        QFETCH(QString, file);
        QFETCH(QString, shown);
        PacedPrinter printer(kFiftyKilobytesASecond);
        Widget w;
        w.show();
        QVERIFY(OpenSerialFromWindow(w, printer, "1500000"));
        prepareFileAndCommand(w, file);
        press(w, "btnSendFile1");

        auto* status = Child<QLabel>(w, "labelPrintStatus");
        auto* bar = Child<QProgressBar>(w, "progressBarPrint");
        const QRegularExpression progress(
            "^Printing " + QRegularExpression::escape(shown) +
            ": (\\d+)%, [0-9.]+ (bytes|kB|MB) of 2\\.1 MB, [0-9.]+ (bytes|kB|MB)/s, "
            "(\\d+ h \\d+ min|\\d+ min \\d+ s|\\d+ s) left$");
        QRegularExpressionMatch match;
        QVERIFY2(WaitUntil(
                     [&] {
                         match = progress.match(status->text());
                         return match.hasMatch();
                     },
                     60000),
                 qPrintable(status->text()));
        QCOMPARE(match.captured(1).toInt(), bar->value() * 100 / bar->maximum());
        press(w, "btnCancelPrint");
        QVERIFY(WaitForActions(w));
        QVERIFY2(status->text().startsWith("Cancelled " + shown + ": "),
                 qPrintable(status->text()));
    }

    void cancelEndsTheSendAndDropsWhatWaits() {
        PacedPrinter printer(kFiftyKilobytesASecond);
        Widget w;
        QVERIFY(OpenSerialFromWindow(w, printer, "1500000"));
        const QByteArray file = prepareFileAndCommand(w);
        press(w, "btnSendFile1");
        QVERIFY(progressRisesAbove(w, 0));
        press(w, "btnSendCmd");
        press(w, "btnCancelPrint");
        QVERIFY(WaitForActions(w));

        QVERIFY(w.handle() != nullptr);
        printer.Drain();
        const QByteArray received = printer.Received();
        QVERIFY(received.size() < file.size());
        QCOMPARE(received, file.left(received.size()));
        // The status line tells exactly what the printer got.
        const QString status = Child<QLabel>(w, "labelPrintStatus")->text();
        QCOMPARE(status, QString("Cancelled large.bin: %1 of %2 bytes sent")
                             .arg(received.size())
                             .arg(file.size()));
        // Nothing more came, the waiting send was dropped, and the port prints what comes next.
        Child<QPlainTextEdit>(w, "plainTextEditSendCmd")->setPlainText("44 45");
        Click(w, "btnSendCmd");
        printer.Drain();
        QCOMPARE(printer.Received(), received + "DE");
    }

    // The printer stops reading while a 172 KB page goes out at 1200 baud (a write that would
    // wait for minutes); each way of ending it returns to the port choice promptly.
    void aPrinterThatStoppedReadingIsLeft_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("reason");
        QTest::newRow("Cancel") << "Cancel" << PrinterSession::kCancelClosedPortReason;
        QTest::newRow("ClosePort") << "ClosePort" << QString();
        QTest::newRow("printer goes away")
            << "HangUp" << PrinterSession::kPrinterWentAwayReason + " 1 action was dropped.";
    }

    void aPrinterThatStoppedReadingIsLeft() {
        QFETCH(QString, ending);
        QFETCH(QString, reason);
        PacedPrinter printer(0);
        Widget w;
        w.show();
        QVERIFY(OpenSerialFromWindow(w, printer, "1200"));
        startCatalogueItem(w, "UnicodeTest", kCjkPage);
        QVERIFY(waitUntilBlocked(w));
        if (ending == "Cancel") press(w, "btnCancelPrint");
        if (ending == "ClosePort") press(w, "btnClosePort");
        if (ending == "HangUp") printer.HangUp();

        QVERIFY(WaitUntil([&] { return w.handle() == nullptr; }));
        QVERIFY(showsPortChoice(w));
        QCOMPARE(Child<QLabel>(w, "labelOpenError")->text(), reason);
        QVERIFY(WaitForActions(w));
        // A cancel is not a failure, and the printer's going away is told once, beside the choice.
        QVERIFY(Messages().isEmpty());
    }

    // A TCP printer that accepts and hangs up at once, before the window has listened for the
    // port closing: the window still returns to the port choice and says why.
    void aPrinterThatHangsUpAtOnceIsNoticed() {
        LoopbackTcpPeer printer;
        Widget w;
        w.show();
        ChooseTcpInWindow(w, printer.Port());
        Child<QPushButton>(w, "btnOpenPort")->click();
        QVERIFY(printer.Accept());
        printer.HangUp();
        QVERIFY(WaitUntil([&] {
            return Child<QLabel>(w, "labelOpenError")->text() ==
                   PrinterSession::kPrinterWentAwayReason;
        }));
        QVERIFY(w.handle() == nullptr);
        QVERIFY(showsPortChoice(w));
        Messages();
    }

    void closingTheWindowEndsABlockedAction() {
        PacedPrinter printer(0);
        auto* w = new Widget;
        w->show();
        QVERIFY(OpenSerialFromWindow(*w, printer, "1200"));
        startCatalogueItem(*w, "UnicodeTest", kCjkPage);
        press(*w, "btnSendCmd");
        QVERIFY(WaitUntil([&] { return w->session().runningName() == kCjkPage; }));
        QVERIFY(w->close());
        QVERIFY(w->handle() == nullptr);
        delete w;  // returns: the action thread ended with its port
    }
};

QTEST_MAIN(PrinterSessionWindowTest)
#include "PrinterSessionWindowTest.moc"
