/*
 * Folds a match record into small checksums: one byte for the match, one for each of the two teams
 * and one for each player slot of a team. Compute resets the accumulators and walks the record as
 * raw bytes, guided by step tables that give offset, kind and log label. Each accumulator carries
 * a running key from byte to byte, so the order of steps is part of the result, and both sides of
 * a comparison must walk in the same order. Serialize and Parse move only the sums, and Compare
 * reports which parts differ. A difference inside one player's slot shows up in that player's byte
 * alone.
 */
#include "engine/bridge/net/matchchecksum.h"

#include <cstddef>
#include <cstring>
#include <iterator>

namespace MPPS {
namespace {

// The record's fields by their byte offsets (the layout is pinned by the
// record's static_asserts): a team's and a player slot's relative to the
// block. Texts carry their capacity, raw blocks their length.
enum Kind : std::uint8_t { kI32, kU32, kI16U, kFlag, kText, kRaw };

// Block starts and strides in bytes. Six user slots of 1344 bytes run from 0x24654 to 0x265D4,
// where the first of the game settings read by the match walk lies.
constexpr std::size_t kUsers = 0x24654, kUserStride = 1344;
constexpr std::size_t kAdboards = 0x26E7C, kAdboardStride = 104;
constexpr std::size_t kDifficulty = 0x26990;
// Team blocks start at 0x10 in the record, so team 1 begins at 16 + 74504 = 74520. The item,
// player and formation numbers below count from the start of a team, not of the record.
constexpr std::size_t kTeams = 0x10, kTeamStride = 74504;
constexpr std::size_t kItemStride = 1568;
constexpr std::size_t kPlayers = 0x1AE0, kPlayerStride = 2208;
constexpr std::size_t kFormations = 0x11ED0, kFormationStride = 196;
constexpr std::size_t kUserCount = 0x24630;

// The walks read through a byte pointer, so the compiler would not notice a moved field by itself.
// These checks break the build when a block start, a stride or one of the listed arrays shifts.
// They do not look at the single offsets in the step tables, which have to be brought in line by
// hand when a field moves inside a block.
static_assert(offsetof(Tarn::CParMatch, users) == kUsers && sizeof(Tarn::SUser) == kUserStride);
static_assert(offsetof(Tarn::CParMatch, mCustomAdboards) == kAdboards && sizeof(Tarn::SAdBoard) == kAdboardStride);
static_assert(offsetof(Tarn::CParMatch, teams) == kTeams && sizeof(Tarn::STeam) == kTeamStride);
static_assert(sizeof(Tarn::SItem) == kItemStride && offsetof(Tarn::STeam, players) == kPlayers);
static_assert(sizeof(Tarn::SPlayer) == kPlayerStride && offsetof(Tarn::STeam, customFormation) == kFormations);
static_assert(sizeof(Tarn::SCustomFormation) == kFormationStride);
static_assert(offsetof(Tarn::CParMatch, mGameSetup.userCount) == kUserCount);
static_assert(offsetof(Tarn::CParMatch, tutorialGoalMsg) == 0x280FA && sizeof(Tarn::CParMatch::tutorialGoalMsg) == 1024);
static_assert(offsetof(Tarn::STeam, shortName) == 0x1ACD && sizeof(Tarn::STeam::shortName) == 16);
// Ten texts of 128 bytes take 1280 bytes from 0x184 and end at 0x684, exactly where kPlayerSecond
// goes on with the player's dbId.
static_assert(offsetof(Tarn::SPlayer, entitlements) == 0x184 && sizeof(Tarn::SPlayer::entitlements) == 10 * 128);
static_assert(offsetof(Tarn::STeam, prevMatchResults) == 0x12220 && sizeof(Tarn::STeam::prevMatchResults) == 20);

// Upper bounds for counts that are read from the record itself. They must match the array sizes
// asserted above, or a large count would carry the walk into the fields behind the array.
constexpr std::int32_t kMaxEntitlements = 10;
constexpr std::int32_t kMaxPrevMatchResults = 20;

// Copies the four bytes instead of casting the pointer, which keeps the read valid whatever the
// alignment and type of the memory behind it. The value comes out in the machine's byte order.
std::int32_t ReadInt(std::uint8_t const* p)
{
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Limits a count from the record to 0..hi, so a negative one means no elements: with hi 6, -3
// gives 0, 4 stays 4 and 9 gives 6. It expects hi to be zero or more.
std::int32_t Clamp(std::int32_t v, std::int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; }

} // namespace

// One field of a walk. The tables are lists of these, and their order is the order of folding, so
// moving, adding or dropping an entry changes the sums and must happen on both sides of a
// comparison at once.
struct MatchChecksum::Step {
    char const* label; // null: folded, never logged
    Kind kind;
    // Counted from the base pointer handed to FoldStep, which is the record, a team, a player slot
    // or a formation depending on the walk. A step used with the wrong base reads unrelated bytes
    // without an error.
    std::uint32_t offset;
    // Read only for kText, as the capacity, and for kRaw, as the length. The other kinds have a
    // fixed width and carry 0 here.
    std::uint32_t size;
};

namespace {

using Step = MatchChecksum::Step;

// Steps 4 to 83 of the match walk (the adboards come before, the
// difficulty, chat, team and user walks after).
constexpr Step kMatchBody[] = {
    {"mParMatch.ballType", kI16U, 0x24624, 0},
    {"int(mParMatch.mGameType)", kI32, 0x24628, 0},
    {"int(mParMatch.mGameSetup.mode)", kI32, 0x2462C, 0},
    {"mParMatch.mGameSetup.enableChatSystem", kFlag, 0x24649, 0},
    {"mParMatch.mGameSetup.enableItemSystem", kFlag, 0x2464A, 0},
    {"mParMatch.mGameSetup.enableAdvChat", kFlag, 0x2464B, 0},
    {"mParMatch.mGameSetup.enableBallIntroNIS", kFlag, 0x2464C, 0},
    {"int(mParMatch.mGameSetup.gameMode)", kI32, 0x24640, 0},
    {"mParMatch.mNISScenarioSettings.isOn", kFlag, 0x26974, 0},
    {"int(mParMatch.mNISScenarioSettings.endNISType)", kI32, 0x2698C, 0},
    {"mParMatch.mNISScenarioSettings.resultRequired", kI32, 0x26978, 0},
    {"mParMatch.mNISScenarioSettings.leastWinMargin", kI32, 0x2697C, 0},
    {"mParMatch.mNISScenarioSettings.mostLoseMargin", kI32, 0x26980, 0},
    {"mParMatch.mNISScenarioSettings.leastGoalsRequired", kI32, 0x26984, 0},
    {"mParMatch.mGameSettings.pauseTime", kU32, 0x2660C, 0},
    {"mParMatch.mGameSettings.numHalfLengthMinutes", kU32, 0x265D4, 0},
    {"mParMatch.mGameSettings.numGameSpeed", kU32, 0x265D8, 0},
    {"mParMatch.mGameSettings.numGameDifficulty", kU32, 0x265DC, 0},
    {"int(mParMatch.mGameSettings.typeOfBandwidth)", kI32, 0x265E4, 0},
    {"int(mParMatch.mGameSettings.typeOfVariableLatency)", kI32, 0x265E8, 0},
    {"int(mParMatch.mGameSettings.typeOfSystemTick)", kI32, 0x265EC, 0},
    {"mParMatch.mGameSettings.bForceRelay", kFlag, 0x265F0, 0},
    {"mParMatch.mGameSettings.bEnableReferee", kFlag, 0x265F1, 0},
    {"mParMatch.mGameSettings.bEnableLinesmen", kFlag, 0x265F2, 0},
    {"mParMatch.mGameSettings.framesBetweenHeartbeat", kI32, 0x265F4, 0},
    {"mParMatch.mGameSettings.bReplayInputs", kFlag, 0x26611, 0},
    {"mParMatch.mGameSettings.numHalfLengthSeconds", kU32, 0x26924, 0},
    {"mParMatch.mGameSettings.numInjuryFrequency", kU32, 0x26918, 0},
    {"mParMatch.mGameSettings.numChanceOfWinding", kU32, 0x2691C, 0},
    {"mParMatch.mGameSettings.bLoadHighlightsReplay", kFlag, 0x26715, 0},
    {"mParMatch.mScenarioSettings.bEnabled", kFlag, 0x26934, 0},
    {"int(mParMatch.mScenarioSettings.extratimeFormat)", kI32, 0x26938, 0},
    {"int(mParMatch.mScenarioSettings.startingHalf)", kI32, 0x2693C, 0},
    {"mParMatch.mScenarioSettings.timeRemaining", kI32, 0x26940, 0},
    {"mParMatch.mScenarioSettings.ballPosition", kI32, 0x26944, 0},
    {"mParMatch.mScenarioSettings.ballPossession", kI32, 0x26948, 0},
    {nullptr, kRaw, 0x2694C, 40},
    {"int(mParMatch.mNisSkipMode)", kI32, 0x27224, 0},
    {"int(mParMatch.mMatchImportance)", kI32, 0x26E78, 0},
    {"mParMatch.stadiumSize", kI32, 0x27228, 0},
    {nullptr, kText, 0x2722C, 64},
    {"mParMatch.isSmallStadium", kFlag, 0x2726C, 0},
    {"mParMatch.isHomeTeamOnHomeGround", kFlag, 0x2726D, 0},
    {"mParMatch.isFriendlyGame", kFlag, 0x2726F, 0},
    {"mParMatch.isBigGame", kFlag, 0x27270, 0},
    {"mParMatch.isDarbyMatch", kFlag, 0x27271, 0},
    {"mParMatch.isCupGame", kFlag, 0x27272, 0},
    {"mParMatch.isFinalGame", kFlag, 0x27273, 0},
    {"mParMatch.isPartyMatch", kFlag, 0x27275, 0},
    {"mParMatch.isPracticeMode", kFlag, 0x27274, 0},
    {"mParMatch.isForfeited", kFlag, 0x27276, 0},
    {"mParMatch.isFirstGameInTournament", kFlag, 0x27277, 0},
    {"mParMatch.numLegsInTournament", kI32, 0x27278, 0},
    {"mParMatch.legNumber", kI32, 0x2727C, 0},
    {"mParMatch.trophyAssetID", kI32, 0x27280, 0},
    {nullptr, kText, 0x27284, 256},
    {nullptr, kText, 0x27384, 256},
    {"mParMatch.mHalfLengthInSeconds", kI32, 0x27484, 0},
    {"mParMatch.mGameTimeInSeconds", kI32, 0x27488, 0},
    {"mParMatch.mGameWentToExtraTime", kFlag, 0x2748C, 0},
    {"mParMatch.mGameWentToPenaltyKicks", kFlag, 0x2748D, 0},
    {"mParMatch.mGameIsInternational", kFlag, 0x2748E, 0},
    {"mParMatch.refereeID", kI32, 0x27490, 0},
    {nullptr, kText, 0x27494, 64},
    {"mParMatch.rivalryHistory.homeWins", kI32, 0x274D4, 0},
    {"mParMatch.rivalryHistory.homeDraws", kI32, 0x274D8, 0},
    {"mParMatch.rivalryHistory.awayWins", kI32, 0x274DC, 0},
    {"mParMatch.rivalryHistory.awayDraws", kI32, 0x274E0, 0},
    {"mParMatch.rivalryHistory.matchesPlayed", kI32, 0x274E4, 0},
    {"mParMatch.matchDateMonth", kI32, 0x274E8, 0},
    {nullptr, kRaw, 0x274EC, 16},
    {"mParMatch.mUseAwayGoalRule", kFlag, 0x274FC, 0},
    {"mParMatch.stadiumID", kI32, 0x27500, 0},
    {"mParMatch.lighting", kI32, 0x27504, 0},
    {"mParMatch.weather", kI32, 0x27508, 0},
    {"mParMatch.tieMode", kI32, 0x2750C, 0},
    {"mParMatch.simEngineRandomSeed", kI32, 0x280F4, 0},
    {"mParMatch.disablePlayerInjuryTime", kFlag, 0x280F8, 0},
    {"mParMatch.existTutorialGoalMsg", kFlag, 0x280F9, 0},
    {nullptr, kText, 0x280FA, 1024},
};
// Ends with the count of previous results on purpose: the results follow it directly and are
// folded by WalkTeams under that count, which a fixed table cannot express. Offsets are relative
// to the team.
constexpr Step kTeamFirst[] = {
    {"team.leagueId", kI32, 0x1898, 0},
    {"team.dbId", kI32, 0x189C, 0},
    {"team.assetID", kI32, 0x18A0, 0},
    {"team.countryID", kI32, 0x18A4, 0},
    {"team.customKitID", kI32, 0x1928, 0},
    {"team.customClubCrestID", kI32, 0x192C, 0},
    {"team.customClubBannerID", kI32, 0x1930, 0},
    {"team.customKitLogo.teamLogoId", kI32, 0x1A34, 0},
    {nullptr, kText, 0x1934, 256},
    {nullptr, kI32, 0x1A38, 0},
    {nullptr, kRaw, 0x1A3C, 16},
    {"team.overrideTeamName", kFlag, 0x1A4C, 0},
    {nullptr, kText, 0x1A4D, 128},
    {nullptr, kText, 0x1ACD, 16},
    {"team.isUser", kFlag, 0x1ADD, 0},
    {nullptr, kRaw, 0x11DA0, 44},
    {"team.teamKit.kitID", kI32, 0x11DCC, 0},
    {"team.teamKit.transitionId", kI32, 0x11DD0, 0},
    {"int(team.teamKit.nRenderingKit)", kI32, 0x11DD4, 0},
    {"team.teamKit.nDryWet", kI32, 0x11DD8, 0},
    {"team.teamKit.nWrinklePattern", kI32, 0x11DDC, 0},
    {"team.teamKit.nCollarType", kI32, 0x11DE0, 0},
    {"team.teamKit.nFontNumber", kI32, 0x11DE4, 0},
    {"team.teamKit.nJerseyFrontNumberPlacement", kI32, 0x11DE8, 0},
    {"team.teamKit.nJerseyBackNumberPlacement", kI32, 0x11DEC, 0},
    {"team.teamKit.nJerseyNamePlacement", kI32, 0x11DF0, 0},
    {"team.teamKit.nShortNumberPlacement", kI32, 0x11DF4, 0},
    {"team.teamKit.jerseyNumberColorID", kI32, 0x11DF8, 0},
    {"team.teamKit.shortsNumberColorID", kI32, 0x11DFC, 0},
    {"team.teamKit.shortsNumberHotspotID", kI32, 0x11E00, 0},
    {"team.teamKit.isHome", kI32, 0x11E04, 0},
    {"team.teamStats.numCorners", kI32, 0x11E08, 0},
    {"team.teamStats.numOffsides", kI32, 0x11E0C, 0},
    {"team.teamStats.numShotAttempts", kI32, 0x11E10, 0},
    {"team.teamStats.numShotsOnGoal", kI32, 0x11E14, 0},
    {"team.teamStats.numGoals", kI32, 0x11E18, 0},
    {"team.teamStats.numPassAttempts", kI32, 0x11E1C, 0},
    {"team.teamStats.numPasses", kI32, 0x11E20, 0},
    {"team.teamStats.numFouls", kI32, 0x11E24, 0},
    {"team.teamStats.numYellowCards", kI32, 0x11E28, 0},
    {"team.teamStats.numRedCards", kI32, 0x11E2C, 0},
    {"team.teamStats.numTackleAttempts", kI32, 0x11E30, 0},
    {"team.teamStats.numTackles", kI32, 0x11E34, 0},
    {"team.teamStats.numPenaltyGoals", kI32, 0x11E38, 0},
    {"team.teamStats.numSaves", kI32, 0x11E3C, 0},
    {"team.teamStats.numGoalsConceded", kI32, 0x11E40, 0},
    {"team.teamStats.numGoalKick", kI32, 0x11E44, 0},
    {"team.teamStats.shootOutScore", kI32, 0x11E48, 0},
    {"team.teamStats.possessionPercentage", kI32, 0x11E4C, 0},
    {"team.teamStats.defposstime", kI32, 0x11E50, 0},
    {"team.teamStats.attposstime", kI32, 0x11E54, 0},
    {"team.teamStats.midposstime", kI32, 0x11E58, 0},
    {"team.teamStats.leftposstime", kI32, 0x11E5C, 0},
    {"team.teamStats.rightposstime", kI32, 0x11E60, 0},
    {"team.teamStats.centerposstime", kI32, 0x11E64, 0},
    {"int(team.teamStats.result)", kI32, 0x11E68, 0},
    {"team.mCaptainId", kI32, 0x121E0, 0},
    {"team.numInjured", kI32, 0x121E4, 0},
    {"team.numSuspended", kI32, 0x121E8, 0},
    {"team.numPlayers", kI32, 0x121EC, 0},
    {"team.speechLanguage", kI32, 0x121F0, 0},
    {"team.genericKitId", kI32, 0x121F4, 0},
    {"team.ballType", kI32, 0x121F8, 0},
    {"team.simRank", kI32, 0x121FC, 0},
    {"team.points", kI32, 0x12200, 0},
    {"team.rank", kI32, 0x12204, 0},
    {"team.teamChemistry", kI32, 0x12208, 0},
    {"team.teamsinleague", kI32, 0x1220C, 0},
    {"team.gamesplayed", kI32, 0x12210, 0},
    {"team.leagueGamesPlayed", kI32, 0x12214, 0},
    {"team.numOfTransfersIn", kI32, 0x12218, 0},
    {"team.prevMatchResultsCount", kI32, 0x1221C, 0},
};
// Takes up at 0x12234, right behind the 20 result bytes at 0x12220. The raw entries have no label,
// so a difference in them changes the team's sum but leaves no line in the log.
constexpr Step kTeamSecond[] = {
    {"team.wins", kI32, 0x12234, 0},
    {"team.losses", kI32, 0x12238, 0},
    {"team.draws", kI32, 0x1223C, 0},
    {"team.maxleagueposifwin", kI32, 0x12240, 0},
    {"team.maxleagueposifdraw", kI32, 0x12244, 0},
    {"team.maxleagueposiflose", kI32, 0x12248, 0},
    {"team.minleagueposifwin", kI32, 0x1224C, 0},
    {"team.minleagueposifdraw", kI32, 0x12250, 0},
    {"team.minleagueposiflose", kI32, 0x12254, 0},
    {"team.aggregategoals", kI32, 0x12258, 0},
    {"team.formationIndexInDb", kI32, 0x1225C, 0},
    {"int(team.mentality)", kI32, 0x12260, 0},
    {nullptr, kRaw, 0x12264, 12},
    {nullptr, kRaw, 0x12270, 20},
    {"team.mNumPkShootoutKickers", kI32, 0x12284, 0},
    {nullptr, kRaw, 0x12288, 44},
    {"team.initialFormation", kI32, 0x122B4, 0},
    {"int(team.initialMentality)", kI32, 0x122B8, 0},
    {nullptr, kRaw, 0x122BC, 12},
    {nullptr, kRaw, 0x122C8, 20},
    {nullptr, kRaw, 0x122DC, 20},
    {nullptr, kRaw, 0x122F0, 16},
    {"team.hasLicensedBanner", kFlag, 0x12300, 0},
    {"team.isFirstGameInTournament", kFlag, 0x12301, 0},
    {"team.nextPlayerLossWillForfeit", kFlag, 0x12302, 0},
    {"team.forfeit", kFlag, 0x12303, 0},
};
// These two lie directly behind the four deke slots (0x1880 + 4 * 4 = 0x1890) and are folded after
// them, late in the team walk although they sit before the fields of kTeamFirst.
constexpr Step kTeamDekes[] = {
    {"team.dekeEnergyPenalty", kI32, 0x1890, 0},
    {"team.dekeCoolTimeInSecs", kI32, 0x1894, 0},
};
// The part of a player slot up to the number of entitlements. The table is split here because the
// texts that follow are folded only as far as this number goes.
constexpr Step kPlayerFirst[] = {
    {nullptr, kText, 0x100, 128},
    {"player.numEntitlements", kI32, 0x180, 0},
};
// The rest of a player slot, from behind the entitlement texts. Offsets skip some places, for
// example from 0x754 to 0x75C, and bytes that no step names have no influence on the sum.
constexpr Step kPlayerSecond[] = {
    {"player.dbId", kI32, 0x684, 0},
    {"int(player.mDbPosition)", kI32, 0x688, 0},
    {"int(player.mInitialDbPosition)", kI32, 0x68C, 0},
    {"int(player.mDbPreferredPosition)", kI32, 0x690, 0},
    {"player.mTeamSide", kI32, 0x694, 0},
    {"player.assetID", kI32, 0x698, 0},
    {"player.hasOriginalName", kFlag, 0x69C, 0},
    {"player.playerStats.numMinutesPlayed", kI32, 0x74C, 0},
    {"player.playerStats.numShotAttempts", kI32, 0x750, 0},
    {"player.playerStats.numShotsOnGoal", kI32, 0x754, 0},
    {"player.playerStats.numGoals", kI32, 0x75C, 0},
    {"player.playerStats.numSeasonGoals", kI32, 0x760, 0},
    {"player.playerStats.numCupGoals", kI32, 0x764, 0},
    {"player.playerStats.numOwnGoals", kI32, 0x768, 0},
    {"player.playerStats.numPenaltyGoals", kI32, 0x76C, 0},
    {"player.playerStats.numAssists", kI32, 0x774, 0},
    {"player.playerStats.numPassAttempts", kI32, 0x778, 0},
    {"player.playerStats.numPasses", kI32, 0x780, 0},
    {"player.playerStats.numFouls", kI32, 0x78C, 0},
    {"player.playerStats.numFoulsAgainst", kI32, 0x790, 0},
    {"player.playerStats.numYellowCards", kI32, 0x794, 0},
    {"player.playerStats.numRedCards", kI32, 0x798, 0},
    {"player.playerStats.numTackleAttempts", kI32, 0x79C, 0},
    {"player.playerStats.numTackles", kI32, 0x7A0, 0},
    {"player.playerStats.numSaves", kI32, 0x7A4, 0},
    {"player.playerStats.numGoalsConceded", kI32, 0x7A8, 0},
    {"player.playerStats.numTouches", kI32, 0x7AC, 0},
    {"player.playerStats.numClearences", kI32, 0x7B8, 0},
    {"player.playerStats.numOffsides", kI32, 0x7BC, 0},
    {"player.playerStats.isFirstAppearance", kFlag, 0x7C0, 0},
    {"player.weight", kI32, 0x800, 0},
    {"player.height", kI32, 0x804, 0},
    {"player.age", kI32, 0x808, 0},
    {"player.isLeftFooted", kFlag, 0x80C, 0},
    {"player.isSuspended", kFlag, 0x80D, 0},
    {"player.isBeingSubbed", kFlag, 0x80E, 0},
    {"player.isEjected", kFlag, 0x80F, 0},
    {"player.isStarter", kFlag, 0x810, 0},
    {"int(player.rosterType)", kI32, 0x814, 0},
    {"player.isInjured", kFlag, 0x818, 0},
    {"player.injuredPart", kI32, 0x81C, 0},
    {"player.ejectedgametime", kI32, 0x820, 0},
    {"player.fatigue", kI32, 0x824, 0},
    {"player.morale", kI32, 0x828, 0},
    {"player.injurySeverity", kI32, 0x82C, 0},
    {nullptr, kRaw, 0x830, 37},
    {"player.markPlayerDBId", kI32, 0x87C, 0},
    {"player.initialMarkPlayerDBId", kI32, 0x880, 0},
    {"int(player.mStyle)", kI32, 0x884, 0},
    {"player.mStyleSkill", kI32, 0x888, 0},
    {"player.celebration", kI32, 0x88C, 0},
    {"player.initialFatigue", kI32, 0x890, 0},
    {"player.initialMorale", kI32, 0x894, 0},
    {"player.initialRedCards", kI32, 0x898, 0},
    {"player.initialInjured", kFlag, 0x89C, 0},
};

// The difficulty walk: five levels, for each the 42 arrays of five in this
// order, from kDifficulty on.
constexpr char const* kDifficultyLabels[] = {
    "mParMatch.mDifficultySettings.cpuBadPassPercent[i]",
    "mParMatch.mDifficultySettings.cpuSetplayAggression[i]",
    "mParMatch.mDifficultySettings.cpuSetplayAccuracy[i]",
    "mParMatch.mDifficultySettings.cpuGoalieSkill[i]",
    "mParMatch.mDifficultySettings.cpuBadTacklePercent[i]",
    "mParMatch.mDifficultySettings.cpuBadMarkballPercent[i]",
    "mParMatch.mDifficultySettings.cpuInterceptSkill[i]",
    "mParMatch.mDifficultySettings.cpuClosedownSpeedScale[i]",
    "mParMatch.mDifficultySettings.cpuGoodClosedownPercent[i]",
    "mParMatch.mDifficultySettings.cpuNormalSprintPercent[i]",
    "mParMatch.mDifficultySettings.cpuAggressiveDifTeamTime[i]",
    "mParMatch.mDifficultySettings.cpuAggressiveDifPlayerTime[i]",
    "mParMatch.mDifficultySettings.cpuCall2ndDefenderTime[i]",
    "mParMatch.mDifficultySettings.cpuMinTimeUpdatingFreedir[i]",
    "mParMatch.mDifficultySettings.cpuMinTimeUpdatingTactic[i]",
    "mParMatch.mDifficultySettings.cpuMinTimeUpdatingRelayTactic[i]",
    "mParMatch.mDifficultySettings.cpuMinTimeReleaseBall[i]",
    "mParMatch.mDifficultySettings.cpuTimeStartToAvoidFromJostling[i]",
    "mParMatch.mDifficultySettings.cpuFrequencyUsingSpecialDribble[i]",
    "mParMatch.mDifficultySettings.cpuLimitMarkedRatingToClearance[i]",
    "mParMatch.mDifficultySettings.cpuMinTimeUnmarkedLongShot[i]",
    "mParMatch.mDifficultySettings.cpuActionErrorRate[i]",
    "mParMatch.mDifficultySettings.cpuShotActionSkill[i]",
    "mParMatch.mDifficultySettings.cpuPressMaxDistNormalTactics[i]",
    "mParMatch.mDifficultySettings.cpuPressMaxDistPressTactics[i]",
    "mParMatch.mDifficultySettings.cpuMaxNumDribblerCoverer[i]",
    "mParMatch.mDifficultySettings.cpuMarkAttackMaxNonSprintSpeed[i]",
    "mParMatch.mDifficultySettings.cpuMinThreatForPressingInDangerousSituation[i]",
    "mParMatch.mDifficultySettings.cpuMinThreatForManMarking[i]",
    "mParMatch.mDifficultySettings.cpuMarkAttackMinDist[i]",
    "mParMatch.mDifficultySettings.cpuMarkAttackMinDistInBox[i]",
    "mParMatch.mDifficultySettings.cpuInAirJostleMaxEngagingTime[i]",
    "mParMatch.mDifficultySettings.cpuInAirJostleMaxNotEngagingTime[i]",
    "mParMatch.mDifficultySettings.cpuDefenderSpeedRatioDuringTransition[i]",
    "mParMatch.mDifficultySettings.cpuMinMarkBallContainDist[i]",
    "mParMatch.mDifficultySettings.cpuForwardTrapMaxTimeAdvance[i]",
    "mParMatch.mDifficultySettings.cpuUseTransitionPressure[i]",
    "mParMatch.mDifficultySettings.humanGoalieSkill[i]",
    "mParMatch.mDifficultySettings.humanInterceptSkill[i]",
    "mParMatch.mDifficultySettings.userMatchHumanGoalieSkill[i]",
    "mParMatch.mDifficultySettings.userMatchTackleDist[i]",
    "mParMatch.mDifficultySettings.userMatchHumanInterceptSkill[i]",
};

} // namespace

// Takes sum and key back to the values of a fresh accumulator. The key matters as much as the sum:
// with a leftover key the same bytes would give another result.
void ChecksumAccumulator::Reset() { *this = ChecksumAccumulator {}; }

// Encodes the byte with the high half of the key, adds the encoded byte to the sum modulo 256 and
// then moves the key on. Because the key depends on what was folded before, the same byte counts
// differently at different places.
void ChecksumAccumulator::FoldByte(std::uint8_t x)
{
    // With key 0x1234 and x 0x56 this is 0x12 ^ 0x56 = 0x44, and 0x44 is what gets added to the
    // sum.
    const std::uint8_t c = std::uint8_t((key >> 8) ^ x);
    sum = std::uint8_t(sum + c);
    // The key steps by the encoded byte taken as signed.
    const std::int32_t s = c >= 128 ? std::int32_t(c) - 256 : std::int32_t(c);
    // An encoded byte of 0xF0 counts as -16, so key + s can drop below zero: key 5 gives -11. The
    // cast to unsigned makes that wrap in a defined way, and the mask keeps the low 16 bits, which
    // are the same as in exact arithmetic modulo 65536.
    key = std::uint16_t((std::uint32_t(key + s) * multiplier + increment) & 0xFFFFu);
}

// A length of zero or less folds nothing and leaves the key where it was, so an empty field has no
// trace of its own in the sum.
void ChecksumAccumulator::FoldBytes(std::int32_t length, void const* bytes)
{
    auto const* b = static_cast<std::uint8_t const*>(bytes);
    for (std::int32_t i = 0; i < length; ++i)
        FoldByte(b[i]);
}

// Splits the value by shifts, lowest byte first, so the folding order does not depend on the
// machine: 258 goes in as 2, 1, 0, 0. Four bytes are folded even for small values.
void ChecksumAccumulator::FoldInt(std::int32_t value)
{
    const std::uint32_t u = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        FoldByte(std::uint8_t(u >> (8 * i)));
}

// Puts the match, both teams and their player slots back to the same starting state. Since each
// has its own accumulator, one part's bytes never shift the key of another.
void MatchChecksum::Reset()
{
    m_match.Reset();
    for (TeamChecksum& t : m_teams) {
        t.team.Reset();
        for (ChecksumAccumulator& p : t.players)
            p.Reset();
    }
}

// Writes one "label: value" line if a log is set and the step has a label. The value is 64 bits
// wide so that signed and unsigned 32-bit fields both print without loss.
void MatchChecksum::Log(char const* label, std::int64_t value)
{
    if (!m_log || !label)
        return;
    *m_log << label << ": " << value << '\n';
    // Flushed line by line, so what has been walked so far is handed on even if the program stops
    // in the middle of a walk.
    m_log->flush();
}

// Folds one field and logs the value it stands for. What is folded and what is logged can differ
// in form, so a log line shows the field's meaning rather than the bytes that went in. Text and
// raw steps are never logged, whatever their label.
void MatchChecksum::FoldStep(ChecksumAccumulator& acc, std::uint8_t const* base, Step const& s)
{
    std::uint8_t const* p = base + s.offset;
    switch (s.kind) {
    case kI32:
        acc.FoldInt(ReadInt(p));
        Log(s.label, ReadInt(p));
        break;
    case kU32:
        acc.FoldInt(ReadInt(p));
        // Folded exactly like kI32; only the log differs. The bytes of 0xFF000000 print as
        // 4278190080 here and would print as -16777216 there.
        Log(s.label, std::uint32_t(ReadInt(p)));
        break;
    case kI16U: {
        std::int16_t v;
        std::memcpy(&v, p, sizeof v);
        // The 16-bit value is widened with its sign and folded as four bytes, while the log shows
        // it unsigned: 0xFFFF goes in as four bytes of 0xFF and is printed as 65535.
        acc.FoldInt(v);
        Log(s.label, std::uint16_t(v));
        break;
    }
    case kFlag:
        // Reduced to 0 or 1 before folding, so two records that hold the same truth with different
        // nonzero bytes, say 1 and 0x80, still agree.
        acc.FoldByte(*p ? 1 : 0);
        Log(s.label, *p ? 1 : 0);
        break;
    case kText: {
        // Up to the first zero byte; a full field without one ends at its
        // capacity.
        void const* end = std::memchr(p, 0, s.size);
        // Neither the closing zero nor the length is folded. Leftover bytes behind the zero
        // therefore do not matter, and an empty text leaves the accumulator untouched.
        acc.FoldBytes(end ? std::int32_t(static_cast<std::uint8_t const*>(end) - p) : std::int32_t(s.size), p);
        break;
    }
    case kRaw:
        acc.FoldBytes(std::int32_t(s.size), p);
        break;
    }
}

void MatchChecksum::Walk(ChecksumAccumulator& acc, std::uint8_t const* base, Step const* steps, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        FoldStep(acc, base, steps[i]);
}

// Runs the whole walk from a fresh state, so it can be called repeatedly and also drops sums that
// Parse put in. Without a record it leaves the reset state behind. The sequence of the walks below
// is fixed by the key and must not be rearranged.
void MatchChecksum::Compute()
{
    Reset();
    if (!m_record)
        return;
    auto const* r = reinterpret_cast<std::uint8_t const*>(m_record);
    // The version goes in first, so records walked under different values of kRecordVersion part
    // ways from the first bytes on.
    m_match.FoldInt(kRecordVersion);
    Log("Tarn::CParMatch::ParTarnVersion", kRecordVersion);
    FoldStep(m_match, r, Step {"mParMatch.numSubs", kI32, 0x24620, 0});
    // Nine boards of 104 bytes; board 2 starts at 0x26E7C + 208 = 0x26F4C. Both texts of a board
    // are folded before the two colours, although the colours lie between them in memory.
    for (std::uint32_t i = 0; i < 9; ++i) {
        const std::uint32_t a = std::uint32_t(kAdboards + kAdboardStride * i);
        const Step adboard[] = {
            {nullptr, kText, a + 0, 64},
            {nullptr, kText, a + 72, 32},
            {"mParMatch.mCustomAdboards[i].textColourARGB", kU32, a + 64, 0},
            {"mParMatch.mCustomAdboards[i].bgColourARGB", kU32, a + 68, 0},
        };
        Walk(m_match, r, adboard, std::size(adboard));
    }
    Walk(m_match, r, kMatchBody, std::size(kMatchBody));
    // Goes level by level across the arrays, not along memory: level 2 of the fourth array (k = 3)
    // is read at 0x26990 + 60 + 8 = 0x269D4. The offset comes from k alone, so swapping two labels
    // would only mislabel the log, while adding or removing one changes the sum.
    for (std::uint32_t level = 0; level < 5; ++level)
        for (std::uint32_t k = 0; k < std::size(kDifficultyLabels); ++k)
            FoldStep(m_match, r, Step {kDifficultyLabels[k], kI32, std::uint32_t(kDifficulty + 20 * k + 4 * level), 0});
    // Every user slot's quick-chat texts, whatever the user count.
    for (std::uint32_t u = 0; u < 6; ++u)
        for (std::uint32_t t = 0; t < 10; ++t)
            FoldStep(m_match, r, Step {nullptr, kText, std::uint32_t(kUsers + kUserStride * u + 52 + 128 * t), 128});
    // Teams and players fold into their own accumulators, so the place of this call affects the
    // order of the log lines but not the match's sum.
    WalkTeams();
    FoldStep(m_match, r, Step {"mParMatch.mGameSetup.userCount", kI32, std::uint32_t(kUserCount), 0});
    // The user block covers the first userCount slots of the six.
    const std::int32_t users = Clamp(ReadInt(r + kUserCount), 6);
    for (std::int32_t i = 0; i < users; ++i) {
        // Offsets in the list below are already moved to this user's slot, since the walk's base
        // is the record. User 1 starts at 0x24654 + 1344 = 0x24B94.
        const std::uint32_t u = std::uint32_t(kUsers + kUserStride * std::size_t(i));
        const Step user[] = {
            {nullptr, kText, u + 0, 32},
            {"mParMatch.mGameSetup.users[i].controllerId", kI32, u + 0x28, 0},
            {"mParMatch.mGameSetup.users[i].controllerConfig", kI32, u + 0x2C, 0},
            {"mParMatch.mGameSetup.users[i].sideAssignment", kI32, u + 0x24, 0},
            {"mParMatch.mGameSetup.users[i].numAssists", kI32, u + 0x538, 0},
            {"mParMatch.mGameSetup.users[i].useMouse", kFlag, u + 0x53C, 0},
            {"mParMatch.mGameSetup.users[i].teamLeader", kFlag, u + 0x53D, 0},
        };
        Walk(m_match, r, user, std::size(user));
    }
}

// Walks both team blocks, each into its own accumulator: items, general fields, previous results,
// deke values and custom formations, with the player slots handed to WalkPlayers. It relies on
// Compute having checked the record and reset the accumulators.
void MatchChecksum::WalkTeams()
{
    auto const* r = reinterpret_cast<std::uint8_t const*>(m_record);
    for (int t = 0; t < 2; ++t) {
        std::uint8_t const* team = r + kTeams + kTeamStride * std::size_t(t);
        ChecksumAccumulator& acc = m_teams[t].team;
        // Four item slots of 1568 bytes fill the team block from its start up to 0x1880, where the
        // deke slots begin. Within an item the 40 bytes at 0xBC are folded before the 40 at 0x94,
        // again an order to keep.
        for (std::uint32_t k = 0; k < 4; ++k) {
            const std::uint32_t i = std::uint32_t(kItemStride * k);
            const Step item[] = {
                {nullptr, kText, i + 0, 128},
                {"int(team.itemList[j].type)", kI32, i + 0x80, 0},
                {"int(team.itemList[j].trigger)", kI32, i + 0x84, 0},
                {"int(team.itemList[j].state)", kI32, i + 0x88, 0},
                {"team.itemList[j].counter", kI32, i + 0x8C, 0},
                {"team.itemList[j].counterThreshold", kI32, i + 0x90, 0},
                {nullptr, kRaw, i + 0xBC, 40},
                {nullptr, kRaw, i + 0x94, 40},
                {nullptr, kText, i + 0x598, 128},
            };
            Walk(acc, team, item, std::size(item));
        }
        Walk(acc, team, kTeamFirst, std::size(kTeamFirst));
        // The previous results the count names, no more than the slot holds.
        acc.FoldBytes(Clamp(ReadInt(team + 0x1221C), kMaxPrevMatchResults), team + 0x12220);
        Walk(acc, team, kTeamSecond, std::size(kTeamSecond));
        for (std::uint32_t m = 0; m < 4; ++m)
            FoldStep(acc, team, Step {"team.dekeSlot[m].index", kI32, 0x1880 + 4 * m, 0});
        Walk(acc, team, kTeamDekes, std::size(kTeamDekes));
        // Leaves the team's accumulator alone, so the formations below continue from the key that
        // the deke values left.
        WalkPlayers(t, team);
        for (std::uint32_t k = 0; k < 4; ++k) {
            std::uint8_t const* f = team + kFormations + kFormationStride * k;
            // Ten pairs of floats from byte 32 of the formation, x before y: the y of pair 3 is at
            // 32 + 24 + 4 = 60.
            for (int j = 0; j < 10; ++j) {
                for (int axis = 0; axis < 2; ++axis) {
                    float v;
                    std::memcpy(&v, f + 32 + 8 * j + 4 * axis, sizeof v);
                    // Hundredths of the position, truncated toward zero.
                    const std::int32_t hundredths = std::int32_t(double(v) * 100.0);
                    acc.FoldInt(hundredths);
                    Log(axis == 0 ? "xOffset" : "yOffset", hundredths);
                }
            }
            const Step formation[] = {
                {nullptr, kRaw, 112, 40},
                {nullptr, kRaw, 132, 40},
                {nullptr, kRaw, 152, 40},
                {"team.customFormation[k].usingFormation", kFlag, 160, 0},
                {"team.customFormation[k].customFormationSlotEnabled", kFlag, 161, 0},
                {"team.customFormation[k].baseFormationID", kI16U, 162, 0},
            };
            Walk(acc, f, formation, std::size(formation));
        }
    }
}

// Gives each player slot of the team its own sum. The loop covers the fixed number of slots and
// does not look at team.numPlayers, so data in slots beyond that number counts too.
void MatchChecksum::WalkPlayers(int t, std::uint8_t const* team)
{
    for (int p = 0; p < kChecksumPlayerSlots; ++p) {
        std::uint8_t const* slot = team + kPlayers + kPlayerStride * std::size_t(p);
        ChecksumAccumulator& acc = m_teams[t].players[p];
        Walk(acc, slot, kPlayerFirst, std::size(kPlayerFirst));
        // The entitlements the count names, no more than the slot holds.
        const std::int32_t n = Clamp(ReadInt(slot + 0x180), kMaxEntitlements);
        // Text j sits at 0x184 + 128 * j; the last possible one, j = 9, covers 0x604 up to 0x684.
        // Entitlements past the count are ignored even if their slots hold text.
        for (std::int32_t j = 0; j < n; ++j)
            FoldStep(acc, slot, Step {nullptr, kText, std::uint32_t(0x184 + 128 * j), 128});
        Walk(acc, slot, kPlayerSecond, std::size(kPlayerSecond));
    }
}

// Writes the sums in a fixed order: match, then for each team its own byte followed by its
// players. With N player slots, player p of team t lands at 2 + t * (1 + N) + p. It returns the
// number of bytes written, or 0 with the buffer untouched if that is null or too small.
int MatchChecksum::Serialize(std::uint8_t* buffer, int capacity) const
{
    if (!buffer || capacity < kWireBytes)
        return 0;
    int at = 0;
    buffer[at++] = m_match.sum;
    for (TeamChecksum const& t : m_teams) {
        buffer[at++] = t.team.sum;
        for (ChecksumAccumulator const& p : t.players)
            buffer[at++] = p.sum;
    }
    return at;
}

// The counterpart of Serialize, reading in the same order. It returns the bytes used, so a longer
// input is accepted and its rest left for the caller; null or short input returns 0 and changes
// nothing.
int MatchChecksum::Parse(std::uint8_t const* bytes, int length)
{
    if (!bytes || length < kWireBytes)
        return 0;
    int at = 0;
    // Only sums travel, and the keys keep their old values. An object filled this way is meant for
    // Compare; folding more into it would not continue the sender's walk.
    m_match.sum = bytes[at++];
    for (TeamChecksum& t : m_teams) {
        t.team.sum = bytes[at++];
        for (ChecksumAccumulator& p : t.players)
            p.sum = bytes[at++];
    }
    return at;
}

// Compares sums only, pair by pair, and returns true if no pair differs. Both objects must have
// been filled by Compute or Parse beforehand, since two untouched ones compare as equal.
bool MatchChecksum::Compare(MatchChecksum const& other, ChecksumMismatchReport* report) const
{
    ChecksumMismatchReport r {};
    // Which peer the other sums came from is not known here, so the index is set to -1.
    r.peerIndex = -1;
    bool same = true;
    // Returns the flag for the report and lowers the shared result as a side effect. There is no
    // early exit after the first difference, so the report names each differing part.
    auto differs = [&same](std::uint8_t a, std::uint8_t b) {
        same = same && a == b;
        return std::uint8_t(a != b ? 1 : 0);
    };
    r.matchDiffers = differs(m_match.sum, other.m_match.sum);
    for (int t = 0; t < 2; ++t) {
        r.team[t].teamDiffers = differs(m_teams[t].team.sum, other.m_teams[t].team.sum);
        for (int p = 0; p < kChecksumPlayerSlots; ++p)
            r.team[t].playerDiffers[p] = differs(m_teams[t].players[p].sum, other.m_teams[t].players[p].sum);
    }
    // The report is optional, and when given it is overwritten even if nothing differs, so flags
    // from an earlier comparison do not linger.
    if (report)
        *report = r;
    return same;
}

} // namespace MPPS
