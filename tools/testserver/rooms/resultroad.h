#pragma once
// The server's side of the result screen: the match result record it
// sends in 328 (built byte by byte apart from the client), the answers to
// the leave (54) and continue (117) requests, the co-op block of 57 and the
// bonus of 152; a responder that answers a readable match report (80) with
// 328 and the leave requests with 44.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/testserver/rooms/computerroom.h"
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/userrecords.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

struct EvaluationEntry {
    std::uint32_t playerId = 0;
    std::uint16_t position = 0;
    float rating = 0;
    std::uint32_t best = 0;
};
// The team statistic the engine counts the shoot-out's goals in.
constexpr int kShootOutStat = 12;
struct EvaluationRecord {
    std::uint32_t teamIds[2] = {20, 21};
    std::int32_t stats[2][25] = {};
    // Players per side (224-byte entries, the first i32 the player id and
    // the i32 at offset 16 the given value).
    std::vector<std::int32_t> playerValues[2];
    std::uint8_t goals = 0;
    float averages[3] = {};
    std::vector<EvaluationEntry> mine, theirs;
};
Bytes EvaluationBody(const EvaluationRecord& r);
// The evaluation a game server gives the played match of an after-match
// report: both teams, the score, and a rating for every player who took
// part (6.0, one point a goal, half an assist, a quarter a shot on goal,
// half a save, a tenth a tackle won, a fiftieth a pass completed, at most
// 10: a keeper who saved or a midfielder who passed is not rated as one
// who stood by), the user's side (the report's first) as "mine", each side's
// average and the best player (the first of the highest rating).
EvaluationRecord EvaluationFromMatch(const MatchRecordSummary& s);
// "score 2:1, ratings 0/1029=7.0 ... 1/1043=6.2 ...", as the client's
// result screen logs what it shows.
std::string EvaluationLine(const EvaluationRecord& r);
OutMessage MakeEvaluation(const EvaluationRecord& r);
// 57: u8 A, u8 B, u8 state, u8 row count and rows of 5 u32 and a u8, u8
// value count and u32 values.
OutMessage MakeCoopResultInfo(std::uint8_t state, std::uint8_t rows, std::uint8_t values);
// 152: u8 flag 0, u32 points.
OutMessage MakePlayerBonus(std::uint32_t points);

// The first team's result: 0 won, 1 lost, 2 drawn; a level score is
// decided by the shoot-out, as the engine's record decides it.
std::uint8_t FirstTeamResult(const EvaluationRecord& r);
// 84, the server's score of the match as the result screen reads it: u32
// team A, team B, goals A, goals B, shoot-out A, shoot-out B and u8 the
// user's result (0 won, 1 lost, 2 drawn; a level score decided by the
// shoot-out). The record's first team is the user's; it is team A unless
// userTeamFirst is false.
OutMessage MakeMatchScore(const EvaluationRecord& r, bool userTeamFirst = true);
// The world-tour reward the room's result sends.
constexpr std::uint32_t kRoomWorldTourReward = 1200;
// 215: the world-tour reward value.
OutMessage MakeWorldTourReward(std::uint32_t value);
// 48 of a co-op room: kind 2, a user left.
OutMessage MakeCoopUserLeft(std::uint32_t userKey);
// What the server sends the result screen after the evaluation (328): the
// score (84), the world-tour reward (215) and the season end notice
// (116), and in a co-op game the co-op reward (58). The screen decides
// what each shows.
std::vector<OutMessage> ResultPushes(const EvaluationRecord& r, bool coop, std::uint32_t worldTourReward,
                                     const Bytes& ownTeam = {});
// "84 score 2:1 (result 0), 215 reward 1200, 116" as the room logs them.
std::string ResultPushesLine(const EvaluationRecord& r, bool coop, std::uint32_t worldTourReward);

// 137, the match's reward settlement, for a plain room match: no growth
// entries; experience for completing (30) and winning (20); LP base pay
// 500, star 50, difficulty 100, streak 20, and world-tour (40) and
// fellowship (30) values such a match does not count; the manager's new
// experience `managerExperience` plus what was earned; GP 1500; the star
// flag; no item, not a world-tour match, the score kept.
struct Settlement {
    std::int32_t block[29] = {};
    std::uint32_t gp = 1500;
    std::uint8_t star = 1;
    std::int32_t experience = 0, lp = 0;  // the totals a plain match shows
};
Settlement SettlementOfMatch(const EvaluationRecord& r, std::uint32_t managerExperience, bool roomMatch = false);
OutMessage MakeSettlement(const Settlement& s);
// "experience 50, LP 670, manager experience 1250" as the room logs it.
std::string SettlementLine(const Settlement& s);

// The card a gift box gives: id 9100 + the box, serial 1, grade 2, 30
// games, priced 45000 at rate 50.
CardRecord GiftBoxCard(std::uint8_t chosen, std::uint32_t player);
// 235, a gift box's result: the chosen box, the other two boxes' players
// (each with a price of 30000 and rate 50), code 0 and the won card of
// `player`.
OutMessage MakeGiftBoxResult(std::uint8_t chosen, std::uint32_t player, std::uint32_t other1, std::uint32_t other2);
// The sample players the room's gift boxes hold: the won card's and the
// two shown in the other boxes.
constexpr std::uint32_t kGiftBoxPlayer = 1030, kGiftBoxOther1 = 1047, kGiftBoxOther2 = 1052;
// 236, the event's gift that comes with a gift box: a u32 code that the
// client looks up among the catalogue's product keys. The room gives the
// sample catalogue's energy drink (product 302), shown with its picture.
constexpr std::uint32_t kEventRewardItem = 302;
OutMessage MakeEventReward(std::uint32_t itemCode);

// The ticket event the room announces before its match (151, kind 9): its
// ticket name, its notice, at most 3 tickets per box and box theme 1.
extern const char16_t kTicketEventName[];
extern const char16_t kTicketEventNotice[];
constexpr std::uint32_t kTicketEventMax = 3, kTicketEventTheme = 1;
OutMessage MakeTicketEvent();

// A home-and-away tie played against the computer in a room of kind 5
// (OB2_SERVER_HOME_AWAY_ROOM=1 turns it on for the room made against the
// computer): the first leg was lost 0:1 away at the computer's, the second
// is the match just played at home.
constexpr std::uint8_t kHomeAwayRoomKind = 5;
constexpr std::uint16_t kHomeAwayFirstLegGoals[2] = {1, 0};  // the computer's, the user's
bool HomeAwayRoomFromEnvironment();
struct TwoLeg {
    std::uint32_t firstUser = 0, secondUser = 0;
    std::uint16_t firstShootOut = 0, secondShootOut = 0, firstGoals = 0, secondGoals = 0;
};
// 80 from the server: u8 1 (both legs follow), then each leg's 20 bytes:
// u32 first (home) user, u32 second user, u16 shoot-out goals of each,
// u16 goals of each, 4 bytes 0.
OutMessage MakeTwoLegRecord(const TwoLeg& first, const TwoLeg& second);
// The tie's winner as the server decides it: more goals over both legs,
// else more shoot-out goals in the second leg; 0 when still level.
std::uint32_t TwoLegWinner(const TwoLeg& first, const TwoLeg& second);
// The tie of the match just played by `user` at home against `opponent`.
std::pair<TwoLeg, TwoLeg> HomeAwayTie(const EvaluationRecord& played, std::uint32_t user, std::uint32_t opponent);

// Answers 80 with 328 (the record above with goals from the report), 54
// and 117 with 44; then lets `inner` answer.
Responder WithResultMessages(Responder inner, EvaluationRecord record = {});

}  // namespace ob2test
