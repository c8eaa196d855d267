// The world variable table and the object local table.
#include "engine/render/world/worldvars.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Binds the text names used in scene files to addresses inside the one world record, so that after
// a lookup the value is read straight from the record. The rows are built once, on the first
// lookup or count, and the record has static lifetime, so an address handed out stays valid while
// the program runs. A second, smaller table serves the object local names. Two bound fields are
// computed copies, so WV_refreshDerivedVariables has to run after their sources change and before
// anyone reads them through a bound address.
struct Row {
    std::string name;
    WV_Var var;
};

// Adds one row per bindable name, 103 in all. The lookup takes the first match, so a repeated name
// would hide the later row.
std::vector<Row> BuildRows()
{
    WV_WORLD_DEF& w = WV_world();
    std::vector<Row> rows;
    // The two helpers tie the pointer type to the kind, so an integer field cannot be filed as
    // Float by mistake.
    auto i = [&](std::string name, std::int32_t* p) { rows.push_back({std::move(name), {p, WV_VarKind::Int}}); };
    auto f = [&](std::string name, float* p) { rows.push_back({std::move(name), {p, WV_VarKind::Float}}); };
    // Stadium.
    i("stadium.nModelLightType", &w.nModelLightType);
    i("stadium.mStadiumQuality", &w.mStadiumQuality[0]);
    i("stadium.nStadiumID", &w.nStadiumID);
    i("stadium.bPitchEnabled", &w.bPitchEnabled);
    i("stadium.bRoofEnabled", &w.bRoofEnabled);
    i("stadium.bStadiumEnabled", &w.bStadiumEnabled);
    i("stadium.bTrackEnable", &w.bTrackEnable);
    i("stadium.bTunnelEnabled", &w.bTunnelEnabled);
    i("stadium.nCrowdNetsEnable", &w.nCrowdNetsEnable);
    i("stadium.nPitchShadowEnable", &w.nPitchShadowEnable);
    i("stadium.nSkyEnable", &w.nSkyEnable);
    i("stadium.nSLEEnable", &w.nSLEEnable);
    // The brackets are plain text within the name. Nothing parses the index, so only this exact
    // spelling finds the row.
    i("stadium.nBanner[WV_TEAM_AWAY]", &w.nBanner[WV_TEAM_AWAY]);
    i("stadium.nBanner[WV_TEAM_HOME]", &w.nBanner[WV_TEAM_HOME]);
    i("stadium.nBannerColour[WV_TEAM_AWAY][0]", &w.nBannerColour[WV_TEAM_AWAY][0]);
    i("stadium.nBannerColour[WV_TEAM_AWAY][1]", &w.nBannerColour[WV_TEAM_AWAY][1]);
    i("stadium.nBannerColour[WV_TEAM_HOME][0]", &w.nBannerColour[WV_TEAM_HOME][0]);
    i("stadium.nBannerColour[WV_TEAM_HOME][1]", &w.nBannerColour[WV_TEAM_HOME][1]);
    i("stadium.nLocalizationCode", &w.nLocalizationCode);
    i("stadium.nNettingColor", &w.nNettingColor);
    // Nets and flags.
    char const* const sides[2] = {"WV_TEAM_HOME", "WV_TEAM_AWAY"};
    // The loop index picks both the name and the array element: element 0 answers to WV_TEAM_HOME,
    // element 1 to WV_TEAM_AWAY.
    for (int s = 0; s < 2; ++s) {
        std::string n = std::string("net[") + sides[s] + "].";
        i(n + "nShadowType", &w.net[s].nShadowType);
        i(n + "nLightType", &w.net[s].nLightType);
        i(n + "bEnable", &w.net[s].bEnable);
        i(std::string("smallFlags.renderFlags[") + sides[s] + "]", &w.smallFlagsRenderFlags[s]);
    }
    for (int c = 0; c < 4; ++c)
        i("cornerFlags[" + std::to_string(c) + "].nAnimationFrame", &w.cornerFlags[c].nAnimationFrame);
    // Ball and pitch.
    i("ball.nWhichBall", &w.nWhichBall);
    for (int k = 0; k < 4; ++k)
        i("ball.bDrawShadow[" + std::to_string(k) + "]", &w.ballDrawShadow[k]);
    // Only the first element's address is stored; the row has no length to tell a reader how many
    // floats follow.
    f("ball.shadowColour[0]", &w.ballShadowColour[0]);
    i("pitch.nLevelOfWear", &w.nLevelOfWear);
    i("pitch.nPitchModel", &w.nPitchModel);
    i("pitch.bSnowyPitch", &w.bSnowyPitch);
    // The pitch binds the source light type while the crowd binds the adjusted copy, so after a
    // refresh the two differ only when the source is 4.
    i("pitch.nLightType", &w.crowdLightType);
    i("pitch.nMowPattern", &w.nMowPattern);
    i("pitch.nPitchSurround", &w.nPitchSurround);
    // Binds the crest text as one integer made of its first bytes, filled in by
    // WV_refreshDerivedVariables.
    i("pitch.szPitchCrestName", &w.crestWord);
    // Crowd.
    i("crowd.nSeatColour", &w.nSeatColour);
    i("crowd.nLightType", &w.crowdLightTypeRead);
    char const* const groups[3] = {"WV_CROWD_EMPTY", "WV_CROWD_PARTIAL", "WV_CROWD_FULL"};
    for (int g = 0; g < 3; ++g)
        for (int k = 0; k < 4; ++k)
            i(std::string("crowd.group[") + groups[g] + "].nAnimationFrame[" + std::to_string(k) + "]",
              &w.crowdFrames[g][k]);
    // Kits: the referee's names read the linesmen's kit.
    struct KitName {
        char const* name;
        int slot;
        // Gates the fifth name. Only the home and away outfield kits get a transitionId, so asking
        // for the referee's resolves to null.
        bool transition;
    } const kits[] = {{"WV_KIT_AWAY", WV_KIT_AWAY, true},          {"WV_KIT_AWAYGOALIE", WV_KIT_AWAYGOALIE, false},
                      {"WV_KIT_HOME", WV_KIT_HOME, true},          {"WV_KIT_HOMEGOALIE", WV_KIT_HOMEGOALIE, false},
                      {"WV_KIT_LINESMEN", WV_KIT_LINESMEN, false}, {"WV_KIT_REF", WV_KIT_REF, false}};
    for (KitName const& k : kits) {
        std::string n = std::string("kit[") + k.name + "].";
        WV_KIT_DEF& kit = w.kit[k.slot];
        i(n + "jerseyNumberColorID", &kit.jerseyNumberColorID);
        i(n + "kitID", &kit.kitID);
        i(n + "nDryWet", &kit.nDryWet);
        i(n + "shortsNumberColorID", &kit.shortsNumberColorID);
        if (k.transition)
            i(n + "transitionId", &kit.transitionId);
    }
    // Level of detail and lighting.
    f("allplayers.headHigh.fFar", &w.lodHeadHigh.fFar);
    f("allplayers.headHigh.fNear", &w.lodHeadHigh.fNear);
    // This range has no fFar row, so that name resolves to null.
    f("allplayers.headLow.fNear", &w.lodHeadLow.fNear);
    f("allplayers.headMedium.fFar", &w.lodHeadMedium.fFar);
    f("allplayers.headMedium.fNear", &w.lodHeadMedium.fNear);
    f("allplayers.high.fFar", &w.lodHigh.fFar);
    f("allplayers.high.fNear", &w.lodHigh.fNear);
    f("allplayers.low.fFar", &w.lodLow.fFar);
    f("allplayers.low.fNear", &w.lodLow.fNear);
    f("allplayers.medium.fFar", &w.lodMedium.fFar);
    f("allplayers.medium.fNear", &w.lodMedium.fNear);
    f("allplayers.superLow.fFar", &w.lodSuperLow.fFar);
    f("allplayers.superLow.fNear", &w.lodSuperLow.fNear);
    f("ball.high.fFar", &w.ballHigh.fFar);
    f("ball.high.fNear", &w.ballHigh.fNear);
    f("ball.low.fFar", &w.ballLow.fFar);
    f("ball.low.fNear", &w.ballLow.fNear);
    f("lighting.shadowColour[0]", &w.lightingShadowColour[0]);
    return rows;
}

// The static local is filled on the first call and is constant afterwards, so references to rows
// stay good.
std::vector<Row> const& Rows()
{
    static std::vector<Row> const rows = BuildRows();
    return rows;
}

}  // namespace

WV_WORLD_DEF& WV_world()
{
    // Zeroed on first use. Being a function local, it is ready even when another file's static
    // initialiser asks for it.
    static WV_WORLD_DEF world {};
    return world;
}

std::uint32_t g_wvColourTable[65];

// The lookups do not call this, so whoever changes crowdLightType or szPitchCrestName has to.
void WV_refreshDerivedVariables()
{
    WV_WORLD_DEF& w = WV_world();
    w.crowdLightTypeRead = w.crowdLightType == 4 ? 1 : w.crowdLightType;
    // Cleared first, so a null name gives 0 and a short one leaves no bytes of the previous crest
    // behind.
    w.crestWord = 0;
    // The first four bytes of the text, its terminator included when shorter.
    if (w.szPitchCrestName) {
        std::size_t const n = std::strlen(w.szPitchCrestName);
        // "AB" has length 2, so 3 bytes are copied and the fourth stays 0; "ABCDE" copies 4 and no
        // terminator. The word is never overrun.
        std::memcpy(&w.crestWord, w.szPitchCrestName, n >= 4 ? 4 : n + 1);
    }
}

// A null or unknown name gives a null address with kind Int, so test the address and not the kind.
WV_Var WV_findWorldVariable(char const* name)
{
    if (!name)
        return {};
    for (Row const& r : Rows())
        if (r.name == name)
            return r.var;
    return {};
}

int WV_worldVariableCount()
{
    return static_cast<int>(Rows().size());
}

// Separate from the world table: apart from stadium.nSLEEnable, which both hold for the same
// field, these names are not found by WV_findWorldVariable.
std::int32_t* WV_findObjectLocalVariable(char const* name)
{
    if (!name)
        return nullptr;
    WV_WORLD_DEF& w = WV_world();
    struct {
        char const* name;
        std::int32_t* p;
    } const table[] = {{"stadium.nCrowdEnable", &w.nCrowdEnable},
                       {"stadium.nCrowdNetsEnableE", &w.nCrowdNetsEnableE},
                       {"stadium.nCrowdNetsEnableW", &w.nCrowdNetsEnableW},
                       {"stadium.nSLEEnable", &w.nSLEEnable},
                       {"zero", &w.zero}};
    for (auto const& e : table)
        if (std::strcmp(e.name, name) == 0)
            return e.p;
    return nullptr;
}
