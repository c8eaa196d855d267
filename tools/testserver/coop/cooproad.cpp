// The co-op league room's server side (cooproad.h).
#include "tools/testserver/coop/cooproad.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include "tools/testserver/rooms/computerroom.h"
#include "tools/testserver/coop/cooprecordroad.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/lobby/lobbyroad.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/matchroad.h"
#include "tools/testserver/rooms/onlineroad.h"
#include "tools/testserver/rooms/resultroad.h"
#include "tools/testserver/rooms/roomroad.h"

namespace ob2test {

namespace {

std::string CoopHex(const Bytes& b)
{
    std::string s;
    char two[3];
    for (std::uint8_t c : b) {
        std::snprintf(two, sizeof two, "%02x", c);
        s += two;
    }
    return s;
}

// 52 of a co-op user: as the room's writer, with the user's screen code.
OutMessage CoopUserState(const RoomUser& u, bool ready, std::uint16_t screen)
{
    Writer w;
    w.U32(u.usn).U8(ready ? 1 : 0).U32(u.csn).U32(u.league).U32(u.teamId).U32(1).U8(0).U32(u.teamValue).U8(0);
    w.U32(2).U16(screen).U32(0);
    return OutMessage::Make(52, w.bytes());
}

OutMessage CoopNotice(const std::u16string& text)
{
    Writer w;
    w.Str(text);
    return OutMessage::Make(39, w.bytes());
}

// 32: a room chat line of a user.
OutMessage CoopChatLine(std::uint32_t usn, const std::u16string& text)
{
    Writer w;
    w.U32(usn).Str(text);
    return OutMessage::Make(32, w.bytes());
}

// 38 kind 4: the server's chat record of the room.
OutMessage CoopChatRecord(std::uint32_t usn, const std::u16string& name, const std::u16string& text)
{
    Writer w;
    w.U32(usn).U32(usn + 4000).U32(0).U32(0).Str(name).Str(text).U32(0).U8(4);
    return OutMessage::Make(38, w.bytes());
}

struct CoopSeat {
    RoomUser user;
    bool ready = false;
    std::uint16_t screen = 0;
    // A user with a client of his own (the local user, a partner's
    // client), and its connection; the scripted partners have none.
    bool client = false;
    int connection = 0;
};

}  // namespace

std::optional<CoopStateRequest> ReadCoopStateRequest(const Bytes& fields)
{
    Reader r(fields);
    CoopStateRequest q;
    if (r.U8(q.ready) && r.U32(q.owner) && r.U32(q.kind) && r.U32(q.team) && r.U32(q.kit) && r.U8(q.kitChoice) &&
        r.U32(q.value) && r.U8(q.zero) && r.U16(q.screen) && r.AtEnd())
        return q;
    return std::nullopt;
}

std::optional<CoopSettingsRequest> ReadCoopSettingsRequest(const Bytes& fields)
{
    Reader r(fields);
    CoopSettingsRequest q;
    if (r.U8(q.size) && r.U8(q.region) && r.AtEnd())
        return q;
    return std::nullopt;
}

std::optional<std::u16string> ReadCoopText(const Bytes& fields)
{
    Reader r(fields);
    std::u16string s;
    if (r.Str(s) && r.AtEnd())
        return s;
    return std::nullopt;
}

std::optional<CoopRewardTable> ReadCoopRewardTable(const std::string& text)
{
    std::string body = text;
    if (body.rfind("\xEF\xBB\xBF", 0) == 0)
        body.erase(0, 3);
    CoopRewardTable out;
    std::istringstream rows(body);
    for (std::string row; std::getline(rows, row, '~');) {
        if (row.empty())
            continue;
        std::vector<std::string> cells;
        std::istringstream cols(row);
        for (std::string c; std::getline(cols, c, '|');)
            cells.push_back(c);
        if (cells.size() != 23)
            return std::nullopt;
        try {
            CoopRun run;
            for (std::size_t i = 0; i < run.amounts.size(); ++i)
                run.amounts[i] = static_cast<std::uint32_t>(std::stoul(cells[18 + i]));
            run.matches = static_cast<std::uint32_t>(std::stoul(cells[2]));
            out[{static_cast<std::uint32_t>(std::stoul(cells[0])), static_cast<std::uint32_t>(std::stoul(cells[3]))}] =
                run;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return out;
}

std::uint32_t CoopSpinAmount(const std::array<std::uint32_t, 5>& amounts, bool master)
{
    return master ? amounts[3] : amounts[0] + amounts[4];
}

OutMessage MakeCoopRunResult(std::uint8_t region, std::uint32_t matches, const MatchRecordSummary& played,
                             std::uint32_t areaTeam, const std::vector<std::uint32_t>& users)
{
    const int own = played.teams[0] == static_cast<std::int32_t>(areaTeam) ? 1 : 0;
    const std::int32_t goals = played.goals[own], theirs = played.goals[1 - own];
    const bool won = goals > theirs || (goals == theirs && played.shootOut[own] > played.shootOut[1 - own]);
    Writer w;
    w.U8(region).U8(static_cast<std::uint8_t>(matches)).U8(2).U8(static_cast<std::uint8_t>(matches));
    for (std::uint32_t k = 0; k + 1 < matches; ++k)
        w.U32(k % 2 ? 20 : areaTeam).U32(1).U32(1).U32(1).U32(0).U8(0);
    if (matches > 0)
        w.U32(areaTeam).U32(static_cast<std::uint32_t>(goals)).U32(static_cast<std::uint32_t>(theirs)).U32(0).U32(0)
            .U8(won ? 0 : 1);
    w.U8(static_cast<std::uint8_t>(users.size()));
    for (std::uint32_t u : users)
        w.U32(u);
    return OutMessage::Make(57, w.bytes());
}

OutMessage MakeCoopState(std::uint8_t region, std::uint8_t endCode)
{
    Writer w;
    w.U8(region).U8(0).U8(endCode).U8(0).U8(0);
    return OutMessage::Make(57, w.bytes());
}

Responder WithCoopRoad(Responder inner, std::uint32_t localUser, std::u16string localName,
                       std::shared_ptr<InvitationDesk> partnerClients, CoopRewardTable rewards)
{
    struct State {
        std::mutex lock;
        bool seated = false;
        // In the match waiting room (54 target 3 went out).
        bool match = false;
        // In the co-op match's team management (63 went out).
        bool teamManagement = false;
        // The match start went out (160): the client connects its peers.
        bool starting = false;
        std::uint8_t size = 2, region = kCoopFirstRegion;
        std::uint32_t master = 0;
        std::map<std::uint8_t, CoopSeat> seats;
        bool searched = false;
        // The room's first team search finds nobody and waits until the
        // master cancels it; the next one finds the second partner.
        bool firstSearchCancelled = false;
        // The clients' users: ready in team management, their local
        // network information (77), both sides received (66 {1}) and their
        // after-match reports (82).
        std::set<std::uint32_t> managementReady, sidesIn;
        std::map<std::uint32_t, LocalNetInfo> net;
        std::map<std::uint32_t, MatchRecordSummary> reports;
    };
    auto state = std::make_shared<State>();
    const auto makeUser = [localUser, localName](std::uint8_t seat, std::uint32_t usn,
                                                 const std::u16string& clientName = {}) {
        RoomUser u = SampleSeatedUser(seat, usn, usn == localUser ? localName
                                                : !clientName.empty()       ? clientName
                                                : usn == kCoopFirstPartner ? u"최감독"
                                                                           : u"정감독");
        u.league = 0;
        u.teamId = static_cast<std::uint32_t>(-1);
        u.teamName = u.name + u" FC";
        u.formation = 1;
        const std::uint32_t first = usn == localUser ? 1029 : usn == kCoopFirstPartner ? 1015 : 1043;
        u.squad = SampleRoomSquad(first, {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30}, 60);
        for (DeckPlayer& p : u.squad)
            p.contract = 30;
        // The first partner keeps one player in the locker and one in
        // training: neither is listed.
        if (usn == kCoopFirstPartner) {
            u.squad[12].positions[0] = 36;
            u.squad[13].positions[0] = 37;
        }
        return u;
    };
    // The room as every member gets it: 49, 48 and 52 for each seat, 57.
    // The match waiting room seats the area's team too, a computer user
    // at the other side's lead seat (ready), which the team plays.
    const auto roomMessages = [state](const std::function<void(const OutMessage&)>& emit) {
        // The match waiting room is the co-op match's (game type 6).
        emit(MakeRoomInfo(kCoopRoomNumber, u"협동플레이", state->master, false, 6, state->size, state->match ? 6 : 0));
        const RoomUser area = ComputerRoomUser(kCoopAreaTeam, 78);
        for (auto const& [seat, s] : state->seats)
            emit(MakeRoomUserAdd(s.user));
        if (state->match)
            emit(MakeRoomUserAdd(area));
        for (auto const& [seat, s] : state->seats)
            emit(CoopUserState(s.user, s.ready, s.screen));
        if (state->match)
            emit(CoopUserState(area, true, 0));
        emit(MakeCoopState(state->region, 0));
    };
    const auto userOf = [state](std::uint32_t usn) -> CoopSeat* {
        for (auto& [seat, s] : state->seats)
            if (s.user.usn == usn)
                return &s;
        return nullptr;
    };
    return [inner, state, localUser, makeUser, roomMessages, userOf, partnerClients, rewards](
               const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        // The sender: with partners' clients the desk knows each
        // connection's user, else every message is the local user's.
        std::optional<DeskUser> client = partnerClients ? partnerClients->UserOfConnection(m.connection) : std::nullopt;
        const std::uint32_t sender = client ? client->usn : localUser;
        std::unique_lock<std::mutex> guard(state->lock);
        const bool master = state->master == sender;
        // What the whole room gets: every seat with a client.
        const auto toRoom = [&out, state](const OutMessage& message) {
            for (auto const& [seat, s] : state->seats)
                if (s.client)
                    out.push_back({message, Fault::None, s.connection});
        };
        const auto toSender = [&out](const OutMessage& message) { out.push_back({message}); };
        // The users with clients, in seat order.
        std::vector<std::uint32_t> clients;
        for (auto const& [seat, s] : state->seats)
            if (s.client)
                clients.push_back(s.user.usn);
        const auto allOf = [&clients](const std::set<std::uint32_t>& done) {
            return std::all_of(clients.begin(), clients.end(), [&done](std::uint32_t u) { return done.count(u) > 0; });
        };
        bool handled = false;
        if (m.id == 52 && state->seated && partnerClients && !userOf(sender)) {
            // A partner's client takes the co-op entry while the room is
            // open: he joins it in the first free seat.
            auto c = ReadCreateRoom(m.fields);
            std::uint8_t seat = 0;
            while (state->seats.count(seat))
                ++seat;
            if (c && c->g == 6 && seat < state->size) {
                handled = true;
                log("[coop] body 52: " + CoopHex(m.fields));
                CoopSeat partner {makeUser(seat, sender, client->name), false, 0, true, m.connection};
                toRoom(MakeRoomUserAdd(partner.user));
                toRoom(CoopUserState(partner.user, false, 0));
                state->seats[seat] = partner;
                RoomEntry entry;
                entry.room = kCoopRoomNumber;
                entry.kind = 7;
                toSender(MakeJoinRoomEntered(entry));
                roomMessages(toSender);
                log("[coop] user " + std::to_string(sender) + "'s client joins room " +
                    std::to_string(kCoopRoomNumber) + " in seat " + std::to_string(seat) +
                    ": 46, 49, 48 and 52 for every seat, 57; 48 and 52 to the room");
            }
        } else if (m.id == 52 && !state->seated && sender == localUser) {
            auto c = ReadCreateRoom(m.fields);
            if (c && c->g == 6) {
                handled = true;
                log("[coop] body 52: " + CoopHex(m.fields));
                state->seated = true;
                state->match = false;
                state->size = 2;
                state->region = kCoopFirstRegion;
                state->master = localUser;
                state->searched = false;
                state->firstSearchCancelled = false;
                state->seats.clear();
                state->managementReady.clear();
                state->sidesIn.clear();
                state->net.clear();
                state->reports.clear();
                state->seats[0] = {makeUser(0, localUser), false, 0, true, m.connection};
                // With partners' clients the partner's seat waits for one.
                if (!partnerClients)
                    state->seats[1] = {makeUser(1, kCoopFirstPartner), true, 0};
                RoomEntry entry;
                entry.room = kCoopRoomNumber;
                entry.kind = 7;
                toSender(MakeJoinRoomEntered(entry));
                roomMessages(toSender);
                toSender(CoopNotice(u"협동플레이 방이 만들어졌습니다."));
                log("[coop] room " + std::to_string(kCoopRoomNumber) + " made (\"" + ToUtf8(c->title) +
                    "\"): 46, 49 (size 2), 48 and 52 for " +
                    (partnerClients ? "user " + std::to_string(localUser) + " (seat 1 for a partner's client)"
                                    : "users " + std::to_string(localUser) + " and " + std::to_string(kCoopFirstPartner)) +
                    ", 57 (region " + std::to_string(state->region) + "), 39");
            }
        } else if (state->seated && userOf(sender)) {
            handled = true;
            switch (m.id) {
            case 58:
                log("[coop] body 58: " + CoopHex(m.fields));
                if (auto q = ReadCoopStateRequest(m.fields)) {
                    CoopSeat* me = userOf(sender);
                    if (me) {
                        me->ready = q->ready != 0;
                        me->screen = q->screen;
                        toRoom(CoopUserState(me->user, me->ready, me->screen));
                    }
                    log("[coop] message 58: ready " + std::to_string(q->ready) + ", screen " +
                        std::to_string(q->screen) + "; 52 back");
                    const bool full = static_cast<int>(state->seats.size()) >= state->size &&
                                      std::all_of(state->seats.begin(), state->seats.end(),
                                                  [](auto const& s) { return s.second.ready; });
                    if (master && q->ready && full && !state->match) {
                        state->match = true;
                        state->teamManagement = false;
                        Writer w;
                        w.U8(0).U8(3);
                        toRoom(OutMessage::Make(54, w.bytes()));
                        // The match waiting room asks its master to get
                        // ready again; the partners are.
                        if (me)
                            me->ready = false;
                        roomMessages(toRoom);
                        log("[coop] every seat ready: to the match waiting room (54 target 3)");
                    } else if (state->match && !state->teamManagement && q->ready && full) {
                        state->teamManagement = true;
                        state->managementReady.clear();
                        toRoom(MakeLeaveRoom(1, u""));
                        log("[coop] every seat ready in the match waiting room: team management (63)");
                    } else if (state->teamManagement) {
                        if (q->ready)
                            state->managementReady.insert(sender);
                        else
                            state->managementReady.erase(sender);
                        // Every client's user is ready (the scripted
                        // partners are): the start preparation.
                        if (q->ready && allOf(state->managementReady)) {
                            toRoom(MakeStartPreparation());
                            log("[coop] team management ready: start preparation (65)");
                        }
                    }
                } else {
                    log("[coop] message 58: malformed");
                }
                break;
            case 61:
                log("[coop] body 61: " + CoopHex(m.fields));
                if (m.fields.size() == 2 && master) {
                    const std::uint8_t from = m.fields[0], to = m.fields[1];
                    auto a = state->seats.find(from);
                    if (a != state->seats.end() && to < 4 && !state->seats.count(to)) {
                        CoopSeat moved = a->second;
                        moved.user.seat = to;
                        state->seats.erase(a);
                        state->seats[to] = moved;
                    }
                    Writer w;
                    w.U8(from).U8(to);
                    out.push_back({OutMessage::Make(47, w.bytes())});
                    log("[coop] message 61: seat " + std::to_string(from) + " to " + std::to_string(to) + "; 47");
                } else {
                    out.push_back({CoopNotice(u"방장만 자리를 옮길 수 있습니다.")});
                    log("[coop] message 61: refused (not the master or malformed)");
                }
                break;
            case 63:
                log("[coop] body 63: " + CoopHex(m.fields));
                if (auto q = ReadCoopSettingsRequest(m.fields);
                    q && master && q->size >= 2 && q->size <= 4 && q->size >= state->seats.size() && q->region < 8) {
                    state->size = q->size;
                    state->region = q->region;
                    out.push_back({MakeCoopState(state->region, 0)});
                    out.push_back(
                        {MakeRoomInfo(kCoopRoomNumber, u"협동플레이", state->master, false, 6, state->size)});
                    log("[coop] message 63: size " + std::to_string(q->size) + ", region " +
                        std::to_string(q->region) + "; 57 and 49");
                } else {
                    out.push_back({CoopNotice(u"방장만 설정할 수 있습니다.")});
                    log("[coop] message 63: refused");
                }
                break;
            case 121: {
                log("[coop] body 121: " + CoopHex(m.fields));
                Reader r(m.fields);
                std::uint32_t seat = 0;
                auto it = state->seats.end();
                if (r.U32(seat) && r.AtEnd() && seat < 4)
                    it = state->seats.find(static_cast<std::uint8_t>(seat));
                if (master && it != state->seats.end() && seat != 0) {
                    Writer w;
                    w.U8(2).U32(it->second.user.usn).U8(2);
                    out.push_back({OutMessage::Make(48, w.bytes())});
                    log("[coop] message 121: seat " + std::to_string(seat) + " forced out; 48 kind 2 (reason 2)");
                    state->seats.erase(it);
                } else {
                    out.push_back({CoopNotice(u"방장만 강제 추방할 수 있습니다.")});
                    log("[coop] message 121: refused");
                }
                break;
            }
            case 43:
                log("[coop] body 43: " + CoopHex(m.fields));
                if (auto t = ReadCoopText(m.fields)) {
                    CoopSeat* me = userOf(sender);
                    toRoom(CoopChatRecord(sender, me ? me->user.name : u"", *t));
                    log("[coop] room chat (43): \"" + ToUtf8(*t) + "\"; 38 kind 4");
                } else {
                    log("[coop] message 43: malformed");
                }
                break;
            case 36:
                log("[coop] body 36: " + CoopHex(m.fields));
                if (auto t = ReadCoopText(m.fields)) {
                    toRoom(CoopChatLine(sender, *t));
                    if (userOf(kCoopFirstPartner))
                        out.push_back({CoopChatLine(kCoopFirstPartner, u"반갑습니다! <b>잘</b> 부탁해요")});
                    log("[coop] chat (36): \"" + ToUtf8(*t) + "\"; 32 back and the partner's 32");
                } else {
                    log("[coop] message 36: malformed");
                }
                break;
            case 78:
                log("[coop] body 78: " + CoopHex(m.fields));
                if (auto q = ReadSearchRequest(m.fields)) {
                    if (q->operation == 1) {
                        state->firstSearchCancelled = true;
                        log("[coop] team search cancelled (78)");
                    } else if (!state->firstSearchCancelled) {
                        log("[coop] team search (78, room kind " + std::to_string(q->roomKind) +
                            "): nobody yet, searching");
                    } else if (!state->searched && !state->seats.count(2)) {
                        // A second partner is found: seated, then ready; 46
                        // ends the search.
                        state->searched = true;
                        CoopSeat partner {makeUser(2, kCoopSecondPartner), false, 0};
                        state->seats[2] = partner;
                        out.push_back({MakeRoomUserAdd(partner.user)});
                        out.push_back({CoopUserState(partner.user, false, 0)});
                        state->seats[2].ready = true;
                        out.push_back({CoopUserState(partner.user, true, 0)});
                        RoomEntry entry;
                        entry.room = kCoopRoomNumber;
                        entry.kind = 7;
                        out.push_back({MakeJoinRoomEntered(entry)});
                        log("[coop] team search (78, room kind " + std::to_string(q->roomKind) + "): user " +
                            std::to_string(kCoopSecondPartner) + " seated in seat 2 (48, 52, 52 ready), 46");
                    } else {
                        log("[coop] team search (78): nobody more");
                    }
                } else {
                    log("[coop] message 78: malformed");
                }
                break;
            case 65:
                // The team upload: the co-op side's data (66), the room
                // master's, to the room; the area's team is the computer's
                // and needs none.
                if (!state->teamManagement) {
                    handled = false;
                } else if (CoopSeat* lead = master ? userOf(sender) : nullptr) {
                    toRoom(MakeSideTeamData(sender, lead->user.teamId, lead->user.squad));
                    log("[coop] team upload (65): " + std::to_string(m.fields.size()) +
                        " bytes; 66 for the co-op side");
                } else {
                    log("[coop] user " + std::to_string(sender) + "'s team upload (65): " +
                        std::to_string(m.fields.size()) + " bytes; the side is the master's");
                }
                break;
            case 77:
                // The local network information the set-up (71) hands the
                // other clients; the inner roads see it too.
                if (auto q = ReadLocalNetInfo(m.fields))
                    state->net[sender] = *q;
                handled = false;
                break;
            case 66:
                if (state->teamManagement && m.fields.size() == 1 && m.fields[0] == 1) {
                    state->sidesIn.insert(sender);
                    if (!allOf(state->sidesIn))
                        break;
                    state->teamManagement = false;
                    state->starting = true;
                    state->reports.clear();
                    if (!partnerClients) {
                        // The scripted partners' engines are the client's
                        // peers, which this server has none of: the
                        // client's connection to them fails (72).
                        toRoom(MakeMatchStart(kMatchStartValue));
                        log("[coop] message 66 {1}: the co-op side received; match start (160)");
                        break;
                    }
                    // Every client gets the set-up (71) of every client's
                    // user from his 77, the users' change (67) and the start
                    // with the users (160): their engines play the match.
                    std::string ports;
                    for (std::uint32_t usn : clients) {
                        auto net = state->net.find(usn);
                        const LocalNetInfo info = net == state->net.end() ? LocalNetInfo {} : net->second;
                        toRoom(MakeMatchSetup(usn, info, OnlineRoadOptions {}));
                        ports += " " + std::to_string(usn) + ":" + std::to_string(info.port);
                    }
                    toRoom(OutMessage::Make(67));
                    toRoom(MakePeerMatchStart(kMatchStartValue, clients));
                    log("[coop] message 66 {1} of every client: set-up (71) of every client's user (ports" + ports +
                        "), users changed (67), match start (160)");
                } else {
                    handled = false;
                }
                break;
            case 72:
                if (!state->starting) {
                    handled = false;
                    break;
                }
                // The client could not reach its partners' engines: the
                // match is called off, and the team is back in the match
                // waiting room.
                state->starting = false;
                for (auto& [seat, s] : state->seats)
                    if (s.client)
                        s.ready = false;
                toRoom(MakeMatchCancelled());
                log("[coop] peer connection failed (72): the match is called off (54)");
                break;
            case 82: {
                // The after-match reports of the clients' engines, compared
                // once all are in.
                auto report = state->starting ? ReadAfterGameReport(m.fields) : std::nullopt;
                auto summary = report ? ReadMatchRecordSummary(report->record) : std::nullopt;
                if (!summary) {
                    handled = false;
                    break;
                }
                state->reports[sender] = *summary;
                log("[coop] user " + std::to_string(sender) + "'s after-match report (82): " + MatchRecordLine(*summary));
                std::set<std::uint32_t> reported;
                for (auto const& r : state->reports)
                    reported.insert(r.first);
                if (!allOf(reported))
                    break;
                std::string why, differ;
                for (auto const& r : state->reports)
                    if (!SameMatch(state->reports.begin()->second, r.second, why))
                        differ += why;
                log(differ.empty() ? "[coop] the after-match reports agree (score, scorers, end hash, seed)"
                                   : "[coop] the after-match reports differ:" + differ);
                break;
            }
            case 64: {
                // The reward dialog's spin: the run's amounts of the room's
                // area for its people.
                auto run = rewards.find({state->region, static_cast<std::uint32_t>(state->seats.size())});
                if (!m.fields.empty() || run == rewards.end()) {
                    handled = false;
                    break;
                }
                const std::uint32_t amount = CoopSpinAmount(run->second.amounts, master);
                toSender(MakeCoopRewardResult(amount));
                log("[coop] body 64: " + CoopHex(m.fields));
                log("[coop] message 64 of user " + std::to_string(sender) + ": the coin spin's reward " +
                    std::to_string(amount) + " (58; area " + std::to_string(state->region) + ", " +
                    std::to_string(state->seats.size()) + " people)");
                break;
            }
            case 80: {
                // The result screen's report: the evaluation and what the
                // screen shows besides, with the co-op reward (58): this
                // match ends the server's run.
                auto played = state->reports.find(sender);
                if (!state->starting || played == state->reports.end() || !ReadMatchReport(m.fields)) {
                    handled = false;
                    break;
                }
                const EvaluationRecord evaluation = EvaluationFromMatch(played->second);
                toSender(MakeEvaluation(evaluation));
                // The run's schedule with this match last.
                auto run = rewards.find({state->region, static_cast<std::uint32_t>(state->seats.size())});
                if (run != rewards.end() && run->second.matches > 0) {
                    std::vector<std::uint32_t> users;
                    for (auto const& [seat, s] : state->seats)
                        users.push_back(s.user.usn);
                    toSender(MakeCoopRunResult(state->region, run->second.matches, played->second, kCoopAreaTeam, users));
                    log("[coop] user " + std::to_string(sender) + "'s run schedule (57): " +
                        std::to_string(run->second.matches) + " matches, the last played");
                }
                for (const OutMessage& push : ResultPushes(evaluation, true, kRoomWorldTourReward))
                    toSender(push);
                toSender(MakeSettlement(SettlementOfMatch(evaluation, 0)));
                log("[coop] user " + std::to_string(sender) + "'s result report (80): evaluation (328), " +
                    EvaluationLine(evaluation) + "; " + ResultPushesLine(evaluation, true, kRoomWorldTourReward) +
                    "; settlement (137)");
                break;
            }
            case 54:
                log("[coop] body 54: " + CoopHex(m.fields));
                if (state->match) {
                    // The match waiting room's leave: the co-op run ends with
                    // too few users, and the team is back in the co-op room.
                    state->match = false;
                    state->teamManagement = false;
                    state->starting = false;
                    for (auto& [seat, s] : state->seats)
                        s.ready = false;
                    state->seats.erase(2);
                    out.push_back({MakeCoopState(state->region, kCoopEndTooFew)});
                    Writer w;
                    w.U8(0).U8(1);
                    out.push_back({OutMessage::Make(54, w.bytes())});
                    roomMessages(toSender);
                    state->seats[1].ready = true;
                    out.push_back({CoopUserState(state->seats[1].user, true, 0)});
                    log("[coop] message 54 from the match waiting room: 57 (end code 3), 54 {0, 1}, the room again");
                } else {
                    state->seated = false;
                    state->seats.clear();
                    out.push_back({MakeLeaveAnswer()});
                    log("[coop] message 54: left the co-op room; 44");
                }
                break;
            default: handled = false; break;
            }
        }
        guard.unlock();
        if (!handled && inner)
            return inner(m, log);
        return out;
    };
}

}  // namespace ob2test
