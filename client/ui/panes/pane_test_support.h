#pragma once
// Shared by the pane and control tests: one graphics device per test suite
// (panes need a device for their layers).
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/timerman.h"

#include <gtest/gtest.h>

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

// The pane tree, its timers and the image cache of a test, gone.
inline void DeletePaneSingletons()
{
    delete CPaneMan::Published();
    delete CTimerMan::Published();
    delete CCanvasLib::Published();
}
