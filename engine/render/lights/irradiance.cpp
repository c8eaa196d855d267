// The irradiance form's rotation.
#include "engine/render/lights/irradiance.h"

#include <cstring>

namespace GWLAB {

// Works on a quadratic form over unit normals, one independent form per channel. RotateIrradiance
// rewrites the coefficients in place, so that EvaluateIrradiance afterwards answers for normals
// given in the new frame.
void ClearIrradiance(IrradianceBlock& block)
{
    std::memset(&block, 0, sizeof block);
}

void RotateIrradiance(IrradianceBlock& block, float const m[16])
{
    float const a[3] = {m[0], m[1], m[2]};
    float const b[3] = {m[4], m[5], m[6]};
    float const c[3] = {m[8], m[9], m[10]};
    // Each channel's coefficients are copied out before any row is written. Row IRR_C is left
    // alone, since a constant does not change under rotation.
    for (int ch = 0; ch < 4; ++ch) {
        float const xx = block.row[IRR_XX][ch], yy = block.row[IRR_YY][ch], zz = block.row[IRR_ZZ][ch];
        float const xy = block.row[IRR_XY][ch], xz = block.row[IRR_XZ][ch], yz = block.row[IRR_YZ][ch];
        float const l[3] = {block.row[IRR_LX][ch], block.row[IRR_LY][ch], block.row[IRR_LZ][ch]};
        auto q = [&](float const* p) {
            return xx * p[0] * p[0] + yy * p[1] * p[1] + zz * p[2] * p[2] + xy * p[0] * p[1] + xz * p[0] * p[2] +
                   yz * p[1] * p[2];
        };
        // The cross term q(p + r) - q(p) - q(r). With only xx = 1, a = (0.6, 0.8, 0) and b =
        // (-0.8, 0.6, 0), the new xx is 0.36, yy 0.64 and xy -0.96.
        auto bilinear = [&](float const* p, float const* r) {
            return 2.0f * (xx * p[0] * r[0] + yy * p[1] * r[1] + zz * p[2] * r[2]) + xy * (p[0] * r[1] + p[1] * r[0]) +
                   xz * (p[0] * r[2] + p[2] * r[0]) + yz * (p[1] * r[2] + p[2] * r[1]);
        };
        auto dot = [&](float const* p) { return p[0] * l[0] + p[1] * l[1] + p[2] * l[2]; };
        float const out[9] = {q(a), q(b), q(c), bilinear(a, b), bilinear(a, c), bilinear(b, c), dot(a), dot(b), dot(c)};
        // The order of out must match the enum from IRR_XX to IRR_LZ.
        for (int r = 0; r < 9; ++r)
            block.row[IRR_XX + r][ch] = out[r];
    }
}

float EvaluateIrradiance(IrradianceBlock const& k, int ch, float x, float y, float z)
{
    return k.row[IRR_C][ch] + k.row[IRR_XX][ch] * x * x + k.row[IRR_YY][ch] * y * y + k.row[IRR_ZZ][ch] * z * z +
           k.row[IRR_XY][ch] * x * y + k.row[IRR_XZ][ch] * x * z + k.row[IRR_YZ][ch] * y * z + k.row[IRR_LX][ch] * x +
           k.row[IRR_LY][ch] * y + k.row[IRR_LZ][ch] * z;
}

}  // namespace GWLAB
