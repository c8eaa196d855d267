// First-time strikes: choosing the strike animation for the request, the
// tick and point at which its contact meets the incoming ball, the run to
// that point and the strike at the planned tick.
#include "engine/sim/ball/control/strike.h"

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/contactsolve.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"

namespace {

using namespace dribblecontrol;

constexpr std::int32_t kStrikeCounter = 6;
constexpr float kLowBall = 8;
constexpr float kWantedHeaderHeight = 90;

COORD3 StrikeBallAt(std::int32_t n) {
  // Starting from the present position means a tick the forecast doesn't fill in still yields a
  // usable point. That matters for tick 0, which HeightTick can return.
  COORD3 at = BALL_state().position;
  BALL_forecastGetPosition(n, true, &at, nullptr);
  return at;
}

// The strike animation: a contact-point record, or a bank sequence.
struct StrikeChoice {
  // For keyed and solved moves this points at the built member of the same object, so copying a
  // StrikeChoice would leave the copy pointing into the original.
  const AnimData* record = nullptr;
  AnimData built;
  bool fromList = false;
};

// The arrival tick by height: the first tick the ball has come down to the
// tag's height, or the one before when nearer in height.
bool HeightTick(float height, std::int32_t limit, std::int32_t* tick) {
  // The current height stands in for tick 0, so the result can be 0. With a height of 30, a drop
  // from 34 to 28 gives k because 2 is nearer than 4, while a drop from 31 to 24 gives k - 1.
  float previous = BALL_state().position.y;
  for (std::int32_t k = 1; k <= limit && k <= kForecastEntries; ++k) {
    COORD3 at;
    std::uint32_t flags = 0;
    // A ball on the ground, or a forecast with no entry, ends the search, so a keyed move is
    // refused rather than timed to a rolling ball.
    if (BALL_forecastGetPosition(k, true, &at, &flags) == 0 || (flags & BALLFC_ON_GROUND)) return false;
    if (at.y <= height) {
      *tick = SIM_abs(previous - height) < SIM_abs(at.y - height) ? k - 1 : k;
      return true;
    }
    previous = at.y;
  }
  return false;
}

}  // namespace

bool dribble_findCrossingTick(const COORD3& position, float tagDistance, COORD3* point, std::int32_t* tick,
                              std::int32_t ticks) {
  // Distances here ignore height. The scan stops at ticks or at the end of the forecast, whichever
  // comes first, and on failure neither output is written.
  float previous = MATH_distanceXZ(position, BALL_state().position);
  for (std::int32_t k = 1; k <= ticks && k <= kForecastEntries; ++k) {
    const COORD3 at = StrikeBallAt(k);
    const float d = MATH_distanceXZ(position, at);
    if (d <= tagDistance && d >= previous) {
      const bool before = SIM_abs(previous - tagDistance) < SIM_abs(d - tagDistance);
      *tick = before ? k - 1 : k;
      if (point) *point = StrikeBallAt(*tick);
      return true;
    }
    previous = d;
  }
  return false;
}

// Tells whether the player can cover the ground to the strike point, where n is the contact tick
// and f the ticks the animation needs before its contact. With a partner, only the animation's own
// ticks count, at 4 units each.
bool dribble_canReachStrike(const COORD3& from, const COORD3& to, std::int32_t n, std::int32_t f, bool partner) {
  const float d = MATH_distanceXZ(from, to);
  if (partner) return d <= static_cast<float>(4 * f);
  // The test on n keeps tick 0 from dividing by zero; the distance budget below still applies to
  // it.
  if (n > 0 && d / static_cast<float>(n) > kStrikeRunSpeed) return false;
  // The animation is credited with 2 units a tick and the run before it with 5. For f = 10 and n =
  // 16 that allows 20 + 30 = 50 units; when n is below f the second term turns negative and
  // shrinks the allowance.
  return d <= static_cast<float>(2 * f + 5 * (n - f));
}

// Returns the first record whose angle window holds the aim, measured from that record's own
// heading for this player. The list order therefore decides where windows overlap, and null means
// that no window fits.
const AnimData* dribble_chooseJumpHeader(const Player* p, float aim) {
  for (const char* name : {"0SP_2STEP_JUMP_HEADER_0_45_CP", "0SP_2STEP_JUMP_HEADER_90_135L_CP",
                           "0SP_2STEP_JUMP_HEADER_90_135R_CP"}) {
    const AnimData* r = CONTACT_record(name);
    if (!r) continue;
    const float off = MATH_wrapTurns(aim - trap_recordHeading(p, *r));
    if (off >= r->minAngle && off <= r->maxAngle) return r;
  }
  return nullptr;
}

// Plans one kind of strike and, if every check passes, commits the player to it. It doesn't test
// whether the slot's kick has already started; the two callers below do that before calling.
bool DRIBBLE_tryFirstTimeStrike(Player* p, std::uint32_t flags) {
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  DRIBBLE_INFO_DEF* info = Info(p);
  DribblePlayerFields* fields = Fields(p);
  if (!slot || !slot->active || !info || !fields || !ActorOf(p)) return false;
  const KICK_REQUEST_DEF& req = slot->request;
  const float aim = req.heading;
  const float e = MATH_wrapTurns(aim - Facing(p));
  const std::int32_t kickClass = slot->GetKickClass();
  const bool partner = info->partner != nullptr;
  // The partner rewrite below replaces the flags, so the original request is kept for the low-ball
  // check, which still has to recognise a jump header.
  const std::uint32_t original = flags;
  if (partner && (flags & STRIKE_JUMP_HEADER)) flags = STRIKE_HEADER_PARTNER;
  const bool header = flags & (STRIKE_HEADER | STRIKE_HEADER_PARTNER);
  StrikeChoice c;
  const MOVERT::CannedSequence* keyed = nullptr;
  // Reached only without a partner, since the rewrite above has cleared this flag otherwise.
  // Unlike the plain header cases there is no fallback record, so an aim outside the windows
  // refuses the strike.
  if (flags & STRIKE_JUMP_HEADER) {
    c.record = dribble_chooseJumpHeader(p, aim);
    if (!c.record) return false;
  } else if (kickClass & 0x02) {
    if (flags & STRIKE_TRAP)
      keyed = DRIBBLE_findKeyedMove(req.speed < 20 ? 1282u : 2u, ActorSpeed(p), e, 0, 0);
    else
      c.record = CONTACT_record("0SP_VOLLEY_NORMAL_0_TO_135_CP");
  } else if (kickClass & 0x01) {
    if (flags & STRIKE_TRAP) {
      keyed = DRIBBLE_findKeyedMove(4, ActorSpeed(p), e, 0, 0);
    } else if (header) {
      c.record = dribble_chooseJumpHeader(p, aim);
      if (!c.record) c.record = CONTACT_headerShotA();
    } else if (flags & STRIKE_LOW) {
      c.record = CONTACT_record("0SP_CLEARING_VOLLEY_CP");
    } else {
      return false;
    }
  } else if (kickClass & 0x04) {
    if (flags & STRIKE_TRAP) {
      CONTACT_LIST list;
      list.reachReference = req.speed;
      list.wantedOffset = ActorSpeed(p);
      KickContactSolution s;
      dribble_findVolleyKicks(p, &s, &list);
      ContactSolution solved, best;
      if (!(CONTACT_solve(&list, p, aim, &solved, &best) & CONTACT_MEETS)) return false;
      // The solved record is a local of this block, so it is copied into the choice, which lives
      // until the end of the function.
      c.built = solved.record;
      c.record = &c.built;
      c.fromList = true;
    } else if (flags & STRIKE_BICYCLE) {
      const bool left = DRIBBLE_players()->LeftFooted(p);
      // Angles are in turns, so 0.375 is 135 degrees. Only a larger turn picks one of the footed
      // 180 records; exactly 0.375 still uses the shot.
      c.record = CONTACT_record(SIM_abs(e) > 0.375f ? (left ? "0SP_BIKE_180_LFOOT_CP" : "0SP_BIKE_180_RFOOT_CP")
                                                    : "0SP_BIKE_SHOT_CP");
    } else if (header) {
      c.record = dribble_chooseJumpHeader(p, aim);
      if (!c.record) c.record = CONTACT_headerShotA();
    }
  } else {
    return false;
  }
  if (keyed) {
    trap_buildAnimData(keyed, &c.built, nullptr, false, 0);
    c.record = &c.built;
  }
  // Flag and class combinations that found no animation arrive here with a null record and are
  // refused, as are records that lack a sequence or a contact tag.
  if (!c.record || !c.record->sequence || !c.record->contactTag) return false;
  const ContactTagValues tag = ANIMDATA_contact(*c.record);
  const std::int32_t f = tag.ticks;
  // The arrival tick of the contact.
  std::int32_t n = -1;
  const BALL_STATE_DEF& ball = BALL_state();
  const bool low = (ball.position.y > ball.nextApexHeight ? ball.position.y : ball.nextApexHeight) < kLowBall;
  const COORD3 pos = Pos(p);
  if (!keyed || (c.fromList && low)) {
    // A claim that is already past counts as 0 instead of shrinking the search window. With f = 10
    // and a claim 4 ticks ahead, the window is 10 + 8 + 5 = 23 ticks.
    const std::int32_t claimAhead = info->claimTick > SIM_now() ? info->claimTick - SIM_now() : 0;
    if (!dribble_findCrossingTick(pos, tag.distance, nullptr, &n, f + 2 * claimAhead + 5)) return false;
  } else if (!HeightTick(tag.height, kForecastEntries, &n)) {
    return false;
  }
  if (!dribble_strikeTimingFits(n, f)) return false;
  // A header meets the ball nearest the wanted height within its reach.
  const float w = c.record->maxHeight;
  if (!keyed && (flags & (STRIKE_HEADER | STRIKE_HEADER_PARTNER | STRIKE_JUMP_HEADER | STRIKE_BICYCLE))) {
    // The partner forms aim for the top of the record's reach; the others aim for a fixed height.
    const float wanted = partner || (flags & STRIKE_HEADER_PARTNER) ? w : kWantedHeaderHeight;
    if (StrikeBallAt(n).y > wanted) {
      std::int32_t pick = n;
      float bestGap = 3.4028235e38f;
      // Going no earlier than f leaves room for the whole lead-in of the animation. The walk back
      // ends at the first tick whose ball position is out of reach.
      for (std::int32_t k = n - 1; k >= f && k >= 0; --k) {
        const COORD3 at = StrikeBallAt(k);
        if (!dribble_canReachStrike(pos, at, k, f, partner)) break;
        if (at.y <= w && SIM_abs(at.y - wanted) < bestGap) {
          bestGap = SIM_abs(at.y - wanted);
          pick = k;
        }
      }
      n = pick;
    }
    // If the ball is still more than 8 above the reach, contact is put off to the first later tick
    // at or below it. Only that one tick is tried: when it can't be reached, n stays as it was.
    if (StrikeBallAt(n).y > w + 8) {
      for (std::int32_t k = n + 1; k <= kForecastEntries; ++k) {
        const COORD3 at = StrikeBallAt(k);
        if (at.y > w) continue;
        if (dribble_canReachStrike(pos, at, k, f, partner)) n = k;
        break;
      }
    }
  }
  const COORD3 ballAt = StrikeBallAt(n);
  // The player's spot lies one tag distance from the contact point, set off from the line towards
  // the ball's present position by the tag's heading. Height is then cleared so that the target is
  // on the ground.
  COORD3 q = LOCO_along(ballAt, -tag.distance, tag.heading + LOCO_headingTo(ballAt, ball.position));
  q.y = 0;
  if (partner && ballAt.y < 88) {
    if (trap_sideOf(p, info->partner) == 0 || (original & STRIKE_JUMP_HEADER)) return false;
  }
  // The searches above measured reach to the ball itself, so the run is checked again to the spot
  // where the player will stand.
  if (!dribble_canReachStrike(pos, q, n, f, partner)) return false;
  ContactSolution member;
  member.record = *c.record;
  member.angleOffset = e;
  // Dividing by the player's height scale puts the ball's height in terms of that player's size.
  member.eval.heightRatio = ballAt.y / DRIBBLE_players()->HeightScale(p);
  KickContactSolution played;
  if (!CONTACT_toKickSolution(p, member, &played)) return false;

  // Up to here the function has written nothing to the slot, the dribble info or the player
  // fields, so a refusal leaves them ready for another strike kind. Once this call succeeds, the
  // function always returns true.
  if (!DRIBBLE_begin(p)) return false;
  fields->subState = DRIBBLE_SUB_STRIKE;
  fields->counter = 0;
  slot->kickStarted = 1;
  if (partner) {
    DRIBBLE_stopPartner(p);
  } else if (n > f) {
    MOVERT::AnimBank* bank = MOVERT::MatchBank();
    const MOVERT::Sequence* g = bank ? bank->FindSequence("INTERCEPT_ANTICIPATION_05") : nullptr;
    if (g && g->GetKind() == MOVERT::kKindMoveGroup) {
      const float speed = MATH_distanceXZ(pos, q) / static_cast<float>(n - f);
      const float travel = LOCO_headingTo(pos, q);
      MOVERT::SeqInstPtr run = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(
          static_cast<const MOVERT::MoveGroup*>(g), MATH_wrapTurns(travel - aim), speed, 0.0f);
      if (run) ActorOf(p)->PlaySequence(run, aim, 6, nullptr, nullptr, 0, 0, 0);
    }
  }
  if (LocoActorState* st = LOCO_players()->ActorState(p)) {
    st->moveTarget = q;
    st->hasMoveTarget = 1;
  }
  // The animation must start f ticks before contact. At tick 1000 with n = 16 and f = 10 it starts
  // at 1006, so contact falls on 1016, the tick claimed below.
  info->eventTick = SIM_now() + n - f;
  NEXTTOUCH_claim(p, SIM_now() + n, ballAt, 0);
  info->earlyContact = 0;
  // Later contacts of this class start 5 ticks sooner, 1001 in the same example, and the flag
  // makes dribble_stateStrike leave the dribble once it has played the strike.
  if ((kickClass & 0x04) && n > kStrikeEarlyShotTicks) {
    info->eventTick -= 5;
    info->earlyContact = 1;
  }
  fields->counter = kStrikeCounter;
  info->strikeSequence = played.sequence;
  // The record's own sequence is preferred when it is a canned one, with the converted solution's
  // sequence as the fallback.
  info->strikeSequenceAlt = SEQ_asCanned(c.record->sequence) ? SEQ_asCanned(c.record->sequence) : played.sequence;
  info->kickStarted = 1;
  info->ballSerial = ball.motionSerial;
  DRIBBLE_update(p);
  return true;
}

// The aim is updated before the slot is refreshed, and both come before the attempt, which reads
// the heading and kick class from the slot.
bool DRIBBLE_tryFirstTimeTrap(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  if (!info || !slot || !slot->active || slot->kickStarted) return false;
  dribble_updateKickAim(p);
  slot->Refresh();
  return DRIBBLE_tryFirstTimeStrike(p, STRIKE_TRAP);
}

// Builds a list of strike kinds in order of preference from the kick class, the partner and the
// position on the pitch, then commits to the first that can be planned.
bool DRIBBLE_chooseFirstTimeStrike(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  if (!info || !slot || !slot->active || slot->kickStarted || !DRIBBLE_players()) return false;
  dribble_updateKickAim(p);
  slot->Refresh();
  const std::int32_t kickClass = slot->GetKickClass();
  const bool partner = info->partner != nullptr;
  const std::int32_t side = DRIBBLE_players()->Side(p);
  const COORD3 pos = Pos(p);
  const bool b = PITCH_isInPenaltyAreaOfEnd(DRIBBLE_players()->EndIndex(1 - side), &pos, 0);
  const bool c = PITCH_isInPenaltyAreaOfEnd(DRIBBLE_players()->EndIndex(side), &pos, 0);
  // The longest list has five entries: four strikes with a partner, then the trap. Any further
  // kind added to that path must keep within the array.
  std::uint32_t order[6] = {};
  int count = 0;
  if (kickClass & 0x04) {
    // When the ball is more than 1920 from the target along the ground, no strike is listed and
    // only the trap remains.
    if (MATH_distanceXZ(BALL_state().position, slot->request.target) <= 1920) {
      if (partner) {
        if (dribble_mayBicycleKick(p)) order[count++] = STRIKE_BICYCLE;
        order[count++] = STRIKE_JUMP_HEADER;
        order[count++] = STRIKE_HEADER_PARTNER;
        order[count++] = STRIKE_HEADER;
      } else if (b) {
        std::uint32_t first = STRIKE_LOW;
        const Player* other = TEAM_findBallPlayer(1 - side);
        const DRIBBLE_INFO_DEF* oi = other ? Info(other) : nullptr;
        // Claims up to 4 ticks apart count as a contest for the ball; an opponent without a
        // positive claim tick doesn't count.
        const bool close = oi && oi->claimTick > 0 && SIM_abs(static_cast<float>(oi->claimTick - info->claimTick)) <= 4;
        if (c) first = STRIKE_HEADER_PARTNER;
        else if (dribble_mayBicycleKick(p)) first = STRIKE_BICYCLE;
        else if (close || BALL_state().launchDraw % 100 > 59) first = STRIKE_HEADER_PARTNER;
        order[count++] = first;
        order[count++] = STRIKE_HEADER;
      } else {
        order[count++] = STRIKE_LOW;
      }
    }
    order[count++] = STRIKE_TRAP;
  } else {
    if (kickClass & 0x01) {
      if (partner) order[count++] = STRIKE_JUMP_HEADER;
      order[count++] = STRIKE_LOW;
    } else if ((kickClass & 0x02) && partner) {
      order[count++] = STRIKE_JUMP_HEADER;
    }
    order[count++] = STRIKE_HEADER;
  }
  // Trying kinds in turn works because a failed plan leaves the slot and dribble info unwritten.
  for (int i = 0; i < count; ++i)
    if (DRIBBLE_tryFirstTimeStrike(p, order[i])) return true;
  return false;
}

// Waits for the planned start tick while keeping the aim current, then rebuilds the animation and
// plays it.
void dribble_stateStrike(DRIBBLE_INFO_DEF* info, Player* p) {
  if (SIM_now() < info->eventTick) {
    dribble_updateKickAim(p);
    return;
  }
  const MOVERT::CannedSequence* s = info->strikeSequenceAlt ? info->strikeSequenceAlt : info->strikeSequence;
  ContactSolution solved;
  bool ok = s && trap_buildAnimData(s, &solved.record, nullptr, false, 0);
  KickContactSolution solution;
  if (ok) {
    KickRequestSlot* slot = KICKREQ_getSlot(p);
    // The angle is worked out afresh because the aim may have moved since planning. If the slot is
    // gone, a heading of 0 is used.
    solved.angleOffset = MATH_wrapTurns((slot ? slot->request.heading : 0.0f) - trap_headingFor(p, true));
    // The short circuit means that nothing is played unless the conversion has filled in the
    // solution.
    ok = CONTACT_toKickSolution(p, solved, &solution) && dribble_playContact(p, solution, true);
  }
  if (!ok || info->earlyContact) DRIBBLE_exit(p, false);
}
