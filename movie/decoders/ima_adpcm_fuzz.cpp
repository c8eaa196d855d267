// Fuzz target of the IMA ADPCM decoders: the first bytes choose the decoder,
// its rate and channel count and the output format; then come chunks (a
// two-byte length, then the bytes) and request sizes, in any order.
#include <cstddef>
#include <cstdint>
#include <vector>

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
    jx::testing::TestStream stream;
    std::vector<std::uint32_t> requests;
    std::size_t at = 1;
    while (at + 2 < size) {
        const std::uint32_t word = data[at] | data[at + 1] << 8;
        at += 2;
        if (word & 0x8000) {
            requests.push_back(word & 0x1FFF);
            continue;
        }
        const std::size_t len = std::min<std::size_t>(word, size - at);
        stream.Add(data[0] & 0x80 ? 2 : 1, std::vector<std::uint8_t>(data + at, data + at + len));
        at += len;
    }
    if (!decoder.Init(&allocator, rate, channels, 0, 0)) {
        decoder.Release();
        return 0;
    }
    decoder.AttachInput(&stream, 1);
    decoder.AttachInput(nullptr, 2);
    requests.push_back(100000);
    std::vector<float> out;
    for (std::uint32_t frames : requests) {
        out.assign(std::size_t{frames} * channels, 0.0f);
        jx::SampleRequest r{out.data(), 0, 0, frames, format};
        jx::SampleRequest* rp = &r;
        decoder.Process(&rp);
        if (r.frames > frames)
            __builtin_trap();
    }
    decoder.Release();
    return 0;
}
