// The World Cup lobby on the sample layouts: the broadcast views' steps
// (match days, a group's matches, the standings, the bracket), the status
// texts, the notice dialog's kinds, star-point rules and countdowns, the
// entry guard, the level-up and victory popups and the lobby's requests.
#include "client/screens/worldcup/worldcupbroadcast.h"
#include "client/ui/controls/fontctrl.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/ui/common/usermenu.h"
#include "client/screens/worldcup/worldcuplobby.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/session.h"
#include "client/screens/rooms/teammgmtsave.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/worldcupuser.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/handlers/worldcupmessages.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/common/itemuse.h"
#include "client/screens/login/exitdialog.h"
#include "client/ui/controls/txtctrl.h"
#include "tools/testserver/worldcup/worldcuproad.h"

#include "platform/testing/capture.h"
#include "platform/base/utf.h"
#include "platform/testing/tempname.h"
#include <gtest/gtest.h>
#include <fstream>
#include <filesystem>

#include <cstdio>
#include <cstring>

namespace {

// Takes World Cup data from reply bytes to screens. The helpers build matches in the test server's
// form, write them as a reply and read that into a CWorldCupInfo, from which the collecting
// functions fill the views' rows. Several expected texts come from a Python run on the same inputs
// and are compared line by line, so python3 has to be available. The screen tests set the host's
// points and clock before opening a dialog, queue clicks on the loop ahead of modal runs, and read
// what was sent from the recorded connection. Global state is saved and put back by their fixture.
SYSTEMTIME Day(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    SYSTEMTIME t {};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
}

// Team 0 stands for a side not yet decided; several tests pass it to have the match left out.
ob2test::WorldCupLobbyMatch Match(std::uint16_t code, std::uint16_t stage, std::uint16_t group, std::uint32_t a,
                                  std::uint32_t b, SYSTEMTIME t, std::int32_t s1 = 0, std::int32_t s2 = 0)
{
    ob2test::WorldCupLobbyMatch m;
    m.code = code;
    m.stage = stage;
    m.group = group;
    m.team1 = a;
    m.team2 = b;
    m.score1 = s1;
    m.score2 = s2;
    // The 0 after the month fills the place where SYSTEMTIME keeps the day of the week; without it
    // the day and the times would each slip by one field.
    m.kickOff = {t.wYear, t.wMonth, 0, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
    return m;
}

// Goes through the written bytes instead of filling the info directly, so the reader of the reply
// is exercised along with the function under test. Stages or tables not passed are absent from the
// reply.
void Apply(CWorldCupInfo& info, std::vector<ob2test::WorldCupLobbyStage> const& stages,
           std::vector<ob2test::WorldCupLobbyTable> const& tables = {})
{
    const ob2test::Bytes body = ob2test::WriteWorldCupLobby(stages, tables);
    CInPacket in = CInPacket::FromPayload(body.data(), body.size());
    ReadWorldCupLobby(in, info);
}

// Puts membership and order into one comparable text, such as "2;6;1;"; no match gives an empty
// one.
std::string Codes(std::vector<SWorldCupMatch> const& v)
{
    std::string s;
    for (SWorldCupMatch const& m : v)
        s += std::to_string(m.code) + ";";
    return s;
}

} // namespace

// ---- match days: the distinct dates and the opening day asked of Python's
// datetime (dates at midnight, earliest first; the moment is the server
// time with hour and minute 0, its seconds and milliseconds kept; the
// last day when all are earlier, else the first later day, else none).
TEST(worldcup_Days, TheOpeningDayTable)
{
    // Out of order and with 5 December twice, so both sorting and merging are needed. The days
    // become 3, 5 and 9 December and 2 January, with indexes 0 to 3.
    const std::vector<SYSTEMTIME> kicks = {Day(2026, 12, 5, 20), Day(2026, 12, 3, 13), Day(2026, 12, 5, 16), Day(2026, 12, 9, 20),
                                           Day(2027, 1, 2, 18)};
    struct Case {
        char const* name;
        // Three rows traced: 5 December 12:00:07 becomes 00:00:07, already past that day's
        // midnight, so index 2, the 9th, is next. 2 January 18:40:00.000 becomes exactly midnight,
        // neither earlier nor later, so none is found. One millisecond more makes the last day
        // earlier, which gives index 3.
        SYSTEMTIME now;
    } const cases[] = {
        {"all days past: the last", Day(2027, 1, 20, 9, 30)},
        {"before the first: the first", Day(2026, 12, 1, 9)},
        {"on a match day: the next one", Day(2026, 12, 5, 12, 0, 7)},
        {"the last day at midnight sharp: none", Day(2027, 1, 2, 18, 40, 0, 0)},
        {"the last day, a millisecond on: the last", Day(2027, 1, 2, 18, 40, 0, 1)},
        {"across the year's end", Day(2026, 12, 31, 23, 59, 59)},
    };
    // Python's datetime takes microseconds, hence the factor of 1000: the one-millisecond row
    // becomes 1000.
    auto py = [](SYSTEMTIME const& t) {
        return "datetime(" + std::to_string(t.wYear) + "," + std::to_string(t.wMonth) + "," + std::to_string(t.wDay) + "," +
               std::to_string(t.wHour) + "," + std::to_string(t.wMinute) + "," + std::to_string(t.wSecond) + "," +
               std::to_string(t.wMilliseconds * 1000) + ")";
    };
    std::string program = "from datetime import datetime\nkicks = [";
    for (SYSTEMTIME const& k : kicks)
        program += py(k) + ",";
    // The set drops the second match of a date before sorting. The joined days are the first
    // output line, and each case adds one more.
    program += "]\ndays = sorted({datetime(k.year, k.month, k.day) for k in kicks})\n"
               "print(' '.join(d.strftime('%Y-%m-%d') for d in days))\n"
               "for now in [";
    for (Case const& c : cases)
        program += py(c.now) + ",";
    // The order of the branches is the rule: the last day being past is asked first, then the
    // first later day, and 0 0 is left for a moment equal to the last midnight.
    program += "]:\n"
               "    at = now.replace(hour=0, minute=0)\n"
               "    later = [i for i, d in enumerate(days) if d > at]\n"
               "    print(*((len(days) - 1, 1) if days[-1] < at else (later[0], 1) if later else (0, 0)))\n";
    // Starts as a failure, so a run that sets no status does not pass as success.
    int status = -1;
    const std::vector<std::string> lines = PythonOutputLines(program, &status);
    ASSERT_EQ(status, 0);
    // Guards the indexing below: one line of days and one for each case.
    ASSERT_EQ(lines.size(), 1 + std::size(cases));
    CWorldCupInfo info;
    ob2test::WorldCupLobbyStage s;
    s.keys.push_back({0, {}});
    for (std::size_t i = 0; i < kicks.size(); ++i)
        s.keys[0].second.push_back(Match(static_cast<std::uint16_t>(i + 1), 0, 0, 8, 9, kicks[i]));
    // Python's list has no 30 December, so a day made from this match would show up as a
    // difference in the joined days.
    s.keys[0].second.push_back(Match(50, 0, 0, 0, 9, Day(2026, 12, 30)));  // undecided: no day
    Apply(info, {s});
    std::size_t at = 1;
    for (Case const& c : cases) {
        const SMatchDays d = BuildMatchDays(info, c.now);
        std::string days;
        for (SYSTEMTIME const& day : d.days) {
            char text[16];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.wYear, day.wMonth, day.wDay);
            days += (days.empty() ? "" : " ") + std::string(text);
            // The four fields are unsigned, so their sum is 0 just when each of them is 0.
            EXPECT_EQ(day.wHour + day.wMinute + day.wSecond + day.wMilliseconds, 0) << c.name << " midnight";
        }
        EXPECT_EQ(days, lines[0]) << c.name;
        EXPECT_EQ(std::to_string(d.index) + " " + std::to_string(d.found ? 1 : 0), lines[at++]) << c.name;
    }
}

TEST(worldcup_Days, ADayShowsItsMatchesAcrossYearsAndFallsBackToEachGroupsFirst)
{
    CWorldCupInfo info;
    ob2test::WorldCupLobbyStage groups;
    // Group 1's first match has no first team, while its second is complete. The fallback looks at
    // the first match alone, so the group adds nothing rather than its second match.
    groups.keys = {{0, {Match(1, 0, 0, 8, 9, Day(2026, 12, 5, 20)), Match(2, 0, 0, 8, 10, Day(2025, 12, 5, 13))}},
                   {1, {Match(3, 0, 1, 0, 12, Day(2026, 12, 6)), Match(4, 0, 1, 11, 12, Day(2026, 12, 7))}},
                   {2, {Match(5, 0, 2, 14, 13, Day(2026, 12, 8, 9))}}};
    // A knock-out match on the same date shows that a day is gathered across stages.
    ob2test::WorldCupLobbyStage last16;
    last16.stage = 1;
    last16.keys = {{0, {Match(6, 1, 0, 8, 11, Day(2026, 12, 5, 16))}}};
    Apply(info, {groups, last16});
    std::vector<SWorldCupMatch> out;
    // Match 2 is from 2025 at 13:00, match 6 at 16:00 and match 1 at 20:00 in 2026, which gives 2,
    // 6, 1.
    ASSERT_TRUE(CollectDayMatches(info, Day(2026, 12, 5), out));
    EXPECT_EQ(Codes(out), "2;6;1;") << "the year is not compared; kick-off order";
    // The list still holds the previous three matches, so the expected text also shows that it is
    // emptied first. No match falls on the 25th, and the knock-out match is not part of the
    // fallback.
    ASSERT_TRUE(CollectDayMatches(info, Day(2026, 12, 25), out));
    EXPECT_EQ(Codes(out), "1;5;") << "group 1's first match is undecided";
    CWorldCupInfo empty;
    EXPECT_FALSE(CollectDayMatches(empty, Day(2026, 12, 5), out));
}

TEST(worldcup_Groups, ASeventhMatchIsShownInKickOffOrderAndUndecidedOnesLeftOut)
{
    CWorldCupInfo info;
    ob2test::WorldCupLobbyStage s;
    std::vector<ob2test::WorldCupLobbyMatch> seven;
    // Codes 10 to 16 run backwards from 10 to 4 December, so the stored order is the reverse of
    // the expected one.
    for (int i = 0; i < 7; ++i)
        seven.push_back(Match(static_cast<std::uint16_t>(10 + i), 0, 1, 11, 12, Day(2026, 12, 10 - i, 13)));
    seven.push_back(Match(30, 0, 1, 11, 0, Day(2026, 12, 1)));
    // Two at one time keep their stored order.
    seven.push_back(Match(31, 0, 1, 11, 12, Day(2026, 12, 4, 13)));
    s.keys = {{1, seven}};
    Apply(info, {s});
    std::vector<SWorldCupMatch> out;
    ASSERT_TRUE(CollectGroupMatches(info, 1, out));
    // Codes 16 and 31 both start on the 4th at 13:00, and 16 was stored first. Code 30 has the
    // earliest date but no second team, so eight of the nine matches are listed; a sort that is
    // not stable could swap the first two.
    EXPECT_EQ(Codes(out), "16;31;15;14;13;12;11;10;");
    EXPECT_FALSE(CollectGroupMatches(info, 2, out)) << "a group the reply lacks";
    CWorldCupInfo knockOutOnly;
    ob2test::WorldCupLobbyStage ko;
    ko.stage = 1;
    // The key is 0, the same as the group asked for, so a lookup that ignored the stage would
    // wrongly find this match.
    ko.keys = {{0, {Match(1, 1, 0, 8, 9, Day(2026, 12, 1))}}};
    Apply(knockOutOnly, {ko});
    EXPECT_FALSE(CollectGroupMatches(knockOutOnly, 0, out)) << "no stage 0";
}

TEST(worldcup_Standings, RowsByRankWithoutEmptyOnesAndTheFirstColouredPerRow)
{
    CWorldCupInfo info;
    ob2test::WorldCupLobbyTable t;
    t.group = 3;
    // The first figure is the country and the second its rank, stored here as 3, 1, 0, 2, 4.
    // Country 81 has zeros throughout and the last row has no country; both are dropped, although
    // the last one has a rank.
    t.rows = {{19, 3, 0, 1, 0, 2, 3, -4}, {17, 1, 0, 3, 0, 0, 9, 6}, {81, 0, 0, 0, 0, 0, 0, 0}, {83, 2, 0, 1, 1, 1, 4, -2},
              {0, 4, 0, 0, 0, 3, 0, 0}};
    Apply(info, {}, {t});
    std::vector<SWorldCupBroadCastGroupRankData> rows;
    ASSERT_TRUE(CollectGroupRanks(info, 3, rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].country, 17u);
    EXPECT_EQ(rows[1].country, 83u);
    EXPECT_EQ(rows[2].country, 19u);
    EXPECT_EQ(rows[2].goalDiff, -4);
    // Group 4 has no table in the reply, which is reported as false.
    EXPECT_FALSE(CollectGroupRanks(info, 4, rows));
}

TEST(worldcup_Bracket, OnlyEachTiesFirstMatchInItsStagesRows)
{
    CWorldCupInfo info;
    ob2test::WorldCupLobbyStage last16, final;
    last16.stage = 1;
    // Nine ties for a stage with eight rows: the ninth, code 108, has no place and must not run
    // into other rows. The second matches, from 200 up, have to stay out of the bracket.
    for (std::uint16_t t = 0; t < 9; ++t)
        last16.keys.push_back({t, {Match(static_cast<std::uint16_t>(100 + t), 1, t, 8, 9, Day(2026, 12, 13)),
                                   Match(static_cast<std::uint16_t>(200 + t), 1, t, 8, 9, Day(2026, 12, 14))}});
    final.stage = 5;
    final.keys = {{0, {Match(300, 5, 0, 8, 11, Day(2026, 12, 23))}}};
    Apply(info, {last16, final});
    SWorldCupBroadCastScheduleData rows[kBracketRows];
    FillBracketRows(info, rows);
    // The final goes to row 0 and the ties of stage 1 start at row 8, so tie 3 with code 103 lands
    // in row 11.
    EXPECT_EQ(rows[0].code, 300u);
    for (int r = 8; r < 16; ++r)
        EXPECT_EQ(rows[r].code, static_cast<std::uint32_t>(100 + r - 8)) << r;
    // Rows whose stage is absent keep team 0, the same value that marks an undecided side.
    for (int r = 1; r < 8; ++r)
        EXPECT_EQ(rows[r].team1, 0u) << "stages 2 to 4 are missing: row " << r;
}

TEST(worldcup_Names, OutOfRangeIndexesGiveEmptyTexts)
{
    // The checks sit on both sides of the last valid index: 5 for stages, 7 for groups, 9 for
    // venues. A negative index has to be caught too.
    EXPECT_EQ(GetWorldCupStageName(5), u"결승전");
    EXPECT_EQ(GetWorldCupStageName(6), u"");
    // The leading space is part of the stored name.
    EXPECT_EQ(GetWorldCupGroupName(7), u" H조");
    EXPECT_EQ(GetWorldCupGroupName(8), u"");
    EXPECT_EQ(GetVenueName(9), u"음봄벨라");
    EXPECT_EQ(GetVenueName(10), u"");
    EXPECT_EQ(GetWorldCupStageName(-1), u"");
}

// ---- status texts; the experience and star-point figures are what
// Python's printf-style formatting writes ('%d.%d%%' of the per-mille's
// tenths, '%g' of the halves), asked of Python itself.
TEST(worldcup_Status, TheStatusTextsTable)
{
    // The level is an index from 0, so index 9 is the top one. Items of -1 and 0 both leave the
    // red second figure out of the star-point text.
    struct Case {
        char const* name;
        std::int32_t exp, level, needed, tickets;
        int stars;
        std::int64_t items;
        int expProgress;
    } const cases[] = {
        {"level index 3, 550 of 1100", 550, 3, 1100, 250, 7, -1, 50},
        {"level index 2, 1 of 900", 1, 2, 900, 250, 7, 0, 0},
        {"level index 9: the top", 5000, 9, 0, 250, 7, 4, 100},
    };
    // The program is built from the same table that the code under test is given, so the two
    // cannot drift apart.
    std::string program = "cases = [";
    for (Case const& c : cases)
        program += "(" + std::to_string(c.exp) + "," + std::to_string(c.level) + "," + std::to_string(c.needed) + "," +
                   std::to_string(c.stars) + "," + std::to_string(c.items) + "),";
    // For 550 of 1100 the per-mille is 500 and prints as 50.0%; for 1 of 900 it is 1 and prints as
    // 0.1%, with whole progress 0. The level condition also keeps the top level's needed value of
    // 0 out of the division. With 7 points and 4 items the halves are 3.5 and 2.
    program += "]\n"
               "for exp, level, needed, stars, items in cases:\n"
               "    p = exp * 1000 // needed if level < 9 else 0\n"
               "    print('Max' if level >= 9 else '%d.%d%%' % (p // 10, p % 10))\n"
               "    print('%g 개' % (stars * 0.5) if items <= 0 else\n"
               "          \"%g +<font color='red'>%g</font> 개\" % (stars * 0.5, items * 0.5))\n";
    int status = -1;
    const std::vector<std::string> lines = PythonOutputLines(program, &status);
    ASSERT_EQ(status, 0);
    // Two lines for each case, experience and then stars; the comparisons below advance through
    // them in that order, so neither may be moved or skipped.
    ASSERT_EQ(lines.size(), 2 * std::size(cases));
    std::size_t at = 0;
    for (Case const& c : cases) {
        const SWorldCupStatusTexts t = MakeWorldCupStatusTexts(1250, c.exp, c.level, c.needed, c.tickets, c.stars, c.items);
        EXPECT_EQ(t.expProgress, c.expProgress) << c.name;
        EXPECT_EQ(t.exp, platform::Utf8ToUtf16(lines[at++])) << c.name;
        EXPECT_EQ(t.stars, platform::Utf8ToUtf16(lines[at++])) << c.name;
        // The shown level counts from 1, so index 3 reads as 4.
        EXPECT_EQ(t.level, LobbyFormat(u"%d", c.level + 1)) << c.name;
        // 250 is two whole tickets with 50 left over: the text shows the 2, and the progress and
        // percentage show the 50.
        EXPECT_EQ(t.tickets, u"(현재<font color = 'red'> 2</font> 장 보유)") << c.name;
        EXPECT_EQ(t.ticketProgress, 50) << c.name;
        EXPECT_EQ(t.ticketPercent, u"50%") << c.name;
        EXPECT_EQ(t.points, u"<font color = 'red'>1250</font> 점") << c.name;
    }
}

TEST(worldcup_Status, TheNeededExperienceOfTheRecordsLevelIndex)
{
    CWorldCupRewardInfo info;
    CWorldCupUserManager user(&info);
    const std::pair<int, int> table[] = {{2, 900}, {3, 1100}, {8, 1400}, {9, 0}};
    for (auto const& [level, needed] : table) {
        // The manager was given a pointer to this info and reads the level on each call, so
        // changing the value here is enough. At index 9 nothing more is needed and the answer is
        // 0.
        info.m_status.values[2] = level;
        EXPECT_EQ(user.GetExpForNextLevel(), needed) << level;
    }
}

// The preliminary grade by strength and its cost; the cost figures are
// what Python's '%g' % (grade * 0.5) prints, asked of Python itself.
TEST(worldcup_Stars, GradeAndCostTable)
{
    // Most entries sit on either side of a threshold, such as 8999 and 9000 or 15499 and 15500.
    // Grades 3, 5 and 7 are checked just below the next step; where they begin is not pinned here.
    const std::pair<int, int> grades[] = {{8999, 1},   {9000, 2},   {10999, 3},  {11000, 4}, {12999, 5}, {13000, 6},
                                          {14999, 7},  {15000, 8},  {15499, 8},  {15500, 9}, {15999, 9}, {16000, 10}};
    for (auto const& [strength, grade] : grades)
        EXPECT_EQ(WorldCupPreliminaryGrade(strength), grade) << strength;
    int status = -1;
    // The %g form drops a zero fraction: grade 1 costs 0.5 and grade 2 costs 1, not 1.0.
    const std::vector<std::string> costs =
        OutputLines(CommandOutput("python3 -c \"for g in range(1, 11): print('%g' % (g * 0.5))\"", &status));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(costs.size(), 10u);
    for (int g = 1; g <= 10; ++g) {
        std::string figure = costs[static_cast<std::size_t>(g - 1)];
        // Strips line ends, which would otherwise land in the middle of the expected sentence. If
        // nothing else is left, npos + 1 wraps to 0 and the whole text is erased.
        figure.erase(figure.find_last_not_of("\r\n") + 1);
        const std::u16string want = std::u16string(u"경기 대기실 에 입장 시<font color='blue'> 스타포인트</font><font color='red'> ") +
                                    platform::Utf8ToUtf16(figure) + u"개</font> 가 소모됩니다.";
        EXPECT_EQ(WorldCupEntryCostText(g), want) << g;
    }
}

// ---- dialogs and the guard on the sample layouts
class worldcup_Screens : public LobbySuite {
protected:
    // The base set-up comes first, then the globals that the dialogs read are copied so that
    // TearDown can put them back. The static data starts empty: a test that needs an item or a
    // country adds it itself.
    void SetUp() override
    {
        LobbySuite::SetUp();
        store = MakeEmptyStaticData();
        pvp = WorldCupPvpState();
        ctxKind = CGameContext::GetInstance()->pvpTournamentKind;
        status = CWorldCupRewardInfo::GetInstance()->m_status;
        host.stars = 0;
        // Read at call time, so a test changes the bonus by assigning the field.
        SetWorldCupPcRoomBonusSource([this] { return bonus; });
    }
    // The bonus source captures this fixture and goes first. The saved values follow, the mode
    // flags return to their defaults rather than to a saved copy, and the base is torn down last.
    void TearDown() override
    {
        SetWorldCupPcRoomBonusSource(nullptr);
        WorldCupPvpState() = pvp;
        CGameContext::GetInstance()->pvpTournamentKind = ctxKind;
        CWorldCupRewardInfo::GetInstance()->m_status = status;
        WorldCupModeFlags() = {};
        store.reset();
        LobbySuite::TearDown();
    }
    // Creates the dialog without running it, so the caller has to close it. EXPECT is used because
    // ASSERT would need a function that returns void.
    ZRef<CWorldCupPVPInviteDlg> Open(int kind, int round = 0, std::uint32_t team = 0)
    {
        ZRef<CWorldCupPVPInviteDlg> d = new CWorldCupPVPInviteDlg(kind, round, team);
        EXPECT_TRUE(d->Create());
        return d;
    }
    // Lists the visible buttons among children 6 to 15, with 14 left out, as a text like "6;7;". A
    // child that the layout does not have is passed over.
    static std::string Buttons(CPane* d)
    {
        std::string s;
        for (int b = 6; b <= 15; ++b)
            if (b != 14 && d->GetChildByIndex(b) && d->GetChildByIndex(b)->IsVisible())
                s += std::to_string(b) + ";";
        return s;
    }
    static void Click(CPane* d, int child) { d->OnChildBtnClicked(CPaneID::Make({child}).get(), 0); }
    // Puts an item into the shop. Several tests depend on which items were not added: the popups
    // and lists then have no name to show.
    void AddItem(std::int32_t id, char16_t const* name)
    {
        OBItemInfo item;
        item.key = id;
        item.name = ZXStringW(name);
        item.iconName = ZXStringW(u"wc");
        item.iconName2 = ZXStringW(u"1장");
        CShop::GetInstance()->AddItemInfo(item);
    }

    // Owned here and released in TearDown before the base is torn down.
    std::unique_ptr<COBPermanentData> store;
    SWorldCupPvpState pvp;
    std::int32_t ctxKind = 0;
    CWorldCupRewardInfo::SStatus status;
    int bonus = 0;
};

TEST_F(worldcup_Screens, EachKindShowsItsButtons)
{
    struct Case {
        int kind;
        char const* buttons;
    } const cases[] = {{0, "6;7;"}, {1, "8;9;"}, {2, "10;"}, {4, "6;7;"}, {5, "7;12;"}, {6, "6;7;"},
                       {11, "6;7;"}, {12, "10;"}, {14, ""}};
    for (Case const& c : cases) {
        ZRef<CWorldCupPVPInviteDlg> d = Open(c.kind);
        EXPECT_EQ(Buttons(d.get()), c.buttons) << c.kind;
        d->KillTimer(-1);
        // A found match's dialog, kind 1, ignores Close until this flag is set, so it is set for
        // each kind before closing.
        WorldCupModeFlags().inviteCloseAllowed = true;
        d->Close();
    }
}

TEST_F(worldcup_Screens, SinglePlayNeedsEightStarPointsUnlessInAPcRoom)
{
    // Points and items count together against 8, so 4 and 4 pass where 7 alone does not.
    // Acceptance swaps button 13 for 15, while 11 stays.
    struct Case {
        char const* name;
        std::uint16_t stars;
        std::int64_t items;
        bool pcRoom;
        bool ok;
        char const* buttons;
    } const cases[] = {
        {"7 points: refused", 7, -1, false, false, "11;13;"},
        {"8 points: accepted", 8, -1, false, true, "11;15;"},
        {"4 points and 4 items", 4, 4, false, true, "11;15;"},
        {"PC room, no points", 0, -1, true, true, "11;15;"},
    };
    for (Case const& c : cases) {
        host.stars = c.stars;
        host.owned.clear();
        if (c.items >= 0)
            host.owned[kWorldCupStarPointItem] = c.items;
        host.pcRoom = c.pcRoom;
        // In a PC room the test grants the bonus as well, since the benefit is expected from the
        // two together.
        bonus = c.pcRoom ? 1 : 0;
        ZRef<CWorldCupPVPInviteDlg> d = Open(13);
        EXPECT_EQ(d->StarPointsOk(), c.ok) << c.name;
        EXPECT_EQ(Buttons(d.get()), c.buttons) << c.name;
        EXPECT_EQ(d->MainText().empty(), c.pcRoom) << c.name << ": the PC room's notice has no main text";
        d->Close();
    }
    // Outside a PC room the session's PC-room counter gives the benefit
    // with the bonus; the bonus alone does not.
    host.stars = 0;
    host.owned.clear();
    host.pcRoom = false;
    bonus = 1;
    // Ends with 0 on purpose or not, the order matters: the fixture does not put this counter
    // back, and 0 leaves no PC-room benefit behind.
    for (std::uint16_t counter : {1, 0}) {
        CMyInfo::GetInstance()->m_pcRoomCounter = counter;
        ZRef<CWorldCupPVPInviteDlg> d = Open(13);
        EXPECT_EQ(d->StarPointsOk(), counter > 0) << counter;
        EXPECT_EQ(d->MainText().empty(), counter > 0) << counter;
        d->Close();
    }
}

TEST_F(worldcup_Screens, TheFinalsEntryIsFreeAndThePreliminaryCostsStarPoints)
{
    // The tournament kind decides which entry the notice is for, so it is set before the dialog
    // opens. The points are still 0 from the set-up, which shows that the final asks for none.
    CGameContext::GetInstance()->pvpTournamentKind = 2;
    ZRef<CWorldCupPVPInviteDlg> final = Open(3);
    EXPECT_TRUE(final->StarPointsOk());
    EXPECT_EQ(Buttons(final.get()), "11;");
    EXPECT_FALSE(final->GetChildByIndex(CWorldCupPVPInviteDlg::kStarLine)->IsVisible());
    final->Close();
    // With the same 0 points, the preliminary is refused and shows button 13, the one seen for too
    // few points.
    CGameContext::GetInstance()->pvpTournamentKind = 1;
    host.stars = 0;
    ZRef<CWorldCupPVPInviteDlg> prelim = Open(3);
    EXPECT_FALSE(prelim->StarPointsOk()) << "grade 1 needs one point";
    EXPECT_EQ(Buttons(prelim.get()), "11;13;");
    prelim->Close();
}

TEST_F(worldcup_Screens, TheFoundMatchCannotCloseAndItsCountdownAccepts)
{
    // The start is 4096 ms before the 32-bit wrap, so after 29999 ms the counter reads 25903.
    // Unsigned subtraction still gives 29999 elapsed; comparing against a stored end time would
    // not.
    host.ms = 0xFFFFF000u;  // the tick count wraps during the countdown
    int result = 0;
    // Queued first because the dialog exists just while the modal run below is going on.
    loop.Then([&] {
        auto* d = dynamic_cast<CWorldCupPVPInviteDlg*>(main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false));
        ASSERT_NE(d, nullptr);
        d->Close();
        EXPECT_TRUE(d->IsVisible()) << "a found match's notice does not close";
        host.ms += 29999;
        // The timer is called by hand after moving the host's clock, so no real time passes. One
        // millisecond is left and is shown as a full second, which means that the remainder is
        // rounded up.
        d->OnTimer(kWorldCupInviteCountdownTimer, 0);
        EXPECT_EQ(ChildText(d, CWorldCupPVPInviteDlg::kCountdownText), u"남은 시간 : 1 초") << "the text without its markup";
        // At exactly 30000 ms the dialog answers by itself, with the accept result and not a
        // refusal.
        host.ms += 1;
        d->OnTimer(kWorldCupInviteCountdownTimer, 0);
    });
    result = RunWorldCupInviteDialog(1, 1, 0);
    EXPECT_EQ(result, kInviteResultAccept);
    EXPECT_TRUE(WorldCupModeFlags().inviteCloseAllowed);
}

TEST_F(worldcup_Screens, TheAcceptedEntryWithdrawsItselfAfterSixtySeconds)
{
    CGameContext::GetInstance()->pvpTournamentKind = 1;
    // Kind 14 shows no buttons, so time is what ends it. At 59999 ms nothing may have been sent;
    // at 60000 the withdrawal goes out.
    loop.Then([&] {
        auto* d = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
        ASSERT_NE(d, nullptr);
        host.ms += 59999;
        d->OnTimer(kWorldCupInviteWaitTimer, 0);
        EXPECT_EQ(Sent(kWorldCupPrelimEntryMessage), 0);
        host.ms += 1;
        d->OnTimer(kWorldCupInviteWaitTimer, 0);
    });
    // The -1 tells the caller that the wait ran out, as distinct from the accept and refuse
    // results.
    EXPECT_EQ(RunWorldCupInviteDialog(14, 0, 0), -1);
    EXPECT_EQ(LastBody(kWorldCupPrelimEntryMessage), (std::vector<std::uint8_t> {1, 1}));
}

TEST_F(worldcup_Screens, TheCheckedSinglePlayNoticeStoresTheDateAndSends125)
{
    // Eight points is the least that passes, and the server clock supplies the date to be stored;
    // both have to be set before the dialog opens.
    host.stars = 8;
    host.server = Day(2026, 12, 17, 12);
    ZRef<CWorldCupPVPInviteDlg> d = Open(13);
    Click(d.get(), CWorldCupPVPInviteDlg::kCheck);
    EXPECT_TRUE(d->Checked());
    Click(d.get(), 11);
    EXPECT_EQ(LastBody(kWorldCupNoticeDateMessage), (std::vector<std::uint8_t> {1}));
    // A newly made manager returns the date, so it is kept outside the manager that stored it.
    EXPECT_EQ(CWorldCupUserManager().NoticeDate().wDay, 17);
}

TEST_F(worldcup_Screens, TheGuardBlocksAPendingEntryAndWithdrawsItOnCancel)
{
    struct Case {
        char const* name;
        bool pending;
        int tournament;
        int button;  // -1 closes
        int result;
        // 0 means that no message is expected; the body is then not looked at.
        WORD sent;
        std::vector<std::uint8_t> body;
    } const cases[] = {
        {"nothing pending", false, 1, 0, 1, 0, {}},
        {"preliminary withdrawn", true, 1, 6, 0, kWorldCupPrelimEntryMessage, {1, 1}},
        {"final withdrawn", true, 2, 6, 0, kWorldCupFinalEntryMessage, {1, 0x39, 0xD3, 0, 0}},
        {"closed: still pending", true, 1, 7, 0, 0, {}},
    };
    for (Case const& c : cases) {
        connection.sent.clear();
        WorldCupEntryPending() = c.pending;
        CGameContext::GetInstance()->pvpTournamentKind = c.tournament;
        CWorldCupRewardInfo::GetInstance()->m_status.values[4] = 54000;
        // The final's withdrawal carries this value: 54073 is 0xD339, sent low byte first as 39 D3
        // 00 00. It differs from the 54000 above, so sending the wrong one of the two would show.
        CWorldCupRewardInfo::GetInstance()->m_status.choice = 54073;
        // With nothing pending no dialog appears, and a queued click would stay behind for the
        // next row.
        if (c.pending)
            loop.Then([&] {
                auto* d = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
                ASSERT_NE(d, nullptr);
                EXPECT_EQ(d->Kind(), 8) << c.name;
                Click(d, c.button);
            });
        EXPECT_EQ(CheckPendingInvites(8), c.result) << c.name;
        // Button 6 clears the pending entry. Button 7 just closes the notice, so the entry is
        // still pending and the guard's 0 again stops the caller.
        EXPECT_EQ(WorldCupEntryPending(), c.pending && c.button != 6) << c.name;
        // Both message kinds are added together, so a withdrawal sent for the wrong tournament is
        // counted as well.
        EXPECT_EQ(Sent(kWorldCupPrelimEntryMessage) + Sent(kWorldCupFinalEntryMessage), c.sent ? 1 : 0) << c.name;
        if (c.sent)
            EXPECT_EQ(LastBody(c.sent), c.body) << c.name;
    }
    // The last row sent nothing, so the connection is still empty when this call is made.
    SendPvpInviteAnswer(0, 5);
    EXPECT_TRUE(connection.sent.empty()) << "kind 0 sends nothing";
}

// The user menu's 1:1 match invitation, as the program registers this
// mode, shows a pending entry first and invites nobody.
TEST_F(worldcup_Screens, TheUserMenusMatchInvitationShowsThePendingEntryFirst)
{
    // The services are global and the fixture does not cover them, so they are copied here and put
    // back right after the call.
    const SUserMenuServices saved = UserMenuServices();
    RegisterWorldCupInvite();
    int challenges = 0;
    // Counts the challenges instead of opening a dialog; the count has to stay 0.
    UserMenuServices().openChallengeDialog = [&](CPane*, std::uint32_t, std::uint32_t, std::u16string const&,
                                                 std::uint32_t) { ++challenges; };
    CWorldCupRewardInfo::GetInstance()->m_status.values[4] = 54000;
    CWorldCupRewardInfo::GetInstance()->m_status.choice = 54073;
    WorldCupEntryPending() = true;
    CGameContext::GetInstance()->pvpTournamentKind = 1;
    // An ASSERT inside the queued lambda leaves just the lambda, so this flag is what tells the
    // test that the notice was really reached.
    bool shown = false;
    loop.Then([&] {
        auto* d = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
        ASSERT_NE(d, nullptr);
        shown = true;
        EXPECT_EQ(d->Kind(), 0);
        // Button 7 closes without withdrawing, so the entry is still pending afterwards and is
        // cleared at the end of the test.
        Click(d, 7);
    });
    AskMatchInvite(main.get(), 6, 10, u"you", 0);
    UserMenuServices() = saved;
    EXPECT_TRUE(shown) << "the pending entry was not shown";
    EXPECT_EQ(challenges, 0);
    WorldCupEntryPending() = false;
}

// The exit dialog, as the program registers this mode: a pending entry
// opens it with the invitation flag, and its team button shows the
// entry's notice (the guard's kind 6); its cancel button withdraws the
// entry to the server, and closing the notice leaves it pending.
TEST_F(worldcup_Screens, TheExitDialogsTeamButtonShowsThePendingEntryAndWithdrawsIt)
{
    RegisterWorldCupInvite();
    CWorldCupRewardInfo::GetInstance()->m_status.values[4] = 54000;
    CWorldCupRewardInfo::GetInstance()->m_status.choice = 54073;
    // The entry is made pending again for each button, since 6 withdraws it and 7 does not.
    for (int button : {6, 7}) {
        connection.sent.clear();
        WorldCupEntryPending() = true;
        CGameContext::GetInstance()->pvpTournamentKind = 2;
        ShowExitDialog(main.get());
        CExitDialog* exit = main->GetNthDescendant<CExitDialog>(0, false);
        ASSERT_NE(exit, nullptr) << button;
        EXPECT_TRUE(exit->PvpInvitePending()) << button;
        // Queued before the team button is clicked, because that click runs the notice modally and
        // returns after it has ended.
        loop.Then([&] {
            auto* d = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Kind(), 6) << button;
            Click(d, button);
        });
        Click(exit, kExitTeamSelect);
        // The exit dialog is gone after either answer; what the answer decides is the entry, not
        // the dialog.
        EXPECT_EQ(main->GetNthDescendant<CExitDialog>(0, false), nullptr) << button;
        EXPECT_EQ(WorldCupEntryPending(), button != 6) << button;
        EXPECT_EQ(Sent(kWorldCupFinalEntryMessage), button == 6 ? 1 : 0) << button;
        if (button == 6)
            EXPECT_EQ(LastBody(kWorldCupFinalEntryMessage), (std::vector<std::uint8_t> {1, 0x39, 0xD3, 0, 0}));
    }
    WorldCupEntryPending() = false;
}

TEST_F(worldcup_Screens, TheDispatchersInvitationIsAcceptedByEightAndRefusedByNine)
{
    // Stands in for the interface through which the invitation's answer is sent, and records it in
    // the same list that the other tests read, so LastBody works here too.
    struct CSendingUi : IWorldCupUi {
        CAllMessagesConnection* to = nullptr;
        void Send(CSendPacket const& p) override
        {
            CInPacket in(p);
            // The message id is the first 16-bit value of the packet; reading it off leaves the
            // body as the remainder.
            const WORD id = in.ReadU16();
            std::vector<std::uint8_t> body(in.GetRemaining());
            if (!body.empty())
                in.ReadBytes(body.data(), body.size());
            to->sent.push_back({id, body});
        }
    } ui;
    ui.to = &connection;
    // The global now points at a local object, so it is set to null again before the test returns.
    SetWorldCupUi(&ui);
    RegisterWorldCupInvite();
    WorldCupPvpState().receivedValue = 0;
    for (int answer : {kInviteResultAccept, kInviteResultRefuse}) {
        connection.sent.clear();
        loop.Then([&] {
            auto* d = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
            ASSERT_NE(d, nullptr);
            Click(d, answer);
        });
        // Accepting leads straight on to the waiting dialog, kind 14. It has no buttons, so a
        // second step is queued to close it; after a refusal no second dialog comes and that step
        // would be left over.
        if (answer == kInviteResultAccept)
            loop.Then([&] {
                auto* d = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
                ASSERT_NE(d, nullptr);
                EXPECT_EQ(d->Kind(), 14);
                d->KillTimer(-1);
                d->Close();
            });
        CSendPacket invite(198);
        invite.WriteU8(1);
        invite.WriteU32(54001);
        CInPacket in = Incoming(invite);
        OnWorldCupPvpInvite(in);
        const std::vector<std::uint8_t> body = LastBody(kPvpInviteAnswerRequest);
        // The length is asserted before the first byte is read. That byte is the answer: 1 for
        // accepted, 0 for refused.
        ASSERT_EQ(body.size(), 5u) << answer;
        EXPECT_EQ(body[0], answer == kInviteResultAccept ? 1 : 0) << answer;
    }
    SetWorldCupUi(nullptr);
}

TEST_F(worldcup_Screens, TheLevelUpPopupsShortcutsAndRefusals)
{
    AddItem(410430, u"유니폼 카드 교환권");
    // With 0 as first argument the second is a level: 2, 3 and 9 lead to the uniform cards, 5 to
    // team management and 4 to league play. With 1 it is no longer read as a level, so the same 2
    // gives the league caption.
    EXPECT_EQ(CWorldCupLvUpRewardDlg::ShortcutCaption(0, 2), u"유니폼 카드 바로 가기");
    EXPECT_EQ(CWorldCupLvUpRewardDlg::ShortcutCaption(0, 3), u"유니폼 카드 바로 가기");
    EXPECT_EQ(CWorldCupLvUpRewardDlg::ShortcutCaption(0, 9), u"유니폼 카드 바로 가기");
    EXPECT_EQ(CWorldCupLvUpRewardDlg::ShortcutCaption(0, 5), u"팀 관리 바로 가기");
    EXPECT_EQ(CWorldCupLvUpRewardDlg::ShortcutCaption(0, 4), u"리그플레이 바로 가기");
    EXPECT_EQ(CWorldCupLvUpRewardDlg::ShortcutCaption(1, 2), u"리그플레이 바로 가기");
    // Levels outside 1 to 9 give no popup, and neither does a level whose item the shop does not
    // know. In the last refusal the item is in the shop, so it is the absent reward row that stops
    // it.
    EXPECT_EQ(ShowWorldCupLvUpReward(0, 10), nullptr) << "level 10";
    EXPECT_EQ(ShowWorldCupLvUpReward(0, 0), nullptr) << "level 0";
    EXPECT_EQ(ShowWorldCupLvUpReward(0, 4), nullptr) << "the shop lacks level 4's item";
    EXPECT_EQ(ShowWorldCupLvUpReward(1, 410430), nullptr) << "no match reward row";
    CWorldCupLvUpRewardDlg* d = ShowWorldCupLvUpReward(0, 3);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ChildText(d, CWorldCupLvUpRewardDlg::kHeadline), u"월드컵 레벨이 올랐습니다!");
    EXPECT_EQ(ChildText(d, CWorldCupLvUpRewardDlg::kItem), u"유니폼 카드 교환권");
}

// Level 5's shortcut: the context reset to game type 0 with the local
// user rebuilt from the own team before the squad screen opens.
TEST_F(worldcup_Screens, TheLevelFiveShortcutRebuildsTheLocalUserForTheSquadScreen)
{
    // Level 5's item code is taken from the reward table and then put into the shop; without the
    // item no popup would open.
    const SWorldCupRewardData reward = CWorldCupUserManager().GetLevelReward(5);
    ASSERT_NE(reward.itemCode, 0u);
    AddItem(static_cast<std::int32_t>(reward.itemCode), u"레벨 5 보상");
    CMyInfo* info = CMyInfo::GetInstance();
    const ZXStringW name = info->m_name;
    info->m_name = ZXStringW(u"오감독");
    CGameContext& ctx = *CGameContext::GetInstance();
    // The context is left with an own user number but without a rebuilt user, and with a game type
    // other than 0, so that both effects of the shortcut can be seen.
    ctx.Reset();
    ctx.SetLocalUsn(64010);
    ctx.gameType = 7;
    CWorldCupLvUpRewardDlg* d = ShowWorldCupLvUpReward(0, 5);
    ASSERT_NE(d, nullptr);
    Click(d, CWorldCupLvUpRewardDlg::kShortcut);
    USERINFO const* me = ctx.FindMyUser();
    ASSERT_NE(me, nullptr) << "the local user was rebuilt";
    EXPECT_EQ(me->name, ZXStringW(u"오감독"));
    EXPECT_EQ(ctx.gameType, 0);
    EXPECT_NE(CPaneMan::PublishedRoot()->GetNthDescendant<CTeamMgmtPaneSave>(0, false), nullptr);
    // The session is shared with other tests and the fixture does not save the name, so it is put
    // back here.
    info->m_name = name;
}

TEST_F(worldcup_Screens, TheVictoryDialogsRewardsAndStages)
{
    AddItem(610100, u"스타포인트");
    // The arguments are the tournament kind, the stage reached, whether the cup was won, and the
    // rewards. A single reward is named in the text with its count and shows an icon.
    CWorldCupVictoryDlg* one = ShowWorldCupVictory(2, 4, true, {{610100, 10}});
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(ChildText(one, CWorldCupVictoryDlg::kResult), u"우승 하였습니다!");
    EXPECT_EQ(ChildText(one, CWorldCupVictoryDlg::kReward), u"보상으로 스타포인트 10개를\n획득하였습니다.");
    EXPECT_TRUE(one->GetChildByIndex(CWorldCupVictoryDlg::kIcon3)->IsVisible());
    one->Close();
    // The same item three times still counts as three rewards, for which the dialog hides its
    // icons.
    CWorldCupVictoryDlg* three = ShowWorldCupVictory(2, 4, true, {{610100, 1}, {610100, 2}, {610100, 3}});
    ASSERT_NE(three, nullptr);
    for (int i : {5, 6, 7})
        EXPECT_FALSE(three->GetChildByIndex(i)->IsVisible()) << "three rewards: no icons";
    three->Close();
    CWorldCupVictoryDlg* lost = ShowWorldCupVictory(1, 2, false, {});
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(ChildText(lost, CWorldCupVictoryDlg::kTitle), u"예선 토너먼트");
    EXPECT_EQ(ChildText(lost, CWorldCupVictoryDlg::kResult), u"최종 성적 : 준결승");
    lost->Close();
    // Stage 4 without the win reads as reaching the final, where the first call with the same
    // stage read as winning it.
    CWorldCupVictoryDlg* cup = ShowWorldCupVictory(2, 4, false, {});
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(ChildText(cup, CWorldCupVictoryDlg::kResult), u"최종 성적 : 결승") << "not raised";
}

TEST_F(worldcup_Screens, TheRewardsDialogListsNineLevelsAndOpensOnce)
{
    // Just the first level's item is put into the shop, so the list still has nine rows but the
    // second one has an empty text.
    AddItem(220100, u"팀 이동 쿠폰");
    CWorldCupRewardsDlg* d = OpenWorldCupRewardsDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ChildText(d, CWorldCupRewardsDlg::kTitle), u"월드컵 레벨별 보상 아이템");
    auto* list = d->GetChild<PWorldCupRewardsList>(CWorldCupRewardsDlg::kList);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Items().GetCount(), 9);
    EXPECT_EQ(list->Items()[0]->reward.itemCode, 220100);
    EXPECT_EQ(ChildText(list->GetChildByIndex(0), 1), u"팀 이동 쿠폰 1장");
    EXPECT_EQ(ChildText(list->GetChildByIndex(1), 1), u"") << "the shop lacks level 2's item";
    // The first dialog is still open, so a second call opens nothing and returns null.
    EXPECT_EQ(OpenWorldCupRewardsDialog(), nullptr) << "it holds the focus";
}

// A pending entry survives the lobby's reset of the game context: its kind
// and both room flags are set again; without one the reset stands.
TEST_F(worldcup_Screens, TheLobbyKeepsAPendingEntrysKindAndRoomFlags)
{
    RegisterWorldCupScreens();
    CGameContext& ctx = *CGameContext::GetInstance();
    CPane* lobby = SwitchToMainScreen(EMainScreen::WorldCupLobby);
    ASSERT_NE(lobby, nullptr);
    // The same pane is initialised twice. Kind and flags are set again before each pass: the flags
    // start at 0, so the expected 1 has to come from the lobby, and the kind starts at 2, so the
    // expected 0 shows the reset.
    for (bool pending : {true, false}) {
        WorldCupEntryPending() = pending;
        ctx.pvpTournamentKind = 2;
        ctx.roomFlagA = ctx.roomFlagB = 0;
        lobby->OnInitialUpdate();
        EXPECT_EQ(ctx.pvpTournamentKind, pending ? 2 : 0) << pending;
        EXPECT_EQ(ctx.roomFlagA, pending ? 1 : 0) << pending;
        EXPECT_EQ(ctx.roomFlagB, pending ? 1 : 0) << pending;
    }
    WorldCupEntryPending() = false;
}

TEST_F(worldcup_Screens, TheLobbyAsksForTheTournamentOnEachEntryAndFillsItsViews)
{
    RegisterWorldCupScreens();
    OBCountry c;
    c.name = ZXStringW(u"나라");
    // The static data starts empty, so the country ids used here are entered first; one shared
    // name is enough.
    for (int id : {8, 9, 60, 10, 11, 12, 167, 18})
        store->m_countries.GetOrAdd(id) = c;
    host.server = Day(2026, 12, 17, 12);
    // Cleared first, so that the check further down shows the lobby itself turning the mode on.
    WorldCupModeFlags().inWorldCupMode = false;
    CPane* lobby = SwitchToMainScreen(EMainScreen::WorldCupLobby);
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(Sent(kWorldCupLobbyRequest), 1);
    EXPECT_EQ(Sent(kWorldCupRankingRequest), 1);
    EXPECT_TRUE(WorldCupModeFlags().inWorldCupMode);
    // The reply is written by the test server's own code and delivered through OnPacket, the path
    // that fills the views.
    const ob2test::WorldCupSample s = ob2test::SampleWorldCupTournament();
    const ob2test::Bytes body = ob2test::WriteWorldCupLobby(s.stages, s.tables);
    CSendPacket reply(kWorldCupLobbyReply);
    reply.WriteBytes(body.data(), body.size());
    CInPacket in = Incoming(reply);
    EXPECT_EQ(lobby->OnPacket(kWorldCupLobbyReply, in), 0);
    auto* broadcast = lobby->GetChild<PWorldCupLobbyBroadCast>(CWorldCupLobbyPane::kBroadCast);
    ASSERT_NE(broadcast, nullptr);
    auto* schedule = broadcast->GetChild<PWorldCupBroadCastSchedule>(PWorldCupLobbyBroadCast::kSchedule);
    // The sample tournament is the 2010 one the titles name, played out
    // before the sample clock: the view opens on its last day with both
    // teams known (the second two quarter-finals), dated in 2010.
    EXPECT_EQ(schedule->ShownDay().wYear, 2010);
    EXPECT_EQ(schedule->ShownDay().wMonth, 7);
    EXPECT_EQ(schedule->ShownDay().wDay, 3);
    EXPECT_EQ(ChildText(schedule, PWorldCupBroadCastSchedule::kDate), u"2010년 7월 3일");
    auto* groups = broadcast->GetChild<PWorldCupBroadCastGroupInfo>(PWorldCupLobbyBroadCast::kGroupInfo);
    EXPECT_EQ(groups->GetChild<PWorldCupBroadCastGroupList>(PWorldCupBroadCastGroupInfo::kList)->Items().GetCount(), 6);
    // The first group listed has six matches; this one has seven, which is what makes a second
    // page.
    groups->ShowGroup(1);
    auto* groupList = groups->GetChild<PWorldCupBroadCastGroupList>(PWorldCupBroadCastGroupInfo::kList);
    EXPECT_EQ(groupList->Items().GetCount(), 7);
    // A page holds a group's six matches; the seventh is on the next.
    EXPECT_EQ(groupList->Rows(), 6);
    EXPECT_EQ(groupList->GetPageCount(), 2);
    // The path names the broadcast view and then its tabs, as a notification from a nested child
    // would. Tab 2 hides the schedule and shows the standings.
    lobby->OnChildSelChanged(CPaneID::Make({CWorldCupLobbyPane::kBroadCast, PWorldCupLobbyBroadCast::kTabs}).get(), 2);
    EXPECT_FALSE(schedule->IsVisible());
    EXPECT_TRUE(broadcast->GetChildByIndex(PWorldCupLobbyBroadCast::kGroupRank)->IsVisible());
    // Only a first place is red: the same row showing a second place takes
    // the layout's colour back.
    auto* ranks = broadcast->GetChild<PWorldCupBroadCastGroupRank>(PWorldCupLobbyBroadCast::kGroupRank);
    auto* rankList = ranks->GetChild<PWorldCupBroadCastRankList>(PWorldCupBroadCastGroupRank::kList);
    ASSERT_GE(rankList->Items().GetCount(), 2);
    auto* firstRow = rankList->GetChildByIndex(0);
    auto* rankText = dynamic_cast<CFontCtrl*>(firstRow->GetChildByIndex(0));
    ASSERT_NE(rankText, nullptr);
    EXPECT_EQ(ChildText(firstRow, 0), u"1");
    EXPECT_EQ(rankText->m_fontColor, PWorldCupBroadCastGroupRank::kFirstColour);
    auto* secondText = dynamic_cast<CFontCtrl*>(rankList->GetChildByIndex(1)->GetChildByIndex(0));
    ASSERT_NE(secondText, nullptr);
    EXPECT_NE(secondText->m_fontColor, PWorldCupBroadCastGroupRank::kFirstColour);
    // A copy of the second place's data, handed to the first row to see whether a reused row gives
    // up the red.
    SWorldCupBroadCastGroupRankData second = *rankList->Items()[1].get();
    // The cast to CTRLDATA comes before the one to an integer, because the receiver turns the
    // number back into a CTRLDATA pointer; a base may lie at another address than the whole
    // object.
    firstRow->OnChildItemData(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CTRLDATA*>(&second)));
    EXPECT_EQ(rankText->m_fontColor, secondText->m_fontColor);
    // The bracket opens at its bottom position,
    // the rows of the last sixteen and the big ones drawn apart.
    auto* bracket = broadcast->GetChild<PWorldCupTournamentInfo>(PWorldCupLobbyBroadCast::kBracket);
    ASSERT_NE(bracket, nullptr);
    ASSERT_NE(bracket->List(), nullptr);
    EXPECT_EQ(bracket->List()->ScrollY(), PWorldCupTournamentInfo::kPositions);
    const PANERECT down = bracket->GetChildByIndex(PWorldCupTournamentInfo::kDown)->GetRect();
    const PANERECT thumb = bracket->GetChildByIndex(PWorldCupTournamentInfo::kThumb)->GetRect();
    // Its own scroll notification places the thumb last: four pixels over
    // the down end.
    EXPECT_EQ(thumb.bottom, down.top + 4);
    // Children 0 to 7 are the later rounds and those from 8 on the last sixteen, the same split as
    // in the bracket's rows, so 7 and 8 are the two sides of the border.
    EXPECT_NE(dynamic_cast<PWorldCupTournamentInfoBigItem*>(bracket->List()->GetChildByIndex(7)), nullptr);
    EXPECT_NE(dynamic_cast<PWorldCupTournamentInfoSmallItem*>(bracket->List()->GetChildByIndex(8)), nullptr);
    // A position set on the list reaches the frame as its scroll
    // notification, which places the thumb: the top for 0, a third of the
    // free track for 1.
    const PANERECT up = bracket->GetChildByIndex(PWorldCupTournamentInfo::kUp)->GetRect();
    // Taken from the rectangle read while the thumb was at the bottom; its height is needed below
    // to work out the free track.
    const int height = thumb.bottom - thumb.top;
    bracket->List()->SetScrollPos(0, 0);
    EXPECT_EQ(bracket->GetChildByIndex(PWorldCupTournamentInfo::kThumb)->GetRect().top, up.bottom);
    // The free track runs from the up button's lower edge to four pixels past the down button's
    // top, less the thumb's height. Dividing by the number of positions gives one step, cut to
    // whole pixels.
    bracket->List()->SetScrollPos(0, 1);
    EXPECT_EQ(bracket->GetChildByIndex(PWorldCupTournamentInfo::kThumb)->GetRect().top,
              up.bottom + (down.top + 4 - up.bottom - height) / PWorldCupTournamentInfo::kPositions);
    // The down button from 2 goes to the last position, the thumb four
    // pixels over the down end.
    bracket->List()->SetScrollPos(0, 2);
    bracket->OnChildBtnClicked(CPaneID::Make({PWorldCupTournamentInfo::kDown}).get(), 0);
    EXPECT_EQ(bracket->List()->ScrollY(), PWorldCupTournamentInfo::kPositions);
    EXPECT_EQ(bracket->GetChildByIndex(PWorldCupTournamentInfo::kThumb)->GetRect().bottom, down.top + 4);
    // Leaving through this event is answered with 1 and turns off the mode that entering had
    // turned on.
    EXPECT_EQ(lobby->OnAppEvent2049(0), 1);
    EXPECT_FALSE(WorldCupModeFlags().inWorldCupMode);
}

// As the lobby registers it: a quick-match item used while an entry waits
// shows the entry's notice (kind 0) instead, withdraws it on 6, and is not
// used.
TEST_F(worldcup_Screens, AQuickMatchItemShowsThePendingEntryInstead)
{
    RegisterLobbyMain();
    CWorldCupRewardInfo::GetInstance()->m_status.values[4] = 54000;
    WorldCupEntryPending() = true;
    CGameContext::GetInstance()->pvpTournamentKind = 1;
    connection.sent.clear();
    // Starts at a value that is no dialog kind, so a notice that never appeared cannot pass as
    // kind 0.
    int kind = -1;
    loop.Then([&] {
        auto* d = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
        ASSERT_NE(d, nullptr);
        kind = d->Kind();
        Click(d, 6);
    });
    // The call runs the notice modally, so the queued click has already withdrawn the entry when
    // it returns 0 for an item that was not used.
    EXPECT_EQ(UseItem(main.get(), 280100, 1), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(WorldCupEntryPending());
    EXPECT_EQ(Sent(kWorldCupPrelimEntryMessage), 1);
    EXPECT_EQ(Sent(kUseItemMessage), 0) << "the item is not used";
    // The registration put a global hook in place for item use; it is emptied so that later tests
    // do not go through the lobby's.
    SetItemUseSeam({});
}
