/*
 * Checks the pitch module on one fixed 3264 by 5040 pitch: constants, area predicates, clamps,
 * headings, line geometry, collision parsing and the player helpers. The fixture connects fake
 * configuration and file callbacks that read the file-scope variables below, then sets up the
 * pitch; a test changes those variables to steer a load and reads readNames to see what was asked
 * for. Collision bytes come from the sample text by way of the collision writer, so parser and
 * writer are tested against each other. The module keeps state between tests, so the teardown
 * clears and disconnects it.
 */
#include "engine/sim/match/pitch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/sourcedir.h"
#include "tools/collisionwriter/collisionwriter.h"

namespace {

// At 48 units to a yard this is 68 by 105 yards, so the side lines lie at x = -1632 and 1632.
constexpr float kWidth = 3264, kLength = 5040;  // halfLength 2520, box line 1656, goal-area line 2232

// The checks here are EXPECT because ASSERT returns without a value and does not compile in a
// function that returns one.
std::vector<std::uint8_t> SampleFile() {
  std::ifstream in(TestSourceDir() / "data/sample/collision/stadium.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<CollisionBox> boxes;
  std::string error;
  EXPECT_TRUE(COLLISION_parseText(text.str(), &boxes, &error)) << error;
  EXPECT_EQ(boxes.size(), 6u);
  return COLLISION_write(boxes);
}

// These stand at file scope because PITCH_connect takes plain function pointers, and a lambda
// converts to one only when it captures nothing.
const char* configValue = nullptr;
std::vector<std::string> readNames;
std::vector<std::uint8_t> fileBytes;

class PitchTest : public ::testing::Test {
 protected:
  // fileBytes is not reset here, so a test whose load reaches the reader has to fill it first.
  void SetUp() override {
    configValue = nullptr;
    readNames.clear();
    PITCH_connect([](const char*) { return configValue; },
                  [](const char* archive, const char* name, std::vector<std::uint8_t>* out) {
                    readNames.push_back(std::string(archive) + "|" + name);
                    *out = fileBytes;
                    return true;
                  });
    PITCH_setup(kWidth, kLength, 0, 0);
  }
  void TearDown() override {
    // Nothing kept for a later match start of the process either.
    PITCH_parseCollision(nullptr, 0);
    PITCH_connect(nullptr, nullptr);
  }
};

TEST_F(PitchTest, Constants) {
  const PitchConstants& k = PITCH_constants();
  EXPECT_EQ(k.halfLength, 2520.0f);
  EXPECT_EQ(k.boxLine, 1656.0f);
  EXPECT_EQ(k.goalAreaLine, 2232.0f);
  EXPECT_EQ(k.surroundLength, 5040.0f + 2592);
  EXPECT_EQ(k.surroundHalfWidth, (3264.0f + 2112) / 2);
  // The spot is 576 units, 12 yards, in front of the goal line: -(2520 - 576) = -1944.
  EXPECT_EQ(k.penaltySpots[0].z, -1944.0f);
  EXPECT_EQ(k.benchPoints[3].x, 1632.0f - 480);
  EXPECT_EQ(k.fractions[12], 432.0f);
  EXPECT_EQ(k.goalCentres[1].z, 2520.0f);
}

// The two kinds of predicate treat edges differently. The any-end box test leaves out the box line
// and the side line and has no limit behind the goal, so z = 2521 still counts; the tests for one
// end include their lines and stop at the goal line. The any-end goal-area test includes its front
// line but not the goal line.
TEST_F(PitchTest, AreaPredicates) {
  struct Case {
    const char* name;
    COORD3 p;
    bool anyBox, anyGoalArea, box1, goalArea1;
  };
  const Case cases[] = {
      {"on the box line", {0, 0, 1656}, false, false, true, false},
      {"just inside the box", {0, 0, 1657}, true, false, true, false},
      {"box side line", {1056, 0, 2000}, false, false, true, false},
      {"on the goal-area line", {480, 0, 2232}, true, true, true, true},
      {"on the goal line", {0, 0, 2520}, true, false, true, true},
      {"behind the goal", {0, 0, 2521}, true, false, false, false},
      {"other end", {0, 0, -2300}, true, true, false, false},
      {"midfield", {0, 0, 0}, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PITCH_isInAnyPenaltyArea(&c.p), c.anyBox) << c.name;
    EXPECT_EQ(PITCH_isInAnyGoalArea(&c.p), c.anyGoalArea) << c.name;
    EXPECT_EQ(PITCH_isInPenaltyAreaOfEnd(1, &c.p, 0), c.box1) << c.name;
    EXPECT_EQ(PITCH_isInGoalAreaOfEnd(1, &c.p), c.goalArea1) << c.name;
  }
  EXPECT_FALSE(PITCH_isInAnyGoalArea(nullptr));
  // z = -1700 is 44 units past the box line at -1656, so it is inside with margin 0 and outside
  // once the margin pulls the line in by 50.
  const COORD3 end0{0, 0, -1700};
  EXPECT_TRUE(PITCH_isInPenaltyAreaOfEnd(0, &end0, 0));
  EXPECT_FALSE(PITCH_isInPenaltyAreaOfEnd(0, &end0, 50));
}

TEST_F(PitchTest, ClampsAndPitchTest) {
  // The clamp stops 48 units, one yard, inside the lines: 1632 - 48 = 1584 and 2520 - 48 = 2472. A
  // point exactly on that limit stays where it is.
  COORD3 inside{1584, 0, -2472};
  PITCH_clampToPitch(&inside);
  EXPECT_EQ(inside.x, 1584.0f);
  EXPECT_EQ(inside.z, -2472.0f);
  COORD3 outside{5000, 3, -9000};
  PITCH_clampToPitch(&outside);
  EXPECT_EQ(outside.x, 1584.0f);
  EXPECT_EQ(outside.z, -2472.0f);
  // A margin of 100 gives -(1632 - 100) = -1532 for x, while z is within range and stays.
  float x = -4000, z = 10;
  PITCH_clampInside(&x, &z, 100);
  EXPECT_EQ(x, -1532.0f);
  EXPECT_EQ(z, 10.0f);
  // Here the lines count as pitch and a positive margin widens it, the opposite of the
  // penalty-area margin.
  const COORD3 edge{1632, 0, 2520}, beyond{1633, 0, 0};
  EXPECT_TRUE(PITCH_isOnPitch(&edge, 0));
  EXPECT_FALSE(PITCH_isOnPitch(&beyond, 0));
  EXPECT_TRUE(PITCH_isOnPitch(&beyond, 1));
}

TEST_F(PitchTest, GoalMouthAndHeadings) {
  // The point is wider and higher than the goal, so x and y are both pulled to the edge of the
  // mouth.
  const COORD3 p{500, 300, 2000};
  COORD3 m;
  PITCH_closestGoalMouthPoint(&p, 1, &m);
  EXPECT_EQ(m.x, 201.408f);
  EXPECT_EQ(m.y, 136.96f);
  EXPECT_EQ(m.z, 2520.0f);
  const COORD3 q{0, 0, 2000};
  EXPECT_EQ(PITCH_distanceToGoalMouth(&q, 1), 520.0f);
  EXPECT_EQ(PITCH_distanceToNearerGoalMouth(&q), 520.0f);
  EXPECT_EQ(PITCH_distanceToGoalMouth(&q, 0), 4520.0f);

  // Headings are in turns: 0 runs toward +z, 0.25 along x and 0.5 toward -z. The margins move the
  // boundary outward, so the results are 2520 + 20 and 1632 + 10.
  const COORD3 centre{0, 0, 0};
  EXPECT_NEAR(PITCH_distanceToBoundaryAlong(&centre, 0.0f, 10, 20), 2540.0f, 0.01f);
  EXPECT_NEAR(PITCH_distanceToBoundaryAlong(&centre, 0.25f, 10, 20), 1642.0f, 0.01f);
  EXPECT_NEAR(PITCH_distanceToBoundaryAlong(&centre, -0.5f, 0, 0), 2520.0f, 0.01f);

  EXPECT_TRUE(PITCH_isDirectionTowardGoalArea(1, &centre, 0.0f));
  // 0.1 turn is 36 degrees, which from the centre is about 1620 units off to the side at the
  // goal-area line, far beyond the area's side.
  EXPECT_FALSE(PITCH_isDirectionTowardGoalArea(1, &centre, 0.1f));
  EXPECT_TRUE(PITCH_isDirectionTowardGoalArea(0, &centre, 0.5f));

  // Beside the goal: the straight heading lies outside the posts and is pulled
  // to the nearer post's angle.
  const COORD3 wide{600, 0, 2000};
  float a1, a2;
  PITCH_postAngles(&wide, 2520, &a1, &a2);
  const float h = PITCH_clampHeadingToGoal(&wide, 2520);
  EXPECT_TRUE(h == a1 || h == a2);
  EXPECT_LT(h, 0.0f);
  const COORD3 straight{0, 0, 2000};
  EXPECT_EQ(PITCH_clampHeadingToGoal(&straight, 2520), 0.0f);
  const COORD3 behind{0, 0, -2000};
  PITCH_postAngles(&behind, 0, &a1, &a2);  // sign 0: both toward x = 0
  EXPECT_EQ(a1, a2);
}

TEST_F(PitchTest, Lines) {
  const COORD3 a{0, 0, 0}, b{10, 0, 10}, c{0, 0, 10}, d{10, 0, 0};
  COORD3 out{7, 7, 7};
  ASSERT_TRUE(GEOM_lineIntersection(&a, &b, &c, &d, &out));
  EXPECT_EQ(out.x, 5.0f);
  EXPECT_EQ(out.z, 5.0f);
  // This line runs parallel to the first, so there is no crossing and out must keep the 7 put into
  // it.
  const COORD3 e{0, 0, 1}, f{10, 0, 11};
  out = {7, 7, 7};
  EXPECT_FALSE(GEOM_lineIntersection(&a, &b, &e, &f, &out));
  EXPECT_FALSE(GEOM_segmentIntersection(&a, &b, &e, &f, &out));
  EXPECT_EQ(out.x, 7.0f);
  // The line through g and h meets the first at (10, 10), which is not between g and h, so the
  // segments do not touch although their lines cross.
  const COORD3 g{20, 0, 0}, h{30, 0, -10};
  EXPECT_FALSE(GEOM_segmentIntersection(&a, &b, &g, &h, &out));  // the lines meet beyond both
  EXPECT_TRUE(GEOM_segmentIntersection(&a, &b, &c, &d, &out));

  const COORD3 la{0, 0, 0}, lb{0, 0, 10}, pt{5, 0, 5};
  GEOM_projectOntoLine(&out, &la, &lb, &pt);
  EXPECT_NEAR(out.x, 0.0f, 1e-5f);
  EXPECT_NEAR(out.z, 5.0f, 1e-5f);
  // These two points are about 0.14 apart, and the result is then the first point; a true
  // projection of (5, 5) would give (5, 5).
  const COORD3 near{0.1f, 0, 0.1f};
  GEOM_projectOntoLine(&out, &la, &near, &pt);
  EXPECT_EQ(out.x, 0.0f);
  EXPECT_EQ(out.z, 0.0f);
  EXPECT_EQ(COORD3_distanceSqXZ(&a, &b), 200.0f);
}

TEST_F(PitchTest, SampleCollisionFileIntoZones) {
  fileBytes = SampleFile();
  configValue = "stadium%d_%d.bin";
  PITCH_loadCollision(3, 4);
  EXPECT_EQ(readNames, (std::vector<std::string>{"AI|stadium3_4.bin"}));
  const auto& objs = PITCH_collisionObjects();
  ASSERT_EQ(objs.size(), 6u);
  EXPECT_EQ(objs[1].minPoint[2], 2520.0f);
  EXPECT_EQ(objs[1].vertexCount, 8);
  EXPECT_EQ(objs[1].vertices[7 * 3 + 2], 2620.0f);
  // A box has 6 faces of 4 indices and 12 edges of 2, hence 24 in both lists.
  EXPECT_EQ(objs[1].quads.size(), 24u);
  EXPECT_EQ(objs[1].pairs.size(), 24u);
  // Turns the zone's pointers into indices by subtracting the start of the object vector, which
  // works only while the zones point into that same vector.
  auto ids = [&](int zone) {
    std::vector<int> out;
    for (const CollisionObject* o : PITCH_zone(zone).objects) out.push_back(static_cast<int>(o - objs.data()));
    return out;
  };
  // The goal frames touch the goal lines, so they are in the pitch zone too.
  EXPECT_EQ(ids(1), (std::vector<int>{1, 5}));
  EXPECT_EQ(ids(4), (std::vector<int>{0, 1}));
  EXPECT_EQ(ids(3), (std::vector<int>{2}));
  EXPECT_EQ(ids(0), (std::vector<int>{2, 5}));
  EXPECT_EQ(ids(8), (std::vector<int>{3, 4}));
  EXPECT_EQ(PITCH_zone(8).index, 8);
  // The zones hold pointers into the object vector, so freeing has to empty them as well or they
  // would dangle.
  PITCH_freeCollision();
  EXPECT_TRUE(PITCH_collisionObjects().empty());
  EXPECT_TRUE(PITCH_zone(1).objects.empty());
}

// Two plain %d are accepted and nothing else: a width, an escaped percent sign, another conversion
// or a different count is refused before the reader is called.
TEST_F(PitchTest, ConfigurationFormatIsChecked) {
  fileBytes = SampleFile();
  for (const char* bad : {"%s%d", "%d", "%d%d%d", "%n%d", "a%%b%d%d", "%5d%d", "%d%x"}) {
    configValue = bad;
    readNames.clear();
    PITCH_loadCollision(1, 2);
    EXPECT_TRUE(readNames.empty()) << bad;
    EXPECT_TRUE(PITCH_collisionObjects().empty()) << bad;
  }
  configValue = nullptr;
  PITCH_loadCollision(1, 2);
  EXPECT_TRUE(readNames.empty());
}

TEST_F(PitchTest, TruncatedAndLyingFilesGiveNothing) {
  const auto good = SampleFile();
  // Every shorter prefix, from no bytes to one byte missing, must fail and leave no objects, so a
  // cut inside any field is covered.
  for (std::size_t n = 0; n < good.size(); ++n) {
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_FALSE(PITCH_parseCollision(cut.data(), cut.size())) << n;
    ASSERT_TRUE(PITCH_collisionObjects().empty()) << n;
  }
  ASSERT_TRUE(PITCH_parseCollision(good.data(), good.size()));
  struct Lie { const char* name; std::size_t offset; std::vector<std::uint8_t> bytes; };
  // The object count is at byte 8 and the first object at 12. Its two corner points take 24 bytes,
  // so the vertex count is at 12 + 24 and the pair count, the fourth 16-bit number, at 12 + 30.
  // Numbers are little-endian: {7, 0, 0, 0} claims seven objects where the file has six.
  const Lie lies[] = {
      {"huge count", 8, {0xFF, 0xFF, 0xFF, 0x7F}},
      {"one more object", 8, {7, 0, 0, 0}},
      {"huge vertex count", 12 + 24, {0xFF, 0xFF}},
      {"huge pair count", 12 + 30, {0xFF, 0xFF}},
  };
  for (const auto& l : lies) {
    auto bad = good;
    std::copy(l.bytes.begin(), l.bytes.end(), bad.begin() + static_cast<std::ptrdiff_t>(l.offset));
    EXPECT_FALSE(PITCH_parseCollision(bad.data(), bad.size())) << l.name;
    EXPECT_TRUE(PITCH_collisionObjects().empty()) << l.name;
  }
  EXPECT_FALSE(PITCH_parseCollision(nullptr, 0));
}

// The match shutdown frees the objects; the next match start puts back those
// of the last successful parse, and nothing after a failed one.
TEST_F(PitchTest, RestoreParsesTheLastGoodFileAgain) {
  const auto good = SampleFile();
  ASSERT_TRUE(PITCH_parseCollision(good.data(), good.size()));
  PITCH_freeCollision();
  PITCH_restoreCollision();
  ASSERT_EQ(PITCH_collisionObjects().size(), 6u);
  EXPECT_EQ(PITCH_zone(1).objects.size(), 2u);
  EXPECT_EQ(PITCH_collisionObjects()[1].vertices[7 * 3 + 2], 2620.0f);
  // The 20 bytes end inside the first object. The failure also drops the bytes kept from the good
  // parse, so the restore that follows has nothing to work on.
  const std::vector<std::uint8_t> cut(good.begin(), good.begin() + 20);
  EXPECT_FALSE(PITCH_parseCollision(cut.data(), cut.size()));
  PITCH_restoreCollision();
  EXPECT_TRUE(PITCH_collisionObjects().empty());
  // A load that reads nothing leaves nothing to restore either.
  ASSERT_TRUE(PITCH_parseCollision(good.data(), good.size()));
  configValue = nullptr;
  PITCH_loadCollision(1, 2);
  PITCH_restoreCollision();
  EXPECT_TRUE(PITCH_collisionObjects().empty());
}

// Gives every player the same values and never looks at the pointer, so the tests need no real
// Player.
class FakePlayers : public PitchPlayers {
 public:
  COORD3 Position(const Player*) override { return position; }
  int OpponentEnd(const Player*) override { return opponentEnd; }
  COORD3 ActorPosition(const Player*) override { return position; }
  COORD3 ActorVelocity(const Player*) override { return velocity; }
  float ActorMaxSpeed(const Player*) override { return maxSpeed; }
  COORD3 RestartReferencePoint() override { return restart; }
  COORD3 position{0, 0, 0}, velocity{0, 0, 0}, restart{0, 0, 2000};
  int opponentEnd = 1;
  float maxSpeed = 26;
};

TEST_F(PitchTest, PlayerHelpers) {
  FakePlayers fake;
  PITCH_connectPlayers(&fake);
  // Any non-null value will do, since the fake ignores it; it must never be dereferenced.
  const auto* someone = reinterpret_cast<const Player*>(0x40);
  struct Case { const char* name; COORD3 pos; int end; float wantZ; };
  // The point lies 480 units ahead toward the opponents' end: 100 + 480 = 580 or 100 - 480 = -380.
  // From 2300 it would be 2780, so it stops on the goal line at 2520.
  const Case toward[] = {{"toward end 1", {5, 9, 100}, 1, 580}, {"toward end 0", {5, 9, 100}, 0, -380},
                         {"clamped", {5, 9, 2300}, 1, 2520}};
  for (const auto& c : toward) {
    fake.position = c.pos;
    fake.opponentEnd = c.end;
    COORD3 out;
    PITCH_pointTowardGoal(&out, someone);
    EXPECT_EQ(out.z, c.wantZ) << c.name;
    EXPECT_EQ(out.x, 5.0f) << c.name;
    EXPECT_EQ(out.y, 0.0f) << c.name;
  }
  fake.position = {0, 0, 0};
  fake.velocity = {1, 0, 0};
  fake.maxSpeed = 26;  // (26 - 6) / 2 + 6 = 16 units a tick
  const COORD3 point{30, 0, 160};
  EXPECT_EQ(PLAYER_estimateReachTime(someone, &point), 20.0f);
  EXPECT_EQ(PLAYER_estimateReachTime(nullptr, &point), 0.0f);

  struct Box { const char* name; bool positiveEnd; COORD3 pos, target, restart, want; };
  // A target is held 32 units outside the box: 1656 - 32 = 1624 in front and 1056 + 32 = 1088
  // beside it.
  const Box boxes[] = {
      {"far from the box", true, {0, 0, 1000}, {0, 0, 2000}, {0, 0, 2000}, {0, 0, 2000}},
      {"other half than the restart", true, {0, 0, 1600}, {0, 0, 2000}, {0, 0, -100}, {0, 0, 2000}},
      {"walking in", true, {0, 0, 1600}, {0, 0, 2000}, {0, 0, 2000}, {0, 0, 1624}},
      {"walking in, other end flag", false, {0, 0, 1600}, {0, 0, 2000}, {0, 0, 2000}, {0, 0, 2000}},
      {"beside the box", true, {1100, 0, 1700}, {900, 0, 1700}, {0, 0, 2000}, {1088, 0, 1700}},
      {"walking away", true, {0, 0, 1600}, {0, 0, 0}, {0, 0, 2000}, {0, 0, 0}},
  };
  for (const auto& b : boxes) {
    fake.restart = b.restart;
    COORD3 target = b.target;
    PITCH_keepOutOfBox(b.positiveEnd, &b.pos, &target);
    EXPECT_EQ(target.x, b.want.x) << b.name;
    EXPECT_EQ(target.z, b.want.z) << b.name;
  }
  // The fake is a local, so the module must let go of it before the test returns.
  PITCH_connectPlayers(nullptr);
}

}  // namespace
