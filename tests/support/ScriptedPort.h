#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "port/KVIO.h"

// A port whose transfers follow a script the test writes, for driving the composites and the
// write rule through exact sequences of results.
//
// Reads: queued steps are taken in order; a byte step hands its bytes out (as many as each
// RawRead asks for), an error step returns its code once. With nothing queued a RawRead waits
// its time-out, like a silent device, and returns 0.
// Writes: each RawWrite takes the next queued result (a count or a negative code), a count
// accepting that many leading bytes; with nothing queued every byte is accepted.
class ScriptedPort : public KVIO {
  public:
    std::atomic<bool> opened{true};
    std::atomic<bool> readable{true};
    std::atomic<bool> writable{true};
    std::atomic<int> doCloseCalls{0};
    std::chrono::milliseconds closeDuration{0};

    void QueueBytes(const std::string& bytes) { reads_.push_back({0, bytes}); }
    void QueueReadResult(int code) { reads_.push_back({code, ""}); }
    void QueueWriteResult(int result) { writeResults_.push_back(result); }

    // Everything RawWrite accepted, in order, and the number of RawWrite calls.
    std::string written;
    int writeCalls = 0;

    bool IsOpened() override { return opened; }
    bool IsReadable() override { return opened && readable; }
    bool IsWritable() override { return opened && writable; }

    void DoClose() override {
        ++doCloseCalls;
        std::this_thread::sleep_for(closeDuration);
        opened = false;
    }

    int RawWrite(const unsigned char* bytes, int length, unsigned int) override {
        ++writeCalls;
        int result = length;
        if (!writeResults_.empty()) {
            result = writeResults_.front();
            writeResults_.pop_front();
        }
        if (result > 0) written.append(reinterpret_cast<const char*>(bytes), result);
        return result;
    }

    int RawRead(unsigned char* buffer, int length, unsigned int timeoutMs,
                const std::atomic<bool>*) override {
        if (reads_.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return 0;
        }
        Step& step = reads_.front();
        if (step.bytes.empty()) {
            const int code = step.code;
            reads_.pop_front();
            return code;
        }
        const int count = std::min<int>(length, static_cast<int>(step.bytes.size()));
        std::copy_n(step.bytes.begin(), count, buffer);
        step.bytes.erase(0, count);
        if (step.bytes.empty()) reads_.pop_front();
        return count;
    }

  private:
    struct Step {
        int code;
        std::string bytes;
    };
    std::deque<Step> reads_;
    std::deque<int> writeResults_;
};
