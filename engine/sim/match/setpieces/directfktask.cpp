// The set-piece taker's task: the free kick's, the corner's and the
// keeper's own-half kick. The taker is placed behind the ball at his
// run-up point, waits for the others to be in place, aims (the stick or the
// computer's choice), runs up and strikes the ball at the kick animation's
// contact, announcing each stage on the event bus.
#include <cstdio>
#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/sim/ai/kickgauge.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/setpieces/cpusetpiece.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/match/setpieces/directfkinternal.h"
#include "engine/sim/match/setpieces/layoff.h"
#include "engine/sim/match/setpieces/takers.h"
#include "engine/sim/match/setpieces/takersel.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/ball/kickworld.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/match/setpieces/wall.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

static_assert(sizeof(DirectFKTask) <= kTaskDataBytes, "the taker's record lies in the task data");

namespace {

constexpr const char* kEnterTag = "?DIRECTFK_enter@@YAXPAVPlayer@@_N@Z";
constexpr const char* kCpuTag = "?DIRECTFK_updateCPUTargetParams@@YAXPAUDirectFKInfo@@PAVPlayer@@@Z";
constexpr const char* kCallTag = "?DIRECTFK_getPosition@@YAXPAVPlayer@@@Z";
constexpr const char* kSearchTag = "?DIRECTFK_searchForPassReceiver@@YA_NPAVPlayer@@@Z";
constexpr const char* kShotTag = "?directfk_getBallVelocity@@YAXPAVPlayer@@MPAUvec3@@@Z";
constexpr const char* kLoftTag = "?DIRECTFK_calculateShotLaunchVelocity@@YAXPAUDirectFKInfo@@MMMMM@Z";

constexpr float kDegree = 1.0f / 360.0f;
// By situation (attacking free kick, other free kick, goal kick, corner):
// the run-up's angle off the aim and the goal-line point's z scale.
constexpr float kRunUpAngle[4] = {0.0972f, 0.0833f, 0.0556f, 0.1167f};
constexpr float kGoalLineScale[4] = {0.93f, 0.9f, 0.9f, 0.8f};
constexpr float kRunUpAngleAbs = 0.0972f;
constexpr float kAimNoise = 0.0075f;
constexpr float kTargetHeight = 48.0f;

constexpr std::int32_t kSetUpMinTicks = 14;
constexpr std::int32_t kComputerDecideTick = 170;
// A computer taker calls his partner three times in ten; uses the lay-off
// man, once ready, six times in ten; tries the short pass or lay-off two
// times in a hundred at an attacking free kick.
constexpr std::int32_t kComputerCallChance = 30;
constexpr std::int32_t kComputerLayoffChance = 60;
constexpr std::int32_t kComputerShortChance = 2;
// The computer's short pass: its tries, their spread off the base heading
// and the longest flight it accepts.
constexpr std::int32_t kPassSearchTries = 10;
constexpr float kPassSearchSpread = 15.0f / 360;
constexpr std::int32_t kPassSearchMaxTicks = 300;
// The dummy run's partner strikes this long after the run's contact.
constexpr std::int32_t kDummyStrikeDelay = 14;
// The long balls from the own half: nineteen in twenty non-attacking free
// kicks there; a ground ball to a mate with space 7 (10 from the other
// half) times in a hundred when his score beats a quarter; the mates
// within 30 degrees of the line to the attacked penalty spot, 144 to 2064
// away; free of opponents beyond 384.
constexpr float kDefensiveLongBall = 0.95f;
constexpr float kLongPassChanceOwnHalf = 0.07f, kLongPassChance = 0.1f;
constexpr float kLongPassMinScore = 0.25f;
constexpr float kForwardCone = 0.0833f;
constexpr float kLongBallMin = 144.0f, kLongBallMax = 2064.0f;
constexpr float kFreeOfOpponents = 384.0f;
// The pass to a mate: 144 to 2064 along the aim by the power, to a mate
// within 75 degrees of the taker's facing.
constexpr float kShortPassMin = 144.0f, kShortPassRange = 1920.0f;
constexpr float kPassToMateCone = 0.2083f;
constexpr std::int32_t kComputerKickTick = 191;
// The aiming taker's display indicators: the attacked end (attacking free
// kicks) and the partner hint with its text, shown for the first 150 ticks.
constexpr std::int32_t kFreeKickEndIndicator = 12;
constexpr std::int32_t kPartnerHintIndicator = 6;
constexpr std::int32_t kPartnerHintTicks = 150;
constexpr std::int32_t kPartnerHint = 10026;
constexpr std::int32_t kGoalKickPartnerHint = 1960;
constexpr std::int32_t kRunUpWaitMax = 99;
constexpr std::int32_t kRunUpLead = 60;
constexpr float kArrived = 8.0f;
constexpr float kWalkSpeed = 3.0f;
constexpr std::int32_t kAfterTouchEventTick = 15;
// A shot's aim once struck: where its forecast puts the ball this far on.
constexpr std::int32_t kShotForecastTicks = 100;
constexpr float kStraightAcrossMin = 0.2361f, kStraightAcrossMax = 0.2639f;
constexpr float kPassTurn = 0.0277778f;
// Above this power a long ball is lofted, below it played along the
// ground.
constexpr float kLongKickPower = 0.35f;
// The computer shot's sideways miss at Z = 1 (turns) and its least height.
constexpr float kDrivenMissTurns = 0.05f;
constexpr float kFinesseMissTurns = 0.031944446f;
constexpr float kMinShotHeight = 16.0f;


// The style table: name, star id, finesse, driven, lofted, pass, stance,
// set-up.
struct KickStyle {
  const char* name;
  std::int32_t starId;
  std::uint8_t finesse, driven, lofted, pass, stance, setup;
};
constexpr KickStyle kStyles[8] = {
    {"CORNER", 0, 1, 1, 1, 1, 0, 0},
    {"MURLOTT_CORNER", 250, 1, 0, 0, 0, 0, 0},
    {"FREEKICK", 0, 1, 1, 1, 1, 0, 0},
    {"FREEKICK_MURLOTT", 250, 1, 1, 1, 1, 1, 0},
    {"FREEKICK_GAMBERTINO", 28130, 1, 1, 1, 1, 1, 1},
    {"FREEKICK_VOSSEN", 1040, 1, 1, 1, 1, 1, 0},
    {"FREEKICK_HOLBREK", 5471, 1, 1, 1, 1, 1, 0},
    {"FREEKICK_DRAVETI", 48752, 1, 1, 1, 1, 1, 0},
};

SetPieceAim g_aim;

}  // namespace

namespace dfk {

std::int32_t Now() { return GAME_flow().tick; }

bool IsStarStyle(const Player* p, std::int32_t i) {
  const std::int32_t forced = Settings::Instance().GetIntOr("FORCE_TO_PLAY_LIKE_STAR_DBID", 0);
  if (forced != 0) return forced == kStyles[i].starId;
  return p->IsStar(kStyles[i].starId);
}

// The highest entry of [lo, hi] the taker plays like; -1 for none.
std::int32_t FindStyle(const Player* p, std::int32_t hi, std::int32_t lo) {
  for (std::int32_t i = hi; i >= lo; --i)
    if (IsStarStyle(p, i)) return i;
  return -1;
}

Contact ContactOf(const MOVERT::CannedSequence* s) {
  const MOVERT::SequenceTag* tag = s ? s->FindContactTag() : nullptr;
  if (!tag) return Contact{kContactTicks, 0.0f, kPlacementDistance};
  return Contact{std::int32_t(tag->U16(2)), tag->F32(4), float(tag->U16(8))};
}

const MOVERT::CannedSequence* FindCanned(const Player* p, const char* name) {
  const MOVERT::AnimBank* bank = p->actor ? p->actor->Bank() : nullptr;
  return bank ? SEQ_asCanned(bank->FindSequence(name)) : nullptr;
}

// "07_SP_%s_%s_" with the suffix, formatted into 40 characters: a cut name
// counts as not found.
const MOVERT::CannedSequence* FindStyleAnim(const Player* p, const char* style, const char* kind, const char* suffix) {
  char name[40];
  const int n = std::snprintf(name, sizeof name, "07_SP_%s_%s_%s", style, kind, suffix);
  if (n < 0 || n >= int(sizeof name)) return nullptr;
  return FindCanned(p, name);
}

float AttackedGoalZ(const Player* p) {
  const float half = PITCH_constants().halfLength;
  return p->team && p->team->end == 1 ? -half : half;
}

COORD3 BallSpot() { return BALL_state().restartSpot; }

float HeadingFromBall(const COORD3& to) {
  const COORD3 b = BallSpot();
  return MATH_wrapTurns(AIMATH_headingBetween(&b, &to));
}

bool IsCurrentTaker(const Player* p) { return SETPIECE_getCurrentTaker() == p; }

void SetSubState(Player* p, std::int32_t s) {
  p->subState = s;
  p->taskTicks = 0;
}

// The ready event: the ball's spot (where the crowd's sound comes from)
// and the taker.
void SendReady(Player* p) {
  struct {
    COORD3 spot;
    const Player* taker;
  } e{BallSpot(), p};
  EVENTBUS_send(DIRECTFK_readyEventId(), &e, sizeof e);
}

void SendKickAnimation(Player* p, std::uint32_t flags, std::int32_t contact, std::uint32_t extra) {
  const WallKickAnimEvent e{p, flags, contact, extra};
  EVENTBUS_send(108, &e, sizeof e);
}

void SendKick(std::int32_t id, Player* p, std::uint32_t flags, std::int32_t power, std::uint32_t report) {
  DribbleKickFields e{};
  e.player = p;
  e.report = report;
  e.flags = flags;
  e.power = power;
  e.side = PLAYER_team(p);
  e.position = BALL_state().position;
  EVENTBUS_send(id, &e, sizeof e);
}

void FaceBall(Player* p) {
  if (p->actor) p->actor->FaceTowards(BallSpot());
}

void PlayCanned(Player* p, const MOVERT::CannedSequence* s, float facing, float blend, bool mirror, float rate) {
  if (p->actor && s) p->actor->PlayCannedSequence(s, facing, 0, rate, blend, mirror, nullptr, nullptr, 0, 0, 0);
}

// The set-up animation's end: the stance loop follows it on the task's next
// tick.
MOVERT::SeqInstPtrRet OnSetUpEnd(MOVERT::Actor*, const MOVERT::SeqInstPtr&, float*, float*, int*, void** nextHandler,
                                 void* data) {
  *nextHandler = nullptr;
  if (DirectFKTask* t = DIRECTFK_record(static_cast<Player*>(data))) t->setupDone = 1;
  return {};
}

// The taker stands at his run-up point from the first tick of the set-up:
// at once, or where the set-up animation's root motion ends there.
void PlaceForSetUp(Player* p, DirectFKTask* t) {
  ORBAActor* a = p->actor;
  const float f = MATH_atan2Turns(BallSpot().x - t->runUpPoint.x, BallSpot().z - t->runUpPoint.z);
  COORD3 at = t->runUpPoint;
  if (t->setupAnim) {
    COORD3 d = t->setupAnim->RootOffsetAt(t->setupAnim->GetDuration(), t->mirrored != 0);
    float sn, co;
    MATH_sinCosTurns(f, &sn, &co);
    at = COORD3{at.x - (d.x * co + d.z * sn), 0, at.z - (-d.x * sn + d.z * co)};
  }
  a->SetPosition(at);
  a->SetTargetPosition(t->runUpPoint, 1);
  a->SetSpeedLimit(0);
  a->SetFacing(f);
  FaceBall(p);
  if (t->setupAnim)
    a->PlayCannedSequence(t->setupAnim, f, 0, 1, 0, t->mirrored != 0, OnSetUpEnd, p, 0, 0, 0);
}

bool Plays(const Player* p, const MOVERT::CannedSequence* s) {
  return s && p->actor && p->actor->GetCurrentSequence() == s;
}

// Where the taker strikes the ball: with a lay-off man's touch to come,
// where that touch leaves it.
COORD3 RunUpSpot() {
  COORD3 spot;
  SETPIECE_getLayOffTarget(&spot);
  return spot;
}

COORD3 FromBall(float heading, float d) {
  const COORD3 b = BallSpot();
  return COORD3{b.x + d * MATH_sinTurns(heading), 0, b.z + d * MATH_cosTurns(heading)};
}

}  // namespace dfk

using namespace dfk;

namespace {

// The attacked goal line's point where the aim line from the ball reaches
// it, at the height the elevation gives there.
bool AimPointOnGoalLine(const DirectFKTask* t, float goalZ, COORD3* out) {
  const COORD3 b = BallSpot();
  const float c = MATH_cosTurns(t->info.aimHeading);
  if (c == 0 || (goalZ - b.z) / c <= 0) return false;
  const float d = (goalZ - b.z) / c;
  const float s = MATH_sinTurns(t->info.aimHeading);
  const float e = t->info.elevation * 6.2831855f;
  *out = COORD3{b.x + d * s, d * MATH_tanf(e), goalZ};
  return true;
}

// The kick's run-up: the wait starts now, the run-up a lead earlier, and
// the set play's runners are told to go.
void ScheduleRunUp(DirectFKTask* t) {
  t->waitTicks = Now();
  t->runUpStartTick = Now() - kRunUpLead;
  SETPLAY_triggerRoutes(t->contactTicks + kRunUpLead, g_aim.point);
}

bool NearRunUpPoint(const Player* p, const DirectFKTask* t) {
  return !p->actor || MATH_distanceXZ(p->actor->RootPosition(), t->runUpPoint) <= kArrived;
}

bool StartKickCommand(Player* p, float power, std::uint32_t low, std::int32_t kickType) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t || t->kickDecided) return false;
  t->kickDecided = 1;
  t->info.power = power;
  t->info.kickFlags = low | DIRECTFK_situationKickBits();
  t->info.kickType = kickType;
  return true;
}

// A shot the lay-off man strikes (lay-off mode), or without a partner the
// taker's own of the kind.
void ShotWithLayoff(Player* p, float power, std::int32_t kickType, std::int32_t layoffMode, void (*plain)(Player*, float)) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t) return;
  if (!t->partner) plain(p, power);
  else if (StartKickCommand(p, power, 4, kickType)) t->info.layoffMode = layoffMode;
}

// A human's aim from the stick, and the taker re-placed.
void GetPosition(Player* p, DirectFKTask* t) {
  if (p->controller) {
    const bool c13 = PAD_getControl(p->controller, 13) != 0, c11 = PAD_getControl(p->controller, 11) != 0;
    if ((!c13 || t->info.situation != 0) && (!c11 || t->info.situation == 2)) {
      float heading = 0;
      if (PAD_getStickDirection(p->controller, &heading)) {
        const float m = PAD_getStickDeflection(p->controller);
        DIRECTFK_aimStep(&t->info, m * MATH_sinTurns(heading), m * MATH_cosTurns(heading));
      }
      DIRECTFK_placeTaker(p);
    }
  } else if (t->info.cpuTaker) {
    const COORD3 b = BallSpot();
    t->info.elevation = MATH_atan2Turns(PITCH_constants().goalHeight / 2, MATH_distanceXZ(t->info.target, b));
  }
  if (!t->hasPartner) return;
  bool call = false;
  if (p->controller) {
    const std::int32_t s = t->info.situation;
    call = PAD_getControl(p->controller, 13) != 0 || (PAD_getControl(p->controller, 12) != 0 && (s == 0 || s == 3));
  } else {
    call = p->taskTicks == 2 && SSRand::NextInRange(0, 100, kCallTag, 1) < kComputerCallChance;
  }
  if (call) DIRECTFK_callPartner(p);
}

// Facing the ball from the run-up point along h, turned by the mark's
// offset: the ball lies that far off his facing at the contact.
float KickFacing(const DirectFKTask* t, float h) {
  return MATH_wrapTurns(h + (t->mirrored ? t->placementAngle : -t->placementAngle) - 0.5f);
}

void ChooseKickAnim(Player* p, DirectFKTask* t, float power) {
  DirectFKInfo& in = t->info;
  t->mirrored = in.leftFooted ? 0 : 1;
  std::int32_t style = -1, byDefault = 2;
  const bool layoffPartner = t->partner && t->partner->task == PT_LAYOFF && p->subState != 0;
  if (layoffPartner) {
    style = -1;
  } else if (in.situation == 0) {
    style = FindStyle(p, 7, 3);
  } else if (in.situation == 3) {
    style = FindStyle(p, 1, 1);
  }
  if (in.situation == 3) byDefault = 0;
  if (style >= 0) t->mirrored = 0;
  else style = byDefault;
  const char* kind = "PASS";
  bool dummy = false;
  std::uint8_t have = kStyles[style].pass;
  if (((in.kickFlags & 4) && in.kickType == 4) || ((in.kickFlags & 1) && in.kickType == 5)) {
    dummy = true;
  } else if (in.kickFlags & 4) {
    kind = in.kickType == 1 ? "LACES" : "FINESSE";
    have = in.kickType == 1 ? kStyles[style].driven : kStyles[style].finesse;
  } else if (in.kickFlags & 1) {
    kind = in.situation == 2 ? "LACES" : (power <= 0.5f ? "CHIP" : "FINESSE");
    have = kStyles[style].lofted;
  }
  if (!dummy && !have) {
    style = byDefault;
    t->mirrored = in.leftFooted ? 0 : 1;
  }
  if (dummy) {
    t->kickAnim = FindCanned(p, "07_SP_FREEKICK_FAKE_JUMP_BALL_LEFT");
    t->mirrored = in.leftFooted ? 0 : 1;
    t->compositeAnim = nullptr;
  } else {
    t->kickAnim = FindStyleAnim(p, kStyles[style].name, kind, "FWD");
    t->compositeAnim = FindStyleAnim(p, kStyles[style].name, kind, "COMP");
  }
  // The kick's ball mark places him: the contact tick, and the ball's
  // offset and distance from his root at it.
  const Contact c = ContactOf(t->kickAnim);
  t->contactTicks = c.tick > 0 ? c.tick : kContactTicks;
  t->placementAngle = c.angle;
  t->placementDistance = c.distance;
  // A star's own kick runs up along its root's travel.
  if (!dummy && style > 2 && t->kickAnim) {
    const COORD3 d = t->kickAnim->GetEndOffset();
    if (d.x != 0 || d.z != 0) {
      t->runUpAngle = MATH_atan2Turns(-d.x, -d.z);
      t->runUpAngleAbs = SIM_abs(t->runUpAngle);
    }
  }
  const float h = t->runUpAngle + in.aimHeading + 0.5f;
  t->kickFacing = KickFacing(t, h);
  t->runUpPoint = SETPIECE_along(RunUpSpot(), h, t->placementDistance);
}

// The lofted ball's range for the situation and who kicks.
LoftRange LoftFor(const DirectFKTask* t) {
  if (!t->info.cpuTaker) return CPUSP_loftRange(LOFT_HUMAN);
  if (t->info.situation == 1) return CPUSP_loftRange(LOFT_CPU_NONATTACKING);
  if (t->info.situation == 2) return CPUSP_loftRange(LOFT_CPU_GOALKICK);
  return CPUSP_loftRange(LOFT_CPU_ATTACKING);
}

void SetPowerForTarget(DirectFKTask* t) {
  DirectFKInfo& in = t->info;
  in.aimHeading = HeadingFromBall(in.target);
  const float d = MATH_distanceXZ(BallSpot(), in.target);
  float lo = 0, hi = 0;
  if (in.kickFlags & 1) {
    const LoftRange r = LoftFor(t);
    lo = r.minD, hi = r.maxD;
  } else if (in.kickType == 2 && in.situation != 2) {
    lo = 960, hi = 1440;
  }
  in.power = CPUSP_powerForDistance(d, lo, hi);
}

// The computer's attacking free kick: a shot at a post or a cross into
// the box.
void ComputerAttackingKick(Player* p, DirectFKTask* t) {
  DirectFKInfo& in = t->info;
  const PitchConstants& k = PITCH_constants();
  const COORD3 ball = BallSpot();
  const float goalZ = AttackedGoalZ(p);
  const Player* keeper = p->team && p->team->opponent ? TEAM_getGoalkeeper(p->team->opponent) : nullptr;
  const COORD3 kp = keeper ? keeper->Position() : COORD3{0, 0, goalZ};
  // The aim point: inside a post, away from the keeper three times in four.
  const float u1 = SSRand::NextFloatInRange(0.75f, 0.9f, kCpuTag, 1);
  const float u2 = SSRand::NextFloatInRange(0.75f, 0.9f, kCpuTag, 2);
  // The aim's goal line is the one behind the keeper (none while he
  // stands on the halfway line).
  const float lineZ = kp.z > 0 ? SIM_abs(goalZ) : (kp.z < 0 ? -SIM_abs(goalZ) : 0.0f);
  COORD3 aim{201.408f * u1, k.goalHeight * u2, lineZ};
  if (SSRand::NextUnit(kCpuTag, 3) < 0.75f) aim.x = kp.x > 0 ? -aim.x : aim.x;
  else if (SSRand::NextUnit(kCpuTag, 4) < 0.5f) aim.x = -aim.x;
  // The curl: the taker's natural one, reversed for a straight run-up.
  float o = in.leftFooted ? -1.0f : 1.0f;
  if (SIM_abs(t->runUpAngle) < 20 * kDegree) o = -o;
  const std::int32_t level = Settings::Instance().GetIntOr("OPTIONS/DIFFICULTY_LEVEL", 3);
  const float freeKicks = p->GetAttributeFraction(34, false);
  const float E = CPUSP_skill(p->GetAttributeFraction(14, false), level);
  const float F = CPUSP_skill(freeKicks, level);
  const float G = CPUSP_skill(freeKicks, level);
  // Now and then the short ball: the lay-off man's roll, else a pass.
  if (SSRand::NextInRange(0, 100, kCpuTag, 24) < kComputerShortChance) {
    if (DIRECTFK_isPartnerReady(p) && SSRand::NextInRange(0, 100, kCpuTag, 25) < kComputerLayoffChance) {
      in.kickFlags = DIRECTFK_situationKickBits() | 2;
      in.layoffMode = 1;
      in.power = SSRand::NextFloatInRange(0.2f, 0.6f, kCpuTag, 26);
      return;
    }
    in.power = SSRand::NextFloatInRange(0.5f, 1.0f, kCpuTag, 27);
    if (DIRECTFK_searchForPassReceiver(p)) {
      in.kickType = 0;
      in.kickFlags = DIRECTFK_situationKickBits() | 2;
      return;
    }
  }
  // The lay-off man takes the strike six times in ten once he is ready.
  const auto layoffStrikes = [&] {
    return DIRECTFK_isPartnerReady(p) && SSRand::NextInRange(0, 100, kCpuTag, 28) < kComputerLayoffChance;
  };
  if (CPUSP_isCross(ball.z, goalZ, SSRand::NextInRange(0, 100, kCpuTag, 5))) {
    in.layoffMode = layoffStrikes() ? 4 : 0;
    in.kickType = 3;
    in.kickFlags = DIRECTFK_situationKickBits() | 1;
    const float spotZ = k.penaltySpots[goalZ > 0 ? 1 : 0].z;
    const float uPost = SSRand::NextUnit(kCpuTag, 6);
    in.target = CPUSP_crossTarget(ball.x, spotZ, uPost, SSRand::NextUnit(kCpuTag, 7), SSRand::NextUnit(kCpuTag, 8));
    SetPowerForTarget(t);
    return;
  }
  // How far the shot misses sideways (Z) and in height (A), by the
  // free-kick skill.
  float Z = DIRECTFK_lerp(CURVE_eval(0, G), CURVE_eval(1, G), SSRand::NextUnit(kCpuTag, 15));
  float A = DIRECTFK_lerp(CURVE_eval(2, F), CURVE_eval(3, F), SSRand::NextUnit(kCpuTag, 16));
  // Straight on (within 960 across) or out wide (beyond it); a ball
  // exactly 960 across is always curled.
  const float across = SIM_abs(ball.x);
  const std::int32_t r = SSRand::NextInRange(0, 100, kCpuTag, 9);
  const bool driven = across < 960   ? (r < 20 || (E > 0.9f && SSRand::NextUnit(kCpuTag, 10) < 0.75f))
                      : across > 960 ? r < 10
                                     : false;
  in.kickFlags = DIRECTFK_situationKickBits() | 4;
  in.layoffMode = 0;
  // Who strikes it is drawn before the power, the power before the spins.
  if (driven) {
    if (layoffStrikes()) in.layoffMode = 2;
    else in.kickType = 1;
  } else {
    if (layoffStrikes()) in.layoffMode = 3;
    else in.kickType = 2;
  }
  in.power = 0.75f + AIMATH_gaussianRandNum(0, (1 - E) * 0.125f, nullptr);
  in.power = in.power < 0 ? 0.0f : (in.power > 1 ? 1.0f : in.power);
  if (driven) {
    in.sidespin = SSRand::NextFloatInRange(0.005f, 0.0125f, kCpuTag, 11) * o;
    in.verticalSpin = -SSRand::NextFloatInRange(-0.01f, G * 0.05f, kCpuTag, 12);
  } else {
    in.sidespin = SSRand::NextFloatInRange(0.025f, G * 0.05f, kCpuTag, 13) * o;
    const float far = MATH_distanceXZ(aim, ball) > 1200 ? 0.01f : 0.025f;
    in.verticalSpin = -SSRand::NextFloatInRange(0.005f, G * far, kCpuTag, 14);
    if (SSRand::NextUnit(kCpuTag, 17) < 0.25f) A = -A;
  }
  // Now and then a wild one: well over the bar, or well wide.
  const float wild = DIRECTFK_lerp(0.1f, 0.02f, freeKicks);
  if (SIM_abs(A) > 0.15f && SIM_abs(Z) > 0.15f && SSRand::NextUnit(kCpuTag, 18) < wild) {
    if (SSRand::NextUnit(kCpuTag, 19) < 0.75f) A = SSRand::NextFloatInRange(1.0f, 1.75f, kCpuTag, 20);
    else Z = SSRand::NextFloatInRange(1.0f, 1.25f, kCpuTag, 21);
  }
  // The miss's side: away from the taker's line to the goal, or (one time
  // in two) toward it.
  const COORD3 goal{0, 0, goalZ};
  const float off = MATH_wrapTurns(HeadingFromBall(aim) - p->GetHeadingTo(goal));
  float side = off > 0 ? 1.0f : (off < 0 ? -1.0f : 0.0f);
  if (SSRand::NextUnit(kCpuTag, 22) < 0.5f) side = -side;
  const bool low = driven && SSRand::NextUnit(kCpuTag, 23) < 0.5f;
  in.target = DIRECTFK_shotMiss(ball, aim, side, Z, A, driven, low);
  in.aimHeading = HeadingFromBall(in.target);
}

// The taker's side defends the half he stands in.
bool InOwnHalf(const Player* p, const COORD3& at) { return (at.z >= 0) == (p->team && p->team->end == 1); }

// The long ball's shape: lofted above this power, else along the ground.
void SetLongBallKind(DirectFKInfo& in) {
  if (in.power > kLongKickPower) {
    in.kickType = 6;
    in.kickFlags = 1;
  } else {
    in.kickType = 7;
    in.kickFlags = 2;
    in.passTarget = in.target;
    in.passTicks = CPUSP_passTicks(in.power);
  }
}

// The mates after the keeper within 30 degrees of the line to the
// attacked penalty spot, at a cheap distance (larger axis plus half the
// smaller) within the range from the taker.
template <typename Visit>
void ForwardMates(Player* p, const DirectFKTask* t, float lo, float hi, Visit visit) {
  const COORD3 at = p->Position();
  for (int i = 1; p->team && i < p->team->playerCount && i < 11; ++i) {
    Player* m = p->team->players[i];
    if (!m || m == p || m->unavailable) continue;
    const COORD3 q = m->Position();
    if (MATH_absWrappedTurns(AIMATH_headingBetween(&at, &q) - t->penaltySpotHeading) > kForwardCone) continue;
    const float dx = SIM_abs(q.x - at.x), dz = SIM_abs(q.z - at.z);
    const float cheap = dx > dz ? dx + dz / 2 : dz + dx / 2;
    if (cheap >= lo && cheap <= hi) visit(m, cheap);
  }
}

Player* LongBallReceiver(Player* p, const DirectFKTask* t, float* score) {
  Player* best = nullptr;
  float bestScore = 0;
  KickWorld* w = KICKSYS_world();
  ForwardMates(p, t, kLongBallMin, kLongBallMax, [&](Player* m, float) {
    const float d = MATH_distanceXZ(BallSpot(), m->Position());
    const float v = w ? w->ScorePassTarget(p, m->Position(), SIM_floatToInt(d / 20), m, kForwardCone, false) : 0;
    if (!best || v > bestScore) best = m, bestScore = v;
  });
  *score = bestScore;
  return best;
}

// A lofted ball to the best forward mate: one free of opponents far up the
// pitch at once, else drawn by heading and height; without one a long
// ball off the base heading by up to 10 degrees.
void DefensiveLob(Player* p, DirectFKTask* t) {
  DirectFKInfo& in = t->info;
  const bool goalKick = in.situation == 2;
  const float lo = goalKick ? 1440.0f : 960.0f;
  const float hi = goalKick ? 3360.0f * DIRECTFK_lerp(0.7f, 1.1f, p->GetAttributeFraction(14, false)) : 3360.0f;
  const float far = lo + 0.66f * (hi - lo);
  Player* chosen = nullptr;
  Player* cand[11];
  float scores[11];
  int n = 0;
  float sum = 0;
  ForwardMates(p, t, lo, hi, [&](Player* m, float cheap) {
    // Only players beyond the back two lines.
    if (chosen || AI_getPlayerState(m) <= 1) return;
    const Player* o = PLAYER_findNearestOpponent(m);
    if ((!o || MATH_distanceXZ(o->Position(), m->Position()) > kFreeOfOpponents) && cheap > far) {
      chosen = m;
      return;
    }
    const PLAYER_DATA_T* e = m->Data();
    const float height = e ? float(e->height) / 190.0f : 1.0f;
    cand[n] = m;
    scores[n] = m->GetAttributeFraction(7, false) * height + (cheap > far ? 0.2f : 0.0f);
    sum += scores[n++];
  });
  if (!chosen && n > 0 && sum > 0) {
    float u = SSRand::NextFloatInRange(0, sum, kCpuTag, 33);
    for (int i = 0; i < n && !chosen; ++i) {
      if (u < scores[i]) chosen = cand[i];
      u -= scores[i];
    }
    if (!chosen) chosen = cand[n - 1];
  }
  if (chosen) {
    in.aimHeading = MATH_wrapTurns(p->GetHeadingTo(chosen->Position()));
    float d = MATH_distanceXZ(BallSpot(), chosen->Position()) + 128;
    d = d < lo ? lo : (d > hi ? hi : d);
    in.power = 0.1f + 0.9f * DIRECTFK_inverseLerp(lo, hi, d);
    in.receiver = chosen;
    in.target = FromBall(in.aimHeading, d);
  } else {
    in.aimHeading = MATH_wrapTurns(in.baseHeading + SSRand::NextFloatInRange(-10 * kDegree, 10 * kDegree, kCpuTag, 30));
    in.power = goalKick ? SSRand::NextFloatInRange(0.75f, 0.95f, kCpuTag, 31) : SSRand::NextFloatInRange(0.5f, 0.8f, kCpuTag, 32);
    in.target = FromBall(in.aimHeading, lo + (hi - lo) * in.power);
  }
  PITCH_clampInside(&in.target.x, &in.target.z, 48);
  SetLongBallKind(in);
}

// A free kick deep in the own half: now and then a ground ball to a mate
// with space up the pitch, else the lofted ball.
void DefensivePass(Player* p, DirectFKTask* t) {
  DirectFKInfo& in = t->info;
  const float chance = InOwnHalf(p, p->Position()) ? kLongPassChanceOwnHalf : kLongPassChance;
  if (SSRand::NextUnit(kCpuTag, 34) < chance) {
    float score = 0;
    Player* r = LongBallReceiver(p, t, &score);
    if (r && InOwnHalf(p, r->Position()) && score > kLongPassMinScore &&
        SSRand::NextInRange(0, 100, kCpuTag, 35) < score * 100) {
      in.aimHeading = MATH_wrapTurns(p->GetHeadingTo(r->Position()));
      in.power = DIRECTFK_inverseLerp(kLongBallMin, kLongBallMax, MATH_distanceXZ(BallSpot(), r->Position()));
      in.kickFlags = 2;
      in.kickType = 7;
      in.receiver = r;
      in.passTarget = r->Position();
      in.passTarget.y = 0;
      in.passTicks = CPUSP_passTicks(in.power);
      return;
    }
  }
  DefensiveLob(p, t);
}

// The computer's other kicks: from his own side mostly a long ball, now
// and then a short pass; else a lofted ball into the box.
void ComputerOtherKick(Player* p, DirectFKTask* t) {
  DirectFKInfo& in = t->info;
  const COORD3 ball = BallSpot();
  // The chance of a short pass. A corner is always taken in the other
  // half, so its called short partner gets the ball wherever he stands.
  float b = 0;
  const bool ownHalf = InOwnHalf(p, p->Position());
  if (ownHalf && in.situation == 1) {
    if (SSRand::NextUnit(kCpuTag, 36) < kDefensiveLongBall) {
      DefensivePass(p, t);
      return;
    }
    b = 0.3f;
  } else if (in.situation == 3 && t->partner) {
    b = 0.5f;
  } else if (ownHalf) {
    b = 0.2f;
  }
  if (SSRand::NextUnit(kCpuTag, 37) < b) {
    in.kickFlags = DIRECTFK_situationKickBits() | 2;
    in.kickType = 0;
    in.power = SSRand::NextFloatInRange(0.6f, 1.0f, kCpuTag, 38);
    if (DIRECTFK_searchForPassReceiver(p)) return;
  }
  const float goalZ = AttackedGoalZ(p);
  const float spotZ = PITCH_constants().penaltySpots[goalZ > 0 ? 1 : 0].z;
  in.kickFlags = DIRECTFK_situationKickBits() | 1;
  in.kickType = 3;
  const float u1 = SSRand::NextUnit(kCpuTag, 20), u2 = SSRand::NextUnit(kCpuTag, 21);
  in.target = CPUSP_boxTarget(in.situation == 3, ball.x, spotZ, u1, u2);
  SetPowerForTarget(t);
}

void LaunchShot(Player* p, DirectFKTask* t, std::uint32_t flags) {
  DirectFKInfo& in = t->info;
  const COORD3 ball = BALL_state().position;
  if (!in.cpuTaker || in.situation == 3) {
    LaunchPadShot(p, in, p->GetAttributeFraction(34, false), "DFK_SHOT_MAX_SIDESPIN", "DFK_SHOT_MAX_OPPSIDESPIN",
                  "DFK_SHOT_MAX_DEFAULTSIDESPIN", true, "DFK_SHOT_MAX_BACKSPIN", "DFK_SHOT_MAX_TOPSPIN", flags);
    return;
  }
  COORD3 v{0, 0, 0};
  const float d = MATH_distanceXZ(ball, in.target);
  if (in.kickType == 1) {
    const float speed = DIRECTFK_computerDrivenSpeed(p->GetAttributeFraction(14, false), t->runUpAngle);
    BALL_solveAimAtSpeed(ball, in.target, in.sidespin, in.verticalSpin, speed, 0, &v);
  } else {
    const float u = SSRand::NextUnit(kShotTag, 1);
    std::int32_t n = SIM_floatToInt(d / (5 * u + (d < 1200 ? 22 : 28)));
    if (n < 1) n = 1;
    BALL_solveAim(ball, in.target, in.sidespin, in.verticalSpin, n, &v);
  }
  BALL_launch(p, v, in.sidespin, in.verticalSpin, 0, flags);
}

void Strike(Player* p, DirectFKTask* t) {
  DirectFKInfo& in = t->info;
  EVENTBUS_send(46);
  GAME_releaseBallForSetPiece(p);
  const std::uint32_t bits = DIRECTFK_situationKickBits();
  if (in.kickFlags & 2) {
    DIRECTFK_mirrorWidePass(&in, p->Position(), AttackedGoalZ(p));
    in.verticalSpin = 0;
    const std::int32_t n = in.passTicks > 0 ? in.passTicks : CPUSP_passTicks(in.power);
    BALL_launchAlongGround(p, in.passTarget, n, bits | 2, 0);
    if (in.receiver) BALL_state().passReceiver = in.receiver;
  } else if (in.kickFlags & 1) {
    in.verticalSpin = 0;
    if (in.kickType != 6) {
      // The lofted kick's fixed side spins, toward the taker's natural
      // curl, and the after-touch's top or back spin.
      const float freeKicks = p->GetAttributeFraction(34, false);
      const Settings& st = Settings::Instance();
      in.sidespin = in.leftFooted ? directfk_calculateSidespinAccordingToPad(&in, freeKicks, 0.02f, 0.06f, -0.005f)
                                  : directfk_calculateSidespinAccordingToPad(&in, freeKicks, 0.06f, 0.02f, 0.005f);
      in.verticalSpin = directfk_calculateTopspinAccordingToPad(&in, freeKicks, st.GetFloatOr("DFK_LOB_MAX_BACKSPIN", 0),
                                                                st.GetFloatOr("DFK_LOB_MAX_TOPSPIN", 0));
    }
    LaunchLofted(p, in, LoftFor(t), bits | 1);
    // The computer's long ball is played to its man as a pass is.
    if (in.kickType == 6 && in.receiver) BALL_state().passReceiver = in.receiver;
  } else {
    LaunchShot(p, t, bits | 4);
    // Where the shot is 100 ticks on is its aim from now on, reached at
    // the ball's present speed.
    COORD3 at{};
    if (BALL_forecastGetPosition(kShotForecastTicks, true, &at, nullptr)) in.target = at;
    RecordShot(p, in, bits | 4);
    const float d = MATH_distanceXZ(BALL_state().position, in.target), v = BALL_state().groundSpeed;
    if (d > 0 && v > 0) in.passTicks = SIM_floatToInt(d / v);
  }
  t->setPieceKickNumber = BALL_state().motionSerial;
  FREEKICK_setKickNumber(t->setPieceKickNumber);
}

}  // namespace

SetPieceAim& DIRECTFK_aim() { return g_aim; }

COORD3 DIRECTFK_shotMiss(const COORD3& ball, const COORD3& aim, float side, float Z, float A, bool driven, bool low) {
  const float dh = side * Z * (driven ? kDrivenMissTurns : kFinesseMissTurns);
  float height = driven ? (low ? 24.0f : 96.0f) + A * 96 : aim.y + A * 72;
  if (height < kMinShotHeight) height = kMinShotHeight;
  const COORD3 turned = DIRECTFK_rotateYaw(dh, COORD3{aim.x - ball.x, 0, aim.z - ball.z});
  return COORD3{ball.x + turned.x, height, ball.z + turned.z};
}

float SETPIECE_getTakerAim(const Player* p) {
  const DirectFKTask* t = DIRECTFK_record(const_cast<Player*>(p));
  return t ? t->info.aimHeading : 0.0f;
}

DirectFKTask* DIRECTFK_record(Player* p) {
  return p && p->task == PT_FREEKICK_TAKER ? reinterpret_cast<DirectFKTask*>(p->taskData) : nullptr;
}

std::int32_t DIRECTFK_readyEventId() { return DIRECTFK_kickEventId() - 2; }
std::int32_t DIRECTFK_runUpEventId() { return DIRECTFK_kickEventId() - 1; }

// Placed also without a kick animation (the bank may have none): the
// run-up point then lies the placement distance behind the ball.
void DIRECTFK_placeTaker(Player* p) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t || !p->actor || !t->setupDone) return;
  const float h = MATH_wrapTurns(t->info.baseHeading + 0.5f + t->runUpAngle);
  t->runUpPoint = SETPIECE_along(RunUpSpot(), h, t->placementDistance);
  t->kickFacing = KickFacing(t, h);
  ORBAActor* a = p->actor;
  // He walks while 8 or more from the point, keeping a lower limit; one
  // who stands (limit 0) is let walk again, or a taker who stopped short
  // would never reach a point that moved with the aim.
  const float limit = MATH_distanceXZ(a->RootPosition(), t->runUpPoint) >= kArrived ? kWalkSpeed : 0.0f;
  a->SetSpeedLimit(a->speedLimit < limit ? a->speedLimit : limit);
  if (limit > 0 && a->speedLimit <= 0) a->SetSpeedLimit(limit);
  a->SetTargetPosition(t->runUpPoint, 1);
  FaceBall(p);
}

void DIRECTFK_enter(Player* p, bool fromCoordinator) {
  if (!p || !p->team) return;
  PLAYER_setTask(p, PT_FREEKICK_TAKER, false, 0, 0, nullptr);
  SETPIECE_setCurrentTaker(p);
  // The restart's own taker is the designated one until his user picks
  // another: else another taker would seem pending and his kicks would bind
  // nothing.
  SETPIECE_setDesignatedTaker(p);
  DirectFKTask* t = DIRECTFK_record(p);
  DirectFKInfo& in = t->info;
  const std::int32_t state = GAME_flow().gameState;
  t->paused = 0;
  t->pauseTimer = 0;
  t->fromCoordinator = fromCoordinator ? 1 : 0;
  in.kickFlags = 4 | DIRECTFK_situationKickBits();
  in.kickType = 2;
  in.sidespin = 0;
  // The power the deadline's kick uses when no command came.
  in.power = 0;
  const float goalZ = AttackedGoalZ(p);
  in.target = COORD3{0, kTargetHeight, goalZ};
  const SetPlayPair* pair = fromCoordinator ? SETPLAY_coordinator().GetPlayerSlot(p) : nullptr;
  t->runUpPoint = pair && pair->slot ? pair->slot->position : COORD3{0, 0, 0};
  t->kickDecided = 0;
  t->layoffSide = 0;
  t->compositeAnim = nullptr;
  const PitchConstants& k = PITCH_constants();
  t->penaltySpotHeading = HeadingFromBall(k.penaltySpots[goalZ > 0 ? 1 : 0]);
  in.situation = state == GS_CORNER ? 3 : (state == GS_GOALKICK ? 2 : (SETPLAY_getZoneClass(BallSpot()) == 1 ? 0 : 1));
  GAUGE_finish(p->team->index, false);
  in.leftFooted = p->GetFootFlag();
  in.maxAimDeviation = DIRECTFK_maxAimDeviation(in.situation);
  t->runUpAngle = in.leftFooted ? kRunUpAngle[in.situation] : -kRunUpAngle[in.situation];
  t->runUpAngleAbs = kRunUpAngleAbs;
  t->setupAnim = nullptr;
  t->setupDone = 1;
  const COORD3 scaled{0, 0, goalZ * kGoalLineScale[in.situation]};
  in.baseHeading = HeadingFromBall(scaled);
  in.aimHeading = t->initialAim = DIRECTFK_lerpTurns(HeadingFromBall(in.target), in.baseHeading, 0.5f);
  in.elevation = MATH_atan2Turns(k.goalHeight / 2, MATH_distanceXZ(BallSpot(), in.target));
  in.passTarget = COORD3{0, 0, 0};
  in.passTicks = 0;
  t->aimNoise = SSRand::NextFloatInRange(-kAimNoise, kAimNoise, kEnterTag, 1);
  t->partner = nullptr;
  in.layoffMode = 0;
  in.receiver = nullptr;
  in.stickTime = in.stickX = in.stickY = 0;
  // The team's set-piece counter picks which of its users takes the kick.
  TEAM_DEF_T& team = *p->team;
  const std::int32_t c = ++team.setPieceIndex;
  if (team.humanControllers > 0 && !p->controller) PAD_giveToPlayer(c, p);
  in.cpuTaker = p->controller ? 0 : 1;
  GAME_flow().setPieceFlags |= 0x02u;
  RULES_state().restartTaker = p;
  GetPosition(p, t);
  ChooseKickAnim(p, t, 0);
  DIRECTFK_placeTaker(p);
  // The stance: a star's own loop at attacking free kicks and corners.
  std::int32_t style = -1;
  if (in.situation == 0) style = FindStyle(p, 7, 3);
  else if (in.situation == 3) style = FindStyle(p, 3, 3);
  t->stanceLoop = nullptr;
  if (style >= 0) {
    char name[40];
    if (kStyles[style].setup) {
      std::snprintf(name, sizeof name, "07_SP_%s_SETUP", kStyles[style].name);
      t->setupAnim = FindCanned(p, name);
      if (t->setupAnim) t->setupDone = 0;
    }
    if (kStyles[style].stance) {
      std::snprintf(name, sizeof name, "07_SP_%s_STANCE_LOOP", kStyles[style].name);
      t->stanceLoop = FindCanned(p, name);
    }
  }
  if (!t->stanceLoop) t->stanceLoop = FindCanned(p, "SP_FREE_KICK_STAND_LOOP");
  t->hasPartner = DIRECTFK_findPartner(p) ? 1 : 0;
  BALL_setPossessor(p, 0);
  g_aim.phase = 0;
  g_aim.point = in.target;
  EVENTBUS_send(92);
  DIRECTFK_update(p);
}

void DIRECTFK_endTask(Player* p) {
  if (!p) return;
  if (p->actor) p->actor->SetTargetPosition(p->actor->RootPosition(), 1);
  if (SETPIECE_getCurrentTaker() == p) SETPIECE_setCurrentTaker(nullptr);
  PLAYER_setTask(p, GAME_flow().gameState == GS_IN_PLAY ? PT_POSITION : PT_OUT_OF_PLAY, false, 0, 0, nullptr);
}

void DIRECTFK_computerDecision(Player* p) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t) return;
  if (t->info.situation == 0) ComputerAttackingKick(p, t);
  else ComputerOtherKick(p, t);
  t->kickDecided = 1;
}

std::int32_t DIRECTFK_update(Player* p) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t) return 0;
  const GameFlow& g = GAME_flow();
  // Once the ball is struck the follow-through ends the task; a restart
  // that is over without the kick (a whistle, another set-up) ends it too.
  if (p->subState < 6 && g.gameState != GS_FREEKICK && g.gameState != GS_CORNER && g.gameState != GS_GOALKICK) {
    DIRECTFK_endTask(p);
    return 0;
  }
  DirectFKInfo& in = t->info;
  if (p->subState <= 3 && t->setupDone && t->stanceLoop && !Plays(p, t->stanceLoop))
    PlayCanned(p, t->stanceLoop, p->actor ? p->actor->facing : 0, p->taskTicks <= 1 ? 0 : 10, t->mirrored);
  if (!IsCurrentTaker(p)) return 0;
  // Until the kick a user of the side steers the taker; while he aims
  // with the gauge at rest, control 11 holds the aim for the taker
  // selector's prompt.
  if (p->subState <= 4 && !p->controller && p->team && p->team->humanControllers > 0)
    PAD_giveToPlayer(p->team->setPieceIndex, p);
  if (p->subState == 1 && in.situation != 2 && GAUGE_getFillRate(p) == 0) SETPIECE_updateTakerSelection(p);
  if (p->taskArg == 0) p->taskArg = DIRECTFK_decisionDeadline(Now(), GAME_tunables().cpuSetPlays != 0);
  if (t->paused) return 0;
  switch (p->subState) {
    case 0:
      // Once: the entry runs this tick too, and a second start would replay
      // the set-up clip from its beginning.
      if (p->taskTicks <= 1 && p->actor && !(t->setupAnim && Plays(p, t->setupAnim))) PlaceForSetUp(p, t);
      // Ready once nobody of either side still walks to his place; a man
      // who never gets there holds the kick no longer than the restart's
      // own wait for its players.
      if (p->taskTicks > kSetUpMinTicks && t->setupDone && !(g.matchFlags & MF_RESTART_CLEAR_08) &&
          SETPIECE_menInPlace(p->taskTicks - kSetUpMinTicks)) {
        SendReady(p);
        BALL_setPossessor(p, 0);
        DIRECTFK_resetAfterTouch(p);
        SetSubState(p, 1);
      }
      return 0;
    case 1: {
      FaceBall(p);
      if (p->taskTicks <= 1) t->hasPartner = DIRECTFK_findPartner(p) ? 1 : 0;
      if (GAUGE_getFillRate(p) == 0 && !in.stickTime && !(in.situation == 2 && p->taskTicks <= 1)) {
        GetPosition(p, t);
        // With control 13 held the stick moves a ready lay-off man across
        // the ball instead of the aim.
        if (p->controller && in.situation == 0 && PAD_getControl(p->controller, 13) &&
            !PAD_getControl(p->controller, 11) && DIRECTFK_isPartnerReady(p)) {
          float heading = 0;
          if (PAD_getStickDirection(p->controller, &heading))
            LAYOFF_switchSideByStick(t->partner, PAD_getStickDeflection(p->controller) * MATH_sinTurns(heading));
        }
      }
      bool decided = false;
      if (in.cpuTaker) {
        if (p->taskTicks == kComputerDecideTick) DIRECTFK_computerDecision(p);
        if (p->taskTicks >= kComputerKickTick) {
          DIRECTFK_placeTaker(p);
          // The long ball and the pass find their point and mate now.
          if (p->taskTicks == kComputerKickTick && in.kickType == 6) {
            DIRECTFK_longKickToArea(p, in.power);
          } else if (p->taskTicks == kComputerKickTick && in.kickType == 7) {
            t->kickDecided = 0;
            DIRECTFK_passToMate(p, in.power);
          }
          // Bounded as the run-up's own wait is: a taker held short of his
          // point (a team-mate in the way) would otherwise never kick.
          if (NearRunUpPoint(p, t) || p->taskTicks >= kComputerKickTick + kRunUpWaitMax) {
            ScheduleRunUp(t);
            decided = true;
          }
        }
      } else {
        if (Now() >= p->taskArg) t->kickDecided = 1;
        if (!t->aimingPhase) {
          t->aimingPhase = 1;
          g_aim.phase = 1;
        } else if (t->kickDecided) {
          g_aim.phase = 4;
          ScheduleRunUp(t);
          decided = true;
        } else {
          const float a = SIM_abs(in.aimHeading);
          COORD3 aim;
          if ((a < kStraightAcrossMin || a > kStraightAcrossMax) && AimPointOnGoalLine(t, AttackedGoalZ(p), &aim)) {
            in.target = aim;
            g_aim.point = aim;
          }
        }
      }
      // The aids on screen: the end under attack at an attacking free
      // kick, and for a user's taker with a partner the hint naming the
      // partner's button over the first ticks of his aim.
      if (in.situation == 0 && p->team)
        INDICATOR_set(p, kFreeKickEndIndicator, 1, float(TEAM_getRecord(1 - (p->team->index & 1)).end & 1), 0, 0, 0);
      if (t->hasPartner && p->controller && p->taskTicks <= kPartnerHintTicks)
        INDICATOR_set(p, kPartnerHintIndicator, 1, float(in.situation == 2 ? kGoalKickPartnerHint : kPartnerHint), 0,
                      0, 0);
      if (decided) {
        ChooseKickAnim(p, t, in.power);
        DIRECTFK_placeTaker(p);
        SetSubState(p, 2);
      }
      return 0;
    }
    case 2:
      if (p->actor) p->actor->FaceTowards(in.target);
      if ((Now() >= t->runUpStartTick && NearRunUpPoint(p, t)) || p->taskTicks > kRunUpWaitMax) {
        PlayCanned(p, t->stanceLoop, p->actor ? p->actor->facing : 0, 6, t->mirrored);
        EVENTBUS_send(DIRECTFK_runUpEventId());
        SetSubState(p, 3);
      }
      return 0;
    case 3: {
      if (Now() < t->waitTicks) return 0;
      // The partner's branch: the lay-off man shoots, lobs or rolls the
      // ball to the taker; until he is ready the taker waits.
      Player* man = t->partner && t->partner->task == PT_LAYOFF ? t->partner : nullptr;
      if ((in.layoffMode == 2 || in.layoffMode == 3) && in.kickType != 4) {
        const std::int32_t w = DIRECTFK_startLayoffShot(man, &in);
        if (w >= 0) t->waitTicks = w, SetSubState(p, 8);
        return 0;
      }
      if (in.layoffMode == 1) {
        const std::int32_t w = DIRECTFK_startLayoffPass(man, &in);
        if (w >= 0) t->waitTicks = w, SetSubState(p, 7);
        return 0;
      }
      if (in.layoffMode == 4) {
        const std::int32_t w = DIRECTFK_startLayoffLob(man, &in);
        if (w >= 0) t->waitTicks = w, SetSubState(p, 8);
        return 0;
      }
      t->waitTicks = 0;
      GAME_flow().setPieceFlags &= ~0x02u;
      SetSubState(p, 4);
      [[fallthrough]];
    }
    case 4: {
      if (t->waitTicks > 0) {
        --t->waitTicks;
        return 0;
      }
      const bool dummy = in.kickType == 4 || in.kickType == 5;
      if (!dummy && t->partner && t->partner->task == PT_LAYOFF) SetSubState(t->partner, LAYOFF_WATCH);
      EVENTBUS_send(169);
      PlayCanned(p, t->compositeAnim ? t->compositeAnim : t->kickAnim, t->kickFacing, 6, t->mirrored);
      if (ORBAActor* a = p->actor) {
        a->SetFacing(t->kickFacing);
        a->SetTargetPosition(BallSpot(), 1);
        // Whatever he is short of the run-up point he makes up by the
        // contact, so the foot meets the ball where the mark puts it.
        const COORD3 at = a->RootPosition();
        a->StartSlide(t->runUpPoint.x - at.x, t->runUpPoint.z - at.z, t->contactTicks, false);
      }
      t->contactTick = Now() + t->contactTicks;
      SendKickAnimation(p, in.kickFlags, t->contactTicks, dummy ? 0x10000u : 0u);
      SetSubState(p, dummy ? 9 : 5);
      return 0;
    }
    case 5:
      if (p->taskTicks == kAfterTouchEventTick) EVENTBUS_send(170);
      DIRECTFK_applyAfterTouch(p);
      if (Now() < t->contactTick) return 0;
      Strike(p, t);
      SendKick(84, p, in.kickFlags);
      SendKick(DIRECTFK_kickEventId(), p, in.kickFlags);
      SetSubState(p, 10);
      return 1;
    case 7: {
      // The lay-off to the taker: he steps across to the man's side, and
      // takes the rolled ball on.
      LayoffInfo* man = LAYOFF_record(t->partner);
      if (p->taskTicks <= 1 && man && (man->side != 0) == (in.leftFooted != 0)) {
        const MOVERT::CannedSequence* s = FindCanned(
            p, in.leftFooted ? "07_SP_KICKER_ADJUST_TO_LAYOFF_LEFT" : "07_SP_KICKER_ADJUST_TO_LAYOFF_RIGHT");
        if (!Plays(p, s)) PlayCanned(p, s, p->actor ? p->actor->facing : 0, 10, false);
      }
      if (p->taskTicks < t->waitTicks) return 0;
      EVENTBUS_send(46);
      if (t->partner) SendKick(84, t->partner, 2u);
      SendKick(DIRECTFK_kickEventId(), t->partner ? t->partner : p, 2u);
      BALL_state().passReceiver = p;
      DIRECTFK_endTask(p);
      return 1;
    }
    case 8:
      if (p->taskTicks >= (t->waitTicks > 0 ? t->waitTicks : kFollowThroughTicks)) DIRECTFK_endTask(p);
      return 0;
    case 9: {
      // The dummy run: the man strikes after the run passes the ball.
      if (p->taskTicks == kAfterTouchEventTick) EVENTBUS_send(170);
      DIRECTFK_applyAfterTouch(p);
      if (Now() < t->contactTick + kDummyStrikeDelay) return 0;
      Player* man = t->partner && t->partner->task == PT_LAYOFF ? t->partner : nullptr;
      const std::int32_t w = in.kickType == 5 ? DIRECTFK_startLayoffLob(man, &in) : DIRECTFK_startLayoffShot(man, &in);
      t->waitTicks = w >= 0 ? w : 0;
      SetSubState(p, 8);
      return 0;
    }
    case 10:
      if (p->taskTicks >= kFollowThroughTicks && !Plays(p, t->kickAnim) && !Plays(p, t->compositeAnim))
        DIRECTFK_endTask(p);
      return 0;
    default:
      return 0;
  }
}

void DIRECTFK_applyAfterTouch(Player* p) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t) return;
  float angle = 0, magnitude = 0;
  const bool pad = p->controller && PAD_getStickDirection(p->controller, &angle);
  if (pad) magnitude = PAD_getStickDeflection(p->controller);
  DIRECTFK_afterTouchStep(&t->info, p->controller != nullptr, angle, magnitude);
}

void DIRECTFK_resetAfterTouch(Player* p) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t) return;
  t->info.stickX = t->info.stickY = t->info.stickTime = 0;
  if (p->team) {
    GAUGE_finish(p->team->index, false);
    GAUGE_set(p->team->index, 0);
  }
}

void DIRECTFK_commandDrivenShot(Player* p, float power) { StartKickCommand(p, power, 4, 1); }

void DIRECTFK_commandFinesseShot(Player* p, float power) {
  const DirectFKTask* t = DIRECTFK_record(p);
  if (t && t->info.situation == 2) DIRECTFK_longKickToArea(p, power);
  else StartKickCommand(p, power, 4, 2);
}

void DIRECTFK_commandDummyRun(Player* p, float power, bool driven) {
  if (StartKickCommand(p, power, 4, 4)) DIRECTFK_record(p)->info.layoffMode = driven ? 2 : 3;
}

void DIRECTFK_commandLob(Player* p, float power) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t || t->kickDecided) return;
  if (t->info.situation == 1 || t->info.situation == 2) {
    DIRECTFK_longKickToArea(p, power);
    return;
  }
  StartKickCommand(p, power, 1, 3);
  t->info.kickFlags = 1;
}

void DIRECTFK_commandDrivenShotWithLayoff(Player* p, float power) { ShotWithLayoff(p, power, 1, 2, DIRECTFK_commandDrivenShot); }

void DIRECTFK_commandFinesseShotWithLayoff(Player* p, float power) { ShotWithLayoff(p, power, 2, 3, DIRECTFK_commandFinesseShot); }

void DIRECTFK_commandLayoffPass(Player* p, float power) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t || t->kickDecided) return;
  t->info.power = power;
  if (!DIRECTFK_isPartnerReady(p)) return;
  t->kickDecided = 1;
  t->info.layoffMode = 1;
  t->info.kickFlags = 2 | DIRECTFK_situationKickBits();
}

void DIRECTFK_commandLayoffLob(Player* p, float power) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t || t->kickDecided || !DIRECTFK_isPartnerReady(p)) return;
  StartKickCommand(p, power, 1, 3);
  t->info.kickFlags = 1;
  t->info.layoffMode = 4;
}

void DIRECTFK_commandDummyLayoffLob(Player* p, float power) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t || t->kickDecided || !DIRECTFK_isPartnerReady(p)) return;
  DIRECTFK_commandLayoffLob(p, power);
  t->info.kickType = 5;
  t->info.layoffMode = 0;
}

bool DIRECTFK_askSetPiecePass(Player* p, float heading, float power) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t) return false;
  DirectFKInfo& in = t->info;
  PassingSys& ps = PassingSys::Get(PLAYER_team(p));
  ps.Setup(PASS_SET_PIECE, p, heading, power);
  in.receiver = const_cast<Player*>(ps.FindReceiver(nullptr));
  if (in.receiver) {
    COORD3 target{0, 0, 0};
    std::int32_t ticks = 0;
    ps.ComputeTarget(&target, &ticks, nullptr, heading, false);
    target.y = 0;
    in.passTarget = target;
    in.passTicks = ticks;
    return true;
  }
  return false;
}

bool DIRECTFK_searchForPassReceiver(Player* p) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t || !p->team) return false;
  DirectFKInfo& in = t->info;
  std::int32_t tries = kPassSearchTries;
  const bool corner = in.situation == 3;
  if (corner) {
    if (const Player* m = TEAM_findNearestPlayer(p->team, BallSpot(), p->slot, nullptr))
      in.aimHeading = HeadingFromBall(m->Position());
    in.power = 0;
    tries = 1;
  }
  for (std::int32_t i = 0; i < tries; ++i) {
    if (!corner)
      in.aimHeading = MATH_wrapTurns(
          in.baseHeading + SSRand::NextFloatInRange(-kPassSearchSpread, kPassSearchSpread, kSearchTag, 1));
    if (DIRECTFK_askSetPiecePass(p, in.aimHeading, in.power) && in.passTicks < kPassSearchMaxTicks) return true;
  }
  in.receiver = nullptr;
  return false;
}

void DIRECTFK_commandPass(Player* p, float power) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (t && (t->info.situation == 1 || t->info.situation == 2)) {
    DIRECTFK_passToMate(p, power);
    return;
  }
  if (!t || !StartKickCommand(p, power, 2, 0)) return;
  DirectFKInfo& in = t->info;
  float heading = in.aimHeading;
  if (in.situation != 3 && p->controller) {
    float stick = 0;
    const bool pushed = PAD_getStickDirection(p->controller, &stick);
    float x = pushed ? PAD_getStickDeflection(p->controller) * MATH_sinTurns(stick) : 0.0f;
    if (SIM_abs(x) > 1) x /= 128;
    const float o = MATH_wrapTurns(in.baseHeading - in.aimHeading), m = in.maxAimDeviation - kDegree;
    if (o > m && x > 0.707f) heading -= kPassTurn;
    else if (o < -m && x < -0.707f) heading += kPassTurn;
  } else if (!p->controller) {
    heading = HeadingFromBall(g_aim.point);
  }
  if (DIRECTFK_askSetPiecePass(p, MATH_wrapTurns(heading), power)) return;
  // Without one (every mate behind the line of the pass, say) the ball
  // goes to the mate nearest the point the power reaches along it.
  const float f = power < 0 ? 0.0f : (power > 1 ? 1.0f : power);
  const COORD3 to = FromBall(heading, 144 + 1920 * f);
  Player* best = nullptr;
  float bestD = 0;
  for (int i = 0; p->team && i < p->team->playerCount && i < 11; ++i) {
    Player* q = p->team->players[i];
    if (!q || q == p || q->unavailable) continue;
    const float d = MATH_distanceXZ(q->Position(), to);
    if (!best || d < bestD) best = q, bestD = d;
  }
  in.receiver = best;
  in.passTarget = best ? best->Position() : to;
  in.passTarget.y = 0;
  in.power = CPUSP_powerForDistance(MATH_distanceXZ(BallSpot(), in.passTarget), 144, 144 + 1920);
  in.passTicks = CPUSP_passTicks(in.power);
}

namespace dfk {

void LaunchLofted(Player* kicker, DirectFKInfo& in, const LoftRange& r, std::uint32_t flags) {
  const float power = in.power < 0 ? 0.0f : (in.power > 1 ? 1.0f : in.power);
  const COORD3 from = BALL_state().position;
  COORD3 to = in.cpuTaker ? in.target : FromBall(in.aimHeading, r.minD + (r.maxD - r.minD) * power);
  if (in.kickType == 6 && in.passTicks > 0) to = in.passTarget;
  to.y = 0;
  std::int32_t n = in.kickType == 6 && in.passTicks > 0 ? in.passTicks
                                                         : BALL_lobTicksByApex(from, to, r.minH + (r.maxH - r.minH) * power);
  if (n < 10) n = 10;
  if (in.situation != 3 || in.kickType == 6) {
    BALL_launchToTarget(kicker, to, n, in.sidespin, in.verticalSpin, flags, false, false);
  } else {
    // A corner's lofted ball drifts up to a degree off its aim (-1 to 0.98
    // degrees), and one struck at full power carries the corner's kick
    // error as well.
    COORD3 v{0, 0, 0};
    BALL_solveAim(from, to, in.sidespin, in.verticalSpin, n, &v);
    const float h = float(SSRand::Next(kLoftTag, 1) % 100) / 100 * 2 - 1;
    v = DIRECTFK_rotateYaw(h / 360, v);
    if (in.power == 1.0f)
      directfk_applyKickError(&in, kicker->GetAttributeFraction(34, false), &v, &in.verticalSpin,
                              -Settings::Instance().GetFloatOr("DFK_LOB_MAX_TOPSPIN", 0));
    BALL_launch(kicker, v, in.sidespin, in.verticalSpin, 0, flags);
  }
  in.passTarget = to;
  in.passTicks = n;
}

void LaunchPadShot(Player* kicker, DirectFKInfo& in, float freeKicks, const char* natural, const char* opposite,
                   const char* byDefault, bool swapForLeftFoot, const char* maxBack, const char* maxTop,
                   std::uint32_t flags) {
  const Settings& s = Settings::Instance();
  const float n = s.GetFloatOr(natural, 0), o = s.GetFloatOr(opposite, 0), d = s.GetFloatOr(byDefault, 0);
  in.sidespin = swapForLeftFoot && in.leftFooted ? directfk_calculateSidespinAccordingToPad(&in, freeKicks, o, n, -d)
                                                 : directfk_calculateSidespinAccordingToPad(&in, freeKicks, n, o, d);
  const float top = s.GetFloatOr(maxTop, 0);
  COORD3 v{0, 0, 0};
  directfk_calculateShotVelocity(&in, freeKicks, &v, s.GetFloatOr(maxBack, 0), top);
  directfk_applyKickError(&in, freeKicks, &v, &in.verticalSpin, -top);
  BALL_launch(kicker, v, in.sidespin, in.verticalSpin, 0, flags);
}

void RecordShot(const Player* shooter, const DirectFKInfo& in, std::uint32_t flags) {
  if (in.situation == 0) STATS_recordShotAttempt(PLAYER_team(shooter), shooter->id, BALL_isGoalPredicted(), false, flags);
}

}  // namespace dfk

Player* DIRECTFK_findLongBallReceiver(Player* p, float* score) {
  float v = 0;
  const DirectFKTask* t = DIRECTFK_record(p);
  Player* r = t ? LongBallReceiver(p, t, &v) : nullptr;
  if (score) *score = v;
  return r;
}

void DIRECTFK_setupBestCPPUDefensiveLob(Player* p) {
  if (DirectFKTask* t = DIRECTFK_record(p)) DefensiveLob(p, t);
}

void DIRECTFK_longKickToArea(Player* p, float power) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t || !p->team) return;
  DirectFKInfo& in = t->info;
  const LoftRange r = CPUSP_loftRange(in.situation == 2 ? LOFT_CPU_GOALKICK : LOFT_CPU_NONATTACKING);
  float shotPower = p->GetAttributeFraction(14, false);
  if (shotPower < 0.2f) shotPower = 0.2f;
  float f = power * DIRECTFK_lerp(0.75f, 1.0f, shotPower);
  f = f < 0 ? 0.0f : (f > 1 ? 1.0f : f);
  COORD3 to = FromBall(in.aimHeading, r.minD + (r.maxD - r.minD) * f);
  in.receiver = TEAM_findNearestPlayerWide(p->team, to, p->slot, nullptr);
  to = p->AdjustKickDestByAccuracy(to);
  to.y = 0;
  PITCH_clampToPitch(&to);
  in.passTarget = to;
  in.power = DIRECTFK_inverseLerp(r.minD, r.maxD, MATH_distanceXZ(BallSpot(), to));
  t->kickDecided = 1;
  in.kickFlags = 1;
  in.kickType = 6;
  in.passTicks = BALL_lobTicksByApex(BallSpot(), to, r.minH + (r.maxH - r.minH) * in.power);
}

void DIRECTFK_passToMate(Player* p, float power) {
  DirectFKTask* t = DIRECTFK_record(p);
  if (!t || !p->team || t->kickDecided) return;
  DirectFKInfo& in = t->info;
  const float f = power < 0 ? 0.0f : (power > 1 ? 1.0f : power);
  const COORD3 to = FromBall(in.aimHeading, kShortPassMin + kShortPassRange * f);
  // The mate whose run ends nearest the point, among those in front of the
  // taker; else the nearest of all.
  const float facing = p->actor ? p->actor->facing : in.aimHeading;
  Player* best = nullptr;
  float bestD = 0;
  for (int i = 0; i < p->team->playerCount && i < 11; ++i) {
    Player* m = p->team->players[i];
    if (!m || m == p || m->unavailable || !m->actor) continue;
    const COORD3 at = m->actor->targetPoint;
    const COORD3 from = p->Position();
    if (MATH_absWrappedTurns(AIMATH_headingBetween(&from, &at) - facing) > kPassToMateCone) continue;
    const float d = MATH_distanceXZ(at, to);
    if (!best || d < bestD) best = m, bestD = d;
  }
  if (!best) best = TEAM_findNearestPlayerWide(p->team, to, p->slot, nullptr);
  in.receiver = best;
  in.passTarget = best && best->actor ? best->actor->targetPoint : to;
  in.passTarget.y = 0;
  in.power = DIRECTFK_inverseLerp(kShortPassMin, kShortPassMin + kShortPassRange, MATH_distanceXZ(BallSpot(), in.passTarget));
  t->kickDecided = 1;
  in.kickFlags = 2;
  in.kickType = 7;
  in.passTicks = CPUSP_passTicks(in.power);
}

void DIRECTFK_snapToSetup() {
  Player* taker = SETPIECE_getCurrentTaker();
  DirectFKTask* t = DIRECTFK_record(taker);
  if (!t || !taker->actor) return;
  if (LAYOFF_record(t->partner)) LAYOFF_snapToPoint(t->partner);
  ChooseKickAnim(taker, t, t->info.power);
  DIRECTFK_placeTaker(taker);
  taker->actor->SetPosition(t->runUpPoint);
  taker->actor->SetTargetPosition(t->runUpPoint, 1);
  taker->actor->SetFacing(t->kickFacing);
}
