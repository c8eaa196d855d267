// The invitation panel's candidate rows, their list and the tab pane that
// scrolls it.
#include "client/screens/rooms/inviteuserlist.h"

#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/scrollpane.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

namespace {

// Shows a tab's candidates through a fixed set of row panes, which are rebound to other records as
// the list scrolls. The tab pane passes its candidates to the list, which wraps a copy of each in
// a record and refreshes; each row then fills its controls from the record it receives. The up and
// down buttons move the first shown index by one. The thumb is computed from that index and the
// candidate count, so it is placed again after either changes.
CPane* NewInviteThumb() { return new TScrollThumb<2>(); }

} // namespace

CInviteUserItem::CInviteUserItem()
{
    RegisterChildCreator(&NewPane<CImgDuoLayer>, SStaticID {kBadgeImage});
}

int CInviteUserItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Only a null id means the data is for this row itself; with an id the base class handles it.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* record = dynamic_cast<SInviteUserRow*>(reinterpret_cast<CTRLDATA*>(param));
    if (!record || record->user.usn < 1)
        return CInrCtrl::OnChildItemData(id, param);
    SInviteCandidate const& u = record->user;
    SetPaneText(GetChildByIndex(kLevel), LobbyFormat(kInviteLevelMarkup, u.level));
    SetPaneText(GetChildByIndex(kName), u.name);
    SetPaneText(GetChildByIndex(kValue), LobbyFormat(u"%d", static_cast<int>(u.value)));
    if (auto* check = GetChild<CRawBtnCtrl>(kCheck))
        check->SetCheck(u.selected ? 1 : 0, 0);
    // The grade frame (child 2) stays hidden; the image shows the badge, or
    // nothing for a user whose badge is not known.
    // A row shows one user after another as the list scrolls: a quest
    // badge, which draws one layer, must not keep the last user's mark
    // front.
    auto* badge = GetChild<CImgDuoLayer>(kBadgeImage);
    if (badge)
        badge->SetOverlayImage(u"");
    SetBadgeImage(this, badge, GetChildByIndex(kBadgePanel), u.badgeCode, u.badgeBack, u.badgeMark, u.badgeText);
    if (badge)
        badge->Show(u.badgeCode == kBadgeNone ? 0 : 1, 0);
    return CInrCtrl::OnChildItemData(id, param);
}

CInviteUserList::CInviteUserList()
{
    // The child ids run from 0 to 3, so a row's child index is also its distance from the first
    // shown candidate.
    for (int r = 0; r < kInviteListRows; ++r)
        RegisterChildCreator(&NewPane<CInviteUserItem>, SStaticID {r});
}

void CInviteUserList::SetRows(std::vector<SInviteCandidate> const& rows)
{
    Items().RemoveAll();
    for (SInviteCandidate const& c : rows) {
        // The record holds its own copy, so a later change to the caller's candidate, such as its
        // selected flag, shows only after the rows are set again.
        auto* row = new SInviteUserRow();
        row->user = c;
        Items().Add(ZRef<SInviteUserRow>(row));
    }
    SetScrollOffset(0);
    RefreshItems(1);
}

int CInviteUserList::ItemOfRow(CPane* row)
{
    // The candidate count is not checked: with two candidates at offset 0, the fourth row gives 3.
    for (int i = 0; i < Rows(); ++i)
        if (GetChildByIndex(i) == row)
            return GetFirstIndex() + i;
    return -1;
}

CInviteScrollList::CInviteScrollList()
{
    RegisterChildCreator(&NewPane<CInviteUserList>, SStaticID {kList});
    RegisterChildCreator(&NewInviteThumb, SStaticID {kThumb});
}

int CInviteScrollList::OnInitialUpdate()
{
    CPane* up = GetChildByIndex(kUp);
    CPane* down = GetChildByIndex(kDown);
    CInviteUserList* list = List();
    if (up && down && list) {
        const PANERECT u = up->GetRect(), d = down->GetRect();
        list->SetClip(0, 0, u.right, d.bottom - u.top + 2);
    }
    if (list) {
        list->SetScrollOffset(0);
        CPaneMan::GetInstance()->RouteNotify(list->GetPaneID(), NK_SCROLLED, nullptr, 0);
    }
    PlaceThumb();
    return CInrCtrl::OnInitialUpdate();
}

void CInviteScrollList::SetRows(std::vector<SInviteCandidate> const& rows)
{
    if (CInviteUserList* list = List())
        list->SetRows(rows);
    PlaceThumb();
}

int CInviteScrollList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CPane* source = FindPaneByID(id);
    CInviteUserList* list = List();
    if (!list || !source || (source != GetChildByIndex(kUp) && source != GetChildByIndex(kDown)))
        return CInrCtrl::OnChildBtnClicked(id, param);
    const int step = source == GetChildByIndex(kUp) ? -1 : 1;
    // Five candidates over four rows give a last offset of 1. Two candidates would give -2, so the
    // floor of 0 keeps the clamp's bounds in order.
    const int last = std::max(0, list->ItemCount() - list->Rows());
    const int first = std::clamp(list->GetFirstIndex() + step, 0, last);
    if (first != list->GetFirstIndex()) {
        list->SetScrollOffset(first);
        list->RefreshItems(1);
    }
    PlaceThumb();
    return 1;
}

void PlaceThumbBetween(CPane* up, CPane* down, CPane* thumb, int position, int last)
{
    if (!up || !down || !thumb)
        return;
    const PANERECT u = up->GetRect(), d = down->GetRect(), t = thumb->GetRect();
    // The thumb's own height is taken off the gap: a gap of 80 and a thumb of 16 leave 64 of
    // travel, so position 1 of 4 lies 16 below the up button. When nothing scrolls, last is 0 and
    // the division is skipped.
    const int free = std::max(0, d.top - u.bottom - (t.bottom - t.top));
    thumb->SetPosition(u.left, u.bottom + (last > 0 ? position * free / last : 0), 0);
}

void CInviteScrollList::PlaceThumb()
{
    if (CInviteUserList* list = List())
        PlaceThumbBetween(GetChildByIndex(kUp), GetChildByIndex(kDown), GetChildByIndex(kThumb),
                          list->GetFirstIndex(), std::max(0, list->ItemCount() - list->Rows()));
}
