/*
 * Checks the port layer from the bottom up: time budgets, the base port's raw calls, the reads and
 * writes built on them, and the holder that forwards to a port. Most tests queue write results and
 * incoming bytes in a ScriptedPort, make a call, then compare its return value with the bytes that
 * reached the port and with what the callbacks logged. Queued results are used up in order and a
 * write with none queued accepts everything, so the queueing order is part of each scenario.
 * Negative results differ by cause, which is why exact values are compared.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>

#include "CallbackLog.h"
#include "ScriptedPort.h"
#include "port/KVIOHolder.h"
#include "port/KVTimeBudget.h"

namespace {

// The pointer is good only while s lives. A literal argument makes a temporary string that lasts
// to the end of the full expression: long enough for a call that takes Bytes(...) as an argument,
// too short for a stored pointer.
const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// The count bounds the copy, because the bytes may include zeros and need not end in one.
std::string Text(const unsigned char* bytes, int count) {
    return std::string(reinterpret_cast<const char*>(bytes), count);
}

// A started second counts as a whole one, so 1001 ms gives 2. UINT_MAX guards the rounding: adding
// 999 in 32 bits would wrap 4294967295 to 998 and give 0 seconds.
TEST(TimeBudget, RoundsUpToWholeSecondsWithoutWrapping) {
    const struct {
        uint32_t ms;
        uint64_t seconds;
    } cases[] = {{0, 0}, {1, 1}, {1000, 1}, {1001, 2}, {600000, 600}, {UINT_MAX, 4294968}};
    for (const auto& c : cases) EXPECT_EQ(KVTimeBudget(c.ms).Seconds(), c.seconds) << c.ms;
}

TEST(KVIO, BasePrimitivesReportWhatIsMissing) {
    ScriptedPort open;
    KVIO& base = open;
    unsigned char buffer[4];
    // The qualified name bypasses virtual dispatch, so the base version runs although the object
    // is a ScriptedPort. With both directions enabled it answers -2 for a write and -3 for a read;
    // a disabled direction or an unopened port gives -1 instead.
    EXPECT_EQ(base.KVIO::RawWrite(buffer, 4, 0), -2);
    EXPECT_EQ(base.KVIO::RawRead(buffer, 4, 0, nullptr), -3);
    open.writable = false;
    open.readable = false;
    EXPECT_EQ(base.KVIO::RawWrite(buffer, 4, 0), -1);
    EXPECT_EQ(base.KVIO::RawRead(buffer, 4, 0, nullptr), -1);
    KVIO closed;
    EXPECT_EQ(closed.RawWrite(buffer, 4, 0), -1);
    EXPECT_EQ(closed.Write(buffer, 4, 0), -1);
    EXPECT_EQ(closed.Read(buffer, 4, 0), -1);
    EXPECT_FALSE(closed.Open("x"));
}

TEST(KVIO, WriteAndReadReportPositiveCountsToCallbacks) {
    ScriptedPort port;
    CallbackLog writes, reads;
    port.SetWriteCallback(CallbackLog::Record, &writes);
    port.SetReadCallback(CallbackLog::Record, &reads);
    // The callback gets only the bytes the port accepted: 3 of 6 logs "abc". A result of 0 makes
    // no call at all, so the count stays at 1.
    port.QueueWriteResult(3);
    port.QueueWriteResult(0);
    EXPECT_EQ(port.Write(Bytes("abcdef"), 6, 0), 3);
    EXPECT_EQ(port.Write(Bytes("xyz"), 3, 0), 0);
    EXPECT_EQ(writes.bytes, "abc");
    EXPECT_EQ(writes.calls, 1);

    port.QueueBytes("hi");
    port.QueueReadResult(-1);
    unsigned char buffer[8];
    EXPECT_EQ(port.Read(buffer, 8, 0), 2);
    EXPECT_EQ(port.Read(buffer, 8, 0), -1);
    EXPECT_EQ(reads.bytes, "hi");
    EXPECT_EQ(reads.calls, 1);
}

TEST(KVIO, ReadUntilByteStopsAtTerminatorAndReturnsReadFailures) {
    ScriptedPort port;
    unsigned char buffer[16];
    port.QueueBytes("ab\ncd");
    EXPECT_EQ(port.ReadUntilByte(buffer, 16, 1000, '\n'), 3);
    EXPECT_EQ(Text(buffer, 3), "ab\n");

    ScriptedPort failing;
    failing.QueueBytes("xy");
    // Two bytes have arrived by the time the read fails, yet the result is the failure code and
    // not the count 2.
    failing.QueueReadResult(-3);
    EXPECT_EQ(failing.ReadUntilByte(buffer, 16, 1000, '\n'), -3);

    ScriptedPort limited;
    // A full buffer also ends the read normally: four bytes without a terminator return 4, and
    // "ef" is not taken.
    limited.QueueBytes("abcdef");
    EXPECT_EQ(limited.ReadUntilByte(buffer, 4, 1000, '\n'), 4);
}

TEST(KVIO, ReadUntilPatternFallsBackToFirstPatternByteOnly) {
    ScriptedPort port;
    // The third A breaks a match of two. The matcher then only checks that byte against the first
    // pattern byte, so it holds one match instead of two; the B that follows fails against the
    // second A. The AAB at offset 1 therefore goes unreported, and the failing read ends the call
    // with the 4 bytes collected.
    port.QueueBytes("AAAB");
    port.QueueReadResult(-1);
    unsigned char buffer[16];
    // Starts as the opposite of the expected value, so the check shows that the call writes the
    // flag on a miss too.
    bool found = true;
    EXPECT_EQ(port.ReadUntilPattern(buffer, 16, 1000, Bytes("AAB"), 3, &found), 4);
    EXPECT_FALSE(found);

    ScriptedPort plain;
    plain.QueueBytes("xxOK\r\nrest");
    EXPECT_EQ(plain.ReadUntilPattern(buffer, 16, 1000, Bytes("\r\n"), 2, &found), 6);
    EXPECT_TRUE(found);
    EXPECT_EQ(Text(buffer, 6), "xxOK\r\n");

    // An empty pattern is refused with -1.
    EXPECT_EQ(plain.ReadUntilPattern(buffer, 16, 1000, nullptr, 0, &found), -1);
}

TEST(KVIO, ReadFullyCollectsChunksAndMapsFailuresToMinus3) {
    ScriptedPort port;
    port.QueueBytes("12");
    port.QueueBytes("345");
    unsigned char buffer[8];
    EXPECT_EQ(port.ReadFully(buffer, 5, 1000), 5);
    EXPECT_EQ(Text(buffer, 5), "12345");

    port.QueueBytes("1");
    // The port's own -1 comes back as -3, and the one byte already received is not reported.
    port.QueueReadResult(-1);
    EXPECT_EQ(port.ReadFully(buffer, 5, 1000), -3);
}

TEST(KVIO, WriteFullyRetriesShortWritesAndStopsOnErrors) {
    ScriptedPort port;
    CallbackLog writes;
    port.SetWriteCallback(CallbackLog::Record, &writes);
    // Three rounds: 2 bytes, then none, then the remaining 3 by the unscripted default. A result
    // of 0 means try again, not failure, and it makes no callback, hence two calls for three
    // writes.
    port.QueueWriteResult(2);
    port.QueueWriteResult(0);
    EXPECT_EQ(port.WriteFully(Bytes("abcde"), 5, 1000), 5);
    EXPECT_EQ(port.written, "abcde");
    EXPECT_EQ(writes.bytes, "abcde");
    EXPECT_EQ(writes.calls, 2);

    port.QueueWriteResult(1);
    // An error replaces the progress made so far: one byte went out, but the caller sees -2.
    port.QueueWriteResult(-2);
    EXPECT_EQ(port.WriteFully(Bytes("xyz"), 3, 1000), -2);
}

TEST(KVIO, WriteAndReadByteReturnsTheAnswerEvenWhenItIsZero) {
    ScriptedPort port;
    // Built with an explicit length, since a string made from the literal "\0" would be empty and
    // queue no answer.
    port.QueueBytes(std::string(1, '\0'));
    EXPECT_EQ(port.WriteAndReadByte(Bytes("\x10\x04\x01"), 3, 1000), 0);
    // The answer is returned as an unsigned value, so 0xFF gives 255 and cannot be mistaken for
    // the error -1.
    port.QueueBytes("\xff");
    EXPECT_EQ(port.WriteAndReadByte(Bytes("\x10\x04\x01"), 3, 1000), 255);
    EXPECT_EQ(port.writeCalls, 2);
}

TEST(KVIO, WriteAndReadByteSendsAgainEachSecondThenGivesUp) {
    ScriptedPort silent;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(silent.WriteAndReadByte(Bytes("\x10\x04\x01"), 3, 1000), -4);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    // Each unanswered attempt waits one second; a one-second budget allows two or three.
    EXPECT_GE(silent.writeCalls, 2);
    EXPECT_LE(silent.writeCalls, 3);
    // Every attempt sends the whole three-byte request again.
    EXPECT_EQ(silent.written.size(), 3u * silent.writeCalls);
    // Two waits of one second, less a tenth for timer slack.
    EXPECT_GE(seconds.count(), 1.9);
}

TEST(KVIO, WriteAndReadByteFailures) {
    // The codes tell the stages apart: -2 for a short write, -1 for a failed write, -3 for a
    // failed read. A short write is not completed here, unlike in WriteFully.
    ScriptedPort shortWrite;
    shortWrite.QueueWriteResult(2);
    EXPECT_EQ(shortWrite.WriteAndReadByte(Bytes("abc"), 3, 1000), -2);

    ScriptedPort failedWrite;
    failedWrite.QueueWriteResult(-1);
    EXPECT_EQ(failedWrite.WriteAndReadByte(Bytes("abc"), 3, 1000), -1);

    ScriptedPort failedRead;
    failedRead.QueueReadResult(-1);
    EXPECT_EQ(failedRead.WriteAndReadByte(Bytes("abc"), 3, 1000), -3);

    ScriptedPort writeOnly;
    // An unreadable port is refused before anything is sent, as no answer could be received; the
    // write count of 0 proves the order.
    writeOnly.readable = false;
    EXPECT_EQ(writeOnly.WriteAndReadByte(Bytes("abc"), 3, 1000), -1);
    EXPECT_EQ(writeOnly.writeCalls, 0);
}

TEST(KVIO, WriteThenReadWritesOnceThenReadsTheReply) {
    ScriptedPort port;
    port.QueueBytes("OK!");
    unsigned char reply[3];
    EXPECT_EQ(port.WriteThenRead(Bytes("ask"), 3, reply, 3, 1000), 3);
    EXPECT_EQ(Text(reply, 3), "OK!");

    ScriptedPort shortWrite;
    // A request cut short ends the exchange with -2, so no reply is awaited for it.
    shortWrite.QueueWriteResult(1);
    EXPECT_EQ(shortWrite.WriteThenRead(Bytes("ask"), 3, reply, 3, 1000), -2);

    ScriptedPort failedWrite;
    failedWrite.QueueWriteResult(-1);
    EXPECT_EQ(failedWrite.WriteThenRead(Bytes("ask"), 3, reply, 3, 1000), -1);
}

TEST(KVIO, GuardedCloseCallsBackOnceAcrossThreads) {
    ScriptedPort port;
    // A slow close keeps the first call busy for 100 ms, giving the second thread time to call
    // Close while it is still running.
    port.closeDuration = std::chrono::milliseconds(100);
    std::atomic<int> closedCalls{0};
    // The callback is a plain function pointer, so the lambda captures nothing and reaches the
    // counter through the user pointer. The counter is atomic because either thread may run the
    // callback.
    port.SetClosedCallback([](void* user) { ++*static_cast<std::atomic<int>*>(user); },
                           &closedCalls);
    std::thread first([&] { port.Close(); });
    std::thread second([&] { port.Close(); });
    first.join();
    second.join();
    EXPECT_EQ(port.doCloseCalls.load(), 1);
    EXPECT_EQ(closedCalls.load(), 1);

    // Closing a port that is already closed makes no further callback.
    port.Close();
    EXPECT_EQ(closedCalls.load(), 1);

    // The callback stays set and fires again after a reopen.
    port.opened = true;
    port.closeDuration = std::chrono::milliseconds(0);
    port.Close();
    EXPECT_EQ(closedCalls.load(), 2);
}

TEST(KVIOHolder, WithoutPortEverythingFails) {
    KVIOHolder holder;
    unsigned char buffer[4] = {};
    bool found = false;
    EXPECT_EQ(holder.GetIO(), nullptr);
    EXPECT_FALSE(holder.IsOpened());
    EXPECT_FALSE(holder.Open("x"));
    EXPECT_FALSE(holder.Open(std::string("x")));
    EXPECT_FALSE(holder.Open(u"x"));
    // The list covers both Read overloads and gives each call valid arguments, so the -1 can only
    // come from the missing port.
    const int results[] = {
        holder.RawWrite(buffer, 4, 0),
        holder.Write(buffer, 4, 0),
        holder.Read(buffer, 4, 0),
        holder.Read(reinterpret_cast<char*>(buffer), 4, 0),
        holder.ReadUntilByte(buffer, 4, 0, 0),
        holder.ReadUntilPattern(buffer, 4, 0, buffer, 1, &found),
        holder.ReadFully(buffer, 4, 0),
        holder.WriteFully(buffer, 4, 0),
        holder.WriteAndReadByte(buffer, 4, 0),
        holder.WriteThenRead(buffer, 4, buffer, 4, 0),
    };
    for (int r : results) EXPECT_EQ(r, -1);
    // These return nothing; the test only needs them to come back without a port.
    holder.Close();
    holder.SkipAvailable();
    holder.SetReadCallback(nullptr, nullptr);
}

TEST(KVIOHolder, ForwardsToTheHeldPort) {
    ScriptedPort port;
    KVIOHolder holder;
    holder.SetIO(&port);
    CallbackLog writes;
    holder.SetWriteCallback(CallbackLog::Record, &writes);
    EXPECT_TRUE(holder.IsOpened());
    EXPECT_EQ(holder.Write(Bytes("abc"), 3, 0), 3);
    // RawWrite reaches the port but bypasses the write callback, so the port holds "abcde" while
    // the log holds "abc".
    EXPECT_EQ(holder.RawWrite(Bytes("de"), 2, 0), 2);
    EXPECT_EQ(port.written, "abcde");
    EXPECT_EQ(writes.bytes, "abc");
    holder.Close();
    EXPECT_FALSE(port.IsOpened());
}

}  // namespace
