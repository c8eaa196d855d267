#pragma once
// The waiting room's team decks: on each side's panel the active decks of
// the side's lead as small badges, which show the deck in a shared
// information rollover while the mouse rests on them; and which rooms show
// them.
#include "client/ui/common/deckevaluation.h"
#include "client/ui/common/deckinfo.h"
#include "client/ui/controls/selctrl.h"

#include <array>
#include <cstdint>
#include <string>

struct SRoomUserExtra;

// The deck panel of a side panel {1,s,1}.
constexpr int kWrSideDecks = 20;
constexpr char16_t kDeckInfoLayout[] = u"xml\\_deckinfo.xml";
// The badges' caption colour in every look.
constexpr std::uint32_t kDeckBadgeColor = 0xff666666u;

// The one deck information rollover under the main bar (under the root
// without a bar), made hidden on first need; null when it cannot be made.
PDeckInfo* SharedDeckRollover();

// A badge's picture: "deck\<grade>_s.tga", "deck\<grade>_s_d.tga" for a
// deck whose condition is not met.
std::u16string DeckBadgeImage(SDeckCtrlData const& record);

// A row: 0 its strip (hidden), 1 the badge button.
class CWaitingRoomTeamDeckListitem : public CInrCtrl {
public:
    enum : int { kStrip = 0, kBadge = 1 };
    // Attaches the one deck rollover under the main bar (made hidden on
    // first need) to the badge.
    int OnInitialUpdate() override;
    // The badge's looks from the record's grade and state; a deck whose
    // first ability or condition the data lack keeps the row as it was.
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    // The rollover shows the row's deck.
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
};

// Two rows over the lead's active decks.
class CWaitingRoomTeamDeckActiveList : public TSelCtrl<SDeckCtrlData> {
public:
    static constexpr int kRows = 2;
    CWaitingRoomTeamDeckActiveList();
};

// 0 its picture, 1 the list.
class CWaitingroomTeamDeck : public CInrCtrl {
public:
    enum : int { kList = 1 };
    CWaitingroomTeamDeck();
    int OnInitialUpdate() override;
    CWaitingRoomTeamDeckActiveList* List() { return GetChild<CWaitingRoomTeamDeckActiveList>(kList); }
};

// The active decks of one side on team management's tactic-set page
// ([34/1/1] own, [34/1/2] opponent): a row per evaluation that holds a
// deck, state 0 when the line-up meets it and 2 otherwise; a clicked row
// lights its strip.
class PManageDeckActiveListTeamMgmt : public TSelCtrl<SDeckCtrlData> {
public:
    static constexpr int kRows = 2;
    PManageDeckActiveListTeamMgmt();
    int OnInitialUpdate() override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    void Fill(SDeckEvaluation const (&evaluations)[2]);
    // The selection cleared, both strips hidden.
    void ClearHighlight();
    // The evaluation (0 or 1) of the selected row; -1 without a selection.
    int SelectedDeck();

private:
    void HideStrips();
    int m_evaluationOfRow[kRows] = {-1, -1};
};

// The user's active decks (deck id not 0) into the panel's list.
void ShowUserDecks(CWaitingroomTeamDeck* panel, SRoomUserExtra const& user);

// What decides whether a side shows its lead's decks.
struct SSideDecksInput {
    int roomKind = 0;
    bool multiPlay = false;
    int gameType = 0;
    bool flagD = false;
    int worldTour = 0;
    bool teamPlay = false;
    // Per side: a lead is seated, and the lead is the computer.
    bool lead[2] = {};
    bool computer[2] = {};
};
// Rooms of kind 0 and 5 only, not the world cup outside the multi-play
// lobby nor a multi-play room with flag D; the computer's decks only in
// world tour value 2. The room's settings layout hides the panels in
// team-play, cup (game type 1), world-cup (3) and game type 4 rooms, and
// they stay hidden there.
std::array<bool, 2> SideDecksShown(SSideDecksInput const& in);
