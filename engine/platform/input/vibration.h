#pragma once
// Pad vibration: match events shake the controller of the player involved.
// Pads of the pad library have their two motors set directly and faded out
// each frame; other force-feedback devices of the engine's device list play
// an effect made at start-up. "OPTIONS/VIBRATION<n>" switches each off (0
// or missing: off). Durations are in fifteenths of a second, levels 0 to 6.
#include <cstdint>
#include <functional>

namespace InputSystem {
class DeviceManager;
}

// The pad library's four calls; a null member is a call the library lacks.
struct VIBRATION_PadFunctions {
    std::function<bool(int)> isConnected;
    std::function<bool(int, std::uint16_t, std::uint16_t)> setVibration;
    std::function<bool(int, std::uint16_t&, std::uint16_t&)> getVibration;
    std::function<void(int)> resetVibration;
    // The platform's built-in pad functions.
    static VIBRATION_PadFunctions BuiltIn();
};

// What vibration reads of the engine; null members: no device manager, never
// paused, every player on this machine without a controller.
struct VIBRATION_Hooks {
    std::function<InputSystem::DeviceManager*()> devices;
    // The engine's paused flag is 1, or bit 4 of its pause flags is set
    // (a peer has paused the match).
    std::function<bool()> paused;
    // A player's controller id and whether its machine is this one.
    std::function<bool(std::int32_t player, std::int32_t& controllerId)> localController;
    std::function<std::uint32_t()> now;  // TIMER_getcount
};

constexpr int VIBRATION_PAD_USERS = 4;
constexpr int VIBRATION_MAX_LEVEL = 6;

void VIBRATION_setPadFunctions(VIBRATION_PadFunctions functions);
void VIBRATION_setHooks(VIBRATION_Hooks hooks);

// At engine start: one effect handle per device of the engine's list, an
// effect made and started on each present force-feedback device whose
// setting is on.
void VIBRATION_init();
bool VIBRATION_rumble(std::int32_t controller, std::int32_t level, std::int32_t duration);
bool VIBRATION_rumbleForPlayer(std::int32_t player, std::int32_t level, float unused, std::int32_t duration);
// Every frame: fades the pad library pads' motors.
void VIBRATION_update();
void VIBRATION_setMotors(int user, std::int32_t remaining);

// For tests: a pad library user's duration and level; the device's effect
// handle (-1 none) and the number of present devices.
std::int32_t VIBRATION_padDuration(int user);
std::int32_t VIBRATION_padLevel(int user);
std::int32_t VIBRATION_effect(int device);
int VIBRATION_presentDevices();
