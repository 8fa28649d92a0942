#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CommandId.h"

class CommandContext;

// The families a command belongs to, by its first byte.
enum class CommandFamily { Text, Control, Dle, Esc, Fs, Gs, Us, Sub, Dc2 };

// How long a command is, from its first `available` bytes: its whole length (which may exceed
// what is at hand), or 0 when more bytes are needed to tell.
using CommandLength = uint64_t (*)(const uint8_t* bytes, size_t available);

// A command as far as its bytes are at hand: the first `available` of its `length` bytes (all of
// them unless it was too large to hold), and what the commands before it set (null: as a printer
// has it at power-on, text read as it stands).
struct CommandView {
    const uint8_t* bytes;
    size_t available;
    uint64_t length;
    CommandContext* context = nullptr;
    // Whether the meaning quotes the data the command carries (its text, a code's data); a log
    // that gives the data whole beside the meaning leaves it out.
    bool withData = true;
};

// What a command's parameters say, in words ("alignment: centre"), appended to `meaning`.
using CommandMeaning = void (*)(const CommandView& command, std::string* meaning);

// One command of the command set, described once: the bytes that introduce it, how its length
// is measured, its family, its mnemonic ("ESC a") and title ("alignment"), and what its
// parameters mean. A row with the identity Unknown stands for the commands of its prefix that
// are not known: they are measured by the length their family gives them.
struct CommandSpec {
    CommandId id;
    CommandFamily family;
    const char* mnemonic;  // empty for text and stray control bytes
    const char* title;
    uint8_t prefix[4];
    uint8_t prefixLength;
    CommandLength length;
    CommandMeaning meaning;
    // The mnemonic and the title as one ("ESC a alignment", "unknown ESC command, skipped").
    std::string name;
};

// The whole command set, in no particular order (CommandRows.cpp).
const std::vector<CommandSpec>& PrinterCommands();

// What a command's first bytes say: the row it belongs to and its whole length, which may exceed
// the bytes at hand; a length of 0 means more bytes are needed to tell. The row is never null.
struct CommandMeasure {
    const CommandSpec* spec;
    uint64_t length;
};
CommandMeasure MeasureCommand(const uint8_t* bytes, size_t available);

// The command's name for the log ("GS k barcode" …).
const char* CommandName(CommandId id);

// Appends what the command's parameters mean, in words: the row's title when it has none, and
// "unknown ESC command" for a command of a known family that is not known.
void DescribeCommand(const CommandSpec& spec, const CommandView& command, std::string* meaning);

// The same meaning for a line that names the command already ("ESC a alignment"): without the
// words of the row's title it begins with, "centre" of "alignment: centre", "below" of "barcode
// text: below", "UPC-A \"…\"" of "barcode UPC-A \"…\""; a label that says more than the title
// stays ("QR code: module 4 dots" of the 2D code row). Empty when the meaning is only the name.
std::string DescribeParameters(const CommandSpec& spec, const CommandView& command);

// Whether the command asks the printer something: a status, the paper sensor, a print result,
// the identity, or automatic status from now on.
bool AsksThePrinter(CommandId id);

// Lengths the rows are made of.
namespace CommandLengths {

template <uint64_t N>
uint64_t Fixed(const uint8_t*, size_t) {
    return N;
}
// "prefix fn pL pH" families: five header bytes, then p parameter bytes.
uint64_t ParameterCount(const uint8_t* bytes, size_t available);
// `header` bytes, then a text ended by a NUL (cut at kMaxTerminatedBytes when none comes).
uint64_t Terminated(const uint8_t* bytes, size_t available, size_t header);
template <size_t Header>
uint64_t TerminatedAfter(const uint8_t* bytes, size_t available) {
    return Terminated(bytes, available, Header);
}
constexpr size_t kMaxTerminatedBytes = 4096;

}  // namespace CommandLengths
