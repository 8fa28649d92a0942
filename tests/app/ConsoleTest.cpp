// The command console's pieces without a window: the send notations, the receive renderings,
// the display limit and the save object.
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include "console/FileSending.h"
#include "console/ReceiveDisplay.h"
#include "console/ReceiveRenderer.h"
#include "console/SaveFileWorkObject.h"
#include "console/SendNotation.h"
#include "session/ActionContext.h"

// Checks the console's parsing, rendering, trimming, saving and file sending by calling the
// functions directly. A slot with a _data partner runs once per row that the partner adds, and its
// QFETCH names must match the partner's column names. The tests share no members: they build their
// own renderers, text areas, save objects and ports, and those that need files make a temporary
// folder. Short byte results are compared as spaced hex text, so that a mismatch can be read.
class ConsoleTest : public QObject {
    Q_OBJECT

  private slots:
    // The rows fix how digits pair up: two adjacent digits make a byte, a non-digit ends the run,
    // and a digit left over is a byte by itself. "1b4" is therefore 1B then 04, not 1B then 40.
    void hexText_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("pairs") << QByteArray("1b40") << QByteArray::fromHex("1B40");
        QTest::newRow("spaced") << QByteArray("1B 40") << QByteArray::fromHex("1B40");
        QTest::newRow("odd trailing digit") << QByteArray("1b4") << QByteArray::fromHex("1B04");
        QTest::newRow("lone digits") << QByteArray("A,B") << QByteArray::fromHex("0A0B");
        QTest::newRow("three digits") << QByteArray("ABC") << QByteArray::fromHex("AB0C");
        // The 0 before the x is a lone digit, which is where the leading 00 comes from; 1b and 40
        // then pair up, and "gg" adds nothing.
        QTest::newRow("lines and prefixes")
            << QByteArray("0x1b\n40 gg") << QByteArray::fromHex("001B40");
        // The literal is split because a \x escape swallows every hex digit after it, here the A
        // and the 1. The typed bytes are C3, 'A', '1': C3 adds nothing and A1 is one byte.
        QTest::newRow("high bytes are not digits") << QByteArray(
                                                          "\xC3"
                                                          "A1")
                                                   << QByteArray::fromHex("A1");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("one non-digit") << QByteArray("x") << QByteArray();
    }
    void hexText() {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, bytes);
        QCOMPARE(parseHex(typed).toHex(' '), bytes.toHex(' '));
    }

    void decimalText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("commas") << "27,64,10" << QByteArray::fromHex("1B400A");
        QTest::newRow("brackets") << "[27, 64]" << QByteArray::fromHex("1B40");
        QTest::newRow("blanks") << "27 64" << QByteArray::fromHex("1B40");
        // 300 is 0x12C, and its low byte 2C is what remains.
        QTest::newRow("low eight bits") << "300" << QByteArray::fromHex("2C");
        // An entry that is no number keeps its place as 00, so the bytes after it do not move up.
        QTest::newRow("not a number gives 0") << "27 x 64" << QByteArray::fromHex("1B0040");
        QTest::newRow("negative") << "-1" << QByteArray::fromHex("FF");
        // The line feed stays inside the first entry, "1\n2", which is then no number and gives
        // 00. The blank does separate, so 3 follows as 03.
        QTest::newRow("a line feed does not separate") << "1\n2 3" << QByteArray::fromHex("0003");
        QTest::newRow("empty") << "" << QByteArray();
    }
    void decimalText() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, bytes);
        QCOMPARE(parseDecimalList(typed).toHex(' '), bytes.toHex(' '));
    }

    void textNotations() {
        // é and ¥ have Latin-1 codes (E9 and A5) while the two Chinese characters have none, so
        // one text shows both what the Ascii notation keeps and what it replaces with "?".
        const QString text = "café ¥ 测试";
        QCOMPARE(commandBytes(text, SendNotation::Utf8), text.toUtf8());
        // The expected bytes come from Qt's own codec, so the test asks for agreement with it
        // instead of listing GBK codes.
        QCOMPARE(commandBytes(text, SendNotation::Gbk),
                 QTextCodec::codecForName("GBK")->fromUnicode(text));
        QCOMPARE(commandBytes(text, SendNotation::Ascii), QByteArray("caf\xE9 \xA5 ??"));
        QCOMPARE(commandBytes("1b40", SendNotation::Hex), QByteArray::fromHex("1B40"));
        QCOMPARE(commandBytes("27 64", SendNotation::Dec), QByteArray::fromHex("1B40"));
    }

    // 16 values to a line; each delivery counts from 0 again.
    void hexRendering() {
        ReceiveRenderer renderer;
        QByteArray seventeen;
        // Built by appending because the first value is 0, which would end a plain C string.
        for (int i = 0; i < 17; ++i) seventeen += char(i);
        // A full line is 16 values with 15 blanks between them and a line feed. The seventeenth
        // value starts a second line, which is closed with a line feed although it is short.
        QCOMPARE(renderer.render(seventeen, ReceiveNotation::Hex),
                 QString("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n10\n"));
        QCOMPARE(renderer.render(QByteArray::fromHex("ABFF"), ReceiveNotation::Hex),
                 QString("AB FF\n"));
        // No bytes give no text at all, not even the line feed that closes a delivery with
        // content.
        QCOMPARE(renderer.render(QByteArray(), ReceiveNotation::Hex), QString());
    }

    // An area that keeps the newest code units keeps the same text whether a batch was rendered
    // whole or only as far as it can show.
    void renderingWhatCanShowKeepsTheSameText_data() {
        QTest::addColumn<int>("notation");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("limit");
        QTest::newRow("hex, a large batch") << int(ReceiveNotation::Hex) << 100000 << 4096;
        QTest::newRow("hex, a batch that fits") << int(ReceiveNotation::Hex) << 100 << 4096;
        // A full hex line takes 48 code units, and 1000 is not a multiple of 48, so the cut falls
        // inside a line. The column layout must still match the whole rendering there.
        QTest::newRow("hex, a limit off the line") << int(ReceiveNotation::Hex) << 5000 << 1000;
        QTest::newRow("hex, no limit") << int(ReceiveNotation::Hex) << 5000 << kNoDisplayLimit;
        QTest::newRow("text") << int(ReceiveNotation::Ascii) << 100000 << 4096;
    }
    // Two batches go to each area through a renderer of its own, so the second batch also covers
    // how new text pushes out text that is already there.
    void renderingWhatCanShowKeepsTheSameText() {
        QFETCH(int, notation);
        QFETCH(int, size);
        QFETCH(int, limit);
        QByteArray bytes(size, Qt::Uninitialized);
        // The values run from 33 to 122, all printable ASCII. There is thus no zero byte to end
        // the text early in the Ascii row, and each byte is one code unit.
        for (int i = 0; i < size; ++i) bytes[i] = char('!' + i % 90);
        ReceiveRenderer whole;
        ReceiveRenderer shown;
        QPlainTextEdit wholeArea;
        QPlainTextEdit shownArea;
        for (int batch = 0; batch < 2; ++batch) {
            const auto how = static_cast<ReceiveNotation>(notation);
            showReceivedText(&wholeArea, whole.render(bytes, how), limit);
            showReceivedText(&shownArea, shown.renderShown(bytes, how, limit), limit);
        }
        QCOMPARE(shownArea.toPlainText(), wholeArea.toPlainText());
        // The allowance of 96 units is 32 values, or two full lines. Without this bound, a
        // renderShown that rendered the whole batch would pass the comparison above as well.
        QVERIFY(shown.renderShown(bytes, ReceiveNotation::Hex, 4096).size() <= 4096 + 3 * 32);
    }

    void zeroByteEndsTheTextExceptInGbk() {
        ReceiveRenderer renderer;
        // The explicit length carries the bytes after the zero; without it the array would stop at
        // "ok".
        const QByteArray bytes("ok\0tail", 7);
        QCOMPARE(renderer.render(bytes, ReceiveNotation::Utf8), QString("ok"));
        QCOMPARE(renderer.render(bytes, ReceiveNotation::Ascii), QString("ok"));
        QCOMPARE(renderer.render(bytes, ReceiveNotation::Gbk), QString::fromUtf8("ok\0tail", 7));
        QCOMPARE(renderer.render("caf\xE9", ReceiveNotation::Ascii), QString("café"));
    }

    // A character split between two deliveries is shown whole when its last byte comes.
    void charactersSplitBetweenDeliveries() {
        // One renderer serves the deliveries, because it has to hold the unfinished bytes from one
        // call to the next.
        ReceiveRenderer renderer;
        const QByteArray utf8 = QString("¥测").toUtf8();  // C2 A5 E6 B5 8B
        // The first three bytes are the whole ¥ (C2 A5) and E6, the start of the next character.
        // E6 must be held back, not shown as a replacement character.
        QCOMPARE(renderer.render(utf8.left(3), ReceiveNotation::Utf8), QString("¥"));
        QCOMPARE(renderer.render(utf8.mid(3), ReceiveNotation::Utf8), QString("测"));
        const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode("测试");
        QCOMPARE(renderer.render(gbk.left(1), ReceiveNotation::Gbk), QString());
        QCOMPARE(renderer.render(gbk.mid(1), ReceiveNotation::Gbk), QString("测试"));
    }

    void displayKeepsTheNewestCodeUnits() {
        QCOMPARE(newestCodeUnits("abcdef", 4), QString("cdef"));
        QCOMPARE(newestCodeUnits("ab", 4), QString("ab"));
        const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two units
        // The last three units would begin with the second half of the pair. That half is dropped
        // too, so two units remain instead of three; a limit of 4 keeps the pair whole.
        QCOMPARE(newestCodeUnits("x" + pair + "yz", 3), QString("yz"));
        QCOMPARE(newestCodeUnits("x" + pair + "yz", 4), pair + "yz");

        QPlainTextEdit area;
        // 100 calls of 100 characters make 10000 units, well past the limit, so trimming has to
        // happen again and again.
        for (int i = 0; i < 100; ++i)
            showReceivedText(&area, QString(100, QChar('a' + i % 26)), 4096);
        QCOMPARE(area.toPlainText().size(), 4096);
        QVERIFY(area.toPlainText().endsWith(QString(100, QChar('a' + 99 % 26))));
        QPlainTextEdit unlimited;
        for (int i = 0; i < 100; ++i) showReceivedText(&unlimited, "0123456789", kNoDisplayLimit);
        // 100 calls of 10 characters give exactly 1000, so the calls add no line breaks of their
        // own and nothing is cut.
        QCOMPARE(unlimited.toPlainText().size(), 1000);
    }

    void saveObjectAppendsAndReportsFailures() {
        QTemporaryDir dir;
        SaveFileWorkObject saver;
        QList<bool> results;
        // The results are compared below without a turn of the event loop, so saveData has to emit
        // saveFinished before it returns.
        connect(&saver, &SaveFileWorkObject::saveFinished, this,
                [&](QString, QByteArray, qint64, bool result) { results << result; });
        const QString path = dir.path() + "/recv.bin";
        saver.saveData(path, "ab", 0);
        // The second save to the same path must add to the file, and its zero byte must not cut
        // the data short.
        saver.saveData(path, QByteArray("\0\xFF", 2), 0);
        // The parent folder does not exist, so this save must report false instead of creating it.
        saver.saveData(dir.path() + "/missing/recv.bin", "cd", 0);
        QCOMPARE(results, QList<bool>({true, true, false}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("ab\0\xFF", 4));
    }

    // A file goes out byte for byte, streamed in however many pieces it takes; what is not a
    // regular file that can be read is refused with the reason and nothing is sent, without
    // waiting on a FIFO that nobody writes.
    void filesAreSentWholeOrRefusedWithTheReason_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QByteArray pieces(5 * 1024 * 1024 + 7, '\0');
        // The multiplier alone repeats after 256 bytes and would make 4096-byte blocks identical.
        // Adding i / 4096 shifts each block by one, so neighbouring blocks that were swapped or
        // repeated show up.
        for (int i = 0; i < pieces.size(); ++i) pieces[i] = char(i * 7 + i / 4096);
        QTest::newRow("a few bytes") << "file" << QByteArray("\x1b@\0", 3) << QString();
        QTest::newRow("several pieces") << "file" << pieces << QString();
        QTest::newRow("empty") << "file" << QByteArray() << QString();
        QTest::newRow("missing") << "none" << QByteArray() << "No such file or directory";
        QTest::newRow("FIFO") << "fifo" << QByteArray() << "it is not a regular file";
        QTest::newRow("folder") << "folder" << QByteArray() << "it is not a regular file";
    }
    // The kind decides what stands at the path. "none" matches no branch, so nothing is created
    // there.
    void filesAreSentWholeOrRefusedWithTheReason() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.path() + "/cmd.bin";
        if (kind == "file") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("cmd.bin"));
        }
        // 64 MiB leaves ample room for the largest row, 5 MiB and 7 bytes, so the port's size does
        // not limit what is captured.
        KVPrinterHandle* handle = Port_OpenMemory(64u << 20);
        ActionContext context(handle);
        // The blanks around the path must be trimmed; the expected message quotes the path without
        // them.
        sendFileRaw(context, "  " + path + " ");
        // The array copies the port's memory, so it has to be built before Port_Close and can be
        // compared after it.
        const QByteArray sent(reinterpret_cast<const char*>(Port_GetMemoryData(handle)),
                              Port_GetMemoryLength(handle));
        Port_Close(handle);
        const ActionNotices notices = context.notices();
        if (reason.isEmpty()) {
            QVERIFY(notices.isEmpty());
            QVERIFY(sent == content);
            QCOMPARE(context.total(), qint64(content.size()));
        } else {
            QCOMPARE(notices.size(), 1);
            // The reason may stand alone or be followed by a blank and further text; both forms
            // are accepted.
            QVERIFY2(notices[0].text == "Cannot read the file \"" + path + "\": " + reason ||
                         notices[0].text.startsWith("Cannot read the file \"" + path +
                                                    "\": " + reason + " "),
                     qPrintable(notices[0].text));
            QVERIFY(sent.isEmpty());
        }
    }
};

// QTEST_MAIN creates the application object that the text areas above need before they can be
// built.
QTEST_MAIN(ConsoleTest)
#include "ConsoleTest.moc"
