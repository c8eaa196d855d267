// A saved highlight's world header from any bytes: the check rejects what is
// not one, and a header it passes restores without reading past it.
#include "engine/render/periphery/savedhighlight.h"

#include "engine/platform/settings/settings_testing.h"
#include "engine/render/world/worldsetup.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TestSettingsStore* settings = new TestSettingsStore;
    (void)settings;
    std::vector<std::uint8_t> bytes(data, data + size);
    // Most inputs are short: give the fuzzer a valid frame to mutate within.
    if (size >= 8 && data[0] == 'H') {
        bytes.resize(kSavedHighlightHeaderBytes + size, 0);
        const std::uint32_t magic = kSavedHighlightMagic;
        std::memcpy(bytes.data(), &magic, 4);
        bytes[4] = kSavedHighlightVersion;
        std::memcpy(bytes.data() + 548, data + 1, 4);
        std::memcpy(bytes.data() + 552, data + 5, size - 5 < 8000 ? size - 5 : 8000);
    }
    if (WV_initFromSavedHighlight(bytes.data(), bytes.size()) == 1)
        FuzzReached();
    std::vector<std::uint8_t> out(kSavedHighlightHeaderBytes);
    WV_writeSavedHighlight(out.data(), out.size());
    return 0;
}
