/*
 * Keeps a printer's latest automatic status and turns it into a StatusPoll at each look. Bytes
 * arrive through OnBytes into unread_; ReadSent takes them out and feeds reader_, whose sink
 * records the newest block in blockSeen_, condition_ and errorByte_. Only unread_ and portClosed_
 * are shared with the port's callbacks, and receivedMutex_ guards those two. The other state
 * belongs to the looking thread and starts afresh with each connection, except the note that the
 * fallback to polling has been told.
 */
#include "AutomaticStatusWatch.h"

#include <chrono>
#include <cstdio>

#include "CommandBytes.h"
#include "kvsdk.h"

namespace {

// The request for a block at every change of drawer, off line, errors and paper.
const std::array<uint8_t, 3> kAskForBlocks = {QueryCommand::kAutomaticStatus[0],
                                              QueryCommand::kAutomaticStatus[1],
                                              QueryCommand::kAutomaticStatusAll};

}  // namespace

AutomaticStatusWatch::AutomaticStatusWatch(std::string printerName)
    : printerName_(std::move(printerName)) {
    // Each block overwrites the one before, so after several changes between two looks the last
    // one counts. The sink captures this, which ties it to the object's address.
    reader_.SetAutomaticStatusSink([this](const uint8_t* block) {
        blockSeen_ = true;
        condition_ = ConditionFromAutomaticStatus(block);
        errorByte_ = block[AutomaticStatusAnswer::kErrorByte];
    });
}

AutomaticStatusWatch::~AutomaticStatusWatch() {
    // Before the members the callbacks use go.
    held_.Close();
}

// The callback has no object of its own, so `user` carries the watch given to
// Port_SetReadCallback. The bytes are only stored here; parsing them is left to the look.
void AutomaticStatusWatch::OnBytes(const unsigned char* bytes, int count, void* user) {
    auto* watch = static_cast<AutomaticStatusWatch*>(user);
    std::lock_guard<std::mutex> lock(watch->receivedMutex_);
    watch->unread_.insert(watch->unread_.end(), bytes, bytes + count);
    watch->received_.notify_all();
}

void AutomaticStatusWatch::OnClosed(void* user) {
    auto* watch = static_cast<AutomaticStatusWatch*>(user);
    std::lock_guard<std::mutex> lock(watch->receivedMutex_);
    watch->portClosed_ = true;
    watch->received_.notify_all();
}

// Runs before a new port is opened, while no callback of the new connection is set, so bytes left
// from the former one cannot be taken for the new printer state. toldPollingInstead_ stays, which
// keeps the message to one per watch.
void AutomaticStatusWatch::StartConnection() {
    {
        std::lock_guard<std::mutex> lock(receivedMutex_);
        unread_.clear();
        portClosed_ = false;
    }
    reader_.Reset();
    asked_ = false;
    blockSeen_ = false;
    pollsInstead_ = false;
}

StatusPoll AutomaticStatusWatch::Look(const std::string& port, double timeoutSeconds) {
    const auto start = std::chrono::steady_clock::now();
    StatusPoll look = LookUntimed(port, timeoutSeconds);
    look.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return look;
}

// Opens the port if none is held, asks for blocks once, then takes what has come. A failed request
// or a closed port drops the held port, so the next look begins with a new connection and a new
// request.
StatusPoll AutomaticStatusWatch::LookUntimed(const std::string& port, double timeoutSeconds) {
    const auto timeoutMs = static_cast<unsigned int>(timeoutSeconds * 1000);
    StatusPoll look;
    KVPrinterHandle* handle = held_.Handle(port);
    if (handle == nullptr) {
        StartConnection();
        handle = Port_OpenByName(port.c_str(), timeoutMs);
        if (handle == nullptr) {
            look.reason = Port_GetLastErrorText();
            look.result = StatusPoll::ResultOfOpenFailure(look.reason);
            return look;
        }
        held_.Keep(port, handle);
        Port_SetReadCallback(handle, &AutomaticStatusWatch::OnBytes, this);
        Port_SetClosedCallback(handle, &AutomaticStatusWatch::OnClosed, this);
    }
    if (pollsInstead_) return PollInstead(port, timeoutSeconds);
    if (!asked_ && !AskForBlocks(handle, timeoutMs)) {
        held_.Close();
        look.reason = "the automatic status request could not be sent";
        return look;
    }
    // Until a block has come this waits up to the whole time-out. Afterwards it waits 0 ms, and a
    // printer that sent nothing new is reported with its last condition, since it sends only on
    // change.
    if (!ReadSent(blockSeen_ ? 0 : timeoutMs)) {
        held_.Close();
        look.reason = "the port closed";
        return look;
    }
    if (!blockSeen_) return PollInstead(port, timeoutSeconds);
    look.result = StatusPoll::Result::Answered;
    look.condition = condition_;
    // The readings look at the errors where DLE EOT 3 has them; a block has them in those bits.
    look.bytes[2] = errorByte_;
    return look;
}

bool AutomaticStatusWatch::AskForBlocks(KVPrinterHandle* handle, unsigned int timeoutMs) {
    const int written =
        Port_Write(handle, kAskForBlocks.data(), int(kAskForBlocks.size()), timeoutMs);
    // A request written in part counts as a failure; asked_ stays false and the caller closes the
    // port.
    if (written != int(kAskForBlocks.size())) return false;
    // The reader learns of the request before ReadSent, on this same thread, hands it any answer.
    reader_.Sent(CommandId::AutomaticStatus, kAskForBlocks.data(), kAskForBlocks.size());
    asked_ = true;
    return true;
}

bool AutomaticStatusWatch::ReadSent(unsigned int firstWaitMs) {
    std::vector<uint8_t> bytes;
    {
        std::unique_lock<std::mutex> lock(receivedMutex_);
        // The predicate covers bytes that came before the wait began and wakes without cause. When
        // the time runs out, fewer bytes than a whole block are still taken below.
        received_.wait_for(lock, std::chrono::milliseconds(firstWaitMs), [this] {
            return portClosed_ || unread_.size() >= AutomaticStatusAnswer::kLength;
        });
        if (portClosed_) return false;
        // Swapping empties unread_ in one step, so the port's thread is not held up while the
        // bytes are parsed outside the lock.
        bytes.swap(unread_);
    }
    reader_.Received(bytes.data(), bytes.size(), [](const ExplainedItem&) {});
    return true;
}

StatusPoll AutomaticStatusWatch::PollInstead(const std::string& port, double timeoutSeconds) {
    if (!pollsInstead_ && !toldPollingInstead_) {
        std::fprintf(stderr,
                     "Printer %s sent no automatic status: its real-time status is polled "
                     "instead\n",
                     printerName_.c_str());
        toldPollingInstead_ = true;
    }
    // Later looks on this connection come straight here and skip the wait for a block.
    // StartConnection clears the flag, so a reopened printer is asked again.
    pollsInstead_ = true;
    return StatusPoll::Run(port, timeoutSeconds, &held_);
}
