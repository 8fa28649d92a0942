/*
 * Writes raw bytes to a port in pieces, and tells the user how actions and queries went.
 * writeRaw() checks for a cancel before each piece and adapts the piece size to the port's speed,
 * reporting progress through the context. endPrintAction() then turns a failed outcome into a
 * warning and flushes the port.
 */
#include "PrintOutcome.h"

#include <QMessageBox>
#include <algorithm>
#include <chrono>

#include "DialogParent.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFirstPieceBytes = 4096;
constexpr int kSmallestPieceBytes = 256;
constexpr int kLargestPieceBytes = 1 << 20;
// A piece should take about this long: short enough for a cancel to be seen at once, long enough
// that a fast port is not slowed by the number of calls.
constexpr auto kQuickPiece = std::chrono::milliseconds(25);
constexpr auto kSlowPiece = std::chrono::milliseconds(200);

// Doubles after a quick piece and halves after a slow one: from 4096, eight quick pieces reach the
// 1 MiB limit and four slow ones the 256 byte limit. Between 25 and 200 ms the size stays.
int nextPieceBytes(int piece, Clock::duration took) {
    if (took < kQuickPiece) return std::min(piece * 2, kLargestPieceBytes);
    if (took > kSlowPiece) return std::max(piece / 2, kSmallestPieceBytes);
    return piece;
}

unsigned int millisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<unsigned int>(left) : 0;
}

}  // namespace

PrintOutcome writeRaw(ActionContext& context, const QByteArray& bytes, unsigned int timeoutMs) {
    context.addToTotal(bytes.size());
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    PrintOutcome outcome;
    int piece = kFirstPieceBytes;
    int offset = 0;
    do {
        const unsigned int left = millisecondsLeft(deadline);
        // The time limit is not applied to the first piece, so even a timeout of 0 makes one
        // attempt, with 1 ms.
        if (context.cancelled() || (offset > 0 && left == 0)) {
            outcome.fail();
            break;
        }
        // With 10000 bytes and a quick port, the pieces are 4096 and then the remaining 5904, not
        // 8192.
        const int count = std::min(piece, bytes.size() - offset);
        const auto started = Clock::now();
        const int written = Port_Write(context.handle(), data + offset, count, std::max(left, 1u));
        if (written > 0) {
            context.addTaken(written);
            offset += written;
        }
        // A short write ends the loop as a failure, though the bytes that did go out were counted
        // above.
        if (written != count) {
            outcome.fail();
            break;
        }
        piece = nextPieceBytes(piece, Clock::now() - started);
    } while (offset < bytes.size());
    return outcome;
}

void endPrintAction(ActionContext& context, const PrintOutcome& outcome) {
    // A cancel also makes writeRaw() fail, and the operator who asked for it needs no warning.
    if (!outcome.succeeded() && !context.cancelled()) context.warn("Write failed");
    Port_Flush(context.handle());
}

void endPrintAction(ActionContext& context, int result) {
    PrintOutcome outcome;
    outcome << result;
    endPrintAction(context, outcome);
}

void showWarning(const QString& text) {
    QMessageBox::warning(dialogParent(), "Warning", text, QMessageBox::Ok);
}

void showQueryOutcome(const QString& title, const QString& text) {
    QMessageBox::information(dialogParent(), title, text, QMessageBox::Ok);
}
