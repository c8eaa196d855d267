#pragma once
// The notices' host with the match team: the session's host, and the game
// context's match team with its players' conditions and its line-up check,
// which the league play screen's notices and the champions-league lobby's
// notices read.
#include "client/data/managers/instantteam.h"
#include "client/ui/notice/sessionnoticehost.h"

// A match-team player as the notices read him; `name` is the text their
// lists show (empty: a list stops at him).
SNoticePlayer NoticePlayerOf(const INSTANTPLAYER& p, const ZXStringW& name);
// The line-up check's answer as the notices number it: 1 valid, -1 too few
// players in the squad, -2 too few who can play, -3 no goalkeeper, -4 no
// goalkeeper who can play, -5 a starter who cannot play, -6 the spare
// tactics disagree.
int NoticeLineupResult(int code);

class CMatchTeamNoticeHost : public CSessionNoticeHost
{
public:
    using CSessionNoticeHost::CSessionNoticeHost;
    // 0 without a match team.
    int ValidateLineup() override;
    // In the order of the team's player map.
    std::vector<SNoticePlayer> MatchTeam() override;

protected:
    // In a champions-league season (game type 2) the game context's side
    // 0, which the season's lobby builds from its club; elsewhere the game
    // context's own team instance, or while no screen has set that up one
    // built from the league squad for the notices alone (the screens that
    // set it up go on finding none). Null without players.
    virtual const INSTANTTEAM* MatchTeamInstance();
    // The name the lists show: in a champions-league season the side's
    // own name for him; elsewhere his name with its card icon while the
    // league context holds him, else empty.
    virtual ZXStringW MatchPlayerName(const INSTANTPLAYER& p);

private:
    ZRef<INSTANTTEAM> m_built;
};
