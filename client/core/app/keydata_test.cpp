#include "client/core/app/keydata.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// The static data store fills the index at its first load and drops its
// names again in its destructor; a store left to its singleton holder is
// deleted by an exit handler registered before the index was first used.
// Such handlers must still find the index alive.
TEST(KeyDataIndexDeathTest, OutlivesExitHandlersRegisteredBeforeItsFirstUse)
{
    // A fresh process, in which nothing has used the index yet.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit([] {
                std::u16string display, full;
                const bool found = CKeyDataIndex::Instance().Names(7, display, full);
                std::fputs(found && display == u"Kalo" && full == u"Kalo Mi" ? "names-kept" : "names-lost", stderr);
                std::fflush(stderr);
            });
            CKeyDataIndex::Instance().SetNames(std::vector<CKeyDataIndex::SName> {{u"Kalo", 7, u"Kalo Mi"}});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^names-kept$");
    GTEST_FLAG_SET(death_test_style, style);
}
