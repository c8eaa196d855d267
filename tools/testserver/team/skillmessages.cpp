// The skill slots' requests and their answers.
#include "tools/testserver/team/skillmessages.h"

#include "tools/testserver/login/loginroad.h"

#include <memory>

namespace ob2test {

namespace {

constexpr std::uint16_t kItemMessage = 89;
constexpr std::uint8_t kEquip = 19, kTakeOut = 20, kSkillPoolUpdate = 21;

// Starts the body of each 89 sent here: the eight clock words come first, 16 bytes, and the kind
// follows them. Callers append only their own fields.
Writer Head(const SkillSlots& s, std::uint8_t kind)
{
    Writer w;
    for (std::uint16_t v : s.clock) w.U16(v);
    w.U8(kind);
    return w;
}

// 89/21: the pool's record for the slot (code 0 empties it).
OutMessage PoolUpdate(const SkillSlots& s, std::uint32_t code, std::uint16_t slot)
{
    // The code is written twice, then the slot as a u16 and a zero u16, while the result's record
    // carries the slot in one byte.
    Writer w = Head(s, kSkillPoolUpdate);
    w.U32(code).U32(code).U16(slot).U16(0);
    return OutMessage::Make(kItemMessage, w.bytes());
}

OutMessage Result(const SkillSlots& s, std::uint8_t kind, std::uint32_t code, std::uint16_t slot, bool ok)
{
    Writer w = Head(s, kind);
    w.U32(code).U8(static_cast<std::uint8_t>(slot)).U8(ok ? 1 : 0);
    return OutMessage::Make(kItemMessage, w.bytes());
}

// Slot 1 is open without any item. With a count of 1, slot 2 opens (1 + 1 >= 2) and slot 3 stays
// locked; slot 0 and slots above kSkillSlots are refused whatever the count.
bool SlotOpen(const SkillSlots& s, std::uint16_t slot)
{
    if (slot < 1 || slot > kSkillSlots) return false;
    const auto add = s.held.find(kSkillSlotItem);
    return slot == 1 || (add != s.held.end() && add->second + 1 >= slot);
}

}  // namespace

SkillSlots AccountSkillSlots(const Account& a)
{
    SkillSlots s;
    for (const AccountInUseItem& i : a.inUse) s.held[i.itemCode] = i.count;
    // The account lists code then slot, but the map is keyed by slot, so of two skills listed for
    // one slot the later stays.
    for (const auto& [code, slot] : a.skills) s.equipped[slot] = code;
    s.clock = a.serverTime;
    return s;
}

std::optional<std::vector<OutMessage>> AnswerSkillRequest(const Bytes& fields, SkillSlots& s, std::string& what)
{
    // Other kinds of 89 share this message id, so a wrong length or kind leaves the slots and
    // `what` untouched for the caller to pass on.
    if (fields.size() != 6 || (fields[0] != kEquip && fields[0] != kTakeOut)) return std::nullopt;
    const std::uint32_t code = std::uint32_t(fields[1]) | std::uint32_t(fields[2]) << 8 |
                               std::uint32_t(fields[3]) << 16 | std::uint32_t(fields[4]) << 24;
    const std::uint16_t slot = fields[5];
    std::vector<OutMessage> out;
    if (fields[0] == kTakeOut) {
        const auto at = s.equipped.find(slot);
        // The code must match what the slot holds; otherwise nothing is erased and only a result
        // with 0 goes back.
        const bool ok = at != s.equipped.end() && at->second == code;
        if (ok) {
            s.equipped.erase(at);
            out.push_back(PoolUpdate(s, 0, slot));
        }
        out.push_back(Result(s, kTakeOut, code, slot, ok));
        what = "skill " + std::to_string(code) + (ok ? " taken out of slot " : " is not in slot ") +
               std::to_string(slot);
        return out;
    }
    const auto held = s.held.find(code);
    // A skill whose count has run down to 0 is not owned. `owned` is kept apart from `ok` so that
    // the log can tell a locked slot from a missing skill.
    const bool owned = held != s.held.end() && held->second > 0 && code != kSkillSlotItem;
    const bool ok = owned && SlotOpen(s, slot);
    if (ok) {
        // A skill sits in one slot at a time.
        for (auto it = s.equipped.begin(); it != s.equipped.end();) {
            if (it->second == code && it->first != slot) {
                // The old slot is read before the erase invalidates the iterator, and its emptying
                // record goes out ahead of the new slot's.
                out.push_back(PoolUpdate(s, 0, it->first));
                it = s.equipped.erase(it);
            } else {
                ++it;
            }
        }
        // A different skill already in this slot is simply replaced, with no emptying record of
        // its own.
        s.equipped[slot] = code;
        out.push_back(PoolUpdate(s, code, slot));
    }
    out.push_back(Result(s, kEquip, code, slot, ok));
    what = "skill " + std::to_string(code) +
           (ok ? " equipped in slot " : owned ? " refused: locked slot " : " refused: not held, slot ") +
           std::to_string(slot);
    return out;
}

Responder WithSkillMessages(Responder inner, SkillSlots start)
{
    // Copies of the responder share this one state, so a slot change made through one is seen by
    // the others.
    auto slots = std::make_shared<SkillSlots>(std::move(start));
    return [inner = std::move(inner), slots](const InMessage& m, const std::function<void(const std::string&)>& log) {
        if (m.id == kItemMessage) {
            std::string what;
            // A refusal is an answer too: the inner responder gets an 89 only when the body was
            // not a skill request.
            if (auto answers = AnswerSkillRequest(m.fields, *slots, what)) {
                log("[skill] message 89/" + std::to_string(m.fields[0]) + ": " + what);
                std::vector<Answer> out;
                for (OutMessage& a : *answers) out.push_back({std::move(a)});
                return out;
            }
        }
        return inner ? inner(m, log) : std::vector<Answer> {};
    };
}

}  // namespace ob2test
