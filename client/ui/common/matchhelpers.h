#pragma once
// Helpers that judge a team before a match and report one after it, as far
// as they stand on their own: the result of a match from its goals and
// shoot-out, the texts of results and exit reasons, the least away value a
// uniform card grade keeps, the formation-screen marks and the co-op ban
// the server keeps as free data records, and the club league's limit of
// matches against one opponent; the squad counts before a match, the away
// adjustment of the user's side (message 68) and the room kind code.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/statblock.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct FreeData;
struct SCard;
class CCardPool;
class CGameContext;
class CPane;
class CSendPacket;
class OBMMPlayer;
class INSTANTPLAYER;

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
// The date-time the last item-use reply (89) the main bar handled carried;
// the main bar keeps it here, the club league's schedule is read at it.
void SetMainBarDateTime(SYSTEMTIME const& t);
SYSTEMTIME const& MainBarDateTime();
// 1 when the user may ask the club member `opponent` (a user number) for
// one more club-league match: the league runs at the main bar's date-time,
// both are in its standings and fewer matches than the limit were played
// against the opponent; else 0, with the reason logged.
int ClubLeagueMathcingCnt(std::uint32_t opponent);

// ---- squads before a match (the field and the bench: position codes up
// to 32 of tactic set 0)

// 1 when more than 11 players have more than one match of contract left,
// else -2.
int HasEnoughContractedPlayers(const ZList<OBMMPlayer>& squad);
// Field and bench players with fatigue 80 or more.
int CountExhaustedStarters(const ZList<OBMMPlayer>& squad);
int SumStarterInjuryStates(const ZList<OBMMPlayer>& squad);
// Player id to injury icon of each injured field or bench player; the
// map's size.
int GetStarterInjuryStates(std::map<std::uint32_t, int>& out, const ZList<OBMMPlayer>& squad);

// ---- the away values of the user's side

constexpr std::uint16_t kAwayAdjustmentMessage = 68;
constexpr std::uint16_t kAwayAdjustmentReply = 64;
constexpr std::uint8_t kAwayAdjustmentKind = 11;
constexpr int kAwayAdjustmentTimeoutMs = 600000;
constexpr std::uint16_t kFormationMarksMessage = 284;

// The first argument of the away bonus record; 0 without one.
int AwayBonusKind(FreeData const* record);
// The special modes no bonus applies in: a special match, room kind 3 with
// the world-cup flag word, mode 2, and the world-cup games.
bool IsSpecialAwayMode(const CGameContext& context);
// Message 68 for the game context's sides with the away bonus record and
// the user's cards; the entries written (the message is worth sending only
// with one or more). Raises and lowers the side's values as it goes.
int BuildAwayAdjustment(CGameContext& context, FreeData const* bonus, CCardPool& cards, bool request, bool keep,
                        CSendPacket& out);
// The same over the process's game context, free data and cards; sent by
// the screen, awaiting reply 64.
void SendAwayAdjustment(CPane* screen, bool request, bool keep);
// The quick-match form: no message; a bonus of 1 or 2 first puts every
// player at away value 4 and fatigue 0.
void ApplyAwayAdjustment(CGameContext& context, FreeData const* bonus, CCardPool& cards, bool keep);
void ApplyAwayAdjustment(bool keep);
// A bonus of 1 to 3 adds 1 to each attribute of every player of the side.
void ApplyAwayBonus(CGameContext& context, FreeData const* bonus);
void ApplyAwayBonus();

// The formation-mark record with the mask's bits added (a missing record
// counts 0; the other fields kept).
FreeData WithFormationMarks(FreeData const* record, std::uint32_t mask);
// Stores that record and sends it (message 284).
void SetFormationMarks(std::uint32_t mask);

// 4 in mode 2, 5 in a world-cup game, 7 in room kind 6, 8 in mode 6, else 0.
int GetRoomKindCode(const CGameContext& context);

// With more than 15 pairs {player id, pool key}: 1 when, from the last pair
// to the first, each pool exists and holds a usable best card of the
// player; 0 at the first that fails, and 0 for 15 pairs or fewer.
int HasUsableCardsForAll(const ZMap<std::int32_t, ZList<SCard>, std::int32_t>& pools,
                         const std::vector<std::pair<std::uint32_t, std::int32_t>>& pairs);

// One player of a 3D player view: the name, eight values (the first the
// player id; the others as the screens that fill the record use them, the
// fifth 2 and the seventh -1 when made) and the attribute block.
struct S3DPlayerInfo
{
    ZXStringW name;
    std::uint32_t playerId = 0;
    std::int32_t values[7] = {0, 0, 0, 2, 0, -1, 0};  // values 2 to 8
    OBPlayerVarAttrAndPosition attributes {};
};
using InstantPlayerMap = ZMap<std::int32_t, ZRef<ZRefCountedDummy<INSTANTPLAYER>>, std::int32_t>;
// Every player of the map, the selected one first, the others in the map's
// order.
void BuildS3DPlayerList(const InstantPlayerMap& players, std::vector<S3DPlayerInfo>& out, std::uint32_t selected);

