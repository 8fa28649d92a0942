// Cancel and the port going away, through the real window, against printers the test runs: a TCP
// printer on loopback and a serial printer on a pseudo-terminal, reading slowly or never, or
// hanging up with many actions queued; and many queued queries while the Cmd tab shows what the
// printer sends.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Widget.h"
#include "support/PacedPrinter.h"
#include "support/ScriptedPrinter.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"

namespace {

constexpr int kFileBytes = 5 << 20;
// After Cancel the printer gets at most this much more than it had, and the window's count is
// within this of what the printer got.
constexpr int kInFlightBound = 128 << 10;
constexpr size_t kTwentyKilobytesASecond = 2000;
constexpr size_t kNineThousandSixHundredBaud = 96;
constexpr int kQueuedActions = 1000;

// A printer of either kind that reads at a pace; the test speaks to it through these.
struct Printer {
    std::function<bool(Widget&)> open;
    std::function<QByteArray()> received;
    std::function<void()> drain;
    std::function<void()> hangUp;
};

Printer tcpPrinter(size_t bytesPerTenth) {
    auto printer = std::make_shared<PacedTcpPrinter>(bytesPerTenth);
    return {[printer](Widget& w) {
                ChooseTcpInWindow(w, printer->Port());
                Child<QPushButton>(w, "btnOpenPort")->click();
                return printer->Accept() && WaitUntil([&] { return w.handle() != nullptr; });
            },
            [printer] { return printer->Received(); }, [printer] { printer->Drain(); },
            [printer] { printer->HangUp(); }};
}

Printer serialPrinter(size_t bytesPerTenth) {
    auto printer = std::make_shared<PacedPrinter>(bytesPerTenth);
    return {
        [printer](Widget& w) {
            Child<QRadioButton>(w, "rbCom")->setChecked(true);
            Child<QComboBox>(w, "cbxComPort")->setEditText(QString::fromStdString(printer->Path()));
            auto* rates = Child<QComboBox>(w, "cbxComBaudrate");
            rates->setCurrentIndex(rates->findText("9600"));
            Child<QPushButton>(w, "btnOpenPort")->click();
            return WaitUntil([&] { return w.handle() != nullptr; });
        },
        [printer] { return printer->Received(); }, [printer] { printer->Drain(); },
        [printer] { printer->HangUp(); }};
}

Printer printerOf(const QString& kind, size_t bytesPerTenth) {
    return kind == "tcp" ? tcpPrinter(bytesPerTenth) : serialPrinter(bytesPerTenth);
}

QByteArray patterned(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

QString statusLine(Widget& w) {
    return Child<QLabel>(w, "labelPrintStatus")->text();
}

// The N of "Cancelled NAME: N of M bytes sent", or -1.
qint64 sentCount(const QString& status, qint64 total) {
    const QRegularExpression form(QString(": (\\d+) of %1 bytes sent$").arg(total));
    const auto match = form.match(status);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// Waits until the progress bar shows bytes sent and then does not move for half a second.
bool waitUntilBlocked(Widget& w) {
    auto* bar = Child<QProgressBar>(w, "progressBarPrint");
    int last = -1;
    int unchanged = 0;
    return WaitUntil(
        [&] {
            unchanged = bar->isVisibleTo(&w) && bar->value() > 0 && bar->value() == last
                            ? unchanged + 1
                            : 0;
            last = bar->value();
            if (unchanged < 5) QTest::qWait(100);
            return unchanged >= 5;
        },
        60000);
}

// Keeps both cores busy while it lives.
class Load {
  public:
    Load() {
        for (int i = 0; i < 2; ++i) {
            threads_.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!stop_) ++spin;
            });
        }
    }
    ~Load() {
        stop_ = true;
        for (auto& thread : threads_) thread.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

}  // namespace

class CancelWindowTest : public WindowSuite {
    Q_OBJECT

  private:
    // Puts a file of `size` bytes in the first file slot; returns its bytes.
    QByteArray prepareFile(Widget& w, int size) {
        const QByteArray file = patterned(size);
        QFile out(dir.path() + "/large.bin");
        out.open(QIODevice::WriteOnly);
        out.write(file);
        out.close();
        Child<QLineEdit>(w, "lineEditFile1")->setText(out.fileName());
        return file;
    }

    static void typeCommand(Widget& w, const QString& hex) {
        Child<QRadioButton>(w, "radioButtonHexSend")->setChecked(true);
        Child<QPlainTextEdit>(w, "plainTextEditSendCmd")->setPlainText(hex);
    }

  private slots:
    void init() { startTest(); }

    void cleanup() {
        const QStringList messages = Messages();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(" | ")));
    }

    void cancelStopsTheFileOnAPrinterThatReads_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("bytesPerTenth");
        QTest::newRow("TCP at 20 KB/s") << "tcp" << int(kTwentyKilobytesASecond);
        QTest::newRow("serial at 9600 baud") << "serial" << int(kNineThousandSixHundredBaud);
    }

    // The printer gets little more than it had when Cancel was pressed, the window counts what
    // it got, and the port stays open and prints what comes next.
    void cancelStopsTheFileOnAPrinterThatReads() {
        QFETCH(QString, kind);
        QFETCH(int, bytesPerTenth);
        Printer printer = printerOf(kind, static_cast<size_t>(bytesPerTenth));
        Widget w;
        w.show();
        QVERIFY(printer.open(w));
        const QByteArray file = prepareFile(w, kFileBytes);
        Child<QPushButton>(w, "btnSendFile1")->click();
        QVERIFY(WaitUntil([&] { return !printer.received().isEmpty(); }));
        QTest::qWait(1000);
        const int hadAtCancel = printer.received().size();
        Child<QPushButton>(w, "btnCancelPrint")->click();
        QVERIFY(WaitForActions(w));
        printer.drain();

        const QByteArray received = printer.received();
        qInfo("%s: the printer had %d bytes at Cancel and received %d more after it",
              qPrintable(kind), hadAtCancel, received.size() - hadAtCancel);
        QVERIFY(received.size() <= hadAtCancel + kInFlightBound);
        QVERIFY(received.size() < file.size());
        QVERIFY(received == file.left(received.size()));
        const qint64 counted = sentCount(statusLine(w), file.size());
        QVERIFY2(counted >= 0, qPrintable(statusLine(w)));
        QVERIFY2(qAbs(counted - received.size()) <= kInFlightBound,
                 qPrintable(QString("counted %1, received %2").arg(counted).arg(received.size())));
        QVERIFY(w.handle() != nullptr);

        typeCommand(w, "44 45");
        Click(w, "btnSendCmd");
        printer.drain();
        QCOMPARE(printer.received(), received + "DE");
        QCOMPARE(statusLine(w), QString("Done SendCmd"));
    }

    void cancelClosesThePortOfAPrinterThatNeverReads_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("TCP") << "tcp";
        QTest::newRow("serial") << "serial";
    }

    // The port closes once the printer has taken no byte for the stated wait after Cancel, and
    // the window says so and counts only what left the machine.
    void cancelClosesThePortOfAPrinterThatNeverReads() {
        QFETCH(QString, kind);
        Printer printer = printerOf(kind, 0);
        Widget w;
        w.show();
        QVERIFY(printer.open(w));
        const QByteArray file = prepareFile(w, kFileBytes);
        Child<QPushButton>(w, "btnSendFile1")->click();
        QVERIFY(waitUntilBlocked(w));
        QElapsedTimer sinceCancel;
        sinceCancel.start();
        Child<QPushButton>(w, "btnCancelPrint")->click();
        QVERIFY(WaitUntil([&] { return w.handle() == nullptr; }, 60000));
        QVERIFY(sinceCancel.elapsed() >= ActionQueue::kPrinterStallSeconds * 1000);
        QVERIFY(WaitForActions(w));

        const QString reason = Child<QLabel>(w, "labelOpenError")->text();
        QCOMPARE(reason, PrinterSession::kCancelClosedPortReason);
        QVERIFY(reason.contains(
            QString("took no byte for %1 seconds").arg(ActionQueue::kPrinterStallSeconds)));
        const qint64 counted = sentCount(statusLine(w), file.size());
        QVERIFY2(counted >= 0 && counted <= kInFlightBound, qPrintable(statusLine(w)));
        printer.drain();
        const QByteArray received = printer.received();
        qInfo("%s: counted %lld bytes sent, the printer had %d", qPrintable(kind), counted,
              received.size());
        QVERIFY(received.size() >= counted);
        QVERIFY(received.size() <= counted + kInFlightBound);
        QVERIFY(received == file.left(received.size()));
    }

    // One notice for the event, none for each action, the queue empty and the port choice back.
    void aPrinterHangingUpWithAThousandSendsQueued() {
        Printer printer = tcpPrinter(0);
        Widget w;
        w.show();
        QVERIFY(printer.open(w));
        QSignalSpy ended(&w.session(), &PrinterSession::actionEnded);
        prepareFile(w, kFileBytes);
        Child<QPushButton>(w, "btnSendFile1")->click();
        typeCommand(w, "41 42 43");
        for (int i = 0; i < kQueuedActions; ++i) Child<QPushButton>(w, "btnSendCmd")->click();
        QVERIFY(waitUntilBlocked(w));
        printer.hangUp();

        QVERIFY(WaitUntil([&] { return w.handle() == nullptr; }, 60000));
        QVERIFY(WaitForActions(w));
        QCOMPARE(w.session().waitingCount(), 0);
        QVERIFY(Child<QWidget>(w, "groupBoxEnumSelectPort")->isVisibleTo(&w));
        const QString notice = Child<QLabel>(w, "labelOpenError")->text();
        QVERIFY2(notice.startsWith(PrinterSession::kPrinterWentAwayReason), qPrintable(notice));
        const auto match = QRegularExpression(" (\\d+) actions were dropped\\.$").match(notice);
        QVERIFY2(match.hasMatch(), qPrintable(notice));
        // Every action is told of once: it ended, or the notice counts it (the one running when
        // the printer went away both).
        const int dropped = match.captured(1).toInt();
        QVERIFY(dropped <= kQueuedActions + 1);
        QVERIFY(dropped + ended.size() >= kQueuedActions + 1);
        QCOMPARE(statusLine(w), notice);
    }

    // With the Cmd tab in front the console shows every answer, and every queued query still
    // reads its own.
    void aThousandQueuedQueriesWithTheCmdTabInFront() {
        ScriptedPrinter printer([](const std::string&) { return std::string(4, '\0'); });
        Widget w;
        w.show();
        QVERIFY(OpenTcpFromWindow(w, printer.Port()) && printer.Start());
        auto* tabs = Child<QTabWidget>(w, "tabWidgetContent");
        tabs->setCurrentWidget(Child<QWidget>(w, "tabContentCmd"));
        auto* categories = Child<QListWidget>(w, "listWidgetFunctionTest");
        categories->setCurrentItem(categories->findItems("Query", Qt::MatchExactly).first());
        emit categories->itemClicked(categories->currentItem());
        auto* items = Child<QListWidget>(w, "listWidgetDetailTest");
        QListWidgetItem* status = items->findItems("QueryPrinterStatus", Qt::MatchExactly).first();
        {
            Load load;
            for (int i = 0; i < kQueuedActions; ++i) emit items->itemClicked(status);
            QCOMPARE(tabs->currentWidget(), Child<QWidget>(w, "tabContentCmd"));
            QVERIFY(WaitForActions(w, 600000));
        }
        const QStringList messages = Messages();
        QCOMPARE(messages.size(), kQueuedActions);
        const QString right =
            "QueryPrinterStatus: Query Success 00 00 00 00\r\n"
            "Drawer opened\r\nPaper not takeout\r\n";
        QCOMPARE(messages.count(right), kQueuedActions);
        QCOMPARE(w.receivedByteCount(), qint64(4 * kQueuedActions));
    }
};

QTEST_MAIN(CancelWindowTest)
#include "CancelWindowTest.moc"
