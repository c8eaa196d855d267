// The ball carrier's head tracking: the ball, the kick's line, or another
// player now and then.
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/instance.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {
// A mode or target choice stands for this many updates, since the timer drops by one before it is
// tested: set to 25, it runs out on the 25th update after.
constexpr std::int32_t kBallOrKickTicks = 25;
constexpr std::int32_t kPartnerTicks = 15;
constexpr float kLookForPlayerAbove = 0.7f;
}  // namespace

void DRIBBLE_updateHeadTracking(Player* p) {
  DribblePlayers* players = DRIBBLE_players();
  LocoPlayers* loco = LOCO_players();
  if (!players || !loco) return;
  DRIBBLE_INFO_DEF* info = players->Info(p);
  DribblePlayerFields* f = players->Fields(p);
  MOVERT::Actor* actor = loco->Actor(p);
  if (!info || !f || !actor) return;
  // A skill forces mode 1 with a spent timer, so the next update that gets past the start delay
  // chooses again at once and clears any player target.
  if (info->deke.skillActive) {
    f->headLookMode = 1;
    f->headLookTicks = 0;
    return;
  }
  // Neither the timer nor the head look is touched during the first 31 ticks after the start tick.
  if (SIM_now() - info->startTick < 31) return;
  const COORD3 pos = actor->RootPosition();
  const std::int32_t opposingEnd = 1 - players->EndIndex(players->Side(p));
  const bool inBox = PITCH_isInPenaltyAreaOfEnd(opposingEnd, &pos, 0);
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  const float heading = slot ? slot->request.heading : 0.0f;
  const float speed = actor->CurrentInstance() ? actor->CurrentInstance()->GetSpeed() : 0.0f;
  f->headLookTicks -= 1;
  if (f->headLookTicks < 1) {
    if (f->headLookMode == 4) {
      f->headLookTicks = kBallOrKickTicks;
      info->lookTarget = nullptr;
      // 0.2777778 turns is 100 degrees. Facing further than that from the kick's heading drops
      // mode 4, and the look point below already follows the change in this same update.
      if (MATH_absWrappedTurns(actor->GetFacing() - heading) > 0.2777778f) f->headLookMode = 1;
    } else if (f->headLookMode == 1) {
      f->headLookTicks = kBallOrKickTicks;
      info->lookTarget = nullptr;
    } else if (inBox || speed < 1 ||
               SSRand::NextUnit(SSRAND_TAG(DRIBBLE_updateHeadTracking), __LINE__) < kLookForPlayerAbove) {
      f->headLookTicks = kBallOrKickTicks;
      info->lookTarget = nullptr;
    } else {
      info->lookTarget = const_cast<Player*>(players->FindLookPartner(p, info->direction));
      f->headLookTicks = info->lookTarget ? kPartnerTicks : kBallOrKickTicks;
    }
  }
  COORD3 look;
  if (f->headLookMode == 4) {
    float s, c;
    MATH_sinCosTurns(heading, &s, &c);
    // Sine goes to x and cosine to z, so heading 0 looks along +z.
    look = {pos.x + 2000 * s, 48, pos.z + 2000 * c};
  } else if (info->lookTarget && loco->Actor(info->lookTarget)) {
    const COORD3 q = loco->Actor(info->lookTarget)->RootPosition();
    look = {q.x, 80, q.z};
  } else {
    look = BALL_state().position;
  }
  const MOVERT::Sequence* s = actor->CurrentInstance() ? actor->CurrentInstance()->GetSequence() : nullptr;
  // A canned sequence keeps its own head motion.
  if (!SEQ_asCanned(s)) players->LookAt(p, look);
}
