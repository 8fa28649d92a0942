#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "AnswerBits.h"

// What printers of the common receipt-printer command set send back, in words: the real-time
// status bytes (DLE EOT 1-4), the paper sensor status (GS r 1/2), the automatic status blocks
// (GS a), the print-result answer (GS ( H) and the identity answers (GS I). Plain functions of
// the bytes: no state, any thread.
//
// The bits themselves are named in AnswerBits.h.

enum class PaperLevel { Unknown, Present, NearEnd, Out };

// What a printer reports of itself. Only `known` answers fill it: a field nothing reported keeps
// its default.
struct PrinterCondition {
    bool known = false;
    bool online = true;
    PaperLevel paper = PaperLevel::Unknown;
    bool coverOpen = false;
    bool drawerOpen = false;
    // A mechanical, cutter, unrecoverable or automatically recoverable error.
    bool error = false;

    bool operator==(const PrinterCondition& other) const;
    bool operator!=(const PrinterCondition& other) const { return !(*this == other); }
};

// Whether the 4 bytes at `bytes` have the fixed bits of an automatic status block (first byte:
// bits 0, 1 and 7 clear, bit 4 set; the others: bits 4 and 7 clear). A real-time status byte
// never starts one: its bit 1 is set.
bool IsAutomaticStatusBlock(const uint8_t* bytes);

// The words of one answer: "on line, drawer closed", "paper near end" …; a byte without the
// answer's fixed bits says so.
std::string DescribeRealTimeStatus(int which, uint8_t byte);
std::string DescribePaperSensorStatus(int which, uint8_t byte);
std::string DescribeAutomaticStatus(const uint8_t* block);
// The 7-byte answer to GS ( H 06 00 30 30: "printed, job 1234" / "not printed, job 1234".
std::string DescribePrintResult(const uint8_t* bytes, size_t length);
// The answer to GS I n: one byte for n 1-3, "_" text NUL for n 'A'-'E'.
std::string DescribeIdentity(int which, const uint8_t* bytes, size_t length);

// The condition from the four real-time status bytes, printer status first (as
// Pos_QueryPrinterStatus packs them, lowest byte first), and from one automatic status block.
PrinterCondition ConditionFromRealTimeStatus(const uint8_t* bytes);
PrinterCondition ConditionFromAutomaticStatus(const uint8_t* block);
// The four status bytes of Pos_QueryPrinterStatus's result (not negative), printer status
// first, and the condition they report.
std::array<uint8_t, 4> StatusQueryBytes(int status);
PrinterCondition ConditionFromStatusQuery(int status);
// One line for a status row: "On line · paper present · cover closed · drawer closed · no error".
std::string DescribeCondition(const PrinterCondition& condition);
