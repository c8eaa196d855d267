// Substitutions and removals from the pitch.
#include "engine/sim/match/rules/subs.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

// The queue, the subsPending flag and the allowances belong together: the flag is set when an
// entry is queued and falls when the last active entry goes. An allowance is spent on queueing,
// not on execution, so cancelling has to give it back.
SubsState g_subs;

constexpr std::int32_t kDefaultAllowance = 3;
constexpr std::int32_t kForfeitMinimum = 7;

constexpr std::int8_t kLine[32] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,
                                   2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3};
constexpr std::int8_t kLane[32] = {2, 2, 0, 0, 1, 2, 3, 4, 4, 0, 1, 2, 3, 4, 0, 0, 1,
                                   2, 3, 4, 4, 0, 1, 2, 3, 4, 1, 2, 3, 1, 2, 3};

bool ValidTeam(std::int32_t team) { return team == 0 || team == 1; }

struct PendingCounts {
  std::int32_t team0, team1;
};

void SendCounts() {
  const PendingCounts c{SUBS_countPending(0), SUBS_countPending(1)};
  EVENTBUS_send(42, &c, sizeof c);
}

bool IsParty(std::int32_t mode) { return mode >= 30 && mode <= 34; }

}  // namespace

SubsState& SUBS_state() { return g_subs; }

// A code outside 0..31 gives -1 instead of reading past the table; SUBS_validateCaptain relies on
// this when it passes 32.
std::int32_t SUBS_lineOf(std::int32_t code) { return (code >= 0 && code < 32) ? kLine[code] : -1; }
std::int32_t SUBS_laneOf(std::int32_t code) { return (code >= 0 && code < 32) ? kLane[code] : -1; }

// Resets the queue together with the allowances. In party mode the allowances come straight from
// the settings and the recorded substitutions are not counted.
void SUBS_init() {
  g_subs = SubsState{};
  Settings& s = Settings::Instance();
  if (s.GetInt("PARTY_TRICKS/PARTY_MODE") == 1) {
    g_subs.subsLeft[0] = s.GetInt("PARTY_TRICKS/CUSTOM_SUBS_HOME");
    g_subs.subsLeft[1] = s.GetInt("PARTY_TRICKS/CUSTOM_SUBS_AWAY");
    return;
  }
  const StatsLists& lists = STATS_lists();
  for (int t = 0; t < 2; ++t) {
    std::int32_t n = kDefaultAllowance;
    // The top bit of teamTime holds the team, so substitutions already recorded reduce the
    // allowance: two recorded for team 1 leave it 3 - 2 = 1.
    for (int i = 0; i < lists.substitutionCount; ++i)
      if (std::int32_t(lists.substitutions[i].teamTime >> 31) == t) --n;
    g_subs.subsLeft[t] = n;
  }
}

std::int32_t SUBS_getRemaining(std::int32_t team) { return ValidTeam(team) ? g_subs.subsLeft[team] : 0; }
bool SUBS_isPending() { return g_subs.subsPending != 0; }

std::int32_t SUBS_countPending(std::int32_t team) {
  if (!g_subs.subsPending) return 0;
  std::int32_t n = 0;
  for (const SubsQueueEntry& e : g_subs.pending)
    if (e.active && e.team == team) ++n;
  return n;
}

// Goes by queue order, not team order, and returns 2 when no side without human controllers has an
// active entry.
std::int32_t SUBS_firstComputerTeamPending() {
  for (const SubsQueueEntry& e : g_subs.pending)
    if (e.active && ValidTeam(e.team) && TEAM_getRecord(e.team).humanControllers == 0) return e.team;
  return 2;
}

// With both players on the pitch this swaps their places at once and costs nothing; with one on
// the pitch it queues a substitution. False means refused, with the queue and allowances
// untouched.
bool SUBS_request(std::int32_t team, std::int32_t keyA, std::int32_t keyB) {
  // The team can come from a network command: it indexes the allowances.
  if (!ValidTeam(team)) {
    PRINT_printf(PRINT_GENERAL, "SUBS_request: team %d refused\n", team);
    return false;
  }
  TEAM_DEF_T& r = TEAM_getRecord(team);
  TEAM_DATA_T& d = TEAM_getData(team);
  Player* p = TEAM_findPlayerById(&r, keyA);
  Player* q = TEAM_findPlayerById(&r, keyB);
  // Equal pointers cover two cases: the same key given twice, and two keys of which neither is on
  // the pitch (both null).
  if (p == q) return false;
  PLAYER_DATA_T* a = TEAM_findPlayerDataOrNull(&d, keyA);
  PLAYER_DATA_T* b = TEAM_findPlayerDataOrNull(&d, keyB);
  if (!a || !b) return false;
  r.subOffPlayer = -1;
  if (p && q) {
    // The slot is kept both in the squad data and in the on-pitch player, so both copies are
    // swapped before the line positioning is refreshed.
    const std::int32_t slotA = a->slot;
    a->slot = b->slot;
    b->slot = slotA;
    const std::int32_t s = p->slot;
    p->slot = q->slot;
    q->slot = s;
    AI_refreshLinePositioning(team);
    return true;
  }
  // A queued substitution: refused without an allowance or a free entry,
  // so that no request overwrites another's players and allowance.
  // Refused too for a player already in a queued substitution (a second
  // entry would spend an allowance that its execution could not use) and
  // for one coming on who has left the pitch: the one substituted off keeps
  // his pending mark, the one sent off or removed is unavailable; neither
  // may come back.
  PLAYER_DATA_T* coming = p ? b : a;
  if (a->pendingSubstitution || b->pendingSubstitution || coming->unavailable) {
    PRINT_printf(PRINT_GENERAL, "SUBS_request: player %d may not come on or is already being substituted\n",
                 coming->key);
    return false;
  }
  if (g_subs.subsLeft[team] <= 0) {
    PRINT_printf(PRINT_GENERAL, "SUBS_request: team %d has no substitutions left\n", team);
    return false;
  }
  SubsQueueEntry* slot = nullptr;
  for (SubsQueueEntry& e : g_subs.pending)
    if (!e.active) {
      slot = &e;
      break;
    }
  if (!slot) {
    PRINT_printf(PRINT_GENERAL, "SUBS_request: the substitution queue is full\n");
    return false;
  }
  // The caller may name the two players in either order; whoever is on the pitch becomes keyOff
  // and the other keyOn.
  const bool aOnPitch = p != nullptr;
  *slot = SubsQueueEntry{1, team, aOnPitch ? keyA : keyB, aOnPitch ? keyB : keyA};
  --g_subs.subsLeft[team];
  g_subs.subsPending = 1;
  a->pendingSubstitution = b->pendingSubstitution = 1;
  SendCounts();
  return true;
}

// Entries are found by the player going off, so naming the one coming on cancels nothing. Both
// players lose their pending mark and may be requested again.
void SUBS_cancel(std::int32_t team, std::int32_t keyOff) {
  if (!ValidTeam(team)) return;
  SubsQueueEntry* found = nullptr;
  for (SubsQueueEntry& e : g_subs.pending)
    if (e.active && e.team == team && e.keyOff == keyOff) {
      found = &e;
      break;
    }
  if (!found) return;
  TEAM_DATA_T& d = TEAM_getData(team);
  if (PLAYER_DATA_T* e = TEAM_findPlayerDataOrNull(&d, found->keyOff)) e->pendingSubstitution = 0;
  if (PLAYER_DATA_T* e = TEAM_findPlayerDataOrNull(&d, found->keyOn)) e->pendingSubstitution = 0;
  ++g_subs.subsLeft[team];
  *found = SubsQueueEntry{};
  // Another substitution may still be queued, so the flag falls only when no active entry remains.
  bool any = false;
  for (const SubsQueueEntry& e : g_subs.pending) any = any || e.active;
  if (!any) g_subs.subsPending = 0;
  SendCounts();
}

void SUBS_executePending() {
  if (!g_subs.subsPending) return;
  for (SubsQueueEntry& e : g_subs.pending) {
    if (!e.active) continue;
    if (ValidTeam(e.team) && TEAM_findPlayerById(&TEAM_getRecord(e.team), e.keyOff))
      SUBS_execute(e.team, e.keyOff, e.keyOn, false);
    e = SubsQueueEntry{};
  }
  // Cleared before the counts go out, so that event 42 carries 0 for both teams.
  g_subs.subsPending = 0;
  SendCounts();
}

// The Player object stays on the pitch and takes over the new key and data index; no object is
// exchanged. The allowance is not touched here, since SUBS_request has already spent it.
void SUBS_execute(std::int32_t team, std::int32_t keyOff, std::int32_t keyOn, bool silent) {
  if (!ValidTeam(team)) return;
  TEAM_DEF_T& r = TEAM_getRecord(team);
  TEAM_DATA_T& d = TEAM_getData(team);
  Player* p = TEAM_findPlayerById(&r, keyOff);
  const int onIndex = TEAM_findPlayerIndex(&d, keyOn);
  PLAYER_DATA_T* on = TEAM_findPlayerDataOrNull(&d, keyOn);
  PLAYER_DATA_T* off = TEAM_findPlayerDataOrNull(&d, keyOff);
  if (!p || onIndex < 0 || !on || !off) return;
  // Sent before the id changes, so the player still carries the outgoing key at this point; event
  // 6 follows once the whole exchange is done.
  if (!silent) EVENTBUS_send(134, &p, sizeof p);
  p->id = keyOn;
  p->dataIndex = onIndex;
  p->ApplyMovementSetup();
  p->Reset(nullptr, 8, 1);
  p->InitFatigue();
  AI_refreshLinePositioning(team);
  on->pendingSubstitution = 0;
  // This must read off->slot before the next lines overwrite it with the substitute slot. A player
  // whose on-pitch slot is 0 hands on 0 whatever the squad data says.
  on->slot = p->slot == 0 ? 0 : off->slot;
  on->assignedOpponentKey = 0;
  off->slot = kSlotSubstitute;
  off->assignedOpponentKey = 0;
  off->leftAt = STATS_matchTime();
  // A silent exchange is not recorded and lifts the outgoing player's mark, so he can be requested
  // again. Otherwise the mark stays and SUBS_request refuses him.
  if (silent) off->pendingSubstitution = 0;
  else STATS_recordSubstitution(team, keyOn, keyOff, STATS_matchTime());
  const std::int32_t lineup = on->lineupSlot;
  on->lineupSlot = off->lineupSlot;
  off->lineupSlot = lineup;
  TEAMSHEET_repairMatchTeam(team, 0);
  SUBS_validateTakers(team);
  // Opponents may still be assigned to the outgoing key; 0 stands for no assignment.
  SUBS_clearAssignments(1 - team, keyOff);
  if (!silent) {
    const std::int32_t payload[3] = {team, keyOff, keyOn};
    EVENTBUS_send(6, payload, sizeof payload);
  }
}

bool SUBS_isNotTakingPart(std::int32_t team, std::int32_t key) {
  if (!ValidTeam(team) || IsParty(GAME_flow().practiceMode)) return false;
  const TEAM_DEF_T& r = TEAM_getRecord(team);
  // Removed players are kept behind the active ones, from playerCount up to index 10. With a count
  // of 9, indices 9 and 10 hold the two who have left.
  for (int i = r.playerCount; i < 11; ++i)
    if (r.players[i] && r.players[i]->id == key) return true;
  return false;
}

std::int32_t SUBS_fewestOnPitch(std::int32_t team) {
  const std::int32_t mode = GAME_flow().practiceMode;
  if (team == 1 && (mode == 10 || mode == 11 || mode == 12 || mode == 27)) return 0;
  return IsParty(mode) ? 0 : kForfeitMinimum;
}

// Returns false without changing anything if the player is already out or the minimum would be
// broken: at a minimum of 7, a team of 8 can lose one, a team of 7 none.
bool SUBS_removePlayer(std::int32_t team, std::int32_t key) {
  if (!ValidTeam(team) || SUBS_isNotTakingPart(team, key)) return false;
  TEAM_DEF_T& r = TEAM_getRecord(team);
  const std::int32_t minimum = SUBS_fewestOnPitch(team);
  // A removal that would leave fewer than the minimum leaves the list as it
  // is: the team has forfeited.
  if (r.playerCount - 1 < minimum) return false;
  --r.playerCount;
  int i = -1;
  for (int k = 0; k < 11; ++k)
    if (r.players[k] && r.players[k]->id == key) {
      i = k;
      break;
    }
  if (i >= 0) {
    // Done while he is still in the list; a queued substitution that would take him off is dropped
    // and its allowance returned.
    SUBS_cancel(team, key);
    Player* removed = r.players[i];
    // Closing the gap keeps the active players contiguous and moves those removed earlier down by
    // one, so index 10 is free for this one. Each index field must follow its new place.
    for (int k = i; k < 10; ++k) {
      r.players[k] = r.players[k + 1];
      if (r.players[k]) r.players[k]->index = k;
    }
    r.players[10] = removed;
    removed->index = 10;
    removed->unavailable = 1;
    removed->RemoveFromMatch();
  }
  TEAM_DATA_T& d = TEAM_getData(team);
  if (PLAYER_DATA_T* e = TEAM_findPlayerDataOrNull(&d, key)) {
    e->unavailable = 1;
    e->assignedOpponentKey = 0;
  }
  TEAMSHEET_repairMatchTeam(team, 0);
  SUBS_validateTakers(team);
  SUBS_validateCaptain(team);
  SUBS_clearAssignments(1 - team, key);
  AI_refreshLinePositioning(team);
  return true;
}

// Both sides are counted before anyone is removed, because team 1's count decides whether the
// match turns into practice mode 10.
void SUBS_removeUnavailableStarters() {
  std::int32_t keys[2][kMaxSquad];
  std::int32_t counts[2] = {0, 0};
  for (int t = 0; t < 2; ++t) {
    const TEAM_DATA_T& d = TEAM_getData(t);
    for (int i = 0; i < d.playerCount && i < kMaxSquad; ++i)
      if (d.players[i].slot < kSlotSubstitute && d.players[i].unavailable) keys[t][counts[t]++] = d.players[i].key;
  }
  Settings& s = Settings::Instance();
  if (counts[1] == 10 && s.GetInt("PRACTICE_MODE") <= 10) {
    s.SetInt("PRACTICE_MODE", 10);
    // Two unavailable starters in team 0, for example, give 11 - 2 = 9 practice players.
    s.SetInt("PRACTICE_PLAYERS", 11 - counts[0]);
    s.SetInt("PRACTICE_PLAYERS_CPU", 1);
    // The match reads the three settings through its bound copies.
    GameFlow& g = GAME_flow();
    g.practiceMode = 10;
    g.practicePlayers = 11 - counts[0];
    g.practicePlayersCpu = 1;
    // Team 1 then has nobody removed below; the practice settings stand in for the removals.
    counts[1] = 0;
  }
  // Refusals are ignored: with a minimum of 7 and five unavailable starters out of eleven, four
  // are removed and the fifth stays.
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < counts[t]; ++i)
      if (!SUBS_isNotTakingPart(t, keys[t][i])) SUBS_removePlayer(t, keys[t][i]);
}

void SUBS_clearAssignments(std::int32_t team, std::int32_t key) {
  if (!ValidTeam(team)) return;
  TEAM_DATA_T& d = TEAM_getData(team);
  for (int i = 0; i < kMaxSquad; ++i)
    if (d.players[i].assignedOpponentKey == key) d.players[i].assignedOpponentKey = 0;
}

// Picks the lowest score among the available players, from the bench or from the starters, never
// both. Returns -1 when nobody qualifies; on equal scores the earlier squad entry wins.
std::int32_t SUBS_chooseReplacement(std::int32_t team, std::int32_t code, bool fromBench) {
  if (!ValidTeam(team)) return -1;
  const TEAM_DATA_T& d = TEAM_getData(team);
  float best = 100000.0f;
  std::int32_t key = -1;
  for (int i = 0; i < d.playerCount && i < kMaxSquad; ++i) {
    const PLAYER_DATA_T& e = d.players[i];
    if (e.slot > kSlotSubstitute || e.pendingSubstitution || e.unavailable) continue;
    if (fromBench != (e.slot == kSlotSubstitute)) continue;
    const std::int32_t pp = e.preferredPosition;
    if (pp < 0 || pp > 31) continue;
    const std::int32_t dl = SUBS_lineOf(code) - SUBS_lineOf(pp);
    const std::int32_t dn = SUBS_laneOf(code) - SUBS_laneOf(pp);
    // A line of difference costs 4 and a lane 1. For code 5, a player of position 6 scores 1 and
    // one of position 11 scores 4; an attribute of 80 then takes off 0.08.
    const float score = float((dl < 0 ? -dl : dl) * 4 + (dn < 0 ? -dn : dn)) - float(e.attributes[0]) / 1000.0f;
    if (score < best) {
      best = score;
      key = e.key;
    }
  }
  return key;
}

std::int32_t SUBS_chooseFromBench(std::int32_t team, std::int32_t code) { return SUBS_chooseReplacement(team, code, true); }

namespace {
// True also for a key that is no longer in the squad. The slot limit is inclusive: a player
// exactly on it may stay.
bool NeedsReplacing(const TEAM_DATA_T& d, std::int32_t key, std::int32_t slotLimit) {
  const PLAYER_DATA_T* e = TEAM_findPlayerDataOrNull(const_cast<TEAM_DATA_T*>(&d), key);
  return !e || e->slot > slotLimit || e->unavailable;
}
}  // namespace

std::int32_t SUBS_validateCaptain(std::int32_t team) {
  if (!ValidTeam(team)) return -1;
  TEAM_DATA_T& d = TEAM_getData(team);
  // Code 32 has no table entry, so line and lane are both -1: position 0 scores 4 + 3 = 7 and
  // position 2 scores 8 + 1 = 9, before the attribute term.
  if (NeedsReplacing(d, d.captainKey, kSlotSubstitute - 1)) d.captainKey = SUBS_chooseReplacement(team, 32, false);
  return d.captainKey;
}

void SUBS_validateTakers(std::int32_t team) {
  if (!ValidTeam(team)) return;
  TEAM_DATA_T& d = TEAM_getData(team);
  // -2 means not searched yet, which keeps it apart from -1, a search that found nobody. One
  // search serves the whole list, so every taker replaced here gets the same key.
  std::int32_t r = -2;
  for (std::int32_t& key : d.setPieceTakers) {
    if (!NeedsReplacing(d, key, 31)) continue;
    if (r == -2) r = SUBS_chooseReplacement(team, 30, false);
    key = r;
  }
}
