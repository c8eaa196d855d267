// The mode team-management screens.
#include "client/screens/worldcup/modeteammgmt.h"

#include "client/bridge/gamecontext.h"
#include "client/bridge/roomuserteams.h"
#include "client/core/app/services.h"
#include "client/core/app/log.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/session.h"
#include "client/screens/team/parts/accessorypane.h"
#include "client/data/managers/worldcup.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/worldcup/worldcuppve.h"
#include "client/screens/team/teameditreply.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/screens/team/parts/tmitemhost.h"
#include "client/screens/team/parts/tmitems.h"
#include "client/screens/team/parts/tmtext.h"
#include "client/screens/team/parts/sideview.h"
#include "client/screens/team/lockplayer.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <typeinfo>
#include <vector>

// Runs the team-management screens of two season modes, which show the local user's side alone and
// apply the server's team edits to it. A 64 message goes through OnTeamEdit to ApplyModeTeamEdit,
// which changes the side's record and, on the own saved team, the season's squad and tactics, and
// returns flags by which the screen redraws, enables itself and uploads the line-up. Records are
// looked up afresh through SideRecord, while the screen keeps the listed rows and the selected
// player. The waiting room's forms build on the room's screen instead and share only the item rule
// and the hidden decorations.
int CAFCTeamMgmtPane::OnAppEvent2049(std::uint32_t)
{
    SendOwnTakers();
    LogInfo("[CAFCTeamMgmtPane] takers sent (68/4)");
    SwitchToAFCLobby();
    return 1;
}

// The takers go out before the switch, while this screen and its side are still the current ones.
int CWorldCupPveTeamMgmtPane::OnAppEvent2049(std::uint32_t)
{
    SendOwnTakers();
    LogInfo("[CWorldCupPveTeamMgmtPane] takers sent (68/4)");
    SwitchToWorldCupPvELobby();
    return 1;
}

int CWorldCupPveTeamMgmtPane::OnInitialUpdate()
{
    // The base runs first because it shows panes of its own. Hiding comes last, so that nothing
    // brings the decorations back.
    const int r = CModeTeamMgmtPane::OnInitialUpdate();
    HideDecorations();
    LogInfo("[CWorldCupPveTeamMgmtPane] shown");
    return r;
}

namespace {

constexpr std::uint16_t kModeTeamEditReply = 64, kModeSquadMessage = 116, kModeRoomStateMessage = 117;
constexpr std::uint16_t kModeRecoveryReply = 141, kModeFatigueReset = 16;
// A sub-code 9 entry: u32 player, u8 value, 8 bytes.
constexpr std::uint32_t kModeSaveEntryBytes = 13;

// The result points into the team's own list, so writing through it changes the record. It is null
// for an id the team does not have, and holds only until the list changes.
OBMMPlayer* FindIn(SUserTeamRecord& team, std::uint32_t id)
{
    for (OBMMPlayer& p : team.players)
        if (p.playerId == id)
            return &p;
    return nullptr;
}

// The record of a side: the local user's for 0, the first user of the
// opposing group with one for 1.
SUserTeamRecord* SideRecord(int side)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    if (side == 0)
        return TmSideRecordOf(ctx.LocalUsn());
    // A user on neither side is given side 2 by the callers, and ends here with no record.
    if (side != 1)
        return nullptr;
    // A user of the opposing group who has no record is passed over, and the search goes on to the
    // next.
    for (auto& u : ctx.users)
        if (TmSideOfUser(u.key) == 1)
            if (SUserTeamRecord* r = TmSideRecordOf(u.key))
                return r;
    return nullptr;
}

} // namespace

// Applies one edit to the side's record and, if it is the own user's and a season is given, to the
// season's copy as well, since the two hold the squad separately. It touches no pane: the returned
// flags tell the caller what to redraw, enable and send. The season may be null, and an unknown
// sub-code returns the effect unchanged.
SModeTeamEditEffect ApplyModeTeamEdit(std::uint8_t subCode, CInPacket& in, std::uint32_t own,
                                      SModeSeasonCopy const* season)
{
    SModeTeamEditEffect e;
    // Uses the season without a test, so it may be called only where the season is known to be
    // there. The id not being in the squad gives null.
    auto findSeason = [season](std::uint32_t id) -> OBMMPlayer* {
        return season->squad.FindIf([id](OBMMPlayer const& p) { return p.playerId == id; });
    };
    // The screen's own user is side 0 whatever key the game context gave
    // the local user (a season played outside rooms never set it).
    auto readUser = [&in, &e, own]() {
        // Both results are needed: the side picks the team record, while the user number is what
        // the season's copy is matched by.
        const std::uint32_t user = in.ReadU32();
        // Going through a signed 32-bit value gives the same key whatever the width of long:
        // 0xffffffff becomes -1 and not 4294967295.
        e.side = user == own ? 0 : TmSideOfUser(static_cast<long>(static_cast<std::int32_t>(user)));
        return user;
    };
    auto refresh = [&e] {
        if (e.side == 0)
            e.refreshOwn = true;
        else if (e.side == 1)
            e.refreshOpponent = true;
    };
    switch (subCode) {
    case 2: {
        // Declarators in one statement are initialised from left to right, so the three reads
        // follow the order of the body: user, first player, second player.
        const std::uint32_t user = readUser(), a = in.ReadU32(), b = in.ReadU32();
        if (SUserTeamRecord* t = SideRecord(e.side)) {
            OBMMPlayer* pa = FindIn(*t, a);
            OBMMPlayer* pb = FindIn(*t, b);
            if (pa && pb) {
                // The own side swaps the position of set 0 alone, the opponent's side all four.
                // With the own players at 5 and 32, the first ends at 32 and the second at 5, and
                // their sets 1 to 3 stay as they were.
                if (e.side == 0)
                    std::swap(pa->positions[0], pb->positions[0]);
                else
                    for (int i = 0; i < 4; ++i)
                        std::swap(pa->positions[i], pb->positions[i]);
                refresh();
                // Only a swap on the own side lifts the lock that TrySwap put on the screen, and
                // only it has a line-up to upload.
                e.enable = e.uploadLineup = e.side == 0;
            }
        }
        if (season && user == own) {
            // The season's copy swaps all four positions. A player missing from it makes the
            // result 0, but the record's swap above is already done and its flags stay set, so the
            // caller still redraws.
            OBMMPlayer* pa = findSeason(a);
            OBMMPlayer* pb = findSeason(b);
            if (!pa || !pb) {
                LogInfo("can't find user [%d/%d] to subs", static_cast<int>(a), static_cast<int>(b));
                e.result = 0;
                return e;
            }
            for (int i = 0; i < 4; ++i)
                std::swap(pa->positions[i], pb->positions[i]);
        }
        return e;
    }
    case 3: {
        const std::uint32_t user = readUser(), formation = in.ReadU32();
        if (SUserTeamRecord* t = SideRecord(e.side)) {
            t->tacticSets[0].formationId = formation;
            refresh();
        }
        if (season && user == own)
            season->tactics.formationId = formation;
        // Set even when the side has no record, so that an answered request does not leave the
        // screen disabled.
        e.enable = true;
        return e;
    }
    case 4: {
        const std::uint32_t user = readUser();
        // For a user on neither side nothing is changed, and the rest of the body is left unread.
        if (e.side == 2)
            return e;
        const STakersBody body = ReadTakersBody(in);
        if (season && e.side == 0 && user == own)
            StoreTakers(season->tactics, body);
        SUserTeamRecord* t = SideRecord(e.side);
        if (!t)
            return e;
        StoreTakers(t->tacticSets[0], body);
        // Turns side 0 into 1 and side 1 into 0, which works only because side 2 has returned
        // above.
        SUserTeamRecord* other = SideRecord(1 - e.side);
        for (auto const& [marker, target] : body.markers) {
            OBMMPlayer const* marked = other ? FindIn(*other, target) : nullptr;
            // A marking is taken only if the marker is in this team and the target is in the other
            // team's starting line-up, with a position below ePOS_SUB. Without an opponent's
            // record none is taken, and markings stored earlier for other players stay.
            if (FindIn(*t, marker) && marked && marked->positions[0] < ePOS_SUB)
                t->markTargets[marker] = target;
        }
        refresh();
        e.enable = true;
        return e;
    }
    case 9: {
        const std::uint16_t n = in.ReadU16();
        // The full size is tested before anything is read: 20 players need 20 * 13 = 260 bytes and
        // the formation block after them. The largest count, 65535, comes to 851955, so the
        // product cannot wrap in 32 bits.
        if (in.GetRemaining() < n * kModeSaveEntryBytes + sizeof(SFormationSlots)) {
            LogInfo("[ApplyModeTeamEdit] 64/9 of %d players overruns its body", n);
            return e;
        }
        // The values are gathered first and applied once the block has been read too, so a failed
        // read leaves the season and the record as they were.
        std::vector<std::pair<std::uint32_t, std::uint8_t>> values;
        for (std::uint16_t i = 0; i < n; ++i) {
            const std::uint32_t id = in.ReadU32();
            const std::uint8_t value = in.ReadU8();
            std::uint8_t skipped[8];
            in.ReadBytes(skipped, sizeof skipped);
            values.emplace_back(id, value);
        }
        SFormationSlots block;
        in.ReadBytes(&block, sizeof block);
        if (season) {
            for (auto const& [id, value] : values)
                if (OBMMPlayer* p = findSeason(id))
                    p->positions[0] = value;
            season->tactics = block;
        }
        // This body names no user and is taken as the own side's. The record receives just the
        // tactic block, while the positions above go to the season's squad.
        if (SUserTeamRecord* t = SideRecord(0)) {
            t->tacticSets[0] = block;
            e.side = 0;
            e.refreshOwn = true;
        }
        return e;
    }
    case 16: {
        // Called for the side it sets, the user number itself is not needed here.
        readUser();
        const std::uint32_t n = in.ReadBoundedCount(4, 4);
        std::vector<std::uint32_t> ids;
        for (std::uint32_t i = 0; i < n; ++i)
            ids.push_back(in.ReadU32());
        // Only the opponent's fatigue is cleared by this sub-code. The own side's recovery comes
        // through OnRecovery.
        if (e.side != 1)
            return e;
        if (SUserTeamRecord* t = SideRecord(1)) {
            for (std::uint32_t id : ids)
                if (OBMMPlayer* p = FindIn(*t, id))
                    p->status.fatigue = 0;
            e.refreshOpponent = true;
        }
        return e;
    }
    default:
        return e;
    }
}

int ApplyModeSeasonTeamEdit(ZList<OBMMPlayer>& squad, SFormationSlots& tactics, std::uint32_t own,
                            std::uint8_t subCode, CInPacket& in)
{
    // The season copy refers to the caller's squad and tactics, so the edits land there although
    // the object is const. Only the result is returned and the flags are dropped, which suits a
    // caller without a screen to refresh.
    const SModeSeasonCopy season {squad, tactics};
    return ApplyModeTeamEdit(subCode, in, own, &season).result;
}

int ApplyWorldCupPveTeamEdit(CWorldCupTeamData& season, SFormationSlots& tactics, std::uint32_t own,
                             std::uint8_t subCode, CInPacket& in)
{
    return ApplyModeSeasonTeamEdit(season.m_pveSquad, tactics, own, subCode, in);
}

// ---- the own lists

CModeTeamMgmtPane::CModeTeamMgmtPane() : CTeamMgmtPane(kTeamMgmtLayout, 0, kModeTeamMgmtMoveStyle)
{
    // Registered in the constructor, before the layout is built, so that the pane at kTmOwn is
    // made as a _PMyPlayer.
    RegisterChildCreator(&NewPane<_PMyPlayer>, SStaticID {kTmOwn});
}


// Null while the path does not exist or when the pane there is of another class. The bench list
// below works the same way.
_PMyPlayerList* CModeTeamMgmtPane::OwnStartingList()
{
    return dynamic_cast<_PMyPlayerList*>(PaneAt({kTmOwn, kTmOwnStarting, kTmStartingList}));
}

_PMyPlayerList* CModeTeamMgmtPane::OwnBenchList()
{
    return dynamic_cast<_PMyPlayerList*>(PaneAt({kTmOwn, kTmOwnBench, kTmBenchList}));
}

// This is the club's own team and not the side on show. SendLineup must not use it, as the
// season's players are others.
INSTANTTEAM const* CModeTeamMgmtPane::TeamRecord0() const { return CGameContext::GetInstance()->ownTeam.get(); }

// Points into the side's record, so it should be asked for again after the local user has been
// rebuilt.
SFormationSlots const* CModeTeamMgmtPane::OwnSetZero() const
{
    SUserTeamRecord const* own = SideRecord(0);
    return own ? &own->tacticSets[0] : nullptr;
}

std::u16string CModeTeamMgmtPane::PlayerName(std::uint32_t id) const { return TmShownPlayerName(id, {SideRecord(0)}); }

int CModeTeamMgmtPane::OnInitialUpdate()
{
    m_selectedPlayer = 0;
    ClearPlayerCard();
    // The own side alone: no opponent, no room lines, no ready marks, no
    // match entry.
    for (int hidden : {kTmOpponent, kTmChat, kTmOwnReadyMark, kTmOpponentReadyMark, kTmEntryMain, kTmEntrySub,
                       kTmEntryFrame, kTmTacticPage})
        if (CPane* p = GetChildByIndex(hidden))
            p->Show(0, 0);
    // The own pane is shown explicitly, the counterpart of the hiding above.
    if (CPane* p = GetChildByIndex(kTmOwn))
        p->Show(1, 0);
    SUserTeamRecord const* own = SideRecord(0);
    // The names are escaped because these texts take markup, and a name with a '<' in it must
    // appear as typed.
    SetPaneText(PaneAt({kTmOwn, kTmOwnStarting, kTmOwnName}), EscapeMarkupText(HeaderName()));
    // Fills m_rows, which the focus name and the log line below read, so it has to run before
    // them.
    RefreshOwnSide();
    // The first starter in the team's order is the one the header names.
    if (!m_rows.starting.empty())
        SetPaneText(PaneAt({kTmOwn, kTmOwnStarting, kTmOwnFocusName}),
                    EscapeMarkupText(PlayerName(m_rows.starting.front().PlayerId)));
    const int r = CTeamMgmtPane::OnInitialUpdate();
    LogInfo("[%s] own lists: %d starting, %d bench, %d kept%s", ScreenName(), static_cast<int>(m_rows.starting.size()),
            static_cast<int>(m_rows.bench.size()), static_cast<int>(m_rows.locker.size()),
            own ? "" : " (no side record)");
    return r;
}

std::u16string CModeTeamMgmtPane::HeaderName() const
{
    INSTANTTEAM const& side = CGameContext::GetInstance()->SideTeam(0);
    return std::u16string(side.TeamName.c_str(), static_cast<std::size_t>(side.TeamName.GetLength()));
}

void CModeTeamMgmtPane::RefreshOwnSide()
{
    // The rows are emptied first, so without a side record the lists come up empty and do not keep
    // the old players.
    m_rows = {};
    if (SUserTeamRecord const* own = SideRecord(0)) {
        // The screen's deck flag is a stand-alone screen's.
        const int deck = ActiveDeckIndex(true, false, false, -1);
        const std::vector<OBMMPlayer const*> order = TmArrangeSide(*own, COBPermanentData::Published());
        m_rows = TmOwnRows(order, *own, CMyCardPool::GetInstance(), false, deck, {});
    }
    TmShowOwnLists(this, OwnStartingList(), OwnBenchList(), m_rows.starting, m_rows.bench);
    ShowLocker(m_rows.locker);
    // The pick is set to none and then selected again, so that the marks and the card are drawn
    // from the new rows. If the player has left the side, the card is cleared.
    const std::uint32_t pick = m_selectedPlayer;
    m_selectedPlayer = 0;
    SelectPlayer(pick);
}

// 0 stands for no player and takes the mark out of the lists and the card off the screen. An id
// the side does not have clears the card too, but stays stored as the pick.
void CModeTeamMgmtPane::SelectPlayer(std::uint32_t player)
{
    m_selectedPlayer = player;
    TmSelectInOwnLists(player, {OwnStartingList(), OwnBenchList()});
    // The lists and the locker are marked in the same call, so that a pick in one does not leave
    // an old mark in another. The locker or its list may not be there yet.
    if (_PLockPlayerPane* locker = Locker(); locker && locker->List())
        locker->List()->SelectPlayer(player);
    SUserTeamRecord const* own = SideRecord(0);
    OBMMPlayer const* p = own && player ? TmSidePlayer(*own, player) : nullptr;
    if (!p) {
        ClearPlayerCard();
        return;
    }
    const INSTANTPLAYER shown = TmShownInstant(*p, CMyCardPool::GetInstance(), false, *own);
    CGameContext const& ctx = *CGameContext::GetInstance();
    ShowPlayerCard(0, &shown, ctx.gameType != 2 && !ctx.IsWorldCupGame());
}

bool CModeTeamMgmtPane::SelectFirstPlayerWhere(std::function<bool(INSTANTPLAYER const&)> const& pick)
{
    // Doubles as the stop flag: once it is set, no further row is tested. The order is starters,
    // bench, kept players, so a starter wins over a substitute who also fits. Without a match the
    // current pick stays.
    std::uint32_t found = 0;
    for (InstantPlayerAug const& r : m_rows.starting)
        if (!found && pick(r))
            found = r.PlayerId;
    for (InstantPlayerAug const& r : m_rows.bench)
        if (!found && pick(r))
            found = r.PlayerId;
    for (INSTANTPLAYER const& r : m_rows.locker)
        if (!found && pick(r))
            found = r.PlayerId;
    if (!found)
        return false;
    SelectPlayer(found);
    LogInfo("[%s] player %u selected: the first the notice asks for", ScreenName(), found);
    return true;
}

std::uint32_t CModeTeamMgmtPane::PlayerAt(CPaneID* id)
{
    // The item stays -1 unless the path belongs to one of the two own lists. A path outside them,
    // or a row without a record, gives 0 for no player.
    int item = -1;
    _PMyPlayerList* list = TmOwnListAt(id, OwnStartingList(), OwnBenchList(), &item);
    InstantPlayerAug const* r = list ? list->ItemRecord(item) : nullptr;
    return r ? r->PlayerId : 0;
}

int CModeTeamMgmtPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    // A path of three steps under the own pane comes from one of the own lists. It counts as
    // handled even when nothing is selected there, so the base does not see it.
    if (CPaneID::Length(id) == 3 && CPaneID::GetIndex(id, 0) == kTmOwn) {
        if (InstantPlayerAug const* r = TmSelectedRecord(TmOwnListOfSelection(id, OwnStartingList(), OwnBenchList()))) {
            SelectPlayer(r->PlayerId);
            LogInfo("[%s] player %u picked", ScreenName(), r->PlayerId);
        }
        return 1;
    }
    return CTeamMgmtPane::OnChildSelChanged(id, param);
}

int CModeTeamMgmtPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The first handler that takes the click ends it, and the base gets only what is left.
    if (OnCardHistoryClicked(id, m_selectedPlayer))
        return 1;
    if (RouteTmRecoveryClick(id, [this](std::uint32_t p) { RecoverPlayers(p); }, [this](CPaneID* i) { return PlayerAt(i); }))
        return 1;
    // The swap marker of an own item swaps the pick with its player.
    if (CPaneID::Length(id) == 5 && CPaneID::GetIndex(id, 4) == kTmItemSwapMarker)
        if (const std::uint32_t player = PlayerAt(id)) {
            // The click is used up even if the swap is refused, for example because no player is
            // picked.
            TrySwap(player);
            return 1;
        }
    return CTeamMgmtPane::OnChildBtnClicked(id, param);
}

bool CModeTeamMgmtPane::RecoverPlayers(std::uint32_t player)
{
    const bool standalone = GetScreenMode() != 0;
    if (!RecoveryAllowed(HoldsLeadSlot(), false, standalone)) {
        ShowMessageBox(Localized(kTmOwnTeamOnlyRecover), 1);
        return false;
    }
    SUserTeamRecord* own = SideRecord(0);
    if (!own)
        return false;
    // Player 0 means the whole squad, so the costs of all players are added up. Any other id adds
    // that player's cost alone, and an id not in the squad leaves the cost at 0.
    int cost = 0;
    for (OBMMPlayer const& p : own->players)
        if (player == 0 || p.playerId == player)
            cost += RecoveryCost(p.status.fatigue);
    return AskAndSendRecovery(cost, player, standalone, static_cast<std::uint32_t>(own->profile.GetTeamId()));
}

bool CModeTeamMgmtPane::TrySwap(std::uint32_t target)
{
    SUserTeamRecord* own = SideRecord(0);
    // Kept in a local, because SelectPlayer(0) below resets the member before the swap is sent.
    const std::uint32_t selected = m_selectedPlayer;
    // Both players must be in the side's record and differ. A refusal here keeps the pick, while
    // one by the rules further down comes after the pick is gone.
    if (selected == 0 || !own || !FindIn(*own, selected) || !FindIn(*own, target) || selected == target)
        return false;
    // The lists lose the pick before the rules run.
    SelectPlayer(0);
    if (!TmSendStandaloneSwap(*own, selected, target, PlayerMgtSaveFlag(), ScreenName()))
        return false;
    m_lastSent = static_cast<short>(kTeamEditMessage);
    // The screen stays disabled until the server answers. A sub-code 2 edit for the own side sets
    // the enable flag, and OnTeamEdit then opens the screen again.
    Enable(0);
    return true;
}

void CModeTeamMgmtPane::SendOwnTakers()
{
    // The local user's side as the season built it: its squad in the team
    // record, its tactic block (with the takers) in the user's record. The
    // screen keeps no takers of its own outside a room.
    USERINFO* me = CGameContext::GetInstance()->FindMyUser();
    SUserTeamRecord const* own = me ? FindRoomUserTeam(*me, me->csn) : nullptr;
    // Without a user or a team record there is nothing to put together, so the base's way of
    // sending the takers is used.
    if (!own) {
        SendKickTakers();
        return;
    }
    // The user's tactics are merged into a copy, so the stored record keeps its own set 0. The
    // copy below is bounded by the smaller of the two blocks.
    SUserTeamRecord side = *own;
    std::memcpy(&side.tacticSets[0], me->tactics, std::min(sizeof side.tacticSets[0], sizeof me->tactics));
    SendTakersOf(side);
}

void CModeTeamMgmtPane::SendLineup()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    // The screen stands alone: side 0 is the season's local user, made
    // from his record (the club's own team, `ownTeam`, holds other
    // players; the room's side rules may find no leader's seat here).
    USERINFO const* me = ctx.FindMyUser();
    IClientConnection* c = GetClientConnection();
    // BuildSideTeam is called in the condition for its effect: it fills side 0, which the count
    // after it and the message body below read. The order of these tests therefore matters, and an
    // empty side is not sent.
    if (!me || !c || !ctx.BuildSideTeam(0, *me) || ctx.SideTeam(0).Players.GetCount() == 0) {
        LogInfo("[%s] no side 0 to send", ScreenName());
        return;
    }
    const std::vector<std::uint8_t> body = BuildSaveTeamBody(ctx.SideTeam(0), ctx.gameType);
    c->SendMessage(kTeamEditMessage, body.data(), body.size());
    m_lastSent = static_cast<short>(kTeamEditMessage);
    LogInfo("[%s] line-up sent (68)", ScreenName());
}

int CModeTeamMgmtPane::OnTeamEdit(CInPacket& packet)
{
    const std::uint8_t sub = packet.ReadU8();
    // Both pointers are set only on the own saved team. On the other form they stay null, and the
    // edit reaches the side's record alone.
    ZList<OBMMPlayer>* squad = IsOwnSavedTeam() ? SeasonSquad() : nullptr;
    SFormationSlots* tactics = IsOwnSavedTeam() ? SeasonTactics() : nullptr;
    // An optional, because the season copy needs a squad and tactics to refer to and cannot be
    // made empty.
    std::optional<SModeSeasonCopy> season;
    if (squad && tactics)
        season.emplace(SModeSeasonCopy {*squad, *tactics});
    const SModeTeamEditEffect e = ApplyModeTeamEdit(sub, packet, LobbyHost().MyUserNumber(), season ? &*season : nullptr);
    // A swap of the own side passes through all four steps: lists, panes, enabling and upload. A
    // change of its formation does the first three and sends no line-up.
    if (e.refreshOwn)
        RefreshOwnSide();
    if (e.refreshOwn || e.refreshOpponent)
        UpdateAll();
    if (e.enable)
        Enable(1);
    if (e.uploadLineup)
        SendLineup();
    LogInfo("[%s] team edit %d for side %d (%d)", ScreenName(), sub, e.side, e.result);
    return e.result;
}

int CModeTeamMgmtPane::OnRecovery(CInPacket& packet)
{
    const std::uint32_t player = packet.ReadU32();
    // Clears the fatigue in the side's record first, because the lists are rebuilt from it. The
    // season's squad is not changed here.
    if (SUserTeamRecord* own = SideRecord(0))
        TmClearFatigue(*own, player);
    RefreshOwnSide();
    UpdateAll();
    // Straight to the server: no line-up upload on these screens.
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kModeFatigueReset, nullptr, 0);
    m_lastSent = static_cast<short>(kModeFatigueReset);
    LogInfo("[%s] recovery done for %u", ScreenName(), player);
    return 1;
}

int CModeTeamMgmtPane::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t start = packet.GetReadPos();
    // A read past the end throws. ApplyModeTeamEdit reads all it needs of a sub-code before it
    // changes anything, so a short body leaves the records alone. The read position is put back
    // and the message counts as handled, so the base does not try it again.
    try {
        if (type == kModeTeamEditReply)
            return OnTeamEdit(packet);
        if (type == kModeRecoveryReply)
            return OnRecovery(packet);
    } catch (ZException const& e) {
        LogError("[%s] %d not read (%#x)", ScreenName(), type, static_cast<unsigned>(e.GetCode()));
        packet.SetReadPos(start);
        return 1;
    }
    if (type == kModeSquadMessage || type == kModeRoomStateMessage) {
        if (IsOwnSavedTeam()) {
            // Without the base's line-up upload: the local user is the season's.
            RebuildSeasonUser();
            // Follows the rebuild, as the lists are drawn from the record it makes.
            RefreshOwnSide();
            UpdateAll();
            LogInfo("[%s] %d: the local user rebuilt from the season", ScreenName(), type);
        }
        // Handled here, on either form: the base's handling would upload
        // the line-up.
        return 1;
    }
    return CTeamMgmtPane::OnPacket(type, packet);
}

// The squad and the tactics of this season live in two different singletons. Both are handed out
// by address, so an edit changes the season itself and not a copy.
ZList<OBMMPlayer>* CWorldCupPveTeamMgmtPane::SeasonSquad() { return &CWorldCupTeamData::GetInstance()->m_pveSquad; }

SFormationSlots* CWorldCupPveTeamMgmtPane::SeasonTactics()
{
    return &CWorldCupRewardInfo::GetInstance()->m_status.pveTactics;
}

void CWorldCupPveTeamMgmtPane::RebuildSeasonUser() { BuildWorldCupPveLocalUser(); }

// The table lists what may be used on these screens, so an item missing from it is refused.
bool IsModeTeamMgmtItem(std::uint32_t code)
{
    return std::find(std::begin(kModeTeamMgmtItems), std::end(kModeTeamMgmtItems), code) != std::end(kModeTeamMgmtItems);
}

int RefuseModeTeamMgmtItem(char const* screen, char16_t const* refusal, int itemCode)
{
    const std::uint32_t code = static_cast<std::uint32_t>(itemCode);
    // A request already prepared for the item is emptied, so that it cannot go out after the
    // refusal.
    if (CSendPacket* request = PendingItemUseRequest())
        request->Clear();
    auto const* item = CShop::GetInstance()->FindItemInfoByCode(code);
    LogInfo("[%s] item %d refused", screen, itemCode);
    // The text has a place for the item's name, so an item that the shop does not know or that has
    // no name is refused without a message. The result is 1 either way.
    if (item && item->GetName().GetLength() > 0) {
        const ZXStringW name = item->GetName();
        LobbyHost().ShowMessage(
            LobbyFormat(refusal, std::u16string(name.c_str(), static_cast<std::size_t>(name.GetLength())).c_str()), 1);
    }
    return 1;
}

int CModeTeamMgmtPane::UseModeItem(int itemCode, int count, char const* screen, char16_t const* refusal)
{
    const auto code = static_cast<std::uint32_t>(itemCode);
    // Tested before any item host is made, so a refused item never reaches the offer.
    if (!IsModeTeamMgmtItem(code))
        return RefuseModeTeamMgmtItem(screen, refusal, itemCode);
    CLeagueItemHost host;
    return OfferItemUse(itemCode, count, TmUseItem(code, TmScreenItemContext(true, false, 0), host));
}

// The refusal puts the item's name in place of the single %s, and the tags are the message box's
// markup. A changed text must keep exactly one %s, here and in the one below.
char16_t const kWorldCupPveTeamMgmtItemRefusal[] =
    u"<font color='blue'>2010 월드컵리그</font> 팀관리창 에서는\n<font color='green'> %s</font> 아이템을 "
    u"사용 할 수 없습니다.";
char16_t const kAfcTeamMgmtItemRefusal[] =
    u"<font color='blue'>AFC 챔피언스리그</font> 팀관리창 에서는\n<font color='green'> %s</font> 아이템을 "
    u"사용 할 수 없습니다.";

int CWorldCupPveTeamMgmtPane::OnUseItem(int itemCode, int count)
{
    return UseModeItem(itemCode, count, "CWorldCupPveTeamMgmtPane", kWorldCupPveTeamMgmtItemRefusal);
}

// ---- the champions-league screen

void HideModeTeamMgmtDecorations(CPane& screen)
{
    // The class is tested because the child is found by index alone, and another kind of pane at
    // that index must stay visible.
    if (CPane* list = screen.GetChildByIndex(31))
        if (dynamic_cast<PAccessorlist*>(list))
            list->Show(0, 0);
    // Each list is a path down from the screen: {6, 1, 5} is child 5 of child 1 of child 6. Once a
    // step is missing the pointer stays null through the rest, so a layout without that pane is
    // simply skipped.
    for (std::initializer_list<int> path : {std::initializer_list<int> {6, 1, 5}, {14}, {1, 1, 18}, {1, 1, 19},
                                            {1, 1, 20}, {1, 1, 21}, {6, 1, 4}}) {
        CPane* p = &screen;
        for (int i : path)
            p = p ? p->GetChildByIndex(i) : nullptr;
        if (p)
            p->Show(0, 0);
    }
}

int CAFCTeamMgmtPane::OnInitialUpdate()
{
    const int r = CModeTeamMgmtPane::OnInitialUpdate();
    HideDecorations();
    LogInfo("[CAFCTeamMgmtPane] shown");
    return r;
}

int CAFCTeamMgmtPane::OnUseItem(int itemCode, int count)
{
    return UseModeItem(itemCode, count, "CAFCTeamMgmtPane", kAfcTeamMgmtItemRefusal);
}

// Puts the season's squad and tactics into the own-data record of the given serial, adding that
// record if there is none, and returns a side that names it by the serial. The caller has to pass
// both on together, as the side does not hold the players.
SLocalWorldCupTeam TakeModeSeasonSide(SLocalTeamData& own, std::uint32_t serial, SUserBaseInfo const& blank,
                                      ZList<OBMMPlayer> const& squad, SFormationSlots const& tactics,
                                      std::int32_t baseTeam)
{
    SUserTeamRecord* record = nullptr;
    // The search does not stop at a match, so of several records with the serial the last one is
    // used.
    for (SUserTeamRecord& r : own.records)
        if (TeamRecordSerial(r) == serial)
            record = &r;
    if (!record) {
        own.records.emplace_back();
        // Adding a record can move the others in memory, so the pointer is taken after it and from
        // the end.
        record = &own.records.back();
        record->profile = blank;
    }
    // The season's players, not the club's: the team edits (64) and the
    // line-up upload name the season's players.
    record->players.RemoveAll();
    for (OBMMPlayer const& p : squad)
        record->players.AddTail(p);
    // Only set 0 is replaced, and a record found by its serial keeps its other sets.
    record->tacticSets[0] = tactics;
    SLocalWorldCupTeam side;
    side.serial = serial;
    side.baseTeamId = baseTeam;
    std::memcpy(side.tactics, &tactics, std::min(sizeof side.tactics, sizeof tactics));
    return side;
}

void BuildAfcLocalUser()
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // Without a league there is no season to build from, and the local user stays as it is.
    if (!league)
        return;
    // A local object, which the next step changes by putting the season's players in place of the
    // club's.
    SLocalTeamData own = OwnLocalTeamData();
    // The season's club plays as the team the league context names (its
    // block's first word, the team serial); the league's team block starts
    // a record of its own when the own data has none of that serial.
    const SLocalWorldCupTeam afc = TakeModeSeasonSide(own, league->GetCsn(), league->m_teamBlock, league->m_afcSquad,
                                                      league->m_afc.tactics, static_cast<std::int32_t>(league->m_afc.id));
    CGameContext::GetInstance()->BuildLocalAFCUser(own, afc);
}

ZList<OBMMPlayer>* CAFCTeamMgmtPane::SeasonSquad()
{
    // The pointer goes into the league context, and the reference held here ends on return. It is
    // good only while the context is held elsewhere, so callers ask for it on each use and do not
    // store it. The tactics below follow the same rule.
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    return league ? &league->m_afcSquad : nullptr;
}

SFormationSlots* CAFCTeamMgmtPane::SeasonTactics()
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    return league ? &league->m_afc.tactics : nullptr;
}

void CAFCTeamMgmtPane::RebuildSeasonUser() { BuildAfcLocalUser(); }

std::u16string CAFCTeamMgmtPane::HeaderName() const
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    COBPermanentData const* data = COBPermanentData::Published();
    // Falls back to the side team's name when there is no league, no published data or no team id,
    // and again below when the data has no name for the id.
    if (!league || !data || league->m_afc.id == 0)
        return CModeTeamMgmtPane::HeaderName();
    const ZXStringW name = data->GetTeamName(static_cast<std::int32_t>(league->m_afc.id));
    if (name.GetLength() == 0)
        return CModeTeamMgmtPane::HeaderName();
    return std::u16string(name.c_str(), static_cast<std::size_t>(name.GetLength()));
}

namespace {

// Compares the object's real class, so an object of a derived class does not match, where a
// dynamic_cast would accept it. Null gives false.
template <class T>
bool IsExactly(CPane const* p)
{
    return p && typeid(*p) == typeid(T);
}

template <class T>
CPane* NewTeamMgmt()
{
    // This reference ends with the function, so the returned pointer relies on the one that a
    // successful Create leaves elsewhere. After a failed Create the screen goes away with it, and
    // the caller gets null.
    ZRef<T> screen = new T();
    if (!screen->Create(0))
        return nullptr;
    return screen.get();
}

} // namespace

// ---- the waiting room's forms

CModeRoomTeamMgmtPane::CModeRoomTeamMgmtPane(char const* screen, char16_t const* refusal)
    : CRoomTeamMgmtPane(EMainScreen::WaitingRoom), m_screen(screen), m_refusal(refusal)
{
}

int CModeRoomTeamMgmtPane::OnInitialUpdate()
{
    const int r = CRoomTeamMgmtPane::OnInitialUpdate();
    // Comes after the room screen's own update, for the same reason as on the lobby's screens.
    HideModeTeamMgmtDecorations(*this);
    LogInfo("[%s] shown", m_screen);
    return r;
}

int CModeRoomTeamMgmtPane::OnUseItem(int itemCode, int count)
{
    // An allowed item goes on to the room screen's handling and not through UseModeItem, which
    // offers it as a stand-alone screen would.
    if (!IsModeTeamMgmtItem(static_cast<std::uint32_t>(itemCode)))
        return RefuseModeTeamMgmtItem(m_screen, m_refusal, itemCode);
    return CRoomTeamMgmtPane::OnUseItem(itemCode, count);
}

int CModeRoomTeamMgmtPane::OnPacket(int type, CInPacket& packet)
{
    // The room-state messages rebuild the local user from the season only
    // on the own saved team: here they are taken as they come.
    if (type == kModeSquadMessage || type == kModeRoomStateMessage)
        return 1;
    // An empty body has no sub-code to look at and is left to the base.
    if (type == kModeTeamEditReply && packet.GetRemaining() >= 1) {
        // The sub-code is only looked at: the position is put back, because the base reads the
        // message from its start.
        const std::uint32_t start = packet.GetReadPos();
        const std::uint8_t sub = packet.ReadU8();
        packet.SetReadPos(start);
        // The reduced handler's sub-codes go to the room's side records;
        // any other is taken without effect.
        if (sub != 2 && sub != 3 && sub != 4 && sub != 9 && sub != 16) {
            LogInfo("[%s] team edit %d taken", m_screen, sub);
            return 1;
        }
    }
    return CRoomTeamMgmtPane::OnPacket(type, packet);
}

void RegisterModeTeamMgmtPanes()
{
    // Each switch takes its own class only: the waiting-room forms derive
    // from the lobby's screens, and the lobby's switch must not bring one
    // of them back (nor the room's switch the lobby's screen).
    RegisterMainScreenSwitch(EMainScreen::AFCTeamMgmt, &IsExactly<CAFCTeamMgmtPane>,
                             &NewTeamMgmt<CAFCTeamMgmtPane>);
    RegisterMainScreenSwitch(EMainScreen::WorldCupPveTeamMgmt, &IsExactly<CWorldCupPveTeamMgmtPane>,
                             &NewTeamMgmt<CWorldCupPveTeamMgmtPane>);
    RegisterMainScreenSwitch(EMainScreen::WaitingRoomAFCTeamMgmt,
                             &IsExactly<TAFCTeamMgmtPaneUnSave<CWaitingRoomPane>>,
                             &NewTeamMgmt<TAFCTeamMgmtPaneUnSave<CWaitingRoomPane>>);
    RegisterMainScreenSwitch(EMainScreen::WaitingRoomWorldCupPveTeamMgmt,
                             &IsExactly<TWorldCupPveTeamMgmtPaneUnSave<CWaitingRoomPane>>,
                             &NewTeamMgmt<TWorldCupPveTeamMgmtPaneUnSave<CWaitingRoomPane>>);
}
