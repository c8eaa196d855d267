// The notice pane of the league play screen: its rows, list, description
// and the pane that joins them.
#include "client/ui/notice/noticepanes.h"

#include "client/core/app/log.h"
#include "client/data/managers/clientutil.h"
#include "client/data/managers/newsboard.h"
#include "client/net/packet.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/notice/noticeitems.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>
#include <string>

namespace {

// The length comes from the string's own count, not from a search for the end of the text.
std::u16string NoticeText(const ZXStringW& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// The news item at a position of the board, null outside it.
CLeagueNews* NoticeNewsAt(int position)
{
    auto& news = SLeagueNewsBoard::GetInstance()->news;
    // Rows keep a board position from the last rebuild, so the board may have shrunk since; such a
    // position gives null here. An empty slot on the board gives null too, so callers test the
    // result.
    if (position < 0 || position >= news.GetCount())
        return nullptr;
    return news[position].get();
}

void ShowNoticeChild(CPane* pane, int index, bool show)
{
    // A layout may lack the control; the call then does nothing, which lets the callers loop over
    // indexes without checks.
    if (CPane* c = pane->GetChildByIndex(index))
        c->Show(show ? 1 : 0, 0);
}

// The nearest ancestor that is a notice pane.
PNotice* FindNoticeAncestor(CPane* pane)
{
    // The walk starts at the parent, so the pane passed in is not itself a candidate.
    for (CPane* p = pane ? pane->GetParent() : nullptr; p; p = p->GetParent())
        if (auto* n = dynamic_cast<PNotice*>(p))
            return n;
    return nullptr;
}

CPane* NewNoticeThumb() { return new TScrollThumb<2>(); }

// The messages after which both halves of the pane are rebuilt: the
// squad, the league context and the auction results changed.
bool IsNoticeDataMessage(int type)
{
    // Two more messages concern one half each and are tested in that half's OnPacket:
    // kLeagueNewsMessage in the list pane, 218 in the description pane.
    switch (type) {
    case 116:
    case 117:
    case 129:
    case 130:
    case 135:
    case 167: return true;
    default: return false;
    }
}

} // namespace

// ------------------------------------------------------------ rows

std::uint32_t NoticeLabelColour(int kind) { return kind >= 2 && kind <= 6 ? kNoticeLabelRed : kNoticeLabelBlue; }

// Looks the title up again from the row's own record, m_itemData, on each call, so a changed title
// appears at the next update. A filler record matches neither branch. News titles use the blue
// label colour whatever the item; a notice's colour follows its kind.
void PNoticeListItem::WriteLabel()
{
    auto* own = dynamic_cast<CNoticeIdx*>(m_itemData.get());
    auto* label = GetChild<CBtnCtrl>(kLabel);
    if (!own || !label)
        return;
    if (own->kind == 0) {
        if (CNoticeItemBase* item = GetNoticeItemAt(own->index))
            label->SetText(NoticeText(item->GetTitle(NoticeLabelColour(item->kind))), 0);
    } else if (own->kind == 1) {
        ZXStringW title;
        if (CLeagueNews* news = NoticeNewsAt(own->index))
            news->GetTitle(title, kNoticeLabelBlue);
        label->SetText(NoticeText(title), 0);
    }
}

// A null id means the record is meant for this row itself; a record for one of its children goes
// straight to the base class. The row chooses its visible controls by the record's kind and hides
// itself for a filler or for no record at all.
int PNoticeListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The integer must have been made from a CTRLDATA pointer, since it is cast back to that type
    // before the dynamic cast. A null one gives a null record and so a hidden row.
    auto* record = dynamic_cast<CNoticeIdx*>(reinterpret_cast<CTRLDATA*>(param));
    if (record && record->kind != -1 && record->index != -1) {
        Show(1, 0);
        ShowNoticeChild(this, kGo, record->kind == 0);
        ShowNoticeChild(this, kNewsButton, record->kind == 1);
        ShowNoticeChild(this, kNewsMark, record->kind == 1);
        // The "Go" button was shown above for any notice; the item now has the last word, because
        // some notices have nowhere to go.
        if (record->kind == 0)
            if (CNoticeItemBase* item = GetNoticeItemAt(record->index))
                ShowNoticeChild(this, kGo, item->HasGoButton());
        WriteLabel();
    } else {
        Show(0, 0);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

void PNoticeListItem::OnUpdate()
{
    WriteLabel();
    CInrCtrl::OnUpdate();
}

int PNoticeListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CPane* source = FindPaneByID(id);
    auto* own = dynamic_cast<CNoticeIdx*>(m_itemData.get());
    // The test for a non-null source matters: without it an id that finds no pane would equal a
    // missing button, null to null, and count as a click on it.
    if (source && source == GetChildByIndex(kGo)) {
        // The record is checked again because the index means a notice item under kind 0 but a
        // board position under kind 1. The click counts as handled even when no item is found.
        if (CNoticeItemBase* item = own && own->kind == 0 ? GetNoticeItemAt(own->index) : nullptr)
            item->OnGo(this);
        return 1;
    }
    // A news item's button opens the league news popup on that item.
    if (source && source == GetChildByIndex(kNewsButton)) {
        if (own && own->kind == 1)
            SLeagueNewsBoard::GetInstance()->ShowNewsPopup(own->index);
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

PNoticeList::PNoticeList()
{
    // The ids 0 to 7 must match the order of the row controls in the layout.
    for (int r = 0; r < kNoticeListRows; ++r)
        RegisterChildCreator(&NewPane<PNoticeListItem>, SStaticID {r});
}

// Appends the record and nothing more; the caller refreshes the rows and places the thumb when the
// list is complete, as Rebuild does.
void PNoticeList::AddRow(std::int32_t kind, std::int32_t index) { Items().Add(ZRef<CNoticeIdx>(new CNoticeIdx(kind, index))); }

// ------------------------------------------------------------ list pane

CNoticeScrollList::CNoticeScrollList()
{
    RegisterChildCreator(&NewPane<PNoticeList>, SStaticID {kList});
    RegisterChildCreator(&NewNoticeThumb, SStaticID {kThumb});
}

// Makes the whole list anew: news rows, then notice rows, then perhaps a filler. It goes back to
// the top and selects the first row, so an earlier scroll position or selection is not kept.
void CNoticeScrollList::Rebuild()
{
    PNoticeList* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    auto& news = SLeagueNewsBoard::GetInstance()->news;
    int newsRows = 0;
    // A row stores the position on the board, not its place among the displayed items: with items
    // 0 and 2 published the records are {1, 0} and {1, 2}, which NoticeNewsAt can look up
    // directly.
    for (int i = 0; i < news.GetCount(); ++i)
        if (news[i] && news[i]->published) {
            list->AddRow(1, i);
            ++newsRows;
        }
    // Must run before the notices are counted and their rows added, since kind 0 records are
    // indexes into the set it leaves behind. The labels and the description look items up in that
    // same set.
    BuildNoticeItems();
    CPane* up = GetChildByIndex(kUp);
    CPane* down = GetChildByIndex(kDown);
    // The clip reaches two units above the up button and two below the down button, and as far
    // right as the up button's edge.
    if (up && down) {
        const PANERECT u = up->GetRect(), d = down->GetRect();
        SetClip(0, u.top - 2, u.right, d.bottom + 2);
    }
    const int notices = static_cast<int>(GetNoticeItems().GetCount());
    for (int i = 0; i < notices; ++i)
        list->AddRow(0, i);
    // A full page of real rows gets one filler after it, so the list can scroll one step further:
    // 7 rows stay 7, but 8 become 9. The second test keeps the filler out of a list that has no
    // row controls.
    if (list->ItemCount() >= list->Rows() && list->Rows() > 0)
        list->AddRow(-1, -1);
    list->SetScrollOffset(0);
    list->RefreshItems(1);
    CPaneMan::GetInstance()->RouteNotify(GetPaneID(), NK_SCROLLED, nullptr, 0);
    // Counted after the filler was added: 7 records show no scroll controls, while 8 real rows
    // count as 9 and show them.
    const bool scrolls = list->ItemCount() >= kNoticeListRows;
    for (int c : {kUp, kDown, kThumb})
        ShowNoticeChild(this, c, scrolls);
    PlaceThumb();
    // Selecting comes after the records are in place. The change reaches
    // PNotice::OnChildSelChanged, which has the description rewritten for the first row.
    if (list->ItemCount() > 0)
        list->SelectItem(0, 1, 0);
    UpdateAll();
    std::string kinds;
    // An empty slot is logged as -1.
    for (const auto& item : GetNoticeItems())
        kinds += " " + std::to_string(item ? item->kind : -1);
    LogInfo("[CNoticeScrollList] %d rows: %d news, %d notices, of kinds%s", list->ItemCount(), newsRows, notices,
            kinds.c_str());
}

int CNoticeScrollList::OnInitialUpdate()
{
    Rebuild();
    return CInrCtrl::OnInitialUpdate();
}

int CNoticeScrollList::OnPacket(int type, CInPacket& packet)
{
    // The base class may read from the packet while handling it, so the position is put back
    // before going on. The result 0 lets the message travel further, which the description pane
    // depends on because it reacts to most of the same numbers.
    const std::uint32_t at = packet.GetReadPos();
    if (int r = CInrCtrl::OnPacket(type, packet))
        return r;
    packet.SetReadPos(at);
    if (IsNoticeDataMessage(type) || type == kLeagueNewsMessage)
        Rebuild();
    return 0;
}

int CNoticeScrollList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CPane* source = FindPaneByID(id);
    PNoticeList* list = List();
    // Clicks from anything but the two scroll buttons belong to the base class.
    if (!list || !source || (source != GetChildByIndex(kUp) && source != GetChildByIndex(kDown)))
        return CInrCtrl::OnChildBtnClicked(id, param);
    const int step = source == GetChildByIndex(kUp) ? -1 : 1;
    // The highest first row that still fills the page: 9 records on 8 rows give 1, and 3 records
    // give 0. The floor of 0 also keeps the bounds valid for std::clamp, which needs the lower one
    // not to exceed the upper.
    const int last = std::max(0, list->ItemCount() - list->Rows());
    const int first = std::clamp(list->FirstVisibleRow() + step, 0, last);
    if (first != list->FirstVisibleRow()) {
        list->SetScrollOffset(first);
        list->RefreshItems(1);
    }
    PlaceThumb();
    return 0;
}

// The thumb runs between the up button's bottom and the down button's top,
// in proportion to the first visible row.
void CNoticeScrollList::PlaceThumb()
{
    CPane* up = GetChildByIndex(kUp);
    CPane* down = GetChildByIndex(kDown);
    CPane* thumb = GetChildByIndex(kThumb);
    PNoticeList* list = List();
    if (!up || !down || !thumb || !list)
        return;
    const PANERECT u = up->GetRect(), d = down->GetRect(), t = thumb->GetRect();
    // The travel left once the thumb's own height is taken off; a thumb taller than the gap gets 0
    // instead of a negative range.
    const int free = std::max(0, d.top - u.bottom - (t.bottom - t.top));
    const int last = std::max(0, list->ItemCount() - list->Rows());
    // Multiplying before dividing keeps the fraction that integer division would drop. With the up
    // button ending at 20, the down button starting at 260 and a thumb 20 high, 220 are free; at
    // first row 1 of last 1 the thumb sits at 240. A list that cannot scroll has last 0 and skips
    // the division.
    thumb->SetPosition(u.left, u.bottom + (last > 0 ? list->FirstVisibleRow() * free / last : 0), 0);
}

// ------------------------------------------------------------ description

CNoticeDescScroll::CNoticeDescScroll() { RegisterChildCreator(&NewNoticeThumb, SStaticID {kThumb}); }

// Goes up to the surrounding PNotice and down again to its list, so the two halves hold no
// pointers to each other. On false, out is left untouched.
bool CNoticeDescScroll::SelectedRow(CNoticeIdx& out)
{
    PNotice* notice = FindNoticeAncestor(this);
    CNoticeScrollList* pane = notice ? notice->ListPane() : nullptr;
    PNoticeList* list = pane ? pane->List() : nullptr;
    if (!list || !list->GetSelectedRow())
        return false;
    out = list->Current();
    return true;
}

// Empties the text first, so without a selection, or on the filler row, no old description
// remains; the title and picture are left as they were in that case. If the index finds no item,
// the title and description are both written empty.
void CNoticeDescScroll::Refresh()
{
    CTxtCtrl* text = GetContent();
    if (text)
        text->SetText(u"", 1);
    if (GetNoticeHost().IsPCRoom()) {
        // Stopping the timer before setting it starts a full period from this refresh.
        KillTimer(kNoticeBoosterTimer);
        SetTimer(kNoticeBoosterTimer, kNoticeBoosterPeriodMs, 0);
    }
    CNoticeIdx row;
    if (SelectedRow(row) && row.kind != -1 && row.index != -1) {
        ZXStringW title, description;
        if (row.kind == 0) {
            if (CNoticeItemBase* item = GetNoticeItemAt(row.index)) {
                title = item->GetTitle(kNoticeYellow);
                description = item->GetDescription(kNoticeWhite);
            }
        } else if (row.kind == 1) {
            if (CLeagueNews* news = NoticeNewsAt(row.index)) {
                ZXStringW third, body;
                news->GetTitle(title, kNoticeYellow);
                news->GetThirdText(third, kNoticeWhite);
                news->GetText(body, kNoticeWhite);
                // The third text stands above the body, and three line breaks close the
                // description.
                description = third + body + ZXStringW(u"\n\n\n");
            }
        }
        if (auto* t = GetChild<CTxtCtrl>(kTitle))
            t->SetText(NoticeText(title), 1);
        if (text)
            text->SetText(NoticeText(description), 1);
        if (auto* image = GetChild<CImgCtrl>(kKindImage))
            image->TStateTrigger<int>::SetState(row.kind);
    }
    // Runs in every case, since OnUpdate works out from the new line count whether the scroll
    // controls show.
    UpdateAll();
}

int CNoticeDescScroll::OnInitialUpdate()
{
    if (CTxtCtrl* text = GetContent())
        text->SetText(u"", 1);
    if (GetNoticeHost().IsPCRoom())
        SetTimer(kNoticeBoosterTimer, kNoticeBoosterPeriodMs, 0);
    return TScrollPane<CInrCtrl>::OnInitialUpdate();
}

void CNoticeDescScroll::OnUpdate()
{
    CPaneMan::GetInstance()->RouteNotify(GetPaneID(), NK_SCROLLED, nullptr, 0);
    CTxtCtrl* text = GetContent();
    // Ten lines hide the controls and eleven show them; without a text control they are hidden.
    const bool scrolls = text && static_cast<int>(text->Lines().size()) > kNoticeDescLines;
    if (text)
        text->SetLineRange({0, 0});
    for (int c : {kUp, kDown, kThumb})
        ShowNoticeChild(this, c, scrolls);
    // This is the PlaceThumb inherited from TScrollPane, not the list pane's own.
    PlaceThumb();
    TScrollPane<CInrCtrl>::OnUpdate();
}

int CNoticeDescScroll::OnPacket(int type, CInPacket& packet)
{
    if (int r = TScrollPane<CInrCtrl>::OnPacket(type, packet))
        return r;
    if (IsNoticeDataMessage(type) || type == 218)
        Refresh();
    return 0;
}

void CNoticeDescScroll::OnTimer(std::int32_t id, std::uint32_t value)
{
    CNoticeIdx row;
    // The row's kind and the item's kind are different numbers: row kind 0 says the record is a
    // notice, and item kind 1 below says that notice is the booster's. Any other selected row
    // keeps its text when the timer fires.
    if (id == kNoticeBoosterTimer && SelectedRow(row) && row.kind == 0) {
        CNoticeItemBase* item = GetNoticeItemAt(row.index);
        CTxtCtrl* text = GetContent();
        if (item && item->kind == 1 && text) {
            text->SetText(NoticeText(item->GetDescription(kNoticeWhite)), 1);
            UpdateAll();
        }
    }
    TScrollPane<CInrCtrl>::OnTimer(id, value);
}

// ------------------------------------------------------------ notice pane

PNotice::PNotice()
{
    // The ids must match the order of the children in the layout, where the picture comes first as
    // 0.
    RegisterChildCreator(&NewPane<CNoticeDescScroll>, SStaticID {kDescription});
    RegisterChildCreator(&NewPane<CNoticeScrollList>, SStaticID {kListPane});
}

int PNotice::OnInitialUpdate()
{
    const ZXStringW key(u"PNotice");
    // The interval is stored under a name, not in the pane, so closing and reopening the pane does
    // not lift the limit. One successful check covers both packets below, sent with first byte 8
    // and then 7.
    SetRequestInterval(key, kNoticeRequestInterval);
    if (CheckRequestAllowed(key)) {
        for (std::uint8_t which : {8, 7}) {
            CSendPacket p(kCardAuctionRequest);
            p.WriteU8(which);
            p.WriteU8(0);
            SendPacket(p, 0, 0);
        }
    }
    return CInrCtrl::OnInitialUpdate();
}

int PNotice::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    (void)param;
    CNoticeScrollList* pane = ListPane();
    CNoticeDescScroll* description = Description();
    // The list is tested before the comparison, so an id that finds no pane cannot match a missing
    // list.
    if (pane && description && pane->List() && FindPaneByID(id) == pane->List())
        description->Refresh();
    return 0;
}
