// Text tables and the players' short display names.
#include "client/data/static/staticdata_test.h"

// Feeds small text tables to the loaders through a TestWorld and checks what the lookups return,
// then builds display names from records filled in by hand. The first test covers repeated keys,
// categories out of range, the lower-case club search and a reload. The second runs one table of
// cases through MakePlayerName, with a new world for each case.
TEST(TextTables, LoadAndLookUp)
{
    TestWorld w;
    // The doubled backslash puts a backslash and an n into the field, which the loader turns into
    // a line break. Key 13 comes twice to show that the last row wins.
    w.Set(u"LeagueInfo.db", u"12|Name|two\\nwords~13|x|old~13|x|new~");
    w.Set(u"CountryInfo.db", u"14|England|home~");
    w.Set(u"clubname.db", u"1|FC Seoul~2|Busan~");
    w.Set(u"clubnamelow.db", u"1|fc seoul~2|busan~0|nobody~-4|minus~");
    // Category 3 and -1 are outside the three lists.
    w.Set(u"LoadingMessage.db", u"0|only one~1|a~1|b\\nc~3|lost~-1|lost~");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadLeagueInfoTable(), 1);
    ASSERT_EQ(s->LoadCountryInfoTable(), 1);
    ASSERT_EQ(s->LoadClubNameTable(), 1);
    ASSERT_EQ(s->LoadClubNameLowTable(), 1);
    ASSERT_EQ(s->LoadLoadingMessageTable(), 1);
    EXPECT_EQ(log.Count("Load [LeagueInfo.db] success. num[2]"), 1);
    EXPECT_EQ(log.Count("Load [LoadingMessage.db] success. num[5]"), 1);
    EXPECT_EQ(log.Count("is not 0 to 2; the row is skipped"), 2);
    EXPECT_EQ(W(s->GetLeagueInfoText(12)), u"two\nwords");
    EXPECT_EQ(W(s->GetLeagueInfoText(13)), u"new");
    EXPECT_EQ(W(s->GetLeagueInfoText(99)), u"");
    EXPECT_EQ(W(s->GetCountryInfoText(14)), u"home");
    EXPECT_EQ(W(s->GetClubName(2)), u"Busan");
    EXPECT_EQ(s->FindClubIdByName(u"FC SEOUL"), 1); // the search lower-cases
    // The map's own search does not ignore case, so the match above depends on FindClubIdByName
    // lowering its argument.
    EXPECT_EQ(s->m_clubNamesLow.FindKeyOfValue(ZXStringW(u"FC seoul")), nullptr);
    EXPECT_EQ(s->FindClubIdByName(u"fc seou"), 0);
    // A name held under an id that is not above 0 names no club.
    EXPECT_EQ(s->FindClubIdByName(u"minus"), 0);
    EXPECT_EQ(s->FindClubIdByName(u"nobody"), 0);
    // The pick is random, so it is repeated; with one message in the list each draw must give that
    // message.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(W(s->GetRandomLoadingMessage(0)), u"only one");
    const std::u16string one = W(s->GetRandomLoadingMessage(1));
    EXPECT_TRUE(one == u"a" || one == u"b\nc");
    // Category 2 is valid but has no rows, while 3 and -1 are out of range; all of them give an
    // empty text.
    for (int category : {2, 3, -1})
        EXPECT_EQ(W(s->GetRandomLoadingMessage(category)), u"") << category;
    // A reload replaces the texts.
    s->m_loadingMessages[2].Add(ZXStringW(u"stale"));
    ASSERT_EQ(s->LoadLoadingMessageTable(), 1);
    // The table has no row for category 2, so only the clearing at the start of the load can
    // remove the stale text.
    EXPECT_EQ(s->m_loadingMessages[2].GetCount(), 0);
}

TEST(TextTables, MakePlayerName)
{
    // first, last and full fill the names row, while ownFirst and nationality go into the player's
    // own record, whose last name is Smith in each case.
    struct SCase {
        const char* name;
        int nation;
        const char16_t *first, *last, *full, *ownFirst;
        int nationality;
        std::u16string want;
    } const cases[] = {
        {"full name wins", 0, u"민", u"박", u"박민수", u"Min", 167, u"박민수"},
        {"surname first, no space", 0, u"지성", u"박", u"", u"Ji", 167, u"박지성"},
        {"166 too", 3, u"F", u"L", u"", u"Ji", 166, u"LF"},
        {"initial and last name", 0, u"Alan", u"스미스", u"", u"Alan", 14, u"A. 스미스"},
        {"own first name empty", 1, u"Alan", u"史密斯", u"", u"", 14, u"史密斯"},
        {"only a last name", 0, u"", u"박", u"", u"Ji", 14, u"박"},
        {"only a first name", 0, u"민", u"", u"", u"Ji", 14, u"민"},
        {"no names", 0, u"", u"", u"full", u"Ji", 14, u""},
        {"other nations: the short name", 4, u"민", u"박", u"", u"Alan", 14, u"A. Smith"},
    };
    for (const SCase& c : cases) {
        // The nation is given when the world is built, so each case needs its own.
        TestWorld w(c.nation);
        auto s = w.Make();
        OBPlayer& p = s->m_players.GetOrAdd(7);
        p.firstName = ZXStringW(c.ownFirst);
        p.lastName = ZXStringW(u"Smith");
        p.nationality = static_cast<std::int16_t>(c.nationality);
        OBPlayerKorName& n = s->m_playerNames.GetOrAdd(7);
        n.firstName = ZXStringW(c.first);
        n.lastName = ZXStringW(c.last);
        n.fullName = ZXStringW(c.full);
        EXPECT_EQ(W(s->MakePlayerName(7)), c.want) << c.name;
        // Player 8 has no names row, so the result is empty whatever the nation.
        EXPECT_EQ(W(s->MakePlayerName(8)), u"") << c.name;
    }
}
