// The co-op record popup: the request for a seat's user, the reply's
// panes and the squad list with its sort and pages.
#include "client/screens/coop/cooprecord.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/names.h"
#include "client/data/managers/userteaminfo.h"
#include "client/data/rules/card.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/screens/rooms/roomteamlists.h"
#include "client/screens/squad/playerbuff.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/team/manageplayers.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>

namespace {

// Players whose first position code is 36 or more get no row; 35 is the highest code still listed.
constexpr std::int16_t kFirstUnlisted = 36; // locked, in training, none
constexpr int kStaminaAnimMs = 500;
// Both limits are inclusive: a total of 1500 earns the star mark, and 1400 to 1499 the good mark.
constexpr std::int32_t kStarTotal = 1500, kGoodTotal = 1400;

// The arguments go on to FormatLocalized unchanged, so each must fit its placeholder; the callers
// below cast to int for %d.
template <class... A>
std::u16string RecordFormat(char16_t const* source, A const&... args)
{
    return ToU16String(FormatLocalized(source, args...));
}

// The cast gives null for a missing pane as well as for a pane of another type, so callers pass
// the result of GetChildByIndex unchecked.
void RecordText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

void RecordShow(CPane* pane, bool on)
{
    if (pane)
        pane->Show(on ? 1 : 0, 0);
}

void RecordState(CPane* pane, int state)
{
    // The qualified call names the int trigger's SetState and goes to it directly, without virtual
    // dispatch.
    if (auto* img = dynamic_cast<CImgCtrl*>(pane))
        img->TStateTrigger<int>::SetState(state);
}

std::int16_t PositionOf(INSTANTPLAYER const& p) { return p.PositionCodes[0]; }

// The sum is narrowed to 16 bits. With 23 attributes of 70 it is 1610, well within range.
std::int16_t TotalOf(INSTANTPLAYER const& p) { return static_cast<std::int16_t>(SumPlayerStats(p.EffectiveStats, false)); }

} // namespace

// Keys within one column are of one kind, numbers or text, so they can be compared. A column
// outside 1 to 6 gives every row the same empty text and therefore orders nothing.
SSortKey GetRecordPlayerSortKey(InstantPlayerRx const& p, int column)
{
    switch (column) {
    case 1: return SSortKey(static_cast<std::int32_t>(PositionOf(p)));
    case 2: return SSortKey(GetPlayerSurname(static_cast<int>(p.PlayerId)));
    // The raw condition is not the key: GetEffectiveCondition also takes the player's id and
    // bounds the value, so a stored 7 sorts as 4.
    case 3:
        return SSortKey(
            static_cast<std::int32_t>(GetEffectiveCondition(p.Status.condition, static_cast<std::int32_t>(p.PlayerId))));
    case 4: return SSortKey(static_cast<std::int32_t>(TotalOf(p)));
    case 5: return SSortKey(static_cast<std::int32_t>(p.Status.fatigue));
    case 6: return SSortKey(static_cast<std::int32_t>(p.coopCount));
    default: return SSortKey(ZXStringW());
    }
}

// IsSame covers the shared player part alone; the two fields added by the row type are compared
// here, so a changed co-op count makes a different record.
bool SameRecord(InstantPlayerRx const& a, InstantPlayerRx const& b)
{
    return a.IsSame(b) && a.coopCount == b.coopCount && a.hasRecords == b.hasRecords;
}

std::vector<InstantPlayerRx> CoopRecordSquad(SUserInfoResult const& user, bool hasRecords)
{
    // These pointers lead into the caller's player list, which must stay unchanged until the rows
    // are built below.
    std::vector<OBMMPlayer const*> kept;
    ZList<std::int32_t> ids;
    // GetNext returns the current player and moves pos on, so the loop ends when pos turns null;
    // an empty list never enters it.
    for (OBMMPlayer* pos = user.players.GetHeadPosition(); pos;) {
        OBMMPlayer const& p = *user.players.GetNext(pos);
        // The code is read as a signed 16-bit value, so a negative one passes this test and ends
        // up at the bottom of the list.
        if (static_cast<std::int16_t>(p.positions[0]) >= kFirstUnlisted)
            continue;
        kept.push_back(&p);
        ids.AddTail(static_cast<std::int32_t>(p.playerId));
    }
    // Highest code first: neighbours swap while the left code is smaller.
    for (std::size_t pass = 0; pass < kept.size(); ++pass) {
        // A pass without a swap means the order is done. Codes 0, 5, 32 become 5, 32, 0 after the
        // first pass and 32, 5, 0 after the second; the third swaps nothing.
        bool swapped = false;
        // Writing the bound as i + 1 keeps an empty list from wrapping the unsigned size. The
        // comparison is strict, so players with equal codes keep the order of the reply.
        for (std::size_t i = 0; i + 1 < kept.size(); ++i)
            if (static_cast<std::int16_t>(kept[i]->positions[0]) < static_cast<std::int16_t>(kept[i + 1]->positions[0])) {
                std::swap(kept[i], kept[i + 1]);
                swapped = true;
            }
        if (!swapped)
            break;
    }
    CCardPool pool;
    pool.AssignCards(user.cards);
    // The team card is judged once over all listed players, because every row's Fill needs the
    // same answer. Players left out above do not count towards it.
    const bool teamCard = pool.HasCardsForAll(ids);
    std::vector<InstantPlayerRx> rows;
    for (OBMMPlayer const* p : kept) {
        InstantPlayerRx r;
        r.Fill(*p, teamCard, &pool, 0, false, 0);
        r.coopCount = p->carried5;
        // The flag describes the user, not the player, but is copied into each row because a row
        // pane is given only its own record.
        r.hasRecords = hasRecords ? 1 : 0;
        rows.push_back(r);
    }
    return rows;
}

// ------------------------------------------------------------ squad rows

void ShowCoopUniformCard(CPane* frame, CPane* bonus, INSTANTPLAYER const& p)
{
    const STmUniformCard card = UniformCardMark(p.Card, p.CardBonusResult);
    RecordShow(frame, card.shown);
    RecordShow(bonus, card.shown);
    // Without a card both panes are hidden, so their old text and state may stay.
    if (!card.shown)
        return;
    RecordState(frame, card.frame);
    RecordText(bonus, card.bonusText);
    if (auto* f = dynamic_cast<CFontCtrl*>(bonus))
        f->SetFontColor(card.bonusColour);
    if (frame) {
        frame->SetTooltipText(card.title);
        frame->SetTooltipDesc(card.description);
    }
}

int CCooppaneRecordplayerlistitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // An empty id means the data is for this row itself, not for a child. The integer holds a
    // CTRLDATA pointer and must be cast back to that type first; the dynamic cast then finds the
    // player record, or null for other data.
    if (!id)
        if (auto* p = dynamic_cast<InstantPlayerRx*>(reinterpret_cast<CTRLDATA*>(param)))
            Fill(*p);
    return CInrCtrl::OnChildItemData(id, param);
}

void CCooppaneRecordplayerlistitem::Fill(InstantPlayerRx const& p)
{
    // A row pane shows different players as pages and sorting change, so marks left by the last
    // player are cleared first. Children 11 and 10 may come back below; the others stay hidden.
    for (int child : {11, 10, 5, 9, 8, 16})
        RecordShow(GetChildByIndex(child), false);
    // The id is read as signed: zero or a negative number is no player, and the remaining children
    // are left as they were.
    if (static_cast<std::int32_t>(p.PlayerId) <= 0)
        return;
    const std::int16_t code = PositionOf(p);
    CPane* position = GetChildByIndex(3);
    RecordText(position, ToU16String(GetPositionName(code, true)));
    const int line = GetPositidaZuri(code);
    RecordState(GetChildByIndex(2), line >= 0 ? line + 1 : GetPositidaZuri(p.EffectiveStats.preferredPosition));
    CPane* name = GetChildByIndex(4);
    RecordText(name, ToU16String(GetPlayerNameWithIcon(static_cast<int>(p.PlayerId))));
    const std::int16_t total = TotalOf(p);
    RecordText(GetChildByIndex(7), RecordFormat(u"%d", static_cast<int>(total)));
    ShowCoopUniformCard(GetChildByIndex(12), GetChildByIndex(13), p);
    // The two marks exclude each other: a counter of 1 shows child 11, 2 or more shows child 10,
    // and 0 leaves both hidden.
    RecordShow(GetChildByIndex(11), p.Status.counters[4] == 1);
    RecordShow(GetChildByIndex(10), p.Status.counters[4] >= 2);
    // The special mark: legendary, world eleven, then the totals.
    COBPermanentData const* data = COBPermanentData::Published();
    const auto pid = static_cast<std::int32_t>(p.PlayerId);
    // The first match wins, so a legendary player never falls through to the total. Without
    // permanent data only the total decides: 1610 gives 3, 1450 gives 2, and 1399 gives -1, which
    // hides the mark.
    const int special = data && data->IsLegendaryPlayer(pid)     ? 1
                        : data && data->IsWorldElevenPlayer(pid) ? 0
                        : total >= kStarTotal                     ? 3
                        : total >= kGoodTotal                     ? 2
                                                                  : -1;
    CPane* mark = GetChildByIndex(0);
    RecordShow(mark, special >= 0);
    if (special >= 0)
        RecordState(mark, special);
    if (position)
        position->SetTooltipText(GetLongPositionName(code));
    // Condition, injury, stamina.
    const STmItemMarks marks = TmItemMarks(p, 0);
    if (CPane* condition = GetChildByIndex(15)) {
        RecordState(condition, marks.condition);
        condition->SetTooltipText(marks.conditionTooltip);
    }
    if (CPane* injury = GetChildByIndex(17)) {
        const int days = p.Status.injury;
        // Any non-zero number of days shows the icon. State and tooltip are written either way,
        // which does no harm on a hidden pane.
        injury->Show(days != 0 ? 1 : 0, 0);
        RecordState(injury, GetInjuryIconState(days));
        injury->SetTooltipText(RecordFormat(u"부상(%d일 남음)", days));
    }
    const STmStamina stamina = StaminaOf(p.Status.fatigue, 0, true);
    if (auto* bar = dynamic_cast<CPrgCtrl*>(GetChildByIndex(6))) {
        // The range is set before the position, since the position is given on that scale.
        bar->SetRange(99);
        bar->SetState(stamina.state);
        bar->SetPos(stamina.value, kStaminaAnimMs, 0);
        bar->SetTooltipText(stamina.tooltip);
    }
    CPane* count = GetChildByIndex(19);
    // Exactly one of children 19 and 20 is visible. A player with no co-op games still shows 0 if
    // the user has records; the empty form is for a user without any.
    RecordShow(count, p.hasRecords == 1);
    RecordShow(GetChildByIndex(20), p.hasRecords != 1);
    if (p.hasRecords == 1)
        RecordText(count, RecordFormat(u"%d", static_cast<int>(p.coopCount)));
    // This comes after the name and position texts are written, so nothing in this method
    // overwrites what it does to those panes.
    FillRowPlayerBuff(pid, *this, GetChildByIndex(1), name, position);
}

CCooppaneRecordplayerlist::CCooppaneRecordplayerlist()
{
    // The eleven row panes have the fixed ids 0 to 10; further players are reached by paging, not
    // by more panes.
    for (int r = 0; r < kCoopRecordPlayerRows; ++r)
        RegisterChildCreator(&NewPane<CCooppaneRecordplayerlistitem>, SStaticID {static_cast<std::uint8_t>(r)});
}

void CCooppaneRecordplayerlist::SortByColumn(int column) { ApplySortColumn(column, *this); }

void ApplySortColumn(int kind, CCooppaneRecordplayerlist& list)
{
    // The click must change the comparators before the sort uses them. Total twice and then co-op
    // count leaves "4a 6d": co-op count, sorted last, is the main order, and total decides between
    // equal counts.
    list.m_order.Click(kind);
    // The sort works on a vector of references, which keep the records alive while the list's
    // slots are overwritten one by one. The number of items does not change.
    std::vector<ZRef<InstantPlayerRx>> v(list.m_items.begin(), list.m_items.end());
    TmSortAll(v, list.m_order, [](ZRef<InstantPlayerRx> const& r, int c) { return GetRecordPlayerSortKey(*r, c); });
    for (int i = 0; i < static_cast<int>(v.size()); ++i)
        list.m_items[i] = v[static_cast<std::size_t>(i)];
    list.RefreshItems(1);
    std::string order;
    for (STmComparator const& c : list.m_order.Comparators())
        order += " " + std::to_string(c.column) + (c.descending ? "d" : "a");
    LogInfo("[CCooppaneRecordplayer] sorted by%s", order.c_str());
}

int CCooppaneRecordplayerlist::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    // Child 4 is the row's name pane, which the tooltip belongs to.
    ShowHoveredRowBuffTooltip(this, id, 4);
    return TSelCtrl<InstantPlayerRx>::OnChildMouseEnter(id, param);
}

CCooppaneRecordplayer::CCooppaneRecordplayer()
{
    RegisterChildCreator(&NewPane<CCooppaneRecordplayerlist>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

void CCooppaneRecordplayer::Fill(SUserInfoResult const* user, bool hasRecords)
{
    CCooppaneRecordplayerlist* list = List();
    if (!list)
        return;
    // The old rows go first, so a null user leaves an empty list rather than the previous squad.
    list->Items().RemoveAll();
    list->RefreshItems(1);
    if (user)
        for (InstantPlayerRx const& r : CoopRecordSquad(*user, hasRecords))
            list->Items().Add(ZRef<InstantPlayerRx>(new InstantPlayerRx(r)));
    list->SetPage(0);
    list->RefreshItems(1);
    // The rows are new: nothing is selected among them.
    list->SelectItem(-1, 0, 0);
    // This runs last, when the row count, page and selection are final; twelve players then read
    // as page 1 of 2.
    UpdateAll();
}

// ------------------------------------------------------------ the popup

CCooppaneRecord::CCooppaneRecord() : Base(kCoopRecordLayout, 2)
{
    RegisterChildCreator(&NewPane<CCooppaneRecordplayer>, SStaticID {kPlayers});
    RegisterChildCreator(&NewPane<CCooppaneRecordlevel>, SStaticID {kLevels});
    RegisterChildCreator(&NewPane<CCooppaneRecordhistory>, SStaticID {kHistory});
}

int CCooppaneRecord::OnInitialUpdate()
{
    // The base update (centring, the backdrop) first: it empties the
    // awaited replies.
    const int done = Base::OnInitialUpdate();
    RecordShow(GetChildByIndex(kShown), true);
    CGameContext const& ctx = *CGameContext::GetInstance();
    const long key = ctx.GetUserKeyBySlot(m_slot);
    USERINFO const* user = ctx.FindUserBySlot(m_slot);
    // The key is kept because OnUserInfoResult compares the reply's user with it.
    m_serial = static_cast<std::uint32_t>(key);
    CSendPacket p(kCoopRecordRequest);
    // The body is twelve bytes and the order of the writes is its layout: user key, 11, 1, the
    // user's csn, 1. A seat without a user record sends 0 as csn.
    p.WriteU32(m_serial);
    p.WriteU16(11);
    p.WriteU8(1);
    p.WriteU32(user ? user->csn : 0);
    p.WriteU8(1);
    // Naming the reply type makes the popup await message 41, for up to ten minutes.
    SendPacket(p, kCoopRecordReply, kCoopRecordReplyTimeoutMs);
    LogInfo("[CCooppaneRecord] record of seat %d (user %u) asked for (49)", static_cast<int>(m_slot), m_serial);
    return done;
}

int CCooppaneRecord::OnPacket(int type, CInPacket& packet)
{
    // The base class may read from the packet even when it does not take it, so the read position
    // is put back before the reply is parsed.
    const std::uint32_t at = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    return type == kCoopRecordReply ? OnUserInfoResult(packet) : 0;
}

int CCooppaneRecord::OnUserInfoResult(CInPacket& packet)
{
    try {
        ReadUserTeamInfo(m_result, packet);
    } catch (ZException const&) {
        // What was read before the short part is kept; nothing is shown.
        LogInfo("[CCooppaneRecord] short user information (41)");
        return 1;
    }
    // The result is already replaced at this point, so Result() can hold another user than the one
    // the panes show.
    if (m_result.header[0] != m_serial) {
        LogInfo("[CCooppaneRecord] user information of user %u kept, not shown", m_result.header[0]);
        return 1;
    }
    CGameContext const& ctx = *CGameContext::GetInstance();
    // The user is looked up again because he may have left the room since the request; the title
    // then stays as it is.
    if (USERINFO const* user = ctx.FindUser(static_cast<long>(m_serial))) {
        // The name is escaped before it enters the markup, so a name such as <b>최</b>감독 shows its
        // tags as text and cannot change the title's format.
        const std::u16string name = EscapeMarkupText(ToU16String(user->name));
        const std::u16string format = Localized(u"<font color = 'vividblue'>%s</font>님의 이전 기록");
        RecordText(GetChildByIndex(kTitle), ToU16String(FormatLocalized(format.c_str(), name.c_str())));
    }
    auto* players = GetChild<CCooppaneRecordplayer>(kPlayers);
    auto* levels = GetChild<CCooppaneRecordlevel>(kLevels);
    auto* history = GetChild<CCooppaneRecordhistory>(kHistory);
    // An empty list of runs decides between the two forms. Squad and levels are filled in both,
    // with a flag that turns counts into their empty form; the history is filled only when there
    // are runs.
    const bool records = !m_result.coopResults.IsEmpty();
    if (records) {
        if (players)
            players->Fill(&m_result, true);
        if (levels)
            levels->Fill(m_result, true);
        if (history && history->List())
            history->List()->Fill(m_result);
    } else {
        RecordShow(GetChildByIndex(kEmptyImage), true);
        if (CPane* text = GetChildByIndex(kEmptyText))
            text->Show(1, 1);
        if (players)
            players->Fill(&m_result, false);
        if (levels)
            levels->Fill(m_result, false);
    }
    LogInfo("[CCooppaneRecord] user %u: %d runs, %d shown, %d players", m_serial, m_result.coopResults.GetCount(),
            history && history->List() ? static_cast<int>(history->List()->Headers().size()) : 0,
            players && players->List() ? players->List()->ItemCount() : 0);
    return 1;
}

int CCooppaneRecord::OnClose()
{
    LogInfo("[CCooppaneRecord] closed");
    return Base::OnClose();
}

CCooppaneRecord* OpenCoopRecord(std::uint8_t slot)
{
    ZRef<CCooppaneRecord> popup = new CCooppaneRecord();
    // The slot must be set before Create, which leads to OnInitialUpdate, where the slot picks the
    // user to ask for.
    popup->SetSlot(slot);
    // On failure the local reference is the one that lets go of the popup. On success the caller
    // gets a plain pointer and takes his own reference if he wants to keep it.
    if (!popup->Create())
        return nullptr;
    return popup.get();
}
