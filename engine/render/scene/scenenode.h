#pragma once
// The scene's nodes: the base node, the render pass, the object node (one
// object element of a scene file with its texture objects, model children,
// render item and level-of-detail sets) and the model node (one model file
// drawn with its textures, geometry switches and level-of-detail range).
// Nodes resolve the variables they read once, when they load, and compare
// ints afterwards. Render thread only.
#include "engine/render/frame/sgr.h"
#include "engine/render/scene/scenetypes.h"
#include "engine/render/world/worldvars.h"

#include <cstdint>
#include <list>
#include <new>
#include <vector>

struct DATAFILE_SLOT;

namespace GWLAB {

class SceneXmlElement;
class SceneModelNode;
class ModelInstance;
struct SceneGraph;

constexpr int kDrawLayers = 19;
constexpr int kObjectNameSize = 32;
constexpr int kAllocTagSize = 16;  // 15 characters and the terminator

// Nodes are allocated aligned to 16 bytes (their matrices are loaded whole).
class alignas(16) SceneNode {
public:
    SceneNode() = default;
    virtual ~SceneNode() = default;
    SceneNode(SceneNode const&) = delete;
    SceneNode& operator=(SceneNode const&) = delete;

    virtual void PostLoad() {}
    virtual void Unload() {}
    virtual bool IsActive() const { return false; }
    virtual void SetActive(int) {}
    virtual bool InPass(int) const { return false; }
    virtual bool IsVisible() const;
    virtual void Render() {}
    virtual void Refresh() {}
    virtual void Register() {}
    virtual void ApplyEnables(bool) {}
    virtual void Release() {}
    virtual SceneRenderItem* GetRenderItem() { return nullptr; }

    int DrawLayer() const { return int(sortWord >> 16 & 0xFF); }

    std::uint8_t enabled = 1;
    char const* name = "";
    SceneNode* parent = nullptr;
    float* bonePalette = nullptr;
    std::uint32_t sortWord = 0xFFFFFFFFu;
};

class PassNode final : public SceneNode {
public:
    explicit PassNode(int index);
    void Render() override;
    std::list<SceneNode*> nodes;

private:
    char m_name[8];
};

// The sort word of a draw layer, a sort layer and a sort key.
std::uint32_t MakeSortWord(int drawLayer, int sortLayer, int sortKey);
// The common attributes of an object or model element: drawlayer,
// sortlayer and sortkey (a name not in its table gives 0).
std::uint32_t ReadSortWord(SceneXmlElement const* element);

class SceneObjectNode : public SceneNode, public RenderItemOwner {
public:
    explicit SceneObjectNode(char const* typeName);
    ~SceneObjectNode() override;

    void Unload() override;
    bool IsActive() const override { return active != 0; }
    void SetActive(int value) override { active = value; }
    bool InPass(int pass) const override { return pass == DrawLayer(); }
    void Refresh() override;
    void Register() override;
    void ApplyEnables(bool force) override;
    SceneRenderItem* GetRenderItem() override { return renderItem; }

    virtual void Load(SceneXmlElement* element, SceneGraph* scene);
    virtual int ChildCount() const { return int(children.size()); }
    virtual float const* GetMatrix(char const* name) { return (void)name, matrix; }
    virtual std::int32_t* FindLocalVariable(char const* name) { return WV_findObjectLocalVariable(name); }
    virtual WV_Var FindVariable(SceneXmlElement const* element, char const* attribute);
    virtual std::int32_t GetState() const { return 0; }
    virtual void OnModelsReloaded() {}

    // The int variable of an attribute, or the constant -1.
    std::int32_t const* IntVariable(SceneXmlElement const* element, char const* attribute);
    SceneModelNode* Child(int i) const { return i >= 0 && i < int(children.size()) ? children[std::size_t(i)] : nullptr; }
    char const* AllocTag() const { return allocTag; }
    void ResetLodSelections();

    char allocTag[kAllocTagSize] = {};
    std::vector<SceneModelNode*> children;
    std::vector<DATAFILE_SLOT*> keptBlocks;
    std::vector<SceneTexObj*> texObjs;
    int active = 0;
    int hasBoundSphere = 0;
    float boundCentre[3] = {};
    float boundRadius = 0.0f;
    SceneRenderItem* renderItem = nullptr;
    char memclass[32] = {};
    char nameBuffer[kObjectNameSize] = {};

protected:
    void LoadCommon(SceneXmlElement* element);
    void LoadContents(SceneXmlElement* element, SceneGraph* scene);
    void ReadTexObjs(SceneXmlElement* element);
};

void RefreshTexObjs(SceneObjectNode* node, bool force);
// The position of the first range of the set with exactly these values, or
// -1; the set's selected index, or -1 when the set is empty.
int FindLodRange(SceneObjectNode const* node, int set, float nearValue, float farValue);
int SelectedLod(SceneObjectNode const* node, int set);

class SceneModelNode final : public SceneNode {
public:
    SceneModelNode() = default;
    ~SceneModelNode() override;

    bool IsActive() const override { return parent && static_cast<SceneObjectNode*>(parent)->IsActive(); }
    bool InPass(int pass) const override { return pass == DrawLayer(); }
    bool IsVisible() const override;
    void Render() override;

    void Load(SceneXmlElement* element);
    // Re-reads the model when its name, texture or state inputs changed;
    // true when it reloaded.
    bool ModelRefresh();
    void ApplyModelEnables(bool force);
    SceneObjectNode* Object() const { return static_cast<SceneObjectNode*>(parent); }
    bool IsSelectedLod() const;

    char nameBuffer[256] = {};
    char defaultName[256] = {};
    float const* nearVar = &g_sceneMinusOneFloat;
    float nearLast = -1.0f;
    float const* farVar = &g_sceneMinusOneFloat;
    float farLast = -1.0f;
    float const* modelMatrix = nullptr;
    std::int32_t const* modelEnable = nullptr;
    std::int32_t modelEnableLast = -1;
    std::vector<SceneParameter*> nameParams;
    std::vector<ModelTextureBinding*> textures;
    std::vector<std::vector<SceneParameter*>*> groupParams;
    std::vector<TextureAnimation*> animations;
    std::vector<GeoEnable*> geoEnables;
    int lodset = 0;
    LodRange range;
    int condition = 0;
    int lastState = 0;
    std::uint64_t boneMask = 0;
    float const* shadowColour = nullptr;
    float shadowValues[2] = {};
    ModelInstance* instance = nullptr;

private:
    bool BuildName(char* out, std::size_t size) const;
    void LoadModelInstance(char const* path);
    bool AnyBindingChanged() const;
};

// The shared level-of-detail distance scale and the net's mip bias.
extern float g_netMipBias;

// Draws a model node's instance for a render item (world constants,
// bones, object colour, the item's pixel constant blocks).
void SGR_setModelConstants(SceneModelNode* node, SceneRenderItem* item, ModelInstance* instance);
// A model's fog: the screen's stencil marks each pixel once (when stencil
// is available), and the record's colour with start a and range and
// inverse density from a and b become the planar-shadow colour block.
void SGR_setFog(float const record[4], float a, float b);

}  // namespace GWLAB
