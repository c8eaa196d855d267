// The stand-alone team management screen of the own team.
#include "client/screens/rooms/teammgmtsave.h"
#include "client/screens/rooms/worldtourreward.h"
#include "client/data/managers/serverdata.h"
#include "client/screens/team/parts/tmitemhost.h"
#include "client/screens/team/parts/tmitems.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/core/framework/zexception.h"
#include "client/data/rules/card.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/handlers/teamhandlers.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/lobbytext.h"
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/parts/lineupcheck.h"
#include "client/screens/team/lockplayer.h"
#include "client/screens/team/tacticslot.h"
#include "client/screens/team/parts/sideview.h"
#include "client/screens/team/teameditmsg.h"
#include "client/screens/team/teameditreply.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>

namespace {

// Passed to SendPacket next to the number of the expected reply; 600000 ms is ten minutes.
constexpr int kTmsReplyTimeoutMs = 600000;
constexpr std::uint16_t kTmsItemPoolMessage = 89, kTmsFreeDataMessage = 130;
// The main bar shows its move button (the way back) on this screen.
constexpr int kTmsMoveButtonStyle = 1;

// Returns a pointer into the team's own list, so a caller can change the player through it.
// LoadOwnTeam empties that list, so a pointer must not be kept across a reload.
OBMMPlayer* TmsFind(SUserTeamRecord& team, std::uint32_t id)
{
    for (OBMMPlayer& p : team.players)
        if (p.playerId == id)
            return &p;
    return nullptr;
}

// Team record 0 follows the own league team's codes and tactic sets.
void TmsSyncTeamRecord0(SUserTeamRecord const& own)
{
    // Data flows one way here, from the screen's copy into team record 0. Anything changed in
    // record 0 alone is overwritten by the next call, so such a change has to be copied to the
    // screen's copy first, as BestPosition does.
    INSTANTTEAM* team = CGameContext::GetInstance()->ownTeam.get();
    if (!team)
        return;
    for (int s = 0; s < INSTANTTEAM::kSets; ++s)
        team->TacticSets[s] = own.tacticSets[s];
    // Only players that record 0 already holds are updated; this loop neither adds nor removes
    // anyone.
    for (OBMMPlayer const& p : own.players)
        if (INSTANTPLAYER* q = team->GetPlayer(p.playerId)) {
            for (int s = 0; s < INSTANTTEAM::kSets; ++s)
                q->PositionCodes[s] = static_cast<std::int16_t>(p.positions[s]);
            // The single code repeats the code of set 0 and has to be written whenever the per-set
            // codes are.
            q->PositionCode = q->PositionCodes[0];
        }
}

// Returned by reference so that SetAccessoryLookup can replace the function in place. The shop
// lookup is built on the first call, and one lookup serves every instance of this screen.
AccessorySlotLookup& TmsAccessoryLookup()
{
    static AccessorySlotLookup lookup = ShopAccessorySlotLookup();
    return lookup;
}

void TmsShow(CPane* pane, bool show)
{
    if (pane)
        pane->Show(show ? 1 : 0, 0);
}

} // namespace

// An empty function puts the shop lookup back; the tests pass nullptr for that when they tear
// down. The setting outlives the screen, so whoever replaces it must also restore it.
void CTeamMgmtPaneSave::SetAccessoryLookup(AccessorySlotLookup lookup)
{
    TmsAccessoryLookup() = lookup ? std::move(lookup) : ShopAccessorySlotLookup();
}

// The creators are registered here so that they are known before Create is called on the finished
// object. The dynamic_casts further down, such as those to PAccessorlist and PPlayerMangement,
// depend on these exact classes.
CTeamMgmtPaneSave::CTeamMgmtPaneSave()
    : CTeamMgmtPane(kTeamMgmtLayout, 0, kTmsMoveButtonStyle), m_own(std::make_unique<SUserTeamRecord>())
{
    RegisterChildCreator(&NewPane<_PMyPlayer>, SStaticID {kTmOwn});
    RegisterChildCreator(&NewPane<PWorldTourReward>, SStaticID {kTmOwnReward});
    RegisterChildCreator(&NewPane<PAccessorlist>, SStaticID {kTmAccessoryList});
    RegisterChildCreator(&NewPane<PPlayerMangement>, SStaticID {kTmPlayerManagementPage});
}

// Defaulted here rather than in the class because unique_ptr needs the complete SUserTeamRecord at
// the point where it deletes it.
CTeamMgmtPaneSave::~CTeamMgmtPaneSave() = default;

// Fills the screen's working copy, and StoreOwnTeam is the way back. With a league only the squad
// and the tactic sets are taken, and the other fields of the record keep what they held.
void CTeamMgmtPaneSave::LoadOwnTeam()
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    SUserTeamRecord& own = OwnTeam();
    // The squad is appended below, so without this a second load would list each player twice.
    own.players.RemoveAll();
    if (!league) {
        // Without a league context the session's whole team record is the source, not just players
        // and sets.
        own = CMyInfo::GetInstance()->m_teamRecord;
        return;
    }
    for (OBMMPlayer const& p : league->m_squad)
        own.players.AddTail(p);
    for (int s = 0; s < INSTANTTEAM::kSets; ++s)
        own.tacticSets[s] = league->m_tactics[s];
}

// Writes an edit back to both other holders: team record 0, then the league context. Only position
// codes and tactic sets travel; fatigue is not among them, which is why OnRecoveryDone clears it
// in each copy itself.
void CTeamMgmtPaneSave::StoreOwnTeam()
{
    TmsSyncTeamRecord0(OwnTeam());
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league)
        return;
    // Walks the league's squad, so a player missing from the screen's copy keeps the positions he
    // had there.
    for (OBMMPlayer& p : league->m_squad)
        if (OBMMPlayer* q = TmsFind(OwnTeam(), p.playerId))
            for (int s = 0; s < INSTANTTEAM::kSets; ++s)
                p.positions[s] = q->positions[s];
    for (int s = 0; s < INSTANTTEAM::kSets; ++s)
        league->m_tactics[s] = OwnTeam().tacticSets[s];
}


_PMyPlayerList* CTeamMgmtPaneSave::OwnStartingList()
{
    return dynamic_cast<_PMyPlayerList*>(PaneAt({kTmOwn, kTmOwnStarting, kTmStartingList}));
}

_PMyPlayerList* CTeamMgmtPaneSave::OwnBenchList()
{
    return dynamic_cast<_PMyPlayerList*>(PaneAt({kTmOwn, kTmOwnBench, kTmBenchList}));
}

INSTANTTEAM const* CTeamMgmtPaneSave::TeamRecord0() const { return CGameContext::GetInstance()->ownTeam.get(); }

// Points into the screen's own copy, so edits made there show through this pointer without another
// call.
SFormationSlots const* CTeamMgmtPaneSave::OwnSetZero() const { return &OwnTeam().tacticSets[0]; }

std::u16string CTeamMgmtPaneSave::PlayerName(std::uint32_t id) const { return TmShownPlayerName(id, {&OwnTeam()}); }

// Prepares the data first and the panes after it: record 0 must exist, then the working copy is
// loaded, then record 0 is synced from it. The lists, the side view and the saved team below all
// read one of these two.
int CTeamMgmtPaneSave::OnInitialUpdate()
{
    for (int page : {kTmPlayerManagementPage, kTmAccessoryList})
        TmsShow(GetChildByIndex(page), true);
    CGameContext& ctx = *CGameContext::GetInstance();
    // An existing record 0 is kept; it is built from the league only when there is none.
    if (!ctx.ownTeam)
        if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
            ctx.ownTeam = BuildFormationTeam(*league);
    if (!ctx.ownTeam) {
        LogInfo("[CTeamMgmtPaneSave] no team record 0: nothing to show");
        return 0;
    }
    LoadOwnTeam();
    TmsSyncTeamRecord0(OwnTeam());
    // Cleared before RefreshOwnSide runs, since that method selects the current pick again and
    // would otherwise bring back the one from an earlier showing.
    m_selectedPlayer = m_focusPlayer = 0;
    ClearPlayerCard();
    // The squad for the 3D preview, the captain first; the preview stays
    // hidden (its frame shown) until a player is picked.
    BuildS3DPlayerList(ctx.ownTeam->Players, m_preview3D, ctx.ownTeam->TacticSets[0].roles[0]);
    // The index can be 0 while nobody is picked: with captain 1030 in a squad of 1029, 1030 and
    // 1031, entry 0 is 1030. EquipItem and PreviewItem therefore test the pick as well as the
    // index.
    m_previewIndex = m_preview3D.empty() ? -1 : 0;
    TmsShow(GetChildByIndex(kTmPreviewFrame), true);
    TmsShow(GetChildByIndex(kTmPreview3D), false);
    ResetAccessorySlots();
    TmsShow(GetChildByIndex(kTmAccessoryList), true);
    for (int mark = kTmFirstItemMark; mark <= kTmLastItemMark; ++mark)
        TmsShow(GetChildByIndex(mark), false);
    // The own side alone: no opponent, no room lines, no ready marks.
    for (int hidden : {kTmOpponent, kTmChat, kTmOwnReadyMark, kTmOpponentReadyMark})
        if (CPane* p = GetChildByIndex(hidden))
            p->Show(0, 0);
    if (CPane* p = GetChildByIndex(kTmOwn))
        p->Show(1, 0);
    // The team name is plain text going into a pane that reads markup, so it is escaped first.
    SetPaneText(PaneAt({kTmOwn, kTmOwnStarting, kTmOwnName}), EscapeMarkupText(ctx.ownTeam->TeamName.c_str()));
    ShowTmHeaderCrest(PaneAt({kTmOwn, kTmOwnStarting, kTmHeaderCrest}), static_cast<std::int32_t>(ctx.ownTeam->TeamId),
                      static_cast<std::int32_t>(ctx.ownTeam->LinkA));
    // The own team's screen: the local user leads it, outside any room.
    SetPaneText(PaneAt({kTmOwn, kTmOwnStarting, kTmOwnStandings}), TmOwnStandings(true, false, ctx.gameType));
    // The user's own reward level (the league's server value 197); no
    // opponent, no blessing marks.
    {
        FreeData const* v = CMyInfo::GetInstance()->FindFreeData(kRoomRestFreeData);
        const bool shown = RewardLevelsShown(ctx.gameType, ctx.IsCoopMatch(), ctx.IsWorldCupGame());
        // A missing server value and a mode without reward levels both end as level 0.
        ShowRewardLevel(GetChildByIndex(kTmOwnReward), shown && v ? v->m_nArg1 : 0);
        for (int hidden : {kTmOpponentReward, kTmOwnBlessing, kTmOpponentBlessing})
            TmsShow(GetChildByIndex(hidden), false);
    }
    RefreshOwnSide();
    // The own formation with previous and next; the tactic-set page is the
    // rooms'.
    TmsShow(GetChildByIndex(kTmTacticPage), false);
    TmsShow(GetChildByIndex(kTmFormationPage), true);
    InitSidePages();
    ShowOwnSideView();
    // Needs record 0 in step with the screen's copy, which the sync above has seen to.
    SendSaveTeam();
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kTeamMgmtShownMessage, nullptr, 0);
    // The base class runs last, on lists and pages that are already filled, and its result is what
    // the caller gets.
    const int r = CTeamMgmtPane::OnInitialUpdate();
    _PMyPlayerList* starting = OwnStartingList();
    _PMyPlayerList* bench = OwnBenchList();
    LogInfo("[CTeamMgmtPaneSave] shown: %d starting, %d bench", starting ? starting->Items().GetCount() : 0,
            bench ? bench->Items().GetCount() : 0);
    return r;
}

// Rebuilds the own lists and the locker from the screen's copy. It reads nothing from the league
// or record 0's positions, so a change has to reach OwnTeam() before this call to be seen.
void CTeamMgmtPaneSave::RefreshOwnSide()
{
    // A stand-alone screen's deck flag is 2; the team in its arranged
    // order, without the accessories the user's items no longer carry.
    const int deck = ActiveDeckIndex(true, false, false, -1);
    // Holds pointers rather than copies, so the players must stay where they are until TmOwnRows
    // has read them.
    const std::vector<OBMMPlayer const*> order = TmArrangeSide(OwnTeam(), COBPermanentData::Published());
    TmDropUnusableAccessories(OwnTeam(), CUserItemPool::GetInstance()->own);
    STmOwnRows rows = TmOwnRows(order, OwnTeam(), CMyCardPool::GetInstance(), false, deck, {});
    TmShowOwnLists(this, OwnStartingList(), OwnBenchList(), rows.starting, rows.bench);
    ShowLocker(rows.locker);
    // The pick stays selected in the list that holds him now.
    const std::uint32_t pick = m_selectedPlayer;
    // The rows are new, so the pick is applied afresh. SelectPlayer also refills the accessory
    // slots, the card and the preview; a caller that wants no pick afterwards must clear it before
    // this method or call SelectPlayer(0) after it.
    m_selectedPlayer = 0;
    SelectPlayer(pick);
}

// Marks the player in the two lists and the locker, then shows his details. With 0 the marks and
// the management page are cleared, while the slots, the card, the preview and m_previewIndex are
// not touched here.
void CTeamMgmtPaneSave::SelectPlayer(std::uint32_t player)
{
    m_selectedPlayer = player;
    TmSelectInOwnLists(player, {OwnStartingList(), OwnBenchList()});
    if (_PLockPlayerPane* locker = Locker(); locker && locker->List())
        locker->List()->SelectPlayer(player);
    if (player)
        ShowSelectedPlayer(player);
    else if (auto* panel = dynamic_cast<PPlayerMangement*>(GetChildByIndex(kTmPlayerManagementPage)))
        panel->SetPlayer(0);
}

// Null when the child is absent or of another class; the callers here check for it.
PAccessorlist* CTeamMgmtPaneSave::AccessoryList()
{
    return dynamic_cast<PAccessorlist*>(GetChildByIndex(kTmAccessoryList));
}

C3DPlayerCtrl* CTeamMgmtPaneSave::PreviewControl()
{
    return dynamic_cast<C3DPlayerCtrl*>(GetChildByIndex(kTmPreview3D));
}

// Read from the item pool at each call and not cached, so the result is as current as the pool and
// belongs to whoever is picked at that moment.
std::vector<SAccessoryItem> CTeamMgmtPaneSave::WornBySelected() const
{
    return PlayerAccessories(CUserItemPool::GetInstance()->own, m_selectedPlayer);
}

// Shows a player's details without touching the list selections, which are SelectPlayer's part.
// OnItemPoolAnswer calls it directly, with the player named by the server.
void CTeamMgmtPaneSave::ShowSelectedPlayer(std::uint32_t player)
{
    m_selectedPlayer = player;
    // Stays -1 for a player who is not in the preview squad, which makes ShowPreview3D return
    // early and EquipItem and PreviewItem do nothing. In the order 1030, 1029, 1031, picking 1031
    // gives 2.
    m_previewIndex = -1;
    for (std::size_t i = 0; i < m_preview3D.size(); ++i)
        if (m_preview3D[i].playerId == player)
            m_previewIndex = static_cast<int>(i);
    if (auto* panel = dynamic_cast<PPlayerMangement*>(GetChildByIndex(kTmPlayerManagementPage)))
        panel->SetPlayer(player);
    // Must come before the preview, which builds its record from the slots.
    FillAccessorySlots();
    // Gives the card a first state without slot codes. ShowPreview3D draws it again with them, but
    // returns early when the player has no preview entry, and then this card is the one that
    // remains.
    ShowSelectedCard(false);
    ShowPreview3D();
    int worn = 0;
    for (int i = 0; i < kAccessorySlots; ++i)
        worn += m_slots.Equipped(i) ? 1 : 0;
    C3DPlayerCtrl* view = PreviewControl();
    LogInfo("[CTeamMgmtPaneSave] player %u shown: %d accessories worn, 3D preview %s", player, worn,
            view && view->IsVisible() ? "shown" : "hidden");
}

void CTeamMgmtPaneSave::ResetAccessorySlots()
{
    m_slots.Reset();
    if (PAccessorlist* list = AccessoryList())
        list->ShowSlots(m_slots, TmsAccessoryLookup());
}

// Replaces the slot contents with what the pool holds on the pick. For 1030 wearing 500001 and
// 500002, slots 0 and 1 take those items and slot 2, the other half of the pair, takes its default
// look.
void CTeamMgmtPaneSave::FillAccessorySlots()
{
    m_slots.Fill(WornBySelected(), TmsAccessoryLookup());
    if (PAccessorlist* list = AccessoryList())
        list->ShowSlots(m_slots, TmsAccessoryLookup());
}

// Builds the preview record from the current slots, tried items included, and hands it to the 3D
// control if that can draw. Call it after each change to the slots.
void CTeamMgmtPaneSave::ShowPreview3D()
{
    INSTANTTEAM const* team = CGameContext::GetInstance()->ownTeam.get();
    if (!team || team->TeamId == 0 || m_previewIndex < 0 || m_previewIndex >= static_cast<int>(m_preview3D.size()))
        return;
    const std::uint32_t player = m_preview3D[static_cast<std::size_t>(m_previewIndex)].playerId;
    // Built before the control is looked at, so the record is current even when nothing can be
    // drawn. The captain flag comes from role 0 of record 0's first tactic set.
    m_previewRecord = BuildPreviewRecord(m_slots.Slots(), TmsAccessoryLookup(), player,
                                         team->TacticSets[0].roles[0] == player, EPreviewSource::kPoolEntries);
    bool shown = false;
    if (C3DPlayerCtrl* view = PreviewControl()) {
        // The control is shown and reset first and only then asked for its layer; if there is none
        // it is hidden again.
        view->Show(1, 0);
        view->SetPlayer(0, 0);
        // Without the engine's player viewer the control gets no layer and
        // stays hidden behind its frame.
        if (view->PlayerLayer()) {
            view->SetPlayerData(PreviewLook(m_previewRecord, static_cast<std::int32_t>(team->TeamId)));
            shown = true;
        } else {
            view->Show(0, 0);
        }
    }
    // The frame is the opposite of the control, so one of the two always fills the place.
    TmsShow(GetChildByIndex(kTmPreviewFrame), !shown);
    ShowSelectedCard(true);
    ShowSpecialMark(kTmLastItemMark);
}

// Draws the card of the pick from the screen's copy. Nobody picked, or a player not in that copy,
// clears the card instead of leaving the former player's on it.
void CTeamMgmtPaneSave::ShowSelectedCard(bool withSlots)
{
    OBMMPlayer const* p = m_own ? TmSidePlayer(*m_own, m_selectedPlayer) : nullptr;
    if (!p) {
        ClearPlayerCard();
        return;
    }
    std::uint32_t codes[14] = {};
    // The loop is bound by the array as well as by the slot count, so a larger slot count could
    // not write past the 14 codes. The codes include tried items and default looks, since they are
    // taken from the slots and not from the pool.
    if (withSlots)
        for (int i = 0; i < kAccessorySlots && i < 14; ++i)
            codes[i] = m_slots.Slots()[static_cast<std::size_t>(i)].code;
    const INSTANTPLAYER shown =
        TmShownInstant(*p, CMyCardPool::GetInstance(), false, *m_own, withSlots ? &codes : nullptr);
    CGameContext const& ctx = *CGameContext::GetInstance();
    ShowPlayerCard(0, &shown, ctx.gameType != 2 && !ctx.IsWorldCupGame());
}

bool TeamLeadsWeeklyBoard(std::uint32_t teamSerial)
{
    // The board's state (message 185) keeps the leading team's serial
    // sixth.
    CWeeklyLeaderBoardMgr const* board = CWeeklyLeaderBoardMgr::Published();
    // Serial 0 is turned away first, so it cannot match a board value that is 0 as well.
    if (!board || teamSerial == 0)
        return false;
    return static_cast<std::uint32_t>(board->GetState().values[kWeeklyLeaderUserValue]) == teamSerial;
}

bool OwnTeamLeadsWeeklyBoard()
{
    // The session's user record opens with the own team's serial.
    CMyInfo const* me = CMyInfo::GetInstance();
    // Without a user record the answer is no, and the record is not read.
    return me->m_user && TeamLeadsWeeklyBoard(me->m_user->userId);
}

// Hides the marks up to and including lastHidden, then shows at most one. The limit lets a caller
// leave the last mark alone: OnPacket passes kTmLastItemMark - 1 when only the free data has
// changed.
void CTeamMgmtPaneSave::ShowSpecialMark(int lastHidden)
{
    for (int mark = kTmFirstItemMark; mark <= lastHidden; ++mark)
        TmsShow(GetChildByIndex(mark), false);
    FreeData const* v = CMyInfo::GetInstance()->FindFreeData(kSpecialItemFreeData);
    const std::uint32_t code = v ? static_cast<std::uint32_t>(v->m_nArg1) : 0;
    // Code 0 means there is no special item, and the pool is not asked about it.
    const bool holds = code != 0 && CUserItemPool::GetInstance()->IsItemAvailable(code, 1);
    const int child =
        SpecialMarkChild(LobbyHost().IsFeatureOn(kWeeklyLeaderFeature), OwnTeamLeadsWeeklyBoard(), code, holds);
    // A negative child means that no mark applies.
    if (child >= 0)
        TmsShow(GetChildByIndex(child), true);
}

// Only the screen changes and nothing is sent, as a tried item was never put on at the server. A
// band 500002 tried in slot 2 gives way to that slot's default look.
void CTeamMgmtPaneSave::RemoveTriedItem(int slot)
{
    m_slots.RemoveTried(slot, TmsAccessoryLookup());
    if (PAccessorlist* list = AccessoryList())
        list->ShowSlots(m_slots, TmsAccessoryLookup());
    ShowPreview3D();
}

// Asks the server to put an owned item on the pick. The slots stay as they are until the answer
// reaches OnItemPoolAnswer.
void CTeamMgmtPaneSave::EquipItem(SAccessoryItem const& item)
{
    if (m_selectedPlayer == 0 || m_previewIndex < 0)
        return;
    // The leading :: is needed, because inside the class the plain name finds this method and not
    // the free function that checks the rules.
    const SEquipRequest r = ::EquipItem(item, WornBySelected(), TmsAccessoryLookup(), m_selectedPlayer);
    // An empty body is a refusal. It may come with a text, as for a second cap of a single kind,
    // or without one, as for code 777 that is not in the catalogue; then nothing is shown.
    if (r.body.empty()) {
        if (!r.text.empty())
            ShowMessageBox(r.text, 1);
        return;
    }
    CSendPacket out(kTmsItemPoolMessage);
    out.WriteBytes(r.body.data(), static_cast<std::uint32_t>(r.body.size()));
    SendPacket(out, kTmsItemPoolMessage, kTmsReplyTimeoutMs);
    LogInfo("Send ITEMPOOL_ACTIVATE_PLAYER_ITEM");
}

// Puts the item into the slots of this screen alone and sends nothing. If 1031 wears band 500003
// in slot 1, the tried band 500002 goes to slot 2, and the preview's model there becomes 22.
void CTeamMgmtPaneSave::PreviewItem(SAccessoryItem const& item)
{
    if (m_selectedPlayer == 0 || m_previewIndex < 0)
        return;
    const std::u16string refusal = m_slots.TryOn(item, WornBySelected(), TmsAccessoryLookup());
    if (!refusal.empty()) {
        ShowMessageBox(refusal, 1);
        return;
    }
    if (PAccessorlist* list = AccessoryList())
        list->ShowSlots(m_slots, TmsAccessoryLookup());
    ShowPreview3D();
}

// Like EquipItem it only sends the request, and the slots follow with the answer.
void CTeamMgmtPaneSave::UnequipItem(SAccessoryItem const& item)
{
    // The body is empty when the item is not the pick's own: serial 73 worn by 1031 is refused
    // while 1030 is picked. For his cap 500001 with serial 71 it holds 6, the code, the player and
    // the serial, the last three as four bytes each, low byte first.
    const std::vector<std::uint8_t> body = BuildUnequipBody(item, m_selectedPlayer);
    if (body.empty()) {
        // Looked up only for the name in the failure text; an unknown code gives an empty name.
        SAccessoryInfo const* info = TmsAccessoryLookup()(item.code);
        ShowMessageBox(UnequipFailedText(info ? info->name : std::u16string()), 1);
        return;
    }
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kTmsItemPoolMessage, body.data(), body.size());
    LogInfo("[CTeamMgmtPaneSave] item %u taken off player %u (89/6)", item.code, m_selectedPlayer);
}

// True means that the click was on a slot button and is used up, even if there was nothing to take
// off, so OnChildBtnClicked stops there.
bool CTeamMgmtPaneSave::OnAccessorySlotClicked(CPaneID* id)
{
    // [31/i/1]: the slot's button.
    if (CPaneID::Length(id) != 3 || CPaneID::GetIndex(id, 0) != kTmAccessoryList ||
        CPaneID::GetIndex(id, 2) != PAccessorlist::kRowButton)
        return false;
    PAccessorlist* list = AccessoryList();
    if (!list)
        return true;
    // The id counts visible rows, not slots. With the list scrolled so that slot 5 is first, row 2
    // is slot 7.
    const int slot = list->FirstShown() + CPaneID::GetIndex(id, 1);
    const SAccessoryItem item = list->SlotItem(slot);
    switch (AccessorySlotClick(item)) {
    case EAccessorySlotClick::Unequip: UnequipItem(item); break;
    case EAccessorySlotClick::RemoveTried: RemoveTriedItem(slot); break;
    case EAccessorySlotClick::Nothing: break;
    }
    return true;
}

// The fields are read strictly in the order they arrive: 16 bytes, the kind, then what that kind
// carries. Skipping a read would shift all that follow.
void CTeamMgmtPaneSave::OnItemPoolAnswer(CInPacket& in)
{
    std::uint8_t state[16];
    in.ReadBytes(state, sizeof state);
    const std::uint8_t kind = in.ReadU8();
    if (kind == kItemPoolEquip || kind == kItemPoolUnequip) {
        in.ReadU32();
        const std::uint32_t player = in.ReadU32();
        in.ReadU8();
        LogInfo("recv ITEMPOOL_ACTIVATE_PLAYER_ITEM");
        // The slots are refilled from the item pool, not from this message, so the pool must
        // already hold the change. The answer's player is shown even if someone else was on the
        // page.
        ShowSelectedPlayer(player);
    } else if (kind == kItemPoolUse || kind == kItemPoolUse2) {
        // An item used on the own team: team record 0 first, then the
        // screen's copy, which is the league team's.
        const std::uint32_t code = in.ReadU32();
        // The code has to be read before this, as the check is given the same packet.
        if (!TmItemAnswerApplies(kind, in)) {
            LogInfo("[CTeamMgmtPaneSave] item %u refused by the server", code);
            return;
        }
        CGameContext& ctx = *CGameContext::GetInstance();
        CLeagueItemHost host;
        std::vector<INSTANTTEAM*> copies;
        if (ctx.ownTeam)
            copies.push_back(ctx.ownTeam.get());
        const STmItemResult r = TmApplyItemResult(code, in, copies, host);
        if (r.result) {
            // The item changed record 0 first. StoreOwnTeam copies from the screen's copy into
            // record 0, so without this step it would put the old values back.
            TmMirrorItemAnswer(OwnTeam(), ctx.ownTeam.get(), code, r.player);
            StoreOwnTeam();
        }
        if (!r.message.empty())
            ShowMessageBox(r.message, 1);
        if (r.send179)
            if (IClientConnection* c = GetClientConnection())
                c->SendMessage(kUniformCardReportMessage, nullptr, 0);
        if (r.uniformResult)
            ShowUniformCardResult(r.uniformResult->first, r.uniformResult->second);
        if (r.refreshOwn)
            RefreshOwnSide();
        // A locker move or a new preferred position goes back to the
        // server as the formation's positions.
        if (r.sendSaveTeam)
            SendSaveTeam();
        // Comes after the refresh, which selects the former pick again.
        if (r.clearSelection)
            SelectPlayer(0);
        LogInfo("[CTeamMgmtPaneSave] item %u answered (%d)", code, r.result);
    } else if (kind == 11) {
        std::uint8_t record[64];
        in.ReadBytes(record, sizeof record);
    }
}

int CTeamMgmtPaneSave::OnUseItem(int itemCode, int count)
{
    CLeagueItemHost host;
    const STmItemContext c = TmScreenItemContext(true, false, m_selectedPlayer);
    return OfferItemUse(itemCode, count, TmUseItem(static_cast<std::uint32_t>(itemCode), c, host));
}

// Gives 0 when the id leads to no player row; callers use that as their test for nobody.
std::uint32_t CTeamMgmtPaneSave::PlayerAt(CPaneID* id)
{
    int item = -1;
    _PMyPlayerList* list = TmOwnListAt(id, OwnStartingList(), OwnBenchList(), &item);
    InstantPlayerAug const* r = list ? list->ItemRecord(item) : nullptr;
    return r ? r->PlayerId : 0;
}

// The body is built from team record 0, not from the screen's copy. An edit made in OwnTeam() has
// to go through StoreOwnTeam or the sync first, or the former line-up is sent.
void CTeamMgmtPaneSave::SendSaveTeam()
{
    INSTANTTEAM* team = CGameContext::GetInstance()->ownTeam.get();
    if (!team)
        return;
    const std::vector<std::uint8_t> body = BuildSaveTeamBody(*team, CGameContext::GetInstance()->gameType);
    CSendPacket out(kTeamEditMessage);
    out.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    SendPacket(out, kTeamEditReply, kTmsReplyTimeoutMs);
    LogInfo("[CTeamMgmtPaneSave] team saved (68/9)");
}

void CTeamMgmtPaneSave::SendTakers()
{
    SendTakersOf(OwnTeam());
    LogInfo("[CTeamMgmtPaneSave] set-piece takers sent (68/4): captain %u", KickTakers().captain);
}

// Checks that both players are in the team and differ, then sends the swap. A false after the pick
// was cleared does not bring the pick back.
bool CTeamMgmtPaneSave::TrySwap(std::uint32_t target)
{
    const std::uint32_t selected = m_selectedPlayer;
    if (selected == 0 || !TmsFind(OwnTeam(), selected) || !TmsFind(OwnTeam(), target) || selected == target)
        return false;
    // The lists lose the pick before the rules run.
    SelectPlayer(0);
    if (!TmSendStandaloneSwap(OwnTeam(), selected, target, 1, "CTeamMgmtPaneSave"))
        return false;
    // The screen takes no input until the reply; OnTeamEditReply enables it again, and so does
    // OnPacket when a message cannot be read.
    Enable(0);
    return true;
}

// The change is stored before the lists are rebuilt. The refresh draws the pick's card with slot
// codes, so the last call puts the card without them in its place.
void CTeamMgmtPaneSave::OnMarkingChanged()
{
    StoreOwnTeam();
    ShowFocusPlayer();
    RefreshOwnSide();
    ShowSelectedCard(false);
}

// The record passed in is not used: SendTakers always reads the screen's own copy.
void CTeamMgmtPaneSave::SendMarkingTakers(SUserTeamRecord const&)
{
    SendTakers();
}

void CTeamMgmtPaneSave::OnTeamEditReply(std::uint8_t sub, CInPacket& in)
{
    // There is only one side here. The second entry stays null, and sideOf maps every user to
    // entry 0.
    SUserTeamRecord* const sides[2] = {&OwnTeam(), nullptr};
    STeamEditRoom room;
    // Every reply names the own team.
    room.sideOf = [](long) { return 0; };
    room.localUsn = CGameContext::GetInstance()->LocalUsn();
    room.standalone = true;
    const STeamEditEffect e = ApplyRoomTeamEdit(sub, in, room, sides);
    // Done before any of the early returns, so that each reply, also one that changes nothing,
    // ends the lock set by TrySwap.
    Enable(1);
    if (e.missingPlayer) {
        LogInfo("can't find user [%d/%d] to subs", static_cast<int>(e.a), static_cast<int>(e.b));
        return;
    }
    // Has to precede RefreshOwnSide, which would otherwise select the old pick again.
    if (e.clearSelection)
        SelectPlayer(0);
    if (!e.applied)
        return;
    // Must run before SendSaveTeam below, which sends record 0.
    StoreOwnTeam();
    RefreshOwnSide();
    if (sub == kSetFormationSubCode || e.sideView) {
        TmsSyncTeamRecord0(OwnTeam());
        ShowOwnSideView();
    }
    LogInfo("[CTeamMgmtPaneSave] team edit %d applied", sub);
    // A position or a swap is saved as the team now stands.
    if (sub == 1 || sub == kSwapSubCode)
        SendSaveTeam();
}

void CTeamMgmtPaneSave::OnOwnTeamChanged()
{
    RebuildLocalUserFromOwnTeam();
    // The order matters from here on: load the copy, pass it to record 0, show it, and send record
    // 0.
    LoadOwnTeam();
    TmsSyncTeamRecord0(OwnTeam());
    RefreshOwnSide();
    SendSaveTeam();
    LogInfo("[CTeamMgmtPaneSave] own team changed: shown again");
}

// Player 0 stands for the whole squad in each of the three loops and in TmClearFatigue.
void CTeamMgmtPaneSave::OnRecoveryDone(CInPacket& in)
{
    const std::uint32_t player = in.ReadU32();
    TmClearFatigue(OwnTeam(), player);
    // Team record 0 and the league context's squad rest with the screen's copy.
    if (INSTANTTEAM* team = CGameContext::GetInstance()->ownTeam.get())
        for (auto const& e : team->Players)
            if (e.value && (player == 0 || e.value->value.PlayerId == player))
                e.value->value.Status.fatigue = 0;
    if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext())
        for (OBMMPlayer& p : league->m_squad)
            if (player == 0 || p.playerId == player)
                p.status.fatigue = 0;
    RefreshOwnSide();
    SendSaveTeam();
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kTmFatigueResetMessage, nullptr, 0);
    LogInfo("[CTeamMgmtPaneSave] recovery done for %u", player);
}

int CTeamMgmtPaneSave::OnPacket(int type, CInPacket& packet)
{
    // The base class sees the packet first and may have read from it, so the position is put back
    // before this class reads the same message.
    const std::uint32_t start = packet.GetReadPos();
    if (CTeamMgmtPane::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    try {
        switch (type) {
        case kTeamEditReply: OnTeamEditReply(packet.ReadU8(), packet); return 1;
        case kTmsItemPoolMessage: OnItemPoolAnswer(packet); return 0;
        case kTmOwnTeamChanged:
        case kTmOwnTeamChanged2: OnOwnTeamChanged(); return 0;
        case kRecoveryReply: OnRecoveryDone(packet); return 0;
        case kTmsFreeDataMessage:
            // The leader board's mark [27] stays as it is.
            if (m_selectedPlayer)
                ShowSpecialMark(kTmLastItemMark - 1);
            else
                for (int mark = kTmFirstItemMark; mark < kTmLastItemMark; ++mark)
                    TmsShow(GetChildByIndex(mark), false);
            return 0;
        // Stand-alone screens do nothing on the room's end.
        case kRoomLeaveReply: return 1;
        default: return 0;
        }
    } catch (ZException const& e) {
        LogError("[CTeamMgmtPaneSave::OnPacket] message %d not read (%#x)", type, static_cast<unsigned>(e.GetCode()));
        // The reading may have failed before OnTeamEditReply got to its own Enable(1), and the
        // screen would then stay locked after a swap.
        Enable(1);
        return 1;
    }
}

int CTeamMgmtPaneSave::OnAppEvent2049(std::uint32_t)
{
    // Sent first, while the screen still holds its team; after the switch below no member is used
    // any more.
    SendTakers();
    CPaneMan* pm = CPaneMan::Published();
    // Without a pane manager there is no screen before, and the second branch is taken.
    CPane* before = pm ? FindFullScreenBefore(pm->GetRoot(), this) : nullptr;
    // The league play screen is switched to as the lobby's home (which
    // closes this screen); another screen before is slid in again.
    if (before && IsMainScreenOf(EMainScreen::LeaguePlay, before)) {
        SwitchToMainScreen(EMainScreen::LeaguePlay);
        LogInfo("[CTeamMgmtPaneSave] left for the league play screen");
    } else {
        ChangeMainScreen(this, SlideInMainScreen);
        LogInfo("[CTeamMgmtPaneSave] left for the screen before");
    }
    return 1;
}

int CTeamMgmtPaneSave::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    // A three-part id under the own side is used up here even if no record is selected, so the
    // base class does not see it.
    if (CPaneID::Length(id) == 3 && CPaneID::GetIndex(id, 0) == kTmOwn) {
        if (InstantPlayerAug const* r = TmSelectedRecord(TmOwnListOfSelection(id, OwnStartingList(), OwnBenchList()))) {
            // The pick is set before the focus, because the side view and the focus name prefer
            // the pick.
            SelectPlayer(r->PlayerId);
            FocusPlayer(r->PlayerId);
            LogInfo("[CTeamMgmtPaneSave] player %u picked", r->PlayerId);
        }
        return 1;
    }
    // A kept player picked in the locker list ([33/1/1]) is the focus.
    if (CPaneID::Length(id) == 3 && CPaneID::GetIndex(id, 0) == kTmFormationPage &&
        CPaneID::GetIndex(id, 1) == PManageTeamMgmt::kLocker && CPaneID::GetIndex(id, 2) == _PLockPlayerPane::kList) {
        _PLockPlayerList* list = Locker() ? Locker()->List() : nullptr;
        // A row of -1 means nothing is selected. Whatever happens here, the base class still gets
        // the event.
        const int row = list ? list->GetCurSel() : -1;
        if (InstantLockPlayerAug const* r = row >= 0 ? list->ItemRecord(row) : nullptr)
            FocusPlayer(r->PlayerId);
    }
    return CTeamMgmtPane::OnChildSelChanged(id, param);
}

void CTeamMgmtPaneSave::ShowOwnSideView()
{
    // The pick's marker stays while a player is picked.
    if (INSTANTTEAM const* team = CGameContext::GetInstance()->ownTeam.get())
        ShowFormationPage(team, static_cast<std::int32_t>(team->TacticSets[0].formationId),
                          m_selectedPlayer ? m_selectedPlayer : m_focusPlayer, false);
}

// Does nothing for the player already in focus, so moving the mouse within one item does not
// redraw the side view.
void CTeamMgmtPaneSave::FocusPlayer(std::uint32_t player)
{
    if (player == m_focusPlayer)
        return;
    m_focusPlayer = player;
    ShowOwnSideView();
    ShowFocusPlayer();
}

void CTeamMgmtPaneSave::ShowFocusPlayer()
{
    // The pick wins over the mouse: with 1030 picked and the pointer on 1031, the name shown stays
    // that of 1030. With neither, the text is emptied.
    const std::uint32_t player = m_selectedPlayer ? m_selectedPlayer : m_focusPlayer;
    SetPaneText(PaneAt({kTmOwn, kTmOwnStarting, kTmOwnFocusName}),
                player ? EscapeMarkupText(PlayerName(player)) : std::u16string());
}

// Adds up the cost over the matching players, or over the whole team for player 0, and then asks
// the user. Fatigue itself is cleared only by OnRecoveryDone, when the server has answered.
bool CTeamMgmtPaneSave::RecoverPlayers(std::uint32_t player)
{
    INSTANTTEAM const* team = CGameContext::GetInstance()->ownTeam.get();
    if (!team)
        return false;
    int cost = 0;
    for (OBMMPlayer const& p : OwnTeam().players)
        if (player == 0 || p.playerId == player)
            cost += RecoveryCost(p.status.fatigue);
    return AskAndSendRecovery(cost, player, true, team->TeamId);
}

bool CTeamMgmtPaneSave::BestPosition()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    INSTANTTEAM* team = ctx.ownTeam.get();
    // Arranges record 0 in place, so for once record 0 is ahead of the screen's copy.
    if (!ArrangeBestPositions(team))
        return false;
    // The screen's copy of the own team takes the arranged places.
    for (OBMMPlayer& q : OwnTeam().players)
        if (INSTANTPLAYER const* p = team->GetPlayer(q.playerId))
            for (int s = 0; s < INSTANTTEAM::kSets; ++s)
                q.positions[s] = static_cast<std::uint16_t>(p->PositionCodes[s]);
    // This and the loop above must come before StoreOwnTeam, which copies back into record 0 and
    // would undo the arrangement. Positions are taken for all sets, the tactic set only for set 0.
    OwnTeam().tacticSets[0] = team->TacticSets[0];
    StoreOwnTeam();
    const std::vector<std::uint8_t> formation = BuildFormationChange(*team, 0, ctx.gameType, true);
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kTeamEditMessage, formation.data(), formation.size());
    SendSaveTeam();
    SendTakers();
    RefreshOwnSide();
    ShowOwnSideView();
    LogInfo("[CTeamMgmtPaneSave] best position (68/3, 68/9, 68/4)");
    return true;
}

bool CTeamMgmtPaneSave::RunTacticSetEntry(ETacticSetCommand command)
{
    switch (command) {
    case ETacticSetCommand::LoadA: return AskAndLoadTacticSet(true, false);
    case ETacticSetCommand::LoadB: return AskAndLoadTacticSet(false, false);
    case ETacticSetCommand::SaveA:
    case ETacticSetCommand::SaveB: {
        // As the formation screen stores the set being edited.
        const bool setA = command == ETacticSetCommand::SaveA;
        // Four bytes: game type, 1, the sub code, and 1 for set A or 2 for set B.
        const std::vector<std::uint8_t> body {CGameContext::GetInstance()->gameType, 1, kStoreSetSubCode,
                                              static_cast<std::uint8_t>(setA ? 1 : 2)};
        CSendPacket out(kTeamEditMessage);
        out.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
        SendPacket(out, kTeamEditReply, kTmsReplyTimeoutMs);
        LogInfo("[CTeamMgmtPaneSave] tactic set %c stored (68/26)", setA ? 'A' : 'B');
        return true;
    }
    }
    return false;
}

// The handlers are tried in turn and the first that takes the click ends the search; what none of
// them takes goes to the base class.
int CTeamMgmtPaneSave::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (OnAccessorySlotClicked(id))
        return 1;
    if (OnCardHistoryClicked(id, m_selectedPlayer))
        return 1;
    // A delta of 0 means that the click was not on a formation arrow.
    if (const int delta = FormationNavDelta(id)) {
        RequestFormationChange(CGameContext::GetInstance()->ownTeam.get(), delta, false);
        return 1;
    }
    if (CPaneID::GetIndex(id, 0) == kTmOwn) {
        // The third index is read only when the id has one, and -1 matches none of the buttons.
        const int n = CPaneID::Length(id), page = CPaneID::GetIndex(id, 1), child = n >= 3 ? CPaneID::GetIndex(id, 2) : -1;
        if (RouteTmRecoveryClick(id, [this](std::uint32_t p) { RecoverPlayers(p); }, [this](CPaneID* i) { return PlayerAt(i); }))
            return 1;
        if (n == 3 && page == kTmOwnBench && child == kTmBestPosition) {
            BestPosition();
            return 1;
        }
        if (n == 3 && page == kTmOwnBench && child == kTmTacticSetButton) {
            const std::vector<STacticSetMenuEntry> entries = StoredSetMenu(true);
            const int chosen = PopupTacticSetMenu(PaneAt({kTmOwn, kTmOwnBench, kTmTacticSetButton}), entries);
            // The result indexes the same entries the menu was opened with; a negative one means
            // nothing was chosen.
            if (chosen >= 0)
                RunTacticSetEntry(entries[static_cast<std::size_t>(chosen)].command);
            return 1;
        }
    }
    // The swap marker of an own item swaps the pick with its player.
    if (CPaneID::Length(id) == 5 && CPaneID::GetIndex(id, 4) == kTmItemSwapMarker)
        if (const std::uint32_t player = PlayerAt(id)) {
            // The click counts as handled even if the swap is refused, for instance with nobody
            // picked or with the marker of the pick himself.
            TrySwap(player);
            return 1;
        }
    return CTeamMgmtPane::OnChildBtnClicked(id, param);
}

int CTeamMgmtPaneSave::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    // A starter's item: his marking popup beside it (no opponent to mark).
    if (CPaneID::Length(id) >= 4 && CPaneID::GetIndex(id, 1) == kTmOwnStarting)
        if (const std::uint32_t player = PlayerAt(id)) {
            LogInfo("[CTeamMgmtPaneSave] player menu of %u opened", player);
            _PMyPlayerList* list = OwnStartingList();
            // Index 3 of the id is the item within the list. If its pane is not found, the popup
            // opens at the screen itself.
            CPane* item = list ? list->GetChildByIndex(CPaneID::GetIndex(id, 3)) : nullptr;
            OpenMarkingPopup(item ? item : this, player, OwnTeam(), nullptr);
            return 1;
        }
    return CTeamMgmtPane::OnChildRClicked(id, param);
}

int CTeamMgmtPaneSave::OnChildCheckChanged(CPaneID* id, std::intptr_t checked)
{
    // Only the pick's own item clears the pick. The member is reset directly and not through
    // SelectPlayer, so the lists are not changed again from within their own event.
    if (!checked && CPaneID::GetIndex(id, 0) == kTmOwn)
        if (const std::uint32_t player = PlayerAt(id); player && player == m_selectedPlayer)
            m_selectedPlayer = 0;
    return CTeamMgmtPane::OnChildCheckChanged(id, checked);
}

int CTeamMgmtPaneSave::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (const std::uint32_t player = PlayerAt(id))
        FocusPlayer(player);
    return CTeamMgmtPane::OnChildMouseEnter(id, param);
}

namespace {

CPane* NewTeamMgmtSave()
{
    // The ZRef holds the new screen while Create runs and lets go of it again if Create fails; the
    // caller then gets null.
    ZRef<CTeamMgmtPaneSave> screen = new CTeamMgmtPaneSave();
    if (!screen->Create(0))
        return nullptr;
    return screen.get();
}

} // namespace

CPane* OpenTeamMgmtSaveScreen()
{
    return SwitchMainScreen(&IsPaneOfClass<CTeamMgmtPaneSave>, &NewTeamMgmtSave, SlideInMainScreen, true);
}
