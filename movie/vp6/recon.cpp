#include "movie/vp6/recon.h"

#include <algorithm>
#include <cstring>

#include "movie/vp6/recon_plain.h"
#include "movie/vp6/tables.h"
#include "platform/base/sysinfo.h"

namespace jx::vp6 {

namespace {

RoutineSet MakePlain()
{
    RoutineSet r{};
    r.name = "plain";
    for (int z = 0; z < 64; ++z)
        r.storage[z] = kZigzag[z];
    r.transformDcOnly = plain::TransformDcOnly;
    r.transformReduced = [](std::int16_t* c, const std::int16_t* f, std::int16_t* out, std::int32_t) {
        plain::TransformReduced(c, f, out);
    };
    r.transformFull = [](std::int16_t* c, const std::int16_t* f, std::int16_t* out, std::int32_t) {
        plain::TransformFull(c, f, out);
    };
    r.addStore = plain::AddStore;
    r.bilinear = plain::Bilinear;
    return r;
}

const RoutineSet g_plain = MakePlain();
const RoutineSet* g_active = &g_plain;

}  // namespace

const RoutineSet& PlainRoutines() { return g_plain; }
const RoutineSet& Routines() { return *g_active; }

bool ProcessorHasSse2()
{
    // Only the two vendors whose feature flags are known to mean SSE2 are
    // trusted; every other processor counts as one without it.
    DWORD id[4];
    platform::CpuId(0, 0, id);
    char vendor[13] = {};
    std::memcpy(vendor, &id[1], 4);
    std::memcpy(vendor + 4, &id[3], 4);
    std::memcpy(vendor + 8, &id[2], 4);
    if (std::strcmp(vendor, "GenuineIntel") != 0 && std::strcmp(vendor, "AuthenticAMD") != 0)
        return false;
    platform::CpuId(1, 0, id);
    return (id[3] >> 26) & 1;
}

void SelectRoutines()
{
    const RoutineSet* sse2 = ProcessorHasSse2() ? Sse2Routines() : nullptr;
    g_active = sse2 ? sse2 : &g_plain;
}

void InitQuantiser(Quantiser& quantiser)
{
    quantiser.q = -1;
    quantiser.acStep = 0;
    quantiser.appliedAcStep = 0;
    quantiser.routines = &Routines();
}

void SetQuantiser(Quantiser& quantiser, int q)
{
    q &= 63;
    quantiser.q = q;
    quantiser.acStep = kQuant[q].acStep;
    const RoutineSet& r = Routines();
    if (quantiser.acStep == quantiser.appliedAcStep && quantiser.routines == &r)
        return;
    quantiser.routines = &r;
    quantiser.appliedAcStep = quantiser.acStep;
    const auto dc = static_cast<std::int16_t>(4 * kQuant[q].dcStep);
    const auto ac = static_cast<std::int16_t>(4 * kQuant[q].acStep);
    for (int plane = 0; plane < 2; ++plane) {
        for (int slot = 0; slot < 64; ++slot)
            quantiser.factors[plane][slot] = ac;
        quantiser.factors[plane][r.storage[0]] = dc;
    }
    quantiser.largestFactor = dc > ac ? dc : ac;
}

std::int16_t ConstantResidual(int sizeIndex, std::int16_t dc, std::int16_t factor)
{
    const std::int32_t x = static_cast<std::int32_t>(dc) * factor;
    if (sizeIndex <= 1)
        return static_cast<std::int16_t>((x + 15) >> 5);
    // The full transform of a lone DC: the row pass gives M(C4, x) in every
    // output of row 0 (narrowed to 16 bits), each column then M(C4, that).
    auto m = [](std::int32_t v) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(46341) * static_cast<std::uint32_t>(v)) >> 16;
    };
    const auto e = static_cast<std::int16_t>(m(x));
    return static_cast<std::int16_t>((m(e) + 8) >> 4);
}

void CopyBlock(const std::uint8_t* src, int stride, std::uint8_t* out)
{
    for (int j = 0; j < 8; ++j)
        std::memcpy(out + 8 * j, src + static_cast<std::ptrdiff_t>(j) * stride, 8);
}

void PredictFromVector(const RoutineSet& r, const std::uint8_t* origin, int stride, int planeWidth, int planeHeight,
                       int border, int x, int y, int vx, int vy, bool luma, std::uint8_t* out)
{
    int ix, iy, fx, fy;
    if (luma) {
        ix = vx >> 2;
        iy = vy >> 2;
        fx = (vx & 3) * 2;
        fy = (vy & 3) * 2;
    } else {
        ix = vx >> 3;
        iy = vy >> 3;
        fx = vx & 7;
        fy = vy & 7;
    }
    const int sx = x + ix;
    const int sy = y + iy;
    const std::uint8_t* src;
    int srcStride;
    std::uint8_t edge[9 * 16];
    if (sx >= -border && sx + 9 <= planeWidth + border && sy >= -border && sy + 9 <= planeHeight + border) {
        src = origin + static_cast<std::ptrdiff_t>(sy) * stride + sx;
        srcStride = stride;
    } else {
        // Beyond the border: the nearest picture sample, which is what the
        // border holds wherever it exists.
        for (int j = 0; j < 9; ++j) {
            const int cy = std::clamp(sy + j, 0, planeHeight - 1);
            const std::uint8_t* line = origin + static_cast<std::ptrdiff_t>(cy) * stride;
            for (int i = 0; i < 9; ++i)
                edge[16 * j + i] = line[std::clamp(sx + i, 0, planeWidth - 1)];
        }
        src = edge;
        srcStride = 16;
    }
    if (fx == 0 && fy == 0)
        CopyBlock(src, srcStride, out);
    else
        r.bilinear(src, srcStride, fx, fy, out);
}

}  // namespace jx::vp6
