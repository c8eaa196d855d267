// The league jump context's two requests.
#include "client/screens/lobby/leaguejump.h"

#include "client/data/managers/clientutil.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/panes/pane.h"

namespace {

// The league context's list: u8 count, the values, u8 completion flag.
void PutLeagueList(CSendPacket& p)
{
    std::vector<std::uint32_t> values;
    std::uint8_t complete = 0;
    LobbyHost().SpecialTeamList(values, complete);
    // The count travels in one byte, so the list is cut to its first 255 values: 300 values go out
    // as count 255 and 255 numbers, keeping count and data in step.
    const std::size_t n = values.size() > 255 ? 255 : values.size();
    p.WriteU8(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i)
        p.WriteU32(values[i]);
    p.WriteU8(complete);
}

void PutSpecialList(CSendPacket& p, std::int32_t league)
{
    // When the test fails nothing is written, not even a zero count, so the message simply ends
    // with the caller's last field.
    if (IsSpecialTeamEnabled(league, LobbyHost().IsFeatureOn(kLeagueListFeature)))
        PutLeagueList(p);
}

} // namespace

void CLeagueJumpContext::SendNextSeasonRequest(CPane* pane)
{
    CSendPacket p(kCupBeginMessage);
    // Unlike the join and change requests, this one asks the feature alone; no league is checked.
    if (LobbyHost().IsFeatureOn(kLeagueListFeature))
        PutLeagueList(p);
    if (pane)
        pane->SendPacket(p, kCupBeginReply, kLeagueJumpTimeoutMs);
}

void CLeagueJumpContext::SendJoinRequest(CPane* pane)
{
    CSendPacket p(kJoinTeamMessage);
    p.WriteU8(0);
    p.WriteU32(static_cast<std::uint32_t>(league));
    p.WriteU32(team);
    const std::size_t n = m_entries.size() > 255 ? 255 : m_entries.size();
    p.WriteU8(static_cast<std::uint8_t>(n));
    p.WriteU8(flag);
    // Testing before the decrement lets the unsigned index stop after 0: three entries go out as
    // 2, 1, 0, and an empty list writes none. Each entry's `kept` value stays local.
    for (std::size_t i = n; i-- > 0;) {
        p.WriteU32(m_entries[i].sent[0]);
        p.WriteU32(m_entries[i].sent[1]);
    }
    p.WriteU32(currentTeam);
    PutSpecialList(p, league);
    if (pane)
        pane->SendPacket(p, kJoinTeamReply, kLeagueJumpTimeoutMs);
}

void CLeagueJumpContext::SendChangeTeamRequest(CPane* pane)
{
    CSendPacket p(kChangeTeamMessage);
    p.WriteU32(static_cast<std::uint32_t>(league));
    p.WriteU32(team);
    p.WriteU32(itemCode);
    PutSpecialList(p, league);
    if (pane)
        pane->SendPacket(p, kChangeTeamReply, kLeagueJumpTimeoutMs);
}

bool IsSuperLeagueTeam(std::int32_t teamLeague, bool feature34) { return IsSpecialTeamEnabled(teamLeague, feature34); }

void CLeagueJumpContext::SendSeasonEndRequest(CPane* pane, bool superLeagueTeam)
{
    // Leaving before the mark below keeps a call without a pane from using up the season's one
    // request.
    if (!pane)
        return;
    // For a super-league team the first call sends and sets the mark; a second sends nothing, so
    // no reply follows it.
    if (!superLeagueTeam || !seasonQuery)
        pane->SendPacket(CSendPacket(kSeasonEndMessage), kSeasonEndReply, kLeagueJumpTimeoutMs);
    if (superLeagueTeam)
        seasonQuery = true;
}

void CLeagueJumpContext::SendRosterNoticeAck(CPane* pane)
{
    if (pane)
        pane->SendPacket(CSendPacket(kRosterNoticeAckMessage), kRosterNoticeAckReply, kLeagueJumpTimeoutMs);
}
