#include "CellGraphics.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr char32_t kBoxFirst = 0x2500, kBlockFirst = 0x2580, kBlockLast = 0x259F;

// The four arms of each box-drawing character, up, right, down and left: 0 none, 1 light,
// 2 heavy, 3 double. Dashed lines, arcs and diagonals are drawn apart but use their arms too.
constexpr const char* kArms[] = {
    "0101", "0202", "1010", "2020", "0101", "0202", "1010", "2020",  // 2500
    "0101", "0202", "1010", "2020", "0110", "0210", "0120", "0220",  // 2508
    "0011", "0012", "0021", "0022", "1100", "1200", "2100", "2200",  // 2510
    "1001", "1002", "2001", "2002", "1110", "1210", "2110", "1120",  // 2518
    "2120", "2210", "1220", "2220", "1011", "1012", "2011", "1021",  // 2520
    "2021", "2012", "1022", "2022", "0111", "0112", "0211", "0212",  // 2528
    "0121", "0122", "0221", "0222", "1101", "1102", "1201", "1202",  // 2530
    "2101", "2102", "2201", "2202", "1111", "1112", "1211", "1212",  // 2538
    "2111", "1121", "2121", "2112", "2211", "1122", "1221", "2212",  // 2540
    "1222", "2122", "2221", "2222", "0101", "0202", "1010", "2020",  // 2548
    "0303", "3030", "0310", "0130", "0330", "0013", "0031", "0033",  // 2550
    "1300", "3100", "3300", "1003", "3001", "3003", "1310", "3130",  // 2558
    "3330", "1013", "3031", "3033", "0313", "0131", "0333", "1303",  // 2560
    "3101", "3303", "1313", "3131", "3333", "0110", "0011", "1001",  // 2568
    "1100", "0000", "0000", "0000", "0001", "1000", "0100", "0010",  // 2570
    "0002", "2000", "0200", "0020", "0201", "1020", "0102", "2010",  // 2578
};

// Dashed lines: how many dashes the line is broken into.
int Dashes(char32_t code) {
    if (code >= 0x2504 && code <= 0x2507) return 3;
    if (code >= 0x2508 && code <= 0x250B) return 4;
    if (code >= 0x254C && code <= 0x254F) return 2;
    return 1;
}

bool IsArc(char32_t code) {
    return code >= 0x256D && code <= 0x2570;
}

bool IsDiagonal(char32_t code) {
    return code >= 0x2571 && code <= 0x2573;
}

using Band = std::pair<int, int>;  // first and last dot, inclusive

// The bands a stroke of `weight` occupies across its length, centred on `centre`.
std::vector<Band> Bands(int weight, int centre, int light) {
    const auto band = [](int middle, int thickness) {
        const int first = middle - thickness / 2;
        return Band{first, first + thickness - 1};
    };
    switch (weight) {
        case 1:
            return {band(centre, light)};
        case 2:
            return {band(centre, 2 * light)};
        case 3:
            return {band(centre - light, light), band(centre + light, light)};
        default:
            return {};
    }
}

// The dots the bands of `weight` take around the centre, so that an arm meeting them joins.
Band Extent(int weight, int light) {
    const std::vector<Band> bands = Bands(weight == 0 ? 1 : weight, 0, light);
    return {bands.front().first, bands.back().second};
}

struct Cell {
    MonoCanvas canvas;
    int centreX;
    int middle;
    int across;
    int down;
};

// A straight stroke along one axis from `from` to `to`, broken into `dashes` dashes.
void Stroke(Cell* cell, bool vertical, int weight, int from, int to, int dashes) {
    const int length = to - from + 1;
    for (const Band& band : Bands(weight, vertical ? cell->centreX : cell->middle,
                                  vertical ? cell->across : cell->down)) {
        for (int dash = 0; dash < dashes; ++dash) {
            const int start = from + length * dash / dashes;
            const int end = dashes == 1 ? to : start + length * 2 / (3 * dashes);
            if (vertical)
                cell->canvas.FillRect(band.first, start, band.second, end, true);
            else
                cell->canvas.FillRect(start, band.first, end, band.second, true);
        }
    }
}

void DrawArms(Cell* cell, const char* arms, int dashes) {
    const int up = arms[0] - '0', right = arms[1] - '0', down = arms[2] - '0', left = arms[3] - '0';
    const int lastX = cell->canvas.Width() - 1, lastY = cell->canvas.Height() - 1;
    // Each arm reaches past the centre as far as the strokes it meets, so corners close.
    const Band rows = Extent(std::max(left, right), cell->down);
    const Band columns = Extent(std::max(up, down), cell->across);
    const bool alone = left == 0 && right == 0;
    const int middle = cell->middle, centre = cell->centreX;
    if (up) Stroke(cell, true, up, 0, alone ? middle : middle + rows.second, dashes);
    if (down) Stroke(cell, true, down, alone ? middle : middle + rows.first, lastY, dashes);
    if (left) Stroke(cell, false, left, 0, centre + columns.second, dashes);
    if (right) Stroke(cell, false, right, centre + columns.first, lastX, dashes);
}

// A quarter ellipse from the middle of one edge to the middle of the next, with the light
// stroke's thickness: the rounded corners of ╭ ╮ ╯ ╰.
void DrawArc(Cell* cell, const char* arms) {
    const bool toRight = arms[1] != '0', toBottom = arms[2] != '0';
    const int lastX = cell->canvas.Width() - 1, lastY = cell->canvas.Height() - 1;
    const double cornerX = toRight ? lastX : 0, cornerY = toBottom ? lastY : 0;
    const double radiusX = std::abs(cornerX - cell->centreX);
    const double radiusY = std::abs(cornerY - cell->middle);
    const int steps = 4 * (cell->canvas.Width() + cell->canvas.Height());
    for (int step = 0; step <= steps; ++step) {
        const double angle = M_PI / 2 * step / steps;
        const int x = int(std::lround(cornerX + (toRight ? -1 : 1) * radiusX * std::cos(angle)));
        const int y = int(std::lround(cornerY + (toBottom ? -1 : 1) * radiusY * std::sin(angle)));
        const int left = x - cell->across / 2, top = y - cell->down / 2;
        cell->canvas.FillRect(left, top, left + cell->across - 1, top + cell->down - 1, true);
    }
}

void DrawDiagonals(Cell* cell, char32_t code) {
    const int width = cell->canvas.Width(), height = cell->canvas.Height();
    for (int y = 0; y < height; ++y) {
        const int x = (width - 1) * y / std::max(1, height - 1);
        if (code != 0x2572) cell->canvas.FillRect(width - 1 - x, y, width - x, y, true);
        if (code != 0x2571) cell->canvas.FillRect(x, y, x + 1, y, true);
    }
}

// Block elements: the eighths, halves, quadrants and the three shades.
void DrawBlock(MonoCanvas* cell, char32_t code) {
    const int width = cell->Width(), height = cell->Height();
    const int right = width - 1, bottom = height - 1;
    if (code == 0x2580) cell->FillRect(0, 0, right, height / 2 - 1, true);
    if (code >= 0x2581 && code <= 0x2588) {
        const int eighths = int(code - 0x2580);
        cell->FillRect(0, height - height * eighths / 8, right, bottom, true);
    }
    if (code >= 0x2589 && code <= 0x258F) {
        const int eighths = int(0x2590 - code);
        cell->FillRect(0, 0, width * eighths / 8 - 1, bottom, true);
    }
    if (code == 0x2590) cell->FillRect(width / 2, 0, right, bottom, true);
    if (code == 0x2594) cell->FillRect(0, 0, right, std::max(1, height / 8) - 1, true);
    if (code == 0x2595) cell->FillRect(width - std::max(1, width / 8), 0, right, bottom, true);
    if (code >= 0x2591 && code <= 0x2593) {
        const int level = int(code - 0x2590);  // a quarter, half and three quarters black
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool even = x % 2 == 0 && y % 2 == 0;
                const bool checker = (x + y) % 2 == 0;
                if (level == 1 ? even : level == 2 ? checker : !even) cell->SetDot(x, y);
            }
        }
    }
    if (code >= 0x2596) {
        // Quadrants as bits: upper left 1, upper right 2, lower left 4, lower right 8.
        constexpr int kQuadrants[] = {4, 8, 1, 13, 9, 7, 11, 2, 6, 14};
        const int quadrants = kQuadrants[code - 0x2596];
        const int midX = width / 2, midY = height / 2;
        if (quadrants & 1) cell->FillRect(0, 0, midX - 1, midY - 1, true);
        if (quadrants & 2) cell->FillRect(midX, 0, right, midY - 1, true);
        if (quadrants & 4) cell->FillRect(0, midY, midX - 1, bottom, true);
        if (quadrants & 8) cell->FillRect(midX, midY, right, bottom, true);
    }
}

}  // namespace

bool CellGraphics::Covers(char32_t code) {
    return code >= kBoxFirst && code <= kBlockLast;
}

bool CellGraphics::ReachesDown(char32_t code) {
    if (!Covers(code)) return false;
    if (code < kBlockFirst) return !IsDiagonal(code) && kArms[code - kBoxFirst][2] != '0';
    // The full block, the left blocks, the right half and eighth, and the quadrants with a
    // whole column (shades would turn to stripes).
    return (code >= 0x2588 && code <= 0x2590) || code == 0x2595 || code == 0x2599 ||
           code == 0x259B || code == 0x259C || code == 0x259F;
}

MonoCanvas CellGraphics::Draw(char32_t code, int width, int height, int middle, int across,
                              int down) {
    Cell cell{MonoCanvas(width, height), width / 2, middle, std::max(1, across), std::max(1, down)};
    if (code >= kBlockFirst) {
        DrawBlock(&cell.canvas, code);
    } else if (IsDiagonal(code)) {
        DrawDiagonals(&cell, code);
    } else if (IsArc(code)) {
        DrawArc(&cell, kArms[code - kBoxFirst]);
    } else {
        DrawArms(&cell, kArms[code - kBoxFirst], Dashes(code));
    }
    return std::move(cell.canvas);
}
