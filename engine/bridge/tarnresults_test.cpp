// The end of a match and its images: results, settings, statistics, the
// players found by id, the input record's four roads and the final
// formation word; the texture list, the referee, the heads-up image table's
// groups and its drawing.
#include "engine/bridge/callbackswrapper.h"
#include "engine/bridge/dakfactory.h"
#include "engine/bridge/matchtextures.h"
#include "engine/bridge/setup_testing.h"
#include "engine/bridge/tarnsetup.h"
#include "engine/platform/notice/onscreenmessage.h"
#include "engine/sim/match/rules/stats.h"

#include <string>
#include <vector>

namespace {

using setuptest::SetupFixture;

// Stands in for the client and records what HandOverInputRecord asks of it. The callbacks that
// these tests do not examine are empty or return a constant.
class IrClient final : public GWC::IDakCallbacks {
public:
    void OnRequest0(void*, GWC::DakCompletion) override {}
    void OnRequest1(void*, GWC::DakCompletion) override {}
    void OnMatchTick(std::int32_t const*) override {}
    void OnUserRecordReport(std::int32_t, std::int32_t, std::int32_t) override {}
    void OnMatchEventReport(GWC::DakEventRecord) override {}
    std::uint8_t OnCheckChatWord(char16_t const*) override { return 1; }
    void* OnRequestAllocateIRData(std::uint32_t size) override
    {
        // The request is noted before a refusal, so a test can tell a client that said no from one
        // that was never asked. The spare byte keeps the buffer non-empty, and its pointer usable,
        // even for a size of 0.
        asked.push_back(size);
        buffer.assign(size + 1, 0);
        return refuse ? nullptr : buffer.data();
    }
    void OnReleaseIRData() override { ++released; }
    void OnReserved8() override {}
    void OnReserved9() override {}
    std::vector<std::uint32_t> asked;
    std::vector<std::uint8_t> buffer;
    int released = 0;
    bool refuse = false;
};

// Adds a client to the shared fixture. The factory is given the address of a member, so TearDown
// takes it back before the fixture and its client are destroyed.
class SetupResults : public SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        GWC::DakFactory::Instance().SetCallbacks(&client);
    }
    void TearDown() override
    {
        GWC::DakFactory::Instance().SetCallbacks(nullptr);
        SetupFixture::TearDown();
    }
    IrClient client;
    GWC::MatchResultsState results {};
};

TEST_F(SetupResults, MatchLevelResultsSettingsAndTables)
{
    results.forfeited = 1;
    results.gameSeconds = 5400;
    results.extraTime = 1;
    results.penaltyKicks = 1;
    for (int i = 0; i < 7; ++i)
        results.counters[i] = 10 + i;
    // The values go into the last or first element of their tables. A wrong offset or a short copy
    // in MatchFinished would therefore miss the positions checked below.
    results.listA[39][6] = 77;
    results.listB[0][0] = 88;
    results.tableE[3999] = 9;
    results.shootout[75] = 4;
    results.listFCount = 60;
    results.listF[59][2] = 66;
    S().SetInt("OPTIONS/CAMERA", 5);
    S().SetInt("OPTIONS/CAMERA_HEIGHT", 40);
    S().SetInt("OPTIONS/GAMESFXVOLUME", 12);
    // The record starts with a camera other than the store's 5, so the check below passes only if
    // the store's value is copied over it.
    record->mGameSettings.camera = 10;
    Callback().MatchFinished(results);
    EXPECT_EQ(record->isForfeited, 1);
    EXPECT_EQ(record->mGameTimeInSeconds, 5400);
    EXPECT_EQ(record->mGameWentToPenaltyKicks, 1);
    EXPECT_EQ(record->resultCounts[6], 16);
    EXPECT_EQ(record->mGameSettings.camera, 5);
    EXPECT_EQ(record->mGameSettings.cameraHeight, 40);
    EXPECT_EQ(record->mGameSettings.sfxVolume, 12);
    // Reads a word by its raw byte offset from the start of the record, as a reader that knows
    // only the layout would. This checks the offsets independently of the field names, and memcpy
    // avoids an aliasing problem.
    auto word = [&](std::size_t offset) {
        std::int32_t w;
        std::memcpy(&w, reinterpret_cast<std::uint8_t const*>(record.get()) + offset, 4);
        return w;
    };
    // The last word of list A, 4 bytes before list B begins: 0x28574 + 1120 is 0x289D4, the offset
    // read on the next line.
    EXPECT_EQ(word(0x28574 + 1120 - 4), 77);
    EXPECT_EQ(word(0x289D4), 88);
    EXPECT_EQ(reinterpret_cast<std::uint8_t const*>(record.get())[0x29704 + 3999], 9);
    EXPECT_EQ(reinterpret_cast<std::uint8_t const*>(record.get())[0x2A6A4 + 75], 4);
    EXPECT_EQ(word(0x2A6F0), 60);
    // Sixty items of three 4-byte words take 720 bytes, so this is the third word of item 59.
    EXPECT_EQ(word(0x2A6F4 + 720 - 4), 66);
}

TEST_F(SetupResults, PlayersAreFoundByTheirDatabaseId)
{
    Squad(0, 3);
    // The ids are changed before ApplySetup and ApplyKits, so the engine players are built from a
    // squad that already holds the duplicate.
    record->teams[0].players[1].dbId = record->teams[0].players[0].dbId; // the same id twice
    record->teams[0].players[2].dbId = 999;                               // an id no engine player has
    Callback().ApplySetup(1, 2);
    TEAM_DATA_T block {};
    Callback().ApplyKits(&block, 0, 0);
    GWC::EnginePlayer* players = GWC::TheMatchSetup().players[0];
    players[0].stats.numGoals = 3;
    players[0].morale = 70;
    players[1].stats.numGoals = 5;
    // Renaming the third engine player leaves id 999 of slot 2 without a match. The slot must then
    // take player 0's 3 goals and not the 9 stored at its own index.
    players[2].dbId = 12345;
    players[2].stats.numGoals = 9;
    GWC::TheMatchSetup().teams[0].stats[0][16] = 2; // numGoals of the team block
    Callback().MatchFinished(results);
    Tarn::SPlayer const* slots = record->teams[0].players;
    EXPECT_EQ(slots[0].playerStats.numGoals, 3);
    // Slot 1 shares its id with slot 0 and the search stops at the first hit, so the 5 goals of
    // engine player 1 reach no slot.
    EXPECT_EQ(slots[1].playerStats.numGoals, 3);
    EXPECT_EQ(slots[2].playerStats.numGoals, 3);
    EXPECT_EQ(slots[2].morale, 70);
    EXPECT_EQ(record->teams[0].teamStats.numGoals, 2);
}

// The match flow's player entries reach the record through the engine
// players: each statistic into its own field of the slot.
TEST_F(SetupResults, ThePlayersMatchStatisticsReachTheirSlots)
{
    Squad(0, 2);
    Callback().ApplySetup(1, 2);
    TEAM_DATA_T block {};
    Callback().ApplyKits(&block, 0, 0);
    PLAYER_DATA_T e {};
    e.minutesPlayed = 90;
    e.booked = 1;
    // No two values in this table are equal, so a statistic copied into the wrong field shows up
    // as a wrong number.
    const struct {
        int stat;
        std::int32_t value;
        std::int32_t Tarn::SPlayerStats::*field;
    } cases[] = {
        {PS_SHOTS, 5, &Tarn::SPlayerStats::numShotAttempts},
        {PS_SHOTS_ON_TARGET, 4, &Tarn::SPlayerStats::numShotsOnGoal},
        {PS_GOALS, 2, &Tarn::SPlayerStats::numGoals},
        {PS_OWN_GOALS, 1, &Tarn::SPlayerStats::numOwnGoals},
        {PS_ASSISTS, 3, &Tarn::SPlayerStats::numAssists},
        {PS_PASS_ATTEMPTS, 40, &Tarn::SPlayerStats::numPassAttempts},
        {PS_PASSES, 31, &Tarn::SPlayerStats::numPasses},
        {PS_FOULS, 6, &Tarn::SPlayerStats::numFouls},
        {PS_FOULED, 7, &Tarn::SPlayerStats::numFoulsAgainst},
        {PS_TACKLE_ATTEMPTS, 11, &Tarn::SPlayerStats::numTackleAttempts},
        {PS_TACKLES, 8, &Tarn::SPlayerStats::numTackles},
        {PS_SAVES, 9, &Tarn::SPlayerStats::numSaves},
        {PS_CONCEDED_AS_KEEPER, 12, &Tarn::SPlayerStats::numGoalsConceded},
    };
    for (auto const& c : cases)
        e.stats[c.stat] = c.value;
    // The figures are put straight into the engine player. The MatchFinished overload used below
    // takes ready results and does not call CollectMatchResults, so nothing overwrites them from
    // the match flow.
    GWC::CopyPlayerStatistics(e, GWC::TheMatchSetup().players[0][1].stats);
    Callback().MatchFinished(results);
    Tarn::SPlayerStats const& got = record->teams[0].players[1].playerStats;
    for (auto const& c : cases)
        EXPECT_EQ(got.*c.field, c.value) << "statistic " << c.stat;
    EXPECT_EQ(got.numMinutesPlayed, 90);
    EXPECT_EQ(got.numYellowCards, 1);
    EXPECT_EQ(got.numRedCards, 0);
    // The neighbouring slot must stay at zero, which shows that the figures followed the player's
    // id and did not spread over the squad.
    EXPECT_EQ(record->teams[0].players[0].playerStats.numGoals, 0);
}

TEST_F(SetupResults, TheInputRecordsFourRoads)
{
    // The first group of flags is the input, and the numbers after it are the expected calls.
    // releasesToClient counts OnReleaseIRData on the client, while recorderReleases counts
    // InputRecordRelease on the services; no case expects both.
    struct Case {
        char const* name;
        char const* path;
        bool replay, flag, mode, verifies, refuse;
        std::size_t saves, asks, releasesToClient;
        int recorderReleases;
        bool flagAfter;
    };
    // The desynchronised playback has verifies set but its flag clear, so a flag that stays 0
    // shows that the verification was not used. In the refused case the client is asked once, but
    // nothing is released.
    const Case cases[] = {
        {"saved to the path", "replays/in.rec", false, false, false, false, false, 1, 0, 0, 0, false},
        {"a path that climbs out is not written", "../in.rec", false, false, false, false, false, 0, 0, 0, 0, false},
        {"a played-back match verified", "replays/in.rec", true, true, false, true, false, 0, 0, 0, 1, true},
        {"a played-back match that differs", "replays/in.rec", true, true, false, false, false, 0, 0, 0, 1, false},
        {"a desynchronised playback", "replays/in.rec", true, false, false, true, false, 0, 0, 0, 0, false},
        {"into the client's buffer", "", false, false, true, false, false, 0, 1, 1, 0, false},
        {"the client refuses the buffer", "", false, false, true, false, true, 0, 1, 0, 0, false},
        {"nothing asked", "", false, false, false, false, false, 0, 0, 0, 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Record, services and client are all reset for each case, so the counts start from zero.
        Tarn::InitParMatch(*record);
        Tarn::SGameSettings& gs = record->mGameSettings;
        Tarn::SetText(gs.inputRecordPath, c.path);
        gs.bReplayInputs = c.replay;
        gs.inputRecordFlag = c.flag;
        gs.bReportInputs = c.mode;
        services = setuptest::FakeServices {};
        services.verifies = c.verifies;
        services.recordSize = 640;
        // Assigning a fresh client keeps the object's address, so the pointer held by the factory
        // stays valid.
        client = IrClient {};
        client.refuse = c.refuse;
        Callback().MatchFinished(results);
        EXPECT_EQ(services.savedTo.size(), c.saves);
        EXPECT_EQ(client.asked.size(), c.asks);
        if (c.asks)
            EXPECT_EQ(client.asked[0], 640u);
        EXPECT_EQ(std::size_t(client.released), c.releasesToClient);
        EXPECT_EQ(services.releases, c.recorderReleases);
        EXPECT_EQ(gs.inputRecordFlag != 0, c.flagAfter);
    }
}

TEST_F(SetupResults, TheFinalFormationIsTheMostUsed)
{
    struct Case {
        std::int32_t counters[4];
        std::int32_t most;
    };
    // The cases reach each of the four returns. {5, 5, 2, 1} shows a tie going to the lower index,
    // and {-7, 0, 0, 0} shows index 1 winning because a negative first counter drops below zero.
    const Case cases[] = {{{5, 5, 2, 1}, 0}, {{-7, 0, 0, 0}, 1}, {{1, 2, 3, 3}, 2}, {{0, 0, 0, 4}, 3}, {{0, 0, 0, 0}, 0}};
    for (Case const& c : cases)
        EXPECT_EQ(GWC::MostUsedFormation(c.counters), c.most) << c.counters[0] << c.counters[1] << c.counters[2];
    // Only side 1 gets counters; side 0 keeps the fake's own and must end at 0, so swapped sides
    // would be noticed.
    std::memcpy(services.counters[1], cases[2].counters, sizeof services.counters[1]);
    Callback().MatchFinished(results);
    EXPECT_EQ(record->teams[1].matchResult, 2);
    EXPECT_EQ(record->teams[0].matchResult, 0);
}

// The texture manager's stand-in: every file loads as a 10 x 8 sprite whose
// texture names the slot it was loaded for; draws are recorded.
class RecordingHost final : public GWC::HudImageHost {
public:
    bool LoadWhole(char const* file, GWC::HudSprite& out) override
    {
        loads.push_back(file);
        out.width = 10;
        out.height = 8;
        // The number is the count of loads so far, so the first file loaded is texture 1.
        out.texture = int(loads.size());
        return true;
    }
    bool LoadFrame(char const* file, char const* frame, GWC::HudSprite& out) override
    {
        loads.push_back(std::string(file) + "#" + frame);
        // Frame 0006 is wider and frame 0011 lower than the rest, so the positions expected in the
        // help box test reveal which frame's size the layout used.
        out.width = std::strcmp(frame, "0006") == 0 ? 12 : 10;
        out.height = std::strcmp(frame, "0011") == 0 ? 4 : 8;
        out.texture = int(loads.size());
        return true;
    }
    void Draw(GWC::HudSprite const& s) override { draws.push_back({s.texture, s.x, s.y}); }
    void BeginBatch() override { ++batches; }
    float HudCentre() override { return 400.0f; }
    struct DrawCall {
        int texture;
        float x, y;
    };
    std::vector<std::string> loads;
    std::vector<DrawCall> draws;
    int batches = 0;
};

// The image table and the texture list outlive a single test, so both are emptied on the way in.
// The host is a member, so TearDown unhooks it before it is destroyed.
class SetupTextures : public SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        GWC::SetHudImageHost(&host);
        GWC::HudImages_Clear();
        GWC::MatchTextures_Reset();
        services.paths["fixed_textures:exit"] = "data2/gui/exit.fsh";
        services.paths["fixed_textures:exit_chi"] = "data2/gui/exit_chi.fsh";
        services.paths["fixed_textures:newb"] = "data2/gui/newb.fsh";
    }
    void TearDown() override
    {
        GWC::HudImages_Clear();
        GWC::SetHudImageHost(nullptr);
        SetupFixture::TearDown();
    }
    RecordingHost host;
};

// Adding returns the name's index, the old one for a repeated name, and -1 for a file that does
// not exist or when the list is full.
TEST_F(SetupTextures, TheListKeepsEachNameOnceAndHoldsThreeHundredAndTwenty)
{
    for (int i = 0; i < 321; ++i)
        services.files.insert("badge/" + std::to_string(i) + ".dds");
    EXPECT_EQ(GWC::MatchTextures_Add("badge/0.dds"), 0);
    EXPECT_EQ(GWC::MatchTextures_Add("badge/1.dds"), 1);
    EXPECT_EQ(GWC::MatchTextures_Add("badge/0.dds"), 0);
    EXPECT_EQ(GWC::MatchTextures_Add("badge/missing.dds"), -1);
    for (int i = 2; i < 320; ++i)
        ASSERT_EQ(GWC::MatchTextures_Add(("badge/" + std::to_string(i) + ".dds").c_str()), i);
    // File 320 does exist, so this -1 comes from the full list. A name already listed is still
    // found afterwards.
    EXPECT_EQ(GWC::MatchTextures_Add("badge/320.dds"), -1);
    EXPECT_EQ(GWC::MatchTextures_Add("badge/319.dds"), 319);
    EXPECT_EQ(GWC::MatchTextures_Count(), 320);
}

TEST_F(SetupTextures, TheRefereeAndTheItemsRunTimeFields)
{
    struct Case {
        std::uint32_t id;
        std::int32_t referee;
    };
    // Only id 0 gives -1005. The id with just the top bit set would be negative as a signed
    // number, and it must still count as a referee.
    const Case cases[] = {{0, -1005}, {1, -1006}, {7, -1006}, {0x80000000u, -1006}};
    for (Case const& c : cases) {
        record->refereeID = c.id;
        GWC::TheMatchSetup().teams[1].items[3].counter = 9;
        GWC::TheMatchSetup().teams[1].items[3].pad[4] = 1;
        Callback().ApplyTextures(1, 2);
        EXPECT_EQ(GWC::TheMatchSetup().description.referee, c.referee) << c.id;
        EXPECT_EQ(GWC::TheMatchSetup().teams[1].items[3].counter, 0);
        EXPECT_EQ(GWC::TheMatchSetup().teams[1].items[3].pad[4], 0);
        // An image table that is already built is not built again, so it is cleared for the next
        // case.
        GWC::HudImages_Clear();
    }
}

TEST_F(SetupTextures, WithoutTutorialOrOverlaysOnlyTheExitImage)
{
    services.files.insert("badge/a.dds");
    GWC::MatchTextures_Add("badge/a.dds");
    Callback().ApplyTextures(1, 2);
    EXPECT_EQ(GWC::HudImages_Count(0), 1);
    // Group 1 starts right after the single badge of group 0, and the load order is the same:
    // badge first, exit image second.
    EXPECT_EQ(GWC::HudImages_Start(1), 1);
    EXPECT_EQ(GWC::HudImages_Count(1), 1);
    ASSERT_EQ(host.loads.size(), 2u);
    EXPECT_EQ(host.loads[1], "data2/gui/exit.fsh");
    // Building again changes nothing, even with other names.
    char const* other[] = {"x.fsh", "y.fsh"};
    GWC::HudImages_Build(1, 2, other);
    EXPECT_EQ(host.loads.size(), 2u);
}

TEST_F(SetupTextures, AllFixedImages)
{
    record->hasPracticeScenario = 1;
    record->useOverlayImages = 1;
    for (int i = 0; i < 4; ++i) {
        Tarn::SetText(record->overlayImages[i], ("overlay/o" + std::to_string(i) + ".fsh").c_str());
        services.files.insert(record->overlayImages[i]);
    }
    services.chinese = true;
    Callback().ApplyTextures(1, 2);
    // Thirteen positions come before the overlays and each of the four overlays takes 24, so 13 +
    // 4 x 24 = 109.
    EXPECT_EQ(GWC::HudImages_Count(1), 109);
    EXPECT_EQ(host.loads.front(), "data2/gui/exit_chi.fsh");
    EXPECT_EQ(host.loads[1], "data2/gui/newb.fsh#0001");
    EXPECT_EQ(host.loads.back(), "overlay/o3.fsh#0024");
}

// An overlay after empty names is still drawable: the group's count reaches
// to the end of the last image that is there.
TEST_F(SetupTextures, AnOverlayAfterEmptyNamesIsDrawnAsAGrid)
{
    record->useOverlayImages = 1;
    Tarn::SetText(record->overlayImages[0], "../outside.fsh");
    Tarn::SetText(record->overlayImages[1], "overlay/two.fsh");
    // The file outside the data folders is made to exist, so its empty slot can only come from the
    // refused path.
    services.files.insert("../outside.fsh");
    services.files.insert("overlay/two.fsh");
    Callback().ApplyTextures(1, 2);
    // The refused overlay still keeps its 24 positions: 13 + 24 + 24 = 61, and the second overlay
    // begins at 37.
    EXPECT_EQ(GWC::HudImages_Count(1), 61);
    EXPECT_EQ(GWC::HudImages_Slot(GWC::HudImages_Start(1) + 13), nullptr); // the refused first overlay
    GWC::HudImages_Draw(37, 1, 100.7f, 50.2f, 0xFF00FF00u, 0);
    ASSERT_EQ(host.draws.size(), 24u);
    EXPECT_EQ(host.draws[0].x, 100.0f);
    EXPECT_EQ(host.draws[0].y, 50.0f);
    // Sprites of 10 x 8 in six columns and four rows put the last of the 24 at column 5, row 3, an
    // offset of 50 and 24. The start is cut to whole pixels, 100.7 to 100.
    EXPECT_EQ(host.draws[23].x, 100.0f + 50.0f);
    EXPECT_EQ(host.draws[23].y, 50.0f + 24.0f);
    // Positions 0 and 2 to 12 draw nothing; nor does one past the count.
    host.draws.clear();
    GWC::HudImages_Draw(0, 1, 0, 0, 0, 1);
    GWC::HudImages_Draw(5, 1, 0, 0, 0, 1);
    GWC::HudImages_Draw(61, 1, 0, 0, 0, 1);
    EXPECT_TRUE(host.draws.empty());
}

TEST_F(SetupTextures, TheHelpBoxRows)
{
    record->hasPracticeScenario = 1;
    Callback().ApplyTextures(1, 2);
    ASSERT_EQ(GWC::HudImages_Count(1), 13);
    GWC::HudImages_Draw(1, 1, 20, 30, 0xFFFFFFFFu, 3);
    // 3 rows of frames 1 to 5, frames 6 to 10 below, frame 11.
    ASSERT_EQ(host.draws.size(), 21u);
    EXPECT_EQ(host.batches, 1);
    // The fifteenth draw is row 2, column 4 of the repeated part: four widths of 10 across and two
    // heights of 8 down.
    EXPECT_EQ(host.draws[14].x, 20.0f + 40.0f);
    EXPECT_EQ(host.draws[14].y, 30.0f + 16.0f);
    EXPECT_EQ(host.draws[15].y, 30.0f + 24.0f); // B = h1 + h1 x (r - 1)
    EXPECT_EQ(host.draws[16].x, 20.0f + 12.0f); // w6 apart
    EXPECT_EQ(host.draws[20].x, 75.0f);
    EXPECT_EQ(host.draws[20].y, 30.0f + (8.0f + 24.0f) - (4.0f + 8.0f));
    // The on-screen message, which the HUD draws centred there.
    EXPECT_EQ(OnScreenMessage::Instance().Y(), 3 * 8.0f + 10.0f);
    EXPECT_EQ(OnScreenMessage::Instance().X(), 400.0f + (10.0f + 12.0f * 4) * 0.5f - 10.0f);
    // No rows: nothing.
    host.draws.clear();
    GWC::HudImages_Draw(1, 1, 20, 30, 0xFFFFFFFFu, 0);
    GWC::HudImages_Draw(1, 1, 20, 30, 0xFFFFFFFFu, -2);
    EXPECT_TRUE(host.draws.empty());
}

TEST_F(SetupTextures, TheEntitlementGroupDrawsBySlot)
{
    services.files = {"badge/a.dds", "badge/b.dds"};
    GWC::MatchTextures_Add("badge/a.dds");
    GWC::MatchTextures_Add("badge/b.dds");
    Callback().ApplyTextures(1, 2);
    GWC::HudImages_Draw(1, 0, 5.9f, 6.1f, 0x80FFFFFFu, 0);
    ASSERT_EQ(host.draws.size(), 1u);
    // Position 1 of group 0 is the second badge, and that was the second file loaded, hence
    // texture 2.
    EXPECT_EQ(host.draws[0].texture, 2);
    EXPECT_EQ(host.draws[0].x, 5.0f);
    // The end of the match empties the list; the table lasts until cleared.
    Callback().MatchFinished(GWC::MatchResultsState {});
    EXPECT_EQ(GWC::MatchTextures_Count(), 0);
    EXPECT_EQ(GWC::HudImages_Count(0), 2);
    GWC::HudImages_Clear();
    EXPECT_EQ(GWC::HudImages_Count(0), 0);
}

} // namespace
