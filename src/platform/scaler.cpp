#include "platform/scaler.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MOLTIVAN_SSSE3 1
#define MOLTIVAN_AVX2 1
#endif

namespace mv {

namespace {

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
    s.pairs.resize(s.groups.size());
    for (size_t g = 0; g < s.groups.size(); ++g)
        for (size_t n = 0; n < 16; ++n) {
            // Place n of the 16 is column (n & 3) + 4 * lane + 8 * (its place in the lane >> 2).
            const size_t lane = n / 8, place = n % 8, k = (place & 3) + 4 * lane + 8 * (place >> 2);
            s.pairs[g].ab[2 * n] = s.groups[g].a[k], s.pairs[g].ab[2 * n + 1] = s.groups[g].b[k];
            s.pairs[g].weights[2 * n] = s.groups[g].weights[2 * k];
            s.pairs[g].weights[2 * n + 1] = s.groups[g].weights[2 * k + 1];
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

// A buffer kept from call to call, grown to hold at least size elements.
template <class T> void AtLeast(std::vector<T>& buffer, size_t size) {
    if (buffer.size() < size) buffer.resize(size);
}

// The output columns that show any of source columns [first, end), through the filter's footprint.
DrawnColumns OutputColumns(const Scale& s, int first, int end) {
    const auto from = std::partition_point(s.columns.begin(), s.columns.end(),
                                           [&](const ScaleTap& c) { return c.b < first; });
    const auto to = std::partition_point(from, s.columns.end(), [&](const ScaleTap& c) { return c.a < end; });
    return {static_cast<int>(from - s.columns.begin()), static_cast<int>(to - s.columns.begin())};
}

void Widen(DrawnColumns& drawn, int first, int end) {
    if (first >= end) return;
    if (drawn.first >= drawn.end) drawn = {first, end};
    drawn.first = std::min(drawn.first, first), drawn.end = std::max(drawn.end, end);
}

// Whether any of indices [0, count) is one of the colours.
bool Holds(const uint8_t* indices, int count, uint16_t colours) {
    for (int x = 0; x < count; ++x)
        if ((colours >> (indices[x] & 15)) & 1) return true;
    return false;
}

#ifdef MOLTIVAN_SSSE3
const bool kHasSsse3 = __builtin_cpu_supports("ssse3");

// Each byte 0xFF where the colour of that index is one of the colours, for _mm_shuffle_epi8.
std::array<uint8_t, 16> ColourBytes(uint16_t colours) {
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < 16; ++i) bytes[i] = (colours >> i) & 1 ? 0xFF : 0;
    return bytes;
}

// Holds for 16 indices.
__attribute__((target("ssse3"))) bool Holds16(const uint8_t* indices, const std::array<uint8_t, 16>& bytes) {
    const __m128i v =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(indices)), _mm_set1_epi8(0x0F));
    return _mm_movemask_epi8(
               _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data())), v)) != 0;
}

// count source indices, 16 a step, each spread over factorX bytes by one shuffle per 16 bytes
// written; returns how many were spread.
__attribute__((target("ssse3"))) int SpreadSsse3(const Scale& s, const uint8_t* in, int count, uint8_t* out) {
    const int factor = s.factorX;
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        auto* o = reinterpret_cast<__m128i*>(out + static_cast<std::ptrdiff_t>(factor) * x);
        for (int k = 0; k < factor; ++k)
            _mm_storeu_si128(o + k, _mm_shuffle_epi8(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                                            s.spread[static_cast<size_t>(k)].data()))));
    }
    return x;
}

// A store of 16 bytes; a non-temporal one (stream, at an address of a multiple of 16) neither reads
// the memory first nor keeps it in this core's cache.
template <bool stream> __attribute__((target("ssse3"))) inline void Put(__m128i* at, __m128i v) {
    if constexpr (stream)
        _mm_stream_si128(at, v);
    else
        _mm_storeu_si128(at, v);
}

// Four pixels repeated factor times each: 4 * factor pixels into out.
template <int factor, bool stream>
__attribute__((target("ssse3"))) inline void StoreRepeated(__m128i q, __m128i* out) {
    if constexpr (factor == 1) {
        Put<stream>(out, q);
    } else if constexpr (factor == 2) {
        Put<stream>(out, _mm_unpacklo_epi32(q, q));
        Put<stream>(out + 1, _mm_unpackhi_epi32(q, q));
    } else if constexpr (factor == 3) {
        Put<stream>(out, _mm_shuffle_epi32(q, 0x40));     // 0 0 0 1
        Put<stream>(out + 1, _mm_shuffle_epi32(q, 0xA5)); // 1 1 2 2
        Put<stream>(out + 2, _mm_shuffle_epi32(q, 0xFE)); // 2 3 3 3
    } else {
        Put<stream>(out, _mm_shuffle_epi32(q, 0x00));
        Put<stream>(out + 1, _mm_shuffle_epi32(q, 0x55));
        Put<stream>(out + 2, _mm_shuffle_epi32(q, 0xAA));
        Put<stream>(out + 3, _mm_shuffle_epi32(q, 0xFF));
    }
}

template <int factor, bool stream>
__attribute__((target("ssse3"))) int ReplicateBy(const PixelTable& t, const uint8_t* in, int count,
                                                 uint8_t* const* rows, size_t rowCount, size_t at) {
    const auto table = [&](size_t k) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.bytes[k].data()));
    };
    const __m128i t0 = table(0), t1 = table(1), t2 = table(2), t3 = table(3), low = _mm_set1_epi8(0x0F);
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m128i index = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)), low);
        const __m128i b0 = _mm_shuffle_epi8(t0, index), b1 = _mm_shuffle_epi8(t1, index);
        const __m128i b2 = _mm_shuffle_epi8(t2, index), b3 = _mm_shuffle_epi8(t3, index);
        const __m128i low01 = _mm_unpacklo_epi8(b0, b1), high01 = _mm_unpackhi_epi8(b0, b1);
        const __m128i low23 = _mm_unpacklo_epi8(b2, b3), high23 = _mm_unpackhi_epi8(b2, b3);
        const __m128i p0 = _mm_unpacklo_epi16(low01, low23), p1 = _mm_unpackhi_epi16(low01, low23);
        const __m128i p2 = _mm_unpacklo_epi16(high01, high23), p3 = _mm_unpackhi_epi16(high01, high23);
        for (size_t n = 0; n < rowCount; ++n) {
            auto* o = reinterpret_cast<__m128i*>(rows[n] + at + static_cast<size_t>(4 * factor * x));
            StoreRepeated<factor, stream>(p0, o);
            StoreRepeated<factor, stream>(p1, o + factor);
            StoreRepeated<factor, stream>(p2, o + 2 * factor);
            StoreRepeated<factor, stream>(p3, o + 3 * factor);
        }
    }
    return x;
}

// Replication of 4-byte pixels by 1 to 4: count source indices, 16 a step, converted and repeated
// into byte at of each of rowCount rows, by non-temporal stores when stream; returns how many were drawn.
int ReplicateSsse3(const PixelTable& t, const uint8_t* in, int count, int factor, uint8_t* const* rows,
                   size_t rowCount, size_t at, bool stream) {
    switch (factor) {
    case 1: return (stream ? ReplicateBy<1, true> : ReplicateBy<1, false>)(t, in, count, rows, rowCount, at);
    case 2: return (stream ? ReplicateBy<2, true> : ReplicateBy<2, false>)(t, in, count, rows, rowCount, at);
    case 3: return (stream ? ReplicateBy<3, true> : ReplicateBy<3, false>)(t, in, count, rows, rowCount, at);
    case 4: return (stream ? ReplicateBy<4, true> : ReplicateBy<4, false>)(t, in, count, rows, rowCount, at);
    default: return 0;
    }
}
#endif

// Output columns [from, to) of the row of indices an output row shows without filtering, each
// output column's nearest source column, in out[from, to) (or the source row itself).
const uint8_t* NearestIndices(const Scale& s, const uint8_t* row, uint8_t* out, int from, int to) {
    if (s.replicates && s.factorX == 1) return row;
    int j = from;
#ifdef MOLTIVAN_SSSE3
    if (s.replicates && kHasSsse3 && !s.spread.empty() && from % s.factorX == 0)
        j += s.factorX * SpreadSsse3(s, row + from / s.factorX, (to - from) / s.factorX, out + from);
#endif
    for (; j < to; ++j) out[j] = row[Nearest(s.columns[static_cast<size_t>(j)])];
    return out;
}

// The runs of source columns of a row, within the span, that hold one of its colours, 16 columns
// at a time: the whole span when every colour counts.
void ColouredRuns(const uint8_t* row, const ScaleSpan& span, std::vector<std::pair<int, int>>& runs) {
    runs.clear();
    if (span.colours == 0xFFFF) {
        runs.emplace_back(span.first, span.end);
        return;
    }
#ifdef MOLTIVAN_SSSE3
    const std::array<uint8_t, 16> bytes = ColourBytes(span.colours);
#endif
    for (int x = span.first; x < span.end;) {
        const int next = std::min(span.end, (x / 16 + 1) * 16);
        bool holds = false;
#ifdef MOLTIVAN_SSSE3
        if (kHasSsse3 && next - x == 16)
            holds = Holds16(row + x, bytes);
        else
#endif
            holds = Holds(row + x, next - x, span.colours);
        if (holds) {
            if (!runs.empty() && runs.back().second == x)
                runs.back().second = next;
            else
                runs.emplace_back(x, next);
        }
        x = next;
    }
}

// Source columns [from, to) of a source row into every output row that shows it. The 4-byte
// replication's pixels are made once and stored into every row by non-temporal stores: the window's
// memory is written without being read first, and a display server reading it from another core
// finds no line of it held in this core's cache (picture fades under Xvfb took 0.87 times the CPU
// of copies by memcpy in a 1280 x 960 window, 0.56 times at 2560 x 1440). Rows not at a multiple of
// 16 bytes take the pixels made once in a row that stays in the cache, copied by memcpy, whose
// block copies that memory takes about a fifth faster than vector stores. Returns whether it streamed.
bool DrawPart(const Scale& s, const PixelTable& t, const uint8_t* row, int from, int to,
              const std::vector<uint8_t*>& rows, [[maybe_unused]] std::vector<uint8_t>& line,
              std::vector<uint8_t>& indices) {
    const auto bpp = static_cast<size_t>(t.bytesPerPixel);
    const int b = s.nearestFrom[static_cast<size_t>(to)];
    int done = 0; // source columns drawn into every row
    bool streamed = false;
#ifdef MOLTIVAN_SSSE3
    if (s.replicates && bpp == 4 && kHasSsse3) {
        const auto a = static_cast<size_t>(s.nearestFrom[static_cast<size_t>(from)]) * 4;
        streamed = std::all_of(rows.begin(), rows.end(), [&](const uint8_t* r) {
            return reinterpret_cast<uintptr_t>(r + a) % 16 == 0;
        });
        if (streamed) {
            done = ReplicateSsse3(t, row + from, to - from, s.factorX, rows.data(), rows.size(), a, true);
        } else {
            uint8_t* out = rows.size() == 1 ? rows.front() : line.data();
            done =
                ReplicateSsse3(t, row + from, to - from, s.factorX, &out, 1, rows.size() == 1 ? a : 0, false);
            const size_t made = static_cast<size_t>(s.nearestFrom[static_cast<size_t>(from + done)]) * 4 - a;
            for (size_t n = 0; n < rows.size() && rows.size() > 1; ++n)
                std::memcpy(rows[n] + a, line.data(), made);
        }
    }
#endif
    const int rest = s.nearestFrom[static_cast<size_t>(from + done)];
    if (rest >= b) return streamed;
    const size_t at = static_cast<size_t>(rest) * bpp, bytes = static_cast<size_t>(b - rest) * bpp;
    IndicesToPixels(NearestIndices(s, row, indices.data(), rest, b) + rest, b - rest, t, rows.front() + at);
    for (size_t n = 1; n < rows.size(); ++n) std::memcpy(rows[n] + at, rows.front() + at, bytes);
    return streamed;
}

// Whole factors, and pixels of other than 4 bytes: each output row a source row's pixels, repeated
// or picked; the output rows that show the same source row are drawn together.
DrawnColumns DrawNearest(const Scale& s, const PixelTable& t, const IndexRows& source, int first, int end,
                         const PixelTarget& target, const ScaleSpan& span) {
    // Kept from call to call: a host may draw many short runs of rows a frame.
    thread_local std::vector<uint8_t> indices, line;
    thread_local std::vector<std::pair<int, int>> runs;
    thread_local std::vector<uint8_t*> rows;
    AtLeast(indices, static_cast<size_t>(s.width));
    AtLeast(line, 4 * static_cast<size_t>(s.width));
    DrawnColumns drawn;
    [[maybe_unused]] bool streamed = false;
    for (int i = first; i < end;) {
        const int y = Nearest(s.rows[static_cast<size_t>(i)]);
        rows.clear();
        for (; i < end && Nearest(s.rows[static_cast<size_t>(i)]) == y; ++i)
            rows.push_back(TargetRow(target, i, t.bytesPerPixel));
        const uint8_t* row = RowOf(source, y);
        ColouredRuns(row, span, runs);
        for (const auto& [from, to] : runs) {
            streamed = DrawPart(s, t, row, from, to, rows, line, indices) || streamed;
            Widen(drawn, s.nearestFrom[static_cast<size_t>(from)], s.nearestFrom[static_cast<size_t>(to)]);
        }
    }
#ifdef MOLTIVAN_SSSE3
    // Non-temporal stores are not ordered with the others: all done before the host hands the
    // buffer on.
    if (streamed) _mm_sfence();
#endif
    return drawn;
}

// The filtered rows keep the horizontal sums of the two source rows they were last made of, since
// consecutive output rows mostly share them.
template <class Sum> struct RowSums {
    std::array<std::vector<Sum>, 2> slot;
    std::array<int, 2> row = {-1, -1};

    // Slots of at least size sums each and no row in them, for a new drawing.
    void Start(size_t size) {
        for (auto& s : slot) AtLeast(s, size);
        row = {-1, -1};
    }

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

// Byte k of output pixels [from, to), horizontally weighted: of 128 times the byte; after the sums of
// all columns, for each whether its two source pixels hold one of the colours.
void HorizontalSums(const Scale& s, const PixelTable& t, const uint8_t* row, int from, int to,
                    uint16_t colours, uint16_t* sums) {
    uint16_t* holds = sums + 4 * s.columns.size();
    for (auto j = static_cast<size_t>(from); j < static_cast<size_t>(to); ++j) {
        const ScaleTap& c = s.columns[j];
        const unsigned a = row[c.a] & 15u, b = row[c.b] & 15u, wa = 128u - c.wb;
        for (size_t k = 0; k < 4; ++k)
            sums[4 * j + k] = static_cast<uint16_t>(t.bytes[k][a] * wa + t.bytes[k][b] * c.wb);
        holds[j] = static_cast<uint16_t>(((colours >> a) | (colours >> b)) & 1);
    }
}

DrawnColumns DrawFiltered(const Scale& s, const PixelTable& t, const IndexRows& source, int first, int end,
                          const PixelTarget& target, DrawnColumns columns, uint16_t colours) {
    thread_local RowSums<uint16_t> sums;
    const size_t width = s.columns.size();
    sums.Start(5 * width);
    DrawnColumns drawn;
    for (int i = first; i < end; ++i) {
        const ScaleTap& r = s.rows[static_cast<size_t>(i)];
        const auto make = [&](int y) {
            return [&, y](uint16_t* out) {
                HorizontalSums(s, t, RowOf(source, y), columns.first, columns.end, colours, out);
            };
        };
        const uint16_t* upper = sums.Of(r.a, r.b, make(r.a));
        const uint16_t* lower = sums.Of(r.b, r.a, make(r.b));
        uint8_t* out = TargetRow(target, i, 4);
        const uint32_t wa = 128u - r.wb;
        for (auto j = static_cast<size_t>(columns.first); j < static_cast<size_t>(columns.end); ++j) {
            if (upper[4 * width + j] == 0 && lower[4 * width + j] == 0) continue;
            for (size_t n = 4 * j; n < 4 * j + 4; ++n)
                out[n] = static_cast<uint8_t>((upper[n] * wa + lower[n] * uint32_t{r.wb}) >> 14);
            Widen(drawn, static_cast<int>(j), static_cast<int>(j) + 1);
        }
    }
    return drawn;
}

#ifdef MOLTIVAN_SSSE3
// The output columns of the 16-column groups [first, end) into drawn, when any was drawn.
void WidenByGroups(const Scale& s, size_t first, size_t end, DrawnColumns& drawn) {
    if (first < end)
        Widen(drawn, 16 * static_cast<int>(first), std::min(s.width, 16 * static_cast<int>(end)));
}

// The horizontal sums of one source row, 8 vectors a group: byte k of the group's pixels 0 to 7 in
// vector 2k, of pixels 8 to 15 in vector 2k + 1, 16 bits each.
__attribute__((target("ssse3"))) void HorizontalSumsSsse3(const Scale& s, const PixelTable& t,
                                                          const uint8_t* row, size_t from, size_t to,
                                                          int16_t* out) {
    const __m128i low = _mm_set1_epi8(0x0F);
    __m128i table[4];
    for (size_t k = 0; k < 4; ++k)
        table[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.bytes[k].data()));
    // The groups through a pointer of its own: the stores of the sums may alias the Scale's vectors.
    const Scale::Group* groups = s.groups.data();
    auto* sums = reinterpret_cast<__m128i*>(out) + 8 * from;
    for (size_t n = from; n < to; ++n) {
        const Scale::Group& g = groups[n];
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

// One output row from the sums of its two source rows, the groups [from, to) of it; with every
// false only the groups whose source pixels hold one of the colours.
__attribute__((target("ssse3"))) void MixRowSsse3(const Scale& s, const ScaleTap& r, const int16_t* upperSums,
                                                  const int16_t* lowerSums, size_t from, size_t to,
                                                  bool every, uint8_t* out, DrawnColumns& drawn) {
    const size_t holds = 64 * s.groups.size();
    const auto* upper = reinterpret_cast<const __m128i*>(upperSums) + 8 * from;
    const auto* lower = reinterpret_cast<const __m128i*>(lowerSums) + 8 * from;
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
    // The groups drawn, kept apart from drawn: the stores of the pixels may alias it.
    size_t firstDrawn = to, endDrawn = from;
    for (size_t g = from; g < to; ++g, upper += 8, lower += 8) {
        if (!every && upperSums[holds + g] == 0 && lowerSums[holds + g] == 0) continue;
        __m128i bytes[4];
        for (int k = 0; k < 4; ++k)
            bytes[k] =
                _mm_packus_epi16(mix(_mm_loadu_si128(upper + 2 * k), _mm_loadu_si128(lower + 2 * k)),
                                 mix(_mm_loadu_si128(upper + 2 * k + 1), _mm_loadu_si128(lower + 2 * k + 1)));
        const int x = 16 * static_cast<int>(g);
        StorePixels(bytes, out + 4 * x, std::min(16, s.width - x));
        firstDrawn = std::min(firstDrawn, g), endDrawn = g + 1;
    }
    WidenByGroups(s, firstDrawn, endDrawn, drawn);
}

#ifdef MOLTIVAN_AVX2
const bool kHasAvx2 = __builtin_cpu_supports("avx2");

// The horizontal sums of one source row, 4 vectors a group: byte k of the group's pixels in vector
// k, 16 bits each, in the order of the group's pairs.
__attribute__((target("avx2"))) void HorizontalSumsAvx2(const Scale& s, const PixelTable& t,
                                                        const uint8_t* row, size_t from, size_t to,
                                                        int16_t* out) {
    const __m256i low = _mm256_set1_epi8(0x0F);
    __m256i table[4];
    for (size_t k = 0; k < 4; ++k)
        table[k] =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.bytes[k].data())));
    // The tables through pointers of their own: the stores of the sums may alias the Scale's vectors.
    const Scale::Group* groups = s.groups.data();
    const Scale::Pairs* pairs = s.pairs.data();
    auto* sums = reinterpret_cast<__m256i*>(out) + 4 * from;
    for (size_t n = from; n < to; ++n, sums += 4) {
        const __m256i window = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + groups[n].base)));
        const __m256i ab = _mm256_and_si256(
            _mm256_shuffle_epi8(window,
                                _mm256_load_si256(reinterpret_cast<const __m256i*>(pairs[n].ab.data()))),
            low);
        const __m256i weights = _mm256_load_si256(reinterpret_cast<const __m256i*>(pairs[n].weights.data()));
        for (size_t k = 0; k < 4; ++k)
            _mm256_storeu_si256(sums + k, _mm256_maddubs_epi16(_mm256_shuffle_epi8(table[k], ab), weights));
    }
}

// Output pixels from the sums of the nearer and the farther source row: (nearer + ((farther -
// nearer) * w >> 7)) >> 7 as MixRowSsse3 makes them, with kind 0 for w == 0, 64 for w == 64 and 1
// for the rest, whose weight is w << 9.
template <int kind>
__attribute__((target("avx2"))) void MixGroupsAvx2(const Scale& s, const int16_t* nearSums,
                                                   const int16_t* farSums, __m256i weight, size_t from,
                                                   size_t to, bool every, uint8_t* out, DrawnColumns& drawn) {
    const size_t holds = 64 * s.groups.size();
    const auto* nearer = reinterpret_cast<const __m256i*>(nearSums) + 4 * from;
    const auto* farther = reinterpret_cast<const __m256i*>(farSums) + 4 * from;
    // Bytes 0 to 7 of a half the first byte of 8 pixels and bytes 8 to 15 their second: as pairs.
    const __m256i pairs = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9,
                                           2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
    // The groups drawn, kept apart from drawn: the stores of the pixels may alias it.
    size_t firstDrawn = to, endDrawn = from;
    for (size_t g = from; g < to; ++g, nearer += 4, farther += 4) {
        if (!every && nearSums[holds + g] == 0 && farSums[holds + g] == 0) continue;
        __m256i bytes[4];
        for (int k = 0; k < 4; ++k) {
            const __m256i n = _mm256_loadu_si256(nearer + k);
            if constexpr (kind == 0) {
                bytes[k] = _mm256_srli_epi16(n, 7);
            } else {
                const __m256i apart = _mm256_sub_epi16(_mm256_loadu_si256(farther + k), n);
                const __m256i part =
                    kind == 64 ? _mm256_srai_epi16(apart, 1) : _mm256_mulhi_epi16(apart, weight);
                bytes[k] = _mm256_srli_epi16(_mm256_add_epi16(n, part), 7);
            }
        }
        const __m256i b01 = _mm256_shuffle_epi8(_mm256_packus_epi16(bytes[0], bytes[1]), pairs);
        const __m256i b23 = _mm256_shuffle_epi8(_mm256_packus_epi16(bytes[2], bytes[3]), pairs);
        const __m256i low = _mm256_unpacklo_epi16(b01, b23), high = _mm256_unpackhi_epi16(b01, b23);
        const size_t x = 16 * g;
        auto* o = reinterpret_cast<__m256i*>(out + 4 * x);
        if (x + 16 <= static_cast<size_t>(s.width)) {
            _mm256_storeu_si256(o, low), _mm256_storeu_si256(o + 1, high);
        } else {
            const __m256i last[2] = {low, high};
            std::memcpy(o, last, 4 * (static_cast<size_t>(s.width) - x));
        }
        firstDrawn = std::min(firstDrawn, g), endDrawn = g + 1;
    }
    WidenByGroups(s, firstDrawn, endDrawn, drawn);
}

// One output row from the sums of its two source rows, as MixRowSsse3 makes it.
__attribute__((target("avx2"))) void MixRowAvx2(const Scale& s, const ScaleTap& r, const int16_t* upper,
                                                const int16_t* lower, size_t from, size_t to, bool every,
                                                uint8_t* out, DrawnColumns& drawn) {
    const bool lowerNear = r.wb > 64;
    const int w = lowerNear ? 128 - r.wb : r.wb;
    const int16_t* nearer = lowerNear ? lower : upper;
    const int16_t* farther = lowerNear ? upper : lower;
    const __m256i weight = _mm256_set1_epi16(static_cast<int16_t>(w << 9));
    if (w == 0)
        MixGroupsAvx2<0>(s, nearer, farther, weight, from, to, every, out, drawn);
    else if (w == 64)
        MixGroupsAvx2<64>(s, nearer, farther, weight, from, to, every, out, drawn);
    else
        MixGroupsAvx2<1>(s, nearer, farther, weight, from, to, every, out, drawn);
}
#endif

// For groups [from, to) of a source row, whether their source pixels hold one of the colours: a
// loop of its own, which the target lets Holds16 into.
__attribute__((target("ssse3"))) void GroupsHolding(const Scale& s, const uint8_t* row, size_t from,
                                                    size_t to, const std::array<uint8_t, 16>& bytes,
                                                    int16_t* holds) {
    for (size_t g = from; g < to; ++g) holds[g] = Holds16(row + s.groups[g].base, bytes);
}

// The filter by vectors, 16 output columns a group: Sums makes the horizontal sums of a source row
// for groups [from, to), 64 of them a group, and Mix an output row from two rows of sums.
template <auto Sums, auto Mix>
DrawnColumns DrawFilteredVectors(const Scale& s, const PixelTable& t, const IndexRows& source, int first,
                                 int end, const PixelTarget& target, DrawnColumns columns, uint16_t colours) {
    // Per group 64 sums, then per group whether its source pixels hold one of the colours.
    thread_local RowSums<int16_t> sums;
    const size_t groups = s.groups.size(), from = static_cast<size_t>(columns.first) / 16,
                 to = (static_cast<size_t>(columns.end) + 15) / 16;
    sums.Start(65 * groups);
    const bool every = colours == 0xFFFF;
    const std::array<uint8_t, 16> bytes = ColourBytes(colours);
    DrawnColumns drawn;
    for (int i = first; i < end; ++i) {
        const ScaleTap& r = s.rows[static_cast<size_t>(i)];
        const auto make = [&](int y) {
            return [&, y](int16_t* out) {
                const uint8_t* row = RowOf(source, y);
                Sums(s, t, row, from, to, out);
                if (!every) GroupsHolding(s, row, from, to, bytes, out + 64 * groups);
            };
        };
        const int16_t* upper = sums.Of(r.a, r.b, make(r.a));
        const int16_t* lower = sums.Of(r.b, r.a, make(r.b));
        Mix(s, r, upper, lower, from, to, every, TargetRow(target, i, 4), drawn);
    }
    return drawn;
}
#endif

} // namespace

Scale MakeScale(int sourceWidth, int sourceHeight, int width, int height) {
    Scale s;
    for (const int side : {sourceWidth, sourceHeight, width, height})
        if (side <= 0 || side > kLargestScaleSide) return s;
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
    // The nearest source column only grows across the rectangle.
    s.nearestFrom.resize(static_cast<size_t>(sourceWidth) + 1);
    for (int x = 0, j = 0; x <= sourceWidth; ++x) {
        while (j < width && Nearest(s.columns[static_cast<size_t>(j)]) < x) ++j;
        s.nearestFrom[static_cast<size_t>(x)] = j;
    }
    return s;
}

const Scale& ScaleFor(Scale& cached, int sourceWidth, int sourceHeight, int width, int height) {
    if (cached.sourceWidth != sourceWidth || cached.sourceHeight != sourceHeight || cached.width != width ||
        cached.height != height)
        cached = MakeScale(sourceWidth, sourceHeight, width, height);
    return cached;
}

DrawnColumns ScaleRows(const Scale& s, const PixelTable& t, const IndexRows& source, int first, int count,
                       const PixelTarget& target, const ScaleSpan& span) {
    const int end = std::min(first + std::max(count, 0), s.height);
    first = std::max(first, 0);
    const ScaleSpan part{std::max(span.first, 0), std::min(span.end, s.sourceWidth), span.colours};
    if (first >= end || part.first >= part.end || target.pixels == nullptr ||
        (source.row == nullptr && source.indices == nullptr))
        return {};
    if (s.replicates || t.bytesPerPixel != 4) return DrawNearest(s, t, source, first, end, target, part);
    const DrawnColumns columns = OutputColumns(s, part.first, part.end);
#ifdef MOLTIVAN_AVX2
    if (kHasAvx2 && !s.pairs.empty() && !s.groups.empty())
        return DrawFilteredVectors<HorizontalSumsAvx2, MixRowAvx2>(s, t, source, first, end, target, columns,
                                                                   part.colours);
#endif
#ifdef MOLTIVAN_SSSE3
    if (kHasSsse3 && !s.groups.empty())
        return DrawFilteredVectors<HorizontalSumsSsse3, MixRowSsse3>(s, t, source, first, end, target,
                                                                     columns, part.colours);
#endif
    return DrawFiltered(s, t, source, first, end, target, columns, part.colours);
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
