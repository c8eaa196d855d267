// The lobby viewer's scene over the scene graph.
#include "engine/bridge/scenefrontend.h"

#include "engine/bridge/visualworld.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/geometry/buffers.h"
#include "engine/render/methods/shaderprograms.h"
#include "engine/render/prim/catalogue.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/render/images/glmatrix.h"
#include "engine/render/lights/lighting.h"
#include "engine/render/prim/framematrices.h"
#include "engine/render/scene/modelfile.h"
#include "engine/render/scene/modelinstance.h"
#include "engine/render/scene/playernodes.h"
#include "engine/render/scene/scenegraph.h"
#include "engine/platform/data/datafile.h"
#include "engine/render/world/assetpath.h"
#include "engine/render/world/kittexture.h"
#include "engine/render/world/worlddef.h"

#include <cstring>
#include <vector>

namespace GWC {
namespace {

// The world kit each viewer slot's player wears (the front-end scene
// binds its three players to these).
constexpr int kSlotKits[3] = {WV_KIT_HOME, WV_KIT_AWAY, WV_KIT_HOMEGOALIE};

// The player model stands on y = 0 and is 100 units tall; the viewer
// places players in centimetres about the hips (feet at -100, 188 tall).
constexpr float kCentimetresPerUnit = 1.88f;

GWLAB::PlayerNode* SlotNode(std::int32_t slot)
{
    int n = 0;
    for (GWLAB::SceneObjectNode* node : GWLAB::TheSceneGraph().nodes)
        if (auto* p = dynamic_cast<GWLAB::PlayerNode*>(node))
            if (n++ == slot)
                return p;
    return nullptr;
}

} // namespace

bool SceneFrontEnd::Load(char const* sceneFile)
{
    Unload();
    // The lobby may draw before the match renderer's start: what the scene
    // draws with is made here when it is not there yet.
    GWGL::RegisterBuiltInShaderPrograms();
    GWLAB::RegisterCatalogueRenderMethods();
    GWGL::AcquireUnheldVertexSides();
    if (!GWLAB::GetBufferManager()) {
        GWLAB::SetBufferManager(new GWLAB::BufferManager);
        m_ownBuffers = true;
    }
    if (!GWLAB::GetTextureManager()) {
        GWLAB::SetTextureManager(new GWLAB::TextureManager);
        m_ownTextures = true;
    }
    if (!GWLAB::GetModelLoader()) {
        GWLAB::SetModelLoader(new GWLAB::ModelLoader);
        m_ownLoader = true;
    }
    GWLAB::CustomAssets().viewerActive = true;
    GWLAB::LoadScene(sceneFile, &GWLAB::TheSceneGraph());
    // The viewer's players are lit by the lighting of the world's stadium.
    GWLAB::LoadLighting();
    m_loaded = SlotNode(2) != nullptr;
    for (int i = 0; i < 3; ++i)
        m_kitIds[i] = m_kitTypes[i] = -1;
    return m_loaded || FrontEndScene::Load(sceneFile);
}

void SceneFrontEnd::Unload()
{
    GWLAB::FreeCoverageMaps();
    GWLAB::DestroyAllNodes();
    GWLAB::ClearSceneGraph(&GWLAB::TheSceneGraph());
    if (m_ownLoader) {
        GWLAB::ModelLoader* loader = GWLAB::GetModelLoader();
        GWLAB::SetModelLoader(nullptr);
        delete loader;
        m_ownLoader = false;
    }
    if (m_ownTextures) {
        GWLAB::TextureManager* textures = GWLAB::GetTextureManager();
        GWLAB::SetTextureManager(nullptr);
        textures->DestroyAll();
        delete textures;
        m_ownTextures = false;
    }
    if (m_ownBuffers) {
        GWLAB::BufferManager* buffers = GWLAB::GetBufferManager();
        GWLAB::SetBufferManager(nullptr);
        buffers->DestroyAll();
        delete buffers;
        m_ownBuffers = false;
    }
    GWLAB::CustomAssets().viewerActive = false;
    for (GWLAB::Texture*& t : m_composed) {
        delete t;
        t = nullptr;
    }
    m_loaded = false;
    FrontEndScene::Unload();
}

void SceneFrontEnd::BuildPasses()
{
    if (m_loaded)
        GWLAB::BuildPasses(&GWLAB::TheSceneGraph());
}

void SceneFrontEnd::SetCamera(DakViewport const& rect, float fovDegrees, float nearPlane, float farPlane, float aspect)
{
    FrontEndScene::SetCamera(rect, fovDegrees, nearPlane, farPlane, aspect);
    D3DVIEWPORT9 vp;
    float p[16], view[16];
    if (!ViewerProjection(rect, fovDegrees, nearPlane, farPlane, &vp, p))
        return;
    SceneView(view);
    GWLAB::SetViewProjection(view, p);
}

// The slot's kit and rendering kit go into the world record the scene's
// player reads; a change reloads that player's textures.
void SceneFrontEnd::ApplySlot(std::int32_t slot)
{
    RendererPlayerSlots const& slots = ThePlayerSlots();
    WV_WORLD_DEF& w = WV_world();
    ::WV_KIT_DEF& kit = w.kit[kSlotKits[slot]];
    ::WV_PLAYER_DEF& p = w.player[slot];
    std::int32_t const id = slots.kits[slot].kitID, type = slots.kits[slot].nRenderingKit;
    if (id == m_kitIds[slot] && type == m_kitTypes[slot])
        return;
    kit.kitID = id;
    kit.kitType = type;
    p.iRenderingKit = type;
    p.bVisible = 1;
    m_kitIds[slot] = id;
    m_kitTypes[slot] = type;
    GWLAB::PlayerNode* node = SlotNode(slot);
    if (!node)
        return;
    node->Refresh();
    // A kit without its file wears a kit composed from the slot's colours.
    delete m_composed[slot];
    m_composed[slot] = nullptr;
    for (GWLAB::SceneModelNode* child : node->children)
        for (GWLAB::ModelTextureBinding const* b : child->textures) {
            if (!child->instance || std::strcmp(b->shape, "kit") != 0 ||
                DATAFILE_resolvePath(&DATAFILE_manager(), b->resolvedName))
                continue;
            if (!m_composed[slot]) {
                WV_KIT_DEF const& k = slots.kits[slot];
                std::vector<std::uint8_t> const file =
                    GWLAB::KitTextureFile(KitPartColour(k, 0), KitPartColour(k, 1), KitPartColour(k, 2));
                GWLAB::TextureDesc desc;
                desc.SetName("kit");
                m_composed[slot] = new GWLAB::Texture(desc);
                m_composed[slot]->Create(file.data(), file.size());
            }
            child->instance->ReplaceTexture("kit", m_composed[slot]);
        }
}

void SceneFrontEnd::DrawSlot(std::int32_t slot, float const model[16])
{
    if (!m_loaded) {
        FrontEndScene::DrawSlot(slot, model);
        return;
    }
    GWLAB::PlayerNode* node = slot >= 0 && slot < 3 ? SlotNode(slot) : nullptr;
    if (!node)
        return;
    ApplySlot(slot);
    // The viewer's people have no pose: their bones stay where the model
    // has them, and the model is built in the skeleton's frame, which
    // faces +x. A quarter turn, (x, y, z) to (-z, y, x), makes them face
    // the viewer's +z, as the match stands a person without a pose.
    float m[16], t[16];
    GWGL::SetIdentity(m);
    m[0] = m[10] = 0.0f;
    m[2] = 1.0f;
    m[8] = -1.0f;
    GWGL::Scale(m, kCentimetresPerUnit, kCentimetresPerUnit, kCentimetresPerUnit, 1.0f);
    GWGL::SetTranslation(t, 0.0f, -100.0f, 0.0f);
    GWGL::Multiply(m, t);
    ScaleFigure(m);
    GWGL::Multiply(m, model);
    std::memcpy(node->transform, m, sizeof m);
    // The viewer set states on the device itself: the device layer's cache
    // no longer knows them.
    GWGL::ResetStateCache();
    if (node->renderItem)
        node->renderItem->visible = 1;
    for (GWLAB::LodSet& set : node->lodSets)
        if (!set.ranges.empty() && set.selected < 0)
            set.selected = 0;
    for (GWLAB::SceneModelNode* child : node->children)
        if (child->IsVisible())
            child->Render();
    GWGL::ResetStateCache();
}

void InstallSceneFrontEnd()
{
    static SceneFrontEnd scene;
    SetFrontEndScene(&scene);
}

} // namespace GWC
