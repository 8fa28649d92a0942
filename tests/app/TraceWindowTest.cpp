// The Trace tab against the virtual printer over loopback TCP: what the tool's actions send and
// what the printer answers appear as rows, in order; Save writes them as JSON Lines or text, one
// row a line, every byte of every row, the text after a line naming the port, date and version;
// Pause holds the rows back and says how many; the bound drops the oldest; Meaning has the room.
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "BuildConfiguration.h"
#include "JobFiles.h"
#include "VirtualPrinterServer.h"
#include "Widget.h"
#include "panels/TracePanel.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"
#include "trace/TraceDecoder.h"
#include "trace/TraceText.h"

namespace {

// The virtual printer listening on a loopback port, its jobs in a folder of the test's.
struct LoopbackVirtualPrinter {
    // printer keeps company with files, conditions and font by address. Members are built in the
    // order they are declared, not the order listed here, so those three must stay declared above
    // printer.
    explicit LoopbackVirtualPrinter(const QString& folder)
        : files(folder.toStdString()), printer(576, &files, &conditions, nullptr, &font) {
        // Start() reports through started, which init() checks before a test runs; the text left
        // in error is not passed on.
        std::string error;
        JobFiles::MakeFolder(folder.toStdString(), &error);
        VirtualPrinterServer::Options options;
        // Port 0 lets the system pick a free port, so the tests ask server->Port() for the number
        // instead of assuming one.
        options.port = 0;
        options.answerDiscovery = false;
        server = std::make_unique<VirtualPrinterServer>(&printer, options);
        started = server->Start(&error);
    }
    // The server is stopped while printer and what it points to still exist. server is also
    // declared after them, so it is destroyed before them.
    ~LoopbackVirtualPrinter() { server->Stop(); }

    GlyphFont font;
    PrinterConditions conditions;
    JobFiles files;
    VirtualPrinter printer;
    std::unique_ptr<VirtualPrinterServer> server;
    bool started = false;
};

// The trace's rows as their lines of text.
QStringList TraceLines(Widget& w) {
    QStringList lines;
    for (const TraceRow& row : w.tracePanel().model().rows()) lines << traceTextLine(row);
    return lines;
}

// The trace's rows as "direction: meaning".
QStringList TraceMeanings(Widget& w) {
    // Gives lines such as "received: status 4: paper present", the form the expected list in
    // actionsAppearAsTheirCommandsAndAnswers is written in.
    QStringList lines;
    for (const TraceRow& row : w.tracePanel().model().rows()) {
        lines << traceDirection(row) + ": " + traceMeaning(row);
    }
    return lines;
}

// Every byte the session sent and received, as the port wrote and read them.
struct SessionBytes {
    explicit SessionBytes(PrinterSession& session) {
        // One lambda serves both signals, so isSent is worked out here, per signal, and captured
        // by value to choose the buffer.
        for (auto signal : {&PrinterSession::bytesSent, &PrinterSession::bytesReceived}) {
            const bool isSent = signal == &PrinterSession::bytesSent;
            // A direct connection runs the lambda in the thread that emits the signal, at the
            // moment it does, without waiting for an event loop. The buffers can therefore grow
            // while the test's thread reads them, which is why both sides take the mutex.
            QObject::connect(
                &session, signal, &session,
                [this, isSent](const QByteArray& bytes) {
                    std::lock_guard<std::mutex> lock(mutex);
                    (isSent ? sent : received) += bytes;
                },
                Qt::DirectConnection);
        }
    }
    // Returns a copy made under the lock, so the caller can go on using it while more bytes
    // arrive.
    QByteArray of(TraceRow::Direction direction) {
        std::lock_guard<std::mutex> lock(mutex);
        return direction == TraceRow::Direction::Sent ? sent : received;
    }

    std::mutex mutex;
    QByteArray sent;
    QByteArray received;
};

// The trace's rows cover every byte of both directions.
bool TraceCovers(Widget& w, SessionBytes& bytes) {
    // Index 0 is sent and 1 is received. This compares byte counts, not contents: rows of 3 and 10
    // sent bytes cover a session that sent 13. The two buffers are read one after the other, so a
    // byte arriving meanwhile can give false; callers poll it with WaitUntil.
    quint64 covered[2] = {0, 0};
    for (const TraceRow& row : w.tracePanel().model().rows()) {
        covered[row.direction == TraceRow::Direction::Sent ? 0 : 1] += row.length;
    }
    return covered[0] == quint64(bytes.of(TraceRow::Direction::Sent).size()) &&
           covered[1] == quint64(bytes.of(TraceRow::Direction::Received).size());
}

int TraceRowCount(Widget& w) {
    return w.tracePanel().model().rowCount();
}

// Replaces the whole text first, so a second call does not print the first call's text again.
void PrintText(Widget& w, const QString& text) {
    Child<QTextEdit>(w, "textEdit")->setPlainText(text);
    Click(w, "btnPrintText");
}

}  // namespace

// Qt Test runs init() before each test function and cleanup() after it, so a test starts with its
// own virtual printer and an empty jobs server. The Widget is a local of the test function and is
// gone before cleanup() stops the printer.
class TraceWindowTest : public WindowSuite {
    Q_OBJECT
  private slots:
    // A failed QVERIFY here keeps the test function from running, so the tests can use
    // printer->server without checking started again.
    void init() {
        startTest();
        printer = std::make_unique<LoopbackVirtualPrinter>(dir.path() + "/jobs");
        QVERIFY(printer->started);
    }
    void cleanup() { printer.reset(); }

    // Each action's commands with their parameters, and the query's answer in words, in the
    // order they went and came.
    void actionsAppearAsTheirCommandsAndAnswers() {
        Widget w;
        QCOMPARE(Child<QPushButton>(w, "btnTraceClear")->text(), QString("Clear"));
        QCOMPARE(Child<QPushButton>(w, "btnTraceSave")->text(), QString::fromUtf8("Save…"));
        QCOMPARE(Child<QCheckBox>(w, "checkBoxTracePause")->text(), QString("Pause"));
        // Searching from the tab's own page shows that the table lies inside the Trace tab, not
        // merely somewhere in the window.
        QVERIFY(Child<QWidget>(w, "tabContentTrace")->findChild<QTableView*>("traceView"));
        QVERIFY(OpenTcpFromWindow(w, printer->server->Port()));
        PrintText(w, "Hello trace");
        Click(w, "btnPrintBarcode");
        Click(w, "btnPrintQRCode");
        Click(w, "btnPrintImage");
        RunCatalogueItem(w, "Query", "QueryPrinterStatus");
        // The tabs' own defaults: a UPC-A barcode, a three-line QR code, the 384-dot picture.
        const QStringList expected = {
            "sent: ESC 9  double-byte encoding: UTF-8",
            "sent: text  \"Hello trace\"",
            "sent: GS V  cut: partial",
            "sent: GS h  barcode height: ",
            "sent: GS k  barcode UPC-A \"12345678901\"",
            "sent: GS ( k  QR code: store \"0123456789\\x0Aabcdefghijklmnopqrstuvwxyz",
            "sent: GS ( k  QR code: print \"0123456789\\x0Aabcdefghijklmnopqrstuvwxyz",
            "sent: GS v 0  raster image 384 × 24 dots",
            "sent: DLE EOT  real-time status request: printer",
            "sent: DLE EOT  real-time status request: paper roll sensor",
            "received: status 1: on line, drawer closed",
            "received: status 2: no off-line cause",
            "received: status 3: no error",
            "received: status 4: paper present"};
        // Kept outside the lambda so that the failure message shows the rows as they were at the
        // last poll.
        QStringList lines;
        const auto allInOrder = [&] {
            lines = TraceMeanings(w);
            // Looks for the expected entries as a subsequence: rows in between are passed over,
            // and a row is compared by its beginning, so "barcode height: " matches whatever
            // height follows. Every poll starts again from row 0 on a fresh list.
            int at = 0;
            for (const QString& part : expected) {
                while (at < lines.size() && !lines[at].startsWith(part)) ++at;
                // Stepping past the match makes the next entry look further down: one found at row
                // 4 sends the search on from row 5. Running off the end means the entry has not
                // come yet, or came out of order.
                if (at++ >= lines.size()) return false;
            }
            return true;
        };
        QVERIFY2(WaitUntil(allInOrder), qPrintable(lines.join('\n')));
        // The search above ignores rows it does not expect, so this looks through all of them for
        // a command or answer the decoder could not name.
        QVERIFY2(!lines.join('\n').contains("unknown"), qPrintable(lines.join('\n')));
    }

    void savedJsonLinesAndTextHoldOneRowALine() {
        Widget w;
        QVERIFY(OpenTcpFromWindow(w, printer->server->Port()));
        PrintText(w, "Hello trace");
        RunCatalogueItem(w, "Query", "QueryPrinterStatus");
        // Sent rows alone do not end the wait; the newest row must be an answer from the printer.
        QVERIFY(WaitUntil([&] {
            const auto& rows = w.tracePanel().model().rows();
            return !rows.empty() && rows.back().direction == TraceRow::Direction::Received;
        }));
        Messages();  // the query's answer

        const QString jsonPath = dir.path() + "/trace.jsonl";
        // The name is queued before the click because the file is opened straight after click()
        // returns, with no wait: by then the save must have asked for its name and finished.
        watcher->queueFile(jsonPath);
        Child<QPushButton>(w, "btnTraceSave")->click();
        const int rows = TraceRowCount(w);
        QFile json(jsonPath);
        QVERIFY(json.open(QIODevice::ReadOnly));
        const QList<QByteArray> jsonLines = json.readAll().split('\n');
        // Splitting gives one piece more than there are line ends: three rows, each ended by a
        // newline, make four pieces, the last one empty.
        QCOMPARE(jsonLines.size(), rows + 1);  // the last line ends the file
        quint64 sentOffset = 0;
        bool answered = false;
        for (int i = 0; i < rows; ++i) {
            QJsonParseError error;
            const QJsonObject object = QJsonDocument::fromJson(jsonLines[i], &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            for (const char* key :
                 {"time", "direction", "offset", "length", "bytes", "mnemonic", "meaning"}) {
                QVERIFY2(object.contains(key), jsonLines[i].constData());
            }
            if (object["mnemonic"].toString() == "status 1") {
                answered = object["meaning"].toString() == "on line, drawer closed";
            }
            // Sent rows follow each other without a gap or an overlap.
            if (object["direction"].toString() == "sent") {
                // The first sent row must start at 0 and each later one where the one before it
                // ended: lengths 3 and 10 need offsets 0 and 3, leaving 13. JSON numbers are read
                // as doubles, which hold whole numbers exactly up to 2^53.
                QCOMPARE(static_cast<quint64>(object["offset"].toDouble()), sentOffset);
                sentOffset += static_cast<quint64>(object["length"].toDouble());
            }
        }
        // Without this the loop would also pass on a file that held no sent row at all.
        QVERIFY(sentOffset > 0);
        QVERIFY(answered);

        const QString textPath = dir.path() + "/trace.txt";
        watcher->queueFile(textPath);
        Child<QPushButton>(w, "btnTraceSave")->click();
        QFile text(textPath);
        QVERIFY(text.open(QIODevice::ReadOnly));
        QVERIFY(text.readLine().startsWith("# "));
        // readLine() has already taken the header, so what remains is the rows. They are joined
        // with nothing between them because traceTextLine's result carries its own line end.
        QCOMPARE(QString::fromUtf8(text.readAll()), TraceLines(w).join(QString()));
        QCOMPARE(Messages(), QStringList());
    }

    // A saved conversation can be replayed: long text, a picture and answers come back from
    // both files byte for byte, and the text file says first where, when and with what it was
    // recorded.
    void savedFilesHoldEveryByteAndNameThePort() {
        Widget w;
        // Connected before the port is opened, so that bytes sent on opening are counted too.
        SessionBytes bytes(w.session());
        QVERIFY(OpenTcpFromWindow(w, printer->server->Port()));
        PrintText(w, QString(70, 'w'));
        Click(w, "btnPrintImage");
        RunCatalogueItem(w, "Query", "QueryPrinterStatus");
        // TraceCovers alone would be true of a direction with no bytes and no rows, 0 against 0,
        // so the wait also asks for an answer to have arrived.
        QVERIFY(WaitUntil([&] {
            return !bytes.of(TraceRow::Direction::Received).isEmpty() && TraceCovers(w, bytes);
        }));
        Messages();  // the query's answer
        const auto longest = std::max_element(
            w.tracePanel().model().rows().begin(), w.tracePanel().model().rows().end(),
            [](const TraceRow& a, const TraceRow& b) { return a.length < b.length; });
        // At one bit a dot, 384 × 24 dots are 48 bytes a line and 1152 in all, so a row above 1000
        // bytes shows the picture was kept whole in one row.
        QVERIFY(longest->length > 1000);  // the picture

        const QString jsonPath = dir.path() + "/whole.jsonl";
        watcher->queueFile(jsonPath);
        Child<QPushButton>(w, "btnTraceSave")->click();
        QFile json(jsonPath);
        QVERIFY(json.open(QIODevice::ReadOnly));
        QByteArray fromJson[2];
        for (const QByteArray& line : json.readAll().split('\n')) {
            if (line.isEmpty()) continue;
            QJsonParseError error;
            const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            const QByteArray rowBytes = QByteArray::fromHex(object["bytes"].toString().toLatin1());
            QCOMPARE(quint64(rowBytes.size()), quint64(object["length"].toDouble()));
            // Rows are appended in file order, each to its own direction, which rebuilds the two
            // byte streams from the interleaved conversation.
            fromJson[object["direction"].toString() == "sent" ? 0 : 1] += rowBytes;
        }
        // Compared as spaced hex so that a failure prints bytes that can be read.
        QCOMPARE(fromJson[0].toHex(' '), bytes.of(TraceRow::Direction::Sent).toHex(' '));
        QCOMPARE(fromJson[1].toHex(' '), bytes.of(TraceRow::Direction::Received).toHex(' '));

        const QString textPath = dir.path() + "/whole.txt";
        watcher->queueFile(textPath);
        // The date is taken before the save and again after it, and either is accepted, so a run
        // that crosses midnight still passes.
        const QDate before = QDate::currentDate();
        Child<QPushButton>(w, "btnTraceSave")->click();
        QFile text(textPath);
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QString header = QString::fromUtf8(text.readLine());
        QVERIFY2(header.startsWith("# ") &&
                     header.contains(QString("tcp:127.0.0.1:%1").arg(printer->server->Port())) &&
                     (header.contains(before.toString(Qt::ISODate)) ||
                      header.contains(QDate::currentDate().toString(Qt::ISODate))) &&
                     header.contains(CORVANTA_VERSION),
                 qPrintable(header));
        QByteArray fromText[2];
        for (const QByteArray& line : text.readAll().split('\n')) {
            if (line.isEmpty()) continue;
            const QList<QByteArray> fields = line.split('\t');
            // Fields are split at tabs: the second is the direction and the fourth the bytes in
            // hex. A stray tab inside a meaning would raise the count above five.
            QCOMPARE(fields.size(), 5);
            fromText[fields[1] == "sent" ? 0 : 1] += QByteArray::fromHex(fields[3]);
        }
        QCOMPARE(fromText[0].toHex(' '), bytes.of(TraceRow::Direction::Sent).toHex(' '));
        QCOMPARE(fromText[1].toHex(' '), bytes.of(TraceRow::Direction::Received).toHex(' '));
        QCOMPARE(Messages(), QStringList());
    }

    // The view may shorten, and at the window's first size it is Bytes that gives way (it loses
    // the middle of a long run), not Meaning.
    void theMeaningColumnTakesTheRoom() {
        Widget w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The tabs show once a port is open; the window grows to fit them, no more.
        QVERIFY(OpenTcpFromWindow(w, printer->server->Port()));
        Child<QTabWidget>(w, "tabWidgetContent")
            ->setCurrentWidget(Child<QWidget>(w, "tabContentTrace"));
        auto* view = Child<QTableView>(w, "traceView");
        // Widths are read once the table is visible, when its columns have been laid out for the
        // window's real size.
        QVERIFY(WaitUntil([&] { return view->isVisible(); }));
        const int meaning = view->columnWidth(TraceModel::MeaningColumn);
        const int bytes = view->columnWidth(TraceModel::BytesColumn);
        QVERIFY2(meaning > bytes,
                 qPrintable(QString("Meaning %1 px, Bytes %2 px, window %3 px wide")
                                .arg(meaning)
                                .arg(bytes)
                                .arg(w.width())));
    }

    void pauseHoldsRowsBackAndSaysHowMany() {
        Widget w;
        QVERIFY(OpenTcpFromWindow(w, printer->server->Port()));
        PrintText(w, "before");
        QVERIFY(WaitUntil([&] { return TraceRowCount(w) > 0; }));
        // Rows reach the model in batches, so two batch times are allowed for the rest of "before"
        // to arrive. A late row would otherwise be missing from the count that must stand still
        // during the pause.
        QTest::qWait(2 * TraceDecoder::kBatchMs);
        const int before = TraceRowCount(w);

        Child<QCheckBox>(w, "checkBoxTracePause")->setChecked(true);
        PrintText(w, "while paused");
        auto* state = Child<QLabel>(w, "labelTraceState");
        // Waiting for a skipped row proves that the paused text got as far as the trace; an
        // unchanged row count alone could just mean that nothing had arrived yet.
        QVERIFY(WaitUntil([&] { return w.tracePanel().model().skippedRows() > 0; }));
        QCOMPARE(TraceRowCount(w), before);
        QVERIFY2(state->text().startsWith("Paused: ") &&
                     state->text().contains(QString::number(w.tracePanel().model().skippedRows()) +
                                            " rows"),
                 qPrintable(state->text()));

        Child<QCheckBox>(w, "checkBoxTracePause")->setChecked(false);
        PrintText(w, "after");
        QVERIFY(WaitUntil([&] { return TraceRowCount(w) > before; }));
        Click(w, "btnTraceClear");
        QCOMPARE(TraceRowCount(w), 0);
    }

    void theBoundDropsTheOldestRows() {
        // Written before the Widget is built, so that the window starts with this bound; the
        // maxRows() check below confirms it was taken up.
        QSettings("Orvek", "Corvanta").setValue("TraceRows", 3);
        Widget w;
        QVERIFY(OpenTcpFromWindow(w, printer->server->Port()));
        QCOMPARE(w.tracePanel().model().maxRows(), 3);
        // Atomic because the direct connection adds to it in the emitting thread while the test's
        // thread reads it.
        std::atomic<quint64> sent{0};
        QObject::connect(
            &w.session(), &PrinterSession::bytesSent, &w.session(),
            [&](const QByteArray& bytes) { sent += static_cast<quint64>(bytes.size()); },
            Qt::DirectConnection);
        // Four separate texts make at least four sent rows, enough to overflow a bound of three.
        for (int i = 0; i < 4; ++i) {
            PrintText(w, QString("line %1").arg(i));
        }
        QVERIFY(WaitUntil([&] { return w.tracePanel().model().droppedRows() > 0; }));
        QCOMPARE(TraceRowCount(w), 3);
        const QString state = Child<QLabel>(w, "labelTraceState")->text();
        QVERIFY2(state.startsWith("3 rows (the newest 3, at most 16 MiB, are kept, ") &&
                     state.endsWith(" older dropped)."),
                 qPrintable(state));
        // The newest rows stay: the last sent one ends where everything sent ends.
        QVERIFY(WaitUntil([&] {
            const auto& rows = w.tracePanel().model().rows();
            // Searched from the newest row back, since an answer may stand after the last sent
            // row.
            const auto lastSent = std::find_if(rows.rbegin(), rows.rend(), [](const TraceRow& r) {
                return r.direction == TraceRow::Direction::Sent;
            });
            // Offsets keep counting from the start of the session though older rows are gone: with
            // 40 bytes sent, a last row of 10 must start at 30. If none of the kept rows is a sent
            // one, the wait goes on.
            return lastSent != rows.rend() && lastSent->offset + lastSent->length == sent.load();
        }));
    }

  private:
    std::unique_ptr<LoopbackVirtualPrinter> printer;
};

// Supplies main() with an application object for the widgets. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TraceWindowTest)
#include "TraceWindowTest.moc"
