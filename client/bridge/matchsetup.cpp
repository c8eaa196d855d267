/*
 * Fills the engine's match record, CParMatch, for a coming match. SetPvPMatch drives the work: it
 * settles tie mode and game type, has SetMatch write the match-wide settings on top of SetupMatch,
 * then adds the local user, chat macros, match-kind flags and the sides, which it gets from the
 * caller's buildTeams callback. BuildTeam fills one side, running SetupTeam first and then
 * SetPlayer for each player, because SetPlayer reads the league and team ids already in the
 * record. Later steps replace values of earlier ones, so their order matters. A step that returns
 * false can leave the record partly written.
 */
#include "client/bridge/matchsetup.h"

#include "client/bridge/gamecontext.h"
#include "client/bridge/roommatch.h"
#include "client/core/app/log.h"
#include "client/data/rules/matchrules.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Team 111685 stands for a side without a team id of its own.
constexpr std::int32_t kDefaultTeamId = 111685;
// Set-up constants kept in one place.
constexpr char kDefaultRefereeName[] = "Referee";
constexpr int kNumSubs = 5;
// Holds until SetPvPMatch puts in the ball chosen by the room's index.
constexpr int kDefaultBallType = 14;
constexpr std::int32_t kDefaultRefereeId = -1002;

// Without a localize hook the source text itself is used, converted to UTF-8, so the Korean
// literals below show as written.
std::string Localized(SMatchSetupEnv const& env, std::u16string_view text)
{
    return env.localize ? env.localize(text) : platform::Utf16ToUtf8(text);
}

// Builds the value from single bytes, lowest first, so the block needs no alignment: 01 02 00 00
// reads as 513.
std::int32_t ReadI32(std::uint8_t const* p)
{
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

} // namespace

// The tm structure counts years from 1900 and months from 0, so tm_year 100 with tm_mon 2 begins
// the name with 200003. The result is limited to 319 bytes; snprintf cuts what goes beyond.
std::string StampedPath(std::tm const& t, std::string const& folder, char const* extension)
{
    char name[320];
    std::snprintf(name, sizeof name, "%s/%04u%02u%02u%02u%02u%02u%s", folder.c_str(), unsigned(t.tm_year + 1900),
                  unsigned(t.tm_mon + 1), unsigned(t.tm_mday), unsigned(t.tm_hour), unsigned(t.tm_min),
                  unsigned(t.tm_sec), extension);
    return name;
}

// Writes text as UTF-8 into a fixed field of n bytes, terminator included. Longer text is cut to
// fit, and a field of size 0 is left alone.
void SetRecordText(char* field, std::size_t n, std::u16string_view text)
{
    if (n == 0)
        return;
    const std::string utf8 = platform::Utf16ToUtf8(text);
    // With n = 6 and two Hangul syllables (6 bytes), len starts at 5. Bytes 5 and 4 are
    // continuation bytes, so it steps back to 3, where the second syllable begins, and just the
    // first is kept.
    std::size_t len = utf8.size() < n - 1 ? utf8.size() : n - 1;
    // Never half a character.
    while (len > 0 && len < utf8.size() && (std::uint8_t(utf8[len]) & 0xC0) == 0x80) --len;
    // Clearing the whole field supplies the terminator and removes the tail of a longer earlier
    // text.
    std::memset(field, 0, n);
    std::memcpy(field, utf8.data(), len);
}

// The room's single weather number is split in two, here and in LightingOf. Weather 3 gives flag 0
// with lighting 1, 5 gives flag 1 with lighting 1, and 6 gives flag 1 with lighting 2.
int WeatherFlagOf(int w)
{
    return (w >= 4 && w <= 6) ? 1 : 0;
}

int LightingOf(int w)
{
    if (w >= 0 && w <= 2)
        return w;
    if (w >= 3 && w <= 5)
        return 1;
    return w == 6 ? 2 : 0;
}

// An index outside 0 to 9 falls back to the first ball, type 10, so the table is never read out of
// bounds.
int BallTypeOfIndex(int index)
{
    constexpr int kBalls[10] = {10, 56, 50, 55, 53, 54, 66, 67, 51, 52};
    return (index >= 0 && index < 10) ? kBalls[index] : kBalls[0];
}

// SetPvPMatch passes the match kind as k, the leg type as t, the round as r and the cup flag as c.
// Kinds without a case return the tieMode they were given.
int ApplyTieModeRule(int tieMode, int k, int t, int r, int c)
{
    switch (k) {
    case 1:
        if (t == 1)
            tieMode = 0;
        else if (t == 2)
            tieMode = 4;
        // This test follows the leg type on purpose, as the deciding round wins over it: t = 2, r
        // = 4, c = 1 first gives 4 and ends as 1.
        if ((c == 1 && r == 4) || (c != 1 && r == 2))
            tieMode = 1;
        return tieMode;
    case 2:
        if (t == 1)
            tieMode = 0;
        else if (t == 2)
            tieMode = 4;
        // Here too the round overrides the leg type: round 1 ends as 2 and round 4 as 1, while
        // other rounds keep what t chose.
        if (r == 1)
            tieMode = 2;
        else if (r == 4)
            tieMode = 1;
        return tieMode;
    case 3:
    // Kind 4 gives 1 in every round; kind 3 gives 0 in round 0 and 1 otherwise.
    case 4: return (k == 4 || r != 0) ? 1 : 0;
    case 6: return 1;
    default: return tieMode;
    }
}

// A negative engine port means none was given; 0 counts as given and is returned. Otherwise
// service nations 4 to 7 use 7299 and the rest 6112.
int LocalPortFor(int serviceNation, int enginePort)
{
    if (enginePort >= 0)
        return enginePort;
    return (serviceNation >= 4 && serviceNation <= 7) ? 7299 : 6112;
}

// Used when the static data has no team to take a short name from. "Rovers United" becomes "Rovers
// U", while a Korean name keeps four syllables.
std::u16string FallbackShortName(std::u16string_view name)
{
    bool korean = false;
    // One Hangul syllable anywhere in the name is enough to choose the shorter limit, so mixed
    // names are cut to four units as well.
    for (char16_t c : name) korean = korean || (c >= 0xAC00 && c <= 0xD7A3);
    const std::size_t keep = korean ? 4 : 8;
    return std::u16string(name.substr(0, keep < name.size() ? keep : name.size()));
}

// An unknown stadium fails before anything is written. A game type outside 0 to 4 is not refused:
// it leaves mGameType and the setup mode as the record had them.
bool SetupMatch(Tarn::CParMatch& m, SMatchSetupEnv const& env, int gameType, int stadiumId, int weather, int tieMode)
{
    OBStadium* stadium = env.data ? env.data->FindStadium(stadiumId) : nullptr;
    if (!stadium)
        return false;
    switch (gameType) {
    case 0:
        m.mGameType = 0;
        m.mGameSetup.mode = 0;
        break;
    case 1:
    case 2:
        m.mGameType = 0;
        m.mGameSetup.mode = 1;
        if (env.serviceNation == 5)
            m.mGameSetup.serviceFlag5 = 1;
        break;
    case 3:
        m.mGameType = 0;
        m.mGameSetup.mode = 1;
        break;
    case 4:
        m.mGameType = 1;
        m.mGameSetup.mode = 0;
        // The millisecond count gives the simulated match a changing seed. A nonzero env.matchSeed
        // replaces it further down, which is why that test has to come after this switch.
        m.simEngineRandomSeed = env.milliseconds;
        break;
    default: break;
    }
    // A fixed seed takes the record's seed field, where the simulated
    // match kind puts its own: the engine seeds every draw of the match
    // from it.
    if (env.matchSeed)
        m.simEngineRandomSeed = env.matchSeed;
    m.tieMode = tieMode;
    m.matchDateMonth = 1;
    m.mUseAwayGoalRule = 0;
    Tarn::SetText(m.mGameSettings.inputRecordPath, "");
    m.mGameSettings.bReplayInputs = 0;
    m.mGameSettings.bEnableReferee = 0;
    SetRecordText(m.stadiumName, ToU16String(stadium->name));
    m.stadiumID = stadiumId;
    m.weather = WeatherFlagOf(weather);
    m.lighting = LightingOf(weather);
    m.numSubs = kNumSubs;
    m.ballType = kDefaultBallType;
    m.isForfeited = 0;
    Tarn::SetText(m.matchLabel, "");
    m.refereeID = kDefaultRefereeId;
    Tarn::SetText(m.refereeName, kDefaultRefereeName);
    // A default name. SetPvPMatch later writes the room's name over it, except for an empty name
    // in a match with several users per side.
    Tarn::SetText(m.matchName, Localized(env, u"경기").c_str());
    // Replay and movie take the same time and folder, so the two files of one match differ in
    // their extension alone.
    Tarn::SetText(m.mGameSettings.replayFilePath, StampedPath(env.now, env.movieFolder, ".rep").c_str());
    Tarn::SetText(m.mGameSettings.movieFilePath, StampedPath(env.now, env.movieFolder, ".avi").c_str());
    m.mGameSettings.bLoadHighlightsReplay = 0;
    m.mGameSettings.bSaveHighlightsMovie = 1;
    m.mGameSettings.playerDisplayMode = env.coopRoom ? 3 : 4;
    return true;
}

// Makes the hook that SetMatch calls as env.difficulty. It captures the data pointer, not the
// data, so the pointed-to store must outlive the returned function. The hook reports success for
// every level.
std::function<bool(int level, Tarn::SDifficultySettings& entry, int& value)>
DifficultyTableSource(COBPermanentData const* data)
{
    return [data](int level, Tarn::SDifficultySettings& entry, int& value) {
        entry = GetDifficultySettings(level, data);
        value = static_cast<int>(GetDifficultyRowId(level, data));
        return true;
    };
}

// SetupMatch runs first because it checks the data and the stadium. The settings below are then
// written over the record it prepared, and SetPvPMatch in turn replaces some of them, such as the
// local port and the ball type.
bool SetMatch(Tarn::CParMatch& m, SMatchSetupEnv const& env, CGameContext const* ctx, int gameType, int stadiumId,
              int weather, int difficulty, int tieMode, int halfLengthSeconds, int loadingKind, int loadingArgument,
              bool noSkin)
{
    LogInfo("[CGWCSystem::SetMatch] nGameType[%d] nStadiumID[%d] nWeather[%d] nDifficulty[%d] nTieMode[%d]", gameType,
            stadiumId, weather, difficulty, tieMode);
    if (!SetupMatch(m, env, gameType, stadiumId, weather, tieMode))
        return false;
    // No null check is needed: SetupMatch has just succeeded with the same id, so env.data is set
    // and the stadium was found.
    OBStadium* stadium = env.data->FindStadium(stadiumId);
    // A negative difficulty means none was chosen and takes entry 8; 0 is a real entry.
    const int level = difficulty < 0 ? 8 : difficulty;
    int value = 0;
    // The hook writes the settings straight into the record and returns the row's number
    // separately, for numGameDifficulty. An empty hook fails just like a missing entry.
    if (!env.difficulty || !env.difficulty(level, m.mDifficultySettings, value)) {
        LogError("[CGWCSystem::SetMatch] no difficulty entry %d", level);
        return false;
    }
    Tarn::SGameSettings& gs = m.mGameSettings;
    gs.numGameDifficulty = value;
    gs.numGameSpeed = 2;
    gs.numHalfLengthSeconds = halfLengthSeconds;
    LogInfo("[CGWCSystem::SetMatch] numHalfLengthSeconds = %d", halfLengthSeconds);
    // Types 0 and 3 are the ones SetPvPMatch picks for matches against the computer. They get 20
    // and 50, the other types 30 for both.
    if (gameType == 0 || gameType == 3) {
        gs.numInjuryFrequency = 20;
        gs.numChanceOfWinding = 50;
    } else {
        gs.numInjuryFrequency = gs.numChanceOfWinding = 30;
    }
    // The two volume options are stored in steps of ten, so an option of 7 becomes 70.
    gs.sfxVolume = env.optionEffect * 10;
    gs.commentaryVolume = env.optionExpounder * 10;
    gs.camera = env.optionCamera;
    gs.cameraHeight = env.optionCameraHeight;
    gs.cameraZoom = env.optionCameraZoom;
    gs.altPitchSfx = 0;
    // The option and the engine count in opposite directions: detail 0 becomes quality 2 and
    // detail 2 becomes 0. A value out of range leaves the record's quality unchanged.
    if (env.optionGraphicDetail >= 0 && env.optionGraphicDetail <= 2)
        gs.quality = 2 - env.optionGraphicDetail;
    m.aggressiveTackleChance = 15;
    m.cornerKickErrorDegreesWhenMaxPower = 10.0f;
    m.cornerKickAccuracyModifierWhenMaxPower = -0.9f;
    m.shotAccuracyModifierWhenMaxPower = -0.9f;
    m.passAccuracyModifierWhenMaxPower = -0.9f;
    m.mGameSetup.usersReady = 1;
    // The limit is exclusive: size 19999 counts as small, 20000 does not.
    m.isSmallStadium = stadium->size < 20000 ? 1 : 0;
    if (gameType >= 1 && gameType <= 3) {
        m.mGameSetup.localPort = 6112;
        gs.bReportInputs = 1;
    }
    m.mGameSetup.gameId = ctx ? std::int32_t(ctx->GameId()) : 0;
    LogInfo("[CGWCSystem::SetMatch] gameID - %d", m.mGameSetup.gameId);
    m.mGameSetup.setupFlag = 1;
    gs.pauseTime = 300;
    m.mGameSetup.enableBallIntroNIS = 0;
    m.highlightFrameStep = env.serviceNation == 1 ? 6 : 3;
    m.highlightFrameCount = 512;
    Tarn::SetText(m.screenshotPath, StampedPath(env.now, env.screenshotFolder, "").c_str());
    Tarn::SetText(m.screenshotSavedText, Localized(env, u"스크린 샷이 저장되었습니다.").c_str());
    Tarn::SetText(m.overlayImages[0], Localized(env, u"images/overlayf1").c_str());
    Tarn::SetText(m.overlayImages[1], Localized(env, u"images/overlayf2").c_str());
    Tarn::SetText(m.overlayImages[2], "");
    Tarn::SetText(m.overlayImages[3], "");
    m.useOverlayImages = 1;
    gs.typeOfBandwidth = env.bandwidth;
    gs.typeOfVariableLatency = env.latency;
    gs.bForceRelay = ctx && ctx->forceRelay ? 1 : 0;
    // The loading screen draws on the services, so it is skipped without them. Its last argument
    // is true just when the skin option is 2 and the caller has not set noSkin.
    if (env.services)
        SetupLoadingScreen(m, env, ctx, loadingKind, loadingArgument, false, env.optionSkin == 2 && !noSkin);
    LogInfo("[CGWCSystem::SetMatch] Bandwidth : %d, Latency : %d, ForceRelay %d", gs.typeOfBandwidth,
            gs.typeOfVariableLatency, int(gs.bForceRelay));
    return true;
}

// Side 1 goes to teams[0] and any other side value to teams[1]; SetPlayer and BuildTeam use the
// same mapping and must stay in step with it. Missing static data is no failure here, since names
// have fallbacks.
bool SetupTeam(Tarn::CParMatch& m, SMatchSetupEnv const& env, SSetupTeamArgs const& a)
{
    Tarn::STeam& t = m.teams[a.side == 1 ? 0 : 1];
    const std::int32_t teamId = a.teamId < 0 ? kDefaultTeamId : a.teamId;
    OBTeam* staticTeam = env.data ? env.data->FindTeam(teamId) : nullptr;
    t.leagueId = a.leagueId;
    // A side that is not a user's team and ends up with the default id keeps the ids and kit the
    // record already had.
    if (a.userTeam || teamId != kDefaultTeamId) {
        t.dbId = teamId;
        t.assetID = a.assetId;
        t.genericKitId = a.genericKitId;
    }
    t.countryID = a.countryId;
    t.overrideTeamName = 1;
    SetRecordText(t.displayName, a.name);
    if (staticTeam)
        // The static data holds one short name per team on this client.
        SetRecordText(t.shortName, ToU16String(staticTeam->shortName));
    else
        SetRecordText(t.shortName, FallbackShortName(a.name));
    t.teamChemistry = a.teamChemistry;
    for (int i = 0; i < 5; ++i) t.tacticValues[i] = a.tacticValues[i];
    t.points = a.points;
    t.teamsinleague = a.teamsInLeague;
    t.mCaptainId = a.captainId;
    t.numOfTransfersIn = a.transfersIn;
    t.numPlayers = a.numPlayers;
    t.speechLanguage = a.speechLanguage;
    for (int i = 0; i < 4; ++i) t.tacticValues2[i] = a.tacticValues2[i];
    t.rank = t.simRank = a.rank;
    t.initialFormation = t.matchResult = a.formation;
    t.initialMentality = t.mentality = a.mentality;
    t.hasLicensedBanner = a.noBanner ? 0 : 1;
    t.isUser = 0;
    t.formationIndexInDb = 1;
    t.numInjured = t.numSuspended = t.gamesplayed = t.leagueGamesPlayed = 0;
    t.forfeit = 0;
    t.isFirstGameInTournament = 1;

    // Slots are emptied first, so one that no skill move names stays 0 instead of keeping an
    // earlier match's move.
    for (auto& d : t.dekeSlot) d = 0;
    t.dekeEnergyPenalty = t.dekeCoolTimeInSecs = 10;
    constexpr std::int32_t kSkillItems[6] = {460110, 460120, 460130, 460140, 460150, 460160};
    constexpr std::int32_t kSkillMoves[6] = {5000039, 5000052, 5000042, 5000043, 5000044, 5000045};
    // Slots count from 1 in the arguments and from 0 in the record: item 460130 in slot 2 puts
    // move 5000042 in dekeSlot[1]. An unknown item writes 0, and the last entry for a slot wins.
    for (auto const& s : a.skillMoves) {
        if (s.slot < 1 || s.slot > 4)
            continue;
        std::int32_t move = 0;
        for (int i = 0; i < 6; ++i)
            if (kSkillItems[i] == s.item)
                move = kSkillMoves[i];
        t.dekeSlot[s.slot - 1] = move;
    }

    auto formationName = [&](std::int32_t id) {
        OBFormation* f = env.data ? env.data->FindFormation(id) : nullptr;
        return f ? ToU16String(f->name) : std::u16string();
    };
    // One block is 24 bytes of ids plus eleven entries of 10 bytes, 134 in all. The blocks are
    // read only when all four are present, 536 bytes or more; anything shorter takes the
    // single-formation branch.
    constexpr std::size_t kBlock = 134;
    if (a.tacticBlocks.size() >= 4 * kBlock) {
        static const char16_t* const kLabels[4] = {u"주전술:", u"예비 1:", u"예비 2:", u"예비 3:"};
        for (int k = 0; k < 4; ++k) {
            std::uint8_t const* block = a.tacticBlocks.data() + k * kBlock;
            Tarn::SCustomFormation& cf = t.customFormation[k];
            const std::int32_t formation = ReadI32(block);
            // Formation id 0 marks an unused block. It is switched off and skipped, and the blocks
            // after it are still read.
            if (formation == 0) {
                cf.usingFormation = 0;
                cf.customFormationSlotEnabled = 0;
                continue;
            }
            const std::string label = Localized(env, kLabels[k]);
            // Localized returns UTF-8 while SetRecordText takes UTF-16, so the joined name is
            // converted back. A formation missing from the data leaves the label with a trailing
            // space.
            const std::string name = label + " " + platform::Utf16ToUtf8(formationName(formation));
            SetRecordText(cf.name, platform::Utf8ToUtf16(name));
            // Just the first block starts as the formation in use; the other filled ones are
            // enabled as alternatives.
            cf.usingFormation = k == 0 ? 1 : 0;
            cf.customFormationSlotEnabled = 1;
            cf.baseFormationID = std::int16_t(formation);
            // Formation id and five taker ids, then eleven position entries:
            // the goalkeeper's first, which no formation slot takes.
            for (int s = 0; s < 10; ++s) {
                // The s + 1 steps over the goalkeeper's entry: slot 0 reads from byte 34 and slot
                // 9 from byte 124, ending exactly at the block's 134 bytes.
                std::uint8_t const* e = block + 24 + (s + 1) * 10;
                const std::int32_t ea = ReadI32(e), eb = ReadI32(e + 4);
                // The two integers change places: the second, divided by 36.3, comes first. With
                // ea = 555 and eb = 363 both coordinates come out as about 10.
                cf.slots[s] = {float(double(eb) / 36.3), float(double(ea) / 55.5)};
                cf.slotRole[s] = e[8];
                cf.slotStyle[s] = e[9];
            }
        }
    } else {
        // Without usable blocks only the first custom formation is written, from the team's
        // formation id; the other three keep what the record held.
        Tarn::SCustomFormation& cf = t.customFormation[0];
        SetRecordText(cf.name, formationName(a.formationId));
        cf.usingFormation = 1;
        cf.customFormationSlotEnabled = 1;
        cf.baseFormationID = std::int16_t(a.formationId);
    }
    return true;
}

// Sums the bonuses that apply equally to all attributes of a player; SetPlayer adds the result to
// each one. A table value of 2, condition level 4 (6), a boost (5), bonus1 of 1, boost level 2
// (30) and bonus3 of 0 give 44. bonus2 is left out here because SetPlayer adds it itself.
int CommonAttributeBonus(SPlayerSetupArgs const& a)
{
    int bonus = 0;
    if (!a.conditionTable.empty()) {
        const int last = int(a.conditionTable.size()) - 1;
        // A player without a condition reads entry 0 of the table. Values past either end take the
        // nearest entry, and the check for an empty table above keeps last from being negative.
        int v = a.hasCondition ? a.conditionValue : 0;
        v = v < 0 ? 0 : v > last ? last : v;
        bonus += a.conditionTable[std::size_t(v)];
    }
    if (a.hasCondition) {
        constexpr int kLevel[5] = {-20, -10, 0, 3, 6};
        // Level 2 is neutral, and a level outside 0 to 4 adds nothing instead of being moved into
        // range.
        if (a.conditionLevel >= 0 && a.conditionLevel <= 4)
            bonus += kLevel[a.conditionLevel];
    }
    if (a.boosted)
        bonus += 5;
    bonus += a.bonus1;
    if (a.boostLevel >= 0 && a.boostLevel <= 3)
        bonus += 15 * a.boostLevel;
    bonus += a.bonus3;
    return bonus;
}

// SetupTeam must have run for the same side, since the league id and dbId read here come from it.
// A player without static data, or with an index outside 0 to 29, is refused before anything is
// written.
bool SetPlayer(Tarn::CParMatch& m, SPlayerSetupArgs const& a)
{
    if (!a.staticFound || a.index < 0 || a.index >= 30)
        return false;
    Tarn::STeam& t = m.teams[a.side == 1 ? 0 : 1];
    Tarn::SPlayer& p = t.players[a.index];
    // Players 1 to 10 fill formation slots 0 to 9. Index 0 has no slot, matching the goalkeeper's
    // entry that SetupTeam skips. Each of the four formations gets its own position.
    if (a.index >= 1 && a.index <= 10)
        for (int k = 0; k < 4; ++k) t.customFormation[k].slotPosition[a.index - 1] = a.positions[k];

    Tarn::SetText(p.dataName, "");
    Tarn::SetText(p.dataName2, "");
    Tarn::SetText(p.shownName, "");
    // A display name that differs from the static one replaces all three names; otherwise the
    // static names are used and the team's league decides which shown form applies.
    if (!a.displayName.empty() && a.displayName != a.staticName) {
        SetRecordText(p.dataName, a.displayName);
        SetRecordText(p.dataName2, a.displayName);
        SetRecordText(p.shownName, a.displayName);
    } else {
        SetRecordText(p.dataName, a.staticName);
        SetRecordText(p.dataName2, a.staticName2);
        SetRecordText(p.shownName, (t.leagueId != 0 && t.leagueId != 78) ? a.displayName1 : a.displayName2);
    }

    p.dbId = a.playerId;
    p.mDbPosition = p.mInitialDbPosition = a.positions[0];
    p.mDbPreferredPosition = a.cardType;
    p.mTeamSide = a.side == 1 ? 0 : 1;
    p.assetID = a.assetId;
    p.hasOriginalName = a.hasOriginalName ? 1 : 0;
    p.weight = a.weight;
    p.height = a.height;
    p.age = a.age;
    p.isLeftFooted = a.leftFooted ? 1 : 0;

    const int common = CommonAttributeBonus(a);
    auto clamp = [](int v) { return v < 0 ? 0 : v > 160 ? 160 : v; };
    // The card value is limited to 0 to 160 before the bonuses and again after them. A card value
    // of 150 with a common bonus of 44 and no adjustments reaches 194 and is cut to 160, while
    // baseAttributes keeps 150.
    for (int n = 0; n < 37; ++n) {
        const int base = clamp(a.cardValues[n]);
        p.baseAttributes[n] = std::uint8_t(base);
        int v = base + common;
        // The position adjustment depends on the flag, but the formation adjustment and bonus2
        // below are added for every player.
        if (a.positionAdaptability)
            v += a.positionAdjust[n];
        v += a.formationAdjust[n] + a.bonus2;
        v = CompressStatForEngine(clamp(v));
        // Halving comes after the compression and drops the fraction, so 71 becomes 35. Doing it
        // earlier would feed the compression a different value.
        if (a.halveAttributes)
            v /= 2;
        // The limit to 0 to 255 prevents wrapping in the 8-bit field, where 256 would be stored as
        // 0.
        p.attributes[n] = std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }

    p.rosterType = a.rosterType;
    p.isStarter = a.positions[0] < 32 ? 1 : 0;
    p.mStyle = p.mStyleSkill = 0;
    // An argument of -1 keeps the player's own celebration; any other is stored one higher, so 0
    // becomes 1.
    p.celebration = a.celebrationArg == -1 ? a.celebration : a.celebrationArg + 1;
    p.markPlayerDBId = a.markPlayerId;
    p.initialMarkPlayerDBId = 0;
    p.fatigue = p.initialFatigue = a.hasCondition ? a.fatigue : 0;
    p.morale = a.morale;
    p.initialMorale = a.initialMorale;
    // The count must exceed 1: a player with a single suspension left plays. Without a condition
    // record nobody is suspended, whatever the count says.
    const bool suspended = a.hasCondition && a.suspensions > 1;
    p.initialRedCards = suspended ? 1 : 0;
    p.injuredPart = p.ejectedgametime = p.injurySeverity = 0;
    p.isInjured = p.initialInjured = p.isBeingSubbed = 0;
    p.isSuspended = suspended ? 1 : 0;
    p.isEjected = a.ejected == 1 ? 1 : 0;
    p.numEntitlements = 0;

    Tarn::SAppearance& ap = p.appearance;
    ap.headFlag = a.headValue != 0 ? 1 : 0;
    ap.faceValue = a.faceValue;
    ap.appearancePlayerId = a.playerId;
    for (int i = 0; i < 11; ++i) {
        ap.appearanceIdsA[i] = a.appearanceIdsA[i];
        ap.appearanceIdsB[i] = a.appearanceIdsB[i];
    }
    for (int i = 0; i < 18; ++i) ap.values[i] = a.appearanceValues[i];
    // Offsets 112, 104 and 108 of the record: values 3, 1 and 2.
    if (t.dbId == 1473 && a.cardType == 0)
        ap.values[3] = 0;
    // The test reads the arguments, not the record's copy. When values 1 and 2 are both set, value
    // 2 stays and value 1 is dropped.
    if (a.appearanceValues[1] && a.appearanceValues[2])
        ap.values[1] = 0;
    return true;
}

void FillMatchUser(Tarn::SUser& r, USERINFO const& u, CGameContext const& ctx)
{
    SetRecordText(r.name, ToU16String(u.name));
    const std::uint32_t a = u.address;
    // Reverses the order of the address bytes: 0x01020304 becomes 0x04030201.
    r.address = (a >> 24) | ((a >> 8) & 0xFF00u) | ((a << 8) & 0xFF0000u) | (a << 24);
    // Slot position 4 is tested first and gives 2 in either group; the other positions give 0 for
    // the lower group and 1 for the higher.
    r.sideAssignment = SlotPosition(u.slot) == 4 ? 2 : ctx.IsInLowerGroup(u.slot) ? 0 : 1;
    r.controllerId = u.controllerId;
    r.controllerConfig = std::int32_t(u.controllerConfig);
    r.useMouse = u.useMouse ? 1 : 0;
    r.teamLeader = SlotPosition(u.slot) == 0 ? 1 : 0;
    r.port = u.port;
}

// Clears every user entry and fills the local user's alone. If that user is not found, the index
// stays -1 and the count 0, which marks a match without a local user.
void RebuildLocalUser(Tarn::CParMatch& m, CGameContext const& ctx)
{
    for (Tarn::SUser& u : m.users) std::memset(&u, 0, sizeof u);
    m.mGameSetup.localUserIndex = -1;
    m.mGameSetup.userCount = 0;
    USERINFO const* me = ctx.FindMyUser();
    int counted = 0;
    for (int slot = 0; slot < 100 && counted < 6; ++slot) {
        USERINFO const* u = ctx.FindUserBySlot(std::uint8_t(slot));
        if (!u || u->csn == 0)
            continue;
        // The index counts occupied slots, not slot numbers, and advances before the name test so
        // that other users take up places too. With users in slots 0, 3 and 7 and the local user
        // in 7, n is 2. Only the first six users are considered.
        const int n = counted++;
        if (!me || !(u->name == me->name))
            continue;
        Tarn::SUser& r = m.users[n];
        FillMatchUser(r, *u, ctx);
        // The count is 1 because one entry is filled, even when that entry lies further along at
        // localUserIndex.
        m.mGameSetup.userCount = 1;
        m.mGameSetup.localUserIndex = n;
        LogInfo("[CGWCSystem::SetPvPMatch] AddUser local-%d, fs_slot-%d, slot-%d, name-%s, ip-%d, port-%d, side-%d, "
                "usercount-%d",
                n, slot, int(u->slot), r.name, int(r.address), r.port, r.sideAssignment, m.mGameSetup.userCount);
        break;
    }
}

// Steps here replace what SetMatch wrote, so they have to follow it. Any false return means the
// match must not start from this record, as parts of it are already filled.
bool SetPvPMatch(Tarn::CParMatch& m, SMatchSetupEnv const& env, CGameContext const& ctx, SPvPMatchArgs const& a)
{
    const std::string banner = platform::Utf16ToUtf8(a.banner), name = platform::Utf16ToUtf8(a.matchName);
    LogInfo("[CGWCSystem::SetPvPMatch]\r\nBegin---------------------------------------SetPVPMatch "
            "Argument---------------------------------------\r\nteam[%d,%d]\r\naddress[%u,%u,%u,%u]\r\nport[%d,%d]\r\n"
            "controller[%d,%d]\r\nGameID[%u]\r\nStadiumID[%d]\r\nweather[%d]\r\nfriendlymatch_yn[%d]\r\nmatchtime[%d]\r\n"
            "tournament_yn[%d]\r\nfinal_yn[%d]\r\nfirstgame_yn[%d]\r\nnumleg[%d]\r\ntotalnumleg[%d]\r\npractice_yn[%d]\r\n"
            "difficulty[%d]\r\npvcmatchtype[%d]\r\ncup_yn[%d]\r\nday[%d]\r\nround[%d]\r\ngroup[%d]\r\ncupid[%d]\r\n"
            "legtype[%d]\r\nhomegoal[%d]\r\nawaygoal[%d]\r\ntiemode[%d]\r\nbanner[%s]\r\nmatchname[%s]\r\n"
            "beginnerAdv_yn[%d]\r\nchat_yn[%d]\r\n---------------------------------------SetPVPMatch "
            "Argument---------------------------------------End\r\n",
            a.homeTeamId, a.awayTeamId, a.addresses[0], a.addresses[1], a.addresses[2], a.addresses[3], a.ports[0],
            a.ports[1], a.controllers[0], a.controllers[1], a.gameId, a.stadiumId, a.weather, int(a.friendly),
            a.matchTime, a.tournamentKind, int(a.final), int(a.firstGame), a.leg, a.totalLegs, int(a.practice),
            a.difficulty, a.matchKind, a.cupFlag, a.day, a.round, a.group, a.cupId, a.legType, a.homeGoal, a.awayGoal,
            a.tieMode, banner.c_str(), name.c_str(), int(a.beginnerAdvantage), int(a.chat));
    // An address of 0 in either of the first two places means the computer plays that side. The
    // room's own mark counts just with several users per side.
    const bool vsComputer = a.addresses[0] == 0 || a.addresses[1] == 0 || (a.severalPerSide && a.vsComputerRoom);
    const bool awayComputer = a.addresses[1] == 0;
    int tieMode = a.tieMode;
    int homeGoal = a.homeGoal, awayGoal = a.awayGoal;
    // 255 asks for the tie mode to be worked out; any other value is used as given, together with
    // the goals from the arguments.
    if (tieMode == 255) {
        if (vsComputer) {
            tieMode = ApplyTieModeRule(a.tournamentKind ? 2 : 0, a.matchKind, a.legType, a.round, a.cupFlag);
        } else if (a.severalPerSide) {
            tieMode = 1;
        } else if (a.tournamentKind == 5) {
            // A first-leg record selects mode 4 and its goals replace the arguments' goals; the
            // aggregate step near the end writes them to the teams.
            tieMode = a.hasCupRecord ? 4 : 0;
            if (a.hasCupRecord) {
                homeGoal = a.cupRecordHomeGoal;
                awayGoal = a.cupRecordAwayGoal;
            }
        } else {
            tieMode = a.tournamentKind ? 2 : 1;
        }
    }
    // Against the computer this gives 3 with several users per side and 0 otherwise; between users
    // it gives 2 and 1.
    const int gameType = a.severalPerSide ? (vsComputer ? 3 : 2) : (vsComputer ? 0 : 1);
    if (!SetMatch(m, env, &ctx, gameType, a.stadiumId, a.weather, a.difficulty, tieMode, a.matchTime))
        return false;
    m.mGameSetup.gameMode = a.matchKind == 2 ? 1 : (a.matchKind == 3 || a.cupTypeRoom) ? 2 : 0;
    m.serviceFlag = env.serviceNation == 6 ? 1 : 0;
    // Has to follow SetMatch, which puts 6112 here for game types 1 to 3.
    m.mGameSetup.localPort = LocalPortFor(env.serviceNation, a.enginePort);
    LogInfo("[CGWCSystem::SetPvPMatch] usercnt(%d) bSpectator(%d) bLeft(%d) localUserIdx(%d) spa1(%d) spa2(%d) "
            "idxls(%d) idxrs(%d)",
            m.mGameSetup.userCount, int(a.localSpectator), int(a.localLeft), m.mGameSetup.localUserIndex,
            int(a.addresses[2]), int(a.addresses[3]), a.spectatorSlots[0], a.spectatorSlots[1]);
    // The rebuild zeroes the whole user entries, chat macros included, so CopyChatMacros must come
    // after it.
    if (a.rebuildUsers)
        RebuildLocalUser(m, ctx);
    CopyChatMacros(m, env.chatMacros, a.chat);

    OBTeam* home = env.data ? env.data->FindTeam(a.homeTeamId < 0 ? kDefaultTeamId : a.homeTeamId) : nullptr;
    OBTeam* away = env.data ? env.data->FindTeam(a.awayTeamId < 0 ? kDefaultTeamId : a.awayTeamId) : nullptr;
    if (!home || !away)
        return false;
    // League 78 on either side makes the match international, and so do two different leagues.
    m.mGameIsInternational = (a.homeLeagueId == 78 || a.awayLeagueId == 78 || a.homeLeagueId != a.awayLeagueId);
    m.isHomeTeamOnHomeGround = home->homeStadium == a.stadiumId ? 1 : 0;
    m.isFriendlyGame = a.friendly ? 1 : 0;
    m.isBigGame = a.friendly ? 0 : 1;
    m.isDarbyMatch = a.awayIsHomesRival ? 1 : 0;
    if (a.severalPerSide) {
        m.mMatchImportance = 1;
        m.isFinalGame = 0;
        m.isFirstGameInTournament = 0;
        m.numLegsInTournament = 0;
        m.legNumber = 0;
        // An empty name keeps the default that SetupMatch wrote.
        if (!a.matchName.empty())
            SetRecordText(m.matchName, a.matchName);
    } else {
        m.mMatchImportance = a.final ? 2 : 1;
        m.isFinalGame = a.final ? 1 : 0;
        m.isFirstGameInTournament = a.firstGame ? 1 : 0;
        SetRecordText(m.matchName, a.matchName);
    }
    m.mGameSetup.enableChatSystem = a.chat ? 1 : 0;
    m.mGameSetup.enableAdvChat = 1;

    // Marks the match as a final and switches its closing scenario on. It runs from the switch
    // below, after isFinalGame was set from the arguments, so it can turn a match into a final
    // that a.final did not name.
    auto finalScenario = [&](int endType) {
        m.isFinalGame = 1;
        m.mNISScenarioSettings.isOn = 1;
        m.mNISScenarioSettings.resultRequired = 0;
        m.mNISScenarioSettings.leastWinMargin = 1;
        m.mNISScenarioSettings.nisUserSide = awayComputer ? 1 : 0;
        m.mNISScenarioSettings.endNISType = endType;
    };
    const int legs = a.severalPerSide ? 0 : a.totalLegs, leg = a.severalPerSide ? 0 : a.leg;
    // Cup (1), league (2) and tournament (3) matches: the legs, and the
    // final's scenario when the deciding round is reached.
    auto legsAndFinal = [&](std::uint8_t cup, bool isFinal, int endType) {
        m.isCupGame = cup;
        m.numLegsInTournament = legs;
        m.legNumber = leg;
        if (isFinal)
            finalScenario(endType);
    };
    switch (a.matchKind) {
    case 1:
        m.trophyAssetID = 0;
        // The deciding round depends on the cup flag: round 4 for flag 1, round 2 for flag 2. With
        // any other flag the legs are still written, but no final scenario.
        legsAndFinal(1, (a.cupFlag == 1 && a.round == 4) || (a.cupFlag == 2 && a.round == 2), 9);
        break;
    case 2: legsAndFinal(0, a.round == 4, 7); break;
    case 3:
        // The room's tournament round, not the cup round, decides the final.
        if (!a.severalPerSide)
            legsAndFinal(0, a.tournamentRound == 4, 7);
        break;
    default:
        if (a.severalPerSide)
            break;
        m.isCupGame = a.cupTypeRoom ? 1 : 0;
        if (a.cupTypeRoom && a.cupStage == 2) {
            m.isFinalGame = 1;
            m.numLegsInTournament = m.legNumber = a.totalLegs;
            m.mNISScenarioSettings.isOn = 0;
        }
        break;
    }
    // Only a friendly outside a tournament keeps the wait time the record already had.
    if (!a.friendly || a.tournamentKind)
        m.mGameSetup.waitTime = 0;
    m.disablePlayerInjuryTime = 0;
    if (env.services)
        SetupAdBoards(m, env, a.cupTypeRoom, a.eventFlag, vsComputer, a.matchKind);
    // The sides are built before the aggregate goals and the team ball type are written below, so
    // those values stand over whatever the callback left there.
    if (!a.buildTeams || !a.buildTeams(m, a.sideValues[0], a.sideValues[1]))
        return false;
    // Mode 4 carries the earlier score into this match: goals of 2 and 1 become the teams'
    // aggregates, and the away-goal rule that SetupMatch turned off is turned on.
    if (tieMode == 4) {
        m.teams[0].aggregategoals = homeGoal;
        m.teams[1].aggregategoals = awayGoal;
        m.mUseAwayGoalRule = 1;
    }
    if (a.tournamentKind == 5)
        m.mNisSkipMode = 0;
    m.ballType = std::uint16_t(BallTypeOfIndex(a.ballIndex));
    m.teams[0].ballType = BallTypeOfIndex(a.ballIndex);
    m.isBeginnerMatch = a.beginnerMatch ? 1 : 0;
    if (a.severalPerSide)
        LogInfo("Start Game : home: %d (%d, %d) (%d, %d), away: %d (%d, %d), (%d, %d) [%d]", a.homeTeamId,
                int(a.addresses[0]), a.ports[0], int(a.addresses[2]), a.ports[0], a.awayTeamId, int(a.addresses[1]),
                a.ports[1], int(a.addresses[3]), a.ports[1], m.mGameSetup.localUserIndex);
    return true;
}

// Every user entry gets the same ten macros, so it doesn't matter which one is the local user's.
// When enabled, macros must point to at least ten strings; when disabled or null, the fields are
// zeroed.
void CopyChatMacros(Tarn::CParMatch& m, std::u16string const* macros, bool enabled)
{
    for (Tarn::SUser& u : m.users)
        for (int i = 0; i < 10; ++i) {
            if (enabled && macros)
                SetRecordText(u.chatMacros[i], macros[i]);
            else
                std::memset(u.chatMacros[i], 0, sizeof u.chatMacros[i]);
        }
}

// Needs a team known to the data, at most 29 players and a fill callback, all checked before the
// record is touched. A later failure leaves the team and the players set so far in place.
bool BuildTeam(Tarn::CParMatch& m, SMatchSetupEnv const& env, SMatchTeam const& side, FillPlayerArgs const& fill)
{
    const std::int32_t teamId = side.team.teamId < 0 ? kDefaultTeamId : side.team.teamId;
    if (!env.data || !env.data->FindTeam(teamId) || side.players.size() > 29 || !fill)
        return false;
    if (!SetupTeam(m, env, side.team))
        return false;
    // Sorting works on a copy, so the caller's list keeps its order. The first eleven are never
    // moved, and a list of 16 or fewer is not sorted at all.
    std::vector<std::int32_t> order = side.players;
    // The substitutes (11 to 15) and the reserves (16 on) each in id order.
    if (order.size() > 16) {
        std::stable_sort(order.begin() + 11, order.begin() + 16);
        std::stable_sort(order.begin() + 16, order.end());
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        SPlayerSetupArgs p;
        p.side = side.team.side;
        p.index = int(i);
        p.playerId = order[i];
        p.bonus1 = side.values.teamValue;
        p.boostLevel = side.values.boostLevel;
        p.bonus3 = side.values.abilityBonus;
        // Read back from the record because SetupTeam may have taken it from the first tactic
        // block and not from formationId.
        p.teamFormationId = m.teams[side.team.side == 1 ? 0 : 1].customFormation[0].baseFormationID;
        // The callback receives the id, index and bonuses set above and completes the rest for
        // SetPlayer. The first player that either one refuses ends the build.
        if (!fill(p) || !SetPlayer(m, p))
            return false;
    }
    return true;
}
