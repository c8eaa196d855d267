// Fuzz target of the PCM audio decoder: the first byte chooses the channel
// count and sample width and the request format, the rest is split into chunks.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "movie/codec/pcm.h"
#include "platform/testing/fuzzreach.h"

namespace {

class Stream final : public jx::ChunkStream {
public:
    std::uint32_t CurrentStreamId() override { return next_ < chunks_.size() ? 1 : 0; }
    jx::Chunk* TakeChunk() override { return next_ < chunks_.size() ? &chunks_[next_++] : nullptr; }
    void ReturnChunk(jx::Chunk* chunk) override { chunk->state = 2; }
    void Add(std::vector<std::uint8_t> bytes)
    {
        storage_.push_back(std::move(bytes));
        chunks_.push_back(jx::Chunk{1, static_cast<std::uint32_t>(storage_.back().size()), storage_.back().data(), 1});
    }

private:
    std::deque<std::vector<std::uint8_t>> storage_;
    std::deque<jx::Chunk> chunks_;
    std::size_t next_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint32_t channels = data[0] & 7;
    const std::uint32_t bits = (data[0] & 8) ? 16 : ((data[0] & 16) ? 8 : 12);
    const std::uint32_t format = (data[0] >> 5) & 1;
    Stream stream;
    std::size_t at = 1;
    while (at < size) {
        const std::size_t len = std::min<std::size_t>(data[at] % 64, size - at - 1);
        stream.Add(std::vector<std::uint8_t>(data + at + 1, data + at + 1 + len));
        at += 1 + len;
    }
    jx::AudioDecoder_Pcm decoder;
    decoder.Init(nullptr, 8000, channels, bits, 0);
    decoder.AttachInput(&stream, 1);
    std::vector<float> out(7 * 64);
    for (int i = 0; i < 8; ++i) {
        jx::SampleRequest r{out.data(), 0, 0, 64, format};
        jx::SampleRequest* rp = &r;
        decoder.Process(&rp);
        if (r.frames > 0)
            FuzzReached();
    }
    decoder.Release();
    return 0;
}
