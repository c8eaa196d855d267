// SDL scancodes to DirectInput key codes (the keyboard's set-1 scan codes,
// 0xE0-prefixed keys with bit 7 set): the one table for the keyboard state
// and the key hooks.
#include "platform/dinput/dinput.h"

#include <SDL.h>

namespace {

constexpr int DIK_ESCAPE = 0x01, DIK_1 = 0x02, DIK_2 = 0x03, DIK_3 = 0x04, DIK_4 = 0x05, DIK_5 = 0x06, DIK_6 = 0x07,
              DIK_7 = 0x08, DIK_8 = 0x09, DIK_9 = 0x0A, DIK_0 = 0x0B, DIK_MINUS = 0x0C, DIK_EQUALS = 0x0D,
              DIK_BACK = 0x0E, DIK_TAB = 0x0F, DIK_Q = 0x10, DIK_W = 0x11, DIK_E = 0x12, DIK_R = 0x13, DIK_T = 0x14,
              DIK_Y = 0x15, DIK_U = 0x16, DIK_I = 0x17, DIK_O = 0x18, DIK_P = 0x19, DIK_LBRACKET = 0x1A,
              DIK_RBRACKET = 0x1B, DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D, DIK_A = 0x1E, DIK_S = 0x1F, DIK_D = 0x20,
              DIK_F = 0x21, DIK_G = 0x22, DIK_H = 0x23, DIK_J = 0x24, DIK_K = 0x25, DIK_L = 0x26,
              DIK_SEMICOLON = 0x27, DIK_APOSTROPHE = 0x28, DIK_GRAVE = 0x29, DIK_LSHIFT = 0x2A,
              DIK_BACKSLASH = 0x2B, DIK_Z = 0x2C, DIK_X = 0x2D, DIK_C = 0x2E, DIK_V = 0x2F, DIK_B = 0x30,
              DIK_N = 0x31, DIK_M = 0x32, DIK_COMMA = 0x33, DIK_PERIOD = 0x34, DIK_SLASH = 0x35, DIK_RSHIFT = 0x36,
              DIK_MULTIPLY = 0x37, DIK_LMENU = 0x38, DIK_SPACE = 0x39, DIK_CAPITAL = 0x3A, DIK_F1 = 0x3B,
              DIK_F2 = 0x3C, DIK_F3 = 0x3D, DIK_F4 = 0x3E, DIK_F5 = 0x3F, DIK_F6 = 0x40, DIK_F7 = 0x41,
              DIK_F8 = 0x42, DIK_F9 = 0x43, DIK_F10 = 0x44, DIK_NUMLOCK = 0x45, DIK_SCROLL = 0x46,
              DIK_NUMPAD7 = 0x47, DIK_NUMPAD8 = 0x48, DIK_NUMPAD9 = 0x49, DIK_SUBTRACT = 0x4A, DIK_NUMPAD4 = 0x4B,
              DIK_NUMPAD5 = 0x4C, DIK_NUMPAD6 = 0x4D, DIK_ADD = 0x4E, DIK_NUMPAD1 = 0x4F, DIK_NUMPAD2 = 0x50,
              DIK_NUMPAD3 = 0x51, DIK_NUMPAD0 = 0x52, DIK_DECIMAL = 0x53, DIK_OEM_102 = 0x56, DIK_F11 = 0x57,
              DIK_F12 = 0x58, DIK_F13 = 0x64, DIK_F14 = 0x65, DIK_F15 = 0x66, DIK_KANA = 0x70, DIK_ABNT_C1 = 0x73,
              DIK_CONVERT = 0x79, DIK_NOCONVERT = 0x7B, DIK_YEN = 0x7D, DIK_NUMPADEQUALS = 0x8D,
              DIK_CIRCUMFLEX = 0x90, DIK_STOP = 0x95, DIK_NEXTTRACK = 0x99, DIK_NUMPADENTER = 0x9C,
              DIK_RCONTROL = 0x9D, DIK_MUTE = 0xA0, DIK_CALCULATOR = 0xA1, DIK_PLAYPAUSE = 0xA2,
              DIK_MEDIASTOP = 0xA4, DIK_VOLUMEDOWN = 0xAE, DIK_VOLUMEUP = 0xB0, DIK_WEBHOME = 0xB2,
              DIK_NUMPADCOMMA = 0xB3, DIK_DIVIDE = 0xB5, DIK_SYSRQ = 0xB7, DIK_RMENU = 0xB8, DIK_PAUSE = 0xC5,
              DIK_HOME = 0xC7, DIK_UP = 0xC8, DIK_PRIOR = 0xC9, DIK_LEFT = 0xCB, DIK_RIGHT = 0xCD, DIK_END = 0xCF,
              DIK_DOWN = 0xD0, DIK_NEXT = 0xD1, DIK_INSERT = 0xD2, DIK_DELETE = 0xD3, DIK_LWIN = 0xDB,
              DIK_RWIN = 0xDC, DIK_APPS = 0xDD, DIK_POWER = 0xDE, DIK_SLEEP = 0xDF, DIK_WEBSEARCH = 0xE5,
              DIK_WEBFAVORITES = 0xE6, DIK_WEBREFRESH = 0xE7, DIK_WEBSTOP = 0xE8, DIK_WEBFORWARD = 0xE9,
              DIK_WEBBACK = 0xEA, DIK_MYCOMPUTER = 0xEB, DIK_MAIL = 0xEC, DIK_MEDIASELECT = 0xED;
#define K(sc, name) {SDL_SCANCODE_##sc, DIK_##name, "DIK_" #name}

// The previous-track key has the code of the Japanese circumflex key (0x90).
SDikKey const kTable[] = {
    K(ESCAPE, ESCAPE), K(1, 1), K(2, 2), K(3, 3), K(4, 4), K(5, 5), K(6, 6), K(7, 7), K(8, 8), K(9, 9), K(0, 0),
    K(MINUS, MINUS), K(EQUALS, EQUALS), K(BACKSPACE, BACK), K(TAB, TAB), K(Q, Q), K(W, W), K(E, E), K(R, R),
    K(T, T), K(Y, Y), K(U, U), K(I, I), K(O, O), K(P, P), K(LEFTBRACKET, LBRACKET), K(RIGHTBRACKET, RBRACKET),
    K(RETURN, RETURN), K(LCTRL, LCONTROL), K(A, A), K(S, S), K(D, D), K(F, F), K(G, G), K(H, H), K(J, J),
    K(K, K), K(L, L), K(SEMICOLON, SEMICOLON), K(APOSTROPHE, APOSTROPHE), K(GRAVE, GRAVE), K(LSHIFT, LSHIFT),
    K(BACKSLASH, BACKSLASH), K(NONUSHASH, BACKSLASH), K(Z, Z), K(X, X), K(C, C), K(V, V), K(B, B), K(N, N),
    K(M, M), K(COMMA, COMMA), K(PERIOD, PERIOD), K(SLASH, SLASH), K(RSHIFT, RSHIFT), K(KP_MULTIPLY, MULTIPLY),
    K(LALT, LMENU), K(SPACE, SPACE), K(CAPSLOCK, CAPITAL), K(F1, F1), K(F2, F2), K(F3, F3), K(F4, F4),
    K(F5, F5), K(F6, F6), K(F7, F7), K(F8, F8), K(F9, F9), K(F10, F10), K(NUMLOCKCLEAR, NUMLOCK),
    K(SCROLLLOCK, SCROLL), K(KP_7, NUMPAD7), K(KP_8, NUMPAD8), K(KP_9, NUMPAD9), K(KP_MINUS, SUBTRACT),
    K(KP_4, NUMPAD4), K(KP_5, NUMPAD5), K(KP_6, NUMPAD6), K(KP_PLUS, ADD), K(KP_1, NUMPAD1), K(KP_2, NUMPAD2),
    K(KP_3, NUMPAD3), K(KP_0, NUMPAD0), K(KP_PERIOD, DECIMAL), K(NONUSBACKSLASH, OEM_102), K(F11, F11),
    K(F12, F12), K(F13, F13), K(F14, F14), K(F15, F15), K(INTERNATIONAL2, KANA), K(INTERNATIONAL1, ABNT_C1),
    K(INTERNATIONAL4, CONVERT), K(INTERNATIONAL5, NOCONVERT), K(INTERNATIONAL3, YEN),
    K(KP_EQUALS, NUMPADEQUALS), K(AUDIOPREV, CIRCUMFLEX), K(STOP, STOP), K(AUDIONEXT, NEXTTRACK),
    K(KP_ENTER, NUMPADENTER), K(RCTRL, RCONTROL), K(AUDIOMUTE, MUTE), K(MUTE, MUTE), K(CALCULATOR, CALCULATOR),
    K(AUDIOPLAY, PLAYPAUSE), K(AUDIOSTOP, MEDIASTOP), K(VOLUMEDOWN, VOLUMEDOWN), K(VOLUMEUP, VOLUMEUP),
    K(AC_HOME, WEBHOME), K(KP_COMMA, NUMPADCOMMA), K(KP_DIVIDE, DIVIDE), K(PRINTSCREEN, SYSRQ),
    K(RALT, RMENU), K(PAUSE, PAUSE), K(HOME, HOME), K(UP, UP), K(PAGEUP, PRIOR), K(LEFT, LEFT),
    K(RIGHT, RIGHT), K(END, END), K(DOWN, DOWN), K(PAGEDOWN, NEXT), K(INSERT, INSERT), K(DELETE, DELETE),
    K(LGUI, LWIN), K(RGUI, RWIN), K(APPLICATION, APPS), K(POWER, POWER), K(SLEEP, SLEEP),
    K(AC_SEARCH, WEBSEARCH), K(AC_BOOKMARKS, WEBFAVORITES), K(AC_REFRESH, WEBREFRESH), K(AC_STOP, WEBSTOP),
    K(AC_FORWARD, WEBFORWARD), K(AC_BACK, WEBBACK), K(COMPUTER, MYCOMPUTER), K(MAIL, MAIL),
    K(MEDIASELECT, MEDIASELECT),
};
#undef K

struct Maps {
    unsigned char toDik[SDL_NUM_SCANCODES] = {};
    short toSdl[256] = {};
    Maps()
    {
        for (SDikKey const& k : kTable) {
            toDik[k.scancode] = static_cast<unsigned char>(k.dik);
            // The first SDL key of a code is its reverse (two SDL keys share
            // DIK_BACKSLASH and DIK_MUTE).
            if (!toSdl[k.dik])
                toSdl[k.dik] = static_cast<short>(k.scancode);
        }
    }
};

Maps const& TheMaps()
{
    static const Maps maps;
    return maps;
}

} // namespace

int DikFromSdlScancode(int scancode)
{
    return scancode > 0 && scancode < SDL_NUM_SCANCODES ? TheMaps().toDik[scancode] : 0;
}

int SdlScancodeFromDik(int dik)
{
    return dik > 0 && dik < 256 ? TheMaps().toSdl[dik] : 0;
}

SDikKey const* DikTable(int& count)
{
    count = static_cast<int>(sizeof(kTable) / sizeof(kTable[0]));
    return kTable;
}
