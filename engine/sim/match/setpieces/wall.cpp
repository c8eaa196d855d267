// The defensive wall's commands, end roles, charger, shuffles and kick
// reactions.
#include "engine/sim/match/setpieces/wall.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

// WALL_info casts the player's taskData bytes to WallInfo, so a record that outgrew them would
// write over whatever follows in Player.
static_assert(sizeof(WallInfo) <= kTaskDataBytes, "the wall record lies in the task data");

namespace {

// One record serves whichever side is defending: it holds the wall's centre and ends, the measured
// shuffle step and turn, the last charger started and the shuffled queues. WALL_setup puts it back
// to its defaults.
WallState g_wall;
// Both hooks stay null until WALL_connectCharger sets them, and StartCharger tests each one
// separately. They lie outside g_wall, so WALL_setup leaves them connected.
WallChargerPrepare g_chargerPrepare = nullptr;
WallChargerStart g_chargerStart = nullptr;

constexpr const char* kShuffleTag = "?Shuffle@ShuffleQueue@@QAEXXZ";
constexpr const char* kCommandTag = "?WALL_giveCommand@@YA_NPAVPlayer@@W4WallCommand@@H@Z";
constexpr const char* kAnimTag = "?GetAnimationForCommand@@YAPAVSequenceInstance@@PAVPlayer@@W4WallCommand@@@Z";
constexpr const char* kEventTag = "?EventHandler@@YAXHPAX@Z";

// One jump order in five becomes a cringe.
constexpr std::uint32_t kCringePercent = 20;
// Most steps a man may stand to either side of his place. WALL_animationForCommand repeats this
// bound with its literal tests against -1 and 1, so the two must change together.
constexpr std::int32_t kShuffleLimit = 2;
constexpr float kShuffleStick = 0.5f;
// Only the near end man has to lie within this distance of the reference end; the far one has no
// limit.
constexpr float kEndRoleBound = 960.0f;
// Kick flags of a shot (1) or a lofted kick (4): the wall jumps.
constexpr std::uint32_t kJumpKickFlags = 5;
constexpr std::uint32_t kDummyRunFlag = 0x10000;
constexpr std::uint32_t kLateChargeFlag = 0x20000;
// Indexed by g_wall.shuffles.Pop(), so the number of names must match the queue's size of 5 in
// WALL_setup. Shuffles to the right use the same clips mirrored.
constexpr const char* kShuffleNames[5] = {"SP_WALL_LEFT", "SP_WALL_LEFT_B", "SP_WALL_LEFT_1", "SP_WALL_LEFT_2",
                                          "SP_WALL_LEFT_3"};

bool IsWallPlayer(const Player* p) { return p && p->task == PT_WALL; }

// Gives null for any index but 0 and 1. WALL_onEvent relies on this when it passes -1 for an event
// without a player.
TEAM_DEF_T* TeamOfWall(std::int32_t team) { return team == 0 || team == 1 ? &TEAM_getRecord(team) : nullptr; }

bool WallHasHuman(const TEAM_DEF_T& t) {
  for (int i = 0; i < t.playerCount && i < 11; ++i)
    if (IsWallPlayer(t.players[i]) && t.players[i]->controller) return true;
  return false;
}

float WallDistance(const COORD3& a, const COORD3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return MATH_sqrt(dx * dx + dy * dy + dz * dz);
}

// Starts the first wall man whose isCharger flag is set; if WALL_chooseCharger has flagged nobody,
// nothing happens. Of the flags only 0x4000 and 0x8000 are kept and passed on.
void StartCharger(std::int32_t team, std::int32_t delay, std::uint32_t kickFlags, std::uint32_t flags) {
  TEAM_DEF_T* t = TeamOfWall(team);
  if (!t) return;
  for (int i = 0; i < t->playerCount && i < 11; ++i) {
    Player* p = t->players[i];
    WallInfo* w = WALL_info(p);
    if (!w || !w->isCharger) continue;
    g_wall.startedCharger = p;
    g_wall.chargerDelay = delay;
    g_wall.chargerFlags = flags & (0x4000 | 0x8000);
    g_wall.chargerKickFlags = kickFlags;
    // The g_wall fields are filled before either hook runs, and prepare comes before start, so
    // both hooks can already read the charge's delay and flags there.
    if (g_chargerPrepare) g_chargerPrepare(p);
    if (g_chargerStart) g_chargerStart(p, delay, g_wall.chargerFlags, std::int32_t(kickFlags));
    return;
  }
}

// The opponents of the kicker jump at a shot or a lofted kick unless a
// human on their wall has not asked for it.
void JumpDecision(std::int32_t team, std::uint32_t kickFlags, std::int32_t delay) {
  TEAM_DEF_T* t = TeamOfWall(team);
  if (!t) return;
  const bool humanWall = WallHasHuman(*t);
  for (int i = 0; i < t->playerCount && i < 11; ++i) {
    Player* p = t->players[i];
    WallInfo* w = WALL_info(p);
    if (!w) continue;
    // WALL_giveCommand orders the whole wall, so the first man who passes this test makes everyone
    // jump, and the calls for the men after him are refused because commands are now pending.
    if ((w->holdRequested || !humanWall || t->humanControllers <= 0) && (kickFlags & kJumpKickFlags))
      WALL_giveCommand(p, WC_JUMP, delay);
  }
  // The request is used up by this one decision, whether or not the wall jumped. A human has to
  // ask again for the next kick.
  for (int i = 0; i < t->playerCount && i < 11; ++i)
    if (WallInfo* w = WALL_info(t->players[i])) w->holdRequested = 0;
}

}  // namespace

// Null for a null player or one in another task, so callers use it as the test for a wall man. The
// pointer holds good only while the task stays PT_WALL.
WallInfo* WALL_info(Player* p) { return IsWallPlayer(p) ? reinterpret_cast<WallInfo*>(p->taskData) : nullptr; }

WallInfo* WALL_resetInfo(Player* p) {
  WallInfo* w = WALL_info(p);
  if (!w) return nullptr;
  *w = WallInfo{};
  // -1 means no role has been dealt yet. WALL_assignEndRoles turns it into 0 for a man in the
  // middle, 1 for the near end or 2 for the far end.
  w->endRole = -1;
  return w;
}

WallState& WALL_state() { return g_wall; }

// The man's wall place moved by his net number of steps; negative offsets are to the left. Angles
// are in turns. With an average step of 50, an offset of -2 and a facing equal to averageTurn, d
// is -100 and along is 0, so he stands 100 lower in z with x unchanged.
COORD3 WALL_shuffledPoint(const WallInfo& w) {
  const float along = MATH_wrapTurns(w.facing - g_wall.averageTurn);
  const float d = float(w.shuffleOffset) * g_wall.averageStep;
  return COORD3{w.point.x + d * MATH_sinTurns(along), 0, w.point.z + d * MATH_cosTurns(along)};
}

void WALL_connectCharger(WallChargerPrepare prepare, WallChargerStart start) {
  g_chargerPrepare = prepare;
  g_chargerStart = start;
}

// The size is held to 1 to 5. A count of 0 makes the first Pop shuffle, so the plain ascending
// order is not dealt as it stands.
void ShuffleQueue::Init(std::int32_t size) {
  n = size < 1 ? 1 : size > 5 ? 5 : size;
  count = 0;
  for (int i = 0; i < n; ++i) items[i] = i;
}

void ShuffleQueue::Shuffle() {
  if (n == 2) {
    // The two-item queue swaps its items on an even draw.
    if (SSRand::Next(kShuffleTag, 1) % 2 == 0) {
      const std::int32_t t = items[0];
      items[0] = items[1];
      items[1] = t;
    }
  } else {
    // Each place from the last down swaps with a random place at or below it. With n = 5 and i =
    // 4, a draw of 7 gives j = 2. The number is drawn even when j equals i, so a five-item shuffle
    // always takes four draws.
    for (int i = n - 1; i >= 1; --i) {
      const std::int32_t j = std::int32_t(SSRand::Next(kShuffleTag, 2) % std::uint32_t(i + 1));
      if (j == i) continue;
      const std::int32_t t = items[i];
      items[i] = items[j];
      items[j] = t;
    }
  }
  count = n;
}

// Deals from the end of the array and reshuffles once empty. Every item comes up once in a round
// of n, but the last of one round may come up again as the first of the next.
std::int32_t ShuffleQueue::Pop() {
  if (count < 1) Shuffle();
  --count;
  return items[count];
}

std::int32_t WALL_defendingTeam() { return 1 - (GAME_flow().restartTeam & 1); }

// Role 1 goes to the man nearest the reference end and role 2 to the farthest from it: men at
// distances 40, 100 and 160 get 1, 0 and 2. A lone man gets role 1 if he is within the bound,
// otherwise role 2.
void WALL_assignEndRoles(std::int32_t team) {
  TEAM_DEF_T* t = TeamOfWall(team);
  if (!t) return;
  const COORD3 ref = g_wall.centre.z < 0 ? g_wall.ends[1] : g_wall.ends[0];
  WallInfo* nearest = nullptr;
  WallInfo* farthest = nullptr;
  float nearD = kEndRoleBound, farD = 0;
  bool any = false;
  for (int i = 0; i < t->playerCount && i < 11; ++i) {
    Player* p = t->players[i];
    WallInfo* w = WALL_info(p);
    // Men who already have a role are passed over, so a repeated call does not deal the ends
    // again.
    if (!w || w->endRole != -1) continue;
    w->endRole = 0;
    const float d = WallDistance(p->Position(), ref);
    if (d < nearD) {
      nearD = d;
      nearest = w;
    }
    // The any flag lets the first man count as farthest even at distance 0, where d > farD would
    // fail.
    if (!any || d > farD) {
      farD = d;
      farthest = w;
    }
    any = true;
  }
  if (nearest) nearest->endRole = 1;
  if (farthest && farthest != nearest) farthest->endRole = 2;
}

// Flags the wall man with the highest fraction of attribute 1; on a tie the earlier in the list
// wins. The man at index 0 is not considered, and nothing changes while a team-mate is already in
// PT_WALL_CHARGE.
void WALL_chooseCharger(std::int32_t team) {
  TEAM_DEF_T* t = TeamOfWall(team);
  if (!t || t->playerCount <= 1) return;
  for (int i = 1; i < t->playerCount && i < 11; ++i)
    if (t->players[i] && t->players[i]->task == PT_WALL_CHARGE) return;
  WallInfo* best = nullptr;
  float bestA = -1;
  for (int i = 1; i < t->playerCount && i < 11; ++i) {
    Player* p = t->players[i];
    WallInfo* w = WALL_info(p);
    if (!w) continue;
    // Old flags are cleared as the search goes, so a new choice replaces the previous one.
    w->isCharger = 0;
    const float a = p->GetAttributeFraction(1, true);
    if (a > bestA) {
      bestA = a;
      best = w;
    }
  }
  if (best) best->isCharger = 1;
}

// Orders the whole wall of the defending team, not just p. Only WC_CHARGER looks at p's own team,
// and it reports true even if no charger could be picked.
bool WALL_giveCommand(Player* p, std::int32_t command, std::int32_t delay) {
  if (!p) return false;
  if (command == WC_CHARGER) {
    WALL_chooseCharger(p->team ? p->team->index : -1);
    return true;
  }
  TEAM_DEF_T* t = TeamOfWall(WALL_defendingTeam());
  if (!t) return false;
  // All or nothing: one man still waiting for or playing a command makes the order fail for
  // everybody. WALL_update frees each man once his animation has ended.
  for (int i = 0; i < t->playerCount && i < 11; ++i)
    if (const WallInfo* w = WALL_info(t->players[i]); w && w->command != WC_NONE) return false;
  const std::int32_t now = SIM_now();
  for (int i = 0; i < t->playerCount && i < 11; ++i) {
    WallInfo* w = WALL_info(t->players[i]);
    if (!w || w->command != WC_NONE) continue;
    w->command = command;
    w->commandTick = now + delay;
    switch (command) {
      // A hold has no animation. It takes effect here and clears itself at once, leaving only
      // holdRequested for JumpDecision to read. The first man without a role has the roles dealt
      // for the entire wall.
      case WC_HOLD:
        if (w->endRole == -1) WALL_assignEndRoles(t->index);
        w->command = WC_NONE;
        w->commandTick = 0;
        w->holdRequested = 1;
        break;
      case WC_JUMP:
        if (SSRand::Next(kCommandTag, 1) % 100 < kCringePercent) w->command = WC_CRINGE;
        // The two draws add 0 to 14 and 0 to 5 ticks, so the men do not leave the ground together.
        // Draws of 37 and 8 add 7 and 2: an order due at tick 1000 is carried out at 1009. A jump
        // turned into a cringe keeps this longer spread.
        w->commandTick += std::int32_t(SSRand::Next(kCommandTag, 2) % 15);
        w->commandTick += std::int32_t(SSRand::Next(kCommandTag, 3) % 6);
        break;
      case WC_CRINGE: w->commandTick += std::int32_t(SSRand::Next(kCommandTag, 4) % 6); break;
      case WC_SHUFFLE_LEFT:
      case WC_SHUFFLE_RIGHT: w->commandTick += std::int32_t(SSRand::Next(kCommandTag, 5) % 25); break;
      default: break;
    }
  }
  return true;
}

void WALL_updateShuffle(Player* p, bool hasHeading, float heading, float magnitude) {
  WallInfo* w = WALL_info(p);
  // Written as a negated comparison so that a magnitude that is not a number is turned away too.
  if (!w || w->command != WC_NONE || !p->controller || !(magnitude > kShuffleStick)) return;
  const float facing = p->actor ? p->actor->facing : w->facing;
  // Without a heading the difference is 0 and neither side is chosen. The stick must point between
  // 45 and 135 degrees to one side of the facing: facing 0.10 and heading 0.35 give 0.25, which is
  // left.
  const float d = MATH_wrapTurns((hasHeading ? heading : facing) - facing);
  const bool left = d > 0.125f && d < 0.375f && w->shuffleOffset > -kShuffleLimit;
  const bool right = d < -0.125f && d > -0.375f && w->shuffleOffset < kShuffleLimit;
  if (!left && !right) return;
  // The order must be accepted before the centre and ends are moved. Otherwise holding the stick
  // while the wall is busy would push them on without the men.
  if (!WALL_giveCommand(p, left ? WC_SHUFFLE_LEFT : WC_SHUFFLE_RIGHT, 0)) return;
  COORD3 step{0, 0, 0};
  const float along = MATH_wrapTurns(facing - g_wall.averageTurn);
  const float s = left ? -g_wall.averageStep : g_wall.averageStep;
  step.x = s * MATH_sinTurns(along);
  step.z = s * MATH_cosTurns(along);
  // The wall's reference points move by one step at once, while each man follows after his own
  // random delay. The jump's side test and the search for the nearest man read the new centre
  // straight away.
  for (COORD3* c : {&g_wall.centre, &g_wall.ends[0], &g_wall.ends[1]}) {
    c->x += step.x;
    c->z += step.z;
  }
}

// Not a plain lookup: it takes items from the queues, draws random numbers and changes
// shuffleOffset, so it must be called once for each command carried out. A variant of -1 means the
// name is used without a number.
const char* WALL_animationForCommand(Player* p, std::int32_t command, std::int32_t* variant, bool* mirror) {
  WallInfo* w = WALL_info(p);
  if (variant) *variant = -1;
  if (mirror) *mirror = false;
  if (!w) return nullptr;
  bool m = false;
  std::int32_t v = -1;
  const char* name = nullptr;
  switch (command) {
    case WC_CRINGE:
      v = g_wall.cringes.Pop();
      m = SSRand::Next(kAnimTag, 1) & 1;
      name = "SP_WALL_CRINGE";
      break;
    case WC_JUMP: {
      // Which side of the line from the ball to the attacked goal the
      // wall's centre lies on.
      const COORD3 ball = BALL_state().position;
      const float goalZ = TEAM_getRecord(GAME_flow().restartTeam & 1).end == 1 ? -PITCH_constants().halfLength
                                                                                : PITCH_constants().halfLength;
      // The goal's centre is at x = 0. With the ball at (0, 0), goalZ 1000 and the wall's centre
      // at x 100, z 500, cross is -100000, so the man with role 1 kicks out a leg, mirrored. At
      // exactly 0 everybody takes an ordinary jump.
      const float cross = (0 - ball.x) * (g_wall.centre.z - ball.z) - (goalZ - ball.z) * (g_wall.centre.x - ball.x);
      if (cross < 0 && w->endRole == 1) {
        name = "SP_WALL_JUMP_LEG_KICK";
        m = true;
      } else if (cross > 0 && w->endRole == 2) {
        name = "SP_WALL_JUMP_LEG_KICK";
      } else {
        v = g_wall.jumps.Pop();
        m = SSRand::Next(kAnimTag, 2) & 1;
        name = "SP_WALL_JUMP";
      }
      break;
    }
    case WC_SHUFFLE_LEFT:
      // A man already two steps out is refused before the queue is touched. The null name makes
      // WALL_update drop the command.
      if (w->shuffleOffset < -1) return nullptr;
      name = kShuffleNames[g_wall.shuffles.Pop()];
      // The step is counted when the clip is chosen; WALL_update places the man by this offset
      // when the clip ends.
      --w->shuffleOffset;
      break;
    case WC_SHUFFLE_RIGHT:
      if (w->shuffleOffset > 1) return nullptr;
      name = kShuffleNames[g_wall.shuffles.Pop()];
      ++w->shuffleOffset;
      m = true;
      break;
    default: return nullptr;
  }
  if (variant) *variant = v;
  if (mirror) *mirror = m;
  return name;
}

// Event 84 acts on the kick at once, and only if it is the current free kick. Event 108 comes with
// a contact tick, so the jump and the charge can be timed ahead of it.
void WALL_onEvent(std::int32_t id, const void* payload) {
  if (!payload) return;
  if (id == 84) {
    if (!FREEKICK_isCurrentKick()) return;
    DribbleKickFields e{};
    std::memcpy(&e, payload, sizeof e);
    const std::int32_t team = e.player ? 1 - PLAYER_team(e.player) : -1;
    JumpDecision(team, e.flags, 0);
    StartCharger(team, 0, e.flags, 0);
    return;
  }
  if (id != 108) return;
  WallKickAnimEvent e{};
  std::memcpy(&e, payload, sizeof e);
  const std::int32_t team = e.player ? 1 - PLAYER_team(e.player) : -1;
  const std::int32_t c = e.contactTick;
  // The jump is due 25 ticks before contact, plus each man's random delay of 0 to 19. A contact
  // less than 25 ticks away gives a negative delay, which simply makes the command due already.
  JumpDecision(team, e.kickFlags, c - 25);
  // A dummy run sends no charger, though the jump order above has already been given.
  if (e.extraFlags & kDummyRunFlag) return;
  const float aggression = e.player ? e.player->GetAttributeFraction(2, false) : 0.0f;
  // The lead is how many ticks before contact the charge starts. It is 4 as a base and grows with
  // the kicker's attribute 2 above 0.5 and again above 0.75.
  std::int32_t lead = 4;
  if (aggression > 0.75f) lead = 6 + SSRand::NextInRange(1, 2, kEventTag, 1);
  else if (aggression > 0.5f) lead = 4 + SSRand::NextInRange(1, 2, kEventTag, 2);
  // A contact tick of 40 with a lead of 4 gives a delay of 36, or 32 when kLateChargeFlag is set.
  const std::int32_t delay = c - lead - ((e.extraFlags & kLateChargeFlag) ? 4 : 0);
  StartCharger(team, delay, e.kickFlags, e.extraFlags);
}

// The listeners of the set-piece kick and its animation.
void WALL_registerListeners() {
  EVENTBUS_register(84, 76, WALL_onEvent);
  EVENTBUS_register(108, 76, WALL_onEvent);
}

// Engine set-up: the queues back in their first order. The listeners are
// registered with the engine's others, at the set-up's end.
void WALL_setup() {
  // The reset has to come before the Init calls, since it wipes the queues as well.
  g_wall = WallState{};
  g_wall.stances.Init(4);
  g_wall.cringes.Init(2);
  g_wall.jumps.Init(5);
  g_wall.shuffles.Init(5);
}

// The restart's own wait for its players: 100 ticks (two seconds).
bool SETPIECE_menInPlace(std::int32_t ticksWaited) {
  constexpr std::int32_t kIntoPlaceWaitMax = 100;
  // The limit is passed only at 101 ticks; at exactly 100 the wait goes on.
  return (!TEAM_isGettingIntoPlace(0) && !TEAM_isGettingIntoPlace(1)) || ticksWaited > kIntoPlaceWaitMax;
}

// --- The wall task (37) ------------------------------------------------------

namespace {

constexpr std::int32_t kLeaveDelay = 10;
constexpr float kPadReach = 960.0f;
constexpr float kCommandBlend = 6.0f;
constexpr std::int32_t kChargerPercent = 25;
constexpr const char* kControlsTag = "?wall_updateControls@@YAXPAVPlayer@@@Z";

// Looks for the numbered name first, such as SP_WALL_BASE_2 for variant 2, then for the bare name.
// Null without an actor, a bank or a name, so a result that is not null also proves that p->actor
// exists.
const MOVERT::CannedSequence* WallCanned(const Player* p, const char* name, std::int32_t variant) {
  const MOVERT::AnimBank* bank = p->actor ? p->actor->Bank() : nullptr;
  if (!bank || !name) return nullptr;
  char full[40];
  if (variant < 0) std::snprintf(full, sizeof full, "%s", name);
  else std::snprintf(full, sizeof full, "%s_%d", name, int(variant));
  const MOVERT::CannedSequence* s = SEQ_asCanned(bank->FindSequence(full));
  // A name without its variant stands in for the variants.
  return s ? s : SEQ_asCanned(bank->FindSequence(name));
}

// The wall's average shuffle step and turn from the five shuffle
// animations' root motion, once after the engine's set-up.
void MeasureShuffles(const Player* p) {
  float step = 0, turn = 0;
  std::int32_t n = 0;
  for (const char* name : kShuffleNames) {
    const MOVERT::CannedSequence* s = WallCanned(p, name, -1);
    if (!s) continue;
    const COORD3 d = s->RootOffsetAt(s->GetDuration(), false);
    step += MATH_sqrt(d.x * d.x + d.z * d.z);
    turn += s->TurnBetween(0, s->GetDuration(), false);
    ++n;
  }
  // With none of the clips found the step stays 0, and WALL_enter measures again for the next man.
  if (n == 0) return;
  g_wall.averageStep = step / float(n);
  g_wall.averageTurn = turn / float(n);
}

// Distance is taken on the ground plane, and a man exactly at reach does not count. Null if no
// wall man is closer.
Player* WallNearestCentre(TEAM_DEF_T& t, float reach) {
  Player* best = nullptr;
  float bestD = reach;
  for (int i = 0; i < t.playerCount && i < 11; ++i) {
    Player* q = t.players[i];
    if (!IsWallPlayer(q)) continue;
    const float d = MATH_distanceXZ(q->Position(), g_wall.centre);
    if (d < bestD) bestD = d, best = q;
  }
  return best;
}

bool RestartTakerInTask35() {
  const Player* taker = RULES_state().restartTaker;
  // A named taker settles the question alone; the search below is only for when there is none.
  if (taker) return taker->task == PT_FREEKICK_TAKER;
  // Without one the taker is the first of the restart team in the taker's
  // or the lay-off man's task; only the taker's counts.
  TEAM_DEF_T& a = TEAM_getRecord(GAME_flow().restartTeam & 1);
  for (int i = 0; i < a.playerCount && i < 11; ++i)
    if (a.players[i] && (a.players[i]->task == PT_FREEKICK_TAKER || a.players[i]->task == PT_LAYOFF))
      return a.players[i]->task == PT_FREEKICK_TAKER;
  return false;
}

std::int32_t SetPlayKind() {
  const SetPlayTemplate* t = SETPLAY_coordinator().tmpl;
  return t ? t->kind : -1;
}

void PlayBase(Player* p, WallInfo* w) {
  if (const MOVERT::CannedSequence* s = WallCanned(p, "SP_WALL_BASE", w->baseAnim))
    p->actor->PlayCannedSequence(s, p->GetHeadingToBall(), 0, 1, kCommandBlend, false, nullptr, nullptr, 0, 0, 0);
}

void WallControls(Player* p, WallInfo* w) {
  if (w->command != WC_NONE) return;
  TEAM_DEF_T* t = p->team;
  if (!t) return;
  if (t->humanControllers <= 0) {
    const std::int32_t kind = SetPlayKind();
    // Only the man nearest the centre draws, so the wall does not get one chance per man. The draw
    // comes last in the condition, so no random number is spent unless the other tests pass.
    if (p->taskTicks == 2 && WallNearestCentre(*t, 1e9f) == p && (kind == 1 || kind == 2) &&
        SSRand::NextInRange(0, 99, kControlsTag, 1) < kChargerPercent)
      WALL_chooseCharger(t->index);
    return;
  }
  if (!p->controller) return;
  float heading = 0;
  const bool has = PAD_getStickDirection(p->controller, &heading);
  WALL_updateShuffle(p, has, heading, PAD_getStickDeflection(p->controller));
}

}  // namespace

void WALL_enter(Player* p) {
  if (!p || !p->team) return;
  // The task must be set first: WALL_resetInfo returns null for a man who is not in PT_WALL, and
  // the lines below use its result unchecked.
  PLAYER_setTask(p, PT_WALL, false, 0, 0, nullptr);
  WallInfo* w = WALL_resetInfo(p);
  const SetPlayPair* pair = SETPLAY_coordinator().GetPlayerSlot(p);
  // Without a slot in the set play he joins the wall where he stands.
  w->point = pair && pair->slot ? pair->slot->position : p->Position();
  w->point.y = 0;
  w->facing = p->GetHeadingToBall();
  w->baseAnim = g_wall.stances.Pop();
  if (ORBAActor* a = p->actor) {
    a->SetPosition(w->point);
    // A negative speed limit is kept as it is; any other becomes 0, which holds him on his spot.
    a->SetSpeedLimit(a->speedLimit < 0 ? a->speedLimit : 0.0f);
    a->SetTargetPosition(w->point, 1);
    a->FaceTowards(BALL_state().position);
  }
  if (g_wall.averageStep == 0) MeasureShuffles(p);
  WALL_update(p);
}

// The sub-states run from 0, waiting for the wall to form, to 1, standing and taking commands, and
// 2, playing one. From 2 he goes back to 1. Once the free kick is over, 3 lets a running animation
// finish and 4 hands him to PT_POSITION.
std::int32_t WALL_update(Player* p) {
  WallInfo* w = WALL_info(p);
  if (!w || !p->team) return 0;
  const GameFlow& g = GAME_flow();
  const std::int32_t now = SIM_now();
  TEAM_DEF_T& def = TEAM_getRecord(WALL_defendingTeam());
  // If the defending side has human players but none in the wall, the man nearest its centre is
  // given a pad. Once he has it WallHasHuman is true, so the updates of the other men leave it
  // alone.
  if (p->team == &def && !WallHasHuman(def) && def.humanControllers > 0 && (SetPlayKind() == 1 || RestartTakerInTask35()))
    if (Player* nearest = WallNearestCentre(def, kPadReach); nearest && !nearest->controller)
      PAD_giveToPlayer(def.setPieceIndex + 1, nearest);
  if (g.gameState != GS_FREEKICK && p->subState < 3) {
    // A leaveTick of 0 means the leaving has not been timed yet. If the change of state is first
    // seen at tick 500, he goes at 510; until then the sub-states run on, so a jump already
    // ordered can still start.
    if (w->leaveTick == 0) w->leaveTick = now + kLeaveDelay;
    if (now >= w->leaveTick) {
      p->subState = 3;
      p->taskTicks = 0;
    }
  }
  ORBAActor* a = p->actor;
  switch (p->subState) {
    case 0: {
      if (p->taskTicks <= 1 && a) PlayBase(p, w);
      // Formed once nobody of either side still walks to his place.
      if (SETPIECE_menInPlace(p->taskTicks) && !(g.matchFlags & MF_RESTART_CLEAR_08)) {
        w->formedBall = BALL_state().position;
        p->subState = 1;
        p->taskTicks = 0;
      }
      return 0;
    }
    case 1: {
      if (a) a->FaceTowards(BALL_state().position);
      WallControls(p, w);
      // The command waits here for its own tick, which differs from man to man.
      if (w->command == WC_NONE || now < w->commandTick) return 0;
      std::int32_t variant = -1;
      bool mirror = false;
      const char* name = WALL_animationForCommand(p, w->command, &variant, &mirror);
      const MOVERT::CannedSequence* s = a ? WallCanned(p, name, variant) : nullptr;
      if (!s) {
        // Without the animation the command has been carried out at once.
        w->command = WC_NONE;
        return 0;
      }
      // Blended in over the clip's own blend time from the bank.
      const float stored = SEQ_getBlendTimeOf(s);
      a->PlayCannedSequence(s, a->facing, 0, 1, stored > 0 ? stored : kCommandBlend, mirror, nullptr, nullptr, 0, 0, 0);
      w->animEndTick = now + SIM_floatToInt(s->GetDuration());
      p->subState = 2;
      p->taskTicks = 0;
      return 0;
    }
    case 2:
      // Back to the stance once the command's animation has ended.
      if (now < w->animEndTick) return 0;
      // A finished shuffle leaves him exactly his steps off his wall place,
      // whatever the clip's own root motion came to.
      if (a && (w->command == WC_SHUFFLE_LEFT || w->command == WC_SHUFFLE_RIGHT))
        a->SetPosition(WALL_shuffledPoint(*w));
      // Cleared only now, after the shuffle test above has read it. From here on this man no
      // longer blocks new orders to the wall.
      w->command = WC_NONE;
      p->subState = 1;
      p->taskTicks = 0;
      if (a) PlayBase(p, w);
      return 0;
    case 3:
      // Keeps a jump or shuffle from being cut off. If no animation is running the tick has
      // already passed, and he leaves the wall in this same update.
      if (now < w->animEndTick) return 0;
      p->subState = 4;
      [[fallthrough]];
    default:
      PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
      return 0;
  }
}
