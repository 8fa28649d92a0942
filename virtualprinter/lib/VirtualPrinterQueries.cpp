// The virtual printer's answers to status, print-result and identity queries.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CommandFields.h"
#include "VirtualPrinter.h"

using namespace CommandFields;

namespace {

constexpr char kIdentityText[] = "CORVANTA-ID";

// What GS I tells of this printer. The one-byte answers: a model number of its own; the type
// byte's bits 0 and 1 say it prints double-byte text and has a cutter; the firmware version as
// one byte, major version in the high nibble. The texts are the firmware version, maker, model,
// serial number and double-byte font.
constexpr uint8_t kModelId = 0x20;
constexpr uint8_t kTypeId = 0x03;
constexpr char kMaker[] = "Corvanta";
constexpr char kModel[] = "Corvanta Virtual Printer";
constexpr char kSerial[] = "CVP0000001";
constexpr char kFonts[] = "CHINA GB2312";

// The byte a query was answered with, for the log: "answered 16".
std::string Answered(uint8_t byte) {
    std::string text = "answered ";
    AppendHex(&byte, 1, &text);
    return text;
}

uint8_t VersionId(const std::string& version) {
    const int major = std::atoi(version.c_str());
    const size_t dot = version.find('.');
    const int minor = dot == std::string::npos ? 0 : std::atoi(version.c_str() + dot + 1);
    return uint8_t(std::min(major, 15) << 4 | std::min(minor, 15));
}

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
    Log(command, Answered(status));
    Answer({status});
}

// The paper sensors' byte: bits 0-1 say the roll is near its end, bits 2-3 that it ran out.
uint8_t VirtualPrinter::PaperSensorByte() const {
    return conditions_->paperOut ? 0x0F : 0x00;
}

// The block says what the real-time status bytes and the paper sensors say, in its own places:
// drawer and off line as status 1 has them, cover open and feeding by the button from status 2,
// the errors of status 3 in their same bits, and the paper as GS r 1 answers.
AutomaticStatus::Block VirtualPrinter::AutomaticStatusBlock() const {
    const uint8_t cause = StatusByte(2);
    const uint8_t first = uint8_t(0x10 | (StatusByte(1) & 0x0C) | (cause & 0x04 ? 0x20 : 0) |
                                  (cause & 0x08 ? 0x40 : 0));
    return {first, uint8_t(StatusByte(3) & 0x6C), PaperSensorByte(), 0x00};
}

void VirtualPrinter::SendAutomaticStatus() {
    const AutomaticStatus::Block block = AutomaticStatusBlock();
    if (automaticStatus_.Due(block) && reply_) reply_(block.data(), block.size());
}

// GS a n. Like a printer it keeps sending after ESC @; only a new connection stops it.
void VirtualPrinter::OnAutomaticStatus(const Command& command) {
    const uint8_t groups = command.bytes[2];
    automaticStatus_.Select(groups);
    Log(command, "");
    SendAutomaticStatus();
}

void VirtualPrinter::OnPaperSensorStatus(const Command& command) {
    PrintLine(false);
    const uint8_t status = PaperSensorByte();
    Log(command, Answered(status));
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
    // The query asks about the job sent before it, which a printer has printed by the time it
    // answers: a job in progress ends here and is saved first, so that "printed" is said only of
    // a job whose files are whole on disk.
    if (paper_.Inked())
        FinishJob(command.offset, "a print-result query asks whether it printed", true);
    // A job that could not be saved did not print, as far as anyone can see.
    const std::string notSaved = sink_->SaveProblem();
    const bool failed = conditions_->failJobs || conditions_->paperOut || !notSaved.empty();
    const uint8_t result = failed ? 0x33 : 0x22;
    Log(command, std::string("answered ") + (failed ? "failed" : "printed") +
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

// GS I n: n 1-3 (or '1'-'3') is answered with one byte, n 'A'-'E' with a text between "_" and a
// NUL, as printers answer it; other n are not answered.
void VirtualPrinter::OnPrinterIdentity(const Command& command) {
    const uint8_t n = command.bytes[2];
    const std::string version = KV_VERSION;
    const int which = n >= '1' && n <= '3' ? n - '0' : n;
    if (which >= 1 && which <= 3) {
        const uint8_t id = which == 1 ? kModelId : which == 2 ? kTypeId : VersionId(version);
        Log(command, Answered(id));
        Answer({id});
        return;
    }
    const char* texts[] = {version.c_str(), kMaker, kModel, kSerial, kFonts};
    if (n < 'A' || n > 'E') {
        Log(command, "not answered");
        return;
    }
    const std::string text = texts[n - 'A'];
    Log(command, "answered " + Quoted(text));
    if (!reply_) return;
    std::string answer = "_" + text;
    answer += '\0';
    reply_(reinterpret_cast<const uint8_t*>(answer.data()), answer.size());
}
