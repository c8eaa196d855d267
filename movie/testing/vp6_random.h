#pragma once
// Random VP6 frames for the tests: every mode, vector kind, token class and
// model update, within the limits where two faithful decoders must agree.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "movie/testing/vp6_writer.h"

namespace jx::vp6::testing {

struct RandomOptions {
    int mbCols = 4;
    int mbRows = 3;
    bool huffman = false;
    bool interlaced = false;
    double updateRate = 0.2;
    int maxDelta = 40;      // usual vector delta, quarter pixels
    double longDelta = 0.1; // chance of a delta up to 255
    int maxCoefficients = 6;
};

// Random model updates. With `mirrorBands` the AC probabilities of bands 4
// and 5 follow band 3: ffmpeg's vp6 decoder reads Huffman-coded positions
// from 22 on with band 3's table, so only such streams decode alike there.
class RandomUpdates final : public Updates {
public:
    RandomUpdates(std::mt19937& rng, double rate, bool mirrorBands) : rng_(rng), rate_(rate), mirror_(mirrorBands) {}

    int Coefficient(int kind, int a, int b, int c, int node) override
    {
        if (kind == kAc && mirror_ && c >= 4)
            return band3_[a][b][node];
        const int v = Chance(rate_) ? static_cast<int>(rng_() % 128) : -1;
        if (kind == kAc && c == 3)
            band3_[a][b][node] = v;
        return v;
    }
    int StoredModeVector(int) override { return Chance(rate_) ? static_cast<int>(rng_() % 16) : -1; }
    int ModeDelta(int, int, int, int current) override
    {
        if (!Chance(rate_ / 2))
            return 0;
        static constexpr int kSteps[] = {4, 8, 12, 16, 20, 24, 28, 40, 100};
        int d = kSteps[rng_() % 9] * (rng_() % 2 ? 1 : -1);
        // Statistics stay within a byte, where every decoder agrees.
        if (current + d < 0 || current + d > 255)
            d = -d;
        return current + d < 0 || current + d > 255 ? 0 : d;
    }
    int Vector(int, int, int) override { return Chance(rate_) ? static_cast<int>(rng_() % 128) : -1; }
    bool ScanUpdate() override { return Chance(rate_); }
    int ScanBand(int) override { return Chance(0.3) ? static_cast<int>(rng_() % 16) : -1; }

private:
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    std::mt19937& rng_;
    double rate_;
    bool mirror_;
    int band3_[3][2][11] = {};
};

// A coefficient value of a random token class whose dequantised size stays
// moderate.
inline int RandomValue(std::mt19937& rng, int factor)
{
    static constexpr int kLow[] = {1, 2, 3, 4, 5, 7, 11, 19, 35, 67};
    static constexpr int kHigh[] = {1, 2, 3, 4, 6, 10, 18, 34, 66, 2114};
    const int limit = std::max(1, 1200 / factor);
    int cls = static_cast<int>(rng() % 10);
    while (cls > 0 && kLow[cls] > limit)
        --cls;
    const int hi = std::min(kHigh[cls], std::max(limit, kLow[cls]));
    const int v = kLow[cls] + static_cast<int>(rng() % static_cast<unsigned>(hi - kLow[cls] + 1));
    return rng() % 2 ? v : -v;
}

inline void RandomBlock(std::mt19937& rng, const RandomOptions& o, int q, bool intra, BlockSpec& b)
{
    const int acFactor = 4 * kQuant[q].acStep;
    const int dcFactor = 4 * kQuant[q].dcStep;
    b = BlockSpec{};
    const int dcLimit = std::max(1, (intra ? 2400 : 1200) / dcFactor);
    if (rng() % 4)
        b.coef[0] = static_cast<std::int16_t>(static_cast<int>(rng() % static_cast<unsigned>(2 * dcLimit + 1)) - dcLimit);
    const int n = static_cast<int>(rng() % static_cast<unsigned>(o.maxCoefficients + 1));
    for (int k = 0; k < n; ++k) {
        // Mostly low positions, sometimes anywhere.
        const int pos = rng() % 3 ? 1 + static_cast<int>(rng() % 12) : 1 + static_cast<int>(rng() % 63);
        b.coef[pos] = static_cast<std::int16_t>(RandomValue(rng, acFactor));
    }
    b.noEndOfBlock = rng() % 8 == 0;
}

inline std::int16_t RandomDelta(std::mt19937& rng, const RandomOptions& o)
{
    const int range = std::uniform_real_distribution<double>(0, 1)(rng) < o.longDelta ? 255 : o.maxDelta;
    return static_cast<std::int16_t>(static_cast<int>(rng() % static_cast<unsigned>(2 * range + 1)) - range);
}

// A frame; `updates` must outlive the returned spec's use.
inline FrameSpec RandomFrame(std::mt19937& rng, const RandomOptions& o, bool key, Updates* updates)
{
    FrameSpec f;
    f.key = key;
    static constexpr int kQs[] = {0, 10, 20, 30, 40, 50, 55, 60, 62, 63};
    f.q = kQs[rng() % 10];
    f.huffman = o.huffman;
    f.interlaced = o.interlaced;
    f.interlaceProb = 1 + rng() % 255;
    f.refreshGolden = !key && rng() % 4 == 0;
    f.mbCols = o.mbCols;
    f.mbRows = o.mbRows;
    f.updates = updates;
    f.useDcEndOfBlock = rng() % 2;
    f.mb.resize(static_cast<std::size_t>(o.mbCols) * o.mbRows);
    static constexpr std::uint8_t kModes[] = {kInterNoVector, kIntra,          kInterDelta,       kInterNearest, kInterNear,
                                              kGoldenNoVector, kGoldenDelta,   kInterFourVectors, kGoldenNearest, kGoldenNear,
                                              kInterDelta,    kInterNoVector, kInterNearest,     kInterDelta};
    for (auto& mb : f.mb) {
        mb.mode = key ? std::uint8_t{kIntra} : kModes[rng() % (sizeof kModes)];
        mb.deltasGiven = true;
        mb.vector = MotionVector{RandomDelta(rng, o), RandomDelta(rng, o)};
        for (int b = 0; b < 4; ++b) {
            mb.subMode[b] = static_cast<std::uint8_t>(rng() % 4);
            mb.subVector[b] = MotionVector{RandomDelta(rng, o), RandomDelta(rng, o)};
        }
        mb.interlaced = o.interlaced && rng() % 2;
        for (auto& b : mb.block)
            RandomBlock(rng, o, f.q, mb.mode == kIntra, b);
    }
    return f;
}

}  // namespace jx::vp6::testing
