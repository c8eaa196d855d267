#pragma once
// CEditCtrlAutoComplete: the player-name field. Each text change looks the
// text up in a candidate tree copied from the key-data index and lists the
// matching players above the field; Up and Down walk the list, Enter takes
// the chosen name.
#include "client/core/app/keydata.h"
#include "client/ui/controls/droplist.h"
#include "client/ui/controls/editctrl.h"

#include <functional>

class CEditCtrlAutoComplete : public CEditCtrl {
public:
    static constexpr UINT kSearchMessage = 1060;
    // At most this many players are listed (below one blank row).
    static constexpr size_t kMaxRows = 98;
    static constexpr int kListMaxHeight = 300;

    int LoadFromXml(CMarkup& element, CPane* parent) override;
    PANERECT GetRect() override;
    int OnKeyDown(SInputEvent& e) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildTextChanged(CPaneID* id, std::intptr_t param) override;
    int OnCustomMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RefreshDropList();

    CListCtrl* List() const { return m_list; }
    SKeyData* Tree() const { return m_tree.get(); }
    // The index searched; the process's own unless a test gives another.
    CKeyDataIndex* m_index = &CKeyDataIndex::Instance();
    // A row's text (markup) for a player; without it (or when it gives an
    // empty text) the index's display name, escaped. The screen that owns the field gives the name with
    // the player's card-kind icon.
    std::function<std::u16string(std::int32_t player)> m_rowText;

private:
    std::u16string NormalisedText() const;
    void TakeRow(CListCtrl* list, int row);

    CListCtrl* m_list = nullptr;
    ZRef<SKeyData> m_tree;
    bool m_taking = false;
};
