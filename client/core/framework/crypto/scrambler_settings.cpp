#include "client/core/framework/crypto/scrambler.h"

#include <stdexcept>

// The one place that holds the scramblers' built-in constants. The pack
// builder and the test server take them from here too.
const ScramblerSettings& DefaultScramblerSettings()
{
    static const ScramblerSettings defaults = [] {
        ScramblerSettings s;
        s.keyFormat = "k2%08X#ob"; // 13 characters for every seed
        s.chainBlock = {0x3D, 0x91, 0x5E, 0xC2, 0x07, 0xA8, 0x64, 0x1B,
                        0xF3, 0x2C, 0x88, 0x4D, 0xB6, 0x19, 0xE5, 0x70};
        s.primaryMultiplier = 1664525u;
        s.primaryAddend = 1013904223u;
        s.secondaryMultiplier = 22695477u;
        s.secondaryAddend = 1u;
        s.mixingMultiplier = 1103515245u;
        s.mixingAddend = 12345u;
        s.packNameSeed = 0x7E3A19C5u;
        s.packDataSeed = 0x2B91D46Fu;
        s.languageFileSeed = 0x2B91D46Fu; // language files are scrambled as pack contents
        return s;
    }();
    return defaults;
}

namespace {

ScramblerSettings& Settings()
{
    static ScramblerSettings current = DefaultScramblerSettings();
    return current;
}

} // namespace

const ScramblerSettings& CurrentScramblerSettings() { return Settings(); }

void SetScramblerSettings(const ScramblerSettings& settings)
{
    if (!IsValidScramblerKeyFormat(settings.keyFormat))
        throw std::invalid_argument("scrambler key format refused");
    Settings() = settings;
}
