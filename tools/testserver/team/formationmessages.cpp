// The team formation screen's requests and the server's replies.
#include "tools/testserver/team/formationmessages.h"

#include "tools/testserver/core/pushmessages.h"
#include "tools/testserver/team/teammgmtroad.h"

#include <memory>
#include <string>
#include <utility>

namespace ob2test {

namespace {

constexpr std::size_t kFormationBlockBytes = 134;
// A player of the sample squad (data/sample/server/account.xml).
constexpr std::uint32_t kReportedTrainee = 1040;
// The expiry of the sample's items, and one long past for a spent record.
constexpr std::array<std::uint16_t, 8> kItemExpiry {2030, 12, 2, 31, 23, 59, 59, 0};
constexpr std::array<std::uint16_t, 8> kSpentExpiry {2000, 1, 6, 1, 0, 0, 0, 0};

struct FormationFieldReader {
    const Bytes& b;
    std::size_t at = 0;
    bool ok = true;
    std::uint32_t Take(int n)
    {
        if (at + static_cast<std::size_t>(n) > b.size()) {
            ok = false;
            return 0;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= std::uint32_t(b[at + i]) << (8 * i);
        at += static_cast<std::size_t>(n);
        return v;
    }
};

} // namespace

std::optional<std::vector<AccessoryMove>> ReadAccessoryBatch(const Bytes& fields)
{
    FormationFieldReader r {fields};
    if (r.Take(1) != 22)
        return std::nullopt;
    std::vector<AccessoryMove> moves;
    for (bool wear : {false, true}) {
        const std::uint32_t n = r.Take(4);
        // Each entry is 12 bytes: a count the body cannot hold is refused.
        if (!r.ok || n > (fields.size() - r.at) / 12)
            return std::nullopt;
        for (std::uint32_t i = 0; i < n; ++i) {
            AccessoryMove mv;
            mv.serial = r.Take(4);
            mv.player = r.Take(4);
            mv.code = r.Take(4);
            mv.wear = wear;
            moves.push_back(mv);
        }
    }
    if (!r.ok || r.at != fields.size())
        return std::nullopt;
    return moves;
}

OutMessage ItemMovedMessage(const std::vector<AccessoryMove>& moves)
{
    // Per move the record that goes (spent: no use left and run out; an
    // empty expiry would read as one that never runs out) and the one that
    // stays: worn by the player, or back with nobody.
    auto record = [](Writer& w, std::uint32_t player, std::uint32_t serial, std::uint32_t code, bool live) {
        w.U32(player).U32(serial).U32(code).Raw(Bytes(16, 0));
        for (std::uint16_t v : live ? kItemExpiry : kSpentExpiry) w.U16(v);
        w.Raw(Bytes(16, 0)).U32(live ? 1 : 0);
    };
    Writer w;
    PutServerClock(w);
    w.U8(23).U32(static_cast<std::uint32_t>(2 * moves.size()));
    for (const AccessoryMove& mv : moves) {
        record(w, mv.wear ? 0 : mv.player, mv.serial, mv.code, false);
        record(w, mv.wear ? mv.player : 0, mv.serial, mv.code, true);
    }
    return OutMessage::Make(89, w.bytes());
}

std::string FormationBodyHex(const Bytes& b)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t v : b) {
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out.empty() ? "-" : out;
}

namespace {

Bytes SetBlock(std::uint32_t formation)
{
    Bytes block(kFormationBlockBytes, 0);
    for (int i = 0; i < 4; ++i) block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(formation >> (8 * i));
    return block;
}

}  // namespace

std::optional<OutMessage> AnswerFormationEdit(const Bytes& fields, std::string& what, FormationSets& sets,
                                              std::uint32_t usn)
{
    FormationFieldReader r {fields};
    r.Take(1);  // game kind
    r.Take(1);  // apply
    const std::uint32_t sub = r.Take(1);
    if (!r.ok) return std::nullopt;
    Writer w;
    w.U8(static_cast<std::uint8_t>(sub));
    switch (sub) {
    case 2: {  // swap: a, b, set (the field adds two zero words)
        const std::uint32_t a = r.Take(4), b = r.Take(4), set = r.Take(1);
        if (!r.ok) return std::nullopt;
        w.U32(usn).U32(a).U32(b).U8(static_cast<std::uint8_t>(set));
        what = "swap " + std::to_string(a) + " " + std::to_string(b) + " in set " + std::to_string(set);
        break;
    }
    case 3: {  // formation: id, set, n x (player, code)
        const std::uint32_t id = r.Take(4);
        const std::uint32_t set = r.Take(1);
        const std::uint32_t n = r.Take(1);
        for (std::uint32_t i = 0; i < n && r.ok; ++i) r.Take(5);
        if (!r.ok) return std::nullopt;
        if (set < sets.size()) sets[set] = id;
        w.U32(usn).U32(id);
        what = "formation " + std::to_string(id);
        break;
    }
    case 9: {  // team save: echoed as the server's record of it
        const std::uint32_t n = r.Take(2);
        const std::size_t from = r.at;
        for (std::uint32_t i = 0; i < n && r.ok; ++i) r.Take(4), r.Take(1), r.Take(4), r.Take(4);
        if (!r.ok || r.at + kFormationBlockBytes > fields.size()) return std::nullopt;
        w.U16(static_cast<std::uint16_t>(n)).Raw(fields.data() + from, r.at - from + kFormationBlockBytes);
        what = "team save of " + std::to_string(n) + " players";
        break;
    }
    case 22:
    case 23: {  // slot offset or instruction: set, slot, then the values
        const std::uint32_t set = r.Take(1), slot = r.Take(1);
        if (!r.ok) return std::nullopt;
        w.U8(static_cast<std::uint8_t>(set)).U8(static_cast<std::uint8_t>(slot));
        if (slot != 11) {
            if (sub == 22) {
                r.Take(4);  // the player
                const std::uint32_t dx = r.Take(4), dy = r.Take(4);
                w.U32(dx).U32(dy);
            } else {
                const std::uint32_t a = r.Take(1), b = r.Take(1);
                w.U8(static_cast<std::uint8_t>(a)).U8(static_cast<std::uint8_t>(b));
            }
            if (!r.ok) return std::nullopt;
        }
        what = std::string(sub == 22 ? "slot offset" : "slot instruction") + " set " + std::to_string(set) + " slot " +
               std::to_string(slot);
        break;
    }
    case 4: {  // takers: applied as sent, the same five and the pairs back
        w.U32(usn);
        std::uint32_t taker[5];
        for (std::uint32_t& t : taker) w.U32(t = r.Take(4));
        for (;;) {
            const std::uint32_t marker = r.Take(4);
            if (!r.ok) return std::nullopt;
            w.U32(marker);
            if (marker == 0) break;
            w.U32(r.Take(4));
        }
        if (!r.ok) return std::nullopt;
        what = "kick takers, captain " + std::to_string(taker[0]) + ", penalty " + std::to_string(taker[4]);
        break;
    }
    case 17: {  // a spare tactic stored: the target takes the source's formation
        const std::uint32_t target = r.Take(1), source = r.Take(1);
        if (!r.ok || r.at != fields.size() || target > 3 || source > 3) return std::nullopt;
        sets[target] = sets[source];
        w.U8(static_cast<std::uint8_t>(target)).U16(0).Raw(SetBlock(sets[target]));
        what = "set " + std::to_string(source) + " stored as spare tactic " + std::to_string(target);
        break;
    }
    case 24: {  // two sets swapped: both blocks as they now stand
        const std::uint32_t a = r.Take(1), b = r.Take(1);
        if (!r.ok || r.at != fields.size() || a > 3 || b > 3) return std::nullopt;
        std::swap(sets[a], sets[b]);
        w.U8(static_cast<std::uint8_t>(a)).U8(static_cast<std::uint8_t>(b)).U16(0);
        w.Raw(SetBlock(sets[a])).Raw(SetBlock(sets[b]));
        what = "sets " + std::to_string(a) + " and " + std::to_string(b) + " swapped";
        break;
    }
    case 25: {  // a spare tactic deleted: the later spares move up one
        const std::uint32_t set = r.Take(1);
        if (!r.ok || r.at != fields.size() || set < 1 || set > 3) return std::nullopt;
        for (std::size_t s = set; s + 1 < sets.size(); ++s) sets[s] = sets[s + 1];
        sets.back() = 0;
        w.U8(static_cast<std::uint8_t>(set)).U16(0);
        for (std::uint32_t f : sets) w.Raw(SetBlock(f));
        what = "spare tactic " + std::to_string(set) + " deleted";
        break;
    }
    case 26: {  // store: the stored set, empty blocks and no codes
        const std::uint32_t which = r.Take(1);
        if (!r.ok) return std::nullopt;
        w.U8(static_cast<std::uint8_t>(which)).Raw(Bytes(4 * kFormationBlockBytes, 0)).U8(0);
        what = "store set " + std::to_string(which);
        break;
    }
    case 27:  // load: this server keeps no stored sets
        r.Take(1);
        if (!r.ok) return std::nullopt;
        w.U8(0);
        what = "load refused";
        break;
    default: return std::nullopt;
    }
    return OutMessage::Make(64, w.bytes());
}

Responder WithFormationMessages(Responder inner, std::uint32_t usn)
{
    auto sets = std::make_shared<FormationSets>(kSampleFormationSets);
    auto reported = std::make_shared<bool>(false);
    return [inner = std::move(inner), sets, usn, reported](const InMessage& m,
                                                           const std::function<void(const std::string&)>& log) {
        if (m.id == 287 || m.id == 284 || m.id == 68 || m.id == 179 || m.id == 286)
            log("[formation] body " + std::to_string(m.id) + ": " + FormationBodyHex(m.fields));
        if (m.id == 287) {
            // The trainings that ended while the user was away are reported
            // as the screen opens: one player of the sample squad whose
            // second value counts, and one record the report leaves out.
            // They are told once: a later opening has nothing new to report
            // (else its popup comes back on every visit).
            if (*reported) {
                log("[formation] screen opened (287); no training ended since the last report");
                return std::vector<Answer> {};
            }
            *reported = true;
            log("[formation] screen opened (287); training report (341) back");
            Writer w;
            w.U32(2);
            w.U32(kReportedTrainee).U8(1).U8(2).U8(0).U32(1).U32(5);
            w.U32(kReportedTrainee + 1).U8(1).U8(0).U8(0).U32(0);
            return std::vector<Answer> {{OutMessage::Make(341, w.bytes())}};
        }
        if (m.id == 286) {
            // A player taken out of training: the return confirmed (340).
            FormationFieldReader r {m.fields};
            const std::uint32_t player = r.Take(4);
            if (!r.ok) return std::vector<Answer> {};
            log("[formation] training return (286) of " + std::to_string(player) + "; 340 back");
            Writer w;
            w.U32(player);
            return std::vector<Answer> {{OutMessage::Make(340, w.bytes())}};
        }
        if (m.id == 284) log("[formation] hint record (284): " + std::to_string(m.fields.size()) + " bytes");
        // Accessories worn (89/5) or taken off (89/6) as asked, one at a
        // time or as a batch (89/22): the item pool's records of the items
        // first (89/23), then the answer.
        if (m.id == 89 && m.fields.size() == 13 && (m.fields[0] == 5 || m.fields[0] == 6)) {
            if (auto a = AnswerItemPool(m.fields)) {
                FormationFieldReader r {m.fields};
                r.Take(1);
                const std::uint32_t code = r.Take(4), player = r.Take(4), serial = r.Take(4);
                const bool wear = m.fields[0] == 5;
                log("[formation] message 89: item " + std::to_string(code) + (wear ? " worn by " : " taken off ") +
                    "player " + std::to_string(player) + "; 89 back");
                return std::vector<Answer> {{ItemMovedMessage({{serial, player, code, wear}})}, {*a}};
            }
        }
        // An experience item used on a player of the squad (89/7: the code,
        // the count, then the player and the item's own fields): answered
        // as a room's team management answers it, the player and the
        // item's values echoed.
        if (m.id == 89 && m.fields.size() > 9 && m.fields[0] == 7) {
            FormationFieldReader r {m.fields};
            r.Take(1);
            const std::uint32_t code = r.Take(4);
            r.Take(4);
            const std::uint32_t player = r.Take(4);
            if (r.ok && code >= 470100 && code < 470700)
                if (auto a = AnswerItemPool(m.fields)) {
                    log("[formation] message 89/7: item " + std::to_string(code) + " used on player " +
                        std::to_string(player) + "; 89 back");
                    return std::vector<Answer> {{*a}};
                }
        }
        if (m.id == 89 && !m.fields.empty() && m.fields[0] == 22) {
            if (auto moves = ReadAccessoryBatch(m.fields)) {
                log("[formation] message 89/22: " + std::to_string(moves->size()) + " accessories moved; 89 back");
                Writer w;
                PutServerClock(w);
                w.U8(22).U8(1);
                return std::vector<Answer> {{ItemMovedMessage(*moves)}, {OutMessage::Make(89, w.bytes())}};
            }
            log("[formation] message 89/22 does not read");
            return std::vector<Answer> {};
        }
        // The server's clock (338) for the quick equip's batch.
        if (m.id == 283 && m.fields.empty()) {
            log("[formation] message 283: the clock (338) back");
            return std::vector<Answer> {{ServerClockMessage(ServerClock())}};
        }
        // The formation screen's edits apply at once (1); a room's (0) are
        // the room road's.
        if (m.id == 68 && m.fields.size() >= 2 && m.fields[1] != 0) {
            std::string what;
            if (auto reply = AnswerFormationEdit(m.fields, what, *sets, usn)) {
                log("[formation] message 68: " + what + "; 64 back");
                // The takers are the system road's to log as well.
                std::vector<Answer> answers;
                if (m.fields.size() >= 3 && m.fields[2] == 4 && inner)
                    answers = inner(m, log);
                answers.push_back({*reply});
                return answers;
            }
        }
        return inner ? inner(m, log) : std::vector<Answer> {};
    };
}

}  // namespace ob2test
