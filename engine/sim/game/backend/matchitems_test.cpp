// The match record's item set-up kept for the HUD: the item switch and the
// user count, cleared by a load without a record.
#include "engine/sim/game/backend/matchitems.h"

#include "engine/interface/parmatch.h"
#include "engine/sim/match/manage/items.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

TEST(MatchItemsTest, TheSetUpsItemSwitchAndUserCountAreKept)
{
    auto record = std::make_unique<Tarn::CParMatch>();
    record->mGameSetup.enableItemSystem = 1;
    record->mGameSetup.userCount = 2;
    std::snprintf(record->teams[0].itemList[1].name, sizeof record->teams[0].itemList[1].name, "item_boost");
    GAME_loadMatchItems(record.get());
    EXPECT_TRUE(ITEM_setup().enabled);
    EXPECT_EQ(ITEM_setup().userCount, 2);
    EXPECT_STREQ(ITEM_list(0)[1].name, "item_boost");
    record->mGameSetup.enableItemSystem = 0;
    GAME_loadMatchItems(record.get());
    EXPECT_FALSE(ITEM_setup().enabled);
    GAME_loadMatchItems(nullptr);
    EXPECT_EQ(ITEM_setup().userCount, 0);
    ITEM_clearAll();
}

}  // namespace
