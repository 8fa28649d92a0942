// The Cmd and File tabs driven through the real window against a loopback TCP printer the test
// runs (and a private print service where the flush must be seen): what each notation sends,
// how received bytes are shown and saved, file sending, and a window that takes in what the
// printer streams.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCodec>
#include <QtTest>
#include <atomic>
#include <functional>
#include <thread>

#include "LoopbackTcpPeer.h"
#include "PrivateCupsDaemon.h"
#include "Widget.h"
#include "support/MemoryOracle.h"
#include "support/ModalWatcher.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"

// Operates the real window by its widgets' object names and checks what reaches a TCP printer or a
// print queue run by the test, and what the window shows and saves of the bytes sent to it. Tests
// on the TCP printer start with OpenOnPrinter, and tests of received data wait for
// receivedByteCount to reach the number sent before they look at the text area or file. A test
// that expects a message must take it with Messages() itself, since cleanup fails on what is left.
// Senders that may block run on a second thread, which must be joined before the test returns.
class ConsoleWindowTest : public WindowSuite {
    Q_OBJECT

  private:
    // Opens the window's port on the loopback printer and shows the Cmd tab.
    static bool OpenOnPrinter(Widget& w, LoopbackTcpPeer& printer) {
        // The window connects first and the printer accepts afterwards. If opening fails, Accept
        // is not called, so the test does not wait for a connection that was not made.
        if (!OpenTcpFromWindow(w, printer.Port()) || !printer.Accept()) return false;
        auto* tabs = Child<QTabWidget>(w, "tabWidgetContent");
        tabs->setCurrentWidget(Child<QWidget>(w, "tabContentCmd"));
        return true;
    }

    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

  private slots:
    void init() { startTest(); }

    // QtTest runs this after each test and each data row, so an unexpected warning fails the test
    // that caused it and is quoted in the failure.
    void cleanup() {
        const QStringList messages = Messages();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(" | ")));
    }

    // The first column is the object name of the radio button to check, so a notation is chosen
    // the way an operator does it.
    void eachNotationSendsItsBytes_data() {
        QTest::addColumn<QString>("notation");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");
        const QString text = "café ¥23.50 测试";
        QTest::newRow("hex pairs") << "radioButtonHexSend"
                                   << "1b40" << QByteArray::fromHex("1B40");
        QTest::newRow("hex spaced") << "radioButtonHexSend"
                                    << "1B 40" << QByteArray::fromHex("1B40");
        QTest::newRow("hex odd") << "radioButtonHexSend"
                                 << "1b4" << QByteArray::fromHex("1B04");
        QTest::newRow("hex lone") << "radioButtonHexSend"
                                  << "A,B" << QByteArray::fromHex("0A0B");
        QTest::newRow("hex three") << "radioButtonHexSend"
                                   << "ABC" << QByteArray::fromHex("AB0C");
        QTest::newRow("dec commas") << "radioButtonDecSend"
                                    << "27,64,10" << QByteArray::fromHex("1B400A");
        QTest::newRow("dec brackets") << "radioButtonDecSend"
                                      << "[27, 64]" << QByteArray::fromHex("1B40");
        QTest::newRow("dec 300") << "radioButtonDecSend"
                                 << "300" << QByteArray::fromHex("2C");
        QTest::newRow("utf8") << "radioButtonUtf8Send" << text << text.toUtf8();
        QTest::newRow("gbk") << "radioButtonGbkSend" << text
                             << QTextCodec::codecForName("GBK")->fromUnicode(text);
        QTest::newRow("ascii") << "radioButtonAsciiSend" << text
                               << QByteArray(
                                      "caf\xE9 \xA5"
                                      "23.50 ??");
    }
    void eachNotationSendsItsBytes() {
        QFETCH(QString, notation);
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        LoopbackTcpPeer printer;
        Widget w;
        QVERIFY(OpenOnPrinter(w, printer));
        Child<QRadioButton>(w, notation.toLatin1())->setChecked(true);
        Child<QPlainTextEdit>(w, "plainTextEditSendCmd")->setPlainText(typed);
        Click(w, "btnSendCmd");
        // Receive is asked for as many bytes as the row expects, and both sides are turned into
        // hex so that a mismatch can be read.
        QCOMPARE(QByteArray::fromStdString(printer.Receive(size_t(sent.size()))).toHex(' '),
                 sent.toHex(' '));
        Click(w, "btnClosePort");
    }

    void emptyTextSendsNothingAndIsNoFailure() {
        LoopbackTcpPeer printer;
        Widget w;
        QVERIFY(OpenOnPrinter(w, printer));
        Child<QPlainTextEdit>(w, "plainTextEditSendCmd")->setPlainText("");
        Click(w, "btnSendCmd");
        // Asks for one byte with a short limit, because none should come; an empty string is the
        // pass. That no warning appeared either is checked by cleanup.
        QCOMPARE(printer.Receive(1, 200), std::string());
        Click(w, "btnClosePort");
    }

    // On a printer queue each flush prints a job: a decimal send is not flushed, so it prints
    // together with the hex send after it.
    void decimalSendsGoOutWithoutTheFlush() {
        PrivateCupsDaemon cups;
        std::string why;
        // Where the private print service cannot start, the test is skipped with the reason
        // instead of failing.
        if (!cups.Start(&why)) QSKIP(why.c_str());
        Widget w;
        Child<QRadioButton>(w, "rbDriver")->setChecked(true);
        Click(w, "btnOpenPort");
        // The handle may be set some time after the click, so the test waits for it before it
        // sends anything.
        QVERIFY(WaitUntil([&] { return w.handle() != nullptr; }));
        Child<QRadioButton>(w, "radioButtonDecSend")->setChecked(true);
        Child<QPlainTextEdit>(w, "plainTextEditSendCmd")->setPlainText("27 64");
        Click(w, "btnSendCmd");
        Child<QRadioButton>(w, "radioButtonHexSend")->setChecked(true);
        Child<QPlainTextEdit>(w, "plainTextEditSendCmd")->setPlainText("0a");
        Click(w, "btnSendCmd");
        // The decimal send gives 1B 40 and the hex send 0A. Had the decimal send been flushed, the
        // first job would hold 1B 40 alone and the comparison below would fail.
        const auto jobs = cups.WaitForJobs(1);
        QCOMPARE(jobs.size(), size_t(1));
        QCOMPARE(QByteArray::fromStdString(jobs[0].bytes).toHex(' '), QByteArray("1b 40 0a"));
        Click(w, "btnClosePort");
    }

    void receivedBytesInEachRendering() {
        LoopbackTcpPeer printer;
        Widget w;
        QVERIFY(OpenOnPrinter(w, printer));
        auto* area = Child<QPlainTextEdit>(w, "plainTextEditRecvCmd");
        // Sends bytes, waits until the received count has grown by exactly their number, then
        // checks the end of the area. Counting works even for bytes that show nothing, such as
        // those after a zero. The expected text may reach back into the previous delivery, which
        // shows how the two join.
        const auto deliver = [&](const std::string& bytes, const QString& shownAfter) {
            const qint64 before = w.receivedByteCount();
            printer.Send(bytes);
            return WaitUntil(
                       [&] { return w.receivedByteCount() == before + qint64(bytes.size()); }) &&
                   area->toPlainText().endsWith(shownAfter);
        };
        std::string seventeen;
        for (int i = 0; i < 17; ++i) seventeen += char(i);
        // No receive notation has been chosen yet, so this also fixes hex as the one a new window
        // starts with.
        QVERIFY(deliver(seventeen, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n10\n"));
        // The previous delivery closed its line after 10, so AB stands on a line of its own.
        QVERIFY(deliver("\xAB", "10\nAB\n"));
        Child<QRadioButton>(w, "radioButtonUtf8Recv")->setChecked(true);
        // The length is given so that bytes after the zero are sent too: they count as received
        // but are not shown.
        QVERIFY(deliver(std::string("\xC2\xA5ok\0tail", 8), "AB\n¥ok"));
        Child<QRadioButton>(w, "radioButtonAsciiRecv")->setChecked(true);
        // Text deliveries add no line feed, so this one follows directly on the "ok" of the one
        // before.
        QVERIFY(deliver(std::string("caf\xE9\0tail", 9), "¥okcafé"));
        Child<QRadioButton>(w, "radioButtonGbkRecv")->setChecked(true);
        const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode("测试");
        // In GBK the zero byte stays in the area instead of ending the text, so the expected
        // ending starts after it.
        QVERIFY(deliver(std::string("a\0b", 3) + gbk.toStdString(), "b测试"));
        Click(w, "btnClosePort");
    }

    void fourKKeepsTheNewestCharacters() {
        LoopbackTcpPeer printer;
        Widget w;
        QVERIFY(OpenOnPrinter(w, printer));
        // The test leaves the limit at the window's starting choice, so that choice must be 4K for
        // the numbers below to hold.
        QCOMPARE(Child<QComboBox>(w, "comboBoxDisplayCache")->currentText(), QString("4K"));
        Child<QRadioButton>(w, "radioButtonAsciiRecv")->setChecked(true);
        auto* area = Child<QPlainTextEdit>(w, "plainTextEditRecvCmd");
        std::string all;
        // 60 pieces of 100 bytes make 6000. With 4096 kept, the first 1904 must be gone, and the
        // text begins inside the twentieth piece. In the Ascii notation one byte is one character,
        // so bytes and code units can be compared directly.
        for (int i = 0; i < 60; ++i) {
            const std::string piece(100, char('a' + i % 26));
            all += piece;
            printer.Send(piece);
        }
        QVERIFY(WaitUntil([&] { return w.receivedByteCount() == 6000; }));
        QCOMPARE(area->toPlainText().size(), 4096);
        QCOMPARE(area->toPlainText().toStdString(), all.substr(all.size() - 4096));
        Click(w, "btnClosePort");
    }

    // A megabyte in small pieces reaches the receive file whole and in order, the last
    // batch (received just before the window closed) included.
    void savedBytesReachTheFileWholeAndInOrder() {
        const QString path = dir.path() + "/recv.bin";
        QByteArray burst;
        // The i / 251 term shifts the pattern as it goes on, so that lost, repeated or swapped
        // pieces are likely to change the content and not just the length.
        for (int i = 0; i < (1 << 20); ++i) burst += char((i * 7 + i / 251) & 0xFF);
        // Declared outside the block so that the printer outlives the window, while the window is
        // destroyed before the file is read.
        LoopbackTcpPeer printer;
        {
            Widget w;
            // Saving is switched on before the port opens, so the very first bytes are saved too.
            Child<QCheckBox>(w, "checkBoxSaveRecv")->setChecked(true);
            Child<QLineEdit>(w, "lineEditRecvSavePath")->setText(path);
            QVERIFY(OpenOnPrinter(w, printer));
            // A send can block until the window reads, and the window reads on this thread, so
            // sending from here could leave both sides waiting.
            std::thread sender([&] {
                // 997 does not divide 1048576: after 1051 full pieces a last one of 729 bytes
                // remains, which mid() cuts to what is left.
                for (int offset = 0; offset < burst.size(); offset += 997) {
                    printer.Send(burst.mid(offset, 997).toStdString());
                }
            });
            // The result is kept and checked after the join. A failing QVERIFY returns at once,
            // and destroying a thread that is still joinable ends the whole program.
            const bool all =
                WaitUntil([&] { return w.receivedByteCount() == burst.size(); }, 60000);
            sender.join();
            QVERIFY(all);
            w.close();
        }
        const QByteArray saved = ReadFile(path);
        QCOMPARE(saved.size(), burst.size());
        QVERIFY(saved == burst);
    }

    void saveFailuresAreCountedAndSaveOffSavesNothing() {
        LoopbackTcpPeer printer;
        Widget w;
        QVERIFY(OpenOnPrinter(w, printer));
        const QString unsaved = dir.path() + "/off.bin";
        Child<QLineEdit>(w, "lineEditRecvSavePath")->setText(unsaved);
        Child<QCheckBox>(w, "checkBoxSaveRecv")->setChecked(false);
        printer.Send("0123456789");
        QVERIFY(WaitUntil([&] { return w.receivedByteCount() == 10; }));
        // Leaves time for a late save to show itself, because a file that is absent right after
        // the bytes arrive proves little.
        QTest::qWait(250);
        QVERIFY(!QFile::exists(unsaved));

        Child<QLineEdit>(w, "lineEditRecvSavePath")->setText(dir.path() + "/missing/recv.bin");
        Child<QCheckBox>(w, "checkBoxSaveRecv")->setChecked(true);
        printer.Send("abc");
        QVERIFY(WaitUntil([&] { return w.receivedByteCount() == 13; }));
        // The pause separates the two deliveries, so the failure count has to add up over more
        // than one save.
        QTest::qWait(150);
        printer.Send("de");
        auto* label = Child<QLabel>(w, "labelSaveInfo");
        // The failure count is in bytes: "abc" and "de" make 5. The ten bytes that came while
        // saving was off appear in neither number.
        QVERIFY(WaitUntil([&] { return label->text() == "Saved Bytes: 0x0Save Failed: 0x5"; }));
        Click(w, "btnClosePort");
    }

    // On a printer queue the flush prints: a 5 MB file goes out whole as one job; a missing file
    // sends nothing and says so.
    void fileSlotsSendWholeFiles() {
        PrivateCupsDaemon cups;
        std::string why;
        if (!cups.Start(&why)) QSKIP(why.c_str());
        QByteArray content;
        // The pattern repeats after 253 bytes, which does not divide a power of two, so buffers of
        // such a size differ from their neighbours.
        for (int i = 0; i < 5 * 1024 * 1024; ++i) content += char(i % 253);
        const QString path = dir.path() + "/five.prn";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out what QFile still buffers; without it the window could read a shorter
        // file.
        file.close();
        Widget w;
        Child<QRadioButton>(w, "rbDriver")->setChecked(true);
        Click(w, "btnOpenPort");
        QVERIFY(WaitUntil([&] { return w.handle() != nullptr; }));
        // The blanks around the path must be ignored for the file to be found.
        Child<QLineEdit>(w, "lineEditFile2")->setText(" " + path + " ");
        Click(w, "btnSendFile2");
        const auto jobs = cups.WaitForJobs(1);
        QCOMPARE(jobs.size(), size_t(1));
        QVERIFY(QByteArray::fromStdString(jobs[0].bytes) == content);

        Child<QLineEdit>(w, "lineEditFile4")->setText(dir.path() + "/none.bin");
        Click(w, "btnSendFile4");
        // Takes the expected warning here, as cleanup would otherwise fail on it. The text after
        // the path holds the reason, so just the beginning is compared.
        const QStringList messages = Messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(
            messages[0].startsWith("Warning: Cannot read the file \"" + dir.path() + "/none.bin\""),
            qPrintable(messages[0]));
        Click(w, "btnClosePort");
    }

    void choosingFilesFillsTheFields() {
        Widget w;
        const QString path = dir.path() + "/chosen.bin";
        // Creates an empty file, so that the path given to the file dialog exists.
        QFile(path).open(QIODevice::WriteOnly);
        // The answer is queued before the click, because the dialog is open while the click is
        // being handled and the test cannot act until it returns.
        watcher->queueFile(path);
        Click(w, "btnSelectFile3");
        QCOMPARE(Child<QLineEdit>(w, "lineEditFile3")->text(), path);
        // This file is not created first, since a path to save to need not exist yet.
        watcher->queueFile(dir.path() + "/received.bin");
        Click(w, "btnSelectRecvSavePath");
        QCOMPARE(Child<QLineEdit>(w, "lineEditRecvSavePath")->text(), dir.path() + "/received.bin");
        QCOMPARE(watcher->unansweredDialogs(), 0);
    }

    // Bytes that came while another tab was in front and the window's loop stood still are all
    // shown once the Cmd tab is back; showing them must not wait for bytes that will not come.
    void deliveriesAfterADiscardDoNotWait() {
        LoopbackTcpPeer printer;
        Widget w;
        QVERIFY(OpenOnPrinter(w, printer));
        auto* tabs = Child<QTabWidget>(w, "tabWidgetContent");
        tabs->setCurrentIndex(0);
        // Sleeping blocks the window's own thread, so the three deliveries, 300 bytes in all, pile
        // up unread by its event loop.
        for (int i = 0; i < 3; ++i) {
            printer.Send(std::string(100, 'x'));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // no event turns
        }
        tabs->setCurrentWidget(Child<QWidget>(w, "tabContentCmd"));
        QVERIFY(WaitUntil([&] { return w.receivedByteCount() == 300; }, 30000));
        // The port is read on: a byte sent now is shown after them.
        printer.Send("y");
        QVERIFY(WaitUntil([&] { return w.receivedByteCount() == 301; }, 30000));
        Click(w, "btnClosePort");
    }

    // The printer streams at full speed while the operator switches tabs: the window takes the
    // bytes in and closes cleanly. How
    // long its event loop may stall meanwhile is measured by window_stall_bench.
    void bytesStreamingInWhileTabsSwitch() {
        LoopbackTcpPeer printer;
        Widget w;
        QVERIFY(OpenOnPrinter(w, printer));
        // The flag is written by this thread and read by the sender, so it has to be atomic.
        std::atomic<bool> streaming{true};
        std::thread sender([&] {
            const std::string chunk(4096, 'x');
            while (streaming) printer.Send(chunk);
        });
        auto* tabs = Child<QTabWidget>(w, "tabWidgetContent");
        // At least 20 rounds are run, so that tabs really switch under load. More follow while no
        // more than 100000 bytes have come, up to 2000 rounds, so that a stream that stops cannot
        // hold the test for ever.
        for (int round = 0; round < 20 || (w.receivedByteCount() <= 100000 && round < 2000);
             ++round) {
            if (round % 2 == 0) tabs->setCurrentIndex(0);
            if (round % 2 == 1) tabs->setCurrentWidget(Child<QWidget>(w, "tabContentCmd"));
            QTest::qWait(50);
        }
        // Cleared before the port closes, so that the sender leaves its loop once its blocked send
        // returns. Joining before the close could wait for ever on a send that nobody reads.
        streaming = false;
        Click(w, "btnClosePort");  // the printer's blocked send fails and the sender ends
        sender.join();
        printer.HangUp();
        QVERIFY(w.receivedByteCount() > 100000);
        QVERIFY(w.handle() == nullptr);
    }
};

QTEST_MAIN(ConsoleWindowTest)
#include "ConsoleWindowTest.moc"
