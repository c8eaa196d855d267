#include "platform/audio_out/audio_out.h"

#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

std::uint32_t Le32(std::uint8_t const* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t Le16(std::uint8_t const* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The longest sound a sample plays, in seconds: a header's rate must not turn
// a small image into an output of gigabytes.
constexpr std::uint64_t kMaxSeconds = 30 * 60;

// Interleaved 16-bit samples of `channels` (1 or 2) at `from` Hz into
// stereo at `to` Hz; linear interpolation between neighbouring frames.
// False (nothing) for an output longer than kMaxSeconds.
bool ToStereo(std::vector<std::int16_t> const& in, int channels, long from, long to, std::vector<std::int16_t>& out)
{
    const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
    out.clear();
    if (frames == 0 || from <= 0 || to <= 0)
        return false;
    if (static_cast<std::uint64_t>(frames) > kMaxSeconds * static_cast<std::uint64_t>(from))
        return false;
    auto at = [&](std::size_t frame, int c) {
        return in[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channels == 2 ? c : 0)];
    };
    if (from == to) {
        out.reserve(frames * 2);
        for (std::size_t f = 0; f < frames; ++f) {
            out.push_back(at(f, 0));
            out.push_back(at(f, 1));
        }
        return true;
    }
    const std::size_t outFrames = static_cast<std::size_t>((static_cast<std::uint64_t>(frames) * to + from - 1) / from);
    out.resize(outFrames * 2);
    for (std::size_t i = 0; i < outFrames; ++i) {
        // Position in the input in 1/65536 frames.
        const std::uint64_t pos = (static_cast<std::uint64_t>(i) * from << 16) / static_cast<std::uint64_t>(to);
        const std::size_t f = static_cast<std::size_t>(pos >> 16);
        const std::int64_t frac = static_cast<std::int64_t>(pos & 0xFFFF);
        const std::size_t g = std::min(f + 1, frames - 1);
        for (int c = 0; c < 2; ++c) {
            const std::int64_t a = at(f, c), b = at(g, c);
            out[i * 2 + static_cast<std::size_t>(c)] = static_cast<std::int16_t>(a + ((b - a) * frac >> 16));
        }
    }
    return true;
}

bool DecodeWav(std::uint8_t const* p, std::size_t size, int rate, std::vector<std::int16_t>& stereo)
{
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0, bits = 0;
    long sampleRate = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= size) {
        const std::uint32_t length = Le32(p + at + 4);
        const std::size_t body = at + 8;
        const std::size_t available = size - body;
        if (std::memcmp(p + at, "fmt ", 4) == 0) {
            if (length < 16 || available < 16)
                return false;
            const std::uint16_t tag = Le16(p + body);
            channels = Le16(p + body + 2);
            sampleRate = static_cast<long>(Le32(p + body + 4));
            bits = Le16(p + body + 14);
            if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || sampleRate <= 0 ||
                sampleRate > 384000)
                return false;
            haveFormat = true;
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            if (!haveFormat)
                return false;
            // A data chunk that claims more than the image holds is cut to it.
            const std::size_t bytes = std::min<std::size_t>(length, available);
            const std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
            const std::size_t count = bytes / bytesPerSample / static_cast<std::size_t>(channels) *
                                      static_cast<std::size_t>(channels);
            std::vector<std::int16_t> samples(count);
            for (std::size_t i = 0; i < count; ++i)
                samples[i] = bits == 8 ? static_cast<std::int16_t>((p[body + i] - 128) * 256)
                                       : static_cast<std::int16_t>(Le16(p + body + 2 * i));
            return ToStereo(samples, channels, sampleRate, rate, stereo);
        }
        // Chunks are padded to an even length.
        const std::uint64_t next = static_cast<std::uint64_t>(body) + length + (length & 1);
        if (next > size)
            break;
        at = static_cast<std::size_t>(next);
    }
    return false;
}

bool DecodeMp3(void const* data, std::size_t size, int rate, std::vector<std::int16_t>& stereo)
{
    static const bool ready = mpg123_init() == MPG123_OK;
    if (!ready)
        return false;
    int error = 0;
    mpg123_handle* h = mpg123_new(nullptr, &error);
    if (!h)
        return false;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(h);
    for (long r : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(h, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    std::vector<std::int16_t> pcm;
    long sampleRate = 0;
    int channels = 0;
    bool ok = mpg123_open_feed(h) == MPG123_OK &&
              mpg123_feed(h, static_cast<unsigned char const*>(data), size) == MPG123_OK;
    while (ok) {
        unsigned char buffer[16384];
        std::size_t got = 0;
        const int r = mpg123_read(h, buffer, sizeof buffer, &got);
        if (r == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(h, &sampleRate, &channels, &encoding);
        }
        pcm.insert(pcm.end(), reinterpret_cast<std::int16_t*>(buffer),
                   reinterpret_cast<std::int16_t*>(buffer) + got / 2);
        if (r == MPG123_NEED_MORE || r == MPG123_DONE)
            break;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
            ok = false;
    }
    mpg123_delete(h);
    if (!ok || (channels != 1 && channels != 2) || sampleRate <= 0 || pcm.empty())
        return false;
    return ToStereo(pcm, channels, sampleRate, rate, stereo);
}

void SdlFill(void* user, Uint8* stream, int bytes)
{
    static_cast<CAudioDriver*>(user)->Mix(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

} // namespace

bool DecodeSoundImage(char const* extension, void const* data, std::size_t size, int rate,
                      std::vector<std::int16_t>& stereo)
{
    stereo.clear();
    if (!data || !extension)
        return false;
    if (SDL_strcasecmp(extension, ".wav") == 0)
        return DecodeWav(static_cast<std::uint8_t const*>(data), size, rate, stereo);
    if (SDL_strcasecmp(extension, ".mp3") == 0)
        return DecodeMp3(data, size, rate, stereo);
    return false;
}

// ---------------------------------------------------------------- sample

void CAudioSample::Init()
{
    std::lock_guard<std::mutex> lock(m_driver.m_lock);
    m_data.clear();
    m_position = 0;
    m_status = kSampleDone;
}

bool CAudioSample::SetFile(char const* extension, void const* data, std::size_t size)
{
    // Decoded outside the lock: the mixer goes on meanwhile.
    std::vector<std::int16_t> decoded;
    const bool ok = DecodeSoundImage(extension, data, size, m_driver.m_rate, decoded);
    std::lock_guard<std::mutex> lock(m_driver.m_lock);
    m_data.swap(decoded);
    m_position = 0;
    m_status = kSampleDone;
    return ok;
}

void CAudioSample::Start()
{
    std::lock_guard<std::mutex> lock(m_driver.m_lock);
    m_position = 0;
    m_status = m_data.empty() ? kSampleDone : kSamplePlaying;
}

void CAudioSample::Stop()
{
    std::lock_guard<std::mutex> lock(m_driver.m_lock);
    if (m_status == kSamplePlaying)
        m_status = kSampleStopped;
}

void CAudioSample::Resume()
{
    std::lock_guard<std::mutex> lock(m_driver.m_lock);
    if (m_status == kSampleStopped)
        m_status = kSamplePlaying;
}

void CAudioSample::End()
{
    std::lock_guard<std::mutex> lock(m_driver.m_lock);
    m_status = kSampleDone;
    m_position = m_data.size() / 2;
}

int CAudioSample::Status() const
{
    std::lock_guard<std::mutex> lock(m_driver.m_lock);
    return m_status;
}

void CAudioSample::SetVolumePan(float volume, float pan)
{
    std::lock_guard<std::mutex> lock(m_driver.m_lock);
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    m_pan = std::clamp(pan, 0.0f, 1.0f);
}

float CAudioSample::Volume() const
{
    std::lock_guard<std::mutex> lock(m_driver.m_lock);
    return m_volume;
}

float CAudioSample::Pan() const
{
    std::lock_guard<std::mutex> lock(m_driver.m_lock);
    return m_pan;
}

void CAudioSample::SetUserValue(int index, std::intptr_t value)
{
    std::lock_guard<std::mutex> lock(m_driver.m_lock);
    if (index >= 0 && index < 8)
        m_user[index] = value;
}

std::intptr_t CAudioSample::UserValue(int index) const
{
    std::lock_guard<std::mutex> lock(m_driver.m_lock);
    return index >= 0 && index < 8 ? m_user[index] : 0;
}

void CAudioSample::SetEndCallback(SampleEndCallback callback)
{
    std::lock_guard<std::mutex> lock(m_driver.m_lock);
    m_callback = callback;
}

// ---------------------------------------------------------------- driver

std::unique_ptr<CAudioDriver> CAudioDriver::Open(int rate)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    std::unique_ptr<CAudioDriver> driver(new CAudioDriver(rate));
    SDL_AudioSpec want {}, have {};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlFill;
    want.userdata = driver.get();
    driver->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (driver->m_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    driver->m_bufferFrames = have.samples;
    SDL_PauseAudioDevice(driver->m_device, 0);
    return driver;
}

std::unique_ptr<CAudioDriver> CAudioDriver::OpenOffline(int rate)
{
    return std::unique_ptr<CAudioDriver>(new CAudioDriver(rate));
}

CAudioDriver::~CAudioDriver()
{
    if (m_device) {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

CAudioSample* CAudioDriver::AllocateSample()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_samples.size() >= static_cast<std::size_t>(kMaxSamples))
        return nullptr;
    m_samples.push_back(std::unique_ptr<CAudioSample>(new CAudioSample(*this)));
    return m_samples.back().get();
}

void CAudioDriver::ReleaseSample(CAudioSample* sample)
{
    std::lock_guard<std::mutex> callbacks(m_callbackLock);
    std::lock_guard<std::mutex> lock(m_lock);
    m_samples.erase(std::remove_if(m_samples.begin(), m_samples.end(),
                                   [sample](auto const& s) { return s.get() == sample; }),
                    m_samples.end());
}

void CAudioDriver::Mix(std::int16_t* out, int frames)
{
    if (frames <= 0)
        return;
    std::lock_guard<std::mutex> callbacks(m_callbackLock);
    std::vector<CAudioSample*> ended;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_accumulator.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
        for (auto const& s : m_samples) {
            if (s->m_status != kSamplePlaying)
                continue;
            // Pan 0.5 plays both sides at full volume; towards one side the
            // other fades out.
            const float left = s->m_volume * std::min(1.0f, 2.0f * (1.0f - s->m_pan));
            const float right = s->m_volume * std::min(1.0f, 2.0f * s->m_pan);
            const std::size_t total = s->m_data.size() / 2;
            const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(frames), total - s->m_position);
            std::int16_t const* in = s->m_data.data() + s->m_position * 2;
            for (std::size_t i = 0; i < n; ++i) {
                m_accumulator[i * 2] += in[i * 2] * left;
                m_accumulator[i * 2 + 1] += in[i * 2 + 1] * right;
            }
            s->m_position += n;
            if (s->m_position >= total) {
                s->m_status = kSampleDone;
                ended.push_back(s.get());
            }
        }
        for (std::size_t i = 0; i < m_accumulator.size(); ++i)
            out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(m_accumulator[i], -32768.0f, 32767.0f)));
    }
    // Outside the mixing lock, so that a callback may start or end samples.
    for (CAudioSample* s : ended)
        if (SampleEndCallback callback = s->m_callback)
            callback(s);
}

} // namespace platform
