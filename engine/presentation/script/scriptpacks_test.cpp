// The pack slots: whole buffer or alternating halves, the in-memory archive
// for the first slot, refused packs that do not fit, delayed releases.
#include "engine/presentation/script/scriptpacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/filesys.h"
#include "engine/presentation/script/scriptpacks_testing.h"
#include "tools/archive/archivewriter.h"

namespace fs = std::filesystem;

namespace {

class Packs : public PackFolderTest {
protected:
    // A pack with one member of the given size.
    std::string Write(const std::string& shot, std::size_t bytes) {
        const archivewriter::Bytes big = archivewriter::WriteBig({{shot + ".bnk", archivewriter::Bytes(bytes, 7)}});
        const fs::path p = dir_ / (shot + ".viv");
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(big.data()), std::streamsize(big.size()));
        return p.string();
    }
};

bool HasMember(const ScriptPackSlot& s, const char* name) {
    return s.archive && ARCHIVE_memberByName(s.archive, s.archiveSize, name) != nullptr;
}

}  // namespace

TEST_F(Packs, OneShotUsesTheWholeBufferTwoShotsAlternateHalves) {
    Write("A", 200000);
    Write("B", 1000);
    Write("C", 1000);
    ScriptPackLoader loader;
    loader.SetPackFolder(Folder());
    loader.LayOut({"A"});
    EXPECT_EQ(loader.ReadSize(), 339968u) << "0x53000, the whole pack buffer";
    ASSERT_TRUE(loader.Slot(0).loaded);
    EXPECT_FALSE(loader.Slot(0).refused) << "200000 bytes fit the whole buffer";
    EXPECT_TRUE(HasMember(loader.Slot(0), "A.bnk"));

    loader.LayOut({"B", "C"});
    EXPECT_EQ(loader.ReadSize(), 169984u) << "0x29800, half of it";
    EXPECT_EQ(loader.Part(1) - loader.Part(0), 169984);
    ASSERT_TRUE(loader.Slot(0).loaded);
    EXPECT_EQ(loader.Slot(0).half, 0);
    EXPECT_EQ(loader.Slot(0).archive, loader.Part(0));
    EXPECT_FALSE(loader.Slot(1).loaded) << "one read at a time";
    loader.Pump(true);
    ASSERT_TRUE(loader.Slot(1).loaded);
    EXPECT_EQ(loader.Slot(1).half, 1) << "the next pack reads into the other half";
    EXPECT_EQ(loader.Slot(1).archive, loader.Part(1));
    EXPECT_TRUE(HasMember(loader.Slot(1), "C.bnk"));
}

TEST_F(Packs, APackLargerThanItsPartIsRefused) {
    Write("BIG", 200000);
    Write("D", 1000);
    ScriptPackLoader loader;
    loader.SetPackFolder(Folder());
    loader.LayOut({"BIG", "D"});
    EXPECT_TRUE(loader.Slot(0).loaded);
    EXPECT_TRUE(loader.Slot(0).refused) << "two shots give each pack 169984 bytes";
    EXPECT_EQ(loader.Slot(0).archive, nullptr);
    loader.LayOut({"MISSING"});
    EXPECT_TRUE(loader.Slot(0).refused);
}

TEST_F(Packs, TheFirstSlotComesFromTheMemoryArchive) {
    const archivewriter::Bytes inner = archivewriter::WriteBig({{"M.bnk", archivewriter::Bytes(64, 1)}});
    const archivewriter::Bytes plmotion = archivewriter::WriteBig({{"M.viv", inner}, {"N.viv", inner}});
    ScriptPackLoader loader;
    loader.SetPackFolder(Folder());
    loader.SetMemoryArchive(plmotion.data(), plmotion.size());
    Write("N", 500);
    loader.LayOut({"M", "N"});
    ASSERT_TRUE(loader.Slot(0).loaded);
    EXPECT_TRUE(loader.Slot(0).fromMemory);
    EXPECT_EQ(loader.Slot(0).handle, -1);
    EXPECT_TRUE(HasMember(loader.Slot(0), "M.bnk"));
    loader.Pump(true);
    EXPECT_FALSE(loader.Slot(1).fromMemory) << "only the first slot is taken from memory";
    EXPECT_TRUE(loader.Slot(1).loaded);
    // The release waits 20 pumps; then the memory archive is freed.
    loader.ScheduleRelease(0);
    for (int i = 0; i < 19; ++i) loader.Pump(false);
    EXPECT_TRUE(loader.Slot(0).wanted);
    loader.Pump(false);
    EXPECT_FALSE(loader.Slot(0).wanted);
    EXPECT_FALSE(loader.HasMemoryArchive());
}

// A pack read from a file is told to the access's listener, begin and end;
// a member of the in-memory archive is no file access.
TEST_F(Packs, EveryPackReadFromAFileIsAFileAccess) {
    struct Counted : ScriptPackAccess {
        int begins = 0, ends = 0;
        void FileAccessBegins() override { ++begins; }
        void FileAccessEnds() override {
            EXPECT_EQ(ends + 1, begins);
            ++ends;
        }
    } access;
    const archivewriter::Bytes inner = archivewriter::WriteBig({{"M.bnk", archivewriter::Bytes(64, 1)}});
    const archivewriter::Bytes plmotion = archivewriter::WriteBig({{"M.viv", inner}});
    Write("F", 500);
    ScriptPackLoader loader;
    loader.SetPackFolder(Folder());
    loader.SetAccess(&access);
    loader.SetMemoryArchive(plmotion.data(), plmotion.size());
    loader.LayOut({"M", "F"});
    EXPECT_EQ(access.begins, 0) << "the first pack comes from memory";
    loader.Pump(true);
    ASSERT_TRUE(loader.Slot(1).loaded);
    EXPECT_EQ(access.begins, 1);
    EXPECT_EQ(access.ends, 1);
}

// --- the engine over packs: cast, placement, lighting ----------------------------

#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/presentation/script/scriptfixture_testing.h"
#include "engine/sim/players/ssrand.h"

namespace {

struct TakeHost : ScriptEngineHost {
    std::int32_t MatchTick() const override { return tick; }
    bool ReadTake(const char* shotName, const std::uint8_t*, std::uint32_t, ScriptTake* take) override {
        names.push_back(shotName);
        ScriptActorEntry a;
        a.teamRule = 1;
        a.role = 2;
        a.start[0] = 30;
        a.start[2] = 40;
        a.facing = 0.1f;
        take->entries.assign(30, ScriptActorEntry{});
        take->entries[0] = a;
        for (std::size_t i = 1; i < take->entries.size(); ++i) take->entries[i].teamRule = 2;
        return true;
    }
    void PlaceActor(const ScriptActorEntry& e, float x, float, float z, float facing, bool mirrored) override {
        placed.push_back({e.team, e.player, x, z, facing, mirrored});
        countsDuringShot[0] = counts[0];
    }
    FlipInputs FlipInputsFor(std::int32_t situation) const override {
        FlipInputs in;
        in.situation = situation;
        in.restartSpotZ = -5;  // a corner at the -z end: half a turn
        in.pitchHalfX = 3360;
        in.pitchHalfZ = 5040;
        return in;
    }
    std::int32_t OnPitchCount(int team) const override { return counts[team]; }
    void SetOnPitchCount(int team, std::int32_t n) override { counts[team] = n; }
    bool Night() const override { return true; }
    std::int32_t Stadium() const override { return 7; }
    std::int32_t LightingIndex() const override { return 1; }
    void ApplyLightingSet(const std::vector<float>& n, bool, float halfTurn) override {
        lighting.push_back(int(n.size()));
        lightingTurn = halfTurn;
    }
    void SetLuminosity(const LuminosityBytes& b) override { luminosity.push_back(b.level); }
    struct Placed {
        std::int32_t team, player;
        float x, z, facing;
        bool mirrored;
    };
    std::int32_t tick = 0;
    std::int32_t counts[2] = {9, 10};
    std::int32_t countsDuringShot[2] = {0, 0};
    std::vector<std::string> names;
    std::vector<Placed> placed;
    std::vector<int> lighting;
    std::vector<std::int32_t> luminosity;
    float lightingTurn = 0;
};

std::string Numbers(int n, float first) {
    std::string t = std::to_string(first);
    for (int i = 1; i < n; ++i) t += " 1";
    return t;
}

}  // namespace

class EnginePacks : public Packs {
protected:
    void WriteCornerPack() {
        auto text = [](const std::string& s) { return archivewriter::Bytes(s.begin(), s.end()); };
        const archivewriter::Bytes big = archivewriter::WriteBig({
            {"corner_a.bnk", archivewriter::Bytes(16, 0)},
            {"corner_a.nl.pc.set", text(Numbers(40, 1))},
            {"corner_a.nl7.pc.set", text(Numbers(41, 1))},
            {"corner_a.nl.pc.set", text(Numbers(42, 1))},
            {"corner_a.lum.pc.set", text("71 50")},
        });
        std::ofstream(dir_ / "corner_a.viv", std::ios::binary)
            .write(reinterpret_cast<const char*>(big.data()), std::streamsize(big.size()));
    }
    void Run(TakeHost& host, std::int16_t situation) {
        using namespace scriptfixture;
        const archivewriter::Bytes packed =
            Packed({Record{0, 0, situation, 0, {Shot(1, 0, 60, 1), Transition(4, 45)}}}, {"SCRIPT", "corner_a"});
        ScriptEngine* e = StartFirstScript(packed, &host);
        ASSERT_NE(e, nullptr);
        while (e->GetState() != 0 && host.tick < 200) {
            e->Update();
            ++host.tick;
        }
        ScriptEngine::Destroy();
        ScriptTable::Destroy();
    }
    TestSettingsStore settings;
};

TEST_F(EnginePacks, ASituationFourShotIsCastPlacedAndLit) {
    WriteCornerPack();
    SSRand::Seed(21);
    TakeHost host;
    Run(host, 4);
    ASSERT_EQ(host.names, (std::vector<std::string>{"CORNER_A"}));
    ASSERT_EQ(host.placed.size(), std::size_t(kScriptActorEntries)) << "tracks beyond 25 are left out";
    // The goalkeeper's track: home index 0; situation 4 places takes as
    // they are.
    EXPECT_EQ(host.placed[0].team, 0);
    EXPECT_EQ(host.placed[0].player, 0);
    EXPECT_FLOAT_EQ(host.placed[0].x, 30);
    EXPECT_FLOAT_EQ(host.placed[0].z, 40);
    EXPECT_FALSE(host.placed[0].mirrored);
    // Eleven away players are on the pitch for the shot: ten outfield
    // players are cast, the rest of the 24 away tracks keep no player.
    int away = 0;
    for (const auto& p : host.placed) away += p.team == 1 && p.player >= 1;
    EXPECT_EQ(away, 10);
    EXPECT_EQ(host.countsDuringShot[0], 11);
    EXPECT_EQ(host.counts[0], 9) << "the counts come back after the item";
    EXPECT_EQ(host.counts[1], 10);
    // The generic night set, then the stadium's set; the second generic one
    // comes after it and is skipped.
    EXPECT_EQ(host.lighting, (std::vector<int>{40, 41}));
    EXPECT_FLOAT_EQ(host.lightingTurn, 0.0f);
    EXPECT_EQ(host.luminosity, (std::vector<std::int32_t>{30}));
}

TEST_F(EnginePacks, LuminositySmokeSwitchesTablesOff) {
    WriteCornerPack();
    Settings::Instance().SetInt("SCRIPT_LUMINOSITY_SMOKE", 1);
    TakeHost host;
    Run(host, 3);
    EXPECT_TRUE(host.luminosity.empty());
    EXPECT_EQ(host.countsDuringShot[0], 9) << "only situation 4 forces eleven";
    // A corner at the -z end: the take turns half a turn about the origin.
    ASSERT_FALSE(host.placed.empty());
    EXPECT_FLOAT_EQ(host.placed[0].x, -30);
    EXPECT_FLOAT_EQ(host.placed[0].z, -40);
    EXPECT_FLOAT_EQ(host.placed[0].facing, 0.6f);
    EXPECT_FALSE(host.placed[0].mirrored);
    EXPECT_FLOAT_EQ(host.lightingTurn, -0.5f);
}

// A script dropped while its first shot plays gives that shot's pack back
// after the release delay and streams none of the packs still to come.
TEST_F(EnginePacks, AStoppedScriptReleasesItsPackAndStreamsNoMore) {
    using namespace scriptfixture;
    Write("sa", 1000);
    Write("sb", 1000);
    Write("sc", 1000);
    TakeHost host;
    const archivewriter::Bytes packed = Packed(
        {Record{0, 0, 4, 0, {Shot(1, 0, 60, 1), Shot(2, 0, 60, 1), Shot(3, 0, 60, 1)}}}, {"SCRIPT", "sa", "sb", "sc"});
    ScriptEngine* e = StartFirstScript(packed, &host);
    ASSERT_NE(e, nullptr);
    for (int i = 0; i < 3; ++i) e->Update();
    ASSERT_EQ(e->GetState(), 4);
    // The next pack's read finishes (the reads are asynchronous).
    e->Packs().Pump(true);
    const ScriptPackLoader& packs = e->Packs();
    ASSERT_EQ(packs.SlotCount(), 3);
    ASSERT_TRUE(packs.Slot(0).loaded && packs.Slot(0).archive);
    ASSERT_TRUE(packs.Slot(1).loaded) << "the next pack streams while the first plays";
    ASSERT_FALSE(packs.Slot(2).loaded || packs.Slot(2).loading) << "two packs at a time";
    e->Stop();
    // The release waits 20 pump calls, one an update.
    for (int i = 1; i < 20; ++i) {
        e->Update();
        ASSERT_NE(packs.Slot(0).archive, nullptr) << "released early, after " << i << " pumps";
    }
    e->Update();
    EXPECT_EQ(e->GetState(), 0);
    EXPECT_EQ(packs.Slot(0).archive, nullptr) << "released after the delay";
    EXPECT_EQ(packs.Slot(0).releaseCountdown, 0);
    for (int i = 0; i < 10; ++i) e->Update();
    EXPECT_FALSE(packs.Slot(2).loaded || packs.Slot(2).loading) << "the dropped script's last pack was read";
    ScriptEngine::Destroy();
    ScriptTable::Destroy();
}

#include "tools/animbank-build/animbank.h"

// A bank goes with its pack: the first shot's take comes from its pack's
// bank, the second's from elsewhere; when the first pack is released the
// bank is made again from the pack still in use.
TEST_F(EnginePacks, AReleasedPacksBankIsMadeAgainFromThePackInUse) {
    using namespace scriptfixture;
    std::vector<std::uint8_t> bank;
    std::string error;
    ASSERT_TRUE(animbank::Build("seq canned A end=0,0,100\n  key end=60 limit=60\n", &bank, &error)) << error;
    for (const char* shot : {"ba", "bb"}) {
        const archivewriter::Bytes big =
            archivewriter::WriteBig({{std::string(shot) + ".bnk", archivewriter::Bytes(bank.begin(), bank.end())}});
        std::ofstream(dir_ / (std::string(shot) + ".viv"), std::ios::binary)
            .write(reinterpret_cast<const char*>(big.data()), std::streamsize(big.size()));
    }
    struct SecondFromHost : TakeHost {
        bool ReadTake(const char* shotName, const std::uint8_t* p, std::uint32_t n, ScriptTake* take) override {
            return std::string(shotName) == "BB" && TakeHost::ReadTake(shotName, p, n, take);
        }
    } host;
    const archivewriter::Bytes packed =
        Packed({Record{0, 0, 4, 0, {Shot(1, 0, 30, 1), Shot(2, 0, 200, 1)}}}, {"SCRIPT", "ba", "bb"});
    ScriptEngine* e = StartFirstScript(packed, &host);
    ASSERT_NE(e, nullptr);
    for (int i = 0; i < 3; ++i, ++host.tick) e->Update();
    ASSERT_EQ(e->BankSlot(), 0) << "the first shot's bank";
    // The host's take is asked for (and named) only for the second shot.
    for (int i = 0; i < 400 && host.names.empty(); ++i, ++host.tick) {
        e->Update();
        e->Packs().Pump(true);
    }
    ASSERT_EQ(host.names, (std::vector<std::string>{"BB"})) << "the second shot started";
    EXPECT_EQ(e->BankSlot(), 0) << "its take came from the host";
    for (int i = 0; i < 20; ++i, ++host.tick) e->Update();
    ASSERT_EQ(e->Packs().Slot(0).archive, nullptr) << "the first pack was released";
    EXPECT_EQ(e->BankSlot(), 1);
    ScriptEngine::Destroy();
    ScriptTable::Destroy();
}

// --- a pack's event rules ------------------------------------------------------------

#include "engine/data/ebo/ebocontext.h"
#include "engine/sim/players/anim/gwgl_names.h"
#include "tools/ebo-write/ebowriter.h"

namespace {
std::vector<std::int32_t> g_ruleLoads, g_ruleUnloads;
std::int32_t RuleValue(void* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
}  // namespace

// A shot's pack registers its ".ebo" members with the animation runtime's
// data-object system while it plays and takes them back when the script
// ends; an image the runtime refuses is left out.
TEST_F(EnginePacks, AShotsEventRulesAreRegisteredWhileItsPackIsInUse) {
    ASSERT_EQ(GwglAnim::CreateDataObjectSystem(), 1);
    EboManager& m = GwglAnim::GetDataObjectSystem()->manager;
    if (!m.FindStructDefinition("PackRuleFixture")) ASSERT_EQ(m.AddRules("PackRuleFixture { i32 value; }"), 1);
    ASSERT_EQ(m.SetRuleCallbacks("PackRuleFixture", [](void* p) { g_ruleLoads.push_back(RuleValue(p)); },
                                 [](void* p) { g_ruleUnloads.push_back(RuleValue(p)); }),
              1);
    auto image = [](int value) {
        ebowrite::Output out;
        std::string error;
        EXPECT_TRUE(ebowrite::Build("type PackRuleFixture\nblock\nentry 0\nrecord i32=" + std::to_string(value) + "\n",
                                    &out, &error))
            << error;
        return archivewriter::Bytes(out.image.begin(), out.image.end());
    };
    const archivewriter::Bytes big = archivewriter::WriteBig({
        {"ra.bnk", archivewriter::Bytes(16, 0)},
        {"ra.ebo", image(5)},
        {"ra_bad.ebo", archivewriter::Bytes(40, 0xEE)},
        {"ra_more.ebo", image(7)},
    });
    std::ofstream(dir_ / "ra.viv", std::ios::binary)
        .write(reinterpret_cast<const char*>(big.data()), std::streamsize(big.size()));
    g_ruleLoads.clear();
    g_ruleUnloads.clear();
    using namespace scriptfixture;
    TakeHost host;
    const archivewriter::Bytes packed =
        Packed({Record{0, 0, 4, 0, {Shot(1, 0, 60, 1), Transition(4, 45)}}}, {"SCRIPT", "ra"});
    ScriptEngine* e = StartFirstScript(packed, &host);
    ASSERT_NE(e, nullptr);
    for (int i = 0; i < 3; ++i) e->Update();
    EXPECT_EQ(g_ruleLoads, (std::vector<std::int32_t>{5, 7})) << "the refused image is skipped";
    EXPECT_TRUE(g_ruleUnloads.empty()) << "held while the shot plays";
    while (e->GetState() != 0 && host.tick < 400) {
        e->Update();
        ++host.tick;
    }
    EXPECT_EQ(e->GetState(), 0);
    std::sort(g_ruleUnloads.begin(), g_ruleUnloads.end());
    EXPECT_EQ(g_ruleUnloads, (std::vector<std::int32_t>{5, 7})) << "taken back when the script ends";
    EXPECT_EQ(g_ruleLoads.size(), 2u) << "registered once for the shot";
    ScriptEngine::Destroy();
    ScriptTable::Destroy();
    m.SetRuleCallbacks("PackRuleFixture", nullptr, nullptr);
}
