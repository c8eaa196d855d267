// Fuzz target of the VP6 simple decoder. Input: one byte each for the
// initial width and height in macroblocks, then frames, each preceded by
// its 16-bit big-endian length.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "movie/vp6/decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int cols = 1 + data[0] % 16;
    const int rows = 1 + data[1] % 16;
    jx::vp6::FrameContext* c = jx::vp6::CreateSimple(16 * cols, 16 * rows, false);
    if (!c)
        return 0;
    std::size_t at = 2;
    while (at + 2 <= size) {
        std::size_t len = static_cast<std::size_t>(data[at]) << 8 | data[at + 1];
        at += 2;
        if (len > size - at)
            len = size - at;
        // A copy of exactly the frame's bytes, so that reading past them is caught.
        std::vector<std::uint8_t> frame(data + at, data + at + len);
        at += len;
        // Key frames may announce pictures up to 4080 x 4080; keep the
        // fuzzer to sizes it can decode quickly.
        if (frame.size() >= 6 && !(frame[0] & 0x80) && frame[4] * frame[5] > 400)
            continue;
        jx::vp6::DecodeSimple(c, frame.empty() ? nullptr : frame.data(), frame.size());
        const jx::vp6::PictureDescription d = jx::vp6::Describe(c);
        volatile std::uint8_t sink = d.y ? d.y[0] : 0;
        (void)sink;
    }
    jx::vp6::DestroySimple(c);
    return 0;
}
