#pragma once
// CComboCtrl ("cmb"): a button showing the chosen item that opens a drop
// list of the items; item 1 may open a second level beside it, shown as
// "item - child". A pick closes the lists and reports kind 4 with the low
// bytes of the old and the new index.
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/droplist.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CComboCtrl : public CBtnCtrl {
public:
    static constexpr int kDefaultRolldownHeight = 160;
    // The width option that sizes the list by its widest item.
    static constexpr int kWidthOfWidest = 3;
    // The only item whose child rows are ever filled.
    static constexpr int kChildItem = 1;

    explicit CComboCtrl(int widthOption = 0);

    int LoadFromXml(CMarkup& element, CPane* parent) override;
    PANERECT GetRect() override;
    int OnLButtonUp(SInputEvent& e) override;
    int OnRButtonUp(SInputEvent& e) override;
    int OnMouseWheel(SInputEvent& e) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;

    int AddItem(std::u16string text, std::int32_t data, std::int32_t value2, std::int32_t value3,
                std::u16string subText);
    int AddChildItem(std::u16string text, std::int32_t value);
    void ClearChildItems() { m_childRows[kChildItem].clear(); }
    std::vector<DropRow> const& ChildItems() { return m_childRows[kChildItem]; }
    void ResetContent();
    void SetCurSel(int index, int notify);
    void SelectByText(std::u16string_view text, int notify);
    void SelectByData(std::int32_t value, int notify);
    void SetDisplayText(std::u16string_view text);
    void ToggleDropList();
    void MeasureWidest();

    int GetCurSel() const { return m_selection; }
    int GetChildSel() const { return m_childSelection; }
    int ListWidth() const { return m_listWidth; }
    int RolldownHeight() const { return m_rolldownHeight; }
    std::vector<DropRow> const& Items() const { return m_items; }

    bool m_capture = true;
    // Set: the drop list opens below the control when it fits there, else
    // above it; cleared: always above.
    bool m_openDownward = true;

private:
    SDropListFont DisplayFont();
    int AfterRelease(SInputEvent const& e);

    std::int32_t m_rolldownHeight = kDefaultRolldownHeight;
    std::int32_t m_listWidth = 0;
    std::int32_t m_widthOption = 0;
    std::vector<DropRow> m_items;
    std::map<int, std::vector<DropRow>> m_childRows;
    std::int32_t m_selection = -1;
    std::int32_t m_childSelection = -1;
};
