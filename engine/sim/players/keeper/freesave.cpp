// The free save: the keeper's scan of the ball's forecast for a loose ball
// entering his box that one of the first 166 save rows lets him meet in
// time, written into his record as a deferred save; a keeper barred from
// handling plays the ball with his feet; a team mate who would receive the
// ball gives way or keeps it.
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/players/keeper/keeperinternal.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/tasks.h"

using namespace gkint;

// A function so marked yields at link time to an ordinary definition of the same name, so the two
// do not clash as duplicates.
#define WEAK __attribute__((weak))

namespace {

constexpr float kReachSq = 37249;  // 193 squared
constexpr std::int32_t kReactionTicks = 6;
constexpr float kPostRadius = 8;

// The kick each side's keeper last switched to his feet for, and the kick
// each side gave up to its keeper; a dropped ball at the keeper's feet.
std::int32_t g_claimedKick[2] = {-1, -1};
std::int32_t g_givenUpKick[2] = {0, 0};
bool g_ballDropped = false;

}  // namespace

// Whether a player traps a loose ball with his feet: the position task's
// touch decision, whose strong form lies with the players' tasks; without
// them nobody is sent to a loose ball.
WEAK bool PLAYER_shouldTrapLooseBall(const Player*) { return false; }

// The reach is added in squares, not as a length on top of the run: the point is out of reach when
// distance squared exceeds run squared plus 193 squared. With 26 ticks the run is 20 * 7.5 = 150,
// and the limit is the root of 22500 + 37249, about 244. Below 6 ticks nothing counts as
// reachable; at exactly 6 the run is zero and 193 remains.
bool GGETSAVE_IsOutOfReach(const Player* keeper, const COORD3& point, std::int32_t ticks) {
  if (ticks - kReactionTicks < 0) return true;
  const float run = float(ticks - kReactionTicks) * 7.5f;
  return SqXZ(PosOf(keeper), point) - kReachSq > run * run;
}

// Acts on whoever is forecast to touch the ball next and does not check his side, so callers must
// first know that he is a team mate, as claimForMate ensures below. A player already holding the
// ball in a dribble or first touch keeps it, and then no kick is noted as given up.
void GGETSAVE_TeammateGivesWay() {
  const Player* c = nullptr;
  if (!BALL_getNextTouch(&c, nullptr, nullptr, false) || !c) return;
  Player* p = const_cast<Player*>(c);
  if ((p->task == PT_DRIBBLE || p->task == PT_FIRST_TOUCH) && DRIBBLE_isHolding(p)) return;
  PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
  GOALIE_noteGivenUpKick(SideOf(p), KickCounter());
}

// The claims and give-ups name kicks by the ball's kick counter, which each
// match counts from nothing again.
void GK_resetMatch() {
  // A claim left from an earlier match could equal a kick number of the new one and stop the
  // keeper from going to that ball with his feet.
  g_claimedKick[0] = g_claimedKick[1] = -1;
  g_givenUpKick[0] = g_givenUpKick[1] = 0;
  g_ballDropped = false;
  SETPIECE_resetKeeperSaveNotes();
}

void GOALIE_setBallDropped(bool on) { g_ballDropped = on; }
bool GOALIE_ballDropped() { return g_ballDropped; }

void GOALIE_noteGivenUpKick(std::int32_t side, std::int32_t kick) { g_givenUpKick[side & 1] = kick; }
std::int32_t GOALIE_givenUpKick(std::int32_t side) { return g_givenUpKick[side & 1]; }

// Works in three stages: early exits and forecast events, then the limits of the scan, then a walk
// over forecast ticks that tries the rows in table order at each tick. The first row to pass every
// test is written to the record and ends the call, so both tick order and row order decide which
// save is chosen.
void GGETSAVE_FreeSave(Player* keeper, bool fromGuardTask) {
  if (!keeper || PlayState() != GS_IN_PLAY) return;
  const BALL_STATE_DEF& ball = BALL_state();
  const std::int32_t now = SIM_now();
  const std::int32_t kick = KickCounter();
  // A ball held since before the forecast's launch is not loose. A possessor who took it at or
  // after the launch does not stop the scan.
  if (ball.possessor && ball.possessionTick < ball.forecast.launchTick) return;
  const COORD3 Kp = PosOf(keeper);
  // A negative product means that ball and keeper are in opposite halves.
  if (ball.position.z * Kp.z < 0) return;
  const float H = HalfLength();
  const float r = kBallRadius;
  std::int32_t first = -1;
  if (!ForecastEvent(FCTICK_PENALTY_AREA, nullptr, &first)) first = -1;
  // With no entry into an area forecast, the ball must already lie in one, and the scan then
  // starts from the present tick.
  if (first < 0) {
    if (!PITCH_isInAnyPenaltyArea(&ball.position)) return;
    first = 0;
  }
  // The forecast's events: the crossing, the goal entry, the goal frame.
  COORD3 crossP{0, 0, 0}, goalP{0, 0, 0}, frameP{0, 0, 0};
  std::int32_t cross = -1, goal = -1, frame = -1;
  const bool hasCross = ForecastEvent(FCTICK_GOAL_LINE, &crossP, &cross);
  bool hasGoal = false, hasFrame = false;
  if (hasCross) {
    // A fast ball that will soon cross the line more than 96 wide of the post is left to run out.
    if (cross < 60 && SIM_abs(crossP.x) > kPostX + 96 && BALL_getSpeed() > 25) return;
    hasGoal = ForecastEvent(FCTICK_GOAL, &goalP, &goal);
  } else {
    hasFrame = ForecastEvent(FCTICK_GOAL_EVENT3, &frameP, &frame);
  }
  bool hasEnd = true;
  COORD3 endP;
  std::int32_t endT;
  // The end point is the most telling event found: frame, then goal, then plain crossing. The
  // frame is looked up only when no crossing is forecast, so it never competes with a goal.
  if (hasFrame) endP = frameP, endT = frame;
  else if (hasGoal) endP = goalP, endT = goal;
  else if (hasCross && cross >= 1) endP = crossP, endT = cross;
  else hasEnd = false, endP = COORD3{0, 0, 0}, endT = 0;
  const float m = BALL_getHeightMax();
  const bool freeKick = FREEKICK_isCurrentKick();
  const bool setPiece = keeper->task == PT_KEEPER_CHARGE && freeKick && m > 96 &&
                        MATH_distanceXZ(ball.landingPoint, Kp) < 128;
  const bool flamboyant = GOALIEDATA_IsFlamboyant(keeper);
  bool danger = false, blocksFar = false, barSave = false, blocksOff = false, claimForMate = false;
  std::uint8_t requiredBits = 0;
  const float barLow = kBarHeight - r - 20, barHigh = kBarHeight + r + kPostRadius + 20;
  // The ball ends close to the crossbar, between the posts or just outside, and within 32 of the
  // goal line.
  if (hasEnd && SIM_abs(endP.x) < kPostX + r + 20 && endP.y >= barLow && endP.y <= barHigh &&
      SIM_abs(endP.z) > H - 32) {
    danger = true, blocksFar = flamboyant, requiredBits = 0x80, barSave = true;
  }
  GOALIEDATA_DEF& rec = GOALIEDATA_record(keeper);
  if (rec.pendingCommand) {
    // Control 11 is tested first and wins if both are held. For 13, blocksOff is what keeps blocks
    // out: a pending command also makes F zero, and the scan then turns danger on again.
    if (PAD_getControl(rec.pendingCommand, 11)) {
      danger = true, blocksOff = false;
    } else if (PAD_getControl(rec.pendingCommand, 13)) {
      danger = false, blocksOff = true;
    }
  }
  // Horizon (last tick scanned) and hand limit (last tick for rows that are
  // not blocks).
  std::int32_t horizon = 60, handLimit = 60, step = 4;
  bool claimLimit = false;
  const Player* claimant = nullptr;
  std::int32_t claimTick = -1;
  COORD3 claimP{0, 0, 0};
  const bool claim = GOALIEDATA_HasNextTouchBeforeGoal() && BALL_getNextTouch(&claimant, &claimTick, &claimP, false);
  // An opponent's coming touch, or that of a team mate on PT_ROUTE, puts a time limit on the scan.
  if (claim && claimant && (SideOf(claimant) != SideOf(keeper) || claimant->task == PT_ROUTE)) {
    const std::int32_t lead = claimTick - now;
    if (lead != 0) {
      claimLimit = true;
      handLimit = (claimP.y >= 32 && claimP.y <= 128) ? lead - 3
                                                      : lead - Settings::Instance().GetInt("KEEPER_INTERCEPTION_AMNESTY_FRAMES");
      horizon = lead;
      // For a low ball, blocks too must come 3 ticks before the claimant. In open play with a lead
      // of 40 and a claim height of 60, a ball peaking at 70 gives both limits 37; one peaking at
      // 90 lets blocks run to 40.
      if ((freeKick && m < 96) || (!freeKick && m < 80)) horizon = lead - 3;
      else if (freeKick && m >= 96 && setPiece && kick == rec.noSaveKick) horizon = lead - kick % 10;
      if (horizon < 1) return;
    }
  } else if (claim && claimant) {
    if (!(SIM_abs(claimP.z) > H - 864)) return;
    const std::int32_t lead = claimTick - now;
    // The keeper leaves the ball to his mate if he cannot cover the distance at 8.75 a tick; with
    // a lead of 40 that is 350.
    if (PITCH_isOnPitch(&claimP, 0) && MATH_distanceXZ(Kp, claimP) > 8.75f * float(lead > 1 ? lead : 1)) return;
    claimForMate = true;
  }
  if (hasCross && cross > 90) step = 5;
  if (hasCross && cross >= 1 && cross <= 29) {
    step = 1;
    if (!claimLimit) horizon = handLimit = 30;
  }
  // The order of these adjustments matters, as each may overwrite the one before. A save at the
  // bar thus runs to its end tick whatever limit a claimant had set, and the caps come last. If
  // the horizon ends up below first, no tick is scanned.
  if (hasFrame && frame < horizon) horizon = handLimit = frame - 2;
  if (barSave) horizon = handLimit = endT;
  if (horizon < 1) horizon = handLimit = 90, step = 5;
  if (claim && claimTick - now > 200) horizon = handLimit = first + 60, step = 8;
  if (horizon > first + 200) horizon = first + 200, step = 8;
  if (handLimit > first + 200) handLimit = first + 200;
  if (horizon > 480) horizon = 480;
  if (handLimit > 480) handLimit = 480;
  // A keeper who may not handle plays the ball with his feet.
  const bool handlingBarred = GOALIEDATA_IsHandlingBarred(keeper);
  if (ball.lastKicker != keeper && handlingBarred &&
      ((claim && hasEnd && claimTick - now > endT) || !ball.lastPossessor || ball.lastPossessor == keeper || !claim)) {
    rec.ballInHands = 0;
    // Once per kick of his side he goes to the ball with his feet; else the
    // scan goes on for a save without his hands.
    if (g_claimedKick[SideOf(keeper)] != kick && keeper->task != 1 && GOALIEDATA_MustPlayWithFeet(keeper) &&
        PLAYER_shouldTrapLooseBall(keeper)) {
      // Noted before the switch, so that later calls for the same kick go on to the scan instead
      // of entering the touch state again.
      g_claimedKick[SideOf(keeper)] = kick;
      DRIBBLE_enterTouchState(keeper, 0);
      return;
    }
  }
  // F picks the class of row: 0 wants SAVEFLAG_STATE0, 2 wants SAVEFLAG_STATE2, and 1 wants rows
  // with neither. Once it is 0 it stays 0 for the rest of the scan.
  std::int32_t F = 1;
  if (rec.pendingCommand || (hasGoal && goal < 60)) F = 0;
  // Holds the ticks until the opposing ball player's touch, and stays 0 when none is known.
  std::int32_t mateLead = 0;
  const Player* rival = keeper->team && keeper->team->opponent ? TEAM_findBallPlayer(keeper->team->opponent->index)
                                                               : nullptr;
  const float boxW = float(Settings::Instance().GetInt("CHARGE_STRIP_BOX_WIDTH")) * 16;
  const float boxL = float(Settings::Instance().GetInt("CHARGE_STRIP_BOX_LENGTH")) * 16;
  if (!fromGuardTask && rival && GOALIE_inGoalBox(EndOf(keeper), PosOf(rival), boxW * 1.35f, boxL * 1.35f)) {
    F = 0;
  } else if (rival) {
    std::int32_t t = 0;
    COORD3 at;
    if (DRIBBLE_getTouchPlan(rival, &at, &t, nullptr)) mateLead = t - now;
    else if (claim && claimant == rival) mateLead = claimTick - now;
  }
  const float blipScale = Settings::Instance().GetFloatOr("GK_MAX_BLIP_SPEED_SCALE_FACTOR", 1);
  const float scale = ScaleOf(keeper);
  const COORD3 centre{0, 0, 0};
  bool bitsSeen = false, scrambleSeen = false;
  std::int32_t n = first;
  while (n <= horizon) {
    if (horizon - n < 10) step = 1;
    n += step;
    const COORD3 P = Ahead(n);
    // Passes on to the next tick instead of ending the scan, since the ball may come within reach
    // later.
    if (GGETSAVE_IsOutOfReach(keeper, P, n)) continue;
    if (SIM_abs(P.z) > H || !PITCH_isInAnyPenaltyArea(&P) || (SIM_abs(SIM_abs(P.z) - H) < 8 && P.y > kBarHeight - 8))
      break;
    const bool daZuri = hasGoal && GOALIEDATA_IsBallBehindDaZuri(keeper, P);
    if (daZuri) danger = true, blocksFar = flamboyant, requiredBits = 0x20;
    // With the rival's touch 100 ticks away and a ball no higher than 136, tick 30 leaves 70 and
    // sets F to 2, tick 60 leaves 40 and changes nothing, and tick 72 leaves 28 and sets F to 0. A
    // higher ball sets it to 0 only from 1 to 14 ticks after his touch.
    if (F != 0) {
      if (P.y > 136) {
        if (mateLead - n >= -14 && mateLead - n <= -1) F = 0;
      } else if (mateLead < 1 || mateLead - n > 29) {
        if (mateLead - n > 60) F = 2;
      } else {
        F = 0;
      }
    }
    // A keeper who must set himself (here or before the scan) meets a
    // threatening ball with a forward block.
    if (F == 0 && !danger) danger = true, blocksFar = flamboyant, requiredBits = 0x10;
    const float s = MATH_distanceXZ(Ahead(n - 1), P);
    const bool inBox = GOALIE_inGoalBox(EndOf(keeper), P, boxW * 1.35f, boxL * 1.35f);
    // Contact heights are compared in the keeper's own scale: a ball at 110 for a scale of 1.1
    // counts as 100 and fits rows from 96.8 to 103.2.
    const float b = P.y / scale;
    const float hK = HeadingXZ(Kp, P), hB = HeadingXZ(P, ball.position), hC = HeadingXZ(P, centre);
    for (int i = 0; i < SAVEROW_FURTHER; ++i) {
      const SAVE_TABLE_INFOdef& R = GGETSAVE_table()[i];
      const std::uint8_t bits = requiredBits;
      // The row needs more frames than are left. The jump to the second group, and the break
      // within it, rely on each group being sorted by rising contactFrame; an unsorted row behind
      // a slower one would be missed.
      if (n - 1 < R.contactFrame && !daZuri) {
        if (i < SAVEROW_MAIN) {
          i = SAVEROW_MAIN - 1;
          continue;
        }
        break;
      }
      if (R.saveType != 0 && R.saveType != 5 && R.saveType != 6) continue;
      const bool block = (R.flags & (SAVEFLAG_FORWARD_BLOCK | SAVEFLAG_DIVING_BLOCK)) != 0;
      const bool scramble = (R.flags & SAVEFLAG_SCRAMBLE) != 0;
      if (block) {
        if (SIM_abs(b - R.contactHeight) > 3.2f || blocksOff) continue;
        if (daZuri) {
          F = 0;
        } else {
          if (!danger) continue;
          if (SIM_abs(P.z) > H - 144 && !barSave && !(R.flags & SAVEFLAG_DIVING_BLOCK)) continue;
          if (scramble) continue;
        }
      } else {
        if (n > handLimit || SIM_abs(b - R.contactHeight) > 3.2f) continue;
        if (daZuri) F = 0;
        else if (scramble) continue;
      }
      // Blocks against a danger are exempt from the match on F. With a command pending or a goal
      // within 60 ticks, F is 0 and unmarked rows are let in beside the SAVEFLAG_STATE0 ones.
      if (!(danger && block)) {
        if (rec.pendingCommand || (hasGoal && goal < 60)) {
          if (F == 2 ? (R.flags & SAVEFLAG_STATE0) != 0 : (R.flags & SAVEFLAG_STATE2) != 0) continue;
        } else if (F == 0 ? !(R.flags & SAVEFLAG_STATE0)
                          : (F == 2 ? !(R.flags & SAVEFLAG_STATE2)
                                    : (R.flags & (SAVEFLAG_STATE0 | SAVEFLAG_STATE2)) != 0)) {
          continue;
        }
      }
      if ((R.flags & SAVEFLAG_DIVING_BLOCK) && (!(hasGoal || barSave) || SIM_abs(P.z) < H - 144)) continue;
      const bool hands = (R.flags & SAVEFLAG_HANDS) != 0;
      if (hands && !inBox) continue;
      // A barred keeper gets only rows without hands and any other keeper only rows with them,
      // which later settles the save kind.
      if (handlingBarred ? hands : !hands) continue;
      const bool normal = !block && !scramble;
      // More than 576 from the goal line, a keeper who is not flamboyant gets no ordinary row
      // under danger, and the blocksFar test below denies him blocks as well.
      if (danger && !flamboyant && SIM_abs(P.z) < H - 576 && normal) continue;
      if (!danger && (R.flags & SAVEFLAG_DIVING_BLOCK) && SIM_abs(P.z) < H - 32) continue;
      if (!barSave && !daZuri && (R.flags & SAVEFLAG_FORWARD_BLOCK) && SIM_abs(P.z) > H - 144) continue;
      if (danger && block && !(R.flags & bits) && SIM_abs(P.z) < H - 48) continue;
      if (!blocksFar && SIM_abs(P.z) < H - 576 && block) continue;
      float Y;
      if (scramble) Y = MATH_wrapTurns(HeadingXZ(P, Kp) + 0.5f);
      else if (block) Y = hC;
      else Y = s < 2 ? hK : hB;
      COORD3 A, Z;
      GGETSAVE_placeRow(R, P, Y, &A, &Z);
      // Rejects an anchor within 24 of a post on both axes.
      if (SIM_abs(SIM_abs(A.z) - H) < 3 * kPostRadius && SIM_abs(SIM_abs(A.x) - kPostX) < 3 * kPostRadius) continue;
      if (!daZuri && !(danger && block)) {
        if (SIM_abs(Z.z) > H - r || !PITCH_isInPenaltyAreaOfEnd(EndOf(keeper), &Z, 32)) continue;
      }
      const float d1 = SqXZ(Kp, P), d2 = SqXZ(A, P), d3 = SqXZ(Kp, A);
      // The anchor must not be farther from the keeper than the ball is, nor leave him much
      // farther from the ball than he already stands.
      if (d2 > d1 + 9216 || d3 > d1) continue;
      const bool hasBits = (R.flags & bits) != 0;
      if (danger && !hasBits && bitsSeen) continue;
      float speed = 6, run = 0;
      float X = blipScale * R.blipFactor;
      if (danger && hasBits) X *= 2;
      X = Max(X, 1);
      // The ground the animation can make up by itself: 12 frames at a factor of 2 cover 24, so an
      // anchor 30 away needs a run first.
      const float reach = float(R.contactFrame) * X;
      if (d3 > reach * reach) {
        speed = F != 0 ? 7.25f : 8.75f;
        run = GOALIE_runTime(keeper, MATH_sqrt(d3), HeadingXZ(Kp, A), speed);
      }
      // Holds for the rest of the scan: under danger, rows without the required bits are refused
      // from here on, at later ticks too.
      if (hasBits) bitsSeen = true;
      if (scramble) scrambleSeen = true;
      // Under danger, a row with the required bits must leave time for run and animation: with a
      // run of 22 and contact at frame 15, tick 38 is the first that will do. For bits 0x20
      // nothing is taken until a scramble row has come this far.
      const bool accept = ((float(n) > run + float(R.contactFrame)) && hasBits) || !bitsSeen || !danger;
      if (!accept || (requiredBits == 0x20 && !scrambleSeen)) continue;
      // The save is taken: a deferred save from the anchor at tick + n.
      rec.plannedOrigin = rec.animOrigin = A;
      rec.saveDeferred = 1;
      rec.saveAnimName = R.animName;
      rec.contactFrame = R.contactFrame;
      rec.contactTick = now + n;
      rec.contactBallPosition = P;
      rec.eventTickCount = 0;
      rec.blipSpeed = X;
      if (hands) {
        if (R.flags & (SAVEFLAG_FORWARD_BLOCK | SAVEFLAG_SCRAMBLE)) rec.saveKind = GKSAVE_FREE_BLOCK;
        else if (R.flags & SAVEFLAG_DIVING_BLOCK) rec.saveKind = GKSAVE_FREE_DIVING_BLOCK;
        else rec.saveKind = GKSAVE_CATCH;
      } else {
        rec.saveKind = GKSAVE_FREE_NO_HANDS;
      }
      rec.saveInProgress = 1;
      rec.saveOnGoal = BALL_isShotGoingIn() ? 1 : 0;
      rec.decisionKick = kick;
      rec.saveEventCategory = R.eventCategory;
      rec.saveEventFlags = 1;
      rec.saveHeading = Y;
      rec.approachSpeed = speed;
      // A ball the keeper himself dropped needs no save, so the one just written is withdrawn and
      // a distribution action set in its place.
      if (ball.lastPossessor == keeper && !ball.possessor && g_ballDropped) {
        rec.saveChosen = rec.saveInProgress = rec.saveDeferred = 0;
        rec.distributionAction = 2;
      }
      if (R.getUpFrame > 0) {
        rec.getUpPosture = R.getUpPosture;
        rec.getUpFrame = R.getUpFrame;
      }
      if (claimForMate && claimTick >= 0) {
        // The keeper has priority up to 2 ticks after his mate's touch: for a touch at tick 1040,
        // contact by 1042 sends the mate away, while contact at 1043 withdraws the save.
        if (rec.contactTick < claimTick + 3) GGETSAVE_TeammateGivesWay();
        else rec.saveChosen = rec.saveInProgress = rec.saveDeferred = 0;
      }
      return;
    }
  }
  // This scan took no row, but a save deferred earlier still stands in the record, so the mate
  // must keep clear of it.
  if (rec.saveDeferred && claimForMate) GGETSAVE_TeammateGivesWay();
}
