// Players against the goal nets, box lines, invisible walls and low stadium
// obstacles: the line tables, the push-out, the stun decision and its
// playback, and the per-tick pass with event 65 at a goal net.
#include "engine/sim/players/tackle/boundaries.h"

#include <new>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/players/tackle/tackle.h"

namespace {

// Goal mouth half width and net depth, penalty box half width and depth.
constexpr float kColGoalHalfWidth = 201.408f;
constexpr float kColGoalDepth = 120;
constexpr float kColBoxHalfWidth = 1056;
constexpr float kColBoxDepth = 864;
// Obstacles and edges lower than this count as low.
constexpr float kColLowHeight = 32;
// Lines farther than this are not considered; a body is this wide.
constexpr float kColNearDistance = 112;
constexpr float kColBodyRadius = 48;
// A keeper whose origin is at least this far from the line is measured from his origin like anyone
// else; nearer than that, his skeleton is read.
constexpr float kColKeeperPoseDistance = 96;
// Beyond this a player is far off anything the pass knows.
constexpr float kColFarOff = 13000;
constexpr std::int32_t kColEventBoundary = 65;
// Compared with the immunity tick that DoStun writes, so it has to match the length in ticks of
// the stopping sequence that should raise the event.
constexpr std::int32_t kColNetStunTicks = 19;

constexpr const char* kStunTypeTag = "?ShouldStunAndGetType@@YA_NPAVPlayer@@PAUColLine@@PAUCOORD3@@_N2AAH@Z";
constexpr const char* kDoStunTag = "?DoStun@@YAXPAVPlayer@@H@Z";

// Filled by COLLIDE_buildPitchLines. The 0 tables lie at the negative z end and the 1 tables at
// the positive z end; both box tables include the goal line as a side.
ColLine g_colGoal0[3], g_colGoal1[3], g_colBox1[4], g_colBox0[4], g_colWalls[4];
bool g_colWallsOn = false;
// Owned here, allocated by COLLIDE_buildStadiumLines and released by COLLIDE_freeStadiumLines. The
// count below rises as entries are filled, so it covers valid lines alone.
ColLine* g_colStadium = nullptr;
std::int32_t g_colStadiumCount = 0;

ColLine ColMake(float x0, float z0, float x1, float z1, std::int32_t tag) {
  return ColLine{{x0, 0, z0}, {x1, 0, z1}, tag};
}

float ColGroundLength(float dx, float dz) { return MATH_sqrtf(dx * dx + dz * dz); }

bool ColInTask(const Player* p, std::int32_t t) { return p->task == t; }

// Outfield players and a keeper in task 25 or 26 keep 48 off the lines,
// any other keeper 24.
float ColMargin(const Player* p) {
  if (p && p->slot == 0 && !ColInTask(p, PT_OUT_OF_PLAY) && !ColInTask(p, PT_DRIBBLE)) return 24;
  return 48;
}

// Looks in the actor's own bank first and in the shared one when he has none. Gives null for a
// missing name or a sequence that isn't canned, so callers must check.
const MOVERT::CannedSequence* ColCanned(const Player* p, const char* name) {
  const MOVERT::AnimBank* bank = p && p->actor && p->actor->Bank() ? p->actor->Bank() : PLAYERS_bank();
  if (!bank) return nullptr;
  const MOVERT::Sequence* s = bank->FindSequence(name);
  return s && s->GetKind() == MOVERT::kKindCanned ? static_cast<const MOVERT::CannedSequence*>(s) : nullptr;
}

// Event 65's payload.
struct BoundaryEvent {
  float velocity[3];
  float x, height, z;
  std::int32_t tag;
};

// A player pushed back off a goal's net from behind it (its back, or the
// end of a side net at its corner) was running into it towards the pitch:
// he goes on along the net towards its nearer end by as much as it pushed
// him back, and round it. Held only square to the net, one who wanted a
// ball lying in the goal mouth ran into its back for good.
void ColSlideRoundTheNet(Player* p, const COORD3& before) {
  // With the back net at halfLength + 120, an outfield player at x 50 and 20 behind it is pushed
  // 28 outwards, to 48. He then also moves 28 sideways, to x 78, and repeats this on later ticks
  // until he clears the post at 201.408. At x 0 he goes towards positive x.
  const COORD3 after = p->Position();
  const float push = ColGroundLength(after.x - before.x, after.z - before.z);
  if (!(push > 0) || !(SIM_abs(after.z) > PITCH_constants().halfLength + kColGoalDepth)) return;
  p->actor->SetPosition(COORD3{after.x + (after.x < 0 ? -push : push), after.y, after.z});
}

// Takes the three nets in turn; each test starts from the position the one before left, so a
// player in a corner can be moved more than once in a tick.
bool ColGoalLines(Player* p, const ColLine* lines) {
  for (int i = 0; i < 3; ++i) {
    int type = 0;
    const COORD3 before = p->Position();
    // True means the line was near enough to be considered, not that he was moved. Without a push
    // the slide below sees a distance of 0 and does nothing.
    if (!COLLIDE_playerWithLine(p, &lines[i], &type)) continue;
    if (p->actor) ColSlideRoundTheNet(p, before);
    // Types 1 to 3 are the turning stuns and send no event. Type 0 stands both for the stopping
    // stun and for no stun at all, so the immunity tick has to tell these apart.
    if (type >= 1 && type <= 3) continue;
    if (COLLIDE_stunImmunityTick(p) != SIM_now() + kColNetStunTicks) continue;
    const COORD3 v = p->actor ? p->actor->ComputeVelocity() : COORD3{0, 0, 0};
    const COORD3 at = p->Position();
    // The height sent is the body radius, 48, and not the player's own y; x and z are his position
    // after the push and the slide.
    const BoundaryEvent e{{v.x, v.y, v.z}, at.x, kColBodyRadius, at.z, lines[i].tag};
    EVENTBUS_send(kColEventBoundary, &e, sizeof e);
  }
  return true;
}

}  // namespace

// Returns a reference into the player's tackle fields, so DoStun can write through it although the
// player is const.
std::int32_t& COLLIDE_stunImmunityTick(const Player* p) { return TACKLE_fields(p).stunImmunityTick; }

// Must run before any line test, and again if the pitch size changes, because the tables hold
// absolute coordinates. The invisible walls setting is read here too, so a change to it has no
// effect until the next build.
void COLLIDE_buildPitchLines() {
  const PitchConstants& k = PITCH_constants();
  const float W = k.halfWidth, L = k.halfLength, G = kColGoalHalfWidth, D = kColGoalDepth;
  const float B = kColBoxHalfWidth, P = kColBoxDepth;
  // Two side nets and the back net; no line closes the mouth, so players can run in. The tags go
  // out in event 65 and are ordered differently at the two ends, so they can't be worked out from
  // the index.
  g_colGoal0[0] = ColMake(G, -L, G, -L - D, 4);
  g_colGoal0[1] = ColMake(-G, -L, -G, -L - D, 2);
  g_colGoal0[2] = ColMake(G, -L - D, -G, -L - D, 3);
  g_colGoal1[0] = ColMake(G, L, G, L + D, 4);
  g_colGoal1[1] = ColMake(-G, L, -G, L + D, 3);
  g_colGoal1[2] = ColMake(G, L + D, -G, L + D, 2);
  g_colBox1[0] = ColMake(B, L, -B, L, 0);
  g_colBox1[1] = ColMake(B, L, B, L - P, 0);
  g_colBox1[2] = ColMake(B, L - P, -B, L - P, 0);
  g_colBox1[3] = ColMake(-B, L - P, -B, L, 0);
  // The box at the other end is the same four lines with z negated, so a change to the box above
  // carries over.
  for (int i = 0; i < 4; ++i) {
    g_colBox0[i] = g_colBox1[i];
    g_colBox0[i].from.z = -g_colBox0[i].from.z;
    g_colBox0[i].to.z = -g_colBox0[i].to.z;
  }
  g_colWallsOn = Settings::Instance().GetIntOr("INVISIBLE_WALLS", 0) != 0;
  g_colWalls[0] = ColMake(W, -L, W, L, 0);
  g_colWalls[1] = ColMake(-W, -L, -W, L, 0);
  g_colWalls[2] = ColMake(W, -L, -W, -L, 0);
  g_colWalls[3] = ColMake(W, L, -W, L, 0);
}

const ColLine* COLLIDE_pitchLines(std::int32_t table, std::int32_t* count) {
  static ColLine* const kTables[5] = {g_colGoal0, g_colGoal1, g_colBox1, g_colBox0, g_colWalls};
  if (table < 0 || table > 4) {
    if (count) *count = 0;
    return nullptr;
  }
  // Goals have 3 lines, boxes and walls 4. With the walls switched off the count is 0 though the
  // pointer is still valid, so callers must go by the count.
  if (count) *count = table < 2 ? 3 : (table == 4 && !g_colWallsOn ? 0 : 4);
  return kTables[table];
}

void COLLIDE_buildStadiumLines() {
  // Frees the old table first, so a rebuild doesn't leak, and sets the count to 0, from which the
  // filling pass below starts.
  COLLIDE_freeStadiumLines();
  const std::vector<CollisionObject>& objects = PITCH_collisionObjects();
  // Each low edge of a low object's triangles: first counted, then filled.
  auto edges = [&](auto&& add) {
    for (const CollisionObject& o : objects) {
      if (!(o.minPoint[1] < kColLowHeight || o.maxPoint[1] < kColLowHeight)) continue;
      const std::size_t vertices = o.vertices.size() / 3;
      auto low = [&](std::uint16_t i) { return o.vertices[i * 3 + 1] < kColLowHeight; };
      auto edge = [&](std::uint16_t a, std::uint16_t b) {
        if (low(a) && low(b))
          add(COORD3{o.vertices[a * 3], 0, o.vertices[a * 3 + 2]}, COORD3{o.vertices[b * 3], 0, o.vertices[b * 3 + 2]});
      };
      // Its first-to-second and second-to-third edges; a triangle with a
      // corner past the vertex array is skipped whole.
      auto triangle = [&](std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        // This has to come before the height tests, which index the vertex array without a check
        // of their own.
        if (a >= vertices || b >= vertices || c >= vertices) return;
        edge(a, b);
        edge(b, c);
      };
      for (std::size_t q = 0; q + 3 < o.quads.size(); q += 4) {
        const std::uint16_t* k = &o.quads[q];
        triangle(k[0], k[1], k[2]);
        // A quad is two triangles unless its last two corners are the same.
        if (k[3] != k[2]) triangle(k[0], k[2], k[3]);
      }
    }
  };
  // Both passes run the same edge walk over the same objects, so the fill writes exactly the n
  // entries counted here. A filter added to one pass alone would break that.
  std::int32_t n = 0;
  edges([&](const COORD3&, const COORD3&) { ++n; });
  if (n == 0) return;
  try {
    g_colStadium = new ColLine[std::size_t(n)];
  } catch (const std::bad_alloc&) {
    // The count is still 0 here, so after a failed allocation the per-tick pass simply finds no
    // stadium lines.
    g_colStadium = nullptr;
    return;
  }
  edges([&](const COORD3& a, const COORD3& b) { g_colStadium[g_colStadiumCount++] = ColLine{a, b, 0}; });
}

void COLLIDE_freeStadiumLines() {
  delete[] g_colStadium;
  g_colStadium = nullptr;
  g_colStadiumCount = 0;
}

std::int32_t COLLIDE_stadiumLineCount() { return g_colStadiumCount; }
const ColLine* COLLIDE_stadiumLine(std::int32_t i) {
  return i >= 0 && i < g_colStadiumCount ? &g_colStadium[i] : nullptr;
}

// Projects p on the line and clamps to its ends. For a line from (0,0,0) to (100,0,0) and p at
// (130,0,40), t is 1.3, clamped to 1, giving (100,0,0). A line of zero length gives its start
// point.
COORD3 COLLINE_closestPoint(const ColLine& line, const COORD3& p) {
  const float dx = line.to.x - line.from.x, dy = line.to.y - line.from.y, dz = line.to.z - line.from.z;
  const float ll = dx * dx + dy * dy + dz * dz;
  float t = 0;
  if (ll > 0) t = ((p.x - line.from.x) * dx + (p.y - line.from.y) * dy + (p.z - line.from.z) * dz) / ll;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return {line.from.x + dx * t, line.from.y + dy * t, line.from.z + dz * t};
}

bool COLLIDE_isWellInsidePitch(const COORD3* p, const Player* player) {
  const PitchConstants& k = PITCH_constants();
  const float m = ColMargin(player);
  return SIM_abs(p->x) <= k.halfWidth - m && SIM_abs(p->z) <= k.halfLength - m;
}

// The goal's rectangle widened by the margin on all sides, so it also reaches a little onto the
// pitch in front of the mouth. Player matters only through his margin.
bool COLLIDE_isInGoalZoneEnd0(const COORD3* p, const Player* player) {
  const float L = PITCH_constants().halfLength, m = ColMargin(player);
  return SIM_abs(p->x) <= kColGoalHalfWidth + m && p->z >= -L - kColGoalDepth - m && p->z <= -L + m;
}

bool COLLIDE_isInGoalZoneEnd1(const COORD3* p, const Player* player) {
  const float L = PITCH_constants().halfLength, m = ColMargin(player);
  return SIM_abs(p->x) <= kColGoalHalfWidth + m && p->z >= L - m && p->z <= L + kColGoalDepth + m;
}

// Picks the turn that brings him round towards the centre; angles are in turns. Facing a quarter
// below the heading to the centre gives type 1, and DoStun adds that quarter; a quarter above
// gives 3, which takes it off. A third or more either way gives the half turn, type 2. The actor
// must not be null.
int STUN_getSideType(const Player* p) {
  const float x = MATH_wrapTurns(p->actor->facing - p->GetHeadingToCentre());
  if (x > -1.0f / 3 && x < 0) return 1;
  if (x > 0 && x < 1.0f / 3) return 3;
  return 2;
}

// Decides only; DoStun does the playing. Type 0 with a true result is a stop, 1 to 3 are turns.
// The type is cleared first, so it is also 0 when the result is false.
bool ShouldStunAndGetType(Player* p, const ColLine*, const COORD3* contact, bool pushedOut, COORD3*, int& stunType) {
  stunType = 0;
  if (!p || !p->actor || !contact) return false;
  const std::int32_t now = SIM_now();
  if (p->slot == 0 || ColInTask(p, PT_OUT_OF_PLAY) || COLLIDE_stunImmunityTick(p) > now) return false;
  // Task 6 is the one DoStun sets, so a player already playing a stun isn't given another.
  if (ColInTask(p, 6) || ColInTask(p, PT_ROUTE) || ColInTask(p, 7) || ColInTask(p, PT_STRIP_TACKLE)) return false;
  if (p->previousTask == PT_ROUTE && now - p->taskStartTick < 20) return false;
  const float s = PLAYER_getAnimMotion(p);
  const COORD3 at = p->Position();
  const float toContact = p->GetHeadingTo(*contact);
  // A player nearly standing is turned round only when he is off the pitch, faces the contact
  // within an eighth of a turn and is closer than 48. On the pitch he is left alone.
  if (s < 2) {
    if (GAME_flow().gameState == 13 || PITCH_isOnPitch(&at, 0)) return false;
    const float near = ColGroundLength(contact->x - at.x, contact->z - at.z);
    if (!(MATH_absWrappedTurns(p->actor->facing - toContact) < 0.125f && near < kColBodyRadius)) return false;
    stunType = STUN_getSideType(p);
    return true;
  }
  if (SIM_abs(p->actor->facing - toContact) > 0.180556f) return false;
  const float L = PITCH_constants().halfLength, G = kColGoalHalfWidth;
  // Absolute values fold both ends and both posts into one case.
  const float cx = SIM_abs(contact->x), cz = SIM_abs(contact->z);
  // Away from the posts he is stopped even if he hasn't yet been pushed out. A contact counts as
  // at a post when its x is between 185.408 and 217.408 and its z is no more than 16 short of the
  // goal line.
  if (cz < L - 16 || cx > G + 16 || cx < G - 16) return true;
  // At a goal post.
  COORD3 ahead{};
  AIMATH_offsetByHeading(&at, 30 * s, p->actor->direction, &ahead);
  const bool marking = ColInTask(p, 31);
  // The draw stands first in the condition, so it is taken each time this point is reached.
  // Swapping the two tests would change how many numbers are drawn.
  if (SSRand::NextUnit(kStunTypeTag, 0) < 0.1f && SIM_abs(ahead.z) > L) return !marking;
  if (!PITCH_isOnPitch(&ahead, 0) && cz >= L + 16) return !marking;
  if (!pushedOut) return false;
  // Here s is at least 2, so a slow player turns towards the centre while a faster one keeps type
  // 0 and is stopped.
  if (s < 4) stunType = STUN_getSideType(p);
  return !marking;
}

void DoStun(Player* p, int stunType) {
  if (!p || !p->actor) return;
  ORBAActor* a = p->actor;
  const char* name = nullptr;
  float facing = a->facing;
  bool mirror = false;
  switch (stunType) {
    case 0: name = a->speed > 5 ? "7SP_0SP_TRANSITION" : "3SP_0SP_TRANSITION"; break;
    case 1:
      name = "0SP_STAND_90L";
      facing = MATH_wrapTurns(facing + 0.25f);
      break;
    case 2:
      name = "0SP_STAND_180";
      facing = MATH_wrapTurns(facing + 0.5f);
      // A half turn can go either way round, so the side is drawn at random.
      mirror = (SSRand::Next(kDoStunTag, 0) & 1) != 0;
      break;
    case 3:
      name = "0SP_STAND_90R";
      facing = MATH_wrapTurns(facing - 0.25f);
      break;
    default: return;
  }
  const MOVERT::CannedSequence* s = ColCanned(p, name);
  const std::int32_t ticks = s ? SIM_floatToInt(s->GetDuration()) : 0;
  // The stop alone grants immunity, for as long as its sequence lasts. Without a sequence ticks is
  // 0, and an immunity that ends now blocks nothing.
  if (stunType == 0) COLLIDE_stunImmunityTick(p) = SIM_now() + ticks;
  // A bank without the sequence: no stun to play, the player runs on.
  if (!s) return;
  a->targetFacing = facing;
  PLAYER_setTask(p, 6, false, 0, ticks, nullptr);
  a->PlayCannedSequence(s, a->direction, 0, 1, 8, mirror, nullptr, nullptr, 0, 0, 0);
}

bool COLLIDE_playerWithLine(Player* p, const ColLine* line, int* stunType) {
  if (!p || !p->actor || !line) return false;
  ORBAActor* a = p->actor;
  const COORD3 at = p->Position();
  COORD3 c = COLLINE_closestPoint(*line, at);
  float vx = at.x - c.x, vz = at.z - c.z;
  float d = ColGroundLength(vx, vz);
  // At distance 0 there is no direction to push in, and the division for the normal below would
  // fail.
  if (d > kColNearDistance || d == 0) return false;
  float radius = kColBodyRadius;
  if (p->slot == 0 && !ColInTask(p, PT_OUT_OF_PLAY) && !ColInTask(p, PT_DRIBBLE) && d < kColKeeperPoseDistance) {
    // A keeper's reach is his pose: the pelvis bone against the line.
    Skeleton pose;
    if (IMPACT_skeletonOf(p, &pose)) {
      const COORD3 bone = pose.bones[0];
      const COORD3 cb = COLLINE_closestPoint(*line, bone);
      const float bx = bone.x - cb.x, bz = bone.z - cb.z, bd = ColGroundLength(bx, bz);
      // If the bone lies exactly on the line, the origin's offset and distance from above are
      // kept.
      if (bd > 0) {
        vx = bx;
        vz = bz;
        d = bd;
      }
      // A stretched pose needs more room: a ground distance of 30 between the two bones gives a
      // radius of 38, while 10 gives 18, raised to 24.
      const float spread = ColGroundLength(pose.bones[0].x - pose.bones[5].x, pose.bones[0].z - pose.bones[5].z) + 8;
      radius = spread > 24 ? spread : 24;
    }
  }
  const float nx = vx / d, nz = vz / d;
  COORD3 moved = at;
  const bool pushedOut = d < radius;
  if (pushedOut) {
    // At distance 40 with radius 48 he moves 8 along the normal. For a keeper the overlap is
    // measured at the bone, but the whole body is shifted by it.
    moved.x += nx * (radius - d);
    moved.z += nz * (radius - d);
  }
  moved.y = 0;
  int type = 0;
  // Runs before SetPosition, so the decision still sees the position and facing he met the line
  // with.
  if (ShouldStunAndGetType(p, line, &c, pushedOut, &moved, type)) DoStun(p, type);
  if (stunType) *stunType = type;
  if (pushedOut) {
    a->SetPosition(moved);
    if (ColInTask(p, PT_DRIBBLE)) {
      // Tick and point are needed just for the call; what counts is whether he holds a claim of
      // his own, which is given up once he has been moved.
      std::int32_t tick = 0;
      COORD3 point{};
      if (DRIBBLE_getOwnClaim(p, &tick, &point)) NEXTTOUCH_release(p);
    }
    // Only a top instance of another kind than the move group gives way:
    // the dribble, marking and targeting instances report the move-group
    // kind and steer their own locomotion (a dribbler whose dribble instance
    // gave way here kept the ball's serial and never touched it again).
    MOVERT::SequenceInstance* top = a->CurrentInstance().get();
    const bool moveGroupKind = top && top->GetSequenceKind() == MOVERT::kKindMoveGroup;
    if (!moveGroupKind && GOALIEDATA_AreHandsAtBall(p) && !ColInTask(p, PT_OUT_OF_PLAY) && !ColInTask(p, 31) &&
        a->Bank()) {
      const MOVERT::Sequence* g = a->Bank()->FindSequence("PHASE_MOVEGROUP_07");
      if (g && g->GetKind() == MOVERT::kKindMoveGroup) {
        MOVERT::SeqInstPtr inst = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(
            static_cast<const MOVERT::MoveGroup*>(g), MATH_wrapTurns(a->direction - a->facing), a->speed / 2,
            a->targetSpeed);
        if (inst) a->PlaySequence(inst, a->facing, 6, nullptr, nullptr, 0, 0, 0);
        a->SetSpeedLimit(0);
      }
    }
  }
  return true;
}

namespace {
// Null until a query is set, which counts as no script playing.
ColScriptPlayingQuery g_colScriptPlaying = nullptr;
bool ColScriptPlaying() { return g_colScriptPlaying && g_colScriptPlaying(); }
}  // namespace

void COLLIDE_setScriptPlayingQuery(ColScriptPlayingQuery query) { g_colScriptPlaying = query; }

void COLLIDE_playerWithPitchBoundaries(Player* p) {
  if (!p || !p->actor || ColInTask(p, PT_FREEKICK_TAKER) || ColInTask(p, PT_LAYOFF)) return;
  const BALL_STATE_DEF& ball = BALL_state();
  // A keeper holding the ball is kept from carrying it over the box lines: he is moved, not the
  // ball. With the ball 5 from a line he shifts 3 away from it, to make the gap 8. This runs even
  // while a script plays.
  if (p->slot == 0 && GOALIEDATA_GetBallInHands(p) && p->team) {
    const std::int32_t end = p->team->end;
    if (PITCH_isInPenaltyAreaOfEnd(end, &ball.position, 0)) {
      const ColLine* box = end == 1 ? g_colBox1 : g_colBox0;
      for (int i = 0; i < 4; ++i) {
        const COORD3 b = COLLINE_closestPoint(box[i], ball.position);
        const float ex = ball.position.x - b.x, ez = ball.position.z - b.z, e = ColGroundLength(ex, ez);
        if (e > 0 && e <= 8) {
          COORD3 at = p->Position();
          at.x += ex / e * (8 - e);
          at.z += ez / e * (8 - e);
          p->actor->SetPosition(at);
        }
      }
    }
  }
  const bool scripted = ColScriptPlaying();
  if (g_colWallsOn && !scripted)
    for (const ColLine& w : g_colWalls) COLLIDE_playerWithLine(p, &w, nullptr);
  // Read again here because the walls may have moved him.
  const COORD3 at = p->Position();
  if (COLLIDE_isWellInsidePitch(&at, p) || SIM_abs(at.x) > kColFarOff || SIM_abs(at.z) > kColFarOff || scripted)
    return;
  // In a goal zone the nets alone are tested; the stadium lines are left for players off the pitch
  // elsewhere.
  if (COLLIDE_isInGoalZoneEnd0(&at, p)) {
    ColGoalLines(p, g_colGoal0);
  } else if (COLLIDE_isInGoalZoneEnd1(&at, p)) {
    ColGoalLines(p, g_colGoal1);
  } else {
    for (std::int32_t i = 0; i < g_colStadiumCount; ++i) COLLIDE_playerWithLine(p, &g_colStadium[i], nullptr);
  }
}

void PLAYER_collideWithFrames(Player* p) { COLLIDE_playerWithPitchBoundaries(p); }
