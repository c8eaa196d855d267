// The renderer's and the database's steps of the start-up and the match.
#include "engine/bridge/enginesteps.h"

#include "engine/bridge/net/discotesters.h"
#include "engine/data/db/dbmodes.h"
#include "engine/main/startup.h"
#include "engine/presentation/replay/replaylibrary.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/pitch/fingrass.h"
#include "engine/render/pitch/stadium.h"
#include "engine/render/scene/modelfile.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/render/world/match/matchscene.h"
#include "engine/render/world/worldsetup.h"

namespace {

// The engine keeps these from its start-up to its shutdown; a renderer or
// viewer that finds one in place uses it and leaves it alone. Those made
// here go with the engine's shutdown, so that an engine started again in the
// same process starts as the first did.
GWLAB::ModelLoader* g_ownLoader = nullptr;
GWLAB::BufferManager* g_ownBuffers = nullptr;
GWLAB::TextureManager* g_ownTextures = nullptr;

void CreateModelLoaderAndBuffers()
{
    if (!GWLAB::GetModelLoader())
        GWLAB::SetModelLoader(g_ownLoader = new GWLAB::ModelLoader);
    if (!GWLAB::GetBufferManager())
        GWLAB::SetBufferManager(g_ownBuffers = new GWLAB::BufferManager);
}

void CreateTextureManager()
{
    if (!GWLAB::GetTextureManager())
        GWLAB::SetTextureManager(g_ownTextures = new GWLAB::TextureManager);
}

template <class T>
void ReleaseOwn(T*& own, T* (*get)(), void (*set)(T*))
{
    if (!own)
        return;
    if (get() == own)
        set(nullptr);
    delete own;
    own = nullptr;
}

// The engine's product id into the world record and the active render
// configuration; with a device, the front end's scene defaults and the
// texture pages.
void StartRenderConfiguration()
{
    wv_readProductId();
    GWLAB::activeconfig_init();
    if (GWGL::GetDeviceHolder().Device())
        matchscene_frontEndInit();
}

// At the engine's shutdown: the vertex and index buffers, the scene
// renderer's shared objects, the presentation's script engine and the
// replay sequences.
void ReleaseRenderObjects()
{
    if (GWLAB::BufferManager* buffers = GWLAB::GetBufferManager())
        buffers->DestroyAll();
    SGR_deleteObjects();
    ScriptEngine::Destroy();
    REPLAY_manager().Clear();
    ReleaseOwn(g_ownLoader, &GWLAB::GetModelLoader, &GWLAB::SetModelLoader);
    ReleaseOwn(g_ownBuffers, &GWLAB::GetBufferManager, &GWLAB::SetBufferManager);
    ReleaseOwn(g_ownTextures, &GWLAB::GetTextureManager, &GWLAB::SetTextureManager);
}

}  // namespace

void ENGINESTEPS_install()
{
    MAIN_setSeam("model loader and buffer manager", CreateModelLoaderAndBuffers);
    MAIN_setSeam("texture manager", CreateTextureManager);
    MAIN_setSeam("render configuration", StartRenderConfiguration);
    // A match closes the game database and pages the language database; the
    // front end's reset after it opens them whole again, with the writable
    // tables' rows made before the match.
    MAIN_setSeam("database match state", Tabrin::Database::EnterMatchMode);
    MAIN_setSeam("language, formation and colour reset", Tabrin::Database::EnterFrontEndMode);
    // The screen copy the pitch's shader and the players' shadows read,
    // sized to the screen before the scene loads (nothing without a device).
    MAIN_setSeam("pitch and post effects", [] { GWLAB::fingrass_updateScreenCopy(); });
    DISCO_installMatchStep();
    MAIN_setSeam("render objects release", ReleaseRenderObjects);
}
