// The co-op record popup's and the co-op reward's server side
// (cooprecordroad.h).
#include "tools/testserver/coop/cooprecordroad.h"

#include "tools/testserver/coop/cooproad.h"
#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/core/userrecords.h"

namespace ob2test {

namespace {

CoopMatchFields Match(std::uint32_t opponent, std::uint32_t own, std::uint32_t theirs, std::uint32_t ownPen = 0,
                      std::uint32_t theirPen = 0)
{
    CoopMatchFields m;
    m.headerPeople = 2;
    m.opponent = opponent;
    m.own = own;
    m.opponentGoals = theirs;
    m.ownPenalties = ownPen;
    m.opponentPenalties = theirPen;
    m.rowPeople = 2;
    m.rating = 6.5f + 0.4f * static_cast<float>(own);
    return m;
}

}  // namespace

std::optional<UserTeamInfo> CoopRecordUser(std::uint32_t usn)
{
    if (usn != kCoopFirstPartner && usn != kCoopSecondPartner)
        return std::nullopt;
    UserTeamInfo u;
    u.flag = 1;
    u.header = {usn, usn + 4000};
    u.name = usn == kCoopFirstPartner ? u"최감독" : u"정감독";
    u.profile.serial = usn + 4000;
    u.profile.teamId = 21;
    u.profile.nickname = u.name;
    // Fourteen players; one in the locker and one in training, which the
    // squad leaves out.
    u.players = SampleRoomSquad(usn == kCoopFirstPartner ? 1015 : 1043, {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30}, 60);
    for (std::size_t i = 0; i < u.players.size(); ++i) {
        u.players[i].coopCount = usn == kCoopFirstPartner ? static_cast<std::uint32_t>(3 + 2 * i) : 0;
        u.players[i].fatigue = static_cast<std::int16_t>(10 * (i % 5));
        u.players[i].condition = static_cast<std::uint8_t>(i % 5);
    }
    u.players[12].positions[0] = 36;
    u.players[13].positions[0] = 37;
    if (usn != kCoopFirstPartner)
        return u;
    u.coopLevels = {{{4, 3}, {3, 1}, {2, 0}, {0, 0}}};
    // In packet order; the popup shows the last first: the run of game 9
    // (not in the table) is left out, the cleared run of area 6 opens.
    u.coopRuns = {
        {2, 120, {Match(21, 2, 0), Match(20, 1, 1, 4, 3), Match(21, 3, 1)}},  // cleared, on penalties
        {2, 90, {Match(20, 1, 2), Match(21, 0, 0)}},                          // lost the first
        {9, 60, {Match(21, 1, 0)}},                                           // a game the table lacks
        {2, 40, {Match(21, 2, 2, 3, 4)}},                                     // lost on penalties
        {6, 150, {Match(21, 3, 0), Match(20, 2, 1), Match(21, 1, 0)}},        // cleared
    };
    return u;
}

OutMessage MakeCoopRewardResult(std::uint32_t amount)
{
    Writer w;
    w.U8(0).U32(amount);
    return OutMessage::Make(58, w.bytes());
}

OutMessage MakeCoopSchedule(std::uint8_t region)
{
    // Four matches: the first won 2:1 (1 + 1 in the halves' counts), the
    // second next, two later; the three users listed.
    Writer w;
    w.U8(region).U8(1).U8(0).U8(4);
    const std::uint32_t teams[] = {21, 20, 21, 20};
    for (int k = 0; k < 4; ++k) {
        w.U32(teams[k]);
        if (k == 0)
            w.U32(1).U32(1).U32(1).U32(0).U8(0);
        else
            w.U32(0).U32(0).U32(0).U32(0).U8(3);
    }
    w.U8(3).U32(1001).U32(kCoopFirstPartner).U32(kCoopSecondPartner);
    return OutMessage::Make(57, w.bytes());
}

Responder WithCoopRecordRoad(Responder inner, int nation)
{
    return [inner, nation](const InMessage& m, const std::function<void(const std::string&)>& log) {
        if (m.id == 49) {
            auto q = ReadUserInfoQuery(m.fields);
            std::optional<UserTeamInfo> u = q ? CoopRecordUser(q->key) : std::nullopt;
            if (u) {
                log("[cooprecord] body 49: " + HexBytes(m.fields));
                log("[cooprecord] message 49: co-op record of user " + std::to_string(q->key) + " sent (41, " +
                    std::to_string(u->coopRuns.size()) + " runs)");
                return std::vector<Answer> {{MakeUserTeamInfoForNation(*u, nation)}};
            }
        }
        std::vector<Answer> out = inner(m, log);
        // Co-op schedule: the co-op road's way into the match waiting room
        // (54 target 3, then the room and the area's 57) gets the run's
        // schedule after it.
        // Each connection that goes there (a room of partners' clients
        // sends the way to each) gets it.
        std::vector<int> toMatch;
        int region = -1;
        for (const Answer& a : out) {
            const Bytes& p = a.message.payload;
            const int id = p.size() >= 2 ? p[0] | p[1] << 8 : -1;
            if (id == 54 && p.size() == 4 && p[2] == 0 && p[3] == 3)
                toMatch.push_back(a.to);
            if (id == 57 && p.size() >= 3)
                region = p[2];
        }
        for (int to : region >= 0 ? toMatch : std::vector<int> {}) {
            out.push_back({MakeCoopSchedule(static_cast<std::uint8_t>(region)), Fault::None, to});
            log("[cooprecord] the match waiting room's co-op schedule (57): area " + std::to_string(region) +
                ", match 2 of 4 next");
        }
        return out;
    };
}

}  // namespace ob2test
