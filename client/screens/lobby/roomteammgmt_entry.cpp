// The room team management screen's squad commands: best position, the
// tactic-set menu and the requests after a change of tactic sets.
#include "client/screens/lobby/roomteammgmt.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/session.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/popupmenu.h"

namespace {

// Without a connection the body is dropped silently, so a return from here does not prove that
// anything was sent.
void RteSend(std::vector<std::uint8_t> const& body)
{
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kTeamEditMessage, body.data(), body.size());
}

// A stored set (four blocks) holds nothing.
bool RteStoredEmpty(SUserTeamRecord const& team, int first)
{
    // A formationId of 0 marks an unused set, and one used set among the four makes the whole
    // block count as filled. With first = 4 the loop looks at sets 4 to 7.
    for (int i = first; i < first + 4; ++i)
        if (team.tacticSets[i].formationId != 0)
            return false;
    return true;
}

} // namespace

// The order of the tests decides: a world tour match wins over the region, and the region over
// multiPlay. Region 7 with multiPlay set gives Fellowship, region 8 gives MultiPlay.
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
    // These two cases end quietly, while the checks around them tell the user why nothing happens.
    if (m_ready || !team)
        return false;
    if (!HasSubstitutesFor(*team, 0)) {
        ShowMessageBox(Localized(kTmTooFewSubstitutes), 1);
        return false;
    }
    if (!team->ArrangeSquad(true, 0))
        return false;
    // Both bodies are built from the team after ArrangeSquad has changed it. Built earlier, they
    // would carry the old line-up.
    RteSend(BuildFormationChange(*team, 0, ctx.gameType, false));
    RteSend(BuildRoomTacticsBody(*team));
    SendKickTakers();
    UpdateAll();
    LogInfo("[CTeamMgmtPane] best position (68/3, 68/19, 68/4)");
    return true;
}

// An empty list means there is nothing to offer. Only the user who does not lead the group gets a
// message; the other refusals are silent.
std::vector<STacticSetMenuEntry> CRoomTeamMgmtPane::TacticSetMenuEntries()
{
    if (!LeadsGroup()) {
        ShowMessageBox(Localized(kTmOwnTeamOnlyPosition), 1);
        return {};
    }
    CMyInfo* info = CMyInfo::GetInstance();
    if (m_ready || !m_sides[0] || !info || !info->m_league)
        return {};
    // Stored set A follows the four current sets, B follows A.
    SUserTeamRecord const& own = info->m_teamRecord;
    // Sets 0 to 3 are the current ones, so A covers 4 to 7 and B covers 8 to 11.
    return TacticSetMenu(false, RteStoredEmpty(own, 4), RteStoredEmpty(own, 8));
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

// Sends the same requests as BestPosition but arranges nothing. Without an own team the two squad
// bodies are left out, while the kick takers are still sent.
void CRoomTeamMgmtPane::OnTacticSetChanged()
{
    RefreshOwnSide();
    CGameContext& ctx = *CGameContext::GetInstance();
    if (INSTANTTEAM* team = ctx.ownTeam.get()) {
        RteSend(BuildFormationChange(*team, 0, ctx.gameType, false));
        RteSend(BuildRoomTacticsBody(*team));
    }
    SendKickTakers();
}

// Each button is skipped if its pane is not there. The tactic-set button depends on the league
// alone, so a user who does not lead the group can still see it and is turned away in
// TacticSetMenuEntries.
void CRoomTeamMgmtPane::ShowSquadButtons()
{
    CMyInfo* info = CMyInfo::GetInstance();
    if (CPane* best = PaneAt({kTmOwn, kTmOwnBench, kTmBestPosition}))
        best->Show(LeadsGroup() ? 1 : 0, 0);
    if (CPane* sets = PaneAt({kTmOwn, kTmOwnBench, kTmTacticSetButton}))
        sets->Show(info && info->m_league ? 1 : 0, 0);
}
