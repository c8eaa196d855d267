// The computer manager: modes, substitutions and the dynamic factor.
#include "engine/sim/match/manage/manager.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/manage/difficulty.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Steers a team without human controllers through modes 0 to 4 and requests its substitutions.
// MANAGER_init derives the team's strength and opening mode and clears its substitution record.
// MANAGER_update then turns pressure and the share of the match played into a mode, and may ask
// for a normal or desperate substitution on the way. Each substitution leaves timestamped reason
// flags, from which one reason is drawn and kept for the getter. The dynamic factor is worked out
// separately from strength and goal difference. All of this shares g_manager, so both teams must
// be initialised before their strengths are compared.
ManagerState g_manager;

constexpr std::int32_t kStrengthAttributes[6] = {11, 4, 10, 17, 9, 32};
// Only a grade of 3 in one of these counts, and it makes a player harder to take off.
constexpr std::int32_t kGradedAttributes[6] = {6, 11, 13, 33, 8, 17};

bool HasHumans(std::int32_t team) { return TEAM_getRecord(team).humanControllers > 0; }

std::int32_t Draw100(const char* tag, int line) { return SSRand::NextInRange(0, 100, tag, line); }

// Returns null for a missing player, a player without a team or an index outside the squad, so
// callers must test the result.
PLAYER_DATA_T* EntryOf(const Player* p) {
  if (!p || !p->team || p->dataIndex < 0 || p->dataIndex >= kMaxSquad) return nullptr;
  return &TEAM_getData(p->team->index & 1).players[p->dataIndex];
}

// The range test keeps the shift inside the 32-bit mask. A player beyond it counts as not
// substituted.
bool Subbed(std::int32_t team, const Player* p) {
  return p->dataIndex >= 0 && p->dataIndex < 32 && (g_manager.managerSubbed[team] >> p->dataIndex) & 1u;
}
void MarkSubbed(std::int32_t team, const Player* p) {
  if (p->dataIndex >= 0 && p->dataIndex < 32) g_manager.managerSubbed[team] |= 1u << p->dataIndex;
}

// The tick lets MANAGER_decideReasonForSub ignore old flags; setting a flag again renews it.
void Flag(std::int32_t team, int slot) {
  g_manager.subs[team].reasonFlag[slot] = 1;
  g_manager.subs[team].reasonTick[slot] = GAME_flow().tick;
}

// EntryOf comes first because it rejects a null player, which Subbed would dereference.
bool Choosable(std::int32_t team, const Player* p) {
  const PLAYER_DATA_T* e = EntryOf(p);
  return e && !Subbed(team, p) && !e->pendingSubstitution;
}

// Requests the substitution of off by a bench player for the slot; false
// when the bench has nobody.
bool Substitute(std::int32_t team, Player* off, std::int32_t forSlot) {
  // The slot steers the bench choice and need not be the leaving player's own. When the bench has
  // nobody, nothing is marked and the player stays choosable.
  const std::int32_t on = SUBS_chooseFromBench(team, forSlot);
  if (on < 0) return false;
  SUBS_request(team, off->id, on);
  MarkSubbed(team, off);
  return true;
}

void FlagCommon(std::int32_t team, const Player* p) {
  const PLAYER_DATA_T* e = EntryOf(p);
  if (e && e->booked) Flag(team, 1);
  if (p->staminaCap < 0.5f) Flag(team, 5);
}

// The newest substitution of a team, -1 when it has none.
std::int32_t LastSubstitutionTime(std::int32_t team) {
  const StatsLists& l = STATS_lists();
  // The top bit of teamTime is the team and the other 31 bits are the time, so 0x80000BB8 is team
  // 1 at 3000. Walking from the end makes the first match the newest.
  for (int i = l.substitutionCount - 1; i >= 0; --i)
    if (std::int32_t(l.substitutions[i].teamTime >> 31) == team) return std::int32_t(l.substitutions[i].teamTime & 0x7FFFFFFFu);
  return -1;
}

}  // namespace

ManagerState& MANAGER_state() { return g_manager; }

// With a periodLength of 2700, second 1350 gives 0.25. The result is not clamped, so it passes 1
// once play runs beyond two periods.
float MANAGER_fraction() {
  const GameFlow& g = GAME_flow();
  return g.periodLength > 0 ? float(g.gameSecond) / float(2 * g.periodLength) : 0.0f;
}

float MANAGER_strengthRatio(std::int32_t team) {
  const std::int32_t other = g_manager.strength[1 - (team & 1)];
  // Avoids dividing by zero. Other ratios are not capped here: 5 comes back as 5, and
  // MANAGER_updateDynamicFactor cuts it itself.
  if (other == 0) return 4.0f;
  return float(g_manager.strength[team & 1]) / float(other);
}

void MANAGER_init(std::int32_t team) {
  if (team != 0 && team != 1) return;
  TEAM_DEF_T& rec = TEAM_getRecord(team);
  std::int32_t sum = 0;
  for (int i = 0; i < rec.playerCount && i < 11; ++i) {
    const Player* p = rec.players[i];
    if (!p || p->slot == 0) continue;
    for (std::int32_t a : kStrengthAttributes) sum += p->GetAttribute(a, false);
  }
  const TEAM_DATA_T& d = TEAM_getData(team);
  // Ten counted players averaging 70 in the six attributes give 4200; a managerValues[0] of 3 adds
  // 1200, making 5400.
  g_manager.strength[team] = sum + 400 * d.managerValues[0];
  g_manager.mode[team] = d.teamMentality == 1 ? 3 : d.teamMentality == 2 ? 1 : 2;
  // Clears the two "made" flags too, which otherwise allow one normal and one desperate
  // substitution.
  g_manager.subs[team] = ManagerSubRecord{};
  g_manager.managerSubbed[team] = 0;
}

std::int32_t MANAGER_getMode(std::int32_t team) { return g_manager.mode[team & 1]; }
std::int32_t MANAGER_getReason(std::int32_t team) { return g_manager.subs[team & 1].reason; }
void MANAGER_setReason(std::int32_t team, std::int32_t value) { g_manager.subs[team & 1].reason = value; }

std::int32_t MANAGER_subOffScore(std::int32_t team, std::int32_t i) {
  TEAM_DEF_T& rec = TEAM_getRecord(team & 1);
  // The same value as the starting best score in MANAGER_doNormalSub, whose strict comparison
  // therefore never picks such a player.
  if (i < 0 || i >= 11 || !rec.players[i]) return 1000000;
  const Player* p = rec.players[i];
  PLAYER_DATA_T* e = EntryOf(p);
  if (!e) return 1000000;
  std::int32_t g = 0;
  for (std::int32_t a : kGradedAttributes) g += p->GetAttributeGrade(a) == 3 ? 1 : 0;
  // Multiplied out: 1000 per goal, 8 per top grade, 4 per shot on target, 2 per tackle, 1 per pass
  // and up to 8 or so for stamina. The lowest score goes off. A booked player with 3 tackles, 20
  // passes, one top grade and a staminaCap of 0.75 scores 6 + 20 + 8 + 6 - 16 = 24.
  std::int32_t score = 2 * (STATS_player(e, PS_TACKLES) +
                            2 * (STATS_player(e, PS_SHOTS_ON_TARGET) + 2 * (125 * STATS_player(e, PS_GOALS) + g))) +
                       STATS_player(e, PS_PASSES) + std::int32_t(8.0f * p->staminaCap);
  if (e->booked) score -= 16;
  return score;
}

// The player's own view of the score (the substitution hint over a human
// team's players): the same score, by his team and list index.
float MANAGER_substitutionScore(const Player* p) {
  return p && p->team ? float(MANAGER_subOffScore(p->team->index, p->index)) : 1000000.0f;
}

void MANAGER_decideReasonForSub(std::int32_t team) {
  ManagerSubRecord& r = g_manager.subs[team & 1];
  // A random starting slot varies which reason wins when several are fresh. Starting at 8 with
  // flags 1 and 6 set, the walk goes 8, 9, 10, 0, 1 and picks 1.
  const std::int32_t s = SSRand::NextInRange(0, 10, "?MANAGER_decideReasonForSub@@YAXH@Z", 119);
  const std::int32_t tick = GAME_flow().tick;
  r.reason = 0;
  for (int k = 0; k < 11; ++k) {
    const int slot = (s + k) % 11;
    if (r.reasonFlag[slot] && tick - r.reasonTick[slot] < 250) {
      r.reason = slot;
      break;
    }
  }
  // Clearing every flag keeps the next substitution from inheriting this one's reasons.
  for (int k = 0; k < 11; ++k) {
    r.reasonFlag[k] = 0;
    r.reasonTick[k] = 0;
  }
}

// A positionClass of -1 allows every line. Failing the draw or finding nobody leaves normalSubMade
// at 0, so a later call can try again.
void MANAGER_doNormalSub(std::int32_t team, float, std::int32_t positionClass) {
  team &= 1;
  ManagerSubRecord& r = g_manager.subs[team];
  const std::int32_t left = SUBS_getRemaining(team);
  if (r.normalSubMade || left <= 0) return;
  const std::int32_t draw = SSRand::NextInRange(0, 100, "?MANAGER_doNormalSub@@YAXHMH@Z", left < 3 ? 233 : 228);
  // With three or more substitutions left a draw up to 8 passes, otherwise only up to 2, which
  // makes the later ones rarer.
  if (draw > (left < 3 ? 2 : 8)) return;
  TEAM_DEF_T& rec = TEAM_getRecord(team);
  Player* best = nullptr;
  std::int32_t bestScore = 1000000;
  // Starts at 1, so the first player in the list is never taken off. On equal scores the earlier
  // one is kept.
  for (int i = 1; i < rec.playerCount && i < 11; ++i) {
    Player* p = rec.players[i];
    if (!Choosable(team, p)) continue;
    if (positionClass != -1 && SUBS_lineOf(p->slot) != positionClass) continue;
    const std::int32_t score = MANAGER_subOffScore(team, i);
    if (score < bestScore) {
      bestScore = score;
      best = p;
    }
  }
  if (!best || !Substitute(team, best, best->slot)) return;
  r.normalSubMade = 1;
  // The flags must be set before the reason is decided, since that call reads and then clears
  // them.
  FlagCommon(team, best);
  Flag(team, 6);
  MANAGER_decideReasonForSub(team);
}

void MANAGER_doDesperateSub(std::int32_t team) {
  team &= 1;
  ManagerSubRecord& r = g_manager.subs[team];
  if (r.desperateSubMade || SUBS_getRemaining(team) <= 0) return;
  TEAM_DEF_T& rec = TEAM_getRecord(team);
  Player* attacker = nullptr;
  Player* defender = nullptr;
  std::int32_t fewest = 1000;
  for (int i = 1; i < rec.playerCount && i < 11; ++i) {
    Player* p = rec.players[i];
    if (!Choosable(team, p)) continue;
    PLAYER_DATA_T* e = EntryOf(p);
    const std::int32_t line = SUBS_lineOf(p->slot);
    if (line == 3 && STATS_player(e, PS_GOALS) == 0 && STATS_player(e, PS_SHOTS) < fewest) {
      fewest = STATS_player(e, PS_SHOTS);
      attacker = p;
    }
    if (line == 1 && !defender) defender = p;
  }
  // Both are needed: the attacker goes off, while the defender stays on and only lends his slot to
  // the bench choice.
  if (!attacker || !defender) return;
  if (!Substitute(team, attacker, defender->slot)) return;
  r.desperateSubMade = 1;
  Flag(team, 9);
  Flag(team, 10);
  FlagCommon(team, attacker);
  MANAGER_decideReasonForSub(team);
}

bool MANAGER_shouldDoDesperate(std::int32_t team, float pressure, float fraction) {
  if (HasHumans(team & 1) || pressure != 1.0f) return false;
  const float ratio = MANAGER_strengthRatio(team);
  // The stronger the team, the likelier it is to go desperate: a ratio of 1.1 gives 55, raised to
  // 70 below. Past 0.88 of the match the answer is yes without a draw.
  std::int32_t chance = ratio > 1.25f ? 65 : ratio > 0.95f ? 55 : ratio > 0.8f ? 40 : 25;
  if (fraction > 0.88f) return true;
  chance += 15;
  return Draw100("?MANAGER_shouldDoDesperate@@YA_NHMM@Z", 553) < chance;
}

bool MANAGER_shouldDoSafe(std::int32_t team, float pressure, float fraction) {
  if (HasHumans(team & 1)) return false;
  const float ratio = MANAGER_strengthRatio(team);
  // Runs the other way from the desperate test, with weaker teams likelier to play safe. A ratio
  // of 0.7 gives 65, or 80 when pressure is at most 0.15.
  std::int32_t chance = ratio > 1.5f ? 25 : ratio > 1.2f ? 40 : ratio > 0.8f ? 55 : 65;
  if (pressure <= 0.15f) {
    if (fraction > 0.88f) return true;
    chance += 15;
  }
  return Draw100("?MANAGER_shouldDoSafe@@YA_NHMM@Z", 593) < chance;
}

void MANAGER_update(std::int32_t team) {
  if (team != 0 && team != 1) return;
  if (HasHumans(team)) return;
  const GameFlow& g = GAME_flow();
  const float fraction = MANAGER_fraction();
  const float pressure = AI_teamPressure(team);
  TEAM_DEF_T& rec = TEAM_getRecord(team);
  if (SETTINGS_getInt("DO_CPU_SUB") != 0) {
    std::int32_t m = 1200;
    const std::int32_t other = 1 - team;
    const std::int32_t t = LastSubstitutionTime(other);
    // A human opponent's substitution in the last 2000 ticks shortens the interval between
    // attempts from 1200 to 400 ticks and keeps reason 3 fresh.
    if (HasHumans(other) && t >= 0 && g.tick - t < 2000) {
      m = 400;
      Flag(team, 3);
    }
    if (g.tick % m == 0 && fraction > 0.55f && fraction < 0.9f) {
      std::int32_t cls;
      const Player* off = (rec.subOffPlayer >= 0 && rec.subOffPlayer < 11) ? rec.players[rec.subOffPlayer] : nullptr;
      if (off) cls = SUBS_lineOf(off->slot);
      else if (g.tick % (4 * m) == 0) cls = 1;
      else if (g.tick % (3 * m) == 0) cls = 3;
      else cls = 2;
      MANAGER_doNormalSub(team, pressure, cls);
    }
    if (pressure <= 0.5f) {
      const StatsLists& l = STATS_lists();
      for (int i = 0; i < l.bookingCount; ++i) {
        const BookingEntry& b = l.bookings[i];
        if ((b.flags & 0x02) && (b.flags & 1) == team && b.time < g.tick && g.tick - b.time < 250) {
          MANAGER_doDesperateSub(team);
          // Must follow the call, which writes a drawn reason of its own when it succeeds.
          g_manager.subs[team].reason = 2;
          break;
        }
      }
    }
  }
  if (rec.playerCount != 11) return;
  const std::int32_t lead = BALLPLAY_forecastSecondEventLead();
  // The mode is reconsidered only at these moments; at other ticks the previous one stands.
  if (!(lead == 1 || lead == 2) && g.tick != 98 * g.periodLength) return;
  if (SUBS_isPending() && BALL_isGoalPredicted()) {
    const Player* last = BALL_state().lastPossessor;
    if (last && last->team == &rec) SUBS_cancel(team, last->id);
  }
  const std::int32_t old = g_manager.mode[team];
  std::int32_t mode;
  // Between 0.3 and 0.7 the mode is 2, except that a desperate team steps down through 3 first:
  // from mode 4 at pressure 0.5 it gets 3, and 2 the next time.
  if (pressure == 1.0f) mode = MANAGER_shouldDoDesperate(team, pressure, fraction) ? 4 : 3;
  else if (pressure >= 0.7f) mode = 3;
  else if (pressure <= 0.3f) mode = MANAGER_shouldDoSafe(team, pressure, fraction) ? 0 : 1;
  else mode = old == 4 ? 3 : 2;
  if (SETTINGS_getInt("TEST_SAFE_EGT") != 0 && fraction > 0.02f) mode = 0;
  // Applied last, so it wins when both test settings are on.
  if (SETTINGS_getInt("TEST_DESPERATE_EGT") != 0 && fraction > 0.05f) mode = 4;
  g_manager.mode[team] = mode;
  if (mode == old) return;
  const Player* first = rec.players[0];
  // Notices 17 and 18 go out only when leaving mode 2, while 22 goes out on entering mode 0 from
  // any other.
  if (old == 2 && mode == 3) EVENTBUS_sendNotice(17, first, nullptr);
  if (old == 2 && mode == 1) EVENTBUS_sendNotice(18, first, nullptr);
  if (mode == 0) EVENTBUS_sendNotice(22, first, nullptr);
}

void MANAGER_updateDynamicFactor(std::int32_t team) {
  if (team != 0 && team != 1) return;
  if (HasHumans(team)) return;
  float ratio = MANAGER_strengthRatio(team);
  if (ratio > 4.0f) ratio = 4.0f;
  // Maps a ratio of 0 to 4 onto 0 to 1, so equal teams start at 0.25.
  float o = ratio * 0.25f;
  if (team == 1) o *= 0.8f;
  const std::int32_t diff = TEAM_getData(1 - team).stats[TS_NUM_GOALS] - TEAM_getData(team).stats[TS_NUM_GOALS];
  // Positive when this team trails. The divisor grows with time, so a deficit weighs more early
  // on: three goals down at half-time gives 3 / 1.0 = 3 and a boost of 1.25, and the boost stops
  // at 1.5 from d = 4.
  const float d = float(diff) / (MANAGER_fraction() + 0.5f);
  if (d > 2.0f) o = (((d < 4.0f ? d : 4.0f) - 2.0f) * 0.25f + 1.0f) * o;
  o = o < 0 ? 0 : o > 1 ? 1 : o;
  DIFFICULTY_setDynamicFactor(team, o);
}

void MANAGER_reset(std::int32_t team) { MANAGER_init(team); }

