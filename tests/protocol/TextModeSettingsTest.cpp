// The text mode settings the printer and the explainer both follow: which commands change them,
// what a refused code table leaves, and the name and decoder mode they call for.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "TextModeSettings.h"

namespace {

struct Step {
    CommandId id;
    std::vector<uint8_t> bytes;
};

const Step kGbk{CommandId::MultiByteEncoding, {0x1B, 0x39, 0x00}};
const Step kUtf8{CommandId::MultiByteEncoding, {0x1B, 0x39, 0x01}};
const Step kPc437{CommandId::CodeTable, {0x1B, 0x74, 0x00}};
const Step kWpc1252{CommandId::CodeTable, {0x1B, 0x74, 0x10}};
const Step kMissingTable{CommandId::CodeTable, {0x1B, 0x74, 99}};
const Step kOn{CommandId::MultiByteOn, {0x1C, 0x26}};
const Step kOff{CommandId::MultiByteOff, {0x1C, 0x2E}};
const Step kReset{CommandId::Reset, {0x1B, 0x40}};
const Step kLineFeed{CommandId::LineFeed, {0x0A}};

using M = TextDecoder::Mode;

// The commands given, whether the last was taken, and what the settings then say.
struct Case {
    std::vector<Step> steps;
    bool lastTaken;
    std::string name;
    M decoderMode;
    M labelMode;
};

TEST(TextModeSettings, FollowTheCommandsThatSetTheTextMode) {
    const Case cases[] = {
        {{}, true, "GBK text", M::Gbk, M::Gbk},
        {{kUtf8}, true, "UTF-8 text", M::Utf8, M::Utf8},
        {{kUtf8, kGbk}, true, "GBK text", M::Gbk, M::Gbk},
        {{kWpc1252}, true, "WPC1252 single-byte text", M::SingleByte, M::Gbk},
        {{kWpc1252, kOn}, true, "GBK text", M::Gbk, M::Gbk},
        {{kWpc1252, kOn, kOff}, true, "WPC1252 single-byte text", M::SingleByte, M::Gbk},
        // The encoding outlives single-byte text, and label text keeps reading it.
        {{kUtf8, kPc437, kOn}, true, "UTF-8 text", M::Utf8, M::Utf8},
        {{kUtf8, kOff}, true, "PC437 single-byte text", M::SingleByte, M::Utf8},
        // A table the printer lacks changes nothing: neither the table nor the mode.
        {{kWpc1252, kMissingTable}, false, "WPC1252 single-byte text", M::SingleByte, M::Gbk},
        {{kWpc1252, kOn, kMissingTable}, false, "GBK text", M::Gbk, M::Gbk},
        {{kUtf8, kLineFeed}, true, "UTF-8 text", M::Utf8, M::Utf8},
        {{kUtf8, kWpc1252, kReset, kOff}, true, "PC437 single-byte text", M::SingleByte, M::Gbk},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case& c = cases[i];
        TextModeSettings settings;
        bool taken = true;
        for (const Step& step : c.steps)
            taken = settings.Apply(step.id, step.bytes.data(), step.bytes.size());
        EXPECT_EQ(taken, c.lastTaken);
        EXPECT_EQ(settings.Name(), c.name);
        EXPECT_EQ(settings.DecoderMode(), c.decoderMode);
        EXPECT_EQ(settings.LabelDecoderMode(), c.labelMode);
    }
}

}  // namespace
