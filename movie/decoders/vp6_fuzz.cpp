// Fuzz target of the VP6 video and alpha-plane decoders as the registry
// makes them. Input: one byte each for the width and height in
// macroblocks, then frames, each preceded by its 16-bit big-endian length.
// Every frame goes through both decoders into frames of the decoder's size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/codec/decoders.h"
#include "movie/decoders/vp6.h"

namespace {

struct Target {
    std::vector<std::uint8_t> y, u, v, a;
    jx::DecodedFrame frame;
};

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
    const std::uint32_t w = 16u * (1 + data[0] % 16);
    const std::uint32_t h = 16u * (1 + data[1] % 16);
    jx::DefaultAllocator allocator;
    const std::uintptr_t videoWords[10] = {reinterpret_cast<std::uintptr_t>(&allocator), w, h, 3, 0, 1, 0, 0, 0, 0};
    const std::uintptr_t alphaWords[9] = {reinterpret_cast<std::uintptr_t>(&allocator), w, h, 3, 1, 0, 0, 0, 0};
    alignas(std::max_align_t) unsigned char videoMemory[sizeof(jx::VideoDecoder_Vp6)];
    alignas(std::max_align_t) unsigned char alphaMemory[sizeof(jx::AlphaDecoder_Vp6)];
    jx::FindDecoder(jx::fourcc::kVp6, jx::CodecGroup::kVideo)->Create(videoMemory, videoWords);
    jx::FindDecoder(jx::fourcc::kAlphaVp6, jx::CodecGroup::kAlpha)->Create(alphaMemory, alphaWords);
    auto* video = reinterpret_cast<jx::VideoDecoder_Vp6*>(videoMemory);
    auto* alpha = reinterpret_cast<jx::AlphaDecoder_Vp6*>(alphaMemory);

    Target t;
    t.y.resize(static_cast<std::size_t>(w) * h);
    t.u.resize(t.y.size() / 4);
    t.v.resize(t.y.size() / 4);
    t.a.resize(t.y.size());
    std::memset(&t.frame, 0, sizeof t.frame);
    t.frame.planes[0] = t.y.data();
    t.frame.planes[1] = t.u.data();
    t.frame.planes[2] = t.v.data();
    t.frame.alpha = t.a.data();
    t.frame.pitches[0] = t.frame.alphaPitch = w;
    t.frame.pitches[1] = t.frame.pitches[2] = w / 2;
    t.frame.width = w;
    t.frame.height = h;
    t.frame.pixelFormat = 3;

    std::size_t at = 2;
    std::uint32_t index = 0;
    while (at + 2 <= size) {
        std::size_t len = static_cast<std::size_t>(data[at]) << 8 | data[at + 1];
        at += 2;
        if (len > size - at)
            len = size - at;
        // A copy of exactly the frame's bytes, so that reading past them is caught.
        std::vector<std::uint8_t> frame(data + at, data + at + len);
        at += len;
        // Key frames may announce pictures up to 4080 x 4080; keep the
        // fuzzer to sizes it can decode quickly.
        if (frame.size() >= 6 && !(frame[0] & 0x80) && frame[4] * frame[5] > 400)
            continue;
        const auto bytes = static_cast<std::uint32_t>(frame.size());
        video->Decode(frame.empty() ? nullptr : frame.data(), bytes, index, &VideoFrame, &t, nullptr, nullptr);
        alpha->Decode(frame.empty() ? nullptr : frame.data(), bytes, index, &AlphaFrame, &t, nullptr, nullptr);
        ++index;
    }
    video->Release();
    video->~VideoDecoder_Vp6();
    alpha->Release();
    alpha->~AlphaDecoder_Vp6();
    return 0;
}
