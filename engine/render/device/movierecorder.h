#pragma once
// The highlight-movie recorder: every rendered back-end frame, scaled to the
// movie size and read back, handed to the movie library, which is loaded
// from the engine's own folder when a recording starts; at the end a sound
// track (a replay-music file chosen by the match's generator, the crowd
// chant mixed in) and the library shut down and unloaded. Its two capture
// surfaces are released and made again around a device reset. Main thread
// only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/library/library.h"

// A WAV file's PCM format and where its samples lie in the file image.
struct MovieWav {
    std::int32_t channels = 0, rate = 0, bits = 0;
    const std::uint8_t* data = nullptr;
    std::int32_t length = 0;  // bytes
};
// strict: the fmt chunk is 16 bytes and the samples start at byte 44 (the
// chant); otherwise the chunks after fmt are walked to "data" (at most 1000
// chunks, each inside the file). False for anything else, for no channels
// and for sample widths other than 8 and 16 bits.
bool MOVIE_readWav(const std::uint8_t* image, std::size_t size, bool strict, MovieWav* out);

// The movie size of a size mode; a mode above 5 keeps the size given.
void MOVIE_sizeForMode(int mode, std::int32_t* width, std::int32_t* height);

// "%s/%s" of one of the folder's ".wav" files (not folders), chosen by the
// match's seeded generator in the order the folder listing returns them;
// empty when none.
std::string MOVIE_randomAudioSample(const char* folder);

class MovieRecorder {
public:
    static constexpr int kFramesPerSecond = 30;
    static constexpr std::size_t kMaxPath = 259;

    bool Recording() const { return m_recording; }
    // Releases both capture surfaces.
    void ReleaseSurfaces();
    // Only while "PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE" is on: makes both
    // surfaces again at the movie size and format; false when the setting
    // is off or a creation fails.
    bool CreateSurfaces();

    // The movie's path, size mode, the back buffer's size and format and
    // the quality; chooses and reads the music. False when the music or the
    // chant cannot be used (the movie is then silent); true without music.
    // A path longer than 259 bytes refuses the recording.
    bool Setup(const char* path, int mode, int sourceWidth, int sourceHeight, D3DFORMAT format, float quality);
    // Surfaces, the library and its Initialize; started even without the
    // library (frames are then counted and nothing is written).
    void Start();
    // One back-buffer frame; false on a device failure (not counted).
    bool AddFrame(IDirect3DSurface9* backBuffer);
    // The sound track, the library's Shutdown and unloading. True when the
    // library took the track (or there was no music).
    bool Stop();

    IDirect3DSurface9* Target() const { return m_target; }
    IDirect3DSurface9* SystemCopy() const { return m_systemCopy; }
    // How often the screen context released and re-created the surfaces.
    unsigned ReleaseCalls() const { return m_releaseCalls; }
    unsigned CreateCalls() const { return m_createCalls; }
    std::int32_t Width() const { return static_cast<std::int32_t>(m_width); }
    std::int32_t Height() const { return static_cast<std::int32_t>(m_height); }
    std::int32_t FrameCount() const { return m_frameCount; }
    bool LibraryLoaded() const { return m_library != nullptr; }
    bool HasMusic() const { return m_musicLength > 0; }
    bool HasChant() const { return m_chantLength > 0; }
    const std::string& MusicPath() const { return m_musicPath; }

    // Where the library and the data folders are taken from; the engine's
    // own folder and the current folder unless a test says otherwise.
    void SetLibraryName(const char* name) { m_libraryName = name ? name : "jxmovie.so"; }
    void SetDataRoot(const char* folder) { m_dataRoot = folder ? folder : ""; }

private:
    using InitializeFn = int (*)(int, int, const char*, int, float, float, int);
    using AddFrameFn = int (*)(const void*, int, int, int);
    using AudioFn = int (*)(const short*, int, int, int);
    using ShutdownFn = int (*)();

    bool LoadMusic();
    void ForgetMusic();

    bool m_recording = false;
    UINT m_width = 0;
    UINT m_height = 0;
    D3DFORMAT m_format = D3DFMT_X8R8G8B8;
    IDirect3DSurface9* m_target = nullptr;
    IDirect3DSurface9* m_systemCopy = nullptr;
    unsigned m_releaseCalls = 0;
    unsigned m_createCalls = 0;

    float m_quality = 0.8f;
    std::int32_t m_frameCount = 0;
    std::string m_path;
    UINT m_sourceWidth = 640, m_sourceHeight = 480;
    std::string m_musicPath;
    std::vector<std::uint8_t> m_music, m_chant;
    MovieWav m_musicWav, m_chantWav;
    std::int32_t m_musicLength = 0, m_chantLength = 0;
    HMODULE m_library = nullptr;
    InitializeFn m_initialize = nullptr;
    AddFrameFn m_addFrameData = nullptr;
    AudioFn m_addAudio = nullptr;
    ShutdownFn m_shutdown = nullptr;
    std::string m_libraryName = "jxmovie.so";
    std::string m_dataRoot;
};

MovieRecorder& MOVIE_getRecorder();
