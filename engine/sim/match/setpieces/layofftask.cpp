// The lay-off man's task beside the set-piece taker: he walks to his point
// beside the ball and waits there; on the taker's word he rolls the ball
// into the taker's path, or shoots or lobs himself with the taker's aim,
// power and after-touch while the taker runs over the ball. Also the
// taker's call for a partner: the lay-off man, the short corner's runner
// (with the opponent who marks him) or the short goal kick's defender.
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/setpieces/cpusetpiece.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/setpieces/directfkinternal.h"
#include "engine/sim/match/setpieces/layoff.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/match/setpieces/takersel.h"
#include "engine/sim/match/setpieces/wall.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

using namespace dfk;

// Steps the lay-off man through his sub-states once per PLAYERTASK_layoff call, and sets up the
// runs of the other short set-piece partners. His record is laid over the player's task data, so
// it can be reached just while his task is PT_LAYOFF, and giving him another task ends it.
// PLAYERTASK_layoffEnter fills the record; the DIRECTFK_startLayoff calls, accepted when he is
// ready, store the taker's kick info and move him to a striking sub-state. PLAYERTASK_layoff
// launches the ball at the contact tick and reads power and spin through that stored pointer, so
// the taker's info must stay alive until then.
static_assert(sizeof(LayoffInfo) <= kTaskDataBytes, "the lay-off man's record lies in the task data");

namespace {

constexpr const char* kCallTag = "?DIRECTFK_getPosition@@YAXPAVPlayer@@@Z";
// Each random draw passes its function's tag with a number, here 1 to 4, so every call site of the
// short corner names a draw of its own.
constexpr const char* kShortCornerTag = "?CallPlayerForShortCorner@@YAXPAVPlayer@@@Z";
constexpr const char* kShortGoalKickTag = "?CallDefenderForShortGoalkick@@YAXPAVPlayer@@@Z";

// His walk to his point: running beyond 120, walking within it, standing
// within 20 (squared distances).
constexpr float kRunBeyond = 14400.0f, kStandWithin = 400.0f;
// Passed to the actor as a speed limit; 7.25 is the same figure that the partner runs below write
// as 725 hundredths.
constexpr float kRunSpeed = 7.25f, kWalkSpeed = 3.0f;
constexpr float kStandLoopRate = 0.63f;
constexpr float kStandLoopBlend = 10.0f, kStrikeBlend = 12.0f;
// Ticks spent in LAYOFF_WAIT, still in the stand loop, before the lay-off animation starts.
constexpr std::int32_t kLayoffPassWait = 10;
// Returned to the caller of the start functions when the order is accepted; a refused order
// returns -1 instead.
constexpr std::int32_t kTakerWaitForPass = 32, kTakerWaitForStrike = 40;
// Ticks he stands in LAYOFF_WATCH before the watching animation is tried.
constexpr std::int32_t kWatchAfter = 23;
// About the sine of 45 degrees: at full deflection the stick must point more sideways than up or
// down to count.
constexpr float kSwitchStick = 0.707f;
// The short partners' runs: speed and acceleration in hundredths.
constexpr std::int32_t kPartnerRunSpeed = 725, kPartnerRunAccel = 20;
constexpr std::int32_t kMarkerRunSpeed = 600, kMarkerRunAccel = 15;
// A run of 240 to 288 units: the base plus a drawn share of the range.
constexpr float kShortGoalKickRun = 240.0f, kShortGoalKickRunRange = 48.0f;

// Null until SETPIECE_connectRestartRun sets it; RestartRun then sets the task up itself.
RestartRunEntry g_restartRun = nullptr;

// Starts a run to target after countdown ticks. The connected entry gets every argument; the plain
// path below sets task, countdown and target directly and makes no use of accel.
void RestartRun(Player* p, std::int32_t speed, std::int32_t accel, std::int32_t countdown, const COORD3& target) {
  if (g_restartRun) {
    g_restartRun(p, speed, accel, countdown, target);
    return;
  }
  PLAYER_setTask(p, PT_RESTART_RUN, false, 0, speed, nullptr);
  p->taskCountdown = countdown;
  p->SetMoveTarget(target);
}

// Returns the first man in slot order who has the task, leaving out p himself; null when p or his
// team is missing. The count is capped at the 11 slots.
Player* TeammateInTask(const Player* p, std::int32_t task) {
  const TEAM_DEF_T* t = p ? p->team : nullptr;
  for (int i = 0; t && i < t->playerCount && i < 11; ++i)
    if (t->players[i] && t->players[i] != p && t->players[i]->task == task) return t->players[i];
  return nullptr;
}

// The taker's partner when he is a lay-off man.
Player* LayoffPartner(Player* taker) {
  const DirectFKTask* t = DIRECTFK_record(taker);
  return t && t->partner && t->partner->task == PT_LAYOFF ? t->partner : nullptr;
}

// Can be called every tick: the loop is started when it is not already playing, so a running one
// is not thrown back to its first frame.
void StandLoop(Player* man, const LayoffInfo* in) {
  const MOVERT::CannedSequence* s = FindCanned(man, "SP_FREE_KICK_STAND_LOOP");
  if (!Plays(man, s)) PlayCanned(man, s, in->facing, kStandLoopBlend, false, kStandLoopRate);
}

// The lay-off, shot or lob animation from his facing, mirrored on the
// default side, his body carried to his point by its contact.
void PlayStrike(Player* man, LayoffInfo* in, const MOVERT::CannedSequence* s) {
  // The clip's own contact tick wins; without a clip the count already in the record stays, and a
  // count of zero or less becomes kContactTicks.
  in->contactTicks = s ? ContactOf(s).tick : in->contactTicks;
  if (in->contactTicks <= 0) in->contactTicks = kContactTicks;
  // An absolute tick, compared with Now() in the touch, shot and lob states, so a change of
  // sub-state does not disturb it.
  in->contactTick = Now() + in->contactTicks;
  in->strikeAnim = s;
  // Lets LAYOFF_DONE end the task once the animation is over; while it is 0 he stays in the
  // lay-off task.
  in->struck = 1;
  if (!Plays(man, s)) PlayCanned(man, s, in->facing, kStrikeBlend, in->side == 0);
  if (ORBAActor* a = man->actor) {
    const COORD3 at = a->RootPosition();
    a->StartSlide(in->point.x - at.x, in->point.z - at.z, in->contactTicks, false);
  }
}

// Shared start of the shot and the lob. Returns -1 and changes nothing when he has no record, is
// not ready or has no taker info. Otherwise it starts the clip, announces it and moves to
// subState, where the ball is struck at the contact tick. PlayStrike must come before the event,
// which carries the contactTicks it works out. dummyKickType is the taker's kick type that adds
// the 0x20000 flag.
std::int32_t StartStrike(Player* man, DirectFKInfo* taker, const char* name, std::int32_t subState,
                         std::int32_t dummyKickType) {
  LayoffInfo* in = LAYOFF_record(man);
  if (!in || !DIRECTFK_isLayoffReady(man) || !taker) return -1;
  in->takerInfo = taker;
  DIRECTFK_aim().phase = 0;
  PlayStrike(man, in, FindCanned(man, name));
  const WallKickAnimEvent e{man, taker->kickFlags, in->contactTicks,
                            taker->kickType == dummyKickType ? 0x20000u : 0u};
  EVENTBUS_send(108, &e, sizeof e);
  SetSubState(man, subState);
  return kTakerWaitForStrike;
}

// The shot's and the lob's end: the partner's kick announced, the ball
// no longer the taker's.
void SendLayoffKickEvents(Player* man, const LayoffInfo* in) {
  const std::uint32_t flags = in->takerInfo ? in->takerInfo->kickFlags : 0u;
  SendKick(84, man, flags);
  SendKick(DIRECTFK_kickEventId(), man, flags);
  if (in->taker) GAME_releaseBallForSetPiece(in->taker);
}

// Reads the ball's motion serial as it stands now, so callers launch the ball first and note the
// kick afterwards.
void NoteKick(LayoffInfo* in) {
  in->kickNumber = BALL_state().motionSerial;
  FREEKICK_setKickNumber(in->kickNumber);
}

// Rolls the ball a distance set by the taker's power: 12 units at 0, 108 at 0.5 and 204 at 1.
// Without taker info the power is 0, which gives the shortest roll.
void RollToTaker(Player* man, LayoffInfo* in) {
  const float power = in->takerInfo ? in->takerInfo->power : 0.0f;
  const LayoffTouch t = LAYOFF_touch(in->layoffHeading, in->side != 0, ContactOf(in->strikeAnim).angle, power);
  const COORD3 ball = BALL_state().position;
  // Heading 0 points along +z, so x takes the sine and z the cosine; a heading of 0.25 turns rolls
  // the ball toward +x.
  const COORD3 to{ball.x + t.distance * MATH_sinTurns(t.heading), 0, ball.z + t.distance * MATH_cosTurns(t.heading)};
  const std::uint32_t flags = DIRECTFK_situationKickBits() | 2;
  // The taker's hold on the ball is given up before the launch, and he is named as receiver after
  // it.
  if (in->taker) GAME_releaseBallForSetPiece(in->taker);
  BALL_launchAlongGround(man, to, t.delay, flags, 0);
  if (in->taker) BALL_state().passReceiver = in->taker;
  NoteKick(in);
  // Both events carry the power in twentieths, so 0.5 is sent as 10.
  SendKick(84, man, flags, SIM_floatToInt(power * 20));
  SendKick(DIRECTFK_kickEventId(), man, flags, SIM_floatToInt(power * 20));
}

// Needs takerInfo to be set, which the contact check in PLAYERTASK_layoff makes sure of. The kick
// bits differ by strike: 2 for the lay-off, 4 for the shot, 1 for the lob.
void LayoffShot(Player* man, LayoffInfo* in) {
  DirectFKInfo& k = *in->takerInfo;
  EVENTBUS_send(46);
  if (in->taker) GAME_releaseBallForSetPiece(in->taker);
  LaunchPadShot(man, k, man->GetAttributeFraction(34, false), "DFK_LAYOFFSHOT_MAX_SIDESPIN",
                "DFK_LAYOFFSHOT_MAX_OPPSIDESPIN", "DFK_LAYOFFSHOT_MAX_DEFAULTSIDESPIN", false,
                "DFK_LAYOFFSHOT_MAX_BACKSPIN", "DFK_LAYOFFSHOT_MAX_TOPSPIN", DIRECTFK_situationKickBits() | 4);
  RecordShot(man, k, DIRECTFK_situationKickBits() | 4);
  NoteKick(in);
  SendLayoffKickEvents(man, in);
}

void LayoffLob(Player* man, LayoffInfo* in) {
  DirectFKInfo& k = *in->takerInfo;
  EVENTBUS_send(46);
  const float freeKicks = man->GetAttributeFraction(34, false);
  const Settings& st = Settings::Instance();
  // Both spins are written into the taker's info before the launch, because LaunchLofted takes its
  // kick from that same record. The sidespin limits are fixed here, while the limits for vertical
  // spin come from the settings and are 0 when not set.
  k.sidespin = directfk_calculateSidespinAccordingToPad(&k, freeKicks, 0.06f, 0.02f, 0.005f);
  k.verticalSpin = directfk_calculateTopspinAccordingToPad(&k, freeKicks, st.GetFloatOr("DFK_LAYOFFLOB_MAX_BACKSPIN", 0),
                                                           st.GetFloatOr("DFK_LAYOFFLOB_MAX_TOPSPIN", 0));
  if (in->taker) GAME_releaseBallForSetPiece(in->taker);
  // The loft range depends on who controls the taker, not on the man who strikes the ball.
  LaunchLofted(man, k, CPUSP_loftRange(k.cpuTaker ? LOFT_CPU_ATTACKING : LOFT_HUMAN_LAYOFF),
               DIRECTFK_situationKickBits() | 1);
  NoteKick(in);
  SendLayoffKickEvents(man, in);
}

void EndLayoff(Player* man) {
  // His target becomes the spot he stands on, so the old lay-off point no longer pulls him once
  // the task changes.
  if (man->actor) man->actor->SetTargetPosition(man->actor->RootPosition(), 1);
  PLAYER_setTask(man, PT_POSITION, false, 0, 0, nullptr);
}

}  // namespace

// Passing null brings back RestartRun's plain path.
void SETPIECE_connectRestartRun(RestartRunEntry enter) { g_restartRun = enter; }

// The one way to the record: null for a null player or one in another task, so callers test the
// result before use.
LayoffInfo* LAYOFF_record(Player* p) {
  return p && p->task == PT_LAYOFF ? reinterpret_cast<LayoffInfo*>(p->taskData) : nullptr;
}

// Finds the restart team's first lay-off man with a touch mark and writes where the ball lies for
// his touch. Returns false and leaves *out alone when neither team has the restart or no such man
// exists.
bool SETPIECE_layoffBallPoint(COORD3* out) {
  const std::int32_t team = GAME_flow().restartTeam;
  if (team != 0 && team != 1) return false;
  for (std::int32_t i = 0; i < 11; ++i) {
    Player* m = PLAYERS_get(team, i);
    const LayoffInfo* in = m ? LAYOFF_record(m) : nullptr;
    // hasLayoffTouch is set just when the shoot clip exists and holds tag 28, so the clip and tag
    // below are used without a null test.
    if (!in || !in->hasLayoffTouch) continue;
    // The touch mark: its tick, then the ball's heading offset (turns) and
    // distance.
    const MOVERT::SequenceTag* tag = in->shootAnim->FindTag(28);
    *out = LAYOFF_touchBallPoint(in->point, AttackedGoalZ(m), in->side != 0, tag->F32(4), tag->F32(8));
    return true;
  }
  return false;
}

void SETPIECE_getLayOffTarget(COORD3* out) {
  *out = BALL_state().restartSpot;
  // The result can be ignored: on failure the restart spot written above remains.
  SETPIECE_layoffBallPoint(out);
}

bool DIRECTFK_isPartnerReady(Player* taker) { return DIRECTFK_isLayoffReady(LayoffPartner(taker)); }

// A taker without a lay-off partner counts as not busy, so he need not wait for anyone; with one,
// the partner's readiness decides.
bool DIRECTFK_isPartnerNotBusy(Player* taker) {
  Player* m = LayoffPartner(taker);
  return !m || DIRECTFK_isLayoffReady(m);
}

bool DIRECTFK_isAttackingFreeKick(Player* taker) {
  const DirectFKTask* t = DIRECTFK_record(taker);
  return t && t->info.situation == 0;
}

// Works out facing first, then the point, since the point depends on it. It must run again
// whenever the side or the ball spot changes.
void PLAYERTASK_layoffPlace(Player* man) {
  LayoffInfo* in = LAYOFF_record(man);
  if (!in) return;
  const COORD3 ball = BallSpot();
  in->facing = LAYOFF_facing(ball, AttackedGoalZ(man), in->side != 0);
  const Contact c = ContactOf(in->shootAnim);
  // Steps back from the ball against the contact direction, so that his contact point falls on the
  // ball. With the ball at (0, 0, 1000), the goal at 2500 and side 0 he faces 0.25 turns; for a
  // contact angle of 0 his point lies at three quarters of a turn from the ball, on its -x side.
  in->point = FromBall(MATH_wrapTurns(in->facing + c.angle + 0.5f), c.distance);
  if (man->actor) man->actor->SetTargetPosition(in->point, 0);
}

void PLAYERTASK_layoffEnter(Player* man, Player* taker) {
  if (!man || !man->team) return;
  // The task is set first, because LAYOFF_record returns null for a man in any other task.
  PLAYER_setTask(man, PT_LAYOFF, false, 0, 0, nullptr);
  LayoffInfo* in = LAYOFF_record(man);
  // A given taker is accepted just when he is in the taker's task; otherwise the team is searched.
  // The result can still be null, so uses of in->taker test it.
  in->taker = taker && taker->task == PT_FREEKICK_TAKER ? taker : TeammateInTask(man, PT_FREEKICK_TAKER);
  // Side 1 when the ball's x and z have the same sign: (100, 0, 200) gives 1, while (100, 0, -200)
  // and (0, 0, 200) give 0.
  in->side = LAYOFF_initialSide(BallSpot()) ? 1 : 0;
  in->shootAnim = FindCanned(man, "07_SP_LAYOFFMAN_SHOOT");
  in->hasLayoffTouch = in->shootAnim && in->shootAnim->FindTag(28) ? 1 : 0;
  in->contactTicks = kContactTicks;
  in->kickNumber = -1;
  in->setPieceKickNumber = -1;
  // Needs the side and shootAnim set above. The first task step then runs at once, without waiting
  // for the next tick.
  PLAYERTASK_layoffPlace(man);
  PLAYERTASK_layoff(man);
}

// Puts him on a freshly computed point, facing and standing still, and makes him ready without the
// walk or the wait for the other men.
void LAYOFF_snapToPoint(Player* man) {
  LayoffInfo* in = LAYOFF_record(man);
  if (!in || !man->actor) return;
  PLAYERTASK_layoffPlace(man);
  man->actor->SetPosition(in->point);
  man->actor->SetFacing(in->facing);
  man->actor->SetSpeedLimit(0);
  SetSubState(man, LAYOFF_READY);
  StandLoop(man, in);
}

// Plays the switch from his present facing. The side itself must already be changed by the caller;
// his point follows when the animation ends.
void PLAYERTASK_layoffSwitchSide(Player* man) {
  LayoffInfo* in = LAYOFF_record(man);
  if (!in) return;
  const MOVERT::CannedSequence* s = FindCanned(man, "07_SP_LAYOFFMAN_SWITCH");
  PlayCanned(man, s, man->actor ? man->actor->facing : in->facing, kStandLoopBlend, false);
  // The strike's field also holds the switch clip, which LAYOFF_SWITCH watches to know when he is
  // done.
  in->strikeAnim = s;
  SetSubState(man, LAYOFF_SWITCH);
}

void LAYOFF_switchSideByStick(Player* man, float x) {
  LayoffInfo* in = LAYOFF_record(man);
  if (!in) return;
  // Values beyond 1 are taken as raw stick units: 100 becomes 0.78 and passes the threshold, 90
  // becomes 0.703 and does not.
  if (SIM_abs(x) > 1) x /= 128;
  // A push toward the side he already has does nothing, so holding the stick does not restart the
  // switch.
  if (x > kSwitchStick && in->side) in->side = 0;
  else if (x < -kSwitchStick && !in->side) in->side = 1;
  else return;
  PLAYERTASK_layoffSwitchSide(man);
}

// Unlike the shot and the lob it accepts a null taker info; the roll then uses power 0.
std::int32_t DIRECTFK_startLayoffPass(Player* man, DirectFKInfo* taker) {
  LayoffInfo* in = LAYOFF_record(man);
  if (!in || !DIRECTFK_isLayoffReady(man)) return -1;
  in->takerInfo = taker;
  // Serves as the length of LAYOFF_WAIT. PlayStrike later replaces it with the clip's contact
  // tick, or keeps it when there is no clip.
  in->contactTicks = kLayoffPassWait;
  SetSubState(man, LAYOFF_WAIT);
  return kTakerWaitForPass;
}

std::int32_t DIRECTFK_startLayoffShot(Player* man, DirectFKInfo* taker) {
  const char* name = taker && taker->layoffMode == 2 ? "07_SP_LAYOFFMAN_SHOOT_LACES_RF" : "07_SP_LAYOFFMAN_SHOOT";
  return StartStrike(man, taker, name, LAYOFF_SHOT, 4);
}

std::int32_t DIRECTFK_startLayoffLob(Player* man, DirectFKInfo* taker) {
  return StartStrike(man, taker, "07_SP_LAYOFFMAN_SHOOT", LAYOFF_LOB, 5);
}

// One step of his task. Returns 1 on the tick the ball leaves him, by touch, shot or lob, and 0 on
// the others.
std::int32_t PLAYERTASK_layoff(Player* man) {
  LayoffInfo* in = LAYOFF_record(man);
  if (!in) return 0;
  ORBAActor* a = man->actor;
  const GameFlow& g = GAME_flow();
  switch (man->subState) {
    case LAYOFF_WALK: {
      if (!a) return 0;
      if (g.gameState == GS_FREEKICK) {
        a->SetTargetPosition(in->point, 0);
        const COORD3 at = a->RootPosition();
        // Compared squared, which saves a root: 130 units away (16900) he runs, 50 away (2500) he
        // walks, 15 away (225) he stops and turns.
        const float dx = at.x - in->point.x, dz = at.z - in->point.z, d2 = dx * dx + dz * dz;
        if (d2 > kRunBeyond) {
          a->SetSpeedLimit(kRunSpeed);
        } else if (d2 > kStandWithin) {
          a->SetSpeedLimit(kWalkSpeed);
        } else {
          a->SetSpeedLimit(0);
          a->SetFacing(in->facing);
          // At his point he is held back while the phase is 0.75 or more and IsCurrentMoveGroup
          // holds; the test repeats each tick until it lets him through.
          if (a->phase < 0.75f || !a->IsCurrentMoveGroup()) SetSubState(man, LAYOFF_READY);
        }
        return 0;
      }
      // Outside GS_FREEKICK there is no walk: on the first ticks of the task he is put straight on
      // his point.
      if (man->taskTicks <= 1) {
        a->SetPosition(in->point);
        a->SetTargetPosition(in->point, 0);
        a->SetSpeedLimit(0);
        a->SetFacing(in->facing);
      }
      // Ready, as the taker, once nobody of either side still walks to his
      // place.
      if (!(g.matchFlags & MF_RESTART_CLEAR_08) && SETPIECE_menInPlace(man->taskTicks)) SetSubState(man, LAYOFF_READY);
      return 0;
    }
    case LAYOFF_READY:
      StandLoop(man, in);
      return 0;
    // Once the wait is over the code falls into LAYOFF_START, so the animation begins in the same
    // tick.
    case LAYOFF_WAIT:
      if (man->taskTicks < in->contactTicks) {
        StandLoop(man, in);
        return 0;
      }
      EVENTBUS_send(170);
      SetSubState(man, LAYOFF_START);
      [[fallthrough]];
    case LAYOFF_START: {
      const COORD3 ball = BALL_state().position;
      // Fixed at the start from where he stands now; RollToTaker uses it at contact, after his
      // slide to the point.
      in->layoffHeading = man->GetHeadingTo(ball);
      DIRECTFK_aim().phase = 0;
      PlayStrike(man, in, FindCanned(man, "07_SP_LAYOFFMAN_LAYOFF"));
      // The last flag tells the sides apart: 0x8000 for side 1, 0x4000 for side 0.
      const WallKickAnimEvent e{man, 2u, in->contactTicks, in->side ? 0x8000u : 0x4000u};
      EVENTBUS_send(108, &e, sizeof e);
      SetSubState(man, LAYOFF_TOUCH);
      return 0;
    }
    case LAYOFF_TOUCH:
      if (Now() < in->contactTick) return 0;
      RollToTaker(man, in);
      SetSubState(man, LAYOFF_DONE);
      return 1;
    case LAYOFF_SHOT:
    case LAYOFF_LOB:
      // Runs on every tick of these states, the contact tick included, and ahead of the launch, so
      // the last input still comes before the strike.
      if (in->taker) DIRECTFK_applyAfterTouch(in->taker);
      if (Now() < in->contactTick || !in->takerInfo) return 0;
      if (man->subState == LAYOFF_SHOT) LayoffShot(man, in);
      else LayoffLob(man, in);
      SetSubState(man, LAYOFF_DONE);
      return 1;
    case LAYOFF_WATCH:
      if (man->taskTicks < kWatchAfter) {
        StandLoop(man, in);
        return 0;
      }
      if (const MOVERT::CannedSequence* s = FindCanned(man, "07_SP_LAYOFFMAN_WATCH_SHOT"))
        PlayCanned(man, s, in->facing, kStrikeBlend, in->side == 0);
      // Cleared because he did not kick: LAYOFF_DONE then leaves him in this task.
      in->struck = 0;
      SetSubState(man, LAYOFF_DONE);
      return 0;
    case LAYOFF_SWITCH:
      // The switch ends with its animation (at once without one): he is
      // ready again at his new point.
      if (Plays(man, in->strikeAnim) && man->taskTicks < kFollowThroughTicks * 4) return 0;
      // The point is moved to the new side first; LAYOFF_WALK then brings him there before he is
      // ready again.
      PLAYERTASK_layoffPlace(man);
      SetSubState(man, LAYOFF_WALK);
      return 0;
    case LAYOFF_DONE:
      // His lay-off, shot or lob hands him back to positioning once its
      // animation is over.
      if (in->struck && man->taskTicks >= kFollowThroughTicks && !Plays(man, in->strikeAnim)) EndLayoff(man);
      return 0;
    default:
      return 0;
  }
}

// --- The partner call ----------------------------------------------------------

Player* DIRECTFK_findPartner(Player* taker) {
  // A lookup that stores nothing. A partner already called is returned first. For situation 2 it
  // gives the nearest mate, whereas CallDefenderForShortGoalkick makes its own choice by the aim.
  const DirectFKTask* t = DIRECTFK_record(taker);
  if (!t) return nullptr;
  if (t->partner) return t->partner;
  switch (t->info.situation) {
    case 0:
    case 2: return SETPIECE_findNearestMate(taker);
    case 3: return taker->team ? TEAM_findNearestPlayer(taker->team, taker->Position(), taker->slot, nullptr) : nullptr;
    default: return nullptr;
  }
}

void DIRECTFK_callLayoffMan(Player* taker) {
  DirectFKTask* t = DIRECTFK_record(taker);
  // One lay-off man per set piece: a second call changes nothing, nor does a call while the task
  // is paused.
  if (!t || t->partner || t->paused) return;
  Player* m = DIRECTFK_findPartner(taker);
  if (!m) return;
  EVENTBUS_send(109);
  t->partner = m;
  PLAYERTASK_layoffEnter(m, taker);
  DIRECTFK_placeTaker(taker);
  const TEAM_DEF_T* opp = taker->team ? taker->team->opponent : nullptr;
  // Just a side without human controllers answers by sending a charger from its wall. The search
  // starts from players[0], who is himself left out.
  if (opp && opp->humanControllers == 0)
    if (Player* w = TeammateInTask(opp->playerCount > 0 ? opp->players[0] : nullptr, PT_WALL))
      WALL_giveCommand(w, WC_CHARGER, 0);
}

void DIRECTFK_callPartner(Player* taker) {
  const DirectFKTask* t = DIRECTFK_record(taker);
  if (!t) return;
  // Situation 2 calls the goal kick's defender, 3 the corner's runner, and the others a lay-off
  // man.
  if (t->info.situation == 2) CallDefenderForShortGoalkick(taker);
  else if (t->info.situation == 3) CallPlayerForShortCorner(taker);
  else DIRECTFK_callLayoffMan(taker);
}

void CallPlayerForShortCorner(Player* taker) {
  DirectFKTask* t = DIRECTFK_record(taker);
  if (!t || t->partner || !taker->team) return;
  Player* r = TEAM_findNearestPlayer(taker->team, taker->Position(), taker->slot, nullptr);
  if (!r) return;
  t->partner = r;
  const COORD3 ball = BallSpot();
  // The first draw sets the heading within the spread, 0.5 being straight at the ball; the second
  // sets the stop, 336 to 672 units short. A runner at z 1400 with the ball at z 2400 and draws
  // 0.5 and 0 stops at z 2064.
  const float uHeading = SSRand::NextUnit(kShortCornerTag, 1), uStop = SSRand::NextUnit(kShortCornerTag, 2);
  const COORD3 target = SHORTCORNER_runnerTarget(r->Position(), ball, uHeading, uStop);
  RestartRun(r, kPartnerRunSpeed, kPartnerRunAccel, 0, target);
  TEAM_DEF_T* opp = taker->team->opponent;
  // The marker is the opponent nearest the runner's present place, not his target. With none the
  // runner still goes.
  Player* marker = opp ? TEAM_findNearestPlayer(opp, r->Position(), 0, nullptr) : nullptr;
  if (!marker) return;
  // Attribute 9 shortens his wait: 150 ticks at 0, 105 at 0.5, 60 at 1.
  const std::int32_t delay = SHORTCORNER_markerDelay(marker->GetAttributeFraction(9, false));
  const float u = SSRand::NextUnit(kShortCornerTag, 3);
  // The fourth draw is made just when he stands farther from the target than the distance the
  // third one gave.
  const float u2 =
      SHORTCORNER_markerBeyondFirstDistance(marker->Position(), target, u) ? SSRand::NextUnit(kShortCornerTag, 4) : 0;
  RestartRun(marker, kMarkerRunSpeed, kMarkerRunAccel, delay, SHORTCORNER_markerTarget(marker->Position(), target, u, u2));
}

void CallDefenderForShortGoalkick(Player* taker) {
  DirectFKTask* t = DIRECTFK_record(taker);
  TEAM_DEF_T* team = taker ? taker->team : nullptr;
  // Just for a taker with a controller and a team that has someone besides slot 0.
  if (!t || !taker->controller || !team || team->playerCount < 2) return;
  const COORD3 ball = BallSpot();
  Player* best = nullptr;
  // Half a turn is the largest possible difference, so the first man not exactly opposite the aim
  // is taken and later ones must be closer to it.
  float bestOff = 0.5f;
  for (int i = 1; i < team->playerCount && i < 11; ++i) {
    Player* m = team->players[i];
    // A back-line player no human controls.
    if (!m || m == taker || m->controller || m->unavailable || AI_getPlayerState(m) != 0) continue;
    // The difference wraps: an aim of 0.1 and a man at 0.95 are 0.15 turns apart, not 0.85.
    const float off = MATH_absWrappedTurns(HeadingFromBall(m->Position()) - t->info.aimHeading);
    if (off < bestOff) bestOff = off, best = m;
  }
  if (!best) return;
  // This call can be repeated as the aim moves; a replaced partner goes back to positioning.
  if (t->partner && t->partner != best) PLAYER_setTask(t->partner, PT_POSITION, false, 0, 0, nullptr);
  t->partner = best;
  const float g = kShortGoalKickRun + kShortGoalKickRunRange * SSRand::NextUnit(kShortGoalKickTag, 1);
  const COORD3 at = best->Position();
  // True when he stands in the half of his team's own end: z of 0 or more for end 1, negative z
  // otherwise.
  const bool defensive = (at.z >= 0) == (team->end == 1);
  COORD3 spot = at;
  FORMATION_getPlayerRestartPosition(FORMATION_getRestartPositions(), GAME_flow().restartKind, best, &spot);
  COORD3 target = at;
  // When no target is found he is sent to where he already stands.
  if (!SHORTGOALKICK_target(ball, at, spot, defensive, g, &target)) target = at;
  target.y = 0;
  RestartRun(best, kPartnerRunSpeed, kPartnerRunAccel, 0, target);
}
