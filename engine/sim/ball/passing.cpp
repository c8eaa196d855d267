// The passing system's record: the set-up of a pass of one of the 12 types,
// the receiver and the target by type, the pass spin and the kick effects,
// and the cross and lofted targets the team AI computes for it.
#include "engine/sim/ball/passing.h"

#include <memory>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/kicksysinternal.h"
#include "engine/sim/ball/shooting.h"

using namespace kicksys;

namespace {
// Holds one pass record per side and carries a pass through it: set-up, receiver, target, then
// spin and kick effects. Setup comes first, because the later steps read the type, passer, power
// and attributes it stores. The receiver is stored before the target is worked out, and the spin
// is measured to that stored target. Players and most target points come from the kick world
// behind W(); this code selects the call by pass type, keeps the answer and fills the caller's
// optional outputs.
std::unique_ptr<PassingSys> g_passing[2];

constexpr int kShortPassing = 11, kLongPassingAttr = 8;
constexpr int kTaskDribble = 26, kTaskFirstTouch = 27, kTaskSetPiece = 35;
constexpr float kMaxOriginHeight = 80;
}  // namespace

PassingSys& PassingSys::Get(int side) {
  // Masking with 1 maps a side number to one of the two slots, so 2 shares the record of 0. The
  // record is made on first use, zeroed, then given its side, which Setup needs for the attacked
  // goal.
  std::unique_ptr<PassingSys>& slot = g_passing[side & 1];
  if (!slot) {
    slot.reset(new PassingSys());
    *slot = PassingSys{};
    slot->side = side & 1;
  }
  return *slot;
}

void PassingSys::Destroy(int side) { g_passing[side & 1].reset(); }
bool PassingSys::Exists(int side) { return g_passing[side & 1] != nullptr; }

void PassingSys::Setup(std::int32_t passType, const Player* p, float d, float passPower) {
  if (!p) return;
  KickWorld& w = W();
  // Type and passer go in before SetDirection and SetOrigin, which read them from the record.
  type = passType;
  passer = p;
  facing = BP().Facing(p);
  moveDirection = w.MoveDirection(p);
  animSpeed = w.AnimationSpeed(p);
  power = passPower;
  SetDirection(d);
  power = Clamp(power, 0, 1);
  SetOrigin();
  // With no sideways part, the heading is 0 towards +z and half a turn towards -z.
  goalHeading = MATH_atan2Turns(0, AttackedGoalZ(side) - PositionOf(p).z);
  ReadAttributes();
  effectsPending = 1;
  targetDirection = 0;
}

void PassingSys::Update(float d, float passPower) {
  SetDirection(d);
  power = passPower;
}

void PassingSys::RefreshPasserMotion() {
  if (!passer) return;
  facing = BP().Facing(passer);
  moveDirection = W().MoveDirection(passer);
  animSpeed = W().AnimationSpeed(passer);
}

void PassingSys::SetDirection(float d) {
  direction = d;
  if (type == PASS_SET_PIECE || !passer) return;
  PadControllerInfo pad{};
  KickWorld& w = W();
  // The stick replaces the caller's direction when pad.a is exactly 0, pad.b is below 25 and no
  // flagged dribble runs.
  if (w.PadController(passer, &pad) && pad.a == 0 && pad.b < 25 && !w.InFlaggedDribble(passer))
    direction = pad.stickDirection;
}

void PassingSys::SetOrigin() {
  int task = BP().TaskId(passer);
  dribbleTouch = (task == kTaskDribble || task == kTaskFirstTouch) ? W().TouchValue(passer) : -1;
  // Other tasks store -1, so zero means a dribble or first touch whose touch value is 0. Just that
  // case starts the pass from the ball's next touch point.
  if (dribbleTouch != 0) {
    origin = PositionOf(passer);
    return;
  }
  COORD3 p;
  if (!W().NextTouchPoint(&p)) p = Ball().position;
  p.y = Clamp(p.y, 0, kMaxOriginHeight);
  origin = p;
}

void PassingSys::ReadAttributes() {
  shortPassing = Clamp(W().AttributeFraction(passer, kShortPassing, true), 0, 1);
  longPassing = Clamp(W().AttributeFraction(passer, kLongPassingAttr, true), 0, 1);
  shortPassingGap = 1 - shortPassing;
}

const Player* PassingSys::FindReceiver(const Player** second) {
  KickWorld& w = W();
  receiver = nullptr;
  const Player* other = nullptr;
  const Player* r = nullptr;
  switch (type) {
    case PASS_GROUND:
    case PASS_GROUND_ALT:
      r = w.PickPassReceiver(this, 1, 0, -1, &other);
      break;
    case PASS_THROUGH:
      r = w.PickPassReceiver(this, 0, 0, -1, &other);
      break;
    case PASS_LOB:
    case PASS_LOB_THROUGH:
      r = w.PickLobReceiver(this);
      break;
    case PASS_ONE_TWO: {
      // The return pass goes to the one-two's runner, the player who
      // started it.
      OneTwoInfo info{};
      // If the passer is himself the runner, his partner is taken, so that he isn't his own
      // receiver.
      if (w.OneTwo(&info)) r = info.runner != passer ? info.runner : info.passer;
      break;
    }
    case PASS_SET_PIECE: {
      int f = 1;
      float barrier = Clamp(Settings::Instance().GetFloatOr("PASS_SHORT_PASS_BARRIER", 0.5f), 0, 1);
      // With the default barrier of 0.5, a set piece of kind 3 sends 0 here at power 0.3 and 1 at
      // power 0.6.
      if (BP().TaskId(passer) == kTaskSetPiece && barrier > power && w.TaskDataKind(passer) == 3) f = 0;
      r = w.PickPassReceiver(this, 1, f, -1, &other);
      break;
    }
    default:
      break;
  }
  receiver = r;
  if (second) *second = other;
  return receiver;
}

std::int32_t PassingSys::ComputeTarget(COORD3* out, std::int32_t* ticks, std::int32_t* flag, float d, bool a) {
  KickWorld& w = W();
  SetOrigin();
  targetDirection = d;
  if (flag) *flag = 0;
  // Types without a case below hand back the stored target with 0 ticks.
  COORD3 t = target;
  std::int32_t n = 0;
  switch (type) {
    case PASS_GROUND:
    case PASS_GROUND_ALT:
    case PASS_SET_PIECE:
      w.GroundPassTarget(this, &t, &n, a);
      break;
    case PASS_THROUGH:
      w.ThroughPassTarget(this, &t, &n, a);
      // A through pass shorter than 288 gets a second try with a ground receiver. If the pick is
      // the present receiver, another pick is made with his index; if nobody is found, the first
      // target stands. The new receiver is stored before the target is recomputed, since that call
      // is given the whole record.
      if (a && MATH_distanceXZ(origin, t) < AI_groundPassMinDistance) {
        const Player* r = w.PickPassReceiver(this, 1, 0, -1, nullptr);
        if (r && r == receiver) r = w.PickPassReceiver(this, 1, 0, BP().Index(r), nullptr);
        if (r) {
          receiver = r;
          w.ThroughPassTarget(this, &t, &n, a);
        }
      }
      break;
    case PASS_ONE_TWO:
      ComputeOneTwoTarget(&t, &n);
      break;
    case PASS_CLEARANCE:
      ComputeClearanceTarget(&t, &n);
      break;
    default:
      break;
  }
  target = t;
  if (out) *out = t;
  if (ticks) *ticks = n;
  return n;
}

void PassingSys::ComputePassSpin(float* sideSpin, float* topSpin) {
  const float lo = AI_groundPassMinDistance, hi = AI_groundPassMaxDistance;
  const COORD3& ball = Ball().position;
  float g = Clamp(MATH_distanceXZ(ball, target), lo, hi);
  float h = HeadingXZ(ball, target);
  float t = MapClamped(g, lo, hi, 0, 0.025f);
  float c = Clamp(MATH_absWrappedTurns(facing - h), 0, 0.0625f);
  // Length alone gives half the spin; the rest grows with the turn from his facing, up to 1/16
  // turn. At 1224 units t is 0.0125, so a straight pass gets 0.00625.
  t = t * (0.5f + 0.5f * c / 0.0625f);
  if (sideSpin) *sideSpin = facing < h ? t : -t;
  float f = Clamp((g - lo) / (hi - lo), 0, 1);
  float top;
  // Past 1692 units (288 + 0.75 * 1872) the top spin is drawn negative. Below that its mean
  // shrinks with length: f = 0.5 gives 0.0075, and f under 0.2 is held at 0.012.
  if (f > 0.75f)
    top = -AIMATH_gaussianRandNum(0.015f, 0.003f, nullptr);
  else
    top = AIMATH_gaussianRandNum(0.015f, 0.003f, nullptr) * (1 - Max(f, 0.2f));
  if (topSpin) *topSpin = top;
}

void PassingSys::ApplyKickEffects(const COORD3& P, std::int32_t* ticks, float* first, float* second,
                                  std::int32_t value) {
  PadControllerInfo pad{};
  // An early return leaves effectsPending set; a completed call clears it, so the effects apply
  // once per Setup.
  if (!effectsPending || !passer || !W().PadController(passer, &pad)) return;
  effectValue = value;
  const BALL_STATE_DEF& b = Ball();
  if (GroundLength(b.velocity) > 10 && (type == PASS_GROUND || type == PASS_THROUGH) && value == 0) {
    float bh = b.travelHeading;
    float toP = HeadingXZ(origin, P);
    float f = MATH_wrapTurns(toP - facing);
    // Adding half a turn reverses the ball's travel, so g is the angle between the pass and
    // sending the ball straight back.
    float g = MATH_wrapTurns(toP - (bh + 0.5f));
    float h = MATH_wrapTurns(bh - facing);
    if (type == PASS_GROUND) {
      std::int32_t r = SSRand::NextInRange(0, 1 + SIM_floatToInt(5 * shortPassingGap),
                                           "?BALLPARA_effectOneTimer@PassingSys@@", 3805);
      *ticks += SIM_floatToInt(12 * MATH_abs(f)) + r + SIM_floatToInt(4 * (1 - 2 * MATH_abs(h)));
    }
    *first = f == 0 ? 0 : Sign(f) * 0.04f * MATH_abs(g) / 0.5f;
  }
  if (type == PASS_THROUGH) {
    float c = HeadingXZ(origin, P);
    *first = Sign(MATH_wrapTurns(c - facing)) * 0.04f * MATH_absWrappedTurns(c - (b.travelHeading + 0.5f)) / 0.5f;
    *second = 0;
  }
  if (type == PASS_LOB_THROUGH) {
    BALL_setSpecialPhysics(0.0008f, 0.0078f, b.physics.gravity);
    *second = 0;
  }
  if (type == PASS_CROSS) {
    *first = SSRand::NextFloatInRange(-0.2f, 1, "?BALLPARA_effectCross@PassingSys@@", 3894);
    *second = AIMATH_gaussianRandNum(1, 0.3f, nullptr);
  }
  if (type == PASS_LOB && !receiver) *second = 1 + 0.3f * longPassing;
  effectsPending = 0;
}

const Player* PassingSys::PickGroundReceiver(const Player* p, float d, float passPower) {
  if (!p) return nullptr;
  Setup(PASS_GROUND, p, d, passPower);
  // The pick is returned without being stored in receiver, though Setup has already replaced the
  // type, passer and power.
  return W().PickPassReceiver(this, 1, 0, -1, nullptr);
}

void PassingSys::ComputeCrossTarget(COORD3* out, COORD3* second, std::int32_t* ticks, float* a, float* b,
                                    std::int32_t* flag, bool in) {
  CrossTargetAnswer ans{};
  bool ground = type == PASS_GROUND_CROSS || type == PASS_GROUND_EARLY_CROSS;
  W().CrossTarget(this, ground, in, &ans);
  if (!ground) ans.flag = 0;
  target = ans.target;
  if (out) *out = ans.target;
  if (second) *second = ans.second;
  if (ticks) *ticks = ans.ticks;
  if (a) *a = ans.a;
  if (b) *b = ans.b;
  if (flag) *flag = ans.flag;
}

void PassingSys::ComputeLobTarget(COORD3* out, std::int32_t* ticks, float* a, float* b, float* c, bool in) {
  LobTargetAnswer ans{};
  W().LobTarget(this, type == PASS_LOB_THROUGH, in, &ans);
  target = ans.target;
  if (out) *out = ans.target;
  if (ticks) *ticks = ans.ticks;
  if (a) *a = ans.a;
  if (b) *b = ans.b;
  if (c) *c = ans.c;
}

void PassingSys::LobEntry(const PassContextErrorInputData& in, PassContextErrorOutputData* out) {
  PassContextErrorInputData raised = in;
  // Exact equality works because Setup's clamp gives exactly 1 for full power; 0.99 gets no bonus.
  if (power == 1.0f)
    raised.skill =
        Clamp(raised.skill + Settings::Instance().GetFloatOr("PARVEL/PASSACCURACY_MODIFIER_WHEN_MAXPOWER", 0), 0, 1);
  LOBPASS_calcContextError(raised, out);
}

void KICKSYS_resetRecords() {
  for (int s = 0; s < 2; ++s) {
    ShootingSys::Get(s).Reset();
    PassingSys& p = PassingSys::Get(s);
    // Assigning in place keeps references from Get valid, but it zeroes side, which is therefore
    // set again.
    p = PassingSys{};
    p.side = s;
  }
  KICKSYS_resetMissingKeys();
}
