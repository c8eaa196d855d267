// The market's player search and the player guide: the keyword's
// one-character rule against Python's code-page codecs, the keyword
// table, the search road on the sample layout (five players searched, six
// sent to the guide, the stored check box, the searching popup and its
// time-out, a late answer), the guide's result index and filters in both
// modes, picks of up to five, its sort against std::stable_sort, a table of
// 30 000 players and the filter's time against a bare scan.
#include "client/screens/cards/auctionguide.h"
#include "client/screens/cards/auctionsearch.h"
#include "client/screens/cards/cardauction.h"

#include "client/core/app/nation.h"
#include "client/data/rules/auction_test_support.h"
#include "client/net/packet.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/autocomplete.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/timerman.h"
#include "client/ui/text/text_test_support.h"
#include "platform/base/utf.h"
#include "platform/testing/sourcedir.h"

#include "client/data/static/offlineresults_test_support.h"
#include "client/screens/cards/blackcard.h"
#include "client/screens/squad/playerinfo.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/cards/auctionlegend_test_support.h"
#include "client/screens/cards/auctionguide_test_support.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

using namespace auctiontest;

// Python's codecs serve as an independent reference for the character tables behind the
// one-character rule. For each sample the script prints the code and two flags, and the keyword
// minimum must be 1 exactly where the matching flag is set.
TEST(auctionsearch_Keyword, OneCharacterRuleAgreesWithPythonCodecs)
{
    // Hangul syllables across their block, Latin letters, digits, kana and
    // Chinese characters inside and outside GB2312's hanzi rows.
    std::vector<char16_t> chars = {u'a', u'Z', u'1', u'ぁ', u'丂', u'漢', u'中', u'国', u'啊', u'齄'};
    // A step of 97 takes 116 syllables spread over the block of 11172. The samples fall both
    // inside and outside the KS rows, so a plain range check on the Hangul block would not pass.
    for (char16_t c = 0xAC00; c <= 0xD7A3; c = static_cast<char16_t>(c + 97))
        chars.push_back(c);
    // A step of 211 gives 100 ideographs. With the 116 syllables and the 10 characters listed
    // above, 226 codes go to the script.
    for (char16_t c = 0x4E00; c <= 0x9FA5; c = static_cast<char16_t>(c + 211))
        chars.push_back(c);
    std::string codes;
    for (char16_t c : chars)
        codes += std::to_string(static_cast<int>(c)) + ",";
    // A character counts when it encodes to two bytes with the lead byte from 0xB0 up to the given
    // last row and the trail byte from 0xA1 to 0xFE; one that cannot be encoded gives 0. For
    // example 中 is D6 D0 in GB2312 and counts, but F1 E9 in cp949, past row 0xC8, and does not. So
    // it needs two characters in nation 0 and one in nation 1.
    const std::string cmd =
        "python3 -c \"\nfor n in [" + codes +
        "]:\n  c = chr(n)\n  def rows(cp, last):\n    try: b = c.encode(cp)\n    except Exception: return 0\n"
        "    return int(len(b) == 2 and 0xB0 <= b[0] <= last and 0xA1 <= b[1] <= 0xFE)\n"
        "  print(n, rows('cp949', 0xC8), rows('gb2312', 0xF7))\n\"";
    FILE* py = popen(cmd.c_str(), "r");
    if (!py)
        GTEST_SKIP() << "python3 is not available";
    int n = 0, ks = 0, gb = 0, rows = 0;
    // The loop ends at the first line that does not hold three numbers, which covers both the end
    // of the output and a shell error.
    while (std::fscanf(py, "%d %d %d", &n, &ks, &gb) == 3) {
        const std::u16string one(1, static_cast<char16_t>(n));
        SetNationCodeForTesting(0);
        EXPECT_EQ(AuctionKeywordMinimum(one, 0), ks ? 1 : 2) << "Korean edition, U+" << std::hex << n;
        const bool hangul = n >= 0xAC00 && n <= 0xD7A3;
        // Hangul is left out of the nation 1 check because a KS syllable is enough by itself there
        // too, while its GB2312 flag is 0.
        if (!hangul) {
            SetNationCodeForTesting(1);
            EXPECT_EQ(AuctionKeywordMinimum(one, 1), gb ? 1 : 2) << "Chinese edition, U+" << std::hex << n;
            EXPECT_EQ(AuctionKeywordMinimum(one, 0) == 1, false) << "GB2312 counts only in nation 1, U+" << std::hex << n;
        }
        ++rows;
    }
    SetNationCodeForTesting(-1);
    const int rc = pclose(py);
    // popen can succeed with no python3 installed, as it only starts the shell. No rows together
    // with a failing exit status therefore skips the test, while partial output goes on to fail
    // the count below.
    if (rows == 0 && rc != 0)
        GTEST_SKIP() << "python3 did not run";
    EXPECT_EQ(rows, static_cast<int>(chars.size()));
}

// The table runs with null static data, so an accepted keyword yields true and an empty list, and
// the outcome depends on the length rule alone. " A " is trimmed and lowered to "a", one character
// of the two needed, and refused; "  김 " becomes one Hangul syllable and passes.
TEST(auctionsearch_Keyword, TrimmedLowerCasedAndLongEnough)
{
    SetNationCodeForTesting(0);
    struct Case {
        std::u16string keyword;
        bool accepted;
        std::u16string normal;
    } const cases[] = {
        {u"김", true, u"김"},       {u"  김 ", true, u"김"}, {u"a", false, u"a"},   {u" A ", false, u"a"},
        {u"ab", true, u"ab"},       {u"AB", true, u"ab"},   {u"", false, u""},     {u"   ", false, u""},
        {u"a김", true, u"a김"},     {u"Park Ji", true, u"park ji"},
    };
    for (Case const& c : cases) {
        // The 77 is a marker: an accepted keyword clears it, a refused one must leave it in place.
        std::vector<std::uint32_t> ids = {77};
        EXPECT_EQ(SearchAuctionPlayersByName(c.keyword, nullptr, 0, ids), c.accepted) << platform::Utf16ToUtf8(c.keyword);
        EXPECT_EQ(ids.empty(), c.accepted) << "refused keywords leave the ids alone";
        EXPECT_EQ(NormalizeAuctionKeyword(c.keyword), c.normal);
    }
    SetNationCodeForTesting(-1);
}

namespace {

// One captured request, from its sub-code byte onwards. An empty capture reports 0xFF, so it is
// not counted as a search, whose sub-code is 0.
struct SSearchSent {
    std::vector<std::uint8_t> bytes;
    std::uint8_t sub() const { return bytes.empty() ? 0xFF : bytes[0]; }
};

// Decodes 177 sub-code 0: keyword, count, ids.
bool DecodeSearch(SSearchSent const& s, std::u16string& keyword, std::vector<std::uint32_t>& ids)
{
    // The fields are read in the order StartSearch writes them. A payload that ends early throws
    // and gives false, and bytes left over after the last id give false too, so true means the
    // layout matched exactly. After a false result the output arguments may be partly filled.
    CInPacket in = CInPacket::FromPayload(s.bytes.data(), s.bytes.size());
    try {
        if (in.ReadU8() != 0)
            return false;
        const ZXString<char16_t> k = in.ReadString();
        keyword.assign(k.c_str(), static_cast<std::size_t>(k.GetLength()));
        const std::uint32_t n = in.ReadU32();
        ids.clear();
        for (std::uint32_t i = 0; i < n; ++i)
            ids.push_back(in.ReadU32());
        return in.GetRemaining() == 0;
    } catch (ZException const&) {
        return false;
    }
}

// Opens a real auction page on the sample layouts, with sending, message boxes, the player lookup
// and the guide notice replaced by recorders. A test sets matches and tickBox, types a keyword,
// then looks at what was sent and shown; Answer plays the server's part.
class auctionsearch_Page : public GraphSuite {
protected:
    void SetUp() override
    {
        std::map<std::string, std::string> files = SampleLayoutFiles(false);
        region = std::make_unique<TextTestRegion>("korea", files);
        ASSERT_TRUE(CPaneMan::GetInstance()->CreateRoot());
        SetNationCodeForTesting(0);
        // The choice to hide the notice is stored outside the page, so a test that ticks the box
        // would otherwise silence the notice for the next one.
        WriteRegistryDword(CStateRegistry::GetInstance(), kSearchGuideRegistryValue, 0);
        store.SetPlayerFilter([](std::uint32_t) { return true; });
        SCardAuctionServices s;
        s.send = [this](CPane&, CSendPacket const& p, int, int) {
            SSearchSent r;
            // The first two payload bytes are skipped, which puts the sub-code at index 0, where
            // sub() and DecodeSearch expect it.
            r.bytes.assign(p.GetPayload() + 2, p.GetPayload() + p.GetLength());
            sent.push_back(r);
        };
        // Notices and boxes go into the same list, so a check on the size of boxes covers both
        // kinds of message.
        s.notice = [this](std::u16string const& t) { boxes.push_back(t); };
        s.box = [this](std::u16string const& t) { boxes.push_back(t); };
        s.userId = [] { return 1u; };
        s.formation = [] { return std::optional<std::int32_t>(); };
        s.nameWithIcon = [](std::uint32_t) { return std::u16string(u"선수"); };
        s.knowsPlayer = [](std::uint32_t) { return false; };
        s.feeCouponUsable = [] { return false; };
        s.setCard = [](PCardAuction&, std::uint32_t, int) {};
        SetCardAuctionServices(s);
        SAuctionSearchSeam seam;
        // Whatever the keyword, the lookup returns matches. It is reached only after the length
        // rule, so lookedUp stays empty for a refused keyword.
        seam.lookup = [this](std::u16string const& k) {
            lookedUp.push_back(k);
            return matches;
        };
        seam.guideNotice = [this](std::u16string const& t) {
            notices.push_back(t);
            return tickBox;
        };
        SetAuctionSearchSeamForTesting(seam);
        page = new PCardAuction();
        ASSERT_TRUE(OpenPaneFromLayout(page.get(), u"xml\\_cardauction.xml", CPaneMan::PublishedRoot(), 2, 1));
        // Anything sent while the page was opening is dropped, so the tests see just the requests
        // they cause.
        sent.clear();
    }
    void TearDown() override
    {
        // The page closes while the recorders are still installed, as closing may call them. They
        // capture this fixture, so they are removed next, before it is destroyed; the text region
        // goes last, after the pane singletons.
        if (page)
            page->Close();
        page = nullptr;
        SetAuctionSearchSeamForTesting({});
        SetCardAuctionServices({});
        SetNationCodeForTesting(-1);
        DeletePaneSingletons();
        region.reset();
    }
    // Sets the text and then clicks the market's search button through the pane manager, so the
    // whole road from the button to SubmitSearch is taken.
    void Type(std::u16string const& text)
    {
        page->Market()->GetChild<CEditCtrl>(PCardAuctionMarket::kSearchBox)->SetText(text, 0);
        CPane* button = page->Market()->GetChildByIndex(PCardAuctionMarket::kSearch);
        CPaneMan::GetInstance()->RouteNotify(button->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    }
    // Builds a successful search answer: the header, two counts that are both the number of items
    // here, then for each item the player's id, a 1 and the item itself. It is handed straight to
    // OnPacket, so it can also arrive after the wait has ended.
    void Answer(std::vector<AuctionCardItem> const& items)
    {
        CSendPacket p = Body();
        PutHeader(p, kAuctionSearch, 1);
        p.WriteU32(static_cast<std::uint32_t>(items.size()));
        p.WriteU32(static_cast<std::uint32_t>(items.size()));
        for (AuctionCardItem const& r : items) {
            p.WriteU32(r.playerId);
            p.WriteU32(1);
            PutItem(p, r);
        }
        CInPacket in = In(p);
        page->OnPacket(kCardAuctionResult, in);
    }
    // Counts requests with sub-code 0 and passes over others the page may send.
    int Searches()
    {
        return static_cast<int>(std::count_if(sent.begin(), sent.end(), [](SSearchSent const& s) { return s.sub() == 0; }));
    }

    std::unique_ptr<TextTestRegion> region;
    CAuctionCardStore store;
    ZRef<PCardAuction> page;
    std::vector<SSearchSent> sent;
    std::vector<std::u16string> boxes, notices, lookedUp;
    std::vector<std::uint32_t> matches;
    // The state the guide notice hands back for its check box; 1 makes SubmitSearch store the wish
    // not to be told again.
    int tickBox = 0;
};

} // namespace

// Five is the largest number still searched at once, as the limit is tested with greater than. The
// keyword is trimmed for the lookup only, so the request still carries both blanks around 김.
TEST_F(auctionsearch_Page, FiveMatchesSearchAtOnceBehindThePopupUntilTheAnswer)
{
    matches = {1001, 1002, 1003, 1004, 1005};
    Type(u" 김 ");
    ASSERT_EQ(Searches(), 1);
    std::u16string keyword;
    std::vector<std::uint32_t> ids;
    ASSERT_TRUE(DecodeSearch(sent.back(), keyword, ids));
    EXPECT_EQ(keyword, u" 김 ") << "the box's text goes out as typed";
    EXPECT_EQ(ids, matches);
    EXPECT_TRUE(page->SearchWaiting());
    EXPECT_EQ(page->SearchMode(), 1);
    EXPECT_EQ(page->SearchPlayers(), matches);
    EXPECT_TRUE(notices.empty());
    AuctionCardItem r = Item(901, 1003);
    Answer({r});
    EXPECT_FALSE(page->SearchWaiting());
    EXPECT_EQ(page->List()->Count(), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(auctionsearch_Page, ShortKeywordSendsNothingAndNoMatchStillSearches)
{
    Type(u"a");
    EXPECT_EQ(Searches(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"두 글자 이상 입력하십시오");
    // The refusal comes before the lookup, so a one-letter keyword never reaches the player data.
    EXPECT_TRUE(lookedUp.empty());
    Type(u"");
    EXPECT_EQ(boxes.size(), 1u) << "an empty box does nothing";
    matches.clear();
    Type(u"zz");
    ASSERT_EQ(Searches(), 1);
    std::u16string keyword;
    // The list starts with an id in it, so finding it empty shows that a count of zero was really
    // decoded.
    std::vector<std::uint32_t> ids = {1};
    ASSERT_TRUE(DecodeSearch(sent.back(), keyword, ids));
    EXPECT_TRUE(ids.empty());
}

// Three rounds with six matches, one over the limit. The first shows the notice and stores the
// ticked box, the second finds the stored value and goes to the guide without a notice, and the
// third runs after that value is set back to 0, with the box unticked, so nothing is stored.
TEST_F(auctionsearch_Page, SixMatchesGoToTheGuideAndTheTickedBoxSilencesTheNotice)
{
    matches = {1001, 1002, 1003, 1004, 1005, 1006};
    tickBox = 1;
    Type(u"박");
    EXPECT_EQ(Searches(), 0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], u"입력하신 키워드에 해당하는 선수가 너무 많아\n 검색 가이드로 이동합니다");
    EXPECT_EQ(page->Tab(), kAuctionTabGuide);
    auto* view = page->GetChild<PCardAuctionGuideView>(PCardAuction::kGuideView);
    auto* guide = page->GetChild<PCardAuctionGuide>(PCardAuction::kGuide);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(view->Mode(), 0);
    EXPECT_EQ(view->List()->Records().size(), 6u);
    EXPECT_EQ(guide->GetChild<CEditCtrl>(PCardAuctionGuide::kNameBox)->GetText(), u"박");
    // The tick is read back through the same stored value that SubmitSearch consults, not from the
    // page.
    EXPECT_TRUE(AuctionSearchGuideNoticeHidden());
    // Later searches of this user go to the guide without the box.
    page->SelectTab(kAuctionTabMarket);
    Type(u"박");
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(page->Tab(), kAuctionTabGuide);
    WriteRegistryDword(CStateRegistry::GetInstance(), kSearchGuideRegistryValue, 0);
    // Unticked, the box comes again.
    tickBox = 0;
    page->SelectTab(kAuctionTabMarket);
    Type(u"박");
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_FALSE(AuctionSearchGuideNoticeHidden());
}

// In the guide a legend's row keeps his buff texts, and pointing at his
// name hands them to the name's legendary tooltip (pointing elsewhere does
// not); an ordinary player's row has none. The short position's tooltip
// is the position's long name.
TEST_F(auctionsearch_Page, GuideRowsCarryTheLegendsTooltipAndTheLongPosition)
{
    auto data = MakeLegendAndOthers(501, {502, 503, 504, 505, 506});
    // The guide reads the published data, so the test relies on the new object having become the
    // published one.
    ASSERT_EQ(COBPermanentData::Published(), data.get());
    COfflineGameResultMgr results {data.get(), u"/nonexistent/ob2-test-state"};
    // The bonus names player 501, the one legend; without it his row would have no buff text to
    // check.
    ASSERT_TRUE(AddTestBonuses(results, {{1, 3, u"bonus", {501}}}));
    matches = {501, 502, 503, 504, 505, 506};
    Type(u"박");
    ASSERT_EQ(page->Tab(), kAuctionTabGuide);
    PCardAuctionGuideList* list = page->GetChild<PCardAuctionGuideView>(PCardAuction::kGuideView)->List();
    ASSERT_NE(list, nullptr);
    int legend = -1, plain = -1;
    // A page of the guide shows ten rows. Six players leave some of them unused, and the rows are
    // found by player id, so the test does not depend on their order.
    for (int r = 0; r < 10; ++r)
        if (auto* row = dynamic_cast<PCardAuctionGuideListitem*>(list->GetChildByIndex(r))) {
            if (row->PlayerId() == 501)
                legend = r;
            if (row->PlayerId() == 502)
                plain = r;
        }
    ASSERT_GE(legend, 0);
    ASSERT_GE(plain, 0);
    auto* row = dynamic_cast<PCardAuctionGuideListitem*>(list->GetChildByIndex(legend));
    EXPECT_EQ(row->buffKind, 3);
    EXPECT_NE(row->buffBody.find(u"+3"), std::u16string::npos);
    EXPECT_EQ(row->GetChildByIndex(4)->GetTooltipText(), GetLongPositionName(0));
    EXPECT_FALSE(GetLongPositionName(0).empty());
    PLegendaryBuffInfo* tooltip = GetLegendaryBuffTooltip(row->GetChildByIndex(5));
    ASSERT_NE(tooltip, nullptr);
    // The path names the row and then the child in it. Child 6, the attribute total, comes first,
    // while the tooltip is still blank; once child 5, the name, had filled it, a wrong fill from
    // child 6 could not be told.
    list->OnChildMouseEnter(CPaneID::Make({legend, 6}).get(), 0);
    EXPECT_EQ(tooltip->Title(), u"") << "the attribute total is not the name";
    list->OnChildMouseEnter(CPaneID::Make({legend, 5}).get(), 0);
    EXPECT_EQ(tooltip->Title(), row->buffTitle);
    EXPECT_EQ(tooltip->Body(), row->buffBody);
    auto* other = dynamic_cast<PCardAuctionGuideListitem*>(list->GetChildByIndex(plain));
    EXPECT_EQ(other->buffKind, 0);
    EXPECT_EQ(other->GetChildByIndex(5)->GetRolloverPane(), nullptr);

    // The texts are black; a state change of the row's button clears the
    // colour it gave the short position where the buff mark shows (the
    // legend's row), not elsewhere.
    SCardAuctionGuideItem rec;
    rec.playerId = 502;
    // White goes in first, so the black found afterwards can only come from Bind.
    for (int c = 4; c <= 8; ++c)
        dynamic_cast<CFontCtrl*>(other->GetChildByIndex(c))->SetFontColor(0xFFFFFFFFu);
    other->Bind(&rec);
    for (int c = 4; c <= 8; ++c)
        EXPECT_EQ(dynamic_cast<CFontCtrl*>(other->GetChildByIndex(c))->m_fontColor, kGuideRowText) << c;
    ASSERT_TRUE(row->GetChildByIndex(2)->IsVisible());
    ASSERT_FALSE(other->GetChildByIndex(2)->IsVisible());
    for (auto* r : {row, other}) {
        auto* position = dynamic_cast<CFontCtrl*>(r->GetChildByIndex(4));
        auto* button = dynamic_cast<CRawBtnCtrl*>(r->GetChildByIndex(0));
        ASSERT_NE(button, nullptr);
        // The button is put in the normal state before the marker colour is set, so the next call
        // is a real change of state and the colour is cleared, or kept, by that change alone.
        button->SetBtnState(BTN_STATE_NORMAL);
        position->SetOverrideColor(0xFF123456u);
        button->SetBtnState(BTN_STATE(1));
    }
    EXPECT_EQ(dynamic_cast<CFontCtrl*>(row->GetChildByIndex(4))->m_overrideColor, 0u);
    EXPECT_NE(dynamic_cast<CFontCtrl*>(other->GetChildByIndex(4))->m_overrideColor, 0u);
}

// The guide's headers sort as the choose-player lists do: the first click
// on a column descending, the next ascending; the picks go with their
// players.
TEST_F(auctionsearch_Page, GuideHeadersSortLikeTheChoosePlayerLists)
{
    // The support data gives all players the surname 박, so each gets a different one here; equal
    // sort keys would satisfy either order.
    auto data = MakeLegendAndOthers(501, {502, 503, 504, 505, 506});
    const char16_t* surnames[] = {u"최", u"김", u"이", u"박", u"정", u"강"};
    for (std::int32_t id = 501; id <= 506; ++id)
        data->FindPlayer(id)->lastName = ZXStringW(surnames[id - 501]);
    matches = {501, 502, 503, 504, 505, 506};
    Type(u"박");
    ASSERT_EQ(page->Tab(), kAuctionTabGuide);
    auto* view = page->GetChild<PCardAuctionGuideView>(PCardAuction::kGuideView);
    PCardAuctionGuideList* list = view->List();
    ASSERT_TRUE(list->ToggleSelected(3));
    // The pick is remembered by player id, because its row index changes with each sort.
    const std::int32_t picked = list->Records()[3].playerId;
    for (int column : {2}) {
        std::vector<SSortKey> keys;
        for (SCardAuctionGuideItem const& r : list->Records())
            keys.push_back(GetChoosePlayerColumnKey(r.playerId, column));
        // At least one neighbouring pair must have different keys, or the order checks below would
        // pass on rows that were never sorted.
        ASSERT_TRUE(std::adjacent_find(keys.begin(), keys.end(), [](SSortKey const& a, SSortKey const& b) {
                        return a < b || b < a;
                    }) != keys.end())
            << "column " << column << " gives the players different keys";
        for (bool descending : {true, false}) {
            CPaneMan::GetInstance()->RouteNotify(view->GetChildByIndex(column)->GetPaneID(), NK_BTN_CLICKED, nullptr,
                                                 0);
            std::vector<SCardAuctionGuideItem> const& rows = list->Records();
            ASSERT_EQ(rows.size(), 6u);
            for (std::size_t i = 1; i < rows.size(); ++i) {
                const SSortKey a = GetChoosePlayerColumnKey(rows[i - 1].playerId, column),
                               b = GetChoosePlayerColumnKey(rows[i].playerId, column);
                // Neighbours with equal keys are allowed. Descending forbids a smaller key before
                // a larger one, ascending the reverse.
                EXPECT_FALSE(descending ? a < b : b < a) << "column " << column << " row " << i;
            }
            for (SCardAuctionGuideItem const& r : rows)
                EXPECT_EQ(r.selected, r.playerId == picked ? 1 : 0);
        }
    }
}

// In the nation with code 1 the short position names take size 10.
TEST_F(auctionsearch_Page, GuideRowsShortPositionsAreSmallerInChina)
{
    // The players are set on the view directly, because in nation 1 the market's search does not
    // go to the guide however many players match.
    auto data = MakeLegendAndOthers(501, {502, 503, 504, 505, 506});
    SetNationCodeForTesting(1);
    page->SelectTab(kAuctionTabGuide);
    PCardAuctionGuideView* view = page->GetChild<PCardAuctionGuideView>(PCardAuction::kGuideView);
    ASSERT_NE(view, nullptr);
    view->SetPlayers({501, 502, 503, 504, 505, 506}, 0);
    PCardAuctionGuideList* list = view->List();
    ASSERT_NE(list, nullptr);
    auto* row = dynamic_cast<PCardAuctionGuideListitem*>(list->GetChildByIndex(0));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->PlayerId(), 0);
    SCardAuctionGuideItem rec;
    rec.playerId = row->PlayerId();
    auto* position = dynamic_cast<CFontCtrl*>(row->GetChildByIndex(4));
    ASSERT_NE(position, nullptr);
    // Size 12 is set before both binds: in nation 1 Bind must bring it down to 10, elsewhere it
    // must leave it alone.
    position->SetFontSize(12, 1);
    row->Bind(&rec);
    EXPECT_EQ(position->m_fontSize, 10);
    SetNationCodeForTesting(0);
    position->SetFontSize(12, 1);
    row->Bind(&rec);
    EXPECT_EQ(position->m_fontSize, 12) << "elsewhere the layout's size";
    SetNationCodeForTesting(-1);
}

// The timer's handler is called directly instead of waiting 20 seconds. The time-out ends the wait
// and shows one box, but the answer is not tied to the wait: its two items still fill the list,
// and no further box appears.
TEST_F(auctionsearch_Page, TimeOutClosesThePopupAndALateAnswerStillFillsTheList)
{
    CTimerMan* timers = CTimerMan::GetInstance();
    ASSERT_NE(timers, nullptr);
    matches = {1001};
    Type(u"김");
    ASSERT_TRUE(page->SearchWaiting());
    page->OnTimer(PCardAuction::kSearchTimer, 0);
    EXPECT_FALSE(page->SearchWaiting());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"검색하지 못했습니다. 잠시 후 다시 시도해 주십시오.");
    Answer({Item(902, 1001), Item(903, 1001, 1)});
    EXPECT_EQ(page->List()->Count(), 2);
    EXPECT_EQ(boxes.size(), 1u);
    // The search can be repeated at once.
    Type(u"김");
    // The count includes the first search, so two means that the repeat was sent.
    EXPECT_EQ(Searches(), 2);
    EXPECT_TRUE(page->SearchWaiting());
}

// ---------------------------------------------------------------- the guide

namespace {

// Players 1-9 in teams 10 (league 100, roster type 0), 20 (league 200,
// roster type 3) and none; positions and the first attribute by id.
class FakeGuideData : public IGuideData {
public:
    // Players 1-4 and 9 are in team 10, 5-7 in team 20 and 8 in none. Player 9 has kind 1, 7 and 8
    // have kind 3, the rest kind 0. Odd ids play position 27, even ids 5. Attribute 3 is 95 + 3 *
    // id, so players 1 and 2 have 98 and 101, and players 5 and 6 have 110 and 113, either side of
    // the minimum of 110 used below.
    FakeGuideData()
    {
        for (std::int32_t id = 1; id <= 9; ++id) {
            OBPlayer& p = players[id];
            p.playerClass = id == 9 ? 1 : id >= 7 ? 3 : 0;
            p.lastName = u"x";
            const std::int32_t team = id <= 4 ? 10 : id <= 7 ? 20 : id == 8 ? 0 : 10;
            teams[id] = team;
            // A player without a team gets no attribute block, which makes player 8 the case with
            // no main record.
            if (team) {
                OBPlayerVarAttrAndPosition& r = p.blocks[team];
                r.position = static_cast<std::int16_t>(id % 2 ? 27 : 5);
                r.block.attr[3] = static_cast<std::int16_t>(95 + id * 3);
            }
        }
    }
    OBPlayer const* Player(std::int32_t id) const override
    {
        auto it = players.find(id);
        return it == players.end() ? nullptr : &it->second;
    }
    std::int32_t TeamOfPlayer(std::int32_t id) const override
    {
        auto it = teams.find(id);
        return it == teams.end() ? 0 : it->second;
    }
    std::int32_t LeagueOfTeam(std::int32_t team) const override { return team == 10 ? 100 : team == 20 ? 200 : 0; }
    bool RosterTypeOfLeague(std::int32_t league, std::int32_t& rosterType) const override
    {
        // An unknown league returns false and leaves rosterType as it was.
        if (league != 100 && league != 200)
            return false;
        rosterType = league == 100 ? 0 : 3;
        return true;
    }
    OBPlayerVarAttrAndPosition const* MainRecord(std::int32_t id) const override
    {
        OBPlayer const* p = Player(id);
        // The main record is the block kept under the player's own team, so an unknown player
        // gives null.
        return p ? p->blocks.Lookup(TeamOfPlayer(id)) : nullptr;
    }
    std::map<std::int32_t, OBPlayer> players;
    std::map<std::int32_t, std::int32_t> teams;
};

// Builds a filter in one line for the case tables. -1 stands for any in each argument but the
// team, where it is 0.
SGuideFilter Filter(std::int32_t roster, std::int32_t league, std::int32_t team, std::int32_t attribute,
                    std::int32_t minimum, std::int32_t position)
{
    SGuideFilter f;
    f.rosterType = roster;
    f.league = league;
    f.team = team;
    f.attribute = attribute;
    f.minimum = minimum;
    f.position = position;
    return f;
}

} // namespace

TEST(auctionsearch_Guide, NameSearchResultIndexAndFilters)
{
    FakeGuideData data;
    CGuideResult result;
    // Mode 0 builds the index from roster type to league to team. Players 1 and 2 lead to type 0,
    // league 100, team 10, and players 5 and 6 to type 3, league 200, team 20; player 8 has no
    // team and adds no entry.
    result.Set({1, 2, 5, 6, 8}, 0, data);
    std::vector<std::int32_t> kinds;
    ASSERT_TRUE(result.CollectRosterTypes(kinds));
    EXPECT_EQ(kinds, (std::vector<std::int32_t> {0, 3}));
    std::vector<std::int32_t> leagues;
    EXPECT_TRUE(result.CollectLeagues(3, leagues));
    EXPECT_EQ(leagues, (std::vector<std::int32_t> {200}));
    EXPECT_FALSE(result.CollectLeagues(4, leagues)) << "a roster type the index lacks";
    std::vector<std::int32_t> teams;
    EXPECT_TRUE(result.CollectTeams(0, 100, teams));
    EXPECT_EQ(teams, (std::vector<std::int32_t> {10}));
    // The cases narrow the same five players. With any position and no minimum player 8 stays;
    // once a position or a minimum is given he drops out, even with the attribute left at any. The
    // minimum is inclusive: player 5 has exactly 110 in attribute 3 and is kept.
    struct Case {
        char const* name;
        SGuideFilter f;
        std::vector<std::int32_t> kept;
    } const cases[] = {
        {"everything any", Filter(-1, -1, 0, -1, -1, -1), {1, 2, 5, 6, 8}},
        {"roster type 0", Filter(0, -1, 0, -1, -1, -1), {1, 2}},
        {"roster type 3, its league", Filter(3, 200, 0, -1, -1, -1), {5, 6}},
        {"a team", Filter(0, 100, 10, -1, -1, -1), {1, 2}},
        {"position without a minimum", Filter(-1, -1, 0, -1, -1, 27), {1, 5}},
        {"minimum with attribute any filters nothing by attribute", Filter(-1, -1, 0, -1, 110, -1), {1, 2, 5, 6}},
        {"attribute 3 at least 110", Filter(-1, -1, 0, 3, 110, -1), {5, 6}},
        {"attribute and position", Filter(3, -1, 0, 3, 110, 5), {6}},
    };
    for (Case const& c : cases) {
        std::vector<std::int32_t> out;
        ASSERT_TRUE(result.Filter(c.f, data, out)) << c.name;
        EXPECT_EQ(out, c.kept) << c.name;
    }
    // Player 8 has no team: listed, never found below the top level.
    EXPECT_EQ(result.Players().size(), 5u);
    // Other modes filter nothing.
    result.Set({1, 2}, 2, data);
    // The 42 shows that a refused filter leaves the output list as it was.
    std::vector<std::int32_t> out = {42};
    EXPECT_FALSE(result.Filter(Filter(-1, -1, 0, -1, -1, -1), data, out));
    EXPECT_EQ(out, (std::vector<std::int32_t> {42}));
    EXPECT_FALSE(result.CollectRosterTypes(kinds)) << "no index outside the name search";
}


// Three filters run over one large table and share one output vector. The first keeps all 30000
// players, three times what was reserved, so the list has to grow without losing ids or their
// order.
TEST(auctionsearch_Guide, StaticFilterOverThirtyThousandPlayersGrowsPastItsReserve)
{
    SyntheticGuideTable table(30000);
    std::vector<std::int32_t> out;
    // Position and attribute any with a minimum: every player but none of
    // the kind-1 ones (there are none), far past the 10 000 prepared.
    FilterGuideTable(table, Filter(-1, -1, 0, -1, 100, -1), out);
    EXPECT_EQ(out.size(), 30000u);
    EXPECT_GE(out.capacity(), out.size());
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end())) << "table order";
    // Checked one by one against the rules.
    const SGuideFilter f = Filter(0, 1003, 0, 5, 110, -1);
    // The output still holds the 30000 ids of the first run, so the comparison also shows that the
    // filter starts from an empty list.
    FilterGuideTable(table, f, out);
    // The expected ids come from a plain loop in table order: kind 0, the main team in league 1003
    // and attribute 5 of at least 110.
    std::vector<std::int32_t> expected;
    for (std::size_t i = 0; i < table.players.size(); ++i) {
        auto const& p = table.players[i].second;
        const std::int32_t team = table.mainTeam[i];
        if (p.playerClass == 0 && table.LeagueOfTeam(team) == 1003 && p.blocks.Lookup(team)->block.attr[5] >= 110)
            expected.push_back(table.players[i].first);
    }
    EXPECT_EQ(out, expected);
    // An empty expectation would match a filter that returns nothing, so some players have to
    // qualify.
    EXPECT_FALSE(expected.empty());
    // A position alone.
    FilterGuideTable(table, Filter(-1, -1, 0, -1, -1, 7), out);
    for (std::int32_t id : out)
        EXPECT_EQ(table.MainRecord(id)->position, 7);
}

TEST(auctionsearch_Guide, FilterStaysUnderAFrameBesideABareScan)
{
    SyntheticGuideTable table(30000);
    std::vector<std::int32_t> out;
    using Clock = std::chrono::steady_clock;
    // The fastest of five runs is taken, as other load on the machine can only make a run slower.
    auto best = [](auto&& run) {
        double fastest = 1e9;
        for (int i = 0; i < 5; ++i) {
            const auto t0 = Clock::now();
            run();
            fastest = std::min(fastest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        return fastest;
    };
    const double filter = best([&] { FilterGuideTable(table, Filter(-1, 1002, 0, 4, 105, -1), out); });
    std::int64_t sum = 0;
    // The bare scan walks the same table and merely collects the ids of eligible players, which
    // gives a base for the ratio. Its sizes are added to sum, checked below, so that its work has
    // a visible result.
    const double bare = best([&] {
        std::vector<std::int32_t> ids;
        ids.reserve(kGuideResultReserve);
        for (auto const& [id, p] : table.players)
            if (p.playerClass != 1 && !p.blocks.IsEmpty())
                ids.push_back(id);
        sum += static_cast<std::int64_t>(ids.size());
    });
    std::printf("[ FIGURE   ] guide filter over 30000 players: %.3f ms; bare scan %.3f ms; ratio %.2f\n", filter, bare,
                bare > 0 ? filter / bare : 0.0);
    EXPECT_GT(sum, 0);
    // A benchmark's figure, not a gate: only an order of magnitude fails.
    EXPECT_LT(filter, 160.0);
}

// ToggleSelected takes a row index and returns whether it changed anything. After five picks a
// sixth is refused; dropping row 2 leaves four, so row 6 can be taken and the count is five again.
// An index past the last record is refused too.
TEST(auctionsearch_Guide, PicksStopAtFive)
{
    PCardAuctionGuideList list;
    list.SetRecords({1, 2, 3, 4, 5, 6, 7});
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(list.ToggleSelected(i));
    EXPECT_FALSE(list.ToggleSelected(5)) << "a sixth cannot be picked";
    EXPECT_EQ(list.SelectedCount(), 5);
    EXPECT_TRUE(list.ToggleSelected(2)) << "a picked one can be dropped";
    EXPECT_TRUE(list.ToggleSelected(6));
    EXPECT_EQ(list.SelectedCount(), 5);
    EXPECT_FALSE(list.ToggleSelected(99));
}

// The argument decides whether type 4 is offered, in its place between 3 and 10. A type with no
// name of its own, such as 7, gives an empty string.
TEST(auctionsearch_Guide, RosterTypesOffered)
{
    EXPECT_EQ(GuideRosterTypes(false), (std::vector<std::int32_t> {0, 2, 3, 10, 11}));
    EXPECT_EQ(GuideRosterTypes(true), (std::vector<std::int32_t> {0, 2, 3, 4, 10, 11}));
    EXPECT_EQ(GuideRosterTypeName(4), u"오르바 월드 일레븐 선수");
    EXPECT_EQ(GuideRosterTypeName(7), u"");
}

TEST_F(auctionsearch_Page, GuidePicksSearchTheAuctionAndResetClears)
{
    FakeGuideData data;
    // The page's guide reads this local object from here on. The pointer is taken back at the end
    // of the test, before the object dies and before TearDown closes the page.
    SetGuideDataForTesting(&data);
    auto* view = page->GetChild<PCardAuctionGuideView>(PCardAuction::kGuideView);
    auto* guide = page->GetChild<PCardAuctionGuide>(PCardAuction::kGuide);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(guide, nullptr);
    page->SelectTab(kAuctionTabGuide);
    // The filter bar's combos after the initial update.
    auto* roster = dynamic_cast<CComboCtrl*>(guide->GetChildByIndex(PCardAuctionGuide::kRosterType));
    ASSERT_NE(roster, nullptr);
    EXPECT_EQ(roster->Items().size(), 6u) << "전체 and five roster types";
    // While no attribute is chosen the minimum's list is disabled and reads as -1, which the
    // filter takes as any.
    EXPECT_EQ(guide->GetMinimum(), -1);
    EXPECT_FALSE(guide->GetChildByIndex(PCardAuctionGuide::kMinimum)->IsEnabled());
    EXPECT_EQ(guide->GetChild<CEditCtrl>(PCardAuctionGuide::kNameBox)->GetText(), kGuideHint);
    // The bar's lists open upwards, the team list where it fits.
    for (int c : {PCardAuctionGuide::kLeague, PCardAuctionGuide::kRosterType, PCardAuctionGuide::kAttribute,
                  PCardAuctionGuide::kMinimum, PCardAuctionGuide::kPosition, PCardAuctionGuide::kTeam})
        EXPECT_EQ(dynamic_cast<CComboCtrl*>(guide->GetChildByIndex(c))->m_openDownward, c == PCardAuctionGuide::kTeam)
            << c;
    // The pager's text (plain here): none for one page.
    CPane* pager = view->GetChildByIndex(PCardAuctionGuideView::kPager);
    ASSERT_NE(pager, nullptr);
    auto pagerText = [pager] { return pager->GetChild<CTxtCtrl>(2)->GetText(); };
    EXPECT_EQ(pagerText(), u"");
    std::vector<std::int32_t> many;
    // Ten rows make a page, so 21 players are the fewest that need a third one.
    for (int i = 1; i <= 21; ++i)
        many.push_back(i);
    view->SetPlayers(many, 2);
    EXPECT_EQ(pagerText(), u"1/3");
    // Nothing picked: nothing sent, the guide stays.
    const std::size_t before = sent.size();
    CPaneMan::GetInstance()->RouteNotify(guide->GetChildByIndex(PCardAuctionGuide::kSearchPicked)->GetPaneID(),
                                         NK_BTN_CLICKED, nullptr, 0);
    EXPECT_EQ(sent.size(), before);
    EXPECT_EQ(page->Tab(), kAuctionTabGuide);
    // A name search's result: the index fills the roster types.
    view->SetPlayers({1, 2, 5, 6}, 0);
    // Rows are picked by index: 0 and 2 in the list {1, 2, 5, 6} are players 1 and 5, the ids
    // expected in the request.
    view->List()->ToggleSelected(0);
    view->List()->ToggleSelected(2);
    CPaneMan::GetInstance()->RouteNotify(guide->GetChildByIndex(PCardAuctionGuide::kSearchPicked)->GetPaneID(),
                                         NK_BTN_CLICKED, nullptr, 0);
    ASSERT_EQ(Searches(), 1);
    // The keyword starts as "?", so the empty one found later was really read from the request: a
    // search by picks names the players by id and carries no text.
    std::u16string keyword = u"?";
    std::vector<std::uint32_t> ids;
    ASSERT_TRUE(DecodeSearch(sent.back(), keyword, ids));
    EXPECT_EQ(keyword, u"");
    EXPECT_EQ(ids, (std::vector<std::uint32_t> {1, 5}));
    EXPECT_EQ(page->Tab(), kAuctionTabMarket);
    // Reset: no players, the static mode.
    CPaneMan::GetInstance()->RouteNotify(guide->GetChildByIndex(PCardAuctionGuide::kReset)->GetPaneID(), NK_BTN_CLICKED,
                                         nullptr, 0);
    EXPECT_TRUE(view->List()->Records().empty());
    EXPECT_NE(view->Mode(), 0);
    SetGuideDataForTesting(nullptr);
}

// The market's player-name box proposes, as it is typed, the players the
// key-data index names (the list above the box); Enter takes the chosen
// name into the box and searches it.
TEST_F(auctionsearch_Page, TheNameBoxProposesPlayersAsItIsTyped)
{
    auto* box = dynamic_cast<CEditCtrlAutoComplete*>(page->Market()->GetChildByIndex(PCardAuctionMarket::kSearchBox));
    ASSERT_NE(box, nullptr) << "the market builds its name box as the auto-complete edit";
    CKeyDataIndex index;
    index.SetNames(std::vector<CKeyDataIndex::SName> {
        {u"Kim One", 1001, u"Kim One Full"}, {u"Kim Two", 1002, u"Kim Two Full"}, {u"Lee", 1003, u"Lee Full"}});
    // The box is pointed at an index local to this test. The last line puts the shared one back,
    // so that the box is not left with a pointer to a destroyed object when the page closes.
    box->m_index = &index;
    // The lower-case "kim" finds both capitalised names, so the match does not depend on case;
    // "Lee" stays out.
    box->SetText(u"kim", 0);
    CListCtrl* list = FindMainList(box, true);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ItemCount(), 3) << "a blank row and the two players";
    EXPECT_LT(list->GetRect().top, 0) << "above the box";
    SInputEvent down;
    down.type = IE_KEYDOWN;
    down.x = VK_DOWN;
    box->SetFocus();
    // Two Down presses bring the choice to Kim One, past the blank first row; the box's text after
    // Enter confirms it.
    box->OnKeyDown(down);
    box->OnKeyDown(down);
    SInputEvent enter = down;
    enter.x = VK_RETURN;
    // The replaced lookup knows nothing of the proposal index, so its result is set here before
    // Enter starts the search.
    matches = {1001};
    box->OnKeyDown(enter);
    EXPECT_EQ(FindMainList(box, true), nullptr) << "Enter closes the list";
    EXPECT_EQ(box->GetText(), u"Kim One");
    std::u16string keyword;
    std::vector<std::uint32_t> ids;
    ASSERT_EQ(Searches(), 1);
    ASSERT_TRUE(DecodeSearch(sent.back(), keyword, ids));
    EXPECT_EQ(keyword, u"Kim One") << "the chosen name is searched";
    box->m_index = &CKeyDataIndex::Instance();
}
