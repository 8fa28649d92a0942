#pragma once

#include "MonoCanvas.h"

// Box-drawing characters (U+2500–U+257F) and block elements (U+2580–U+259F) drawn from their
// geometry rather than from the font: a font draws them inside its em box, a few dots short of
// the cell's edges, so the frames and bars that receipt layouts build from them would break at
// every character and every line. Drawn here, each stroke reaches the cell's edge.
namespace CellGraphics {

// Whether the printer draws `code` itself.
bool Covers(char32_t code);

// Whether the character's strokes run down to the cell's bottom edge to meet the character
// below it (│ ┌ ╷ █ ▌ …), rather than merely touching that edge (▁ ▄).
bool ReachesDown(char32_t code);

// The character in a `width` × `height` cell. Horizontal strokes run through row `middle` (the
// middle of the text the character stands beside, which may be higher than the cell's when the
// cell reaches down through the line spacing); light strokes are `across` dots wide when they
// run down the cell and `down` dots tall when they run across it.
MonoCanvas Draw(char32_t code, int width, int height, int middle, int across, int down);

}  // namespace CellGraphics
