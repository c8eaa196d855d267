#pragma once
// The row records of the team lists: the waiting room's team picker
// (TEAMITEM) and the team-creation and team-selection lists (STeamItem).
// A list finds its selected row again after a refill by the row's
// identity: the two 32-bit words after the list-row header, which are the
// team and its serial (or reserved word) here and the gift id in the gift
// list.
#include "client/core/framework/zxstring.h"
#include "client/data/static/sortkey.h"

#include <cstdint>

// A team of the waiting room's picker. A new record is the empty one: kind
// 1, everything else 0 or empty.
struct TEAMITEM : CTRLDATA
{
    std::int32_t teamId = 0;     // static table id, or a user-made team's id
    std::int32_t teamSerial = 0; // 0 for a static team, else the record's serial
    std::int32_t statTotal = 0;
    ZXStringW name;
    float rating = 0;
    std::int32_t kind = 1; // 0 a team of the static table, 1 a user's own team
};

// A team of the team-creation and team-selection lists.
struct STeamItem : CTRLDATA
{
    std::uint32_t teamCode = 0;
    std::uint32_t reserved = 0;
    std::int32_t teamLevel = 0; // also the team points needed to choose it
    ZXStringW name;
    std::int32_t statTotal = 0;
};

// Two rows are the same when the two words after the list-row header agree:
// team id and serial, team code and the reserved word (the gift list's
// rule, on the gift id, sits with the gift).
bool TeamItemsEqual(const TEAMITEM& a, const TEAMITEM& b);
bool TeamItemsEqual(const STeamItem& a, const STeamItem& b);

// The lists' identity test for these rows.
inline bool SameRecord(const TEAMITEM& a, const TEAMITEM& b) { return TeamItemsEqual(a, b); }
inline bool SameRecord(const STeamItem& a, const STeamItem& b) { return TeamItemsEqual(a, b); }
