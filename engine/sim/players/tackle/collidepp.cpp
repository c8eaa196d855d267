// Players are solid to each other: each player's collision pass over his
// neighbours pushes overlapping pairs apart by shares of the overlap, lets a
// runner hurdle a player on the ground, turns a hard bump into a body impact,
// settles the aerial duel of two contesting players and steers a positioning
// player around a crossing one. A pair is settled once a tick, by the first
// of the two to run his pass: the order of the players is part of the match.
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"

using namespace tackle;

namespace {

constexpr const char* kBounceTag = SSRAND_TAG(collidepp_processBounce);
constexpr const char* kJumpTag = SSRAND_TAG(collidepp_processGroundAvoidance);
// Anyone closer than 240 is looked at in the pass. With nobody within 144 the pass is skipped
// until 5 ticks after the last one.
constexpr float kNeighbourRange = 240;
constexpr float kFarNeighbour = 144;
// Radius of the circle put round the other player's position ten ticks ahead when testing for a
// crossing path.
constexpr float kSteerRadius = 62.4f;
// The neutral weight of the momentum shares (the match data carries none).
constexpr float kNeutralWeight = 75;

// Tuning values read from the settings on first use and kept from then on, so a later change of a
// setting has no effect here until TACKLE_resetCollideSettings clears them.
struct CollideSettings {
  bool read = false;
  std::int32_t checkBones = 0;
  float foulTotal = 0, foulDiff = 0, winnerFallDiff = 0, winnerStumbleDiff = 0, loserFallTotal = 0;
};
CollideSettings g_set;

const CollideSettings& Tuning() {
  if (!g_set.read) {
    const Settings& s = Settings::Instance();
    g_set.checkBones = s.GetIntOr("COLLISION_CHECK_BONES_FOR_SLIDEANIM", 0);
    g_set.foulTotal = s.GetFloat("INAIR_FOULTOTALTHRESHOLD");
    g_set.foulDiff = s.GetFloat("INAIR_FOULDIFFTHRESHOLD");
    g_set.winnerFallDiff = s.GetFloat("INAIR_WINNERFALLDIFFTHRESHOLD");
    g_set.winnerStumbleDiff = s.GetFloat("INAIR_WINNERSTUMBLEDIFFTHRESHOLD");
    g_set.loserFallTotal = s.GetFloat("INAIR_LOSERFALLTOTALTHRESHOLD");
    g_set.read = true;
  }
  return g_set;
}

bool InTask(const Player* p, std::initializer_list<std::int32_t> tasks) {
  for (std::int32_t t : tasks)
    if (p->task == t) return true;
  return false;
}

bool IsKeeper(const Player* p) { return p && p->slot == 0; }
bool BallInHands() { return (BALL_state().status & BALLSTATUS_IN_HANDS) != 0; }

// A tackler or stripper and his target.
bool IsTargetOf(const Player* p, const Player* target) {
  // The pass drops such a pair before any test, so a tackler is neither pushed off his target nor
  // bumped by him here.
  return (p->task == kTaskBallTackle || p->task == kTaskStrip) && TACKLE_fields(p).opponent == target;
}

// A player in one of these sequences is not counted as in the air when the pass calls the bounce,
// so the bounce does not start a fall for him on top of the one playing.
bool IsCannedFallGroup(const Player* p) {
  const MOVERT::Sequence* s = p->actor ? p->actor->GetCurrentSequence() : nullptr;
  return s && s->GetKind() == MOVERT::kKindCanned && s->category == 6 && (s->flags & 0x20);
}

// The touch flag of the player's touch plan counts only in the tasks that
// plan touches (the snapshot keeps it after he leaves them).
bool TouchFlag(const Player* p) {
  return p->touchFlag != 0 && InTask(p, {kTaskDribble, kTaskFirstTouch, kTaskFollowThrough});
}

float Sign(float x) { return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f); }


// Bends p's run round q. s and h are p's speed and travel heading, q10 is where q will be in ten
// ticks. It acts only above speed 1.5 and with q less than 100 degrees off p's facing or his
// travel. The new target lies 15 ticks ahead, turned 1/16 turn to the side away from q10: with h =
// 0 and q10 at heading 0.05, sigma is 1 and the new heading is -0.0625.
void SteerAround(Player* p, Player* q, const COORD3& q10, float s, float h) {
  if (s <= 1.5f) return;
  const float g = p->GetHeadingToPlayer(q);
  const float a = MATH_absWrappedTurns(g - Facing(p)), b = MATH_absWrappedTurns(g - h);
  if ((a < b ? a : b) >= 0.2777778f) return;
  const float t = p->GetHeadingTo(q10);
  const float sigma = Sign(MATH_wrapTurns(t - h));
  const float A = MATH_wrapTurns(h - sigma / 16);
  const COORD3 target = Along(p->Position(), 15 * s, A);
  ORBAActor* actor = p->actor;
  actor->SetTargetPosition(target, 0);
  actor->SetSpeedLimit(s < actor->maxSpeed ? s : actor->maxSpeed);
  actor->accelUp = LOCO_getAcceleration(s, p);
}

}  // namespace

// The radius is stored in the player's fields, and every overlap test reads it from there, so it
// has to be set for both players of a pair before their distance is judged. The wide radius for a
// lying player applies only with the bone test on, which then checks that the bodies really meet.
void collidepp_setRadius(Player* p, bool boneTest) {
  if (!p) return;
  const bool wide = (boneTest && BALLCONTACT_isOnGround(p) && BALLCONTACT_areLimbsStretched(p)) ||
                    (IsKeeper(p) && BallInHands());
  TACKLE_fields(p).collisionRadius = wide ? 40.0f : 20.0f;
}

// Fills out, and outDistances if given, with the players closer than range, team 0 first and then
// by index, which fixes the order in which pairs are settled. The arrays need room for 22. Returns
// the nearest distance found, or the pitch length when nobody is in range; the pass uses that
// value to decide whether it can skip ticks.
float collidepp_gatherNeighbours(const Player* p, float range, Player** out, float* outDistances, std::int32_t* count) {
  float nearest = PITCH_constants().length;
  std::int32_t n = 0;
  const COORD3 at = p->Position();
  for (int side = 0; side < 2; ++side) {
    TEAM_DEF_T& team = TEAM_getRecord(side);
    for (int i = 0; i < team.playerCount && i < 11; ++i) {
      Player* q = team.players[i];
      if (!q || q == p || !q->actor || q->unavailable) continue;
      const float d = MATH_sqrt(GroundDistanceSq(at, q->Position()));
      if (d >= range) continue;
      if (n < 22) {
        out[n] = q;
        if (outDistances) outDistances[n] = d;
        ++n;
      }
      if (d < nearest) nearest = d;
    }
  }
  *count = n;
  return nearest;
}

// Whether a, running roughly the way he faces, should hurdle b lying in front of him. The pass
// asks this only for a pair already within the sum of their radii. With a's radius at 20, b must
// still be more than 20 away, since nearer than that a is already over him, and the two must still
// overlap two ticks ahead.
bool collidepp_isGroundAvoidance(Player* a, Player* b) {
  TacklePlayerFields& fa = TACKLE_fields(a);
  const std::int32_t now = SIM_now();
  if (IsKeeper(a) || BALLCONTACT_isOnGround(a) || now < fa.avoidUntilTick) return false;
  if (InTask(a, {kTaskDribble, kTaskFirstTouch, kTaskFollowThrough})) return false;
  if (InTask(b, {kTaskDribble, kTaskFirstTouch}) && BALL_state().position.y > 48) return false;
  if (InTask(a, {kTaskMarkBall, kTaskBallTackle, kTaskStrip, 7, kTaskFallen, kTaskWait, 37, 36, kTaskKeeperCharge}))
    return false;
  if (IsOpponent(a, b) && b->task == kTaskDribble) return false;
  if (MATH_absWrappedTurns(a->actor->GetMoveDirectionRelative()) > 0.125f) return false;
  if (MATH_absWrappedTurns(a->GetHeadingToPlayer(b) - Facing(a)) > 0.25f) return false;
  const float d = MATH_sqrt(GroundDistanceSq(a->Position(), b->Position()));
  if (d <= fa.collisionRadius || !BALLCONTACT_isOnGround(b)) return false;
  Skeleton s;
  // Without a skeleton this test is passed over and does not prevent the jump.
  if (IMPACT_skeletonOf(a, &s) && s.bones[3].y > 60) return false;
  const float r = fa.collisionRadius + TACKLE_fields(b).collisionRadius;
  return GroundDistanceSq(a->PredictPosition(2), b->PredictPosition(2)) <= r * r;
}

void collidepp_processGroundAvoidance(Player* a, Player*) {
  if (Speed(a) < 4.5f) return;
  // The number is drawn before the sequence is looked up, so a missing animation still uses up one
  // draw. Moving it below the return would change the draws that follow.
  const std::uint32_t r = SSRand::Next(kJumpTag, 0);
  const char* name = (r & 1) ? "PLAYER_JUMP_KEEPER_A_VARIATION" : "FLICK_JUMPOVER";
  const MOVERT::AnimBank* bank = a->actor->Bank();
  const MOVERT::Sequence* s = bank ? bank->FindSequence(name) : nullptr;
  if (!s || s->GetKind() != MOVERT::kKindCanned) return;
  const auto* canned = static_cast<const MOVERT::CannedSequence*>(s);
  const float length = canned->GetDuration();
  // The wait task and avoidUntilTick both last as long as the animation. Until that tick a neither
  // starts another hurdle nor gives an impact: at tick 1000 with a length of 30, both are possible
  // again from 1030.
  PLAYER_setTask(a, kTaskWait, true, 0, SIM_floatToInt(length), nullptr);
  a->actor->PlayCannedSequence(canned, Facing(a), 0, 1, 8, false, nullptr, nullptr, 0, 0, 0);
  TACKLE_fields(a).avoidUntilTick = SIM_now() + SIM_floatToInt(length);
}

// Whether the contact is hard enough for a body impact. The relative speed needed depends on the
// pair: 3 if b is tackling or stripping, 6 against an opponent, 8.75 against a teammate.
bool collidepp_isImpact(Player* a, Player* b) {
  TacklePlayerFields& fa = TACKLE_fields(a);
  if (IsKeeper(a) || SIM_now() < fa.avoidUntilTick || BALLCONTACT_isOnGround(a)) return false;
  if (InTask(a, {kTaskWait, 7, kTaskKeeperCharge, 25, kTaskFallen, kTaskStrip, 36, 37})) return false;
  const bool bTackles = InTask(b, {kTaskBallTackle, kTaskStrip});
  // A tackler has an impact only with another tackler or stripper, and then without a speed test;
  // the pass has already found the two in reach.
  if (a->task == kTaskBallTackle) return bTackles;
  const BALL_STATE_DEF& ball = BALL_state();
  if (a->task == kTaskMarkBall) {
    const Player* next = nullptr;
    if (!BALL_getNextTouch(&next, nullptr, nullptr, false)) next = nullptr;
    // A player marking the ball gives no impact to the one who has it, controls it or touches it
    // next, nor to the one he is challenging.
    if (ball.possessor == b || ball.controller == b || next == b || TACKLE_fields(b).challenger == a) return false;
  }
  const float c = bTackles ? 3.0f : (IsOpponent(a, b) ? 6.0f : 8.75f);
  if ((InTask(a, {kTaskDribble, kTaskFirstTouch}) || InTask(b, {kTaskDribble, kTaskFirstTouch})) &&
      ball.position.y > 48)
    return false;
  if (a->task == kTaskFirstTouch && a->previousTask == kTaskBallTackle && InTask(b, {kTaskFallen, kTaskWait}))
    return false;
  // The distance is measured again from the present positions, because an earlier pair in the same
  // pass may have moved a since the neighbours were gathered.
  const float r = fa.collisionRadius + TACKLE_fields(b).collisionRadius;
  if (GroundDistanceSq(a->Position(), b->Position()) > r * r) return false;
  const COORD3 va = a->actor->ComputeVelocity(), vb = b->actor->ComputeVelocity();
  const float dx = va.x - vb.x, dy = va.y - vb.y, dz = va.z - vb.z;
  return MATH_sqrt(dx * dx + dy * dy + dz * dz) >= c;
}

void collidepp_processImpact(Player* a, Player* b, bool aOnFeet, bool bOnFeet) {
  // If b is tackling or stripping he becomes the attacker, whichever of the two runs the pass. The
  // match report below still names the pair in pass order.
  const bool swapped = InTask(b, {kTaskBallTackle, kTaskStrip});
  Player* attacker = swapped ? b : a;
  Player* victim = swapped ? a : b;
  const BALL_STATE_DEF& ball = BALL_state();
  IMPACT_FLAGS flags{};
  flags.foulProne = IsOpponent(a, b) && ball.possessor == b && b->task == kTaskDribble;
  flags.strict = flags.victimReacts = swapped;
  flags.attackerMayFall = !swapped && aOnFeet;
  flags.reactionsOn = bOnFeet;
  if (IMPACT_resolve(attacker, victim, flags, 1, 0, 0)) MATCHREPORT_Challenge(a, b, 2, 0, 0, 0, 1);
}

// Divides the overlap. A control value is the percentage of the push its owner takes: 0 stands
// firm and leaves it to the other. With radii 40, distance 28 and a limit of 9 in open play, the
// overlap of 12 is cut to 9; an aControl of 30 then moves a by 2.7 and leaves 6.3 for b.
BounceSplit collidepp_split(float radiusSum, float d, std::int32_t aControl, std::int32_t bControl, bool bLocked,
                            bool openPlay, float pushLimit) {
  BounceSplit s{};
  // If b cannot be moved, a takes it all. A value of 100 against a b who can still be moved counts
  // as half, not as the whole.
  s.aShare = (bControl == 0 || bLocked) ? 1.0f : (aControl == 100 ? 0.5f : float(aControl) / 100);
  s.overlap = radiusSum - d;
  // Deeper overlaps are worked off over several ticks in open play; in other game states the whole
  // overlap goes at once.
  if (openPlay && s.overlap > pushLimit) s.overlap = pushLimit;
  return s;
}

// The lower score wins, and sum and diff are the closing momentum and a's lead in it. Scores of 20
// for a and 14 for b give k = -6: b wins with control 0 and a takes the whole push with 100. The
// loser always gets reaction 1 or 2, the winner one only if the loser brought enough more
// momentum.
AerialOutcome collidepp_aerialDuel(float scoreA, float scoreB, float sum, float diff) {
  const CollideSettings& t = Tuning();
  AerialOutcome o{};
  const float k = scoreB - scoreA;
  // Scores less than 3.2 apart are shared by a random draw, with the smaller part of the push for
  // the better score and no reaction for either. The random stream advances only in this case.
  if (SIM_abs(k) < 3.2f) {
    const std::int32_t r = k >= 0 ? SSRand::NextInRange(20, 50, kBounceTag, 0) : SSRand::NextInRange(50, 80, kBounceTag, 0);
    o.aControl = r;
    o.bControl = 100 - r;
    return o;
  }
  if (k <= -3.2f) {
    o.aControl = 100;
    o.bControl = 0;
    o.bReaction = diff > t.winnerFallDiff ? 2 : (diff > t.winnerStumbleDiff ? 1 : 0);
    o.aReaction = sum > t.loserFallTotal ? 2 : 1;
  } else {
    o.aControl = 0;
    o.bControl = 100;
    o.aReaction = diff < -t.winnerFallDiff ? 2 : (diff < -t.winnerStumbleDiff ? 1 : 0);
    o.bReaction = sum > t.loserFallTotal ? 2 : 1;
  }
  return o;
}

namespace {

// Lower is better: the ground distance to the player's own touch point, scaled down by attribute
// 16, less up to 40 for the time his current animation has run. At distance 30 with attribute 80
// and 6 into the animation it is 30 * 0.8 - 24 = 0.
float DuelScore(const Player* p) {
  const COORD3 at = p->Position();
  float s = MATH_sqrt(GroundDistanceSq(at, p->touchPoint)) * (1 - 0.0025f * float(p->GetAttribute(16, false)));
  const MOVERT::SeqInstPtr& cur = p->actor->CurrentInstance();
  float time = cur ? cur->GetTime() : 0.0f;
  s -= 4 * (time < 10 ? time : 10.0f);
  // Within 960 of the goal line at his team's end, attribute 7 lowers the score further. A player
  // without a team is treated as end 0.
  const float edge = PITCH_constants().halfLength - 960;
  const std::int32_t end = p->team ? p->team->end : 0;
  if ((end == 1 && at.z > edge) || (end == 0 && at.z < -edge)) s -= 0.16f * float(p->GetAttribute(7, false));
  return s;
}

// The next-touch claim: tick and height (99999 and 1600 without one).
void Claim(const Player* p, std::int32_t* tick, float* height, COORD3* point) {
  // The height of 1600 is far above the 48 that marks a low ball, so a player without a claim
  // cannot by himself turn an aerial duel into a contest on the ground.
  COORD3 at{0, 1600, 0};
  std::int32_t t = 99999;
  if (!DRIBBLE_getOwnClaim(p, &t, &at)) {
    t = 99999;
    at = COORD3{0, 1600, 0};
  }
  *tick = t;
  *height = at.y;
  *point = at;
}

// The part of the velocity that points along the heading, negative when he moves the other way.
// Heading 0 is +z and a quarter turn is +x. At the neutral weight the factor is 1, so the result
// equals a speed.
float Momentum(const Player* p, float towards) {
  const COORD3 v = p->actor->ComputeVelocity();
  const float along = v.x * MATH_sinTurns(towards) + v.z * MATH_cosTurns(towards);
  return along * kNeutralWeight / 75;
}

// Applied to a player shoved by more than 0.1 while dribbling or taking a first touch; without a
// claim there is nothing to change.
void LoseTouch(Player* p) {
  if (!InTask(p, {kTaskDribble, kTaskFirstTouch})) return;
  if (!DRIBBLE_players()) return;
  DRIBBLE_INFO_DEF* info = DRIBBLE_players()->Info(p);
  DribblePlayerFields* f = DRIBBLE_players()->Fields(p);
  if (!info || info->claimTick <= 0) return;
  info->ballSerial = -2;
  if (f) f->touchSerial = 0;
}

}  // namespace

// Settles one overlapping pair: who gives way is decided once, while the control value is still
// -1, then the overlap is divided, both are slowed and moved, and falls in the air are started. d
// is the distance from when the neighbours were gathered.
void collidepp_processBounce(Player* a, Player* b, float d, bool aInAir, bool bInAir) {
  const CollideSettings& t = Tuning();
  TacklePlayerFields& fa = TACKLE_fields(a);
  TacklePlayerFields& fb = TACKLE_fields(b);
  const std::int32_t now = SIM_now();
  const float pushLimit = (BallInHands() && (IsKeeper(a) || IsKeeper(b))) ? 11.0f : 9.0f;
  const float radii = fa.collisionRadius + fb.collisionRadius;
  // A player who has finished his pass this tick has already settled his pairs, so the second of
  // the two leaves this one alone.
  if (d > radii || fa.collisionPassTick == now || fb.collisionPassTick == now) return;
  const float H = a->GetHeadingToPlayer(b);
  // Each momentum is measured towards the other player. With a closing at 6 and b at 2, S is 8 and
  // D is 4.
  const float m0 = Momentum(a, H), m1 = Momentum(b, MATH_wrapTurns(H + 0.5f));
  const float S = m0 + m1, D = m0 - m1;
  if (ControlValue(a) == -1) {
    const float sa = DuelScore(a), sb = DuelScore(b);
    a->fallReport = b->fallReport = 0;
    a->fallKind = b->fallKind = 0;
    // The sum equals twice the larger of the two momenta, 12 for 6 and 2. Above the threshold, the
    // player with clearly less momentum gets the fall report.
    if (SIM_abs(D) + S > t.foulTotal) {
      if (D > t.foulDiff) b->fallReport = 1;
      else if (D < -t.foulDiff) a->fallReport = 1;
    }
    std::int32_t ta, tb;
    float ha, hb;
    COORD3 pa, pb;
    Claim(a, &ta, &ha, &pa);
    Claim(b, &tb, &hb, &pb);
    // If either claim is for a low ball, the earlier claim stands firm and the other takes the
    // whole push. Ticks less than 6 apart, such as 100 and 104, count as equal, and the player
    // nearer the ball wins, with a favoured on a tie.
    if (ha < 48 || hb < 48) {
      bool aFirst;
      const std::int32_t gap = ta - tb;
      if (gap >= 6 || gap <= -6) {
        aFirst = ta < tb;
      } else {
        const COORD3 ball = BALL_state().position;
        aFirst = GroundDistanceSq(a->Position(), ball) <= GroundDistanceSq(b->Position(), ball);
      }
      SetControlValue(a, aFirst ? 0 : 100);
      SetControlValue(b, aFirst ? 100 : 0);
    } else {
      const AerialOutcome o = collidepp_aerialDuel(sa, sb, S, D);
      SetControlValue(a, o.aControl);
      SetControlValue(b, o.bControl);
      a->fallKind = o.aReaction;
      b->fallKind = o.bReaction;
    }
  } else if (a->task == kTaskFollowThrough && aInAir && a->fallState == 0 && (a->taskTicks == 0 || fa.bumpCount == 0)) {
    a->fallKind = S > 4 ? 2 : 1;
  }
  fa.lastBumpTick = now;
  ++fa.bumpCount;
  const bool bLocked = !(now > fb.collisionLockTick);
  // A player who cannot be pushed does not count the bump either.
  if (!(ControlValue(b) == 0 || bLocked)) {
    fb.lastBumpTick = now;
    ++fb.bumpCount;
  }
  const BounceSplit split = collidepp_split(radii, d, ControlValue(a), ControlValue(b), bLocked,
                                            GAME_flow().gameState == GS_IN_PLAY, pushLimit);
  const float o = split.overlap, w = split.aShare;
  const float delta = MATH_wrapTurns(H - Travel(a));
  // When b is within 20 degrees of a's line of travel, the push is turned until it is 20 degrees
  // off it, so a slips past instead of being sent straight back. With delta 0.02 the nudge is
  // about 0.036.
  const float nudge = SIM_abs(delta) < 1.0f / 18 ? Sign(delta) * (1.0f / 18 - SIM_abs(delta)) : 0.0f;
  const COORD3 aNew = Along(a->Position(), -o * w, MATH_wrapTurns(H + nudge));
  collidepp_slowDown(a, -o * w, MATH_wrapTurns(H + nudge));
  const bool standing = a->task == kTaskStand;
  // A player in the stand task keeps his place and b is moved by a's share instead.
  const float bShare = standing ? o * w : o * (1 - w);
  const COORD3 bNew = Along(b->Position(), bShare, H);
  collidepp_slowDown(b, bShare, H);
  // Shoves of 0.1 or less start no fall, and a fall already under way keeps its state and its
  // other player.
  if (-o * w < -0.1f && aInAir && a->fallState == 0) {
    a->fallState = 1;
    a->fallOther = b;
  }
  if (o * (1 - w) > 0.1f && bInAir && b->fallState == 0) {
    b->fallState = 1;
    b->fallOther = a;
  }
  if (-o * w < -0.1f) LoseTouch(a);
  if (o * (1 - w) > 0.1f) LoseTouch(b);
  if (!standing) a->actor->SetPosition(aNew);
  b->actor->SetPosition(bNew);
}

// Takes speed from a player pushed against his travel, up to 3 a call; a negative push means the
// opposite of heading. At speed 7 a push of -5 with the other player dead ahead leaves 4. Pushes
// from behind or square to the travel cost nothing, nor do speeds of 3 or less.
void collidepp_slowDown(Player* p, float push, float heading) {
  const float v = Speed(p);
  if (v <= 3) return;
  if (push < 0) heading = MATH_wrapTurns(heading + 0.5f);
  if (MATH_absWrappedTurns(Travel(p) - heading) <= 0.25f || p->actor->slideTicks > 0) return;
  const float cut = SIM_abs(push) < 3 ? SIM_abs(push) : 3.0f;
  const float speed = v - cut > 0 ? v - cut : 0.0f;
  if (p->actor->IsCurrentMoveGroup())
    static_cast<MOVERT::MoveGroupInstance*>(p->actor->CurrentInstance().get())->SetSpeed(speed);
  else
    markball_setInstanceSpeed(p, speed);
}

// One player's pass for the tick. The early returns leave collisionPassTick alone, so a neighbour
// who does run his pass can still settle the pair with him.
void collidepp_processPlayer(Player* p) {
  if (!p || !p->actor) return;
  TacklePlayerFields& f = TACKLE_fields(p);
  const std::int32_t now = SIM_now();
  if (ControlValue(p) == 0 || !(now > f.collisionLockTick)) {
    // A zero distance keeps the far-neighbour skip below from applying on his next free tick.
    f.nearestPlayerDistance = 0;
    f.bumpCount = 0;
    return;
  }
  if (f.nearestPlayerDistance > kFarNeighbour && now - f.collisionPassTick < 5) {
    f.bumpCount = 0;
    return;
  }
  const bool boneTest = Tuning().checkBones != 0;
  collidepp_setRadius(p, boneTest);
  Player* near[22];
  float dist[22];
  std::int32_t count = 0;
  f.nearestPlayerDistance = collidepp_gatherNeighbours(p, kNeighbourRange, near, dist, &count);
  if (count > 0) {
    const COORD3 P = p->Position();
    const float s = Speed(p), h = Travel(p);
    const COORD3 P10 = Along(P, 10 * s, h);
    const bool moveGroup = p->actor->IsCurrentMoveGroup();
    for (std::int32_t i = 0; i < count; ++i) {
      Player* q = near[i];
      if (IsTargetOf(p, q) || IsTargetOf(q, p)) continue;
      // A player whose duel is undecided meets only others in the same state; anyone else settles
      // with him in his own pass.
      if (ControlValue(p) == -1 && ControlValue(q) != -1) continue;
      collidepp_setRadius(q, boneTest);
      const float d = dist[i];
      if (d <= f.collisionRadius + TACKLE_fields(q).collisionRadius) {
        if (boneTest) {
          bool skip = false;
          for (Player* lying : {p, q}) {
            if (!BALLCONTACT_isOnGround(lying) || !BALLCONTACT_areLimbsStretched(lying)) continue;
            // The wide radius of a lying player is only a rough reach, so the pair is dropped if
            // the bodies do not actually overlap.
            if (!IMPACT_findBodyOverlap(lying, lying == p ? q : p, nullptr)) skip = true;
          }
          if (skip) continue;
        }
        const bool tA = TouchFlag(p), tB = TouchFlag(q);
        // Two undecided duellers go straight to the bounce, which decides the duel. For others a
        // hurdle rules out an impact, but the push apart follows in either case.
        if (!(ControlValue(p) == -1 && ControlValue(q) == -1)) {
          if (collidepp_isGroundAvoidance(p, q)) collidepp_processGroundAvoidance(p, q);
          else if (collidepp_isImpact(p, q)) collidepp_processImpact(p, q, !tA, !tB);
        }
        // A player already reacting (a jump or a fall) may have left the
        // pass's reach this tick.
        collidepp_processBounce(p, q, d, tA && !IsCannedFallGroup(p), tB && !IsCannedFallGroup(q));
      } else if (p->task == kTaskPosition && moveGroup && q != p->marking && q != p->secondMark) {
        // With no contact yet, a positioning player checks whether his next ten ticks of travel
        // cross the circle round q's predicted place; t1 and t2 are fractions of that stretch.
        const COORD3 Q10 = Along(q->Position(), 10 * Speed(q), Travel(q));
        float t1 = 0, t2 = 0;
        if (AIMATH_lineCircleIntersection(&P, &P10, &Q10, kSteerRadius, &t1, &t2) && t1 <= 1 && t2 >= 0)
          SteerAround(p, q, Q10, s, h);
      }
    }
  }
  // The count survives only while bumps come on successive passes; one from a neighbour's pass
  // earlier in this tick keeps it too.
  if (f.lastBumpTick != now) f.bumpCount = 0;
  // Written last because the bounce refuses a pair whose player already carries this tick; set
  // earlier, it would block all of p's own pairs.
  f.collisionPassTick = now;
}

void TACKLE_resetCollideSettings() { g_set = CollideSettings{}; }
