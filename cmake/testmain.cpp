// The tests' entry: the settings every test process starts with, unless the
// caller's environment already has them (CTest cannot pass a list of
// variables through test discovery reliably, so they are set here).
#include <gtest/gtest.h>

#include "platform/base/sync.h"
#include "platform/base/threads.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

// The leak checker of sanitizer builds: blocks that the system's libraries
// keep for the process's life and never free are reported as leaks; they are
// not ours: fontconfig's configuration, read once for the process, what the GL
// driver (Mesa's software rasteriser among them) made for a window, and the
// D-Bus client that SDL's input method support opens. Visible, so that the
// sanitizer's shared runtime finds it.
extern "C" __attribute__((visibility("default"))) char const* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:_dri.so\nleak:libdbus-1.so\n";
}

namespace {

DWORD g_testProcess = 0;

// A test that ends the process (the client's "damaged files" exit, a quit
// path) would otherwise leave with the code it chose, often 0, and CTest would
// count the unfinished test as passed.
void FailAnExitInsideATest()
{
    if (GetCurrentProcessId() != g_testProcess)
        return;
    const testing::TestInfo* running = testing::UnitTest::GetInstance()->current_test_info();
    if (!running)
        return;
    std::fprintf(stderr, "\n%s.%s ended the process before it finished\n", running->test_suite_name(), running->name());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("OB2_SOURCE_DIR", OB2_TEST_SOURCE_DIR, 0);
    setenv("OB2_BINARY_DIR", OB2_TEST_BINARY_DIR, 0);
    // Headless windows and silent audio unless a test or the caller chose.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // An invalid GL call of the Direct3D stand-in ends the test.
    setenv("OB2_GL_DEBUG", "fatal", 0);
    // A settings store of the process's own: tests that run side by side
    // would otherwise read each other's values, and every run would write
    // into the user's own settings. Removed after the run, not at exit: a
    // test's forked child that exits must not take it from its parent.
    std::string registry;
    if (!std::getenv("OB2_REGISTRY_DIR")) {
        std::string pattern = (std::filesystem::temp_directory_path() / "ob2-test-registry-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            registry = pattern;
            setenv("OB2_REGISTRY_DIR", registry.c_str(), 1);
            // The user's data folder too (the shop's catalogue cache, among
            // others): a client object built in a test writes there.
            setenv("XDG_DATA_HOME", registry.c_str(), 0);
        }
    }
    // Named events of the process's own ("Quit" among them): a test must not
    // end the user's client, nor tests side by side each other's waits. The
    // processes a test starts inherit it.
    const bool ownObjects = UsePrivateObjectNamespace();
    // A death test's child runs the test on purpose to its end.
    bool deathTestChild = false;
    for (int i = 1; i < argc; ++i)
        deathTestChild = deathTestChild || std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0;
    testing::InitGoogleTest(&argc, argv);
    if (!deathTestChild) {
        g_testProcess = GetCurrentProcessId();
        std::atexit(FailAnExitInsideATest);
    }
    const int result = RUN_ALL_TESTS();
    if (ownObjects)
        EndPrivateObjectNamespace();
    if (!registry.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(registry, ignored);
    }
    return result;
}
