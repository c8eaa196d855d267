#pragma once
// The server's side of the reward screens in the lobby: the stamp card
// (334), thrown away on 114, the LP lottery (108) and the uniform bonus
// roulette (100, 44). Its pushes come on cue: the guide openings
// (14) of a connection after its second multi-play lobby entry (296), when
// the level-up reward has been shown, each bring the next step.
#include "tools/testserver/core/testserver.h"

namespace ob2test {

// Guide openings after the cue: 1 stamps today (334 sub-code 1: day 6,
// three of product 302, the seventh stamp's reward; then sub-code 2, which
// announces it), 2 refreshes the card (334 sub-code 2; hidden for today by
// then), 3 the LP lottery's win (108: 100,000 LP, prize 5), 4 a uniform
// bonus (100: card kind 2, 1,200 LP, no event), whose shown result (44) is
// logged; 5 the PC-room play time reaching the sample table's first
// interval (333: granted 10, 10 minutes, 0 seconds).
constexpr std::uint32_t kStampRewardProduct = 302;
constexpr std::uint32_t kStampRewardCount = 3;
constexpr std::uint32_t kStampDay = 6;
constexpr std::uint32_t kLotteryPrize = 100000;
constexpr std::uint32_t kBonusLp = 1200;
constexpr std::uint32_t kPlayTimeGranted = 10;
// 333: u32 granted interval (0: none), u32 minutes, u32 seconds today.
OutMessage MakePlayTimeGrant(std::uint32_t granted, std::uint32_t minutes, std::uint32_t seconds);
// A PC room's user (OB2_SERVER_PCROOM_GRADE, a grade above 0): a
// connection's lobby entry (5) brings the grade (156: u32), the lobby's
// first welcome request (215) today's play time so far (333: none granted,
// kPCRoomMinutes minutes, 0 seconds).
// Unset, no PC room: every other walk sees neither.
constexpr std::uint32_t kPCRoomMinutes = 115;
OutMessage MakePCRoomGrade(std::uint32_t grade);
std::uint32_t PCRoomGradeFromEnvironment();
Responder WithRewardRoad(Responder inner, std::uint32_t pcRoomGrade = 0);

}  // namespace ob2test
