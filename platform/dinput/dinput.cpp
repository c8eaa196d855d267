// The DirectInput devices: system mouse and keyboard from SDL's event state,
// joysticks from the controller enumeration.
#include "platform/dinput/dinput.h"
#include "platform/window/controllers.h"
#include "platform/window/focus.h"
#include "platform/window/joyscale.h"
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// Both ids are negative to stay clear of the joysticks, whose ids are SDL's instance ids and count
// up from zero. CreateDevice tells the system devices apart by these values alone.
constexpr int kMouseInstance = -2;
constexpr int kKeyboardInstance = -1;
constexpr LONG kWheelDelta = 120;

// Wheel notches as DirectInput counts them (120 a notch), gathered from the
// event stream since SDL keeps no wheel state. Added on the thread that
// pumps SDL's events.
std::atomic<LONG> g_wheel {0};
// Shared by every CMouse. A second registration of the watch would add each notch to g_wheel
// twice.
std::once_flag g_watch;

int WatchWheel(void*, SDL_Event* e)
{
    if (e->type == SDL_MOUSEWHEEL) {
        LONG notches = e->wheel.y;
        // SDL negates the values of a flipped wheel, so negating again gives the physical
        // direction: y = -1 flipped becomes +1 and adds 120.
        if (e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        g_wheel.fetch_add(notches * kWheelDelta);
    }
    // SDL ignores the result of an event watch; the event reaches the queue either way.
    return 1;
}

// Zero stands for "no such format": SetDataFormat uses it to turn away None and unknown values.
DWORD FormatSize(DIDATAFORMAT f)
{
    switch (f) {
    case DIDATAFORMAT::Mouse: return sizeof(DIMOUSESTATE);
    case DIDATAFORMAT::Keyboard: return DIKEYBOARD_STATE_SIZE;
    case DIDATAFORMAT::Joystick: return sizeof(DIJOYSTATE);
    default: return 0;
    }
}

// Holds the acquire state and the rules common to the three device kinds. Derived classes supply
// the hooks: Present and OnAcquire for Acquire, PollDevice for Poll, Read for GetDeviceState and
// Caps for GetCapabilities. Format, cooperative level and axis mode can change only while the
// device is not acquired.
class CDevice : public CDirectInputDevice {
public:
    explicit CDevice(DIDEVICEINSTANCE info) : m_info(std::move(info)) {}

    HRESULT SetDataFormat(DIDATAFORMAT format) override
    {
        if (m_acquired)
            return DIERR_ACQUIRED;
        if (FormatSize(format) == 0)
            return DIERR_INVALIDPARAM;
        m_format = format;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        // Each pair is masked out and must have exactly one bit set. Flags 0x06 give excl 0x02 and
        // fg 0x04 and pass with a valid window; 0x07 gives excl 0x03 and is refused. Other bits,
        // such as DISCL_NOWINKEY, don't affect the test and are stored with the rest.
        const DWORD excl = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
        const DWORD fg = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
        if (excl == 0 || excl == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) || fg == 0 ||
            fg == (DISCL_FOREGROUND | DISCL_BACKGROUND) || (fg == DISCL_FOREGROUND && !IsWindow(window)))
            return DIERR_INVALIDPARAM;
        if (m_acquired)
            return DIERR_ACQUIRED;
        m_window = window;
        m_coop = flags;
        return DI_OK;
    }

    HRESULT Acquire() override
    {
        // A data format has to be set first, so an acquired device has one.
        if (m_format == DIDATAFORMAT::None)
            return DIERR_INVALIDPARAM;
        if (m_acquired)
            return DI_NOEFFECT;
        if (!Present())
            return DIERR_INPUTLOST;
        // The default level is background, so this test applies only after SetCooperativeLevel
        // chose the foreground.
        if ((m_coop & DISCL_FOREGROUND) && GetForegroundWindow() != m_window)
            return DIERR_OTHERAPPHASPRIO;
        m_acquired = true;
        OnAcquire();
        return DI_OK;
    }

    HRESULT Unacquire() override
    {
        if (!m_acquired)
            return DI_NOEFFECT;
        m_acquired = false;
        return DI_OK;
    }

    HRESULT Poll() override
    {
        // PollDevice runs only on a device that is still acquired and present. Its default
        // DI_NOEFFECT is 1, a success code, so callers should not compare the result with DI_OK
        // alone.
        HRESULT hr = Check();
        return hr != DI_OK ? hr : PollDevice();
    }

    HRESULT GetDeviceState(DWORD size, void* data) override
    {
        // Before a format is set the expected size is 0. A call with size 0 then gets past this
        // test but fails in Check, because Acquire demands a format.
        if (!data || size != FormatSize(m_format))
            return DIERR_INVALIDPARAM;
        HRESULT hr = Check();
        if (hr != DI_OK)
            return hr;
        Read(data);
        return DI_OK;
    }

    // Needs no acquisition, like GetDeviceInfo and GetAxisMode.
    HRESULT GetCapabilities(DIDEVCAPS* caps) override
    {
        if (!caps)
            return DIERR_INVALIDPARAM;
        *caps = Caps();
        return DI_OK;
    }

    HRESULT GetDeviceInfo(DIDEVICEINSTANCE* info) override
    {
        if (!info)
            return DIERR_INVALIDPARAM;
        *info = m_info;
        return DI_OK;
    }

    HRESULT GetAxisMode(DWORD* mode) override
    {
        if (!mode)
            return DIERR_INVALIDPARAM;
        *mode = m_axisMode;
        return DI_OK;
    }

    HRESULT SetAxisMode(DWORD mode) override
    {
        if (mode != DIPROPAXISMODE_ABS && mode != DIPROPAXISMODE_REL)
            return DIERR_INVALIDPARAM;
        if (m_acquired)
            return DIERR_ACQUIRED;
        m_axisMode = mode;
        return DI_OK;
    }

protected:
    // Asked by Acquire and again by Check on each poll and read, so it should stay cheap.
    virtual bool Present() { return true; }
    virtual void OnAcquire() {}
    virtual HRESULT PollDevice() { return DI_NOEFFECT; }
    virtual DIDEVCAPS Caps() = 0;
    virtual void Read(void* data) = 0;

    DWORD m_axisMode = DIPROPAXISMODE_ABS;

private:
    // Acquired, and still in the foreground and plugged in; losing either
    // unacquires the device, as DirectInput does.
    HRESULT Check()
    {
        if (!m_acquired)
            return DIERR_NOTACQUIRED;
        if (!Present() || ((m_coop & DISCL_FOREGROUND) && GetForegroundWindow() != m_window)) {
            // The loss is reported once as DIERR_INPUTLOST; later calls get DIERR_NOTACQUIRED
            // until Acquire succeeds again.
            m_acquired = false;
            return DIERR_INPUTLOST;
        }
        return DI_OK;
    }

    DIDEVICEINSTANCE m_info;
    DIDATAFORMAT m_format = DIDATAFORMAT::None;
    HWND m_window = nullptr;
    DWORD m_coop = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    bool m_acquired = false;
};

// Motion and buttons come from SDL at the time of the read, the wheel from the running total in
// g_wheel.
class CMouse : public CDevice {
public:
    explicit CMouse(DIDEVICEINSTANCE info) : CDevice(std::move(info))
    {
        // The base class starts in absolute mode; a mouse starts in relative mode.
        m_axisMode = DIPROPAXISMODE_REL;
        std::call_once(g_watch, [] { SDL_AddEventWatch(WatchWheel, nullptr); });
    }

protected:
    void OnAcquire() override
    {
        // Motion counts from the acquire on.
        int dx, dy;
        // SDL returns the motion since the previous call and restarts its count, so this call
        // discards what gathered before the acquire. The values themselves are not needed.
        SDL_GetRelativeMouseState(&dx, &dy);
        m_wheelSeen = g_wheel.load();
    }

    DIDEVCAPS Caps() override { return {DIDC_ATTACHED, DIDEVTYPE_MOUSE, 3, 3, 0}; }

    void Read(void* data) override
    {
        DIMOUSESTATE s {};
        int x, y;
        Uint32 buttons;
        // Loaded once, so that the difference and m_wheelSeen use the same total. A notch arriving
        // during the read is then left for the next one.
        const LONG wheel = g_wheel.load();
        if (m_axisMode == DIPROPAXISMODE_REL) {
            buttons = SDL_GetRelativeMouseState(&x, &y);
            // With 120 seen and a total of 360, lZ is 240, two notches; the next read without
            // wheel movement gives 0.
            s.lZ = wheel - m_wheelSeen;
        } else {
            buttons = SDL_GetMouseState(&x, &y);
            // In absolute mode the wheel is the total since the watch was installed, not since the
            // acquire.
            s.lZ = wheel;
        }
        m_wheelSeen = wheel;
        s.lX = x;
        s.lY = y;
        // DirectInput's order is left, right, middle, while SDL's bits run left, middle, right,
        // hence the table instead of a shift.
        const Uint32 masks[4] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK, SDL_BUTTON_X1MASK};
        for (int b = 0; b < 4; ++b)
            s.rgbButtons[b] = (buttons & masks[b]) ? 0x80 : 0;
        std::memcpy(data, &s, sizeof s);
    }

private:
    LONG m_wheelSeen = 0;
};

class CKeyboard : public CDevice {
public:
    using CDevice::CDevice;

protected:
    DIDEVCAPS Caps() override { return {DIDC_ATTACHED, DIDEVTYPE_KEYBOARD, 0, 128, 0}; }

    void Read(void* data) override
    {
        BYTE s[DIKEYBOARD_STATE_SIZE] = {};
        int n = 0;
        // The array belongs to SDL and must not be freed. It is indexed by scancode and changes as
        // events are pumped.
        Uint8 const* keys = SDL_GetKeyboardState(&n);
        // Translates SDL scancodes to DIK_ indices. Keys without a DIK_ code yield 0 and are
        // skipped, otherwise they would mark entry 0 as pressed.
        for (int sc = 0; keys && sc < n; ++sc)
            if (keys[sc])
                if (int dik = DikFromSdlScancode(sc))
                    s[dik] = 0x80;
        std::memcpy(data, s, sizeof s);
    }
};

class CJoystick : public CDevice {
public:
    // A constructor can't return an error, so whoever creates the object must ask Opened() before
    // handing it out.
    CJoystick(DIDEVICEINSTANCE info, int instanceId) : CDevice(std::move(info)) { m_pad.Open(instanceId); }
    bool Opened() const { return m_pad.IsOpen(); }

protected:
    bool Present() override { return m_pad.IsAttached(); }

    HRESULT PollDevice() override
    {
        // Refreshes SDL's joystick state, which Read then picks up; Read itself requests no
        // update.
        SDL_JoystickUpdate();
        return DI_OK;
    }

    DIDEVCAPS Caps() override
    {
        DIDEVCAPS c {DIDC_ATTACHED, DIDEVTYPE_JOYSTICK, 0, 0, 0};
        // The limits are what DIJOYSTATE can hold: six axes plus two sliders, 32 buttons and four
        // POVs. A pad with 10 axes reports 8.
        c.dwAxes = static_cast<DWORD>(std::min(m_pad.NumAxes(), 8));
        c.dwButtons = static_cast<DWORD>(std::min(m_pad.NumButtons(), 32));
        c.dwPOVs = static_cast<DWORD>(std::min(m_pad.NumHats(), 4));
        if (m_pad.HasRumble())
            c.dwFlags |= DIDC_FORCEFEEDBACK;
        // The object outlives an unplugged pad, so the flag is worked out at each call.
        if (!m_pad.IsAttached())
            c.dwFlags &= ~DIDC_ATTACHED;
        return c;
    }

    void Read(void* data) override
    {
        DIJOYSTATE s {};
        // Maps the controller's axis index to a state field: axis 2 goes to lZ, axis 6 to the
        // first slider. Fields beyond the pad's axis count keep 0.
        LONG* axes[8] = {&s.lX, &s.lY, &s.lZ, &s.lRx, &s.lRy, &s.lRz, &s.rglSlider[0], &s.rglSlider[1]};
        const int na = std::min(m_pad.NumAxes(), 8);
        for (int a = 0; a < na; ++a)
            *axes[a] = platform::JoyAxisToDirectInput(m_pad.Axis(a));
        // 0xFFFFFFFF is DirectInput's centred POV, also given for hats the pad lacks; 0 would mean
        // north.
        for (int h = 0; h < 4; ++h)
            s.rgdwPOV[h] = h < m_pad.NumHats() ? platform::JoyHatToDirectInput(m_pad.Hat(h)) : 0xFFFFFFFFu;
        for (int b = 0; b < 32; ++b)
            s.rgbButtons[b] = m_pad.Button(b) ? 0x80 : 0;
        std::memcpy(data, &s, sizeof s);
    }

private:
    platform::CControllerDevice m_pad;
};

DIDEVICEINSTANCE SystemDevice(int id, DWORD type, char const* name)
{
    DIDEVICEINSTANCE d;
    d.guidInstance = id;
    d.dwDevType = type;
    d.tszInstanceName = name;
    d.tszProductName = name;
    return d;
}

} // namespace

// Built afresh on each call, so it follows controllers being plugged in and out. The mouse is
// added unconditionally, the keyboard only where the enumeration has an entry for it, under that
// entry's name.
std::vector<DIDEVICEINSTANCE> CDirectInput::List()
{
    std::vector<DIDEVICEINSTANCE> list;
    list.push_back(SystemDevice(kMouseInstance, DIDEVTYPE_MOUSE, "Mouse"));
    for (platform::SControllerDevice const& c : platform::EnumerateControllers()) {
        if (c.keyboard) {
            list.push_back(SystemDevice(kKeyboardInstance, DIDEVTYPE_KEYBOARD, c.name.c_str()));
            continue;
        }
        DIDEVICEINSTANCE d;
        d.guidInstance = c.instanceId;
        d.dwDevType = DIDEVTYPE_JOYSTICK;
        d.tszInstanceName = c.name;
        d.tszProductName = c.name;
        list.push_back(d);
    }
    return list;
}

HRESULT CDirectInput::CreateDevice(DIDEVICEINSTANCE const& instance, std::unique_ptr<CDirectInputDevice>& out)
{
    // Cleared first, so that every failure below leaves the caller with a null pointer.
    out.reset();
    if (instance.guidInstance == kMouseInstance)
        return CreateSystemMouse(out);
    if (instance.guidInstance == kKeyboardInstance)
        return CreateSystemKeyboard(out);
    // Looks the id up again instead of relying on the caller's copy, which may describe a joystick
    // unplugged since. The new device takes its info from the fresh entry.
    for (DIDEVICEINSTANCE const& d : List()) {
        if (d.guidInstance != instance.guidInstance || (d.dwDevType & 0xFF) != DIDEVTYPE_JOYSTICK)
            continue;
        auto j = std::make_unique<CJoystick>(d, d.guidInstance);
        if (!j->Opened())
            return DIERR_DEVICENOTREG;
        out = std::move(j);
        return DI_OK;
    }
    return DIERR_DEVICENOTREG;
}

HRESULT CDirectInput::CreateSystemMouse(std::unique_ptr<CDirectInputDevice>& out)
{
    out = std::make_unique<CMouse>(SystemDevice(kMouseInstance, DIDEVTYPE_MOUSE, "Mouse"));
    return DI_OK;
}

// Doesn't consult the enumeration, so the device's info carries the fixed name "Keyboard",
// whatever name List gave.
HRESULT CDirectInput::CreateSystemKeyboard(std::unique_ptr<CDirectInputDevice>& out)
{
    out = std::make_unique<CKeyboard>(SystemDevice(kKeyboardInstance, DIDEVTYPE_KEYBOARD, "Keyboard"));
    return DI_OK;
}

HRESULT DirectInputCreate(DWORD version, std::unique_ptr<CDirectInput>& out)
{
    out.reset();
    // Later versions pass too: 0x0800 is accepted, 0x0500 refused with `out` left null.
    if (version < DIRECTINPUT_VERSION_0700)
        return DIERR_NOTINITIALIZED;
    out = std::make_unique<CDirectInput>();
    return DI_OK;
}
