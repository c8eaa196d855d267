// The invitation road between the clients of one listener.
#include "tools/testserver/rooms/invitationroad.h"

#include "tools/testserver/login/channelroad.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/matchroad.h"
#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/core/screenmessages.h"

#include <algorithm>

namespace ob2test {

// Answers client messages from a table of known users, the connections bound to them and the rooms
// they made, so that what one client sends can reach another. A connection must first be bound, by
// message 5 or Bind, since the other messages find their sender through that binding; a room must
// be made (52) before it can be invited into or joined. The wrapper at the end runs Respond first
// and then the inner responder. The public calls and Respond take the one mutex, while UserOf and
// ConnectionOf expect it to be held already.
std::optional<InviteRequest> ReadInviteRequest(const Bytes& fields)
{
    Reader r(fields);
    InviteRequest q;
    // The reads follow the wire order and stop at the first that fails. AtEnd refuses trailing
    // bytes too, so a body one byte short or one byte long gives nothing.
    if (!r.U32(q.usn) || !r.U32(q.csn) || !r.Str(q.name) || !r.U8(q.kind) || !r.AtEnd())
        return std::nullopt;
    return q;
}

// An empty password turns the password check of a join (53) off.
InvitationDesk::InvitationDesk(std::vector<DeskUser> users, std::uint32_t channel, std::u16string password)
    : m_users(std::move(users)), m_channel(channel), m_password(std::move(password))
{
}

bool InvitationDesk::Bind(int connection, std::uint32_t usn)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // An unknown user number leaves whatever the connection was bound to before untouched.
    if (std::none_of(m_users.begin(), m_users.end(), [&](const DeskUser& u) { return u.usn == usn; }))
        return false;
    m_bound[connection] = usn;
    return true;
}

std::optional<std::uint32_t> InvitationDesk::RoomOf(std::uint32_t usn)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    // The map is keyed by the maker, so a user who only joined somebody's room gets nothing here;
    // RoomOfConnection finds him by membership.
    auto it = m_rooms.find(usn);
    if (it == m_rooms.end())
        return std::nullopt;
    return it->second.number;
}

// The caller holds m_mutex. The pointer goes into m_users, which nothing changes after the
// constructor, so it stays good as long as the desk lives.
const DeskUser* InvitationDesk::UserOf(int connection) const
{
    auto b = m_bound.find(connection);
    if (b == m_bound.end())
        return nullptr;
    for (const DeskUser& u : m_users)
        if (u.usn == b->second)
            return &u;
    return nullptr;
}

// The caller holds m_mutex. Newest means the highest serial: with connections 3 and 7 both bound
// to user 1001 the result is 7. 0 stands for no connection, so a real serial has to be above 0.
int InvitationDesk::ConnectionOf(std::uint32_t usn) const
{
    // The newest connection of the user: a re-login replaces the older.
    int found = 0;
    for (const auto& [connection, user] : m_bound)
        if (user == usn)
            found = std::max(found, connection);
    return found;
}

std::optional<DeskUser> InvitationDesk::UserOfConnection(int connection)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    const DeskUser* u = UserOf(connection);
    // Hands out a copy, so the caller needs no lock to go on using it.
    return u ? std::optional<DeskUser>(*u) : std::nullopt;
}

int InvitationDesk::ConnectionOfUser(std::uint32_t usn)
{
    // std::mutex cannot be locked twice by one thread, so code that already holds it, such as
    // Respond, has to call ConnectionOf instead.
    std::lock_guard<std::mutex> hold(m_mutex);
    return ConnectionOf(usn);
}

namespace {

// A user who joins takes the first leads' seat nobody holds (the host made
// the room in seat 0).
std::uint8_t FreeLeadSeat(const std::map<std::uint32_t, std::uint8_t>& seats)
{
    // Tries 0, 5, 10 and so on up to 95. With the host in 0 the first to join gets 5 and the next
    // 10. The last step gives 100, which still fits the byte and ends the loop.
    for (std::uint8_t seat = 0; seat < 100; seat = static_cast<std::uint8_t>(seat + 5))
        if (std::none_of(seats.begin(), seats.end(), [&](const auto& s) { return s.second == seat; }))
            return seat;
    // All twenty lead seats are held. 77 is no multiple of 5, so it can't be mistaken for one of
    // them.
    return 77;
}

}  // namespace

// The seat comes as an argument because a DeskUser has none: seats belong to the room and change
// with swaps.
RoomUser DeskRoomUser(const DeskUser& u, std::uint8_t seat)
{
    RoomUser r;
    r.seat = seat;
    r.usn = u.usn;
    r.csn = u.csn;
    r.league = 78;
    r.teamId = u.teamId;
    r.name = u.name;
    return r;
}

std::optional<DeskRoomView> InvitationDesk::RoomOfConnection(int connection)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    const DeskUser* me = UserOf(connection);
    if (!me)
        return std::nullopt;
    // Rooms are walked in the order of their makers' user numbers and the first that holds the
    // user wins. If 1002 made a room and then joined that of 1001, the view is of 1001's room.
    for (const auto& entry : m_rooms) {
        const Room& r = entry.second;
        if (std::find(r.members.begin(), r.members.end(), me->usn) == r.members.end())
            continue;
        DeskRoomView view;
        view.number = r.number;
        view.hostUsn = r.hostUsn;
        view.title = r.title;
        view.kind = r.kind;
        view.setup = r.setup;
        // The outer loop runs over the members, which keeps the order they came in; looping over
        // m_users first would give the order of the user list.
        for (std::uint32_t usn : r.members)
            for (const DeskUser& u : m_users)
                if (u.usn == usn) {
                    auto seat = r.seats.find(usn);
                    // A member without a seat entry is shown with 77, and one who has no
                    // connection with 0.
                    view.members.push_back({u, seat == r.seats.end() ? std::uint8_t(77) : seat->second,
                                            ConnectionOf(usn)});
                }
        return view;
    }
    return std::nullopt;
}

// Only changes the desk's state. No message goes out from here, so telling the other users is up
// to the caller.
bool InvitationDesk::Leave(std::uint32_t usn)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    for (auto entry = m_rooms.begin(); entry != m_rooms.end(); ++entry) {
        Room& r = entry->second;
        auto it = std::find(r.members.begin(), r.members.end(), usn);
        if (it == r.members.end())
            continue;
        r.members.erase(it);
        r.seats.erase(usn);
        // The room goes with its last user.
        if (r.members.empty())
            m_rooms.erase(entry);
        // Has to return right here: once the room is erased, both the iterator and the reference r
        // are dead and the loop could not go on.
        return true;
    }
    return false;
}

// The lock is held for the whole message, log calls included, so the log function must not call
// back into the desk. An answer without a connection goes to the sender, one with a connection
// goes there instead. The flag taken is set only where the desk has dealt with the message itself.
std::vector<Answer> InvitationDesk::Respond(const InMessage& m, const std::function<void(const std::string&)>& log,
                                            bool& taken)
{
    std::vector<Answer> out;
    std::lock_guard<std::mutex> hold(m_mutex);
    switch (m.id) {
    case 5:
        // A number that is not in the user list binds nothing. The message is not marked as taken;
        // the inner responder sees the login either way.
        if (auto q = ReadReloginRequest(m.fields)) {
            for (const DeskUser& u : m_users)
                if (u.usn == q->userNumber) {
                    m_bound[m.connection] = u.usn;
                    log("[invite] connection " + std::to_string(m.connection) + " is user " + std::to_string(u.usn));
                }
        }
        break;
    case 52: {
        const DeskUser* host = UserOf(m.connection);
        auto c = ReadCreateRoom(m.fields);
        // The co-op room (kind 6) is the co-op road's.
        if (host && c && c->g != 6) {
            Room room;
            // The number is the first room number plus how many known users have a lower user
            // number. With users 1001 and 1002, the room of 1002 is 3001 + 1 = 3002. It depends on
            // neither the order of the list nor the order the rooms are made in, and a user gets
            // the same number each time.
            room.number = kDeskFirstRoom + static_cast<std::uint32_t>(
                std::count_if(m_users.begin(), m_users.end(), [&](const DeskUser& u) { return u.usn < host->usn; }));
            room.hostUsn = host->usn;
            room.title = c->title;
            // The dialog's mode and player count: the room's kind and set-up.
            room.kind = c->b;
            room.setup = c->c;
            room.members = {host->usn};
            room.seats[host->usn] = 0;
            // One room a user: making another replaces his earlier one, its members and seats
            // included.
            m_rooms[host->usn] = room;
            log("[invite] user " + std::to_string(host->usn) + " made room " + std::to_string(room.number));
            // When the desk doesn't host, the room is still recorded, so that invitations can name
            // it, but answering 52 is left to the inner responder.
            if (m_hostRooms) {
                RoomEntry entered;
                entered.room = room.number;
                out.push_back({MakeJoinRoomEntered(entered)});
                out.push_back({MakeRoomInfo(room.number, room.title, host->usn, true, room.kind, room.setup)});
                out.push_back({MakeRoomUserAdd(DeskRoomUser(*host, 0))});
                log("[invite] room " + std::to_string(room.number) + " seats its maker: 46, 49, 48");
                taken = true;
            }
        }
        break;
    }
    case 33: {
        const DeskUser* inviter = UserOf(m.connection);
        auto q = ReadInviteRequest(m.fields);
        if (!q) {
            log("[invite] message 33: malformed");
            break;
        }
        // Any user of a room invites into it, not only its maker.
        auto room = m_rooms.end();
        // For an unbound sender the search is skipped and room stays at end(), which both checks
        // below rely on.
        if (inviter)
            room = std::find_if(m_rooms.begin(), m_rooms.end(), [&](const auto& r) {
                return std::find(r.second.members.begin(), r.second.members.end(), inviter->usn) !=
                       r.second.members.end();
            });
        const int to = ConnectionOf(q->usn);
        // Somebody who sits in the room already is told so (60, refused).
        if (room != m_rooms.end() && std::find(room->second.members.begin(), room->second.members.end(), q->usn) !=
                                         room->second.members.end()) {
            // Comes before the check for a connection, so a member who has none at the moment is
            // refused as well. The answer names no connection and so goes back to the inviter.
            out.push_back({InviteResult(q->kind, false, u"이미 같은 방에 있는 유저입니다.")});
            log("[invite] user " + std::to_string(inviter->usn) + " invites user " + std::to_string(q->usn) +
                ", who is in room " + std::to_string(room->second.number) + " already: 60 (refused)");
            taken = true;
            break;
        }
        // The test for 0 is needed because an answer addressed to 0 would go back to the sender,
        // who would then receive his own invitation.
        if (!inviter || room == m_rooms.end() || to == 0) {
            log("[invite] message 33 for user " + std::to_string(q->usn) + " (" + std::to_string(q->csn) + ", " +
                ToUtf8(q->name) + ", kind " + std::to_string(q->kind) + "): no room or invitee not here");
            break;
        }
        // The room's channel, value and number; kind 0, set-up 0, named by
        // the invitation's kind.
        out.push_back({ob2test::Invite(q->kind, inviter->usn, inviter->csn, inviter->name, m_channel,
                                       room->second.number & 0xFFFF, room->second.number),
                       Fault::None, to});
        log("[invite] user " + std::to_string(inviter->usn) + " invites user " + std::to_string(q->usn) + " (" +
            ToUtf8(q->name) + ") to room " + std::to_string(room->second.number) + ": 59 to connection " +
            std::to_string(to));
        taken = true;
        break;
    }
    case 34: {
        const DeskUser* invitee = UserOf(m.connection);
        auto a = ReadInviteAnswer(m.fields);
        // The desk keeps no list of open invitations; the answer itself names the inviter it is
        // for. A malformed body gives 0 and ends below.
        const int to = a ? ConnectionOf(a->inviter) : 0;
        if (!invitee || !a || to == 0)
            break;
        // Any non-zero answer counts as accepted. Accepting seats nobody: that happens when the
        // invitee's client sends its join (53).
        out.push_back({InviteResult(a->kind, a->answer != 0, a->status), Fault::None, to});
        log("[invite] user " + std::to_string(invitee->usn) + (a->answer ? " accepts" : " refuses") +
            " the invitation of user " + std::to_string(a->inviter) + ": 60 to connection " + std::to_string(to));
        taken = true;
        break;
    }
    case 53: {
        const DeskUser* joiner = UserOf(m.connection);
        auto j = ReadRoomRequest(m.fields);
        if (!joiner || !j)
            break;
        // Searched by value, because a join names the room number while the map is keyed by the
        // maker's user number.
        auto room = std::find_if(m_rooms.begin(), m_rooms.end(),
                                 [&](const auto& r) { return r.second.number == j->room; });
        if (room == m_rooms.end())
            break;
        // Set before the password check, so a refused join does not reach the inner responder. A
        // join of a room the desk doesn't know has left above and still does.
        taken = true;
        // An automatic room's join carries the shared password; the line
        // says whether it matched, never the password.
        if (!m_password.empty() && j->password != m_password) {
            log("[invite] join of room " + std::to_string(j->room) + " refused: the password does not match");
            break;
        }
        Room& r = room->second;
        // A repeated join adds no second entry and keeps the seat, but is answered in full again.
        if (std::find(r.members.begin(), r.members.end(), joiner->usn) == r.members.end()) {
            r.members.push_back(joiner->usn);
            // Since C++17 the right side of an assignment is evaluated first, so the seat is
            // picked before the joiner has an entry. The other way round, his new entry would hold
            // seat 0 and make it look occupied.
            r.seats[joiner->usn] = FreeLeadSeat(r.seats);
        }
        const DeskUser* host = nullptr;
        for (const DeskUser& u : m_users)
            if (u.usn == r.hostUsn)
                host = &u;
        if (!host)
            break;
        const RoomUser hostSeat = DeskRoomUser(*host, r.seats[host->usn]),
                       joinerSeat = DeskRoomUser(*joiner, r.seats[joiner->usn]);
        RoomEntry entered;
        entered.room = r.number;
        out.push_back({MakeJoinRoomEntered(entered)});
        // Passes on the stadium last set through 59, so a user who joins later sees the change.
        out.push_back({MakeRoomInfo(r.number, r.title, host->usn, true, r.kind, r.setup, 0, r.stadium)});
        out.push_back({MakeRoomUserAdd(hostSeat)});
        out.push_back({MakeRoomUserAdd(joinerSeat)});
        const int hostConnection = ConnectionOf(host->usn);
        // Without this check the answer would carry connection 0 and the joiner would be told of
        // himself twice.
        if (hostConnection != 0)
            out.push_back({MakeRoomUserAdd(joinerSeat), Fault::None, hostConnection});
        log("[invite] user " + std::to_string(joiner->usn) + " joins room " + std::to_string(r.number) + " of user " +
            std::to_string(host->usn) + " (seat " + std::to_string(j->roomType) + ", value " + std::to_string(j->port) +
            ", password " + (m_password.empty() ? "not checked" : "matches") + "): 46, 49, 48; 48 to connection " +
            std::to_string(hostConnection));
        break;
    }
    case 121: {
        // The host's kick: the user of the seat goes back (44), the others
        // of the room see him leave (48 kind 2).
        const DeskUser* host = UserOf(m.connection);
        Reader r(m.fields);
        std::uint32_t seat = 0;
        if (!host || !r.U32(seat) || !r.AtEnd())
            break;
        // Looked up by the map key, so the kick works for the maker of a room and not for its
        // guests.
        auto room = m_rooms.find(host->usn);
        if (room == m_rooms.end()) {
            log("[invite] kick from user " + std::to_string(host->usn) + " refused: he hosts no room");
            break;
        }
        std::vector<std::uint32_t>& members = room->second.members;
        // The seat is compared as the full 32-bit number, so 0xFFFFFFFF matches nobody instead of
        // being cut down to a byte. The host's own entry is passed over wherever he sits: after
        // swapping into seat 5, a kick of 5 finds nobody.
        auto held = std::find_if(room->second.seats.begin(), room->second.seats.end(),
                                 [&](const auto& s) { return s.second == seat && s.first != host->usn; });
        if (held == room->second.seats.end()) {
            log("[invite] kick of seat " + std::to_string(seat) + " in room " + std::to_string(room->second.number) +
                ": nobody there");
            break;
        }
        // Copied out first, because erasing the entry makes held invalid.
        const std::uint32_t kicked = held->first;
        room->second.seats.erase(held);
        members.erase(std::remove(members.begin(), members.end(), kicked), members.end());
        const int kickedConnection = ConnectionOf(kicked);
        if (kickedConnection != 0)
            out.push_back({MakeLeaveAnswer(), Fault::None, kickedConnection});
        std::string told;
        // The kicked user is already out of the list, so this reaches those who remain, the host
        // among them.
        for (std::uint32_t member : members)
            if (const int c = ConnectionOf(member)) {
                out.push_back({MakeRoomUserRemove(kicked), Fault::None, c});
                told += " " + std::to_string(c);
            }
        log("[invite] user " + std::to_string(host->usn) + " kicks user " + std::to_string(kicked) + " (seat " +
            std::to_string(seat) + ") out of room " + std::to_string(room->second.number) + ": 44 to connection " +
            std::to_string(kickedConnection) + ", 48 to connection" + told);
        taken = true;
        break;
    }
    case 59: {
        // A settings change (the away side takes the home team's stadium):
        // the room's information again, to everybody in the room.
        const DeskUser* sender = UserOf(m.connection);
        Reader r(m.fields);
        std::u16string title, password;
        std::uint8_t flag = 0, kind = 0, setup = 0, time = 0, weather = 0;
        std::uint32_t ball = 0, stadium = 0, difficulty = 0;
        // The whole body has to parse before anything changes. This is the 59 a client sends; the
        // 59 that goes out to an invitee has a different body.
        if (!sender || !r.Str(title) || !r.Str(password) || !r.U8(flag) || !r.U8(kind) || !r.U8(setup) ||
            !r.U8(time) || !r.U32(ball) || !r.U32(stadium) || !r.U8(weather) || !r.U32(difficulty) || !r.AtEnd()) {
            log("[invite] message 59: malformed");
            break;
        }
        // Any member may send the change, not just the host.
        auto room = std::find_if(m_rooms.begin(), m_rooms.end(), [&](const auto& e) {
            return std::find(e.second.members.begin(), e.second.members.end(), sender->usn) != e.second.members.end();
        });
        if (room == m_rooms.end())
            break;
        Room& held = room->second;
        // Of all the fields read, only the stadium is kept. The information sent below repeats the
        // title, kind and set-up stored when the room was made.
        held.stadium = stadium;
        std::string told;
        for (std::uint32_t member : held.members)
            if (const int c = ConnectionOf(member)) {
                out.push_back({MakeRoomInfo(held.number, held.title, held.hostUsn, true, held.kind, held.setup, 0,
                                            held.stadium),
                               Fault::None, c});
                told += " " + std::to_string(c);
            }
        log("[invite] user " + std::to_string(sender->usn) + " sets room " + std::to_string(held.number) +
            "'s stadium " + std::to_string(stadium) + ": 49 to connection" + told);
        taken = true;
        break;
    }
    case 61: {
        // A seat swap: the users of the two seats change places (one may be
        // empty), told to everybody in the room (47).
        const DeskUser* mover = UserOf(m.connection);
        Reader r(m.fields);
        std::uint8_t from = 0, to = 0;
        if (!mover || !r.U8(from) || !r.U8(to) || !r.AtEnd())
            break;
        auto room = std::find_if(m_rooms.begin(), m_rooms.end(), [&](const auto& e) {
            return std::find(e.second.members.begin(), e.second.members.end(), mover->usn) != e.second.members.end();
        });
        // Seat codes run from 0 to 99, and a swap of a seat with itself is dropped.
        if (room == m_rooms.end() || from == to || from >= 100 || to >= 100)
            break;
        auto& seats = room->second.seats;
        int moved = 0;
        for (auto& [usn, seat] : seats)
            if (seat == from || seat == to) {
                // Each entry is judged once by its own old value, so no temporary is needed. For 5
                // and 0, the host goes from 0 to 5 and the guest from 5 to 0. If one seat is
                // empty, just the one user moves.
                seat = seat == from ? to : from;
                ++moved;
            }
        // Both seats were empty, so there is nothing to tell the room.
        if (moved == 0)
            break;
        std::string told;
        for (std::uint32_t member : room->second.members)
            if (const int c = ConnectionOf(member)) {
                Writer w;
                w.U8(from).U8(to);
                out.push_back({OutMessage::Make(47, w.bytes()), Fault::None, c});
                told += " " + std::to_string(c);
            }
        log("[invite] seats " + std::to_string(from) + " and " + std::to_string(to) + " of room " +
            std::to_string(room->second.number) + " swap: 47 to connection" + told);
        taken = true;
        break;
    }
    default: break;
    }
    return out;
}

Responder WithInvitationRoad(Responder inner, std::shared_ptr<InvitationDesk> desk)
{
    // The returned function shares ownership of the desk, which therefore lives at least as long
    // as the responder.
    return [desk, inner = std::move(inner)](const InMessage& m, const std::function<void(const std::string&)>& log) {
        bool taken = false;
        std::vector<Answer> out = desk->Respond(m, log, taken);
        // Respond has released the mutex by now, so the inner responder may call the desk's public
        // methods. It can be empty. For messages other than 52 and 53 it runs even when the desk
        // has taken them, and its answers follow the desk's.
        if (inner && !(taken && (m.id == 53 || m.id == 52))) {
            std::vector<Answer> more = inner(m, log);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    };
}

}  // namespace ob2test
