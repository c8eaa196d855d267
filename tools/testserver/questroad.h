#pragma once
// The quest screens' side of the lobby: what the lobby's welcome carries
// for them. The user's quest records (135: the registered extension quest,
// two of today's daily quests done, progress on the third) and today's
// daily quests (130, FreeData 10001: set 45001, its third quest current).
#include "tools/testserver/wire.h"

#include <vector>

namespace ob2test {

constexpr std::uint32_t kSampleFavouriteQuest = 45002;
constexpr std::int32_t kSampleDailySet = 45001;

std::vector<OutMessage> QuestWelcomeMessages();

} // namespace ob2test
