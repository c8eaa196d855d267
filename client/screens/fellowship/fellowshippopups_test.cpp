// The fellowship lobby's list window, information, creation and season
// notice popups on the sample layouts, with the fellowship road's answers.
#include "client/screens/fellowship/fellowship.h"
#include "client/screens/fellowship/fellowshipcreate.h"
#include "client/screens/fellowship/fellowshiplist.h"
#include "client/screens/fellowship/fellowshipnotice.h"
#include "client/screens/fellowship/fellowshipselect.h"
#include "client/screens/fellowship/fellowshipuser.h"
#include "client/screens/fellowship/fellowshipuserinfo.h"

#include "client/core/framework/zutil.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/session.h"
#include "client/screens/fellowship/fellowship_test_support.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/switches.h"
#include "client/ui/common/auctionlisting.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/data/managers/namecheck.h"
#include "client/screens/fellowship/fellowshipmembers.h"
#include "platform/base/utf.h"
#include "platform/testing/netservers.h"
#include "tools/testserver/fellowship/fellowshiproad.h"
#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Drives the fellowship popups without a live server and checks what they show and send. FpApply
// decodes a built answer into the shared CFellowshipClient model, and the fixture's Answer then
// delivers the same message to the panes, which read that model. Clicks go straight to
// OnChildBtnClicked with a child path, and the results are read back from control texts, from the
// packets behind Sent and LastBody, and from the message boxes kept in host.boxes. The first tests
// need no screen and check the text, cost and date helpers; two of them compare the client's
// results with python3 and xmllint, so both programs must be installed.
struct FpUi : CFellowshipClient::SReplyUi {
    void ShowMessage(const std::u16string&) override {}
};

// A 189 answer applied to the model as the dispatcher does (after its
// sub-code and ok byte).
void FpApply(const ob2test::OutMessage& m)
{
    FpUi ui;
    ob2test::Bytes wire(m.payload);
    // The body starts at byte 4: two bytes come before the sub-code at index 2, and the ok byte
    // follows it. The payload must therefore be at least four bytes long.
    CInPacket in = CInPacket::FromPayload(wire.data() + 4, wire.size() - 4);
    const std::uint8_t sub = wire[2];
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    // Season and whole-team answers have their own entry points; the other sub-codes share one.
    // The sender given to OnTeamInfo drops its packets, so requests the model makes through it do
    // not reach the counts the tests compare.
    if (sub == 0)
        model->OnSeasonInfo(in, ui);
    else if (sub == 2)
        model->OnTeamInfo(in, 68302, [](const CSendPacket&) {});
    else
        model->OnInfoAnswer(sub, in, ui);
}

// A missing pane or a child of another type gives a placeholder text, so a comparison fails with a
// readable value instead of dereferencing null.
std::u16string FpLabel(CPane* pane, int child)
{
    auto* b = pane ? dynamic_cast<CRawBtnCtrl*>(pane->GetChildByIndex(child)) : nullptr;
    return b ? b->GetText() : std::u16string(u"(no button)");
}

std::u16string FpText(CPane* pane, int child)
{
    auto* t = pane ? dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child)) : nullptr;
    return t ? t->GetText() : std::u16string(u"(no text control)");
}

} // namespace

TEST(fellowship_Search, TextsAreTrimmedLowerCasedAndRefused)
{
    // Spaces, tabs and line ends go from both ends, while the space between the two words stays.
    // Hangul has no case and passes unchanged.
    EXPECT_EQ(FellowshipSearchCopy(u" \tAbC 독수리\r\n"), u"abc 독수리");
    EXPECT_EQ(FellowshipSearchCopy(u"  a  "), u"a");
    // The length is judged after trimming: "  a\t" has four characters but counts as one, while
    // two Hangul syllables are enough.
    struct Case {
        const char16_t* text;
        bool refused;
    } const cases[] = {{u"a", true}, {u"  a\t", true}, {u"", true}, {u"ab", false}, {u"독수", false}};
    for (const Case& c : cases) {
        const std::u16string r = FellowshipSearchRefusal(FellowshipSearchCopy(c.text), false);
        EXPECT_EQ(!r.empty(), c.refused) << int(std::u16string(c.text).size());
        if (c.refused)
            EXPECT_EQ(r, u"검색어는 2자 이상 입력하세요.");
    }
    // Both arguments count from zero and the text from one, so page 0 with last page 2 reads 1/3.
    EXPECT_EQ(FellowshipPageText(0, 2), u"<font color='red'>1</font>/3");
    EXPECT_EQ(FellowshipPageText(2, 2), u"<font color='red'>3</font>/3");
    EXPECT_EQ(FellowshipPageText(0, 0), u"") << "a single page shows no page text";
    // The typed "<" is escaped but the picture tag is not, so the tag must be added after the name
    // has been escaped. The neighbouring code 621001 adds no picture.
    EXPECT_EQ(FellowshipNameWithBuff(u"a<b", 621000), u"a&lt;b  <img>common\\buff.tga</img>");
    EXPECT_EQ(FellowshipNameWithBuff(u"a<b", 621001), u"a&lt;b");
}

TEST(fellowship_Create, CostsAndMarksByNation)
{
    // Nation 1 differs from the others in both cost and number of marks; nation 3 differs only in
    // cost.
    struct Case {
        int nation;
        const char16_t* cost;
        std::size_t marks;
    } const cases[] = {{0, u"500,000", 20}, {1, u"200,000", 29}, {2, u"500,000", 20}, {3, u"300,000", 20}};
    for (const Case& c : cases) {
        EXPECT_EQ(AuctionCommas(FellowshipCreationCost(c.nation)), c.cost) << c.nation;
        EXPECT_EQ(FellowshipMarkNames(c.nation).size(), c.marks) << c.nation;
    }
    EXPECT_EQ(FellowshipMarkNames(1).back(), u"유저 원정대9");
    EXPECT_EQ(FellowshipMarkNames(0).back(), u"얼룩말");
    // File names count from one, the index from zero: index 28, the last of nation 1's 29 marks,
    // is file 29.
    EXPECT_EQ(FellowshipCreateMarkPath(28), u"fellowship\\_mark_f_29.tga");
    EXPECT_EQ(FellowshipCreateBackPath(0), u"fellowship\\_mark_b_01.tga");
}

// Python's cp949 codec gives the name check's byte lengths (the limits 3
// and 14 for nation 0) and its format(n, ',') the cost texts.
TEST(fellowship_Create, NameLengthsAndCostTextsAgreeWithPython)
{
    // The names sit on both sides of each limit. A Hangul syllable takes two bytes and a Latin
    // letter one: "가" is 2 and refused, "가a" is 3 and accepted, seven syllables make 14 and pass,
    // and one more letter makes 15 and fails.
    const std::u16string names[] = {u"가",           u"가a",          u"abc",           u"ab",
                                    u"가나다라마바사", u"가나다라마바사a", u"abcdefghijklmn", u"abcdefghijklmno",
                                    u"곰7마리z"};
    std::string program = "for s in [";
    for (const std::u16string& n : names) {
        program += "\"";
        for (char16_t c : n) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
            program += esc;
        }
        program += "\",";
    }
    // The line break is needed because Python does not accept a second for statement on the same
    // line. The program uses double quotes only, since the shell command wraps it in single
    // quotes.
    program += "]: print(len(s.encode(\"cp949\")))\n";
    const std::uint32_t costs[] = {FellowshipCreationCost(0), FellowshipCreationCost(1), FellowshipCreationCost(3),
                                   FellowshipAdvertCost(0), FellowshipAdvertCost(3)};
    program += "for n in [";
    for (std::uint32_t c : costs)
        program += std::to_string(c) + ",";
    program += "]: print(format(n, \",\"))\n";
    bool ok = false;
    std::istringstream out(netprototest::Shell("python3 -c '" + program + "'", &ok));
    // If python3 is missing or fails, the test stops here and prints the program, instead of
    // failing on each line of missing output.
    ASSERT_TRUE(ok) << program;
    const ZXStringW label(u"원정대 이름");
    // Output is read in the order it was printed, so the names must come before the costs here as
    // well.
    for (const std::u16string& n : names) {
        std::string line;
        ASSERT_TRUE(std::getline(out, line));
        const int bytes = std::stoi(line);
        const ZXStringW name(n.c_str());
        EXPECT_EQ(GetAnsiByteLength(name), bytes) << line;
        // The accepted range is worked out from Python's byte count and not from the client's own,
        // so the length function and the check are tested separately.
        EXPECT_EQ(ValidateNameText(name, label, 0).IsEmpty(), bytes >= 3 && bytes <= 14) << bytes;
    }
    for (std::uint32_t c : costs) {
        std::string line;
        ASSERT_TRUE(std::getline(out, line));
        // Two separate client functions write grouped numbers; both must match Python's text.
        EXPECT_EQ(platform::Utf16ToUtf8(FellowshipGroupedNumber(c)), line);
        EXPECT_EQ(platform::Utf16ToUtf8(AuctionCommas(c)), line);
    }
}

// xmllint reads the list rows' names built from hostile texts (with and
// without the shout buff's picture): well formed, and the text it reads is
// the name as typed.
TEST(fellowship_Markup, HostileNamesAreTextToXmllint)
{
    // The names hold tags, a lone "&", closing tags without an opening one, both kinds of quote
    // and a ready-made entity. The last must be escaped again, or xmllint would read "&amp;" as a
    // bare "&".
    const std::u16string names[] = {u"<b>굵게</b>", u"a & b", u"</font><img>x.tga</img>", u"\"큰\" '작은' <", u"&amp;"};
    const std::string path = ::testing::TempDir() + "fellowship_markup.xml";
    for (const std::u16string& name : names)
        for (std::uint32_t buff : {0u, Fellowship::kShoutBuffCode}) {
            {
                // The inner block closes the stream, so the whole text is on disk before xmllint
                // opens the file.
                std::ofstream out(path, std::ios::binary);
                out << "<r>" << platform::Utf16ToUtf8(FellowshipNameWithBuff(name, buff)) << "</r>";
            }
            bool ok = false;
            std::string text = netprototest::Shell("xmllint --xpath 'string(/r)' " + path, &ok);
            EXPECT_TRUE(ok) << platform::Utf16ToUtf8(name);
            // xmllint ends its output with a line break that is not part of the name.
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            // string(/r) joins the text of all nested elements, so the picture's path appears as
            // text after the two spaces that separate it from the name.
            EXPECT_EQ(text, platform::Utf16ToUtf8(name) + (buff ? "  common\\buff.tga" : ""));
        }
    std::remove(path.c_str());
}

TEST(fellowship_Info, PastSeasonsAsked)
{
    // At most four earlier seasons are asked for, newest first, and the row stops at serial 1.
    // Serials 0 and 1 have nothing before them, and the unsigned value must not wrap below zero.
    EXPECT_EQ(FellowshipHistorySerials(10), (std::vector<std::uint32_t> {9, 8, 7, 6}));
    EXPECT_EQ(FellowshipHistorySerials(3), (std::vector<std::uint32_t> {2, 1}));
    EXPECT_TRUE(FellowshipHistorySerials(1).empty());
    EXPECT_TRUE(FellowshipHistorySerials(0).empty());
}

TEST(fellowship_Season, ClosedAtNeitherInstant)
{
    Fellowship::Season s;
    s.id = 3;
    s.start = MakeSystemTime(2027, 1, 1, 0, 0, 0, 0);
    s.end = MakeSystemTime(2027, 6, 1, 0, 0, 0, 0);
    // Both ends belong to the season: the exact start and end instants are still open, and one
    // second past either end is closed.
    EXPECT_FALSE(IsSeasonClosed(s, s.start));
    EXPECT_FALSE(IsSeasonClosed(s, s.end));
    EXPECT_TRUE(IsSeasonClosed(s, MakeSystemTime(2027, 6, 1, 0, 0, 1, 0)));
    EXPECT_TRUE(IsSeasonClosed(s, MakeSystemTime(2026, 12, 31, 23, 59, 59, 0)));
    // The closed state wins over the dates, since March lies well inside the period.
    s.state = Fellowship::Season::kClosedState;
    EXPECT_TRUE(IsSeasonClosed(s, MakeSystemTime(2027, 3, 1, 0, 0, 0, 0)));
}

// Gives the popup tests their common ways in: an answer that reaches both model and panes, a
// screen for a member, and a screen showing the fellowship list. Both openers may return null, and
// each test asserts on that itself.
class fellowship_Popups : public FellowshipSuite {
protected:
    // The model first, then the panes, as the client takes a 189.
    void Answer(CPane* pane, const ob2test::OutMessage& m)
    {
        // The panes read the model while handling the message, so delivering first would show them
        // the old data.
        FpApply(m);
        Deliver(pane, m, true);
    }
    // The screen of a member of the first sample fellowship, with the
    // season and the own fellowship answered.
    CFellowship* OpenOwnFellowship()
    {
        SetOwnMember(ob2test::kFirstSampleFellowship, 3);
        auto* screen = dynamic_cast<CFellowship*>(SwitchToFellowship());
        // GoogleTest's ASSERT macros work only in functions returning void, so a failed cast is
        // passed on as null for the caller to assert.
        if (screen) {
            // The season must be in the model before the team answer, because a start notice takes
            // its lines from CurrentSeason() when it opens.
            FpApply(ob2test::MakeFellowshipSeasonInfo());
            Answer(screen, ob2test::MakeFellowshipWholeTeam(ob2test::kFirstSampleFellowship));
        }
        return screen;
    }
    PFellowshipList* OpenList()
    {
        auto* screen = dynamic_cast<CFellowship*>(SwitchToFellowship());
        return screen ? screen->GetChild<PFellowshipList>(CFellowship::kList) : nullptr;
    }
};

TEST_F(fellowship_Popups, TheBoardPagesOnTheServerAndHoldsBackARepeatedRequest)
{
    PFellowshipList* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsVisible());
    auto* board = list->GetChild<PFellowshipBoard>(PFellowshipList::kBoard);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(list->Tab(), PFellowshipList::kBoardTab);
    // Opening the list has already sent requests, so counts are compared with this value and not
    // with zero.
    const int asked = Sent(157);
    EXPECT_EQ(board->RequestedPage(), 0) << "the board asked for its first page";
    board->RequestPage(0);
    EXPECT_EQ(Sent(157), asked) << "the page is in flight: no second request";
    Answer(list->GetParent(), ob2test::MakeFellowshipAdvertPage(0, 14));
    // The answer clears the mark of the page in flight, which lets the board ask again.
    EXPECT_EQ(board->RequestedPage(), kFellowshipNoPage);
    ASSERT_EQ(board->Rows()->ItemCount(), ob2test::kSampleFellowships);
    EXPECT_EQ(board->Rows()->Items()[0]->rowNo, 1u);
    EXPECT_EQ(board->Rows()->Items()[0]->fellowshipId, ob2test::kFirstSampleFellowship);
    EXPECT_FALSE(board->SearchMode());
    // A first page of three: next twice asks for pages 1 and 2; the answer
    // for page 1 leaves the rows empty (page 2 is shown), page 2's fills
    // them, its first row numbered 29 (14 rows a page).
    const auto advertPage = [](std::uint8_t pageNo) {
        // The fields are the sub-code, the ok byte, the page, 14 rows a page, the last page and a
        // row count of one, then that row. The last page is 2 because pages count from zero.
        ob2test::Writer w;
        w.U8(5).U8(1).U8(pageNo).U8(14).U8(2).U32(1);
        w.U32(ob2test::kFirstSampleFellowship).U32(7).Str(u"x").Str(u"y").U32(0);
        return ob2test::OutMessage::Make(189, w.bytes());
    };
    Answer(list->GetParent(), advertPage(0));
    EXPECT_EQ(board->LastPage(), 2);
    board->UpdateAll();
    CPane* pager = board->GetChildByIndex(PFellowshipBoard::kPager);
    EXPECT_EQ(FpText(pager, 2), u"1/3");
    EXPECT_FALSE(pager->GetChildByIndex(0)->IsEnabled()) << "previous is off on the first page";
    const int before = Sent(157);
    // The path names child 1 of the pager, the next button. The two clicks ask for different
    // pages, so neither is held back as a repeat and two requests go out.
    board->OnChildBtnClicked(CPaneID::Make({PFellowshipBoard::kPager, 1}).get(), 0);
    board->OnChildBtnClicked(CPaneID::Make({PFellowshipBoard::kPager, 1}).get(), 0);
    EXPECT_EQ(board->ShownPage(), 2);
    EXPECT_EQ(Sent(157), before + 2);
    // Sub-code 5, page 2 and 14 rows a page.
    EXPECT_EQ(LastBody(157), (std::vector<std::uint8_t> {5, 2, 14}));
    Answer(list->GetParent(), advertPage(1));
    // The board must match an answer to the page it now shows; otherwise a late answer would put
    // page 1's rows under page 2's number.
    EXPECT_EQ(board->Rows()->ItemCount(), 0);
    Answer(list->GetParent(), advertPage(2));
    ASSERT_EQ(board->Rows()->ItemCount(), 1);
    // Two full pages come before this one: 2 * 14 + 1 = 29.
    EXPECT_EQ(board->Rows()->Items()[0]->rowNo, 29u);
    board->UpdateAll();
    EXPECT_EQ(FpText(pager, 2), u"3/3");
    EXPECT_FALSE(pager->GetChildByIndex(1)->IsEnabled()) << "next is off on the last page";
}

TEST_F(fellowship_Popups, TheRegionRankingAsksOnceWhileARequestIsInFlight)
{
    PFellowshipList* list = OpenList();
    ASSERT_NE(list, nullptr);
    // Only the model gets the season here; the ranking reads from it which regions are open.
    FpApply(ob2test::MakeFellowshipSeasonInfo());
    auto* ranking = list->GetChild<PFellowshipRegionRank>(PFellowshipList::kRegionRank);
    ASSERT_NE(ranking, nullptr);
    const int before = Sent(157);
    ranking->RequestPage(0, 1);
    EXPECT_EQ(Sent(157), before + 1);
    EXPECT_EQ(LastBody(157), (std::vector<std::uint8_t> {4, 0, 0, 0, 0, 0, 14}));
    Answer(list->GetParent(), ob2test::MakeFellowshipRankPage(0, 0, 14));
    // The last page counts from zero, so 2 is shown as "1/3" in the pager.
    EXPECT_EQ(ranking->LastPage(), 2);
    EXPECT_EQ(ranking->Rows()->ItemCount(), 14);
    ranking->UpdateAll();
    EXPECT_EQ(FpText(ranking->GetChildByIndex(PFellowshipRegionRank::kPager), 2), u"1/3");
    // The rows name their places.
    CPane* rows = ranking->GetChildByIndex(PFellowshipRegionRank::kList);
    ASSERT_NE(rows, nullptr);
    // Places count from one, so row 13 of the first page shows 14.
    EXPECT_EQ(FpText(rows->GetChildByIndex(0), 1), u"1");
    EXPECT_EQ(FpText(rows->GetChildByIndex(13), 1), u"14");
    {
        // A row pane bound again after a shout-buff record loses its tooltip.
        auto* row = dynamic_cast<PFellowshipRegionRankListItem*>(rows->GetChildByIndex(0));
        ASSERT_NE(row, nullptr);
        // The two records differ only in the buff, so a changed tooltip can come from nothing
        // else.
        SFellowshipRegionRankListItem buffed;
        buffed.fellowshipId = 68401;
        buffed.name = u"함성";
        buffed.buffItem = Fellowship::kShoutBuffCode;
        SFellowshipRegionRankListItem plain = buffed;
        plain.buffItem = 0;
        // A null id hands the record to the row itself. The cast to CTRLDATA* has to come first,
        // because the integer is later read back as that base type.
        row->OnChildItemData(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CTRLDATA*>(&buffed)));
        EXPECT_EQ(row->GetChildByIndex(2)->GetTooltipText(), u"원정대의 함성 LP 50% 혜택 적용 중");
        row->OnChildItemData(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CTRLDATA*>(&plain)));
        EXPECT_EQ(row->GetChildByIndex(2)->GetTooltipText(), u"");
        // The name stays after the second binding; only the tooltip goes.
        EXPECT_EQ(FpText(row, 2), u"함성");
        ranking->RequestPage(0, 0);
    }
    EXPECT_FALSE(ranking->GetChildByIndex(PFellowshipRegionRank::kPager)->GetChildByIndex(0)->IsEnabled());
    // Next twice before the answer: one query; the second page shows empty.
    const int asked = Sent(157);
    ranking->OnChildBtnClicked(CPaneID::Make({PFellowshipRegionRank::kPager, 1}).get(), 0);
    ranking->OnChildBtnClicked(CPaneID::Make({PFellowshipRegionRank::kPager, 1}).get(), 0);
    // Unlike the board, the ranking sends nothing for the second click while its first query is
    // open, though the shown page still moves on to 2.
    EXPECT_EQ(Sent(157), asked + 1);
    EXPECT_EQ(ranking->ShownPage(), 2);
    EXPECT_EQ(ranking->Rows()->ItemCount(), 0);
    // An answer for another region changes nothing.
    Answer(list->GetParent(), ob2test::MakeFellowshipRankPage(8, 0, 14));
    // The answer for region 8 must not replace the region being waited for.
    EXPECT_EQ(ranking->RequestedRegion(), 0u);
    // A closed region: the settling text, no query.
    const int now = Sent(157);
    ranking->RequestPage(5, 0);
    // Region 5 is not among the regions 0, 1 and 4 that the sample season opens.
    EXPECT_EQ(Sent(157), now);
    EXPECT_EQ(FpText(ranking, PFellowshipRegionRank::kStatus), u"랭킹 데이터를 정산 중입니다.");
}

TEST_F(fellowship_Popups, ASearchSwitchesToTheResultsTab)
{
    PFellowshipList* list = OpenList();
    ASSERT_NE(list, nullptr);
    FpApply(ob2test::MakeFellowshipSeasonInfo());
    // The season went into the model alone, so the combo has to be filled by hand here.
    list->FillRegionCombo();
    auto* combo = list->GetChildByIndex(PFellowshipList::kCombo);
    ASSERT_NE(combo, nullptr);
    auto* tabs = dynamic_cast<CSelCtrl*>(list->GetChildByIndex(PFellowshipList::kTabs));
    ASSERT_NE(tabs, nullptr);
    tabs->SelectItem(PFellowshipList::kRankingTab, 1, 0);
    EXPECT_EQ(LastBody(15), (std::vector<std::uint8_t> {3}));
    EXPECT_TRUE(list->GetChildByIndex(PFellowshipList::kRegionRank)->IsVisible());
    // One character: the length message, nothing sent.
    auto* edit = list->GetChild<CEditCtrl>(PFellowshipList::kSearchEdit);
    ASSERT_NE(edit, nullptr);
    // Three characters are typed, but one is left after trimming, which is below the minimum of
    // two.
    edit->SetText(u" a ", 0);
    const int before = Sent(157);
    list->OnChildBtnClicked(CPaneID::Make({PFellowshipList::kSearchButton}).get(), 0);
    EXPECT_EQ(Sent(157), before);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(), u"검색어는 2자 이상 입력하세요.");
    edit->SetText(u"AB", 0);
    list->OnChildBtnClicked(CPaneID::Make({PFellowshipList::kSearchButton}).get(), 0);
    ASSERT_EQ(Sent(157), before + 1);
    // The body reads: sub-code 7, the length 2 in two bytes, "a" and "b" as two bytes each, the
    // season serial 3 in four bytes, and the region in one.
    const std::vector<std::uint8_t> body = LastBody(157);
    EXPECT_EQ(body, (std::vector<std::uint8_t> {7, 2, 0, 'a', 0, 'b', 0, 3, 0, 0, 0, 0}))
        << "lower-cased, the season's serial and region 0";
    // The results tab appears with the answer and not with the click.
    Answer(list->GetParent(), ob2test::MakeFellowshipSearch(7, u"ab"));
    EXPECT_EQ(list->Tab(), PFellowshipList::kSearchTab);
    EXPECT_TRUE(tabs->GetChildByIndex(PFellowshipList::kSearchTab)->IsVisible());
    EXPECT_FALSE(list->GetChildByIndex(PFellowshipList::kSearchEdit)->IsVisible());
    auto* total = list->GetChild<PFellowshipTotalRank>(PFellowshipList::kTotalRank);
    EXPECT_TRUE(total->IsVisible());
    EXPECT_TRUE(total->SearchMode());
    // The first result is selected without a click, so the rest of the window has a fellowship to
    // show.
    EXPECT_EQ(list->SelectedFellowshipId(), ob2test::kFirstSampleFellowship);
}

TEST_F(fellowship_Popups, ApplyingChecksTheMembershipAndTheSelection)
{
    PFellowshipList* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->GetChildByIndex(PFellowshipList::kApply)->IsVisible());
    // The call skips the mouse, so the handler's own refusal can be tested even while the button
    // is hidden.
    const auto apply = [&] { list->OnChildBtnClicked(CPaneID::Make({PFellowshipList::kApply}).get(), 0); };
    apply();
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(), u"선택한 원정대가 없습니다.");
    FpApply(ob2test::MakeFellowshipSeasonInfo());
    Answer(list->GetParent(), ob2test::MakeFellowshipAdvertPage(0, 14));
    list->UpdateAll();
    ASSERT_EQ(list->SelectedFellowshipId(), ob2test::kFirstSampleFellowship) << "the first row is taken";
    apply();
    // A selected row is not enough: the fellowship's own data must have arrived before an
    // application can go out.
    EXPECT_EQ(host.boxes.back(), u"원정대 데이터 조회중 입니다.");
    Answer(list->GetParent(), ob2test::MakeFellowshipTeamData(ob2test::kFirstSampleFellowship));
    EXPECT_EQ(FpText(list, PFellowshipList::kName), u"Abc 독수리");
    const int before = Sent(156);
    apply();
    ASSERT_EQ(Sent(156), before + 1);
    // The first four bytes are the selected fellowship's id, lowest byte first: 0x00010A05 is
    // 68101.
    EXPECT_EQ(LastBody(156), (std::vector<std::uint8_t> {0x05, 0x0A, 0x01, 0x00, 9, 3, 0, 0, 0}));
    // A pending application: no apply button, and the button refuses.
    SetOwnMember(ob2test::kFirstSampleFellowship, 1);
    // The button's visibility is worked out during an update, so the changed membership shows only
    // after this call.
    list->UpdateAll();
    EXPECT_FALSE(list->GetChildByIndex(PFellowshipList::kApply)->IsVisible());
    apply();
    EXPECT_NE(host.boxes.back().find(u"이미 가입 신청 중인 원정대가 있습니다."), std::u16string::npos);
    // The refusal must stop the packet as well as show a message, so the count stays where the
    // first application left it.
    EXPECT_EQ(Sent(156), before + 1);
}

TEST_F(fellowship_Popups, TheCreationPopupsSteps)
{
    PFellowshipCreatePopup* popup = OpenFellowshipCreatePopup();
    ASSERT_NE(popup, nullptr);
    // Holds the popup past its own closing, so that the checks at the end still read a living
    // object.
    ZRef<CPane> keep(popup);
    EXPECT_EQ(FpLabel(popup, PFellowshipCreatePopup::kBack), u"취소");
    auto* name = popup->GetChildByIndex(0)->GetChild<CEditCtrl>(PFellowshipCreatePopup1::kName);
    ASSERT_NE(name, nullptr);
    // An empty name: the name check's text, the step stays.
    popup->Confirm();
    // The step moves on only when the name check has no complaint, which is why Confirm is called
    // again after a valid name is set.
    EXPECT_EQ(popup->Step(), 0);
    ASSERT_FALSE(host.boxes.empty());
    name->SetText(u"독수리단", 0);
    popup->Confirm();
    EXPECT_EQ(popup->Step(), 1);
    EXPECT_EQ(FpLabel(popup, PFellowshipCreatePopup::kBack), u"◀ 이전");
    EXPECT_TRUE(popup->GetChildByIndex(1)->IsVisible());
    // The mark stops at the last of the nation's 20 marks; the background
    // at 0 and 19.
    for (int i = 0; i < 25; ++i)
        popup->OnChildBtnClicked(CPaneID::Make({1, PFellowshipCreatePopup2::kNextMark}).get(), 0);
    popup->OnChildBtnClicked(CPaneID::Make({1, PFellowshipCreatePopup2::kPrevBackground}).get(), 0);
    // Twenty marks end at index 19, so the last six of the 25 clicks change nothing. The
    // background was already at 0 and ignores the step back.
    EXPECT_EQ(popup->MarkIndex(), 19);
    EXPECT_EQ(popup->BackgroundIndex(), 0);
    popup->OnChildBtnClicked(CPaneID::Make({1, PFellowshipCreatePopup2::kNextBackground}).get(), 0);
    EXPECT_EQ(popup->BackgroundIndex(), 1);
    EXPECT_EQ(FpText(popup->GetChildByIndex(1), PFellowshipCreatePopup2::kMarkName), u"얼룩말");
    popup->Confirm();
    EXPECT_EQ(popup->Step(), 2);
    EXPECT_EQ(FpLabel(popup, PFellowshipCreatePopup::kConfirm), u"확인");
    EXPECT_EQ(FpText(popup->GetChildByIndex(2), PFellowshipCreatePopup3::kCost),
              u"확인 버튼을 누르시면,\n원정대 생성을 위해 500,000 LP가 차감됩니다.");
    // One LP short: refused, the step stays at 2.
    host.lp = 499999;
    popup->Confirm();
    EXPECT_EQ(popup->Step(), 2);
    EXPECT_EQ(host.boxes.back(), u"LP가 부족합니다.");
    // Nothing has been sent up to now: neither the earlier steps nor the refused confirmation may
    // send a packet.
    EXPECT_EQ(Sent(156), 0);
    // Exactly the cost is enough.
    host.lp = 500000;
    popup->Confirm();
    ASSERT_EQ(Sent(156), 1);
    ob2test::Writer expected;
    // Mark and background are sent as two-digit file numbers counted from one: index 19 becomes
    // "20" and index 1 becomes "02". The message is the default text, as the test typed none.
    expected.U32(0).U8(0).Str(u"독수리단").Str(u"오늘의 원정대 메시지를 입력해주세요.").Str(u"20").Str(u"02");
    const std::vector<std::uint8_t> body = LastBody(156);
    // The length must be asserted first, because the range below would otherwise run past the end
    // of a short body. Only this leading part is compared; bytes after it are not checked.
    ASSERT_GE(body.size(), expected.bytes().size());
    EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.begin() + static_cast<long>(expected.bytes().size())),
              expected.bytes());
    EXPECT_FALSE(popup->GetParent()) << "the popup closed";
}

TEST_F(fellowship_Popups, TheCreationPopupOfNationOneOffersUserMarksWithoutBackgrounds)
{
    // Set before the popup opens, so that it is built with this nation's marks.
    host.nation = 1;
    PFellowshipCreatePopup* popup = OpenFellowshipCreatePopup();
    ASSERT_NE(popup, nullptr);
    ZRef<CPane> keep(popup);
    // The marks panel takes clicks while the popup is still at its first step, so no name is
    // needed. Forty clicks are more than the 29 marks and stop at index 28.
    for (int i = 0; i < 40; ++i)
        popup->OnChildBtnClicked(CPaneID::Make({1, PFellowshipCreatePopup2::kNextMark}).get(), 0);
    EXPECT_EQ(popup->MarkIndex(), 28);
    CPane* marks = popup->GetChildByIndex(1);
    EXPECT_EQ(FpText(marks, PFellowshipCreatePopup2::kMarkName), u"유저 원정대9");
    EXPECT_FALSE(marks->GetChildByIndex(PFellowshipCreatePopup2::kNextBackground)->IsEnabled());
    EXPECT_EQ(FpText(marks, PFellowshipCreatePopup2::kBackgroundName),
              u"배경 변경 불가");
    // Back from the first step closes.
    popup->OnChildBtnClicked(CPaneID::Make({PFellowshipCreatePopup::kBack}).get(), 0);
    // A closed popup has no parent; `keep` makes it possible to ask.
    EXPECT_FALSE(popup->GetParent());
}

TEST_F(fellowship_Popups, TheSeasonNoticeGrowsWithItsLines)
{
    Fellowship::Season season;
    season.id = 3;
    season.start = MakeSystemTime(2027, 1, 1, 0, 0, 0, 0);
    season.end = MakeSystemTime(2027, 6, 1, 0, 0, 0, 0);
    season.regions[2] = season.regions[5] = 1;
    season.name = ZXStringW(u"봄");
    FpApply(ob2test::MakeFellowshipSeasonInfo());
    // The season of the sample answer has regions 0, 1 and 4.
    PFellowshipLoginPopup* start = OpenFellowshipLoginPopup(kFellowshipNoticeStart);
    ASSERT_NE(start, nullptr);
    ZRef<CPane> keepStart(start);
    // Three region lines and the sentence with the dates make four.
    ASSERT_EQ(start->List()->ItemCount(), 4);
    const int line = start->List()->GetChildByIndex(0)->GetRect().bottom - start->List()->GetChildByIndex(0)->GetRect().top;
    const PANERECT grown = start->GetRect();
    // The line was set with a font tag around the name, but the control gives back its text
    // without markup.
    EXPECT_EQ(FpText(start->List()->GetChildByIndex(0), 1), u"유럽 1");
    // Row 3 stands three row heights below row 0, which shows that the rows are evenly spaced.
    EXPECT_EQ(start->List()->GetChildByIndex(3)->GetRect().top - start->List()->GetChildByIndex(0)->GetRect().top,
              3 * line);
    // The layout is 150 high with room for one line, so four lines add three row heights.
    EXPECT_EQ(grown.bottom - grown.top, 150 + 3 * line);
    // Congratulations without a place: one line, the layout's size.
    PFellowshipLoginPopup* result = OpenFellowshipLoginPopup(kFellowshipNoticeResult);
    ASSERT_NE(result, nullptr);
    ZRef<CPane> keepResult(result);
    // With all places zero no region passes the "at least 1" test, and only the heading is added.
    result->FillCongratulations(Fellowship::SStatistics {});
    EXPECT_EQ(result->List()->ItemCount(), 1);
    EXPECT_EQ(result->GetRect().bottom - result->GetRect().top, 150);
    // A place line while the own fellowship is not loaded shows no text.
    SFellowshipLoginPopupListitem place;
    place.region = 1;
    place.place = 2;
    place.kind = 2;
    bool keep = false;
    // The region is valid here, so `keep` can only come from the missing team data.
    FellowshipNoticeLineText(place, keep);
    EXPECT_TRUE(keep);
}

TEST_F(fellowship_Popups, TheInformationPopupOfAnotherFellowship)
{
    FpApply(ob2test::MakeFellowshipSeasonInfo());
    // The id after the first sample one is a fellowship the viewer does not belong to, so the
    // leave button must stay hidden.
    PFellowshipUserInfo* popup = OpenFellowshipUserInfo(ob2test::kFirstSampleFellowship + 1);
    ASSERT_NE(popup, nullptr);
    ZRef<CPane> keep(popup);
    EXPECT_EQ(Sent(157), 3) << "the fellowship, then seasons 2 and 1";
    EXPECT_FALSE(popup->Members()->GetChildByIndex(PFellowshipUIMember::kLeave)->IsVisible());
    // Another fellowship's answer leaves the popup as it was.
    Deliver(popup, ob2test::MakeFellowshipWholeTeam(ob2test::kFirstSampleFellowship), true);
    // An empty name shows that the popup compares the answer's id with the one it was opened for.
    EXPECT_EQ(FpText(popup, PFellowshipUserInfo::kName), u"");
    const int asked = Sent(49);
    Deliver(popup, ob2test::MakeFellowshipWholeTeam(ob2test::kFirstSampleFellowship + 1), true);
    EXPECT_NE(FpText(popup, PFellowshipUserInfo::kName), u"");
    // Counted from just before the answer, because the member information is asked for only once
    // the members are known.
    EXPECT_EQ(Sent(49), asked + 1) << "one member's user information";
    Deliver(popup, ob2test::MakeFellowshipSeasonResult(ob2test::kFirstSampleFellowship + 1, 2), true);
    // Season 2 is older than the sample season 3 and is stored; season 4 below is not.
    EXPECT_EQ(popup->SeasonHistory().count(2), 1u);
    Deliver(popup, ob2test::MakeFellowshipSeasonResult(ob2test::kFirstSampleFellowship + 1, 4), true);
    EXPECT_EQ(popup->SeasonHistory().count(4), 0u) << "newer than the latest season";
}

TEST_F(fellowship_Popups, TheMemberSectionPagesAndTheLeaderCannotLeave)
{
    // The first argument is the viewer's own id, which is also the first of the two members, so
    // the leave button is offered.
    SetTestFellowship(68302, {{68302, u"나", 10, 0, true}, {68303, u"너", 20, 8, true}});
    CFellowshipClient* model = CFellowshipClient::GetInstance();
    PFellowshipUserInfo* popup = OpenFellowshipUserInfo(77);
    ASSERT_NE(popup, nullptr);
    ZRef<CPane> keep(popup);
    PFellowshipUIMember* members = popup->Members();
    EXPECT_EQ(members->GetChild<PFellowshipUIMemberList>(PFellowshipUIMember::kList)->ItemCount(), 2);
    EXPECT_EQ(FpText(members, PFellowshipUIMember::kCount), u"총  2 명");
    EXPECT_TRUE(members->GetChildByIndex(PFellowshipUIMember::kLeave)->IsVisible()) << "the viewer is a member";
    // 17 members: three pages.
    Fellowship::Team team;
    // The team is built by hand with ids 1000 to 1016. Each member also gets a user information
    // record under the same id, so the section has one for every row it fills.
    for (std::uint32_t i = 0; i < 17; ++i) {
        ZRef<Fellowship::Member> m = new Fellowship::Member;
        m->values[1] = 1000 + i;
        m->grade = 3;
        team.members.SetAt(static_cast<long>(1000 + i), m);
        SUserInfoResult info;
        info.profile.SetU32(SUserBaseInfo::kUserIdAt, 1000 + i);
        members->userInfos.insert_or_assign(1000 + i, info);
    }
    members->FillMembers(&team);
    members->UpdateAll();
    EXPECT_EQ(FpText(members, PFellowshipUIMember::kCount), u"총  17 명");
    // Seventeen members on three pages means a page holds six to eight rows.
    EXPECT_EQ(FpText(members->GetChildByIndex(PFellowshipUIMember::kPager), 2), u"1/3");
    // The leader: only the appointing message.
    Fellowship::Member own = model->GetMember();
    // The grade alone decides here: 5 is the leader, who gets a message and sends nothing, while 3
    // is a member who may leave.
    own.grade = 5;
    model->Member() = own;
    members->OnChildBtnClicked(CPaneID::Make({PFellowshipUIMember::kLeave}).get(), 0);
    EXPECT_EQ(Sent(156), 0);
    EXPECT_NE(host.boxes.back().find(u"원정대장으로 임명해야"), std::u16string::npos);
    // A member who confirms: 156 {id, 10} once and the popup closes.
    own.grade = 3;
    model->Member() = own;
    // This queued answer confirms the question that the leave button asks.
    host.answers = {true};
    members->OnChildBtnClicked(CPaneID::Make({PFellowshipUIMember::kLeave}).get(), 0);
    ASSERT_EQ(Sent(156), 1);
    // The id 77 is the one the popup was opened with, in four bytes, followed by the code for
    // leaving.
    EXPECT_EQ(LastBody(156), (std::vector<std::uint8_t> {77, 0, 0, 0, 10}));
    EXPECT_FALSE(popup->GetParent());
}

TEST_F(fellowship_Popups, TheOwnArrangementShowsTheSeasonStartNoticeOnce)
{
    CFellowship* screen = OpenOwnFellowship();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->ViewKind(), kFellowshipViewOwn);
    // The season start notice of the running season, once.
    EXPECT_TRUE(FellowshipNoticeFlags().startShown);
    EXPECT_NE(pm->GetRoot()->GetNthDescendant<PFellowshipLoginPopup>(0, true), nullptr);
}

TEST_F(fellowship_Popups, ComingBackFromTheRegionScreenShowsNoSeasonNoticeAgain)
{
    CFellowship* screen = OpenOwnFellowship();
    ASSERT_NE(screen, nullptr);
    PFellowshipLoginPopup* notice = pm->GetRoot()->GetNthDescendant<PFellowshipLoginPopup>(0, true);
    ASSERT_NE(notice, nullptr);
    // Closed first, so that a notice found at the end could only be a new one.
    notice->Close();
    // The region screen and back: the fellowship screen's initial update
    // runs again and asks for the own fellowship once more.
    PFellowshipSelect* select = OpenFellowshipRegionSelect();
    ASSERT_NE(select, nullptr);
    // Counted after the region screen has opened, so that its own requests are not taken for those
    // of the return.
    const int asked = Sent(157);
    select->Leave();
    EXPECT_GT(Sent(157), asked);
    EXPECT_TRUE(screen->IsVisible());
    // The same answer that came with the first notice arrives again; only the remembered flag
    // keeps a second one from opening.
    Answer(screen, ob2test::MakeFellowshipWholeTeam(ob2test::kFirstSampleFellowship));
    EXPECT_EQ(screen->ViewKind(), kFellowshipViewOwn);
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<PFellowshipLoginPopup>(0, true), nullptr)
        << "the start notice is shown once a run";
}
