// Fuzz target of the GW-XA decoder: the first byte chooses the channel
// count (0 and 7 are refused), the batch length and the output format; then
// come chunks (a two-byte length, then the bytes) and request sizes.
#include <cstddef>
#include <cstdint>

#include "movie/codec/allocator.h"
#include "movie/decoders/gwxa.h"
#include "movie/testing/chunk_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint32_t channels = data[0] & 7;
    static const std::uint32_t kRates[] = {16, 800, 22050, 15};
    const std::uint32_t rate = kRates[(data[0] >> 3) & 3];
    const std::uint32_t format = (data[0] >> 5) & 1;
    jx::DefaultAllocator allocator;
    jx::Snd::CGWXABLKDecf decoder;
    if (!decoder.Init(&allocator, rate, channels, 0, 0)) {
        decoder.Release();
        return 0;
    }
    // (FeedDecoder says when a request delivered samples.)
    jx::testing::FeedDecoder(decoder, channels, format, data[0] & 0x80 ? 2 : 1, data + 1, size - 1);
    return 0;
}
