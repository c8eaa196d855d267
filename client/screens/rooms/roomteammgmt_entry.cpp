// The room team management screen's squad commands: best position, the
// tactic-set menu and the requests after a change of tactic sets.
#include "client/screens/rooms/roomteammgmt.h"
#include "client/screens/team/tacticslot.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/session.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/rooms/matchentrypanes.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"

namespace {

// With no server connection the body is dropped silently, so a caller's local changes stand
// although no request went out.
void RteSend(std::vector<std::uint8_t> const& body)
{
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kTeamEditMessage, body.data(), body.size());
}

} // namespace

// The tests run in order of precedence: a world tour match wins over the region, and the region
// over multiPlay. Regions 0 to 7 lead to Fellowship, so (false, 7, true) gives Fellowship while
// (false, 8, true) gives MultiPlay.
EMainScreen TeamMgmtLeaveScreen(bool worldTourMatch, std::uint32_t expeditionRegion, bool multiPlay)
{
    if (worldTourMatch)
        return EMainScreen::WorldTourLobby;
    if (expeditionRegion <= 7)
        return EMainScreen::Fellowship;
    return multiPlay ? EMainScreen::MultiPlay : EMainScreen::LeaguePlay;
}

bool CRoomTeamMgmtPane::BestPosition()
{
    if (!LeadsGroup()) {
        ShowMessageBox(Localized(kTmOwnTeamOnlyPosition), 1);
        return false;
    }
    CGameContext& ctx = *CGameContext::GetInstance();
    INSTANTTEAM* team = ctx.ownTeam.get();
    // The ready test stands first, so a ready team is not rearranged here. The requests below are
    // built from the team that ArrangeBestPositions has just worked on, so they have to follow it.
    if (m_ready || !ArrangeBestPositions(team))
        return false;
    RteSend(BuildFormationChange(*team, 0, ctx.gameType, false));
    RteSend(BuildRoomTacticsBody(*team));
    SendSideTakers();
    UpdateAll();
    LogInfo("[CTeamMgmtPane] best position (68/3, 68/19, 68/4)");
    return true;
}

// Turns the open tab into the user key of the manager at that place in the group: base slot plus
// tab, so base 5 and tab 2 ask for slot 7. The result 0 means no partner and must not be passed on
// to ApplyEntry, where 0 asks for the best-position entry.
long CRoomTeamMgmtPane::SelectedTabPartner()
{
    PMatchEntrySub* sub = EntrySub();
    const int tab = sub ? sub->GetTabCode() : kMatchEntryOpponentTab;
    const std::uint8_t base = GetTeamBaseSlot(CGameContext::GetInstance()->GetMySlot());
    if (tab < 0 || tab >= 4 || base == kNoSlot)
        return 0;
    const long usn = CGameContext::GetInstance()->GetUserKeyBySlot(std::uint8_t(base + tab));
    return usn > 0 ? usn : 0;
}

bool CRoomTeamMgmtPane::ApplyEntry(long partner)
{
    if (!LeadsGroup()) {
        ShowMessageBox(Localized(kTmLeaderOnlyPosition), 1);
        return false;
    }
    CGameContext& ctx = *CGameContext::GetInstance();
    if (m_ready || !m_sides[0])
        return false;
    std::vector<CGameContext::SCoopEntryPlayer> chosen;
    // The side has not been touched up to here, so an entry that cannot be made leaves it as it
    // was.
    if (!ctx.FillCoopEntry(partner, &chosen)) {
        LogInfo("[CTeamMgmtPane] the entry of %ld cannot be made", partner);
        return false;
    }
    // The side shows the entry: its players and takers.
    INSTANTTEAM& team = *ctx.ownTeam;
    m_sides[0]->players.RemoveAll();
    for (CGameContext::SCoopEntryPlayer const& c : chosen)
        m_sides[0]->players.AddTail(c.player);
    // Only the roles of set 0 are taken over, and before SendTakersOf below, which is given the
    // side's record and not the team.
    std::copy(std::begin(team.TacticSets[0].roles), std::end(team.TacticSets[0].roles),
              std::begin(m_sides[0]->tacticSets[0].roles));
    RteSend(BuildFormationChange(team, 0, ctx.gameType, false));
    SendCoopEntry(1);
    RteSend(BuildRoomTacticsBody(team));
    SendTakersOf(*m_sides[0]);
    RefreshOwnSide();
    UpdateAll();
    PMatchEntrySub* sub = EntrySub();
    if (partner == 0) {
        AddSystemLine(BestPositionChatLine());
        if (sub)
            sub->SetReplaceAllState(true);
    } else {
        // A key with no user behind it still gets its chat line, built with an empty name.
        USERINFO* u = ctx.FindUser(partner);
        AddSystemLine(ReplaceAllChatLine(u ? std::u16string(u->name.c_str(), static_cast<std::size_t>(u->name.GetLength()))
                                           : std::u16string()));
        if (sub)
            sub->SetReplaceAllState(false);
    }
    LogInfo("[CTeamMgmtPane] entry of %ld applied (68/3, 62, 68/19, 68/4)", partner);
    return true;
}

// An empty result means there is nothing to offer: a user who does not lead the group is told why,
// a ready one is not.
std::vector<STacticSetMenuEntry> CRoomTeamMgmtPane::TacticSetMenuEntries()
{
    if (!LeadsGroup()) {
        ShowMessageBox(Localized(kTmOwnTeamOnlyPosition), 1);
        return {};
    }
    if (m_ready)
        return {};
    return StoredSetMenu(false);
}

bool CRoomTeamMgmtPane::RunTacticSetEntry(ETacticSetCommand command)
{
    switch (command) {
    case ETacticSetCommand::LoadA: return LoadTacticSet(true);
    case ETacticSetCommand::LoadB: return LoadTacticSet(false);
    // The saves belong to the stand-alone screen.
    default: return false;
    }
}

// The screen is brought up to date first, then the requests go out. SendSideTakers stands outside
// the test for an own team, so it runs without one too.
void CRoomTeamMgmtPane::OnTacticSetChanged()
{
    ShowOwnSideView();
    RefreshOwnSide();
    CGameContext& ctx = *CGameContext::GetInstance();
    if (INSTANTTEAM* team = ctx.ownTeam.get()) {
        RteSend(BuildFormationChange(*team, 0, ctx.gameType, false));
        RteSend(BuildRoomTacticsBody(*team));
    }
    SendSideTakers();
}

void CRoomTeamMgmtPane::ShowSquadButtons()
{
    CMyInfo* info = CMyInfo::GetInstance();
    if (CPane* best = PaneAt({kTmOwn, kTmOwnBench, kTmBestPosition}))
        best->Show(LeadsGroup() ? 1 : 0, 0);
    if (CPane* sets = PaneAt({kTmOwn, kTmOwnBench, kTmTacticSetButton}))
        sets->Show(info && info->m_league ? 1 : 0, 0);
}

bool CRoomTeamMgmtPane::ChangeFormation(int delta)
{
    return RequestFormationChange(CGameContext::GetInstance()->ownTeam.get(), delta, m_ready);
}
