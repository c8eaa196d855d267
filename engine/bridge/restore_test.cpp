// Restoring the minimised engine: which size comes back depends on where
// the engine is, and on the loading screen the device's resources are made
// again.
#include "engine/bridge/dakfactory.h"
#include "engine/bridge/factory_testing.h"
#include "engine/main/loading.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/shell/shell.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/pitch/stadium.h"
#include "engine/platform/settings/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_owners;

TEST(FactoryRestore, FrontEndThenLoadingScreenThenSelectedMode)
{
    struct Case {
        const char* name;
        bool frontEnd, loading;
        std::int32_t width, height;
        int releases;  // the mode change's reset, and the loading screen's own
    } const cases[] = {
        {"front end: the size before the minimise", true, false, 800, 600, 1},
        {"front end wins over the loading screen", true, true, 800, 600, 1},
        {"loading screen: the size before, resources made again", false, true, 800, 600, 2},
        // The minimised size is the selected mode already: the frame core
        // leaves an unchanged display mode alone.
        {"in a match: the selected mode", false, false, 640, 480, 0},
    };
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    GWGL::VolatileOwners owners;
    owners.releaseBuffers = [] { g_owners.push_back("release"); };
    owners.restoreBuffers = [] { g_owners.push_back("restore"); };
    GWGL::SetVolatileOwners(owners);
    GWC::DakDisplayModes modes {};
    std::int32_t current = -1;
    f.GetDisplayModes(&modes, &current);
    std::int32_t small = -1;
    for (std::int32_t i = 0; i < modes.count; ++i)
        if (modes.modes[i].width == 640 && modes.modes[i].height == 480)
            small = i;
    ASSERT_GE(small, 0) << "the adapter lists 640 x 480";
    for (Case const& c : cases) {
        ASSERT_TRUE(f.SelectDisplayMode(current)) << c.name;
        f.Minimize();
        ASSERT_TRUE(f.IsMinimized()) << c.name;
        ASSERT_TRUE(f.SelectDisplayMode(small)) << c.name;
        g_mainFrontEnd = c.frontEnd;
        if (c.loading)
            MAIN_loadingOpen(u"", 0);
        g_owners.clear();
        f.Restore();
        if (c.loading)
            MAIN_loadingClose();
        g_mainFrontEnd = 0;
        EXPECT_FALSE(f.IsMinimized()) << c.name;
        std::int32_t now = -1;
        f.GetDisplayModes(&modes, &now);
        EXPECT_EQ(modes.modes[now].width, c.width) << c.name;
        EXPECT_EQ(modes.modes[now].height, c.height) << c.name;
        EXPECT_EQ(GWGL::ScreenWidth(), c.width) << c.name << ": the device's back buffer";
        std::vector<std::string> want;
        for (int i = 0; i < c.releases; ++i)
            want.insert(want.end(), {"release", "restore"});
        EXPECT_EQ(g_owners, want) << c.name;
        // Back to the start-up size for the next case.
        ASSERT_TRUE(f.SelectDisplayMode(current));
    }
    GWGL::SetVolatileOwners({});
    f.Shutdown();
}

// A match that starts while the client keeps the engine minimised: its
// loading brings the display back before it applies the match's mode.
TEST(FactoryRestore, TheMatchsModeSelectionRestoresAMinimisedDisplay)
{
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    f.Minimize();
    ASSERT_TRUE(f.IsMinimized());
    g_mainFrontEnd = 0;
    SHELL_selectResolution();
    EXPECT_FALSE(f.IsMinimized());
    f.Shutdown();
}

int g_configChanges = 0;
void CountConfigChange() { ++g_configChanges; }
void Another() {}

// The shell's quality levels select the renderer's active configuration
// (1 low, 2 medium, 3 high), whose listeners hear of it; the front end's
// mode joins the shell's listener to that list once.
TEST(FactoryRenderConfig, TheShellsQualitySelectsTheActiveConfiguration)
{
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    GWLAB::activeconfig_clearListeners();
    GWLAB::activeconfig_addListener(CountConfigChange);
    struct Case {
        int quality, index;
    } const cases[] = {{0, 1}, {1, 2}, {2, 3}, {5, 3}};
    for (Case const& c : cases) {
        g_configChanges = 0;
        SHELL_applyQuality(c.quality);
        EXPECT_EQ(GWLAB::activeconfig_getIndex(), c.index) << "quality " << c.quality;
        EXPECT_EQ(g_configChanges, 1) << "quality " << c.quality;
    }
    // The loop's re-apply acts only on a changed quality.
    Settings::Instance().SetInt("OPTIONS/QUALITY", 2);
    g_configChanges = 0;
    SHELL_reapplyQuality();
    EXPECT_EQ(g_configChanges, 0);
    Settings::Instance().SetInt("OPTIONS/QUALITY", 0);
    SHELL_reapplyQuality();
    EXPECT_EQ(GWLAB::activeconfig_getIndex(), 1);
    EXPECT_EQ(g_configChanges, 1);
    // One listener so far; the front end adds the shell's, twice asked.
    SHELL_enterFrontEndMode();
    SHELL_enterFrontEndMode();
    EXPECT_EQ(GWLAB::activeconfig_addListener(Another), 2) << "the shell's listener is listed once";
    GWLAB::activeconfig_clearListeners();
    f.Shutdown();
}

}  // namespace
