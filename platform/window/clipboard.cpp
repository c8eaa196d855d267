// The text clipboard on SDL.
#include "platform/window/clipboard.h"

#include "platform/base/utf.h"
#include "platform/window/sdlvideo.h"

#include <SDL.h>

namespace platform {

namespace {

// SDL keeps the clipboard in its video subsystem; it is started once here
// when nothing else has started it yet (a window or the device usually has).
bool VideoReady()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    static bool const started = StartSdlVideo();
    return started;
}

} // namespace

bool SetClipboardUtf16(std::u16string_view text)
{
    if (!VideoReady())
        return false;
    return SDL_SetClipboardText(Utf16ToUtf8(text).c_str()) == 0;
}

bool HasClipboardText()
{
    return VideoReady() && SDL_HasClipboardText() == SDL_TRUE;
}

std::u16string GetClipboardUtf16()
{
    if (!HasClipboardText())
        return {};
    char* text = SDL_GetClipboardText();
    if (!text)
        return {};
    std::u16string out = Utf8ToUtf16(text);
    SDL_free(text);
    return out;
}

}  // namespace platform
