#include "ExplainedItem.h"

#include <algorithm>

#include "CommandFields.h"

namespace {

// Items up to this many bytes show them all; longer ones their first kShortened.
constexpr size_t kShownWhole = 16;
constexpr size_t kShortened = 8;

// 1544 as "1 544": long counts read at a glance.
void AppendGrouped(uint64_t number, std::string* out) {
    const std::string digits = std::to_string(number);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) *out += ' ';
        *out += digits[i];
    }
}

}  // namespace

void StartItem(ExplainedItem* item, ExplainedItem::Direction direction, uint64_t offset,
               const uint8_t* bytes, size_t available, uint64_t length) {
    item->direction = direction;
    item->offset = offset;
    item->length = length;
    item->mnemonic.clear();
    item->meaning.clear();
    item->bytes.clear();
    const size_t shown =
        size_t(std::min<uint64_t>(length > kShownWhole ? kShortened : length, available));
    CommandFields::AppendHex(bytes, shown, &item->bytes);
    if (shown < length) {
        item->bytes += " … (";
        AppendGrouped(length, &item->bytes);
        item->bytes += " bytes)";
    }
}
