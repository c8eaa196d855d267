// SDL's text events as the system input method sends them, arbitrary: one
// batch of plain and extended editing events and text inputs with any
// bytes and cursors is ordered, then turned into window messages, and the
// composition is read back. The batch must stay the same events, and the
// cursor inside the composition.
#include "platform/imm/imm.h"
#include "platform/window/input.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "platform/testing/fuzzreach.h"

namespace {

// The leading letter keeps the three kinds apart, so an event that changed its type would describe
// itself differently. The cursor goes in as well for the two editing kinds; plain input has none.
std::string Describe(SDL_Event const& e)
{
    switch (e.type) {
    case SDL_TEXTEDITING: return "E" + std::to_string(e.edit.start) + e.edit.text;
    case SDL_TEXTEDITING_EXT: return "X" + std::to_string(e.editExt.start) + e.editExt.text;
    default: return std::string("I") + e.text.text;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    // Made on the first run and kept for the life of the process, so later inputs reuse one
    // context instead of creating one each.
    static HIMC const context = [] {
        HIMC c = ImmCreateContext();
        ImmAssociateContext(nullptr, c);
        return c;
    }();
    size_t at = 0;
    // Past the end of the data this gives 0, so an event whose text used up the input still gets a
    // cursor.
    auto byte = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
    std::vector<SDL_Event> batch;
    while (at < size && batch.size() < 16) {
        std::uint8_t head = byte();
        size_t length = std::min<size_t>(byte() % 80, size - at);
        std::string text(reinterpret_cast<char const*>(data + at), length);
        at += length;
        // Events carry zero-terminated strings, so the text ends at its first zero byte, whichever
        // event kind takes it.
        text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
        SDL_Event e {};
        switch (head % 3) {
        case 0:
            e.type = SDL_TEXTEDITING;
            // Takes at most 31 bytes, so longer text is cut, possibly inside a UTF-8 sequence. The
            // extended event below takes the text whole.
            std::strncpy(e.edit.text, text.c_str(), sizeof e.edit.text - 1);
            // The cast makes cursors from -128 to 127: the byte 0xFF gives -1, a cursor before the
            // text.
            e.edit.start = static_cast<std::int8_t>(byte());
            break;
        case 1:
            e.type = SDL_TEXTEDITING_EXT;
            e.editExt.text = SDL_strdup(text.c_str());
            e.editExt.start = static_cast<std::int8_t>(byte());
            break;
        default:
            e.type = SDL_TEXTINPUT;
            std::strncpy(e.text.text, text.c_str(), sizeof e.text.text - 1);
            break;
        }
        batch.push_back(e);
    }
    // Described before the ordering, which works in place and leaves no earlier state to compare
    // with.
    std::vector<std::string> before;
    for (auto const& e : batch)
        before.push_back(Describe(e));
    platform::ImeOrderTextEvents(batch.data(), batch.size());
    std::vector<std::string> after;
    for (auto const& e : batch)
        after.push_back(Describe(e));
    // Sorting both lists takes the order out of the comparison; an event lost, doubled or altered
    // still shows.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (before != after)
        __builtin_trap();
    for (SDL_Event& e : batch) {
        SInputMessage out[16];
        TranslateInputEvent(&e, out, 16);
        LONG bytes = ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0);
        LONG cursor = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
        // The length is in bytes and the cursor in UTF-16 units: 6 bytes are 3 units, so 0 to 3
        // pass, 3 being the place after the last unit. A negative length means the context was not
        // known.
        if (bytes < 0 || (bytes > 0 && (cursor < 0 || cursor > bytes / 2)))
            __builtin_trap();
        // The event made a composition.
        if (bytes > 0)
            FuzzReached();
        // Each read with a buffer takes one commit, which is what ends this loop; the size query
        // alone takes none.
        while (ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0) > 0) {
            char16_t result[256];
            ImmGetCompositionStringW(context, GCS_RESULTSTR, result, sizeof result);
        }
        // Only the extended event owns heap text. It is freed here because the translation above
        // still reads it.
        if (e.type == SDL_TEXTEDITING_EXT)
            SDL_free(e.editExt.text);
    }
    return 0;
}
