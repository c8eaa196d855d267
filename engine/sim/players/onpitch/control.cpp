// User control: moving a controller between team mates, the automatic
// switch, the choice of a team mate in a direction (shared with passes),
// the markers list, the substitution hint and the player indicators.
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/simfloat.h"

namespace {

// Shared by both teams and indexed first by team, then by one of three option places.
// PLAYER_findNextThrowInOption reads it only while its active flag is set.
ThrowInOptions g_throwIn;

// Per mode: preferred distance wide, preferred ahead, minimum, maximum,
// largest angle from the aim (turns) and the shift of the distance error.
struct TargetRow {
  float wide, ahead, minimum, maximum, angle;
  // The distance error is shifted right by this, so a larger value makes distance matter less: an
  // error of 100 units costs 6 points with a shift of 4 and 12 with a shift of 3.
  std::int32_t shift;
};
// The row index is the mode given to FindPassTarget. Angles are fractions of a full turn, so 2/9
// is 80 degrees and 0.125 is 45 degrees to either side of the aim.
constexpr TargetRow kTargetRows[6] = {
    {512, 512, 96, 2400, 2.0f / 9, 4},      {3200, 720, 720, 4800, 7.0f / 36, 4}, {3200, 2400, 1920, 5600, 1.0f / 9, 4},
    {512, 512, 480, 2400, 1.0f / 6, 3},     {2080, 2080, 720, 3840, 0.25f, 4},    {400, 400, 32, 16000, 0.125f, 3}};

// A squared distance, to be compared with COORD3_distanceSqXZ only; it stands for a reach of about
// 693 units.
constexpr float kNearSq = 480000.0f;

// Headings are in turns with 0 along +z and 0.5 along -z, which is why x is the first argument.
float HeadingTo(const COORD3& from, const COORD3& to) { return MATH_atan2Turns(to.x - from.x, to.z - from.z); }
float Approx(const COORD3& a, const COORD3& b) { return MATH_approxLength2D(b.x - a.x, b.z - a.z); }

// Returns null when no next touch is known, so each caller has to test the result before using it.
Player* NextToTouch() {
  Player* p = nullptr;
  float ahead = 0;
  return BALLPLAY_nextTouch(&p, &ahead) ? p : nullptr;
}

// The elapsed time is measured against twice the first period's length, and the excess time is
// dropped. With 5 minute periods a clock of 360 gives 360 / 600 = 0.6. A period of zero length
// gives 0 instead of a division by zero.
float MatchFraction() {
  std::int32_t t = 0, excess = 0;
  CLOCK_getMatchTime(&t, &excess);
  const float half = float(GAME_periodTable()[0].minutes) * 60.0f;
  return half > 0 ? float(t) / (2 * half) : 0.0f;
}

// A player without a data record counts as not booked.
bool IsBooked(const Player* p) {
  const PLAYER_DATA_T* e = p->Data();
  return e && e->booked > 0;
}

}  // namespace

ThrowInOptions& PLAYERS_throwInOptions() { return g_throwIn; }

// Hands the controller over only between two different men of one team, where the first is steered
// and the second is not. It returns -1 and changes nothing when that fails, so callers test for a
// result of at least 0. The unnamed argument is ignored.
std::int32_t PLAYER_switchUserControl(Player* from, Player* to, std::int32_t, std::int32_t reason, std::int32_t timer) {
  if (!from || !to || from == to || from->team != to->team || !from->controller || to->controller) return -1;
  ControllerSlot* c = from->controller;
  to->controller = c;
  PAD_setPlayer(c, to);
  // A timer of -1 leaves the controller's earlier switch tick and timer as they were.
  if (timer != -1) {
    c->switchTick = SIM_now();
    c->switchTimer = timer;
  }
  from->controller = nullptr;
  PAD_refreshPlayer(c);
  to->controlSwitchTick = SIM_now();
  to->switchReason = std::uint8_t(reason);
  // Asks for a fresh choice of the man to take off; IsSubOffSuggested picks the request up and
  // clears it.
  to->team->subRequested = 1;
  return to->team->subRequested;
}

// Takes the controller from the steered team mate who is farthest from p and gives it to p.
// Returns 1 when the switch went through and 0 otherwise, also when p is already steered or the
// team has no human controller.
std::int32_t PLAYER_giveControlFromFarthest(Player* p, const Player* except) {
  if (!p || p->controller || !p->team || p->team->humanControllers == 0) return 0;
  Player* far = nullptr;
  // Starts below zero so that a team mate standing at distance 0 can still be chosen.
  float best = -1;
  for (int i = 0; i < p->team->playerCount && i < 11; ++i) {
    Player* q = p->team->players[i];
    if (!q || q == except || !q->controller) continue;
    const float d = Approx(q->Position(), p->Position());
    if (d > best) {
      best = d;
      far = q;
    }
  }
  if (!far) return 0;
  return PLAYER_switchUserControl(far, p, 1, 0, -1) >= 0 ? 1 : 0;
}

// Moves the controller to the free team mate nearest to the ball. It returns false when the man
// who has it is already the nearest, or when there is nobody to take it.
bool CONTROL_moveToNearestTeamMate(Player* from) {
  if (!from || !from->controller || !from->team) return false;
  const COORD3 ball = BALL_state().position;
  TEAM_DEF_T& t = *from->team;
  Player* best = nullptr;
  float bestD = 0;
  for (std::int32_t i = 0; i < t.playerCount && i < 11; ++i) {
    Player* q = t.players[i];
    // The present man competes with the free ones despite his controller, so control stays with
    // him if he is nearest. If he is unavailable he drops out, and any available free man can take
    // over.
    if (!q || q->unavailable || (q->controller && q != from)) continue;
    const COORD3 at = q->Position();
    const float d = COORD3_distanceSqXZ(&at, &ball);
    if (!best || d < bestD) {
      best = q;
      bestD = d;
    }
  }
  return best && best != from && PLAYER_switchUserControl(from, best, 1, 0, -1) >= 0;
}

void CONTROL_switchToNearestPlayer() {
  for (std::int32_t side = 0; side < 2; ++side) {
    TEAM_DEF_T& t = TEAM_getRecord(side);
    if (t.humanControllers <= 0) continue;
    // The men steered before the first switch: a controller moved on is
    // not moved a second time.
    Player* steered[11] = {};
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < t.playerCount && i < 11; ++i)
      if (t.players[i] && t.players[i]->controller) steered[n++] = t.players[i];
    // Each move sees the result of the one before. If A's controller goes to C, then A is free
    // again and B's controller may go to A, but not to C.
    for (std::int32_t k = 0; k < n; ++k) CONTROL_moveToNearestTeamMate(steered[k]);
  }
}

Player* Player::FindPassTarget(const COORD3& origin, float aim, std::int32_t mode, float parameter,
                               bool ignoreAngle) const {
  if (!team) return nullptr;
  // Mode 7 borrows the distances and angle of row 1, and other modes outside 0 to 5 fall back to
  // row 0.
  const std::int32_t row = mode == 7 ? 1 : (mode < 0 || mode > 5 ? 0 : mode);
  const TargetRow& r = kTargetRows[row];
  float e;
  // A user's throw ignores the aim passed in: both the direction and the preferred distance come
  // from the aim point he sets with the stick, measured from his own position and not from origin.
  if (mode == 4 && controller) {
    const COORD3 aimPoint = GetThrowAimPoint();
    e = Approx(Position(), aimPoint);
    aim = HeadingTo(Position(), aimPoint);
  } else if (mode == 7) {
    // Only mode 7 reads the parameter; its preferred distance is four times that value.
    e = parameter * 4;
  } else {
    // End 1 lies on the +z side, so that team attacks along 0.5 turns. An aim within 60 degrees of
    // the attacking direction uses the preferred distance ahead, any other aim the one for wide
    // balls.
    const float attack = team->end == 1 ? 0.5f : 0.0f;
    e = MATH_absWrappedTurns(aim - attack) < 1.0f / 6 ? r.ahead : r.wide;
  }
  Player* best = nullptr;
  float bestScore = 2097152.0f;
  for (int i = 0; i < team->playerCount && i < 11; ++i) {
    Player* q = team->players[i];
    // The passer is recognised by his slot. The man in slot 0 is a candidate in mode 0 only.
    if (!q || q->unavailable || q->slot == slot || (q->slot == 0 && mode != 0)) continue;
    const COORD3 at = q->Position();
    const float d = Approx(origin, at);
    if (d < r.minimum || d > r.maximum) continue;
    const float a = MATH_absWrappedTurns(HeadingTo(origin, at) - aim);
    if (a > r.angle && !ignoreAngle) continue;
    // The angle is at most half a turn while the shifted distance error moves in whole points, so
    // distance decides and angle separates men in the same distance step. In mode 0 with a
    // preferred 512, a man at 612 and 0.05 turns scores 6.05, and one at 520 and 0.2 turns scores
    // 0.2 and wins.
    float score = a + float(SIM_floatToInt(SIM_abs(d - e)) >> r.shift);
    // Puts slot 0 at a disadvantage: a score of 6 becomes 9.
    if (q->slot == 0) score *= 1.5f;
    if (score < bestScore) {
      bestScore = score;
      best = q;
    }
  }
  return best;
}

// Finds the nearest free team mate within 45 degrees of the heading and about 693 units. The man
// due to touch the ball next is left out, and null means that nobody fits.
Player* PLAYER_findTeammateInDirection(const Player* p, float heading) {
  if (!p || !p->team) return nullptr;
  const Player* next = NextToTouch();
  Player* best = nullptr;
  float bestD = kNearSq;
  const COORD3 at = p->Position();
  for (int i = 0; i < p->team->playerCount && i < 11; ++i) {
    Player* q = p->team->players[i];
    if (!q || q == p || q == next || q->controller) continue;
    const COORD3 qa = q->Position();
    if (MATH_absWrappedTurns(HeadingTo(at, qa) - heading) > 0.125f) continue;
    const float d = COORD3_distanceSqXZ(&at, &qa);
    if (d < bestD) {
      bestD = d;
      best = q;
    }
  }
  return best;
}

// Distances are measured from the man due to touch next, not from p; p only supplies the team and
// is left out himself. Without a next touch there is no answer.
Player* PLAYER_findNearestTeammateToReceiver(const Player* p) {
  const Player* next = NextToTouch();
  if (!p || !p->team || !next) return nullptr;
  Player* best = nullptr;
  float bestD = kNearSq;
  const COORD3 at = next->Position();
  for (int i = 0; i < p->team->playerCount && i < 11; ++i) {
    Player* q = p->team->players[i];
    if (!q || q == p || q == next || q->controller) continue;
    const COORD3 qa = q->Position();
    const float d = COORD3_distanceSqXZ(&at, &qa);
    if (d < bestD) {
      bestD = d;
      best = q;
    }
  }
  return best;
}

// Returns p himself to say that there is nobody to change to, which AutoSwitchControl relies on
// when it compares the target with the player.
Player* PLAYER_findNextThrowInOption(Player* p) {
  if (!p || !p->team) return p;
  if (!g_throwIn.active) return p;
  const std::int32_t t = p->team->index;
  Player** opts = g_throwIn.options[t];
  int mine = -1;
  for (int i = 0; i < 3; ++i)
    if (opts[i] == p) mine = i;
  // Walks round the three options starting after p's own place: from place 1 it tries 2, then 0,
  // and skips itself on the last step. A man who is not an option tries 0, 1 and 2 in order.
  for (int k = 1; k <= 3; ++k) {
    const int i = mine >= 0 ? (mine + k) % 3 : k - 1;
    if (mine >= 0 && i == mine) continue;
    if (opts[i] && !opts[i]->controller) return opts[i];
  }
  // Only the side taking the throw passes a thrower's slot to the search; the other side passes
  // -1.
  const bool throwing = t == GAME_flow().restartTeam;
  const Player* thrower = throwing ? SETPIECE_getCurrentTaker() : nullptr;
  Player* q = TEAM_findNearestComputerPlayer(p->team, BALL_state().position, thrower ? thrower->slot : -1);
  return q ? q : p;
}

// Returns 0 when control is to stay, 1 when a target was found and 2 when there is no other man to
// take over. With apply false the target found here is reported without moving the controller.
std::int32_t Player::AutoSwitchControl(bool apply) {
  const GameFlow& g = GAME_flow();
  const BALL_STATE_DEF& ball = BALL_state();
  if (ball.possessor == this || (g.gameState == GS_GOALKICK && slot == 0)) return 0;
  Player* target = nullptr;
  bool found = false;
  if (SETPIECE_getCurrentTaker() &&
      (g.gameState == GS_CORNER || g.gameState == GS_GOALKICK || g.gameState == GS_FREEKICK)) {
    float aim = 0;
    // Without a stick direction the search follows the way he faces, and the angle limit is lifted
    // so that a man behind him can be found too.
    const bool stick = controller && PAD_getStickDirection(controller, &aim);
    if (!stick) aim = actor ? actor->facing : 0.0f;
    target = FindPassTarget(Position(), aim, 5, 0, !stick);
    found = true;
  } else if (g.gameState == GS_THROWIN) {
    target = PLAYER_findNextThrowInOption(this);
    found = true;
  } else {
    Player* next = NextToTouch();
    // Applies only when the next touch belongs to a team mate who is himself steered by a user;
    // otherwise the target stays empty and the fallbacks below decide.
    if (next && next->team == team && next->controller) {
      float aim = 0;
      if (controller && PAD_getStickDirection(controller, &aim)) {
        target = PLAYER_findTeammateInDirection(next, aim);
        // The first search covers only the close range around the receiver, so a pass search with
        // its longer reach follows when it finds nobody.
        if (!target) target = FindPassTarget(next->Position(), aim, 0, 0, false);
      } else {
        target = PLAYER_findNearestTeammateToReceiver(next);
      }
      found = target != nullptr;
    }
  }
  if (!target) {
    // In open play the team AI has the last word, and its answer is returned directly as 1 or 0.
    if (g.gameState == GS_IN_PLAY) return AI_chooseSwitchTarget(this, 0, 1.0f) ? 1 : 0;
    (void)found;
    float best = 0;
    // In the other states the free man nearest to the centre spot is taken, slot 0 excepted. A
    // free kick skips this and ends with 2.
    if (g.gameState != GS_FREEKICK && team) {
      for (int i = 0; i < team->playerCount && i < 11; ++i) {
        Player* q = team->players[i];
        if (!q || q == this || q->slot == 0 || q->controller) continue;
        const float score = MATH_distanceXZ(q->Position(), PITCH_constants().centreSpot);
        if (!target || score < best) {
          best = score;
          target = q;
        }
      }
    }
    if (!target) return 2;
  }
  if (target == this) return 2;
  if (apply) {
    // The remembered player has to follow the controller, or it would go on pointing at the man
    // who gave it up.
    if (PLAYERS_rememberedPlayer() == this) PLAYERS_rememberedPlayer() = target;
    PLAYER_switchUserControl(this, target, 1, 0, -1);
  }
  return 1;
}

// Looks for someone worth facing in a fixed order: the receiver or active opponent close by, then
// the opposing goalkeeper in his own area, then a pass target along the heading. Null means none
// of them fits.
Player* Player::PickFacingTarget(float heading) const {
  if (!team || !team->opponent || !actor) return nullptr;
  const BALL_STATE_DEF& ball = BALL_state();
  const Player* c = ball.possessor == this ? ball.passReceiver : team->opponent->activePlayer;
  Player* k = TEAM_getGoalkeeper(team->opponent);
  float a = 0;
  if (c) {
    a = Approx(Position(), c->Position());
    const float angle = MATH_absWrappedTurns(GetHeadingToPlayer(c) - actor->direction);
    // The allowed angle narrows with distance: up to 80 degrees below 144 units, and up to 60
    // degrees below 384.
    if ((a < 144 && angle < 2.0f / 9) || (a < 384 && angle < 1.0f / 6)) return const_cast<Player*>(c);
  }
  if (k) {
    const COORD3 kp = k->Position();
    // The distance a is still 0 when there is no first candidate, so the test for a missing
    // candidate is needed to let the goalkeeper through.
    if (PITCH_isInPenaltyAreaOfEnd(team->opponent->end, &kp, 0) && (!c || a > 144)) return k;
  }
  Player* t = FindPassTarget(Position(), heading, 0, 0, false);
  if (t && MATH_absWrappedTurns(GetHeadingToPlayer(t) - actor->direction) < 2.0f / 9) return t;
  return nullptr;
}

// Takes the first empty place and returns its index, or 11 without storing anything when all are
// taken. It does not look for a marker who is already listed.
std::int32_t Player::AddMarker(Player* marker) {
  for (int i = 0; i < 11; ++i) {
    if (!markers[i]) {
      markers[i] = marker;
      return i;
    }
  }
  return 11;
}

// Empties the first matching place and leaves a gap there, so readers of the list have to skip
// null entries.
void Player::RemoveMarker(const Player* marker) {
  for (Player*& m : markers)
    if (m == marker) {
      m = nullptr;
      return;
    }
}

void Player::ClearMarkers() {
  for (Player*& m : markers) m = nullptr;
}

// A listed marker counts as foreign when his own marking points at somebody else, or when he is a
// second marker.
bool Player::HasForeignMarker() const {
  for (const Player* m : markers)
    if (m && (m->marking != this || m->secondMark)) return true;
  return false;
}

// Not a plain query: a pending request is used up here and may change the team's chosen man before
// the answer is given.
bool Player::IsSubOffSuggested() {
  if (!team) return false;
  if (team->subRequested) {
    // Cleared before the conditions are tested, so a request made before 60 percent of the match
    // is spent and not kept for later.
    team->subRequested = 0;
    if (MatchFraction() > 0.6f && SUBS_getRemaining(team->index) > 0) {
      Player* best = nullptr;
      float bestScore = 0;
      for (int i = 1; i < team->playerCount && i < 11; ++i) {
        Player* q = team->players[i];
        if (!q || q->excluded) continue;
        const PLAYER_DATA_T* e = q->Data();
        if (e && e->pendingSubstitution) continue;
        // The lowest score is chosen. If nobody qualifies, the earlier choice stays in place.
        const float score = MANAGER_substitutionScore(q);
        if (!best || score < bestScore) {
          bestScore = score;
          best = q;
        }
      }
      if (best) team->subOffPlayer = best->index;
    }
  }
  return SubOffSuggestion();
}

// Being the chosen man is not enough: he must also be booked or have less than half his stamina.
bool Player::SubOffSuggestion() const {
  if (!team || team->subOffPlayer != index) return false;
  return IsBooked(this) || stamina < 0.5f;
}

void Player::UpdateIndicators() {
  const GameFlow& g = GAME_flow();
  if (!team || !actor) return;
  const float booked = IsBooked(this) ? 1.0f : 0.0f;
  const float hurt = hampered ? 1.0f : 0.0f;
  if (g.practiceMode == 10 && team->index == 1 && index == 0) {
    const float kind = (g.gameState == GS_SHOOTOUT || g.gameState == 7) ? float(team->index) : (team->end == 0 ? 1.0f : 0.0f);
    INDICATOR_set(this, std::int32_t(kind), 1, stamina, booked, hurt, 0);
  }
  // Players parked by ParkOffPitch stand at x = 14000, so this keeps them without indicators.
  if (actor->RootPosition().x > 13000) return;
  const std::int32_t humans = team->humanControllers;
  const bool setPieceState = g.gameState == GS_PENALTY || g.gameState == GS_SHOOTOUT || g.gameState == 7;
  // With several users, only the taker and the men in slot 0 go on from here during penalties.
  if (humans > 1 && setPieceState && this != SETPIECE_getCurrentTaker() && slot != 0) return;
  const std::int32_t b = (g.gameState == GS_SHOOTOUT || g.gameState == 7) ? team->index : (team->end == 0 ? 1 : 0);
  // The hint is asked for steered men only, so a pending substitution request is not used up by a
  // computer player's update.
  const float s = controller ? (IsSubOffSuggested() ? 1.0f : 0.0f) : 0.0f;
  const BALL_STATE_DEF& ball = BALL_state();
  Player* next = NextToTouch();
  if (controller) {
    const PadState* pad = PAD_state(controller);
    const std::int32_t kind = (ball.possessor == this || next == this) ? 3 : 2;
    INDICATOR_set(this, kind, 1, float(pad ? pad->number : 0), stamina * 100, hurt, s);
    bool show = false;
    if (g.gameState != GS_SHOOTOUT) show = humans == 1;
    else if (humans <= 1) show = true;
    else {
      // In a shootout with several users the display follows one man: the possessor, else the next
      // to touch, else the last possessor. If he is of the other team, this side's last kicker
      // takes his place.
      const Player* F = ball.possessor ? ball.possessor : (next ? next : ball.lastPossessor);
      if (!F || F->team != team) F = ball.lastKickerBySide[team->index];
      const bool keeperCase = slot == 0 && ball.possessor && ball.possessor->team != team;
      show = keeperCase || !F || F == this;
    }
    if (show) INDICATOR_set(this, b, 1, stamina, booked, hurt, s);
  }
  // With a single user the steered man has been dealt with above, and nobody else gets this
  // indicator.
  if (humans == 1) return;
  // Nobody of his team due to touch next: the ball is loose, or coming to an
  // opponent.
  if (!next || next->team != team) {
    if (!AI_isInActiveRole(this) && setPieceState && g.gameState != 7) {
      if (index == 0) INDICATOR_set(this, b, 1, stamina, booked, hurt, 0);
      return;
    }
    // With a loose ball or one going to the opponents, the man nearest to the ball stands for the
    // team.
    if (TEAM_findNearestToBall(team, -1, false) != this) return;
  } else if (next->team == team) {
    if (ball.possessor != this && next != this) return;
  }
  INDICATOR_set(this, b, 1, stamina, booked, hurt, s);
}
