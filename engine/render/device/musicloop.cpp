// The highlight movie's music loop: repeat, chant mix, fade, hand-over.
//
// The work is done per sample of the header's width, in signed 16-bit form
// (8-bit WAV samples are unsigned around 128): the library takes signed
// 16-bit samples, and mixing or scaling the bytes of a 16-bit sample one by
// one would tear its two halves apart. The lengths stay in bytes of the
// music's own samples, as the movie's frame count and the fade window are
// reckoned in them.
#include "engine/render/device/musicloop.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

std::int32_t Read16(const std::uint8_t* p) { return std::int16_t(std::uint16_t(p[0] | p[1] << 8)); }
std::int32_t Read32(const std::uint8_t* p)
{
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

std::int16_t Sample(const std::uint8_t* p, int bytesPerSample)
{
    if (bytesPerSample == 1)
        return std::int16_t((int(p[0]) - 128) * 256);
    return std::int16_t(Read16(p));
}

bool Within(const std::uint8_t* data, std::size_t length, const std::uint8_t* image, std::size_t imageSize)
{
    return data >= image && data <= image + imageSize && length <= std::size_t(image + imageSize - data);
}

}  // namespace

bool MOVIE_buildMusicLoop(const MOVIE_MusicTrack& track)
{
    // The header's three fields end at byte 36.
    if (!track.musicImage || track.musicImageSize < 36 || !track.musicData || track.musicLength <= 0)
        return false;
    const std::int32_t channels = Read16(track.musicImage + 22);
    const std::int32_t rate = Read32(track.musicImage + 24);
    const std::int32_t bits = Read16(track.musicImage + 34);
    if (channels <= 0 || rate <= 0 || (bits != 8 && bits != 16))
        return false;
    if (!Within(track.musicData, std::size_t(track.musicLength), track.musicImage, track.musicImageSize))
        return false;
    if (track.frameRate <= 0 || track.recordedFrames < 0)
        return false;

    const int sampleBytes = bits / 8;
    const std::int64_t frameBytes = std::int64_t(channels) * sampleBytes;
    // A sample cut off at the end of the data is not copied: every copy must
    // start on a whole sample frame.
    const std::int64_t length = track.musicLength - track.musicLength % frameBytes;

    // Bytes a second in 64 bits: the header's rate is outside input.
    const float duration = float(track.musicLength) / float((std::int64_t(bits) * rate) / 8) / float(channels);
    if (duration < MOVIE_MIN_MUSIC_SECONDS || length == 0)
        return false;
    const float movie = float(track.recordedFrames) / float(track.frameRate);
    const float repeat = movie / duration;
    const auto copies = std::int64_t(repeat);
    const float fraction = repeat - float(copies);
    std::int64_t tail = std::int64_t(float(length) * fraction);
    tail -= tail % frameBytes;
    const std::int64_t total = copies * length + tail;
    if (total > std::numeric_limits<std::int32_t>::max())
        return false;

    // The track in samples of the music's width.
    const std::int64_t samples = total / sampleBytes;
    std::vector<std::int16_t> buffer;
    try {
        buffer.resize(std::size_t(samples));
    } catch (std::bad_alloc const&) {
        return false;
    }
    const std::int64_t perCopy = length / sampleBytes;
    for (std::int64_t i = 0; i < samples; ++i)
        buffer[std::size_t(i)] = Sample(track.musicData + (i % perCopy) * sampleBytes, sampleBytes);

    const std::int64_t chantSamples = track.chantData ? track.chantLength / sampleBytes : 0;
    if (chantSamples > 0 && samples > 0) {
        std::int64_t cursor = 0;
        for (std::int64_t j = 0; j < samples; ++j) {
            if (cursor == chantSamples)
                cursor = 0;
            const int chant = Sample(track.chantData + cursor * sampleBytes, sampleBytes);
            buffer[std::size_t(j)] = std::int16_t(buffer[std::size_t(j)] / 2 + chant / 2);
            ++cursor;
        }
    }

    const std::int64_t window = std::min<std::int64_t>(total, MOVIE_FADE_BYTES) / sampleBytes;
    for (std::int64_t k = 0; k < window; ++k) {
        std::int16_t& v = buffer[std::size_t(samples - window + k)];
        v = std::int16_t(double(v) * (double(window - k) / double(window)));
    }

    if (track.audioEntry)
        track.audioEntry(buffer.data(), channels, int((total * 8) / (std::int64_t(channels) * bits)), rate);
    return true;
}

MOVIE_AudioEntry MOVIE_bindAudioEntry(HMODULE library)
{
    return library ? reinterpret_cast<MOVIE_AudioEntry>(GetProcAddress(library, "AddAudioSamples")) : nullptr;
}
