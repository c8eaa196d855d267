#include "engine/interface/parmatch.h"

#include <cstring>

namespace Tarn {
namespace {

// Defaults of the 42 difficulty arrays, levels 0 to 4.
constexpr i32 kDifficulty[42][5] = {
    {90, 40, 15, 3, 0},           {30, 40, 50, 75, 100},        {25, 35, 50, 75, 100},
    {8, 29, 48, 88, 100},         {95, 55, 30, 5, 0},           {80, 50, 20, 5, 0},
    {0, 0, 1, 2, 3},              {5, 50, 100, 125, 150},       {5, 10, 40, 90, 100},
    {10, 25, 40, 50, 60},         {7200, 4800, 1200, 600, 300}, {600, 480, 180, 6, 0},
    {600, 480, 180, 6, 0},        {60, 12, 4, 0, 0},            {120, 20, 12, 6, 0},
    {120, 12, 3, 0, 0},           {120, 60, 40, 10, 0},         {120, 80, 30, 10, 0},
    {10, 50, 100, 100, 100},      {30, 45, 70, 100, 100},       {160, 90, 50, 10, 0},
    {50, 30, 5, 3, 0},            {20, 50, 60, 90, 100},        {0, 3, 6, 10, 20},
    {0, 10, 17, 20, 20},          {0, 1, 2, 2, 2},              {5, 7, 10, 10, 10},
    {110, 90, 65, 65, 65},        {95, 60, 30, 25, 15},         {0, 2, 2, 2, 2},
    {0, 6, 8, 8, 8},              {3, 5, 10, 14, 15},           {15, 12, 8, 5, 5},
    {70, 90, 100, 100, 100},      {5, 1, 0, 0, 0},              {5, 12, 16, 18, 16},
    {0, 1, 1, 1, 1},              {100, 90, 70, 55, 20},        {3, 2, 2, 2, 0},
    {15, 30, 40, 60, 100},        {64, 81, 92, 101, 101},       {2, 2, 2, 2, 2},
};

constexpr i32 kAppearanceValues[18] = {1, 0, 1, 0, 1, 2, 2, 1, 1, 2, 1, 1, 0, 0, 0, 0, 1, 1};
constexpr i32 kFormationSlots[10] = {3, 4, 6, 7, 16, 17, 18, 29, 30, 31};

void InitAppearance(SAppearance& a)
{
    std::memset(&a, 0, sizeof a);
    a.faceValue = 1;
    a.appearancePlayerId = 1;
    std::memcpy(a.values, kAppearanceValues, sizeof a.values);
}

void InitPlayer(SPlayer& p)
{
    std::memset(&p, 0, sizeof p);
    p.dbId = -1;
    p.mTeamSide = -1;
    p.assetID = -1;
    InitAppearance(p.appearance);
    p.markPlayerDBId = -1;
    p.initialMarkPlayerDBId = -1;
}

void InitKit(SKit& k)
{
    std::memset(&k, 0, sizeof k);
    for (i32& c : k.colours) c = 1;
    k.kitID = 1;
    k.nCollarType = 1;
    k.nJerseyBackNumberPlacement = 1;
    k.nJerseyNamePlacement = 1;
    k.nShortNumberPlacement = 1;
    k.jerseyNumberColorID = 1;
    k.shortsNumberColorID = 1;
    k.shortsNumberHotspotID = 7;
}

void InitAccessories(SAccessories& a)
{
    std::memset(&a, 0, sizeof a);
    a.teamLogoId = -1;
    std::memset(a.tail, 0xFF, sizeof a.tail);
}

void InitTeam(STeam& t)
{
    std::memset(&t, 0, sizeof t);
    for (SItem& item : t.itemList)
        for (i32& v : item.params) v = -1;
    t.leagueId = t.dbId = t.assetID = t.countryID = -1;
    t.customKitID = t.customClubCrestID = t.customClubBannerID = -1;
    InitAccessories(t.customKitLogo);
    for (SPlayer& p : t.players) InitPlayer(p);
    InitKit(t.teamKit);
    std::memcpy(t.customFormation[0].slotPosition, kFormationSlots, sizeof kFormationSlots);
    t.customFormation[0].usingFormation = 1;
    t.customFormation[0].customFormationSlotEnabled = 1;
    t.mCaptainId = -1;
    t.speechLanguage = t.genericKitId = t.ballType = t.simRank = t.points = t.rank = t.teamChemistry =
        t.teamsinleague = -1;
    std::memset(t.prevMatchResults, 2, sizeof t.prevMatchResults);
    t.maxleagueposifwin = t.maxleagueposifdraw = t.maxleagueposiflose = -1;
    t.minleagueposifwin = t.minleagueposifdraw = t.minleagueposiflose = -1;
    t.aggregategoals = -1;
    t.formationIndexInDb = -1;
    for (i32& v : t.tacticValues) v = -1;
    for (i32& v : t.pkShootoutKickers) v = -1;
    t.initialFormation = -1;
    std::memset(t.reserved74428, 0xFF, sizeof t.reserved74428);
    for (i32& v : t.tacticValues2) v = -1;
}

void InitGameSettings(SGameSettings& s)
{
    std::memset(&s, 0, sizeof s);
    s.numHalfLengthMinutes = 5;
    s.numGameSpeed = 1;
    s.quality = -1;
    s.bEnableReferee = 1;
    s.bEnableLinesmen = 1;
    s.framesBetweenHeartbeat = 60;
    s.sfxVolume = 50;
    s.commentaryVolume = 50;
    s.cameraHeight = 50;
    s.cameraZoom = 30;
    s.camera = 10;
    s.bSaveHighlightsMovie = 1;
    s.numInjuryFrequency = 15;
    s.numChanceOfWinding = 60;
    s.playerDisplayMode = 4;
    s.inputBufferLimit = 200;
}

} // namespace

void InitDifficultySettings(SDifficultySettings& s) { std::memcpy(s.values, kDifficulty, sizeof kDifficulty); }

void InitParMatch(CParMatch& m)
{
    std::memset(&m, 0, sizeof m);
    m.serviceFlag = 1;
    InitTeam(m.teams[0]);
    m.teams[1] = m.teams[0];
    m.mGameSetup.waitTime = 30000;
    InitGameSettings(m.mGameSettings);
    m.mScenarioSettings.timeRemaining = 45;
    m.mScenarioSettings.homeSubsLeft = 3;
    m.mScenarioSettings.awaySubsLeft = 3;
    m.mNISScenarioSettings.resultRequired = -1;
    m.mNISScenarioSettings.nisUserSide = 2;
    m.mNISScenarioSettings.endNISType = -1;
    InitDifficultySettings(m.mDifficultySettings);
    m.auxTime = 20.0f;
    m.practiceScenarioId = -1;
    for (SAdBoard& b : m.mCustomAdboards) {
        b.textColourARGB = 0xFFFFFFFFu;
        b.bgColourARGB = 0xFF000000u;
    }
    m.mNisSkipMode = 1;
    const i32 tipBox[5] = {327, 557, 14, 370, 110};
    std::memcpy(m.loadingTipBox, tipBox, sizeof tipBox);
    m.disablePlayerInjuryTime = 1;
    m.aggressiveTackleChance = 15;
    m.cornerKickErrorDegreesWhenMaxPower = 5.0f;
    const i32 one = 1;
    std::memcpy(m.mExtra, &one, sizeof one);
}

void ClearPlayers(CParMatch& m)
{
    for (STeam& t : m.teams) std::memset(t.players, 0, sizeof t.players);
}

void SetText(char* field, std::size_t n, char const* text)
{
    std::memset(field, 0, n);
    if (!text || n == 0) return;
    std::size_t len = std::strlen(text);
    if (len > n - 1) len = n - 1;
    std::memcpy(field, text, len);
}

} // namespace Tarn
