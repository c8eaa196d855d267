#pragma once
// The server's side of the item boxes: an opening asked with 127 {u32 box,
// u32 key} is answered by 181 {u8 result, u32 LP, u32 n, n x u32 product}.
// It opens when the account's box table lists the key for the box and the
// account holds both; each opening spends one of each, and the two entries'
// updates (89/10 with their new counts) follow the answer. The reward is the
// sample's: 12,345 LP and products 801 and 802.
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/testserver.h"

#include <string>
#include <vector>

namespace ob2test {

constexpr std::uint16_t kBoxOpenAsk = 127;
constexpr std::uint16_t kBoxOpenAnswer = 181;
constexpr std::uint32_t kBoxRewardLp = 12345;
inline const std::vector<std::uint32_t> kBoxRewardProducts {801, 802};

// What a walk or a test asks of the road: every opening refused (result 0),
// or answered with five products (the client then shows the LP line only).
struct BoxRoadCues {
    bool refuse = false;
    bool fiveProducts = false;
};
// OB2_BOX_OPEN=fail or five.
BoxRoadCues BoxRoadCuesFromEnvironment();

// 181's fields.
Bytes BoxOpenAnswerFields(std::uint8_t result, std::uint32_t lp, const std::vector<std::uint32_t>& products);

Responder WithBoxRoad(Responder inner, const Account& account, BoxRoadCues cues = {});

}  // namespace ob2test
