// The identity of the team and gift list rows.
#include "client/data/managers/teamrows.h"

bool TeamItemsEqual(const TEAMITEM& a, const TEAMITEM& b)
{
    return a.teamId == b.teamId && a.teamSerial == b.teamSerial;
}

bool TeamItemsEqual(const STeamItem& a, const STeamItem& b)
{
    return a.teamCode == b.teamCode && a.reserved == b.reserved;
}
