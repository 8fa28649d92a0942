/*
 * Keeps the state that later commands' meanings depend on, updated command by command through
 * Follow and restored by PowerOn, which a reset command also triggers.
 */
#include "CommandContext.h"

#include "CommandFields.h"

void CommandContext::PowerOn() {
    text_.PowerOn();
    selectedSymbol_ = kPdf417;
    storedQr_.clear();
    storedPdf417_.clear();
}

void CommandContext::Follow(CommandId id, const uint8_t* bytes, size_t length) {
    if (id == CommandId::Reset) {
        PowerOn();
        return;
    }
    text_.Follow(id, bytes, length);
    if (id == CommandId::SymbolSelect && length > 2) selectedSymbol_ = bytes[2];
    const bool stores = id == CommandId::SymbolFunction && length >= 8 && bytes[6] == 0x50;
    if (stores && (bytes[5] == 0x30 || bytes[5] == 0x31)) {
        std::string& stored = bytes[5] == 0x31 ? storedQr_ : storedPdf417_;
        // AppendQuotedStart appends, so without this the old data would stay in front.
        stored.clear();
        CommandFields::AppendQuotedStart(bytes + 8, length - 8, &stored);
    }
}
