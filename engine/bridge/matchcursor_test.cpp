// The shell's match cursor over the client's match record.
#include "engine/bridge/dakfactory.h"
#include "engine/bridge/factory_testing.h"
#include "engine/bridge/dakmatch.h"
#include "engine/bridge/matchcursor.h"
#include "engine/platform/shell/cursor.h"
#include "engine/platform/shell/displaymodes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MatchCursor, LocalUsersMouseByteOfTheRecord)
{
    auto record = std::make_unique<Tarn::CParMatch>();
    record->users[2].useMouse = 1;
    record->users[5].useMouse = 7;
    struct Row {
        const char* name;
        std::int32_t local;
        int want;
    } const rows[] = {
        {"first user, no mouse", 0, 0},
        {"third user plays with the mouse", 2, 1},
        {"any non-zero byte", 5, 1},
        {"index below the users", -1, -1},
        {"index past the six users", 6, -1},
    };
    for (Row const& r : rows) {
        record->mGameSetup.localUserIndex = r.local;
        EXPECT_EQ(GWC::LocalUserUsesMouse(record.get()), r.want) << r.name;
    }
    EXPECT_EQ(GWC::LocalUserUsesMouse(nullptr), -1);
}

// The factory makes the shell ask its current match.
TEST(MatchCursor, FactoryAnswersTheShellFromTheCurrentMatch)
{
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    auto record = std::make_unique<Tarn::CParMatch>();
    record->mGameSetup.userCount = 2;
    record->mGameSetup.localUserIndex = 1;
    record->users[1].useMouse = 1;
    GWC::DakMatchFactory::Instance().SetMatch(record.get(), 0, 0);
    ASSERT_EQ(GWC::DakMatchFactory::Instance().Current(), record.get());
    SHELL_showCursor(0);
    SHELL_applyMatchCursor();
    EXPECT_EQ(SHELL_cursorWanted(), 1);
    record->users[1].useMouse = 0;
    SHELL_applyMatchCursor();
    EXPECT_EQ(SHELL_cursorWanted(), 0);
    GWC::DakMatchFactory::Instance().ResetForTesting();
    f.Shutdown();
}

}  // namespace
