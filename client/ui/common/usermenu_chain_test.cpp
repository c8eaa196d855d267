// The whole road of a friend request through the real parts: a right press
// on a user link in rich text opens the user menu, a click on its friend
// entry asks the question, the answer runs the user state's friend request,
// and the request arrives at the local test server over loopback.
#include "client/core/app/clientapp.h"
#include "client/core/app/nation.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/friendlist.h"
#include "client/data/static/features.h"
#include "client/data/managers/session.h"
#include "client/net/clientsocket.h"
#include "client/net/nettest_util.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/matchhelpers.h"
#include "client/ui/common/modal_test_support.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/common/usermenu.h"
#include "client/ui/controls/linkpane.h"
#include "client/ui/controls/listctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/screenservices.h"
#include "client/ui/panes/timerman.h"
#include "client/ui/text/text_test_support.h"
#include "platform/msgbox/msgbox.h"
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/userrecords.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

int g_now = 0;
int FakeNow() { return g_now; }

class UserMenuChain : public GraphSuite, public ScriptedModalLoop {
protected:
    void SetUp() override
    {
        g_now = 1000;
        CTimerMan::SetClock(&FakeNow);
        region = std::make_unique<TextTestRegion>("korea", TestDialogFiles());
        pm = CPaneMan::GetInstance();
        pm->SetClock([] { return static_cast<DWORD>(g_now); });
        pm->SetKeyStateQuery([](int) -> SHORT { return 0; });
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        // The menu runs in this scripted modal loop; the question box is
        // answered by the platform's box responder, as in a headless run.
        InstallModalLoop();
        saved = UserMenuServices();
        SetHeadlessBoxAnswering(true);
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            asked.emplace_back(text);
            return IDOK;
        });

        CMyInfo* me = CMyInfo::GetInstance();
        me->m_user = std::make_unique<SMyUserRecord>();
        me->m_user->userId = 9;
        const std::u16string nick = u"나의감독";
        std::copy(nick.begin(), nick.end(), me->m_user->nickname);
        me->m_sink = SendRequest;
        CFriendList::GetInstance()->m_friends.RemoveAll();
        InstallUserPopupMenu();

        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(socket.ConnectAndHandshake(nettest::Loopback(server.Port())));
        ASSERT_TRUE(server.WaitForClient(10s));
    }
    void TearDown() override
    {
        SetUserMenuOpener(nullptr);
        CMyInfo::GetInstance()->m_seams = nullptr;
        CMyInfo::GetInstance()->m_user.reset();
        UserMenuServices() = saved;
        SetMessageBoxResponder(nullptr);
        SetHeadlessBoxAnswering(IsHeadless());
        SetModalLoop({});
        DeletePaneSingletons();
        CTimerMan::SetClock(nullptr);
        region.reset();
        server.Stop();
    }
    void Mouse(UINT message, int x, int y)
    {
        const WPARAM buttons = message == WM_LBUTTONDOWN ? MK_LBUTTON : message == WM_RBUTTONDOWN ? MK_RBUTTON : 0;
        pm->OnWindowMessage(message, buttons, MAKELPARAM(x, y));
        g_now += 400;
    }
    // The rows of the menu a right press on the link (in a text at (10, 10))
    // opens; Esc closes it again.
    std::vector<std::u16string> MenuRowsAt(const STxtElemAccount& link)
    {
        std::vector<std::u16string> rows;
        script.push_back([&] {
            auto* menu = dynamic_cast<CPopupMenu*>(pm->GetRoot()->Children().back().get());
            ASSERT_NE(menu, nullptr);
            for (int i = 0; i < menu->List()->ItemCount(); ++i)
                rows.push_back(menu->List()->GetItem(i).text);
            pm->OnWindowMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        });
        const int x = 10 + (link.left + link.right) / 2, y = 10 + (link.top + link.bottom) / 2;
        Mouse(WM_MOUSEMOVE, x, y);
        Mouse(WM_RBUTTONDOWN, x, y);
        Mouse(WM_RBUTTONUP, x, y);
        EXPECT_TRUE(script.empty()) << "the menu did not open";
        return rows;
    }
    // The friend additions that reached the server, after a message of
    // another id sent behind them has arrived (so a missing one is seen).
    std::vector<ob2test::FriendAdd> FriendAddsAtServer()
    {
        constexpr std::uint16_t kSentinel = 500;
        socket.SendMessage(kSentinel, nullptr, 0);
        for (int tries = 0; tries < 200; ++tries) {
            const std::vector<ob2test::InMessage> all = server.Received();
            bool seen = false;
            std::vector<ob2test::FriendAdd> adds;
            for (const auto& m : all) {
                seen |= m.id == kSentinel;
                if (m.id == CMyInfo::kFriendRequestMessage)
                    if (auto add = ob2test::ReadFriendAdd(m.fields))
                        adds.push_back(*add);
            }
            if (seen)
                return adds;
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "the server did not see the sentinel";
        return {};
    }

    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    std::vector<std::u16string> asked;
    SUserMenuServices saved;
    ob2test::TestServer server;
    nettest::FakeHost host;
    CClientSocket socket {&host, nettest::FastSettings()};
};

} // namespace

TEST_F(UserMenuChain, FriendEntryOfALinkReachesTheServer)
{
    ZRef<TTxtElemContainer<CTxtCtrl>> text = new TTxtElemContainer<CTxtCtrl>();
    ASSERT_TRUE(text->Create(pm->GetRoot(), {10, 10, 310, 30}, 0, -1, 0));
    text->SetText(u"이번 주 감독: <account aid='101' cid='7' name='parkcoach'>parkcoach</account>", 1);
    ASSERT_EQ(text->Links().size(), 1u);
    const STxtElemAccount link = text->Links().front();

    // The menu opens over the link: click its friend entry.
    std::vector<std::u16string> rows;
    script.push_back([&] {
        auto* menu = dynamic_cast<CPopupMenu*>(pm->GetRoot()->Children().back().get());
        ASSERT_NE(menu, nullptr);
        CListCtrl* list = menu->List();
        int row = -1;
        for (int i = 0; i < list->ItemCount(); ++i) {
            rows.push_back(list->GetItem(i).text);
            if (list->GetItem(i).text == Localized(u"친구등록"))
                row = i;
        }
        ASSERT_GE(row, 0);
        const PANERECT r = list->GetItemRect(row);
        int lx = 0, ly = 0;
        list->GetPosOnRoot(lx, ly);
        const int x = lx + (r.left + r.right) / 2, y = ly + (r.top + r.bottom) / 2;
        Mouse(WM_MOUSEMOVE, x, y);
        Mouse(WM_LBUTTONDOWN, x, y);
        Mouse(WM_LBUTTONUP, x, y);
    });
    const int x = 10 + (link.left + link.right) / 2, y = 10 + (link.top + link.bottom) / 2;
    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_RBUTTONDOWN, x, y);
    Mouse(WM_RBUTTONUP, x, y);

    EXPECT_TRUE(script.empty()) << "the menu did not open";
    EXPECT_NE(std::find(rows.begin(), rows.end(), Localized(u"유저정보")), rows.end());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"parkcoach 님을 친구로 등록 하시겠습니까?") << "the question's text as shown";
    const std::vector<ob2test::FriendAdd> adds = FriendAddsAtServer();
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].name, u"parkcoach");

    // Once the user is a friend, the same press offers deletion instead and
    // a second request is refused before it is sent.
    FRIEND key {101, 7};
    OBMyFriend& added = CFriendList::GetInstance()->m_friends.GetOrAdd(key);
    const std::u16string name = u"parkcoach";
    std::copy(name.begin(), name.end(), added.name);
    rows = MenuRowsAt(link);
    EXPECT_NE(std::find(rows.begin(), rows.end(), Localized(u"친구삭제")), rows.end());
    EXPECT_EQ(std::find(rows.begin(), rows.end(), Localized(u"친구등록")), rows.end());
    CFriendList::GetInstance()->m_friends.RemoveAll();
}

namespace {
class ClubPopup : public CPane {
};
} // namespace

TEST_F(UserMenuChain, ChatClosesTheClubPopupsOnlyWithTheClubFeature)
{
    SetPaneClassTest(EPaneClass::ClubVisitPopup, [](CPane const* p) { return dynamic_cast<ClubPopup const*>(p) != nullptr; });
    std::vector<std::u16string> chats;
    UserMenuServices().openChat = [&](std::uint32_t, std::uint32_t, const std::u16string& n) { chats.push_back(n); };
    for (bool feature : {false, true}) {
        ZRef<ClubPopup> popup = new ClubPopup();
        ASSERT_TRUE(popup->Create(pm->GetRoot(), {0, 0, 100, 100}, 0, -1, 0));
        SUserMenuState state;
        state.myNumber = 9;
        state.clubFeatureOn = feature;
        RunUserMenuEntry(u"1:1 대화", nullptr, {6, 10, 0, u"you"}, state);
        EXPECT_EQ(popup->GetParent() == nullptr, feature) << feature;
        popup->Close();
    }
    EXPECT_EQ(chats.size(), 2u);
    SetPaneClassTest(EPaneClass::ClubVisitPopup, nullptr);
}

// The fellowship invitation is offered from the local user's own member
// record: grades 4 and 5 may invite, a lower grade or no fellowship not.
TEST_F(UserMenuChain, TheFellowshipInvitationFollowsTheOwnMemberGrade)
{
    ZRef<TTxtElemContainer<CTxtCtrl>> text = new TTxtElemContainer<CTxtCtrl>();
    ASSERT_TRUE(text->Create(pm->GetRoot(), {10, 10, 310, 30}, 0, -1, 0));
    text->SetText(u"<account aid='101' cid='7' name='parkcoach'>parkcoach</account>", 1);
    ASSERT_EQ(text->Links().size(), 1u);
    auto offered = [&] {
        const std::vector<std::u16string> rows = MenuRowsAt(text->Links().front());
        return std::find(rows.begin(), rows.end(), Localized(u"원정대 초대")) != rows.end();
    };
    struct Case {
        std::uint32_t fellowship;
        int grade;
        bool offered;
    } const cases[] = {{0, 5, false}, {40, 3, false}, {40, 4, true}, {40, 5, true}};
    for (const Case& c : cases) {
        Fellowship::Member own;
        own.memberId = c.fellowship;
        own.grade = c.grade;
        CFellowshipClient::GetInstance()->SetMember(own);
        EXPECT_EQ(offered(), c.offered) << c.fellowship << " grade " << c.grade;
    }
    CFellowshipClient::GetInstance()->SetMember(Fellowship::Member {});
}

namespace {
class CLocalUserServices : public IScreenServices {
public:
    std::uint32_t MyUserNumber() override { return 9; }
};
} // namespace

// The local user's own menu, with the memo feature on, offers only his
// information: his key is the screens' user number, not left at 0.
TEST_F(UserMenuChain, TheOwnMenuOffersOnlyTheUserInformation)
{
    CLocalUserServices services;
    SetScreenServices(&services);
    GetFeatureMap()->SetAt(static_cast<eFeatures>(11), 1);
    ZRef<TTxtElemContainer<CTxtCtrl>> text = new TTxtElemContainer<CTxtCtrl>();
    ASSERT_TRUE(text->Create(pm->GetRoot(), {10, 10, 310, 30}, 0, -1, 0));
    text->SetText(u"<account aid='9' cid='9' name='me'>me</account> <account aid='31' cid='7' name='you'>you</account>", 1);
    ASSERT_EQ(text->Links().size(), 2u);
    const std::vector<std::u16string> own = MenuRowsAt(text->Links().front());
    const std::vector<std::u16string> other = MenuRowsAt(text->Links().back());
    GetFeatureMap()->RemoveKey(static_cast<eFeatures>(11));
    SetScreenServices(nullptr);
    EXPECT_EQ(own, std::vector<std::u16string> {Localized(u"유저정보")});
    EXPECT_NE(std::find(other.begin(), other.end(), Localized(u"메시지 보내기")), other.end());
}

// A new manager name from the rename item goes through the manager name
// rules the program joins to the menu: a name with a blank is refused and
// nothing is appended.
TEST_F(UserMenuChain, TheRenameItemChecksTheManagerNameRules)
{
    std::u16string typed;
    UserMenuServices().editText = [&](const std::u16string&, std::u16string& text, int, int, std::uint32_t, int) {
        text = typed;
        return true;
    };
    for (const std::u16string& name : {std::u16string(u"새 감독"), std::u16string(u"새감독")}) {
        typed = name;
        asked.clear();
        CSendPacket p(1);
        p.WriteU8(9);
        EXPECT_EQ(AppendItemUseInput(p, 610300), 1);
        const bool refused = name.find(u' ') != std::u16string::npos;
        EXPECT_EQ(p.GetLength() <= 3, refused) << "a refused name leaves a cleared packet";
        if (refused) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0], u"감독 이름에 빈 칸을 사용할 수 없습니다.");
        } else {
            EXPECT_TRUE(asked.empty());
        }
    }
}

namespace {
Club::SClubMemberInfo ClubMember(std::uint32_t user, std::uint32_t grade, std::uint32_t state)
{
    Club::SClubMemberInfo m;
    m.head[Club::SClubMemberInfo::kUserIdValue] = user;
    m.SetGrade(grade);
    m.SetState(state);
    return m;
}
SYSTEMTIME Day(WORD day)
{
    SYSTEMTIME t {};
    t.wYear = 2026;
    t.wMonth = 5;
    t.wDay = day;
    return t;
}
} // namespace

// A club master is offered the club-league challenge of a settled fellow
// master or sub-master while the league runs at the main bar's date-time,
// both stand in its table and fewer matches than the club's limit were
// played against him (3 for a club of up to 10 league members).
TEST_F(UserMenuChain, TheClubLeagueChallengeFollowsTheLeagueAndItsMatchCount)
{
    GetFeatureMap()->SetAt(static_cast<eFeatures>(26), 1);
    CClubManager_Client& club = *CClubManager_Client::GetInstance();
    club.Reset(false, false);
    club.SetMyClubId(70);
    club.SetMyMembers({ClubMember(9, 1, 2), ClubMember(7, 2, 2), ClubMember(8, 3, 2)});
    club.SetMyGrade(1, false);
    club.SetMyState(2, false);
    Club::SClubLeague& league = club.League(0);
    league.dates[1] = Day(1);
    league.dates[2] = Day(20);
    for (int user : {9, 7, 8})
        league.entries.GetOrAdd(user).values[Club::SClubLeagueRecord::kKey] = static_cast<std::uint32_t>(user);
    SetMainBarDateTime(Day(10));

    ZRef<TTxtElemContainer<CTxtCtrl>> text = new TTxtElemContainer<CTxtCtrl>();
    ASSERT_TRUE(text->Create(pm->GetRoot(), {10, 10, 310, 30}, 0, -1, 0));
    text->SetText(u"<account aid='101' cid='7' name='sub'>sub</account> <account aid='102' cid='8' name='plain'>plain</account>", 1);
    ASSERT_EQ(text->Links().size(), 2u);
    auto offered = [&](STxtElemAccount const& link) {
        const std::vector<std::u16string> rows = MenuRowsAt(link);
        return std::find(rows.begin(), rows.end(), Localized(u"클럽리그 대결")) != rows.end();
    };
    const STxtElemAccount sub = text->Links().front(), plain = text->Links().back();
    EXPECT_TRUE(offered(sub));
    EXPECT_FALSE(offered(plain)) << "a member of grade 3 is not asked";
    club.Scores().SetAt(7, 2);
    EXPECT_TRUE(offered(sub)) << "two of three played";
    club.Scores().SetAt(7, 3);
    EXPECT_FALSE(offered(sub)) << "the limit reached";
    club.Scores().SetAt(7, 0);
    SetMainBarDateTime(Day(21));
    EXPECT_FALSE(offered(sub)) << "the league has ended";
    SetMainBarDateTime(Day(10));
    league.entries.RemoveKey(9);
    EXPECT_FALSE(offered(sub)) << "the user is not in the league";
    club.Reset(false, false);
    GetFeatureMap()->RemoveKey(static_cast<eFeatures>(26));
    SetMainBarDateTime(SYSTEMTIME {});
}
