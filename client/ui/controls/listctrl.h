#pragma once
// The single-column list of text items: drop lists, popup menus and some
// screen lists. A plain list fills rows of one font height, grows a vertical
// scroll bar when its items outgrow the rows, marks items with children by
// "+" and ends texts too wide for a row in "..."; a custom-draw list shows a
// fixed number of bar rows with rollover and selected bar images, paged by
// two controls of its owner, with an optional per-row drawing hook.
// Selection and hover changes are reported as kinds 4 and 20 with the low
// bytes of the old and the new index.
#include "client/ui/controls/ctrl.h"
#include "client/ui/text/stylefont.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSbCtrlImpl;

class CListCtrl : public CCtrl {
public:
    struct Item {
        std::u16string text;  // rich text
        std::int32_t data = 0;
        std::int32_t hasChildren = 0;
        std::int32_t disabled = 0;
        std::u16string tooltip;
    };
    // state: 2 selected, 1 hovered, 0 other.
    using RowCallback = std::function<void(COBGraphCanvas* canvas, int state, Item const& item)>;

    enum : int { kFontNormal = 0, kFontRollover, kFontSelected, kFontDisabled };
    static constexpr std::uint32_t kSelectedFill = 0xFFB17619u;  // custom rows without a selected bar

    CListCtrl();
    ~CListCtrl() override;

    int LoadFromXml(CMarkup& element, CPane* parent) override;
    std::u16string GetTooltipText() override;
    int OnMouseMove(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    void SetActive(int active) override;

    int AddItem(std::u16string text, std::int32_t data, int hasChildren, int disabled, std::u16string tooltip);
    void ResetContent();
    void SetCurSel(int index, int notify);
    void SetHover(int index, int notify);
    PANERECT GetItemRect(int index) const;
    int HitTest(int x, int y);
    // The widest item text, measured once after the items changed.
    int MeasureWidest();
    void Redraw();

    int GetCurSel() const { return m_selection; }
    int GetHover() const { return m_hover; }
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    Item const& GetItem(int i) const { return m_items[static_cast<size_t>(i)]; }
    int TopRow() const { return m_topRow; }
    int RowLayerCount() const { return static_cast<int>(m_rowLayers.size()); }
    IOBPaneLayer* RowLayer(int i) const { return m_rowLayers[static_cast<size_t>(i)].get(); }
    CSbCtrlImpl* ScrollBar() const;
    // Rows a plain list shows at once.
    int VisibleRows() const;
    bool IsCustomDraw() const { return m_customDraw; }
    CStyleFont* Font(int i) const { return m_fonts[i].get(); }

    // Set by owners after loading.
    CPane* m_prevPage = nullptr;
    CPane* m_nextPage = nullptr;
    RowCallback m_rowCallback;
    std::uint32_t m_rowColor = 0xFFD2D2D2u;
    std::uint32_t m_borderColor = 0xFF9A9A9Au;
    std::uint32_t m_hoverColor = 0xFF4D7CCEu;
    std::uint32_t m_selectedColor = 0xFF4D7CCEu;
    bool m_hoverHighlight = false;

protected:
    void NotifyOwn(int kind, std::intptr_t param);
    void MarkDirty(int index);
    bool IsDirty(int index) const;
    void UpdatePageControls();
    int Pitch() const { return m_fontSize + 1; }
    int ScrollBarWidth() const;
    int FirstShown() const;
    void DrawPlainRow(COBGraphCanvas* canvas, int index, int y);
    void DrawCustomRow(int row);

    bool m_customDraw = false;
    std::int32_t m_topRow = 0;
    std::int32_t m_dx = 0, m_dy = 0;
    ZRef<COBGraphCanvas> m_rolloverBar;
    ZRef<COBGraphCanvas> m_selectedBar;
    std::vector<ZRef<IOBPaneLayer>> m_rowLayers;
    ZRef<CPane> m_scrollBar;
    std::int32_t m_align = 1;
    int m_fontSize = 12;
    ZRef<CStyleFont> m_fonts[4];
    std::vector<Item> m_items;
    std::int32_t m_selection = -1;
    std::int32_t m_hover = -1;
    std::vector<int> m_repaint;
    bool m_allDirty = false;
    std::int32_t m_widest = 3;
};
