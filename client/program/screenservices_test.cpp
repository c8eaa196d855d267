// The program's screen services answer from the records that exist: the
// session's nickname and user number, the room's own team, the friend
// list and the fellowship regions.
#include "client/program/screenservices.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/friendstore.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/session.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/results/userinfo.h"
#include "client/screens/team/parts/lineupcheck.h"
#include "client/ui/controls/txtctrl.h"
#include "tools/testserver/lobby/lobbyroad.h"
#include "tools/testserver/trade/trademessages.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ProgramScreenServices, TheSessionAnswersForTheLocalUser)
{
    CProgramScreenServices s;
    CMyInfo* me = CMyInfo::GetInstance();
    me->m_user = std::make_unique<SMyUserRecord>();
    me->m_user->userId = 4711;
    std::u16string nick = u"박감독";
    std::copy(nick.begin(), nick.end(), me->m_user->nickname);
    EXPECT_EQ(s.MyNickname(), nick);
    EXPECT_EQ(s.MyUserNumber(), 4711u);
    me->m_user.reset();
}

TEST(ProgramScreenServices, TheOwnLineupIsCheckedOnceTheRoomHasATeam)
{
    CProgramScreenServices s;
    CGameContext* gc = CGameContext::GetInstance();
    gc->ownTeam = nullptr;
    EXPECT_EQ(s.ValidateOwnLineup(), -1) << "no team yet";
    gc->ownTeam = new INSTANTTEAM();
    const int want = ValidateTeamInstance(*gc->ownTeam);
    EXPECT_NE(want, -1);
    EXPECT_EQ(s.ValidateOwnLineup(), want);
    gc->ownTeam = nullptr;
}

TEST(ProgramScreenServices, FriendsAndFellowshipRegions)
{
    CProgramScreenServices s;
    EXPECT_FALSE(s.IsFriend(7, 8)) << "no friend list yet";
    CFriendList* list = CFriendList::GetInstance();
    list->m_friends.SetAt(FRIEND {7, 8}, OBMyFriend());
    EXPECT_TRUE(s.IsFriend(7, 8));
    EXPECT_FALSE(s.IsFriend(8, 7));
    delete CFriendList::Published();
    EXPECT_EQ(s.FellowshipRegionName(0), u"유럽 1");
    EXPECT_EQ(s.FellowshipRegionName(7), u"아프리카");
    EXPECT_EQ(s.FellowshipRegionName(8), u"");
    EXPECT_EQ(s.FellowshipRegionName(0xFFFFFFFFu), u"") << "not a negative region";
}

// Message 41 reaches the popup through the program's services: the test
// server's record of a channel user opens it with the user's profile; a
// record with user id 0 is present without a team (the screens' box); a
// record without the show flag opens nothing; with no record read the
// local user's own data fill it; never a second popup on top.
class ProgramUserInfo : public LobbySuite {
protected:
    void TearDown() override
    {
        CMyInfo::GetInstance()->m_user.reset();
        LobbySuite::TearDown();
    }
    static CInPacket Answer(ob2test::OutMessage const& m)
    {
        CSendPacket p(static_cast<std::uint16_t>(m.payload[0] | m.payload[1] << 8));
        p.WriteBytes(m.payload.data() + 2, static_cast<std::uint32_t>(m.payload.size() - 2));
        return Incoming(p);
    }
    CUserInfo* Shown() const { return pm->GetRoot()->GetNthDescendant<CUserInfo>(0, false); }
    std::u16string ShownName() const
    {
        CUserInfo* popup = Shown();
        auto* basic = popup ? dynamic_cast<CUserInfoBasic*>(popup->Page(kUserInfoBasicPage)) : nullptr;
        auto* t = basic && basic->Profile() ? dynamic_cast<CTxtCtrl*>(basic->Profile()->GetChildByIndex(kBasicName))
                                            : nullptr;
        return t ? t->GetText() : u"<none>";
    }
};

TEST_F(ProgramUserInfo, TheServersRecordOpensThePopup)
{
    CProgramScreenServices s;
    bool present = false, hasTeam = false;
    CInPacket in = Answer(ob2test::MakeUserInformation(2002, 0));
    s.ReadUserInfo(in, present, hasTeam);
    EXPECT_TRUE(present);
    EXPECT_TRUE(hasTeam);
    EXPECT_EQ(in.GetRemaining(), 0u) << "the nation's switches read the whole record";
    EXPECT_EQ(Shown(), nullptr) << "read only";
    s.OpenUserInfo();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(ShownName(), u"이감독");
    s.OpenUserInfo();
    EXPECT_EQ(pm->GetRoot()->CountDescendants<CUserInfo>(true), 1) << "one on top";
    Shown()->Close();

    CInPacket unknown = Answer(ob2test::MakeUserInformation(9999, 0));
    s.ReadUserInfo(unknown, present, hasTeam);
    EXPECT_TRUE(present);
    EXPECT_FALSE(hasTeam) << "user id 0";

    // The answer to a team query (the manager information pane's 49)
    // reaches every screen too: read whole, without the show flag.
    CInPacket query = Answer(ob2test::MakeTeamQueryAnswer(5002, {101, 102}, 0));
    s.ReadUserInfo(query, present, hasTeam);
    EXPECT_FALSE(present);
    EXPECT_EQ(query.GetRemaining(), 0u);
}

TEST_F(ProgramUserInfo, WithoutARecordTheLocalUserIsShown)
{
    CProgramScreenServices s;
    CMyInfo* me = CMyInfo::GetInstance();
    me->m_user = std::make_unique<SMyUserRecord>();
    me->m_user->userId = 1001;
    const std::u16string nick = u"테스트감독";
    std::copy(nick.begin(), nick.end(), me->m_user->nickname);
    // A record read before, then one that is refused, leaves nothing behind.
    bool present = false, hasTeam = false;
    CInPacket first = Answer(ob2test::MakeUserInformation(2002, 0));
    s.ReadUserInfo(first, present, hasTeam);
    CInPacket none = Answer(ob2test::MakeUserInformation(9999, 0));
    s.ReadUserInfo(none, present, hasTeam);
    s.OpenUserInfo();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(ShownName(), nick);
}

// Every full screen's message 41 ends with the friend store's next login
// notice: the program's services hand it on.
TEST(ProgramScreenServices, MessageFortyOnesNoticeComesFromTheFriendStore)
{
    CFriendStore& store = FriendStore();
    store.Friends().RemoveAll();
    std::vector<std::u16string> taken;
    CFriendStore::SHooks hooks;
    hooks.showNotice = [&taken](std::u16string const& text) {
        taken.push_back(text);
        return true;
    };
    store.SetHooks(hooks);
    store.AddFriend(8, 7, OBMyFriend {});
    store.Find(7, 8)->team.name = u"하늘";
    store.Find(7, 8)->loginNotice = true;
    CProgramScreenServices s;
    s.ShowFriendLoginNotice();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], u"<font color='blue'>하늘</font>님이 접속하셨습니다.\n");
    s.ShowFriendLoginNotice();
    EXPECT_EQ(taken.size(), 1u) << "the flag was cleared";
    store.Friends().RemoveAll();
    store.SetHooks({});
}
