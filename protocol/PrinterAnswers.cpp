/*
 * Turns raw printer answers into words or into a PrinterCondition by testing bits. The Describe
 * functions check an answer's fixed bits or framing first and fall back to NotAnAnswer, which
 * shows the bytes in hex. Status bytes are then worded through tables of BitMeaning read by Words,
 * and paper bits go through Paper and PaperWords. The ConditionFrom functions read the same bits
 * into fields without checking the fixed bits, so their callers must pass bytes already known to
 * be of the right kind.
 */
#include "PrinterAnswers.h"

#include <cstdio>
#include <initializer_list>

namespace {

// What one bit (or pair of bits) of an answer says; `whenClear` is said when none of them is set
// and may be empty (the bit only matters when set).
struct BitMeaning {
    uint8_t mask;
    const char* whenSet;
    const char* whenClear;
};

// An empty `more` adds no separator, which lets table entries with an empty whenClear vanish from
// the list.
std::string Join(std::string text, const std::string& more, const char* separator = ", ") {
    if (more.empty()) return text;
    return text.empty() ? more : text + separator + more;
}

// Walks the table in order, so the order of entries is the order of the words. `nothingSet` is
// used only when every entry came out empty, so it has no effect on a table where some entry has
// words for both states.
template <typename Meanings>
std::string Words(uint8_t byte, const Meanings& meanings, const char* nothingSet = "") {
    std::string words;
    for (const BitMeaning& meaning : meanings) {
        words = Join(words, (byte & meaning.mask) != 0 ? meaning.whenSet : meaning.whenClear);
    }
    return words.empty() ? nothingSet : words;
}

using BitMeanings = std::initializer_list<BitMeaning>;

std::string NotAnAnswer(const char* what, const uint8_t* bytes, size_t length) {
    std::string text = std::string("not ") + what + ":";
    // Room for a space, two hex digits and the closing NUL.
    char item[4];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(item, sizeof item, " %02X", bytes[i]);
        text += item;
    }
    return text;
}

// The four real-time status bytes, by the request's n.
const BitMeaning kPrinterStatus[] = {{0x08, "off line", "on line"},
                                     {0x04, "drawer closed", "drawer open"},
                                     {0x20, "waiting to go on line again", ""},
                                     {0x40, "feed button pressed", ""}};
const BitMeaning kOfflineCause[] = {{0x04, "cover open", ""},
                                    {0x08, "paper fed by the button", ""},
                                    {0x20, "stopped: paper out", ""},
                                    {0x40, "error", ""}};
const BitMeaning kErrorCause[] = {{0x04, "mechanical error", ""},
                                  {0x08, "cutter error", ""},
                                  {0x20, "unrecoverable error", ""},
                                  {0x40, "error that clears by itself (head too hot)", ""}};

// The switch has no default, so a compiler can warn when a PaperLevel is added; a value without a
// case reads as unknown.
const char* PaperWords(PaperLevel paper) {
    switch (paper) {
        case PaperLevel::Present:
            return "paper present";
        case PaperLevel::NearEnd:
            return "paper near end";
        case PaperLevel::Out:
            return "paper out";
        case PaperLevel::Unknown:
            break;
    }
    return "paper unknown";
}

// Paper from a sensor byte whose end bits and near-end bits are given: the end wins.
PaperLevel Paper(uint8_t byte, uint8_t endBits, uint8_t nearEndBits) {
    // One set bit of the mask is enough. With the sensor masks, 0x0F has both pairs set and gives
    // Out, while 0x03 gives NearEnd.
    if ((byte & endBits) != 0) return PaperLevel::Out;
    if ((byte & nearEndBits) != 0) return PaperLevel::NearEnd;
    return PaperLevel::Present;
}

// Roll sensor bits of DLE EOT 4 and of the automatic block's third byte and GS r 1.
constexpr uint8_t kStatusNearEnd = 0x0C, kStatusEnd = 0x60;
// 0x0C means near end in the DLE EOT 4 byte but paper out here, so the two pairs of masks must not
// be mixed.
constexpr uint8_t kSensorNearEnd = 0x03, kSensorEnd = 0x0C;
constexpr uint8_t kOffline = 0x08, kDrawerClosed = 0x04;
// The union of the masks in kErrorCause (0x04, 0x08, 0x20, 0x40); keep the two in step, or the
// condition and the words will disagree about errors.
constexpr uint8_t kErrorBits = 0x6C;

uint32_t LittleEndian32(const uint8_t* bytes) {
    // Each byte is widened before shifting: a plain uint8_t becomes a signed int, which a top byte
    // of 0x80 or more would overflow.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

}  // namespace

// Compares field by field, so a field added to PrinterCondition must be added here too or its
// changes go unnoticed.
bool PrinterCondition::operator==(const PrinterCondition& other) const {
    return known == other.known && online == other.online && paper == other.paper &&
           coverOpen == other.coverOpen && drawerOpen == other.drawerOpen && error == other.error;
}

bool IsRealTimeStatusByte(uint8_t byte) {
    // Mask 0x93 picks bits 0, 1, 4 and 7. 0x16 passes, since 0x16 & 0x93 is 0x12; 0x14 fails
    // because bit 1 is clear.
    return (byte & 0x93) == 0x12;
}

bool IsPaperSensorByte(uint8_t byte) {
    return (byte & 0x90) == 0;
}

bool IsAutomaticStatusBlock(const uint8_t* bytes) {
    // Differs from the real-time test only in bit 1, which must be clear here. The caller must
    // supply all four bytes.
    if ((bytes[0] & 0x93) != 0x10) return false;
    for (size_t i = 1; i < kAutomaticStatusLength; ++i) {
        if ((bytes[i] & 0x90) != 0) return false;
    }
    return true;
}

std::string DescribeRealTimeStatus(int which, uint8_t byte) {
    if (!IsRealTimeStatusByte(byte)) return NotAnAnswer("a status byte", &byte, 1);
    switch (which) {
        case 1:
            return Words(byte, kPrinterStatus);
        case 2:
            // This table speaks only of set bits, so 0x12 gives "no off-line cause" and 0x16 gives
            // "cover open".
            return Words(byte, kOfflineCause, "no off-line cause");
        case 3:
            return Words(byte, kErrorCause, "no error");
        case 4:
            return PaperWords(Paper(byte, kStatusEnd, kStatusNearEnd));
        default:
            return NotAnAnswer("a status this system knows", &byte, 1);
    }
}

std::string DescribePaperSensorStatus(int which, uint8_t byte) {
    if (!IsPaperSensorByte(byte)) return NotAnAnswer("a paper sensor status", &byte, 1);
    if (which == 1) return PaperWords(Paper(byte, kSensorEnd, kSensorNearEnd));
    // The drawer is bit 0 in this answer, not bit 2 as in the printer status.
    if (which == 2) return (byte & 0x01) != 0 ? "drawer closed" : "drawer open";
    return NotAnAnswer("a paper sensor status this system knows", &byte, 1);
}

std::string DescribeAutomaticStatus(const uint8_t* block) {
    if (!IsAutomaticStatusBlock(block)) {
        return NotAnAnswer("an automatic status block", block, kAutomaticStatusLength);
    }
    // The list type is named because a template cannot deduce Meanings from bare braces. The block
    // 14 00 00 00 reads "on line, cover closed, drawer closed, paper present, no error".
    std::string words = Words(block[0], BitMeanings{{kOffline, "off line", "on line"},
                                                    {0x20, "cover open", "cover closed"},
                                                    {kDrawerClosed, "drawer closed", "drawer open"},
                                                    {0x40, "feed button pressed", ""}});
    words = Join(words, PaperWords(Paper(block[2], kSensorEnd, kSensorNearEnd)));
    return Join(words, Words(block[1], kErrorCause, "no error"));
}

std::string DescribePrintResult(const uint8_t* bytes, size_t length) {
    constexpr size_t kLength = 7;
    // The length is tested first, so a short or empty answer is never indexed.
    if (length != kLength || bytes[0] != 0x37 || (bytes[1] != 0x22 && bytes[1] != 0x33)) {
        return NotAnAnswer("a print result", bytes, length);
    }
    const char* result = bytes[1] == 0x22 ? "printed" : "not printed";
    // Bytes 2 to 5 hold the job number, lowest first: 37 22 D2 04 00 00 00 gives "printed, job
    // 1234".
    return std::string(result) + ", job " + std::to_string(LittleEndian32(bytes + 2));
}

std::string DescribeIdentity(int which, const uint8_t* bytes, size_t length) {
    char number[8];
    // Numbers 1 to 3 need exactly one byte; another length falls through to NotAnAnswer. For 2 the
    // bits are spelled out too: 0x02 gives "type 02: single-byte characters, cutter".
    if (which >= 1 && which <= 3 && length == 1) {
        std::snprintf(number, sizeof number, "%02X", bytes[0]);
        if (which == 1) return std::string("model ") + number;
        if (which == 3) return std::string("firmware version ") + number;
        return std::string("type ") + number + ": " +
               Words(bytes[0],
                     BitMeanings{{0x01, "double-byte characters", "single-byte characters"},
                                 {0x02, "cutter", "no cutter"}});
    }
    static const char* const kTexts[] = {"firmware version", "maker", "model", "serial number",
                                         "fonts"};
    // At least two bytes are required so that the `_` and the NUL are separate bytes and length -
    // 2 below cannot wrap. An answer of just those two gives an empty text.
    const bool textAnswer = length >= 2 && bytes[0] == '_' && bytes[length - 1] == 0;
    if (which >= 'A' && which <= 'E' && textAnswer) {
        const std::string text(reinterpret_cast<const char*>(bytes) + 1, length - 2);
        return std::string(kTexts[which - 'A']) + " \"" + text + "\"";
    }
    return NotAnAnswer("an identity answer", bytes, length);
}

PrinterCondition ConditionFromRealTimeStatus(const uint8_t* bytes) {
    PrinterCondition condition;
    condition.known = true;
    condition.online = (bytes[0] & kOffline) == 0;
    condition.drawerOpen = (bytes[0] & kDrawerClosed) == 0;
    condition.coverOpen = (bytes[1] & 0x04) != 0;
    // Two bytes speak of paper: a stop for paper out in the off-line cause wins over the sensor
    // bits of the fourth byte.
    condition.paper =
        (bytes[1] & 0x20) != 0 ? PaperLevel::Out : Paper(bytes[3], kStatusEnd, kStatusNearEnd);
    // An error counts if either the off-line cause or the error byte reports one.
    condition.error = (bytes[1] & 0x40) != 0 || (bytes[2] & kErrorBits) != 0;
    return condition;
}

PrinterCondition ConditionFromAutomaticStatus(const uint8_t* block) {
    PrinterCondition condition;
    condition.known = true;
    condition.online = (block[0] & kOffline) == 0;
    condition.drawerOpen = (block[0] & kDrawerClosed) == 0;
    condition.coverOpen = (block[0] & 0x20) != 0;
    condition.paper = Paper(block[2], kSensorEnd, kSensorNearEnd);
    condition.error = (block[1] & kErrorBits) != 0;
    return condition;
}

std::string DescribeCondition(const PrinterCondition& condition) {
    // Without this test the defaults of an unfilled condition would read as a printer on line with
    // its cover closed.
    if (!condition.known) return "Not known yet";
    const char* separator = " · ";
    std::string text = condition.online ? "On line" : "Off line";
    text = Join(text, PaperWords(condition.paper), separator);
    text = Join(text, condition.coverOpen ? "cover open" : "cover closed", separator);
    text = Join(text, condition.drawerOpen ? "drawer open" : "drawer closed", separator);
    return Join(text, condition.error ? "error" : "no error", separator);
}
