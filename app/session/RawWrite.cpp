#include "session/RawWrite.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFirstPieceBytes = 4096;
constexpr int kSmallestPieceBytes = 256;
constexpr int kLargestPieceBytes = 1 << 20;
// A piece should take the printer about this long, so that a cancel, seen between pieces, ends
// the running piece within about half a second on any printer that reads.
constexpr qint64 kPieceMs = 250;
// One write call waits at most this long, so that the sent count follows the printer.
constexpr unsigned int kWriteSliceMs = 100;
// How often the bytes the port still holds are counted while they leave.
constexpr auto kDrainPoll = std::chrono::milliseconds(20);

unsigned int millisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<unsigned int>(left) : 0;
}

// Counts what left the machine; false once the port is gone.
bool countSent(ActionContext& context) {
    const int unsent = Port_GetUnsentByteCount(context.handle());
    if (unsent < 0) return false;
    context.updateSent(unsent);
    return true;
}

// The next piece: what the printer took in kPieceMs at the pace it took the last piece's bytes,
// growing at most twofold (the first pieces go into the port's and the printer's buffers).
int nextPieceBytes(int piece, qint64 sentBytes, Clock::duration took) {
    const qint64 ms =
        std::max<qint64>(1, std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
    const qint64 paced = sentBytes * kPieceMs / ms;
    return static_cast<int>(
        std::clamp<qint64>(paced, kSmallestPieceBytes, std::min(piece * 2, kLargestPieceBytes)));
}

// Writes the piece whole, in calls of at most kWriteSliceMs, until the deadline; the bytes the
// port took, or a negative code when it failed before taking any. A cancel ends the piece as
// soon as the printer is seen taking bytes. A printer that takes none keeps the piece waiting:
// its port is closed once it has taken nothing for a few seconds (see StallWatch), which
// ends the write.
int writePiece(ActionContext& context, const unsigned char* bytes, int count,
               Clock::time_point deadline) {
    int done = 0;
    do {
        const qint64 sentBefore = context.sent();
        const unsigned int slice = std::clamp(millisecondsLeft(deadline), 1u, kWriteSliceMs);
        const int written = Port_Write(context.handle(), bytes + done, count - done, slice);
        if (written < 0) return done > 0 ? done : written;
        context.addTaken(written);
        done += written;
        countSent(context);
        if (context.cancelled() && context.sent() > sentBefore) break;
    } while (done < count && millisecondsLeft(deadline) > 0);
    return done;
}

// Waits until the bytes the port still holds have left, the port is gone or the deadline.
void waitUntilSent(ActionContext& context, Clock::time_point deadline) {
    while (countSent(context) && Port_GetUnsentByteCount(context.handle()) > 0 &&
           millisecondsLeft(deadline) > 0) {
        std::this_thread::sleep_for(kDrainPoll);
    }
}

}  // namespace

PrintOutcome writeRaw(ActionContext& context, const QByteArray& bytes, unsigned int timeoutMs) {
    int offset = 0;
    return writeRawFrom(
        context, bytes.size(),
        [&](int count, QByteArray* piece) {
            *piece = QByteArray::fromRawData(bytes.constData() + offset, count);
            offset += count;
            return true;
        },
        timeoutMs);
}

PrintOutcome writeRawFrom(ActionContext& context, qint64 total, const RawPieceSource& source,
                          unsigned int timeoutMs) {
    context.addToTotal(total);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    PrintOutcome outcome;
    int piece = kFirstPieceBytes;
    qint64 offset = 0;
    QByteArray bytes;
    do {
        const int count = static_cast<int>(std::min<qint64>(piece, total - offset));
        if (context.cancelled() || (offset > 0 && millisecondsLeft(deadline) == 0) ||
            !source(count, &bytes) || bytes.size() != count) {
            outcome.fail();
            break;
        }
        const auto started = Clock::now();
        const qint64 sentBefore = context.sent();
        const int written =
            writePiece(context, reinterpret_cast<const unsigned char*>(bytes.constData()),
                       bytes.size(), deadline);
        if (written > 0) offset += written;
        if (written != bytes.size()) {
            outcome.fail();
            break;
        }
        piece = nextPieceBytes(piece, context.sent() - sentBefore, Clock::now() - started);
    } while (offset < total);
    if (context.cancelled()) context.addDropped(std::max(0, Port_DiscardUnsent(context.handle())));
    waitUntilSent(context, deadline);
    return outcome;
}
