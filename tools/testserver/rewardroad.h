#pragma once
// The server's side of the reward screens in the lobby: the stamp card
// (334), thrown away on 114, the LP lottery (108) and the uniform bonus
// roulette (100, 44). Its pushes come on cue: the guide openings
// (14) of a connection after its second multi-play lobby entry (296), when
// the level-up reward has been shown, each bring the next step.
#include "tools/testserver/testserver.h"

namespace ob2test {

// Guide openings after the cue: 1 stamps today (334 sub-code 1: day 6,
// three of product 302, the seventh stamp's reward; then sub-code 2, which
// announces it), 2 refreshes the card (334 sub-code 2; hidden for today by
// then), 3 the LP lottery's win (108: 100,000 LP, prize 5), 4 a uniform
// bonus (100: card kind 2, 1,200 LP, no event), whose shown result (44) is
// logged.
constexpr std::uint32_t kStampRewardProduct = 302;
constexpr std::uint32_t kStampRewardCount = 3;
constexpr std::uint32_t kStampDay = 6;
constexpr std::uint32_t kLotteryPrize = 100000;
constexpr std::uint32_t kBonusLp = 1200;
Responder WithRewardRoad(Responder inner);

}  // namespace ob2test
