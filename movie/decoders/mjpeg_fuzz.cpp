// Fuzz target of the motion-JPEG decoder: the first byte chooses the output
// format, the next two the frame size in 8-pixel steps (so that mutated real
// JPEGs often match it and reach the scan data); the rest is the image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/decoders/mjpeg.h"
#include "platform/testing/fuzzreach.h"

namespace {

struct Target {
    jx::DecodedFrame frame{};
    static jx::DecodedFrame* Get(void* context, void*) { return &static_cast<Target*>(context)->frame; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::uint32_t format = (data[0] & 1) ? jx::VideoDecoder_Mjpeg::kFormatPlanar : jx::VideoDecoder_Mjpeg::kFormatArgb;
    const std::uint32_t width = 8u * (1 + data[1] % 32);
    const std::uint32_t height = 8u * (1 + data[2] % 32);
    jx::DefaultAllocator allocator;
    jx::VideoDecoder_Mjpeg decoder(format);
    if (!decoder.Init(&allocator, width, height))
        return 0;
    std::vector<std::uint8_t> planes[3];
    Target target;
    planes[0].resize(static_cast<std::size_t>(width) * height * 4);
    planes[1].resize(static_cast<std::size_t>(width / 2) * (height / 2));
    planes[2].resize(planes[1].size());
    for (int i = 0; i < 3; ++i)
        target.frame.planes[i] = planes[i].data();
    target.frame.pitches[0] = width;
    target.frame.pitches[1] = target.frame.pitches[2] = width / 2;
    target.frame.pixelFormat = 3;
    if (decoder.Decode(data + 3, static_cast<std::uint32_t>(size - 3), 1, &Target::Get, &target, nullptr, nullptr))
        FuzzReached();
    decoder.Release();
    return 0;
}
