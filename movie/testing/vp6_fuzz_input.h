#pragma once
// The input of the VP6 fuzz targets: one byte each for the width and
// height in macroblocks (1..16), then frames, each preceded by its 16-bit
// big-endian length.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace jx::vp6::testing {

// Calls `decode(frame)` for each frame, a copy of exactly its bytes so that
// reading past them is caught. Key frames may announce pictures up to
// 4080 x 4080; those over 400 macroblocks are skipped to keep the fuzzer
// quick. The input must hold the two size bytes.
template <class Decode>
void ForEachFuzzFrame(const std::uint8_t* data, std::size_t size, Decode&& decode)
{
    std::size_t at = 2;
    while (at + 2 <= size) {
        std::size_t len = static_cast<std::size_t>(data[at]) << 8 | data[at + 1];
        at += 2;
        if (len > size - at)
            len = size - at;
        const std::vector<std::uint8_t> frame(data + at, data + at + len);
        at += len;
        if (frame.size() >= 6 && !(frame[0] & 0x80) && frame[4] * frame[5] > 400)
            continue;
        decode(frame);
    }
}

inline int FuzzWidth(const std::uint8_t* data) { return 16 * (1 + data[0] % 16); }
inline int FuzzHeight(const std::uint8_t* data) { return 16 * (1 + data[1] % 16); }

}  // namespace jx::vp6::testing
