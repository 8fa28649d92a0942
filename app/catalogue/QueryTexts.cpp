#include "catalogue/QueryTexts.h"

#include <algorithm>
#include <iterator>
#include <map>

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

std::map<int, const char*> with(std::map<int, const char*> texts) {
    texts.insert(kTransferTexts.begin(), kTransferTexts.end());
    return texts;
}

struct StatusLine {
    int byte;  // 0 printer, 1 off-line cause, 2 error cause, 3 paper sensors
    int mask;
    bool whenSet;
    const char* text;
    // The printer cannot print while it reports this (the others are for the operator's eyes).
    bool stopsPrinting;
};

using namespace StatusAnswer;
const StatusLine kStatusLines[] = {
    {0, kDrawerClosed, false, "Drawer opened\r\n", false},
    {0, kOffline, true, "Printer offline\r\n", true},
    {1, kCoverOpen, true, "Cover up\r\n", true},
    {1, kFedByButton, true, "Feed key pressed\r\n", false},
    {1, kStoppedPaperOut, true, "No paper\r\n", true},
    {1, kStoppedByError, true, "Error occured\r\n", true},
    {2, kCutterError, true, "Cutter error\r\n", true},
    {2, kUnrecoverableError, true, "Unrecoverable error\r\n", true},
    {2, kSelfClearingError, true, "Degree or voltage overrange\r\n", true},
    {3, kPaperNearEnd, true, "Paper near end\r\n", false},
    {3, kPaperTakenOut, false, "Paper not takeout\r\n", false},
};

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
    QString text = QString::asprintf("Query Success %02X %02X %02X %02X\r\n", bytes[0], bytes[1],
                                     bytes[2], bytes[3]);
    for (const StatusLine& line : kStatusLines) {
        const bool set = (bytes[line.byte] & line.mask) == line.mask;
        const bool clear = (bytes[line.byte] & line.mask) == 0;
        if (line.whenSet ? set : clear) text += line.text;
    }
    return text;
}

bool isQuerySuccessText(const QString& text) {
    if (text == checkPrinterText(0) || text == bufferEmptyText(0) || text == printResultText(0)) {
        return true;
    }
    if (!text.startsWith("Query Success")) return false;
    return std::none_of(
        std::begin(kStatusLines), std::end(kStatusLines),
        [&](const StatusLine& line) { return line.stopsPrinting && text.contains(line.text); });
}
