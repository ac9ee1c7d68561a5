/*
 * Turns screen triangles into pixels. Draw cuts the requested rows down to the triangle's own and
 * brings its edges to the first of them; DrawRows then takes one run of columns per row, evaluates
 * the planes at the run's first pixel centre and passes the run to a flat or a textured fill. The
 * fills write depth and colour only where w = 1/z is greater than the stored depth, so the depth
 * rows must be cleared before a frame's first triangle. The SSE2 and one-pixel loops must give the
 * same bits: a change to the arithmetic of one belongs in the other too.
 */
#include "render/raster/span_renderer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The min keeps a channel inside its bit field once dither is added: 255 * 256 + 384 = 65664, and
// 65664 >> 11 is 32, one more than 5 bits hold. In blue that extra bit would land in green.
inline Rgb565 Quantise(unsigned r, unsigned g, unsigned b, unsigned mr, unsigned mg, unsigned mb,
                       const SpanRenderer::QuantiseRow& row, unsigned column) {
    const unsigned red = std::min((r * mr + row.red[column]) >> 11, 31u);
    const unsigned green = std::min((g * mg + row.green[column]) >> 10, 63u);
    const unsigned blue = std::min((b * mb + row.blue[column]) >> 11, 31u);
    return static_cast<Rgb565>((red << 11) | (green << 5) | blue);
}

// One row's run of pixels, [begin, end), not empty when a fill gets it. For a flat triangle s and
// t stay 0, since that fill reads w alone.
struct Span {
    float w, s, t;     // at the centre of the first pixel
    float dw, ds, dt;  // per pixel to the right
    int begin, end;    // viewport columns
    int surfaceX;      // surface column of viewport column 0
    int rowWidth;      // viewport width: no access may reach past it
};

// s and t are >= 0 inside the triangle; the clamp only guards against rounding at extremes
// (and maps NaN to 0, as the vector instructions do).
constexpr float kTexelLimit = 1073741824.0f;
// The limit is 2^30, which a float holds exactly and a signed 32-bit integer can take, so the
// conversion that follows is always in range.
inline float ClampTexel(float value) {
    value = value > 0.0f ? value : 0.0f;
    return value < kTexelLimit ? value : kTexelLimit;
}

// Pixel i of a span: every value comes from the span's start values, never from the pixel
// before, so the vector and the one-pixel paths below give the same bits.
struct PixelValues {
    float w, s, t;
};
inline PixelValues At(const Span& span, int i) {
    const float f = float(i);
    return {span.w + span.dw * f, span.s + span.ds * f, span.t + span.dt * f};
}

struct Texturing {
    const std::uint32_t* texels;
    // The shift stands for a multiplication by the width, 6 for a width of 64, and is used only
    // when both sides are powers of two.
    unsigned width, height, shift;
    unsigned mr, mg, mb;  // copied out of the record: stores to the pixels could alias it
};

// Call this only for a pixel that passed the depth test: its w is then above a depth that starts
// at 0, so the division is never by zero. Multiplying s and t by z undoes their division by z and
// gives texel coordinates.
template <bool kPowerOfTwo>
inline Rgb565 Shade(const Texturing& texturing, PixelValues v, const SpanRenderer::QuantiseRow& quantise,
                    unsigned column) {
    const float z = 1.0f / v.w;
    const unsigned iu = unsigned(ClampTexel(v.s * z));
    const unsigned iv = unsigned(ClampTexel(v.t * z));
    std::uint32_t texel;
    if constexpr (kPowerOfTwo) {
        // Masking is the repeat of the texture. In a 64 x 32 image, iu = 70 and iv = 33 wrap to
        // column 6 of row 1, index (1 << 6) | 6 = 70.
        texel = texturing.texels[((iv & (texturing.height - 1)) << texturing.shift) | (iu & (texturing.width - 1))];
    } else {
        texel = texturing.texels[(iv % texturing.height) * texturing.width + iu % texturing.width];
    }
    return Quantise((texel >> 16) & 0xFF, (texel >> 8) & 0xFF, texel & 0xFF, texturing.mr, texturing.mg, texturing.mb,
                    quantise, column);
}

// Flat colour: the four values of the row, by surface column modulo 4.
[[gnu::always_inline]] inline void FillFlat(const Span& span, float* depth, Rgb565* pixels, const Rgb565 (&colors)[4]) {
    int x = span.begin;
#if defined(__SSE2__)
    const __m128 w0 = _mm_set1_ps(span.w), dw = _mm_set1_ps(span.dw);
    const __m128 lanes = _mm_setr_ps(0, 1, 2, 3);
    // Lane 0 must get the colour of the first pixel's surface column: with surfaceX 10 and x 3 the
    // phase is 1 and the lanes take colours 1, 2, 3, 0. Steps of four columns keep the phase, so
    // one vector serves the whole span.
    const unsigned phase = unsigned(span.surfaceX + x) & 3;
    const __m128i color = _mm_setr_epi16(short(colors[phase]), short(colors[(phase + 1) & 3]),
                                         short(colors[(phase + 2) & 3]), short(colors[(phase + 3) & 3]), 0, 0, 0, 0);
    // A step may reach past the span's end but not past the row's. With a row of 10 and a span of
    // [5, 10), the step at 5 runs; the one at 9 would touch column 12, so the loop below takes
    // that pixel. Lanes past the end write back what they read, so two threads must not draw in
    // the same row at once.
    for (; x < span.end && x + 4 <= span.rowWidth; x += 4) {
        const __m128 w = _mm_add_ps(w0, _mm_mul_ps(dw, _mm_add_ps(_mm_set1_ps(float(x - span.begin)), lanes)));
        const __m128 old = _mm_loadu_ps(depth + x);
        const __m128 inSpan = _mm_cmplt_ps(_mm_add_ps(_mm_set1_ps(float(x)), lanes), _mm_set1_ps(float(span.end)));
        // Strictly greater: at equal depth the earlier triangle stays, which RecentTriangles
        // counts on. A NaN compares false and draws nothing.
        const __m128 pass = _mm_and_ps(_mm_cmpgt_ps(w, old), inSpan);
        if (_mm_movemask_ps(pass) == 0) {
            continue;
        }
        _mm_storeu_ps(depth + x, _mm_or_ps(_mm_and_ps(pass, w), _mm_andnot_ps(pass, old)));
        // Signed saturation keeps -1 as -1 and 0 as 0, so the 32-bit masks become 16-bit ones for
        // the pixels.
        const __m128i pass16 = _mm_packs_epi32(_mm_castps_si128(pass), _mm_castps_si128(pass));
        const __m128i before = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + x));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + x),
                         _mm_or_si128(_mm_and_si128(pass16, color), _mm_andnot_si128(pass16, before)));
    }
#endif
    // Takes what the vector loop left at the right edge of the viewport, or the whole span without
    // SSE2.
    for (; x < span.end; ++x) {
        const float w = At(span, x - span.begin).w;
        if (w > depth[x]) {
            depth[x] = w;
            pixels[x] = colors[unsigned(span.surfaceX + x) & 3];
        }
    }
}

// Only the power-of-two case has a vector loop, since SSE2 has no integer division to wrap other
// sizes with.
template <bool kPowerOfTwo>
[[gnu::always_inline]] inline void FillTextured(const Span& span, const ScreenTriangle& tri, float* depth,
                                                Rgb565* pixels, const SpanRenderer::QuantiseRow& quantise) {
    const TextureImage& texture = *tri.texture;
    const Texturing texturing{texture.texels.data(),
                              unsigned(texture.width),
                              unsigned(texture.height),
                              unsigned(std::countr_zero(unsigned(texture.width))),
                              tri.red,
                              tri.green,
                              tri.blue};
    int x = span.begin;
#if defined(__SSE2__)
    if constexpr (kPowerOfTwo) {
        const __m128 w0 = _mm_set1_ps(span.w), dw = _mm_set1_ps(span.dw);
        const __m128 s0 = _mm_set1_ps(span.s), ds = _mm_set1_ps(span.ds);
        const __m128 t0 = _mm_set1_ps(span.t), dt = _mm_set1_ps(span.dt);
        const __m128 lanes = _mm_setr_ps(0, 1, 2, 3);
        const __m128 zero = _mm_setzero_ps(), limit = _mm_set1_ps(kTexelLimit);
        const __m128i uMask = _mm_set1_epi32(int(texturing.width - 1));
        const __m128i vMask = _mm_set1_epi32(int(texturing.height - 1));
        const __m128i shift = _mm_cvtsi32_si128(int(texturing.shift));
        // Red and blue share a pixel's 32 bits as two 16-bit lanes (blue low), green alone.
        const __m128i redBlueMultiplier = _mm_set1_epi32(int(texturing.mb | (texturing.mr << 16)));
        // The largest product, 255 * 256 = 65280, fits in 16 bits, so the low-half multiply below
        // loses nothing.
        const __m128i greenMultiplier = _mm_set1_epi32(int(texturing.mg));
        unsigned column[4];
        for (unsigned j = 0; j < 4; ++j) column[j] = (unsigned(span.surfaceX + x) + j) & 3;
        const __m128i redBlueAdd = _mm_setr_epi32(int(quantise.blue[column[0]] | (quantise.red[column[0]] << 16)),
                                                  int(quantise.blue[column[1]] | (quantise.red[column[1]] << 16)),
                                                  int(quantise.blue[column[2]] | (quantise.red[column[2]] << 16)),
                                                  int(quantise.blue[column[3]] | (quantise.red[column[3]] << 16)));
        const __m128i greenAdd = _mm_setr_epi32(int(quantise.green[column[0]]), int(quantise.green[column[1]]),
                                                int(quantise.green[column[2]]), int(quantise.green[column[3]]));
        const __m128i lowByteEachHalf = _mm_set1_epi32(0x00FF00FF), lowByte = _mm_set1_epi32(0xFF);
        const __m128i redBits = _mm_set1_epi32(0xF800), blueBits = _mm_set1_epi32(0x1F);
        const __m128i bias = _mm_set1_epi32(0x8000), bias16 = _mm_set1_epi16(short(0x8000));
        for (; x < span.end && x + 4 <= span.rowWidth; x += 4) {
            const __m128 i = _mm_add_ps(_mm_set1_ps(float(x - span.begin)), lanes);
            const __m128 w = _mm_add_ps(w0, _mm_mul_ps(dw, i));
            const __m128 old = _mm_loadu_ps(depth + x);
            const __m128 inSpan = _mm_cmplt_ps(_mm_add_ps(_mm_set1_ps(float(x)), lanes), _mm_set1_ps(float(span.end)));
            const __m128 pass = _mm_and_ps(_mm_cmpgt_ps(w, old), inSpan);
            if (_mm_movemask_ps(pass) == 0) {
                continue;
            }
            _mm_storeu_ps(depth + x, _mm_or_ps(_mm_and_ps(pass, w), _mm_andnot_ps(pass, old)));
            // Lanes that failed the test may hold a zero or negative w and give infinity or NaN
            // here. They are still carried through the texel fetch, so the clamp and the masks
            // must keep their indices inside the image too; their colours are dropped at the end.
            const __m128 z = _mm_div_ps(_mm_set1_ps(1.0f), w);
            const __m128 s = _mm_add_ps(s0, _mm_mul_ps(ds, i));
            const __m128 t = _mm_add_ps(t0, _mm_mul_ps(dt, i));
            // The operand order matters: _mm_max_ps returns its second operand when either is NaN,
            // so zero has to come second.
            const __m128i iu = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(s, z), zero), limit));
            const __m128i iv = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(t, z), zero), limit));
            const __m128i index =
                _mm_or_si128(_mm_sll_epi32(_mm_and_si128(iv, vMask), shift), _mm_and_si128(iu, uMask));
            alignas(16) std::uint32_t at[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
            const __m128i texel = _mm_setr_epi32(int(texturing.texels[at[0]]), int(texturing.texels[at[1]]),
                                                 int(texturing.texels[at[2]]), int(texturing.texels[at[3]]));
            // (c * m + add) with 16-bit lanes; saturation at 65535 is the clamp to 31 or 63.
            const __m128i redBlue = _mm_srli_epi16(
                _mm_adds_epu16(_mm_mullo_epi16(_mm_and_si128(texel, lowByteEachHalf), redBlueMultiplier), redBlueAdd),
                11);
            const __m128i green = _mm_srli_epi16(
                _mm_adds_epu16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(texel, 8), lowByte), greenMultiplier),
                               greenAdd),
                10);
            // After its shift red sits at bits 16 to 20, so 5 more places bring it to 11 to 15;
            // blue is already at 0 to 4.
            const __m128i packed = _mm_or_si128(
                _mm_or_si128(_mm_and_si128(_mm_srli_epi32(redBlue, 5), redBits), _mm_and_si128(redBlue, blueBits)),
                _mm_slli_epi32(green, 5));
            // SSE2 packs 32-bit values only with signed saturation, which would turn 0xF800 into
            // 0x7FFF. Taking off 0x8000 first gives 0x7800, which packs unchanged, and the xor
            // puts the top bit back.
            const __m128i packed16 =
                _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(packed, bias), _mm_setzero_si128()), bias16);
            const __m128i pass16 = _mm_packs_epi32(_mm_castps_si128(pass), _mm_castps_si128(pass));
            const __m128i before = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixels + x));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + x),
                             _mm_or_si128(_mm_and_si128(pass16, packed16), _mm_andnot_si128(pass16, before)));
        }
    }
#endif
    // For sizes that are not powers of two this loop draws the whole span.
    for (; x < span.end; ++x) {
        const PixelValues v = At(span, x - span.begin);
        if (v.w > depth[x]) {
            depth[x] = v.w;
            pixels[x] = Shade<kPowerOfTwo>(texturing, v, quantise, unsigned(span.surfaceX + x) & 3);
        }
    }
}

}  // namespace

SpanRenderer::SpanRenderer(ColorBuffer& color, DepthBuffer& depth, const Projection& projection, Dither dither)
    : color_(color), depth_(depth), left_(projection.left), top_(projection.top), width_(projection.width) {
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Without dither the threshold is 0 and only the rounding 128 remains.
            const unsigned threshold = dither == Dither::On ? BayerThreshold(x, y) : 0;
            // A threshold of 5 adds 128 + (2 << 8) = 640 to red: 102 at full multiplier gives
            // (26112 + 640) >> 11 = 13, against 12 without dither. Green keeps one bit more, so
            // its steps are half as large and its offset is shifted once more.
            quantise_[y].red[x] = 128 + ((threshold >> 1) << 8);
            quantise_[y].green[x] = 128 + ((threshold >> 2) << 8);
            quantise_[y].blue[x] = 128 + ((threshold >> 1) << 8);
        }
    }
    // The fills index rows without further checks, so these conditions are the caller's to meet;
    // assert does nothing when NDEBUG is defined.
    assert(depth.Width() == projection.width && depth.Height() == projection.height);
    assert(projection.left >= 0 && projection.left + projection.width <= color.Width());
    assert(projection.top >= 0 && projection.top + projection.height <= color.Height());
}

void SpanRenderer::ClearDepth(int rowBegin, int rowEnd) const {
    for (int y = rowBegin; y < rowEnd; ++y) {
        // Depth holds 1/z, so 0 is infinitely far and any positive w passes against it.
        std::fill_n(depth_.Row(y), width_, 0.0f);
    }
}

void SpanRenderer::Draw(const ScreenTriangle& tri, int rowBegin, int rowEnd) const {
    // A triangle with rows [10, 30) drawn for rows [16, 32) gives [16, 30); one wholly outside
    // returns before any edge is set up.
    const int first = std::max(rowBegin, int(tri.rowBegin));
    const int last = std::min(rowEnd, int(tri.rowEnd));
    if (first >= last) {
        return;
    }
    TriangleEdges edges(tri);
    edges.SkipTo(first);
    DrawRows(tri, edges, first, last);
}

void SpanRenderer::Draw(const ScreenTriangle& tri, const TriangleEdges& stored, int rowBegin, int rowEnd) const {
    // Rows above the one the stored edges stand at are left out as well.
    const int first = std::max({rowBegin, int(tri.rowBegin), stored.Row()});
    const int last = std::min(rowEnd, int(tri.rowEnd));
    if (first >= last) {
        return;
    }
    // Works on a copy, so the stored edges can serve the triangle's other pieces, on other threads
    // too.
    TriangleEdges edges = stored;
    edges.SkipTo(first);
    DrawRows(tri, edges, first, last);
}

// Inlined into both callers, so that their copy of the edges stays theirs alone.
[[gnu::always_inline]] inline void SpanRenderer::DrawRows(const ScreenTriangle& tri, TriangleEdges& edges, int first,
                                                          int last) const {
    const TextureImage* texture = tri.texture;
    // A side of 1 counts as a power of two, its mask being 0; without a texture the test stops at
    // the null pointer.
    const bool powerOfTwo =
        texture && (texture->width & (texture->width - 1)) == 0 && (texture->height & (texture->height - 1)) == 0;
    Span span{};
    span.dw = tri.w.dx;
    span.ds = tri.s.dx;
    span.dt = tri.t.dx;
    span.surfaceX = left_;
    span.rowWidth = width_;

    for (int y = first; y < last; ++y) {
        std::int64_t begin = 0;
        std::int64_t end = 0;
        // Must run for every row, empty ones included, or the edges would fall behind y.
        edges.NextRow(width_, begin, end);
        if (begin >= end) {
            continue;
        }
        span.begin = int(begin);
        span.end = int(end);
        // The span's start values come from the planes directly, never from another row.
        const float fx = (float(span.begin) + 0.5f) - tri.OriginX();
        // Distances run from corner 0 to the pixel's centre: with the corner at y = 2.5, row 3
        // gives 3.5 - 2.5 = 1.
        const float fy = (float(y) + 0.5f) - tri.OriginY();
        span.w = tri.w.atOrigin + tri.w.dx * fx + tri.w.dy * fy;
        float* depth = depth_.Row(y);
        // Moved by left_ so that one viewport column indexes both depth and pixels.
        Rgb565* pixels = color_.Row(top_ + y) + left_;
        // Chosen by surface row, not viewport row, so the dither pattern stays fixed to the
        // surface wherever the viewport lies.
        const QuantiseRow& row = quantise_[unsigned(top_ + y) & 3];
        if (!texture) {
            // Dither repeats every four columns, so four colours cover the row; white stands in
            // for the texel.
            Rgb565 colors[4];
            for (unsigned column = 0; column < 4; ++column) {
                colors[column] = Quantise(255, 255, 255, tri.red, tri.green, tri.blue, row, column);
            }
            FillFlat(span, depth, pixels, colors);
            continue;
        }
        span.s = tri.s.atOrigin + tri.s.dx * fx + tri.s.dy * fy;
        span.t = tri.t.atOrigin + tri.t.dx * fx + tri.t.dy * fy;
        if (powerOfTwo) {
            FillTextured<true>(span, tri, depth, pixels, row);
        } else {
            FillTextured<false>(span, tri, depth, pixels, row);
        }
    }
}
