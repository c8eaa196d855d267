// The ball-possessor AI: situation, plan, the seven actions and the
// decision loop that picks and plays one of them on the virtual pad.
#include "engine/sim/ai/possessor.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/aipad.h"
#include "engine/sim/ai/aisort.h"
#include "engine/sim/ai/candidates.h"
#include "engine/sim/ai/finalthird.h"
#include "engine/sim/ai/groundpass.h"
#include "engine/sim/ai/lobpass.h"
#include "engine/sim/ai/cross.h"
#include "engine/sim/ai/onetwo.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/players.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/aimath.h"

namespace {

// Each tag is handed to SSRand together with the draws of one method, so a draw carries the tag of
// the place that makes it. The ground pass, lob and cross reach the generator through DrawErrors,
// which is why that method takes its tag as an argument.
constexpr const char* kShotErrorTag = "?GetShotErrorRate@AIBallPossessorActionShot@@AAEMM@Z";
constexpr const char* kShotEvaluateTag =
    "?Evaluate@AIBallPossessorActionShot@@UAE_NPBVAIBallPossessorData@@PBVAIPadEmulater@@_N@Z";
constexpr const char* kShotSetupTag =
    "?SetupToExecute@AIBallPossessorActionShot@@UAEXPBVAIBallPossessorData@@PAVAIPadEmulater@@@Z";
constexpr const char* kGroundPassSetupTag =
    "?SetupToExecute@AIBallPossessorActionGrounderPass@@UAEXPBVAIBallPossessorData@@PAVAIPadEmulater@@@Z";
constexpr const char* kForceHeaderTag =
    "?ForceHeader@AIBallPossessorActionGrounderPass@@QAEXPBVAIBallPossessorData@@@Z";
constexpr const char* kLobPassSetupTag =
    "?SetupToExecute@AIBallPossessorActionLobPass@@UAEXPBVAIBallPossessorData@@PAVAIPadEmulater@@@Z";
constexpr const char* kCrossSetupTag =
    "?SetupToExecute@AIBallPossessorActionCross@@UAEXPBVAIBallPossessorData@@PAVAIPadEmulater@@@Z";
constexpr const char* kDribbleSetupTag =
    "?SetupToExecute@AIBallPossessorActionDribble@@UAEXPBVAIBallPossessorData@@PAVAIPadEmulater@@@Z";
constexpr const char* kShotTargetTag =
    "?SetupShotTargetTactic@@YA_NPAVAIBallPossessorTacticData@@PBVAIBallPossessorData@@PBUTacticInfo@1@@Z";
constexpr const char* kTrapSetupTag =
    "?SetupToExecute@AIBallPossessorActionTrap@@UAEXPBVAIBallPossessorData@@PAVAIPadEmulater@@@Z";

// The lower bound is tested first, and a value that compares false with both bounds, such as NaN,
// comes back unchanged. Divisions fed into this clamp therefore need their own guard against 0/0.
float PossessorClamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// Drops the heading the helper also works out. Loops that need both values call
// AIMATH_distanceAndHeading themselves instead of measuring twice.
float PossessorGround(const COORD3& a, const COORD3& b) {
  float d = 0, h = 0;
  AIMATH_distanceAndHeading(&a, &b, &d, &h);
  return d;
}

}  // namespace

// The ball counts as in the air for the carrier's side while the other side
// is about as near to its next touch (the side's touch lead above -3 ticks)
// and the current flight climbs above 128.
bool PossessorBallInAir(std::int32_t side) {
  // Both comparisons are strict: a lead of -2 with an apex of 130 counts as in the air, while a
  // lead of exactly -3 or an apex of exactly 128 does not. Update stores the answer once per tick
  // in ballInAir, and the actions read that copy.
  return TEAM_touchTimeLead(side) > kBallInAirLead && BALL_state().nextApexHeight > kBallInAirApex;
}

namespace {

// The two ball tasks in which the kicks may be scored. Outside them the carrier's own touch claim
// is not asked for either, and canAct is simply true.
bool PossessorInTask(const AIBallPossessorData& d) { return d.task == PTASK_DRIBBLE || d.task == PTASK_FIRST_TOUCH; }

// Where the stick points until the kick is due: the dribble target while the carrier is steering
// round a blocked way, else the approach. Pointing at the kick target from the start would pull
// him off the line he runs to his next touch.
float PossessorWaitHeading(const AIBallPossessorData& d) {
  return d.dribbleMode && d.dribbleTargetSet ? d.dribbleTargetHeading : d.approachHeading;
}

}  // namespace

// ---------------------------------------------------------------- actions

PossessorKickAction::PossessorKickAction(std::int32_t kind, std::initializer_list<Variant> list) : planKind(kind) {
  // The position in the list becomes the index that variant holds, so the order in each subclass's
  // constructor must agree with the variant constants its Evaluate assigns. Entries beyond
  // kMaxVariants are dropped without notice.
  for (const Variant& v : list)
    if (variantCount < kMaxVariants) variants[variantCount++] = v;
}

// Clears the scored values as well as the button state, which suits a change of carrier.
// SetupToExecute clears just the button state, so the heading and power that Evaluate worked out a
// moment earlier survive into the kick.
void PossessorKickAction::Reset() {
  score = 0;
  variant = 0;
  waitHeading = kickHeading = power = 0;
  headingError = powerError = 0;
  released = false;
  heldTicks = 0;
  releasedForTick = 0;
}

// One match is enough: either the plan's target or the action decided for this tick. A shot can
// thus be scored while the decision says dribble (targetKind PLAN_SHOT, actionKind 2), and the
// subclasses then scale its score down instead of refusing it.
bool PossessorKickAction::CommonGates(const AIBallPossessorData& d) const {
  if (d.targetKind != planKind && d.actionKind != planKind) return false;
  if (AlreadyKicking(d)) return false;
  return PossessorInTask(d);
}

// With continuing set, the choice is already made and the headings alone follow the moving target;
// score, variant and power stay as they were chosen. Otherwise the base offers nothing: score 0
// and a refusal.
bool PossessorKickAction::Evaluate(const AIBallPossessorData& d, const AIPadEmulater&, bool continuing) {
  waitHeading = kickHeading = d.targetHeading;
  if (continuing) return true;
  score = 0;
  return false;
}

// Reopens the button. While released is set, PlayButton returns before any press, so a second kick
// by the same action could not start without this.
void PossessorKickAction::SetupToExecute(const AIBallPossessorData&, AIPadEmulater&) {
  released = false;
  heldTicks = 0;
}

// Both numbers are drawn even at an error rate of 0, so the count of draws does not depend on the
// difficulty. The errors are fixed here once per kick; drawing them per tick would make the stick
// tremble during the charge.
void PossessorKickAction::DrawErrors(const AIBallPossessorData& d, const char* tag) {
  const float u1 = float(SSRand::Next(tag, 0)), u2 = float(SSRand::Next(tag, 0));
  // The draw of 0 to 65535 is mapped onto -1 to 1 and then scaled. A draw of 49151 gives about
  // 0.5; with a scale of 10 degrees and an error rate of 0.4 the kick goes about 2 degrees off.
  headingError = (2 * u1 / 65535 - 1) * headingErrorScale * d.actionErrorRate;
  powerError = (2 * u2 / 65535 - 1) * powerErrorScale * d.actionErrorRate;
  released = false;
  heldTicks = 0;
}

// Runs one tick of a kick in three phases: wait with the stick on waitHeading, hold the button
// while the charge builds, then let go. heldTicks and released carry the phase from tick to tick,
// so it has to be called once a tick until the kick is done.
void PossessorKickAction::PlayButton(AIBallPossessorData& d, AIPadEmulater& pad, bool skipWait) {
  const Variant& v = variants[variant];
  // Meaningful only while nextTouchKnown is set, because nextTouchTick is 0 otherwise; the test
  // below checks the flag before it trusts this number.
  const std::int32_t ahead = d.nextTouchTick - MATCH_tick();
  if (!skipWait && v.kickKind != kNoWait && v.kickKind != d.pendingKickKind &&
      (!d.nextTouchKnown || ahead > kickLead)) {
    pad.SetStick1(waitHeading, AimMagnitude());
    return;
  }
  // Set before the released test on purpose: after the button is let go the stick still has to
  // point along the kick, with the drawn heading error included. The sum may leave the normal
  // range of a heading, hence the wrap.
  pad.SetStick1(MATH_wrapTurns(KickHeading(d)), AimMagnitude());
  if (released) return;
  // A button that was not down on the previous tick has no charge of its own yet, so pad.power is
  // left out and the press starts from 0.
  const float charge = pad.previous[v.button] ? pad.power : 0;
  // The clamp keeps the wanted charge between minPower and a full bar whatever the error adds.
  // Letting go happens one step early: with 0.50 wanted and 0.04 gained per tick, the first charge
  // above 0.46 ends the hold. The heldTicks test makes sure at least one press has been played
  // first.
  const float want = PossessorClamp(power + powerError, minPower, 1);
  // A button without a charge fires at its press: one press is the kick.
  if (heldTicks > 0 && (charge > want - pad.powerPerTick[v.button] || pad.powerPerTick[v.button] <= 0 || charge >= 1)) {
    released = true;
    // Remembers the touch this release was meant for. Update compares it with the clock to notice
    // a kick that was never struck; with no touch known the present tick takes its place.
    releasedForTick = d.nextTouchKnown ? d.nextTouchTick : MATCH_tick();
    return;
  }
  // A hold is made of one Press per tick, and the tick that returns above without pressing is the
  // release.
  pad.Press(v.button, 1);
  ++heldTicks;
}

void PossessorKickAction::Execute(AIBallPossessorData& d, AIPadEmulater& pad) { PlayButton(d, pad, false); }

// Shot.

PossessorShotAction::PossessorShotAction() : PossessorKickAction(PLAN_SHOT, {{12, 0}, {13, 0}, {14, 0}}) {
  minPower = 0;
}

void PossessorShotAction::Reset() {
  PossessorKickAction::Reset();
  // The binding is made before Execute can ask StrikeNow for the reaction time.
  BindReactionTicks();
  stickMagnitude = 1;
  shotHeading = curlOffset = curlFactor = spinParam = holdBias = 0;
}

// Each call takes a fresh draw, so two calls with the same skill give different errors. Keep the
// number and order of calls in SetupToExecute when changing it, or the draws after them shift.
float PossessorShotAction::GetShotErrorRate(float skill) {
  return ShotErrorRateOf(float(SSRand::Next(kShotErrorTag, 0)) / 65535, skill);
}

// Turns an even draw into an error that is small with chance b and spread wide otherwise. At skill
// 0.5, b is 0.55: a draw of 0.275 gives 0.05, and a draw of 0.775 gives 0.225 / 0.45 * 0.9 + 0.1 =
// 0.55. The two branches meet at 0.1.
float PossessorShotAction::ShotErrorRateOf(float u, float skill) {
  const float b = 0.9f * skill + 0.1f;
  if (b > u) return u / b * 0.1f;
  // Full skill brings b to 1, where the last line would divide by 0. The only draw that still gets
  // here is 1 itself.
  if (!(b < 1)) return 0.1f;
  return (u - b) / (1 - b) * 0.9f + 0.1f;
}

// Picks the variant and power from distance and keeper, then the spin and curl, and last the
// score. It returns true even when the score has shrunk to 0; PickBestAction is what treats a zero
// as no candidate.
bool PossessorShotAction::Evaluate(const AIBallPossessorData& d, const AIPadEmulater&, bool continuing) {
  if (continuing) {
    waitHeading = shotHeading = kickHeading = d.targetHeading;
    return true;
  }
  score = 0;
  if (!CommonGates(d)) return false;
  const float dist = d.targetDistance;
  // Without a keeper the target's own distance is used, which makes the ratio 1. That rules out
  // the chip, which needs a ratio under 0.5, and leaves the spin at its floor.
  const float k = d.opponentKeeper ? d.keeperDistance : dist;
  // A target at distance 0 compares the keeper with nothing: ratio 1.
  const float ratio = dist > 0 ? k / dist : 1.0f;
  const COORD3 at = d.carrierPosition;
  // A box before the goal, 576 deep and 720 to either side, in which the chip is not considered.
  const bool close = SIM_abs(at.z - d.attackedGoalZ) < 576 && SIM_abs(at.x) < 720;
  bool keeperInWay = false;
  if (d.opponentKeeper) {
    // The cone is spanned by points at twice the post distance, so a keeper somewhat outside the
    // direct lines to the posts still counts as standing in the way.
    const COORD3 postA{AiPosition::kPostX * 2, 0, d.attackedGoalZ}, postB{-AiPosition::kPostX * 2, 0, d.attackedGoalZ};
    keeperInWay = AIMATH_isAngleBetween(d.keeperHeading, AIMATH_headingBetween(&at, &postA),
                                        AIMATH_headingBetween(&at, &postB));
  }
  // The nearest occupant of the target's sector, seen from the ball.
  const float sectorOccupant =
      d.targetMeasure.sectorRecord ? d.targetMeasure.sectorRecord->nearestDistance : d.targetOccupantDistance;
  // A chip needs a keeper well off his line. From 1000 away with the keeper at 400 the ratio is
  // 0.4, and the power comes to 1000 / 2592 + 0.1, about 0.49.
  if (keeperInWay && !close && dist > 720 && ratio < 0.5f) {
    variant = CHIP;
    power = PossessorClamp(dist / 2592 + 0.1f, 0.1f, 0.75f);
  } else if (dist < 960 && sectorOccupant > 96 &&
             SSRand::NextUnit(kShotEvaluateTag, 0) < 0.5f * AI_players()->Attribute(d.carrier, 13) * 0.01f) {
    // The random draw sits last in the condition, so it is made only when distance and occupant
    // already allow this variant. An attribute of 80 gives a chance of 0.4. At a distance of 480
    // the power is 0.6 * 0.5 + 0.1 = 0.4.
    variant = FINESSE;
    power = PossessorClamp(0.6f * dist / 960 + 0.1f, 0.1f, 0.75f);
  } else {
    variant = NORMAL;
    // Power grows evenly with distance: 0.425 at 864, and the cap of 0.75 is reached at 1728.
    power = PossessorClamp(0.65f * dist / 1728 + 0.1f, 0.1f, 0.75f);
  }
  stickMagnitude = 1;
  shotHeading = kickHeading = d.targetHeading;
  waitHeading = PossessorWaitHeading(d);
  // The nearer the keeper is compared with the target, the more spin: a ratio of 1 ends at the
  // floor of 0.25, 0.5 gives 0.5, and one third or less gives 0.75. StrikeNow uses the value to
  // delay the strike on a high ball.
  spinParam = PossessorClamp((1 - ratio) * 1.5f - 0.25f, 0.25f, 0.75f);
  // Distance share of the curl: nothing up to 288, half at 806.4, full from 1324.8.
  const float e = PossessorClamp((dist - 288) / 1036.8f, 0, 1);
  const float t = d.targetPoint.x;
  curlOffset = 0;
  // Targets in the middle three tenths of the goal get no curl. Example: distance share 0.5,
  // target halfway to the post on the positive side, own goal at negative z: 0.5 * 0.5 * -1 * 0.25
  // = -0.0625 turns.
  if (SIM_abs(t) > 0.3f * AiPosition::kPostX) {
    const float h = SIM_abs(t) / AiPosition::kPostX;
    float sign = t > 0 ? -1.0f : 1.0f;
    // Left and right swap when the side attacks toward negative z, so the sign has to swap as well
    // for the curl to keep its sense relative to the goal.
    if (d.ownGoalZ > 0) sign = -sign;
    curlOffset = MATH_wrapTurns(e * h * sign * 0.25f);
  }
  score = 1;
  if (d.goalGapsValid && d.gapIndex >= 0 && d.gapIndex < d.gapCount) {
    const AIBallPossessorData::GoalGap& g = d.gaps[d.gapIndex];
    if (g.blocker) score = 1 - PossessorClamp((g.blockerDistance - 240) / 480, 0, 1);
    // A gap of 10 degrees (1/36 of a turn) or more keeps the score, one of 5 degrees halves it.
    score *= PossessorClamp(g.width * 36, 0, 1);
  }
  // Once the decision is a shot, the worth found from the gap stands; the reductions below are for
  // a carrier who might still do something else first.
  if (d.actionKind == PLAN_SHOT) return true;
  // A carrier not yet shooting: the target sector's nearest player on the
  // map (either side) decides how much the shot is worth now.
  const PolarOccupancyMap* map = d.tactic.map;
  // Group 2 is read as nobody standing in the sector, so no record is fetched for it and occupant
  // stays null.
  const PolarOccupancyMap::Sector* sector = d.targetMeasure.sectorRecord;
  const PolarOccupancyMap::Record* occupant =
      map && sector && sector->nearestGroup != 2 ? map->GetRecord(sector->nearestGroup, sector->nearestId) : nullptr;
  // With a free run toward the target the score stays whole while the nearest man is within 128,
  // halves at 248 and is gone from 368 on.
  if (d.targetMeasure.runLength > 0 && sector) {
    // Along a free run he dribbles on; the shot grows as someone closes it.
    score *= 1 - PossessorClamp((sector->nearestDistance - 128) / 240, 0, 1);
  } else if (d.beyondDefence && occupant && occupant->player && AI_players()->FormationSlot(occupant->player) == 0) {
    // Level with or past the defence and facing the man in formation slot 0: full worth within 128
    // of him, half at 328, nothing from 528.
    score *= 1 - PossessorClamp((occupant->distance - 128) / 400, 0, 1);
  } else {
    // Pressure by the nearest opponent: 1 within 32, 0.5 at 112, 0 from 192. The larger of this
    // and facingWeight counts, so a closely pressed carrier may shoot even when he is turned away
    // from the goal.
    const float n = d.nearestOpponent ? 1 - PossessorClamp((d.nearestOpponentDistance - 32) / 160, 0, 1) : 0.0f;
    score *= d.facingWeight > n ? d.facingWeight : n;
  }
  return true;
}

// Fixes the human side of the shot once, when the action is chosen. The draws come in a set order:
// side of the error, heading error, power error, hold bias, curl, and one more when there is a
// keeper.
void PossessorShotAction::SetupToExecute(const AIBallPossessorData& d, AIPadEmulater&) {
  const float u1 = float(SSRand::Next(kShotSetupTag, 0));
  const float sign = u1 / 65535 < 0.5f ? 1.0f : -1.0f;
  // The error rate is scaled to at most 20 degrees, to the side drawn above. A rate of 0.1 means 2
  // degrees.
  headingError = GetShotErrorRate(d.shotActionSkill) * sign * 20 / 360;
  // The rate is not negative, so the power error can only add charge, up to 0.3.
  powerError = GetShotErrorRate(d.shotActionSkill) * 0.3f;
  const float u2 = float(SSRand::Next(kShotSetupTag, 0));
  // Spreads evenly from -0.2 to 0.2 and shifts the moment a high ball is struck.
  holdBias = u2 / 65535 * 0.4f - 0.2f;
  curlFactor = 1 - GetShotErrorRate(d.shotActionSkill);
  if (d.opponentKeeper) {
    const float u3 = float(SSRand::Next(kShotSetupTag, 0));
    // Adds at most half the angle between the shot and the keeper, scaled by the difficulty's
    // error rate; at a rate of 0 the draw is still made but changes nothing.
    headingError += u3 / 65535 * (MATH_absWrappedTurns(shotHeading - d.keeperHeading) / 2) * d.actionErrorRate;
  }
  released = false;
  heldTicks = 0;
}

// The curl offset counts just while a dribble touch with a started kick is under way, so the aim
// can change between two ticks of the same shot. The result is not wrapped here; PlayButton does
// that.
float PossessorShotAction::KickHeading(const AIBallPossessorData& d) const {
  return shotHeading + headingError + (d.dribbleTouch ? curlFactor * curlOffset : 0.0f);
}

bool PossessorShotAction::StrikeNow(const AIBallPossessorData& d) const {
  // A ball high in the air is struck early: once its flight has run from
  // its descent (the kick's timing value) plus the reaction time toward
  // its landing by the shot's hold bias and spin.
  const BALL_STATE_DEF& ball = BALL_state();
  // Taking the larger of the two heights keeps a ball that is up high now in the early-strike case
  // even if its next apex is lower.
  const float high = ball.position.y > ball.nextApexHeight ? ball.position.y : ball.nextApexHeight;
  const std::int32_t landing = ball.landingTick, timing = ball.descentEstimateTick;
  if (d.canAct && high > kEarlyStrikeHeight && landing > 0 && timing > 0) {
    const float start = float(timing + ReactionTicks());
    const float g = PossessorClamp(holdBias + spinParam, 0, 1);
    // With a descent estimate of 20, a reaction time of 4, a landing at 44 and a sum of bias and
    // spin of 0.5, the strike is allowed from 24 + 20 * 0.5 = 34 ticks after launch.
    return float(ball.ticksSinceLaunch) >= start + (float(landing) - start) * g;
  }
  // Otherwise from the next touch under 24 ticks away.
  return d.nextTouchKnown && d.nextTouchTick - MATCH_tick() < 24;
}

namespace {
// Bound to its setting (made with 0 when missing) for the whole process:
// a later change of the setting reaches every shot.
std::int32_t g_shotReactionTicks = 0;
}  // namespace

std::int32_t PossessorShotAction::ReactionTicks() { return g_shotReactionTicks; }

// Hands over the address of a variable with static lifetime, so the binding stays good after the
// action object itself is gone.
void PossessorShotAction::BindReactionTicks() { Settings::Instance().BindInt("SHOT_T2P_DIFFTIME_MIN", &g_shotReactionTicks); }

void PossessorShotAction::Execute(AIBallPossessorData& d, AIPadEmulater& pad) {
  // StrikeNow is passed as the skip flag: when it says yes the button goes down at once, without
  // waiting for the pending kick or the kick lead.
  PlayButton(d, pad, StrikeNow(d));
  // The modifiers go with the button, so they are touched only on ticks in which the button is
  // down; waiting ticks and the release leave them alone.
  if (!pad.current[Button()]) return;
  if (variant == CHIP) pad.chip = 1;
  else if (variant == FINESSE) pad.finesse = 1;
  else pad.chip = 0;
}

// Ground pass.

PossessorGroundPassAction::PossessorGroundPassAction()
    : PossessorKickAction(PLAN_PASS, {{0, 1}, {1, 2}, {2, 1}, {6, kNoWait}}) {
  // The aim may stray up to 10 degrees to either side at an error rate of 1, against 8 for the lob
  // and 5 for the cross.
  headingErrorScale = 10.0f / 360;
}

// Prepares a header without scoring it: heading, power and variant are filled in for the caller,
// who has already settled on the action. It looks for a teammate at middle range on the side the
// ball comes from and falls back on a random direction.
void PossessorGroundPassAction::ForceHeader(const AIBallPossessorData& d) {
  AiPlayers& players = *AI_players();
  const COORD3 at = d.carrierPosition;
  const COORD3 ball = BALL_state().position;
  const float toBall = AIMATH_headingBetween(&at, &ball);
  const Player* best = nullptr;
  float bestOpp = 0, bestDistance = 0, bestHeading = 0;
  // Starts at 1, which leaves list entry 0 out as a receiver.
  for (int i = 1; i < 11; ++i) {
    const Player* m = TEAM_listPlayer(d.side, i);
    if (!m || m == d.carrier || players.IsUnavailable(m)) continue;
    const COORD3 q = players.Position(m);
    float dist = 0, h = 0;
    AIMATH_distanceAndHeading(&at, &q, &dist, &h);
    // A receiver has to be between 384 and 960 away and within a quarter turn of the direction to
    // the ball.
    if (dist < 384 || dist > 960 || MATH_absWrappedTurns(h - toBall) > 0.25f) continue;
    const Player* o = TEAM_findNearestAvailablePlayer(q, 1 - d.side, -1);
    const float od = o ? PossessorGround(q, players.Position(o)) : 1e9f;
    if (!best || od < bestOpp) {
      best = m;
      bestOpp = od;
      bestDistance = dist;
      bestHeading = h;
    }
  }
  variant = NORMAL;
  if (best) {
    kickHeading = waitHeading = bestHeading;
    // Runs from 0.3 at the near limit to 0.8 at the far one; a man 672 away gets 0.55.
    power = 0.3f + 0.5f * (bestDistance - 384) / (960 - 384);
  } else {
    // With no receiver the header goes somewhere within 45 degrees of the direction to the ball,
    // at half power.
    kickHeading = waitHeading = MATH_wrapTurns(toBall + SSRand::NextFloatInRange(-1, 1, kForceHeaderTag, 0) * 0.125f);
    power = 0.5f;
  }
}

// Gates the pass by length and place, then chooses among four variants by what the receiver and
// the carrier will do after the ball leaves, and finally scores it by length and by how open the
// ground is.
bool PossessorGroundPassAction::Evaluate(const AIBallPossessorData& d, const AIPadEmulater&, bool continuing) {
  if (continuing) {
    waitHeading = kickHeading = d.targetHeading;
    return true;
  }
  score = 0;
  // The forced header returns a refusal with score 0 although its values are ready to play. Update
  // selects the action itself in that case and uses the return value just to feed the refusal
  // pressure.
  if (d.forcedPass && d.ballInAir) {
    ForceHeader(d);
    return false;
  }
  if (!CommonGates(d) || (d.carrier && POSSESSOR_isBallRunningAway(d.carrier))) return false;
  AiPlayers& players = *AI_players();
  // The receiver point: a predicted pass goes to its target, measured by
  // the way to the receiver waiting for it.
  const TacticPredictionSlot* predicted = d.fromPrediction ? d.adoptedSlot : nullptr;
  COORD3 point = d.targetPoint;
  float distance = d.targetDistance;
  if (predicted) {
    // The penalty area test below looks at the predicted point, while the minimum length is
    // measured to the man himself, who may still be short of that point.
    point = predicted->info.target;
    if (predicted->info.receiver)
      distance = PossessorGround(d.carrierPosition, players.Position(predicted->info.receiver));
  }
  if (d.ballInAir && d.nearOwnGoal) {
    // Near his own goal a ball in the air may only be headed up the pitch: with the goal at
    // negative z the heading must lie within a quarter turn of 0, with the goal at positive z at
    // least a quarter turn away from it.
    const float h = SIM_abs(d.targetHeading);
    if (d.ownGoalZ < 0 ? h > 0.25f : h < 0.25f) return false;
  } else if (!d.ballInAir) {
    if (distance < GROUNDPASS_getMinDistance()) return false;
    const std::int32_t ownEnd = TEAM_getRecord(d.side).end;
    // No pass along the ground into the area at the carrier's own end. A ball in the air skips
    // both this and the minimum length.
    if (PITCH_isInPenaltyAreaOfEnd(ownEnd, &point, 0)) return false;
  }
  // The target moved on since the pass was locked: the receiver runs on
  // into the point along the carrier's way forward.
  const PolarOccupancyMap* map = d.tactic.map;
  // The way forward, from the map when there is one, else straight at the attacked goal. Several
  // tests below measure against it.
  const float reference = map ? map->orientation : d.goalHeading;
  bool moved = false;
  // The positive distance is required because the ratio below divides by it.
  if (d.passLock && d.targetDistance < 640 && d.targetDistance > 0) {
    float pd = 0, ph = 0;
    AIMATH_distanceAndHeading(&d.carrierPosition, &d.previousTarget, &pd, &ph);
    const float ratio = pd / d.targetDistance;
    // The earlier target must lie farther out than the present one, by less than 2.5 times, and
    // within 30 degrees of the way forward. An earlier target at 900 against one now at 600 gives
    // 1.5 and passes.
    moved = ratio > 1 && ratio < 2.5f && MATH_absWrappedTurns(ph - reference) <= 1.0f / 12;
  }
  // A carrier in line kind 0 does not follow his pass: each branch below that sets passAndRun
  // includes this flag.
  const bool notBackLine = players.TargetLineKind(d.carrier) != 0;
  bool passAndRun = false, through = false;
  if (!predicted) {
    passAndRun = moved && notBackLine;
  } else {
    const TacticPredictionInfo& info = predicted->info;
    const float g = info.goalHeading;
    const Player* r = info.receiver;
    // A receiver that is null gets role -1, outside the 2 to 4 tested next, so it cannot be taken
    // for a back defender.
    const std::int32_t role = r ? players.TargetLineRole(r) : -1;
    const bool backDefender = r && players.TargetLineKind(r) == 0 && role >= 2 && role <= 4;
    const AiPosition* position = AiPosition::Get();
    const AiAttackSupport* support = position ? position->attackSupport : nullptr;
    if (d.depthFactor > 0.2f && !backDefender && info.receiverDistance > 320 &&
        MATH_absWrappedTurns(info.receiverHeading - g) <= 0.375f) {
      // Through ball: beyond the first fifth of the pitch, to a receiver other than a back
      // defender who is still more than 320 away and heads within 135 degrees of the goal
      // direction.
      through = true;
      passAndRun = moved && notBackLine;
    } else if (MATH_absWrappedTurns(d.targetHeading - g) <= 0.25f && info.nearbyCount > 0 &&
               info.nearby[0].distanceFromTarget < 480 &&
               MATH_absWrappedTurns(info.nearby[0].headingToTarget - g) > 1.0f / 3) {
      // The first man listed near the target is within 480 and comes at it from more than 120
      // degrees off the goal direction, while the pass itself goes goalward; the carrier then runs
      // on after his pass.
      passAndRun = notBackLine;
    } else if (moved) {
      passAndRun = notBackLine;
    } else if (r && (r == AIATK_view().supportTarget ||
                     (support && (support->overlapRunners.Contains(r) || support->releaseRunner == r)))) {
      // A runner the support play feeds: the carrier follows his pass
      // when the runner is near or off the way forward, or the runner is
      // nearer his run's end than the carrier is.
      const PolarOccupancyMap::Record* e = map ? map->GetPlayerRecord(r) : nullptr;
      // Filled by the run lookup below and read only after that call has returned true.
      COORD3 S{};
      if (e && (e->distance < 480 || MATH_absWrappedTurns(e->heading - reference) > 0.25f))
        passAndRun = notBackLine;
      else if (AIATK_getRunDestination(r, &S) &&
               SIM_abs(players.Position(r).z - S.z) > SIM_abs(d.carrierPosition.z - S.z))
        passAndRun = notBackLine;
    }
  }
  const Player* partner = nullptr;
  // State 5 is the value that rules a one-two out, and starting from it means a call that leaves
  // the state alone is read the same way.
  std::uint32_t state = 5;
  const bool oneTwo = ONETWO_current(&state, nullptr, &partner, nullptr) && state != 5 &&
                      (partner == d.carrier || ONETWO_isAwaitingRequest());
  // The order is the precedence: a running one-two beats pass and run, which beats the through
  // ball. Both passAndRun and through can be set at once, and then the carrier's run decides the
  // button.
  variant = oneTwo ? ONETWO_RETURN : passAndRun ? PASSANDRUN : through ? THROUGH : NORMAL;
  kickHeading = d.targetHeading;
  waitHeading = PossessorWaitHeading(d);
  // The one-two return and the pass and run ask for no charge of their own, which leaves
  // PlayButton with its minimum power. The other two take the share of the longest ground pass
  // that the distance amounts to.
  power = variant == NORMAL || variant == THROUGH
              ? PossessorClamp(d.targetDistance / GROUNDPASS_getMaxDistance(), 0, 1)
              : 0.0f;
  // On the ground the length can take the whole score, in the air at most nine tenths, so a header
  // keeps some worth at any length.
  const float c = d.ballInAir ? 0.9f : 1.0f;
  // Full worth up to 800, half at 1440, nothing from 2080 for a ball on the ground, then scaled by
  // how open the way is.
  score = (1 - PossessorClamp((d.targetDistance - 800) / 1280, 0, c)) * d.groundWeight;
  // Until the decision itself says pass, an opponent by the lane or a body turned away lowers the
  // score; after that they no longer count.
  if (d.actionKind != PLAN_PASS) score *= d.laneWeight * d.facingWeight;
  return true;
}

void PossessorGroundPassAction::SetupToExecute(const AIBallPossessorData& d, AIPadEmulater&) {
  DrawErrors(d, kGroundPassSetupTag);
}

// Lob pass.

PossessorLobPassAction::PossessorLobPassAction() : PossessorKickAction(PLAN_PASS, {{4, 8}, {5, 9}, {7, kNoWait}}) {
  headingErrorScale = 8.0f / 360;
}

// Competes with the ground pass for the same plan kind, the one scaled by loftWeight and the other
// by groundWeight. It also serves a clearance plan when the clearance action is not allowed.
bool PossessorLobPassAction::Evaluate(const AIBallPossessorData& d, const AIPadEmulater&, bool continuing) {
  kickHeading = d.targetHeading;
  if (continuing) {
    waitHeading = d.targetHeading;
    return true;
  }
  score = 0;
  const bool clearing = d.targetKind == PLAN_CLEARANCE || d.actionKind == PLAN_CLEARANCE;
  if (clearing) {
    // Mirror image of the test in the clearance action, so for one clearance plan just one of the
    // two can score.
    if (d.clearanceAllowed) return false;
  } else if (d.targetKind != PLAN_PASS && d.actionKind != PLAN_PASS) {
    return false;
  }
  if (AlreadyKicking(d)) return false;
  // In the crossing zones a high ball belongs to the cross action, which demands exactly these
  // flags.
  if (d.inCrossZone || d.inWideDeepZone || !PossessorInTask(d)) return false;
  if (d.carrier && POSSESSOR_isBallRunningAway(d.carrier)) return false;
  if (d.targetDistance < LOBPASS_getMinDistance()) return false;
  const float upfield = d.ownGoalZ < 0 ? 0.0f : 0.5f;
  // Heading 0 points toward positive z. The lob has to go within 100 degrees of straight up the
  // pitch.
  if (MATH_absWrappedTurns(d.targetHeading - upfield) > 0.27777778f) return false;
  // No lob that comes down within 864 of the carrier's own goal line.
  if (SIM_abs(d.targetPoint.z - d.ownGoalZ) < 864) return false;
  waitHeading = PossessorWaitHeading(d);
  variant = NORMAL;
  // A lobbed through ball for a predicted receiver running goalward.
  const TacticPredictionSlot* predicted = d.fromPrediction ? d.adoptedSlot : nullptr;
  if (!clearing && predicted && d.targetDistance < 1600 && predicted->info.receiverDistance > 480 &&
      MATH_absWrappedTurns(predicted->info.receiverHeading - predicted->info.goalHeading) <= 0.25f)
    variant = THROUGH;
  const Player* partner = nullptr;
  std::uint32_t state = 5;
  // Comes after the through-ball test and overwrites it, so a running one-two wins here as it does
  // for the ground pass.
  if (!clearing && ONETWO_current(&state, nullptr, &partner, nullptr) && state != 5 &&
      (partner == d.carrier || ONETWO_isAwaitingRequest()))
    variant = PASSANDRUN;
  power = PossessorClamp(LOBPASS_powerForDistance(d.targetDistance), 0.2f, 1);
  // A clearing lob starts from full score. A passing one grows with length: nothing up to 760, a
  // quarter at 960, 0.75 at 1360, full from 1560, each times loftWeight.
  score = clearing ? 1.0f : d.loftWeight * PossessorClamp((d.targetDistance - 960) / 800 + 0.25f, 0, 1);
  if (d.actionKind != PLAN_PASS) score *= d.laneWeight * d.facingWeight;
  return true;
}

void PossessorLobPassAction::SetupToExecute(const AIBallPossessorData& d, AIPadEmulater&) {
  DrawErrors(d, kLobPassSetupTag);
}

// Cross.

PossessorCrossAction::PossessorCrossAction()
    : PossessorKickAction(PLAN_CROSS, {{8, 4}, {9, 5}, {10, 6}, {11, 7}}) {
  headingErrorScale = 5.0f / 360;
  minPower = 0.01f;
  // The button goes down once the touch is 23 ticks away or nearer; at 24 the carrier still runs
  // on waitHeading. That leaves time for the charge before the ball is met.
  kickLead = 23;
}

bool PossessorCrossAction::Evaluate(const AIBallPossessorData& d, const AIPadEmulater&, bool continuing) {
  if (continuing) {
    waitHeading = kickHeading = d.targetHeading;
    return true;
  }
  score = 0;
  // The zone flags are taken at the point of his next touch, so a carrier still running into the
  // zone can already prepare the cross.
  if (!CommonGates(d) || !(d.inCrossZone || d.inWideDeepZone)) return false;
  kickHeading = d.targetHeading;
  waitHeading = PossessorWaitHeading(d);
  // The same flag picks the button and the power curve below, and the two have to agree: a low
  // cross charged by the high curve would miss its length.
  const bool low = d.groundWeight > 0.75f && d.targetDistance < 1440;
  // Zone first, height second: the wide deep zone gives the early variants even when the point
  // lies in the cross zone as well.
  variant = d.inWideDeepZone ? (low ? GROUNDEARLY : EARLY) : (low ? GROUND : NORMAL);
  power = PossessorClamp(CROSS_powerForDistance(d.targetDistance, low), 0, 1);
  score = d.groundWeight;
  if (d.actionKind != PLAN_CROSS) score *= d.laneWeight;
  return true;
}

void PossessorCrossAction::SetupToExecute(const AIBallPossessorData& d, AIPadEmulater&) {
  DrawErrors(d, kCrossSetupTag);
}

// Clearance.

void PossessorClearanceAction::Reset() {
  score = 0;
  pressed = false;
  approachHeading = clearHeading = 0;
}

// Scores a clearance by where the ball lies, not by how hard the carrier is pressed;
// SetupClearanceTarget has already judged the danger when it made the plan.
bool PossessorClearanceAction::Evaluate(const AIBallPossessorData& d, const AIPadEmulater&, bool continuing) {
  if (continuing) {
    approachHeading = clearHeading = d.targetHeading;
    return true;
  }
  score = 0;
  if (d.targetKind != PLAN_CLEARANCE && d.actionKind != PLAN_CLEARANCE) return false;
  if (!d.clearanceAllowed) return false;
  if (AlreadyKicking(d)) return false;
  if (!PossessorInTask(d)) return false;
  clearHeading = d.targetHeading;
  approachHeading = PossessorWaitHeading(d);
  const COORD3 ball = BALL_state().position;
  // The factor turns both playing directions into one: attacking negative z, a ball at z = -500
  // gives +500 and lies in the attacked half. The halfway line itself still counts as the
  // carrier's own half.
  const bool attackedHalf = (ball.z - 0) * (d.attackedGoalZ < 0 ? -1.0f : 1.0f) > 0;
  // Nothing in the attacked half, full score in a penalty area, a quarter elsewhere, which is
  // little enough for other actions to win.
  score = attackedHalf ? 0.0f : (PITCH_isInAnyPenaltyArea(&ball) ? 1.0f : 0.25f);
  return true;
}

void PossessorClearanceAction::Execute(AIBallPossessorData& d, AIPadEmulater& pad) {
  // The pending-kick test keeps the clearance in its kicking phase after the press, even if the
  // touch then moves out of the 24 ticks.
  const bool now = d.pendingKickKind == kKickKind || (d.nextTouchKnown && d.nextTouchTick - MATCH_tick() < 24);
  if (!now) {
    pad.SetStick1(approachHeading, 1);
    return;
  }
  pad.SetStick1(clearHeading, 1);
  if (pressed) return;
  // The press is known to have been played once the button shows as down on the previous tick.
  // From then on just the stick is held, as this button needs no charge.
  if (pad.previous[kButton]) {
    pressed = true;
    return;
  }
  pad.Press(kButton, 1);
  // Noted at once, so the next tick goes straight to the kicking phase instead of waiting for the
  // touch to come near again.
  d.pendingKickKind = kKickKind;
}

// Dribble and trap.

bool PossessorDribbleAction::Evaluate(const AIBallPossessorData& d, const AIPadEmulater& pad, bool continuing) {
  if (!continuing) score = 0;
  // Dribble and trap share the work by this flag: while canAct is set the trap is the candidate,
  // during a dribble step the dribble is. This refusal holds in continuing calls too.
  if (d.canAct || d.ballInAir) {
    score = 0;
    return false;
  }
  usesDribbleTarget = d.dribbleMode && d.dribbleTargetSet;
  // Heading and measurement must come from the same target. Mixing them would judge the free space
  // along one line and steer along another.
  const PossessorMeasure& m = usesDribbleTarget ? d.dribbleMeasure : d.approachMeasure;
  heading = usesDribbleTarget ? d.dribbleTargetHeading : d.approachHeading;
  // 4000 stands for nobody near, large enough to pass each distance test on n below.
  const float n = d.nearestOpponent ? d.nearestOpponentDistance : 4000.0f;
  const float v = d.carrierSpeed;
  AiPlayers& players = *AI_players();
  // The way clear along the heading: to the sector's nearest outfield
  // player, else as far as the sector reaches; and beside it, to the
  // nearest opponent within three sectors.
  const PolarOccupancyMap::Sector* rec = m.sectorRecord;
  const PolarOccupancyMap* map = d.tactic.map;
  const PolarOccupancyMap::Record* occupant =
      map && rec && rec->nearestGroup != 2 ? map->GetRecord(rec->nearestGroup, rec->nearestId) : nullptr;
  const bool outfieldOccupant = occupant && occupant->player && players.FormationSlot(occupant->player) != 0;
  const float reach = rec && !occupant ? rec->nearestDistance : m.edgeDistance;
  // A man in formation slot 0 does not shorten the way: clear falls back to reach, which with an
  // occupant in the sector is the distance to the edge of the pitch.
  const float clear = outfieldOccupant ? rec->nearestDistance : reach;
  const float ahead = PossessorClamp(clear < m.edgeDistance ? clear : m.edgeDistance, 0, 4000);
  // Also bounded by the pitch edge along the nearest eighth of a circle, so a sprint is not begun
  // when that direction soon runs out of the field.
  const float aheadLimited = ahead < m.edgeDistance8 ? ahead : m.edgeDistance8;
  const bool outfieldBeside = m.nearOpponent3 && players.FormationSlot(m.nearOpponent3) != 0;
  const float side = outfieldBeside ? m.nearOpponent3Distance : reach;
  const float reference = map ? map->orientation : d.goalHeading;
  // More than 110 degrees off the way forward, which is to say running back.
  const bool behindRef = MATH_absWrappedTurns(heading - reference) >= 0.30555556f;
  const bool nearTouch = d.nextTouchKnown && PossessorGround(d.carrierPosition, d.nextTouchPoint) < 160;
  // The stick's heading, the facing while it is idle.
  float stick = d.carrierFacing;
  // Overwrites the facing only when the stick is in use, so the turn below is measured from what
  // the pad asks for at present.
  pad.GetStick1(&stick);
  // Close to the touch and moving, he stops the ball for a turn of more than 70 degrees if nobody
  // is within 240, or when the point he makes for is less than 16 away.
  const bool turnAway = nearTouch && v > 1.5f &&
                        ((n > 240 && !behindRef && MATH_absWrappedTurns(heading - stick) > 0.19444445f) ||
                         m.distance < 16);
  AiBallControl* control = AI_ballControl();
  const bool shielding = control && d.carrier && control->IsShielding(d.carrier);
  const bool fast = !shielding && v > 7.25f;
  // Room to run means a free run along the heading, more than 816 clear ahead and more than 960
  // beside it.
  const bool runFree = m.runLength > 0 && ahead > 816 && side > 960;
  // A sixth of the length from the centre line is where the own third begins: on a pitch 3000 long
  // that is 500, leaving 1000 to the goal line.
  const float third = PITCH_constants().length / 6;
  // Shielding is ruled out within 240 of the offside line as well as in the own third.
  const bool ownZone = SIM_abs(d.carrierPosition.z - TEAM_getOffsideLine(d.side)) < 240 ||
                       (d.ownGoalZ < 0 ? d.carrierPosition.z < -third : d.carrierPosition.z > third);
  const bool skilled = d.carrier && players.Attribute(d.carrier, 6) * 0.01f >= 0.75f;
  const bool shield = d.shieldAllowed && !behindRef && n > 240 && skilled && !ownZone;
  // Nobody near the heading: the nearest opponent within five sectors.
  const float nearHeading = m.nearOpponent5 ? m.nearOpponent5Distance : 1e9f;
  magnitude = 1;
  // The order of these branches is the priority. Stopping for a sharp turn comes before all
  // others, then keeping the ball, then lack of room, and only with room to run come the knock-on,
  // the stop and go and the sprint.
  if (turnAway) {
    mode = SHIELD;
    magnitude = 0;
  } else if (d.keepBall) {
    if (!runFree || usesDribbleTarget || ahead <= 800) mode = shield ? SHIELD : PLAIN;
    else mode = !d.sprintAllowed ? PLAIN : (fast || aheadLimited > 800 ? SPRINT : PLAIN);
  } else if (!runFree) {
    mode = shield ? SHIELD : PLAIN;
  } else if (d.targetKind == PLAN_NONE && !usesDribbleTarget &&
             MATH_absWrappedTurns(heading - d.carrierTravel) < 10.0f / 360 && ahead > 1120 && nearHeading > 1920) {
    // Needs no pass or shot in mind, a heading within 10 degrees of his run, more than 1120 clear
    // ahead and no opponent near the heading within 1920, since the ball leaves his feet for a
    // while.
    mode = KNOCK_ON;
  } else if (d.depthFactor > 0.5f && d.targetMeasure.runLength > 0 && d.targetMeasure.sectorRecord &&
             d.targetMeasure.sectorRecord->nearestDistance > 240 && d.targetMeasure.sectorRecord->nearestDistance < 480 &&
             ahead < 480 && n >= ahead) {
    // Deep in the attack with the way ahead closing within 480, while the target's sector still
    // has its nearest man between 240 and 480 away and no opponent is nearer than that blocked
    // way.
    mode = STOP_AND_GO;
  } else {
    mode = fast || aheadLimited > 800 ? SPRINT : PLAIN;
  }
  if (mode == SHIELD) {
    // A carrier facing more than 90 degrees off the goal shields standing still.
    if (MATH_absWrappedTurns(d.carrierFacing - d.goalHeading) > 0.25f) magnitude = 0;
    COORD3 ahead16{};
    AIMATH_offsetByHeading(&d.carrierPosition, 16 * v, d.carrierTravel, &ahead16);
    // Standing still is given up when 16 ticks at the present speed would carry him over the line;
    // 0.8 of the stick lets him steer clear instead.
    if (magnitude == 0 && !PITCH_isOnPitch(&ahead16, 0)) magnitude = 0.8f;
  }
  // A sprint holds only within 25 degrees of the present run. Sharper turns fall back to the plain
  // dribble, whatever branch asked for the sprint.
  if (mode == SPRINT && MATH_absWrappedTurns(heading - d.carrierTravel) > 0.069444446f) mode = PLAIN;
  if (!continuing) {
    // The bar the kicks have to reach: 0.5 when the decision is to dribble, 0.3 with a kick both
    // planned and decided, 0.18 for the same in the deep attack modes, and 1 when plan or decision
    // holds no kick. A kick scored 0.25 thus wins only in a deep mode.
    if (d.actionKind == 2) score = 0.5f;
    else if (d.targetKind != 0 && d.actionKind != 0 && d.targetKind != 1 && d.actionKind != 1)
      score = AIManager::IsDeepMode(d.attackMode) ? 0.18f : 0.3f;
    else score = 1;
  }
  // Steering round a blocked way is reported as a refusal even though the dribble can be played.
  // Update stores that in chosenRefused, and so the refusal pressure climbs while the carrier is
  // kept off his line.
  return !usesDribbleTarget;
}

void PossessorDribbleAction::SetupToExecute(const AIBallPossessorData& d, AIPadEmulater& pad) {
  // Drawn once per choice of the action, so a dribble keeps its permission for knock-on, stop and
  // go and shield until it is set up again. A frequency of 0.3 allows them in about three of ten
  // setups.
  specialAllowed = d.specialDribbleFrequency >= float(SSRand::Next(kDribbleSetupTag, 0)) / 65535;
  pad.shield = 0;
}

void PossessorDribbleAction::Execute(AIBallPossessorData& d, AIPadEmulater& pad) {
  playedMode = mode;
  float m = magnitude;
  // Without the permission the wanted move is replaced, not dropped: knock-on and stop and go
  // become a sprint, the shield a plain dribble on half stick. The mode itself stays as evaluated;
  // playedMode holds what is really done.
  if (!specialAllowed) {
    if (mode == KNOCK_ON || mode == STOP_AND_GO) playedMode = SPRINT;
    if (mode == SHIELD) {
      playedMode = PLAIN;
      m = 0.5f;
    }
  }
  // The stick turns a hundredth of a turn a tick while it points along a
  // free run, so the dribble turns by steps its touches can take; off the
  // free runs it jumps.
  float stick = heading;
  const PolarOccupancyMap* map = d.tactic.map;
  // Example of the slow turn: stick at 0.04, heading at 0.10, so the stick goes to 0.05 now and
  // needs six ticks in all. A stick at rest has no direction to turn from and takes the heading at
  // once.
  if (pad.GetStick1(&stick) && map && map->sectorCount > 0 &&
      FREERUN_findContaining(map->HeadingToSector(stick), d.freeRuns, d.freeRunCount))
    stick = MATH_wrapTurns(stick + PossessorClamp(MATH_wrapTurns(heading - stick), -0.01f, 0.01f));
  else
    stick = heading;
  pad.SetStick1(stick, m);
  // A centred stick never sprints, whatever the mode.
  pad.sprint = m != 0 && (playedMode == SPRINT || playedMode == KNOCK_ON);
  AiBallControl* control = AI_ballControl();
  Player* carrier = const_cast<Player*>(d.carrier);
  if (!control || !carrier) return;
  // Asked for only while none is active, since this runs each tick of the mode.
  if (playedMode == STOP_AND_GO && !control->StopTouchActive(carrier)) control->RequestStopTouch(carrier, 1);
  if (playedMode == KNOCK_ON && d.nextTouchKnown) {
    // The knock-on is asked for as the touch before it comes near.
    const std::int32_t ahead = d.nextTouchTick - MATCH_tick();
    // Both ends of the window are included. Outside it the carrier simply sprints along the
    // heading with the first stick.
    if (ahead >= kKnockOnFirstTick && ahead <= kKnockOnLastTick) {
      pad.SetStick2(heading);
      control->RequestTurn(carrier, heading, heading, true, pad.stick2HeldTicks);
    }
  }
  if (playedMode == SHIELD) {
    // pad.shield records that StartShield has been called, so the start is requested once and
    // EndShield is called just for a shield this pad began.
    if (!pad.shield) {
      if (d.task == PTASK_DRIBBLE && m == 0 && d.carrierSpeed > 0.1f) {
        // He stops first; the shield starts once he stands.
        control->StopIfMoving(carrier);
      } else {
        pad.shield = 1;
        control->StartShield(carrier, d.task == PTASK_DRIBBLE, true);
      }
    }
  } else if (pad.shield) {
    // Reached as soon as another mode is played; leaving the flag set would keep the carrier
    // shielding into his sprint or pass.
    pad.shield = 0;
    control->EndShield(carrier);
  }
}

bool PossessorTrapAction::Evaluate(const AIBallPossessorData& d, const AIPadEmulater&, bool continuing) {
  // The canAct test applies to a fresh choice only. A trap already running goes on being played
  // after the ball task has moved to its next step.
  if (!continuing) {
    score = 0;
    if (!d.canAct) return false;
  }
  // Refuses in continuing calls as well, so a trap can be refused while it is still the running
  // action.
  if (d.ballInAir) {
    score = 0;
    return false;
  }
  usesDribbleTarget = d.dribbleMode && d.dribbleTargetSet;
  const PossessorMeasure& m = usesDribbleTarget ? d.dribbleMeasure : d.approachMeasure;
  heading = usesDribbleTarget ? d.dribbleTargetHeading : d.approachHeading;
  mode = PLAIN;
  // The measurement's nearest opponent near the heading (within five
  // sectors).
  const float nearHeading = m.nearOpponent5 ? m.nearOpponent5Distance : 1e9f;
  const BALL_STATE_DEF& b = BALL_state();
  const float n = d.nearestOpponent ? d.nearestOpponentDistance : 4000.0f;
  // The special first touches are considered from 23 ticks before the ball arrives.
  const bool soon = d.nextTouchKnown && d.nextTouchTick - MATCH_tick() <= 23;
  // The special touches are for a first touch along a free run with no order to keep the ball; in
  // the other cases the plain trap stands.
  if (!d.keepBall && d.task == PTASK_FIRST_TOUCH && !usesDribbleTarget && m.runLength > 0 && soon) {
    const float ballSpeed = MATH_sqrtf(b.velocity.x * b.velocity.x + b.velocity.z * b.velocity.z);
    const float ballHeading = MATH_atan2Turns(b.velocity.x, b.velocity.z);
    const bool dribblePlan = d.targetKind <= 2;
    const float offOpp = d.nearestOpponent ? MATH_absWrappedTurns(d.nearestOpponentHeading - heading) : 0.5f;
    // The ball may run on when it is slow enough, already rolls within 20 degrees of the wanted
    // heading, and nobody near that heading is within 800.
    if (ballSpeed < 13.125f && dribblePlan && MATH_absWrappedTurns(ballHeading - heading) < 0.055555556f &&
        nearHeading > 800) {
      mode = LET_RUN;
    } else if ((n > 960 || offOpp > 150.0f / 360 || (offOpp > 120.0f / 360 && n > 320)) &&
               PITCH_distanceToBoundaryAlong(&d.carrierPosition, heading, 0, 0) > 1120 && nearHeading > 1600) {
      // The turn needs the nearest opponent out of the way (over 960 off, or more than 150 degrees
      // from the heading, or more than 120 degrees and over 320 off), and in addition 1120 of
      // pitch and 1600 without an opponent along the heading.
      mode = TURN;
    }
  }
  magnitude = 1;
  turnHeading = heading;
  // The wanted point is practically underfoot, so the special modes are overruled and the stick
  // stays centred.
  if (m.distance < 16) {
    mode = PLAIN;
    magnitude = 0;
  }
  // Full score when a dribble is planned or decided; otherwise the same low values the dribble
  // uses, so that a prepared kick can win.
  if (!continuing) {
    if (d.targetKind == 2 || d.actionKind == 2) score = 1;
    else score = AIManager::IsDeepMode(d.attackMode) ? 0.18f : 0.3f;
  }
  return true;
}

void PossessorTrapAction::SetupToExecute(const AIBallPossessorData& d, AIPadEmulater&) {
  specialAllowed = d.specialDribbleFrequency >= float(SSRand::Next(kTrapSetupTag, 0)) / 65535;
}

void PossessorTrapAction::Execute(AIBallPossessorData& d, AIPadEmulater& pad) {
  // A special touch that was not allowed at setup becomes a plain trap, with heading and magnitude
  // unchanged.
  playedMode = specialAllowed ? mode : PLAIN;
  pad.SetStick1(heading, magnitude);
  pad.sprint = 0;
  AiBallControl* control = AI_ballControl();
  Player* carrier = const_cast<Player*>(d.carrier);
  if (playedMode == LET_RUN && control && carrier) {
    // Armed while the touch is still far off; a late arm is taken back.
    if (d.nextTouchKnown && d.nextTouchTick - MATCH_tick() > kLetRunArmTicks) control->ArmLetRun(carrier);
    else control->CancelLetRun(carrier);
  }
  if (playedMode == TURN) {
    pad.SetStick2(turnHeading);
    if (control && carrier) control->RequestTurn(carrier, heading, turnHeading, pad.sprint != 0, pad.stick2HeldTicks);
  }
}

// ---------------------------------------------------------------- the AI

BallPossessorAI::BallPossessorAI(std::int32_t side, AITacticsManager* tactics, AIPadEmulater* p)
    : pad(p), tacticPrediction(tactics), actions{&shot, &groundPass, &lobPass, &dribble, &trap, &cross, &clearance} {
  // The table position is what chosenAction holds: 0 shot, 1 ground pass, 2 lob, 3 dribble, 4
  // trap, 5 cross, 6 clearance. Update uses some of these numbers directly, and score ties go to
  // the earlier entry, so the order of the table must not be changed alone.
  for (int i = 0; i < kActions; ++i) actions[i]->index = i;
  // Kept to 0 or 1 because the opponents are found as 1 - side throughout.
  data.side = side & 1;
  ResetForCarrier(nullptr);
}

// ResetForCarrier carries these two values over from one carrier to the next, so a full reset has
// to clear them first.
void BallPossessorAI::Reset() {
  data.refusalPressure = 0;
  data.groundTrend = 0;
  ResetForCarrier(nullptr);
}

// Starts the data afresh for a new man on the ball, keeping just the side, the refusal pressure
// and the ground trend, which belong to the team's play and not to one carrier. A null carrier
// leaves Update idle.
void BallPossessorAI::ResetForCarrier(const Player* p) {
  const std::int32_t side = data.side;
  // Copied out before data is overwritten in the next statement.
  const float refusalPressure = data.refusalPressure, groundTrend = data.groundTrend;
  data = AIBallPossessorData{};
  data.side = side;
  data.refusalPressure = refusalPressure;
  data.groundTrend = groundTrend;
  data.carrier = p;
  // Difficulty values for the side; negative intervals count as 0.
  auto ticks = [&](std::int32_t param, std::int32_t fallback) {
    // The fallback applies when the difficulty has no value for the parameter and side.
    const std::int32_t v = AI_difficulty(param, side, fallback);
    return v < 0 ? 0 : v;
  };
  auto share = [&](std::int32_t param, std::int32_t fallback) {
    // Difficulty values are in hundredths: 40 becomes 0.4, and 150 is cut to 1.
    return PossessorClamp(float(AI_difficulty(param, side, fallback)) * 0.01f, 0, 1);
  };
  data.releaseTicks = ticks(AIDIFF_MIN_TIME_RELEASE_BALL, kReleaseTicks);
  data.relayTicks = ticks(AIDIFF_MIN_TIME_UPDATING_RELAY_TACTIC, kDribbleTargetHold);
  data.tacticTicks = ticks(AIDIFF_MIN_TIME_UPDATING_TACTIC, 0);
  data.jostleStartTicks = ticks(AIDIFF_TIME_START_TO_AVOID_FROM_JOSTLING, 0);
  data.specialDribbleFrequency = share(AIDIFF_SPECIAL_DRIBBLE_FREQUENCY, 0);
  data.actionErrorRate = share(AIDIFF_ACTION_ERROR_RATE, 0);
  // The fallback of 100 means full shooting skill, as the fallback of 0 for the error rate above
  // means no errors.
  data.shotActionSkill = share(AIDIFF_SHOT_ACTION_SKILL, 100);
  data.unmarkedLongShotTicks = ticks(AIDIFF_MIN_TIME_UNMARKED_LONG_SHOT, 0);
  data.markedRatingLimit = share(AIDIFF_LIMIT_MARKED_RATING_TO_CLEARANCE, 100);
  lastUpdateTick = -1;
  // Clears each action's score and half-played button as well, or the next carrier would inherit a
  // kick marked as released.
  for (AIBallPossessorActionBase* a : actions) a->Reset();
  // A button the last carrier held must not fire its release for the next.
  if (pad) pad->Reset(p);
}

// Only a charging button holds the decision: a button that fires at its
// press (a chip-free pass-and-run, a ground cross, the clearance) has done
// its work once pressed.
bool BallPossessorAI::PadBusy() const { return pad->IsChargingPowered(); }

// Brings touch, task and kick state up to date. It has to run before UpdateSituation, whose depth
// and zone flags are measured at nextTouchPoint.
void BallPossessorAI::UpdateCarrierFlags() {
  AiPlayers& players = *AI_players();
  data.task = players.Task(data.carrier);
  const bool inTask = PossessorInTask(data);
  COORD3 touch{};
  std::int32_t tick = 0;
  // The claim is asked for only inside a ball task; outside one the match's pending touch below is
  // the single source.
  data.nextTouchKnown = inTask && AI_ballControl()->TouchClaim(data.carrier, &tick, &touch);
  // Without a touch of his own the match's pending touch stands for it.
  if (!data.nextTouchKnown && AI_ballControl()->PendingTouch(&tick, &touch) && tick >= MATCH_tick())
    data.nextTouchKnown = true;
  // Without a touch the tick is 0 and the point is where the carrier stands. The point can be used
  // freely, but the tick must not be compared with the clock unless nextTouchKnown is set.
  data.nextTouchTick = data.nextTouchKnown ? tick : 0;
  data.nextTouchPoint = data.nextTouchKnown ? touch : players.Position(data.carrier);
  // The trap shapes a first touch still to come, the dribble plays inside
  // a dribble step: the ball task's step tells them apart.
  bool underWay = false, kickStarted = false;
  data.ballSubState = inTask ? players.BallTaskStep(data.carrier, &underWay, &kickStarted) : 0;
  // Step 0 of a ball task, or no ball task at all. The flag sends the choice to the trap instead
  // of the dribble and opens most branches of DecideActionKind.
  data.canAct = !inTask || data.ballSubState == 0;
  // While a touch is under way Update keeps the running action and makes no new choice.
  data.touchPending = inTask && underWay;
  data.dribbleTouch = data.touchPending && data.task == PTASK_DRIBBLE && kickStarted;
  // The carrier's kick request as ball control holds it: a kick filed and
  // struck, or dropped at a touch, no longer counts as under way.
  const std::int32_t request = players.ActiveKickRequestKind(data.carrier);
  if (request >= 0) data.pendingKickKind = request;
}

// Measures the carrier against both goals and the opponents. Its results are raw facts of this
// tick; the plan and the weights are built on them later in Update.
void BallPossessorAI::UpdateSituation() {
  AiPlayers& players = *AI_players();
  const COORD3 at = players.Position(data.carrier);
  data.carrierPosition = at;
  data.attackedGoalZ = TEAM_attackedGoalLineZ(data.side);
  data.ownGoalZ = TEAM_ownGoalLineZ(data.side);
  const COORD3 goal{0, 0, data.attackedGoalZ};
  // A first value from the carrier's feet. ComputeGoalGaps replaces both with the measure from its
  // own viewpoint once play is in the attacked half.
  AIMATH_distanceAndHeading(&at, &goal, &data.goalDistance, &data.goalHeading);
  const float toOwn = at.z - data.ownGoalZ;
  data.nearOwnGoal = (toOwn < 0 ? -toOwn : toOwn) < kOwnGoalClearance;
  // This distance covers opponents at any range, while the nearestOpponent pointer further down
  // stops at 960. A null pointer can therefore go with a distance of 1500, and readers that need
  // nobody near test the pointer first.
  data.nearestOpponentDistance = 1e9f;
  for (int i = 0; i < 11; ++i) {
    const Player* o = TEAM_listPlayer(1 - data.side, i);
    if (!o || players.IsUnavailable(o)) continue;
    const float d = PossessorGround(at, players.Position(o));
    if (d < data.nearestOpponentDistance) data.nearestOpponentDistance = d;
  }
  data.carrierFacing = players.Facing(data.carrier);
  data.longTouch = false;
  if (data.nextTouchKnown) {
    const COORD3 ball = BALL_state().position;
    const float apex = BALL_state().nextApexHeight;
    // A long touch is one on a low ball, more than 30 ticks off and more than 128 from where the
    // carrier stands. DecideActionKind answers it with kind 2, whatever the target is.
    data.longTouch = (ball.y > apex ? ball.y : apex) <= 64 && data.nextTouchTick - MATCH_tick() > 30 &&
                     PossessorGround(at, data.nextTouchPoint) > 128;
  }
  data.carrierTravel = players.MoveDirection(data.carrier);
  data.carrierSpeed = players.Speed(data.carrier);
  // Depth runs from 0 at the own goal line to 1 at the attacked one: on a length of 3000, a touch
  // 600 short of the goal line gives 0.8. A length that is not positive is replaced by 1 to keep
  // the division defined.
  const float length = PITCH_constants().length;
  // His depth is where he plays the ball next.
  data.depthFactor =
      1 - PossessorClamp(SIM_abs(data.attackedGoalZ - data.nextTouchPoint.z) / (length > 0 ? length : 1), 0, 1);
  // Without zones for the side both flags below become false, and no cross is planned or scored.
  const FinalThirdZones* zones = AI_finalThirdZones(data.side);
  // Where he plays the ball next.
  data.inCrossZone = zones && zones->IsInCrossZone(&data.nextTouchPoint);
  data.inWideDeepZone = zones && zones->IsInWideDeepZone(&data.nextTouchPoint);
  // The nearest opponent within 960 and the opposing goalkeeper.
  data.nearestOpponent = nullptr;
  data.opponentKeeper = nullptr;
  float nearest = 960;
  for (int i = 0; i < 11; ++i) {
    const Player* o = TEAM_listPlayer(1 - data.side, i);
    if (!o || players.IsUnavailable(o)) continue;
    const COORD3 q = players.Position(o);
    float d = 0, h = 0;
    AIMATH_distanceAndHeading(&at, &q, &d, &h);
    // The first available man in slot 0 is taken as the keeper. He stays in the search below, so
    // he can be the nearest opponent too.
    if (players.FormationSlot(o) == 0 && !data.opponentKeeper) {
      data.opponentKeeper = o;
      data.keeperDistance = d;
      data.keeperHeading = h;
    }
    if (d <= nearest) {
      nearest = d;
      data.nearestOpponent = o;
      data.nearestOpponentHeading = h;
    }
  }
  // The opponents within 960 of the ball, nearest first.
  const COORD3 ballAt = BALL_state().position;
  data.nearOppCount = 0;
  for (int i = 0; i < 11; ++i) {
    const Player* o = TEAM_listPlayer(1 - data.side, i);
    if (!o || players.IsUnavailable(o)) continue;
    const float d = PossessorGround(ballAt, players.Position(o));
    if (d >= 960 || data.nearOppCount >= AIBallPossessorData::kNearOpps) continue;
    int k = data.nearOppCount++;
    // Shifts the farther entries back and drops the new one into its place, so the list stays
    // sorted while it is built. UpdateJostle relies on entry 0 being the nearest to the ball.
    for (; k > 0 && data.nearOppDistance[k - 1] > d; --k) {
      data.nearOpps[k] = data.nearOpps[k - 1];
      data.nearOppDistance[k] = data.nearOppDistance[k - 1];
    }
    data.nearOpps[k] = o;
    data.nearOppDistance[k] = d;
  }
  // The running action's refusal of the last tick presses the carrier.
  data.refusalPressure = PossessorClamp(data.refusalPressure + (data.chosenRefused ? 0.01f : -0.005f), 0, 1);
  // A slow average that moves a tenth of the way per update: with a ground weight of 1 it goes
  // 0.1, 0.19, 0.271. The weight is last tick's, as UpdateContextWeights runs later.
  // ShouldRetarget reads the trend for long targets.
  data.groundTrend += 0.1f * ((data.targetSet ? data.groundWeight : 0.0f) - data.groundTrend);
}

// Fills the record shared with the support evaluation: carrier, goals, free runs, defence flags,
// depth order and predictions. ComputeGoalGaps and the target setups read the map and predictions
// from it, so it must come before them.
void BallPossessorAI::UpdateTacticInfo(const AIManager::AIStrategyData* strategy) {
  AiPlayers& players = *AI_players();
  SupportEvalInfo& I = data.tactic;
  I.carrier = data.carrier;
  I.side = data.side;
  I.depthFactor = data.depthFactor;
  I.offsideLineZ = TEAM_getOffsideLine(data.side);
  I.attackedGoalZ = data.attackedGoalZ;
  const COORD3 touch = data.nextTouchKnown ? data.nextTouchPoint : data.carrierPosition;
  I.nextTouchPoint = touch;
  const COORD3 ownGoal{0, 0, data.ownGoalZ};
  // Measured from the next touch, not from the feet, so the own-goal danger flags look at where
  // the ball will be played.
  AIMATH_distanceAndHeading(&touch, &ownGoal, &data.ownGoalDistance, &data.ownGoalHeading);
  I.attackMode = strategy ? strategy->attackMode : 0;
  I.pressure = strategy ? strategy->pressure : 0;
  I.goalDistance = data.goalDistance;
  const PolarOccupancyMap* map = AI_globalMap();
  I.map = map;
  // Free runs, searched again once the difficulty's interval has passed.
  const std::int32_t now = MATCH_tick();
  std::int32_t interval = AI_difficulty(AIDIFF_MIN_TIME_UPDATING_FREEDIR, data.side, 0);
  if (interval < 0) interval = 0;
  // The comparison is strict, so an interval of 0 searches again on each new tick. A tick of -1
  // forces the first search.
  if (map && (data.freeRunsTick == -1 || now - data.freeRunsTick > interval)) {
    // The free-run radius shrinks from 192 at the start of the curve to 96 at its end, so deeper
    // in the attack narrower ways count as free.
    static constexpr float kRadiusCurve[11] = {1, 1, 0.98f, 0.95f, 0.9f, 0.83f, 0.74f, 0.62f, 0.45f, 0.25f, 0};
    const float radius = 96 + 96 * AIMATH_interpolateTable(data.depthFactor, kRadiusCurve, 11);
    // A map with more sectors than the limit gets no free runs at all. Its targets are then
    // treated as blocked.
    data.freeRunCount = map->sectorCount <= kFreeRunMaxSectors
                            ? FREERUN_listUncovered(data.freeRuns, data.side, 640, radius, map)
                            : 0;
    data.freeRunsTick = now;
  }
  // Between searches the old runs stay in use, but without a map their sector numbers mean
  // nothing.
  if (!map) data.freeRunCount = 0;
  I.freeRuns = data.freeRuns;
  I.freeRunCount = data.freeRunCount;
  // The free way ahead: level with or past the opponents' deepest
  // outfielder along it, and a long run with nobody near it. Both count
  // only for a run at or near the map's middle sector.
  data.beyondDefence = data.openAhead = false;
  if (map && map->sectorCount > 0) {
    const int n = map->sectorCount;
    const int middle = map->HeadingToSector(map->orientation);
    int edge = middle;
    const FreeRun* run = FREERUN_findContainingOrNearest(middle, map, data.freeRuns, data.freeRunCount, &edge);
    // With no run the difference is set to the whole circle, which fails the test on the next
    // line. With 72 sectors the run may start up to 6 sectors, or 30 degrees, from the middle.
    const int off = run ? SIM_abs(FREERUN_wrapDifference(edge - middle, n)) : n;
    if (run && off * 12 <= n) {
      const TEAM_DEF_T& other = TEAM_getRecord(1 - data.side);
      if (other.lastLinePlayer) {
        // Positive when the carrier is nearer the attacked goal line than the opponents' deepest
        // outfielder, negative when he is still short of him.
        const float e = SIM_abs(players.Position(other.lastLinePlayer).z - data.attackedGoalZ) -
                        SIM_abs(data.carrierPosition.z - data.attackedGoalZ);
        const float attackDirection = data.ownGoalZ > 0 ? 0.5f : 0.0f;
        // Up to 48 short still counts as level. Up to 320 short counts only with a free run over
        // at least a sixth of the circle and a way forward within 55 degrees of straight ahead.
        data.beyondDefence = e > -48 || (e > -320 && run->length * 6 >= n &&
                                         MATH_absWrappedTurns(map->orientation - attackDirection) < 0.152777781f);
      }
      const PolarOccupancyMap::Record* near = POLARMAP_findNearestAround(map->orientation, OpponentGroup(), map, 4);
      data.openAhead = run->length > 12 && (!near || near->distance > 800);
    }
  }
  // Comes last so that it overrides both results, also when there was no map to measure with.
  if (players.IsGoalThreat(data.carrier)) data.beyondDefence = data.openAhead = true;
  I.beyondDefence = data.beyondDefence;
  I.openAhead = data.openAhead;
  // Both sides by their z distance from the attacked goal line.
  I.depthOrderCount = 0;
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 11 && I.depthOrderCount < SupportEvalInfo::kDepthEntries; ++i) {
      const Player* q = TEAM_listPlayer(s, i);
      if (!q || players.IsUnavailable(q)) continue;
      I.depthOrder[I.depthOrderCount++] = {SIM_abs(players.Position(q).z - data.attackedGoalZ), q};
    }
  // Puts the man nearest the attacked goal line first, with both teams mixed.
  AI_insertionSort(I.depthOrder, I.depthOrderCount,
                   [](const SupportEvalDepthEntry& a, const SupportEvalDepthEntry& b) { return a.key > b.key ? 1 : 0; });
  // The side's predictions, once most of the short-range drivers have run.
  data.predictionCount = 0;
  // A ranker, when set, takes the place of the side's own ranking and does not wait for the
  // short-range drivers. With neither ready the count stays 0, and the target setups fall back on
  // keeping the ball.
  if (ranker)
    data.predictionCount = ranker(data.predictions, rankerContext);
  else if (tacticPrediction && tacticPrediction->ShortRange().StartedRatio() >= kRankedRatio)
    data.predictionCount = SUPPORTEVAL_rankForMode(data.predictions, tacticPrediction, I);
}

const ScoredSlot* BallPossessorAI::FirstPrediction() const {
  for (int i = 0; i < data.predictionCount; ++i) {
    const ScoredSlot& e = data.predictions[i];
    // The search ends at the side's first entry whatever its score: the list is ranked, so if that
    // one is worth nothing the later ones are not looked at.
    if (e.slot && e.slot->info.team == data.side) return e.score > 0 ? &e : nullptr;
  }
  return nullptr;
}

// Splits the goal mouth, as an angle seen from the ball, into stretches covered by opponents and
// free stretches between them. Angles are counted from the near post, 0 there and F at the far
// post, and are turned back into headings at the end.
void BallPossessorAI::ComputeGoalGaps() {
  AiPlayers& players = *AI_players();
  // Measured from where the carrier plays the ball, the centre of the map
  // around him: his feet, or the point of the first touch he is running
  // to. A ball still on its way to that touch (a cross by the far post)
  // would give the mouth as it looks from the ball and a shot's distance
  // from the carrier.
  const PolarOccupancyMap* map = data.tactic.map;
  // The map is trusted as viewpoint only while it is centred on this carrier; otherwise the ball's
  // own position is used.
  const COORD3 B = map && map->focus == data.carrier ? map->centre : BALL_state().position;
  data.goalGapsValid = false;
  // Not from the carrier's own half.
  if ((B.z < 0) == (data.ownGoalZ < 0)) return;
  const float post = AiPosition::kPostX;
  // Near and far name the order of rising headings, not the distance. The post is chosen by
  // attacking direction so that the angle from near to far comes out positive, which the sweep
  // below depends on.
  const float nearX = data.attackedGoalZ < 0 ? post : -post;
  const COORD3 nearPost{nearX, 0, data.attackedGoalZ}, farPost{-nearX, 0, data.attackedGoalZ};
  data.nearPostHeading = AIMATH_headingBetween(&B, &nearPost);
  data.farPostHeading = AIMATH_headingBetween(&B, &farPost);
  const COORD3 goal{0, 0, data.attackedGoalZ};
  // Replaces the distance from UpdateSituation, so SetupShotTarget judges the shot from the same
  // point as the gaps.
  AIMATH_distanceAndHeading(&B, &goal, &data.goalDistance, &data.goalHeading);
  const float goalDistance = data.goalDistance;
  const float F = MATH_wrapTurns(data.farPostHeading - data.nearPostHeading);
  using Gap = AIBallPossessorData::GoalGap;
  Gap blockers[11];
  int n = 0;
  auto addBlocker = [&](const Player* o, float d, float h) {
    const float rel = MATH_wrapTurns(h - data.nearPostHeading);
    // Each man covers 32 to either side: at a distance of 320 that is about 5.7 degrees each way.
    // Distance 0 is replaced by 0.1 to keep the angle defined.
    const float half = MATH_atan2Turns(32, d > 0 ? d : 0.1f);
    blockers[n++] = Gap{rel, rel - half, rel + half, 0, o, d};
  };
  if (map && map->focus == data.carrier && map->sectorCount > 0) {
    // The opponents in the map's sectors from the near post's to the far
    // post's: a man in a post's sector just outside it still covers part
    // of the mouth with his width.
    const int sectors = map->sectorCount;
    const int nearSector = map->HeadingToSector(data.nearPostHeading);
    // Signed, so the range test below can follow the sectors in either direction from the near
    // post's sector.
    const int span = FREERUN_wrapDifference(map->HeadingToSector(data.farPostHeading) - nearSector, sectors);
    const int group = OpponentGroup();
    for (int i = 0; i < PolarOccupancyMap::kGroupSize && n < 11; ++i) {
      const PolarOccupancyMap::Record* r = map->GetRecord(group, i);
      // Men no nearer than the goal cannot block the shot and are left out.
      if (!r || !r->player || !(r->distance < goalDistance)) continue;
      const int off = FREERUN_wrapDifference(r->sector - nearSector, sectors);
      if (span >= 0 ? (off < 0 || off > span) : (off > 0 || off < span)) continue;
      addBlocker(r->player, r->distance, r->heading);
    }
  } else {
    for (int i = 0; i < 11; ++i) {
      const Player* o = TEAM_listPlayer(1 - data.side, i);
      if (!o || players.IsUnavailable(o)) continue;
      const COORD3 q = players.Position(o);
      float d = 0, h = 0;
      AIMATH_distanceAndHeading(&B, &q, &d, &h);
      const float rel = MATH_wrapTurns(h - data.nearPostHeading);
      // Without a matching map the rule is narrower: the middle of the man himself has to lie
      // between the posts.
      if (!(d < goalDistance) || rel < 0 || rel > F) continue;
      addBlocker(o, d, h);
    }
  }
  AI_insertionSort(blockers, n, [](const Gap& a, const Gap& b) { return a.centre > b.centre ? 1 : 0; });
  int count = 0;
  // The covered stretches fill the first entries and the free ones are appended, so a non-null
  // blocker is what tells them apart.
  for (int i = 0; i < n; ++i) data.gaps[count++] = blockers[i];
  auto addFree = [&](float left, float right) {
    if (count < AIBallPossessorData::kMaxGaps) data.gaps[count++] = Gap{left + (right - left) / 2, left, right, 0, nullptr, 0};
  };
  // Everything from the near post up to w is settled. It may start beyond 0 when a man already
  // covers the post.
  float w = 0;
  int i = 0;
  // The chain of blockers covering the near post.
  if (n > 0 && blockers[0].left <= 0) {
    w = blockers[0].right;
    for (i = 1; i < n && blockers[i].left <= w; ++i)
      if (blockers[i].right > w) w = blockers[i].right;
  }
  // Example with F = 0.10 and men covering 0.02 to 0.04, 0.03 to 0.05 and 0.08 to 0.12: the first
  // two merge, the free stretches are 0 to 0.02 and 0.05 to 0.08, and w ends at 0.12, so nothing
  // is left at the far post.
  while (i < n && blockers[i].left < F) {
    if (blockers[i].left > w) addFree(w, blockers[i].left);
    float r = blockers[i].right;
    for (++i; i < n && blockers[i].left <= r; ++i)
      if (blockers[i].right > r) r = blockers[i].right;
    if (r > w) w = r;
  }
  if (w < F) addFree(w, F);
  for (int k = 0; k < count; ++k) {
    Gap& g = data.gaps[k];
    // Width is taken while the edges are still relative; afterwards centre and edges are shifted
    // by the near post's heading and become plain headings.
    g.width = SIM_abs(MATH_wrapTurns(g.right - g.left));
    g.centre = MATH_wrapTurns(g.centre + data.nearPostHeading);
    g.left = MATH_wrapTurns(g.left + data.nearPostHeading);
    g.right = MATH_wrapTurns(g.right + data.nearPostHeading);
  }
  data.gapCount = count;
  data.goalGapsValid = true;
}

// Finds the widest free gap, rates it as E by width, distance and pressure, and lets a good short
// pass, a timer and a random draw hold it back. The target fields change only when it returns
// true; the gap index and the unmarked counter may change even on a refusal.
bool BallPossessorAI::SetupShotTarget(const AIManager::AIStrategyData* strategy) {
  if (!data.goalGapsValid) return false;
  int best = -1;
  for (int i = 0; i < data.gapCount; ++i)
    if (!data.gaps[i].blocker && (best < 0 || data.gaps[i].width > data.gaps[best].width)) best = i;
  if (best < 0) return false;
  // The widest free gap is the shot's whether or not the shot is planned:
  // the shot action weighs its width either way.
  data.gapIndex = best;
  const AIBallPossessorData::GoalGap& gap = data.gaps[best];
  const float w = gap.width, D = data.goalDistance;
  const float pressure = strategy ? strategy->pressure : 0;
  float E = 0;
  if (D < 576) {
    // Close in only the width matters: 5 degrees give 0.5, and more than 10 degrees give more than
    // 1. The excess is kept for the timer and cut off for the weight.
    E = w / (10.0f / 360);
  } else if (D < 1152) {
    // At middle range a shot starts at 0.5. With a gap of 7 degrees or more, a distance of 864
    // gives 0.5 + 0.5 * 0.5 = 0.75.
    E = 0.5f + 0.5f * (1 - PossessorClamp((D - 288) / 1152, 0, 1)) * PossessorClamp(w / (7.0f / 360), 0, 1);
  } else if (D < 1536) {
    const float E0 = w / (10.0f / 360);
    const float attackDirection = data.ownGoalZ > 0 ? 0.5f : 0.0f;
    const float reference = data.tactic.map ? data.tactic.map->orientation : data.goalHeading;
    // The unmarked long shot: not yet past the defence, facing within 50 degrees of straight
    // ahead, low pressure, more than 30 ticks of possession and no opponent within 320.
    const bool unmarked = !data.beyondDefence && MATH_absWrappedTurns(reference - attackDirection) < 0.13888889f &&
                          pressure < 0.3f && D < 1728 && strategy && strategy->possessionTicks > 30 &&
                          (!data.nearestOpponent || data.nearestOpponentDistance > 320);
    // An opponent within 80 takes the whole worth, one at 200 half, one at 320 or more nothing.
    const float n = data.nearestOpponent ? PossessorClamp((data.nearestOpponentDistance - 80) / 240, 0, 1) : 1.0f;
    // Example: a gap of 10 degrees, distance 1248, nobody near and pressure 0.2 give 1 * 0.375 * 1
    // * 0.8 = 0.3.
    const float marked =
        pressure < 0.5f ? PossessorClamp(E0, 0, 1) * (1 - PossessorClamp((D - 288) / 1536, 0, 1)) * n * (1 - pressure) : 0.0f;
    if (unmarked) {
      // Counts decision updates in a row with the carrier unmarked in this range. Past the
      // difficulty's limit the distance and pressure reductions fall away and the width alone
      // decides.
      ++data.unmarkedTicks;
      E = data.unmarkedTicks > data.unmarkedLongShotTicks ? PossessorClamp(E0, 0, 1) : marked;
    } else {
      data.unmarkedTicks = 0;
      E = marked;
    }
  }
  // Beyond 1536 E has stayed 0, and neither the draw nor the timer below lets such a shot through.
  if (PassBeatsShot(FirstPrediction(), data.carrier, data.goalDistance, E)) return false;
  const std::int32_t now = MATCH_tick();
  // E sets both waiting time and patience. At 0.5, K is 30: a new shot needs more than 30 ticks
  // since the last one was planned, and a planned shot is held for fewer than 30 ticks before it
  // lapses.
  const std::int32_t K = SIM_floatToInt(60 * E);
  if (data.targetKind != PLAN_SHOT) {
    if (now - data.shotTimerTick <= 60 - K) return false;
    // The draw is made only once the wait is over, so its chance applies per decision from then
    // on. An E of 1 or more nearly always passes at the first try.
    if (!(E > float(SSRand::Next(kShotTargetTag, 0)) / 65535)) return false;
    // Stamped just for a new shot. Renewing it while the shot is held would keep the plan from
    // ever lapsing.
    data.shotTimerTick = now;
  } else if (now - data.shotTimerTick >= K) {
    return false;
  }
  // Aim at the gap's edge away from the keeper, else its centre.
  float aim = gap.centre;
  if (data.opponentKeeper)
    aim = MATH_absWrappedTurns(gap.left - data.keeperHeading) > MATH_absWrappedTurns(gap.right - data.keeperHeading)
              ? gap.left
              : gap.right;
  const COORD3 B = BALL_state().position;
  COORD3 target{};
  AIMATH_offsetByHeading(&B, PITCH_distanceToBoundaryAlong(&B, aim, 0, 0), aim, &target);
  // Keeps the aim at least 16 inside the post, since the edge of a gap can be the post itself.
  target.x = PossessorClamp(target.x, -(AiPosition::kPostX - 16), AiPosition::kPostX - 16);
  target.z = data.attackedGoalZ;
  target.y = 0;
  data.shotWeight = PossessorClamp(E, 0, 1);
  data.targetPoint = target;
  AIMATH_distanceAndHeading(&data.carrierPosition, &target, &data.targetDistance, &data.targetHeading);
  data.targetKind = PLAN_SHOT;
  data.weight = data.shotWeight;
  // With no prediction behind it, the shot's target cannot be moved by RefreshTargetFromPrediction
  // while the shot is being played.
  data.fromPrediction = false;
  data.passLock = false;
  data.adoptedSlot = nullptr;
  data.targetTick = now;
  return true;
}

// Sets the plan for this update. Each setup either fills the target completely and returns true or
// passes to the next one, and the measuring at the end works on whichever target came out.
void BallPossessorAI::ChooseTarget(const AIManager::AIStrategyData* strategy) {
  AiPlayers& players = *AI_players();
  // Cleared each time; AimAtTarget puts it back when the plan is a pass or cross from a
  // prediction.
  data.receiver = nullptr;
  data.gapIndex = -1;
  const std::int32_t now = MATCH_tick();
  // A new attack mode drops the held target on the tick it is chosen.
  if (strategy && strategy->modeStartTick == now) data.targetSet = false;
  // Any held target (a shot, cross or clearance too) stands until the
  // pass search may look at it again: a plan that lapses does not hand the
  // carrier a pass on the next tick. Each setup stamps its own tick.
  const bool held = data.targetSet;
  // The order is the priority: shot, cross, clearance, then pass. The empty bodies are intended,
  // as the condition has already set the target.
  if (SetupShotTarget(strategy)) {
  } else if (SetupCrossTarget()) {
  } else if (SetupClearanceTarget(strategy)) {
    data.passLock = false;
  } else if (!held || now - data.targetTick >= data.tacticTicks) {
    SetupPassTarget();
  } else {
    // Between searches the target point stays where it is; distance and heading still have to
    // follow the carrier, who keeps moving.
    AimAtTarget();
  }
  data.targetSet = true;
  // A shot's target lies on the goal line, and pulling it 16 inside would spoil the aim. Measuring
  // has to wait until the point is final.
  if (data.targetKind != PLAN_SHOT) PITCH_clampInside(&data.targetPoint.x, &data.targetPoint.z, 16);
  MeasureTarget();
  // The target's nearest opponent.
  data.targetOccupantDistance = 4000;
  for (int j = 0; j < 11; ++j) {
    const Player* o = TEAM_listPlayer(1 - data.side, j);
    if (!o || players.IsUnavailable(o)) continue;
    const float od = PossessorGround(data.targetPoint, players.Position(o));
    if (od < data.targetOccupantDistance) data.targetOccupantDistance = od;
  }
}

bool BallPossessorAI::SetupCrossTarget() {
  if (!(data.inCrossZone || data.inWideDeepZone) || !data.predictionCount) return false;
  data.tactic.carrier = data.carrier;
  const ScoredSlot* best = SUPPORTEVAL_bestCross(data.tactic, data.predictions, data.predictionCount);
  if (!best) return false;
  const COORD3 target = best->slot->info.target;
  const float hl = PITCH_constants().halfLength, hw = PITCH_constants().halfWidth;
  // The receiver's point must be within 864 of a goal line.
  if (!(SIM_abs(target.z) > hl - 864)) return false;
  // The wider he stands, the more a cross is worth.
  const float wide = hw > 480 ? PossessorClamp((SIM_abs(data.carrierPosition.x) - 480) / (hw - 480), 0, 1) : 1.0f;
  // On a half width of 1080, a carrier at x = 780 has a width share of 0.5, so a score of 0.8
  // becomes 0.75 * 0.8 = 0.6 and passes the limit of 0.5 below.
  const float E = (0.5f + 0.5f * wide) * best->score;
  if (!(E > 0.5f)) return false;
  AdoptPrediction(*best, false);
  // Has to follow AdoptPrediction, which marks the plan as a pass and sets the weight to the raw
  // score.
  data.targetKind = PLAN_CROSS;
  data.receiver = best->slot->info.receiver;
  data.weight = E;
  data.targetTick = MATCH_tick();
  return true;
}

bool BallPossessorAI::SetupClearanceTarget(const AIManager::AIStrategyData* strategy) {
  AiPlayers& players = *AI_players();
  const COORD3 P = data.carrierPosition;
  const float L = PITCH_constants().length;
  const std::int32_t kind = players.TargetLineKind(data.carrier);
  const std::int32_t role = players.TargetLineRole(data.carrier);
  // Distance from the halfway line at which clearing starts to be considered. On a length of 3000
  // it is 900 for most, 500 for roles 2 to 4 of line kind 0 and 700 for the others of that kind.
  float zt = L / 2 - L / 5;
  if (kind == 0) zt = role >= 2 && role <= 4 ? L / 2 - L / 3 : L / 2 - (L / 5 + L / 3) / 2;
  const bool ownHalf = (P.z < 0) == (data.ownGoalZ < 0);
  // The last test keeps the division below from a zero or negative span.
  if (!ownHalf || SIM_abs(P.z) < zt || L / 2 <= zt) return false;
  // Falls from 1 at the starting line to 0 at the own goal line: with zt 500 on a length of 3000,
  // a carrier at 1000 gets 0.5.
  const float f = 1 - (SIM_abs(P.z) - zt) / (L / 2 - zt);
  const bool inLane = SIM_abs(P.z - data.ownGoalZ) < 864 && SIM_abs(P.x) < 480;
  const float nd = data.nearestOpponent ? data.nearestOpponentDistance : 4000;
  const float pressure = strategy ? strategy->pressure : 0;
  // Urgent with the kick's bit 17, a keeper pressed in his lane, or a
  // marked carrier beyond the difficulty's limit; otherwise no clearance
  // while no target is held.
  const float s = 30 * f * PossessorClamp(nd / 800, 0, 1);
  // A held target lying in a free run takes away the refusal reason below. That reason is rare
  // anyway: the pressure is at most 1, so f times the opponent's share of 800 has to be under a
  // thirtieth.
  bool heldFree = false;
  if (data.targetSet && data.tactic.map && data.tactic.map->sectorCount > 0) {
    const int sector = data.tactic.map->HeadingToSector(data.targetHeading);
    heldFree = FREERUN_findContaining(sector, data.freeRuns, data.freeRunCount) != nullptr;
  }
  const bool urgent = (BALL_state().kickFlags & 0x20000) != 0 ||
                      (inLane && players.FormationSlot(data.carrier) == 0 && nd < 800) ||
                      !(data.refusalPressure <= s || !data.targetSet || heldFree) ||
                      f * pressure > data.markedRatingLimit;
  // Without urgency the plan being held decides. An urgent clearance needs no held target.
  if (!urgent && !ClearanceForHeldTarget()) return false;
  const PolarOccupancyMap* map = data.tactic.map;
  if (!map || map->sectorCount <= 0 || data.freeRunCount <= 0) return false;
  // Clears along the map's middle direction if that lies in a free run, else along the edge of the
  // nearest run. With no run at all there is no clearance plan.
  int sector = map->HeadingToSector(map->orientation);
  if (!FREERUN_findContaining(sector, data.freeRuns, data.freeRunCount)) {
    int edge = sector;
    if (!FREERUN_findNearest(sector, map, data.freeRuns, data.freeRunCount, &edge)) return false;
    sector = edge;
  }
  COORD3 target;
  // The length grows with depth, so a ball cleared straight up the pitch comes down 960 beyond the
  // halfway line from wherever it is played.
  AIMATH_offsetByHeading(&P, SIM_abs(P.z) + 960, map->SectorToHeading(float(sector)), &target);
  target.y = 0;
  data.targetPoint = target;
  AIMATH_distanceAndHeading(&P, &target, &data.targetDistance, &data.targetHeading);
  data.targetKind = PLAN_CLEARANCE;
  data.fromPrediction = false;
  data.adoptedSlot = nullptr;
  data.weight = 1;
  data.targetTick = MATCH_tick();
  return true;
}

// Says whether the target now held is so risky that the ball should rather be cleared. A target in
// a goal area is enough by itself; the other reasons count in the deep attack modes only.
bool BallPossessorAI::ClearanceForHeldTarget() const {
  if (!data.targetSet) return false;
  if (PITCH_isInAnyGoalArea(&data.targetPoint)) return true;
  if (!AIManager::IsDeepMode(data.attackMode)) return false;
  const PolarOccupancyMap* map = data.tactic.map;
  const FreeRun* run = nullptr;
  if (map && map->sectorCount > 0)
    run = FREERUN_findContaining(map->HeadingToSector(data.targetHeading),
                                 const_cast<FreeRun*>(data.freeRuns), data.freeRunCount);
  // A long target in the central 960 of the pitch, with no free run of at least 4 sectors toward
  // it.
  if (data.targetDistance > 800 && (!run || run->length < 4) && SIM_abs(data.targetPoint.x) < 480) return true;
  const ScoredSlot* e = data.fromPrediction ? AdoptedEntry() : nullptr;
  if (!e) return false;
  const TacticPredictionInfo& info = e->slot->info;
  // The last fifth of the pitch before the own goal. Such a target, or a receiver of line kind 0,
  // is risky once two listed men are within 640 of it.
  const bool deepTarget = SIM_abs(info.target.z - data.ownGoalZ) < PITCH_constants().length / 5;
  const bool backLine = info.receiver && AI_players()->TargetLineKind(info.receiver) == 0;
  if (!deepTarget && !backLine) return false;
  int near = 0;
  for (int i = 0; i < info.nearbyCount && i < TacticPredictionInfo::kMaxNearby; ++i)
    if (info.nearby[i].distanceFromTarget < 640) ++near;
  return near >= 2;
}

// Renews just what depends on the carrier's position. The full measurement with sectors and free
// runs is MeasureTarget's work.
void BallPossessorAI::AimAtTarget() {
  AIMATH_distanceAndHeading(&data.carrierPosition, &data.targetPoint, &data.targetDistance, &data.targetHeading);
  if (data.fromPrediction && data.adoptedSlot && (data.targetKind == PLAN_PASS || data.targetKind == PLAN_CROSS))
    data.receiver = data.adoptedSlot->info.receiver;
}

void BallPossessorAI::AdoptPrediction(const ScoredSlot& p, bool lock) {
  const TacticPredictionInfo& info = p.slot->info;
  data.fromPrediction = true;
  data.adoptedSlot = p.slot;
  // Slots are reused for other predictions, so the instance id is stored beside the pointer;
  // AdoptedEntry compares the two before it trusts the slot.
  data.adoptedInstance = p.slot->instanceId;
  data.targetPoint = info.target;
  data.weight = p.score;
  // A prediction for another man is a pass. One for the carrier himself, or with no receiver, is
  // his own way and counts as no kick.
  data.targetKind = info.receiver && info.receiver != data.carrier ? PLAN_PASS : PLAN_NONE;
  data.passLock = lock;
  // Runs last, as it reads the point, the kind and the slot set above.
  AimAtTarget();
}

// Finds the adopted prediction in this tick's ranked list, or returns null when the slot was
// freed, reused, no longer fits the plan's kind or dropped out of the list. Fetch it anew each
// tick, since the entries are rebuilt.
const ScoredSlot* BallPossessorAI::AdoptedEntry() const {
  if (!data.fromPrediction || !data.adoptedSlot) return nullptr;
  const TacticPredictionSlot* slot = data.adoptedSlot;
  if (!slot->inUse || slot->instanceId != data.adoptedInstance) return nullptr;
  // The receiver is the carrier exactly for a run.
  const bool own = slot->info.receiver == data.carrier;
  if (own != (data.targetKind <= 2)) return nullptr;
  for (int i = 0; i < data.predictionCount; ++i)
    if (data.predictions[i].slot == slot) return &data.predictions[i];
  return nullptr;
}

// Follows the prediction's new point and score but leaves targetTick alone, so the age of the plan
// still counts from its adoption.
bool BallPossessorAI::RefreshTargetFromPrediction() {
  const ScoredSlot* e = AdoptedEntry();
  if (!e) return false;
  data.weight = e->score;
  data.targetPoint = e->slot->info.target;
  AimAtTarget();
  return true;
}

// Null for p means there is nothing better to compare with, so a target still valid is kept.
// Otherwise a higher score, or an age of more than 200 ticks, makes it stale.
bool BallPossessorAI::IsTargetStale(const ScoredSlot* p) const {
  if (!data.targetSet) return true;
  if (data.fromPrediction && !AdoptedEntry()) return true;
  if (!p) return false;
  if (MATCH_tick() - data.targetTick > 200) return true;
  // The carrier's own run is swapped less readily: the new one must lie more than 45 degrees away
  // and beat the old weight by a tenth. Against 0.6 it needs more than 0.66.
  if (p->slot->info.receiver == data.carrier && data.targetKind <= 2) {
    const float h = AIMATH_headingBetween(&data.carrierPosition, &p->slot->info.target);
    return MATH_absWrappedTurns(data.targetHeading - h) > 0.125f && data.weight * 1.1f < p->score;
  }
  return data.weight < p->score;
}

bool BallPossessorAI::ShouldRetarget() const {
  // Only while the carrier cannot play the ball yet, outside the deep
  // attack modes.
  if (data.canAct || AIManager::IsDeepMode(data.attackMode)) return false;
  const float L = PITCH_constants().length;
  // The pressure has to exceed the share of the pitch still to go. At 900 of 3000 that is 0.3, a
  // little over 30 refused updates from 0, as each adds 0.01. Near the goal the carrier gives up
  // his plan sooner.
  if (L > 0 && SIM_abs(data.carrierPosition.z - data.attackedGoalZ) / L < data.refusalPressure) return true;
  if (data.targetDistance > 1600) {
    // The longer the target, the less ground trend is needed: at 2400 more than 0.5, from 3200
    // more than 0.
    const float m = (data.targetDistance - 1600) / 1600;
    return data.groundTrend > 1 - (m < 1 ? m : 1);
  }
  return false;
}

// A shot worth 0.5 or more is never given up for a pass. Below that the first prediction wins if
// it goes to another man, starts within 800, scores over 0.7 and the goal is no farther than 1120.
bool BallPossessorAI::PassBeatsShot(const ScoredSlot* p, const Player* carrier, float goalDistance, float E) {
  if (!p || !p->slot || E >= 0.5f) return false;
  const TacticPredictionInfo& info = p->slot->info;
  return info.receiver != carrier && info.originDistance <= 800 && goalDistance <= 1120 && p->score > 0.7f;
}

// Chooses between the first ranked prediction and the best pass. A pass taken by ShouldRetarget is
// locked, and a locked pass is left only for a better or fresher one, so the plan does not flip
// each tick.
void BallPossessorAI::SetupPassTarget() {
  const std::int32_t now = MATCH_tick();
  data.tactic.planReceiver = nullptr;
  data.tactic.targetKind = data.targetKind;
  const ScoredSlot* bestPass = data.predictionCount ? SUPPORTEVAL_bestPass(data.tactic, data.predictions, data.predictionCount)
                                                    : nullptr;
  // A locked pass is kept while it stays valid, else the best pass
  // replaces it.
  if (data.targetSet && data.passLock) {
    // The refresh runs only when the target is not stale, and it must succeed too; either failure
    // hands the plan to the best pass.
    if (!IsTargetStale(bestPass) && RefreshTargetFromPrediction()) return;
    if (bestPass) {
      AdoptPrediction(*bestPass, true);
      data.targetTick = now;
      return;
    }
    // With no pass to replace it the target is dropped, which makes the stale test below succeed
    // and brings in the first prediction.
    data.targetSet = data.passLock = false;
  }
  // The first of the side's ranked predictions (may be none) replaces a
  // target that is stale, not adopted or gone.
  const ScoredSlot* first = FirstPrediction();
  if (IsTargetStale(first) || !data.fromPrediction || !RefreshTargetFromPrediction()) {
    // Keeping the ball with no prediction returns false and leaves the old tick, so the search is
    // not put off by another interval.
    if (SetTargetFromPrediction(first)) data.targetTick = now;
  }
  if (first && ShouldRetarget() && bestPass) {
    // Saved before the new pass overwrites them: the ground pass compares this point with the
    // later target to see whether the receiver has moved on.
    data.previousTarget = data.targetPoint;
    data.previousTargetDistance = data.targetDistance;
    data.previousTargetHeading = data.targetHeading;
    AdoptPrediction(*bestPass, true);
    data.targetTick = now;
    return;
  }
  data.passLock = false;
}

// Returns false only for the plain fallback of keeping the ball; both other outcomes count as a
// fresh target and get a new tick from the caller.
bool BallPossessorAI::SetTargetFromPrediction(const ScoredSlot* p) {
  if (p) {
    AdoptPrediction(*p, false);
    return true;
  }
  data.fromPrediction = false;
  data.adoptedSlot = nullptr;
  COORD3 target = data.carrierPosition;
  target.y = 0;
  if (data.ballInAir) {
    // A ball in the air with nobody predicted is headed back toward his own
    // goal line.
    target.z += data.ownGoalZ < 0 ? -kHeadBackDistance : kHeadBackDistance;
    data.targetPoint = target;
    data.weight = 1;
    data.targetKind = PLAN_PASS;
    AIMATH_distanceAndHeading(&data.carrierPosition, &target, &data.targetDistance, &data.targetHeading);
    return true;
  }
  // Otherwise he keeps the ball where he stands.
  data.targetPoint = target;
  // A middling weight, so that a prediction scoring over 0.5 replaces it through the stale test.
  data.weight = 0.5f;
  data.targetKind = PLAN_NONE;
  data.targetDistance = 0;
  data.targetHeading = data.carrierFacing;
  return false;
}

// Turns the measurements into the factors the actions multiply into their scores, and into the
// permissions the dribble obeys. It reads the target, approach and dribble measures, so it must
// run after all three are set and before the actions are evaluated.
void BallPossessorAI::UpdateContextWeights(const AIManager::AIStrategyData* strategy) {
  const std::int32_t t = data.targetKind, a = data.actionKind;
  const bool dribblePlan = t == PLAN_NONE || t == PLAN_DRIBBLE || t == 2;
  // Lane: an opponent near the line to the target.
  data.laneWeight = 1;
  if (!dribblePlan && data.nearestOpponent && data.nearestOpponentDistance < 400) {
    const float off = MATH_absWrappedTurns(data.nearestOpponentHeading - data.targetHeading);
    if (off < 0.125f) data.laneWeight = 1 - 8 * off;
  }
  // Facing the target.
  const float b = MATH_absWrappedTurns(data.targetHeading - data.carrierFacing);
  const float pressure = strategy ? strategy->pressure : 0;
  if (pressure > 0.5f) {
    // Under pressure the weight falls evenly over the whole half turn, 0.5 at 90 degrees. With
    // less pressure it reaches 0 at 110 degrees and is 0.5 at 55, so a free carrier turns first.
    data.facingWeight = (0.5f - b) * 2;
    // A shielding carrier turned far from the target turns back slower.
    AiBallControl* control = AI_ballControl();
    if (b > 0.30555556f && control && data.carrier && control->IsShielding(data.carrier)) data.facingWeight *= 0.5f;
  } else data.facingWeight = b > 0.30555556f ? 0.0f : (0.30555556f - b) / 0.30555556f;
  // Ground or lofted: a crowded target takes neither well, a far one
  // rather in the air.
  data.groundWeight = data.loftWeight = 0;
  // Both weights start at 0, and a dribble plan leaves them there. Cross and other kicks fill them
  // in different ways.
  if (t == PLAN_CROSS) {
    // An opponent near the cross's way: along the ground only past his
    // angle, in the air the farther he stands.
    const PossessorMeasure& m = data.targetMeasure;
    if (m.nearOpponent5) {
      const COORD3 ball = BALL_state().position, q = AI_players()->Position(m.nearOpponent5);
      const float hb = AIMATH_headingBetween(&q, &ball), ht = AIMATH_headingBetween(&data.targetPoint, &ball);
      // Seen from the target point and the opponent, the ball's directions must differ by more
      // than 10 degrees; 25 degrees give 0.5 and 40 the full weight.
      data.groundWeight = PossessorClamp((MATH_absWrappedTurns(hb - ht) - 1.0f / 36) * 12, 0, 1);
      // An opponent at 168 halves the weight, one at 336 or beyond leaves it whole.
      data.loftWeight = (m.nearOpponent5Distance < 336 ? m.nearOpponent5Distance : 336.0f) / 336;
    } else {
      data.groundWeight = 1;
      data.loftWeight = 0;
    }
  } else if (!dribblePlan) {
    GroundAndLoftWeights();
  }
  // Steering to the dribble target: it lies in a free run while the
  // approach does not, or, for a shot, a defender or a near keeper stands
  // in the target's sector.
  data.dribbleMode = false;
  if (data.dribbleTargetSet && data.dribbleMeasure.runLength > 0) {
    const bool approachFree = data.approachMeasure.runLength > 0;
    if (t == PLAN_SHOT) {
      const Player* o = data.targetMeasure.sectorOpponent;
      const float od = data.targetMeasure.sectorOpponentDistance;
      if (o) {
        const bool keeper = AI_players()->FormationSlot(o) == 0;
        // For a shot he steers aside when the approach is blocked by an outfielder or by a keeper
        // within 240. He also does so for a keeper within 480 if a free way more than 3 sectors
        // wide lies within 135 degrees of the target.
        data.dribbleMode = (!approachFree && (!keeper || od < 240)) ||
                           (MATH_absWrappedTurns(data.dribbleMeasure.heading - data.targetHeading) < 0.375f &&
                            data.dribbleMeasure.runLength > 3 && keeper && od < 480);
      }
    } else {
      data.dribbleMode = !approachFree;
    }
  }
  // Dribble flags, by where he plays the ball next (the situation's own-goal
  // distance and heading are measured from the next touch).
  const float ownGoalDistance = data.ownGoalDistance, ownGoalHeading = data.ownGoalHeading;
  // The flags judge the way he will really go: the dribble target's heading when he steers by it,
  // else the target's.
  const float h = data.dribbleMode ? data.dribbleTargetHeading : data.targetHeading;
  const float reference = data.tactic.map ? data.tactic.map->orientation : data.goalHeading;
  const float r = MATH_absWrappedTurns(h - reference);
  const float q = MATH_absWrappedTurns(h - ownGoalHeading);
  const float m = MATH_absWrappedTurns(data.carrierTravel - ownGoalHeading);
  // In the first tenth of the pitch, with the heading within 60 degrees of his own goal or his run
  // within 90 degrees of it.
  const bool danger = data.depthFactor < 0.1f && (q < 60.0f / 360 || m < 0.25f);
  // Far enough up for his line, beyond 0.7 of the pitch for anyone, or heading away from his own
  // goal and within 60 degrees of the way forward.
  const bool advanced = (AI_players()->TargetLineKind(data.carrier) > 2 && data.depthFactor > 0.45f) ||
                        data.depthFactor > 0.7f || (q > 0.25f && r < 60.0f / 360);
  const bool nearOwnGoal = ownGoalDistance < 1.2f * AiPosition::kPostX;
  if (t == 1 || a == 1) {
    data.keepBall = true;
    data.sprintAllowed = false;
    data.shieldAllowed = true;
  } else {
    data.shieldAllowed = data.depthFactor > 0.4f;
    const bool passKinds = (t == 3 || t == 4 || t == 6 || t == 7) && a != 5;
    if (passKinds) {
      // A low attack bias frees the carrier to sprint and shield while the pass is being prepared.
      if (strategy && strategy->attackBias < 0.4f) {
        data.keepBall = false;
        data.sprintAllowed = data.shieldAllowed = true;
      } else {
        data.keepBall = !advanced || danger;
        data.sprintAllowed = false;
        // Heading more than 110 degrees off the way forward, he does not shield while waiting to
        // pass.
        if (r >= 0.30555556f) data.shieldAllowed = false;
      }
    } else if (data.dribbleMode) {
      // Steering round a blocked way to the dribble target: he keeps it.
      data.keepBall = true;
      data.sprintAllowed = false;
    } else {
      data.keepBall = !advanced || danger;
      // Comes down to this: a sprint is allowed when there is neither danger nor the own goal
      // within 1.2 post distances.
      data.sprintAllowed = !(danger || (nearOwnGoal != danger));
      data.shieldAllowed = false;
    }
  }
  // Splits a clearance plan between two actions: in the first fifth of the pitch the clearance
  // action takes it, farther up the lob does.
  data.clearanceAllowed = (t == PLAN_CLEARANCE || a == PLAN_CLEARANCE) && data.depthFactor < 0.2f;
}

// Map groups are relative to the team the map was made for. On a map of the other side this side's
// opponents are group 0; on an own map, one with no team or none at all, they are group 1.
int BallPossessorAI::OpponentGroup() const {
  const PolarOccupancyMap* map = data.tactic.map;
  return !map || map->team < 0 || map->team == data.side ? 1 : 0;
}

// Collects all that is known about one point seen from the carrier. It starts from an empty
// record, so without a map the sector, run and opponent fields keep their defaults and callers
// must allow for a null sectorRecord.
void BallPossessorAI::Measure(PossessorMeasure& m, const COORD3& point) const {
  const COORD3 B = data.carrierPosition;
  m = PossessorMeasure{};
  AIMATH_distanceAndHeading(&B, &point, &m.distance, &m.heading);
  // A point where he stands (the ball kept at his feet) lies along his
  // facing, not along the heading of a zero offset.
  if (!(m.distance > 0)) m.heading = data.carrierFacing;
  m.headingFromTouch = AIMATH_headingBetween(&data.nextTouchPoint, &point);
  m.facingOffset = MATH_absWrappedTurns(m.heading - data.carrierFacing);
  m.edgeDistance = PITCH_distanceToBoundaryAlong(&B, m.heading, 0, 0);
  // The heading rounded to the nearest eighth of a circle: 0.3 becomes 0.25. The half is added
  // away from 0 so negative headings round the same way.
  const float rounded = MATH_wrapTurns(float(SIM_floatToInt(m.heading * 8 + (m.heading < 0 ? -0.5f : 0.5f))) / 8);
  m.edgeDistance8 = PITCH_distanceToBoundaryAlong(&B, rounded, 0, 0);
  const PolarOccupancyMap* map = data.tactic.map;
  if (!map || map->sectorCount <= 0) return;
  m.sector = map->HeadingToSector(m.heading);
  const int middle = map->HeadingToSector(map->orientation);
  // Outside a free run both edges point at the map's middle sector and the length stays at its
  // default, which is why readers test runLength before the edges.
  m.runStart = m.runEnd = middle;
  if (const FreeRun* run = FREERUN_findContaining(m.sector, const_cast<FreeRun*>(data.freeRuns), data.freeRunCount)) {
    m.runLength = run->length;
    m.runStart = run->start;
    m.runEnd = run->end;
  }
  const PolarOccupancyMap::Sector& rec = map->SectorAt(m.sector);
  m.sectorRecord = &rec;
  const int group = OpponentGroup();
  // The ids in a sector are stored from the view of the map's team, so the group decides which one
  // names this side's opponent.
  if (const PolarOccupancyMap::Record* r = map->GetRecord(group, group == 1 ? rec.opponentId : rec.mateId)) {
    m.sectorOpponent = r->player;
    m.sectorOpponentDistance = r->distance;
  }
  if (const PolarOccupancyMap::Record* r = POLARMAP_findNearestAround(m.heading, group, map, 5)) {
    m.nearOpponent5 = r->player;
    m.nearOpponent5Distance = r->distance;
  }
  if (const PolarOccupancyMap::Record* r = POLARMAP_findNearestAround(m.heading, group, map, 3)) {
    m.nearOpponent3 = r->player;
    m.nearOpponent3Distance = r->distance;
  }
}

// Bends a point into the nearest free run at the same distance from the carrier. When it returns
// false, point and measure are untouched and the direct way stands.
bool BallPossessorAI::AdjustApproach(COORD3& point, PossessorMeasure& m) const {
  const PolarOccupancyMap* map = data.tactic.map;
  if (!map || map->sectorCount <= 0) return false;
  int edge = m.sector;
  const FreeRun* run =
      FREERUN_findContainingOrNearest(m.sector, map, const_cast<FreeRun*>(data.freeRuns), data.freeRunCount, &edge);
  if (!run) return false;
  // A sector of the run near the measured one, an eighth of the circle
  // inside its edges where the run allows.
  const int k = FREERUN_pickSector(m.sector, run->start, run->end, map->sectorCount, map->sectorCount / 8);
  // The bend is limited to 45 degrees. A run farther round pulls the approach toward it without
  // turning the carrier all the way.
  const float off = PossessorClamp(MATH_wrapTurns(map->SectorToHeading(float(k)) - m.heading), -0.125f, 0.125f);
  const float heading = MATH_wrapTurns(m.heading + off);
  AIMATH_offsetByHeading(&data.carrierPosition, m.distance, heading, &point);
  point.y = 0;
  // Point and record must describe the same place, so the record is rebuilt; sector, run and
  // opponents can all differ after the bend.
  Measure(m, point);
  return true;
}

void BallPossessorAI::MeasureTarget() {
  Measure(data.targetMeasure, data.targetPoint);
  data.targetDistance = data.targetMeasure.distance;
  data.targetHeading = data.targetMeasure.heading;
  // The target's own measure stays straight for the kick, while a copy is bent for the run. That
  // is how the carrier can run one way and aim another.
  data.approachMeasure = data.targetMeasure;
  data.approachPoint = data.targetPoint;
  AdjustApproach(data.approachPoint, data.approachMeasure);
  data.approachHeading = data.approachMeasure.heading;
}

void BallPossessorAI::MeasureDribbleTarget() {
  // Clamped before measuring, so that heading and distance belong to the point inside the pitch.
  PITCH_clampInside(&data.dribbleTarget.x, &data.dribbleTarget.z, 16);
  data.dribbleTarget.y = 0;
  Measure(data.dribbleMeasure, data.dribbleTarget);
  AdjustApproach(data.dribbleTarget, data.dribbleMeasure);
  data.dribbleTargetHeading = data.dribbleMeasure.heading;
}

void BallPossessorAI::UpdateDribbleTarget() {
  data.dribbleTargetSet = false;
  data.dribbleFromPrediction = false;
  // The plan as the support evaluation measures it.
  SupportEvalInfo& I = data.tactic;
  I.targetKind = data.targetKind;
  I.actionKind = data.actionKind;
  I.fromPrediction = data.fromPrediction;
  // The receiver counts only for a plan from a prediction; for other plans the evaluation is told
  // there is none.
  I.planReceiver = data.fromPrediction ? data.receiver : nullptr;
  I.planHeading = data.targetHeading;
  I.planSectorOpponent = data.targetMeasure.sectorOpponent;
  const PolarOccupancyMap* map = I.map;
  const COORD3 at = data.carrierPosition;
  FreeRun* runs = data.freeRuns;
  const std::int32_t now = MATCH_tick();
  if (map && map->sectorCount > 0) {
    // A predicted dribble is preferred. The blocked-way fallback below is tried only when there is
    // none.
    if (const ScoredSlot* best = SUPPORTEVAL_bestDribble(I, data.predictions, data.predictionCount)) {
      // The predicted run's point, turned into the nearest free way.
      COORD3 T = best->slot->info.target;
      float d = 0, h = 0;
      AIMATH_distanceAndHeading(&at, &T, &d, &h);
      const int sector = map->HeadingToSector(h);
      int edge = sector;
      if (!FREERUN_findContaining(sector, runs, data.freeRunCount) &&
          FREERUN_findNearest(sector, map, runs, data.freeRunCount, &edge))
        AIMATH_offsetByHeading(&at, d, map->SectorToHeading(float(edge)), &T);
      data.dribbleFromPrediction = true;
      data.dribbleTarget = T;
      data.dribbleTargetSet = true;
      data.dribbleTargetTick = now;
    } else {
      // The target's way is blocked: 400 along the nearest free run.
      const int sector = map->HeadingToSector(data.targetHeading);
      int edge = sector;
      // No target is set when the direct way already lies in a free run, nor when there is no run
      // to turn to; the carrier then follows the approach.
      if (!FREERUN_findContaining(sector, runs, data.freeRunCount) &&
          FREERUN_findNearest(sector, map, runs, data.freeRunCount, &edge)) {
        AIMATH_offsetByHeading(&at, 400, map->SectorToHeading(float(edge)), &data.dribbleTarget);
        data.dribbleTargetSet = true;
        data.dribbleTargetTick = now;
      }
    }
  }
  if (data.dribbleTargetSet) MeasureDribbleTarget();
}

// Counts how long an opponent runs shoulder to shoulder with the carrier and, past the
// difficulty's limit, replaces the dribble target with a way out. The count must be kept each
// tick, as a single tick apart sets it back to 0.
bool BallPossessorAI::UpdateJostle() {
  AiPlayers& players = *AI_players();
  const Player* o = data.nearOppCount > 0 ? data.nearOpps[0] : nullptr;
  if (!o) {
    data.jostleTicks = 0;
    return false;
  }
  const COORD3 at = data.carrierPosition, q = players.Position(o);
  // Alongside means within 96, the carrier faster than 5.25 and both running within 30 degrees of
  // each other. A carrier level with or past the defence just runs on.
  const bool alongside = !data.beyondDefence && data.carrierSpeed > 5.25f && PossessorGround(at, q) < 96 &&
                         MATH_absWrappedTurns(players.MoveDirection(o) - data.carrierTravel) < 1.0f / 12;
  data.jostleTicks = alongside ? data.jostleTicks + 1 : 0;
  // With a limit of 20 the breakaway starts on the 21st tick in a row.
  if (data.jostleTicks <= data.jostleStartTicks) return false;
  // Break away: a quarter of the circle off the run, away from him.
  const float toOpp = AIMATH_headingBetween(&at, &q);
  const float away = MATH_wrapTurns(toOpp + 0.5f);
  // An opponent at a positive angle from the run is on the side of rising headings, so the turn
  // goes the other way, and the reverse.
  const float side = MATH_wrapTurns(toOpp - data.carrierTravel) > 0 ? -0.25f : 0.25f;
  float heading = away;
  const PolarOccupancyMap* map = data.tactic.map;
  if (map && map->sectorCount > 0) {
    const float turned = MATH_wrapTurns(data.carrierTravel + side);
    // The quarter turn is taken only into a free run; otherwise he heads straight away from the
    // opponent.
    if (FREERUN_findContaining(map->HeadingToSector(turned), data.freeRuns, data.freeRunCount)) heading = turned;
  }
  data.actionKind = PLAN_NONE;
  data.dribbleTargetSet = true;
  data.dribbleFromPrediction = false;
  AIMATH_offsetByHeading(&at, 400, heading, &data.dribbleTarget);
  data.dribbleTarget.y = 0;
  data.dribbleTargetTick = MATCH_tick();
  // Measured whatever the plan: the dribble steers by this heading.
  MeasureDribbleTarget();
  // With no kick planned the target itself moves to the way out. A pass, shot or cross keeps its
  // target and only the steering changes.
  if (data.targetKind <= 2) {
    data.targetPoint = data.dribbleTarget;
    data.fromPrediction = false;
    data.adoptedSlot = nullptr;
    AimAtTarget();
    // AimAtTarget renews just distance and heading, so the rest of the target's measure is copied
    // from the dribble's, which describes the same point.
    data.targetMeasure = data.dribbleMeasure;
  }
  return true;
}

void BallPossessorAI::GroundAndLoftWeights() {
  const PolarOccupancyMap* map = data.tactic.map;
  if (!map || map->sectorCount <= 0) {
    // Without a map the nearest opponent to the target is the one thing left to judge by.
    data.groundWeight = data.targetOccupantDistance < 240 ? 0.4f : 1.0f;
    data.loftWeight = data.targetOccupantDistance < 240 ? 0.1f : 0.0f;
    return;
  }
  // The target's sector as the map around the ball sees it.
  const COORD3 B = BALL_state().position;
  float d = 0, h = 0;
  AIMATH_distanceAndHeading(&B, &data.targetPoint, &d, &h);
  const int sector = map->HeadingToSector(h);
  const PolarOccupancyMap::Sector& rec = map->SectorAt(sector);
  const float r = rec.nearestDistance;
  if (rec.state == PolarOccupancyMap::CONTESTED) {
    // In a contested sector, a nearest man more than 320 short of the target speaks for playing
    // over him, so the loft weight rises to 0.5 and the ground weight falls to 0.1.
    data.groundWeight = r < d - 320 ? 0.1f : 0.2f;
    data.loftWeight = r < d - 320 ? 0.5f : 0.3f;
  } else if (rec.state == PolarOccupancyMap::OPPONENT && r < d + 160) {
    // The opponent's sector blocks the ground only if its nearest man is no more than about 160
    // beyond the target; otherwise the tests below decide.
    data.groundWeight = 0.1f;
    data.loftWeight = 0.9f;
  } else if (FREERUN_findContaining(sector, data.freeRuns, data.freeRunCount)) {
    data.groundWeight = 1;
    data.loftWeight = 0;
  } else if (rec.nearestDistance < 240) {
    data.groundWeight = 0.4f;
    data.loftWeight = 0.1f;
  } else {
    int edge = sector;
    if (FREERUN_findNearest(sector, map, data.freeRuns, data.freeRunCount, &edge)) {
      const float angle = MATH_absWrappedTurns(map->SectorToHeading(float(edge)) - map->SectorToHeading(float(sector)));
      // The farther the nearest free run, the more the lofted ball is favoured: 20 degrees away
      // give 0.5, 40 or more give 1. The ground weight stays 0 in this case.
      data.loftWeight = 9 * angle < 1 ? 9 * angle : 1.0f;
    } else {
      data.groundWeight = 0.6f;
    }
  }
}

// A kick of 960 or more needs a low ball, a body turned far enough toward the target and some
// speed; shorter ones are always possible.
bool BallPossessorAI::CanPlayLongNow() const {
  const float d = data.targetDistance;
  if (d < 960) return true;
  if (data.nextTouchPoint.y > 32 || BALL_state().position.y > 48) return false;
  // Example at 1680: b is 0.5, so he must face within 110 degrees of the target and move at 3.75
  // or faster. At 2880 it tightens to 60 degrees and 6.
  const float b = PossessorClamp((d - 480) / 2400, 0, 1);
  if (MATH_absWrappedTurns(data.targetHeading - data.carrierFacing) > (60 + 100 * (1 - b)) / 360) return false;
  return data.carrierSpeed >= 1.5f + 4.5f * b;
}

// Decides whether the plan is carried out now or the carrier first takes the ball on, answered as
// 2. The later tests override the earlier ones, so their order matters.
std::int32_t BallPossessorAI::DecideActionKind(const AIManager::AIStrategyData* strategy) const {
  const std::int32_t t = data.targetKind;
  const bool dribblePlan = t == 0 || t == 1 || t == 2;
  const bool deep = AIManager::IsDeepMode(data.attackMode);
  // Stays this way while the carrier cannot act yet, unless one of the overrides below applies.
  std::int32_t k = AIBallPossessorData::kNoAction;
  if (data.canAct) {
    // A free dribble way more than 3 sectors wide. In the deep modes it holds back an immediate
    // kick while no opponent is within 800; outside them it draws the carrier away from a blocked
    // target.
    const bool longRun = data.dribbleTargetSet && data.dribbleMeasure.runLength > 3;
    const std::int32_t ahead = data.nextTouchTick - MATCH_tick();
    if (data.longTouch || dribblePlan) {
      k = 2;
    } else if (t == PLAN_CLEARANCE || (deep && (!longRun || data.nearestOpponentDistance < 800))) {
      k = t;
    } else if (data.targetSet && data.targetMeasure.runLength == 0 && longRun) {
      k = 2;
      const PolarOccupancyMap* map = data.tactic.map;
      const float reference = map ? map->orientation : data.goalHeading;
      // A shot from under 864 is taken after all when the dribble way would lead him more than 120
      // degrees off the way forward.
      if (t == PLAN_SHOT && data.targetDistance < 864 &&
          MATH_absWrappedTurns(data.dribbleMeasure.heading - reference) > 1.0f / 3)
        k = PLAN_SHOT;
    } else if ((data.nextTouchKnown && ahead < 8) || !CanPlayLongNow() ||
               (t == PLAN_SHOT && data.beyondDefence && data.targetSet && data.targetDistance > 1120)) {
      // He keeps the ball for now when the touch is less than 8 ticks off, the kick is too long
      // for his stance, or he is past the defence and still more than 1120 from a shot.
      k = 2;
    } else {
      k = t;
    }
  }
  // Pressed in a deep attack mode, he plays the plan at once, whatever was decided above.
  if (deep && strategy && strategy->pressure > 0.5f) k = t;
  if (!dribblePlan && t != PLAN_SHOT) {
    COORD3 ahead{};
    AIMATH_offsetByHeading(&BALL_state().position, data.carrierSpeed * 8, data.targetHeading, &ahead);
    // Eight ticks of his run toward the target would take the ball off the pitch, so there is no
    // time to dribble first.
    if (!PITCH_isOnPitch(&ahead, 0)) k = data.canAct ? t : 0;
  }
  // updateCount counts this update: the first releaseTicks updates wait.
  if (t == PLAN_PASS && data.updateCount <= data.releaseTicks) return data.canAct ? 2 : 0;
  return k;
}

std::int32_t BallPossessorAI::PickBestAction() const {
  // Highest score first; scores within 0.001 tie and keep table order, so
  // every peer picks the same action.
  int order[kActions];
  for (int i = 0; i < kActions; ++i) {
    int j = i;
    // Differences are cut to thousandths: 0.5004 against 0.5 is a tie and keeps the table order,
    // 0.502 moves ahead. The insertion keeps earlier entries first, so a tie goes to the lower
    // index.
    while (j > 0 && std::int32_t((actions[i]->score - actions[order[j - 1]]->score) * 1000) > 0) {
      order[j] = order[j - 1];
      --j;
    }
    order[j] = i;
  }
  // If even the best score is 0 there is no candidate, and the first table entry must not be taken
  // by default.
  return actions[order[0]]->score == 0 ? AIBallPossessorData::kNoAction : order[0];
}

void BallPossessorAI::Update(Player* key, AIManager& manager) {
  // The manager's pad is adopted once and then kept. Until there is a pad the other Update returns
  // without doing anything.
  if (!pad) pad = manager.pad.get();
  Update(key, &manager.strategy);
}

// One tick of the carrier's play: facts first, then the plan, then the choice of an action and its
// execution on the pad. While a touch or a charge is under way the running action is only
// continued.
void BallPossessorAI::Update(const Player* carrier, const AIManager::AIStrategyData* strategy) {
  // The reset comes before anything is read, so no plan, kick state or timer of the previous
  // carrier leaks into this tick.
  if (carrier != data.carrier) ResetForCarrier(carrier);
  if (!data.carrier || !pad) return;
  data.ballInAir = PossessorBallInAir(data.side);
  // These four steps build on each other: the touch point feeds the depth, the depth feeds the
  // free runs, and the map feeds the goal gaps.
  UpdateCarrierFlags();
  ++data.updateCount;
  UpdateSituation();
  UpdateTacticInfo(strategy);
  ComputeGoalGaps();
  const std::int32_t running = data.chosenAction;
  // A new choice is made when no action is running, or when neither a touch nor a charging button
  // is in progress. Switching in the middle of either would let go of a half-charged kick.
  if (running == AIBallPossessorData::kNoAction || (!data.touchPending && !PadBusy())) {
    data.attackMode = strategy ? strategy->attackMode : 0;
    ChooseTarget(strategy);
    // A dribble target is kept for the relay interval.
    if (!data.dribbleTargetSet || MATCH_tick() - data.dribbleTargetTick >= data.relayTicks) UpdateDribbleTarget();
    // Counted every update (a held dribble target skips its update). The
    // breakaway's dribble target is the plan's way out; what the carrier
    // does now is decided from the plan afterwards.
    UpdateJostle();
    // With the ball in the air there is no dribbling first, so the plan itself is the decision.
    data.actionKind = data.ballInAir ? data.targetKind : DecideActionKind(strategy);
    UpdateContextWeights(strategy);
    bool refused[kActions];
    // Each action is evaluated, since the pick compares the scores of all of them; the refusals
    // are kept for the one that gets chosen.
    for (int i = 0; i < kActions; ++i) refused[i] = !actions[i]->Evaluate(data, *pad, false);
    std::int32_t best = PickBestAction();
    if (best == AIBallPossessorData::kNoAction && data.ballInAir) {
      // Nothing scored but the ball is in the air and has to be met: near the own goal it is
      // cleared by table entry 6, elsewhere a forced header is prepared.
      if (data.nearOwnGoal) {
        best = 6;
      } else {
        data.forcedPass = true;
        // Evaluated a second time because forcedPass is set only now, and that call is what fills
        // in the header's heading and power.
        refused[1] = !groundPass.Evaluate(data, *pad, false);
        best = 1;
      }
    }
    // A kick released for a touch that has passed with the ball still at
    // the carrier's feet was lost (the touch never took it): chosen again,
    // it is set up afresh, or its released button would hold the ball.
    bool lostKick = false;
    if (best == data.chosenAction && (best <= 2 || best == 5)) {
      const PossessorKickAction* k = static_cast<const PossessorKickAction*>(actions[best]);
      lostKick = k->released && MATCH_tick() > k->releasedForTick + kLostKickTicks;
    }
    // The choice has not changed, so the block below would not set the action up; the fresh setup
    // reopens the button and draws new errors.
    if (lostKick) actions[best]->SetupToExecute(data, *pad);
    if (best != data.chosenAction) {
      data.chosenAction = best;
      // Setup runs on a change of action and not each tick, which is what keeps the drawn errors
      // and the held button steady over a kick.
      if (best != AIBallPossessorData::kNoAction) actions[best]->SetupToExecute(data, *pad);
    }
    if (data.chosenAction == AIBallPossessorData::kNoAction) {
      data.chosenRefused = false;
    } else {
      actions[data.chosenAction]->Execute(data, *pad);
      // Stored for the next update, where it raises or lowers the refusal pressure.
      data.chosenRefused = refused[data.chosenAction];
    }
  } else {
    data.forcedPass = false;
    // The target still follows its prediction during the kick, so the aim tracks a moving
    // receiver. A target without a valid prediction keeps its last measure.
    if (data.targetSet && RefreshTargetFromPrediction()) MeasureTarget();
    if (!data.dribbleTargetSet || MATCH_tick() - data.dribbleTargetTick >= data.relayTicks) UpdateDribbleTarget();
    UpdateJostle();
    UpdateContextWeights(strategy);
    AIBallPossessorActionBase* a = actions[running];
    // The continuing form moves the headings but keeps variant and power, so the button already
    // held stays the right one.
    data.chosenRefused = !a->Evaluate(data, *pad, true);
    a->Execute(data, *pad);
  }
  lastUpdateTick = MATCH_tick();
}
