#pragma once
// Highlight and movie capture: the process's frame-capture record, which
// keeps half-size copies of the back buffer at an interval during a match
// and writes them as bitmaps "<base>_<k>.bmp" afterwards, and the frame
// core's steps that feed it and the highlight-movie recorder. Main thread
// only.
#include <cstdint>
#include <memory>

struct FrameCapture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t maxFrames = 0;
    std::int32_t intervalMs = 0;
    char baseName[128] = {};
    std::unique_ptr<std::uint8_t[]> buffer;
    std::int32_t frames = 0;
    bool enabled = false;
    bool captured = false;  // a capture happened since the start
    std::uint32_t lastMs = 0;
};

// The one record of the process.
FrameCapture& SGR_getFrameCapture();

// Enabled only when the size and the count are non-zero and the buffer of
// maxFrames frames (plus a bitmap header) could be allocated.
void CaptureInit(FrameCapture& capture, int width, int height, int maxFrames, int intervalMs, char const* baseName);
// True, counting the frame and keeping the time, when enabled, not full
// and more than the interval has passed since the last capture (the first
// capture always due).
bool CaptureDue(FrameCapture& capture, std::uint32_t nowMs);
// Appends a 32-bit surface of twice the capture size at half size: each
// pixel the mean of a 2 × 2 block per channel, alpha 255. False when
// disabled or the surface is smaller than twice the capture size.
bool CaptureAdd(FrameCapture& capture, void const* bits, int pitch, int sourceWidth, int sourceHeight);
// Writes each held frame into the folder as "<base>_<k>.bmp", bottom row
// first, and frees the buffer; stops at the first file that cannot be
// written. Returns the files written.
int CaptureWrite(FrameCapture& capture, char const* folder);
void CaptureDiscard(FrameCapture& capture);

// What a match start hands to the capture: the match record's values.
struct SGR_CaptureRequest {
    std::int32_t maxFrames = 0;
    std::int32_t intervalMs = 0;
    char const* baseName = "";
    char const* message = "";  // shown when a frame is captured
    bool replayLoaded = false;  // a loaded replay shows no message
    char const* movieName = "";
};

// The highlight-movie recorder as the frame core drives it.
struct SGR_MovieRecorderHooks {
    void (*configure)(char const* movieName, int preset, int width, int height, int format, float quality) = nullptr;
    void (*start)() = nullptr;
    void (*addFrame)(void* backBuffer) = nullptr;
    void (*stop)() = nullptr;
    bool (*running)() = nullptr;
};
void SGR_setMovieRecorder(SGR_MovieRecorderHooks const& hooks);
// Shows the capture message for a time (the shell's first timed message
// slot); a slot still showing one keeps it.
void SGR_setCaptureMessageSink(void (*show)(char const* text, int milliseconds));

void SGR_setupMovieCapture(SGR_CaptureRequest const& request);
void SGR_captureMovieFrame();
void SGR_stopMovieCapture();
// The highlight frames captured since the process started.
int SGR_highlightFramesCaptured();
void SGR_captureHighlightFrame();
// Capture paused (the movie steps skip frames).
void SGR_suspendCapture(bool on);
bool SGR_captureSuspended();
