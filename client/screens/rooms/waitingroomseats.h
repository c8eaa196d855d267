#pragma once
// The waiting room's seat cards as controls: the card of each seat by the
// room's set-up, the peers' pings on them, the two-click seat move, the
// double-play cards' buttons, the user menu with its kick refusals, and
// the invitations the room sends for the invitation dialogs' queue.
#include "client/bridge/gamecontext.h"

#include <cstdint>
#include <string>
#include <vector>

// The path of a seat's card below the screen ({1,s,1,2,...}); empty for a
// seat without a card. `side` 0 home, 1 away; `position` the seat's
// position in its team (0 lead).
std::vector<int> SeatCardPath(int setup, int side, int position);
// The seat of side `side` and position on the room's two teams (77 when the
// side has no team).
std::uint8_t SideSeat(CGameContext const& ctx, int side, int position);
// The side (0 home, 1 away) of a seat, -1 for a seat of neither.
int SeatSide(CGameContext const& ctx, std::uint8_t seat);

// What the room reads of the bridge's match users.
class IRoomPeers {
public:
    virtual ~IRoomPeers() = default;
    virtual bool UserPresent(int index) = 0;
    // Ping in ms, negative while the user is not connected.
    virtual int UserPing(int index) = 0;
    // The user's name as the match record holds it (UTF-8, at most 32 bytes).
    virtual std::string UserName(int index) = 0;
};
constexpr int kBridgeMatchUsers = 6;

struct SPeerPing {
    int index = 0;
    std::uint8_t seat = kNoSlot;
    long usn = 0;
    int ping = 0;
    int grade = 3;
    // The grade's picture and the user's name (escaped).
    std::u16string text;
};
// The pings of the other users that sit in a card's seat: users the match
// knows and the room does not, users without a team, the local user's own
// team and the fifth seats of the two teams are skipped.
std::vector<SPeerPing> CollectPeerPings(IRoomPeers& peers, int bridgeState, CGameContext const& ctx);
// The card buttons a seat's ping text goes on (1 and 2; in double play also
// 2 and 3); none above set-up 4.
std::vector<int> PingButtonsOfSetup(int setup);

// ---- seat moves

struct SSeatMoveRoom {
    bool swapsAllowed = false; // a plain multi-play or a team-play room
    bool expedition = false;
    bool worldTour = false;
    bool localHost = false;
};
struct SSeatMove {
    enum EAction { Pick, Drop, Refuse, AskGuest, Send } action = Drop;
    long picked = 0;      // the picked user afterwards
    std::u16string text;  // the refusal
    std::uint8_t from = kNoSlot, to = kNoSlot;
};
// A click on a seat of the double-play and lead cards: the first picks the
// seat's user, the second asks to swap the picked user's seat with it.
SSeatMove DecideSeatMove(CGameContext const& ctx, SSeatMoveRoom const& room, long picked, std::uint8_t clicked);
// The 2 VS 1 and N VS 1 cards: only the host moves, first picking the user
// in position 0, then a taken seat.
SSeatMove DecideHostSeatMove(CGameContext const& ctx, SSeatMoveRoom const& room, long picked, std::uint8_t clicked);
constexpr std::uint16_t kSeatSwapRequest = 61, kSeatSwapReply = 47;
std::u16string GuestSeatQuestion();

// The four buttons of a double-play seat card.
struct SSeatButton {
    bool shown = false, enabled = false, checked = false;
};
struct SSeatButtonsInput {
    bool taken = false;
    long picked = 0;
    std::uint8_t pickedSeat = kNoSlot, seat = kNoSlot, mySeat = kNoSlot;
    bool multiPlay = false, localHost = false;
    int computerMode = 0;
};
void DoublePlayButtons(SSeatButtonsInput const& in, SSeatButton out[4]);

// ---- the user menu

// Whether a seat's user offers a menu (or user information): nobody for an
// empty seat or a computer user, an operator only to an operator.
bool RoomUserHasMenu(USERINFO const* user, long usn, bool userIsOperator, bool localIsOperator);
struct SRoomMenuInput {
    bool self = false, isFriend = false, specialRoom = false, localHost = false;
};
std::vector<std::u16string> RoomUserMenuEntries(SRoomMenuInput const& in);
// Where the user menu opens, in root coordinates: centred on the card and
// below it, or, while the bracket stands over the cards, 15 pixels below
// the cursor; in double play 19 pixels lower.
struct SUserMenuPlace {
    int x = 0, y = 0;
};
SUserMenuPlace UserMenuPlace(bool bracketShown, int cardLeft, int cardRight, int cardBottom, int cursorX, int cursorY,
                             int menuWidth, int setup);
// Why a kick is refused (empty: ask); `roundsDecided` of the bracket and
// the user's team's wins.
std::u16string KickRefusal(std::uint8_t userState, int roundsDecided, int teamWins);
// "%s 님을 강제 추방하시겠습니까?" with the name escaped.
std::u16string KickQuestion(std::u16string const& name);
constexpr std::uint16_t kKickRequest = 121;
constexpr std::uint8_t kUserInMatch = 4;

// ---- invitations

struct SInvitationOutcome {
    bool askedSelf = false;
    std::vector<SInviteUserListItem> invite;
    std::vector<std::u16string> refused, invited;
};
// Sorts the queue: the local user is refused with its own box, a user in a
// match or outside the channel's level range goes to the refused names,
// the others are invited.
template <class InRange>
SInvitationOutcome SortInvitees(std::vector<SInviteUserListItem> const& queue, std::uint32_t localUsn,
                                InRange inRange);
// "%s는 초대할 수 없습니다." and "%s에게 초대 메시지를 보냈습니다." with the
// names (escaped) joined by ", "; empty for an empty list.
std::u16string RefusedInvitationsText(std::vector<std::u16string> const& names);
std::u16string SentInvitationsText(std::vector<std::u16string> const& names);
constexpr std::uint16_t kInvitationMessage = 33;
// The queue sorted against the local user and the level range of the
// user's current channel.
SInvitationOutcome SortInviteesForChannel(std::vector<SInviteUserListItem> const& queue);
// Message 33 to an invitee with the kind byte.
CSendPacket InvitationMessage(SInviteUserListItem const& invitee, std::uint8_t kind);
// The kind byte of message 33.
std::uint8_t InvitationKind(int gameType, bool worldCupOutsideLobby, int roomKind);

template <class InRange>
SInvitationOutcome SortInvitees(std::vector<SInviteUserListItem> const& queue, std::uint32_t localUsn,
                                InRange inRange)
{
    SInvitationOutcome out;
    for (SInviteUserListItem const& i : queue) {
        const std::u16string name(i.name.c_str(), static_cast<std::size_t>(i.name.GetLength()));
        if (i.usn == localUsn) {
            out.askedSelf = true;
        } else if (i.inMatch || !inRange(i.level)) {
            out.refused.push_back(name);
        } else {
            out.invite.push_back(i);
            out.invited.push_back(name);
        }
    }
    return out;
}
