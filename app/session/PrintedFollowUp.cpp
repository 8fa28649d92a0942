#include "session/PrintedFollowUp.h"

#include <climits>

#include "kvsdk.h"
#include "session/ActionContext.h"
#include "session/PrintedCheck.h"
#include "session/PrinterSession.h"
#include "session/StatusWatch.h"

namespace {

// The status is a real-time request, answered at once; the print result may come late from a
// printer that is just printing the job it kept.
constexpr unsigned int kStatusTimeoutMs = 1500;
constexpr unsigned int kPrintResultTimeoutMs = 3000;
constexpr int kPending = INT_MIN;
constexpr int kStillHeld = INT_MIN + 1;
// Following up is not the operator's doing: its actions run in the background.
constexpr bool kInBackground = true;

// The print result once the printer can print; kStillHeld while its status says it cannot (a
// printer that cannot print answers no print-result request until it can).
int askWhetherPrinted(KVPrinterHandle* handle) {
    const int status = Pos_QueryPrinterStatus(handle, kStatusTimeoutMs);
    if (status < 0 || !canPrint(ConditionFromStatusQuery(status))) return kStillHeld;
    return Pos_QueryPrintResult(handle, kPrintResultTimeoutMs);
}

}  // namespace

PrintedFollowUp::PrintedFollowUp(PrinterSession& session, StatusWatch& watch)
    : session_(session), watch_(watch) {
    interval_.setInterval(kIntervalMs);
    connect(&interval_, &QTimer::timeout, this, &PrintedFollowUp::onInterval);
    connect(&session_, &PrinterSession::actionEnded, this,
            [this](const QString& name, const ActionNotices& notices, ActionEnd end) {
                onActionEnded(name, notices, end);
            });
    connect(&session_, &PrinterSession::portClosed, this, &PrintedFollowUp::forget);
    connect(&session_, &PrinterSession::queueChanged, this, &PrintedFollowUp::onQueueChanged);
    connect(&watch_, &StatusWatch::conditionSeen, this, &PrintedFollowUp::onConditionSeen);
}

void PrintedFollowUp::onActionEnded(const QString& name, const ActionNotices& notices,
                                    ActionEnd end) {
    if (end != ActionEnd::Finished) return;
    for (const ActionNotice& notice : notices) {
        if (notice.kind != ActionNotice::PrintCheck) continue;
        // The newest verdict is the one the status line shows: an older held job is its news
        // no more.
        forget();
        printedAfterAll_ = printedAfterAllText(notice.text);
        if (printedAfterAll_.isEmpty()) return;
        heldName_ = name;
        interval_.start();
        return;
    }
}

void PrintedFollowUp::onConditionSeen(const PrinterCondition& condition) {
    if (heldName_.isEmpty() || !canPrint(condition)) return;
    due_ = true;
    ask();
}

void PrintedFollowUp::onInterval() {
    if (watch_.mode() == StatusWatch::Mode::Off) due_ = true;
    ask();
}

void PrintedFollowUp::ask() {
    if (heldName_.isEmpty() || !due_ || answer_ || session_.isBusy()) return;
    due_ = false;
    auto answer = std::make_shared<std::atomic<int>>(kPending);
    answer_ = answer;
    session_.submit(
        {"PrintedFollowUp",
         [answer](ActionContext& context) { answer->store(askWhetherPrinted(context.handle())); },
         kInBackground});
}

void PrintedFollowUp::onQueueChanged() {
    if (answer_) {
        const int answer = answer_->load();
        if (answer == kPending) {
            // A question dropped before it ran (a cancel) is asked again.
            if (!session_.isBusy()) {
                answer_.reset();
                due_ = true;
            }
            return;
        }
        answer_.reset();
        if (answer == 0) {
            const QString text = heldName_ + ": " + printedAfterAll_;
            forget();
            emit heldJobPrinted(text);
            return;
        }
    }
    ask();
}

void PrintedFollowUp::forget() {
    heldName_.clear();
    printedAfterAll_.clear();
    due_ = false;
    interval_.stop();
    answer_.reset();
}
