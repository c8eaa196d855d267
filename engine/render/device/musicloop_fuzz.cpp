// Music and chant images of any bytes: the header is checked before the
// loop divides by it, and the loop reads only inside the images.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/device/musicloop.h"
#include "platform/testing/fuzzreach.h"

namespace {
int Sink(const short* samples, int channels, int frames, int)
{
    volatile short sum = 0;
    for (long i = 0; i < long(frames) * channels; ++i)
        sum = short(sum + samples[i]);
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    // Bytes 0-1: the movie's frames (at most 300) and rate; byte 2: where the
    // music's samples start; byte 3: the chant's share of the rest.
    const int frames = (data[0] | (data[1] & 1) << 8) % 301;
    const int rate = 1 + (data[1] >> 1) % 60;
    const std::vector<std::uint8_t> rest(data + 4, data + size);
    const std::size_t chantBytes = rest.size() * data[3] / 256;
    const std::vector<std::uint8_t> music(rest.begin(), rest.end() - std::ptrdiff_t(chantBytes));
    const std::vector<std::uint8_t> chant(rest.end() - std::ptrdiff_t(chantBytes), rest.end());
    MOVIE_MusicTrack t;
    t.recordedFrames = frames;
    t.frameRate = rate;
    t.musicImage = music.data();
    t.musicImageSize = music.size();
    const std::size_t start = std::min<std::size_t>(data[2], music.size());
    t.musicData = music.data() + start;
    t.musicLength = std::int32_t(music.size() - start);
    t.chantData = chant.empty() ? nullptr : chant.data();
    t.chantLength = std::int32_t(chant.size());
    t.audioEntry = Sink;
    if (MOVIE_buildMusicLoop(t))
        FuzzReached();
    return 0;
}
