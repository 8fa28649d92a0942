#include "CommandSet.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "CommandFields.h"

namespace {

uint64_t Word(const uint8_t* p) {
    return uint64_t(CommandFields::Word(p));
}

// The rows by their first byte, longest prefix first; the rows without a prefix apart.
struct CommandIndex {
    std::array<std::vector<const CommandSpec*>, 256> byFirstByte;
    const CommandSpec* text = nullptr;
    const CommandSpec* control = nullptr;

    CommandIndex() {
        for (const CommandSpec& spec : PrinterCommands()) {
            if (spec.prefixLength > 0) {
                byFirstByte[spec.prefix[0]].push_back(&spec);
            } else if (spec.family == CommandFamily::Text) {
                text = &spec;
            } else {
                control = &spec;
            }
        }
        for (auto& rows : byFirstByte) {
            // Puts GS ( k ahead of GS (, which would otherwise match first and hide it.
            std::stable_sort(rows.begin(), rows.end(),
                             [](const CommandSpec* a, const CommandSpec* b) {
                                 return a->prefixLength > b->prefixLength;
                             });
        }
    }
};

const CommandIndex& Index() {
    static const CommandIndex index;
    return index;
}

// Whether each word of `label` is a word of `title`: "barcode text" of "barcode text position".
bool SaysNoMoreThan(const std::string& label, const std::string& title) {
    const std::string words = " " + title + " ";
    size_t at = 0;
    while (at < label.size()) {
        const size_t end = std::min(label.find(' ', at), label.size());
        if (words.find(" " + label.substr(at, end - at) + " ") == std::string::npos) return false;
        at = end + 1;
    }
    return !label.empty();
}

// What is left after `prefix` when `text` begins with it followed by `separator`.
bool StripPrefix(std::string* text, const std::string& prefix, const char* separator) {
    const std::string start = prefix + separator;
    if (text->compare(0, start.size(), start) != 0) return false;
    text->erase(0, start.size());
    return true;
}

}  // namespace

namespace CommandLengths {

uint64_t ParameterCount(const uint8_t* bytes, size_t available) {
    return available < 5 ? 0 : 5 + Word(bytes + 3);
}

uint64_t Terminated(const uint8_t* bytes, size_t available, size_t header) {
    if (available < header) return 0;
    // The search stops at the limit, so a text without a NUL costs a bounded scan.
    const size_t limit = std::min(available, header + kMaxTerminatedBytes);
    const void* nul = std::memchr(bytes + header, 0, limit - header);
    if (nul) return uint64_t(static_cast<const uint8_t*>(nul) - bytes) + 1;
    // With a header of 11 and no NUL, the command is cut at 11 + 4096 = 4107 bytes; with fewer at
    // hand, it waits.
    return limit == header + kMaxTerminatedBytes ? limit : 0;
}

}  // namespace CommandLengths

CommandMeasure MeasureCommand(const uint8_t* bytes, size_t available) {
    const CommandIndex& index = Index();
    if (available == 0) return {index.control, 0};
    for (const CommandSpec* spec : index.byFirstByte[bytes[0]]) {
        const size_t compared = std::min<size_t>(spec->prefixLength, available);
        // Only the bytes at hand are compared: a lone GS agrees with every GS row.
        if (std::memcmp(spec->prefix, bytes, compared) != 0) continue;
        // A longer prefix that the bytes so far agree with: wait to see whether it is this one.
        if (compared < spec->prefixLength) return {spec, 0};
        return {spec, spec->length(bytes, available)};
    }
    // A control byte that begins no row's prefix is taken alone.
    if (bytes[0] < 0x20) return {index.control, index.control->length(bytes, available)};
    return {index.text, index.text->length(bytes, available)};
}

const char* CommandName(CommandId id) {
    if (id == CommandId::Oversize) return "command too large, skipped";
    if (id == CommandId::CutShort) return "cut short by the end of the stream";
    // The first row with the identity wins, so Unknown gets the control byte's name.
    for (const CommandSpec& spec : PrinterCommands()) {
        if (spec.id == id) return spec.name.c_str();
    }
    return "?";
}

void DescribeCommand(const CommandSpec& spec, const CommandView& command, std::string* meaning) {
    if (spec.meaning != nullptr) {
        spec.meaning(command, meaning);
        return;
    }
    // The catch-all row of ESC gives "unknown ESC command"; the control byte's has no mnemonic and
    // gives "unknown control byte".
    if (spec.id == CommandId::Unknown) *meaning += "unknown ";
    if (spec.id == CommandId::Unknown && *spec.mnemonic != '\0') {
        *meaning += spec.mnemonic;
        *meaning += ' ';
    }
    *meaning += spec.title;
}

std::string DescribeParameters(const CommandSpec& spec, const CommandView& command) {
    // A row without a meaning says only its name's words.
    if (spec.meaning == nullptr) return "";
    std::string meaning;
    spec.meaning(command, &meaning);
    // A label is what comes before the first ": " outside the quoted data.
    const size_t colon = meaning.find(": ");
    const bool labelled = colon != std::string::npos && colon < meaning.find('"');
    const std::string title = spec.title;
    if (labelled && SaysNoMoreThan(meaning.substr(0, colon), title)) {
        meaning.erase(0, colon + 2);
    } else if (meaning == title) {
        meaning.clear();
    } else if (!StripPrefix(&meaning, title, ", ")) {
        StripPrefix(&meaning, title, " ");
    }
    // What led up to the data when it is left out.
    while (!meaning.empty() && (meaning.back() == ' ' || meaning.back() == ':')) meaning.pop_back();
    return meaning;
}

bool AsksThePrinter(CommandId id) {
    switch (id) {
        case CommandId::RealTimeStatus:
        case CommandId::PaperSensorStatus:
        case CommandId::PrintResultRequest:
        case CommandId::IdentityRequest:
        case CommandId::PrinterId:
        case CommandId::AutomaticStatus:
            return true;
        default:
            return false;
    }
}
