#pragma once
// Match entry of co-op matches: the seat groups of a side (base slot and
// lead slot), the entry lists built from the side's team record (eleven
// starters, at most five on the bench), the managers' candidate lists, the
// tab row of the managers and the opponents, the replace-all button state
// and the rule that shows a candidate's swap button.
#include "client/data/managers/instantteam.h"

#include <cstdint>
#include <string>
#include <vector>

struct SUserTeamRecord;

// The group's base seat: 'M' (no seat) stays 'M', any other code rounds
// down to a multiple of five.
std::uint8_t GetTeamBaseSlot(std::uint8_t slot);
// The seat leads its group: not 'M', at most 100 and a multiple of five.
bool IsTeamLeadSlot(std::uint8_t slot);

// The entry's bench shows at most this many players.
constexpr int kMatchEntryBench = 5;
// The tab code of the opponents.
constexpr int kMatchEntryOpponentTab = 5;

// The entry lists from the team's order: codes below 32 start, the first
// five with 32 to 35 sit on the bench.
struct SMatchEntryLists {
    std::vector<std::uint32_t> starting, bench;
};
SMatchEntryLists BuildMatchEntryLists(INSTANTTEAM const& team);

// A manager's candidate: the player and the user who owns him.
struct SMatchEntryCandidate {
    std::uint32_t playerId = 0;
    std::int16_t code = 0;
    std::uint32_t owner = 0;
};
// Every player below code 36 (locker and training stay out) of the
// manager's team records, walked last to first, ordered by code.
std::vector<SMatchEntryCandidate> BuildCandidates(std::vector<SUserTeamRecord const*> const& records,
                                                  std::uint32_t owner);

// The tab row of n users per side: n is clamped to 2..5; selectors 0, 1,
// 2 serve 2, 3, 4 managers with n + 1 tabs; with 5 none is shown.
struct SMatchEntryTabs {
    int managers = 2;
    int selector = -1; // -1: none, only the opponent list
    int tabCount = 0;
    std::u16string imageNumber; // "2", "3" or "" in the tab image names
};
SMatchEntryTabs MatchEntryTabs(int usersPerSide);
// The tab images of a manager: "_tab"/"_tab_r" up to a team value of
// 20000, "_tab1"/"_tab1_r" above; an empty seat takes the first pair.
std::u16string MatchEntryTabImage(SMatchEntryTabs const& tabs, bool pressed, bool present, std::uint32_t teamValue);
// The selected tab's code: the opponents' (5) for the last tab or without
// a selector.
int MatchEntryTabCode(SMatchEntryTabs const& tabs, int selectedIndex);

// The replace-all button and the tab whose players went in last.
class CMatchEntryReplaceAll {
public:
    // enable: the button is enabled and the stored tab forgotten; disable:
    // the button is disabled and the current tab stored (not the opponents').
    void SetState(bool enable, int currentTab);
    // Showing a manager's tab enables the button unless that tab's players
    // replaced the entry last.
    bool EnabledFor(int tab) const { return tab < kMatchEntryOpponentTab && tab != m_storedTab; }
    int StoredTab() const { return m_storedTab; }
    bool ButtonEnabled() const { return m_enabled; }
    void Reset() { m_storedTab = -1; }

private:
    int m_storedTab = -1;
    bool m_enabled = true;
};

// A candidate's swap button on hover: the local user leads the group, a
// player is selected that is not in the entry's locker (one missing from
// the entry passes), the base seat's user is not blocked, and the
// candidate is not placed already.
bool CandidateSwapShown(bool leader, std::uint32_t selected, INSTANTTEAM const* entry, std::uint32_t blockingWord,
                        bool placed);
