// The bridge's host as the program connects it: the in-match chat check
// finds the static data's banned words, and the match session takes the
// session's user serial and the own team's serial.
#include "client/program/bridgehost.h"

#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/screens/lobby/curse_test_support.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ProgramBridgeHost, TheInMatchChatRefusesTheStaticDatasCurseWords)
{
    std::unique_ptr<COBPermanentData> data = MakeCurseWordStore();
    CAppBridgeHost host;
    CGWCSystem bridge(host);
    EXPECT_EQ(host.FindCurseWord(u"너는 바보야"), "바보");
    EXPECT_EQ(host.FindCurseWord(u"좋은 경기"), "");
    EXPECT_EQ(bridge.OnCheckChatWord(u"너는 바보야"), 0);
    EXPECT_EQ(bridge.OnCheckChatWord(u"좋은 경기"), 1);
    EXPECT_EQ(bridge.OnCheckChatWord(u"줄\n바꿈"), 0) << "a line break counts as a banned word";
}

TEST(ProgramBridgeHost, TheMatchSessionTakesTheSessionsUserSerial)
{
    CAppBridgeHost host;
    CMyInfo* me = CMyInfo::GetInstance();
    me->m_user = std::make_unique<SMyUserRecord>();
    me->m_user->userId = 4711;
    EXPECT_EQ(host.LocalUsn(), 4711);
    me->m_user.reset();
}
