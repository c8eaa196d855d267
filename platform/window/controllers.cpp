#include "platform/window/controllers.h"
#include "platform/window/padlib.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace platform {

namespace {

std::mutex g_controllerLock;
bool g_tried = false, g_ok = false;
// Virtual devices opened by the tests, so that their state can be set.
std::map<int, SDL_Joystick*> g_virtual;
SDL_GameController* g_pad = nullptr;

bool JoystickReady()
{
    std::lock_guard<std::mutex> lock(g_controllerLock);
    if (!g_tried) {
        g_tried = true;
        // Bindings are read while the window may be in the background (and
        // there is no focus at all without a display).
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        g_ok = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
        if (g_ok)
            std::atexit([] { SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER); });
    }
    return g_ok;
}

int IndexOf(int instanceId)
{
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instanceId)
            return i;
    return -1;
}

} // namespace

std::vector<SControllerDevice> EnumerateControllers()
{
    std::vector<SControllerDevice> list;
    SControllerDevice keyboard;
    keyboard.name = "Keyboard";
    keyboard.keyboard = true;
    list.push_back(keyboard);
    if (!JoystickReady())
        return list;
    SDL_JoystickUpdate();
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        SControllerDevice d;
        d.instanceId = SDL_JoystickGetDeviceInstanceID(i);
        d.name = ControllerProductName(i);
        list.push_back(d);
    }
    return list;
}

bool CControllerDevice::Open(int instanceId)
{
    Close();
    if (!JoystickReady())
        return false;
    const int index = IndexOf(instanceId);
    if (index < 0)
        return false;
    m_joystick = SDL_JoystickOpen(index);
    if (!m_joystick)
        return false;
    SDL_JoystickUpdate();
    Snapshot(m_last);
    return true;
}

void CControllerDevice::Close()
{
    if (m_joystick)
        SDL_JoystickClose(static_cast<SDL_Joystick*>(m_joystick));
    m_joystick = nullptr;
    m_last.clear();
}

void CControllerDevice::Snapshot(std::vector<int>& out) const
{
    auto* j = static_cast<SDL_Joystick*>(m_joystick);
    out.clear();
    for (int a = 0, n = SDL_JoystickNumAxes(j); a < n; ++a)
        out.push_back(SDL_JoystickGetAxis(j, a));
    for (int b = 0, n = SDL_JoystickNumButtons(j); b < n; ++b)
        out.push_back(SDL_JoystickGetButton(j, b));
    for (int h = 0, n = SDL_JoystickNumHats(j); h < n; ++h)
        out.push_back(SDL_JoystickGetHat(j, h));
}

bool CControllerDevice::TakeNewInput()
{
    auto* j = static_cast<SDL_Joystick*>(m_joystick);
    if (!j)
        return false;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(j))
        return false;
    std::vector<int> now;
    Snapshot(now);
    if (now == m_last)
        return false;
    m_last.swap(now);
    return true;
}

bool CControllerDevice::ReadButtons(std::uint8_t buttons[128])
{
    auto* j = static_cast<SDL_Joystick*>(m_joystick);
    if (!j || !SDL_JoystickGetAttached(j))
        return false;
    const int n = SDL_JoystickNumButtons(j);
    for (int b = 0; b < 128; ++b)
        buttons[b] = b < n && SDL_JoystickGetButton(j, b) ? 0x80 : 0;
    return true;
}

bool CControllerDevice::IsAttached()
{
    auto* j = static_cast<SDL_Joystick*>(m_joystick);
    if (!j)
        return false;
    SDL_JoystickUpdate();
    return SDL_JoystickGetAttached(j) == SDL_TRUE;
}

int CControllerDevice::NumAxes() const
{
    return m_joystick ? std::max(0, SDL_JoystickNumAxes(static_cast<SDL_Joystick*>(m_joystick))) : 0;
}

int CControllerDevice::NumButtons() const
{
    return m_joystick ? std::max(0, SDL_JoystickNumButtons(static_cast<SDL_Joystick*>(m_joystick))) : 0;
}

int CControllerDevice::NumHats() const
{
    return m_joystick ? std::max(0, SDL_JoystickNumHats(static_cast<SDL_Joystick*>(m_joystick))) : 0;
}

int CControllerDevice::Axis(int axis) const
{
    return axis >= 0 && axis < NumAxes() ? SDL_JoystickGetAxis(static_cast<SDL_Joystick*>(m_joystick), axis) : 0;
}

int CControllerDevice::Hat(int hat) const
{
    return hat >= 0 && hat < NumHats() ? SDL_JoystickGetHat(static_cast<SDL_Joystick*>(m_joystick), hat) : 0;
}

bool CControllerDevice::Button(int button) const
{
    return button >= 0 && button < NumButtons() &&
           SDL_JoystickGetButton(static_cast<SDL_Joystick*>(m_joystick), button) != 0;
}

bool CControllerDevice::HasRumble() const
{
    return m_joystick && SDL_JoystickHasRumble(static_cast<SDL_Joystick*>(m_joystick)) == SDL_TRUE;
}

void ReadPadTriggers(std::uint8_t& left, std::uint8_t& right)
{
    left = right = 0;
    if (!JoystickReady())
        return;
    SDL_GameControllerUpdate();
    std::lock_guard<std::mutex> lock(g_controllerLock);
    if (g_pad && !SDL_GameControllerGetAttached(g_pad)) {
        SDL_GameControllerClose(g_pad);
        g_pad = nullptr;
    }
    if (!g_pad) {
        for (int i = 0, n = SDL_NumJoysticks(); i < n && !g_pad; ++i)
            if (SDL_IsGameController(i))
                g_pad = SDL_GameControllerOpen(i);
        if (!g_pad)
            return;
    }
    // 0 to 32767 from SDL; the pad's triggers read 0 to 255.
    auto scale = [](Sint16 v) { return static_cast<std::uint8_t>(v <= 0 ? 0 : (v * 255 + 16383) / 32767); };
    left = scale(SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    right = scale(SDL_GameControllerGetAxis(g_pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
}

int AttachVirtualController(char const* name, int buttons, std::uint16_t vendor, std::uint16_t product)
{
    if (!JoystickReady())
        return -1;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = 1;
    desc.name = name;
    desc.vendor_id = vendor;
    desc.product_id = product;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0)
        return -1;
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (!j)
        return -1;
    const int id = SDL_JoystickInstanceID(j);
    std::lock_guard<std::mutex> lock(g_controllerLock);
    g_virtual[id] = j;
    return id;
}

void DetachVirtualController(int instanceId)
{
    std::lock_guard<std::mutex> lock(g_controllerLock);
    auto it = g_virtual.find(instanceId);
    if (it == g_virtual.end())
        return;
    if (g_pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g_pad)) == instanceId) {
        SDL_GameControllerClose(g_pad);
        g_pad = nullptr;
    }
    const int index = IndexOf(instanceId);
    SDL_JoystickClose(it->second);
    g_virtual.erase(it);
    if (index >= 0)
        SDL_JoystickDetachVirtual(index);
}

void SetVirtualButton(int instanceId, int button, bool pressed)
{
    std::lock_guard<std::mutex> lock(g_controllerLock);
    auto it = g_virtual.find(instanceId);
    if (it != g_virtual.end())
        SDL_JoystickSetVirtualButton(it->second, button, pressed ? 1 : 0);
}

void SetVirtualAxis(int instanceId, int axis, std::int16_t value)
{
    std::lock_guard<std::mutex> lock(g_controllerLock);
    auto it = g_virtual.find(instanceId);
    if (it != g_virtual.end())
        SDL_JoystickSetVirtualAxis(it->second, axis, value);
}

void SetVirtualHat(int instanceId, int hat, std::uint8_t hatBits)
{
    std::lock_guard<std::mutex> lock(g_controllerLock);
    auto it = g_virtual.find(instanceId);
    if (it != g_virtual.end())
        SDL_JoystickSetVirtualHat(it->second, hat, hatBits);
}

} // namespace platform
