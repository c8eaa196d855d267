// Session accessors: manager level, texts, catalogue items, cup schedule
// finders, flag paths and command-line switches.
#include "client/data/managers/session.h"
#include "client/data/static/staticdata_test.h"

#include "client/core/app/timeutil.h"

namespace {

// Leaves the time fields and wDayOfWeek at zero, so each date means midnight.
SYSTEMTIME Day(int y, int m, int d)
{
    SYSTEMTIME t {};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    return t;
}

// Works on its own copy, so a caller can pass item.saleStart and keep it unchanged. The cast to
// DWORD takes whole, non-negative seconds only.
SYSTEMTIME Plus(SYSTEMTIME t, double seconds)
{
    AddSecondsToSystemTime(t, static_cast<DWORD>(seconds));
    return t;
}

// The goals have no meaning of their own here: they tag a match so that a lookup's result can be
// told from its neighbours.
OBMatchEntry Match(std::int32_t home, std::int32_t away, std::int16_t goals = 0)
{
    OBMatchEntry m;
    m.home = home;
    m.away = away;
    m.homeGoals = goals;
    return m;
}

} // namespace

TEST(Session, ManagerLevel)
{
    TestWorld w;
    auto s = w.Make();
    // The level lookups below need this table, so a failed build ends the test here.
    ASSERT_EQ(s->BuildManagerExpTable(), 1);
    CMyInfo info;
    EXPECT_EQ(GetMyManagerLevel(&info, s.get()), 0); // before login
    info.m_user = std::make_unique<SMyUserRecord>();
    // The cases sit on both sides of the thresholds: 559 is still level 1 and 560 is level 2, 1149
    // is still 2 and 1150 is 3. A negative experience gives 0, the same answer as before login.
    struct SCase {
        std::int32_t experience;
        std::int16_t level;
    } const cases[] = {{0, 1}, {559, 1}, {560, 2}, {1149, 2}, {1150, 3}, {-1, 0}, {2000000000, 1002}};
    for (const SCase& c : cases) {
        info.m_user->managerExperience = c.experience;
        EXPECT_EQ(GetMyManagerLevel(&info, s.get()), c.level) << c.experience;
    }
}

TEST(Session, UserNames)
{
    CMyInfo info;
    EXPECT_TRUE(info.GetNickname().IsEmpty());
    info.m_user = std::make_unique<SMyUserRecord>();
    const std::u16string nick = u"감독님";
    // Copies three characters and no terminator; the expected length relies on the rest of the
    // fresh record being zero.
    std::copy(nick.begin(), nick.end(), info.m_user->nickname);
    info.m_name = u"name";
    info.m_portalAccount = u"portal";
    EXPECT_EQ(W(info.GetNickname()), nick);
    EXPECT_EQ(W(info.GetName()), u"name");
    EXPECT_EQ(W(info.GetPortalAccount()), u"portal");
    // A full nickname without its terminator stops at the record's end.
    std::fill(std::begin(info.m_user->nickname), std::end(info.m_user->nickname), u'x');
    EXPECT_EQ(info.GetNickname().GetLength(), SMyUserRecord::kNicknameChars);
}

TEST(Session, ResetCurrentTeamDropsTheTeamsData)
{
    CMyInfo info;
    // The value at position 0 of the profile is what GetCurrentTeamNumber returns, as the
    // assertion before the reset checks.
    info.m_teamRecord.profile.SetU32(0, 20);
    info.m_teamRecord.profile.lp = 500;
    info.m_teamRecord.players.AddTail(OBMMPlayer {});
    // Each member gets a value other than its default, so a reset that skips one of them fails
    // below.
    info.m_questionCardCounts[3] = 7;
    info.m_leagueCardCounts[7] = 8;
    info.m_tradeEntries.push_back({});
    info.m_teamBlock[133] = 1;
    ASSERT_EQ(info.GetCurrentTeamNumber(), 20u);
    info.ResetCurrentTeam();
    EXPECT_EQ(info.GetCurrentTeamNumber(), 0u);
    EXPECT_EQ(info.m_teamRecord.profile.lp, 0u);
    EXPECT_EQ(info.m_teamRecord.players.GetCount(), 0);
    EXPECT_EQ(info.m_questionCardCounts[3], 0u);
    EXPECT_EQ(info.m_leagueCardCounts[7], 0u);
    EXPECT_TRUE(info.m_tradeEntries.empty());
    EXPECT_EQ(info.m_teamBlock[133], 0);
}

TEST(Session, LocalizedTexts)
{
    SLocalizedText entry(u"선수");
    ZXStringW out;
    GetTextInto(entry, out);
    EXPECT_EQ(W(out), u"선수");
    EXPECT_TRUE(EqualsLocalizedText(ZXStringW(u"선수"), entry));
    EXPECT_TRUE(LocalizedEquals(entry, ZXStringW(u"선수")));
    // A text that is only the beginning of the entry is not equal to it.
    EXPECT_FALSE(LocalizedEquals(entry, ZXStringW(u"선")));
    // The output is replaced, not appended to: it held the entry's text before this call and ends
    // as the prefix followed by one copy of that text.
    PlusLocalized(out, ZXStringW(u"A "), entry);
    EXPECT_EQ(W(out), u"A 선수");
    LocalizedPlus(out, entry, ZXStringW(u" B"));
    EXPECT_EQ(W(out), u"선수 B");
}

TEST(Session, CatalogueItems)
{
    OBItemInfo item;
    item.saleState = u'O';
    item.kind = u'A';
    item.saleStart = Day(2024, 1, 1);
    item.saleEnd = Day(2024, 6, 1);
    const SYSTEMTIME now = Day(2024, 3, 1);
    EXPECT_TRUE(item.IsOnSale(now));
    EXPECT_FALSE(item.IsOnSale(Day(2024, 6, 1))); // not earlier than the end
    // Same dates and sale state as the item above; kind M alone takes it off sale.
    OBItemInfo never = item;
    never.kind = u'M';
    EXPECT_FALSE(never.IsOnSale(now));
    OBItemInfo off = item;
    off.saleState = u'X';
    EXPECT_FALSE(off.IsOnSale(now));
    // The date under test is measured from saleStart, not from now. The limit is exclusive: 21
    // days are 21 * 86400 = 1814400 seconds, which is no longer new, while 1814399 is.
    struct SCase {
        const char* name;
        SYSTEMTIME date;
        bool isNew;
    } const cases[] = {
        {"20 days after the start", Plus(item.saleStart, 20 * 86400), true},
        {"21 days after the start", Plus(item.saleStart, 1814400), false},
        {"a second less", Plus(item.saleStart, 1814399), true},
        {"before the start", Day(2023, 12, 1), true},
        {"no date", SYSTEMTIME {}, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(item.IsNewArrival(c.date, now), c.isNew) << c.name;
    // One day after the start would be new, but an item that is off sale never counts as a new
    // arrival.
    EXPECT_FALSE(off.IsNewArrival(Plus(item.saleStart, 86400), now));

    // The default constructor only checks the cache file, so no products are loaded from it. As no
    // section is taken either, the destructor does not write the file.
    CShop shop;
    OBItemInfo a = off;
    a.key = 1;
    a.itemCode = 440300;
    // Shares its item code with the first product but has another key. Products are stored by key,
    // so both stay in the shop and the search by code has to choose.
    OBItemInfo b = item;
    b.key = 2;
    b.itemCode = 440300;
    shop.AddItemInfo(a);
    shop.AddItemInfo(b);
    ASSERT_NE(shop.FindItemInfoByCode(440300, now), nullptr);
    EXPECT_EQ(shop.FindItemInfoByCode(440300, now)->key, 2); // the one on sale
    // 1 is the key of a stored product but not an item code, so nothing is found.
    EXPECT_EQ(shop.FindItemInfoByCode(1), nullptr);
}

TEST(Session, CupScheduleFinders)
{
    OBCupSchedule schedule;
    OBCupRound& round = schedule.GetOrAdd(1);
    // Group 10 gets 11 against 12 on its first day and 13 against 11 on its second; group 20 gets
    // the same pattern with 21 to 23. The goals, 1 and 2, tell the days apart.
    for (std::int32_t group : {10, 20}) {
        ZArray<OBDayMatchInfo>& days = round.GetOrAdd(group);
        days.SetSize(2);
        days[0].matches.Add(Match(group + 1, group + 2, 1));
        days[1].matches.Add(Match(group + 3, group + 1, 2));
    }
    // Team 21 plays twice on group 20's first day.
    round.Lookup(20)->GetData()[0].matches.Add(Match(21, 24, 3));
    // Team 21 has matches tagged 1 and 3 on the same day and the later one, 3, is expected. Team
    // 11 is found on day 1 as the away side. A day outside 0 to 1, or an unknown group, round or
    // team, finds no match.
    struct SCase {
        std::int32_t round, group;
        int day;
        std::int32_t team;
        int goals; // -9: no match
    } const cases[] = {
        {1, 20, 0, 21, 3}, {1, 10, 1, 11, 2}, {1, 10, 2, 11, -9}, {1, 10, -1, 11, -9},
        {1, 30, 0, 11, -9}, {2, 10, 0, 11, -9}, {1, 10, 0, 99, -9},
    };
    for (const SCase& c : cases) {
        const OBMatchEntry* m = FindCupTeamMatch(schedule, c.round, c.group, c.day, c.team);
        EXPECT_EQ(m ? m->homeGoals : -9, c.goals) << c.round << "/" << c.group << "/" << c.day << "/" << c.team;
    }
    // The group is looked up from the first day's matches, on either side: 12 and 24 are both away
    // teams.
    EXPECT_EQ(FindCupGroupOfTeam(schedule, 1, 12), 10);
    EXPECT_EQ(FindCupGroupOfTeam(schedule, 1, 24), 20);
    EXPECT_EQ(FindCupGroupOfTeam(schedule, 1, 13), -1); // only on a later day
    EXPECT_EQ(FindCupGroupOfTeam(schedule, 3, 12), -1);
}

TEST(Session, FlagPathsAndSwitches)
{
    ZXStringW path;
    GetWorldCupFlagPath(path, 1, 18);
    EXPECT_EQ(W(path), u"worldcup\\flags\\mid\\18.tga");
    GetWorldCupFlagPath(path, 2, 140);
    EXPECT_EQ(W(path), u"worldcup\\flags\\big\\140.tga");
    GetWorldCupFlagPath(path, 0, 3);
    EXPECT_EQ(W(path), u"worldcup\\flags\\small\\3.tga");
    // The path still holds the previous result, so this also checks that an unknown size clears
    // it.
    GetWorldCupFlagPath(path, 3, 3);
    EXPECT_TRUE(path.IsEmpty());

    struct SCase {
        const char16_t* line;
        bool on;
    } const cases[] = {
        {u"ob2client /canvaslog", true},
        {u"ob2client /canvaslog /other", true},
        {u"ob2client /canvaslogs", false},
        {u"ob2client /canvaslogx /canvaslog", false}, // only the first occurrence counts
        {u"ob2client canvaslog", false},
        {u"", false},
    };
    // The index identifies a failing case in place of its UTF-16 command line.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(HasCommandLineSwitch(cases[i].line, u"canvaslog"), cases[i].on) << "case " << i;
}
