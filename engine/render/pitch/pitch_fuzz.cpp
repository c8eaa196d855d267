// The pitch-grass parameter file from any bytes: the reader takes 39
// numbers or keeps what it had.
#include "engine/render/pitch/fingrass.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    GWLAB::FinGrassParams p;
    GWLAB::fingrass_setDefaults(p);
    if (GWLAB::fingrass_parseParameters(p, text.c_str()))
        FuzzReached();
    return 0;
}
