// The frame-capture record and the frame core's capture steps.
#include "engine/render/frame/capture.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/movierecorder.h"
#include "platform/base/clocks.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// Keeps one process-wide capture record and one system-memory surface, and drives a separate movie
// recorder through replaceable function pointers. SGR_setupMovieCapture sizes the surface like the
// back buffer and the record at half of it. SGR_captureHighlightFrame then copies the back buffer
// into the surface and averages it into the record's single buffer, while SGR_captureMovieFrame
// hands the back buffer itself to the recorder. Highlight frames stay in memory until CaptureWrite
// turns them into files, so CaptureWrite has to run before SGR_stopMovieCapture, which discards
// them.
constexpr int kBitmapHeader = 54;
// The frame count and size come from the match record: their product is
// checked and capped, so a huge request disables the capture instead of
// wrapping or taking the machine's memory.
constexpr std::uint64_t kCaptureLimit = 512ull << 20;

FrameCapture g_capture;
// Owned here. It has the back buffer's size and format because GetRenderTargetData copies only
// between matching surfaces.
IDirect3DSurface9* g_systemSurface = nullptr;
// The frame core drives the engine's movie recorder unless a test plugs in
// its own.
SGR_MovieRecorderHooks MovieFileRecorderHooks()
{
    SGR_MovieRecorderHooks h;
    // The lambdas capture nothing, so they convert to plain function pointers. Each asks for the
    // recorder when it is called, so building this table during static initialisation does not
    // touch it.
    h.configure = [](char const* name, int preset, int width, int height, int format, float quality) {
        MOVIE_getRecorder().Setup(name, preset, width, height, static_cast<D3DFORMAT>(format), quality);
    };
    h.start = [] { MOVIE_getRecorder().Start(); };
    h.addFrame = [](void* back) { MOVIE_getRecorder().AddFrame(static_cast<IDirect3DSurface9*>(back)); };
    h.stop = [] { MOVIE_getRecorder().Stop(); };
    h.running = [] { return MOVIE_getRecorder().Recording(); };
    return h;
}
SGR_MovieRecorderHooks g_recorder = MovieFileRecorderHooks();
int g_highlightFramesCaptured = 0;
void (*g_showMessage)(char const*, int) = nullptr;
// A copy of the request's message, so the caller's string need not outlive the setup call.
char g_message[128] = {};
bool g_replayLoaded = false;
bool g_suspended = false;

// Bitmap fields are little-endian, so the low byte goes first whatever the host's byte order: 62
// becomes 3E 00.
void Put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v)
{
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

void ReleaseSystemSurface()
{
    if (g_systemSurface)
        g_systemSurface->Release();
    g_systemSurface = nullptr;
}

// A base name is a file name inside the capture folder: no folders, no way
// out of it.
bool PlainFileName(char const* name)
{
    // The separator and colon test already refuses "../escape"; the comparison is left to catch
    // the bare "..".
    return name && *name && !std::strpbrk(name, "/\\:") && std::strcmp(name, "..") != 0;
}

}  // namespace

FrameCapture& SGR_getFrameCapture()
{
    return g_capture;
}

void CaptureInit(FrameCapture& c, int width, int height, int maxFrames, int intervalMs, char const* baseName)
{
    // Frees the old buffer before a new one is allocated and clears the enabled flag, so each
    // early return below leaves the record disabled.
    CaptureDiscard(c);
    c.width = width;
    c.height = height;
    c.maxFrames = maxFrames;
    c.intervalMs = intervalMs;
    std::snprintf(c.baseName, sizeof c.baseName, "%s", baseName ? baseName : "");
    c.frames = 0;
    c.captured = false;
    if (width <= 0 || height <= 0 || maxFrames <= 0)
        return;
    // frames × width is below 2^62; past the limit it cannot fit, and below
    // it the full product stays below 2^62 as well.
    std::uint64_t const row = static_cast<std::uint64_t>(maxFrames) * static_cast<std::uint64_t>(width);
    // With 320 x 240 frames, 1747 of them need 536,678,454 bytes and fit under the 536,870,912
    // limit, while 1748 do not.
    std::uint64_t const bytes =
        row > kCaptureLimit ? kCaptureLimit + 1 : row * static_cast<std::uint64_t>(height) * 4 + kBitmapHeader;
    if (bytes > kCaptureLimit) {
        PRINT_printf(PRINT_GRAPHICS, "capture: %d frames of %d x %d exceed %llu bytes; capture disabled\n", maxFrames,
                     width, height, static_cast<unsigned long long>(kCaptureLimit));
        return;
    }
    // A failed allocation gives null instead of throwing, and the capture then just stays
    // disabled.
    c.buffer.reset(new (std::nothrow) std::uint8_t[bytes]);
    c.enabled = c.buffer != nullptr;
}

bool CaptureDue(FrameCapture& c, std::uint32_t nowMs)
{
    if (!c.enabled || c.frames >= c.maxFrames)
        return false;
    // The subtraction is done in unsigned 32 bits, so it survives the tick counter's wrap: from
    // 0xFFFFFFF0 to 0x10 is 32 ms. Exactly the interval is still too early.
    if (c.captured && static_cast<std::int64_t>(nowMs - c.lastMs) <= c.intervalMs)
        return false;
    // Only the time is noted here. The frame count grows in CaptureAdd, once the pixels are really
    // stored.
    c.captured = true;
    c.lastMs = nowMs;
    return true;
}

bool CaptureAdd(FrameCapture& c, void const* bits, int pitch, int sourceWidth, int sourceHeight)
{
    if (!c.enabled || !bits || c.frames >= c.maxFrames || sourceWidth < 2 * c.width || sourceHeight < 2 * c.height)
        return false;
    std::size_t const frameBytes = static_cast<std::size_t>(c.width) * c.height * 4;
    // Frames lie back to back after the space for one header. The check against maxFrames above
    // keeps this offset inside the buffer.
    std::uint8_t* out = c.buffer.get() + kBitmapHeader + frameBytes * static_cast<std::size_t>(c.frames);
    auto const* src = static_cast<std::uint8_t const*>(bits);
    for (int y = 0; y < c.height; ++y) {
        // Source rows are stepped by the pitch, which may be larger than the row's pixels need.
        std::uint8_t const* r0 = src + static_cast<std::ptrdiff_t>(2 * y) * pitch;
        std::uint8_t const* r1 = r0 + pitch;
        for (int x = 0; x < c.width; ++x, out += 4) {
            // Output pixel x takes source pixels 2x and 2x + 1 of both rows, at bytes 8x and 8x +
            // 4. The sum is at most 1020, computed as int, and the shift rounds down.
            for (int ch = 0; ch < 3; ++ch)
                out[ch] = static_cast<std::uint8_t>((r0[8 * x + ch] + r0[8 * x + 4 + ch] + r1[8 * x + ch] +
                                                     r1[8 * x + 4 + ch]) >> 2);
            out[3] = 255;
        }
    }
    ++c.frames;
    if (!g_replayLoaded && g_showMessage)
        g_showMessage(g_message, 1000);
    return true;
}

int CaptureWrite(FrameCapture& c, char const* folder)
{
    int written = 0;
    if (c.buffer && PlainFileName(c.baseName)) {
        std::uint32_t const frameBytes = static_cast<std::uint32_t>(c.width) * static_cast<std::uint32_t>(c.height) * 4;
        std::uint8_t header[kBitmapHeader] = {'B', 'M'};
        // Offsets follow the bitmap format: file size at 2, pixel data offset at 10, a 40-byte
        // info header from 14, then width, height, one plane and 32 bits a pixel. The fields left
        // at zero mean uncompressed data.
        Put32(header + 2, kBitmapHeader + frameBytes);
        Put32(header + 10, kBitmapHeader);
        Put32(header + 14, 40);
        Put32(header + 18, static_cast<std::uint32_t>(c.width));
        Put32(header + 22, static_cast<std::uint32_t>(c.height));
        Put16(header + 26, 1);
        Put16(header + 28, 32);
        for (int k = 0; k < c.frames; ++k) {
            std::string path = folder && *folder ? std::string(folder) + "/" : std::string();
            path += c.baseName + std::string("_") + std::to_string(k) + ".bmp";
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (!f)
                break;
            std::fwrite(header, 1, sizeof header, f);
            std::uint8_t const* frame = c.buffer.get() + kBitmapHeader + static_cast<std::size_t>(frameBytes) * k;
            // A positive height in the header means bottom-up rows, so the last row is written
            // first. Four bytes a pixel need no row padding.
            for (int y = c.height - 1; y >= 0; --y)
                std::fwrite(frame + static_cast<std::size_t>(y) * c.width * 4, 4, static_cast<std::size_t>(c.width), f);
            // Closing flushes what is still buffered, so a failure here means the file is not
            // counted.
            bool const ok = std::fclose(f) == 0;
            if (!ok)
                break;
            ++written;
        }
    } else if (c.buffer) {
        PRINT_printf(PRINT_GRAPHICS, "capture: \"%s\" is no plain file name; nothing written\n", c.baseName);
    }
    // Reached on every path, a refused name included, so a second call finds no buffer and returns
    // 0.
    c.buffer.reset();
    c.enabled = false;
    return written;
}

void CaptureDiscard(FrameCapture& c)
{
    c.buffer.reset();
    c.enabled = false;
}

void SGR_setMovieRecorder(SGR_MovieRecorderHooks const& hooks)
{
    // The table is copied. Its members may be null, since each one is tested before it is called.
    g_recorder = hooks;
}

void SGR_setCaptureMessageSink(void (*show)(char const*, int))
{
    g_showMessage = show;
}

void SGR_suspendCapture(bool on)
{
    g_suspended = on;
}

bool SGR_captureSuspended()
{
    return g_suspended;
}

void SGR_setupMovieCapture(SGR_CaptureRequest const& request)
{
    GWGL::DeviceHolder& device = GWGL::GetDeviceHolder();
    IDirect3DSurface9* back = nullptr;
    D3DSURFACE_DESC desc {};
    ReleaseSystemSurface();
    if (device.Device() && device.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK) {
        back->GetDesc(&desc);
        // GetBackBuffer added a reference; the description read above is all that is needed from
        // it.
        back->Release();
        if (device.CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                               &g_systemSurface, nullptr) != D3D_OK)
            g_systemSurface = nullptr;
    }
    std::snprintf(g_message, sizeof g_message, "%s", request.message ? request.message : "");
    g_replayLoaded = request.replayLoaded;
    if (!g_systemSurface) {
        CaptureDiscard(g_capture);
    } else {
        // Halving rounds down, so twice the capture size never exceeds the surface and
        // CaptureAdd's size check holds.
        CaptureInit(g_capture, static_cast<int>(desc.Width / 2), static_cast<int>(desc.Height / 2),
                    request.maxFrames, request.intervalMs, request.baseName);
    }
    if (SETTINGS_getInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE") && g_recorder.configure) {
        int const preset = SETTINGS_getInt("OPTIONS/WIDESCREEN") ? 1 : 5;
        g_recorder.configure(request.movieName ? request.movieName : "", preset, static_cast<int>(desc.Width),
                             static_cast<int>(desc.Height), static_cast<int>(desc.Format), 0.8f);
        if (g_recorder.start)
            g_recorder.start();
    }
}

void SGR_captureMovieFrame()
{
    if (!SETTINGS_getInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE") || g_suspended || !g_recorder.addFrame)
        return;
    IDirect3DSurface9* back = nullptr;
    GWGL::DeviceHolder& device = GWGL::GetDeviceHolder();
    if (!device.Device() || device.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK)
        return;
    g_recorder.addFrame(back);
    // The reference ends here, so a recorder that needs the surface after addFrame returns must
    // take its own.
    back->Release();
}

void SGR_stopMovieCapture()
{
    if (g_recorder.running && g_recorder.running() && g_recorder.stop)
        g_recorder.stop();
    CaptureDiscard(g_capture);
    ReleaseSystemSurface();
}

int SGR_highlightFramesCaptured() { return g_highlightFramesCaptured; }

void SGR_captureHighlightFrame()
{
    // CaptureDue comes last because it stamps the time; without a surface the interval must not
    // start.
    if (!g_systemSurface || !CaptureDue(g_capture, GetTickCount()))
        return;
    GWGL::DeviceHolder& device = GWGL::GetDeviceHolder();
    IDirect3DSurface9* back = nullptr;
    bool ok = device.Device() && device.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK &&
              device.Device()->GetRenderTargetData(back, g_systemSurface) == D3D_OK;
    // Released outside the success path, because the copy can fail after the back buffer was
    // obtained.
    if (back)
        back->Release();
    D3DLOCKED_RECT locked {};
    if (ok)
        ok = g_systemSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK;
    // A failed copy or lock, as with a lost device, ends the highlight capture until the next
    // setup instead of being retried each frame.
    if (!ok) {
        CaptureDiscard(g_capture);
        ReleaseSystemSurface();
        return;
    }
    D3DSURFACE_DESC desc {};
    g_systemSurface->GetDesc(&desc);
    // Has to run before UnlockRect, since the locked pointer is valid only until then.
    if (CaptureAdd(g_capture, locked.pBits, locked.Pitch, static_cast<int>(desc.Width),
                   static_cast<int>(desc.Height)))
        ++g_highlightFramesCaptured;
    g_systemSurface->UnlockRect();
}
