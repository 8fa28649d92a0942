#include "PrinterQueries.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "AnswerBits.h"
#include "CommandBytes.h"
#include "KVCommandBuffer.h"
#include "port/KVDiagnostics.h"

using namespace QueryCommand;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kByteWait = std::chrono::milliseconds(1000);
// How long before its deadline a query still silent asks the printer for its status one last
// time, so that the answer can still come: a request with no time left for its answer is only
// an answer that the next query would have to set aside.
constexpr auto kProbeAnswerTime = std::chrono::milliseconds(250);
// How long the status query waits, once its four bytes came, for more when answers owed to
// earlier queries may have come first: the printer sends the four together, so their tail
// follows at once.
constexpr auto kLateAnswerGrace = std::chrono::milliseconds(200);
// The wait that takes the bytes already received and no more.
constexpr auto kNoWait = std::chrono::milliseconds(1);
// What a reply that settles nothing returns: the query goes on waiting for its answer.
constexpr int kKeepWaiting = 1;

// The end of a whole exchange, requests and answers alike, at its caller's time-out to the
// millisecond: a printer trickling bytes cannot stretch a query past it.
class ExchangeDeadline {
  public:
    explicit ExchangeDeadline(unsigned int timeoutMs)
        : end_(Clock::now() + std::chrono::milliseconds(timeoutMs)) {}

    bool Passed() const { return Clock::now() >= end_; }
    Clock::time_point End() const { return end_; }
    // The end of a wait of `wait`, cut at the deadline.
    Clock::time_point Within(Clock::duration wait) const {
        return std::min(Clock::now() + wait, end_);
    }
    // The end of the next wait for a byte, after which a silent printer is asked again: a second
    // on, but not past the last moment a request's answer can still come in time; from then on
    // the deadline.
    Clock::time_point SilenceEnd() const {
        const auto lastAsk = end_ - kProbeAnswerTime;
        const auto now = Clock::now();
        return now < lastAsk ? std::min(now + kByteWait, lastAsk) : end_;
    }
    // What is left, for a request's write: at least 1 ms, so that the write is still tried.
    unsigned int MillisecondsLeft() const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end_ - Clock::now());
        return static_cast<unsigned int>(std::max<long long>(left.count(), 1));
    }

  private:
    Clock::time_point end_;
};

bool Ready(KVIO* port) {
    return port != nullptr && port->IsOpened() && port->IsWritable() && port->IsReadable();
}

// Writes a request: 0 when it all went out, else the query's result code.
int WriteRequest(KVIO* port, const KVCommandBuffer& request, const ExchangeDeadline& deadline) {
    return port->WriteRequest(request.Data(), static_cast<int>(request.Size()),
                              deadline.MillisecondsLeft());
}

// Reads `length` answer bytes before `end`: how many came, or KV_ERROR_READ.
int ReadAnswer(KVIO* port, unsigned char* answer, int length, Clock::time_point end) {
    int got = 0;
    while (got < length && port->IsOpened() && Clock::now() < end) {
        const int result = port->ReadBefore(answer + got, length - got, end);
        if (result < 0) return KV_ERROR_READ;
        got += result;
    }
    return got;
}

int ReadAnswer(KVIO* port, unsigned char* answer, int length, const ExchangeDeadline& deadline) {
    return ReadAnswer(port, answer, length, deadline.End());
}

// Clears the way for a query's request: takes the answers earlier queries gave up on, drops
// those already received and anything else that came before the request, and returns how many
// may still come ahead of this query's own answer.
unsigned int AnswersStillOwed(KVIO* port, OwedAnswers& owed) {
    unsigned int late = owed.TakeAll();
    unsigned char arrived[OwedAnswers::kMost];
    if (late > 0) {
        const int taken = port->ReadBefore(arrived, static_cast<int>(late), Clock::now() + kNoWait);
        if (taken > 0) late -= std::min(late, static_cast<unsigned int>(taken));
    }
    port->SkipAvailable();
    return late;
}

// Waits for the first byte of an answer until the deadline. On return, `byte` holds it and the
// result is 0, or the result is the query's code (-1 closed, -3 read failure, -4 time); after
// each silence (see ExchangeDeadline::SilenceEnd) that ends before the deadline, `silence` may
// end the wait with a code of its own.
template <typename OnSilence>
int WaitForByte(KVIO* port, const ExchangeDeadline& deadline, unsigned char* byte,
                OnSilence&& silence) {
    while (port->IsOpened()) {
        if (deadline.Passed()) return KV_ERROR_TIMEOUT;
        const int got = port->ReadBefore(byte, 1, deadline.SilenceEnd());
        if (got < 0) return KV_ERROR_READ;
        if (got == 1) return 0;
        if (deadline.Passed()) return KV_ERROR_TIMEOUT;
        const int result = silence();
        if (result != 0) return result;
    }
    return KV_ERROR_PORT;
}

unsigned int LittleEndian32(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<unsigned int>(bytes[3]) << 24;
}

// Reads the rest of a print-result reply after its mark. Returns the result when the reply is
// for `sequence`, or kKeepWaiting.
int ReadPrintResultReply(KVIO* port, const ExchangeDeadline& deadline, unsigned int sequence) {
    using namespace PrintResultAnswer;
    unsigned char reply[kLength] = {kMark};
    unsigned char& result = reply[kResultIndex];
    if (ReadAnswer(port, &result, 1, deadline) != 1) return kKeepWaiting;
    if (result != kPrinted && result != kFailed) return kKeepWaiting;
    const int rest = static_cast<int>(kLength - kJobIndex);
    if (ReadAnswer(port, reply + kJobIndex, rest, deadline) != rest) return kKeepWaiting;
    const unsigned int echoed = LittleEndian32(reply + kJobIndex);
    if (echoed != sequence) {
        KVDiagnostics::Print(stdout, "dwSendIndex:%d dwRecvIndex:%d\r\n",
                             static_cast<int>(sequence), static_cast<int>(echoed));
        return kKeepWaiting;
    }
    KVDiagnostics::Print(stdout, "Ticket Result: %02X %02X %02X %02X %02X %02X %02X\r\n", reply[0],
                         reply[1], reply[2], reply[3], reply[4], reply[5], reply[6]);
    return result == kPrinted ? 0 : KV_ERROR_PRINT_FAILED;
}

int CheckRealTimeStatus(unsigned char byte) {
    if (!StatusAnswer::kFixed.In(byte)) return kKeepWaiting;
    KVDiagnostics::Print(stdout, "Printer RT Status: %02X\r\n", byte);
    return (byte & StatusAnswer::kOffline) != 0 ? KV_ERROR_PRINTER_OFFLINE : kKeepWaiting;
}

unsigned char RandomDigit() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<unsigned char>('0' + std::uniform_int_distribution<int>(0, 9)(generator));
}

}  // namespace

int QueryPrinterStatus(KVIO* port, unsigned int timeoutMs, OwedAnswers& owed) {
    if (!Ready(port)) return KV_ERROR_PORT;
    const ExchangeDeadline deadline(timeoutMs);
    const unsigned int late = AnswersStillOwed(port, owed);
    if (WriteRequest(port, kAllRealTimeStatus, deadline) != 0) {
        owed.Owe(late);
        return KV_ERROR_PORT;
    }
    // Owed answers come before these four, if at all: the answer is the last four bytes.
    unsigned char received[4 + OwedAnswers::kMost];
    const int got = ReadAnswer(port, received, 4, deadline);
    if (got != 4) {
        owed.Owe(late + 4 - static_cast<unsigned int>(std::max(got, 0)));
        return KV_ERROR_PORT;
    }
    const int more = late == 0 ? 0
                               : ReadAnswer(port, received + 4, static_cast<int>(late),
                                            deadline.Within(kLateAnswerGrace));
    const unsigned char* status = received + std::max(more, 0);
    // Four bytes that are not all status bytes are no answer to the request, and taking them
    // as one would report a printer state nobody knows.
    if (!std::all_of(status, status + 4,
                     [](unsigned char byte) { return StatusAnswer::kFixed.In(byte); }))
        return KV_ERROR_READ;
    return static_cast<int>(LittleEndian32(status));
}

int QueryPrinterBufferEmpty(KVIO* port, unsigned int timeoutMs, OwedAnswers& owed) {
    if (!Ready(port)) return KV_ERROR_PORT;
    const ExchangeDeadline deadline(timeoutMs);
    unsigned int late = AnswersStillOwed(port, owed);
    // This query's requests not answered yet: each is answered, in order, once the printer has
    // worked through what came before it.
    unsigned int unanswered = 0;
    const auto endWith = [&](int result) {
        owed.Owe(late + unanswered);
        return result;
    };
    for (;;) {
        if (!port->IsOpened()) return endWith(KV_ERROR_PORT);
        if (deadline.Passed()) return endWith(KV_ERROR_TIMEOUT);
        const int sent = WriteRequest(port, kPaperSensorStatus, deadline);
        if (sent != 0) return endWith(sent);
        ++unanswered;
        const Clock::time_point askAgain = deadline.Within(kByteWait);
        unsigned char answer = 0;
        int got = 0;
        // Answers owed to earlier queries come first: they are dropped.
        while ((got = port->ReadBefore(&answer, 1, askAgain)) == 1 && late > 0) --late;
        if (got < 0) return endWith(KV_ERROR_READ);
        if (got == 1) {
            --unanswered;
            return endWith(PaperSensorAnswer::kFixed.In(answer) ? 0 : KV_ERROR_READ);
        }
    }
}

int QueryPrintResult(KVIO* port, unsigned int timeoutMs, unsigned int sequence, OwedAnswers& owed) {
    if (port == nullptr || !port->IsOpened()) return KV_ERROR_PORT;
    const ExchangeDeadline deadline(timeoutMs);
    unsigned int late = AnswersStillOwed(port, owed);
    // This query's real-time status requests not answered yet: a status byte means something
    // only as the answer to one of them.
    unsigned int asked = 0;
    const auto endWith = [&](int result) {
        owed.Owe(late + asked);
        return result;
    };
    KVCommandBuffer request = kPrintResult;
    const int sent = WriteRequest(port, request.AppendLE32(sequence), deadline);
    if (sent != 0) return endWith(sent);
    for (;;) {
        unsigned char byte = 0;
        // A silent printer is asked for its real-time status, whose answer tells off-line.
        const int waited = WaitForByte(port, deadline, &byte, [&] {
            const int result = WriteRequest(port, kPrinterRealTimeStatus, deadline);
            if (result == 0) ++asked;
            return result;
        });
        if (waited != 0) return endWith(waited);
        int result = kKeepWaiting;
        if (byte == PrintResultAnswer::kMark) {
            result = ReadPrintResultReply(port, deadline, sequence);
        } else if (late > 0) {
            --late;  // an earlier query's answer
        } else if (asked > 0) {
            --asked;
            result = CheckRealTimeStatus(byte);
        }
        if (result != kKeepWaiting) return endWith(result);
    }
}

void IdentityAnswer(const unsigned char digits[4], unsigned char answer[6]) {
    IdentityCheckAnswer::Proof(digits, answer);
}

int CheckPrinter(KVIO* port, unsigned int timeoutMs, OwedAnswers& owed) {
    if (port == nullptr || !port->IsOpened()) return KV_ERROR_PORT;
    const ExchangeDeadline deadline(timeoutMs);
    unsigned int late = AnswersStillOwed(port, owed);
    unsigned char digits[kIdentityDigits];
    for (unsigned char& digit : digits) digit = RandomDigit();
    KVCommandBuffer request = kIdentityRequest;
    const int sent = WriteRequest(port, request.Append(digits, kIdentityDigits), deadline);
    if (sent != 0) return sent;
    using namespace IdentityCheckAnswer;
    unsigned char reply[kLength];
    int waited = 0;
    // Answers owed to earlier queries come first; the reply starts with its mark.
    for (;;) {
        waited = WaitForByte(port, deadline, reply, [] { return 0; });
        if (waited != 0 || reply[0] == kMarks[0] || late == 0) break;
        --late;
    }
    if (waited != 0) {
        owed.Owe(late);
        return waited;
    }
    unsigned char expected[kProofLength];
    Proof(digits, expected);
    const int rest = static_cast<int>(kLength - 1);
    const bool valid = ReadAnswer(port, reply + 1, rest, deadline) == rest &&
                       reply[0] == kMarks[0] && reply[1] == kMarks[1] &&
                       std::equal(expected, expected + kProofLength, reply + sizeof kMarks);
    return valid ? 0 : KV_ERROR_UNKNOWN_PRINTER;
}
