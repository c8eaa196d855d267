// The display modes and adapter description of a real X server: the test
// program runs itself again under a private Xvfb with SDL's X11 driver, and there
// compares what the graphics system measured with what xrandr lists and
// with the renderer glxinfo names for the same driver.
#include "engine/render/device/devicecaps.h"
#include "engine/render/device/rendercontext.h"

#include "platform/base/utf.h"
#include "platform/d3d9/d3d9test.h"
#include "platform/paths/paths.h"
#include "platform/testing/capture.h"
#include "platform/testing/child.h"
#include "platform/window/window.h"
#include "platform/window/xvfb_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(ScreenModesX11, ModesAndRendererMatchTheXServer)
{
    if (!IsExecutable("/usr/bin/Xvfb") || !IsExecutable("/usr/bin/xrandr"))
        GTEST_SKIP() << "needs Xvfb and xrandr";
    const std::string self = platform::Utf16ToUtf8(GetModuleFileNameW());
    ASSERT_FALSE(self.empty());
    // A private server that reports its own display number: tests that each
    // pick a free number at once (xvfb-run -a) can meet on one.
    pid_t xvfb = 0;
    const std::string display = StartXvfb(xvfb, "1280x1024x24");
    if (display.empty())
        GTEST_SKIP() << "Xvfb did not start";
    const ChildEnd end = RunProgram({self, "--gtest_filter=ScreenModesX11Helper.Run"},
                                    {"DISPLAY=" + display, "OB2_X11_HELPER=1", "SDL_VIDEODRIVER=x11"});
    StopProcess(xvfb);
    ASSERT_TRUE(end.started);
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.code, 0) << "the helper under the X server failed";
}

TEST(ScreenModesX11Helper, Run)
{
    if (!std::getenv("OB2_X11_HELPER"))
        GTEST_SKIP() << "runs only under the X server of ScreenModesX11";
    ASSERT_TRUE(InitWindowing());
    D3D9TestSetAdapter({});
    GWGL::RenderSystem system;
    ASSERT_TRUE(system.Init());
    GWGL::DeviceCaps const* record = GWGL::CurrentCapsRecord();
    ASSERT_NE(record, nullptr);

    std::set<std::string> offered;
    for (DWORD i = 0; i < record->displayModesInUse; ++i) {
        GWGL::DisplayModeEntry const& e = record->displayModes[i];
        if (e.inUse && e.format == D3DFMT_X8R8G8B8)
            offered.insert(std::to_string(e.width) + "x" + std::to_string(e.height));
    }
    std::set<std::string> listed;
    for (std::string const& line : OutputLines(CommandOutput("xrandr"))) {
        unsigned w = 0, h = 0;
        // Mode lines are indented: "   1280x1024      0.00*".
        if (line.size() > 3 && line[0] == ' ' && std::sscanf(line.c_str(), " %ux%u", &w, &h) == 2)
            listed.insert(std::to_string(w) + "x" + std::to_string(h));
    }
    EXPECT_FALSE(listed.empty());
    EXPECT_EQ(offered, listed);

    std::string renderer;
    for (std::string const& line : OutputLines(CommandOutput("glxinfo -B 2>/dev/null"))) {
        std::string const key = "OpenGL renderer string: ";
        if (line.rfind(key, 0) == 0)
            renderer = line.substr(key.size(), line.find_last_not_of("\r\n") + 1 - key.size());
    }
    std::printf("adapter description: \"%s\"\nglxinfo renderer:    \"%s\"\n", record->adapterDescription,
                renderer.c_str());
    if (!renderer.empty()) {
        EXPECT_EQ(std::string(record->adapterDescription), renderer);
    }
    system.Shutdown();
}

}  // namespace
