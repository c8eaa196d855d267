// The match of a room of two humans.
#include "tools/testserver/rooms/onlineroad.h"

#include "tools/testserver/rooms/computerroom.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/core/matchroad.h"
#include "tools/testserver/rooms/resultroad.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace ob2test {

// Wraps another responder and takes over nine message ids whenever the sending connection sits in
// a desk room, while other messages pass through to the wrapped responder. What the two users have
// sent is gathered in one record per room, and a step is taken once the record holds an entry from
// each member. The steps depend on each other: ready rounds open team management, team management
// admits the uploads, and the uploads precede the confirmations that start the match. Answers are
// collected in one list, some addressed to a member's connection and some left to go back to the
// sender. The free functions build the start messages and compare two reports, and keep no state.
OutMessage MakeMatchSetup(std::uint32_t usn, const LocalNetInfo& net, const OnlineRoadOptions& o)
{
    Writer w;
    w.U32(usn).U32(net.address).U32(net.port).U8(net.controller).U32(net.keys).U8(net.flag);
    w.Str(o.traversalService).Str(o.relayAddress).U8(o.forceRelay);
    return OutMessage::Make(71, w.bytes());
}

// The list is preceded by its length in bytes, not by the number of users: two users give 2 * 4 =
// 8, then two u32 serials. The three zero bytes before it are part of the layout, and the length
// would be read from the wrong place without them.
OutMessage MakePeerMatchStart(std::uint32_t startValue, const std::vector<std::uint32_t>& users)
{
    Writer w;
    w.U32(startValue).U32(0).U8(0).U8(0).U8(0);
    w.U32(static_cast<std::uint32_t>(users.size() * 4));
    for (std::uint32_t u : users)
        w.U32(u);
    return OutMessage::Make(160, w.bytes());
}

// Each kind of difference adds its own word to the reason, so one call can report several, such as
// " score seed". The reason is cleared on entry, and an empty one at the end is what makes the
// result true.
bool SameMatch(const MatchRecordSummary& a, const MatchRecordSummary& b, std::string& why)
{
    why.clear();
    if (a.goals[0] != b.goals[0] || a.goals[1] != b.goals[1] || a.shootOut[0] != b.shootOut[0] ||
        a.shootOut[1] != b.shootOut[1])
        why += " score";
    // The scorers are copied into tuples and sorted, so two reports that list the same scorers in
    // another order still match. {0, 1029, 2, false} and {1, 1043, 1, false} give the same key
    // whichever comes first. The reports themselves stay unsorted.
    auto key = [](const MatchRecordSummary& s) {
        std::vector<std::tuple<int, std::int32_t, std::int32_t, bool>> k;
        for (const auto& sc : s.scorers)
            k.emplace_back(sc.side, sc.player, sc.goals, sc.own);
        std::sort(k.begin(), k.end());
        return k;
    };
    if (key(a) != key(b))
        why += " scorers";
    if (a.endHash != b.endHash)
        why += " end hash";
    if (a.seed != b.seed)
        why += " seed";
    return why.empty();
}

namespace {

// The match messages the road takes from a desk room's users.
bool IsOnlineRoadMessage(std::uint16_t id)
{
    // An id listed here is answered by the switch in WithOnlineRoad and does not reach the inner
    // responder while its sender is in a room of two. An id added here therefore needs a case
    // there, or it would be swallowed without an answer.
    static const std::uint16_t kIds[] = {54, 58, 65, 66, 72, 77, 80, 82, 117};
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

// What one room has gathered towards its current match. Sets and maps are keyed by user serial, so
// a message sent twice by one user counts once, and a size equal to the number of members means
// that everyone has sent it. Assigning a fresh RoomMatch puts the room back before the first ready
// round and also drops the network information from 77.
struct RoomMatch {
    std::set<std::uint32_t> ready;
    // Tells the first ready round from the second, and admits 65 and 66 only once it is set.
    bool teamManagement = false;
    bool started = false;
    std::map<std::uint32_t, LocalNetInfo> net;
    std::map<std::uint32_t, Bytes> uploads;
    std::set<std::uint32_t> sidesIn;
    std::map<std::uint32_t, MatchRecordSummary> reports;
    // Users who have had the answer to their result report and have not yet gone back to the room.
    // It decides whether a 54 means return or leave.
    std::set<std::uint32_t> resultShown;
};

}  // namespace

// The state is held by a shared pointer, so copies of the returned function work on the same rooms
// and the same lock.
Responder WithOnlineRoad(Responder inner, std::shared_ptr<InvitationDesk> desk, OnlineRoadOptions options)
{
    struct State {
        std::mutex lock;
        std::map<std::uint32_t, RoomMatch> rooms;  // by room number
    };
    auto state = std::make_shared<State>();
    return [inner = std::move(inner), desk, options, state](const InMessage& m,
                                                              const std::function<void(const std::string&)>& log) {
        // The desk is asked only for the listed ids. For others the room stays empty, which sends
        // the message on to the inner responder.
        std::optional<DeskRoomView> room =
            IsOnlineRoadMessage(m.id) ? desk->RoomOfConnection(m.connection) : std::nullopt;
        // A room of two humans only; the leave of a desk room whatever is
        // left of it (the inner roads know none of the desk's rooms).
        if (!room || (room->members.size() < 2 && m.id != 54))
            return inner ? inner(m, log) : std::vector<Answer> {};
        std::vector<Answer> out;
        // One lock covers the records of every room. It is held until the answers are complete, so
        // two connections of a room cannot both see a count reach its full size and start the same
        // step twice.
        std::lock_guard<std::mutex> hold(state->lock);
        // The record is created by the first message that gets here for a room number.
        RoomMatch& match = state->rooms[room->number];
        const DeskRoomView::Member* me = nullptr;
        for (const auto& member : room->members)
            if (member.connection == m.connection)
                me = &member;
        if (!me)
            return out;
        const std::string who = "user " + std::to_string(me->user.usn);
        const std::string where = " of room " + std::to_string(room->number);
        // Members with connection 0 are skipped, because an answer addressed to 0 goes to the
        // sender, who would then get the message twice.
        auto toAll = [&](const OutMessage& message) {
            for (const auto& member : room->members)
                if (member.connection != 0)
                    out.push_back({message, Fault::None, member.connection});
        };
        auto seated = [&](const DeskRoomView::Member& member) { return DeskRoomUser(member.user, member.seat); };
        switch (m.id) {
        case 77:
            if (auto q = ReadLocalNetInfo(m.fields)) {
                match.net[me->user.usn] = *q;
                log("[online] " + who + where + ": local network information (77): port " + std::to_string(q->port) +
                    ", controller " + std::to_string(q->controller));
            } else {
                log("[online] " + who + where + ": message 77 malformed");
            }
            break;
        case 58:
            if (auto q = ReadReadyRequest(m.fields)) {
                if (q->ready)
                    match.ready.insert(me->user.usn);
                else
                    match.ready.erase(me->user.usn);
                toAll(MakeUserState(seated(*me), q->ready != 0));
                // The sender's own change is already in the set here. With two members, the first
                // ready gives 1 of 2 and only the 52, and the second gives 2 of 2 and completes
                // the round.
                const bool all = match.ready.size() == room->members.size();
                log("[online] " + who + where + " ready " + std::to_string(q->ready) + ": 52 to the room" +
                    (all ? match.teamManagement ? "; all ready, start preparation (65)" : "; all ready, team management (63)"
                         : ""));
                if (all) {
                    // Emptied so that the next round needs a new ready from both. Otherwise a
                    // single 58 in team management would bring the start preparation at once.
                    match.ready.clear();
                    if (match.teamManagement) {
                        toAll(MakeStartPreparation());
                    } else {
                        match.teamManagement = true;
                        toAll(MakeLeaveRoom(1, u""));
                    }
                }
            } else {
                log("[online] " + who + where + ": message 58 malformed");
            }
            break;
        case 65:
            if (!match.teamManagement) {
                log("[online] " + who + where + ": team upload (65) outside team management");
                break;
            }
            // The bytes are kept unread. A later upload replaces the user's earlier one, and if
            // both sides are already held, both 66s go out again.
            match.uploads[me->user.usn] = m.fields;
            log("[online] " + who + where + ": team upload (65), " + std::to_string(m.fields.size()) + " bytes");
            if (match.uploads.size() == room->members.size()) {
                // Every client gets every leader's side as he uploaded it:
                // the records the engines compare are built from the same
                // bytes.
                for (const auto& member : room->members) {
                    Writer w;
                    w.U32(member.user.usn).U32(0).Raw(match.uploads[member.user.usn]);
                    toAll(OutMessage::Make(66, w.bytes()));
                }
                log("[online] room " + std::to_string(room->number) + ": 66 for both sides to both clients");
            }
            break;
        case 66: {
            Reader r(m.fields);
            std::uint8_t one = 0;
            if (!match.teamManagement || !r.U8(one) || one != 1 || !r.AtEnd()) {
                log("[online] " + who + where + ": message 66 malformed");
                break;
            }
            match.sidesIn.insert(me->user.usn);
            log("[online] " + who + where + ": both sides received (66 {1})");
            // The first confirmation gives 1 of 2 and waits, the second starts the match, and a
            // further one stops here because the match has started.
            if (match.sidesIn.size() < room->members.size() || match.started)
                break;
            match.started = true;
            std::vector<std::uint32_t> users;
            std::string ports;
            for (const auto& member : room->members) {
                users.push_back(member.user.usn);
                auto net = match.net.find(member.user.usn);
                // A user who sent no 77 is set up without an address: his
                // engine is not reached and the start fails (72).
                const LocalNetInfo info = net == match.net.end() ? LocalNetInfo {} : net->second;
                // The loop finishes before 67 and 160 are queued, so each client has the set-up of
                // both users by the time the start arrives: 71, 71, 67, 160.
                toAll(MakeMatchSetup(member.user.usn, info, options));
                ports += " " + std::to_string(member.user.usn) + ":" + std::to_string(info.port);
            }
            toAll(OutMessage::Make(67));
            toAll(MakePeerMatchStart(kMatchStartValue, users));
            log("[online] room " + std::to_string(room->number) + ": set-up (71) of every user to every client (ports" +
                ports + ", force relay " + std::to_string(options.forceRelay) + "), users changed (67), match start (160)");
            break;
        }
        case 72:
            // The engines did not reach each other: the match is off for
            // the whole room, which goes on.
            log("[online] " + who + where + ": peer connection failed (72); match cancelled (54)");
            // If both clients report the failure, the first 72 cancels and resets the record. The
            // second then finds no started match and is only logged, so the room gets one
            // cancellation.
            if (match.started) {
                toAll(MakeMatchCancelled());
                match = RoomMatch {};
            }
            break;
        case 82: {
            auto report = ReadAfterGameReport(m.fields);
            // The summary is empty both when the report cannot be read and when the record inside
            // it cannot, so one check covers the two failures.
            auto summary = report ? ReadMatchRecordSummary(report->record) : std::nullopt;
            if (!summary) {
                log("[online] " + who + where + ": after-match report (82) is not a match record");
                break;
            }
            match.reports[me->user.usn] = *summary;
            log("[online] " + who + where + ": after-match report (82): " + MatchRecordLine(*summary));
            log("[online] " + who + where + ": after-match report's performance record: " + PerformanceLine(*summary));
            if (match.reports.size() == room->members.size()) {
                std::string why;
                // The report with the lowest serial is the reference and is first compared with
                // itself, which passes and leaves the reason empty. Once a report differs, the
                // short circuit skips further calls, which would clear the reason before it is
                // logged. The outcome goes to the log alone.
                const MatchRecordSummary& first = match.reports.begin()->second;
                bool same = true;
                for (const auto& entry : match.reports)
                    same = same && SameMatch(first, entry.second, why);
                log(same ? "[online] room " + std::to_string(room->number) +
                               ": the after-match reports agree (score, scorers, end hash, seed)"
                         : "[online] room " + std::to_string(room->number) +
                               ": the after-match reports differ:" + why);
            }
            break;
        }
        case 80: {
            auto report = ReadMatchReport(m.fields);
            // The evaluation is built from the user's own stored 82, so an 80 without an earlier
            // 82 is refused even if its body reads well.
            auto played = match.reports.find(me->user.usn);
            if (!report || played == match.reports.end()) {
                log("[online] " + who + where + ": result report (80) malformed or no match played");
                break;
            }
            if (report->series)
                log("[online] " + who + where + ": result report (80) of an online match: the series block came");
            const EvaluationRecord evaluation = EvaluationFromMatch(played->second);
            match.resultShown.insert(me->user.usn);
            out.push_back({MakeEvaluation(evaluation)});
            for (OutMessage& push : ResultPushes(evaluation, false, kRoomWorldTourReward))
                out.push_back({push});
            const Settlement settlement = SettlementOfMatch(evaluation, 0, true);
            out.push_back({MakeSettlement(settlement)});
            log("[online] " + who + where + ": result report (80): evaluation (328), " + EvaluationLine(evaluation) +
                "; settlement (137)");
            break;
        }
        case 54:
        case 117:
            if (!m.fields.empty()) {
                log("[online] " + who + where + ": message " + std::to_string(m.id) + " malformed");
                break;
            }
            // The result screen of an online match goes on with 117 (back
            // to the room: 54 kind 0 alone, since a leave answer, 44,
            // would take it to the lobby), of another leaves with 54.
            if (match.resultShown.erase(me->user.usn)) {
                if (m.id == 54)
                    out.push_back({MakeLeaveAnswer()});
                Writer back;
                back.U8(0).U8(0);
                out.push_back({OutMessage::Make(54, back.bytes())});
                out.push_back({MakeRoomInfo(room->number, room->title, room->hostUsn, true, room->kind, room->setup)});
                for (const auto& member : room->members)
                    out.push_back({MakeRoomUserAdd(seated(member))});
                log("[online] " + who + where + ": " + std::to_string(m.id) + " from the result screen: " +
                    (m.id == 54 ? "44, " : "") + "back in the room (54 kind 0), 49, 48");
                // The record is reset when the last user shown a result has gone back, so the next
                // match begins with the first ready round.
                if (match.resultShown.empty())
                    match = RoomMatch {};
                break;
            }
            if (m.id != 54)
                break;
            // The room's leave: the user goes, the others see him go.
            desk->Leave(me->user.usn);
            out.push_back({MakeLeaveAnswer()});
            for (const auto& member : room->members)
                if (member.connection != m.connection && member.connection != 0)
                    out.push_back({MakeRoomUserRemove(me->user.usn), Fault::None, member.connection});
            // A ready left behind would still count towards a full round after its user has gone.
            match.ready.erase(me->user.usn);
            log("[online] " + who + " leaves room " + std::to_string(room->number) + ": 44, 48 to the room");
            break;
        default: break;
        }
        return out;
    };
}

}  // namespace ob2test
