// Fuzz target of the movie facility: the first byte picks the filter set,
// the rest is the movie file; every picture is taken and the sound decoded.
#include "platform/movie/moviestream.h"

#include <cstdint>
#include <cstdlib>
#include <vector>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const platform::EMovieFilters kSets[] = {platform::EMovieFilters::kMpeg,
                                                     platform::EMovieFilters::kAviMpeg4v3,
                                                     platform::EMovieFilters::kProbed};
    auto movie = platform::CMovieStream::OpenMemory(data + 1, size - 1, kSets[data[0] % 3]);
    if (!movie)
        return 0;
    FuzzReached();
    if (movie->Width() <= 0 || movie->Height() <= 0 || movie->Width() > 4096 || movie->Height() > 4096)
        std::abort();
    std::vector<std::uint32_t> pixels;
    while (movie->NextFrame(pixels) == 1)
        if (pixels.size() != static_cast<size_t>(movie->Width()) * static_cast<size_t>(movie->Height()))
            std::abort();
    std::vector<std::int16_t> stereo;
    movie->DecodeSound(22050, stereo);
    if (stereo.size() % 2 != 0)
        std::abort();
    return 0;
}
