/*
 * Builds the ordered list of font files that stand in for characters the main font lacks. The
 * first call to Installed runs Find, which walks kChain from top to bottom and asks Lookup for
 * each family, then tries the fixed Debian path if that fails. Lookup accepts fontconfig's answer
 * only after HasFamily confirms it. The order of kChain carries through to the result, so moving a
 * row changes which font is preferred.
 */
#include "FallbackFonts.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

namespace {

struct Family {
    const char* name;
    const char* debianPath;  // under /usr/share/fonts/truetype/
};

// A fixed list rather than fontconfig's own choice per character, so that a render is the same on
// every machine with these packages, whatever else is installed.
constexpr Family kChain[] = {
    {"DejaVu Sans Mono", "dejavu/DejaVuSansMono.ttf"},
    {"DejaVu Sans", "dejavu/DejaVuSans.ttf"},
    {"Noto Sans", "noto/NotoSans-Regular.ttf"},
    {"Noto Sans Hebrew", "noto/NotoSansHebrew-Regular.ttf"},
    {"Noto Sans Arabic", "noto/NotoSansArabic-Regular.ttf"},
    {"Noto Sans Thai", "noto/NotoSansThai-Regular.ttf"},
    {"Noto Sans Armenian", "noto/NotoSansArmenian-Regular.ttf"},
    {"Noto Sans Georgian", "noto/NotoSansGeorgian-Regular.ttf"},
    {"Noto Sans Devanagari", "noto/NotoSansDevanagari-Regular.ttf"},
    {"Noto Sans Bengali", "noto/NotoSansBengali-Regular.ttf"},
    {"Noto Sans Tamil", "noto/NotoSansTamil-Regular.ttf"},
    {"Noto Sans Ethiopic", "noto/NotoSansEthiopic-Regular.ttf"},
    {"Noto Sans Khmer", "noto/NotoSansKhmer-Regular.ttf"},
    {"Noto Sans Lao", "noto/NotoSansLao-Regular.ttf"},
    {"Noto Sans Myanmar", "noto/NotoSansMyanmar-Regular.ttf"},
    {"Noto Sans Symbols", "noto/NotoSansSymbols-Regular.ttf"},
    {"Noto Sans Symbols2", "noto/NotoSansSymbols2-Regular.ttf"},
    {"Noto Sans Math", "noto/NotoSansMath-Regular.ttf"},
    {"Droid Sans Fallback", "droid/DroidSansFallbackFull.ttf"},
};

bool HasFamily(FcPattern* font, const char* family) {
    FcChar8* name = nullptr;
    // A font can carry several family names, so each is compared, ignoring case; the loop ends at
    // the first index that has no name.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
    }
    return false;
}

// The regular upright face of the family, when fontconfig knows the family itself: its best
// match for any name is some other font, which would not be the chain's.
bool Lookup(FcConfig* config, const char* family, FontFile* found) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* path = nullptr;
    int index = 0;
    const bool usable = font != nullptr && HasFamily(font, family) &&
                        FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch;
    // `path` points into memory that `font` owns, so it is copied into `found` before the pattern
    // is destroyed. On failure `found` is left untouched.
    if (usable) {
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        *found = {reinterpret_cast<const char*>(path), index};
    }
    if (font != nullptr) FcPatternDestroy(font);
    return usable;
}

}  // namespace

const std::vector<FontFile>& FallbackFonts::Installed() {
    // The list is built on the first call and kept until the process ends, so fonts installed
    // later are not noticed.
    static const std::vector<FontFile> chain = Find();
    return chain;
}

std::vector<FontFile> FallbackFonts::Find() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    std::vector<FontFile> chain;
    for (const Family& family : kChain) {
        FontFile file;
        // Without a fontconfig configuration, every family goes straight to the path check below.
        if (config != nullptr && Lookup(config, family.name, &file)) {
            chain.push_back(file);
            continue;
        }
        // For "DejaVu Sans" this gives /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf, added as
        // face 0 if readable.
        const std::string path = std::string("/usr/share/fonts/truetype/") + family.debianPath;
        if (::access(path.c_str(), R_OK) == 0) chain.push_back({path, 0});
    }
    if (config != nullptr) FcConfigDestroy(config);
    return chain;
}
