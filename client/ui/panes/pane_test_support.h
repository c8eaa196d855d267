#pragma once
// Shared by the pane and control tests: one graphics device per test suite
// (panes need a device for their layers).
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/timerman.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class GraphSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_device = new GraphDevice(); }
    static void TearDownTestSuite()
    {
        delete s_device;
        s_device = nullptr;
    }

    static inline GraphDevice* s_device = nullptr;
};

// A suite whose tests draw for screen grabs when the variable is set: the
// tests' entry picks SDL's offscreen driver, which a grab never sees, so
// with the variable and a DISPLAY the window goes to the X server (chosen
// once per process, before the suite's window exists; CTest runs each test
// in a process of its own).
template <char const* Variable>
class TGrabSuite : public GraphSuite {
protected:
    static void SetUpTestSuite()
    {
        if (std::getenv(Variable) && std::getenv("DISPLAY"))
            setenv("SDL_VIDEODRIVER", "x11", 1);
        GraphSuite::SetUpTestSuite();
    }
    // With the variable naming a folder: shows the window, draws 40 frames
    // and grabs the X screen there as `name`.
    void GrabInto(char const* name)
    {
        char const* dir = std::getenv(Variable);
        if (!dir)
            return;
        ShowWindow(s_device->window, SW_SHOW);
        for (int frame = 0; frame < 40; ++frame) {
            COBGraph::Instance()->Tick();
            COBGraph::Instance()->Render();
        }
        if (std::filesystem::is_directory(dir)) {
            const std::string command = "import -window root '" + (std::filesystem::path(dir) / name).string() + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
    }
};

// The pane tree, its timers and the image cache of a test, gone.
inline void DeletePaneSingletons()
{
    delete CPaneMan::Published();
    delete CTimerMan::Published();
    delete CCanvasLib::Published();
}
