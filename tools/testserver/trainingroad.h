#pragma once
// The server's side of the training camp: the start request (285, answered
// with 339: result 0, the region, the coupons used, the LP they saved and
// the players sent) and the training count reset (288, answered with 342's
// text). A request whose fields do not read is logged and left
// unanswered. The camp's other requests are the formation road's (68/9,
// 286 and 287).
#include "tools/testserver/testserver.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ob2test {

// What the sample's coupon saves on the camp's walk: half of region 3's
// first option (1,200 LP).
constexpr std::uint32_t kTrainingCouponSaving = 600;
constexpr char16_t kTrainingResetText[] = u"훈련 횟수가 초기화되었습니다.";

struct TrainingStart {
    std::uint8_t kind = 0; // 3 timed, 0 by matches
    std::uint32_t region = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> trainees; // player, coupon
    std::uint8_t option = 0;
};
// 285's fields; nothing when they do not read to the end.
std::optional<TrainingStart> ReadTrainingStart(const Bytes& fields);
// 288's fields: the region and the players; nothing when they do not read
// to the end.
std::optional<std::pair<std::uint32_t, std::vector<std::uint32_t>>> ReadTrainingReset(const Bytes& fields);

Responder WithTrainingRoad(Responder inner);

}  // namespace ob2test
