// The world-tour page of the user information popup and the world tour's
// small displays: the best of a history, the record's texts and table, who
// is asked for a history and which answer counts, the grade ladder, the
// point bands and the season list's paging.
#include "client/screens/worldtour/userinfoworldtour.h"

#include "client/data/managers/session.h"
#include "client/data/managers/userinforesult.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/worldtour/worldtour_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/controls/templates.h"

#include <gtest/gtest.h>

namespace {

// Creates a pane class directly from a layout file of the test's choice, so a page or panel can be
// tested without the popup around it.
template <class T>
class TLayoutHost : public TPartedInitPane<T> {
public:
    explicit TLayoutHost(char16_t const* layout) : TPartedInitPane<T>(layout, 2) {}
};

// Builds a history entry with the grade, rank and points slots set. The argument order is grade,
// rank, points, while the expected SWorldTourBest rows below are written points, grade, rank.
SWorldTourUserHistory Season(std::uint32_t grade, std::uint32_t rank, std::uint32_t points, char16_t const* name)
{
    SWorldTourUserHistory h;
    h.name = name;
    h.values[kSeasonGradeValue] = grade;
    h.values[kSeasonRankValue] = rank;
    h.values[kSeasonPointsValue] = points;
    return h;
}

} // namespace

class UserInfoWorldTour : public LobbySuite {
protected:
    // Starts each test with local user 2001, no season running (number -1) and an empty login
    // history. The three live in singletons, so a value left by an earlier test would change who
    // is asked about and what is shown.
    void SetUp() override
    {
        LobbySuite::SetUp();
        CMyInfo::GetInstance()->m_user = std::make_unique<SMyUserRecord>();
        CMyInfo::GetInstance()->m_user->userId = 2001;
        CurrentWorldTourSeason().number = -1;
        CWorldTourUserHistories::GetInstance()->m_list.RemoveAll();
    }
    void TearDown() override
    {
        CMyInfo::GetInstance()->m_user.reset();
        CurrentWorldTourSeason().number = -1;
        CWorldTourUserHistories::GetInstance()->m_list.RemoveAll();
        LobbySuite::TearDown();
    }
    // The fixture's reference keeps the page alive, so the raw pointer stays usable until the next
    // OpenPage call or the end of the test.
    PUserInfoWorldTour* OpenPage()
    {
        page = new TLayoutHost<PUserInfoWorldTour>(u"xml\\_userinfoworldtour.xml");
        EXPECT_TRUE(page->Create());
        return page.get();
    }
    // Sets just the user id in the profile; that is what decides between the local user's list and
    // a request to the server.
    static SUserInfoResult User(std::uint32_t userId)
    {
        SUserInfoResult u;
        u.profile.SetU32(SUserBaseInfo::kUserIdAt, userId);
        return u;
    }
    // The marker is child 0 of the grade ladder. Its child 1 holds the rank text, and its left
    // edge tells which grade column it stands in.
    static CPane* Marker(PUserInfoWorldTourHistory* h)
    {
        return h->GetChild<PWorldTourGradeBig>(PUserInfoWorldTourHistory::kGrade)->GetChildByIndex(0);
    }

    ZRef<TLayoutHost<PUserInfoWorldTour>> page;
};

// A lower grade number is the better grade. Points are the maximum over all seasons, whatever
// their grade, while the rank is the lowest one among the seasons of the best grade. The search
// starts at grade 5 and rank 999999999, which stay when no season has grade 5 or better.
TEST_F(UserInfoWorldTour, TheBestOfAHistory)
{
    struct Case {
        const char* what;
        std::vector<SWorldTourUserHistory> seasons;
        SWorldTourBest best;
    };
    // In the second row, grade 2 with rank 1 is replaced by grade 1 with rank 7, then rank 3 wins
    // within grade 1, giving 1500, 1, 3. In the third, grade 0 brings its rank 40 although the
    // earlier rank was 2. In the last, grade 5 only equals the starting grade, yet its ranks 9 and
    // 4 are compared.
    const Case cases[] = {
        {"grades above 5 only", {Season(6, 3, 900, u"a"), Season(7, 1, 1200, u"b")}, {1200, 5, 999999999}},
        {"best grade 1, ranks 7 and 3", {Season(2, 1, 1000, u"a"), Season(1, 7, 1500, u"b"), Season(1, 3, 1400, u"c")},
         {1500, 1, 3}},
        {"a better grade takes its own rank", {Season(1, 2, 0, u"a"), Season(0, 40, 0, u"b")}, {0, 0, 40}},
        {"grade 5 ranks still compete", {Season(5, 9, 10, u"a"), Season(5, 4, 5, u"b")}, {10, 5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZList<SWorldTourUserHistory> list;
        for (auto const& s : c.seasons)
            list.AddTail(s);
        const SWorldTourBest b = BestOfHistory(list);
        EXPECT_EQ(b.points, c.best.points);
        EXPECT_EQ(b.grade, c.best.grade);
        EXPECT_EQ(b.rank, c.best.rank);
    }
}

// Another user's history is asked for only while a season runs; the local
// user's is shown from the login's list; an answer about the local user is
// dropped.
TEST_F(UserInfoWorldTour, WhoseHistoryIsAskedForAndShown)
{
    PUserInfoWorldTour* p = OpenPage();
    PUserInfoWorldTourHistory* h = p->History();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ChildText(Marker(h), 1), u"-") << "no grade at first";
    EXPECT_EQ(Marker(h)->GetRect().left, 4);

    h->SetUserInfo(User(2002));
    EXPECT_EQ(Sent(225), 0) << "no season running";
    EXPECT_EQ(ChildText(Marker(h), 1), u"-");

    // From here a season counts as running, so the same call that sent nothing above now sends the
    // request.
    CurrentWorldTourSeason().number = 1;
    h->SetUserInfo(User(2002));
    ASSERT_EQ(Sent(225), 1);
    // The body is the user id as a little-endian 32-bit number: 0x07D2 is 2002.
    EXPECT_EQ(LastBody(225), (std::vector<std::uint8_t> {0xD2, 0x07, 0, 0}));

    // Writes message 275 in the order the page reads it: user id, season count, then key, name and
    // every value slot of each season. A result of 0 means the page leaves the message unconsumed.
    const auto answer = [this, h](std::uint32_t userId, std::vector<SWorldTourUserHistory> const& seasons) {
        CSendPacket out(275);
        out.WriteU32(userId);
        out.WriteU32(static_cast<std::uint32_t>(seasons.size()));
        for (auto const& s : seasons) {
            out.WriteU32(s.key);
            out.WriteString(s.name);
            for (std::uint32_t v : s.values)
                out.WriteU32(v);
        }
        CInPacket in = Incoming(out);
        EXPECT_EQ(h->OnPacket(275, in), 0) << "never consumed";
    };
    answer(2001, {Season(0, 1, 3000, u"own")});
    EXPECT_EQ(ChildText(Marker(h), 1), u"-") << "an answer about the local user changes nothing";
    // Grade 1 beats grade 2, so rank 5 is shown rather than rank 8, and the marker stands three
    // columns of 102 px right of its starting left edge of 4.
    answer(2002, {Season(2, 8, 1700, u"S1"), Season(1, 5, 1650, u"S2")});
    EXPECT_EQ(ChildText(Marker(h), 1), u"5 위");
    EXPECT_EQ(Marker(h)->GetRect().left, (4 - 1) * 102 + 4);
    auto* seasons = h->GetChild<PWorldTourSeasonRecordBig>(PUserInfoWorldTourHistory::kSeasons);
    ASSERT_NE(seasons, nullptr);
    EXPECT_EQ(seasons->List()->ItemCount(), 2);

    // One entry in the login's list must replace the two seasons of user 2002 in both the marker
    // and the season table.
    CWorldTourUserHistories::GetInstance()->m_list.AddTail(Season(3, 12, 1100, u"mine"));
    const int asked = Sent(225);
    h->SetUserInfo(User(2001));
    EXPECT_EQ(Sent(225), asked) << "the own history is at hand";
    EXPECT_EQ(ChildText(Marker(h), 1), u"12 위");
    EXPECT_EQ(seasons->List()->ItemCount(), 1);
}

TEST_F(UserInfoWorldTour, TheRecordsTextsAndTable)
{
    using O = SWorldTourRecordOffsets;
    ZRef<TLayoutHost<PUserInfoWorldTourRecord>> record = new TLayoutHost<PUserInfoWorldTourRecord>(u"xml\\_uiwtrecord.xml");
    ASSERT_TRUE(record->Create());
    SUserInfoResult u = User(2002);
    SUserBaseInfo& b = u.profile;
    // The sample record is adjusted below. A pair packs two numbers as first * 1000000 + second,
    // so 2000007 holds 2 and 7, and 31000045 holds 31 and 45.
    PutSampleWorldTourRecord(b, 10);
    b.SetU32(O::kPairs[0], 2000007);
    b.SetU32(O::kPairs[8], 31000045);
    b.SetU32(O::kPercentPairs[2], 40000062);

    // State 2 blanks the statistics table, but the three summary texts above it are still filled.
    b.SetU32(O::kState, 2);
    record->SetUserInfo(u);
    EXPECT_EQ(ChildText(record.get(), 2), u"전적12 승    5 패    1 dis");
    EXPECT_EQ(ChildText(record.get(), 3), u"최다연승4 연승");
    EXPECT_EQ(ChildText(record.get(), 4), u"최다연속무실점3 회");
    EXPECT_EQ(ChildText(record.get(), 10), u"") << "state 2 hides the table";

    b.SetU32(O::kState, 0);
    b.SetU32(O::kHasStatistics, 0);
    record->SetUserInfo(u);
    EXPECT_EQ(ChildText(record.get(), 10), u"") << "no statistics";

    // The table needs both a state other than 2 and the statistics flag; with the flag at 0 the
    // previous call left it blank.
    b.SetU32(O::kHasStatistics, 1);
    record->SetUserInfo(u);
    // Each table row takes four children from 10 on, beginning with average, first number and
    // second number. The average is the second number over the match count: 7 / 10 is 0.7, and in
    // row 8 45 / 10 is 4.5.
    EXPECT_EQ(ChildText(record.get(), 10), u"0.7");
    EXPECT_EQ(ChildText(record.get(), 11), u"2");
    EXPECT_EQ(ChildText(record.get(), 12), u"7");
    EXPECT_EQ(ChildText(record.get(), 10 + 4 * 8), u"4.5");
    EXPECT_EQ(ChildText(record.get(), 11 + 4 * 8), u"31");
    EXPECT_EQ(ChildText(record.get(), 14), u"0.0") << "a zero pair";
    // The percent cells start at 46, again four per row, and show the second half of the pair
    // first: 40000062 gives 62 %, then 40 %.
    EXPECT_EQ(ChildText(record.get(), 46 + 8), u"62 %");
    EXPECT_EQ(ChildText(record.get(), 47 + 8), u"40 %");

    // Zero matches must not become a divisor. The average falls back to 0.0 while the plain counts
    // stay.
    b.SetU32(O::kMatchCount, 0);
    record->SetUserInfo(u);
    EXPECT_EQ(ChildText(record.get(), 10), u"0.0") << "no matches: no average";
    EXPECT_EQ(ChildText(record.get(), 12), u"7") << "the counts still shown";
}

// The value is read as a signed 32-bit number and split by quotient and remainder, both truncated
// toward zero. So -2000007 gives -2 and -7, and 999999 still has a first half of 0.
TEST_F(UserInfoWorldTour, APairSplitsByAMillion)
{
    EXPECT_EQ(SplitStatisticPair(2000007), std::make_pair(2, 7));
    EXPECT_EQ(SplitStatisticPair(999999), std::make_pair(0, 999999));
    EXPECT_EQ(SplitStatisticPair(1000000), std::make_pair(1, 0));
    EXPECT_EQ(SplitStatisticPair(static_cast<std::uint32_t>(-2000007)), std::make_pair(-2, -7)) << "signed";
}

// Index 0 shows the history and index 1 the record. The handler answers 1 for every index tried on
// its own tab control, even 2, which has no page, and 0 for another child's id, where it must
// leave the pages alone.
TEST_F(UserInfoWorldTour, TheSubPageTabsSwitchHistoryAndRecord)
{
    PUserInfoWorldTour* p = OpenPage();
    ZRef<CPaneID> tabs = CPaneID::Make({PUserInfoWorldTour::kTabs});
    EXPECT_EQ(p->OnChildSelChanged(tabs.get(), 1), 1);
    EXPECT_FALSE(p->History()->IsVisible());
    EXPECT_TRUE(p->Record()->IsVisible());
    EXPECT_EQ(p->OnChildSelChanged(tabs.get(), 2), 1);
    EXPECT_TRUE(p->Record()->IsVisible()) << "another tab changes nothing";
    EXPECT_EQ(p->OnChildSelChanged(tabs.get(), 0), 1);
    EXPECT_TRUE(p->History()->IsVisible());
    EXPECT_FALSE(p->Record()->IsVisible());
    ZRef<CPaneID> other = CPaneID::Make({PUserInfoWorldTour::kHistory});
    EXPECT_EQ(p->OnChildSelChanged(other.get(), 1), 0);
    EXPECT_TRUE(p->History()->IsVisible());
}

// Columns run from rookie at 0 to platinum at 4, against the grade numbers: grade g puts the
// marker at column 4 - g and lights the columns up to it. Grade 5 means no grade.
TEST_F(UserInfoWorldTour, TheGradeLadderLightsTheReachedGrades)
{
    ZRef<TLayoutHost<PWorldTourGradeBig>> ladder = new TLayoutHost<PWorldTourGradeBig>(u"xml\\_wtgradebig.xml");
    ASSERT_TRUE(ladder->Create());
    // A column counts as lit when both its name colour and its mark agree, so an update that
    // changes one of them fails the check.
    const auto lit = [&](int k) {
        CPane* column = ladder->GetChildByIndex(PWorldTourGradeBig::kFirstColumn + k);
        auto* name = dynamic_cast<CTxtCtrl*>(column->GetChildByIndex(1));
        return name->m_fontColor == PWorldTourGradeBig::kLitColor &&
               ladder->GetChildByIndex(PWorldTourGradeBig::kFirstMark + k)->IsVisible();
    };
    // Without a grade the rank 17 is ignored: the text is a dash and the marker rests at the left
    // end.
    ladder->SetGrade(5, 17);
    EXPECT_EQ(ladder->GetChildByIndex(0)->GetRect().left, 4);
    EXPECT_EQ(ChildText(ladder->GetChildByIndex(0), 1), u"-");
    for (int k = 0; k < 5; ++k)
        EXPECT_FALSE(lit(k)) << k;
    // Grade 0 is column 4: 4 + 4 * 102 = 412.
    ladder->SetGrade(0, 2);
    EXPECT_EQ(ladder->GetChildByIndex(0)->GetRect().left, 412);
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(lit(k)) << k;
    // Going down from grade 0 shows that columns lit before are switched off again. Grade 3 is
    // column 1: 4 + 102 = 106.
    ladder->SetGrade(3, 9);
    EXPECT_EQ(ladder->GetChildByIndex(0)->GetRect().left, 106);
    EXPECT_EQ(ChildText(ladder->GetChildByIndex(0), 1), u"9 위");
    EXPECT_TRUE(lit(0)) << "rookie";
    EXPECT_TRUE(lit(1)) << "bronze";
    EXPECT_FALSE(lit(2)) << "silver";
    EXPECT_EQ(ChildText(ladder->GetChildByIndex(PWorldTourGradeBig::kFirstColumn), 1), u"루키");
    EXPECT_EQ(ladder->GetChildByIndex(PWorldTourGradeBig::kFirstColumn + 4)->GetChildByIndex(0)->GetLastImagePath(),
              u"worldtour\\grade_platinum1_b.tga")
        << "a grade not reached has the dim icon";
}

// The marker's position is (current - from) * width / (to - from), and the fill uses the best
// points in the same way, held between 0 and the width. The first band holds a marker that falls
// below it, the last band one that goes above; a middle band hides it instead.
TEST_F(UserInfoWorldTour, PointBandsPlaceTheMarkerAndTheFill)
{
    using P = SWorldTourMainStatusPoint;
    struct Case {
        const char* what;
        int from, to, width, current, best, kind;
        double pos;
        bool visible;
        double fill;
    };
    // For the first row, current 950 is held at 0 and best 1100 fills (1100 - 1000) * 50 / 200 =
    // 25. In the last row current 1500 gives 75, past the width of 50, so the marker is hidden;
    // best 1000 fills nothing.
    const Case cases[] = {
        {"below the first band", 1000, 1200, 50, 950, 1100, P::kFirst, 0, true, 25},
        {"above the last band", 2800, 3000, 50, 3300, 3300, P::kLast, 50, true, 50},
        {"below a middle band", 1600, 1799, 50, 1500, 1500, P::kMiddle, -100.0 * 50 / 199, false, 0},
        {"inside a middle band", 1200, 1400, 50, 1300, 1500, P::kMiddle, 25, true, 50},
        {"above a middle band", 1200, 1400, 50, 1500, 1000, P::kMiddle, 75, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P band;
        band.from = c.from;
        band.to = c.to;
        band.width = c.width;
        band.current = c.current;
        band.best = c.best;
        band.kind = c.kind;
        const SPointBandPlacement at = PlacePointBand(band);
        EXPECT_DOUBLE_EQ(at.pos, c.pos);
        EXPECT_EQ(at.visible, c.visible);
        EXPECT_DOUBLE_EQ(at.fill, c.fill);
    }
}

TEST_F(UserInfoWorldTour, TheFixedBandsAndTheirRows)
{
    ZRef<TLayoutHost<PWorldTourPointBig>> bands = new TLayoutHost<PWorldTourPointBig>(u"xml\\_wtpointbig.xml");
    ASSERT_TRUE(bands->Create());
    // The current 950 lies below the first band and the best 1500 inside the range, so the marker
    // and the reached colours can be told apart.
    bands->SetPoints(950, 1500);
    PWorldTourPointBigList* list = bands->List();
    ASSERT_EQ(list->ItemCount(), 10);
    EXPECT_EQ(list->Items()[0]->from, 1000);
    EXPECT_EQ(list->Items()[0]->kind, SWorldTourMainStatusPoint::kFirst);
    EXPECT_EQ(list->Items()[9]->from, 2800);
    EXPECT_EQ(list->Items()[9]->to, 3000);
    EXPECT_EQ(list->Items()[9]->kind, SWorldTourMainStatusPoint::kLast);
    EXPECT_EQ(list->Items()[4]->kind, SWorldTourMainStatusPoint::kMiddle);
    EXPECT_EQ(list->Items()[4]->width, 50);
    CPane* first = list->GetChildByIndex(0);
    EXPECT_EQ(first->GetChildByIndex(PWorldTourPointItem::kMarker)->GetRect().left, -5) << "950 held at the start";
    EXPECT_TRUE(first->GetChildByIndex(PWorldTourPointItem::kMarker)->IsVisible());
    EXPECT_EQ(ChildText(first, PWorldTourPointItem::kCurrent), u"950");
    EXPECT_EQ(ChildText(first, PWorldTourPointItem::kStart), u"1000");
    // 950 is below this middle band as well, but only the first band holds such a marker, so the
    // points are not marked twice.
    CPane* third = list->GetChildByIndex(2);
    EXPECT_FALSE(third->GetChildByIndex(PWorldTourPointItem::kMarker)->IsVisible());
    auto* last = dynamic_cast<CTxtCtrl*>(list->GetChildByIndex(9)->GetChildByIndex(PWorldTourPointItem::kStart));
    // The last band is open upwards, hence the plus after its start.
    EXPECT_EQ(last->GetText(), u"2800+");
    EXPECT_EQ(last->m_fontColor, PWorldTourPointItem::kNotReachedColor) << "best 1500 is below 2800";
    auto* second = dynamic_cast<CTxtCtrl*>(list->GetChildByIndex(1)->GetChildByIndex(PWorldTourPointItem::kStart));
    EXPECT_EQ(second->m_fontColor, PWorldTourPointItem::kReachedColor);
}

TEST_F(UserInfoWorldTour, TheSeasonListOpensOnItsLastPage)
{
    ZRef<TLayoutHost<PWorldTourSeasonRecordBig>> record =
        new TLayoutHost<PWorldTourSeasonRecordBig>(u"xml\\_wtseasonbig.xml");
    ASSERT_TRUE(record->Create());
    ZList<SWorldTourUserHistory> seasons;
    // Season 6 has grade 2 and rank 10 + 6 = 16; season 7 has grade 9, for which there is neither
    // a name nor an icon.
    for (int s = 1; s <= 7; ++s)
        seasons.AddTail(Season(s == 7 ? 9 : 2, 10u + s, 1000, s == 6 ? u"S6" : u"S"));
    record->SetHistory(seasons);
    PWorldTourSeasonRecordBigList* list = record->List();
    // Five seasons go on a page, so seven need two. The second, index 1, opens first and begins
    // with season 6.
    EXPECT_EQ(list->GetPageCount(), 2);
    EXPECT_EQ(list->GetPage(), 1);
    CPane* row = list->GetChildByIndex(0);
    EXPECT_EQ(ChildText(row, 0), u"S6");
    EXPECT_EQ(ChildText(row, 2), u"실버");
    EXPECT_EQ(ChildText(row, 3), u"16위");
    EXPECT_EQ(ChildText(list->GetChildByIndex(1), 2), u"") << "a grade outside 0 to 4 has no name";
    EXPECT_EQ(list->GetChildByIndex(1)->GetChildByIndex(1)->GetLastImagePath(), u"");
    CPane* pager = record->GetChildByIndex(1);
    EXPECT_FALSE(pager->GetChildByIndex(1)->IsEnabled()) << "no further page";
    EXPECT_TRUE(pager->GetChildByIndex(0)->IsEnabled());
    EXPECT_EQ(ChildText(pager, 2), u"2/2");

    // An empty history must clear the rows and the page text of the list shown before, leaving no
    // "0/0".
    record->SetHistory(ZList<SWorldTourUserHistory>());
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_EQ(ChildText(pager, 2), u"");
}
