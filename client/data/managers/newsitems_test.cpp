// The league news items: one composition case per item, through a table,
// and the cup items' rules.
#include "client/data/managers/newsitems.h"

#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "tools/testserver/core/careerbodies.h"

#include "client/data/static/staticdata_test.h"
#include "client/net/handlertexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Composes news items one slot at a time and compares each text with a hand-written expectation.
// The fixture builds a store of table texts, players and teams, installs FakeData as the items'
// data source and registers the item classes. Compose then writes a format into the table, makes
// the item and reads the slot back. Expected strings use C for the colour name, which Sub fills in
// before comparing. The registry and the data source are shared state, so TearDown undoes both.
// The last test swaps the fake for the default source, fed by a league context read from bytes.
constexpr std::uint32_t kColour = 0xffdd2217u; // "red"

// Stands in for the user's data. The defaults fit the names SetUp stores: team 100 is Reds, league
// 13 Premier, captain 10 Kim. Tests change the fields directly between compositions.
struct FakeData : INewsItemData {
    std::int32_t team = 100, league = 13, captain = 10;
    bool hasCup = true;
    std::int32_t round = 1, group = 1, day = 1; // 1-based as the record keeps them
    OBCupSchedule cup, asian;
    ZMap<std::int16_t, std::int16_t, std::int16_t> history;
    // The formation items look at the day before this one, so 8 makes them read day 7 of the
    // history.
    std::int16_t today = 8;
    std::int32_t MyTeamId() override { return team; }
    ZXStringW Nickname() override { return u"Boss"; }
    std::int32_t LeagueId() override { return league; }
    bool CupState(std::int32_t& r, std::int32_t& g, std::int32_t& d) override
    {
        r = round;
        g = group;
        d = day;
        // The three values are filled in either way; a false result alone must be enough to empty
        // the cup items' texts.
        return hasCup;
    }
    const OBCupSchedule* CupSchedule(bool isAsian) override { return isAsian ? &asian : &cup; }
    std::int32_t CaptainId() override { return captain; }
    const ZMap<std::int16_t, std::int16_t, std::int16_t>* FormationHistory() override { return &history; }
    std::int16_t CurrentDay() override { return today; }
};

// Goals stay at -1 when a test gives no score, as for a second leg still to come.
OBMatchEntry Match(std::int32_t home, std::int32_t away, std::int16_t hg = -1, std::int16_t ag = -1)
{
    OBMatchEntry m;
    m.home = home;
    m.away = away;
    m.homeGoals = hg;
    m.awayGoals = ag;
    return m;
}

// Round and group are the schedule's 0-based keys, one below the 1-based values FakeData reports:
// record round 3 is round 2 here. Every call adds another day to the group, so two calls for one
// group give a first and a second leg.
void AddDay(OBCupSchedule& s, std::int32_t round, std::int32_t group, std::vector<OBMatchEntry> const& matches)
{
    OBDayMatchInfo& day = *s.GetOrAdd(round).GetOrAdd(group).InsertAt();
    for (const OBMatchEntry& m : matches)
        day.matches.Add(m);
}

// A null c_str() is replaced by an empty literal, because building a std::u16string from a null
// pointer is undefined.
std::u16string W16(const ZXStringW& s) { return std::u16string(s.c_str() ? s.c_str() : u"", s.GetLength()); }

class news_items : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = world.Make();
        // An item id is the index into this table, so it needs an entry for every id before
        // Compose writes to one.
        store->m_leagueNews.SetSize(kLeagueNewsCount);
        for (int i = 0; i < kLeagueNewsCount; ++i) {
            store->m_leagueNews[i].id = i;
            store->m_leagueNews[i].title = u"title";
            store->m_leagueNews[i].text = u"text";
            store->m_leagueNews[i].thirdText = u"third";
        }
        const std::pair<std::int32_t, const char16_t*> players[] = {{10, u"Kim"}, {11, u"Lee"}, {12, u"Park"}};
        for (auto [id, name] : players)
            store->m_players.GetOrAdd(id).displayName = name;
        const std::pair<std::int32_t, const char16_t*> teams[] = {
            {100, u"Reds"}, {200, u"Blues"}, {300, u"Greens"}, {400, u"Golds"}, {500, u"Owls"}, {600, u"Bats"}};
        for (auto [id, name] : teams)
            store->m_teams.GetOrAdd(id).name = name;
        store->m_leagues.GetOrAdd(13).name = u"Premier";
        store->m_formations.GetOrAdd(5).name = u"4-4-2";
        store->m_players.GetOrAdd(10).firstName = u"Min";
        store->m_players.GetOrAdd(10).lastName = u"Kim";
        RegisterLeagueNewsItems();
        SetNewsItemData(&data);
        // Expected texts take the colour name from the same function the test calls here, so a
        // colour that came back as black would match itself unnoticed; the next check rules that
        // out.
        C = W16(ColorToNameW(kColour));
        ASSERT_NE(C, u"black") << "a colour with a name of its own";
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it has to go before the
        // fixture is destroyed.
        SetNewsItemData(nullptr);
        for (int id = 0; id < kLeagueNewsCount; ++id)
            RegisterLeagueNewsCreator(id, nullptr);
    }
    // The slot of item id with the given table text, parameter and age.
    std::u16string Compose(int id, char slot, const std::u16string& format, const std::u16string& parameter = u"",
                           std::uint32_t age = 1)
    {
        // The slot letter picks the table field: t the title, x the text, anything else the third
        // text. The format stays in the table after the call, so a later Compose of another slot
        // of the same id still finds it.
        SLeagueNewsInfo& info = store->m_leagueNews[id];
        (slot == 't' ? info.title : slot == 'x' ? info.text : info.thirdText) = ZXStringW(format.c_str());
        ZRef<CLeagueNews> item = MakeLeagueNews(id);
        item->parameter = ZXStringW(parameter.c_str());
        item->age = age;
        // Starts non-empty so that a case expecting an empty text proves the item cleared the
        // output and did not merely leave it alone.
        ZXStringW out(u"stale");
        if (slot == 't')
            item->GetTitle(out, kColour);
        else if (slot == 'x')
            item->GetText(out, kColour);
        else
            item->GetThirdText(out, kColour);
        return W16(out);
    }
    // Declared before the store it makes, so it is destroyed after it.
    TestWorld world;
    std::unique_ptr<COBPermanentData> store;
    FakeData data;
    std::u16string C;
};

// Each search starts again from the front, so the colour name must contain no capital C or the
// loop would never end. The names in the store avoid that letter too, since it would be replaced
// inside them.
std::u16string Sub(std::u16string s, const std::u16string& c)
{
    for (std::size_t at; (at = s.find(u"C")) != std::u16string::npos;)
        s.replace(at, 1, c);
    return s;
}

} // namespace

// Covers ids 0 to 37. Parameters are fields split by bars; in item 1, "3|10|11|12" is a count
// followed by three player ids and gives "Kim, Lee, Park", while a count of 0 leaves the list
// empty. An id without a name, such as 99 in item 4, gives an empty name and the rest of the text
// stays.
TEST_F(news_items, PlayerTeamAndSponsorItems)
{
    const char16_t* up = kNewsConditionUpIcon;
    const char16_t* down = kNewsConditionDownIcon;
    struct Case {
        int id;
        char slot;
        std::u16string format, parameter;
        // Items 20 and 21 count down with age: 10 at age 1 becomes 7 at age 4, and 5 becomes 2, so
        // each unit of age past the first takes one off. The last number of item 21 stays at 5.
        std::uint32_t age;
        // Item 37 ends its text at the underscore when the third field is 0: "4_ by %s %s" becomes
        // "4", and the third text is empty. With player 10 there, only the underscore goes and the
        // text reads "4 by C Kim".
        std::u16string expected; // C stands for the colour name
    } const cases[] = {
        {0, 'x', u"%s %s %s %s", u"", 1, u"C Boss C Reds"},
        {0, 't', u"plain %d", u"", 1, u"plain %d"},
        {1, 'x', u"%s:%s", u"3|10|11|12", 1, u"C:Kim, Lee, Park"},
        {1, 'x', u"%s:%s", u"1|10", 1, u"C:Kim"},
        {1, 'x', u"%s:%s", u"0", 1, u"C:"},
        {2, 'x', u"%s %s", u"11", 1, u"C Lee"},
        {3, 't', u"%s %s", u"12", 1, u"C Park"},
        {4, 'x', u"%s %s", u"99", 1, u"C "},
        {5, 'x', u"as is %s", u"", 1, u"as is %s"},
        {6, 'x', u"%s %s %s %d", u"7", 1, u"C Reds C 7"},
        {7, 'x', u"%s %s %s %s", u"200", 1, u"C Reds C Blues"},
        {8, 'x', u"%s %s %s %s %s %d", u"12|300", 1, u"C Greens C Reds C 12"},
        {9, 'x', u"%s %s %s %s %s %s %s %d", u"3", 1, u"C Reds C Boss C Premier C 3"},
        {10, 't', u"%s %s %s %s", u"200|11", 1, u"C Blues C Lee"},
        {11, 'x', u"%s %s %s %s", u"10", 1, u"C Kim C Kim"},
        {12, 't', u"%s %s", u"", 1, u"C Reds"},
        {13, 'x', u"%s %s %s %s", u"10", 1, u"C Kim C Reds"},
        {14, 't', u"%s %s", u"11", 1, u"C Lee"},
        {15, 't', u"%s %s %s %s", u"", 1, u"C Reds C Premier"},
        {16, 'x', u"%s %s %s %s %s %d", u"4", 1, u"C Premier C Reds C 4"},
        {17, '3', u"[%s]", u"", 1, std::u16string(u"[") + kNewsLPIcon + u"]"},
        {18, 't', u"%s %s %s %s", u"10", 1, u"C Kim C "},
        {19, '3', u"%s!", u"1|1|10", 1, std::u16string(up) + u"!"},
        {19, 'x', u"%s %s", u"1|1|10", 1, u"C Kim"},
        {20, '3', u"%s %s %s %s %d", u"1|1|10", 1, std::u16string(up) + u" C Kim C 10"},
        {20, '3', u"%s %s %s %s %d", u"1|1|10", 4, std::u16string(up) + u" C Kim C 7"},
        {21, '3', u"%s %s %s %s %d %s %d", u"11", 1, std::u16string(up) + u" C Lee C 5 C 5"},
        {21, '3', u"%s %s %s %s %d %s %d", u"11", 4, std::u16string(up) + u" C Lee C 2 C 5"},
        {22, 'x', u"%s %s", u"1|2|10|12", 1, u"C Kim, Park"},
        {22, '3', u"%s%s%s", u"1|2|10|12", 1, std::u16string(up) + u"CKim\n" + up + u"CPark\n"},
        {23, 'x', u"%s %s %s %d %s %s", u"1|1|10|9|11", 1, u"C Kim C 9 C Lee"},
        {24, 'x', u"%s %s", u"1|1|11", 1, u"C Lee"},
        {25, '3', u"%s%s%s", u"1|1|11", 1, std::u16string(up) + u"CLee\n"},
        {26, 't', u"plain", u"1|1|11", 1, u"plain"},
        {27, 'x', u"%s %s %s %s", u"-1|2|10|11", 1, u"C Kim C Lee"},
        {27, '3', u"%s%s%s", u"-1|2|10|11", 1, std::u16string(down) + u"CKim\n" + down + u"CLee\n"},
        {28, '3', u"%s %s %s", u"-1|1|12", 1, std::u16string(down) + u" C Park"},
        {29, 't', u"%s %s", u"-1|1|12", 1, u"C Park"},
        {30, 'x', u"%s %s", u"-1|1|12", 1, u"C Park"},
        {31, '3', u"%s %s %s", u"-1|1|10", 1, std::u16string(down) + u" C Kim"},
        {32, 'x', u"%s %s", u"-1|1|11", 1, u"C Lee"},
        {33, '3', u"%s", u"", 1, kNewsLPIcon},
        {34, '3', u"%s", u"", 1, u"%s"},
        {35, '3', u"<%s>", u"", 1, std::u16string(u"<") + kNewsLPIcon + u">"},
        {36, 'x', u"t", u"", 1, u"t"},
        {37, 'x', u"%s %d %s %s %s %d %s %d_ by %s %s", u"1|0|10|2|200|3|4", 1, u"C 2 C Blues C 3 C 4 by C Kim"},
        {37, 'x', u"%s %d %s %s %s %d %s %d_ by %s %s", u"1|0|0|2|200|3|4", 1, u"C 2 C Blues C 3 C 4"},
        {37, '3', u"%s %s %s", u"1|0|10|2|200|3|4", 1, std::u16string(up) + u" C Kim"},
        {37, '3', u"%s %s %s", u"1|0|0|2|200|3|4", 1, u""},
    };
    // Icon strings pass through Sub unchanged, as their paths hold no capital C.
    for (Case const& c : cases)
        EXPECT_EQ(Compose(c.id, c.slot, c.format, c.parameter, c.age), Sub(c.expected, C))
            << "item " << c.id << " slot " << c.slot;
}

TEST_F(news_items, MarkersByItem)
{
    // Ids are gathered into sets so that a mismatch shows the whole list for a marker at once. An
    // id may carry several markers: 64, 65 and 69 are in both condition and fatigue.
    std::set<int> sponsor, condition, fatigue;
    for (int id = 0; id < kLeagueNewsCount; ++id) {
        ZRef<CLeagueNews> item = MakeLeagueNews(id);
        EXPECT_EQ(item->id, id);
        EXPECT_EQ(item->advice, id == 61 || id == 62 ? 1 : 0);
        if (item->sponsor)
            sponsor.insert(id);
        if (item->condition)
            condition.insert(id);
        if (item->fatigue)
            fatigue.insert(id);
    }
    EXPECT_EQ(sponsor, (std::set<int> {17, 33, 34, 35, 36}));
    EXPECT_EQ(condition, (std::set<int> {19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 37, 63, 64, 65, 66, 67,
                                         68, 69}));
    EXPECT_EQ(fatigue, (std::set<int> {64, 65, 69}));
}

TEST_F(news_items, FormationItems)
{
    // Day 7 holds formation 5, named 4-4-2. Day 6 holds a different one, so an item that read the
    // wrong day would not print the expected name.
    data.history.SetAt(7, 5);
    data.history.SetAt(6, 9);
    struct Case {
        int id;
        char slot;
        // The third parameter field decides whether some items speak at all: item 67 composes with
        // 3 but is empty with 2, and item 64 composes with formation 5 but is empty with 0.
        std::u16string format, parameter, expected;
    } const cases[] = {
        {61, 'x', u"%s [%s]", u"", u"C [" + W16(store->GetPlayerFullName(10)) + u"]"},
        {61, '3', u"as is", u"", u"as is"},
        {62, 'x', u"%s <%s>", u"", u"C <" + W16(store->GetPlayerFullName(10)) + u">"},
        {63, 'x', u"%s %s", u"", u"C 4-4-2"},
        {63, '3', u"%s", u"", kNewsConditionUpIcon},
        {64, 'x', u"%s %s", u"1|0|5", u"C 4-4-2"},
        {64, 'x', u"%s %s", u"1|0|0", u""},
        {66, 'x', u"%s %s", u"1|0|8", u""},
        {67, 'x', u"%s %d %s %s", u"1|0|3", u"C 3 C Boss"},
        {67, 'x', u"%s %d %s %s", u"1|0|2", u""},
        {68, 'x', u"%s %d", u"1|0|4", u"C 4"},
        {68, '3', u"%s", u"1|0|4", kNewsConditionDownIcon},
        {69, 't', u"%s %s", u"1|0|5", u"C 4-4-2"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Compose(c.id, c.slot, c.format, c.parameter), Sub(c.expected, C)) << c.id << " " << c.slot;
    // The day before is now 2, which the history does not hold.
    data.today = 3;
    EXPECT_EQ(Compose(65, 'x', u"%s %s"), u"") << "no formation on the day before";
}

TEST_F(news_items, GroupDraw)
{
    // A group without the own team, placed first so that taking the first group found would give
    // A.
    AddDay(data.cup, 0, 0, {Match(500, 600)});
    // The record's group is still 1, which is schedule group 0, yet B is expected: the letter
    // comes from the group where the own team has a match, not from the record.
    AddDay(data.cup, 0, 1, {Match(100, 200), Match(300, 400)});
    const std::u16string text = Compose(38, 'x', u"%s|%s|%s %s %s|%s|%s");
    EXPECT_EQ(text.substr(0, 2), u"B|") << "group 1 is B";
    // The three opponents are checked by presence only, which leaves their order open.
    for (const char16_t* name : {u"Blues", u"Greens", u"Golds"})
        EXPECT_NE(text.find(name), std::u16string::npos);
    EXPECT_EQ(text.find(u"Reds"), std::u16string::npos);
    // No strength above 0: the favourite is the first listed.
    const std::size_t first = 2 + C.size() + 1;
    // The format opens with the letter, a bar, the colour and a bar, so the first name starts at 2
    // + the colour's length + 1. With a three-letter colour that is offset 6, and the name runs to
    // the next space.
    const std::u16string n0 = text.substr(first, text.find(u' ', first) - first);
    EXPECT_EQ(text.substr(text.rfind(u'|') + 1), n0);
    data.team = 999;
    EXPECT_EQ(Compose(38, 'x', u"%s|%s|%s %s %s|%s|%s"), u"") << "no group of the own team";
    data.hasCup = false;
    // The own team is put back, so the empty text can only come from the missing cup state.
    data.team = 100;
    EXPECT_EQ(Compose(38, 'x', u"%s|%s|%s %s %s|%s|%s"), u"");
}

TEST_F(news_items, FirstLegCases)
{
    // Quarter-finals (R = 2), first leg on day 0, second leg now.
    data.round = 3;
    data.group = 1;
    // Day 2 of the record is schedule day 1, the second leg; the first leg is day 0.
    data.day = 2;
    // Clears the schedule first, so each call leaves one tie: the scored first leg and the return
    // match with the sides swapped and no score.
    const auto firstLeg = [&](std::int32_t home, std::int32_t away, std::int16_t hg, std::int16_t ag) {
        data.cup.RemoveAll();
        AddDay(data.cup, 2, 0, {Match(home, away, hg, ag)});
        AddDay(data.cup, 2, 0, {Match(away, home)});
    };
    // Formats of item 42 take the stage size, whose ground the first leg was on, the score, its
    // outcome, the goals now needed and the next stage. The stage size is 32 halved once per
    // round: R = 2 gives 8.
    const std::u16string notWin = u"%d %s %d:%d %s %s %d %s";
    firstLeg(100, 500, 1, 1);
    // The replace swaps the two characters after "8 " for the word for "our", because team 100
    // hosted the first leg. A draw has no deficit, so one goal is needed.
    EXPECT_EQ(Compose(42, 'x', notWin), Sub(u"8 상대 1:1 비겼기 C 1 4강", C).replace(2, 2, u"우리"));
    // A home defeat by 0:2 is printed with the larger number first, as 2:0, and a deficit of 2
    // needs 3 goals.
    firstLeg(100, 500, 0, 2);
    EXPECT_EQ(Compose(42, 'x', notWin), Sub(u"8 우리 2:0 상대팀이 승리를 거두었기 C 3 4강", C));
    firstLeg(500, 100, 0, 2);
    EXPECT_EQ(Compose(42, 'x', notWin), Sub(u"8 상대 2:0 상대팀이 승리를 거두었기 C 3 4강", C));
    const std::u16string win = u"%d %s %d:%d %s %s %s";
    // A lead of one goal means that a draw is enough to go through.
    firstLeg(100, 500, 2, 1);
    EXPECT_EQ(Compose(43, 'x', win), Sub(u"8 우리 2:1 C 비기더라도 4강", C));
    // A lead of three goals allows a defeat by up to two, one less than the lead.
    firstLeg(100, 500, 4, 1);
    EXPECT_EQ(Compose(43, 'x', win), Sub(u"8 우리 4:1 C 지더라도 2점 차이 이하로 지면 4강", C));
    EXPECT_EQ(Compose(42, 't', u"%s %d"), Sub(u"C 8", C));
    // Semi-finals: the next round is the final.
    data.round = 4;
    data.cup.RemoveAll();
    // Only the first leg is added: the item needs no entry for the return match.
    AddDay(data.cup, 3, 0, {Match(100, 500, 1, 0)});
    EXPECT_EQ(Compose(43, 'x', win), Sub(u"4 우리 1:0 C 비기더라도 결승", C));
    data.cup.RemoveAll();
    EXPECT_EQ(Compose(42, 'x', notWin), u"") << "no first leg";
}

TEST_F(news_items, KnockoutPathsAndEliminations)
{
    // Last 16 (R = 1): opponent 500, who came from group 2 of round 0.
    data.round = 2;
    data.group = 1;
    data.day = 1;
    AddDay(data.cup, 0, 0, {Match(100, 200, 2, 0)});
    AddDay(data.cup, 0, 2, {Match(500, 600, 1, 0)});
    // The own match of the current round is what identifies team 500 as the opponent; its earlier
    // match, in another group, is then looked up by team.
    AddDay(data.cup, 1, 0, {Match(100, 500)});
    // The parameter names team 300 and a value of 2.5, which the %d prints as 2.
    EXPECT_EQ(Compose(41, 'x', u"%s %d %s %s%s %s %s %s %d", u"300|2.5"),
              Sub(u"C 16 C Owls입니다 C Greens C 2", C)) << "the last 16 need no previous round";
    // Shows both stages: 32 for the previous round, 16 for this one, then Owls and the team they
    // met in the round of 32, Bats.
    EXPECT_EQ(Compose(40, 'x', u"%s %d %s %d %s %s %d %s"), Sub(u"C 32 C 16 C Owls 32 Bats", C));
    EXPECT_EQ(Compose(39, 'x', u"%s %d %s %s %s %d"), Sub(u"C 1 C Owls C 1", C));
    // Item 48 looks one round back: with the record at R = 1 it prints 32 and Blues, the own
    // opponent of round 0, not the current opponent Owls.
    EXPECT_EQ(Compose(48, 'x', u"%s %s %s %d %s %s"), Sub(u"C Reds C 32 C Blues", C));
    EXPECT_EQ(Compose(48, 't', u"%s %d"), Sub(u"C 32", C));
    // Quarter-finals: the path phrase names the team beaten in the last 16.
    data.round = 3;
    data.cup.RemoveAll();
    AddDay(data.cup, 1, 0, {Match(100, 400, 3, 0)});
    AddDay(data.cup, 1, 1, {Match(500, 600, 2, 1)});
    AddDay(data.cup, 2, 0, {Match(100, 500)});
    EXPECT_EQ(Compose(41, 'x', u"%s %d %s %s%s %s %s %s %d", u"300|2"),
              Sub(u"C 8 C Owls로, 16강에서 Bats 팀을 꺾고 올라왔습니다 C Greens C 2", C));
    // Removes only the opponent's group of the previous round. The whole text becomes empty, not
    // just the path phrase.
    data.cup.GetOrAdd(1).RemoveKey(1);
    EXPECT_EQ(Compose(41, 'x', u"%s %d %s %s%s %s %s %s %d", u"300|2"), u"") << "no group of the opponent";
}

TEST_F(news_items, FinalsAndAsianCup)
{
    // The final (R = 4) against 500, who beat 200, 300 and 400 on the way.
    data.round = 5;
    data.day = 1;
    // The opponent's earlier matches lie in different groups and on either side, home or away, so
    // the path has to be found by team id.
    AddDay(data.cup, 1, 3, {Match(500, 200, 1, 0)});
    AddDay(data.cup, 2, 1, {Match(300, 500, 0, 1)});
    // A 2:2 score still names Golds on the path: the item takes the other team of the match.
    AddDay(data.cup, 3, 0, {Match(500, 400, 2, 2)});
    AddDay(data.cup, 4, 0, {Match(100, 500)});
    EXPECT_EQ(Compose(44, 'x', u"%s %s %s %s %s %s %s %s"), Sub(u"C Owls C Blues C Greens C Golds", C));
    EXPECT_EQ(Compose(45, 'x', u"%s %s %s %s %s %s %s %s %d", u"600|3"),
              Sub(u"C Owls Blues Greens Golds C Bats C 3", C));
    EXPECT_EQ(Compose(46, 't', u"%s won"), Sub(u"C won", C));
    EXPECT_EQ(Compose(47, 'x', u"%s second"), Sub(u"C second", C));
    EXPECT_EQ(Compose(49, 'x', u"%s %s %s %s"), Sub(u"C Reds C Boss", C));
    EXPECT_EQ(Compose(60, 'x', u"tour %s"), u"tour %s");
    // Asian cup semi-final (R = 1): sizes 8 and 4, no colour before the first.
    data.round = 2;
    // The champions cup's schedule stays filled from above, so an Asian cup item that read it
    // would give a different text.
    AddDay(data.asian, 0, 0, {Match(100, 200, 1, 0)});
    AddDay(data.asian, 0, 1, {Match(500, 600, 1, 0)});
    AddDay(data.asian, 1, 0, {Match(100, 500, 2, 1)});
    EXPECT_EQ(Compose(51, 'x', u"%d %s %d %s %s %d %s"), Sub(u"8 C 4 C Owls 8 Bats", C));
    EXPECT_EQ(Compose(51, 't', u"%s!"), Sub(u"C!", C));
    EXPECT_EQ(Compose(50, 'x', u"%s %s"), Sub(u"C Owls", C));
    // Like item 48, this looks one round back: 8 teams and Blues, although the record is at the
    // stage of 4.
    EXPECT_EQ(Compose(59, 'x', u"%s %s %s %d %s %s"), Sub(u"C Reds C 8 C Blues", C));
    EXPECT_EQ(Compose(53, 't', u"%s %d"), Sub(u"C 4", C));
    EXPECT_EQ(Compose(52, 'x', u"%s %d %s %s %d %s %s %s %s %d", u"300|5"), Sub(u"C 4 C Owls 8 Bats C Greens C 5", C));
    // The record's day is still 1 here, and the first leg is read from schedule day 0 all the
    // same.
    EXPECT_EQ(Compose(54, 'x', u"%d %s %d:%d %s %s %s"), Sub(u"4 우리 2:1 C 비기더라도 결승", C));
    EXPECT_EQ(Compose(55, 'x', u"%s %s %s %s %s %s"), Sub(u"C Owls C Bats C Reds", C));
    EXPECT_EQ(Compose(56, 'x', u"%s %s %s %s %s %s %s %d", u"300|5"), Sub(u"C Owls Bats Reds C Greens C 5", C));
    EXPECT_EQ(Compose(57, 't', u"%s!"), Sub(u"C!", C));
    EXPECT_EQ(Compose(58, 'x', u"%s."), Sub(u"C.", C));
}

// The items' own data source, as the lobby installs it: the captain, the
// formation of each day and the cup state come from the league context the
// session holds, read from the server's bytes.
TEST_F(news_items, TheSessionsLeagueContextGivesCaptainFormationsAndCupState)
{
    // Puts the default source back in place of the fixture's fake, so the items now read CMyInfo.
    SetNewsItemData(nullptr);
    ob2test::LeagueContextData d;
    d.teamId = 100;
    d.round = 8;
    d.cupKind = 2;
    d.cupRounds = 1;
    d.cupGroup = 2;
    d.cupDay = 1;
    // The captain is the first of these ids; item 61 below must print player 10.
    d.takers = {10, 11, 12, 0, 0};
    // Each entry starts with its day and ends with its formation. The 99 on day 6 would show up if
    // the wrong day were read.
    d.ratings = {{7, 6.5f, 5}, {6, 6.0f, 99}};
    const ob2test::Bytes body = ob2test::WriteLeagueContext(d);
    CLeagueContextSource source(store.get(), [] { return false; });
    CInPacket in = CInPacket::FromPayload(body.data(), body.size());
    source.ReadAndCheck(in);
    // Fails before the singleton is touched, so an unread context leaves CMyInfo as it was.
    ASSERT_TRUE(source.GetContext());
    // The source is a local object held by a singleton, so the old pointer is kept and restored at
    // the end. The checks in between are EXPECTs, which do not leave the test early.
    ILeagueContextSource* previous = CMyInfo::GetInstance()->m_league;
    CMyInfo::GetInstance()->m_league = &source;
    // The cup the context runs (kind 2): the user's match of round 0, group
    // 1 (the block's 1-based group 2), day 0.
    OBCupSchedule& cup = source.GetContext()->m_cupSchedule;
    AddDay(cup, 0, 0, {Match(300, 400)});
    AddDay(cup, 0, 1, {Match(100, 200)});

    EXPECT_EQ(Compose(61, 'x', u"%s [%s]"), C + u" [" + W16(store->GetPlayerFullName(10)) + u"]");
    EXPECT_EQ(Compose(63, 'x', u"%s %s"), C + u" 4-4-2") << "day 7's formation, the day before day 8";
    EXPECT_EQ(Compose(50, 'x', u"%s %s"), C + u" Blues");
    // Group 1 of the block is group 0 of the schedule, where the own team
    // plays no match: the text is empty.
    const std::int16_t group = 1;
    // The block is raw bytes, so the two-byte group is copied to its offset. The next composition
    // sees the change without another read, because the item takes the cup state when it composes.
    std::memcpy(source.GetContext()->m_teamBlock.block + COBLeagueContext::kCupGroupAt, &group, sizeof group);
    EXPECT_EQ(Compose(50, 'x', u"%s %s"), u"");
    CMyInfo::GetInstance()->m_league = nullptr;
    EXPECT_EQ(Compose(50, 'x', u"%s %s"), u"") << "no league context, no cup state";
    // Without a captain the name is empty but the text is still composed, unlike the cup item
    // above.
    EXPECT_EQ(Compose(61, 'x', u"%s [%s]"), C + u" []");
    CMyInfo::GetInstance()->m_league = previous;
}
