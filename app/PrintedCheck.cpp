/*
 * Decides whether a job was printed and words the answer. The print result is asked first; only
 * when it is not 0 is the status queried too, for a more exact reason. withPrintedCheck appends
 * this to an action's steps, and the answer travels as text, which isPrintedText recognises.
 */
#include "PrintedCheck.h"

#include <cstdint>

#include "ActionContext.h"

namespace {

// Both queries wait this long: a printer finishing a long job answers the print result late.
constexpr unsigned int kCheckTimeoutMs = 3000;

const char* const kPrinted = "Printed";

PrintedVerdict notPrinted(const char* text) {
    return {false, text};
}

// Why the status says a job cannot print, or nothing when it does not say.
const char* reasonInStatus(int status) {
    // A negative status is not decoded; the print result alone then chooses the text.
    if (status < 0) return nullptr;
    const PrinterCondition condition = conditionFromStatusQuery(status);
    // The first match wins: with the paper out and the cover open, the paper is reported.
    if (condition.paper == PaperLevel::Out) return "No paper: not printed";
    if (condition.coverOpen) return "Cover open: not printed";
    if (!condition.online) return "Printer off line";
    if (condition.error) return "Printer error: not printed";
    return nullptr;
}

}  // namespace

PrinterCondition conditionFromStatusQuery(int status) {
    uint8_t bytes[4];
    // Lowest byte first: 0x12345678 becomes 0x78, 0x56, 0x34, 0x12.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(status >> (8 * i));
    return ConditionFromRealTimeStatus(bytes);
}

PrintedVerdict printedVerdict(int printResult, int status) {
    if (printResult == 0) return {true, kPrinted};
    if (const char* reason = reasonInStatus(status)) return notPrinted(reason);
    if (printResult == KV_ERROR_PRINTER_OFFLINE) return notPrinted("Printer off line");
    if (printResult == KV_ERROR_PRINT_FAILED) return notPrinted("Not printed");
    return notPrinted("No answer");
}

PrintedVerdict checkPrinted(KVPrinterHandle* handle) {
    const int printResult = Pos_QueryPrintResult(handle, kCheckTimeoutMs);
    if (printResult == 0) return printedVerdict(printResult, 0);
    return printedVerdict(printResult, Pos_QueryPrinterStatus(handle, kCheckTimeoutMs));
}

ActionSteps withPrintedCheck(const ActionSteps& steps) {
    return [steps](ActionContext& context) {
        steps(context);
        // A cancelled action skips both queries and leaves no print answer.
        if (context.cancelled()) return;
        context.tell(
            {ActionNotice::PrintCheck, "Check printed", checkPrinted(context.handle()).text});
    };
}

bool isPrintedText(const QString& text) {
    // Compares with the same constant the verdict uses, so rewording it keeps both in step.
    return text == kPrinted;
}
