#pragma once
// A chunk stream for decoder tests and fuzz targets: chunks of several
// inputs, handed out in the order added; the current id is that of the
// first chunk waiting. With it, asking an audio decoder for samples and
// feeding one from fuzz input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "movie/codec/codec.h"
#include "platform/testing/fuzzreach.h"

namespace jx::testing {

class TestStream final : public ChunkStream {
public:
    void Add(std::uint32_t id, std::vector<std::uint8_t> bytes)
    {
        storage_.push_back(std::move(bytes));
        chunks_.push_back(Chunk{id, static_cast<std::uint32_t>(storage_.back().size()), storage_.back().data(), 0});
    }
    std::uint32_t CurrentStreamId() override
    {
        for (Chunk& c : chunks_)
            if (c.state == 0)
                return c.streamId;
        return 0;
    }
    Chunk* TakeChunk() override
    {
        for (Chunk& c : chunks_)
            if (c.state == 0) {
                c.state = 1;
                return &c;
            }
        return nullptr;
    }
    void ReturnChunk(Chunk* c) override
    {
        c->state = 2;
        ++returned;
    }
    int returned = 0;

private:
    std::deque<std::vector<std::uint8_t>> storage_;
    std::deque<Chunk> chunks_;
};

// Asks for `frames` in `format` (1 float, 0 16-bit) and returns what was
// delivered; a sample just past that is checked to be untouched.
template <typename Sample>
std::vector<Sample> AskDecoder(AudioDecoder& decoder, std::uint32_t frames, std::uint32_t channels,
                               bool* wrotePast = nullptr)
{
    const Sample mark = static_cast<Sample>(0x5555);
    std::vector<Sample> out(std::size_t{frames} * channels + 8, mark);
    SampleRequest r{out.data(), 0, 0, frames, sizeof(Sample) == 4 ? 1u : 0u};
    SampleRequest* rp = &r;
    decoder.Process(&rp);
    if (wrotePast)
        *wrotePast = r.frames > frames || out[std::size_t{r.frames} * channels] != mark;
    out.resize(std::size_t{std::min(r.frames, frames)} * channels);
    return out;
}

// Fuzz input after its first byte: chunks (a two-byte little-endian length
// below 0x8000, then the bytes) and request sizes (0x8000 + frames), in any
// order, all given to an initialised decoder, then one large request.
// Traps when a request reports more frames than it asked for.
inline void FeedDecoder(AudioDecoder& decoder, std::uint32_t channels, std::uint32_t format,
                        std::uint32_t chunkStreamId, const std::uint8_t* data, std::size_t size)
{
    TestStream stream;
    std::vector<std::uint32_t> requests;
    std::size_t at = 0;
    while (at + 2 < size) {
        const std::uint32_t word = data[at] | data[at + 1] << 8;
        at += 2;
        if (word & 0x8000) {
            requests.push_back(word & 0x1FFF);
            continue;
        }
        const std::size_t len = std::min<std::size_t>(word, size - at);
        stream.Add(chunkStreamId, std::vector<std::uint8_t>(data + at, data + at + len));
        at += len;
    }
    decoder.AttachInput(&stream, 1);
    decoder.AttachInput(nullptr, 2);
    requests.push_back(4096);
    std::vector<float> out;
    for (std::uint32_t frames : requests) {
        out.assign(std::size_t{frames} * channels, 0.0f);
        SampleRequest r{out.data(), 0, 0, frames, format};
        SampleRequest* rp = &r;
        decoder.Process(&rp);
        if (r.frames > frames)
            __builtin_trap();
        if (r.frames > 0)
            FuzzReached();
    }
    decoder.Release();
}

}  // namespace jx::testing
