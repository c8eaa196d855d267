// The world tour's points graph on arbitrary texts (message 276): the
// parse never overflows, and a drawn graph has a positive scale.
#include "client/screens/worldtour/worldtourlobby.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    const SWorldTourGraph g = MakeWorldTourGraph(text);
    if (g.drawn && (g.step <= 0 || g.top <= g.bottom))
        std::abort();
    if (g.drawn)
        FuzzReached();
    return 0;
}
