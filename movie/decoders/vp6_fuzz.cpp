// Fuzz target of the VP6 video and alpha-plane decoders as the registry
// makes them, on the input of movie/testing/vp6_fuzz_input.h. Every frame
// goes through both decoders into frames of the decoder's size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"
#include "movie/decoders/vp6.h"
#include "movie/testing/fuzz_frame.h"
#include "movie/testing/vp6_fuzz_input.h"

namespace {

using Target = jx::testing::FuzzFrame;

jx::DecodedFrame* VideoFrame(void* context1, void*) { return &static_cast<Target*>(context1)->frame; }

jx::DecodedFrame* AlphaFrame(void* context1, void*, std::uint32_t timestamp, std::uint8_t* flip)
{
    *flip = static_cast<std::uint8_t>(timestamp & 1);
    return &static_cast<Target*>(context1)->frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const auto w = static_cast<std::uint32_t>(jx::vp6::testing::FuzzWidth(data));
    const auto h = static_cast<std::uint32_t>(jx::vp6::testing::FuzzHeight(data));
    jx::DefaultAllocator allocator;
    const std::uintptr_t videoWords[10] = {reinterpret_cast<std::uintptr_t>(&allocator), w, h, 3, 0, 1, 0, 0, 0, 0};
    const std::uintptr_t alphaWords[9] = {reinterpret_cast<std::uintptr_t>(&allocator), w, h, 3, 1, 0, 0, 0, 0};
    alignas(std::max_align_t) unsigned char videoMemory[sizeof(jx::VideoDecoder_Vp6)];
    alignas(std::max_align_t) unsigned char alphaMemory[sizeof(jx::AlphaDecoder_Vp6)];
    jx::FindDecoder(jx::fourcc::kVp6, jx::CodecGroup::kVideo)->Create(videoMemory, videoWords);
    jx::FindDecoder(jx::fourcc::kAlphaVp6, jx::CodecGroup::kAlpha)->Create(alphaMemory, alphaWords);
    auto* video = reinterpret_cast<jx::VideoDecoder_Vp6*>(videoMemory);
    auto* alpha = reinterpret_cast<jx::AlphaDecoder_Vp6*>(alphaMemory);

    Target t(w, h);

    std::uint32_t index = 0;
    jx::vp6::testing::ForEachFuzzFrame(data, size, [&](const std::vector<std::uint8_t>& frame) {
        const auto bytes = static_cast<std::uint32_t>(frame.size());
        const std::uint8_t* at = frame.empty() ? nullptr : frame.data();
        video->Decode(at, bytes, index, &VideoFrame, &t, nullptr, nullptr);
        alpha->Decode(at, bytes, index, &AlphaFrame, &t, nullptr, nullptr);
        ++index;
    });
    video->Release();
    video->~VideoDecoder_Vp6();
    alpha->Release();
    alpha->~AlphaDecoder_Vp6();
    return 0;
}
