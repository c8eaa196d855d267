#pragma once
// DirectInput (version 7 interfaces) over SDL2: the system mouse, the
// system keyboard and the joysticks of the one controller enumeration
// (platform/window/controllers.h), with the standard data formats, the
// cooperative levels, acquire, poll and state reads. Results, flags and
// state layouts have DirectInput's values.
#include "platform/base/wintypes.h"
#include "platform/window/winmsg.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr DWORD DIRECTINPUT_VERSION_0700 = 0x0700;

constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOEFFECT = 1;
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);

constexpr DWORD DIDEVTYPE_MOUSE = 2, DIDEVTYPE_KEYBOARD = 3, DIDEVTYPE_JOYSTICK = 4;

constexpr DWORD DISCL_EXCLUSIVE = 0x01, DISCL_NONEXCLUSIVE = 0x02, DISCL_FOREGROUND = 0x04,
                DISCL_BACKGROUND = 0x08, DISCL_NOWINKEY = 0x10;

constexpr DWORD DIDC_ATTACHED = 0x01, DIDC_FORCEFEEDBACK = 0x100;

constexpr DWORD DIEDFL_ATTACHEDONLY = 0x01;
constexpr DWORD DIENUM_STOP = 0, DIENUM_CONTINUE = 1;

// DIPROP_AXISMODE values.
constexpr DWORD DIPROPAXISMODE_ABS = 0, DIPROPAXISMODE_REL = 1;

// The standard formats (c_dfDIMouse, c_dfDIKeyboard, c_dfDIJoystick).
enum class DIDATAFORMAT { None, Mouse, Keyboard, Joystick };

struct DIMOUSESTATE {
    LONG lX, lY, lZ;
    BYTE rgbButtons[4];
};
static_assert(sizeof(DIMOUSESTATE) == 16);

struct DIJOYSTATE {
    LONG lX, lY, lZ, lRx, lRy, lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[32];
};
static_assert(sizeof(DIJOYSTATE) == 80);

constexpr int DIKEYBOARD_STATE_SIZE = 256;

struct DIDEVICEINSTANCE {
    int guidInstance = 0;     // identifies the device: SDL's instance id for joysticks
    DWORD dwDevType = 0;      // low byte: DIDEVTYPE_*
    std::string tszInstanceName;
    std::string tszProductName;
};

struct DIDEVCAPS {
    DWORD dwFlags = 0; // DIDC_*
    DWORD dwDevType = 0;
    DWORD dwAxes = 0;  // axes present: state fields 0 .. dwAxes-1
    DWORD dwButtons = 0;
    DWORD dwPOVs = 0;
};

class CDirectInputDevice {
public:
    virtual ~CDirectInputDevice() = default;
    virtual HRESULT SetDataFormat(DIDATAFORMAT format) = 0;
    // Exactly one of exclusive/non-exclusive and of foreground/background;
    // a foreground level needs a window. Refused while acquired.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // Foreground levels are refused while the window is not the foreground
    // window; DI_NOEFFECT when already acquired.
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // DIERR_INPUTLOST (and the device unacquired) once its window lost the
    // foreground or the device was unplugged; DIERR_NOTACQUIRED before an
    // acquire. Keyboard and mouse need no polling: DI_NOEFFECT.
    virtual HRESULT Poll() = 0;
    // `size` must be the data format's size; the buffer is left as it was
    // on failure.
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    virtual HRESULT GetDeviceInfo(DIDEVICEINSTANCE* info) = 0;
    virtual HRESULT GetAxisMode(DWORD* mode) = 0;
    virtual HRESULT SetAxisMode(DWORD mode) = 0;
};

class CDirectInput {
public:
    // Attached devices in DirectInput's order (the system mouse, the system
    // keyboard, then the joysticks in SDL's order), filtered by type (0 for
    // all); the callback returns DIENUM_STOP to end the walk.
    template <class F>
    HRESULT EnumDevices(DWORD devType, F&& callback)
    {
        for (DIDEVICEINSTANCE const& d : List())
            if ((devType == 0 || (d.dwDevType & 0xFF) == devType) && callback(d) == DIENUM_STOP)
                break;
        return DI_OK;
    }
    // DIERR_DEVICENOTREG when no attached device has that instance.
    HRESULT CreateDevice(DIDEVICEINSTANCE const& instance, std::unique_ptr<CDirectInputDevice>& out);
    HRESULT CreateSystemMouse(std::unique_ptr<CDirectInputDevice>& out);
    HRESULT CreateSystemKeyboard(std::unique_ptr<CDirectInputDevice>& out);

private:
    std::vector<DIDEVICEINSTANCE> List();
};

// version must be 0x0700 or later.
HRESULT DirectInputCreate(DWORD version, std::unique_ptr<CDirectInput>& out);

// The DIK_ key code of an SDL scancode; 0 for keys DirectInput has none for.
int DikFromSdlScancode(int scancode);
// Inverse of the table; 0 when none.
int SdlScancodeFromDik(int dik);

// The key table, for the check against the published DIK_ values.
struct SDikKey {
    int scancode; // SDL scancode
    int dik;
    char const* name; // DIK_ name
};
SDikKey const* DikTable(int& count);
