// What printers make of barcode and 2D data: the symbols they print, and the reasons they give
// for the data they refuse, the same for the tool that checks before sending and the virtual
// printer.
#include <gtest/gtest.h>

#include <string>

#include "SymbolEncoding.h"

namespace {

struct Case {
    int type;
    std::string data;
    const char* refusal;  // a part of the reason, or "" when the symbol prints
};

void ExpectJudged(const SymbolEncoding& symbol, const char* refusal) {
    if (*refusal == '\0') {
        EXPECT_FALSE(symbol.Refused()) << symbol.Refusal();
        EXPECT_GT(symbol.Width(), 0);
        EXPECT_GT(symbol.Rows(), 0);
        return;
    }
    EXPECT_NE(symbol.Refusal().find(refusal), std::string::npos) << symbol.Refusal();
    EXPECT_EQ(symbol.Width(), 0);
}

}  // namespace

// Numbers of the wrong length are refused, not padded into another symbol (a short EAN-13 would
// become an add-on); characters outside each set are named; ITF digits come in pairs.
TEST(SymbolEncoding, BarcodeDataIsJudgedByTheSymbologysDigitsLengthsAndCharacterSets) {
    const Case cases[] = {
        {67, "ABC12", "invalid character \"A\" in data: EAN13 takes digits only"},
        {67, "12345", "EAN13 takes 12 digits, or 13 with its check digit; this data has 5"},
        {67, "123456789012", ""},
        {67, "1234567890128", ""},
        {67, "1234567890123", "Invalid check digit"},
        {65, "1234567890", "UPC-A takes 11 digits, or 12 with its check digit; this data has 10"},
        {65, "12345678901", ""},
        {65, "1234567890+1", "invalid character \"+\""},
        {66, "123456", ""},
        {66, "12345", "UPC-E takes 6 digits"},
        {66, "12345678901", "UPC-A data with no UPC-E form"},
        {66, "01210000036", ""},
        {68, "1234567", ""},
        {68, "123456789", "EAN8 takes 7 digits, or 8 with its check digit; this data has 9"},
        {69, "CODE39-123", ""},
        {69, "code39", "invalid character \"c\" in data: CODE39 takes digits, capital letters"},
        {69, std::string("AB\0", 3), "invalid character \"\\x00\""},
        {70, "1234", ""},
        {70, "123", "ITF takes digits in pairs; this data has 3"},
        {70, "12A4", "invalid character \"A\" in data: ITF takes digits only"},
        {71, "A123456A", ""},
        {71, "123456", "Does not begin with \"A\", \"B\", \"C\" or \"D\""},
        {72, "CODE93TEST", ""},
        {72, "\xC3\xA9", "Invalid character"},
        {73, "No.123456", ""},
        {73, std::string("{C\x0C\x22\x38\x4E", 6), ""},
        {73, "caf\xC3\xA9", "invalid character \"\xC3\xA9\" in data: CODE128 takes 7-bit"},
        {73, "\x1B\x9B", "invalid character \"\\x9B\""},
        {79, "AB12345678", ""},
        {74, "(01)09501101530003", ""},
        {74, "AB0109501101530003", "does not start with an application identifier"},
        {67, "", "no data"},
        {90, "1", "unknown barcode type 90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.data);
        const SymbolEncoding symbol = SymbolEncoding::Barcode(c.type, c.data);
        ExpectJudged(symbol, c.refusal);
        if (!symbol.Refused()) {
            EXPECT_EQ(symbol.Rows(), 1);
        }
    }
}

// 1300 bytes fit a QR code at levels L, M and Q, not at H; a version too small grows; an
// empty code is refused.
TEST(SymbolEncoding, QrCodeCapacityDependsOnTheLevel) {
    const std::string large(1300, 'a');
    const struct {
        std::string data;
        int version;
        int level;
        const char* refusal;
    } cases[] = {
        {large, 0, 0, ""},
        {large, 0, 2, ""},
        {large, 0, 3, "1300 bytes do not fit a QR code at level H"},
        {"https://example.com/r/42", 1, 3, ""},
        {"", 0, 0, "no data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.data.size()) + " bytes at level " + std::to_string(c.level));
        const SymbolEncoding symbol = SymbolEncoding::QrCode(c.data, c.version, c.level);
        ExpectJudged(symbol, c.refusal);
        if (!symbol.Refused()) {
            EXPECT_EQ(symbol.Rows(), symbol.Width());
        }
    }
    // Version 1 holds 7 bytes at level H: the longer text took a larger one.
    EXPECT_GT(SymbolEncoding::QrCode("https://example.com/r/42", 1, 3).Width(), 21);
}

TEST(SymbolEncoding, Pdf417CapacityDependsOnColumnsAndLevel) {
    const struct {
        size_t bytes;
        int columns;
        int level;
        const char* refusal;
    } cases[] = {
        {200, 1, 8, ""},
        {1000, 0, 2, ""},
        {2000, 0, 8, "too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, level " + std::to_string(c.level));
        ExpectJudged(
            SymbolEncoding::Pdf417(std::string(c.bytes, 'a'), c.columns, 0, c.level, false),
            c.refusal);
    }
}
