// Memos over the sample layouts: the memo list's pages and requests, the
// memo box's deletes, the popups' checks and the server's answers, the
// escaping of other users' texts; and the event menu's entries.
#include "client/screens/lobby/eventmenu.h"
#include "client/screens/lobby/guide.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/lobby/memobox.h"
#include "client/core/framework/zexception.h"
#include "client/screens/login/accountpane.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/notice/webpopups.h"

#include <algorithm>

namespace {

class memo_Box : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        ASSERT_NE(main->Init(), nullptr);
        CMemoList::Get().Clear();
        host.features[11] = 1;
    }
    void TearDown() override
    {
        CMemoList::Get().Clear();
        CMainBar::Destroy();
        LobbySuite::TearDown();
    }
    void Push(std::uint32_t id, std::u16string sender = u"kim", std::u16string text = u"hello")
    {
        CSendPacket p(15);
        p.WriteU8(10);
        p.WriteU32(id);
        p.WriteU32(7);
        PutString(p, sender);
        PutString(p, text);
        CInPacket in = Incoming(p);
        OnMemoState(in);
    }
    // n memos, ids n (newest) down to 1.
    void Fill(int n)
    {
        for (int id = 1; id <= n; ++id)
            Push(static_cast<std::uint32_t>(id));
    }
    std::vector<std::uint8_t> Sub6(std::uint32_t id)
    {
        return {6, static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id >> 16),
                static_cast<std::uint8_t>(id >> 24)};
    }
    static ZRef<CPaneID> Id(std::initializer_list<int> l) { return CPaneID::Make(l); }
};

TEST_F(memo_Box, TwentyFourMemosPageAndAskForOlderOnes)
{
    Fill(24);
    EXPECT_EQ(CMemoList::Get().NewMemoFlag(), 1);
    CMemoBox* box = OpenMemoBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Sent(kMemoRequestMessage), 1) << "24 at offset 0: fewer than 25";
    EXPECT_EQ(LastBody(kMemoRequestMessage), Sub6(1)) << "the oldest memo's id";
    EXPECT_EQ(box->List()->ItemCount(), 12);
    EXPECT_EQ(box->List()->Items()[0]->memoId, 24) << "newest first";
    CPane* pager = box->GetChildByIndex(CMemoBox::kPager);
    EXPECT_FALSE(pager->GetChildByIndex(0)->IsEnabled());
    EXPECT_TRUE(pager->GetChildByIndex(1)->IsEnabled());
    box->OnChildBtnClicked(Id({CMemoBox::kPager, 1}), 0);
    EXPECT_EQ(CMemoList::Get().PageOffset(), 12);
    EXPECT_EQ(Sent(kMemoRequestMessage), 2) << "12 left: ask again";
    EXPECT_EQ(box->List()->Items()[0]->memoId, 12);
    box->OnChildBtnClicked(Id({CMemoBox::kPager, 1}), 0);
    EXPECT_EQ(CMemoList::Get().PageOffset(), 12) << "not more than 12 left: stays";
    EXPECT_EQ(Sent(kMemoRequestMessage), 2);
    // The server's older page goes to the oldest end.
    CSendPacket older(15);
    older.WriteU8(7);
    older.WriteU32(1);
    older.WriteU32(900);
    older.WriteU32(0);
    PutString(older, u"lee");
    SYSTEMTIME t {2026, 1, 0, 2, 3, 4, 0, 0};
    older.WriteBytes(&t, sizeof(t));
    older.WriteU32(2);
    PutString(older, u"old");
    CInPacket in = Incoming(older);
    EXPECT_EQ(box->OnPacket(15, in), 0);
    EXPECT_EQ(CMemoList::Get().Count(), 25);
    EXPECT_EQ(CMemoList::Get().Memos().back().memoId, 900);
    EXPECT_EQ(CMemoList::Get().Memos().back().state, 2);
    // A count the message cannot hold adds nothing.
    CSendPacket bad(15);
    bad.WriteU8(7);
    bad.WriteU32(5000);
    CInPacket badIn = Incoming(bad);
    box->OnPacket(15, badIn);
    EXPECT_EQ(CMemoList::Get().Count(), 25);
}

TEST_F(memo_Box, DeletingTheLastPageMovesBackAPage)
{
    Fill(24);
    CMemoBox* box = OpenMemoBox();
    box->OnChildBtnClicked(Id({CMemoBox::kPager, 1}), 0);
    ASSERT_EQ(CMemoList::Get().PageOffset(), 12);
    host.answers = {true, true};
    box->OnChildBtnClicked(Id({CMemoBox::kDeletePage}), 0);
    EXPECT_EQ(CMemoList::Get().Count(), 12);
    EXPECT_EQ(CMemoList::Get().PageOffset(), 0);
    EXPECT_EQ(host.boxes, (std::vector<std::u16string> {u"삭제하시겠습니까?", u"삭제되었습니다."}));
    EXPECT_EQ(host.kinds, (std::vector<int> {3, 1}));
    int deletes = 0;
    for (auto const& s : connection.sent)
        deletes += s.id == kMemoRequestMessage && s.fields.size() == 9 && s.fields[0] == 8 && s.fields[5] == 0;
    EXPECT_EQ(deletes, 12);
    // Cancel deletes nothing.
    host.answers = {false};
    box->OnChildBtnClicked(Id({CMemoBox::kDeletePage}), 0);
    EXPECT_EQ(CMemoList::Get().Count(), 12);
}

TEST_F(memo_Box, TicksToggleAndTickedMemosAreDeleted)
{
    Fill(3);
    CMemoBox* box = OpenMemoBox();
    PMemoList* list = box->List();
    list->OnChildBtnClicked(Id({1, 0}), 0);
    EXPECT_EQ(list->Items()[1]->checked, 1);
    list->OnChildBtnClicked(Id({1, 0}), 0);
    list->OnChildBtnClicked(Id({1, 0}), 0);
    list->OnChildBtnClicked(Id({2, 0}), 0);
    host.answers = {true};
    box->OnChildBtnClicked(Id({CMemoBox::kDeleteTicked}), 0);
    ASSERT_EQ(CMemoList::Get().Count(), 1);
    EXPECT_EQ(CMemoList::Get().Memos().front().memoId, 3);
}

TEST_F(memo_Box, OpeningAnUnreadMemoMarksItReadOnce)
{
    Push(5, u"<b>kim</b>", u"a < b");
    SMemo memo = CMemoList::Get().Memos().front();
    ZRef<CMemoReceivePopup> popup = new CMemoReceivePopup();
    ASSERT_TRUE(popup->Create());
    popup->Open(memo);
    EXPECT_EQ(CMemoList::Get().Memos().front().state, 2);
    EXPECT_EQ(LastBody(kMemoRequestMessage), (std::vector<std::uint8_t> {4})) << "the refresh after the state";
    const int sent = Sent(kMemoRequestMessage);
    EXPECT_EQ(sent, 2);
    // Other users' texts reach the rich text escaped.
    auto* sender = dynamic_cast<CTxtCtrl*>(popup->GetChildByIndex(2));
    EXPECT_EQ(sender->GetText(), u"<b>kim</b>");
    ZRef<CMemoReceivePopup> again = new CMemoReceivePopup();
    ASSERT_TRUE(again->Create());
    again->Open(CMemoList::Get().Memos().front());
    EXPECT_EQ(Sent(kMemoRequestMessage), sent) << "a read memo sends nothing";
    // Reply: the send popup with the sender fixed.
    again->OnChildBtnClicked(Id({6}), 0);
    auto* send = pm->GetRoot()->GetNthDescendant<CMemoSendPopup>(0, true);
    ASSERT_NE(send, nullptr);
    auto* to = dynamic_cast<CEditCtrl*>(send->GetChildByIndex(CMemoSendPopup::kRecipient));
    EXPECT_EQ(to->GetText(), u"<b>kim</b>");
    EXPECT_FALSE(to->IsEnabled());
    EXPECT_TRUE(send->GetChildByIndex(CMemoSendPopup::kText)->HasFocus()) << "the focus on the memo's text";
}

TEST_F(memo_Box, TheCounterAndTheSendChecks)
{
    EXPECT_EQ(MemoCounterValue(std::u16string(199, u'가')), 199);
    EXPECT_EQ(MemoCounterValue(u"abcdefghij"), 5);
    CMemoSendPopup* send = OpenMemoSend();
    ASSERT_NE(send, nullptr);
    auto* to = dynamic_cast<CEditCtrl*>(send->GetChildByIndex(CMemoSendPopup::kRecipient));
    auto* body = dynamic_cast<CEditCtrl*>(send->GetChildByIndex(CMemoSendPopup::kText));
    ASSERT_TRUE(to && body);
    auto click = [&] { send->OnChildBtnClicked(Id({CMemoSendPopup::kSend}), 0); };
    click();
    EXPECT_EQ(host.boxes.back(), u"받는 사람을 정확히 입력해 주세요!!");
    to->SetText(u"lee", 0);
    click();
    EXPECT_EQ(host.boxes.back(), u"내용을 정확히 입력해 주세요!!");
    body->SetText(u"see <you>", 0);
    click();
    EXPECT_EQ(host.boxes.back(), u"사용할 수 없는 문자가 포함되어 있습니다.");
    EXPECT_EQ(Sent(kMemoRequestMessage), 0);
    body->SetText(u"see you", 0);
    send->UpdateCounter();
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(send->GetChildByIndex(CMemoSendPopup::kCounter))->GetText(), u"3/200");
    click();
    CSendPacket expect(kMemoRequestMessage);
    expect.WriteU8(2);
    PutString(expect, u"lee");
    PutString(expect, u"see you");
    EXPECT_EQ(LastBody(kMemoRequestMessage),
              std::vector<std::uint8_t>(expect.GetPayload() + 2, expect.GetPayload() + expect.GetLength()));
    EXPECT_TRUE(send->IsAwaiting(kMemoStateMessage));
}

// The user menu's "메시지 보내기", as the lobby joins it, opens the memo
// writer addressed to the user.
TEST_F(memo_Box, TheUserMenusMessageEntryOpensTheWriterForTheUser)
{
    const SUserMenuServices saved = UserMenuServices();
    RegisterLobbyMain();
    SUserMenuTarget target;
    target.userKey = 31;
    target.userNumber = 77;
    target.name = u"parkcoach";
    SUserMenuState state;
    state.myNumber = 9;
    state.memoFeatureOn = true;
    const std::vector<std::u16string> entries = BuildUserMenuEntries(target, state);
    ASSERT_NE(std::find(entries.begin(), entries.end(), u"메시지 보내기"), entries.end());
    RunUserMenuEntry(u"메시지 보내기", nullptr, target, state);
    UserMenuServices() = saved;
    CPane* root = CPaneMan::PublishedRoot();
    ASSERT_NE(root, nullptr);
    auto* send = root->GetNthDescendant<CMemoSendPopup>(0, false);
    ASSERT_NE(send, nullptr) << "no memo writer opened";
    auto* to = dynamic_cast<CEditCtrl*>(send->GetChildByIndex(CMemoSendPopup::kRecipient));
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->GetText(), u"parkcoach");
}

TEST_F(memo_Box, TheServersAnswersToASend)
{
    struct Case {
        std::int32_t result;
        std::u16string text;
        bool closes;
    };
    Case cases[] = {
        {0, u"메시지가 발송되었습니다.", true},
        {3, u"메시지가 발송되었습니다.", true},
        {-2, u"&lt;lee&gt;님을 찾을 수 없습니다.\n받는 사람을 정확히 입력 해 주세요.", false},
        {-3, u"LP가 부족합니다.", false},
        {-1, u"메시지가 발송되지 않았습니다.\n 다시 시도 해 주세요.", false},
        {-4, u"메시지가 발송되지 않았습니다.\n 다시 시도 해 주세요.", false},
        {-5, u"&lt;lee&gt;님에게 메시지를 발송 할 수 없습니다.", false},
        {-9, u"", false},
    };
    for (Case const& c : cases) {
        ZRef<CMemoSendPopup> send = OpenMemoSend();
        CSendPacket p(15);
        p.WriteU8(3);
        p.WriteU32(static_cast<std::uint32_t>(c.result));
        PutString(p, u"<lee>");
        CInPacket in = Incoming(p);
        EXPECT_EQ(send->OnPacket(15, in), 0);
        EXPECT_EQ(host.boxes.back(), c.text) << c.result;
        EXPECT_EQ(send->GetLayer() == nullptr, c.closes) << c.result;
        send->Close();
    }
    // Short and unknown sub-codes change nothing on the send popup; the
    // main handler reads unknown sub-codes' bodies not at all, and a body
    // shorter than its fields raises the short-data exception (38).
    const size_t boxes = host.boxes.size();
    ZRef<CMemoSendPopup> send = OpenMemoSend();
    for (std::vector<std::uint8_t> body : {std::vector<std::uint8_t> {3}, {3, 1, 0}, {42, 0, 0, 0, 0}, {}}) {
        CSendPacket p(15);
        p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
        CInPacket in = Incoming(p);
        EXPECT_NO_THROW(send->OnPacket(15, in));
        CInPacket main15 = Incoming(p);
        if (body.empty())
            EXPECT_THROW(OnMemoState(main15), ZException);
        else
            EXPECT_NO_THROW(OnMemoState(main15));
    }
    for (std::vector<std::uint8_t> body : {std::vector<std::uint8_t> {5, 1, 0}, {10, 1, 0, 0, 0}}) {
        CSendPacket p(15);
        p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
        CInPacket main15 = Incoming(p);
        try {
            OnMemoState(main15);
            ADD_FAILURE() << "a short sub-code " << int(body[0]) << " body was read";
        } catch (const ZException& e) {
            EXPECT_EQ(e.GetCode(), 38u) << int(body[0]);
        }
    }
    EXPECT_EQ(host.boxes.size(), boxes);
    // Sub-code 5: the new-memo flag the bar shows.
    CSendPacket five(15);
    five.WriteU8(5);
    five.WriteU32(1);
    CInPacket fiveIn = Incoming(five);
    OnMemoState(fiveIn);
    EXPECT_EQ(CMemoList::Get().NewMemoFlag(), 1);
    CMainBar* bar = CMainBar::GetInstance();
    bar->UpdateAll();
    EXPECT_TRUE(bar->GetChildByIndex(kBarMemoMarker)->IsVisible());
}

class eventmenu_Menu : public memo_Box {
};

TEST_F(eventmenu_Menu, TheEventEntryOpensOnlyAWebPageWithTheFeature)
{
    for (auto [feature, page] : {std::pair<int, std::u16string> {0, u"https://example.org/event"},
                                 {1, u""}, {1, u"javascript:alert(1)"}, {1, u"https://example.org/event"}}) {
        host.features[24] = feature;
        host.eventPage = page;
        ZRef<PEventMenu> menu = new PEventMenu();
        ASSERT_TRUE(menu->Create(1));
        EXPECT_EQ(menu->OnChildBtnClicked(Id({PEventMenu::kEventNotice}), 0), 0);
        EXPECT_EQ(menu->GetLayer(), nullptr) << "the menu closes in every case";
        const bool opens = feature == 1 && page.rfind(u"https://", 0) == 0;
        PNoticePopup* popup = main->GetNthDescendant<PNoticePopup>(0, false);
        ASSERT_EQ(popup != nullptr, opens) << feature;
        if (popup) {
            EXPECT_EQ(popup->Address(), page);
            popup->Close();
        }
    }
}

// The program's host takes the event text from the login reply, and the
// event page from the session's own field.
TEST_F(eventmenu_Menu, TheEventTextIsTheLoginReplysSwitch24Text)
{
    ILobbyHost program;
    const ZXStringW before = GetLoginSession().text24;
    GetLoginSession().text24 = ZXStringW(u"신학기 이벤트");
    EXPECT_EQ(program.EventMenuText(), u"신학기 이벤트");
    EXPECT_EQ(program.EventPageAddress(), u"") << "the event text is not the event page";
    GetLoginSession().text24 = ZXStringW();
    EXPECT_EQ(program.EventMenuText(), u"");
    GetLoginSession().text24 = before;
    GetLoginSession().eventPageAddress = ZXStringW(u"https://example.org/event");
    EXPECT_EQ(program.EventPageAddress(), u"https://example.org/event");
    GetLoginSession().eventPageAddress = ZXStringW();
}

TEST_F(eventmenu_Menu, TheGuideEntryTogglesTheGuide)
{
    ASSERT_NE(CMainBar::GetInstance(), nullptr);
    ResetGuideFarewellForTesting();
    for (bool open : {true, false}) {
        ZRef<PEventMenu> menu = new PEventMenu();
        ASSERT_TRUE(menu->Create(1));
        menu->OnChildBtnClicked(Id({PEventMenu::kGuide}), 0);
        EXPECT_EQ(menu->GetLayer(), nullptr);
        EXPECT_EQ(FindGuideMain() != nullptr, open);
    }
}

} // namespace
