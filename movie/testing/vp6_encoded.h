#pragma once
// Long VP6 streams from the library's own encoder, made in the test that
// uses them: a moving scene with golden refreshes, stretches of Huffman
// tokens, a scene cut coded as an inter frame and one coded as a key frame.
// Shared by the decoder tests and the decoder benchmark.
#include <ostream>
#include <cstdint>
#include <vector>

#include "movie/testing/moving_scene.h"
#include "movie/vp6/encoder_core.h"

namespace jx::vp6::testing {

struct EncodedCase {
    const char* name;
    int width;
    int height;
    int frames;
};
// Test lists and CTest names show the case's name, not its bytes.
inline void PrintTo(const EncodedCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<std::vector<std::uint8_t>> EncodedStream(const EncodedCase& c)
{
    std::vector<std::vector<std::uint8_t>> frames;
    EncoderCore enc;
    if (!enc.SetSize(c.width, c.height))
        return frames;
    // Real-time search: four-vector macroblocks, near and golden modes all occur.
    enc.Configure(2, 4);
    jx::testing::MovingScene first(c.width, c.height, 5, -2);
    jx::testing::MovingScene second(c.width, c.height, -7, 3);
    const int cutInter = c.frames / 3;      // the scene changes, coded as an inter frame
    const int cutKey = 2 * c.frames / 3;    // and changes back on a key frame
    for (int t = 0; t < c.frames; ++t) {
        const bool inSecond = t >= cutInter && t < cutKey;
        jx::testing::MovingScene& scene = inSecond ? second : first;
        scene.Render(inSecond ? t + 40 : t);
        // Every fourth stretch of 16 frames codes its tokens in Huffman form
        // (where bands 4 and 5 read the same in every decoder).
        enc.SetTokenCoding((t / 16) % 4 == 1 ? TokenCoding::kHuffmanWhenAgreeing : TokenCoding::kBool);
        const int q = 20 + (t * 7) % 24;
        std::vector<std::uint8_t> out;
        const bool key = t == 0 || t == cutKey;
        const bool ok = key ? enc.EncodeKeyFrame(scene.Source(), q, out)
                            : enc.EncodeInterFrame(scene.Source(), q, t % 10 == 0, out);
        if (!ok)
            return {};
        frames.push_back(std::move(out));
    }
    return frames;
}

inline EncodedCase Encoded640x480() { return EncodedCase{"Encoded640x480", 640, 480, 300}; }
inline EncodedCase Encoded1280x720() { return EncodedCase{"Encoded1280x720", 1280, 720, 300}; }

}  // namespace jx::vp6::testing
