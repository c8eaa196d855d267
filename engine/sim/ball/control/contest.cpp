// Contested first touch and jostling: the jostle tables, the static
// shoulder jostle of a linked pair, the off-ball jostle with its kind,
// bucket and headings, the break-away test and the ball race.
#include "engine/sim/ball/control/contest.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/receiver.h"
#include "engine/sim/ball/control/targeting.h"
#include "engine/sim/ball/control/trapinstance.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/instance.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

using namespace dribblecontrol;

// Moves and animates two players contesting a ball, and rates how soon each reaches it. A linked
// pair goes through trap_staticJostle, which applies each one's push, weighs the two against each
// other and sets both positions; the push left in each receiver record feeds the next call.
// Unlinked opponents go through trap_launchOffballJostle, which picks a kind, a direction bucket
// and a random entry, then plays one sequence on each. That path finds nothing until
// trap_initJostleTables has filled the shared tables, while the static jostle's settings load
// themselves on first use.
constexpr float kContestNone = 3.4028235e38f;
constexpr float kJostleSpacing = 48;
constexpr float kJostleBreakDistance = 56;
constexpr float kFaceTurn = 0.01388889f;  // 5 degrees
constexpr std::int32_t kRetargetSubState = 10;
constexpr std::int32_t kJostleBudgetMargin = 15;

// Zeroed at start, so before the tables are filled each bucket has a count of 0 and no jostle is
// launched.
JostleBucket g_jostle[2][kJostleBuckets];  // 0 the pull table, 1 the close table
StaticJostleSettings g_settings;
bool g_settingsRead = false;

// Gives null both for a missing name and for a sequence of another kind, but only the missing name
// is noted. The kind test is what makes the downcast valid.
const MOVERT::CannedSequence* JostleCanned(const char* name) {
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  const MOVERT::Sequence* s = bank ? bank->FindSequence(name) : nullptr;
  if (!s) ANIM_noteMissingName(name);
  return s && s->GetKind() == MOVERT::kKindCanned ? static_cast<const MOVERT::CannedSequence*>(s) : nullptr;
}

// Appends a pair only when both names resolve, so an entry never holds half a pair. Both are
// looked up before the test, so two missing names are both noted. A pair beyond the fifth is
// dropped without notice.
void AddPair(JostleBucket* bucket, const char* a, const char* b, bool mirror) {
  const MOVERT::CannedSequence* sa = JostleCanned(a);
  const MOVERT::CannedSequence* sb = JostleCanned(b);
  if (!sa || !sb || bucket->count >= kJostleBucketEntries) return;
  bucket->entries[bucket->count++] =
      JostleEntry{sa, sa->GetDuration(), sb, sb->GetDuration(), std::uint8_t(mirror), std::uint8_t(mirror)};
}

float JostleClamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
float JostleAbs(float x) { return SIM_abs(x); }
float CosTurns(float t) { return MATH_cosf(t * MATH_radiansPerTurn); }

float OwnTimeToBall(const Player* p) { return trap_timeToBall(p); }

// Starts one half of an off-ball pair. Without an actor, a sequence or an instance it returns
// before touching the player's state, so the contest tick and sub-state change only after a
// sequence has been handed over.
void PlayOn(Player* p, const MOVERT::CannedSequence* s, bool mirror, float rate, float heading) {
  MOVERT::Actor* a = ActorOf(p);
  if (!a || !s) return;
  MOVERT::SeqInstPtr inst = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(s, rate, 0.0f, mirror);
  if (!inst) return;
  a->PlaySequence(inst, heading, 8, nullptr, nullptr, 0, 0, 0);
  DribblePlayerFields* f = Fields(p);
  DRIBBLE_INFO_DEF* info = Info(p);
  if (info) info->receiver.lastContestTick = SIM_now();
  if (f) {
    // The static jostle reads this same counter as its contest ticks, so a new sequence also
    // restarts the wait before a push may separate a pair.
    f->counter = 0;
    f->subState = kRetargetSubState;
  }
}

}  // namespace

// The match player data keeps no body factor and the match flow no side
// reach with its goal point: every body weighs alike in a jostle, and no
// zone admits a break-away, until the match data carries them.
float DribblePlayers::BodyFactor(const Player*) { return 1.0f; }
// While this is false, trap_canBreakAway refuses a user at its first test.
bool DribblePlayers::PadControlActive(const Player*, std::int32_t) { return false; }
void DribblePlayers::SuppressLook(Player*) {}
void DribblePlayers::RefreshTouchPlan(Player*) {}
COORD3 DribblePlayers::AlignRootToBall(Player*, std::int32_t ticks, float, float, bool) {
  COORD3 at = BALL_state().position;
  BALL_forecastGetPosition(ticks, true, &at, nullptr);
  return at;
}
bool DribblePlayers::SideHasUsers(std::int32_t) { return false; }
bool DribblePlayers::SideReach(std::int32_t, float*, COORD3*) { return false; }
void DribblePlayers::PlayContestJostle(Player*, const char*, float, float, float, float) {}

// --- jostle tables -------------------------------------------------------------------------

std::int32_t trap_headingBucket(float heading) {
  // Negative headings are lifted by one turn before the division. The half-bucket offset can carry
  // a heading just under a full turn past the last bucket, and the remainder brings it back: -0.01
  // becomes 0.99, then 1.0525 / 0.125 = 8.42, so 8 and finally bucket 0.
  float h = MATH_wrapTurns(heading);
  if (h < 0) h += 1;
  const std::int32_t b = SIM_floatToInt((h + 0.0625f) / 0.125f);
  return b % kJostleBuckets;
}

void trap_initJostleTables() {
  // AddPair appends, so without clearing the counts a second call would add the same pairs again
  // until the buckets were full. Entries keep bare sequence pointers, so the sequences must stay
  // alive as long as the tables are used.
  for (auto& table : g_jostle)
    for (JostleBucket& b : table) b.count = 0;
  JostleBucket* close = g_jostle[1];
  for (int k : {0, 1}) {
    AddPair(&close[k], "JOSTLE_PUSH_BACK_2", "JOSTLE_PUSH_BACK", false);
    AddPair(&close[k], "JOSTLE_PUSH_FRONT", "JOSTLE_PUSH_FRONT_2", false);
  }
  AddPair(&close[2], "JOSTLE_PUSH_LEFT_MED", "JOSTLE_PUSH_LEFT_MED_2", false);
  AddPair(&close[2], "JOSTLE_PUSH_RIGHT_MED_2", "JOSTLE_PUSH_RIGHT_MED", false);
  AddPair(&close[3], "JOSTLE_PUSH_BACK", "JOSTLE_PUSH_BACK_2", false);
  AddPair(&close[3], "JOSTLE_PUSH_FRONT_2", "JOSTLE_PUSH_FRONT", false);
  JostleBucket* pull = g_jostle[0];
  const char* const pairs[2][2] = {{"7SP_DEFENSE_JOSTLE_PULL", "7SP_DRIBBLE_JOSTLE_STUMBLE_FROM_PULL"},
                                   {"7SP_DEFENSE_JOSTLE_PULL_C", "7SP_DRIBBLE_JOSTLE_STUMBLE_FROM_PULL_C"}};
  // Entry side a is played by the player who launches the jostle and side b by his opponent.
  // Exchanging the names therefore decides who pulls and who stumbles.
  auto fill = [&](float heading, bool exchanged, bool mirrored) {
    JostleBucket* b = &pull[trap_headingBucket(heading)];
    for (const auto& pr : pairs) AddPair(b, exchanged ? pr[1] : pr[0], exchanged ? pr[0] : pr[1], mirrored);
  };
  // The heading is that of the opponent relative to the launching player. With the opponent ahead
  // or up to a quarter turn aside, the launcher pulls; further round he is the one who stumbles.
  // Negative headings reuse the same sequences mirrored.
  for (float h : {0.0f, 0.125f, 0.25f}) fill(h, false, false);
  for (float h : {0.375f, 0.5f}) fill(h, true, false);
  for (float h : {-0.125f, -0.25f}) fill(h, false, true);
  fill(-0.375f, true, true);
}

// The mask wraps any bucket number into 0 to 7, -1 giving 7, which works only while kJostleBuckets
// is a power of two.
const JostleBucket& trap_jostleTableBucket(std::int32_t kind, std::int32_t bucket) {
  return g_jostle[kind == 2 ? 1 : 0][bucket & (kJostleBuckets - 1)];
}

// --- the static jostle ---------------------------------------------------------------------------

const StaticJostleSettings& trap_jostleSettings() {
  if (!g_settingsRead) {
    const Settings& s = Settings::Instance();
    // The angle settings are given in degrees and kept in turns, as the heading functions use
    // them: the default 7 becomes about 0.0194, 40 about 0.111 and 120 about 0.333.
    g_settings.turnPerFrame = s.GetFloatOr("STATIC_JOSTLE_TURN_PER_FRAME", 7) / 360;
    g_settings.noRotateRange = s.GetFloatOr("STATIC_JOSTLE_NO_ROTATE_RANGE", 40) / 360;
    g_settings.artificialTurnMultiplier = s.GetFloatOr("STATIC_JOSTLE_ARTIFICIAL_TURN_MULTIPLIER", 0.05f);
    g_settings.speedMultiplier = s.GetFloatOr("STATIC_JOSTLE_SPEED_MULTIPLIER", 0.3f);
    g_settings.strengthAddition = s.GetFloatOr("STATIC_JOSTLE_STRENGTH_ADDITION", 2);
    g_settings.noPadPushForce = s.GetFloatOr("STATIC_JOSTLE_NO_PAD_PUSH_FORCE", 0.9f);
    g_settings.separationAngle = s.GetFloatOr("STATIC_JOSTLE_SEPARATION_ANGLE", 120) / 360;
    g_settings.separationMinTime = s.GetIntOr("STATIC_JOSTLE_SEPARATION_MIN_TIME", 10);
    g_settingsRead = true;
  }
  return g_settings;
}

// Only the flag is cleared. The values are replaced in place at the next trap_jostleSettings call,
// so a reference already held sees them change then.
void trap_resetJostleSettings() { g_settingsRead = false; }

bool trap_jostleSeparates(float force, float pushDirection, float axis, std::int32_t contestTicks) {
  const StaticJostleSettings& c = trap_jostleSettings();
  return force > 0 && MATH_absWrappedTurns(pushDirection - axis) > c.separationAngle &&
         contestTicks > c.separationMinTime;
}

float trap_jostleShare(float total0, float total1) {
  const float sum = total0 + total1;
  // The share grows with the other player's total, since it measures how far the first is driven
  // back: totals of 1 and 3 give 0.75. Testing the sum also covers totals that cancel, such as 2
  // and -2.
  return sum == 0 ? 0.5f : total1 / sum;
}

void trap_staticJostle(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  Player* Q = info ? info->partner : nullptr;
  if (!Q || !Info(Q) || !ActorOf(p) || !ActorOf(Q)) return;
  const std::int32_t side = DRIBBLE_players()->Side(p);
  // When the partner is in his first touch too, the side 0 call leaves the work to side 1, so a
  // pair linked both ways is not pushed twice in one tick.
  if (!(side == 1 || (side == 0 && Task(Q) != TASK_FIRST_TOUCH))) return;
  const StaticJostleSettings& c = trap_jostleSettings();
  Player* pair[2] = {p, Q};
  float saved[2] = {0, 0};
  COORD3 start[2];
  // Taken before either player is moved, so both pushes and the later turn are measured from the
  // same axis.
  const float axis0 = LOCO_headingTo(Pos(p), Pos(Q));
  // Each one's own offset movement pushes him first.
  for (int i = 0; i < 2; ++i) {
    Player* P = pair[i];
    DRIBBLE_INFO_DEF* rec = Info(P);
    TrapReceiverRecord& rr = rec->receiver;
    const float a = MATH_wrapTurns(axis0 + (i ? 0.5f : 0.0f));
    // The previous push direction must be read before it is overwritten below; it is the fallback
    // at the end for a player who hardly moved. On the first contest tick there is none, so the
    // heading to the partner stands in.
    saved[i] = Fields(P)->counter < 1 ? a : rr.pushDirection;
    // A force of -1 means no push: the player is not moved and his direction becomes the heading
    // to his partner.
    float force = -1, dir = a;
    trap_checkForOffsetMovement(P, &force, &dir, rec, TrapOffsetMovementType::Contest, pair[1 - i]);
    rr.pushForce = force;
    rr.pushDirection = dir;
    start[i] = Pos(P);
    // A push within the no-rotate range of the partner, 40 degrees by default, is straightened
    // onto the axis so that it does not turn the pair.
    if (force > 0 && MATH_absWrappedTurns(dir - a) <= c.noRotateRange) rr.pushDirection = a;
    if (force != -1)
      ActorOf(P)->SetPosition(LOCO_along(start[i], force, rr.pushDirection));
    else
      rr.pushDirection = a;
  }
  float d = MATH_distanceXZ(Pos(p), Pos(Q));
  // Measured after the pushes, so a push can itself break the contest. Both players then keep
  // their pushed positions and start targeting again.
  if (d >= kJostleBreakDistance) {
    for (Player* P : pair) {
      Info(P)->receiver.touchPriority = 0;
      trap_restartTargeting(P, 0);
    }
    return;
  }
  // The turn the pushes gave the axis, limited to one tick's worth: pushes that swing it by 10
  // degrees count as 7 with the default settings.
  const float r = JostleClamp(MATH_wrapTurns(LOCO_headingTo(Pos(p), Pos(Q)) - axis0), -c.turnPerFrame, c.turnPerFrame);
  bool separate = false;
  float T[2] = {0, 0}, E[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    Player* P = pair[i];
    const TrapReceiverRecord& rr = Info(P)->receiver;
    const float ai = LOCO_headingTo(Pos(P), Pos(pair[1 - i]));
    // A player outside his first touch, or without a push, counts as pressing straight at the
    // other with force 0. He cannot cause separation, and the floor below still gives him some
    // resistance.
    const bool counts = Task(P) == TASK_FIRST_TOUCH && rr.pushForce != -1;
    const float Pi = counts ? rr.pushDirection : ai;
    const float Fi = counts ? rr.pushForce : 0.0f;
    if (trap_jostleSeparates(Fi, Pi, ai, Fields(P)->counter)) separate = true;
    const float strength = DRIBBLE_players()->AttributeFraction(P, 16);
    // The part of his own speed that goes toward the partner, scaled down: 5 straight at him adds
    // 1.5 at the default 0.3, and moving away subtracts.
    const float Vi = CosTurns(ActorTravel(P) - ai) * ActorSpeed(P) * c.speedMultiplier;
    float push = CosTurns(Pi - ai) * Fi;
    // The floor also replaces pushes that point away, whose cosine is negative. With the defaults,
    // a strength of 0.5 and no speed, it yields a total of 0.9 * 2.5 = 2.25.
    if (push < c.noPadPushForce) push = c.noPadPushForce;
    T[i] = (push * (strength + c.strengthAddition) + Vi) * DRIBBLE_players()->BodyFactor(P);
    // Extra turning is added only when the pushes themselves turned the axis by less than 5
    // degrees.
    if ((r > -r ? r : -r) < kFaceTurn && Fi > 0) {
      // The sign is reversed because a player stepping to one side swings the line to his partner
      // the other way. A push 90 degrees off at strength 1 gives -0.25 * 1 * 0.05 = -0.0125 turns,
      // or 4.5 degrees.
      float e = -MATH_wrapTurns(Pi - ai);
      if (JostleAbs(e) < c.noRotateRange || JostleAbs(e) > c.separationAngle) e = 0;
      e *= (strength + 1) * 0.5f * c.artificialTurnMultiplier;
      E[i] = JostleClamp(e, -c.turnPerFrame, c.turnPerFrame);
    }
  }
  const float s = trap_jostleShare(T[0], T[1]);
  const float extra = JostleClamp(E[0] + E[1], -1.1f * c.turnPerFrame, 1.1f * c.turnPerFrame);
  const float axis = MATH_wrapTurns(axis0 + extra + r);
  const COORD3 a = Pos(p), b = Pos(Q);
  // The midpoint of the already pushed positions. Its height is only a placeholder, as each
  // player's own height is put back below.
  const COORD3 M{(a.x + b.x) / 2, a.y, (a.z + b.z) / 2};
  // Has to come before the split and the spacing, which both use the widened distance.
  if (separate) d += 2;
  // Strength matters more the closer they are: a share of 0.75 at distance 36 gives 0.25 * 12 / 48
  // + 0.5 = 0.5625, while at 48 the split is even whatever the share. The player with the larger
  // part ends further from the midpoint.
  const float k = (s - 0.5f) * (kJostleSpacing - d) / kJostleSpacing + 0.5f;
  // Drawn toward the spacing of 48: apart by 3 to 6 a tick once separating,
  // else by at most 5 closer or 3 apart.
  float spacing = d;
  const float e = d - kJostleSpacing;
  // Without separation, a distance of 52 becomes 49 and one of 40 becomes 45. When separating, 44
  // has already been widened to 46 and becomes 49; from 48 up the distance is left as it is.
  if (separate ? d < kJostleSpacing : JostleAbs(e) >= 0.1f)
    spacing = d - (separate ? JostleClamp(e, -6, -3) : JostleClamp(e, -5, 3));
  COORD3 to[2] = {LOCO_along(M, spacing * k, MATH_wrapTurns(axis + 0.5f)), LOCO_along(M, spacing * (1 - k), axis)};
  to[0].y = a.y;
  to[1].y = b.y;
  for (int i = 0; i < 2; ++i) {
    ActorOf(pair[i])->SetPosition(to[i]);
    TrapReceiverRecord& rr = Info(pair[i])->receiver;
    // Measured from before the player's own push, so the record ends up holding the whole tick's
    // displacement instead of the force asked for. Below 0.1 a heading between the two points
    // would be unsteady, so the saved direction is kept.
    const float moved = MATH_distanceXZ(start[i], to[i]);
    rr.pushForce = moved;
    rr.pushDirection = moved < 0.1f ? (saved[i] < 0 ? 0.0f : saved[i]) : LOCO_headingTo(start[i], to[i]);
  }
}

void trap_endContest(Player* p, DRIBBLE_INFO_DEF* record) {
  if (!record) return;
  // Held in a local because the loop and the unlinking both need it before the record's link is
  // cleared.
  Player* partner = record->partner;
  for (Player* P : {p, partner}) {
    DRIBBLE_INFO_DEF* r = P ? Info(P) : nullptr;
    // A priority of 0xFF is left alone; other values become 100.
    if (r && r->receiver.touchPriority != 0xFF) r->receiver.touchPriority = 100;
  }
  if (partner && InBallTask(partner) && Info(partner)) Info(partner)->partner = nullptr;
  record->partner = nullptr;
}

// --- the off-ball jostle ---------------------------------------------------------------------------

std::int32_t trap_jostleKind(const Player* p, const Player* opponent) {
  const float sp = ActorSpeed(p), so = ActorSpeed(opponent);
  // The order matters: two players at 4.5 are kind 2 here, although neither is below 4. Past this
  // test one of them is faster than 5, so speeds of 6 and 3 give kind 1, and 6 and 4.5 give kind
  // 0.
  if (sp <= 5 && so <= 5) return 2;
  // Nearly at the point his run is aimed at, he pushes where he stands.
  if (const MOVERT::PlayerTargeting* run = TARGETING_of(p))
    if (MATH_distanceXZ(Pos(p), run->GetTarget()) < 256) return 2;
  if (sp < 4 || so < 4) return 1;
  return 0;
}

// Kind 2 measures from where the player faces, the moving kinds from where he travels.
// trap_jostleHeadings takes the same basis for kinds 0 and 2, so a change here belongs there too.
std::int32_t trap_jostleBucket(const Player* p, const Player* opponent, std::int32_t kind) {
  const float to = LOCO_headingTo(Pos(p), Pos(opponent));
  return trap_headingBucket(to - (kind == 2 ? Facing(p) : ActorTravel(p)));
}

void trap_jostleHeadings(const Player* p, const Player* opponent, std::int32_t kind, float* mine, float* theirs) {
  if (kind == 2) {
    *mine = Facing(p);
    *theirs = Facing(opponent);
  } else if (kind == 1) {
    *mine = *theirs = ActorSpeed(opponent) < ActorSpeed(p) ? ActorTravel(p) : ActorTravel(opponent);
  } else {
    *mine = ActorTravel(p);
    *theirs = ActorTravel(opponent);
  }
}

// A chain of refusals, in which a single failed test is enough. trap_launchOffballJostle calls it
// first and plays no jostle when it holds.
bool trap_canBreakAway(const Player* p, const Player* opponent) {
  DribblePlayers* w = DRIBBLE_players();
  if (!w) return false;
  const bool user = w->IsUser(p);
  if (user && !w->PadControlActive(p, 9)) return false;
  const COORD3 pos = Pos(p), ball = BALL_state().position;
  // The player must be travelling within 45 degrees of the ball's direction.
  if (MATH_absWrappedTurns(ActorTravel(p) - LOCO_headingTo(pos, ball)) > 0.125f) return false;
  if (MATH_distanceXZ(pos, ball) > 288) return false;
  if (ActorSpeed(p) < 4 || ActorSpeed(opponent) < 4) return false;
  const float half = PITCH_constants().halfLength;
  for (const Player* P : {p, opponent}) {
    const float depth = SIM_abs(Pos(P).z);
    // Both must be well away from the halfway line and from the goal line: a half length of 2600,
    // for example, would leave depths from 1200 to 1736.
    if (depth < 1200 || half - depth < 864) return false;
  }
  // The opponent's zone: he has the ball or none has it, he is in his
  // attacking half, faster than the first of his opponents by 0.5 and
  // within reach of the goal he attacks.
  const BALL_STATE_DEF& b = BALL_state();
  if (b.possessor && b.possessor != opponent) return false;
  const std::int32_t oside = w->Side(opponent);
  const float oz = Pos(opponent).z;
  // Side 1 attacks toward negative z and side 0 toward positive; z of exactly 0 counts for side 0
  // only.
  if ((oside == 1 && oz >= 0) || (oside == 0 && oz < 0)) return false;
  const Player* first = w->PlayerAt(1 - oside, 0);
  if (first && ActorSpeed(opponent) - ActorSpeed(first) < 0.5f) return false;
  float reach = 0;
  COORD3 goal{0, 0, 0};
  if (!w->SideReach(1 - oside, &reach, &goal) || MATH_distanceXZ(Pos(opponent), goal) > reach + 32) return false;
  // The player's side: without users any player may; with them only a
  // user holding pad control 9 or 7.
  if (w->SideHasUsers(w->Side(p)) && !(user && (w->PadControlActive(p, 9) || w->PadControlActive(p, 7))))
    return false;
  return true;
}

bool trap_launchOffballJostle(Player* p, Player* opponent) {
  if (!p || !opponent || trap_canBreakAway(p, opponent)) return false;
  const std::int32_t kind = trap_jostleKind(p, opponent);
  const JostleBucket& bucket = trap_jostleTableBucket(kind, trap_jostleBucket(p, opponent, kind));
  // Also guards the remainder below, which would otherwise divide by zero.
  if (bucket.count == 0) return false;
  // Drawn before the length test, so a pair refused for its length has still used up a random
  // number.
  const std::uint32_t draw = SSRand::Next(SSRAND_TAG(trap_launchOffballJostle), __LINE__);
  const JostleEntry& e = bucket.entries[draw % static_cast<std::uint32_t>(bucket.count)];
  const DRIBBLE_INFO_DEF* info = Info(p);
  // The launcher's sequence must fit his contest budget with 15 to spare: a length of 30 needs at
  // least 45. The length is compared as stored, before the playing rate is applied.
  if (!info || e.lengthA + kJostleBudgetMargin > static_cast<float>(info->receiver.contestBudget)) return false;
  const float rate = kind == 2 ? 1.5f : 1.0f;
  float mine = 0, theirs = 0;
  trap_jostleHeadings(p, opponent, kind, &mine, &theirs);
  PlayOn(p, e.a, e.mirrorA, rate, mine);
  PlayOn(opponent, e.b, e.mirrorB, rate, theirs);
  return true;
}

// --- the ball race ------------------------------------------------------------------------------------

float trap_timeToBall(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (!info) return kContestNone;
  // A claim at tick 130 gives 30 at tick 100; once the tick is reached, no time can be given.
  if (Task(p) == TASK_DRIBBLE) return info->claimTick > SIM_now() ? static_cast<float>(info->claimTick - SIM_now()) : kContestNone;
  if (Task(p) == TASK_FIRST_TOUCH) {
    // Running onto the ball: the targeting run's arrival, or its own
    // reach time when the arrival is 8 ticks or less away (or unknown);
    // already in the trap: the ticks to its contact.
    if (const MOVERT::PlayerTargeting* run = TARGETING_of(p)) {
      const float arrival = run->GetTicksToTarget();
      return arrival > 8 ? arrival : run->GetPlayerTicks();
    }
    MOVERT::Actor* a = ActorOf(p);
    MOVERT::SequenceInstance* current = a && a->CurrentInstance() ? a->CurrentInstance().get() : nullptr;
    if (current && current->GetTypeHash() == MOVERT::TrapInstance::TypeHash()) {
      const float left = static_cast<MOVERT::TrapInstance*>(current)->GetTicksToContact();
      return left > 0 ? left : 0.0f;
    }
  }
  return kContestNone;
}

float trap_raceRatio(const Player* p) {
  if (!DRIBBLE_players()) return 0.8f;
  const Player* other = TEAM_findBallPlayer(1 - DRIBBLE_players()->Side(p));
  const float his = other ? OwnTimeToBall(other) : kContestNone;
  if (!other || his == kContestNone) return 0.8f;
  const float mine = OwnTimeToBall(p);
  // Higher means the player is ahead: 10 ticks against 30 gives 0.75. If his own time is unknown,
  // the huge divisor brings the ratio to practically 0.
  return his / (mine + his);
}

// Only the first player's direction of travel is compared with the line between them; the opponent
// counts by speed alone, so swapping the two can change the answer.
bool trap_isSideBySideRun(const Player* p, const Player* opponent, float distance) {
  const float sp = ActorSpeed(p), so = ActorSpeed(opponent);
  return sp >= 4 && so >= 4 && SIM_abs(sp - so) <= 1 && distance >= 64 &&
         MATH_absWrappedTurns(LOCO_headingTo(Pos(p), Pos(opponent)) - ActorTravel(p)) <= 0.11111111f;
}

bool trap_shoulderContestSideBySide(const Player* p, const Player* opponent) {
  // The side-by-side run is tested only once the pair is within the
  // shoulder contest's 41.6, while it needs them 64 apart: it never holds
  // here. Kept as it stands, since moving the test would change the match.
  const float d = MATH_distanceXZ(Pos(p), Pos(opponent));
  if (d > kShoulderContestDistance) return false;
  return trap_isSideBySideRun(p, opponent, d);
}
