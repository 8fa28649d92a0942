/*
 * Breaks text into paragraphs, shapes each word into pieces and collects the pieces into aligned
 * lines of positioned glyphs. Lay hands each paragraph to LayParagraph, which builds a Paragraph
 * with the levels, scripts and fonts, shapes one breakable stretch at a time through Shape and
 * ShapePiece, and passes full lines to FinishLine. Pieces stay in logical order until FinishLine
 * puts them in visual order. Widths are summed in 1/64 dot and rounded to dots late, so rounding
 * errors do not add up along a line. Lines and height accumulate in the object, so one layout
 * serves one call of Lay.
 */
#include "TextLayout.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "BidiParagraph.h"
#include "LineBreaks.h"

namespace {

hb_unicode_general_category_t CategoryOf(char32_t c) {
    return hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
}

// Characters drawn with the font of the character before them: marks, joiners and variation
// selectors belong to their base.
bool FollowsItsBase(char32_t c) {
    switch (CategoryOf(c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            // The zero-width non-joiner (U+200C) and joiner (U+200D) are format characters, not
            // marks, so the categories above miss them.
            return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
    }
}

bool IsSpace(char32_t c) {
    return CategoryOf(c) == HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR;
}

bool IsRealScript(hb_script_t script) {
    return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED &&
           script != HB_SCRIPT_UNKNOWN;
}

// Rounds up, so that a width never claims less room than it needs: 64 gives 1 dot, 65 gives 2.
// Values too large for an int are capped.
int Dots(int64_t sixtyFourths) {
    return static_cast<int>(std::min<int64_t>((sixtyFourths + 63) / 64, INT32_MAX));
}

// The paragraphs of a text: split at line feeds (CR LF, LF or CR), tabs as spaces.
std::vector<std::u32string> Paragraphs(const std::u32string& text) {
    // Starting with one paragraph means that empty text still gives one, and a line feed at the
    // end gives an empty last one: "a\n" becomes "a" and "".
    std::vector<std::u32string> paragraphs(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n') {
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            paragraphs.emplace_back();
        } else {
            paragraphs.back().push_back(c == U'\t' ? U' ' : c);
        }
    }
    return paragraphs;
}

}  // namespace

// What the layout knows of one paragraph before it shapes: the characters' bidirectional
// levels, fonts, scripts and break opportunities.
struct TextLayout::Paragraph {
    Paragraph(const std::u32string& characters, const std::string& family)
        : text(characters),
          bidi(characters),
          breaks(characters),
          fonts(characters.size()),
          scripts(characters.size(), HB_SCRIPT_COMMON) {
        hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
        for (size_t i = 0; i < text.size(); ++i) scripts[i] = hb_unicode_script(unicode, text[i]);
        // Scripts must be settled before fonts are chosen, because the loop below looks for one
        // font per run of equal script; an unresolved space or comma would cut a sentence into
        // many runs.
        ResolveCommonScripts();
        for (size_t start = 0; start < text.size();) {
            size_t end = start + 1;
            while (end < text.size() && scripts[end] == scripts[start]) ++end;
            ChooseFonts(family, start, end);
            start = end;
        }
    }

    // One font for a run of one script where a font has all of it, otherwise a font by
    // character, marks and joiners with their base.
    void ChooseFonts(const std::string& family, size_t start, size_t end) {
        TextFonts& all = TextFonts::Instance();
        const int common = all.FontForAll(family, text.data() + start, end - start);
        for (size_t i = start; i < end; ++i) {
            if (common >= 0) {
                fonts[i] = common;
            } else {
                // A mark stays with the font of the character before it only if that font has it;
                // otherwise it is looked up like any other character. fonts[i - 1] is already
                // decided, as the run is walked forwards.
                const bool withBase = i > start && FollowsItsBase(text[i]) &&
                                      all.FontHas(family, fonts[i - 1], text[i]);
                fonts[i] = withBase ? fonts[i - 1] : all.FontFor(family, text[i]);
            }
        }
    }

    // Spaces, digits, punctuation and marks take the script around them.
    void ResolveCommonScripts() {
        // Neutral characters take the last real script before them. Those at the start have none
        // yet, so they take the first real script that follows: in "12 abc" the digits and the
        // space become Latin. Text without any real script is treated as Latin.
        hb_script_t last = HB_SCRIPT_COMMON;
        for (hb_script_t& script : scripts) {
            if (IsRealScript(script)) last = script;
            script = IsRealScript(script) ? script : last;
        }
        auto first = std::find_if(scripts.begin(), scripts.end(), IsRealScript);
        const hb_script_t lead = first == scripts.end() ? HB_SCRIPT_LATIN : *first;
        for (auto it = scripts.begin(); it != first; ++it) *it = lead;
    }

    // Spaces form pieces of their own, even where all else matches, so that AdvanceOf and
    // FinishLine can leave out the ones ending a line by dropping whole pieces.
    bool SameRun(size_t a, size_t b) const {
        return bidi.Level(a) == bidi.Level(b) && fonts[a] == fonts[b] && scripts[a] == scripts[b] &&
               IsSpace(text[a]) == IsSpace(text[b]);
    }

    // A reference, not a copy: the string must outlive this object, as LayParagraph's argument
    // does.
    const std::u32string& text;
    BidiParagraph bidi;
    LineBreaks breaks;
    std::vector<int> fonts;
    std::vector<hb_script_t> scripts;
};

TextLayout::TextLayout(std::string family, int pixelSize, int width, int alignment)
    : family_(std::move(family)),
      pixelSize_(pixelSize),
      width_(width),
      alignment_(alignment),
      buffer_(hb_buffer_create()) {}

TextLayout::~TextLayout() {
    hb_buffer_destroy(buffer_);
}

TextFace* TextLayout::PrimaryFace() {
    return TextFonts::Instance().Face(family_, 0, pixelSize_);
}

bool TextLayout::Lay(const std::u32string& text, int tallest) {
    tallest_ = tallest;
    for (const std::u32string& paragraph : Paragraphs(text)) {
        // The test comes after a paragraph has been added, so Height() ends above `tallest` when
        // text is left out, which is how the caller can tell.
        if (height_ > tallest_) break;
        LayParagraph(paragraph);
    }
    return !tooNarrow_;
}

// Shapes [start, end), which must share one run, as the values at `start` are used for all of it.
// The cluster numbers HarfBuzz returns are indices into the whole paragraph, and SplitWord relies
// on that to find break positions.
TextLayout::Piece TextLayout::ShapePiece(const Paragraph& paragraph, size_t start, size_t end) {
    Piece piece{start,
                end,
                paragraph.bidi.Level(start),
                IsSpace(paragraph.text[start]),
                TextFonts::Instance().Face(family_, paragraph.fonts[start], pixelSize_),
                {},
                {},
                0};
    // A font file that cannot be loaded is replaced by the family's first font. If that fails too,
    // the piece stays without glyphs or advance and FinishLine skips it.
    if (piece.face == nullptr) piece.face = PrimaryFace();
    if (piece.face == nullptr) return piece;
    hb_buffer_clear_contents(buffer_);
    // The whole paragraph goes in as context, so that letters join across the piece's ends.
    hb_buffer_add_utf32(buffer_, reinterpret_cast<const uint32_t*>(paragraph.text.data()),
                        static_cast<int>(paragraph.text.size()), static_cast<unsigned>(start),
                        static_cast<int>(end - start));
    // Odd bidirectional levels run right to left. HarfBuzz then returns the glyphs in visual
    // order, so FinishLine can place them left to right in either case.
    hb_buffer_set_direction(buffer_, piece.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, paragraph.scripts[start]);
    hb_buffer_set_language(buffer_, hb_language_get_default());
    hb_shape(piece.face->Shaping(), buffer_, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
    piece.infos.assign(infos, infos + count);
    piece.positions.assign(positions, positions + count);
    for (const hb_glyph_position_t& position : piece.positions) piece.advance += position.x_advance;
    return piece;
}

std::vector<TextLayout::Piece> TextLayout::Shape(const Paragraph& paragraph, size_t start,
                                                 size_t end) {
    std::vector<Piece> pieces;
    for (size_t from = start; from < end;) {
        size_t to = from + 1;
        while (to < end && paragraph.SameRun(from, to)) ++to;
        pieces.push_back(ShapePiece(paragraph, from, to));
        from = to;
    }
    return pieces;
}

void TextLayout::LayParagraph(const std::u32string& text) {
    const Paragraph paragraph(text, family_);
    const int64_t limit = int64_t{width_} * 64;
    std::vector<Piece> line;
    int64_t lineAdvance = 0;
    auto breakLine = [&] {
        FinishLine(paragraph, line);
        line.clear();
        lineAdvance = 0;
    };
    for (size_t start = 0; start < text.size() && height_ <= tallest_;) {
        // A word reaches up to the next allowed break, so the spaces after it belong to it.
        size_t end = start + 1;
        while (end < text.size() && !paragraph.breaks.AllowedBefore(end)) ++end;
        std::vector<Piece> word = Shape(paragraph, start, end);
        if (start > 0 && paragraph.breaks.RequiredBefore(start)) breakLine();
        // Trailing spaces do not count against the limit but do move the next word along. At 100
        // dots the limit is 6400: after 4000 with its space, a word of 2400 still fits and one of
        // 2500 starts a new line.
        const int64_t ink = AdvanceOf(word, false);
        if (!line.empty() && lineAdvance + ink > limit) breakLine();
        if (line.empty() && ink > limit) {
            std::vector<std::vector<Piece>> parts;
            if (!SplitWord(paragraph, word, parts)) return;
            for (size_t i = 0; i + 1 < parts.size(); ++i) FinishLine(paragraph, parts[i]);
            // The last part is not finished here but becomes the current word, so that following
            // words can share its line.
            word = std::move(parts.back());
        }
        lineAdvance += AdvanceOf(word, true);
        std::move(word.begin(), word.end(), std::back_inserter(line));
        start = end;
    }
    // Also runs for an empty paragraph, which gives the blank line its height.
    FinishLine(paragraph, line);
}

int64_t TextLayout::AdvanceOf(const std::vector<Piece>& pieces, bool withTrailingSpace) {
    size_t count = pieces.size();
    if (!withTrailingSpace) {
        while (count > 0 && pieces[count - 1].space) --count;
    }
    int64_t advance = 0;
    for (size_t i = 0; i < count; ++i) advance += pieces[i].advance;
    return advance;
}

bool TextLayout::SplitWord(const Paragraph& paragraph, std::vector<Piece>& word,
                           std::vector<std::vector<Piece>>& parts) {
    // Each cluster's advance, by the character that starts it, in logical order.
    std::map<size_t, int64_t> clusters;
    for (const Piece& piece : word) {
        for (size_t i = 0; i < piece.infos.size(); ++i) {
            // Glyphs of one cluster, such as a letter and its mark, are added together because a
            // break must not separate them. The map's order by index restores logical order for
            // right-to-left pieces.
            clusters[piece.infos[i].cluster] += piece.positions[i].x_advance;
        }
    }
    const int64_t limit = int64_t{width_} * 64;
    size_t partStart = word.front().start;
    int64_t partAdvance = 0;
    for (const auto& [start, advance] : clusters) {
        // Recorded before the test below, so that the cluster that does not fit is included in
        // what WidestCluster() reports.
        widestCluster_ = std::max(widestCluster_, Dots(advance));
        if (advance > limit) {
            tooNarrow_ = true;
            return false;
        }
        // With a limit of 640 and clusters of 300 each, the third would make 900, so the first
        // part ends after two. The second condition prevents an empty part.
        if (partAdvance + advance > limit && start > partStart) {
            // Each part is shaped anew, because the glyphs of the whole word may lie in pieces
            // that reach across the break.
            parts.push_back(Shape(paragraph, partStart, start));
            partStart = start;
            partAdvance = 0;
        }
        partAdvance += advance;
    }
    parts.push_back(Shape(paragraph, partStart, word.back().end));
    return true;
}

void TextLayout::FinishLine(const Paragraph& paragraph, std::vector<Piece>& pieces) {
    while (!pieces.empty() && pieces.back().space) pieces.pop_back();
    LaidLine line;
    if (!pieces.empty()) {
        line.start = pieces.front().start;
        line.end = pieces.back().end;
    }
    // Spaces are removed above while the order is still logical; after reordering, those ending a
    // right-to-left line would no longer be last.
    std::vector<int> levels;
    for (const Piece& piece : pieces) levels.push_back(piece.level);
    int pen = 0;
    for (const size_t index : BidiParagraph::VisualOrder(levels)) {
        const Piece& piece = pieces[index];
        if (piece.face == nullptr) continue;
        line.ascent = std::max(line.ascent, piece.face->Ascent());
        line.descent = std::max(line.descent, piece.face->Descent());
        for (size_t i = 0; i < piece.infos.size(); ++i) {
            const hb_glyph_position_t& position = piece.positions[i];
            // The offsets shift this glyph alone and leave the pen where it is. HarfBuzz measures
            // y upwards, a LaidGlyph downwards, hence the sign.
            line.glyphs.push_back({piece.face, piece.infos[i].codepoint, pen + position.x_offset,
                                   -position.y_offset});
            pen += position.x_advance;
        }
    }
    // Without glyphs there is no face to measure, so a blank line takes the height of the family's
    // first font.
    if (pieces.empty()) {
        if (TextFace* face = PrimaryFace()) {
            line.ascent = face->Ascent();
            line.descent = face->Descent();
        }
    }
    line.width = Dots(pen);
    const int room = std::max(0, width_ - line.width);
    const bool rightToLeft = paragraph.bidi.RightToLeft();
    if (alignment_ == 1) {
        line.left = room / 2;
    } else {
        // The start of a right-to-left paragraph is at the right, so direction swaps the two
        // sides. With 576 dots and a line of 400 the room is 176: alignment 0 gives left 0 for
        // left-to-right text and 176 for right-to-left, alignment 2 the reverse.
        line.left = (alignment_ == 2) != rightToLeft ? room : 0;
    }
    height_ += line.ascent + line.descent;
    lines_.push_back(std::move(line));
}
