/*
 * Walks one local user through a tournament room against a fixed opponent. A 170 stores the team
 * and announces a match, the next 53 enters the room, and 169 fills it with both users. From then
 * until 54 the room's own requests are answered here. Messages outside that path go to the wrapped
 * responder. The progress is one state for the whole responder, not one per connection.
 */
#include "tools/testserver/worldcup/worldcuppvproom.h"

#include <map>
#include <memory>
#include <mutex>

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/worldcup/worldcupmessages.h"

namespace ob2test {

// Also the base for the opponent, and rebuilt for each ready answer, so the same arguments must
// give the same user. The csn is derived from the usn: 7 gives 4007.
RoomUser PvpRoomLocalUser(std::uint32_t usn, const std::u16string& name, std::uint32_t team)
{
    RoomUser u;
    u.seat = 0;
    u.usn = usn;
    u.csn = usn + 4000;
    u.league = 'N';
    u.teamId = team;
    u.name = name;
    return u;
}

RoomUser PvpRoomOpponent()
{
    RoomUser u = PvpRoomLocalUser(kPvpOpponent, u"상대감독", kPvpOpponentTeam);
    // Replaces the seat 0 set by the shared builder, so the two users do not sit in the same
    // place.
    u.seat = 5;
    u.worldCupLevel = kPvpOpponentLevel;
    u.worldCupPoints = kPvpOpponentPoints;
    u.worldCupHistory = {{3003, 1001335, 120, 9100, u"<b>지난상대</b>"}};
    return u;
}

// The order matters to whoever reads the list: the room comes first, then both users, and only
// then their states, which refer to users already added. Both start as not ready.
std::vector<OutMessage> MakePvpRoom(std::uint32_t localUser, const std::u16string& localName, std::uint32_t team)
{
    const RoomUser me = PvpRoomLocalUser(localUser, localName, team), other = PvpRoomOpponent();
    return {MakeRoomInfo(kPvpRoomNumber, u"월드컵 예선 토너먼트", kPvpOpponent, false, 2, 0), MakeRoomUserAdd(me),
            MakeRoomUserAdd(other), MakeUserState(me, false), MakeUserState(other, false)};
}

OutMessage MakeRoomChatLine(std::uint32_t serial, const std::u16string& text)
{
    Writer w;
    w.U32(serial).Str(text);
    return OutMessage::Make(32, w.bytes());
}

Responder WithWorldCupPvpRoomRoad(Responder inner, std::uint32_t localUser, std::u16string localName)
{
    struct State {
        // Guards all the fields below. It is held for the whole switch and let go before the final
        // call to the inner responder.
        std::mutex lock;
        // The entry's team while the match is being found; the room's after.
        std::uint32_t team = 0;
        bool matching = false, inRoom = false;
        // The rooms entered (169). In the first one a ready stays a ready,
        // so that the room's own steps can be walked; the second one's
        // first ready ends the round, and 63 takes the room to its team
        // management.
        int visits = 0;
        // Set once and not reset, so the 63 for team management goes out at most once in this
        // responder's life.
        bool roundOver = false;
    };
    auto state = std::make_shared<State>();
    return [inner = std::move(inner), state, localUser, localName](const InMessage& m, const auto& log) {
        {
            std::lock_guard<std::mutex> hold(state->lock);
            auto body = [&] { log("[wcroom] body " + std::to_string(m.id) + ": " + HexBytes(m.fields, "-")); };
            std::vector<Answer> out;
            // True means that out is the full answer, even when empty, and the inner responder is
            // not asked. False lets the inner one answer, with anything in out placed after its
            // answers.
            bool mine = true;
            switch (m.id) {
            case 53:
                // A 53 belongs to this road only after a match was found. The flag is cleared on
                // use, so a second 53 without a new 170 goes to the inner responder.
                mine = state->matching;
                if (mine) {
                    state->matching = false;
                    RoomEntry e;
                    e.room = kPvpRoomNumber;
                    e.options = {1, 1, 0, 0, 0, 0, 0, 0};
                    e.kind = 2;
                    out.push_back({MakeJoinRoomEntered(e)});
                    log("[wcroom] 53: the tournament room entered (46, kind 2)");
                }
                break;
            case 169:
                body();
                state->inRoom = true;
                // Counted on entry and kept when the user leaves, since the ready step depends on
                // which visit this is.
                ++state->visits;
                for (OutMessage& o : MakePvpRoom(localUser, localName, state->team))
                    out.push_back({std::move(o)});
                log("[wcroom] 169: the room (49), the users (48 x2, 52 x2)");
                break;
            case 57:
            case 58:
            case 36:
            case 54:
            case 77:
            case 69:
                // Outside the room these six ids are not even logged here and go on to the inner
                // responder.
                mine = state->inRoom;
                if (!mine)
                    break;
                body();
                if (m.id == 57) {
                    out.push_back({MakeBallList()});
                    log("[wcroom] 57: the ball list (55)");
                } else if (m.id == 58) {
                    if (auto q = ReadReadyRequest(m.fields)) {
                        out.push_back({MakeUserState(PvpRoomLocalUser(localUser, localName, state->team), q->ready != 0)});
                        log("[wcroom] 58: ready " + std::to_string(q->ready) + " (52)");
                        // In the first visit ready 1 brings only the 52. In the second it brings
                        // the 52 and then the 63. A third visit no longer equals 2, and taking
                        // ready back never triggers it.
                        if (q->ready && state->visits == 2 && !state->roundOver) {
                            state->roundOver = true;
                            out.push_back({MakeLeaveRoom(1, u"")});
                            log("[wcroom] between rounds: team management (63)");
                        }
                    } else {
                        log("[wcroom] 58: malformed");
                    }
                } else if (m.id == 36) {
                    Reader r(m.fields);
                    std::u16string text;
                    // The text must fill the whole body. A malformed line gets no answer, yet
                    // still counts as handled and is not passed on.
                    if (r.Str(text) && r.AtEnd()) {
                        out.push_back({MakeRoomChatLine(localUser, text)});
                        log("[wcroom] 36: the line echoed (32)");
                    } else {
                        log("[wcroom] 36: malformed");
                    }
                } else if (m.id == 54) {
                    // From here the room's ids go to the inner responder again until the next 169.
                    state->inRoom = false;
                    out.push_back({MakeLeaveAnswer()});
                    log("[wcroom] 54: left (44)");
                } else {
                    log("[wcroom] " + std::to_string(m.id) + " logged");
                }
                break;
            case 124:
            case 125:
                body();
                // Logged here, but answered by the inner responder.
                mine = false;
                break;
            case 170:
                // The preliminary entry {0, team, 1, IPv4, team, round}: the
                // match is found at once, the local user creating the room.
                mine = false;
                // Five bytes are the least that hold the leading 0 and the team; a shorter body or
                // another first byte goes on untouched.
                if (m.fields.size() >= 5 && m.fields[0] == 0) {
                    // The team is stored low byte first: 39 05 00 00 reads as 0x0539, or 1337.
                    // Each byte is widened to unsigned before the shift, because a high byte of
                    // 0x80 or more would not fit a signed int.
                    state->team = std::uint32_t(m.fields[1]) | std::uint32_t(m.fields[2]) << 8 |
                                  std::uint32_t(m.fields[3]) << 16 | std::uint32_t(m.fields[4]) << 24;
                    state->matching = true;
                    PvpRoomFields f;
                    f.creator = localUser;
                    f.room = kPvpRoomNumber;
                    f.pvpValue = kPvpRoomValue;
                    out.push_back({MakeWorldCupPvpMatch(1, f)});
                    log("[wcroom] 170: the match found (196), team " + std::to_string(state->team));
                }
                break;
            default:
                mine = false;
                break;
            }
            if (mine)
                return out;
            // Only a 170 that found a match gets here: the inner answers come first, then the 196.
            // The lock is still held during this inner call, so the inner responder must not call
            // back into this one.
            if (!out.empty()) {
                std::vector<Answer> rest = inner ? inner(m, log) : std::vector<Answer> {};
                out.insert(out.begin(), rest.begin(), rest.end());
                return out;
            }
        }
        return inner ? inner(m, log) : std::vector<Answer> {};
    };
}

}  // namespace ob2test
