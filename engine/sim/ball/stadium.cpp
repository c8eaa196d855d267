// The stadium's collision objects as the forecast ball meets them: taken
// over from the pitch's collision file as boxes and triangles with face
// normals in nine regions, and swept once per query with a visit stamp.
#include <initializer_list>
#include <vector>

#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/ball/ballnet.h"
#include "engine/sim/match/pitch.h"

namespace {
constexpr int kRegions = 9;
// Column 1 plus row 3 in RegionOf. Its list is left empty, so a sweep ending over the pitch finds
// nothing.
constexpr int kPitchRegion = 4;
constexpr float kEdgeTolerance = 0.01f;
constexpr float kAreaSlack = 1.01f;

struct Triangle {
  COORD3 v[3];
  COORD3 normal;  // unit
};

struct StadiumObject {
  COORD3 min, max;
  std::vector<Triangle> triangles;
  std::uint32_t stamp = 0;
};

std::vector<StadiumObject> objects;
std::vector<int> regions[kRegions];
std::uint32_t stamp = 0;

COORD3 Sub(COORD3 a, COORD3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(COORD3 a, COORD3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
COORD3 Cross(COORD3 a, COORD3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

bool MakeTriangle(const CollisionObject& o, std::uint16_t i0, std::uint16_t i1, std::uint16_t i2, Triangle* out) {
  const std::uint16_t idx[3] = {i0, i1, i2};
  for (int k = 0; k < 3; ++k) {
    // The declared count may exceed the vertices actually held, so the index has to pass both
    // tests before the read.
    if (idx[k] >= o.vertexCount || std::size_t(idx[k]) * 3 + 2 >= o.vertices.size()) return false;
    const float* p = &o.vertices[std::size_t(idx[k]) * 3];
    out->v[k] = {p[0], p[1], p[2]};
  }
  COORD3 n = Cross(Sub(out->v[1], out->v[0]), Sub(out->v[2], out->v[0]));
  float len = MATH_sqrt(Dot(n, n));
  // Written so that NaN fails as well; collinear or repeated corners give length 0 and have no
  // normal.
  if (!(len > 0) || !(len < 3.0e38f)) return false;
  out->normal = {n.x / len, n.y / len, n.z / len};
  return true;
}

// Region 0 is past +halfWidth and +halfLength, region 8 past both negative lines. x = -halfWidth -
// 300 with z = 0 gives 2 + 3 = 5. The numbering has to match that of PITCH_zone.
int RegionOf(const COORD3& p) {
  const PitchConstants& k = PITCH_constants();
  int column = p.x >= k.halfWidth ? 0 : (p.x >= -k.halfWidth ? 1 : 2);
  int row = p.z >= k.halfLength ? 0 : (p.z >= -k.halfLength ? 3 : 6);
  return column + row;
}

bool Inside(const COORD3& p, const COORD3& lo, const COORD3& hi) {
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// The swept point against the box grown by the radius.
bool HitsBox(const StadiumObject& o, const COORD3& a, const COORD3& d, float r) {
  COORD3 lo = {o.min.x - r, o.min.y - r, o.min.z - r}, hi = {o.max.x + r, o.max.y + r, o.max.z + r};
  COORD3 e = {a.x + d.x, a.y + d.y, a.z + d.z};
  if (Inside(a, lo, hi) || Inside(e, lo, hi)) return true;
  // The part of the sweep, as fractions, still inside the slabs looked at so far; a crossing needs
  // some of it left after all three axes.
  float t0 = 0, t1 = 1;
  const float as[3] = {a.x, a.y, a.z}, ds[3] = {d.x, d.y, d.z};
  const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i)
    if (!ball_clipSlab(as[i], ds[i], los[i], his[i], &t0, &t1)) return false;
  return true;
}

// Whether p, on the triangle's plane, lies inside it: on the inner side of
// each edge within the tolerance (in units), and the three triangles it cuts
// the face into no larger together than the face with the area slack.
bool InTriangle(const Triangle& t, const COORD3& p) {
  float parts = 0;
  for (int i = 0; i < 3; ++i) {
    const COORD3& a = t.v[i];
    const COORD3& b = t.v[(i + 1) % 3];
    COORD3 edge = Sub(b, a);
    float len = MATH_sqrt(Dot(edge, edge));
    COORD3 c = Cross(edge, Sub(p, a));
    // c along the normal is the edge length times the distance inside the edge, so scaling the
    // tolerance by len keeps it a distance. This relies on the normal following the corner order.
    if (Dot(c, t.normal) < -kEdgeTolerance * len) return false;
    parts += MATH_sqrt(Dot(c, c));
  }
  COORD3 whole = Cross(Sub(t.v[1], t.v[0]), Sub(t.v[2], t.v[0]));
  return parts <= kAreaSlack * MATH_sqrt(Dot(whole, whole));
}
}  // namespace

// Has to run again after the collision data changes, since sweeps read the copy made here. Objects
// and the sweep counter return to 0 together; otherwise a restarted counter could match an old
// stamp and skip an object.
void BALL_takeOverStadium() {
  const std::vector<CollisionObject>& source = PITCH_collisionObjects();
  objects.assign(source.size(), StadiumObject{});
  for (auto& r : regions) r.clear();
  stamp = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const CollisionObject& o = source[i];
    StadiumObject& s = objects[i];
    s.min = {o.minPoint[0], o.minPoint[1], o.minPoint[2]};
    s.max = {o.maxPoint[0], o.maxPoint[1], o.maxPoint[2]};
    int dropped = 0;
    std::size_t quads = o.quads.size() / 4;
    for (std::size_t q = 0; q < quads; ++q) {
      const std::uint16_t* k = &o.quads[q * 4];
      Triangle t;
      // A quad is two triangles; a quad with its last two corners the same
      // is a single triangle, and its empty half is no surface.
      if (MakeTriangle(o, k[0], k[1], k[2], &t)) s.triangles.push_back(t);
      else ++dropped;
      if (k[3] == k[2]) continue;
      if (MakeTriangle(o, k[0], k[2], k[3], &t)) s.triangles.push_back(t);
      else ++dropped;
    }
    if (dropped)
      PRINT_printf(PRINT_GENERAL, "Stadium object %d: %d triangles without a face normal dropped\n", int(i), dropped);
  }
  for (int z = 0; z < kRegions; ++z) {
    if (z == kPitchRegion) continue;
    for (const CollisionObject* o : PITCH_zone(z).objects) {
      // The zone's pointers are taken to point into source, which makes the difference the
      // object's index.
      std::size_t index = std::size_t(o - source.data());
      if (index < objects.size()) regions[z].push_back(int(index));
    }
  }
}

int BALL_stadiumTriangleCount() {
  int n = 0;
  for (const StadiumObject& o : objects) n += int(o.triangles.size());
  return n;
}

// Lifts both points by the radius to sweep the ball's centre. Only the region of the end point is
// searched, and the outputs are written only on a hit.
bool BALL_sweepStadium(const COORD3& a0, const COORD3& e0, float* fraction, COORD3* normal) {
  const float r = kBallRadius;
  COORD3 a = {a0.x, a0.y + r, a0.z}, e = {e0.x, e0.y + r, e0.z};
  COORD3 d = Sub(e, a);
  if (d.x == 0 && d.y == 0 && d.z == 0) return false;
  ++stamp;
  float best = 2;
  COORD3 bestNormal = {0, 0, 0};
  for (int index : regions[RegionOf(e)]) {
    StadiumObject& o = objects[std::size_t(index)];
    if (o.stamp == stamp) continue;
    o.stamp = stamp;
    if (!HitsBox(o, a, d, r)) continue;
    for (const Triangle& t : o.triangles) {
      // A face stops the ball from either side; the dn test keeps the normal that opposes the
      // motion and drops both for a sweep parallel to the face.
      for (float side : {1.0f, -1.0f}) {
        COORD3 n = {t.normal.x * side, t.normal.y * side, t.normal.z * side};
        float dn = Dot(d, n);
        if (!(dn < 0)) continue;
        // Fraction at which the centre is one radius off the plane. From 5 r above, moving 8 r
        // towards it: (r - 5 r) / (-8 r) = 0.5. A start already closer than r gives a negative
        // value and is passed over.
        float s = (r - Dot(Sub(a, t.v[0]), n)) / dn;
        if (!(s >= 0 && s <= 1) || !(s < best)) continue;
        COORD3 p = {a.x + s * d.x - r * n.x, a.y + s * d.y - r * n.y, a.z + s * d.z - r * n.z};
        if (!InTriangle(t, p)) continue;
        best = s;
        bestNormal = n;
      }
    }
  }
  if (best > 1) return false;
  *fraction = best;
  *normal = bestNormal;
  return true;
}

// Narrows the span t0 to t1 to the part within one slab, so the caller must set both first. p = 0,
// d = 10 and a slab from 2 to 4 turn 0 to 1 into 0.2 to 0.4. With d = 0 nothing is divided and p
// alone decides.
bool ball_clipSlab(float p, float d, float lo, float hi, float* t0, float* t1) {
  if (d == 0) return p >= lo && p <= hi;
  float ta = (lo - p) / d, tb = (hi - p) / d;
  if (ta > tb) {
    float s = ta;
    ta = tb;
    tb = s;
  }
  if (ta > *t0) *t0 = ta;
  if (tb < *t1) *t1 = tb;
  return *t0 <= *t1;
}
