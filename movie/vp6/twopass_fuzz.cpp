// The second pass' reader of a first pass' totals file, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "movie/vp6/twopass.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    jx::vp6::FirstPassTotals t;
    if (jx::vp6::ParseFirstPassTotals(text, t)) {
        FuzzReached();
        jx::vp6::SecondPassLowerLimit(t, 30, 1200, 3276800, 0, 60);
    }
    return 0;
}
