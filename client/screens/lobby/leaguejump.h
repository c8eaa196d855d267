#pragma once
// The league jump context: the team choice that travels from the make-team
// screen to the request that carries it (a new team, message 103; a team
// change, message 70), possibly through the player-exchange or the
// super-league invitation screen.
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <vector>

class CPane;

constexpr std::uint16_t kJoinTeamMessage = 103;
constexpr std::uint16_t kJoinTeamReply = 119;
constexpr std::uint16_t kChangeTeamMessage = 70;
constexpr std::uint16_t kChangeTeamReply = 103;
constexpr std::uint16_t kCupBeginMessage = 109;
constexpr std::uint16_t kCupBeginReply = 120;
constexpr std::uint16_t kSeasonEndMessage = 105;
constexpr std::uint16_t kSeasonEndReply = 121;
constexpr std::uint16_t kRosterNoticeAckMessage = 107;
constexpr std::uint16_t kRosterNoticeAckReply = 123;
constexpr int kLeagueJumpTimeoutMs = 600000;
// The server feature under which the requests carry the league context's
// list.
constexpr int kLeagueListFeature = 34;
constexpr std::uint32_t kTeamChangeItem = 401100;

// The own team's league (from the static data) is the super league while
// feature 34 is on; false with the feature off, whatever the league.
bool IsSuperLeagueTeam(std::int32_t teamLeague, bool feature34);

class CLeagueJumpContext : public TAutoSingleton<CLeagueJumpContext> {
public:
    // A player taken along: two values sent, one kept.
    struct SEntry {
        std::uint32_t sent[2] = {};
        std::uint32_t kept = 0;
    };

    void SetEntries(std::vector<SEntry> const& entries) { m_entries = entries; }
    std::vector<SEntry> const& Entries() const { return m_entries; }

    // 103 for the pane, awaiting 119: u8 0, league, team, u8 entry count,
    // u8 flag, the entries' sent pairs from the last to the first, the
    // current team; for a special-team league the league context's list
    // (u8 count, the values, u8 completion flag).
    void SendJoinRequest(CPane* pane);
    // 70 for the pane, awaiting 103: league, team, item code; for a
    // special-team league the same list.
    void SendChangeTeamRequest(CPane* pane);
    // 109 for the pane, awaiting 120: the next season's league; with
    // feature 34 the league context's list.
    void SendNextSeasonRequest(CPane* pane);
    // 105 for the pane, awaiting 121. A super-league team asks once per
    // season (`seasonQuery` marks it; the entry of a running season clears
    // it); any other team on every call.
    void SendSeasonEndRequest(CPane* pane, bool superLeagueTeam);
    // 107 for the pane, awaiting 123 (the roster notice taken).
    void SendRosterNoticeAck(CPane* pane);

    std::int32_t league = 0;
    std::uint32_t team = 0;
    std::uint32_t currentTeam = 0;
    std::uint32_t itemCode = 0;
    std::uint8_t flag = 0;
    // The swaps' position changes (the player exchange's count).
    int positionChanges = 0;
    // The step the jump goes on with (0 the plain jump).
    int followUp = 0;
    // The season result was asked (feature 34 asks it once per season); the
    // season ended into a new super league.
    bool seasonQuery = false;
    bool superLeague = false;

private:
    std::vector<SEntry> m_entries;
};
