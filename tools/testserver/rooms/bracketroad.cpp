/*
 * Plays a scripted four-entrant tournament as a layer around another responder. A make-room
 * request of the bracket's kind sets the seated flag, and from then on the room's own messages are
 * answered here until the user leaves; everything else goes to the inner responder. The results
 * are fixed samples, sent once with the first round on entry and again with the final added when
 * the user is ready. The flag sits behind a mutex in state shared by all copies of the returned
 * responder.
 */
#include "tools/testserver/rooms/bracketroad.h"

#include <memory>
#include <mutex>

#include "tools/testserver/core/matchroad.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/rooms/computerroom.h"
#include "tools/testserver/rooms/roomroad.h"

namespace ob2test {

// Each record is 4 bytes and 8 words, 36 bytes in all, so two matches make a body of 73 with the
// count. The count is a single byte, so the list must stay below 256 matches.
OutMessage MakeBracketResults(const std::vector<BracketMatch>& matches)
{
    Writer w;
    w.U8(static_cast<std::uint8_t>(matches.size()));
    for (const BracketMatch& m : matches) {
        // Entrants, winner, a byte and two words the bracket does not read.
        w.U8(m.a).U8(m.b).U8(m.winner).U8(0).U32(0).U32(0);
        w.U32(m.goalsA).U32(m.goalsB).U32(m.shootOutA).U32(m.shootOutB);
        w.U32(0).U32(0);
    }
    return OutMessage::Make(72, w.bytes());
}

// The winner field holds an entrant's number, not a side: in the second match A is entrant 3, and
// the winner is 3 after 2:2 and 5:4 on penalties.
std::vector<BracketMatch> BracketFirstRound()
{
    return {{0, 1, 0, 2, 1, 0, 0}, {3, 2, 3, 2, 2, 5, 4}};
}

std::vector<BracketMatch> BracketWithFinal()
{
    std::vector<BracketMatch> m = BracketFirstRound();
    m.push_back({0, 3, 0, 3, 1, 0, 0});
    return m;
}

Responder WithBracketRoomRoad(Responder inner, std::uint32_t localUser, std::u16string localName,
                              std::uint32_t localTeam)
{
    struct State {
        std::mutex lock;
        bool seated = false;
    };
    auto state = std::make_shared<State>();
    return [inner = std::move(inner), state, localUser, localName, localTeam](const InMessage& m, const auto& log) {
        {
            // The lock covers only this block, so the inner responder is called with it released.
            std::lock_guard<std::mutex> hold(state->lock);
            std::vector<Answer> out;
            RoomUser me {0, localUser, localUser, 78, localTeam, localName};
            if (m.id == 52 && !state->seated) {
                const auto c = ReadCreateRoom(m.fields);
                // An unreadable request or another room kind falls through to the inner responder,
                // as does a second 52 while seated.
                if (c && c->b == kBracketRoomKind) {
                    state->seated = true;
                    out.push_back({MakeJoinRoomEntered(ComputerRoomEntry(kBracketRoomNumber))});
                    out.push_back({MakeRoomInfo(kBracketRoomNumber, c->title, localUser, true, kBracketRoomKind)});
                    out.push_back({MakeRoomUserAdd(me)});
                    static const char16_t* const kNames[3] = {u"이감독", u"최감독", u"정감독"};
                    for (int i = 0; i < 3; ++i) {
                        RoomUser other =
                            SampleSeatedUser(static_cast<std::uint8_t>(5 * (i + 1)), kBracketEntrants[i], kNames[i]);
                        // The user's opponent in the final wears a title item.
                        if (i == 2)
                            other.titleItem = kBracketFinalistTitleItem;
                        // The user is added before his state is sent, so that the state names
                        // somebody already in the room.
                        out.push_back({MakeRoomUserAdd(other)});
                        out.push_back({MakeUserState(other, true)});
                    }
                    out.push_back({MakeBracketResults(BracketFirstRound())});
                    log("[bracket] tournament of four made (52): room " + std::to_string(kBracketRoomNumber) +
                        ", 46, 49 (kind 1), 48 x4, 52 x3, the first round (72: 2 matches)");
                    return out;
                }
            } else if (state->seated && m.id == 58) {
                if (auto q = ReadReadyRequest(m.fields)) {
                    out.push_back({MakeUserState(me, q->ready != 0)});
                    if (q->ready) {
                        // The whole bracket is sent again, first round included, rather than the
                        // final alone. Each further ready 1 repeats it.
                        out.push_back({MakeBracketResults(BracketWithFinal())});
                        log("[bracket] 58: ready 1, team " + std::to_string(q->teamId) +
                            ": 52, the final won by the user (72: 3 matches)");
                    } else {
                        log("[bracket] 58: ready 0 (52)");
                    }
                } else {
                    // A malformed ready is still consumed here: the answer is empty and the inner
                    // responder does not see it.
                    log("[bracket] 58: malformed");
                }
                return out;
            } else if (state->seated && m.id == 57) {
                out.push_back({MakeBallList()});
                log("[bracket] 57: the ball list (55)");
                return out;
            } else if (state->seated && m.id == 54) {
                // Clearing the flag hands the room's messages back to the inner responder and lets
                // the next 52 of this kind open the tournament afresh.
                state->seated = false;
                out.push_back({MakeLeaveAnswer()});
                log("[bracket] 54: left (44)");
                return out;
            } else if (state->seated && (m.id == 77 || m.id == 69 || m.id == 80 || m.id == 83)) {
                log("[bracket] " + std::to_string(m.id) + " logged");
                return out;
            }
        }
        // Without an inner responder, a message this road does not take gets an empty answer.
        return inner ? inner(m, log) : std::vector<Answer> {};
    };
}

}  // namespace ob2test
