/*
 * Holds a job back until its printer can print, and judges afterwards whether it did. AskingHandle
 * decides whether there is anything to ask; without a handle both checks pass at once. Ask reads
 * the status and publishes it as the printer's reasons, and WaitUntilReady repeats that with a
 * pause between until no stopping reason is left or the job is cancelled.
 */
#include "JobPrinterCheck.h"

#include <chrono>
#include <thread>

#include "PrinterAnswers.h"
#include "PrinterReasons.h"

namespace {

constexpr auto kPollInterval = std::chrono::seconds(1);
// The conditions under which nothing can print.
constexpr pappl_preason_t kStopping =
    PAPPL_PREASON_MEDIA_EMPTY | PAPPL_PREASON_COVER_OPEN | PAPPL_PREASON_OFFLINE;

const char* Waiting(pappl_preason_t reasons) {
    if (reasons & PAPPL_PREASON_MEDIA_EMPTY) return "Waiting for paper (media-empty)";
    if (reasons & PAPPL_PREASON_COVER_OPEN) return "Waiting for the cover to close (cover-open)";
    return "Waiting for the printer to come on line (offline)";
}

}  // namespace

// printer_ must stay declared before device_: members are set in declaration order, and device_ is
// looked up by printer_'s URI.
JobPrinterCheck::JobPrinterCheck(pappl_job_t* job, pappl_device_t* device)
    : job_(job),
      printer_(papplJobGetPrinter(job)),
      device_(SdkDeviceSchemes::DeviceOf(device, papplPrinterGetDeviceURI(printer_))) {}

KVPrinterHandle* JobPrinterCheck::AskingHandle() const {
    return device_ && device_->answers ? device_->handle : nullptr;
}

pappl_preason_t JobPrinterCheck::Ask() {
    const int status = Pos_QueryPrinterStatus(AskingHandle(), SdkDeviceSchemes::kQueryTimeoutMs);
    const pappl_preason_t reasons =
        status < 0 ? PAPPL_PREASON_OFFLINE : ReasonsFromCondition(ConditionFromStatusQuery(status));
    // The last argument clears conditions that no longer hold: when media-low alone is reported,
    // an earlier cover-open goes away.
    papplPrinterSetReasons(printer_, reasons, kConditionReasons & ~reasons);
    return reasons;
}

bool JobPrinterCheck::WaitUntilReady() {
    if (!AskingHandle()) return true;
    // Media-low and other are not in kStopping, so they are shown without holding the job. Ask
    // fetches the handle afresh on each round, after a Reopen too.
    for (pappl_preason_t reasons = Ask(); reasons & kStopping; reasons = Ask()) {
        papplJobSetMessage(job_, "%s", Waiting(reasons));
        std::this_thread::sleep_for(kPollInterval);
        if (papplJobIsCanceled(job_)) return false;
        // A printer that stopped answering may have been switched off and on: its connection
        // is new then.
        if (reasons & PAPPL_PREASON_OFFLINE) SdkDeviceSchemes::Reopen(device_);
    }
    papplJobSetMessage(job_, "Printing");
    return true;
}

bool JobPrinterCheck::Printed() {
    if (!AskingHandle()) return true;
    const int result =
        Pos_QueryPrintResult(AskingHandle(), SdkDeviceSchemes::kPrintResultTimeoutMs);
    Ask();
    // Just these two results fail the job; another non-zero result is logged and counts as
    // printed.
    if (result == KV_ERROR_PRINT_FAILED || result == KV_ERROR_PRINTER_OFFLINE) {
        papplJobSetMessage(job_, "The printer says the job did not print (%s)",
                           result == KV_ERROR_PRINT_FAILED ? "failed" : "off line");
        return false;
    }
    if (result != 0)
        papplLogJob(job_, PAPPL_LOGLEVEL_INFO, "The printer gives no print result (%d)", result);
    return true;
}
