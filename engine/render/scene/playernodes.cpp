// Player, ball, pitch and stadium nodes and the player geometry masks.
#include "engine/render/scene/playernodes.h"

#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/xml/config.h"
#include "engine/platform/xml/scenexml.h"
#include "engine/render/scene/intformat.h"
#include "engine/render/scene/modelinstance.h"
#include "engine/render/world/assetpath.h"
#include "engine/render/world/worlddef.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace GWLAB {

namespace {

// The number the next loaded player node gets. PlayerNode::Load raises it and PlayerNode::Release
// sets it back to 0.
int g_playerCounter = 0;
// Held but not owned: nothing here deletes the hooks, so their owner must set null before they go.
// Null means that no hook runs.
PlayerNodeHooks* g_playerHooks = nullptr;
void (*g_ballShadowHook)(float const position[3]) = nullptr;
float (*g_ballLightingHook)(float const position[3], float out[24]) = nullptr;

// In a 4x4 matrix of 16 floats the diagonal lies at 0, 5, 10 and 15, the multiples of 5.
void Identity(float* m)
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// A key is looked for inside a model's file name; the bits are text in the form ParseGeometryMask
// reads.
struct MaskRow {
    char const* key;
    char const* bits;
};
// The order of the rows matters: PlayerGeometryMask takes the first key found in the name, so a
// key that lies inside another one decides for both if it stands earlier.
constexpr MaskRow kMaskRows[] = {
    {"hhair", "0|5"},
    {"medHair", "0|5"},
    {"hhead", "0|3|4|5|6|12|26|27|28|29|30|32|33|34|35|36|37|38|39|40"},
    {"medhead", "0|3|4|5|6|12|26|27|28|29|30|31|32|33|34|35|36|37|38|39|40"},
    {"lowhead", "0|4|5"},
    {"hibody", "0|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|41|42|43|44|45|46|47|48|49|50"},
    {"medbody", "0|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|41|42|43|44|45|46|47|48|49|50"},
    {"lowbody", "0|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|42|43|44|45|47|48|49|50"},
    {"slowbody", "0|1|2|3|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|22|23|24"},
};

// The parsed masks, index for index with kMaskRows, so that the texts are parsed once and not at
// each lookup.
struct MaskTable {
    std::uint64_t masks[std::size(kMaskRows)];
    MaskTable()
    {
        for (std::size_t i = 0; i < std::size(kMaskRows); ++i)
            masks[i] = ParseGeometryMask(kMaskRows[i].bits);
    }
};

// The table is built at the first call, not at program start, so a lookup made during static
// initialisation also finds it complete.
MaskTable const& Masks()
{
    static MaskTable const table;
    return table;
}

// Changes the value in place as well as returning it. It expects lo <= hi; FindVariable uses lo >
// hi to mark a row without limits and does not call it then.
std::int32_t Clamp(std::int32_t* v, std::int32_t lo, std::int32_t hi)
{
    if (*v < lo)
        *v = lo;
    else if (*v > hi)
        *v = hi;
    return *v;
}

}  // namespace

// Whatever is not a digit separates numbers. "0|5" reads 0 and sets bit 0, steps over the bar,
// reads 5 and sets bit 5, which gives 33. Null or empty text gives 0.
std::uint64_t ParseGeometryMask(char const* text)
{
    std::uint64_t mask = 0;
    for (char const* p = text; p && *p;) {
        int n = 0;
        bool digits = false;
        while (*p >= '0' && *p <= '9') {
            n = n * 10 + (*p++ - '0');
            digits = true;
        }
        // The digits flag keeps an empty field, as in "3||4", from setting bit 0. Numbers from 64
        // up are dropped because shifting a 64-bit value that far is undefined.
        if (digits && n < 64)
            mask |= std::uint64_t(1) << n;
        // Steps over one separator but stays on the terminator, so that the loop ends there.
        if (*p)
            ++p;
    }
    return mask;
}

// The match is case-sensitive and may lie anywhere in the name: "m12__medHair.o" contains
// "medHair" and gets bits 0 and 5. A null name gives 0, the same as a name without a key.
std::uint64_t PlayerGeometryMask(char const* modelName)
{
    if (!modelName)
        return 0;
    for (std::size_t i = 0; i < std::size(kMaskRows); ++i)
        if (std::strstr(modelName, kMaskRows[i].key))
            return Masks().masks[i];
    return 0;
}

int PlayerIndexCounter()
{
    return g_playerCounter;
}

void SetBallShadowHook(void (*hook)(float const position[3])) { g_ballShadowHook = hook; }
void SetBallLightingHook(float (*hook)(float const position[3], float out[24])) { g_ballLightingHook = hook; }

void SetPlayerNodeHooks(PlayerNodeHooks* hooks)
{
    g_playerHooks = hooks;
}

// ----------------------------------------------------------------- players

PlayerNode::PlayerNode(char const* typeName) : SceneObjectNode(typeName)
{
    // The class gives transform and bones no initial values, so both are filled here; until a pose
    // is written the palette holds identity matrices.
    Identity(transform);
    for (auto& b : bones)
        Identity(b);
}

// Nodes are numbered in the order they load, and the number picks the person's record in the
// world. From number 25 on there is no record, so record is null and the other methods have to
// test it.
void PlayerNode::Load(SceneXmlElement* element, SceneGraph* scene)
{
    playerIndex = g_playerCounter++;
    record = playerIndex < kMaxPlayerNodes ? &WV_world().player[playerIndex] : nullptr;
    // The head is chosen before the base class loads the models, because a model's condition is
    // compared with GetState, which depends on headKind.
    if (record)
        ChooseHead();
    drawnCopy = 0;
    lastHeadType = 0;
    // The base class gets a pointer to this node's own transform, so what Render writes there each
    // frame needs no copying.
    matrix = transform;
    shown = 1;
    Identity(transform);
    afterTransform[0] = afterTransform[1] = afterTransform[2] = 0.0f;
    position[0] = position[1] = position[2] = 0.0f;
    SceneObjectNode::Load(element, scene);
}

void PlayerNode::Register()
{
    SceneObjectNode::Register();
    // This points into the node's own 51 matrices, which lie one after another; a pose written to
    // bones later is seen without registering again.
    bonePalette = &bones[0][0];
    SetPlayerRenderItem(playerIndex, renderItem);
    drawnCopy = shown;
}

// The hooks see Created first and then, through OnModelsReloaded, ModelsLoaded, so whatever
// Created sets up for the node is ready when its models are announced.
void PlayerNode::PostLoad()
{
    if (g_playerHooks)
        g_playerHooks->Created(*this);
    OnModelsReloaded();
}

// Three switches must all be on: the person's, the node's and the parent's. A node without a
// parent counts as having an enabled one.
bool PlayerNode::IsVisible() const
{
    return shown && enabled && (!parent || parent->enabled);
}

// The counter goes straight to 0 and is not lowered by one, so releasing a single player restarts
// the numbering for the whole scene. This suits taking down all players together.
void PlayerNode::Release()
{
    g_playerCounter = 0;
}

// Settles a headKind of 2, which stands for "not chosen yet", to 0 for a star head or 1 for a
// generic one; other kinds are left alone. With the pattern "m228__%d.o" and head type 7 it looks
// for m228__7.o. To have the head chosen again, set headKind back to 2.
void PlayerNode::ChooseHead()
{
    if (!record || record->headKind != 2)
        return;
    // The path table's "starhead" pattern, checked like any data pattern.
    char const* pattern = Config::Instance().GetGlobal()->Find("starhead");
    std::int32_t const values[1] = {record->head[WV_HEAD_TYPE]};
    char name[256] = {};
    bool found = false;
    // A missing pattern, or one that does not format with a single integer, leaves found false,
    // and the player gets the generic head.
    if (pattern && FormatIntPattern(name, sizeof name, pattern, values, 1)) {
        ResolveAssetPath(name, sizeof name);
        found = DATAFILE_resolvePath(&DATAFILE_manager(), name) != nullptr;
    }
    // Records whether the file exists even when noStarHead then forces the generic head.
    record->starHeadFound = found;
    if (found && record->noStarHead == 0) {
        // A star head keeps its head type and takes just three hair values from the database
        // record.
        record->headKind = 0;
        record->head[WV_HEAD_SPARE] = record->dbHead[3];
        record->head[WV_HEAD_HAIRTEXTURE] = record->dbHead[4];
        record->head[WV_HEAD_HAIRCOLOUR] = record->dbHead[5];
    } else {
        // The generic head replaces all twelve values: dbHead fills 0 to 6 and dbFace 7 to 11.
        record->headKind = 1;
        for (int i = 0; i < 7; ++i)
            record->head[i] = record->dbHead[i];
        for (int i = 0; i < 5; ++i)
            record->head[7 + i] = record->dbFace[i];
    }
}

// A changed head type has to be handled before the base class refreshes, since that step loads and
// drops models by the state ChooseHead may just have changed.
void PlayerNode::Refresh()
{
    drawnCopy = shown;
    if (record && record->head[WV_HEAD_TYPE] != lastHeadType) {
        ChooseHead();
        // Read again after ChooseHead, which may have overwritten the head values; storing the
        // earlier type could make the next refresh see a change that is not there.
        lastHeadType = record->head[WV_HEAD_TYPE];
    }
    SceneObjectNode::Refresh();
}

// The number that models name in their condition: 1 for a star head, 2 for everything else,
// including a node without a record and a head not chosen yet.
std::int32_t PlayerNode::GetState() const
{
    return record && record->headKind == 0 ? 1 : 2;
}

// Hides a person placed more than two pitch lengths out along x: with a length of 100, an x above
// 200. The flag is cleared in the record itself, so it stays cleared until other code sets it.
void PlayerNode::UpdateShown()
{
    if (!record)
        return;
    float const length = Settings::Instance().GetFloatOr("FIELD_LENGTH", WV_world().pitchLength);
    if (position[0] > 2.0f * length)
        record->bVisible = 0;
    shown = record->bVisible != 0;
}

// The mask (1 << 51) - 1 has bits 0 to 50 set, one for each bone. The hook runs after it is
// stored, so a narrower mask set by the hook stands.
void PlayerNode::OnModelsReloaded()
{
    // The geometry binding of the player set-up.
    for (SceneModelNode* c : children) {
        // Every bone of the skeleton is loaded: the bind pose holds them all.
        c->boneMask = (std::uint64_t(1) << kPlayerBones) - 1;
    }
    if (g_playerHooks)
        g_playerHooks->ModelsLoaded(*this);
}

void PlayerNode::Render()
{
    // The per-frame set-up of the player drawing: the person's place and
    // height from the world record; his pose (and so the way he faces)
    // comes with the bones the player set-up computes.
    if (!record || !record->renderObject)
        return;
    WV_RENDER_OBJECT const& o = *record->renderObject;
    std::memcpy(position, o.position, sizeof position);
    // Starting from identity each time clears the last frame's scale and place. Element 5 scales
    // the height, and a scale of zero or less counts as 1; elements 12 to 14 hold the translation.
    Identity(transform);
    transform[5] = record->scaleVertical > 0.0f ? record->scaleVertical : 1.0f;
    transform[12] = o.position[0];
    transform[13] = o.position[1];
    transform[14] = o.position[2];
    // The hook comes last so that it finds position and transform already set for this frame.
    if (g_playerHooks)
        g_playerHooks->Frame(*this);
}

// Knows "transform" and "shadow0" to "shadow3". The result points into the node and follows later
// changes; an unknown name gives null.
float const* PlayerNode::GetMatrix(char const* n)
{
    if (!n)
        return nullptr;
    if (!std::strcmp(n, "transform"))
        return transform;
    for (int k = 0; k < 4; ++k) {
        char s[8];
        std::snprintf(s, sizeof s, "shadow%d", k);
        if (!std::strcmp(n, s))
            return shadowMatrices[k];
    }
    return nullptr;
}

// Returns an address inside the person's record, so the caller sees later changes. The table holds
// addresses of this record and is therefore built anew in each call.
std::int32_t* PlayerNode::FindLocalVariable(char const* n)
{
    if (!record || !n)
        return nullptr;
    WV_PLAYER_DEF& r = *record;
    struct Row {
        char const* name;
        std::int32_t* p;
    } const rows[] = {
        {"player.bACollar", &r.bACollar},
        {"player.bArmsEnabled", &r.bArmsEnabled},
        {"player.bFlagLeft", &r.bFlagLeft},
        {"player.bFlagRight", &r.bFlagRight},
        {"player.bGlovesEnabled", &r.bGlovesEnabled},
        {"player.bHandsEnabled", &r.bHandsEnabled},
        {"player.bHiSocks", &r.bHiSocks},
        {"player.bHSocks_Slim", &r.bHSocks_Slim},
        {"player.bLoSocks", &r.bLoSocks},
        {"player.bLoSocks_Slim", &r.bLoSocks_Slim},
        {"player.bNCollar", &r.bNCollar},
        {"player.bNPCollar", &r.bNPCollar},
        {"player.bPCollar", &r.bPCollar},
        {"player.bRCollar", &r.bRCollar},
        {"player.bRedCardLeft", &r.bRedCardLeft},
        {"player.bRedCardRight", &r.bRedCardRight},
        {"player.bSCollar", &r.bSCollar},
        {"player.bSleeveLongCaptain", &r.bSleeveLongCaptain},
        {"player.bSleeveLongLeft", &r.bSleeveLongLeft},
        {"player.bSleeveLongRight", &r.bSleeveLongRight},
        {"player.bSleeveShortCaptain", &r.bSleeveShortCaptain},
        {"player.bSleeveShortLeft", &r.bSleeveShortLeft},
        {"player.bSleeveShortRight", &r.bSleeveShortRight},
        {"player.bSSocks", &r.bSSocks},
        {"player.bSSocks_Slim", &r.bSSocks_Slim},
        {"player.bTCollar", &r.bTCollar},
        {"player.bVCollar", &r.bVCollar},
        {"player.bYellowCardLeft", &r.bYellowCardLeft},
        {"player.bYellowCardRight", &r.bYellowCardRight},
        {"player.nAccsAnklesockColourAndEnable", &r.nAccsAnklesockColourAndEnable},
        {"player.nAccsBraceletLColourAndEnable", &r.nAccsBraceletLColourAndEnable},
        {"player.nAccsBraceletRColourAndEnable", &r.nAccsBraceletRColourAndEnable},
        {"player.nAccsFingertapeLColourAndEnable", &r.nAccsFingertapeLColourAndEnable},
        {"player.nAccsFingertapeRColourAndEnable", &r.nAccsFingertapeRColourAndEnable},
        {"player.nAccsGogglesColourAndEnable", &r.nAccsGogglesColourAndEnable},
        {"player.nAccsHeadbandColourAndEnable", &r.nAccsHeadbandColourAndEnable},
        {"player.nAccsKneesockLColourAndEnable", &r.nAccsKneesockLColourAndEnable},
        {"player.nAccsKneesockRColourAndEnable", &r.nAccsKneesockRColourAndEnable},
        {"player.nAccsNecklaceColourAndEnable", &r.nAccsNecklaceColourAndEnable},
        {"player.nAccsWristtapeLColourAndEnable", &r.nAccsWristtapeLColourAndEnable},
        {"player.nAccsWristtapeRColourAndEnable", &r.nAccsWristtapeRColourAndEnable},
    };
    for (Row const& row : rows)
        if (!std::strcmp(row.name, n))
            return row.p;
    for (int i = 0; i < 9; ++i) {
        char s[64];
        std::snprintf(s, sizeof s, "player.headMorphInfo.bEnableLowMedHairGeo[%d]", i);
        if (!std::strcmp(s, n))
            return &r.bEnableLowMedHairGeo[i];
    }
    return nullptr;
}

// playerIndex and the shadow colours belong to the node and are found without a record. The
// record's variables come next, and a name still unknown goes to the base class.
WV_Var PlayerNode::FindVariable(SceneXmlElement const* element, char const* attribute)
{
    char const* n = element ? element->Attribute(attribute) : nullptr;
    if (!n)
        return {};
    if (!std::strcmp(n, "playerIndex"))
        return {&playerIndex, WV_VarKind::Int};
    for (int k = 0; k < 4; ++k) {
        char s[40];
        std::snprintf(s, sizeof s, "player.shadowColour[%d]", k);
        if (!std::strcmp(s, n))
            return {shadowColours[k], WV_VarKind::Float};
    }
    if (record) {
        WV_PLAYER_DEF& r = *record;
        struct Row {
            char const* name;
            std::int32_t* p;
            std::int32_t lo, hi;  // lo > hi: no clamp
        } const rows[] = {
            {"player.nDBID", &r.nDBID, 1, 0},
            {"player.nAssetID", &r.nAssetID, 1, 0},
            {"player.nHairTypeHiDetID", &r.head[WV_HEAD_HAIRHIDET], 1, 0},
            {"player.nHeadTypeID", &r.head[WV_HEAD_TYPE], 1, 0},
            {"player.nLODHair", &r.nLODHair, 1, 0},
            {"player.bDrawShadow[0]", &r.bDrawShadow[0], 1, 0},
            {"player.bDrawShadow[1]", &r.bDrawShadow[1], 1, 0},
            {"player.bDrawShadow[2]", &r.bDrawShadow[2], 1, 0},
            {"player.bDrawShadow[3]", &r.bDrawShadow[3], 1, 0},
            {"player.nDBHairTextureID", &r.dbHead[4], 1, 0},
            {"player.nHairTextureID", &r.head[WV_HEAD_HAIRTEXTURE], 1, 0},
            {"player.nHairColourID", &r.head[WV_HEAD_HAIRCOLOUR], 1, 0},
            {"player.nSideburnsID", &r.head[WV_HEAD_SIDEBURNS], 0, 2},
            {"player.nFacialHairColourID", &r.head[WV_HEAD_FACIALHAIRCOLOUR], 0, 6},
            {"player.nFacialHairTypeID", &r.head[WV_HEAD_FACIALHAIRTYPE], 0, 9},
            {"player.nSkinVariationID", &r.head[WV_HEAD_SKINVARIATION], 0, 2},
            {"player.nSkinColourID", &r.head[WV_HEAD_SKINCOLOUR], 1, 10},
            {"player.nEyeColor", &r.nEyeColor, 0, 6},
            {"player.nEyeBrowCode", &r.nEyeBrowCode, 0, 6},
            {"player.nGloveTextureID", &r.nGloveTextureID, 1, 0},
            {"player.iCleatType", &r.iCleatType, 1, 0},
            {"player.iCleatID", &r.iCleatID, 1, 0},
            {"player.iRenderingKit", &r.iRenderingKit, 1, 0},
        };
        for (Row const& row : rows)
            if (!std::strcmp(row.name, n)) {
                // Looking a variable up already corrects it in the record: a skin colour of 14
                // becomes 10 and one of 0 becomes 1. The limit is applied at lookup and not at
                // later reads through the pointer.
                if (row.lo <= row.hi)
                    Clamp(row.p, row.lo, row.hi);
                return {row.p, WV_VarKind::Int};
            }
        // The prefix "player.nAccs" is 12 characters long. These accessory values share the table
        // of FindLocalVariable, so they are listed once.
        if (!std::strncmp(n, "player.nAccs", 12))
            if (std::int32_t* p = FindLocalVariable(n))
                return {p, WV_VarKind::Int};
    }
    return SceneObjectNode::FindVariable(element, attribute);
}

// -------------------------------------------------------------------- ball

void BallNode::PostLoad()
{
    // Replaces the ranges read from the scene file: the first entry then accepts every size the
    // ball can have, and the second, with near and far both 0, accepts none.
    WV_WORLD_DEF& w = WV_world();
    std::memset(w.ballShadowColour, 0, sizeof w.ballShadowColour);
    LodSet& s = lodSets[0];
    if (!s.ranges.empty())
        *s.ranges[0] = LodRange {-1.0f, 0.0f};
    if (s.ranges.size() > 1)
        *s.ranges[1] = LodRange {0.0f, 0.0f};
}

void BallNode::Render()
{
    WV_WORLD_DEF const& w = WV_world();
    coverage = g_ballLightingHook ? g_ballLightingHook(w.ballPosition, lighting) : 0.0f;
    if (renderItem) {
        // The render item gets a pointer to this node's lighting, not a copy: 6 groups of four
        // floats, which are its 24 values, beginning at 2.
        renderItem->constantBlockCount = 1;
        renderItem->constantBlockData[0] = lighting;
        renderItem->constantBlockFirst[0] = 2;
        renderItem->constantBlockCount4[0] = 6;
    }
    enabled = w.ballHidden == 0 ? 1 : 0;
    // The shadows: each shadow model of the ball takes its light's alpha and
    // the shadow distance.
    if (g_ballShadowHook)
        g_ballShadowHook(w.ballPosition);
    // This loop runs after the shadow hook so that the alpha it copies is the one set for this
    // frame.
    for (SceneModelNode* c : children)
        if (c && c->shadowColour) {
            c->shadowValues[0] = c->shadowColour[3];
            c->shadowValues[1] = kBallShadowDistance;
        }
}

// The matrices live in the world record, so every ball node gives the same ones. An unknown or
// null name gives null.
float const* BallNode::GetMatrix(char const* n)
{
    WV_WORLD_DEF& w = WV_world();
    if (!n)
        return nullptr;
    if (!std::strcmp(n, "transform"))
        return w.ballMatrix;
    for (int k = 0; k < 4; ++k) {
        char s[8];
        std::snprintf(s, sizeof s, "shadow%d", k);
        if (!std::strcmp(n, s))
            return w.ballShadowMatrix[k];
    }
    return nullptr;
}

// The matrix is set before loading. A ball loaded through plain Load does not get this matrix.
void BallNode::LoadWithTransform(SceneXmlElement* element, SceneGraph* scene)
{
    matrix = WV_world().ballMatrix;
    Load(element, scene);
}

// ----------------------------------------------------- stadium and pitch

PitchNode::PitchNode(char const* typeName) : SceneObjectNode(typeName)
{
    // A pointer to the world's matrix is kept, so the node follows later changes to it.
    matrix = WV_world().pitchTransform;
}

StadiumTunnelNode::StadiumTunnelNode(char const* typeName) : SceneObjectNode(typeName)
{
    matrix = WV_world().tunnelTransform;
}

StadiumNode::StadiumNode(char const* typeName) : SceneObjectNode(typeName) {}

// A name not in the list, or a null one, gives the node's own matrix, whereas the player and ball
// nodes answer null.
float const* StadiumNode::GetMatrix(char const* n)
{
    WV_WORLD_DEF& w = WV_world();
    if (!n)
        return matrix;
    if (!std::strcmp(n, "transform"))
        return w.pitchTransform;
    if (!std::strcmp(n, "sky"))
        return w.skyMatrix;
    if (!std::strcmp(n, "track"))
        return w.trackMatrix;
    if (!std::strcmp(n, "shadow"))
        return w.shadowMatrix;
    return matrix;
}

}  // namespace GWLAB
