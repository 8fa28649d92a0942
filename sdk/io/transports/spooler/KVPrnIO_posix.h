#pragma once

#include <atomic>
#include <string>

#include "transports/spooler/KVPrnIO.h"

typedef struct _http_s http_t;

// A CUPS queue. Open starts a raw job titled "PrinterIO" on the named queue; writes go into its
// document; Flush ends the job (it prints) and starts the next; Close ends the last one. A job
// that got no bytes is cancelled instead of ended, so no empty job stays held on the queue. The
// server is whichever libcups is set up for (CUPS_SERVER, client.conf). Used from one thread at a
// time: Flush and Close must not overlap a write.
class KVPrnIO_posix : public KVPrnIO {
  public:
    ~KVPrnIO_posix() override;

    bool Open(const char* queue) override;
    bool IsOpened() override;
    void DoClose() override;
    void Flush() override;
    // The count the print service took, or -1 when it refused (the job stays open).
    int RawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs) override;
    // The print service has nothing to read back.
    int RawRead(unsigned char* buffer, int length, unsigned int timeoutMs,
                const std::atomic<bool>* cancel) override;

  private:
    // Creates a job on the queue and opens its raw document; false with the reason kept.
    bool StartJob();
    void FinishJob();

    std::atomic<http_t*> http_{nullptr};
    std::string queue_;
    int job_ = 0;
    bool jobHasBytes_ = false;
};
