#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "CommandId.h"
#include "TextMode.h"

// What saying what a command means needs of the commands sent before it: the text mode in
// force, the 2D symbol GS Z chose for ESC Z, and the data GS ( k stored for QR code and PDF417
// (as much of it as a meaning shows).
class CommandContext {
  public:
    // The symbols of GS Z n, by the numbers the command references give them.
    static constexpr int kPdf417 = 0, kQrCode = 2;

    // Follows one command, whole or as far as it was held.
    void Follow(CommandId id, const uint8_t* bytes, size_t length);
    // Back to what a printer just switched on has.
    void PowerOn();

    TextMode& Text() { return text_; }
    int SelectedSymbol() const { return selectedSymbol_; }
    // The data stored for the GS ( k symbol `cn` (30h PDF417, 31h QR code), quoted; empty while
    // none is.
    const std::string& Stored(uint8_t cn) const { return cn == 0x31 ? storedQr_ : storedPdf417_; }

  private:
    TextMode text_;
    int selectedSymbol_ = kPdf417;
    std::string storedQr_;
    std::string storedPdf417_;
};
