// An edit control fed by a real X server: xdotool clicks, types and presses
// keys, and xclip offers the clipboard, into a window of this test program
// run again under Xvfb, whose window messages go through the pane manager.
#include "client/ui/controls/editctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/base/utf.h"
#include "platform/testing/child.h"
#include "platform/window/xvfb_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string g_lastText;
bool g_shown = false;

LRESULT EditWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // The window's first expose: the X server shows it, so that a click
    // there reaches it (before, it lands on the root window and is lost).
    if (m == WM_PAINT && !g_shown) {
        g_shown = true;
        std::printf("shown\n");
        std::fflush(stdout);
    }
    CPaneMan* pm = CPaneMan::Published();
    if (pm)
        pm->OnWindowMessage(m, wp, lp);
    if (auto* edit = pm ? dynamic_cast<CEditCtrl*>(pm->GetFocus()) : nullptr) {
        static bool focused = false;
        if (!focused) {
            focused = true;
            std::printf("focused\n");
            std::fflush(stdout);
        }
        std::string text = platform::Utf16ToUtf8(edit->GetText());
        if (text != g_lastText) {
            g_lastText = text;
            std::printf("text=[%s]\n", text.c_str());
            std::fflush(stdout);
        }
    }
    return DefWindowProcW(w, m, wp, lp);
}

class EditOnX : public XvfbTest {
protected:
    EditOnX() : XvfbTest("ob2_edit_x11_") {}
    // Runs a tool against the display and waits for it.
    bool Tool(std::vector<std::string> argv)
    {
        pid_t p = SpawnProgram(std::move(argv), {"DISPLAY=" + display}, (dir / "tool.txt").string());
        return p > 0 && WaitForProcess(p, 20s) == 0;
    }
    bool WaitForOutput(std::string const& text) { return WaitForFileText(output, text, 20s); }

    std::string output;
};

} // namespace

// The windowed program: an edit of 12 bytes across the top of a window that
// covers the whole (small) screen, until the window closes or 60 s pass.
TEST(EditOnXHelper, Run)
{
    if (!std::getenv("OB2_EDIT_X11_HELPER"))
        GTEST_SKIP() << "runs only as the windowed program of the EditOnX tests";
    TextTestRegion region("korea");
    GraphDevice device;
    ASSERT_EQ(device.initResult, D3D_OK);
    CPaneMan* pm = CPaneMan::GetInstance();
    ASSERT_TRUE(pm->CreateRoot());
    ZRef<CEditCtrl> edit = new CEditCtrl();
    CMarkup m(u"<edt x='0' y='0' width='1024' height='200' visible='1' max_text='12'/>");
    ASSERT_TRUE(m.FindElem());
    ASSERT_EQ(edit->LoadFromXml(m, pm->GetRoot()), 1);
    HWND w = CreateWindowExW(0, u"edit", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, EditWindowProc, nullptr);
    ASSERT_TRUE(IsWindow(w));
    std::printf("ready\n");
    std::fflush(stdout);
    auto until = std::chrono::steady_clock::now() + 60s;
    MSG msg;
    while (std::chrono::steady_clock::now() < until && IsWindow(w)) {
        while (PeekMessageW(&msg, nullptr, 0, 0, 1))
            DispatchMessageW(&msg);
        std::this_thread::sleep_for(5ms);
    }
    edit->Close();
    delete CPaneMan::Published();
    delete CTimerMan::Published();
    delete CCanvasLib::Published();
}

TEST_F(EditOnX, ClicksTypingKeysAndPasteFromAnotherProgram)
{
    if (display.empty() || !IsExecutable("/usr/bin/xdotool") || !IsExecutable("/usr/bin/xclip"))
        GTEST_SKIP() << "no Xvfb, xdotool or xclip";
    output = (dir / "helper.txt").string();
    helper = SpawnProgram({"/proc/self/exe", "--gtest_filter=EditOnXHelper.Run"},
                          {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "OB2_EDIT_X11_HELPER=1"}, output);
    ASSERT_GT(helper, 0);
    ASSERT_TRUE(WaitForOutput("shown")) << ReadTextFile(output);
    // The click focuses the edit; characters, Left, BackSpace and Ctrl+V
    // come as X events through SDL.
    ASSERT_TRUE(Tool({"/usr/bin/xdotool", "mousemove", "40", "10", "click", "1"}));
    ASSERT_TRUE(WaitForOutput("focused")) << ReadTextFile(output);
    ASSERT_TRUE(Tool({"/usr/bin/xdotool", "type", "--delay", "30", "abcd"}));
    ASSERT_TRUE(WaitForOutput("text=[abcd]")) << ReadTextFile(output);
    ASSERT_TRUE(Tool({"/usr/bin/xdotool", "key", "--delay", "30", "Left", "BackSpace"}));
    ASSERT_TRUE(WaitForOutput("text=[abd]")) << ReadTextFile(output);
    std::string in = (dir / "clip.txt").string();
    std::ofstream(in, std::ios::binary) << "xyz";
    xclip = SpawnProgram({"/usr/bin/xclip", "-quiet", "-i", "-selection", "clipboard"}, {"DISPLAY=" + display},
                         (dir / "xclip.txt").string(), in);
    ASSERT_GT(xclip, 0);
    // xclip owns the clipboard only once it has started, which a busy
    // machine delays: a second xclip reads it back until it answers.
    bool owned = false;
    for (auto until = std::chrono::steady_clock::now() + 20s; !owned && std::chrono::steady_clock::now() < until;) {
        std::string back = (dir / "back.txt").string();
        pid_t p = SpawnProgram({"/usr/bin/xclip", "-o", "-selection", "clipboard"}, {"DISPLAY=" + display}, back);
        owned = p > 0 && WaitForProcess(p, 10s) == 0 && ReadTextFile(back) == "xyz";
        if (!owned)
            std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(owned) << ReadTextFile((dir / "xclip.txt").string());
    ASSERT_TRUE(Tool({"/usr/bin/xdotool", "key", "ctrl+v"}));
    EXPECT_TRUE(WaitForOutput("text=[abxyzd]")) << ReadTextFile(output);
}

namespace {

// A session bus and an ibus daemon with its Hangul engine on the private
// display, for the helper program to type through. Each start step names
// what failed, so that a machine without them skips with the reason.
class HangulOnX : public EditOnX {
protected:
    void TearDown() override
    {
        // The daemon ends its engine and config processes as it goes.
        StopProcess(ibus);
        StopProcess(bus);
        EditOnX::TearDown();
    }
    // Empty when the daemon and its engine are up, else why not.
    std::string StartInputMethod()
    {
        for (char const* tool : {"/usr/bin/dbus-daemon", "/usr/bin/ibus-daemon", "/usr/bin/ibus",
                                 "/usr/libexec/ibus-engine-hangul", "/usr/libexec/ibus-memconf"})
            if (!IsExecutable(tool))
                return std::string("no ") + tool;
        std::string busOut = (dir / "bus.txt").string();
        bus = SpawnProgram({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"}, {}, busOut);
        if (bus <= 0 || !WaitForFileText(busOut, "\n", 10s))
            return "the session bus did not start: " + ReadTextFile(busOut);
        std::string busAddress = ReadTextFile(busOut);
        busAddress.erase(busAddress.find('\n'));
        // Its own folders: the daemon writes its address file there (SDL
        // finds it by the display's number) and the engine reads its
        // settings from there. The engine hands keys it does not use back
        // as forwarded key events, which SDL does not read: a space would
        // be lost. Its setting turns that off, so it answers them unused.
        std::filesystem::create_directories(dir / "config/glib-2.0/settings");
        std::ofstream(dir / "config/glib-2.0/settings/keyfile")
            << "[org/freedesktop/ibus/engine/hangul]\nuse-event-forwarding=false\n";
        imeEnv = {"DISPLAY=" + display, "DBUS_SESSION_BUS_ADDRESS=" + busAddress, "GSETTINGS_BACKEND=keyfile",
                  "XDG_CONFIG_HOME=" + (dir / "config").string(), "XDG_CACHE_HOME=" + (dir / "cache").string(),
                  "HOME=" + dir.string()};
        std::string ibusOut = (dir / "ibus.txt").string();
        ibus = SpawnProgram({"/usr/bin/ibus-daemon", "--panel=disable", "--emoji-extension=disable",
                             "--config=/usr/libexec/ibus-memconf"},
                            imeEnv, ibusOut);
        if (ibus <= 0)
            return "ibus-daemon did not start";
        // The engine is the global one for every input context, the
        // helper's too; setting it fails until the daemon answers.
        auto until = std::chrono::steady_clock::now() + 15s;
        while (true) {
            pid_t p = SpawnProgram({"/usr/bin/ibus", "engine", "hangul"}, imeEnv, (dir / "engine.txt").string());
            if (p > 0 && WaitForProcess(p, 10s) == 0)
                return {};
            if (std::chrono::steady_clock::now() > until)
                return "the Hangul engine could not be set: " + ReadTextFile((dir / "engine.txt").string()) +
                       ReadTextFile(ibusOut);
            std::this_thread::sleep_for(100ms);
        }
    }

    pid_t bus = 0, ibus = 0;
    std::vector<std::string> imeEnv;
};

} // namespace

// Dubeolsik g, k, s are ㅎ, ㅏ, ㄴ: the engine composes 한 inside the edit
// through SDL's text-editing events; the space commits it and comes after
// it, and r, m, f compose 글 behind.
TEST_F(HangulOnX, HangulTypedThroughIbusComposesInsideTheEdit)
{
    if (display.empty() || !IsExecutable("/usr/bin/xdotool"))
        GTEST_SKIP() << "no Xvfb or xdotool";
    if (std::string why = StartInputMethod(); !why.empty())
        GTEST_SKIP() << "no input method: " << why;
    output = (dir / "helper.txt").string();
    std::vector<std::string> env = imeEnv;
    env.insert(env.end(), {"SDL_VIDEODRIVER=x11", "SDL_IM_MODULE=ibus", "OB2_EDIT_X11_HELPER=1"});
    helper = SpawnProgram({"/proc/self/exe", "--gtest_filter=EditOnXHelper.Run"}, env, output);
    ASSERT_GT(helper, 0);
    ASSERT_TRUE(WaitForOutput("shown")) << ReadTextFile(output);
    ASSERT_TRUE(Tool({"/usr/bin/xdotool", "mousemove", "40", "10", "click", "1"}));
    ASSERT_TRUE(WaitForOutput("focused")) << ReadTextFile(output);
    // The engine starts in its Latin mode; Shift+Space switches.
    ASSERT_TRUE(Tool({"/usr/bin/xdotool", "key", "shift+space"}));
    // The first jamo alone, seen before the next key: on a busy machine the
    // engine may take two quick keys before the edit shows the first.
    ASSERT_TRUE(Tool({"/usr/bin/xdotool", "type", "g"}));
    ASSERT_TRUE(WaitForOutput("text=[ㅎ]")) << ReadTextFile(output);
    ASSERT_TRUE(Tool({"/usr/bin/xdotool", "type", "--delay", "60", "ks"}));
    ASSERT_TRUE(WaitForOutput("text=[한]")) << ReadTextFile(output);
    ASSERT_TRUE(Tool({"/usr/bin/xdotool", "key", "space"}));
    ASSERT_TRUE(WaitForOutput("text=[한 ]")) << ReadTextFile(output);
    ASSERT_TRUE(Tool({"/usr/bin/xdotool", "type", "--delay", "60", "rmf"}));
    EXPECT_TRUE(WaitForOutput("text=[한 글]")) << ReadTextFile(output);
}
