#pragma once
// VP6 reconstruction arithmetic shared by the decoder and the encoder:
// dequantisation, the three inverse transforms, the block predictions and
// residual addition, with the routine set chosen by the processor check.
#include <cstdint>

namespace jx::vp6 {

// Coefficient slots: the decoder stores the coefficient of zigzag index z in
// slot storage[z]; the transforms of the same routine set read that layout.
struct RoutineSet {
    const char* name;
    std::uint8_t storage[64];
    // coefficients (slots, 16-bit quantised values) x factors -> residual
    // (natural order); the coefficients are cleared afterwards. `inputBound`
    // bounds the sum of every |coefficient x factor|, or is -1 when not known.
    void (*transformDcOnly)(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual);
    void (*transformReduced)(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual,
                             std::int32_t inputBound);
    void (*transformFull)(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual,
                          std::int32_t inputBound);
    // dst = clamp(prediction + residual) for an 8 x 8 block; the prediction
    // is 8 x 8 bytes with a line step of 8.
    void (*addStore)(const std::uint8_t* prediction, const std::int16_t* residual, std::uint8_t* dst, int stride);
    // Bilinear prediction of an 8 x 8 block from src (line step `stride`)
    // with eighth-pixel fractions fx, fy (not both 0).
    void (*bilinear)(const std::uint8_t* src, int stride, int fx, int fy, std::uint8_t* out);
};

// The active routine set (process-wide); SelectRoutines picks it from the
// processor's features and may be called again at any time.
const RoutineSet& Routines();
void SelectRoutines();
// The processor check: SSE2 on a processor identifying as Intel or AMD.
bool ProcessorHasSse2();
// Sets tried by the tests: every one must give the plain set's results.
const RoutineSet& PlainRoutines();
const RoutineSet* Sse2Routines();  // null when the processor lacks SSE2

struct Quantiser {
    int q = -1;
    int acStep = 0;
    int appliedAcStep = 0;  // 0: nothing applied yet
    const RoutineSet* routines = nullptr;
    // Dequantisation factors per plane (0 luma, 1 chroma), by slot, and the
    // largest of them.
    alignas(16) std::int16_t factors[2][64];
    std::int16_t largestFactor = 0;
};

void InitQuantiser(Quantiser& quantiser);
// Recomputes the factors when the AC step of q differs from the one applied.
void SetQuantiser(Quantiser& quantiser, int q);

// Transform by size index: <= 1 DC-only, 2..10 reduced, above full.
inline void InverseTransform(const RoutineSet& r, int sizeIndex, std::int16_t* coefficients,
                             const std::int16_t* factors, std::int16_t* residual, std::int32_t inputBound = -1)
{
    if (sizeIndex <= 1)
        r.transformDcOnly(coefficients, factors, residual);
    else if (sizeIndex <= 10)
        r.transformReduced(coefficients, factors, residual, inputBound);
    else
        r.transformFull(coefficients, factors, residual, inputBound);
}

// The residual of a block whose only coefficient is its DC (quantised value
// dc, factor f): the same in all 64 samples, as the transform of the size
// index computes it.
std::int16_t ConstantResidual(int sizeIndex, std::int16_t dc, std::int16_t factor);

// The motion-compensated prediction of an 8 x 8 block at (x, y) of a plane
// from the reference plane whose picture origin is `origin`. The vector is
// in quarter pixels for luma and, unchanged, in eighth pixels for chroma.
// Reads that would leave the bordered plane take the nearest picture sample
// instead, as an endless border would give.
void PredictFromVector(const RoutineSet& r, const std::uint8_t* origin, int stride, int planeWidth, int planeHeight,
                       int border, int x, int y, int vx, int vy, bool luma, std::uint8_t* out);

// Copies an 8 x 8 block with line step `stride` into a contiguous block.
void CopyBlock(const std::uint8_t* src, int stride, std::uint8_t* out);

}  // namespace jx::vp6
