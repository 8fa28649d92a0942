/*
 * Checks the exact bytes that the page mode and label calls send to the printer. The page tests
 * enter page mode, set a direction and text scale, clear the record and then compare the output of
 * one drawing, including how position codes turn into coordinates. The label tests run a table of
 * commands through the same handle. Where write failures matter, a scripted port replaces the
 * recording one and its queued results decide which write fails.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HandleFixture.h"

namespace {

class PageMode : public HandleFixture {
  protected:
    // A page area of 384 x 800 in the given direction, with text multiples (w, h).
    void Page(int direction, int widthMultiple, int heightMultiple) {
        // Entering page mode resets direction and text scale, so both are set after it. A failed
        // assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(Page_EnterPageMode(handle, 200, 200, 0, 0, 384, 800), 1);
        ASSERT_EQ(Page_SetPageDrawDirection(handle, direction), 1);
        ASSERT_EQ(Pos_SetTextScale(handle, widthMultiple, heightMultiple), 1);
        // Drops the setup bytes, so that Written() holds only what the drawing sends.
        Clear();
    }
};

TEST_F(PageMode, EnterPageModeSendsEverySettingTheLayoutUses) {
    // Values other than the defaults show that entering page mode really replaces them: the
    // multiples go back to 0 and the barcode height to 60.
    ASSERT_EQ(Pos_SetTextScale(handle, 3, 3), 1);
    ASSERT_EQ(Pos_SetBarcodeHeight(handle, 99), 1);
    Clear();
    ASSERT_EQ(Page_EnterPageMode(handle, 200, 200, 0, 0, 384, 800), 1);
    // Sizes go low byte first: 384 is 80 01 and 800 is 20 03. The barcode height 60 is the 3C
    // after 1D 68.
    EXPECT_EQ(Written(),
              "1D 50 C8 C8 1B 4C 1B 57 00 00 00 00 80 01 20 03 1B 54 00 1B 33 20 1B 20 00 "
              "1C 53 00 00 1D 21 00 1D 77 02 1D 68 3C 1D 48 02 1D 66 00");
    const KVPrintSettings s = HandleObject(handle).Settings();
    EXPECT_EQ(s.pageAreaWidth, 384);
    EXPECT_EQ(s.pageAreaHeight, 800);
    EXPECT_EQ(s.textWidthMultiple, 0);
    EXPECT_EQ(s.barcodeHeight, 60);
}

TEST_F(PageMode, EnterPageModeStopsAtTheFirstFailedWrite) {
    ASSERT_EQ(Page_SetPageArea(handle, 0, 0, 576, 300), 1);
    UseScriptedPort();
    // The first two commands are 4 and 2 bytes long, so these results accept them whole and the
    // third write fails. The stored area stays 576 x 300 because page mode was not fully entered.
    scripted.QueueWriteResult(4);
    scripted.QueueWriteResult(2);
    scripted.QueueWriteResult(-1);
    EXPECT_EQ(Page_EnterPageMode(handle, 200, 200, 0, 0, 384, 800), 0);
    EXPECT_EQ(Hex(scripted.written), "1D 50 C8 C8 1B 4C");
    EXPECT_EQ(scripted.writeCalls, 3);
    EXPECT_EQ(HandleObject(handle).Settings().pageAreaWidth, 576);
    EXPECT_EQ(HandleObject(handle).Settings().pageAreaHeight, 300);
}

struct Placement {
    const char* name;
    // The test uses widthMultiple for the height as well.
    int direction, widthMultiple;
    std::function<int(KVPrinterHandle*)> draw;
    std::string bytes;
};

const std::u16string kSixHanzi = u"\u6253\u5370\u6d4b\u8bd5\u9875\u9762";
const std::u16string kDateText = u"\u65e5\u671f\uff1a2015033";  // 3 double-byte + 7 single-byte
const std::string kSixHanziUtf8 = "E6 89 93 E5 8D B0 E6 B5 8B E8 AF 95 E9 A1 B5 E9 9D A2";

TEST_F(PageMode, PlacesObjectsAgainstTheArea) {
    // An x of -2 centres and -3 sets flush right. Six double-byte characters at multiple 1 are 6 x
    // 24 x 2 = 288 wide, so x = (384 - 288) / 2 = 48, hex 30. The date text is 3 x 24 + 7 x 12 =
    // 156 wide, so x = 228, hex E4. Text starting with a line end measures 0 and lands at 192. At
    // multiple 3 the six characters need 576, more than the area, and x becomes 0.
    const Placement cases[] = {
        {"centred text, multiples 1", 0, 1,
         [](auto h) { return Page_DrawTextInUTF8(h, -2, 10, kSixHanzi.c_str()); },
         "1B 24 30 00 1D 24 37 00 " + kSixHanziUtf8},
        {"flush-right text", 0, 0,
         [](auto h) { return Page_DrawTextInUTF8(h, -3, 60, kDateText.c_str()); },
         "1B 24 E4 00 1D 24 51 00 E6 97 A5 E6 9C 9F EF BC 9A 32 30 31 35 30 33 33"},
        {"text starting with a line end", 0, 0,
         [](auto h) { return Page_DrawText(h, -2, -1, "\r\nabc"); },
         "1B 24 C0 00 1D 24 15 00 0D 0A 61 62 63"},
        {"EAN-13 centred", 0, 0,
         [](auto h) { return Page_DrawBarcode(h, -2, 100, 67, "690123456789"); },
         "1B 24 5F 00 1D 24 9F 00 1D 6B 43 0C 36 39 30 31 32 33 34 35 36 37 38 39"},
        {"QR code flush right, no y adjustment", 0, 0,
         [](auto h) { return Page_DrawQRCode(h, -3, 5, 4, 1, "abc"); },
         "1B 24 2C 01 1D 24 05 00 1D 28 6B 03 00 31 43 04 1D 28 6B 03 00 31 45 30 "
         "1D 28 6B 06 00 31 50 30 61 62 63 1D 28 6B 03 00 31 51 30"},
        {"over-wide text centred", 0, 3,
         [](auto h) { return Page_DrawTextInUTF8(h, -2, -1, kSixHanzi.c_str()); },
         "1B 24 00 00 1D 24 5D 00 " + kSixHanziUtf8},
        {"over-wide text flush right", 0, 3,
         [](auto h) { return Page_DrawTextInUTF8(h, -3, 0, kSixHanzi.c_str()); },
         "1B 24 00 00 1D 24 5D 00 " + kSixHanziUtf8},
        {"absolute positions, negative y kept", 0, 0,
         [](auto h) { return Page_DrawText(h, 7, -9, "x"); }, "1B 24 07 00 1D 24 F7 FF 78"},
    };
    for (const Placement& c : cases) {
        // Entering page mode anew for each case keeps settings from carrying over to the next.
        Page(c.direction, c.widthMultiple, c.widthMultiple);
        EXPECT_EQ(c.draw(handle), 1) << c.name;
        EXPECT_EQ(Written(), c.bytes) << c.name;
    }
}

TEST_F(PageMode, RotatedDirectionsCentreAcrossTheAreaHeight) {
    const std::vector<unsigned char> image(100 * 8, 0);
    for (int direction : {1, 3}) {
        Page(direction, 0, 0);
        // Only the positions are compared: eight bytes in hex with seven blanks make 23
        // characters.
        ASSERT_EQ(Page_DrawImage(handle, -2, -2, image.data(), 0, 100, 8, 100, 3, 1), 1);
        // x = (800 - 100) / 2, y = (384 - 8) / 2 + 8 - 1
        EXPECT_EQ(Written().substr(0, 23), "1B 24 5E 01 1D 24 C3 00");
    }
    Page(5, 0, 0);  // not a direction: position codes stay as given
    ASSERT_EQ(Page_DrawImage(handle, -2, -3, image.data(), 0, 100, 8, 100, 3, 1), 1);
    // The codes go out as 16-bit two's complement, low byte first: -2 is FE FF and -3 is FD FF.
    EXPECT_EQ(Written().substr(0, 23), "1B 24 FE FF 1D 24 FD FF");
}

TEST_F(PageMode, RectanglesAndBoxes) {
    Page(0, 0, 0);
    ASSERT_EQ(Page_DrawRect(handle, 0, 0, 384, 10, 1), 1);
    // Here coordinates go high byte first and the far corner is inclusive: 384 x 10 from the
    // origin ends at 383, 9, sent as 01 7F and 00 09.
    EXPECT_EQ(Written(), "1F 28 52 0A 00 00 00 00 00 01 7F 00 09 01 01");
    Clear();
    ASSERT_EQ(Page_DrawBox(handle, 10, 10, 100, 50, 2, 1), 1);
    // A box is two filled rectangles: the outer from 10,10 to 109,59, then one in the opposite
    // colour, inset by the border of 2, from 12,12 to 107,57. The inner one must come second or
    // the outer would cover it.
    EXPECT_EQ(Written(),
              "1F 28 52 0A 00 00 0A 00 0A 00 6D 00 3B 01 01 "
              "1F 28 52 0A 00 00 0C 00 0C 00 6B 00 39 00 01");
    Clear();
    ASSERT_EQ(Page_DrawRect(handle, -2, -3, 100, 50, 0), 1);
    // Centred x is (384 - 100) / 2 = 142, hex 8E, and bottom-aligned y is 800 - 50 = 750, hex 02
    // EE.
    EXPECT_EQ(Written(), "1F 28 52 0A 00 00 8E 02 EE 00 F1 03 1F 00 01");
}

TEST_F(PageMode, FailedPositionEndsTheDrawing) {
    Page(0, 0, 0);
    UseScriptedPort();
    // Accepts the 4-byte x position; the y position then fails and the text is never sent.
    scripted.QueueWriteResult(4);
    scripted.QueueWriteResult(-1);
    EXPECT_EQ(Page_DrawText(handle, 0, 0, "abc"), 0);
    EXPECT_EQ(scripted.writeCalls, 2);
    // A text that cannot be converted fails after both positions went out.
    const char16_t unpaired[] = {0xD800, 0};
    // Keeps anything the failed conversion prints out of the test output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Page_DrawTextInGBK(handle, 0, 0, unpaired), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(scripted.writeCalls, 4);
    EXPECT_EQ(Page_DrawText(nullptr, 0, 0, "abc"), 0);
}

class LabelCommands : public HandleFixture {};

TEST_F(LabelCommands, EachCommandWritesItsBytes) {
    // The image case captures this by reference, so it must outlive the table.
    const std::vector<unsigned char> image = {0xF0, 0x0F};
    const struct {
        const char* name;
        std::function<int(KVPrinterHandle*)> call;
        std::string bytes;
    } cases[] = {
        {"enable", [](auto h) { return Label_EnableLabelMode(h); }, "1F 28 4C 01 00 31"},
        {"disable", [](auto h) { return Label_DisableLabelMode(h); }, "1F 28 4C 01 00 00"},
        {"calibrate", [](auto h) { return Label_CalibrateLabel(h); }, "1F 63"},
        {"feed", [](auto h) { return Label_FeedLabel(h); }, "1A 0C 00"},
        {"page begin", [](auto h) { return Label_PageBegin(h, 0, 0, 384, 200, 0); },
         "1A 5B 01 00 00 00 00 80 01 C8 00 00"},
        {"page end", [](auto h) { return Label_PageEnd(h); }, "1A 5D 00"},
        {"page print", [](auto h) { return Label_PagePrint(h, 1); }, "1A 4F 01 01"},
        {"UTF-8 text", [](auto h) { return Label_DrawTextInUTF8(h, 10, 10, 24, 0, u"AB"); },
         "1A 54 01 0A 00 0A 00 18 00 00 00 41 42 00"},
        {"GBK text", [](auto h) { return Label_DrawTextInGBK(h, 0, 30, 96, 0, u"\u6253"); },
         "1A 54 01 00 00 1E 00 60 00 00 00 B4 F2 00"},
        {"empty text", [](auto h) { return Label_DrawTextInUTF8(h, 0, 0, 24, 0, u""); },
         "1A 54 01 00 00 00 00 18 00 00 00 00"},
        {"barcode", [](auto h) { return Label_DrawBarcode(h, 10, 70, 8, 60, 2, 0, "No.123456"); },
         "1A 30 00 0A 00 46 00 08 3C 02 00 4E 6F 2E 31 32 33 34 35 36 00"},
        {"image",
         [&](auto h) { return Label_DrawImage(h, 10, 300, image.data(), 2, 8, 2, 1, 1, 0); },
         "1A 21 01 0A 00 2C 01 08 00 02 00 00 00 F0 0F"},
    };
    for (const auto& c : cases) {
        // Each case is compared with its own bytes only.
        Clear();
        EXPECT_EQ(c.call(handle), 1) << c.name;
        EXPECT_EQ(Written(), c.bytes) << c.name;
    }
}

TEST_F(LabelCommands, ClosedPortGetsNothing) {
    UseScriptedPort();
    scripted.opened = false;
    EXPECT_EQ(Label_EnableLabelMode(handle), 0);
    EXPECT_EQ(Label_DisableLabelMode(handle), 0);
    // The calls fail without attempting a write.
    EXPECT_EQ(scripted.writeCalls, 0);
    EXPECT_EQ(Label_PageEnd(nullptr), 0);
}

}  // namespace
