// The friends' presence answers.
#include "tools/testserver/lobby/friendpresence.h"

#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/core/wire.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/trade/trademessages.h"

namespace ob2test {

namespace {

// Answers the client's questions about friends from a fixed list handed over when the responder is
// built. The inner responder runs first, and a matching 20 or 49 adds one message after its
// answers; for other messages its answers are returned unchanged. The list is not modified after
// construction, so the road takes no lock of its own.
constexpr std::uint16_t kFriendQueryKind = 11;
constexpr std::uint8_t kFriendQueryLast = 2;

// Both parts must match, so 46042 with 46141 finds nothing when the friend is 46042 with 46142.
// The pointer leads into the caller's vector and is valid only while that stays unchanged.
const PresentFriend* FindFriend(const std::vector<PresentFriend>& friends, std::uint32_t a, std::uint32_t b)
{
    for (const PresentFriend& f : friends)
        if (f.part1 == a && f.part2 == b)
            return &f;
    return nullptr;
}

}  // namespace

OutMessage MakeFriendFlag(const PresentFriend& f)
{
    Writer w;
    w.U8(1).U32(f.part1).U32(f.part2);
    return OutMessage::Make(20, w.bytes());
}

OutMessage MakeFriendInformation(const PresentFriend& f, int nation)
{
    // Without the show flag: the record opens no user-information popup.
    UserTeamInfo u;
    u.flag = 0;
    u.header = {f.part1, f.part2};
    u.name = f.name;
    u.profile.nickname = f.name;
    u.texts[0] = f.location;
    return MakeUserTeamInfoForNation(u, nation);
}

Responder WithFriendPresence(Responder inner, std::vector<PresentFriend> friends, int nation)
{
    return [inner = std::move(inner), friends = std::move(friends), nation](
               const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        if (m.id == 20) {
            Reader r(m.fields);
            std::uint32_t a = 0, b = 0;
            if (r.U32(a) && r.U32(b) && r.AtEnd())
                if (const PresentFriend* f = FindFriend(friends, a, b)) {
                    out.push_back({MakeFriendFlag(*f)});
                    log("[friends] message 20: friend " + std::to_string(a) + " is on (20)");
                }
        } else if (m.id == 49) {
            auto q = ReadTeamQuery(m.fields);
            // The user-information popup also asks with 49, but its last byte is 1; testing both
            // kind and last leaves that ask to the inner responder alone.
            if (q && q->kind == kFriendQueryKind && q->last == kFriendQueryLast)
                if (const PresentFriend* f = FindFriend(friends, q->user, q->team)) {
                    out.push_back({MakeFriendInformation(*f, nation)});
                    log("[friends] message 49: friend " + std::to_string(q->user) + " at " + ToUtf8(f->location) +
                        " (41)");
                }
        }
        return out;
    };
}

}  // namespace ob2test
