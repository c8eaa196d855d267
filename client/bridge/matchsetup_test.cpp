/*
 * Checks the match record set-up at two levels: the small rule functions against tables of inputs
 * and results, and the larger set-ups by running them on an initialised record and reading its
 * fields back. The fixture supplies that record, a tiny static database and an environment whose
 * clock, timer and difficulty source are fixed, so stamped paths, seeds and difficulty values come
 * out the same on each run. Tests then change the environment or the argument structs, call the
 * set-up again on the same record and compare. Tests that need a room work on the shared
 * CGameContext instance and reset it before filling it.
 */
#include "client/bridge/matchsetup.h"

#include "client/bridge/gamecontext.h"
#include "client/bridge/setuptables_test.h"
#include "client/data/static/staticdata_test.h"
#include "platform/base/utf.h"
#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// env.data is a plain pointer into the database that data owns, so a test that replaces data must
// also point env.data at the new one before the next set-up.
struct Setup : ::testing::Test {
    std::unique_ptr<COBPermanentData> data;
    SMatchSetupEnv env;
    std::unique_ptr<Tarn::CParMatch> m = std::make_unique<Tarn::CParMatch>();

    void SetUp() override
    {
        TestWorld w;
        // The two stadiums differ in their last value, 45000 against 12000; SetMatch is later run
        // on stadium 7 and must mark it as small.
        w.Set(u"stadium.db", StadiumRow(108, u"Arena", u"45000") + StadiumRow(7, u"Small", u"12000"));
        // The name 4-4-2 in this row returns in SetupTeam's test as part of the custom formation's
        // name.
        w.Set(u"formation.db", u"1|4-4-2|0|3|4|6|7|15|16|18|19|27|30|0|0~");
        data = w.Make();
        ASSERT_EQ(data->LoadStadiumTable(), 1);
        ASSERT_EQ(data->LoadFormationTable(), 1);
        env.data = data.get();
        // std::tm counts years from 1900 and months from 0, so 124, 5 and 1 mean 1 June 2024 and
        // the file stamp becomes 20240601130405.
        env.now.tm_year = 124;
        env.now.tm_mon = 5;
        env.now.tm_mday = 1;
        env.now.tm_hour = 13;
        env.now.tm_min = 4;
        env.now.tm_sec = 5;
        env.milliseconds = 777;
        // A stand-alone difficulty source for levels up to 8. It fills the block with level * 100
        // and returns level + 1 as the value, so a test can tell which level was asked for: level
        // 8 gives 800 and 9, and level 9 fails.
        env.difficulty = [](int level, Tarn::SDifficultySettings& e, int& value) {
            if (level > 8)
                return false;
            for (auto& row : e.values)
                for (auto& v : row) v = level * 100;
            value = level + 1;
            return true;
        };
        Tarn::InitParMatch(*m);
    }
};

// Copies the bytes out instead of casting the pointer, so neither alignment nor aliasing rules
// matter. The caller must pick a trivially copyable T of the field's exact size and an offset that
// keeps the read inside the record; nothing here checks either.
template <class T> T At(Tarn::CParMatch const& m, std::size_t offset)
{
    T v;
    std::memcpy(&v, reinterpret_cast<std::uint8_t const*>(&m) + offset, sizeof v);
    return v;
}

} // namespace

TEST(SetupTables, WeatherLightingBallsPortsTies)
{
    // Codes 4 to 6 set the weather flag, while lighting varies on its own: 5 and 6 share the flag
    // but give lighting 1 and 2. Codes 7 and -1 show that values outside the known range give 0
    // for both.
    struct W {
        int code, weather, lighting;
    } weathers[] = {{0, 0, 0}, {2, 0, 2}, {3, 0, 1}, {4, 1, 1}, {5, 1, 1}, {6, 1, 2}, {7, 0, 0}, {-1, 0, 0}};
    for (W const& w : weathers) {
        EXPECT_EQ(WeatherFlagOf(w.code), w.weather) << w.code;
        EXPECT_EQ(LightingOf(w.code), w.lighting) << w.code;
    }
    EXPECT_EQ(BallTypeOfIndex(3), 55);
    EXPECT_EQ(BallTypeOfIndex(9), 52);
    // Index 0 yields the same 10 that an index outside the table gets.
    EXPECT_EQ(BallTypeOfIndex(0), 10);
    EXPECT_EQ(LocalPortFor(5, -1), 7299);
    EXPECT_EQ(LocalPortFor(0, -1), 6112);
    // A port reported by the engine wins over the nation's: nation 5 alone gives 7299, but 4000
    // replaces it.
    EXPECT_EQ(LocalPortFor(5, 4000), 4000);
    // Each row starts from tie mode 9, which no rule produces here, so a 9 in the result means the
    // mode was left alone, as for kind 5 in the last row. The two rows of kind 1, leg type 2 and
    // round 2 differ only in the cup flag: 1 gives mode 4, 2 gives mode 1.
    struct T {
        int tie, kind, leg, round, cup, result;
    } ties[] = {
        {9, 2, 2, 1, 0, 2}, {9, 3, 0, 0, 0, 0}, {9, 3, 0, 2, 0, 1}, {9, 4, 0, 0, 0, 1}, {9, 1, 1, 0, 1, 0},
        {9, 1, 2, 4, 1, 1}, {9, 1, 2, 2, 1, 4}, {9, 1, 2, 2, 2, 1}, {9, 2, 2, 4, 0, 1}, {9, 6, 0, 0, 0, 1},
        {9, 5, 1, 4, 1, 9},
    };
    for (T const& t : ties)
        EXPECT_EQ(ApplyTieModeRule(t.tie, t.kind, t.leg, t.round, t.cup), t.result)
            << t.kind << " " << t.leg << " " << t.round << " " << t.cup;
}

TEST(SetupTables, ShortNamesAndRecordText)
{
    EXPECT_EQ(FallbackShortName(u"ABCDEFGHIJKL"), u"ABCDEFGH");
    // Korean syllables shorten the limit to 4 characters counted over the whole name, Latin
    // letters included, so two of each remain.
    EXPECT_EQ(FallbackShortName(u"ab한글팀이름"), u"ab한글");
    char field[8];
    // Seven bytes of room: two three-byte characters, never half of one.
    SetRecordText(field, u"한국어");
    EXPECT_STREQ(field, "한국");
    SetRecordText(field, u"abc");
    EXPECT_STREQ(field, "abc");
    // The array starts uninitialised, so this zero must come from the copies and not from the
    // declaration.
    EXPECT_EQ(field[7], 0);
}

// The record bytes a set-up writes, read at their offsets in the record.
TEST_F(Setup, SetupMatchWritesTheMatchDefaults)
{
    env.serviceNation = 5;
    // Weather code 5 is stored as its two derived values, flag 1 and lighting 1, and the tie mode
    // 3 is taken over as passed.
    ASSERT_TRUE(SetupMatch(*m, env, 2, 108, 5, 3));
    EXPECT_EQ(At<std::int32_t>(*m, offsetof(Tarn::CParMatch, mGameType)), 0);
    EXPECT_EQ(m->mGameSetup.mode, 1);
    EXPECT_EQ(m->mGameSetup.serviceFlag5, 1);
    EXPECT_EQ(m->tieMode, 3);
    EXPECT_EQ(m->weather, 1);
    EXPECT_EQ(m->lighting, 1);
    EXPECT_STREQ(m->stadiumName, "Arena");
    EXPECT_EQ(At<std::int32_t>(*m, offsetof(Tarn::CParMatch, stadiumID)), 108);
    EXPECT_EQ(m->numSubs, 5);
    EXPECT_EQ(m->ballType, 14);
    EXPECT_EQ(m->refereeID, -1002);
    EXPECT_STREQ(m->matchName, "경기");
    EXPECT_STREQ(m->mGameSettings.replayFilePath, "Movie/20240601130405.rep");
    EXPECT_STREQ(m->mGameSettings.movieFilePath, "Movie/20240601130405.avi");
    EXPECT_EQ(m->mGameSettings.bSaveHighlightsMovie, 1);
    EXPECT_EQ(m->mGameSettings.playerDisplayMode, 4);

    // Game type 4 is the simulated kind: it turns mGameType to 1 and takes its seed from
    // env.milliseconds, here 777. The call reuses the record, so the values of the first set-up
    // must be overwritten.
    ASSERT_TRUE(SetupMatch(*m, env, 4, 108, 6, 0));
    EXPECT_EQ(m->mGameType, 1);
    EXPECT_EQ(m->mGameSetup.mode, 0);
    EXPECT_EQ(m->simEngineRandomSeed, 777u);
    EXPECT_EQ(m->lighting, 2);
    // Stadium 999 has no row in stadium.db, which fails the set-up.
    EXPECT_FALSE(SetupMatch(*m, env, 0, 999, 0, 0));
}

// A fixed seed takes the record's seed in every match kind, the simulated
// one's timer seed included; without one a played match keeps the record's.
TEST_F(Setup, FixedSeedTakesTheRecordsSeed)
{
    for (int kind : {0, 1, 4}) {
        // Both seeds are put back at the start of each pass; otherwise the 424242 of the previous
        // kind would still be in the record and hide whether a played match keeps its own seed.
        m->simEngineRandomSeed = 5;
        env.matchSeed = 0;
        ASSERT_TRUE(SetupMatch(*m, env, kind, 108, 0, 0));
        EXPECT_EQ(m->simEngineRandomSeed, kind == 4 ? 777u : 5u) << kind;
        env.matchSeed = 424242;
        ASSERT_TRUE(SetupMatch(*m, env, kind, 108, 0, 0));
        EXPECT_EQ(m->simEngineRandomSeed, 424242u) << kind;
    }
}

TEST_F(Setup, SetMatchTakesDifficultyOptionsAndRoom)
{
    // The context is one shared instance, so users and room values left by another test would show
    // up here unless they are cleared first.
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->Reset();
    ctx->RemoveAllUsers();
    ctx->roomNumber = 12;
    // The local user is found by this number, so it has to match the user added next.
    ctx->SetLocalUsn(5);
    ctx->AddUser(5).slot = 0; // lower group 0
    ctx->forceRelay = 1;
    env.optionEffect = 7;
    env.optionGraphicDetail = 1;
    env.bandwidth = 3;
    env.latency = 2;
    ASSERT_TRUE(SetMatch(*m, env, ctx, 3, 7, 0, -1, 1, 300));
    EXPECT_EQ(m->mDifficultySettings.values[0][0], 800); // entry 8 for a negative level
    // The source returned level + 1 for entry 8, so the difficulty number is 9 although the caller
    // passed -1.
    EXPECT_EQ(m->mGameSettings.numGameDifficulty, 9);
    EXPECT_EQ(m->mGameSettings.numHalfLengthSeconds, 300);
    EXPECT_EQ(m->mGameSettings.numInjuryFrequency, 20);
    EXPECT_EQ(m->mGameSettings.numChanceOfWinding, 50);
    // The effect option runs in steps of ten in the record: 7 becomes 70.
    EXPECT_EQ(m->mGameSettings.sfxVolume, 70);
    EXPECT_EQ(m->mGameSettings.quality, 1);
    EXPECT_EQ(m->isSmallStadium, 1);
    EXPECT_EQ(m->mGameSetup.localPort, 6112);
    EXPECT_EQ(m->mGameSettings.bReportInputs, 1);
    // The room number times 20 plus the local user's group: 12 * 20 + 0 = 240.
    EXPECT_EQ(m->mGameSetup.gameId, 12 * 20 + 0);
    EXPECT_EQ(m->mGameSettings.bForceRelay, 1);
    EXPECT_EQ(m->mGameSettings.typeOfBandwidth, 3);
    EXPECT_FLOAT_EQ(m->passAccuracyModifierWhenMaxPower, -0.9f);
    EXPECT_STREQ(m->screenshotPath, "Screen Shots/20240601130405");
    EXPECT_STREQ(m->overlayImages[1], "images/overlayf2");
    EXPECT_EQ(m->useOverlayImages, 1);
    // A difficulty entry the data lacks fails the set-up.
    EXPECT_FALSE(SetMatch(*m, env, ctx, 1, 108, 0, 9, 1, 300));
    ctx->RemoveAllUsers();
}

// The sample static data's difficulty table, through the client's loader and
// the set-up's own difficulty source: each room difficulty plays the engine
// level its row names with the engine's built-in values for every level (the
// block a fresh record holds, which the match driver plays), never a block of
// its own.
TEST_F(Setup, TheSampleDifficultyTableGivesEachRoomDifficultyTheBuiltInLevels)
{
    // Binary mode keeps the bytes as stored, so the three-byte mark checked below can be cut off
    // by length.
    std::ifstream in(TestSourceDir() / "data" / "sample" / "db" / "difficulty.db", std::ios::binary);
    ASSERT_TRUE(in) << "data/sample/db/difficulty.db";
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(text.rfind("\xef\xbb\xbf", 0), 0u) << "the UTF-8 mark, as the other tables";
    TestWorld w;
    w.Set(u"stadium.db", StadiumRow(7, u"Small", u"12000"));
    w.Set(u"difficulty.db", platform::Utf8ToUtf16(text.substr(3)));
    // This assignment destroys the fixture's database and leaves env.data dangling until it is set
    // again below. The difficulty source is built from env.data, so it must come after that.
    data = w.Make();
    ASSERT_EQ(data->LoadStadiumTable(), 1);
    ASSERT_EQ(data->LoadDifficultyTable(), 1);
    EXPECT_EQ(data->m_difficulty.GetCount(), 5u) << "a row for each engine level";
    env.data = data.get();
    env.difficulty = DifficultyTableSource(env.data);

    Tarn::SDifficultySettings builtIn;
    Tarn::InitDifficultySettings(builtIn);
    // Guards the comparison below: a reference block that had come out empty would prove nothing.
    ASSERT_EQ(builtIn.values[3][1], 29) << "the default level's keeper skill";
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->Reset();
    // Room difficulty N plays level N; past the last row (a higher room
    // difficulty, or -1, a match between two humans, whose entry is 8) the
    // top level.
    struct Case {
        int roomDifficulty, level;
    } const cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {-1, 4}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.roomDifficulty);
        Tarn::InitParMatch(*m);
        // InitParMatch already puts the built-in values in the record. Clearing the block makes
        // sure that the values compared afterwards were written by SetMatch from the table.
        std::memset(&m->mDifficultySettings, 0, sizeof m->mDifficultySettings);
        ASSERT_TRUE(SetMatch(*m, env, ctx, 3, 7, 0, c.roomDifficulty, 1, 300));
        EXPECT_EQ(m->mGameSettings.numGameDifficulty, c.level);
        EXPECT_EQ(std::memcmp(&m->mDifficultySettings, &builtIn, sizeof builtIn), 0) << "the built-in block";
    }
}

TEST_F(Setup, SetupTeamWritesTheSideFromTheTacticBlocks)
{
    SSetupTeamArgs a;
    a.side = 0; // away: teams[1]
    a.teamId = -1;
    a.name = u"ABCDEFGHIJKL";
    a.rank = 4;
    a.mentality = 2;
    // The slot counts from 1, so the item in slot 2 lands in dekeSlot[1]. The second item is
    // unknown and leaves its slot at 0, and slot 9 lies outside 1 to 4.
    a.skillMoves = {{460130, 2}, {999999, 3}, {460110, 9}};
    a.tacticBlocks.assign(4 * 134, 0);
    std::uint8_t* b = a.tacticBlocks.data();
    b[0] = 1; // formation 1 in the first block only
    // A block is 24 bytes followed by eleven entries of ten bytes, 134 in all. Entry 0 is skipped,
    // so the entry at byte 34 becomes slots[0] of the custom formation.
    std::uint8_t* slot0 = b + 24 + 10; // the first outfield entry
    slot0[0] = 111;                    // a = 111
    slot0[4] = 0x6B;                   // b = 363 (0x16B)
    slot0[5] = 0x01;
    slot0[8] = 3;
    slot0[9] = 4;
    // A marker id: with team id -1 the set-up must leave it in place for a side that is not the
    // user's.
    m->teams[1].dbId = 42;
    ASSERT_TRUE(SetupTeam(*m, env, a));
    Tarn::STeam const& t = m->teams[1];
    EXPECT_STREQ(t.displayName, "ABCDEFGHIJKL");
    EXPECT_STREQ(t.shortName, "ABCDEFGH");
    EXPECT_EQ(t.rank, 4);
    EXPECT_EQ(t.simRank, 4);
    EXPECT_EQ(t.mentality, 2);
    EXPECT_EQ(t.initialMentality, 2);
    EXPECT_EQ(t.dekeSlot[1], 5000042);
    EXPECT_EQ(t.dekeSlot[2], 0);
    EXPECT_EQ(t.dekeCoolTimeInSecs, 10);
    EXPECT_EQ(t.hasLicensedBanner, 1);
    EXPECT_EQ(t.isFirstGameInTournament, 1);
    EXPECT_STREQ(t.customFormation[0].name, "주전술: 4-4-2");
    EXPECT_EQ(t.customFormation[0].usingFormation, 1);
    EXPECT_EQ(t.customFormation[0].baseFormationID, 1);
    // The axes swap on the way: x comes from b, 363 / 36.3 = 10, and y from a, 111 / 55.5 = 2.
    EXPECT_FLOAT_EQ(t.customFormation[0].slots[0].x, float(363 / 36.3));
    EXPECT_FLOAT_EQ(t.customFormation[0].slots[0].y, float(111 / 55.5));
    EXPECT_EQ(t.customFormation[0].slotRole[0], 3);
    EXPECT_EQ(t.customFormation[0].slotStyle[0], 4);
    // The second block still has formation id 0, so its custom formation stays off.
    EXPECT_EQ(t.customFormation[1].customFormationSlotEnabled, 0);
    // The default team of a non-user side keeps the record's own ids.
    EXPECT_EQ(t.dbId, 42);
    a.userTeam = true;
    ASSERT_TRUE(SetupTeam(*m, env, a));
    // t refers to the record itself, so it shows the second call's result: for a user's side, team
    // id -1 becomes 111685.
    EXPECT_EQ(t.dbId, 111685);
}

namespace {

// A valid home player that SetPlayer accepts; each test changes just the values it is about. The
// four positions differ so that a mix-up between tactics would show.
SPlayerSetupArgs Player()
{
    SPlayerSetupArgs a;
    a.staticFound = true;
    a.playerId = 555;
    a.index = 3;
    a.staticName = u"Kim";
    a.staticName2 = u"Kim Minsu";
    a.displayName1 = u"M. Kim";
    a.displayName2 = u"김민수";
    a.positions[0] = 12;
    a.positions[1] = 13;
    a.positions[2] = 14;
    a.positions[3] = 40;
    a.cardType = 2;
    a.conditionTable = {-3, 0, 4};
    return a;
}

} // namespace

TEST_F(Setup, SetPlayerAttributesAreClampedCurvedAndHalved)
{
    SPlayerSetupArgs a = Player();
    a.cardValues[0] = 200;
    a.cardValues[1] = -5;
    a.cardValues[2] = 160;
    a.cardValues[3] = 100;
    a.hasCondition = true;
    // The table has three entries, so 9 is read as index 2.
    a.conditionValue = 9; // clamped to the table's last entry: +4
    a.conditionLevel = 0; // -20
    a.boosted = true;     // +5
    a.bonus1 = 1;
    a.boostLevel = 2; // +30
    a.bonus3 = 2;
    // The sum is 22: the condition table and level, the boost flag, the first bonus, the boost
    // level and the third bonus.
    EXPECT_EQ(CommonAttributeBonus(a), 4 - 20 + 5 + 1 + 30 + 2);
    a.boostLevel = 4; // no boost above 3
    EXPECT_EQ(CommonAttributeBonus(a), 4 - 20 + 5 + 1 + 2);
    a.boostLevel = 0;
    a.bonus1 = a.bonus3 = 0;
    a.boosted = false; // common bonus -16
    a.formationAdjust[3] = 6;
    // If this were counted, attribute 3 would pass 138 and come out as 99 instead of 85.
    a.positionAdjust[3] = 100; // only with position adaptability
    a.bonus2 = 1;
    ASSERT_TRUE(SetPlayer(*m, a));
    Tarn::SPlayer const& p = m->teams[0].players[3];
    // The stored base value is the card's value held to 0 to 160, before any bonus: 200 becomes
    // 160 and -5 becomes 0.
    EXPECT_EQ(p.baseAttributes[0], 160);
    EXPECT_EQ(p.baseAttributes[1], 0);
    // The rating curve: below 80 unchanged, 90 to 92 give 85, 138 and
    // above 99.
    EXPECT_EQ(p.attributes[0], 99);
    EXPECT_EQ(p.attributes[1], 0);
    EXPECT_EQ(p.attributes[3], 85); // 100 - 16 + 6 + 1 = 91
    // A card value of 0 with the common -16 falls below zero and is held at 0.
    EXPECT_EQ(p.attributes[4], 0);
    a.cardValues[2] = 200;
    a.hasCondition = false;
    a.conditionTable = {0};
    a.bonus2 = 0;
    a.halveAttributes = true;
    ASSERT_TRUE(SetPlayer(*m, a));
    // Halving comes after the curve and drops the remainder: 99 / 2 = 49. Halving the 160 first
    // would give 80.
    EXPECT_EQ(m->teams[0].players[3].attributes[2], 49); // curve 99, halved
}

TEST_F(Setup, SetPlayerIdentityNamesAndSlots)
{
    SPlayerSetupArgs a = Player();
    a.side = 0;
    a.displayName = u"Kim"; // the static name: the static names stay
    m->teams[1].leagueId = 78;
    a.hasCondition = true;
    a.suspensions = 2;
    a.fatigue = 17;
    a.celebrationArg = 4;
    ASSERT_TRUE(SetPlayer(*m, a));
    Tarn::STeam const& t = m->teams[1];
    Tarn::SPlayer const& p = t.players[3];
    EXPECT_STREQ(p.dataName, "Kim");
    EXPECT_STREQ(p.dataName2, "Kim Minsu");
    EXPECT_STREQ(p.shownName, "김민수");
    EXPECT_EQ(p.dbId, 555);
    // The argument and the record count sides in opposite ways: side 0 is the away team, stored in
    // teams[1] with mTeamSide 1.
    EXPECT_EQ(p.mTeamSide, 1);
    EXPECT_EQ(p.mDbPreferredPosition, 2);
    EXPECT_EQ(p.isStarter, 1);
    EXPECT_EQ(p.isSuspended, 1);
    // Two suspensions still give 1 here and in isSuspended.
    EXPECT_EQ(p.initialRedCards, 1);
    EXPECT_EQ(p.fatigue, 17);
    // The record's celebration is one above the argument, 4 + 1.
    EXPECT_EQ(p.celebration, 5);
    EXPECT_EQ(p.appearance.appearancePlayerId, 555);
    // Each tactic's position goes to the custom formation of the same index, so positions[3] is
    // found in customFormation[3]. The slots leave out player 0, which puts player 3 in slot 2.
    EXPECT_EQ(t.customFormation[3].slotPosition[2], 40);

    a.displayName = u"Nickname";
    ASSERT_TRUE(SetPlayer(*m, a));
    EXPECT_STREQ(p.dataName, "Nickname");
    EXPECT_STREQ(p.shownName, "Nickname");

    // The first index past the 30 players. It is set back to 0 below so that the missing static
    // player is the only reason for the second failure.
    a.index = 30;
    EXPECT_FALSE(SetPlayer(*m, a));
    a.index = 0;
    a.staticFound = false;
    EXPECT_FALSE(SetPlayer(*m, a));
}


TEST_F(Setup, PvPMatchAgainstTheComputer)
{
    TestWorld w(5);
    w.Set(u"stadium.db", StadiumRow(108, u"Arena", u"45000"));
    // Team 10 carries 108, the stadium of this match, and so plays on its home ground.
    w.Set(u"team.db", TeamRow(10, u"Reds", 108) + TeamRow(20, u"Blues", 7) + TeamRow(111685, u"Custom", 7));
    auto world = w.Make();
    ASSERT_EQ(world->LoadStadiumTable(), 1);
    ASSERT_EQ(world->LoadTeamTable(), 1);
    // world is local to this test and must stay alive through the last set-up call, since env
    // holds only a pointer to it.
    env.data = world.get();
    env.serviceNation = 5;

    CGameContext* ctx = CGameContext::GetInstance();
    ctx->Reset();
    ctx->RemoveAllUsers();
    ctx->SetLocalUsn(7);
    USERINFO& me = ctx->AddUser(7);
    me.slot = 0;
    me.name = u"me";
    me.csn = 3;
    me.address = 0x0100007Fu; // 127.0.0.1 in network order
    me.controllerId = 1;
    me.port = 6200;
    // The computer's user sits in the room, yet the record's user count below is 1: only the local
    // user is rebuilt into it.
    USERINFO& cpu = ctx->AddUser(-1);
    cpu.slot = 5;
    cpu.name = u"cpu";
    cpu.csn = 9;

    SPvPMatchArgs a;
    a.homeTeamId = 10;
    a.awayTeamId = -1; // the default team
    a.homeLeagueId = a.awayLeagueId = 13;
    a.addresses[0] = 0x7F000001u;
    a.stadiumId = 108;
    a.matchKind = 2;
    a.legType = 2;
    a.round = 1;
    a.ballIndex = 3;
    a.matchName = u"리그 경기 1일";
    int built = 0;
    // Counts the calls and always reports success, so the check below can prove that both sides
    // are built by a single call.
    a.buildTeams = [&](Tarn::CParMatch&, SSideValues const&, SSideValues const&) { return ++built > 0; };
    ASSERT_TRUE(SetPvPMatch(*m, env, *ctx, a));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(m->tieMode, 2); // unset, against the computer: kind 2, leg type 2, round 1
    EXPECT_EQ(m->mGameType, 0);
    EXPECT_EQ(m->mGameSetup.gameMode, 1);
    EXPECT_EQ(m->mGameSetup.localPort, 7299);
    EXPECT_EQ(m->ballType, 55);
    EXPECT_EQ(m->teams[0].ballType, 55);
    EXPECT_EQ(m->isHomeTeamOnHomeGround, 1);
    EXPECT_EQ(m->mGameIsInternational, 0);
    EXPECT_EQ(m->isBigGame, 1);
    EXPECT_EQ(m->mGameSettings.numInjuryFrequency, 20);
    EXPECT_STREQ(m->matchName, "리그 경기 1일");
    ASSERT_EQ(m->mGameSetup.userCount, 1);
    ASSERT_EQ(m->mGameSetup.localUserIndex, 0);
    EXPECT_STREQ(m->users[0].name, "me");
    // The record holds host order, so the bytes of me.address appear reversed and equal the home
    // leader's address in the arguments.
    EXPECT_EQ(m->users[0].address, 0x7F000001u);
    EXPECT_EQ(m->users[0].sideAssignment, 0);
    EXPECT_EQ(m->users[0].teamLeader, 1);
    EXPECT_EQ(m->users[0].port, 6200);

    // Two-legged decider: the aggregate goals go into the teams.
    a.tieMode = 4;
    a.homeGoal = 2;
    a.awayGoal = 1;
    a.enginePort = 5000;
    ASSERT_TRUE(SetPvPMatch(*m, env, *ctx, a));
    EXPECT_EQ(m->teams[0].aggregategoals, 2);
    EXPECT_EQ(m->teams[1].aggregategoals, 1);
    EXPECT_EQ(m->mUseAwayGoalRule, 1);
    EXPECT_EQ(m->mGameSetup.localPort, 5000);

    a.buildTeams = [](Tarn::CParMatch&, SSideValues const&, SSideValues const&) { return false; };
    EXPECT_FALSE(SetPvPMatch(*m, env, *ctx, a));
    // A succeeding builder again, so that the next failure can come only from team 99, which has
    // no row in team.db.
    a.buildTeams = [](Tarn::CParMatch&, SSideValues const&, SSideValues const&) { return true; };
    a.homeTeamId = 99;
    EXPECT_FALSE(SetPvPMatch(*m, env, *ctx, a));
    ctx->RemoveAllUsers();
}

TEST_F(Setup, BuildTeamSortsTheBenchAndFillsEveryPlayer)
{
    TestWorld w;
    w.Set(u"team.db", TeamRow(10, u"Reds", 108));
    auto world = w.Make();
    ASSERT_EQ(world->LoadTeamTable(), 1);
    env.data = world.get();
    SMatchTeam side;
    side.team.teamId = 10;
    side.team.name = u"Reds";
    for (int i = 0; i < 18; ++i) side.players.push_back(1000 - i); // descending ids
    std::vector<std::int32_t> seen;
    // Notes the order in which BuildTeam asks for players, which is the order after sorting, and
    // supplies the least a player needs.
    auto fill = [&](SPlayerSetupArgs& p) {
        seen.push_back(p.playerId);
        p.staticFound = true;
        p.staticName = u"P";
        return true;
    };
    ASSERT_TRUE(BuildTeam(*m, env, side, fill));
    ASSERT_EQ(seen.size(), 18u);
    // Starters keep their order; 11 to 15 and 16 on are each sorted.
    EXPECT_EQ(seen[0], 1000);
    EXPECT_EQ(seen[10], 990);
    // Players 11 to 15 arrive as 989 down to 985 and leave ascending. The last two, 984 and 983,
    // are sorted apart from them; one sort over the whole bench would put 983 at index 11.
    EXPECT_EQ(seen[11], 985);
    EXPECT_EQ(seen[15], 989);
    EXPECT_EQ(seen[16], 983);
    EXPECT_EQ(seen[17], 984);
    EXPECT_EQ(m->teams[0].players[17].dbId, 984);

    // A missing card, an unknown team or a list past 29 fails the team.
    EXPECT_FALSE(BuildTeam(*m, env, side, [](SPlayerSetupArgs&) { return false; }));
    side.team.teamId = 11;
    EXPECT_FALSE(BuildTeam(*m, env, side, fill));
    side.team.teamId = 10;
    // One player more than the 29 allowed, with the known team restored so that the length alone
    // causes the failure.
    side.players.assign(30, 1);
    EXPECT_FALSE(BuildTeam(*m, env, side, fill));
}
