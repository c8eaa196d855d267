// 2D animations: duration floor, fade values and clamping, equal-axis
// scales, sequence seeking and child limit, the easing curves.
#include "engine/hud/overlay/anim2d.h"

#include <gtest/gtest.h>

namespace {

using namespace RenderManager::Anim2D;

// Lengths under 1 are raised to 1, while 1 itself and anything larger are kept as given.
TEST(Anim2D, DurationBelowOneStoresOne)
{
    FadeAnimation f;
    for (int d : {0, -5, 1}) {
        f.SetDuration(d);
        EXPECT_EQ(f.GetDuration(), 1) << d;
    }
    f.SetDuration(40);
    EXPECT_EQ(f.GetDuration(), 40);
}

TEST(Anim2D, FadeValuesAreClampedAndTruncated)
{
    // At time 50 the fade reaches 255 x 0.5 = 127.5 and must give 127, so rounding to nearest
    // would fail here. Times 200 and -100 lie outside the length of 100 and must give the range's
    // end and start.
    struct Case {
        std::uint32_t from, to;
        std::int32_t time, alpha;
    } cases[] = {{0, 255, 0, 0}, {0, 255, 50, 127}, {0, 255, 100, 255}, {0, 255, 200, 255},
                 {255, 0, 200, 0}, {255, 0, -100, 255}, {0, 255, 33, 84}};
    for (const Case& c : cases) {
        FadeAnimation f;
        f.SetDuration(100);
        f.SetRange(c.from, c.to);
        f.SetTime(c.time);
        AnimValue v;
        // A marker that shows whether GetValue touches the scale.
        v.scaleX = 7.0f;
        f.GetValue(v);
        EXPECT_EQ(v.alpha, c.alpha) << c.from << "->" << c.to << " @" << c.time;
        EXPECT_EQ(v.scaleX, 7.0f);  // a fade writes only the alpha
    }
    FadeAnimation f;
    f.SetDuration(10);
    f.SetTime(9);
    EXPECT_FALSE(f.IsFinished());
    // Finish must move the time itself to the full length, here from 9 to 10, not just report the
    // end.
    f.Finish();
    EXPECT_TRUE(f.IsFinished());
    EXPECT_EQ(f.time, 10);
}

TEST(Anim2D, ScaleKeepsAnEqualAxisExactly)
{
    ScaleAnimation s;
    s.SetDuration(30);
    // The x axis runs from 0.3 to 0.3 and the y axis from 1 to 2. The x checks compare exactly,
    // since interpolating between equal ends could otherwise drift by a rounding step.
    s.SetRange(0.3f, 1.0f, 0.3f, 2.0f);
    s.SetCurve(&EaseInOutCurve());
    for (int t : {0, 7, 15, 29, 30, 90, -4}) {
        s.SetTime(t);
        AnimValue v;
        v.alpha = 9;
        s.GetValue(v);
        EXPECT_EQ(v.scaleX, 0.3f) << t;
        EXPECT_EQ(v.alpha, 9);
    }
    // Without a curve progress is linear: 15 of 30 gives 1 + 0.5 = 1.5.
    s.SetCurve(nullptr);
    s.SetTime(15);
    AnimValue v;
    s.GetValue(v);
    EXPECT_FLOAT_EQ(v.scaleY, 1.5f);
    // Progress 60 / 30 = 2 carries the scale past its end, 1 + 2 = 3, unlike a fade, which stops
    // at its range.
    s.SetTime(60);  // no clamping
    s.GetValue(v);
    EXPECT_FLOAT_EQ(v.scaleY, 3.0f);
}

TEST(Anim2D, SequenceSeeksItsChildren)
{
    FadeAnimation in, out;
    StaticAlphaAnimation hold;
    // The children start at 0, 30 and 40, so the sequence lasts 30 + 10 + 30 = 70.
    in.SetDuration(30), in.SetRange(0, 200);
    hold.SetDuration(10), hold.SetAlpha(200);
    out.SetDuration(30), out.SetRange(200, 0);
    SeqAnimation seq;
    seq.Add(&in), seq.Add(&hold), seq.Add(&out);
    EXPECT_EQ(seq.GetDuration(), 70);
    struct Case {
        // Time 55 is 15 into the third child, half of its fade from 200 to 0, hence 100. Time 40
        // falls on a boundary and belongs to the child that starts there. The rows also jump
        // backwards, so a seek must not depend on the previous position.
        std::int32_t t, current, local, alpha;
    } cases[] = {{35, 1, 5, 200}, {0, 0, 0, 0}, {15, 0, 15, 100}, {40, 2, 0, 200}, {55, 2, 15, 100}};
    for (const Case& c : cases) {
        seq.SetTime(c.t);
        EXPECT_EQ(seq.current, c.current) << c.t;
        EXPECT_EQ(static_cast<BasicAnimation*>(seq.children[c.current])->time, c.local) << c.t;
        AnimValue v;
        seq.GetValue(v);
        EXPECT_EQ(v.alpha, c.alpha) << c.t;
    }
    seq.SetTime(69);
    EXPECT_FALSE(seq.IsFinished());
    seq.SetTime(70);
    EXPECT_TRUE(seq.IsFinished());
    EXPECT_EQ(seq.current, 2);  // beyond the end the last current child stays
    seq.Rewind();
    EXPECT_EQ(seq.current, 0);
    EXPECT_EQ(seq.time, 0);
    seq.Finish();
    EXPECT_EQ(seq.current, 2);
    EXPECT_EQ(seq.time, 70);
    // The length stays the sum of the children's.
    seq.SetDuration(5);  // ignored
    EXPECT_EQ(seq.GetDuration(), 70);

    FadeAnimation fourth;
    seq.Add(&fourth);
    EXPECT_EQ(seq.count, 3);
}

TEST(Anim2D, EmptySequenceLeavesTheValue)
{
    SeqAnimation seq;
    // With no child to seek, the time stays 0.
    seq.SetTime(5);
    EXPECT_EQ(seq.time, 0);
    AnimValue v;
    v.alpha = 42;
    seq.GetValue(v);
    EXPECT_EQ(v.alpha, 42);
}

TEST(Anim2D, CurvesEndAtOneAndGrow)
{
    EaseCurve odd;
    odd.Create(0.5f, 1.0f, -0.5f, 0.2f, 0.6f);
    for (const EaseCurve* c : {&EaseInOutCurve(), &DelayedStartCurve(), static_cast<const EaseCurve*>(&odd)})
        EXPECT_NEAR(c->Evaluate(1.0f), 1.0f, 1e-5f);
    const EaseCurve& e = EaseInOutCurve();
    EXPECT_NEAR(e.speed1, 1.425f, 1e-6f);
    EXPECT_NEAR(e.pos1, 0.21375f, 1e-6f);
    EXPECT_NEAR(e.dist2, 0.57f, 1e-6f);
    // Halfway, the value must lie strictly between 0.21375 and 0.21375 + 0.57 = 0.78375.
    const float mid = e.Evaluate(0.5f);
    EXPECT_GT(mid, e.pos1);
    EXPECT_LT(mid, e.pos1 + e.dist2);
    float last = e.Evaluate(0.0f);
    // Equal neighbours pass, so the curve may be flat in places but must not fall.
    for (int i = 1; i <= 100; ++i) {
        const float v = e.Evaluate(float(i) / 100.0f);
        EXPECT_GE(v, last) << i;
        last = v;
    }
    // The delayed start does not move in its first half.
    EXPECT_EQ(DelayedStartCurve().Evaluate(0.25f), 0.0f);
    EXPECT_EQ(DelayedStartCurve().Evaluate(0.5f), 0.0f);
    EXPECT_NEAR(DelayedStartCurve().Evaluate(0.75f), 0.25f, 1e-6f);
}

TEST(Anim2D, FadeThroughACurve)
{
    FadeAnimation f;
    f.SetDuration(100);
    f.SetRange(0, 255);
    f.SetCurve(&DelayedStartCurve());
    // 40 of 100 is still in the curve's resting half, so alpha stays at the start value. At 75 the
    // curve gives 0.25, and 255 x 0.25 = 63.75 truncates to 63.
    f.SetTime(40);
    AnimValue v;
    f.GetValue(v);
    EXPECT_EQ(v.alpha, 0);
    f.SetTime(75);
    f.GetValue(v);
    EXPECT_EQ(v.alpha, 63);
}

}  // namespace
