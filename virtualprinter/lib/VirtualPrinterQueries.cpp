// The virtual printer's answers to status, print-result and identity queries.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CommandFields.h"
#include "VirtualPrinter.h"

using namespace CommandFields;

namespace {

constexpr char kIdentityText[] = "CORVANTA-ID";

}  // namespace

// ---- Queries -------------------------------------------------------------------------------

void VirtualPrinter::Answer(std::initializer_list<uint8_t> bytes) {
    if (reply_) reply_(bytes.begin(), bytes.size());
}

// The four real-time status bytes. Bits 1 and 4 are always set; a cover left open or paper run
// out also take the printer off line. The roll sensor byte (4) is 12 while paper is there: its
// bits 2-3 would say the roll is near its end, bits 5-6 that it has run out.
uint8_t VirtualPrinter::StatusByte(int which) const {
    const bool coverOpen = conditions_->coverOpen;
    const bool paperOut = conditions_->paperOut;
    switch (which) {
        case 1:
            return 0x16 | (conditions_->offline || coverOpen || paperOut ? 0x08 : 0);
        case 2:
            return 0x12 | (coverOpen ? 0x04 : 0) | (paperOut ? 0x20 : 0) |
                   (conditions_->failJobs ? 0x40 : 0);
        case 4:
            return 0x12 | (paperOut ? 0x6C : 0);
        default:
            return 0x12;
    }
}

void VirtualPrinter::OnRealTimeStatus(const Command& command) {
    const uint8_t* b = command.bytes;
    const int which = b[2];
    if (which < 1 || which > 4) {
        Log(command, "not answered");
        return;
    }
    const uint8_t status = StatusByte(which);
    char text[32];
    std::snprintf(text, sizeof text, "%d, answered %02X", which, status);
    Log(command, text);
    Answer({status});
}

void VirtualPrinter::OnPaperSensorStatus(const Command& command) {
    PrintLine(false);
    const uint8_t status = conditions_->paperOut ? 0x0F : 0x00;
    Log(command, "answered " + Hex(&status, 1));
    Answer({status});
}

void VirtualPrinter::OnPrintResultRequest(const Command& command) {
    const uint8_t* b = command.bytes;
    if (command.length < 11 || b[5] != 0x30 || b[6] != 0x30) {
        Log(command, "function not known");
        return;
    }
    PrintLine(false);
    if (conditions_->offline || conditions_->coverOpen) {
        Log(command, "off line: not answered");
        return;
    }
    // A job that could not be saved did not print, as far as anyone can see.
    const std::string notSaved = sink_->SaveProblem();
    const bool failed = conditions_->failJobs || conditions_->paperOut || !notSaved.empty();
    const uint8_t result = failed ? 0x33 : 0x22;
    Log(command, std::string("sequence ") + std::to_string(b[7]) + ", answered " +
                     (failed ? "failed" : "printed") +
                     (notSaved.empty() ? "" : " (" + notSaved + ")"));
    Answer({0x37, result, b[7], b[8], b[9], b[10], 0x00});
}

void VirtualPrinter::OnIdentityRequest(const Command& command) {
    const uint8_t* b = command.bytes;
    constexpr size_t kTextLength = sizeof kIdentityText - 1;
    if (command.length != 5 + kTextLength + 4 ||
        std::memcmp(b + 5, kIdentityText, kTextLength) != 0) {
        Log(command, "not an identity request this printer knows");
        return;
    }
    uint8_t answer[6];
    for (int i = 0; i < 4; ++i) answer[i] = uint8_t('9' - (b[5 + kTextLength + i] - '0'));
    answer[4] = answer[0] ^ answer[1] ^ answer[2] ^ answer[3];
    answer[5] = uint8_t(answer[0] + answer[1] + answer[2] + answer[3] + answer[4]);
    Log(command, "answered");
    Answer({0x49, 0x44, answer[0], answer[1], answer[2], answer[3], answer[4], answer[5]});
}
