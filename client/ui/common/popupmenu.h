#pragma once
// Context menus: self-closing modal dialogs built in code (no layout file)
// around a list control. One call shows a menu and returns the chosen row,
// or -1 when the menu was dismissed (Esc, a click outside it, closing).
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/listctrl.h"

#include <cstdint>
#include <string>
#include <vector>

// A modal dialog on the root at depth 6 that ends itself with -1 on Esc
// and on a press of either button outside its rectangle (the press is
// taken, so it reaches nothing below).
class CSuicidePane : public TMainInitPane<COBDialog> {
public:
    CSuicidePane(std::u16string path, int depth) : TMainInitPane<COBDialog>(std::move(path), depth) {}
    int OnKeyDown(SInputEvent& e) override;
    int OnLButtonDown(SInputEvent& e) override;
    int OnRButtonDown(SInputEvent& e) override;

protected:
    bool Outside(SInputEvent const& e) const;
};

// Also ends itself when the mouse leaves both its own rectangle and its
// opener's area (a rectangle in root coordinates).
class CRolloutSuicidePane : public CSuicidePane {
public:
    CRolloutSuicidePane(std::u16string path, int depth) : CSuicidePane(std::move(path), depth) {}
    int OnMouseMove(SInputEvent& e) override;

    PANERECT m_openerArea;
    // While set, moves inside the pane go on to the pane's handlers.
    std::int32_t m_passInside = 0;

    // Centres the menu on the opener with its bottom edge 5 pixels above
    // the opener's top; the opener's area reaches up to the menu, so that
    // the pointer crossing the gap keeps the menu open.
    void PlaceAbove(CPane& opener);
};

// The menus' rows: disabled rows take neither hover nor clicks.
class CPopUpListCtrl : public CListCtrl {
public:
    int OnMouseMove(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
};

// Places a menu under the root centred over its opener and 5 pixels above
// it (the main bar's menus and the roll-out menus).
void PlaceCentredAbove(CPane& menu, CPane& opener);

// Menus live in the 1024 x 768 screen; the menu font is the nation's
// default face at this size, black.
constexpr int kMenuFontSize = 12;

class CPopupMenu : public CSuicidePane {
public:
    enum : int { kTitle = 0, kList = 1 };
    CPopupMenu(std::u16string title, std::vector<std::u16string> items);
    // At the anchor's root position plus (x, y); width 0 sizes the menu from
    // its texts; selected (not -1) is the row selected at first.
    static int Popup(CPane* anchor, int x, int y, int width, std::u16string const& title,
                     std::vector<std::u16string> const& items, int selected);
    // The width Popup gives a menu of these texts when asked for none.
    static int AutoWidth(std::u16string const& title, std::vector<std::u16string> const& items);
    // The rectangle Popup uses, in root coordinates, for a point already on
    // the root and the menu font's line height.
    static PANERECT Layout(int x, int y, int width, int titleWidth, int widestItem, bool hasTitle, int items,
                           int lineHeight);
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    // Builds the controls inside an already created menu.
    bool Build(int width, int lineHeight, int selected);
    CListCtrl* List() const { return m_list; }

private:
    std::vector<std::u16string> m_items;
    std::u16string m_title;
    std::int32_t m_titleHeight = 0;
    CListCtrl* m_list = nullptr;
};

class CFixedSizePopupMenu : public CSuicidePane {
public:
    CFixedSizePopupMenu(std::vector<std::u16string> items, std::vector<std::uint32_t> flags);
    // Opens upwards from the anchor's root position; a non-zero flag
    // disables its row.
    static int Popup(CPane* anchor, int width, std::vector<std::u16string> const& items,
                     std::vector<std::uint32_t> const& flags);
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    bool Build(int width, int lineHeight);
    CPopUpListCtrl* List() const { return m_list; }

private:
    std::vector<std::u16string> m_items;
    std::vector<std::uint32_t> m_flags;
    CPopUpListCtrl* m_list = nullptr;
};

// The menu font's line height (its size) and a text's width in it.
int MenuLineHeight();
int MenuTextWidth(std::u16string const& text);
