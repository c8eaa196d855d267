// Rate control against a model of frame sizes: the buffer model, the bit
// model's quantiser choice and its correction, key history, golden boosts,
// drops and the recode loop; and the two-pass statistics files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "movie/testing/support.h"
#include "movie/vp6/ratecontrol.h"

namespace jx::vp6 {
namespace {

constexpr int kMbs = 1200;  // 640 x 480

EncoderObjectValues HostValues()
{
    // What the recorder sets: 640 x 480, 400 KiB/s, 30 fps, quality 0.75, speed 18.
    return EncoderObjectValues{640, 480, 30.0f, 3200, 7500, 18, 0};
}

struct Controller {
    Vp6EncoderSettings settings;
    EncoderParameters parameters;
    RateControl rc;
    explicit Controller(const Vp6EncoderSettings& s)
        : settings(s), parameters(ApplySettings(s)), rc(settings, parameters, kMbs)
    {
    }
};

Vp6EncoderSettings HostSettings() { return FillSettings(HostValues()); }

// A stand-in encoder whose frames cost `scale` times what the uncorrected
// bit model gives for activity x at quantiser q.
std::int64_t FrameBits(bool key, int q, std::int64_t x, double scale)
{
    return std::llround(scale * (RateControl::ModelA(key, q) * static_cast<double>(x) + RateControl::ModelB(key, q)));
}

AnalysisSummary StillScene(std::int64_t error)
{
    AnalysisSummary s;
    s.errorInter = error;
    s.errorIntra = 4 * error;
    s.modeVectorBits = 64 * 2000;
    s.interNoVectorMbs = kMbs / 4;
    s.intraMbs = 10;
    s.vectors = 100;
    s.sumAbsX = s.sumAbsY = 400;  // mean length 4
    s.sumX = 100;
    s.sumY = -100;
    s.sumX2 = s.sumY2 = 2000;
    return s;
}

// Runs a key frame then `frames - 1` inter frames through the controller as
// the pipeline does; returns the total bits.
std::int64_t RunFrames(RateControl& rc, int frames, double scale, std::int64_t activity)
{
    auto code = [&](bool key, int q, std::int64_t x) {
        rc.StartRecode(q);
        std::int64_t bits = FrameBits(key, q, x, scale);
        while ((q = rc.NextRecodeQuantiser(bits)) >= 0)
            bits = FrameBits(key, q, x, scale);
        rc.PostFrame(bits);
        return bits;
    };
    std::int64_t total = code(true, rc.BeginKeyFrame(true, false, 8 * activity), 8 * activity);
    for (int i = 1; i < frames; ++i) {
        if (rc.BeginInterFrame().drop)
            continue;
        rc.ChooseInterQuantiser();
        // The content's activity wanders by a third around its mean.
        const std::int64_t x = activity + activity * ((i * 37) % 21 - 10) / 30;
        rc.SetAnalysis(StillScene(x));
        total += code(false, rc.ChooseInterQuantiser(), x);
    }
    return total;
}

TEST(RateControl, BitModelRowsAndTheirInterpolation)
{
    EXPECT_DOUBLE_EQ(RateControl::ModelA(false, 0), 0.00115);
    EXPECT_DOUBLE_EQ(RateControl::ModelB(false, 32), 529.24195);
    EXPECT_DOUBLE_EQ(RateControl::ModelA(true, 63), 0.02488);
    EXPECT_DOUBLE_EQ(RateControl::ModelB(true, 56), 22995.0997);
    EXPECT_DOUBLE_EQ(RateControl::ModelA(false, 4), (0.00115 + 0.0028) / 2);
    for (int q = 1; q < 64; ++q) {
        EXPECT_GT(RateControl::ModelA(false, q), RateControl::ModelA(false, q - 1)) << q;
        EXPECT_GT(RateControl::ModelA(true, q), RateControl::ModelA(true, q - 1)) << q;
    }
}

TEST(RateControl, FirstKeyFrameSetsTheInterBudgetFromTheKeyHistory)
{
    Controller c(HostSettings());
    RateControl& rc = c.rc;
    EXPECT_EQ(rc.AverageFrameBits(), 3276800 / 30);
    EXPECT_DOUBLE_EQ(rc.KeyFactor(), 0.4);
    rc.BeginKeyFrame(true, false, 5000000);
    EXPECT_EQ(rc.Target(), 387 * 1024);  // 3200 / (0.75 + 7.5) kbit
    rc.PostFrame(387 * 1024);
    // History: four (396288, 120) and the newest (396288, 1): KD = 80, so
    // k = 3000 / 80 = 37 and the budget (327680000 - 396288 x 37) / 2963.
    const int keyQ = rc.Quantiser();
    EXPECT_EQ(rc.InterBudget(), 105642);
    EXPECT_EQ(rc.BufferLevel(), 4 * 3276800 + 109226 - 396288);

    // A later key frame restarts the key factor at 1.0 and takes the
    // smoothed inter quantiser plus its boost.
    rc.BeginInterFrame();
    rc.SetAnalysis(StillScene(300000));
    const int q = rc.ChooseInterQuantiser();
    rc.PostFrame(100000);
    EXPECT_EQ(rc.SmoothedQuantiser(), (q + 3 * keyQ + 2) / 4);
    const int key = rc.BeginKeyFrame(false, false, 5000000);
    EXPECT_DOUBLE_EQ(rc.KeyFactor(), 1.0);
    EXPECT_GE(key, rc.SmoothedQuantiser());
    EXPECT_TRUE(rc.KeyFrame());
}

TEST(RateControl, ChosenQuantiserIsTheNearestFitOfTheModel)
{
    Controller c(HostSettings());
    RateControl& rc = c.rc;
    rc.BeginKeyFrame(true, false, 4000000);
    rc.PostFrame(300000);
    for (const std::int64_t target : {20000, 60000, 110000, 250000}) {
        rc.BeginInterFrame();
        rc.SetAnalysis(StillScene(2000000));
        const int q = rc.ChooseQuantiser(target);
        ASSERT_GE(q, rc.FrameLowerLimit());
        ASSERT_LE(q, rc.UpperLimit());
        if (q > rc.FrameLowerLimit() && q < rc.UpperLimit()) {
            // Either q is the first index over the target and closer than
            // its neighbour below, or the one below it is.
            const double at = rc.PredictBits(q), below = rc.PredictBits(q - 1), above = rc.PredictBits(q + 1);
            const double t = static_cast<double>(target);
            EXPECT_TRUE((at > t && below <= t && at - t <= t - below) || (at <= t && above > t && above - t > t - at))
                << "target " << target << " q " << q;
        }
    }
}

TEST(RateControl, FollowsTheAskedRateAcrossContentAndModelErrors)
{
    // The model is off by `scale`; the correction factor and the buffer
    // bring ten seconds within 10 % of the rate. (The quality 0.75 keeps
    // the index at 47 or finer, the headroom at 60 or coarser: the content
    // is chosen so that the rate lies between.)
    for (const double scale : {0.7, 1.0, 1.5, 2.5}) {
        Controller c(HostSettings());
        const std::int64_t total = RunFrames(c.rc, 300, scale, 1000000);
        const double perFrame = static_cast<double>(total) / 300;
        EXPECT_NEAR(perFrame / c.rc.AverageFrameBits(), 1.0, 0.10) << "scale " << scale;
        EXPECT_NEAR(c.rc.InterFactor() / scale, 1.0, 0.35) << "scale " << scale;
    }
}

TEST(RateControl, QualityOneHoldsKeyFramesAt63AndInterFramesBelowTheCeiling)
{
    EncoderObjectValues v = HostValues();
    v.quality = 10000;
    Controller c(FillSettings(v));
    RateControl& rc = c.rc;
    EXPECT_EQ(rc.LowerLimit(), 63);
    EXPECT_EQ(rc.UpperLimit(), 60);
    EXPECT_EQ(rc.BeginKeyFrame(true, false, 60000000), 63);
    rc.PostFrame(200000);
    for (int i = 0; i < 5; ++i) {
        rc.BeginInterFrame();
        rc.SetAnalysis(StillScene(100000 * (i + 1)));
        const int q = rc.ChooseInterQuantiser();
        EXPECT_TRUE(q == 59 || q == 60) << q;
        rc.PostFrame(50000);
    }
}

TEST(RateControl, FactorCorrection)
{
    struct Case {
        std::int64_t percent;  // frame bits against the target
        double factor;         // the inter factor afterwards
    };
    for (const Case c : {Case{100, 1.0}, Case{101, 1.0}, Case{150, 1.12}, Case{300, 1.25}, Case{50, 0.88},
                         Case{10, 0.8}, Case{99, 1.0}}) {
        Controller ctl(HostSettings());
        RateControl& rc = ctl.rc;
        rc.BeginKeyFrame(true, false, 4000000);
        rc.PostFrame(396288);
        rc.BeginInterFrame();
        rc.SetAnalysis(StillScene(2000000));
        rc.SetQuantiser(50);
        rc.UpdateFactor(rc.Target() * c.percent / 100);
        EXPECT_NEAR(rc.InterFactor(), c.factor, 1e-9) << c.percent << " %";
    }
}

TEST(RateControl, RealTimeCodesEachFrameOnceOthersRecodeAnOversizedKeyFrame)
{
    {
        Controller c(HostSettings());
        const int q = c.rc.BeginKeyFrame(true, false, 4000000);
        c.rc.StartRecode(q);
        EXPECT_EQ(c.rc.NextRecodeQuantiser(10 * c.rc.Target()), -1);
    }
    EncoderObjectValues v = HostValues();
    v.speed = 1;  // good quality: not real time
    Controller c(FillSettings(v));
    RateControl& rc = c.rc;
    rc.BeginInterFrame();  // the buffer falls below its maximum
    rc.PostFrame(4 * 3276800);
    const int q = rc.BeginKeyFrame(false, false, 4000000);
    rc.StartRecode(q);
    const int lowest = std::max(rc.FrameLowerLimit(), 10);
    // 1.25 x T is the ceiling: just under it is accepted, above it is coded
    // again between the lowest allowed index and the current one.
    EXPECT_EQ(rc.NextRecodeQuantiser(rc.Target() * 5 / 4 - 1), -1);
    rc.StartRecode(q);
    const int next = rc.NextRecodeQuantiser(rc.Target() * 2);
    ASSERT_GE(next, 0);
    EXPECT_LT(next, q);
    EXPECT_GE(next, (q + lowest) / 2);
}

TEST(RateControl, OversizedFrameDropsTheNextAndDropsRefillTheBuffer)
{
    Vp6EncoderSettings s = HostSettings();
    s.allowDropping = 1;
    Controller c(s);
    RateControl& rc = c.rc;
    rc.BeginKeyFrame(true, false, 4000000);
    rc.PostFrame(2 * 3276800);  // the working level drops below its maximum
    InterDecision d = rc.BeginInterFrame();
    ASSERT_FALSE(d.drop);
    rc.SetAnalysis(StillScene(2000000));
    rc.ChooseInterQuantiser();
    rc.PostFrame(5 * rc.Target());
    const std::int64_t level = rc.BufferLevel();
    d = rc.BeginInterFrame();
    EXPECT_TRUE(d.drop);
    EXPECT_EQ(rc.BufferLevel(), level + rc.AverageFrameBits());
    EXPECT_FALSE(rc.BeginInterFrame().drop);
}

TEST(RateControl, StillBackgroundEarnsABoostedGoldenFrame)
{
    Controller c(HostSettings());
    RateControl& rc = c.rc;
    rc.BeginKeyFrame(true, false, 4000000);
    rc.PostFrame(396288);
    bool refreshed = false;
    for (int i = 0; i < 12 && !refreshed; ++i) {
        const InterDecision d = rc.BeginInterFrame();
        if (d.refreshGolden) {
            refreshed = true;
            EXPECT_GE(i, 7) << "before the golden interval";
            EXPECT_GT(rc.Target(), rc.InterBudget() * 9 / 10) << "the golden frame gets more bits";
            EXPECT_EQ(rc.GoldenInterval(), 8);  // 48 / mean length 4, at most 8
        }
        AnalysisSummary a = StillScene(2000000);
        a.goldenMbs = kMbs / 2;  // the golden frame is in use
        rc.SetAnalysis(a);
        rc.ChooseInterQuantiser();
        rc.PostFrame(rc.Target());
    }
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(rc.GoldenCountdown(), 8);
    // While the countdown runs, inter targets give back the golden boost.
    rc.BeginInterFrame();
    EXPECT_LT(rc.Target(), rc.InterBudget() * 9 / 10);
}

TEST(RateControl, MotionFigures)
{
    AnalysisSummary s;
    s.fourVectorMbs = 100;
    s.interDeltaMbs = 200;
    s.intraMbs = 100;
    s.interNoVectorMbs = 300;
    s.vectors = 4;
    s.sumAbsX = 20;
    s.sumAbsY = 8;
    s.sumX = 4;
    s.sumY = 0;
    s.sumX2 = 116;
    s.sumY2 = 16;
    const MotionFigures m = ComputeMotionFigures(s, 1000);
    EXPECT_EQ(m.p1, 60);
    EXPECT_EQ(m.p2, 30);
    EXPECT_EQ(m.mean, 5);
    EXPECT_EQ(m.varX, (4 * 116 - 16) / 16);
    EXPECT_EQ(m.varY, 4);
    EXPECT_EQ(m.motion, 5 + 28 / 4 + 1);
    EXPECT_EQ(m.variance, 28);
    EXPECT_EQ(ComputeMotionFigures(AnalysisSummary{}, 0).p1, 0);
}

// ---------------------------------------------------------------- two passes

int CountLines(const std::string& path)
{
    std::ifstream f(path);
    int n = 0;
    for (std::string line; std::getline(f, line);)
        ++n;
    return n;
}

TEST(TwoPass, FirstPassFilesAndTheSecondPassLimit)
{
    jx::testing::TempDir dir;
    const std::string name = dir.File("stats.fpf");
    EncoderObjectValues v = HostValues();
    v.quality = 0;  // no lower limit of its own
    Vp6EncoderSettings s = FillSettings(v);
    s.mode = 3;  // first pass
    std::snprintf(s.firstPassFile, sizeof s.firstPassFile, "%s", name.c_str());
    {
        Controller c(s);
        EXPECT_EQ(c.parameters.pass, 1);
        RunFrames(c.rc, 100, 1.0, 2500000);
        // Index 32, or 32 plus its golden boost on a golden refresh.
        EXPECT_TRUE(c.rc.Quantiser() == 32 || c.rc.Quantiser() == 32 + 22) << c.rc.Quantiser();
    }
    EXPECT_EQ(CountLines(name), 101);
    EXPECT_EQ(CountLines(name + ".sst"), 2);

    FirstPassTotals t;
    ASSERT_TRUE(LoadFirstPassTotals(name, t));
    EXPECT_EQ(t.frames, 100);
    EXPECT_EQ(t.keys, 1);
    EXPECT_GT(t.goldens, 5);  // a refresh whenever the golden countdown runs out
    EXPECT_GT(t.values.bitsPerMb, 0);

    s.mode = 4;  // second pass
    Controller second(s);
    EXPECT_EQ(second.parameters.pass, 2);
    FirstPassTotals read;
    ASSERT_TRUE(second.rc.SecondPassTotals(read));
    const double c = std::log(30.0 * kMbs * read.values.bitsPerMb / 3276800.0) / std::log(1.04);
    const double sigma = std::sqrt(std::max(0.0, read.values.squaredBitsPerMb - read.values.bitsPerMb * read.values.bitsPerMb));
    const int expected = std::clamp(32 - static_cast<int>(c + (sigma + 2) / 3.5 + 0.5), 0, 60);
    ASSERT_GT(expected, 0);
    EXPECT_EQ(second.rc.LowerLimit(), expected);
    EXPECT_EQ(second.rc.SecondPassBudget(), 100 * 3276800LL / 30);
}

TEST(TwoPass, TotalsParser)
{
    const std::string header = "header\n";
    struct Case {
        const char* line;
        bool ok;
    };
    for (const Case c : {
             Case{"0 10 1 2 3.5 20.0 1 1 1 1 1 1 1 1\n", true},
             Case{"0 10 1 2 3.5 20.0 1 1 1 1 1 1 1\n", false},  // one value short
             Case{"0 0 1 2 3.5 20.0 1 1 1 1 1 1 1 1\n", false},  // no frames
             Case{"0 10 1 2 nan 20.0 1 1 1 1 1 1 1 1\n", false},
             Case{"x\n", false},
         }) {
        FirstPassTotals t;
        EXPECT_EQ(ParseFirstPassTotals(header + c.line, t), c.ok) << c.line;
    }
    FirstPassTotals t;
    EXPECT_FALSE(ParseFirstPassTotals("no newline", t));
    ASSERT_TRUE(ParseFirstPassTotals(header + "0 10 1 2 3.5 20.0 1 1 1 1 1 1 1 1\n", t));
    EXPECT_EQ(t.frames, 10);
    EXPECT_DOUBLE_EQ(t.values.squaredBitsPerMb, 20.0);
    // A limit the totals cannot give stays at the lower limit.
    t.values.bitsPerMb = 0;
    EXPECT_EQ(SecondPassLowerLimit(t, 30, kMbs, 3276800, 16, 60), 16);
}

TEST(TwoPass, UnwritableFirstPassFileWritesNothing)
{
    FirstPassWriter w;
    EXPECT_FALSE(w.Open("/nonexistent-folder/stats.fpf"));
    w.Add(FirstPassRecord{});
    EXPECT_EQ(w.Totals().frames, 0);
}

}  // namespace
}  // namespace jx::vp6
