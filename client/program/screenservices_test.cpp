// The program's screen services answer from the records that exist: the
// session's nickname and user number, the room's own team, the friend
// list and the fellowship regions.
#include "client/program/screenservices.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/friendlist.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/session.h"
#include "client/screens/team/lineupcheck.h"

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
