#pragma once
// DirectInput (version 7 interfaces) over SDL2: the system mouse, the
// system keyboard and the joysticks of the one controller enumeration
// (platform/window/controllers.h), with the standard data formats, the
// cooperative levels, acquire, poll and state reads. Results, flags and
// state layouts have DirectInput's values.
#include "platform/base/sync.h"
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

// ---- force feedback -------------------------------------------------------
constexpr HRESULT DI_DOWNLOADSKIPPED = 3;
constexpr HRESULT DIERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DIERR_DEVICEFULL = static_cast<HRESULT>(0x80040201u);
constexpr HRESULT DIERR_NOTDOWNLOADED = static_cast<HRESULT>(0x80040203u);
constexpr HRESULT DIERR_NOTEXCLUSIVEACQUIRED = static_cast<HRESULT>(0x80040205u);

constexpr DWORD DIEFF_OBJECTOFFSETS = 0x02, DIEFF_CARTESIAN = 0x10, DIEFF_POLAR = 0x20;
constexpr DWORD DIEP_DURATION = 0x01, DIEP_SAMPLEPERIOD = 0x02, DIEP_GAIN = 0x04, DIEP_TRIGGERBUTTON = 0x08,
                DIEP_TRIGGERREPEATINTERVAL = 0x10, DIEP_AXES = 0x20, DIEP_DIRECTION = 0x40, DIEP_ENVELOPE = 0x80,
                DIEP_TYPESPECIFICPARAMS = 0x100, DIEP_STARTDELAY = 0x200, DIEP_START = 0x20000000,
                DIEP_NORESTART = 0x40000000, DIEP_NODOWNLOAD = 0x80000000;
constexpr DWORD DIEB_NOTRIGGER = 0xFFFFFFFF;
constexpr DWORD DIES_SOLO = 0x01;
constexpr DWORD DISFFC_RESET = 0x01, DISFFC_STOPALL = 0x02;
constexpr DWORD DI_FFNOMINALMAX = 10000;

// Object offsets of the joystick state's axes and buttons.
constexpr DWORD DIJOFS_X = 0, DIJOFS_Y = 4;
constexpr DWORD DIJOFS_BUTTON(int n) { return 48 + static_cast<DWORD>(n); }

// The effects' identities (GUID_ConstantForce and so on).
enum class DIEFFECTGUID {
    ConstantForce,
    RampForce,
    Square,
    Sine,
    Triangle,
    SawtoothUp,
    SawtoothDown,
    Spring,
    Damper,
    Inertia,
    Friction,
    CustomForce,
};

struct DIENVELOPE {
    DWORD dwSize;
    DWORD dwAttackLevel, dwAttackTime;  // level 0..10000, time in microseconds
    DWORD dwFadeLevel, dwFadeTime;
};

// The effect description. dwSize is DIEFFECT_DX6_SIZE, the size the
// version 6 and 7 callers give.
struct DIEFFECT {
    DWORD dwSize;
    DWORD dwFlags;          // DIEFF_*
    DWORD dwDuration;       // microseconds; INFINITE
    DWORD dwSamplePeriod;   // microseconds
    DWORD dwGain;           // 0..10000
    DWORD dwTriggerButton;  // an object offset, or DIEB_NOTRIGGER
    DWORD dwTriggerRepeatInterval;
    DWORD cAxes;
    DWORD* rgdwAxes;        // object offsets
    LONG* rglDirection;     // polar: hundredths of degrees, north 0, clockwise
    DIENVELOPE* lpEnvelope;
    DWORD cbTypeSpecificParams;
    void* lpvTypeSpecificParams;
    DWORD dwStartDelay;
};
constexpr DWORD DIEFFECT_DX6_SIZE = 56;

// Type-specific parameters; magnitudes -10000..10000, times in microseconds.
struct DICONSTANTFORCE {
    LONG lMagnitude;
};
struct DIRAMPFORCE {
    LONG lStart, lEnd;
};
struct DIPERIODIC {
    DWORD dwMagnitude;
    LONG lOffset;
    DWORD dwPhase;  // hundredths of degrees
    DWORD dwPeriod;
};
struct DICONDITION {
    LONG lOffset, lPositiveCoefficient, lNegativeCoefficient;
    DWORD dwPositiveSaturation, dwNegativeSaturation;
    LONG lDeadBand;
};
struct DICUSTOMFORCE {
    DWORD cChannels, dwSamplePeriod, cSamples;
    LONG* rglForceData;  // cChannels x cSamples, interleaved
};
static_assert(sizeof(DICONSTANTFORCE) == 4 && sizeof(DIRAMPFORCE) == 8 && sizeof(DIPERIODIC) == 16 &&
              sizeof(DICONDITION) == 24);

// An effect created on a device. It starts downloaded when the device was
// acquired exclusively, else not; downloading, starting and resetting need
// the exclusive acquisition (DIERR_NOTEXCLUSIVEACQUIRED, DIERR_INPUTLOST
// once the device is gone).
class CDirectInputEffect {
public:
    virtual ~CDirectInputEffect() = default;
    // Takes the fields named by the DIEP_ flags; a downloaded effect is
    // updated on the device (a stored change gives DI_DOWNLOADSKIPPED when
    // it cannot be), DIEP_START starts it.
    virtual HRESULT SetParameters(DIEFFECT const* effect, DWORD flags) = 0;
    // `iterations` plays, or INFINITE; DIES_SOLO stops the device's
    // other effects first. Downloads first when needed.
    virtual HRESULT Start(DWORD iterations, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Download() = 0;
    virtual HRESULT Unload() = 0;
};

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
    // Force feedback: DIERR_UNSUPPORTED on a device without it.
    virtual HRESULT CreateEffect(DIEFFECTGUID /*type*/, DIEFFECT const* /*effect*/,
                                 std::unique_ptr<CDirectInputEffect>& out)
    {
        out.reset();
        return DIERR_UNSUPPORTED;
    }
    // DISFFC_RESET stops and unloads every effect of the device;
    // DISFFC_STOPALL stops them.
    virtual HRESULT SendForceFeedbackCommand(DWORD /*command*/) { return DIERR_UNSUPPORTED; }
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
