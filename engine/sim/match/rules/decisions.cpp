// The referee's decisions: the event dispatcher, the ball-out decision with
// goals and their attribution, the restart spots and set-ups, the goal
// announcement, the goalkeepers' holds and the practice restarts.
#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// The foul and offside code reaches this same object through RULES_state(), so a change made here
// is seen there at once, and the other way round.
RulesState g_rules;

constexpr const char* kFreekickTag = "?RULES_practiceCallFreekick@@YAX_N@Z";
constexpr float kCloseSq = 57600.0f;  // 240 units

bool InModes(std::int32_t m, std::int32_t lo, std::int32_t hi) { return m >= lo && m <= hi; }
float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }
float SignOrPlus(float v) { return v < 0 ? -1.0f : 1.0f; }

bool MatchModes(std::int32_t m) { return m == 0 || InModes(m, 10, 12) || m == 27 || InModes(m, 30, 34); }

std::int32_t TeamOf(const Player* p) { return (p && p->team) ? p->team->index : -1; }

// The practising team: team 0 when it has users, else team 1.
std::int32_t PractisingTeam() { return TEAM_getRecord(0).humanControllers > 0 ? 0 : 1; }

void SendDecision(std::int32_t id, const Player* player, std::int32_t kind, std::int32_t team,
                  std::int32_t scoringTeam = 0) {
  const RulesDecisionPayload p{player, nullptr, kind, 0, team, scoringTeam, 0};
  EVENTBUS_send(id, &p, sizeof p);
}

// The penalty's taker is the set-piece taker his task set up (the ball-out
// decision clears the restart's taker before it gives the goal).
bool TookThePenalty(const Player* p) {
  return p && (p == SETPIECE_getCurrentTaker() || p == g_rules.restartTaker);
}

void SendRefereePosition(std::int32_t id) {
  const ORBAActor* a = REFEREE_actor();
  const COORD3 at = a ? a->RootPosition() : COORD3{0, 0, 0};
  EVENTBUS_send(id, &at, sizeof at);
}

// Sets the team and its end together, as the two have to agree. Anything but 0 or 1, such as the 2
// that comes of 1 - TeamOf(nullptr), becomes team 0.
void SetRestartTeam(std::int32_t team) {
  GameFlow& g = GAME_flow();
  g.restartTeam = (team == 0 || team == 1) ? team : 0;
  g.restartTeamEnd = TEAM_getRecord(g.restartTeam).end;
}

void DeadBall() { GAME_flow().flowFlags |= FF_BALL_DEAD; }

void StoppagePoint(const COORD3& p) { PRES_setStoppagePoint(p.x, p.y, p.z); }

// Moves a ball-out point that left over the away team's defended goal line
// wide of the goal to a flank point of the same side and end.
void AdjustWideBallOut(COORD3* b) {
  const PitchConstants& k = PITCH_constants();
  // An end of 1 means the team defends the goal at positive z. With team 1 at end 1 and the ball
  // at z > 0 this is true; a ball in the other half is left alone.
  const bool awayEnd = (b->z >= 0) == (TEAM_getRecord(1).end == 1);
  if (!awayEnd || SIM_abs(b->z) <= k.halfLength) return;
  // The point has to be outside a post or above the bar to move. A ball out wide of the post at
  // negative x then becomes the touchline point x = -halfWidth, on the ground, half-way between
  // the centre line and the goal line.
  if (SIM_abs(b->x) > k.goalHalfWidth || b->y > k.goalHeight)
    *b = COORD3{SignOrPlus(b->x) * k.halfWidth, 0, SignOrPlus(b->z) * k.halfLength / 2};
}

// Completes the ball-out record once the decision is set up: the restart
// is due when the running stoppage step's wait ends (50 ticks before the
// restart-ready cue of step 15, 60 for a goal's step 6).
void NoteStoppage(std::int32_t kind, const Player* last) {
  RulesStoppageRecord& rec = g_rules.stoppage;
  // Kind 1 is the throw-in; corner (2), goal kick (3) and goal (6) count as goal-line exits. The
  // bits are added to, not set, so the shot bit noted earlier by RULES_decideBallOut survives.
  const bool goalLine = kind != 1;
  if (goalLine) rec.bits |= STOPREC_GOAL_LINE;
  if (rec.contested) rec.bits |= goalLine ? STOPREC_CONTESTED_GOAL_LINE : STOPREC_CONTESTED_TOUCHLINE;
  const std::int32_t step = STOPPAGE_step();
  // For a ball out at tick 1000, step 15 gives 1051, a goal's step 6 gives 1061, and other steps
  // leave the restart due at 1000. This has to run after the set-up has chosen the step.
  rec.restartDueTick = rec.outTick + (step == 15 ? 51 : step == 6 ? 61 : 0);
  rec.restartSpot = g_rules.restartSpot;
  // After a contested exit the one who would appeal: the toucher's
  // team-mate nearest the point where it went out.
  if (rec.contested && last && last->team)
    rec.named = TEAM_findNearestPlayer(last->team, rec.outPoint, last->slot, nullptr);
}

void SendNearMiss(const Player* last) {
  NearMissInfo n{};
  RULES_nearMissInfo(&n, last);
  EVENTBUS_send(19, &n, sizeof n);
}

}  // namespace

void RULES_nearMissInfo(NearMissInfo* out, const Player* player) {
  *out = NearMissInfo{};
  out->player = player;
  out->touchFlags = BALL_state().lastTouchKickFlags;
  out->previousState = GAME_flow().previousGameState;
  const PitchConstants& k = PITCH_constants();
  const COORD3& r = g_rules.restartReference;
  // Counted in steps of 16 units. A ball 80 units outside the post gives dx 5 and one 32 above the
  // bar gives dy 2; inside the post or under the bar the result is negative and becomes 0.
  const std::int32_t dx = SIM_floatToInt((SIM_abs(r.x) - k.goalHalfWidth) / 16);
  const std::int32_t dy = SIM_floatToInt((r.y - k.goalHeight) / 16);
  out->dx = dx < 0 ? 0 : dx;
  out->dy = dy < 0 ? 0 : dy;
  const std::int32_t m = out->dx > out->dy ? out->dx : out->dy;
  // The larger of the two decides: with dx 5 and dy 2, m is 5 and the class is 1. Class 4 takes
  // everything from 16 steps up.
  out->klass = m <= 3 ? 0 : m <= 6 ? 1 : m <= 10 ? 2 : m <= 15 ? 3 : 4;
}

RulesState& RULES_state() { return g_rules; }
bool RULES_shootoutBoardShown() { return g_rules.shootoutFinished == 0 && GAME_flow().gameState == GS_SHOOTOUT; }
COORD3 RULES_restartReference() { return g_rules.restartReference; }
const Player* RULES_currentRestartTaker() { return g_rules.restartTaker; }
Player* RULES_currentRestartTakerMutable() { return const_cast<Player*>(g_rules.restartTaker); }
void RULES_clearRestartTaker() { g_rules.restartTaker = nullptr; }
std::int32_t RULES_restartCount() { return g_rules.restartCount; }

bool PRACTICE_inModes1To2(std::int32_t m) { return InModes(m, 1, 2); }
bool PRACTICE_inModes3To8(std::int32_t m) { return InModes(m, 3, 8); }
bool PRACTICE_inModes1To9(std::int32_t m) { return InModes(m, 1, 9); }
bool PRACTICE_inModes30To34(std::int32_t m) { return InModes(m, 30, 34); }

// OFFSIDES_OFF, when it exists, settles the matter alone: at 0 offside is on even if
// OPTIONS/OFFSIDE says 0. Without it the option decides, and a missing option means on.
bool RULES_offsidesOn() {
  const Settings& s = Settings::Instance();
  if (s.Exists("OFFSIDES_OFF")) return s.GetInt("OFFSIDES_OFF") == 0;
  return s.GetInt("OPTIONS/OFFSIDE") != 0 || !s.Exists("OPTIONS/OFFSIDE");
}

bool RULES_offsidesOnByDefault() {
  const Settings& s = Settings::Instance();
  return !s.Exists("OPTIONS/OFFSIDE") || s.GetInt("OPTIONS/OFFSIDE") != 0;
}

void RULES_register() {
  for (std::int32_t id : {57, 49, 50, 48, 51, 53, 52, 55, 56})
    EVENTBUS_register(id, std::int32_t(kEventPayloadBytes[id]), RULES_onRefereeEvent);
  // Not event 15: it is the pause and cut-scene skip press (one flag
  // byte), the presentation's alone. Heard here as a restart cue it left
  // a match paused before its kick-off waiting for a restart that never
  // came.
  for (std::int32_t id : {43, 44, 46, 47, 99}) EVENTBUS_register(id, std::int32_t(kEventPayloadBytes[id]), RULES_onClockEvent);
  // Without a presentation the rules answer its cues themselves: a
  // finished stoppage (149), the free-kick award (2), the substitutions'
  // stop (5) and play resumed after them (7).
  for (std::int32_t id : {149, 2, 5, 7}) EVENTBUS_register(id, std::int32_t(kEventPayloadBytes[id]), STOPPAGE_answerRestartReady);
}

void RULES_registerListeners() {
  RULES_register();
  LINESMAN_registerEvents();
}

void RULES_reset() {
  RULES_clearOffsideCandidates();
  g_rules.foul = RulesFoulRecord{};
  g_rules.advantage = 0;
  g_rules.sendingOffPending = 0;
  g_rules.shootoutFinished = 0;
  RULES_pendingAction() = 0;
}

void RULES_resetRestart() {
  g_rules.previousReference = g_rules.restartReference;
  g_rules.restartTaker = nullptr;
  g_rules.restartTick = -1;
  // Zero lets the practice corners of modes 13 and 14 announce themselves again, and lets event 56
  // through in modes from 13 up; both are held back while this is set.
  g_rules.restartSetUp = 0;
}

// Match initialisation: the rules start from nothing.
void RULES_resetMatch() {
  const COORD3 zero{0, 0, 0};
  // The wipe comes first, as it would undo the values set below. RULES_resetRestart then copies
  // the zeroed reference, so the previous one starts at the origin too.
  g_rules = RulesState{};
  g_rules.restartReference = g_rules.restartSpot = zero;
  g_rules.stop = RulesStopRecord{2, GS_OVER_LEVEL, 2, 2};
  RULES_reset();
  RULES_resetRestart();
  STATS_reset();
  TACTIC_lastAggressiveTackleTick() = 0;
  REFEREE_state().counter = 0;
}

void RULES_announceRestart(std::int32_t kind) { RULES_setRestartKind(kind); }
void RULES_clearStateHandled() { g_rules.stateHandled = 0; }
// Empties no record: it moves on the count that RULES_restartCount returns.
void RULES_clearRestartRecords() { ++g_rules.restartCount; }

// Turns the kind into a spot, starting from the ball-out point on the ground, which a kind without
// a case of its own keeps. What the cases read must be set first: the reference, the corner taker,
// the foul spot or the penalty index.
void RULES_setRestartKind(std::int32_t kind) {
  GameFlow& g = GAME_flow();
  const PitchConstants& k = PITCH_constants();
  const COORD3& R = g_rules.restartReference;
  COORD3 s{R.x, 0, R.z};
  g.restartKind = kind;
  switch (kind) {
    case RK_KICKOFF:
      s = k.centreSpot;
      if (g.practiceMode == 27) {
        float x = 0, y = 0, z = 0;
        PRACTICE_kickOffPoint(&x, &y, &z);
        s = COORD3{x, y, z};
      }
      break;
    case RK_THROWIN:
      s = COORD3{R.x + 32 * Sign(R.x), 0, R.z};
      break;
    case RK_CORNER: {
      const Player* taker = g_rules.restartTaker;
      const bool leftFooted = taker && taker->GetFootFlag();
      // The taker's foot flag and the corner's side choose between two spots 1 unit apart across
      // the pitch and 2 along it. With the flag off and x and z of the same sign, first is true;
      // no taker counts as flag off.
      const bool first = leftFooted != (R.x * R.z > 0);
      float zs = SignOrPlus(R.z);
      if (InModes(g.practiceMode, 13, 14) || InModes(g.practiceMode, 1, 2)) {
        // In the corner drills the kick goes to the end the practising team attacks, wherever the
        // ball went out. A team at end 1 defends positive z, so its attacked side is -1.
        const float attacked = TEAM_getRecord(PractisingTeam()).end == 1 ? -1.0f : 1.0f;
        zs = attacked;
      }
      s = first ? COORD3{SignOrPlus(R.x) * (k.halfWidth - 35), 0, zs * (k.halfLength - 13)}
                : COORD3{SignOrPlus(R.x) * (k.halfWidth - 34), 0, zs * (k.halfLength - 15)};
      break;
    }
    case RK_GOALKICK:
      s = COORD3{SignOrPlus(R.x) * (k.goalAreaHalfWidth - 16), 0, SignOrPlus(R.z) * (k.halfLength - k.goalAreaDepth + 32)};
      break;
    case RK_PENALTY:
      // RULES_awardFreeKick stores the end of the team taking the kick, so the entry with the
      // other index is used: index 1 gives spot 0. The shoot-out below uses its index directly.
      s = k.penaltySpots[(1 - g_rules.penaltySpotIndex) & 1];
      break;
    case RK_FREEKICK: {
      s = g_rules.foul.foulSpot;
      const float lim = k.halfWidth - 176;
      // The foul spot, not the ball-out point, is the base here. It is kept 176 units in from the
      // touchlines: a foul at halfWidth - 100 is taken from halfWidth - 176.
      s.x = s.x < -lim ? -lim : (s.x > lim ? lim : s.x);
      // Out of the goal area of the team that defends there.
      if (SIM_abs(s.z) > k.goalAreaLine) s.z = SignOrPlus(s.z) * k.goalAreaLine;
      s.y = 0;
      break;
    }
    case RK_SHOOTOUT:
      s = k.penaltySpots[g_rules.penaltySpotIndex & 1];
      break;
    default:
      break;
  }
  g_rules.restartSpot = s;
  BALL_state().restartSpot = s;
}

void RULES_releaseKeeperHold(Player* p) {
  BALL_STATE_DEF& ball = BALL_state();
  // Does nothing unless this very player has the ball in his hands, which lets
  // RULES_releaseAllKeeperHolds call it for both keepers without asking.
  if (!p || ball.handHolder != p || !(ball.status & BALLSTATUS_IN_HANDS)) return;
  BALL_releasePossessor(p, false, true);
  if (p->slot == 0 && p->controller && p->team) {
    Player* mate = TEAM_findNearestPlayer(p->team, ball.position, 0, nullptr);
    if (mate) PLAYER_switchUserControl(p, mate, 1, 0, -1);
  }
}

void RULES_releaseAllKeeperHolds() {
  for (int t = 0; t < 2; ++t) RULES_releaseKeeperHold(TEAM_getGoalkeeper(&TEAM_getRecord(t)));
}

void RULES_releaseHoldsAndRestate() {
  RULES_releaseAllKeeperHolds();
  const GameFlow& g = GAME_flow();
  REFEREE_setdestination(g_rules.stop.stopState);
  GAME_setState(g_rules.stop.stopState, g.practiceMode == 0 ? 0 : g_rules.stop.stopTeam, nullptr);
}

// Reads the scorer and the own-goal player, so both have to be stored before the call.
void RULES_announceGoal() {
  const GameFlow& g = GAME_flow();
  const Player* scorer = g_rules.scorer;
  const std::int32_t team = TeamOf(scorer);
  // The keeper of the side that conceded: the scorer's opponents, or for an
  // own goal the own-goal player's own side.
  const Player* own = g_rules.ownGoalPlayer;
  const std::int32_t keeperTeam = own && TeamOf(own) >= 0 ? TeamOf(own) : (team == 0 ? 1 : 0);
  struct {
    const Player* keeper;
    const Player* scorer;
    std::uint8_t scorerTeamIsZero, ownGoal, hasControllers;
    std::int32_t scorerKey, keeperTeam;
  } p{TEAM_getGoalkeeper(&TEAM_getRecord(keeperTeam)), scorer, std::uint8_t(team == 0),
      std::uint8_t(g_rules.ownGoalPlayer != nullptr),
      std::uint8_t(team >= 0 && TEAM_getRecord(team).humanControllers > 0), scorer ? scorer->id : 0, keeperTeam};
  // Needs the state from before the stop: 36 goes out in a shoot-out or state 7, 35 otherwise.
  // That is why RULES_setupKickOffAfterGoal calls this first and sets GS_DEAD_BALL afterwards.
  EVENTBUS_send((g.gameState == GS_SHOOTOUT || g.gameState == 7) ? 36 : 35, &p, sizeof p);
  // The practice drills and the tutorial's shooting lesson read the goal's
  // keeper, scorer and kind.
  const RulesGoalFields goal{p.keeper, scorer, p.ownGoal, keeperTeam};
  EVENTBUS_send(130, &goal, sizeof goal);
  EVENTBUS_send(team == 0 ? 131 : 132);
}

void RULES_practiceStop() {
  DeadBall();
  GAME_setState(GS_DEAD_BALL, GAME_flow().restartTeam, nullptr);
  RULES_pendingAction() = 1;
  const RulesDecisionPayload p{g_rules.scorer, nullptr, 0, 0, 0, 0, 0};
  EVENTBUS_send(35, &p, sizeof p);
  // The presentation's sequence for the stop resumes play when it ends.
  // Without one the rules wait as after a restart decision and answer the
  // wait's end themselves (STOPPAGE_answerRestartReady).
  if (!STOPPAGE_presentationRuns()) STOPPAGE_setStep(15);
}

void RULES_practiceRestart() {
  GameFlow& g = GAME_flow();
  if (g.gameState == GS_IN_PLAY) {
    DeadBall();
    GAME_setState(GS_DEAD_BALL, g.restartTeam, nullptr);
    RULES_pendingAction() = 1;
  }
  g.restartKind = RK_KICKOFF;
  EVENTBUS_send(44);
}

void RULES_practiceNextAttempt() {
  GAME_flow().restartKind = RK_KICKOFF;
  RULES_practiceStop();
}

void RULES_setupKickOffAfterGoal() {
  GameFlow& g = GAME_flow();
  GoalkeeperShotLog::Note(0);
  DeadBall();
  const Player* scorer = g_rules.scorer;
  const Player* own = g_rules.ownGoalPlayer;
  std::int32_t team;
  const std::int32_t m = g.practiceMode;
  // The side that kicks off is fixed by the mode or practice stage in some drills, else it is the
  // side that conceded. A goal by team 1 gives 1 - 1 = 0, an own goal by a team 1 player gives
  // team 1.
  if (InModes(m, 10, 12) || m == 27) team = 0;
  else if (m == 33) team = 1;
  else if (InModes(PRACTICE_stage(), 18, 21)) team = 1;
  else if (own) team = TeamOf(own);
  else team = scorer ? 1 - TeamOf(scorer) : 0;
  SetRestartTeam(team);
  // The goal counts for the scorer's team, the other team for an own goal.
  std::int32_t credited = TeamOf(scorer);
  if (own && own == scorer) credited = 1 - credited;
  const bool penalty = g.previousGameState == GS_PENALTY && scorer && TookThePenalty(scorer);
  if (credited == 0 || credited == 1)
    STATS_recordGoal(credited, scorer ? scorer->id : 0, own != nullptr, penalty, STATS_matchTime(), false);
  if (g.periodKind == PK_GOLDEN_GOAL) {
    g.flowFlags |= FF_CLOCK_STOPPED;
    RULES_pendingAction() = 9;
    RULES_announceGoal();
  } else {
    RULES_setRestartKind(REFEREE_shootoutMode() ? RK_SHOOTOUT : RK_KICKOFF);
    RULES_pendingAction() = 0;
    RULES_announceGoal();
    g_rules.restartSpot = PITCH_constants().centreSpot;
    if (m == 27) {
      float x = 0, y = 0, z = 0;
      PRACTICE_kickOffPoint(&x, &y, &z);
      g_rules.restartSpot = COORD3{x, y, z};
    }
    BALL_state().restartSpot = g_rules.restartSpot;
  }
  GAME_setState(GS_DEAD_BALL, g.restartTeam, nullptr);
  StoppagePoint(g_rules.restartReference);
  STOPPAGE_setStep(6);
}

void RULES_setupGoalKick() {
  GameFlow& g = GAME_flow();
  const PitchConstants& k = PITCH_constants();
  const COORD3& B = g_rules.restartReference;
  DeadBall();
  RULES_setRestartKind(RK_GOALKICK);
  GAME_setState(GS_DEAD_BALL, g.restartTeam, nullptr);
  StoppagePoint(B);
  RULES_pendingAction() = 1;
  STOPPAGE_setStep(15);
  ++TEAM_getData(g.restartTeam).stats[TS_GOAL_KICKS];
  std::int32_t id = 33;
  // The cue depends on how the ball went out: 28 when a player still has it, 27 when it passed no
  // more than 64 units outside a post and 48 above the bar, 33 for the rest. From mode 11 up it
  // stays 33.
  if (BALL_state().possessor && g.practiceMode <= 10) id = 28;
  else if (SIM_abs(B.x) <= k.goalHalfWidth + 64 && B.y <= k.goalHeight + 48 && g.practiceMode <= 10) id = 27;
  EVENTBUS_send(id);
  SendRefereePosition(60);
}

void RULES_setupCorner() {
  GameFlow& g = GAME_flow();
  const COORD3& B = g_rules.restartReference;
  if (g.gameState == GS_PENALTY) {
    SendRefereePosition(60);
  } else {
    const COORD3 at = BALL_state().position;
    EVENTBUS_send(59, &at, sizeof at);
  }
  const bool sameSign = (B.x > 0 && B.z > 0) || (B.x <= 0 && B.z <= 0);
  // Role 0 takes corners where x and z have the same sign, role 1 the others: x 500, z 2000 gives
  // 0 and x -500, z 2000 gives 1. Chosen before RULES_setRestartKind, which reads the taker's foot
  // flag for the spot.
  g_rules.restartTaker = TEAM_getRolePlayer(&TEAM_getRecord(g.restartTeam), sameSign ? 0 : 1);
  DeadBall();
  ++TEAM_getData(g.restartTeam).stats[TS_CORNERS];
  // Remembered now because GAME_setState below replaces the penalty state, and the cue still
  // depends on it.
  const bool fromPenalty = g.gameState == GS_PENALTY;
  RULES_setRestartKind(RK_CORNER);
  GAME_setState(GS_DEAD_BALL, g.restartTeam, nullptr);
  StoppagePoint(B);
  RULES_pendingAction() = 1;
  STOPPAGE_setStep(15);
  EVENTBUS_send(fromPenalty ? 33 : 38);
  EVENTBUS_send(g.restartTeam == 1 ? 32 : 31);
}

void RULES_setupThrowIn() {
  GameFlow& g = GAME_flow();
  SendRefereePosition(58);
  DeadBall();
  RULES_setRestartKind(RK_THROWIN);
  GAME_setState(GS_DEAD_BALL, g.restartTeam, nullptr);
  StoppagePoint(g_rules.restartReference);
  RULES_pendingAction() = 1;
  STOPPAGE_setStep(15);
  g.throwInTimer = 0;
  // The thrower: the taker of the throw-in's restart positions.
  g_rules.restartTaker = FORMATION_prepareThrowIn();
  // Kept apart from the restart taker, which the next ball-out decision clears before it checks
  // whether the ball was thrown straight into the goal.
  g_rules.thrower = g_rules.restartTaker;
  EVENTBUS_send(34);
}

// Decides in stages: who touched last, the stoppage record, the drills that go back to their own
// restart, then which line was crossed and whose ball it is. The result goes out as one of events
// 48 to 51, which RULES_onRefereeEvent turns into a set-up.
void RULES_decideBallOut() {
  GameFlow& g = GAME_flow();
  const BALL_STATE_DEF& ball = BALL_state();
  const PitchConstants& k = PITCH_constants();
  // A reference to the stored point, so when AdjustWideBallOut moves B the set-ups work from the
  // moved point.
  COORD3& B = g_rules.restartReference;
  const std::int32_t mode = g.practiceMode;
  g_rules.restartTaker = nullptr;
  // The kicker comes before the possessor, and the past possessor is the last resort. All three
  // can be missing, so last may be null below.
  const Player* last = ball.lastKicker ? ball.lastKicker : (ball.possessor ? ball.possessor : ball.lastPossessor);
  const bool shot = (ball.lastTouchKickFlags & 0x04) != 0;
  bool close = false;
  if (!shot && last) {
    const Player* opp = PLAYER_findNearestOpponent(last);
    close = ball.opponentCloseAtKick != 0;
    if (opp) {
      const COORD3 a = last->Position(), b = opp->Position();
      close = close || COORD3_distanceSqXZ(&a, &b) < kCloseSq;
    }
    struct {
      const Player* last;
      COORD3 where;
      std::uint8_t close;
    } p{last, B, std::uint8_t(close)};
    EVENTBUS_send(201, &p, sizeof p);
  }
  // Noted before the decision: the set-ups below read nothing of it, and a
  // practice restart that returns early still leaves a sound record.
  RulesStoppageRecord& rec = g_rules.stoppage;
  rec = RulesStoppageRecord{};
  rec.outTick = g.tick;
  rec.restartDueTick = g.tick;
  rec.outPoint = B;
  rec.contested = close ? 1 : 0;
  if (shot) rec.bits |= STOPREC_SHOT;
  const bool goalFlag = (ball.status & BALLSTATUS_GOAL) != 0;
  // False for modes 0, 30 and 34, and for 10, 11 and 27 when practicePlayersCpu is over 1. So of
  // modes 30 to 34 just 31 to 33 can have the point moved in the block below.
  const bool practiceHandling = !(mode == 0 || ((mode == 10 || mode == 11 || mode == 27) && g.practicePlayersCpu > 1) ||
                                  mode == 30 || mode == 34);
  if (practiceHandling) {
    if ((InModes(mode, 1, 2) || InModes(mode, 13, 14)) && !goalFlag) {
      RULES_practiceCallCornerAnnounce(true);
      return;
    }
    if ((InModes(mode, 3, 8) || InModes(mode, 15, 26)) && !goalFlag) {
      RULES_practiceCallFreekickAnnounce(true);
      return;
    }
    if (InModes(mode, 10, 12) || mode == 27 || InModes(mode, 30, 34)) AdjustWideBallOut(&B);
  }
  const float overTouch = SIM_abs(B.x) - (ball.radius + k.halfWidth);
  // Each value is how far the ball has gone beyond a line with its radius allowed for, and the
  // larger picks the line: -300 at the touchline and 4 at the goal line means the goal line. A tie
  // goes to the goal line too.
  const float overGoal = SIM_abs(B.z) - (k.halfLength + ball.radius);
  std::int32_t kind = 0, team = 0;
  if (overTouch <= overGoal) {
    // Over a goal line.
    // A ball thrown straight into the goal gives no goal.
    bool goal = goalFlag;
    if (goalFlag && g.previousGameState == GS_THROWIN && last && last == g_rules.thrower) {
      EVENTBUS_send(133);
      goal = false;
    }
    if (goal) {
      // The team attacking that end, or the kicking team of a shoot-out.
      std::int32_t T = (B.z >= 0) == (TEAM_getRecord(0).end == 1) ? 1 : 0;
      if (g.periodKind == PK_SHOOTOUT) T = RULES_state().shootout.flags & 1;
      const Player* latest = ball.lastKicker ? ball.lastKicker : ball.lastPossessor;
      // The pair shifts by one: when no kicker is known, the last possessor becomes the latest
      // touch and the one before him the earlier.
      const Player* before = ball.lastKicker ? ball.lastPossessor : ball.priorPossessor;
      const Player* scorer = nullptr;
      const Player* own = nullptr;
      const bool savedByKeeper = latest && latest->slot == 0 && ball.saveToucher == latest;
      // The order matters. An attacker's last touch makes him the scorer; a defender's makes it an
      // own goal, with him as scorer too; a keeper's save is passed over and the goal goes to the
      // attacker who touched before him.
      if (latest && TeamOf(latest) == T) scorer = latest;
      else if (latest && !savedByKeeper) {
        own = latest;
        scorer = latest;
      } else if (before && TeamOf(before) == T) {
        scorer = before;
      } else if (savedByKeeper && ball.lastKickerBySide[T]) {
        // A parry or a fumble: the keeper took the ball in his save before
        // it went in, so his side holds both possessions; the goal is T's
        // last kicker's, the shooter's.
        scorer = ball.lastKickerBySide[T];
      }
      if (!scorer) {
        // An own goal: the defender nearest the point, his keeper when none.
        TEAM_DEF_T& defending = TEAM_getRecord(1 - T);
        scorer = TEAM_findNearestPlayerAny(&defending, B, -1, nullptr);
        if (!scorer) scorer = TEAM_getGoalkeeper(&defending);
        own = (latest && TeamOf(latest) == 1 - T) ? latest : scorer;
      }
      g_rules.scorer = scorer;
      g_rules.ownGoalPlayer = own;
      if (InModes(mode, 3, 8) || InModes(mode, 1, 2)) {
        std::int32_t team2 = TeamOf(scorer);
        const Player* credited = scorer;
        // When the scorer's side has no user, the drill credits the goal to role 2 of the user's
        // side instead, and that side's index goes into the statistics.
        if (team2 >= 0 && TEAM_getRecord(team2).humanControllers == 0) {
          const std::int32_t ct = TEAM_getRecord(1).humanControllers > 0 ? 1 : 0;
          credited = TEAM_getRolePlayer(&TEAM_getRecord(ct), 2);
          team2 = ct;
        }
        if (credited) {
          const bool pen = g.previousGameState == GS_PENALTY && TookThePenalty(credited);
          STATS_recordGoal(team2, credited->id, false, pen, STATS_matchTime(), false);
        }
        if (InModes(mode, 3, 8)) RULES_practiceCallFreekickAnnounce(true);
        else RULES_practiceCallCornerAnnounce(true);
        return;
      }
      SendDecision(51, scorer, 6, T, T);
      kind = 6;
      team = T;
    } else {
      GoalkeeperShotLog::Note(1);
      if ((mode == 27 || InModes(mode, 30, 34)) && g.gameState == GS_IN_PLAY) {
        RULES_practiceStop();
        return;
      }
      if (!BALL_isGoalPredicted() && g.periodKind != PK_SHOOTOUT && last) SendNearMiss(last);
      const std::int32_t t = last ? TeamOf(last) : ((B.z >= 0) == (TEAM_getRecord(0).end == 1) ? 0 : 1);
      const bool defends = (TEAM_getRecord(t).end == 1) == (B.z > 0);
      if (defends || g.gameState == GS_PENALTY) {
        // When team 1 would get a corner in mode 10, team 0 gets a throw-in instead. The kind
        // becomes 1, so NoteStoppage books it as a touchline exit.
        if (mode == 10 && 1 - t == 1) {
          AdjustWideBallOut(&B);
          kind = 1;
          team = 0;
          SendDecision(50, last, 1, 0);
        } else {
          kind = 2;
          team = 1 - t;
          SendDecision(49, last, 2, team);
        }
      } else {
        kind = 3;
        team = 1 - t;
        SendDecision(48, last, 3, team);
      }
    }
  } else {
    if (g.gameState != GS_IN_PLAY) return;
    if (mode == 27 || InModes(mode, 30, 34)) {
      RULES_practiceStop();
      return;
    }
    std::int32_t t;
    if (mode == 10) {
      t = 1;
      AdjustWideBallOut(&B);
    } else {
      t = last ? TeamOf(last) : 0;
    }
    if (last) SendNearMiss(last);
    kind = 1;
    team = 1 - t;
    SendDecision(50, last, 1, team);
  }
  NoteStoppage(kind, last);
  if (g.gameState == 7) {
    g_rules.lastDecisionKind = 18;
    g_rules.lastDecisionTeam = 2;
  } else {
    g_rules.lastDecisionKind = kind;
    g_rules.lastDecisionTeam = team;
  }
  if (TEAM_getRecord(0).humanControllers > 0 && TEAM_getRecord(1).humanControllers > 0) {
    const bool restartingTeamActs = kind != 3;
    // With users on both sides one team alone may act: the one named in the decision, except at a
    // goal kick, where it is the other. A goal kick for team 0 gives 0 for team 0 and 1 for team
    // 1.
    g_rules.userMayAct[team & 1] = restartingTeamActs ? 1 : 0;
    g_rules.userMayAct[1 - (team & 1)] = restartingTeamActs ? 0 : 1;
  } else {
    g_rules.userMayAct[0] = g_rules.userMayAct[1] = 1;
  }
}

void RULES_onRefereeEvent(std::int32_t id, const void* payload) {
  // RULES_awardFreeKick raises this flag while it sets up the kick, so events that reach the
  // dispatcher in that time are dropped.
  if (g_rules.stateHandled == 1) return;
  GameFlow& g = GAME_flow();
  const std::int32_t mode = g.practiceMode;
  // This reading of the payload holds for the decision events; 52, 55, 56 and 57 carry other
  // structures and are cast again where they are handled.
  const auto* d = static_cast<const RulesDecisionPayload*>(payload);
  if (g.periodKind == PK_SHOOTOUT) {
    if (id >= 48 && id <= 50) RULES_onShootoutMiss(id);
    else if (id == 51) RULES_onShootoutGoal(d ? d->scoringTeam : 0);
    else if (id == 57 && STOPPAGE_step() != 3 && (g.gameState == GS_IN_PLAY || g.gameState == 7)) {
      if (payload) g_rules.restartReference = static_cast<const BallGoalLineFields*>(payload)->position;
      RULES_decideBallOut();
    }
    return;
  }
  if (g_rules.advantage == 1 && id != 57) {
    // While the advantage runs, the next event other than a ball-out ends it. With a fouler from
    // team 0, a goal for team 1 stands; anything else brings play back, and the null payload means
    // the stored foul is awarded.
    if (id == 51 && d && g_rules.foul.fouler && d->scoringTeam != TeamOf(g_rules.foul.fouler)) {
      g_rules.advantage = 0;
      RULES_setupKickOffAfterGoal();
    } else {
      g_rules.advantage = 0;
      RULES_awardFreeKick(nullptr);
    }
    return;
  }
  switch (id) {
    case 48:
      SetRestartTeam(d ? d->team : 0);
      if (MatchModes(mode)) RULES_setupGoalKick();
      else if (InModes(mode, 1, 2) || InModes(mode, 13, 14)) {
        SetRestartTeam(PractisingTeam());
        RULES_setupCorner();
      }
      break;
    case 49:
      SetRestartTeam(d ? d->team : 0);
      if (InModes(mode, 0, 2) || InModes(mode, 10, 14) || mode == 27) RULES_setupCorner();
      else if (InModes(mode, 30, 34)) RULES_setRestartKind(RK_KICKOFF);
      break;
    case 50:
      if (InModes(mode, 1, 2)) {
        SetRestartTeam(PractisingTeam());
        RULES_setupCorner();
      } else {
        SetRestartTeam(d ? d->team : 0);
        RULES_setupThrowIn();
      }
      break;
    case 53:
      if (mode <= 10 && RULES_offsidesOn() && Settings::Instance().GetInt("REFCALL_NO_FOUL") != 1 &&
          (g.gameState == GS_IN_PLAY || g.gameState == GS_FREEKICK) && d)
        RULES_checkOffside(d->player);
      break;
    case 51:
      if (MatchModes(mode)) {
        RULES_setupKickOffAfterGoal();
      } else if (InModes(mode, 13, 14)) {
        SetRestartTeam(PractisingTeam());
        RULES_setupCorner();
      }
      break;
    case 52:
      if (mode == 0 || InModes(mode, 10, 12)) {
        const auto* f = static_cast<const BallPlayerFields*>(payload);
        SETPLAY_onRelease(f ? f->player : nullptr, 0);
      }
      break;
    case 55:
      if (mode <= 12 && !InModes(mode, 1, 2)) RULES_processFoul(static_cast<const RulesFoulPayload*>(payload));
      break;
    case 56:
      if (Settings::Instance().GetInt("REFCALL_NO_FOUL") != 1 && !InModes(mode, 1, 2) &&
          !(mode >= 13 && g_rules.restartSetUp)) {
        // Called with the advantage flag still as it was, because the award checks it to see
        // whether a second foul may replace the stored one.
        RULES_awardFreeKick(static_cast<const RulesFoulPayload*>(payload));
        g_rules.advantage = 0;
      }
      break;
    case 57:
      // Step 3 is the one RULES_awardFreeKick sets, so once a kick has been given a ball that
      // rolls out during that step changes nothing.
      if (STOPPAGE_step() != 3 && (g.gameState == GS_IN_PLAY || g.gameState == 7)) {
        if (payload) g_rules.restartReference = static_cast<const BallGoalLineFields*>(payload)->position;
        RULES_decideBallOut();
      }
      break;
    default:
      break;
  }
}

namespace {
// The first step of every practice restart: an ended period ends the
// session's play; a stopped clock stops here.
bool PracticeFirstStep() {
  GameFlow& g = GAME_flow();
  if (!InModes(g.practiceMode, 1, 9)) return true;
  if (g.flowFlags & FF_MATCH_STOPPED) SESSION_endPlay(0);
  return !(g.flowFlags & FF_CLOCK_STOPPED);
}
}  // namespace

void RULES_practiceCallCornerAnnounce(bool announce) {
  GameFlow& g = GAME_flow();
  const PitchConstants& k = PITCH_constants();
  if (!PracticeFirstStep()) return;
  const std::int32_t m = g.practiceMode;
  if (!(InModes(m, 1, 2) || InModes(m, 13, 14))) return;
  const std::int32_t c = (m == 1 || m == 13) ? 0 : 1;
  const std::int32_t team = PractisingTeam();
  const std::int32_t end = TEAM_getRecord(team).end;
  // The signs are picked so that RULES_setupCorner finds the same role c. In mode 1 with the team
  // at end 1, c is 0, x is -1200 and z is -halfLength; the signs agree, so role 0 takes it.
  g_rules.restartReference = COORD3{end == c ? 1200.0f : -1200.0f, 0, end == 1 ? -k.halfLength : k.halfLength};
  g_rules.restartTaker = TEAM_getRolePlayer(&TEAM_getRecord(team), c);
  g_rules.restartTick = g.tick;
  // Modes 13 and 14 announce their corner once, until RULES_resetRestart clears the flag; modes 1
  // and 2 can announce it each time.
  if (g_rules.restartSetUp && m != 1 && m != 2) return;
  if (announce) SendDecision(49, nullptr, 2, team);
  g_rules.restartSetUp = 1;
}

void RULES_practiceCallFreekickAnnounce(bool announce) {
  GameFlow& g = GAME_flow();
  if (!PracticeFirstStep()) return;
  const std::int32_t m = g.practiceMode;
  std::int32_t p;
  // Three ranges of modes share the same six zones: modes 5, 17 and 23 all give zone 3.
  if (InModes(m, 3, 8)) p = m - 2;
  else if (InModes(m, 15, 20)) p = m - 14;
  else if (InModes(m, 21, 26)) p = m - 20;
  else return;
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  SETPLAY_getZoneTypeBounds(p, &minX, &maxX, &minZ, &maxZ);
  COORD3 spot{SSRand::NextFloatInRange(minX, maxX, kFreekickTag, 3963), 0,
              SSRand::NextFloatInRange(minZ, maxZ, kFreekickTag, 3963)};
  const std::int32_t team = PractisingTeam();
  const bool attacksPositive = TEAM_getRecord(team).end != 1;
  if ((spot.z >= 0) != attacksPositive) {
    // A spot in the wrong half is turned about the centre, not mirrored, so left stays left for
    // the attackers: (300, -900) becomes (-300, 900).
    spot.x = -spot.x;
    spot.z = -spot.z;
  }
  g_rules.foul.victim = TEAM_getRolePlayer(&TEAM_getRecord(team), 2);
  // Naming the other side's keeper as fouler makes RULES_awardFreeKick give the kick to the
  // practising team, since it picks the fouler's opponents.
  g_rules.foul.fouler = TEAM_getGoalkeeper(&TEAM_getRecord(1 - team));
  g_rules.restartReference = g_rules.restartSpot = g_rules.foul.foulSpot = spot;
  if (g.gameState == GS_KICKOFF) {
    BALL_state().restartSpot = spot;
    BALL_state().position = spot;
  }
  g_rules.restartTick = g.tick;
  if (announce) {
    // Event 56 leads to RULES_awardFreeKick, which works from the foul record, so that is filled
    // in before the send.
    const RulesFoulPayload f{g_rules.foul.fouler, g_rules.foul.victim, 0, 0, 1, 0, 0, 0, 0};
    EVENTBUS_send(56, &f, sizeof f);
  }
}

void RULES_practiceCallCorner() { RULES_practiceCallCornerAnnounce(false); }
void RULES_practiceCallFreekick() { RULES_practiceCallFreekickAnnounce(false); }
