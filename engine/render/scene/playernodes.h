#pragma once
// The players and the ball in the scene: the player node (and the front-end
// viewer's player node, which behaves the same) whose models and textures
// follow its person's record, the ball node, the player geometry mask table
// and the node classes of the stadium, pitch, nets and effects by name.
#include "engine/render/scene/scenenode.h"

#include <cstdint>

struct WV_PLAYER_DEF;

namespace GWLAB {

constexpr int kPlayerBones = 51;
constexpr int kMaxPlayerNodes = 25;

class PlayerNode : public SceneObjectNode {
public:
    explicit PlayerNode(char const* typeName);

    void PostLoad() override;
    bool IsVisible() const override;
    void Render() override;
    void Refresh() override;
    void Register() override;
    void Release() override;
    void Load(SceneXmlElement* element, SceneGraph* scene) override;
    float const* GetMatrix(char const* name) override;
    std::int32_t* FindLocalVariable(char const* name) override;
    WV_Var FindVariable(SceneXmlElement const* element, char const* attribute) override;
    std::int32_t GetState() const override;
    void OnModelsReloaded() override;

    void ChooseHead();
    void UpdateShown();

    WV_PLAYER_DEF* record = nullptr;
    std::int32_t playerIndex = -1;
    std::uint8_t drawnCopy = 0;
    std::int32_t lastHeadType = 0;
    float shadowColours[4][4] = {};
    alignas(16) float transform[16];
    float afterTransform[3] = {};
    float shadowMatrices[4][16] = {};
    alignas(16) float bones[kPlayerBones][16];
    float position[3] = {};
    std::uint8_t shown = 1;
};

class PlayerFENode final : public PlayerNode {
public:
    using PlayerNode::PlayerNode;
};

// Player nodes loaded since the last Release; a scene numbers its players
// from 0.
int PlayerIndexCounter();

// The player render set-up's part in a player node's life: once when the
// node is set up after loading, whenever its models were (re)loaded, and
// once a frame when the node has placed its person. Without hooks a node
// keeps every bone of its models and draws its bind pose.
class PlayerNodeHooks {
public:
    virtual ~PlayerNodeHooks() = default;
    virtual void Created(PlayerNode& node) = 0;
    virtual void ModelsLoaded(PlayerNode& node) = 0;
    virtual void Frame(PlayerNode& node) = 0;
};
void SetPlayerNodeHooks(PlayerNodeHooks* hooks);

// The distance a shadow model of the ball takes with its alpha.
constexpr float kBallShadowDistance = 1000.0f;

// The ball's shadows for the frame (strengths, matrices and draw flags in
// the world record), run by the ball node with the ball's position; none
// without a hook.
void SetBallShadowHook(void (*hook)(float const position[3]));

// The ball's lighting for the frame: the lighting's coverage at the ball's
// position, returned, and the 24 light values blended by it from the
// player light rigs into out. Without a hook the ball keeps coverage 0 and
// its values as they were.
void SetBallLightingHook(float (*hook)(float const position[3], float out[24]));

class BallNode final : public SceneObjectNode {
public:
    using SceneObjectNode::SceneObjectNode;
    void PostLoad() override;
    void Render() override;
    float const* GetMatrix(char const* name) override;
    void LoadWithTransform(SceneXmlElement* element, SceneGraph* scene);

    float lighting[24] = {};
    float coverage = 0.0f;
};

// The mask of the first key the model name contains, or 0.
std::uint64_t PlayerGeometryMask(char const* modelName);
// The table's mask text parsed ("0|5" sets bits 0 and 5).
std::uint64_t ParseGeometryMask(char const* text);

// Nodes whose object matrix is a world transform at creation.
class PitchNode final : public SceneObjectNode {
public:
    explicit PitchNode(char const* typeName);
};
class StadiumTunnelNode final : public SceneObjectNode {
public:
    explicit StadiumTunnelNode(char const* typeName);
};
class StadiumNode : public SceneObjectNode {
public:
    explicit StadiumNode(char const* typeName);
    float const* GetMatrix(char const* name) override;
};
// The other named classes draw as plain object nodes here; they keep their
// class so that the code of their passes can find them.
class NamedObjectNode final : public SceneObjectNode {
public:
    NamedObjectNode(char const* typeName, char const* className) : SceneObjectNode(typeName), className(className) {}
    char const* className;
};

}  // namespace GWLAB
