#pragma once
// The server's side of the time-based reward, in the nations whose switch
// 39 is on: with the lobby entry (after the re-login, 5) the day's table
// (337 kind 0: three play times of 1, 2 and 3 minutes, the sample's
// products 801 to 803 as the rewards of each stage, the event window the
// server clock's whole day) and the state (337 kind 1: stage 0, no play
// time chosen). A chosen play time (282 {2, choice}) is answered by 337
// kind 2 with the stage's time running out two seconds after the server's
// clock and the reset fifteen minutes after it; the claim (282 {3}) by 337
// kind 3 with the stage's reward of the chosen time and the next stage; an
// information request (282 {1}) by 337 kind 1.
#include "tools/testserver/core/testserver.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ob2test {

constexpr std::uint16_t kTimeBasedAsk = 282;
constexpr std::uint16_t kTimeBasedAnswer = 337;
inline const std::array<std::uint32_t, 3> kTimeBasedMinutes {1, 2, 3};
// The reward of stage s and choice c: product 801 + c, s + 1 of it.
inline std::uint32_t TimeBasedRewardProduct(int choice) { return 801u + static_cast<std::uint32_t>(choice); }
inline std::uint32_t TimeBasedRewardCount(int stage) { return static_cast<std::uint32_t>(stage) + 1; }
constexpr int kTimeBasedDueSeconds = 2;
constexpr int kTimeBasedResetSeconds = 900;

// 282 as the server reads it: the kind and, for kind 2, the choice.
struct TimeBasedAsk {
    std::uint8_t kind = 0;
    std::uint8_t choice = 0;
};
std::optional<TimeBasedAsk> ReadTimeBasedAsk(const Bytes& fields);

// The day's state as 337 carries it (u8 stage, u8 play minutes, u8, four
// 16-byte times: [0] the reward due, [2] the reset).
struct TimeBasedState {
    std::uint8_t stage = 0;
    std::uint8_t minutes = 0;
    std::array<std::array<std::uint16_t, 8>, 4> times {};
};
Bytes TimeBasedStateFields(const TimeBasedState& s);
// 337 kind 0 with the sample's table and the day of `clock` as the window.
OutMessage TimeBasedTableMessage(const std::array<std::uint16_t, 8>& clock);
// `clock` moved on by whole seconds.
std::array<std::uint16_t, 8> TimeBasedClockPlus(const std::array<std::uint16_t, 8>& clock, int seconds);

Responder WithTimeBasedRewardRoad(Responder inner, int nation);

}  // namespace ob2test
