#pragma once
// The invitation road between the clients of one listener: a user who made
// a room invites another (33), the invitee is asked (59), his answer goes
// back to the inviter (34 in, 60 out), and an accepted invitation's join
// (53) seats him in the inviter's room, told to both; the room's users swap
// seats (61) and the host kicks (121). Users are known by
// the user number of their re-login (5) or of a desk's Bind. The bodies
// of 59, 60, 34 and 53 are screenmessages.h's.
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ob2test {

// 33: u32 invitee user, u32 invitee team, wide string nickname, u8 kind.
struct InviteRequest {
    std::uint32_t usn = 0, csn = 0;
    std::u16string name;
    std::uint8_t kind = 0;
};
std::optional<InviteRequest> ReadInviteRequest(const Bytes& fields);

// A user the desk knows.
struct DeskUser {
    std::uint32_t usn = 0, csn = 0, teamId = 0;
    std::u16string name;
};

// A room of the desk as the roads that play its match see it: its users in
// the order they came (the host first), with their seats and connections.
struct DeskRoomView {
    std::uint32_t number = 0, hostUsn = 0;
    std::u16string title;
    std::uint8_t kind = 0, setup = 0;
    struct Member {
        DeskUser user;
        std::uint8_t seat = 77;
        int connection = 0;
    };
    std::vector<Member> members;
};

// The rooms the desk's users made: numbered from here on, one a user.
constexpr std::uint32_t kDeskFirstRoom = 3001;

class InvitationDesk {
public:
    // The channel the invitations name (the lobby entry's first field).
    explicit InvitationDesk(std::vector<DeskUser> users, std::uint32_t channel = 0, std::u16string password = {});
    // Whether the desk seats the maker of a room (52) in it alone, with
    // seats left for the users he invites (46, 49, 48), instead of leaving
    // the room to the inner road (which may fill it with the computer).
    void HostRooms(bool on) { m_hostRooms = on; }
    // Binds a connection to a known user; false when the user is unknown.
    bool Bind(int connection, std::uint32_t usn);
    // The room a bound user made (52), as the invitations carry it.
    std::optional<std::uint32_t> RoomOf(std::uint32_t usn);
    // The room the connection's user is in; none outside the desk's rooms.
    std::optional<DeskRoomView> RoomOfConnection(int connection);
    // The user leaves his room: the others stay, and the room goes with
    // its last user. False when he is in none.
    bool Leave(std::uint32_t usn);
    // The user a connection is bound to, and a user's newest connection
    // (0: none), for the roads that keep rooms of their own.
    std::optional<DeskUser> UserOfConnection(int connection);
    int ConnectionOfUser(std::uint32_t usn);
private:
    friend Responder WithInvitationRoad(Responder inner, std::shared_ptr<InvitationDesk> desk);
    struct Room {
        std::uint32_t number = 0, hostUsn = 0;
        std::u16string title;
        // The kind and set-up the maker asked for (52).
        std::uint8_t kind = 0, setup = 0;
        // The stadium the settings change (59) last named; 1 the sample's.
        std::uint32_t stadium = 1;
        std::vector<std::uint32_t> members;  // user numbers, host first
        std::map<std::uint32_t, std::uint8_t> seats;  // by user number
    };
    std::vector<Answer> Respond(const InMessage& m, const std::function<void(const std::string&)>& log, bool& taken);
    const DeskUser* UserOf(int connection) const;
    int ConnectionOf(std::uint32_t usn) const;

    std::mutex m_mutex;
    std::vector<DeskUser> m_users;
    std::uint32_t m_channel = 0;
    std::u16string m_password;
    bool m_hostRooms = false;
    std::map<int, std::uint32_t> m_bound;  // connection serial to user number
    std::map<std::uint32_t, Room> m_rooms;  // by host user number
};

// A desk user in a room's seat, as the room's messages carry him.
struct RoomUser;
RoomUser DeskRoomUser(const DeskUser& u, std::uint8_t seat);

// Answers 5, 52, 33, 34, 53, the seat swap (61, told to the room as 47)
// and the host's kick (121) at the desk, then
// lets `inner` answer too (except a join or a room the desk took).
Responder WithInvitationRoad(Responder inner, std::shared_ptr<InvitationDesk> desk);

}  // namespace ob2test
