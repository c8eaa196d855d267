#pragma once
// The waiting room's team picker controls: the paged list of TEAMITEM rows
// (PTeamListBody) and the selector around it with its pager and its name
// and rating sort buttons (PTeamSelect).
#include "client/data/managers/teamrows.h"
#include "client/screens/rooms/waitingroomteam.h"
#include "client/ui/controls/selctrl.h"

// Column 4 sorts by the name, 5 by the rating cut to an integer; other
// columns give an empty text, so every row compares alike.
SSortKey GetSortKey(TEAMITEM const& record, int column);

class PTeamListBody : public TSelCtrl<TEAMITEM> {
public:
    PTeamListBody();
    // A row received its record: its button shows the name; a static team
    // its stars, an own team its stat total.
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    // The room's picker model on the control: its rows, page and selected
    // row (on the page; -1 none), without a notification.
    void Apply(CRoomTeamList const& model);
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int SelAttribute() const { return m_selAttribute; }

private:
    int m_selAttribute = 0;
};

enum : int { kTeamSelectList = 1, kTeamSelectPager = 2, kTeamSortByName = 4, kTeamSortByRating = 5 };

class PTeamSelect : public TAutoSortCtrl<PTeamListBody, TAutoPrevNextCtrl<PTeamListBody, CInrCtrl>, kTeamSortByName,
                                         kTeamSortByRating> {
public:
    PTeamSelect();
    PTeamListBody* List() { return GetChild<PTeamListBody>(kTeamSelectList); }
};
