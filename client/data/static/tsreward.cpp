// The play-time reward table's look-ups.
#include "client/data/static/records.h"

// Look-ups over the reward rows that both scan from the last row back to the first.
int OBTSReward::FindByMinutes(int minutes) const
{
    for (int i = rows.GetCount() - 1; i >= 0; --i)
        if (rows[i].minutes == minutes)
            return i;
    return -1;
}

int OBTSReward::CountItemRewards(int minutes) const
{
    int n = 0;
    // The first row above the limit ends the count.
    for (int i = rows.GetCount() - 1; i >= 0 && rows[i].minutes <= minutes; --i)
        n += rows[i].pairCount > 0;
    return n;
}
