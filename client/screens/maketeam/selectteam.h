#pragma once
// The make-team screen's team selector: a league box of the leagues the
// user's team points (or the team point item) open, and a sortable, paged
// list of the league's teams with the team points each one asks for and
// its stat total. Teams the user cannot afford are greyed.
#include "client/data/managers/teamrows.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>

// Sort keys: column 3 the team points, 4 the name, 5 the stat total.
SSortKey GetSortKey(const STeamItem& item, int column);

class PTeamListItem : public CInrCtrl {
public:
    enum : int { kRowButton = 0, kPoints = 1, kName = 2, kStatTotal = 3 };
    static constexpr std::uint32_t kAvailableColour = 0xFF333333u;
    static constexpr std::uint32_t kUnavailableColour = 0xFFB8B8B8u;
    // A stat total from this one on is shown in red.
    static constexpr int kRedStatTotal = 14000;
    PTeamListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PTeamList : public TSelCtrl<STeamItem> {
public:
    static constexpr int kRows = 17;
    PTeamList();
};

class PSelectTeam : public TSelCtrlAutomatable<PTeamList, CInrCtrl, 3, 4, 5> {
    using Auto = TSelCtrlAutomatable<PTeamList, CInrCtrl, 3, 4, 5>;

public:
    enum : int { kLeagueLabel = 2, kPointsHeader = 3, kNameHeader = 4, kStatHeader = 5, kList = 6, kPager = 7,
                 kLeagues = 8 };
    // Leagues that are hidden from the box whatever the tables say.
    static constexpr std::int32_t kHiddenLeagues[] = {2080, 2028};
    PSelectTeam();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;

    PTeamList* List() { return GetChild<PTeamList>(kList); }
    // The league of the box's selected entry (0: none).
    std::int32_t SelectedLeague();
    // Selects the league's entry (as a pick in the box does); before the
    // box is filled, the league the first fill selects when it is usable.
    void SelectLeague(std::int32_t league, int notify);
    // Rebuilds the list from the selected league.
    void FillTeams();
    // The selected row's team (0: none).
    std::uint32_t SelectedTeam();
    // Selects the list's record at index (turning to its page); -1 clears.
    void SelectRecord(int index, int notify);

private:
    std::int32_t m_preferred = 0;
    // The league the list holds (a pick of the same entry again keeps it).
    std::int32_t m_filled = 0;
};

// A row's stat total: red from the red total on.
std::u16string TeamStatTotalText(int total);

// Whether the user may take a team asking for that many team points: the
// points suffice, the user's team is not one of the static data, the team
// is made with the team-change item, or the team point item is held.
bool IsTeamAffordable(std::int32_t required);
