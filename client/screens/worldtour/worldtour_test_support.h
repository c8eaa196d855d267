#pragma once
// A world-tour record for the record page's tests and screen grabs: 12
// wins, 5 losses, 1 disconnection, streaks of 4 wins and 3 clean sheets,
// statistics kept, `matches` matches.
#include "client/data/managers/userbaseinfo.h"
#include "client/screens/worldtour/userinfoworldtour.h"

inline void PutSampleWorldTourRecord(SUserBaseInfo& b, std::uint32_t matches)
{
    using O = SWorldTourRecordOffsets;
    b.SetU32(O::kWins, 12);
    b.SetU32(O::kLosses, 5);
    b.SetU32(O::kDisconnects, 1);
    b.SetU32(O::kBestWinStreak, 4);
    b.SetU32(O::kBestCleanSheetStreak, 3);
    b.SetU32(O::kHasStatistics, 1);
    b.SetU32(O::kMatchCount, matches);
}
