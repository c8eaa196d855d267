// The body-type file and a light-rig file from any bytes: lines outside the
// tables are ignored and a rig record is written only inside its 24 floats.
#include "engine/render/players/playersetup.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace RenderManager;
    ResetBonePalettes();
    ParseBodyTypes(reinterpret_cast<const char*>(data), size);
    float rig[kRigFloats + 2];
    std::memset(rig, 0x5a, sizeof rig);
    ParseLightRig(reinterpret_cast<const char*>(data), size, rig);
    // The rig took a value.
    float untouched;
    std::memset(&untouched, 0x5a, sizeof untouched);
    if (std::memcmp(&rig[0], &untouched, sizeof untouched) != 0) FuzzReached();
    std::uint8_t guard[sizeof(float) * 2];
    std::memset(guard, 0x5a, sizeof guard);
    if (std::memcmp(rig + kRigFloats, guard, sizeof guard) != 0) __builtin_trap();
    return 0;
}
