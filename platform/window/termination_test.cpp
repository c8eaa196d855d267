// How a program with a window ends when the session asks it to (SIGTERM)
// and when its display goes away: each case runs this test program again as
// the windowed program, with a message loop as the client's.
#include "platform/window/sdlvideo.h"
#include "platform/window/window.h"
#include "platform/window/xvfb_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// These cases check from outside how a windowed program ends, by its wait status and by the text
// it leaves in a file. The fixture spawns this same binary with a filter that selects the helper
// test and an environment variable that names the helper's mode. The helper prints a marker at
// each stage, and the cases wait for a marker before they send a signal or stop the display, so no
// step depends on a guessed delay. TearDown ends what is left running and removes the folder.
extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Set once from the mode, in the spawned helper, before its window exists.
bool g_refuseClose = false;

LRESULT HelperProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    // Handled here and not passed on: DefWindowProcW would destroy the window, and in refuse mode
    // it has to stay.
    if (m == WM_CLOSE) {
        std::printf("WM_CLOSE\n");
        // Standard output is a file here and so fully buffered; without the flush the waiting test
        // would not see the marker, and a helper ended by a signal would lose it.
        std::fflush(stdout);
        if (!g_refuseClose)
            PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

class WindowEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep runs side by side apart; a folder left under the same name
        // is cleared first.
        dir = fs::temp_directory_path() /
              ("ob2window." + std::to_string(getpid()) + "." +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // Zero means no helper, and kill with pid 0 would signal this test's own process group.
        if (helper > 0) {
            kill(helper, SIGKILL);
            waitpid(helper, nullptr, 0);
        }
        StopDisplay();
        fs::remove_all(dir);
    }

    std::string StartDisplay() { return StartXvfb(display); }
    void StopDisplay() { StopProcess(display); }

    // Runs this program as the windowed helper in `mode`, its output in a
    // file of the test's folder.
    void StartHelper(std::string const& mode, std::vector<std::string> env)
    {
        // The caller's entries come first, and inherited display and driver settings are dropped
        // even when the caller gives none, so an offscreen helper sees no DISPLAY.
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("SDL_VIDEODRIVER=", 0) != 0)
                env.push_back(v);
        }
        env.push_back("OB2_WINDOW_HELPER=" + mode);
        std::vector<char*> envp;
        // These pointers refer into the strings of env, which must not change until the spawn
        // returns.
        for (auto& v : env)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        output = dir / "helper.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Runs after the open, so errors go to the same file and share its offset instead of
        // overwriting the output.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::string self = "/proc/self/exe";
        std::string filter = "--gtest_filter=WindowEndHelper.Run";
        char* argv[] = {self.data(), filter.data(), nullptr};
        int rc = posix_spawn(&helper, self.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(rc, 0);
    }
    std::string Output() const
    {
        // A file that is missing or still empty gives an empty string, so polling may start at
        // once.
        std::ifstream in(output);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Waits (bounded) until the helper's output holds `text`.
    bool WaitForOutput(std::string const& text, std::chrono::seconds limit = 20s)
    {
        auto until = std::chrono::steady_clock::now() + limit;
        while (Output().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }
    // The helper's wait status once it ended within the limit; -1 when it
    // did not (it is then killed).
    int WaitForEnd(std::chrono::seconds limit) { return WaitForProcess(helper, limit); }

    fs::path dir;
    fs::path output;
    pid_t helper = 0;
    pid_t display = 0;
};

} // namespace

// The windowed program the cases below run: a window and the message loop,
// until WM_QUIT.
TEST(WindowEndHelper, Run)
{
    char const* mode = std::getenv("OB2_WINDOW_HELPER");
    if (!mode)
        GTEST_SKIP() << "runs only as the windowed program of the WindowEnd tests";
    g_refuseClose = std::string(mode) == "refuse";
    ASSERT_TRUE(InitWindowing());
    // Must come before "ready" is printed: a SIGTERM sent on that marker would otherwise meet the
    // default action.
    RouteTerminationToWindows();
    HWND w = CreateWindowExW(0, u"helper", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, HelperProc, nullptr);
    ASSERT_TRUE(IsWindow(w));
    // As the client's engine does: a static owner destroys the window at
    // exit, when nothing else did.
    struct WindowOwner {
        HWND window = nullptr;
        ~WindowOwner()
        {
            if (window)
                DestroyWindow(window);
        }
    };
    // Constructed after the window layer's globals, so it is destroyed before them and
    // DestroyWindow can still use them at exit.
    static WindowOwner owner;
    owner.window = w;
    std::printf("ready\n");
    std::fflush(stdout);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0)
        DispatchMessageW(&m);
    DestroyWindow(w);
    owner.window = nullptr;
    std::printf("loop ended\n");
    std::fflush(stdout);
}

TEST_F(WindowEnd, TerminationRequestClosesTheWindowsAndTheLoopEnds)
{
    ASSERT_NO_FATAL_FAILURE(StartHelper("close", {"SDL_VIDEODRIVER=offscreen"}));
    ASSERT_TRUE(WaitForOutput("ready")) << Output();
    kill(helper, SIGTERM);
    int status = WaitForEnd(10s);
    ASSERT_NE(status, -1) << "still running after SIGTERM\n" << Output();
    ASSERT_TRUE(WIFEXITED(status)) << Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << Output();
    std::string out = Output();
    EXPECT_NE(out.find("WM_CLOSE"), std::string::npos) << out;
    EXPECT_NE(out.find("loop ended"), std::string::npos) << out;
}

TEST_F(WindowEnd, SecondTerminationRequestEndsAProgramThatKeepsItsWindow)
{
    ASSERT_NO_FATAL_FAILURE(StartHelper("refuse", {"SDL_VIDEODRIVER=offscreen"}));
    ASSERT_TRUE(WaitForOutput("ready")) << Output();
    kill(helper, SIGTERM);
    // Shows that the first signal was handled; two sent back to back could merge into one pending
    // SIGTERM.
    ASSERT_TRUE(WaitForOutput("WM_CLOSE")) << Output();
    kill(helper, SIGTERM);
    int status = WaitForEnd(10s);
    ASSERT_NE(status, -1) << "still running after the second SIGTERM\n" << Output();
    // The handler restores the default action and raises the signal again, so the status reports a
    // signal and not an exit code.
    ASSERT_TRUE(WIFSIGNALED(status)) << Output();
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(Output().find("loop ended"), std::string::npos);
}

TEST_F(WindowEnd, LostDisplayEndsTheProgramPromptly)
{
    std::string name = StartDisplay();
    if (name.empty())
        GTEST_SKIP() << "no Xvfb";
    ASSERT_NO_FATAL_FAILURE(StartHelper("close", {"DISPLAY=" + name, "SDL_VIDEODRIVER=x11"}));
    ASSERT_TRUE(WaitForOutput("ready")) << Output();
    StopDisplay();
    int status = WaitForEnd(10s);
    ASSERT_NE(status, -1) << "still running 10 s after its display ended\n" << Output();
    ASSERT_TRUE(WIFEXITED(status)) << Output();
    EXPECT_EQ(WEXITSTATUS(status), kExitDisplayLost) << Output();
    EXPECT_NE(Output().find("the connection to the display was lost"), std::string::npos) << Output();
}
