/*
 * Shows message boxes through SDL when a display is in use and answers them without a user
 * otherwise. MessageBoxW converts the texts to UTF-8 and tries the dialog; when that gives no
 * answer it asks the responder and then falls back to a default, logging the box to standard
 * error. The responder is shared state guarded by a mutex.
 */
#include "platform/msgbox/msgbox.h"

#include "platform/base/utf.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {
std::mutex g_msgboxLock;
MessageBoxResponder g_responder;

// The environment wins over the box type, even for a button the box lacks: "yes" answers an OK box
// with IDYES. An unknown word falls through to the type.
int DefaultAnswer(UINT type)
{
    if (char const* a = std::getenv("OB2_MSGBOX_ANSWER")) {
        if (!std::strcmp(a, "ok")) return IDOK;
        if (!std::strcmp(a, "yes")) return IDYES;
        if (!std::strcmp(a, "no")) return IDNO;
        if (!std::strcmp(a, "cancel")) return IDCANCEL;
    }
    switch (type & 0xF) {
    case MB_YESNO: return IDNO;
    case MB_OKCANCEL: return IDCANCEL;
    default: return IDOK;
    }
}

char const* AnswerName(int a)
{
    switch (a) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
    }
}

int ShowWithSdl(std::string const& text, std::string const& caption, UINT type)
{
    SDL_MessageBoxButtonData buttons[2] {};
    int n = 0;
    switch (type & 0xF) {
    case MB_YESNO:
        buttons[n++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
        buttons[n++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
        break;
    case MB_OKCANCEL:
        buttons[n++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
        buttons[n++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
        break;
    default:
        buttons[n++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
    }
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if ((type & 0xF0) == MB_ICONWARNING)
        flags = SDL_MESSAGEBOX_WARNING;
    else if ((type & 0xF0) == MB_ICONERROR)
        flags = SDL_MESSAGEBOX_ERROR;
    SDL_MessageBoxData data {flags, nullptr, caption.c_str(), text.c_str(), n, buttons, nullptr};
    int answer = -1;
    // A dialog closed without a button leaves the answer at -1, so it takes the same way as an SDL
    // failure: MessageBoxW goes on to the responder.
    if (SDL_ShowMessageBox(&data, &answer) != 0 || answer < 0)
        return -1;
    return answer;
}
} // namespace

bool IsHeadless()
{
    if (std::getenv("OB2_HEADLESS"))
        return true;
    if (char const* d = std::getenv("SDL_VIDEODRIVER"); d && (!std::strcmp(d, "offscreen") || !std::strcmp(d, "dummy")))
        return true;
    char const* x = std::getenv("DISPLAY");
    char const* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return !(x && *x) && !(w && *w);
}

void SetMessageBoxResponder(MessageBoxResponder responder)
{
    std::lock_guard<std::mutex> g(g_msgboxLock);
    g_responder = std::move(responder);
}

int MessageBoxW(HWND, char16_t const* text, char16_t const* caption, UINT type)
{
    std::u16string t = text ? text : u"";
    std::u16string c = caption ? caption : u"";
    std::string t8 = platform::Utf16ToUtf8(t);
    std::string c8 = platform::Utf16ToUtf8(c);
    int answer = -1;
    if (!IsHeadless())
        answer = ShowWithSdl(t8, c8, type);
    if (answer < 0) {
        MessageBoxResponder responder;
        {
            std::lock_guard<std::mutex> g(g_msgboxLock);
            // Copied so that the lock is released before the call. The mutex is not recursive, so
            // a responder that opened another box or replaced itself would otherwise deadlock.
            responder = g_responder;
        }
        answer = responder ? responder(t, c, type) : -1;
        // A responder may leave a box to the default answer.
        if (answer < 0)
            answer = DefaultAnswer(type);
        // Only the logged text is replaced, and the length is in UTF-16 units.
        if (type & kMessageBoxTextWithheld)
            t8 = "(" + std::to_string(t.size()) + " characters withheld)";
        std::fprintf(stderr, "[MessageBox] %s: %s -> %s\n", c8.c_str(), t8.c_str(), AnswerName(answer));
    }
    return answer;
}

BOOL MessageBeep(UINT)
{
    if (std::getenv("OB2_TRACE"))
        std::fputs("\a", stderr);
    return TRUE;
}
