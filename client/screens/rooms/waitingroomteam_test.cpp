// The waiting room's team choice rules and its team picker's model.
#include "client/screens/rooms/waitingroomteam.h"

#include <gtest/gtest.h>

namespace {

// Every caller here passes a non-zero serial (7 or 5001), which is what sets an own team apart
// from a static one with the same id. Fields not set below keep TEAMITEM's defaults.
TEAMITEM OwnTeam(std::int32_t id, std::int32_t serial, float rating)
{
    TEAMITEM t;
    t.teamId = id;
    t.teamSerial = serial;
    t.rating = rating;
    return t;
}

} // namespace

TEST(teamlist_Stars, RatingsByTheTable)
{
    // Rows sit on both sides of a step where one matters: 44.9 gives 1 star and 45 gives 2, 84.9
    // gives 9 and 85 gives 10. A rating of exactly 0 is a case of its own with no star, since even
    // -3 still earns one.
    const struct {
        float rating;
        int stars;
    } cases[] = {{0.0f, 0}, {-3.0f, 1}, {44.9f, 1}, {45.0f, 2}, {50.0f, 3}, {64.99f, 5}, {80.0f, 9}, {84.9f, 9}, {85.0f, 10}, {99.0f, 10}};
    for (auto const& c : cases)
        EXPECT_EQ(RatingToStars(c.rating), c.stars) << c.rating;
}

TEST(teamlist_Selection, ARecordNotListedClearsUnlessSelIsTwo)
{
    CRoomTeamList list;
    // Rows 1 and 2 share team id 102 and differ by serial, so a search by id alone would stop at
    // row 1.
    list.rows = {StaticTeamItem(101, u"가", 70, 0), StaticTeamItem(102, u"나", 60, 0), OwnTeam(102, 7, 50),
                 StaticTeamItem(103, u"다", 50, 0)};
    list.SelectTeam(OwnTeam(102, 7, 0)); // equal by id and serial only
    EXPECT_EQ(list.selectedRow, 2);
    // The probe carried rating 0, yet 50 is read back: the selection takes the listed row's data
    // and not the argument's.
    EXPECT_EQ(list.selected.rating, 50.0f);
    list.SelectTeam(StaticTeamItem(103, u"", 0, 0));
    list.ShowSelectedPage();
    EXPECT_EQ(list.selectedRow, 3);
    // A page holds three rows, so row 3 is the first one of page 1.
    EXPECT_EQ(list.page, 1);

    // Both copies start with row 3 selected, so selAttribute alone decides whether the unknown
    // team 999 clears the selection or leaves it.
    CRoomTeamList cleared = list, kept = list;
    kept.selAttribute = 2;
    cleared.SelectTeam(StaticTeamItem(999, u"", 0, 0));
    kept.SelectTeam(StaticTeamItem(999, u"", 0, 0));
    EXPECT_EQ(cleared.selectedRow, -1);
    EXPECT_EQ(cleared.selected.teamId, 0);
    EXPECT_EQ(kept.selectedRow, 3);
    EXPECT_EQ(kept.selected.teamId, 103);
}

TEST(teamlist_Selection, ByIdMarksTheFirstOccurrenceAndTheOrderIsByRating)
{
    std::vector<TEAMITEM> teams {StaticTeamItem(1, u"a", 60, 0), StaticTeamItem(2, u"b", 72.9f, 0),
                                 StaticTeamItem(3, u"c", 80, 0), StaticTeamItem(4, u"d", 72.1f, 0),
                                 StaticTeamItem(5, u"e", 10, 0)};
    // Highest first: 80, 72.9, 72.1, 60, 10. Teams 2 and 4 share the whole part 72, and team 2
    // stays ahead.
    OrderTeamsByRating(teams);
    std::vector<std::int32_t> ids;
    for (TEAMITEM const& t : teams)
        ids.push_back(t.teamId);
    EXPECT_EQ(ids, (std::vector<std::int32_t> {3, 2, 4, 1, 5}));

    // Team 7 stands twice: its first place (index 4) marks row 4 mod 3.
    std::vector<TEAMITEM> twice {StaticTeamItem(1, u"", 0, 0), StaticTeamItem(2, u"", 0, 0), StaticTeamItem(3, u"", 0, 0),
                                 StaticTeamItem(4, u"", 0, 0), StaticTeamItem(7, u"", 0, 0), StaticTeamItem(7, u"", 0, 0)};
    CRoomTeamList list;
    list.rows = twice;
    EXPECT_EQ(SelectTeamById(list, twice, 7), 1);
    EXPECT_EQ(list.page, 1);
    EXPECT_EQ(list.selected.teamId, 7);
    // An id that is not listed returns -1 and also drops the earlier selection of team 7.
    EXPECT_EQ(SelectTeamById(list, twice, 42), -1);
    EXPECT_EQ(list.selected.teamId, 0);
}

TEST(waitingroom_Settings, KitsOfTheUniformsAndTheHomeAndAwayEntries)
{
    // Paired values share a kit number and differ in variant, as 70000 and 71000 do with kit 2.
    // Values 0 and 1 are the plain home and away entries, and an unknown value such as 12345 gives
    // kit -1 with variant 0.
    const struct {
        std::int32_t data;
        int number, variant;
    } cases[] = {{0, 3, 0},         {1, 3, 1},       {70000, 2, 0},   {71000, 2, 1},    {84000, 4, 0},
                 {85000, 4, 1},     {94000, 5, 0},   {95000, 5, 1},   {95100, 8, 0},    {95200, 8, 1},
                 {95300, 6, 0},     {95400, 9, 1},   {99999378, 9, 0}, {70000302, 10, 0}, {71000405, 10, 1},
                 {12345, -1, 0}};
    for (auto const& c : cases) {
        const SKitChoice k = KitChoiceOf(c.data);
        EXPECT_EQ(k.kitNumber, c.number) << c.data;
        EXPECT_EQ(k.kitVariant, c.variant) << c.data;
    }
}

TEST(waitingroom_Settings, TitleAndPasswordRefusals)
{
    const std::u16string twenty(20, u'방');
    // Twenty characters are still accepted and the twenty-first is refused. The forbidden
    // characters are looked for in the title and in the password alike.
    EXPECT_EQ(RoomInfoRefusal(twenty, u""), u"");
    EXPECT_EQ(RoomInfoRefusal(twenty + u"x", u""), u"방제목은 최대20글자까지만 가능합니다.");
    EXPECT_EQ(RoomInfoRefusal(u"방", u"a<b"), u"사용할 수 없는 문자가 포함되어 있습니다.");
    EXPECT_EQ(RoomInfoRefusal(u"a>b", u""), u"사용할 수 없는 문자가 포함되어 있습니다.");
    // One character outside the basic plane counts two units.
    EXPECT_TRUE(RoomInfoRefusal(std::u16string(18, u'a') + u"\U0001F600", u"").empty());
    // Nineteen letters plus two units make 21, one over the limit, although only twenty characters
    // are seen.
    EXPECT_FALSE(RoomInfoRefusal(std::u16string(19, u'a') + u"\U0001F600", u"").empty());
}

TEST(waitingroom_Settings, SquadRefusalsByResult)
{
    EXPECT_EQ(SquadRefusalText(1), u"");
    // Only a telling fragment is compared for -1 to -5, so the rest of each sentence may change.
    // Result 0 has no text of its own and gets the general one.
    EXPECT_NE(SquadRefusalText(-1).find(u"17명"), std::u16string::npos);
    EXPECT_NE(SquadRefusalText(-2).find(u"16명"), std::u16string::npos);
    EXPECT_NE(SquadRefusalText(-3).find(u"골키퍼가 없으므로"), std::u16string::npos);
    EXPECT_NE(SquadRefusalText(-4).find(u"경고누적"), std::u16string::npos);
    EXPECT_NE(SquadRefusalText(-5).find(u"주전 선수"), std::u16string::npos);
    EXPECT_EQ(SquadRefusalText(0), u"선수가 부족한 팀이므로\n선택할 수 없습니다.");
}

TEST(waitingroom_Settings, TheDifficultyDownItem)
{
    SDifficultyDownRoom lead;
    EXPECT_EQ(DifficultyDownAnswer(lead).text, u"이미 가장 쉬운 난이도입니다.");
    EXPECT_TRUE(DifficultyDownAnswer(lead).cancel);
    // The later rooms are copies of lead taken after this change, so each of them differs from an
    // accepted case by the fields it sets itself.
    lead.difficulty = 2;
    EXPECT_FALSE(DifficultyDownAnswer(lead).cancel);
    EXPECT_TRUE(DifficultyDownAnswer(lead).appendDifficulty);
    SDifficultyDownRoom lowest = lead;
    lowest.lowestForGrade = true;
    EXPECT_TRUE(DifficultyDownAnswer(lowest).gradeDownOffer);
    EXPECT_TRUE(DifficultyDownAnswer(lowest).cancel);
    SDifficultyDownRoom guest = lead;
    guest.guestSeat = true;
    EXPECT_EQ(DifficultyDownAnswer(guest).text, u"본인 팀만 사용할 수 있습니다.");
    EXPECT_TRUE(DifficultyDownAnswer(guest).modeless);
    SDifficultyDownRoom pvp = lead;
    pvp.multiPlay = true;
    EXPECT_EQ(DifficultyDownAnswer(pvp).text, u"PvP와 컵 모드에서는 사용할 수 없습니다.");
    SDifficultyDownRoom coop = lead;
    coop.teamPlay = true;
    coop.gameType = 6;
    EXPECT_EQ(DifficultyDownAnswer(coop).text, u"<font color='blue'>협동플레이</font>에서는 사용할 수 없습니다.");
    coop.gameType = 5;
    EXPECT_NE(DifficultyDownAnswer(coop).text.find(u"클럽 리그 투어"), std::u16string::npos);
}

TEST(waitingroom_Settings, TheTeamChoiceRules)
{
    // An own team with a 16-player squad (check result -1) is refused.
    STeamChoiceInput own;
    own.team = OwnTeam(20, 5001, 70);
    own.ownRecordFound = true;
    own.squadResult = -1;
    STeamChoice c = DecideTeamChoice(own);
    EXPECT_FALSE(c.accepted);
    EXPECT_NE(c.refusal.find(u"17명"), std::u16string::npos);
    own.roomKind = 6; // no squad check there
    EXPECT_TRUE(DecideTeamChoice(own).accepted);
    // This copy keeps room kind 6, where the squad is not checked, so the refusal comes from the
    // missing record alone. It is a silent one, without a text.
    STeamChoiceInput missing = own;
    missing.ownRecordFound = false;
    EXPECT_FALSE(DecideTeamChoice(missing).accepted);
    EXPECT_TRUE(DecideTeamChoice(missing).refusal.empty());

    // A static team costing more star points than the home lead has.
    STeamChoiceInput star;
    star.team = StaticTeamItem(111, u"팀", 80, 0);
    star.homeSide = true;
    star.starPoints = 2;
    star.teamCost = 2.5f; // rounds to 3
    star.leagueSelected = true;
    star.leagueData = 2010;
    c = DecideTeamChoice(star);
    EXPECT_TRUE(c.repurchase);
    EXPECT_FALSE(c.send);
    // 2.4 rounds to 2, which the 2 available points just cover; 2.5 above rounded to 3 and led to
    // the repurchase offer.
    star.teamCost = 2.4f;
    c = DecideTeamChoice(star);
    EXPECT_TRUE(c.accepted && c.send && c.storeLeague);
    EXPECT_EQ(c.league, 2010);
    star.teamCost = 9;
    // A cost of 9 against 2 points would fail, so each change must lift the charge by itself. The
    // unary plus turns the lambdas into plain function pointers, giving the list one common
    // element type.
    for (auto change : {+[](STeamChoiceInput& i) { i.homeSide = false; }, +[](STeamChoiceInput& i) { i.roomKind = 5; },
                        +[](STeamChoiceInput& i) { i.paysStarPoints = false; }}) {
        STeamChoiceInput free = star;
        change(free);
        EXPECT_TRUE(DecideTeamChoice(free).accepted);
    }

    // A guest of a team-play room keeps the choice without sending 58; the
    // world-cup PvP room stores league 78.
    STeamChoiceInput guest;
    guest.team = StaticTeamItem(111, u"팀", 80, 0);
    guest.teamPlayGuest = true;
    guest.worldCupPvp = true;
    c = DecideTeamChoice(guest);
    EXPECT_TRUE(c.accepted);
    EXPECT_FALSE(c.send);
    EXPECT_EQ(c.league, 78);
}
