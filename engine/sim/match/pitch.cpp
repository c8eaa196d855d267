/*
 * Keeps the pitch's measurements and its fixed collision objects, and answers questions about
 * areas, headings, distances and intersections on the ground plane. PITCH_setup derives the
 * measurements and then loads the objects through the callbacks given to PITCH_connect, so
 * connecting comes first. Parsing fills the object list and files each object under the zones it
 * overlaps. The queries read the shared measurements and need a setup before them; those about
 * players also go through the interface given to PITCH_connectPlayers. The origin is the centre
 * spot, x runs across, z along, and end 1 lies at positive z.
 */
#include "engine/sim/match/pitch.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/simfloat.h"

namespace {

PitchConstants pitch;
// The zones hold raw pointers into this vector, so any change to it must be followed by rebuilding
// them.
std::vector<CollisionObject> objects;
// The bytes the objects were parsed from, kept past the match shutdown's
// free so that the next match starts with the same objects.
std::vector<std::uint8_t> parsedBytes;
CollisionZone zones[9];
std::int32_t queryStamp = 0;
PitchConfigLookup configLookup = nullptr;
PitchFileReader fileReader = nullptr;
PitchPlayers* players = nullptr;

constexpr float kFar = 1e10f;
constexpr float kGoalHalfWidth = 201.408f;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Splits the ground into a 3 x 3 grid, with i % 3 choosing the x band and i / 3 the z band: zone 4
// is the pitch, zone 0 lies beyond both positive edges. It reads the half sizes, so they must be
// set before it runs.
void ResetZones() {
  const float xs[3][2] = {{pitch.halfWidth, kFar}, {-pitch.halfWidth, pitch.halfWidth}, {-kFar, -pitch.halfWidth}};
  const float zs[3][2] = {{pitch.halfLength, kFar}, {-pitch.halfLength, pitch.halfLength}, {-kFar, -pitch.halfLength}};
  for (int i = 0; i < 9; ++i) {
    CollisionZone& z = zones[i];
    z.index = i;
    z.minX = xs[i % 3][0];
    z.maxX = xs[i % 3][1];
    z.minZ = zs[i / 3][0];
    z.maxZ = zs[i / 3][1];
    z.objects.clear();
  }
}

// Reads little-endian values, refusing any read past the end.
struct Reader {
  const std::uint8_t* p;
  std::size_t left;
  bool Take(void* out, std::size_t n) {
    // A refused read leaves the position and the remaining size as they were.
    if (n > left) return false;
    std::memcpy(out, p, n);
    p += n;
    left -= n;
    return true;
  }
  bool U16(std::uint16_t* v) {
    std::uint8_t b[2];
    if (!Take(b, 2)) return false;
    *v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool U32(std::uint32_t* v) {
    std::uint8_t b[4];
    if (!Take(b, 4)) return false;
    *v = b[0] | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
    return true;
  }
  bool F32(float* v) {
    std::uint32_t u;
    if (!U32(&u)) return false;
    std::memcpy(v, &u, 4);
    return true;
  }
  bool Floats(std::vector<float>* out, std::size_t n) {
    // The whole array is checked before the resize, so a damaged count allocates nothing and the
    // reads below cannot fail.
    if (n * 4 > left) return false;
    out->resize(n);
    for (auto& f : *out) F32(&f);
    return true;
  }
  bool Shorts(std::vector<std::uint16_t>* out, std::size_t n) {
    if (n * 2 > left) return false;
    out->resize(n);
    for (auto& s : *out) U16(&s);
    return true;
  }
};

bool Overlaps(const CollisionZone& z, const CollisionObject& o) {
  // Touching counts as overlap, so an object on a boundary goes into both neighbours. Height is
  // ignored.
  return z.maxX >= o.minPoint[0] && z.minX <= o.maxPoint[0] && z.maxZ >= o.minPoint[2] && z.minZ <= o.maxPoint[2];
}

// Whether a format from the configuration takes exactly two integers and
// nothing else that would read an argument.
bool TwoIntegerFormat(const char* f) {
  int ints = 0;
  for (const char* s = f; *s; ++s) {
    if (*s != '%') continue;
    ++s;
    if (*s == 'd' || *s == 'i') {
      ++ints;
      continue;
    }
    // A lone % at the end also stops here, before the loop could step past the terminator.
    return false;  // "%%", widths, other conversions: not the expected form
  }
  return ints == 2;
}

// With x as the first argument, heading 0 points along +z and a quarter turn along +x, matching
// the sine for x and cosine for z used elsewhere.
float HeadingTo(const COORD3* p, float x, float z) { return MATH_atan2Turns(x - p->x, z - p->z); }

}  // namespace

const PitchConstants& PITCH_constants() { return pitch; }
const std::vector<CollisionObject>& PITCH_collisionObjects() { return objects; }
const CollisionZone& PITCH_zone(int i) { return zones[i]; }

void PITCH_connect(PitchConfigLookup config, PitchFileReader reader) {
  configLookup = config;
  fileReader = reader;
}

void PITCH_setup(float width, float length, int a, int b) {
  pitch = PitchConstants{};
  PitchConstants& k = pitch;
  k.width = width;
  k.length = length;
  k.boxWidth = 2112;
  k.boxDepth = 864;
  k.penaltySpotDistance = 576;
  k.goalAreaWidth = 960;
  k.goalAreaDepth = 288;
  k.goalHeight = 136.96f;
  k.goalWidth = 402.816f;
  k.further[0] = 120;
  k.further[1] = 120;
  k.further[2] = 8;
  k.further[3] = 8;
  k.centreCircleRadius = 480;
  k.further2 = 64.0f;
  k.surroundLength = length + 2592;
  k.surroundWidth = width + 2112;
  k.halfWidth = width * 0.5f;
  k.halfLength = length * 0.5f;
  k.boxHalfWidth = 1056;
  k.boxLine = k.halfLength - 864;
  k.goalAreaHalfWidth = 480;
  k.goalHalfWidth = kGoalHalfWidth;
  k.surroundHalfWidth = k.surroundWidth * 0.5f;
  k.surroundHalfLength = k.surroundLength * 0.5f;
  k.goalAreaLine = k.halfLength - 288;
  // Index 0 is the negative z end and 1 the positive one, as in goalLineZ and goalCentres.
  k.penaltySpots[0] = {0, 0, -(k.halfLength - 576)};
  k.penaltySpots[1] = {0, 0, k.halfLength - 576};
  k.benchPoints[0] = {k.halfWidth + 720, 0, -80};
  k.benchPoints[1] = {k.halfWidth + 720, 0, 80};
  k.benchPoints[2] = {k.halfWidth - 480, 0, -112};
  k.benchPoints[3] = {k.halfWidth - 480, 0, 112};
  k.goalLineZ[0] = -k.halfLength;
  k.goalLineZ[1] = k.halfLength;
  const float fr[13] = {-length / 6, length / 6, 1 / length, 1 / width,     1 / k.halfLength,
                        1 / k.halfWidth, width / 5, length / 5, width / 4, length / 4,
                        width / 3,  length / 3, 432};
  std::memcpy(k.fractions, fr, sizeof fr);
  k.goalCentres[0] = {0, 0, -k.halfLength};
  k.goalCentres[1] = {0, 0, k.halfLength};
  // Comes last, since freeing the old objects rebuilds the zones from the new half sizes.
  PITCH_loadCollision(a, b);
}

void PITCH_loadCollision(int a, int b) {
  PITCH_freeCollision();
  // Forgotten before loading, so that a failed load cannot let PITCH_restoreCollision bring back
  // the previous pitch's objects.
  parsedBytes.clear();
  const char* format = configLookup ? configLookup("collision") : nullptr;
  if (!format || !TwoIntegerFormat(format)) {
    PRINT_printf(0, "pitch: no usable \"collision\" configuration value\n");
    return;
  }
  char name[256];
  std::snprintf(name, sizeof name, format, a, b);
  std::vector<std::uint8_t> bytes;
  if (!fileReader || !fileReader("AI", name, &bytes)) {
    PRINT_printf(0, "pitch: cannot read collision file %s\n", name);
    return;
  }
  if (!PITCH_parseCollision(bytes.data(), bytes.size()))
    PRINT_printf(0, "pitch: collision file %s is damaged; no collision objects\n", name);
}

namespace {

// Does the parsing without touching parsedBytes, which lets PITCH_restoreCollision pass in that
// very buffer. The old objects go first, so a failure leaves none.
bool ParseCollision(const std::uint8_t* data, std::size_t size) {
  PITCH_freeCollision();
  if (!data) return false;
  Reader r{data, size};
  std::uint32_t unused, count;
  if (!r.U32(&unused) || !r.U32(&unused) || !r.U32(&count)) return false;
  // A record takes at least 32 bytes, so a count the file cannot hold is
  // refused before anything is allocated for it.
  if (count > r.left / 32) return false;
  // Parsed into a local list, so a file that breaks off halfway never leaves some of its objects
  // in place.
  std::vector<CollisionObject> parsed(count);
  for (auto& o : parsed) {
    bool ok = true;
    for (float& f : o.minPoint) ok = ok && r.F32(&f);
    for (float& f : o.maxPoint) ok = ok && r.F32(&f);
    // The four counts size the arrays that follow in the same record, so they must be read first.
    // With six floats before them they make up the 32-byte minimum.
    ok = ok && r.U16(&o.vertexCount) && r.U16(&o.secondPointCount) && r.U16(&o.quadCount) && r.U16(&o.pairCount);
    ok = ok && r.Floats(&o.vertices, std::size_t{o.vertexCount} * 3) &&
         r.Floats(&o.secondPoints, std::size_t{o.secondPointCount} * 3) &&
         r.Shorts(&o.quads, std::size_t{o.quadCount} * 4) && r.Shorts(&o.pairs, std::size_t{o.pairCount} * 2);
    if (!ok) return false;
    o.queryStamp = 0;
  }
  objects = std::move(parsed);
  queryStamp = 0;
  // Runs after the move, because the stored addresses must be those of the final list. One object
  // can land in several zones.
  for (auto& z : zones)
    for (const auto& o : objects)
      if (Overlaps(z, o)) z.objects.push_back(&o);
  return true;
}

}  // namespace

bool PITCH_parseCollision(const std::uint8_t* data, std::size_t size) {
  if (!ParseCollision(data, size)) {
    parsedBytes.clear();
    return false;
  }
  // A vector may not be assigned from its own range, so its own buffer is left as it is.
  if (data != parsedBytes.data()) parsedBytes.assign(data, data + size);
  return true;
}

void PITCH_restoreCollision() {
  if (objects.empty() && !parsedBytes.empty()) ParseCollision(parsedBytes.data(), parsedBytes.size());
}

void PITCH_freeCollision() {
  objects.clear();
  objects.shrink_to_fit();
  // Also empties the zones' lists, whose pointers would otherwise outlive the objects.
  ResetZones();
}

// There is no limit at the goal line, so a point behind it and within the box's width counts too,
// unlike in PITCH_isInPenaltyAreaOfEnd.
bool PITCH_isInAnyPenaltyArea(const COORD3* p) { return SIM_abs(p->z) > pitch.boxLine && SIM_abs(p->x) < 1056; }

bool PITCH_isInAnyGoalArea(const COORD3* p) {
  if (!p) return false;
  const float az = SIM_abs(p->z);
  return SIM_abs(p->x) <= 480 && pitch.goalAreaLine <= az && az < pitch.halfLength;
}

// The margin narrows the area at the sides and the front line but not at the goal line. With a
// half length of 2520 and a margin of 48, end 1 covers x up to 1008 and z from 1704 to 2520.
bool PITCH_isInPenaltyAreaOfEnd(int end, const COORD3* p, float margin) {
  if (SIM_abs(p->x) > 1056 - margin || SIM_abs(p->z) > pitch.halfLength) return false;
  return end == 1 ? p->z >= pitch.boxLine + margin : p->z <= -(pitch.boxLine + margin);
}

bool PITCH_isInGoalAreaOfEnd(int end, const COORD3* p) {
  if (SIM_abs(p->x) > 480 || SIM_abs(p->z) > pitch.halfLength) return false;
  return end == 1 ? p->z >= pitch.goalAreaLine : p->z <= -pitch.goalAreaLine;
}

// A positive margin widens the pitch and a negative one narrows it.
bool PITCH_isOnPitch(const COORD3* p, float margin) {
  return SIM_abs(p->x) <= pitch.halfWidth + margin && SIM_abs(p->z) <= pitch.halfLength + margin;
}

void PITCH_clampToPitch(COORD3* p) {
  const float w = pitch.halfWidth - 48, l = pitch.halfLength - 48;
  p->x = Clamp(p->x, -w, w);
  p->z = Clamp(p->z, -l, l);
}

void PITCH_clampInside(float* x, float* z, float margin) {
  *x = Clamp(*x, margin - pitch.halfWidth, pitch.halfWidth - margin);
  *z = Clamp(*z, margin - pitch.halfLength, pitch.halfLength - margin);
}

void PITCH_closestGoalMouthPoint(const COORD3* p, int end, COORD3* out) {
  out->x = Clamp(p->x, -kGoalHalfWidth, kGoalHalfWidth);
  out->y = Clamp(p->y, 0, 136.96f);
  out->z = end == 1 ? pitch.halfLength : -pitch.halfLength;
}

float PITCH_distanceToGoalMouth(const COORD3* p, int end) {
  COORD3 m;
  PITCH_closestGoalMouthPoint(p, end, &m);
  // Measured on the ground only, so a high ball is no further away than a low one.
  return MATH_sqrt(COORD3_distanceSqXZ(p, &m));
}

float PITCH_distanceToNearerGoalMouth(const COORD3* p) { return PITCH_distanceToGoalMouth(p, p->z > 0 ? 1 : 0); }

bool PITCH_isDirectionTowardGoalArea(int end, const COORD3* p, float heading) {
  // The span tested is the goal area's full width on the goal line, 480 either side, and not just
  // the gap between the posts.
  const float z = pitch.goalLineZ[end == 1 ? 1 : 0];
  return AIMATH_isAngleBetween(heading, HeadingTo(p, 480, z), HeadingTo(p, -480, z));
}

float PITCH_distanceToBoundaryAlong(const COORD3* p, float heading, float marginX, float marginZ) {
  float dx, dz;
  MATH_sinCosTurns(heading, &dx, &dz);
  const float fx = dx >= 0 ? pitch.halfWidth + marginX - p->x : pitch.halfWidth + marginX + p->x;
  const float fz = dz >= 0 ? pitch.halfLength + marginZ - p->z : pitch.halfLength + marginZ + p->z;
  // The slope turns the distance to each boundary into the other coordinate, giving two squared
  // lengths along the heading, the shorter of which is met first. With equal dx and dz, 300 to the
  // side and 400 to the end give 180000 and 320000, so about 424. A heading straight along one
  // axis makes the other length infinite, which then loses the comparison.
  const float r = dz / dx;
  const float rx = r * fx, zr = fz / r;
  const float alongX = rx * rx + fx * fx;
  const float alongZ = zr * zr + fz * fz;
  return MATH_sqrt(alongZ < alongX ? alongZ : alongX);
}

float COORD3_distanceSqXZ(const COORD3* a, const COORD3* b) {
  const float dx = a->x - b->x, dz = a->z - b->z;
  return dx * dx + dz * dz;
}

void PITCH_postAngles(const COORD3* p, float z, float* out1, float* out2) {
  // Swapping the posts with the sign of z puts the greater heading in out1 at either end, as
  // PITCH_clampHeadingToGoal needs.
  const float s = Sign(z);
  *out1 = HeadingTo(p, s * kGoalHalfWidth, z);
  *out2 = HeadingTo(p, -s * kGoalHalfWidth, z);
}

float PITCH_clampHeadingToGoal(const COORD3* p, float z) {
  // Straight at the goal line, parallel to z. Between the posts this stands; outside them the
  // nearer post's heading replaces it. The differences are wrapped because headings jump at half a
  // turn, which is straight towards the negative end.
  const float h = HeadingTo(p, p->x, z);
  float a1, a2;
  PITCH_postAngles(p, z, &a1, &a2);
  if (MATH_wrapTurns(h - a2) < 0) return a2;
  if (MATH_wrapTurns(h - a1) > 0) return a1;
  return h;
}

bool GEOM_lineIntersection(const COORD3* a, const COORD3* b, const COORD3* c, const COORD3* d, COORD3* out) {
  // Lines as homogeneous cross products of their points; their cross product
  // is the meeting point, at infinity (w = 0) for parallel lines.
  const float l1x = a->z - b->z, l1z = b->x - a->x, l1w = a->x * b->z - a->z * b->x;
  const float l2x = c->z - d->z, l2z = d->x - c->x, l2w = c->x * d->z - c->z * d->x;
  const float px = l1z * l2w - l1w * l2z;
  const float pz = l1w * l2x - l1x * l2w;
  const float pw = l1x * l2z - l1z * l2x;
  // Covers coincident lines as well as parallel ones. For (0,0)-(2,2) and (0,2)-(2,0) all three
  // components are -8, which gives the point (1, 1).
  if (pw == 0) return false;
  out->x = px / pw;
  out->y = 0;
  out->z = pz / pw;
  return true;
}

bool GEOM_segmentIntersection(const COORD3* a, const COORD3* b, const COORD3* c, const COORD3* d, COORD3* out) {
  // The point is already written when the range test below fails, so out may hold a meeting point
  // outside the segments.
  if (!GEOM_lineIntersection(a, b, c, d, out)) return false;
  auto within = [](float v, float e1, float e2) { return e1 <= e2 ? (v >= e1 && v <= e2) : (v >= e2 && v <= e1); };
  return within(out->x, a->x, b->x) && within(out->z, a->z, b->z) && within(out->x, c->x, d->x) &&
         within(out->z, c->z, d->z);
}

void GEOM_projectOntoLine(COORD3* out, const COORD3* a, const COORD3* b, const COORD3* c) {
  // Points this close give no usable direction and could make the length zero, so the first point
  // is the answer.
  if (SIM_abs(a->x - b->x) < 0.2f && SIM_abs(a->z - b->z) < 0.2f) {
    *out = {a->x, 0, a->z};
    return;
  }
  const float abx = b->x - a->x, abz = b->z - a->z;
  const float len = MATH_sqrt(abx * abx + abz * abz);
  // The signed distance of c from the line, walked back along the normal, a quarter turn from the
  // line's heading. With a (0,0), b (0,10) and c (3,4), d is 3 and the normal points to -x, giving
  // (0, 4). The result is not limited to the stretch between a and b.
  const float d = (abz * (c->x - b->x) - (c->z - b->z) * abx) / len;
  const float h = MATH_atan2Turns(abx, abz) - 0.25f;
  float s, co;
  MATH_sinCosTurns(h, &s, &co);
  *out = {c->x + d * s, 0, c->z + d * co};
}

void PITCH_connectPlayers(PitchPlayers* p) { players = p; }

void PITCH_pointTowardGoal(COORD3* out, const Player* player) {
  if (!players || !player) return;
  const COORD3 p = players->Position(player);
  const float goal = pitch.goalLineZ[players->OpponentEnd(player) == 1 ? 1 : 0];
  // A step of 480 straight along z towards that goal, cut at the goal line: from 2300 on a half
  // length of 2520 it ends at 2520.
  const float z = goal > 0 ? p.z + 480 : p.z - 480;
  *out = {p.x, 0, Clamp(z, -pitch.halfLength, pitch.halfLength)};
}

float PLAYER_estimateReachTime(const Player* player, const COORD3* point) {
  if (!player || !players) return 0;
  const COORD3 pos = players->ActorPosition(player);
  const COORD3 vel = players->ActorVelocity(player);
  // Measures from where the present velocity would carry the player in 30 steps, so running the
  // wrong way costs time. The speed is halfway between 6 and his maximum: with a maximum of 14 it
  // is 10, and a distance of 200 gives 20 + 10 = 30.
  const COORD3 ahead{pos.x + 30 * vel.x, pos.y + 30 * vel.y, pos.z + 30 * vel.z};
  const float speed = (players->ActorMaxSpeed(player) - 6) * 0.5f + 6;
  return MATH_sqrt(COORD3_distanceSqXZ(&ahead, point)) / speed + 10;
}

void PITCH_keepOutOfBox(bool positiveEnd, const COORD3* position, COORD3* target) {
  if (SIM_abs(position->z) < pitch.boxLine - 144) return;
  const COORD3 ref = players ? players->RestartReferencePoint() : COORD3{0, 0, 0};
  // Positions in the half opposite the reference point are left alone. Without players the
  // reference is the centre, which excludes neither half.
  if ((position->z > 0 && ref.z < 0) || (position->z < 0 && ref.z > 0)) return;
  COORD3 s;
  AIMATH_offsetByHeading(position, 32, AIMATH_headingBetween(position, target), &s);
  // Acts only when the next 32 units towards the target would enter the box widened by 32; other
  // targets stay unchanged.
  if (!(SIM_abs(s.z) > pitch.boxLine - 32 && SIM_abs(s.x) < 1056 + 32)) return;
  // From beside the box the target is held off its side line, at 1056 + 32, for either end. From
  // in front it is held 32 short of the box line, and only at the end asked for.
  if (SIM_abs(position->x) >= 1056) {
    target->x = s.x > 0 ? 1088.0f : -1088.0f;
  } else if (positiveEnd && s.z > 0) {
    target->z = pitch.boxLine - 32;
  } else if (!positiveEnd && s.z < 0) {
    target->z = -(pitch.boxLine - 32);
  }
}
