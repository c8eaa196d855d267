// The training camp's requests and the server's replies.
#include "tools/testserver/trainingroad.h"

#include "tools/testserver/fieldreader.h"
#include "tools/testserver/formationmessages.h"
#include "tools/testserver/wire.h"

#include <string>

namespace ob2test {

std::optional<TrainingStart> ReadTrainingStart(const Bytes& fields)
{
    Reader r(fields);
    TrainingStart s;
    std::uint32_t n = 0;
    if (!r.U8(s.kind) || !r.U32(s.region) || !r.U32(n))
        return std::nullopt;
    // Eight bytes a trainee and the option: a count the body cannot hold
    // is refused.
    if (n > fields.size() / 8)
        return std::nullopt;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t player = 0, coupon = 0;
        if (!r.U32(player) || !r.U32(coupon))
            return std::nullopt;
        s.trainees.emplace_back(player, coupon);
    }
    if (!r.U8(s.option) || !r.AtEnd())
        return std::nullopt;
    return s;
}

std::optional<std::pair<std::uint32_t, std::vector<std::uint32_t>>> ReadTrainingReset(const Bytes& fields)
{
    Reader r(fields);
    std::uint32_t region = 0;
    std::uint8_t n = 0;
    if (!r.U32(region) || !r.U8(n))
        return std::nullopt;
    std::vector<std::uint32_t> ids;
    for (std::uint8_t i = 0; i < n; ++i) {
        std::uint32_t id = 0;
        if (!r.U32(id))
            return std::nullopt;
        ids.push_back(id);
    }
    if (!r.AtEnd())
        return std::nullopt;
    return std::make_pair(region, ids);
}

Responder WithTrainingRoad(Responder inner)
{
    return [inner = std::move(inner)](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        if (m.id == 285 || m.id == 288)
            log("[training] body " + std::to_string(m.id) + ": " + FormationBodyHex(m.fields));
        if (m.id == 285) {
            std::optional<TrainingStart> s = ReadTrainingStart(m.fields);
            if (!s) {
                log("[training] message 285: malformed");
                return out;
            }
            std::uint32_t coupons = 0;
            std::string list;
            for (auto const& t : s->trainees) {
                coupons += t.second != 0;
                list += " " + std::to_string(t.first) + ":" + std::to_string(t.second);
            }
            log("[training] start (285): kind " + std::to_string(s->kind) + ", region " + std::to_string(s->region) +
                ", trainees" + list + ", option " + std::to_string(s->option) + "; 339 back");
            Writer w;
            w.U8(0).U32(s->region).U32(coupons).U32(coupons * kTrainingCouponSaving)
                .U32(static_cast<std::uint32_t>(s->trainees.size()));
            out.push_back({OutMessage::Make(339, w.bytes())});
        } else if (m.id == 288) {
            auto reset = ReadTrainingReset(m.fields);
            if (!reset) {
                log("[training] message 288: malformed");
                return out;
            }
            std::string list;
            for (std::uint32_t id : reset->second)
                list += " " + std::to_string(id);
            log("[training] reset (288): region " + std::to_string(reset->first) + ", players" + list + "; 342 back");
            Writer w;
            w.U8(0).Str(kTrainingResetText);
            out.push_back({OutMessage::Make(342, w.bytes())});
        }
        return out;
    };
}

}  // namespace ob2test
