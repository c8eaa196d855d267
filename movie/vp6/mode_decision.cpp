#include "movie/vp6/mode_decision.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "movie/vp6/encoder_core.h"
#include "movie/vp6/mode_writer.h"
#include "movie/vp6/recon.h"
#include "movie/vp6/vectors.h"

namespace jx::vp6 {

namespace {

// Weights by quantiser index.
constexpr std::int32_t kIntraBias[64] = {47, 46, 45, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28,
                                         27, 26, 25, 25, 24, 24, 23, 23, 22, 21, 21, 20, 19, 19, 18, 18,
                                         17, 17, 17, 16, 16, 15, 15, 14, 14, 13, 13, 12, 12, 11, 11, 10,
                                         9,  9,  9,  7,  6,  6,  5,  4,  4,  3,  3,  2,  1,  0,  0,  0};
constexpr std::int32_t kIntraWeight[64] = {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128,
                                           128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128,
                                           128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 126,
                                           122, 120, 118, 116, 114, 112, 110, 108, 106, 104, 102, 100, 98,
                                           94,  90,  88,  84,  80,  76,  72,  64,  56,  48,  32,  32};
constexpr std::int32_t kLambda[64] = {300, 250, 200, 180, 170, 160, 150, 145, 140, 130, 120, 114, 110, 102, 98, 95,
                                      90,  85,  80,  78,  76,  74,  72,  70,  68,  64,  62,  58,  56,  54,  52, 50,
                                      49,  48,  47,  46,  45,  44,  43,  42,  41,  40,  39,  38,  37,  36,  35, 34,
                                      33,  33,  32,  31,  30,  27,  24,  19,  17,  15,  12,  9,   7,   4,   2,  1};
constexpr std::int32_t kFourVectorStart[10] = {250, 225, 210, 200, 195, 180, 165, 150, 140, 130};
constexpr std::int32_t kVectorRatioBase[10] = {650, 500, 400, 300, 250, 200, 150, 100, 75, 50};

// Rate-distortion weights: of the distortion by quantiser index and by
// vector ratio, its divisor, and the bonus of a searched vector by ratio.
constexpr std::int64_t kRdG[64] = {700, 650, 600, 550, 450, 450, 400, 375, 350, 325, 300, 275, 250, 225, 200, 190,
                                   180, 170, 160, 151, 142, 134, 126, 119, 112, 106, 100, 95,  90,  85,  80,  75,
                                   70,  66,  62,  58,  54,  50,  47,  44,  41,  38,  35,  33,  31,  29,  27,  25,
                                   23,  21,  19,  17,  15,  13,  11,  9,   7,   5,   3,   2,   3,   1,   1,   1};
constexpr std::int64_t kRdH[64] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 2, 4};
constexpr std::int64_t kRdF[10] = {120, 125, 130, 140, 150, 165, 180, 195, 200, 220};
constexpr std::int64_t kRdBonus[10] = {36, 15, 12, 4, 3, 2, 1, 0, 0, 0};

constexpr std::uint32_t kNever = 1u << 28;

inline std::int32_t FourVectorThreshold(int q) { return q < 10 ? kFourVectorStart[q] : kLambda[q]; }

// Clamped error of a macroblock for the frame's totals.
inline std::uint64_t Clamped(std::uint64_t x)
{
    const std::uint64_t v = x >> 8;
    return v < 100 ? 100 : (v > 20000 ? 20000 : v);
}

inline bool Whole(MotionVector v) { return ((v.x | v.y) & 3) == 0; }

inline MotionVector Vec(int x, int y) { return MotionVector{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }

inline bool Codable(MotionVector v, MotionVector predictor)
{
    return std::abs(v.x - predictor.x) <= 255 && std::abs(v.y - predictor.y) <= 255;
}

constexpr std::int8_t kPattern8[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
constexpr std::int8_t kPattern4[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
constexpr std::int8_t kNeighbours[8][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

}  // namespace

struct ModeDecision::Search {
    const std::uint8_t* src;  // the macroblock's luma in the source
    int srcStride;
    const Geometry* g;
    int x, y;  // the macroblock's luma position
    bool eightPoint, half, quarter;
    bool wide;  // coded width of 480 or more
};

ModeDecision::ModeDecision() : routines_(&ActiveErrorRoutines())
{
    // Before the first frame's models the tables hold the key-frame defaults.
    Models m{};
    ResetModelsForKeyFrame(m, false);
    ComputeModeProbabilities(m);
    BuildModeCosts(m);
    BuildVectorCosts(m);
}

void ModeDecision::Configure(int qualityMode, int cpuLevel)
{
    qualityMode_ = qualityMode;
    cpuLevel_ = cpuLevel;
}

void ModeDecision::BuildModeCosts(const Models& m)
{
    for (int mode = 0; mode < 10; ++mode) {
        CostCounter same;
        same.Encode(1, m.sameAsPrevious[0][mode]);
        same_[mode] = same.total / 4;
        const int previous = mode == 0 ? 1 : 0;
        CostCounter other;
        WriteMode(other, mode, previous, 0, m.sameAsPrevious, m.modeTree);
        other_[mode] = other.total / 4;
    }
}

void ModeDecision::BuildVectorCosts(const Models& m)
{
    for (int v = -255; v <= 255; ++v) {
        CostCounter x, y;
        WriteVectorComponent(x, v, m.vector[0]);
        WriteVectorComponent(y, v, m.vector[1]);
        xcost_[v + 255] = static_cast<std::uint16_t>(x.total / 4);
        ycost_[v + 255] = static_cast<std::uint16_t>(y.total / 4);
    }
}

std::uint32_t ModeDecision::VectorCost(int dx, int dy) const
{
    return static_cast<std::uint32_t>(xcost_[std::clamp(dx, -255, 255) + 255]) + ycost_[std::clamp(dy, -255, 255) + 255];
}

std::uint32_t ModeDecision::Sad(const Search& s, const std::uint8_t* ref, int size, int bx, int by, MotionVector v,
                                std::uint32_t limit) const
{
    const Geometry& g = *s.g;
    const int stride = g.yStride;
    const int blocks = size == 16 ? 4 : 1;
    std::uint32_t total = 0;
    for (int b = 0; b < blocks; ++b) {
        const int x = bx + 8 * (b & 1), y = by + 8 * (b >> 1);
        const std::uint8_t* src = s.src + static_cast<std::ptrdiff_t>(y - s.y) * s.srcStride + (x - s.x);
        if (Whole(v)) {
            const std::uint8_t* r = ref + static_cast<std::ptrdiff_t>(y + (v.y >> 2)) * stride + x + (v.x >> 2);
            total += routines_->sad(src, s.srcStride, r, stride, blocks == 4 ? kNever : limit);
        } else {
            alignas(16) std::uint8_t pred[64];
            PredictFromVector(Routines(), ref, stride, g.width, g.height, kLumaBorder, x, y, v.x, v.y, true, pred);
            total += routines_->sad(src, s.srcStride, pred, 8, blocks == 4 ? kNever : limit);
        }
    }
    return total;
}

std::uint32_t ModeDecision::Error(const Search& s, const std::uint8_t* ref, int x, int y, MotionVector v) const
{
    const Geometry& g = *s.g;
    const std::uint8_t* src = s.src + static_cast<std::ptrdiff_t>(y - s.y) * s.srcStride + (x - s.x);
    const int sx = x + (v.x >> 2), sy = y + (v.y >> 2);
    if (Whole(v) && sx >= -kLumaBorder && sx + 8 <= g.width + kLumaBorder && sy >= -kLumaBorder &&
        sy + 8 <= g.height + kLumaBorder)
        return routines_->error(src, s.srcStride, ref + static_cast<std::ptrdiff_t>(sy) * g.yStride + sx, g.yStride);
    alignas(16) std::uint8_t pred[64];
    PredictFromVector(Routines(), ref, g.yStride, g.width, g.height, kLumaBorder, x, y, v.x, v.y, true, pred);
    return routines_->error(src, s.srcStride, pred, 8);
}

MotionVector ModeDecision::StepSearch(const Search& s, const std::uint8_t* ref, int size, int bx, int by,
                                      MotionVector predictor, std::int64_t& best) const
{
    const int px = predictor.x, py = predictor.y;
    int cx = 0, cy = 0;
    best = Sad(s, ref, size, bx, by, Vec(0, 0), kNever);
    int level;
    if (s.wide && (px < -47 || px > 47 || py < -47 || py > 47))
        level = 0;
    else
        level = std::abs(px) <= 15 && std::abs(py) <= 15 ? 2 : 1;
    for (; level <= 4; ++level) {
        const int step = 16 >> level;
        const int points = s.eightPoint ? 8 : 4;
        int nx = cx, ny = cy;
        for (int i = 0; i < points; ++i) {
            const int x = cx + step * (s.eightPoint ? kPattern8[i][0] : kPattern4[i][0]);
            const int y = cy + step * (s.eightPoint ? kPattern8[i][1] : kPattern4[i][1]);
            if (!Codable(Vec(4 * x, 4 * y), predictor))
                continue;
            std::int64_t m = Sad(s, ref, size, bx, by, Vec(4 * x, 4 * y), static_cast<std::uint32_t>(best));
            const std::int64_t o = VectorCost(4 * x - px, 4 * y - py);
            m += o / 4;
            m += (o * m) >> 14;
            if (m < best) {
                best = m;
                nx = x;
                ny = y;
            }
        }
        cx = nx;
        cy = ny;
    }
    return Vec(4 * cx, 4 * cy);
}

MotionVector ModeDecision::FullSearch(const Search& s, const std::uint8_t* ref, int size, int bx, int by,
                                      MotionVector predictor, std::int64_t& best) const
{
    const int range = s.wide ? 31 : 15;
    best = std::numeric_limits<std::int64_t>::max();
    MotionVector result{0, 0};
    for (int y = -range; y <= range; ++y)
        for (int x = -range; x <= range; ++x) {
            const MotionVector v = Vec(4 * x, 4 * y);
            if (!Codable(v, predictor))
                continue;
            const auto limit = static_cast<std::uint32_t>(std::min<std::int64_t>(best, kNever));
            std::int64_t m = Sad(s, ref, size, bx, by, v, limit);
            const std::int64_t o = VectorCost(v.x - predictor.x, v.y - predictor.y);
            m += o / 4;
            m += (o * m) >> 14;
            if (m < best) {
                best = m;
                result = v;
            }
        }
    return result;
}

MotionVector ModeDecision::Refine(const Search& s, const std::uint8_t* ref, int size, int bx, int by, MotionVector start,
                                  MotionVector predictor, std::int64_t& best) const
{
    MotionVector v = start;
    for (int shift = 1; shift >= 0; --shift) {
        if ((shift == 1 && !s.half) || (shift == 0 && !s.quarter))
            continue;
        const MotionVector centre = v;
        for (const auto& n : kNeighbours) {
            const MotionVector c = Vec(centre.x + (n[0] << shift), centre.y + (n[1] << shift));
            if (!Codable(c, predictor))
                continue;
            const std::int64_t error = Sad(s, ref, size, bx, by, c, kNever);
            const std::int64_t u = VectorCost(c.x - predictor.x, c.y - predictor.y);
            const std::int64_t cost = error + u / 4 + ((u * (error + u / 4)) >> 14);
            if (cost < best) {
                best = cost;
                v = c;
            }
        }
    }
    return v;
}

void ModeDecision::SearchMacroblock(const Search& s, const std::uint8_t* ref, MotionVector predictor,
                                    std::int64_t bestScore, bool previousFrame, MotionVector& result,
                                    std::uint32_t& errorSum) const
{
    auto errorAt = [&](MotionVector v) {
        std::uint32_t e = 0;
        for (int b = 0; b < 4; ++b)
            e += Error(s, ref, s.x + 8 * (b & 1), s.y + 8 * (b >> 1), v);
        return e;
    };
    std::int64_t cost;
    MotionVector v = StepSearch(s, ref, 16, s.x, s.y, predictor, cost);
    v = Refine(s, ref, 16, s.x, s.y, v, predictor, cost);
    std::uint32_t h = errorAt(v);
    if (previousFrame && tf_ < h && tf_ < bestScore) {
        std::int64_t fullCost;
        MotionVector f = FullSearch(s, ref, 16, s.x, s.y, predictor, fullCost);
        f = Refine(s, ref, 16, s.x, s.y, f, predictor, fullCost);
        const std::uint32_t e = errorAt(f);
        if (e < h) {
            h = e;
            v = f;
        }
    }
    result = v;
    errorSum = h;
}

AnalysisResult ModeDecision::AnalyseInter(FrameState& f, const SourcePicture& picture, int q,
                                          CoreVector<MacroblockChoice>& choices, MacroblockTrial* trial)
{
    const Geometry& g = f.geo;
    q = std::clamp(q, 0, 63);
    choices.assign(static_cast<std::size_t>(g.mbRows) * g.mbCols, MacroblockChoice{});
    AnalysisResult result;

    // Frame set-up.
    const std::uint32_t ratio = counted_ ? std::min<std::uint32_t>(9, 10 * codedVectors_ / counted_) : 0;
    codedVectors_ = counted_ = 0;
    const std::int64_t lambda = std::max(1, kLambda[q]);
    const std::int64_t kappa = static_cast<std::int64_t>(kLambda[q]) * 256 / kVectorRatioBase[ratio];
    const std::int64_t intraBias = static_cast<std::int64_t>(kIntraBias[q]) << 12;
    const std::int64_t fourThreshold = static_cast<std::int64_t>(FourVectorThreshold(q)) << 12;
    const std::int64_t rdWeight = std::max<std::int64_t>(1, (kRdF[ratio] * kRdG[q]) >> 7);
    tn_ = 102400;
    tg_ = 163840;
    tf_ = 4096000;
    tb_ = 204800;
    Search s{};
    s.g = &g;
    s.srcStride = picture.yStride;
    s.eightPoint = s.half = s.quarter = true;
    s.wide = g.width >= 480;
    if (qualityMode_ == 2) {
        const int t = cpuLevel_;
        if (t > 0)
            s.eightPoint = false;
        if (t > 1)
            s.quarter = false;
        if (t > 2)
            tg_ = kNever;
        if (t > 3)
            tb_ = kNever;
        if (t > 4) {
            const std::uint64_t quantile =
                static_cast<std::uint64_t>(g.gridRows - 4) * static_cast<std::uint64_t>(g.gridCols - 4) *
                static_cast<std::uint64_t>(t - 5);
            std::uint64_t cumulative = 0;
            int l = 0;
            for (; l < 128; ++l) {
                cumulative += histogram_[l];
                if (10 * cumulative > quantile)
                    break;
            }
            tf_ = static_cast<std::int64_t>(l + 1) << 23;
            tn_ = static_cast<std::int64_t>(l + 1) << 17;
        }
        if (t > 11)
            tf_ = kNever;
        if (t > 13)
            s.half = false;
    }
    std::memset(histogram_, 0, sizeof histogram_);
    std::memset(&stats_, 0, sizeof stats_);

    const std::uint8_t* previousRef = f.previous + g.yOrigin;
    const std::uint8_t* goldenRef = f.golden + g.yOrigin;
    const int bandFirst = g.mbRows / 6 + 2, bandEnd = 5 * g.mbRows / 6 + 2;
    int previousMode = kInterNoVector;
    const MotionVector zero{0, 0};

    for (int row = 0; row < g.mbRows; ++row) {
        for (int col = 0; col < g.mbCols; ++col) {
            const int cell = GridIndex(g, row, col);
            s.x = 16 * col;
            s.y = 16 * row;
            s.src = picture.y + static_cast<std::ptrdiff_t>(s.y) * picture.yStride + s.x;
            const Candidates prev = FindCandidates(f, cell, kRefPrevious);
            const Candidates gold = FindCandidates(f, cell, kRefGolden);
            const int context = prev.ModeContext();
            const MotionVector prevPredictor = prev.DeltaPredictor();
            const MotionVector goldPredictor = gold.DeltaPredictor();
            auto modeCost = [&](int m) { return static_cast<std::int64_t>(ModeCost(m, previousMode)); };
            auto errorAt = [&](const std::uint8_t* ref, MotionVector v) {
                std::int64_t e = 0;
                for (int b = 0; b < 4; ++b)
                    e += Error(s, ref, s.x + 8 * (b & 1), s.y + 8 * (b >> 1), v);
                return e;
            };

            // Intra.
            std::int64_t intra = 0;
            for (int b = 0; b < 4; ++b)
                intra += routines_->intra(s.src + static_cast<std::ptrdiff_t>(8 * (b >> 1)) * s.srcStride + 8 * (b & 1),
                                          s.srcStride);
            result.intraError += Clamped(static_cast<std::uint64_t>(intra));
            MacroblockChoice& choice = choices[static_cast<std::size_t>(row) * g.mbCols + col];
            std::int64_t best = std::numeric_limits<std::int64_t>::max();
            int mode = kIntra;
            MotionVector vector = zero;
            std::uint32_t vectorBits = 0;
            std::int64_t bestJ = std::numeric_limits<std::int64_t>::max();
            std::int64_t bestDistortion = std::numeric_limits<std::int64_t>::max();
            // Takes a candidate when it wins: by its score, or in the
            // rate-distortion mode by the cost of a trial encode. `bits` are
            // its vector bits (1/64 bit); four-vector candidates come as a
            // whole choice and win over a plain score only by `margin`.
            auto consider = [&](int m, std::int64_t score, MotionVector v, std::uint32_t bits, bool searchedVector,
                                const MacroblockChoice* four, std::int64_t margin) {
                if (!trial) {
                    if (score + margin >= best)
                        return;
                } else {
                    MacroblockChoice c;
                    if (four) {
                        c = *four;
                    } else {
                        c.mode = static_cast<std::uint8_t>(m);
                        for (auto& bv : c.block)
                            bv = v;
                    }
                    const TrialResult t = trial->Trial(row, col, c, false);
                    const std::int64_t b = t.bits + modeCost(m) + bits - (searchedVector ? kRdBonus[ratio] : 0);
                    const std::int64_t j = b + t.distortion * rdWeight / kRdH[q];
                    if (!(j < bestJ || (score < best / 2 && t.distortion < bestDistortion / 2)))
                        return;
                    bestJ = j;
                    bestDistortion = t.distortion;
                }
                best = score;
                mode = m;
                vector = v;
                vectorBits = bits;
                if (four) {
                    std::memcpy(choice.subType, four->subType, sizeof choice.subType);
                    std::memcpy(choice.block, four->block, sizeof choice.block);
                }
            };
            consider(kIntra,
                     ((intra + lambda * modeCost(kIntra)) >> 7) * kIntraWeight[q] +
                         (previousMode == kIntra ? intraBias / 2 : intraBias),
                     zero, 0, false, nullptr, 0);

            // Modes whose vector is known.
            struct Given {
                int mode;
                const std::uint8_t* ref;
                MotionVector v;
            };
            const Given given[6] = {{kInterNoVector, previousRef, zero},  {kInterNearest, previousRef, prev.nearest},
                                    {kInterNear, previousRef, prev.near},  {kGoldenNoVector, goldenRef, zero},
                                    {kGoldenNearest, goldenRef, gold.nearest}, {kGoldenNear, goldenRef, gold.near}};
            for (const Given& c : given) {
                const bool noVector = c.mode == kInterNoVector || c.mode == kGoldenNoVector;
                if (!noVector && c.v == zero)
                    continue;
                const std::int64_t cost = lambda * modeCost(c.mode);
                if (best < cost)
                    continue;
                consider(c.mode, cost + errorAt(c.ref, c.v), c.v, 0, false, nullptr, 0);
            }
            ++histogram_[std::min<std::int64_t>(best >> 17, 128)];

            // Searched vectors.
            auto searched = [&](int m, const std::uint8_t* ref, MotionVector predictor, bool previousFrame) {
                MotionVector v;
                std::uint32_t e;
                SearchMacroblock(s, ref, predictor, best, previousFrame, v, e);
                const std::int64_t vb = VectorCost(v.x - predictor.x, v.y - predictor.y);
                const std::int64_t score = e + lambda * modeCost(m) + vb * (kappa + (static_cast<std::int64_t>(e) >> 13));
                consider(m, score, v, static_cast<std::uint32_t>(vb), true, nullptr, 0);
            };
            if (best > tn_)
                searched(kInterDelta, previousRef, prevPredictor, true);
            if (best > tg_)
                searched(kGoldenDelta, goldenRef, goldPredictor, false);

            // Four vectors.
            if (best > fourThreshold + lambda * modeCost(kInterFourVectors)) {
                std::int64_t total = lambda * modeCost(kInterFourVectors);
                MacroblockChoice four;
                four.mode = kInterFourVectors;
                std::uint32_t bits = 0;
                bool anySearched = false;
                for (int b = 0; b < 4; ++b) {
                    const int bx = s.x + 8 * (b & 1), by = s.y + 8 * (b >> 1);
                    std::int64_t blockBest = Error(s, previousRef, bx, by, zero) + 128 * lambda;
                    std::uint8_t type = 0;
                    MotionVector bv = zero;
                    std::uint32_t blockBits = 0;
                    const MotionVector known[2] = {prev.nearest, prev.near};
                    for (int k = 0; k < 2; ++k) {
                        if (known[k] == zero)
                            continue;
                        const std::int64_t score = Error(s, previousRef, bx, by, known[k]) + 128 * lambda;
                        if (score < blockBest) {
                            blockBest = score;
                            type = static_cast<std::uint8_t>(2 + k);
                            bv = known[k];
                        }
                    }
                    if (blockBest > tb_ || trial) {
                        std::int64_t cost;
                        MotionVector v = StepSearch(s, previousRef, 8, bx, by, prevPredictor, cost);
                        v = Refine(s, previousRef, 8, bx, by, v, prevPredictor, cost);
                        const std::int64_t e = Error(s, previousRef, bx, by, v);
                        const std::int64_t vb = VectorCost(v.x - prevPredictor.x, v.y - prevPredictor.y);
                        const std::int64_t score = e + 128 * lambda + vb * (kappa + (e >> 13));
                        if (score < blockBest) {
                            blockBest = score;
                            type = 1;
                            bv = v;
                            blockBits = static_cast<std::uint32_t>(vb);
                        }
                    }
                    four.subType[b] = type;
                    four.block[b] = bv;
                    anySearched = anySearched || type == 1;
                    bits += 128 + blockBits;
                    total += blockBest;
                }
                int sx = 0, sy = 0;
                for (int b = 0; b < 4; ++b) {
                    sx += four.block[b].x;
                    sy += four.block[b].y;
                }
                four.block[4] = four.block[5] = MotionVector{AverageOfFour(sx), AverageOfFour(sy)};
                consider(kInterFourVectors, total, four.block[3], bits, anySearched, &four, fourThreshold);
            }

            // Record.
            choice.mode = static_cast<std::uint8_t>(mode);
            if (mode != kInterFourVectors)
                for (auto& bv : choice.block)
                    bv = vector;
            if (trial)
                trial->Trial(row, col, choice, true);
            f.modes[cell] = static_cast<std::uint8_t>(mode);
            f.vectors[cell] = mode == kInterFourVectors ? choice.block[3] : vector;
            ++result.modeCounts[mode];
            const std::int64_t chosenCost = modeCost(mode);
            result.interError +=
                mode == kIntra ? Clamped(static_cast<std::uint64_t>(intra))
                               : Clamped(static_cast<std::uint64_t>(std::max<std::int64_t>(0, best - lambda * chosenCost)));
            result.modeVectorBits += static_cast<std::uint32_t>(chosenCost) + vectorBits;
            const int gridRow = row + kGridBorder;
            if (gridRow >= bandFirst && gridRow < bandEnd &&
                (mode == kIntra || (best > 20480 && 2 * intra < 5 * best)))
                ++result.poorlyPredicted;
            if (mode == kGoldenNoVector || mode == kGoldenDelta || mode == kGoldenNearest || mode == kGoldenNear)
                ++result.goldenMacroblocks;
            if (mode == previousMode)
                ++stats_.repeats[context][mode];
            else
                ++stats_.changes[context][mode];
            auto countDelta = [&](MotionVector v, MotionVector predictor) {
                ++stats_.deltas[0][std::clamp(v.x - predictor.x, -255, 255) + 255];
                ++stats_.deltas[1][std::clamp(v.y - predictor.y, -255, 255) + 255];
            };
            auto countVector = [&](MotionVector v) {
                ++result.vectors;
                result.sumAbsX += std::abs(v.x);
                result.sumAbsY += std::abs(v.y);
                result.sumX += v.x;
                result.sumY += v.y;
                result.sumX2 += v.x * v.x;
                result.sumY2 += v.y * v.y;
            };
            if (mode == kInterDelta || mode == kInterNearest || mode == kInterNear)
                countVector(vector);
            if (mode == kInterFourVectors)
                for (int b = 0; b < 4; ++b)
                    if (choice.subType[b] == 1)
                        countVector(choice.block[b]);
            if (mode == kInterDelta)
                countDelta(vector, prevPredictor);
            else if (mode == kGoldenDelta)
                countDelta(vector, goldPredictor);
            else if (mode == kInterFourVectors)
                for (int b = 0; b < 4; ++b)
                    if (choice.subType[b] == 1)
                        countDelta(choice.block[b], prevPredictor);
            if (mode == kInterFourVectors) {
                counted_ += 4;
                codedVectors_ += 4;
            } else {
                ++counted_;
                if (mode == kInterDelta || mode == kGoldenDelta)
                    ++codedVectors_;
            }
            previousMode = mode;
        }
    }
    return result;
}

AnalysisResult ModeDecision::AnalyseKey(const FrameState& f, const SourcePicture& picture,
                                        CoreVector<MacroblockChoice>& choices)
{
    const Geometry& g = f.geo;
    choices.assign(static_cast<std::size_t>(g.mbRows) * g.mbCols, MacroblockChoice{});
    AnalysisResult result;
    for (auto& bin : histogram_)
        bin = static_cast<std::uint32_t>(g.mbRows * g.mbCols);
    for (int row = 0; row < g.mbRows; ++row)
        for (int col = 0; col < g.mbCols; ++col) {
            const std::uint8_t* src = picture.y + static_cast<std::ptrdiff_t>(16 * row) * picture.yStride + 16 * col;
            std::uint64_t intra = 0;
            for (int b = 0; b < 4; ++b)
                intra += routines_->intra(src + static_cast<std::ptrdiff_t>(8 * (b >> 1)) * picture.yStride + 8 * (b & 1),
                                          picture.yStride);
            result.intraError += Clamped(intra);
        }
    result.interError = result.intraError;
    result.modeCounts[kIntra] = g.mbRows * g.mbCols;
    return result;
}

}  // namespace jx::vp6
