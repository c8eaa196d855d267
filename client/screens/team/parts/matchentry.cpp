// Match entry of co-op matches.
#include "client/screens/team/parts/matchentry.h"

#include "client/data/managers/userrecords.h"

#include <algorithm>

namespace {
// Works out what match entry shows: seat groups, starters and bench, candidates, tabs and two
// button rules. The functions keep no state and compute from their arguments. MatchEntryTabs comes
// first for the tab row, as its result feeds MatchEntryTabImage and MatchEntryTabCode;
// CMatchEntryReplaceAll alone remembers something, the last stored tab.
constexpr std::uint8_t kMeNoSeat = 'M';
} // namespace

// Integer division drops the remainder: 7 gives 5, 13 gives 10.
std::uint8_t GetTeamBaseSlot(std::uint8_t slot)
{
    if (slot == kMeNoSeat)
        return kMeNoSeat;
    return static_cast<std::uint8_t>(slot / 5 * 5);
}

bool IsTeamLeadSlot(std::uint8_t slot) { return slot != kMeNoSeat && slot <= 100 && slot % 5 == 0; }

SMatchEntryLists BuildMatchEntryLists(INSTANTTEAM const& team)
{
    SMatchEntryLists out;
    for (std::int32_t id : team.Order) {
        INSTANTPLAYER const* p = team.GetPlayer(static_cast<std::uint32_t>(id));
        if (!p)
            continue;
        // A negative code or one above 35 lands in neither list, and a sixth bench player is
        // dropped.
        const int code = p->PositionCodes[0];
        if (code >= 0 && code < ePOS_SUB)
            out.starting.push_back(p->PlayerId);
        else if (code >= ePOS_SUB && code <= 35 && static_cast<int>(out.bench.size()) < kMatchEntryBench)
            out.bench.push_back(p->PlayerId);
    }
    return out;
}

std::vector<SMatchEntryCandidate> BuildCandidates(std::vector<SUserTeamRecord const*> const& records,
                                                  std::uint32_t owner)
{
    std::vector<SMatchEntryCandidate> out;
    // With the stable sort below, a player of the last record precedes one of equal code from an
    // earlier record.
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        if (!*r)
            continue;
        for (OBMMPlayer const& p : (*r)->players) {
            const std::int16_t code = static_cast<std::int16_t>(p.positions[0]);
            if (code < ePOS_LOCK)
                out.push_back({p.playerId, code, owner});
        }
    }
    // Equal codes stand in no promised order.
    std::stable_sort(out.begin(), out.end(),
                     [](SMatchEntryCandidate const& a, SMatchEntryCandidate const& b) { return a.code < b.code; });
    return out;
}

SMatchEntryTabs MatchEntryTabs(int usersPerSide)
{
    SMatchEntryTabs t;
    // Five managers leave with the defaults, selector -1 and no tabs; three get selector 1 and 4
    // tabs.
    t.managers = std::clamp(usersPerSide, 2, 5);
    if (t.managers >= 5)
        return t;
    t.selector = t.managers - 2;
    t.tabCount = t.managers + 1;
    t.imageNumber = t.managers == 2 ? u"2" : t.managers == 3 ? u"3" : u"";
    return t;
}

std::u16string MatchEntryTabImage(SMatchEntryTabs const& tabs, bool pressed, bool present, std::uint32_t teamValue)
{
    // Exactly 20000 still takes the lower pair.
    const bool high = present && teamValue > 20000;
    std::u16string name = u"teammanagement\\club_players" + tabs.imageNumber + (high ? u"_tab1" : u"_tab");
    if (pressed)
        name += u"_r";
    return name + u".tga";
}

int MatchEntryTabCode(SMatchEntryTabs const& tabs, int selectedIndex)
{
    // With 3 managers and 4 tabs, indexes 0 to 2 return themselves and 3 gives 5.
    if (tabs.selector < 0 || selectedIndex < 0 || selectedIndex >= tabs.tabCount - 1)
        return kMatchEntryOpponentTab;
    return selectedIndex;
}

void CMatchEntryReplaceAll::SetState(bool enable, int currentTab)
{
    m_enabled = enable;
    // With -1 stored, EnabledFor accepts every manager's tab. Disabling on the opponents' tab
    // keeps the earlier stored one.
    if (enable)
        m_storedTab = -1;
    else if (currentTab != kMatchEntryOpponentTab)
        m_storedTab = currentTab;
}

bool CandidateSwapShown(bool leader, std::uint32_t selected, INSTANTTEAM const* entry, std::uint32_t blockingWord,
                        bool placed)
{
    if (!leader || selected == 0 || blockingWord != 0 || placed)
        return false;
    // A null entry passes like a missing player.
    INSTANTPLAYER const* p = entry ? entry->GetPlayer(selected) : nullptr;
    return !p || p->PositionCodes[0] != ePOS_LOCK;
}
