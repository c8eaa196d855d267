#pragma once
// The ring popup list: a modal menu whose rows are built at run time from
// command records, stacked under an anchor and aligned left, centred or
// right of it; its look comes from one small layout whose root gives the
// width and one row's height and whose first element is a row's template.
#include "client/core/framework/zxml.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kRingPopupLayout[] = u"xml\\_ringpopuplist.xml";
constexpr int kRingPopupDepth = 6;
constexpr int kRingPopupLastCommand = 22;

class INSTANTPLAYER;

// A command of the menu: its label, a value, the command code, the label
// shown and a second value. The player menus' commands derive from it: the
// player they act on and the pane that opened the menu are set once the
// command is offered; the base offers itself always and does nothing.
struct SPopupMenuData : CTRLDATA {
    std::u16string label;
    std::int32_t value = 0;
    std::int32_t command = 0;
    std::u16string shownLabel;
    std::int32_t value2 = 0;
    std::uint32_t playerId = 0;
    CPane* owner = nullptr;

    virtual bool IsApplicable(INSTANTPLAYER const&) const { return true; }
    virtual void Run() {}
};

class PRingPopupListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PRingPopupList : public CRolloutSuicidePane {
public:
    PRingPopupList() : CRolloutSuicidePane(u"", kRingPopupDepth) {}
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The row chosen, -1 while none is: the modal result alone does not
    // tell row 0 from the application quitting meanwhile (both 0).
    int Chosen() const { return m_chosen; }

private:
    int m_chosen = -1;
};

// The menu's layout for n rows: the root's height becomes n times the row
// height and the row template's "y" is set to row i's place; false when the
// text does not parse, has no row template, or its height is missing or 0.
struct SRingLayout {
    int width = 0, rowHeight = 0;
    ZXmlDocument document;
    int root = -1, row = -1;
};
bool ReadRingLayout(std::u16string_view text, int rows, SRingLayout& out);
// An element of the document written back as markup.
std::u16string WriteXmlElement(ZXmlDocument const& doc, int element);
// The menu's rectangle on the root for an anchor at (ax, ay).
PANERECT RingPopupRect(int ax, int ay, int x, int y, int width, int rows, int rowHeight, int kind);

// Builds the menu under the root and gives each row its command; 1 on
// success, 0 when the layout is missing or broken or a row fails.
int ShowRingPopupList(int x, int y, std::vector<SPopupMenuData> const& commands, PRingPopupList* menu,
                      CPane* anchor, int kind);
