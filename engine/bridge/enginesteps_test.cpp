// The renderer's and the databases' steps of the engine's start-up and
// match: each step the back end calls by name has its owner here.
#include "engine/bridge/enginesteps.h"

#include "engine/data/db/dbmodes.h"
#include "engine/main/startup.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/scene/modelfile.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/render/world/worlddef.h"

#include <gtest/gtest.h>

namespace {

// Puts the process's singletons back as the test found them.
struct Singletons {
    GWLAB::ModelLoader* loader = GWLAB::GetModelLoader();
    GWLAB::BufferManager* buffers = GWLAB::GetBufferManager();
    GWLAB::TextureManager* textures = GWLAB::GetTextureManager();
    void Clear()
    {
        GWLAB::SetModelLoader(nullptr);
        GWLAB::SetBufferManager(nullptr);
        GWLAB::SetTextureManager(nullptr);
    }
    ~Singletons()
    {
        GWLAB::SetModelLoader(loader);
        GWLAB::SetBufferManager(buffers);
        GWLAB::SetTextureManager(textures);
    }
};

TEST(EngineSteps, TheStartUpMakesTheRenderersSingletonsOnceAndKeepsThoseInPlace)
{
    Singletons saved;
    saved.Clear();
    ENGINESTEPS_install();
    MAIN_callSeam("model loader and buffer manager");
    MAIN_callSeam("texture manager");
    GWLAB::ModelLoader* loader = GWLAB::GetModelLoader();
    GWLAB::BufferManager* buffers = GWLAB::GetBufferManager();
    GWLAB::TextureManager* textures = GWLAB::GetTextureManager();
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(buffers, nullptr);
    ASSERT_NE(textures, nullptr);
    // A second start-up (or a viewer that made its own first) keeps them.
    MAIN_callSeam("model loader and buffer manager");
    MAIN_callSeam("texture manager");
    EXPECT_EQ(GWLAB::GetModelLoader(), loader);
    EXPECT_EQ(GWLAB::GetBufferManager(), buffers);
    EXPECT_EQ(GWLAB::GetTextureManager(), textures);
    // The engine's shutdown lets those it made go: a later start in the
    // same process makes them afresh.
    MAIN_callSeam("render objects release");
    EXPECT_EQ(GWLAB::GetModelLoader(), nullptr);
    EXPECT_EQ(GWLAB::GetBufferManager(), nullptr);
    EXPECT_EQ(GWLAB::GetTextureManager(), nullptr);
    // One a viewer made stays its own.
    GWLAB::TextureManager viewers;
    GWLAB::SetTextureManager(&viewers);
    MAIN_callSeam("texture manager");
    MAIN_callSeam("render objects release");
    EXPECT_EQ(GWLAB::GetTextureManager(), &viewers);
    saved.Clear();
}

TEST(EngineSteps, TheRenderConfigurationStepReadsTheProductId)
{
    TestSettingsStore store;
    Settings::Instance().SetInt("PRODUCT_ID", 7);
    WV_world().productId = 0;
    ENGINESTEPS_install();
    MAIN_callSeam("render configuration");
    EXPECT_EQ(WV_world().productId, 7);
}

// A match closes the game database and pages the language database; the
// front end's reset after it opens them whole again.
TEST(EngineSteps, TheDatabasesGoToTheirMatchStateAndBack)
{
    TestSettingsStore store;
    ENGINESTEPS_install();
    Tabrin::Database::EnterFrontEndMode();
    ASSERT_EQ(Tabrin::Database::DatabaseMode(), 1);
    MAIN_callSeam("database match state");
    EXPECT_EQ(Tabrin::Database::DatabaseMode(), 2);
    MAIN_callSeam("language, formation and colour reset");
    EXPECT_EQ(Tabrin::Database::DatabaseMode(), 1);
}

// The engine's shutdown lets the renderer's shared objects and the
// presentation's script engine go.
TEST(EngineSteps, TheShutdownReleasesTheRenderObjectsAndTheScriptEngine)
{
    ENGINESTEPS_install();
    ScriptEngine::Create();
    ASSERT_NE(ScriptEngine::Get(), nullptr);
    ASSERT_NE(SGR_allocObject("test"), nullptr);
    ASSERT_GT(SGR_renderItemsInUse(), 0);
    MAIN_callSeam("render objects release");
    EXPECT_EQ(ScriptEngine::Get(), nullptr);
    EXPECT_EQ(SGR_renderItemsInUse(), 0);
}

}  // namespace
