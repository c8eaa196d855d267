#pragma once
// A caller's planar frame with an alpha plane, of a decoder's size, for the
// fuzz targets of the video decoders.
#include <cstdint>
#include <cstring>
#include <vector>

#include "movie/codec/codec.h"

namespace jx::testing {

struct FuzzFrame {
    FuzzFrame(std::uint32_t w, std::uint32_t h)
        : y(static_cast<std::size_t>(w) * h), u(y.size() / 4), v(y.size() / 4), a(y.size())
    {
        std::memset(&frame, 0, sizeof frame);
        frame.planes[0] = y.data();
        frame.planes[1] = u.data();
        frame.planes[2] = v.data();
        frame.alpha = a.data();
        frame.pitches[0] = frame.alphaPitch = w;
        frame.pitches[1] = frame.pitches[2] = w / 2;
        frame.width = w;
        frame.height = h;
        frame.pixelFormat = 3;
    }

    std::vector<std::uint8_t> y, u, v, a;
    DecodedFrame frame;
};

}  // namespace jx::testing
