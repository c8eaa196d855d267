#pragma once
// The irradiance quadratic form of the lighting: ten coefficient rows of
// four channels, E(n) = c + xx x² + yy y² + zz z² + xy xy + xz xz + yz yz +
// lx x + ly y + lz z for a unit normal n, and its rotation into another
// frame.

namespace GWLAB {

// Rows in block order.
enum IrradianceRow : int {
    IRR_C = 0, IRR_XX, IRR_YY, IRR_ZZ, IRR_XY, IRR_XZ, IRR_YZ, IRR_LX, IRR_LY, IRR_LZ, IRR_ROWS
};

struct IrradianceBlock {
    float row[IRR_ROWS][4];
};

void ClearIrradiance(IrradianceBlock& block);
// Rotates the form by the upper-left 3 × 3 of a row-major 4 × 4 matrix:
// q'(n) = q(M n) with rows a, b, c of the matrix as the images' columns.
void RotateIrradiance(IrradianceBlock& block, float const matrix[16]);
// The form's value for a normal in one channel.
float EvaluateIrradiance(IrradianceBlock const& block, int channel, float x, float y, float z);

}  // namespace GWLAB
