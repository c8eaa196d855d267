// Opening, finding and closing drop lists.
#include "client/ui/controls/droplist.h"

#include "client/core/framework/zxml.h"

#include <algorithm>

namespace {

template <class T>
T* FindList(CPane* owner, bool visibleOnly)
{
    T* found = nullptr;
    owner->WalkDepthFirst(visibleOnly, [&](CPane* p) {
        if (p != owner)
            found = dynamic_cast<T*>(p);
        return found != nullptr;
    });
    return found;
}

std::u16string Number(int v)
{
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

template <class T>
CListCtrl* OpenList(CPane* owner, int x, int y, int maxHeight, int selected, std::vector<DropRow> const& rows,
                    SDropListFont const& font, bool mayDropDown, bool capture)
{
    int pitch = font.rowHeight + 1;
    int full = std::min(static_cast<int>(rows.size()) * pitch + 2, maxHeight);
    int visible = std::max(full - 2, 0) / pitch;
    int height = visible * pitch + 2;
    int ownerX = 0, ownerY = 0;
    owner->GetPosOnRoot(ownerX, ownerY);
    PANERECT r = owner->GetRectOnRoot();
    // The root's coordinates centred on the screen: y 0 is its middle row.
    int centredY = ownerY - kScreenHeight / 2;
    if (!mayDropDown || (r.bottom - r.top) + centredY + height > kDropListBottom)
        y = -height;
    std::u16string element = u"<x x='" + Number(x) + u"' y='" + Number(y) + u"' width='" +
                             Number(r.right - r.left) + u"' height='" + Number(height) +
                             u"' visible='1' font_name='" + EscapeMarkupText(font.face) + u"' font_size='" +
                             Number(font.fontSize) + u"' adjust='" + Number(font.adjust) +
                             u"' align='c' font_color='4284440415' font_color_rollover='4284440415'"
                             u" font_color_selected='white' font_color_disabled='white'/>";
    CMarkup m(element);
    if (!m.FindElem())
        return nullptr;
    ZRef<TGreedyCapturePane<T>> list = new TGreedyCapturePane<T>();
    if (!list->LoadFromXml(m, owner))
        return nullptr;
    for (DropRow const& row : rows)
        list->AddItem(row.text, row.data, row.value2, row.value3, row.subText);
    if (selected != -1)
        list->SetCurSel(selected, 0);
    if (capture) {
        owner->SetCapture();
        list->m_ownerCaptured = true;
    }
    return list.get();
}

} // namespace

CListCtrl* CreateMainList(CPane* owner, int yBelow, int maxHeight, int selected, std::vector<DropRow> const& rows,
                          SDropListFont const& font, bool mayDropDown, bool capture)
{
    CloseMainList(owner);
    return OpenList<CMainList>(owner, 0, yBelow, maxHeight, selected, rows, font, mayDropDown, capture);
}

CListCtrl* CreateChildList(CPane* owner, int x, int y, int maxHeight, int selected, std::vector<DropRow> const& rows,
                           SDropListFont const& font, bool capture)
{
    CloseChildList(owner);
    return OpenList<CChildList>(owner, x, y, maxHeight, selected, rows, font, true, capture);
}

CMainList* FindMainList(CPane* owner, bool visibleOnly)
{
    return owner ? FindList<CMainList>(owner, visibleOnly) : nullptr;
}

CChildList* FindChildList(CPane* owner, bool visibleOnly)
{
    return owner ? FindList<CChildList>(owner, visibleOnly) : nullptr;
}

namespace {

// Without giving the capture back the owner would keep every later click
// and key after its list is gone.
void CloseList(CPane* owner, CDropList* list)
{
    if (!list)
        return;
    if (list->m_ownerCaptured) {
        list->m_ownerCaptured = false;
        owner->ReleaseCapture(0);
    }
    list->Close();
}

} // namespace

void CloseMainList(CPane* owner)
{
    CloseList(owner, FindMainList(owner, false));
}

void CloseChildList(CPane* owner)
{
    CloseList(owner, FindChildList(owner, false));
}

void CloseDropLists(CPane* owner)
{
    CloseChildList(owner);
    CloseMainList(owner);
}
