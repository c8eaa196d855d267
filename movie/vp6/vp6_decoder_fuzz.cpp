// Fuzz target of the VP6 simple decoder, on the input of
// movie/testing/vp6_fuzz_input.h.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "movie/testing/vp6_fuzz_input.h"
#include "movie/vp6/decoder.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The length is tested first because FuzzWidth and FuzzHeight receive only the pointer.
    if (size < 2)
        return 0;
    jx::vp6::FrameContext* c =
        jx::vp6::CreateSimple(jx::vp6::testing::FuzzWidth(data), jx::vp6::testing::FuzzHeight(data), false);
    if (!c)
        return 0;
    // One context takes the frames in sequence, so whatever a rejected frame leaves behind is the
    // state the next one meets.
    jx::vp6::testing::ForEachFuzzFrame(data, size, [c](const std::vector<std::uint8_t>& frame) {
        if (jx::vp6::DecodeSimple(c, frame.empty() ? nullptr : frame.data(), frame.size()) == 0)
            FuzzReached();
        const jx::vp6::PictureDescription d = jx::vp6::Describe(c);
        // The volatile read really touches the picture, even after a rejected frame.
        volatile std::uint8_t sink = d.y ? d.y[0] : 0;
        (void)sink;
    });
    jx::vp6::DestroySimple(c);
    return 0;
}
