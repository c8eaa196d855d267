// The quest screens' side of the lobby.
#include "tools/testserver/quests/questroad.h"

#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/core/fieldreader.h"

namespace ob2test {

namespace {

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

QuestFields Done(std::uint32_t id, std::u16string date)
{
    QuestFields q = Quest(id, 1, 0, 1);
    q.completeData = std::move(date);
    return q;
}

} // namespace

namespace {

// Growth: a basic quest done; league & cup: a basic quest done (its badge
// of grade 3), a hidden quest done, an extension quest under way (the walk
// registers it), another registered; the hidden quest not done stays
// unlisted.
std::vector<QuestFields> HistoryRecords()
{
    return {Done(91001, u"20261220"), Done(91005, u"20261224"), Done(91003, u"20261228"),
            Quest(91002, 0, 0, 2),    Quest(91006, 0, 1, 0),    Quest(91004, 0, 0, 0)};
}

std::vector<OutMessage> Updates(const std::vector<QuestFields>& records)
{
    std::vector<OutMessage> out;
    for (const QuestFields& q : records)
        out.push_back(MakeQuestUpdate(q));
    return out;
}

} // namespace

std::vector<OutMessage> QuestHistoryMessages() { return Updates(HistoryRecords()); }

std::optional<OutMessage> AnswerQuestFavourite(const Bytes& fields)
{
    Reader r(fields);
    std::uint32_t id = 0;
    std::uint8_t favourite = 0;
    if (!r.U32(id) || !r.U8(favourite) || favourite > 1 || !r.AtEnd())
        return std::nullopt;
    return MakeQuestUpdate(Quest(id, 0, favourite, id == 91002 ? 2 : 0));
}

std::optional<OutMessage> QuestCompletionCue(const Bytes& fields)
{
    Reader r(fields);
    std::uint32_t id = 0;
    std::uint8_t favourite = 1;
    if (!r.U32(id) || !r.U8(favourite) || !r.AtEnd() || id != kCompletionCueQuest || favourite != 0)
        return std::nullopt;
    return MakeQuestComplete(Done(id, u"20261231"));
}

std::vector<QuestFields> SampleQuestRecords()
{
    std::vector<QuestFields> out {Quest(kSampleFavouriteQuest, 0, 1, 1),
                                  // The basic quests' first league slot: done,
                                  // so that its slot and its details show it so.
                                  Done(kSampleBasicQuest, u"20261215"), Quest(11001, 1, 0, 1), Quest(11002, 1, 0, 1),
                                  Quest(11004, 0, 0, 3)};
    for (QuestFields& q : HistoryRecords())
        out.push_back(std::move(q));
    return out;
}

FreeDataFields SampleDailyQuests()
{
    FreeDataFields day;
    day.key = kDailyQuestsKey;
    day.arg1 = 11004;
    day.arg2 = kSampleDailySet;
    day.arg3 = 2;
    return day;
}

std::vector<OutMessage> QuestWelcomeMessages()
{
    const std::vector<QuestFields> records = SampleQuestRecords();
    const std::size_t daily = records.size() - HistoryRecords().size();
    std::vector<OutMessage> out = Updates({records.begin(), records.begin() + static_cast<std::ptrdiff_t>(daily)});
    out.push_back(MakeFreeData(SampleDailyQuests()));
    for (OutMessage& m : Updates({records.begin() + static_cast<std::ptrdiff_t>(daily), records.end()}))
        out.push_back(std::move(m));
    return out;
}

} // namespace ob2test
