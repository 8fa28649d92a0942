/*
 * Turns raw answer bytes into words or into a PrinterCondition. The Describe functions check an
 * answer's form first and fall back to NotAnAnswer, which quotes the bytes in hex; accepted status
 * bytes go through tables of BitMeaning that Words joins into one phrase. The ConditionFrom
 * functions read the same bits into fields without checking the form, so their callers must pass
 * bytes known to be of the right kind. Real-time and automatic answers place some bits
 * differently, hence the separate mask namespaces, while the error masks serve both.
 */
#include "PrinterAnswers.h"

#include <cstdio>
#include <initializer_list>

#include "AnswerBits.h"

namespace {

using namespace StatusAnswer;
namespace Automatic = AutomaticStatusAnswer;
namespace Sensor = PaperSensorAnswer;

// What one bit (or pair of bits) of an answer says; `whenClear` is said when none of them is set
// and may be empty (the bit only matters when set).
struct BitMeaning {
    // With several bits in the mask, one of them set is enough for `whenSet`.
    uint8_t mask;
    const char* whenSet;
    const char* whenClear;
};

// An empty `more` adds no separator, which lets table entries with an empty phrase drop out
// without leaving a stray comma.
std::string Join(std::string text, const std::string& more, const char* separator = ", ") {
    if (more.empty()) return text;
    return text.empty() ? more : text + separator + more;
}

// A template so that both the constant arrays and a BitMeanings list can be passed. `nothingSet`
// is used only when no entry contributed a phrase, so it has no effect on a table whose entries
// also speak when clear.
template <typename Meanings>
std::string Words(uint8_t byte, const Meanings& meanings, const char* nothingSet = "") {
    std::string words;
    for (const BitMeaning& meaning : meanings) {
        words = Join(words, (byte & meaning.mask) != 0 ? meaning.whenSet : meaning.whenClear);
    }
    return words.empty() ? nothingSet : words;
}

using BitMeanings = std::initializer_list<BitMeaning>;

// A single 00 refused as a status byte reads "not a status byte: 00". The item buffer fits exactly
// a space, two hex digits and the closing NUL.
std::string NotAnAnswer(const char* what, const uint8_t* bytes, size_t length) {
    std::string text = std::string("not ") + what + ":";
    char item[4];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(item, sizeof item, " %02X", bytes[i]);
        text += item;
    }
    return text;
}

// The four real-time status bytes, by the request's n.
const BitMeaning kPrinterStatus[] = {{kOffline, "off line", "on line"},
                                     {kDrawerClosed, "drawer closed", "drawer open"},
                                     {kWaitingToGoOnline, "waiting to go on line again", ""},
                                     {kFeedButtonPressed, "feed button pressed", ""}};
// The clear phrases are empty, so a byte with no cause set yields nothing and the caller's "no
// off-line cause" takes its place.
const BitMeaning kOfflineCause[] = {{kCoverOpen, "cover open", ""},
                                    {kFedByButton, "paper fed by the button", ""},
                                    {kStoppedPaperOut, "stopped: paper out", ""},
                                    {kStoppedByError, "error", ""}};
// Also used for the error byte of the automatic block, so a changed mask or phrase alters both
// descriptions.
const BitMeaning kErrorCause[] = {
    {kMechanicalError, "mechanical error", ""},
    {kCutterError, "cutter error", ""},
    {kUnrecoverableError, "unrecoverable error", ""},
    {kSelfClearingError, "error that clears by itself (head too hot)", ""}};

// The switch has no default, which lets a compiler warn when a new PaperLevel is not handled;
// Unknown leaves through the last return.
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
    if ((byte & endBits) != 0) return PaperLevel::Out;
    if ((byte & nearEndBits) != 0) return PaperLevel::NearEnd;
    return PaperLevel::Present;
}

// Paper from a GS r 1 byte, or the automatic block's paper byte.
PaperLevel SensorPaper(uint8_t byte) {
    return Paper(byte, Sensor::kPaperEnd, Sensor::kPaperNearEnd);
}

// Each byte is widened before its shift, so a high top byte cannot run into the sign bit of an
// int. D2 04 00 00 gives 0x04D2, which is 1234.
uint32_t LittleEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

}  // namespace

// A field added to PrinterCondition must be added here too, or changes in it would go unnoticed by
// both == and !=.
bool PrinterCondition::operator==(const PrinterCondition& other) const {
    return known == other.known && online == other.online && paper == other.paper &&
           coverOpen == other.coverOpen && drawerOpen == other.drawerOpen && error == other.error;
}

// Reads up to Automatic::kLength bytes, so the caller must have a whole block at hand. The first
// byte has its own fixed pattern, which marks where a block starts.
bool IsAutomaticStatusBlock(const uint8_t* bytes) {
    if (!Automatic::kFirstFixed.In(bytes[0])) return false;
    for (size_t i = 1; i < Automatic::kLength; ++i) {
        if (!Automatic::kFixed.In(bytes[i])) return false;
    }
    return true;
}

std::string DescribeRealTimeStatus(int which, uint8_t byte) {
    // Tested first because clear bits carry meaning too: a stray 00 would otherwise read as "on
    // line, drawer open".
    if (!kFixed.In(byte)) return NotAnAnswer("a status byte", &byte, 1);
    switch (which) {
        case 1:
            return Words(byte, kPrinterStatus);
        case 2:
            return Words(byte, kOfflineCause, "no off-line cause");
        case 3:
            return Words(byte, kErrorCause, "no error");
        case 4:
            // Uses the real-time paper masks, not those of the Sensor namespace that SensorPaper
            // applies.
            return PaperWords(Paper(byte, kPaperEnd, kPaperNearEnd));
        default:
            return NotAnAnswer("a status this system knows", &byte, 1);
    }
}

std::string DescribePaperSensorStatus(int which, uint8_t byte) {
    if (!Sensor::kFixed.In(byte)) return NotAnAnswer("a paper sensor status", &byte, 1);
    if (which == 1) return PaperWords(SensorPaper(byte));
    if (which == 2) return (byte & Sensor::kDrawerClosed) != 0 ? "drawer closed" : "drawer open";
    return NotAnAnswer("a paper sensor status this system knows", &byte, 1);
}

// Words come in a set order: the first byte's line, cover, drawer and button states, then paper,
// then errors. An idle printer may read "on line, cover closed, drawer closed, paper present, no
// error".
std::string DescribeAutomaticStatus(const uint8_t* block) {
    if (!IsAutomaticStatusBlock(block)) {
        return NotAnAnswer("an automatic status block", block, Automatic::kLength);
    }
    // BitMeanings has to be named, since a template parameter cannot be deduced from a bare braced
    // list.
    std::string words =
        Words(block[0], BitMeanings{{Automatic::kOffline, "off line", "on line"},
                                    {Automatic::kCoverOpen, "cover open", "cover closed"},
                                    {Automatic::kDrawerClosed, "drawer closed", "drawer open"},
                                    {Automatic::kFedByButton, "feed button pressed", ""}});
    words = Join(words, PaperWords(SensorPaper(block[Automatic::kPaperByte])));
    return Join(words, Words(block[Automatic::kErrorByte], kErrorCause, "no error"));
}

std::string DescribePrintResult(const uint8_t* bytes, size_t length) {
    using namespace PrintResultAnswer;
    // The index is checked before the read, because this line runs ahead of the length test; an
    // answer too short to hold a result gets 0.
    const uint8_t result = length > kResultIndex ? bytes[kResultIndex] : 0;
    // The length comes first, so bytes[0] is not read from an empty answer.
    if (length != kLength || bytes[0] != kMark || (result != kPrinted && result != kFailed)) {
        return NotAnAnswer("a print result", bytes, length);
    }
    const char* words = result == kPrinted ? "printed" : "not printed";
    return std::string(words) + ", job " + std::to_string(LittleEndian32(bytes + kJobIndex));
}

// The request's n decides the form expected; an answer of the other form is reported as no
// identity answer. For n 2, byte 03 gives "type 03: double-byte characters, cutter".
std::string DescribeIdentity(int which, const uint8_t* bytes, size_t length) {
    char number[8];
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
    // The minimum of two bytes keeps `length - 2` below from wrapping. 5F 41 42 00 gives the text
    // AB, and 5F 00 an empty one.
    const bool textAnswer = length >= 2 && bytes[0] == '_' && bytes[length - 1] == 0;
    if (which >= 'A' && which <= 'E' && textAnswer) {
        const std::string text(reinterpret_cast<const char*>(bytes) + 1, length - 2);
        // The range test on `which` keeps this index within the five entries, which follow the
        // order A to E.
        return std::string(kTexts[which - 'A']) + " \"" + text + "\"";
    }
    return NotAnAnswer("an identity answer", bytes, length);
}

// Needs four bytes in request order: printer status, off-line cause, error cause, paper sensor.
PrinterCondition ConditionFromRealTimeStatus(const uint8_t* bytes) {
    PrinterCondition condition;
    condition.known = true;
    condition.online = (bytes[0] & kOffline) == 0;
    condition.drawerOpen = (bytes[0] & kDrawerClosed) == 0;
    condition.coverOpen = (bytes[1] & kCoverOpen) != 0;
    // A stop for lack of paper outranks the sensor byte, so the paper is Out even when the sensor
    // bits say otherwise.
    condition.paper = (bytes[1] & kStoppedPaperOut) != 0
                          ? PaperLevel::Out
                          : Paper(bytes[3], kPaperEnd, kPaperNearEnd);
    // Either byte can report the error: the general flag among the off-line causes or a specific
    // bit of the error byte.
    condition.error = (bytes[1] & kStoppedByError) != 0 || (bytes[2] & kErrors) != 0;
    return condition;
}

std::array<uint8_t, 4> StatusQueryBytes(int status) {
    std::array<uint8_t, 4> bytes{};
    // Shifting as unsigned keeps sign extension out, and the cast keeps the low eight bits:
    // 0x12121216 gives 16 12 12 12.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(unsigned(status) >> (8 * i));
    return bytes;
}

PrinterCondition ConditionFromStatusQuery(int status) {
    // The temporary array lives until the call has returned, and the condition holds no pointer
    // into it.
    return ConditionFromRealTimeStatus(StatusQueryBytes(status).data());
}

// Unlike the real-time form, the first byte holds line, drawer and cover together, read with the
// Automatic masks.
PrinterCondition ConditionFromAutomaticStatus(const uint8_t* block) {
    PrinterCondition condition;
    condition.known = true;
    condition.online = (block[0] & Automatic::kOffline) == 0;
    condition.drawerOpen = (block[0] & Automatic::kDrawerClosed) == 0;
    condition.coverOpen = (block[0] & Automatic::kCoverOpen) != 0;
    condition.paper = SensorPaper(block[Automatic::kPaperByte]);
    condition.error = (block[Automatic::kErrorByte] & kErrors) != 0;
    return condition;
}

std::string DescribeCondition(const PrinterCondition& condition) {
    // Without this, the defaults of an unfilled condition would read as a printer on line with its
    // cover closed and no error.
    if (!condition.known) return "Not known yet";
    const char* separator = " · ";
    std::string text = condition.online ? "On line" : "Off line";
    text = Join(text, PaperWords(condition.paper), separator);
    text = Join(text, condition.coverOpen ? "cover open" : "cover closed", separator);
    text = Join(text, condition.drawerOpen ? "drawer open" : "drawer closed", separator);
    return Join(text, condition.error ? "error" : "no error", separator);
}
