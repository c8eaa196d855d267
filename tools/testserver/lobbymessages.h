#pragma once
// The server's lobby messages about users, rooms, purchases and quests,
// written field by field on their own so that a fault in the client's
// readers cannot hide behind the same fault here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/wire.h"

namespace ob2test {

// 24: a notice from another manager.
OutMessage MakeUserNotice(std::uint32_t unused, std::int32_t sender, const std::u16string& name);
// 164: the shared text list.
OutMessage MakeTextList(const std::vector<std::u16string>& texts);

// 148: a coupon, mission or ticket-event answer.
OutMessage MakeCouponMissionResult(std::uint32_t kind, std::int32_t amount, std::int32_t result);
// 151: the guide and event list.
struct GuideEntry {
    std::uint8_t kind = 0, flag = 0;
    std::u16string title, text;
    std::uint32_t a = 0, b = 0;
};
OutMessage MakeGuideList(const std::vector<GuideEntry>& entries);

// 131: a quest record (u32 id, u8 complete, u8 check, u32, u32, two
// strings, u8).
struct QuestFields {
    std::uint32_t id = 0;
    std::uint8_t complete = 0, check = 0;
    std::uint32_t arg1 = 0, arg2 = 0;
    std::u16string strArg, completeData;
    std::uint8_t last = 0;
};
OutMessage MakeQuestDebugInfo(const QuestFields& q);
// The quest record's fields, as 128, 129 and 131 carry them.
void WriteQuest(Writer& w, const QuestFields& q);

// 172: a reward choice: u8 kind, u32 team id (kind 2: the beaten team, 0 no
// offer), then u8 count and count x {u32 item code, u32 amount}.
struct RewardCandidate {
    std::uint32_t itemCode = 0, amount = 0;
};
OutMessage MakeWinRewardChoice(std::uint8_t kind, std::uint32_t teamId, const std::vector<RewardCandidate>& candidates);
// 126 from the client: the chosen candidate (u8 kind, u32 index).
struct CandidateChoice {
    std::uint8_t kind = 0;
    std::uint32_t index = 0;
};
std::optional<CandidateChoice> ReadCandidateChoice(const Bytes& fields);

} // namespace ob2test
