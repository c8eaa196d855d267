#pragma once
// The match data record: per team the data block with its identity, up to 30
// player entries, statistics, tactics, set-piece takers and shoot-out order;
// the provider that fills a block; the set-up and restore of the record.
#include <cstdint>

#include "engine/platform/util/strings.h"

constexpr int kMaxSquad = 30;
constexpr int kAttributeCount = 37;
constexpr int kTeamStatCount = 25;
constexpr int kShootoutSlots = 11;
constexpr std::int32_t kSlotSubstitute = 32;
// Per-player match statistics (their indexes: engine/sim/match/rules/stats.h).
constexpr int kPlayerStatCount = 48;

// Team statistics used here (match-record order).
enum : int { TS_GOALS = 4, TS_PENALTY_GOALS = 12, TS_POSSESSION = 17, TS_RESULT = 24 };
// Attribute indexes used here.
enum : int { ATTR_OVERALL = 0, ATTR_FINISHING = 13 };

struct PLAYER_DATA_T {
  std::int32_t setup[3];
  InlineString names[3];
  std::int32_t key;
  std::int32_t slot;
  std::int32_t lineupSlot;
  std::int32_t preferredPosition;
  std::int32_t objectValue;
  std::int32_t starId;
  std::int32_t booked, sentOff;
  std::int32_t minutesPlayed;
  std::int32_t resultValues[2];
  std::int32_t height;
  std::uint8_t pendingSubstitution;
  std::uint8_t unavailable;
  std::uint8_t starter;
  std::uint8_t injuryFlag;
  std::int32_t leftAt;
  std::int32_t condition;
  std::int32_t staminaValue;
  std::int32_t injuryValue;
  // The snapshot made by the save and restored for a replay of the set-up.
  std::int32_t savedCondition, savedStamina, savedSentOff, savedLineupSlot, savedOpponentKey;
  std::uint8_t savedInjuryFlag, savedUnavailable;
  std::int8_t baseAttributes[74];
  std::int8_t attributes[kAttributeCount];
  std::int32_t assignedOpponentKey;
  std::uint8_t footFlag;     // 1: left-footed
  std::uint8_t injuredPart;  // 0 lower body, 1 upper body
  std::int32_t stats[kPlayerStatCount];
  std::int32_t shirtNumber;
  // The special card the player is fielded on (2 world cup, 3 legendary,
  // 4 world eleven, 10 and 11 the two season cards; 0 none), and his name
  // split in two parts where the language writes it with a dot.
  std::int32_t cardKind = 0;
  std::uint8_t twoLineName = 0;
  InlineString nameParts[2];
  // As the set-up brought them, for the team screens only: the player's
  // morale and whether he is away on international duty.
  std::int32_t morale = 0;
  std::uint8_t internationalDuty = 0;
};

struct TEAM_DATA_T {
  std::int32_t setupValue0;
  std::int32_t teamId;
  std::int32_t resultTeamId;
  std::int32_t setupValue1;
  InlineString shortName;
  InlineString teamName;
  PLAYER_DATA_T players[kMaxSquad];
  std::int32_t setupValues[4];
  std::int32_t captainKey;
  std::int32_t playerCount;
  std::uint8_t forfeited;
  std::int32_t managerValues[3];
  std::int32_t chemistry;
  std::int32_t resultValues[19];
  std::int32_t previousLegGoals;
  std::uint8_t tacticsFlag;
  std::int32_t stats[kTeamStatCount];
  std::int32_t statsAtPeriodStart[kTeamStatCount];
  std::int32_t formationId;
  std::int32_t teamMentality;
  std::int32_t formationSettings[3];
  std::int32_t setPieceTakers[5];
  std::int32_t shootoutCount;
  std::int32_t shootoutOrder[kShootoutSlots];
  std::int32_t savedFormation[10];
  std::int32_t tactics[7];
  std::int32_t savedTactics[7];
  std::int32_t teamSettings[16];
  // The skill moves the team brought: a move id per slot (0 or below for an
  // empty slot), the energy a move costs in hundredths and a slot's
  // cool-down in seconds.
  std::int32_t skillSlots[4];
  std::int32_t skillCost;
  std::int32_t skillCoolDown;
};

// The object that fills the team blocks from the client's match set-up or
// the game database, and hears the results.
class TeamProvider {
 public:
  virtual ~TeamProvider() = default;
  virtual void BeginSetup(std::int32_t homeTeamId, std::int32_t awayTeamId) = 0;       // slot 0
  virtual void FillTeam(TEAM_DATA_T* block, std::int32_t teamId, bool away) = 0;      // slot 1
  virtual void EndSetup(std::int32_t homeTeamId, std::int32_t awayTeamId) = 0;         // slot 3
  virtual void Restore() = 0;                                                            // slot 5
  virtual void MatchFinished(std::int32_t homeTeamId, std::int32_t awayTeamId, std::int32_t kind) = 0;  // slot 8
  virtual void TeamResult(const TEAM_DATA_T* block) = 0;
  virtual void PlayerResult(const PLAYER_DATA_T* entry) = 0;
  virtual void ResultsFinished() = 0;
  // The match record's named values ("teamScoreHome" ...), 32-bit integers.
  virtual std::int32_t GetRecordInt(const char* name) = 0;
  virtual void SetRecordInt(const char* name, std::int32_t value) = 0;
  // Non-zero once an operation failed.
  virtual std::int32_t ErrorFlag() = 0;
  // The match record has users playing: assists are credited then, and a
  // user's own count of them is kept in the record.
  virtual bool HasUserControl() { return false; }
  virtual void AddUserAssist(std::int32_t /*user*/) {}
};

struct MatchData {
  std::int32_t matchPhase;
  TEAM_DATA_T teams[2];
  TeamProvider* provider;
  std::uint32_t flagWord;
  std::int32_t setupKind;
  std::int32_t matchType;  // the online match type of the set-up
  std::int32_t frameCounter, reportSequence, eventListCounts[4], shootoutGoals[2];
  std::int32_t commentaryValues[4];
  std::int32_t displayFlags[2];
};

MatchData& MATCH_data();
TEAM_DATA_T& TEAM_getData(int team);
void MATCH_setProvider(TeamProvider* provider);

void MATCH_setupTeams(std::int32_t homeTeamId, std::int32_t awayTeamId, std::int32_t setupKind);
void MATCH_restoreTeams();

PLAYER_DATA_T* TEAM_getPlayerData(TEAM_DATA_T* team, int i);
PLAYER_DATA_T* TEAM_findPlayerData(TEAM_DATA_T* team, std::int32_t key);
PLAYER_DATA_T* TEAM_findPlayerDataOrNull(TEAM_DATA_T* team, std::int32_t key);
int TEAM_findPlayerIndex(const TEAM_DATA_T* team, std::int32_t key);
std::int32_t TEAM_getShootoutKey(const TEAM_DATA_T* team, int i);
void TEAM_setShootoutKey(TEAM_DATA_T* team, int i, std::int32_t key);
// The n-th kick's taker, cycling; -1 (no kicker) with an empty order.
std::int32_t TEAM_getShootoutTaker(const TEAM_DATA_T* team, int n);
int TEAM_buildShootoutOrder(TEAM_DATA_T* team);
void TEAM_sortPlayersBySlot(TEAM_DATA_T* team);
// slot 7: none.
void TEAM_tacticFromCode(int code, int* outSlot, int* outValue);
void TEAM_reset(TEAM_DATA_T* team, bool isHome, std::int32_t teamId);
void TEAM_save(TEAM_DATA_T* team);
void TEAM_restore(TEAM_DATA_T* team);
void TEAM_initStats(std::int32_t* block);
// Checks a block the provider filled: the player count clamped to 0..30, a
// repeated key logged (the first entry keeps it), a slot outside 0..35 made
// "not in the squad". Returns the number of problems found.
int TEAM_checkBlock(TEAM_DATA_T* team);

void PLAYERDATA_saveSnapshot(PLAYER_DATA_T* e);
void PLAYERDATA_resetForMatch(PLAYER_DATA_T* e);
std::int8_t PLAYERDATA_getAttribute(const PLAYER_DATA_T* e, int i);
// The second base set's value (up to 160, so unsigned): what the HUD shows.
std::uint8_t PLAYERDATA_getDisplayAttribute(const PLAYER_DATA_T* e, int i);
// The statistics block read as floats (its one float, the seconds he held
// the ball, among its counters); 0 outside the block.
float PLAYERDATA_getFloat(const PLAYER_DATA_T* e, int i);
std::uint8_t PLAYERDATA_getByte(const std::uint8_t* block, int i);
void PLAYERDATA_setByte(std::uint8_t* block, int i, std::uint8_t v);
// Stores c and b in the entry's two result fields, reports the entry to the
// provider, then saves the snapshot and resets the entry for the next match.
void PLAYERDATA_reportResult(PLAYER_DATA_T* e, std::int32_t a, std::int32_t b, std::int32_t c);
void PLAYERDATA_copy(PLAYER_DATA_T* to, const PLAYER_DATA_T* from);
