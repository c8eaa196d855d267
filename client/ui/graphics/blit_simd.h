#pragma once
// Eight-pixel kernels of the blitter for processors with AVX2, bit for bit
// the results of the table compositing of blit.cpp.
#include <cstdint>

namespace obblit::simd {

bool Available();
// dst = src over dst for A8R8G8B8 rows at global alpha g6 (6 bits); with
// shortCircuit, opaque source pixels are copied and clear ones skipped (the
// rule of mode 255). srcStep 0 composites the one pixel *src over the row.
// These handle whole groups of eight and return how many pixels they did;
// the caller finishes the row.
int OverA8(std::uint32_t* dst, std::uint32_t const* src, int srcStep, int n, int g6, bool shortCircuit);
int A4RowToA8(std::uint32_t* dst, std::uint16_t const* src, int n);
int R5RowToA8(std::uint32_t* dst, std::uint16_t const* src, int n);
// The whole row n.
void Fill(std::uint32_t* dst, std::uint32_t v, int n);
// The OVER entries the kernels compute for global alpha g6, indexed
// s | d << 5 (1024 of them), to be checked against the table; 0xffff where
// the kernel's result is no entry at all.
void OverEntries(int g6, std::uint16_t* out);

}  // namespace obblit::simd
