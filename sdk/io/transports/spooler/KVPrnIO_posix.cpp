/*
 * Prints through CUPS by keeping one raw job open on a queue and streaming the written bytes into
 * its document. Open connects, checks the queue and starts the first job; Flush ends the current
 * job and starts the next; DoClose ends the last one and drops the connection. A job_ of 0 means
 * no job is running, and a null http_ means the port is closed.
 */
#include "transports/spooler/KVPrnIO_posix.h"

#include <cups/cups.h>

#include "port/KVOpenError.h"

namespace {
constexpr const char* kJobTitle = "PrinterIO";
constexpr int kConnectTimeoutMs = 30000;
}  // namespace

KVPrnIO_posix::~KVPrnIO_posix() {
    WaitForThreadsToEnd();
    DoClose();
}

bool KVPrnIO_posix::Open(const char* queue) {
    if (queue == nullptr || IsOpened()) return false;
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kConnectTimeoutMs, nullptr);
    if (http == nullptr) {
        SetOpenError(std::string("Cannot reach the print service: ") + cupsServer());
        return false;
    }
    cups_dest_t* destination = cupsGetNamedDest(http, queue, nullptr);
    if (destination == nullptr) {
        SetOpenError(std::string("Unknown printer queue: ") + queue);
        httpClose(http);
        return false;
    }
    // The lookup only proves that the queue exists; later calls use its name.
    cupsFreeDests(1, destination);
    // StartJob reads both members, so they are set before it runs, and http_ is taken back if it
    // fails.
    queue_ = queue;
    http_ = http;
    if (!StartJob()) {
        http_ = nullptr;
        httpClose(http);
        return false;
    }
    return true;
}

bool KVPrnIO_posix::StartJob() {
    http_t* http = http_.load();
    job_ = cupsCreateJob(http, queue_.c_str(), kJobTitle, 0, nullptr);
    if (job_ == 0) {
        SetOpenError("Cannot start a job on " + queue_ + ": " + cupsLastErrorString());
        return false;
    }
    jobHasBytes_ = false;
    if (cupsStartDocument(http, queue_.c_str(), job_, kJobTitle, CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        SetOpenError("Cannot start a job on " + queue_ + ": " + cupsLastErrorString());
        // The job already exists on the server although its document was refused, so it is
        // cancelled to keep it off the queue.
        cupsCancelJob2(http, queue_.c_str(), job_, 0);
        job_ = 0;
        return false;
    }
    return true;
}

void KVPrnIO_posix::FinishJob() {
    if (job_ == 0) return;
    http_t* http = http_.load();
    cupsFinishDocument(http, queue_.c_str());
    // CUPS holds a job whose document is empty for ever; such a job prints nothing, so it is
    // cancelled rather than left on the queue.
    if (!jobHasBytes_) cupsCancelJob2(http, queue_.c_str(), job_, 0);
    job_ = 0;
}

bool KVPrnIO_posix::IsOpened() {
    return http_.load() != nullptr;
}

void KVPrnIO_posix::DoClose() {
    if (!IsOpened()) return;
    FinishJob();
    // The exchange empties http_ before the connection is freed, so IsOpened answers false from
    // then on.
    httpClose(http_.exchange(nullptr));
}

void KVPrnIO_posix::Flush() {
    if (!IsOpened()) return;
    FinishJob();
    // If this fails the port stays open without a job: writes answer -1 until a later Flush
    // manages to start one.
    StartJob();
}

int KVPrnIO_posix::RawWrite(const unsigned char* bytes, int length, unsigned int) {
    if (!IsOpened() || job_ == 0 || length < 0) return KV_ERROR_PORT;
    // Returns before jobHasBytes_ is set, so a job that got only empty writes still counts as
    // empty and is cancelled.
    if (length == 0) return 0;
    const http_status_t status = cupsWriteRequestData(
        http_.load(), reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    if (status != HTTP_STATUS_CONTINUE) return KV_ERROR_PORT;
    jobHasBytes_ = true;
    return length;
}

int KVPrnIO_posix::RawRead(unsigned char*, int, unsigned int, const std::atomic<bool>*) {
    return KV_ERROR_PORT;
}
