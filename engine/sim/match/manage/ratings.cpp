// Player ratings, the best player and the commentary state.
#include "engine/sim/match/manage/ratings.h"

#include <cstring>
#include <iterator>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/onpitch/onpitch.h"

namespace {

// Match events feed two shared stores: a points record for each squad entry of both teams, and one
// picture of the state of play. The registered listeners keep the picture current, tracking
// holder, last kicker, pass count and situation. The scoring functions add points to the records,
// and goal scoring also reads the picture, so its state and situation must still describe the goal
// when that call is made. Event 4 with the match-stopped flag adds the closing bonuses, and the
// best-player search then compares the totals. RATING_reset wipes both stores.
RatingRecord g_records[2 * kMaxSquad];
CommentaryState g_commentary;

// Report codes of the restarts taken and the kick-off.
constexpr std::int32_t kReportThrowIn = std::int32_t(0x78ab3eeau);
constexpr std::int32_t kReportGoalKick = 0x5230887b;
constexpr std::int32_t kReportKickOff = 0x42baed33;

// Slot codes above 32 keep an entry out of the closing bonus, the best-player search and the mark
// reset. Points can still be added to such an entry, because RecordOf does not look at the slot.
bool InSquad(const PLAYER_DATA_T& e) { return e.slot <= 32; }

// The squad entries of a team: those within its player count (the entries
// past it are empty) on the pitch or on the bench.
std::int32_t SquadSize(const TEAM_DATA_T& d) { return d.playerCount < kMaxSquad ? d.playerCount : kMaxSquad; }

// Null stands for no player, no team or an index outside the squad, and callers test for it. Team
// 0 fills the first kMaxSquad records and team 1 follows, so with 30 per team, entry 4 of team 1
// is record 34.
RatingRecord* RecordOf(const Player* p) {
  if (!p || !p->team || p->dataIndex < 0 || p->dataIndex >= kMaxSquad) return nullptr;
  return &g_records[(p->team->index & 1) * kMaxSquad + p->dataIndex];
}

// A missing player or team reads as team 0, so a caller that must tell the two apart has to test
// the pointer first.
std::int32_t TeamOf(const Player* p) { return p && p->team ? (p->team->index & 1) : 0; }

std::int32_t Goals(std::int32_t team) { return TEAM_getData(team & 1).stats[TS_NUM_GOALS]; }

// Two missing players do not count as team-mates.
bool SameTeam(const Player* a, const Player* b) { return a && b && a->team == b->team; }

// The player a payload starts with; none for an event whose payload is too
// short to hold one (the kick-off's carries a 4-byte flag).
const Player* PayloadPlayer(std::int32_t id, const void* payload) {
  const Player* p = nullptr;
  // The size table guards the copy: an id outside it, or a payload smaller than a pointer, gives
  // null instead of reading past the payload.
  if (payload && id >= 0 && std::size_t(id) < std::size(kEventPayloadBytes) && kEventPayloadBytes[id] >= sizeof p)
    std::memcpy(&p, payload, sizeof p);
  return p;
}

// The signed z of a third line. End 1 gives +halfLength/3 and end 0 gives the negative; the
// attacking test adds this value and the defensive test subtracts it.
float Fraction(std::int32_t end) {
  const float f = PITCH_constants().halfLength / 3.0f;
  return end == 1 ? f : -f;
}

bool InAttackingThird(const Player* p) {
  if (!p || !p->team) return false;
  const std::int32_t e = p->team->end;
  // For end 0 this is z >= halfLength/3, for end 1 it is z < -halfLength/3. A team with end 0
  // therefore attacks towards +z.
  return (Fraction(e) + p->Position().z >= 0) != (e != 0);
}

bool InDefensiveThird(const Player* p) {
  if (!p || !p->team) return false;
  const std::int32_t e = p->team->end;
  // The mirror of the attacking test: end 0 needs z < -halfLength/3, end 1 needs z >=
  // halfLength/3.
  return (p->Position().z - Fraction(e) >= 0) == (e != 0);
}

// Extra time qualifies at any score. In normal time it takes the second half of period 1 with p's
// team level or one goal up; a side that is behind does not qualify. Without an opponent, the
// other team's goals are used.
bool LateAndClose(const Player* p, const Player* o) {
  const GameFlow& g = GAME_flow();
  if (g.period == 2 || g.period == 3) return true;
  const std::int32_t d = Goals(TeamOf(p)) - Goals(o ? TeamOf(o) : 1 - TeamOf(p));
  return (d == 0 || d == 1) && g.period == 1 && g.periodSecond >= (g.periodLength >> 1);
}

void SetState(std::int32_t state) { RATING_setCommentaryState(state); }

// Unlike RATING_reset, this keeps the three holder pointers and the rating records, so possession
// tracking runs on across a kick-off.
void ClearCommentary() {
  CommentaryState& c = g_commentary;
  c.commentaryState = c.previousCommentaryState = 0;
  c.situation = 0;
  c.lastKicker = nullptr;
  c.lastKickFlags = 0;
  c.passCount = c.passTeam = 0;
  c.passPending = c.shotFlag = 0;
  c.marksActive = 0;
  c.markCount = 0;
}

void ReportRestart(std::int32_t code, const Player* p) {
  const std::int32_t team = TeamOf(p);
  MATCH_report(code, team != 0 ? 1 : 0, team, p ? p->index : -1, 0, 0);
}

}  // namespace

// An index past the squad wraps round and a negative one becomes 0, so the reference stays inside
// the array whatever is passed.
RatingRecord& RATING_record(std::int32_t team, std::int32_t dataIndex) {
  return g_records[(team & 1) * kMaxSquad + (dataIndex < 0 ? 0 : dataIndex % kMaxSquad)];
}
CommentaryState& RATING_commentary() { return g_commentary; }

void RATING_reset() {
  g_commentary = CommentaryState{};
  for (int t = 0; t < 2; ++t) {
    const TEAM_DATA_T& d = TEAM_getData(t);
    for (int i = 0; i < kMaxSquad; ++i) g_records[t * kMaxSquad + i] = RatingRecord{};
  }
}

void RATING_registerListeners() {
  // The size registered comes from the same table PayloadPlayer checks, so both agree on how many
  // bytes an event carries.
  for (std::int32_t id : {25, 26, 106, 95, 87, 88, 81, 4, 84, 136, 135, 138, 116, 91, 103, 100})
    EVENTBUS_register(id, std::int32_t(kEventPayloadBytes[id]), RATING_onEvent);
  for (std::int32_t id : {61, 62}) EVENTBUS_register(id, std::int32_t(kEventPayloadBytes[id]), RATING_onBallEvent);
}

void RATING_notePossession(const Player* p, bool gained) {
  if (!p) return;
  CommentaryState& c = g_commentary;
  // A new holder ends the previous situation and shot. State 10 moves on to 11 whatever the game
  // state, while other states fall back to 0 only when the ball is in play, so a restart state
  // survives the taker picking up the ball.
  if (gained && p != c.holder) {
    c.previousHolder = c.holder;
    c.holder = c.lastHolder = p;
    c.situation = 0;
    c.shotFlag = 0;
    if (c.commentaryState == 10) SetState(11);
    else if (GAME_flow().gameState == GS_IN_PLAY) SetState(0);
    return;
  }
  if (p == c.holder) {
    c.previousHolder = c.holder;
    c.holder = nullptr;
    c.lastHolder = p;
    c.situation = 0;
  }
}

void RATING_onEvent(std::int32_t id, const void* payload) {
  CommentaryState& c = g_commentary;
  const Player* p = PayloadPlayer(id, payload);
  switch (id) {
    case 25: RATING_notePossession(p, true); break;
    case 26:
      // Only the current holder can lose the ball; a late loss event for somebody else must not
      // erase the new holder.
      if (p && p == c.holder) {
        c.previousHolder = c.holder;
        c.holder = nullptr;
        c.lastHolder = p;
        c.situation = 0;
      }
      break;
    case 81: {
      std::int32_t passFlags = 0, side = 0;
      if (payload) {
        // The payload is an untyped block: the player pointer comes first, the flags right behind
        // it and the side 8 bytes after the flags. Copying the bytes avoids any alignment demand
        // on it.
        std::memcpy(&passFlags, static_cast<const char*>(payload) + sizeof(const Player*), sizeof passFlags);
        std::memcpy(&side, static_cast<const char*>(payload) + sizeof(const Player*) + 8, sizeof side);
      }
      if ((passFlags & 0x02) && c.lastKicker && p && p != c.lastKicker && SameTeam(p, c.lastKicker)) {
        ++c.passCount;
        c.passTeam = side;
        // The pass is counted here, so clearing the pending mark stops the receiver's next kick
        // from counting it a second time under event 84.
        c.passPending = 0;
      }
      break;
    }
    case 84: {
      DribbleKickFields k{};
      if (payload) std::memcpy(&k, payload, sizeof k);
      // Counts a pass that was played on without event 81 having counted it. This must run before
      // lastKicker is overwritten: A passes and sets the pending mark, team-mate B kicks, the
      // count rises by one, and only then does B become the last kicker.
      if (c.lastKicker && p && p != c.lastKicker && SameTeam(p, c.lastKicker) && c.passPending) {
        ++c.passCount;
        c.passTeam = TeamOf(c.lastKicker);
        c.passPending = 0;
      }
      c.lastKicker = p;
      c.lastKickFlags = std::int32_t(k.flags);
      c.situation = 0;
      // In state 3, which event 100 sets, the marks outlive the kick; in any other state a kick
      // drops them.
      if (c.commentaryState != 3) RATING_clearMarks();
      if (k.flags & 0x04) c.shotFlag = 1;
      if (k.flags & 0x02) c.passPending = 1;
      break;
    }
    case 87: SetState(9); break;
    case 100: SetState(3); break;
    case 103: SetState(2); break;
    case 95:
      SetState(5);
      ReportRestart(kReportThrowIn, p);
      break;
    case 106:
      SetState(8);
      ReportRestart(kReportGoalKick, p);
      break;
    case 88:
      ClearCommentary();
      MATCH_report(kReportKickOff, 0, -1, -1, 0, 0);
      break;
    case 4:
      // Event 4 can arrive without the match being over, and the bonus is added to running totals,
      // so the flag decides whether it is due.
      if (GAME_flow().flowFlags & FF_MATCH_STOPPED) RATING_applyEndOfMatchBonus();
      break;
    case 91: c.passCount = 0; break;
    case 116: RATING_clearMarks(); break;
    case 135: c.situation = 3; break;
    case 136:
      if (InDefensiveThird(p)) c.situation = 4;
      break;
    case 138: RATING_markPlayer(p); break;
    default: break;
  }
}

void RATING_onBallEvent(std::int32_t id, const void*) {
  // Event 61 changes the situation only while nobody has the ball.
  if (id == 61 && !BALL_state().possessor) g_commentary.situation = 1;
  if (id == 62) g_commentary.situation = 2;
}

// Points may be negative. The result is the record's offset counted in steps of three per entry
// and 90 per team: entry 2 of team 1 gives 96. An unknown player also gives 0, the same value as
// entry 0 of team 0.
std::int32_t RATING_addPoints(std::int32_t points, std::int32_t defensive, const Player* player) {
  RatingRecord* r = RecordOf(player);
  if (!r) return 0;
  (defensive ? r->defencePoints : r->attackPoints) += points;
  return TeamOf(player) * 90 + player->dataIndex * 3;
}

void RATING_scoreGoalWith(const Player* keeper, const Player* scorer, std::uint32_t distance, const RatingShotFacts& f) {
  RatingRecord* s = RecordOf(scorer);
  RatingRecord* k = RecordOf(keeper);
  // An own goal costs the scorer 30 attacking points and leaves the keeper's record alone.
  if (keeper && scorer && SameTeam(keeper, scorer)) {
    if (s) s->attackPoints -= 30;
    return;
  }
  const CommentaryState& c = g_commentary;
  const PitchConstants& pc = PITCH_constants();
  const float absX = f.x < 0 ? -f.x : f.x;
  std::int32_t kd, sd;
  // The first matching branch wins, so the order is part of the rule. A low shot at speed 30 costs
  // the keeper 7 and earns 16 from any distance, because speed is tested before distance. At speed
  // 15 from 900 inside the attacking third, with an apex of 60 and no special state, it is 9 and
  // 12.
  if (c.commentaryState >= 1 && c.commentaryState <= 3) kd = -7, sd = 16;
  else if (c.situation == 1 || c.situation == 2) kd = -5, sd = 16;
  else if (f.height >= pc.goalHeight * 2.0f / 3.0f && absX >= 0.5f * pc.goalHalfWidth && f.speed > 12) kd = -5, sd = 16;
  else if (f.speed < 8 && f.apex < 48) kd = -9, sd = 12;
  else if (f.speed >= 27) kd = -7, sd = 16;
  else if (distance >= 1680 || !InAttackingThird(scorer)) kd = -9, sd = 16;
  else if (distance < 960 && f.speed < 20) kd = -9, sd = 12;
  else kd = -7, sd = 14;
  if (k) k->defencePoints += kd;
  if (!s) return;
  s->attackPoints += sd;
  // The extra 5 is given when the goal statistic reads exactly 2 at this moment, so moving this
  // call relative to the recording of the goal changes which goal earns it.
  if (STATS_player(scorer->Data(), PS_GOALS) == 2) s->attackPoints += 5;
  if (LateAndClose(scorer, keeper)) s->attackPoints += 10;
}

// Takes the shot facts from the live ball, so it has to run before the ball is reset or touched
// again. Speed leaves out the vertical part, and the apex is never below the ball's present
// height.
void RATING_scoreGoal(const Player* keeper, const Player* scorer, std::uint32_t distance) {
  const BALL_STATE_DEF& b = BALL_state();
  RatingShotFacts f{};
  f.height = b.position.y;
  f.x = b.position.x;
  f.speed = MATH_sqrtf(b.velocity.x * b.velocity.x + b.velocity.z * b.velocity.z);
  f.apex = b.firstApexHeight > b.position.y ? b.firstApexHeight : b.position.y;
  RATING_scoreGoalWith(keeper, scorer, distance, f);
}

// Unknown types change nothing. For type 2 the kind sets the value: 1 gives the defender 5, 3
// gives 7 and any other gives 6. Where the late bonus applies, a type 0 action by a level side
// near the end is worth 4 + 7 = 11 to the defender and 3 to the attacker.
void RATING_scoreDefensiveAction(std::int32_t type, const Player* defender, const Player* attacker, std::int32_t kind) {
  std::int32_t def = 0, att = 0;
  bool late = false;
  switch (type) {
    case 0: case 1: case 3: case 4: case 6: case 7: def = 4, att = 3, late = true; break;
    case 2:
      if (kind == 1) def = 2 + 3;
      else if (kind == 3) def = 4 + 3, att = 3, late = true;
      else def = 3 + 3, att = 2, late = true;
      break;
    case 5: def = 3, att = 2; break;
    case 8: def = 3; break;
    default: return;
  }
  if (RatingRecord* d = RecordOf(defender)) {
    d->defencePoints += def;
    if (late && LateAndClose(defender, attacker)) d->defencePoints += 7;
  }
  if (RatingRecord* a = RecordOf(attacker)) a->attackPoints += att;
}

// Adds to the running totals without remembering that it ran, so a second call would pay every
// bonus twice.
void RATING_applyEndOfMatchBonus() {
  const std::int32_t g0 = Goals(0), g1 = Goals(1);
  const std::int32_t halfLength = Settings::Instance().GetInt("OPTIONS/HALF_LENGTH");
  // A clean sheet is worth more the longer the halves are: a half length of 360 pays 4, 361 to 600
  // pays 8, up to 1200 pays 15 and beyond that 30.
  const std::int32_t keeperBonus = halfLength <= 360 ? 4 : halfLength <= 600 ? 8 : halfLength <= 1200 ? 15 : 30;
  const std::int32_t winner = MATCH_getWinner();
  for (int t = 0; t < 2; ++t) {
    const TEAM_DATA_T& d = TEAM_getData(t);
    for (int j = 0; j < SquadSize(d); ++j) {
      if (!InSquad(d.players[j])) continue;
      RatingRecord& r = g_records[t * kMaxSquad + j];
      const Player* p = TEAM_findPlayerByDataIndex(&TEAM_getRecord(t), j);
      // A goalless draw pays no keeper unless it went to a shoot-out, in which case both keepers
      // with a clean sheet are paid.
      const bool decided = GAME_flow().periodKind == PK_SHOOTOUT || g0 != g1;
      const std::int32_t conceded = t == 0 ? g1 : g0;
      if (p && p->slot == 0 && decided && conceded == 0) r.defencePoints += keeperBonus;
      // The winner comes from the aggregate or the shoot-out, not just this match's goals, and its
      // bench players are paid too. Level sides give 2, which matches neither team.
      if (winner == t) r.attackPoints += 5;
    }
  }
}

void RATING_findBestPlayer(std::int32_t* outTeam, std::int32_t* outIndex) {
  std::int32_t best = 0;
  for (int t = 0; t < 2; ++t) {
    const TEAM_DATA_T& d = TEAM_getData(t);
    for (int j = 0; j < SquadSize(d); ++j) {
      if (!InSquad(d.players[j])) continue;
      const RatingRecord& r = g_records[t * kMaxSquad + j];
      const std::int32_t total = r.attackPoints + r.defencePoints;
      // Among equal totals the later entry wins, and team 1 is searched last. A negative total is
      // never chosen; if every total is negative, the outputs are left as they were.
      if (total >= best) {
        best = total;
        if (outTeam) *outTeam = t;
        if (outIndex) *outIndex = j;
      }
    }
  }
}

bool RATING_findBest(std::int32_t* team, std::int32_t* player) {
  // The -1 start values show whether the search wrote anything; the caller's variables are touched
  // only on success.
  std::int32_t t = -1, i = -1;
  RATING_findBestPlayer(&t, &i);
  if (t < 0) return false;
  *team = t;
  *player = i;
  return true;
}

// Setting the same state twice makes the previous state equal to it, which matters to
// RATING_isWideCrossChance because it tests the previous state.
std::int32_t RATING_setCommentaryState(std::int32_t state) {
  const std::int32_t old = g_commentary.commentaryState;
  g_commentary.previousCommentaryState = old;
  g_commentary.commentaryState = state;
  return old;
}

void RATING_setShotFlag() { g_commentary.shotFlag = 1; }

void RATING_markPlayer(const Player* p) {
  RatingRecord* r = RecordOf(p);
  if (!r) return;
  // RATING_clearMarks only lowers the active flag, so the old marks are wiped here, when the first
  // player of a new set is marked.
  if (!g_commentary.marksActive) {
    for (int t = 0; t < 2; ++t) {
      const TEAM_DATA_T& d = TEAM_getData(t);
      for (int j = 0; j < SquadSize(d); ++j)
        if (InSquad(d.players[j])) g_records[t * kMaxSquad + j].marked = 0;
    }
    g_commentary.marksActive = 1;
  }
  // Counts calls, so marking the same player twice gives 2.
  ++g_commentary.markCount;
  r->marked = 1;
}

bool RATING_isMarked(const Player* p) {
  const RatingRecord* r = RecordOf(p);
  return g_commentary.marksActive && r && r->marked;
}

void RATING_clearMarks() {
  g_commentary.marksActive = 0;
  g_commentary.markCount = 0;
}

bool RATING_isWideCrossChance(const Player* p, const COORD3& point, const Player* receiver) {
  const CommentaryState& c = g_commentary;
  if (!p || !receiver || c.shotFlag) return false;
  if (c.previousCommentaryState != 0 && c.previousCommentaryState != 1 && c.previousCommentaryState != 6) return false;
  const PitchConstants& k = PITCH_constants();
  const COORD3 r = receiver->Position();
  const float absX = point.x < 0 ? -point.x : point.x;
  const float absRx = r.x < 0 ? -r.x : r.x;
  // The ball must be wider than the box while the receiver stands in a penalty area near the
  // goal's centre line. That area test accepts either end, so the passer's third is what ties the
  // chance to the attack.
  return InAttackingThird(p) && absX > k.boxHalfWidth && PITCH_isInAnyPenaltyArea(&r) &&
         absRx < k.goalAreaHalfWidth + 288;
}

bool MATCH_isLateSecondHalf() {
  const GameFlow& g = GAME_flow();
  return g.period == 1 && g.periodSecond >= (g.periodLength >> 1);
}

bool MATCH_isExtraTime() { return GAME_flow().period == 2 || GAME_flow().period == 3; }

// In a shoot-out only the shoot-out goals count; otherwise the previous leg is added. A 1-0 win
// after losing the first leg 0-2 compares 1 with 2 and returns 1.
std::int32_t MATCH_getWinner() {
  std::int64_t a, b;
  if (GAME_flow().periodKind == PK_SHOOTOUT) {
    a = std::uint32_t(MATCH_data().shootoutGoals[0]);
    b = std::uint32_t(MATCH_data().shootoutGoals[1]);
  } else {
    a = Goals(0) + TEAM_getData(0).previousLegGoals;
    b = Goals(1) + TEAM_getData(1).previousLegGoals;
  }
  return a > b ? 0 : b > a ? 1 : 2;
}

std::int32_t MATCH_goalImportance(std::int32_t team, std::int32_t extraGoals) {
  // The extra goals let a caller include goals the statistics do not hold yet. At 2-2 with one
  // extra, the score is judged as 3-2: importance 3 from minute 45 on, otherwise 2 unless the
  // scorer raises it.
  const std::int32_t s = Goals(team) + extraGoals, o = Goals(1 - (team & 1));
  const std::int32_t d = s > o ? s - o : o - s;
  std::int32_t t = 0, excess = 0;
  CLOCK_getMatchTime(&t, &excess);
  const bool late = t / 60 >= 45;
  const RulesState& rs = RULES_state();
  if (rs.ownGoalPlayer || GAME_flow().gameState == GS_SHOOTOUT) return 1;
  const Player* scorer = rs.scorer;
  std::int32_t n = 0;
  if (scorer) {
    PLAYER_DATA_T* e = scorer->Data();
    if (e) n = STATS_player(e, PS_GOALS) - STATS_player(e, PS_OWN_GOALS);
  }
  const bool featured = scorer && PRES_isFeaturedScorer(scorer) && n == 1;
  if (s + o == 1 || featured || n == 3 || (d <= 1 && late)) return 3;
  return d <= 2 ? 2 : 1;
}

std::int32_t FOUL_getSeverityLevel() {
  const RulesFoulRecord& f = RULES_state().foul;
  if (f.booking == 2 || (f.booking == 0 && f.inPenaltyArea)) return 2;
  return f.booking == 1 ? 1 : 0;
}

// A weak default: a normal definition elsewhere replaces it at link time, and without one no
// scorer counts as featured.
__attribute__((weak)) bool PRES_isFeaturedScorer(const Player*) { return false; }
