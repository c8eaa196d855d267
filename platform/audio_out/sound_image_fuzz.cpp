// Fuzz target of the sound images a sample plays: the first byte picks the
// reader (WAV or MP3) and the output rate, the rest is the image.
#include "platform/audio_out/audio_out.h"

#include <cstdint>
#include <cstdlib>
#include <vector>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const int kRates[] = {8000, 22050, 44100, 48000};
    const char* extension = (data[0] & 1) ? ".mp3" : ".wav";
    const int rate = kRates[(data[0] >> 1) & 3];
    std::vector<std::int16_t> stereo;
    const bool ok = platform::DecodeSoundImage(extension, data + 1, size - 1, rate, stereo);
    if (ok)
        FuzzReached();
    // Whatever is decoded is whole stereo frames.
    if (ok && (stereo.empty() || stereo.size() % 2 != 0) && extension[1] == 'm')
        std::abort();
    if (stereo.size() % 2 != 0)
        std::abort();
    return 0;
}
