#pragma once
// The system clipboard's text, through SDL's UTF-8 text clipboard. It stands
// in for the narrow and wide text formats alike: what one program puts there
// every other reads as text. With the offscreen video driver (tests, headless
// runs) the clipboard is the process's own.
#include <string>
#include <string_view>

namespace platform {

// Replaces the clipboard's contents; false when the clipboard cannot be
// reached (no video subsystem).
bool SetClipboardUtf16(std::u16string_view text);
// True when the clipboard holds text (an empty clipboard holds none).
bool HasClipboardText();
// The clipboard's text; empty when it holds none or cannot be read.
std::u16string GetClipboardUtf16();

}  // namespace platform
