#pragma once

#include "KVMonoBitmap.h"
#include "TextLayout.h"

// Draws laid-out text into a bitmap as wide as the layout's width: its lines one below the
// other, each glyph's coverage made black from half coverage on (the printer has no grey).
// Callers hold TextFonts::Lock().
bool DrawTextLayout(const TextLayout& layout, int width, KVMonoBitmap* bitmap);
