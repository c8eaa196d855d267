// The tests' entry: the settings every test process starts with, unless the
// caller's environment already has them (CTest cannot pass a list of
// variables through test discovery reliably, so they are set here).
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("OB2_SOURCE_DIR", OB2_TEST_SOURCE_DIR, 0);
    setenv("OB2_BINARY_DIR", OB2_TEST_BINARY_DIR, 0);
    // Headless windows and silent audio unless a test or the caller chose.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // An invalid GL call of the Direct3D stand-in ends the test.
    setenv("OB2_GL_DEBUG", "fatal", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
