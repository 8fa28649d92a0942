/*
 * Keeps the settings that decide how text bytes are read and derives the decoder mode from them.
 * Apply changes them from a command's bytes; the other methods only read them.
 */
#include "TextModeSettings.h"

bool TextModeSettings::Apply(CommandId id, const uint8_t* bytes, size_t length) {
    switch (id) {
        case CommandId::Reset:
            *this = TextModeSettings();
            break;
        case CommandId::CodeTable: {
            const CodeTable* table = length > 2 ? FindCodeTable(bytes[2]) : nullptr;
            // The one case that returns false: a missing or unknown table number leaves the
            // settings as they were.
            if (table == nullptr) return false;
            // Selecting a code table means single-byte text from then on, as on printers
            // without a double-byte mode; FS & returns to double-byte text.
            codeTable = table;
            multiByte = false;
            break;
        }
        case CommandId::MultiByteEncoding:
            // Stored even while single-byte text is on; it shows in DecoderMode once multiByte is
            // set.
            if (length > 2) encoding = bytes[2];
            break;
        case CommandId::MultiByteOn:
        case CommandId::MultiByteOff:
            multiByte = id == CommandId::MultiByteOn;
            break;
        default:
            break;
    }
    return true;
}

TextDecoder::Mode TextModeSettings::DecoderMode() const {
    return multiByte ? LabelDecoderMode() : TextDecoder::Mode::SingleByte;
}

TextDecoder::Mode TextModeSettings::LabelDecoderMode() const {
    // Every encoding value other than 1 is read as GBK.
    return encoding == 1 ? TextDecoder::Mode::Utf8 : TextDecoder::Mode::Gbk;
}

std::string TextModeSettings::Name() const {
    return !multiByte      ? std::string(codeTable->name) + " single-byte text"
           : encoding == 1 ? "UTF-8 text"
                           : "GBK text";
}
