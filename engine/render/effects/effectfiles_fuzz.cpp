// The stadium location file and the effect parameter file from any bytes:
// counts stay bounded, records stay inside the text, lookups stay in range.
#include "engine/render/effects/effects.h"
#include "engine/render/effects/stadiumeffects.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace RenderManager::Effects;
    const std::string text(reinterpret_cast<const char*>(data), size);
    InitEffects();
    RenderManager::Effects::FreeLocations();
    if (ParseLocations(text.data(), text.size()))
        FuzzReached();
    for (const char* name : {"Sun", "CamFlash", "PinLightA", "AtmosGlowD"}) {
        FoundLocation f = FindLocation(name);
        float sum = 0.0f;
        const int floats = f.stride / 4;
        for (int i = 0; f.data && i < f.count * floats; ++i) sum += f.data[i];
        (void)sum;
    }
    ParseEffectParameters(text.data(), text.size());
    ResetEffectTables();
    return 0;
}
