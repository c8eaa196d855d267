#pragma once
// Mode decision and motion search of inter frames: for every macroblock
// the mode and vectors with the lowest cost (prediction error plus the
// weighted bits of mode and vectors), with a search effort set by the
// quality mode and, in real time, the cpu level.
#include <cstdint>
#include <vector>

#include "movie/vp6/block_error.h"
#include "movie/vp6/core_vector.h"
#include "movie/vp6/frame.h"
#include "movie/vp6/models.h"

namespace jx::vp6 {

struct SourcePicture;

struct MacroblockChoice {
    std::uint8_t mode = kIntra;
    std::uint8_t subType[4] = {};  // four-vector blocks: 0 zero, 1 delta, 2 nearest, 3 near
    MotionVector block[6] = {};    // the vectors blocks 0..5 are predicted with
    bool interlaced = false;       // luma blocks take every second line
};

// What the probability updates of the frame's header are estimated from.
struct ModeStatistics {
    std::uint32_t repeats[3][10];  // [mode context][mode]: chosen again after itself
    std::uint32_t changes[3][10];  // chosen after another mode
    std::uint32_t deltas[2][511];  // coded vector deltas per component, index v + 255
};

struct AnalysisResult {
    std::uint64_t interError = 0;  // the chosen modes' errors, clamped per macroblock
    std::uint64_t intraError = 0;
    int poorlyPredicted = 0;       // in the middle band of rows
    int goldenMacroblocks = 0;     // coded with one of the golden modes
    std::uint32_t modeVectorBits = 0;  // 1/64 bit
    int modeCounts[10] = {};
    // New and reused vectors of the previous frame (quarter pixels).
    int vectors = 0;
    std::int64_t sumAbsX = 0, sumAbsY = 0, sumX = 0, sumY = 0, sumX2 = 0, sumY2 = 0;
};

// Trial encodes of one macroblock for the rate-distortion decision: the
// token bits (1/64 bit) and the reconstruction's distortion of coding it
// as `choice` says, the coding contexts left as they were unless `commit`.
struct TrialResult {
    std::int64_t bits = 0;
    std::int64_t distortion = 0;
};
class MacroblockTrial {
public:
    virtual TrialResult Trial(int row, int col, const MacroblockChoice& choice, bool commit) = 0;

protected:
    ~MacroblockTrial() = default;
};

class ModeDecision {
public:
    ModeDecision();
    // Quality mode 1 good, 2 real time (with the cpu level), 3 best.
    void Configure(int qualityMode, int cpuLevel);
    // The cost tables of modes and vectors from the current models; after
    // every frame.
    void BuildModeCosts(const Models& m);
    void BuildVectorCosts(const Models& m);

    // Chooses every macroblock's mode and vectors at quantiser index q;
    // writes the map of `frame` in coding order as the decoder will.
    // In quality mode 3 `trial` prices every candidate by a trial encode.
    AnalysisResult AnalyseInter(FrameState& frame, const SourcePicture& picture, int q,
                                CoreVector<MacroblockChoice>& choices, MacroblockTrial* trial = nullptr);
    bool RateDistortion() const { return qualityMode_ == 3; }
    // Key frames: intra errors only; every macroblock Intra.
    AnalysisResult AnalyseKey(const FrameState& frame, const SourcePicture& picture,
                              CoreVector<MacroblockChoice>& choices);

    const ModeStatistics& Statistics() const { return stats_; }
    // The mode cost in 1/64 bit of `mode` after a macroblock of mode `previous`.
    std::uint32_t ModeCost(int mode, int previous) const { return mode == previous ? same_[mode] : other_[mode]; }
    std::uint32_t VectorCost(int dx, int dy) const;

private:
    struct Search;
    void SearchMacroblock(const Search& s, const std::uint8_t* ref, MotionVector predictor, std::int64_t best,
                          bool previousFrame, MotionVector& result, std::uint32_t& errorSum) const;
    MotionVector StepSearch(const Search& s, const std::uint8_t* ref, int size, int bx, int by, MotionVector predictor,
                            std::int64_t& best) const;
    MotionVector FullSearch(const Search& s, const std::uint8_t* ref, int size, int bx, int by, MotionVector predictor,
                            std::int64_t& best) const;
    MotionVector Refine(const Search& s, const std::uint8_t* ref, int size, int bx, int by, MotionVector start,
                        MotionVector predictor, std::int64_t& best) const;
    std::uint32_t Sad(const Search& s, const std::uint8_t* ref, int size, int bx, int by, MotionVector v,
                      std::uint32_t limit) const;
    std::uint32_t Error(const Search& s, const std::uint8_t* ref, int bx, int by, MotionVector v) const;

    const ErrorRoutines* routines_;
    int qualityMode_ = 1;
    int cpuLevel_ = 0;
    std::uint32_t same_[10] = {};
    std::uint32_t other_[10] = {};
    std::uint16_t xcost_[511] = {};
    std::uint16_t ycost_[511] = {};
    std::uint32_t histogram_[129] = {};  // best scores >> 17, and an overflow bin
    // Scores above which the vector searches run: new vector, golden new
    // vector, full search, block vectors of four-vector macroblocks.
    std::int64_t tn_ = 0, tg_ = 0, tf_ = 0, tb_ = 0;
    std::uint32_t codedVectors_ = 0;
    std::uint32_t counted_ = 0;
    ModeStatistics stats_{};
};

}  // namespace jx::vp6
