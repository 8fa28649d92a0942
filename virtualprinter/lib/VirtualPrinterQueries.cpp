// The virtual printer's answers to status, print-result and identity queries.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AnswerBits.h"
#include "CommandBytes.h"
#include "CommandFields.h"
#include "VirtualPrinter.h"

using namespace CommandFields;

namespace {

namespace Automatic = AutomaticStatusAnswer;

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

// The four real-time status bytes, each with its fixed bits. The drawer is closed; a cover left
// open or paper run out also take the printer off line. Paper run out sets both roll sensors,
// the near-end one and the end one.
uint8_t VirtualPrinter::StatusByte(int which) const {
    using namespace StatusAnswer;
    const bool coverOpen = conditions_->coverOpen;
    const bool paperOut = conditions_->paperOut;
    const auto bitIf = [](bool condition, uint8_t bits) { return condition ? bits : 0; };
    switch (which) {
        case 1:
            return kFixed.bits | kDrawerClosed |
                   bitIf(conditions_->offline || coverOpen || paperOut, kOffline);
        case 2:
            return kFixed.bits | bitIf(coverOpen, kCoverOpen) | bitIf(paperOut, kStoppedPaperOut) |
                   bitIf(conditions_->failJobs, kStoppedByError);
        case 4:
            return kFixed.bits | bitIf(paperOut, kPaperNearEnd | kPaperEnd);
        default:
            return kFixed.bits;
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

// The paper sensors' byte: paper run out sets both sensors, the near-end one and the end one.
uint8_t VirtualPrinter::PaperSensorByte() const {
    using namespace PaperSensorAnswer;
    return kFixed.bits | (conditions_->paperOut ? kPaperNearEnd | kPaperEnd : 0);
}

// The block says what the real-time status bytes and the paper sensors say, in its own places:
// drawer and off line as status 1 has them, cover open and feeding by the button from status 2,
// the errors of status 3 in their same bits, and the paper as GS r 1 answers.
AutomaticStatus::Block VirtualPrinter::AutomaticStatusBlock() const {
    const uint8_t cause = StatusByte(2);
    const uint8_t first =
        uint8_t(Automatic::kFirstFixed.bits |
                (StatusByte(1) & (Automatic::kDrawerClosed | Automatic::kOffline)) |
                (cause & StatusAnswer::kCoverOpen ? Automatic::kCoverOpen : 0) |
                (cause & StatusAnswer::kFedByButton ? Automatic::kFedByButton : 0));
    AutomaticStatus::Block block{first};
    block[Automatic::kErrorByte] = StatusByte(3) & StatusAnswer::kErrors;
    block[Automatic::kPaperByte] = PaperSensorByte();
    return block;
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
    if (command.length < QueryCommand::kPrintResultLength ||
        !QueryCommand::AsksForPrintResult(b, command.length)) {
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
    const uint8_t result = failed ? PrintResultAnswer::kFailed : PrintResultAnswer::kPrinted;
    Log(command, std::string("answered ") + (failed ? "failed" : "printed") +
                     (notSaved.empty() ? "" : " (" + notSaved + ")"));
    const uint8_t* job = b + QueryCommand::kPrintResult.size();
    Answer({PrintResultAnswer::kMark, result, job[0], job[1], job[2], job[3], 0x00});
}

void VirtualPrinter::OnIdentityRequest(const Command& command) {
    const uint8_t* b = command.bytes;
    using namespace QueryCommand;
    const size_t textAt = kIdentityRequest.size() - kIdentityText.size();
    if (command.length != kIdentityRequest.size() + kIdentityDigits ||
        std::memcmp(b + textAt, kIdentityText.data(), kIdentityText.size()) != 0) {
        Log(command, "not an identity request this printer knows");
        return;
    }
    using namespace IdentityCheckAnswer;
    uint8_t proof[kProofLength];
    Proof(b + kIdentityRequest.size(), proof);
    Log(command, "answered");
    Answer({kMarks[0], kMarks[1], proof[0], proof[1], proof[2], proof[3], proof[4], proof[5]});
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
