// The library's whole public surface: four plain functions bound by name.
#include "movie/recorder/recorder.h"

// C linkage keeps each name unmangled, so a host that looks up the plain string "Initialize" finds
// it. The visibility attribute keeps the symbol exported even when the library is built with
// hidden visibility. Renaming a function here breaks hosts at run time.
#define JX_EXPORT extern "C" __attribute__((visibility("default")))

JX_EXPORT int Initialize(int width, int height, const char* path, int dataRate, float frameRate, float quality,
                         int speed)
{
    return jx::recorder::Initialize(width, height, path, dataRate, frameRate, quality, speed);
}

JX_EXPORT int AddFrameData(const void* pixels, int width, int height, int pitchInPixels)
{
    return jx::recorder::AddFrameData(pixels, width, height, pitchInPixels);
}

JX_EXPORT int AddAudioSamples(const short* samples, int channels, int count, int sampleRate)
{
    return jx::recorder::AddAudioSamples(samples, channels, count, sampleRate);
}

JX_EXPORT int Shutdown() { return jx::recorder::Shutdown(); }
