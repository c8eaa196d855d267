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

std::vector<OutMessage> QuestHistoryMessages()
{
    std::vector<OutMessage> out;
    // Growth: a basic quest done; league & cup: a basic quest done (its
    // badge of grade 3), a hidden quest done, an extension quest under way
    // (the walk registers it), another registered; the hidden quest not
    // done stays unlisted.
    out.push_back(MakeQuestUpdate(Done(91001, u"20261220")));
    out.push_back(MakeQuestUpdate(Done(91005, u"20261224")));
    out.push_back(MakeQuestUpdate(Done(91003, u"20261228")));
    out.push_back(MakeQuestUpdate(Quest(91002, 0, 0, 2)));
    out.push_back(MakeQuestUpdate(Quest(91006, 0, 1, 0)));
    out.push_back(MakeQuestUpdate(Quest(91004, 0, 0, 0)));
    return out;
}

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

std::vector<OutMessage> QuestWelcomeMessages()
{
    std::vector<OutMessage> out;
    out.push_back(MakeQuestUpdate(Quest(kSampleFavouriteQuest, 0, 1, 1)));
    // The basic quests' first league slot: done, so that its slot and its
    // details show it so.
    out.push_back(MakeQuestUpdate(Done(kSampleBasicQuest, u"20261215")));
    out.push_back(MakeQuestUpdate(Quest(11001, 1, 0, 1)));
    out.push_back(MakeQuestUpdate(Quest(11002, 1, 0, 1)));
    out.push_back(MakeQuestUpdate(Quest(11004, 0, 0, 3)));
    FreeDataFields day;
    day.key = 10001;
    day.arg1 = 11004;
    day.arg2 = kSampleDailySet;
    day.arg3 = 2;
    out.push_back(MakeFreeData(day));
    for (OutMessage& m : QuestHistoryMessages())
        out.push_back(std::move(m));
    return out;
}

} // namespace ob2test
