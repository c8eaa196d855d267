// The curve table and its lookup. The samples are compiled in: curves 0, 1,
// 124 and 288 carry their tuned values; the shooting and passing curves run
// between the end values their callers are tuned for (linearly, unless a
// shape is given); the trap, cross, lob, free-kick, penalty, positioning,
// support-run, running and dribble-turn curves carry the values whose
// reasons stand beside them. The user's control switch (never read in a
// match between computer sides) and the numbers nothing reads keep a
// synthetic ramp (monotone, of its proper sample count). All are made at
// compile time so that every build holds the same bits.
#include "engine/sim/match/curves.h"

#include <array>

#include "engine/sim/players/simfloat.h"

namespace {

// Curves with other than 11 samples (the counts are part of the table's
// shape: 264 curves of 11, the rest between 3 and 21, 3126 samples in all).
constexpr std::int32_t CountOf(int k) {
  if (k == 4 || k == 5) return 21;
  if (k == 12 || k == 210) return 7;
  if (k >= 13 && k <= 23) return 6;
  if ((k >= 142 && k <= 150) || k == 260) return 10;
  return 11;
}

constexpr float kCurve0[11] = {0.146f, 0.146f, 0.146f, 0.144f, 0.143f, 0.137f, 0.129f, 0.119f, 0.1f, 0.03f, 0.001f};
constexpr float kCurve1[11] = {0.999f, 0.948f, 0.903f, 0.804f, 0.651f, 0.482f, 0.366f, 0.263f, 0.202f, 0.15f, 0.1f};
constexpr float kCurve124[11] = {0.666f, 0.75f, 0.878f, 0.945f, 0.97f, 0.985f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kCurve288[11] = {0.0f, 0.0f, 0.038f, 0.087f, 0.161f, 0.236f, 0.318f, 0.422f, 0.522f, 0.635f, 0.75f};
// Two curves take a given one's samples: the computer's free-kick aim
// height (curves 2 and 3, by the kicker's free-kick skill) spreads as its
// width does (curves 0 and 1).
// The speed factor for a raised ball peaks between its ends.
constexpr float kCurve210[7] = {1.002f, 1.08f, 1.163f, 1.12f, 1.06f, 1.01f, 0.988f};

// A curve's end values; flat is the x up to which it holds its first value
// before it runs to the last (the weak-foot penalties hold their worst value
// over the lowest weak-foot ratings), along x to the power steep (the
// distance lifts stay small until the power nears its top).
struct Ends {
  std::int16_t curve;
  float first, last;
  float flat = 0;
  int steep = 1;
};

constexpr Ends kEnds[] = {
    // Ground pass context errors.
    {4, 0.3f, 1}, {5, 0.201f, 0.9f}, {16, 0, 0.754f}, {17, 0, 0.513f}, {18, 1, 0.054f}, {19, 1, 0.401f},
    {20, 0, 0.301f}, {21, 0.994f, 0.002f}, {22, 0.253f, 0.008f}, {23, 0.245f, 0}, {24, 0, 0.513f},
    {25, 0.999f, 0.104f},
    // Lofted pass context errors, rows 0 (33-38, 51, 52, 57-59, 66, 67, 72, 73, 78, 79, 84, 85), 1 and 2
    // (the crosses take row 0's ends until they are tuned apart).
    {33, 0, 0.7f}, {34, 0, 0.4f}, {35, 0, 0.851f}, {36, 1, 0.15f}, {37, 1, 0.517f}, {38, 1, 0.5f},
    {39, 0, 0.7f}, {40, 0, 0.4f}, {41, 0, 0.851f}, {42, 1, 0.15f}, {43, 1, 0.517f}, {44, 1, 0.5f},
    {45, 0, 0.7f}, {46, 0, 0.4f}, {47, 0, 0.851f}, {48, 1, 0.15f}, {49, 1, 0.517f}, {50, 1, 0.5f},
    {51, 0, 0.3f}, {52, 1, 0.081f}, {53, 0, 0.3f}, {54, 1, 0.081f}, {55, 0, 0.3f}, {56, 1, 0.081f},
    {57, 0.253f, 0.008f}, {58, 0.245f, 0}, {59, 0.5f, 0}, {60, 0.253f, 0.008f}, {61, 0.245f, 0}, {62, 0.5f, 0},
    {63, 0.253f, 0.008f}, {64, 0.245f, 0}, {65, 0.5f, 0}, {66, 0, 0.513f}, {67, 1, 0.104f}, {68, 0, 0.513f},
    {69, 1, 0.104f}, {70, 0, 0.513f}, {71, 1, 0.104f}, {72, 0, 0.603f}, {73, 1, 0}, {74, 0, 0.603f}, {75, 1, 0},
    {76, 0, 0.603f}, {77, 1, 0}, {78, 0, 0.798f}, {79, 1, 0}, {80, 0, 0.798f}, {81, 1, 0}, {82, 0, 0.798f},
    {83, 1, 0}, {84, 1.1f, 1.2f}, {85, 1.1f, 1.201f}, {86, 1.1f, 1.2f}, {87, 1.1f, 1.201f}, {88, 1.1f, 1.2f},
    {89, 1.1f, 1.201f}, {90, 0, 0.1f}, {91, 0, 0.225f}, {96, 0, 0.151f}, {97, 0, 0.6f},
    // The air cross's errors, in hundreds of degrees and in fractions of
    // the flight: a clean cross (92, at a draw) strays up to 4 degrees, the
    // worst context (93, by the context error) 15; the flight time is off by
    // up to 5 % at best (98, at a draw) and 25 % at worst (99).
    {92, 0, 0.04f}, {93, 0.04f, 0.15f}, {98, 0, 0.05f}, {99, 0.05f, 0.25f},
    // The lob's apex in yards over its length (10 to 70 yards): a short
    // chip over a man peaks at head height and a bit, a long ball at about
    // a fifth of its length.
    {105, 3, 15},
    // The trap by ball control (attribute 4): the touch animation's rate,
    // a little slow for a poor controller and a little quick for a good
    // one (108 the computer's, 109 a user's); and how far the ball may be
    // turned away from the touch's own line (113, in turns): a poor first
    // touch takes it on by an eighth of a turn at most, a good one a
    // quarter.
    {108, 0.9f, 1.1f}, {109, 0.9f, 1.1f}, {113, 0.0625f, 0.25f},
    // The keeper's distribution error as tenths of the kick's length, at a
    // draw: an accurate kicker (128) misses by up to 3 % of the distance,
    // an inaccurate one (129) by up to 10 %; most kicks land near the mark
    // (the draw is squared).
    {128, 0, 0.3f, 0, 2}, {129, 0, 1, 0, 2},
    // The support runs' reaction delays in ticks by reactions (attribute
    // 32): the plain support's wait, the side attack's prepare, the cross
    // prepare, the release wait, then the side attack's, the cross's (scaled
    // by the slot) and the release's holds. A quick player starts a run in a
    // tenth of a second, a slow one waits up to half a second.
    {116, 20, 4}, {117, 15, 3}, {118, 20, 5}, {119, 12, 2}, {121, 50, 20}, {122, 150, 75}, {123, 40, 15},
    // The direct free kick by power: its kick error as a share of the
    // largest error (132 an accurate soft kick, 133 an inaccurate soft one,
    // 134 and 135 the same at full power), at a draw; the speed (units a
    // tick) and elevation (degrees) of a placed kick (136, 137) and of a
    // driven one (138, 139): harder means faster and flatter, the placed
    // kick rising over the wall, the driven one skimming it.
    {132, 0, 0.2f}, {133, 0, 0.8f}, {134, 0, 0.4f}, {135, 0, 1}, {136, 20, 28}, {137, 18, 12}, {138, 24, 34},
    {139, 14, 8},
    // The penalty's error by the kicker's skill, as a share of the room
    // either way, at a draw: a good taker (276 up, 278 across) strays up to
    // two fifths or a half of it, a poor one (277, 279) from a fifth or
    // three tenths to all of it; which way a miss goes (280 across, 281 up
    // or down) is a coin toss whatever the skill.
    {276, 0, 0.4f}, {277, 0.2f, 1}, {278, 0, 0.5f}, {279, 0.3f, 1}, {280, 0.5f, 0.5f}, {281, 0.5f, 0.5f},
    // Running. The acceleration factor (125, by acceleration, attribute 1)
    // blends the speed bands from the bottom-rated player's bounds and
    // accelerations (0) to the top-rated player's (1), in proportion to the
    // rating. The sprint bonus (126, by the raw sprint speed, attribute 10)
    // is the share of the 1.5 a tick above 7.25 that a rested player's top
    // speed reaches: 7.25 for the slowest, the sprint band's 8.75 for the
    // quickest. The stamina factor of that bonus (127, by stamina) is the
    // condition factor's curve (124): a fresh player keeps the whole bonus
    // down to 0.6 stamina, an exhausted one two thirds of it.
    {125, 0, 1}, {126, 0, 1},
    // Shot speeds, heights and spins.
    {142, 18.271f, 31.849f}, {143, 25.147f, 44.77f}, {144, 17.484f, 26.756f}, {145, 22.966f, 30.536f},
    {147, 0.2f, 7.127f}, {148, 1.673f, 1}, {149, 0.536f, 1.482f}, {150, 0, 1}, {151, 449.136f, 2373.84f},
    {152, 127.152f, 226.64f},
    // Elevation lift at nine distances, 161 (480 units) to 153 (2400).
    {153, 0.005556f, 0.027778f, 0, 4}, {154, 0.004896f, 0.029390f, 0, 4}, {155, 0.004236f, 0.031003f, 0, 4},
    {156, 0.003577f, 0.032615f, 0, 4}, {157, 0.002917f, 0.034227f, 0, 4}, {158, 0.002257f, 0.035839f, 0, 4},
    {159, 0.001597f, 0.037451f, 0, 4}, {160, 0.000938f, 0.039063f, 0, 4}, {161, 0.000278f, 0.040675f, 0, 4},
    {162, 0.3f, 1, 0.2f}, {163, 0.5f, 1, 0.2f}, {164, 0.5f, 1, 0.2f}, {165, 0.018f, 1.04f}, {166, 1, 0.701f},
    {167, 1, 0.802f}, {168, 0.01f, 0.07f}, {169, 0.05f, 0.008f}, {170, 1, 0.15f},
    // Shot error inputs.
    {171, 28.61f, 27.803f}, {172, 45, 33}, {173, 0, 1}, {174, 0.1f, 0}, {175, 0.875f, 0}, {176, 0, 1},
    {177, 0, 0.457f}, {178, 0, 0.335f}, {179, 0.071f, 0.314f}, {180, 0, 0.688f}, {181, 2.55f, 1},
    {182, 2.338f, 1}, {184, 0, 0.093f}, {185, 0, 0.455f}, {186, 0, 0.071f}, {187, 0, 0.471f}, {188, 0, 1},
    {189, 0, 1}, {190, 0, 0.262f}, {192, 1.326f, 1}, {193, 0, 1}, {194, 0, 1}, {195, 0.537f, 1},
    {196, 0.263f, 1}, {197, 0, 0.11f}, {198, 0, 0.072f}, {199, 0, 0.19f}, {200, 2.665f, 1}, {201, 0.8f, 1},
    {202, 0.569f, 0.865f}, {203, 0.899f, 1}, {204, 0.764f, 0.999f}, {205, 0, 0.103f}, {206, 0, 0.094f},
    {207, 0, 0.121f}, {208, 0, 0.3f}, {209, 2.168f, 1}, {211, 0.275f, 0.996f}, {212, 0, 0.2f},
    {213, 0, 0.162f}, {214, 2.482f, 1}, {215, 0, 0.302f}, {216, 0, 0.401f}, {217, 2.17f, 1}, {218, 0, 55},
    {219, 0, 65}, {220, 0, 0.118f}, {221, 0, 0.22f}, {224, 0, 0.417f}, {225, 0, 0.004f}, {226, 0, 0.265f},
    {227, 0, 0.466f}, {228, 0, 0.659f}, {229, 0, 1}, {230, 0, 1}, {231, 2.851f, 1}, {232, 0, 0.138f},
    {233, 0, 0.174f}, {234, 0, 0.644f}, {235, 0, 0.023f}, {236, 0, 0.3f}, {237, 0.197f, 1}, {238, 0.1f, 1},
    // Shot error draws.
    {239, 0, 0.01f}, {240, 0.019f, 0.035f}, {241, 0, 0.015f}, {242, 0.032f, 0.069f}, {244, 0, 0.001f},
    {245, 0.01f, 0.025f}, {246, 0.0277778f, 0.0416667f}, {247, 0.0394972f, 0.0951222f}, {248, 1, 0.944f},
    {249, 1, 0.851f}, {250, 1, 0.987f}, {251, 1, 0.95f}, {252, 0, 0.015f}, {253, 0, 0.069f}, {254, 0, 1},
    {255, 0, 1}, {256, 0, 1}, {257, 0, 1}, {258, 0, 1}, {259, 0, 1}, {260, 0.0092556f, 0.091325f},
    {261, 25, 50}, {262, 11.938f, 36.064f}, {263, 13.214f, 38.315f},
    // The dribble's turn-touch rates (180, 135 and 90 degrees) by dribbling
    // skill: a turn plays near its own speed, a little slower for a poor
    // dribbler and a little quicker for a good one (far from 1 the touch no
    // longer matches the runner's speed and is never taken).
    {282, 0.9f, 1.1f}, {283, 0.9f, 1.1f}, {284, 0.9f, 1.1f},
    // Positioning by attribute: the marking reach (269, by attribute 9), its
    // view cone in turns (270, attribute 9), the pressing reach (271,
    // attribute 29), and the ticks a job is kept and an attacker may stand
    // beyond the onside limit (273, attribute 32: a quick reader of the game
    // moves on after a fifth of a second, a slow one after 0.6 s).
    {269, 480, 720}, {270, 0.2f, 0.3f}, {271, 480, 800}, {273, 30, 10},
    // The stop and turn animations' playback rate by the overall rating
    // (272, attribute 0): near the animation's own speed, a little slower
    // for a poor player and a little quicker for a good one, as the dribble
    // turns are (well inside the rate's clamp of 0.75 to 1.5).
    {272, 0.9f, 1.1f},
    // The back line's distance behind the ball, by the ball's distance from
    // the goal the defending side attacks over half the length: 30 yards
    // behind it while the other side builds from its own goal (the line
    // then stops at the halfway line), 20 yards once the ball reaches
    // halfway or the defending half, so that the line stays a block's
    // depth behind the midfield instead of a stride behind the ball (the
    // line never drops deeper than the box rule and the penalty-spot limit
    // let it). The target forward's extra depth,
    // by the ball's distance from his own goal over the length: he stays up
    // while his side defends deep, level with the line once it attacks.
    {285, 1440, 960}, {286, 480, 0},
    // Header errors.
    {287, 0, 1},
};

constexpr const Ends* EndsOf(int k) {
  for (const Ends& e : kEnds)
    if (e.curve == k) return &e;
  return nullptr;
}

struct Table {
  std::array<std::int32_t, kCurveCount> counts{};
  std::array<float, kCurveSamples> samples{};
};

// Synthetic placeholder k: a quadratic ramp in thousandths between two
// values picked from k, rising for even k and falling for odd k.
constexpr Table Generate() {
  Table t{};
  int pos = 0;
  for (int k = 0; k < kCurveCount; ++k) {
    const int n = CountOf(k);
    t.counts[k] = n;
    const float* given = k == 0     ? kCurve0
                         : k == 1   ? kCurve1
                         : k == 2     ? kCurve0
                         : k == 3     ? kCurve1
                         : k == 124 ? kCurve124
                         : k == 127 ? kCurve124
                         : k == 210 ? kCurve210
                         : k == 288 ? kCurve288
                                    : nullptr;
    const Ends* ends = EndsOf(k);
    const int lo = (k * 37) % 300;
    const int hi = lo + 300 + (k * 53) % 400;
    for (int i = 0; i < n; ++i) {
      if (given) {
        t.samples[pos + i] = given[i];
        continue;
      }
      if (ends) {
        const float x = float(i) / float(n - 1);
        const float r = x <= ends->flat ? 0.0f : (x - ends->flat) / (1.0f - ends->flat);
        float f = r;
        for (int e = 1; e < ends->steep; ++e) f *= r;
        t.samples[pos + i] = i == n - 1 ? ends->last : ends->first + (ends->last - ends->first) * f;
        continue;
      }
      const int step = (k % 2 == 0) ? i : n - 1 - i;
      const int thousandths = lo + (hi - lo) * step * step / ((n - 1) * (n - 1));
      t.samples[pos + i] = float(thousandths) / 1000.0f;
    }
    pos += n;
  }
  return t;
}

constexpr Table kTable = Generate();

constexpr int SumCounts() {
  int s = 0;
  for (int k = 0; k < kCurveCount; ++k) s += CountOf(k);
  return s;
}
static_assert(SumCounts() == kCurveSamples, "the curve counts must fill the sample array");

std::array<std::int32_t, kCurveCount> g_starts{};

}  // namespace

void CURVE_init() {
  std::int32_t s = 0;
  for (int k = 0; k < kCurveCount; ++k) {
    g_starts[k] = s;
    s += kTable.counts[k];
  }
}

std::int32_t CURVE_count(std::int32_t k) { return (k < 0 || k >= kCurveCount) ? 0 : kTable.counts[k]; }
std::int32_t CURVE_start(std::int32_t k) { return (k < 0 || k >= kCurveCount) ? 0 : g_starts[k]; }
float CURVE_sample(std::int32_t k, std::int32_t i) { return kTable.samples[CURVE_start(k) + i]; }

float CURVE_eval(std::int32_t k, float x) {
  if (k < 0 || k >= kCurveCount) return 0.0f;
  if (!(x > 0.0f)) x = 0.0f;  // NaN too
  if (x > 1.0f) x = 1.0f;
  const float* s = kTable.samples.data() + g_starts[k];
  const std::int32_t m = kTable.counts[k] - 1;
  std::int32_t i = SIM_floatToInt(x * float(m));
  if (i > m) i = m;
  const std::int32_t j = i + 1 < m ? i + 1 : m;
  const float f = (x - float(i) / float(m)) * float(m);
  return s[i] + (s[j] - s[i]) * f;
}
