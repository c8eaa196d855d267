// The bridge's host as the program connects it: the in-match chat check
// finds the static data's banned words, and the match session takes the
// session's user serial and the own team's serial.
#include "client/program/bridgehost.h"

#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/static/staticdata_test.h"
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

// The match set-up's difficulty: the static data's entry for the level and
// its row id as the difficulty value; a level past the table reads the last.
TEST(ProgramBridgeHost, TheMatchSetUpTakesTheStaticDatasDifficultyEntry)
{
    TestWorld w;
    std::unique_ptr<COBPermanentData> s = w.Make();
    s->m_difficulty.SetSize(3);
    for (int i = 0; i < 3; ++i) {
        s->m_difficulty[i].id = 10 + i;
        Tarn::InitDifficultySettings(s->m_difficulty[i].settings);
        s->m_difficulty[i].settings.values[0][0] = 100 + i;
    }
    // The installation's nation file is the program's; the test names one.
    struct Host : CAppBridgeHost {
        int ServiceNation() override { return 4; }
    } host;
    SMatchSetupEnv env = host.SetupEnv();
    ASSERT_TRUE(env.difficulty);
    struct Case {
        int level, value, first;
    } const cases[] = {{1, 11, 101}, {0, 10, 100}, {8, 12, 102}};
    for (Case const& c : cases) {
        Tarn::SDifficultySettings entry {};
        int value = -1;
        ASSERT_TRUE(env.difficulty(c.level, entry, value));
        EXPECT_EQ(value, c.value) << c.level;
        EXPECT_EQ(entry.values[0][0], c.first) << c.level;
    }
}
