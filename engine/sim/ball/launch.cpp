// Launches: the kick registration, the launch with a given velocity and the
// launches through the contact model (contact, body knock, surface test).
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballworld.h"

namespace {
constexpr std::uint32_t kKeepKindTouch = 0x2000;
constexpr std::uint32_t kNoSecondTouchReport = 0x1d0100;
constexpr float kOpponentCloseDistance = 80;

float FacingOf(const Player* kicker) { return kicker ? BALL_players()->Facing(kicker) : 0; }
}  // namespace

void BALL_registerKick(const Player* kicker, std::uint32_t flags) {
  BALL_STATE_DEF& b = BALL_state();
  BallPlayers* players = BALL_players();
  BallMatchFlow* flow = BALL_flow();
  if (!kicker) return;
  if (flow->RestartTaker() != kicker) flow->ClearRestartTaker();
  if (!(flags & kNoSecondTouchReport)) flow->SecondTouchReport(kicker);
  int side = players->Side(kicker);
  b.lastKicker = kicker;
  if (side == 0 || side == 1) b.lastKickerBySide[side] = kicker;
  if (kicker != b.lastKickerOfMotion || flags != 0) b.lastKickerTask = players->TaskId(kicker);
  b.lastKickerOfMotion = kicker;
  if (flags == kKeepKindTouch || b.kickVariant == 1) {
    if (b.kickFlags != kKeepKindTouch) b.previousKickFlags = b.kickFlags;
  } else {
    b.previousKickFlags = flags;
  }
  b.kickFlags = flags;
  if (flow->PlayState() != 8) {
    float distance = 0;
    const Player* nearest = players->NearestOutfield(1 - side, b.position, &distance);
    b.opponentCloseAtKick = nearest && distance < kOpponentCloseDistance;
  }
  flow->RecordKick(kicker, flags);
}

void BALL_launch(const Player* kicker, const COORD3& velocity, float curl, float backSpin, int kickVariant,
                 std::uint32_t flags) {
  BALL_STATE_DEF& b = BALL_state();
  BALL_placeAt(b.position, false);
  if (flags & 0x2)
    b.status |= BALLSTATUS_DEFLECTION;
  else
    b.status &= ~BALLSTATUS_DEFLECTION;
  b.velocity = velocity;
  b.curl = curl;
  b.backSpin = backSpin;
  b.status &= ~BALLSTATUS_IN_HANDS;
  b.groundSpeed = MATH_approxLength2D(velocity.x, velocity.z);
  if (kicker) {
    BALL_registerKick(kicker, flags);
    b.kickVariant = kickVariant;
  }
  BALL_forecastInitiateMotion(&b.forecast, velocity.x, velocity.y, velocity.z, curl, backSpin, -1, FacingOf(kicker));
  b.groundSpeed = MATH_approxLength2D(b.velocity.x, b.velocity.z);
}

bool BALL_launchByContact(const Player* kicker, const ContactSurface& surface, float yaw, float speedScale,
                          bool mirror, bool headingOverride, float overrideHeading, float maxSpeed, float pitch,
                          float minSpeed) {
  BALL_STATE_DEF& b = BALL_state();
  ContactParams prm;
  prm.yaw = yaw;
  prm.speedScale = speedScale;
  prm.mirror = mirror;
  prm.headingOverride = headingOverride;
  prm.overrideHeading = overrideHeading;
  prm.pitch = pitch;
  prm.minSpeed = minSpeed;
  prm.maxSpeed = maxSpeed;
  COORD3 v;
  float curl, back;
  if (!BALL_resolveContactOnBall(surface, &v, &curl, &back, prm)) {
    BALL_flow()->ResetSavePlans();
    return false;
  }
  b.curl = curl;
  b.backSpin = back;
  if (kicker) {
    BALL_registerKick(kicker, 0);
    b.kickVariant = 1;
  }
  float speed = MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (maxSpeed > 0 && speed > maxSpeed) {
    float k = maxSpeed / speed;
    v = {v.x * k, v.y * k, v.z * k};
  }
  BALL_forecastInitiateMotion(&b.forecast, v.x, v.y, v.z, curl, back, -1, FacingOf(kicker));
  return true;
}

bool BALL_knockByBody(const Player* player, const BallContactRecord& record, float restitution,
                      const COORD3* bodyVelocity) {
  ContactSurface surface;
  BALL_makeContactSurface(&surface, record.normal, restitution, bodyVelocity);
  bool slide = player && BALL_players()->TaskId(player) == 25;
  return BALL_launchByContact(player, surface, 0, 1, false, false, 0, slide ? 15.0f : 22.0f, 0,
                              slide ? 3.0f : 4.5f);
}

bool BALL_testSurfaceContact(const BallContactRecord& record, float restitution, const COORD3* surfaceVelocity) {
  ContactSurface surface;
  BALL_makeContactSurface(&surface, record.normal, restitution, surfaceVelocity);
  ContactParams prm;
  prm.maxSpeed = 10000;
  COORD3 v;
  float curl, back;
  return BALL_resolveContactOnBall(surface, &v, &curl, &back, prm);
}
