#pragma once
// The match result record of messages 73, 80 and 328 as the result pages
// read it, the player evaluations that follow it in 328, and the rules of
// the evaluation and the result tabs that need no pane: the rewrite of the
// engine record after an abnormal end, the average change text, the best
// player and which tabs a match offers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CInPacket;
namespace Tarn {
struct CParMatch;
}

constexpr std::uint16_t kMatchRecordMessage = 328;
constexpr std::size_t kResultPlayerBytes = 224;
constexpr std::size_t kEvaluationPlayerBytes = 40;
constexpr int kTeamStatValues = 25;
constexpr int kStatGoals = 4;
constexpr int kStatShootOut = 16;

struct SResultTeamRecord {
    std::uint32_t teamId = 0;
    std::uint32_t values[2] = {};
    std::int32_t stats[kTeamStatValues] = {};
    std::vector<std::array<std::uint8_t, kResultPlayerBytes>> players;
    std::vector<std::array<std::uint8_t, 4>> extra;
};

struct SMatchResultRecord {
    std::uint32_t a = 0, b = 0;
    std::uint8_t c = 0, d = 0, e = 0;
    SResultTeamRecord teams[2];
    std::array<std::uint8_t, 76> block {};
    std::vector<std::array<std::uint8_t, 28>> goals;
    std::vector<std::array<std::uint8_t, 12>> cards;
    // The third list on the wire (8 bytes: side byte, u16 time at 2, player
    // at 4) holds the fourth event kind; the fourth list (12 bytes: time with
    // the side in its top bit, player on, player off) the substitutions. The
    // entry sizes decide which is which: a substitution names two players.
    std::vector<std::array<std::uint8_t, 8>> otherEvents;
    std::vector<std::array<std::uint8_t, 12>> substitutions;
};

// One player's evaluation (40 bytes on the wire; the unread parts dropped).
struct SEvaluationPlayer {
    std::uint32_t playerId = 0;
    std::uint16_t position = 0;
    float rating = 0;
    std::uint32_t best = 0;
};

// What 328 carries: the record, the three averages and both player lists.
struct SEvaluationData {
    SMatchResultRecord record;
    float average = 0, previous = 0, opponent = 0;
    std::vector<SEvaluationPlayer> mine, theirs;
};

// The one reader of the record (from field a to list 4). Negative goals,
// statistic 16 and the eleven checked values of each player entry are
// raised to 0. A count that runs past the body throws the packet read
// error (38); `out` is then left as it was.
void ReadMatchResultRecord(CInPacket& packet, SMatchResultRecord& out);
// The record's writer, field for field as the reader reads it.
class CSendPacket;
void WriteMatchResultRecord(CSendPacket& packet, SMatchResultRecord const& record);
// The whole of 328. `out` is replaced, not appended to, and only when the
// body was read whole.
void ReadEvaluationData(CInPacket& packet, SEvaluationData& out);

// After an abnormal end the user's team's goals and result in the engine
// record are rewritten (end codes 1, 6, 13: lost 0-3; 2, 4, 5, 12: drawn
// 0-0; 11: drawn 0-0 unless the user was behind). Returns whether the
// ratings are shown (end codes 0 and 8). League and battle matches are
// never rewritten and always shown.
bool ApplyEndCode(Tarn::CParMatch& match, bool userTeamSecond, bool leagueOrBattle);

// "<font color=red>(▲%2.1f)</font>", the grey dash or the blue down arrow.
constexpr char16_t kChangeUpText[] = u"<font color=red>(▲%2.1f)</font>";
constexpr char16_t kChangeSameText[] = u"<font color=gray>(-)</font>";
constexpr char16_t kChangeDownText[] = u"<font color=blue>(▼%2.1f)</font>";
std::u16string AverageChangeText(float difference);
// The last flagged player of the user's list, then of the opponent's (so
// the opponent's wins); null when none is flagged. `theirSide` tells which.
SEvaluationPlayer const* BestPlayer(SEvaluationData const& data, bool* theirSide = nullptr);

// Whether the team-record tab is offered: a simulated league match, the
// online room kind 3, or an engine record that ended normally.
bool TeamRecordTabOffered(bool simulatedLeague, bool onlineRoomKind3, Tarn::CParMatch const* match);
// The page a tab index shows: in room kind 5 the first tab is the
// home-and-away page (3).
int ResultTabPage(int tab, int roomKind);
