#include "Binarization.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Matrix = std::array<std::array<unsigned char, 16>, 16>;

// M(2n) = [[4M, 4M+2], [4M+3, 4M+1]] from M(1) = [0], then row 15 column 0 lowered to 254.
Matrix BuildBayerMatrix() {
    int m[16][16] = {{0}};
    for (int size = 1; size < 16; size *= 2) {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int v = 4 * m[y][x];
                m[y][x] = v;
                m[y][x + size] = v + 2;
                m[y + size][x] = v + 3;
                m[y + size][x + size] = v + 1;
            }
        }
    }
    Matrix matrix{};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) matrix[y][x] = static_cast<unsigned char>(m[y][x]);
    }
    matrix[15][0] = 254;
    return matrix;
}

const Matrix& BayerMatrix() {
    static const Matrix matrix = BuildBayerMatrix();
    return matrix;
}

// The grey value 0.299 R + 0.587 G + 0.114 B computed in double precision and truncated is
// (299 R + 587 G + 114 B) / 1000 in integers, except for the colours whose weighted sum is a
// whole multiple of 1000 and whose double sum rounds just below it (3464 of them). For each red
// and green at most one blue makes the sum such a multiple, so one table of 65536 entries holds
// the exceptions: the blue that reads one lower, or 0xFFFF.
class LumaExceptions {
  public:
    LumaExceptions() {
        // 57 x 193 = 11001 = 1 (mod 500): solves 114 b = c (mod 1000) as b = (c / 2) 193.
        for (int r = 0; r < 256; ++r) {
            for (int g = 0; g < 256; ++g) {
                const int needed = (1000 - (299 * r + 587 * g) % 1000) % 1000;
                uint16_t& entry = lowBlue_[r << 8 | g];
                entry = 0xFFFF;
                if (needed % 2 != 0) continue;
                const int b = needed / 2 * 193 % 500;
                if (b > 255) continue;
                const double sum = 0.299 * r + 0.587 * g + 0.114 * b;
                if (static_cast<int>(sum) != (299 * r + 587 * g + 114 * b) / 1000) {
                    entry = static_cast<uint16_t>(b);
                }
            }
        }
    }
    int Correction(int r, int g, int b) const { return lowBlue_[r << 8 | g] == b; }

  private:
    std::array<uint16_t, 65536> lowBlue_;
};

const LumaExceptions& Exceptions() {
    static const LumaExceptions exceptions;
    return exceptions;
}

// (299 R + 587 G + 114 B) / 1000 without a division: the sum over 8 (at most 31875) times
// ceil(2^22 / 125) over 2^22 is exact for every colour.
inline int WeightedSum(int r, int g, int b) {
    return 299 * r + 587 * g + 114 * b;
}
inline int Thousandths(int sum) {
    return ((sum >> 3) * 33555) >> 22;
}

inline void SetDot(unsigned char* row, int x) {
    row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
}

// Bits of a byte in reverse order: pixel 0 of a compare mask is its lowest bit, the bitmap
// wants it highest.
const std::array<unsigned char, 256>& ReversedBytes() {
    static const std::array<unsigned char, 256> table = [] {
        std::array<unsigned char, 256> reversed{};
        for (int i = 0; i < 256; ++i) {
            int r = 0;
            for (int bit = 0; bit < 8; ++bit) r |= (i >> bit & 1) << (7 - bit);
            reversed[i] = static_cast<unsigned char>(r);
        }
        return reversed;
    }();
    return table;
}

// One row: black where grey <= the threshold repeating every 16 dots. Sixteen dots at a time
// are compared at once and packed into two bytes.
void ThresholdRow(const unsigned char* in, const unsigned char* thresholds, int width,
                  unsigned char* out) {
    int x = 0;
#if defined(__SSE2__)
    const auto& reversed = ReversedBytes();
    const __m128i limit = _mm_loadu_si128(reinterpret_cast<const __m128i*>(thresholds));
    for (; x + 16 <= width; x += 16) {
        const __m128i grey = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        // grey <= limit exactly where the larger of the two is the limit (unsigned bytes).
        const __m128i black = _mm_cmpeq_epi8(_mm_max_epu8(grey, limit), limit);
        const int mask = _mm_movemask_epi8(black);
        out[x >> 3] = reversed[mask & 0xFF];
        out[(x >> 3) + 1] = reversed[mask >> 8];
    }
#endif
    for (; x + 8 <= width; x += 8) {
        unsigned int byte = 0;
        for (int i = 0; i < 8; ++i) byte = byte << 1 | (in[x + i] <= thresholds[(x + i) & 15]);
        out[x >> 3] = static_cast<unsigned char>(byte);
    }
    for (; x < width; ++x) {
        if (in[x] <= thresholds[x & 15]) SetDot(out, x);
    }
}

// The shares of the error that a dot of value c (0 ... 255) hands on: e x k / 16 with e = c
// for a black dot (c < 128) and c - 255 for a white one, each division truncating toward zero.
// Looked up by c, so the dot-to-dot chain is one load, one add and a clamp.
struct ErrorShares {
    int16_t right[256], lowerLeft[256], below[256], lowerRight[256];
    ErrorShares() {
        for (int c = 0; c < 256; ++c) {
            const int e = c < 128 ? c : c - 255;
            right[c] = static_cast<int16_t>(e * 7 / 16);
            lowerLeft[c] = static_cast<int16_t>(e * 3 / 16);
            below[c] = static_cast<int16_t>(e * 5 / 16);
            lowerRight[c] = static_cast<int16_t>(e / 16);
        }
    }
};

const ErrorShares& Shares() {
    static const ErrorShares shares;
    return shares;
}

inline int AddClamped(int value, int share) {
    return std::min(255, std::max(0, value + share));
}

}  // namespace

unsigned char DitherThreshold(int x, int y) {
    return BayerMatrix()[y & 15][x & 15];
}

unsigned char Luma(unsigned char r, unsigned char g, unsigned char b) {
    return static_cast<unsigned char>(Thousandths(WeightedSum(r, g, b)) -
                                      Exceptions().Correction(r, g, b));
}

namespace {

// Luma of `count` (at most 16) pixels, one at a time, corrections included.
template <int Bytes, int R, int G, int B>
void LumaPixels(const unsigned char* in, int count, unsigned char* out) {
    const LumaExceptions& exceptions = Exceptions();
    for (int i = 0; i < count; ++i) {
        const unsigned char* p = in + i * Bytes;
        out[i] = static_cast<unsigned char>(Thousandths(WeightedSum(p[R], p[G], p[B])) -
                                            exceptions.Correction(p[R], p[G], p[B]));
    }
}

#if defined(__SSE2__)
// Four pixels of four bytes, one per 32-bit lane: 299 R + 587 G + 114 B in each lane.
template <int R, int G, int B>
__m128i WeightedSums(__m128i pixels) {
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    const __m128i red = _mm_and_si128(_mm_srli_epi32(pixels, 8 * R), byteMask);
    const __m128i green = _mm_and_si128(_mm_srli_epi32(pixels, 8 * G), byteMask);
    const __m128i blue = _mm_and_si128(_mm_srli_epi32(pixels, 8 * B), byteMask);
    // Pairs (red, green) and (blue, 0) in 16-bit halves, multiplied and added pairwise.
    const __m128i redGreen = _mm_or_si128(red, _mm_slli_epi32(green, 16));
    return _mm_add_epi32(_mm_madd_epi16(redGreen, _mm_set1_epi32(587 << 16 | 299)),
                         _mm_madd_epi16(blue, _mm_set1_epi32(114)));
}
#endif

// Luma of a row whose layout is known when compiled. Sixteen pixels of four bytes at a time:
// the weighted sums over 8 fit 16 bits, so the division is one high multiply; a block holding
// a sum that is a whole multiple of 1000 (about one pixel in a thousand) is done again one
// pixel at a time for the exceptions.
template <int Bytes, int R, int G, int B>
void LumaRowOf(const unsigned char* pixels, int width, unsigned char* grey) {
    int x = 0;
#if defined(__SSE2__)
    if (Bytes == 4) {
        for (; x + 16 <= width; x += 16) {
            const auto* in = reinterpret_cast<const __m128i*>(pixels + static_cast<size_t>(x) * 4);
            __m128i sums[4];
            for (int k = 0; k < 4; ++k) sums[k] = WeightedSums<R, G, B>(_mm_loadu_si128(in + k));
            // Sum over 8 (at most 31875), eight to a register.
            const __m128i low =
                _mm_packs_epi32(_mm_srli_epi32(sums[0], 3), _mm_srli_epi32(sums[1], 3));
            const __m128i high =
                _mm_packs_epi32(_mm_srli_epi32(sums[2], 3), _mm_srli_epi32(sums[3], 3));
            const __m128i divisor = _mm_set1_epi16(static_cast<short>(33555));
            const __m128i lowValue = _mm_srli_epi16(_mm_mulhi_epu16(low, divisor), 6);
            const __m128i highValue = _mm_srli_epi16(_mm_mulhi_epu16(high, divisor), 6);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(grey + x),
                             _mm_packus_epi16(lowValue, highValue));
            // value x 125 == sum over 8, and the sum a multiple of 8: a whole multiple of 1000.
            const __m128i thousand = _mm_set1_epi16(125);
            __m128i exact =
                _mm_or_si128(_mm_cmpeq_epi16(_mm_mullo_epi16(lowValue, thousand), low),
                             _mm_cmpeq_epi16(_mm_mullo_epi16(highValue, thousand), high));
            const __m128i seven = _mm_set1_epi32(7);
            __m128i eights = _mm_setzero_si128();
            for (const __m128i& sum : sums) {
                eights = _mm_or_si128(
                    eights, _mm_cmpeq_epi32(_mm_and_si128(sum, seven), _mm_setzero_si128()));
            }
            if (_mm_movemask_epi8(exact) != 0 && _mm_movemask_epi8(eights) != 0) {
                LumaPixels<Bytes, R, G, B>(pixels + static_cast<size_t>(x) * 4, 16, grey + x);
            }
        }
    }
#endif
    for (; x < width; x += 16) {
        LumaPixels<Bytes, R, G, B>(pixels + static_cast<size_t>(x) * Bytes, std::min(16, width - x),
                                   grey + x);
    }
}

}  // namespace

void LumaRow(const unsigned char* pixels, int bytesPerPixel, int r, int g, int b, int width,
             unsigned char* grey) {
    const int layout = bytesPerPixel << 12 | r << 8 | g << 4 | b;
    switch (layout) {
        case 3 << 12 | 0x012:
            return LumaRowOf<3, 0, 1, 2>(pixels, width, grey);  // R G B
        case 3 << 12 | 0x210:
            return LumaRowOf<3, 2, 1, 0>(pixels, width, grey);  // B G R
        case 4 << 12 | 0x123:
            return LumaRowOf<4, 1, 2, 3>(pixels, width, grey);  // A R G B
        case 4 << 12 | 0x012:
            return LumaRowOf<4, 0, 1, 2>(pixels, width, grey);  // R G B A
        case 4 << 12 | 0x321:
            return LumaRowOf<4, 3, 2, 1>(pixels, width, grey);  // A B G R
        case 4 << 12 | 0x210:
            return LumaRowOf<4, 2, 1, 0>(pixels, width, grey);  // B G R A
        default:
            break;
    }
    for (int x = 0; x < width; ++x) {
        const unsigned char* p = pixels + static_cast<size_t>(x) * bytesPerPixel;
        grey[x] = Luma(p[r], p[g], p[b]);
    }
}

void DitherRows(const unsigned char* grey, size_t stride, int width, int height,
                unsigned char* bits, size_t bytesPerRow) {
    DitherRows([grey, stride](int y) { return grey + y * stride; }, width, height, bits,
               bytesPerRow);
}

void DitherRows(const GreyRowSource& rows, int width, int height, unsigned char* bits,
                size_t bytesPerRow) {
    const Matrix& matrix = BayerMatrix();
    for (int y = 0; y < height; ++y) {
        ThresholdRow(rows(y), matrix[y & 15].data(), width, bits + y * bytesPerRow);
    }
}

void ThresholdRows(const unsigned char* grey, size_t stride, int width, int height,
                   unsigned char* bits, size_t bytesPerRow) {
    uint64_t sum = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = grey + y * stride;
        // 32-bit partial sums vectorise; a run of 65536 dots cannot overflow one.
        for (int start = 0; start < width; start += 65536) {
            const int end = std::min(width, start + 65536);
            uint32_t partial = 0;
            for (int x = start; x < end; ++x) partial += in[x];
            sum += partial;
        }
    }
    const double mean = static_cast<double>(sum) / width / height;
    // Black is grey < mean: the grey values below the mean are 0 ... below - 1.
    int below = 0;
    while (below < 256 && below < mean) ++below;
    LevelRows(grey, stride, width, height, below, bits, bytesPerRow);
}

void LevelRows(const unsigned char* grey, size_t stride, int width, int height, int level,
               unsigned char* bits, size_t bytesPerRow) {
    if (level <= 0) return;
    std::array<unsigned char, 16> limit;
    limit.fill(static_cast<unsigned char>(std::min(level, 256) - 1));
    for (int y = 0; y < height; ++y) {
        ThresholdRow(grey + y * stride, limit.data(), width, bits + y * bytesPerRow);
    }
}

namespace {

// clamp(v, 0, 255) for v in -256 ... 511, looked up where the result is not on the dot-to-dot
// chain (the cells below): one load instead of a compare and two conditional moves.
const std::array<unsigned char, 768>& ClampTable() {
    static const std::array<unsigned char, 768> table = [] {
        std::array<unsigned char, 768> clamped{};
        for (int i = 0; i < 768; ++i)
            clamped[i] = static_cast<unsigned char>(std::clamp(i - 256, 0, 255));
        return clamped;
    }();
    return table;
}

// One row being diffused, dot by dot. The dot's value and the two cells below it that are not
// final yet travel in registers; a below cell is stored once no later dot of the row changes
// it. The row below starts as its grey values, so its cells are read from it ahead.
struct DiffusionRow {
    const int16_t* current;  // this row's working values; a spare cell at each end
    int16_t* below;          // the row below's working values (scratch under the last row)
    unsigned char* out;      // this row of the bitmap
    int c = 0, belowLeft = 0, belowHere = 0;
    unsigned int byte = 0;

    void Start() {
        c = current[0];
        belowHere = below[0];
    }
    void Step(int x, const ErrorShares& shares, const unsigned char* clamp) {
        byte = byte << 1 | (c < 128);
        out[x >> 3] = static_cast<unsigned char>(byte);  // whole once its eighth dot is in
        const int next = AddClamped(current[x + 1], shares.right[c]);
        below[x - 1] = clamp[belowLeft + shares.lowerLeft[c]];
        belowLeft = clamp[belowHere + shares.below[c]];
        belowHere = clamp[below[x + 1] + shares.lowerRight[c]];
        c = next;
    }
    void Finish(int width) {
        below[width - 1] = static_cast<int16_t>(belowLeft);
        if (width & 7) out[width >> 3] = static_cast<unsigned char>(byte << (8 - (width & 7)));
    }
};

// Rows go in bands of up to four. Each row trails the one above by two dots, which is all it
// needs from it (the upper row's dot x + 1 makes the lower row's dot x final), so the rows' dot
// chains run side by side. Within a column step the rows go top to bottom, which keeps every
// clamped sum in the order of the one-row-at-a-time definition.
constexpr int kBandRows = 4;

// Steps row k of the band at column step x, with its start and finish at the row's ends.
inline void StepBandRow(DiffusionRow& row, int k, int x, int width, const ErrorShares& shares,
                        const unsigned char* clamp) {
    const int column = x - 2 * k;
    if (column < 0 || column >= width) return;
    if (column == 0) row.Start();
    row.Step(column, shares, clamp);
    if (column == width - 1) row.Finish(width);
}

void DiffuseBand(DiffusionRow* rows, int count, int width, const ErrorShares& shares,
                 const unsigned char* clamp) {
    const int steps = width + 2 * (count - 1);
    // Where every row of a full band is inside the picture, the steps need no tests.
    const int steadyFrom = 2 * (count - 1) + 1, steadyTo = width - 1;
    int x = 0;
    for (; x < steps; ++x) {
        if (count == kBandRows && x == steadyFrom && steadyFrom < steadyTo) {
            for (; x < steadyTo; ++x) {
                for (int k = 0; k < kBandRows; ++k) rows[k].Step(x - 2 * k, shares, clamp);
            }
        }
        for (int k = 0; k < count; ++k) StepBandRow(rows[k], k, x, width, shares, clamp);
    }
}

}  // namespace

#if defined(__SSE2__)
namespace {

// Eight rows at once, one per 16-bit lane: lane k works on row y + k at column x - 2k in step x,
// two dots behind the lane above, which is exactly what it needs from it (the upper row's dot
// j + 1 makes the lower row's dot j final). The cell a lane finishes below itself in a step is
// the next dot of the lane below in that same step, so it is handed down by shifting one lane.
// Within a step every lane adds the row above's shares before its own right share: the order
// of the one-row-at-a-time definition, so every clamped sum is the same.
constexpr int kLanes = 8;
// Columns are counted in the 16-bit lanes.
constexpr int kMaxLaneWidth = 32000;

// e x k / 16 truncated toward zero, for e x k in 16 bits.
inline __m128i SixteenthsTowardZero(__m128i product) {
    const __m128i roundUp = _mm_and_si128(_mm_srai_epi16(product, 15), _mm_set1_epi16(15));
    return _mm_srai_epi16(_mm_add_epi16(product, roundUp), 4);
}

inline __m128i Clamp255(__m128i value) {
    return _mm_min_epi16(_mm_max_epi16(value, _mm_setzero_si128()), _mm_set1_epi16(255));
}

class LaneDiffusion {
  public:
    // One step more than the last lane's last dot: in it the last lane finishes the cell below
    // its last dot.
    explicit LaneDiffusion(int width) : width_(width), steps_(width + 2 * (kLanes - 1) + 1) {
        below_.resize(static_cast<size_t>(steps_ + 1) * kLanes);
        black_.resize(static_cast<size_t>(steps_) + 16);
    }

    // Diffuses rows y ... y + 7 (rows past `height` are blank and print nowhere). `current` holds
    // row y's working values and receives row y + 8's.
    void Band(const GreyRowSource& rows, int height, int y, int16_t* current, unsigned char* bits,
              size_t bytesPerRow) {
        SkewRowsBelow(rows, height, y);
        const __m128i laneColumns = _mm_setr_epi16(0, -2, -4, -6, -8, -10, -12, -14);
        // Lane 0 starts at once with its first dot and the cell below it; the other lanes pick
        // theirs up in the idle step before they start.
        const int firstBelow = y + 1 < height ? rows(y + 1)[0] : 0;
        __m128i belowLeft = _mm_setzero_si128();
        __m128i belowHere = _mm_insert_epi16(_mm_setzero_si128(), firstBelow, 0);
        __m128i c = _mm_insert_epi16(_mm_setzero_si128(), current[0], 0);
        for (int x = 0; x < steps_; ++x) {
            const __m128i column =
                _mm_add_epi16(laneColumns, _mm_set1_epi16(static_cast<short>(x)));
            // A lane before its first or past its last dot hands on nothing.
            const __m128i active = _mm_andnot_si128(
                _mm_or_si128(
                    _mm_cmplt_epi16(column, _mm_setzero_si128()),
                    _mm_cmpgt_epi16(column, _mm_set1_epi16(static_cast<short>(width_ - 1)))),
                _mm_set1_epi16(-1));
            const __m128i isBlack = _mm_cmplt_epi16(c, _mm_set1_epi16(128));
            black_[x] =
                static_cast<unsigned char>(_mm_movemask_epi8(_mm_packs_epi16(isBlack, isBlack)));
            // e = c for a black dot, c - 255 for a white one; none for an idle lane.
            const __m128i e = _mm_and_si128(
                _mm_sub_epi16(c, _mm_andnot_si128(isBlack, _mm_set1_epi16(255))), active);
            const __m128i right = SixteenthsTowardZero(_mm_mullo_epi16(e, _mm_set1_epi16(7)));
            const __m128i lowerLeft = SixteenthsTowardZero(_mm_mullo_epi16(e, _mm_set1_epi16(3)));
            const __m128i belowShare = SixteenthsTowardZero(_mm_mullo_epi16(e, _mm_set1_epi16(5)));
            const __m128i lowerRight = SixteenthsTowardZero(e);
            // The cell left below is final: the lane below takes it as its next dot.
            const __m128i finished = Clamp255(_mm_add_epi16(belowLeft, lowerLeft));
            belowLeft = Clamp255(_mm_add_epi16(belowHere, belowShare));
            const __m128i fresh = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(&below_[static_cast<size_t>(x) * kLanes]));
            belowHere = Clamp255(_mm_add_epi16(fresh, lowerRight));
            const int nextOfFirst = x + 1 < width_ ? current[x + 1] : 0;
            const __m128i handedDown =
                _mm_insert_epi16(_mm_slli_si128(finished, 2), nextOfFirst, 0);
            c = Clamp255(_mm_add_epi16(handedDown, right));
            // Lane 7's finished cells are row y + 8's working values.
            const int lastColumn = x - 2 * (kLanes - 1) - 1;
            if (lastColumn >= 0 && lastColumn < width_) {
                current[lastColumn] = static_cast<int16_t>(_mm_extract_epi16(finished, kLanes - 1));
            }
        }
        for (int k = 0; k < kLanes && y + k < height; ++k) PackRow(k, bits + (y + k) * bytesPerRow);
    }

  private:
    // below_[x * 8 + k]: the grey value of row y + k + 1 at column x - 2k + 1, the cell lane k
    // first touches in step x (0 outside the picture).
    void SkewRowsBelow(const GreyRowSource& rows, int height, int y) {
        std::fill(below_.begin(), below_.end(), 0);
        for (int k = 0; k < kLanes && y + k + 1 < height; ++k) {
            const unsigned char* row = rows(y + k + 1);
            // Column 0 is read in step 2k - 1; lane 0 takes it before its first step.
            int16_t* lane = below_.data() + k;
            for (int column = k == 0 ? 1 : 0; column < width_; ++column) {
                lane[static_cast<size_t>(column + 2 * k - 1) * kLanes] = row[column];
            }
        }
    }
    // Lane k's dots are bit k of black_[column + 2k].
    void PackRow(int k, unsigned char* out) const {
        const auto& reversed = ReversedBytes();
        const unsigned char* flags = black_.data() + 2 * k;
        int column = 0;
        for (; column + 16 <= width_; column += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(flags + column));
            const int mask = _mm_movemask_epi8(_mm_slli_epi16(bytes, 7 - k));
            out[column >> 3] = reversed[mask & 0xFF];
            out[(column >> 3) + 1] = reversed[mask >> 8];
        }
        for (; column < width_; ++column) {
            if (flags[column] >> k & 1) SetDot(out, column);
        }
    }

    int width_, steps_;
    std::vector<int16_t> below_;
    std::vector<unsigned char> black_;
};

}  // namespace
#endif

void DiffuseErrorRows(const unsigned char* grey, size_t stride, int width, int height,
                      unsigned char* bits, size_t bytesPerRow) {
    DiffuseErrorRows([grey, stride](int y) { return grey + y * stride; }, width, height, bits,
                     bytesPerRow);
}

void DiffuseErrorRows(const GreyRowSource& rows, int width, int height, unsigned char* bits,
                      size_t bytesPerRow) {
#if defined(__SSE2__)
    if (width <= kMaxLaneWidth) {
        std::vector<int16_t> current(static_cast<size_t>(width) + 1);
        std::copy_n(rows(0), width, current.data());
        LaneDiffusion lanes(width);
        for (int y = 0; y < height; y += kLanes) {
            lanes.Band(rows, height, y, current.data(), bits, bytesPerRow);
        }
        return;
    }
#endif
    const ErrorShares& shares = Shares();
    const unsigned char* clamp = ClampTable().data() + 256;
    // Working rows for a band and the row below it, each with a spare cell at both ends where
    // shares pushed past the edges land unread.
    const size_t cells = static_cast<size_t>(width) + 2;
    std::vector<int16_t> storage((kBandRows + 1) * cells);
    int16_t* working[kBandRows + 1];
    for (int k = 0; k <= kBandRows; ++k) working[k] = storage.data() + k * cells + 1;
    std::copy_n(rows(0), width, working[0]);
    for (int y = 0; y < height; y += kBandRows) {
        const int count = std::min(kBandRows, height - y);
        DiffusionRow band[kBandRows];
        for (int k = 0; k < count; ++k) {
            int16_t* below = working[k + 1];
            // Under the picture's last row the shares land in a blank scratch row.
            if (y + k + 1 < height)
                std::copy_n(rows(y + k + 1), width, below);
            else
                std::fill_n(below - 1, cells, 0);
            band[k] = DiffusionRow{working[k], below, bits + (y + k) * bytesPerRow};
        }
        DiffuseBand(band, count, width, shares, clamp);
        std::swap(working[0], working[count]);
    }
}
