#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CommandId.h"

class VirtualPrinter;
struct Command;

// The families a command belongs to, by its first byte.
enum class CommandFamily { Text, Control, Dle, Esc, Fs, Gs, Us, Sub, Dc2 };

// How long a command is, from its first `available` bytes: its whole length (which may exceed
// what is at hand), or 0 when more bytes are needed to tell.
using CommandLength = uint64_t (*)(const uint8_t* bytes, size_t available);

// What the printer does with a command; every row has one (a command the printer only notes in
// its log has the logging handler).
using CommandHandler = void (VirtualPrinter::*)(const Command& command);

// One command of the printer's command set, described once: the bytes that introduce it, how its
// length is measured, its name in the log, its family and its handler. A row with the identity
// Unknown stands for the commands of its prefix that the printer does not know: they are logged
// and skipped by the length their family gives them.
struct CommandSpec {
    CommandId id;
    CommandFamily family;
    const char* name;
    uint8_t prefix[4];
    uint8_t prefixLength;
    CommandLength length;
    CommandHandler handler;
};

// The whole command set, in no particular order (VirtualPrinterCommands.cpp).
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
