// The players' render set-up: ranges, close-up table, body types, light
// rigs and the per-frame constants.
#include "engine/render/players/playersetup.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/util/rand.h"
#include "engine/platform/xml/config.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/images/glmatrix.h"
#include "engine/render/lights/lighting.h"
#include "engine/render/lights/shadows.h"
#include "engine/render/scene/playernodes.h"
#include "engine/render/scene/modelinstance.h"
#include "engine/render/scene/scenenode.h"
#include "engine/render/textures/texturemanager.h"
#include "engine/render/world/worlddef.h"
#include "engine/render/world/worldsetup.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace RenderManager {

const char* const kPlayerLodKeys[18] = {
    "RMCONFIG_DATA/PLAYER_LOD_HIGH_NEAR",        "RMCONFIG_DATA/PLAYER_LOD_HIGH_FAR",
    "RMCONFIG_DATA/PLAYER_LOD_MED_NEAR",         "RMCONFIG_DATA/PLAYER_LOD_MED_FAR",
    "RMCONFIG_DATA/PLAYER_LOD_LOW_NEAR",         "RMCONFIG_DATA/PLAYER_LOD_LOW_FAR",
    "RMCONFIG_DATA/PLAYER_LOD_SLOW_NEAR",        "RMCONFIG_DATA/PLAYER_LOD_SLOW_FAR",
    "RMCONFIG_DATA/PLAYERHEAD_LOD_HIGH_NEAR",    "RMCONFIG_DATA/PLAYERHEAD_LOD_HIGH_FAR",
    "RMCONFIG_DATA/PLAYERHEAD_LOD_MED_NEAR",     "RMCONFIG_DATA/PLAYERHEAD_LOD_MED_FAR",
    "RMCONFIG_DATA/PLAYERHEAD_LOD_LOW_NEAR",     "RMCONFIG_DATA/PLAYERHEAD_LOD_LOW_FAR",
    "RMCONFIG_DATA/PLAYERSHADOW_LOD_HIGH_NEAR",  "RMCONFIG_DATA/PLAYERSHADOW_LOD_HIGH_FAR",
    "RMCONFIG_DATA/PLAYERSHADOW_LOD_LOW_NEAR",   "RMCONFIG_DATA/PLAYERSHADOW_LOD_LOW_FAR",
};

const float kCloseUpRanges[18] = {-1.0f, 0.002f, 0.0025f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f,
                                  0.002f, 0.0025f, 0.0f,  0.0f, 0.0f, -1.0f, 0.002f, 0.0025f, 0.0f};

namespace {

PlayerSetupNeighbours g_setupDefault;
PlayerSetupNeighbours* g_setup = &g_setupDefault;

// The range storage inside the visual world record.
void BindRangeStorage(PlayerRenderState& s)
{
    WV_WORLD_DEF& w = WV_world();
    WV_LOD_PAIR* pairs[7] = {&w.lodHigh, &w.lodMedium, &w.lodLow, &w.lodSuperLow,
                             &w.lodHeadHigh, &w.lodHeadMedium, &w.lodHeadLow};
    for (int i = 0; i < 7; ++i) s.ranges[2 * i] = &pairs[i]->fNear, s.ranges[2 * i + 1] = &pairs[i]->fFar;
    for (int i = 0; i < 4; ++i) s.ranges[14 + i] = &w.lodFurther[i];
}

void SetEntry(GWLAB::SceneObjectNode* node, int set, int index, float nearValue, float farValue)
{
    if (index < 0) return;
    auto& ranges = node->lodSets[set].ranges;
    if (std::size_t(index) >= ranges.size() || !ranges[std::size_t(index)]) return;
    ranges[std::size_t(index)]->nearSize = nearValue;
    ranges[std::size_t(index)]->farSize = farValue;
}

void WriteActiveRanges()
{
    PlayerRenderState& s = PlayerRendering();
    auto r = [&s](int i) { return *s.ranges[i]; };
    for (PlayerSlot& p : s.slots) {
        if (!p.node) continue;
        for (int i = 0; i < 4; ++i) SetEntry(p.node, kLodSetBody, p.bodyLod[i], r(2 * i), r(2 * i + 1));
        for (int i = 0; i < 3; ++i) SetEntry(p.node, kLodSetHead, p.headLod[i], r(8 + 2 * i), r(9 + 2 * i));
        if (p.shadowLod != -1) {
            SetEntry(p.node, kLodSetShadow, 0, r(10), r(7));
            SetEntry(p.node, kLodSetShadow, p.shadowLod, r(8), r(9));
        }
        for (GWLAB::LodSet& set : p.node->lodSets) set.selected = -1;
    }
}

// A point (row vector) through a 4 × 4 matrix.
void TransformPoint(const float p[3], const float m[16], float out[3])
{
    for (int c = 0; c < 3; ++c) out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
}

// The node's four shadow records (one colour per floodlight) for the frame,
// the hard-shadow matrices of the lights that cast one, and the sub-models
// drawn with a record's colour: on while their light casts a shadow of
// some strength.
void UpdateShadowRecords(GWLAB::PlayerNode& n, int slot)
{
    GWLAB::ShadowState& shadows = GWLAB::TheShadows();
    GWLAB::ComputeShadowColours(n.shadowColours, n.position, slot, 0);
    // The projection flattens a point given about the person's place; the
    // mesh comes in its own axes, so the node's turn and scale go first.
    for (int i = 0; i < GWLAB::kShadowLights; ++i)
        if (shadows.recordHard[slot][i]) {
            float flat[16];
            GWLAB::ShadowProjection(i, n.position, flat);
            float* m = n.shadowMatrices[i];
            std::memcpy(m, n.transform, sizeof flat);
            m[12] = m[13] = m[14] = 0.0f;
            GWGL::Multiply(m, flat);
        }
    for (GWLAB::SceneModelNode* c : n.children) {
        if (!c || !c->shadowColour) continue;
        for (int i = 0; i < GWLAB::kShadowLights; ++i) {
            if (c->shadowColour != n.shadowColours[i]) continue;
            const bool on = shadows.recordHard[slot][i] && n.shadowColours[i][3] > 0.01f;
            c->enabled = on;
            if (on) c->shadowValues[0] = n.shadowColours[i][3], c->shadowValues[1] = kPlayerShadowDistance;
        }
    }
}

bool AnyPlayerShadow()
{
    const GWLAB::ShadowState& s = GWLAB::TheShadows();
    bool on = s.footBlobs;
    for (int i = 0; i < GWLAB::kShadowLights; ++i) on = on || s.hardOn[i] || s.softOn[i];
    return on;
}

class SetupHooks final : public GWLAB::PlayerNodeHooks {
public:
    void Created(GWLAB::PlayerNode& n) override { InitPlayer(n.playerIndex, &n, n.record); }
    void ModelsLoaded(GWLAB::PlayerNode& n) override { BindPlayerGeometry(&n); }
    void Frame(GWLAB::PlayerNode& n) override { SetupPlayerForFrame(&n, n.record, n.playerIndex); }
};
SetupHooks g_nodeHooks;

// The ball takes the players' rigs: the tunnel pair while the tunnel is
// lit, else the pitch pair, blended by the coverage at the ball.
float BallLighting(const float position[3], float out[kRigFloats])
{
    const PlayerRenderState& s = PlayerRendering();
    const float t = GWLAB::SampleCoverage(position[0], position[1], position[2]);
    const int a = WV_world().bTunnelEnabled ? kRigTunnel : kRigPitch;
    BlendRigs(s.rigs[a], s.rigs[a + 1], t, out);
    return t;
}

}  // namespace

float PlayerSetupNeighbours::LightBlend(const WV_PLAYER_DEF& player)
{
    const WV_RENDER_OBJECT* o = player.renderObject;
    return o ? GWLAB::SampleCoverage(o->position[0], o->position[1], o->position[2]) : 0.0f;
}

void PlayerSetupNeighbours::ReferenceBones(float out[kRigBones][16])
{
    for (int b = 0; b < kRigBones; ++b)
        for (int i = 0; i < 16; ++i) out[b][i] = i % 5 == 0 ? 1.0f : 0.0f;
}

void PlayerSetupNeighbours::SetVertexConstant(int index, const float value[4])
{
    GWGL::SetVertexShaderConstants(UINT(index), value, 1);
}

void PlayerSetupNeighbours::SetPixelConstant(int index, const float value[4])
{
    GWGL::SetPixelShaderConstants(UINT(index), value, 1);
}

void SetPlayerSetupNeighbours(PlayerSetupNeighbours* n) { g_setup = n ? n : &g_setupDefault; }

PlayerRenderState& PlayerRendering()
{
    static PlayerRenderState s;
    return s;
}

void InitPlayerRendering(bool frontEnd)
{
    PlayerRenderState& s = PlayerRendering();
    s.frontEnd = frontEnd;
    s.closeUp = false;
    // The nodes of an earlier world are gone; this world's nodes take their
    // slots as they are set up.
    for (PlayerSlot& p : s.slots) p = PlayerSlot{};
    GWLAB::SetPlayerNodeHooks(&g_nodeHooks);
    GWLAB::SetBallLightingHook(&BallLighting);
    g_setup->ApplyShadowConfiguration();
    ++s.shadowConfigApplied;
    BindRangeStorage(s);
    for (int i = 0; i < 18; ++i) Settings::Instance().BindFloat(kPlayerLodKeys[i], s.ranges[i]);
    for (int i = 0; i < 8; ++i) s.bodyAtInit[i] = *s.ranges[i];
    ResetBonePalettes();
    LoadBodyTypes();
    const bool low = Settings::Instance().GetInt("OPTIONS/LOW_DETAIL_LIGHTING") != 0;
    GWLAB::ConfigPaths* rigs = GWLAB::Config::Instance().FindGroup(low ? "playerlight_low" : "playerlight");
    const char* names[4] = {"pitch", "pitch_shadow", "tunnel", "tunnel_shadow"};
    for (int i = 0; i < 4; ++i)
        if (const char* format = rigs ? rigs->Find(names[i]) : nullptr) LoadLightRig(format, i);
}

void ResetBonePalettes()
{
    PlayerRenderState& s = PlayerRendering();
    float reference[kRigBones][16];
    g_setup->ReferenceBones(reference);
    for (auto& table : s.bodyTables) std::memcpy(table, reference, sizeof reference);
    for (int b = 0; b < kRigBones; ++b) {
        GWGL::SetIdentity(s.bindPose[b]);
        GWGL::Invert(reference[b], s.bindPose[b]);
    }
}

void BindPoseFacing(float facing, int count, float (*out)[16])
{
    // A turn of a about y, as the animation turns a root: (x, z) becomes
    // (x cos + z sin, z cos - x sin), here as a row-vector matrix.
    const double a = 2.0 * 3.14159265358979323846 * (facing - 0.25);
    float turn[16];
    GWGL::SetIdentity(turn);
    turn[0] = turn[10] = float(std::cos(a));
    turn[8] = float(std::sin(a));
    turn[2] = -turn[8];
    const PlayerRenderState& s = PlayerRendering();
    for (int b = 0; b < count && b < kRigBones; ++b) {
        GWGL::Copy(out[b], s.bindPose[b]);
        GWGL::Multiply(out[b], turn);
    }
}

void ParseBodyTypes(const char* text, std::size_t length)
{
    if (!text) return;
    PlayerRenderState& s = PlayerRendering();
    const std::string all(text, length);
    std::size_t at = 0;
    while (at < all.size()) {
        std::size_t nl = all.find('\n', at);
        if (nl == std::string::npos) nl = all.size();
        const std::string line = all.substr(at, nl - at);
        at = nl + 1;
        int type = 0, bone = 0;
        float sc[3];
        if (std::sscanf(line.c_str(), "%d %d %f %f %f", &type, &bone, &sc[0], &sc[1], &sc[2]) != 5) continue;
        if (type < 0 || type >= kBodyTypes || bone < 0 || bone >= kRigBones) continue;
        // table × diag(sx, sy, sz, 1): each column scaled.
        float* m = s.bodyTables[type][bone];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c) m[r * 4 + c] *= sc[c];
    }
}

void LoadBodyTypes()
{
    const char* name = GWLAB::Config::Instance().GetGlobal()->Find("bodytype");
    if (!name || !FILE_exists(name)) return;
    std::uint64_t size = 0;
    void* data = FILE_loadfileQuiet(name, &size, 0);
    if (!data) return;
    ParseBodyTypes(static_cast<const char*>(data), std::size_t(size));
    FILE_free(data);
}

void ParseLightRig(const char* text, std::size_t length, float rig[kRigFloats])
{
    if (!text) return;
    std::string line(text, length);
    const std::size_t nl = line.find_first_of("\r\n");
    if (nl != std::string::npos) line.resize(nl);
    float n[kRigNumbers + 1] = {};
    int got = 0;
    const char* p = line.c_str();
    while (got < kRigNumbers) {
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        if (end == p) break;
        n[++got] = v;
        p = end;
    }
    auto have = [got](int number) { return got >= number; };
    for (int i = 0; i < 7; ++i)
        if (have(i + 1)) rig[i] = n[i + 1];
    if (have(21)) rig[7] = n[21];
    if (have(9)) {
        const float a = n[8], b = n[9];
        rig[8] = -std::sin(a) * std::cos(b);
        rig[9] = std::sin(b);
        rig[10] = std::cos(a) * std::cos(b);
    }
    for (int i = 0; i < 7; ++i)
        if (have(10 + i)) rig[11 + i] = n[10 + i];
    rig[18] = 0.672f;
    if (have(17)) rig[19] = n[17];
    if (have(18)) {
        const float r = n[18] * 3.1415926f / 180.0f;
        rig[20] = std::sin(r);
        rig[21] = std::cos(r);
    }
    if (have(19)) rig[22] = n[19];
    if (have(20)) rig[23] = n[20];
}

void LoadLightRig(const char* nameFormat, int slot)
{
    if (slot < 0 || slot > 3) return;
    std::int32_t type = g_setup->LightingType();
    if (type == 0) type = 2;
    if (type == 3) type = 5;
    char name[256];
    if (!GWLAB::ConfigFormatInts(name, sizeof name, nameFormat, 1, type) || !FILE_exists(name)) return;
    std::uint64_t size = 0;
    void* data = FILE_loadfileQuiet(name, &size, 0);
    if (!data) return;
    ParseLightRig(static_cast<const char*>(data), std::size_t(size), PlayerRendering().rigs[slot]);
    FILE_free(data);
}

void InitPlayer(int slot, GWLAB::SceneObjectNode* node, WV_PLAYER_DEF* player)
{
    if (slot < 0 || slot >= kPlayerSlots) return;
    PlayerRenderState& s = PlayerRendering();
    PlayerSlot& p = s.slots[slot];
    p = PlayerSlot{};
    p.node = node;
    p.player = player;
    // The player's render item hands the slot's blended light to the
    // player's shaders each draw: 24 values from pixel register 2, as the
    // ball's lighting goes.
    if (SceneRenderItem* item = node ? node->GetRenderItem() : nullptr) {
        item->constantBlockCount = 1;
        item->constantBlockData[0] = p.light;
        item->constantBlockFirst[0] = kPlayerLightRegister;
        item->constantBlockCount4[0] = kRigFloats / 4;
    }
    BindPlayerGeometry(node);
    if (node && !s.frontEnd && s.ranges[0]) {
        auto r = [&s](int i) { return *s.ranges[i]; };
        for (int i = 0; i < 4; ++i) p.bodyLod[i] = GWLAB::FindLodRange(node, kLodSetBody, r(2 * i), r(2 * i + 1));
        for (int i = 0; i < 3; ++i) p.headLod[i] = GWLAB::FindLodRange(node, kLodSetHead, r(8 + 2 * i), r(9 + 2 * i));
        p.shadowLod = GWLAB::FindLodRange(node, kLodSetShadow, r(8), r(9));
    }
    if (player) {
        std::memset(player->dirt, 0, sizeof player->dirt);
        if (GWLAB::TextureManager* m = GWLAB::GetTextureManager()) m->ApplyPlayerDirt(player->index, player->dirt);
    }
    if (auto* n = dynamic_cast<GWLAB::PlayerNode*>(node)) std::memset(n->shadowColours, 0, sizeof n->shadowColours);
}

void BindPlayerGeometry(GWLAB::SceneObjectNode* node)
{
    if (!node) return;
    float bias = 0.0f;
    const bool biased = Settings::Instance().GetFloatTo("PLAYER_MIPMAP_BIAS", &bias);
    for (GWLAB::SceneModelNode* child : node->children) {
        if (!child) continue;
        child->boneMask = GWLAB::PlayerGeometryMask(child->nameBuffer);
        if (biased && child->instance) child->instance->SetMipLodBias(bias);
    }
}

void ResetPlayerDirt()
{
    PlayerRenderState& s = PlayerRendering();
    const bool userScene = Settings::Instance().Exists("USER_DEFINED_SCENE");
    for (PlayerSlot& p : s.slots) {
        std::memset(p.dirt, 0, sizeof p.dirt);
        if (!p.player) continue;
        std::memset(p.player->dirt, 0, sizeof p.player->dirt);
        if (userScene && !p.node) continue;
        if (GWLAB::TextureManager* m = GWLAB::GetTextureManager()) m->ApplyPlayerDirt(p.player->index, p.player->dirt);
    }
}

int SoftShadowPeople(GWLAB::SoftShadowPerson out[kPlayerSlots])
{
    const WV_WORLD_DEF& w = WV_world();
    const PlayerRenderState& s = PlayerRendering();
    for (int i = 0; i < kPlayerSlots; ++i) {
        const WV_RENDER_OBJECT& o = w.renderObjects[i];
        const PlayerSlot& slot = s.slots[i];
        GWLAB::SoftShadowPerson& p = out[i];
        p.drawn = o.visible != 0;
        std::memcpy(p.root, o.position, sizeof p.root);
        for (int k = 0; k < 2; ++k) std::memcpy(p.feet[k], slot.feetSet ? slot.feet[k] : o.position, sizeof p.feet[k]);
        p.heightCm = w.player[i].heightCm;
        p.record = i;
    }
    return kPlayerSlots;
}

void BlendRigs(const float a[kRigFloats], const float b[kRigFloats], float t, float out[kRigFloats])
{
    for (int i = 0; i < kRigFloats; ++i) out[i] = (1.0f - t) * a[i] + t * b[i];
}

void ApplyCloseUpTable(bool on)
{
    PlayerRenderState& s = PlayerRendering();
    if (!s.ranges[0] || on == s.closeUp) return;
    if (on) {
        for (int i = 0; i < 10; ++i) s.headShadowAtCloseUp[i] = *s.ranges[8 + i];
        for (int i = 0; i < 18; ++i) *s.ranges[i] = kCloseUpRanges[i];
    } else {
        for (int i = 0; i < 8; ++i) *s.ranges[i] = s.bodyAtInit[i];
        for (int i = 0; i < 10; ++i) *s.ranges[8 + i] = s.headShadowAtCloseUp[i];
    }
    s.closeUp = on;
    WriteActiveRanges();
}

void BeginPlayerFrame()
{
    if (!g_setup->ReplayShown())
        return;
    bool const held = g_setup->GameType() == 9 && !g_setup->ReplaySecondSwitch();
    g_setup->SetReplayFrameValue(held ? kPlayerFrameValue : 0.0f);
}

bool SetupPlayerForFrame(GWLAB::SceneObjectNode* node, WV_PLAYER_DEF* player, int slot)
{
    if (slot < 0 || slot >= kPlayerSlots || !player) return false;
    PlayerRenderState& s = PlayerRendering();
    PlayerSlot& p = s.slots[slot];
    float eye[4] = {0, 0, 0, 1.0f};
    g_setup->CameraPosition(eye);
    if (s.frontEnd) eye[1] = 0.0f;
    g_setup->SetVertexConstant(49, eye);
    static const float kSkin[4] = {0.692f, 0.672f, 0.652f, 6.957f};
    static const float kSkin2[4] = {0.696f, 0.0f, 0.0f, 0.0f};
    g_setup->SetPixelConstant(11, kSkin);
    g_setup->SetPixelConstant(12, kSkin2);
    // The tunnel rigs light the players while the camera is in the tunnel.
    p.tunnel = WV_world().bTunnelEnabled != 0;
    p.blend = g_setup->LightBlend(*player);
    const int a = p.tunnel ? kRigTunnel : kRigPitch;
    BlendRigs(s.rigs[a], s.rigs[a + 1], p.blend, p.light);
    WV_RENDER_OBJECT* object = player->renderObject;
    // The person hook: the client (or the person's actor) hears of the
    // person each frame, and the card flags shown last frame are cleared.
    wv_onPlayerEvent(0, slot, object);
    if (object)
        object->frameValue = kPlayerFrameValue;
    if (!object || !object->visible) {
        p.drawn = p.bonesComputed = false;
        return false;
    }
    p.drawn = true;
    if (!s.frontEnd) ApplyCloseUpTable(g_setup->CameraKind() == 23);
    auto* n = dynamic_cast<GWLAB::PlayerNode*>(node);
    if (n) UpdateShadowRecords(*n, slot);
    // The bones: each bone's matrix of the player's pose (the bind pose
    // when he has none) after its entry of the body-type table, which takes
    // a vertex into the bone's space and scales it there. Game type 9
    // outside a scripted scene computes the first 26. The palette holds
    // each bone as the skinning shaders read it: the three rows of its
    // column form (x, y and z of the result), so transposed.
    float places[2][3] = {};
    if (n) {
        const int count = g_setup->GameType() == 9 && !g_setup->ScriptPlaying() ? 26 : kRigBones;
        alignas(16) float pose[kRigBones][16];
        const bool posed = g_setup->PoseMatrices(*player, count, pose);
        if (!posed) BindPoseFacing(0.0f, kRigBones, pose);
        const float (*table)[16] = s.bodyTables[kMatchBodyTable];
        for (int b = 0; b < count; ++b) {
            float m[16];
            GWGL::Copy(m, table[b]);
            GWGL::Multiply(m, pose[b]);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) n->bones[b][c * 4 + r] = m[r * 4 + c];
        }
        // The feet where the pose puts them (a bone his pose did not
        // compute stands where the bind pose has it).
        for (int k = 0; k < 2; ++k)
            std::memcpy(places[k],
                        (posed && kFootBones[k] >= count ? s.bindPose[kFootBones[k]] : pose[kFootBones[k]]) + 12,
                        sizeof places[k]);
    }
    p.bonesComputed = n != nullptr;
    // Player height scaling (a match set-up option): the model's axes take
    // the player's height factor (a player node's own model matrix, which
    // it builds anew each frame).
    if (g_setup->HeightScaling()) {
        const float f = g_setup->HeightFactor(*player);
        float* model = n ? n->transform : object->matrix;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) model[r * 4 + c] *= f;
    }
    // The feet for the soft shadows, through the node's model matrix.
    p.feetSet = n && AnyPlayerShadow();
    if (p.feetSet)
        for (int k = 0; k < 2; ++k) TransformPoint(places[k], n->transform, p.feet[k]);
    return p.bonesComputed;
}

}  // namespace RenderManager
