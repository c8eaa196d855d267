// The players' poses read from a running match: each the pose the match
// itself computes for the actor, moving from tick to tick; the poses the
// highlight buffer recorded, drawn in play and in a replay at its clock;
// and the match the same, hash for hash, whether or not the renderer reads
// the poses between its ticks.
#include "engine/render/world/match/playerposes.h"
#include "engine/render/world/match/matchscene_testing.h"

#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/render/players/playersetup.h"
#include "engine/sim/game/game.h"
#include "engine/sim/players/anim/posestate.h"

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

#include <algorithm>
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

// The match's people as the back end's capture reads them: each player's
// place and the animation state his actor saves.
class CapturedMatch final : public HighlightSource {
public:
    std::uint32_t Tick() const override { return std::uint32_t(GAME_flow().tick); }
    int OnPitch(int) const override { return 11; }
    bool ActorPosition(int actor, float out[3]) const override
    {
        Player const* p = actor < 22 ? TEAM_getRecord(actor / 11).players[actor % 11] : nullptr;
        if (!p || !p->actor)
            return false;
        COORD3 const c = p->actor->RootPosition();
        out[0] = c.x, out[1] = c.y, out[2] = c.z;
        return true;
    }
    void ActorPose(int actor, std::uint32_t out[REPLAY_poseWords]) const override
    {
        Player const* p = actor < 22 ? TEAM_getRecord(actor / 11).players[actor % 11] : nullptr;
        if (p && p->actor)
            ANIM_saveState(p->actor, out);
    }
    void Ball(float position[3], float q[4]) const override
    {
        position[0] = position[1] = position[2] = 0.0f;
        q[0] = q[1] = q[2] = 0.0f, q[3] = 1.0f;
    }
    BasicCamera Camera() const override
    {
        BasicCamera c;
        c.SetDefault();
        return c;
    }
};

TEST_F(MatchPoses, TheRenderersReadsLeaveTheMatchAsItPlays)
{
    Settings::Instance().SetInt("HALF_SECONDS", 5);
    constexpr int kTicks = 1500;
    const std::vector<std::uint64_t> alone = StreamInACopy(kTicks);
    ASSERT_EQ(alone.size(), std::size_t(kTicks));

    GameMatchRun run;
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], kSeed);
    // The highlight buffer records every tick, as the back end's does, and
    // the frames draw from it too.
    HIGHLIGHTS_create();
    CapturedMatch capture;
    HIGHLIGHTS_buffer()->SetSource(&capture);
    std::vector<std::uint64_t> read;
    std::vector<float> pose(16 * kPoseBones);
    std::vector<std::vector<float>> last(22);
    auto* m = reinterpret_cast<float(*)[16]>(pose.data());
    int moved = 0, posed = 0;
    for (int tick = 0; tick < kTicks && run.Step(); ++tick) {
        read.push_back(GAME_stateHash());
        HIGHLIGHTS_buffer()->Record();
        HIGHLIGHTS_buffer()->EndTick();
        // Three frames drawn between two ticks, every player each frame.
        for (int frame = 0; frame < 3; ++frame)
            for (int team = 0; team < 2; ++team)
                for (int i = 0; i < 11; ++i) {
                    HIGHLIGHTS_buffer()->SetSubTickFraction(float(frame) / 3.0f);
                    std::vector<float> recorded(16 * kPoseBones);
                    EXPECT_TRUE(MATCHPOSE_drawnPose(Entry(team, i), kPoseBones, false,
                                                    reinterpret_cast<float(*)[16]>(recorded.data())));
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
    HIGHLIGHTS_destroy();
    run.Finish();
}

using Pose = std::vector<float>;

Pose DrawnPose(int team, int index, bool replay)
{
    Pose pose(16 * kPoseBones);
    if (!MATCHPOSE_drawnPose(Entry(team, index), kPoseBones, replay, reinterpret_cast<float(*)[16]>(pose.data())))
        pose.clear();
    return pose;
}

double Distance(Pose const& a, Pose const& b)
{
    double worst = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::fabs(double(a[i]) - b[i]));
    return worst;
}

// The people are drawn in the poses the highlight buffer recorded: in play
// between the last two captures by the loop's fraction of a tick, and in a
// replay at the replay's clock, where the live actors stand elsewhere.
// (Before, a replay drew every player in the bind pose.)
TEST_F(MatchPoses, AReplayDrawsThePosesTheBufferRecordedAtItsClock)
{
    Settings::Instance().SetInt("HALF_SECONDS", 5);
    GameMatchRun run;
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], kSeed);
    HIGHLIGHTS_create();
    HighlightBuffer& buffer = *HIGHLIGHTS_buffer();
    CapturedMatch capture;
    buffer.SetSource(&capture);
    {
        // Nothing captured yet: the actor's live pose.
        Pose live(16 * kPoseBones);
        ASSERT_TRUE(MATCHPOSE_actorPose(Entry(0, 5), kPoseBones, reinterpret_cast<float(*)[16]>(live.data())));
        EXPECT_EQ(Distance(DrawnPose(0, 5, false), live), 0.0);
        EXPECT_TRUE(DrawnPose(0, 5, true).empty()) << "a replay without a recording: the bind pose";
    }
    constexpr int kKept = 700, kTicks = 820;
    std::vector<Pose> at(22), after(22);
    std::uint32_t keptTick = 0;
    for (int tick = 0; tick < kTicks && run.Step(); ++tick) {
        buffer.Record();
        buffer.EndTick();
        if (tick != kKept && tick != kKept + 1)
            continue;
        // The fraction 0 draws the older capture of the pair, 1 the newer.
        buffer.SetSubTickFraction(0.0f);
        for (int i = 0; i < 22; ++i)
            (tick == kKept ? at : after)[std::size_t(i)] = DrawnPose(i / 11, i % 11, false);
        if (tick == kKept)
            keptTick = buffer.Older().w[ReplaySnapshot::kTick];
        buffer.SetSubTickFraction(1.0f);
        for (int i = 0; tick == kKept && i < 22; ++i)
            EXPECT_LT(Distance(DrawnPose(i / 11, i % 11, false), after[std::size_t(i)]), 1e-4)
                << "the newer capture is the next tick's older one: " << i;
    }
    buffer.SetSubTickFraction(0.0f);
    ASSERT_GT(keptTick, 0u);
    ASSERT_EQ(buffer.Newer().w[ReplaySnapshot::kTick], keptTick + (kTicks - kKept)) << "a capture every tick";

    buffer.StartPlayback();
    ASSERT_FALSE(buffer.Seek(float(keptTick)));
    Pose bind(16 * kPoseBones);
    int movedSince = 0, between = 0, awayFromBind = 0;
    for (int i = 0; i < 22; ++i) {
        int const team = i / 11, index = i % 11;
        Pose const drawn = DrawnPose(team, index, true);
        ASSERT_FALSE(drawn.empty()) << "a recorded pose in the replay: " << i;
        EXPECT_LT(Distance(drawn, at[std::size_t(i)]), 1e-4) << "the pose of the replay's tick: " << i;
        RenderManager::BindPoseFacing(team == 1 ? 0.5f : 0.0f, kPoseBones, reinterpret_cast<float(*)[16]>(bind.data()));
        awayFromBind += Distance(drawn, bind) > 0.01;
        Pose live(16 * kPoseBones);
        ASSERT_TRUE(MATCHPOSE_actorPose(Entry(team, index), kPoseBones, reinterpret_cast<float(*)[16]>(live.data())));
        movedSince += Distance(drawn, live) > 0.01;
    }
    // Posed by their clips, not in the bind pose: a man who stands in his
    // clip's rest pose facing straight up the pitch, as the away side's bind
    // pose faces, draws like it, so this counts the men rather than asking
    // it of each.
    EXPECT_GT(awayFromBind, 16) << "posed by their clips";
    EXPECT_GT(movedSince, 11) << "the live actors have moved on since";
    // Half way to the next tick: a blend of the two recorded poses.
    ASSERT_FALSE(buffer.Seek(float(keptTick) + 0.5f));
    for (int i = 0; i < 22; ++i) {
        Pose const& a = at[std::size_t(i)];
        Pose const& b = after[std::size_t(i)];
        Pose const mid = DrawnPose(i / 11, i % 11, true);
        double const span = Distance(a, b);
        EXPECT_LE(Distance(mid, a), span + 1e-3) << i;
        EXPECT_LE(Distance(mid, b), span + 1e-3) << i;
        between += span > 0.01 && Distance(mid, a) > 0.1 * span && Distance(mid, b) > 0.1 * span;
    }
    EXPECT_GT(between, 5) << "moving players drawn between their two poses";
    // The officials have neither an actor nor a recorded state.
    EXPECT_TRUE(DrawnPose(2, 0, true).empty());
    buffer.EndPlayback();
    HIGHLIGHTS_destroy();
    run.Finish();
}

// The match scene draws a replay's players in their recorded poses: each
// player node's bones follow the replay's clock. (Before, every player of
// a replay stood in the bind pose, whatever the clock.)
class ReplayedScenePoses : public matchscene_testing::MatchSceneTest {
protected:
    void SetUp() override
    {
        matchscene_testing::MatchSceneTest::SetUp();
        HEADLESS_setPitch();
        Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", 30);
        Settings::Instance().SetInt("HALF_SECONDS", 5);
        bank_ = std::make_unique<PitchBankInstall>(pitchtest::SampleBankText());
        ASSERT_NE(bank_->Bank(), nullptr) << bank_->error;
        MATCH_setProvider(&provider_);
        GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
    }
    void TearDown() override
    {
        HIGHLIGHTS_destroy();
        run_.Finish();
        TEAM_clearRecords();
        MATCH_setProvider(nullptr);
        matchscene_testing::MatchSceneTest::TearDown();
        PLAYER_resetTaskRoutines();
    }
    std::vector<Pose> NodeBones()
    {
        std::vector<Pose> bones(22);
        for (GWLAB::SceneObjectNode* n : GWLAB::TheSceneGraph().nodes)
            if (auto* p = dynamic_cast<GWLAB::PlayerNode*>(n))
                if (p->record && p->record->team < 2 && p->record->index >= 0 && p->record->index < 11)
                    bones[std::size_t(p->record->team * 11 + p->record->index)].assign(&p->bones[0][0],
                                                                                     &p->bones[0][0] + 16 * 26);
        return bones;
    }
    SampleTeamProvider provider_;
    GameMatchRun run_;
    std::unique_ptr<PitchBankInstall> bank_;
};

TEST_F(ReplayedScenePoses, EachPlayerNodesBonesFollowTheReplaysClock)
{
    run_.Start(kSampleTeamIds[0], kSampleTeamIds[1], kSeed);
    HIGHLIGHTS_create();
    HighlightBuffer& buffer = *HIGHLIGHTS_buffer();
    CapturedMatch capture;
    buffer.SetSource(&capture);
    for (int tick = 0; tick < 760 && run_.Step(); ++tick) {
        buffer.Record();
        buffer.EndTick();
    }
    Start();
    buffer.StartPlayback();
    // Windows of 30 ticks back through the replay: in each the same clock
    // gives the same pose; in the busiest most men's bones have moved (a
    // window at a stoppage may hold most of them still: which one is busy
    // is the match's play).
    int mostMoved = 0, windows = 0;
    float const newest = float(buffer.Newer().w[ReplaySnapshot::kTick]);
    for (float const back : {60.0f, 100.0f, 140.0f, 180.0f, 220.0f}) {
        float const t = newest - back;
        if (buffer.Seek(t))
            continue; // older than the buffer keeps
        ++windows;
        Frame();
        std::vector<Pose> const first = NodeBones();
        ASSERT_FALSE(buffer.Seek(t + 30.0f));
        Frame();
        std::vector<Pose> const later = NodeBones();
        ASSERT_FALSE(buffer.Seek(t));
        Frame();
        std::vector<Pose> const again = NodeBones();
        int moved = 0;
        for (std::size_t i = 0; i < 22; ++i) {
            ASSERT_FALSE(first[i].empty()) << "a player node for " << i;
            moved += Distance(first[i], later[i]) > 0.01;
            EXPECT_LT(Distance(first[i], again[i]), 1e-4) << "the same clock, the same pose: " << i << " at " << t;
        }
        mostMoved = std::max(mostMoved, moved);
    }
    ASSERT_GT(windows, 0);
    EXPECT_GT(mostMoved, 11) << "the players' bones move with the replay's clock";
    buffer.EndPlayback();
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
