// Fuzz target of the IMA ADPCM decoders: the first bytes choose the decoder,
// its rate and channel count and the output format; then come chunks (a
// two-byte length, then the bytes) and request sizes, in any order.
#include <cstddef>
#include <cstdint>

#include "movie/codec/allocator.h"
#include "movie/decoders/ima_adpcm.h"
#include "movie/testing/chunk_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    static const std::uint32_t kRates[] = {5512, 11025, 22050, 44100, 48000, 8000};
    const std::uint32_t rate = kRates[(data[0] >> 1) % 6];
    const std::uint32_t channels = 1 + (data[0] >> 4) % 3;  // 3 is refused
    const std::uint32_t format = (data[0] >> 6) & 1;
    jx::DefaultAllocator allocator;
    jx::AudioDecoder_MsImaAdpcm msad;
    jx::AudioDecoder_FlvImaAdpcm flad;
    jx::AudioDecoder& decoder = (data[0] & 1) ? static_cast<jx::AudioDecoder&>(flad) : msad;
    if (!decoder.Init(&allocator, rate, channels, 0, 0)) {
        decoder.Release();
        return 0;
    }
    // (FeedDecoder says when a request delivered samples.)
    jx::testing::FeedDecoder(decoder, channels, format, data[0] & 0x80 ? 2 : 1, data + 1, size - 1);
    return 0;
}
