#include "movie/decoders/layer3_synth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "movie/decoders/layer3_tables.h"

namespace jx::layer3 {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct HybridTables {
    float longCos[36][18];   // cos(pi / 72 (2i + 1 + 18)(2k + 1))
    float shortCos[12][6];   // cos(pi / 24 (2i + 1 + 6)(2k + 1))
    float windows[4][36];    // by block type; type 2 holds the 12-point window
    float aliasCs[8], aliasCa[8];
    // The fast long transform's cosines by input: of its 36 outputs only
    // 0-8 and 18-26 are computed (9-17 mirror 0-8 negated, 27-35 mirror
    // 18-26), and six zero columns round the row to 24.
    float longCosHalfT[18][24];
    // The short cosine table transposed, for the fast short transform that
    // adds one input's column to all outputs at once.
    float shortCosT[6][12];
};

const HybridTables& Hybrid()
{
    static const HybridTables t = [] {
        HybridTables h{};
        for (int i = 0; i < 36; ++i)
            for (int k = 0; k < 18; ++k)
                h.longCos[i][k] = static_cast<float>(std::cos(kPi / 72.0 * (2 * i + 1 + 18) * (2 * k + 1)));
        for (int i = 0; i < 12; ++i)
            for (int k = 0; k < 6; ++k)
                h.shortCos[i][k] = static_cast<float>(std::cos(kPi / 24.0 * (2 * i + 1 + 6) * (2 * k + 1)));
        for (int i = 0; i < 36; ++i)
            h.windows[0][i] = static_cast<float>(std::sin(kPi / 36.0 * (i + 0.5)));
        for (int i = 0; i < 36; ++i) {
            double start = 0.0, stop = 0.0;
            if (i < 18)
                start = std::sin(kPi / 36.0 * (i + 0.5));
            else if (i < 24)
                start = 1.0;
            else if (i < 30)
                start = std::sin(kPi / 12.0 * (i - 18 + 0.5));
            if (i >= 18)
                stop = std::sin(kPi / 36.0 * (i + 0.5));
            else if (i >= 12)
                stop = 1.0;
            else if (i >= 6)
                stop = std::sin(kPi / 12.0 * (i - 6 + 0.5));
            h.windows[1][i] = static_cast<float>(start);
            h.windows[3][i] = static_cast<float>(stop);
        }
        for (int i = 0; i < 12; ++i)
            h.windows[2][i] = static_cast<float>(std::sin(kPi / 12.0 * (i + 0.5)));
        for (int u = 0; u < 18; ++u)
            for (int k = 0; k < 18; ++k)
                h.longCosHalfT[k][u] = h.longCos[u < 9 ? u : 9 + u][k];
        for (int i = 0; i < 12; ++i)
            for (int k = 0; k < 6; ++k)
                h.shortCosT[k][i] = h.shortCos[i][k];
        static constexpr double kC[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
        for (int i = 0; i < 8; ++i) {
            const double d = std::sqrt(1.0 + kC[i] * kC[i]);
            h.aliasCs[i] = static_cast<float>(1.0 / d);
            h.aliasCa[i] = static_cast<float>(kC[i] / d);
        }
        return h;
    }();
    return t;
}

struct SynthTables {
    // cos(m (2k + 1) pi / 64) for k < 16: since the factor of 31 - k is
    // (-1)^m that of k, even m sum S[k] + S[31 - k] and odd m S[k] - S[31 - k].
    float dct[32][16];
    // The window folded with the signs and indexes of the 64-value vectors
    // that the 32 cosine values stand for: sample j sums, over q = 0..7,
    // evenWindow[q][j] * C(2q)[evenIndex[j]] + oddWindow[q][j] * C(2q+1)[oddIndex[j]].
    float evenWindow[8][32];
    float oddWindow[8][32];
    std::uint8_t evenIndex[32];
    std::uint8_t oddIndex[32];
    // The fast matrixing's cosines by input: the even outputs' (m = 2i) and
    // the odd outputs' (m = 2i + 1) of input k.
    float dctEvenT[16][16];
    float dctOddT[16][16];
};

// The standard's window D[i] on the 16-bit scale.
double Window(int i)
{
    const int v = kWindowHalf[i <= 256 ? i : 512 - i];
    const double sign = ((i / 64) & 1) ? -1.0 : 1.0;
    return sign * v / 65536.0 * 32768.0;
}

const SynthTables& Synth()
{
    static const SynthTables t = [] {
        SynthTables s{};
        for (int m = 0; m < 32; ++m)
            for (int k = 0; k < 16; ++k)
                s.dct[m][k] = static_cast<float>(std::cos(m * (2 * k + 1) * kPi / 64.0));
        // The 64 values V[n] of the standard's matrixing follow from the 32
        // C[m]: V[n] = C[16 + n] for n <= 15, 0 for n = 16, -C[48 - n] for
        // 17..47 and -C[n - 48] for 48..63.
        for (int j = 0; j < 32; ++j) {
            double evenSign, oddSign;
            if (j < 16)
                s.evenIndex[j] = static_cast<std::uint8_t>(16 + j), evenSign = 1.0;
            else if (j == 16)
                s.evenIndex[j] = 0, evenSign = 0.0;
            else
                s.evenIndex[j] = static_cast<std::uint8_t>(48 - j), evenSign = -1.0;
            const int n = 32 + j;
            if (n <= 47)
                s.oddIndex[j] = static_cast<std::uint8_t>(48 - n), oddSign = -1.0;
            else
                s.oddIndex[j] = static_cast<std::uint8_t>(n - 48), oddSign = -1.0;
            for (int q = 0; q < 8; ++q) {
                s.evenWindow[q][j] = static_cast<float>(evenSign * Window(64 * q + j));
                s.oddWindow[q][j] = static_cast<float>(oddSign * Window(64 * q + 32 + j));
            }
        }
        for (int k = 0; k < 16; ++k)
            for (int i = 0; i < 16; ++i) {
                s.dctEvenT[k][i] = s.dct[2 * i][k];
                s.dctOddT[k][i] = s.dct[2 * i + 1][k];
            }
        return s;
    }();
    return t;
}

void Imdct36(const float* in, const float* window, float* out)
{
    const HybridTables& h = Hybrid();
    for (int i = 0; i < 36; ++i) {
        float sum = 0.0f;
        for (int k = 0; k < 18; ++k)
            sum += in[k] * h.longCos[i][k];
        out[i] = sum * window[i];
    }
}

// Three 12-point transforms of one subband's short windows, overlapped into
// 36 values.
void Imdct12x3(const float* windows[3], float* out)
{
    const HybridTables& h = Hybrid();
    std::fill(out, out + 36, 0.0f);
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 12; ++i) {
            float sum = 0.0f;
            for (int k = 0; k < 6; ++k)
                sum += windows[w][k] * h.shortCos[i][k];
            out[6 + 6 * w + i] += sum * h.windows[2][i];
        }
}

// Four and eight floats in registers (the compiler's vector types): the
// fast paths keep their accumulators in registers across their loops. Their
// arithmetic is that of the floats one by one, so the same code compiled for
// the processor's 8-wide extension (as 8-wide operations) and for the base
// instruction set (as pairs of 4-wide ones) gives the same bits.
typedef float Float4 __attribute__((vector_size(16)));
typedef float Float8 __attribute__((vector_size(32)));

#if defined(__GNUC__) && !defined(__clang__)
// The 8-wide type is never passed between functions of different targets:
// every helper taking or giving one is inlined.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
#define OB2_L3_INLINE inline __attribute__((always_inline))

OB2_L3_INLINE Float4 LoadFloat4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

OB2_L3_INLINE void StoreFloat4(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }

OB2_L3_INLINE Float8 LoadFloat8(const float* p)
{
    Float8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

OB2_L3_INLINE void StoreFloat8(float* p, Float8 v) { std::memcpy(p, &v, sizeof v); }

OB2_L3_INLINE Float8 SplatFloat8(float v) { return Float8{v, v, v, v, v, v, v, v}; }

// Whether the 8-wide compilations run: where the processor has the
// extension, unless a test asks for the base ones.
std::atomic<bool>& WideVectors()
{
    static std::atomic<bool> wide{__builtin_cpu_supports("avx") != 0};
    return wide;
}

// The fast twins of the two transforms: each input's column is added to
// every output in turn, eight outputs at a time. The long one computes half
// its outputs: the cosine of output 17 - n is minus that of n (0 <= n < 9),
// and that of 53 - n equals that of n (18 <= n < 27); the tables' rounding
// could make them differ from the plain transform's in the last bits.
OB2_L3_INLINE void Imdct36FastBody(const float* in, const float* window, float* out)
{
    const HybridTables& h = Hybrid();
    Float8 s0 = {}, s1 = {}, s2 = {};
    for (int k = 0; k < 18; ++k) {
        const Float8 x = SplatFloat8(in[k]);
        const float* column = h.longCosHalfT[k];
        s0 += x * LoadFloat8(column);
        s1 += x * LoadFloat8(column + 8);
        s2 += x * LoadFloat8(column + 16);
    }
    float sum[24];
    StoreFloat8(sum, s0);
    StoreFloat8(sum + 8, s1);
    StoreFloat8(sum + 16, s2);
    for (int n = 0; n < 9; ++n) {
        out[n] = sum[n] * window[n];
        out[17 - n] = -sum[n] * window[17 - n];
        out[18 + n] = sum[9 + n] * window[18 + n];
        out[35 - n] = sum[9 + n] * window[35 - n];
    }
}

__attribute__((target("avx"))) void Imdct36FastWide(const float* in, const float* window, float* out)
{
    Imdct36FastBody(in, window, out);
}

void Imdct36FastBase(const float* in, const float* window, float* out) { Imdct36FastBody(in, window, out); }

void Imdct36Fast(const float* in, const float* window, float* out)
{
    (WideVectors().load(std::memory_order_relaxed) ? Imdct36FastWide : Imdct36FastBase)(in, window, out);
}

void Imdct12x3Fast(const float* windows[3], float* out)
{
    const HybridTables& h = Hybrid();
    std::fill(out, out + 36, 0.0f);
    for (int w = 0; w < 3; ++w) {
        Float4 s0 = {}, s1 = {}, s2 = {};
        for (int k = 0; k < 6; ++k) {
            const float v = windows[w][k];
            const Float4 x = {v, v, v, v};
            s0 += x * LoadFloat4(h.shortCosT[k]);
            s1 += x * LoadFloat4(h.shortCosT[k] + 4);
            s2 += x * LoadFloat4(h.shortCosT[k] + 8);
        }
        float sum[12];
        StoreFloat4(sum, s0);
        StoreFloat4(sum + 4, s1);
        StoreFloat4(sum + 8, s2);
        for (int i = 0; i < 12; ++i)
            out[6 + 6 * w + i] += sum[i] * h.windows[2][i];
    }
}

// The overlap-add's fast twin: a subband's 18 new samples are its
// transform's first half plus the overlap kept from the last granule, whose
// place takes the second half; odd subbands' odd samples change sign (the
// frequency inversion), as a product with -1, which gives the negation's
// bits.
void OverlapAddFast(const float* z, float* prev, float* out, bool odd)
{
    const Float4 sign = odd ? Float4{1.0f, -1.0f, 1.0f, -1.0f} : Float4{1.0f, 1.0f, 1.0f, 1.0f};
#pragma GCC unroll 4
    for (int i = 0; i < 16; i += 4) {
        StoreFloat4(out + i, (LoadFloat4(z + i) + LoadFloat4(prev + i)) * sign);
        StoreFloat4(prev + i, LoadFloat4(z + 18 + i));
    }
    out[16] = z[16] + prev[16];
    out[17] = odd ? -(z[17] + prev[17]) : z[17] + prev[17];
    prev[16] = z[34];
    prev[17] = z[35];
}

// The fast synthesis keeps each step's 32 values twice in its history
// (64 floats a step): in the order the even window terms read them and in
// the order the odd ones do, so that the windowing reads both straight
// through instead of through the index tables. Its sums are the plain
// synthesis's, term by term in the same order.
OB2_L3_INLINE void PolyphaseFastBody(const float* subbands, SynthState& synth, float* out)
{
    const SynthTables& t = Synth();
    synth.position = (synth.position + 15) & 15;
    Float8 e[2] = {}, o[2] = {};
    for (int k = 0; k < 16; ++k) {
        const Float8 s = SplatFloat8(subbands[k] + subbands[31 - k]);
        const Float8 d = SplatFloat8(subbands[k] - subbands[31 - k]);
        for (int v = 0; v < 2; ++v) {
            e[v] += LoadFloat8(t.dctEvenT[k] + 8 * v) * s;
            o[v] += LoadFloat8(t.dctOddT[k] + 8 * v) * d;
        }
    }
    float even[16], odd[16];
    for (int v = 0; v < 2; ++v) {
        StoreFloat8(even + 8 * v, e[v]);
        StoreFloat8(odd + 8 * v, o[v]);
    }
    float c[32];
    for (int i = 0; i < 16; ++i) {
        c[2 * i] = even[i];
        c[2 * i + 1] = odd[i];
    }
    // The index tables' orders written out, so that the copies are straight
    // and reversed runs instead of look-ups: the even terms read C[16..31],
    // C[0] and C[31..17], the odd ones C[16..1] and C[0..15].
    float* step = synth.history + synth.position * 64;
    for (int j = 0; j < 16; ++j)
        step[j] = c[16 + j];
    step[16] = c[0];
    for (int j = 17; j < 32; ++j)
        step[j] = c[48 - j];
    for (int j = 0; j < 16; ++j)
        step[32 + j] = c[16 - j];
    for (int j = 16; j < 32; ++j)
        step[32 + j] = c[j - 16];
    Float8 acc[4] = {};
    for (int q = 0; q < 8; ++q) {
        const float* ev = synth.history + ((synth.position + 2 * q) & 15) * 64;
        const float* od = synth.history + ((synth.position + 2 * q + 1) & 15) * 64 + 32;
        for (int v = 0; v < 4; ++v)
            acc[v] += LoadFloat8(t.evenWindow[q] + 8 * v) * LoadFloat8(ev + 8 * v) +
                      LoadFloat8(t.oddWindow[q] + 8 * v) * LoadFloat8(od + 8 * v);
    }
    for (int v = 0; v < 4; ++v)
        StoreFloat8(out + 8 * v, acc[v]);
}

__attribute__((target("avx"))) void PolyphaseFastWide(const float* subbands, SynthState& synth, float* out)
{
    PolyphaseFastBody(subbands, synth, out);
}

void PolyphaseFastBase(const float* subbands, SynthState& synth, float* out)
{
    PolyphaseFastBody(subbands, synth, out);
}

}  // namespace

bool SetWideVectors(bool wide)
{
    const bool on = wide && __builtin_cpu_supports("avx");
    WideVectors().store(on, std::memory_order_relaxed);
    return on;
}

void Polyphase(const float* subbands, SynthState& synth, float* out)
{
    if (!PlainPaths()) {
        (WideVectors().load(std::memory_order_relaxed) ? PolyphaseFastWide : PolyphaseFastBase)(subbands, synth, out);
        return;
    }
    const SynthTables& t = Synth();
    synth.position = (synth.position + 15) & 15;
    float* c = synth.history + synth.position * 32;
    float sums[16], differences[16];
    for (int k = 0; k < 16; ++k) {
        sums[k] = subbands[k] + subbands[31 - k];
        differences[k] = subbands[k] - subbands[31 - k];
    }
    for (int m = 0; m < 32; ++m) {
        const float* in = (m & 1) ? differences : sums;
        float sum = 0.0f;
        for (int k = 0; k < 16; ++k)
            sum += t.dct[m][k] * in[k];
        c[m] = sum;
    }
    float acc[32] = {};
    for (int q = 0; q < 8; ++q) {
        const float* even = synth.history + ((synth.position + 2 * q) & 15) * 32;
        const float* odd = synth.history + ((synth.position + 2 * q + 1) & 15) * 32;
        for (int j = 0; j < 32; ++j)
            acc[j] += t.evenWindow[q][j] * even[t.evenIndex[j]] + t.oddWindow[q][j] * odd[t.oddIndex[j]];
    }
    std::memcpy(out, acc, sizeof acc);
}

void HybridFilter(const Header& header, const ChannelSide& side, float* lines, float* overlap, float (*hybrid)[18])
{
    const HybridTables& h = Hybrid();
    const bool isShort = side.windowSwitching && side.blockType == 2;
    const std::uint32_t longSubbands = isShort ? (side.mixed ? 2 : 0) : 32;

    // Alias reduction between neighbouring long-block subbands.
    for (std::uint32_t sb = 1; sb < longSubbands; ++sb)
        for (int i = 0; i < 8; ++i) {
            float& a = lines[18 * sb - 1 - i];
            float& b = lines[18 * sb + i];
            const float x = a, y = b;
            a = x * h.aliasCs[i] - y * h.aliasCa[i];
            b = y * h.aliasCs[i] + x * h.aliasCa[i];
        }

    // Short blocks: from band-and-window order to window-and-frequency order.
    float shortLines[3][192];
    if (isShort) {
        const std::uint16_t* bands = kShortBands[header.bandTable];
        // A mixed granule's long part is not in band-and-window order. At
        // 8 kHz it reaches past the two long subbands (to line 72); the
        // short windows of subbands 2 and 3 then take its lines as they
        // stand, window-interleaved, as the reference decoders do.
        const std::uint32_t longLines = side.mixed ? MixedLongLines(header) : 0;
        for (std::uint32_t sb = 2; sb < longLines / 18; ++sb)
            for (std::uint32_t w = 0; w < 3; ++w)
                for (std::uint32_t k = 0; k < 6; ++k)
                    shortLines[w][6 * sb + k] = lines[18 * sb + 3 * k + w];
        for (std::uint32_t b = side.mixed ? 3 : 0; b < 13; ++b) {
            const std::uint32_t width = bands[b + 1] - bands[b];
            for (std::uint32_t w = 0; w < 3; ++w)
                for (std::uint32_t i = 0; i < width; ++i)
                    shortLines[w][bands[b] + i] = lines[bands[b] * 3u + w * width + i];
        }
    }

    // Subbands above the last non-zero line only pass their overlap on.
    std::uint32_t last = kGranuleLines;
    if (!PlainPaths()) {
        // Eight lines at a time while all of them are zero.
        while (last >= 8) {
            const Float4 a = LoadFloat4(lines + last - 8), b = LoadFloat4(lines + last - 4);
            const auto zero = (a == Float4{}) & (b == Float4{});
            if (!(zero[0] & zero[1] & zero[2] & zero[3]))
                break;
            last -= 8;
        }
    }
    while (last > 0 && lines[last - 1] == 0.0f)
        --last;
    std::uint32_t active = (last + 17) / 18;
    if (isShort && last > 18 * longSubbands) {
        // A short band's lines spread over the subbands of its frequencies.
        const std::uint16_t* bands = kShortBands[header.bandTable];
        std::uint32_t b = 0;
        while (bands[b + 1] * 3u < last)
            ++b;
        active = (bands[b + 1] + 5u) / 6;
    }
    float z[36];
    const bool plain = PlainPaths();
    for (std::uint32_t sb = 0; sb < 32; ++sb) {
        if (sb >= active) {
            if (!plain) {
                // Only the overlap passes on: the same sums with a zero
                // transform, without writing one.
                static const float kSilent[36] = {};
                OverlapAddFast(kSilent, overlap + 18 * sb, hybrid[sb], sb & 1);
                continue;
            }
            std::fill(z, z + 36, 0.0f);
        } else if (sb < longSubbands) {
            // Mixed blocks' long subbands take the normal window.
            const std::uint32_t type = isShort ? 0 : side.blockType;
            (plain ? Imdct36 : Imdct36Fast)(lines + 18 * sb, h.windows[type == 2 ? 0 : type], z);
        } else {
            const float* w[3] = {shortLines[0] + 6 * sb, shortLines[1] + 6 * sb, shortLines[2] + 6 * sb};
            (plain ? Imdct12x3 : Imdct12x3Fast)(w, z);
        }
        float* prev = overlap + 18 * sb;
        if (!plain) {
            OverlapAddFast(z, prev, hybrid[sb], sb & 1);
            continue;
        }
        for (int i = 0; i < 18; ++i) {
            float v = z[i] + prev[i];
            prev[i] = z[18 + i];
            // Frequency inversion of odd subbands.
            if ((sb & 1) && (i & 1))
                v = -v;
            hybrid[sb][i] = v;
        }
    }
}

void SynthesiseGranule(const Header& header, const ChannelSide& side, float* lines, float* overlap,
                       SynthState& synth, float* out)
{
    float hybrid[32][18];
    HybridFilter(header, side, lines, overlap, hybrid);
    float subbands[32];
    for (int t = 0; t < 18; ++t) {
        for (int sb = 0; sb < 32; ++sb)
            subbands[sb] = hybrid[sb][t];
        Polyphase(subbands, synth, out + 32 * t);
    }
}

}  // namespace jx::layer3
