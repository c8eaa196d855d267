// The kick request slots: validation of a request against the player's task,
// the action built in place, refresh at most every second tick, adjustment,
// finalization at the ball contact, and the roll decision of ground passes.
#include <cstring>
#include <initializer_list>

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/ball/kickactions.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {
constexpr int kSides = 2;
constexpr int kSlotsPerSide = 11;
constexpr int kRefreshTicks = 2;
constexpr int kRecentTicks = 20;
constexpr float kDefaultTagDistance = 480;

KickRequestSlot slots[kSides][kSlotsPerSide];
KickServices* services = nullptr;

// The tasks from which a kick may be requested: throw-in, goalkeeper
// positioning, holding and distribution, dribble, first touch, direct free
// kick.
bool KickTask(int task) {
  for (int t : {10, 13, 18, 20, 26, 27, 35})
    if (task == t) return true;
  return false;
}
}  // namespace

void KICK_connect(KickServices* s) { services = s; }
KickServices* KICK_services() { return services; }

KickRequestSlot* KICKREQ_getSlot(const Player* player) {
  BallPlayers* players = BALL_players();
  if (!player || !players) return nullptr;
  int side = players->Side(player), index = players->Index(player);
  if (side < 0 || side >= kSides || index < 0 || index >= kSlotsPerSide) return nullptr;
  return &slots[side][index];
}

void KICKREQ_resetAll() {
  for (auto& side : slots)
    for (KickRequestSlot& s : side) s.Reset();
}

void BALLPLAY_resetKickRequests() { KICKREQ_resetAll(); }

// The per-tick kick action update: every request still waiting for its kick
// (held by a player in a task that may kick, its kick animation not yet
// started) follows its input and the receivers' runs (at most every second
// tick, by the slot's own pace). A started kick keeps what its last refresh
// before the start measured: the kick animation has replaced the dribble, so
// a shot refreshed now would find no dribble to time the shooter's
// preparation by and count every such shot as fully prepared.
void BALLPLAY_kickActions() {
  BallPlayers* players = BALL_players();
  if (!players || !services) return;
  for (auto& side : slots)
    for (KickRequestSlot& s : side)
      if (s.active && s.action && s.player && !s.kickStarted && KickTask(players->TaskId(s.player))) s.Refresh();
}

void KickRequestSlot::Reset() {
  if (action) action->~KickBallAction();
  action = nullptr;
  active = 0;
  kickStarted = 0;
  request = KICK_REQUEST_DEF{};
}

bool KickRequestSlot::Request(int type, const KickInput& input, const Player* who) {
  BallPlayers* players = BALL_players();
  if (type < 0 || type >= KICK_TYPE_COUNT || !who || !players || !services) return false;
  bool allowed = KickTask(players->TaskId(who)) || (type == KICK_PASS_TARGET_TIME && players->IsGoalkeeper(who));
  if (!allowed) return false;
  if (type != KICK_COLLISION_TAG && kickStarted) return false;
  // The fields of the action held so far: a kept shot carries its aim on.
  KickActionFields held;
  bool hadAction = action != nullptr;
  if (hadAction) held = *action;
  // A request accepted over a held one (a collision tag after the kick
  // started) ends the held action before the new one takes its storage.
  if (action) action->~KickBallAction();
  action = nullptr;
  request = KICK_REQUEST_DEF{};
  action = KICK_constructAction(type, storage, hadAction && kickType == type ? &held : nullptr);
  action->Init(&request, this, input, who);
  player = who;
  kickType = type;
  active = 1;
  requestTick = refreshTick = SIM_now();
  return true;
}

void KickRequestSlot::Refresh() {
  if (!active || !action) return;
  int now = SIM_now();
  if (now - refreshTick < kRefreshTicks) return;
  action->Refresh(&request, this);
  refreshTick = now;
}

void KickRequestSlot::Adjust(const KickInput& input) {
  if (!active || !action || input.type != kickType) return;
  action->Adjust(this, input);
}

void KickRequestSlot::Finalize(const KickContact& contact) {
  if (!active || !action) return;
  BallPlayers* players = BALL_players();
  if (contact.switchToTag) {
    if (kickType == KICK_COLLISION_TAG) return;
    KickInput tag{};
    tag.type = KICK_COLLISION_TAG;
    const COORD3 at = players->ActorPosition(player);
    auto toward = [&](const COORD3& t) {
      tag.direction = MATH_atan2Turns(t.x - at.x, t.z - at.z);
      tag.distance = MATH_distanceXZ(at, t);
    };
    tag.distance = kDefaultTagDistance;
    switch (request.kind) {
      case KICKKIND_TAG:
        tag.direction = request.tag.direction;
        break;
      case KICKKIND_LOFTED:
        toward(request.lob.target);
        break;
      case KICKKIND_CROSS:
        toward(request.cross.target);
        break;
      case KICKKIND_PASS:
        toward(request.pass.target);
        break;
      case KICKKIND_SHOT:
        tag.direction = request.shot.direction;
        tag.distance = MATH_distanceXZ(at, request.shot.target);
        tag.byte1 = 1;
        break;
      default:
        tag.direction = action->direction;
        break;
    }
    tag.kickPoint = action->kickPoint;
    const Player* who = player;
    Request(KICK_COLLISION_TAG, tag, who);
    return;
  }
  action->Finalize(&request, this, contact);
  const BALL_STATE_DEF& b = BALL_state();
  switch (request.kind) {
    case KICKKIND_LOFTED: {
      KickLobTail& lob = request.lob;
      if (contact.reachKind != 0) services->LimitLobReach(contact.reachKind, &lob.target, &lob.ticks);
      if (contact.limitHeading) {
        float d = MATH_distanceXZ(b.position, lob.target);
        float h = MATH_atan2Turns(lob.target.x - b.position.x, lob.target.z - b.position.z);
        float turn = MATH_wrapTurns(h - b.travelHeading);
        const float most = 0.055555556f;
        if (turn > most) turn = most;
        if (turn < -most) turn = -most;
        float sn, cs;
        MATH_sinCosTurns(b.travelHeading + turn, &sn, &cs);
        lob.target = {b.position.x + d * sn, 0, b.position.z + d * cs};
      }
      if (lob.curl * contact.spinSign < 0) lob.curl = 0;
      KICK_aimedEnding(&request, b.position, lob.target, lob.ticks, lob.curl, lob.backSpin);
      request.target = lob.target;
      break;
    }
    case KICKKIND_CROSS:
      if (request.cross.curl * contact.spinSign < 0) request.cross.curl = 0;
      break;
    case KICKKIND_SHOT:
      request.shot.contact = contact.contactValue;
      break;
    default:
      break;
  }
}

bool KickRequestSlot::IsRecentLoftedRequest() const {
  if (!active || SIM_now() - requestTick > kRecentTicks) return false;
  int k = request.kind;
  return (k == KICKKIND_LOFTED || k == KICKKIND_CROSS || k == KICKKIND_SHOT) && kickType != KICK_CLEARANCE;
}

bool ShouldGroundPassRoll(const COORD3& target, int ticks, bool flag) {
  const BALL_STATE_DEF& b = BALL_state();
  float d = MATH_distanceXZ(b.position, target);
  auto coin = [] { return SSRand::NextInRange(0, 100, SSRAND_TAG(ShouldGroundPassRoll), __LINE__) < 50; };
  if (flag) return d < 640 && coin();
  COORD3 v;
  BALL_solveGroundPassFromBall(target, ticks, 0, &v);
  if (MATH_sqrt(v.x * v.x + v.z * v.z) < 14) return true;
  return d < 1280 && coin();
}
