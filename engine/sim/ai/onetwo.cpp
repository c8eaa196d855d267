// The one-two pass controller.
#include "engine/sim/ai/onetwo.h"

#include <memory>

#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/players.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/pitch.h"

namespace {
// Steers a give-and-go through a small state machine held in one shared controller, made on first
// use. Start arms it, and from then on each Update reads the last kicker, the player in control
// and the possessor, and moves the state on from them. The run target is worked out when the
// runner has kicked, and again just before a return is ordered so that the partner plays to a
// fresh point. An ended one-two stays readable until the next Update clears it, and the ONETWO
// functions further down wrap the same object for outside callers.
std::unique_ptr<OneTwoPassController> g_oneTwo;

constexpr float kOneTwoPartnerReach = 240;  // the partner at the ball; the target kept this far from him
constexpr float kOneTwoTouchlineAhead = 1440;
constexpr float kOneTwoSameLane = 144;
constexpr float kOneTwoLevel = 48;
constexpr float kOneTwoBoxFront = 864;
constexpr float kOneTwoOpponentClear = 160;
// Angles here are fractions of a full turn: 1/6 is 60 degrees, and the 0.0638889 below is about 23
// degrees.
constexpr float kOneTwoLaneTurnLofted = 1.0f / 6;
constexpr float kOneTwoLaneTurn = 0.0638889f;
constexpr float kOneTwoOffsideMargin = 32;
constexpr float kOneTwoLobMin = 384;
constexpr float kOneTwoLobFar = 2400;
constexpr std::int32_t kOneTwoReturnPassType = 10;
constexpr std::int32_t kOneTwoPlayedOnTicks = 150;

// Distance over the ground only; the height y is left out, so a ball in the air measures as if it
// lay on the pitch.
float OneTwoGround(const COORD3& a, const COORD3& b) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  return MATH_sqrt(dx * dx + dz * dz);
}
float OneTwoSign(float x) { return x > 0 ? 1.0f : x < 0 ? -1.0f : 0.0f; }
// Knocked down (tasks 6 and 7).
bool OneTwoDown(const Player* p) {
  if (!p) return false;
  const std::int32_t t = AI_players()->Task(p);
  return t == 6 || t == 7;
}
// A null on either side gives false, so callers test for null first where "nobody" must not count
// as "an opponent".
bool OneTwoSameSide(const Player* a, const Player* b) {
  return a && b && AI_players()->Side(a) == AI_players()->Side(b);
}
}  // namespace

const float OneTwoPassController::kSpeedFactors[6] = {0.842f, 0.789f, 0.737f, 0.526f, 0.263f, 0.0f};

OneTwoPassController* OneTwoPassController::Get() {
  // A failed allocation leaves the pointer null, so callers check the result, and the next call
  // tries again.
  if (!g_oneTwo) g_oneTwo.reset(AI_newOrNull<OneTwoPassController>());
  return g_oneTwo.get();
}

void OneTwoPassController::Destroy() { g_oneTwo.reset(); }

void OneTwoPassController::Clear() {
  runner = partner = nullptr;
  lastController = nullptr;
  returnKind = RETURN_GROUND;
  state = ENDED;
  runTarget = returnFrom = returnTo = runnerPosition = COORD3{0, 0, 0};
  runHeading = stateTick = 0;
  kickStamp = -1;
  returnPlayed = false;
  timeout = kTimeout;
  expectingReturn = true;
  countdown = 0;
  headingToGoal = runnerSpeed = runnerTopSpeed = 0;
  baseRunLength = speedRunLength = 0;
  runOptions[0] = runOptions[1] = runOptions[2] = 0;
  runOptionCount = 0;
  runOptionsChosen = false;
  runningTicks = 0;
  waitedForKick = false;
}

// Clear puts the timeout back to its default, so the current value is carried across by hand and a
// changed timeout outlives a reset.
void OneTwoPassController::Reset() {
  const float keep = timeout;
  Clear();
  timeout = keep;
}

void OneTwoPassController::Start(Player* r, std::int32_t kind) {
  Reset();
  runner = r;
  returnKind = kind;
  state = WAIT_KICK;
  waitedForKick = false;
  kickStamp = AI_kickCounter();
  // Stepping at once settles the first state in the same call: outside open play the start is
  // undone, and if the runner is already the last kicker the run begins immediately.
  Update();
}

float OneTwoPassController::SpeedFactor(std::int32_t c) {
  // Another player's countdown can lie outside 0..150.
  std::int32_t i = (150 - c) / 30;
  // A countdown of 121 gives 29 / 30 = 0 and so 0.842, 120 gives index 1, and 400 gives -8, which
  // is held to 0.
  i = i < 0 ? 0 : i > 5 ? 5 : i;
  return kSpeedFactors[i];
}

// Fills the list of options to try, in order of preference. With no player in control it leaves
// option 0 and does not mark the choice as made, so the next target update chooses again.
void OneTwoPassController::ChooseRunOptions(const Player* c) {
  runOptionCount = 1;
  runOptions[0] = 0;
  if (!c || !runner) return;
  AiPlayers& players = *AI_players();
  const COORD3 r = players.Position(runner), b = players.Position(c);
  const float ar = SIM_abs(r.x), ac = SIM_abs(b.x);
  const float W = PITCH_constants().halfWidth, HL = PITCH_constants().halfLength;
  const float Z = TEAM_attackedGoalLineZ(players.Side(runner));
  // Positive when the ball's holder is on the same side of halfway as the goal attacked; the
  // halfway line itself counts as the own half.
  const bool attackingHalf = b.z * Z > 0;
  auto set = [&](std::int32_t a, std::int32_t b2 = -1, std::int32_t c2 = -1) {
    runOptions[0] = a;
    runOptionCount = 1;
    if (b2 >= 0) runOptions[runOptionCount++] = b2;
    if (c2 >= 0) runOptions[runOptionCount++] = c2;
  };
  // True when the wider of the two is still within half the half width, so both are central. Equal
  // widths fail both comparisons and go to the branches below.
  if ((ar > ac && ar < W / 2) || (ar < ac && ac < W / 2)) {
    // In the same lane, a partner ahead leads to option 3, whose headings both swerve off the
    // straight line to goal; a level or trailing partner leads to option 2, which tries straight
    // ahead first.
    if (SIM_abs(b.x - r.x) <= kOneTwoSameLane) set((b.z - r.z) * OneTwoSign(Z) > 0 ? 3 : 2);
    else set(attackingHalf ? 1 : 0);
  } else if (SIM_abs(b.z - r.z) < kOneTwoLevel) {
    if (ar < ac) set(4, 0, 1);
    else if (attackingHalf) set(1, 0);
    else set(0);
  } else if (!(attackingHalf && SIM_abs(b.z) > HL - kOneTwoBoxFront)) {
    set(ar < ac ? 4 : 0);
  } else {
    set(1);
  }
  runOptionsChosen = true;
}

// A point passes if no opponent is within 160 of it and the lines to it from partner and runner
// meet at a wide enough angle, so that the ball comes across the run and not along it. Before a
// partner is known only the opponents count.
bool OneTwoPassController::Acceptable(const COORD3& point) const {
  AiPlayers& players = *AI_players();
  const std::int32_t other = 1 - players.Side(runner);
  for (int i = 0; i < 11; ++i) {
    const Player* q = TEAM_listPlayer(other, i);
    // Slots in the team list may be empty, so each one is checked before its position is read.
    if (q && OneTwoGround(players.Position(q), point) < kOneTwoOpponentClear) return false;
  }
  if (!partner) return true;
  const COORD3 from = players.Position(partner);
  const float a = AIMATH_headingBetween(&from, &point);
  const float b = AIMATH_headingBetween(&runnerPosition, &point);
  return MATH_absWrappedTurns(a - b) >= (returnKind == RETURN_LOFTED ? kOneTwoLaneTurnLofted : kOneTwoLaneTurn);
}

bool OneTwoPassController::TryRunOption(std::int32_t option, float length, COORD3* out) const {
  // The length is negative for a side attacking toward negative z. Option 0 adds it to z with its
  // sign, while the other options take the direction from a heading and need the plain size.
  const float a = SIM_abs(length);
  switch (option) {
    case 0:
      *out = runnerPosition;
      out->z += length;
      return true;
    case 1: AIMATH_offsetByHeading(&runnerPosition, a, headingToGoal, out); return true;
    case 2:
      // Straight at the goal first, then an eighth of a turn (45 degrees) to either side; the
      // first acceptable point wins.
      for (float d : {0.0f, -0.125f, 0.125f}) {
        AIMATH_offsetByHeading(&runnerPosition, a, headingToGoal + d, out);
        if (Acceptable(*out)) return true;
      }
      return false;
    case 3:
      for (float d : {-kOneTwoLaneTurn, kOneTwoLaneTurn}) {
        AIMATH_offsetByHeading(&runnerPosition, a, headingToGoal + d, out);
        if (Acceptable(*out)) return true;
      }
      return false;
    case 4: {
      const float W = PITCH_constants().halfWidth;
      const float Z = TEAM_attackedGoalLineZ(AI_players()->Side(runner));
      // Aims at a point on the runner's nearer touchline, 1440 further up the attack, but goes
      // only the run's length toward it.
      const COORD3 touch{runnerPosition.x >= 0 ? W : -W, 0, runnerPosition.z + kOneTwoTouchlineAhead * OneTwoSign(Z)};
      AIMATH_offsetByHeading(&runnerPosition, a, AIMATH_headingBetween(&runnerPosition, &touch), out);
      return true;
    }
    default: return false;
  }
}

void OneTwoPassController::UpdateRunTarget() {
  if (!runner) return;
  AiPlayers& players = *AI_players();
  // The choice is made once per one-two and then kept, so later refreshes move the target without
  // switching the kind of run.
  if (!runOptionsChosen) ChooseRunOptions(AI_playerInControl());
  runnerPosition = players.Position(runner);
  const COORD3 goal{0, 0, TEAM_attackedGoalLineZ(players.Side(runner))};
  headingToGoal = AIMATH_headingBetween(&runnerPosition, &goal);
  runnerSpeed = players.Speed(runner);
  runnerTopSpeed = players.MaxSpeed(runner);
  baseRunLength = kBaseRunLength;
  speedRunLength = kSpeedRunLength;
  const float c = MATH_cosTurns(headingToGoal);
  // The ratio lengthens the run with speed: straight at goal it is 192 from a standstill and 192 +
  // 384 = 576 at top speed. The test on top speed avoids a division by zero.
  const float ratio = runnerTopSpeed > 0 ? runnerSpeed / runnerTopSpeed : 0.0f;
  const float plain = c * (baseRunLength + speedRunLength * ratio);
  // A lofted return doubles a run straight at goal, from 576 to 1152. At 60 degrees off, where the
  // cosine is 0.5, the factor is 1 and nothing is gained.
  const float length = returnKind == RETURN_LOFTED ? plain * 2 * SIM_abs(c) : plain;
  COORD3 target{};
  bool found = false;
  for (int i = 0; i < runOptionCount && !found; ++i) found = TryRunOption(runOptions[i], length, &target);
  // A target too near the partner is moved out along the same bearing until it is 240 from him.
  if (found && partner) {
    const COORD3 from = players.Position(partner);
    if (OneTwoGround(from, target) < kOneTwoPartnerReach)
      AIMATH_offsetByHeading(&from, kOneTwoPartnerReach, AIMATH_headingBetween(&from, &target), &target);
  }
  // A failed option may have left its last rejected point in the target, so the fallback
  // overwrites it with option 0, which cannot fail.
  if (!found) TryRunOption(0, plain, &target);
  target.y = 0;
  runTarget = target;
  runHeading = AIMATH_headingBetween(&runnerPosition, &runTarget);
}

// Needs a partner already set. Kind none matches neither branch, so nothing is ordered until a
// request has come in.
void OneTwoPassController::OrderReturn() {
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(partner);
  if (returnKind == RETURN_GROUND) {
    UpdateRunTarget();
    returnFrom = players.Position(partner);
    returnTo = runTarget;
    // One past the present count, which is the count once the next kick has been made.
    kickStamp = AI_kickCounter() + 1;
    const float h = AIMATH_headingBetween(&returnFrom, &returnTo);
    if (PassingSys::Exists(side)) PassingSys::Get(side).type = kOneTwoReturnPassType;
    AI_ballControl()->Pass(partner, h, 0.5f, 0, 1);
  } else if (returnKind == RETURN_LOFTED) {
    UpdateRunTarget();
    const COORD3 ball = BALL_state().position;
    float d = OneTwoGround(ball, runTarget);
    // Too short a lob is lengthened by moving the run target itself, so the runner and the ball
    // still share one point.
    if (d < kOneTwoLobMin) {
      AIMATH_offsetByHeading(&ball, kOneTwoLobMin, AIMATH_headingBetween(&ball, &runTarget), &runTarget);
      runTarget.y = 0;
      d = kOneTwoLobMin;
    }
    // Only the height uses the held distance: 384 gives 80 + 38.4 = 118.4, and from 2400 on it
    // stays at 320 while the target keeps its real distance.
    const float held = d < kOneTwoLobMin ? kOneTwoLobMin : d > kOneTwoLobFar ? kOneTwoLobFar : d;
    const float height = 80 + 240 * held / kOneTwoLobFar;
    const std::int32_t ticks = AI_ballControl()->LobFlightTicks(ball, runTarget, height);
    if (PassingSys::Exists(side)) PassingSys::Get(side).type = kOneTwoReturnPassType;
    AI_ballControl()->LobToPoint(partner, runTarget, ticks, 0.0f, 0.01f);
    kickStamp = AI_kickCounter() + 1;
  }
}

// The order of the tests decides which reason is reported when several hold, and the reason sets
// how long the winding down lasts. Nobody in control is no reason to end.
std::int32_t OneTwoPassController::CheckRunEnd() const {
  AiPlayers& players = *AI_players();
  const Player* c = AI_playerInControl();
  if (countdown == 0) return 1;
  if (c && !OneTwoSameSide(c, runner)) return 3;
  // The last controller is recorded only while running, so here it is whoever had control when the
  // ball was played on.
  if (lastController && c && c != lastController) return 1;
  const COORD3 r = players.Position(runner);
  const PitchConstants& k = PITCH_constants();
  if (SIM_abs(r.x) > k.halfWidth || SIM_abs(r.z) > k.halfLength) return 2;
  const std::int32_t side = players.Side(runner);
  const float toward = OneTwoSign(TEAM_attackedGoalLineZ(side));
  // Multiplying by the attack direction makes "beyond the line" positive for both sides: attacking
  // toward negative z, 40 past the line gives -40 * -1 = 40, which is over the margin.
  if ((r.z - TEAM_getOffsideLine(side)) * toward > kOneTwoOffsideMargin) return 2;
  return 0;
}

void OneTwoPassController::Update() {
  if (!runner || MATCH_playState() != kPlayStateOpenPlay) {
    Reset();
    return;
  }
  AiPlayers& players = *AI_players();
  Player* P = AI_ballPossessor();
  Player* C = AI_playerInControl();
  const Player* K = BALL_state().lastKicker;
  const float T = float(MATCH_tick());
  const bool kickerOther = K && !OneTwoSameSide(K, runner);
  switch (state) {
    case WAIT_KICK:
      if (K == runner) {
        UpdateRunTarget();
        returnPlayed = false;
        stateTick = T;
        runningTicks = 0;
        state = RUNNING;
      } else {
        // Remembers that the kick came after the start, which later lets a partner be accepted
        // without comparing kick counts.
        waitedForKick = true;
        if (OneTwoDown(runner) || (C && C != runner)) state = ENDED;
      }
      return;
    case RUNNING:
      if (K && K != runner && returnKind == RETURN_NONE) expectingReturn = false;
      // With no return asked for, a kick by anyone but the runner means the ball was played on,
      // and the run continues on a countdown instead.
      if (!expectingReturn) {
        countdown = kOneTwoPlayedOnTicks;
        state = PLAYED_ON;
      } else if (C && !returnPlayed) {
        if (!OneTwoSameSide(C, runner) || !K || !OneTwoSameSide(K, runner)) {
          // The partner is whichever team mate controls the ball within 240 of it. If the run
          // began without a wait, the kick count must also differ from the stamp, so a kick
          // counted before the start is not taken for the first pass.
          state = ENDED;
        } else if (runner != C && runner != P &&
                   OneTwoGround(players.Position(C), BALL_state().position) <= kOneTwoPartnerReach &&
                   (kickStamp != AI_kickCounter() || waitedForKick)) {
          partner = C;
          // Never on the run's first tick.
          if (runningTicks > 0 && expectingReturn) OrderReturn();
        }
        // The return is recognised by the partner becoming the last kicker, not by the order
        // having been given.
        if (K && K == partner) returnPlayed = true;
      }
      lastController = C;
      if (T - stateTick > timeout) state = ENDED;
      // Tested after the timeout, so a return struck on the very tick the time runs out still
      // counts. The clock restarts to time the return itself.
      if (returnPlayed) {
        state = RETURNED;
        stateTick = T;
      }
      ++runningTicks;
      return;
    case PLAYED_ON: {
      --countdown;
      const std::int32_t r = CheckRunEnd();
      if (r != 0) {
        state = WIND_DOWN;
        // Leaving the pitch or running offside winds down from 20, which SpeedFactor puts at
        // 0.263; the other side gaining control uses 30, and anything else the full 150.
        countdown = r == 2 ? 20 : r == 3 ? 30 : 150;
      }
      // Comes after the winding down is set, so a knockdown or a kick by the runner or an opponent
      // overrides it.
      if (OneTwoDown(runner) || (K && (K == runner || kickerOther))) state = ENDED;
      return;
    }
    case WIND_DOWN:
      --countdown;
      if (countdown < 0 || OneTwoDown(runner) || (K && (K == runner || kickerOther))) state = ENDED;
      return;
    case RETURNED:
      // A ball in flight has no possessor, which keeps this state alive; the first possessor other
      // than the partner ends it.
      if ((P && P != partner) || OneTwoDown(partner) || kickerOther || T - stateTick > timeout) state = ENDED;
      return;
    default: Reset(); return;
  }
}

void ONETWO_reset() {
  if (OneTwoPassController* c = OneTwoPassController::Get()) c->Reset();
}

namespace {
// Null until the players connect a sender; the update then steps the controller but sends nobody.
OneTwoRunSender g_oneTwoRunSender = nullptr;
}  // namespace

void ONETWO_connectRunSender(OneTwoRunSender sender) { g_oneTwoRunSender = sender; }

void ONETWO_update() {
  OneTwoPassController* c = OneTwoPassController::Get();
  if (!c) return;
  c->Update();
  // A runner back in positioning while the one-two runs or its return is
  // on the way goes on his run.
  if (c->runner && g_oneTwoRunSender &&
      (c->state == OneTwoPassController::RUNNING || c->state == OneTwoPassController::RETURNED) &&
      AI_players()->Task(c->runner) == kOneTwoPositionTask)
    g_oneTwoRunSender(c->runner, &c->runTarget);
}

namespace {
// An ended one-two still counts as live here until the next update clears its runner, so callers
// that care also look at the state.
OneTwoPassController* OneTwoLive() {
  OneTwoPassController* c = OneTwoPassController::Get();
  return c && c->runner ? c : nullptr;
}
bool OneTwoEarly(const OneTwoPassController* c) {
  return c && (c->state == OneTwoPassController::WAIT_KICK || c->state == OneTwoPassController::RUNNING);
}
}  // namespace

bool ONETWO_isAwaitingRequest() {
  const OneTwoPassController* c = OneTwoLive();
  return OneTwoEarly(c) && c->expectingReturn;
}

void ONETWO_request(std::int32_t kind) {
  OneTwoPassController* c = OneTwoLive();
  // Other kinds are ignored, so a request can switch between lofted and ground but cannot withdraw
  // one already made.
  if (OneTwoEarly(c) && (kind == OneTwoPassController::RETURN_LOFTED || kind == OneTwoPassController::RETURN_GROUND))
    c->returnKind = kind;
}

bool ONETWO_isPasserTurn(const Player* p) {
  const OneTwoPassController* c = OneTwoLive();
  return p && c && c->state == OneTwoPassController::RUNNING && c->partner == p;
}

// Each output may be null when the caller does not want it, and none is written when the result is
// false.
bool ONETWO_current(std::uint32_t* state, const Player** runner, const Player** partner, COORD3* target) {
  const OneTwoPassController* c = OneTwoLive();
  if (!c) return false;
  if (state) *state = c->state;
  if (runner) *runner = c->runner;
  if (partner) *partner = c->partner;
  if (target) *target = c->runTarget;
  return true;
}

// Replaces any one-two still in progress, since Start clears the controller first.
void ONETWO_start(Player* runner) {
  if (OneTwoPassController* c = OneTwoPassController::Get()) c->Start(runner, OneTwoPassController::RETURN_NONE);
}
