#pragma once
// The digital sound output the lobby plays through: an output device on
// SDL2 audio (16-bit, at the rate asked) with a mixer of its own. Each
// sample plays one decoded memory image of a ".wav" (PCM, 8 or 16 bits, any
// rate) or ".mp3" file, with its own volume and pan, a status and an
// end-of-sample callback.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// Sample statuses.
constexpr int kSampleDone = 2;
constexpr int kSamplePlaying = 4;
constexpr int kSampleStopped = 8;

class CAudioDriver;
class CAudioSample;
// Called on the mixing thread when a playing sample reaches its end; it
// must not release samples.
using SampleEndCallback = void (*)(CAudioSample* sample);

// Decodes a memory image into interleaved 16-bit stereo at `rate`
// (resampled linearly). `extension` ".wav" or ".mp3" says which reader;
// false for anything it cannot read.
bool DecodeSoundImage(char const* extension, void const* data, std::size_t size, int rate,
                      std::vector<std::int16_t>& stereo);

class CAudioSample {
public:
    // Stops the sample and forgets its data: status done.
    void Init();
    // Decodes the image; false (and no data) when it cannot be read.
    bool SetFile(char const* extension, void const* data, std::size_t size);
    // From the start.
    void Start();
    // Stops where it is (status stopped); Resume goes on from there.
    void Stop();
    void Resume();
    // Ends it without the callback: status done.
    void End();
    int Status() const;
    // Volume 0 to 1; pan 0 left, 0.5 centre, 1 right.
    void SetVolumePan(float volume, float pan);
    float Volume() const;
    float Pan() const;
    void SetUserValue(int index, std::intptr_t value);
    std::intptr_t UserValue(int index) const;
    void SetEndCallback(SampleEndCallback callback);

private:
    friend class CAudioDriver;
    explicit CAudioSample(CAudioDriver& driver) : m_driver(driver) {}

    CAudioDriver& m_driver;
    std::vector<std::int16_t> m_data; // interleaved stereo
    std::size_t m_position = 0;       // in frames
    int m_status = kSampleDone;
    float m_volume = 1.0f, m_pan = 0.5f;
    std::intptr_t m_user[8] = {};
    SampleEndCallback m_callback = nullptr;
};

class CAudioDriver {
public:
    static constexpr int kMaxSamples = 64;

    // An output device at `rate` Hz, 16 bits, stereo; null when no audio
    // device opens.
    static std::unique_ptr<CAudioDriver> Open(int rate);
    // The same mixer with no device behind it: its output is what Mix
    // gives (tests, offline rendering).
    static std::unique_ptr<CAudioDriver> OpenOffline(int rate);
    ~CAudioDriver();
    CAudioDriver(CAudioDriver const&) = delete;
    CAudioDriver& operator=(CAudioDriver const&) = delete;

    // Null once kMaxSamples are allocated.
    CAudioSample* AllocateSample();
    void ReleaseSample(CAudioSample* sample);
    // Mixes the next `frames` frames of interleaved stereo output, as the
    // device asks for them; then calls the end callbacks of samples that
    // ended.
    void Mix(std::int16_t* out, int frames);
    int Rate() const { return m_rate; }
    // Frames the device asks for at a time (0 offline).
    int BufferFrames() const { return m_bufferFrames; }

private:
    friend class CAudioSample;
    explicit CAudioDriver(int rate) : m_rate(rate) {}

    int m_rate;
    int m_bufferFrames = 0;
    std::uint32_t m_device = 0;
    mutable std::mutex m_lock;
    // Held while end callbacks run, and by ReleaseSample, so that a sample
    // is never freed under its own callback.
    std::mutex m_callbackLock;
    std::vector<std::unique_ptr<CAudioSample>> m_samples;
    std::vector<float> m_accumulator;
};

} // namespace platform
