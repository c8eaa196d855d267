// The friend request window and the main bar's user popup over their
// sample layouts: pages of ten, newest first, at most five pages; accept
// (22), decline (23 with the id) and decline all (23 with all bits set);
// the popup's label and message 24 while it is open.
#include "client/screens/lobby/friendrequest.h"

#include "client/data/managers/session.h"
#include "client/handlers/usermessages.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/mainbar.h"
#include "client/ui/common/handlertest_util.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/txtctrl.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "platform/base/utf.h"

namespace {

class FriendSeams : public IMyInfoSeams {
public:
    int GetFriendCount() override { return friends; }
    bool HasFriendNamed(const ZXStringW& name) override { return std::u16string(name.c_str()) == known; }
    bool AskText(const ZXStringW&, int, ZXStringW&) override { return false; }
    void ShowMessage(const ZXStringW& text) override { boxes.push_back(text.c_str()); }
    double GetItemSecondsLeft(std::uint32_t) override { return 0; }
    void ShowRosterPopup(const std::vector<SRosterChangeView>&) override {}
    int friends = 0;
    std::u16string known;
    std::vector<std::u16string> boxes;
};

class friend_Requests : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        FriendStore().RemoveFriendRequest(-1);
        CMyInfo* me = CMyInfo::GetInstance();
        previousSeams = me->m_seams;
        previousSink = me->m_sink;
        me->m_seams = &seams;
        // The session's requests through the test's connection.
        me->m_sink = [](CPane*, CSendPacket const& p, int, int) { LobbyHost().Send(p); };
        ASSERT_NE(CMainBar::GetInstance(), nullptr);
        RegisterFriendRequestScreens();
    }
    void TearDown() override
    {
        SetUserNoticeUi(nullptr);
        CMyInfo* me = CMyInfo::GetInstance();
        me->m_seams = previousSeams;
        me->m_sink = previousSink;
        FriendStore().RemoveFriendRequest(-1);
        FriendStore().SetHooks({});
        LobbySuite::TearDown();
    }
    // Request `id` from "name<id>", received at second `id` of a minute.
    static void Add(std::uint32_t id, int minute = 0)
    {
        SFriendRequestEntry e;
        e.request.key = id;
        const std::u16string name = u"user" + std::u16string(1, static_cast<char16_t>(u'A' + id % 26)) +
                                    platform::Utf8ToUtf16(std::to_string(id));
        std::copy(name.begin(), name.end(), e.request.name);
        e.request.requestTime = {2026, 12, 0, 31, 10, static_cast<WORD>(minute), static_cast<WORD>(id % 60), 0};
        FriendStore().AppendFriendRequest(e);
    }
    static void Receive(std::int32_t id, std::u16string const& name)
    {
        ob2test::Bytes wire;
        CInPacket in = OpenServerMessage(ob2test::MakeUserNotice(0, id, name), 24, wire);
        OnUserNotice(in);
    }
    static int Click(CPane* p, std::initializer_list<int> path)
    {
        ZRef<CPaneID> id = CPaneID::Make(path);
        return p->OnChildBtnClicked(id.get(), 0);
    }
    static std::vector<std::uint32_t> ListedIds(PFriendRequestList* list)
    {
        std::vector<std::uint32_t> ids;
        for (int r = 0; r < kFriendRequestRows; ++r)
            if (list->Row(r)->Shown())
                ids.push_back(list->Row(r)->RequestId());
        return ids;
    }
    static std::vector<std::uint8_t> U32(std::uint32_t v)
    {
        return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
                static_cast<std::uint8_t>(v >> 24)};
    }
    FriendSeams seams;
    IMyInfoSeams* previousSeams = nullptr;
    FRequestSink previousSink;
};

TEST_F(friend_Requests, FiftyFiveRequestsShowFivePagesNewestFirst)
{
    // Ids 1 to 55 in arrival order, each a second later than the last
    // (minutes carry past 59 seconds).
    for (std::uint32_t id = 1; id <= 55; ++id)
        Add(id, static_cast<int>(id / 60));
    PFriendRequest* w = OpenFriendRequestWindow();
    ASSERT_NE(w, nullptr);
    PFriendRequestList* list = w->List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->LastPage(), 4) << "50 of 55 listed: five pages";
    EXPECT_EQ(ChildText(list->GetChildByIndex(kFriendReqPager), 2), u"1/5");
    EXPECT_EQ(ListedIds(list), (std::vector<std::uint32_t> {55, 54, 53, 52, 51, 50, 49, 48, 47, 46}));
    EXPECT_EQ(ChildText(list->Row(0), kFriendRowDate), u"2026.12.31");
    EXPECT_FALSE(list->GetChildByIndex(kFriendReqPager)->GetChildByIndex(0)->IsEnabled());
    for (int i = 0; i < 6; ++i)
        Click(list, {kFriendReqPager, 1});
    EXPECT_EQ(list->Page(), 4) << "not beyond the last page";
    EXPECT_EQ(ListedIds(list), (std::vector<std::uint32_t> {15, 14, 13, 12, 11, 10, 9, 8, 7, 6}))
        << "the five oldest are never listed";
    EXPECT_FALSE(list->GetChildByIndex(kFriendReqPager)->GetChildByIndex(1)->IsEnabled());
    // The wheel towards the user pages forward, away from him backward.
    SInputEvent away;
    away.wheelNotches = 1;
    list->OnMouseWheel(away);
    EXPECT_EQ(list->Page(), 3);
    EXPECT_TRUE(w->GetChildByIndex(kFriendReqDeclineAll)->IsEnabled());
    w->Close();
}

// A request removed from the store by anyone refreshes the window while it
// shows, and the decline-all button with it.
TEST_F(friend_Requests, TheStoresRemovalRefreshesTheShownWindow)
{
    for (std::uint32_t id = 1; id <= 3; ++id)
        Add(id);
    PFriendRequest* w = OpenFriendRequestWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(ShownFriendRequestWindow(), w);
    EXPECT_EQ(ListedIds(w->List()), (std::vector<std::uint32_t> {3, 2, 1}));
    FriendStore().RemoveFriendRequest(2);
    EXPECT_EQ(ListedIds(w->List()), (std::vector<std::uint32_t> {3, 1}));
    FriendStore().RemoveFriendRequest(-1);
    EXPECT_TRUE(ListedIds(w->List()).empty());
    EXPECT_FALSE(w->GetChildByIndex(kFriendReqDeclineAll)->IsEnabled());
    w->Close();
    EXPECT_EQ(ShownFriendRequestWindow(), nullptr);
    Add(4);
    FriendStore().RemoveFriendRequest(4); // no window: nothing to refresh
    EXPECT_TRUE(FriendStore().Requests().empty());
}

TEST_F(friend_Requests, DecliningTheLastOnPageThreeStepsBackAndDeclineAllEmptiesTheList)
{
    for (std::uint32_t id = 1; id <= 21; ++id)
        Add(id);
    PFriendRequest* w = OpenFriendRequestWindow();
    ASSERT_NE(w, nullptr);
    ZRef<PFriendRequest> keep(w);
    PFriendRequestList* list = w->List();
    Click(list, {kFriendReqPager, 1});
    Click(list, {kFriendReqPager, 1});
    ASSERT_EQ(list->Page(), 2);
    ASSERT_EQ(ListedIds(list), std::vector<std::uint32_t> {1});
    EXPECT_EQ(Click(list, {0, kFriendRowDecline}), 1);
    EXPECT_EQ(LastBody(kFriendDeclineMessage), U32(1));
    EXPECT_EQ(FriendStore().Requests().size(), 20u);
    EXPECT_EQ(list->Page(), 1) << "page 3 emptied: back to page 2";
    EXPECT_EQ(ListedIds(list).front(), 11u);
    // Decline all: 23 with every bit set, nothing left, the button off.
    EXPECT_EQ(Click(w, {kFriendReqDeclineAll}), 1);
    EXPECT_EQ(LastBody(kFriendDeclineMessage), U32(0xFFFFFFFFu));
    EXPECT_EQ(Sent(kFriendDeclineMessage), 2);
    EXPECT_TRUE(FriendStore().Requests().empty());
    EXPECT_FALSE(w->GetChildByIndex(kFriendReqDeclineAll)->IsEnabled());
    EXPECT_TRUE(ListedIds(list).empty());
    EXPECT_EQ(ChildText(list->GetChildByIndex(kFriendReqPager), 2), u"1/1");
    EXPECT_EQ(Click(w, {kFriendReqCloseLower}), 1);
    EXPECT_FALSE(w->IsVisible());
}

TEST_F(friend_Requests, AcceptingAddsTheFriendAndDropsTheRequestEitherWay)
{
    Add(3);
    Add(4);
    PFriendRequest* w = OpenFriendRequestWindow();
    ASSERT_NE(w, nullptr);
    ZRef<PFriendRequest> keep(w);
    PFriendRequestList* list = w->List();
    ASSERT_EQ(ListedIds(list), (std::vector<std::uint32_t> {4, 3}));
    const std::u16string name4 = list->Row(0)->Name();
    EXPECT_EQ(Click(list, {0, kFriendRowAccept}), 1);
    ASSERT_EQ(Sent(22), 1);
    std::vector<std::uint8_t> expected {1, static_cast<std::uint8_t>(name4.size()), 0};
    for (char16_t c : name4)
        expected.insert(expected.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8)});
    EXPECT_EQ(LastBody(22), expected);
    EXPECT_EQ(Sent(kFriendDeclineMessage), 0) << "accepting declines nothing";
    // A friend already listed: the refusal box, and the request goes all
    // the same.
    seams.known = list->Row(0)->Name();
    EXPECT_EQ(Click(list, {0, kFriendRowAccept}), 1);
    EXPECT_EQ(Sent(22), 1);
    EXPECT_EQ(seams.boxes, std::vector<std::u16string> {u"이미 있는 친구 이름 입니다."});
    EXPECT_TRUE(FriendStore().Requests().empty());
    EXPECT_TRUE(ListedIds(list).empty());
    w->Close();
}

TEST_F(friend_Requests, ThePopupCountsTheRequestsAndARequestUpdatesItWhileOpen)
{
    EXPECT_EQ(FriendRequestLabel(0), u"친구요청");
    EXPECT_EQ(FriendRequestLabel(3), u"친구요청 <font color='red'>(3)</font>");
    Add(1);
    Add(2);
    Add(3);
    CPane* button = CMainBar::GetInstance()->GetChildByIndex(kBarFriends);
    ASSERT_NE(button, nullptr);
    int popups = 0;
    loop.Then([&] {
        PUserPopup* popup = OpenedUserPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(ChildText(popup->GetChildByIndex(kUserPopupFriends), 0), u"친구요청 (3)");
        // A request while it is open: the label follows at once.
        Receive(8, u"새친구");
        EXPECT_EQ(ChildText(popup->GetChildByIndex(kUserPopupFriends), 0), u"친구요청 (4)");
        EXPECT_EQ(CMainBar::GetInstance()->FriendBlinkCount(), 0) << "the signal started";
        // The user button again: no second popup.
        OpenUserPopup(button);
        popups = CountPanes<PUserPopup>(CPaneMan::PublishedRoot(), false);
        // The friend-request entry opens the window, filled.
        Click(popup, {kUserPopupFriends});
    });
    // The pointer over the friends button opens the user popup.
    OpenUserPopup(button);
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(OpenedUserPopup(), nullptr) << "the popup closed itself";
    auto* w = FindTopmost<PFriendRequest>(CPaneMan::PublishedRoot(), true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ListedIds(w->List()).size(), 4u);
    // Declined one by one: the popup opened again shows the plain label.
    ZRef<PFriendRequest> keep(w);
    while (!FriendStore().Requests().empty())
        Click(w->List(), {0, kFriendRowDecline});
    w->Close();
    loop.Then([&] {
        PUserPopup* popup = OpenedUserPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(ChildText(popup->GetChildByIndex(kUserPopupFriends), 0), u"친구요청");
        popup->EndDialog(-1);
    });
    // The pointer over the friends button opens the user popup.
    OpenUserPopup(button);
}

} // namespace
