/*
 * Predicts the width of a Code 128 symbol by walking the bytes as an encoder would and counting
 * symbols instead of drawing them. startSet picks the first code set; each pass of the loop then
 * consumes bytes or changes the set. composeLabelProgram uses the result to centre its barcodes.
 */
#include "tabs/Code128Width.h"

namespace {

enum CodeSet { kSetA, kSetB, kSetC };

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool isControl(unsigned char c) {
    return c < 0x20;
}
bool isLowerCaseRange(unsigned char c) {
    return c >= 0x60 && c <= 0x7F;
}

class Walk {
  public:
    explicit Walk(const QByteArray& content) : s_(content) {}

    // The byte at `i`, or 0 past the end.
    unsigned char at(int i) const { return i < s_.size() ? static_cast<unsigned char>(s_[i]) : 0; }
    int size() const { return s_.size(); }
    int digitsFrom(int i) const {
        int n = 0;
        while (i + n < s_.size() && isDigit(at(i + n))) ++n;
        return n;
    }

  private:
    // A reference, so the content must outlive the Walk.
    const QByteArray& s_;
};

// Fewer than four leading digits start in set C only when they are the whole content; otherwise
// the byte after them decides between A and B.
CodeSet startSet(const Walk& s) {
    if (s.size() == 0 || isControl(s.at(0))) return kSetA;
    if (!isDigit(s.at(0))) return kSetB;
    const int digits = s.digitsFrom(0);
    if (digits >= 4 || digits == s.size()) return kSetC;
    return isControl(s.at(digits)) ? kSetA : kSetB;
}

}  // namespace

// For NO.123456, start B, three characters, a switch to C and three digit pairs make 8 symbols;
// check and stop make 10, so the width is 11 * 10 + 2 = 112.
int code128Modules(const QByteArray& content) {
    for (char c : content) {
        if (static_cast<unsigned char>(c) >= 0x80) return 0;
    }
    const Walk s(content);
    CodeSet set = startSet(s);
    int symbols = 1;  // the start character
    for (int i = 0; i < s.size();) {
        const unsigned char c = s.at(i);
        const unsigned char next = s.at(i + 1);
        ++symbols;
        if (set == kSetC) {
            if (s.size() - i == 1) {
                // A pair no longer fits, so this pass counts only the switch; i stays put and a
                // later pass counts the byte itself.
                set = kSetB;
            } else if (isDigit(c) && isDigit(next)) {
                i += 2;
            } else {
                set = isControl(c) && isControl(next) ? kSetA : kSetB;
            }
            continue;
        }
        const int digits = s.digitsFrom(i);
        if (digits >= 4) {
            if (digits % 2 == 1) {
                ++i;
                ++symbols;  // one digit in the current set before the switch
            }
            set = kSetC;
        } else if (set == kSetA && isLowerCaseRange(c)) {
            // Past the end next is 0, which counts as control, so a last byte from 0x60 up takes
            // the shift.
            if (isControl(next)) {
                ++symbols;  // a shift, then the byte
                ++i;
            } else {
                set = kSetB;
            }
        } else if (set == kSetB && isControl(c)) {
            if (isLowerCaseRange(next)) {
                ++symbols;
                ++i;
            } else {
                set = kSetA;
            }
        } else {
            ++i;
        }
    }
    symbols += 2;  // check and stop characters
    return 11 * symbols + 2;
}
