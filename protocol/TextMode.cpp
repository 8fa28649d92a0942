#include "TextMode.h"

#include <algorithm>

#include "CommandFields.h"

void TextMode::PowerOn() {
    settings_ = TextModeSettings();
    decoder_.SetCodeTable(*settings_.codeTable);
    decoder_.SetMode(settings_.DecoderMode());
    decoder_.Reset();
}

std::string TextMode::Name() const {
    return settings_.Name();
}

void TextMode::Follow(CommandId id, const uint8_t* bytes, size_t length) {
    if (id == CommandId::Text) return;
    decoder_.Reset();
    const CodeTable* table = settings_.codeTable;
    settings_.Apply(id, bytes, length);
    // Reading a table in takes time; most commands leave it as it was.
    if (settings_.codeTable != table) decoder_.SetCodeTable(*settings_.codeTable);
    decoder_.SetMode(settings_.DecoderMode());
}

void TextMode::AppendPrinted(const uint8_t* bytes, size_t length, size_t shown, std::string* out) {
    AppendDecoded(&decoder_, bytes, length, shown, out);
}

void TextMode::AppendLabelText(const uint8_t* bytes, size_t length, size_t shown,
                               std::string* out) {
    labelDecoder_.SetMode(settings_.LabelDecoderMode());
    labelDecoder_.Reset();
    AppendDecoded(&labelDecoder_, bytes, length, shown, out);
}

void TextMode::AppendDecoded(TextDecoder* decoder, const uint8_t* bytes, size_t length,
                             size_t shown, std::string* out) {
    const bool shortened = length > shown;
    const size_t read = shortened ? shown : length;
    // Every mode and code table reads ASCII as itself: such text needs no decoding.
    if (!decoder->Holding() &&
        std::all_of(bytes, bytes + read, [](uint8_t b) { return b < 0x80; })) {
        *out += CommandFields::Quoted(bytes, read);
        if (shortened) *out += "…";
        return;
    }
    characters_.clear();
    utf8_.clear();
    decoder->Decode(bytes, read, &characters_);
    // The bytes after the part shown are not read: a character they would complete is dropped.
    if (shortened) decoder->Reset();
    for (const TextCharacter& character : characters_) {
        CommandFields::AppendUtf8(&utf8_, character.code);
    }
    *out += CommandFields::Quoted(utf8_);
    if (shortened) *out += "…";
}
