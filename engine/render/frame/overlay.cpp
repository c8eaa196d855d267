// The debug overlay: text queue, message history and the safe frame.
#include "engine/render/frame/overlay.h"

#include "engine/platform/settings/settings.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/textures/sprites.h"
#include "platform/base/sysinfo.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Keeps everything the debug overlay remembers between calls in one static state object, reached
// through Overlay(). Text takes one of two paths: positioned lines are formatted into a bounded
// queue that SGR_drawTexts draws with one reused sprite and then empties, while SGR_printf splits
// its output into rows of a history that callers read by index. Both paths format into the same
// scratch buffer and copy the result out before returning. The safe frame is separate: an outline
// drawn in pixel projection from the stored area while a bound setting is non-zero.
struct OverlayState {
    SGR_QueuedText texts[kSGRQueuedTexts] = {};
    int textCount = 0;
    char history[kSGRHistoryLines][kSGRTextChars + 1] = {};
    int historyCount = 0;
    char secondHistory[kSGRHistoryLines][kSGRTextChars + 1] = {};
    char format[kSGRFormatChars + 1] = {};
    std::uint32_t flags = 0;
    float safeArea[4] = {};
    std::int32_t drawSafeFrame = 0;
    bool safeFrameBound = false;
    std::unique_ptr<GWLAB::StringSprite> sprite;
};

OverlayState& Overlay()
{
    // Built on first use and kept until program exit, so the address of drawSafeFrame given to the
    // settings store stays valid.
    static OverlayState state;
    return state;
}

// The caller keeps n at 80 or less: a row has 81 bytes and the last is for the terminator.
void PushHistoryLine(char const* line, std::size_t n)
{
    OverlayState& o = Overlay();
    // Moves rows 0 to 14 down by one (15 * 81 = 1215 bytes), dropping the oldest. The ranges
    // overlap, hence memmove.
    std::memmove(o.history[1], o.history[0], sizeof o.history - sizeof o.history[0]);
    std::memcpy(o.history[0], line, n);
    o.history[0][n] = 0;
    if (o.historyCount < kSGRHistoryLines) ++o.historyCount;
}

int QueueText(std::uint32_t colour, float x, float y, char const* format, va_list args)
{
    OverlayState& o = Overlay();
    // A full queue refuses the text before formatting it, so the caller gets 0.
    if (o.textCount >= kSGRQueuedTexts) return 0;
    int const n = std::vsnprintf(o.format, sizeof o.format, format, args);
    // Both tests are needed: "%c" with a zero character returns 1 yet leaves an empty string,
    // which is not queued.
    if (n > 0 && o.format[0]) {
        SGR_QueuedText& t = o.texts[o.textCount++];
        std::memset(t.text, 0, sizeof t.text);
        // At most 80 of the 84 bytes are filled, so the cleared tail ends the string. The return
        // value still counts the uncut text.
        std::memcpy(t.text, o.format, std::min<std::size_t>(std::strlen(o.format), kSGRTextChars));
        t.x = x, t.y = y, t.colour = colour;
    }
    return n;
}

}  // namespace

int SGR_printf(char const* format, ...)
{
    OverlayState& o = Overlay();
    va_list args;
    va_start(args, format);
    int const n = std::vsnprintf(o.format, sizeof o.format, format, args);
    va_end(args);
    char const* p = o.format;
    while (*p) {
        // Takes one row per pass, up to a line break or 80 characters. 200 characters without a
        // break give rows of 80, 80 and 40.
        std::size_t len = 0;
        while (p[len] && p[len] != '\n' && p[len] != '\r' && len < std::size_t(kSGRTextChars)) ++len;
        PushHistoryLine(p, len);
        p += len;
        // Skips one break character only. A row cut at 80 has none to skip, and a final line feed
        // adds no empty row.
        if (*p == '\n' || *p == '\r') ++p;
    }
    return n;
}

int SGR_printAt(float x, float y, char const* format, ...)
{
    va_list args;
    va_start(args, format);
    int const n = QueueText(0, x, y, format, args);
    va_end(args);
    return n;
}

int SGR_printAtColour(std::uint32_t colour, float x, float y, char const* format, ...)
{
    va_list args;
    va_start(args, format);
    int const n = QueueText(colour, x, y, format, args);
    va_end(args);
    return n;
}

void SGR_initOverlay()
{
    OverlayState& o = Overlay();
    if (!o.sprite) o.sprite = std::make_unique<GWLAB::StringSprite>();
    o.textCount = 0;
    std::memset(o.history, 0, sizeof o.history);
    std::memset(o.secondHistory, 0, sizeof o.secondHistory);
    o.historyCount = 0;
}

void SGR_freeOverlay()
{
    OverlayState& o = Overlay();
    if (!o.sprite) return;
    // The texture is released while the sprite still exists. Queue and history are left as they
    // are.
    o.sprite->ReleaseTexture();
    o.sprite.reset();
}

void SGR_releaseOverlayText()
{
    if (OverlayState& o = Overlay(); o.sprite)
        o.sprite->ReleaseTexture();
}

void SGR_drawTexts()
{
    OverlayState& o = Overlay();
    if (!o.sprite) SGR_initOverlay();
    for (int i = 0; i < o.textCount; ++i) {
        SGR_QueuedText const& t = o.texts[i];
        std::u16string wide(t.text, t.text + std::strlen(t.text));
        // Colour 0, which SGR_printAt passes, stands for opaque white.
        o.sprite->Set(0, wide.c_str(), t.colour ? t.colour : 0xffffffffu, kSGROverlayTextSize, false, 0, 0, 0, 0, 0);
        o.sprite->SetPosition(t.x, t.y);
        o.sprite->Draw();
    }
    o.textCount = 0;
}

void SGR_drawDebugOverlay() { SGR_drawTexts(); }

void SGR_setSafeArea(float x, float y, float width, float height)
{
    float* a = Overlay().safeArea;
    a[0] = x, a[1] = y, a[2] = width, a[3] = height;
}

void SGR_getSafeArea(float* x, float* y, float* width, float* height)
{
    const float* a = Overlay().safeArea;
    *x = a[0], *y = a[1], *width = a[2], *height = a[3];
}

void SGR_drawSafeFrame()
{
    OverlayState& o = Overlay();
    // Bound once; again when the store was started anew (the key is gone).
    if (!o.safeFrameBound || !Settings::Instance().Exists("DRAW_SAFE_FRAME")) {
        Settings::Instance().BindInt("DRAW_SAFE_FRAME", &o.drawSafeFrame);
        o.safeFrameBound = true;
    }
    // The binding above is made even when nothing is drawn, so switching the setting on later
    // takes effect.
    if (!o.drawSafeFrame || !SGR_hasImmediateState()) return;
    float const x = o.safeArea[0], y = o.safeArea[1], w = o.safeArea[2], h = o.safeArea[3];
    float const p[4][4] = {{x, y, 0, 1}, {x + w, y, 0, 1}, {x + w, y + h, 0, 1}, {x, y + h, 0, 1}};
    int const mode = SGR_getProjectionMode();
    SGR_setProjectionMode(kSGRPerspectiveProjection);
    SGR_setProjectionMode(kSGRPixelProjection);
    GWGL::RenderContext* screen = SGR_getScreenContext();
    // Depth writing is switched off and on again only if it was on, so a caller that had it off
    // keeps it off.
    bool const depthWrite = screen && screen->GetDepthWrite();
    if (depthWrite)
        SGR_setDepthWrite(false);
    SGR_setDepthTest(false);  // compare "always"
    SGR_resetWorldMatrix();
    SGR_clearTexture();
    SGR_beginPrimitive(1);
    SGR_setColour(0xffff00ffu);
    for (int i = 0; i < 4; ++i) {
        SGR_vertex(p[i]);
        // The modulo closes the outline: the last edge runs from corner 3 back to corner 0.
        SGR_vertex(p[(i + 1) % 4]);
    }
    SGR_endPrimitive();
    if (depthWrite)
        SGR_setDepthWrite(true);
    SGR_setDepthTest(true);  // back to less-or-equal
    SGR_setProjectionMode(mode);
}

std::uint64_t SGR_readTimestamp() { return platform::ReadTimeStampCounter(); }

std::uint32_t SGR_getOverlayFlags() { return Overlay().flags; }
void SGR_setOverlayFlags(std::uint32_t flags) { Overlay().flags = flags; }

int SGR_queuedTextCount() { return Overlay().textCount; }
// The index must be below SGR_queuedTextCount(). The reference points into the live queue, whose
// slots are reused after a draw.
SGR_QueuedText const& SGR_queuedText(int index) { return Overlay().texts[index]; }
int SGR_historyCount() { return Overlay().historyCount; }
// The pointer names a row, not a message: the next SGR_printf line shifts other text into it.
char const* SGR_historyLine(int index) { return Overlay().history[index]; }
