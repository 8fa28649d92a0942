/*
 * Checks the printer application's small conversions without a printer or a running server: option
 * texts into settings, port names into device URIs and back, raster lines into a grey page, and
 * job or printer values into print settings and condition flags. Where one function takes many
 * inputs, a table pairs them with the expected results. The page tests build a ReceiptPage, add
 * its lines, trim it where blank ends matter, and then read its rows and grey bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppOptions.h"
#include "DeviceUri.h"
#include "PrinterReasons.h"
#include "ReceiptJob.h"
#include "ReceiptPage.h"

namespace {

struct PrinterCase {
    // The option's value as typed: name=port, optionally followed by ,driver=NAME. Without a
    // driver the expected one is receipt-80mm.
    std::string text;
    bool ok;
    std::string name, port, driver;
};

TEST(PrinterOptionTest, SplitsNamePortAndDriver) {
    const std::vector<PrinterCase> cases = {
        {"shop=tcp:127.0.0.1:9100", true, "shop", "tcp:127.0.0.1:9100", "receipt-80mm"},
        {"s=com:/dev/ttyUSB0:115200,driver=receipt-58mm", true, "s", "com:/dev/ttyUSB0:115200",
         "receipt-58mm"},
        // The id text holds a comma of its own.
        {"u=usb:VID:0x04B8,PID:0x0202", true, "u", "usb:VID:0x04B8,PID:0x0202", "receipt-80mm"},
        {"u=usb:VID:0x04B8,PID:0x0202,driver=receipt-58mm", true, "u", "usb:VID:0x04B8,PID:0x0202",
         "receipt-58mm"},
        {"x=tcp:h,driver=laser", false, "", "", ""},
        {"=tcp:h", false, "", "", ""},
        {"name-only", false, "", "", ""},
    };
    for (const PrinterCase& c : cases) {
        PrinterOption printer;
        std::string error;
        // Fatal on a mismatch, because the fields compared below mean nothing when the parse went
        // the other way.
        ASSERT_EQ(ParsePrinterOption(c.text, &printer, &error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(printer.name, c.name);
        EXPECT_EQ(printer.port, c.port);
        EXPECT_EQ(printer.driver, c.driver);
    }
}

TEST(AppOptionsTest, ReadsListenAndStateAndRefusesNonsense) {
    AppOptions good = ParseAppOptions(
        {"--listen", "127.0.0.1:8631", "--state-dir", "/tmp/s", "--printer", "a=file:/tmp/a"});
    // An empty error text is the sign of success; there is no separate flag.
    EXPECT_EQ(good.error, "");
    EXPECT_EQ(good.listenHost, "127.0.0.1");
    EXPECT_EQ(good.listenPort, 8631);
    EXPECT_EQ(good.stateDir, "/tmp/s");
    ASSERT_EQ(good.printers.size(), 1u);
    // Each list breaks one rule: no port, a port above 65535, letters after the number, no state
    // directory, an option without its value, an unknown option.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--listen", "127.0.0.1", "--state-dir", "/s"},
                                               {"--listen", "h:70000", "--state-dir", "/s"},
                                               {"--listen", "h:12x", "--state-dir", "/s"},
                                               {"--listen", "127.0.0.1:8631"},
                                               {"--state-dir"},
                                               {"--colour", "--state-dir", "/s"}})
        EXPECT_NE(ParseAppOptions(bad).error, "") << bad[0] << " " << bad[1];
}

// In the file name the space, %, ? and # are escaped, while slashes, colons and commas stay. The %
// must be among them: left alone, it would be read as the start of an escape on the way back.
TEST(DeviceUriTest, PortNamesGoThereAndBack) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tcp:127.0.0.1:9100", "corvanta-tcp:127.0.0.1:9100"},
        {"com:/dev/ttyUSB0:115200", "corvanta-com:/dev/ttyUSB0:115200"},
        {"usbid:04B8:0202", "corvanta-usbid:04B8:0202"},
        {"usb:VID:0x04B8,PID:0x0202", "corvanta-usb:VID:0x04B8,PID:0x0202"},
        {"file:/tmp/a b%c?#.prn", "corvanta-file:/tmp/a%20b%25c%3F%23.prn"},
        {"prn:Shop_Receipt", "corvanta-prn:Shop_Receipt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceUri::FromPortName(c.first), c.second);
        EXPECT_EQ(DeviceUri::ToPortName(c.second), c.first);
    }
    // Refused with an empty name: a foreign scheme, no target, an escaped zero byte, an escape
    // that isn't hexadecimal, and port 0.
    for (const char* notOurs : {"socket://10.0.0.1", "corvanta-tcp:", "corvanta-file:/a%00b",
                                "corvanta-file:/a%G0", "corvanta-tcp:h:0"})
        EXPECT_EQ(DeviceUri::ToPortName(notOurs), "") << notOurs;
    EXPECT_EQ(DeviceUri::FromPortName("serial:/dev/ttyS0"), "");
}

// The page is four dots wider than the head, so (10 - 6) / 2 = 2 dots are dropped on the left and
// two on the right. The faint lines of 250 must count as blank, or the trim would stop at them and
// leave more than three rows.
TEST(ReceiptPageTest, KeepsTheMiddleOfAWidePageAndTrimsItsBlankEnds) {
    // Ten dots of page on a six-dot head: dots 2..7 are kept.
    ReceiptPage page(6, {10, 8, false});
    const unsigned char ink[10] = {0, 0, 10, 20, 30, 40, 50, 60, 0, 0};
    const unsigned char white[10] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    const unsigned char faint[10] = {250, 250, 250, 250, 250, 250, 250, 250, 250, 250};
    page.AddLine(white);
    page.AddLine(faint);
    page.AddLine(ink);
    page.AddLine(white);
    page.AddLine(ink);
    page.AddLine(white);
    page.AddLine(faint);
    page.TrimBlankEnds();
    ASSERT_EQ(page.rows(), 3);
    const std::vector<uint8_t> kept = {10, 20, 30, 40, 50, 60};
    EXPECT_EQ(std::vector<uint8_t>(page.grey().begin(), page.grey().begin() + 6), kept);
    // Rows lie one after another, six bytes each, so the third starts at byte 12. The white row at
    // bytes 6 to 11 stays: trimming takes blank rows from the ends, not from between ink.
    EXPECT_EQ(std::vector<uint8_t>(page.grey().begin() + 12, page.grey().end()), kept);
}

TEST(ReceiptPageTest, CentresANarrowPageAndReadsEachPixelForm) {
    // 1-bit black (1 is ink), 8-bit black (255 is ink) and RGB, each two dots on a four-dot head.
    const unsigned char oneBit[1] = {0x80};
    const unsigned char black8[2] = {255, 0};
    const unsigned char rgb[6] = {0, 0, 0, 255, 255, 255};
    // A format is the line's width in dots, its bits per dot, and whether high values are ink. The
    // three lines show the same picture, ink then white, so they must give the same grey row: one
    // dot of margin, 0 for ink, 255 for white, one dot of margin.
    const std::vector<std::pair<ReceiptPage::LineFormat, const unsigned char*>> forms = {
        {{2, 1, true}, oneBit}, {{2, 8, true}, black8}, {{2, 24, false}, rgb}};
    for (const auto& form : forms) {
        ReceiptPage page(4, form.first);
        page.AddLine(form.second);
        EXPECT_EQ(page.grey(), (std::vector<uint8_t>{255, 0, 255, 255})) << form.first.bitsPerPixel;
    }
}

TEST(ReceiptPageTest, AnAllBlankPageHasNoRows) {
    ReceiptPage page(4, {4, 8, false});
    const unsigned char white[4] = {255, 255, 255, 255};
    page.AddLine(white);
    page.TrimBlankEnds();
    EXPECT_EQ(page.rows(), 0);
    EXPECT_TRUE(page.grey().empty());
}

TEST(ReceiptJobTest, QualityChoosesTheBinarizationAndDarknessTheDensity) {
    EXPECT_EQ(ReceiptJob::MethodForQuality(IPP_QUALITY_DRAFT), 1);
    EXPECT_EQ(ReceiptJob::MethodForQuality(IPP_QUALITY_NORMAL), 0);
    EXPECT_EQ(ReceiptJob::MethodForQuality(IPP_QUALITY_HIGH), 2);
    // Rows are the two arguments and the expected density. The first runs from 0 to 100 over
    // densities 0 to 8, so 75 gives 75 * 8 / 100 = 6. The second shifts the result: from the
    // middle, 100 reaches 8 and -100 reaches 0.
    const std::vector<std::vector<int>> darkness = {{50, 0, 4},   {0, 0, 0},     {100, 0, 8},
                                                    {50, 100, 8}, {50, -100, 0}, {75, 0, 6}};
    for (const auto& d : darkness)
        EXPECT_EQ(ReceiptJob::DensityForDarkness(d[0], d[1]), d[2]) << d[0] << " " << d[1];
}

TEST(PrinterReasonsTest, EachConditionHasItsReason) {
    PrinterCondition ready;
    ready.known = true;
    ready.paper = PaperLevel::Present;
    EXPECT_EQ(ReasonsFromCondition(ready), PAPPL_PREASON_NONE);
    // Copied afresh from ready for each condition, so that flags set for one check don't carry
    // over into the next.
    PrinterCondition c = ready;
    c.paper = PaperLevel::Out;
    c.online = false;
    // Reasons are bit flags, so conditions that hold together are joined, not ranked.
    EXPECT_EQ(ReasonsFromCondition(c), PAPPL_PREASON_MEDIA_EMPTY | PAPPL_PREASON_OFFLINE);
    c = ready;
    c.paper = PaperLevel::NearEnd;
    EXPECT_EQ(ReasonsFromCondition(c), PAPPL_PREASON_MEDIA_LOW);
    c = ready;
    c.coverOpen = true;
    c.error = true;
    EXPECT_EQ(ReasonsFromCondition(c), PAPPL_PREASON_COVER_OPEN | PAPPL_PREASON_OTHER);
    // A default condition lacks the known flag that ready sets, and is reported as offline and
    // nothing else.
    EXPECT_EQ(ReasonsFromCondition(PrinterCondition{}), PAPPL_PREASON_OFFLINE);
}

}  // namespace
