#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "CodeTables.h"
#include "CommandId.h"
#include "TextDecoder.h"

// What decides how a printer reads printed bytes: double-byte text (GBK or UTF-8, as ESC 9 chose)
// from power-on and after FS &, single-byte text in the code table ESC t chose after ESC t or
// FS . — kept apart from any decoder, so the printer and the explainer of its conversation
// follow the commands the same way.
struct TextModeSettings {
    bool multiByte = true;
    int encoding = 0;  // of ESC 9: 1 UTF-8, anything else GBK
    const CodeTable* codeTable = FindCodeTable(0);

    // Takes ESC t, ESC 9, FS &, FS . or ESC @; other commands change nothing. Returns false,
    // changing nothing, when ESC t names a table this printer lacks.
    bool Apply(CommandId id, const uint8_t* bytes, size_t length);
    TextDecoder::Mode DecoderMode() const;
    // Label text is double-byte text whatever the mode, in the encoding ESC 9 chose.
    TextDecoder::Mode LabelDecoderMode() const;
    // "PC437 single-byte text", "GBK text", "UTF-8 text".
    std::string Name() const;
};
