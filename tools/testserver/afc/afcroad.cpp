// The champions-league lobby's and the special match's requests.
#include "tools/testserver/afc/afcroad.h"

#include "tools/testserver/team/attributeroad.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/handlermessages.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace ob2test {

// Handles messages 85, 161, 162, 163 and 186 and hands every other message to the wrapped
// responder. A handled body is logged as hex, then read to its exact length; a body that does not
// fit ends in a "malformed" line and an empty answer list. Of the well-formed ones, 163 is only
// logged and the others get one answer each. Only 85 changes stored state, the squad's free data,
// and it does so under the squad's lock.
std::optional<SpecialMatchAnswer> ReadSpecialMatchAnswer(const Bytes& fields)
{
    Reader r(fields);
    SpecialMatchAnswer a;
    if (!r.U32(a.team) || !r.U8(a.answer) || !r.AtEnd())
        return std::nullopt;
    return a;
}

std::optional<AfcRewardRequest> ReadAfcRewardRequest(const Bytes& fields)
{
    // Both values are U32, so only a body of exactly eight bytes passes; AtEnd refuses a longer
    // one.
    Reader r(fields);
    AfcRewardRequest q;
    if (!r.U32(q.value) || !r.U32(q.stage) || !r.AtEnd())
        return std::nullopt;
    return q;
}

namespace {

// The size is tested first, so an empty body is refused without reading fields[0].
bool IsSingleOne(const Bytes& fields) { return fields.size() == 1 && fields[0] == 1; }

// The body as received, for the walk's decoder written apart from the
// client and this road.
std::string BodyLine(const InMessage& m)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : m.fields) {
        // High nibble first, two digits a byte: 0xA7 becomes "a7". An empty body shows as "-", so
        // the line never ends in nothing.
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return "[afc] body " + std::to_string(m.id) + ": " + (hex.empty() ? "-" : hex);
}

}  // namespace

Responder WithAfcRoad(Responder inner, std::shared_ptr<ServerSquad> squad)
{
    // The lambda owns the wrapped responder and shares the squad, which therefore lives at least
    // as long as the road.
    return [inner = std::move(inner), squad](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        // Runs before any parsing, so malformed bodies are logged too. The ids repeat the switch's
        // cases: a case added below needs its id here as well, or its body goes unlogged.
        if (m.id == 85 || m.id == 161 || m.id == 162 || m.id == 163 || m.id == 186)
            log(BodyLine(m));
        switch (m.id) {
        case 85:
            if (auto a = ReadSpecialMatchAnswer(m.fields)) {
                log("[afc] message 85: special match of team " + std::to_string(a->team) +
                    (a->answer ? " accepted" : " declined"));
                // The offer is answered: the league context no longer holds it.
                FreeDataFields offer;
                offer.key = kSpecialMatchOfferKey;
                // Sent for an accepted and a declined match alike, and also when there is no squad
                // record to update.
                out.push_back({MakeFreeData(offer)});
                if (squad) {
                    std::lock_guard<std::mutex> hold(squad->lock);
                    auto& records = squad->league.freeData;
                    // Removes every entry with the offer's key, duplicates included, and keeps the
                    // others in their order; with no such entry nothing changes.
                    records.erase(std::remove_if(records.begin(), records.end(),
                                                 [](const FreeDataEntry& f) { return f.key == kSpecialMatchOfferKey; }),
                                  records.end());
                }
            } else {
                log("[afc] message 85: malformed");
            }
            return out;
        case 161:
            if (auto q = ReadAfcRewardRequest(m.fields)) {
                log("[afc] message 161: season reward, value " + std::to_string(q->value) + ", stage " +
                    std::to_string(q->stage));
                // The requested value and stage are only logged; the reward is the same for every
                // well-formed request.
                Writer w;
                w.U8(5).U32(kAfcRewardItem).U32(1).U32(1).U8(0);
                out.push_back({OutMessage::Make(193, w.bytes())});
            } else {
                log("[afc] message 161: malformed");
            }
            return out;
        case 163:
            log(IsSingleOne(m.fields) ? "[afc] message 163: new-season check" : "[afc] message 163: malformed");
            return out;
        case 162:
            if (IsSingleOne(m.fields)) {
                log("[afc] message 162: new season");
                Writer w;
                w.U8(0);
                out.push_back({OutMessage::Make(194, w.bytes())});
            } else {
                log("[afc] message 162: malformed");
            }
            return out;
        case 186: {
            Reader r(m.fields);
            std::uint8_t sub = 0;
            std::uint32_t country = 0;
            // The reads run left to right and stop at the first failure: 07 a7 00 00 00 gives
            // country 167, while a first byte other than 7 counts as malformed.
            if (r.U8(sub) && sub == 7 && r.U32(country) && r.AtEnd()) {
                log("[afc] message 186: AFC question card for country " + std::to_string(country));
                // The sample server opens no card: the refusal keeps the
                // popup for another choice.
                Writer w;
                w.U8(0).Str(u"테스트 서버에서는 카드를 열 수 없습니다.");
                out.push_back({OutMessage::Make(229, w.bytes())});
            } else {
                log("[afc] message 186: malformed");
            }
            return out;
        }
        // Without a wrapped responder an unknown message gets the empty list.
        default: return inner ? inner(m, log) : out;
        }
    };
}

}  // namespace ob2test
