#pragma once
// The plain routine set: it defines the results every other set must give.
#include <cstdint>

namespace jx::vp6::plain {

void TransformDcOnly(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual);
void TransformReduced(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual);
void TransformFull(std::int16_t* coefficients, const std::int16_t* factors, std::int16_t* residual);
// The second pass over row outputs in natural order (the first pass's
// results, already narrowed to 16 bits).
void ColumnPass(const std::int16_t* rows, std::int16_t* residual);
void AddStore(const std::uint8_t* prediction, const std::int16_t* residual, std::uint8_t* dst, int stride);
void Bilinear(const std::uint8_t* src, int stride, int fx, int fy, std::uint8_t* out);

}  // namespace jx::vp6::plain
