#pragma once
// Building a match record before a match: the match-level defaults, the
// settings from the options and the room, the team values, and the small
// tables the room match set-up draws from.
#include "engine/interface/parmatch.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class COBPermanentData;
class CGameContext;
class IMatchServices;

// What a set-up reads of the rest of the client. Defaults stand for absent
// subsystems.
struct SMatchSetupEnv {
    COBPermanentData const* data = nullptr;
    int serviceNation = 4;
    bool coopRoom = false;
    bool cupTypeRoom = false; // the world-cup room kind
    // Folders of the replays and movies ("Movie") and of the screenshots
    // ("Screen Shots") in the user's documents folder.
    std::string movieFolder = "Movie";
    std::string screenshotFolder = "Screen Shots";
    std::tm now {};
    std::uint32_t milliseconds = 0; // the system's millisecond timer
    // A fixed seed for the match record (OB2_MATCH_SEED); 0 leaves the
    // record's seed as the match kind sets it.
    std::uint32_t matchSeed = 0;
    // The client's translation of a fixed text, as 8-bit record text.
    std::function<std::string(std::u16string_view)> localize;
    // Client options.
    int optionEffect = 10, optionExpounder = 10, optionCamera = 0;
    int optionCameraHeight = 0, optionCameraZoom = 0, optionGraphicDetail = 0, optionSkin = 0;
    // The application object's bandwidth and latency values.
    int bandwidth = 0, latency = 0;
    // Difficulty entry `level` of the static data and its difficulty value;
    // false when there is none.
    std::function<bool(int level, Tarn::SDifficultySettings& entry, int& value)> difficulty;
    // The rest of the client as the room set-up reads it (names, tips,
    // bonuses, side records); null leaves those steps out.
    IMatchServices* services = nullptr;
    // The user's ten chat macros, copied into every user record of a room
    // match; null copies none.
    std::u16string const* chatMacros = nullptr;
};

// Every user record of the match gets the ten chat macros (narrowed to the
// record's field), or all ten cleared when chat is off.
void CopyChatMacros(Tarn::CParMatch& m, std::u16string const* macros, bool enabled);

// The record field values of a weather code.
int WeatherFlagOf(int weatherCode);
int LightingOf(int weatherCode);
// The engine's ball type for the room's ball index 0 to 9 (10 otherwise).
int BallTypeOfIndex(int index);
// Tie mode by match kind, leg type, round and cup flag; other kinds keep it.
int ApplyTieModeRule(int tieMode, int matchKind, int legType, int round, int cupFlag);
// The local port: 7299 for service nations 4 to 7, 6112 otherwise; the
// engine's own port when it reports one (not negative).
int LocalPortFor(int serviceNation, int enginePort);
// The short name of a team not in the static data: its first 4 characters
// when it holds a Korean syllable, else its first 8.
std::u16string FallbackShortName(std::u16string_view name);
// "folder/YYYYMMDDhhmmss" + extension for the local time t (replays,
// movies, screenshots; the engine opens them as native paths).
std::string StampedPath(std::tm const& t, std::string const& folder, char const* extension);
// Copies text as UTF-8 into a fixed field, cut before the field's last byte
// at a character boundary.
void SetRecordText(char* field, std::size_t n, std::u16string_view text);
template <std::size_t N> void SetRecordText(char (&field)[N], std::u16string_view text)
{
    SetRecordText(field, N, text);
}

// Match-level defaults for game type 0 to 4; false for an unknown stadium.
bool SetupMatch(Tarn::CParMatch& m, SMatchSetupEnv const& env, int gameType, int stadiumId, int weather, int tieMode);
// SetupMatch, then the settings from the difficulty table, the options and
// the room (`ctx` may be null outside a room).
// The static data's difficulty table as the set-up's difficulty source: the
// entry's settings and its row id as the difficulty value (a level past the
// table reads its last entry; an empty table the default settings with
// value 0).
std::function<bool(int level, Tarn::SDifficultySettings& entry, int& value)>
DifficultyTableSource(COBPermanentData const* data);

bool SetMatch(Tarn::CParMatch& m, SMatchSetupEnv const& env, CGameContext const* ctx, int gameType, int stadiumId,
              int weather, int difficulty, int tieMode, int halfLengthSeconds, int loadingKind = 0,
              int loadingArgument = 0, bool noSkin = false);

// The values of one side that SetupTeam writes.
struct SSetupTeamArgs {
    int side = 1; // 1 home (teams[0]), 0 away (teams[1])
    std::int32_t leagueId = 0, teamId = 0, assetId = 0, genericKitId = 0, countryId = 0;
    bool userTeam = false;
    bool noBanner = false;
    std::u16string name;
    std::int32_t teamChemistry = 0, tacticValues[5] = {}, points = 0, teamsInLeague = 0, captainId = 0,
                 transfersIn = 0, numPlayers = 0, speechLanguage = 0, tacticValues2[4] = {}, rank = 0, formation = 0,
                 mentality = 0;
    // Skill-move items: item id and slot 1 to 4.
    struct SkillMove {
        std::int32_t item;
        int slot;
    };
    std::vector<SkillMove> skillMoves;
    // The four tactic blocks (134 bytes each: formation id first, then ten
    // slots of i32 a, i32 b, u8 role, u8 style); empty without.
    std::vector<std::uint8_t> tacticBlocks;
    std::int32_t formationId = 0; // without tactic blocks
};
bool SetupTeam(Tarn::CParMatch& m, SMatchSetupEnv const& env, SSetupTeamArgs const& a);

// What SetPlayer reads of the game data for one player of the match team;
// the game data's lookups fill it (card, static player, condition record).
struct SPlayerSetupArgs {
    int side = 1; // 1 home (teams[0], mTeamSide 0), 0 away
    int index = 0;
    std::int32_t playerId = 0;
    bool staticFound = false;
    // Static player data.
    std::u16string staticName, staticName2, displayName1, displayName2;
    std::int32_t assetId = -1, weight = 0, height = 0, age = 0, rosterType = 0, celebration = 0, headValue = 0;
    bool hasOriginalName = false, leftFooted = false, boosted = false;
    std::int32_t appearanceIdsA[11] = {}, appearanceIdsB[11] = {}, appearanceValues[18] = {};
    // Card data.
    std::int32_t cardType = 0, faceValue = 0, initialMorale = 0;
    std::int32_t cardValues[37] = {}; // in attribute order
    // Condition record.
    bool hasCondition = false;
    int conditionValue = 0, conditionLevel = 2, suspensions = 0;
    std::int32_t fatigue = 0;
    // Positions in the four tactics, the main one first.
    std::int32_t positions[4] = {};
    std::u16string displayName;
    // Adjustments from the team set-up.
    int celebrationArg = -1, ejected = 0, morale = 0;
    bool halveAttributes = false, positionAdaptability = false;
    int bonus1 = 0, bonus2 = 0, bonus3 = 0, boostLevel = 0;
    std::int32_t markPlayerId = -1;
    // The main formation of the player's team (its first custom
    // formation's), which the formation adjustments are read for.
    std::int32_t teamFormationId = 0;
    // Game data tables: the condition table and the two adjustments by
    // attribute (the rating curve is the game data's rule).
    std::vector<int> conditionTable;
    int positionAdjust[37] = {};
    int formationAdjust[37] = {};
};
// The bonus every attribute of the player gets.
int CommonAttributeBonus(SPlayerSetupArgs const& a);
// Fills player `a.index` of the side; false when the static player is
// missing or the index is outside the 30 players.
bool SetPlayer(Tarn::CParMatch& m, SPlayerSetupArgs const& a);

// The three values a side's team build hands every player: the team value
// (first attribute bonus), the boost level and the ability bonus (third
// attribute bonus).
struct SSideValues {
    int teamValue = 0, boostLevel = 0, abilityBonus = 0;
};

// The arguments of the two-side set-up of a room match, as the room gives
// them (the names follow the set-up's argument log).
struct SPvPMatchArgs {
    std::int32_t homeTeamId = 0, awayTeamId = 0;
    std::int32_t homeLeagueId = 0, awayLeagueId = 0;
    std::uint32_t addresses[4] = {}; // home leader, away leader, lower and higher spectator; 0 computer
    // The room slot codes of the lower and the higher spectator seat (77
    // for a side without a group), for the set-up's log.
    int spectatorSlots[2] = {77, 77};
    std::int32_t ports[2] = {}, controllers[2] = {};
    std::uint32_t gameId = 0;
    int stadiumId = 0, weather = 0;
    bool friendly = false;
    int matchTime = 300; // half length in seconds
    int tournamentKind = 0;
    bool final = false, firstGame = false;
    int leg = 0, totalLegs = 0;
    bool practice = false;
    int difficulty = -1, matchKind = 0, cupFlag = 0, day = 0, round = 0, group = 0, cupId = 0, legType = 0;
    int homeGoal = 0, awayGoal = 0, tieMode = 255;
    std::u16string banner, matchName;
    bool beginnerAdvantage = false, chat = true;
    int ballIndex = 0;
    bool localLeft = true, localSpectator = false, rebuildUsers = true;
    // What the room and the data say besides.
    bool cupTypeRoom = false;
    bool eventFlag = false;
    int cupStage = 0;        // the cup-type room's stage; its third (2) is the final
    int tournamentRound = 0; // the room's tournament round (kind 3 finals at 4)
    bool hasCupRecord = false;
    int cupRecordHomeGoal = 0, cupRecordAwayGoal = 0;
    bool awayIsHomesRival = false;
    int loadingKind = 0;
    int enginePort = -1; // the match object's own port, negative for none
    // The form for rooms with several users per side: the room may call the
    // match against the computer itself, and the room's kind 1 and 2 fields
    // alone reach the record.
    bool severalPerSide = false;
    bool vsComputerRoom = false;
    // The local user's team record is a beginner's (low manager level and
    // room rank).
    bool beginnerMatch = false;
    // The three values of each side's team build: home [0], away [1].
    SSideValues sideValues[2];
    // Builds both sides into the record (home first); false fails the set-up.
    std::function<bool(Tarn::CParMatch&, SSideValues const& home, SSideValues const& away)> buildTeams;
};
// Both forms of the two-side set-up of a room match.
bool SetPvPMatch(Tarn::CParMatch& m, SMatchSetupEnv const& env, CGameContext const& ctx, SPvPMatchArgs const& a);
// The users of the record rebuilt from the room: only the local user.
void RebuildLocalUser(Tarn::CParMatch& m, CGameContext const& ctx);
// One user entry of the record from a room user: name, address in host
// order, side (0 lower group, 1 higher, 2 spectator), controller, leader.
struct USERINFO;
void FillMatchUser(Tarn::SUser& r, USERINFO const& u, CGameContext const& ctx);

// A side of the match as the game context holds it: the team's set-up
// values (SetupTeam's arguments) and its player ids in lineup order.
struct SMatchTeam {
    SSetupTeamArgs team;
    std::vector<std::int32_t> players; // at most 29
    SSideValues values;
};
// Looks a player of the side up in the game data and fills its SetPlayer
// arguments (index, side and id already set); false when the card or the
// player is missing.
using FillPlayerArgs = std::function<bool(SPlayerSetupArgs&)>;
// The team builder: SetupTeam, then every player through SetPlayer. Fails
// when the static team, a player or a card is missing, or the list is too
// long.
bool BuildTeam(Tarn::CParMatch& m, SMatchSetupEnv const& env, SMatchTeam const& side, FillPlayerArgs const& fill);
