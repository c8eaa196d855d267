#pragma once
// The tactic slot list of the team management screen: four rows, the main
// tactic and three spare ones, each a copy of a tactic block with its slot
// index. A row once selected shows the swap buttons of the other usable
// rows; a swap exchanges the two rows' blocks on screen and, when the game
// context holds the team, the team's blocks and every player's codes of
// the two sets, then sends 68/24 straight on the connection.
#include "client/data/managers/instantteam.h"
#include "client/ui/controls/ctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CPane;
class CTeamMgmtPane;
class PPositionList;

// A row's data.
class SFormationData : public CTRLDATA {
public:
    SFormationSlots block;
    std::int32_t slot = 0; // 0 main tactic, 1-3 spare tactics
    // The formation screen's marks: the first empty slot offers the add
    // button (1); a filled one knows the last filled slot.
    std::int32_t addFlag = 0;
    std::int32_t endSlot = 0;
    bool HasFormation() const { return static_cast<std::int32_t>(block.formationId) > 0; }
};

// A row's slot name: "주전술" for slot 0, "예비전술 %d" for the spares.
std::u16string TacticSlotName(int slot);

// The slot pane's selection: the selected index (4 none) and its flag.
class CTacticSlotSelection {
public:
    static constexpr int kNone = 4;
    struct SRow {
        bool inputActive = false; // shown, not locked, enabled
        bool hasData = false;
        int slot = 0;
    };
    // A selection change to row b: nothing when b is already selected;
    // otherwise the swap buttons show for the other rows. Returns whether
    // the selection changed.
    bool Select(int b);
    // A row's check turned off: the selection resets when it held it.
    void CheckOff(int rowSlot);
    void Reset();
    int Selected() const { return m_selected; }
    bool Flag() const { return m_flag; }
    // Which rows show their swap button.
    std::array<bool, 4> SwapButtons(std::array<SRow, 4> const& rows) const;

private:
    int m_selected = kNone;
    bool m_flag = false;
};

// 68/24: game kind, apply (the team management screen's 0), 24, set a, set b.
std::vector<std::uint8_t> BuildSwapTacticsBody(std::uint8_t gameKind, std::uint8_t a, std::uint8_t b,
                                               std::uint8_t apply = 0);

// The swap of rows a (the selected one) and b: the rows keep their slot
// indexes; with a team its blocks and players' codes of the two sets are
// exchanged and the request body is returned (empty without a team).
std::vector<std::uint8_t> SwapTacticSlots(SFormationData& a, SFormationData& b, INSTANTTEAM* team,
                                          std::uint8_t gameKind);

// The enclosing panes of a team management list, walked up from the
// pane's parent; null when there is none.
CTeamMgmtPane* FindParentTeamMgmtPane(CPane* pane);
template <class T>
T* FindParentOf(CPane* pane)
{
    for (CPane* p = pane ? pane->GetParent() : nullptr; p; p = p->GetParent())
        if (auto* t = dynamic_cast<T*>(p))
            return t;
    return nullptr;
}

// ---- the panes

class PFormationExSlot;
class PFormationExSlotList;

// A row: 0 the row button, 1 the slot name, 2 the formation's name, 3 the
// swap button.
class PFormationExSlotListItem : public CInrCtrl {
public:
    enum : int { kRow = 0, kSlotName = 1, kFormationName = 2, kSwap = 3 };
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    SFormationData* Data();
    // The swap of this row with the slot pane's selected one: the rows'
    // blocks, the team record's sets and codes, the screen refreshed and
    // 68/24 sent straight on the connection. False when a pane or a row's
    // data is missing.
    bool SwapWithSelected();
    // The id of the last message the row sent (68 after a swap, else 0).
    int LastSent() const { return m_lastSent; }

private:
    int m_lastSent = 0;
};

// The four rows over the team's tactic sets.
class PFormationExSlotList : public TSelCtrl<SFormationData> {
public:
    static constexpr int kRows = 4;
    PFormationExSlotList();
    // With show, every usable row with data shows its swap button unless it
    // is the selected slot; without, every swap button hides.
    void ShowSwapButtons(bool show, int selected);
    PFormationExSlotListItem* FindItem(int index);
    // The rows from the four tactic blocks, slot i from block i.
    void Fill(SFormationSlots const* blocks, int count);
};

// The tactic slot pane: 0 image, 1 text, 2 the mini pitch, 3 the list.
class PFormationExSlot : public CInrCtrl {
public:
    enum : int { kPitch = 2, kList = 3 };
    PFormationExSlot();
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    void ResetSelection();
    CTacticSlotSelection const& Selection() const { return m_selection; }
    PFormationExSlotList* List();
    PPositionList* Pitch();

private:
    CTacticSlotSelection m_selection;
};

// A tab pane: its tab bar's selection shows the page of the same index and
// hides the other pages.
void ShowTabPage(CPane& pane, int tabBar, int selected);
// The tab bar's tabs take a record each (a list shows only rows with one)
// and the first tab is selected, which shows page 0.
void InitTabBar(CPane& pane, int tabBar);

// A pane of tabs: its tab bar's selection shows the page of the same index.
class CTmTabPane : public CInrCtrl {
public:
    explicit CTmTabPane(int tabBar) : m_tabBar(tabBar) {}
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;

private:
    int m_tabBar;
};

// The tactic-set page of a room's team management ([34]): 0 the slot pane,
// 1 the deck page, 2 the tab bar.
class PManageFormation : public CTmTabPane {
public:
    enum : int { kSlots = 0, kDecks = 1, kTabs = 2 };
    PManageFormation();
    PFormationExSlot* Slots() { return GetChild<PFormationExSlot>(kSlots); }
};

// The formation page's own part ([33/0]): 0 image, 1 the formation's name,
// 2 the previous (0) and next (1) buttons, 3 the mini pitch, 4 the
// selected player's ability graph.
class PPlayerPentagonGraph;
struct PlayerStatBlock;
class PFormationEx : public CInrCtrl {
public:
    enum : int { kName = 1, kNav = 2, kPitch = 3, kPentagon = 4 };
    enum : int { kPrevious = 0, kNext = 1 };
    PFormationEx();
    // The team's set-0 formation with the player marked (0: none), its name
    // and the buttons as the rules allow; a null team shows the formation's
    // template places.
    void ShowFormation(INSTANTTEAM const* team, std::int32_t formationId, std::uint32_t marked, bool previous,
                       bool next);
    PPositionList* Pitch();
    PPlayerPentagonGraph* Pentagon();
    // The selected player's five group values (null: none shown).
    void ShowPlayerGraph(PlayerStatBlock const* block);
};

// The formation page of team management ([33]): 0 the formation page's own
// part, 1 the locker page, 2 the skills, 3 the tab bar.
class _PLockPlayerPane;
class PSkill;
class PManageTeamMgmt : public CTmTabPane {
public:
    enum : int { kFormation = 0, kLocker = 1, kSkills = 2, kTabs = 3 };
    PManageTeamMgmt();
    PFormationEx* Formation() { return GetChild<PFormationEx>(kFormation); }
    _PLockPlayerPane* Locker();
    PSkill* Skills();
};

// The number of formations of the static data (0 without it).
int FormationCount();

// The enclosing slot pane and list of a row.
PFormationExSlot* FindParentExSlot(CPane* pane);
PFormationExSlotList* FindParentExSlotList(CPane* pane);
