// Fuzz target of the GW layer-3 decoder: the first byte chooses the channel
// layout (mono, one shared stereo stream, three or six mono streams), the
// output format and the rate (31 is refused); then come chunks (a two-byte
// length, then the bytes) and request sizes. The seeds in
// gwl3_fuzz_corpus/ hold chunks of lame-made files repacked by
// testdata/gwl3_repack.py.
#include <cstddef>
#include <cstdint>

#include "movie/codec/allocator.h"
#include "movie/decoders/gwl3.h"
#include "movie/testing/chunk_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static const std::uint32_t kChannels[] = {1, 2, 3, 6};
    static const std::uint32_t kRates[] = {44100, 8000, 32, 31};
    const std::uint32_t channels = kChannels[data[0] & 3];
    const std::uint32_t format = (data[0] >> 2) & 1;
    const std::uint32_t rate = kRates[(data[0] >> 3) & 3];
    jx::DefaultAllocator allocator;
    jx::Snd::CGWLayer3DecF decoder;
    if (!decoder.Init(&allocator, rate, channels, 0, 0)) {
        decoder.Release();
        return 0;
    }
    // (FeedDecoder says when a request delivered samples.)
    jx::testing::FeedDecoder(decoder, channels, format, data[0] & 0x80 ? 2 : 1, data + 1, size - 1);
    return 0;
}
