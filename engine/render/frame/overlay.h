#pragma once
// The debug overlay drawn over the finished frame: positioned text lines
// (at most 32 a frame), a message history fed by SGR_printf (16 lines of 80
// characters, newest first) and the television safe-area frame. Main
// thread only.
#include <cstdint>

constexpr int kSGRQueuedTexts = 32;
constexpr int kSGRTextChars = 80;
constexpr int kSGRHistoryLines = 16;
constexpr int kSGRFormatChars = 10240;
constexpr int kSGROverlayTextSize = 14;

int SGR_printf(char const* format, ...) __attribute__((format(printf, 1, 2)));
int SGR_printAt(float x, float y, char const* format, ...) __attribute__((format(printf, 3, 4)));
int SGR_printAtColour(std::uint32_t colour, float x, float y, char const* format, ...)
    __attribute__((format(printf, 4, 5)));
void SGR_drawTexts();
void SGR_drawDebugOverlay();
void SGR_initOverlay();
void SGR_freeOverlay();
// The string sprite gives up its rendered text (the sprite stays).
void SGR_releaseOverlayText();
// The safe frame, while the setting "DRAW_SAFE_FRAME" is non-zero.
void SGR_drawSafeFrame();
void SGR_setSafeArea(float x, float y, float width, float height);
void SGR_getSafeArea(float* x, float* y, float* width, float* height);
std::uint64_t SGR_readTimestamp();

std::uint32_t SGR_getOverlayFlags();
void SGR_setOverlayFlags(std::uint32_t flags);

// What the overlay holds (tests and the diagnostics screen).
struct SGR_QueuedText {
    char text[84];
    float x, y;
    std::uint32_t colour;
};
int SGR_queuedTextCount();
SGR_QueuedText const& SGR_queuedText(int index);
int SGR_historyCount();
char const* SGR_historyLine(int index);  // 0 newest
