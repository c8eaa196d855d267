// Fuzz target of the VP6 video and alpha-plane decoders as the registry
// makes them, on the input of movie/testing/vp6_fuzz_input.h: every frame
// goes through both decoders into frames of the decoder's size, once
// decoded simply and once band-parallel on two workers (with 1 to 4
// contexts, from the first size byte). Every frame queued band-parallel must
// have been delivered by the time the decoders are released: no job may be
// left waiting.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"
#include "movie/core/jobs.h"
#include "movie/decoders/vp6.h"
#include "movie/testing/fuzz_frame.h"
#include "movie/testing/vp6_fuzz_input.h"
#include "platform/testing/fuzzreach.h"

namespace {

struct Target : jx::testing::FuzzFrame {
    using FuzzFrame::FuzzFrame;
    std::atomic<std::uint32_t> asked{0};
};

jx::DecodedFrame* VideoFrame(void* context1, void*)
{
    auto* t = static_cast<Target*>(context1);
    t->asked.fetch_add(1);
    return &t->frame;
}

jx::DecodedFrame* AlphaFrame(void* context1, void*, std::uint32_t timestamp, std::uint8_t* flip)
{
    auto* t = static_cast<Target*>(context1);
    t->asked.fetch_add(1);
    *flip = static_cast<std::uint8_t>(timestamp & 1);
    return &t->frame;
}

jx::core::JobManagerSettings TwoWorkers()
{
    jx::core::JobManagerSettings s;
    s.workers = 2;
    return s;
}

jx::core::JobManager& Jobs()
{
    static jx::core::JobManager jobs(TwoWorkers());
    return jobs;
}

void Decode(const std::uint8_t* data, std::size_t size, bool parallel)
{
    const auto w = static_cast<std::uint32_t>(jx::vp6::testing::FuzzWidth(data));
    const auto h = static_cast<std::uint32_t>(jx::vp6::testing::FuzzHeight(data));
    const std::uintptr_t simple = parallel ? 0 : 1;
    const std::uintptr_t contexts = 1 + (data[0] >> 4) % 4;
    const auto jobs = reinterpret_cast<std::uintptr_t>(&Jobs());
    jx::DefaultAllocator allocator;
    const auto a = reinterpret_cast<std::uintptr_t>(&allocator);
    const std::uintptr_t videoWords[10] = {a, w, h, 3, 0, simple, jobs, 0, 0, contexts};
    const std::uintptr_t alphaWords[9] = {a, w, h, 3, simple, jobs, 0, 0, contexts};
    alignas(std::max_align_t) unsigned char videoMemory[sizeof(jx::VideoDecoder_Vp6)];
    alignas(std::max_align_t) unsigned char alphaMemory[sizeof(jx::AlphaDecoder_Vp6)];
    jx::FindDecoder(jx::fourcc::kVp6, jx::CodecGroup::kVideo)->Create(videoMemory, videoWords);
    jx::FindDecoder(jx::fourcc::kAlphaVp6, jx::CodecGroup::kAlpha)->Create(alphaMemory, alphaWords);
    auto* video = reinterpret_cast<jx::VideoDecoder_Vp6*>(videoMemory);
    auto* alpha = reinterpret_cast<jx::AlphaDecoder_Vp6*>(alphaMemory);

    // The two decoders' output jobs may run at once: a target each.
    Target tv(w, h), ta(w, h);
    std::uint32_t index = 0, queuedVideo = 0, queuedAlpha = 0;
    jx::vp6::testing::ForEachFuzzFrame(data, size, [&](const std::vector<std::uint8_t>& frame) {
        const auto bytes = static_cast<std::uint32_t>(frame.size());
        const std::uint8_t* at = frame.empty() ? nullptr : frame.data();
        queuedVideo += video->Decode(at, bytes, index, &VideoFrame, &tv, nullptr, nullptr);
        queuedAlpha += alpha->Decode(at, bytes, index, &AlphaFrame, &ta, nullptr, nullptr);
        ++index;
    });
    if (queuedVideo + queuedAlpha > 0)
        FuzzReached();
    video->Release();
    alpha->Release();
    if (parallel && (tv.asked.load() != queuedVideo || ta.asked.load() != queuedAlpha))
        std::abort();
    video->~VideoDecoder_Vp6();
    alpha->~AlphaDecoder_Vp6();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    Decode(data, size, false);
    Decode(data, size, true);
    return 0;
}
