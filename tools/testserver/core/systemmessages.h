#pragma once
// The server's side of the options screen, the exit dialog and the mode
// team screens: readers of the options record (118), the message filter
// (123), the quit notice (10) and the set-piece takers (68 sub-code 4),
// each checked field by field independently of the client's packet code,
// and a responder that logs what it read.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

constexpr std::size_t kOptionsRecordBytes = 139;

struct OptionsRecord {
    std::uint8_t keyboard[2][17] {}, keyboardLevel = 0;
    std::uint32_t keyboardConfig = 0;
    std::uint8_t mouse[2][17] {}, mouseLevel = 0;
    std::uint32_t mouseConfig = 0;
    std::uint8_t pad[2][8] {}, padLevel = 0;
    std::uint32_t padPlayerSwitch = 0, padVibration = 0, padConfig = 0;
    std::uint8_t camera = 0, expounder = 0, effect = 0, menu = 0;
    std::uint32_t controllerHash = 0;
    std::uint8_t skin = 0, screen = 0, gameChatMode = 0, inviteGame = 0, inviteChat = 0, viewMessage = 0;
    std::uint8_t chatFilters[5] {};
    std::uint8_t chatOption = 0, matchOptions[2] {}, playMode = 0, clubChat = 0, controlScheme = 0;
    std::uint8_t autoCureInjury = 0, autoFullCondition = 0;
};
// 118: exactly one record.
std::optional<OptionsRecord> ReadOptionsRecord(const Bytes& fields);
// 123: u32 the message filter.
std::optional<std::uint32_t> ReadMessageFilter(const Bytes& fields);
// 10: u8 1.
std::optional<std::uint8_t> ReadQuitNotice(const Bytes& fields);

struct KickTakers {
    std::uint8_t gameKind = 0, apply = 0;
    std::uint32_t captain = 0, leftCorner = 0, rightCorner = 0, freeKick = 0, penalty = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> markers;
};
// 68 sub-code 4: the takers, the (player, target) pairs, u32 0 last.
std::optional<KickTakers> ReadKickTakers(const Bytes& fields);

// 68 sub-code 11, the away adjustment: the mode byte, the request byte, then
// a u16 count of {player, away value 0 to 4}.
struct AwayAdjustment {
    std::uint8_t mode = 0, request = 0;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> entries;
};
std::optional<AwayAdjustment> ReadAwayAdjustment(const Bytes& fields);
// 148 sub-code 13, the contract renewal: a u32 count of {player, 0, kind}.
struct ContractRenewal {
    std::vector<std::pair<std::uint32_t, std::uint8_t>> players; // id, kind
};
std::optional<ContractRenewal> ReadContractRenewal(const Bytes& fields);
// 197, the uniform card renewal: one u64 (0).
std::optional<std::uint64_t> ReadUniformCardRenewal(const Bytes& fields);
// 284, a free data record: id, three arguments, text, flag.
struct FreeDataRecord {
    std::uint32_t id = 0, args[3] {};
    std::u16string text;
    std::uint8_t flag = 0;
};
std::optional<FreeDataRecord> ReadFreeDataRecord(const Bytes& fields);

// The answer to a league grade popup (110): 1 raise, 2 keep, 3 lower; a
// raise or lower carries the popup's raise flag (1 raise, 0 lower).
struct GradeAnswer {
    std::uint8_t answer = 0;
    std::uint8_t raiseFlag = 0;
};
std::optional<GradeAnswer> ReadGradeAnswer(const Bytes& fields);
// The sample account's league grade before any answer.
constexpr std::uint8_t kSampleLeagueGrade = 1;

// Logs 118, 123, 10, 68 sub-codes 4 and 11, 148 sub-code 13, 197 and 284 as
// read (or as malformed), then lets `inner` answer.
Responder WithSystemMessages(Responder inner);

}  // namespace ob2test
