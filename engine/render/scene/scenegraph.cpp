// The scene graph: node classes by prefix, the registry, loading, the
// render passes and the frame walk.
#include "engine/render/scene/scenegraph.h"

#include "engine/platform/sys/print.h"
#include "engine/platform/xml/scenexml.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/scene/playernodes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace GWLAB {

namespace {

char const* const kDrawLayerNames[kDrawLayers] = {
    "initforshadow", "shadow", "cornerflags", "sky",    "pitch",   "stadium",          "stadiumshadow",
    "effect",        "ball",   "characters",  "stadium_tunnel", "hair", "net", "onfieldindicator",
    "3dgrass",       "rain",   "screenfx",    "hud",    "clockupdater",
};
char const* const kSortLayers[5] = {"begin", "startobject", "opaque", "transparent", "end"};

std::map<std::uint32_t, int> BuildTable(char const* const* names, int n)
{
    std::map<std::uint32_t, int> m;
    for (int i = 0; i < n; ++i)
        m.emplace(SceneNameHash(names[i]), i);
    return m;
}

int Lookup(std::map<std::uint32_t, int> const& table, char const* name)
{
    if (!name)
        return -1;
    auto it = table.find(SceneNameHash(name));
    return it == table.end() ? -1 : it->second;
}

// The factory's table, tested in order; no row's text begins another's.
struct ClassRow {
    char const* prefix;
    char const* className;
};
constexpr ClassRow kClasses[] = {
    {"3D Grass", "GrassNode"},
    {"Player(", "PlayerNode"},
    {"Indicators(", "IndicatorsNode"},
    {"FontBuffer(", "FontBufferNode"},
    {"DrawOnField(", "DrawOnFieldNode"},
    {"Clock(", "ClockNode"},
    {"Rain(", "RainNode"},
    {"OnfieldIndicators(", "OnfieldIndicatorsNode"},
    {"SkyFog(", "SkyFogNode"},
    {"Net_Backing(", "Net_BackingNode"},
    {"SoftShadows(", "SoftShadowsNode"},
    {"Screenfx(", "ScreenfxNode"},
    {"Effects0(", "Effects0Node"},
    {"Stadium(", "StadiumNode"},
    {"StadiumTunnel(", "StadiumTunnelNode"},
    {"Effects1(", "Effects1Node"},
    {"Pitch(", "PitchNode"},
    {"PitchSetPreRender(", "PitchSetPreRenderNode"},
    {"PitchSetAftRender(", "PitchSetAftRenderNode"},
    {"PlayerShadowPreRender(", "PlayerShadowPreRenderNode"},
    {"PlayerShadowAftRender(", "PlayerShadowAftRenderNode"},
    {"StadiumShadow_RenderGEO(", "StadiumShadow_RenderGEONode"},
    {"CornerFlags(", "CornerFlagsNode"},
    {"Net_Right(", "Net_RightNode"},
    {"Net_Left(", "Net_LeftNode"},
    {"Ball(", "BallNode"},
    {"PlayerFE(", "PlayerFENode"},
};

class PrefixFunctor final : public NodeFactory::Functor {
public:
    PrefixFunctor(char const* prefix, std::uint8_t value) : m_prefix(prefix), m_length(std::strlen(prefix)), m_value(value) {}
    void operator()(SceneNode* node) override
    {
        if (std::strncmp(node->name, m_prefix, m_length) == 0)
            node->enabled = m_value;
    }

private:
    char const* m_prefix;
    std::size_t m_length;
    std::uint8_t m_value;
};

class FindFunctor final : public NodeFactory::Functor {
public:
    explicit FindFunctor(char const* text) : m_text(text) {}
    void operator()(SceneNode* node) override
    {
        if (std::strstr(node->name, m_text))
            result = node;
    }
    SceneNode* result = nullptr;

private:
    char const* m_text;
};

void ObjectSteps(SceneXmlElement* element, char const* typeName, SceneGraph* scene)
{
    if (!typeName) {
        PRINT_printf(PRINT_GRAPHICS, "GWLAB: scene object <%s> has no name; skipped\n", element->Name());
        return;
    }
    SceneObjectNode* node = CreateRegisteredNode(typeName);
    if (!node)
        return;
    node->Load(element, scene);
    scene->nodes.push_back(node);
    scene->passCandidates.push_back(node);
}

}  // namespace

std::uint32_t SceneNameHash(char const* name)
{
    std::uint32_t h = 0;
    for (char const* p = name; p && *p; ++p)
        h = h * 65599u + std::uint32_t(std::int32_t(static_cast<signed char>(*p)));
    return h ^ (h >> 16);
}

int DrawLayerOf(char const* name)
{
    static std::map<std::uint32_t, int> const table = BuildTable(kDrawLayerNames, kDrawLayers);
    return Lookup(table, name);
}

int SortLayerOf(char const* name)
{
    static std::map<std::uint32_t, int> const table = BuildTable(kSortLayers, 5);
    return Lookup(table, name);
}

SceneGraph& TheSceneGraph()
{
    static SceneGraph scene;
    return scene;
}

std::vector<SceneNode*>& NodeRegistry()
{
    static std::vector<SceneNode*> registry;
    return registry;
}

char const* NodeClassOf(char const* typeName)
{
    if (!typeName)
        return "SceneObjectNode";
    for (ClassRow const& r : kClasses)
        if (std::strncmp(typeName, r.prefix, std::strlen(r.prefix)) == 0)
            return r.className;
    return "SceneObjectNode";
}

static std::map<std::string, NodeMaker>& SceneNodeMakers()
{
    static std::map<std::string, NodeMaker> makers;
    return makers;
}

void RegisterNodeMaker(char const* className, NodeMaker maker)
{
    if (className)
        SceneNodeMakers()[className] = maker;
}

SceneObjectNode* CreateNode(char const* typeName)
{
    char const* c = NodeClassOf(typeName);
    SceneObjectNode* node = nullptr;
    auto const made = SceneNodeMakers().find(c);
    if (made != SceneNodeMakers().end() && made->second)
        node = made->second(typeName);
    else if (!std::strcmp(c, "PlayerNode"))
        node = new (std::nothrow) PlayerNode(typeName);
    else if (!std::strcmp(c, "PlayerFENode"))
        node = new (std::nothrow) PlayerFENode(typeName);
    else if (!std::strcmp(c, "BallNode"))
        node = new (std::nothrow) BallNode(typeName);
    else if (!std::strcmp(c, "PitchNode"))
        node = new (std::nothrow) PitchNode(typeName);
    else if (!std::strcmp(c, "StadiumTunnelNode"))
        node = new (std::nothrow) StadiumTunnelNode(typeName);
    else if (!std::strcmp(c, "StadiumNode"))
        node = new (std::nothrow) StadiumNode(typeName);
    else if (!std::strcmp(c, "SceneObjectNode"))
        node = new (std::nothrow) SceneObjectNode(typeName);
    else
        node = new (std::nothrow) NamedObjectNode(typeName, c);
    return node;
}

SceneObjectNode* CreateRegisteredNode(char const* typeName)
{
    SceneObjectNode* node = CreateNode(typeName);
    if (node)
        NodeRegistry().push_back(node);
    return node;
}

void LoadSceneDocument(SceneXmlElement* root, SceneGraph* scene)
{
    if (!root || !scene)
        return;
    for (SceneXmlElement* objects = root->FirstChild(); objects; objects = objects->NextSibling()) {
        if (std::strcmp(objects->Name(), "objects") != 0)
            continue;
        for (SceneXmlElement* e = objects->FirstChild(); e; e = e->NextSibling()) {
            if (!std::strcmp(e->Name(), "object_list")) {
                SceneXmlElement* tmpl = e->FirstChild();
                char const* to = e->Attribute("to");
                int const count = to ? std::atoi(to) : 0;
                if (!tmpl || count <= 0)
                    continue;
                for (int i = 0; i < count; ++i)
                    ObjectSteps(tmpl, tmpl->Attribute("name"), scene);
            } else {
                ObjectSteps(e, e->Attribute("name"), scene);
            }
        }
    }
}

bool LoadScene(char const* path, SceneGraph* scene)
{
    SceneXml xml(path);
    if (!xml.Root()) {
        PRINT_printf(PRINT_GRAPHICS, "GWLAB: scene %s not loaded: %s\n", path ? path : "", xml.Error().c_str());
        return false;
    }
    LoadSceneDocument(xml.Root(), scene);
    return true;
}

void BuildPasses(SceneGraph* scene)
{
    for (PassNode*& p : scene->passes)
        p = nullptr;
    for (int i = 0; i < kDrawLayers; ++i) {
        auto* pass = new PassNode(i);
        NodeRegistry().push_back(pass);
        scene->passes[i] = pass;
        std::vector<SceneNode*> list;
        for (SceneNode* c : scene->passCandidates)
            if (c->IsActive() && c->InPass(i))
                list.push_back(c);
        // Equal words keep candidate order.
        std::stable_sort(list.begin(), list.end(),
                         [](SceneNode const* a, SceneNode const* b) { return a->sortWord < b->sortWord; });
        pass->nodes.assign(list.begin(), list.end());
    }
    for (SceneObjectNode* n : scene->nodes)
        if (n->IsActive()) {
            n->ApplyEnables(true);
            n->PostLoad();
        }
}

void RenderScene(SceneGraph* scene)
{
    g_lodDistanceScale = 1.0f;
    for (SceneObjectNode* n : scene->nodes)
        if (n->IsActive() && n->enabled && n->ChildCount() > 0 && n->renderItem)
            SGR_selectLods(n->renderItem);
    for (PassNode* p : scene->passes)
        if (p)
            p->Render();
}

void ApplyEnablesAll(SceneGraph* scene)
{
    for (SceneObjectNode* n : scene->nodes)
        if (n->IsActive())
            n->ApplyEnables(false);
}

void RefreshAll(SceneGraph* scene)
{
    for (SceneObjectNode* n : scene->nodes)
        if (n->IsActive())
            n->Refresh();
}

void ClearSceneGraph(SceneGraph* scene)
{
    scene->nodes.clear();
    scene->passCandidates.clear();
    for (PassNode*& p : scene->passes)
        p = nullptr;
}

void DestroyAllNodes()
{
    std::vector<SceneNode*> nodes;
    nodes.swap(NodeRegistry());
    // A model node's destructor does not reach its parent, so each node can
    // go in creation order as it is released.
    for (SceneNode* n : nodes) {
        n->Unload();
        n->Release();
        delete n;
    }
}

void ForEachNode(NodeFactory::Functor& functor)
{
    for (SceneNode* n : NodeRegistry())
        functor(n);
}

void NodeFactory::Enable(char const* prefix)
{
    if (!prefix)
        return;
    PrefixFunctor f(prefix, 1);
    ForEachNode(f);
}

void NodeFactory::Disable(char const* prefix)
{
    if (!prefix)
        return;
    PrefixFunctor f(prefix, 0);
    ForEachNode(f);
}

SceneNode* NodeFactory::FindSceneNodeByName(char const* text)
{
    if (!text)
        return nullptr;
    FindFunctor f(text);
    ForEachNode(f);
    return f.result;
}

}  // namespace GWLAB
