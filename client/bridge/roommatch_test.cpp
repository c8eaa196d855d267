/*
 * Runs the match set-up of a room against scripted services and compares the argument struct, the
 * finished record and the chosen texts with fixed expectations. The Room fixture builds a small
 * data set, an environment and a context with one local user, and each test then adds users or
 * changes flags before calling the function it checks. FakeServices supplies draws, tips, ranks
 * and folders, and also notes what the set-up handed back, namely the players built and the tactic
 * sets chosen. Data flows from context and services through BuildPvPArgs into FillParMatch, while
 * names, loading images, boards and practice matches are also tested on their own. The context and
 * the bridge settings are changed in place, so tests put back what they alter.
 */
#include "client/bridge/roommatch.h"

#include "client/bridge/bridgesettings.h"
#include "client/bridge/gamecontext.h"
#include "client/bridge/setuptables_test.h"
#include "client/core/app/log.h"
#include "client/data/static/staticdata_test.h"
#include "platform/base/utf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>

namespace {

// A stand-in for the rest of the client: scripted draws and tips, fixed
// values, and a record of the players the team builder asked for.
struct FakeServices : IMatchServices {
    SMatchTeam sides[2];
    bool haveSides = true;
    // Consumed from the front, one per effective RandomInRange call, so a test's list must follow
    // the order in which the code under test draws.
    std::deque<int> draws;
    // The last tip is never removed, so a single entry is returned again on each request; an empty
    // queue makes RandomTip fail.
    std::deque<SLoadingTip> tips;
    int rank = 5, roomRank = 0, managerLevel = -1, computerLevel = 0, ability = 0, special = 0;
    int cardLevel = 150, playersValue = 20000;
    bool coop = false;
    SCoopEntry coopEntry;
    int today[3] = {2024, 6, 1};
    std::vector<std::string> folders;
    std::int32_t league = 0;
    struct Built {
        int side;
        std::int32_t id;
        int bonus1, boost, bonus3;
    };
    std::vector<Built> built;

    // Copies the team even when it reports failure, so a caller has to go by the return value and
    // not by the contents of `out`.
    bool SideTeam(int side, SMatchTeam& out) override
    {
        out = sides[side];
        return haveSides;
    }
    void SetActiveTactic(int side, std::int32_t index) override { activeTactic[side] = index; }
    // -9 is a value no test expects, which makes a side whose tactic was never set stand out from
    // one set to -1 or 0.
    std::int32_t activeTactic[2] = {-9, -9};
    bool FillPlayer(SPlayerSetupArgs& p) override
    {
        // Kept in call order; FillParMatchWritesTheRecord relies on that to tell which side's
        // players were built first.
        built.push_back({p.side, p.playerId, p.bonus1, p.boostLevel, p.bonus3});
        p.staticFound = true;
        p.staticName = u"P";
        return true;
    }
    int TeamRecordRank(USERINFO const&) override { return rank; }
    int RoomRecordRank(USERINFO const&) override { return roomRank; }
    int LocalManagerLevel() override { return managerLevel; }
    int LocalComputerLevel() override { return computerLevel; }
    // Anyone but "me" gets one more than the set bonus, so asking for the wrong user's bonus
    // yields a different number and fails the test.
    int AbilityBonus(USERINFO const& u) override { return u.name == ZXString<char16_t>(u"me") ? ability : ability + 1; }
    // Adding the team id shows which team was asked about: with special 1000, team 20 gives 1020.
    // A zero `special` turns the value off for every team.
    int SpecialMatchValue(std::int32_t teamId) override { return special ? special + teamId : 0; }
    int CardLevel(USERINFO const&) override { return cardLevel; }
    int TeamPlayersValue(int) override { return playersValue; }
    bool CoopEntry(int, int, SCoopEntry& out) override
    {
        out = coopEntry;
        return coop;
    }
    std::u16string CupMatchName(int flag, int round, int day) override
    {
        return platform::Utf8ToUtf16("cup" + std::to_string(flag) + "-" + std::to_string(round) + "-" +
                                     std::to_string(day));
    }
    std::u16string GroupStageName(int kind, int round, int group, int day) override
    {
        return platform::Utf8ToUtf16("group" + std::to_string(kind) + std::to_string(round) + std::to_string(group) +
                                     std::to_string(day));
    }
    std::u16string WorldCupStageName(int stage) override { return stage == 0 ? u"조별 리그" : u"결승"; }
    int RandomInRange(int range, int base) override
    {
        // A range of 0 has to leave before the modulo below, which would divide by zero. In that
        // case no draw is used up; an exhausted script also falls back to `base`.
        if (draws.empty() || range == 0)
            return base;
        const int v = draws.front();
        draws.pop_front();
        // A draw is an offset and not the final value: with base 1, a draw of 2 in a range of 5
        // gives 3, and a draw of 7 wraps to the same 3.
        return base + v % range;
    }
    bool RandomTip(int, SLoadingTip& out) override
    {
        if (tips.empty())
            return false;
        out = tips.front();
        if (tips.size() > 1)
            tips.pop_front();
        return true;
    }
    void Today(int& y, int& m, int& d) override
    {
        y = today[0];
        m = today[1];
        d = today[2];
    }
    bool FolderExists(std::string const& relative) override
    {
        for (auto const& f : folders)
            if (relative == f)
                return true;
        return false;
    }
    std::int32_t UserLeague() override { return league; }
    bool PracticeDifficulty(int entry, Tarn::SDifficultySettings& out) override
    {
        // The entry number is stored in the settings so that a test can see which entry was read:
        // entry 3 leaves 1003. It is written before the range check, so an entry outside 0 to 4
        // still changes `out` while the call returns false.
        out.values[0][0] = 1000 + entry;
        return entry >= 0 && entry < 5;
    }
    bool TutorialDifficulty(Tarn::SDifficultySettings& out, int& value) override
    {
        out.values[0][0] = 4242;
        value = 9;
        return true;
    }
};

// Builds a team of eleven with consecutive player ids, so Side(20, ..., 200) holds 200 to 210. The
// two sides use separate hundreds, which lets an id alone tell the side.
SMatchTeam Side(std::int32_t teamId, std::u16string const& name, std::int32_t firstPlayer)
{
    SMatchTeam t;
    t.team.teamId = teamId;
    t.team.leagueId = 13;
    t.team.name = name;
    for (int i = 0; i < 11; ++i) t.players.push_back(firstPlayer + i);
    return t;
}

// Common ground for the room tests: after SetUp the context holds just user 7 in slot 0, both
// sides have full teams, and the record has been initialised. Tests add opponents or a computer
// user themselves.
struct Room : ::testing::Test {
    std::unique_ptr<COBPermanentData> data;
    SMatchSetupEnv env;
    FakeServices svc;
    CGameContext* ctx = nullptr;
    std::unique_ptr<Tarn::CParMatch> m = std::make_unique<Tarn::CParMatch>();

    void SetUp() override
    {
        TestWorld w(4);
        w.Set(u"stadium.db", StadiumRow(108, u"Arena", u"45000"));
        // Only these three team ids can be found in the table, which is why a side with team 99
        // makes FillParMatch fail later.
        w.Set(u"team.db", TeamRow(10, u"Reds", 108) + TeamRow(20, u"Blues", 7) + TeamRow(111685, u"Custom", 7));
        data = w.Make();
        ASSERT_EQ(data->LoadStadiumTable(), 1);
        ASSERT_EQ(data->LoadTeamTable(), 1);
        env.data = data.get();
        env.serviceNation = 4;
        // Hands back level + 1 as the difficulty value and refuses levels above 8, so level 3
        // gives 4 and level 9 fails.
        env.difficulty = [](int level, Tarn::SDifficultySettings&, int& value) {
            value = level + 1;
            return level <= 8;
        };
        env.services = &svc;
        // The services keep pointing at this fixture's members, so a test may alter a side or a
        // value between two calls and the next call sees it.
        svc.sides[0] = Side(10, u"Reds", 100);
        svc.sides[1] = Side(20, u"Blues", 200);
        Tarn::InitParMatch(*m);

        ctx = FreshRoom(7, 0, 4);
        // The tests below expect this setting to come out as 540 seconds, both in the arguments
        // and in the record's half length.
        ctx->matchTime = 2;
        ctx->difficulty = 3;
        ctx->ballCode = 270700;
        ctx->weather = 5;
        USERINFO& me = AddUser(7, 0, u"me");
        me.address = 0x0100007Fu; // 127.0.0.1 in network order
        me.port = 6200;
        me.controllerId = 1;
    }
    void TearDown() override
    {
        // The fixture holds only a plain pointer to the context and does not delete it, so users
        // and room fields are cleared here by hand.
        ctx->RemoveAllUsers();
        ctx->Reset();
    }
    // The returned reference lets a test set further fields after the defaults. The slot decides
    // the side: in these tests 0 and 1 sit on the home side, 5 and 6 on the away side.
    USERINFO& AddUser(long usn, int slot, char16_t const* name)
    {
        USERINFO& u = ctx->AddUser(usn);
        u.slot = std::uint8_t(slot);
        u.name = name;
        // A negative usn marks a computer user here; the subtraction gives it a positive number
        // instead of a wrapped one, so usn -1 becomes 90 + 1 = 91.
        u.csn = std::uint32_t(usn < 0 ? 90 - usn : usn);
        u.address = 0x0200007Fu;
        return u;
    }
};

// Reads a field by its byte offset, so the tests pin the layout of the record and not just its
// member names. The copy avoids alignment and aliasing trouble; T must be trivially copyable, and
// the caller must keep offset + sizeof(T) inside the record.
template <class T> T At(Tarn::CParMatch const& m, std::size_t offset)
{
    T v;
    std::memcpy(&v, reinterpret_cast<std::uint8_t const*>(&m) + offset, sizeof v);
    return v;
}

std::string Narrow(std::u16string const& s)
{
    return platform::Utf16ToUtf8(s);
}

} // namespace

// The last rejected format, "%x %d", does hold exactly one "%d"; the extra conversion alone is
// enough to have it shown unchanged.
TEST(RoomMatchRules, FormatOneNumberAndCoopStrength)
{
    EXPECT_EQ(Narrow(FormatOneNumber(u"리그 경기 %d일", 5)), "리그 경기 5일");
    EXPECT_EQ(Narrow(FormatOneNumber(u"Day %d", -2)), "Day -2");
    // Anything but one "%d" is shown as it stands.
    for (char16_t const* f : {u"Day %s", u"Day %d %d", u"Day", u"100%", u"%x %d"})
        EXPECT_EQ(FormatOneNumber(f, 5), f) << Narrow(f);

    // Both divisions truncate towards zero and are done separately. 149 gives -1 / 50 = 0 and
    // 19999 gives -1 / 2000 = 0, so the sum is 0 and not -2; 50 and 16000 give -2 + -2 = -4.
    struct {
        int a, s, c;
    } const cases[] = {{150, 20000, 0}, {250, 24000, 4}, {100, 20000, -1}, {149, 19999, 0}, {199, 21999, 0},
                       {50, 16000, -4}};
    for (auto const& t : cases) EXPECT_EQ(CoopStrength(t.a, t.s), t.c) << t.a << " " << t.s;
}

TEST_F(Room, MatchNameByGameTypeAndRoom)
{
    // In the rows of type 9 the event flag wins over the cup-type flag, and that one over the room
    // level; level 7 still names an expedition match and level 8 gives no name. The step to the
    // next round applies to cup flag 1 only: flag 2 in round 2 stays "cup2-2-1". League days count
    // from 0, so 4 is shown as 5.
    struct Case {
        int gameType;
        int cupFlag, round, day;
        bool tournament, event, cupType;
        int level, leagueDay;
        char const* expected;
    } const cases[] = {
        {1, 1, 0, 3, false, false, false, 0, 0, "cup1-0-3"},
        {1, 1, 1, 3, false, false, false, 0, 0, "cup1-1-3"},
        {1, 1, 2, 3, false, false, false, 0, 0, "cup1-3-3"}, // from round 2 the next round's name
        {1, 2, 2, 1, false, false, false, 0, 0, "cup2-2-1"},
        {1, 3, 2, 1, false, false, false, 0, 0, ""},
        {2, 0, 1, 2, false, false, false, 0, 0, "group0102"},
        {3, 0, 0, 0, false, false, false, 0, 0, "2010 월드컵 조별 리그"},
        {4, 0, 0, 0, false, false, false, 0, 0, "스페셜 매치"},
        {5, 0, 0, 0, false, false, false, 0, 0, "클럽 리그 투어"},
        {6, 0, 0, 0, false, false, false, 0, 0, "협동플레이"},
        {9, 0, 0, 0, true, true, true, 0, 0, "월드투어"},
        {9, 0, 0, 0, true, false, true, 0, 0, "2010 월드컵 매치"},
        {9, 0, 0, 0, true, false, false, 7, 0, "원정대 시합"},
        {9, 0, 0, 0, true, false, false, 8, 0, ""},
        {0, 0, 0, 0, false, false, false, 0, 4, "리그 경기 5일"},
    };
    for (Case const& c : cases) {
        ctx->gameType = std::uint8_t(c.gameType);
        SRoomMatchInfo info;
        info.cupFlag = c.cupFlag;
        info.round = c.round;
        info.day = c.day;
        // With kind and group at 0, the digits of "group0102" read as kind 0, round 1, group 0,
        // day 2.
        info.group = 0;
        info.groupKind = 0;
        info.tournamentRoom = c.tournament;
        info.eventFlag = c.event;
        info.cupTypeRoom = c.cupType;
        info.roomLevel = c.level;
        info.leagueDay = c.leagueDay;
        EXPECT_EQ(Narrow(GetMatchName(*ctx, info, svc, env)), c.expected) << c.gameType << " " << c.round;
    }
    // A translation that breaks the day's format is shown as it stands.
    ctx->gameType = 0;
    // Replaces only the league-day format and passes other texts through. "Day %s" has no "%d", so
    // the day number is not put in.
    env.localize = [](std::u16string_view t) { return t == u"리그 경기 %d일" ? std::string("Day %s") : Narrow(std::u16string(t)); };
    EXPECT_EQ(Narrow(GetMatchName(*ctx, SRoomMatchInfo {}, svc, env)), "Day %s");
}

// The match name from what the game context holds: an expedition match is
// a tournament room named by its fellowship level, a world-cup game one of
// the world cup; a plain room plays a league day.
TEST_F(Room, TheContextsTournamentRoomsNameTheirMatch)
{
    // The game type stays that of a plain room, so any other name in the rows must come from
    // RoomMatchInfoOf reading the context. Fellowship 7 is the highest that names an expedition; 8
    // without world-cup flags falls back to the league day.
    ctx->gameType = 0;
    struct Case {
        std::uint32_t fellowship;
        std::uint32_t worldCupFlags;
        std::int32_t worldCupSecond;
        char const* expected;
    } const cases[] = {
        {3, 0, 0, "원정대 시합"},
        {7, 0, 0, "원정대 시합"},
        {8, 0, 0, "리그 경기 1일"},
        {8, 1, 1, "2010 월드컵 매치"},
    };
    for (Case const& c : cases) {
        ctx->fellowshipIndex = c.fellowship;
        ctx->worldCupFlags = c.worldCupFlags;
        ctx->worldCupSecondFlag = c.worldCupSecond;
        EXPECT_EQ(Narrow(GetMatchName(*ctx, RoomMatchInfoOf(*ctx), svc, env)), c.expected) << c.fellowship;
    }
    // Returns the fields to the values of the plain-room row, where the name is that of a league
    // day.
    ctx->fellowshipIndex = 8;
    ctx->worldCupFlags = 0;
    ctx->worldCupSecondFlag = 0;
}

TEST_F(Room, AgainstTheComputerOneSideEach)
{
    AddUser(-1, 5, u"cpu");
    svc.rank = 3;
    svc.computerLevel = 2;
    svc.ability = 7;
    svc.managerLevel = 2;
    svc.roomRank = 1;
    SPvPMatchArgs a;
    // The result `a` is reused by the later calls of this test, so values left from an earlier
    // call would show up in the later checks.
    ASSERT_TRUE(BuildPvPArgs(*ctx, SRoomMatchInfo {}, svc, env, u"banner", true, a));
    EXPECT_FALSE(a.severalPerSide);
    // The arguments hold addresses in host order: 0x0100007F from the user record turns into
    // 0x7F000001.
    EXPECT_EQ(a.addresses[0], 0x7F000001u);
    EXPECT_EQ(a.addresses[1], 0u); // the computer
    EXPECT_EQ(a.ports[0], 6200);
    EXPECT_EQ(a.controllers[0], 1);
    // A banner was passed in, but the form with one user per side leaves it empty;
    // SeveralUsersPerSideAndTheRoomsTieFlags expects it to be kept.
    EXPECT_TRUE(a.banner.empty());
    EXPECT_EQ(a.difficulty, 3);
    EXPECT_EQ(a.gameId, 80u);
    EXPECT_EQ(a.matchTime, 540);
    EXPECT_EQ(a.ballIndex, 3);
    EXPECT_TRUE(a.beginnerAdvantage);
    EXPECT_TRUE(a.beginnerMatch);
    EXPECT_TRUE(a.chat);
    EXPECT_TRUE(a.localLeft);
    EXPECT_EQ(Narrow(a.matchName), "리그 경기 1일");
    // The local side gets its ability bonus, the computer the boost level.
    EXPECT_EQ(a.sideValues[0].abilityBonus, 7);
    EXPECT_EQ(a.sideValues[0].boostLevel, 0);
    EXPECT_EQ(a.sideValues[1].boostLevel, 2);
    EXPECT_EQ(a.sideValues[1].abilityBonus, 0);
    EXPECT_EQ(a.sideValues[1].teamValue, 0);

    // A special match gives the computer's team its value; an automatic
    // room plays the fixed difficulty entry without the advantage.
    ctx->gameType = 4;
    svc.special = 1000;
    ASSERT_TRUE(BuildPvPArgs(*ctx, SRoomMatchInfo {}, svc, env, u"", true, a));
    // 1000 from the fake plus the computer's team id 20, which shows that the away team was the
    // one looked up.
    EXPECT_EQ(a.sideValues[1].teamValue, 1020);
    EXPECT_EQ(a.sideValues[1].boostLevel, 0); // kind 4 has no boost
    ctx->directMatch = ctx->autoRoom = 1;
    ASSERT_TRUE(BuildPvPArgs(*ctx, SRoomMatchInfo {}, svc, env, u"", true, a));
    // -1 takes the place of the context's difficulty 3, which is still set at this point.
    EXPECT_EQ(a.difficulty, -1);
    EXPECT_FALSE(a.beginnerAdvantage);

    // Without a side record there is no match.
    svc.haveSides = false;
    EXPECT_FALSE(BuildPvPArgs(*ctx, SRoomMatchInfo {}, svc, env, u"", true, a));
}

TEST_F(Room, SidesPlayTheirLeadersTacticSet)
{
    ctx->FindUser(7)->tacticIndex = 2;
    // An away side with no leader gets set 0, while a leader whose choice is -1 passes -1 on; the
    // two cases must not be merged. The home side's 2 comes from user 7 in each row.
    const struct {
        bool awayLeader;
        std::int32_t awayTactic;
        std::int32_t expected[2];
    } cases[] = {
        {true, 3, {2, 3}},
        {true, -1, {2, -1}}, // a leader without a chosen set passes that on
        {false, 0, {2, 0}},
    };
    for (auto const& c : cases) {
        ctx->RemoveUser(9);
        if (c.awayLeader)
            AddUser(9, 5, u"opp").tacticIndex = c.awayTactic;
        // Reset before each row, since otherwise the values of the row before could satisfy the
        // checks without any call being made.
        svc.activeTactic[0] = svc.activeTactic[1] = -9;
        SPvPMatchArgs a;
        ASSERT_TRUE(BuildPvPArgs(*ctx, SRoomMatchInfo {}, svc, env, u"", true, a));
        EXPECT_EQ(svc.activeTactic[0], c.expected[0]) << c.awayLeader;
        EXPECT_EQ(svc.activeTactic[1], c.expected[1]) << c.awayLeader << " " << c.awayTactic;
    }
}

TEST_F(Room, SeveralUsersPerSideAndTheRoomsTieFlags)
{
    ctx->roomSize = 1;
    ctx->directMatch = 1;
    AddUser(8, 1, u"friend");
    USERINFO& opp = AddUser(9, 5, u"opp");
    opp.address = 0x0300007Fu;
    opp.port = 6300;
    AddUser(10, 6, u"opp2");
    AddUser(11, 4, u"watcher");
    svc.ability = 7;
    SPvPMatchArgs a;
    ASSERT_TRUE(BuildPvPArgs(*ctx, SRoomMatchInfo {}, svc, env, u"banner", true, a));
    EXPECT_TRUE(a.severalPerSide);
    EXPECT_EQ(Narrow(a.banner), "banner");
    // The address is that of the user in slot 5, not of the second opponent in slot 6, who kept
    // 127.0.0.2. One address stands for the whole side.
    EXPECT_EQ(a.addresses[1], 0x7F000003u);
    EXPECT_EQ(a.addresses[2], 0u); // no spectator addresses in this form
    EXPECT_EQ(a.difficulty, -1);
    EXPECT_TRUE(a.chat);
    // 255 is what the arguments carry while the room's flags have not settled a tie mode. With
    // tieFlag set it becomes 0, and with roomMode 2 on top of that it becomes 1.
    EXPECT_EQ(a.tieMode, 255);
    // The services offer a bonus of 7, yet it is not applied to either side when several users
    // share one.
    for (auto const& v : a.sideValues) EXPECT_EQ(v.abilityBonus, 0);

    // A leader's no-chat mark in a paired room turns chat off; the room's
    // flags settle the tie mode.
    opp.roomByteC = 1;
    ctx->tieFlag = 1;
    ASSERT_TRUE(BuildPvPArgs(*ctx, SRoomMatchInfo {}, svc, env, u"", true, a));
    EXPECT_FALSE(a.chat);
    EXPECT_EQ(a.tieMode, 0);
    ctx->roomMode = 2;
    ASSERT_TRUE(BuildPvPArgs(*ctx, SRoomMatchInfo {}, svc, env, u"", true, a));
    EXPECT_EQ(a.tieMode, 1);

    // One user per side in a sized room against the computer is the
    // single form.
    ctx->RemoveUser(8);
    // Removing these users leaves user 7 alone at home while roomSize is still 1, so the form
    // cannot be chosen from the room size alone.
    ctx->RemoveUser(9);
    ctx->RemoveUser(10);
    AddUser(-1, 5, u"cpu");
    ASSERT_TRUE(BuildPvPArgs(*ctx, SRoomMatchInfo {}, svc, env, u"", true, a));
    EXPECT_FALSE(a.severalPerSide);
}

TEST_F(Room, CoopRoomAdjustsDifficultyAndTheComputersBonus)
{
    ctx->roomKind = 6;
    ctx->gameType = 6;
    ctx->roomSize = 1;
    // The second home user keeps this in the form with several users per side although the
    // opponent is the computer.
    AddUser(8, 1, u"friend");
    AddUser(-1, 5, u"cpu");
    svc.cardLevel = 250;    // (250 - 150) / 50 = 2
    svc.playersValue = 24000; // (24000 - 20000) / 2000 = 2
    svc.coop = true;
    svc.coopEntry = {1, 5};
    SRoomMatchInfo info;
    info.coopLevel = 2;
    SPvPMatchArgs a;
    ASSERT_TRUE(BuildPvPArgs(*ctx, info, svc, env, u"", true, a));
    ASSERT_TRUE(a.severalPerSide);
    // CoopStrength gives 2 + 2 = 4. The room's difficulty 3 rises by it to 7, and the computer
    // side's value of 20 is the row's 5 times 4; the home side gets nothing.
    EXPECT_EQ(a.difficulty, 3 + 4);
    EXPECT_EQ(a.sideValues[1].teamValue, 20);
    EXPECT_EQ(a.sideValues[0].teamValue, 0);
    // Without a table row nothing changes.
    svc.coop = false;
    // The fake still fills in the row while returning false, so this run passes only if the result
    // of CoopEntry is checked before its values are used.
    ASSERT_TRUE(BuildPvPArgs(*ctx, info, svc, env, u"", true, a));
    EXPECT_EQ(a.difficulty, 3);
    EXPECT_EQ(a.sideValues[1].teamValue, 0);
}

TEST_F(Room, FillParMatchWritesTheRecord)
{
    AddUser(-1, 5, u"cpu");
    svc.computerLevel = 1;
    svc.ability = 4;
    svc.managerLevel = 3;
    ASSERT_TRUE(FillParMatch(*m, *ctx, SRoomMatchInfo {}, svc, env, u"", true, 5000));
    // Home is the lower group's team, away the higher's.
    EXPECT_EQ(At<std::int32_t>(*m, 0x10 + 6300), 10);
    // The two team records lie 74504 bytes apart, the first starting at 0x10; the same inner
    // offset 6300 reads the team id in both.
    EXPECT_EQ(At<std::int32_t>(*m, 0x10 + 74504 + 6300), 20);
    EXPECT_EQ(At<std::int32_t>(*m, 161036), 0);        // tie mode: unset, against the computer, kind 0
    EXPECT_EQ(At<std::uint16_t>(*m, 149028), 55);      // ball index 3
    EXPECT_EQ(At<std::int32_t>(*m, 149044), 0);        // local user index
    EXPECT_EQ(At<std::int32_t>(*m, 149048), 5000);     // the engine's own port
    EXPECT_EQ(At<std::uint32_t>(*m, 149076 + 32), 0x7F000001u);
    EXPECT_EQ(At<std::uint8_t>(*m, 160366), 1);        // beginner match
    EXPECT_EQ(At<std::int32_t>(*m, 157140 + 4), 2);    // game speed
    EXPECT_EQ(m->mGameSettings.numHalfLengthSeconds, 540);
    EXPECT_EQ(m->weather, 1);
    EXPECT_EQ(m->lighting, 1);
    EXPECT_STREQ(m->teams[0].players[10].dataName, "P");
    // Every player of a side got its side's values.
    ASSERT_EQ(svc.built.size(), 22u);
    // Players carry side 1 for home and another number for away, unlike the 0 and 1 that index the
    // side arrays. The ability bonus must reach only home players and the boost only the
    // computer's.
    for (auto const& b : svc.built) {
        if (b.side == 1) {
            EXPECT_EQ(b.bonus3, 4);
            EXPECT_EQ(b.boost, 0);
        } else {
            EXPECT_EQ(b.bonus3, 0);
            EXPECT_EQ(b.boost, 1);
        }
    }
    // Home's first player and away's last one: the home side is built completely before the away
    // side, each in list order.
    EXPECT_EQ(svc.built.front().id, 100);
    EXPECT_EQ(svc.built.back().id, 210);
    // The loading screen was set up through the services.
    EXPECT_EQ(m->loadingImages[0].enabled, 1);

    // An unknown team fails the whole set-up.
    svc.sides[1].team.teamId = 99;
    EXPECT_FALSE(FillParMatch(*m, *ctx, SRoomMatchInfo {}, svc, env, u"", true, -1));
}

// A room match with several users per side: the user's chat macros go into
// every user record (cleared when chat is off), the beginner flag is set as
// for two users, and the user-count line names the spectator seats.
TEST_F(Room, SeveralPerSideCarriesChatMacrosAndTheBeginnerFlag)
{
    ctx->roomSize = 1;
    AddUser(8, 1, u"friend");
    USERINFO& opp = AddUser(9, 5, u"opp");
    opp.address = 0x0300007Fu;
    AddUser(10, 6, u"opp2");
    svc.managerLevel = 3;
    std::u16string macros[10];
    for (int i = 0; i < 10; ++i)
        macros[i] = u"macro " + std::u16string(1, char16_t(u'0' + i));
    env.chatMacros = macros;
    std::vector<std::string> lines;
    GetLog().Init(CLog::kChannels);
    // The sink collects log lines in a local vector, so the wording of the user-count line is part
    // of what this test fixes.
    CLog::SetLineSink([&](int, std::string const& line) { lines.push_back(line); });
    ASSERT_TRUE(FillParMatch(*m, *ctx, SRoomMatchInfo {}, svc, env, u"", true, -1));
    // The sink refers to the local `lines`, so it is removed here before the checks start and well
    // before the vector goes away.
    CLog::SetLineSink({});
    EXPECT_EQ(m->isBeginnerMatch, 1);
    EXPECT_STREQ(m->users[0].chatMacros[0], "macro 0");
    EXPECT_STREQ(m->users[0].chatMacros[9], "macro 9");
    EXPECT_STREQ(m->users[5].chatMacros[3], "macro 3");
    bool logged = false;
    // The match is by substring, so a prefix or suffix around the text does no harm, but spacing
    // and field order do matter. Slots 4 and 9 are the spectator seats.
    for (auto const& l : lines)
        logged = logged || l.find("usercnt(0) bSpectator(0) bLeft(1) localUserIdx(0) spa1(0) spa2(0) idxls(4) idxrs(9)") !=
                               std::string::npos;
    EXPECT_TRUE(logged) << ::testing::PrintToString(lines);

    // A leader's no-chat mark in a paired room: chat off, macros cleared.
    ctx->directMatch = 1;
    opp.roomByteC = 1;
    // Level 3 set the beginner flag above and level 5 must clear it, in a record that still holds
    // the flag from the first set-up.
    svc.managerLevel = 5;
    ASSERT_TRUE(FillParMatch(*m, *ctx, SRoomMatchInfo {}, svc, env, u"", true, -1));
    EXPECT_EQ(m->isBeginnerMatch, 0);
    // The same record held "macro 0" a moment ago, so the macros have to be actively emptied when
    // chat is off; leaving the field alone would fail.
    EXPECT_STREQ(m->users[0].chatMacros[0], "");
}

TEST_F(Room, LoadingScreenImagesAndTips)
{
    ctx->FindUser(7)->useMouse = 1;
    // A null image means that slot must be switched off, and a null tip means any text that is not
    // empty. In the nation 0 rows the second draw picks the background and the third is the coin:
    // 4 then 10 gives bg05n, 4 then 60 gives bg05, while 3 then 10 stays bg04 without a night
    // form.
    struct Case {
        int nation, kind;
        bool cupRoom, last, alternate;
        std::vector<int> draws;
        std::vector<SLoadingTip> tips;
        char const* images[3];
        char const* tip;
    } const cases[] = {
        // Kind 13 outside nation 0: background 4 + 1, a night one; list 1;
        // an image tip with the mouse prefix and the region's third image.
        {4, 13, false, false, false, {1, 0}, {{u"tip", "defense.fsh"}},
         {"images/bg05n.fsh", "images/mouse_defense.fsh", "images/mouse_defense.en.fsh"}, "tip"},
        {5, 3, false, false, false, {2}, {{u"t", "offense2.fsh"}},
         {"images/bg03.fsh", "images/offense2.fsh", "images/offense2.th.fsh"}, "t"},
        // Nation 0: the first draw is made, then background and coin; a tip
        // naming a key is drawn again with alternate tips.
        {0, 3, false, false, true, {0, 4, 10}, {{u"F1 키", ""}, {u"plain", ""}},
         {"images/bg05n.fsh", "images/helpful_tip.fsh", "images/all.fsh"}, "plain"},
        {0, 3, false, false, false, {0, 3, 10}, {{u"F1 키", ""}, {u"plain", ""}},
         {"images/bg04.fsh", "images/helpful_tip.fsh", "images/all.fsh"}, "F1 키"},
        {0, 3, false, false, false, {0, 4, 60}, {}, {"images/bg05.fsh", nullptr, "images/all.fsh"}, ""},
        {0, 3, true, false, false, {0, 1}, {}, {"images/bg_loading_cup01.fsh", nullptr, "images/all.fsh"}, ""},
        // Tips that are never shown end after a bounded number of draws.
        {4, 3, false, false, false, {0}, {{u"a", "trick.fsh"}},
         {"images/bg01.fsh", "images/trick.fsh", "images/trick.en.fsh"}, "a"},
        // The replay of the last match, in a region with its own images.
        {3, 0, false, true, false, {}, {}, {"images/bg03.fsh", "images/replay.fsh", "images/replay.jp.fsh"}, nullptr},
        // No tip in a region with its own images: only the background.
        {6, 3, false, false, false, {0}, {}, {"images/bg01.fsh", nullptr, nullptr}, ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.images[0]) + " nation " + std::to_string(c.nation));
        env.serviceNation = c.nation;
        env.cupTypeRoom = c.cupRoom;
        svc.draws.assign(c.draws.begin(), c.draws.end());
        svc.tips.assign(c.tips.begin(), c.tips.end());
        // Fills the text with junk so that a tip left unwritten or without its end mark is
        // noticed.
        std::memset(m->loadingTip, 0x55, sizeof m->loadingTip);
        // All slots start switched on, so those a row does not use must be turned off by the call
        // itself.
        for (auto& image : m->loadingImages) image.enabled = 1;
        SetupLoadingScreen(*m, env, ctx, c.kind, 0, c.last, c.alternate);
        // Fixed places by slot: the background in the corner, the tip image at 163, 293 and the
        // region's image at 947, 22.
        static const int kX[3] = {0, 163, 947}, kY[3] = {0, 293, 22};
        for (int i = 0; i < 3; ++i) {
            if (!c.images[i]) {
                EXPECT_EQ(m->loadingImages[i].enabled, 0) << i;
                continue;
            }
            EXPECT_EQ(m->loadingImages[i].enabled, 1) << i;
            EXPECT_STREQ(m->loadingImages[i].file, c.images[i]);
            EXPECT_EQ(m->loadingImages[i].x, kX[i]);
            EXPECT_EQ(m->loadingImages[i].y, kY[i]);
        }
        EXPECT_EQ(m->loadingImages[3].enabled, 0);
        const std::u16string tip(m->loadingTip);
        if (c.tip)
            EXPECT_EQ(Narrow(tip), c.tip);
        else
            EXPECT_FALSE(tip.empty());
        // The last unit of the buffer must be the end mark, which the junk fill would otherwise
        // have left non-zero.
        EXPECT_EQ(m->loadingTip[1023], 0);
    }
}

TEST_F(Room, AdvertisingBoards)
{
    // A reference to settings that live beyond this test, so the partner league set here stays in
    // force until the last line puts it back to -1.
    SBridgeSettings& settings = BridgeSettings();
    settings.partnerLeague = 77;
    // Boards and in-game ads are decided separately. On 2012-1-15 the boards show sponsor1, but
    // only sponsor2's folder exists, so there are no ads. On 2024-6-1 sponsor1's folder is present
    // in two rows, yet ads come on only in the one with the event flag. On 2012-3-15 with that
    // flag the folder is the one ending in "_event".
    struct Case {
        int nation;
        bool cup, event, vsComputer;
        int kind;
        int today[3];
        int league;
        std::vector<std::string> folders;
        std::vector<std::pair<int, std::string>> boards;
        char const* adFolder; // null: no in-game ads
    } const cases[] = {
        {0, false, false, true, 2, {2024, 6, 1}, 0, {}, {{0, "AFC0.dds"}, {8, "AFC8.dds"}}, nullptr},
        {0, false, false, false, 3, {2024, 6, 1}, 0, {}, {{0, "wc10_a.fsh"}, {2, "wc10_c.fsh"}, {3, ""}}, nullptr},
        {4, true, false, false, 0, {2024, 6, 1}, 0, {}, {{1, "wc10_b.fsh"}}, nullptr},
        {0, false, false, false, 0, {2024, 6, 1}, 0, {"data2/ingame_ad/sponsor1"},
         {{0, ""}, {1, "sponsor1_board.dds"}, {3, "sponsor1_board.dds"}, {4, ""}}, nullptr},
        {0, false, true, false, 0, {2024, 6, 1}, 0, {"data2/ingame_ad/sponsor1"}, {{2, "sponsor1_board.dds"}},
         "sponsor1"},
        // The first day of a period is outside it (strictly between).
        {0, false, false, false, 0, {2009, 5, 21}, 0, {}, {{1, ""}}, nullptr},
        {0, false, false, false, 0, {2012, 2, 15}, 0, {"data2/ingame_ad/sponsor2"}, {{1, "sponsor2_board.dds"}},
         "sponsor2"},
        {0, false, true, false, 0, {2012, 1, 15}, 0, {"data2/ingame_ad/sponsor2"}, {{1, "sponsor1_board.dds"}},
         nullptr},
        {0, false, true, false, 0, {2012, 3, 15}, 0, {"data2/ingame_ad/sponsor2_event"},
         {{1, "sponsor2_board.dds"}}, "sponsor2_event"},
        {0, false, false, true, 0, {2024, 6, 1}, 0, {}, {{1, ""}}, nullptr},
        {6, false, true, false, 0, {2024, 6, 1}, 0, {"data2/ingame_ad/strela"}, {{1, "strela_board.dds"}}, "strela"},
        {6, false, false, false, 0, {2024, 6, 1}, 77, {"data2/ingame_ad/strela"},
         {{0, "partner_a.dds"}, {1, "partner_b.dds"}, {5, "partner_c.dds"}, {6, ""}}, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE("nation " + std::to_string(c.nation) + " kind " + std::to_string(c.kind) + " date " +
                     std::to_string(c.today[0]) + "-" + std::to_string(c.today[1]));
        // Starts each row from a fresh record, since boards and the ad flag written by the row
        // before would otherwise remain.
        Tarn::InitParMatch(*m);
        env.serviceNation = c.nation;
        std::copy(std::begin(c.today), std::end(c.today), svc.today);
        svc.league = c.league;
        svc.folders = c.folders;
        SetupAdBoards(*m, env, c.cup, c.event, c.vsComputer, c.kind);
        // Only the listed boards are compared. An empty text in a row is a real expectation: that
        // board must stay blank, as boards 0 and 4 around the sponsor's boards do.
        for (auto const& [i, text] : c.boards) EXPECT_STREQ(m->mCustomAdboards[i].text, text.c_str()) << i;
        EXPECT_EQ(m->useIngameAd, c.adFolder ? 1 : 0);
        if (c.adFolder) {
            EXPECT_STREQ(m->ingameAdDirName, c.adFolder);
        }
    }
    settings.partnerLeague = -1;
}

TEST_F(Room, PracticeMatch)
{
    SPracticeArgs a;
    a.difficulty = 3;
    a.difficultyValue = 6;
    a.gameSpeed = 3;
    a.halfLengthMinutes = 7;
    a.controllerId = 4;
    a.controllerConfig = 2;
    a.useMouse = true;
    a.homeScore = 2;
    a.userTeam = Side(10, u"Reds", 100);
    a.opponent = Side(20, u"Blues", 200);
    ASSERT_TRUE(SetPracticeMatch(*m, env, a));
    // 1000 + 3 from the fake, which shows that the practice table was read at the entry given by
    // `difficulty`, while the number 6 checked next comes from difficultyValue.
    EXPECT_EQ(m->mDifficultySettings.values[0][0], 1003);
    EXPECT_EQ(m->mGameSettings.numGameDifficulty, 6);
    EXPECT_EQ(m->mGameSettings.numGameSpeed, 3);
    EXPECT_EQ(m->mGameSettings.numHalfLengthMinutes, 7);
    EXPECT_EQ(m->mGameSetup.userCount, 1);
    EXPECT_EQ(m->mGameSetup.localUserIndex, 0);
    EXPECT_EQ(m->users[0].controllerId, 4);
    EXPECT_EQ(m->users[0].useMouse, 1);
    EXPECT_EQ(m->users[0].teamLeader, 1);
    EXPECT_EQ(At<std::int32_t>(*m, 149052), 123456);
    EXPECT_EQ(m->mGameSettings.bEnableReferee, 1);
    EXPECT_EQ(m->hasPracticeScenario, 0);
    EXPECT_EQ(m->practiceScenarioId, -1);
    // The scenario settings, with the score of 2, are used only when no scenario id is given; with
    // id 12 below, this flag goes to 0 and hasPracticeScenario to 1.
    EXPECT_EQ(m->mScenarioSettings.bEnabled, 1);
    EXPECT_EQ(m->mScenarioSettings.homeScore, 2);
    EXPECT_EQ(m->mScenarioSettings.extratimeFormat, 4);
    EXPECT_EQ(m->mScenarioSettings.startingHalf, 1);
    EXPECT_EQ(m->isHomeTeamOnHomeGround, 1);
    EXPECT_EQ(m->isPracticeMode, 1);
    EXPECT_STREQ(m->matchName, "튜토리얼");
    EXPECT_EQ(m->teams[0].dbId, 10);
    EXPECT_EQ(m->teams[1].dbId, 20);

    // The tutorial's entry and a scenario; a missing practice entry fails.
    a.practiceKind = 1;
    a.scenarioId = 12;
    ASSERT_TRUE(SetPracticeMatch(*m, env, a));
    EXPECT_EQ(m->mDifficultySettings.values[0][0], 4242);
    // For the tutorial the number comes from the services with the entry; difficultyValue, still 6
    // here, is ignored.
    EXPECT_EQ(m->mGameSettings.numGameDifficulty, 9);
    EXPECT_EQ(m->hasPracticeScenario, 1);
    EXPECT_EQ(m->practiceScenarioId, 12);
    EXPECT_EQ(m->mScenarioSettings.bEnabled, 0);
    a.practiceKind = 0;
    // The fake knows entries 0 to 4 only. The kind has to go back to 0 first, because the
    // tutorial's entry does not depend on this number and would still succeed.
    a.difficulty = 7;
    EXPECT_FALSE(SetPracticeMatch(*m, env, a));
}
