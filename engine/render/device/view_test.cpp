// Views: the projections against GLM, clipped viewports that keep the
// visible image, and sphere visibility.
#include "engine/render/device/view.h"

#include "engine/render/device/rendercontext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using GWGL::View;

// A context of a fixed size: all a view asks of it.
class SizedContext final : public GWGL::RenderContextBase {
public:
    SizedContext(float w, float h) : RenderContextBase(0), m_w(w), m_h(h) {}
    int Activate() override { return 1; }
    void PresentFrame() override {}
    void GetSize(float* w, float* h) override
    {
        *w = m_w;
        *h = m_h;
    }

private:
    float m_w, m_h;
};

void ExpectMatrix(float const* ours, glm::mat4 const& reference, char const* what)
{
    // Our row-vector matrix in memory is GLM's column-major memory.
    float const* g = &reference[0][0];
    // The tolerance grows with the entry: 1e-5 near 0, but 2.1e-4 for the -20 that near 10 and far
    // 20 produce.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(ours[i], g[i], 1e-5f * (1 + std::fabs(g[i]))) << what << " entry " << i;
}

TEST(Views, ProjectionsAgreeWithGlm)
{
    SizedContext ctx(640, 480);
    View v(&ctx);
    // The viewport fits the context exactly, so scales are 1 and offsets 0 and the plain GLM
    // matrices apply.
    v.SetViewport(0, 0, 640, 480, 0, 1);
    struct Case {
        float fov, aspect, n, f;
    } const cases[] = {{60, 4.0f / 3, 1, 65535}, {90, 16.0f / 9, 0.5f, 1000}, {30, 1, 10, 20}};
    for (Case const& c : cases) {
        v.SetPerspective(c.fov, c.aspect, c.n, c.f);
        // The field of view is horizontal; GLM takes the vertical one.
        float const cot = 1 / std::tan(c.fov * 3.14159265358979f / 360);
        // Dividing the horizontal tangent by the aspect gives the vertical one: 60 degrees at 4:3
        // becomes 0.577 / 1.333 = 0.433, a vertical angle of about 46.8 degrees.
        float const fovy = 2 * std::atan(1 / (cot * c.aspect));
        ExpectMatrix(v.projection, glm::perspectiveRH_ZO(fovy, c.aspect, c.n, c.f), "perspective");
    }
    v.SetOrthographic(1, 1, 100);
    ExpectMatrix(v.projection, glm::orthoRH_ZO(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f), "orthographic");
    // Takes its size from the 640 × 480 viewport set above. The GLM call passes 480 as bottom and
    // 0 as top to make y run downwards.
    v.SetPixelOrthographic(0, 1000);
    ExpectMatrix(v.projection, glm::orthoRH_ZO(0.0f, 640.0f, 480.0f, 0.0f, 0.0f, 1000.0f), "pixel");
    EXPECT_TRUE(v.centredOrthographic);
}

// Where a view-space point lands in pixels.
void Screen(View const& v, float const* p, float* sx, float* sy)
{
    float c[4] = {};
    // A row vector times the projection with w taken as 1. The view matrix is not applied, so the
    // points must already be in view space.
    for (int col = 0; col < 4; ++col)
        c[col] = p[0] * v.projection[col] + p[1] * v.projection[4 + col] + p[2] * v.projection[8 + col] +
                 v.projection[12 + col];
    float const x = c[0] / c[3], y = c[1] / c[3];
    *sx = v.viewport.x + (x + 1) / 2 * v.viewport.width;
    *sy = v.viewport.y + (1 - y) / 2 * v.viewport.height;
}

TEST(Views, AClippedViewportKeepsTheVisibleImage)
{
    SizedContext ctx(640, 480);
    View clipped(&ctx), whole(&ctx);
    clipped.SetPerspective(60, 4.0f / 3, 1, 1000);
    // Called after SetPerspective, so the test also relies on SetViewport rebuilding the
    // projection with the new corrections. The rectangle spans -100 to 700 across and 0 to 600
    // down, and is cut on the left, right and bottom.
    clipped.SetViewport(-100, 0, 800, 600, 0, 1);
    EXPECT_EQ(clipped.viewport.x, 0);
    EXPECT_EQ(clipped.viewport.y, 0);
    EXPECT_EQ(clipped.viewport.width, 640);
    EXPECT_EQ(clipped.viewport.height, 480);
    EXPECT_FLOAT_EQ(clipped.scaleX, 800.0f / 640);
    EXPECT_FLOAT_EQ(clipped.scaleY, 600.0f / 480);
    EXPECT_NE(clipped.offsetX, 0.0f);
    // The unclipped view drawn on a virtual 800 × 600 viewport at (-100, 0).
    SizedContext big(4000, 4000);
    // The larger context leaves the 800 × 600 rectangle uncut, which makes this view the reference
    // image.
    whole.context = &big;
    whole.SetPerspective(60, 4.0f / 3, 1, 1000);
    whole.SetViewport(0, 0, 800, 600, 0, 1);
    float const points[][3] = {{0, 0, -10}, {3, -2, -10}, {-1, 2.5f, -7}, {0.5f, 0.5f, -300}};
    for (auto const& p : points) {
        float cx, cy, wx, wy;
        Screen(clipped, p, &cx, &cy);
        Screen(whole, p, &wx, &wy);
        // The reference starts at x = 0 instead of -100, so its pixels are moved 100 to the left
        // before comparing. Both start at y = 0 and need no vertical shift.
        EXPECT_NEAR(cx, wx - 100, 0.01f) << p[0] << "," << p[1] << "," << p[2];
        EXPECT_NEAR(cy, wy, 0.01f) << p[0] << "," << p[1] << "," << p[2];
    }

    View off(&ctx);
    off.SetPerspective(60, 4.0f / 3, 1, 1000);
    // Starts past the right edge at 640, so both x ends clip to 640 and the width is 0. The height
    // is then zeroed as well, although its 100 rows would fit.
    off.SetViewport(700, 0, 100, 100, 0, 1);
    EXPECT_EQ(off.viewport.width, 0);
    EXPECT_EQ(off.viewport.height, 0);
    EXPECT_EQ(off.scaleX, 1.0f);
    EXPECT_EQ(off.offsetX, 0.0f);
}

TEST(Views, SphereVisibility)
{
    SizedContext ctx(640, 480);
    View v(&ctx);
    v.SetViewport(0, 0, 640, 480, 0, 1);
    // Gives side tangents of 0.577 across and 0.433 up and down, so at z = -10 the visible area
    // reaches about 5.77 sideways and 4.33 vertically.
    v.SetPerspective(60, 4.0f / 3, 1, 100);
    struct Case {
        char const* name;
        float x, y, z, r;
        bool visible;
    } const cases[] = {
        {"2 beyond the near plane", 0, 0, -3, 1, true},
        {"5 on the camera's side of the near plane", 0, 0, 4, 1, false},
        {"beyond the far plane", 0, 0, -110, 1, false},
        {"reaching back over the far plane", 0, 0, -100.5f, 1, true},
        {"far right", 50, 0, -10, 1, false},
        {"far left", -50, 0, -10, 1, false},
        {"above", 0, 40, -10, 1, false},
        {"below", 0, -40, -10, 1, false},
        {"right edge touched", 6.2f, 0, -10, 1, true},
    };
    for (Case const& c : cases) {
        float const centre[3] = {c.x, c.y, c.z};
        EXPECT_EQ(v.IsSphereVisible(centre, c.r), c.visible) << c.name;
    }
    // Through the view matrix: a camera moved back by 10 sees the origin.
    float const back[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
    // The view has not begun, so this only updates its matrices. The origin moves to z = -10,
    // between the planes at 1 and 100; untransformed it would lie 1 before the near plane and
    // merely touch it.
    v.SetViewMatrix(back);
    float const origin[3] = {0, 0, 0};
    EXPECT_TRUE(v.IsSphereVisible(origin, 1));
}

}  // namespace
