/*
 * Rewrites the data in two passes. Elements first resolves the spelling into a flat list of
 * characters, field ends and check-digit marks, so the second pass never meets an escape.
 * Bracketed then walks that list with one index: the first two digits of each identifier decide
 * how long the identifier is and whether its field has a fixed length or runs to a field end. A
 * failure in either pass gives an empty string with the reason in `error`; success leaves `error`
 * untouched.
 */
#include "Gs1Data.h"

#include <cctype>
#include <vector>

namespace {

// What the data holds once its spelling is read: characters, field ends and check digits.
enum class Kind { Character, FieldEnd, CheckDigit };
struct Element {
    Kind kind;
    char character;
};

bool IsDigit(char c) {
    // The cast matters: isdigit is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool Elements(const std::string& data, bool gs1128, std::vector<Element>* elements,
              std::string* error) {
    for (size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        // Dropped before anything is counted, so readable spacing never uses up places in a
        // fixed-length field.
        if (c == '(' || c == ')' || c == ' ') continue;
        // Without gs1128 a "*" falls through and is kept as an ordinary character.
        if (c == '*' && gs1128) {
            elements->push_back({Kind::CheckDigit, 0});
            continue;
        }
        if (c != '{') {
            elements->push_back({Kind::Character, c});
            continue;
        }
        if (i + 1 == data.size()) {
            *error = "the data ends in the middle of a \"{\" pair";
            return false;
        }
        // Steps past the second character of the pair, so that the "(" of "{(" is not read again
        // and dropped as punctuation.
        const char next = data[++i];
        if (next == '1') {
            elements->push_back({Kind::FieldEnd, 0});
        } else if (next == '(' || next == ')' || next == '*' || next == '{') {
            elements->push_back({Kind::Character, next});
        } else if ((next == '3' || next == '4') && gs1128) {
            *error = std::string("FNC") + next + " has no place in GS1 data this printer encodes";
            return false;
        } else {
            *error = std::string("\"{") + next + "\" is not a function character here";
            return false;
        }
    }
    return true;
}

// Digits in an application identifier, by its first two digits; 0 for none GS1 defines.
size_t IdentifierLength(int prefix) {
    // For example 01 gives 2, 41 gives 3 and 31 gives 4; 38 and 50 to 69 reach the final 0.
    if (prefix <= 22 || prefix == 30 || prefix == 37 || prefix >= 90) return 2;
    if ((prefix >= 23 && prefix <= 29) || (prefix >= 40 && prefix <= 42)) return 3;
    if ((prefix >= 31 && prefix <= 36) || prefix == 39 || (prefix >= 43 && prefix <= 49) ||
        (prefix >= 70 && prefix <= 89))
        return 4;
    return 0;
}

// The field length of the identifiers GS1 predefines as fixed, by their first two digits; 0 for
// fields of variable length, which end at FNC1 or at the end of the data.
size_t FixedFieldLength(int prefix) {
    switch (prefix) {
        case 0:
            return 18;
        case 1:
        case 2:
        case 3:
            return 14;
        case 4:
            return 16;
        case 20:
            return 2;
        case 41:
            return 13;
        default:
            // The condition covers both ranges: 31 to 36 have six digits after a four-digit
            // identifier, so 3103001250 splits into [3103] and 001250.
            return (prefix >= 11 && prefix <= 19) || (prefix >= 31 && prefix <= 36) ? 6 : 0;
    }
}

// Weights run 3, 1, 3, 1 from the rightmost digit. For 0950110153000 the sum is 47, so the digit
// is 10 - 7 = 3; the outer % 10 turns the 10 of a sum ending in 0 into 0.
char CheckDigit(const std::string& digits) {
    int sum = 0, weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = 4 - weight;
    }
    return char('0' + (10 - sum % 10) % 10);
}

}  // namespace

std::string Gs1Data::Bracketed(const std::string& data, bool gs1128, std::string* error) {
    std::vector<Element> elements;
    if (!Elements(data, gs1128, &elements, error)) return {};
    std::string bracketed;
    size_t at = 0;
    while (at < elements.size()) {
        // Skips a field end that comes first, is doubled, or follows a fixed field that was
        // already full.
        if (elements[at].kind == Kind::FieldEnd) {
            ++at;
            continue;
        }
        std::string identifier;
        while (at < elements.size() && identifier.size() < 2 &&
               elements[at].kind == Kind::Character && IsDigit(elements[at].character)) {
            identifier += elements[at++].character;
        }
        // stoi cannot fail here, as the identifier holds exactly two digits; fewer give length 0
        // and the error below.
        const size_t length = identifier.size() == 2 ? IdentifierLength(std::stoi(identifier)) : 0;
        while (length > 0 && identifier.size() < length && at < elements.size() &&
               elements[at].kind == Kind::Character && IsDigit(elements[at].character)) {
            identifier += elements[at++].character;
        }
        if (length == 0 || identifier.size() < length) {
            *error = "the data does not start with an application identifier where one is due";
            return {};
        }
        const size_t fixed = FixedFieldLength(std::stoi(identifier.substr(0, 2)));
        std::string field;
        while (at < elements.size() && elements[at].kind != Kind::FieldEnd &&
               (fixed == 0 || field.size() < fixed)) {
            const Element& element = elements[at++];
            // The check digit is worked out from the field so far and counts as one character: 13
            // digits and a "*" fill the 14 places of identifier 01.
            field += element.kind == Kind::CheckDigit ? CheckDigit(field) : element.character;
        }
        bracketed += "[" + identifier + "]" + field;
    }
    // Reached with nothing when the data is empty or holds only dropped characters and field ends.
    if (bracketed.empty()) *error = "no application identifier in the data";
    return bracketed;
}
