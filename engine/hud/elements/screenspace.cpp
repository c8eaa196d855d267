// HUD screen space: layout records, transforms, view, projection, anchors.
#include "engine/hud/elements/screenspace.h"

#include "engine/platform/math/vecmath.h"
#include "engine/platform/sys/timer.h"
#include "engine/platform/util/rand.h"
#include "engine/render/frame/overlay.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/device/view.h"
#include "engine/render/pitch/draw2d.h"

#include <cstring>

namespace {

// Keeps the three placement records of the HUD and turns world points into HUD positions with
// them. The screen box and the layout are worked out from the display size, while the view is
// refilled by HUD_beginFrame from the renderer's viewport, safe area and matrices and from the
// timer. Projection reads the matrices and the viewport size from that stored view, and anchoring
// also reads the stored box, so both must have been updated before a point is placed. All three
// records start zeroed.
HudScreenBox g_hudScreenBox{};
HudLayout g_hudLayout{};
HudView g_hudView{};

// The widescreen case: the flag, or a 16:9 back buffer exactly.
bool HudIsWide(const HudDisplay& d) { return d.widescreen || d.height / d.width == 0.5625f; }

// Rows of a times columns of b. out is written while both inputs are still being read, so it must
// not overlap either of them.
void HudMultiply4(const float* a, const float* b, float* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = s;
        }
}

}  // namespace

HudDisplay HUD_display()
{
    const SGR_DisplaySettings& s = SGR_display();
    return HudDisplay{s.width, s.height, SGR_getWidescreen()};
}

HudScreenBox& HUD_screenBox() { return g_hudScreenBox; }
HudLayout& HUD_layout() { return g_hudLayout; }
HudView& HUD_view() { return g_hudView; }

HudScreenBox HUD_computeScreenBox(const HudDisplay& d)
{
    const float w = HudVirtualWidth, h = HudVirtualHeight;
    HudScreenBox b{};
    b.left = 0, b.top = 0, b.centreX = w / 2, b.midTop = 0, b.topEdge = 0, b.rightEdge = w;
    b.leftEdge2 = 0, b.bottomEdge2 = h, b.rightEdge2 = w, b.bottom = h, b.bottomCentreX = w / 2, b.bottomY = h;
    b.barHeight = 57.0f, b.upperBand = h - 373.0f;
    b.aspect = d.height / d.width;
    b.wide = false;
    // A 16:9 buffer gives 0.5625 x 1.3333, about 0.75, so the x positions below are stretched by
    // about 1.3333 and the right edge moves from 1600 to about 2133.
    if (d.widescreen || b.aspect == 0.5625f) {
        b.aspect *= 1.3333f;
        b.wide = true;
    }
    b.invAspect = 1.0f / b.aspect;
    float* xs[] = {&b.left, &b.centreX, &b.rightEdge, &b.leftEdge2, &b.bottomCentreX, &b.rightEdge2};
    if (b.wide)
        for (float* x : xs) *x *= b.invAspect;
    // Displays narrower than 4:3 pull the x positions in: 1280 x 1024 has r = 1.25, a factor of
    // 0.9375 and a right edge of 1500. 4:3 itself, at 1.333, is left alone.
    const float r = d.width / d.height;
    if (r <= 1.3f)
        for (float* x : xs) *x *= 1200.0f * r / 1600.0f;
    return b;
}

HudLayout HUD_computeLayout(const HudDisplay& d)
{
    HudLayout l{};
    l.marginLeft = 16, l.marginTop = 12, l.centreX = 320, l.centreTop = 12.0f, l.marginRight = 624;
    l.rightTop = 12.0f, l.bottomLeft = 16;
    l.bottomY[0] = l.bottomY[1] = l.bottomY[2] = 468.0f;
    l.bottomCentreX = 320, l.bottomRight = 624, l.rowA = 45.0f, l.rowB = 95.0f;
    l.scaleX = d.height / d.width;
    l.wide = false;
    // Wide displays take a fixed 0.75 in place of the measured ratio, which moves the right margin
    // from 624 to 832. Otherwise scaleX holds height / width and no position is scaled.
    if (HudIsWide(d)) {
        l.scaleX = 0.75f;
        l.wide = true;
    }
    l.invScaleX = 1.0f / l.scaleX;
    if (l.wide)
        for (float* x : {&l.marginLeft, &l.bottomLeft, &l.centreX, &l.bottomCentreX, &l.marginRight, &l.bottomRight})
            *x *= l.invScaleX;
    return l;
}

void HUD_updateScreenBox() { g_hudScreenBox = HUD_computeScreenBox(HUD_display()); }
void HUD_updateLayout() { g_hudLayout = HUD_computeLayout(HUD_display()); }

bool HUD_pushVirtualTransform()
{
    // A false return means nothing was pushed, so the caller must pop only after true.
    if (!GWLAB::draw2d_pushTransform()) return false;
    const HudDisplay d = HUD_display();
    float sx = d.width / 640.0f;
    // Needs HUD_updateLayout to have run, as a zeroed scaleX would collapse x. At 1280 x 720 in
    // widescreen both axes then scale by 1.5, so units stay square.
    if (d.widescreen) sx *= g_hudLayout.scaleX;
    GWLAB::draw2d_scaleTransform(sx, d.height / 480.0f);
    return true;
}

void HUD_popTransform() { GWLAB::draw2d_popTransform(); }

void HUD_pushWideTransform()
{
    // Push and pop each test the flag, so the view must not be refilled with another value between
    // the two.
    if (!g_hudView.wideMarkers) return;
    if (GWLAB::draw2d_pushTransform()) GWLAB::draw2d_scaleTransform(0.75f, 1.0f);
}

void HUD_popWideTransform()
{
    if (g_hudView.wideMarkers) GWLAB::draw2d_popTransform();
}

void HUD_fillView(HudView& v, const HudFrameInputs& in)
{
    v.wideMarkers = in.widescreen;
    float x = in.viewport[0], y = in.viewport[1], w = in.viewport[2], h = in.viewport[3];
    v.x = x, v.y = y, v.width = w, v.height = h;
    const float x0 = in.safeArea[0], y0 = in.safeArea[1], w0 = in.safeArea[2], h0 = in.safeArea[3];
    float cx = x, cy = y;
    // Moving the left edge in shortens the width by the same amount, so the right edge stays where
    // it was.
    if (cx < x0) {
        w -= x0 - cx;
        cx = x0;
    }
    if (cy < y0) {
        h -= y0 - cy;
        cy = y0;
    }
    v.offsetX = cx - x;
    v.offsetY = cy - y;
    const float reachX = x0 + w0 - cx, reachY = y0 + h0 - cy;
    // The extents are far edges measured from the viewport's origin, not widths. A viewport 1280
    // wide at 0 with a safe area from 64, 1152 wide, gives offsetX 64 and extentX 64 + 1152 =
    // 1216.
    v.extentX = v.offsetX + (w < reachX ? w : reachX);
    v.extentY = v.offsetY + (h < reachY ? h : reachY);
    // Cancels the 0.75 x scale that HUD_pushWideTransform applies under the same flag.
    if (v.wideMarkers) {
        v.offsetX *= 1.3333334f;
        v.extentX *= 1.3333334f;
    }
    v.extent[0] = v.extentX, v.extent[1] = v.extentY;
    std::memcpy(v.view, in.view, sizeof v.view);
    std::memcpy(v.projection, in.projection, sizeof v.projection);
    HudMultiply4(v.view, v.projection, v.viewProjection);
    // The phase climbs from 0 to just below 1 and restarts every half timer rate: at rate 60,
    // count 45 gives 15 / 30 = 0.5. A rate too small to halve gives 0 and avoids a modulo by zero.
    const std::int32_t half = std::int32_t(float(in.timerRate) * 0.5f);
    v.blinkPhase = half > 0 ? float(in.timerCount % std::uint32_t(half)) / float(half) : 0.0f;
}

void HUD_beginFrame()
{
    HudFrameInputs in{};
    // Without a current view the viewport stays all zero.
    if (GWGL::View* view = SGR_currentView()) {
        in.viewport[0] = float(view->viewport.x), in.viewport[1] = float(view->viewport.y);
        in.viewport[2] = float(view->viewport.width), in.viewport[3] = float(view->viewport.height);
    }
    SGR_getSafeArea(&in.safeArea[0], &in.safeArea[1], &in.safeArea[2], &in.safeArea[3]);
    in.view = SGR_getViewMatrix();
    // Outside a frame the renderer's getter prints its warning; the values
    // found are used all the same.
    in.projection = SGR_getPerspectiveMatrix();
    in.timerCount = TIMER_getcount();
    in.timerRate = TIMER_getrate();
    in.widescreen = SGR_getWidescreen();
    HUD_fillView(g_hudView, in);
}

bool HUD_projectToScreen(const COORD3& point, float out[2], float width, float height)
{
    const float p[3] = {point.x, point.y, point.z};
    float e[4];
    MAT4_transformPoint4(p, g_hudView.view, e);
    bool behind = false;
    // Positive view-space z is behind the camera. The perspective divide would mirror such a
    // point, so x and y are negated first to keep it on its true side.
    if (e[2] > 0.0f) {
        e[0] = -e[0], e[1] = -e[1];
        behind = true;
    }
    const float ev[4] = {e[0], e[1], e[2], 1.0f};
    float c[4];
    MAT4_transformVector4(ev, g_hudView.projection, c);
    // The negated divisor makes y grow downwards, as on the screen.
    const float x = c[0] / c[3], y = c[1] / -c[3];
    if (width == 0.0f && height == 0.0f) width = g_hudView.width, height = g_hudView.height;
    out[0] = width * (x + 1.0f) * 0.5f;
    out[1] = height * (y + 1.0f) * 0.5f;
    return !behind;
}

bool HUD_clampAnchor(float sx, float sy, float m, const HudScreenBox& box, float* ax, float* ay, float* angle)
{
    const float l = box.left, t = box.top, r = box.rightEdge2, b = box.bottomEdge2;
    // The left and top limits count as inside, the right and bottom ones do not.
    if (l + m <= sx && t + m <= sy && sx < r - m && sy < b - m) {
        *ax = sx, *ay = sy, *angle = 0.0f;
        return true;
    }
    const float hx = (r - l) * 0.5f - m, hy = (b - t) * 0.5f - m;
    const float cx = (l + r) * 0.5f, cy = (t + b) * 0.5f;
    float dx = sx - cx, dy = sy - cy;
    // Slides the point along its ray to the centre, so the direction is kept. dy has to be scaled
    // before dx is overwritten. With a 1600 x 1200 box and margin 50, (2400, 1400) gives dx 1600,
    // dy 800, cut to 750 and 375: the anchor is (1550, 975).
    if (dx < -hx) dy *= -hx / dx, dx = -hx;
    if (dx > hx) dy *= hx / dx, dx = hx;
    if (dy < -hy) dx *= -hy / dy, dy = -hy;
    if (dy > hy) dx *= hy / dy, dy = hy;
    *ax = cx + dx, *ay = cy + dy;
    *angle = MATH_atan2Turns(dy, dx);
    return false;
}

bool HUD_placeAnchor(const COORD3& point, float* outX, float* outY, float* outAngle, float margin,
                     float playerHeightFactor)
{
    const HudDisplay d = HUD_display();
    float k = d.height / d.width;
    const bool wide = HudIsWide(d);
    if (wide) k *= 1.3333f;
    COORD3 p = point;
    // A factor of 0 still means a player; only negative values turn the player handling off.
    const bool player = playerHeightFactor >= 0.0f;
    if (player) p.y += playerHeightFactor * 96.8f;
    float s[2];
    const bool front = HUD_projectToScreen(p, s, HudVirtualWidth, HudVirtualHeight);
    // A player's anchor sits 16 units above the raised point. Behind the camera it goes to the
    // bottom edge, which any margin of 0 or more makes the clamp treat as outside.
    if (player) {
        if (front)
            s[1] -= 16.0f;
        else
            s[1] = g_hudScreenBox.bottomEdge2;
    }
    float ax, ay, angle;
    const bool inside = HUD_clampAnchor(s[0], s[1], margin, g_hudScreenBox, &ax, &ay, &angle);
    // Whole units are cut before the x scaling, so the returned x can still have a fraction.
    float x = float(std::int32_t(ax)), y = float(std::int32_t(ay));
    if (wide) x /= k;
    const float r = d.width / d.height;
    if (r <= 1.3f) x *= r * 1200.0f / 1600.0f;
    *outX = x, *outY = y, *outAngle = angle;
    return inside;
}

float HUD_distance2D(float dx, float dy) { return MATH_sqrt(dx * dx + dy * dy); }
float HUD_distanceXZ(const COORD3& a, const COORD3& b) { return HUD_distance2D(b.x - a.x, b.z - a.z); }
float HUD_distanceXY(const COORD3& a, const COORD3& b) { return HUD_distance2D(b.x - a.x, b.y - a.y); }

std::vector<HudDash> HUD_dashSegments(const COORD3& start, const COORD3& end, float dash, float gap)
{
    std::vector<HudDash> out;
    const float total = HUD_distanceXZ(start, end);
    // A zero length would divide by zero below, and a dash of zero with no gap would never advance
    // the loop. A gap of zero is allowed.
    if (total <= 0.0f || dash <= 0.0f || gap < 0.0f) return out;
    const float ux = (end.x - start.x) / total, uz = (end.z - start.z) / total;
    COORD3 b = start;
    COORD3 e{start.x + ux * dash, start.y, start.z + uz * dash};
    while (HUD_distanceXZ(start, b) < total) {
        // The last dash is cut short: length 10, dash 3 and gap 1 give 0-3, 4-7 and 8-10. Dashes
        // stay at the start's height, except that a cut one takes the end point whole, its y
        // included.
        if (HUD_distanceXZ(start, e) > total) e = end;
        out.push_back(HudDash{b, e});
        b = COORD3{e.x + ux * gap, e.y, e.z + uz * gap};
        e = COORD3{b.x + ux * dash, b.y, b.z + uz * dash};
    }
    return out;
}
