#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CommandId.h"
#include "TextDecoder.h"
#include "TextModeSettings.h"

// The text mode in force on a printer, followed through the commands that change it, and printed
// bytes read in it.
class TextMode {
  public:
    // Follows one whole command: those TextModeSettings takes change the mode; any command ends a
    // character left incomplete, as it does on the printer.
    void Follow(CommandId id, const uint8_t* bytes, size_t length);
    // Back to the mode of a printer just switched on.
    void PowerOn();
    // "PC437 single-byte text", "GBK text", "UTF-8 text".
    std::string Name() const;

    // Appends the first `shown` bytes of printed text read in the mode in force, quoted, with
    // "…" when there are more; a character split from its next bytes is held for them.
    void AppendPrinted(const uint8_t* bytes, size_t length, size_t shown, std::string* out);
    // Appends label text, which the label commands read as double-byte text whatever the mode.
    void AppendLabelText(const uint8_t* bytes, size_t length, size_t shown, std::string* out);

  private:
    void AppendDecoded(TextDecoder* decoder, const uint8_t* bytes, size_t length, size_t shown,
                       std::string* out);

    TextModeSettings settings_;
    TextDecoder decoder_;
    TextDecoder labelDecoder_;
    std::vector<TextCharacter> characters_;
    std::string utf8_;
};
