// The team and player name functions over a small store.
#include "client/data/managers/names.h"

#include "client/data/static/crestpacks_test.h"
#include "client/data/static/staticdata_test.h"
#include "client/data/static/teamcrest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string S(const ZXStringW& z) { return std::u16string(z.c_str(), static_cast<size_t>(z.GetLength())); }

// Adds a player with the fields the name functions read and returns the record, so a test can set
// more on it, such as playerClass or blocks.
OBPlayer& AddPlayer(COBPermanentData& d, int id, const char16_t* given, const char16_t* family,
                    const char16_t* localGiven = u"", const char16_t* localFamily = u"", int nationality = 0)
{
    OBPlayer& p = d.m_players.GetOrAdd(id);
    p.firstName = given;
    p.lastName = family;
    p.localFirstName = localGiven;
    p.localLastName = localFamily;
    // The D in front makes the display name differ from the other forms, so a function that reads
    // the wrong field fails the test: Kim becomes DKim.
    p.displayName = ZXStringW(u"D") + family;
    p.nationality = static_cast<std::int16_t>(nationality);
    return p;
}

} // namespace

TEST(names_Teams, NameStadiumAndLogo)
{
    TestWorld w;
    auto d = w.Make();
    OBTeam& t = d->m_teams.GetOrAdd(7);
    t.name = u"Seven";
    t.homeStadium = 31;
    d->m_teams.GetOrAdd(kStadiumTeamOfUserTeams).homeStadium = 44;

    EXPECT_EQ(S(GetTeamNameOrCustom(-5, u"My Club", d.get())), u"My Club");
    EXPECT_EQ(S(GetTeamNameOrCustom(7, u"My Club", d.get())), u"Seven");
    // Team 8 has no record, and the custom name must not be used in its place.
    EXPECT_EQ(S(GetTeamNameOrCustom(8, u"My Club", d.get())), u"");
    EXPECT_EQ(GetTeamStadiumId(7, d.get()), 31);
    EXPECT_EQ(GetTeamStadiumId(8, d.get()), 108);
    EXPECT_EQ(GetTeamStadiumId(-3, d.get()), 44);
    EXPECT_EQ(S(GetCareerLeagueLogoPath(12)), u"career_lobby\\leaguelogo\\l12.tga");

    // The player's team through his blocks.
    AddPlayer(*d, 100, u"Minsu", u"Kim").blocks.GetOrAdd(7);
    EXPECT_EQ(S(GetPlayerTeamName(100, d.get())), u"Seven");
    // This player has a record but no blocks; 999 below has no record at all. Both must give an
    // empty team name.
    AddPlayer(*d, 101, u"A", u"B");
    EXPECT_EQ(S(GetPlayerTeamName(101, d.get())), u"");
    EXPECT_EQ(S(GetPlayerTeamName(999, d.get())), u"");
}

TEST(names_Crests, PathsCheckedAgainstThePacks)
{
    // Only these two images are present, so a path is expected for them and an empty text for the
    // rest. Id -3 with second argument 1 maps to c03b.tga, and team 7 with 0 maps to t7.tga.
    CrestPacks packs({"c03b.tga", "t7.tga"});
    TestWorld w;
    auto d = w.Make();
    d->m_teams.GetOrAdd(7);
    EXPECT_EQ(S(GetTeamCrestImagePath(-3, 1, d.get())), u"newcrest\\c03b.tga");
    EXPECT_EQ(S(GetTeamCrestImagePath(-3, 0, d.get())), u""); // the small image is absent
    EXPECT_EQ(S(GetTeamCrestImagePath(7, 0, d.get())), u"newcrest\\t7.tga");
    EXPECT_EQ(S(GetTeamCrestImagePath(0, 0, d.get())), u"");
}

TEST(names_Attributes, TableInOrderAndEmptyOutside)
{
    // The first, a middle and the last index would show a name lost from or added to the table;
    // the two indexes just outside must give an empty text.
    EXPECT_EQ(S(GetAttributeName(0)), u"가속력");
    EXPECT_EQ(S(GetAttributeName(13)), u"장거리 슛");
    EXPECT_EQ(S(GetAttributeName(22)), u"프리킥");
    EXPECT_EQ(S(GetAttributeName(kAttributeNames)), u"");
    EXPECT_EQ(S(GetAttributeName(-1)), u"");
    EXPECT_EQ(kAttributeNames, 23);
}

TEST(names_Icons, CardKinds)
{
    // Kinds 9, 10 and 11 lie around the point where numbered files begin: none, then
    // season_icon.tga, then season11_icon.tga. Kind -2 checks that negative kinds do not reach the
    // numbered form.
    const struct {
        int kind;
        std::u16string markup;
    } cases[] = {
        {2, u"<img>worldcup\\common\\_worldcup_icon.tga</img>"},
        {3, u"<img>teammanagement\\_legendaryplayer_icon.tga</img>"},
        {4, u"<img>teammanagement\\_orbaworld11_icon.tga</img>"},
        {10, u"<img>teammanagement\\season_icon.tga</img>"},
        {11, u"<img>teammanagement\\season11_icon.tga</img>"},
        {12, u"<img>teammanagement\\season12_icon.tga</img>"},
        {0, u""}, {1, u""}, {5, u""}, {9, u""}, {-2, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(S(GetCardKindIcon(&c.kind)), c.markup);
    }
    EXPECT_EQ(S(GetCardKindIcon(nullptr)), u"");
    const int five = 5;
    // Kind 5 has no icon, yet the separating space stays in front of the name.
    EXPECT_EQ(S(PrefixCardKindIcon(u"Kim", &five)), u" Kim");

    TestWorld w;
    auto d = w.Make();
    AddPlayer(*d, 1, u"Minsu", u"Kim").playerClass = 3;
    // The two functions differ only in the name after the icon: the display name DKim here, the
    // full name Minsu Kim in the next check.
    EXPECT_EQ(S(GetPlayerNameWithIcon(1, d.get())), u"<img>teammanagement\\_legendaryplayer_icon.tga</img> DKim");
    EXPECT_EQ(S(GetPlayerFullNameWithIcon(1, d.get())), u"<img>teammanagement\\_legendaryplayer_icon.tga</img> Minsu Kim");
    // No player 2 exists, so the result is fully empty, without the space a known player without
    // an icon would get.
    EXPECT_EQ(S(GetPlayerNameWithIcon(2, d.get())), u"");
    EXPECT_EQ(S(GetPlayerFullNameWithIcon(2, d.get())), u"");
}

TEST(names_Players, FullNameRulesPerNationAndNationality)
{
    // Each row gives the stored names and the three forms expected from them. The nation 4 row
    // with local names expects Latin in full but the local surname, since only the full name
    // depends on the nation. The last row uses the local script in nation 1 but gets no brackets,
    // because 伟 李 holds no Hangul. Rows with empty local names fall back to Latin even in nation
    // 0.
    const struct {
        const char* name;
        int nation;
        const char16_t *given, *family, *localGiven, *localFamily;
        int nationality;
        std::u16string full, withLatin, surname;
    } cases[] = {
        {"family first for 166", 0, u"Minsu", u"Kim", u"", u"", 166, u"KimMinsu", u"KimMinsu", u"Kim"},
        {"family first for 167", 4, u"Minsu", u"Kim", u"", u"", 167, u"KimMinsu", u"KimMinsu", u"Kim"},
        {"given first otherwise", 0, u"Minsu", u"Kim", u"", u"", 165, u"Minsu Kim", u"Minsu Kim", u"Kim"},
        {"local family alone", 0, u"Minsu", u"Kim", u"", u"김", 0, u"김", u"김 (Minsu Kim)", u"김"},
        {"local names in nation 3", 3, u"Ji", u"Park", u"지성", u"박", 166, u"박지성", u"박지성 (Ji Park)", u"박"},
        {"Latin outside the local editions", 4, u"Ji", u"Park", u"지성", u"박", 0, u"Ji Park", u"Ji Park", u"박"},
        {"no given name", 5, u"", u"Ronaldo", u"", u"", 0, u"Ronaldo", u"Ronaldo", u"Ronaldo"},
        {"local without Hangul", 1, u"Wei", u"Li", u"伟", u"李", 0, u"伟 李", u"伟 李", u"李"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, because the nation is set when the world is made and decides
        // which script the full name uses.
        TestWorld w(c.nation);
        auto d = w.Make();
        AddPlayer(*d, 9, c.given, c.family, c.localGiven, c.localFamily, c.nationality);
        EXPECT_EQ(S(GetPlayerFullName(9, d.get())), c.full);
        EXPECT_EQ(S(GetPlayerNameWithLatin(9, d.get())), c.withLatin);
        EXPECT_EQ(S(GetPlayerSurname(9, d.get())), c.surname);
        EXPECT_EQ(S(GetPlayerDisplayName(9, d.get())), std::u16string(u"D") + c.family);
    }
    TestWorld w;
    auto d = w.Make();
    // Local names and nationality 166 are both set, so the check below shows that the Latin form
    // ignores each of them.
    AddPlayer(*d, 9, u"Minsu", u"Kim", u"민수", u"김", 166);
    EXPECT_EQ(S(GetPlayerLatinName(9, d.get())), u"Minsu Kim"); // the Latin form is always given first
    // Only player 9 exists, so both ids lack a record. The form with Latin must also be empty, not
    // a pair of empty brackets.
    for (int missing : {0, 10}) {
        EXPECT_EQ(S(GetPlayerFullName(missing, d.get())), u"");
        EXPECT_EQ(S(GetPlayerLatinName(missing, d.get())), u"");
        EXPECT_EQ(S(GetPlayerSurname(missing, d.get())), u"");
        EXPECT_EQ(S(GetPlayerDisplayName(missing, d.get())), u"");
        EXPECT_EQ(S(GetPlayerNameWithLatin(missing, d.get())), u"");
    }
}

TEST(names_Words, FirstWordAndAbbreviation)
{
    EXPECT_EQ(S(GetFirstWord(u"Kim Minsu")), u"Kim");
    // The return is dropped and the line feed ends the word, so both treatments show in one text.
    EXPECT_EQ(S(GetFirstWord(u"Ki\rm\nMinsu")), u"Kim");
    EXPECT_EQ(S(GetFirstWord(u"")), u"");
    const std::u16string longWord(200, u'x');
    // The 200 letters are cut at 127, before the space is reached.
    EXPECT_EQ(S(GetFirstWord(ZXStringW(longWord.c_str()) + u" y")), longWord.substr(0, 127));

    // The first word is the family name and moves to the end. At most two of the other words
    // become initials: A B C D gives B. C. A and the D is dropped. An empty text gives a single
    // space, not an empty result.
    const struct {
        const char16_t* in;
        std::u16string out;
    } cases[] = {
        {u"", u" "},
        {u"A B", u"B. A"},
        {u"Kim Minsu", u"M. Kim"},
        {u"Silva Jose Maria", u"J. M. Silva"},
        {u"A B C D", u"B. C. A"},
        {u"Pele", u"Pele"}, // one word: the word itself
    };
    // The number printed on a failure is the length of the input, which helps tell the rows apart.
    for (const auto& c : cases)
        EXPECT_EQ(S(AbbreviateName(c.in)), c.out) << S(ZXStringW(c.in)).size();
    // An empty given name returns the family name before the order is looked at, so no separator
    // is added.
    EXPECT_EQ(S(FormatGivenFamily(u"", u"Kim", true)), u"Kim");
    EXPECT_EQ(S(FormatGivenFamily(u"Minsu", u"Kim", true)), u"KimMinsu");
    EXPECT_EQ(S(FormatGivenFamily(u"Minsu", u"Kim", false)), u"Minsu Kim");
}
