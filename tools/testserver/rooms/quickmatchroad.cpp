// The server's side of the quick match.
#include "tools/testserver/rooms/quickmatchroad.h"

#include "tools/testserver/rooms/computerroom.h"
#include "tools/testserver/club/clublobbyroad.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/core/matchroad.h"
#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/core/systemmessages.h"
#include "tools/testserver/core/wire.h"

#include <mutex>

namespace ob2test {

// Plays the server's part in a quick match: reads the client's message bodies, builds the small
// answers and tracks how far the run has come. WithQuickMatchRoad wraps another responder and
// works on its shared flags under a lock; a message it does not claim goes on to the wrapped
// responder. The flags are set in a fixed order: 84 opens the run, 76 seats the user, the first 58
// prepares, 66 {1} starts the match, and 82 or 54 ends it. The readers accept a body only when it
// is consumed to its last byte, so a short or long one gives nullopt.
std::optional<NextMatchRequest> ReadNextMatchRequest(const Bytes& fields)
{
    Reader r(fields);
    NextMatchRequest q;
    if (!r.U16(q.day) || !r.U16(q.round) || !r.U16(q.group) || !r.U8(q.kind) || !r.AtEnd())
        return std::nullopt;
    return q;
}

// The bytes 01 7F 00 00 01 give mode 1 and address 0x0100007F, as numbers arrive low byte first;
// four bytes or six give nullopt.
std::optional<QuickRoomRequest> ReadQuickRoomRequest(const Bytes& fields)
{
    Reader r(fields);
    QuickRoomRequest q;
    if (!r.U8(q.mode) || !r.U32(q.address) || !r.AtEnd())
        return std::nullopt;
    return q;
}

OutMessage MakeNextMatchAnswer(std::uint8_t mode, std::uint8_t result)
{
    Writer w;
    w.U8(mode).U8(result);
    return OutMessage::Make(78, w.bytes());
}

// The banner travels as a 16-bit length and then its UTF-16 units, so u"A" with 5 and 1 becomes
// 00, 01 00, 41 00, 05, 01 after the message id.
OutMessage MakeSoloMatchStart(const std::u16string& banner, std::uint8_t bandwidth, std::uint8_t latency)
{
    Writer w;
    w.U8(0).Str(banner).U8(bandwidth).U8(latency);
    return OutMessage::Make(163, w.bytes());
}

// Reads the fields strictly in wire order. Values the answer does not need are still read, because
// skipping one would shift everything behind it.
std::optional<RoomJoinRequest> ReadRoomJoinRequest(const Bytes& fields)
{
    Reader r(fields);
    RoomJoinRequest q;
    std::uint8_t b = 0, slot = 0;
    std::uint32_t address = 0, eight = 0, later = 0, earlier = 0;
    if (!r.U32(q.key))
        return std::nullopt;
    // Four single bytes stand between the key and the slot; they are read for their place alone
    // and dropped.
    for (int i = 0; i < 4; ++i)
        if (!r.U8(b))
            return std::nullopt;
    // The reads short-circuit at the first missing field, so the fixed values are compared after
    // the whole body has been read. A body with a slot other than 77, or with another value than 8
    // behind the choice, is no join request here.
    if (!r.U8(slot) || !r.U32(address) || !r.U16(q.number) || !r.Str(q.password) || !r.U8(q.choice) || !r.U32(eight) ||
        !r.U32(later) || !r.U32(earlier) || !r.AtEnd() || slot != 77 || eight != 8)
        return std::nullopt;
    return q;
}

// The number asked for is echoed at the end whatever the state; the byte and the two keys between
// them are sent as 0.
OutMessage MakeRoomNumberAnswer(std::uint32_t state, std::uint32_t number)
{
    Writer w;
    w.U32(state).U8(0).U32(0).U32(0).U32(number);
    return OutMessage::Make(50, w.bytes());
}

Responder WithQuickMatchRoad(Responder inner, std::uint32_t localUser, std::u16string localName,
                             std::uint32_t localTeam, std::uint32_t cupOpponent)
{
    struct State {
        // One run's progress, held by shared_ptr because a mutex cannot be copied and copies of
        // the returned responder must see the same run. The flags are read and written with the
        // lock held.
        std::mutex lock;
        // 84 answered: the quick match runs until its after-match report.
        bool asked = false;
        // Set by a valid 76; until then a ready report (58) gets no answer from this road.
        bool seated = false;
        // Set by the first valid 58; the team upload (65) and 66 {1} are answered only after it.
        bool prepared = false;
        // Set by the first 66 {1}, so a repeat cannot start the match twice; a report (82) closes
        // the run only once this is set.
        bool started = false;
        // The 84 asked for a cup day's match.
        bool cupDay = false;
        void Reset() { asked = seated = prepared = started = cupDay = false; }
    };
    auto state = std::make_shared<State>();
    // The user leads the room's first side with the own team as the room
    // road seats it; the computer plays the account's league team 21.
    RoomUser local {0, localUser, localUser, 78, localTeam, localName, 12, 4};
    local.squad = SampleRoomSquad(1029, {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30}, 60);
    local.formation = 1;
    const RoomUser computer = ComputerRoomUser(21, 78);
    // Built even when cupOpponent is 0; the room request checks teamId before using it, and falls
    // back to the league's computer.
    const RoomUser cupComputer = ComputerRoomUser(cupOpponent, 78);
    return [inner = std::move(inner), state, local, computer, cupComputer](const InMessage& m,
                                                             const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        std::unique_lock<std::mutex> hold(state->lock);
        // Taken before the switch changes anything, so the message that opens a run still counts
        // as outside it. The log callback runs under the lock and must not send a message back
        // into this responder.
        const bool running = state->asked;
        if (running)
            log("[quick] body " + std::to_string(m.id) + ": " + HexBytes(m.fields, "-"));
        // Cases that leave a message to the wrapped responder clear this. Many set it to running:
        // during a run even a malformed body is kept here without an answer, outside one it is
        // passed on.
        bool handled = true;
        switch (m.id) {
        case 84: {
            // Kind 0 or 1 is the league's schedule (league or cup day);
            // other screens' 84 go on to their roads.
            auto q = ReadNextMatchRequest(m.fields);
            // Checked before the Reset, so a malformed 84 or one of kind 3 leaves a run in
            // progress untouched.
            if (!q || q->kind > 1) {
                handled = false;
                break;
            }
            // A new schedule request starts over from any stage: seating, preparation and start
            // have to be gone through again.
            state->Reset();
            state->asked = true;
            // During a run the body was already logged above the switch; this covers the 84 that
            // opens one.
            if (!running)
                log("[quick] body 84: " + HexBytes(m.fields, "-"));
            log("[quick] next match (84): day " + std::to_string(q->day) + ", round " + std::to_string(q->round) +
                ", group " + std::to_string(q->group) + ", kind " + std::to_string(q->kind) + "; 78 {1, 1}");
            out.push_back({MakeNextMatchAnswer(1, 1)});
            // Has to follow the Reset, which clears it.
            state->cupDay = q->kind == 1;
            break;
        }
        case 76:
            if (auto q = running ? ReadQuickRoomRequest(m.fields) : std::nullopt) {
                state->seated = true;
                // Both conditions are needed: a cup day without a cup opponent gets the plain room
                // 1501, not 1502.
                if (state->cupDay && cupComputer.teamId != 0) {
                    // A cup day's match: its room is the cup's, outside the
                    // multi-play lobby, against the next cup opponent.
                    out.push_back({MakeJoinRoomEntered(ComputerRoomEntry(kCupMatchRoom))});
                    out.push_back({MakeComputerRoomInfo(kCupMatchRoom, u"", local.usn, 0, 1, false)});
                    out.push_back({MakeRoomUserAdd(local)});
                    out.push_back({MakeRoomUserAdd(cupComputer)});
                    out.push_back({MakeUserState(cupComputer, true, kComputerRoomDifficulty)});
                    log("[quick] room request (76) on a cup day: the cup match's room " + std::to_string(kCupMatchRoom) +
                        " against team " + std::to_string(cupComputer.teamId) + " (46, 49 of game type 1, 48, 48, 52)");
                    break;
                }
                // The room is entered and described before its users are added, the user ahead of
                // the computer. The last message reports the computer as ready at once, so the
                // user's own ready report is all that is still awaited.
                out.push_back({MakeJoinRoomEntered(ComputerRoomEntry(kQuickMatchRoom))});
                out.push_back({MakeComputerRoomInfo(kQuickMatchRoom, kQuickMatchBanner, local.usn, 0)});
                out.push_back({MakeRoomUserAdd(local)});
                out.push_back({MakeRoomUserAdd(computer)});
                out.push_back({MakeUserState(computer, true, kComputerRoomDifficulty)});
                log("[quick] room request (76), mode " + std::to_string(q->mode) + ": room " +
                    std::to_string(kQuickMatchRoom) + " against the computer (46, 49, 48, 48, 52)");
            } else {
                handled = running;
            }
            break;
        case 77:
            handled = running;
            break;
        case 58:
            if (auto q = state->seated ? ReadReadyRequest(m.fields) : std::nullopt) {
                out.push_back({MakeUserState(local, q->ready != 0, kComputerRoomDifficulty)});
                // The client reports ready again with its kick takers. The first report yields 52
                // and 65, later ones just 52, so the preparation is not started twice.
                if (!state->prepared) {
                    state->prepared = true;
                    out.push_back({MakeStartPreparation()});
                    log("[quick] ready (58) of team " + std::to_string(q->teamId) + ": 52, start preparation (65)");
                } else {
                    log("[quick] ready (58) with the kick takers: 52");
                }
            } else {
                handled = running;
            }
            break;
        case 68:
            if (auto t = state->prepared ? ReadKickTakers(m.fields) : std::nullopt)
                log("[quick] kick takers (68/4): captain " + std::to_string(t->captain) + ", " +
                    std::to_string(t->markers.size()) + " markers");
            else
                handled = running;
            break;
        case 65:
            // Ids mean different things by direction: the 65 sent above starts the preparation,
            // the 65 received here is the team upload. Its content is not read; the 66 sent back
            // carries the squad set up in local.
            if (state->prepared) {
                log("[quick] team upload (65): " + std::to_string(m.fields.size()) + " bytes; 66 for the user's side");
                out.push_back({MakeSideTeamData(local.usn, local.teamId, local.squad)});
            } else {
                handled = false;
            }
            break;
        case 66: {
            Reader r(m.fields);
            std::uint8_t one = 0;
            // The body must be the single byte 1. The order of the tests keeps a message that
            // comes too early, or after the start, from touching the flags.
            if (state->prepared && !state->started && r.U8(one) && one == 1 && r.AtEnd()) {
                state->started = true;
                log("[quick] 66 {1}: single-player start (163), match start (160)");
                out.push_back({MakeSoloMatchStart(kQuickMatchBanner, 5, 1)});
                out.push_back({MakeMatchStart(kMatchStartValue)});
            } else {
                handled = running;
            }
            break;
        }
        case 82:
            if (running) {
                // A run goes on after a report that is malformed, has no readable match record,
                // has status 0 or comes before the start.
                auto report = ReadAfterGameReport(m.fields);
                auto summary = report ? ReadMatchRecordSummary(report->record) : std::nullopt;
                if (summary) {
                    log("[quick] after-match report (82): " + MatchRecordLine(*summary));
                    // The played match's report ends the quick match.
                    if (state->started && report->status != 0)
                        state->asked = false;
                } else {
                    log("[quick] after-match report (82): " +
                        std::string(report ? "kind " + std::to_string(report->kind) + ", status " +
                                                 std::to_string(report->status) + ", no match record"
                                           : "malformed"));
                }
            } else {
                handled = false;
            }
            break;
        case 55: {
            Reader r(m.fields);
            std::uint32_t number = 0;
            // Answered whether or not a run is open. B1 04 00 00 is 1201 and gets state 1; 1202
            // gets state 0.
            if (r.U32(number) && r.AtEnd()) {
                const std::uint32_t found = number == kJoinableRoomNumber ? 1 : 0;
                log("[quick] body 55: " + HexBytes(m.fields, "-"));
                log("[quick] room number " + std::to_string(number) + " (55): 50 with state " + std::to_string(found));
                out.push_back({MakeRoomNumberAnswer(found, number)});
            } else {
                log("[quick] message 55: malformed");
            }
            break;
        }
        case 53:
            // A listed room's join (key 0, its number); the automatic
            // match's, the quick join's and a club league tour room's go
            // on to their roads.
            if (auto q = ReadRoomJoinRequest(m.fields);
                q && q->key == 0 && q->number != 0 && !FindClubLobbyTourRoom(q->number)) {
                log("[quick] body 53: " + HexBytes(m.fields, "-"));
                log("[quick] join of room " + std::to_string(q->number) + " (53), password of " +
                    std::to_string(q->password.size()) + " characters, choice " + std::to_string(q->choice) +
                    ": refused (46, code " + std::to_string(kRoomJoinRefusal) + ")");
                // The refusal covers room 1201 too, although 55 reports that room as existing.
                out.push_back({MakeJoinRoomRefused(kRoomJoinRefusal)});
            } else {
                handled = false;
            }
            break;
        case 72:
            if (running)
                log("[quick] peer connection failed (72)");
            handled = running;
            break;
        case 54:
            if (running) {
                state->Reset();
                log("[quick] leave (54): the quick match ends");
            } else {
                handled = false;
            }
            break;
        default: handled = false; break;
        }
        // The wrapped responder runs without the lock, so its work does not hold up other messages
        // on this road.
        hold.unlock();
        if (!handled && inner) {
            std::vector<Answer> more = inner(m, log);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    };
}

}  // namespace ob2test
