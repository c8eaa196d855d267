// The visual world's set-up against a database built by the fixture tool
// (stadium model overrides, sunset, stadium 39, weather, the retractable
// roof, pitch wear, special and generic kits, the wrinkle clamp, player
// scale, officials' rows), the people's appearance, and the asset paths
// with custom kits and traversal attempts in the custom folders.
#include "engine/render/textures/texturemanager.h"
#include "engine/render/world/assetpath.h"
#include "engine/render/world/wvroutines.h"
#include "engine/render/world/worldsetup.h"
#include "engine/render/world/worldvars.h"

#include "engine/data/db/testdb.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/math/quatmath.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/script/staging.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/ssrand.h"

#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Collects what reaches print device 6 while a World test runs. SetUp empties it after installing
// Capture, so it holds one test's lines; the stamping tests search it for a message.
std::vector<std::string> g_log;
void Capture(int, char const* text)
{
    g_log.emplace_back(text);
}

// Returns the fixture as text and not as a database, because the linesmen tests cut rows out of it
// or splice rows in before building their own TestDb.
std::string Fixture()
{
    // The path starts at the source directory, so the test does not depend on the directory it is
    // started from.
    std::ifstream in(TestSourceDir() / "engine/render/world/testdata/world.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Stands in for the match behind the world. The answers are public fields, so a test can change a
// team, a phase or a line-up slot between two updates; whatever is not overridden keeps the
// behaviour of WV_Services.
class Services : public WV_Services {
public:
    std::int32_t TeamId(int side) override { return teams[side]; }
    std::int32_t TeamRecordFirstWord(int) override { return firstWord; }
    std::int32_t teams[2] = {101, 102};
    std::int32_t firstWord = 13;  // referee kit 6001 without a draw
    std::int32_t captain[2] = {1010, 2010};
    std::int32_t CaptainKey(int side) override { return captain[side]; }
    void SetCaptainKey(int side, std::int32_t key) override { captain[side] = key; }
    bool LineupPlayer(int side, int slot, WV_LineupPlayer* out) override
    {
        // The base class fills the whole entry first and the lines below only change single
        // fields, so a slot the base refuses is refused here too.
        if (!WV_Services::LineupPlayer(side, slot, out))
            return false;
        // Slot 0 alone gets sleeve code 1; PeopleAndTheirLooks expects long sleeves on player 0
        // from it.
        out->sleeveCode = slot == 0 ? 1 : 0;
        // Ninety letters and a terminator, longer than the name buffer of the world's player, so
        // the copy has to cut: the looks test expects 63 characters to remain.
        if (slot == 3)
            std::memset(out->fullName, 'n', 90), out->fullName[90] = 0;
        return true;
    }
    std::int32_t LineupKey(int side, int slot) override
    {
        // Keys are built from side and slot: home slot 1 gives 1002, home slot 9 gives 1010 and
        // away slot 9 gives 2010, the last two being the captains above. Setting substitutedSlot
        // to 4 turns the home key 1005 into 7777, which the world sees as a changed player; -1
        // matches no slot.
        return side == 0 && slot == substitutedSlot ? 7777 : 1000 * (side + 1) + slot + 1;
    }
    void RefreshPersonElement(std::int32_t entry) override { hudRefreshed.push_back(entry); }
    std::int32_t GameType() override { return gameType; }
    std::int32_t MatchPhase() override { return phase; }
    bool PracticeModes30To34() override { return practice; }
    int substitutedSlot = -1;
    std::int32_t gameType = 0, phase = 0;
    bool practice = false;
    std::vector<std::int32_t> hudRefreshed;
};

// Gives each test its own data folder, a current database built from the fixture text, a cleared
// world and fresh services. Settings are shared through a single instance and are not reset here,
// so a test sets the keys it depends on.
class World : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data_.Open("ob2_world_"));
        db_ = std::make_unique<dbtest::TestDb>(Fixture());
        ASSERT_NE(db_->Get(), nullptr);
        // The world's loaders read the current database, so this scope must be open before any
        // set-up call. It refers to the object in db_ and has to be closed before that is replaced
        // or destroyed.
        scope_ = std::make_unique<Tabrin::Database::CurrentDatabaseScope>(db_->Get());
        // The world is a global; without this a test would start with the kits, players and camera
        // of the one before.
        WV_world() = WV_WORLD_DEF {};
        WV_setServices(&services_);
        PRINT_initFrom("graphics", nullptr);
        PRINT_setDevice(6, "world test", Capture, true);
        // Cleared after the device is installed, so lines printed during the set-up above do not
        // count for the test.
        g_log.clear();
        SSRand::Seed(1);
    }
    void TearDown() override
    {
        PRINT_setDevice(6, "world test", nullptr, false);
        WV_setServices(nullptr);
        // The scope goes before the database it made current. The members are declared in the
        // order that gives the same result if TearDown is not reached.
        scope_.reset();
        db_.reset();
        // The custom asset table is global as well. DefaultFoldersAndOfficialsKits relies on
        // finding it untouched before its first ResetCustomTeamAssets.
        GWLAB::CustomAssets() = GWLAB::CustomAssetTable {};
        data_.Close();
    }
    static Settings& S() { return Settings::Instance(); }
    EngineDataFolder data_;
    std::unique_ptr<dbtest::TestDb> db_;
    std::unique_ptr<Tabrin::Database::CurrentDatabaseScope> scope_;
    Services services_;
};

// Runs the stadium and lighting choice over a table. A model number splits into stadium and index:
// 125 gives stadium 12 and index 5, which ends as LIGHTING 2 and light type 3, while a model of 0
// leaves the choice to the STADIUM and LIGHTING settings.
TEST_F(World, StadiumModelLightingAndWeather)
{
    struct Case {
        char const* name;
        std::int32_t model, stadium, lighting, weather;
        bool weatherKey;
        std::int32_t wantStadium, wantIndex, wantLightType, wantLighting, wantWeather;
    } const cases[] = {
        {"model 125", 125, 0, 0, 0, false, 12, 5, 3, 2, 0},
        {"model 120", 120, 0, 0, 0, false, 12, 0, 0, 1, 0},
        {"model 127: digit 7 read as 0", 127, 0, 0, 0, false, 12, 0, 0, 1, 0},
        {"sunset under LIGHTING 1", 0, 20, 1, 1, false, 20, 4, 4, 1, 1},
        {"no sunset under LIGHTING 0", 0, 12, 0, 1, false, 12, 1, 1, 0, 1},
        {"stadium 39", 0, 39, 2, 0, false, 39, 0, 2, 1, 1},
        {"night rain", 0, 12, 2, 1, false, 12, 3, 5, 2, 1},
        {"weather 2 is dry", 0, 12, 1, 2, false, 12, 0, 0, 1, 0},
        {"LIGHTING 7 is no lighting: index 0", 0, 12, 7, 0, false, 12, 0, 0, 7, 0},
        {"the weather key wins", 0, 12, 1, 0, true, 12, 0, 2, 1, 1},
    };
    // The call writes LIGHTING and OPTIONS/WEATHER back, as the checks below show, so each round
    // sets all four inputs again and does not build on the previous result.
    for (Case const& c : cases) {
        S().SetInt("STADIUM_MODEL", c.model);
        S().SetInt("STADIUM", c.stadium);
        S().SetInt("LIGHTING", c.lighting);
        S().SetInt("OPTIONS/WEATHER", c.weather);
        // Only the last case sets this key. It turns a dry OPTIONS/WEATHER of 0 into 1, and the
        // option itself is overwritten with the result.
        if (c.weatherKey)
            S().SetInt("WV_WEATHER", 1);
        wv_setStadiumAndLighting();
        WV_WORLD_DEF const& w = WV_world();
        EXPECT_EQ(w.nStadiumID, c.wantStadium) << c.name;
        EXPECT_EQ(w.nModelLightType, c.wantIndex) << c.name;
        EXPECT_EQ(w.nLightType, c.wantLightType) << c.name;
        EXPECT_EQ(S().GetInt("LIGHTING"), c.wantLighting) << c.name;
        EXPECT_EQ(w.nWeather, c.wantWeather) << c.name;
        EXPECT_EQ(S().GetInt("OPTIONS/WEATHER"), c.wantWeather) << c.name;
        // The settings outlive the test, so the override must not stay at 1 for whatever runs
        // next.
        if (c.weatherKey)
            S().SetInt("WV_WEATHER", 0), Settings::Instance().SetValue("WV_WEATHER", 0, 0);
    }
    // Light types above the table's cases: 6 passes through, while 7 falls back to 0, just as
    // LIGHTING 7 ended at index 0.
    EXPECT_EQ(WV_lightTypeOf(1, 6), 6);
    EXPECT_EQ(WV_lightTypeOf(0, 7), 0);
}

// The world's set-up tells the presentation scripts its lighting: the
// floodlight flag, the combined light type, the lighting index and the
// stadium.
TEST_F(World, TheScriptsReadTheLightingTheWorldWasSetUpWith)
{
    // Starts from the default state, so that a true "known" below can only come from the world's
    // set-up. The same call at the end keeps this lighting from reaching other tests.
    SCRIPT_setWorldLighting(ScriptWorldLighting{});
    S().SetInt("STADIUM_MODEL", 0);
    S().SetInt("STADIUM", 12);
    S().SetInt("LIGHTING", 2);
    S().SetInt("OPTIONS/WEATHER", 1);
    // The two set-up steps run in this order: the first reads settings and database and fixes
    // weather and light type, the second derives from them, so running it alone would work on old
    // values.
    WV_initForBEFromDB();
    WV_initForBE();
    ScriptWorldLighting const& l = SCRIPT_worldLighting();
    EXPECT_TRUE(l.known);
    EXPECT_TRUE(l.night);
    // Night and wet weather, the same combination as the "night rain" case: LIGHTING 2 gives index
    // 3, and with weather 1 the light type is 5.
    EXPECT_EQ(l.condition, 5);
    EXPECT_EQ(l.index, 3);
    EXPECT_EQ(l.stadium, 12);
    S().SetInt("LIGHTING", 1);
    S().SetInt("OPTIONS/WEATHER", 0);
    WV_initForBEFromDB();
    WV_initForBE();
    // A second set-up has to replace the night flag and not merely leave it from the first.
    EXPECT_FALSE(SCRIPT_worldLighting().night);
    EXPECT_EQ(SCRIPT_worldLighting().condition, WV_world().nLightType);
    SCRIPT_setWorldLighting(ScriptWorldLighting{});
}

TEST_F(World, FromTheDatabase)
{
    S().SetInt("STADIUM", 12);
    S().SetInt("LIGHTING", 1);
    WV_initForBEFromDB();
    WV_WORLD_DEF const& w = WV_world();
    // The kit IDs equal the team IDs that Services returns, 101 for home and 102 for away.
    EXPECT_EQ(w.kit[WV_KIT_HOME].kitID, 101);
    EXPECT_EQ(w.kit[WV_KIT_HOME].jerseyColour[2], 3);
    EXPECT_EQ(w.kit[WV_KIT_HOME].collarGeometry, 7);
    EXPECT_EQ(w.kit[WV_KIT_HOME].wrinkle, 0) << "wrinkle 0 clamps to 0";
    EXPECT_EQ(w.kit[WV_KIT_HOME].ownBytes[1], 1);
    EXPECT_EQ(w.kit[WV_KIT_HOME].bHomeSide, 1);
    EXPECT_EQ(w.kit[WV_KIT_HOME].transitionId, 101);
    EXPECT_EQ(w.kit[WV_KIT_AWAY].kitID, 102);
    // The first word of the team record, 13, selects this kit without a random draw, so the
    // expected ID is fixed.
    EXPECT_EQ(w.kit[WV_KIT_LINESMEN].kitID, 6001);
    EXPECT_EQ(w.kit[WV_KIT_LINESMEN].kitType, 11) << "no row for the referee's kit of a non-zero type";
    EXPECT_EQ(w.kit[WV_KIT_AWAY].kitType, 0);
    // The goalkeeper jerseys are not data files: the kept kits come back.
    EXPECT_EQ(w.kit[WV_KIT_HOMEGOALIE].kitID, 0);
    // These come from the fixture's rows. Neighbouring fields hold different values, so two
    // columns read in the wrong order would show up here.
    EXPECT_EQ(w.nLocalizationCode, 3);
    EXPECT_EQ(w.nNettingColor, 4);
    EXPECT_EQ(w.nMowPattern, 5);
    EXPECT_EQ(w.nPitchModel, 1);
    EXPECT_EQ(w.nSeatColour, 7);
    EXPECT_EQ(w.mStadiumQuality[1], 1);
    EXPECT_EQ(w.net[WV_TEAM_HOME].nShadowType, 1);
    EXPECT_EQ(w.bStadiumEnabled, 1);
    EXPECT_EQ(w.bTunnelEnabled, 0);
    EXPECT_EQ(w.bRoofEnabled, 0);
    EXPECT_EQ(w.nSkyEnable, 1) << "no retractable roof: the sky shows";
}

// Covers a wet match in a stadium with a retractable roof, where one random draw decides whether
// the roof closes over the rain or the match turns dry. The test picks the generator state
// beforehand to force either outcome.
TEST_F(World, RoofRainAndWear)
{
    // A generator state whose next draw keeps the rain under the closed
    // roof, and one whose next draw dries the match.
    auto stateWhoseNextDraw = [](bool keepsRain, AddCarryRandom& out) {
        // A fixed seed makes the search repeatable; a hundred draws are ample to find a multiple
        // of three and a number that is not one.
        PRES_seed(1);
        for (int k = 0; k < 100; ++k) {
            // The state is copied before the draw. Putting the copy back makes the next draw
            // return the same v: 9 would keep the rain since 9 % 3 is 0, and 10 would dry the
            // match.
            out = PRES_generator(PRES_WORLD);
            std::uint32_t const v = PRES_next(PRES_WORLD);
            if ((v % 3u == 0) == keepsRain)
                return true;
        }
        return false;
    };
    AddCarryRandom state;
    ASSERT_TRUE(stateWhoseNextDraw(true, state));
    S().SetInt("STADIUM", 30);
    S().SetInt("LIGHTING", 2);
    S().SetInt("OPTIONS/WEATHER", 1);
    S().SetInt("OPTIONS/PITCHWEAR", 3);
    // The generator is set as the last step before the set-up, because the search above has moved
    // it on. The draw counter is read only after that, so the draws of the search are not counted.
    PRES_generator(PRES_WORLD) = state;
    std::int32_t const before = PRES_drawCount(PRES_WORLD);
    std::int32_t const simBefore = SSRand::DrawCount();
    WV_initForBEFromDB();
    EXPECT_EQ(PRES_drawCount(PRES_WORLD) - before, 1) << "the roof's draw alone";
    EXPECT_EQ(SSRand::DrawCount(), simBefore) << "the world's set-up takes no draw of the simulation's";
    WV_WORLD_DEF& w = WV_world();
    EXPECT_EQ(w.nWeather, 1);
    EXPECT_EQ(w.bRoofEnabled, 1);
    EXPECT_EQ(w.nSkyEnable, 0);
    EXPECT_EQ(w.nLightType, 5);
    // The weather is still 1 and the light type still the wet one, yet no rain falls: the closed
    // roof has to be taken into account besides nWeather.
    EXPECT_FALSE(WV_isRaining());
    WV_initForBE();
    EXPECT_EQ(w.crowdLightType, 3) << "a rainy night under a roof";
    EXPECT_EQ(w.nLevelOfWear, 3) << "3 + 2 - condition 0 clamps to 3";
    // Two teams of eleven and three officials: entries 0 to 10 are the home side, 11 to 21 the
    // away side, 22 the referee, 23 and 24 the linesmen.
    EXPECT_EQ(w.nNumPlayers, 25);
    EXPECT_EQ(w.lodMedium.fNear, 1.2f);
    EXPECT_EQ(w.ballLow.fNear, 4.7f);
    EXPECT_EQ(w.screenDistance, 200);
    // The four letters are packed with the first one in the highest byte: 0x70 is p, 0x6c is l,
    // 0x30 is 0 and 0x32 is 2.
    EXPECT_EQ(w.crowdFrames[WV_CROWD_PARTIAL][2], std::int32_t(0x706c3032));  // "pl02"
    ASSERT_TRUE(stateWhoseNextDraw(false, state));
    // The same stadium and settings with the other outcome: the weather turns dry, and since the
    // roof is not closed over the pitch the sky is drawn again.
    PRES_generator(PRES_WORLD) = state;
    WV_initForBEFromDB();
    EXPECT_EQ(w.nWeather, 0);
    EXPECT_EQ(w.nSkyEnable, 1);
}

TEST_F(World, SpecialGenericAndMissingKits)
{
    S().SetInt("SPECIAL_BELGIUM_KITS", 1);
    // Team 1325 gets the special kit type 12 only with the setting above. Team 777 has no away row
    // in the fixture, so its kit takes the type that marks a missing row, 11.
    services_.teams[0] = 1325;
    services_.teams[1] = 777;
    S().SetInt("AWAY_TEAM_KIT", 1);
    WV_initForBEFromDB();
    WV_WORLD_DEF& w = WV_world();
    EXPECT_EQ(w.kit[WV_KIT_HOME].kitType, 12);
    EXPECT_EQ(w.kit[WV_KIT_AWAY].kitType, 11) << "no away row of team 777";
    // The generic goalkeeper kit of a reference: 5000 + 101 % 19.
    WV_KIT_DEF ref {}, gk {};
    // 101 % 19 is 6, so the row looked up is 5006. The jersey colour then comes from this
    // reference, while the name colour comes from the generic row.
    ref.kitID = 101;
    ref.jerseyNumberColorID = 30;
    ref.jerseyColour[1] = 9;
    wv_setGoalieGenericKit(&gk, &ref);
    EXPECT_EQ(gk.jerseyColour[1], 9);
    EXPECT_EQ(gk.numberColour, 1);
    EXPECT_EQ(gk.nameColour, 9) << "the generic row's name colour";
    // The number colours are stored as the row's value moved up by 23, so a row value of 4 gives
    // 27 and the reference's own 30 is not kept.
    EXPECT_EQ(gk.jerseyNumberColorID, 23 + 4);
    EXPECT_EQ(gk.shortsNumberColorID, 23 + 5);
    // Generic teams: 130001 with kit type 2 searches kit type 6.
    WV_KIT_DEF generic {};
    EXPECT_EQ(wv_loadKit(&generic, nullptr, 130001, 2), 2);
    // The row is found under 9004, and the kit keeps that ID less 4000, which is 5004. The return
    // value above is still the type asked for, 2, and not the type searched.
    EXPECT_EQ(generic.kitID, 9004 - 4000);
    EXPECT_EQ(generic.jerseyColour[0], 50);
    EXPECT_EQ(wv_loadKit(&generic, nullptr, 960000, 3), 3);
    // Wrinkle 12 clamps to 7.
    WV_KIT_DEF away {};
    wv_loadKit(&away, nullptr, 101, 1);
    EXPECT_EQ(away.wrinkle, 7);
    // Without a kit row the loader hands the kit to the default and the
    // generic (training) fillers.
    away.jerseyColour[0] = 9;
    // The return value 10 tells the caller that the default kit was used, although type 0 was
    // asked for. The kit still carries the team ID it was asked for.
    EXPECT_EQ(wv_loadKit(&away, nullptr, 555555, 0), 10);
    EXPECT_EQ(away.kitID, 555555);
    // One sum checks two fields: colour 0 with front placement 1 gives 10. The 9 put in before the
    // call cannot have survived, since 9 plus a multiple of ten is never 10.
    EXPECT_EQ(away.jerseyColour[0] + 10 * away.numberPlacementFront, 10);
    WV_KIT_DEF training {};
    training.kitID = 555;
    // Type 6 without a row is filled by the training filler: the type comes back unchanged and the
    // sock colour is set.
    EXPECT_EQ(wv_loadKit(&training, nullptr, 555555, 6), 6);
    EXPECT_EQ(training.sockColour[1], 2);
}

TEST_F(World, PeopleAndTheirLooks)
{
    S().SetInt("STADIUM", 12);
    // The entries are opaque ARGB values: index 1 is red, and index 64 holds red 1, green 2 and
    // blue 3. An index with no row stays 0, which differs from opaque black.
    wv_loadColourTable();
    EXPECT_EQ(g_wvColourTable[1], 0xFFFF0000u);
    EXPECT_EQ(g_wvColourTable[64], 0xFF010203u);
    EXPECT_EQ(g_wvColourTable[3], 0u);
    // With this on, the heights alternate between two extremes by entry index, so the two scales
    // can be checked without knowing the players' heights in the fixture.
    S().SetInt("PLAYER_SCALE_USE_EXTREMES", 1);
    // Both scaling keys are given values that a previous match could have left, and the set-up
    // must bring them back to 0.
    S().SetInt("WV/OLD_PITCH_SIZE_SCALING", 1);
    S().SetInt("PITCH_SIZE_SCALING", 2);
    WV_initForBEFromDB();
    WV_initForBE();
    EXPECT_EQ(S().GetIntOr("WV/OLD_PITCH_SIZE_SCALING", -1), 0);
    EXPECT_EQ(S().GetIntOr("PITCH_SIZE_SCALING", -1), 0) << "no pitch rebuild left over from the last match";
    WV_WORLD_DEF& w = WV_world();
    WV_PLAYER_DEF const& gk = w.player[0];
    EXPECT_EQ(gk.bGoalkeeper, 1);
    EXPECT_EQ(gk.kitIndex, WV_KIT_HOMEGOALIE);
    EXPECT_EQ(gk.bGlovesEnabled, 1);
    EXPECT_EQ(gk.bHandsEnabled, 0);
    EXPECT_EQ(gk.bSleeveLongRight, 1) << "long sleeves";
    EXPECT_EQ(gk.bSleeveLongCaptain, 0);
    EXPECT_FLOAT_EQ(gk.scaleVertical, 0.9f) << "even index, 140 cm";
    EXPECT_FLOAT_EQ(w.player[1].scaleVertical, 1.1f) << "odd index, 240 cm";
    // Home side, slot 1: 1000 * (0 + 1) + 1 + 1.
    EXPECT_EQ(w.player[1].nDBID, 1002);
    EXPECT_EQ(w.player[12].kitIndex, WV_KIT_AWAY);
    // The home captain key 1010 belongs to slot 9. The armband goes on the short sleeve here,
    // because only slot 0 has long sleeves.
    EXPECT_EQ(w.player[9].bSleeveShortCaptain, 1) << "the captain";
    EXPECT_EQ(std::strlen(w.player[3].fullName), 63u) << "a long name is cut to its buffer";
    EXPECT_STREQ(w.player[22].shortName, "Ref");
    EXPECT_EQ(w.player[22].jerseyNumber, -1);
    EXPECT_EQ(w.player[22].kitIndex, WV_KIT_LINESMEN);
    // Officials carry the negated code of their database row as head type, here 3 or 4 depending
    // on the row drawn.
    EXPECT_TRUE(w.player[23].head[WV_HEAD_TYPE] == -3 || w.player[23].head[WV_HEAD_TYPE] == -4)
        << "a linesman's row: minus the head type code";
    // The flag hand is drawn at random, so the test asks only that the linesman holds a flag in
    // some hand.
    EXPECT_NE(w.player[23].bFlagLeft + w.player[23].bFlagRight, 0);
    EXPECT_EQ(w.player[0].bLoSocks_Slim, 1) << "sock type 1";
}

// A line-up slot whose player changed is refilled at the next frame and the
// HUD redraws that entry's element; the other entries stay as they were.
// Game type 9 keeps its line-ups except in the match phases 11, 12 and 27
// and the practice modes 30 to 34.
TEST_F(World, AChangedLineupSlotIsRefilledAndItsHudElementRedrawn)
{
    S().SetInt("STADIUM", 12);
    WV_initForBEFromDB();
    WV_initForBE();
    // The line-up is the one the set-up has just read, so this update must find no change and
    // refresh nothing.
    WV_update();
    EXPECT_TRUE(services_.hudRefreshed.empty());
    struct Case {
        char const* name;
        std::int32_t gameType, phase;
        bool practice, refilled;
    } const cases[] = {
        {"game type 0", 0, 0, false, true},     {"game type 9", 9, 0, false, false},
        {"phase 10", 9, 10, false, false},      {"phase 11", 9, 11, false, true},
        {"phase 12", 9, 12, false, true},       {"phase 27", 9, 27, false, true},
        {"practice modes", 9, 0, true, true},
    };
    for (Case const& c : cases) {
        // Game type 9 is the one that blocks a refill; the phase or the practice flag then lifts
        // the block. Phase 10 sits next to the allowed 11 and 12 to check the edge of the range.
        services_.gameType = c.gameType, services_.phase = c.phase, services_.practice = c.practice;
        services_.substitutedSlot = 4;
        services_.hudRefreshed.clear();
        WV_update();
        // Home slot 4 is entry 4 of the world, and exactly one refresh is expected: a second one
        // would mean that the new key had not been remembered.
        EXPECT_EQ(services_.hudRefreshed, c.refilled ? std::vector<std::int32_t>({4}) : std::vector<std::int32_t>())
            << c.name;
        // Back to the first player, for the next case.
        services_.gameType = 0, services_.substitutedSlot = -1;
        // Game type 0 lets this update through even after a blocked case, so the slot holds key
        // 1005 again. Its own refresh is recorded too, which is why each case clears the list
        // first.
        WV_update();
    }
}

// The refill of a changed slot hands the entry's dirt (cleared by the
// refill) to the kit's dirt textures, unless a user-defined scene is in use
// and no player node registered a render item for the entry.
class DirtRecorder final : public GWLAB::GeoPrimDynamicTextureBase {
public:
    // The recorder only notes what it is told, so a tiny surface is enough.
    explicit DirtRecorder(GWLAB::TextureDesc const& desc) : GeoPrimDynamicTextureBase(desc, 4, 4, 21, 32) {}
    std::int32_t DynamicKind() const override { return 5; }
    void ApplyDirt(std::int32_t id, std::int32_t const* words) override
    {
        // Keeps the entry numbers in order and the first dirt word alone; the -1 below shows that
        // no dirt has arrived, as 0 is the value of a clean kit.
        told.push_back(id);
        firstWord = words[0];
    }
    std::vector<std::int32_t> told;
    std::int32_t firstWord = -1;
};

TEST_F(World, ARefilledSlotsKitIsToldItsDirt)
{
    GWLAB::TextureManager manager;
    // The manager is a local object behind a global pointer, so the pointer and the factory are
    // both taken back at the end, before the object goes out of scope.
    GWLAB::SetTextureManager(&manager);
    // The factory makes a DirtRecorder for every dynamic texture whatever its kind, which is what
    // makes the static_cast below valid.
    GWLAB::SetDynamicTextureFactory([](std::int32_t, GWLAB::TextureDesc const& d) -> GWLAB::GeoPrimDynamicTextureBase* {
        return new DirtRecorder(d);
    });
    GWLAB::TextureDesc desc;
    desc.SetType("JerseyDirtFront");
    auto* dirt = static_cast<DirtRecorder*>(manager.GetDynamicTexture(desc));
    ASSERT_NE(dirt, nullptr);
    S().SetInt("STADIUM", 12);
    WV_initForBEFromDB();
    WV_initForBE();
    WV_update();
    struct Case {
        bool userScene, registered, told;
    };
    // Only its address is used, as a non-null render item.
    int item = 0;
    // The combinations run with the plain scene first, because the user scene is switched on by
    // the second case and stays on for the third.
    for (Case c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        if (c.userScene)  // the case without it comes first
            S().SetInt("USER_DEFINED_SCENE", 1);
        GWLAB::SetPlayerRenderItem(4, c.registered ? &item : nullptr);
        // A non-zero word, so the 0 checked below proves that the refill cleared the dirt before
        // handing it on.
        WV_world().player[4].dirt[0] = 5;
        // Putting the slot back at the end of the previous round is a refill as well and may have
        // been reported, so the list is emptied just before the update under test.
        dirt->told.clear();
        services_.substitutedSlot = 4;
        WV_update();
        EXPECT_EQ(dirt->told, c.told ? std::vector<std::int32_t>({4}) : std::vector<std::int32_t>())
            << c.userScene << c.registered;
        if (c.told)
            EXPECT_EQ(dirt->firstWord, 0) << "the refill starts the kit clean";
        services_.substitutedSlot = -1;
        WV_update();
    }
    // The registered pointer leads to a local variable, so it is withdrawn before the test
    // returns.
    GWLAB::SetPlayerRenderItem(4, nullptr);
    manager.DestroyAll();
    GWLAB::SetTextureManager(nullptr);
    GWLAB::SetDynamicTextureFactory(nullptr);
}

// With "USE_DEBUG_CAMERA" the snapshot takes the debug camera's angles,
// position and lens: the match frame's view built from it is the debug
// camera's own view. "LOCK_DEBUG_CAMERA" stops it from being stepped.
TEST_F(World, TheDebugCameraReplacesTheSnapshot)
{
    DebugCamRecord& cam = DEBUGCAM_record();
    // Three different angles and a position off every axis, so that a swapped or wrongly signed
    // component changes the matrix.
    cam.pitch = 20, cam.heading = 135, cam.roll = 5;
    cam.position[0] = 300, cam.position[1] = 800, cam.position[2] = -2500;
    S().SetInt("USE_DEBUG_CAMERA", 1);
    WV_update();
    WV_CAMERA const& c = WV_world().camera;
    // Uses the same shortened pi as the conversion it undoes; a more exact value would add an
    // error of its own to the comparison.
    float const degrees = 180.0f / 3.14159f;
    // The snapshot stores negated radians with heading first and pitch second, while this function
    // takes degrees with pitch first. Hence the signs and the order 1, 0, 2.
    DEBUGCAM_setviewmatrix(-c.rotation[1] * degrees, -c.rotation[0] * degrees, -c.rotation[2] * degrees, c.position[0],
                           c.position[1], c.position[2]);
    // The record's angles went through 3.14159 both ways: the translation
    // row, some thousands long, moves by a few thousandths.
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(DEBUGCAM_viewmatrix()[k], cam.view[k], k < 12 ? 1e-5f : 1e-2f) << k;
    float fov = 0;
    DEBUGCAM_getlens(nullptr, nullptr, &fov);
    EXPECT_FLOAT_EQ(c.fov, fov);
    // Locked, the record is not stepped: its view stays as it was.
    S().SetInt("LOCK_DEBUG_CAMERA", 1);
    float const before = cam.view[0];
    // The heading changes while the camera is locked. The view must ignore it until the lock is
    // released, and the next update then picks it up.
    cam.heading = 10;
    WV_update();
    EXPECT_EQ(cam.view[0], before);
    S().SetInt("LOCK_DEBUG_CAMERA", 0);
    WV_update();
    EXPECT_NE(cam.view[0], before);
    S().SetInt("USE_DEBUG_CAMERA", 0);
    WV_update();
    EXPECT_FLOAT_EQ(WV_world().camera.position[1], 900.0f) << "the game camera again";
}

// The ball is drawn its height offset (the ball's radius) above the point
// the simulation keeps.
TEST_F(World, TheBallIsDrawnItsHeightOffsetAboveTheSimulationsPoint)
{
    WV_update();
    // The simulated ball is at height 0 here, so the offset appears on its own. Element 13 of the
    // matrix is the vertical translation and has to agree with the position, or the ball would be
    // drawn elsewhere.
    EXPECT_FLOAT_EQ(WV_world().ballPosition[1], 5.853024f);
    EXPECT_FLOAT_EQ(WV_world().ballMatrix[13], 5.853024f);
}

// Once the camera system exists, the frame's camera is its output camera
// (here the start-up camera: no camera files, so no solver moves it).
TEST_F(World, TheGameCameraIsTheCameraSystemsOutput)
{
    // The event bus is global, so it is emptied before the camera system is created and again
    // after it is destroyed.
    EVENTBUS_clear();
    CameraSystem* cameras = CameraSystem::Create();
    ASSERT_NE(cameras, nullptr);
    cameras->Update(1.0f / 60.0f);
    WV_update();
    BasicCamera const& o = *CAMERA_outputCamera();
    WV_CAMERA const& c = WV_world().camera;
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(c.position[a], o.position[a]) << a;
        EXPECT_EQ(c.target[a], o.target[a]) << a;
    }
    EXPECT_EQ(c.position[1], 100.0f);
    EXPECT_EQ(c.fov, o.lensAngle);
    EXPECT_EQ(c.nearClip, o.nearClip);
    EXPECT_EQ(c.farClip, o.farClip);
    // Looking at the centre spot from 100 up and 100 along the pitch: 45
    // degrees down.
    EXPECT_NEAR(c.rotation[1], -0.7853982f, 1e-6f);
    EXPECT_EQ(c.rotation[2], 0.0f);
    // A rolled camera reaches the view with its roll.
    const_cast<BasicCamera&>(o).roll = 0.25f;
    WV_update();
    // The snapshot stores the roll negated, as it does for the debug camera.
    EXPECT_EQ(WV_world().camera.rotation[2], -0.25f);
    // The next update has to notice that the system is gone and fall back to the fixed camera at
    // height 900, without using the former output camera.
    CameraSystem::Destroy();
    EVENTBUS_clear();
    WV_update();
    EXPECT_FLOAT_EQ(WV_world().camera.position[1], 900.0f) << "the fixed camera without a camera system";
}

// The linesmen's row is taken modulo the rows there are; the number of the
// world stream's draws (both peers' kits) is the same whatever the table holds.
TEST_F(World, LinesmenDrawTheSameWhateverTheTableHolds)
{
    std::string const full = Fixture();
    // Cuts from the first row of the officials' table up to its end mark, so the table still
    // exists but is empty. The search strings must match the fixture text: if one is not found,
    // substr throws or cuts elsewhere.
    std::string const empty = full.substr(0, full.find("row 7 1 2")) + full.substr(full.find("end\ntable coloridtorgb"));
    std::int32_t draws[2] = {};
    for (int k = 0; k < 2; ++k) {
        // The scope is dropped before db_ is replaced, since the old database is destroyed by the
        // assignment on the next line.
        scope_.reset();
        db_ = std::make_unique<dbtest::TestDb>(k == 0 ? full : empty);
        scope_ = std::make_unique<Tabrin::Database::CurrentDatabaseScope>(db_->Get());
        WV_PLAYER_DEF p {};
        // Team 2 means the officials, and index 1 is the first linesman, the entry the world keeps
        // at 23.
        p.team = 2;
        p.index = 1;
        std::int32_t const before = PRES_drawCount(PRES_WORLD);
        wv_setPlayerInfo(&p, false, 0, false);
        draws[k] = PRES_drawCount(PRES_WORLD) - before;
        if (k == 0)
            EXPECT_TRUE(p.head[WV_HEAD_TYPE] == -3 || p.head[WV_HEAD_TYPE] == -4);
        else
            EXPECT_EQ(p.head[WV_HEAD_TYPE], -19) << "no row: the built-in linesman head";
    }
    // The draw for the row is taken even if there is no row to choose. Skipping it would shift
    // every later draw of the world stream between two machines with different tables.
    EXPECT_EQ(draws[0], draws[1]);
    EXPECT_EQ(draws[0], 2) << "the flag hand and the row";
}

// With more than six rows the linesmen's looks come from the first six.
TEST_F(World, LinesmenTakeTheFirstSixRowsOfTheTable)
{
    std::string const full = Fixture();
    std::size_t const first = full.find("row 7 1 2");
    std::size_t const end = full.find("end\ntable coloridtorgb");
    std::string rows;
    // Twelve rows whose fourth column is the head type code, numbered 1 to 12, so the head read
    // back below names the row that was used.
    for (int r = 1; r <= 12; ++r)
        rows += "row " + std::to_string(100 + r) + " 1 2 " + std::to_string(r) + " 4 5 1 2 3 1 4 2 6\n";
    scope_.reset();
    db_ = std::make_unique<dbtest::TestDb>(full.substr(0, first) + rows + full.substr(end));
    scope_ = std::make_unique<Tabrin::Database::CurrentDatabaseScope>(db_->Get());
    // Thirteen counters, so that codes 1 to 12 index directly; counter 0 is unused.
    std::vector<int> seen(13, 0);
    for (int i = 0; i < 60; ++i) {
        WV_PLAYER_DEF p {};
        p.team = 2;
        // Alternates between index 1 and 2, so both linesmen are covered.
        p.index = 1 + i % 2;
        wv_setPlayerInfo(&p, false, 0, false);
        int const row = -p.head[WV_HEAD_TYPE];
        // Checked with ASSERT because the row is the index into the counters on the next line.
        ASSERT_TRUE(row >= 1 && row <= 12) << row;
        ++seen[std::size_t(row)];
    }
    int firstSix = 0;
    for (int r = 1; r <= 6; ++r)
        firstSix += seen[std::size_t(r)];
    EXPECT_EQ(firstSix, 60);
    // The range covers codes 1 to 6. At least three of them must occur, so a choice stuck on a
    // single row would not pass even though all 60 draws fall among the first six.
    EXPECT_GE(std::count_if(seen.begin() + 1, seen.begin() + 7, [](int n) { return n > 0; }), 3);
}

// A generic goalkeeper kit without a reference clears the collar, the
// placements and the number colours and keeps the font and the colours.
TEST_F(World, AGenericGoalieKitWithoutAReferenceKeepsItsFont)
{
    WV_KIT_DEF kit {};
    kit.kitFont = 3;
    kit.jerseyColour[0] = 8;
    kit.collarGeometry = 4;
    // The fields that must be cleared start with non-zero values, otherwise the zero sum below
    // would hold without any clearing.
    kit.numberPlacementFront = kit.numberPlacementBack = kit.namePlacement = kit.shortNumberPlacement = 2;
    kit.jerseyNumberColorID = kit.shortsNumberColorID = kit.shortsNumberHotspotID = 5;
    kit.nDryWet = 1;
    wv_setGoalieGenericKit(&kit, nullptr);
    EXPECT_EQ(kit.kitFont, 3);
    EXPECT_EQ(kit.jerseyColour[0], 8);
    EXPECT_EQ(kit.nDryWet, 0);
    EXPECT_EQ(kit.collarGeometry + kit.numberPlacementFront + kit.numberPlacementBack + kit.namePlacement +
                  kit.shortNumberPlacement + kit.jerseyNumberColorID + kit.shortsNumberColorID +
                  kit.shortsNumberHotspotID,
              0);
}

TEST_F(World, ClockFlagsPersonEventsAndPitchScaling)
{
    // Adds a presentation state and a match time to the shared services. Its own phase hides the
    // one of Services, so the cases below set this object's fields only.
    struct Clock final : Services {
        std::int32_t type = 0, phase = 0, state = 0;
        std::int32_t GameType() override { return type; }
        std::int32_t MatchPhase() override { return phase; }
        std::int32_t PresentationState() override { return state; }
        std::int32_t MatchSeconds() override { return 754; }
    } clock;
    WV_setServices(&clock);
    S().SetInt("OPTIONS/VISUALINDICATORS", 1);
    S().SetInt("OPTIONS/TIMEDISPLAY", 1);
    S().SetInt("OPTIONS/RADAR", 1);
    struct Case {
        std::int32_t type, phase, state;
        std::int32_t clockShown, radarShown;
    } const cases[] = {
        {0, 5, 0, 1, 0}, {3, 5, 0, 1, 1}, {3, 11, 0, 0, 1}, {1, 5, 0, 0, 0},
        {0, 5, 2, 0, 0}, {8, 5, 0, 0, 0}, {9, 5, 0, 1, 1},
    };
    // The clock shows for game types 0, 3 and 9 and disappears in phase 11 or presentation state
    // 2. The radar clock shows for types 3 and 9 and stays in phase 11, so the two flags need
    // separate conditions.
    for (Case const& c : cases) {
        clock.type = c.type, clock.phase = c.phase, clock.state = c.state;
        wv_updateHighlightFlags();
        EXPECT_EQ(WV_world().bShowClock, c.clockShown) << c.type << " " << c.phase << " " << c.state;
        EXPECT_EQ(WV_world().bShowRadarClock, c.radarShown) << c.type << " " << c.phase << " " << c.state;
    }
    EXPECT_EQ(WV_world().clockSeconds, 754);
    // The person hook clears the card flags after telling the client.
    static std::int32_t told = -1;
    // The variable is static so that the lambda can write it without a capture.
    wv_setPersonCallback([](std::int32_t person, void*, std::int32_t) { told = person; });
    // The card is raised first, so the 0 afterwards shows that the event cleared it.
    WV_world().player[4].bYellowCardLeft = 1;
    wv_onPlayerEvent(1, 4, nullptr);
    EXPECT_EQ(told, 4);
    EXPECT_EQ(WV_world().player[4].bYellowCardLeft, 0);
    wv_onPlayerEvent(1, 99, nullptr);  // no such person: only the callback
    EXPECT_EQ(told, 99);
    wv_setPersonCallback(nullptr);
    // Pitch scaling to a field of 6450 x 4300 from a pitch of 5760 x 3840.
    WV_world().pitchLength = 5760.0f, WV_world().pitchWidth = 3840.0f;
    // Both ratios are about 1.1198, as the two pitches are 1.5 times as long as wide. Width scales
    // the x axis, length the z axis, and the height takes the mean of the two.
    S().SetFloat("ORBA06_FIELD_LENGTH", 6450.0f);
    S().SetFloat("ORBA06_FIELD_WIDTH", 4300.0f);
    g_wvSceneRefresh = false;
    wv_setPitchScaling(true);
    WV_WORLD_DEF const& w = WV_world();
    EXPECT_FLOAT_EQ(w.pitchTransform[0], 4300.0f / 3840.0f);
    EXPECT_FLOAT_EQ(w.pitchTransform[10], 6450.0f / 5760.0f);
    EXPECT_FLOAT_EQ(w.pitchTransform[5], (4300.0f / 3840.0f + 6450.0f / 5760.0f) / 2);
    EXPECT_FLOAT_EQ(w.skyMatrix[0], 3.0f);
    // Corner flags and nets move by half of the growth, as the pitch grows about its centre: (4300
    // - 3840) / 2 is 230 across and (6450 - 5760) / 2 is 345 along.
    EXPECT_FLOAT_EQ(w.cornerFlags[2].matrix[12], -(4300.0f - 3840.0f) / 2);
    EXPECT_FLOAT_EQ(w.net[WV_TEAM_AWAY].matrix[14], -(6450.0f - 5760.0f) / 2);
    EXPECT_TRUE(g_wvSceneRefresh);
    // The clock object ends with this test, so the world must let go of it before the closing
    // brace.
    WV_setServices(&services_);
}

// ------------------------------------------------------------- asset paths

class Assets : public World {
protected:
    void SetUp() override
    {
        // The base set-up opens the data folder, so it has to run before any file is put there.
        World::SetUp();
        // Path resolution depends on which files exist and not on their contents, so one letter is
        // enough for each.
        for (char const* f : {"data/teams/t75/t75__0_0_101.fsh", "data/teams/t75/t75__5_0_6004.fsh",
                              "data/teams/t75/t75__2_0_5001.fsh", "data/teams/t75/t75__1_0_1.fsh", "data/teams/t75/t75__0_0_1.fsh",
                              "data/teams/t122/t122__101.fsh", "custom/club7/t75/t75__3_0_900.fsh",
                              "custom/club7/t122/t122__55.fsh", "data/teams/t13/t13__102_0_0.fsh",
                              "CustomAdboards/t223__33.fsh", "data/heads/m228__5.o", "data/teams/t70/t70__1.fsh"})
            data_.Put(f, "x");
    }
    // The resolver takes a writable buffer with its size, so the name is copied first. The result
    // is returned as a string and outlives the local buffer.
    std::string Resolve(char const* name)
    {
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "%s", name);
        return GWLAB::ResolveAssetPath(buffer, sizeof buffer);
    }
};

TEST_F(Assets, DefaultFoldersAndOfficialsKits)
{
    EXPECT_EQ(Resolve("t75__0_0_101.fsh"), "data/teams/t75/t75__0_0_101.fsh");
    // The number asked for, 77, is replaced because the first field is 5, the officials' kind; the
    // same 77 with another kind would not lead to 6004.
    EXPECT_EQ(Resolve("t75__5_0_77.fsh"), "data/teams/t75/t75__5_0_6004.fsh") << "officials wear 6004";
    EXPECT_EQ(Resolve("t122__101.fsh"), "data/teams/t122/t122__101.fsh");
    EXPECT_EQ(Resolve("t70__1.fsh"), "data/teams/t70/t70__1.fsh");
    EXPECT_EQ(Resolve("m228__5.o"), "data/heads/m228__5.o");
    EXPECT_EQ(Resolve("t80__9.fsh"), "t80__9.fsh") << "a missing file keeps the bare name";
    EXPECT_EQ(Resolve("plain.fsh"), "plain.fsh");
    EXPECT_EQ(Resolve("t223__33.fsh"), "t223__33.fsh") << "no match set-up";
    // After this call the table counts as a match set-up, and only then is CustomAdboards
    // searched. Number 33 has a file there, 32 has none and keeps its bare name.
    GWLAB::ResetCustomTeamAssets();
    EXPECT_EQ(Resolve("t223__33.fsh"), "CustomAdboards/t223__33.fsh");
    EXPECT_EQ(Resolve("t223__32.fsh"), "t223__32.fsh");
}

TEST_F(Assets, CustomKitsAndTheirFallbacks)
{
    GWLAB::ResetCustomTeamAssets();
    // A reference into the global table, so each change to t below applies to the next Resolve
    // call.
    GWLAB::CustomTeamAsset& t = GWLAB::CustomAssets().teams[0];
    t.teamId = 101;
    std::snprintf(t.folder, sizeof t.folder, "%s", "custom\\club7\\");
    // Kit kind 3 and ID 900 replace the requested 0 and 101: t75__0_0_101 becomes t75__3_0_900 in
    // the t75 folder under custom/club7.
    t.customKitId = 900;
    t.kitKind = 3;
    t.customEmblemId = 55;
    GWLAB::CustomAssets().teams[1].teamId = 102;
    // -1 means that the team has no custom asset of that sort, so its names take the default
    // folders.
    GWLAB::CustomAssets().teams[1].customKitId = -1;
    GWLAB::CustomAssets().teams[1].customEmblemId = -1;
    GWLAB::CustomAssets().teams[1].customT13Id = -1;
    t.customT13Id = -1;
    EXPECT_EQ(Resolve("t75__0_0_101.fsh"), "custom/club7/t75/t75__3_0_900.fsh");
    EXPECT_EQ(Resolve("t75__2_0_101.fsh"), "data/teams/t75/t75__2_0_5001.fsh") << "goalkeeper kit missing: 5001";
    // The custom folder holds no t75__1_0_900, so the lookup falls back to team 1's kit of the
    // requested kind and not to team 101's own.
    t.kitKind = 1;
    EXPECT_EQ(Resolve("t75__1_0_101.fsh"), "data/teams/t75/t75__1_0_1.fsh") << "missing custom kit: team 1";
    EXPECT_EQ(Resolve("t122__101.fsh"), "custom/club7/t122/t122__55.fsh");
    EXPECT_EQ(Resolve("t122__102.fsh"), "t122__102.fsh") << "no custom emblem and no default file";
    EXPECT_EQ(Resolve("t13__102_0_0.fsh"), "data/teams/t13/t13__102_0_0.fsh");
    // Folders that would leave the asset root are refused.
    struct Case {
        char const* folder;
        bool accepted;
        char const* confined;
    } const cases[] = {
        {"custom/club7", true, "custom/club7"},  {"custom\\club7\\", true, "custom/club7"},
        {"./custom//club7", true, "custom/club7"}, {"/etc", false, ""},
        {"C:\\teams", false, ""},                 {"custom/../../etc", false, ""},
        {"..", false, ""},                        {"", false, ""},
    };
    for (Case const& c : cases) {
        char out[128];
        // A refused folder also leaves the output empty, so a caller that ignores the return value
        // does not get a partly cleaned path.
        EXPECT_EQ(GWLAB::ConfineCustomFolder(c.folder, out, sizeof out), c.accepted) << c.folder;
        EXPECT_STREQ(out, c.confined) << c.folder;
    }
    // This path would end up inside the root again, but a ".." is refused wherever it stands and
    // not resolved first.
    std::snprintf(t.folder, sizeof t.folder, "%s", "custom/../custom/club7");
    t.kitKind = 3;
    EXPECT_EQ(Resolve("t75__0_0_101.fsh"), "data/teams/t75/t75__0_0_1.fsh")
        << "a refused folder takes the fallback kit, never the folder";
    std::snprintf(t.folder, sizeof t.folder, "%s", "../outside");
    // With the folder refused, the emblem comes from the default file of team 101, although a
    // custom emblem 55 is still set.
    EXPECT_EQ(Resolve("t122__101.fsh"), "data/teams/t122/t122__101.fsh");
}

TEST(Decorations, SameAndStampCount)
{
    GWLAB::KitDecoration a, b;
    EXPECT_EQ(GWLAB::StampCount(a), 0);
    a.emblemId = 5;
    a.slots[0] = 3;
    a.slots[2] = 30;
    // Counts the slots in use: 3 and 30 are stamps, the 0 between them is not. Slot 30 counts here
    // even though the stamping step finds no place for it.
    EXPECT_EQ(GWLAB::StampCount(a), 2);
    b = a;
    EXPECT_TRUE(GWLAB::SameDecoration(a, b));
    b.colours[1] = 0x12345678u;
    EXPECT_TRUE(GWLAB::SameDecoration(a, b)) << "an unused slot's colour does not count";
    b.colours[0] = 0x12345678u;
    EXPECT_FALSE(GWLAB::SameDecoration(a, b));
    GWLAB::KitDecoration c, d;
    // Without stamps the emblem is never drawn, so a different emblem ID makes no difference to
    // the kit.
    c.emblemId = 1, d.emblemId = 2;
    EXPECT_TRUE(GWLAB::SameDecoration(c, d)) << "both without stamps";
    GWLAB::StampPlacement p {};
    // Slot 13 has a mirrored placement. Both 0, the mark of an unused slot, and 25 have none.
    EXPECT_TRUE(GWLAB::StampPlacementOf(13, &p));
    EXPECT_EQ(p.x, 300);
    EXPECT_TRUE(p.flip);
    EXPECT_FALSE(GWLAB::StampPlacementOf(25, &p));
    EXPECT_FALSE(GWLAB::StampPlacementOf(0, &p));
}

}  // namespace

#include "tools/shapewriter/shapewriter.h"

namespace {

// A 512 x 512 DXT1 kit image of one 565 colour, and a kit file of it and
// of a small image that is never stamped.
FshImage DxtKit(std::uint16_t colour)
{
    FshImage k;
    k.name = "kit0";
    k.type = 0x60;
    k.width = k.height = 512;
    // A DXT1 block covers 4 x 4 pixels in 8 bytes, so 512 pixels are 128 blocks a side and the
    // image takes 131072 bytes.
    for (int b = 0; b < 128 * 128; ++b) {
        // The first two bytes are the block's first colour, low byte first: 0x001F becomes 1F 00.
        // The last four bytes are the pixel indices, and zeros select that first colour for all
        // sixteen pixels.
        std::uint8_t const block[8] = {std::uint8_t(colour), std::uint8_t(colour >> 8), 0, 0, 0, 0, 0, 0};
        k.pixels.insert(k.pixels.end(), block, block + 8);
    }
    return k;
}

// Adds an emblem file and a decoration that uses it: slot 1 tinted red and a second slot that has
// to be passed over without spoiling the first.
class Stamping : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        FshImage emblem;
        emblem.name = "embl";
        emblem.type = 0x7D;
        emblem.width = emblem.height = 8;
        // White takes on the tint unchanged, so the stamped area should come out in the slot's
        // colour.
        emblem.pixels.assign(8 * 8 * 4, 0xFF);  // opaque white
        std::vector<std::uint8_t> const e = FSH_file({emblem});
        // The path must follow from the decoration below: its folder, then t122, then the emblem
        // ID 55.
        data_.Put("custom/club7/t122/t122__55.fsh", std::string(e.begin(), e.end()));
        decoration_.emblemId = 55;
        std::snprintf(decoration_.folder, sizeof decoration_.folder, "%s", "custom/club7");
        decoration_.slots[0] = 1;
        decoration_.colours[0] = 0xFFFF0000u;  // tinted red
        decoration_.slots[1] = 30;             // no placement: skipped
    }
    // The colour of a pixel of a kit file's first image.
    std::uint32_t Pixel(std::vector<std::uint8_t>& file, int x, int y)
    {
        SHAPE* image = SHAPE_fshentry(file.data(), 0);
        // Makes a 32-bit copy so that a pixel can be read whatever the file's format; the copy
        // belongs to this function and is freed before it returns.
        SHAPE* plain = SHAPE_converttype(image, SHAPE_8888, 0, 0, 0);
        // The row length is fixed at 512, so this works only for images of that width.
        std::uint8_t const* p = SHAPE_pixels(plain) + (std::size_t(y) * 512 + std::size_t(x)) * 4;
        // The bytes lie as blue, green, red; they are put together as 0xRRGGBB, so a shift by 16
        // in the tests gives red.
        std::uint32_t const c = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
        SHAPE_free(plain);
        return c;
    }
    GWLAB::KitDecoration decoration_;
};

TEST_F(Stamping, TheEmblemIsTintedIntoItsSlot)
{
    std::vector<std::uint8_t> file = FSH_file({DxtKit(0x001F)});  // blue kit
    // The result is the number of images stamped. The slot without a placement neither adds to it
    // nor makes the call fail.
    EXPECT_EQ(GWLAB::StampDecoration(decoration_, file.data(), file.size()), 1);
    // Slot 1: (140, 358), 72 x 34.
    std::uint32_t const inside = Pixel(file, 170, 370), outside = Pixel(file, 100, 300);
    // Bounds and not exact colours, since the stamped image is compressed to DXT1 again and loses
    // precision. The point (170, 370) lies inside x 140 to 212 and y 358 to 392, and (100, 300)
    // lies outside.
    EXPECT_GT(int(inside >> 16 & 255), 200) << std::hex << inside;
    EXPECT_LT(int(inside & 255), 60) << std::hex << inside;
    EXPECT_LT(int(outside >> 16 & 255), 30) << std::hex << outside;
    EXPECT_GT(int(outside & 255), 200) << std::hex << outside;
    // A kit image with six further levels takes the stamp with its chain.
    FshImage chained = DxtKit(0x001F);
    chained.levels = 6;
    // Levels of 256, 128, 64, 32, 16 and 8 pixels, six in all to match the count above; the last
    // one has 2 x 2 blocks. They are appended behind the main image from large to small.
    for (int size = 256; size >= 8; size /= 2)
        for (int b = 0; b < (size / 4) * (size / 4); ++b) {
            std::uint8_t const block[8] = {0x1F, 0, 0, 0, 0, 0, 0, 0};
            chained.pixels.insert(chained.pixels.end(), block, block + 8);
        }
    std::vector<std::uint8_t> file6 = FSH_file({chained});
    EXPECT_EQ(GWLAB::StampDecoration(decoration_, file6.data(), file6.size()), 1);
    EXPECT_GT(int(Pixel(file6, 170, 370) >> 16 & 255), 200);
}

TEST_F(Stamping, ImagesThatCannotTakeTheStampStayAsTheyAre)
{
    FshImage small = DxtKit(0x001F);
    small.width = small.height = 256;
    // 64 x 64 blocks of 8 bytes, the exact size of a 256 x 256 DXT1 image, so the file is well
    // formed and is passed over for its dimensions alone.
    small.pixels.resize(std::size_t(64 * 64 * 8));
    FshImage plain;
    plain.name = "kit1";
    plain.type = 0x7D;
    plain.width = plain.height = 512;
    // Uncompressed, this image takes 1048576 bytes against 131072 for DXT1 of the same dimensions.
    // The stamp is written back into the file in place, so a form of another size cannot replace
    // it.
    plain.pixels.assign(std::size_t(512 * 512 * 4), 0x40);
    std::vector<std::uint8_t> file = FSH_file({small, plain});
    std::vector<std::uint8_t> const before = file;
    EXPECT_EQ(GWLAB::StampDecoration(decoration_, file.data(), file.size()), 0);
    EXPECT_EQ(file, before) << "a 256 x 256 image, and a 512 x 512 image whose stamped form has another size";
    // The mismatch must also be reported; the line arrives through the Capture device set up by
    // World.
    EXPECT_NE(std::find_if(g_log.begin(), g_log.end(),
                           [](std::string const& l) { return l.find("would not fit") != std::string::npos; }),
              g_log.end());
    // No emblem file, or no stamp: nothing.
    std::vector<std::uint8_t> kit = FSH_file({DxtKit(0x001F)});
    GWLAB::KitDecoration none = decoration_;
    none.emblemId = 56;
    EXPECT_EQ(GWLAB::StampDecoration(none, kit.data(), kit.size()), 0);
    // Starts again from the working decoration, so that the folder is the only difference and the
    // 0 cannot come from the missing emblem 56.
    none = decoration_;
    std::snprintf(none.folder, sizeof none.folder, "%s", "../custom/club7");
    EXPECT_EQ(GWLAB::StampDecoration(none, kit.data(), kit.size()), 0) << "a folder outside the asset root";
}

}  // namespace
