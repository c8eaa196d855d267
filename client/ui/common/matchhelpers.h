#pragma once
// Helpers that judge a team before a match and report one after it, as far
// as they stand on their own: the result of a match from its goals and
// shoot-out, the texts of results and exit reasons, the least away value a
// uniform card grade keeps, the formation-screen marks and the co-op ban
// the server keeps as free data records, and the club league's limit of
// matches against one opponent.
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>

struct FreeData;

constexpr std::int32_t kAwayBonusFreeData = 197;
constexpr std::int32_t kFormationMarksFreeData = 10012;
constexpr std::int32_t kCoopBanFreeData = 10022;
constexpr int kCoopBanCapSeconds = 600;

// 0 won, 1 drew, 2 lost; a draw that went to a shoot-out is won or lost by
// the shoot-out.
int MatchResultOf(int goalsFor, int goalsAgainst, bool shootOut, int shootOutFor, int shootOutAgainst);
// "Won", "Drew", "Lost"; empty outside 0 to 2.
char const* MatchResultText(int result);
// The exit reason's log text (0 "Game over" to 6); empty outside.
char const* ExitReasonText(int reason);

// The least away value a counting uniform card of the grade keeps (grades
// 0 to 9); 0 outside.
int MinimumAwayValue(int grade);

// Formation-screen marks: bits 0 to 5 of the record's decimal text.
bool HasAllFormationMarks(FreeData const* record);
bool HasFormationMark(FreeData const* record, std::uint32_t mask);

// The seconds a co-op ban has left at `now`, at most 600: 0 without a
// record, with a text that is not 14 digits (no ban) or once it ended.
int CoopBanRemainingSeconds(FreeData const* record, SYSTEMTIME const& now);
std::u16string CoopBanText(int remainingSeconds);
// False (after a box with the time left) while the user's co-op ban runs at
// the server's time; true otherwise.
bool CheckCoopBan();

// Matches allowed against one opponent in the club league: 3 for a club of
// at most 10 club-league members, 2 up to 20, else 1.
int ClubLeagueMatchLimit(int members);
