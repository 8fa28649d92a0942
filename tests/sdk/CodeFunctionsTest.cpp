/*
 * Checks the barcode and two-dimensional code functions by the exact bytes they write, and the
 * module counts by known symbol sizes. The command tests share the fixture's handle, whose memory
 * port collects the output; `Written` gives it as hex pairs and `Clear` empties it between
 * commands. One test swaps in a scripted port to make writes fail and see what the handle still
 * remembers. The module count tests need no handle.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HandleFixture.h"
#include "SymbolModuleCount.h"

namespace {

class CodeCommands : public HandleFixture {};

// The length is 0x2F, which the second header of the double QR code must carry.
const std::string k47Bytes(47, 'x');

struct CodeCase {
    const char* name;
    std::function<int(KVPrinterHandle*)> call;
    std::string bytes;
};

TEST_F(CodeCommands, EachCommandWritesItsBytes) {
    // Length fields count bytes, not characters: U+00A5 becomes C2 A5 in UTF-8, so its field is 02
    // 00. In the 1D 28 6B commands the count is low byte first and includes the three bytes after
    // it that precede the data, so "abc" gives 3 + 3 = 06 00.
    const CodeCase cases[] = {
        {"unit width", [](auto h) { return Pos_SetBarcodeUnitWidth(h, 3); }, "1D 77 03"},
        {"height", [](auto h) { return Pos_SetBarcodeHeight(h, 80); }, "1D 68 50"},
        {"readable position", [](auto h) { return Pos_SetBarcodeReadableTextPosition(h, 3); },
         "1D 48 03"},
        {"readable font", [](auto h) { return Pos_SetBarcodeReadableTextFontType(h, 1); },
         "1D 66 01"},
        {"Code 128", [](auto h) { return Pos_PrintBarcode(h, 73, "No.123456"); },
         "1D 6B 49 09 4E 6F 2E 31 32 33 34 35 36"},
        {"EAN-13", [](auto h) { return Pos_PrintBarcode(h, 67, "690123456789"); },
         "1D 6B 43 0C 36 39 30 31 32 33 34 35 36 37 38 39"},
        {"QR code", [](auto h) { return Pos_PrintQRCode(h, 3, 2, "abc"); },
         "1D 28 6B 03 00 31 43 03 1D 28 6B 03 00 31 45 31 1D 28 6B 06 00 31 50 30 61 62 63 "
         "1D 28 6B 03 00 31 51 30"},
        {"QR by version, UTF-8",
         [](auto h) { return Pos_PrintQRCodeByVersion(h, 5, 2, u"\u00a5"); },
         "1D 6B 61 05 02 02 00 C2 A5"},
        {"PDF417", [](auto h) { return Pos_PrintPDF417Code(h, 0, 0, 3, 3, 0, 0, "A"); },
         "1D 28 6B 03 00 30 41 00 1D 28 6B 03 00 30 42 00 1D 28 6B 03 00 30 43 03 "
         "1D 28 6B 03 00 30 44 03 1D 28 6B 04 00 30 45 30 30 1D 28 6B 03 00 30 46 00 "
         "1D 28 6B 04 00 30 50 30 41 1D 28 6B 03 00 30 51 30"},
    };
    for (const CodeCase& c : cases) {
        // The handle keeps what earlier rows wrote, so without this each comparison would see
        // their bytes too.
        Clear();
        EXPECT_EQ(c.call(handle), 1) << c.name;
        EXPECT_EQ(Written(), c.bytes) << c.name;
    }
}

TEST_F(CodeCommands, DoubleQRCodeUsesBigEndianFields) {
    ASSERT_EQ(Pos_PrintDoubleQRCode(handle, 4, 0, 0, 3, "No.123456", 200, 0, 4, k47Bytes.c_str()),
              1);
    const std::string bytes = Written();
    // Ten bytes make 10 x 3 - 1 = 29 characters of hex text. 00 09 is the length of "No.123456",
    // high byte first, unlike the single QR code.
    EXPECT_EQ(bytes.substr(0, 29), "1F 51 02 04 00 00 00 09 03 00");
    // The second header follows the nine data bytes: 10 + 9 bytes in, 3 characters per byte.
    EXPECT_EQ(bytes.substr(19 * 3, 17), "00 C8 00 2F 04 00");
    EXPECT_EQ(static_cast<size_t>(Port_GetMemoryLength(handle)), 16u + 9 + 47);
}

TEST_F(CodeCommands, DataTooLongForItsLengthFieldWritesNothing) {
    // A barcode's length field is one byte, so 256 is the first length refused; the 255 left by
    // `substr(1)` below still goes out.
    const std::string barcode(256, '1');
    // With the three bytes counted before the data, 65533 + 3 = 65536, one more than a 16-bit
    // field holds. The double QR code counts the data alone, so there 65536 is the first length
    // too long.
    const std::string twoD(65533, 'q');
    EXPECT_EQ(Pos_PrintBarcode(handle, 73, barcode.c_str()), 0);
    EXPECT_EQ(Pos_PrintQRCode(handle, 3, 2, twoD.c_str()), 0);
    EXPECT_EQ(Pos_PrintPDF417Code(handle, 0, 0, 3, 3, 0, 0, twoD.c_str()), 0);
    EXPECT_EQ(
        Pos_PrintDoubleQRCode(handle, 4, 0, 0, 3, "a", 200, 0, 4, std::string(65536, 'b').c_str()),
        0);
    // QR and PDF417 codes send setting commands ahead of their data, so the length has to be
    // checked before the first of them, not when the data's turn comes.
    EXPECT_EQ(Written(), "");
    EXPECT_EQ(Pos_PrintBarcode(handle, 73, barcode.substr(1).c_str()), 1);
    // A high surrogate without its partner has no UTF-8 form, so the text cannot be converted.
    const char16_t unpaired[] = {0xD800, 0};
    testing::internal::CaptureStdout();
    EXPECT_EQ(Pos_PrintQRCodeByVersion(handle, 0, 1, unpaired), 0);
    testing::internal::GetCapturedStdout();
}

TEST_F(CodeCommands, BarcodeSettersAreRememberedAfterCompleteWrites) {
    ASSERT_EQ(Pos_SetBarcodeUnitWidth(handle, 3), 1);
    ASSERT_EQ(Pos_SetBarcodeHeight(handle, 100), 1);
    ASSERT_EQ(Pos_SetBarcodeReadableTextPosition(handle, 1), 1);
    ASSERT_EQ(Pos_SetBarcodeReadableTextFontType(handle, 1), 1);
    UseScriptedPort();
    // One failed write for each setter below. The settings must then still hold the values from
    // the writes that succeeded, since those are what the printer was last told.
    for (int i = 0; i < 4; ++i) scripted.QueueWriteResult(-1);
    EXPECT_EQ(Pos_SetBarcodeUnitWidth(handle, 5), 0);
    EXPECT_EQ(Pos_SetBarcodeHeight(handle, 5), 0);
    EXPECT_EQ(Pos_SetBarcodeReadableTextPosition(handle, 0), 0);
    EXPECT_EQ(Pos_SetBarcodeReadableTextFontType(handle, 0), 0);
    const KVPrintSettings s = HandleObject(handle).Settings();
    EXPECT_EQ(s.barcodeUnitWidth, 3);
    EXPECT_EQ(s.barcodeHeight, 100);
    EXPECT_EQ(s.barcodeReadableTextPosition, 1);
    EXPECT_EQ(s.barcodeReadableTextFont, 1);
}

TEST(ModuleCounts, LinearSymbols) {
    // ITF takes 8 modules a digit (two wide of 2.5 and three narrow) plus 8.5 for start and stop,
    // and halves round up: 8 x 8 + 8.5 = 72.5 gives 73. Seven digits count as eight because ITF
    // codes digits in pairs.
    const struct {
        int type;
        const char* data;
        int modules;
    } cases[] = {
        {65, "12345678901", 95},  // UPC-A: 11 digits and its check digit
        {0, "12345678901", 95},   // the same by list index
        {66, "0123456", 51},      // UPC-E
        {67, "", 97},             // EAN-13, whatever the data
        {68, "abc", 67},          // EAN-8
        {70, "1234567", 73},      // ITF: N = 8
        {70, "12", 25},           // ITF: N = 2, 5 x 2.5 + 6 + 6 = 24.5
        {73, "No.123456", 112},   // Code 128 as zint draws it
        {69, "A", 47},            // Code 39 *A*: 3 x (3 wide of 3 + 6 narrow) + 2 gaps
        {9, "123", 0},            // unknown type
        {65, "not digits", 0},    // rejected by zint
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetBarcodeModuleCount(c.data, c.type), c.modules) << c.type << " " << c.data;
}

TEST(ModuleCounts, QRCodeSides) {
    // A QR side is 17 + 4 x version modules, so version 6 gives 41. An unknown correction level
    // and data beyond the largest version both give 0, not a guess.
    EXPECT_EQ(GetQRCodeModuleCount("abc", 1), 21);                          // version 1
    EXPECT_EQ(GetQRCodeModuleCount(std::string(100, 'x').c_str(), 2), 41);  // version 6
    EXPECT_EQ(GetQRCodeModuleCount("abc", 0), 0);
    EXPECT_EQ(GetQRCodeModuleCount(std::string(4000, 'x').c_str(), 4), 0);  // too long
}

}  // namespace
