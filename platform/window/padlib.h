#pragma once
// The game-pad library's five operations, built in over SDL's game
// controllers (no pad code is loaded from the data folder): the pads are the
// Xbox-class controllers of the shared controller enumeration, in its order,
// numbered 0 to 3, each read as a DirectInput joystick state. Such a
// controller is listed under the product name the shipped controller
// configuration knows it by.
#include <cstdint>
#include <string>

namespace platform {

constexpr int kPadLibraryPads = 4;
extern const char kXboxClassProductName[]; // "XBox 360 For Windows (Controller)"

// The product name the enumeration lists for SDL's joystick `index`.
std::string ControllerProductName(int index);

namespace pad {

// SDL's game-controller support is there (the library "loads").
bool Available();
// Fills eight axes (X, Y, Z, RX, RY, RZ, two sliders; 0 to 65535, centre
// 32767), four hats (hundredths of a degree, 0xFFFFFFFF centred) and 32
// button bytes (0x80 held); non-zero when the pad is connected. A pad that
// is not connected reads as zeros with centred hats.
int GetInput(int pad, std::uint8_t* buttons, std::uint32_t* hats, std::int32_t* axes);
bool IsConnected(int pad);
// Motor speeds 0 to 65535; false for a pad that is not connected or cannot
// rumble.
bool SetVibration(int pad, std::uint16_t left, std::uint16_t right);
bool GetVibration(int pad, std::uint16_t& left, std::uint16_t& right);
void ResetVibration(int pad);

} // namespace pad
} // namespace platform
