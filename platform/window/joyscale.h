#pragma once
// SDL's joystick readings in DirectInput's joystick-state units, shared by
// the DirectInput stand-in and the built-in pad functions.
#include <cstdint>

namespace platform {

// SDL's -32768..32767 onto 0..65535 with the centre at 32767, both ends
// reached.
inline std::int32_t JoyAxisToDirectInput(int v)
{
    if (v < 0)
        return static_cast<std::int32_t>((static_cast<long long>(v) + 32768) * 32767 / 32768);
    return 32767 + static_cast<std::int32_t>(static_cast<long long>(v) * 32768 / 32767);
}

// SDL's hat bits (1 up, 2 right, 4 down, 8 left) as hundredths of a degree
// clockwise from north; 0xFFFFFFFF (low word 0xFFFF) centred.
inline std::uint32_t JoyHatToDirectInput(int bits)
{
    switch (bits) {
    case 0x01: return 0;
    case 0x03: return 4500;
    case 0x02: return 9000;
    case 0x06: return 13500;
    case 0x04: return 18000;
    case 0x0C: return 22500;
    case 0x08: return 27000;
    case 0x09: return 31500;
    default: return 0xFFFFFFFFu;
    }
}

} // namespace platform
