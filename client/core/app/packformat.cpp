#include "client/core/app/packformat.h"

#include "client/core/framework/crypto/scrambler.h"
#include "client/core/framework/zfilter.h"

#include <vector>

namespace packformat {

void WriteHeader(ZDataFilter& out, std::uint16_t version)
{
    out.WriteCompactInt(kMagic);
    out.WriteU16(version);
}

void WriteEntry(ZDataFilter& out, std::uint16_t version, const ZXStringW& name, const void* data, std::uint32_t size)
{
    const ScramblerSettings& s = CurrentScramblerSettings();
    if (version == 0) {
        out.WriteString(name);
    } else {
        std::vector<std::uint8_t> units(2 * static_cast<size_t>(name.GetLength()));
        for (int i = 0; i < name.GetLength(); ++i) {
            units[2 * i] = static_cast<std::uint8_t>(name[i] & 0xFF);
            units[2 * i + 1] = static_cast<std::uint8_t>(name[i] >> 8);
        }
        PackScramble(units.data(), units.data(), units.size(), s.packNameSeed, s);
        out.WriteCompactInt(static_cast<std::int32_t>(units.size()));
        out.WriteExact(units.data(), static_cast<std::uint32_t>(units.size()));
    }
    out.WriteCompactInt(static_cast<std::int32_t>(size));
    std::vector<std::uint8_t> scrambled(static_cast<const std::uint8_t*>(data),
                                        static_cast<const std::uint8_t*>(data) + size);
    PackScramble(scrambled.data(), scrambled.data(), scrambled.size(), s.packDataSeed, s);
    out.WriteExact(scrambled.data(), size);
    const std::uint8_t trailer[kTrailerSize] = {};
    out.WriteExact(trailer, kTrailerSize);
}

} // namespace packformat
