// The screen-effect and skin files from any bytes: the readers stay inside
// the text and a long screen-effect text is refused.
#include "engine/render/post/postparams.h"
#include "engine/render/post/screenfx.h"

#include <cstddef>
#include <cstdint>
#include <vector>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::vector<char> text(data + 1, data + size);
    if (data[0] & 1)
        GWLAB::ParseSkin(text.data(), text.size());
    else if (GWLAB::ParseScreenFx(text.data(), text.size(), data[0] & 2, data[0] & 4))
        FuzzReached();
    return 0;
}
