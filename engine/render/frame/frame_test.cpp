// The frame core on the Direct3D stand-in: start-up and shutdown, frames
// that read back, display modes, the shader variant per frame, render
// items, views and their projections, level-of-detail choice, a lost device
// across frames and the frame-capture record.
#include "engine/render/frame/capture.h"
#include "engine/render/frame/overlay.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/glyph_testing.h"
#include "engine/render/frame/glyphbatch.h"
#include "engine/platform/shape/shape.h"
#include "engine/render/frame/sgrview.h"

#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/sys/print.h"
#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/device/view.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/geometry/testdevice.h"
#include "engine/render/methods/quality.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/render/prim/directaccess.h"
#include "engine/sim/match/pitch.h"

#include "platform/base/threads.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tests the frame core, its views, level-of-detail choice and the capture record through their
// public functions, on a Direct3D test device whose adapter and lost state can be set. The
// FrameCore fixture gives each test fresh settings, a host window and a log; a test then starts
// the screen, opens a frame, draws or clears, and reads pixels back before ending the frame.
// Callbacks are plain function pointers and so report through the globals here, which have to be
// reset before a test relies on them. The plain TEST cases need no screen.
std::vector<std::string> g_log;
int g_pushes = 0;

// Lines are kept as printed, with their newline, and the channel number is ignored.
void CaptureLine(int, char const* text)
{
    g_log.emplace_back(text);
}

// The back buffer's width as the device has it.
int BackBufferWidth()
{
    IDirect3DSurface9* back = nullptr;
    // A failure gives 0, which no expected width in these tests equals, so it shows up as a
    // mismatch.
    if (GWGL::GetDeviceHolder().GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK)
        return 0;
    D3DSURFACE_DESC d {};
    back->GetDesc(&d);
    back->Release();
    return static_cast<int>(d.Width);
}

// Sets the process-wide state the frame core reads back to known values before each test and takes
// it down afterwards, so that tests do not depend on their order. It does not start the screen: a
// test calls Start for a small one or SGR_init for the default size.
class FrameCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Made before the first setting is written and released last in TearDown, so SGR_shutdown
        // still runs with a store in place.
        store_ = std::make_unique<TestSettingsStore>();
        SETTINGS_setInt("WINDOWED", 1);
        GWLAB::Quality() = GWLAB::QualitySwitches {};
        SGR_display() = SGR_DisplaySettings {};
        D3D9TestSetAdapter({});
        D3D9TestSetDeviceLost(false);
        GWGL::ForgetCapsRecords();
        InitWindowing();
        host_ = CreateWindowExW(0, u"host", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr, DefWindowProcW, nullptr);
        GWLAB::Display().hostWindow = host_;
        g_pushes = 0;
        // Counts the display changes pushed to the window side, which is how tests tell an applied
        // mode from a skipped one.
        GWLAB::Display().displayChanged = [](int, int, bool) { ++g_pushes; };
        PRINT_initFrom("graphics", nullptr);
        PRINT_setDevice(6, "frame test", CaptureLine, true);
        // Cleared after the print device is connected, so that nothing printed during set-up can
        // satisfy a later check.
        g_log.clear();
    }
    void TearDown() override
    {
        // Also runs after tests that have already shut down themselves, so a second shutdown has
        // to be harmless.
        SGR_shutdown();
        SGR_setDepthOfFieldHooks({});
        PRINT_setDevice(6, "frame test", nullptr, false);
        GWLAB::Display() = GWLAB::StoredDisplay {};
        D3D9TestSetAdapter({});
        GWGL::ForgetCapsRecords();
        DestroyWindow(host_);
        MSG msg;
        // Empties the thread's message queue, so that messages left over from this window do not
        // reach the next test.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        store_.reset();
    }
    // A small windowed screen.
    void Start(float width = 16, float height = 16)
    {
        SGR_init();
        // An ASSERT in a helper leaves only the helper: without a device the mode is not set, but
        // the calling test goes on.
        ASSERT_NE(GWGL::GetDeviceHolder().Device(), nullptr);
        SGR_setDisplayMode(width, height, 1, 24, 32);
    }
    bool Logged(std::string const& line) const
    {
        // The whole line has to match, newline included.
        for (auto const& l : g_log)
            if (l == line)
                return true;
        return false;
    }
    std::unique_ptr<TestSettingsStore> store_;
    HWND host_ = nullptr;
};

TEST_F(FrameCore, InitBringsUpTheScreenWithTwoViews)
{
    SGR_init();
    EXPECT_TRUE(SGR_isInitialised());
    ASSERT_NE(SGR_getScreenContext(), nullptr);
    EXPECT_NE(GWGL::GetDeviceHolder().Device(), nullptr);
    EXPECT_EQ(SGR_getCurrentViewIndex(), 0);
    ASSERT_NE(SGR_getView(0), nullptr);
    ASSERT_NE(SGR_getView(1), nullptr);
    float w = 0, h = 0;
    // Null skips the outputs that are not wanted.
    SGR_getViewViewport(0, nullptr, nullptr, &w, &h, nullptr, nullptr);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // The value comes from the WINDOWED setting that SetUp writes.
    EXPECT_EQ(SGR_display().windowed, 1) << "the engine's windowed switch";
    EXPECT_TRUE(Logged("SGR: Initialized\n"));
    // Every program's vertex side exists before any reset.
    for (GWGL::ShaderProgram* p = GWGL::FirstShaderProgram(); p; p = p->next)
        EXPECT_NE(p->CurrentVertexShader(), nullptr) << p->name;
    // Shut down inside the test, so that the removal of the device and the views can be checked.
    SGR_shutdown();
    EXPECT_FALSE(SGR_isInitialised());
    EXPECT_EQ(GWGL::GetDeviceHolder().Device(), nullptr);
    EXPECT_EQ(SGR_getView(0), nullptr);
}

// The default light rig start-up writes: unit directions by axis, the
// colour rows (red, green, blue, alpha) of the three lights and the ambient.
TEST_F(FrameCore, InitWritesTheDefaultLightRig)
{
    SGR_init();
    SGR_LightRig const& rig = SGR_defaultLightRig();
    // The directions before normalising. Light 0 has the length sqrt(1 + 0.04), so its x is
    // expected as 1 / sqrt(1.04).
    float const raw[3][3] = {{1.0f, 0.2f, 0.0f}, {-0.56f, 0.51f, 0.0f}, {0.0f, 0.7f, 0.937f}};
    for (int light = 0; light < 3; ++light) {
        // The rig holds three x values, then three y, then three z, so light 1 is made of elements
        // 1, 4 and 7.
        float const x = rig.directions[light], y = rig.directions[3 + light], z = rig.directions[6 + light];
        EXPECT_NEAR(x * x + y * y + z * z, 1.0, 1e-5) << light;
        float const length = std::sqrt(raw[light][0] * raw[light][0] + raw[light][1] * raw[light][1] +
                                       raw[light][2] * raw[light][2]);
        EXPECT_NEAR(x, raw[light][0] / length, 1e-6) << light;
        EXPECT_NEAR(y, raw[light][1] / length, 1e-6) << light;
        EXPECT_NEAR(z, raw[light][2] / length, 1e-6) << light;
    }
    EXPECT_FLOAT_EQ(rig.directions[0], 1.0f / std::sqrt(1.04f));
    // Element 5 is the y of light 2: 0.7 over the root of 0.49 + 0.877969.
    EXPECT_FLOAT_EQ(rig.directions[5], 0.7f / std::sqrt(1.3679689f));
    float const colours[16] = {1.0f, 0.93f, 0.81f, 1, 0.36f, 0.33f, 0.32f, 1, 0.5f, 0.46f, 0.42f, 1, 0.2f, 0.2f, 0.2f, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(rig.colours[i], colours[i]) << i;
}

TEST_F(FrameCore, AFrameClearsToTheViewsColourAndPresents)
{
    Start();
    SGR_setClearColour(0, 0, 1);
    // Ending without a begun frame returns 0, and the last line checks the same after a frame has
    // been closed.
    EXPECT_EQ(SGR_endFrame(), 0u) << "no frame open";
    SGR_beginFrame(true);
    EXPECT_TRUE(SGR_isInFrame());
    GWGL::View* v = SGR_currentView();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(SGR_getScreenContext()->GetBegunView(), v);
    // A second begin does nothing (the view stays begun once).
    SGR_beginFrame(false);
    // Read while the frame is open, so the check sees the clear itself and does not depend on what
    // the present leaves in the back buffer.
    std::vector<std::uint32_t> pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), 256u);
    for (std::uint32_t p : pixels)
        ASSERT_EQ(p & 0xFFFFFFu, 0x0000FFu);
    // Taken after the repeated begin, so the later comparison shows that ending the frame advances
    // the counter by exactly one.
    std::uint32_t const frames = GWGL::FrameCounter();
    EXPECT_GT(SGR_endFrame(), 0u);
    EXPECT_FALSE(SGR_isInFrame());
    EXPECT_EQ(GWGL::FrameCounter(), frames + 1);
    EXPECT_EQ(SGR_getScreenContext()->GetBegunView(), nullptr);
    EXPECT_EQ(SGR_endFrame(), 0u);
}

TEST_F(FrameCore, DisplayModeAppliesOnChangeOrForce)
{
    // Starts at the default 640 x 480 rather than through Start, so the first row really is a new
    // size.
    SGR_init();
    // The rows depend on their order, since each is compared with the mode the row before it left.
    // Only a changed size or the force flag may push a display change, and the back buffer and
    // view 0 must have the row's size either way.
    struct Step {
        char const* name;
        float width, height;
        int force;
        int pushes;
        UINT backWidth;
    } const steps[] = {
        {"a new size", 32, 24, 0, 1, 32},
        {"the same values", 32, 24, 0, 0, 32},
        {"the same values with force", 32, 24, 1, 1, 32},
        {"another size", 48, 24, 0, 1, 48},
    };
    for (Step const& s : steps) {
        // Reset for each row, so the count is that row's own pushes.
        g_pushes = 0;
        SGR_display().force = s.force;
        SGR_setDisplayMode(s.width, s.height, 1, 24, 32);
        EXPECT_EQ(g_pushes, s.pushes) << s.name;
        EXPECT_EQ(BackBufferWidth(), static_cast<int>(s.backWidth)) << s.name;
        float vw = 0;
        SGR_getViewViewport(0, nullptr, nullptr, &vw, nullptr, nullptr, nullptr);
        EXPECT_EQ(vw, s.width) << s.name;
    }
    SGR_display().force = 0;
}

// Each time the display settings are applied the bitmap fonts' converted
// pages are fixed to the 16-bit type with four bits a channel (0x6D), even
// on a 32-bit screen and after another type was fixed.
TEST_F(FrameCore, TheDisplaySettingsFixTheConvertedFontPageType)
{
    // Cleared first, so the value found after SGR_init must have been set by it.
    GWLAB::SetConvertedPageType(0);
    SGR_init();
    EXPECT_EQ(GWLAB::ConvertedPageType(), 0x6D);
    GWLAB::SetConvertedPageType(SHAPE_8888);
    SGR_setDisplayMode(32, 24, 1, 24, 32);
    EXPECT_EQ(GWLAB::ConvertedPageType(), 0x6D);
}

// Before the display settings fix a type, a page the device cannot take is
// converted to the type of the screen's colour depth (A8R8G8B8 on a
// 32-bit screen), not to 4444.
TEST_F(FrameCore, AFontPageBeforeTheDisplaySettingsTakesTheScreensType)
{
    SGR_init();
    // Start-up has already fixed a type, so it is cleared afterwards to bring back the state
    // before any was set.
    GWLAB::SetConvertedPageType(0);
    std::vector<std::uint8_t> font = glyph_testing::Font(16, 48);
    GWLAB::SelectFontPage(font.data());
    GWLAB::GlyphFontContext* c = GWLAB::GlyphContext(font.data());
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->convertedImage, nullptr) << "48 rows: converted";
    EXPECT_EQ(SHAPE_code(c->convertedImage + 4), SHAPE_8888);
    EXPECT_EQ(GWLAB::ConvertedPageType(), SHAPE_8888) << "kept for the next page";
    // The font is looked up by its address, so it is released while the vector still owns that
    // memory.
    GWLAB::ReleaseFont(font.data());
    GWLAB::SetConvertedPageType(0);
}

TEST_F(FrameCore, WidescreenSettingChoosesTheAspect)
{
    // The 60 degrees asked for are meant for 4:3. At 16:9 the half-angle's tangent grows by 4/3:
    // 0.57735 becomes 0.7698, which is 37.59 degrees, or 75.18 for the whole angle.
    struct Case {
        int setting;
        float aspect;
        float widened;
    } const cases[] = {{0, 1.3333334f, 60.0f}, {1, 1.7777778f, 75.18f}};
    for (Case const& c : cases) {
        // Written before SGR_init, and each case shuts down at its end, so that every aspect comes
        // from a fresh start-up.
        SETTINGS_setInt("OPTIONS/WIDESCREEN", c.setting);
        SGR_init();
        EXPECT_FLOAT_EQ(SGR_getAspectRatio(), c.aspect) << c.setting;
        SGR_setPerspective(60, 1, 1000);
        float fov = 0;
        SGR_getPerspective(&fov, nullptr, nullptr);
        EXPECT_NEAR(fov, c.widened, 0.01f) << c.setting;
        SGR_shutdown();
    }
}

TEST_F(FrameCore, ShaderVariantFollowsQualityAndDepthOfField)
{
    // Depth of field changes the variant at quality 0 but not at 2, and the value 7, outside the
    // range 0 to 2, gives the default even with depth of field on.
    struct Case {
        int quality;
        bool depthOfField;
        char const* variant;
    } const cases[] = {
        {0, false, "default"}, {0, true, "highwithz"}, {1, true, "medium"},
        {2, true, "low"},      {2, false, "low"},      {7, true, "default"},
    };
    Start();
    // Static, because the hook is a plain function pointer and its lambda cannot capture a local.
    static bool dof = false;
    SGR_setDepthOfFieldHooks({[] { return dof; }, nullptr});
    for (Case const& c : cases) {
        dof = c.depthOfField;
        // Changed between frames; the variant is checked after the next begin, where the new value
        // has to take effect.
        SETTINGS_setInt("PCSHADERQUALITY", c.quality);
        SGR_beginFrame(false);
        EXPECT_STREQ(GWGL::CurrentShaderVariant(), c.variant) << c.quality << " " << c.depthOfField;
        SGR_endFrame();
    }
}

TEST_F(FrameCore, RenderItemTableHolds120BetweenDeletions)
{
    SGR_init();
    float const centre[3] = {1, 2, 3};
    // The short name keeps the first four characters; a shorter name such as "ab" is kept whole.
    SceneRenderItem* first = SGR_allocObject("Net_Home");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->shortName, "Net_");
    // A negative radius marks an item that is never culled; the level-of-detail test below gets a
    // projected size of -1 for it.
    first->SetBound(centre, -1);
    EXPECT_EQ(first->boundKind, 2);
    // Fills every page slot. After that a page already held is still accepted, as nothing has to
    // be added, while a new one is refused.
    for (int i = 0; i < kRenderItemPages; ++i)
        EXPECT_TRUE(first->AppendPageIfAbsent(i + 1));
    EXPECT_TRUE(first->AppendPageIfAbsent(3)) << "already held";
    EXPECT_FALSE(first->AppendPage(99)) << "ten pages";
    EXPECT_EQ(first->Page(9), 0);
    // Starts at 1 because the first item already holds a place; the table is then full and the
    // next request gets null.
    for (int i = 1; i < 120; ++i)
        ASSERT_NE(SGR_allocObject(nullptr), nullptr) << i;
    EXPECT_EQ(SGR_allocObject("more"), nullptr);
    g_log.clear();
    SGR_deleteObjects();
    EXPECT_TRUE(Logged("SGR: Deleted 120 objects\n"));
    // Deleting from an empty table is allowed and still logs its line.
    SGR_deleteObjects();
    EXPECT_TRUE(Logged("SGR: Deleted 0 objects\n"));
    // History lines run from newest to oldest and have lost the newline that the log keeps.
    EXPECT_STREQ(SGR_historyLine(0), "SGR: Deleted 0 objects") << "the message history has it on top";
    EXPECT_STREQ(SGR_historyLine(1), "SGR: Deleted 120 objects");
    // The first slot is handed out again and cleared, so pointers obtained before
    // SGR_deleteObjects must not be used as the old items.
    SceneRenderItem* again = SGR_allocObject("ab");
    EXPECT_EQ(again, first) << "the table starts over";
    EXPECT_STREQ(again->shortName, "ab");
    EXPECT_EQ(again->pageCount, 0) << "cleared";
}

// A context of a fixed size with a view list of its own.
class ListContext final : public GWGL::RenderContextBase {
public:
    ListContext() : RenderContextBase(1) { m_private = &m_priv; }
    // Views are destroyed in the destructor body because m_priv, which the base reaches through
    // m_private, is still alive there; members are destroyed only after the body.
    ~ListContext() override { DestroyViews(); }
    int Activate() override { return 1; }
    void PresentFrame() override {}
    void GetSize(float* w, float* h) override
    {
        *w = 64;
        *h = 48;
    }

private:
    GWGLInternal::RenderContextPrivate m_priv;
};

TEST(Views, BeginningAnotherViewSuspendsTheFirst)
{
    ListContext ctx;
    GWGL::View* a = ctx.CreateView();
    GWGL::View* b = ctx.CreateView();
    a->SetViewport(0, 0, 64, 48, 0, 1);
    b->SetViewport(0, 0, 32, 16, 0, 1);
    a->Begin();
    EXPECT_EQ(ctx.GetBegunView(), a);
    // Nothing was begun before this view, so it holds the marker instead of a view to resume.
    EXPECT_EQ(a->previous, GWGL::View::kNoPrevious);
    // One pixel is 2 / width of clip space, which spans -1 to 1. The y factor is negative because
    // pixels count downwards: for a height of 16 it is -0.125.
    EXPECT_FLOAT_EQ(GWGL::CurrentView().pixelToClip[2], 2.0f / 64);
    b->Begin();
    EXPECT_FALSE(a->begun);
    EXPECT_EQ(ctx.GetBegunView(), b);
    EXPECT_FLOAT_EQ(GWGL::CurrentView().pixelToClip[3], -2.0f / 16);
    // Ending the inner view must bring back the suspended one, so begins and ends nest.
    b->End();
    EXPECT_TRUE(a->begun) << "the first view is begun again";
    EXPECT_EQ(ctx.GetBegunView(), a);
    // A new view matrix takes effect through a new begin, which does not
    // resume another view.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    a->SetViewMatrix(m);
    EXPECT_TRUE(a->begun);
    // Element 12 is the x translation of the matrix just set, so the begun view already uses it.
    EXPECT_EQ(GWGL::CurrentView().view[12], 5);
    a->End();
    EXPECT_EQ(ctx.GetBegunView(), nullptr);
    ctx.DestroyView(b);
    ctx.DestroyView(a);
}

// View 1 gets a rectangle of its own; selecting view 0 again applies its
// viewport's size as the display mode.
TEST_F(FrameCore, SelectingViewsAppliesViewZerosSize)
{
    Start(32, 24);
    // The size comes before the position: 16 x 8 at (4, 2).
    SGR_setViewRect(1, 16, 8, 4, 2);
    float x = 0, y = 0, w = 0, h = 0;
    SGR_getViewViewport(1, &x, &y, &w, &h, nullptr, nullptr);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    SGR_beginFrame(false);
    // Selected with a frame open, so the view must be begun at once and not only be made current.
    SGR_selectView(1);
    EXPECT_EQ(SGR_getCurrentViewIndex(), 1);
    EXPECT_EQ(SGR_getScreenContext()->GetBegunView(), SGR_getView(1)) << "begun in the open frame";
    EXPECT_FLOAT_EQ(SGR_getAspectRatio(), 2.0f) << "view 1: its viewport's ratio";
    // The frame is closed before view 0 is selected, because that selection resizes the back
    // buffer.
    SGR_endFrame();
    // View 0's viewport changes behind the display's back; selecting it
    // makes the display follow.
    SGR_getView(0)->SetViewport(0, 0, 24, 24, 0, 1);
    g_pushes = 0;
    // View 0 is now square, yet the aspect stays at 4:3: its size drives the display mode but not
    // the ratio.
    SGR_selectView(0);
    EXPECT_EQ(g_pushes, 1);
    EXPECT_EQ(SGR_display().width, 24);
    EXPECT_EQ(SGR_display().height, 24);
    EXPECT_EQ(BackBufferWidth(), 24);
    EXPECT_FLOAT_EQ(SGR_getAspectRatio(), 1.3333334f) << "view 0: the configured aspect";
}

TEST_F(FrameCore, WorldToScreenAndBackOntoThePitch)
{
    // A 64 x 48 screen puts the view's centre at pixel (32, 24).
    Start(64, 48);
    SETTINGS_setInt("PCSHADERQUALITY", 0);
    SGR_setPerspective(90, 1, 1000);
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    SGR_setViewMatrix(identity);
    SGR_beginFrame(false);
    // At depth 10 the half-width is 10 and the half-height 10 / 1.3333 = 7.5, so the last point
    // lies on the top edge, at y = 0.
    struct Case {
        float point[3];
        float x, y;
    } const cases[] = {
        {{0, 0, -10}, 32, 24},
        // With a 90° field of view the frustum's side passes through x = -z.
        {{10, 0, -10}, 64, 24},
        {{0, 10 / 1.3333334f, -10}, 32, 0},
    };
    for (Case const& c : cases) {
        float out[4];
        SGR_worldToScreen(c.point, out);
        EXPECT_NEAR(out[0], c.x, 1e-3f) << c.point[0] << "," << c.point[1];
        EXPECT_NEAR(out[1], c.y, 1e-3f) << c.point[0] << "," << c.point[1];
        float vp[2];
        // Both projection functions have to agree on the pixel.
        SGR_projectToViewport(c.point, vp);
        EXPECT_NEAR(vp[0], c.x, 1e-3f);
        EXPECT_NEAR(vp[1], c.y, 1e-3f);
    }
    // Cleared so that the warning checked below can come only from the call made outside a frame.
    g_log.clear();
    SGR_endFrame();
    float out[4];
    float const p[3] = {0, 0, -10};
    SGR_worldToScreen(p, out);
    EXPECT_TRUE(Logged("warning: attempting to read perspective matrix outside begin/end frame pair\n"));

    // A camera 100 above the centre spot looking straight down.
    PITCH_setup(3360, 5040, 0, 0);
    float const kPi = 3.14159265f;
    SGR_setMatchCamera({{0, 100, 0}, {0, 0, 1}, kPi / 2, {kPi / 2, kPi, 0}});
    // SGR_screenToPitch overwrites the screen point with the pitch point, so each call gets an
    // array of its own.
    float centre[3] = {32, 24, 0};
    SGR_screenToPitch(centre, 0);
    EXPECT_NEAR(centre[0], 0, 1e-3f);
    EXPECT_NEAR(centre[1], 0, 1e-3f);
    EXPECT_NEAR(centre[2], 0, 1e-3f);
    // Half the view's width to the right is the focal length away: 45°.
    float right[3] = {64, 24, 0};
    SGR_screenToPitch(right, 0);
    // The eye is 100 above the pitch and the ray leaves at 45 degrees, so it lands 100 * tan(45) =
    // 100 away. The absolute value leaves open which side is positive.
    EXPECT_NEAR(std::fabs(right[0]), 100, 1e-2f);
    // A camera looking along +z past the pitch's end: the end plane.
    SGR_setMatchCamera({{0, 100, 0}, {0, 100, 1}, kPi / 2, {0, kPi, 0}});
    float ahead[3] = {32, 24, 0};
    SGR_screenToPitch(ahead, 0);
    EXPECT_NEAR(ahead[2], PITCH_constants().halfLength, 1e-2f);
    float end[3] = {32, 24, 0};
    SGR_screenToPitch(end, 1);
    EXPECT_NEAR(end[2], -PITCH_constants().halfLength, 1e-2f) << "eye z is not positive";
}

TEST_F(FrameCore, LevelOfDetailFollowsProjectedSize)
{
    Start(64, 48);
    SGR_setPerspective(90, 1, 1000);
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    SGR_setViewMatrix(identity);
    // Each range is a near size and a far size, and -1 as near size means no upper limit. Together
    // the three cover every size from 0 up without a gap.
    GWLAB::LodRange nearRange {-1, 3}, midRange {3, 1}, farRange {1, 0};
    GWLAB::RenderItemOwner owner;
    owner.lodSets[0].ranges = {&nearRange, &midRange, &farRange};
    float place[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The owner keeps a pointer, so changing place[14] in the loop moves the item without setting
    // the matrix again.
    owner.matrix = place;
    SceneRenderItem* item = SGR_allocObject("ball");
    ASSERT_NE(item, nullptr);
    item->owner = &owner;
    float const origin[3] = {0, 0, 0};
    item->SetBound(origin, 1);
    // The focal scale is half the width over tan(45°) = 32.
    struct Case {
        char const* name;
        float z;
        bool visible;
        int selected;
    } const cases[] = {
        {"near", -8, true, 0},  {"middle", -16, true, 1}, {"far", -64, true, 2},
        {"beyond", -4000, false, 2}, {"behind", 50, false, 2},
    };
    for (Case const& c : cases) {
        place[14] = c.z;
        SGR_selectLods(item);
        EXPECT_EQ(item->visible != 0, c.visible) << c.name;
        EXPECT_EQ(owner.lodSets[0].selected, c.selected) << c.name;
    }
    float size = 0;
    item->SetBound(origin, -1);
    SGR_projectedSize(item, &size);
    EXPECT_EQ(size, -1) << "never culled";
    // The far size belongs to the range and the near size does not: {5, 3} takes 3 but neither 5
    // nor 2.9. A size of -1, from an item that is never culled, is accepted only by the range with
    // no upper limit.
    struct Accept {
        GWLAB::LodRange range;
        float size;
        bool accepted;
    } const accepts[] = {
        {{-1, 3}, 100, true}, {{-1, 3}, -1, true}, {{5, 3}, -1, false},
        {{5, 3}, 5, false},   {{5, 3}, 3, true},   {{5, 3}, 2.9f, false},
    };
    for (Accept const& a : accepts)
        EXPECT_EQ(GWLAB::LodAccepts(a.range, a.size), a.accepted) << a.range.nearSize << " " << a.size;
}

// A direct-access triangle drawn in the pixel projection inside a frame,
// then again after the device was lost and reset by the frame's present.
TEST_F(FrameCore, DirectAccessTriangleSurvivesALostDevice)
{
    Start();
    SGR_setProjectionMode(kSGRPixelProjection);
    SGR_setClearColour(0, 0, 0);
    // Right-handed: the visible depths are negative.
    float const positions[12] = {0, 0, -0.5f, 1, 16, 0, -0.5f, 1, 0, 16, -0.5f, 1};
    std::uint32_t const colours[3] = {0xffff0000u, 0xffff0000u, 0xffff0000u};
    GWLAB::SGRDA_GourObj* o = GWLAB::CreateGouraud(positions, colours);
    ASSERT_NE(o, nullptr);
    // Draws one whole frame and reads it before the present. It uses the same object each time, so
    // the later call also shows that the object outlives the reset.
    auto draw = [&] {
        SGR_beginFrame(true);
        GWLAB::Draw(o, 1);
        std::vector<std::uint32_t> pixels = ReadBackBuffer();
        SGR_endFrame();
        return pixels;
    };
    std::vector<std::uint32_t> before = draw();
    ASSERT_EQ(before.size(), 256u);
    // Pixels are counted from the top-left corner.
    EXPECT_EQ(before[1 * 16 + 12] & 0xFFFFFFu, 0xFF0000u);
    // Pixels are indexed as row * 16 + column. The triangle covers the corner where x + y is below
    // 16, so (12, 1) and (1, 12) are red and (12, 12) is still background.
    EXPECT_EQ(before[12 * 16 + 1] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(before[12 * 16 + 12] & 0xFFFFFFu, 0u);

    // The present of the next frame finds the device lost and resets it.
    GWGL::ShaderProgram* program = GWGL::FindShaderProgram("DAGouraud");
    ASSERT_NE(program, nullptr);
    // Noted before the loss, so the counts after the reset have something to be compared with.
    int const held = program->vertexCount;
    SGR_beginFrame(true);
    // Set while the frame is open, so that the present inside SGR_endFrame is what meets the loss.
    // The flag is then lifted, and another empty frame runs before anything is checked.
    D3D9TestSetDeviceLost(true);
    SGR_endFrame();
    D3D9TestSetDeviceLost(false);
    SGR_beginFrame(true);
    SGR_endFrame();
    // Released with save and made again for the same holders.
    ASSERT_GT(held, 0);
    EXPECT_EQ(program->vertexSaved, held) << "released by the reset";
    EXPECT_EQ(program->vertexCount, held) << "made again for its holders, no more";
    EXPECT_NE(program->CurrentVertexShader(), nullptr);
    EXPECT_NE(program->vertexDeclaration, nullptr);
    ASSERT_NE(GWLAB::DirectAccessStream(0), nullptr);
    EXPECT_NE(GWLAB::DirectAccessStream(0)->deviceBuffer, nullptr);
    // Every pixel must be the same as before the loss.
    EXPECT_EQ(draw(), before);
}

// What the test's recorder hooks were asked to do, in call order, with the values of the last
// configure call.
struct RecorderLog {
    std::vector<std::string> calls;
    std::string movie;
    int preset = 0, width = 0, height = 0;
    bool running = false;
};
// Global because the hooks are plain function pointers. The recorder table of the same name in
// capture.cpp is a separate object, as both have internal linkage.
RecorderLog g_recorder;

// A match's capture: half-size frames of the back buffer with the message
// shown, and the highlight movie configured, fed and stopped.
TEST_F(FrameCore, HighlightAndMovieCaptureFollowTheMatch)
{
    Start();
    g_recorder = RecorderLog {};
    SGR_MovieRecorderHooks hooks;
    hooks.configure = [](char const* name, int preset, int w, int h, int, float quality) {
        g_recorder.calls.push_back("configure");
        g_recorder.movie = name;
        g_recorder.preset = preset;
        g_recorder.width = w;
        g_recorder.height = h;
        EXPECT_FLOAT_EQ(quality, 0.8f);
    };
    hooks.start = [] {
        g_recorder.calls.push_back("start");
        g_recorder.running = true;
    };
    hooks.addFrame = [](void* surface) { g_recorder.calls.push_back(surface ? "frame" : "no frame"); };
    hooks.stop = [] {
        g_recorder.calls.push_back("stop");
        g_recorder.running = false;
    };
    // SGR_stopMovieCapture asks this before it stops, so the flag set by the start hook is what
    // lets "stop" into the log.
    hooks.running = [] { return g_recorder.running; };
    SGR_setMovieRecorder(hooks);
    // Static so that the sink's lambda can reach it without a capture.
    static std::vector<std::string> shown;
    shown.clear();
    SGR_setCaptureMessageSink([](char const* text, int ms) { shown.push_back(std::string(text) + "/" + std::to_string(ms)); });
    // This setting gates both the configuring at setup and the passing on of each frame.
    SETTINGS_setInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 1);

    SGR_CaptureRequest request;
    request.maxFrames = 1;
    request.intervalMs = 0;
    request.baseName = "highlight";
    request.message = "Saving highlights";
    request.movieName = "final.avi";
    SGR_setupMovieCapture(request);
    FrameCapture& c = SGR_getFrameCapture();
    EXPECT_TRUE(c.enabled);
    // Half of the 16 x 16 back buffer, while the recorder gets the full size.
    EXPECT_EQ(c.width, 8);
    EXPECT_EQ(c.height, 8);
    EXPECT_EQ(g_recorder.movie, "final.avi");
    EXPECT_EQ(g_recorder.preset, 5) << "not widescreen";
    EXPECT_EQ(g_recorder.width, 16);

    SGR_setClearColour(1, 0.5f, 0);
    // The highlight record is full after the first pass, so the second adds nothing to it, but the
    // movie recorder gets both frames.
    for (int frame = 0; frame < 2; ++frame) {
        SGR_beginFrame(true);
        SGR_captureHighlightFrame();
        SGR_captureMovieFrame();
        SGR_endFrame();
    }
    EXPECT_EQ(c.frames, 1) << "one frame asked";
    ASSERT_NE(c.buffer, nullptr);
    // Skips the space kept for the bitmap header. The bytes run blue, green, red, alpha, so the
    // clear colour's red of 1 is at index 2 and its green of 0.5, at 127.5, may round either way.
    std::uint8_t const* first = c.buffer.get() + 54;
    EXPECT_EQ(first[2], 255);
    EXPECT_NEAR(first[1], 128, 1);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(shown, (std::vector<std::string> {"Saving highlights/1000"}));

    // The movie step made while suspended must leave no trace, which is why the call list below
    // holds only two frames.
    SGR_suspendCapture(true);
    SGR_captureMovieFrame();
    SGR_suspendCapture(false);
    SGR_stopMovieCapture();
    EXPECT_FALSE(c.enabled);
    EXPECT_EQ(g_recorder.calls, (std::vector<std::string> {"configure", "start", "frame", "frame", "stop"}));
    // The hooks and the sink write to this test's state, so both are taken out again.
    SGR_setMovieRecorder({});
    SGR_setCaptureMessageSink(nullptr);
}

TEST(FrameCapture, DueEveryIntervalUntilFull)
{
    FrameCapture c;
    CaptureInit(c, 2, 2, 3, 100, "shot");
    ASSERT_TRUE(c.enabled);
    // With an interval of 100, 5100 is exactly 100 after 5000 and still too early, while 5101 is
    // due. By 9000 three frames are held and the record is full.
    struct Step {
        std::uint32_t now;
        bool due;
    } const steps[] = {{5000, true}, {5050, false}, {5100, false}, {5101, true}, {5300, true}, {9000, false}};
    for (Step const& s : steps) {
        bool const due = CaptureDue(c, s.now);
        EXPECT_EQ(due, s.due) << s.now;
        // CaptureDue does not count, so the test does what CaptureAdd would do for a stored frame.
        if (due)
            ++c.frames;
    }
    FrameCapture none;
    CaptureInit(none, 2, 2, 0, 100, "shot");
    EXPECT_FALSE(none.enabled) << "no frames asked";
}

TEST(FrameCapture, HalvesFramesAndWritesBitmaps)
{
    FrameCapture c;
    CaptureInit(c, 2, 1, 2, 0, "shot");
    // 4 × 2 source pixels (B, G, R, A), a row pitch of 20 bytes.
    std::uint8_t src[2][20] = {};
    // The last 4 bytes of each 20-byte row are padding. A reader stepping by 16 would start the
    // second row inside them and get other means.
    for (int x = 0; x < 4; ++x) {
        src[0][4 * x] = static_cast<std::uint8_t>(10 * x);
        src[1][4 * x] = static_cast<std::uint8_t>(10 * x + 3);
        src[0][4 * x + 2] = 200;
        src[1][4 * x + 2] = 101;
    }
    // Halving to 2 x 1 needs a source of at least 4 x 2. The refused call must not use up a frame.
    EXPECT_FALSE(CaptureAdd(c, src, 20, 3, 2)) << "too small a surface";
    ASSERT_TRUE(CaptureAdd(c, src, 20, 4, 2));
    std::uint8_t const* frame = c.buffer.get() + 54;
    // Blue: (0 + 10 + 3 + 13) / 4 = 6; (20 + 30 + 23 + 33) / 4 = 26; red (200 + 200 + 101 + 101) / 4 = 150.
    EXPECT_EQ(frame[0], 6);
    // Four bytes on is the blue of the second output pixel.
    EXPECT_EQ(frame[4], 26);
    EXPECT_EQ(frame[2], 150);
    // The source alpha is 0, so this value is written and not averaged.
    EXPECT_EQ(frame[3], 255);

    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ob2_capture_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(dir);
    // The record has room for two frames but holds one, and only held frames are written.
    EXPECT_EQ(CaptureWrite(c, dir.string().c_str()), 1);
    EXPECT_FALSE(c.enabled);
    std::ifstream f(dir / "shot_0.bmp", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // One 54-byte header and 2 x 1 pixels of 4 bytes. The size field at byte 2 holds the same
    // total, 62.
    ASSERT_EQ(bytes.size(), 54u + 8u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes[2], 62);
    EXPECT_EQ(bytes[10], 54);
    EXPECT_EQ(bytes[18], 2);
    EXPECT_EQ(bytes[22], 1);
    EXPECT_EQ(bytes[28], 32);
    EXPECT_EQ(bytes[54], 6);

    // A base name with a folder in it writes nothing.
    CaptureInit(c, 2, 1, 1, 0, "../escape");
    // The name is not looked at until CaptureWrite, so capturing under it still works.
    ASSERT_TRUE(CaptureAdd(c, src, 20, 4, 2));
    EXPECT_EQ(CaptureWrite(c, dir.string().c_str()), 0);
    // Looks where the file would have landed, one folder above the target.
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escape_0.bmp"));
    std::filesystem::remove_all(dir);
}

}  // namespace
