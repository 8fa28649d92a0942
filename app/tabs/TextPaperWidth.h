#pragma once

// The paper width, in dots, that text printed as a picture is laid out for: a setting kept
// between runs, 576 (80 mm paper) unless 384 (58 mm) or another width was chosen.
constexpr int kWidePaperDots = 576;
constexpr int kNarrowPaperDots = 384;
int keptTextPaperWidth();
void keepTextPaperWidth(int dots);
