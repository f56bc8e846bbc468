#include "platform/scaler.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define MOLTIVAN_SSSE3 1
#endif

namespace mv {

namespace {

constexpr int kLargestSide = 16384;

// One axis: SDL's bilinear mapping of the enlarged axis onto the output (16.16 fixed point, centred
// on the first output pixel, the pixels past either edge held to the edge), then the two enlarged
// pixels traced back to the source pixels they repeat.
std::vector<ScaleTap> AxisTaps(int source, int output, int& factor) {
    factor = (output + source - 1) / source;
    const int64_t enlarged = int64_t{source} * factor;
    const int64_t step = (enlarged << 16) / output;
    const int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
    std::vector<ScaleTap> taps(static_cast<size_t>(output));
    for (int i = 0; i < output; ++i) {
        const int64_t fp = start + i * step;
        int64_t e = 0;
        int64_t frac = 0; // the weight of enlarged pixel e + 1, of 128
        if (fp >= 0 && (fp >> 16) > enlarged - 2)
            e = enlarged - 1;
        else if (fp >= 0)
            e = fp >> 16, frac = (fp >> 9) & 127;
        const auto a = static_cast<uint16_t>(std::min<int64_t>(e / factor, source - 1));
        const auto b = static_cast<uint16_t>(std::min<int64_t>((e + 1) / factor, source - 1));
        taps[static_cast<size_t>(i)] =
            frac == 0 || a == b ? ScaleTap{a, a, 0} : ScaleTap{a, b, static_cast<uint8_t>(frac)};
    }
    return taps;
}

void MakeGroups(Scale& s) {
    if (s.sourceWidth < 16) return;
    s.groups.resize(static_cast<size_t>((s.width + 15) / 16));
    for (size_t g = 0; g < s.groups.size(); ++g) {
        Scale::Group& group = s.groups[g];
        group.base = std::min<int>(s.columns[16 * g].a, s.sourceWidth - 16);
        for (size_t k = 0; k < 16; ++k) {
            const ScaleTap& c = s.columns[std::min(16 * g + k, s.columns.size() - 1)];
            if (c.a < group.base || c.b - group.base > 15) {
                s.groups.clear(); // a shrink below the source's size: the plain filter
                return;
            }
            group.a[k] = static_cast<uint8_t>(c.a - group.base);
            group.b[k] = static_cast<uint8_t>(c.b - group.base);
            // A pure column as two halves: 128 itself does not fit the signed weights.
            group.weights[2 * k] = static_cast<int8_t>(c.wb == 0 ? 64 : 128 - c.wb);
            group.weights[2 * k + 1] = static_cast<int8_t>(c.wb == 0 ? 64 : c.wb);
        }
    }
}

const uint8_t* RowOf(const IndexRows& source, int y) {
    return source.row ? source.row(source.context, y)
                      : source.indices + static_cast<std::ptrdiff_t>(y) * source.pitch;
}

uint8_t* TargetRow(const PixelTarget& target, int i, int bytesPerPixel) {
    return target.pixels + static_cast<std::ptrdiff_t>(target.y + i) * target.pitch +
           static_cast<std::ptrdiff_t>(target.x) * bytesPerPixel;
}

int Nearest(const ScaleTap& tap) {
    return tap.wb >= 64 ? tap.b : tap.a;
}

#ifdef MOLTIVAN_SSSE3
const bool kHasSsse3 = __builtin_cpu_supports("ssse3");

// 16 source indices a step, each spread over factorX bytes by one shuffle per 16 bytes written.
__attribute__((target("ssse3"))) int SpreadSsse3(const Scale& s, const uint8_t* in, uint8_t* out) {
    const int factor = s.factorX;
    int x = 0;
    for (; x + 16 <= s.sourceWidth; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        auto* o = reinterpret_cast<__m128i*>(out + static_cast<std::ptrdiff_t>(factor) * x);
        for (int k = 0; k < factor; ++k)
            _mm_storeu_si128(o + k, _mm_shuffle_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                                            s.spread[static_cast<size_t>(k)].data()))));
    }
    return x;
}
#endif

// The row of indices an output row shows without filtering: the source row itself, or each output
// column's nearest source column.
const uint8_t* NearestIndices(const Scale& s, const uint8_t* row, uint8_t* out) {
    if (s.replicates && s.factorX == 1) return row;
    int x = 0;
#ifdef MOLTIVAN_SSSE3
    if (s.replicates && kHasSsse3 && !s.spread.empty()) x = SpreadSsse3(s, row, out);
#endif
    for (int j = x * s.factorX; j < s.width; ++j) out[j] = row[Nearest(s.columns[static_cast<size_t>(j)])];
    return out;
}

// Whole factors, and pixels of other than 4 bytes: each output row a source row's pixels, repeated
// or picked; an output row that shows the same source row as the one above it is a copy of it.
void DrawNearest(const Scale& s, const PixelTable& t, const IndexRows& source, int first, int end,
                 const PixelTarget& target) {
    std::vector<uint8_t> indices(static_cast<size_t>(s.width));
    const auto rowBytes = static_cast<size_t>(s.width) * static_cast<size_t>(t.bytesPerPixel);
    int shown = -1;
    for (int i = first; i < end; ++i) {
        uint8_t* out = TargetRow(target, i, t.bytesPerPixel);
        const int y = Nearest(s.rows[static_cast<size_t>(i)]);
        if (y == shown) {
            std::memcpy(out, TargetRow(target, i - 1, t.bytesPerPixel), rowBytes);
            continue;
        }
        IndicesToPixels(NearestIndices(s, RowOf(source, y), indices.data()), s.width, t, out);
        shown = y;
    }
}

// The filtered rows keep the horizontal sums of the two source rows they were last made of, since
// consecutive output rows mostly share them.
template <class Sum> struct RowSums {
    std::array<std::vector<Sum>, 2> slot;
    std::array<int, 2> row = {-1, -1};

    // The sums of source row y, made into the slot that does not hold row keep.
    template <class Make> const Sum* Of(int y, int keep, Make&& make) {
        for (size_t n = 0; n < 2; ++n)
            if (row[n] == y) return slot[n].data();
        const size_t n = row[0] == keep ? 1 : 0;
        row[n] = y;
        make(slot[n].data());
        return slot[n].data();
    }
};

// Byte k of every output pixel, horizontally weighted: of 128 times the byte.
void HorizontalSums(const Scale& s, const PixelTable& t, const uint8_t* row, uint16_t* sums) {
    for (size_t j = 0; j < s.columns.size(); ++j) {
        const ScaleTap& c = s.columns[j];
        const unsigned a = row[c.a] & 15u, b = row[c.b] & 15u, wa = 128u - c.wb;
        for (size_t k = 0; k < 4; ++k)
            sums[4 * j + k] = static_cast<uint16_t>(t.bytes[k][a] * wa + t.bytes[k][b] * c.wb);
    }
}

void DrawFiltered(const Scale& s, const PixelTable& t, const IndexRows& source, int first, int end,
                  const PixelTarget& target) {
    RowSums<uint16_t> sums;
    for (auto& slot : sums.slot) slot.resize(4 * s.columns.size());
    for (int i = first; i < end; ++i) {
        const ScaleTap& r = s.rows[static_cast<size_t>(i)];
        const auto make = [&](int y) {
            return [&, y](uint16_t* out) { HorizontalSums(s, t, RowOf(source, y), out); };
        };
        const uint16_t* upper = sums.Of(r.a, r.b, make(r.a));
        const uint16_t* lower = sums.Of(r.b, r.a, make(r.b));
        uint8_t* out = TargetRow(target, i, 4);
        const uint32_t wa = 128u - r.wb;
        for (size_t n = 0; n < 4 * s.columns.size(); ++n)
            out[n] = static_cast<uint8_t>((upper[n] * wa + lower[n] * uint32_t{r.wb}) >> 14);
    }
}

#ifdef MOLTIVAN_SSSE3
// The horizontal sums of one source row, 8 vectors a group: byte k of the group's pixels 0 to 7 in
// vector 2k, of pixels 8 to 15 in vector 2k + 1, 16 bits each.
__attribute__((target("ssse3"))) void HorizontalSumsSsse3(const Scale& s, const PixelTable& t,
                                                          const uint8_t* row, __m128i* sums) {
    const __m128i low = _mm_set1_epi8(0x0F);
    __m128i table[4];
    for (size_t k = 0; k < 4; ++k)
        table[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.bytes[k].data()));
    for (const Scale::Group& g : s.groups) {
        const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + g.base));
        const __m128i a = _mm_and_si128(
            _mm_shuffle_epi8(window, _mm_load_si128(reinterpret_cast<const __m128i*>(g.a.data()))), low);
        const __m128i b = _mm_and_si128(
            _mm_shuffle_epi8(window, _mm_load_si128(reinterpret_cast<const __m128i*>(g.b.data()))), low);
        const __m128i weightsLow = _mm_load_si128(reinterpret_cast<const __m128i*>(g.weights.data()));
        const __m128i weightsHigh = _mm_load_si128(reinterpret_cast<const __m128i*>(g.weights.data() + 16));
        for (size_t k = 0; k < 4; ++k) {
            const __m128i ca = _mm_shuffle_epi8(table[k], a), cb = _mm_shuffle_epi8(table[k], b);
            _mm_storeu_si128(sums + 2 * k, _mm_maddubs_epi16(_mm_unpacklo_epi8(ca, cb), weightsLow));
            _mm_storeu_si128(sums + 2 * k + 1, _mm_maddubs_epi16(_mm_unpackhi_epi8(ca, cb), weightsHigh));
        }
        sums += 8;
    }
}

// Four vectors of byte k of 16 pixels, interleaved into the pixels.
__attribute__((target("ssse3"))) void StorePixels(const __m128i (&bytes)[4], uint8_t* out, int pixels) {
    const __m128i low01 = _mm_unpacklo_epi8(bytes[0], bytes[1]),
                  high01 = _mm_unpackhi_epi8(bytes[0], bytes[1]);
    const __m128i low23 = _mm_unpacklo_epi8(bytes[2], bytes[3]),
                  high23 = _mm_unpackhi_epi8(bytes[2], bytes[3]);
    const __m128i p[4] = {_mm_unpacklo_epi16(low01, low23), _mm_unpackhi_epi16(low01, low23),
                          _mm_unpacklo_epi16(high01, high23), _mm_unpackhi_epi16(high01, high23)};
    if (pixels == 16)
        for (size_t n = 0; n < 4; ++n) _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + n, p[n]);
    else
        std::memcpy(out, p, static_cast<size_t>(4 * pixels));
}

__attribute__((target("ssse3"))) void DrawFilteredSsse3(const Scale& s, const PixelTable& t,
                                                        const IndexRows& source, int first, int end,
                                                        const PixelTarget& target) {
    RowSums<int16_t> sums; // 8 vectors of 8 a group
    for (auto& slot : sums.slot) slot.resize(64 * s.groups.size());
    const int groups = static_cast<int>(s.groups.size());
    for (int i = first; i < end; ++i) {
        const ScaleTap& r = s.rows[static_cast<size_t>(i)];
        const auto make = [&](int y) {
            return [&, y](int16_t* out) {
                HorizontalSumsSsse3(s, t, RowOf(source, y), reinterpret_cast<__m128i*>(out));
            };
        };
        const auto* upper = reinterpret_cast<const __m128i*>(sums.Of(r.a, r.b, make(r.a)));
        const auto* lower = reinterpret_cast<const __m128i*>(sums.Of(r.b, r.a, make(r.b)));
        uint8_t* out = TargetRow(target, i, 4);
        // (u * (128 - wb) + l * wb) >> 14 as (near + ((far - near) * w >> 7)) >> 7 with w <= 64 the weight
        // of the farther row: the same result, since near * 128 is a multiple of 128, in four steps.
        const bool lowerNear = r.wb > 64;
        const int w = lowerNear ? 128 - r.wb : r.wb;
        const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(w == 64 ? 0 : w << 9));
        const auto mix = [&](__m128i u, __m128i l) {
            if (w == 0) return _mm_srli_epi16(u, 7);
            const __m128i nearer = lowerNear ? l : u, apart = _mm_sub_epi16(lowerNear ? u : l, nearer);
            const __m128i part = w == 64 ? _mm_srai_epi16(apart, 1) : _mm_mulhi_epi16(apart, weight);
            return _mm_srli_epi16(_mm_add_epi16(nearer, part), 7);
        };
        for (int g = 0; g < groups; ++g, upper += 8, lower += 8) {
            __m128i bytes[4];
            for (int k = 0; k < 4; ++k)
                bytes[k] = _mm_packus_epi16(
                    mix(_mm_loadu_si128(upper + 2 * k), _mm_loadu_si128(lower + 2 * k)),
                    mix(_mm_loadu_si128(upper + 2 * k + 1), _mm_loadu_si128(lower + 2 * k + 1)));
            StorePixels(bytes, out + 64 * g, std::min(16, s.width - 16 * g));
        }
    }
}
#endif

} // namespace

Scale MakeScale(int sourceWidth, int sourceHeight, int width, int height) {
    Scale s;
    for (const int side : {sourceWidth, sourceHeight, width, height})
        if (side <= 0 || side > kLargestSide) return s;
    s.sourceWidth = sourceWidth, s.sourceHeight = sourceHeight, s.width = width, s.height = height;
    s.columns = AxisTaps(sourceWidth, width, s.factorX);
    s.rows = AxisTaps(sourceHeight, height, s.factorY);
    s.replicates = width == sourceWidth * s.factorX && height == sourceHeight * s.factorY;
    if (s.replicates) {
        s.spread.resize(static_cast<size_t>(s.factorX));
        for (int k = 0; k < s.factorX; ++k)
            for (int j = 0; j < 16; ++j)
                s.spread[static_cast<size_t>(k)][static_cast<size_t>(j)] =
                    static_cast<uint8_t>((16 * k + j) / s.factorX);
    } else {
        MakeGroups(s);
    }
    return s;
}

const Scale& ScaleFor(Scale& cached, int sourceWidth, int sourceHeight, int width, int height) {
    if (cached.sourceWidth != sourceWidth || cached.sourceHeight != sourceHeight || cached.width != width ||
        cached.height != height)
        cached = MakeScale(sourceWidth, sourceHeight, width, height);
    return cached;
}

void ScaleRows(const Scale& s, const PixelTable& t, const IndexRows& source, int first, int count,
               const PixelTarget& target) {
    const int end = std::min(first + std::max(count, 0), s.height);
    first = std::max(first, 0);
    if (first >= end || target.pixels == nullptr || (source.row == nullptr && source.indices == nullptr))
        return;
    if (s.replicates || t.bytesPerPixel != 4) return DrawNearest(s, t, source, first, end, target);
#ifdef MOLTIVAN_SSSE3
    if (kHasSsse3 && !s.groups.empty()) return DrawFilteredSsse3(s, t, source, first, end, target);
#endif
    DrawFiltered(s, t, source, first, end, target);
}

void OutputRows(const Scale& s, int first, int count, int& outFirst, int& outCount) {
    outFirst = outCount = 0;
    if (count <= 0 || s.rows.empty()) return;
    const int last = first + count - 1;
    // Both source rows of the taps only grow down the rectangle.
    const auto begin =
        std::partition_point(s.rows.begin(), s.rows.end(), [&](const ScaleTap& r) { return r.b < first; });
    const auto end =
        std::partition_point(begin, s.rows.end(), [&](const ScaleTap& r) { return r.a <= last; });
    outFirst = static_cast<int>(begin - s.rows.begin());
    outCount = static_cast<int>(end - begin);
}

} // namespace mv
