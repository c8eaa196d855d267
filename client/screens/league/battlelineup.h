#pragma once
// The line-up phase of a battle: the line-up panel (PBattleBeginStarting)
// with the side's players and the bench panel (PBattlePlayerBest) with the
// user's other players. Both only show; the battle screen handles the
// clicks and the swaps and tells the lists which player is picked.
#include "client/screens/league/battlerows.h"
#include "client/ui/controls/selctrl.h"

class PBattleBeginStartingItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    // The row's look for the list's state s (2 to 5 pointed or pressed)
    // and the swap button for s 1 while another player is picked.
    void ApplyState(int s, std::uint32_t pickedId);
    // The look alone: texts 5, 6, 8 and 9 white and image 4 hidden while
    // the row is pointed at or pressed (s 2 to 5), else dark grey.
    void Recolour(int s);
    InstantBattleStartPlayer const& Row() const { return m_row; }

protected:
    InstantBattleStartPlayer m_row;
};

class PBattlePlayerBestListItem : public PBattleBeginStartingItem {
};

// Both lists: eleven rows, the picked player the battle screen set. The
// rows' position-group buttons (full-row check buttons) drive the list's
// state machine, which recolours their row.
template <class Row>
class TBattleStartList : public TSelCtrl<InstantBattleStartPlayer>, public TStateMachine<BTN_STATE> {
public:
    TBattleStartList()
    {
        for (int r = 0; r < 11; ++r) RegisterChildCreator(&NewPane<Row>, SStaticID {r});
    }
    int LoadFromXml(CMarkup& element, CPane* parent) override
    {
        if (!TSelCtrl<InstantBattleStartPlayer>::LoadFromXml(element, parent))
            return 0;
        for (int r = 0; r < Rows(); ++r)
            if (CPane* row = GetChildByIndex(r))
                for (int b = 0; b < 4; ++b)
                    if (auto* button = dynamic_cast<CRawBtnCtrl*>(row->GetChildByIndex(b)))
                        AddTrigger(button, false);
        return 1;
    }
    void OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state) override
    {
        auto* button = dynamic_cast<CRawBtnCtrl*>(trigger);
        auto* row = button ? dynamic_cast<PBattleBeginStartingItem*>(button->GetParent()) : nullptr;
        if (row && row->GetParent() == this)
            row->Recolour(state);
    }
    void SetPicked(std::uint32_t id) { m_picked = id; }
    std::uint32_t Picked() const { return m_picked; }
    // The row's state from the list's buttons (hover, press, selection).
    void SetRowState(int row, int s)
    {
        if (auto* r = dynamic_cast<PBattleBeginStartingItem*>(GetChildByIndex(row)))
            r->ApplyState(s, m_picked);
    }

private:
    std::uint32_t m_picked = 0;
};
using PBattleBeginStartingList = TBattleStartList<PBattleBeginStartingItem>;
using PBattlePlayerBestList = TBattleStartList<PBattlePlayerBestListItem>;

class PBattleBeginStarting : public CInrCtrl {
public:
    PBattleBeginStarting();
    // The side's players with an id of 1 or more (uniform card state 2
    // shown as 1, on the list's copies).
    void ShowSide(int side);
    PBattleBeginStartingList* List() { return GetChild<PBattleBeginStartingList>(8); }
};

class PBattlePlayerBest : public CInrCtrl {
public:
    PBattlePlayerBest();
    int OnInitialUpdate() override;
    // The user's team's players with their uniform cards evaluated
    // against the team's own cards (on the list's copies).
    void ShowBench();
    PBattlePlayerBestList* List() { return GetChild<PBattlePlayerBestList>(2); }
};
