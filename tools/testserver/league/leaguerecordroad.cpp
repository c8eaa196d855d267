// The league record screens' road: 153 answered by 183.
#include "tools/testserver/league/leaguerecordroad.h"

#include "tools/testserver/core/wire.h"

#include <string>
#include <vector>

namespace ob2test {

// Wraps a responder so that message 153 is handled here, with the count fixed when the road is
// built, and does not reach the inner responder; other messages are handed on as they came.
Responder WithLeagueRecordRoad(Responder inner, std::uint32_t users)
{
    return [inner = std::move(inner), users](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        if (m.id == 153) {
            if (m.fields.empty()) {
                Writer w;
                w.U32(users);
                out.push_back({OutMessage::Make(183, w.bytes())});
                log("[league record] message 153: user count; 183 back with " + std::to_string(users));
            } else {
                log("[league record] message 153: malformed (" + HexBytes(m.fields) + ")");
            }
            return out;
        }
        // A null inner is allowed: other messages then get the empty list.
        return inner ? inner(m, log) : out;
    };
}

}  // namespace ob2test
