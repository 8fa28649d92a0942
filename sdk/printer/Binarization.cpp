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
    const Matrix& matrix = BayerMatrix();
    for (int y = 0; y < height; ++y) {
        ThresholdRow(grey + y * stride, matrix[y & 15].data(), width, bits + y * bytesPerRow);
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
    if (below == 0) return;
    std::array<unsigned char, 16> limit;
    limit.fill(static_cast<unsigned char>(below - 1));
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

void DiffuseErrorRows(const unsigned char* grey, size_t stride, int width, int height,
                      unsigned char* bits, size_t bytesPerRow) {
    const ErrorShares& shares = Shares();
    const unsigned char* clamp = ClampTable().data() + 256;
    // Working rows for a band and the row below it, each with a spare cell at both ends where
    // shares pushed past the edges land unread.
    const size_t cells = static_cast<size_t>(width) + 2;
    std::vector<int16_t> storage((kBandRows + 1) * cells);
    int16_t* working[kBandRows + 1];
    for (int k = 0; k <= kBandRows; ++k) working[k] = storage.data() + k * cells + 1;
    std::copy_n(grey, width, working[0]);
    for (int y = 0; y < height; y += kBandRows) {
        const int count = std::min(kBandRows, height - y);
        DiffusionRow rows[kBandRows];
        for (int k = 0; k < count; ++k) {
            int16_t* below = working[k + 1];
            // Under the picture's last row the shares land in a blank scratch row.
            if (y + k + 1 < height)
                std::copy_n(grey + (y + k + 1) * stride, width, below);
            else
                std::fill_n(below - 1, cells, 0);
            rows[k] = DiffusionRow{working[k], below, bits + (y + k) * bytesPerRow};
        }
        DiffuseBand(rows, count, width, shares, clamp);
        std::swap(working[0], working[count]);
    }
}
