// The team data blocks: accessors, reset, save and restore, the shoot-out
// order and the sort by slot, and the check of a block a provider filled.
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/setpieces/formation.h"

#include <cstring>

#include "engine/platform/sys/print.h"

namespace {

// Holds the one match record with both team blocks, and carries them from set-up through play to
// the next match. MATCH_setupTeams has the provider fill each block by way of TEAM_reset, which
// checks the result and saves it as the starting state. MATCH_restoreTeams later puts the blocks
// back from that saved state without filling them again, so a set-up has to come first. The
// shoot-out and sorting functions work on a filled block in place.
MatchData g_match;

constexpr std::int32_t kTeamSettingsAtReset[16] = {0, 1, 3, 1, 2, 1, 1, 1, 4, 2, 4, 1, 6, 1, 5, 1};
constexpr std::int32_t kMaxProviderSlot = 35;
// Lies within the range up to kMaxProviderSlot, so an entry moved to this slot passes a second
// TEAM_checkBlock.
constexpr std::int32_t kSlotNotInSquad = 33;

}  // namespace

MatchData& MATCH_data() { return g_match; }
// The mask keeps the index at 0 or 1 for any argument: 2 gives team 0, 3 gives team 1.
TEAM_DATA_T& TEAM_getData(int team) { return g_match.teams[team & 1]; }
// Only the pointer is stored. The provider must outlive its use here, or be replaced by null
// before it goes.
void MATCH_setProvider(TeamProvider* provider) { g_match.provider = provider; }

PLAYER_DATA_T* TEAM_getPlayerData(TEAM_DATA_T* team, int i) { return &team->players[i]; }

PLAYER_DATA_T* TEAM_findPlayerDataOrNull(TEAM_DATA_T* team, std::int32_t key) {
  const int i = TEAM_findPlayerIndex(team, key);
  return i < 0 ? nullptr : &team->players[i];
}

// Never returns null: an unknown key gives the first entry, which belongs to another player.
// Callers that must tell the difference use TEAM_findPlayerDataOrNull.
PLAYER_DATA_T* TEAM_findPlayerData(TEAM_DATA_T* team, std::int32_t key) {
  PLAYER_DATA_T* e = TEAM_findPlayerDataOrNull(team, key);
  return e ? e : &team->players[0];
}

// With a repeated key the first entry wins, which is the rule TEAM_checkBlock reports for
// duplicates.
int TEAM_findPlayerIndex(const TEAM_DATA_T* team, std::int32_t key) {
  for (int i = 0; i < team->playerCount && i < kMaxSquad; ++i)
    if (team->players[i].key == key) return i;
  return -1;
}

std::int32_t TEAM_getShootoutKey(const TEAM_DATA_T* team, int i) { return team->shootoutOrder[i]; }
void TEAM_setShootoutKey(TEAM_DATA_T* team, int i, std::int32_t key) { team->shootoutOrder[i] = key; }

// Wraps round when the kicks outnumber the takers: with 11 takers, n = 11 gives the first again
// and n = 12 the second. The test for an empty order also keeps the remainder from dividing by
// zero.
std::int32_t TEAM_getShootoutTaker(const TEAM_DATA_T* team, int n) {
  if (team->shootoutCount <= 0) return -1;
  return team->shootoutOrder[std::uint32_t(n) % std::uint32_t(team->shootoutCount)];
}

// Collects the available players below the substitute slots, sorts them and stores their keys.
// Keys stay valid when TEAM_sortPlayersBySlot moves the entries; indexes would not. The cut to
// kShootoutSlots falls in entry order, before the sort.
int TEAM_buildShootoutOrder(TEAM_DATA_T* team) {
  for (std::int32_t& k : team->shootoutOrder) k = -1;
  team->shootoutCount = 0;
  const PLAYER_DATA_T* chosen[kShootoutSlots];
  int n = 0;
  for (int i = 0; i < team->playerCount && i < kMaxSquad && n < kShootoutSlots; ++i) {
    const PLAYER_DATA_T& e = team->players[i];
    if (e.slot < kSlotSubstitute && e.unavailable == 0) chosen[n++] = &e;
  }
  // Insertion sort, best finisher first: stable, so equal finishers keep
  // their entry order on every machine.
  for (int i = 1; i < n; ++i) {
    const PLAYER_DATA_T* e = chosen[i];
    int j = i;
    // The strict comparison stops at an equal value. Finishing 70, 85, 70 becomes 85, first 70,
    // second 70.
    for (; j > 0 && chosen[j - 1]->attributes[ATTR_FINISHING] < e->attributes[ATTR_FINISHING]; --j)
      chosen[j] = chosen[j - 1];
    chosen[j] = e;
  }
  for (int i = 0; i < n; ++i) team->shootoutOrder[i] = chosen[i]->key;
  team->shootoutCount = n;
  return n;
}

// Exchanges whole entries, so pointers and indexes into players taken earlier may mean someone
// else afterwards. Entries with equal slots can change places: slots 5, 5, 2 swap the first with
// the last, which leaves the two fives reversed.
void TEAM_sortPlayersBySlot(TEAM_DATA_T* team) {
  const int count = team->playerCount < kMaxSquad ? team->playerCount : kMaxSquad;
  for (int a = 0; a + 1 < count; ++a)
    for (int b = a + 1; b < count; ++b)
      if (team->players[a].slot > team->players[b].slot) {
        PLAYER_DATA_T temp;
        PLAYERDATA_copy(&temp, &team->players[a]);
        PLAYERDATA_copy(&team->players[a], &team->players[b]);
        PLAYERDATA_copy(&team->players[b], &temp);
      }
}

// Several codes share a slot and differ in the value: code 5 gives slot 4 with value 1, code 7
// gives slot 4 with value 2. Codes 0 and 9 and those out of range all give slot 7 with value 0.
void TEAM_tacticFromCode(int code, int* outSlot, int* outValue) {
  static constexpr int kSlot[10] = {7, 0, 1, 2, 3, 4, 5, 4, 6, 7};
  static constexpr int kValue[10] = {0, 0, 0, 0, 0, 1, 0, 2, 0, 0};
  if (code < 0 || code > 9) {
    *outSlot = 7;
    *outValue = 0;
    return;
  }
  *outSlot = kSlot[code];
  *outValue = kValue[code];
}

// The memset stops one word short of kTeamStatCount, so the last word is not cleared by it.
void TEAM_initStats(std::int32_t* block) {
  std::memset(block, 0, sizeof(std::int32_t) * (kTeamStatCount - 1));
  block[TS_RESULT] = 1;
}

// The clearing has to come before FillTeam, or it would wipe what the provider wrote. Without a
// provider the player entries stay blank and are saved that way.
void TEAM_reset(TEAM_DATA_T* team, bool isHome, std::int32_t teamId) {
  TEAM_initStats(team->stats);
  team->setupValues[2] = -1;
  team->setupValues[3] = 0;
  team->forfeited = 0;
  team->tacticsFlag = 0;
  team->managerValues[1] = team->managerValues[2] = 0;
  for (int i : {0, 1, 2, 4}) team->resultValues[i] = 0;
  team->shootoutCount = 0;
  for (std::int32_t& k : team->shootoutOrder) k = -1;
  for (int i = 10; i <= 18; ++i) team->resultValues[i] = 0;
  std::memset(team->tactics, 0, sizeof team->tactics);
  std::memcpy(team->teamSettings, kTeamSettingsAtReset, sizeof team->teamSettings);
  team->teamId = teamId;
  std::memset(team->skillSlots, 0, sizeof team->skillSlots);
  team->skillCost = team->skillCoolDown = 0;
  // The provider fills what it knows of each player; what the last match
  // wrote into the entries (minutes, stats, stamina, substitutions, the
  // set-up words) must not carry into this one, or a second match with the
  // same seed would not replay the first.
  for (PLAYER_DATA_T& e : team->players) e = PLAYER_DATA_T{};
  if (g_match.provider) {
    g_match.provider->FillTeam(team, teamId, !isHome);
    if (const int problems = TEAM_checkBlock(team))
      PRINT_printf(PRINT_GENERAL, "Team %d: %d problem(s) in the team data\n", teamId, problems);
  }
  // Saved after the check, so that TEAM_restore brings back the corrected slots and count and not
  // the provider's raw ones.
  TEAM_save(team);
}

// Repairs the block where it can and returns the number of problems found. The count is clamped
// first because the loops below index players by it; a count of -3 becomes 0 and no entry is
// looked at.
int TEAM_checkBlock(TEAM_DATA_T* team) {
  int problems = 0;
  if (team->playerCount < 0 || team->playerCount > kMaxSquad) {
    PRINT_printf(PRINT_GENERAL, "Team %d: player count %d clamped\n", team->teamId, team->playerCount);
    team->playerCount = team->playerCount < 0 ? 0 : kMaxSquad;
    ++problems;
  }
  for (int i = 0; i < team->playerCount; ++i) {
    PLAYER_DATA_T& e = team->players[i];
    if (e.slot < 0 || e.slot > kMaxProviderSlot) {
      PRINT_printf(PRINT_GENERAL, "Team %d: player %d has slot %d, not in the squad\n", team->teamId, e.key, e.slot);
      e.slot = kSlotNotInSquad;
      ++problems;
    }
    // A bad position also takes the player out of the squad, even if his slot was valid. An entry
    // with both wrong counts as two problems.
    if (e.preferredPosition < 0 || e.preferredPosition > kMaxProviderSlot) {
      PRINT_printf(PRINT_GENERAL, "Team %d: player %d has position %d\n", team->teamId, e.key, e.preferredPosition);
      e.preferredPosition = 0;
      e.slot = kSlotNotInSquad;
      ++problems;
    }
    // A repeated key is counted but left in place. The break counts a later entry once, however
    // many earlier ones share its key.
    for (int j = 0; j < i; ++j)
      if (team->players[j].key == e.key) {
        PRINT_printf(PRINT_GENERAL, "Team %d: player key %d repeated; the first entry keeps it\n", team->teamId, e.key);
        ++problems;
        break;
      }
  }
  return problems;
}

// Layout of savedFormation: word 0 the formation, word 1 the mentality, words 2 to 4 the settings,
// the set-piece takers from word 5. TEAM_restore reads the same offsets, so both must change
// together.
void TEAM_save(TEAM_DATA_T* team) {
  std::int32_t* f = team->savedFormation;
  f[0] = team->formationId;
  f[1] = team->teamMentality;
  std::memcpy(f + 2, team->formationSettings, sizeof team->formationSettings);
  std::memcpy(f + 5, team->setPieceTakers, sizeof team->setPieceTakers);
  std::memcpy(team->savedTactics, team->tactics, sizeof team->tactics);
  for (int i = 0; i < team->playerCount && i < kMaxSquad; ++i) PLAYERDATA_saveSnapshot(&team->players[i]);
}

void TEAM_restore(TEAM_DATA_T* team) {
  team->forfeited = 0;
  TEAM_initStats(team->stats);
  const std::int32_t* f = team->savedFormation;
  team->formationId = f[0];
  team->teamMentality = f[1];
  std::memcpy(team->formationSettings, f + 2, sizeof team->formationSettings);
  std::memcpy(team->setPieceTakers, f + 5, sizeof team->setPieceTakers);
  std::memcpy(team->tactics, team->savedTactics, sizeof team->tactics);
  for (int i = 0; i < team->playerCount && i < kMaxSquad; ++i) PLAYERDATA_resetForMatch(&team->players[i]);
}

void PLAYERDATA_saveSnapshot(PLAYER_DATA_T* e) {
  e->savedCondition = e->condition;
  e->savedStamina = e->staminaValue;
  e->savedSentOff = e->sentOff;
  e->savedInjuryFlag = e->injuryFlag;
  e->savedUnavailable = e->unavailable;
  e->savedLineupSlot = e->slot;
  e->lineupSlot = e->slot;
  e->savedOpponentKey = e->assignedOpponentKey;
}

// Clears what a match adds to the entry and takes the rest from the last PLAYERDATA_saveSnapshot.
// A player whose slot changed during play is back in the slot he was saved with.
void PLAYERDATA_resetForMatch(PLAYER_DATA_T* e) {
  std::memset(e->setup, 0, sizeof e->setup);
  // The statistics block with the bookings: a match starts with no goals,
  // no cards and no minutes, and a sent-off player may play again.
  e->minutesPlayed = 0;
  std::memset(e->stats, 0, sizeof e->stats);
  e->booked = 0;
  e->sentOff = 0;
  e->resultValues[0] = e->resultValues[1] = 0;
  e->pendingSubstitution = 0;
  e->injuryValue = 0;
  e->injuredPart = 0;
  e->leftAt = 0;
  e->injuryFlag = e->savedInjuryFlag;
  e->condition = e->savedCondition;
  e->slot = e->savedLineupSlot;
  e->lineupSlot = e->savedLineupSlot;
  e->staminaValue = e->savedStamina;
  e->assignedOpponentKey = e->savedOpponentKey;
  e->unavailable = e->savedUnavailable;
}

std::int8_t PLAYERDATA_getAttribute(const PLAYER_DATA_T* e, int i) { return e->attributes[i]; }

// Reads the second half of baseAttributes, which starts at kAttributeCount. Unlike
// PLAYERDATA_getAttribute it checks the index and gives 0 outside the range.
std::uint8_t PLAYERDATA_getDisplayAttribute(const PLAYER_DATA_T* e, int i) {
  if (i < 0 || i >= kAttributeCount) return 0;
  return std::uint8_t(e->baseAttributes[kAttributeCount + i]);
}

// Reinterprets the stored word without converting it: 0x3F800000 reads as 1.0, while an integer 1
// would read as a tiny fraction. Use it only for statistics written as floats.
float PLAYERDATA_getFloat(const PLAYER_DATA_T* e, int i) {
  if (i < 0 || i >= kPlayerStatCount) return 0;
  float v;
  std::memcpy(&v, &e->stats[i], sizeof v);
  return v;
}

std::uint8_t PLAYERDATA_getByte(const std::uint8_t* block, int i) { return block[i]; }
void PLAYERDATA_setByte(std::uint8_t* block, int i, std::uint8_t v) { block[i] = v; }

// The order matters. The provider must read the result values during PlayerResult, since the reset
// zeroes them. Saving before the reset makes the player's present condition, stamina, slot and
// availability the start of his next match.
void PLAYERDATA_reportResult(PLAYER_DATA_T* e, std::int32_t, std::int32_t b, std::int32_t c) {
  e->resultValues[0] = c;
  e->resultValues[1] = b;
  if (TeamProvider* p = MATCH_data().provider) p->PlayerResult(e);
  PLAYERDATA_saveSnapshot(e);
  PLAYERDATA_resetForMatch(e);
}

void PLAYERDATA_copy(PLAYER_DATA_T* to, const PLAYER_DATA_T* from) { *to = *from; }

void MATCH_setupTeams(std::int32_t homeTeamId, std::int32_t awayTeamId, std::int32_t setupKind) {
  MatchData& m = g_match;
  m.flagWord &= ~0x20u;
  m.setupKind = setupKind;
  const std::int32_t commentary[4] = {2, 3, 3, 2};
  std::memcpy(m.commentaryValues, commentary, sizeof commentary);
  m.matchPhase = 2;
  m.frameCounter = m.reportSequence = 0;
  std::memset(m.eventListCounts, 0, sizeof m.eventListCounts);
  m.shootoutGoals[0] = m.shootoutGoals[1] = 0;
  m.displayFlags[0] = m.displayFlags[1] = 1;
  TeamProvider* p = m.provider;
  if (!p) return;
  // Tells the provider that the match is over when it has raised its error flag. It is asked
  // before the teams are touched and again after both are filled; a failure at either point skips
  // EndSetup.
  const auto failed = [&] {
    if (!p->ErrorFlag()) return false;
    p->MatchFinished(homeTeamId, awayTeamId, setupKind);
    return true;
  };
  p->BeginSetup(homeTeamId, awayTeamId);
  if (failed()) return;
  TEAM_reset(&m.teams[0], true, homeTeamId);
  TEAM_reset(&m.teams[1], false, awayTeamId);
  if (failed()) return;
  p->EndSetup(homeTeamId, awayTeamId);
}

void MATCH_restoreTeams() {
  MatchData& m = g_match;
  m.flagWord &= ~0x20u;
  std::memset(m.eventListCounts, 0, sizeof m.eventListCounts);
  m.shootoutGoals[0] = m.shootoutGoals[1] = 0;
  TEAM_restore(&m.teams[0]);
  TEAM_restore(&m.teams[1]);
  // Called after both blocks are back, so the provider finds them in their starting state.
  if (m.provider) m.provider->Restore();
  // The match start that follows loads the sets again.
  FORMATION_getTeamSets()->Reset();
}
