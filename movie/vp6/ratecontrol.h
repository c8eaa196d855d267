#pragma once
// Rate control of the VP6 encoder: a leaky-bucket buffer model that sets each
// frame's bit target, a per-quantiser bit model (bits = a x activity + b,
// corrected by a running factor) that turns the target into a quantiser
// index, boosted key and golden frames, frame dropping and the recode loop.
//
// Use per frame, from the encoder's pipeline:
//   key frame:   (intra analysis) q = BeginKeyFrame(first, forced, intra error);
//                [recode loop]; PostFrame(bits)
//   inter frame: d = BeginInterFrame(); if (d.drop) done (0 bits);
//                q = ChooseInterQuantiser();   (from the previous analysis)
//                (analysis) SetAnalysis(summary); q = ChooseInterQuantiser();
//                [recode loop]; PostFrame(bits)
//   recode loop: StartRecode(q); encode; while ((q = NextRecodeQuantiser(estimate)) >= 0) encode again.
// Quantiser index 0 is the coarsest step, 63 the finest.
#include <array>
#include <cstdint>

#include "movie/vp6/encoder_settings.h"
#include "movie/vp6/twopass.h"

namespace jx::vp6 {

// What the analysis pass of one frame found (the error totals that drive the
// bit model and the statistics of the golden-frame decision).
struct AnalysisSummary {
    std::int64_t errorInter = 0;  // total of the chosen modes' errors
    std::int64_t errorIntra = 0;  // total of the intra errors
    std::int64_t modeVectorBits = 0;  // mode and vector bits, 1/64 bit
    int fourVectorMbs = 0;   // macroblocks coded with four vectors
    int interDeltaMbs = 0;   // macroblocks with a new vector on the last frame
    int intraMbs = 0;
    int interNoVectorMbs = 0;
    int goldenMbs = 0;  // macroblocks predicted from the golden frame
    // Vector statistics of the new vectors (quarter pixels).
    int vectors = 0;
    std::int64_t sumAbsX = 0, sumAbsY = 0, sumX = 0, sumY = 0, sumX2 = 0, sumY2 = 0;
};

// The motion figures of the golden-frame decision, derived from a summary.
struct MotionFigures {
    int p1 = 0;      // % of macroblocks neither four-vector, new-vector nor intra
    int p2 = 0;      // the same less the no-vector ones
    int mean = 0;    // mean vector length
    int varX = 0, varY = 0;
    int motion = 0;  // 0..31
    int variance = 0;  // max(varX, varY)
};
MotionFigures ComputeMotionFigures(const AnalysisSummary& s, int macroblocks);

struct InterDecision {
    bool drop = false;       // code nothing for this frame
    bool refreshGolden = false;  // this frame becomes the golden frame
};

class RateControl {
public:
    // `macroblocks` counts the coded macroblocks of a frame.
    RateControl(const Vp6EncoderSettings& settings, const EncoderParameters& parameters, int macroblocks);

    // ---- key frames
    // Sets the target and returns the quantiser of a key frame. The first
    // frame chooses from the model; later ones take the smoothed inter
    // quantiser plus a boost (half of it when `forced` by the key distance).
    // `intraError` is the key frame's intra analysis total.
    int BeginKeyFrame(bool first, bool forced, std::int64_t intraError);
    // A later key frame, before its picture is prepared: the buffer check
    // that moves the resampling level one step (only when resampling is
    // allowed, never in a second pass). Returns the level (0..5).
    int MoveResampleLevel();
    int ResampleLevel() const { return resampleLevel_; }
    // A picture coded at another size: the key-frame target follows the
    // sum of its sides (`sideRatio` = scaled (w + h) / input (w + h)), and
    // the per-macroblock figures count `macroblocks`.
    void SetCodedPicture(double sideRatio, int macroblocks);

    // ---- inter frames
    // Target, quantiser limits, the drop test and the golden decision (from
    // the previous frame's analysis).
    InterDecision BeginInterFrame();
    // The quantiser for the target less the mode and vector bits of the
    // latest analysis (the previous frame's until SetAnalysis is called).
    int ChooseInterQuantiser();
    // Stores the current frame's analysis: its inter error total becomes the
    // activity of the bit model.
    void SetAnalysis(const AnalysisSummary& analysis);

    // ---- recode loop
    void StartRecode(int q);
    // After a pass with `estimatedBits`: the next quantiser to code the frame
    // at, or -1 when the frame is done.
    int NextRecodeQuantiser(std::int64_t estimatedBits);

    // ---- after the frame is written (0 bits for a dropped frame is not
    // passed here: dropped frames are booked by BeginInterFrame).
    void PostFrame(std::int64_t bits);

    // ---- the model
    // Search of the finest quantiser whose predicted bits fit `target`,
    // limited to this frame's range.
    int ChooseQuantiser(std::int64_t target);
    int SetQuantiser(int q);
    // Predicted bits of the current frame at quantiser q (before the search's
    // per-block scaling).
    double PredictBits(int q) const;
    void UpdateFactor(std::int64_t bits);
    void UpdateKeyHistory(std::int64_t bits);

    // ---- state, for the pipeline and for inspection
    bool KeyFrame() const { return key_; }
    bool RefreshGolden() const { return golden_; }
    int Quantiser() const { return q_; }
    std::int64_t Target() const { return target_; }
    std::int64_t AverageFrameBits() const { return averageBits_; }
    std::int64_t InterBudget() const { return interBudget_; }
    std::int64_t BufferLevel() const { return level_; }
    std::int64_t WorkingLevel() const { return working_; }
    std::int64_t MaximumBuffer() const { return maximum_; }
    std::int64_t TotalBits() const { return totalBits_; }
    int LowerLimit() const { return qLo_; }
    int FrameLowerLimit() const { return qLoFrame_; }
    int UpperLimit() const { return qHi_; }
    int AverageInterQuantiser() const { return averageInterQ_; }
    int SmoothedQuantiser() const { return smoothedQ_; }
    double KeyFactor() const { return keyFactor_; }
    double InterFactor() const { return interFactor_; }
    double GoldenFactor() const { return goldenFactor_; }
    int GoldenInterval() const { return goldenInterval_; }
    int GoldenCountdown() const { return goldenCountdown_; }
    int GoldenUsage() const { return goldenUsage_; }
    int FramesSinceKey() const { return framesSinceKey_; }
    const MotionFigures& LastMotion() const { return motion_; }
    std::int64_t SecondPassBudget() const { return secondPassBudget_; }

    // The first pass' totals a second pass started from (false when there
    // were none to read).
    bool SecondPassTotals(FirstPassTotals& out) const
    {
        out = secondPassTotals_;
        return haveSecondPassTotals_;
    }

    static double ModelA(bool key, int q);
    static double ModelB(bool key, int q);

private:
    int SearchModel(std::int64_t target) const;
    void ApplyBufferAdjustments();
    void GoldenDecision();
    bool GoldenConditions() const;
    void UpdateAverageInterQuantiser();
    void WriteFirstPassLine(std::int64_t bits);

    // Fixed from the settings.
    std::int64_t rate_;  // bit/s
    int fps_;
    int macroblocks_;
    int lumaBlocks_;
    int qualityMode_;
    int pass_;
    int bufferStyle_;
    int refill_;
    int interTargetPercent_;
    int fixedQ_;
    int maxKeyDistance_;
    bool bufferModel_;
    bool bufferLimitsQ_;
    bool allowDropping_;
    bool allowResampling_;
    bool goldenBoost_;
    std::int64_t averageBits_;
    std::int64_t keyTarget_;
    const std::int64_t settingKeyTarget_;  // the target of the input size
    std::int64_t maximum_, optimal_, dropLevel_, resampleDown_, resampleUp_;

    // Evolving.
    std::int64_t interBudget_;
    std::int64_t target_ = 0;
    std::int64_t level_, working_, workingAtKey_;
    std::int64_t totalBits_ = 0;
    std::int64_t secondPassBudget_ = 0;
    int qLo_, qLoFrame_, qHi_;
    int q_ = 0;
    int averageInterQ_;
    int interCount_ = 0;
    std::int64_t interSum_ = 0;
    int smoothedQ_;
    double keyFactor_ = 0.4, interFactor_ = 1.0, goldenFactor_ = 2.0;
    std::int64_t activity_ = 0;
    std::int64_t modeVectorBits_ = 0;
    std::array<std::int64_t, 5> keyBits_{};
    std::array<std::int64_t, 5> keyDistance_{};
    int framesSinceKey_ = 1;
    bool key_ = true;
    bool golden_ = false;
    bool anyKeyCoded_ = false;
    int goldenInterval_ = 8, goldenCountdown_ = 8, goldenBoostPercent_ = 0, goldenUsage_ = 0;
    AnalysisSummary previous_{};
    AnalysisSummary current_{};
    MotionFigures motion_{};
    bool dropNext_ = false;
    int dropsInRow_ = 0, dropLimit_ = 0;
    int resampleLevel_ = 0;
    // Recode loop.
    std::int64_t upper_ = 0, lower_ = 0;
    int lowest_ = 0, highest_ = 63;
    bool recodeOnce_ = false;
    bool forced_ = false;
    int framesCoded_ = 0;
    // Two-pass statistics.
    FirstPassWriter firstPass_;
    FirstPassTotals secondPassTotals_{};
    bool haveSecondPassTotals_ = false;
};

}  // namespace jx::vp6
