// The notice pane on small test layouts, headless: the rows the list builds
// from the news board and the notice items, the filler row and the scroll
// controls, the description of the selected row, which messages rebuild
// which half, the booster's refresh on the fake timer clock and the
// card-auction requests the pane sends when it opens.
#include "client/ui/notice/noticepanes.h"

#include "client/data/managers/clientutil.h"
#include "client/data/managers/newsboard.h"
#include "client/net/packet.h"
#include "client/screens/login/login_test_support.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/notice/noticeitems.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Both clocks are globals that the fixture does not reset, so the tests depend on differences.
// This one counts milliseconds for the timers; the one below counts seconds for the request limit.
int g_noticeClock = 0;
std::int64_t g_noticeSeconds = 1000;

// A child's index is its place in the layout, so the order here must follow the enum in
// CNoticeDescScroll: picture 0, title 1, text 2, up 3, down 4, thumb 5.
constexpr char kDescLayout[] = "<pane width=290 height=300>"
                               "<img x=0 y=0 width=20 height=20 visible=1 imgpath='b\\0.tga'/>"
                               "<txt x=30 y=0 width=240 height=20 visible=1/>"
                               "<txt x=0 y=30 width=260 height=130 visible=1 lineheight=12/>"
                               "<btn x=270 y=30 width=20 height=20 visible=1 imgpath='b\\0.tga'/>"
                               "<btn x=270 y=240 width=20 height=20 visible=1 imgpath='b\\0.tga'/>"
                               "<btn x=270 y=50 width=20 height=20 visible=1 imgpath='b\\0.tga'/>"
                               "</pane>";
// The rows come first as child 0, then up, down and thumb. The up button ends at 20, the down
// button starts at 260 and the thumb is 20 high, which leaves it 220 to travel.
constexpr char kListLayout[] = "<pane width=290 height=300>"
                               "<inr pane=_noticerows x=0 y=0 visible=1/>"
                               "<btn x=270 y=0 width=20 height=20 visible=1 imgpath='b\\0.tga'/>"
                               "<btn x=270 y=260 width=20 height=20 visible=1 imgpath='b\\0.tga'/>"
                               "<btn x=270 y=20 width=20 height=20 visible=1 imgpath='b\\0.tga'/>"
                               "</pane>";
// The mark and both buttons start hidden, so a test that finds one visible knows that the row's
// record switched it on.
constexpr char kRowLayout[] = "<pane width=260 height=30>"
                              "<btn x=0 y=0 width=200 height=30 visible=1 imgpath='b\\0.tga'/>"
                              "<img x=200 y=0 width=10 height=10 visible=0 imgpath='b\\0.tga'/>"
                              "<btn x=210 y=0 width=20 height=20 visible=0 imgpath='b\\0.tga'/>"
                              "<btn x=230 y=0 width=20 height=20 visible=0 imgpath='b\\0.tga'/>"
                              "</pane>";

// Stands in for the game state the notices ask about. The defaults describe a clean line-up
// outside a PC room, and Random gives 0 so that any choice made with it repeats from run to run.
struct NoticePaneHost : INoticeHost {
    bool pcRoom = false, booster = false;
    int lineup = 1;
    std::int32_t boosterSeconds = 0;
    bool IsPCRoom() override { return pcRoom; }
    bool IsBoosterActive() override { return booster; }
    std::int32_t BoosterSecondsLeft() override { return boosterSeconds; }
    int ValidateLineup() override { return lineup; }
    std::uint32_t Random(std::uint32_t) override { return 0; }
};

class noticepanes_Pane : public GraphSuite {
protected:
    // Everything a pane consults when it opens is installed first: layouts, root pane, both
    // clocks, connection and notice host. The board starts empty, so a test that calls no Board
    // gets notices alone.
    void SetUp() override
    {
        auto files = TestDialogFiles();
        files["xml/_noticedesc.xml"] = kDescLayout;
        files["xml/_noticelist.xml"] = kListLayout;
        std::string rows = "<pane width=260 height=240>";
        // One control for each row the list registers, 30 apart: from y 0 to y 210 in a pane 240
        // high.
        for (int i = 0; i < kNoticeListRows; ++i)
            rows += "<inr sel=0 pane=_noticerow x=0 y=" + std::to_string(i * 30) + " visible=1/>";
        files["xml/_noticerows.xml"] = rows + "</pane>";
        files["xml/_noticerow.xml"] = kRowLayout;
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        CTimerMan::SetClock([] { return g_noticeClock; });
        SetRequestClockForTesting([] { return g_noticeSeconds; });
        SetClientConnectionForTesting(&connection);
        SetNoticeHost(&host);
        SLeagueNewsBoard::GetInstance()->news.RemoveAll();
    }
    void TearDown() override
    {
        // The pane goes first, while the singletons and the host it uses still exist. The
        // connection and host are members of the fixture, so the global pointers to them must be
        // cleared before it is destroyed.
        notice = nullptr;
        SLeagueNewsBoard::GetInstance()->news.RemoveAll();
        GetNoticeItems().RemoveAll();
        SetNoticeHost(nullptr);
        SetClientConnectionForTesting(nullptr);
        SetRequestClockForTesting(nullptr);
        CTimerMan::SetClock(nullptr);
        DeletePaneSingletons();
        region.reset();
    }
    // News items 0 .. n-1 on the board, those below `published` on display.
    static void Board(int n, int published)
    {
        // Changes the board alone. The list keeps its old rows until a message makes it rebuild,
        // and some tests rely on that gap.
        auto& news = SLeagueNewsBoard::GetInstance()->news;
        news.RemoveAll();
        for (int i = 0; i < n; ++i) {
            ZRef<CLeagueNews> item = MakeLeagueNews(i);
            // With n 70 and published 5, items 0 to 4 are on display and the other 65 must be
            // skipped by the list.
            item->published = i < published ? 1 : 0;
            news.Add(item);
        }
    }
    void Open()
    {
        notice = new PNotice();
        // The order of the children gives picture 0, description 1 and list 2, as the ids
        // registered by PNotice require.
        ASSERT_EQ(LoadLayoutText(notice,
                                 u"<pane width=600 height=300>"
                                 u"<img x=0 y=0 width=10 height=10 visible=1 imgpath='b\\0.tga'/>"
                                 u"<inr sel=0 pane=_noticedesc x=0 y=0 visible=1/>"
                                 u"<inr sel=0 pane=_noticelist x=300 y=0 visible=1/>"
                                 u"</pane>",
                                 u"notice", pm->GetRoot(), 0, -1, 0),
                  1);
        ASSERT_NE(notice->Description(), nullptr);
        ASSERT_NE(notice->ListPane(), nullptr);
        ASSERT_NE(notice->ListPane()->List(), nullptr);
        ASSERT_EQ(notice->ListPane()->List()->Rows(), 8);
        // The list pane builds its rows and the pane sends its requests during this call, so the
        // host, board and clocks must be set up before Open.
        notice->InitialUpdateAll();
    }
    PNoticeList* List() { return notice->ListPane()->List(); }
    std::vector<std::pair<int, int>> Rows()
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& r : List()->Items())
            out.push_back({r->kind, r->index});
        return out;
    }
    bool ScrollShown(CPane* pane, int up, int down, int thumb)
    {
        bool a = pane->GetChildByIndex(up)->IsVisible(), b = pane->GetChildByIndex(down)->IsVisible(),
             c = pane->GetChildByIndex(thumb)->IsVisible();
        // The three controls are switched together, so one that differs is a failure in itself;
        // after that any of them can give the answer.
        EXPECT_TRUE(a == b && b == c);
        return a;
    }
    std::u16string Title() { return notice->Description()->GetChild<CTxtCtrl>(CNoticeDescScroll::kTitle)->GetText(); }
    std::u16string Description() { return notice->Description()->GetContent()->GetText(); }
    static void Packet(CPane* pane, int id)
    {
        // The message goes to one half directly instead of through the pane tree, which lets a
        // test tell which half reacts. The four payload bytes give the packet something a handler
        // could have read.
        CSendPacket out(static_cast<std::uint16_t>(id));
        out.WriteU32(0x01020304);
        CInPacket in(out);
        const std::uint32_t at = in.GetReadPos();
        EXPECT_EQ(pane->OnPacket(id, in), 0) << id;
        EXPECT_EQ(in.GetReadPos(), at) << "the message stays readable for the other panes";
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    NoticePaneHost host;
    CRecordingConnection connection;
    ZRef<PNotice> notice;
};

} // namespace

// A clean squad brings two notices (next match, uniform cards); with five
// news items on display that is seven rows, with six it is eight and a
// filler row follows.
TEST_F(noticepanes_Pane, SevenRowsScrollNotEightAddAFillerAndScroll)
{
    Board(70, 5);
    Open();
    // Five news rows and two notices make seven records, one short of a page, so there is neither
    // a filler nor a scroll control. The eighth row control has no record and must be hidden.
    EXPECT_EQ(Rows(), (std::vector<std::pair<int, int>> {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {0, 0}, {0, 1}}));
    EXPECT_FALSE(ScrollShown(notice->ListPane(), 1, 2, 3));
    EXPECT_EQ(List()->GetCurSel(), 0);
    EXPECT_FALSE(List()->GetChildByIndex(7)->IsVisible());

    Board(70, 6);
    // The board alone does not change the list; this message makes it rebuild. Six news rows and
    // two notices fill the page, so the filler becomes the ninth record.
    Packet(notice->ListPane(), kLeagueNewsMessage);
    ASSERT_EQ(List()->ItemCount(), 9);
    EXPECT_EQ(Rows().back(), (std::pair<int, int> {-1, -1}));
    EXPECT_EQ(Rows()[6], (std::pair<int, int> {0, 0})) << "news first, then the notices";
    EXPECT_TRUE(ScrollShown(notice->ListPane(), 1, 2, 3));
    // The filler's row control is hidden; the rows scroll by one up to it.
    ClickThroughWindow(pm, notice->ListPane()->GetChildByIndex(CNoticeScrollList::kDown));
    // Nine records on eight rows allow a first row of 1 at most. The eighth control then shows
    // record 8, the filler, and hides.
    EXPECT_EQ(List()->FirstVisibleRow(), 1);
    EXPECT_FALSE(List()->GetChildByIndex(7)->IsVisible()) << "the filler row";
    ClickThroughWindow(pm, notice->ListPane()->GetChildByIndex(CNoticeScrollList::kDown));
    // The second click on the down button is clamped to the same row.
    EXPECT_EQ(List()->FirstVisibleRow(), 1) << "no further than the last page";
    ClickThroughWindow(pm, notice->ListPane()->GetChildByIndex(CNoticeScrollList::kUp));
    EXPECT_EQ(List()->FirstVisibleRow(), 0);
}

TEST_F(noticepanes_Pane, RowsLabelLineupProblemsRedAndShowTheirButtons)
{
    host.lineup = -3; // no goalkeeper
    Board(70, 1);
    Open();
    // One news row precedes the notices, so list row 1 is notice 0 and list row 2 is notice 1. The
    // indexes passed to GetNoticeItemAt below are one lower than the list rows for that reason.
    ASSERT_EQ(Rows(), (std::vector<std::pair<int, int>> {{1, 0}, {0, 0}, {0, 1}}));
    CPane* news = List()->GetChildByIndex(0);
    CPane* noGk = List()->GetChildByIndex(1);
    EXPECT_TRUE(news->GetChildByIndex(PNoticeListItem::kNewsButton)->IsVisible());
    EXPECT_TRUE(news->GetChildByIndex(PNoticeListItem::kNewsMark)->IsVisible());
    EXPECT_FALSE(news->GetChildByIndex(PNoticeListItem::kGo)->IsVisible());
    EXPECT_TRUE(noGk->GetChildByIndex(PNoticeListItem::kGo)->IsVisible());
    EXPECT_FALSE(noGk->GetChildByIndex(PNoticeListItem::kNewsButton)->IsVisible());
    ASSERT_EQ(GetNoticeItemAt(0)->kind, 5);
    ASSERT_EQ(GetNoticeItemAt(1)->kind, 12);
    auto label = [&](int row) { return List()->GetChildByIndex(row)->GetChild<CBtnCtrl>(0)->GetText(); };
    EXPECT_NE(label(1), u"");
    EXPECT_EQ(label(2), u"내 유니폼 카드/경매시장 정보 입니다.");
    // The line-up problems (kinds 2 to 6) are red, every other kind blue.
    for (int kind = 0; kind <= 16; ++kind)
        EXPECT_EQ(NoticeLabelColour(kind), kind >= 2 && kind <= 6 ? 0xFFDD2217u : 0xFF4D7CCEu) << kind;
}

TEST_F(noticepanes_Pane, TheDescriptionFollowsTheSelection)
{
    Board(70, 1);
    Open();
    // Row 0 (a news item) is selected by the rebuild: its picture state is 1.
    auto* image = notice->Description()->GetChild<CImgCtrl>(CNoticeDescScroll::kKindImage);
    // The state equals the row's kind, and no test code selected anything: it shows that the
    // selection made in Rebuild reached the description.
    EXPECT_EQ(image->TStateTrigger<int>::GetState(), 1);
    // Selecting the uniform-card notice writes its title and description.
    List()->SelectItem(2, 1, 0);
    // List row 2 holds the record {0, 1}, after one news row and the first notice, so the item is
    // number 1.
    CNoticeItemBase* card = GetNoticeItemAt(1);
    ASSERT_EQ(card->kind, 12);
    EXPECT_FALSE(Title().empty());
    EXPECT_EQ(image->TStateTrigger<int>::GetState(), 0);
    EXPECT_FALSE(Description().empty());
    // An out-of-range notice row leaves the description empty.
    GetNoticeItems().RemoveAll();
    // The list still holds its records while the items are gone, so the selected index 1 now finds
    // nothing and the text has to be written empty.
    notice->Description()->Refresh();
    EXPECT_EQ(Description(), u"");
}

TEST_F(noticepanes_Pane, Message213RebuildsTheListAnd218TheDescription)
{
    Board(70, 1);
    Open();
    ASSERT_EQ(List()->ItemCount(), 3);
    CTxtCtrl* text = notice->Description()->GetContent();
    // Any Refresh writes over this text, so whether the marker survives shows whether the
    // description pane reacted.
    text->SetText(u"marker", 1);
    // The description pane ignores 213; the list pane ignores 218.
    Packet(notice->Description(), kLeagueNewsMessage);
    EXPECT_EQ(Description(), u"marker");
    // The board now offers one more news row than the list shows. A list that wrongly reacted to
    // 218 would count 4.
    Board(70, 2);
    Packet(notice->ListPane(), 218);
    EXPECT_EQ(List()->ItemCount(), 3);
    Packet(notice->Description(), 218);
    EXPECT_NE(Description(), u"marker");
    text->SetText(u"marker", 1);
    Packet(notice->ListPane(), 999);
    EXPECT_EQ(List()->ItemCount(), 3);
    // The number of news items is taken from the message number so that the expected count varies:
    // 116 puts 1 on display and expects 3 rows, 129 puts 4 and expects 6. The 2 added are the
    // notices of a clean line-up.
    for (int id : {116, 117, 129, 130, 135, 167, int(kLeagueNewsMessage)}) {
        Board(70, id % 5);
        Packet(notice->ListPane(), id);
        EXPECT_EQ(List()->ItemCount(), id % 5 + 2) << id;
    }
    // Here 218 takes the place of the league news message, which the description pane ignored
    // above.
    for (int id : {116, 117, 129, 130, 135, 167, 218}) {
        text->SetText(u"marker", 1);
        Packet(notice->Description(), id);
        EXPECT_NE(Description(), u"marker") << id;
    }
}

TEST_F(noticepanes_Pane, TenDescriptionLinesShowNoScrollButtonsElevenDo)
{
    Open();
    CNoticeDescScroll* d = notice->Description();
    // These are the two values on either side of the limit of ten lines. A text of n lines has n -
    // 1 breaks, so the first line gets none.
    for (int lines : {10, 11}) {
        std::u16string text;
        for (int i = 0; i < lines; ++i)
            text += i ? u"\nline" : u"line";
        d->GetContent()->SetText(text, 1);
        ASSERT_EQ(static_cast<int>(d->GetContent()->Lines().size()), lines);
        // UpdateAll is enough to work out the controls again; Refresh would replace the text with
        // the selected row's description.
        d->UpdateAll();
        EXPECT_EQ(ScrollShown(d, 3, 4, 5), lines > 10) << lines;
    }
}

TEST_F(noticepanes_Pane, TheBoosterDescriptionCountsDownEveryTenSecondsInAPCRoom)
{
    Open();
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(notice->Description(), 0x627374))
        << "no timer outside a PC room";
    // The first pane must be let go before the singletons are deleted. The pane manager is then a
    // new object, so pm is fetched again before Open uses its root.
    notice = nullptr;
    DeletePaneSingletons();
    ASSERT_TRUE(CPaneMan::GetInstance()->CreateRoot(new CCaptureParentPane()));
    pm = CPaneMan::GetInstance();

    // Set before Open, because the description pane asks about the PC room while it opens and
    // starts its timer then.
    host.pcRoom = host.booster = true;
    host.boosterSeconds = 300;
    Open();
    ASSERT_TRUE(CTimerMan::GetInstance()->HasTimer(notice->Description(), 0x627374));
    // No news is on the board, so list rows and notice indexes agree: the booster's notice is
    // number 1 in both.
    ASSERT_EQ(GetNoticeItemAt(1)->kind, 1);
    List()->SelectItem(1, 1, 0);
    // 300 seconds are shown as 5 minutes, and the 240 set next as 4.
    EXPECT_NE(Description().find(u"5분"), std::u16string::npos) << platform::Utf16ToUtf8(Description());
    host.boosterSeconds = 240;
    // Opening and selecting did not move the clock, so the timer's period began at the present
    // value: 9999 is one millisecond short and the next step completes the 10000.
    g_noticeClock += 9999;
    CTimerMan::GetInstance()->Tick();
    EXPECT_NE(Description().find(u"5분"), std::u16string::npos) << "not before ten seconds";
    g_noticeClock += 1;
    CTimerMan::GetInstance()->Tick();
    EXPECT_NE(Description().find(u"4분"), std::u16string::npos) << platform::Utf16ToUtf8(Description());
    // Another row selected: the timer leaves its description alone.
    List()->SelectItem(0, 1, 0);
    // Written after the selection, since selecting a row rewrites the description. The timer then
    // fires with a row other than the booster's selected and must leave the marker alone.
    notice->Description()->GetContent()->SetText(u"marker", 1);
    g_noticeClock += 10000;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(Description(), u"marker");
}

TEST_F(noticepanes_Pane, OpeningTwiceWithinFiveMinutesAsksForTheAuctionsOnce)
{
    // Keeps the auction requests alone, as bytes in sending order, so any other packet on the
    // connection does not disturb the counts.
    auto requests = [&] {
        std::vector<std::vector<std::uint8_t>> out;
        for (const auto& s : connection.sent)
            if (s.id == kCardAuctionRequest)
                out.push_back(s.fields);
        return out;
    };
    // The other tests open their panes at 1000 seconds. This start lies far more than 300 later,
    // so the first opening here may send whichever tests ran before.
    g_noticeSeconds = 5000;
    Open();
    EXPECT_EQ(requests(), (std::vector<std::vector<std::uint8_t>> {{8, 0}, {7, 0}}));
    notice->Close();
    // At 5299 only 299 seconds have passed since the sending, so the new pane sends nothing and
    // the count stays at 2.
    g_noticeSeconds += 299;
    Open();
    EXPECT_EQ(requests().size(), 2u);
    notice->Close();
    // At 5300 the interval is complete. The refused attempt at 5299 did not start it again, and
    // the two further requests bring the count to 4.
    g_noticeSeconds += 1;
    Open();
    EXPECT_EQ(requests().size(), 4u);
}
