// The room team management screen's lists: filling them from the side
// records with the shown players' effective attributes, the pick and the
// swap by the items' swap markers, and the focus of a hovered item.
#include "client/ui/panes/screenservices.h"
#include "client/screens/rooms/roomteammgmt.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/services.h"
#include "client/screens/team/parts/lineupcheck.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/leaguecontext.h"
#include "client/screens/lobby/infopane.h"
#include "client/ui/common/badgeimage.h"
#include "client/ui/controls/imgctrl.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/ui/common/obdialog.h"
#include "client/core/app/log.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/rules/card.h"
#include "client/data/rules/decksystem.h"
#include "client/screens/rooms/roomdecks.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/rooms/matchentrypanes.h"
#include "client/screens/team/formationcard.h"
#include "client/ui/panes/paneman.h"
#include "client/screens/squad/positionlist.h"
#include "client/screens/team/lockplayer.h"
#include "client/screens/team/parts/matchentry.h"
#include "client/screens/team/parts/sideview.h"
#include "client/screens/team/tacticslot.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>

namespace {

// A shown player: the record's fields and the effective attributes under
// the side's bonus flag (the own side's cards from the own card pool).
template <class Record>
Record RtlShownPlayer(OBMMPlayer const& p, CCardPool* pool, bool sideBonus, int deck, SUserTeamRecord const& side)
{
    // Record has to be constructible from an INSTANTPLAYER and a deck index; InstantPlayerAug
    // serves the own lists and InstantYrPlayerAug the opponent's.
    return Record(TmShownInstant(p, pool, sideBonus, side), deck);
}

// The side's players in team order, starters by their code first.
std::vector<OBMMPlayer const*> RtlTeamOrder(SUserTeamRecord const& team)
{
    // The rows point into team.players, so they hold only as long as no player is added to or
    // removed from that list.
    std::vector<OBMMPlayer const*> rows;
    for (OBMMPlayer const& p : team.players)
        rows.push_back(&p);
    // The sort is stable so that players with the same code keep the record's order: codes 20, 3,
    // 20 come out as 3, then the first 20, then the second.
    std::stable_sort(rows.begin(), rows.end(),
                     [](OBMMPlayer const* a, OBMMPlayer const* b) { return a->positions[0] < b->positions[0]; });
    return rows;
}

} // namespace

// Copies the ids and position codes into a temporary team, lets ArrangeSquad order it and maps
// that order back to the side's own records. The result points into side.players, so the caller
// must not add or remove players while it uses the rows.
std::vector<OBMMPlayer const*> TmArrangeSide(SUserTeamRecord const& side, COBPermanentData const* data)
{
    INSTANTTEAM team;
    team.TacticSets[0] = side.tacticSets[0];
    for (OBMMPlayer const& p : side.players) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> r = new ZRefCountedDummy<INSTANTPLAYER>();
        r->value.PlayerId = p.playerId;
        for (int k = 0; k < INSTANTTEAM::kSets; ++k)
            r->value.PositionCodes[k] = static_cast<std::int16_t>(p.positions[k]);
        team.Players.SetAt(static_cast<std::int32_t>(p.playerId), r);
    }
    // Without the formation (no static data) the order is by code.
    if (!team.ArrangeSquad(true, 0, data))
        return RtlTeamOrder(side);
    // Only the order is taken: the codes stay the record's, which the
    // screen relays and sends back as they are.
    std::vector<OBMMPlayer const*> rows;
    // Looks each ordered id up in the side. With an order of 30, 10 and a side holding 10, 30 the
    // rows become 30, 10. An id the side does not hold gives no row, and the break takes just the
    // first record of an id that occurs twice.
    for (int i = 0; i < team.Order.GetCount(); ++i)
        for (OBMMPlayer const& p : side.players)
            if (static_cast<std::int32_t>(p.playerId) == team.Order[i]) {
                rows.push_back(&p);
                break;
            }
    return rows;
}

// The way back from a team to a side record. Players come from team.Order, so one who is in the
// team but not in its order is left out. Display names, accessories and marking targets are not
// filled here; code that shows such a record has to cope without them.
SUserTeamRecord TmRecordOfTeam(INSTANTTEAM const& team)
{
    SUserTeamRecord r;
    r.profile.SetU32(SUserBaseInfo::kTeamIdAt, team.TeamId);
    r.tacticSets[0] = team.TacticSets[0];
    // Both bounds are needed because the team and the record each have their own number of sets;
    // the smaller one ends the copy.
    for (int k = 1; k < INSTANTTEAM::kSets && k < SUserTeamRecord::kTacticSets; ++k)
        r.tacticSets[k] = team.TacticSets[k];
    for (int i = 0; i < team.Order.GetCount(); ++i) {
        INSTANTPLAYER const* ip = team.GetPlayer(static_cast<std::uint32_t>(team.Order[i]));
        // An id in the order without a player record is passed over, so the result may hold fewer
        // players than the order has entries.
        if (!ip)
            continue;
        OBMMPlayer p;
        p.playerId = ip->PlayerId;
        p.levelIndex = static_cast<std::uint32_t>(ip->LevelIndex);
        p.experience = ip->Experience;
        p.baseStats = ip->BaseStats;
        p.bonusStats = ip->BonusStats;
        p.status = ip->Status;
        p.specialKind = ip->SpecialKind;
        for (int k = 0; k < 4; ++k)
            p.positions[k] = static_cast<std::uint16_t>(ip->PositionCodes[k]);
        r.players.AddTail(p);
    }
    return r;
}

// Changes the side itself, not just what is shown: an accessory code becomes 0 when the item is
// not in the given pool for this very player or is no longer valid at the given time. Use it with
// the pool of the side's own user, since another user's items would not be found there and would
// all be taken off.
void TmDropUnusableAccessories(SUserTeamRecord& side, CItemPool const& items, SYSTEMTIME const* now)
{
    for (OBMMPlayer& p : side.players)
        for (std::uint32_t& code : p.accessories) {
            // Code 0 is an empty place and is not looked up.
            OBUserPlayerInventory const* held = code ? items.FindPlayerInventory(p.playerId, code) : nullptr;
            if (code && (!held || !IsPlayerItemValid(*held, now)))
                code = 0;
        }
}

// Builds the player as the lists and cards show him, without changing the record. Pass a null pool
// for a player whose cards the local user does not hold. A non-null accessories array stands in
// for the record's own fourteen places.
INSTANTPLAYER TmShownInstant(OBMMPlayer const& p, CCardPool* pool, bool sideBonus, SUserTeamRecord const& side,
                             std::uint32_t const (*accessories)[14])
{
    INSTANTPLAYER shown;
    // The order of steps counts: Fill sets up the player from the record, so replaced accessories
    // have to come after it, and the stat total is summed from EffectiveStats, so it has to wait
    // until the bonus steps are added.
    shown.Fill(p, false, pool, 0, true, 0);
    if (accessories)
        std::copy(std::begin(*accessories), std::end(*accessories), std::begin(shown.Accessories));
    shown.AddBonusSteps(pool, false, sideBonus, nullptr);
    // The shown player carries his stat total, not the overall rating.
    shown.PositionRating = SumPlayerStats(shown.EffectiveStats, false);
    // The marking target the room's takers reply gave him.
    auto target = side.markTargets.find(p.playerId);
    // A player without an entry among the marking targets gets 0, which stands for no target.
    shown.SlotValue = target != side.markTargets.end() ? target->second : 0;
    return shown;
}

// Returns a pointer into the side's list, or null for an id the side does not hold. Id 0 means no
// player throughout this screen, as in an empty pick or focus, so it is turned away before the
// search.
OBMMPlayer const* TmSidePlayer(SUserTeamRecord const& side, std::uint32_t player)
{
    if (player == 0)
        return nullptr;
    for (OBMMPlayer const& p : side.players)
        if (p.playerId == player)
            return &p;
    return nullptr;
}

// Makes a fresh team for the match entry out of the side's record, with the co-op owners taken
// from record0 when there is one. A null ownCards leaves the team without the local user's cards,
// which FillEntry uses when the user does not lead the group.
ZRef<INSTANTTEAM> TmEntryTeam(SUserTeamRecord const& side, INSTANTTEAM const* record0, CCardPool* ownCards)
{
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    team->TeamId = static_cast<std::uint32_t>(side.profile.GetTeamId());
    team->TeamName = side.profile.GetTeamName();
    team->LinkA = static_cast<std::uint32_t>(side.profile.GetOwnCrest());
    // The co-op owners are team record 0's.
    if (record0)
        team->Coop = record0->Coop;
    // Plain code order is used here instead of TmArrangeSide, so the entry's order rests on the
    // codes in the record alone.
    for (OBMMPlayer const* p : RtlTeamOrder(side)) {
        INSTANTPLAYER shown;
        // No card pool and no bonus steps go in at this point; FillEntry hands the side's bonus
        // flag to the entry pane separately.
        shown.Fill(*p, false, nullptr, 0, true, 0);
        auto target = side.markTargets.find(p->playerId);
        shown.SlotValue = target != side.markTargets.end() ? target->second : 0;
        const auto id = static_cast<std::int32_t>(p->playerId);
        team->Players.SetAt(id, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>(shown)));
        team->Order.Add(id);
    }
    // The side's own players (no co-op owner) take the local user's cards.
    if (ownCards) {
        // The cards are copied into a local list first because SetCards takes a list and not the
        // pool.
        ZList<SCard> cards;
        ownCards->CopyCards(cards);
        team->SetCards(cards, 0);
    }
    return team;
}

// Deals the ordered players out to three lists by their code in set 0, keeping the given order
// within each list. An empty filter lets everyone through. A player whose code belongs to none of
// the three lists gets no row, so the rows together may be fewer than the order.
STmOwnRows TmOwnRows(std::vector<OBMMPlayer const*> const& order, SUserTeamRecord const& side, CCardPool* pool,
                     bool bonus, int deck, TmPlayerFilter const& filter)
{
    STmOwnRows rows;
    for (OBMMPlayer const* p : order) {
        if (filter && !filter(*p))
            continue;
        const ETmOwnList where = OwnListOfCode(p->positions[0]);
        // Starters and bench players carry the deck index in their rows; locker players are plain
        // instants without one.
        if (where == ETmOwnList::Starting)
            rows.starting.push_back(RtlShownPlayer<InstantPlayerAug>(*p, pool, bonus, deck, side));
        else if (where == ETmOwnList::Bench)
            rows.bench.push_back(RtlShownPlayer<InstantPlayerAug>(*p, pool, bonus, deck, side));
        else if (where == ETmOwnList::Locker)
            rows.locker.push_back(TmShownInstant(*p, pool, bonus, side));
    }
    return rows;
}

// Null when the pane is not there or is of another class, as with the two getters below, so
// callers have to test the result.
_PMyPlayerList* CRoomTeamMgmtPane::OwnStartingList()
{
    return dynamic_cast<_PMyPlayerList*>(PaneAt({kTmOwn, kTmOwnStarting, kTmStartingList}));
}

_PMyPlayerList* CRoomTeamMgmtPane::OwnBenchList()
{
    return dynamic_cast<_PMyPlayerList*>(PaneAt({kTmOwn, kTmOwnBench, kTmBenchList}));
}

_PYrPlayerList* CRoomTeamMgmtPane::OpponentList()
{
    return dynamic_cast<_PYrPlayerList*>(PaneAt({kTmOpponent, kTmOpponentList}));
}

PMatchEntryMain* CRoomTeamMgmtPane::EntryMain() { return GetChild<PMatchEntryMain>(kTmEntryMain); }

PMatchEntrySub* CRoomTeamMgmtPane::EntrySub() { return GetChild<PMatchEntrySub>(kTmEntrySub); }

INSTANTTEAM const* CRoomTeamMgmtPane::EntryTeam() const { return m_entryTeam.get(); }

// Replaces m_entryTeam with a new team on each call, so a pointer got earlier from EntryTeam or
// TeamRecord0 must not be kept across a refill. The pane is filled from the stored team, which
// SelectPlayer and ShowFocusPlayer hand to it again later.
void CRoomTeamMgmtPane::FillEntry()
{
    PMatchEntryMain* main = EntryMain();
    if (!main || !m_sides[0])
        return;
    CGameContext& ctx = *CGameContext::GetInstance();
    // Only the leader's own squad plays with the local user's cards.
    m_entryTeam = TmEntryTeam(*m_sides[0], ctx.ownTeam.get(), LeadsGroup() ? CMyCardPool::GetInstance() : nullptr);
    for (PMatchEntryPlayerList* list : {main->Starting(), main->Bench()})
        if (list)
            list->SetHost(this);
    main->FillEntry(*m_entryTeam, m_ownBonus);
}

// Also false while the context does not find the local user.
bool CRoomTeamMgmtPane::HoldsLeadSlot() const
{
    USERINFO* me = CGameContext::GetInstance()->FindMyUser();
    return me && IsTeamLeadSlot(me->slot);
}

// In match entry mode the team built by FillEntry stands in for the context's own team; before the
// first fill the context's team is still used. The result can be null.
INSTANTTEAM const* CRoomTeamMgmtPane::TeamRecord0() const
{
    if (m_matchEntryMode && m_entryTeam)
        return m_entryTeam.get();
    return CGameContext::GetInstance()->ownTeam.get();
}

namespace {

// Searches the pane itself and then its children, depth first, and stops at the first hit. A null
// pane holds nothing, so the caller may pass a root that is not there.
bool TmlTreeHolds(CPane* pane, EPaneClass kind)
{
    if (!pane)
        return false;
    if (IsPaneOfClass(pane, kind))
        return true;
    for (ZRef<CPane> const& child : pane->Children())
        if (TmlTreeHolds(child.get(), kind))
            return true;
    return false;
}

} // namespace

bool CRoomTeamMgmtPane::NewsApplies() const
{
    // The search starts at the published root and not at this pane, because the league and
    // multiplayer screens looked for need not lie below it.
    CPane* root = CPaneMan::PublishedRoot();
    return TmNewsApplies(CGameContext::GetInstance()->IsCoopMatch(), TmlTreeHolds(root, EPaneClass::LeaguePlay),
                         TmlTreeHolds(root, EPaneClass::MultiPlay), m_multiPlay);
}

// In match entry mode the co-op owner recorded for the player decides. Otherwise the id plays no
// part: the answer is the same for each player and depends on whether the local user sits in a
// secondary slot.
bool CRoomTeamMgmtPane::IsLocalUsersPlayer(std::uint32_t id) const
{
    CGameContext const& ctx = *CGameContext::GetInstance();
    USERINFO const* me = ctx.FindMyUser();
    if (!me)
        return false;
    if (ctx.IsMatchEntryMode()) {
        INSTANTTEAM const* record0 = TeamRecord0();
        return record0 && record0->FindCoopValue(id) == static_cast<std::uint32_t>(ctx.LocalUsn());
    }
    return !IsSecondaryRoomSlot(me->slot);
}

// The raw pointer does not keep the context alive, so use it at once and do not store it.
COBLeagueContext const* CRoomTeamMgmtPane::League() const
{
    return GetMyLeagueContext().get();
}

// Points into the side's record and is null while there is no own side.
SFormationSlots const* CRoomTeamMgmtPane::OwnSetZero() const
{
    return m_sides[0] ? &m_sides[0]->tacticSets[0] : nullptr;
}

std::u16string CRoomTeamMgmtPane::PlayerName(std::uint32_t id) const
{
    return TmShownPlayerName(id, {m_sides[0] ? &*m_sides[0] : nullptr, m_sides[1] ? &*m_sides[1] : nullptr});
}

// The search does not stop at a match, so with an id in several teams the last one that has a name
// for him decides; in PlayerName that is the opponent's side. When no team names him the static
// data does, and failing that the id itself, so player 1234 becomes #1234.
std::u16string TmShownPlayerName(std::uint32_t id, std::initializer_list<SUserTeamRecord const*> teams)
{
    ZXStringW name;
    for (SUserTeamRecord const* side : teams)
        if (side)
            for (OBMMPlayer const& p : side->players)
                if (p.playerId == id && p.displayName.GetLength())
                    name = p.displayName;
    if (name.GetLength() == 0)
        if (COBPermanentData* data = COBPermanentData::GetInstance())
            name = data->MakePlayerName(static_cast<std::int32_t>(id));
    if (name.GetLength())
        return std::u16string(name.c_str(), static_cast<std::size_t>(name.GetLength()));
    return LobbyFormat(u"#%d", static_cast<int>(id));
}

// Has two ways through: match entry mode refills the entry panes and leaves, while the normal mode
// arranges the side, makes the rows, adds the deck results and fills the lists. Both end by
// putting the pick back through SelectPlayer, which also redraws the card from the new data.
void CRoomTeamMgmtPane::FillOwnLists()
{
    if (!m_sides[0])
        return;
    if (m_matchEntryMode) {
        FillEntry();
        // The candidates' placed marks follow the entry.
        if (PMatchEntrySub* sub = EntrySub())
            sub->ShowTab();
        // The pick is put back after the refill because SelectPlayer marks it in the entry pane
        // with the team that FillEntry has just built. A pick of 0 passes through the same way and
        // leaves nothing picked.
        const std::uint32_t pick = m_selectedPlayer;
        m_selectedPlayer = 0;
        SelectPlayer(pick);
        return;
    }
    // The side arranged for set 0; what the user's items no longer carry
    // is taken off.
    const std::vector<OBMMPlayer const*> order = TmArrangeSide(*m_sides[0], COBPermanentData::Published());
    // Has a side effect: it evaluates the leader's decks again and refills the own deck list
    // before it gives the index. From here until the rows are made, order points into the side's
    // players, so these steps may change a player's fields but must not add or remove players.
    const int deck = SideDeckIndex(0);
    // Runs before TmOwnRows because the rows are made from the record; later, an accessory already
    // taken off would still show in the lists. The record stays changed afterwards.
    TmDropUnusableAccessories(*m_sides[0], CUserItemPool::GetInstance()->own);
    STmOwnRows rows = TmOwnRows(order, *m_sides[0], CMyCardPool::GetInstance(), m_ownBonus, deck, m_playerFilter);
    std::vector<InstantPlayerAug>& starting = rows.starting;
    std::vector<InstantPlayerAug>& bench = rows.bench;
    // The results are written into finished rows, so this comes after TmOwnRows and before the
    // lists are filled. Locker rows get none.
    TakeDeckResults(0, starting);
    TakeDeckResults(0, bench);
    TmShowOwnLists(this, OwnStartingList(), OwnBenchList(), starting, bench);
    ShowLocker(rows.locker);
    LogInfo("[CTeamMgmtPane] own lists: %d starting (first %u), %d bench", static_cast<int>(starting.size()),
            starting.empty() ? 0u : starting.front().PlayerId, static_cast<int>(bench.size()));
    // A filter that lets nobody through ends here as well, not just an empty side. The locker has
    // already been shown by then, and the pick in m_selectedPlayer is left as it is.
    if (starting.empty() && bench.empty()) {
        ResetOwnViews();
        return;
    }
    // The pick stays selected in the list that holds him now; the card
    // shows him (or the focused player) as the lists now hold him.
    const std::uint32_t pick = m_selectedPlayer;
    m_selectedPlayer = 0;
    SelectPlayer(pick);
}

// Called by FillOwnLists when neither own list has a row. The lists are not filled again here, so
// the dropped filter takes effect with the next fill.
void CRoomTeamMgmtPane::ResetOwnViews()
{
    // Nothing to show: the filter goes, and with it the focus, the card and
    // the own formation.
    m_playerFilter = nullptr;
    m_focusPlayer = 0;
    SetPaneText(PaneAt({kTmOwn, kTmOwnStarting, kTmOwnFocusName}), u"");
    ClearPlayerCard();
    // Holds the pitch to be hidden: the tactic page's when that page is in use, otherwise the
    // formation page's. It stays null when the page or its pitch is missing.
    PPositionList* hidden = nullptr;
    if (TacticPageShown()) {
        auto* page = GetChild<PManageFormation>(kTmTacticPage);
        hidden = page && page->Slots() ? page->Slots()->Pitch() : nullptr;
    }
    auto* formationPage = GetChild<PManageTeamMgmt>(kTmFormationPage);
    PPositionList* formationPitch =
        formationPage && formationPage->Formation() ? formationPage->Formation()->Pitch() : nullptr;
    if (!TacticPageShown())
        hidden = formationPitch;
    if (hidden)
        hidden->Show(0, 0);
    // The formation page's markers go in either case, even when the pitch hidden above was the
    // tactic page's.
    if (formationPitch)
        formationPitch->HideMarkers();
    UpdateAll();
    LogInfo("[CTeamMgmtPane] own lists empty: views reset");
}

void CRoomTeamMgmtPane::FillOpponentList(bool bonus)
{
    // Kept before the tests below, so the flag is remembered even when there is no list or side to
    // fill yet. The opponent's card and later refreshes read it from here.
    m_opponentBonus = bonus;
    _PYrPlayerList* list = OpponentList();
    if (!list || !m_sides[1])
        return;
    const std::vector<OBMMPlayer const*> order = TmArrangeSide(*m_sides[1], COBPermanentData::Published());
    const int deck = SideDeckIndex(1);
    std::vector<InstantYrPlayerAug> rows;
    // Only the starters are listed. Their rows are made with a null card pool, because the local
    // user's cards do not belong to the opponent.
    for (OBMMPlayer const* p : order)
        if (OwnListOfCode(p->positions[0]) == ETmOwnList::Starting)
            rows.push_back(RtlShownPlayer<InstantYrPlayerAug>(*p, nullptr, bonus, deck, *m_sides[1]));
    // Done once before the rows are used, as the same rows fill this list and the match entry's
    // list below.
    TakeDeckResults(1, rows);
    TmFillList(*list, rows, false);
    LogInfo("[CTeamMgmtPane] opponent list: %d starting (first %u)", static_cast<int>(rows.size()),
            rows.empty() ? 0u : rows.front().PlayerId);
    // Redraws the card from the refreshed record when the focus is on an opponent; for an own
    // player or no focus it changes nothing.
    ShowOpponentPlayerCard();
    // The match entry's opponent page lists them too.
    if (PMatchEntrySub* sub = EntrySub())
        if (PMatchEntrySubOpponent* page = sub->Opponent())
            if (PMatchEntrySubOpponentList* entryList = page->List()) {
                entryList->SetHost(this);
                TmFillList(*entryList, rows, false);
            }
}

// The player matters for the own side only; for the opponent the bare formation is drawn. Which
// pitch it goes to depends on the mode: the opponent page of the match entry, or the small pitch
// in the player info pane. Side numbers other than 0 and 1 do nothing.
void CRoomTeamMgmtPane::ShowSideView(int side, std::uint32_t player)
{
    if (side == 0) {
        ShowOwnSideView(player);
        return;
    }
    if (side != 1 || !m_sides[1])
        return;
    if (m_matchEntryMode) {
        PMatchEntrySub* sub = EntrySub();
        PMatchEntrySubOpponent* page = sub ? sub->Opponent() : nullptr;
        if (page)
            ShowOpponentFormation(page->GetChild<PPositionList>(kMoPitch), page->GetChildByIndex(kMoFormation));
        return;
    }
    CPane* info = GetChildByIndex(kTmPlayerInfo);
    if (!info)
        return;
    if (CPane* picture = info->GetChildByIndex(kTmInfoPitchPicture))
        picture->Show(1, 0);
    auto* pitch = info->GetChild<PPositionList>(kTmInfoPitch);
    if (pitch)
        pitch->SetSmall(true);
    CPane* name = info->GetChildByIndex(kTmInfoFormationName);
    if (name)
        name->Show(1, 0);
    // Both arguments may be null here, so the name still appears when the pitch is missing and the
    // other way round.
    ShowOpponentFormation(pitch, name);
}

// Needs the opponent's side to be there, which ShowSideView has tested; it reads the record
// without a test of its own.
void CRoomTeamMgmtPane::ShowOpponentFormation(PPositionList* pitch, CPane* name)
{
    const auto formation = static_cast<std::int32_t>(m_sides[1]->tacticSets[0].formationId);
    if (pitch)
        pitch->ShowFormationTemplate(formation, ePOS_NONE, true);
    COBPermanentData const* data = COBPermanentData::Published();
    OBFormation const* f = data ? data->FindFormation(formation) : nullptr;
    // The formation's name is escaped because the pane reads its text as markup. A formation
    // unknown to the static data gives an empty text, so the name of an earlier one does not stay.
    SetPaneText(name, f ? EscapeMarkupText(std::u16string(f->name.c_str(), static_cast<std::size_t>(f->name.GetLength())))
                        : std::u16string());
}

// The one place that sets a pick and shows it; 0 takes the pick away. The member is written first
// because ShowRoomPlayerCard reads it at the end.
void CRoomTeamMgmtPane::SelectPlayer(std::uint32_t player)
{
    m_selectedPlayer = player;
    if (m_matchEntryMode) {
        if (PMatchEntryMain* main = EntryMain(); main && m_entryTeam)
            main->SelectPlayer(*m_entryTeam, player);
    } else {
        TmSelectInOwnLists(player, {OwnStartingList(), OwnBenchList()});
        // The locker gets the same id as the own lists, so a pick is followed wherever the player
        // is listed now.
        if (_PLockPlayerPane* locker = Locker(); locker && locker->List())
            locker->List()->SelectPlayer(player);
    }
    ShowRoomPlayerCard();
}

// The pick goes before the focus: while somebody is picked, hovering over others does not change
// the own card. If the player is not on the own side the card stays as it was and is not cleared.
void CRoomTeamMgmtPane::ShowRoomPlayerCard()
{
    if (!m_sides[0])
        return;
    const std::uint32_t player = m_selectedPlayer ? m_selectedPlayer : m_focusPlayer;
    OBMMPlayer const* p = TmSidePlayer(*m_sides[0], player);
    if (!p)
        return;
    CCardPool* pool = CMyCardPool::GetInstance();
    // A partner's player in the entry carries his owner's cards, which the
    // local user does not hold.
    if (m_matchEntryMode && m_entryTeam) {
        // Owner 0 means that none is recorded, and such a player is shown with the local user's
        // cards, just like one the local user brought himself.
        const std::uint32_t owner = m_entryTeam->FindCoopValue(player);
        if (owner != 0 && owner != static_cast<std::uint32_t>(CGameContext::GetInstance()->LocalUsn()))
            pool = nullptr;
    }
    const INSTANTPLAYER shown = TmShownInstant(*p, pool, m_ownBonus, *m_sides[0]);
    ShowPlayerCard(0, &shown, false);
}

// Goes by the focus alone, since a pick is an own player. A focus that is not on the opponent's
// side leaves the card untouched.
void CRoomTeamMgmtPane::ShowOpponentPlayerCard()
{
    OBMMPlayer const* p = m_sides[1] ? TmSidePlayer(*m_sides[1], m_focusPlayer) : nullptr;
    if (!p)
        return;
    const INSTANTPLAYER shown = TmShownInstant(*p, nullptr, m_opponentBonus, *m_sides[1]);
    ShowPlayerCard(1, &shown, false);
}

// Shows the focused player as his owner's team records hold him, not as the entry does. With no
// owner, no focus or no fitting record, the card is cleared.
void CRoomTeamMgmtPane::UpdateOwnerCard()
{
    if (!m_matchEntryMode)
        return;
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO const* owner = m_focusOwner ? ctx.FindUser(static_cast<long>(m_focusOwner)) : nullptr;
    // The records are searched from the last to the first, so a player found in records 0 and 2 is
    // shown from record 2.
    if (owner && m_focusPlayer)
        for (auto record = owner->teamRecords.rbegin(); record != owner->teamRecords.rend(); ++record) {
            OBMMPlayer const* p = TmSidePlayer(*record, m_focusPlayer);
            // A record where his code for set 0 is ePOS_LOCK or above does not count, and the
            // search goes on to the one before it.
            if (!p || p->positions[0] >= ePOS_LOCK)
                continue;
            // Only the local user's own players get the card pool, as it holds nobody else's
            // cards.
            CCardPool* pool =
                static_cast<long>(m_focusOwner) == ctx.LocalUsn() ? CMyCardPool::GetInstance() : nullptr;
            const INSTANTPLAYER shown = TmShownInstant(*p, pool, m_ownBonus, *record);
            ShowPlayerCard(0, &shown, false);
            return;
        }
    ClearPlayerCard();
}

// Unlike SetFocus it has no early return for an unchanged focus and draws no formation: the
// candidate need not be on either side, so just his owner's card is shown.
void CRoomTeamMgmtPane::FocusCandidate(std::uint32_t player, std::uint32_t owner)
{
    m_focusPlayer = player;
    m_focusOwner = owner;
    UpdateOwnerCard();
}

// Reads a path of own side, page, list and item. The index goes to *item only when a list was
// found, so the caller has to give it a starting value. The list is one of the two passed in and
// may itself be null.
_PMyPlayerList* TmOwnListAt(CPaneID* id, _PMyPlayerList* starting, _PMyPlayerList* bench, int* item)
{
    if (CPaneID::Length(id) < 4 || CPaneID::GetIndex(id, 0) != kTmOwn)
        return nullptr;
    const int page = CPaneID::GetIndex(id, 1), child = CPaneID::GetIndex(id, 2);
    _PMyPlayerList* list = page == kTmOwnStarting && child == kTmStartingList ? starting
                           : page == kTmOwnBench && child == kTmBenchList    ? bench
                                                                             : nullptr;
    if (list && item)
        *item = CPaneID::GetIndex(id, 3);
    return list;
}

// A selection notice comes from the list itself, so the path is exactly three long and has no item
// in it; the page alone tells which list is meant.
_PMyPlayerList* TmOwnListOfSelection(CPaneID* id, _PMyPlayerList* starting, _PMyPlayerList* bench)
{
    if (CPaneID::Length(id) != 3 || CPaneID::GetIndex(id, 0) != kTmOwn)
        return nullptr;
    const int page = CPaneID::GetIndex(id, 1);
    return page == kTmOwnStarting ? starting : page == kTmOwnBench ? bench : nullptr;
}

// A negative selection means that nothing is selected and gives null, as does a null list.
InstantPlayerAug const* TmSelectedRecord(_PMyPlayerList* list)
{
    const int item = list ? list->GetCurSel() : -1;
    return item >= 0 ? list->ItemRecord(item) : nullptr;
}

bool TmWorldTourMatch() { return CGameContext::GetInstance()->roomMode != 0; }

// Checks a swap and asks the server for it. The side is not changed here, and true means that the
// swap passed the checks, not that the server has accepted it.
bool TmSendStandaloneSwap(SUserTeamRecord const& side, std::uint32_t pick, std::uint32_t target, std::uint8_t apply,
                          char const* screen)
{
    OBMMPlayer const* s = TmSidePlayer(side, pick);
    OBMMPlayer const* o = TmSidePlayer(side, target);
    // Fails without a message when either player is not on this side or both ids name the same
    // player; the message box is kept for swaps that the rules refuse.
    if (!s || !o || s == o)
        return false;
    // An empty text means the swap is allowed; anything else is shown to the user as the reason.
    const std::u16string refusal =
        SwapRefusal(LineupCheckPlayerOf(*s), LineupCheckPlayerOf(*o), TmWorldTourMatch(), false);
    if (!refusal.empty()) {
        ShowMessageBox(refusal, 1);
        LogInfo("[%s] swap %u/%u refused", screen, pick, target);
        return false;
    }
    const std::vector<std::uint8_t> body = BuildSwapBody(CGameContext::GetInstance()->gameType, apply, pick, target, 0, 0);
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kTeamEditMessage, body.data(), body.size());
    LogInfo("[%s] swap %u/%u requested (68/2)", screen, pick, target);
    return true;
}

// Turns the path of a clicked or hovered pane into the player of its list item, with 0 for no
// player. The side is written only when the path leads to a list, so callers start it at 0, and it
// may be written even though the item turns out to hold no record.
std::uint32_t CRoomTeamMgmtPane::PlayerAt(CPaneID* id, int& side)
{
    // [6/0/12/i/..], [6/1/2/i/..] or [2/8/i/..].
    const int n = CPaneID::Length(id);
    const int top = CPaneID::GetIndex(id, 0);
    // [35/12/i/..], [35/13/i/..]: the entry; [36/2/6/i/..]: its opponents.
    if (top == kTmEntryMain && n >= 3) {
        PMatchEntryMain* main = EntryMain();
        // The entry's two lists lie directly under its pane, so the item index stands at place 2
        // of the path.
        const int at = CPaneID::GetIndex(id, 1);
        PMatchEntryPlayerList* list = !main ? nullptr : at == kMeStarting ? main->Starting() : at == kMeBench ? main->Bench() : nullptr;
        InstantPlayerAug const* r = list ? list->ItemRecord(CPaneID::GetIndex(id, 2)) : nullptr;
        side = 0;
        return r ? r->PlayerId : 0;
    }
    if (top == kTmEntrySub && n >= 4 && CPaneID::GetIndex(id, 1) == kMsOpponent && CPaneID::GetIndex(id, 2) == kMoList) {
        PMatchEntrySub* sub = EntrySub();
        PMatchEntrySubOpponentList* list = sub && sub->Opponent() ? sub->Opponent()->List() : nullptr;
        InstantYrPlayerAug const* r = list ? list->ItemRecord(CPaneID::GetIndex(id, 3)) : nullptr;
        side = 1;
        return r ? r->PlayerId : 0;
    }
    // Own items lie one level deeper than entry items, with page and list before them, so
    // TmOwnListAt takes the item from place 3 and the path needs at least four parts.
    if (top == kTmOwn && n >= 4) {
        int item = -1;
        _PMyPlayerList* list = TmOwnListAt(id, OwnStartingList(), OwnBenchList(), &item);
        InstantPlayerAug const* r = list ? list->ItemRecord(item) : nullptr;
        side = 0;
        return r ? r->PlayerId : 0;
    }
    if (top == kTmOpponent && n >= 3 && CPaneID::GetIndex(id, 1) == kTmOpponentList) {
        _PYrPlayerList* list = OpponentList();
        InstantYrPlayerAug const* r = list ? list->ItemRecord(CPaneID::GetIndex(id, 2)) : nullptr;
        side = 1;
        return r ? r->PlayerId : 0;
    }
    return 0;
}

// Moves the focus and redraws what depends on it. The side has to be 0 or 1, since it indexes
// m_sides. With player 7 picked, hovering over own player 9 makes 9 the focus, but pitch, header
// and card go on showing 7.
void CRoomTeamMgmtPane::SetFocus(std::uint32_t player, int side, std::uint32_t owner)
{
    // Moving about within the same item causes no redraw. The owner is compared too, because the
    // same player can be contributed by another user.
    if ((player == m_focusPlayer && owner == m_focusOwner) || !m_sides[side])
        return;
    m_focusPlayer = player;
    m_focusOwner = owner;
    // The side's formation on the visible pitch, the player marked; while a
    // player is picked his marker stays.
    ShowFocusFormation(side, side == 0 && m_selectedPlayer ? m_selectedPlayer : player);
    ShowFocusPlayer();
    // The opponent's card follows the mouse even during a pick, the own card does not.
    if (side == 0 && !m_selectedPlayer)
        ShowRoomPlayerCard();
    else if (side == 1)
        ShowOpponentPlayerCard();
}

// Draws on whichever page TacticPageShown names. For the own side the caller has already chosen
// between pick and focus; for the opponent the marked player is turned into his position code.
void CRoomTeamMgmtPane::ShowFocusFormation(int side, std::uint32_t marked)
{
    if (side == 0) {
        INSTANTTEAM const* team = CGameContext::GetInstance()->ownTeam.get();
        if (!TacticPageShown()) {
            ShowOwnSideView(marked);
            return;
        }
        auto* page = GetChild<PManageFormation>(kTmTacticPage);
        PPositionList* pitch = page && page->Slots() ? page->Slots()->Pitch() : nullptr;
        if (pitch && team)
            pitch->ShowFormation(team, marked, false);
        return;
    }
    // The opponent's formation, his place marked.
    if (!m_sides[1] || m_matchEntryMode)
        return;
    const auto formation = static_cast<std::int32_t>(m_sides[1]->tacticSets[0].formationId);
    OBMMPlayer const* p = TmSidePlayer(*m_sides[1], marked);
    // Only codes below 32 are handed to the template as a place; a higher code, or a player who is
    // not on the side, becomes ePOS_NONE.
    const int code = p && p->positions[0] < 32 ? static_cast<int>(p->positions[0]) : static_cast<int>(ePOS_NONE);
    if (TacticPageShown()) {
        auto* page = GetChild<PManageFormation>(kTmTacticPage);
        if (PPositionList* pitch = page && page->Slots() ? page->Slots()->Pitch() : nullptr)
            pitch->ShowFormationTemplate(formation, code, false);
        return;
    }
    ShowFormationPage(nullptr, formation, 0, m_ready);
}

void CRoomTeamMgmtPane::ShowFocusPlayer()
{
    // Same precedence as on the card: the pick first, then the focus.
    const std::uint32_t player = m_selectedPlayer ? m_selectedPlayer : m_focusPlayer;
    if (m_matchEntryMode) {
        if (PMatchEntryMain* main = EntryMain(); main && m_entryTeam)
            main->ShowPlayer(*m_entryTeam, player);
        return;
    }
    // The own header names an own player (the room's header has no graph,
    // number or captain mark).
    if (!m_sides[0])
        return;
    // A focused opponent is not found on the own side, so the header keeps the last own player's
    // name.
    if (OBMMPlayer const* p = TmSidePlayer(*m_sides[0], player))
        SetPaneText(PaneAt({kTmOwn, kTmOwnStarting, kTmOwnFocusName}), EscapeMarkupText(p->displayName.c_str()));
}

// Returns 1 for a notice dealt with here, even if the pick was not allowed, and passes the rest to
// the base class.
int CRoomTeamMgmtPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    const int n = CPaneID::Length(id);
    // An entry list's item: the pick and the focus, not while ready.
    if (n == 2 && CPaneID::GetIndex(id, 0) == kTmEntryMain && m_matchEntryMode) {
        PMatchEntryMain* main = EntryMain();
        const int at = CPaneID::GetIndex(id, 1);
        PMatchEntryPlayerList* list = !main ? nullptr : at == kMeStarting ? main->Starting() : at == kMeBench ? main->Bench() : nullptr;
        if (list && !m_ready) {
            const int item = list->GetCurSel();
            InstantPlayerAug const* r = item >= 0 ? list->ItemRecord(item) : nullptr;
            // A notice for the player already picked is ignored, so it does not redraw everything
            // again.
            if (r && r->PlayerId != m_selectedPlayer) {
                SelectPlayer(r->PlayerId);
                SetFocus(r->PlayerId, 0);
                LogInfo("[CTeamMgmtPane] entry player %u picked", r->PlayerId);
            }
        }
        return 1;
    }
    if (n == 3 && CPaneID::GetIndex(id, 0) == kTmOwn) {
        _PMyPlayerList* list = TmOwnListOfSelection(id, OwnStartingList(), OwnBenchList());
        // Only the group's leader may pick. Being ready blocks the bench list but not the
        // starters, whereas the entry's lists above are blocked altogether.
        const bool allowed = list && LeadsGroup() && !(list == OwnBenchList() && m_ready);
        if (allowed) {
            if (InstantPlayerAug const* r = TmSelectedRecord(list)) {
                // The pick for a swap; the other own list loses its
                // selection.
                SelectPlayer(r->PlayerId);
                SetFocus(r->PlayerId, 0);
                LogInfo("[CTeamMgmtPane] player %u picked", r->PlayerId);
            }
        }
        return 1;
    }
    // The tactic-set page's tab bar ([34/2]) showed its page: the own lists
    // and the opponent's are filled again.
    if (n == 2 && CPaneID::GetIndex(id, 0) == kTmTacticPage && CPaneID::GetIndex(id, 1) == PManageFormation::kTabs) {
        // With the deck page hidden its lists lose their picks.
        CPane* decks = PaneAt({kTmTacticPage, PManageFormation::kDecks});
        // A missing deck page counts as hidden. The highlights go before the refresh, because the
        // own side's deck index depends on which deck is selected.
        if (!decks || !decks->IsVisible())
            for (int side : {0, 1})
                if (PManageDeckActiveListTeamMgmt* list = DeckList(side))
                    list->ClearHighlight();
        RefreshOwnSide();
        // The opponent's side is refreshed with the bonus flag it was last filled with.
        RefreshOpponentSide(m_opponentBonus);
        return 1;
    }
    return CTeamMgmtPane::OnChildSelChanged(id, param);
}

// Just the pick is dropped; card and focus stay. The base class gets the notice in each case,
// because this handler does not use it up.
int CRoomTeamMgmtPane::OnChildCheckChanged(CPaneID* id, std::intptr_t checked)
{
    // An own or entry item unchecked while it holds the pick clears it.
    int side = 0;
    const int top = CPaneID::GetIndex(id, 0);
    if (!checked && (top == kTmOwn || (top == kTmEntryMain && m_matchEntryMode)))
        if (const std::uint32_t player = PlayerAt(id, side); player && player == m_selectedPlayer)
            m_selectedPlayer = 0;
    return CTeamMgmtPane::OnChildCheckChanged(id, checked);
}

// The shared pointer holds the league context for the length of the call. The image is made
// visible only after the badge has been set, so a league without badge data leaves it as it is.
void CRoomTeamMgmtPane::ShowOwnBadge()
{
    auto* image = dynamic_cast<CImgDuoLayer*>(PaneAt({kTmOwn, kTmOwnStarting, kTmOwnBadgeImage}));
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    FreeData badge;
    if (!image || !league || !league->GetFreeData(kInfoBadgeFreeData, badge))
        return;
    SetBadgeImage(this, image, nullptr, badge.m_nArg1, badge.arg2, badge.arg3, ToU16String(badge.text));
    image->Show(1, 0);
    LogInfo("[CTeamMgmtPane] badge %d shown", static_cast<int>(badge.m_nArg1));
}

// A chain of tests on the path where the first match handles the click and returns 1. Buttons that
// match nothing, and swap clicks on own or entry items that do not count, fall through to the base
// class.
int CRoomTeamMgmtPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The badge button [6/0/14]: the equipped badge with its tooltip.
    if (CPaneID::Length(id) == 3 && CPaneID::GetIndex(id, 0) == kTmOwn &&
        CPaneID::GetIndex(id, 1) == kTmOwnStarting && CPaneID::GetIndex(id, 2) == kTmOwnBadgeButton) {
        ShowOwnBadge();
        return 1;
    }
    // A delta of 0 means the button is not one of the formation arrows.
    if (const int delta = FormationNavDelta(id)) {
        ChangeFormation(delta);
        return 1;
    }
    if (OnCardHistoryClicked(id, m_selectedPlayer))
        return 1;
    // A deck button of the tactic-set page's lists ([34/1/1/i/1],
    // [34/1/2/i/1]): that side's lists are filled again with its deck.
    if (CPaneID::Length(id) == 5 && CPaneID::GetIndex(id, 0) == kTmTacticPage &&
        CPaneID::GetIndex(id, 1) == PManageFormation::kDecks &&
        CPaneID::GetIndex(id, 4) == CWaitingRoomTeamDeckListitem::kBadge) {
        const int list = CPaneID::GetIndex(id, 2);
        if (list == kTmOwnDecks)
            RefreshOwnSide();
        else if (list == kTmOpponentDecks)
            RefreshOpponentSide(m_opponentBonus);
        return 1;
    }
    if (CPaneID::Length(id) == 3 && CPaneID::GetIndex(id, 0) == kTmOwn && CPaneID::GetIndex(id, 1) == kTmOwnBench) {
        const int button = CPaneID::GetIndex(id, 2);
        if (button == kTmBestPosition) {
            BestPosition();
            return 1;
        }
        if (button == kTmTacticSetButton) {
            // The entries have to live until the choice is run, because chosen is an index into
            // them; a negative value means that nothing was chosen.
            const std::vector<STacticSetMenuEntry> entries = TacticSetMenuEntries();
            const int chosen = PopupTacticSetMenu(PaneAt({kTmOwn, kTmOwnBench, kTmTacticSetButton}), entries);
            if (chosen >= 0)
                RunTacticSetEntry(entries[static_cast<std::size_t>(chosen)].command);
            return 1;
        }
    }
    // Only receives PlayerAt's second result; the recovery and swap branches go by the player
    // alone.
    int side = 0;
    if (m_matchEntryMode && CPaneID::GetIndex(id, 0) == kTmEntryMain) {
        const int n = CPaneID::Length(id);
        if (n == 2 && CPaneID::GetIndex(id, 1) == kMeBestPosition) {
            // Partner 0 asks for the best-position entry and not for somebody's players.
            ApplyEntry(0);
            return 1;
        }
        // Recovery of all ([35/10]) or of an item's player ([35/12|13/i/18]).
        if (n == 2 && CPaneID::GetIndex(id, 1) == kMeRecoverAll) {
            // Player 0 stands for the whole team here, which is why the item branch below goes on
            // only with a player other than 0.
            RecoverPlayers(0);
            return 1;
        }
        if (n == 4 && CPaneID::GetIndex(id, 3) == kMeItemRecover)
            if (const std::uint32_t player = PlayerAt(id, side)) {
                RecoverPlayers(player);
                return 1;
            }
    }
    // Replace all ([36/1/7]) with the players of the tab's manager.
    if (m_matchEntryMode && CPaneID::Length(id) == 3 && CPaneID::GetIndex(id, 0) == kTmEntrySub &&
        CPaneID::GetIndex(id, 1) == kMsCharacters && CPaneID::GetIndex(id, 2) == kMcReplaceAll) {
        // The test keeps 0 away from ApplyEntry, where it would build the best-position entry
        // instead of replacing the players.
        if (const long partner = SelectedTabPartner())
            ApplyEntry(partner);
        return 1;
    }
    // A candidate's swap button ([36/1/0/i/24]) brings him into the entry.
    if (m_matchEntryMode && CPaneID::Length(id) == 5 && CPaneID::GetIndex(id, 0) == kTmEntrySub &&
        CPaneID::GetIndex(id, 1) == kMsCharacters && CPaneID::GetIndex(id, 2) == kMcList &&
        CPaneID::GetIndex(id, 4) == kMsItemSwap) {
        PMatchEntrySub* sub = EntrySub();
        PMatchEntrySublist* list = sub && sub->Characters() ? sub->Characters()->List() : nullptr;
        if (SMatchEntrySubInstantPlayer const* c = list ? list->Candidate(CPaneID::GetIndex(id, 3)) : nullptr)
            if (SwapClickCounts(m_ready, LeadsGroup(), m_selectedPlayer)) {
                // The candidate's record belongs to the list. The copy stays good even if the swap
                // leads to that list being filled again.
                const SMatchEntrySubInstantPlayer copy = *c;
                TrySwapCandidate(copy, copy.owner);
            }
        return 1;
    }
    // The swap button of an entry item swaps the pick with its player.
    if (CPaneID::GetIndex(id, 0) == kTmEntryMain && CPaneID::Length(id) == 4 && CPaneID::GetIndex(id, 3) == kMeItemSwap)
        if (const std::uint32_t player = PlayerAt(id, side);
            player && SwapClickCounts(m_ready, LeadsGroup(), m_selectedPlayer)) {
            TrySwap(player);
            return 1;
        }
    // Recovery of all ([6/0/13]) or of an own item's player ([6/p/l/i/20]).
    if (CPaneID::GetIndex(id, 0) == kTmOwn) {
        const int n = CPaneID::Length(id);
        if (n == 3 && CPaneID::GetIndex(id, 1) == kTmOwnStarting && CPaneID::GetIndex(id, 2) == kTmRecoverAll) {
            RecoverPlayers(0);
            return 1;
        }
        // Requires the full path down to the button inside the item, so a click elsewhere on the
        // item does not start a recovery.
        if (n == 5 && CPaneID::GetIndex(id, 4) == kTmItemRecover)
            if (const std::uint32_t player = PlayerAt(id, side)) {
                RecoverPlayers(player);
                return 1;
            }
    }
    // The swap marker of an own item swaps the pick with its player.
    if (CPaneID::GetIndex(id, 0) == kTmOwn && CPaneID::Length(id) == 5 &&
        CPaneID::GetIndex(id, 4) == kTmItemSwapMarker)
        if (const std::uint32_t player = PlayerAt(id, side); player && SwapClickCounts(m_ready, LeadsGroup(), m_selectedPlayer)) {
            TrySwap(player);
            return 1;
        }
    return CTeamMgmtPane::OnChildBtnClicked(id, param);
}

// Two kinds of item take the focus here: those that PlayerAt knows, and the managers' candidates,
// whose path PlayerAt answers with 0. The base class is called after either.
int CRoomTeamMgmtPane::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    int side = 0;
    if (const std::uint32_t player = PlayerAt(id, side)) {
        // An entry player goes with the user who contributed him.
        const std::uint32_t owner =
            side == 0 && m_matchEntryMode && m_entryTeam ? m_entryTeam->FindCoopValue(player) : 0;
        SetFocus(player, side, owner);
    }
    // A manager's candidate ([36/1/0/i/..]): his owner's card.
    if (m_matchEntryMode && CPaneID::Length(id) >= 4 && CPaneID::GetIndex(id, 0) == kTmEntrySub &&
        CPaneID::GetIndex(id, 1) == kMsCharacters && CPaneID::GetIndex(id, 2) == kMcList) {
        PMatchEntrySub* sub = EntrySub();
        PMatchEntrySublist* list = sub && sub->Characters() ? sub->Characters()->List() : nullptr;
        // The candidate carries his owner with him, so the co-op table is not needed as it is for
        // entry players.
        if (SMatchEntrySubInstantPlayer const* c = list ? list->Candidate(CPaneID::GetIndex(id, 3)) : nullptr)
            FocusCandidate(c->PlayerId, c->owner);
    }
    return CTeamMgmtPane::OnChildMouseEnter(id, param);
}

// Opens the marking menu, for starters only and only for the group's leader. A right click on
// anything else goes to the base class.
int CRoomTeamMgmtPane::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    const int n = CPaneID::Length(id);
    const int top = n ? CPaneID::GetIndex(id, 0) : -1;
    const bool starter = (top == kTmOwn && n >= 4 && CPaneID::GetIndex(id, 1) == kTmOwnStarting &&
                          CPaneID::GetIndex(id, 2) == kTmStartingList) ||
                         (top == kTmEntryMain && n >= 3 && CPaneID::GetIndex(id, 1) == kMeStarting);
    int side = 0;
    // The test for the own side belongs here because the menu below is given the record itself.
    const std::uint32_t player = starter && LeadsGroup() && m_sides[0] ? PlayerAt(id, side) : 0;
    if (!player)
        return CTeamMgmtPane::OnChildRClicked(id, param);
    CPane* list = top == kTmEntryMain ? static_cast<CPane*>(EntryMain() ? EntryMain()->Starting() : nullptr)
                                      : static_cast<CPane*>(OwnStartingList());
    // The item index is at place 2 for an entry path and at place 3 for an own one.
    CPane* item = list ? list->GetChildByIndex(CPaneID::GetIndex(id, top == kTmEntryMain ? 2 : 3)) : nullptr;
    LogInfo("[CTeamMgmtPane] player menu of %u opened", player);
    // The menu hangs on the clicked item, or on the whole screen when the item's pane is not
    // found. The opponent's side may be null.
    OpenMarkingPopup(item ? item : this, player, *m_sides[0], m_sides[1] ? &*m_sides[1] : nullptr);
    return 1;
}

// Carries the roles from the side's record over to the context's own team, so that both agree
// before the views are drawn again.
void CRoomTeamMgmtPane::OnMarkingChanged()
{
    if (!m_sides[0])
        return;
    if (INSTANTTEAM* team = CGameContext::GetInstance()->ownTeam.get()) {
        // The five roles are copied one by one to leave the rest of set 0, such as its formation,
        // alone. In match entry mode an active co-op table gets the same five values.
        for (int r = 0; r < 5; ++r) {
            team->TacticSets[0].roles[r] = m_sides[0]->tacticSets[0].roles[r];
            if (m_matchEntryMode && team->Coop.active)
                team->Coop.values[r] = m_sides[0]->tacticSets[0].roles[r];
        }
    }
    ShowFocusPlayer();
    // The lists are refilled before the card is drawn, so the card shows the refreshed record.
    RefreshOwnSide();
    ShowRoomPlayerCard();
}

// The request takes the whole record; the count is for the log only. It leaves out targets of 0,
// so targets of 0 and 12 count as one marker.
void CRoomTeamMgmtPane::SendMarkingTakers(SUserTeamRecord const& own)
{
    SendTakersOf(own);
    LogInfo("[CTeamMgmtPane] takers sent (68/4): penalty %u, %d markers", own.tacticSets[0].roles[1],
            static_cast<int>(std::count_if(own.markTargets.begin(), own.markTargets.end(),
                                           [](auto const& m) { return m.second != 0; })));
}

// Decides which of two pages shows the formations: the tactic page when this is true, the
// formation page otherwise. ResetOwnViews, ShowFocusFormation and ShowOwnSideView all ask it, so
// they must keep to the same answer or one would draw on a page another does not use.
bool CRoomTeamMgmtPane::TacticPageShown() const
{
    CGameContext& ctx = *CGameContext::GetInstance();
    USERINFO const* me = ctx.FindMyUser();
    return me && me->teamAttribute == 0 && !ctx.IsWorldCupGame() && !ctx.IsPresetTeamSet();
}

void CRoomTeamMgmtPane::ShowOwnSideView(std::uint32_t player)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    INSTANTTEAM const* team = ctx.ownTeam.get();
    // The context's team comes first and the side's record is the fallback. With neither there is
    // nothing to draw.
    SFormationSlots const* sets = team ? team->TacticSets : m_sides[0] ? m_sides[0]->tacticSets : nullptr;
    if (!sets)
        return;
    if (TacticPageShown()) {
        auto* page = GetChild<PManageFormation>(kTmTacticPage);
        PFormationExSlot* slots = page ? page->Slots() : nullptr;
        if (!slots)
            return;
        slots->ResetSelection();
        if (PFormationExSlotList* list = slots->List())
            list->Fill(sets, INSTANTTEAM::kSets);
        if (PPositionList* pitch = slots->Pitch()) {
            // The tactic page's pitch marks nobody here; the player passed in counts only for the
            // formation page below.
            if (team)
                pitch->ShowFormation(team, 0, false);
            else
                pitch->ShowFormationTemplate(static_cast<std::int32_t>(sets[0].formationId), ePOS_NONE, false);
        }
        return;
    }
    // A player of 0 falls back to the focused one, so a plain redraw keeps his mark.
    ShowFormationPage(team, static_cast<std::int32_t>(sets[0].formationId), player ? player : m_focusPlayer, m_ready);
}

PManageDeckActiveListTeamMgmt* CRoomTeamMgmtPane::DeckList(int side)
{
    return dynamic_cast<PManageDeckActiveListTeamMgmt*>(
        PaneAt({kTmTacticPage, PManageFormation::kDecks, side == 0 ? kTmOwnDecks : kTmOpponentDecks}));
}

// Gives the index of the deck whose effects the side's rows show and, on the way, evaluates the
// leader's decks and refills the side's deck list. Calling it therefore changes the screen. The
// answer follows the row selected in that list.
int CRoomTeamMgmtPane::SideDeckIndex(int side)
{
    PManageDeckActiveListTeamMgmt* list = DeckList(side);
    const bool pages = GetChildByIndex(kTmTacticPage) && DeckList(0) && DeckList(1);
    SRoomUserExtra const* leader = SideLeaderExtra(side);
    const bool hasDeck = leader && m_sides[side] && (leader->decks[0].deckId != 0 || leader->decks[1].deckId != 0);
    // This exit also guards the code below: past it the deck list, the leader's data and the side
    // are all known to be there, so they are used without further tests. The deck list is left
    // alone in this case.
    if (!pages || !hasDeck)
        return ActiveDeckIndex(false, hasDeck, pages, -1);
    // The side's two decks as its line-up now meets them.
    DeckActivator activator(nullptr, nullptr, nullptr);
    SDeckEvaluation evaluations[2];
    for (int d = 0; d < 2; ++d) {
        // Deck id 0 is an empty place; its evaluation keeps the default values.
        if (leader->decks[d].deckId == 0)
            continue;
        SatisfactionMap flags;
        evaluations[d].hasDeck = true;
        evaluations[d].deck = leader->decks[d];
        evaluations[d].satisfied = activator.EvaluateDeck(m_sides[side]->players, leader->decks[d], flags);
    }
    // Read before Fill replaces the rows. The number selects one of the two decks, while the loop
    // below counts rows, so the two are matched by deck id and not by position.
    const int selected = list->SelectedDeck();
    list->Fill(evaluations);
    // The row picked before stays picked when its deck is still there.
    for (int row = 0; row < list->Rows(); ++row)
        if (list->ItemCount() > row && selected >= 0 && evaluations[selected].hasDeck &&
            list->Items()[row]->deck.deckId == evaluations[selected].deck.deckId)
            list->SelectItem(row, 0, 0);
    // Asked again and not taken from the variable above, because the earlier pick may have gone
    // together with its deck.
    return ActiveDeckIndex(false, hasDeck, pages, list->SelectedDeck());
}

// The leader sits in the first slot of his group of five, so group 1 is looked up at slot 5. Null
// when there is no group or no data for that user. The result points into m_model.extras, so do
// not keep it past a change there.
SRoomUserExtra const* CRoomTeamMgmtPane::SideLeaderExtra(int side) const
{
    CGameContext& ctx = *CGameContext::GetInstance();
    const int group = side == 0 ? ctx.GetMyGroup() : ctx.GetOpponentGroup();
    if (group == kNoGroup)
        return nullptr;
    auto it = m_model.extras.find(ctx.GetUserKeyBySlot(std::uint8_t(group * 5)));
    return it == m_model.extras.end() ? nullptr : &it->second;
}

template <class Row> void CRoomTeamMgmtPane::TakeDeckResults(int side, std::vector<Row>& rows)
{
    // The side's players as a team with its leader's decks: what each deck
    // makes of each player (a member, an active holder and its abilities).
    SRoomUserExtra const* leader = SideLeaderExtra(side);
    // Without a side, a leader or any deck, the rows keep the results they came with.
    if (!leader || !m_sides[side] || (leader->decks[0].deckId == 0 && leader->decks[1].deckId == 0))
        return;
    CGameContext& ctx = *CGameContext::GetInstance();
    // The decks are tried on a temporary team, so neither the side's record nor the context's own
    // team takes on their results.
    INSTANTTEAM team;
    ctx.FillTeamFromRecord(team, 0, *m_sides[side], m_sides[side]->tacticSets[0], true, nullptr, nullptr, 0);
    for (int d = 0; d < 2; ++d)
        team.Decks[d] = leader->decks[d];
    // If the fill leaves no order, the players are added in the record's order, and this has to
    // happen before the decks are activated.
    if (team.Order.GetCount() == 0)
        for (OBMMPlayer const& p : m_sides[side]->players)
            team.Order.Add(static_cast<std::int32_t>(p.playerId));
    team.ActivateDecks();
    // Rows are matched by player id and not by position, so their order and number may differ from
    // the team's; a row whose player is not in the team is left as it is.
    for (Row& r : rows)
        if (INSTANTPLAYER const* p = team.GetPlayer(r.PlayerId))
            for (int d = 0; d < 2; ++d)
                r.DeckResults[d] = p->DeckResults[d];
}
