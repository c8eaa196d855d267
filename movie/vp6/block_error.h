#pragma once
// Block error measures of the encoder's mode decision and motion search,
// on 8 x 8 luma blocks, with a plain set and an SSE2 set that must give the
// same results.
#include <cstdint>

namespace jx::vp6 {

struct ErrorRoutines {
    const char* name;
    // Sum of |s - r|. The exact sum when it is at most `limit`; otherwise
    // some value above `limit` (the search only asks whether it beats it).
    std::uint32_t (*sad)(const std::uint8_t* s, int sStride, const std::uint8_t* r, int rStride, std::uint32_t limit);
    // The DC-free energy of d = s - r: 64 x sum d^2 - (sum d)^2.
    std::uint32_t (*error)(const std::uint8_t* s, int sStride, const std::uint8_t* r, int rStride);
    // 64 x sum s^2 - (sum s)^2.
    std::uint32_t (*intra)(const std::uint8_t* s, int sStride);
};

const ErrorRoutines& PlainErrorRoutines();
const ErrorRoutines* Sse2ErrorRoutines();  // null when the processor lacks SSE2
// The set the encoder uses, chosen by the same processor check as the
// reconstruction routines.
const ErrorRoutines& ActiveErrorRoutines();

}  // namespace jx::vp6
