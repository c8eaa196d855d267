// A shot's take read out of a real animation bank (the bank tool's image):
// the tracks' binding, side-only, highlight and command tags, the key names
// in the raw block, the camera and ball tracks played by the engine over a
// pack, the entry table's bound and a refused bank.
#include "engine/presentation/script/scripttake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/sys/asyncfile.h"
#include "engine/platform/sys/filesys.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/presentation/script/scriptfixture_testing.h"
#include "engine/presentation/script/scriptpacks_testing.h"
#include "engine/sim/players/anim/bank.h"
#include "tools/animbank-build/animbank.h"

namespace fs = std::filesystem;

namespace {

// Two tracks: the home scorer (key "FIRST", highlighted on side 1 from 12 to
// 20, an overlay at frame 4 and a crowd mood at 8) and the away keeper (key
// "SECOND", placed by side only); the camera's eye moves 1 a frame in x
// from 10 with a cut key at frame 30 and sets the crowd mood 3 at frame 50;
// the ball goes with the scorer's track
// and from frame 10 to 20 moves to 300 along a quarter turn, 40 high.
const char* const kBank = R"(
rawtext FIRST
rawtext SECOND
seq canned A end=100,0,200 endfacing=0.25
  tag 34 0 1 1 0 7
  tag 36 12 20 1 0
  tag 37 4 1 5 30 60
  tag 37 8 2 2 0 0
  key end=60 limit=60
seq canned B end=-50,0,0
  tag 34 0 2 2 6 0
  tag 35 0 1
  key end=60 limit=60
seq list SHOT_A
  member A
  member B
seq camera SHOT_A_CAMERA
  camkey time=0 channel=0 in=10 out=10 tin=1 tout=1
  camkey time=60 channel=0 in=70 out=70 tin=1 tout=1
  camkey time=30 channel=2 in=0 out=0 event=1
  tag 37 50 2 3 0 0
seq ball SHOT_A_BALL end=100,0,210
  paired A
  ballkey time=10 end=20 value=0 x=300 y=0.25 z=40 flag=0
)";

std::vector<std::uint8_t> Image(const std::string& text) {
    std::vector<std::uint8_t> image;
    std::string error;
    EXPECT_TRUE(animbank::Build(text, &image, &error)) << error;
    return image;
}

TEST(ScriptTake, TracksTagsAndKeyNamesComeFromTheBank) {
    const std::vector<std::uint8_t> image = Image(kBank);
    MOVERT::AnimBank bank(image.data(), image.size(), nullptr);
    ScriptTake take;
    ASSERT_TRUE(SCRIPT_readTake(bank, "SHOT_A", &take));
    ASSERT_EQ(take.entries.size(), 2u);
    const ScriptActorEntry& a = take.entries[0];
    EXPECT_EQ(a.teamRule, 1);
    EXPECT_EQ(a.role, 1);
    EXPECT_STREQ(a.keyName, "FIRST");
    EXPECT_EQ(a.binding, 7);
    EXPECT_FLOAT_EQ(a.start[0], 100);
    EXPECT_FLOAT_EQ(a.start[2], 200);
    EXPECT_FLOAT_EQ(a.facing, 0.25f);
    EXPECT_EQ(a.sequence, bank.FindSequence("A"));
    ASSERT_EQ(a.actorEvents.size(), 1u);
    EXPECT_EQ(a.actorEvents[0].frame, 12);
    EXPECT_EQ(a.actorEvents[0].endFrame, 20);
    EXPECT_EQ(a.actorEvents[0].sideValue, 1);
    ASSERT_EQ(a.commandEvents.size(), 2u);
    EXPECT_EQ(a.commandEvents[0].frame, 4);
    EXPECT_EQ(a.commandEvents[0].type, 1);
    EXPECT_EQ(a.commandEvents[0].value, 5);
    EXPECT_EQ(a.commandEvents[0].a, 30);
    EXPECT_EQ(a.commandEvents[0].b, 60);
    EXPECT_EQ(take.entries[1].role, 2);
    EXPECT_STREQ(take.entries[1].keyName, "SECOND");
    EXPECT_TRUE(take.sideOnly) << "the keeper's track places the take by side only";
    EXPECT_EQ(take.camera, bank.FindSequence("SHOT_A_CAMERA"));
    EXPECT_EQ(take.ball, bank.FindSequence("SHOT_A_BALL"));
    EXPECT_EQ(take.ballCarrier, 0);
    // No list of that name: no take.
    EXPECT_FALSE(SCRIPT_readTake(bank, "SHOT_B", &take));
    EXPECT_TRUE(take.entries.empty());
    EXPECT_EQ(take.camera, nullptr);
}

TEST(ScriptTake, KeyNamesStopAtTheRawBlockAndTheNameLength) {
    // A key name offset past the block, negative, and a name longer than 31.
    const std::vector<std::uint8_t> image = Image(R"(
rawtext ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789
seq canned A
  tag 34 0 1 0 0 0
  key end=10 limit=10
seq canned B
  tag 34 0 1 0 37 0
  key end=10 limit=10
seq canned C
  tag 34 0 1 0 -1 0
  key end=10 limit=10
seq list S
  member A
  member B
  member C
)");
    MOVERT::AnimBank bank(image.data(), image.size(), nullptr);
    ScriptTake take;
    ASSERT_TRUE(SCRIPT_readTake(bank, "S", &take));
    ASSERT_EQ(take.entries.size(), 3u);
    EXPECT_EQ(std::string(take.entries[0].keyName), std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").substr(0, 31));
    EXPECT_STREQ(take.entries[1].keyName, "");
    EXPECT_STREQ(take.entries[2].keyName, "");
}

TEST(ScriptTake, TracksPastTheEntryTableAreLeftOut) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "seq canned T" + std::to_string(i) + "\n  key end=10 limit=10\n";
    text += "seq list S\n";
    for (int i = 0; i < 30; ++i) text += "  member T" + std::to_string(i) + "\n";
    const std::vector<std::uint8_t> image = Image(text);
    MOVERT::AnimBank bank(image.data(), image.size(), nullptr);
    ScriptTake take;
    ASSERT_TRUE(SCRIPT_readTake(bank, "S", &take));
    ASSERT_EQ(take.entries.size(), std::size_t(kScriptActorEntries));
    EXPECT_EQ(take.entries.back().sequence, bank.FindSequence("T24")) << "the first 25, in bank order";
}

// --- the engine playing a shot over a pack with this bank ---------------------

struct RecordingHost : ScriptEngineHost {
    std::int32_t MatchTick() const override { return tick; }
    struct Cast : ScriptCastView {
        bool RolePlayer(std::int32_t role, std::int32_t* team, std::int32_t* index) const override {
            if (role != 1) return false;
            *team = 0;
            *index = 9;
            return true;
        }
    } cast;
    const ScriptCastView& CastView() const override { return cast; }
    void PlaceActor(const ScriptActorEntry& e, float x, float, float z, float, bool) override {
        placed.push_back({e.team, e.player, x, z, e.sequence != nullptr, ScriptEngine::Get()->ShotFirstFrame()});
    }
    void SetScriptCamera(const float eye[3], const float[3], float, float roll) override {
        eyeX.push_back({tick, eye[0]});
        rolls.push_back(roll);
    }
    std::vector<float> rolls;
    void MoveBall(const float at[3], const float* bound) override {
        ball.push_back({tick, at[0], at[1], at[2], bound[0], bound[1], bound[2]});
    }
    void MarkCut() override { cuts.push_back(tick); }
    void FreezeHighlights() override {
        if (ScriptEngine::Get()->GetState() == 4) ++freezesWhilePlaying;
        else ++freezesElsewhere;
    }
    int freezesWhilePlaying = 0, freezesElsewhere = 0;
    void SendEvent(std::int32_t id, const void* payload, std::size_t bytes) override {
        if (id == 150 && bytes == 4) moods.push_back({tick, *static_cast<const std::int32_t*>(payload)});
    }
    void ScheduleOverlay(std::int32_t overlay, std::int32_t, std::int32_t) override {
        overlays.push_back(overlay);
        featured = ScriptEngine::Get()->GetFeaturedActor();
    }
    void UseScriptCamera() override { ++cameraSwitches; }
    void SetDepthOfField(const ScriptDepthOfField& d) override {
        dof.push_back({tick, d.distance, d.aperture});
        // What the renderer's frame reads is what the host was given.
        ScriptDepthOfField seen{};
        if (!ScriptEngine::Get()->CurrentDepthOfField(&seen) || seen.distance != d.distance ||
            seen.farLimit != d.farLimit || seen.aperture != d.aperture)
            ++dofMismatches;
    }
    void ResetDepthOfField() override { dofResets.push_back(tick); }
    struct Dof {
        std::int32_t tick;
        float distance, aperture;
    };
    std::vector<Dof> dof;
    std::vector<std::int32_t> dofResets;
    int dofMismatches = 0;
    struct Placed {
        std::int32_t team, player;
        float x, z;
        bool track;
        std::int32_t from;
    };
    std::int32_t tick = 0;
    std::vector<Placed> placed;
    std::vector<std::pair<std::int32_t, float>> eyeX;
    struct Ball {
        std::int32_t tick;
        float x, y, z;
        float toX, toY, toZ;  // where its flight ends
    };
    std::vector<Ball> ball;
    std::vector<std::int32_t> cuts, overlays;
    std::vector<std::pair<std::int32_t, std::int32_t>> moods;
    std::int32_t featured = -2, cameraSwitches = 0;
    bool roleDuring = false, roleAfter = true, dofAfter = true;
};

class TakePlayback : public PackFolderTest {
protected:
    void TearDown() override {
        ScriptEngine::Destroy();
        ScriptTable::Destroy();
        PackFolderTest::TearDown();
    }
    void WritePack(const std::vector<std::uint8_t>& bank) {
        const archivewriter::Bytes big = archivewriter::WriteBig({{"shot_a.bnk", bank}});
        std::ofstream(dir_ / "shot_a.viv", std::ios::binary)
            .write(reinterpret_cast<const char*>(big.data()), std::streamsize(big.size()));
    }
    // Plays a script of one shot (frames first to 60) to its end.
    void Play(RecordingHost& host, std::int16_t first) {
        using namespace scriptfixture;
        const archivewriter::Bytes packed =
            Packed({Record{0, 0, 4, 0, {Shot(1, first, 60, 1)}}}, {"SCRIPT", "shot_a"});
        ScriptEngine* e = StartFirstScript(packed, &host);
        ASSERT_NE(e, nullptr);
        for (; e->GetState() != 0 && host.tick < 200; ++host.tick) {
            e->Update();
            if (e->GetState() == 4 && host.tick == 5) host.roleDuring = e->HasActorRole(1) && !e->HasActorRole(4);
        }
        host.roleAfter = e->HasActorRole(1);
        ScriptDepthOfField after{};
        host.dofAfter = e->CurrentDepthOfField(&after);
    }
    TestSettingsStore settings_;
};

TEST_F(TakePlayback, TheShotPlaysItsCastCameraBallAndCommands) {
    WritePack(Image(kBank));
    RecordingHost host;
    Play(host, 0);
    ASSERT_EQ(host.placed.size(), 2u);
    EXPECT_EQ(host.placed[0].team, 0);
    EXPECT_EQ(host.placed[0].player, 9) << "role 1 binds the scorer";
    EXPECT_TRUE(host.placed[0].track);
    EXPECT_FLOAT_EQ(host.placed[0].x, 100);
    EXPECT_FLOAT_EQ(host.placed[0].z, 200);
    EXPECT_EQ(host.placed[1].team, 1);
    EXPECT_EQ(host.placed[1].player, 0) << "role 2 binds the keeper";
    EXPECT_EQ(host.cameraSwitches, 1);
    EXPECT_GE(host.freezesWhilePlaying, 60) << "each tick of the path keeps the highlight recording frozen";
    EXPECT_EQ(host.freezesElsewhere, 0);
    EXPECT_TRUE(host.roleDuring);
    EXPECT_FALSE(host.roleAfter);
    // The shot starts in the tick it is started in (tick 0 is frame 0); the
    // eye moves 1 a frame from 10.
    ASSERT_GE(host.eyeX.size(), 50u);
    for (const auto& [tick, x] : host.eyeX)
        if (tick <= 59) EXPECT_NEAR(x, 10.0f + float(tick), 1e-3f) << tick;
    // The shot's start and the camera's cut key at frame 30 mark cuts; the
    // others are the end's.
    ASSERT_GE(host.cuts.size(), 2u);
    EXPECT_EQ(host.cuts[0], 0);
    EXPECT_EQ(host.cuts[1], 30);
    // The ball: at its start until frame 10, then to (300, 40, 0) by frame 20.
    auto ballAt = [&](std::int32_t tick) {
        for (const RecordingHost::Ball& b : host.ball)
            if (b.tick == tick) return b;
        return RecordingHost::Ball{-1, 0, 0, 0, 0, 0, 0};
    };
    EXPECT_FLOAT_EQ(ballAt(5).x, 100);
    EXPECT_FLOAT_EQ(ballAt(5).z, 210);
    EXPECT_NEAR(ballAt(15).x, 200, 1e-2f);
    EXPECT_NEAR(ballAt(15).y, 20, 1e-2f);
    EXPECT_NEAR(ballAt(15).z, 105, 1e-2f);
    EXPECT_NEAR(ballAt(30).x, 300, 1e-2f);
    EXPECT_NEAR(ballAt(30).z, 0, 1e-2f);
    // Where it is bound: where it lies before the key, the key's target
    // during it and after.
    EXPECT_FLOAT_EQ(ballAt(5).toX, 100);
    EXPECT_FLOAT_EQ(ballAt(5).toZ, 210);
    for (std::int32_t t : {10, 15, 19, 30}) {
        EXPECT_NEAR(ballAt(t).toX, 300, 1e-2f) << t;
        EXPECT_NEAR(ballAt(t).toY, 40, 1e-2f) << t;
        EXPECT_NEAR(ballAt(t).toZ, 0, 1e-2f) << t;
    }
    // The depth of field follows the script camera: focused at the eye's
    // distance from the target (the origin: channels 3 to 5 have no keys),
    // the eye 500 high (channel 1's default) and at z 0; aperture channel
    // 8's default. The renderer's own comes back at the shot's start and the
    // script's end.
    bool dofAt20 = false;
    for (const RecordingHost::Dof& d : host.dof)
        if (d.tick == 20) {
            dofAt20 = true;
            EXPECT_NEAR(d.distance, std::hypot(30.0f, 500.0f), 1e-2f);
            EXPECT_FLOAT_EQ(d.aperture, 0.5f);
        }
    EXPECT_TRUE(dofAt20);
    ASSERT_GE(host.dofResets.size(), 2u);
    EXPECT_EQ(host.dofResets.front(), 0);
    EXPECT_EQ(host.dofResets.back(), 60) << "the script ends with its one shot";
    EXPECT_EQ(host.dofMismatches, 0);
    EXPECT_FALSE(host.dofAfter) << "nothing left for the renderer once the script ended";
    // The track's commands: the overlay at frame 4 names the scorer as the
    // featured actor, the crowd mood 2 at frame 8.
    EXPECT_EQ(host.overlays, (std::vector<std::int32_t>{5}));
    EXPECT_EQ(host.featured, 9);
    ASSERT_EQ(host.moods.size(), 2u);
    EXPECT_EQ(host.moods[0], (std::pair<std::int32_t, std::int32_t>{8, 2}));
    EXPECT_EQ(host.moods[1], (std::pair<std::int32_t, std::int32_t>{50, 3})) << "the camera track's command";
}

TEST_F(TakePlayback, ALaterFirstFrameStartsTracksAndCameraThere) {
    WritePack(Image(kBank));
    RecordingHost host;
    Play(host, 25);
    ASSERT_EQ(host.placed.size(), 2u);
    EXPECT_EQ(host.placed[0].from, 25);
    ASSERT_FALSE(host.eyeX.empty());
    EXPECT_NEAR(host.eyeX.front().second, 35.0f, 1e-3f);
    // The commands before the first frame run as the shot starts.
    EXPECT_EQ(host.overlays, (std::vector<std::int32_t>{5}));
    ASSERT_EQ(host.moods.size(), 2u);
    EXPECT_EQ(host.moods[0].first, 0);
}

// The sample bank with one more key on its camera track.
std::string BankWithCameraKey(const char* key) {
    std::string bank = kBank;
    bank.insert(bank.find("  tag 37 50 2 3 0 0\n"), key);
    return bank;
}

TEST_F(TakePlayback, ACameraWithoutApertureGivesNoDepthOfField) {
    // Channel 8 keyed to 0 would divide the lens by zero.
    WritePack(Image(BankWithCameraKey("  camkey time=0 channel=8 in=0 out=0\n")));
    RecordingHost host;
    Play(host, 0);
    EXPECT_FALSE(host.eyeX.empty()) << "the camera still plays";
    EXPECT_TRUE(host.dof.empty());
}

TEST_F(TakePlayback, TheCameraRollsByChannelSevenInRadians) {
    WritePack(Image(BankWithCameraKey("  camkey time=0 channel=7 in=30 out=30\n")));
    RecordingHost host;
    Play(host, 0);
    ASSERT_FALSE(host.rolls.empty());
    for (float roll : host.rolls) EXPECT_NEAR(roll, 30.0f * 3.14159265f / 180.0f, 1e-5f);
}

TEST_F(TakePlayback, ARefusedBankPlaysTheShotWithoutActors) {
    WritePack(std::vector<std::uint8_t>(64, 0xEE));
    RecordingHost host;
    Play(host, 0);
    EXPECT_TRUE(host.placed.empty());
    EXPECT_TRUE(host.eyeX.empty());
    EXPECT_TRUE(host.ball.empty());
    EXPECT_TRUE(host.dof.empty()) << "no script camera, no depth of field";
    EXPECT_GE(host.tick, 60) << "the shot still runs its frames";
}

}  // namespace
