// The sample tickets and the Unicode block pages: the block table and combining bases, each
// page's bytes, the standard receipts sent through a port the window opened, the page-mode and
// label samples' calls in order, the dialogs, and what a missing port says.
#include <QDateTime>
#include <QInputDialog>
#include <QListWidget>
#include <QRegularExpression>
#include <QtTest>
#include <functional>

#include "Widget.h"
#include "catalogue/FunctionTestCatalogue.h"
#include "samples/CombiningBases.h"
#include "samples/ComposedSending.h"
#include "samples/UnicodeBlockPage.h"
#include "samples/UnicodeBlockPicture.h"
#include "samples/UnicodeBlocks.h"
#include "support/MemoryOracle.h"
#include "support/ModalWatcher.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"

namespace {

// The catalogue's function for an item (its questions, then its steps), run against any handle.
Calls itemFunction(const QString& item) {
    // The returned function holds its own copy of the entry's function, so it can be run after the
    // loop has ended. The first entry with the name wins. A misspelt name ends the whole test
    // program through qFatal, so it can't pass as an item that sends nothing.
    for (const CatalogueEntry& entry : functionTestCatalogue()) {
        if (entry.item != item) continue;
        return [test = entry.function](KVPrinterHandle* handle) {
            ActionContext context(handle);
            // The questions are asked first. Empty steps mean there is nothing to run, and the
            // handle is left untouched.
            if (const ActionSteps steps = test()) steps(context);
        };
    }
    qFatal("no item %s", qPrintable(item));
}

// The bytes as Latin-1 text, all of them (Qt's QByteArray overload stops at a zero byte).
QString latin1(const QByteArray& bytes) {
    // Latin-1 turns each byte into one character of the same value, so a position in the text is a
    // position in the bytes, and a matched character can be read back as a number.
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

// The page of a block as the flat calls compose it.
QByteArray blockPageBy(char32_t first, char32_t last) {
    // The expected page is built one call at a time, apart from composeUnicodeBlockPage, so the
    // two can be compared byte for byte.
    return sentBy([&](KVPrinterHandle* h) {
        Pos_PrintText(h, QString::asprintf("[0x%04X-0x%04X]", unsigned(first), unsigned(last))
                             .toLatin1()
                             .constData());
        Pos_FeedLine(h, 1);
        for (char32_t c = first; c <= last; ++c) {
            // Mode and encoding are sent again before every character, not once a page; the 8
            // bytes per character counted for the CJK page include them.
            Pos_SetMultiByteMode(h);
            Pos_SetMultiByteEncoding(h, 1);
            Pos_PrintTextInUTF8(h, unicodeSampleText(c).c_str());
            // A row ends at a code point whose last hex digit is F, such as 0x2F. The last row
            // gets its feed only because a block's last code point also ends in F.
            if (c % 16 == 15) Pos_FeedLine(h, 1);
        }
        Pos_FeedLine(h, 1);
        Pos_FeedAndHalfCutPaper(h);
    });
}

}  // namespace

class SamplesTest : public WindowSuite {
    Q_OBJECT

  private:
  private slots:
    void init() { startTest(); }

    // Runs after each test. A test that expects a message has to take it with Messages() itself,
    // or it fails here; a dialog that nobody answered fails it too.
    void cleanup() {
        QCOMPARE(Messages(), QStringList());
        QCOMPARE(watcher->unansweredDialogs(), 0);
    }

    void blocksAreAlignedGroupsOfSixteen() {
        const auto& blocks = unicodeBlocks();
        QCOMPARE(int(blocks.size()), 160);
        for (const UnicodeBlock& block : blocks) {
            // Whole rows of 16 are what lets the page composer end each row, the last included,
            // with a feed.
            QVERIFY2(block.first % 16 == 0 && block.last % 16 == 15, block.item);
            // No block may touch the surrogates U+D800 to U+DFFF, which are not characters and
            // have no valid UTF-8 form.
            QVERIFY2(block.last < 0xD800 || block.first > 0xDFFF, block.item);
        }
        QCOMPARE(QString(blocks.front().item), QString("Basic Latin U+0000-U+007F"));
        // The names give the full Unicode range, but the pages start later: 0x20 and 0xA0 leave
        // out the control characters 0x00-0x1F and 0x80-0x9F.
        QCOMPARE(blocks.front().first, char32_t(0x20));
        QCOMPARE(blocks[1].first, char32_t(0xA0));
        const auto myanmar = std::find_if(blocks.begin(), blocks.end(), [](const UnicodeBlock& b) {
            return QString(b.item) == "Myanmar Extended-A+AA60-U+AA7F";
        });
        // Has to come before the next line, since an unmatched search returns end(), which must
        // not be dereferenced.
        QVERIFY(myanmar != blocks.end());
        QCOMPARE(myanmar->first, char32_t(0xAA60));
        QCOMPARE(QString(blocks.back().item), QString("Specials U+FFF0-U+FFFF"));
    }

    void combiningMarksGetTheirBase() {
        // The base depends on the mark: a Latin letter, a Hebrew or Arabic one, or a hyphen.
        // U+0300 and U+0301 are neighbours and still get different letters.
        QCOMPARE(unicodeSampleText(0x0300), std::u16string(u"a\u0300"));
        QCOMPARE(unicodeSampleText(0x0301), std::u16string(u"A\u0301"));
        QCOMPARE(unicodeSampleText(0x0591), std::u16string(u"\u05D0\u0591"));
        // U+05BE lies among the Hebrew points but is punctuation that stands by itself, so it gets
        // no base; the same goes for U+1CD3 below.
        QCOMPARE(unicodeSampleText(0x05BE), std::u16string(u"\u05BE"));
        QCOMPARE(unicodeSampleText(0x0670), std::u16string(u"\u0640\u0670"));
        QCOMPARE(unicodeSampleText(0x1DC0), std::u16string(u"-\u1DC0"));
        QCOMPARE(unicodeSampleText(0x1CD3), std::u16string(u"\u1CD3"));
        QCOMPARE(unicodeSampleText(0xA69F), std::u16string(u"\uA69B\uA69F"));
        QCOMPARE(unicodeSampleText(0x4E00), std::u16string(u"\u4E00"));
    }

    // The header, then 96 characters in six rows of 16, space first.
    void basicLatinPage() {
        const QByteArray page = composeUnicodeBlockPage(0x20, 0x7F).value();
        // After the header come a one-line feed, the multi-byte mode, the UTF-8 encoding and the
        // first character, the space that ends this literal.
        QVERIFY(page.startsWith("[0x0020-0x007F]\x1B\x64\x01\x1C\x26\x1B\x39\x01 "));
        // One feed after the header, one for each of the six rows (96 / 16) and the closing one, 8
        // in all.
        QCOMPARE(page.count("\x1B\x64\x01"), 1 + 6 + 1);
        QCOMPARE(page, blockPageBy(0x20, 0x7F));
        const QByteArray combining = composeUnicodeBlockPage(0x300, 0x30F).value();
        // The literal is split because a hex escape takes every hex digit that follows: "\x01a"
        // would be read as one character. CC 80 and CC 81 are U+0300 and U+0301 in UTF-8.
        QVERIFY(combining.contains(QByteArray("\x1C\x26\x1B\x39\x01") + QByteArray("a\xCC\x80")));
        QVERIFY(combining.contains(QByteArray("\x1C\x26\x1B\x39\x01") + QByteArray("A\xCC\x81")));
    }

    // The page as pictures: the same header and rows of 16, a space between the characters so
    // each stands alone, marks on their base, control characters as spaces.
    void unicodePicturePageRows() {
        const QStringList rows = unicodeBlockPictureRows(0x0000, 0x007F);
        QCOMPARE(rows.size(), 1 + 8);
        QCOMPARE(rows[0], QString("[0x0000-0x007F]"));
        QCOMPARE(rows[1], QString(31, QChar(u' ')));
        QCOMPARE(rows[4], QString("0 1 2 3 4 5 6 7 8 9 : ; < = > ?"));
        QCOMPARE(rows[8], QString("p q r s t u v w x y z { | } ~  "));
        QCOMPARE(unicodeBlockPictureRows(0x0300, 0x0301)[1], QString("a\u0300 A\u0301"));
        QCOMPARE(unicodeBlockPictureRows(0x0600, 0x06FF).size(), 1 + 16);
    }

    // Through the window: the rows go out as pictures of 32 rows at the kept paper width, then a
    // feed and the cut; the Arabic block's 16 rows and header are one picture.
    void unicodePicturePageThroughTheWindow() {
        Widget w;
        const QByteArray sent = printedThroughFile(w, [&] {
            RunCatalogueItem(w, "UnicodeTestAsPicture", "Arabic U+0600-U+06FF as picture");
        });
        const QStringList rows = unicodeBlockPictureRows(0x0600, 0x06FF);
        const QByteArray expected = sentBy([&](KVPrinterHandle* h) {
            QCOMPARE(
                Pos_PrintTextAsImage(h, rows.join('\n').toUtf8().constData(), nullptr, 24, 576, 0),
                1);
            Pos_FeedLine(h, 1);
            Pos_FeedAndHalfCutPaper(h);
        });
        QCOMPARE(sent, expected);
        QVERIFY(sent.startsWith(QByteArray("\x1D\x76\x30\x00\x48\x00", 6)));
    }

    // 20992 code points: 8 bytes each, a 3-byte feed after every 16, header, closing feed and cut.
    void cjkPageIsOneWriteOfTheComputedSize() {
        const QByteArray page = composeUnicodeBlockPage(0x4E00, 0x9FFF).value();
        // The header "[0x4E00-0x9FFF]" is 15 bytes. Each character takes 2 for the mode, 3 for the
        // encoding and 3 of UTF-8. With 1312 row feeds the page comes to 171897 bytes.
        QCOMPARE(page.size(), 15 + 3 + 20992 * 8 + 20992 / 16 * 3 + 3 + 4);
        Widget w;
        const QByteArray sent = printedThroughFile(
            w, [&] { RunCatalogueItem(w, "UnicodeTest", "CJK Unified Ideographs U+4E00-U+9FFF"); });
        QVERIFY(sent == page);
    }

    // A page that cannot be composed (here: no memory port can be opened, every handle is in use)
    // is reported, and nothing is sent.
    void uncomposablePageSaysWriteFailedAndSendsNothing() {
        Widget w;
        std::vector<KVPrinterHandle*> fillers;
        // The handles are used up inside the callback, not before it, because the window needs one
        // for its own port. They are closed again before the callback returns.
        const QByteArray sent = printedThroughFile(w, [&] {
            while (KVPrinterHandle* filler = Port_OpenMemory(16)) fillers.push_back(filler);
            RunCatalogueItem(w, "UnicodeTest", "Basic Latin U+0000-U+007F");
            for (KVPrinterHandle* filler : fillers) Port_Close(filler);
        });
        // Shows that the loop did take handles until none was left, and didn't fail at the first
        // try for another reason.
        QVERIFY(!fillers.empty());
        QCOMPARE(sent, QByteArray());
        QCOMPARE(Messages(), QStringList({"Warning: Write failed"}));
    }

    // One write's time-out grows with its length at the slowest serial speed, 10 s at least.
    void composedWriteTimeoutsGrowWithTheLength() {
        QCOMPARE(composedWriteTimeoutMs(0), 10000u);
        // 1200 bytes take 10 s at 1200 baud with 10 bits a byte, so this is about where the length
        // overtakes the 10 s minimum.
        QCOMPARE(composedWriteTimeoutMs(1200), 10001u);
        // At 8 ms a byte or more, a page of this size gets at least 1376 s, nearly 23 minutes.
        QVERIFY(composedWriteTimeoutMs(172000) >= 172000u * 8);
    }

    void unicodeItemWithoutAPortSaysWriteFailed() {
        Widget w;
        RunCatalogueItem(w, "UnicodeTest", "Basic Latin U+0000-U+007F");
        QCOMPARE(Messages(), QStringList({"Warning: Write failed"}));
    }

    // The standard receipts reach the port exactly as composed; the 58 mm receipt's amounts end
    // at dot 384 and its date is the moment it ran.
    void standardReceiptsThroughTheWindow() {
        Widget w;
        for (const char* item : {"StandardMode_58mmSampleTicket1", "StandardMode_80mmSampleTicket1",
                                 "StandardMode_80mmSampleTicket2"}) {
            const QByteArray sent =
                printedThroughFile(w, [&] { RunCatalogueItem(w, "PrintTicket", item); });
            const QByteArray composed = sentBy(itemFunction(item));
            // Guards the comparison below, which two empty results would also pass.
            QVERIFY2(sent.size() > 200, item);
            // The 58 mm receipt carries the time of its run; compare everything else.
            const QRegularExpression time("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d");
            QCOMPARE(latin1(sent).replace(time, "TIME"), latin1(composed).replace(time, "TIME"));
        }
        // Whole seconds: the receipt's time is cut to them.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
        // The receipt is run once more between two clock readings, so its printed time can be held
        // against both.
        const QByteArray receipt = printedThroughFile(
            w, [&] { RunCatalogueItem(w, "PrintTicket", "StandardMode_58mmSampleTicket1"); });
        const QDateTime after = QDateTime::currentDateTime();
        const auto stamp =
            QRegularExpression("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d").match(latin1(receipt));
        QVERIFY(stamp.hasMatch());
        const QDateTime printed = QDateTime::fromString(stamp.captured(), "yyyy-MM-dd HH:mm:ss");
        // A run started at 12:00:05.700 prints 12:00:05, which is earlier than its start; the
        // second taken off `before` allows for that.
        QVERIFY2(printed >= before && printed <= after, qPrintable(stamp.captured()));
        // Every amount: ESC $ nL nH, then the text up to the next command; 12 dots a character,
        // 24 inside the doubled total.
        const QRegularExpression amount("\\x1B\\$(.)(.)(\\$[0-9.]+)");
        int amounts = 0;
        auto it = amount.globalMatch(latin1(receipt));
        while (it.hasNext()) {
            const auto m = it.next();
            // The column is sent low byte first: 0x38 0x01 is 56 + 256 = 312.
            const int column = m.captured(1).at(0).unicode() | m.captured(2).at(0).unicode() << 8;
            const int width = m.captured(3) == "$190.00" ? 24 : 12;
            // The doubled "$190.00" is 7 x 24 = 168 dots wide, so it must start at 216; a
            // six-character amount at 12 dots must start at 312.
            QCOMPARE(column + width * m.captured(3).size(), 384);
            ++amounts;
        }
        // Without the count, a pattern that matched nothing would pass.
        QCOMPARE(amounts, 10);
    }

    void pictureTicketAsksForItsPicture() {
        const QString picture = dir.path() + "/dish.bmp";
        QVERIFY(QFile::copy(":/UserKanji24x24/3.bmp", picture));
        Widget w;
        // The answer is queued first because the dialog opens, and waits, while the item runs.
        watcher->queueFile(picture);
        const QByteArray sent = printedThroughFile(
            w, [&] { RunCatalogueItem(w, "PrintTicket", "StandardMode_58mmSampleTicket2"); });
        QVERIFY(sent.contains(QByteArray::fromHex("1B2A211800")));  // 24 columns of 24 dots
        QVERIFY(sent.endsWith(QByteArray::fromHex("1B420105")));    // the beep
        // Refusing the picture drops the whole ticket, not only its picture.
        watcher->queue([](QDialog* dialog) { dialog->reject(); });
        QCOMPARE(
            printedThroughFile(
                w, [&] { RunCatalogueItem(w, "PrintTicket", "StandardMode_58mmSampleTicket2"); }),
            QByteArray());
    }

    void pdf417AsksForItsText() {
        Widget w;
        // The suggested text is accepted unchanged, so the expected code below carries the same
        // text in UTF-8.
        watcher->queue([](QDialog* dialog) {
            auto* input = qobject_cast<QInputDialog*>(dialog);
            QCOMPARE(input->textValue(), QString("Hello 你好"));
            input->accept();
        });
        QCOMPARE(printedThroughFile(
                     w, [&] { RunCatalogueItem(w, "PrintTicket", "StandardMode_PDF417Code"); }),
                 sentBy([](KVPrinterHandle* h) {
                     Pos_PrintPDF417Code(h, 0, 0, 3, 3, 0, 0,
                                         QString("Hello 你好").toUtf8().constData());
                     Pos_FeedAndHalfCutPaper(h);
                 }));
        watcher->queue([](QDialog* dialog) { dialog->reject(); });
        QCOMPARE(printedThroughFile(
                     w, [&] { RunCatalogueItem(w, "PrintTicket", "StandardMode_PDF417Code"); }),
                 QByteArray());
    }

    void doubleQRCodes() {
        Widget w;
        const char* data = "abcdefg_1234567_abcdefg_1234567_abcdefg_1234567";
        QCOMPARE(printedThroughFile(
                     w, [&] { RunCatalogueItem(w, "PrintTicket", "StandardMode_DoubleQRCode"); }),
                 sentBy([&](KVPrinterHandle* h) {
                     // The expected calls are written out here, not taken from the catalogue, so a
                     // changed argument or order in the item shows up.
                     Pos_PrintDoubleQRCode(h, 4, 0, 0, 3, "No.123456", 200, 0, 4, data);
                     Pos_FeedLine(h, 4);
                     Pos_PrintDoubleQRCode(h, 5, 0, 4, 1, "No.123456", 200, 0, 2, data);
                     Pos_FeedAndHalfCutPaper(h);
                 }));
    }

    // Page-mode and label samples send their calls in order: the window's bytes are the item's
    // own, starting with entering the page and ending with printing it and the beep.
    void pageAndLabelSamplesInOrder_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<Calls>("first");
        QTest::addColumn<Calls>("last");
        const Calls beepAfterCut = [](KVPrinterHandle* h) {
            Page_PrintPage(h);
            Page_ExitPageMode(h);
            Pos_FeedAndHalfCutPaper(h);
            Pos_KickOutDrawer(h, 0, 100, 100);
            Pos_KickOutDrawer(h, 1, 100, 100);
            Pos_Beep(h, 1, 500);
        };
        const Calls labelEnd = [](KVPrinterHandle* h) {
            Label_PageEnd(h);
            Label_PagePrint(h, 1);
            Pos_Beep(h, 1, 500);
        };
        QTest::newRow("lottery") << "PageMode_58mmSampleTicket1" << Calls([](KVPrinterHandle* h) {
            Page_EnterPageMode(h, 200, 200, 0, 0, 384, 800);
        }) << beepAfterCut;
        // The parking ticket is the exception: its ends are the printer's set-up and a feed, cut
        // and reset, with no page entry or beep checked.
        QTest::newRow("parking") << "PageMode_58mmSampleTicket2" << Calls([](KVPrinterHandle* h) {
            Pos_ResetPrinter(h);
            Pos_SetMultiByteMode(h);
            Pos_SetMultiByteEncoding(h, 0);
        }) << Calls([](KVPrinterHandle* h) {
            Pos_FeedDot(h, 40);
            Pos_FeedAndHalfCutPaper(h);
            Pos_ResetPrinter(h);
        });
        QTest::newRow("consignment")
            << "PageMode_80mmSampleTicket1"
            << Calls([](KVPrinterHandle* h) { Page_EnterPageMode(h, 200, 200, 0, 0, 576, 200); })
            << beepAfterCut;
        // The sizes are in dots and don't follow from the names: 608 x 1040 is 76 x 130 mm at 8
        // dots a millimetre, but the 55 mm label is 384 wide.
        for (const auto& [item, encoding, width, height] :
             {std::tuple{"LabelMode_48mmx30mmSampleTicket1(UTF8)", 1, 384, 200},
              std::tuple{"LabelMode_55mmx30mmSampleTicket1", 0, 384, 200},
              std::tuple{"LabelMode_76mmx50mmSampleTicket1", 0, 576, 360},
              std::tuple{"LabelMode_76mmx130mmSampleTicket1", 1, 608, 1040}}) {
            // The values are copied into the function because it runs after this loop has ended.
            QTest::newRow(item) << QString(item)
                                << Calls([encoding = encoding, width = width,
                                          height = height](KVPrinterHandle* h) {
                                       Pos_SetMultiByteMode(h);
                                       Pos_SetMultiByteEncoding(h, encoding);
                                       Label_PageBegin(h, 0, 0, width, height, 0);
                                   })
                                << labelEnd;
        }
    }
    void pageAndLabelSamplesInOrder() {
        QFETCH(QString, item);
        QFETCH(Calls, first);
        QFETCH(Calls, last);
        Widget w;
        const QByteArray sent =
            printedThroughFile(w, [&] { RunCatalogueItem(w, "PrintTicket", item); });
        // Both sides run the same catalogue function, so this shows only that the window passes
        // the bytes on unchanged; the two checks below pin what the item starts and ends with.
        QCOMPARE(sent, sentBy(itemFunction(item)));
        QVERIFY(sent.startsWith(sentBy(first)));
        QVERIFY(sent.endsWith(sentBy(last)));
    }

    void withoutAPortSamplesSayWriteFailed() {
        Widget w;
        for (const char* item : {"StandardMode_58mmSampleTicket1", "PageMode_58mmSampleTicket1",
                                 "LabelMode_55mmx30mmSampleTicket1", "StandardMode_DoubleQRCode"}) {
            RunCatalogueItem(w, "PrintTicket", item);
            // Each item gives exactly one warning, however many calls it would have made, and
            // reading it here clears it for the next item.
            QCOMPARE(Messages(), QStringList({"Warning: Write failed"}));
        }
    }
};

QTEST_MAIN(SamplesTest)
#include "SamplesTest.moc"
