#pragma once
// The skill slots' requests (89 kinds 19 and 20): the server keeps the
// slots the account starts with and answers each request with the skill
// pool's update (89 kind 21) and the request's result (89 kinds 19 and 20),
// refusing a skill the user does not hold, a locked slot, and taking out a
// skill that is not in the slot named.
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ob2test {

struct Account;

// The slot-addition item: at count c the slots up to c + 1 are open.
constexpr std::uint32_t kSkillSlotItem = 460100;
constexpr std::uint16_t kSkillSlots = 4;

struct SkillSlots {
    std::map<std::uint16_t, std::uint32_t> equipped;  // slot -> item code
    std::map<std::uint32_t, std::int32_t> held;       // item code -> count in use
    std::array<std::uint16_t, 8> clock {};            // the item clock sent ahead of each answer
};
SkillSlots AccountSkillSlots(const Account& a);

// The answers to one request's fields (kind, u32 code, u8 slot); nullopt
// for anything else. `what` says what was done, for the log.
std::optional<std::vector<OutMessage>> AnswerSkillRequest(const Bytes& fields, SkillSlots& slots, std::string& what);

Responder WithSkillMessages(Responder inner, SkillSlots start);

}  // namespace ob2test
