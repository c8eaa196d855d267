#pragma once
// The quest screens' side of the lobby: what the lobby's welcome carries
// for them. The user's quest records (135: the registered extension quest,
// two of today's daily quests done, progress on the third) and today's
// daily quests (130, FreeData 10001: set 45001, its third quest current);
// the quest history's records and the favourite toggle's answer.
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/core/wire.h"

#include <optional>
#include <vector>

namespace ob2test {

constexpr std::uint32_t kSampleFavouriteQuest = 45002;
// The first quest of the basic quests' league category.
constexpr std::uint32_t kSampleBasicQuest = 2000;
constexpr std::int32_t kSampleDailySet = 45001;

std::vector<OutMessage> QuestWelcomeMessages();
// What that welcome leaves the user with: the quest records, and today's
// daily quests (free data 10001). The server's own team carries them too,
// so that a league context sent again (116 after a match) keeps them.
constexpr std::int32_t kDailyQuestsKey = 10001;
std::vector<QuestFields> SampleQuestRecords();
FreeDataFields SampleDailyQuests();

// The quest history's sample quests (91001-91016): their records, kept by
// the account across the lobby's welcome.
std::vector<OutMessage> QuestHistoryMessages();

// 11 {u32 quest, u8 favourite}: the quest's record with the favourite flag
// set as asked (135); nothing for a malformed body.
std::optional<OutMessage> AnswerQuestFavourite(const Bytes& fields);

// The quest whose favourite let go (11 {91006, 0}) is this server's cue for
// its completion (128), the notice the lobby dialogs' walk closes.
constexpr std::uint32_t kCompletionCueQuest = 91006;
std::optional<OutMessage> QuestCompletionCue(const Bytes& fields);

} // namespace ob2test
