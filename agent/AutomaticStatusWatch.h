#pragma once

#include <cstdint>
#include <string>

#include "AnswerReader.h"
#include "HeldPort.h"
#include "PrinterAnswers.h"
#include "StatusPoll.h"

// Watches a printer that sends its status by itself: its port is held open, the printer is
// asked once per connection (GS a) to send an automatic status block at once and again at each
// change, and each look reads what it sent since the last, the newest block giving the
// condition. A printer that has sent no block within its time-out of the request ignores GS a:
// from then on each look is a real-time status poll on the held port (told once on standard
// error), until the port is opened afresh. Not thread-safe: one look at a time.
class AutomaticStatusWatch {
  public:
    explicit AutomaticStatusWatch(std::string printerName);

    StatusPoll Look(const std::string& port, double timeoutSeconds);
    // Whether the printer sent no block after the request and is polled instead.
    bool PollsInstead() const { return pollsInstead_; }

  private:
    // Reads what the printer sent, waiting up to `firstWaitMs` for the first block; false when
    // the port failed.
    bool ReadSent(KVPrinterHandle* handle, unsigned int firstWaitMs);
    bool AskForBlocks(KVPrinterHandle* handle, unsigned int timeoutMs);
    void StartConnection();
    StatusPoll PollInstead(const std::string& port, double timeoutSeconds);

    std::string printerName_;
    HeldPort held_;
    AnswerReader reader_;
    bool asked_ = false;
    bool blockSeen_ = false;
    bool pollsInstead_ = false;
    bool toldPollingInstead_ = false;
    PrinterCondition condition_;
    uint8_t errorByte_ = 0;
};
