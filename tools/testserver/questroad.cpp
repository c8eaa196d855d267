// The quest screens' side of the lobby.
#include "tools/testserver/questroad.h"

#include "tools/testserver/handlermessages.h"
#include "tools/testserver/lobbymessages.h"

namespace ob2test {

namespace {

// Builds a fixed set of quest messages for the lobby's welcome: Quest fills a record,
// MakeQuestUpdate wraps it, and QuestWelcomeMessages lists the updates before the daily set.
OutMessage MakeQuestUpdate(const QuestFields& q)
{
    Writer w;
    WriteQuest(w, q);
    return OutMessage::Make(135, w.bytes());
}

QuestFields Quest(std::uint32_t id, std::uint8_t done, std::uint8_t registered, std::uint32_t progress)
{
    QuestFields q;
    q.id = id;
    q.complete = done;
    q.check = registered;
    q.arg1 = progress;
    return q;
}

} // namespace

std::vector<OutMessage> QuestWelcomeMessages()
{
    std::vector<OutMessage> out;
    out.push_back(MakeQuestUpdate(Quest(kSampleFavouriteQuest, 0, 1, 1)));
    out.push_back(MakeQuestUpdate(Quest(11001, 1, 0, 1)));
    out.push_back(MakeQuestUpdate(Quest(11002, 1, 0, 1)));
    // Not done, with progress 3; the daily record below names this same quest in arg1.
    out.push_back(MakeQuestUpdate(Quest(11004, 0, 0, 3)));
    FreeDataFields day;
    day.key = 10001;
    day.arg1 = 11004;
    day.arg2 = kSampleDailySet;
    // Counts from zero: 2 is the set's third quest.
    day.arg3 = 2;
    out.push_back(MakeFreeData(day));
    return out;
}

} // namespace ob2test
