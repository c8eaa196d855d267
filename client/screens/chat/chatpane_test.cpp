// The lobby chat box on its sample layout: sending through the input
// line, the target drop-down and the stored options, received lines, the
// shared history with two boxes open, the paste budget, the view that
// follows the bottom and the fellowship switch.
#include "client/screens/chat/chatpane.h"
#include "client/screens/chat/chatpane_test_support.h"

#include "client/core/app/options.h"
#include "client/core/framework/zutil.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/linkpane.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/timerman.h"

namespace {


class chatpane_Box : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetChatPaneHost(&chatHost);
        CChatHistory::Shared().Clear();
        CChatPasteBudget::Shared().Clear();
        CSttOptions::GetInstance()->chatOption = 0;
    }
    void TearDown() override
    {
        for (auto& b : boxes)
            b->Close();
        boxes.clear();
        SetChatPaneHost(nullptr);
        CChatHistory::Shared().Clear();
        LobbySuite::TearDown();
    }
    PChattingImplAll* Open()
    {
        ZRef<PChattingTransparent> box = new PChattingTransparent();
        CMarkup m(u"<inr sel=0 pane=\"_chattingtransparent\" x=40 y=420 width=620 height=270 visible=1/>");
        EXPECT_TRUE(m.FindElem());
        EXPECT_TRUE(box->LoadFromXml(m, pm->GetRoot()));
        box->InitialUpdateAll();
        boxes.push_back(box);
        return box->Chat();
    }
    void Type(PChattingImplAll* chat, std::u16string const& text)
    {
        chat->Input()->SetText(text, 0);
        pm->RouteNotify(chat->Input()->GetPaneID(), NK_EDIT_ENTER, nullptr, 0);
    }
    void Receive(std::uint16_t id, SChatMsg const& line)
    {
        CSendPacket p(id);
        line.Write(p);
        for (auto& b : boxes) {
            CInPacket in = Incoming(p);
            b->Chat()->OnPacket(id, in);
        }
    }
    static SChatMsg From(std::u16string const& nickname, std::u16string const& text)
    {
        SChatMsg m;
        m.usn = 46011;
        m.csn = 46012;
        m.nickname = ZXStringW(nickname.c_str());
        m.text = ZXStringW(text.c_str());
        return m;
    }
    // The text of the record in a sent chat body.
    static std::u16string SentText(std::vector<std::uint8_t> const& body, std::size_t at = 0)
    {
        CInPacket in = CInPacket::FromPayload(body.data() + at, body.size() - at);
        SChatMsg m;
        m.Read(in);
        return ToU16String(m.text);
    }

    CTestChatHost chatHost;
    std::vector<ZRef<PChattingTransparent>> boxes;
};

TEST_F(chatpane_Box, TheLayoutGivesEveryChildItsClass)
{
    PChattingImplAll* chat = Open();
    ASSERT_NE(chat, nullptr);
    EXPECT_NE(chat->History(), nullptr);
    EXPECT_NE(chat->Input(), nullptr);
    ASSERT_NE(chat->Combo(), nullptr);
    for (int b = PChattingImpl::kFilterToggle; b <= PChattingImpl::kBoxFellowship; ++b)
        EXPECT_NE(chat->Box(b), nullptr) << b;
    std::vector<std::u16string> items;
    for (auto const& i : chat->Combo()->Items())
        items.push_back(i.text);
    EXPECT_EQ(items, (std::vector<std::u16string> {u"/채널", u"/경매", u"/친구", u"/클럽", u"/원정대"}));
    EXPECT_EQ(chat->Combo()->Items()[0].subText, u"자유 1");
}

TEST_F(chatpane_Box, LinesGoOutAsTheirTargetsMessages)
{
    PChattingImplAll* chat = Open();
    Type(chat, u"안녕하세요");
    ASSERT_EQ(Sent(41), 1);
    EXPECT_EQ(SentText(LastBody(41)), u"안녕하세요");
    EXPECT_EQ(chat->Input()->GetText(), u"");
    // The command alone switches the target and sends nothing.
    Type(chat, u"/친구");
    EXPECT_EQ(Sent(37), 0);
    EXPECT_EQ(chat->target, CHAT_TARGET_FRIEND);
    EXPECT_EQ(CSttOptions::GetInstance()->chatOption, CHAT_TARGET_FRIEND) << "stored through the drop-down";
    Type(chat, u"hi");
    ASSERT_EQ(Sent(37), 1);
    EXPECT_EQ(SentText(LastBody(37)), u"hi");
    // A refused line shows a grey system line and sends nothing.
    Type(chat, u"<b>");
    EXPECT_EQ(Sent(37), 1);
    EXPECT_NE(chat->History()->GetText().find(u"사용할 수 없는 문자가 포함되어 있습니다."), std::u16string::npos);
    // The fellowship line carries the fellowship id and sub-code 13.
    Type(chat, u"/원정대 출발");
    ASSERT_EQ(Sent(156), 1);
    EXPECT_EQ(LastBody(156)[4], 13);
    EXPECT_EQ(SentText(LastBody(156), 5), u"출발");
    // An operator's plain line is 42 and brings the target back.
    chatHost.isOperator = true;
    Type(chat, u"/buff2u kim 5");
    EXPECT_EQ(Sent(155), 1);
    Type(chat, u"점검 안내");
    EXPECT_EQ(Sent(42), 1);
    EXPECT_EQ(chat->target, CHAT_TARGET_CHANNEL);
}

TEST_F(chatpane_Box, TwoBoxesShowEveryLineAndStoreItOnce)
{
    PChattingImplAll* first = Open();
    PChattingImplAll* second = Open();
    Receive(34, From(u"kim&lee", u"a & b"));
    for (PChattingImplAll* c : {first, second})
        EXPECT_NE(c->History()->GetText().find(u"kim&lee a & b"), std::u16string::npos)
            << "shown literally: " << platform::Utf16ToUtf8(c->History()->GetText());
    EXPECT_EQ(CChatHistory::Shared().Lines().size(), 1u);
    // A filtered kind is not shown.
    Receive(35, From(u"kim", u"auction"));
    EXPECT_EQ(CChatHistory::Shared().Lines().size(), 1u);
    // A new box replays the history.
    PChattingImplAll* third = Open();
    EXPECT_NE(third->History()->GetText().find(u"a & b"), std::u16string::npos);
    EXPECT_EQ(CChatHistory::Shared().Lines().size(), 1u);
}

TEST_F(chatpane_Box, TheFourthPasteInAMinuteIsRefused)
{
    PChattingImplAll* chat = Open();
    for (int i = 0; i < 3; ++i) {
        pm->RouteNotify(chat->Input()->GetPaneID(), NK_PASTE, nullptr, 0);
        EXPECT_EQ(chat->History()->GetText().find(u"붙여넣기"), std::u16string::npos) << i;
    }
    pm->RouteNotify(chat->Input()->GetPaneID(), NK_PASTE, nullptr, 0);
    EXPECT_NE(chat->History()->GetText().find(u"1분에 3회까지만 붙여넣기"), std::u16string::npos);
}

// The own user's information record (41) updates the box (its captions);
// another user's, or a short record, does not, and the record stays for
// the panes after it.
TEST_F(chatpane_Box, TheOwnUsersRecordUpdatesTheBox)
{
    PChattingImplAll* chat = Open();
    struct Case {
        const char* name;
        std::uint32_t usn;
        bool cut, updated;
    } const cases[] = {
        {"own", 46001, false, true},
        {"another user's", 46011, false, false},
        {"own, cut short", 46001, true, false},
    };
    for (const Case& c : cases) {
        chatHost.caption = u"자유 1";
        chat->OnUpdate();
        chatHost.caption = u"자유 2";
        CSendPacket hold;
        CInPacket in = UserInfo41(c.usn, hold, c.cut);
        const std::uint32_t at = in.GetReadPos();
        EXPECT_EQ(chat->OnPacket(41, in), 0) << c.name;
        EXPECT_EQ(in.GetReadPos(), at) << c.name;
        EXPECT_EQ(chat->Box(PChattingImpl::kBoxChannel)->GetText() == u"자유 2", c.updated) << c.name;
    }
}

// The raffle notice's minute tick: a PC-room user inside the notice's
// dates (strictly), outside the hour 23, gets the line at half past each
// full hour played; only then are the day's minutes brought up to date.
TEST_F(chatpane_Box, TheRaffleNoticeAtHalfPastEachHourPlayedInItsDates)
{
    PChattingImplAll* chat = Open();
    const auto at = [](int y, int mo, int d, int h, int mi, int s) { return MakeSystemTime(y, mo, d, h, mi, s, 0); };
    struct Case {
        const char* name;
        bool pcRoom;
        SYSTEMTIME local;
        int minutes;
        bool shown, asked;
    } const cases[] = {
        {"half past the first hour", true, at(2011, 7, 1, 12, 0, 0), 30, true, true},
        {"half past the second", true, at(2011, 7, 1, 12, 0, 0), 90, true, true},
        {"a minute early", true, at(2011, 7, 1, 12, 0, 0), 29, false, true},
        {"a minute late", true, at(2011, 7, 1, 12, 0, 0), 31, false, true},
        {"the full hour", true, at(2011, 7, 1, 12, 0, 0), 60, false, true},
        {"no PC room", false, at(2011, 7, 1, 12, 0, 0), 30, false, false},
        {"the first second", true, at(2011, 6, 28, 0, 0, 0), 30, false, false},
        {"just after it", true, at(2011, 6, 28, 0, 0, 1), 30, true, true},
        {"the hour 23", true, at(2011, 7, 1, 23, 30, 0), 30, false, false},
        {"the hour 22", true, at(2011, 7, 13, 22, 59, 59), 30, true, true},
        {"the last day's end", true, at(2011, 7, 14, 0, 0, 0), 30, false, false},
        {"another year", true, at(2026, 7, 1, 12, 0, 0), 30, false, false},
    };
    for (const Case& c : cases) {
        chat->History()->SetText(u"", 1);
        chatHost.pcRoom = c.pcRoom;
        chatHost.local = c.local;
        chatHost.pcRoomMinutes = c.minutes;
        chatHost.minutesAsked = 0;
        chat->OnTimer(PChattingImpl::kRaffleTimer, 0);
        const bool shown = chat->History()->GetText().find(u"경기장 추첨권") != std::u16string::npos;
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(chatHost.minutesAsked != 0, c.asked) << c.name;
    }
}

int g_fakeNow = 0;
int FakeNow() { return g_fakeNow; }

// The check runs once a minute on the pane's timer, from its opening.
TEST_F(chatpane_Box, TheRaffleCheckRunsOnceAMinute)
{
    g_fakeNow = 1000;
    CTimerMan::SetClock(&FakeNow);
    PChattingImplAll* chat = Open();
    chatHost.pcRoom = true;
    chatHost.local = MakeSystemTime(2011, 7, 1, 12, 0, 0, 0);
    chatHost.pcRoomMinutes = 30;
    g_fakeNow = 1000 + 59999;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(chatHost.minutesAsked, 0);
    g_fakeNow = 1000 + 60000;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(chatHost.minutesAsked, 1);
    EXPECT_NE(chat->History()->GetText().find(u"경기장 추첨권"), std::u16string::npos);
    CTimerMan::SetClock(nullptr);
}

TEST_F(chatpane_Box, TheViewFollowsTheBottomOnlyWhenItIsThere)
{
    PChattingImplAll* chat = Open();
    for (int i = 0; i < 40; ++i)
        chat->AddLine(u"line\n");
    CTxtCtrl* text = chat->History();
    ASSERT_GT(text->GetScrollRange().second, 0);
    EXPECT_EQ(text->m_scroll, text->GetScrollRange());
    text->SetLineRange({0, 0});
    chat->AddLine(u"more\n");
    EXPECT_EQ(text->m_scroll.second, 0) << "scrolled up: the view stays";
    text->SetLineRange(text->GetScrollRange());
    chat->AddLine(u"more\n");
    EXPECT_EQ(text->m_scroll, text->GetScrollRange());
}

TEST_F(chatpane_Box, WithoutTheFellowshipFeatureItsBoxAndTargetAreGone)
{
    chatHost.fellowship = false;
    chatHost.club = false;
    CSttOptions::GetInstance()->chatOption = CHAT_TARGET_FELLOWSHIP;
    PChattingImplAll* chat = Open();
    EXPECT_FALSE(chat->Box(PChattingImpl::kBoxFellowship)->IsVisible());
    EXPECT_FALSE(chat->Box(PChattingImpl::kBoxClub)->IsVisible());
    EXPECT_FALSE(chat->showFellowship);
    EXPECT_EQ(chat->Combo()->Items().size(), 3u);
    EXPECT_EQ(chat->GetTargetComboIndex(), chat->Combo()->GetCurSel()) << "the current item";
    // A stored target beyond 4 is the channel.
    CSttOptions::GetInstance()->chatOption = 9;
    chat->OnUpdate();
    EXPECT_EQ(chat->target, CHAT_TARGET_CHANNEL);
}

TEST_F(chatpane_Box, CtrlShortcutsFlipTheStoredFilters)
{
    PChattingImplAll* chat = Open();
    const std::uint32_t before = CSttOptions::GetInstance()->chatFilters[3];
    SInputEvent e;
    e.x = 76; // L: the friend box
    e.modifiers = IEM_CTRL;
    EXPECT_EQ(chat->OnKeyDown(e), 1);
    EXPECT_EQ(CSttOptions::GetInstance()->chatFilters[3], before ? 0u : 1u);
    EXPECT_EQ(chat->Box(PChattingImpl::kBoxFriend)->GetCheck(), before ? 0 : 1);
    e.modifiers = 0;
    EXPECT_EQ(chat->OnKeyDown(e), 1) << "taken without Ctrl";
    EXPECT_EQ(CSttOptions::GetInstance()->chatFilters[3], before ? 0u : 1u) << "and nothing changes";
}

} // namespace

namespace {

// The road real input takes: the characters and Enter as window messages
// to the focused input line (the line's layout limit lets them in); the
// friend command typed in the Latin layout.
TEST_F(chatpane_Box, TypedCharactersAndEnterThroughTheWindowMessages)
{
    PChattingImplAll* chat = Open();
    chat->Input()->SetFocus();
    ASSERT_EQ(pm->GetFocus(), chat->Input());
    auto type = [&](std::u16string const& text) {
        for (char16_t c : text)
            pm->OnWindowMessage(WM_CHAR, c, 0);
    };
    auto enter = [&] {
        // Past the window's guard against a repeated Enter.
        clock.Advance(1000);
        pm->OnWindowMessage(WM_KEYDOWN, VK_RETURN, 0);
        pm->OnWindowMessage(WM_KEYUP, VK_RETURN, 0);
    };
    type(u"hello & welcome");
    EXPECT_EQ(chat->Input()->GetText(), u"hello & welcome");
    enter();
    ASSERT_EQ(Sent(41), 1);
    EXPECT_EQ(SentText(LastBody(41)), u"hello & welcome");
    EXPECT_EQ(chat->Input()->GetText(), u"");
    type(u"/clsrn see you");
    enter();
    ASSERT_EQ(Sent(37), 1);
    EXPECT_EQ(SentText(LastBody(37)), u"see you");
}

} // namespace

namespace {

// The chat box's view, as its layout makes it, carries the senders' names
// as account links: a right press on one opens the user menu for that
// user, a press beside it does not.
TEST_F(chatpane_Box, ASendersNameInTheViewOpensTheUserMenu)
{
    PChattingImplAll* chat = Open();
    Receive(34, From(u"kim", u"hello"));
    auto* view = dynamic_cast<TTxtElemContainer<CTxtCtrl>*>(chat->History());
    ASSERT_NE(view, nullptr) << "the layout's text is no link container";
    // The line's runs (the name, then the text) are the sender's link.
    ASSERT_FALSE(view->Links().empty());
    STxtElemAccount const link = view->Links().front();
    int right = 0;
    for (STxtElemAccount const& l : view->Links()) {
        EXPECT_EQ(l.aid, 46011);
        right = std::max(right, l.right);
    }
    std::vector<std::pair<int, std::u16string>> opened;
    SetUserMenuOpener([&](STxtElemAccount const& l, int, int) { opened.emplace_back(l.aid, l.name); });
    SInputEvent beside;
    beside.x = right + 40;
    beside.y = (link.top + link.bottom) / 2;
    view->OnRButtonDown(beside);
    EXPECT_TRUE(opened.empty());
    SInputEvent on;
    on.x = (link.left + link.right) / 2;
    on.y = (link.top + link.bottom) / 2;
    EXPECT_EQ(view->OnRButtonDown(on), 1);
    SetUserMenuOpener(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, 46011);
    EXPECT_EQ(opened[0].second, u"kim");
}

} // namespace
