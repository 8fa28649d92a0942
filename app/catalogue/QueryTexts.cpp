/*
 * Turns the integer results of the printer queries into the texts shown to the user, and reads
 * such a text back to judge whether it reports success. Three of the queries look their result up
 * in a small map of their own joined with the shared transfer failures. The status query instead
 * unpacks its result into four bytes and walks a table of conditions. The way back relies on the
 * exact layout the status text is written in, so writer and reader have to change together.
 */
#include "catalogue/QueryTexts.h"

#include <QStringList>
#include <map>
#include <optional>

#include "AnswerBits.h"
#include "PrinterAnswers.h"
#include "kvsdk.h"

namespace {

QString textFor(int result, const std::map<int, const char*>& texts, const char* otherwise) {
    const auto found = texts.find(result);
    return found != texts.end() ? found->second : otherwise;
}

// The result codes every query reports the same way.
const std::map<int, const char*> kTransferTexts = {{KV_ERROR_PORT, "Port closed"},
                                                   {KV_ERROR_WRITE, "Write failed"},
                                                   {KV_ERROR_READ, "Read failed"}};

// Takes the map by value and adds the shared codes to that copy. insert() leaves existing keys
// alone, so a query that lists one of these codes itself keeps its own text. It reads a
// namespace-scope map, so it must not be called while other files' static objects are still being
// initialized.
std::map<int, const char*> with(std::map<int, const char*> texts) {
    texts.insert(kTransferTexts.begin(), kTransferTexts.end());
    return texts;
}

// One condition of the status text; `byte` indexes the four status bytes, so it must stay within 0
// to 3.
struct StatusLine {
    int byte;  // 0 printer, 1 off-line cause, 2 error cause, 3 paper sensors
    int mask;
    bool whenSet;
    const char* text;
};

using namespace StatusAnswer;
const StatusLine kStatusLines[] = {
    {0, kDrawerClosed, false, "Drawer opened\r\n"},
    {0, kOffline, true, "Printer offline\r\n"},
    {1, kCoverOpen, true, "Cover up\r\n"},
    {1, kFedByButton, true, "Feed key pressed\r\n"},
    {1, kStoppedPaperOut, true, "No paper\r\n"},
    {1, kStoppedByError, true, "Error occured\r\n"},
    {2, kCutterError, true, "Cutter error\r\n"},
    {2, kUnrecoverableError, true, "Unrecoverable error\r\n"},
    {2, kSelfClearingError, true, "Degree or voltage overrange\r\n"},
    {3, kPaperNearEnd, true, "Paper near end\r\n"},
    {3, kPaperTakenOut, false, "Paper not takeout\r\n"},
};

const char kStatusStart[] = "Query Success ";

// The status result a status text was written from ("Query Success 1E 32 12 7E" and its
// lines), or nothing for another text.
std::optional<int> statusOfText(const QString& text) {
    if (!text.startsWith(kStatusStart)) return std::nullopt;
    // The array size counts the terminating zero, so 15 - 1 = 14 skips the prefix; the next 11
    // characters are four two-digit bytes and three blanks. Whatever follows is ignored, so the
    // multi-line and the one-line form both parse.
    const QStringList bytes = text.mid(int(sizeof kStatusStart) - 1, 11).split(' ');
    if (bytes.size() != 4) return std::nullopt;
    unsigned status = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        bool isHex = false;
        const unsigned byte = bytes[i].toUInt(&isHex, 16);
        if (!isHex || bytes[i].size() != 2) return std::nullopt;
        // The first byte is the lowest: "1E 32 12 7E" gives 0x7E12321E.
        status |= byte << (8 * i);
    }
    return static_cast<int>(status);
}

}  // namespace

QString checkPrinterText(int result) {
    return textFor(result,
                   with({{0, "Check Success"},
                         {KV_ERROR_TIMEOUT, "No Response"},
                         {KV_ERROR_UNKNOWN_PRINTER, "Unknown Printer"}}),
                   "Other Error");
}

QString bufferEmptyText(int result) {
    return textFor(result, with({{0, "Empty"}}), "Not empty");
}

QString printResultText(int result) {
    return textFor(result,
                   with({{0, "Print success"},
                         {KV_ERROR_PRINTER_OFFLINE, "Printer offline"},
                         {KV_ERROR_PRINT_FAILED, "No paper"}}),
                   "Print failed");
}

QString printerStatusText(int result) {
    // Only a failure is negative: every status byte has bit 7 clear.
    if (result < 0) return "Query Failed\r\n";
    const auto bytes = StatusQueryBytes(result);
    // statusOfText reads this line back, so the prefix, the two digits a byte and the single
    // blanks must stay as they are.
    QString text = QString::asprintf("%s%02X %02X %02X %02X\r\n", kStatusStart, bytes[0], bytes[1],
                                     bytes[2], bytes[3]);
    for (const StatusLine& line : kStatusLines) {
        // With a mask of several bits, a mix of set and clear bits counts as neither and adds no
        // line.
        const bool set = (bytes[line.byte] & line.mask) == line.mask;
        const bool clear = (bytes[line.byte] & line.mask) == 0;
        if (line.whenSet ? set : clear) text += line.text;
    }
    return text;
}

QString printerStatusLine(int result) {
    // The text ends in a line break; skipping empty parts keeps a trailing ", " off the joined
    // line.
    return printerStatusText(result).split("\r\n", Qt::SkipEmptyParts).join(", ");
}

bool stopsPrinting(const PrinterCondition& condition) {
    return !condition.online || condition.coverOpen || condition.paper == PaperLevel::Out ||
           condition.error;
}

bool isQuerySuccessText(const QString& text) {
    if (text == checkPrinterText(0) || text == bufferEmptyText(0) || text == printResultText(0)) {
        return true;
    }
    // A status is judged from its bytes, not from the condition lines after them. A failed query
    // lacks the success prefix, so it yields no status and counts as no success.
    const std::optional<int> status = statusOfText(text);
    return status && !stopsPrinting(ConditionFromStatusQuery(*status));
}
