/*
 * Turns typed values into complete lobby messages: each Make function appends its fields to a
 * fresh Writer in wire order and wraps the bytes under a fixed message number. Lists go out as a
 * count followed by that many elements, so count and loop must stay in step. The one reader runs
 * the other way and yields a value only when the fields fit exactly.
 */
#include "tools/testserver/lobbymessages.h"

#include "tools/testserver/fieldreader.h"

namespace ob2test {

OutMessage MakeUserNotice(std::uint32_t unused, std::int32_t sender, const std::u16string& name)
{
    Writer w;
    w.U32(unused).U32(static_cast<std::uint32_t>(sender)).Str(name);
    return OutMessage::Make(24, w.bytes());
}

OutMessage MakeTextList(const std::vector<std::u16string>& texts)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(texts.size()));
    for (const auto& t : texts)
        w.Str(t);
    return OutMessage::Make(164, w.bytes());
}

OutMessage MakeCouponMissionResult(std::uint32_t kind, std::int32_t amount, std::int32_t result)
{
    Writer w;
    w.U32(kind).U32(static_cast<std::uint32_t>(amount)).U32(static_cast<std::uint32_t>(result));
    return OutMessage::Make(148, w.bytes());
}

OutMessage MakeGuideList(const std::vector<GuideEntry>& entries)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(entries.size()));
    for (const GuideEntry& e : entries)
        w.U8(e.kind).U8(e.flag).Str(e.title).Str(e.text).U32(e.a).U32(e.b);
    return OutMessage::Make(151, w.bytes());
}

// Appends neither a count nor a message number, so a caller can put other fields around the
// record.
void WriteQuest(Writer& w, const QuestFields& q)
{
    w.U32(q.id).U8(q.complete).U8(q.check).U32(q.arg1).U32(q.arg2).Str(q.strArg).Str(q.completeData).U8(q.last);
}

OutMessage MakeQuestDebugInfo(const QuestFields& q)
{
    Writer w;
    WriteQuest(w, q);
    return OutMessage::Make(131, w.bytes());
}

OutMessage MakeWinRewardChoice(std::uint8_t kind, std::uint32_t teamId, const std::vector<RewardCandidate>& candidates)
{
    Writer w;
    // This count is one byte, unlike the u32 counts above, so a list can hold at most 255
    // candidates.
    w.U8(kind).U32(teamId).U8(static_cast<std::uint8_t>(candidates.size()));
    for (const RewardCandidate& c : candidates)
        w.U32(c.itemCode).U32(c.amount);
    return OutMessage::Make(172, w.bytes());
}

std::optional<CandidateChoice> ReadCandidateChoice(const Bytes& fields)
{
    Reader r(fields);
    CandidateChoice c;
    // Exactly five bytes pass: a short body fails a read, and a sixth byte fails the AtEnd test.
    if (!r.U8(c.kind) || !r.U32(c.index) || !r.AtEnd())
        return std::nullopt;
    return c;
}

} // namespace ob2test
