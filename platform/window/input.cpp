/*
 * Turns SDL events one at a time into Windows-style messages and takes snapshots of the keys and
 * buttons that are down. Mouse points pass through the same scaling that other callers can use,
 * keys through the table that the state test also uses, and text through the input-method helpers.
 * A snapshot is either stepped forward event by event by its owner or taken whole from SDL with
 * the artificially held keys added. Those held keys are the only state kept here between calls,
 * and a mutex guards them.
 */
#include "platform/window/input.h"

#include "platform/base/utf.h"
#include "platform/imm/imm.h"
#include "platform/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr int kClientWidth = 1024, kClientHeight = 768;
constexpr LPARAM kExtendedKey = LPARAM(1) << 24;

// Read from SDL's state at the time of the call, not from the event being translated. Either Shift
// or either Ctrl sets the one flag.
WPARAM MouseFlags()
{
    Uint32 b = SDL_GetMouseState(nullptr, nullptr);
    SDL_Keymod mod = SDL_GetModState();
    WPARAM f = 0;
    if (b & SDL_BUTTON_LMASK) f |= MK_LBUTTON;
    if (b & SDL_BUTTON_RMASK) f |= MK_RBUTTON;
    if (b & SDL_BUTTON_MMASK) f |= MK_MBUTTON;
    if (mod & KMOD_SHIFT) f |= MK_SHIFT;
    if (mod & KMOD_CTRL) f |= MK_CONTROL;
    return f;
}

// For a window id SDL does not know, the size stays 0 x 0 and the point passes unscaled. Each
// coordinate is cut to 16 bits, so a point left of or above the picture must be read back as
// signed.
LPARAM ClientPoint(Uint32 windowId, int x, int y, int clientW, int clientH)
{
    int w = 0, h = 0;
    if (SDL_Window* win = SDL_GetWindowFromID(windowId))
        SDL_GetWindowSize(win, &w, &h);
    int cx, cy;
    ScaleToClientSpace(x, y, w, h, cx, cy, clientW, clientH);
    return MAKELPARAM(cx, cy);
}

} // namespace

// Runs of keys map by offset: SDLK_F4 is VK_F1 + 3. Left and right modifiers fold into one code,
// so whoever needs the side must look at the modifier flags.
int VirtualKeyFromSdl(int k)
{
    if (k >= SDLK_a && k <= SDLK_z)
        return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9)
        return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return VK_F1 + (k - SDLK_F1);
    // SDL's keypad run goes from 1 to 9 with 0 after it, so 0 has its own case below. Keypad 5
    // gives 0x61 + 4 = 0x65.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return 0x61 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LGUI: return VK_LWIN;
    case SDLK_RGUI: return VK_RWIN;
    case SDLK_KP_0: return 0x60;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;
    }
}

void ScaleToClientSpace(int x, int y, int w, int h, int& outX, int& outY, int clientW, int clientH)
{
    // One missing dimension replaces both, so a caller's width is never paired with the default
    // height.
    if (clientW <= 0 || clientH <= 0)
        clientW = kClientWidth, clientH = kClientHeight;
    // The picture keeps its aspect in the window (PictureRect): a point
    // on a bar lies outside the client space.
    const RECT r = PictureRect(w, h, clientW, clientH);
    const int pw = r.right - r.left, ph = r.bottom - r.top;
    // The offset into the picture is scaled in 64 bits, so the product cannot overflow, and the
    // remainder is dropped: x = 639 in a 640 x 480 window gives 639 * 1024 / 640 = 1022.
    outX = w > 0 && pw > 0 ? static_cast<int>(static_cast<long long>(x - r.left) * clientW / pw) : x;
    outY = h > 0 && ph > 0 ? static_cast<int>(static_cast<long long>(y - r.top) * clientH / ph) : y;
}

int TranslateInputEvent(void const* event, SInputMessage* out, int max, int clientW, int clientH)
{
    auto const& e = *static_cast<SDL_Event const*>(event);
    int n = 0;
    // Messages beyond max are dropped, so the result counts those written, not those the event
    // gave.
    auto put = [&](UINT m, WPARAM wp, LPARAM lp) {
        if (n < max)
            out[n++] = {m, wp, lp};
    };
    switch (e.type) {
    case SDL_MOUSEMOTION:
        put(WM_MOUSEMOVE, MouseFlags(), ClientPoint(e.motion.windowID, e.motion.x, e.motion.y, clientW, clientH));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT m = 0;
        // Only a click count of exactly 2 is a double click; a third quick click is a plain press
        // again. Buttons other than these three leave m at 0 and send nothing.
        if (e.button.button == SDL_BUTTON_LEFT)
            m = down ? (e.button.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            m = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            m = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        if (m)
            put(m, MouseFlags(), ClientPoint(e.button.windowID, e.button.x, e.button.y, clientW, clientH));
        break;
    }
    case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        // Cut to 16 bits before widening, or the sign of a negative delta would fill the upper
        // bits of wParam. Two notches down are -240, which is 0xFF10 above the flags in the low
        // word.
        WPARAM delta = static_cast<WPARAM>(static_cast<std::uint16_t>(static_cast<std::int16_t>(notches * 120)));
        put(WM_MOUSEWHEEL, MouseFlags() | (delta << 16), ClientPoint(e.wheel.windowID, mx, my, clientW, clientH));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int vk = VirtualKeyFromSdl(e.key.keysym.sym);
        if (!vk)
            break;
        // Alt's own release no longer has the Alt flag set, so the key itself is tested too; press
        // and release then both come as SYS messages.
        bool alt = (e.key.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
        UINT m = e.type == SDL_KEYDOWN ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        // Repeat count 1, the low byte of SDL's scancode from bit 16, bit 30 for a key that was
        // already down and bit 31 for a release, which sets both.
        LPARAM lp = 1 | (static_cast<LPARAM>(e.key.keysym.scancode & 0xFF) << 16) | (e.key.repeat ? (1L << 30) : 0) |
                    (e.type == SDL_KEYUP ? (3L << 30) : 0);
        SDL_Keycode k = e.key.keysym.sym;
        // Tested on SDL's keycode because vk has already merged the pairs: both Enter keys are
        // VK_RETURN by now, and only this flag tells them apart.
        if (k == SDLK_KP_ENTER || k == SDLK_RCTRL || k == SDLK_RALT || k == SDLK_INSERT || k == SDLK_DELETE ||
            k == SDLK_HOME || k == SDLK_END || k == SDLK_PAGEUP || k == SDLK_PAGEDOWN || k == SDLK_LEFT ||
            k == SDLK_RIGHT || k == SDLK_UP || k == SDLK_DOWN || k == SDLK_KP_DIVIDE)
            lp |= kExtendedKey;
        put(m, static_cast<WPARAM>(vk), lp);
        break;
    }
    case SDL_TEXTINPUT:
        // Printable ASCII comes as characters; every other commit as an
        // input-method result, as the edit expects of those scripts.
        for (auto const& m : platform::ImeFromCommit(platform::Utf8ToUtf16(e.text.text)))
            put(m.message, m.wParam, m.lParam);
        break;
    case SDL_TEXTEDITING:
        for (auto const& m : platform::ImeFromSdlEditing(e.edit.text, e.edit.start))
            put(m.message, m.wParam, m.lParam);
        break;
    case SDL_TEXTEDITING_EXT:
        for (auto const& m : platform::ImeFromSdlEditing(e.editExt.text ? e.editExt.text : "", e.editExt.start))
            put(m.message, m.wParam, m.lParam);
        break;
    default:
        break;
    }
    return n;
}

static_assert(SDL_NUM_SCANCODES <= 512, "SInputKeyState holds every scancode");

void ApplyInputEvent(void const* event, SInputKeyState& state)
{
    auto const& e = *static_cast<SDL_Event const*>(event);
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // SDL stamps each key event with the modifiers as that key left them.
        state.mods = e.key.keysym.mod;
        // bitset::set throws on an index out of range, so an odd scancode is skipped; the
        // modifiers are still taken.
        if (e.key.keysym.scancode >= 0 && e.key.keysym.scancode < SDL_NUM_SCANCODES)
            state.scancodes.set(static_cast<size_t>(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        break;
    // Motion carries the whole button mask and replaces the old one, which also makes up for a
    // click that was not seen. Click events change one bit.
    case SDL_MOUSEMOTION: state.buttons = e.motion.state; break;
    case SDL_MOUSEBUTTONDOWN: state.buttons |= SDL_BUTTON(e.button.button); break;
    case SDL_MOUSEBUTTONUP: state.buttons &= ~SDL_BUTTON(e.button.button); break;
    default: break;
    }
}

namespace {
std::mutex g_heldLock;
SInputKeyState g_held; // the keys HoldInputKey holds
} // namespace

SInputKeyState CurrentInputKeyState()
{
    SInputKeyState state;
    state.mods = static_cast<std::uint16_t>(SDL_GetModState());
    state.buttons = SDL_GetMouseState(nullptr, nullptr);
    int n = 0;
    Uint8 const* keys = SDL_GetKeyboardState(&n);
    for (int sc = 0; sc < n && sc < SDL_NUM_SCANCODES; ++sc)
        if (keys[sc])
            state.scancodes.set(static_cast<size_t>(sc));
    // The held keys are ORed in last, so letting one go does not lift a key that SDL itself
    // reports as down.
    std::lock_guard<std::mutex> g(g_heldLock);
    state.mods |= g_held.mods;
    state.scancodes |= g_held.scancodes;
    return state;
}

// Modifier keys need their flag as well as their scancode, because IsVirtualKeyDown answers
// modifiers from mods alone: without KMOD_LCTRL a held left Ctrl would not show as VK_CONTROL.
// Scancodes out of range are ignored.
void HoldInputScancode(int scancode, bool down)
{
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES)
        return;
    std::uint16_t mod = 0;
    switch (scancode) {
    case SDL_SCANCODE_LSHIFT: mod = KMOD_LSHIFT; break;
    case SDL_SCANCODE_RSHIFT: mod = KMOD_RSHIFT; break;
    case SDL_SCANCODE_LCTRL: mod = KMOD_LCTRL; break;
    case SDL_SCANCODE_RCTRL: mod = KMOD_RCTRL; break;
    case SDL_SCANCODE_LALT: mod = KMOD_LALT; break;
    case SDL_SCANCODE_RALT: mod = KMOD_RALT; break;
    default: break;
    }
    std::lock_guard<std::mutex> g(g_heldLock);
    g_held.scancodes.set(static_cast<size_t>(scancode), down);
    g_held.mods = static_cast<std::uint16_t>(down ? g_held.mods | mod : g_held.mods & ~mod);
}

bool IsVirtualKeyDown(int vk, SInputKeyState const& state)
{
    unsigned mod = state.mods;
    Uint32 buttons = state.buttons;
    switch (vk) {
    case VK_LBUTTON: return (buttons & SDL_BUTTON_LMASK) != 0;
    case VK_RBUTTON: return (buttons & SDL_BUTTON_RMASK) != 0;
    case VK_MBUTTON: return (buttons & SDL_BUTTON_MMASK) != 0;
    case VK_MENU: return (mod & KMOD_ALT) != 0;
    case VK_CONTROL: return (mod & KMOD_CTRL) != 0;
    case VK_SHIFT: return (mod & KMOD_SHIFT) != 0;
    case VK_LSHIFT: return (mod & KMOD_LSHIFT) != 0;
    case VK_RSHIFT: return (mod & KMOD_RSHIFT) != 0;
    case VK_LCONTROL: return (mod & KMOD_LCTRL) != 0;
    case VK_RCONTROL: return (mod & KMOD_RCTRL) != 0;
    case VK_LMENU: return (mod & KMOD_LALT) != 0;
    case VK_RMENU: return (mod & KMOD_RALT) != 0;
    default: break;
    }
    // Several keys can give one code, as both Enter keys do, so each key that is down is
    // translated through the current layout until one matches.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
        if (state.scancodes.test(static_cast<size_t>(sc)) &&
            VirtualKeyFromSdl(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc))) == vk)
            return true;
    return false;
}
