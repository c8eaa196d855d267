// The goal net: mesh sizes and pins, the constraint rules, the Verlet step,
// the ball collision next to pinned vertices, the frame's clock (dt clamp,
// replay rewind) and the static nets while net physics is off.
#include "engine/render/effects/goalnet.h"

#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/match/eventbus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace RenderManager::Effects;

struct NetFixture {
    NetParams p = BuildNetParams();
    NetMesh mesh;
    NetSimulation sim;
    NetFixture()
    {
        BuildNetMesh(p, &mesh);
        PinNetVertices(p, &mesh);
        BuildNetConstraints(p, &mesh);
        InitNetSimulation(&sim, &mesh);
    }
    const float* Rest(int v) const { return &mesh.positions[std::size_t(v) * 3]; }
};

TEST(GoalNet, MeshSizesFollowTheDivisions)
{
    NetFixture f;
    EXPECT_EQ(f.mesh.vertexCount, 319);
    EXPECT_EQ(f.mesh.quadCount, 288);
    EXPECT_EQ(f.mesh.indices.size(), 6u * 288u);
    EXPECT_EQ(f.mesh.texCoords.size(), 2u * 6u * 288u);
    EXPECT_EQ(NetConstraintBound(f.p), 548);
    EXPECT_LE(int(f.mesh.constraints.size()), 548);
    EXPECT_GT(f.mesh.constraints.size(), 400u);
    // Every index names a vertex, and the roof's corners are the columns' tops.
    for (std::uint16_t i : f.mesh.indices) ASSERT_LT(i, 319);
    const float top = f.p.lowerHeight + f.p.upperHeight;
    EXPECT_FLOAT_EQ(top, 128.0f * 1.07f);
    EXPECT_FLOAT_EQ(f.p.width, 384.0f * 1.0763177f);
    for (int v = 217; v < 319; ++v) EXPECT_FLOAT_EQ(f.Rest(v)[1], top) << v;
}

TEST(GoalNet, NoConstraintJoinsTwoPinnedVerticesAndRestIsShortened)
{
    NetFixture f;
    for (const NetConstraint& c : f.mesh.constraints) {
        EXPECT_TRUE(f.mesh.movable[c.a] || f.mesh.movable[c.b]) << c.a << "-" << c.b;
        const float* a = f.Rest(c.a);
        const float* b = f.Rest(c.b);
        const float len = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                    (a[2] - b[2]) * (a[2] - b[2]));
        EXPECT_NEAR(c.rest, 0.91f * len, 1e-3f);
    }
}

TEST(GoalNet, PinsPostsCrossbarGroundAndTopBackCorners)
{
    NetFixture f;
    const int e = 7;
    struct Case {
        int vertex;
        bool pinned;
        const char* what;
    } cases[] = {
        {0, true, "left post ground"},       {6, true, "left post top"},
        {3, true, "left post middle"},       {30 * e + 4, true, "right post"},
        {1 * e, true, "ground of a side"},   {1 * e + 3, false, "side middle"},
        {6 * e + 6, true, "top back left"},  {24 * e + 6, true, "top back right"},
        {7 * e + 6, false, "back top edge"}, {12 * e, true, "back ground"},
        {217, true, "crossbar (roof row 0)"}, {217 + 16, true, "crossbar end"},
        {217 + 17 + 5, false, "roof row 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(!f.mesh.movable[std::size_t(c.vertex)], c.pinned) << c.what;
    // Crossbar: roof row 0 lies at z = 0.
    EXPECT_FLOAT_EQ(f.Rest(217)[2], 0.0f);
}

TEST(GoalNet, StepMovesOnlyFreeVerticesAndKeepsTheGrabbedOne)
{
    NetFixture f;
    f.sim.current[3 * 10 + 2] += 20.0f;  // pull a free side vertex outward
    f.sim.grabbed = 10;
    const float held = f.sim.current[3 * 10 + 2];
    StepNet(&f.sim, 0.0125f, 6);
    EXPECT_FLOAT_EQ(f.sim.current[3 * 10 + 2], held);
    EXPECT_EQ(f.sim.grabbed, -1);
    for (int v = 0; v < f.mesh.vertexCount; ++v) {
        if (f.mesh.movable[std::size_t(v)]) continue;
        for (int c = 0; c < 3; ++c) ASSERT_FLOAT_EQ(f.sim.current[std::size_t(v) * 3 + c], f.Rest(v)[c]);
    }
    // dt 0 with no iterations changes nothing.
    NetFixture g;
    StepNet(&g.sim, 0.0f, 0);
    EXPECT_EQ(g.sim.current, g.mesh.positions);
    // The Verlet term: a free vertex at rest with dt moves by dt² per axis.
    StepNet(&g.sim, 0.5f, 0);
    EXPECT_FLOAT_EQ(g.sim.current[3 * 10], g.Rest(10)[0] + 0.25f);
}

TEST(GoalNet, CollisionNextToPinnedGroundVertices)
{
    NetFixture f;
    const float r = 5.853024f;
    // Nearest to a side's ground vertex (pinned): the one above moves.
    float ball[3] = {f.Rest(7)[0] + 1.0f, 0.5f, f.Rest(7)[2]};
    int v = CollideNetBall(&f.sim, ball, r, 10 * r);
    EXPECT_EQ(v, 8);
    EXPECT_EQ(f.sim.lastNearest, 7);
    // Pushed from its own rest place, scaled by the nearest vertex's
    // distance.
    const float* rest = f.Rest(8);
    const float* nearest = f.Rest(7);
    float d = std::sqrt((ball[0] - nearest[0]) * (ball[0] - nearest[0]) + (ball[1] - nearest[1]) * (ball[1] - nearest[1]));
    EXPECT_FLOAT_EQ(f.sim.lastNearestSq, d * d);
    const float* c = &f.sim.current[8 * 3];
    EXPECT_NEAR(c[0], ball[0] + (ball[0] - rest[0]) * r / d, 1e-4f);
    EXPECT_NEAR(c[1], ball[1] + (ball[1] - rest[1]) * r / d, 1e-4f);
    // Next to the left post's ground vertex: the one above is pinned too;
    // its index comes back and nothing moves.
    NetFixture g;
    float post[3] = {g.Rest(0)[0], 0.1f, 0.0f};
    EXPECT_EQ(CollideNetBall(&g.sim, post, r, 10 * r), 1);
    EXPECT_EQ(g.sim.current, g.mesh.positions);
    // Out of the search radius: none.
    float far[3] = {0.0f, 500.0f, 0.0f};
    EXPECT_EQ(CollideNetBall(&g.sim, far, r, 10 * r), -1);
}

TEST(GoalNet, GreyLevelDarkensTowardGroundAndGoalLine)
{
    const NetParams p = BuildNetParams();
    const float T = p.lowerHeight + p.upperHeight;
    EXPECT_EQ(NetGreyLevel(p, 0.0f, p.depth), 150u);
    EXPECT_EQ(NetGreyLevel(p, T, p.depth), 255u);
    EXPECT_EQ(NetGreyLevel(p, 0.15f * T, p.depth), 202u);
    EXPECT_EQ(NetGreyLevel(p, T * 0.5f, 0.0f), 150u);  // near the goal line
    EXPECT_EQ(NetGreyLevel(p, T, 0.0f), 255u);         // the roof is not darkened
}

// A scripted match for the net's frame.
class ScriptedNeighbours : public NetNeighbours {
public:
    float clock = 0.0f, replayTime = 0.0f, hitTime = 0.0f;
    bool replay = false, hasHit = false;
    std::int32_t hitType = 0;
    float ball[3] = {0, 0, 0};
    int drawn = 0;
    float MatchClock() override { return clock; }
    bool ReplayShown() override { return replay; }
    float ReplayTime() override { return replayTime; }
    bool ReplayNetHit(float* t, std::int32_t* type) override
    {
        *t = hitTime, *type = hitType;
        return hasHit;
    }
    void BallPosition(float out[3]) override { std::memcpy(out, ball, sizeof ball); }
    float PitchLength() override { return 5250.0f; }
    float GoalDepthOffset() override { return 0.0f; }
    bool SphereVisible(const float*, float) override { return true; }
    void DrawNet(GWLAB::SGRDA_StaticTexObj*, const float*, int) override { ++drawn; }
};

struct NetFrame : ::testing::Test {
    TestSettingsStore settings;
    ScriptedNeighbours match;
    std::int32_t enable[2] = {1, 1};
    void SetUp() override
    {
        EVENTBUS_clear();
        SetNetNeighbours(&match);
        Net().netEnable[0] = &enable[0];
        Net().netEnable[1] = &enable[1];
    }
    void TearDown() override
    {
        FreeNet();
        Net() = NetState{};
        SetNetNeighbours(nullptr);
        EVENTBUS_clear();
    }
    void Hit(std::int32_t type)
    {
        std::uint8_t payload[28] = {};
        std::memcpy(payload + 24, &type, 4);
        EVENTBUS_send(65, payload, sizeof payload);
    }
};

TEST_F(NetFrame, AHitShakesTheNetAndTheClockStepIsClamped)
{
    SetupNet();
    ASSERT_TRUE(Net().live);
    EXPECT_EQ(EVENTBUS_listenerCount(65), 1);
    Hit(9);  // outside 1..8: ignored
    EXPECT_EQ(Net().shakeTimer, 0.0f);
    match.clock = 100.0f;
    Hit(6);
    EXPECT_EQ(Net().shakeTimer, 5.0f);
    EXPECT_EQ(enable[0], 0);
    EXPECT_EQ(enable[1], 0);
    Net().lastClock = 100.0f;
    match.clock = 131.0f;  // 31 units: dt 0.5
    UpdateNet();
    EXPECT_FLOAT_EQ(Net().shakeTimer, 4.5f);
    EXPECT_EQ(match.drawn, 2);  // both goals
    match.clock = 137.0f;       // 6 units: dt 0.1
    UpdateNet();
    EXPECT_FLOAT_EQ(Net().shakeTimer, 4.4f);
    // The shake runs out: the static nets come back.
    Net().shakeTimer = 0.05f;
    match.clock = 143.0f;
    UpdateNet();
    EXPECT_EQ(enable[0], 1);
    EXPECT_EQ(enable[1], 1);
}

TEST_F(NetFrame, ABallInsideTheNetGrabsAVertex)
{
    SetupNet();
    match.clock = 10.0f;
    Hit(5);  // from inside
    Net().lastClock = 10.0f;
    const NetState& s = Net();
    // The ball just in front of the back, at the far goal (negative z).
    const float* rest = &s.mesh.positions[std::size_t(15 * 7 + 3) * 3];
    match.ball[0] = -rest[0];
    match.ball[1] = rest[1];
    match.ball[2] = -(5250.0f + rest[2] - 2.0f);
    match.clock = 11.0f;
    UpdateNet();
    EXPECT_TRUE(s.collisionArmed);
    EXPECT_EQ(s.sim.lastNearest, 15 * 7 + 3);
    EXPECT_NE(s.sim.current, s.mesh.positions);
    // The drawing data follows the simulated positions.
    for (std::size_t i = 0; i < s.mesh.indices.size(); ++i)
        if (s.mesh.indices[i] == 15 * 7 + 3) {
            EXPECT_EQ(s.draw.positions[i * 4 + 2], s.sim.current[(15 * 7 + 3) * 3 + 2]);
            EXPECT_EQ(s.draw.positions[i * 4 + 3], 1.0f);
        }
}

TEST_F(NetFrame, RewindingAReplayResetsTheNet)
{
    SetupNet();
    Hit(2);
    Net().sim.current[3 * 10] += 30.0f;
    Net().lastClock = 500.0f;
    match.replay = true;
    match.replayTime = 400.0f;  // before the last clock value
    UpdateNet();
    EXPECT_EQ(Net().sim.current, Net().mesh.positions);
    EXPECT_EQ(Net().shakeTimer, 0.0f);
    EXPECT_EQ(Net().lastClock, 400.0f);
    EXPECT_EQ(enable[0], 0);  // replays draw the simulated net
    // The replay reaches its recorded hit: the shake starts again once.
    match.hasHit = true;
    match.hitTime = 420.0f;
    match.hitType = 3;
    match.replayTime = 425.0f;
    UpdateNet();
    EXPECT_GT(Net().shakeTimer, 4.9f);
    EXPECT_TRUE(Net().hitReplayed);
    EXPECT_EQ(Net().hitType, 3);
}

TEST_F(NetFrame, DisabledPhysicsKeepsTheStaticNets)
{
    Settings::Instance().SetInt("RMCONFIG_DATA/DISABLE_NET_PHYSICS", 1);
    enable[0] = enable[1] = 0;
    SetupNet();
    EXPECT_FALSE(Net().live);
    EXPECT_EQ(EVENTBUS_listenerCount(65), 0);
    UpdateNet();
    EXPECT_EQ(enable[0], 1);
    EXPECT_EQ(enable[1], 1);
    EXPECT_EQ(match.drawn, 0);
}

}  // namespace
