#include "movie/vp6/recon_plain.h"

#include <algorithm>
#include <cstring>

namespace jx::vp6::plain {

namespace {

// The transform works in 32-bit fixed point; values from legal streams never
// overflow, and corrupt ones wrap as 32-bit arithmetic does.
using W = std::uint32_t;
constexpr W kC1 = 64277, kC2 = 60547, kC3 = 54491, kC4 = 46341, kC5 = 36410, kC6 = 25080, kC7 = 12785;

inline W M(W c, W x) { return static_cast<W>(static_cast<std::int32_t>(c * x) >> 16); }

struct Outputs {
    W y[8];
};

// One pass over eight inputs. `truncateAd` narrows Ad to 16 bits first,
// as the column pass does.
inline Outputs Pass(const W x[8], bool truncateAd)
{
    const W a = M(kC1, x[1]) + M(kC7, x[7]);
    const W b = M(kC7, x[1]) - M(kC1, x[7]);
    const W c = M(kC3, x[3]) + M(kC5, x[5]);
    const W d = M(kC3, x[5]) - M(kC5, x[3]);
    W ad = M(kC4, a - c);
    if (truncateAd)
        ad = static_cast<W>(static_cast<std::int32_t>(static_cast<std::int16_t>(ad)));
    const W bd = M(kC4, b - d);
    const W cd = a + c;
    const W dd = b + d;
    const W e = M(kC4, x[0] + x[4]);
    const W f = M(kC4, x[0] - x[4]);
    const W g = M(kC2, x[2]) + M(kC6, x[6]);
    const W h = M(kC6, x[2]) - M(kC2, x[6]);
    const W ed = e - g;
    const W gd = e + g;
    const W add = f + ad;
    const W bdd = bd - h;
    const W fd = f - ad;
    const W hd = bd + h;
    return Outputs{{gd + cd, add + hd, add - hd, ed + dd, ed - dd, fd + bdd, fd - bdd, gd - cd}};
}

inline std::int16_t Narrow(W v) { return static_cast<std::int16_t>(v); }

}  // namespace

void ColumnPass(const std::int16_t* rows, std::int16_t* residual)
{
    for (int c = 0; c < 8; ++c) {
        bool any = false;
        W x[8];
        for (int k = 0; k < 8; ++k) {
            any |= rows[8 * k + c] != 0;
            x[k] = static_cast<W>(static_cast<std::int32_t>(rows[8 * k + c]));
        }
        if (!any) {
            for (int k = 0; k < 8; ++k)
                residual[8 * k + c] = 0;
            continue;
        }
        const Outputs o = Pass(x, true);
        for (int k = 0; k < 8; ++k)
            residual[8 * k + c] = Narrow(static_cast<W>(static_cast<std::int32_t>(o.y[k] + 8) >> 4));
    }
}

namespace {

void Transform(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual, int rows)
{
    std::int16_t tmp[64];
    for (int r = 0; r < 8; ++r) {
        std::int16_t* out = tmp + 8 * r;
        const std::int16_t* in = coefficients + 8 * r;
        bool any = false;
        for (int k = 0; k < 8; ++k)
            any |= in[k] != 0;
        if (r >= rows || !any) {
            std::memset(out, 0, 16);
            continue;
        }
        W x[8];
        for (int k = 0; k < 8; ++k)
            x[k] = static_cast<W>(static_cast<std::int32_t>(in[k]) * factors[8 * r + k]);
        const Outputs o = Pass(x, false);
        for (int k = 0; k < 8; ++k)
            out[k] = Narrow(o.y[k]);
    }
    ColumnPass(tmp, residual);
    std::memset(coefficients, 0, 64 * sizeof(std::int16_t));
}

}  // namespace

void TransformDcOnly(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual)
{
    const auto v = static_cast<std::int16_t>((static_cast<std::int32_t>(coefficients[0]) * factors[0] + 15) >> 5);
    for (int i = 0; i < 64; ++i)
        residual[i] = v;
    std::memset(coefficients, 0, 64 * sizeof(std::int16_t));
}

void TransformReduced(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual)
{
    // The first ten zigzag positions lie in rows 0..3.
    Transform(coefficients, factors, residual, 4);
}

void TransformFull(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual)
{
    Transform(coefficients, factors, residual, 8);
}

void AddStore(const std::uint8_t* prediction, const std::int16_t* residual, std::uint8_t* dst, int stride)
{
    for (int j = 0; j < 8; ++j) {
        std::uint8_t* line = dst + static_cast<std::ptrdiff_t>(j) * stride;
        for (int i = 0; i < 8; ++i)
            line[i] = static_cast<std::uint8_t>(std::clamp(prediction[8 * j + i] + residual[8 * j + i], 0, 255));
    }
}

void Bilinear(const std::uint8_t* src, int stride, int fx, int fy, std::uint8_t* out)
{
    const int w0 = 128 - 16 * fx, w1 = 16 * fx;
    const int k0 = 128 - 16 * fy, k1 = 16 * fy;
    if (fy == 0) {
        for (int j = 0; j < 8; ++j) {
            const std::uint8_t* s = src + static_cast<std::ptrdiff_t>(j) * stride;
            for (int i = 0; i < 8; ++i)
                out[8 * j + i] = static_cast<std::uint8_t>((s[i] * w0 + s[i + 1] * w1 + 64) >> 7);
        }
        return;
    }
    if (fx == 0) {
        for (int j = 0; j < 8; ++j) {
            const std::uint8_t* s = src + static_cast<std::ptrdiff_t>(j) * stride;
            for (int i = 0; i < 8; ++i)
                out[8 * j + i] = static_cast<std::uint8_t>((s[i] * k0 + s[i + stride] * k1 + 64) >> 7);
        }
        return;
    }
    std::uint8_t t[9 * 8];
    for (int j = 0; j < 9; ++j) {
        const std::uint8_t* s = src + static_cast<std::ptrdiff_t>(j) * stride;
        for (int i = 0; i < 8; ++i)
            t[8 * j + i] = static_cast<std::uint8_t>((s[i] * w0 + s[i + 1] * w1 + 64) >> 7);
    }
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            out[8 * j + i] = static_cast<std::uint8_t>((t[8 * j + i] * k0 + t[8 * j + 8 + i] * k1 + 64) >> 7);
}

}  // namespace jx::vp6::plain
