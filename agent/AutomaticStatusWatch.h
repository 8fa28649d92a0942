#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "AnswerReader.h"
#include "HeldPort.h"
#include "PrinterAnswers.h"
#include "StatusPoll.h"

// Watches a printer that sends its status by itself: its port is held open, the printer is
// asked once per connection (GS a) to send an automatic status block at once and again at each
// change, and each look reads what it sent since the last, the newest block giving the
// condition. A printer that has sent no block within its time-out of the request ignores GS a:
// from then on each look is a real-time status poll on the held port (told once on standard
// error), until the port is opened afresh. The port's reader thread gathers what comes, so a
// look takes it without waiting (but for the first block). Not thread-safe: one look at a time.
class AutomaticStatusWatch {
  public:
    explicit AutomaticStatusWatch(std::string printerName);
    ~AutomaticStatusWatch();
    AutomaticStatusWatch(const AutomaticStatusWatch&) = delete;
    AutomaticStatusWatch& operator=(const AutomaticStatusWatch&) = delete;

    StatusPoll Look(const std::string& port, double timeoutSeconds);
    // Whether the printer sent no block after the request and is polled instead.
    bool PollsInstead() const { return pollsInstead_; }

  private:
    StatusPoll LookUntimed(const std::string& port, double timeoutSeconds);
    // Reads what the printer sent, waiting up to `firstWaitMs` for the first block; false when
    // the port failed.
    bool ReadSent(unsigned int firstWaitMs);
    // The port's reader and closing threads.
    static void OnBytes(const unsigned char* bytes, int count, void* user);
    static void OnClosed(void* user);
    bool AskForBlocks(KVPrinterHandle* handle, unsigned int timeoutMs);
    void StartConnection();
    StatusPoll PollInstead(const std::string& port, double timeoutSeconds);

    std::string printerName_;
    std::mutex receivedMutex_;
    std::condition_variable received_;
    std::vector<uint8_t> unread_;
    bool portClosed_ = false;
    HeldPort held_;
    AnswerReader reader_;
    bool asked_ = false;
    bool blockSeen_ = false;
    bool pollsInstead_ = false;
    bool toldPollingInstead_ = false;
    PrinterCondition condition_;
    uint8_t errorByte_ = 0;
};
