// The co-op league screen's partner slot panels, their player lists and
// information panes, and the room chat.
#include "client/screens/coop/cooppane.h"
#include "client/screens/coop/cooprecord.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/chatmsg.h"
#include "client/data/managers/names.h"
#include "client/data/rules/card.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/squad/playerinfo.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/stylefont.h"
#include "platform/base/utf.h"

#include <algorithm>

namespace {

// Fills one partner slot panel from the user at a seat and handles its buttons.
// CCoopPanePlayer::Refresh looks the seat up in the game context, has CoopListedRows turn that
// user's team records into sorted rows and puts them in the list, whose row items draw themselves
// from the record they receive. The information pane looks up the same seat itself and totals the
// same kind of rows. The seat and user name kept by Refresh serve the kick button later. Row order
// matters throughout: rows run from high position code to low, and the starting total relies on
// that.
constexpr std::uint32_t kClOwnNameColour = 0xff2660c5u, kClNameColour = 0xff000000u;

std::u16string ClWide(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

std::u16string ClNumber(int n) { return platform::Utf8ToUtf16(std::to_string(n)); }

// The search starts at the pane itself and climbs its parents; a pane outside a CCoopPane gives
// null, so callers must test the result.
CCoopPane* ClScreenOf(CPane* pane)
{
    for (CPane* p = pane; p; p = p->GetParent())
        if (auto* screen = dynamic_cast<CCoopPane*>(p))
            return screen;
    return nullptr;
}

// A missing child is skipped, which lets callers run through lists of child ids without checking
// each one.
void ClShowAt(CPane* parent, int child, bool on)
{
    if (CPane* c = parent->GetChildByIndex(child))
        c->Show(on ? 1 : 0, 0);
}

} // namespace

// ------------------------------------------------------------------ rules

bool IsCoopListedPlayer(OBMMPlayer const& p) { return p.positions[0] < 36; }

// Records are read from last to first, and the stable sort keeps that order among equal codes.
// First positions of 33, 5, 40 and 20 come out as 33, 20, 5, with 40 dropped. The pointers lead
// into the user's own teamRecords, so they last only while those records stay unchanged.
std::vector<OBMMPlayer const*> CoopListedPlayers(USERINFO const& user)
{
    std::vector<OBMMPlayer const*> out;
    for (auto record = user.teamRecords.rbegin(); record != user.teamRecords.rend(); ++record)
        for (OBMMPlayer const& p : record->players)
            if (IsCoopListedPlayer(p))
                out.push_back(&p);
    std::stable_sort(out.begin(), out.end(),
                     [](OBMMPlayer const* a, OBMMPlayer const* b) { return a->positions[0] > b->positions[0]; });
    return out;
}

// Expects rows sorted by descending position code, so the last eleven are those with the lowest
// codes. With 18 rows it adds up indices 7 to 17. The size test also keeps the unsigned
// subtraction from wrapping on a short list.
int CoopStartingTotal(std::vector<ZRef<INSTANTPLAYERCoop>> const& sorted)
{
    if (sorted.size() < 12)
        return 0;
    int total = 0;
    for (std::size_t i = sorted.size() - 11; i < sorted.size(); ++i)
        total += SumPlayerStats(sorted[i]->BaseStats, false);
    return total;
}

int INSTANTPLAYERCoop::StatSum() const { return static_cast<std::int16_t>(SumPlayerStats(BaseStats, false)); }

// startersOnly limits only the ids used for the team card test; the result holds every listed
// player either way. With codes 34, 20 and 3, passing true tests two ids but still returns three
// rows. That one team card answer is passed to Fill for every row.
std::vector<ZRef<INSTANTPLAYERCoop>> CoopListedRows(USERINFO const& user, bool startersOnly)
{
    const std::vector<OBMMPlayer const*> listed = CoopListedPlayers(user);
    ZList<std::int32_t> ids;
    for (OBMMPlayer const* p : listed)
        if (!startersOnly || p->positions[0] <= 32)
            ids.AddTail(static_cast<std::int32_t>(p->playerId));
    CCardPool pool;
    // The pool must hold the user's cards before HasCardsForAll is asked, and the same pool then
    // serves each row's Fill.
    pool.AssignCards(user.cards);
    const bool teamCard = pool.HasCardsForAll(ids);
    std::vector<ZRef<INSTANTPLAYERCoop>> rows;
    for (OBMMPlayer const* p : listed) {
        ZRef<INSTANTPLAYERCoop> row = new INSTANTPLAYERCoop();
        row->Fill(*p, teamCard, &pool, 0, false, 0);
        rows.push_back(row);
    }
    return rows;
}

// Without permanent data the name column falls back to an empty text key, as does a column not
// handled here.
SSortKey GetSortKey(INSTANTPLAYERCoop const& record, int column)
{
    switch (column) {
    case kCoopSlotSortPosition: return SSortKey(static_cast<std::int32_t>(record.Code()));
    case kCoopSlotSortName: {
        COBPermanentData* data = COBPermanentData::Published();
        return SSortKey(data ? GetPlayerSurname(static_cast<int>(record.PlayerId), data) : ZXStringW());
    }
    case kCoopSlotSortRating: return SSortKey(static_cast<std::int32_t>(record.StatSum()));
    default: return SSortKey(ZXStringW());
    }
}

bool SameRecord(INSTANTPLAYERCoop const& a, INSTANTPLAYERCoop const& b) { return a.IsSame(b); }

// ------------------------------------------------------------------- rows

int CCoopPanePlayerlistitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // The integer carries a CTRLDATA pointer, so it is cast to that base first and only then
    // narrowed dynamically. A non-null id or another record type goes straight to the base class.
    auto* record = dynamic_cast<INSTANTPLAYERCoop*>(reinterpret_cast<CTRLDATA*>(param));
    if (id || !record)
        return CInrCtrl::OnChildItemData(id, param);
    const bool shown = static_cast<std::int32_t>(record->PlayerId) > 0;
    for (int c : {kCoopRowLine, kCoopRowPosition, kCoopRowName, kCoopRowStats})
        ClShowAt(this, c, shown);
    // The marks start hidden so that nothing from the previous record stays visible; the steps
    // below show only what applies to this one.
    for (int c : {kCoopRowClassMark, kCoopRowCardFrame, kCoopRowCardBonus, kCoopRowMarkHigh, kCoopRowMarkLow})
        ClShowAt(this, c, false);
    if (!shown)
        return CInrCtrl::OnChildItemData(id, param);
    COBPermanentData* data = COBPermanentData::Published();
    const std::int16_t code = record->Code();
    const auto pid = static_cast<std::int32_t>(record->PlayerId);
    // A code without a line (the bench) takes the player's own position's.
    if (auto* line = GetChild<CImgCtrl>(kCoopRowLine)) {
        // The added 1 moves line numbers past state 0: a result of 2 becomes state 3, and -1 from
        // both lookups becomes state 0.
        const int byCode = GetPositidaZuri(code);
        line->SetState((byCode >= 0 ? byCode : GetPositidaZuri(record->BaseStats.preferredPosition)) + 1);
    }
    CPane* position = GetChildByIndex(kCoopRowPosition);
    SetPaneText(position, ClWide(GetPositionName(code, true)));
    if (position)
        position->SetTooltipText(GetLongPositionName(code));
    CPane* name = GetChildByIndex(kCoopRowName);
    SetPaneText(name, EscapeMarkupText(data ? ClWide(GetPlayerNameWithIcon(pid, data)) : ClWide(record->Name)));
    const int total = record->StatSum();
    SetPaneText(GetChildByIndex(kCoopRowStats), ClNumber(total));
    ShowCoopUniformCard(GetChildByIndex(kCoopRowCardFrame), GetChildByIndex(kCoopRowCardBonus), *record);
    // One shows the low mark, two or more the high mark, and zero neither; the two never appear
    // together.
    const int marks = record->Status.counters[4];
    ClShowAt(this, kCoopRowMarkLow, marks == 1);
    ClShowAt(this, kCoopRowMarkHigh, marks >= 2);
    // The class mark: legendary, world eleven, then by the stat sum.
    const int special = data && data->IsLegendaryPlayer(pid)     ? 1
                        : data && data->IsWorldElevenPlayer(pid) ? 0
                        : total >= 1500                          ? 3
                        : total >= 1400                          ? 2
                                                                 : -1;
    // A value of -1 leaves the mark hidden, as set above. A total of 1450 gives state 2 and 1500
    // gives state 3, but a legendary player with 1600 still gets state 1.
    if (auto* mark = GetChild<CImgCtrl>(kCoopRowClassMark); mark && special >= 0) {
        mark->SetState(special);
        mark->Show(1, 0);
    }
    SetPlayerBuffMark(GetChildByIndex(kCoopRowBuffMark), pid);
    return CInrCtrl::OnChildItemData(id, param);
}

CCoopPanePlayerlist::CCoopPanePlayerlist()
{
    // Any child id produces a CCoopPanePlayerlistitem, the type that the row cast in
    // OnChildItemData looks for.
    RegisterChildCreator(&NewPane<CCoopPanePlayerlistitem>, SStaticID {SStaticID::kAny});
    m_selFlags |= SEL_NO_CHECK_SELECT;
}

int CCoopPanePlayerlist::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Every row with a record, an empty one too, takes its player's buff
    // rollover and name: an empty row so loses the last player's.
    auto* record = dynamic_cast<INSTANTPLAYERCoop*>(reinterpret_cast<CTRLDATA*>(param));
    // Only an id of length one names a row directly; longer ids are left to the base class.
    auto* row = id && CPaneID::Length(id) == 1 ? dynamic_cast<CCoopPanePlayerlistitem*>(GetChildByIndex(CPaneID::GetIndex(id, 0)))
                                               : nullptr;
    if (record && row) {
        const auto pid = static_cast<std::int32_t>(record->PlayerId);
        CPane* name = row->GetChildByIndex(kCoopRowName);
        GetPlayerBuffName(name, pid);
        row->buffKind = ShowPlayerBuffRollover(pid, *row, name, row->GetChildByIndex(kCoopRowPosition));
    }
    return TSelCtrl<INSTANTPLAYERCoop>::OnChildItemData(id, param);
}

int CCoopPanePlayerlist::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    ShowHoveredRowBuffTooltip(this, id, kCoopRowName);
    return TSelCtrl<INSTANTPLAYERCoop>::OnChildMouseEnter(id, param);
}

// ---------------------------------------------------------- information

void CCoopPanePlayerinfo::Refresh(int seat)
{
    // These are reset before the lookup, so an empty or invalid seat leaves them blank when the
    // function returns early.
    SetPaneText(GetChildByIndex(kCoopInfoTotal), u"");
    SetPaneText(GetChildByIndex(kCoopInfoName), u"");
    if (auto* mark = GetChild<CImgCtrl>(kCoopInfoStateMark))
        mark->SetState(0);
    CGameContext& ctx = *CGameContext::GetInstance();
    // The range test must come before the narrowing cast: 256 would otherwise turn into seat 0.
    USERINFO* u = seat >= 0 && seat < kCoopSeats ? ctx.FindUserBySlot(static_cast<std::uint8_t>(seat)) : nullptr;
    if (!u)
        return;
    const long serial = ctx.GetUserKeyBySlot(static_cast<std::uint8_t>(seat));
    const std::u16string name = EscapeMarkupText(ClWide(u->name));
    if (auto* text = GetChild<CTxtCtrl>(kCoopInfoName)) {
        text->SetFontColor(serial == ctx.LocalUsn() ? kClOwnNameColour : kClNameColour);
        // Seat 0 leaves room for the master's mark.
        text->SetText(seat == 0 ? u"      " + name : name, 1);
    }
    SetPaneText(GetChildByIndex(kCoopInfoEntryValue), ClNumber(static_cast<int>(u->managerValues[1])));
    // Passing false tests the team card against all listed players, while the slot's list passes
    // true, so the flag given to Fill can differ between the two.
    SetPaneText(GetChildByIndex(kCoopInfoTotal), ClNumber(CoopStartingTotal(CoopListedRows(*u, false))));
    if (auto* mark = GetChild<CImgCtrl>(kCoopInfoStateMark)) {
        CCoopPane* screen = ClScreenOf(this);
        // Being in team management outranks being ready. Without an enclosing screen only the
        // ready flag can change the mark from state 0.
        if (screen && screen->ScreenCodeOf(serial) == kCoopTeamManagementCode)
            mark->SetState(1);
        else if (u->ready)
            mark->SetState(2);
    }
}

// ----------------------------------------------------------------- panel

CCoopPanePlayer::CCoopPanePlayer()
{
    RegisterChildCreator(&NewPane<CCoopPanePlayerinfo>, SStaticID {kCoopSlotInfo});
    RegisterChildCreator(&NewPane<CCoopPanePlayerlist>, SStaticID {kCoopSlotList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kCoopSlotPager});
}

int CCoopPanePlayer::OnInitialUpdate()
{
    Refresh(kCoopNoSeat);
    return Base::OnInitialUpdate();
}

// Clears the rows only; the remembered seat and name and the visibility of the other children stay
// as they were.
void CCoopPanePlayer::Empty()
{
    if (CCoopPanePlayerlist* list = List()) {
        list->Items().RemoveAll();
        list->RefreshItems(1);
    }
}

// Returns whether the list has rows, not whether the seat has a user: a user without listed
// players still gets the invite button and empty image. The information pane is only shown or
// hidden here; its text comes from its own Refresh.
bool CCoopPanePlayer::Refresh(int seat)
{
    Empty();
    m_seat = seat;
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO* u = seat >= 0 && seat < kCoopSeats ? ctx.FindUserBySlot(static_cast<std::uint8_t>(seat)) : nullptr;
    CCoopPanePlayerlist* list = List();
    if (u) {
        m_userName = ClWide(u->name);
        if (list)
            for (ZRef<INSTANTPLAYERCoop> const& row : CoopListedRows(*u, true))
                list->Items().Add(row);
    }
    if (list) {
        list->RefreshItems(1);
        // Keeps a selection made for the previous seat from carrying over to the new rows.
        list->ClearSelection();
    }
    const bool players = list && list->ItemCount() > 0;
    ClShowAt(this, kCoopSlotInvite, !players);
    ClShowAt(this, kCoopSlotEmptyImage, !players);
    for (int c : {kCoopSlotSortName, kCoopSlotSortPosition, kCoopSlotSortRating, kCoopSlotPager, kCoopSlotInfo})
        ClShowAt(this, c, players);
    UpdateAll();
    return players;
}

// Changes visibility only and keeps the rows. Refresh touches neither the closed image nor the
// list, so ShowOpen is needed to bring the list back.
void CCoopPanePlayer::ShowClosed()
{
    ClShowAt(this, kCoopSlotClosedImage, true);
    for (int c : {kCoopSlotEmptyImage, kCoopSlotInfo, kCoopSlotSortPosition, kCoopSlotSortName, kCoopSlotSortRating, kCoopSlotPager,
                  kCoopSlotInvite, kCoopSlotList})
        ClShowAt(this, c, false);
}

// A serial of 0 means no user. Unlike Refresh, this goes by the user and not by the rows, so for a
// user without listed players the later of the two calls decides what is visible.
void CCoopPanePlayer::ShowOpen(long serial)
{
    ClShowAt(this, kCoopSlotClosedImage, false);
    ClShowAt(this, kCoopSlotList, true);
    const bool user = serial != 0;
    ClShowAt(this, kCoopSlotEmptyImage, !user);
    for (int c : {kCoopSlotInfo, kCoopSlotSortPosition, kCoopSlotSortName, kCoopSlotSortRating, kCoopSlotPager})
        ClShowAt(this, c, user);
    ClShowAt(this, kCoopSlotInvite, !user);
}

int CCoopPanePlayer::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kCoopSlotInvite)) {
        CoopPaneHost().OpenInvite();
        return 1;
    }
    if (CPaneID::IsDirect(id, kCoopSlotKick)) {
        CGameContext& ctx = *CGameContext::GetInstance();
        // m_seat is stored even for an empty or out-of-range seat, so both the range and the user
        // are checked again at the click.
        if (m_seat >= 0 && m_seat < kCoopSeats && ctx.FindUserBySlot(static_cast<std::uint8_t>(m_seat))) {
            std::u16string question = Localized(kCoopKickQuestion);
            // The name is put in by plain replacement of the first %s, escaped so that it shows as
            // text; a question without %s is shown unchanged.
            const std::size_t at = question.find(u"%s");
            if (at != std::u16string::npos)
                question.replace(at, 2, EscapeMarkupText(m_userName));
            if (LobbyHost().ShowMessage(question, 3)) {
                CSendPacket p(kCoopKickMessage);
                p.WriteU32(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(m_seat))));
                SendPacket(p, 0, 0);
                LogInfo("[CCoopPanePlayer] kick of seat %d (121)", m_seat);
                // The rows go as soon as the request is sent, without waiting for a reply.
                Empty();
            }
        }
        // The click counts as handled even when the seat is empty or the question is declined.
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------------ chat

std::uint32_t CCoopPaneRoomchat::PasteClock() { return CoopPaneHost().Milliseconds(); }

// The function-local static is created on first use and shared by every room chat pane, so paste
// use counts across them together.
CChatPasteBudget& CCoopPaneRoomchat::PasteBudget()
{
    static CChatPasteBudget budget;
    return budget;
}

int CCoopPaneRoomchat::OnInitialUpdate()
{
    UpdateAll();
    return PRoomChattingImpl::OnInitialUpdate();
}
