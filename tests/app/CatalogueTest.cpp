// The function test catalogue: its order and the click behaviour of the two lists, each test's
// bytes through a port the window opened (compared with the same flat calls on a memory port),
// the dialogs' answers and cancels, and the query texts against a printer the test scripts.
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>

#include "Widget.h"
#include "catalogue/FontCheckBlock.h"
#include "catalogue/QueryTexts.h"
#include "questions/DSInputDialog.h"
#include "support/MemoryOracle.h"
#include "support/ModalWatcher.h"
#include "support/ScriptedPrinter.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"

namespace {

// Checks the catalogue by running its items in a real window and judging two results: the bytes
// that leave the port and the message boxes that open. The answer builders here make closures that
// a test queues on the shared watcher before it runs an item, and the watcher applies them to the
// dialogs that item opens. Expected bytes come from replaying flat calls through sentBy, while
// queries, which need replies, talk to a scripted printer. Messages() hands over what was shown
// since it was last called, so a test takes the messages it expects before cleanup checks that
// none remain.
ModalWatcher::Answer integerAnswer(int value) {
    return [value](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        input->setIntValue(value);
        input->accept();
    };
}

// Picks an entry of a list dialog by its text. The string has to match the entry as the dialog
// shows it, number prefix included, as in "2.Dark"; setting the text of a fixed list to something
// it lacks leaves the selection as it was.
ModalWatcher::Answer itemAnswer(const QString& item) {
    return [item](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        input->setTextValue(item);
        input->accept();
    };
}

// Fills the heat dialog's three fields (when given) and presses OK, or presses CANCEL.
ModalWatcher::Answer heatAnswer(const QStringList& values, bool ok = true) {
    // The fields are filled in the order findChildren returns them, so values are matched by
    // position and not by name. An empty list leaves each field as the dialog set it, which lets a
    // test check the values offered by default. A shorter list changes just the leading fields.
    return [values, ok](QDialog* dialog) {
        auto* heat = qobject_cast<DSInputDialog*>(dialog);
        const auto edits = heat->findChildren<QLineEdit*>();
        for (int i = 0; i < values.size() && i < edits.size(); ++i) edits[i]->setText(values[i]);
        (ok ? heat->okButton() : heat->cancelButton())->click();
    };
}

// Needs no cast, so it fits a dialog of any class: the tests use it on the number, list, heat and
// file dialogs alike.
ModalWatcher::Answer rejectAnswer() {
    return [](QDialog* dialog) { dialog->reject(); };
}

}  // namespace

// Lets QTest store the answer lists in a data column and QFETCH read them back. It has to stand at
// global scope, after the anonymous namespace closes and before the class uses the type in
// addColumn.
Q_DECLARE_METATYPE(QList<ModalWatcher::Answer>)
class CatalogueTest : public WindowSuite {
    Q_OBJECT

  private:
    // Texts in row order, so that comparing the result checks the order of the list as well as its
    // content.
    static QStringList Items(QListWidget* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
        return items;
    }

    // Runs the query item against a printer answering with the script; the message it shows.
    QStringList Query(const QString& item, ScriptedPrinter::Script script) {
        // The script is moved into the printer, which is declared before the window and so
        // outlives it. The window is destroyed on return, after its messages have been collected.
        ScriptedPrinter printer(std::move(script));
        Widget w;
        // The window connects first and the printer starts to answer second; when the window fails
        // to open the port, Start is not called. The text returned on failure equals no expected
        // message, so the QCOMPARE in the calling test fails and shows the cause.
        if (!OpenTcpFromWindow(w, printer.Port()) || !printer.Start()) {
            return {"no port"};
        }
        RunCatalogueItem(w, "Query", item);
        printer.Stop();
        Child<QPushButton>(w, "btnClosePort")->click();
        return Messages();
    }

  private slots:
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts afresh.
    void init() { startTest(); }

    // Runs after each test function and each data row. A message box that a test did not take, or
    // a dialog that opened with no answer queued, therefore fails that very row. This is also how
    // the rows that compare only bytes prove that no warning appeared.
    void cleanup() {
        QCOMPARE(Messages(), QStringList());
        QCOMPARE(watcher->unansweredDialogs(), 0);
    }

    // The trailing underscore keeps this slot from sharing the name of the free function it calls.
    // A member with the same name would hide that function inside the class, and the call below
    // would resolve to the slot itself.
    void fontCheckBlock_() {
        const QByteArray block = fontCheckBlock();
        // 17 + 249 + 242 + 227 + 6 = 741. The offsets below are running sums of the same lengths,
        // so changing the length of one part moves every check after it.
        QCOMPARE(block.size(), 741);
        QVERIFY(block.startsWith(QByteArray::fromHex("1B401B7000FFFF")));
        QVERIFY(block.endsWith(QByteArray::fromHex("1D5642001B40")));
        // The five parts: 17, 249, 242, 227 and 6 bytes.
        QCOMPARE(block.mid(17, 2), QByteArray::fromHex("1B40"));
        QCOMPARE(block.mid(17 + 249, 3), QByteArray::fromHex("1B2101"));
        // Offset 508 is where the fourth part starts. Its first seven bytes are commands, and the
        // character data checked next begins right behind them at 515.
        QCOMPARE(block.mid(17 + 249 + 242, 7), QByteArray::fromHex("1B401C261B3900"));
        QCOMPARE(block.mid(17 + 249 + 242 + 7, 4), QByteArray::fromHex("A1A1A1FE"));
    }

    // The same code reads differently for each query: -4 is "No Response" for the printer check,
    // "Not empty" for the buffer and "Print failed" for a print result. The three functions
    // therefore can't share one table.
    void queryTexts() {
        QCOMPARE(checkPrinterText(0), QString("Check Success"));
        QCOMPARE(checkPrinterText(-4), QString("No Response"));
        QCOMPARE(checkPrinterText(-104), QString("Unknown Printer"));
        QCOMPARE(checkPrinterText(-7), QString("Other Error"));
        QCOMPARE(bufferEmptyText(-3), QString("Read failed"));
        QCOMPARE(bufferEmptyText(-4), QString("Not empty"));
        QCOMPARE(printResultText(-102), QString("Printer offline"));
        QCOMPARE(printResultText(-103), QString("No paper"));
        QCOMPARE(printResultText(-2), QString("Write failed"));
        QCOMPARE(printResultText(-4), QString("Print failed"));
        QCOMPARE(printerStatusText(-1), QString("Query Failed\r\n"));
        // A status of zero still lists two conditions, because an open drawer and paper not taken
        // are told by clear bits. That is why both lines are missing from the case below, where
        // many bits are set.
        QCOMPARE(printerStatusText(0),
                 QString("Query Success 00 00 00 00\r\nDrawer opened\r\nPaper not takeout\r\n"));
        // Every condition at once, lowest byte first: 0C 6C 68 0C.
        QCOMPARE(printerStatusText(0x0C686C0C),
                 QString("Query Success 0C 6C 68 0C\r\nPrinter offline\r\nCover up\r\n"
                         "Feed key pressed\r\nNo paper\r\nError occured\r\nCutter error\r\n"
                         "Unrecoverable error\r\nDegree or voltage overrange\r\n"
                         "Paper near end\r\n"));
    }

    // A status query passes when nothing in the condition its bytes report stops printing, the
    // reading the doctor makes of the same bytes. The bytes, printer status first, lowest first.
    void aStatusPassesWhenNothingStopsPrinting() {
        // Each value holds four status bytes with the first in the lowest place, so 0x1212121E
        // reads 1E 12 12 12. Against the healthy 16 12 12 12, that case adds 0x08 to the first
        // byte. The error case adds 0x40 to the second, the mechanical error 0x04 to the third,
        // and the paper end 0x60 to the fourth. Paper near its end adds 0x0C to the fourth byte
        // and still passes.
        const struct {
            const char* name;
            int status;
            bool passes;
        } cases[] = {
            {"healthy", 0x12121216, true},
            {"drawer open, paper near its end", 0x1E121212, true},
            {"off line", 0x1212121E, false},
            {"stopped by an error", 0x12125216, false},
            {"a mechanical error alone", 0x12161216, false},
            {"the paper end sensor alone", 0x72121216, false},
        };
        for (const auto& status : cases) {
            QVERIFY2(isQuerySuccessText(printerStatusText(status.status)) == status.passes,
                     status.name);
        }
        // The opening words are not enough to pass: a text that carries two status bytes instead
        // of four is refused.
        QVERIFY(!isQuerySuccessText("Query Success 16 12"));
        QVERIFY(!isQuerySuccessText("Query Failed\r\n"));
    }

    void categoriesInOrderWithTheirItems() {
        Widget w;
        auto* categories = Child<QListWidget>(w, "listWidgetFunctionTest");
        auto* items = Child<QListWidget>(w, "listWidgetDetailTest");
        QCOMPARE(Items(categories),
                 QStringList({"Basic", "Query", "Hardware", "BlackMark", "LabelMode", "PrintTicket",
                              "PrintFile", "UnicodeTest", "UnicodeTestAsPicture"}));
        // One count for each category, in the order just compared. That comparison returns from
        // the test on a mismatch, so the loop can't index past the end of this list.
        const QList<int> counts = {3, 4, 9, 9, 4, 13, 2, 160, 160};
        for (int row = 0; row < categories->count(); ++row) {
            RunCatalogueItem(w, categories->item(row)->text());
            QCOMPARE(items->count(), counts[row]);
        }
        // Listing the same category twice must replace the items, not add to them: the list has to
        // hold nine entries afterwards, not eighteen.
        RunCatalogueItem(w, "Hardware");
        RunCatalogueItem(w, "Hardware");
        QCOMPARE(Items(items),
                 QStringList({"KickOutDrawer1", "KickOutDrawer2", "Beep", "FeedAndHalfCutPaper",
                              "FullCutPaper", "HalfCutPaper", "SetPrintSpeed", "SetPrintDensity",
                              "SetPrintHeatPara"}));
    }

    // Each test's bytes, with the dialog answers it asks for.
    void eachTestSendsItsCalls_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QList<ModalWatcher::Answer>>("answers");
        QTest::addColumn<Calls>("calls");
        // Shortens the rows whose item name is enough to tell them apart. Where one item is tried
        // with several inputs, the rows are added by hand so that each gets its own name.
        const auto row = [](const char* category, const char* item, Calls calls,
                            QList<ModalWatcher::Answer> answers = {}) {
            QTest::addRow("%s/%s", category, item)
                << QString(category) << QString(item) << answers << calls;
        };
        const auto selfTest = [](KVPrinterHandle* h) { Pos_PrintSelfTestPage(h); };
        row("Basic", "PrintSelfTestPage", selfTest);
        row("Basic", "ResetPrinter", [](KVPrinterHandle* h) { Pos_ResetPrinter(h); });
        // The item is expected to send the block as raw bytes with nothing around it.
        // fontCheckBlock_ checks the content of the block, so this row only shows that it reaches
        // the port unchanged.
        row("Basic", "FontCheck", [](KVPrinterHandle* h) {
            const QByteArray block = fontCheckBlock();
            Port_Write(h, reinterpret_cast<const unsigned char*>(block.constData()), block.size(),
                       0);
        });
        row("Hardware", "KickOutDrawer1",
            [](KVPrinterHandle* h) { Pos_KickOutDrawer(h, 0, 100, 100); });
        row("Hardware", "KickOutDrawer2",
            [](KVPrinterHandle* h) { Pos_KickOutDrawer(h, 1, 100, 100); });
        row("Hardware", "Beep", [](KVPrinterHandle* h) { Pos_Beep(h, 3, 300); });
        row("Hardware", "FeedAndHalfCutPaper",
            [](KVPrinterHandle* h) { Pos_FeedAndHalfCutPaper(h); });
        row("Hardware", "FullCutPaper", [](KVPrinterHandle* h) { Pos_FullCutPaper(h); });
        row("Hardware", "HalfCutPaper", [](KVPrinterHandle* h) { Pos_HalfCutPaper(h); });
        // The setting is followed by a self-test page in the expected bytes, as it is for density
        // and heat. An item that sent the setting alone would fail.
        row("Hardware", "SetPrintSpeed",
            [](KVPrinterHandle* h) {
                Pos_SetPrintSpeed(h, 150);
                Pos_PrintSelfTestPage(h);
            },
            {integerAnswer(150)});
        // The entry's text is what the dialog is given and the number is what the call must
        // receive, so "2.Dark" has to arrive as 2. The closure copies density through an
        // initialiser because a structured binding can't be captured directly before C++20.
        for (const auto& [entry, density] :
             {std::pair{"0.Light", 0}, std::pair{"1.Normal", 1}, std::pair{"2.Dark", 2}}) {
            QTest::addRow("Hardware/SetPrintDensity %s", entry)
                << QString("Hardware") << QString("SetPrintDensity")
                << QList<ModalWatcher::Answer>{itemAnswer(entry)}
                << Calls([density = density](KVPrinterHandle* h) {
                       Pos_SetPrintDensity(h, density);
                       Pos_PrintSelfTestPage(h);
                   });
        }
        // No values are typed, so 80, 800 and 20 are the numbers the dialog must offer by itself.
        row("Hardware", "SetPrintHeatPara",
            [](KVPrinterHandle* h) {
                Pos_SetPrintHeatPara(h, 80, 800, 20);
                Pos_PrintSelfTestPage(h);
            },
            {heatAnswer({})});
        // The middle field holds text that is no number and is sent as 0, while the fields on
        // either side keep their values: 64, "fast", 30 becomes 64, 0, 30.
        QTest::addRow("Hardware/SetPrintHeatPara typed, not a number gives 0")
            << QString("Hardware") << QString("SetPrintHeatPara")
            << QList<ModalWatcher::Answer>{heatAnswer({"64", "fast", "30"})}
            << Calls([](KVPrinterHandle* h) {
                   Pos_SetPrintHeatPara(h, 64, 0, 30);
                   Pos_PrintSelfTestPage(h);
               });
        row("BlackMark", "EnableBlackMarkMode",
            [](KVPrinterHandle* h) { Pos_EnableBlackMarkMode(h); });
        row("BlackMark", "DisableBlackMarkMode",
            [](KVPrinterHandle* h) { Pos_DisableBlackMarkMode(h); });
        // The find length goes out as entered, 300 for 300, unlike the two positions below, which
        // are scaled.
        row("BlackMark", "SetBlackMarkFindLength",
            [](KVPrinterHandle* h) { Pos_SetBlackMarkFindLength(h, 300); }, {integerAnswer(300)});
        row("BlackMark", "FindBlackMark", [](KVPrinterHandle* h) { Pos_FindBlackMark(h); });
        // Positions are sent as eight times the number entered: -5 becomes -40, 100 becomes 800
        // and, for the cut position, -3 becomes -24. The negative rows show that the sign survives
        // the scaling.
        QTest::addRow("BlackMark/SetBlackMarkPaperPrintPosition -5")
            << QString("BlackMark") << QString("SetBlackMarkPaperPrintPosition")
            << QList<ModalWatcher::Answer>{integerAnswer(-5)}
            << Calls([](KVPrinterHandle* h) { Pos_SetBlackMarkPaperPrintPosition(h, -40); });
        QTest::addRow("BlackMark/SetBlackMarkPaperPrintPosition 100")
            << QString("BlackMark") << QString("SetBlackMarkPaperPrintPosition")
            << QList<ModalWatcher::Answer>{integerAnswer(100)}
            << Calls([](KVPrinterHandle* h) { Pos_SetBlackMarkPaperPrintPosition(h, 800); });
        row("BlackMark", "SetBlackMarkPaperCutPosition",
            [](KVPrinterHandle* h) { Pos_SetBlackMarkPaperCutPosition(h, -24); },
            {integerAnswer(-3)});
        row("BlackMark", "PrintOnBlackMark",
            [](KVPrinterHandle* h) { Pos_PrintText(h, "123456789012345678901234567890\r\n"); });
        row("BlackMark", "FullCutBlackMarkPaper",
            [](KVPrinterHandle* h) { Pos_FullCutBlackMarkPaper(h); });
        row("BlackMark", "HalfCutBlackMarkPaper",
            [](KVPrinterHandle* h) { Pos_HalfCutBlackMarkPaper(h); });
        row("LabelMode", "EnableLabelMode", [](KVPrinterHandle* h) { Label_EnableLabelMode(h); });
        row("LabelMode", "DisableLabelMode", [](KVPrinterHandle* h) { Label_DisableLabelMode(h); });
        row("LabelMode", "CalibrateLabel", [](KVPrinterHandle* h) { Label_CalibrateLabel(h); });
        row("LabelMode", "FeedLabel", [](KVPrinterHandle* h) { Label_FeedLabel(h); });
        // Cancelled dialogs send nothing at all.
        const Calls nothing = [](KVPrinterHandle*) {};
        QTest::addRow("cancelled speed") << QString("Hardware") << QString("SetPrintSpeed")
                                         << QList<ModalWatcher::Answer>{rejectAnswer()} << nothing;
        // Leaves through the dialog's own cancel button, while the next row rejects the dialog
        // directly, as closing it does. Both ways out must send neither the setting nor the
        // self-test page.
        QTest::addRow("cancelled heat")
            << QString("Hardware") << QString("SetPrintHeatPara")
            << QList<ModalWatcher::Answer>{heatAnswer({}, false)} << nothing;
        QTest::addRow("closed heat") << QString("Hardware") << QString("SetPrintHeatPara")
                                     << QList<ModalWatcher::Answer>{rejectAnswer()} << nothing;
        QTest::addRow("cancelled density")
            << QString("Hardware") << QString("SetPrintDensity")
            << QList<ModalWatcher::Answer>{rejectAnswer()} << nothing;
        QTest::addRow("cancelled position")
            << QString("BlackMark") << QString("SetBlackMarkPaperCutPosition")
            << QList<ModalWatcher::Answer>{rejectAnswer()} << nothing;
    }
    // The answers are queued before the item runs, because its dialogs open while RunCatalogueItem
    // is still at work and have to be answered there. Both sides are compared as spaced hex, so a
    // failure shows the bytes that differ.
    void eachTestSendsItsCalls() {
        QFETCH(QString, category);
        QFETCH(QString, item);
        QFETCH(QList<ModalWatcher::Answer>, answers);
        QFETCH(Calls, calls);
        Widget w;
        for (const auto& answer : answers) watcher->queue(answer);
        const QByteArray captured =
            printedThroughFile(w, [&] { RunCatalogueItem(w, category, item); });
        QCOMPARE(captured.toHex(' '), sentBy(calls).toHex(' '));
    }

    void printFileItems() {
        const QString bin = dir.path() + "/page.bin";
        QFile binFile(bin);
        QVERIFY(binFile.open(QIODevice::WriteOnly));
        // The length is given because the data holds a zero byte, at which a plain C string would
        // end. The item must pass this byte and the 0xFF through untouched.
        binFile.write(QByteArray("\x1b@\0\xff", 4));
        binFile.close();
        const QString txt = dir.path() + "/page.txt";
        QFile txtFile(txt);
        QVERIFY(txtFile.open(QIODevice::WriteOnly));
        // FF FE is the UTF-16 little-endian byte order mark. The text is 11 UTF-16 units including
        // the line feed, hence 22 bytes; the count has to follow any change to the text. The mark
        // is absent from the expected calls, so it must not be printed.
        txtFile.write("\xFF\xFE" + QByteArray::fromRawData(
                                       reinterpret_cast<const char*>(u"Ünïcode 测试\n"), 22));
        txtFile.close();
        Widget w;
        watcher->queueFile(bin);
        QCOMPARE(printedThroughFile(w, [&] { RunCatalogueItem(w, "PrintFile", "Bin File"); }),
                 QByteArray("\x1b@\0\xff", 4));
        watcher->queueFile(txt);
        QCOMPARE(
            printedThroughFile(w, [&] { RunCatalogueItem(w, "PrintFile", "Txt File"); }).toHex(' '),
            sentBy([](KVPrinterHandle* h) {
                Pos_SetMultiByteMode(h);
                Pos_SetMultiByteEncoding(h, 1);
                Pos_PrintTextInUTF8(h, u"Ünïcode 测试\n");
                Pos_FeedLine(h, 3);
                Pos_Beep(h, 3, 300);
            }).toHex(' '));
        // A dismissed file dialog must leave the port without a single byte.
        watcher->queue(rejectAnswer());
        QCOMPARE(printedThroughFile(w, [&] { RunCatalogueItem(w, "PrintFile", "Bin File"); }),
                 QByteArray());
    }

    // A text file is read a piece at a time, yet printed as the one text it is: a character cut
    // at a piece's end (here a surrogate pair across the first 64 Ki characters) goes out whole.
    void aLongTextFileIsPrintedAsOneText() {
        // The 65535 letters fill units 0 to 65534, so the four UTF-8 bytes, one character, become
        // a surrogate pair at units 65535 and 65536. A first piece of 65536 units then ends
        // between the two halves. One letter more or fewer would move the pair off that boundary
        // and the test would no longer exercise it.
        const QString text = QString(65535, 'a') + QString::fromUtf8("\xF0\x9F\x98\x80 tail\n");
        const QString txt = dir.path() + "/long.txt";
        QFile txtFile(txt);
        QVERIFY(txtFile.open(QIODevice::WriteOnly));
        txtFile.write("\xFF\xFE" +
                      QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
        txtFile.close();
        Widget w;
        watcher->queueFile(txt);
        const QByteArray printed =
            printedThroughFile(w, [&] { RunCatalogueItem(w, "PrintFile", "Txt File"); });
        // The expected bytes come from a single print call for the whole text, so a mode command,
        // feed or beep repeated for each piece would also show up as a difference.
        QCOMPARE(printed, sentBy([&](KVPrinterHandle* h) {
                     Pos_SetMultiByteMode(h);
                     Pos_SetMultiByteEncoding(h, 1);
                     Pos_PrintTextInUTF8(h, reinterpret_cast<const char16_t*>(text.utf16()));
                     Pos_FeedLine(h, 3);
                     Pos_Beep(h, 3, 300);
                 }));
        QVERIFY(watcher->takeMessages().isEmpty());
    }

    // Warnings and query outcomes open over the tool's window, not in the middle of the screen.
    void boxesOpenOverTheWindow() {
        // No port is opened, so both items fail and each shows a box: a warning for the plain test
        // and an outcome for the query. The messages are taken from the watcher directly because
        // the box's parent is needed as well as its text.
        Widget w;
        RunCatalogueItem(w, "Basic", "ResetPrinter");
        RunCatalogueItem(w, "Query", "CheckPrinter");
        const auto messages = watcher->takeMessages();
        QCOMPARE(messages.size(), 2);
        for (const auto& message : messages) {
            QCOMPARE(message.parent.data(), static_cast<QWidget*>(&w));
        }
    }

    // With no port open every test fails: plain tests warn, the queries show their texts for -1.
    void withoutAPortTestsSayWhy() {
        Widget w;
        RunCatalogueItem(w, "Basic", "ResetPrinter");
        // Taking the warning here empties the list, so the comparison below sees the four query
        // texts alone, in the order the queries ran.
        QCOMPARE(Messages(), QStringList({"Warning: Write failed"}));
        const QStringList queries = {"CheckPrinter", "QueryPrinterBufferEmpty",
                                     "QueryPrinterStatus", "QueryPrintResult"};
        for (const QString& query : queries) RunCatalogueItem(w, "Query", query);
        QCOMPARE(
            Messages(),
            QStringList({"CheckPrinter: Port closed", "QueryPrinterBufferEmpty: Port closed",
                         "QueryPrinterStatus: Query Failed\r\n", "QueryPrintResult: Port closed"}));
    }

    // The left list's current row moved (arrow keys) without listing its items: an item of
    // another category runs nothing.
    void itemOutsideTheCurrentCategoryRunsNothing() {
        Widget w;
        RunCatalogueItem(w, "Basic");
        auto* categories = Child<QListWidget>(w, "listWidgetFunctionTest");
        // Moving the current row emits no itemClicked, so the right list still holds the items of
        // Basic while the current category is LabelMode.
        categories->setCurrentRow(
            categories->row(categories->findItems("LabelMode", Qt::MatchExactly).first()));
        auto* items = Child<QListWidget>(w, "listWidgetDetailTest");
        emit items->itemClicked(items->findItems("ResetPrinter", Qt::MatchExactly).first());
        // With no port open, ResetPrinter would have warned "Write failed" had it run. An empty
        // list therefore shows that nothing was run at all.
        QCOMPARE(Messages(), QStringList());
    }

    void queriesAgainstAScriptedPrinter() {
        // Gives the same reply to whatever is asked. The bytes are kept in a std::string, which
        // can hold zeros, and an empty hex string makes a printer that stays silent.
        const auto answer = [](const char* hex) {
            return [reply = QByteArray::fromHex(hex).toStdString()](const std::string&) {
                return reply;
            };
        };
        QCOMPARE(Query("QueryPrinterStatus", answer("12121212")),
                 QStringList({"QueryPrinterStatus: Query Success 12 12 12 12\r\n"
                              "Drawer opened\r\nPaper not takeout\r\n"}));
        // Bytes without a status byte's fixed bits are no answer to it.
        QCOMPARE(Query("QueryPrinterStatus", answer("00000000")),
                 QStringList({"QueryPrinterStatus: Query Failed\r\n"}));
        QCOMPARE(Query("QueryPrinterBufferEmpty", answer("00")),
                 QStringList({"QueryPrinterBufferEmpty: Empty"}));
        // Silence counts as "Not empty": without a reply the window must not claim that the buffer
        // has drained.
        QCOMPARE(Query("QueryPrinterBufferEmpty", answer("")),
                 QStringList({"QueryPrinterBufferEmpty: Not empty"}));
        // The print-result reply echoes the request's number (the last four bytes).
        const auto printResult = [](char outcome) {
            return [outcome](const std::string& request) -> std::string {
                // A request too short or of another kind gets no answer. The length check also
                // guarantees that all four bytes at 7 to 10 exist before they are copied.
                if (request.size() < 11 || request[0] != 0x1D) return "";
                // Seven bytes: 0x37, the outcome, the four bytes echoed from the request, and a
                // closing zero. The zero is appended as a char, since a string literal would add
                // nothing.
                return std::string("\x37") + outcome + request.substr(7, 4) + '\0';
            };
        };
        QCOMPARE(Query("QueryPrintResult", printResult(0x22)),
                 QStringList({"QueryPrintResult: Print success"}));
        QCOMPARE(Query("QueryPrintResult", printResult(0x33)),
                 QStringList({"QueryPrintResult: No paper"}));
        // Silent to the request, off-line in its real-time status.
        QCOMPARE(Query("QueryPrintResult",
                       [](const std::string& request) {
                           // The comparison string is built with its length so that exactly three
                           // bytes are matched. 0x1A is the plain status 0x12 with the off-line
                           // bit 0x08 set. The print-result request itself gets no reply, so the
                           // text can only come from this second question.
                           return request == std::string("\x10\x04\x01", 3) ? "\x1A" : "";
                       }),
                 QStringList({"QueryPrintResult: Printer offline"}));
        // The identity answer: 9 minus each of the four digits, their XOR, their sum.
        const auto identity = [](bool valid) {
            return [valid](const std::string& request) -> std::string {
                if (request.size() != 20) return "";
                std::string answer = "ID";
                unsigned char check = 0;
                unsigned int sum = 0;
                for (int i = 0; i < 4; ++i) {
                    // For request digits 1234 the answer digits are 8765. Their character codes 38
                    // 37 36 35 XOR to 0C and add up to DA, so the reply is "ID8765" followed by 0C
                    // and E6.
                    const char digit = char('0' + 9 - (request[16 + i] - '0'));
                    answer += digit;
                    check ^= static_cast<unsigned char>(digit);
                    sum += static_cast<unsigned char>(digit);
                }
                answer += char(check);
                // The last byte covers the XOR byte as well as the digits, cut to eight bits: DA +
                // 0C = E6 in the example.
                answer += char((sum + check) & 0xFF);
                // Spoils the first digit after both check bytes were computed, so the reply keeps
                // its length and its "ID" but no longer fits the request or its own checks.
                if (!valid) answer[2] = 'x';
                return answer;
            };
        };
        QCOMPARE(Query("CheckPrinter", identity(true)),
                 QStringList({"CheckPrinter: Check Success"}));
        QCOMPARE(Query("CheckPrinter", identity(false)),
                 QStringList({"CheckPrinter: Unknown Printer"}));
        // A printer that says nothing is told apart from one that answers wrongly: "No Response"
        // here, "Unknown Printer" above.
        QCOMPARE(Query("CheckPrinter", answer("")), QStringList({"CheckPrinter: No Response"}));
    }
};

// Provides main with the application object that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CatalogueTest)
#include "CatalogueTest.moc"
