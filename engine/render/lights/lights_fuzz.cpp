// The light and shadow files from any bytes: the irradiance, shadow,
// colour-adjustment and directional-light readers stay inside the text.
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/lights/lighting.h"
#include "engine/render/lights/shadows.h"

#include <cstddef>
#include <cstdint>
#include <vector>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static TestSettingsStore* store = new TestSettingsStore;
    (void)store;
    // The text without a terminator: the readers take a length.
    std::vector<char> text(data + 1, data + size);
    char const* p = text.data();
    switch (data[0] & 3) {
    case 0:
        if (GWLAB::LoadIrradiance(data[0] >> 7, p, text.size()))
            FuzzReached();
        break;
    case 1:
        GWLAB::ResetShadowConfig();
        if (GWLAB::ParseShadowConfig(p, text.size()))
            FuzzReached();
        break;
    case 2:
        if (GWLAB::ParseHsvAdjust(p, text.size()))
            FuzzReached();
        break;
    default:
        GWLAB::MergeDirectionalLights(p, text.size());
        GWLAB::ReadLightKeys();
        break;
    }
    return 0;
}
