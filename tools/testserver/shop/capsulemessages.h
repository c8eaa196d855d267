#pragma once
// The probability capsule screen's server side: 145 answered with the four
// machines' prize tables (96), a draw (146) with its result (97) and the
// item update that delivers the prizes (89 sub-code 10). The draws are
// taken in turn from each machine's table, starting at its lowest prizes.
// A refusal can be asked for: a failing 97 whose first byte is chosen, or
// no answer at all.
#include "tools/testserver/core/testserver.h"

#include <cstdint>
#include <vector>

namespace ob2test {

constexpr std::uint16_t kCapsuleMachinesRequest = 145;
constexpr std::uint16_t kCapsuleMachinesMessage = 96;
constexpr std::uint16_t kCapsuleDrawRequest = 146;
constexpr std::uint16_t kCapsuleDrawReply = 97;
constexpr std::uint8_t kCapsuleDeliveredSubCode = 10;
constexpr int kCapsuleMachineCount = 4;
constexpr int kCapsulePrizesPerMachine = 11;
// The sample prizes' product ids and the player card's player.
constexpr std::uint32_t kCapsulePrizeProduct = 50001;
constexpr std::uint32_t kCapsulePrizePlayer = 1001;
// The green machine's free LP coin.
constexpr std::uint32_t kCapsuleFreeCoin = 700100;

struct CapsulePrize {
    std::uint8_t index = 0;
    std::uint8_t kind = 0;  // 0 LP, 1 player card, 2 item
    std::uint32_t value = 0;
    std::uint32_t lp = 0;
    std::uint8_t grade = 0;
};

struct CapsuleOptions {
    // The machines' tables in colour order.
    std::vector<std::vector<CapsulePrize>> machines;
    // Fail every draw with this result (its low byte the first byte); 0
    // answers normally.
    std::uint32_t failWith = 0;
    // Answer no draw at all.
    bool silent = false;
};
// The sample machines: indexes 1-11 of kinds 0, 1 and 2 in turn; with
// OB2_CAPSULE_FAIL=<result> or =silent the draws fail or go unanswered.
CapsuleOptions SampleCapsuleOptions();
Bytes CapsuleMachinesBody(const CapsuleOptions& o);

Responder WithCapsuleMessages(Responder inner, CapsuleOptions options);

}  // namespace ob2test
