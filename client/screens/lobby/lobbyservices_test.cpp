// The lobby's screen services over the user state.
#include "client/screens/lobby/lobbyservices.h"

#include "client/data/managers/session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(LobbyScreenServices, TheOwnNicknameAndUserNumberComeFromTheUserState)
{
    CMyInfo* me = CMyInfo::GetInstance();
    std::unique_ptr<SMyUserRecord> saved = std::move(me->m_user);
    me->m_user = std::make_unique<SMyUserRecord>();
    me->m_user->userId = 1001;
    const std::u16string name = u"박감독";
    name.copy(me->m_user->nickname, name.size());
    CLobbyScreenServices services;
    SetScreenServices(&services);
    // What the replies, the invitations and the shutdown report read.
    EXPECT_EQ(ScreenServices().MyNickname(), name);
    EXPECT_EQ(ScreenServices().MyUserNumber(), 1001u);
    SetScreenServices(nullptr);
    EXPECT_EQ(ScreenServices().MyUserNumber(), 0u) << "the defaults without the lobby";
    me->m_user = std::move(saved);
}
