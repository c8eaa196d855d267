// The card transfer screen's two views: rows, sort keys, the team query
// and its reply, the summary and the card preview.
#include "client/screens/team/parts/cardtransfer.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/names.h"
#include "client/data/managers/serverrecords.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userteaminfo.h"
#include "client/data/rules/card.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/login/loginmessages.h"
#include "client/ui/common/cardplayer.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/prgctrl.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kTeamQueryLast = 1;
constexpr int kLegendPlayerClass = 3;
constexpr std::int16_t kLockerCode = 36;
constexpr int kSummaryGaugeMs = 500;
constexpr char16_t kTabCardsText[] = u"유니폼 카드 보기";
constexpr char16_t kTabPlayersText[] = u"선수 보기";
constexpr char16_t kCardsCountText[] = u"보유카드\n%d / %d";
constexpr char16_t kPlayersCountText[] = u"보유선수\n%d / 29";
constexpr char16_t kLevelText[] = u"<img>accomplishments\\_lvl.tga</img> %d";

// This host serves until SetCardTransferHost installs another, so the pointer below is valid from
// the start.
ICardTransferHost g_defaultTransferHost;
ICardTransferHost* g_transferHost = &g_defaultTransferHost;

COBPermanentData const* TransferData(COBPermanentData const* data)
{
    // Null asks for the published data, which may be null as well, so callers still have to check
    // the result.
    return data ? data : COBPermanentData::Published();
}

std::u16string TransferText(ZXStringW const& s)
{
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

void TransferSetText(CPane* pane, std::u16string const& text)
{
    // A null pane or a pane of another type is passed over, which lets callers hand in the result
    // of GetChildByIndex unchecked.
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
    else if (auto* b = dynamic_cast<CRawBtnCtrl*>(pane))
        b->SetText(text, 0);
}

// The static player and his base block (key 0), or null for either.
PlayerStatBlock const* TransferBaseBlock(std::uint32_t playerId, COBPermanentData const* data, OBPlayer const** out)
{
    // The player is written to out even when he has no base block, so out can be set while the
    // result is null. The reverse cannot happen: a result that is not null means the player was
    // found. TransferCardRows relies on this when it reads the player.
    OBPlayer const* player = data ? data->FindPlayer(static_cast<std::int32_t>(playerId)) : nullptr;
    if (out)
        *out = player;
    OBPlayerVarAttrAndPosition const* base = player ? player->blocks.Lookup(0) : nullptr;
    // The pointer leads into the permanent data and is not owned by the caller.
    return base ? &base->block : nullptr;
}

SSortKey TransferSurname(std::uint32_t playerId)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* player = data ? data->FindPlayer(static_cast<std::int32_t>(playerId)) : nullptr;
    // An unknown player sorts under an empty surname.
    return SSortKey(player ? player->lastName : ZXStringW());
}

std::u16string TeamSlotName(SManagerSlot const& slot)
{
    const std::u16string custom(slot.customTeamName);
    // A slot whose licensed id is 0 passes -1, so that 0 is not taken for a team's number. The
    // custom name goes along in both cases.
    const int id = slot.licensedTeamId ? static_cast<int>(slot.licensedTeamId) : -1;
    return TransferText(GetTeamNameOrCustom(id, custom.c_str()));
}

} // namespace

SSortKey GetSortKey(SCardTransferData const& row, int key)
{
    COBPermanentData const* data = COBPermanentData::Published();
    PlayerStatBlock const* base = TransferBaseBlock(row.playerId, data, nullptr);
    // A row whose player has no base block gets 0 for every key, including the locked and checked
    // keys that do not need the block.
    if (!base)
        return SSortKey(0);
    switch (key) {
    case 1: return SSortKey(row.locked);
    case 2: return SSortKey(static_cast<std::int32_t>(row.cardType));
    case 3: return SSortKey(static_cast<std::int32_t>(base->preferredPosition));
    case 4: return TransferSurname(row.playerId);
    // The total is summed again on each call, because these rows do not store it as STransferData
    // does.
    case 5: return SSortKey(static_cast<std::int32_t>(SumPlayerStats(*base, false)));
    case 6: return SSortKey(static_cast<std::int32_t>(row.cardLevel));
    case 7: return SSortKey(row.checked);
    default: return SSortKey(0);
    }
}

// The key numbers are not those of the overload above: 3 is the card type here but the preferred
// position there, and 4 is the position here but the surname there. Apart from the surname, the
// values were stored when the row was built, so sorting does not need the player's block.
SSortKey GetSortKey(STransferData const& row, int key)
{
    switch (key) {
    case 3: return SSortKey(static_cast<std::int32_t>(row.cardType));
    case 4: return SSortKey(static_cast<std::int32_t>(row.position));
    case 5: return TransferSurname(row.playerId);
    case 6: return SSortKey(row.statTotal);
    default: return SSortKey(0);
    }
}

// Rows keep the order of the cards. A card with player 0, or with a player who has no base block,
// gives no row, so there can be fewer rows than the card count shown in the summary.
std::vector<STransferData> TransferCardRows(ZList<SCard> const& cards, COBPermanentData const* data)
{
    data = TransferData(data);
    std::vector<STransferData> rows;
    for (SCard const& card : cards) {
        OBPlayer const* player = nullptr;
        PlayerStatBlock const* base = card.playerId ? TransferBaseBlock(card.playerId, data, &player) : nullptr;
        if (!base)
            continue;
        STransferData r;
        r.playerId = card.playerId;
        r.position = static_cast<std::int16_t>(base->preferredPosition);
        // The row's level field is filled from the card's remaining games, so sorting or showing
        // the level works on that number.
        r.cardLevel = static_cast<std::uint32_t>(card.remainingGames);
        r.cardType = card.kind;
        r.cardId = card.Key();
        r.cardFlag2 = card.inUse;
        r.cardGrade = card.grade;
        r.isCard = 1;
        // The player is not null here, since a base block can only be found through him.
        r.legend = player->playerClass == kLegendPlayerClass ? 1 : 0;
        r.statTotal = SumPlayerStats(*base, false);
        rows.push_back(r);
    }
    return rows;
}

// The reply holds plain player records, while the list needs arranged positions and computed
// values. A temporary team is therefore built from the reply, and the rows copy what they need
// before it is released.
std::vector<STransferData> TransferPlayerRows(SUserInfoResult const& team, COBPermanentData const* data)
{
    data = TransferData(data);
    // The received team as an instance, arranged on set 0, with the display
    // values the formation lists compute.
    ZRef<INSTANTTEAM> instance = new INSTANTTEAM();
    FillTeamFromUserInfo(*instance, team);
    SInstantPlayerSources sources;
    sources.data = data;
    for (OBMMPlayer const& mp : team.players) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        p->value.Fill(mp, false, nullptr, 0, true, 0, sources);
        instance->Players.SetAt(static_cast<std::int32_t>(mp.playerId), p);
    }
    // The players have to be in the team before it is arranged. The loop below then reads the
    // order, the position codes and the effective stats from the finished instance.
    instance->ArrangeSquad(true, 0, data);
    instance->RecomputeDisplayStats();
    std::vector<STransferData> rows;
    for (std::int32_t id : instance->Order) {
        // The order can hold entries that are not player ids. Zero, negative numbers and ids the
        // team does not know give no row.
        INSTANTPLAYER const* p = id > 0 ? instance->GetPlayer(static_cast<std::uint32_t>(id)) : nullptr;
        if (!p)
            continue;
        // Availability is asked of the received record, not of the instance. If no record matches,
        // the row counts as not restricted.
        OBMMPlayer const* record = nullptr;
        for (OBMMPlayer const& mp : team.players)
            if (mp.playerId == static_cast<std::uint32_t>(id)) {
                record = &mp;
                break;
            }
        STransferData r;
        r.playerId = p->PlayerId;
        r.position = static_cast<std::int16_t>(p->EffectiveStats.preferredPosition);
        r.statTotal = SumPlayerStats(p->EffectiveStats, false);
        r.restricted = record && !record->IsAvailable(false) ? 1 : 0;
        // The position code is read at index 0 to match set 0, on which the squad was arranged
        // above.
        r.locker = p->PositionCodes[0] == kLockerCode ? 1 : 0;
        OBPlayer const* player = data ? data->FindPlayer(id) : nullptr;
        r.legend = player && player->playerClass == kLegendPlayerClass ? 1 : 0;
        rows.push_back(r);
    }
    return rows;
}

// The body is 12 bytes: the user (4), the query kind (2), a zero (1), the team (4) and the closing
// 1 (1). The order of the writes is the packet's format, so it must not change.
CSendPacket MakeTeamQuery(std::uint32_t userId, std::uint32_t teamId)
{
    CSendPacket p(kTeamQueryMessage);
    p.WriteU32(userId);
    p.WriteU16(kTeamQueryKind);
    p.WriteU8(0);
    p.WriteU32(teamId);
    p.WriteU8(kTeamQueryLast);
    return p;
}

// ------------------------------------------------------------ host

std::vector<SManagerSlot> ICardTransferHost::OwnTeams() { return GetLoginSession().teams; }
std::uint32_t ICardTransferHost::CurrentTeam() { return CMyInfo::GetInstance()->GetCurrentTeamNumber(); }
std::uint32_t ICardTransferHost::UserId() { return CClientSocket::GetInstance()->GetUserSerial(); }
std::vector<SCard> ICardTransferHost::OwnCards()
{
    ZList<SCard> cards;
    // The pool copies its cards into a list and the vector is filled from that, so the caller gets
    // cards of its own and later changes in the pool do not reach it.
    CMyCardPool::GetInstance()->CopyCards(cards);
    std::vector<SCard> out;
    for (SCard const& c : cards) out.push_back(c);
    return out;
}
void ICardTransferHost::SendAwaiting(CPane* pane, CSendPacket const& packet, int replyId, int timeoutMs)
{
    pane->SendPacket(packet, replyId, timeoutMs);
}

// Null brings the default host back, so CardTransferHost() has an object to return at any time.
// The host is not owned here and must outlive its use.
void SetCardTransferHost(ICardTransferHost* host) { g_transferHost = host ? host : &g_defaultTransferHost; }
ICardTransferHost& CardTransferHost() { return *g_transferHost; }

// ------------------------------------------------------------ own cards

PTransferLeftView::PTransferLeftView()
{
    // The creators are registered in the constructor so that they are in place before the children
    // are made. List() depends on the child being of the class created here.
    RegisterChildCreator([]() -> CPane* { return new PCardPlayer(); }, SStaticID {kLeftViewCard});
    RegisterChildCreator([]() -> CPane* { return new PCardTransferLeftList(); }, SStaticID {kLeftViewList});
    RegisterChildCreator([]() -> CPane* { return new PPrevNext(); }, SStaticID {kLeftViewPager});
}

PCardTransferLeftList* PTransferLeftView::List() { return GetChild<PCardTransferLeftList>(kLeftViewList); }

int PTransferLeftView::OnInitialUpdate()
{
    const std::vector<SCard> cards = CardTransferHost().OwnCards();
    // Until the mouse enters a row, the preview shows the first card's player. Without cards the
    // preview is left as it is.
    if (auto* card = GetChild<PCardPlayer>(kLeftViewCard); card && !cards.empty())
        card->SetCard(cards.front().playerId, 0, 1);
    return TSelCtrlAutomatable::OnInitialUpdate();
}

int PTransferLeftView::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    PCardTransferLeftList* list = List();
    // The id has to name the list and then a row in it; an enter on the list alone has no row to
    // show.
    if (list && CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kLeftViewList) {
        // The row index counts from the top of the visible page, so the list's first index is
        // added: with 12 as the first index, row 3 is item 15.
        const int item = list->GetFirstIndex() + CPaneID::GetIndex(id, 1);
        if (item >= 0 && item < list->ItemCount())
            if (auto* card = GetChild<PCardPlayer>(kLeftViewCard))
                card->SetCard(list->Items()[item]->playerId, 0, 1);
    }
    return TSelCtrlAutomatable::OnChildMouseEnter(id, param);
}

// If several rows are checked, the first in list order is returned. The list owns the row, so the
// pointer must not be kept past a change of its items.
SCardTransferData* PTransferLeftView::GetCheckedCard()
{
    PCardTransferLeftList* list = List();
    if (!list)
        return nullptr;
    for (ZRef<SCardTransferData> const& row : list->Items())
        if (row->checked)
            return row.get();
    return nullptr;
}

// ------------------------------------------------------------ other team

PTransferView::PTransferView()
{
    RegisterChildCreator([]() -> CPane* { return new PCardTransfeList(); }, SStaticID {kTransferViewList});
    RegisterChildCreator([]() -> CPane* { return new CComboCtrl(); }, SStaticID {kTransferViewCombo});
    RegisterChildCreator([]() -> CPane* { return new PPrevNext(); }, SStaticID {kTransferViewPager});
}

PCardTransfeList* PTransferView::List() { return GetChild<PCardTransfeList>(kTransferViewList); }

int PTransferView::OnInitialUpdate()
{
    ICardTransferHost& host = CardTransferHost();
    const std::vector<SManagerSlot> teams = host.OwnTeams();
    m_team = 0;
    // With a single team there is no other team to offer: the combo is left alone and m_team stays
    // 0. With no teams at all the loop adds nothing and the result is the same.
    if (teams.size() != 1) {
        auto* combo = GetChild<CComboCtrl>(kTransferViewCombo);
        if (combo)
            combo->ResetContent();
        int added = 0;
        for (SManagerSlot const& slot : teams) {
            // The current team is left out, and once the limit is reached the remaining teams are
            // passed over.
            if (slot.teamId == host.CurrentTeam() || added == kTransferMaxOtherTeams)
                continue;
            // The team's number travels as the item's data. OnChildSelChanged reads it from there,
            // so the position in the combo need not match the position in the session's team list.
            if (combo)
                combo->AddItem(TransferText(FormatLocalized(u"%s", ZXStringW(TeamSlotName(slot).c_str()))),
                               static_cast<std::int32_t>(slot.teamId), 0, 0, {});
            // The first team added becomes the chosen one, which agrees with the combo's selection
            // of item 0 below. Teams are counted even without a combo, so a team is chosen in that
            // case too.
            if (added++ == 0)
                m_team = slot.teamId;
        }
        if (combo && added > 0)
            combo->SetCurSel(0, 0);
    }
    if (CPane* tabs = GetChildByIndex(kTransferViewTabs)) {
        TransferSetText(tabs->GetChildByIndex(0), TransferText(FormatLocalized(kTabCardsText)));
        TransferSetText(tabs->GetChildByIndex(1), TransferText(FormatLocalized(kTabPlayersText)));
    }
    // The tab may have been chosen before the tab buttons existed. Setting it again puts the check
    // marks on the buttons that are there now.
    SetTab(m_tab);
    // The query reads m_team, so it has to come after the team has been chosen above.
    SendQuery();
    return TSelCtrlAutomatable::OnInitialUpdate();
}

void PTransferView::SendQuery()
{
    // The view passes itself as the waiting pane, and its OnPacket takes the reply. The user and
    // the team are read at the moment of sending.
    CardTransferHost().SendAwaiting(this, MakeTeamQuery(CardTransferHost().UserId(), m_team), kTeamQueryReply,
                                    kTeamQueryTimeoutMs);
}

void PTransferView::SetTab(int kind)
{
    // An unknown kind changes neither the stored tab nor the buttons.
    if (kind != kTransferTabCards && kind != kTransferTabPlayers)
        return;
    // The list follows the tab (a dialog may set it before the view's own
    // initial update).
    m_tab = kind;
    CPane* tabs = GetChildByIndex(kTransferViewTabs);
    if (!tabs)
        return;
    // Both buttons are set on each call, so exactly one of the two is checked whatever their state
    // was before.
    if (auto* a = dynamic_cast<CRawBtnCtrl*>(tabs->GetChildByIndex(0)))
        a->SetCheck(kind == kTransferTabCards ? 1 : 0, 0);
    if (auto* b = dynamic_cast<CRawBtnCtrl*>(tabs->GetChildByIndex(1)))
        b->SetCheck(kind == kTransferTabPlayers ? 1 : 0, 0);
}

int PTransferView::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kTransferViewCombo) {
        auto* combo = GetChild<CComboCtrl>(kTransferViewCombo);
        const int sel = combo ? combo->GetCurSel() : -1;
        // This turns away an empty selection, which is -1, and an index past the items.
        if (sel >= 0 && sel < static_cast<int>(combo->Items().size())) {
            m_team = static_cast<std::uint32_t>(combo->Items()[static_cast<std::size_t>(sel)].data);
            // The rows are not rebuilt here, so the former team's data stays on view until the
            // reply for the new team arrives.
            SendQuery();
        }
        return 1;
    }
    if (CPaneID::Length(id) >= 1 && CPaneID::GetIndex(id, 0) == kTransferViewTabs) {
        // The tab kinds count from 1 while the children count from 0, so child 0 gives 1 and child
        // 1 gives 2. An id that stops at the tab pane gives 0.
        const int tab = CPaneID::Length(id) >= 2 ? CPaneID::GetIndex(id, 1) + 1 : 0;
        if (tab == kTransferTabCards || tab == kTransferTabPlayers) {
            m_tab = tab;
            SetTab(tab);
            // No new query is needed, because one reply holds both the cards and the players of
            // the team.
            Rebuild();
        }
        return 1;
    }
    return TSelCtrlAutomatable::OnChildSelChanged(id, param);
}

int PTransferView::OnPacket(int type, CInPacket& packet)
{
    // Other packet types return 0. A team reply returns 1 even when it is dropped below.
    if (type != kTeamQueryReply)
        return 0;
    SUserInfoResult received;
    // The reply is read into a local first, so a reply for another team cannot overwrite the data
    // on view. If team A is asked for and then team B is chosen, a late answer about A ends at the
    // check below.
    ReadUserTeamInfo(received, packet);
    // A reply about another team than the chosen one changes nothing.
    if (static_cast<std::uint32_t>(received.profile.U32(0)) != m_team)
        return 1;
    m_data = received;
    m_hasData = true;
    Rebuild();
    LogInfo("[PTransferView] team %u received: %d players", m_team, static_cast<int>(m_data.players.GetCount()));
    return 1;
}

void PTransferView::Rebuild()
{
    RebuildSummary();
    RebuildList();
}

void PTransferView::RebuildSummary()
{
    CPane* summary = GetChildByIndex(kTransferViewSummary);
    if (!summary || m_team == 0)
        return;
    const std::vector<SManagerSlot> teams = CardTransferHost().OwnTeams();
    auto slot = std::find_if(teams.begin(), teams.end(), [this](SManagerSlot const& s) { return s.teamId == m_team; });
    // The name, level, gauges and number come from the user's own team list and not from the
    // reply, so they can be filled before one has arrived. A team missing from that list leaves
    // these fields as they were.
    if (slot != teams.end()) {
        TransferSetText(summary->GetChildByIndex(kSummaryName), TeamSlotName(*slot));
        COBPermanentData const* data = COBPermanentData::Published();
        // Without permanent data the level is shown as 0.
        const int level = data ? data->GetManagerLevel(static_cast<std::int32_t>(slot->managerExperience)) : 0;
        TransferSetText(summary->GetChildByIndex(kSummaryLevel), TransferText(FormatLocalized(kLevelText, level)));
        // Words 0 to 3 drive the four gauges and word 4 is the plain number below, so their order
        // in the slot matters.
        for (int g = 0; g < 4; ++g)
            if (auto* bar = dynamic_cast<CPrgCtrl*>(summary->GetChildByIndex(kSummaryGaugeFirst + g)))
                bar->SetPos(slot->words[g], kSummaryGaugeMs, 0);
        TransferSetText(summary->GetChildByIndex(kSummaryNumber), TransferText(FormatLocalized(u"%d", slot->words[4])));
    }
    if (!m_hasData)
        return;
    // The counts are those of the reply, not of the rows shown. A card that TransferCardRows
    // passes over is still counted here. The card limit is the base plus the reply's valueB, while
    // the player limit is fixed in the text.
    const std::u16string count =
        m_tab == kTransferTabCards
            ? TransferText(FormatLocalized(kCardsCountText, static_cast<int>(m_data.cards.GetCount()),
                                           kUniformCardBase + static_cast<int>(m_data.valueB)))
            : TransferText(FormatLocalized(kPlayersCountText, static_cast<int>(m_data.players.GetCount())));
    TransferSetText(summary->GetChildByIndex(kSummaryCount), count);
}

void PTransferView::RebuildList()
{
    PCardTransfeList* list = List();
    if (!list)
        return;
    // The old rows go even when no data has arrived, so the list is then empty.
    list->Items().RemoveAll();
    if (m_hasData) {
        const std::vector<STransferData> rows =
            m_tab == kTransferTabCards ? TransferCardRows(m_data.cards) : TransferPlayerRows(m_data);
        // Each row is copied into an object of its own that the list holds by reference, so the
        // local vector may end with this block.
        for (STransferData const& r : rows) list->Items().Add(ZRef<STransferData>(new STransferData(r)));
    }
    // The page returns to the first one because the page shown before may lie past the end of a
    // shorter list. The update comes last so that it draws the new rows and page.
    list->SetPage(0);
    UpdateAll();
}
