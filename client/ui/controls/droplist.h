#pragma once
// Drop lists: list controls an owner opens on itself in code, a main list
// under (or above) the owner and a child list beside one of its rows, both
// holding the mouse while the left button is held over them.
#include "client/ui/controls/listctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

// A row of a drop list or a combo item.
struct DropRow {
    std::u16string text;  // rich text
    std::int32_t data = 0;
    std::int32_t value2 = 0;  // draws "+"
    std::int32_t value3 = 0;  // draws the row disabled
    std::u16string subText;  // the row's tooltip
};

struct SDropListFont {
    int rowHeight = 12;
    int fontSize = 12;
    int adjust = 0;
    std::u16string face;
};

class CDropList : public CListCtrl {
public:
    // The owner took the mouse capture when this list opened; closing the
    // list gives it back.
    bool m_ownerCaptured = false;
};
class CMainList : public CDropList {};
class CChildList : public CDropList {};

// Below this y of the centred root coordinates a list does not drop down.
constexpr int kDropListBottom = 304;

CListCtrl* CreateMainList(CPane* owner, int yBelow, int maxHeight, int selected, std::vector<DropRow> const& rows,
                          SDropListFont const& font, bool mayDropDown, bool capture);
CListCtrl* CreateChildList(CPane* owner, int x, int y, int maxHeight, int selected, std::vector<DropRow> const& rows,
                           SDropListFont const& font, bool capture);
CMainList* FindMainList(CPane* owner, bool visibleOnly);
CChildList* FindChildList(CPane* owner, bool visibleOnly);
void CloseMainList(CPane* owner);
void CloseChildList(CPane* owner);
// The child list, then the main list.
void CloseDropLists(CPane* owner);
