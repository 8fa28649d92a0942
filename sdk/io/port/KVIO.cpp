#include "port/KVIO.h"

#include <algorithm>
#include <tuple>

#include "port/KVOpenError.h"
#include "port/KVTimeBudget.h"
#include "text/KVLocalText.h"

namespace {
// A fixed wait for each answer byte of WriteAndReadByte, before the request is sent again.
constexpr unsigned int kAnswerWaitMs = 1000;
}  // namespace

bool KVIO::Open(const char*) {
    return false;
}

bool KVIO::Open(const std::string& name) {
    return Open(name.c_str());
}

// A null name is passed on as null; only a name that fails to convert is an error here.
bool KVIO::Open(const char16_t* name) {
    const auto local = WideToLocal(name);
    if (name != nullptr && local == nullptr) {
        SetOpenError("The port name cannot be written in this system's character set");
        return false;
    }
    return Open(local.get());
}

bool KVIO::IsOpened() {
    return false;
}
bool KVIO::IsReadable() {
    return IsOpened();
}
bool KVIO::IsWritable() {
    return IsOpened();
}
void KVIO::DoClose() {}

void KVIO::Close() {
    // The counter lets only the first of overlapping calls do the work. A Close made from DoClose
    // or from the closed callback sees a count above 0 and does nothing, so closing cannot
    // recurse.
    const int32_t previous = closeGuard_.fetch_add(1);
    if (previous == 0 && IsOpened()) {
        DoClose();
        NotifyClosed();
    }
    closeGuard_.fetch_sub(1);
}

void KVIO::NotifyClosed() {
    KVIOClosedCallback callback = nullptr;
    void* user = nullptr;
    {
        // Marking the port closed and fetching the callback form one step under the lock.
        // SetClosedCallback stores its callback before taking the same lock, so one side sees the
        // other and the listener is told once.
        std::lock_guard<std::mutex> lock(closedMutex_);
        closed_ = true;
        std::tie(callback, user) = closedCallback_.Get();
        closedNotified_ = callback != nullptr;
    }
    // Called after the lock is released, so the callback may itself call SetClosedCallback without
    // deadlocking.
    if (callback) callback(user);
}

void KVIO::Sleep(unsigned int) {}
void KVIO::SkipAvailable() {}
void KVIO::Skip(unsigned int) {}
void KVIO::Flush() {}
int KVIO::UnsentByteCount() {
    return 0;
}
int KVIO::DiscardUnsent() {
    return 0;
}

// A closed or unwritable port gives the port error; an open one whose class does not override this
// gives the write error.
int KVIO::RawWrite(const unsigned char*, int, unsigned int) {
    if (!IsOpened()) return KV_ERROR_PORT;
    return IsWritable() ? KV_ERROR_WRITE : KV_ERROR_PORT;
}

// Makes a single attempt and may return fewer bytes than asked; WriteFully is the form that
// continues after a short write.
int KVIO::Write(const unsigned char* bytes, int length, unsigned int timeoutMs) {
    if (!ValidTransfer(bytes, length) || !CanWrite()) return KV_ERROR_PORT;
    return ReportedRawWrite(bytes, length, timeoutMs);
}

int KVIO::RawRead(unsigned char*, int, unsigned int, const std::atomic<bool>*) {
    if (!IsOpened()) return KV_ERROR_PORT;
    return IsReadable() ? KV_ERROR_READ : KV_ERROR_PORT;
}

int KVIO::Read(unsigned char* buffer, int length, unsigned int timeoutMs,
               const std::atomic<bool>* cancel) {
    if (!ValidTransfer(buffer, length) || !CanRead()) return KV_ERROR_PORT;
    const int result = RawRead(buffer, length, timeoutMs, cancel);
    // Only received bytes are reported; a time-out (0) or an error does not reach the callback.
    if (result > 0) NotifyRead(buffer, result);
    return result;
}

int KVIO::Read(unsigned char* buffer, int length, unsigned int timeoutMs) {
    // A local flag is enough, as the call it is passed to finishes before this one returns.
    const std::atomic<bool> neverCancelled{false};
    return Read(buffer, length, timeoutMs, &neverCancelled);
}

int KVIO::ReadBefore(unsigned char* buffer, int length,
                     std::chrono::steady_clock::time_point deadline) {
    // Rounding up turns 0.4 ms left into 1 ms instead of a zero wait. A deadline already past
    // gives a negative count, which the max below turns into 0 before the cast could make it a
    // huge time-out.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return Read(buffer, length, static_cast<unsigned int>(std::max<int64_t>(left.count(), 0)));
}

int KVIO::Read(char* buffer, int length, unsigned int timeoutMs) {
    return Read(reinterpret_cast<unsigned char*>(buffer), length, timeoutMs);
}

int KVIO::ReadUntilByte(unsigned char* buffer, int max, unsigned int timeoutMs, unsigned char end) {
    if (!CanRead()) return KV_ERROR_PORT;
    const KVTimeBudget budget(timeoutMs);
    int count = 0;
    // The budget is checked between reads, and each read may itself wait for the full time-out, so
    // the call can last longer than the budget.
    while (IsOpened() && count != max && !budget.Exceeded()) {
        const int result = Read(buffer + count, 1, timeoutMs);
        // An error discards the count of bytes already stored, while a 0 result simply tries
        // again.
        if (result < 0) return result;
        // The end byte is stored and counted too: reading "OK\n" up to "\n" returns 3.
        if (result == 1 && buffer[count++] == end) break;
    }
    return count;
}

int KVIO::ReadUntilPattern(unsigned char* buffer, int max, unsigned int timeoutMs,
                           const unsigned char* pattern, int patternLength, bool* found) {
    // This return leaves the found flag unwritten, so the result has to be checked first.
    if (!CanRead() || pattern == nullptr || patternLength <= 0) return KV_ERROR_PORT;
    const KVTimeBudget budget(timeoutMs);
    int count = 0;
    int matched = 0;
    while (IsOpened() && count != max && !budget.Exceeded()) {
        unsigned char byte = 0;
        // Unlike in ReadUntilByte, a time-out or an error ends the loop here, and the bytes read
        // so far are still returned.
        if (Read(&byte, 1, timeoutMs) != 1) break;
        buffer[count++] = byte;
        if (byte == pattern[matched]) {
            ++matched;
        } else {
            // The mismatching byte may itself begin the pattern: for "AB", the input "AAB" matches
            // because the second A restarts the count at 1.
            matched = byte == pattern[0] ? 1 : 0;
        }
        if (matched == patternLength) break;
    }
    *found = matched == patternLength;
    return count;
}

int KVIO::ReadFully(unsigned char* buffer, int length, unsigned int timeoutMs) {
    if (!CanRead()) return KV_ERROR_PORT;
    const KVTimeBudget budget(timeoutMs);
    int got = 0;
    while (IsOpened() && got != length && !budget.Exceeded()) {
        const int result = Read(buffer + got, length - got, timeoutMs);
        // Every read failure is reported as the same error, and the bytes received before it are
        // not counted.
        if (result < 0) return KV_ERROR_READ;
        got += result;
    }
    return got;
}

int KVIO::WriteFully(const unsigned char* bytes, int length, unsigned int timeoutMs) {
    if (!CanWrite()) return KV_ERROR_PORT;
    const KVTimeBudget budget(timeoutMs);
    int written = 0;
    while (IsOpened() && written != length && !budget.Exceeded()) {
        // Tested again in each round, since the port may have stopped being writable after a
        // partial write.
        if (!CanWrite()) return KV_ERROR_PORT;
        const int result = ReportedRawWrite(bytes + written, length - written, timeoutMs);
        if (result < 0) return result;
        written += result;
    }
    return written;
}

// Returns the answer as 0 to 255. The whole request is sent again after each second without an
// answer, so the device may receive it several times.
int KVIO::WriteAndReadByte(const unsigned char* bytes, int length, unsigned int timeoutMs) {
    if (!CanWrite() || !IsReadable()) return KV_ERROR_PORT;
    // Drops input that arrived earlier, so that an old byte is not taken for the answer.
    SkipAvailable();
    const KVTimeBudget budget(timeoutMs);
    for (;;) {
        if (!IsOpened()) return KV_ERROR_PORT;
        // Checked before each send, never between a send and its read, so a request that went out
        // still gets its full wait.
        if (budget.Exceeded()) return KV_ERROR_TIMEOUT;
        const int sent = WriteRequest(bytes, length, timeoutMs);
        if (sent != 0) return sent;
        unsigned char answer = 0;
        const int got = Read(&answer, 1, kAnswerWaitMs);
        if (got == 1) return answer;
        if (got != 0) return KV_ERROR_READ;
    }
}

int KVIO::WriteThenRead(const unsigned char* bytes, int length, unsigned char* reply,
                        int replyLength, unsigned int timeoutMs) {
    if (!CanWrite() || !IsReadable()) return KV_ERROR_PORT;
    SkipAvailable();
    const int sent = WriteRequest(bytes, length, timeoutMs);
    // The request goes out once. Sending and reading each get the full time-out, and a reply cut
    // short by time returns its smaller count.
    return sent != 0 ? sent : ReadFully(reply, replyLength, timeoutMs);
}

// Returns 0 only when everything was sent; a partial write becomes a write error, because the rest
// is not sent later.
int KVIO::WriteRequest(const unsigned char* bytes, int length, unsigned int timeoutMs) {
    const int written = Write(bytes, length, timeoutMs);
    if (written < 0) return written;
    return written == length ? 0 : KV_ERROR_WRITE;
}

void KVIO::SetReadCallback(KVIOBytesCallback callback, void* user) {
    readCallback_.Set(callback, user);
}

void KVIO::SetWriteCallback(KVIOBytesCallback callback, void* user) {
    writeCallback_.Set(callback, user);
}

void KVIO::SetClosedCallback(KVIOClosedCallback callback, void* user) {
    closedCallback_.Set(callback, user);
    // A port that closed before anyone listened (a printer hanging up right after the connect,
    // seen by the reader before the caller got here) is told now, so it is never missed.
    bool tellNow = false;
    {
        std::lock_guard<std::mutex> lock(closedMutex_);
        // Testing IsOpened keeps a port that has been opened again from being reported as closed,
        // and the notified flag prevents a second report of the same closure.
        tellNow = callback != nullptr && closed_ && !closedNotified_ && !IsOpened();
        if (tellNow) closedNotified_ = true;
    }
    if (tellNow) callback(user);
}

bool KVIO::ValidTransfer(const unsigned char* buffer, int length) {
    // A null buffer is accepted only for an empty transfer.
    return length >= 0 && (buffer != nullptr || length == 0);
}

bool KVIO::NotifyRead(const unsigned char* bytes, int count) const {
    return readCallback_.Notify(bytes, count);
}

void KVIO::NotifyWritten(const unsigned char* bytes, int count) const {
    writeCallback_.Notify(bytes, count);
}

int KVIO::ReportedRawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs) {
    const int result = RawWrite(bytes, length, timeoutMs);
    // Reports the count actually written: if 60 of 100 bytes go out, the callback sees those 60,
    // and WriteFully's next round reports the rest.
    if (result > 0) NotifyWritten(bytes, result);
    return result;
}
