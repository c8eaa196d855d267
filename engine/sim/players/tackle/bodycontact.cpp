// The ball against the players' bodies: each tick the ball's move is swept
// against the 15 capsules of the players near it (each capsule moving from
// its previous to its current pose), the first hit moves the ball back to
// the contact point and knocks it off the body; a forearm contact while
// blocking may be a hand ball. Also: the lying test and the contact lockout
// the goalkeeping raises.
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/compositeinst.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/scriptball/scriptball.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"

using namespace tackle;

namespace {

struct ContactMatch {
  std::int32_t handBalls = 0;
  std::int32_t lockoutTick = -1000;
  bool handBallsOn = true;
  // "HAND_BALLS_MAX", read once per match (-1: no limit).
  bool maxRead = false;
  std::int32_t handBallsMax = -1;
  // The ball motion of the last tackle contact.
  std::int32_t lastTackleSerial = -1;
};
ContactMatch g_contact;

// The sweep's sub-steps along the ball's move, before the bisection.
constexpr int kSweepSteps = 8;
constexpr int kSweepRefine = 12;


// The point of segment a-b nearest to p: its parameter and squared distance.
float PointSegment(const COORD3& a, const COORD3& b, const COORD3& p, float* s) {
  const COORD3 d = Sub(b, a);
  const float l2 = Dot(d, d);
  float u = l2 > 0 ? Dot(Sub(p, a), d) / l2 : 0.0f;
  u = u < 0 ? 0.0f : (u > 1 ? 1.0f : u);
  if (s) *s = u;
  const COORD3 c = Lerp(a, b, u);
  const COORD3 e = Sub(p, c);
  return Dot(e, e);
}

// The bone ends of a capsule row, with the goalkeeper's longer forearms and
// the head reaching past the crown.
void CapsuleEnds(const Skeleton& s, std::int32_t row, bool goalkeeper, COORD3* a, COORD3* b) {
  const BODY_CAPSULE& c = kBodyCapsuleTable[row];
  *a = s.bones[c.boneA];
  *b = s.bones[c.boneB];
  const COORD3 d = Sub(*b, *a);
  if (goalkeeper && (row == 4 || row == 6)) *b = {b->x + 0.6f * d.x, b->y + 0.6f * d.y, b->z + 0.6f * d.z};
  if (row == 0) *a = {a->x - 0.9f * d.x, a->y - 0.9f * d.y, a->z - 0.9f * d.z};
}

const MOVERT::Sequence* CurrentSequence(const Player* p) {
  return p && p->actor ? p->actor->GetCurrentSequence() : nullptr;
}

bool InBlockAnimation(const Player* p) {
  const MOVERT::Sequence* s = CurrentSequence(p);
  if (!s || s->GetKind() != MOVERT::kKindCanned) return false;
  return (s->category == 18 && (s->flags & 0x10)) || (s->category == 40 && (s->flags & 1));
}

std::int32_t HandBallsMax() {
  if (!g_contact.maxRead) {
    g_contact.handBallsMax = Settings::Instance().GetIntOr("HAND_BALLS_MAX", -1);
    g_contact.maxRead = true;
  }
  return g_contact.handBallsMax;
}

const Player* Toucher() {
  const BALL_STATE_DEF& b = BALL_state();
  return b.possessor ? b.possessor : (b.lastPossessor ? b.lastPossessor : b.lastKicker);
}

bool SameSide(const Player* a, const Player* b) { return a && b && a->team == b->team; }

}  // namespace

void TACKLE_resetContactRecords() { g_contact = ContactMatch{}; }
void BALLCONTACT_suspendUntil(std::int32_t ticks) {
  const std::int32_t until = SIM_now() + ticks;
  if (until > g_contact.lockoutTick) g_contact.lockoutTick = until;
}
void TACKLE_noteTackleSerial(std::int32_t serial) { g_contact.lastTackleSerial = serial; }
std::int32_t BALLCONTACT_handBallCount() { return g_contact.handBalls; }
void BALLCONTACT_setHandBallsOn(bool on) { g_contact.handBallsOn = on; }

bool BALLCONTACT_isOnGround(const Player* p) {
  if (!p) return false;
  if (p->task == kTaskFallen) return true;
  if (p->slot == 0 && (p->task == 16 || p->task == 17 || p->task == 18 || p->task == 21 || p->task == kTaskStrip))
    return true;
  const MOVERT::Sequence* s = CurrentSequence(p);
  if (!s || s->GetKind() != MOVERT::kKindCanned) return false;
  switch (s->category) {
    case 10:
    case 24:
    case 25:
    case 32:
      return true;
    case 15:
      return (s->flags & (1u << 12)) != 0;
    case 17:
      return (s->flags & (1u << 19)) != 0;
    case 18:
      return (s->flags & (1u << 5)) != 0;
    case 6:
      return (s->flags & 0x200) != 0;
    default:
      return false;
  }
}

bool BALLCONTACT_areLimbsStretched(const Player* p) {
  Skeleton s;
  if (!IMPACT_skeletonOf(p, &s)) return false;
  // The two feet against the pelvis, on the ground.
  for (int bone : {20, 24})
    if (GroundDistanceSq(s.bones[bone], s.bones[1]) > 48 * 48) return true;
  return false;
}

bool BALLCONTACT_sweep(const Skeleton& previous, const Skeleton& current, bool goalkeeper, const COORD3& ball0,
                       const COORD3& ball1, BODY_CONTACT* out, float* hitT) {
  bool found = false;
  float bestT = 2;
  for (std::int32_t row = 0; row < kBodyCapsules; ++row) {
    COORD3 a0, b0, a1, b1;
    CapsuleEnds(previous, row, goalkeeper, &a0, &b0);
    CapsuleEnds(current, row, goalkeeper, &a1, &b1);
    const float reach = kBodyCapsuleTable[row].radius + kBallRadius;
    const float r2 = reach * reach;
    // Boxes around the ball's move and the moving bone reject far capsules.
    float lo[3], hi[3];
    const COORD3 pts[4] = {a0, b0, a1, b1};
    for (int k = 0; k < 3; ++k) {
      lo[k] = 1e30f;
      hi[k] = -1e30f;
    }
    for (const COORD3& q : pts) {
      const float v[3] = {q.x, q.y, q.z};
      for (int k = 0; k < 3; ++k) {
        lo[k] = v[k] < lo[k] ? v[k] : lo[k];
        hi[k] = v[k] > hi[k] ? v[k] : hi[k];
      }
    }
    const float bl[3] = {ball0.x < ball1.x ? ball0.x : ball1.x, ball0.y < ball1.y ? ball0.y : ball1.y,
                         ball0.z < ball1.z ? ball0.z : ball1.z};
    const float bh[3] = {ball0.x > ball1.x ? ball0.x : ball1.x, ball0.y > ball1.y ? ball0.y : ball1.y,
                         ball0.z > ball1.z ? ball0.z : ball1.z};
    bool apart = false;
    for (int k = 0; k < 3; ++k)
      if (bl[k] > hi[k] + reach || bh[k] < lo[k] - reach) apart = true;
    if (apart) continue;
    // The earliest time of the tick at which the ball's centre lies within
    // reach of the moving bone.
    auto within = [&](float t) {
      return PointSegment(Lerp(a0, a1, t), Lerp(b0, b1, t), Lerp(ball0, ball1, t), nullptr) <= r2;
    };
    float t = -1;
    if (within(0)) {
      t = 0;
    } else {
      for (int i = 1; i <= kSweepSteps; ++i) {
        const float ti = float(i) / kSweepSteps;
        if (!within(ti)) continue;
        float lo_t = float(i - 1) / kSweepSteps, hi_t = ti;
        for (int k = 0; k < kSweepRefine; ++k) {
          const float mid = 0.5f * (lo_t + hi_t);
          if (within(mid)) hi_t = mid;
          else lo_t = mid;
        }
        t = hi_t;
        break;
      }
    }
    if (t < 0 || t >= bestT) continue;
    bestT = t;
    found = true;
    if (out) {
      const COORD3 a = Lerp(a0, a1, t), b = Lerp(b0, b1, t), p = Lerp(ball0, ball1, t);
      float s = 0;
      PointSegment(a, b, p, &s);
      COORD3 n = Sub(p, Lerp(a, b, s));
      const float len = MATH_sqrt(Dot(n, n));
      if (len > 0) n = {n.x / len, n.y / len, n.z / len};
      else n = {0, 1, 0};
      const BODY_CAPSULE& c = kBodyCapsuleTable[row];
      const float dev = SIM_abs(0.5f - s);
      const float m = dev < 0.5f ? dev : 0.5f;
      out->row = row;
      out->normal = n;
      out->point = p;
      out->weight = (0.5f - m) * 2 * c.w2 + m * 2 * c.w1;
      const COORD3 va = Sub(a1, a0), vb = Sub(b1, b0);
      out->bodyVelocity = Lerp(va, vb, s);
    }
  }
  if (hitT) *hitT = found ? bestT : -1;
  return found;
}

bool BALLCONTACT_test(Player* p, bool deflect, BODY_CONTACT* out) {
  if (!p || !p->actor) return false;
  TacklePlayerFields& f = TACKLE_fields(p);
  const std::int32_t now = SIM_now();
  if (f.contactEvalTick == now) return f.lastContactTick == now;
  BALL_STATE_DEF& b = BALL_state();
  if (p->noBallCollision) return false;
  if (g_contact.lastTackleSerial == b.motionSerial && b.ticksSinceLaunch < 6 && b.position.y < 16 && p->task == kTaskFallen)
    return false;
  const COORD3 at = p->Position();
  const float d2 = GroundDistanceSq(at, b.position);
  if (d2 > 9216 || b.position.y > 160) return false;
  const bool keeper = p->slot == 0;
  if (d2 > (keeper ? 9216.0f : 2304.0f)) {
    const COORD3 next{b.position.x + b.velocity.x, 0, b.position.z + b.velocity.z};
    if (MATH_sqrt(GroundDistanceSq(at, next)) > MATH_sqrt(d2) + 8.75f) return false;
  }
  float r = 144;
  if (!keeper) {
    Skeleton s;
    const MOVERT::Sequence* seq = CurrentSequence(p);
    float u = 72;
    if (!(seq && seq->GetKind() == MOVERT::kKindMoveGroup) && IMPACT_skeletonOf(p, &s)) u = s.bones[3].y;
    float c = u / 72;
    c = c < -1 ? -1.0f : (c > 1 ? 1.0f : c);
    // sin(acos c) = sqrt(1 - c^2).
    r = 144 * MATH_sqrt(1 - c * c);
    if (r < 48) r = 48;
  }
  if (d2 > r * r) return false;
  Skeleton cur, prev;
  if (!IMPACT_skeletonOf(p, &cur)) return false;
  if (!IMPACT_previousSkeletonOf(p, &prev)) prev = cur;
  BODY_CONTACT c{};
  c.row = kBodyCapsules;
  f.contactEvalTick = now;
  if (!BALLCONTACT_sweep(prev, cur, keeper, b.previousPosition, b.position, &c, nullptr)) return false;
  c.ballMove = Sub(b.position, b.previousPosition);
  c.groundSpeed = b.groundSpeed;
  BallContactRecord rec{c.normal};
  if (!BALL_testSurfaceContact(rec, c.weight, &c.bodyVelocity)) return false;
  // Invisible walls keep the contact point on the pitch.
  if (b.physics.invisibleWalls) {
    const PitchConstants& k = PITCH_constants();
    const float hx = k.halfWidth - kBallRadius - 1, hz = k.halfLength - kBallRadius - 1;
    c.point.x = c.point.x < -hx ? -hx : (c.point.x > hx ? hx : c.point.x);
    c.point.z = c.point.z < -hz ? -hz : (c.point.z > hz ? hz : c.point.z);
  }
  b.previousPosition = b.position;
  b.position = c.point;
  f.lastContactTick = now;
  f.lastContactPoint = c.point;
  f.lastRowHit = c.row;
  b.passReceiver = nullptr;
  BALL_setPossessor(p, 0);
  BALL_releasePossessor(p, false, true);
  if (deflect) BALLCONTACT_respond(p, &c);
  if (out) *out = c;
  return true;
}

void BALLCONTACT_respond(Player* p, BODY_CONTACT* c) {
  if (!p || !c) return;
  BALL_STATE_DEF& b = BALL_state();
  // The body's push is limited to the player's speed + 10.
  COORD3 v = c->bodyVelocity;
  const float limit = Speed(p) + 10;
  const float len = MATH_sqrt(Dot(v, v));
  if (len > limit && len > 0) v = {v.x * limit / len, v.y * limit / len, v.z * limit / len};
  const BallContactRecord rec{c->normal};
  const COORD3 before = c->ballMove;
  if (!BALL_knockByBody(p, rec, c->weight, &v)) {
    b.position = b.previousPosition;
    return;
  }
  const bool keeper = p->slot == 0;
  if (c->row == 4 || c->row == 6) {
    if (keeper) {
      b.lastTouchKickFlags = b.kickFlags;
    } else {
      // The angle between the ball's move before and its velocity after.
      const float h0 = MATH_atan2Turns(before.x, before.z), h1 = MATH_atan2Turns(b.velocity.x, b.velocity.z);
      const bool turned = MATH_absWrappedTurns(h1 - h0) > 1.0f / 6;
      if (turned && (InBlockAnimation(p) || strip_isJustStarted(p)) && GAME_flow().gameState == GS_IN_PLAY && g_contact.handBallsOn)
        BALLCONTACT_reportHandBall(p);
    }
  }
  if (!keeper) {
    BALL_setLastTouchKind(128);
    const std::int32_t t = p->task;
    if (b.position.y > 32 && c->groundSpeed > 20 && t != 6 && t != 7 && t != kTaskDribble && t != kTaskFirstTouch &&
        t != kTaskFollowThrough && t != 37) {
      if (b.possessor == p) BALL_setPossessor(nullptr, 0);
      if (b.controller == p) BALL_setController(nullptr);
      PLAYER_startFall(p, nullptr, 5, 1, p->GetHeadingToBall(), 0);
    }
  }
  if (p->task == kTaskFirstTouch && b.position.y > 16) PLAYER_setTask(p, kTaskWait, false, 0, 10, nullptr);
  // A ball that meets a positioned player slowly enough to be taken on is
  // taken on; the body alone only knocks it on wherever his run points
  // (into his own goal when he is running back).
  if (p->task == kTaskPosition && !b.possessor && c->groundSpeed < 25) DRIBBLE_enterTouchState(p, 0);
}

void BALLCONTACT_reportHandBall(Player* p) {
  if (!p) return;
  const std::int32_t max = HandBallsMax();
  if (max >= 0 && g_contact.handBalls >= max) return;
  if (GAME_flow().gameState != GS_IN_PLAY || (GAME_flow().matchFlags & MF_PRESENTATION)) return;
  TacklePlayerFields& f = TACKLE_fields(p);
  const std::int32_t now = SIM_now();
  if (now < f.handBallLockoutTick || p->slot == 0) return;
  const std::int32_t t = p->task;
  if (t == 37 || t == kTaskFallen || t == kTaskBallTackle || t == kTaskFollowThrough) return;
  if (t == kTaskWait && BALLCONTACT_isOnGround(p)) return;
  const COORD3 at = p->Position();
  if (!PITCH_isOnPitch(&at, 0) || (p->team && PITCH_isInPenaltyAreaOfEnd(p->team->end, &at, 0))) return;
  f.handBallLockoutTick = now + 4;
  // The rules read a hand ball as foul type 2 with no victim.
  RulesFoulPayload e{};
  e.fouler = p;
  e.foulType = 2;
  e.clearFoul = 1;
  e.source = 1;
  EVENTBUS_send(55, &e, sizeof e);
  ++g_contact.handBalls;
}

bool BALLCONTACT_update() {
  BALL_STATE_DEF& b = BALL_state();
  const std::int32_t now = SIM_now();
  // A presentation that holds play keeps the bodies off the ball.
  if (GAME_flow().matchFlags & MF_PRESENTATION) return false;
  if (b.possessor && b.possessor->slot == 0) return false;
  if (b.position.y > 144 || now < g_contact.lockoutTick) return false;
  const std::int32_t state = GAME_flow().gameState;
  for (int side = 0; side < 2; ++side) {
    TEAM_DEF_T& team = TEAM_getRecord(side);
    for (int i = 0; i < team.playerCount && i < 11; ++i) {
      Player* p = team.players[i];
      if (!p || p->unavailable || !p->actor) continue;
      TacklePlayerFields& f = TACKLE_fields(p);
      if (state != GS_DEAD_BALL && b.possessor) {
        if (p == b.possessor) continue;
        if (p->slot != 0 && p->task != kTaskMarkBall && p->task != kTaskStrip && f.postTackleCount <= 0) continue;
      }
      if (b.lastKickerOfMotion == p || f.kickSerial == b.motionSerial || now < f.postContactTick) continue;
      const Player* toucher = Toucher();
      if (p->slot != 0) {
        const bool shot = toucher && !SameSide(toucher, p) && BALL_isGoalPredicted() && b.groundSpeed > 15 &&
                          ((b.velocity.z > 0) == (b.position.z > 0));
        if (!BALLCONTACT_test(p, true, nullptr)) continue;
        const bool block = p->task == kTaskWait && CurrentSequence(p) && CurrentSequence(p)->category == 18;
        SendTackleEvent(shot ? 136 : (block ? 137 : 75), p, nullptr, 0, 0);
        return true;
      }
      const bool save = toucher && !SameSide(toucher, p) && BALL_isGoalPredicted();
      // Only a shot kept out is counted a save (a pass running into his
      // goal that he stops is not), so the saves never outnumber the
      // shots on target.
      const bool shot = save && BALL_isShotGoingIn();
      if (!BALLCONTACT_test(p, true, nullptr)) continue;
      BALL_noteKeeperTouch(p, save);
      SendTackleEvent(135, p, nullptr, 0, 0);
      if (shot && !BALL_isGoalPredicted() && state != GS_PENALTY) STATS_recordSaveOfBall(p->Side(), p->id);
      return true;
    }
  }
  return false;
}

// --- the ball in the hands -----------------------------------------------------
// While a goalkeeper or a thrower carries the ball it follows the hand that
// his animation's ball keys name (or, with no key, the hand of the keeper's
// ball-carrying walk), and a key's last tick lets it go.

namespace {

constexpr int kTagFirstHand = 57;
constexpr int kTagSecondHand = 58;
constexpr int kBoneFirstHand = 17;
constexpr int kBoneSecondHand = 11;
// Key points are stored in 1/1024 units.
constexpr float kKeyUnit = 1.0f / 1024.0f;
// The ball's place in the hand of the keeper's ball-carrying walk.
constexpr float kCarryPoint[3] = {7, -4, 6};
constexpr int kOpenPlay = 9;

std::int16_t KeyI16(const MOVERT::SequenceTag& t, std::uint32_t offset) {
  return static_cast<std::int16_t>(t.U16(offset));
}

bool Mirrored(const Player* p) {
  return p && p->actor && p->actor->IsCurrentCannedMirrored();
}

// The one sequence of a blended pair (the bracket of a blended contact or
// a composite at its parameter) with its weight, or false for a plain one.
bool BlendedPair(const Player* p, const MOVERT::CannedSequence** lower, const MOVERT::CannedSequence** upper,
                 float* weight) {
  const MOVERT::SeqInstPtr inst = p->actor->GetCurrentInstance();
  if (!inst) return false;
  MOVERT::ContactBracket br;
  const std::uint32_t hash = inst->GetTypeHash();
  if (hash == MOVERT::BlendedContactInstance::TypeHash()) {
    auto* bi = static_cast<MOVERT::BlendedContactInstance*>(inst.get());
    const auto* seq = static_cast<const MOVERT::BlendedContact*>(bi->GetSequence());
    if (!seq) return false;
    seq->BracketWeight(bi->Parameter(), &br);
  } else if (hash == MOVERT::CompositeSequenceInstance::TypeHash()) {
    auto* ci = static_cast<MOVERT::CompositeSequenceInstance*>(inst.get());
    const auto* seq = static_cast<const MOVERT::CompositeSequence*>(ci->GetSequence());
    if (!seq) return false;
    br = seq->FindBracket(ci->Parameter());
  } else {
    return false;
  }
  *lower = br.lower;
  *upper = br.upper;
  *weight = br.weight;
  return true;
}

}  // namespace

bool BALL_findHandKey(const Player* player, const MOVERT::Sequence* sequence, float time, BallHandKey* out) {
  if (!sequence || !out) return false;
  const MOVERT::SequenceTag* first = nullptr;
  const MOVERT::SequenceTag* second = nullptr;
  for (int i = 0; i < sequence->tagCount; ++i) {
    const MOVERT::SequenceTag& t = sequence->tags[i];
    if (!t.bytes) continue;
    const int id = t.id();
    if (id != kTagFirstHand && id != kTagSecondHand) continue;
    const float start = KeyI16(t, 2), end = KeyI16(t, 4);
    if (time < start || time > end) continue;
    if (id == kTagFirstHand && !first) first = &t;
    if (id == kTagSecondHand && !second) second = &t;
  }
  const MOVERT::SequenceTag* key = second ? second : first;
  if (!key) return false;
  const bool secondHand = key == second;
  int hand = secondHand ? kBoneSecondHand : kBoneFirstHand;
  if (Mirrored(player)) hand = hand == kBoneFirstHand ? kBoneSecondHand : kBoneFirstHand;
  out->hand = hand;
  out->point = {KeyI16(*key, 6) * kKeyUnit, KeyI16(*key, 8) * kKeyUnit, KeyI16(*key, 10) * kKeyUnit};
  out->release = time == float(KeyI16(*key, 4));
  return true;
}

void BALL_attachToHand(Player* player, const COORD3& local, int hand) {
  if (!player || !player->actor) return;
  BALL_STATE_DEF& b = BALL_state();
  float in[3] = {local.x, local.y, Mirrored(player) ? -local.z : local.z};
  float out[3] = {0, 0, 0};
  float m[16];
  player->actor->QueryBones(hand, in, out, m);
  const COORD3 at = player->Position();
  const float scale = player->heightScale > 0 ? player->heightScale : 1.0f;
  const COORD3 point{at.x + (out[0] - at.x) * scale, (out[1] - b.radius + 1.6f) * scale,
                     at.z + (out[2] - at.z) * scale};
  const float r[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
  const QUAT q = QUAT_fromMatrix(r);
  const bool keeper = player->slot == 0;
  const int end = player->team ? player->team->end : 0;
  if (!keeper || BALL_isInPenaltyArea(end, point) || GAME_flow().gameState != kOpenPlay) {
    b.previousPosition = b.position;
    BALL_placeAt(point, true);
  } else {
    // A keeper walking out of his area with the ball in open play drops it
    // to his feet and plays on with it.
    BALL_releasePossessor(player, false, true);
    if (b.handHolder == player) b.handHolder = nullptr;
    BALL_placeAt(point, true);
    BALL_flow()->ClearKeeperHoldMark(player->Side());
    DRIBBLE_enterTouchState(player, 0);
  }
  b.orientation[0] = q.x;
  b.orientation[1] = q.y;
  b.orientation[2] = q.z;
  b.orientation[3] = q.w;
  b.handAttachedThisTick = 1;
}

bool BALL_followHandAnimation() {
  BALL_STATE_DEF& b = BALL_state();
  Player* carrier = const_cast<Player*>(b.handHolder ? b.handHolder : b.attachedPlayer);
  if (!carrier) return false;
  if (!carrier->actor) return true;
  const MOVERT::Sequence* seq = carrier->actor->GetCurrentSequence();
  const float time = carrier->actor->GetCurrentSequenceTime() + 1;
  BallHandKey key{};
  bool found = false;
  if (seq) {
    const MOVERT::CannedSequence *lower = nullptr, *upper = nullptr;
    float weight = 0;
    if (BlendedPair(carrier, &lower, &upper, &weight)) {
      BallHandKey a{}, c{};
      if (BALL_findHandKey(carrier, lower, time, &a) && BALL_findHandKey(carrier, upper, time, &c) &&
          a.hand == c.hand) {
        key = a;
        key.point = {a.point.x + (c.point.x - a.point.x) * weight, a.point.y + (c.point.y - a.point.y) * weight,
                     a.point.z + (c.point.z - a.point.z) * weight};
        key.release = a.release || c.release;
        found = true;
      }
    } else {
      found = BALL_findHandKey(carrier, seq, time, &key);
    }
  }
  if (found) {
    BALL_attachToHand(carrier, key.point, key.hand);
  } else if (carrier->IsInKeeperBallGroup()) {
    BALL_attachToHand(carrier, COORD3{kCarryPoint[0], kCarryPoint[1], kCarryPoint[2]}, kBoneFirstHand);
  }
  if (found && key.release) {
    const COORD3 v{b.position.x - b.previousPosition.x, b.position.y - b.previousPosition.y,
                   b.position.z - b.previousPosition.z};
    b.handAttachedThisTick = 0;
    BALL_launch(carrier, v, 0, 0, 0, 0);
  }
  return true;
}

void BALL_updateHands() {
  BALL_state().handAttachedThisTick = 0;
  if (!BALL_followHandAnimation()) BALLCONTACT_update();
}

// The ball's second update of the tick: with nobody's hands carrying the
// ball, its move meets the bodies.
void BALLPLAY_secondTick() { BALL_updateHands(); }
