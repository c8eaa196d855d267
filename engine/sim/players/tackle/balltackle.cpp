// The ball tackle's reach tests (whether a tackle can meet the ball now or
// at the dribbler's next touch, and whether the carrier stands between),
// the won ball's new velocity and the bookkeeping of a won ball.
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"

using namespace tackle;

namespace {

// Decides whether a tackle can meet the ball and carries out the result when it does. The reach
// tests build on one check that places ball and opponent a given number of ticks ahead; the
// variants ask it for now, for 4 ticks ahead, or for both, and add the dribbler's coming touch.
// Winning the ball then releases the holder, launches the ball by tackler speed, attribute 17 and
// random spread, and hands control to the tackler. The height limit is shared state that the table
// build sets and the block code reads as well.
constexpr const char* kResponseTag = SSRAND_TAG(TACKLE_determineCollisionResponse);
// Until the tables are built the limit holds 20.
float g_heightLimit = 20;

// Zero or negative ticks give the ball's present position, so the same check serves both now and
// later.
COORD3 BallAhead(std::int32_t ticks) {
  COORD3 p = BALL_state().position;
  if (ticks > 0) BALL_forecastGetPosition(ticks, true, &p, nullptr);
  return p;
}

}  // namespace

float balltackle_heightLimit() { return g_heightLimit; }

// The tuning value is scaled by 16, so a key of 1.5 gives a limit of 24.
void balltackle_BuildAnimationTables() {
  // A missing key reads 0: then no ball is within tackle or low-block
  // height, and the tuning log names the key.
  g_heightLimit = KICKSYS_float("BALL_TACKLE_MAX_HEIGHT") * 16;
  balltackle_fillTables(PLAYERS_bank());
}

// The tackler is taken where he stands now, while ball and opponent are moved ahead by ticks.
// TACKLE_OUT means the ball cannot be met, TACKLE_BLOCKED that the opponent stands between, and
// TACKLE_CLEAR that neither holds.
std::int32_t balltackle_CheckReach(const Player* tackler, const Player* opponent, std::int32_t ticks) {
  if (!tackler || !opponent || !tackler->actor || !opponent->actor) return TACKLE_OUT;
  const COORD3 p = BallAhead(ticks);
  if (p.y > g_heightLimit) return TACKLE_OUT;
  const COORD3 t = tackler->Position();
  const float d0 = MATH_sqrt(GroundDistanceSq(t, p));
  // A tackler faster than 3.5 who moves more than 60 degrees off his facing has his reach halved,
  // from 96 to 48.
  const bool turned = Speed(tackler) > 3.5f && MATH_absWrappedTurns(tackler->actor->GetMoveDirectionRelative()) > 1.0f / 6;
  if (d0 > (turned ? 48.0f : 96.0f)) return TACKLE_OUT;
  const float toBall = AIMATH_headingBetween(&t, &p);
  // The ball must lie within 75 degrees of his facing on either side.
  if (MATH_absWrappedTurns(Facing(tackler) - toBall) > 0.20833334f) return TACKLE_OUT;
  COORD3 s = opponent->Position();
  if (ticks > 0) s = opponent->PredictPosition(float(ticks));
  // An opponent no nearer to the ball than the tackler cannot shield it; equal distances count as
  // clear.
  if (!(GroundDistanceSq(s, p) < d0 * d0)) return TACKLE_CLEAR;
  const float fromOpponent = AIMATH_headingBetween(&s, &p);
  // Both headings run towards the ball, so nearly equal ones put the nearer opponent on the
  // tackler's side of it. With headings of 0.10 and 0.20 turn the difference of 0.10 is under
  // 0.1875 (67.5 degrees) and he blocks; from the far side it would be near 0.5.
  return MATH_absWrappedTurns(toBall - fromOpponent) < 0.1875f ? TACKLE_BLOCKED : TACKLE_CLEAR;
}

// Without a current sequence he counts as unprotected. A dribble animation passes the kind test
// just as a canned one does, but the category or flag test must still hold.
bool balltackle_IsPossessorProtected(const Player* possessor) {
  if (!possessor || !possessor->actor) return false;
  const MOVERT::Sequence* s = possessor->actor->GetCurrentSequence();
  if (!s) return false;
  const bool canned = s->GetKind() == MOVERT::kKindCanned || possessor->actor->IsDribbling();
  return canned && (s->category == 26 || (s->flags & 0x600000));
}

// 100 stands for no touch known, which lies well above the 4 ticks the callers compare with.
std::int32_t balltackle_GetTicksToNextTouch() {
  const BALL_STATE_DEF& b = BALL_state();
  // A dribbler on his dribble animation while a next-touch claim stands:
  // his instance's planned touches (ticks ahead) say it; the later one
  // while the earlier is still to come.
  const Player* holder = b.possessor;
  if (holder && holder->actor && holder->actor->IsDribbling() && NEXTTOUCH_record().valid) {
    const MOVERT::SeqInstPtr inst = holder->actor->GetDribbleInstance();
    std::int32_t first = -1, second = -1;
    static_cast<const MOVERT::DribbleInstance*>(inst.get())->GetContacts(&first, nullptr, &second, nullptr);
    return first > 0 && second >= 0 ? second : 100;
  }
  const Player* who = nullptr;
  std::int32_t tick = 0;
  if (b.controller && BALL_getNextTouch(&who, &tick, nullptr, false)) return tick - SIM_now();
  return 100;
}

std::int32_t balltackle_CheckReachSoon(const Player* tackler, const Player* opponent) {
  const std::int32_t a = balltackle_CheckReach(tackler, opponent, 4);
  // The opponent is read only after TACKLE_CLEAR, a result that already rules out a null pointer,
  // so this test must stay first.
  if (a == TACKLE_CLEAR && opponent->task == kTaskDribble && !balltackle_IsPossessorProtected(opponent) &&
      balltackle_GetTicksToNextTouch() <= 4)
    return TACKLE_NEXT_TOUCH;
  return a;
}

std::int32_t balltackle_CheckReachNow(const Player* tackler, const Player* opponent) {
  return balltackle_CheckReach(tackler, opponent, 0);
}

// Stricter than the single checks: the way must be clear both 4 ticks ahead and now, with no touch
// by an unprotected dribbler due within those 4 ticks.
bool balltackle_IsClearToTackle(const Player* tackler, const Player* opponent) {
  if (balltackle_CheckReach(tackler, opponent, 4) != TACKLE_CLEAR) return false;
  if (opponent->task == kTaskDribble && !balltackle_IsPossessorProtected(opponent) &&
      balltackle_GetTicksToNextTouch() < 5)
    return false;
  return balltackle_CheckReach(tackler, opponent, 0) == TACKLE_CLEAR;
}

// The result stays between baseSpeed and baseSpeed + 5. Speeds 6, 7 and 8 with skill 0.5 give (6 +
// 7 + 4) * 0.5 = 8.5; with skill 0.8 the 13.6 is cut to 12.
float TACKLE_responseSpeed(float tacklerSpeed, float baseSpeed, float ballGroundSpeed, float skill) {
  const float u = ClampTo(skill, 0.1f, 0.99f);
  return ClampTo((tacklerSpeed + baseSpeed + ballGroundSpeed * 0.5f) * u, baseSpeed, baseSpeed + 5);
}

// The ball leaves along the line from the tackler through it, or from tacklerPos when there is no
// tackler, and is then turned by a spread that shrinks with skill.
bool TACKLE_determineCollisionResponse(Player* tackler, const Player* opponent, const COORD3& tacklerPos,
                                       const COORD3& contactPos, float baseSpeed) {
  BALL_STATE_DEF& b = BALL_state();
  const COORD3 from = tackler ? tackler->Position() : tacklerPos;
  float h = AIMATH_headingBetween(&from, &b.position);
  if (opponent) {
    const COORD3 o = opponent->Position();
    const float g = AIMATH_headingBetween(&contactPos, &o);
    const float d = MATH_wrapTurns(h - g);
    // The ball is pushed 20 degrees away from an opponent close to the
    // contact and nearly in its line.
    if (SIM_abs(d) < 1.0f / 12 && GroundDistanceSq(contactPos, o) <= 96 * 96) {
      const float sign = d > 0 ? 1.0f : (d < 0 ? -1.0f : 0.0f);
      h = MATH_wrapTurns(h + sign / 18);
    }
  }
  const float u = ClampTo(tackler ? tackler->GetAttributeFraction(17, false) : 0.5f, 0.1f, 0.99f);
  const float speed = TACKLE_responseSpeed(Speed(tackler), baseSpeed, b.groundSpeed, u);
  COORD3 v{speed * MATH_sinTurns(h), 0, speed * MATH_cosTurns(h)};
  // Three random numbers are drawn on every call in a fixed order; adding, dropping or reordering
  // a draw changes the results of the ones after it.
  const float r1 = float(SSRand::Next(kResponseTag, 382)) / 65535;
  const float dist = MATH_sqrt(GroundDistanceSq(tacklerPos, contactPos));
  const float D = dist < 48 ? dist : 48.0f;
  const float w = 1 - D / 48 > 0.01f ? 1 - D / 48 : 0.01f;
  // The spread is in degrees: up to 20 for a contact close to tacklerPos, up to 10 by chance and
  // up to 18 for low skill. At distance 24, r1 0.5 and u 0.8 it is 10 + 5 + 4 = 19.
  const float R = 20 * w + 10 * r1 + 20 * (1 - u);
  AIMATH_rotateXZ(&v, -R / 360);
  const float r2 = float(SSRand::Next(kResponseTag, 398)) / 65535;
  const float r3 = float(SSRand::Next(kResponseTag, 400)) / 65535;
  BALL_launch(tackler, v, 0.1f * r2, 0.045f * r3, 0, 0x80);
  return true;
}

void balltackle_WinBall(Player* tackler, const COORD3& origin, const COORD3& ballPoint) {
  if (!tackler) return;
  BALL_STATE_DEF& b = BALL_state();
  TacklePlayerFields& f = TACKLE_fields(tackler);
  Player* opponent = f.opponent;
  if (const Player* holder = b.possessor) {
    Player* h = const_cast<Player*>(holder);
    BALL_releasePossessor(holder, true, true);
    // The loser's recovery lasts 30 ticks plus half of what his attribute 17 lacks to 100: a value
    // of 80 gives 40 ticks.
    TACKLE_fields(h).recoveryTick = SIM_now() + 30 + (100 - h->GetAttribute(17, false)) / 2;
  }
  if (TACKLE_determineCollisionResponse(tackler, opponent, origin, ballPoint, 7))
    TACKLE_noteTackleSerial(b.motionSerial);
  // The serial is read after the launch, so the tackler's record refers to the ball's motion as
  // the tackle left it.
  f.kickSerial = b.motionSerial;
  BALL_setLastTouchKind(128);
  BALL_setPossessor(tackler, 0);
  BALL_releasePossessor(tackler, false, true);
  BALL_setController(tackler);
  // Raises the count to at least 20 and leaves a higher one alone.
  if (opponent && TACKLE_fields(opponent).postTackleCount < 20) TACKLE_fields(opponent).postTackleCount = 20;
}
