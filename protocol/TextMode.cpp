#include "TextMode.h"

#include "CommandFields.h"

TextMode::TextMode() : table_(FindCodeTable(0)) {}

void TextMode::PowerOn() {
    multiByte_ = true;
    encoding_ = 0;
    table_ = FindCodeTable(0);
    decoder_.SetCodeTable(*table_);
    decoder_.SetMode(DecoderMode());
    decoder_.Reset();
}

TextDecoder::Mode TextMode::DecoderMode() const {
    return !multiByte_      ? TextDecoder::Mode::SingleByte
           : encoding_ == 1 ? TextDecoder::Mode::Utf8
                            : TextDecoder::Mode::Gbk;
}

std::string TextMode::Name() const {
    return !multiByte_      ? std::string(table_->name) + " single-byte text"
           : encoding_ == 1 ? "UTF-8 text"
                            : "GBK text";
}

void TextMode::Follow(CommandId id, const uint8_t* bytes, size_t length) {
    if (id == CommandId::Text) return;
    decoder_.Reset();
    switch (id) {
        case CommandId::Reset:
            PowerOn();
            return;
        case CommandId::CodeTable: {
            // A table the printer lacks leaves the mode as it was.
            const CodeTable* table = length > 2 ? FindCodeTable(bytes[2]) : nullptr;
            if (table == nullptr) return;
            table_ = table;
            decoder_.SetCodeTable(*table);
            multiByte_ = false;
            break;
        }
        case CommandId::MultiByteEncoding:
            if (length > 2) encoding_ = bytes[2];
            break;
        case CommandId::MultiByteOn:
        case CommandId::MultiByteOff:
            multiByte_ = id == CommandId::MultiByteOn;
            break;
        default:
            return;
    }
    decoder_.SetMode(DecoderMode());
}

void TextMode::AppendPrinted(const uint8_t* bytes, size_t length, size_t shown, std::string* out) {
    AppendDecoded(&decoder_, bytes, length, shown, out);
}

void TextMode::AppendLabelText(const uint8_t* bytes, size_t length, size_t shown,
                               std::string* out) {
    labelDecoder_.SetMode(encoding_ == 1 ? TextDecoder::Mode::Utf8 : TextDecoder::Mode::Gbk);
    labelDecoder_.Reset();
    AppendDecoded(&labelDecoder_, bytes, length, shown, out);
}

void TextMode::AppendDecoded(TextDecoder* decoder, const uint8_t* bytes, size_t length,
                             size_t shown, std::string* out) {
    characters_.clear();
    utf8_.clear();
    const bool shortened = length > shown;
    decoder->Decode(bytes, shortened ? shown : length, &characters_);
    // The bytes after the part shown are not read: a character they would complete is dropped.
    if (shortened) decoder->Reset();
    for (const TextCharacter& character : characters_) {
        CommandFields::AppendUtf8(&utf8_, character.code);
    }
    *out += CommandFields::Quoted(utf8_);
    if (shortened) *out += "…";
}
