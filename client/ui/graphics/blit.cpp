/*
 * Copies and blends pixels between tiled canvases of three pixel kinds, with scaling and
 * mirroring, and also fills, blackens, draws lines and uploads raw pictures. Blt clips the two
 * rectangles, then visits the destination tiles and splits their columns into runs that read one
 * source tile. For each run Select picks a row kernel by destination kind, source kind and mode.
 * Translucent pixels are composited through two tables built at compile time. Fills and lines use
 * the same kernels through BlendRow, and uploads go through Blt.
 */
#include "client/ui/graphics/blit.h"

#include "client/ui/graphics/blit_simd.h"

#include "client/ui/graphics/canvas.h"
#include "platform/base/wintypes.h"
#include "platform/d3d9/d3d9types.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace obblit {

namespace {

// Blends two 6-bit channels into an 8-bit one, with w fifteenths of b. The channels are first
// widened by repeating their top bits, so 63 becomes 255; adding 7 rounds to the nearest. Weights
// 0 and 15 return a and b exactly, and a = 0, b = 63, w = 8 gives 2047 / 15 = 136.
constexpr std::array<std::uint8_t, 65536> MakeLerp()
{
    std::array<std::uint8_t, 65536> t {};
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b)
            for (int w = 0; w < 16; ++w) {
                int A = a << 2 | a >> 4, B = b << 2 | b >> 4;
                t[static_cast<size_t>(a << 10 | b << 4 | w)] = static_cast<std::uint8_t>((A * (15 - w) + B * w + 7) / 15);
            }
    return t;
}

// Four bytes longer than its entries: the eight-pixel kernel reads four
// bytes at each index.
constexpr std::array<std::uint8_t, 65540> MakeOver()
{
    std::array<std::uint8_t, 65540> t {};
    for (int g = 0; g < 64; ++g)
        for (int s = 0; s < 32; ++s)
            for (int d = 0; d < 32; ++d) {
                // The source alpha scaled by the strength g, at most 63 x 31 = 1953.
                int p = g * s;
                // The alpha of source over destination, in fifteenths and rounded. The constants
                // are 1953 x 31 x 945 = 15 x 3814209 plus half of the divisor, so p = 1953 gives
                // 15, and p = 0 with d = 0 gives 0.
                int alpha = ((p - 1953) * (31 - d) * 945 + 59120239) / 3814209;
                int c = (1953 - p) * d + p * 31;
                // The source's share of the result colour, in fifteenths. With g = 63, s = 15 and
                // d = 31, p is 945 and c is 60543, so w is 7. When both pixels are clear c is 0,
                // and the test avoids dividing by it.
                int w = c ? (p * 465 + c / 2) / c : 0;
                t[static_cast<size_t>(g | s << 6 | d << 11)] = static_cast<std::uint8_t>(alpha << 4 | w);
            }
    return t;
}

constexpr std::array<std::uint8_t, 65536> kLerpTable = MakeLerp();
constexpr std::array<std::uint8_t, 65540> kOverTable = MakeOver();

// Pixel kinds as types: the raw value, its alpha and channels at the
// precisions the tables take, and the writing back of a composite.
struct K8 {  // A8R8G8B8
    using T = std::uint32_t;
    static int A5(T p) { return static_cast<int>(p >> 27); }
    static bool Opaque(T p) { return (p >> 24) == 255; }
    static bool Clear(T p) { return (p >> 24) == 0; }
    static int C6(T p, int shift) { return static_cast<int>((p >> (shift * 8 + 2)) & 63); }
    // Takes alpha as four bits, the precision of the table; times 17 spreads it so that 15 becomes
    // 255.
    static T Make(int a4, int r8, int g8, int b8)
    {
        return static_cast<T>(a4 * 17) << 24 | static_cast<T>(r8) << 16 | static_cast<T>(g8) << 8 | static_cast<T>(b8);
    }
    static std::uint32_t ToA8(T p) { return p; }
    static T FromA8(std::uint32_t p) { return p; }
};
struct K4 {  // A4R4G4B4
    using T = std::uint16_t;
    static int A5(T p)
    {
        // Repeats the top bit to widen four bits to five, so 15 becomes 31 and stays fully opaque
        // in the table.
        int a = p >> 12;
        return a << 1 | a >> 3;
    }
    static bool Opaque(T p) { return (p >> 12) == 15; }
    static bool Clear(T p) { return (p >> 12) == 0; }
    static int C6(T p, int shift)
    {
        int c = (p >> (shift * 4)) & 15;
        // Four bits become six by repeating the top two: 15 gives 63, and 8 gives 34.
        return c << 2 | c >> 2;
    }
    static T Make(int a4, int r8, int g8, int b8)
    {
        return static_cast<T>(a4 << 12 | (r8 >> 4) << 8 | (g8 >> 4) << 4 | b8 >> 4);
    }
    static std::uint32_t ToA8(T p) { return A4ToA8(p); }
    static T FromA8(std::uint32_t p) { return A8ToA4(p); }
};
struct K5 {  // R5G6B5, opaque
    using T = std::uint16_t;
    static int A5(T) { return 31; }
    static bool Opaque(T) { return true; }
    static bool Clear(T) { return false; }
    static int C6(T p, int shift)
    {
        // Green has six bits already; red and blue have five and get their top bit repeated.
        if (shift == 1)
            return (p >> 5) & 63;
        int c = shift == 2 ? p >> 11 : p & 31;
        return c << 1 | c >> 4;
    }
    static std::uint32_t ToA8(T p) { return R5ToA8(p); }
    static T FromA8(std::uint32_t p) { return A8ToR5(p); }
};

// Pixels of one kind pass unchanged, and the two 16-bit kinds convert directly. The remaining
// pairs go by way of A8R8G8B8.
template <class D, class S>
typename D::T Convert(typename S::T s)
{
    if constexpr (std::is_same_v<D, S>)
        return s;
    else if constexpr (std::is_same_v<D, K5> && std::is_same_v<S, K4>)
        return A4ToR5(s);
    else if constexpr (std::is_same_v<D, K4> && std::is_same_v<S, K5>)
        return R5ToA4(s);
    else
        return D::FromA8(S::ToA8(s));
}

// One entry of the over table gives the result's alpha in its high four bits and the source's
// weight in the low four. That weight then mixes the three channels through the other table. The
// index takes g6 in bits 0 to 5, source alpha from bit 6 and destination alpha from bit 11.
template <class D, class S>
typename D::T Composite(typename D::T d, typename S::T s, int g6)
{
    int e = kOverTable[static_cast<size_t>(g6 | S::A5(s) << 6 | D::A5(d) << 11)];
    int w = e & 15;
    auto ch = [&](int shift) { return kLerpTable[static_cast<size_t>(D::C6(d, shift) << 10 | S::C6(s, shift) << 4 | w)]; };
    return D::Make(e >> 4, ch(2), ch(1), ch(0));
}

// kOver255 is blending at full strength, kOverG blending at a strength taken from the mode number.
// They are separate so that full strength can skip the tables for opaque and clear pixels.
enum Mode { kCopy, kOver255, kOverG, kErase };

template <class D, class S, Mode M>
inline typename D::T Pixel(typename D::T d, typename S::T s, int g6, int mode)
{
    if constexpr (std::is_same_v<D, K5>) {
        // An opaque destination takes the source or keeps its pixel.
        if constexpr (M == kCopy)
            return Convert<D, S>(s);
        else if constexpr (M == kErase)
            return d;
        else if constexpr (std::is_same_v<S, K5>)
            return (M == kOverG && mode == 0) ? d : s;
        else if constexpr (M == kOver255) {
            if constexpr (std::is_same_v<S, K4>)
                return (s >> 12) >= 8 ? Convert<D, S>(s) : d;
            else
                return (s >> 24) >= 128 ? Convert<D, S>(s) : d;
        } else
            return Convert<D, S>(s);
    } else {
        if constexpr (M == kCopy)
            return Convert<D, S>(s);
        else if constexpr (M == kErase) {
            if constexpr (std::is_same_v<S, K5>)
                return 0;
            else if constexpr (std::is_same_v<D, K8>) {
                // Lines the source alpha up with the destination's, so one subtraction lowers it.
                // Destination 0x80112233 less a 4-bit alpha of 4, widened to 0x44000000, gives
                // 0x3C112233: the colour stays. A source that is not smaller leaves 0.
                std::uint32_t sv = std::is_same_v<S, K4> ? static_cast<std::uint32_t>((s >> 12) * 17) << 24 : s;
                if (!(sv < d))
                    return 0;
                return ((d - sv) & 0xff000000u) | (d & 0x00ffffffu);
            } else {
                std::uint32_t sv = std::is_same_v<S, K8> ? static_cast<std::uint32_t>(s >> 28) << 12 : s;
                if (!(sv < d))
                    return 0;
                return static_cast<std::uint16_t>(((d - sv) & 0xf000u) | (d & 0x0fffu));
            }
        } else if constexpr (M == kOver255) {
            // These two shortcuts also keep precision: an opaque pixel is converted directly and a
            // clear one leaves the destination as it is, where the tables would round alpha to 16
            // levels.
            if (S::Opaque(s))
                return Convert<D, S>(s);
            if (S::Clear(s))
                return d;
            return Composite<D, S>(d, s, 63);
        } else
            return Composite<D, S>(d, s, g6);
    }
}

// Handles a row whose source pixels lie step apart: 1 is a plain row, -1 a mirrored one, and 0
// repeats one pixel as a fill.
template <class D, class S, Mode M>
void RowDirect(std::uint8_t* dst, std::uint8_t const* src, int step, int n, int mode)
{
    auto* d = reinterpret_cast<typename D::T*>(dst);
    auto const* s = reinterpret_cast<typename S::T const*>(src);
    // Reduces the strength to the six bits of the table: 255 gives 63 and 128 gives 32.
    int g6 = (mode & 255) >> 2;
    if constexpr (M == kCopy && std::is_same_v<D, S>) {
        if (step == 1) {
            std::memmove(d, s, static_cast<size_t>(n) * sizeof(typename D::T));
            return;
        }
    }
    // Whole groups of eight go through the AVX2 kernels; the rest of the row
    // below, pixel by pixel.
    if constexpr (std::is_same_v<D, K8> && (M == kOver255 || M == kOverG || M == kCopy)) {
        // Mirrored rows, rows under eight pixels and machines without the kernels use the loops
        // further down. The vector path must give the same pixels as they do, since one row can be
        // split between both.
        if ((step == 1 || step == 0) && n >= 8 && simd::Available()) {
            int done = 0;
            if constexpr (std::is_same_v<S, K8> && M != kCopy) {
                if (M == kOver255 && step == 0 && (*s >> 24) == 255) {
                    simd::Fill(d, *s, n);
                    return;
                }
                done = simd::OverA8(d, s, step, n, M == kOver255 ? 63 : g6, M == kOver255);
            } else if constexpr (std::is_same_v<S, K5> && M != kOverG) {
                if (step == 1)
                    done = simd::R5RowToA8(d, s, n);
            } else if constexpr (std::is_same_v<S, K4>) {
                // Widened to eight bits (x 17) a 4-bit pixel composites
                // exactly as itself.
                if (step == 0) {
                    // A fill: the table path below.
                } else if constexpr (M == kCopy) {
                    done = simd::A4RowToA8(d, s, n);
                } else {
                    std::uint32_t wide[256];
                    for (int i = 0; i + 8 <= n; i += 256) {
                        // Works in pieces of at most 256 pixels, each cut down to a multiple of
                        // eight. A row of 300 takes 256, then 40, and leaves 4 for the pixel loop.
                        int k = (n - i < 256 ? n - i : 256) & ~7;
                        simd::A4RowToA8(wide, s + i, k);
                        done = i + simd::OverA8(d + i, wide, 1, k, M == kOver255 ? 63 : g6, M == kOver255);
                    }
                }
            }
            // Moves past the finished pixels. With step 0 the source stays on its one pixel, as a
            // fill needs.
            d += done;
            s += done * step;
            n -= done;
        }
    }
    if constexpr (std::is_same_v<D, K8> && std::is_same_v<S, K8> && M == kOver255) {
        if (step == 0 && (*s >> 24) == 255) {
            std::fill(d, d + n, *s);
            return;
        }
        // Runs of opaque or clear pixels are the common case of picture data.
        for (int i = 0; i < n; ++i, s += step) {
            std::uint32_t sp = *s;
            std::uint32_t a = sp >> 24;
            if (a == 255)
                d[i] = sp;
            else if (a != 0)
                d[i] = Composite<D, S>(d[i], sp, 63);
        }
        return;
    }
    for (int i = 0; i < n; ++i, s += step)
        d[i] = Pixel<D, S, M>(d[i], *s, g6, mode);
}

// For scaled rows: idx[i] is the source pixel, counted from the start of the tile's row, that
// destination pixel i reads. Positions may repeat or be skipped, so a fixed step would not do.
template <class D, class S, Mode M>
void RowIndexed(std::uint8_t* dst, std::uint8_t const* srcRow, int const* idx, int n, int mode)
{
    auto* d = reinterpret_cast<typename D::T*>(dst);
    auto const* s = reinterpret_cast<typename S::T const*>(srcRow);
    int g6 = (mode & 255) >> 2;
    for (int i = 0; i < n; ++i)
        d[i] = Pixel<D, S, M>(d[i], s[idx[i]], g6, mode);
}

using DirectFn = void (*)(std::uint8_t*, std::uint8_t const*, int, int, int);
using IndexedFn = void (*)(std::uint8_t*, std::uint8_t const*, int const*, int, int);

// The two row functions for one combination of kinds and mode. Choosing them once per run keeps
// these decisions out of the pixel loops.
struct Kernels {
    DirectFn direct;
    IndexedFn indexed;
};

template <class D, class S, Mode M>
constexpr Kernels KernelsOf()
{
    return {&RowDirect<D, S, M>, &RowIndexed<D, S, M>};
}

// Expects a mode that NormaliseMode has brought into range. Whatever is not one of the three named
// modes is a strength, which the kernel reads from the mode number again.
template <class D, class S>
Kernels SelectMode(int mode)
{
    if (mode == OBBLT_COPY)
        return KernelsOf<D, S, kCopy>();
    if (mode == OBBLT_ERASE)
        return KernelsOf<D, S, kErase>();
    if (mode == OBBLT_OVER)
        return KernelsOf<D, S, kOver255>();
    return KernelsOf<D, S, kOverG>();
}

template <class D>
Kernels SelectSource(int srcKind, int mode)
{
    switch (srcKind) {
    case OBKIND_A4R4G4B4: return SelectMode<D, K4>(mode);
    case OBKIND_R5G6B5: return SelectMode<D, K5>(mode);
    default: return SelectMode<D, K8>(mode);
    }
}

Kernels Select(int dstKind, int srcKind, int mode)
{
    switch (dstKind) {
    case OBKIND_A4R4G4B4: return SelectSource<K4>(srcKind, mode);
    case OBKIND_R5G6B5: return SelectSource<K5>(srcKind, mode);
    default: return SelectSource<K8>(srcKind, mode);
    }
}

// Modes outside the table act as the nearest one: below -2 erase, above
// 255 over.
int NormaliseMode(int mode)
{
    if (mode < OBBLT_ERASE)
        return OBBLT_ERASE;
    return std::min(mode, OBBLT_OVER);
}

}  // namespace

std::uint8_t const* const kLerp = kLerpTable.data();
std::uint8_t const* const kOver = kOverTable.data();

// Writes each 4-bit channel twice, which is the same as times 17, so 15 becomes 255. A8ToA4
// recovers the original pixel exactly.
std::uint32_t A4ToA8(std::uint16_t p)
{
    std::uint32_t v = 0;
    for (int c = 0; c < 4; ++c) {
        std::uint32_t n = (p >> (c * 4)) & 15u;
        v |= (n << 4 | n) << (c * 8);
    }
    return v;
}

std::uint32_t R5ToA8(std::uint16_t p)
{
    std::uint32_t r = p >> 11, g = (p >> 5) & 63u, b = p & 31u;
    return 0xff000000u | (r << 3) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// Keeps the top four bits of each channel without rounding, so an alpha below 16 becomes 0, that
// is, clear.
std::uint16_t A8ToA4(std::uint32_t p)
{
    return static_cast<std::uint16_t>((p >> 28) << 12 | ((p >> 20) & 15) << 8 | ((p >> 12) & 15) << 4 | ((p >> 4) & 15));
}

std::uint16_t A8ToR5(std::uint32_t p)
{
    return static_cast<std::uint16_t>(((p >> 19) & 31) << 11 | ((p >> 10) & 63) << 5 | ((p >> 3) & 31));
}

// Drops the alpha; callers that care about it test it before converting.
std::uint16_t A4ToR5(std::uint16_t p)
{
    int r = (p >> 8) & 15, g = (p >> 4) & 15, b = p & 15;
    return static_cast<std::uint16_t>((r << 1 | r >> 3) << 11 | (g << 2 | g >> 2) << 5 | (b << 1 | b >> 3));
}

// The source has no alpha, so the result gets the full 15.
std::uint16_t R5ToA4(std::uint16_t p)
{
    int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return static_cast<std::uint16_t>(15 << 12 | (r >> 1) << 8 | (g >> 2) << 4 | (b >> 1));
}

// The entry for bare rows without a canvas. The step counts source pixels, not bytes, and both
// rows must be aligned for their pixel type.
void BlendRow(int dstKind, std::uint8_t* dst, int srcKind, std::uint8_t const* src, int srcStep, int count, int mode)
{
    mode = NormaliseMode(mode);
    Select(dstKind, srcKind, mode).direct(dst, src, srcStep, count, mode);
}

std::uint32_t BlendPixel(int dstKind, std::uint32_t dst, int srcKind, std::uint32_t src, int mode)
{
    // The row kernels take byte pointers, so the values go through small buffers. A 16-bit pixel
    // sits in the low two bytes on a little-endian machine, and only those are copied back; the
    // upper half of the result is 0.
    std::uint8_t d[4], s[4];
    std::memcpy(d, &dst, 4);
    std::memcpy(s, &src, 4);
    BlendRow(dstKind, d, srcKind, s, 1, 1, mode);
    std::uint32_t out = 0;
    std::memcpy(&out, d, KindBytesLog(dstKind) == 2 ? 4 : 2);
    return out;
}

}  // namespace obblit

using namespace obblit;

namespace {

// Where each destination unit of one axis takes its source unit from.
struct Axis {
    int s0, sn, d0, dn;
    bool mirror;
    // Scales by whole-number division, after flipping the position when mirrored. With 4 source
    // units over 8, d = 5 reads unit 2, or unit 1 when mirrored. The product is taken in long long
    // so that large sizes do not overflow, and dn must not be 0.
    int Source(int d) const
    {
        long long k = d - d0;
        if (mirror)
            k = dn - 1 - k;
        return s0 + static_cast<int>(k * sn / dn);
    }
};

// The destination range whose source units lie inside the source rectangle
// and both canvases; false when it is empty.
bool Clip(Axis const& a, int srcSize, int dstSize, int& from, int& to)
{
    int lo = std::max(a.d0, 0), hi = std::min(a.d0 + a.dn, dstSize);
    int sLo = std::max(a.s0, 0), sHi = std::min(a.s0 + a.sn, srcSize);
    // Source moves in one direction as d grows, so the valid units form a single range and
    // trimming both ends finds it. With s0 = -2 and equal sizes of 4 placed at 0, lo moves to 2.
    auto inside = [&](int d) {
        int s = a.Source(d);
        return s >= sLo && s < sHi;
    };
    while (lo < hi && !inside(lo))
        ++lo;
    while (hi > lo && !inside(hi - 1))
        --hi;
    from = lo;
    to = hi;
    return lo < hi;
}

// A canvas with one memory tile of its whole size.
ZRef<COBGraphCanvas> MemoryCanvas(int width, int height, int level, int kind)
{
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    ZRef<COBGraphRawCanvas> tile = new COBGraphRawCanvasMem(width, nullptr, level, kind, height, 0);
    c->AttachTile(tile, 0, 0);
    return c;
}

struct LockedTile {
    COBGraphRawCanvas* tile;
    std::uint8_t* bits;
    int pitch;
};

// Keeps the source tiles locked for the length of one copy.
class SourceLocks {
public:
    ~SourceLocks()
    {
        // Nothing was written to these tiles, so no changed rectangle is reported.
        for (LockedTile& t : m_tiles)
            t.tile->Unlock(nullptr);
    }
    // Locks a tile at its first use and finds it again for later rows. The bits may be null when
    // the lock fails, which the caller has to test. The returned pointer holds until the next new
    // tile is added, because the vector may then move.
    LockedTile const* Get(COBGraphRawCanvas* tile)
    {
        for (LockedTile& t : m_tiles)
            if (t.tile == tile)
                return &t;
        int pitch = 0;
        std::uint8_t* bits = tile->Lock(&pitch);
        m_tiles.push_back({tile, bits, pitch});
        return &m_tiles.back();
    }

private:
    std::vector<LockedTile> m_tiles;
};

// Divides by a power of two, rounding up, so that a partly covered pixel is counted: 5 units at
// level 1 take 3 pixels.
int CeilShift(int v, int s)
{
    return (v + (1 << s) - 1) >> s;
}

// The part of the unit rectangle [x0, x1) x [y0, y1) in one tile.
struct TilePart {
    COBGraphRawCanvas* tile;
    std::uint8_t* bits;
    int pitch;
    int ox, oy;          // the tile's first unit
    int ux0, ux1, uy0, uy1;  // the units inside it
    int c0, c1, r0, r1;      // the pixels inside it, at the tile's level
};

// Calls fn(part) with every tile the rectangle meets, locked; the tile is
// then unlocked with the units written.
template <class Fn>
void ForEachTile(COBGraphCanvas* canvas, int x0, int x1, int y0, int y1, Fn fn)
{
    // The rectangle must not start below 0, because the divisions that find the first tile round
    // towards zero. Both callers clip it beforehand.
    int tw = canvas->GetTileWidth(), th = canvas->GetTileHeight();
    for (int row = y0 / th; row * th < y1 && row < canvas->TileRows(); ++row)
        for (int col = x0 / tw; col * tw < x1 && col < canvas->TilesPerRow(); ++col) {
            TilePart p {canvas->TileAt(col, row), nullptr, 0, col * tw, row * th, 0, 0, 0, 0, 0, 0, 0, 0};
            if (!p.tile)
                continue;
            p.ux0 = std::max(x0, p.ox), p.ux1 = std::min(x1, p.ox + p.tile->GetWidth());
            p.uy0 = std::max(y0, p.oy), p.uy1 = std::min(y1, p.oy + p.tile->GetHeight());
            if (p.ux0 >= p.ux1 || p.uy0 >= p.uy1)
                continue;
            p.bits = p.tile->Lock(&p.pitch);
            if (!p.bits) {
                // The Unlock is made even though the lock gave no bits, so the calls stay paired.
                p.tile->Unlock(nullptr);
                continue;
            }
            int l = p.tile->GetLevel();
            // Rounded outwards, so pixels partly inside the rectangle are included: units 3 to 5
            // at level 1 give pixels 1 and 2.
            p.c0 = (p.ux0 - p.ox) >> l, p.c1 = CeilShift(p.ux1 - p.ox, l);
            p.r0 = (p.uy0 - p.oy) >> l, p.r1 = CeilShift(p.uy1 - p.oy, l);
            fn(p);
            // Given in the tile's own units, not in pixels of its level.
            RECT written {p.ux0 - p.ox, p.uy0 - p.oy, p.ux1 - p.ox, p.uy1 - p.oy};
            p.tile->Unlock(&written);
        }
}

}  // namespace

int Blt(COBGraphCanvas* dst, int dx, int dy, COBGraphCanvas* src, int mode, int dw, int dh, int sx, int sy, int sw,
        int sh)
{
    // Missing canvases or tiles give E_INVALIDARG. Further down, a rectangle clipped away gives 0,
    // and a finished copy or an empty source gives 1.
    if (!dst || !src || !dst->HasTiles() || !src->HasTiles())
        return E_INVALIDARG;
    mode = NormaliseMode(mode);
    bool mirrorX = false, mirrorY = false;
    // A source size of 0 means the whole canvas, and a destination size of 0 the source's size.
    // Negative sizes mirror, and two negatives on one axis cancel out. The source's sign is
    // removed before the destination takes its size, so it is not counted twice.
    if (sw == 0)
        sw = src->GetWidth();
    if (sh == 0)
        sh = src->GetHeight();
    if (sw < 0)
        mirrorX = true, sw = -sw;
    if (sh < 0)
        mirrorY = true, sh = -sh;
    if (dw == 0)
        dw = sw;
    if (dh == 0)
        dh = sh;
    if (dw < 0)
        mirrorX = !mirrorX, dw = -dw;
    if (dh < 0)
        mirrorY = !mirrorY, dh = -dh;
    if (sw == 0 || sh == 0)
        return 1;

    Axis ax {sx, sw, dx, dw, mirrorX}, ay {sy, sh, dy, dh, mirrorY};
    int x0, x1, y0, y1;
    if (!Clip(ax, src->GetWidth(), dst->GetWidth(), x0, x1) || !Clip(ay, src->GetHeight(), dst->GetHeight(), y0, y1))
        return 0;

    // A copy of a canvas onto itself reads from a copy of the source where
    // the two rectangles overlap.
    if (src == dst) {
        // The source range really read after clipping. A mirrored axis runs backwards, hence the
        // min and max.
        int sa = std::min(ax.Source(x0), ax.Source(x1 - 1)), sb = std::max(ax.Source(x0), ax.Source(x1 - 1)) + 1;
        int ta = std::min(ay.Source(y0), ay.Source(y1 - 1)), tb = std::max(ay.Source(y0), ay.Source(y1 - 1)) + 1;
        if (sa < x1 && x0 < sb && ta < y1 && y0 < tb) {
            ZRef<COBGraphCanvas> tmp = MemoryCanvas(sb - sa, tb - ta, src->GetLevel(), src->GetKind());
            // The part is kept at the source's level and kind, so the detour loses nothing. The
            // second call shifts sx and sy by the part's origin but keeps the full sizes, so the
            // scaling stays the same. Its source is another canvas, so it does not come back here.
            Blt(tmp, 0, 0, src, OBBLT_COPY, sb - sa, tb - ta, sa, ta, sb - sa, tb - ta);
            return Blt(dst, dx, dy, tmp, mode, mirrorX ? -dw : dw, mirrorY ? -dh : dh, sx - sa, sy - ta, sw, sh);
        }
    }

    SourceLocks sources;
    int stw = src->GetTileWidth(), sth = src->GetTileHeight();
    // Declared outside the loop over tiles so their storage is used again from tile to tile.
    std::vector<int> srcCol, srcPix;
    std::vector<int> idx;
    struct Run {
        int srcColumn, from, to, first, step;
        bool regular;
        size_t idx;
    };
    std::vector<Run> runs;
    ForEachTile(dst, x0, x1, y0, y1, [&](TilePart const& part) {
            int ld = part.tile->GetLevel(), dk = part.tile->GetKind();
            int ox = part.ox, oy = part.oy, ux0 = part.ux0, uy0 = part.uy0;
            std::uint8_t* bits = part.bits;
            int pitch = part.pitch;
            int bpp = 1 << KindBytesLog(dk);
            int c0 = part.c0, r0 = part.r0, r1 = part.r1;
            int n = part.c1 - c0;
            // Source unit of each destination pixel column.
            srcCol.resize(static_cast<size_t>(n));
            srcPix.resize(static_cast<size_t>(n));
            for (int c = 0; c < n; ++c) {
                // At a higher level the first pixel can begin left of the clipped range; taking at
                // least ux0 keeps the source position inside its rectangle.
                int u = std::max(ox + ((c0 + c) << ld), ux0);
                int su = ax.Source(u);
                srcCol[static_cast<size_t>(c)] = su / stw;
                srcPix[static_cast<size_t>(c)] = su - (su / stw) * stw;  // units inside the tile
            }
            // Runs of columns that read one source tile, worked out once
            // for all rows of this tile (the source's tiles share a level).
            int ls = src->GetLevel();
            runs.clear();
            idx.clear();
            for (int c = 0; c < n;) {
                int scol = srcCol[static_cast<size_t>(c)];
                int e = c + 1;
                while (e < n && srcCol[static_cast<size_t>(e)] == scol)
                    ++e;
                // A run of one column has no step to measure and counts as regular.
                Run run {scol, c, e, srcPix[static_cast<size_t>(c)] >> ls, 1, true, 0};
                if (e - c > 1) {
                    run.step = (srcPix[static_cast<size_t>(c) + 1] >> ls) - run.first;
                    // Steps of 1 and -1 go to the direct kernels. Doubling a picture reads pixels
                    // 0, 0, 1, 1, whose first step is 0, so it takes the index list instead.
                    run.regular = run.step == 1 || run.step == -1;
                    for (int k = c + 2; run.regular && k < e; ++k)
                        run.regular = (srcPix[static_cast<size_t>(k)] >> ls) - (srcPix[static_cast<size_t>(k) - 1] >> ls) == run.step;
                }
                if (!run.regular) {
                    // An offset rather than a pointer, because idx may move while later runs add
                    // to it.
                    run.idx = idx.size();
                    for (int k = c; k < e; ++k)
                        idx.push_back(srcPix[static_cast<size_t>(k)] >> ls);
                }
                runs.push_back(run);
                c = e;
            }
            for (int r = r0; r < r1; ++r) {
                int u = std::max(oy + (r << ld), uy0);
                int su = ay.Source(u);
                // Rows need no runs: a single source row serves the destination row, and enlarging
                // simply reads it again for the next.
                int srow = su / sth;
                std::uint8_t* drow = bits + static_cast<size_t>(r) * pitch + static_cast<size_t>(c0) * bpp;
                for (Run const& run : runs) {
                    COBGraphRawCanvas* stile = src->TileAt(run.srcColumn, srow);
                    LockedTile const* lt = stile ? sources.Get(stile) : nullptr;
                    // Where the source has no tile, or its lock failed, the destination keeps its
                    // pixels, even in copy mode.
                    if (!lt || !lt->bits)
                        continue;
                    int sk = stile->GetKind();
                    int sbpp = 1 << KindBytesLog(sk);
                    std::uint8_t const* srow8 = lt->bits + static_cast<size_t>((su - srow * sth) >> ls) * lt->pitch;
                    Kernels kern = Select(dk, sk, mode);
                    std::uint8_t* out = drow + static_cast<size_t>(run.from) * bpp;
                    if (run.regular)
                        kern.direct(out, srow8 + static_cast<size_t>(run.first) * sbpp, run.step, run.to - run.from, mode);
                    else
                        kern.indexed(out, srow8, idx.data() + run.idx, run.to - run.from, mode);
                }
            }
    });
    return 1;
}

namespace {

// Calls fn(tile kind, first pixel of the row, pixel count) for every pixel
// row of the canvas inside the rectangle, tile by tile.
template <class Fn>
void ForEachRow(COBGraphCanvas* canvas, int x, int width, int y, int height, Fn fn)
{
    if (!canvas || !canvas->HasTiles())
        return;
    // Clips to the canvas, so fills and lines may reach over its edges; what lies outside is
    // dropped.
    int x0 = std::max(x, 0), x1 = std::min(x + width, canvas->GetWidth());
    int y0 = std::max(y, 0), y1 = std::min(y + height, canvas->GetHeight());
    if (x0 >= x1 || y0 >= y1)
        return;
    ForEachTile(canvas, x0, x1, y0, y1, [&](TilePart const& p) {
        int kind = p.tile->GetKind();
        int bpp = 1 << KindBytesLog(kind);
        for (int r = p.r0; r < p.r1; ++r)
            fn(kind, p.bits + static_cast<size_t>(r) * p.pitch + static_cast<size_t>(p.c0) * bpp, p.c1 - p.c0);
    });
}

}  // namespace

void FillRect(COBGraphCanvas* canvas, int x, int width, int y, int height, std::uint32_t colour)
{
    ForEachRow(canvas, x, width, y, height, [&](int kind, std::uint8_t* p, int n) {
        // The clear colour sets the pixels to zero in every kind. Blended like other colours, it
        // would leave them unchanged.
        if (colour == OBCOLOR_CLEAR) {
            std::memset(p, 0, static_cast<size_t>(n) << KindBytesLog(kind));
            return;
        }
        if (kind == OBKIND_R5G6B5) {
            // Without an alpha channel a pixel is either filled or kept, so colours under half
            // opacity are skipped.
            if ((colour >> 24) < 128)
                return;
            std::uint16_t v = A8ToR5(colour);
            for (int i = 0; i < n; ++i)
                std::memcpy(p + i * 2, &v, 2);
            return;
        }
        // One source pixel, stepped by 0, makes a row kernel fill.
        if (kind == OBKIND_A8R8G8B8) {
            BlendRow(kind, p, OBKIND_A8R8G8B8, reinterpret_cast<std::uint8_t const*>(&colour), 0, n, OBBLT_OVER);
        } else {
            // The colour is brought to the canvas kind once, before blending, instead of for each
            // pixel.
            std::uint16_t v = A8ToA4(colour);
            BlendRow(kind, p, OBKIND_A4R4G4B4, reinterpret_cast<std::uint8_t const*>(&v), 0, n, OBBLT_OVER);
        }
    });
}

// Turns visible pixels black and keeps their alpha, so the shape and its soft edges remain. Clear
// pixels and pure white ones are left as they are, as are tiles of R5G6B5.
void Blacken(COBGraphCanvas* canvas, int x, int width, int y, int height)
{
    ForEachRow(canvas, x, width, y, height, [](int kind, std::uint8_t* p, int n) {
        if (kind == OBKIND_A8R8G8B8) {
            auto* q = reinterpret_cast<std::uint32_t*>(p);
            for (int i = 0; i < n; ++i)
                if ((q[i] >> 24) && (q[i] & 0xffffffu) != 0xffffffu)
                    q[i] &= 0xff000000u;
        } else if (kind == OBKIND_A4R4G4B4) {
            auto* q = reinterpret_cast<std::uint16_t*>(p);
            for (int i = 0; i < n; ++i)
                if ((q[i] >> 12) && (q[i] & 0xfffu) != 0xfffu)
                    q[i] &= 0xf000u;
        }
    });
}

void DrawLine(COBGraphCanvas* canvas, int x0, int y0, int x1, int y1, std::uint32_t colour)
{
    // Upright and level lines are plain fills at full strength. They include the smaller end but
    // not the larger, so a line from 3 to 7 covers 3 to 6, and two equal points draw nothing.
    if (x0 == x1) {
        FillRect(canvas, x0, 1, std::min(y0, y1), std::abs(y1 - y0), colour);
        return;
    }
    if (y0 == y1) {
        FillRect(canvas, std::min(x0, x1), std::abs(x1 - x0), y0, 1, colour);
        return;
    }
    // Walks along the axis with the greater distance, so the other coordinate moves by at most one
    // pixel per step and the line has no gaps.
    bool alongY = std::abs(y1 - y0) > std::abs(x1 - x0);
    auto plot = [&](int major, int minor, float weight) {
        std::uint32_t a = static_cast<std::uint32_t>(static_cast<float>(colour >> 24) * weight);
        // A pixel the line does not cover is left alone (a weight of 0
        // would otherwise clear it when the colour is white).
        if (a == 0)
            return;
        std::uint32_t c = (std::min(a, 255u) << 24) | (colour & 0xffffffu);
        if (alongY)
            FillRect(canvas, minor, 1, major, 1, c);
        else
            FillRect(canvas, major, 1, minor, 1, c);
    };
    float a0 = static_cast<float>(alongY ? y0 : x0), b0 = static_cast<float>(alongY ? x0 : y0);
    float a1 = static_cast<float>(alongY ? y1 : x1), b1 = static_cast<float>(alongY ? x1 : y1);
    // The loop below runs upwards, so the ends are put in order. They differ on this axis, because
    // equal coordinates were dealt with above, so the division is sound.
    if (a0 > a1) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    float gradient = (b1 - b0) / (a1 - a0);
    auto ipart = [](float v) { return std::trunc(v); };
    auto fpart = [&](float v) { return v - ipart(v); };

    float aend = ipart(a0 + 0.5f);
    float bend = b0 + gradient * (aend - a0);
    // The share of the end pixel that the line covers. For whole coordinates from 0 up it is 0.5
    // at both ends, so the line fades out there.
    float gap = 1.0f - fpart(a0 + 0.5f);
    int ap1 = static_cast<int>(aend), bp1 = static_cast<int>(ipart(bend));
    plot(ap1, bp1, (1.0f - fpart(bend)) * gap);
    plot(ap1, bp1 + 1, fpart(bend) * gap);
    float inter = bend + gradient;

    aend = ipart(a1 + 0.5f);
    bend = b1 + gradient * (aend - a1);
    gap = fpart(a1 + 0.5f);
    int ap2 = static_cast<int>(aend), bp2 = static_cast<int>(ipart(bend));
    plot(ap2, bp2, (1.0f - fpart(bend)) * gap);
    plot(ap2, bp2 + 1, fpart(bend) * gap);

    // Divides the colour between two neighbouring pixels by the fraction of the exact position.
    // From (0, 0) to (4, 2) the gradient is 0.5: at 1 both pixels get half, at 2 the first gets
    // the whole and the second is skipped.
    for (int a = ap1 + 1; a < ap2; ++a) {
        int b = static_cast<int>(ipart(inter));
        plot(a, b, 1.0f - fpart(inter));
        plot(a, b + 1, fpart(inter));
        inter += gradient;
    }
}

void UploadARGB(COBGraphCanvas* canvas, std::uint32_t const* pixels, int pitch, int rows, int mode)
{
    // A pitch under 4 bytes would give a width of 0, which Blt takes to mean the whole canvas.
    if (!canvas || !pixels || pitch < 4 || rows <= 0)
        return;
    int width = pitch / 4;
    ZRef<COBGraphCanvas> view = new COBGraphCanvas();
    ZRef<COBGraphRawCanvas> tile =
        new COBGraphRawCanvasMem(width, reinterpret_cast<std::uint8_t*>(const_cast<std::uint32_t*>(pixels)), 0,
                                 OBKIND_A8R8G8B8, rows, pitch);
    view->AttachTile(tile, 0, 0);
    Blt(canvas, 0, 0, view, mode, width, rows, 0, 0, width, rows);
}

void UploadRGB(COBGraphCanvas* canvas, std::uint8_t const* pixels, int width, int pitch, int rows)
{
    // The pitch may be longer than the pixels need, since rows can be padded, but not shorter.
    if (!canvas || !pixels || width <= 0 || rows <= 0 || pitch < width * 3)
        return;
    std::vector<std::uint32_t> argb(static_cast<size_t>(width) * rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t const* p = pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 3;
            // The bytes are read as blue, green, red. The alpha is set to full, so blending over
            // the canvas amounts to a copy.
            argb[static_cast<size_t>(y) * width + x] = 0xff000000u | p[2] << 16 | p[1] << 8 | p[0];
        }
    UploadARGB(canvas, argb.data(), width * 4, rows, OBBLT_OVER);
}
