// The room team management screen's commands: the player swap, recovery
// with LP, loading a stored tactic set and item use, and the server's
// answers to them (64 sub-codes 2, 3, 19, 24 and 27, 141, 89).
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/rooms/matchentrypanes.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/team/parts/leaguegrade.h"
#include "client/screens/team/teameditmsg.h"
#include "client/screens/team/teameditreply.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/screens/team/parts/tmitemhost.h"
#include "client/screens/team/parts/tmitems.h"
#include "client/screens/team/parts/tmtext.h"
#include "client/ui/common/editdlg.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/text/stylefont.h"

#include <cstring>

namespace {


// Returns a pointer into the record's own player list, so callers can change the player in place.
// It is null when the id is not in the team, which every caller has to check before use.
OBMMPlayer* RtmFindPlayer(SUserTeamRecord& team, std::uint32_t id)
{
    for (OBMMPlayer& p : team.players)
        if (p.playerId == id)
            return &p;
    return nullptr;
}

// The name comes from the first source that has one: the player's display name, then the permanent
// data, then the bare number. A player may be passed as null; id 1234 with no name found gives
// "#1234".
std::u16string RtmPlayerName(OBMMPlayer const* p, std::uint32_t id)
{
    ZXStringW name = p ? p->displayName : ZXStringW();
    if (name.GetLength() == 0)
        if (COBPermanentData* data = COBPermanentData::GetInstance())
            name = data->MakePlayerName(static_cast<std::int32_t>(id));
    // The result is placed inside font markup by the system lines, so characters in a name must
    // not be read as tags.
    if (name.GetLength())
        return EscapeMarkupText(name.c_str());
    return LobbyFormat(u"#%d", static_cast<int>(id));
}

// Without a connection the message is dropped silently and the caller is not told. An empty body
// is allowed and goes out with length 0.
void RtmSend(std::uint16_t id, std::vector<std::uint8_t> const& body)
{
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(id, body.data(), body.size());
}

// The game type of a cup match.
constexpr int kTmCupGameType = 1;

} // namespace

// The leader is the user at position 0 of his slot's group. A local user who cannot be found does
// not lead, so the commands that test this stay closed.
bool CRoomTeamMgmtPane::LeadsGroup() const
{
    USERINFO* me = CGameContext::GetInstance()->FindMyUser();
    return me && SlotPosition(me->slot) == 0;
}

int CRoomTeamMgmtPane::SideOfUser(long usn) const { return TmSideOfUser(usn); }

// Only asks the server for the swap: the side stays as it is until OnTeamEditReply applies the
// answer. True means a request was put together and the pane is locked; false means nothing was
// sent. Both players must already be in the own side, and they must differ.
bool CRoomTeamMgmtPane::TrySwap(std::uint32_t target)
{
    if (m_ready || !LeadsGroup() || m_selectedPlayer == 0 || !m_sides[0])
        return false;
    OBMMPlayer* s = RtmFindPlayer(*m_sides[0], m_selectedPlayer);
    OBMMPlayer* o = RtmFindPlayer(*m_sides[0], target);
    if (!s || !o || s == o)
        return false;
    // The id is copied because the selection is dropped before the message is built.
    const std::uint32_t selected = m_selectedPlayer;
    // The lists lose the pick before the rules run.
    SelectPlayer(0);
    CGameContext& ctx = *CGameContext::GetInstance();
    // An empty string means the rules allow the swap; any other text is the reason, shown to the
    // user as it is.
    const std::u16string refusal =
        SwapRefusal(LineupCheckPlayerOf(*s), LineupCheckPlayerOf(*o), TmWorldTourMatch(), true);
    if (!refusal.empty()) {
        ShowMessageBox(refusal, 1);
        LogInfo("[CTeamMgmtPane] swap %u/%u refused", selected, target);
        return false;
    }
    // In match entry each player goes with the user who contributed him.
    INSTANTTEAM const* entry = m_matchEntryMode ? m_entryTeam.get() : nullptr;
    RtmSend(kTeamEditMessage, BuildSwapBody(ctx.gameType, 0, selected, target, entry ? entry->FindCoopValue(selected) : 0,
                                            entry ? entry->FindCoopValue(target) : 0));
    // The pane stays disabled while the request is open, so no second swap can start on the old
    // line-up. OnTeamEditReply enables it again when the swap's answer arrives, whether or not the
    // swap was applied.
    Enable(0);
    LogInfo("[CTeamMgmtPane] swap %u/%u requested (68/2)", selected, target);
    return true;
}

// The variant of TrySwap for a player who need not be in the own side yet. So only the selected
// player is looked up there, while the newcomer's data comes from the candidate and his owner from
// the caller. It works in match entry only and needs the entry team.
bool CRoomTeamMgmtPane::TrySwapCandidate(INSTANTPLAYER const& candidate, std::uint32_t owner)
{
    if (m_ready || !LeadsGroup() || m_selectedPlayer == 0 || !m_sides[0] || !m_matchEntryMode || !m_entryTeam)
        return false;
    OBMMPlayer* s = RtmFindPlayer(*m_sides[0], m_selectedPlayer);
    const std::uint32_t selected = m_selectedPlayer, target = candidate.PlayerId;
    if (!s || target == selected)
        return false;
    SelectPlayer(0);
    // A candidate the entry holds already (with an owner, or another card of
    // a footballer in its order) cannot come in a second time.
    COBPermanentData const* data = COBPermanentData::Published();
    // Without published permanent data every id counts as its own base id.
    const auto baseOf = [data](std::int32_t id) { return data ? data->BasePlayerIdOf(id) : id; };
    if (EntryCandidateTaken(*m_entryTeam, target, selected, baseOf)) {
        ShowMessageBox(Localized(kTmAlreadyInStarting), 1);
        LogInfo("[CTeamMgmtPane] candidate %u is in the entry already", target);
        return false;
    }
    // He comes from the reserve for the rules.
    SLineupCheckPlayer incoming = LineupCheckPlayerOf(candidate);
    // All his position codes are overwritten, so the place he holds in his own team has no
    // influence on the check.
    for (std::int16_t& c : incoming.codes)
        c = 33;
    const std::u16string refusal = SwapRefusal(LineupCheckPlayerOf(*s), incoming, TmWorldTourMatch(), true);
    if (!refusal.empty()) {
        ShowMessageBox(refusal, 1);
        LogInfo("[CTeamMgmtPane] swap %u/%u refused", selected, target);
        return false;
    }
    CGameContext& ctx = *CGameContext::GetInstance();
    RtmSend(kTeamEditMessage, BuildSwapBody(ctx.gameType, 0, selected, target, m_entryTeam->FindCoopValue(selected), owner));
    Enable(0);
    LogInfo("[CTeamMgmtPane] swap %u/%u of user %u requested (68/2)", selected, target, owner);
    return true;
}

// Player 0 stands for everyone, any other id for that one player. The cost is added up here from
// the local fatigue values, and AskAndSendRecovery takes over from there.
bool CRoomTeamMgmtPane::RecoverPlayers(std::uint32_t player)
{
    if (!RecoveryAllowed(LeadsGroup(), false, false)) {
        ShowMessageBox(Localized(kTmOwnTeamOnlyRecover), 1);
        return false;
    }
    if (!m_sides[0])
        return false;
    int cost = 0;
    CGameContext& context = *CGameContext::GetInstance();
    if (m_matchEntryMode && player == 0) {
        // Everyone's recovery in match entry: the group's candidates.
        const int group = context.GetMyGroup();
        // Counts users of the own group at positions 0 to 3, with all their team records, and
        // skips players whose first position is ePOS_LOCK or above. The shown side alone would not
        // do, because the candidates are spread over several users' records.
        for (auto const& e : context.users)
            if (SlotGroup(e.value.slot) == group && SlotPosition(e.value.slot) < 4)
                for (SUserTeamRecord const& r : e.value.teamRecords)
                    for (OBMMPlayer const& p : r.players)
                        if (p.positions[0] < ePOS_LOCK)
                            cost += RecoveryCost(p.status.fatigue);
    } else {
        // Outside match entry, or for a single player, the shown own side is enough. An id that is
        // not in it adds nothing, so the cost stays 0.
        for (OBMMPlayer const& p : m_sides[0]->players)
            if (player == 0 || p.playerId == player)
                cost += RecoveryCost(p.status.fatigue);
    }
    return AskAndSendRecovery(cost, player, false, static_cast<std::uint32_t>(m_sides[0]->profile.GetTeamId()));
}

bool CRoomTeamMgmtPane::LoadTacticSet(bool setA)
{
    if (!LeadsGroup()) {
        ShowMessageBox(Localized(kTmOwnTeamOnlyPosition), 1);
        return false;
    }
    // Team record 0 and the own league team hold the stored sets.
    CMyInfo* info = CMyInfo::GetInstance();
    if (m_ready || !TeamRecord0() || !info || !info->m_league)
        return false;
    return AskAndLoadTacticSet(setA, m_countdown.Over());
}

// UseTeamItem and OnUseItem both get their decision here, so an item is judged by the same rules
// on either path. The context is rebuilt on each call and so follows the current selection and
// room mode.
STmItemUse CRoomTeamMgmtPane::ItemRules(std::uint32_t code)
{
    CLeagueItemHost host;
    STmItemContext c = TmScreenItemContext(false, m_matchEntryMode, m_selectedPlayer);
    c.multiPlayRoom = m_multiPlay;
    // A cup match against the computer.
    c.singleCupMatch = !m_multiPlay && CGameContext::GetInstance()->gameType == kTmCupGameType;
    return TmUseItem(code, c, host);
}

bool CRoomTeamMgmtPane::UseTeamItem(std::uint32_t code, std::uint32_t serial, bool category70)
{
    const STmItemUse use = ItemRules(code);
    // Both conditions are needed to stop the item. A result without the cleared flag, or no result
    // at all, still goes to the server.
    if (use.result && use.cleared) {
        LogInfo("[CTeamMgmtPane] item %u not used", code);
        return false;
    }
    RtmSend(kItemUseMessage, BuildItemUseBody(code, serial, category70, use.appended));
    LogInfo("[CTeamMgmtPane] item %u used (89)", code);
    return true;
}

int CRoomTeamMgmtPane::OnUseItem(int itemCode, int count)
{
    return OfferItemUse(itemCode, count, ItemRules(static_cast<std::uint32_t>(itemCode)));
}

// Follows RecoverPlayers' convention: 0 clears the whole side, any other id just that player.
void TmClearFatigue(SUserTeamRecord& side, std::uint32_t player)
{
    for (OBMMPlayer& p : side.players)
        if (player == 0 || p.playerId == player)
            p.status.fatigue = 0;
}

// The packet carries the same id form, with 0 for everyone. Fatigue is cleared before the redraw
// so that the lists show the recovered values, and the reset message then goes out with an empty
// body.
void CRoomTeamMgmtPane::OnRecoveryDone(CInPacket& in)
{
    const std::uint32_t player = in.ReadU32();
    if (m_sides[0])
        TmClearFatigue(*m_sides[0], player);
    RefreshOwnSide();
    RtmSend(kTmFatigueResetMessage, {});
    LogInfo("[CTeamMgmtPane] recovery done for %u", player);
}

void CRoomTeamMgmtPane::OnItemPoolAnswer(CInPacket& in)
{
    std::uint8_t state[16];
    // The block is not used, but it must be read to bring the packet to the kind byte behind it.
    in.ReadBytes(state, sizeof state);
    const std::uint8_t kind = in.ReadU8();
    switch (kind) {
    case 5:
    case 6: {
        // This value and the byte after the player id are read only to keep the packet's fields in
        // step.
        in.ReadU32();
        const std::uint32_t player = in.ReadU32();
        in.ReadU8();
        LogInfo("recv ITEMPOOL_ACTIVATE_PLAYER_ITEM");
        m_selectedPlayer = player;
        RefreshOwnSide();
        break;
    }
    case 7:
    case 15: {
        const std::uint32_t code = in.ReadU32();
        // The check and TmApplyItemResult are both handed this packet after the code has been
        // read. Keep this order, since reading moves through the packet in sequence.
        if (!TmItemAnswerApplies(kind, in)) {
            LogInfo("[CTeamMgmtPane] item %u refused by the server", code);
            break;
        }
        CGameContext& ctx = *CGameContext::GetInstance();
        CLeagueItemHost host;
        // The list holds plain pointers and the context keeps ownership. It stays empty when there
        // is no own team.
        std::vector<INSTANTTEAM*> copies;
        if (ctx.ownTeam)
            copies.push_back(ctx.ownTeam.get());
        const STmItemResult r = TmApplyItemResult(code, in, copies, host);
        // The side on screen is a record apart from the own team, so a successful result has to be
        // carried over to it as well.
        if (m_sides[0] && r.result)
            TmMirrorItemAnswer(*m_sides[0], ctx.ownTeam.get(), code, r.player);
        if (!r.message.empty())
            ShowMessageBox(r.message, 1);
        // The selection goes before the redraw, so that the lists are not rebuilt with the old
        // pick still set.
        if (r.clearSelection)
            m_selectedPlayer = 0;
        if (r.refreshOwn)
            RefreshOwnSide();
        LogInfo("[CTeamMgmtPane] item %u answered (%d)", code, r.result);
        break;
    }
    case 11: {
        std::uint8_t dropped[64];
        in.ReadBytes(dropped, sizeof dropped);
        break;
    }
    default: break;
    }
}

// Hands the own team's co-op block on, and does nothing without an own team. The flag is 1 after
// two tactic sets were exchanged and 0 after a change of takers or players.
void CRoomTeamMgmtPane::SendCoopEntry(std::uint8_t flag)
{
    if (INSTANTTEAM* team = CGameContext::GetInstance()->ownTeam.get())
        RtmSend(kCoopEntryMessage, BuildCoopEntryBody(flag, *team));
}

// Puts the newcomer in the old player's place wherever the entry names him: the roles of the
// side's first tactic set, the co-op map, the team's player and its order. It runs after
// ApplyRoomTeamEdit, because the newcomer's data is looked up in the own side.
void CRoomTeamMgmtPane::TakeIntoEntry(std::uint32_t incoming, std::uint32_t outgoing, std::uint32_t owner)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    if (m_sides[0])
        for (std::uint32_t& role : m_sides[0]->tacticSets[0].roles)
            if (role == outgoing)
                role = incoming;
    INSTANTTEAM* team = ctx.ownTeam.get();
    if (!team)
        return;
    // The co-op map names the new player's owner in the old one's place.
    bool named = false;
    // Ends up one above the highest key in use: keys 0, 1 and 4 give 5, and an empty map gives 0.
    // It is needed only when the outgoing player had no entry to take over.
    std::uint8_t next = 0;
    for (auto& c : team->Coop.players) {
        if (c.value.playerId == outgoing) {
            c.value = SCoopCareerMatchInstantPlayer {incoming, owner};
            named = true;
        }
        next = std::max<std::uint8_t>(next, static_cast<std::uint8_t>(c.key + 1));
    }
    if (!named)
        team->Coop.players.SetAt(next, SCoopCareerMatchInstantPlayer {incoming, owner});
    team->Coop.active = 1;
    if (INSTANTPLAYER const* old = team->GetPlayer(outgoing)) {
        if (OBMMPlayer const* p = m_sides[0] ? RtmFindPlayer(*m_sides[0], incoming) : nullptr) {
            INSTANTPLAYER shown;
            shown.Fill(*p, false, nullptr, 0, true, 0);
            shown.PlayerId = incoming;
            // The newcomer takes over the position codes of the man he replaces. They must be
            // copied before ReplacePlayer, because "old" points at the team's own player.
            std::copy(std::begin(old->PositionCodes), std::end(old->PositionCodes), std::begin(shown.PositionCodes));
            team->ReplacePlayer(outgoing, 0, shown);
        }
        for (std::int32_t& id : team->Order)
            if (id == static_cast<std::int32_t>(outgoing))
                id = static_cast<std::int32_t>(incoming);
    }
    LogInfo("[CTeamMgmtPane] %u of user %u came into the entry for %u", incoming, owner, outgoing);
}

// ApplyRoomTeamEdit reads the answer and changes the side records; the rest acts on the effect it
// returns. The order matters: a newcomer is entered first, refusals are reported and the pane
// unlocked next, and only an applied edit goes on to messages, co-op data and redraws.
void CRoomTeamMgmtPane::OnTeamEditReply(std::uint8_t sub, CInPacket& in)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    SUserTeamRecord* const sides[2] = {m_sides[0] ? &*m_sides[0] : nullptr, m_sides[1] ? &*m_sides[1] : nullptr};
    STeamEditRoom room;
    room.sideOf = [this](long usn) { return SideOfUser(usn); };
    room.localUsn = ctx.LocalUsn();
    room.localLeads = LeadsGroup();
    room.matchEntryMode = m_matchEntryMode;
    // Searches the owner's records from the last to the first, so a later record wins when a
    // player is in several. Owner 0 or an unknown user gives null.
    room.ownerCopy = [&ctx](std::uint32_t owner, std::uint32_t player) -> OBMMPlayer const* {
        USERINFO* u = owner ? ctx.FindUser(static_cast<long>(owner)) : nullptr;
        if (u)
            for (auto r = u->teamRecords.rbegin(); r != u->teamRecords.rend(); ++r)
                for (OBMMPlayer const& p : r->players)
                    if (p.playerId == player)
                        return &p;
        return nullptr;
    };
    const STeamEditEffect e = ApplyRoomTeamEdit(sub, in, room, sides);
    if (e.incoming)
        TakeIntoEntry(e.incoming, e.outgoing, e.incomingOwner);
    if (e.missingPlayer)
        LogInfo("can't find user [%d/%d] to subs", static_cast<int>(e.a), static_cast<int>(e.b));
    // Only the leader sees this, and only for his own side. Stored set 1 is shown as A, any other
    // value as B.
    if (sub == kLoadSetSubCode && e.loadRefused && e.side == 0 && LeadsGroup())
        ShowMessageBox(TmText(u"<font color='blue'>전술세트 %c</font>를 불러올 수 없습니다.", "i",
                              e.stored == 1 ? u'A' : u'B'),
                       1);
    // Stands before the test for an applied edit, so a refused request unlocks the pane too.
    if (sub == kSwapSubCode || sub == kSetFormationSubCode)
        Enable(1);
    if (e.clearSelection)
        SelectPlayer(0);
    if (!e.applied)
        return;
    if (!e.box.empty())
        ShowMessageBox(e.box, 1);
    if (e.side == 1) {
        // Once set, the bonus mark is kept for later redraws; an answer without a bonus does not
        // take it back.
        if (e.bonus)
            m_opponentBonus = true;
        RefreshOpponentSide(m_opponentBonus);
        return;
    }
    if (e.bonus)
        m_ownBonus = true;
    // Match entry: the leader keeps team record 0's co-op block with the
    // side and hands it on (62).
    if (m_matchEntryMode && LeadsGroup() && ctx.ownTeam) {
        INSTANTTEAM& team = *ctx.ownTeam;
        if (sub == kKickTakersSubCode && team.Coop.active) {
            // The co-op block must hold the new takers before it is sent, since SendCoopEntry
            // builds its message from the own team.
            std::copy(std::begin(m_sides[0]->tacticSets[0].roles), std::end(m_sides[0]->tacticSets[0].roles),
                      std::begin(team.Coop.values));
            SendCoopEntry(0);
        }
        if (sub == kSwapTacticsSubCode) {
            // Both indexes must lie in 0 to 3, as they pick from kSetNames directly. Sets 0 and 2,
            // for example, announce the main tactic and the second reserve tactic.
            const int a = e.sets[0], b = e.sets[1];
            // The co-op entries and the tactic sets share their index, so they are exchanged
            // together to stay matched.
            std::swap(team.Coop.entries[a], team.Coop.entries[b]);
            std::swap(team.TacticSets[a], team.TacticSets[b]);
            SendCoopEntry(1);
            static char16_t const* const kSetNames[4] = {u"주전술", u"예비전술1", u"예비전술2", u"예비전술3"};
            const std::u16string na = Localized(kSetNames[a]), nb = Localized(kSetNames[b]);
            AddSystemLine(TmText(u"<font color='green'>%s</font>과 <font color='green'> %s</font>이(가) 교체되었습니다.",
                                 "ss", na.c_str(), nb.c_str()));
        }
    }
    // A guest's takers come from his leader: only then is his side redrawn.
    if (sub == kKickTakersSubCode && LeadsGroup())
        return;
    RefreshOwnSide();
    if (e.sideView)
        ShowOwnSideView();
    // Everyone in match entry sees the two players blink, but only the leader sends. By now
    // TakeIntoEntry has brought a newcomer into the co-op map, so the message includes him.
    if (sub == kSwapSubCode && m_matchEntryMode) {
        if (PMatchEntryMain* main = EntryMain())
            main->BlinkPlayers(e.a, e.b);
        // The leader hands the changed entry on.
        if (LeadsGroup() && ctx.ownTeam)
            SendCoopEntry(0);
    }
    if (sub == kSwapSubCode) {
        // The user may no longer be found; the line then appears with an empty manager name. The
        // same name is used for both players.
        USERINFO* u = ctx.FindUser(e.usn);
        const std::u16string manager = u ? EscapeMarkupText(u->name.c_str()) : std::u16string();
        SUserTeamRecord& own = *m_sides[0];
        AddSystemLine(TmText(u"%s님의 <font color='green'> %s</font>(이)가 %s님의 <font color='green'> "
                             u"%s</font>(으)로 변경되었습니다.",
                             "ssss", manager.c_str(), RtmPlayerName(RtmFindPlayer(own, e.a), e.a).c_str(),
                             manager.c_str(), RtmPlayerName(RtmFindPlayer(own, e.b), e.b).c_str()));
    }
    LogInfo("[CTeamMgmtPane] team edit %d applied to side %d", sub, e.side);
}
