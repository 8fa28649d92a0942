#include "PrinterQueries.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "CommandBytes.h"
#include "KVCommandBuffer.h"
#include "port/KVDiagnostics.h"
#include "port/KVTimeBudget.h"

using namespace QueryCommand;

namespace {

constexpr unsigned int kByteWaitMs = 1000;
// What a reply that settles nothing returns: the query goes on waiting for its answer.
constexpr int kKeepWaiting = 1;

bool Ready(KVIO* port) {
    return port != nullptr && port->IsOpened() && port->IsWritable() && port->IsReadable();
}

// Writes a request: 0 when it all went out, else the query's result code.
int WriteRequest(KVIO* port, const KVCommandBuffer& request, unsigned int timeoutMs) {
    return port->WriteRequest(request.Data(), static_cast<int>(request.Size()), timeoutMs);
}

// Waits for the first byte of an answer until the budget runs out. On return, `byte` holds it
// and the result is 0, or the result is the query's code (-1 closed, -3 read failure, -4 time).
template <typename OnSilence>
int WaitForByte(KVIO* port, const KVTimeBudget& budget, unsigned char* byte, OnSilence&& silence) {
    while (port->IsOpened()) {
        if (budget.Exceeded()) return KV_ERROR_TIMEOUT;
        const int got = port->Read(byte, 1, kByteWaitMs);
        if (got < 0) return KV_ERROR_READ;
        if (got == 1) return 0;
        const int result = silence();
        if (result != 0) return result;
    }
    return KV_ERROR_PORT;
}

unsigned int LittleEndian32(const unsigned char* bytes) {
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<unsigned int>(bytes[3]) << 24;
}

// A print-result reply: its mark, done or failed, the echoed sequence number (four bytes,
// little-endian) and one more byte.
constexpr int kResultIndex = 1;
constexpr int kEchoIndex = 2;
constexpr int kPrintResultReplyLength = 7;

// Reads the rest of a print-result reply after its mark. Returns the result when the reply is
// for `sequence`, or kKeepWaiting.
int ReadPrintResultReply(KVIO* port, unsigned int timeoutMs, unsigned int sequence) {
    unsigned char reply[kPrintResultReplyLength] = {kPrintResultMark};
    unsigned char& result = reply[kResultIndex];
    if (port->Read(&result, 1, timeoutMs) != 1) return kKeepWaiting;
    if (result != kPrintResultDone && result != kPrintResultFailed) return kKeepWaiting;
    const int rest = kPrintResultReplyLength - kEchoIndex;
    if (port->ReadFully(reply + kEchoIndex, rest, timeoutMs) != rest) return kKeepWaiting;
    const unsigned int echoed = LittleEndian32(reply + kEchoIndex);
    if (echoed != sequence) {
        KVDiagnostics::Print(stdout, "dwSendIndex:%d dwRecvIndex:%d\r\n",
                             static_cast<int>(sequence), static_cast<int>(echoed));
        return kKeepWaiting;
    }
    KVDiagnostics::Print(stdout, "Ticket Result: %02X %02X %02X %02X %02X %02X %02X\r\n", reply[0],
                         reply[1], reply[2], reply[3], reply[4], reply[5], reply[6]);
    return result == kPrintResultDone ? 0 : KV_ERROR_PRINT_FAILED;
}

int CheckRealTimeStatus(unsigned char byte) {
    if ((byte & kRealTimeStatusMarkBits) != kRealTimeStatusMarkBits) return kKeepWaiting;
    KVDiagnostics::Print(stdout, "Printer RT Status: %02X\r\n", byte);
    return (byte & kRealTimeStatusOffline) != 0 ? KV_ERROR_PRINTER_OFFLINE : kKeepWaiting;
}

unsigned char RandomDigit() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<unsigned char>('0' + std::uniform_int_distribution<int>(0, 9)(generator));
}

}  // namespace

int QueryPrinterStatus(KVIO* port, unsigned int timeoutMs) {
    if (!Ready(port)) return KV_ERROR_PORT;
    unsigned char status[4];
    const int got =
        port->WriteThenRead(kAllRealTimeStatus.data(), static_cast<int>(kAllRealTimeStatus.size()),
                            status, 4, timeoutMs);
    return got == 4 ? static_cast<int>(LittleEndian32(status)) : KV_ERROR_PORT;
}

int QueryPrinterBufferEmpty(KVIO* port, unsigned int timeoutMs) {
    if (!Ready(port)) return KV_ERROR_PORT;
    const int answer = port->WriteAndReadByte(
        kPaperSensorStatus.data(), static_cast<int>(kPaperSensorStatus.size()), timeoutMs);
    return answer >= 0 ? 0 : answer;
}

int QueryPrintResult(KVIO* port, unsigned int timeoutMs, unsigned int sequence) {
    if (port == nullptr || !port->IsOpened()) return KV_ERROR_PORT;
    port->SkipAvailable();
    KVCommandBuffer request = kPrintResult;
    const int sent = WriteRequest(port, request.AppendLE32(sequence), timeoutMs);
    if (sent != 0) return sent;
    const KVTimeBudget budget(timeoutMs);
    for (;;) {
        unsigned char byte = 0;
        // A silent printer is asked for its real-time status, whose answer tells off-line.
        const int waited = WaitForByte(port, budget, &byte, [&] {
            return WriteRequest(port, kPrinterRealTimeStatus, timeoutMs);
        });
        if (waited != 0) return waited;
        const int result = byte == kPrintResultMark
                               ? ReadPrintResultReply(port, timeoutMs, sequence)
                               : CheckRealTimeStatus(byte);
        if (result != kKeepWaiting) return result;
    }
}

void IdentityAnswer(const unsigned char digits[4], unsigned char answer[6]) {
    unsigned int sum = 0;
    answer[4] = 0;
    for (int i = 0; i < 4; ++i) {
        answer[i] = static_cast<unsigned char>('0' + 9 - (digits[i] - '0'));
        answer[4] ^= answer[i];
    }
    for (int i = 0; i < 5; ++i) sum += answer[i];
    answer[5] = static_cast<unsigned char>(sum & 0xFF);
}

int CheckPrinter(KVIO* port, unsigned int timeoutMs) {
    if (port == nullptr || !port->IsOpened()) return KV_ERROR_PORT;
    port->SkipAvailable();
    unsigned char digits[4];
    for (unsigned char& digit : digits) digit = RandomDigit();
    KVCommandBuffer request = kIdentityRequest;
    const int sent = WriteRequest(port, request.Append(digits, 4), timeoutMs);
    if (sent != 0) return sent;
    const KVTimeBudget budget(timeoutMs);
    unsigned char reply[8];
    const int waited = WaitForByte(port, budget, reply, [] { return 0; });
    if (waited != 0) return waited;
    unsigned char expected[6];
    IdentityAnswer(digits, expected);
    const bool valid = port->ReadFully(reply + 1, 7, timeoutMs) == 7 &&
                       reply[0] == kIdentityMarks[0] && reply[1] == kIdentityMarks[1] &&
                       std::equal(expected, expected + 6, reply + 2);
    return valid ? 0 : KV_ERROR_UNKNOWN_PRINTER;
}
