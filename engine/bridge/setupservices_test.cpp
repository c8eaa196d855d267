// The match set-up with the engine's own services in place of a test's:
// the shell's quality choice, the tutorial's step, the configuration's
// number image patterns, the formation table and the captain check.
#include "engine/bridge/setup_testing.h"
#include "engine/bridge/tarnsetup.h"
#include "engine/platform/xml/config.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/practice/tutorial.h"

#include <cstring>
#include <set>
#include <string>

namespace {

// The engine's services, with only the data folder's files made up.
class FilesOnly final : public GWC::SetupServices {
public:
    bool DataFileExists(char const* name) override { return name && files.count(name); }
    // Names the set-up should find; unlike the fixture's fake, this class leaves its other
    // questions to the engine.
    std::set<std::string> files;
};

// The base SetUp still prepares the store and the record but also installs the fake services, so
// the null that follows must come after it to bring the engine's own back.
class SetupEngineServices : public setuptest::SetupFixture {
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        GWC::SetSetupServices(nullptr);
    }
    void TearDown() override
    {
        // The tutorial's state is shared by the whole process, so the step a lesson test leaves
        // behind is cleared before the next test.
        TUTORIAL_state().state = 0;
        SetupFixture::TearDown();
    }
};

TEST_F(SetupEngineServices, AnUnknownQualityIsTheShellsChoice)
{
    // 7 is not a quality the set-up knows, so it asks ChooseQuality, and the shell's pick of 2
    // ends up in OPTIONS/QUALITY.
    record->mGameSettings.quality = 7;
    S().SetInt("RENDER_QUALITY", 2);
    Callback().ApplySetup(0, 0);
    EXPECT_EQ(S().GetInt("OPTIONS/QUALITY"), 2) << "the shell's choice follows RENDER_QUALITY";
}

TEST_F(SetupEngineServices, TheAllLessonsTutorialTakesItsPlayersFromTheLessonsStep)
{
    struct Case {
        std::int32_t step, players, cpu;
    };
    // The step where the tutorial stands before the match is set up.
    const Case cases[] = {{3, 1, 0}, {12, 11, 0}, {20, 8, 4}};
    for (Case const& c : cases) {
        // The request is written again in each round, so a case does not depend on what the
        // previous ApplySetup left in the record. The step must be in place before ApplySetup,
        // which reads it through PracticeScriptStep.
        record->hasPracticeScenario = 1;
        record->practiceScenarioId = 4;
        TUTORIAL_state().state = c.step;
        Callback().ApplySetup(0, 0);
        EXPECT_EQ(S().GetInt("PRACTICE_MODE"), 34);
        EXPECT_EQ(S().GetInt("PRACTICE_PLAYERS"), c.players) << "step " << c.step;
        EXPECT_EQ(S().GetInt("PRACTICE_PLAYERS_CPU"), c.cpu) << "step " << c.step;
    }
}

TEST_F(SetupEngineServices, NumberImagesAreNamedByTheConfigurationsPatterns)
{
    FilesOnly files;
    GWC::SetSetupServices(&files);
    GWLAB::ConfigPaths* paths = GWLAB::Config::Instance().GetGlobal();
    // The configuration is shared too. It is cleared at the end only if it was empty before, so
    // that paths registered elsewhere are not lost.
    const bool wasEmpty = paths->Count() == 0;
    paths->Add("jerseynumber", "data2/numbers/jersey_%d.fsh");
    paths->Add("shortsnumber", "data2/numbers/shorts_%02d.fsh");
    ASSERT_STREQ(paths->Find("jerseynumber"), "data2/numbers/jersey_%d.fsh");
    // These are the names the patterns give for the colours below: %d turns 4 into "4", while %02d
    // turns 7 into "07".
    files.files = {"data2/numbers/jersey_4.fsh", "data2/numbers/shorts_07.fsh"};
    // A copy is validated, so the replacement made further down does not reach the record's own
    // kit.
    Tarn::SKit kit = record->teams[0].teamKit;
    kit.jerseyNumberColorID = 4;
    kit.shortsNumberColorID = 7;
    GWC::ValidateKit(kit, &record->teams[0]);
    EXPECT_EQ(kit.jerseyNumberColorID, 4);
    EXPECT_EQ(kit.shortsNumberColorID, 7);
    // Colour 5 gives jersey_5.fsh, which is not in the set, so the number falls back to 1.
    // jersey_1.fsh is not listed either: the fallback does not need its image to exist.
    kit.jerseyNumberColorID = 5;
    GWC::ValidateKit(kit, &record->teams[0]);
    EXPECT_EQ(kit.jerseyNumberColorID, 1) << "no image for colour 5";
    if (wasEmpty)
        GWLAB::Config::Instance().Clear();
}

TEST_F(SetupEngineServices, TheTeamsFormationCountsFromTheTablesBaseAndItsCaptainIsAStarter)
{
    FORMATION_DEF rows[3] = {};
    for (int i = 0; i < 3; ++i)
        rows[i].id = 100 + i;
    FORMATION_setDatabaseEntries(rows, 3);
    Squad(1, 16);
    Tarn::STeam& team = record->teams[1];
    // Slot 0 lacks the enabled flag, so the first usable custom formation is slot 1, which counts
    // as number 2.
    team.customFormation[0].customFormationSlotEnabled = 0;
    team.customFormation[1].usingFormation = 1;
    team.customFormation[1].customFormationSlotEnabled = 1;
    team.mCaptainId = team.players[13].dbId; // on the bench
    Callback().ApplySetup(0, 0);
    TEAM_DATA_T& block = TEAM_getData(1);
    Callback().ApplyKits(&block, 0, 1);
    // The table is freed before the first ASSERT, which could leave the test early with the shared
    // table still set. The formation index was already worked out by ApplySetup.
    FORMATION_freeTable();
    // The index is the three database rows, plus the four custom slots of side 0, plus number 2 on
    // side 1, which makes 9.
    EXPECT_EQ(GWC::TheMatchSetup().teams[1].formationIndex, 3 + 4 + 2);
    const PLAYER_DATA_T* captain = TEAM_findPlayerDataOrNull(&block, block.captainKey);
    ASSERT_NE(captain, nullptr);
    // Slot 32 marks the bench, so a starter's slot lies below it. Player 13 was named captain from
    // there and had to be replaced.
    EXPECT_LT(captain->slot, 32) << "a substitute does not captain the side";
    for (std::int32_t key : block.setPieceTakers) {
        const PLAYER_DATA_T* taker = TEAM_findPlayerDataOrNull(&block, key);
        ASSERT_NE(taker, nullptr);
        EXPECT_LT(taker->slot, 32);
    }
}

TEST_F(SetupEngineServices, TheFinalFormationIsTheSetUsedLongest)
{
    TeamTacticSets* sets = FORMATION_getTeamSets();
    // The largest count decides: 50 at index 0 for side 0 and 90 at index 2 for side 1.
    // MatchFinished gets these through FormationCounters.
    const std::int32_t used[2][4] = {{50, 10, 0, 0}, {5, 0, 90, 20}};
    std::memcpy(sets->secondsUsed, used, sizeof used);
    GWC::MatchResultsState results {};
    Callback().MatchFinished(results);
    // The sets are shared, so they are reset as soon as the results are in the record.
    sets->Reset();
    EXPECT_EQ(record->teams[0].matchResult, 0);
    EXPECT_EQ(record->teams[1].matchResult, 2);
}

} // namespace
