#pragma once
// An audio decoder under test: made through the decoder lookup from a
// tracking allocator, fed by a test chunk stream, asked for 16-bit or float
// samples.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"
#include "movie/testing/chunk_stream.h"

namespace jx::testing {

struct DecoderUnderTest {
    explicit DecoderUnderTest(std::uint32_t code) : fourcc(code) {}
    std::uint32_t fourcc;
    TrackingAllocator allocator{"decoder test"};
    // Before the decoder: a decoder's release hands its current chunk back
    // to its stream, which must still be there.
    TestStream stream;
    CreatedAudioDecoder created;
    std::uint32_t channels = 0;

    // Creates it for `rate` and `ch` and attaches the stream (id 1); false
    // when the decoder refuses.
    bool Create(std::uint32_t rate, std::uint32_t ch)
    {
        channels = ch;
        const std::uintptr_t p[] = {reinterpret_cast<std::uintptr_t>(&allocator), rate, ch, 0, 0};
        if (!created.Create(*FindDecoder(fourcc, CodecGroup::kAudio), p))
            return false;
        created.Get()->AttachInput(&stream, 1);
        return true;
    }
    std::vector<std::int16_t> Ask(std::uint32_t frames)
    {
        bool past = false;
        auto out = AskDecoder<std::int16_t>(*created.Get(), frames, channels, &past);
        EXPECT_FALSE(past) << "wrote past what it reported";
        return out;
    }
    std::vector<float> AskFloat(std::uint32_t frames) { return AskDecoder<float>(*created.Get(), frames, channels); }
};

}  // namespace jx::testing
