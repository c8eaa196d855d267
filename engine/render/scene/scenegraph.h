#pragma once
// The scene: its object nodes read from a scene file, the node classes made
// by type-name prefix, the registry that owns every node, the 19 render
// passes with their sorted node lists, the per-frame walk and the enable,
// disable and find operations by name. One scene at a time. Render thread
// only.
#include "engine/render/scene/scenenode.h"

#include <cstdint>
#include <vector>

namespace GWLAB {

struct SceneGraph {
    std::vector<SceneObjectNode*> nodes;
    std::vector<SceneNode*> passCandidates;
    PassNode* passes[kDrawLayers] = {};
};
SceneGraph& TheSceneGraph();

// The folded hash of the draw-layer and sort-layer names; -1 when a name
// is in neither table.
int DrawLayerOf(char const* name);
int SortLayerOf(char const* name);
std::uint32_t SceneNameHash(char const* name);

// Every node made by the loader, every model node and every pass node, in
// creation order; it owns them.
std::vector<SceneNode*>& NodeRegistry();

class NodeFactory {
public:
    class Functor {
    public:
        virtual ~Functor() = default;
        virtual void operator()(SceneNode* node) = 0;
    };
    static void Enable(char const* prefix);
    static void Disable(char const* prefix);
    static SceneNode* FindSceneNodeByName(char const* text);
};

// The class of a type name's prefix (the factory table's row), 27 rows and
// the plain object node.
char const* NodeClassOf(char const* typeName);
SceneObjectNode* CreateNode(char const* typeName);
// A node class made by a part of the renderer above the scene: the maker is
// asked for that class name before the scene's own classes.
using NodeMaker = SceneObjectNode* (*)(char const* typeName);
void RegisterNodeMaker(char const* className, NodeMaker maker);
SceneObjectNode* CreateRegisteredNode(char const* typeName);

// False when the file could not be read or parsed (the scene stays empty).
bool LoadScene(char const* path, SceneGraph* scene);
// Reads an already parsed document (tests and tools).
void LoadSceneDocument(SceneXmlElement* root, SceneGraph* scene);
void BuildPasses(SceneGraph* scene);
void RenderScene(SceneGraph* scene);
void ApplyEnablesAll(SceneGraph* scene);
void RefreshAll(SceneGraph* scene);
void ClearSceneGraph(SceneGraph* scene);
void DestroyAllNodes();
void ForEachNode(NodeFactory::Functor& functor);

}  // namespace GWLAB
