#pragma once
// The team management screen's commands as rules and request bodies: the
// player swap with its refusals, recovery with LP (135), formation steps
// (68/3), the swap request (68/2), the stored tactic sets' menu and load
// (68/27), and the chat lines of the co-op entry commands. The screen asks
// these and shows or sends what they answer.
#include "client/screens/squad/playermenu.h"
#include "client/screens/team/parts/lineupcheck.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class INSTANTTEAM;

constexpr std::uint16_t kRecoveryMessage = 135, kRecoveryReply = 141;
constexpr std::uint8_t kSwapSubCode = 2, kSetFormationSubCode = 3, kSaveTeamSubCode = 9, kRoomTacticsSubCode = 19,
                       kSwapTacticsSubCode = 24, kLoadSetSubCode = 27;
// A stored set's load waits this long for its answer (64).
constexpr int kTmLoadSetTimeoutMs = 600000;
// Fatigue from which a player cannot play.
constexpr int kSwapExhaustedFatigue = kLineupExhaustedFatigue;
// LP per started ten points of fatigue.
constexpr int kRecoveryLpPerStep = kFatigueStepLp;

// Whose rules a swap follows. Both refuse a goalkeeper with a field player
// on the pitch (or a field player standing in goal), a player in the
// locker, and a suspended or exhausted player coming onto the sheet:
//   TeamManagement: keeper, locker, cards, injury, exhaustion; a barred
//     player is refused when both are barred, or when he would move from
//     32 or above to 32 or below (or the other from 32 or below to 32 or
//     above), the comparisons inclusive;
//   Formation: locker, training, keeper, cards, exhaustion; a barred
//     player is refused when the other stands at 32 or below.
enum class ESwapRules { TeamManagement, Formation };
// The refusal text of swapping s (the selected or dragged player) with o
// (the clicked or target one), checked on their codes in tactic set `set`;
// empty when the swap may go. `worldTourMatch` switches the ordinary card
// rule for the world tour's, which team management checks only on room
// screens.
std::u16string SwapRefusal(SLineupCheckPlayer const& s, SLineupCheckPlayer const& o, bool worldTourMatch,
                           bool roomScreen, ESwapRules rules = ESwapRules::TeamManagement, int set = 0);

// A partner's candidate that match entry cannot take for the pick: one
// other than the pick whose owner is in the entry already, or one of
// another base player than the pick's whose base player stands in the
// entry's order. `baseOf` gives a player's base player id.
bool EntryCandidateTaken(INSTANTTEAM const& entry, std::uint32_t candidate, std::uint32_t selected,
                         std::function<std::int32_t(std::int32_t)> const& baseOf);

// Whether a click on a list item starts a swap at all: not while ready,
// only for the group's leader, and with a player selected.
inline bool SwapClickCounts(bool ready, bool leader, std::uint32_t selected)
{
    return !ready && leader && selected != 0;
}

// 68/2: u8 game kind, u8 apply, u8 2, u32 selected, u32 target, u8 set 0,
// u32 owner of each (0 outside match entry).
std::vector<std::uint8_t> BuildSwapBody(std::uint8_t gameKind, std::uint8_t apply, std::uint32_t selected,
                                        std::uint32_t target, std::uint32_t selectedOwner,
                                        std::uint32_t targetOwner);

// (fatigue + 9) / 10 x 100 LP.
int RecoveryCost(int fatigue);
// Only the group's leader recovers, or anyone on a stand-alone screen in
// match-entry mode.
inline bool RecoveryAllowed(bool leader, bool matchEntryMode, bool standalone)
{
    return leader || (matchEntryMode && standalone);
}
// The team serial 135 names: 0 for a preset team outside game kinds 2 and
// 3, else the team record's.
std::uint32_t RecoveryTeamSerial(bool presetTeam, std::uint8_t gameKind, std::uint32_t serial);
// 135: u8 game kind, u8 stand-alone, u32 team serial, u32 player (0 all),
// u32 team id.
std::vector<std::uint8_t> BuildRecoveryBody(std::uint8_t gameKind, bool standalone, std::uint32_t teamSerial,
                                            std::uint32_t playerId, std::uint32_t teamId);
// The confirmation of one player's (all == false) or every player's
// recovery for `cost` LP, with thousands separators.
std::u16string RecoveryQuestion(int cost, bool all);

// Formation previous (-1) and next (+1) stay between 1 and the number of
// formations.
inline bool FormationStepAllowed(int current, int delta, int formations)
{
    const int next = current + delta;
    return next >= 1 && next <= formations;
}
// 68/3: u32 formation id, u8 set, u8 n, n x (u32 player, u8 code).
std::vector<std::uint8_t> BuildSetFormationBody(std::uint8_t gameKind, std::uint8_t apply, std::uint32_t formationId,
                                                std::uint8_t set,
                                                std::vector<std::pair<std::uint32_t, std::uint8_t>> const& players);
// The formation request of a team: `delta` applied to set 0's formation,
// each player's new set-0 code taken from a copy with the formation's
// positions applied; the team itself is left as it was.
std::vector<std::uint8_t> BuildFormationChange(INSTANTTEAM const& team, int delta, std::uint8_t gameKind,
                                               bool standalone);

// 68/9 (stand-alone screens, reply 64): u16 n, n x (u32 player, u8 low
// byte of the set-0 code, the four current u16 codes), then set 0's block.
std::vector<std::uint8_t> BuildSaveTeamBody(INSTANTTEAM const& team, std::uint8_t gameKind);
// 68/19 (rooms; game kind written as 0, apply 0): the four tactic blocks
// (536 bytes), u16 n, n x (u32 player, the four current u16 codes).
std::vector<std::uint8_t> BuildRoomTacticsBody(INSTANTTEAM const& team);

// Best position needs a full bench: at least five substitutes (code 32)
// in the tactic set.
bool HasSubstitutesFor(INSTANTTEAM const& team, int set);

// The tactic-set menu: stand-alone screens offer the two saves, every
// screen the two loads (disabled while the stored set is empty).
enum class ETacticSetCommand { SaveA, SaveB, LoadA, LoadB };
struct STacticSetMenuEntry {
    ETacticSetCommand command;
    std::u16string text;
    bool enabled = true;
};
std::vector<STacticSetMenuEntry> TacticSetMenu(bool standalone, bool storedAEmpty, bool storedBEmpty);
// "<font color='blue'>전술 세트 %s</font>를 불러오시겠습니까?" for 'A' or 'B'.
std::u16string LoadSetQuestion(bool setA);
// 68/27 (apply 0, u8 1 for A, 2 for B); empty once the countdown is over.
std::vector<std::uint8_t> BuildLoadSetBody(std::uint8_t gameKind, bool setA, bool countdownOver);

// The chat lines after the co-op entry commands; the partner's name is the
// user's own text, escaped.
std::u16string BestPositionChatLine();
std::u16string ReplaceAllChatLine(std::u16string const& partnerName);

// Refusal texts of the commands.
extern char16_t const kTmOwnTeamOnlyRecover[];
extern char16_t const kTmNothingToRecover[];
extern char16_t const kTmOwnTeamOnlyPosition[];
extern char16_t const kTmLeaderOnlyPosition[];
extern char16_t const kTmTooFewSubstitutes[];
extern char16_t const kTmAlreadyInStarting[];
