// The content tabs' pieces that need no window and no printer: text framing, sizes, the
// character code, picture preparation and the compression-ratio text.
#include <QtTest>

#include "port/CommandLinePort.h"
#include "port/PortKinds.h"
#include "tabs/ImagePreparation.h"
#include "tabs/ImageTab.h"
#include "tabs/TextTab.h"
#include "tabs/UserKanjiTab.h"

// Qt Test runs the private slots one after another, and a slot ending in _data fills the table
// over which the slot of the same name runs, once for each row. The slots share no members, so
// they can be reordered or run alone.
class TabsTest : public QObject {
    Q_OBJECT

  private slots:
    // A line feed is added only where the text does not end with one: two at the end stay two, and
    // an empty text becomes a lone line feed.
    void textGetsExactlyOneFinalLineFeed() {
        QCOMPARE(textToPrint("Total 23.50"), QString("Total 23.50\n"));
        QCOMPARE(textToPrint("Total 23.50\n"), QString("Total 23.50\n"));
        QCOMPARE(textToPrint("two\n\n"), QString("two\n\n"));
        QCOMPARE(textToPrint(""), QString("\n"));
    }

    // The second flag gives 1 and the first gives 2; with both set the first wins.
    void alignmentCodes() {
        QCOMPARE(alignmentCode(false, false), 0);
        QCOMPARE(alignmentCode(false, true), 1);
        QCOMPARE(alignmentCode(true, false), 2);
        QCOMPARE(alignmentCode(true, true), 2);
    }

    // A picture wider than 576 dots is brought down to 576 and its height follows in proportion,
    // rounded down: 600 * 576 / 800 = 432, and 3 * 576 / 577 = 2.99 gives 2. Narrower pictures are
    // not enlarged, a height alone is no reason to shrink, and an empty size stays empty.
    void proposedSizesFitEightyMillimetrePaper() {
        QCOMPARE(proposedPrintSize(QSize(800, 600)), QSize(576, 432));
        QCOMPARE(proposedPrintSize(QSize(384, 1000)), QSize(384, 1000));
        QCOMPARE(proposedPrintSize(QSize(576, 100)), QSize(576, 100));
        QCOMPARE(proposedPrintSize(QSize(577, 3)), QSize(576, 2));
        QCOMPARE(proposedPrintSize(QSize(0, 0)), QSize(0, 0));
    }

    // An empty text means the size is accepted. The bound of 65535, the largest number two bytes
    // hold, is itself allowed, and either side alone can cause the refusal: the height in 50000 x
    // 90000, the width in 65536 x 10.
    void sizesNoRasterCommandCarriesAreRefused() {
        QVERIFY(printSizeRefusal(576, 65535).isEmpty());
        QVERIFY(printSizeRefusal(65535, 1).isEmpty());
        QCOMPARE(printSizeRefusal(50000, 90000),
                 QString("The print size 50000 x 90000 is too large: a raster image can be at "
                         "most 65535 x 65535 dots."));
        QVERIFY(!printSizeRefusal(65536, 10).isEmpty());
    }

    // c1 is the high byte and c2 the low one, so a code of one byte leaves c1 at 0. The prefix,
    // the letter case and spaces around the text make no difference.
    void characterCodes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("c1");
        QTest::addColumn<int>("c2");
        QTest::newRow("default") << "0xFEA1" << true << 0xFE << 0xA1;
        QTest::newRow("no prefix, lower case") << "fea1" << true << 0xFE << 0xA1;
        QTest::newRow("one byte") << "0x41" << true << 0x00 << 0x41;
        QTest::newRow("spaces around") << " 0xA1A1 " << true << 0xA1 << 0xA1;
        // Cut to its low 16 bits this would be 0xFEA1, a valid code, so a number that is too long
        // has to be refused and not shortened.
        QTest::newRow("three bytes") << "0x1FEA1" << false << 0 << 0;
        QTest::newRow("not hexadecimal") << "0xZZ" << false << 0 << 0;
        QTest::newRow("empty") << "" << false << 0 << 0;
        QTest::newRow("negative") << "-1" << false << 0 << 0;
    }
    void characterCodes() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto code = parseUserKanjiCode(text);
        QCOMPARE(code.has_value(), valid);
        // A refused text leaves no code to look into, so the row ends here; the zeros in its c1
        // and c2 columns are never compared.
        if (!valid) return;
        QFETCH(int, c1);
        QFETCH(int, c2);
        QCOMPARE(code->c1, c1);
        QCOMPARE(code->c2, c2);
    }

    // Each channel becomes int(c * a + (1 - a) * 255) with a = alpha / 255, fully opaque.
    void transparencyIsFlattenedOntoWhite() {
        QImage picture(3, 1, QImage::Format_ARGB32);
        picture.setPixel(0, 0, qRgba(200, 100, 50, 128));
        // Black with alpha 0: the colour under full transparency must not show, so white is
        // expected.
        picture.setPixel(1, 0, qRgba(0, 0, 0, 0));
        picture.setPixel(2, 0, qRgba(10, 20, 30, 255));
        const QImage flat = flattenedOntoWhite(picture);
        const double a = 128 / 255.0;
        // With a = 128 / 255 = 0.502 the white part adds 127, so 200, 100 and 50 become 227, 177
        // and 152 once the fraction is cut off.
        const auto flattened = [a](int c) { return int(c * a + (1 - a) * 255); };
        QCOMPARE(flat.pixel(0, 0), qRgba(flattened(200), flattened(100), flattened(50), 255));
        QCOMPARE(flat.pixel(1, 0), qRgba(255, 255, 255, 255));
        QCOMPARE(flat.pixel(2, 0), qRgba(10, 20, 30, 255));
    }

    // The result has exactly the size asked for, even where that changes the proportions: 4 x 2
    // becomes 8 x 6.
    void preparedPicturesAreScaledGrey() {
        QImage picture(4, 2, QImage::Format_RGB32);
        picture.fill(qRgb(0, 0, 0));
        const QImage grey = preparedGreyImage(picture, 8, 6);
        QCOMPARE(grey.format(), QImage::Format_Grayscale8);
        QCOMPARE(grey.size(), QSize(8, 6));
        // A width of zero or a null picture gives a null image, which a caller has to check for.
        QVERIFY(preparedGreyImage(picture, 0, 6).isNull());
        QVERIFY(preparedGreyImage(QImage(), 8, 6).isNull());
    }

    // A one-bit picture whose palette has 0 as black gets a glyph whose set bits are black.
    void glyphBitsAreBlackWhateverThePalette() {
        // The palettes are each other's reverse, so copying the pixel indices unchanged would pass
        // for the second one only.
        for (const QVector<QRgb>& palette : {QVector<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                             QVector<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)}}) {
            QImage picture(24, 24, QImage::Format_Mono);
            picture.setColorTable(palette);
            // The index that means black in this palette: 0 for the first, 1 for the second. The
            // picture is filled with the other index and gets a black left column.
            const uint black = qGray(palette[0]) == 0 ? 0 : 1;
            picture.fill(1 - black);
            for (int y = 0; y < 24; ++y) picture.setPixel(0, y, black);
            const QImage glyph = userKanjiGlyph(picture);
            QCOMPARE(glyph.pixelIndex(0, 0), 1);
            QCOMPARE(glyph.pixelIndex(1, 0), 0);
            // The glyph's own palette must agree with its bits: index 1 is shown as black too.
            QCOMPARE(qGray(glyph.color(1)), 0);
        }
    }

    // The fields are the size without compression, the size with it, and an error text. The ratio
    // is the second size over the first: 1000 / 4000 = 25%.
    void compressionRatioTexts() {
        QCOMPARE(compressionRatioText({4000, 1000, QString()}),
                 QString("不使用压缩算法时，指令总大小：4000\r\n"
                         "使用JBIG压缩算法时，指令总大小：1000\r\n"
                         "压缩比：25%\r\n"));
        // One missing size is written as unknown, the other is still given, and the ratio is said
        // to be impossible to work out.
        const QString noStandard = compressionRatioText({std::nullopt, 1000, QString()});
        QVERIFY(noStandard.contains("指令总大小：未知"));
        QVERIFY(noStandard.contains("指令总大小：1000"));
        QVERIFY(noStandard.endsWith("压缩比：无法计算\r\n"));
        // A first size of 0 cannot be divided by, so it gives the same last line as a missing one.
        QVERIFY(compressionRatioText({0, 0, QString()}).endsWith("压缩比：无法计算\r\n"));
        // With neither size known, the error text is the whole output.
        QCOMPARE(compressionRatioText({std::nullopt, std::nullopt, "无法创建内存端口：x"}),
                 QString("无法创建内存端口：x\r\n"));
    }

    // The ports the command line names, and the texts that name none.
    void commandLinePortsNameTheirPorts_data() {
        // The number is the TCP port or the baud rate, with 9100 and 115200 when the text gives
        // none, and 0 for the other kinds here.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("number");
        QTest::newRow("tcp with port") << "tcp:127.0.0.1:9101"
                                       << "tcp"
                                       << "127.0.0.1" << 9101;
        QTest::newRow("tcp default port") << "tcp:printer.local"
                                          << "tcp"
                                          << "printer.local" << 9100;
        QTest::newRow("serial with baud") << "com:/dev/ttyUSB0:9600"
                                          << "com"
                                          << "/dev/ttyUSB0" << 9600;
        // The prefix is matched without regard to case, and the kind comes back in lower case.
        QTest::newRow("serial default baud") << "COM:ttyS0"
                                             << "com"
                                             << "ttyS0" << 115200;
        QTest::newRow("usb path") << "usb:/dev/usb/lp0"
                                  << "usb"
                                  << "/dev/usb/lp0" << 0;
        QTest::newRow("usb id") << "usb:VID:0x04B8,PID:0x0202"
                                << "usb"
                                << "VID:0x04B8,PID:0x0202" << 0;
        QTest::newRow("usb ids") << "usbid:04b8:0202"
                                 << "usbid"
                                 << "04b8:0202" << 0;
        // Only the colon after the prefix separates here; later ones belong to the path.
        QTest::newRow("file with colon") << "file:/tmp/a:b.prn"
                                         << "file"
                                         << "/tmp/a:b.prn" << 0;
        QTest::newRow("queue") << "prn:TM-T20"
                               << "prn"
                               << "TM-T20" << 0;
        QTest::newRow("parallel") << "lpt:/dev/lp0"
                                  << "lpt"
                                  << "/dev/lp0" << 0;
    }
    void commandLinePortsNameTheirPorts() {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, target);
        QFETCH(int, number);
        QString error;
        const auto port = parseCommandLinePort(text, &error);
        // A failed check leaves the slot, so the port is not used below when there is none.
        QVERIFY2(port, qPrintable(error));
        QCOMPARE(QString(port->kind->name), kind);
        QCOMPARE(port->target, target);
        QCOMPARE(port->number, number);
    }
    // Refused are a text without a prefix, an unknown kind, a prefix with nothing after it, and
    // TCP ports outside the range, 0 and 70000. Each error must quote the whole text given.
    void commandLinePortTextsThatNameNoPortSaySo() {
        for (const char* text :
             {"9100", "bt:00:11", "tcp:", "tcp:host:0", "tcp:host:70000", "com:", "file:"}) {
            QString error;
            QVERIFY2(!parseCommandLinePort(text, &error), text);
            QVERIFY2(error.contains(QString(text)), qPrintable(error));
        }
    }
};

QTEST_MAIN(TabsTest)
#include "TabsTest.moc"
