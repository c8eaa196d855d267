// The highlight-movie recorder: capture surfaces, the movie library's four
// entries, the frame capture, the WAV reading and the music choice.
#include "engine/render/device/movierecorder.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/musicloop.h"
#include "engine/platform/util/rand.h"
#include "platform/base/files.h"
#include "platform/base/utf.h"

namespace {

// Records rendered frames and a sound track through a movie library that is loaded at run time.
// Setup fixes the path, the sizes and the music, Start makes the capture surfaces and binds the
// library's entries, AddFrame scales and reads back one frame, and Stop mixes the sound, shuts the
// library down and unloads it. The calls belong in that order, because Start takes the size from
// Setup and Stop derives the sound track from the frames counted in between. The WAV reader hands
// out pointers into the caller's image, so the loaded files stay in the recorder until Stop has
// used them.
std::uint32_t WavRead32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint32_t WavRead16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }

// The fixed format fields read before the two forms part end at byte 35, so an image of 37 bytes
// covers them all.
constexpr std::size_t kWavMinimum = 37;
constexpr std::size_t kStrictDataStart = 44;
// "data" must be among the first 1000 chunk headers after fmt.
constexpr int kMaxChunks = 1000;

// An empty file that opens counts as read and gives an empty vector; MOVIE_readWav then refuses it
// by size.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

bool MOVIE_readWav(const std::uint8_t* image, std::size_t size, bool strict, MovieWav* out) {
    *out = MovieWav{};
    if (!image || size < kWavMinimum) return false;
    if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0 ||
        std::memcmp(image + 12, "fmt ", 4) != 0 || WavRead16(image + 20) != 1)
        return false;
    const std::uint32_t channels = WavRead16(image + 22);
    const std::uint32_t bits = WavRead16(image + 34);
    // The block size must agree with the other two fields: 2 channels of 16 bits need 4, and 1
    // channel of 8 bits needs 1.
    if (channels == 0 || (bits != 8 && bits != 16) || WavRead16(image + 32) != channels * bits / 8) return false;
    std::size_t dataStart;
    if (strict) {
        // The samples run from byte 44; a file of 37 to 43 bytes has none.
        if (WavRead32(image + 16) != 16 || size < kStrictDataStart) return false;
        dataStart = kStrictDataStart;
    } else {
        // The fmt body starts at byte 20, so a length of 16 puts the next chunk header at 36 and a
        // length of 18 puts it at 38. The length comes from the file and may point far past the
        // end, which the loop checks before it reads.
        std::size_t at = 20 + std::size_t(WavRead32(image + 16));
        bool found = false;
        for (int n = 0; n < kMaxChunks; ++n) {
            // The order matters: size - at is unsigned and would wrap if at had already passed the
            // end.
            if (at > size || size - at < 8) return false;
            if (std::memcmp(image + at, "data", 4) == 0) {
                found = true;
                break;
            }
            const std::size_t length = WavRead32(image + at + 4);
            // The header is known to fit, so this subtraction cannot wrap. A chunk at 36 with
            // length 26 moves the walk to 70.
            if (length > size - at - 8) return false;
            at += 8 + length;
        }
        if (!found) return false;
        dataStart = at + 8;
    }
    // The length is handed out as a signed 32-bit number, so a longer sample range is refused
    // rather than turned negative.
    if (size - dataStart > 0x7FFFFFFFu) return false;
    out->channels = std::int32_t(channels);
    out->rate = std::int32_t(WavRead32(image + 24));
    out->bits = std::int32_t(bits);
    out->data = image + dataStart;
    // The range runs to the end of the image, so data plus length stays inside it. A strict image
    // of exactly 44 bytes gives length 0 and is accepted.
    out->length = std::int32_t(size - dataStart);
    // A rate of 0, or one that turns negative as a signed number, is refused here with the fields
    // already filled in, so out counts only after true.
    return out->rate > 0;
}

void MOVIE_sizeForMode(int mode, std::int32_t* width, std::int32_t* height) {
    switch (mode) {
        case 1: *width = 640, *height = 352; break;
        case 2: *width = 720, *height = 480; break;
        case 3: *width = 1280, *height = 720; break;
        case 4: *width = 1024, *height = 768; break;
        case 5: *width = 640, *height = 480; break;
        default:
            if (mode <= 0) *width = 480, *height = 320;
            break;
    }
}

std::string MOVIE_randomAudioSample(const char* folder) {
    std::vector<std::string> names;
    const std::string pattern = std::string(folder ? folder : "") + "/*.wav";
    WIN32_FIND_DATAW found {};
    HANDLE find = FindFirstFileW(platform::Utf8ToUtf16(pattern).c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = platform::Utf16ToUtf8(found.cFileName);
            // The pattern also matches folders, so a folder called "sub.wav" has to be dropped by
            // its attribute.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.find(".wav") != std::string::npos)
                names.push_back(name);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    if (names.empty()) return {};
    // The generator is drawn from after the empty check, so a folder without music leaves its
    // sequence untouched. With three names, a draw of 7 picks index 1.
    const std::uint32_t r = PRES_next(PRES_FRAME);
    return std::string(folder) + "/" + names[r % names.size()];
}

MovieRecorder& MOVIE_getRecorder()
{
    static MovieRecorder recorder;
    return recorder;
}

void MovieRecorder::ReleaseSurfaces()
{
    ++m_releaseCalls;
    if (m_target)
        m_target->Release();
    if (m_systemCopy)
        m_systemCopy->Release();
    // Cleared pointers make a second release harmless and let AddFrame see that there is nothing
    // to capture into.
    m_target = m_systemCopy = nullptr;
}

bool MovieRecorder::CreateSurfaces()
{
    ++m_createCalls;
    // With the setting off the call is still counted, and surfaces that already exist are left
    // alone.
    if (Settings::Instance().GetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE") == 0)
        return false;
    // The release made here is taken back out of the count, so a re-creation doesn't show up as a
    // release call of its own.
    unsigned const releases = m_releaseCalls;
    ReleaseSurfaces();
    m_releaseCalls = releases;
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    if (!holder.Device() || m_width == 0 || m_height == 0)
        return false;
    if (holder.CreateRenderTarget(m_width, m_height, m_format, D3DMULTISAMPLE_NONE, 0, FALSE, &m_target, nullptr) <
        0)
        return false;
    // GetRenderTargetData copies into a system-memory surface of the source's size and format, so
    // both surfaces are made with the same values.
    if (holder.CreateOffscreenPlainSurface(m_width, m_height, m_format, D3DPOOL_SYSTEMMEM, &m_systemCopy, nullptr) <
        0) {
        ReleaseSurfaces();
        return false;
    }
    return true;
}

void MovieRecorder::ForgetMusic()
{
    m_music.clear();
    m_chant.clear();
    // The two MovieWav records point into the vectors cleared above and must be reset along with
    // them.
    m_musicWav = m_chantWav = MovieWav {};
    m_musicLength = m_chantLength = 0;
    m_musicPath.clear();
}

bool MovieRecorder::Setup(const char* path, int mode, int sourceWidth, int sourceHeight, D3DFORMAT format,
                          float quality)
{
    ForgetMusic();
    m_path.clear();
    m_frameCount = 0;
    const std::size_t length = path ? std::strlen(path) : 0;
    if (length > kMaxPath) {
        PRINT_printf(PRINT_GRAPHICS, "movie: the movie path has %zu bytes, more than %zu; no recording\n", length,
                     kMaxPath);
        return false;
    }
    m_path = path ? path : "";
    m_format = format;
    // A negative size becomes 0, which differs from the movie size, so AddFrame then goes through
    // the scaling surface.
    m_sourceWidth = UINT(sourceWidth > 0 ? sourceWidth : 0);
    m_sourceHeight = UINT(sourceHeight > 0 ? sourceHeight : 0);
    m_quality = quality;
    // These are the values a mode above 5 keeps: the size of the previous setup, or 640 x 480 on
    // the first one.
    std::int32_t w = m_width ? std::int32_t(m_width) : 640, h = m_height ? std::int32_t(m_height) : 480;
    MOVIE_sizeForMode(mode, &w, &h);
    m_width = UINT(w);
    m_height = UINT(h);
    return LoadMusic();
}

bool MovieRecorder::LoadMusic()
{
    const std::string root = m_dataRoot.empty() ? std::string() : m_dataRoot + "/";
    const std::string chosen = MOVIE_randomAudioSample((root + "data2/audio/replaymusic").c_str());
    if (chosen.empty()) {
        PRINT_printf(PRINT_GRAPHICS, "movie: no replay music; the movie is silent\n");
        return true;
    }
    // "zdata/" holds replacements of the data files.
    const std::string relative = chosen.substr(root.size());
    if (!ReadWholeFile(root + "zdata/" + relative, &m_music) && !ReadWholeFile(chosen, &m_music)) {
        PRINT_printf(PRINT_GRAPHICS, "movie: %s cannot be read; the movie is silent\n", chosen.c_str());
        ForgetMusic();
        return false;
    }
    if (!MOVIE_readWav(m_music.data(), m_music.size(), false, &m_musicWav)) {
        PRINT_printf(PRINT_GRAPHICS, "movie: %s is no usable music; the movie is silent\n", chosen.c_str());
        ForgetMusic();
        return false;
    }
    m_musicPath = chosen;
    m_musicLength = m_musicWav.length;
    // A chant exists for two rates; music at another rate, such as 32000 Hz, is dropped altogether
    // instead of playing alone.
    const char* chant = m_musicWav.rate == 22050   ? "data2/audio/replaychant/RamLoopHigh_Bass22050.wav"
                        : m_musicWav.rate == 44100 ? "data2/audio/replaychant/RamLoopHigh_Bass44100.wav"
                                                   : nullptr;
    if (!chant) {
        PRINT_printf(PRINT_GRAPHICS, "movie: music at %d Hz has no chant; the movie is silent\n", m_musicWav.rate);
        ForgetMusic();
        return false;
    }
    if (!ReadWholeFile(root + "zdata/" + chant, &m_chant) && !ReadWholeFile(root + chant, &m_chant)) {
        PRINT_printf(PRINT_GRAPHICS, "movie: the chant %s is missing; the music plays alone\n", chant);
        m_chant.clear();
        return false;
    }
    if (!MOVIE_readWav(m_chant.data(), m_chant.size(), true, &m_chantWav)) {
        PRINT_printf(PRINT_GRAPHICS, "movie: the chant %s is unreadable; the music plays alone\n", chant);
        m_chant.clear();
        return false;
    }
    // The mix takes the chant's samples in the music's format.
    if (m_chantWav.rate != m_musicWav.rate || m_chantWav.channels != m_musicWav.channels ||
        m_chantWav.bits != m_musicWav.bits) {
        PRINT_printf(PRINT_GRAPHICS, "movie: the chant's format differs from the music's; the music plays alone\n");
        m_chant.clear();
        // m_chantLength is still 0, so HasChant stays false. Unlike a missing or unreadable chant,
        // this case counts as success.
        m_chantWav = MovieWav {};
        return true;
    }
    m_chantLength = m_chantWav.length;
    return true;
}

void MovieRecorder::Start()
{
    if (m_recording)
        ReleaseSurfaces();
    // Without surfaces the recorder doesn't enter the recording state and the library isn't
    // loaded.
    if (!CreateSurfaces())
        return;
    m_library = LoadLibraryW(platform::Utf8ToUtf16(m_libraryName).c_str());
    if (m_library) {
        m_initialize = reinterpret_cast<InitializeFn>(GetProcAddress(m_library, "Initialize"));
        m_addFrameData = reinterpret_cast<AddFrameFn>(GetProcAddress(m_library, "AddFrameData"));
        m_addAudio = reinterpret_cast<AudioFn>(GetProcAddress(m_library, "AddAudioSamples"));
        m_shutdown = reinterpret_cast<ShutdownFn>(GetProcAddress(m_library, "Shutdown"));
        // Each entry is tested before its call, so a missing one costs just its own step.
        if (!m_initialize || !m_addFrameData || !m_addAudio || !m_shutdown)
            PRINT_printf(PRINT_GRAPHICS, "movie: the movie library lacks an entry; those calls are left out\n");
        if (m_initialize)
            m_initialize(int(m_width), int(m_height), m_path.c_str(), 400, float(kFramesPerSecond), m_quality, 18);
    } else {
        PRINT_printf(PRINT_GRAPHICS, "movie: %s not loaded (%s); frames are counted, nothing is written\n",
                     m_libraryName.c_str(), GetLastLibraryError());
    }
    m_recording = true;
}

bool MovieRecorder::AddFrame(IDirect3DSurface9* backBuffer)
{
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    IDirect3DDevice9* device = holder.Device();
    if (!device || !backBuffer || !m_systemCopy)
        return false;
    IDirect3DSurface9* source = backBuffer;
    // A back buffer that already has the movie size is read back directly, without the stretch.
    if (m_sourceWidth != m_width || m_sourceHeight != m_height) {
        if (!m_target || device->StretchRect(backBuffer, nullptr, m_target, nullptr, D3DTEXF_LINEAR) != D3D_OK)
            return false;
        source = m_target;
    }
    if (device->GetRenderTargetData(source, m_systemCopy) != D3D_OK)
        return false;
    D3DLOCKED_RECT locked {};
    if (m_systemCopy->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        return false;
    // The locked pitch in pixels: rows of the read-back may be padded.
    if (m_addFrameData)
        m_addFrameData(locked.pBits, int(m_width), int(m_height), locked.Pitch / 4);
    m_systemCopy->UnlockRect();
    // The count rises even without a library, and Stop passes it on as the length of the
    // recording.
    ++m_frameCount;
    return true;
}

bool MovieRecorder::Stop()
{
    bool result = true;
    if (m_musicLength > 0) {
        MOVIE_MusicTrack track;
        track.recordedFrames = m_frameCount;
        track.frameRate = kFramesPerSecond;
        track.musicImage = m_music.data();
        track.musicImageSize = m_music.size();
        track.musicData = m_musicWav.data;
        track.musicLength = m_musicLength;
        track.chantData = m_chantLength > 0 ? m_chantWav.data : nullptr;
        track.chantLength = m_chantLength;
        track.audioEntry = m_addAudio;
        // The library answers 0 when it took the samples.
        static int s_audioResult;
        // The static outlives the call, so a failure from an earlier recording would otherwise
        // fail this one too.
        s_audioResult = 0;
        struct Capture {
            // The audio entry is a plain function pointer and cannot carry an object, so the
            // wrapper reaches the real entry through the shared recorder and leaves the answer in
            // the static.
            static int Call(const short* s, int c, int n, int r) {
                return s_audioResult = MOVIE_getRecorder().m_addAudio ? MOVIE_getRecorder().m_addAudio(s, c, n, r) : 0;
            }
        };
        if (m_addAudio)
            track.audioEntry = &Capture::Call;
        result = MOVIE_buildMusicLoop(track) && s_audioResult == 0;
    }
    ReleaseSurfaces();
    m_recording = false;
    ForgetMusic();
    // Shutdown lies inside the library, so it has to run before FreeLibrary, and after the sound
    // track has been handed over.
    if (m_shutdown)
        m_shutdown();
    if (m_library)
        FreeLibrary(m_library);
    m_library = nullptr;
    m_initialize = nullptr;
    m_addFrameData = nullptr;
    m_addAudio = nullptr;
    m_shutdown = nullptr;
    return result;
}
