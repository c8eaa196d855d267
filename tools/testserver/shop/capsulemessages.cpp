// The capsule machines' answers.
#include "tools/testserver/shop/capsulemessages.h"

#include "tools/testserver/core/pushmessages.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace ob2test {

namespace {

constexpr std::uint16_t kCapsuleItemMessage = 89;

struct CapsuleState {
    CapsuleOptions options;
    std::vector<std::size_t> next;  // per machine: the next prize drawn
};

OutMessage Delivered()
{
    Writer w;
    // The server's clock (eight u16 date fields), which the client takes as
    // its own, then the sub-code. A date of its own here moved the client's
    // day away from the one the other roads keep (the World Cup notice's).
    PutServerClock(w);
    w.U8(kCapsuleDeliveredSubCode);
    // The free LP coin's entry as the draw leaves it: u32 code, then the
    // 44-byte inventory record (i16 slot, u32 code at 4, the expiry at 24,
    // i32 count at 40), used up.
    w.U32(kCapsuleFreeCoin);
    Bytes record(44, 0);
    for (int b = 0; b < 4; ++b)
        record[4 + b] = static_cast<std::uint8_t>(kCapsuleFreeCoin >> (8 * b));
    w.Raw(record);
    return OutMessage::Make(kCapsuleItemMessage, w.bytes());
}

}  // namespace

CapsuleOptions SampleCapsuleOptions()
{
    CapsuleOptions o;
    for (int c = 0; c < kCapsuleMachineCount; ++c) {
        std::vector<CapsulePrize> table;
        for (int i = 1; i <= kCapsulePrizesPerMachine; ++i) {
            CapsulePrize p;
            p.index = static_cast<std::uint8_t>(i);
            p.kind = static_cast<std::uint8_t>(i % 3);
            // Each machine its own prizes: players 1001-1004, the two
            // products in turn, LP amounts apart.
            if (p.kind == 0) {
                p.lp = static_cast<std::uint32_t>(100000 / i + 1000 * c);
            } else if (p.kind == 1) {
                p.value = kCapsulePrizePlayer + static_cast<std::uint32_t>(c);
                p.grade = static_cast<std::uint8_t>(i % 4);
            } else {
                p.value = kCapsulePrizeProduct + static_cast<std::uint32_t>((i + c) % 2);
                p.lp = i < 4 ? 1000 : 0;
            }
            table.push_back(p);
        }
        o.machines.push_back(table);
    }
    if (const char* f = std::getenv("OB2_CAPSULE_FAIL")) {
        if (std::string(f) == "silent")
            o.silent = true;
        else
            o.failWith = static_cast<std::uint32_t>(std::strtoul(f, nullptr, 10));
    }
    return o;
}

Bytes CapsuleMachinesBody(const CapsuleOptions& o)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(o.machines.size()));
    for (const auto& table : o.machines) {
        w.U32(static_cast<std::uint32_t>(table.size()));
        for (const CapsulePrize& p : table)
            w.U8(0).U8(p.index).U8(p.kind).U32(p.value).U32(p.lp).U8(p.grade).U16(0).U16(0);
    }
    return w.bytes();
}

Responder WithCapsuleMessages(Responder inner, CapsuleOptions options)
{
    auto state = std::make_shared<CapsuleState>();
    state->next.assign(options.machines.size(), 0);
    state->options = std::move(options);
    return [inner = std::move(inner), state](const InMessage& m, const std::function<void(const std::string&)>& log) {
        const CapsuleOptions& o = state->options;
        if (m.id == kCapsuleMachinesRequest && m.fields.size() >= 1) {
            log("[capsule] message 145 {" + std::to_string(m.fields[0]) + "}: 96 with " + std::to_string(o.machines.size()) +
                " machines");
            return std::vector<Answer> {{OutMessage::Make(kCapsuleMachinesMessage, CapsuleMachinesBody(o))}};
        }
        if (m.id == kCapsuleDrawRequest) {
            if (m.fields.size() < 5) {
                log("[capsule] message 146: short body");
                return std::vector<Answer> {};
            }
            const std::uint8_t colour = m.fields[0];
            const std::uint32_t count = static_cast<std::uint32_t>(m.fields[1]) | static_cast<std::uint32_t>(m.fields[2]) << 8 |
                                        static_cast<std::uint32_t>(m.fields[3]) << 16 | static_cast<std::uint32_t>(m.fields[4]) << 24;
            log("[capsule] message 146: machine " + std::to_string(colour) + ", count " + std::to_string(count));
            if (o.silent)
                return std::vector<Answer> {};
            Writer w;
            if (o.failWith != 0 || colour >= o.machines.size() || count < 1 || count > 10) {
                const std::uint32_t code = o.failWith != 0 ? o.failWith : 2;
                w.U32(code).Str(u"캡슐을 뽑을 수 없습니다.").Str(u"");
                log("[capsule] 97: refused with " + std::to_string(code));
                return std::vector<Answer> {{OutMessage::Make(kCapsuleDrawReply, w.bytes())}};
            }
            const auto& table = o.machines[colour];
            w.U32(1).U32(count).U8(colour).U32(0).U32(0).U32(1);
            std::string won;
            for (std::uint32_t i = 0; i < count; ++i) {
                std::size_t& at = state->next[colour];
                // From the bottom of the table up: the first draw wins the
                // machine's smallest prize.
                const CapsulePrize& p = table[table.size() - 1 - at % table.size()];
                ++at;
                w.U32(p.index);
                won += " " + std::to_string(p.index);
            }
            w.Str(u"");
            log("[capsule] 97: machine " + std::to_string(colour) + " prizes" + won + "; then 89/10");
            return std::vector<Answer> {{OutMessage::Make(kCapsuleDrawReply, w.bytes())}, {Delivered()}};
        }
        return inner ? inner(m, log) : std::vector<Answer> {};
    };
}

}  // namespace ob2test
