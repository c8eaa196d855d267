// The ball's headless sandbox.
#include "engine/sim/ball/sandbox/sandbox.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/kicksystems.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {
// Width runs along x and length along z. With the centre spot at the origin the goal lines lie at
// z = -2520 and 2520.
constexpr float kPitchWidth = 3360;
constexpr float kPitchLength = 5040;
}  // namespace

// The scan starts at slot 1, so slot 0 is left out even on a side marked keeperless. The strict
// comparison keeps the lower index on equal distances, and as ten players are always scanned the
// result is never null. A caller that doesn't need the distance may pass null for it.
const Player* SandboxPlayers::NearestOutfield(int side, const COORD3& point, float* distance) {
  const Player* best = nullptr;
  float bestDistance = 0;
  for (int i = 1; i < 11; ++i) {
    const Player& p = players[side & 1][i];
    float d = MATH_distanceXZ(p.position, point);
    if (!best || d < bestDistance) {
      best = &p;
      bestDistance = d;
    }
  }
  if (distance) *distance = bestDistance;
  return best;
}

// A sixth of the length, measured from the centre, splits the pitch into thirds: a length of 5040
// gives -840 for end 0 and 840 for the other end.
float SandboxFlow::ThirdLineZ(int end) {
  float third = PITCH_constants().length / 6;
  return end == 0 ? -third : third;
}

// The stat's enum value is the array index, so it must not lie beyond CompletedGroundPass, which
// sizes both arrays.
void SandboxFlow::CountStat(BallStat stat, const Player* player) {
  int i = int(stat);
  ++stats[i];
  lastStatPlayer[i] = player;
}

// A header drops the marks of both sides; a release by foot leaves them as they were.
void SandboxFlow::UpdatePossessionMarksOnRelease(const Player*, bool header) {
  if (header) possessionMarks[0] = possessionMarks[1] = false;
}

void SandboxFlow::RecordKick(const Player*, std::uint32_t flags) {
  ++kicksRecorded;
  lastKickFlags = flags;
}

void SandboxFlow::AddIndicator(int type, int, const COORD3& point) {
  // Other indicator types are dropped, so the count and the last point describe type 19 alone.
  if (type != 19) return;
  ++indicators;
  lastIndicator = point;
}

void SandboxFlow::VibratePads(int strength, float, int) {
  ++vibrations;
  lastVibrationStrength = strength;
}

namespace {
// The lob reach limit's distance cap (the ticks stay).
void CapLobReach(std::int32_t reachKind, COORD3* target) {
  const COORD3& b = BALL_state().position;
  // For kind 1 a target 1440 away gets k = 0.5 and is pulled back to 720 on the same line from the
  // ball. The height is kept. As the caps are positive, a target on top of the ball never reaches
  // the division.
  float cap = reachKind == 1 ? 720.0f : (reachKind == 2 ? 480.0f : 1200.0f);
  float d = MATH_distanceXZ(b, *target);
  if (d > cap) {
    float k = cap / d;
    target->x = b.x + (target->x - b.x) * k;
    target->z = b.z + (target->z - b.z) * k;
  }
}
}  // namespace

void SandboxKick::ShotStrike(const Player* p, const ShotContact& contact) {
  ++strikes;
  lastStrike = contact;
  // The contact is recorded but doesn't shape the launch: the ball leaves on shotVelocity without
  // spin, with the same flags value that ShootingSys::Strike uses for a foot shot.
  BALL_launch(p, shotVelocity, 0, 0, 0, 4);
}

void SandboxKick::LimitLobReach(std::int32_t reachKind, COORD3* target, std::int32_t*) {
  ++reachLimits;
  CapLobReach(reachKind, target);
}

// Slot 0 counts as a team mate here, unlike in NearestOutfield. The player himself is recognised
// by address, so p has to point into the shared players array or he could be returned as his own
// nearest team mate.
const Player* SandboxKick::NearestTeamMate(const Player* p, const COORD3& point) {
  const Player* best = nullptr;
  float bestDistance = 0;
  for (const Player& q : players->players[p->side & 1]) {
    if (&q == p) continue;
    float d = MATH_distanceXZ(q.position, point);
    if (!best || d < bestDistance) {
      best = &q;
      bestDistance = d;
    }
  }
  return best;
}

bool SandboxKick::HeadingIntoGoalMouth(std::int32_t end, const COORD3& from, float heading) {
  return KICK_isHeadingIntoGoalMouth(end, from, heading);
}

// --- The kick world ---------------------------------------------------------------

float SandboxKickWorld::AttributeFraction(const Player* p, std::int32_t index, bool) {
  return index >= 0 && index < 37 ? p->attributes[index] : 0;
}

// Both outputs are written even when the answer is false. ShootingSys::Prepare ignores the answer
// and uses them, so the default tick of -1000 reads as an action long past.
bool SandboxKickWorld::LastAction(const Player* p, std::int32_t* tick, float* value) {
  *tick = p->lastActionTick;
  *value = p->lastActionValue;
  return p->lastActionFlag;
}

bool SandboxKickWorld::DribbleInstance(const Player* p, DribbleInstanceInfo* out) {
  // The output is left untouched when there is nothing to report, so callers must test the answer
  // before using it. The pad and animation queries below follow the same rule.
  if (p->dribbling) *out = p->dribble;
  return p->dribbling;
}

bool SandboxKickWorld::PadController(const Player* p, PadControllerInfo* out) {
  if (p->hasPad) *out = p->pad;
  return p->hasPad;
}

bool SandboxKickWorld::AnimMotion(const Player* p, AnimMotionInfo* out) {
  if (p->hasAnim) *out = p->anim;
  return p->hasAnim;
}

float SandboxKickWorld::ReachTicks(const Player* p, const COORD3& point) {
  // The ticks assume a constant speed in a straight line: 600 units at the default speed of 6 take
  // 100 ticks. A speedValue of zero would break the division.
  return MATH_distanceXZ(p->position, point) / p->speedValue;
}

// The interface hands out const pointers, but the players are ordinary members of a non-const
// array, so this write and the one in SetTask are well defined.
void SandboxKickWorld::PlayMarkingMove(const Player* p) { ++const_cast<Player*>(p)->markingMoves; }
void SandboxKickWorld::SetTask(const Player* p, std::int32_t task) { const_cast<Player*>(p)->task = task; }

bool SandboxKickWorld::NextTouchPoint(COORD3* point) {
  if (hasNextTouch) *point = nextTouch;
  return hasNextTouch;
}

const Player* SandboxKickWorld::PlayerAt(std::int32_t side, std::int32_t i) {
  if (i < 0 || i > 10) return nullptr;
  return &players->players[side & 1][i];
}

void SandboxKickWorld::RecordShot(std::int32_t, const Player*, bool onTarget, std::int32_t, std::uint32_t flags) {
  ++shotsRecorded;
  lastOnTarget = onTarget;
  lastShotFlags = flags;
}

namespace {
// The team mate nearest in heading to the pass direction, within 45
// degrees of it; the lower index wins ties.
const Player* AlongThePass(SandboxPlayers* players, const PassingSys* pass, int excluded) {
  if (!pass->passer) return nullptr;
  const Player* best = nullptr;
  // Angles are in turns, so 0.125 is 45 degrees. A player exactly on that limit is rejected by the
  // strict comparison.
  float bestOff = 0.125f;
  for (const Player& q : players->players[pass->passer->side & 1]) {
    if (&q == pass->passer || q.index == excluded) continue;
    // Passing x before z makes heading 0 point along positive z, which matches the sine for x and
    // cosine for z used for the targets below. Wrapping matters near a full turn: headings of 0.95
    // and 0.05 are 0.1 apart, not 0.9.
    float off = MATH_absWrappedTurns(MATH_atan2Turns(q.position.x - pass->origin.x, q.position.z - pass->origin.z) -
                                     pass->direction);
    if (off < bestOff) {
      bestOff = off;
      best = &q;
    }
  }
  return best;
}

std::int32_t TicksAt15(const COORD3& from, const COORD3& to) {
  // The ball is taken to cover 15 units a tick. A distance of 150 gives 11 ticks, and a distance
  // of zero still gives 1, so no pass arrives in the tick it is played.
  return SIM_floatToInt(MATH_distanceXZ(from, to) / 15) + 1;
}
}  // namespace

const Player* SandboxKickWorld::PickPassReceiver(PassingSys* pass, std::int32_t first, std::int32_t second,
                                                 std::int32_t excluded, const Player** secondCandidate) {
  ++receiverPicks;
  lastPickFirst = first;
  lastPickSecond = second;
  if (secondCandidate) *secondCandidate = nullptr;
  return AlongThePass(players, pass, excluded);
}

const Player* SandboxKickWorld::PickLobReceiver(PassingSys* pass) {
  ++lobPicks;
  // An excluded index of -1 matches no player.
  return AlongThePass(players, pass, -1);
}

std::int32_t SandboxKickWorld::GroundPassTarget(PassingSys* pass, COORD3* target, std::int32_t* ticks, bool) {
  ++groundTargets;
  COORD3 t = pass->receiver ? pass->receiver->position : COORD3{0, 0, 0};
  // Without a receiver the pass goes to a spot on the ground 480 units ahead along its direction.
  if (!pass->receiver) {
    float sn, cs;
    MATH_sinCosTurns(pass->direction, &sn, &cs);
    t = {pass->origin.x + 480 * sn, 0, pass->origin.z + 480 * cs};
  }
  *target = t;
  *ticks = TicksAt15(pass->origin, t);
  return *ticks;
}

std::int32_t SandboxKickWorld::ThroughPassTarget(PassingSys* pass, COORD3* target, std::int32_t* ticks, bool) {
  ++throughTargets;
  // The ball is led 240 units past the receiver along the pass direction, not along his run. With
  // him 600 straight ahead of the origin, the target lies 840 away and the ticks are 840 / 15 + 1
  // = 57.
  COORD3 from = pass->receiver ? pass->receiver->position : pass->origin;
  float sn, cs;
  MATH_sinCosTurns(pass->direction, &sn, &cs);
  *target = {from.x + 240 * sn, 0, from.z + 240 * cs};
  *ticks = TicksAt15(pass->origin, *target);
  return *ticks;
}

bool SandboxKickWorld::OneTwo(OneTwoInfo* out) {
  if (oneTwoActive) *out = oneTwo;
  return oneTwoActive;
}

std::int32_t SandboxKickWorld::CollectRelations(RelationEntry* out, std::int32_t max, std::int32_t, float radius) {
  if (!relationOwner) return 0;
  const Player* owner = relationOwner;
  int end = players->EndIndex(owner->side & 1);
  // A side defending end 0 attacks the goal at positive z. Each angle below is taken relative to
  // the line from the owner to that goal's centre.
  float goalZ = PITCH_constants().halfLength * (end == 0 ? 1.0f : -1.0f);
  float toGoal = MATH_atan2Turns(-owner->position.x, goalZ - owner->position.z);
  int n = 0;
  for (const Player& q : players->players[1 - (owner->side & 1)]) {
    float d = MATH_distanceXZ(owner->position, q.position);
    // Once max entries are stored the remaining opponents are skipped, so out is never written
    // past its end.
    if (d > radius || n >= max) continue;
    RelationEntry e{&q, MATH_wrapTurns(MATH_atan2Turns(q.position.x - owner->position.x,
                                                       q.position.z - owner->position.z) - toGoal), d};
    int j = n++;
    // Insertion keeps the list ordered while it grows: with 300 and 500 stored, a 400 moves the
    // 500 to slot 2 and takes slot 1. Equal distances stay in index order.
    for (; j > 0 && out[j - 1].distance > d; --j) out[j] = out[j - 1];
    out[j] = e;
  }
  return n;
}

void SandboxKickWorld::LimitLobReach(std::int32_t reachKind, COORD3* target, std::int32_t*) {
  CapLobReach(reachKind, target);
}

float SandboxKickWorld::ScorePassTarget(const Player* passer, const COORD3& point, std::int32_t, const Player* receiver,
                                        float, bool flag) {
  PassingSys& s = PassingSys::Get(passer->side & 1);
  // The scoring reads the pass origin from the side's passing system, so the passer's position is
  // lent to it and the old origin put back, leaving a pass in progress undisturbed. The receiver
  // must not be null.
  COORD3 kept = s.origin;
  s.origin = passer->position;
  float score = s.ScorePassTarget(point, receiver->position, flag);
  s.origin = kept;
  return score;
}

void SandboxKickWorld::SetAlertedFlag(const Player*, std::int32_t value) {
  ++alertedFlagSets;
  lastAlertedFlag = value;
}

void SandboxKickWorld::DeferAlert(const Player*, const Player*, float, std::int32_t, float factor, std::int32_t ticks) {
  ++deferrals;
  deferredTicks = ticks;
  deferredFactor = factor;
}

bool SandboxKickWorld::PlanInterception(const Player*, KeeperPlan* out, float) {
  ++plans;
  // Without a set plan the caller's own values stay in out, although the answer is still true.
  if (planSet) *out = plan;
  return true;
}

bool SandboxKickWorld::DecideSave(const Player* keeper, std::int32_t, const KeeperPlan&, bool* outReaim,
                                  COORD3* outPoint, std::int32_t* ticks) {
  ++decisions;
  // The three outputs are filled whether or not the keeper decides to save.
  alertedKeeper = keeper;
  *outReaim = reaim;
  *outPoint = savePoint;
  *ticks = saveTicks;
  return decideSave;
}

// --- The sandbox --------------------------------------------------------------------

BallSandbox::BallSandbox() {
  std::size_t bytes = Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena);
  // Eight-byte words give the store aligned memory, and the extra word covers the division's
  // remainder: 20 bytes need 3 words. The trailing parentheses zero the block.
  settingsBlock_.reset(new std::uint64_t[bytes / 8 + 1]());
  Settings::Instance().Init(Settings::kEngineEntries, settingsBlock_.get(), bytes, nullptr);
  // Registration needs the store that Init has just set up.
  BALL_registerSettings();
  KICKSYS_registerSettings();
  CURVE_init();
  PITCH_setup(kPitchWidth, kPitchLength, 0, 0);
  EVENTBUS_clear();
  // A fixed seed makes the random draws repeat from run to run.
  SSRand::Seed(1234);
  SIM_setNow(0);
  SIM_setFloatMode();
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 11; ++i) {
      Player& p = players.players[s][i];
      p.side = s;
      p.index = i;
      // Spread out along each side's half, far from the centre spot.
      p.position = {float(i - 5) * 250, 0, (s == 0 ? -1.0f : 1.0f) * (600 + float(i) * 150)};
      for (float& a : p.attributes) a = 0.6f;
    }
  // The connections below hand out addresses of members, so they stay valid only while this object
  // lives.
  kick.players = &players;
  BALL_connect(&players, &flow);
  KICK_connect(&kick);
  KICKSYS_connect(&world);
}

BallSandbox::~BallSandbox() {
  // Disconnecting comes first, so that the global ball and kick code holds no pointers into an
  // object being torn down.
  BALL_connect(nullptr, nullptr);
  KICK_connect(nullptr);
  KICKSYS_connect(nullptr);
  for (int s = 0; s < 2; ++s) {
    // These per-side systems are global and would otherwise carry their state into the next
    // sandbox.
    ShootingSys::Destroy(s);
    PassingSys::Destroy(s);
  }
  EVENTBUS_clear();
  // The store shuts down while its memory is still there; settingsBlock_ is freed only after this
  // body ends.
  Settings::Instance().Shutdown();
}

void BallSandbox::Start() {
  BALL_STATE_DEF& b = BALL_state();
  b = BALL_STATE_DEF{};
  // Fresh objects discard canned answers along with counts, so a test sets its answers after
  // Start. The players keep their positions and fields.
  flow = SandboxFlow{};
  kick = SandboxKick{};
  // The assignment above has just nulled this pointer, and NearestTeamMate follows it.
  kick.players = &players;
  world = SandboxKickWorld{};
  world.players = &players;
  // Reconnecting also undoes an earlier UseKickSystems, which must therefore be called again after
  // each Start.
  KICK_connect(&kick);
  KICKSYS_connect(&world);
  KICKSYS_resetRecords();
  KICKREQ_resetAll();
  BALL_bindPhysics();
  BALL_init();
  b.position = {0, 0, 0};
  BALL_resetForRestart();
}

// The systems still put their own questions to world, but the counters in kick stand still from
// here until the next Start.
void BallSandbox::UseKickSystems() { KICK_connect(&KICKSYS_services()); }

void BallSandbox::Tick() {
  SIM_setFloatMode();
  // The clock moves before the update, so the first tick after construction runs at time 1. Start
  // doesn't set it back.
  SIM_setNow(SIM_now() + 1);
  BALL_update();
}
