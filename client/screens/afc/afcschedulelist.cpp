// The champions-league schedule popup's list and rows.
#include "client/screens/afc/afcschedulelist.h"

#include "client/core/app/log.h"
#include "client/data/static/teamcrest.h"
#include "client/screens/afc/afcschedulepopups.h"
#include "client/screens/lobby/lobbyhost.h"

namespace {

// Presents the user's schedule records as rows and answers clicks on them. SetSchedule copies the
// records into the list's items, a row draws its record in OnChildItemData, and the click,
// double-click and tooltip handlers read it back with GetItemData. The start button sends message
// 84 and closes the popup that holds the list. A double click turns the record's round into a
// popup kind and opens the matching detail popup.
constexpr char16_t kAfsTooltip[] = u"더블 클릭으로 AFC 챔피언스 경기의 일정을 확인 합니다.";

template <class P>
CPane* AfsOpen(char const* what)
{
    ZRef<P> p = new P();
    // A failed Create ends in null, which OnChildDblClicked turns into an unclaimed click.
    if (!p->Create()) {
        LogError("[%s] the layout did not load", what);
        return nullptr;
    }
    LogInfo("[%s] opened", what);
    return p.get();
}

} // namespace

std::u16string AfcScheduleResultText(SScheduleItem const& row)
{
    const int h = row.homeGoals, a = row.awayGoals, ph = row.homePenalties, pa = row.awayPenalties;
    // A negative goal count marks a match not yet played.
    if (h < 0 || a < 0)
        return {};
    // Ours first: the user's side decides which figures lead.
    const bool home = row.atHome != 0;
    // With the user away and the match 1-2, us is 2 and them is 1, so the text reads "W 2-1".
    const int us = home ? h : a, them = home ? a : h, usPen = home ? ph : pa, themPen = home ? pa : ph;
    if (us > them)
        return LobbyFormat(u"W %d-%d", us, them);
    if (us < them)
        return LobbyFormat(u"L %d-%d", us, them);
    if (ph == 0 && pa == 0)
        return LobbyFormat(u"D %d-%d", h, a);
    if (usPen > themPen)
        return LobbyFormat(u"W %d(%d) - %d(%d)", us, usPen, them, themPen);
    if (usPen < themPen)
        return LobbyFormat(u"L %d(%d) - %d(%d)", us, usPen, them, themPen);
    // Reached when level goals come with equal, non-zero shoot-out figures, such as 3 and 3.
    return {};
}

CSendPacket MakeAfcRowStart(SScheduleItem const& row)
{
    CSendPacket p(kAfcStartMessage);
    // Without the clamp a -1 would wrap to 65535 in the unsigned field.
    p.WriteU16(static_cast<std::uint16_t>(row.day < 0 ? 0 : row.day));
    p.WriteU16(static_cast<std::uint16_t>(row.round < 0 ? 0 : row.round));
    p.WriteU16(static_cast<std::uint16_t>(row.group < 0 ? 0 : row.group));
    p.WriteU8(row.cup);
    return p;
}

int AfcScheduleRowPopupKind(SScheduleItem const& row)
{
    if (row.home == 0)
        return -1;
    return row.round <= 0 ? 0 : row.round == 1 ? 1 : 2;
}

CPane* OpenAfcRoundPopup(int kind)
{
    switch (kind) {
    case 0: return AfsOpen<PAFCScheduleLeague>("PAFCScheduleLeague");
    case 1: return AfsOpen<PAFCSchedulePreTournament>("PAFCSchedulePreTournament");
    case 2: return AfsOpen<PAFCScheduleTournament>("PAFCScheduleTournament");
    default: return nullptr;
    }
}

// ---- rows

int PAFCScheduleListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* r = dynamic_cast<SScheduleItem*>(reinterpret_cast<CTRLDATA*>(param));
    // The cast gives null for a null param and for a record of another type, so both go straight
    // to the base.
    if (id || !r)
        return CInrCtrl::OnChildItemData(id, param);
    CPane* crest = GetChildByIndex(kCrest);
    CPane* start = GetChildByIndex(kStart);
    // Both clubs 0 means an empty row. Crest, result and button are all reset, so nothing of a
    // record shown earlier in this pane remains.
    if (r->home == 0 && r->away == 0) {
        if (crest)
            crest->SetBkImage(u"", 0, 0);
        SetPaneText(GetChildByIndex(kResult), u"");
        if (start)
            start->Show(0, 1);
        return CInrCtrl::OnChildItemData(id, param);
    }
    if (crest)
        crest->SetBkImage(ToU16String(GetTeamCrestImagePath(r->atHome ? r->away : r->home, 0)), 0, 0);
    SetPaneText(GetChildByIndex(kResult), AfcScheduleResultText(*r));
    if (start)
        start->Show(r->current == 1 ? 1 : 0, 1);
    return CInrCtrl::OnChildItemData(id, param);
}

int PAFCScheduleListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 1 || CPaneID::GetIndex(id, 0) != kStart)
        return CInrCtrl::OnChildBtnClicked(id, param);
    SScheduleItem const* r = GetItemData<SScheduleItem>(this);
    // Stricter than the tooltip and the double click, which need only the home club: a request
    // goes out only when both clubs are set.
    if (!r || r->home == 0 || r->away == 0)
        return 0;
    LobbyHost().Send(MakeAfcRowStart(*r));
    m_lastSent = kAfcStartMessage;
    LogInfo("[PAFCScheduleList] next match requested (84): match %d round %d group %d", r->day, r->round, r->group);
    // The list's parent is the schedule popup.
    if (CPane* list = GetParent())
        if (CPane* popup = list->GetParent())
            popup->Close();
    return 0;
}

int PAFCScheduleListItem::OnChildDblClicked(CPaneID* id, std::intptr_t param)
{
    (void)id;
    (void)param;
    // A row without a home club has kind -1, for which OpenAfcRoundPopup returns null, so the
    // handler returns 0.
    SScheduleItem const* r = GetItemData<SScheduleItem>(this);
    // The double click that opened the popup is claimed: unclaimed, it goes
    // on to every pane under the pointer (the row's texts, crest and button
    // and the row itself), and each would open the popup again.
    return r && OpenAfcRoundPopup(AfcScheduleRowPopupKind(*r)) ? 1 : 0;
}

std::u16string PAFCScheduleListItem::GetTooltipText()
{
    SScheduleItem const* r = GetItemData<SScheduleItem>(this);
    return r && r->home != 0 ? LobbyText(kAfsTooltip) : std::u16string();
}

// ---- list

PAFCScheduleList::PAFCScheduleList()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PAFCScheduleListItem>, SStaticID {r});
}

void PAFCScheduleList::SetSchedule(std::vector<SScheduleItem> const& items)
{
    // The old items go first, so a second call replaces the schedule instead of extending it. Each
    // record is copied, so the caller's vector need not outlive the call.
    Items().RemoveAll();
    for (SScheduleItem const& r : items)
        Items().Add(ZRef<SScheduleItem>(new SScheduleItem(r)));
    SetPage(0);
}
