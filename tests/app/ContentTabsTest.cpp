// The content tabs driven through the real window: each print action's bytes, captured from a
// port the window opened itself, equal the bytes of the same flat calls made directly on a
// memory port. Message boxes and file dialogs are answered by the watcher.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QtTest>
#include <functional>

#include "LoopbackTcpPeer.h"
#include "PrivateCupsDaemon.h"
#include "Widget.h"
#include "panels/ContentTabsPanel.h"
#include "support/MemoryOracle.h"
#include "support/ModalWatcher.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"

namespace {

// Points into the string's own buffer without copying, so the result is valid only while that
// string exists and is unchanged.
const char16_t* Utf16(const QString& text) {
    return reinterpret_cast<const char16_t*>(text.utf16());
}

// Gives the built-in picture as one grey byte per dot, the form in which the flat calls below take
// their pixels.
QImage DefaultGreyPicture() {
    return QImage(":/RasterImage/blackwhite.png").convertToFormat(QImage::Format_Grayscale8);
}

}  // namespace

// Tests here set the widgets as an operator would, click a button inside printedThroughFile and
// compare the captured bytes with those sentBy collects from a list of flat calls. The order of
// the calls in such a list is part of what is checked, because the bytes are compared as one
// sequence. Where the wire format itself matters, the expected bytes are written out by hand
// instead. A test that expects a message box takes it with Messages(), since cleanup requires that
// none is left.
class ContentTabsTest : public WindowSuite {
    Q_OBJECT

  private:
    // Writes the picture into the test's folder and returns the path for a field or dialog. Qt
    // picks the file format from the name's ending, and saving under the same name replaces the
    // earlier file.
    QString savePicture(const QString& name, const QImage& picture) {
        const QString path = dir.path() + "/" + name;
        picture.save(path);
        return path;
    }

  private slots:
    void init() { startTest(); }

    void cleanup() { QCOMPARE(Messages(), QStringList()); }

    // The code column is the number the SDK call takes for the alignment. The printed column
    // differs from the typed one where the text lacks a final line feed.
    void textInEachAlignmentWithAndWithoutTheCut_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("printed");
        QTest::newRow("left, three lines") << "rbTextAlignmentLeft" << 0 << false << "Total 23.50"
                                           << "Total 23.50\n";
        // This text already ends in a line feed, so it must not get a second one.
        QTest::newRow("centre, cut") << "rbTextAlignmentCenter" << 1 << true << "谢谢惠顾\n"
                                     << "谢谢惠顾\n";
        QTest::newRow("right, three lines") << "rbTextAlignmentRight" << 2 << false << "a\nb"
                                            << "a\nb\n";
    }
    void textInEachAlignmentWithAndWithoutTheCut() {
        QFETCH(QString, radio);
        QFETCH(int, code);
        QFETCH(bool, cut);
        QFETCH(QString, typed);
        QFETCH(QString, printed);
        Widget w;
        Child<QRadioButton>(w, radio.toLatin1())->click();
        Child<QCheckBox>(w, "checkBoxTextPrintOptionCutPaper")->setChecked(cut);
        Child<QTextEdit>(w, "textEdit")->setPlainText(typed);
        const QByteArray captured = printedThroughFile(w, [&] { Click(w, "btnPrintText"); });
        QCOMPARE(captured, sentBy([&](KVPrinterHandle* h) {
                     Pos_SetAlignment(h, code);
                     Pos_SetMultiByteMode(h);
                     // The encoding is set before the text, because it governs how the printer
                     // reads the bytes after it. 1 goes with the UTF-8 call here, as 0 goes with
                     // the GBK call in the user character test.
                     Pos_SetMultiByteEncoding(h, 1);
                     Pos_PrintTextInUTF8(h, Utf16(printed));
                     // The cut takes the place of the three-line feed; the two do not come
                     // together.
                     cut ? Pos_FeedAndHalfCutPaper(h) : Pos_FeedLine(h, 3);
                 }));
    }

    // "Print as picture": the text goes out as the SDK's picture in the chosen font and size at
    // the chosen paper width, with the tab's alignment and cut; the paper width is kept.
    void textAsPictureInTheChosenFontSizeAndPaperWidth() {
        const QString typed = "مرحبا بكم\nשלום 2024\nTotal 25.50";
        {
            Widget w;
            // The starting values are checked so that the choices below are known to be real
            // changes: size 24 becomes 32 and width 576 becomes 384.
            QCOMPARE(Child<QComboBox>(w, "comboBoxTextPaperWidth")->currentData().toInt(), 576);
            QCOMPARE(Child<QSpinBox>(w, "spinBoxTextSize")->value(), 24);
            Child<QCheckBox>(w, "checkBoxTextAsImage")->setChecked(true);
            Child<QComboBox>(w, "comboBoxTextFont")->setCurrentText("Noto Serif");
            Child<QSpinBox>(w, "spinBoxTextSize")->setValue(32);
            Child<QComboBox>(w, "comboBoxTextPaperWidth")->setCurrentIndex(1);
            Child<QRadioButton>(w, "rbTextAlignmentCenter")->click();
            Child<QCheckBox>(w, "checkBoxTextPrintOptionCutPaper")->setChecked(true);
            Child<QTextEdit>(w, "textEdit")->setPlainText(typed);
            const QByteArray captured = printedThroughFile(w, [&] { Click(w, "btnPrintText"); });
            const QByteArray expected = sentBy([&](KVPrinterHandle* h) {
                // A failing QCOMPARE returns from the lambda alone, so the test goes on and
                // compares the captured bytes with a shorter expectation.
                QCOMPARE(
                    Pos_PrintTextAsImage(h, typed.toUtf8().constData(), "Noto Serif", 32, 384, 1),
                    1);
                Pos_FeedAndHalfCutPaper(h);
            });
            // Makes sure that the expectation is a raster image of the chosen width. The last two
            // bytes give the bytes per row, low byte first: 0x30 is 48, and 48 times 8 is 384
            // dots.
            QVERIFY(expected.startsWith(QByteArray("\x1D\x76\x30\x00\x30\x00", 6)));
            QCOMPARE(captured, expected);
        }
        // The first window is destroyed at the end of the block above, so this one can know the
        // width only from what was stored. The two other changed settings are not looked at here.
        Widget again;
        QCOMPARE(Child<QComboBox>(again, "comboBoxTextPaperWidth")->currentData().toInt(), 384);
    }

    // A picture the SDK refuses (longer than 65535 dots) sends nothing and says why.
    void refusedPictureWarnsWithTheReasonAndSendsNothing() {
        Widget w;
        Child<QCheckBox>(w, "checkBoxTextAsImage")->setChecked(true);
        // With lines about as high as the size, 400 line feeds at 200 come to some 80000 dots,
        // well over the limit of 65535.
        Child<QSpinBox>(w, "spinBoxTextSize")->setValue(200);
        Child<QTextEdit>(w, "textEdit")->setPlainText(QString(400, '\n'));
        const QByteArray captured = printedThroughFile(w, [&] { Click(w, "btnPrintText"); });
        // Nothing at all may go out, so the feed that normally follows the text must be left out
        // too.
        QCOMPARE(captured, QByteArray());
        const QStringList messages = Messages();
        QCOMPARE(messages.size(), 1);
        // The measured length stands between the two parts and depends on the font, so it is not
        // compared.
        QVERIFY2(messages[0].startsWith("Warning: The text is ") &&
                     messages[0].contains("at most 65535 dots"),
                 qPrintable(messages[0]));
    }

    void everyBarcodeTypeWithItsSample() {
        // The position in this list is the index in the type box, and 65 plus that index is the
        // type the SDK takes: the first sample prints as type 65 and the last as type 73.
        const QStringList samples = {"12345678901", "123456",   "123456789012", "1234567",  "39",
                                     "25",          "A123456A", "93",           "NO.123456"};
        Widget w;
        auto* types = Child<QComboBox>(w, "cbxBarcodeType");
        auto* content = Child<QLineEdit>(w, "lineEditBarcode");
        for (int index = 0; index < samples.size(); ++index) {
            types->setCurrentIndex(index);
            // Choosing a type must put its sample into the content field. The test types nothing
            // itself, so what is printed below is that sample.
            QCOMPARE(content->text(), samples[index]);
            const QByteArray captured = printedThroughFile(w, [&] { Click(w, "btnPrintBarcode"); });
            QCOMPARE(captured, sentBy([&](KVPrinterHandle* h) {
                         // The settings come before the barcode, because the printer applies them
                         // to barcodes that follow.
                         Pos_SetBarcodeUnitWidth(h, 2);
                         Pos_SetBarcodeHeight(h, 60);
                         Pos_SetBarcodeReadableTextFontType(h, 0);
                         Pos_SetBarcodeReadableTextPosition(h, 2);
                         Pos_PrintBarcode(h, 65 + index, samples[index].toUtf8().constData());
                         Pos_FeedLine(h, 3);
                     }));
        }
        // An index of -1 means that no type is chosen, and the sample must then be cleared instead
        // of staying behind.
        types->setCurrentIndex(-1);
        QCOMPARE(content->text(), QString());
    }

    void qrCodesAtTwoSizesAndLevels() {
        Widget w;
        const QString text = "Ωmega 测试\nhttps://example.com/r/42";
        Child<QPlainTextEdit>(w, "plainTextEditQRCode")->setPlainText(text);
        // Both boxes count from 0 while the SDK's arguments count from 1. The first pair therefore
        // prints with unit width 8 and level 1, the second with unit width 3 and level 4.
        for (const auto& [sizeIndex, levelIndex] : {std::pair{7, 0}, std::pair{2, 3}}) {
            Child<QComboBox>(w, "cbxQRCodeUnitWidth")->setCurrentIndex(sizeIndex);
            Child<QComboBox>(w, "cbxQRCodeErrorCorrectionLevel")->setCurrentIndex(levelIndex);
            const QByteArray captured = printedThroughFile(w, [&] { Click(w, "btnPrintQRCode"); });
            QCOMPARE(captured, sentBy([&](KVPrinterHandle* h) {
                         Pos_PrintQRCode(h, sizeIndex + 1, levelIndex + 1,
                                         text.toUtf8().constData());
                         Pos_FeedLine(h, 3);
                     }));
        }
    }

    void defaultPictureInEveryFormAndMethod() {
        const QImage grey = DefaultGreyPicture();
        // The flat calls below repeat this size as plain numbers, so a different built-in picture
        // must be caught here first.
        QCOMPARE(grey.size(), QSize(384, 558));
        // One byte per dot and rows that need no padding, as 384 is a multiple of 4: 384 times 558
        // is 214272 bytes.
        const int length = static_cast<int>(grey.sizeInBytes());
        Widget w;
        for (int form = 0; form < 4; ++form) {
            for (int method = 0; method < 3; ++method) {
                Child<QComboBox>(w, "cbxImageCmdConversionMethod")->setCurrentIndex(form);
                Child<QComboBox>(w, "cbxImageBinarizationMethod")->setCurrentIndex(method);
                const QByteArray captured =
                    printedThroughFile(w, [&] { Click(w, "btnPrintImage"); });
                const QByteArray expected = sentBy([&](KVPrinterHandle* h) {
                    // Forms 0 to 2 are raster images, and the form number itself is passed on as
                    // the last argument. Form 3 draws the same picture on a label page.
                    if (form < 3) {
                        Pos_PrintRasterImage(h, grey.constBits(), length, 384, 558,
                                             grey.bytesPerLine(), 24, 3, method, form);
                        Pos_FeedLine(h, 3);
                    } else {
                        // The page has to be begun before it is drawn on, and ended before it is
                        // printed. Unlike the raster forms, it gets no feed afterwards.
                        Label_PageBegin(h, 0, 0, 384, 558, 0);
                        Label_DrawImage(h, 0, 0, grey.constBits(), length, 384, 558,
                                        grey.bytesPerLine(), 3, method);
                        Label_PageEnd(h);
                        Label_PagePrint(h, 1);
                    }
                    // The beep follows in all four forms, so it stands outside the branch.
                    Pos_Beep(h, 1, 300);
                });
                // The twelve combinations share this check, so the message names the one that
                // failed.
                QVERIFY2(captured == expected,
                         qPrintable(QString("form %1 method %2").arg(form).arg(method)));
            }
        }
    }

    void choosingAPictureProposesItsPrintSize() {
        Widget w;
        const struct {
            QSize picture;
            QString width;
            QString height;
        } cases[] = {{{800, 600}, "576", "432"}, {{384, 1000}, "384", "1000"}};
        for (const auto& c : cases) {
            QImage picture(c.picture, QImage::Format_RGB32);
            picture.fill(Qt::white);
            // Both rounds use the same file name, so the second choice must be read from the file
            // again and not taken from the first. The ending in capitals must be accepted too.
            const QString path = savePicture("chosen.PNG", picture);
            watcher->queueFile(path);
            Click(w, "btnSelectImageFile");
            QCOMPARE(Child<QLineEdit>(w, "lineEditImageFile")->text(), path);
            QCOMPARE(Child<QLineEdit>(w, "lineEditImagePrintWidth")->text(), c.width);
            QCOMPARE(Child<QLineEdit>(w, "lineEditImagePrintHeight")->text(), c.height);
        }
        QCOMPARE(watcher->unansweredDialogs(), 0);
    }

    // Transparent areas print white: the left half of the picture is transparent black.
    void transparentAreasPrintWhite() {
        QImage picture(16, 8, QImage::Format_ARGB32);
        for (int y = 0; y < 8; ++y) {
            // Both halves have the same black colour and differ in alpha alone. If alpha were
            // dropped, the left half would print black as well.
            for (int x = 0; x < 16; ++x) picture.setPixel(x, y, qRgba(0, 0, 0, x < 8 ? 0 : 255));
        }
        Widget w;
        Child<QLineEdit>(w, "lineEditImageFile")->setText(savePicture("clear.png", picture));
        // The print size equals the picture's size, so that no scaling blurs the edge between the
        // halves.
        Child<QLineEdit>(w, "lineEditImagePrintWidth")->setText("16");
        Child<QLineEdit>(w, "lineEditImagePrintHeight")->setText("8");
        Child<QComboBox>(w, "cbxImageCmdConversionMethod")->setCurrentIndex(0);
        const QByteArray captured = printedThroughFile(w, [&] { Click(w, "btnPrintImage"); });
        // The raster header is followed by two numbers, low byte first: 2 bytes per row, which is
        // 16 dots, and 8 rows.
        QByteArray band = QByteArray::fromHex(
            "1D763000"
            "0200"
            "0800");
        // A set bit is a black dot, so each row is 00 for the clear half and FF for the black one.
        for (int row = 0; row < 8; ++row) band += QByteArray::fromHex("00FF");
        // Only the beginning is compared, because other commands follow the picture.
        QCOMPARE(captured.left(band.size()).toHex(' '), band.toHex(' '));
    }

    void printSizeNoRasterCommandCarriesIsRefused() {
        Widget w;
        // This width is still within 65535 and only the height is past it, so one side that is too
        // long must be enough for the refusal.
        Child<QLineEdit>(w, "lineEditImagePrintWidth")->setText("50000");
        Child<QLineEdit>(w, "lineEditImagePrintHeight")->setText("90000");
        const QByteArray captured = printedThroughFile(w, [&] { Click(w, "btnPrintImage"); });
        QCOMPARE(captured, QByteArray());
        QCOMPARE(Messages(), QStringList({"Warning: The print size 50000 x 90000 is too large: a "
                                          "raster image can be at most 65535 x 65535 dots."}));
    }

    void userCharacterDefinitionAndPrinting() {
        Widget w;
        // The code and picture fields are left as the window fills them, so the expected bytes
        // below also fix those starting values.
        const QByteArray defined = printedThroughFile(w, [&] { Click(w, "btnSetUserKanjiImage"); });
        // Each of the 24 columns in three bytes, top row in the high bit, black set.
        const QImage picture(":/UserKanji24x24/3.bmp");
        // 24 columns of three bytes make 72, all zero to begin with, so only black dots need to be
        // set.
        QByteArray glyph(72, 0);
        for (int x = 0; x < 24; ++x) {
            for (int y = 0; y < 24; ++y) {
                if (qGray(picture.pixel(x, y)) < 128) {
                    // The shift binds tighter than the or. For y = 10 this is byte 1 of the column
                    // with 0x80 >> 2, which is 0x20.
                    glyph[3 * x + y / 8] = char(glyph[3 * x + y / 8] | 0x80 >> y % 8);
                }
            }
        }
        // The command is 1C 32, then the code FE A1 that the glyph is stored under, then the 72
        // bytes.
        QCOMPARE(defined.toHex(' '), (QByteArray::fromHex("1C32FEA1") + glyph).toHex(' '));

        const QByteArray printed =
            printedThroughFile(w, [&] { Click(w, "btnPrintUserKanjiImage"); });
        // The caption goes out in GBK mode, and then the two bytes of the code print the character
        // defined above. Four CR LF pairs end the line and feed the paper.
        QCOMPARE(printed.toHex(' '), (sentBy([](KVPrinterHandle* h) {
                                          Pos_SetMultiByteMode(h);
                                          Pos_SetMultiByteEncoding(h, 0);
                                          Pos_PrintTextInGBK(h, u"这是用户自定义汉字字型：");
                                      }) +
                                      QByteArray::fromHex("FEA10D0A0D0A0D0A0D0A"))
                                         .toHex(' '));
    }

    // A picture saved with one bit per dot and 0 as black (PNG keeps such a palette) still
    // defines black as set bits.
    void oneBitPictureWithItsOwnPaletteIsNotInverted() {
        QImage picture(24, 24, QImage::Format_Mono);
        // Index 0 is black in this table, so a raw bit of 1 means white, the reverse of what the
        // printer expects. Code that copied the bits without looking up their colours would send
        // the glyph inverted.
        picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        picture.fill(1);
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 12; ++x) picture.setPixel(x, y, 0);
        }
        const QString path = savePicture("mono.png", picture);
        const QImage loaded(path);
        // Checks that the file kept one bit per dot and this palette. If saving had turned them
        // into something else, the test below would pass without covering the case.
        QCOMPARE(loaded.format(), QImage::Format_Mono);
        QCOMPARE(qGray(loaded.color(0)), 0);
        Widget w;
        Child<QLineEdit>(w, "lineEditUserKanjiImage")->setText(path);
        const QByteArray defined = printedThroughFile(w, [&] { Click(w, "btnSetUserKanjiImage"); });
        // The first four bytes are the command and the code. The 12 black columns make 36 bytes of
        // FF, and the 12 white ones 36 bytes of 00.
        QCOMPARE(defined.mid(4).toHex(),
                 (QByteArray(36, char(0xFF)) + QByteArray(36, char(0))).toHex());
    }

    void characterCodesThatAreNotTwoHexadecimalBytesAreRefused() {
        Widget w;
        auto* code = Child<QLineEdit>(w, "lineEditImageKanjiCode");
        // The first text has no hexadecimal digits after its prefix. The second is a proper
        // hexadecimal number but needs three bytes.
        for (const QString& text : {QString("0xZZ"), QString("0x1FEA1")}) {
            code->setText(text);
            // Both buttons are clicked within one capture: neither may send a byte, and each must
            // give its own warning, hence two equal messages.
            const QByteArray captured = printedThroughFile(w, [&] {
                Click(w, "btnSetUserKanjiImage");
                Click(w, "btnPrintUserKanjiImage");
            });
            QCOMPARE(captured, QByteArray());
            const QString warning = "Warning: The character code \"" + text +
                                    "\" is not a hexadecimal number of at most two bytes, such "
                                    "as 0xFEA1.";
            QCOMPARE(Messages(), QStringList({warning, warning}));
        }
    }

    void compressionRatioOfTheDefaultPicture() {
        const QImage grey = DefaultGreyPicture();
        // Measures how many bytes the default picture takes on a memory port when just the
        // compression argument changes.
        const auto length = [&](int compression) {
            return sentBy([&](KVPrinterHandle* h) {
                       Pos_PrintRasterImage(h, grey.constBits(), int(grey.sizeInBytes()), 384, 558,
                                            grey.bytesPerLine(), 24, 3, 1, compression);
                   })
                .size();
        };
        const int standard = length(0);
        const int jbig = length(2);
        // A length of 0 would mean that the call sent nothing, and standard is also the divisor in
        // the ratio below.
        QVERIFY(standard > 0 && jbig > 0);
        Widget w;
        w.contentTabsPanel().showCompressionRatio();
        // Messages are listed as title, colon and text, so the leading colon shows a box with an
        // empty title. The percentage is a whole number cut downwards: 999 bytes against 2000
        // would give 49.
        QCOMPARE(Messages(), QStringList({QString(": 不使用压缩算法时，指令总大小：%1\r\n"
                                                  "使用JBIG压缩算法时，指令总大小：%2\r\n"
                                                  "压缩比：%3%\r\n")
                                              .arg(standard)
                                              .arg(jbig)
                                              .arg(jbig * 100 / standard)}));
    }

    // A picture whose standard form does not fit the 1 MiB port gets no ratio, not a made-up one.
    void compressionRatioWhenTheStandardFormDoesNotFit() {
        // At one bit per dot a row takes 500 bytes, and 2100 rows make 1050000, just over the
        // 1048576 bytes of 1 MiB. The picture is all white, so its compressed form stays small and
        // still fits.
        QImage picture(4000, 2100, QImage::Format_Grayscale8);
        picture.fill(255);
        Widget w;
        Child<QLineEdit>(w, "lineEditImageFile")->setText(savePicture("wide.png", picture));
        Child<QLineEdit>(w, "lineEditImagePrintWidth")->setText("4000");
        Child<QLineEdit>(w, "lineEditImagePrintHeight")->setText("2100");
        w.contentTabsPanel().showCompressionRatio();
        const QStringList messages = Messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains("不使用压缩算法时，指令总大小：未知"),
                 qPrintable(messages[0]));
        // Just the size that could not be measured is given as unknown; the JBIG size must still
        // be a real one.
        QVERIFY2(messages[0].contains("使用JBIG压缩算法时，指令总大小：") &&
                     !messages[0].contains("使用JBIG压缩算法时，指令总大小：未知"),
                 qPrintable(messages[0]));
        QVERIFY(messages[0].endsWith("压缩比：无法计算\r\n"));
    }

    // Content the printer would refuse is not sent and not reported done: the status line says
    // why, and the question offering "Send anyway" sends nothing when left at its default.
    void refusedContentIsNotSentUnlessTheOperatorSendsItAnyway_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("status");
        // The entry "ABC12" is printed as EAN13, and the refusal names its first wrong character.
        const QString ean = "invalid character \"A\" in data: EAN13 takes digits only";
        QTest::newRow("EAN13 ABC12") << "btnPrintBarcode" << ean << "PrintBarcode not sent: " + ean;
        // A version 40 code at level H holds 1273 bytes, so 1300 are too many. Lower-case letters
        // matter here: they cannot use the denser alphanumeric mode, which would hold this many
        // characters.
        const QString qr = "1300 bytes do not fit a QR code at level H, not even of version 40";
        QTest::newRow("QR too large at H")
            << "btnPrintQRCode" << qr << "PrintQRCode not sent: " + qr;
    }
    void refusedContentIsNotSentUnlessTheOperatorSendsItAnyway() {
        QFETCH(QString, button);
        QFETCH(QString, refusal);
        QFETCH(QString, status);
        Widget w;
        // Both contents are wrong in both rows, yet one refusal is expected: the check must look
        // at what the clicked button prints and not at the other tab's fields.
        Child<QComboBox>(w, "cbxBarcodeType")->setCurrentIndex(2);
        Child<QLineEdit>(w, "lineEditBarcode")->setText("ABC12");
        Child<QComboBox>(w, "cbxQRCodeErrorCorrectionLevel")->setCurrentIndex(3);
        Child<QPlainTextEdit>(w, "plainTextEditQRCode")->setPlainText(QString(1300, 'q'));
        const QByteArray captured =
            printedThroughFile(w, [&] { Click(w, button.toLatin1().constData()); });
        QCOMPARE(captured, QByteArray());
        // No answer is queued for the question, so it is left at its default button. The empty
        // capture above shows that the default sends nothing.
        QCOMPARE(Messages(), QStringList({"Send anyway?: The printer will not print this: " +
                                          refusal + ".\nSend it anyway?"}));
        QCOMPARE(Child<QLabel>(w, "labelPrintStatus")->text(), status);
    }

    // The printer hung up: every call of the action fails, and the warning comes once.
    void failedWritesWarnOnce() {
        LoopbackTcpPeer printer;
        Widget w;
        QVERIFY(OpenTcpFromWindow(w, printer.Port()));
        QVERIFY(printer.Accept());
        printer.HangUp();
        // Waits until the window has noticed the lost connection and dropped its handle, so that
        // the clicks below run without an open port.
        QVERIFY(WaitUntil([&] { return w.handle() == nullptr; }));
        for (const char* button : {"btnPrintText", "btnPrintBarcode", "btnPrintQRCode",
                                   "btnPrintImage", "btnPrintUserKanjiImage"}) {
            Click(w, button);
            // Messages are taken after each button, so a second warning from one action would show
            // up here. An action such as the barcode makes several SDK calls, and they must share
            // one warning.
            QCOMPARE(Messages(), QStringList({"Warning: Write failed"}));
        }
    }

    // On a printer queue the flush prints the job: a barcode the SDK refuses (too long), sent
    // anyway past the content check, still ends with the one warning and a flush, so the
    // settings and the feed go out as a job.
    void refusedBarcodeWarnsAndStillFlushes() {
        PrivateCupsDaemon cups;
        std::string why;
        if (!cups.Start(&why)) QSKIP(why.c_str());
        Widget w;
        Child<QRadioButton>(w, "rbDriver")->setChecked(true);
        // The expected queue must already be selected, since the test opens the port without
        // choosing one.
        QCOMPARE(Child<QComboBox>(w, "cbxDriverPort")->currentText(), QString("q"));
        Click(w, "btnOpenPort");
        QVERIFY(WaitUntil([&] { return w.handle() != nullptr; }));
        const QString tooLong(300, '7');
        Child<QLineEdit>(w, "lineEditBarcode")->setText(tooLong);
        // Queued before the click, because the question is open while the click is being handled.
        // Without it the box would be left at its default, and nothing would be sent.
        watcher->queueButton("Send anyway");
        Click(w, "btnPrintBarcode");
        // The order matters: the question comes before anything is sent, and the warning comes
        // once the SDK has refused the barcode.
        QCOMPARE(Messages(),
                 QStringList({"Send anyway?: The printer will not print this: UPC-A takes 11 "
                              "digits, or 12 with its check digit; this data has 300.\nSend it "
                              "anyway?",
                              "Warning: Write failed"}));
        QCOMPARE(Child<QLabel>(w, "labelPrintStatus")->text(), QString("Failed PrintBarcode"));
        const auto jobs = cups.WaitForJobs(1);
        QCOMPARE(jobs.size(), size_t(1));
        // The list leaves out the barcode call, because a refused call adds no bytes. The four
        // settings before it and the feed after it must still be in the job, so the action may not
        // stop at the first failure.
        QCOMPARE(QByteArray::fromStdString(jobs[0].bytes), sentBy([](KVPrinterHandle* h) {
                     Pos_SetBarcodeUnitWidth(h, 2);
                     Pos_SetBarcodeHeight(h, 60);
                     Pos_SetBarcodeReadableTextFontType(h, 0);
                     Pos_SetBarcodeReadableTextPosition(h, 2);
                     Pos_FeedLine(h, 3);
                 }));
        Click(w, "btnClosePort");
    }
};

QTEST_MAIN(ContentTabsTest)
#include "ContentTabsTest.moc"
