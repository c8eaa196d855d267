#pragma once
// Tarn::CParMatch, the match record shared by the client and the engine.
// The client fills it, the engine reads and completes it, and the client
// sends it (compressed) to the server after the match, so its bytes are a
// wire format: every offset, width and padding byte below is fixed and
// checked at compile time. Little-endian, no pointers inside; a field that
// once held an address holds 0 or a small index.
#include <cstddef>
#include <cstdint>

namespace Tarn {

using i8 = std::int8_t;
using u8 = std::uint8_t;
using i16 = std::int16_t;
using u16 = std::uint16_t;
using i32 = std::int32_t;
using u32 = std::uint32_t;
using f32 = float;

// Appearance of a player's model (also the player viewer's appearance record).
struct SAppearance {
    u8 headFlag;
    u8 pad1[3];
    i32 faceValue;
    i32 appearancePlayerId;
    i32 appearanceIdsA[11];
    i32 appearanceIdsB[11];
    i32 values[18]; // offsets 100 to 168
};

// Kit colours and placement (also the player viewer's kit record).
struct SKit {
    i32 colours[11];
    i32 kitID;
    i32 transitionId;
    i32 nRenderingKit;
    i32 nDryWet;
    i32 nWrinklePattern;
    i32 nCollarType;
    i32 nFontNumber;
    i32 nJerseyFrontNumberPlacement;
    i32 nJerseyBackNumberPlacement;
    i32 nJerseyNamePlacement;
    i32 nShortNumberPlacement;
    i32 jerseyNumberColorID;
    i32 shortsNumberColorID;
    i32 shortsNumberHotspotID;
    i32 isHome;
};

// Accessories / custom kit logo block (also the viewer's accessory record).
// 280 bytes: in a team record its last 8 bytes are the 8 bytes listed after
// the 272-byte logo field, which is how both descriptions agree.
struct SAccessories {
    u8 data[256];
    i32 teamLogoId;
    i32 reserved;
    u8 tail[16];
};

struct SPlayerStats {
    i32 numMinutesPlayed;
    i32 numShotAttempts;
    i32 numShotsOnGoal;
    i32 reserved12;
    i32 numGoals;
    i32 numSeasonGoals;
    i32 numCupGoals;
    i32 numOwnGoals;
    i32 numPenaltyGoals;
    i32 reserved36;
    i32 numAssists;
    i32 numPassAttempts;
    i32 reserved48;
    i32 numPasses;
    i32 reserved56;
    i32 reserved60;
    i32 numFouls;
    i32 numFoulsAgainst;
    i32 numYellowCards;
    i32 numRedCards;
    i32 numTackleAttempts;
    i32 numTackles;
    i32 numSaves;
    i32 numGoalsConceded;
    i32 numTouches;
    i32 reserved100;
    i32 reserved104;
    i32 numClearences;
    i32 numOffsides;
    u8 isFirstAppearance;
    u8 rest[63];
};

struct SPlayer {
    char dataName[128];
    char dataName2[128];
    char shownName[128];
    i32 numEntitlements;
    char entitlements[10][128];
    i32 dbId;
    i32 mDbPosition;
    i32 mInitialDbPosition;
    i32 mDbPreferredPosition;
    i32 mTeamSide;
    i32 assetID;
    u8 hasOriginalName;
    u8 pad1693[3];
    SAppearance appearance;
    SPlayerStats playerStats;
    i32 weight;
    i32 height;
    i32 age;
    u8 isLeftFooted;
    u8 isSuspended;
    u8 isBeingSubbed;
    u8 isEjected;
    u8 isStarter;
    u8 pad2065[3];
    i32 rosterType;
    u8 isInjured;
    u8 pad2073[3];
    i32 injuredPart;
    i32 ejectedgametime;
    i32 fatigue;
    i32 morale;
    i32 injurySeverity;
    u8 attributes[37];
    u8 baseAttributes[37];
    u8 pad2170[2];
    i32 markPlayerDBId;
    i32 initialMarkPlayerDBId;
    i32 mStyle;
    i32 mStyleSkill;
    i32 celebration;
    i32 initialFatigue;
    i32 initialMorale;
    i32 initialRedCards;
    u8 initialInjured;
    u8 pad2205[3];
};

struct SItem {
    char name[128];
    i32 type;
    i32 trigger;
    i32 state;
    i32 counter;
    i32 counterThreshold;
    i32 params[10];
    i32 values[10];
    u8 entries[10][120];
    i32 reserved;
    char text[128];
    u8 pad[8];
};

struct SSlotOffset {
    f32 x;
    f32 y;
};

struct SCustomFormation {
    char name[32];
    SSlotOffset slots[10];
    i16 slotRole[10];
    i16 slotStyle[10];
    i32 slotPosition[10];
    u8 usingFormation;
    u8 customFormationSlotEnabled;
    i16 baseFormationID;
};

struct STeamStats {
    i32 numCorners, numOffsides, numShotAttempts, numShotsOnGoal, numGoals, numPassAttempts, numPasses, numFouls,
        numYellowCards, numRedCards, numTackleAttempts, numTackles, numPenaltyGoals, numSaves, numGoalsConceded,
        numGoalKick, shootOutScore, possessionPercentage, defposstime, attposstime, midposstime, leftposstime,
        rightposstime, centerposstime, result;
};

struct STeam {
    SItem itemList[4];
    i32 dekeSlot[4];
    i32 dekeEnergyPenalty;
    i32 dekeCoolTimeInSecs;
    i32 leagueId;
    i32 dbId;
    i32 assetID;
    i32 countryID;
    char teamName[128];
    i32 customKitID;
    i32 customClubCrestID;
    i32 customClubBannerID;
    SAccessories customKitLogo; // through 6731
    u8 overrideTeamName;
    char displayName[128];
    char shortName[16];
    u8 isUser;
    u8 pad6878[2];
    SPlayer players[30];
    SKit teamKit;
    STeamStats teamStats;
    u8 teamStatsExtra[100];
    SCustomFormation customFormation[4];
    i32 mCaptainId;
    i32 numInjured;
    i32 numSuspended;
    i32 numPlayers;
    i32 speechLanguage;
    i32 genericKitId;
    i32 ballType;
    i32 simRank;
    i32 points;
    i32 rank;
    i32 teamChemistry;
    i32 teamsinleague;
    i32 gamesplayed;
    i32 leagueGamesPlayed;
    i32 numOfTransfersIn;
    i32 prevMatchResultsCount;
    u8 prevMatchResults[20];
    i32 wins;
    i32 losses;
    i32 draws;
    i32 maxleagueposifwin;
    i32 maxleagueposifdraw;
    i32 maxleagueposiflose;
    i32 minleagueposifwin;
    i32 minleagueposifdraw;
    i32 minleagueposiflose;
    i32 aggregategoals;
    i32 formationIndexInDb;
    i32 mentality;
    u8 reserved74340[12];
    i32 tacticValues[5];
    i32 mNumPkShootoutKickers;
    i32 pkShootoutKickers[11];
    i32 initialFormation;
    i32 initialMentality;
    u8 reserved74428[52];
    i32 tacticValues2[4];
    u8 hasLicensedBanner;
    u8 isFirstGameInTournament;
    u8 nextPlayerLossWillForfeit;
    u8 forfeit;
    i32 matchResult;
};

struct SUser {
    char name[32];
    u32 address; // IPv4, host byte order
    i32 sideAssignment;
    i32 controllerId;
    i32 controllerConfig;
    i32 connectionType;
    char chatMacros[10][128];
    i32 port;
    i32 numAssists;
    u8 useMouse;
    u8 teamLeader;
    u8 pad1342[2];
};

struct SGameSettings {
    i32 numHalfLengthMinutes;
    i32 numGameSpeed;
    i32 numGameDifficulty;
    i32 quality;
    i32 typeOfBandwidth;
    i32 typeOfVariableLatency;
    i32 typeOfSystemTick;
    u8 bForceRelay;
    u8 bEnableReferee;
    u8 bEnableLinesmen;
    u8 pad31;
    i32 framesBetweenHeartbeat;
    i32 sfxVolume;
    i32 commentaryVolume;
    i32 cameraHeight;
    i32 cameraZoom;
    i32 camera;
    i32 pauseTime;
    u8 altPitchSfx;
    u8 bReplayInputs;
    u8 pad62;
    u8 bReportInputs;
    char inputRecordPath[256];
    u8 inputRecordFlag;
    u8 bLoadHighlightsReplay;
    u8 bSaveHighlightsMovie;
    char replayFilePath[256];
    char movieFilePath[256];
    u8 pad835;
    i32 numInjuryFrequency;
    i32 numChanceOfWinding;
    i32 playerDisplayMode;
    i32 numHalfLengthSeconds;
    i32 reserved852;
    i32 inputBufferLimit;
    i32 reserved860;
};

struct SScenarioSettings {
    u8 bEnabled;
    u8 pad[3];
    i32 extratimeFormat, startingHalf, timeRemaining, ballPosition, ballPossession, homeScore, awayScore, homeYellow,
        awayYellow, homeRed, awayRed, homeInjuries, awayInjuries, homeSubsLeft, awaySubsLeft;
};

struct SNISScenarioSettings {
    u8 isOn;
    u8 pad[3];
    i32 resultRequired, leastWinMargin, mostLoseMargin, leastGoalsRequired, nisUserSide, endNISType;
};

// 42 arrays of one value per difficulty level 0 to 4.
struct SDifficultySettings {
    i32 values[42][5];
};

struct SAdBoard {
    char text[64];
    u32 textColourARGB;
    u32 bgColourARGB;
    char subText[32];
};

struct SLoadingImage {
    u8 enabled;
    char file[200];
    u8 pad[3];
    i32 x;
    i32 y;
};

struct SGameSetup {
    i32 mode;
    i32 userCount;
    i32 localUserIndex;
    i32 localPort;
    i32 gameId;
    i32 gameMode;
    i32 waitTime;
    u8 setupFlag;
    u8 enableChatSystem;
    u8 enableItemSystem;
    u8 enableAdvChat;
    u8 enableBallIntroNIS;
    u8 usersReady;
    u8 sessionAborted;
    u8 serviceFlag5;
};

struct CParMatch {
    static constexpr i32 ParTarnVersion = 10;

    i32 status;
    // The peers' record digests differed: 0, or the index of the mismatch
    // report that the engine hands over through its interface. Never an
    // address.
    i32 mismatchReport;
    u32 resultHash;
    u8 serviceFlag;
    u8 pad13[3];
    STeam teams[2];
    i32 numSubs;
    u16 ballType;
    u16 practiceCpuPlayers;
    i32 mGameType;
    SGameSetup mGameSetup;
    i32 eState;
    SUser users[6]; // mGameSetup.users
    SGameSettings mGameSettings;
    SScenarioSettings mScenarioSettings;
    SNISScenarioSettings mNISScenarioSettings;
    SDifficultySettings mDifficultySettings;
    i32 highlightFrameStep;
    i32 highlightFrameCount;
    char screenshotSavedText[128];
    char screenshotPath[128];
    i32 reserved159200;
    i32 reserved159204;
    char auxText[128];
    f32 auxTime;
    i32 auxValue;
    u8 hasPracticeScenario;
    u8 pad159345[3];
    i32 practiceScenarioId;
    i32 mMatchImportance;
    SAdBoard mCustomAdboards[9];
    i32 mNisSkipMode;
    i32 stadiumSize;
    char stadiumName[64];
    u8 isSmallStadium;
    u8 isHomeTeamOnHomeGround;
    u8 isBeginnerMatch;
    u8 isFriendlyGame;
    u8 isBigGame;
    u8 isDarbyMatch;
    u8 isCupGame;
    u8 isFinalGame;
    u8 isPracticeMode;
    u8 isPartyMatch;
    u8 isForfeited;
    u8 isFirstGameInTournament;
    i32 numLegsInTournament;
    i32 legNumber;
    i32 trophyAssetID;
    char customText1[256];
    char customText2[256];
    i32 mHalfLengthInSeconds;
    i32 mGameTimeInSeconds;
    u8 mGameWentToExtraTime;
    u8 mGameWentToPenaltyKicks;
    u8 mGameIsInternational;
    u8 pad160911;
    i32 refereeID;
    char refereeName[64];
    i32 rivalryHistory[5]; // homeWins, homeDraws, awayWins, awayDraws, matchesPlayed
    i32 matchDateMonth;
    char matchLabel[16];
    u8 mUseAwayGoalRule;
    u8 pad161021[3];
    i32 stadiumID;
    i32 lighting;
    i32 weather;
    i32 tieMode;
    char matchName[128];
    SLoadingImage loadingImages[4];
    char16_t loadingTip[1024];
    i32 loadingTipBox[5];
    u32 simEngineRandomSeed;
    u8 disablePlayerInjuryTime;
    u8 existTutorialGoalMsg;
    char tutorialGoalMsg[1024];
    u8 pad165114[2];
    i32 aggressiveTackleChance;
    f32 cornerKickErrorDegreesWhenMaxPower;
    f32 cornerKickAccuracyModifierWhenMaxPower;
    f32 shotAccuracyModifierWhenMaxPower;
    f32 passAccuracyModifierWhenMaxPower;
    u8 useIngameAd;
    char ingameAdDirName[64];
    u8 pad165201[3];
    i32 resultCounts[7];
    i32 resultValue;
    u8 resultStatistics[8572];
    i32 resultEntryCount;
    u8 resultItems[720];
    char overlayImages[4][256];
    u8 useOverlayImages;
    u8 pad175557[3];
    u8 mExtra[192];
};

constexpr std::size_t kParMatchSize = 175752;

// Writes the defaults of a new record into `m` (every byte is set).
void InitParMatch(CParMatch& m);
// The defaults of one AI settings block (also the start of every row of
// the client's difficulty table).
void InitDifficultySettings(SDifficultySettings& s);
// The set-up's clearing of all 30 player records of both teams.
void ClearPlayers(CParMatch& m);
// Copies text into a fixed text field: at most n - 1 bytes, the rest zero.
void SetText(char* field, std::size_t n, char const* text);
template <std::size_t N> void SetText(char (&field)[N], char const* text) { SetText(field, N, text); }

// The one field of every record where the engine leaves a mismatch report
// (index 1 or more, 0 none), and the fields of a record that hold paths.
constexpr i32 kNoMismatchReport = 0;

} // namespace Tarn

#include "engine/interface/parmatch_layout.h"
