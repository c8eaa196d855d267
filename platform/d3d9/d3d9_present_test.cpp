// Presenting into a window on a real display (a private Xvfb): the frame
// reaches the window through OpenGL, upright and scaled, with no read back;
// with OB2_PRESENT=readback the same picture comes by the read-back path.
// Each case runs this test program again as the presenting program and
// reads the window's pixels from the X server. A frame of another aspect
// than the window's keeps its own, with black bars.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/window/window.h"
#include "platform/window/xvfb_test_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWindowW = 300, kWindowH = 200;
constexpr UINT kBackW = 160, kBackH = 120;

// The pixel of the root window at (x, y) as 0xRRGGBB.
unsigned long RootPixel(Display* d, int x, int y)
{
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xFFFFFFFFul;
    unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFFul;
    XDestroyImage(image);
    return p;
}

// The window one to one with the back buffer: a frame red all over, then
// one that changes a square only (a clear within a scissor rectangle), then
// one cleared whole again. Between the first two the X server paints a
// white patch into the window behind the program's back: the part present
// leaves it, the whole one covers it.
void PresentParts(IDirect3DDevice9* dev)
{
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    dev->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    XSync(x, False);
    XGCValues values {};
    values.subwindow_mode = IncludeInferiors;
    values.foreground = 0xFFFFFFul;
    GC gc = XCreateGC(x, DefaultRootWindow(x), GCSubwindowMode | GCForeground, &values);
    XFillRectangle(x, DefaultRootWindow(x), gc, 100, 90, 20, 20);
    XFreeGC(x, gc);
    XSync(x, False);
    RECT const square {40, 40, 56, 56};
    dev->SetScissorRect(&square);
    dev->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    XSync(x, False);
    std::printf("part: square %06lx outside %06lx patch %06lx parts %u\n", RootPixel(x, 48, 48), RootPixel(x, 10, 10),
                RootPixel(x, 110, 100), D3D9TestPartPresentCount());
    dev->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    XSync(x, False);
    std::printf("whole: square %06lx outside %06lx patch %06lx parts %u\n", RootPixel(x, 48, 48), RootPixel(x, 10, 10),
                RootPixel(x, 110, 100), D3D9TestPartPresentCount());
    std::fflush(stdout);
    XCloseDisplay(x);
}

} // namespace

// The presenting program: a window at (0, 0), a device whose back buffer is
// red in its top half and blue in its bottom half with a green square in
// its top left corner, presented; then what the X server shows.
TEST(D3D9PresentHelper, Run)
{
    char const* helper = std::getenv("OB2_PRESENT_HELPER");
    if (!helper)
        GTEST_SKIP() << "runs only as the presenting program of the D3D9Present tests";
    bool const parts = std::string(helper) == "parts";
    ASSERT_TRUE(InitWindowing());
    int const windowW = parts ? int(kBackW) : kWindowW, windowH = parts ? int(kBackH) : kWindowH;
    HWND w = CreateWindowExW(0, u"present", WS_POPUP | WS_VISIBLE, 0, 0, windowW, windowH, nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(w));
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp {};
    pp.BackBufferWidth = kBackW;
    pp.BackBufferHeight = kBackH;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = w;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* dev = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, w, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
    if (parts) {
        PresentParts(dev);
        dev->Release();
        d3d->Release();
        DestroyWindow(w);
        return;
    }
    // A scissor and a colour mask left set by the frame must not cut the
    // picture.
    dev->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    RECT const top {0, 0, LONG(kBackW), LONG(kBackH / 2)};
    RECT const bottom {0, LONG(kBackH / 2), LONG(kBackW), LONG(kBackH)};
    RECT const corner {0, 0, 16, 16};
    dev->Clear(1, &top, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    dev->Clear(1, &bottom, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    dev->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    RECT const cut {0, 0, 1, 1};
    dev->SetScissorRect(&cut);
    dev->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    dev->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    // Presented twice: the second frame swaps in over the first.
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    XSync(x, False);
    // Window pixels: the 4:3 frame keeps its aspect in the 3:2 window, 267
    // by 200 pixels from x 16 with black bars at both sides; the green
    // corner is 16 of 160 columns and 16 of 120 rows of the back buffer, 27
    // by 27 pixels of the window. Points stay off the edges, which the
    // smooth scale blends.
    std::printf("bars %06lx %06lx corner %06lx top %06lx bottom %06lx right-of-corner %06lx below-corner %06lx\n",
                RootPixel(x, 5, 100), RootPixel(x, 295, 100), RootPixel(x, 28, 12), RootPixel(x, kWindowW / 2, kWindowH / 4),
                RootPixel(x, kWindowW / 2, kWindowH * 3 / 4), RootPixel(x, 60, 12), RootPixel(x, 28, 40));
    std::printf("presents gl %u readback %u\n", D3D9TestGlPresentCount(), D3D9TestReadBackPresentCount());
    std::fflush(stdout);
    XCloseDisplay(x);
    dev->Release();
    d3d->Release();
    DestroyWindow(w);
}

class D3D9Present : public XvfbTest {
protected:
    D3D9Present() : XvfbTest("ob2present.") {}
    std::string Run(std::vector<std::string> env)
    {
        std::string out = (dir / "helper.txt").string();
        env.push_back("DISPLAY=" + display);
        env.push_back("SDL_VIDEODRIVER=x11");
        auto const named = [](std::string const& e) { return e.rfind("OB2_PRESENT_HELPER=", 0) == 0; };
        if (std::none_of(env.begin(), env.end(), named))
            env.push_back("OB2_PRESENT_HELPER=1");
        helper = SpawnProgram({"/proc/self/exe", "--gtest_filter=D3D9PresentHelper.Run"}, env, out);
        EXPECT_GT(helper, 0);
        int status = WaitForProcess(helper, std::chrono::seconds(60));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadTextFile(out);
        return ReadTextFile(out);
    }
};

TEST_F(D3D9Present, TheFrameReachesTheWindowThroughOpenGlUprightAndScaled)
{
    if (display.empty())
        GTEST_SKIP() << "no Xvfb";
    std::string const out = Run({});
    EXPECT_NE(out.find("bars 000000 000000 corner 00ff00 top ff0000 bottom 0000ff right-of-corner ff0000 below-corner ff0000"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("presents gl 2 readback 0"), std::string::npos) << out;
}

TEST_F(D3D9Present, TheReadBackPresentShowsTheSameFrame)
{
    if (display.empty())
        GTEST_SKIP() << "no Xvfb";
    std::string const out = Run({"OB2_PRESENT=readback"});
    EXPECT_NE(out.find("bars 000000 000000 corner 00ff00 top ff0000 bottom 0000ff right-of-corner ff0000 below-corner ff0000"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("presents gl 0 readback 2"), std::string::npos) << out;
}

// A frame that changes a part of the one before sends the window that part
// only; a frame changed all over goes whole.
TEST_F(D3D9Present, AFrameChangedInAPartSendsTheWindowThatPartOnly)
{
    if (display.empty())
        GTEST_SKIP() << "no Xvfb";
    std::string const out = Run({"OB2_PRESENT_HELPER=parts"});
    EXPECT_NE(out.find("part: square 00ff00 outside ff0000 patch ffffff parts 1"), std::string::npos) << out;
    EXPECT_NE(out.find("whole: square 0000ff outside 0000ff patch 0000ff parts 1"), std::string::npos) << out;
}
