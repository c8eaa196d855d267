#pragma once
// The champions-league schedule popup's list: its rows (the opponent's
// crest, the result from the user's side, the start button of the next
// match), the next-match request a row sends (84) and the detailed popup of
// the row's round that a double click opens.
#include "client/net/packet.h"
#include "client/screens/lobby/afcseason.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <string>

// The row's result text from the user's side: W, L or D with both goal
// counts (ours first), the shoot-out in brackets when level goals went to
// one; empty for an unplayed match and for a shoot-out left level.
std::u16string AfcScheduleResultText(SScheduleItem const& row);
// Message 84 of a row: match, round, group (u16 each; a camp row's -1 goes
// as 0, as the lobby's own request sends the camp) and mode 2.
CSendPacket MakeAfcRowStart(SScheduleItem const& row);

// What a double click on the row opens: 0 the group standings, 1 the round
// of 16, 2 the knock-out bracket; -1 (nothing) for a row without a home
// club. Camp rows (round -1) count as the group stage.
int AfcScheduleRowPopupKind(SScheduleItem const& row);

class PAFCScheduleListItem : public CInrCtrl {
public:
    enum : int { kRow = 0, kStart = 1, kText = 2, kCrest = 3, kResult = 4 };
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    std::u16string GetTooltipText() override;
};

class PAFCScheduleList : public TSelCtrl<SScheduleItem> {
public:
    static constexpr int kRows = 10;
    PAFCScheduleList();
    // The records, in the lobby's order; the first page shown.
    void SetSchedule(std::vector<SScheduleItem> const& items);
};

// Opens the detailed popup of a kind (AfcScheduleRowPopupKind); null when
// its layout does not load or the kind is none.
CPane* OpenAfcRoundPopup(int kind);
