// HUD screen space: the screen box and layout by back buffer, margin-line
// anchors, projection with a mirrored point behind the camera, the view's
// safe-area clipping and blink phase, the virtual transform and dashes.
#include "engine/hud/elements/screenspace.h"

#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/pitch/draw2d.h"

#include <gtest/gtest.h>

namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST(HudScreenSpace, ScreenBoxByBackBuffer)
{
    struct Case {
        float w, h;
        bool flag;
        float rightEdge, centreX, left;
        bool wide;
    } cases[] = {
        {640, 480, false, 1600.0f, 800.0f, 0.0f, false},
        {1280, 720, false, 2133.39f, 1066.70f, 0.0f, true},
        {1280, 1024, false, 1500.0f, 750.0f, 0.0f, false},
        {1024, 768, true, 1600.04f, 800.02f, 0.0f, true},  // the flag on a 4:3 buffer
        {1920, 1200, false, 1600.0f, 800.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        const HudScreenBox b = HUD_computeScreenBox(HudDisplay{c.w, c.h, c.flag});
        EXPECT_NEAR(b.rightEdge, c.rightEdge, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(b.rightEdge2, c.rightEdge, 0.01f);
        EXPECT_NEAR(b.centreX, c.centreX, 0.01f);
        EXPECT_NEAR(b.bottomCentreX, c.centreX, 0.01f);
        EXPECT_EQ(b.left, c.left);
        EXPECT_EQ(b.wide, c.wide);
        // y fields never change
        EXPECT_EQ(b.bottomEdge2, 1200.0f);
        EXPECT_EQ(b.upperBand, 827.0f);
        EXPECT_EQ(b.barHeight, 57.0f);
    }
    // The literal 1.3333, not 4/3: 1600 / (0.5625 * 1.3333) in single precision.
    const HudScreenBox b = HUD_computeScreenBox(HudDisplay{1280, 720, false});
    EXPECT_FLOAT_EQ(b.aspect, 0.5625f * 1.3333f);
    EXPECT_FLOAT_EQ(b.rightEdge, 1600.0f * (1.0f / (0.5625f * 1.3333f)));
    // Five by four scales the x fields by 1200 * 1.25 / 1600 = 0.9375.
    const HudScreenBox f = HUD_computeScreenBox(HudDisplay{1280, 1024, false});
    EXPECT_FLOAT_EQ(f.rightEdge / 1600.0f, 0.9375f);
}

TEST(HudScreenSpace, LayoutByBackBuffer)
{
    const HudLayout n = HUD_computeLayout(HudDisplay{640, 480, false});
    EXPECT_EQ(n.marginRight, 624.0f);
    EXPECT_FLOAT_EQ(n.scaleX, 0.75f);
    EXPECT_FALSE(n.wide);
    const HudLayout w = HUD_computeLayout(HudDisplay{1280, 720, false});
    EXPECT_TRUE(w.wide);
    EXPECT_FLOAT_EQ(w.marginRight, 832.0f);
    EXPECT_FLOAT_EQ(w.centreX, 320.0f / 0.75f);
    EXPECT_FLOAT_EQ(w.marginLeft, 16.0f / 0.75f);
    EXPECT_EQ(w.marginTop, 12.0f);
    EXPECT_EQ(w.bottomY[2], 468.0f);
    const HudLayout s = HUD_computeLayout(HudDisplay{1280, 1024, false});
    EXPECT_FLOAT_EQ(s.scaleX, 0.8f);
    EXPECT_EQ(s.marginRight, 624.0f);
}

TEST(HudScreenSpace, AnchorsOnTheMarginLines)
{
    const HudScreenBox box = HUD_computeScreenBox(HudDisplay{640, 480, false});
    const float m = 40.0f;
    struct Case {
        float sx, sy;
        bool inside;
        float ax, ay;
    } cases[] = {
        {40.0f, 40.0f, true, 40.0f, 40.0f},         // left and top lines: inside
        {1560.0f, 600.0f, false, 1560.0f, 600.0f},  // right line: clamped onto itself
        {800.0f, 1160.0f, false, 800.0f, 1160.0f},  // bottom line
        {3000.0f, 600.0f, false, 1560.0f, 600.0f},
        {-1000.0f, 600.0f, false, 40.0f, 600.0f},
        {2400.0f, 1800.0f, false, 1546.67f, 1160.0f},  // corner: x clamp first, then y
    };
    for (const Case& c : cases) {
        float ax, ay, angle;
        EXPECT_EQ(HUD_clampAnchor(c.sx, c.sy, m, box, &ax, &ay, &angle), c.inside) << c.sx << "," << c.sy;
        EXPECT_NEAR(ax, c.ax, 0.01f) << c.sx << "," << c.sy;
        EXPECT_NEAR(ay, c.ay, 0.01f) << c.sx << "," << c.sy;
        if (c.inside) EXPECT_EQ(angle, 0.0f);
    }
    float ax, ay, angle;
    HUD_clampAnchor(3000.0f, 600.0f, m, box, &ax, &ay, &angle);
    EXPECT_NEAR(angle, 0.0f, 1e-4f);  // towards +x
    HUD_clampAnchor(800.0f, 5000.0f, m, box, &ax, &ay, &angle);
    EXPECT_NEAR(angle, 0.25f, 1e-4f);  // towards +y, a quarter turn
    HUD_clampAnchor(-5000.0f, 600.0f, m, box, &ax, &ay, &angle);
    EXPECT_NEAR(std::abs(angle), 0.5f, 1e-4f);
}

// A camera at the origin looking down -z with a simple projection (w = -z).
const float kProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0};

TEST(HudScreenSpace, ProjectionAndThePointBehind)
{
    HudFrameInputs in{};
    in.viewport[2] = 640, in.viewport[3] = 480;
    in.safeArea[2] = 640, in.safeArea[3] = 480;
    in.view = kIdentity;
    in.projection = kProjection;
    in.timerRate = 60;
    HUD_fillView(HUD_view(), in);
    float s[2];
    EXPECT_TRUE(HUD_projectToScreen(COORD3{0, 0, -10}, s, 1600, 1200));
    EXPECT_FLOAT_EQ(s[0], 800.0f);
    EXPECT_FLOAT_EQ(s[1], 600.0f);
    EXPECT_TRUE(HUD_projectToScreen(COORD3{5, 5, -10}, s, 1600, 1200));
    EXPECT_FLOAT_EQ(s[0], 1200.0f);
    EXPECT_FLOAT_EQ(s[1], 300.0f);  // y up in the world is up on the screen
    EXPECT_TRUE(HUD_projectToScreen(COORD3{5, 5, -10}, s, 0, 0));  // the view's viewport
    EXPECT_FLOAT_EQ(s[0], 480.0f);
    EXPECT_FLOAT_EQ(s[1], 120.0f);
    // Behind the camera: x and y mirrored before the projection.
    EXPECT_FALSE(HUD_projectToScreen(COORD3{5, 5, 10}, s, 1600, 1200));
    // (the mirrored point's w is negative too, so it lands where the point
    // in front does)
    EXPECT_FLOAT_EQ(s[0], 1200.0f);
    EXPECT_FLOAT_EQ(s[1], 300.0f);
}

TEST(HudScreenSpace, ViewClipsToTheSafeAreaAndBlinks)
{
    HudFrameInputs in{};
    in.viewport[0] = 0, in.viewport[1] = 0, in.viewport[2] = 640, in.viewport[3] = 480;
    in.safeArea[0] = 32, in.safeArea[1] = 24, in.safeArea[2] = 576, in.safeArea[3] = 432;
    in.view = kIdentity;
    in.projection = kProjection;
    in.timerRate = 60;
    in.timerCount = 45;
    HudView v{};
    HUD_fillView(v, in);
    EXPECT_EQ(v.offsetX, 32.0f);
    EXPECT_EQ(v.offsetY, 24.0f);
    EXPECT_EQ(v.extentX, 32.0f + 576.0f);  // min(608, 32 + 576 - 32) + offset
    EXPECT_EQ(v.extentY, 24.0f + 432.0f);
    EXPECT_FLOAT_EQ(v.blinkPhase, 15.0f / 30.0f);
    EXPECT_EQ(v.viewProjection[11], -1.0f);
    in.widescreen = true;
    HUD_fillView(v, in);
    EXPECT_FLOAT_EQ(v.offsetX, 32.0f * 1.3333334f);
    EXPECT_FLOAT_EQ(v.extentX, 608.0f * 1.3333334f);
    EXPECT_EQ(v.extent[1], v.extentY);
}

TEST(HudScreenSpace, VirtualTransformScalesToTheDisplay)
{
    SGR_display().width = 1280, SGR_display().height = 720;
    SGR_setWidescreen(true);
    GWLAB::draw2d_reset();
    HUD_updateLayout();
    ASSERT_TRUE(HUD_pushVirtualTransform());
    EXPECT_FLOAT_EQ(GWLAB::draw2d_transform().a, 2.0f * 0.75f);
    EXPECT_FLOAT_EQ(GWLAB::draw2d_transform().d, 1.5f);
    HUD_popTransform();
    EXPECT_FLOAT_EQ(GWLAB::draw2d_transform().a, 1.0f);
    SGR_setWidescreen(false);
    SGR_display() = SGR_DisplaySettings{};
}

TEST(HudScreenSpace, DashesEndAtTheTarget)
{
    const auto dashes = HUD_dashSegments(COORD3{0, 0, 0}, COORD3{0, 0, 50}, 12, 10);
    ASSERT_EQ(dashes.size(), 3u);  // 0-12, 22-34, 44-50
    EXPECT_FLOAT_EQ(dashes[1].from.z, 22.0f);
    EXPECT_FLOAT_EQ(dashes[1].to.z, 34.0f);
    EXPECT_FLOAT_EQ(dashes[2].from.z, 44.0f);
    EXPECT_FLOAT_EQ(dashes[2].to.z, 50.0f);
    EXPECT_TRUE(HUD_dashSegments(COORD3{1, 0, 1}, COORD3{1, 0, 1}, 12, 10).empty());
    EXPECT_FLOAT_EQ(HUD_distanceXZ(COORD3{0, 9, 0}, COORD3{3, 0, 4}), 5.0f);
    EXPECT_FLOAT_EQ(HUD_distanceXY(COORD3{0, 0, 9}, COORD3{3, 4, 0}), 5.0f);
}

}  // namespace
