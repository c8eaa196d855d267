// The players' poses read from a running match: each the pose the match
// itself computes for the actor, moving from tick to tick, and the match
// the same, hash for hash, whether or not the renderer reads the poses
// between its ticks.
#include "engine/render/world/match/playerposes.h"

#include "engine/render/world/worlddef.h"
#include "engine/sim/game/driver/sampleblocks.h"
#include "engine/sim/game/statehash.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t kSeed = 77;

// The match on the players' own sample bank, its actors playing from it.
class MatchPoses : public pitchtest::PitchTest {
protected:
    std::string BankText() const override { return pitchtest::SampleBankText(); }
    // The fixture's bank goes with it: the team records let go of the
    // match's players, whose actors play from it (a match scene drawn next
    // in this process would pose them from the freed bank).
    void TearDown() override
    {
        TEAM_clearRecords();
        pitchtest::PitchTest::TearDown();
    }
    // The state hashes of a match's first ticks, played in a copy of this
    // process: matches after the first in one process do not start from the
    // same state, so the match alone and the match read from both start
    // from this one.
    static std::vector<std::uint64_t> StreamInACopy(int ticks)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return {};
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            GameMatchRun run;
            run.Start(kSampleTeamIds[0], kSampleTeamIds[1], kSeed);
            for (int i = 0; i < ticks && run.Step(); ++i) {
                const std::uint64_t h = GAME_stateHash();
                if (write(fds[1], &h, sizeof h) != ssize_t(sizeof h))
                    break;
            }
            close(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        std::vector<std::uint64_t> hashes;
        std::uint64_t h = 0;
        while (child > 0 && read(fds[0], &h, sizeof h) == ssize_t(sizeof h))
            hashes.push_back(h);
        close(fds[0]);
        int status = 0;
        if (child > 0)
            waitpid(child, &status, 0);
        return hashes;
    }
};

WV_PLAYER_DEF Entry(int team, int index)
{
    WV_PLAYER_DEF p{};
    p.team = team;
    p.index = index;
    return p;
}

TEST_F(MatchPoses, TheRenderersReadsLeaveTheMatchAsItPlays)
{
    Settings::Instance().SetInt("HALF_SECONDS", 5);
    constexpr int kTicks = 1500;
    const std::vector<std::uint64_t> alone = StreamInACopy(kTicks);
    ASSERT_EQ(alone.size(), std::size_t(kTicks));

    GameMatchRun run;
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], kSeed);
    std::vector<std::uint64_t> read;
    std::vector<float> pose(16 * kPoseBones);
    std::vector<std::vector<float>> last(22);
    auto* m = reinterpret_cast<float(*)[16]>(pose.data());
    int moved = 0, posed = 0;
    for (int tick = 0; tick < kTicks && run.Step(); ++tick) {
        read.push_back(GAME_stateHash());
        // Three frames drawn between two ticks, every player each frame.
        for (int frame = 0; frame < 3; ++frame)
            for (int team = 0; team < 2; ++team)
                for (int i = 0; i < 11; ++i) {
                    if (!MATCHPOSE_actorPose(Entry(team, i), kPoseBones, m))
                        continue;
                    ++posed;
                    // Each player's pose against his pose of the tick before.
                    if (frame == 0) {
                        std::vector<float>& before = last[std::size_t(team * 11 + i)];
                        if (tick > 0 && pose != before)
                            ++moved;
                        before = pose;
                    }
                }
    }
    EXPECT_EQ(posed, 3 * 22 * kTicks) << "every player has his actor's pose";
    EXPECT_GT(moved, kTicks) << "the poses move from tick to tick";
    std::size_t same = 0;
    while (same < read.size() && same < alone.size() && read[same] == alone[same])
        ++same;
    EXPECT_EQ(same, alone.size()) << "the renderer's reads changed the match from this tick on";
    // The pose is the match's own: the body's matrices the match computes
    // for its contacts (placed at the actor's root) are the renderer's,
    // moved to the actor's place. (Read once the hash stream is taken: the
    // match keeps those bones for its next tick.)
    for (int team = 0; team < 2; ++team)
        for (int i = 0; i < 11; ++i) {
            ASSERT_TRUE(MATCHPOSE_actorPose(Entry(team, i), kPoseBones, m));
            ORBAActor* actor = TEAM_getRecord(team).players[i]->actor;
            const COORD3 root = actor->RootPosition();
            const float(*own)[16] = actor->GetBoneMatrices();
            for (int b = 0; b < kBodyBones; ++b)
                for (int k = 0; k < 16; ++k) {
                    const float placed = m[b][k] + (k == 12 ? root.x : k == 13 ? root.y : k == 14 ? root.z : 0.0f);
                    ASSERT_NEAR(placed, own[b][k], 1e-3f) << team << "/" << i << " bone " << b << " [" << k << "]";
                }
        }
    // The officials have no actor, so no pose of their own.
    EXPECT_FALSE(MATCHPOSE_actorPose(Entry(2, 0), kPoseBones, m));
    run.Finish();
}

// The same match with the sample animation data given to start-up: its
// skeleton and default clips, as the engine's start-up gives them.
class SampleDataPoses : public MatchPoses {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sampleblocks::ReadAnimData(OB2_ENGINE_SAMPLE_DATA "/data2/ai.ebo"));
        sampleblocks::Connect();
        MatchPoses::SetUp();
    }
    void TearDown() override
    {
        MatchPoses::TearDown();
        STARTUP_connectDataBlocks(nullptr);
        // The graph keeps the data's evaluators; the next tests run without.
        ANIM_unloadEvaluatorData();
    }
};

// Each player is drawn facing the way his actor faces: in the pose the
// renderer reads, both feet point along the actor's facing (from the ankle
// to the toes, on the ground; heading 0 is +z, a quarter turn +x). A player
// in a move group is drawn facing his travel direction: the sample groups'
// one member runs straight ahead, so a facing away from the travel has no
// clip to show it. (While two instances blend the body turns from one's
// facing to the other's: those frames are left out.)
TEST_F(SampleDataPoses, EachPlayerIsDrawnFacingTheWayHisActorFaces)
{
    Settings::Instance().SetInt("HALF_SECONDS", 5);
    GameMatchRun run;
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], kSeed);
    std::vector<float> pose(16 * kPoseBones);
    auto* m = reinterpret_cast<float(*)[16]>(pose.data());
    const int feet[2][2] = {{20, 21}, {24, 25}};
    int sequences = 0, groups = 0, blending = 0, mirrored = 0;
    for (int tick = 0; tick < 1200 && run.Step(); ++tick) {
        if (tick % 40 != 39)
            continue;
        for (int team = 0; team < 2; ++team)
            for (int i = 0; i < 11; ++i) {
                ASSERT_TRUE(MATCHPOSE_actorPose(Entry(team, i), kPoseBones, m));
                MOVERT::Actor* actor = TEAM_getRecord(team).players[i]->actor;
                if (actor->IsBlending()) {
                    ++blending;
                    continue;
                }
                MOVERT::SequenceInstance* playing = actor->Channel()->Current().instance.get();
                auto* group = MOVERT::AsMoveGroupInstance(playing);
                const float facing = group ? group->GetMoveDirection() : actor->GetFacing();
                ++(group ? groups : sequences);
                if (playing && playing->GetTypeHash() == MOVERT::CannedSequenceInstance::TypeHash() &&
                    static_cast<MOVERT::CannedSequenceInstance*>(playing)->Mirror())
                    ++mirrored;
                for (const auto& foot : feet) {
                    const float dx = m[foot[1]][12] - m[foot[0]][12], dz = m[foot[1]][14] - m[foot[0]][14];
                    ASSERT_GT(dx * dx + dz * dz, 1.0f) << "the foot lies along the ground";
                    const double heading = std::atan2(double(dx), double(dz)) / (2.0 * M_PI);
                    double off = heading - facing;
                    off -= std::floor(off + 0.5);
                    EXPECT_LT(std::fabs(off) * 360.0, 3.0) << team << "/" << i << " tick " << tick << (group ? " (move group)" : "")
                                                           << ": feet at " << heading << ", facing " << facing;
                }
            }
    }
    EXPECT_EQ(sequences + groups + blending, 30 * 22);
    EXPECT_GT(sequences + groups, 2 * blending);
    EXPECT_GT(sequences, 30);
    EXPECT_GT(groups, 30);
    EXPECT_GT(mirrored, 0) << "mirrored samples face the same way";
    run.Finish();
}

}  // namespace
