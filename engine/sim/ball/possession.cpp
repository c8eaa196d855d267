// The ball record, possession changes, placing and the small state queries.
#include <cstring>

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/matrix4.h"
#include "engine/sim/players/simfloat.h"

namespace {
// Keeps the one ball record and the rules by which possession of it changes hands. Taking the ball
// shifts the older holders down a short history, credits the finished pass or interception,
// updates the match flow's marks and sends events; releasing it shifts the same history the other
// way round. Placing stops the ball and starts a motionless forecast, and a restart builds on that
// after wiping the possession history. The queries at the end read the record and its forecast
// without changing them. BALL_connect has to supply the players and flow interfaces first, because
// most of the functions use them unchecked.
BALL_STATE_DEF ball;
BallPlayers* players = nullptr;
BallMatchFlow* flow = nullptr;

constexpr int kOpenPlay = 9;

// Compares the player's z with the third line of the end his side has. For end 0 with the line at
// -840, z = -900 gives -60, which is not >= 0, and that equals end != 0 being false, so he is
// inside. A player exactly on the line counts as inside for the other end only.
bool InOwnThird(const Player* p) {
  int end = players->EndIndex(players->Side(p));
  COORD3 at = players->ActorPosition(p);
  return ((at.z - flow->ThirdLineZ(end)) >= 0) == (end != 0);
}

// Runs before BALL_setPossessor overwrites the controller, so ball.controller here is still the
// one from before the change.
void CountPossessionStats(const Player* player) {
  bool open = flow->Situation() == kOpenPlay;
  bool keeper = players->IsGoalkeeper(player);
  if (open && keeper) flow->CountStat(BallStat::KeeperCollection, player);
  std::uint32_t k = ball.kickFlags;
  // Kick flags 0x02 alone earn the credited interception, while 0x03 or 0x20002 fall through to
  // the plain one. With no kick flags at all, a plain interception still counts if somebody
  // controlled the ball.
  if ((k & 0x02) && !(k & 0x20001))
    flow->CountStat(BallStat::InterceptionCredited, player);
  else if ((k & 0x02) || (k == 0 && ball.controller))
    flow->CountStat(BallStat::Interception, player);
  if (flow->MatchMode() == 4 && keeper) flow->CountStat(BallStat::KeeperCollectionInMode4, player);
}

// The order of the tests decides kicks with several bits: 0x08 | 0x02 is a header, and 0x20001 is
// a cross, not a lob. Whatever matches none of the three is a ground pass.
BallStat PassStat(bool lost) {
  std::uint32_t k = ball.kickFlags;
  if (k & 0x08) return lost ? BallStat::LostHeader : BallStat::CompletedHeader;
  if (k & 0x20000) return lost ? BallStat::LostCross : BallStat::CompletedCross;
  if (k & 0x01) return lost ? BallStat::LostLob : BallStat::CompletedLob;
  return lost ? BallStat::LostGroundPass : BallStat::CompletedGroundPass;
}
}  // namespace

BALL_STATE_DEF& BALL_state() { return ball; }

// Only stores the two pointers; nothing here deletes them, so both objects must outlive the use of
// the ball functions.
void BALL_connect(BallPlayers* p, BallMatchFlow* f) {
  players = p;
  flow = f;
}
BallPlayers* BALL_players() { return players; }
BallMatchFlow* BALL_flow() { return flow; }

// A null player leaves the possessor and the history alone but still rewrites the hand bits and
// sends event 25. Naming the current possessor again skips the whole change block, so no statistic
// is counted twice.
void BALL_setPossessor(const Player* player, int handFlag) {
  if (player) {
    ball.pendingPossession = 0;
    int side = players->Side(player);
    // The last side survives a release, so a team that loses hold of the ball and picks it up
    // again sends no second event 91. After a restart it is -1 and the first possessor always
    // sends one.
    if (side != ball.lastPossessionSide) {
      std::uint32_t flags = 0;
      // The taker's own third wins over the holder's, so 0x400 and 0x800 are never set together.
      // ball.possessor is still the old holder here, which is why this must precede the change
      // below.
      if (InOwnThird(player))
        flags = 0x400;
      else if (ball.possessor && InOwnThird(ball.possessor))
        flags = 0x800;
      if (flow->Situation() == kOpenPlay) flags |= 0x1000;
      BALL_sendEvent<91>(BallSideChangeFields{player, flags, side, players->ActorPosition(player)});
      ball.lastPossessionSide = side;
    }
    if (player != ball.possessor && players->IsGoalThreat(player) && flow->Situation() == kOpenPlay) {
      BALL_sendEvent<112>(BallThreatFields{player, side});
      EVENTBUS_send(side == 0 ? 113 : 114);
    }
  }
  ball.status = (ball.status & ~(BALLSTATUS_IN_HANDS | BALLSTATUS_CAUGHT)) |
                ((handFlag & 1) ? BALLSTATUS_IN_HANDS : 0u);
  // The failure handling for a null player: the status bits and event 25.
  if (player && player != ball.possessor) {
    int side = players->Side(player);
    // Read before the history shifts: after a release this is the player who let the ball go.
    const Player* last = ball.lastPossessor;
    bool lastOther = last && players->Side(last) != side;
    if (lastOther) CountPossessionStats(player);
    flow->FlushPossessionTrace();
    ball.possessionTick = SIM_now();
    // A player regaining the loose ball he was the last to hold renews possessionTick but keeps
    // possessionChangeTick, so the latter dates the last real change of holder.
    if (ball.possessor || player != ball.lastPossessor) ball.possessionChangeTick = SIM_now();
    flow->PossessionHook(player);
    // A direct take pushes the old holder into the history. When the last holder regains a loose
    // ball, the history steps back to the prior one instead, or he would count as having received
    // the ball from himself.
    if (ball.possessor) {
      ball.priorPossessor = ball.lastPossessor;
      ball.lastPossessor = ball.possessor;
      if (ball.handHolder == ball.possessor) ball.handHolder = nullptr;
    } else if (player == ball.lastPossessor) {
      ball.lastPossessor = ball.priorPossessor;
    }
    ball.possessor = ball.controller = player;
    // Fetched again because the shift above may have changed it; from here on it is the player the
    // ball came from.
    last = ball.lastPossessor;
    bool keeper = players->IsGoalkeeper(player);
    bool open = flow->Situation() == kOpenPlay;
    flow->ClearPassTargetReferences(open && !flow->CurrentKickIsFreeKick() && !flow->SetPiecePending(), !keeper);
    flow->ClearKeeperBallHeld();
    if (ball.kickFlags != 0 && player != last) flow->CountStat(BallStat::ReceivedPass, player);
    if (!last) {
      flow->ZeroSideRunCounter();
    } else if (players->Side(last) != side) {
      flow->ZeroSideRunCounter();
      // Only kicks with one of the bits in 0x20003 count as passes, and the statistic goes to the
      // passer, not the receiver. A header bit without any of these counts nothing.
      if (ball.kickFlags & 0x20003) flow->CountStat(PassStat(true), last);
      ball.ownHalfPossessionCount = 0;
    } else {
      if (ball.kickFlags & 0x20003) flow->CountStat(PassStat(false), last);
      // Judged by the ball's position, not the player's. The run grows by one with each change
      // inside the team while the ball is in its own half, and drops to 0 outside it or when the
      // other side takes over.
      bool ownHalf = (ball.position.z >= 0) == (players->EndIndex(side) != 0);
      ball.ownHalfPossessionCount = ownHalf ? ball.ownHalfPossessionCount + 1 : 0;
    }
    flow->ZeroSecondRunCounter();
    flow->SetBallHolder(side, player);
    flow->ZeroShotPressure();
    // 1 - side relies on the sides being 0 and 1.
    flow->SetPossessionMark(1 - side, false);
    // An outfield player sets his side's mark. A keeper clears it only when nobody held the ball
    // before him; otherwise it stays as it was.
    if (!keeper || !last) flow->SetPossessionMark(side, !keeper);
  }
  if (ball.possessor) ball.passReceiver = nullptr;
  BALL_sendEvent<25>(BallPlayerFields{player});
}

// Returns the releasing player's side, or -1 with nothing changed when he is null or not the
// possessor. Both events are sent before the record is altered.
int BALL_releasePossessor(const Player* player, bool clearTeamMarks, bool notify) {
  if (!player || player != ball.possessor) return -1;
  flow->ClearKeeperBallHeld();
  if (notify) BALL_sendEvent<52>(BallPlayerFields{player});
  BALL_sendEvent<26>(BallPlayerFields{player});
  ball.priorPossessor = ball.lastPossessor;
  ball.lastPossessor = player;
  // Control may have been handed to somebody else through BALL_setController, and then it stays
  // there.
  if (ball.controller == player) ball.controller = nullptr;
  ball.status &= ~BALLSTATUS_IN_HANDS;
  ball.possessor = nullptr;
  flow->StampReleaseTimes();
  int side = players->Side(player);
  if (players->IsGoalkeeper(player)) flow->ClearKeeperHoldMark(side);
  flow->ZeroSideRunCounter();
  if (ball.handHolder == player) ball.handHolder = nullptr;
  flow->UpdatePossessionMarksOnRelease(player, (ball.kickFlags & 0x08) != 0);
  // Follows the update on release, so with this flag both sides end up unmarked whatever the
  // update set.
  if (clearTeamMarks) {
    flow->SetPossessionMark(0, false);
    flow->SetPossessionMark(1, false);
  }
  return side;
}

// Ends the ball's motion at the point but leaves possessor, controller and kickFlags as they are;
// a caller who wants those gone must clear them itself.
void BALL_placeAt(const COORD3& point, bool keepMotionMarks) {
  ball.curl = 0;
  ball.backSpin = 0;
  ball.velocity = {0, 0, 0};
  ball.groundSpeed = 0;
  ball.status &= ~(BALLSTATUS_GOAL | BALLSTATUS_CAUGHT | BALLSTATUS_DEFLECTION | BALLSTATUS_KICK_IN_FLIGHT);
  ball.status |= BALLSTATUS_PLACED;
  ball.lastKickerOfMotion = nullptr;
  ball.lastKickerTask = -1;
  ball.outOfPlayState = 0;
  ball.outOfPlayCode = 0;
  ball.position = ball.placedPoint = ball.landingPoint = ball.descentPoint = ball.deadBallPoint = point;
  ball.passTarget = point;
  // A ball launched or placed anew is out of every hand, also the one that
  // carried it earlier in this tick: it is not taken back into it.
  if (!keepMotionMarks) ball.handHolder = ball.attachedPlayer = nullptr;
  ball.travelHeading = 0;
  // With zero speeds the forecast describes a resting ball, so no prediction of the earlier flight
  // remains.
  BALL_forecastInitiateMotion(&ball.forecast, 0, 0, 0, 0, 0, -1, 0);
}

// A restart's set-piece ball: at rest on the restart's spot.
void BALLPLAY_placeSetPieceBall() { BALL_placeAt(ball.restartSpot, false); }

// A set-piece taker lets the ball go as he strikes it: his team's marks
// stay, the release is announced.

void BALL_resetForRestart() {
  // Cleared directly instead of through BALL_releasePossessor, so no release events go out.
  ball.possessor = ball.lastPossessor = ball.priorPossessor = nullptr;
  ball.saveToucher = nullptr;
  ball.controller = nullptr;
  ball.lastPossessionSide = -1;
  ball.passSerial = -1;
  ball.passKind = -1;
  ball.passReceiver = nullptr;
  ball.touchNote = BallTouchNote{-1, 0, 0, 0, nullptr};
  // Outside mode 4 the ball is placed where it already lies.
  COORD3 at = flow->MatchMode() == 4 ? flow->KickOffSpot() : ball.position;
  BALL_placeAt(at, false);
  ball.curl = 0;
  ball.status &= ~BALLSTATUS_GOAL_AT_ATTACKED_END;
  QUAT_identity(ball.orientation);
  QUAT_identity(ball.spinRate);
  // Has to follow the placing, since it copies the new position. Equal previous and current
  // positions mean no apparent movement across the reset.
  ball.previousPosition = ball.restartSpot = ball.position;
  ball.lastKickerBySide[0] = ball.lastKickerBySide[1] = nullptr;
  ball.lastKicker = nullptr;
  ball.redirect = BallRedirect{{0, 0, 0}, -1, 0, -1};
  ball.ownHalfPossessionCount = 0;
  ball.pendingPossession = 0;
}

bool BALL_isPossessor(const Player* player) { return player && player == ball.possessor; }

// Returns 2 when neither side has control. A possessor counts at any height, a mere controller
// only up to y = 16: at 16.01 the answer is 2.
int BALL_getControlSide() {
  if (ball.possessor) return players->Side(ball.possessor);
  if (ball.position.y > 16) return 2;
  if (ball.controller) return players->Side(ball.controller);
  return 2;
}

// Falls back from the holder to the last holder and then to the kicker of the current motion; the
// result can still be null.
const Player* BALL_getToucher() {
  if (ball.possessor) return ball.possessor;
  if (ball.lastPossessor) return ball.lastPossessor;
  return ball.lastKickerOfMotion;
}

const Player* BALL_setController(const Player* player) {
  ball.controller = player;
  return player;
}

void BALL_setHeldInHands(bool on) {
  if (on)
    ball.status |= BALLSTATUS_IN_HANDS;
  else
    ball.status &= ~BALLSTATUS_IN_HANDS;
}

void BALL_setPendingPossession(std::uint8_t value) { ball.pendingPossession = value; }

// Saves the kick flags of this moment along with the kind, so a later kick does not alter what is
// known about the touch.
int BALL_setLastTouchKind(int kind) {
  ball.lastTouchKind = kind;
  ball.lastTouchKickFlags = ball.kickFlags;
  return kind;
}

int BALL_getLastTouchKind() { return ball.lastTouchKind; }

float BALL_getHeightMax() { return ball.nextApexHeight > ball.position.y ? ball.nextApexHeight : ball.position.y; }

namespace {
// The forecast's one-off event of the slot lies ahead of the ball and within
// what the forecast has computed.
bool ForecastEventAhead(int slot) {
  // Event ticks count from the launch, the forecast index from now: an event at tick 40 with 25
  // ticks travelled asks for entry 15. A negative tick means the event is not predicted.
  int t = ball.forecast.eventTicks[slot];
  if (t < 0) return false;
  return BALL_forecastGetIndex(&ball.forecast, t - ball.ticksSinceLaunch) >= 0;
}
}  // namespace

bool BALL_isGoalPredicted() { return ForecastEventAhead(FCTICK_GOAL); }
bool BALL_isShotGoingIn() {
  constexpr std::uint32_t kShotKick = 0x04;
  return (BALL_state().kickFlags & kShotKick) && BALL_isGoalPredicted();
}
// The range test comes first because the slot indexes eventTicks directly.
bool BALL_isForecastEventAhead(int slot) { return slot >= 0 && slot < FCTICK_COUNT && ForecastEventAhead(slot); }

// The period end waits for a predicted goal, net contact or hit of the frame.
bool BALLPLAY_forecastPredictsEvent() {
  return ForecastEventAhead(FCTICK_GOAL) || ForecastEventAhead(FCTICK_GOAL_EVENT2) ||
         ForecastEventAhead(FCTICK_GOAL_EVENT3);
}

// Ticks the ball has travelled since its last launch.
std::int32_t BALLPLAY_forecastElapsed() { return ball.ticksSinceLaunch; }

// The forecast's second event beside the goal entry (the first contact with
// the net from outside), in ticks after the entry being played; -1 when the
// forecast has none.
std::int32_t BALLPLAY_forecastSecondEventLead() {
  const int t = ball.forecast.eventTicks[FCTICK_GOAL_EVENT2];
  return t < 0 ? -1 : t - ball.ticksSinceLaunch;
}

// The ring index of the entry being played: ticks since the launch, back to
// 0 when the ring empties (a ball at rest).
std::int32_t BALLPLAY_forecastBaseIndex() { return ball.forecast.playIndex; }

// Gives the heading in turns, ignoring height: 0 points along +z and 0.25 along +x. A point
// straight above or below the ball has no direction and yields 0.
float BALL_getHeadingTo(const COORD3& point) {
  float dx = point.x - ball.position.x, dz = point.z - ball.position.z;
  if (dx == 0 && dz == 0) return 0;
  return MATH_atan2Turns(dx, dz);
}

float BALL_getSpeed() {
  const COORD3& v = ball.velocity;
  return MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

std::uint8_t BALL_setTouchNote(const BallTouchNote& note) {
  ball.touchNote = note;
  return note.a;
}

// A touch that is no save wipes the earlier save's player, yet the tick is stamped either way.
void BALL_noteKeeperTouch(const Player* keeper, bool save) {
  ball.saveToucher = save ? keeper : nullptr;
  ball.saveTouchTick = SIM_now();
}

void BALL_forgetPlayer(const Player* player) {
  // Without this, null would match every empty field below and, for one, reset facedKick.
  if (!player) return;
  if (ball.saveToucher == player) ball.saveToucher = nullptr;
  if (ball.facedKick.keeper == player) ball.facedKick = BallFacedKick{};
  // Goes through the normal release, so event 26 is sent and the flow's marks are updated; event
  // 52 and the clearing of both team marks are left out.
  if (ball.possessor == player) BALL_releasePossessor(player, false, false);
  // Still needed after the release, for a player who controls the ball without possessing it.
  if (ball.controller == player) ball.controller = nullptr;
  if (ball.passReceiver == player) ball.passReceiver = nullptr;
  if (ball.touchNote.player == player) ball.touchNote.player = nullptr;
  flow->ClearBallHolder(player);
}
