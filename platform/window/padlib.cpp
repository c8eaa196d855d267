// The built-in pad functions over SDL's game controllers.
#include "platform/window/padlib.h"

#include "platform/window/controllers.h"
#include "platform/window/joyscale.h"

#include <SDL.h>

#include <cstring>
#include <map>
#include <mutex>

namespace platform {

const char kXboxClassProductName[] = "XBox 360 For Windows (Controller)";

namespace {

// Guards g_open and g_rumble. It is not recursive: Pad expects its caller to hold it and must not
// take it again.
std::mutex g_padLock;
// Keyed by SDL's instance id, because a device index can shift when a controller is plugged in or
// removed while the instance id stays with the device.
std::map<SDL_JoystickID, SDL_GameController*> g_open;
// The speeds last asked for, by pad number; GetVibration answers from here and not from the
// device.
struct Rumble {
    std::uint16_t left = 0, right = 0;
} g_rumble[kPadLibraryPads];

// Takes SDL's device index, not a pad number, and works on a controller that has not been opened.
bool XboxClass(int index)
{
    switch (SDL_GameControllerTypeForIndex(index)) {
    case SDL_CONTROLLER_TYPE_XBOX360:
    case SDL_CONTROLLER_TYPE_XBOXONE: return true;
    default: return false;
    }
}

// The opened controller of pad `pad`, or null; under the lock.
SDL_GameController* Pad(int pad)
{
    // The range test comes first, so a bad number never starts SDL. Callers also rely on it: a
    // non-null result means `pad` is a valid index into g_rumble.
    if (pad < 0 || pad >= kPadLibraryPads || !pad::Available())
        return nullptr;
    // Refreshes the controller state, so the axes and buttons read by the caller are current
    // without an event loop.
    SDL_GameControllerUpdate();
    int seen = 0;
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        // The order of the tests matters: `seen` advances only for Xbox-class controllers. With
        // such controllers at device indexes 1 and 3 and others at 0 and 2, pad 1 skips 0, counts
        // 1 as pad 0, skips 2 and settles on 3.
        if (!SDL_IsGameController(i) || !XboxClass(i) || seen++ != pad)
            continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        auto it = g_open.find(id);
        if (it == g_open.end()) {
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (!c)
                return nullptr;
            it = g_open.emplace(id, c).first;
        }
        // A handle whose device has gone is closed and forgotten, so that a later call can open
        // the controller afresh.
        if (!SDL_GameControllerGetAttached(it->second)) {
            SDL_GameControllerClose(it->second);
            g_open.erase(it);
            return nullptr;
        }
        return it->second;
    }
    return nullptr;
}

} // namespace

std::string ControllerProductName(int index)
{
    if (XboxClass(index))
        return kXboxClassProductName;
    char const* name = SDL_JoystickNameForIndex(index);
    return name ? name : "";
}

namespace pad {

// The start runs once, on the first call, and its answer is kept for the life of the process; a
// failed start is not tried again.
bool Available()
{
    // The shared enumeration starts SDL's joystick and controller support.
    static const bool ok = [] {
        EnumerateControllers();
        return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0;
    }();
    return ok;
}

int GetInput(int pad, std::uint8_t* buttons, std::uint32_t* hats, std::int32_t* axes)
{
    // The neutral state is written before the pad is looked up, so the early return below leaves
    // valid output. The buffers must hold 32 bytes, four hats and eight axes.
    std::memset(buttons, 0, 32);
    std::memset(axes, 0, 8 * sizeof(std::int32_t));
    for (int h = 0; h < 4; ++h)
        hats[h] = 0xFFFFFFFFu;
    std::lock_guard<std::mutex> lock(g_padLock);
    SDL_GameController* c = Pad(pad);
    if (!c)
        return 0;
    // Sticks and triggers share one conversion, so a released trigger, which SDL reports as 0,
    // reads the same as a centred stick. Slots 6 and 7 are never filled and stay 0.
    auto axis = [&](SDL_GameControllerAxis a) { return JoyAxisToDirectInput(SDL_GameControllerGetAxis(c, a)); };
    axes[0] = axis(SDL_CONTROLLER_AXIS_LEFTX);
    axes[1] = axis(SDL_CONTROLLER_AXIS_LEFTY);
    axes[2] = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    axes[3] = axis(SDL_CONTROLLER_AXIS_RIGHTX);
    axes[4] = axis(SDL_CONTROLLER_AXIS_RIGHTY);
    axes[5] = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // The position in this table is the button number the caller sees: A is 0 and GUIDE is 10. An
    // entry put in the middle would renumber those after it; bytes 11 to 31 stay 0.
    const SDL_GameControllerButton order[] = {
        SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE,
    };
    for (int b = 0; b < int(sizeof order / sizeof order[0]); ++b)
        buttons[b] = SDL_GameControllerGetButton(c, order[b]) ? 0x80 : 0;
    // SDL's hat directions are single bits, so up and right held together combine into one
    // diagonal value. Hats 1 to 3 stay centred.
    int hat = 0;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP))
        hat |= SDL_HAT_UP;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
        hat |= SDL_HAT_RIGHT;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN))
        hat |= SDL_HAT_DOWN;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT))
        hat |= SDL_HAT_LEFT;
    hats[0] = JoyHatToDirectInput(hat);
    return 1;
}

bool IsConnected(int pad)
{
    std::lock_guard<std::mutex> lock(g_padLock);
    return Pad(pad) != nullptr;
}

bool SetVibration(int pad, std::uint16_t left, std::uint16_t right)
{
    std::lock_guard<std::mutex> lock(g_padLock);
    SDL_GameController* c = Pad(pad);
    if (!c)
        return false;
    // Stored before the motors are driven, so GetVibration reports these speeds even when the
    // controller refuses to rumble.
    g_rumble[pad] = {left, right};
    // SDL's rumble ends after its duration; the longest keeps it running
    // until the next change, as the pad library's setting does.
    return SDL_GameControllerRumble(c, left, right, 0xFFFF) == 0;
}

bool GetVibration(int pad, std::uint16_t& left, std::uint16_t& right)
{
    std::lock_guard<std::mutex> lock(g_padLock);
    left = right = 0;
    if (!Pad(pad))
        return false;
    left = g_rumble[pad].left;
    right = g_rumble[pad].right;
    return true;
}

void ResetVibration(int pad)
{
    std::lock_guard<std::mutex> lock(g_padLock);
    // Checked here as well as in Pad, because the record is cleared before Pad is asked. That way
    // the speeds are forgotten even for a pad that is not connected.
    if (pad < 0 || pad >= kPadLibraryPads)
        return;
    g_rumble[pad] = {};
    if (SDL_GameController* c = Pad(pad))
        SDL_GameControllerRumble(c, 0, 0, 0);
}

} // namespace pad
} // namespace platform
