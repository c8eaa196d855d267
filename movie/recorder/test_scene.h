/*
 * Generates repeatable picture and sound material and takes a finished AVI apart again so that its
 * contents can be checked. Scene builds its texture once, and Render then derives a frame from the
 * index alone, so frames can be drawn in any order. On the reading side, the bytes from ReadFile
 * go separately to ReadAvi, which walks the chunks, and to ReadMainHeader, which reads fixed
 * offsets. Psnr works on plain 8-bit planes and shares no state with the rest.
 */
#pragma once
// Test and benchmark material for recordings: moving synthetic ARGB32
// frames, a sine tone, and a small reader of the chunks of an AVI file.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace jx::recorder::testing {

// A textured picture (soft gradients, blocks with edges and fine noise)
// seen through a window that pans, with a bright square crossing it.
class Scene {
public:
    static constexpr int kTexture = 1024;

    Scene()
    {
        texture_.resize(static_cast<std::size_t>(kTexture) * kTexture);
        // The fixed seed gives every Scene the same texture, so results can be compared between
        // runs.
        std::uint32_t h = 12345;
        for (int y = 0; y < kTexture; ++y) {
            for (int x = 0; x < kTexture; ++x) {
                h = h * 1664525u + 1013904223u;
                // The top four bits give 0 to 15, shifted to -8 to 7.
                const int noise = static_cast<int>(h >> 28) - 8;
                // Squares of 32 pixels alternate like a chessboard: x = 32, y = 0 gives 1, x = 32,
                // y = 32 gives 2 and so 0.
                const bool block = ((x >> 5) + (y >> 5)) & 1;
                const int r = Clamp((x >> 2) + (block ? 40 : 0) + noise);
                const int g = Clamp((y >> 2) + 30 + noise);
                const int b = Clamp(((x + y) >> 3) + (block ? 0 : 60) + noise);
                texture_[static_cast<std::size_t>(y) * kTexture + x] = Pixel(r, g, b);
            }
        }
    }

    // Frame `index` of a width x height movie, rows `pitch` pixels apart.
    void Render(int index, int width, int height, int pitch, std::vector<std::uint32_t>& out) const
    {
        // Pixels between width and pitch are not drawn, so a reused buffer keeps its old values
        // there. The pitch must be at least the width, or the last row runs past the end.
        out.resize(static_cast<std::size_t>(pitch) * height);
        // The index must not be negative, since % would keep the sign and the offsets would point
        // before the texture.
        const int ox = (2 * index) % kTexture, oy = index % kTexture;
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* row = &texture_[static_cast<std::size_t>((y + oy) % kTexture) * kTexture];
            std::uint32_t* dst = &out[static_cast<std::size_t>(y) * pitch];
            for (int x = 0; x < width; ++x)
                dst[x] = row[(x + ox) % kTexture];
        }
        const int size = height / 6;
        // The remainder keeps the whole square inside the picture. At 640 x 480 the size is 80, so
        // frame 150 puts it at 600 % 560 = 40 and 450 % 400 = 50. Width must exceed height / 6.
        const int sx = (4 * index) % (width - size), sy = (3 * index) % (height - size);
        for (int y = sy; y < sy + size; ++y)
            for (int x = sx; x < sx + size; ++x)
                out[static_cast<std::size_t>(y) * pitch + x] = Pixel(240, 230, 40);
    }

    static std::uint32_t Pixel(int r, int g, int b)
    {
        // Nothing is masked here, so a component outside 0 to 255 would spill into its neighbours.
        return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
               static_cast<std::uint32_t>(b);
    }

private:
    static int Clamp(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
    std::vector<std::uint32_t> texture_;
};

// `frames` sample frames of a 440 Hz tone, interleaved over `channels`,
// continuing from sample frame `start`.
inline std::vector<short> Tone(int rate, int channels, int start, int frames)
{
    std::vector<short> s(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        // The phase comes from the absolute position, so blocks requested one after another join
        // without a jump.
        const double v = 12000.0 * std::sin(2 * M_PI * 440.0 * (start + i) / rate);
        for (int c = 0; c < channels; ++c)
            s[static_cast<std::size_t>(i) * channels + c] = static_cast<short>(v);
    }
    return s;
}

inline std::uint32_t Le32(const std::uint8_t* p)
{
    return p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[3]) << 24;
}

inline std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, which ReadAvi and ReadMainHeader both
    // reject by size.
    std::ifstream f(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

struct AviChunk {
    std::string id;
    std::vector<std::uint8_t> data;
};

// The chunks of the "movi" list and the entries of "idx1", in file order.
struct AviContents {
    std::vector<AviChunk> chunks;
    std::vector<AviChunk> index;  // data: the 16-byte entry
    // Set only when a "movi" list was found and the walk met no chunk overrunning its bounds;
    // after an early return, chunks collected so far remain.
    bool ok = false;
};

inline AviContents ReadAvi(const std::vector<std::uint8_t>& f)
{
    AviContents out;
    if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(f.data() + 8, "AVI ", 4) != 0)
        return out;
    std::size_t at = 12;
    bool sawMovi = false;
    while (at + 8 <= f.size()) {
        const std::string id(reinterpret_cast<const char*>(&f[at]), 4);
        const std::uint32_t size = Le32(&f[at + 4]);
        if (at + 8 + size > f.size())
            return out;
        if (id == "LIST" && size >= 4 && std::memcmp(&f[at + 8], "movi", 4) == 0) {
            sawMovi = true;
            // Skips the 8-byte list header and the "movi" type. Lists nested inside are not
            // entered but kept as single chunks.
            std::size_t c = at + 12;
            const std::size_t end = at + 8 + size;
            while (c + 8 <= end) {
                const std::uint32_t n = Le32(&f[c + 4]);
                if (c + 8 + n > end)
                    return out;
                out.chunks.push_back({std::string(reinterpret_cast<const char*>(&f[c]), 4),
                                      std::vector<std::uint8_t>(f.begin() + static_cast<std::ptrdiff_t>(c + 8),
                                                                f.begin() + static_cast<std::ptrdiff_t>(c + 8 + n))});
                // Chunks start on even offsets, and the pad byte is not counted in the size: n = 5
                // advances 8 + 5 + 1 = 14.
                c += 8 + n + (n & 1);
            }
        } else if (id == "idx1") {
            for (std::size_t e = at + 8; e + 16 <= at + 8 + size; e += 16)
                out.index.push_back({std::string(reinterpret_cast<const char*>(&f[e]), 4),
                                     std::vector<std::uint8_t>(f.begin() + static_cast<std::ptrdiff_t>(e),
                                                               f.begin() + static_cast<std::ptrdiff_t>(e + 16))});
        }
        at += 8 + size + (size & 1);
    }
    out.ok = sawMovi;
    return out;
}

// Fields of the main AVI header.
struct AviMainHeader {
    std::uint32_t microsecondsPerFrame = 0, flags = 0, totalFrames = 0, streams = 0, width = 0, height = 0;
};
inline AviMainHeader ReadMainHeader(const std::vector<std::uint8_t>& f)
{
    AviMainHeader h;
    // Expects the header list to come first: 12 bytes of RIFF header and 12 of list header put
    // "avih" at 24 and its 56 bytes of data at 32 to 87. Otherwise all fields stay zero.
    if (f.size() < 88 || std::memcmp(&f[24], "avih", 4) != 0)
        return h;
    h.microsecondsPerFrame = Le32(&f[32]);
    h.flags = Le32(&f[44]);
    h.totalFrames = Le32(&f[48]);
    h.streams = Le32(&f[56]);
    h.width = Le32(&f[64]);
    h.height = Le32(&f[68]);
    return h;
}

// Peak signal to noise ratio of two equally sized 8-bit planes, in dB.
inline double Psnr(const std::uint8_t* a, const std::uint8_t* b, std::size_t n)
{
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
    }
    // Identical planes, or n = 0, would divide by zero below, so a fixed high value stands in. For
    // comparison, a difference of 1 in every sample gives about 48.1 dB.
    if (sum == 0)
        return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(n) / sum);
}

}  // namespace jx::recorder::testing
