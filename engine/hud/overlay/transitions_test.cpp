// Screen transitions against a scripted timer and fade level.
#include "engine/hud/overlay/transitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"

namespace {

using namespace RenderManager::RMTransitions;

// A host whose time, clock and fade level are plain fields that a test sets or reads. It logs the
// order of the clear, begin and end calls, while captures are only counted.
struct ScriptedTransitionHost final : Host {
    void SetFadeLevel(float level) override { fade = level; }
    float FadeLevel() const override { return fade; }
    std::uint32_t TimerCount() const override { return count; }
    std::int32_t TimerRate() const override { return 1000; }
    std::uint32_t ClockMHz() const override { return mhz; }
    void RequestCapture() override { ++captures; }
    bool DrawCaptured(std::int32_t a) override {
        alpha = a;
        return true;
    }
    void ClearDepth() override { calls.push_back("clear"); }
    void BeginFrame() override { calls.push_back("begin"); }
    void EndFrame() override { calls.push_back("end"); }
    std::vector<std::string> calls;
    float fade = 0.0f;
    // Not zero, so a frame number taken from the raw count and not from the count at Start would
    // show up as wrong.
    std::uint32_t count = 5000;
    std::uint32_t mhz = 2000;
    int captures = 0;
    // -1 means no captured frame has been drawn, as a drawn one has 0..255.
    std::int32_t alpha = -1;
};

class Transitions : public ::testing::Test {
protected:
    TestSettingsStore settings_;
    void SetUp() override {
        SetHost(&host);
        InitTable();
        // The running transition is global and may be left from elsewhere, so it is ended once the
        // scripted host is in place.
        Stop();
        // After Stop, because stopping a bloom flash writes its saved words back and would undo
        // the reset.
        Bloom().Reset();
    }
    void TearDown() override {
        // Stops while the scripted host is still installed, so the last fade level goes there. The
        // host is a member of the fixture, so the global pointer must let go of it before it is
        // destroyed.
        Stop();
        SetHost(nullptr);
    }
    // Moves the timer to n frames (of 1/60 s) after the start and updates.
    void At(std::uint32_t start, double frames) {
        // Rounds to whole milliseconds, while Update rounds down to whole frames. An even 20
        // frames becomes 333 ms and so frame 19, which is why the tests pass values such as 20.2
        // (337 ms, frame 20).
        host.count = start + std::uint32_t(frames * 1000.0 / 60.0 + 0.5);
        Update();
    }
    ScriptedTransitionHost host;
};

TEST_F(Transitions, FrameFromTimerCounts) {
    Start(2, 45, false);
    host.count += 500;  // 500 ms at 1000 counts a second: frame 30
    Update();
    EXPECT_EQ(CurrentFrame(), 30);
    // The divisor is 44, one less than the length, so that frame 44 reaches full strength.
    EXPECT_FLOAT_EQ(host.fade, -30.0f / 44.0f);
    EXPECT_EQ(host.captures, 1);
}

TEST_F(Transitions, UnheldEndsWhenItsLengthHasPassed) {
    const std::uint32_t start = host.count;
    Start(2, 45, false);
    At(start, 44.4);
    EXPECT_EQ(CurrentFrame(), 44);
    EXPECT_FLOAT_EQ(host.fade, -1.0f);  // full strength on the last frame
    At(start, 45.1);
    EXPECT_EQ(GetLength(), -1);
    EXPECT_EQ(CurrentFrame(), -1);
    EXPECT_FLOAT_EQ(host.fade, 0.0f);  // and gone at Stop
}

TEST_F(Transitions, HeldShowsItsLastFrameFor250Frames) {
    const std::uint32_t start = host.count;
    Start(2, 45, true);
    At(start, 100);
    EXPECT_EQ(CurrentFrame(), 44);
    EXPECT_FLOAT_EQ(host.fade, -1.0f);
    // 4908 ms is frame 294, the last one held; 295.2 below gives frame 295 = 45 + 250, where the
    // hold ends.
    At(start, 294.5);
    EXPECT_EQ(CurrentFrame(), 44);
    At(start, 295.2);
    EXPECT_EQ(GetLength(), -1);
    EXPECT_FLOAT_EQ(host.fade, 0.0f);
}

// StartAndShow draws one whole frame of the new transition at once: the
// renderer's frame begins, the transition steps (its first frame) and the
// frame ends, which presents it.
TEST_F(Transitions, StartAndShowDrawsAndPresentsTheFirstFrame) {
    host.calls.clear();
    StartAndShow(1, 45, false);
    // The clear comes from Update and must fall inside the frame. Steps are not logged; the fade
    // level below shows that one ran.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"begin", "clear", "end"}));
    EXPECT_EQ(CurrentFrame(), 0);
    EXPECT_FLOAT_EQ(host.fade, -1.0f) << "the fade from black shows black";
    EXPECT_EQ(host.captures, 1);
    host.calls.clear();
    // Kind 9 is ignored by Start, but the frame is drawn all the same, with the fade from black
    // still running.
    StartAndShow(9, 45, false);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"begin", "clear", "end"})) << "the running one goes on";
    EXPECT_EQ(GetLength(), 45);
}

TEST_F(Transitions, FadeLevelsByKind) {
    struct Case {
        int kind;
        // atStart is the level straight after Start, before any step, so the black screen (7)
        // still has 0 there and reaches -1 on its first step.
        float atStart, atMiddle;
    } const cases[] = {{1, -1.0f, -0.5f}, {2, 0.0f, -0.5f}, {5, 1.0f, 0.5f}, {6, 0.0f, 0.5f}, {7, 0.0f, -1.0f}};
    for (const Case& c : cases) {
        host.fade = 0.0f;
        // Read again for each case, since At has moved the timer on.
        const std::uint32_t start = host.count;
        // Length 41 makes frame 20 exactly halfway: 20 / 40 = 0.5.
        Start(c.kind, 41, false);
        EXPECT_FLOAT_EQ(host.fade, c.atStart) << c.kind;
        At(start, 20.2);
        EXPECT_FLOAT_EQ(host.fade, c.atMiddle) << c.kind;
        Stop();
        EXPECT_FLOAT_EQ(host.fade, 0.0f) << c.kind;
    }
}

TEST_F(Transitions, CrossFadeAlphaGoesFromOpaqueToClear) {
    const std::uint32_t start = host.count;
    Start(3, 30, false);
    At(start, 0);
    EXPECT_EQ(host.alpha, 255);
    // Frame 29 is the last of 30, so progress is 29 / 29 and the alpha 0.
    At(start, 29.2);
    EXPECT_EQ(host.alpha, 0);
}

TEST_F(Transitions, StartingStopsTheRunningOne) {
    const std::uint32_t start = host.count;
    Start(7, 45, true);
    At(start, 3);
    EXPECT_FLOAT_EQ(host.fade, -1.0f);
    // Kind 0 sets no level of its own, so the 0 below can only come from stopping the black
    // screen.
    Start(0, 10, false);  // the black screen's Stop clears the level first
    EXPECT_FLOAT_EQ(host.fade, 0.0f);
    EXPECT_EQ(Current(), Entry(0));
}

TEST_F(Transitions, KindFourFollowsTheProcessorClock) {
    host.mhz = 900;
    const std::uint32_t start = host.count;
    Start(4, 20, false);
    EXPECT_EQ(Current(), Entry(0));  // no visible effect, but it runs
    EXPECT_EQ(GetLength(), 20);
    At(start, 10);
    EXPECT_FLOAT_EQ(host.fade, 0.0f);
    At(start, 20.3);
    EXPECT_EQ(Current(), nullptr);
    host.mhz = kFastProcessorMHz;
    Start(4, 20, false);
    EXPECT_EQ(Current(), Entry(1));
    EXPECT_FLOAT_EQ(host.fade, -1.0f);
    // The limit itself counts as fast: 1000 gave the fade above, and 999 falls back to kind 0.
    host.mhz = kFastProcessorMHz - 1;
    Start(4, 20, false);
    EXPECT_EQ(Current(), Entry(0));
}

TEST_F(Transitions, LengthOneShowsItsEndAtOnceAndEnds) {
    const std::uint32_t start = host.count;
    Start(2, 1, false);
    At(start, 0);
    // Length 1 has no way to go, so frame 0 is already at full strength.
    EXPECT_FLOAT_EQ(host.fade, -1.0f);
    At(start, 1.2);
    EXPECT_EQ(GetLength(), -1);
    // With length 0, frame 0 is already past the end, so the first Update stops it without a step.
    Start(1, 0, false);
    At(host.count, 0);
    EXPECT_EQ(GetLength(), -1);
}

TEST_F(Transitions, KindsOutsideTheTableAreIgnored) {
    EXPECT_EQ(GetLength(), -1);
    // 9 is the first number past the table and -1 the first before it.
    Start(9, 30, false);
    Start(-1, 30, false);
    EXPECT_EQ(GetLength(), -1);
    Start(2, 30, false);
    Start(12, 30, false);
    EXPECT_EQ(GetLength(), 30);
}

TEST_F(Transitions, BloomFromOffEasesToTheNeutralLookThenSwitchesOff) {
    Settings::Instance().SetFloat("TRANSITIONS/BLOOM_BLEND", 1.0f);
    // Start uses the values of the last Load, so the setting has to be written first and loaded
    // after.
    Entry(8)->Load();
    const std::uint32_t start = host.count;
    Start(8, 11, false);
    BloomParams& b = Bloom();
    EXPECT_EQ(b.BloomOn(), 1.0f);
    EXPECT_FLOAT_EQ(b.Get(BloomParams::kBlend), 1.0f);
    EXPECT_FLOAT_EQ(b.Get(BloomParams::kDiffuse), 0.5f);
    // Length 11 makes frame 10 the last, with progress 10 / 10. Bloom was off at Start, so the
    // words end at the neutral look and not at the zeros of the reset block.
    At(start, 10.2);  // the last frame: the neutral reference
    EXPECT_FLOAT_EQ(b.Get(BloomParams::kBlend), 0.0f);
    EXPECT_FLOAT_EQ(b.Get(BloomParams::kThreshold), 0.5f);
    EXPECT_FLOAT_EQ(b.Get(BloomParams::kDiffuse), 0.5f);
    Stop();
    EXPECT_EQ(b.BloomOn(), 0.0f);
    // Back to the 0 saved at Start, not the neutral 0.5 of the last step.
    EXPECT_FLOAT_EQ(b.Get(BloomParams::kThreshold), 0.0f);
    EXPECT_FLOAT_EQ(b.Get(BloomParams::kTintOn), 0.0f);
}

TEST_F(Transitions, BloomFromOnEasesBackToTheSavedLook) {
    BloomParams& b = Bloom();
    b.SetBloomOn(1.0f);
    b.Set(BloomParams::kBlend, 0.25f);
    // Tint has a switch of its own; were it left off, red would ease to the neutral 1 and not to
    // the saved 0.5.
    b.Set(BloomParams::kTintOn, 1.0f);
    b.Set(BloomParams::kTintRed, 0.5f);
    Entry(8)->Load();
    const std::uint32_t start = host.count;
    Start(8, 11, false);
    At(start, 10.2);
    EXPECT_FLOAT_EQ(b.Get(BloomParams::kBlend), 0.25f);
    EXPECT_FLOAT_EQ(b.Get(BloomParams::kTintRed), 0.5f);
    // The fade to black does not touch the bloom block, so the values below come from the flash's
    // own Stop.
    Start(2, 10, false);  // a new start restores the block
    EXPECT_EQ(b.BloomOn(), 1.0f);
    EXPECT_FLOAT_EQ(b.Get(BloomParams::kBlend), 0.25f);
}

}  // namespace
