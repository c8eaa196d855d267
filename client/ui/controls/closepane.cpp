// Popups: centring, the close button and its clicks.
#include "client/ui/controls/closepane.h"

#include "client/ui/controls/ctrldraw.h"

// Places popups on the screen and gives them a close button whose clicks are recognised by pane
// ID. Centring goes through a shared service slot when one is installed and otherwise falls back
// to local arithmetic. MakeCloseButton gives the button the pane's ID plus a fixed index, and
// IsCloseClick relies on that ID to match a later notification.
SPopupServices& PopupServices()
{
    static SPopupServices services;
    return services;
}

void CenterPopup(CPane* pane)
{
    if (PopupServices().centerOnScreen) {
        PopupServices().centerOnScreen(pane);
        return;
    }
    PANERECT r = pane->GetRect();
    // left - right is the negated width, so a pane 200 wide on a screen 1024 wide would get x =
    // (-200 + 1024) / 2 = 412.
    pane->SetPosition(((r.left - r.right) + kScreenWidth) / 2, ((r.top - r.bottom) + kScreenHeight) / 2, 1);
    pane->SetFocus();
}

ZRef<CBtnCtrl> MakeCloseButton(CPane* pane, int anchor)
{
    COBGraphCanvas* img = PaneImage(kCloseImage, pane);
    int w = img ? img->GetWidth() : 0, h = img ? img->GetHeight() : 0;
    PANERECT a = pane->GetRect();
    // The button is placed in the pane's own coordinates, so the pane's rectangle is moved to
    // origin 0,0; a negative anchor or a missing child leaves this one in use.
    a = {0, 0, a.right - a.left, a.bottom - a.top};
    if (anchor >= 0)
        if (CPane* child = pane->GetNthChild(anchor))
            a = child->GetRect();
    std::u16string e = u"<btn x=" + DecimalText(a.right - w - 4) + u" y=" + DecimalText(a.top + 4) + u" width=" +
                       DecimalText(w) + u" height=" + DecimalText(h) +
                       u" pass_mouse=0 pass_focus=1 checkbox=0 visible=1 imgpath='" + kCloseImage +
                       u"' imgpath_rollover='" + kCloseImageOver + u"' imgpath_checkover='" + kCloseImageOver +
                       u"' imgpath_pressed='" + kCloseImagePressed + u"' imgpath_checkpressed='" + kCloseImagePressed +
                       u"' imgpath_checked='" + kCloseImagePressed + u"' imgpath_disabled='" + kCloseImage + u"'/>";
    CMarkup m(e);
    ZRef<CBtnCtrl> button = new CBtnCtrl();
    if (!m.FindElem() || !button->LoadFromXml(m, pane))
        return nullptr;
    button->SetPaneID(CPaneID::Append(pane->GetPaneID(), kCloseButtonIndex));
    return button;
}

bool IsCloseClick(CPane* pane, CBtnCtrl* button, CPaneID* id)
{
    CPaneID* mine = pane->GetPaneID();
    CPaneID* its = button->GetPaneID();
    bool inside = CPaneID::IsDescendantOf(its, mine);
    if (!id)
        return !inside;
    if (!inside)
        return false;
    CPaneID* rel = its;
    // Drops the pane's part from the front of the button's ID, since id is relative to the pane:
    // with 2 elements in mine and 3 in its, 1 is left to compare.
    for (int k = CPaneID::Length(mine); k > 0 && rel; --k)
        rel = rel->Next();
    return CPaneID::Match(rel, id);
}
