// Parses the animation data description line by line; a graph or clip is
// handed to the writer when the next one starts or the text ends.
#include "tools/ebo-write/animdesc.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

namespace ebowrite {
namespace {

std::string Unescape(const std::string& t) {
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\\' && i + 1 < t.size()) {
      const char c = t[++i];
      out += c == 's' ? ' ' : c == 'n' ? '\n' : c;
    } else {
      out += t[i];
    }
  }
  return out;
}

bool Number(const std::string& t, double* out) {
  char* end = nullptr;
  *out = std::strtod(t.c_str(), &end);
  return !t.empty() && end && *end == 0 && std::isfinite(*out);
}

bool Count(const std::string& t, unsigned long limit, unsigned long* out) {
  char* end = nullptr;
  *out = std::strtoul(t.c_str(), &end, 10);
  return !t.empty() && t[0] != '-' && end && *end == 0 && *out <= limit;
}

// "key=value" among the tokens from the third on.
bool Option(const std::vector<std::string>& t, const std::string& key, std::string* value) {
  for (std::size_t i = 3; i < t.size(); ++i)
    if (t[i].rfind(key + "=", 0) == 0) {
      *value = t[i].substr(key.size() + 1);
      return true;
    }
  return false;
}

std::string Named(const std::string& pattern, unsigned long i) {
  std::string out;
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    if (pattern[k] == '%' && k + 1 < pattern.size() && pattern[k + 1] == 'd') {
      out += std::to_string(i);
      ++k;
    } else {
      out += pattern[k];
    }
  }
  return out;
}

// A template records its object's size in 16-bit fields: the block's
// header, its 20-byte slots and the instance memory must fit them.
constexpr unsigned long kMaxObjectBytes = 0xFFFF;
unsigned long ObjectBytes(const EvaluatorGraph& g) {
  return 24 + 20ul * g.params.size() + ((g.instanceBytes + 3ul) & ~3ul);
}

struct Pending {
  std::optional<EvaluatorGraph> graph;
  // What the param and switch lines describe: the graph or its last child.
  EvaluatorGraph* Target() { return graph && !graph->children.empty() && inChild ? &graph->children.back() : &*graph; }
  bool inChild = false;
  unsigned long count = 1;
  std::optional<DeltaClip> clip;
  void Flush(AnimDataWriter* w) {
    if (graph) {
      const std::string pattern = graph->name;
      for (unsigned long i = 0; i < count; ++i) {
        graph->name = count > 1 || pattern.find("%d") != std::string::npos ? Named(pattern, i) : pattern;
        w->AddEvaluatorGraph(*graph);
      }
    }
    if (clip) w->AddDeltaClip(*clip);
    graph.reset();
    clip.reset();
    count = 1;
    inChild = false;
  }
};

// Keys 0 .. last of amplitude * sin(2 pi k / period).
std::vector<double> Curve(double amplitude, double period, std::uint16_t last) {
  std::vector<double> v;
  for (std::uint16_t k = 0; k <= last; ++k) v.push_back(amplitude * std::sin(6.283185307179586 * k / period));
  return v;
}

// A keeper's save: the body posed so that his hands meet the ball where
// the save's row of the save table puts them (ground distance and height
// from his root, at a heading from his facing in turns) at the row's
// contact frame, and held there to the clip's end (he lands where he
// reached). Without it every save played the standing default, and a
// shot the save was chosen for passed the hands by the whole reach of the
// row (a slight miss's 89 out at 46 up, a dive's 110 along the ground).
//
// The body in its bind pose (see the skeleton): the shoulders 84 up and
// 10 to the sides, arms of 30 hanging. Each arm is turned in by
// asin(10/30) (about x) so that the two hands meet on the body's middle,
// then swung forward and up about z by a, which puts the hands at
// (A sin a, 84 - A cos a) from the root, A = 30 cos(asin(1/3)): from 56
// (arms hanging) to 112 (overhead) away. The root is leant forward (about
// z) so that the hands lie on the line from the root to the ball, turned
// (about y) to the row's heading, and moved along that line only for what
// the arms cannot take: a ball nearer than the hanging hands (he goes
// down onto it) or farther than the raised ones (he leaves the ground
// towards it). Every angle and the move ease in from standing to the
// contact frame (3u^2 - 2u^3). A heading h turns the body's +x (his
// facing) towards -z for h > 0, as the pose turns the body's -z to the
// right of his facing.
struct ReachPose {
  std::array<float, 4> root, leftArm, rightArm;
  std::array<float, 3> move;
};

std::array<float, 4> AxisTurn(int axis, double radians) {
  std::array<float, 4> q{0, 0, 0, static_cast<float>(std::cos(radians / 2))};
  q[static_cast<std::size_t>(axis)] = static_cast<float>(std::sin(radians / 2));
  return q;
}

// Hamilton product: b applied first, then a.
std::array<float, 4> Compose(const std::array<float, 4>& a, const std::array<float, 4>& b) {
  return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1], a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
          a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

ReachPose Reach(double heading, double distance, double height, double w) {
  constexpr double kPi = 3.141592653589793, kShoulder = 84;
  const double inward = std::asin(1.0 / 3), arm = 30 * std::cos(inward);
  const double R = std::hypot(distance, height), toBall = std::atan2(distance, height);
  const double nearest = kShoulder - arm, farthest = kShoulder + arm;
  double swing = 0, lean = toBall, out = 0;
  if (R >= farthest) {
    swing = kPi, out = R - farthest;
  } else if (R <= nearest) {
    out = R - nearest;
  } else {
    swing = std::acos((arm * arm + kShoulder * kShoulder - R * R) / (2 * arm * kShoulder));
    lean = toBall - std::atan2(arm * std::sin(swing), kShoulder - arm * std::cos(swing));
  }
  const double turn = 2 * kPi * heading;
  ReachPose p;
  p.root = Compose(AxisTurn(1, w * turn), AxisTurn(2, -w * lean));
  p.leftArm = Compose(AxisTurn(2, w * swing), AxisTurn(0, -w * inward));
  p.rightArm = Compose(AxisTurn(2, w * swing), AxisTurn(0, w * inward));
  const double along = out * std::sin(toBall) * w, up = out * std::cos(toBall) * w;
  p.move = {static_cast<float>(along * std::cos(turn)), static_cast<float>(up), static_cast<float>(-along * std::sin(turn))};
  return p;
}

}  // namespace

bool ParseAnimationData(const std::string& description, AnimDataWriter* w, std::string* error) {
  std::istringstream in(description);
  std::string line;
  int number = 0;
  Pending p;
  bool nodeGraph = false;
  // The skeleton's bones so far: their places in the bind pose.
  std::vector<std::array<double, 3>> bones;
  std::vector<std::int16_t> parents;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    std::istringstream ts(line);
    std::vector<std::string> t;
    for (std::string s; ts >> s;) t.push_back(s);
    if (t.empty() || t[0][0] == '#') continue;
    const std::string& k = t[0];
    if (k == "nodegraph") {
      unsigned long n = 0;
      if (t.size() != 2 || !Count(t[1], 0xFFFFFFFFul, &n)) return fail("nodegraph wants a count");
      if (nodeGraph) return fail("a second nodegraph");
      nodeGraph = true;
      w->AddNodeGraph(static_cast<std::uint32_t>(n));
    } else if (k == "evaluator") {
      if (t.size() < 3) return fail("evaluator wants a name and a plug-in");
      p.Flush(w);
      p.graph.emplace();
      p.graph->name = Unescape(t[1]);
      p.graph->pluginType = Unescape(t[2]);
      std::string v;
      unsigned long n = 0;
      // Names repeat up to the graph's body evaluators; instance memory is
      // bounded by what the loader accepts.
      if (Option(t, "count", &v) && (!Count(v, 1000, &n) || n == 0)) return fail("count out of 1..1000");
      if (!v.empty()) p.count = n;
      v.clear();
      if (Option(t, "instance", &v) && !Count(v, kMaxObjectBytes, &n)) return fail("instance bytes out of range");
      if (!v.empty()) p.graph->instanceBytes = static_cast<std::uint32_t>(n);
      if (ObjectBytes(*p.graph) > kMaxObjectBytes) return fail("the evaluator's object passes 65535 bytes");
    } else if (k == "child") {
      if (!p.graph || t.size() < 3) return fail("child wants an evaluator, a name and a plug-in");
      EvaluatorGraph c;
      c.name = Unescape(t[1]);
      c.pluginType = Unescape(t[2]);
      std::string v;
      unsigned long n = 0;
      if (Option(t, "at", &v) && !Count(v, 0xFFFF, &n)) return fail("at wants an offset of the parent");
      if (!v.empty()) c.storedAt = static_cast<std::uint16_t>(n);
      v.clear();
      if (Option(t, "instance", &v) && !Count(v, kMaxObjectBytes, &n)) return fail("instance bytes out of range");
      if (!v.empty()) c.instanceBytes = static_cast<std::uint32_t>(n);
      if (ObjectBytes(c) > kMaxObjectBytes) return fail("the evaluator's object passes 65535 bytes");
      // The parent's object must hold the address where it is stored.
      if (c.storedAt != 0xFFFF && c.storedAt + 4ul > ObjectBytes(*p.graph))
        return fail("the child's address would lie outside the parent's object");
      if (p.graph->children.size() >= 64) return fail("more than 64 children");
      p.graph->children.push_back(c);
      p.inChild = true;
    } else if (k == "param") {
      if (!p.graph || t.size() != 3) return fail("param wants an evaluator, a type and a name");
      EvaluatorGraph* g = p.Target();
      g->params.emplace_back(Unescape(t[1]), Unescape(t[2]));
      if (ObjectBytes(*g) > kMaxObjectBytes) return fail("the evaluator's object passes 65535 bytes");
    } else if (k == "switch") {
      if (!p.graph || t.size() != 7) return fail("switch wants an evaluator, a type, a plug-in and four counts");
      EvaluatorGraph* g = p.Target();
      EvaluatorGraph::Switch s;
      s.animationType = Unescape(t[1]);
      s.pluginType = Unescape(t[2]);
      for (int i = 0; i < 4; ++i) {
        unsigned long c = 0;
        if (!Count(t[3 + i], 0xFFFF, &c)) return fail("switch counts are 16-bit");
        s.counts[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(c);
      }
      g->switches.push_back(s);
    } else if (k == "clip") {
      std::string v;
      unsigned long frames = 0;
      if (t.size() < 3 || t[2].rfind("frames=", 0) != 0 || !Count(t[2].substr(7), 0xFFFE, &frames) || frames == 0)
        return fail("clip wants a name and frames=1..65534");
      p.Flush(w);
      p.clip.emplace();
      p.clip->name = Unescape(t[1]);
      p.clip->lastFrame = static_cast<std::uint16_t>(frames);
      p.clip->looping = !(t.size() > 3 && t[3] == "once");
    } else if (k == "rotation" || k == "rotations" || k == "float") {
      if (!p.clip) return fail(k + " outside a clip");
      const std::uint16_t last = p.clip->lastFrame;
      unsigned long dest = 0;
      if (t.size() < 2 || !Count(t[1], 0xFFFF, &dest)) return fail("a destination float index");
      if (k == "rotations") {
        unsigned long to = 0, step = 0;
        if (t.size() != 4 || !Count(t[2], 0xFFFF, &to) || !Count(t[3], 0xFFFF, &step) || step == 0 || to < dest)
          return fail("rotations wants FIRST LAST STEP");
        for (unsigned long d = dest; d <= to; d += step)
          p.clip->rotations.emplace_back(static_cast<std::uint16_t>(d),
                                         std::vector<std::array<float, 4>>(last + 1u, {0, 0, 0, 1}));
      } else if (k == "rotation") {
        std::vector<std::array<float, 4>> keys(last + 1u, {0, 0, 0, 1});
        if (t.size() == 5) {
          double amplitude = 0, period = 0;
          const int axis = t[2] == "x" ? 0 : t[2] == "y" ? 1 : t[2] == "z" ? 2 : -1;
          if (axis < 0 || !Number(t[3], &amplitude) || !Number(t[4], &period) || period == 0)
            return fail("rotation wants AXIS AMPLITUDE PERIOD");
          const std::vector<double> turns = Curve(amplitude, period, last);
          for (std::size_t i = 0; i < keys.size(); ++i) {
            const double half = turns[i] * 3.141592653589793;
            keys[i] = {0, 0, 0, static_cast<float>(std::cos(half))};
            keys[i][static_cast<std::size_t>(axis)] = static_cast<float>(std::sin(half));
          }
        } else if (t.size() != 2) {
          return fail("rotation wants DEST [AXIS AMPLITUDE PERIOD]");
        }
        p.clip->rotations.emplace_back(static_cast<std::uint16_t>(dest), keys);
      } else {
        double value = 0, amplitude = 0, period = 1;
        if ((t.size() != 3 && t.size() != 5) || !Number(t[2], &value) ||
            (t.size() == 5 && (!Number(t[3], &amplitude) || !Number(t[4], &period) || period == 0)))
          return fail("float wants DEST VALUE [AMPLITUDE PERIOD]");
        std::vector<float> keys;
        for (double c : Curve(amplitude, period, last)) keys.push_back(static_cast<float>(value + c));
        p.clip->floats.emplace_back(static_cast<std::uint16_t>(dest), keys);
      }
    } else if (k == "reach") {
      // reach NAME ticks=N contact=F heading=H distance=D height=Y, in
      // ticks of the sequence that plays it: a body clip is sampled at
      // half the sequence's time (a clip frame is two ticks), so the clip
      // has N / 2 frames and meets the ball at frame F / 2.
      std::string v;
      unsigned long ticks = 0, contact = 0;
      double heading = 0, distance = 0, height = 0;
      if (t.size() != 7 || t[2].rfind("ticks=", 0) != 0 || !Count(t[2].substr(6), 0xFFFE, &ticks) || ticks < 2 ||
          !Option(t, "contact", &v) || !Count(v, ticks, &contact) || contact == 0 || !Option(t, "heading", &v) ||
          !Number(v, &heading) || !Option(t, "distance", &v) || !Number(v, &distance) || distance < 0 ||
          !Option(t, "height", &v) || !Number(v, &height) || height < 0)
        return fail("reach wants a name, ticks=2..65534, contact=1..ticks, heading=, distance= and height=");
      p.Flush(w);
      p.clip.emplace();
      p.clip->name = Unescape(t[1]);
      const unsigned long frames = (ticks + 1) / 2;
      p.clip->lastFrame = static_cast<std::uint16_t>(frames);
      p.clip->looping = false;
      std::vector<std::array<float, 4>> root, left, right, still(frames + 1u, {0, 0, 0, 1});
      std::vector<float> move[3];
      for (unsigned long f = 0; f <= frames; ++f) {
        const double u = 2.0 * double(f) >= double(contact) ? 1.0 : 2.0 * double(f) / double(contact);
        const ReachPose q = Reach(heading, distance, height, u * u * (3 - 2 * u));
        root.push_back(q.root);
        left.push_back(q.leftArm);
        right.push_back(q.rightArm);
        for (int i = 0; i < 3; ++i) move[i].push_back(q.move[static_cast<std::size_t>(i)]);
      }
      p.clip->rotations.emplace_back(0, root);
      for (std::uint16_t dest = 8; dest <= 104; dest += 4)
        p.clip->rotations.emplace_back(dest, dest == 32 ? left : dest == 56 ? right : still);
      for (int i = 0; i < 3; ++i) p.clip->floats.emplace_back(static_cast<std::uint16_t>(4 + i), move[i]);
    } else if (k == "bone") {
      double x = 0, y = 0, z = 0;
      unsigned long index = 0;
      long parent = 0;
      char* end = nullptr;
      if (t.size() != 6 || !Count(t[1], 0x7FFF, &index) || !Number(t[3], &x) || !Number(t[4], &y) ||
          !Number(t[5], &z))
        return fail("bone wants INDEX PARENT X Y Z");
      parent = std::strtol(t[2].c_str(), &end, 10);
      if (index != bones.size()) return fail("bones come in order from 0");
      if (!end || *end != 0 || parent < -1 || parent >= static_cast<long>(index))
        return fail("a bone's parent is -1 or an earlier bone");
      // The bind pose has no rotation: a bone's place is its parent's
      // plus its own offset.
      std::array<double, 3> at{x, y, z};
      if (parent >= 0)
        for (int i = 0; i < 3; ++i) at[static_cast<std::size_t>(i)] += bones[static_cast<std::size_t>(parent)][static_cast<std::size_t>(i)];
      bones.push_back(at);
      parents.push_back(static_cast<std::int16_t>(parent));
    } else {
      return fail("unknown directive " + k);
    }
  }
  p.Flush(w);
  if (!bones.empty()) {
    // The inverse bind of an unrotated bone (row vectors): the move back
    // from its place to the origin.
    std::vector<std::array<float, 16>> inverseBinds;
    for (const auto& b : bones)
      inverseBinds.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, static_cast<float>(-b[0]), static_cast<float>(-b[1]),
                              static_cast<float>(-b[2]), 1});
    w->AddSkeleton(parents, inverseBinds);
  }
  return true;
}

}  // namespace ebowrite
