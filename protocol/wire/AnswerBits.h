#pragma once

#include <cstddef>
#include <cstdint>

// What printers send back, bit by bit: the fixed bits that tell an answer from other bytes, and
// what each of its other bits says. The requests they answer are in CommandBytes.h.

// The bits an answer's byte always has, whatever it reports: those of `mask` are as in `bits`.
struct FixedBits {
    uint8_t mask;
    uint8_t bits;
    constexpr bool In(uint8_t byte) const { return (byte & mask) == bits; }
};

// DLE EOT n: one byte, whose bits 1 and 4 are always set and bits 0 and 7 clear.
namespace StatusAnswer {

constexpr FixedBits kFixed{0x93, 0x12};

// n = 1, the printer. Bit 2 follows the drawer kick connector's pin 3, read as "drawer closed".
constexpr uint8_t kDrawerClosed = 0x04;
constexpr uint8_t kOffline = 0x08;
constexpr uint8_t kWaitingToGoOnline = 0x20;
constexpr uint8_t kFeedButtonPressed = 0x40;

// n = 2, why it is off line.
constexpr uint8_t kCoverOpen = 0x04;
constexpr uint8_t kFedByButton = 0x08;
constexpr uint8_t kStoppedPaperOut = 0x20;
constexpr uint8_t kStoppedByError = 0x40;

// n = 3, the error.
constexpr uint8_t kMechanicalError = 0x04;
constexpr uint8_t kCutterError = 0x08;
constexpr uint8_t kUnrecoverableError = 0x20;
constexpr uint8_t kSelfClearingError = 0x40;  // head too hot, voltage out of range
constexpr uint8_t kErrors =
    kMechanicalError | kCutterError | kUnrecoverableError | kSelfClearingError;

// n = 4, the roll paper sensors: two bits for the near-end sensor, two for the end sensor. The
// near-end pair's lower bit, read alone, says the paper was taken out.
constexpr uint8_t kPaperNearEnd = 0x0C;
constexpr uint8_t kPaperTakenOut = 0x04;
constexpr uint8_t kPaperEnd = 0x60;

}  // namespace StatusAnswer

// GS r n: one byte, bits 4 and 7 clear.
namespace PaperSensorAnswer {

constexpr FixedBits kFixed{0x90, 0x00};
// n = 1, the paper sensors.
constexpr uint8_t kPaperNearEnd = 0x03;
constexpr uint8_t kPaperEnd = 0x0C;
// n = 2, the drawer.
constexpr uint8_t kDrawerClosed = 0x01;

}  // namespace PaperSensorAnswer

// What the printer sends by itself once GS a asked for it: four bytes, the first with bits 0, 1
// and 7 clear and bit 4 set (so a real-time status byte, bit 1 set, never starts one), the others
// with bits 4 and 7 clear.
namespace AutomaticStatusAnswer {

constexpr size_t kLength = 4;
constexpr FixedBits kFirstFixed{0x93, 0x10};
constexpr FixedBits kFixed{0x90, 0x00};

// The first byte: drawer and off line where DLE EOT 1 has them, then cover and feed button.
constexpr uint8_t kDrawerClosed = StatusAnswer::kDrawerClosed;
constexpr uint8_t kOffline = StatusAnswer::kOffline;
constexpr uint8_t kCoverOpen = 0x20;
constexpr uint8_t kFedByButton = 0x40;
// The second byte holds the errors in DLE EOT 3's bits (StatusAnswer::kErrors), the third the
// paper as GS r 1 answers it (PaperSensorAnswer); the fourth is reserved.
constexpr size_t kErrorByte = 1;
constexpr size_t kPaperByte = 2;

}  // namespace AutomaticStatusAnswer

// GS ( H's answer: its mark, printed or failed, the job's number echoed (four bytes,
// little-endian) and a NUL.
namespace PrintResultAnswer {

constexpr size_t kLength = 7;
constexpr uint8_t kMark = 0x37;
constexpr uint8_t kPrinted = 0x22;
constexpr uint8_t kFailed = 0x33;
constexpr size_t kResultIndex = 1;
constexpr size_t kJobIndex = 2;

}  // namespace PrintResultAnswer

// The identity check's answer: "ID", then six bytes made of the request's four digits (see
// Pos_CheckPrinter in kvsdk.h).
namespace IdentityCheckAnswer {

constexpr size_t kLength = 8;
constexpr uint8_t kMarks[2] = {'I', 'D'};
constexpr size_t kProofLength = 6;

// The six bytes that prove a printer of this system: each digit's nines' complement, their
// exclusive or, and the low byte of the sum of those five.
inline void Proof(const uint8_t digits[4], uint8_t proof[kProofLength]) {
    proof[4] = 0;
    unsigned int sum = 0;
    for (int i = 0; i < 4; ++i) {
        proof[i] = static_cast<uint8_t>('0' + 9 - (digits[i] - '0'));
        proof[4] ^= proof[i];
    }
    for (int i = 0; i < 5; ++i) sum += proof[i];
    proof[5] = static_cast<uint8_t>(sum & 0xFF);
}

}  // namespace IdentityCheckAnswer
