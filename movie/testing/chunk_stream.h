#pragma once
// A chunk stream for decoder tests: chunks of several inputs, handed out in
// the order added; the current id is that of the first chunk waiting.
#include <cstdint>
#include <deque>
#include <vector>

#include "movie/codec/codec.h"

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

}  // namespace jx::testing
