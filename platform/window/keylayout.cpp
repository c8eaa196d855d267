// Keyboard state, scan codes and the Unicode translation with dead keys.
#include "platform/window/keylayout.h"

#include "platform/dinput/dinput.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

#include <SDL.h>

#ifdef OB2_HAVE_XKBCOMMON
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>
#endif

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The key's character on a US layout, for keys whose character on the
// current layout has no virtual key of its own (a German 'ü' is still
// VK_OEM_4's key).
SDL_Keycode UsKeycode(SDL_Scancode sc)
{
    // Letters and 1 to 9 run in order in both codings. The 0 stands after 9 in the scancodes but
    // before 1 in the keycodes, so it has its own case.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return SDLK_a + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return SDLK_1 + (sc - SDL_SCANCODE_1);
    switch (sc) {
    case SDL_SCANCODE_0: return SDLK_0;
    case SDL_SCANCODE_MINUS: return SDLK_MINUS;
    case SDL_SCANCODE_EQUALS: return SDLK_EQUALS;
    case SDL_SCANCODE_LEFTBRACKET: return SDLK_LEFTBRACKET;
    case SDL_SCANCODE_RIGHTBRACKET: return SDLK_RIGHTBRACKET;
    case SDL_SCANCODE_BACKSLASH: return SDLK_BACKSLASH;
    case SDL_SCANCODE_NONUSBACKSLASH: return SDLK_BACKSLASH;
    case SDL_SCANCODE_SEMICOLON: return SDLK_SEMICOLON;
    case SDL_SCANCODE_APOSTROPHE: return SDLK_QUOTE;
    case SDL_SCANCODE_GRAVE: return SDLK_BACKQUOTE;
    case SDL_SCANCODE_COMMA: return SDLK_COMMA;
    case SDL_SCANCODE_PERIOD: return SDLK_PERIOD;
    case SDL_SCANCODE_SLASH: return SDLK_SLASH;
    // SDL builds the keycodes of keys without a character, such as the arrows, from the scancode
    // itself.
    default: return SDL_SCANCODE_TO_KEYCODE(sc);
    }
}

// The current layout decides first, so on a French keyboard the key at the US Q position gives
// 'A'. Only a character without a code falls back to the position: 'ü' gives 0, then the left
// bracket's 0xDB. The result is 0 when both fail.
int VirtualKeyOfScancode(int sc)
{
    if (sc <= 0 || sc >= SDL_NUM_SCANCODES)
        return 0;
    const auto s = static_cast<SDL_Scancode>(sc);
    if (int vk = VirtualKeyFromSdl(SDL_GetKeyFromScancode(s)))
        return vk;
    return VirtualKeyFromSdl(UsKeycode(s));
}

// A dead key that waits for the next character. A non-zero spacing marks it as present; keysym is
// what Compose is fed.
struct Pending {
    WCHAR spacing = 0; // the dead key's spacing character; 0 when none
    std::uint32_t keysym = 0;
};

#ifdef OB2_HAVE_XKBCOMMON

// Spacing forms of the dead keys, as the translation reports them.
WCHAR DeadSpacing(xkb_keysym_t sym)
{
    switch (sym) {
    case XKB_KEY_dead_grave: return 0x60;
    case XKB_KEY_dead_acute: return 0xB4;
    case XKB_KEY_dead_circumflex: return 0x5E;
    case XKB_KEY_dead_tilde: return 0x7E;
    case XKB_KEY_dead_macron: return 0xAF;
    case XKB_KEY_dead_breve: return 0x2D8;
    case XKB_KEY_dead_abovedot: return 0x2D9;
    case XKB_KEY_dead_diaeresis: return 0xA8;
    case XKB_KEY_dead_abovering: return 0xB0;
    case XKB_KEY_dead_doubleacute: return 0x2DD;
    case XKB_KEY_dead_caron: return 0x2C7;
    case XKB_KEY_dead_cedilla: return 0xB8;
    case XKB_KEY_dead_ogonek: return 0x2DB;
    case XKB_KEY_dead_iota: return 0x37A;
    default: return 0;
    }
}

// What the translation loads once and keeps between calls, the waiting dead key included.
// KeySymbol prefers the server's map to the xkbcommon state. Users hold the lock for as long as
// they use the reference from Loaded, since RefreshKeyboardLayout frees these objects under it.
struct Layout {
    std::mutex lock;
    bool loaded = false;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    xkb_compose_table* compose = nullptr;
    // The group that was active at loading; it stays until the next load.
    xkb_layout_index_t group = 0;
    // Under X the server's own keymap, so that whatever the server maps
    // (a layout, or keys changed since) is what translates.
    Display* display = nullptr;
    XkbDescPtr server = nullptr;
    Pending pending;

    // The caller holds the lock. Each pointer is tested because loading may have stopped early,
    // and cleared so that Loaded can start afresh. The dead key goes too, as its symbol came from
    // the old layout.
    void Release()
    {
        if (server)
            XkbFreeKeyboard(server, XkbAllComponentsMask, True);
        if (display)
            XCloseDisplay(display);
        server = nullptr, display = nullptr;
        if (state)
            xkb_state_unref(state);
        if (keymap)
            xkb_keymap_unref(keymap);
        if (compose)
            xkb_compose_table_unref(compose);
        if (context)
            xkb_context_unref(context);
        state = nullptr, keymap = nullptr, compose = nullptr, context = nullptr;
        group = 0;
        pending = {};
        loaded = false;
    }
} g_layout;

// The X server's layout names (rules, model, layout, variant, options) and
// its current group; false without an X display.
bool ServerNames(Display* d, std::vector<std::string>& names, unsigned& group)
{
    // True asks only for an atom that already exists; a server without it gives None and the
    // function returns false.
    Atom atom = XInternAtom(d, "_XKB_RULES_NAMES", True);
    bool ok = false;
    if (atom != None) {
        Atom type;
        int format;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Xlib counts the length in 32-bit units, so 1024 reads up to 4096 bytes.
        if (XGetWindowProperty(d, DefaultRootWindow(d), atom, 0, 1024, False, XA_STRING, &type, &format, &count,
                               &after, &data) == Success &&
            data && format == 8) {
            std::string s(reinterpret_cast<char*>(data), count);
            names.clear();
            std::size_t start = 0;
            // Each name ends in a zero byte, and empty ones keep their place: "evdev", "pc105",
            // "de" and two empty names come out as exactly five entries, with the layout at index
            // 2.
            while (names.size() < 5) {
                std::size_t end = s.find('\0', start);
                if (end == std::string::npos)
                    end = s.size();
                names.push_back(s.substr(start, end - start));
                if (end >= s.size())
                    break;
                start = end + 1;
            }
            // A shorter list is filled with empty names, since Loaded reads indexes 0 to 4.
            names.resize(5);
            ok = true;
        }
        if (data)
            XFree(data);
    }
    XkbStateRec st;
    group = ok && XkbGetState(d, XkbUseCoreKbd, &st) == Success ? st.group : 0;
    return ok;
}

// The caller must hold the lock. The object is returned even when nothing could be loaded, so
// state, server and compose each need a test before use.
Layout& Loaded()
{
    if (g_layout.loaded)
        return g_layout;
    // Set before the work, so a failed load is not tried again on every key, only after Release.
    g_layout.loaded = true;
    g_layout.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!g_layout.context)
        return g_layout;
    std::vector<std::string> names;
    unsigned group = 0;
    char const* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
        g_layout.display = XOpenDisplay(nullptr);
    if (g_layout.display)
        g_layout.server = XkbGetMap(g_layout.display, XkbAllClientInfoMask, XkbUseCoreKbd);
    if (g_layout.display && ServerNames(g_layout.display, names, group)) {
        xkb_rule_names rn {};
        // Null marks a name as unset. The pointers lead into names, which must outlive the keymap
        // call.
        rn.rules = names[0].empty() ? nullptr : names[0].c_str();
        rn.model = names[1].empty() ? nullptr : names[1].c_str();
        rn.layout = names[2].empty() ? nullptr : names[2].c_str();
        rn.variant = names[3].empty() ? nullptr : names[3].c_str();
        rn.options = names[4].empty() ? nullptr : names[4].c_str();
        g_layout.keymap = xkb_keymap_new_from_names(g_layout.context, &rn, XKB_KEYMAP_COMPILE_NO_FLAGS);
        g_layout.group = group;
    } else {
        // xkbcommon takes the XKB_DEFAULT_* variables for unset names.
        g_layout.keymap = xkb_keymap_new_from_names(g_layout.context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    // Without a keymap the state stays null, and the server's map or PlainCharacter has to serve.
    if (g_layout.keymap)
        g_layout.state = xkb_state_new(g_layout.keymap);
    // One fixed locale, so that every machine composes alike.
    g_layout.compose =
        xkb_compose_table_new_from_locale(g_layout.context, "en_US.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS);
    return g_layout;
}

// The symbol of a key for the modifiers of a key state; 0 when none.
xkb_keysym_t KeySymbol(Layout& l, UINT scan, BYTE const* ks)
{
    if (!l.state && !l.server)
        return 0;
    xkb_keycode_t kc;
    // X and xkbcommon keycodes are evdev codes plus 8: scan code 0x1E is 30 + 8 = 38. The two
    // keypad keys below lie outside the matching range and are mapped by hand; other codes give no
    // symbol.
    if (scan > 0 && scan < 0x59)
        kc = scan + 8; // evdev codes of the set-1 keys are the scan codes
    else if (scan == 0xB5)
        kc = 98 + 8; // keypad divide
    else if (scan == 0x9C)
        kc = 96 + 8; // keypad enter
    else
        return 0;
    // Ctrl with Alt counts as AltGr, as on Windows. Ctrl alone is not passed to the layout;
    // ToUnicode makes the control characters itself.
    const bool altGr = (ks[VK_RMENU] & 0x80) || ((ks[VK_CONTROL] & 0x80) && (ks[VK_MENU] & 0x80));
    if (l.server) {
        unsigned mods = 0;
        if (ks[VK_SHIFT] & 0x80)
            mods |= ShiftMask;
        // Bit 1 is the toggle, not the key being held, which is 0x80.
        if (ks[VK_CAPITAL] & 1)
            mods |= LockMask;
        if (altGr)
            mods |= Mod5Mask;
        unsigned used = 0;
        KeySym sym = NoSymbol;
        if (!XkbTranslateKeyCode(l.server, static_cast<KeyCode>(kc), XkbBuildCoreState(mods, l.group), &used, &sym))
            return 0;
        return static_cast<xkb_keysym_t>(sym);
    }
    xkb_mod_mask_t depressed = 0, locked = 0;
    auto bit = [&](char const* name) {
        // Modifier indexes differ between keymaps. A name the keymap lacks adds no bit, as
        // shifting by XKB_MOD_INVALID would be undefined.
        const xkb_mod_index_t i = xkb_keymap_mod_get_index(l.keymap, name);
        return i == XKB_MOD_INVALID ? 0u : 1u << i;
    };
    if (ks[VK_SHIFT] & 0x80)
        depressed |= bit(XKB_MOD_NAME_SHIFT);
    if (altGr)
        depressed |= bit("Mod5");
    if (ks[VK_CAPITAL] & 1)
        locked |= bit(XKB_MOD_NAME_CAPS);
    // Sets the whole modifier state anew, so nothing carries over from the key before.
    xkb_state_update_mask(l.state, depressed, 0, locked, 0, 0, l.group);
    return xkb_state_key_get_one_sym(l.state, kc);
}

// Feeds both symbols to a fresh compose state: dead acute, then e, gives U+00E9. The result is 0
// without a table, or when the two do not complete a sequence.
std::uint32_t Compose(Layout& l, std::uint32_t deadSym, xkb_keysym_t sym)
{
    if (!l.compose)
        return 0;
    xkb_compose_state* s = xkb_compose_state_new(l.compose, XKB_COMPOSE_STATE_NO_FLAGS);
    if (!s)
        return 0;
    xkb_compose_state_feed(s, deadSym);
    xkb_compose_state_feed(s, sym);
    std::uint32_t c = 0;
    if (xkb_compose_state_get_status(s) == XKB_COMPOSE_COMPOSED)
        c = xkb_keysym_to_utf32(xkb_compose_state_get_one_sym(s));
    xkb_compose_state_unref(s);
    return c;
}

#endif

// The key's character without a layout: its ASCII key, shifted for letters.
WCHAR PlainCharacter(UINT scan, BYTE const* ks)
{
    const int sc = SdlScancodeFromDik(static_cast<int>(scan));
    if (sc <= 0)
        return 0;
    SDL_Keycode k = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
    // Only printable ASCII passes; Enter and Backspace lie below the range, and arrows and
    // function keys above it.
    if (k < 0x20 || k >= 0x7F)
        return 0;
    // Shift and Caps Lock cancel out: either alone gives a capital, both together a small letter.
    if (k >= 'a' && k <= 'z' && (((ks[VK_SHIFT] & 0x80) != 0) != ((ks[VK_CAPITAL] & 1) != 0)))
        k -= 'a' - 'A';
    return static_cast<WCHAR>(k);
}

} // namespace

// Letting go searches the layout again, so press and release must happen under the same layout to
// reach the same key. Sided codes such as VK_LCONTROL return false, since no key maps to them.
bool HoldInputKey(int vk, bool down)
{
    // The layout's first key that gives the code (the left one of a pair
    // of modifiers), as the keyboard state reads the keys back.
    for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc)
        if (VirtualKeyOfScancode(sc) == vk) {
            HoldInputScancode(sc, down);
            return true;
        }
    return false;
}

// The buffer must hold 256 bytes. Keys held through HoldInputKey are included, because the
// snapshot already has them.
BOOL GetKeyboardState(BYTE* ks)
{
    if (!ks)
        return 0;
    std::memset(ks, 0, 256);
    const SInputKeyState st = CurrentInputKeyState();
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
        if (st.scancodes.test(static_cast<std::size_t>(sc)))
            if (int vk = VirtualKeyOfScancode(sc); vk > 0 && vk < 256)
                ks[vk] |= 0x80;
    // Scancodes give only the merged modifier codes, so the sided ones come from the flags: right
    // Ctrl sets both VK_CONTROL and VK_RCONTROL.
    const struct {
        unsigned mod;
        int vk;
    } mods[] = {{KMOD_SHIFT, VK_SHIFT}, {KMOD_LSHIFT, VK_LSHIFT}, {KMOD_RSHIFT, VK_RSHIFT},
                {KMOD_CTRL, VK_CONTROL}, {KMOD_LCTRL, VK_LCONTROL}, {KMOD_RCTRL, VK_RCONTROL},
                {KMOD_ALT, VK_MENU},     {KMOD_LALT, VK_LMENU},     {KMOD_RALT, VK_RMENU}};
    for (auto const& m : mods)
        if (st.mods & m.mod)
            ks[m.vk] |= 0x80;
    if (st.mods & KMOD_CAPS)
        ks[VK_CAPITAL] |= 1;
    if (st.buttons & SDL_BUTTON_LMASK)
        ks[VK_LBUTTON] |= 0x80;
    if (st.buttons & SDL_BUTTON_RMASK)
        ks[VK_RBUTTON] |= 0x80;
    if (st.buttons & SDL_BUTTON_MMASK)
        ks[VK_MBUTTON] |= 0x80;
    return 1;
}

// Takes DirectInput key codes: 0x1D, the left Ctrl, gives VK_CONTROL. Other map types and unknown
// codes give 0.
UINT MapVirtualKeyW(UINT code, UINT mapType)
{
    if (mapType != MAPVK_VSC_TO_VK)
        return 0;
    return static_cast<UINT>(VirtualKeyOfScancode(SdlScancodeFromDik(static_cast<int>(code))));
}

// Returns the number of characters written, 0 for none, or -1 for a dead key that now waits. That
// key is kept between calls, so keys must be passed in typing order, and a call made only to look
// would change the next result. The virtual key is only tested for 0.
int ToUnicode(UINT virtualKey, UINT scanCode, BYTE const* ks, WCHAR* buffer, int capacity, UINT)
{
    if (!ks || !buffer || capacity <= 0 || virtualKey == 0)
        return 0;
    const bool ctrlOnly = (ks[VK_CONTROL] & 0x80) && !(ks[VK_MENU] & 0x80);
#ifdef OB2_HAVE_XKBCOMMON
    std::lock_guard<std::mutex> lock(g_layout.lock);
    Layout& l = Loaded();
    if (l.state || l.server) {
        const xkb_keysym_t sym = KeySymbol(l, scanCode, ks);
        if (sym == XKB_KEY_NoSymbol)
            return 0;
        if (const WCHAR dead = DeadSpacing(sym)) {
            // Two dead keys in a row do not combine: both spacing forms come out and nothing waits
            // any more. With room for one character, the second is dropped.
            if (l.pending.spacing) {
                buffer[0] = l.pending.spacing;
                if (capacity > 1)
                    buffer[1] = dead;
                l.pending = {};
                return capacity > 1 ? 2 : 1;
            }
            l.pending = {dead, sym};
            buffer[0] = dead;
            return -1;
        }
        std::uint32_t c = xkb_keysym_to_utf32(sym);
        // A letter becomes its control character, 'c' (0x63) giving 3; other keys give nothing
        // with Ctrl.
        if (ctrlOnly)
            c = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? (c & 0x1F) : 0;
        // Leaving before the dead key is touched keeps it waiting while Shift goes by, so an acute
        // followed by Shift+E can still compose. A character above 0xFFFF does not fit one WCHAR.
        if (c == 0 || c > 0xFFFF)
            return 0;
        if (l.pending.spacing) {
            // Copied and cleared first, so the dead key is used up whether or not the pair
            // composes.
            const Pending p = l.pending;
            l.pending = {};
            if (const std::uint32_t composed = Compose(l, p.keysym, sym); composed && composed <= 0xFFFF) {
                buffer[0] = static_cast<WCHAR>(composed);
                return 1;
            }
            buffer[0] = p.spacing;
            if (capacity > 1)
                buffer[1] = static_cast<WCHAR>(c);
            return capacity > 1 ? 2 : 1;
        }
        buffer[0] = static_cast<WCHAR>(c);
        return 1;
    }
#endif
    // Reached without xkbcommon or when no layout could be loaded; this path has no dead keys.
    WCHAR c = PlainCharacter(scanCode, ks);
    if (ctrlOnly)
        c = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? static_cast<WCHAR>(c & 0x1F) : 0;
    if (!c)
        return 0;
    buffer[0] = c;
    return 1;
}

namespace platform {

// True only with both a source of symbols and a compose table. The first call loads the layout.
bool KeyboardLayoutComposes()
{
#ifdef OB2_HAVE_XKBCOMMON
    std::lock_guard<std::mutex> lock(g_layout.lock);
    Layout& l = Loaded();
    return (l.state || l.server) && l.compose;
#else
    return false;
#endif
}

// Only frees; the next translation loads again. A waiting dead key is lost.
void RefreshKeyboardLayout()
{
#ifdef OB2_HAVE_XKBCOMMON
    std::lock_guard<std::mutex> lock(g_layout.lock);
    g_layout.Release();
#endif
}

} // namespace platform
