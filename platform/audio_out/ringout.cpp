// The ring-buffer sound output and its three back ends.
#include "platform/audio_out/ringout.h"

#include <SDL.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace platform {

namespace {

std::mutex g_selectLock;
RingOutBackend g_backend = RingOutBackend::Sdl;
std::atomic<int> g_created {0};
std::atomic<bool> g_gateSdl {false};

// The file the WAV back end plays into. It outlives the devices, so that
// output re-created after a stall goes on in the same file.
struct WavSink {
    std::string path;
    std::FILE* file = nullptr;
    int channels = 0, rate = 0;
    std::uint32_t dataBytes = 0;

    void Close()
    {
        if (file)
            std::fclose(file);
        file = nullptr;
        channels = rate = 0;
        dataBytes = 0;
    }
    static void Put16(std::vector<std::uint8_t>& b, std::uint32_t v)
    {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    }
    static void Put32(std::vector<std::uint8_t>& b, std::uint32_t v)
    {
        Put16(b, v & 0xFFFF);
        Put16(b, v >> 16);
    }
    std::vector<std::uint8_t> Header() const
    {
        const bool extensible = channels > 2;
        const std::uint32_t fmtBytes = extensible ? 40 : 16;
        const std::uint32_t align = 2u * std::uint32_t(channels);
        std::vector<std::uint8_t> h;
        h.reserve(68);
        auto tag = [&h](char const* t) {
            for (int i = 0; i < 4; ++i)
                h.push_back(std::uint8_t(t[i]));
        };
        tag("RIFF");
        Put32(h, 4 + 8 + fmtBytes + 8 + dataBytes);
        tag("WAVE");
        tag("fmt ");
        Put32(h, fmtBytes);
        Put16(h, extensible ? 0xFFFE : 1);
        Put16(h, std::uint32_t(channels));
        Put32(h, std::uint32_t(rate));
        Put32(h, std::uint32_t(rate) * align);
        Put16(h, align);
        Put16(h, 16);
        if (extensible) {
            Put16(h, 22);
            Put16(h, 16);
            Put32(h, RingOutChannelMask(channels));
            // The PCM sub-format identifier.
            static const std::uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
            for (std::uint8_t b : pcm)
                h.push_back(b);
        }
        tag("data");
        Put32(h, dataBytes);
        return h;
    }
    // Appends PCM, starting a new file when the format differs from the one
    // it holds; the header is rewritten so the file is whole after each call.
    void Append(int ch, int hz, std::uint8_t const* data, std::size_t n)
    {
        if (path.empty())
            return;
        if (!file || ch != channels || hz != rate) {
            Close();
            file = std::fopen(path.c_str(), "wb+");
            if (!file)
                return;
            channels = ch;
            rate = hz;
            const auto h = Header();
            std::fwrite(h.data(), 1, h.size(), file);
        }
        std::fseek(file, 0, SEEK_END);
        std::fwrite(data, 1, n, file);
        dataBytes += std::uint32_t(n);
        const auto h = Header();
        std::fseek(file, 0, SEEK_SET);
        std::fwrite(h.data(), 1, h.size(), file);
        std::fflush(file);
    }
};
WavSink g_wav;

} // namespace

void RingOutSelect(RingOutBackend backend, std::string const& wavPath)
{
    std::lock_guard<std::mutex> lock(g_selectLock);
    g_backend = backend;
    g_wav.Close();
    g_wav.path = backend == RingOutBackend::WavFile ? wavPath : std::string();
}

RingOutBackend RingOutSelected()
{
    std::lock_guard<std::mutex> lock(g_selectLock);
    return g_backend;
}

std::uint32_t RingOutChannelMask(int channels)
{
    switch (channels) {
    case 4: return 0x33; // front left, front right, back left, back right
    case 6: return 0x3F; // the same with centre and low frequencies
    default: return 0;
    }
}

std::uint64_t RingOutNowNs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::uint64_t(t.tv_sec) * 1000000000ull + std::uint64_t(t.tv_nsec);
}

void RingOutSleepUntil(std::uint64_t deadlineNs)
{
    const std::uint64_t now = RingOutNowNs();
    timespec t {};
    if (deadlineNs <= now || deadlineNs - now > 200000000ull) {
        t.tv_nsec = 1000000;
        while (clock_nanosleep(CLOCK_MONOTONIC, 0, &t, &t) == EINTR) {
        }
        return;
    }
    t.tv_sec = time_t(deadlineNs / 1000000000ull);
    t.tv_nsec = long(deadlineNs % 1000000000ull);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

void RingOutGateSdlPullsForTesting(bool gated) { g_gateSdl = gated; }

bool RingOutTryRealtimePriority()
{
    sched_param p {};
    p.sched_priority = sched_get_priority_min(SCHED_FIFO);
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
}

struct RingOutDevice::Impl {
    RingOutBackend backend = RingOutBackend::Null;
    mutable std::mutex lock;
    std::vector<std::uint8_t> ring;
    int channels = 0, rate = 0;
    std::uint32_t frameBytes = 0;
    std::uint32_t play = 0; // bytes
    bool playing = false, lost = false;
    SDL_AudioDeviceID sdl = 0;
    bool sdlInit = false;
    // The test's gate on SDL's callback: pulls granted and taken, and the
    // bytes of the last one taken.
    bool gated = false;
    std::uint64_t grants = 0, pulls = 0;
    std::uint32_t lastPullBytes = 0;
    std::condition_variable pulled;
    // The null back end's cursor: the time of the last position update and
    // the fraction of a frame left over from it.
    std::chrono::steady_clock::time_point clockMark;
    double clockFrames = 0;

    // Whether the ring can be written or played: it exists and is not lost.
    int Usable() const
    {
        if (ring.empty())
            return RINGOUT_ERR_PARAM;
        return lost ? RINGOUT_ERR_LOST : RINGOUT_OK;
    }
    // Moves the play cursor over `bytes` (whole frames), handing each part to
    // `sink` (ring memory, length).
    template <class Sink>
    void Advance(std::uint32_t bytes, Sink&& sink)
    {
        while (bytes) {
            const std::uint32_t n = std::min<std::uint32_t>(bytes, std::uint32_t(ring.size()) - play);
            sink(ring.data() + play, n);
            play = (play + n) % std::uint32_t(ring.size());
            bytes -= n;
        }
    }
    void FollowClock()
    {
        if (backend != RingOutBackend::Null || !playing || lost || ring.empty())
            return;
        const auto now = std::chrono::steady_clock::now();
        clockFrames += std::chrono::duration<double>(now - clockMark).count() * rate;
        clockMark = now;
        const auto whole = std::uint64_t(clockFrames);
        clockFrames -= double(whole);
        const std::uint32_t frames = std::uint32_t(whole % (ring.size() / frameBytes));
        play = std::uint32_t((play + std::uint64_t(frames) * frameBytes) % ring.size());
    }
    static void SdlFill(void* user, Uint8* out, int len)
    {
        auto* self = static_cast<Impl*>(user);
        std::unique_lock<std::mutex> guard(self->lock);
        self->pulled.wait(guard, [self] { return !self->gated || self->grants > self->pulls; });
        if (self->grants > self->pulls) {
            ++self->pulls;
            self->lastPullBytes = std::uint32_t(len);
            self->pulled.notify_all();
        }
        if (!self->playing || self->lost || self->ring.empty()) {
            std::memset(out, 0, std::size_t(len));
            return;
        }
        self->Advance(std::uint32_t(len), [&out](std::uint8_t const* p, std::uint32_t n) {
            std::memcpy(out, p, n);
            out += n;
        });
    }
    void CloseSdl()
    {
        {
            // SDL holds the device while its callback runs: a callback
            // waiting at the gate must go on before the device can close.
            std::lock_guard<std::mutex> guard(lock);
            gated = false;
            pulled.notify_all();
        }
        if (sdl)
            SDL_CloseAudioDevice(sdl);
        sdl = 0;
    }
};

RingOutDevice::RingOutDevice(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

RingOutDevice::~RingOutDevice()
{
    ReleaseRing();
    if (m_impl->sdlInit)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<RingOutDevice> RingOutDevice::Create(int* result)
{
    auto impl = std::make_unique<Impl>();
    impl->backend = RingOutSelected();
    if (impl->backend == RingOutBackend::Sdl) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (result)
                *result = RINGOUT_ERR_NODRIVER;
            return nullptr;
        }
        impl->sdlInit = true;
    }
    ++g_created;
    if (result)
        *result = RINGOUT_OK;
    return std::unique_ptr<RingOutDevice>(new RingOutDevice(std::move(impl)));
}

int RingOutDevice::CreatedCountForTesting() { return g_created.load(); }

int RingOutDevice::MaxRate() const { return 48000; }

int RingOutDevice::CreateRing(int channels, int rate, std::uint32_t frames)
{
    if ((channels != 1 && channels != 2 && channels != 4 && channels != 6) || rate < 8000 || rate > 192000 ||
        frames == 0 || frames > (1u << 24))
        return RINGOUT_ERR_PARAM;
    ReleaseRing();
    Impl& d = *m_impl;
    {
        std::lock_guard<std::mutex> guard(d.lock);
        d.channels = channels;
        d.rate = rate;
        d.frameBytes = 2u * std::uint32_t(channels);
        d.ring.assign(std::size_t(frames) * d.frameBytes, 0);
        d.play = 0;
        d.playing = d.lost = false;
    }
    if (d.backend == RingOutBackend::Sdl) {
        SDL_AudioSpec want {}, have {};
        want.freq = rate;
        want.format = AUDIO_S16LSB;
        want.channels = Uint8(channels);
        want.samples = 512;
        want.callback = &Impl::SdlFill;
        want.userdata = &d;
        {
            std::lock_guard<std::mutex> guard(d.lock);
            d.gated = g_gateSdl;
        }
        // SDL converts to what the card has, as the sound system below a
        // secondary buffer does.
        d.sdl = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!d.sdl) {
            std::lock_guard<std::mutex> guard(d.lock);
            d.ring.clear();
            return RINGOUT_ERR_GENERIC;
        }
        SDL_PauseAudioDevice(d.sdl, 0);
    }
    return RINGOUT_OK;
}

void RingOutDevice::ReleaseRing()
{
    Impl& d = *m_impl;
    d.CloseSdl();
    std::lock_guard<std::mutex> guard(d.lock);
    d.ring.clear();
    d.playing = false;
}

int RingOutDevice::Lock(std::uint32_t offset, std::uint32_t length, void** first, std::uint32_t* firstBytes,
                        void** second, std::uint32_t* secondBytes)
{
    Impl& d = *m_impl;
    d.lock.lock();
    const auto size = std::uint32_t(d.ring.size());
    int result = d.Usable();
    if (result == RINGOUT_OK && (offset >= size || length > size || length % d.frameBytes || offset % d.frameBytes))
        result = RINGOUT_ERR_PARAM;
    if (result != RINGOUT_OK) {
        d.lock.unlock();
        return result;
    }
    const std::uint32_t a = std::min(length, size - offset);
    *first = d.ring.data() + offset;
    *firstBytes = a;
    *second = length > a ? d.ring.data() : nullptr;
    *secondBytes = length - a;
    return RINGOUT_OK;
}

int RingOutDevice::Unlock()
{
    m_impl->lock.unlock();
    return RINGOUT_OK;
}

int RingOutDevice::Play()
{
    Impl& d = *m_impl;
    std::lock_guard<std::mutex> guard(d.lock);
    if (int result = d.Usable())
        return result;
    if (!d.playing)
        d.clockMark = std::chrono::steady_clock::now();
    d.playing = true;
    return RINGOUT_OK;
}

int RingOutDevice::Stop()
{
    Impl& d = *m_impl;
    std::lock_guard<std::mutex> guard(d.lock);
    d.FollowClock();
    d.playing = false;
    return RINGOUT_OK;
}

std::uint32_t RingOutDevice::Status() const
{
    Impl& d = *m_impl;
    std::lock_guard<std::mutex> guard(d.lock);
    if (d.lost)
        return RINGOUT_LOST;
    return d.playing ? RINGOUT_PLAYING | RINGOUT_LOOPING : 0;
}

int RingOutDevice::GetCurrentPosition(std::uint32_t* play, std::uint32_t* write) const
{
    Impl& d = *m_impl;
    std::lock_guard<std::mutex> guard(d.lock);
    if (int result = d.Usable())
        return result;
    d.FollowClock();
    if (play)
        *play = d.play;
    if (write)
        *write = d.play;
    return RINGOUT_OK;
}

int RingOutDevice::Restore()
{
    Impl& d = *m_impl;
    std::lock_guard<std::mutex> guard(d.lock);
    if (d.ring.empty())
        return RINGOUT_ERR_PARAM;
    d.lost = false;
    d.playing = false;
    std::fill(d.ring.begin(), d.ring.end(), std::uint8_t(0));
    return RINGOUT_OK;
}

void RingOutDevice::StepForTesting(std::uint32_t frames)
{
    Impl& d = *m_impl;
    std::lock_guard<std::mutex> guard(d.lock);
    if (d.backend != RingOutBackend::WavFile || !d.playing || d.lost || d.ring.empty())
        return;
    std::lock_guard<std::mutex> select(g_selectLock);
    d.Advance(frames * d.frameBytes, [&d](std::uint8_t const* p, std::uint32_t n) {
        g_wav.Append(d.channels, d.rate, p, n);
    });
}

std::uint32_t RingOutDevice::PullForTesting()
{
    Impl& d = *m_impl;
    std::unique_lock<std::mutex> guard(d.lock);
    if (!d.gated || !d.sdl)
        return 0;
    const std::uint64_t want = ++d.grants;
    d.pulled.notify_all();
    d.pulled.wait(guard, [&d, want] { return d.pulls >= want || !d.gated; });
    return d.pulls >= want ? d.lastPullBytes : 0;
}

void RingOutDevice::LoseForTesting()
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->lost = true;
}

} // namespace platform
