#include "session/PrintedCheck.h"

#include <cstdint>

#include "session/ActionContext.h"

namespace {

// Both queries wait this long: a printer finishing a long job answers the print result late.
constexpr unsigned int kCheckTimeoutMs = 3000;

const char* const kPrinted = "Printed";
const char* const kNoPaper = "No paper: not printed";
const char* const kCoverOpen = "Cover open: not printed";
const char* const kOffline = "Printer off line";

// The verdicts of a job the printer holds, and what is said once it printed.
const struct {
    const char* verdict;
    const char* printedAfterAll;
} kHeldVerdicts[] = {{kNoPaper, "printed after the paper came back"},
                     {kCoverOpen, "printed after the cover was closed"},
                     {kOffline, "printed once the printer was back on line"}};

PrintedVerdict notPrinted(const char* text) {
    return {false, text};
}

// Why the status says a job cannot print, or nothing when it does not say.
const char* reasonInStatus(int status) {
    if (status < 0) return nullptr;
    const PrinterCondition condition = ConditionFromStatusQuery(status);
    if (condition.paper == PaperLevel::Out) return kNoPaper;
    if (condition.coverOpen) return kCoverOpen;
    if (!condition.online) return kOffline;
    if (condition.error) return "Printer error: not printed";
    return nullptr;
}

}  // namespace

PrintedVerdict printedVerdict(int printResult, int status) {
    if (printResult == 0) return {true, kPrinted};
    if (const char* reason = reasonInStatus(status)) return notPrinted(reason);
    if (printResult == KV_ERROR_PRINTER_OFFLINE) return notPrinted(kOffline);
    if (printResult == KV_ERROR_PRINT_FAILED) return notPrinted("Not printed");
    return notPrinted("No answer");
}

PrintedVerdict checkPrinted(KVPrinterHandle* handle) {
    const int printResult = Pos_QueryPrintResult(handle, kCheckTimeoutMs);
    if (printResult == 0) return printedVerdict(printResult, 0);
    return printedVerdict(printResult, Pos_QueryPrinterStatus(handle, kCheckTimeoutMs));
}

// An action that failed has said why; a verdict after it would be about bytes that may never
// have gone (a file that could not be read sends nothing, and the printer would say "printed").
ActionSteps withPrintedCheck(const ActionSteps& steps) {
    return [steps](ActionContext& context) {
        steps(context);
        if (context.cancelled() || hasNotice(context.notices(), ActionNotice::Warning)) return;
        context.tell(
            {ActionNotice::PrintCheck, "Check printed", checkPrinted(context.handle()).text});
    };
}

bool isPrintedText(const QString& text) {
    return text == kPrinted;
}

QString printedAfterAllText(const QString& verdict) {
    for (const auto& held : kHeldVerdicts) {
        if (verdict == held.verdict) return held.printedAfterAll;
    }
    return QString();
}

bool canPrint(const PrinterCondition& condition) {
    return condition.known && condition.online && !condition.coverOpen &&
           condition.paper != PaperLevel::Out;
}
