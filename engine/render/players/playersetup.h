#pragma once
// The players' per-frame render set-up: the level-of-detail ranges bound to
// the settings store (and the close-up table used while the camera of kind
// 23 is active), each player's HIGH/MED/LOW/SLOW list entries, the
// body-type bone scales, the four light rigs and their blend, the player
// texture mip bias, and the shader constants of each player's frame.
#include <cstddef>
#include <cstdint>

struct WV_PLAYER_DEF;

namespace GWLAB {
class SceneObjectNode;
class PlayerNode;
struct SoftShadowPerson;
}

namespace RenderManager {

constexpr int kPlayerSlots = 25;
constexpr int kBodyTypes = 5;
constexpr int kRigBones = 51;
constexpr int kRigFloats = 24;
constexpr int kRigNumbers = 22;
enum : int { kRigPitch = 0, kRigPitchShadow = 1, kRigTunnel = 2, kRigTunnelShadow = 3 };
// The node's level-of-detail sets of the body, the head and the shadow.
enum : int { kLodSetBody = 0, kLodSetHead = 1, kLodSetShadow = 2 };
// The range keys in storage order (body HIGH, MED, LOW, SLOW; head HIGH,
// MED, LOW; shadow HIGH, LOW; near then far).
extern const char* const kPlayerLodKeys[18];

struct PlayerSlot {
    GWLAB::SceneObjectNode* node = nullptr;
    WV_PLAYER_DEF* player = nullptr;
    int bodyLod[4] = {-1, -1, -1, -1};
    int headLod[3] = {-1, -1, -1};
    int shadowLod = -1;
    bool tunnel = false;
    float blend = 0.0f;
    float light[kRigFloats] = {};
    bool drawn = false, bonesComputed = false;
    std::int32_t dirt[8] = {};
    // The world positions of the feet (bones 25 and 29) for the soft
    // shadows, while any player shadow is on.
    float feet[2][3] = {};
    bool feetSet = false;
};
constexpr int kFootBones[2] = {25, 29};
// The first pixel shader register of a player's light parameters.
constexpr int kPlayerLightRegister = 2;
// The two values a shadow sub-model passes with its colour to the fog and
// shadow colour set-up: the shadow's alpha and its distance.
constexpr float kPlayerShadowDistance = 1000.0f;

struct PlayerRenderState {
    float* ranges[18] = {};  // the visual world's level-of-detail fields
    float bodyAtInit[8] = {};
    float headShadowAtCloseUp[10] = {};
    bool closeUp = false;
    bool frontEnd = false;
    PlayerSlot slots[kPlayerSlots];
    float bodyTables[kBodyTypes][kRigBones][16] = {};
    // The bind pose in the model's space: the inverses of the reference
    // matrices.
    float bindPose[kRigBones][16] = {};
    float rigs[4][kRigFloats] = {};
    std::int32_t shadowConfigApplied = 0;
};
PlayerRenderState& PlayerRendering();

// What the set-up reads of its neighbours (the camera, the lighting blend,
// the skeleton's reference pose); the defaults answer as an empty match.
class PlayerSetupNeighbours {
public:
    virtual ~PlayerSetupNeighbours() = default;
    virtual std::int32_t CameraKind() { return 0; }
    virtual void CameraPosition(float out[3]) { out[0] = out[1] = out[2] = 0.0f; }
    virtual std::int32_t LightingType() { return 0; }
    // The light blend factor at a player's position: the lighting's
    // coverage there (0 without a render object).
    virtual float LightBlend(const WV_PLAYER_DEF& player);
    // The skeleton's 51 reference matrices: each bone's inverse bind
    // matrix, which takes the model's bind-pose vertices into the bone's
    // own space (identities without a skeleton).
    virtual void ReferenceBones(float out[kRigBones][16]);
    // The player's pose this frame: the matrix of each of the first count
    // bones in the model's space (row vectors, the player's place at the
    // origin). False when the player has no pose of his own: he then
    // stands in the bind pose.
    virtual bool PoseMatrices(const WV_PLAYER_DEF&, int /*count*/, float (*/*out*/)[16]) { return false; }
    virtual void ApplyShadowConfiguration() {}
    // The match set-up's player height scaling and a player's factor; off
    // until the engine's match set-up record carries the option (the match
    // session's issue, W5-07).
    virtual bool HeightScaling() { return false; }
    virtual float HeightFactor(const WV_PLAYER_DEF&) { return 1.0f; }
    virtual void SetVertexConstant(int index, const float value[4]);
    virtual void SetPixelConstant(int index, const float value[4]);
    // The game type and whether a scripted scene plays: game type 9 outside
    // one computes the first 26 bones only.
    virtual std::int32_t GameType() { return 0; }
    virtual bool ScriptPlaying() { return false; }
    // The replay record: whether a replay shows, its second switch, and the
    // one value the set-up writes each frame while it shows (the record is
    // the presentation's: its second switch and value come with W5-09).
    virtual bool ReplayShown() { return false; }
    virtual bool ReplaySecondSwitch() { return false; }
    virtual void SetReplayFrameValue(float) {}
};
void SetPlayerSetupNeighbours(PlayerSetupNeighbours* neighbours);

// Also installs the player nodes' hooks: InitPlayer when a node is set up,
// BindPlayerGeometry when its models reload, SetupPlayerForFrame each frame.
void InitPlayerRendering(bool frontEnd = false);
void ResetBonePalettes();
// The bind pose (the skeleton faces +x in it, as the animation's body frame
// does: a pose turns the body by the facing less a quarter turn) turned to
// face heading `facing` (turns; heading 0 is +z): how a person without a
// pose of his own stands. count bones, each bone's matrix in the model's
// space as `PoseMatrices` gives them.
void BindPoseFacing(float facing, int count, float (*out)[16]);
// Applies one body-type text ("%d %d %f %f %f" lines); lines outside the
// tables' ranges are ignored.
void ParseBodyTypes(const char* text, std::size_t length);
void LoadBodyTypes();
// Fills a rig record from the first line of a rig file's text; a line with
// fewer than 22 numbers sets only the values whose numbers it gave.
void ParseLightRig(const char* text, std::size_t length, float rig[kRigFloats]);
void LoadLightRig(const char* nameFormat, int slot);
void InitPlayer(int slot, GWLAB::SceneObjectNode* node, WV_PLAYER_DEF* player);
// Each sub-model's geometry mask by its name, and the player texture mip
// bias ("PLAYER_MIPMAP_BIAS") on its primitives.
void BindPlayerGeometry(GWLAB::SceneObjectNode* node);
void ResetPlayerDirt();
// The frame's constants, light and level of detail of a player; for a
// player node also its shadow records and hard-shadow sub-models, its bones
// with the body-type scales and its feet. True when the bones were computed.
bool SetupPlayerForFrame(GWLAB::SceneObjectNode* node, WV_PLAYER_DEF* player, int slot);
// The body-type table a match's players take (the player's own table
// belongs to the front-end viewer, whose records carry no body type yet).
constexpr int kMatchBodyTable = 4;
void ApplyCloseUpTable(bool on);
// The value each player's render object takes every frame, and the replay
// record's while a replay of game type 9 shows with its second switch off.
constexpr float kPlayerFrameValue = -0.565f;
// Per frame before the players: while a replay shows, the replay record's
// value is kPlayerFrameValue (game type 9, second switch off) or 0.
void BeginPlayerFrame();
// The player's light parameters: (1 − t) × rig A + t × rig B.
void BlendRigs(const float a[kRigFloats], const float b[kRigFloats], float t, float out[kRigFloats]);

// The 25 people as the soft shadows see them: shown or not, their place,
// their feet (the set-up's bones 25 and 29 when it kept them this frame,
// else their place) and their height. Returns the count.
int SoftShadowPeople(GWLAB::SoftShadowPerson out[kPlayerSlots]);

// The close-up table (near, far per range, in storage order).
extern const float kCloseUpRanges[18];

}  // namespace RenderManager
