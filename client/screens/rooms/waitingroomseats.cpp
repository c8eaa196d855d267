// The waiting room's seat cards as controls: card paths, pings, seat
// moves, the double-play buttons, the user menu and the invitations.
#include "client/screens/rooms/waitingroomseats.h"

#include "client/core/app/clientapp.h"
#include "client/data/static/levelrange.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/ui/text/stylefont.h"
#include "platform/base/utf.h"

namespace {

std::u16string SeatsFormat(std::u16string const& format, std::u16string const& value)
{
    // The format is localized before the value goes in, so the lookup sees the fixed pattern and
    // not a text with a name in it. Only the first %s is replaced, and a translation without one
    // comes back unchanged.
    std::u16string text = Localized(format);
    const std::size_t at = text.find(u"%s");
    if (at != std::u16string::npos)
        text.replace(at, 2, value);
    return text;
}

// Names are escaped one by one here, so callers pass them raw; escaping the result again would
// double it.
std::u16string SeatsJoined(std::vector<std::u16string> const& names)
{
    std::u16string out;
    for (std::u16string const& n : names)
        out += (out.empty() ? u"" : u", ") + EscapeMarkupText(n);
    return out;
}

} // namespace

// Returns the child indexes that lead to one seat card, or an empty path when the setup has no
// card for that side and position. Callers must treat empty as "no such card".
std::vector<int> SeatCardPath(int setup, int side, int position)
{
    if (side != 0 && side != 1)
        return {};
    switch (setup) {
    case 0:
        if (position == 0)
            return {1, side, 1, 2, 0};
        break;
    case 1:
        if (position == 0 || position == 1)
            return {1, side, 1, 2, 1, position};
        break;
    // This setup is lopsided: side 0 has two cards, while side 1 has a single one under the same
    // path as in setup 0. So (2, 1, 0) gives {1, 1, 1, 2, 0} and (2, 1, 1) gives an empty path.
    case 2:
        if (side == 0 && (position == 0 || position == 1))
            return {1, 0, 1, 2, 2, position};
        if (side == 1 && position == 0)
            return {1, 1, 1, 2, 0};
        break;
    case 3:
    case 4:
        if (side == 0 && position >= 0 && position <= 3)
            return {1, 0, 1, 2, 3, position};
        break;
    default: break;
    }
    return {};
}

std::uint8_t SideSeat(CGameContext const& ctx, int side, int position)
{
    // Any side other than 0 is taken as the higher group. When both groups are the same, side 1
    // yields kNoSlot, so one group is not shown on both sides. Group 3 with position 2 gives seat
    // 17.
    const int group = side == 0 ? ctx.GetLowerGroup() : ctx.GetHigherGroup();
    if (group == kNoGroup || (side == 1 && group == ctx.GetLowerGroup()) || position < 0 || position > 4)
        return kNoSlot;
    return static_cast<std::uint8_t>(group * 5 + position);
}

int SeatSide(CGameContext const& ctx, std::uint8_t seat)
{
    if (seat == kNoSlot || seat > 100)
        return -1;
    // The lower group is tested first, so a seat that belongs to both groups counts as side 0, in
    // line with SideSeat.
    if (ctx.IsInLowerGroup(seat))
        return 0;
    if (ctx.IsInHigherGroup(seat))
        return 1;
    return -1;
}

std::vector<SPeerPing> CollectPeerPings(IRoomPeers& peers, int bridgeState, CGameContext const& ctx)
{
    std::vector<SPeerPing> out;
    USERINFO const* me = ctx.FindMyUser();
    for (int i = 0; i < kBridgeMatchUsers; ++i) {
        if (!peers.UserPresent(i))
            continue;
        std::string name = peers.UserName(i);
        // The cut is at 32 bytes of UTF-8, not 32 characters, and comes before the conversion and
        // the lookup by name.
        if (name.size() > 32)
            name.resize(32);
        const std::u16string wide = platform::Utf8ToUtf16(name);
        USERINFO* u = ctx.FindUserByName(ZXString<char16_t>(wide.c_str()));
        // The signed cast makes a csn with its top bit set count as negative, so it is skipped
        // along with zero. The local user is left out as well.
        if (!u || static_cast<std::int32_t>(u->csn) <= 0 || (me && u->csn == me->csn))
            continue;
        if (SlotPosition(u->slot) == 4 && SeatSide(ctx, u->slot) >= 0)
            continue;
        SPeerPing p;
        p.index = i;
        p.seat = u->slot;
        p.ping = peers.UserPing(i);
        p.grade = PingGrade(bridgeState, p.ping);
        // The user record is found by name and does not supply its key here, so the key is
        // recovered by comparing addresses with the entries of ctx.users. This needs
        // FindUserByName to point into that container.
        for (auto const& e : ctx.users)
            if (&e.value == u)
                p.usn = e.key;
        p.text = PingPicture(p.grade) + EscapeMarkupText(wide);
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<int> PingButtonsOfSetup(int setup)
{
    if (setup < 0 || setup > 4)
        return {};
    if (setup == 1)
        return {1, 2, 3};
    return {1, 2};
}

// ---- seat moves

std::u16string GuestSeatQuestion()
{
    return Localized(u"게스트로 자리를 옮길 경우 방장권한이 박탈됩니다.\n그래도 옮기시겠습니까?");
}

// Called once per click. With nothing picked, the click picks a user; with a user picked, it is
// the target and decides the outcome. Every second click clears the pick, whatever the action.
SSeatMove DecideSeatMove(CGameContext const& ctx, SSeatMoveRoom const& room, long picked, std::uint8_t clicked)
{
    SSeatMove m;
    if (!picked) {
        m.action = SSeatMove::Pick;
        m.picked = clicked == kNoSlot ? 0 : ctx.GetUserKeyBySlot(clicked);
        return m;
    }
    USERINFO const* p = ctx.FindUser(picked);
    // The seat is looked up again from the user key, so a user who moved since the first click is
    // taken from the current seat, and one who is gone gives kNoSlot and ends in Drop.
    m.from = p ? p->slot : kNoSlot;
    m.to = clicked;
    m.picked = 0;
    const auto computer = [&](std::uint8_t seat) {
        return seat != kNoSlot && ctx.FindUserBySlot(seat) && ctx.GetUserKeyBySlot(seat) < 0;
    };
    // Occupants with a negative key are computer players. This test precedes the same-seat test,
    // so clicking a picked computer player again gives the refusal text, not a silent Drop.
    if (computer(m.from) || computer(m.to)) {
        m.action = SSeatMove::Refuse;
        m.text = Localized(u"com 팀과는 자리를 바꿀 수 없습니다.");
        return m;
    }
    if (m.from == kNoSlot || m.to == kNoSlot || m.from == m.to) {
        m.action = SSeatMove::Drop;
        return m;
    }
    if (!room.swapsAllowed) {
        m.action = SSeatMove::Refuse;
        m.text = SeatsFormat(u"%s에서는 자리를 바꿀 수 없습니다.",
                             Localized(room.expedition ? u"원정대경기" : room.worldTour ? u"월드투어" : u"커리어경기"));
        return m;
    }
    const std::uint8_t mine = ctx.GetMySlot();
    const auto guest = [](std::uint8_t seat) {
        const int pos = SlotPosition(seat);
        return pos >= 1 && pos <= 3;
    };
    // The question is asked only when the local host is at one end of the move and either end is a
    // position from 1 to 3. A host going from position 0 to position 2 is asked; a swap between
    // two position 0 seats is sent at once.
    if (room.localHost && (m.from == mine || m.to == mine) && (guest(m.from) || guest(m.to)))
        m.action = SSeatMove::AskGuest;
    else
        m.action = SSeatMove::Send;
    return m;
}

SSeatMove DecideHostSeatMove(CGameContext const& ctx, SSeatMoveRoom const& room, long picked, std::uint8_t clicked)
{
    SSeatMove m;
    if (!room.localHost)
        return m;
    if (!picked) {
        // Only the user in position 0 is picked.
        if (clicked != kNoSlot && SlotPosition(clicked) == 0 && ctx.FindUserBySlot(clicked)) {
            m.action = SSeatMove::Pick;
            m.picked = ctx.GetUserKeyBySlot(clicked);
        }
        return m;
    }
    USERINFO const* p = ctx.FindUser(picked);
    m.from = p ? p->slot : kNoSlot;
    m.to = clicked;
    m.picked = 0;
    // Unlike DecideSeatMove, the target must be occupied. The returned move keeps its default
    // action but has its pick cleared.
    if (m.from == kNoSlot || clicked == kNoSlot || clicked == m.from || !ctx.FindUserBySlot(clicked))
        return m;
    // A picked user who is not the host is only dropped.
    if (picked == static_cast<long>(ctx.hostUsn))
        m.action = SSeatMove::AskGuest;
    return m;
}

// Shows exactly one of the four buttons: 0 or 1 on an empty seat, 2 on a taken seat while nobody
// is picked, 3 on a taken seat once somebody is.
void DoublePlayButtons(SSeatButtonsInput const& in, SSeatButton out[4])
{
    for (int b = 0; b < 4; ++b)
        out[b] = SSeatButton {};
    const bool pickedHere = in.picked && in.pickedSeat == in.seat;
    // Here a side is the group number, seat / 5, not the 0 or 1 of SeatSide. Seats 6 and 8 both
    // give 1 and match.
    const auto side = [](std::uint8_t seat) { return seat == kNoSlot ? -1 : seat / 5; };
    const bool guestSeat = SlotPosition(in.seat) != 0;
    const bool pickedLead = in.pickedSeat != kNoSlot && SlotPosition(in.pickedSeat) == 0;
    const bool notAllowed = !in.picked || side(in.pickedSeat) != side(in.seat) || (pickedLead && guestSeat) ||
                            in.computerMode != 0;
    for (int b = 0; b < 4; ++b)
        out[b].checked = pickedHere;
    if (!in.taken) {
        const int b = notAllowed ? 0 : 1;
        out[b].shown = true;
        // Button 0 stays disabled in every case; it stands in the empty seat when the picked user
        // cannot go there.
        out[b].enabled = b == 1 && in.multiPlay;
    } else if (!in.picked) {
        out[2].shown = true;
        out[2].enabled = in.multiPlay;
    } else {
        out[3].shown = true;
        const bool localGuest = in.mySeat != kNoSlot && SlotPosition(in.mySeat) != 0;
        // The position 0 seat of the same group: seat 8 at position 3 leads to seat 5.
        const std::uint8_t lead = static_cast<std::uint8_t>(in.seat - SlotPosition(in.seat));
        bool enabled = in.localHost || in.mySeat == in.seat || in.mySeat == lead || pickedHere;
        // This overrides the grants above: a local user outside position 0 can use the button only
        // on the picked card, not even on their own seat if it isn't picked.
        if (localGuest && !pickedHere)
            enabled = false;
        out[3].enabled = in.multiPlay && enabled;
    }
}

// ---- the user menu

bool RoomUserHasMenu(USERINFO const* user, long usn, bool userIsOperator, bool localIsOperator)
{
    if (!user || usn < 0)
        return false;
    return !userIsOperator || localIsOperator;
}

std::vector<std::u16string> RoomUserMenuEntries(SRoomMenuInput const& in)
{
    std::vector<std::u16string> e {u"유저정보"};
    if (!in.self)
        e.push_back(in.isFriend ? u"친구삭제" : u"친구등록");
    if (!in.specialRoom && in.localHost && !in.self)
        e.push_back(u"강제추방");
    return e;
}

SUserMenuPlace UserMenuPlace(bool bracketShown, int cardLeft, int cardRight, int cardBottom, int cursorX, int cursorY,
                             int menuWidth, int setup)
{
    SUserMenuPlace p;
    if (bracketShown) {
        p.x = cursorX;
        p.y = cursorY + 15;
    } else {
        // Centres the menu under the card: edges 100 and 300 with a width of 120 give x = 140. A
        // menu wider than the card starts left of it.
        p.x = cardLeft + (cardRight - cardLeft - menuWidth) / 2;
        p.y = cardBottom;
    }
    if (setup == 1)
        p.y += 19;
    return p;
}

// An empty result means the kick may go ahead.
std::u16string KickRefusal(std::uint8_t userState, int roundsDecided, int teamWins)
{
    if (userState == kUserInMatch)
        return Localized(u"경기 중이므로 강제 추방할 수 없습니다.");
    // Without the roundsDecided > 0 test, 0 wins of 0 rounds would match and block kicks before
    // the first result. Two wins of two refuses; one of two does not.
    if (roundsDecided > 0 && teamWins == roundsDecided)
        return Localized(u"다음 경기 진출자는 강제 추방할 수 없습니다.");
    return {};
}

std::u16string KickQuestion(std::u16string const& name)
{
    return SeatsFormat(u"%s 님을 강제 추방하시겠습니까?", EscapeMarkupText(name));
}

// ---- invitations

std::u16string RefusedInvitationsText(std::vector<std::u16string> const& names)
{
    // An empty list gives an empty text instead of a sentence with no name in it.
    return names.empty() ? std::u16string() : SeatsFormat(u"%s는 초대할 수 없습니다.", SeatsJoined(names));
}

std::u16string SentInvitationsText(std::vector<std::u16string> const& names)
{
    return names.empty() ? std::u16string() : SeatsFormat(u"%s에게 초대 메시지를 보냈습니다.", SeatsJoined(names));
}

SInvitationOutcome SortInviteesForChannel(std::vector<SInviteUserListItem> const& queue)
{
    return SortInvitees(queue, static_cast<std::uint32_t>(CGameContext::GetInstance()->LocalUsn()),
                        [](std::int32_t level) {
                            // A negative range puts no limit on the level, and the table is not
                            // consulted.
                            const int range = LobbyHost().ChannelLevelRange();
                            return range < 0 || CLevelRangeTable::GetInstance()->Contains(range, level);
                        });
}

CSendPacket InvitationMessage(SInviteUserListItem const& invitee, std::uint8_t kind)
{
    // The fields are written in the order usn, csn, name, kind; the reader depends on that order.
    CSendPacket p(kInvitationMessage);
    p.WriteU32(invitee.usn);
    p.WriteU32(invitee.csn);
    PutString(p, std::u16string(invitee.name.c_str(), static_cast<std::size_t>(invitee.name.GetLength())));
    p.WriteU8(kind);
    return p;
}

// The tests run by precedence, so their order matters: game type 6 in room kind 6 gives 7, not 8,
// and game type 2 wins over everything else.
std::uint8_t InvitationKind(int gameType, bool worldCupOutsideLobby, int roomKind)
{
    if (gameType == 2)
        return 4;
    if (worldCupOutsideLobby)
        return 5;
    if (roomKind == 6)
        return 7;
    if (gameType == 6)
        return 8;
    return 0;
}
