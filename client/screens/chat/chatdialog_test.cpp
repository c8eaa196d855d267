// The club chat page and the floating chat window: tabs by membership and
// the notice option, the club line (38, no commands), refusals, the club's
// own paste budget and the replayed club history.
#include "client/screens/chat/chatdialog.h"

#include "client/core/app/options.h"
#include "client/data/managers/clubmanager.h"
#include "client/screens/chat/chatpane_test_support.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

class chatdialog_Window : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetChatPaneHost(&chatHost);
        CChatPasteBudget::Shared().Clear();
        CChatPasteBudget::Club().Clear();
        club = CClubManager_Client::GetInstance();
        club->SetMyClubId(46401);
        for (int i = 1; i <= 3; ++i)
            club->AddChatLine(u"club line " + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u"\n");
    }
    void TearDown() override
    {
        if (CChattingDialog* d = Open(false))
            d->Close();
        ResetChatDialog();
        SetChatPaneHost(nullptr);
        CSttOptions::GetInstance()->clubChat = 1;
        LobbySuite::TearDown();
    }
    // The window the main bar's button opens (made on the first call).
    CChattingDialog* Open(bool toggle = true)
    {
        if (toggle)
            ToggleChatDialog();
        CChattingDialog* found = nullptr;
        pm->GetRoot()->WalkDepthFirst(false, [&](CPane* p) {
            found = dynamic_cast<CChattingDialog*>(p);
            return found != nullptr;
        });
        return found;
    }

    CTestChatHost chatHost;
    CClubManager_Client* club = nullptr;
};

TEST_F(chatdialog_Window, AMemberWithTheNoticeOnGetsTheClubPageFirst)
{
    CSttOptions::GetInstance()->clubChat = 1;
    CChattingDialog* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(IsChatDialogShown());
    ASSERT_NE(d->ClubPage(), nullptr);
    EXPECT_TRUE(d->ClubPage()->IsVisible());
    EXPECT_FALSE(d->LobbyPage()->IsVisible());
    EXPECT_NE(d->ClubPage()->History()->GetText().find(u"club line 3"), std::u16string::npos);
    // The lobby tab shows the other page; both stay alive.
    d->Tabs()->SelectItem(0, 1, 0);
    EXPECT_TRUE(d->LobbyPage()->IsVisible());
    EXPECT_FALSE(d->ClubPage()->IsVisible());
    EXPECT_NE(d->ClubPage()->History()->GetText().find(u"club line 1"), std::u16string::npos);
    // The button hides and shows the same window.
    ToggleChatDialog();
    EXPECT_FALSE(IsChatDialogShown());
    ToggleChatDialog();
    EXPECT_EQ(Open(false), d);
}

TEST_F(chatdialog_Window, TheShownPageGivesItsInputLineTheFocus)
{
    CSttOptions::GetInstance()->clubChat = 1;
    CChattingDialog* d = Open();
    ASSERT_NE(d, nullptr);
    PChattingClub* club = d->ClubPage();
    ASSERT_TRUE(club->IsVisible());
    // The lobby tab: its page shown, its input line focused.
    d->Tabs()->SelectItem(0, 1, 0);
    ASSERT_TRUE(d->LobbyPage()->IsVisible());
    EXPECT_TRUE(d->LobbyPage()->Input()->HasFocus());
    // Back to the club tab: the club page's input line.
    d->Tabs()->SelectItem(1, 1, 0);
    ASSERT_TRUE(club->IsVisible());
    EXPECT_TRUE(club->Input()->HasFocus());
    EXPECT_FALSE(d->LobbyPage()->Input()->HasFocus());
    // Focus given to another child of the page goes on to the input line.
    d->LobbyPage()->Input()->SetFocus();
    pm->RouteNotify(club->GetChildByIndex(PChattingClub::kNotice)->GetPaneID(), NK_SET_FOCUS, nullptr, 0);
    EXPECT_TRUE(club->Input()->HasFocus());
}

TEST_F(chatdialog_Window, WithTheNoticeOffTheLobbyPageAndWithoutAClubNoClubTab)
{
    CSttOptions::GetInstance()->clubChat = 0;
    CChattingDialog* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->LobbyPage()->IsVisible());
    EXPECT_FALSE(d->ClubPage()->IsVisible());
    d->Close();
    ResetChatDialog();
    chatHost.club = false;
    CSttOptions::GetInstance()->clubChat = 1;
    d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->Tabs()->GetChildByIndex(1)->IsVisible()) << "no club tab";
    EXPECT_FALSE(d->ClubPage()->IsVisible());
}

TEST_F(chatdialog_Window, TheClubPageSendsLinesAsTheyAreAndRefusesBadOnes)
{
    CChattingDialog* d = Open();
    PChattingClub* page = d->ClubPage();
    ASSERT_NE(page, nullptr);
    page->Input()->SetText(u" /친구 hi ", 0);
    pm->RouteNotify(page->Input()->GetPaneID(), NK_EDIT_ENTER, nullptr, 0);
    ASSERT_EQ(Sent(38), 1);
    CInPacket in = CInPacket::FromPayload(LastBody(38).data(), LastBody(38).size());
    SChatMsg m;
    m.Read(in);
    EXPECT_EQ(ToU16String(m.text), u"/친구 hi") << "no commands on the club page";
    EXPECT_EQ(m.kind, 0);
    page->Input()->SetText(u"a<b", 0);
    pm->RouteNotify(page->Input()->GetPaneID(), NK_EDIT_ENTER, nullptr, 0);
    EXPECT_EQ(Sent(38), 1);
    EXPECT_NE(page->History()->GetText().find(u"사용할 수 없는 문자가"), std::u16string::npos);
}

TEST_F(chatdialog_Window, TheClubPageHasAPasteBudgetOfItsOwn)
{
    CChattingDialog* d = Open();
    PChattingClub* page = d->ClubPage();
    // The lobby chat's budget spent does not count here.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(CheckChatPasteLimit(CHAT_TARGET_CHANNEL, 5000));
    for (int i = 0; i < 3; ++i)
        pm->RouteNotify(page->Input()->GetPaneID(), NK_PASTE, nullptr, 0);
    EXPECT_EQ(page->History()->GetText().find(u"붙여넣기"), std::u16string::npos);
    pm->RouteNotify(page->Input()->GetPaneID(), NK_PASTE, nullptr, 0);
    EXPECT_NE(page->History()->GetText().find(u"클럽 말하기에서는 1분에 3회까지만"), std::u16string::npos);
}

// The own user's information record (41) updates the club page (its
// notice box from the notice state); another user's does not.
TEST_F(chatdialog_Window, TheOwnUsersRecordUpdatesTheClubPage)
{
    CSttOptions::GetInstance()->clubChat = 1;
    CChattingDialog* d = Open();
    PChattingClub* page = d->ClubPage();
    CBtnCtrl* box = page->GetChild<CBtnCtrl>(PChattingClub::kNotice);
    ASSERT_NE(box, nullptr);
    for (std::uint32_t usn : {46011u, 46001u}) {
        page->clubNotify = false;
        CSendPacket hold;
        CInPacket in = UserInfo41(usn, hold);
        EXPECT_EQ(page->OnPacket(41, in), 0) << usn;
        EXPECT_EQ(box->GetCheck(), usn == 46001u ? 0 : 1) << usn;
    }
}

TEST_F(chatdialog_Window, TheNoticeBoxStoresTheOption)
{
    CSttOptions::GetInstance()->clubChat = 1;
    CChattingDialog* d = Open();
    PChattingClub* page = d->ClubPage();
    CBtnCtrl* box = page->GetChild<CBtnCtrl>(PChattingClub::kNotice);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCheck(), 1);
    box->SetCheck(0, 1);
    EXPECT_EQ(CSttOptions::GetInstance()->clubChat, 0u);
    EXPECT_FALSE(page->clubNotify);
}

} // namespace
