// Arguments at the ends of their types, and inputs without an end: each call either writes what
// ordinary arithmetic gives or refuses and writes nothing; none overflows (the sanitizer build
// aborts on signed overflow) or works without bound.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "FakeSysfs.h"
#include "HandleFixture.h"
#include "kvsdk.h"

namespace {

constexpr int kCentre = -2;

long PeakResidentKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class ExtremePageArguments : public HandleFixture {
  protected:
    void SetUp() override {
        HandleFixture::SetUp();
        ASSERT_EQ(Page_EnterPageMode(handle, 200, 200, 0, 0, 576, 800), 1);
        Clear();
    }
};

// Placements whose positions or corners do not fit a command argument are refused whole.
TEST_F(ExtremePageArguments, PlacementsBeyondTheArgumentRangeWriteNothing) {
    const unsigned char pixels[8] = {};
    const struct {
        const char* what;
        int result;
    } cases[] = {
        {"rectangle right edge", Page_DrawRect(handle, INT_MAX, 0, INT_MAX, 10, 1)},
        {"rectangle bottom edge", Page_DrawRect(handle, 0, INT_MAX - 5, 10, 100, 1)},
        {"rectangle at the end of the area, width INT_MIN",
         Page_DrawRect(handle, -3, 0, INT_MIN, 10, 1)},
        {"box", Page_DrawBox(handle, 0, INT_MAX, 10, INT_MAX, 2, 1)},
        {"image bottom line", Page_DrawImage(handle, 0, INT_MAX, pixels, 8, 8, 8, 1, 1, 0)},
        {"text bottom line", Page_DrawTextInUTF8(handle, 0, INT_MAX, u"A")},
        {"byte text bottom line", Page_DrawText(handle, 0, INT_MAX, "A")},
        {"barcode bottom line", Page_DrawBarcode(handle, 0, INT_MAX, 73, "No.123")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, 0) << c.what;
    EXPECT_EQ(Written(), "");
}

// Extreme sizes that still place within range draw as ordinary arithmetic says.
TEST_F(ExtremePageArguments, ExtremeSizesThatStillFitAreDrawn) {
    EXPECT_EQ(Page_DrawRect(handle, -2, 0, INT_MIN, 1, 1), 1);
    EXPECT_EQ(Page_DrawQRCode(handle, 0, 0, INT_MAX, 1, "abc"), 1);
}

// Twelve million double-width characters at eight times their width are 2.3 billion dots wide:
// wider than the area, so centred text starts at its left edge.
TEST(ExtremePageText, TextWiderThanAnIntIsCentredAsWiderThanTheArea) {
    KVPrinterHandle* handle = Port_OpenMemory(64 << 20);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(Page_EnterPageMode(handle, 200, 200, 0, 0, 576, 800), 1);
    ASSERT_EQ(Pos_SetTextScale(handle, 7, 7), 1);
    Port_ClearMemory(handle);
    const std::u16string wide(12000000, u'\u4E2D');
    EXPECT_EQ(Page_DrawTextInUTF8(handle, kCentre, 0, wide.c_str()), 1);
    EXPECT_EQ(Hex(Port_GetMemoryData(handle), 4), "1B 24 00 00");
    Port_Close(handle);
}

TEST_F(ExtremePageArguments, LevelBytesTakeTheLowBits) {
    ASSERT_EQ(Pos_PrintQRCode(handle, 3, INT_MAX, "A"), 1);
    EXPECT_NE(Written().find("1D 28 6B 03 00 31 45 2E"), std::string::npos) << Written();
    Clear();
    ASSERT_EQ(Pos_PrintPDF417Code(handle, 0, 0, 3, 3, INT_MAX, 0, "A"), 1);
    EXPECT_NE(Written().find("1D 28 6B 04 00 30 45 30 2F"), std::string::npos) << Written();
}

// Band rows at or above the picture's height make one band, however large.
TEST_F(ExtremePageArguments, HugeBandRowsMakeOneBand) {
    const std::vector<unsigned char> grey(8 * 3, 0x00);
    ASSERT_EQ(Pos_PrintRasterImage(handle, grey.data(), 0, 8, 3, 8, 3, 3, 1, 0), 1);
    const std::string oneBand = Written();
    for (int bandRows : {4, INT_MAX - 1, INT_MAX}) {
        Clear();
        EXPECT_EQ(Pos_PrintRasterImage(handle, grey.data(), 0, 8, 3, 8, bandRows, 3, 1, 0), 1);
        EXPECT_EQ(Written(), oneBand) << bandRows;
    }
}

// A line count whose command could never go out in one write (7 bytes a line, at most INT_MAX
// bytes a write) is refused before anything is built: the process's peak memory does not grow
// by the gigabytes the command would take.
TEST_F(ExtremePageArguments, HorizontalLineCountBeyondOneWriteIsRefused) {
    const long peakBefore = PeakResidentKilobytes();
    EXPECT_EQ(Pos_PrintHorizontalLine(handle, 0, 100, INT_MAX / 7 + 1), 0);
    EXPECT_EQ(Pos_PrintHorizontalLine(handle, 0, 100, INT_MAX), 0);
    EXPECT_LT(PeakResidentKilobytes() - peakBefore, 256 * 1024) << "kilobytes";
    EXPECT_EQ(Written(), "");
    EXPECT_EQ(Pos_PrintHorizontalLine(handle, 0, 100, 2), 1);
}

TEST(ExtremeMemoryPort, CapacityWhoseLengthCannotBeReportedIsRefused) {
    EXPECT_EQ(Port_OpenMemory(0x80000000u), nullptr);
    EXPECT_STREQ(Port_GetLastErrorText(), "Cannot hold 2147483648 bytes in memory");
    EXPECT_EQ(Port_OpenMemory(UINT_MAX), nullptr);
}

// A device attribute that never ends (here a link to /dev/zero) is read only as far as an
// attribute can be long.
class EndlessSysfs : public FakeSysfs {};

TEST_F(EndlessSysfs, AttributesAreReadWithABound) {
    AddTty("ttyS0", true);
    std::filesystem::remove(root_ + "/sys/class/tty/ttyS0/type");
    std::filesystem::create_symlink("/dev/zero", root_ + "/sys/class/tty/ttyS0/type");
    AddUsbPrinter("lp0", "1-1", "04b8", "0202");
    const std::string ids = root_ + "/sys/devices/pci0000:00/usb1/1-1";
    std::filesystem::remove(ids + "/idVendor");
    std::filesystem::create_symlink("/dev/zero", ids + "/idVendor");

    char16_t buffer[256];
    unsigned int required = 0;
    EXPECT_GE(Port_EnumCom(buffer, sizeof buffer, &required), 0);
    EXPECT_GE(Port_EnumUsbVidPid(buffer, sizeof buffer, &required), 0);
    EXPECT_EQ(Port_OpenUsbVidPid("VID:0x04B8,PID:0x0202"), nullptr);
}

}  // namespace
