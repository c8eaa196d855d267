#pragma once
// HUD screen space: the per-frame placement records of the 1600 x 1200 and
// 640 x 480 virtual screens, the 2D transform pushes that go with them, the
// HUD view (viewport clipped to the safe area, copies of the camera's
// matrices, the marker blink phase), the projection of world points to the
// HUD screen and the anchors that keep off-screen points on its edge.
// Render thread only.
#include "engine/platform/util/engmath.h"

#include <cstdint>
#include <vector>

constexpr float HudVirtualWidth = 1600.0f;
constexpr float HudVirtualHeight = 1200.0f;

struct HudScreenBox {
    float left, top, centreX, midTop, topEdge, rightEdge, leftEdge2, bottomEdge2, rightEdge2, bottom;
    float bottomCentreX, bottomY, barHeight, upperBand, aspect;
    bool wide;
    float invAspect;
};

struct HudLayout {
    float marginLeft, marginTop, centreX, centreTop, marginRight, rightTop, bottomLeft;
    float bottomY[3];
    float bottomCentreX, bottomRight, rowA, rowB, scaleX;
    bool wide;
    float invScaleX;
};

struct HudView {
    float x, y, width, height;
    float offsetX, offsetY, extentX, extentY;
    float extent[2];
    float view[16], projection[16], viewProjection[16];
    float blinkPhase;
    bool wideMarkers;
};

// What the records are computed from: the back buffer and the renderer's
// widescreen flag (the frame core's display settings unless set for a test).
struct HudDisplay {
    float width, height;
    bool widescreen;
};
HudDisplay HUD_display();

HudScreenBox& HUD_screenBox();
HudLayout& HUD_layout();
HudView& HUD_view();

void HUD_updateScreenBox();
void HUD_updateLayout();
// The records for a given display (the two updates use these).
HudScreenBox HUD_computeScreenBox(const HudDisplay& display);
HudLayout HUD_computeLayout(const HudDisplay& display);

// Push a copy of the top 2D transform scaled to the display (x by width /
// 640, times 0.75 in widescreen; y by height / 480), and pop it.
bool HUD_pushVirtualTransform();
void HUD_popTransform();
// Only while the HUD view's widescreen flag is set: x scaled by 0.75.
void HUD_pushWideTransform();
void HUD_popWideTransform();

struct HudFrameInputs {
    float viewport[4];  // x, y, width, height
    float safeArea[4];  // x0, y0, width0, height0
    const float* view;
    const float* projection;
    std::uint32_t timerCount;
    std::int32_t timerRate;
    bool widescreen;
};
// Fills the HUD view from the inputs; HUD_beginFrame gathers them from the
// renderer and the timer.
void HUD_fillView(HudView& out, const HudFrameInputs& in);
void HUD_beginFrame();

// Screen position of a world point (width and height 0: the HUD view's
// viewport); false when the point lies behind the camera (it is mirrored).
bool HUD_projectToScreen(const COORD3& point, float out[2], float width, float height);

// The anchor of a world point on the HUD screen, clamped to the margin box
// with the direction towards the point (turns); true when it was inside.
// heightFactor < 0: no player (a player's point is raised to his head).
bool HUD_placeAnchor(const COORD3& point, float* outX, float* outY, float* outAngle, float margin,
                     float playerHeightFactor = -1.0f);
// The clamp of step 5 on its own: screen point to anchor in the box.
bool HUD_clampAnchor(float sx, float sy, float margin, const HudScreenBox& box, float* ax, float* ay, float* angle);

float HUD_distance2D(float dx, float dy);
float HUD_distanceXZ(const COORD3& a, const COORD3& b);
float HUD_distanceXY(const COORD3& a, const COORD3& b);

// The dashes of a dashed ground line from start to end (x/z), each a start
// and an end; the last dash ends at the end point.
struct HudDash {
    COORD3 from, to;
};
std::vector<HudDash> HUD_dashSegments(const COORD3& start, const COORD3& end, float dash, float gap);
