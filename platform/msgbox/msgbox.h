#pragma once
// Message boxes. With a display they are real dialogs; headless (no display,
// SDL's offscreen or dummy video driver, or OB2_HEADLESS set) they are
// written to standard error and answered by the responder.
#include "platform/base/wintypes.h"
#include "platform/window/winmsg.h"

#include <functional>
#include <string_view>

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONINFORMATION = 0x40;
// Our own bit, ignored by real dialogs: the text holds a secret, so a
// headless box writes only its length to standard error (the responder
// still gets the text).
constexpr UINT kMessageBoxTextWithheld = 0x80000000u;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int MessageBoxW(HWND owner, char16_t const* text, char16_t const* caption, UINT type);

// Answers headless message boxes. Without one, a headless box answers OK to
// an OK box and the refusing button (No, Cancel) otherwise, unless
// OB2_MSGBOX_ANSWER names the answer ("ok", "yes", "no", "cancel").
// A negative answer leaves the box to the default answer.
using MessageBoxResponder = std::function<int(std::u16string_view text, std::u16string_view caption, UINT type)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

// True when no display is used (see above).
bool IsHeadless();

// MessageBeep stand-in: a bell on standard error when tracing.
BOOL MessageBeep(UINT type);
