/*
 * Takes one look at a printer: Run() gets a handle, from the held port if that has one and else by
 * opening the port, queries the status and sorts the outcome into a Result. After an answer a
 * HeldPort, if given, keeps the handle; otherwise it is closed. A failed open is judged by the
 * SDK's error text, a failed query by its return code.
 */
#include "StatusPoll.h"

#include <chrono>
#include <cstring>

#include "HeldPort.h"
#include "kvsdk.h"

namespace {

// The SDK names a device another program holds this way (its exclusive open failing with EBUSY
// or EWOULDBLOCK); it has no code of its own for it.
bool SaysBusy(const char* reason) {
    // 12 is the length of "Device busy:", so the device name after it is not compared.
    return std::strncmp(reason, "Device busy:", 12) == 0;
}

StatusPoll::Result ResultOfQuery(int status) {
    if (status >= 0) return StatusPoll::Result::Answered;
    return status == KV_ERROR_READ ? StatusPoll::Result::BadAnswer : StatusPoll::Result::NoAnswer;
}

}  // namespace

StatusPoll StatusPoll::Run(const std::string& port, double timeoutSeconds, HeldPort* held) {
    const auto start = std::chrono::steady_clock::now();
    const auto timeoutMs = static_cast<unsigned int>(timeoutSeconds * 1000);
    StatusPoll poll;
    KVPrinterHandle* handle = held != nullptr ? held->Handle(port) : nullptr;
    if (handle == nullptr) handle = Port_OpenByName(port.c_str(), timeoutMs);
    if (handle == nullptr) {
        // Read before held->Close(), as a later SDK call may replace the last error.
        poll.reason = Port_GetLastErrorText();
        poll.result = ResultOfOpenFailure(poll.reason);
        if (held != nullptr) held->Close();
    } else {
        const int status = Pos_QueryPrinterStatus(handle, timeoutMs);
        poll.result = ResultOfQuery(status);
        if (held != nullptr && poll.result == Result::Answered) {
            // From here held has charge of the handle, even one opened just above.
            held->Keep(port, handle);
        } else if (held != nullptr && held->Handle(port) == handle) {
            // Closed through held, which would otherwise go on offering a closed handle at the
            // next look.
            held->Close();
        } else {
            // Opened by this call and not held, so it must be closed here.
            Port_Close(handle);
        }
        if (poll.result == Result::Answered) {
            poll.bytes = StatusQueryBytes(status);
            poll.condition = ConditionFromStatusQuery(status);
        } else {
            poll.reason = poll.result == Result::BadAnswer ? "the answer was not a status"
                                                           : "no status came in time";
        }
    }
    poll.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return poll;
}

StatusPoll::Result StatusPoll::ResultOfOpenFailure(const std::string& reason) {
    return SaysBusy(reason.c_str()) ? Result::Busy : Result::Unreachable;
}

const char* StatusPoll::ResultName(Result result) {
    switch (result) {
        case Result::Answered:
            return "ok";
        case Result::Busy:
            return "busy";
        case Result::Unreachable:
            return "unreachable";
        case Result::NoAnswer:
            return "timeout";
        case Result::BadAnswer:
            return "bad_answer";
    }
    return "timeout";
}
