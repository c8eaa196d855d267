// The insignia panel on its sample layout and the league panes' rules: a
// shared place's name, the time left, the day counts and periods (checked
// against Python's datetime), the skins' colours and the league-tour share
// past 32 bits.
#include "client/screens/club/clubleaguepanes.h"

#include "client/core/app/timeutil.h"
#include "client/core/framework/zutil.h"
#include "client/screens/club/clubmanagement.h"
#include "client/ui/controls/fontctrl.h"
#include "client/screens/club/clublobby_test_support.h"

namespace {

// Gives each test the base fixture's world plus the insignia pictures and one panel slot. A test
// calls OpenPanel to load the layout under the root pane, drives the panel through SetClub or
// ShowClub, and reads its children back by index. Tests of rules alone never open the panel, so
// the slot may stay null through TearDown.
class club_LeaguePanes : public club_Lobby {
protected:
    // These are pictures the insignia test ends on after it passes numbers outside the range:
    // insignia 9 is drawn as 6 and -3 as 1, mark 20 as 15, background -2 as 1.
    void AddFiles(std::map<std::string, std::string>& files) override
    {
        AddClubPictures(files, {"new/insignia_6.tga.bmp", "new/insignia_1.tga.bmp", "new/mark/club_mark15.tga.bmp",
                                "new/mark/club_mark_bg1.tga.bmp", "new/mark/club_mark1.tga.bmp"});
    }
    PClubInsignia* OpenPanel()
    {
        panel = new PClubInsignia();
        // Any result but 1 counts as a failed load. The null returned then stops the test at its
        // ASSERT_NE, while the field still holds the pane for TearDown to close.
        if (LoadLayout(panel.get(), u"xml\\_club_insignia.xml", pm->GetRoot(), 6, -1, 0) != 1)
            return nullptr;
        // The pane is loaded directly from its layout and no page opens it, so its first update is
        // started here, before a test reads any child.
        panel->InitialUpdateAll();
        return panel.get();
    }
    void TearDown() override
    {
        // The panel hangs under the root pane, so it is closed and released before the base
        // fixture takes its own world down. The check covers tests that opened no panel.
        if (panel)
            panel->Close();
        panel = nullptr;
        club_Lobby::TearDown();
    }
    ZRef<PClubInsignia> panel;
};

// Writes the date as the arguments of Python's datetime.date, so 1 December 2026 gives "2026, 12,
// 1". std::to_string adds no leading zero, which matters because Python 3 rejects 01 as a number.
// The time of day is dropped.
std::string Date(const SYSTEMTIME& t)
{
    return std::to_string(t.wYear) + ", " + std::to_string(t.wMonth) + ", " + std::to_string(t.wDay);
}

// Turns UTF-16 into UTF-8, to compare with Python's output and to print names in failure messages.
// Each unit is encoded by itself, so it is meant for text without surrogate pairs, such as the
// Hangul and ASCII used here.
std::string Utf8(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Three bytes carry 4, 6 and 6 bits. For 일, which is U+C77C, they are EC, 9D and BC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

TEST_F(club_LeaguePanes, SharedPlacesNameOneHolderAndCountTheOthers)
{
    struct Case
    {
        const char16_t* name;
        int holders;
        const char16_t* shown;
    };
    // The number of holders includes the one named, so 3 holders read as "외 2명". A shared name of
    // up to four characters stays whole, and a fifth makes it four characters and dots. The cut
    // comes before the escaping: <b>x</b> is cut to <b>x and then escaped, while <b> has three
    // characters and stays whole although its escaped form has nine.
    const Case cases[] = {
        {u"김부장", 1, u"김부장"},
        {u"김부장", 2, u"김부장 외 1명"},
        {u"네글자임", 3, u"네글자임 외 2명"},
        {u"일곱글자감독명", 3, u"일곱글자... 외 2명"},
        {u"다섯글자임", 2, u"다섯글자... 외 1명"},
        {u"<b>", 2, u"&lt;b&gt; 외 1명"},
        {u"<b>x</b>", 2, u"&lt;b&gt;x... 외 1명"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClubLeague::SharedPlaceName(c.name, c.holders), c.shown) << Utf8(c.name) << " " << c.holders;
}

TEST_F(club_LeaguePanes, TimeLeftInDaysHoursOrMinutes)
{
    const SYSTEMTIME now = Time(2026, 12, 17, 12, 0);
    SYSTEMTIME start = now;
    struct Case
    {
        std::int64_t ahead;
        const char16_t* shown;
    };
    // The largest whole unit is shown, rounded down: 86399 s is 23 hours, 25 hours is 1 day, and
    // 90 minutes is 1 hour. Less than a minute, and a start already past such as -600, both give
    // 0분.
    const Case cases[] = {{30, u"0분"},        {0, u"0분"},       {-600, u"0분"},     {60, u"1분"},
                          {90 * 60, u"1시간"}, {25 * 3600, u"1일"}, {86399, u"23시간"}, {3 * 86400 + 5, u"3일"}};
    for (const Case& c : cases) {
        // ShiftSystemTime changes its argument in place, so the start is set back each round.
        // Otherwise the offsets of the earlier cases would add up.
        start = now;
        ShiftSystemTime(start, c.ahead);
        EXPECT_EQ(ClubLeague::TimeLeft(now, start), c.shown) << c.ahead << " s ahead";
    }
}

// The day counts and periods as Python's datetime has them, the dates taken
// at midnight.
TEST_F(club_LeaguePanes, DayCountsAndPeriodsAgreeWithPythonsDatetime)
{
    // The first pair spans little more than 24 hours but touches three dates, so it counts 3 days.
    // The second ends an hour before it starts, on one date, and counts 1. The others cross a
    // year's end, a leap day (27 February to 1 March 2028 is 4 days) and a whole year.
    const std::pair<SYSTEMTIME, SYSTEMTIME> pairs[] = {
        {Time(2026, 12, 1, 23, 59), Time(2026, 12, 3, 0, 1)}, {Time(2026, 12, 5, 10), Time(2026, 12, 5, 9)},
        {Time(2026, 12, 28), Time(2027, 1, 4, 18)},          {Time(2028, 2, 27), Time(2028, 3, 1)},
        {Time(2026, 1, 1), Time(2026, 12, 31, 23, 59)},
    };
    std::string program = "import datetime\n";
    // One Python run serves all pairs, each printing one line, so line i belongs to pair i. The +
    // 1 counts both the first and the last day.
    for (const auto& p : pairs)
        program += "a = datetime.date(" + Date(p.first) + "); b = datetime.date(" + Date(p.second) +
                   "); print((b - a).days + 1, a.strftime(\"%Y.%m.%d\").lstrip(\"0\") + \"~\" + "
                   "b.strftime(\"%Y.%m.%d\"))\n";
    const std::vector<std::string> lines = PythonLines(program);
    // The loop below indexes the pairs by line number, so a wrong number of lines has to stop the
    // test here.
    ASSERT_EQ(lines.size(), std::size(pairs)) << "python3 must run";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& p = pairs[i];
        // Python's print puts one blank between its two values, and this string is joined the same
        // way. The first pair gives "3 2026.12.01~2026.12.03".
        const std::string ours = std::to_string(ClubLeague::LeagueDays(p.first, p.second)) + " " +
                                 Utf8(ClubLeague::LeaguePeriod(p.first, p.second));
        EXPECT_EQ(ours, lines[i]) << "pair " << i;
    }
    // The text form follows the same count of dates: twelve hours within one date still read as
    // one day.
    EXPECT_EQ(ClubLeague::LeagueDaysText(Time(2026, 12, 1), Time(2026, 12, 3)), u"3일");
    EXPECT_EQ(ClubLeague::LeagueDaysText(Time(2026, 12, 1, 8), Time(2026, 12, 1, 20)), u"1일");
}

TEST_F(club_LeaguePanes, TheFeeHintsCommasAgreeWithPython)
{
    // The values lie on both sides of the first comma and end at the largest int, which both sides
    // must write as 2,147,483,647.
    const int values[] = {0, 999, 1000, 30000, 1234567, 2147483647};
    std::string program;
    for (int v : values)
        program += "print(format(" + std::to_string(v) + ", \",\"))\n";
    const std::vector<std::string> lines = PythonLines(program);
    ASSERT_EQ(lines.size(), std::size(values)) << "python3 must run";
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(Utf8(ToU16String(FormatNumberWithCommas(values[i]))), lines[i]);
}

TEST_F(club_LeaguePanes, SkinFourIsLightAndOthersDark)
{
    EXPECT_EQ(ClubLeague::SkinColours(4).value, 0xFFFFFFFFu);
    EXPECT_EQ(ClubLeague::SkinColours(4).label, 0xFFB8B8B8u);
    // Skin 4 is the one tried here that gets the light pair. Its neighbours 3 and 5 and the
    // negative -1 get the dark pair, so a caller may pass a skin number without checking it first.
    for (int skin : {0, 1, 3, 5, -1}) {
        EXPECT_EQ(ClubLeague::SkinColours(skin).value, 0xFF333333u) << skin;
        EXPECT_EQ(ClubLeague::SkinColours(skin).label, 0xFF666666u) << skin;
    }
}

TEST_F(club_LeaguePanes, TourShareIsComputedPast32Bits)
{
    struct Case
    {
        std::uint32_t points, score;
        std::int64_t share;
    };
    // The share is points * 100 / score, rounded down, so 1 of 3 gives 33. 21474837 * 100 is
    // 2147483700, just past the largest signed 32-bit number, and 4000000000 * 100 is past the
    // unsigned one too, so the product needs 64 bits. A score of 0 gives 0 and must not be divided
    // by.
    const Case cases[] = {
        {21474837, 21474837, 100}, {21474837, 42949674, 50}, {30, 0, 0}, {0, 0, 0}, {1, 3, 33}, {4000000000u, 4000000000u, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClubLeague::TourContribution(c.points, c.score), c.share) << c.points << "/" << c.score;
}

TEST_F(club_LeaguePanes, InsigniaPanelShowsTheClubAndHidesNobodyOnline)
{
    PClubInsignia* p = OpenPanel();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Text(p->GetChildByIndex(kInsigniaCountLabel)), u"클럽인원");
    EXPECT_EQ(Text(p->GetChildByIndex(kInsigniaOnlineLabel)), u"접속 중인 클럽원");
    // The first three numbers are outside their ranges on purpose and are drawn as the nearest
    // picture. The 0 after the name is the member count, shown as "-", and the 0 after the leader
    // is the number on line, which hides both that number and its label.
    p->SetClub(9, 20, -2, u"<푸른> 별", 0, u"박감독", 0, Time(2012, 3, 5));
    EXPECT_EQ(p->GetChildByIndex(kInsigniaImage)->GetBkImagePath(), u"club\\new\\insignia_6.tga");
    EXPECT_EQ(p->GetChildByIndex(kInsigniaMark)->GetBkImagePath(), u"club\\new\\mark\\club_mark15.tga");
    EXPECT_EQ(p->GetChildByIndex(kInsigniaMarkBg)->GetBkImagePath(), u"club\\new\\mark\\club_mark_bg1.tga");
    EXPECT_EQ(Text(p->GetChildByIndex(kInsigniaName)), u"<푸른> 별") << "shown as it stands, not as markup";
    EXPECT_EQ(Text(p->GetChildByIndex(kInsigniaCount)), u"-");
    EXPECT_EQ(Text(p->GetChildByIndex(kInsigniaFounded)), u"2012.3.5");
    EXPECT_FALSE(p->GetChildByIndex(kInsigniaOnline)->IsVisible());
    EXPECT_FALSE(p->GetChildByIndex(kInsigniaOnlineLabel)->IsVisible());
    // The same panel is filled a second time: -3 tries the lower end of the insignia range, and 2
    // members on line must bring back the number the first call hid.
    p->SetClub(-3, 0, 0, u"별", 6, u"박감독", 2, Time(2012, 3, 5));
    EXPECT_EQ(p->GetChildByIndex(kInsigniaImage)->GetBkImagePath(), u"club\\new\\insignia_1.tga");
    EXPECT_EQ(Text(p->GetChildByIndex(kInsigniaOnline)), u"2");
    EXPECT_TRUE(p->GetChildByIndex(kInsigniaOnline)->IsVisible());
    // A club the model lacks leaves the panel as it was; the own club
    // counts its members on line from the model.
    p->ShowClub(12345);
    // This is the name from the last SetClub, which shows that the unknown club 12345 changed
    // nothing.
    EXPECT_EQ(Text(p->GetChildByIndex(kInsigniaName)), u"별");
    // The model has to hold the club before ShowClub can find it.
    JoinClub(3);
    p->ShowClub(kMyClub);
    EXPECT_EQ(Text(p->GetChildByIndex(kInsigniaName)), u"푸른 별");
    // The expected number is asked from the model rather than written out, so the check holds for
    // whatever members JoinClub puts in.
    EXPECT_EQ(Text(p->GetChildByIndex(kInsigniaOnline)), ClubNumberText(model.CountDazuriMembers()));
}

namespace {

// Builds a record from the fields the result rules read. The place counts from 0, so 0 is the
// winner, and it is stored unsigned like the other values.
Club::SClubLeagueRecord Record(std::uint32_t key, const std::u16string& name, int place, int points, std::uint32_t prize)
{
    Club::SClubLeagueRecord r;
    r.values[ClubLeague::kRecordKey] = key;
    r.values[ClubLeague::kRecordPlace] = static_cast<std::uint32_t>(place);
    r.values[ClubLeague::kRecordPoints] = static_cast<std::uint32_t>(points);
    r.values[ClubLeague::kRecordPrize] = prize;
    r.name = ZXStringW(name.c_str());
    return r;
}

// Eight records that cover the cases of the result rules: two share first place, three share
// second, two stand in third without points, and one is fourth. Tests below rely on the total of
// 8, on the 3 days from 1 to 3 December, and on the user's own record being there without points.
Club::SClubLeague SampleLeague()
{
    Club::SClubLeague league;
    league.dates[1] = Time(2026, 12, 1, 9);
    league.dates[2] = Time(2026, 12, 3, 23);
    const Club::SClubLeagueRecord records[] = {
        Record(1, u"김부장", 0, 9, 5000),         Record(2, u"이선수", 0, 9, 5000),
        Record(3, u"일곱글자감독명", 1, 6, 3000), Record(4, u"정코치", 1, 6, 3000),
        Record(5, u"한주장", 1, 6, 3000),         Record(kMe, u"박감독", 2, 0, 0),
        Record(7, u"최신입", 3, 1, 1234567),       Record(8, u"무득점", 2, 0, 0),
    };
    // Records are filed under their own key, so a test can reach or remove the user's record with
    // kMe. Two records with one key would leave a single entry and change the count of 8.
    for (const auto& r : records)
        league.entries[r.Key()] = r;
    // The wins field and the fourth field after it supply the first and last numbers of the user's
    // line: "2승 0무 0패 (0득점 7실점)".
    league.entries[static_cast<int>(kMe)].values[ClubLeague::kRecordWins] = 2;
    league.entries[static_cast<int>(kMe)].values[ClubLeague::kRecordWins + 4] = 7;
    return league;
}

} // namespace

TEST_F(club_LeaguePanes, ResultPlacesShareNamesAndSkipRecordsWithoutPoints)
{
    const std::vector<Club::SClubLeagueResultItem> rows = ClubLeague::ResultPlaces(SampleLeague(), kMe);
    // There is one row for each of the first four places, even when nobody holds a place. The
    // checks below index all four rows.
    ASSERT_EQ(rows.size(), 4u);
    const std::u16string first = ToU16String(rows[0].names);
    // The rule shows one of the tied names, and which one depends on the order in which the
    // entries are walked. The test accepts any holder and fixes just the number of the others.
    EXPECT_TRUE(first == u"김부장 외 1명" || first == u"이선수 외 1명") << Utf8(first);
    EXPECT_EQ(rows[0].prize, 5000u);
    const std::u16string second = ToU16String(rows[1].names);
    EXPECT_TRUE(second == u"일곱글자... 외 2명" || second == u"정코치 외 2명" || second == u"한주장 외 2명") << Utf8(second);
    EXPECT_EQ(ToU16String(rows[2].names), u"-") << "no record with points holds third place";
    EXPECT_EQ(rows[2].mine, 0u) << "the user's own record has 0 points";
    EXPECT_EQ(rows[2].prize, 0u);
    EXPECT_EQ(ToU16String(rows[3].names), u"최신입");
    const char16_t* places[] = {u"우승", u"준우승", u"3위", u"4위", u"5위"};
    // The place counts from 0, so 2 reads 3위. Place 4 has a name too, although the results stop at
    // the fourth row.
    for (int place = 0; place < 5; ++place)
        EXPECT_EQ(ClubLeague::PlaceName(place), places[place]);
}

TEST_F(club_LeaguePanes, NoPrizePopupShowsTheLeagueAndClosesOnOk)
{
    // The reference keeps the popup alive after the OK click has taken it from its parent, so
    // GetParent can still be read at the end.
    ZRef<PClubLeagueResultThirdPlacePopup> popup = new PClubLeagueResultThirdPlacePopup();
    ASSERT_TRUE(popup->Create());
    EXPECT_EQ(Text(popup->GetChildByIndex(kThirdTitle)), u"클럽 리그가 종료 되었습니다.");
    EXPECT_FALSE(popup->GetChildByIndex(kThirdHidden)->IsVisible());
    // A null league must be accepted, and the popup must still take a real league afterwards.
    popup->SetLeague(nullptr);
    const Club::SClubLeague league = SampleLeague();
    popup->SetLeague(&league);
    auto* result = popup->GetChild<PClubLeagueResult>(kThirdResult);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(Text(result->GetChildByIndex(kResultDays)), u"3일");
    EXPECT_EQ(Text(result->GetChildByIndex(kResultParticipants)), u"8명");
    EXPECT_EQ(Text(result->GetChildByIndex(kResultOwn)), u"2승 0무 0패 (0득점 7실점)");
    CPane* fourth = result->List()->GetChildByIndex(3);
    EXPECT_EQ(Text(fourth->GetChildByIndex(kResultRowPlace)), u"4위");
    EXPECT_EQ(Text(fourth->GetChildByIndex(kResultRowPrize)), u"1,234,567 LP");
    // Third place has no holder with points, so its row shows a prize of 0 LP rather than a blank.
    EXPECT_EQ(Text(result->List()->GetChildByIndex(2)->GetChildByIndex(kResultRowPrize)), u"0 LP");
    // The click is simulated by handing the popup the id path of its own button. A null parent
    // afterwards shows that the popup has closed.
    ZRef<CPaneID> ok = CPaneID::Make({kThirdOk});
    popup->OnChildBtnClicked(ok.get(), 0);
    EXPECT_EQ(popup->GetParent(), nullptr);
}

TEST_F(club_LeaguePanes, PrizePopupsNameThePlaceAndThePrize)
{
    struct Case {
        bool winner;
        int place;
        std::uint32_t prize;
        const char16_t *headline, *caption, *amount;
    } const cases[] = {
        {true, 0, 5000, u"클럽리그에서  우승하셨습니다.", u"우승 상금 획득!!", u"5,000LP"},
        {false, 1, 3000, u"클럽리그에서  준우승하셨습니다.", u"준우승 상금 획득", u"3,000LP"},
        {false, 2, 1234567, u"클럽리그에서  3위를 하셨습니다.", u"3위 상금 획득", u"1,234,567LP"},
        {false, 3, 10, u"클럽리그에서  4위를 하셨습니다.", u"4위 상금 획득", u"10LP"},
    };
    for (const Case& c : cases) {
        ZRef<PClubLeaguePrizePopup> popup;
        if (c.winner)
            popup = new PClubLeagueResultFirstplacePopup();
        else
            popup = new PClubLeagueResultSecondplacePopup();
        ASSERT_TRUE(popup->Create());
        EXPECT_EQ(Text(popup->GetChildByIndex(kPrizeTitle)), u"Congratulations!");
        EXPECT_FALSE(popup->GetChildByIndex(kPrizeHidden)->IsVisible());
        // Each round starts from a fresh league, because the lines below overwrite the user's
        // place, points and prize.
        Club::SClubLeague league = SampleLeague();
        Club::SClubLeagueRecord& own = league.entries[static_cast<int>(kMe)];
        own.values[ClubLeague::kRecordPlace] = static_cast<std::uint32_t>(c.place);
        // The sample gives the user 0 points, and a record without points holds no place in the
        // results, so the points are raised.
        own.values[ClubLeague::kRecordPoints] = 3;
        own.values[ClubLeague::kRecordPrize] = c.prize;
        popup->SetResult(&league);
        // The place's red colour is markup: the text reads without it.
        EXPECT_EQ(Text(popup->GetChildByIndex(kPrizeHeadline)), c.headline) << c.place;
        EXPECT_EQ(Text(popup->GetChildByIndex(kPrizeCaption)), c.caption) << c.place;
        EXPECT_EQ(Text(popup->GetChildByIndex(kPrizeAmount)), c.amount) << c.place;
        auto* result = popup->GetChild<PClubLeagueResult>(kPrizeResult);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(Text(result->GetChildByIndex(kResultParticipants)), u"8명");
        EXPECT_EQ(result->List()->Items().GetCount(), 4);
        if (c.place == 2)
            GrabRoot("club_league_third_prize.png");
        ZRef<CPaneID> ok = CPaneID::Make({kPrizeOk});
        popup->OnChildBtnClicked(ok.get(), 0);
        EXPECT_EQ(popup->GetParent(), nullptr);
    }
}

TEST_F(club_LeaguePanes, PrizePopupWithoutTheUsersRecordShowsOnlyItsFixedTexts)
{
    ZRef<PClubLeaguePrizePopup> popup = new PClubLeagueResultSecondplacePopup();
    ASSERT_TRUE(popup->Create());
    // The popup takes its texts from the user's own record. Without that record SetResult fills
    // nothing, and the null call after it must leave the popup the same way.
    Club::SClubLeague league = SampleLeague();
    league.entries.RemoveKey(static_cast<int>(kMe));
    popup->SetResult(&league);
    popup->SetResult(nullptr);
    EXPECT_EQ(Text(popup->GetChildByIndex(kPrizeTitle)), u"Congratulations!");
    EXPECT_EQ(Text(popup->GetChildByIndex(kPrizeHeadline)), u"");
    EXPECT_EQ(Text(popup->GetChildByIndex(kPrizeAmount)), u"");
    EXPECT_EQ(Text(popup->GetChild<PClubLeagueResult>(kPrizeResult)->GetChildByIndex(kResultParticipants)), u"")
        << "the league is not shown either";
    // No button is pressed in this test, so the popup is closed here and does not stay under the
    // root pane.
    popup->Close();
}

TEST_F(club_LeaguePanes, OpeningNoticeNamesTheOpenerAndThePeriods)
{
    JoinClub(3);
    ZRef<PClubLeagueOpenNotiPopup> popup = new PClubLeagueOpenNotiPopup();
    ASSERT_TRUE(popup->Create());
    Club::SClubLeague league;
    // The league stores the opener as a user number. The popup looks it up among the members
    // JoinClub put in the model, where kMe + 1 is 김부장.
    league.values[ClubLeague::kLeagueOpener] = kMe + 1;
    league.dates[ClubLeague::kLeagueApplied] = Time(2026, 12, 17, 12);
    league.dates[ClubLeague::kLeagueStart] = Time(2026, 12, 18, 12);
    league.dates[ClubLeague::kLeagueEnd] = Time(2026, 12, 18, 20);
    popup->SetLeague(&league);
    EXPECT_EQ(Text(popup->GetChildByIndex(kOpenNotiOpener)), u"김부장");
    // The period runs from the day of application to the start, 17 to 18 December, while the day
    // count below runs from the start to the end, both on the 18th.
    EXPECT_EQ(Text(popup->GetChildByIndex(kOpenNotiPeriod)), u"2026.12.17~2026.12.18");
    EXPECT_EQ(Text(popup->GetChildByIndex(kOpenNotiDays)), u"1일") << "starting and ending on one day";
    league.values[ClubLeague::kLeagueOpener] = 424242;
    popup->SetLeague(&league);
    EXPECT_EQ(Text(popup->GetChildByIndex(kOpenNotiOpener)), u"-") << "an opener the model lacks";
    // A null league empties the three texts, so nothing of the league shown before is left
    // standing.
    popup->SetLeague(nullptr);
    for (int c : {kOpenNotiOpener, kOpenNotiPeriod, kOpenNotiDays})
        EXPECT_EQ(Text(popup->GetChildByIndex(c)), u"") << c;
    ZRef<CPaneID> ok = CPaneID::Make({kOpenNotiOk});
    popup->OnChildBtnClicked(ok.get(), 0);
    EXPECT_EQ(popup->GetParent(), nullptr);
}

TEST_F(club_LeaguePanes, StartPopupShowsThePrizesWithCommas)
{
    JoinClub(3);
    ZRef<PClubLeagueStartPopup> popup = new PClubLeagueStartPopup();
    ASSERT_TRUE(popup->Create());
    Club::SClubLeague league = SampleLeague();
    league.values[ClubLeague::kLeagueOpener] = 424242;
    const std::uint32_t prizes[] = {1234567, 5000, 999, 0};
    // The four prizes lie in consecutive fields, and their panes have consecutive indexes in the
    // same order. They come from the league's own values, not from the records' prizes.
    for (int i = 0; i < 4; ++i)
        league.values[ClubLeague::kLeaguePrize1 + i] = prizes[i];
    popup->SetLeague(&league);
    EXPECT_EQ(Text(popup->GetChildByIndex(kStartOpener)), u"-") << "an opener who has left";
    EXPECT_EQ(Text(popup->GetChildByIndex(kStartDays)), u"3일");
    EXPECT_EQ(Text(popup->GetChildByIndex(kStartParticipants)), u"8명");
    const char16_t* shown[] = {u"1,234,567 LP", u"5,000 LP", u"999 LP", u"0 LP"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Text(popup->GetChildByIndex(kStartPrize1 + i)), shown[i]);
    popup->SetLeague(nullptr);
    EXPECT_EQ(Text(popup->GetChildByIndex(kStartPrize1 + 3)), u"");
}

TEST_F(club_LeaguePanes, PrizeRulesPopupSetsItsOwnTextsAndCloses)
{
    ZRef<PClubLeagueRewardInfoPopup> popup = new PClubLeagueRewardInfoPopup();
    ASSERT_TRUE(popup->Create());
    EXPECT_EQ(Text(popup->GetChildByIndex(kRewardTitle)), u"클럽 리그 상금 규칙");
    EXPECT_EQ(Text(popup->GetChildByIndex(kRewardRange1)), u"4~10명");
    EXPECT_EQ(Text(popup->GetChildByIndex(kRewardRange2)), u"4~10명");
    // Just this sentence of the longer text is checked. It tells the users the rule the result
    // rows follow: no prize without points.
    EXPECT_NE(Text(popup->GetChildByIndex(kRewardText)).find(u"(단, 승점이 0점인 경우 상금을 받을 수 없습니다.)"),
              std::u16string::npos);
    ZRef<CPaneID> close = CPaneID::Make({kRewardClose});
    popup->OnChildBtnClicked(close.get(), 0);
    EXPECT_EQ(popup->GetParent(), nullptr);
}

namespace {

// Adds the league state pane to the fixture above, with the same order of opening and closing:
// this pane goes first, then the inherited TearDown closes the insignia panel and the base world.
class club_LeagueState : public club_LeaguePanes {
protected:
    PClubLeagueState* OpenState()
    {
        state = new PClubLeagueState();
        if (LoadLayout(state.get(), u"xml\\_club_league_state.xml", pm->GetRoot(), 6, -1, 0) != 1)
            return nullptr;
        state->InitialUpdateAll();
        return state.get();
    }
    void TearDown() override
    {
        if (state)
            state->Close();
        state = nullptr;
        club_LeaguePanes::TearDown();
    }
    // The fixture's server clock is 2026-12-31 12:00.
    static Club::SClubLeague League(std::int64_t startsIn, std::int64_t endsIn)
    {
        Club::SClubLeague l = SampleLeague();
        l.head[1] = 7;
        l.values[ClubLeague::kLeagueFee] = 1500;
        // Both times are set to the clock before either is shifted, so the end is measured from
        // the clock and not from the start.
        SYSTEMTIME start = Time(2026, 12, 31, 12), end = start;
        ShiftSystemTime(start, startsIn);
        ShiftSystemTime(end, endsIn);
        l.dates[ClubLeague::kLeagueStart] = start;
        l.dates[ClubLeague::kLeagueEnd] = end;
        return l;
    }
    static bool Shown(CPane* p, int c) { return p->GetChildByIndex(c)->IsVisible(); }
    ZRef<PClubLeagueState> state;
};

} // namespace

TEST_F(club_LeagueState, ThreeViewsByThePhase)
{
    JoinClub(1);
    PClubLeagueState* p = OpenState();
    ASSERT_NE(p, nullptr);
    // Applications: 30 s to go; the user holds a record (kMe): applied.
    Club::SClubLeague l = League(30, 3 * 86400);
    // The result is the phase: 0 for applications, 1 for running, 2 for no league. After the
    // league the arguments say whether one may be opened and whether the user is a member; the
    // first is false for a preview.
    EXPECT_EQ(p->SetLeague(true, &l, true, true), 0);
    EXPECT_EQ(Text(p->GetChildByIndex(kStateFee)), u"1,500LP");
    EXPECT_EQ(Text(p->GetChildByIndex(kStateTimeLeft)), u"0분 남음 (참가 신청 완료)");
    EXPECT_FALSE(Shown(p, kStateApply)) << "applied already";
    EXPECT_FALSE(Shown(p, kStateLeaders));
    EXPECT_FALSE(Shown(p, kStateOpen));
    EXPECT_EQ(Text(p->GetChildByIndex(kStatePlayers)), u"8명");
    EXPECT_EQ(Text(p->GetChildByIndex(kStatePeriod)), u"2026.12.31~2027.01.03(4일)");
    // Without the user's record: the apply button; 25 hours to go.
    l.entries.RemoveKey(static_cast<int>(kMe));
    // 13:00 on 1 January is 25 hours after the fixture's clock, which reads as 1 day.
    l.dates[ClubLeague::kLeagueStart] = Time(2027, 1, 1, 13);
    p->SetLeague(true, &l, true, true);
    EXPECT_EQ(Text(p->GetChildByIndex(kStateTimeLeft)), u"1일 남음");
    EXPECT_TRUE(Shown(p, kStateApply));
    // Running: the leaders (two share the first place), applications closed.
    l = League(-3600, 86400);
    EXPECT_EQ(p->SetLeague(true, &l, true, true), 1);
    EXPECT_EQ(Text(p->GetChildByIndex(kStateTimeLeft)), u"참가 신청 마감");
    const std::u16string leaders = Text(p->GetChildByIndex(kStateLeaders));
    EXPECT_TRUE(leaders == u"김부장 외 1명" || leaders == u"이선수 외 1명") << Utf8(leaders);
    EXPECT_TRUE(Shown(p, kStateRanking));
    EXPECT_FALSE(Shown(p, kStateApply));
    // Ended, none, or no record: the no-league view; open only when allowed
    // and a record was given.
    l = League(-7200, -3600);
    EXPECT_EQ(p->SetLeague(true, &l, true, true), 2);
    EXPECT_TRUE(Shown(p, kStateNone1));
    EXPECT_TRUE(Shown(p, kStateOpen));
    EXPECT_FALSE(Shown(p, kStateFee));
    l = League(30, 60);
    // The times alone would put this league in its application phase. The key of -1 marks it as no
    // league, so the phase is 2 all the same.
    l.head[1] = static_cast<std::uint32_t>(-1);
    EXPECT_EQ(p->SetLeague(true, &l, false, true), 2);
    EXPECT_FALSE(Shown(p, kStateOpen));
    EXPECT_EQ(p->SetLeague(true, nullptr, true, true), 2);
    EXPECT_FALSE(Shown(p, kStateOpen)) << "no record clears the may-open flag";
}

TEST_F(club_LeagueState, ButtonsByMembershipGradeAndInteractivity)
{
    // The services are one table shared by the whole program. The test keeps a copy and puts it
    // back at its end, or later tests would call this lambda and its dead counter.
    SClubManagementServices saved = ClubManagementServices();
    int opened = 0;
    ClubManagementServices().openLeagueOpening = [&] { ++opened; };
    JoinClub(3);
    PClubLeagueState* p = OpenState();
    ASSERT_NE(p, nullptr);
    const auto press = [&](int child) {
        ZRef<CPaneID> id = CPaneID::Make({child});
        return p->OnChildBtnClicked(id.get(), 0);
    };
    Club::SClubLeague l = League(-7200, -3600);
    p->SetLeague(false, &l, true, true);
    press(kStateOpen);
    press(kStateApply);
    EXPECT_TRUE(told.empty()) << "a preview pane does nothing";
    p->SetLeague(true, &l, true, true);
    EXPECT_EQ(press(kStateOpen), 0) << "never consumed";
    // JoinClub(3) gives the user grade 3, which may not open a league. With grade 2, set below,
    // the same press reaches the opening service.
    EXPECT_EQ(told, (std::vector<std::u16string> {u"클럽장 혹은 부클럽장만 클럽 리그를 개최할 수 있습니다."}));
    model.SetMyGrade(2, false);
    press(kStateOpen);
    EXPECT_EQ(opened, 1);
    told.clear();
    // The last argument now says the user is no member, so applying and looking at the ranking are
    // each refused with their own text, in the order of the presses.
    p->SetLeague(true, &l, true, false);
    press(kStateApply);
    press(kStateRanking);
    EXPECT_EQ(told, (std::vector<std::u16string> {u"클럽 멤버만 클럽 리그에 참가할 수 있습니다.",
                                                  u"클럽 리그 순위는 클럽 멤버만 조회할 수 있습니다."}));
    // A member's apply outside any lobby does nothing.
    told.clear();
    p->SetLeague(true, &l, true, true);
    press(kStateApply);
    EXPECT_TRUE(told.empty());
    ClubManagementServices() = saved;
}

TEST_F(club_LeagueState, SkinFourLightensTheTexts)
{
    PClubLeagueState* p = OpenState();
    ASSERT_NE(p, nullptr);
    const auto colour = [&](int c) { return dynamic_cast<CFontCtrl*>(p->GetChildByIndex(c))->m_fontColor; };
    p->SetSkinColours(4);
    EXPECT_EQ(colour(kStateFee), 0xFFFFFFFFu);
    EXPECT_EQ(colour(kStateFeeLabel), 0xFFB8B8B8u);
    // Going back from 4 to another skin must darken the texts again, so both colours have to be
    // set on every change.
    p->SetSkinColours(2);
    EXPECT_EQ(colour(kStateFee), 0xFF333333u);
    EXPECT_EQ(colour(kStatePeriodLabel), 0xFF666666u);
}
