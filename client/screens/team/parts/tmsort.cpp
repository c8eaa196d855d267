// Column sorting of the team management lists.
#include "client/screens/team/parts/tmsort.h"

#include "client/data/managers/instantplayer.h"
#include "client/data/managers/names.h"
#include "client/data/static/statblock.h"

// Turns column clicks into an ordered list of comparators and supplies the keys and verdicts the
// sort passes work with. Click keeps at most one comparator per column and puts the clicked one
// last, so TmSortAll runs it as the final pass and earlier clicks only settle its ties. TmSortKey
// maps a list and column to a value, and TmCompare turns two such keys into a sign. Clicking 3, 4,
// 3 leaves {4, descending} and then {3, ascending}.
void CTmSortOrder::Click(int column)
{
    auto at = [&](bool descending) {
        return std::find(m_list.begin(), m_list.end(), STmComparator {column, descending});
    };
    if (auto d = at(true); d != m_list.end()) {
        m_list.erase(d);
        m_list.push_back({column, false});
        return;
    }
    if (auto a = at(false); a != m_list.end())
        m_list.erase(a);
    m_list.push_back({column, true});
}

int TmCompare(SSortKey const& a, SSortKey const& b, bool descending)
{
    // For keys 5 and 5 less is false, so descending gives -1 (insert before the earlier record)
    // and ascending gives 1 (move on past it).
    const bool less = a < b;
    return descending ? (less ? 1 : -1) : (less ? -1 : 1);
}

namespace {

// The attribute totals are 16-bit sums taken as signed values.
std::int32_t TmStatTotal(PlayerStatBlock const& b)
{
    // The narrowing matters for the order: a sum above 32767 turns negative and sorts below small
    // totals, so 40000 becomes -25536.
    return static_cast<std::int16_t>(SumPlayerStats(b, false));
}

ZXStringW TmDefaultSurname(std::uint32_t playerId) { return GetPlayerSurname(static_cast<int>(playerId)); }

} // namespace

SSortKey TmSortKey(INSTANTPLAYER const& p, int column, ETmSortList list, TmSurnameFn surnameOf)
{
    // A column outside the list's range leaves this at kNone, which leads to the empty text key.
    enum { kCode, kSurname, kCondition, kEffective, kBase, kFatigue, kNone } what = kNone;
    switch (list) {
    case ETmSortList::OwnStarting: {
        static constexpr decltype(what) kCols[] = {kCode, kSurname, kCondition, kEffective, kFatigue};
        if (column >= 3 && column <= 7)
            what = kCols[column - 3];
        break;
    }
    case ETmSortList::OpponentStarting: {
        static constexpr decltype(what) kCols[] = {kCode, kSurname, kBase, kFatigue, kCondition};
        if (column >= 3 && column <= 7)
            what = kCols[column - 3];
        break;
    }
    case ETmSortList::MatchEntry: {
        static constexpr decltype(what) kCols[] = {kCode, kSurname, kCondition, kEffective, kFatigue};
        if (column >= 2 && column <= 6)
            what = kCols[column - 2];
        break;
    }
    }
    switch (what) {
    case kCode: return SSortKey(static_cast<std::int32_t>(p.PositionCodes[0]));
    case kSurname: return SSortKey((surnameOf ? surnameOf : &TmDefaultSurname)(p.PlayerId));
    case kCondition: return SSortKey(static_cast<std::int32_t>(p.Status.condition));
    case kEffective: return SSortKey(TmStatTotal(p.EffectiveStats));
    case kBase: return SSortKey(TmStatTotal(p.BaseStats));
    case kFatigue: return SSortKey(static_cast<std::int32_t>(p.Status.fatigue));
    case kNone: break;
    }
    return SSortKey(ZXStringW());
}

std::vector<int> TmSortColumns(ETmSortList list)
{
    switch (list) {
    case ETmSortList::OwnStarting: return {3, 4, 5, 6, 7};
    case ETmSortList::OpponentStarting: return {7, 6, 5, 4, 3};
    case ETmSortList::MatchEntry: return {2, 3, 4, 5, 6};
    }
    return {};
}
