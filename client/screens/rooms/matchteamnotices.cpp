// The notices' host over the game context's match team.
#include "client/screens/rooms/matchteamnotices.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/screens/lobby/afcseason.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/parts/lineupcheck.h"

// Turns the match team into what the notices read: one flat record per player and one small number
// for the line-up check. ValidateLineup and MatchTeam both begin with MatchTeamInstance, which
// picks the team afresh on every call by game type, and both take null from it as no team,
// answering 0 and an empty list. MatchTeam then passes each player through MatchPlayerName and
// NoticePlayerOf.
SNoticePlayer NoticePlayerOf(const INSTANTPLAYER& p, const ZXStringW& name)
{
    SNoticePlayer n;
    n.playerId = p.PlayerId;
    n.slotCode = p.PositionCodes[0];
    n.injuries = p.Status.injury;
    n.warnings = p.Status.counters[4];
    n.fatigue = p.Status.fatigue;
    n.positionGroup = GetPositidaZuri(p.BaseStats.preferredPosition);
    n.matchesLeft = static_cast<std::int32_t>(p.BaseStats.termWord);
    n.statPoints = p.BaseStats.bonusPoints;
    n.nameWithIcon = name;
    return n;
}

int NoticeLineupResult(int code)
{
    if (code == kLineupValid)
        return 1;
    // The refusal codes form one run, so taking 256 off turns 255 into -1 and 250 into -6. A code
    // outside the run, such as 249, gives 0, the same answer as having no team.
    return code >= kLineupSpareTacticsDisagree && code <= kLineupSixteenPlayers ? code - 256 : 0;
}

const INSTANTTEAM* CMatchTeamNoticeHost::MatchTeamInstance()
{
    CGameContext* ctx = CGameContext::GetInstance();
    const INSTANTTEAM* team = nullptr;
    if (ctx->gameType == kAfcGameType) {
        team = &ctx->SideTeam(0);
    } else if (ctx->ownTeam) {
        team = ctx->ownTeam.get();
    } else if (std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext()) {
        // Held in the member so that the raw pointer outlives this call. The next call through
        // this branch replaces it, so callers must not keep the pointer.
        m_built = BuildFormationTeam(*league);
        team = m_built.get();
    }
    return team && team->Players.GetCount() != 0 ? team : nullptr;
}

ZXStringW CMatchTeamNoticeHost::MatchPlayerName(const INSTANTPLAYER& p)
{
    if (CGameContext::GetInstance()->gameType == kAfcGameType)
        return p.Name;
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league || !league->FindPlayer(p.PlayerId))
        return {};
    return GetPlayerNameWithIcon(static_cast<int>(p.PlayerId));
}

int CMatchTeamNoticeHost::ValidateLineup()
{
    const INSTANTTEAM* team = MatchTeamInstance();
    return team ? NoticeLineupResult(ValidateTeamInstance(*team)) : 0;
}

std::vector<SNoticePlayer> CMatchTeamNoticeHost::MatchTeam()
{
    std::vector<SNoticePlayer> out;
    const INSTANTTEAM* team = MatchTeamInstance();
    if (!team)
        return out;
    for (auto const& entry : team->Players)
        if (entry.value)
            out.push_back(NoticePlayerOf(entry.value->value, MatchPlayerName(entry.value->value)));
    return out;
}
