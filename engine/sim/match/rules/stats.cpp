// The statistics recorder: team and player counters and the event lists.
#include "engine/sim/match/rules/stats.h"

#include <cstring>

#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/simfloat.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/onpitch/orbaactor.h"

// Turns match events into counters and bounded event lists. The record functions find a player's
// data entry by team and key, raise team and player counters together, and append a packed entry
// to a list in g_lists, the state they share. Several of them then pass the event on to the
// momentum, item and report hooks. Possessions form a chain, oldest first, which goal
// classification, assists and lost balls are read back from, so possessions must be recorded
// before the shot, goal or tackle that depends on them. The query functions near the end derive
// percentages, minutes and list look-ups from the same counters and lists.
static_assert(kPlayerStatsUsed <= kPlayerStatCount, "the player statistics outgrew the data entry");

namespace {

// The client's report codes of a booking.
constexpr std::int32_t kReportRedCard = 0x1db54eef;
// The value does not fit a signed 32-bit integer, so it is written unsigned and converted; the
// code is a negative number.
constexpr std::int32_t kReportYellowCard = std::int32_t(0x93da54abu);

StatsLists g_lists;

// Compared with the absolute x of a possession, so it covers both flanks; see kind 0 in
// STATS_recordGoal.
constexpr float kWideOfBox = 1056.0f;

// Gates the momentum notifications; the counters and lists are kept whatever it returns.
bool Played() {
  const MatchData& m = MATCH_data();
  return m.matchPhase == 1 && m.setupKind == 0;
}

// Turns a pitch position half a turn about the vertical axis in odd periods, so list positions do
// not depend on which way the teams face. In period 1 the point (10, 0, -20) is stored as (-10, 0,
// 20); in period 2 it stays as it is. Apply it once: a second call in an odd period undoes the
// first.
COORD3 Oriented(const COORD3& p) {
  if (GAME_flow().period & 1) return COORD3{-p.x, p.y, -p.z};
  return p;
}

// List entries hold the time in 16 bits, so values above 65535 would wrap.
std::uint16_t Time16() { return std::uint16_t(STATS_matchTime()); }

// A read, add and write back on the provider's named record; with no provider the change is
// dropped.
void AddRecordInt(const char* name, std::int32_t delta) {
  if (TeamProvider* p = MATCH_data().provider) p->SetRecordInt(name, p->GetRecordInt(name) + delta);
}

template <typename T, int N>
void Append(T (&list)[N], std::int32_t& count, const T& entry) {
  STATS_appendEntry(list, count, entry);
}

// The mask keeps the index at 0 or 1, so callers may pass 1 - team without a check.
Player* Keeper(std::int32_t team) { return TEAM_getGoalkeeper(&TEAM_getRecord(team & 1)); }

PLAYER_DATA_T* EntryOf(const Player* p) { return p ? p->Data() : nullptr; }

// Ignores a null entry. Callers rely on this and pass the result of STATS_entry or EntryOf
// straight in, so an unknown player still leaves the team counters right.
void Bump(PLAYER_DATA_T* e, int index, std::int32_t n = 1) {
  if (e) STATS_player(e, index) += n;
}

// A team whose end is 1 attacks the goal at negative z, any other the one at positive z. The
// result is in raw pitch coordinates, not turned by Oriented.
COORD3 AttackedGoal(std::int32_t team) {
  const float half = PITCH_constants().halfLength;
  return COORD3{0, 0, TEAM_getRecord(team & 1).end == 1 ? -half : half};
}

}  // namespace

StatsLists& STATS_lists() { return g_lists; }

void STATS_reset() {
  std::memset(&g_lists, 0, sizeof g_lists);
  // Zero is a valid time, so -1 marks a match still running; STATS_minutesPlayedOf then uses the
  // current clock as the end.
  g_lists.matchEndTime = -1;
  // Starts at -1 so that a first ball motion with serial 0 is not taken for one already saved.
  g_lists.savedMotion = -1;
  for (int t = 0; t < 2; ++t) {
    TEAM_DATA_T& d = TEAM_getData(t);
    for (int i = 0; i < kMaxSquad; ++i) std::memset(d.players[i].stats, 0, sizeof d.players[i].stats);
  }
}

std::int32_t& STATS_player(PLAYER_DATA_T* e, int index) { return e->stats[index]; }

// Returns null for a team other than 0 or 1 and for a key the team does not hold.
PLAYER_DATA_T* STATS_entry(std::int32_t team, std::int32_t key) {
  if (team != 0 && team != 1) return nullptr;
  return TEAM_findPlayerDataOrNull(&TEAM_getData(team), key);
}

std::int32_t STATS_matchTime() {
  std::int32_t t = 0, excess = 0;
  CLOCK_getMatchTime(&t, &excess);
  return t;
}

// Takes a raw pitch position and orients it itself. Kicks taken in the shoot-out state are not
// counted as shots. In the entry's flags bit 7 is the team and bit 0 marks a miss: team 1 off
// target gives 0x81, team 0 on target gives 0.
void STATS_recordShot(std::int32_t team, std::int32_t key, const COORD3& position, bool onTarget) {
  if (GAME_flow().gameState == GS_SHOOTOUT || (team != 0 && team != 1)) return;
  TEAM_DATA_T& d = TEAM_getData(team);
  PLAYER_DATA_T* e = STATS_entry(team, key);
  ++d.stats[TS_SHOT_ATTEMPTS];
  Bump(e, PS_SHOTS);
  if (onTarget) {
    ++d.stats[TS_SHOTS_ON_GOAL];
    Bump(e, PS_SHOTS_ON_TARGET);
  }
  Append(g_lists.shots, g_lists.shotCount,
         ShotEntry{std::uint8_t((team << 7) | (onTarget ? 0 : 1)), key, Time16(), Oriented(position)});
}

// Has two paths. With shootout set it touches only records and counters, plus a report in a
// shoot-out period, and returns early. Otherwise it updates the score, builds and classifies a
// goal entry, credits the players and notifies the other systems.
void STATS_recordGoal(std::int32_t team, std::int32_t scorerKey, bool ownGoal, bool penalty, std::int32_t time,
                      bool shootout) {
  if (team != 0 && team != 1) return;
  const GameFlow& g = GAME_flow();
  const bool shootoutPeriod = g.periodKind == PK_SHOOTOUT;
  const std::int32_t other = 1 - team;
  if (shootout) {
    PLAYER_DATA_T* scorer = STATS_entry(team, scorerKey);
    if (shootoutPeriod) {
      if (!ownGoal) {
        AddRecordInt(team == 0 ? "teamPenaltyGoalsHome" : "teamPenaltyGoalsAway", 1);
        ++TEAM_getData(team).stats[TS_SHOOTOUT_GOALS];
        Bump(scorer, PS_SHOOTOUT_GOALS);
        MATCH_report(team == 0 ? 10 : 11, scorerKey, time, 0, 0, 0);
        Bump(EntryOf(Keeper(other)), PS_PENALTY_CONCEDED);
      } else {
        // In a shoot-out period ownGoal means no goal is counted: the opposing keeper gets a
        // penalty save instead.
        Bump(EntryOf(Keeper(other)), PS_PENALTY_SAVES);
      }
      return;
    }
    // On this path team is the side of the player named by scorerKey, so an own goal scores for
    // the other side. The path below takes team as the credited side.
    const std::int32_t getter = ownGoal ? other : team;
    AddRecordInt(getter == 0 ? "teamScoreHome" : "teamScoreAway", 1);
    ++TEAM_getData(getter).stats[TS_NUM_GOALS];
    Bump(scorer, ownGoal ? PS_OWN_GOALS : PS_GOALS);
    Bump(EntryOf(Keeper(1 - getter)), PS_PENALTY_CONCEDED);
    return;
  }
  // With an own goal the team is the credited one and the key the own-goal
  // player's, of the other team.
  PLAYER_DATA_T* scorer = STATS_entry(ownGoal ? other : team, scorerKey);
  if (!shootoutPeriod) {
    // The score goes up before the entry is built, so goals0 and goals1 below already include this
    // goal. Shoot-out goals leave the score alone.
    AddRecordInt(team == 0 ? "teamScoreHome" : "teamScoreAway", 1);
    ++TEAM_getData(team).stats[TS_NUM_GOALS];
  }
  // The goal list entry.
  GoalEntry entry{};
  entry.period = std::uint8_t(g.period);
  entry.time = std::uint16_t(time);
  // Both pointers are null when the chain is too short. They stay valid through the
  // STATS_recordShot call below, which appends to the shot list and not to the chain.
  const PossessionEntry* last = g_lists.chainCount ? &g_lists.chain[g_lists.chainCount - 1] : nullptr;
  const PossessionEntry* prev = g_lists.chainCount > 1 ? &g_lists.chain[g_lists.chainCount - 2] : nullptr;
  const Player* scorerPlayer = ownGoal ? nullptr : TEAM_findPlayerByIdAll(&TEAM_getRecord(team), scorerKey);
  if (!ownGoal) {
    // The defender nearest the scorer, and his goalkeeper, conceded it.
    if (scorerPlayer) {
      Player* near = TEAM_findNearestPlayerAny(&TEAM_getRecord(other), scorerPlayer->Position(), -1, nullptr);
      if (near) {
        Bump(EntryOf(near), PS_CONCEDED_AS_NEAREST);
        Player* k = Keeper(other);
        // When the keeper is himself the nearest player he is counted once, not twice.
        if (k && k != near) Bump(EntryOf(k), PS_CONCEDED_AS_NEAREST);
      }
    }
    // Bit 0 is the scorer's side, 0x02 an own goal, 0x04 a penalty and 0x08 a shoot-out goal. A
    // penalty by team 1 gives 0x05.
    entry.flags = std::uint8_t(team | (penalty ? 0x04 : 0) | (shootoutPeriod ? 0x08 : 0));
    entry.scorerKey = scorerKey;
    if (last && scorerPlayer && last->player == scorerPlayer) {
      // Chain positions were oriented when they were recorded, so this one is copied without
      // another turn.
      entry.position = last->position;
    } else {
      const COORD3 at = scorerPlayer ? scorerPlayer->Position() : BALL_state().position;
      entry.position = Oriented(at);
      // Gets the raw position because STATS_recordShot orients it; passing entry.position would
      // turn it back in odd periods.
      STATS_recordShot(team, scorerKey, at, true);
    }
    // The first matching test below decides the kind, so their order is part of the rule: a
    // penalty stays kind 6 however far out or however long held. Kind 10 is the fallback.
    std::int32_t kind = 10;
    const std::uint32_t lastFlags = last ? last->flags : 0;
    const COORD3 goal = AttackedGoal(team);
    if (shootoutPeriod) {
      kind = 6;
    } else if (penalty) {
      kind = 6;
      Bump(EntryOf(Keeper(other)), PS_PENALTY_CONCEDED);
    } else if (prev && prev->player && prev->player->slot == 0 && prev->flags == 0) {
      kind = 5;
    } else if (!last || last->player != scorerPlayer) {
      kind = 10;
    } else if (lastFlags & 0x10000) {
      kind = 7;
      Bump(scorer, PS_SPECIAL_GOALS);
    } else if ((g.previousGameState == GS_CORNER || g.previousGameState == GS_FREEKICK) && g.tick - g.stateTick < 300) {
      if (lastFlags == 0 || (lastFlags & 0x828)) {
        kind = 3;
        Bump(scorer, PS_HEADERS);
      } else {
        kind = (lastFlags & 0x07) ? 4 : 10;
      }
    } else if (MATH_distanceXZ(scorerPlayer ? scorerPlayer->Position() : BALL_state().position, goal) > STATS_LONG_RANGE) {
      kind = 1;
      Bump(scorer, PS_LONG_GOALS);
    } else if (g.holdPossessor == TEAM_playerSlot(scorerPlayer) && g.holdTicks > 150) {
      kind = 2;
    } else if (prev && prev->player && prev->player != scorerPlayer && prev->player->team == scorerPlayer->team) {
      // A team-mate's possession before the scorer's: a run of the scorer's
      // own touches is no set-up.
      const bool attackingHalf = (prev->position.z >= 0) != (TEAM_getRecord(team).end == 1);
      if (attackingHalf) kind = (SIM_abs(prev->position.x) > kWideOfBox && (prev->flags & 0x01)) ? 0 : 9;
    }
    entry.kind = kind;
  } else {
    // Bit 0 names the own-goal player's side, not the credited one. An own goal credited to team 0
    // stores 1 | 0x02 = 0x03, and STATS_findGoal turns the bit round again to get team 0.
    entry.flags = std::uint8_t(other | 0x02 | (penalty ? 0x04 : 0));
    entry.scorerKey = scorerKey;
    entry.position = last ? last->position : COORD3{0, 0, 0};
    entry.kind = 8;
  }
  entry.goals0 = std::uint8_t(TEAM_getData(0).stats[TS_NUM_GOALS]);
  entry.goals1 = std::uint8_t(TEAM_getData(1).stats[TS_NUM_GOALS]);
  // Lowered before the append, because the test needs the count as it was when the list was
  // already full; it never goes below zero here.
  if (g_lists.goalCount == kGoalListMax && g_lists.momentumGoalBase > 0) --g_lists.momentumGoalBase;
  Append(g_lists.goals, g_lists.goalCount, entry);
  if (!shootoutPeriod) {
    Bump(EntryOf(Keeper(other)), PS_CONCEDED_AS_KEEPER);
    if (!ownGoal) {
      Bump(scorer, PS_GOALS);
      TeamProvider* provider = MATCH_data().provider;
      if (provider && provider->HasUserControl()) {
        std::int32_t user = -1;
        // For a penalty the assist goes to the player last fouled. STATS_findAssist is not called
        // then, so user stays -1 and no user assist is added.
        const Player* assist = penalty ? RULES_state().lastFouled : STATS_findAssist(scorerPlayer, &user);
        // The assisting player must belong to the scoring team, which also filters a lastFouled
        // player from the other side.
        if (assist && assist->team && assist->team->index == team) {
          Bump(EntryOf(assist), PS_ASSISTS);
          g_lists.lastAssist = assist;
          if (user >= 0 && assist->team->humanControllers > 0) provider->AddUserAssist(user);
        }
      }
    } else {
      Bump(scorer, PS_OWN_GOALS);
    }
  }
  if (Played()) MOMENTUM_notify(0, entry.flags & 1);
  ITEM_trigger(1, entry.flags & 1);
  ITEM_trigger(2, 1 - (entry.flags & 1));
  if (MATCH_data().setupKind != 1)
    MATCH_report(ownGoal ? 2 + (entry.flags & 1) : (entry.flags & 1), entry.scorerKey, entry.time, entry.goals0,
                 entry.goals1, entry.kind);
}

// Records a shot by the shooter's current position. The flags choose the extra counters: 0x08 is
// tested first, then 0x10000, and only the remaining shots are measured for distance.
void STATS_recordShotAttempt(std::int32_t team, std::int32_t key, bool onTarget, bool force, std::uint32_t flags) {
  if (team != 0 && team != 1) return;
  const Player* shooter = TEAM_findPlayerByIdAll(&TEAM_getRecord(team), key);
  const COORD3 at = shooter ? Oriented(shooter->Position()) : COORD3{0, 0, 0};
  // One shot may be reported twice, so a report at exactly the x and z of the newest list entry is
  // dropped; height is not compared. An unknown shooter is placed at the origin, so two such
  // reports in a row count once. The force argument skips the check.
  if (g_lists.shotCount > 0 && !force) {
    const ShotEntry& lastShot = g_lists.shots[g_lists.shotCount - 1];
    if (lastShot.position.x == at.x && lastShot.position.z == at.z) return;
  }
  if (GAME_flow().gameState == GS_SHOOTOUT) return;
  TEAM_DATA_T& d = TEAM_getData(team);
  PLAYER_DATA_T* e = STATS_entry(team, key);
  if (flags & 0x08) {
    Bump(e, PS_HEADER_ATTEMPTS);
    ++d.stats[TS_SHOT_ATTEMPTS];
    Bump(e, PS_SHOTS);
    if (onTarget) {
      ++d.stats[TS_SHOTS_ON_GOAL];
      Bump(e, PS_SHOTS_ON_TARGET);
    }
  } else if (flags & 0x10000) {
    Bump(e, PS_SPECIAL_SHOTS);
    ++d.stats[TS_SHOT_ATTEMPTS];
    Bump(e, PS_SHOTS);
    if (onTarget) {
      Bump(e, PS_SPECIAL_ON_TARGET);
      ++d.stats[TS_SHOTS_ON_GOAL];
      Bump(e, PS_SHOTS_ON_TARGET);
    }
  } else {
    bool longShot = false;
    if (g_lists.chainCount > 0)
      longShot = MATH_distanceXZ(g_lists.chain[g_lists.chainCount - 1].position, AttackedGoal(team)) > STATS_LONG_RANGE;
    if (longShot) Bump(e, PS_LONG_SHOTS);
    ++d.stats[TS_SHOT_ATTEMPTS];
    Bump(e, PS_SHOTS);
    if (onTarget) {
      ++d.stats[TS_SHOTS_ON_GOAL];
      Bump(e, PS_SHOTS_ON_TARGET);
      if (longShot) Bump(e, PS_LONG_SHOTS);
    }
  }
  Append(g_lists.shots, g_lists.shotCount, ShotEntry{std::uint8_t((team << 7) | (onTarget ? 0 : 1)), key, Time16(), at});
  if (Played()) MOMENTUM_notify(3, team);
  if (onTarget)
    if (const Player* a = STATS_findAssist(shooter, nullptr)) Bump(EntryOf(a), PS_ASSISTED_SHOTS);
}

namespace {
// The tests run in order of precedence, so a pass counts in one class only: flags 0x09 is a
// header, not a lob. An attempt is counted whether or not the pass was completed.
void PassKind(PLAYER_DATA_T* e, std::uint32_t flags, bool completed) {
  int done, tried;
  if (flags & 0x08) {
    done = PS_HEADERS;
    tried = PS_HEADER_ATTEMPTS;
  } else if (flags & 0x20000) {
    done = PS_CROSSES;
    tried = PS_CROSS_ATTEMPTS;
  } else if (flags & 0x01) {
    done = PS_LOBS;
    tried = PS_LOB_ATTEMPTS;
  } else {
    done = PS_GROUND;
    tried = PS_GROUND_ATTEMPTS;
  }
  Bump(e, tried);
  if (completed) Bump(e, done);
}
}  // namespace

void STATS_recordPassAttempt(std::int32_t team, std::int32_t key, std::uint32_t flags) {
  if (team != 0 && team != 1) return;
  PLAYER_DATA_T* e = STATS_entry(team, key);
  ++TEAM_getData(team).stats[TS_PASS_ATTEMPTS];
  Bump(e, PS_PASS_ATTEMPTS);
  PassKind(e, flags, false);
}

// Counts the attempt as well as the completion, so a completed pass must not also go through
// STATS_recordPassAttempt or it would count as two attempts.
void STATS_recordPassCompleted(std::int32_t team, std::int32_t key, std::uint32_t flags) {
  if (team != 0 && team != 1) return;
  PLAYER_DATA_T* e = STATS_entry(team, key);
  ++TEAM_getData(team).stats[TS_PASS_ATTEMPTS];
  ++TEAM_getData(team).stats[TS_PASSES];
  Bump(e, PS_PASS_ATTEMPTS);
  Bump(e, PS_PASSES);
  PassKind(e, flags, true);
}

// Needs a fouler with a team; a null victim is allowed and simply gets no count. The low flag bits
// stay 0, which separates fouls from the tackles in the same list.
void STATS_recordFoul(const Player* fouler, const Player* victim, const COORD3& spot) {
  if (!fouler || !fouler->team) return;
  const std::int32_t team = fouler->team->index;
  ++TEAM_getData(team).stats[TS_FOULS];
  Bump(EntryOf(fouler), PS_FOULS);
  Bump(EntryOf(victim), PS_FOULED);
  Append(g_lists.fouls, g_lists.foulCount, FoulEntry{std::uint8_t(team << 7), 0, Time16(), Oriented(spot)});
}

void STATS_recordOffside(std::int32_t team) {
  if (team == 0 || team == 1) ++TEAM_getData(team).stats[TS_OFFSIDES];
}

namespace {
// The most recent earlier possessor with another key (the chain newest first).
const Player* PreviousOtherPossessor(std::int32_t key, bool otherTeamOnly, std::int32_t team) {
  for (int i = g_lists.chainCount - 1; i >= 0; --i) {
    const Player* p = g_lists.chain[i].player;
    if (!p || p->id == key) continue;
    if (otherTeamOnly && p->team && p->team->index == team) continue;
    return p;
  }
  return nullptr;
}
}  // namespace

// Counts an attempt for lost tackles too, so the same tackle must not also go to
// STATS_recordTackleAttempt. The entry joins the foul list with 1 or 2 in the low bits: team 1
// with kind set gives 0x81.
void STATS_recordTackle(std::int32_t team, std::int32_t key, bool won, bool kind) {
  if (team != 0 && team != 1) return;
  PLAYER_DATA_T* e = STATS_entry(team, key);
  ++TEAM_getData(team).stats[TS_TACKLE_ATTEMPTS];
  Bump(e, PS_TACKLE_ATTEMPTS);
  if (won) {
    ++TEAM_getData(team).stats[TS_TACKLES];
    Bump(e, PS_TACKLES);
    Bump(e, PS_BALLS_WON);
    Bump(EntryOf(PreviousOtherPossessor(key, false, team)), PS_BALLS_LOST);
  }
  const Player* p = TEAM_findPlayerByIdAll(&TEAM_getRecord(team), key);
  Append(g_lists.fouls, g_lists.foulCount,
         FoulEntry{std::uint8_t((team << 7) | (kind ? 1 : 2)), 0, Time16(), Oriented(p ? p->Position() : COORD3{0, 0, 0})});
}

void STATS_recordTackleAttempt(std::int32_t team, std::int32_t key) {
  if (team != 0 && team != 1) return;
  ++TEAM_getData(team).stats[TS_TACKLE_ATTEMPTS];
  Bump(STATS_entry(team, key), PS_TACKLE_ATTEMPTS);
}

void STATS_recordBallWon(std::int32_t team, std::int32_t key, bool interception) {
  Bump(STATS_entry(team, key), PS_BALLS_WON);
  // Only an interception charges a lost ball, and only to a player who is not on the winning team.
  if (interception) Bump(EntryOf(PreviousOtherPossessor(key, true, team)), PS_BALLS_LOST);
}

void STATS_recordSaveOfBall(std::int32_t team, std::int32_t key) {
  if (team != 0 && team != 1) return;
  // One save of one ball: the dive's outcome and the ball's contact with the
  // keeper each report the save they see.
  const std::int32_t motion = BALL_state().motionSerial;
  // The serial identifies one ball motion: two reports while it is 7 give one save, and the next
  // save counts once the serial has changed.
  if (motion == g_lists.savedMotion) return;
  g_lists.savedMotion = motion;
  STATS_recordSave(team, key);
}

// Mode 4 collections go to a counter of their own on the player and are left out of the team's
// keeperCollections.
void STATS_recordKeeperCollection(std::int32_t team, std::int32_t key, bool mode4) {
  if (team != 0 && team != 1) return;
  if (mode4) {
    Bump(STATS_entry(team, key), PS_KEEPER_COLLECTIONS_MODE4);
    return;
  }
  ++g_lists.keeperCollections[team];
  Bump(STATS_entry(team, key), PS_KEEPER_COLLECTIONS);
}

void STATS_recordSave(std::int32_t team, std::int32_t key) {
  if (team != 0 && team != 1) return;
  ++TEAM_getData(team).stats[TS_SAVES];
  Bump(STATS_entry(team, key), PS_SAVES);
}
void STATS_recordPenaltySave(std::int32_t team, std::int32_t key) { Bump(STATS_entry(team, key), PS_PENALTY_SAVES); }
void STATS_recordDeflection(std::int32_t team, std::int32_t key) { Bump(STATS_entry(team, key), PS_DEFLECTIONS); }
void STATS_recordDribbleEvent(std::int32_t team, std::int32_t key, bool count) {
  if (count) Bump(STATS_entry(team, key), PS_DRIBBLES);
  const Player* p = (team == 0 || team == 1) ? TEAM_findPlayerByIdAll(&TEAM_getRecord(team), key) : nullptr;
  // Dribble events share the shot list and are told apart by flag 0x02, so shotCount is not a
  // number of shots.
  Append(g_lists.shots, g_lists.shotCount,
         ShotEntry{std::uint8_t((team << 7) | 2), key, Time16(), Oriented(p ? p->Position() : COORD3{0, 0, 0})});
}
void STATS_recordDribbleCount(std::int32_t team, std::int32_t key) { Bump(STATS_entry(team, key), PS_DRIBBLE_COUNT); }

void STATS_addHoldTime(std::int32_t team, std::int32_t key, std::int32_t ticks) {
  PLAYER_DATA_T* e = STATS_entry(team, key);
  const GameFlow& g = GAME_flow();
  // The checks keep the division below from a zero length and the period table index in range.
  if (!e || g.periodLength == 0 || g.period < 0 || g.period >= kPeriodRows) return;
  float seconds;
  // This slot holds the bits of a float inside an integer array, so it is copied in and out; a
  // plain integer add would corrupt it. A cleared slot reads as 0.0.
  std::memcpy(&seconds, &STATS_player(e, PS_HOLD_SECONDS), 4);
  // Scales real time to match time at 50 ticks a second. With a 45 minute period played in a
  // periodLength of 300, 50 ticks give 1 * 2700 / 300 = 9 seconds.
  seconds += float(ticks) / 50.0f * (float(GAME_periodTable()[g.period].minutes) * 60.0f / float(g.periodLength));
  std::memcpy(&STATS_player(e, PS_HOLD_SECONDS), &seconds, 4);
}

void STATS_addInjuryEntry(std::int32_t team, std::int32_t key, std::int32_t severity, std::int32_t value) {
  // Severity is cut to 8 bits and value to 16, without a range check.
  Append(g_lists.injuries, g_lists.injuryCount,
         InjuryEntry{std::uint8_t(team), std::uint8_t(severity), std::uint16_t(value), key});
}

void STATS_recordInjury(const Player* p, std::int32_t severity, std::int32_t value) {
  if (!p || !p->team) return;
  const std::int32_t team = p->team->index;
  STATS_addInjuryEntry(team, p->id, severity, value);
  if (Played()) MOMENTUM_notify(1, team);
  if (MATCH_data().setupKind != 1) {
    MATCH_report(20, team, TEAM_getData(team).teamId, p->id, 0, 0);
    ITEM_trigger(5, team);
  }
}

void STATS_recordSubstitution(std::int32_t team, std::int32_t keyOn, std::int32_t keyOff, std::int32_t time) {
  // A full list drops the new substitution and keeps the old ones, since STATS_minutesPlayedOf
  // needs the earlier entries.
  if (g_lists.substitutionCount >= kSubstitutionListMax) return;
  // The team sits in the top bit and the time in the other 31: team 1 at 3000 is stored as
  // 0x80000BB8.
  g_lists.substitutions[g_lists.substitutionCount++] =
      SubstitutionEntry{(std::uint32_t(team & 1) << 31) | (std::uint32_t(time) & 0x7FFFFFFFu), keyOn, keyOff};
}

void STATS_recordBooking(std::int32_t team, std::int32_t key, bool red, std::int32_t time, bool flag) {
  if (team != 0 && team != 1) return;
  ++TEAM_getData(team).stats[red ? TS_RED_CARDS : TS_YELLOW_CARDS];
  // Bit 0 is the team, 0x02 a red card and 0x04 the extra flag. STATS_executeSendingOff reads the
  // team back from bit 0.
  Append(g_lists.bookings, g_lists.bookingCount,
         BookingEntry{std::uint8_t(team | (red ? 0x02 : 0) | (flag ? 0x04 : 0)), key, std::uint16_t(time)});
  if (red && Played()) MOMENTUM_notify(2, team);
  if (MATCH_data().setupKind != 1) {
    MATCH_report(red ? kReportRedCard : kReportYellowCard, team != 0 ? 1 : 0, TEAM_getData(team).teamId, key, 0, 0);
    ITEM_trigger(red ? 3 : 4, team);
  }
}

void STATS_recordPossession(const Player* p, std::uint32_t flags) {
  if (!p) return;
  const COORD3 at = Oriented(p->Position());
  if (g_lists.chainCount > 0) {
    const PossessionEntry& last = g_lists.chain[g_lists.chainCount - 1];
    // A repeat at exactly the same x and z adds nothing, so a player standing still does not fill
    // the chain.
    if (last.position.x == at.x && last.position.z == at.z) return;
  }
  // The user is named by his controller slot.
  const std::int32_t user = p->controller ? std::int32_t(p->controller - &CONTROL_slot(0)) : -1;
  Append(g_lists.chain, g_lists.chainCount, PossessionEntry{p, flags, user, at, GAME_flow().gameSecond});
  // The last possession time moves only when the ball passes to a player with another id, not on
  // further touches by the same one.
  if (g_lists.chainCount >= 2 && g_lists.chain[g_lists.chainCount - 2].player &&
      g_lists.chain[g_lists.chainCount - 2].player->id != p->id) {
    RULES_state().lastPossessionSecond = GAME_flow().gameSecond;
    RULES_state().lastPossessionTicks = GAME_flow().periodTicks;
  }
}

// Finds the scorer's newest run in the chain, steps over it and lets the first earlier entry with
// flags decide. For A (flags 1), slot 0 (flags 0), scorer, scorer, the result is A if he is a
// team-mate. Returns null, with the user at -1, when there is no assist.
const Player* STATS_findAssist(const Player* scorer, std::int32_t* outUser) {
  if (outUser) *outUser = -1;
  if (!scorer) return nullptr;
  int i = g_lists.chainCount - 1;
  while (i >= 0 && g_lists.chain[i].player != scorer) --i;
  if (i < 0) return nullptr;
  // Taken from the scorer's newest touch, before the loop below passes over the rest of his run.
  const std::uint32_t scorerFlags = g_lists.chain[i].flags;
  while (i >= 0 && g_lists.chain[i].player == scorer) --i;
  for (; i >= 0; --i) {
    const PossessionEntry& e = g_lists.chain[i];
    if (e.flags != 0) {
      // An opponent's touch breaks the move, and either bit of 0x90000 on the scorer's touch rules
      // out an assist.
      if (!e.player || e.player == scorer || e.player->team != scorer->team || (scorerFlags & 0x90000)) return nullptr;
      if (outUser) *outUser = e.user;
      return e.player;
    }
    // A touch without flags by slot 0 is looked through; one by anyone else ends the search.
    if (e.player && e.player->slot == 0) continue;
    return nullptr;
  }
  return nullptr;
}

std::int32_t STATS_possessionPercent(std::int32_t team) {
  auto held = [](int t) {
    const TEAM_DATA_T& d = TEAM_getData(t);
    std::int32_t v = 0;
    // Sums each counter the enum places from TS_DEF_POSS to TS_MID_POSS, so a new one between them
    // would join the total. Subtracting the snapshot limits the figure to the time since it was
    // taken.
    for (int i = TS_DEF_POSS; i <= TS_MID_POSS; ++i) v += d.stats[i] - d.statsAtPeriodStart[i];
    return v;
  };
  const std::int32_t o = held(0);
  const std::int32_t c = o + held(1);
  if (c == 0) return 50;
  const std::int32_t p0 = o * 100 / c;
  // Team 1 gets the remainder instead of its own division, so the two always add up to 100: 1 tick
  // against 2 gives 33 and 67. With no possession both get 50.
  return team == 0 ? p0 : 100 - p0;
}

std::int32_t STATS_passPercent(std::int32_t team) {
  const TEAM_DATA_T& d = TEAM_getData(team & 1);
  // Rounds down, so 7 of 9 gives 77; no attempts give 0.
  return d.stats[TS_PASS_ATTEMPTS] ? d.stats[TS_PASSES] * 100 / d.stats[TS_PASS_ATTEMPTS] : 0;
}

std::int32_t STATS_goalsWithShootout(std::int32_t team) {
  const TEAM_DATA_T& d = TEAM_getData(team & 1);
  const TEAM_DATA_T& o = TEAM_getData(1 - (team & 1));
  // Winning the shoot-out is worth one goal: 2-2 with a 4-3 shoot-out gives 3 and 2.
  return d.stats[TS_NUM_GOALS] + (d.stats[TS_SHOOTOUT_GOALS] > o.stats[TS_SHOOTOUT_GOALS] ? 1 : 0);
}

std::int32_t STATS_minutesPlayedOf(std::int32_t team, std::int32_t key) {
  const PLAYER_DATA_T* e = STATS_entry(team, key);
  if (!e) return 0;
  std::int32_t end = g_lists.matchEndTime >= 0 ? g_lists.matchEndTime : STATS_matchTime();
  // A player who did not start begins with start equal to end, which yields 0 minutes unless a
  // substitution brings him on. Coming on at 3600 with the match ending at 5400 gives 30.
  std::int32_t start = e->starter ? 0 : end;
  for (int i = 0; i < g_lists.substitutionCount; ++i) {
    const SubstitutionEntry& s = g_lists.substitutions[i];
    if (std::int32_t(s.teamTime >> 31) != team) continue;
    const std::int32_t t = std::int32_t(s.teamTime & 0x7FFFFFFFu);
    if (s.keyOn == key) start = t;
    if (s.keyOff == key) end = t;
  }
  // Applied after the substitutions, so the recorded leaving time overrides them.
  if (e->unavailable) end = e->leftAt;
  return end > start ? (end - start) / 60 : 0;
}

// Finds the team from the array the pointer lies in, so it must point into the team data itself; a
// copied entry gives 0.
std::int32_t STATS_minutesPlayed(const PLAYER_DATA_T* entry) {
  if (!entry) return 0;
  for (int t = 0; t < 2; ++t) {
    const TEAM_DATA_T& d = TEAM_getData(t);
    if (entry >= d.players && entry < d.players + kMaxSquad) return STATS_minutesPlayedOf(t, entry->key);
  }
  return 0;
}

const GoalEntry* STATS_newestGoal() { return g_lists.goalCount ? &g_lists.goals[g_lists.goalCount - 1] : nullptr; }
const BookingEntry* STATS_newestBooking() {
  return g_lists.bookingCount ? &g_lists.bookings[g_lists.bookingCount - 1] : nullptr;
}

// Counts back from the newest goal, with n = 0 the newest match, and stops at fromIndex. Team 2
// accepts both sides. For goals credited to 0, 1, 0, asking for n = 1 of team 0 returns the first.
const GoalEntry* STATS_findGoal(std::int32_t n, std::int32_t team, std::int32_t fromIndex) {
  std::int32_t seen = 0;
  for (int i = g_lists.goalCount - 1; i >= fromIndex && i >= 0; --i) {
    const GoalEntry& e = g_lists.goals[i];
    const std::int32_t credited = (e.flags & 0x02) ? 1 - (e.flags & 1) : (e.flags & 1);
    if (team != 2 && credited != team) continue;
    if (seen++ == n) return &e;
  }
  return nullptr;
}

void STATS_addPossessionTime(std::int32_t ticks, std::int32_t team, std::int32_t, const COORD3& position) {
  if ((team != 0 && team != 1) || GAME_flow().gameState != GS_IN_PLAY) return;
  TEAM_DATA_T& d = TEAM_getData(team);
  const std::int32_t e = TEAM_getRecord(team).end;
  const PitchConstants& k = PITCH_constants();
  const float L6 = k.fractions[1], W6 = k.width / 6;
  // The team with end 1 defends positive z, so the comparison picks its defensive zone there and
  // the attacking zone for the other team. Ticks go to one depth zone here and to one side zone
  // below.
  if (SIM_abs(position.z) > L6) d.stats[(e == 1) == (position.z >= 0) ? TS_DEF_POSS : TS_ATT_POSS] += ticks;
  else d.stats[TS_MID_POSS] += ticks;
  // The side is seen from the team's direction of attack, so left and right swap with the end. The
  // centre is the middle third of the width.
  if (position.x > W6) d.stats[e == 1 ? TS_RIGHT_POSS : TS_LEFT_POSS] += ticks;
  else if (position.x < -W6) d.stats[e == 1 ? TS_LEFT_POSS : TS_RIGHT_POSS] += ticks;
  else d.stats[TS_CENTRE_POSS] += ticks;
}

void STATS_countBallPosition(std::int32_t ticks, std::int32_t team, std::int32_t player, const COORD3& ball) {
  STATS_addPossessionTime(ticks, team, player, ball);
}

void STATS_setEndMarkers(std::int32_t a, std::int32_t b) {
  g_lists.endMarkers[0] = a;
  g_lists.endMarkers[1] = b;
}

bool STATS_isBooked(const Player* p) {
  const PLAYER_DATA_T* e = EntryOf(p);
  return e && e->booked > 0;
}

// Returns true when the player is to be sent off. Kind 1 on an unbooked player only marks him
// booked; a second one clears that mark and sends him off. Any other kind sends him off at once.
// An unknown player gives false.
bool STATS_bookPlayer(std::int32_t team, std::int32_t key, std::int32_t kind) {
  PLAYER_DATA_T* e = STATS_entry(team, key);
  if (!e) return false;
  if (kind == 1 && e->booked <= 0) {
    e->booked = 1;
    return false;
  }
  if (kind == 1) e->booked = 0;
  e->sentOff = 1;
  e->unavailable = 1;
  g_lists.sendingOffPending = 1;
  return true;
}

// Acts on the newest booking, so STATS_recordBooking must have run for this player with no other
// booking since. It stamps leftAt, which ends his playing time, and clears the pending mark even
// if his entry is not found; with no booking the mark stays.
void STATS_executeSendingOff() {
  const BookingEntry* b = STATS_newestBooking();
  if (!b) return;
  if (PLAYER_DATA_T* e = STATS_entry(b->flags & 1, b->playerKey)) {
    e->sentOff = 1;
    e->unavailable = 1;
    e->leftAt = STATS_matchTime();
  }
  g_lists.sendingOffPending = 0;
}
