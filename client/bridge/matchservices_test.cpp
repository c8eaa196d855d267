// The match services the game data's tables answer.
#include "client/bridge/matchservices.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

TEST(MatchServicesDefaults, SpecialMatchValueFromTheGameData)
{
    IMatchServices services;
    EXPECT_EQ(services.SpecialMatchValue(20), 0); // no store
    SPermanentDataSetup setup;
    setup.nation = 0;
    // This source finds nothing, so the rows the test sees are the ones it adds by hand.
    setup.source = [](const ZXStringW&, ZXStringW&, const ZPartRunner&) { return false; };
    setup.loadThreads = 1;
    auto store = std::make_unique<COBPermanentData>(std::move(setup)); // published while it lives
    store->m_specialMatches.GetOrAdd(20).valueB = 3;
    store->m_specialMatches.GetOrAdd(21).valueB = 70000; // read as 16 bits
    EXPECT_EQ(services.SpecialMatchValue(20), 3);
    // 70000 - 65536 is 4464, below 32768, so the signed 16-bit reading stays positive.
    EXPECT_EQ(services.SpecialMatchValue(21), 70000 - 65536);
    EXPECT_EQ(services.SpecialMatchValue(22), 0);
    // Destroying the store ends its publication, and the service has to fall back to 0 for a team
    // it just knew.
    store.reset();
    EXPECT_EQ(services.SpecialMatchValue(20), 0);
}

TEST(MatchServicesDefaults, PracticeDifficultyIsTheDefaultBlock)
{
    IMatchServices services;
    Tarn::SDifficultySettings defaults;
    Tarn::InitDifficultySettings(defaults);
    // Entries 99 and -1 stand beside ordinary ones: each must succeed and give the same default
    // block.
    for (int entry : {0, 3, 99, -1}) {
        Tarn::SDifficultySettings got;
        // The 0x5A fill makes a field that PracticeDifficulty leaves unwritten show up as a
        // difference in the byte comparison.
        std::memset(&got, 0x5A, sizeof got);
        ASSERT_TRUE(services.PracticeDifficulty(entry, got));
        EXPECT_EQ(std::memcmp(&got, &defaults, sizeof got), 0) << entry;
    }
}

TEST(MatchServicesDefaults, LocalManagerLevelFromTheSession)
{
    IMatchServices services;
    EXPECT_EQ(services.LocalManagerLevel(), -1); // no session
    SPermanentDataSetup setup;
    setup.nation = 0;
    setup.source = [](const ZXStringW&, ZXStringW&, const ZPartRunner&) { return false; };
    setup.loadThreads = 1;
    auto store = std::make_unique<COBPermanentData>(std::move(setup));
    // The level comes from experience through this table, so it is built before the session is
    // asked; 560 then gives level 2.
    ASSERT_EQ(store->BuildManagerExpTable(), 1);
    auto info = std::make_unique<CMyInfo>(); // published while it lives
    // A session object exists here but has no user record, which has to count the same as no
    // session.
    EXPECT_EQ(services.LocalManagerLevel(), -1); // before login
    info->m_user = std::make_unique<SMyUserRecord>();
    info->m_user->managerExperience = 560;
    EXPECT_EQ(services.LocalManagerLevel(), 2);
    info.reset();
    EXPECT_EQ(services.LocalManagerLevel(), -1);
}
