// The waiting room's seat cards: card paths by set-up, the peers' pings,
// seat moves, the double-play buttons, the user menu, kick refusals and
// the invitations' sorting.
#include "client/screens/rooms/waitingroomseats.h"

#include "client/screens/rooms/waitingroom.h"
#include "client/data/managers/leaguecontext.h"

#include "platform/testing/capture.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Checks the seat-card rules on small rooms built by hand: the context is filled through this
// helper, the peers come from a fake, and other rules get plain input structs. Several tests keep
// one room and change a single flag between calls, so the order of their statements matters. The
// display tests then cover record texts, standings, badges and the world tour preview. The last
// one runs the preview's arithmetic in a Python script as well and compares the results case by
// case, so it needs python3 with numpy on the machine.
USERINFO& Seat(CGameContext& ctx, long usn, std::uint8_t seat, char16_t const* name, std::uint32_t csn)
{
    USERINFO& u = ctx.AddUser(usn);
    u.slot = seat;
    u.name = ZXString<char16_t>(name);
    u.csn = csn;
    return u;
}

// Each non-empty path expected here starts {1, side, 1, 2}, and the set-up decides the tail:
// set-up 0 ends in 0, set-up 1 in 1 and the position. A position the set-up has no card for gives
// an empty path, not a neighbour's card.
TEST(waitingroom_Seats, CardPathsBySetup)
{
    using P = std::vector<int>;
    EXPECT_EQ(SeatCardPath(0, 0, 0), (P {1, 0, 1, 2, 0}));
    EXPECT_EQ(SeatCardPath(0, 1, 0), (P {1, 1, 1, 2, 0}));
    EXPECT_EQ(SeatCardPath(0, 0, 1), P {});
    EXPECT_EQ(SeatCardPath(1, 1, 1), (P {1, 1, 1, 2, 1, 1}));
    EXPECT_EQ(SeatCardPath(1, 0, 2), P {});
    // Set-up 2 is uneven: side 0 has a card at position 1, while side 1 has just the single card
    // of set-up 0, so its position 1 is empty.
    EXPECT_EQ(SeatCardPath(2, 0, 1), (P {1, 0, 1, 2, 2, 1}));
    EXPECT_EQ(SeatCardPath(2, 1, 0), (P {1, 1, 1, 2, 0}));
    EXPECT_EQ(SeatCardPath(2, 1, 1), P {});
    EXPECT_EQ(SeatCardPath(4, 0, 3), (P {1, 0, 1, 2, 3, 3}));
    EXPECT_EQ(SeatCardPath(3, 1, 0), P {});
    EXPECT_EQ(SeatCardPath(5, 0, 0), P {});
    // A side other than 0 or 1 has no card either, even in a set-up that has cards.
    EXPECT_EQ(SeatCardPath(0, 2, 0), P {});
    EXPECT_EQ(PingButtonsOfSetup(1), (P {1, 2, 3}));
    EXPECT_EQ(PingButtonsOfSetup(4), (P {1, 2}));
    EXPECT_EQ(PingButtonsOfSetup(5), P {});
}

// The index is the place in the vector, and an empty name stands for an absent user. UserPing and
// UserName index without a check, so they may be called only after UserPresent has returned true
// for the same index.
struct CFakePeers : IRoomPeers {
    std::vector<std::pair<std::string, int>> users; // name and ping by index
    // The size test must come first, as it keeps an index past the end from reaching the vector.
    bool UserPresent(int i) override { return i < static_cast<int>(users.size()) && !users[i].first.empty(); }
    int UserPing(int i) override { return users[static_cast<std::size_t>(i)].second; }
    std::string UserName(int i) override { return users[static_cast<std::size_t>(i)].first; }
};

// The peers offer only presence, ping and name, so the name is what ties a match user to a room
// user and through it to a seat.
TEST(waitingroom_Seats, PingsOfTheOtherUsersOnTheirSeats)
{
    CGameContext ctx;
    ctx.SetLocalUsn(1001);
    Seat(ctx, 1001, 0, u"박감독", 1001);
    // The markup in this name has to match the peer's raw name and yet come out escaped in the
    // text.
    Seat(ctx, 2002, 5, u"이<img>감독", 5002);
    Seat(ctx, 2003, 6, u"최감독", 5003);
    Seat(ctx, 2004, 9, u"관전자", 5004);
    // The csn of 0 is what makes this user teamless; the seat number alone would not exclude it.
    Seat(ctx, 2005, 7, u"무팀", 0);
    CFakePeers peers;
    // The results follow the index order: 2002 at index 1 comes out before 2003 at index 2.
    peers.users = {{"박감독", 10}, {"이<img>감독", 49}, {"최감독", 100}, {"관전자", 20}, {"무팀", 5}, {"모르는이", 5}};
    const std::vector<SPeerPing> pings = CollectPeerPings(peers, kBridgeConnected, ctx);
    // The local user, the fifth seat, a user without a team and a name the
    // room does not know are skipped.
    ASSERT_EQ(pings.size(), 2u);
    EXPECT_EQ(pings[0].usn, 2002);
    EXPECT_EQ(pings[0].seat, 5);
    EXPECT_EQ(pings[0].grade, 0);
    // Only the name is escaped. The picture tag in front stays live markup, or the card would show
    // its source text instead of the picture.
    EXPECT_EQ(pings[0].text, u"<img>common\\ping1.tga</img>이&lt;img&gt;감독");
    EXPECT_EQ(pings[1].usn, 2003);
    EXPECT_EQ(pings[1].grade, 2);
    // The grades by ping and bridge state.
    struct {
        // The pairs sit on both sides of each limit: 49 and 50, 99 and 100. A negative ping gives
        // grade 3, and so does bridge state 3, even with a ping of 10.
        int state, ping, grade;
    } const grades[] = {{2, 49, 0}, {2, 50, 1}, {2, 99, 1}, {2, 100, 2}, {2, -1, 3}, {3, 10, 3}};
    for (auto const& g : grades) {
        // The nameless entry leaves index 0 absent, so the collection has to go past a gap to find
        // the user at index 1.
        peers.users = {{"", 0}, {"최감독", g.ping}};
        const auto p = CollectPeerPings(peers, g.state, ctx);
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].grade, g.grade) << g.state << " " << g.ping;
        // For grade 0 the 27 units are exactly the picture tag: 5 for the opening, 16 for the path
        // and 6 for the closing. The name behind it is left out of the comparison.
        EXPECT_EQ(p[0].text.substr(0, 27), PingPicture(g.grade).substr(0, 27));
    }
}

// The decision keeps no memory between clicks: the caller passes the picked user back in, with 0
// for nobody.
TEST(waitingroom_Seats, TwoClickSeatMoves)
{
    CGameContext ctx;
    ctx.SetLocalUsn(1001);
    ctx.hostUsn = 1001;
    Seat(ctx, 1001, 0, u"방장", 1001);
    Seat(ctx, 2002, 1, u"손님", 5002);
    // Usn -1 is the computer user. The click on its seat 5 is refused below, while the one on the
    // empty seat 6 goes through.
    Seat(ctx, -1, 5, u"COM", 1);
    SSeatMoveRoom room;
    room.swapsAllowed = true;
    room.localHost = true;
    // The first click picks; clicking the same seat again drops the pick.
    SSeatMove m = DecideSeatMove(ctx, room, 0, 0);
    EXPECT_EQ(m.action, SSeatMove::Pick);
    EXPECT_EQ(m.picked, 1001);
    m = DecideSeatMove(ctx, room, 1001, 0);
    EXPECT_EQ(m.action, SSeatMove::Drop);
    // The pick must go back to 0, or the next click would count as the second of a pair.
    EXPECT_EQ(m.picked, 0);
    // The host moving from the lead seat to a guest seat is asked first.
    m = DecideSeatMove(ctx, room, 1001, 2);
    EXPECT_EQ(m.action, SSeatMove::AskGuest);
    // The move is given in seats, not users: picked user 1001 has been looked up and found on seat
    // 0.
    EXPECT_EQ(m.from, 0);
    EXPECT_EQ(m.to, 2);
    // A guest swapping with an empty lead seat of the other team goes out.
    room.localHost = false;
    EXPECT_EQ(DecideSeatMove(ctx, room, 2002, 6).action, SSeatMove::Send);
    // No swap with the computer's team.
    m = DecideSeatMove(ctx, room, 2002, 5);
    EXPECT_EQ(m.action, SSeatMove::Refuse);
    EXPECT_EQ(m.text, u"com 팀과는 자리를 바꿀 수 없습니다.");
    // Rooms without seat moves, by their kind.
    room.swapsAllowed = false;
    EXPECT_EQ(DecideSeatMove(ctx, room, 2002, 3).text, u"커리어경기에서는 자리를 바꿀 수 없습니다.");
    room.worldTour = true;
    EXPECT_EQ(DecideSeatMove(ctx, room, 2002, 3).text, u"월드투어에서는 자리를 바꿀 수 없습니다.");
    room.expedition = true;
    // The flags add up from call to call: worldTour is still set here, so this also proves that
    // the expedition text comes before the world tour one, and both before the career text.
    EXPECT_EQ(DecideSeatMove(ctx, room, 2002, 3).text, u"원정대경기에서는 자리를 바꿀 수 없습니다.");
}

// Unlike the double-play cards, these need a taken target: seat 2 holds user 2003 and leads to the
// question, while the empty seat 3 drops the pick.
TEST(waitingroom_Seats, OnlyTheHostMovesOnTheNVersusOneCards)
{
    CGameContext ctx;
    ctx.SetLocalUsn(1001);
    ctx.hostUsn = 1001;
    Seat(ctx, 1001, 0, u"방장", 1001);
    Seat(ctx, 2002, 1, u"손님", 5002);
    Seat(ctx, 2003, 2, u"손님2", 5003);
    SSeatMoveRoom room;
    room.swapsAllowed = true;
    room.localHost = true;
    // A first click off seat 0 does nothing; on seat 0 it picks.
    EXPECT_EQ(DecideHostSeatMove(ctx, room, 0, 1).action, SSeatMove::Drop);
    // The pick is the usn of the user on seat 0, not the seat number.
    EXPECT_EQ(DecideHostSeatMove(ctx, room, 0, 0).picked, 1001);
    EXPECT_EQ(DecideHostSeatMove(ctx, room, 1001, 2).action, SSeatMove::AskGuest);
    // An empty seat or the picked seat itself drop the pick.
    EXPECT_EQ(DecideHostSeatMove(ctx, room, 1001, 3).action, SSeatMove::Drop);
    EXPECT_EQ(DecideHostSeatMove(ctx, room, 1001, 0).action, SSeatMove::Drop);
    // Another user picked (the host left seat 0 since) is only dropped.
    EXPECT_EQ(DecideHostSeatMove(ctx, room, 2002, 2).action, SSeatMove::Drop);
    room.localHost = false;
    // A guest gets Drop, not Refuse, for the very click that picks for the host.
    EXPECT_EQ(DecideHostSeatMove(ctx, room, 0, 0).action, SSeatMove::Drop);
}

// The user menu opens centred below the card, or 15 pixels below the
// cursor while the bracket is shown; double play puts it 19 pixels lower.
TEST(waitingroom_Seats, TheUserMenuOpensBelowTheCardOrUnderTheCursorOverTheBracket)
{
    // Without the bracket, x is the card's middle less half the menu: (100 + 260) / 2 - 50 = 130,
    // and y is the card's bottom, 232. With it, x is the cursor's 400, not centred, and y is 300 +
    // 15 = 315. Set-up 1 adds 19 to either y.
    struct Case {
        bool bracket;
        int setup, x, y;
    } const cases[] = {{false, 0, 130, 232}, {false, 1, 130, 251}, {true, 0, 400, 315}, {true, 1, 400, 334}};
    for (Case const& c : cases) {
        // A card from x 100 to 260 ending at y 232; a menu 100 wide; the
        // cursor at (400, 300).
        const SUserMenuPlace p = UserMenuPlace(c.bracket, 100, 260, 232, 400, 300, 100, c.setup);
        EXPECT_EQ(p.x, c.x) << c.bracket << c.setup;
        EXPECT_EQ(p.y, c.y) << c.bracket << c.setup;
    }
}

// Each row expects one visible button out of four: 0 or 1 on an empty seat, 2 on a taken seat with
// nobody picked, 3 on a taken seat once somebody is picked.
TEST(waitingroom_Seats, DoublePlayButtonsByTheTable)
{
    struct {
        bool taken;
        long picked;
        std::uint8_t pickedSeat, seat, mySeat;
        bool host;
        int computer;
        // The index of the one visible button, not a flag.
        int shown;
        bool enabled, checked;
    } const cases[] = {
        {false, 0, 77, 1, 0, true, 0, 0, false, false},   // nobody picked: the move is not allowed
        {false, 7, 0, 1, 0, true, 0, 0, false, false},    // a lead picked, a guest seat
        {false, 7, 6, 1, 0, true, 0, 0, false, false},    // a guest picked, the other side
        {false, 7, 1, 0, 0, true, 0, 1, true, false},     // a guest picked, its lead seat
        {false, 7, 1, 0, 0, true, 1, 0, false, false},    // computer-side mode
        {true, 0, 77, 1, 0, true, 0, 2, true, false},     // taken, nobody picked
        {true, 7, 1, 1, 1, false, 0, 3, true, true},      // the picked seat itself
        {true, 7, 1, 0, 1, false, 0, 3, false, false},    // a guest's own lead seat is not its
        {true, 7, 0, 1, 0, false, 0, 3, true, false},     // a lead on its guest's seat
        {true, 7, 0, 6, 0, true, 0, 3, true, false},      // the host anywhere
        {true, 7, 0, 6, 1, false, 0, 3, false, false},    // a guest elsewhere
    };
    for (auto const& c : cases) {
        SSeatButtonsInput in;
        in.taken = c.taken;
        in.picked = c.picked;
        in.pickedSeat = c.pickedSeat;
        in.seat = c.seat;
        in.mySeat = c.mySeat;
        in.multiPlay = true;
        in.localHost = c.host;
        in.computerMode = c.computer;
        SSeatButton b[4];
        DoublePlayButtons(in, b);
        for (int i = 0; i < 4; ++i) {
            // Comparing each index with the expected one also proves that the other three are
            // hidden. The message gives the row's number in the table.
            EXPECT_EQ(b[i].shown, i == c.shown) << &c - cases << " button " << i;
            // The checked state is expected on all four buttons alike, the hidden ones included.
            EXPECT_EQ(b[i].checked, c.checked) << &c - cases << " button " << i;
        }
        EXPECT_EQ(b[c.shown].enabled, c.enabled) << &c - cases;
        // Each row runs a second time outside multi-play, where the shown button must be disabled
        // whatever the row allowed before.
        in.multiPlay = false;
        DoublePlayButtons(in, b);
        EXPECT_FALSE(b[c.shown].enabled) << &c - cases;
    }
}

TEST(waitingroom_Seats, UserMenuEntriesAndKicks)
{
    using E = std::vector<std::u16string>;
    // The initialisers go by position: self, isFriend, specialRoom, localHost. Self wins over
    // host, so a host's own menu offers no kick.
    EXPECT_EQ(RoomUserMenuEntries({true, false, false, true}), (E {u"유저정보"}));
    EXPECT_EQ(RoomUserMenuEntries({false, false, false, true}), (E {u"유저정보", u"친구등록", u"강제추방"}));
    EXPECT_EQ(RoomUserMenuEntries({false, true, false, false}), (E {u"유저정보", u"친구삭제"}));
    // A special room takes the kick away even from the host.
    EXPECT_EQ(RoomUserMenuEntries({false, false, true, true}), (E {u"유저정보", u"친구등록"}));
    USERINFO u;
    EXPECT_FALSE(RoomUserHasMenu(nullptr, 5, false, false));
    // The record exists here, so it is the usn of -1 that rules the menu out.
    EXPECT_FALSE(RoomUserHasMenu(&u, -1, false, false));
    EXPECT_FALSE(RoomUserHasMenu(&u, 5, true, false));
    EXPECT_TRUE(RoomUserHasMenu(&u, 5, true, true));
    EXPECT_TRUE(RoomUserHasMenu(&u, 5, false, false));
    // A user in a match is never kicked, the next round's entrant neither.
    EXPECT_EQ(KickRefusal(kUserInMatch, 0, 0), u"경기 중이므로 강제 추방할 수 없습니다.");
    // One round decided and one won means the team has lost none, so it goes on to the next.
    EXPECT_EQ(KickRefusal(0, 1, 1), u"다음 경기 진출자는 강제 추방할 수 없습니다.");
    EXPECT_EQ(KickRefusal(0, 1, 0), u"");
    // Wins equal to decided rounds are not enough: with 0 of 0 nobody has advanced yet, and the
    // kick is allowed.
    EXPECT_EQ(KickRefusal(0, 0, 0), u"");
    EXPECT_EQ(KickQuestion(u"<font>악당"), u"&lt;font&gt;악당 님을 강제 추방하시겠습니까?");
}

// The four entries take one branch each: the local user, a user in a match, one outside the level
// range and one who is invited.
TEST(waitingroom_Seats, InvitationsSortedIntoOneBoxEach)
{
    std::vector<SInviteUserListItem> queue(4);
    queue[0].usn = 1001;
    queue[0].name = ZXString<char16_t>(u"나");
    queue[1].usn = 2;
    queue[1].name = ZXString<char16_t>(u"경기중");
    queue[1].inMatch = true;
    queue[2].usn = 3;
    queue[2].name = ZXString<char16_t>(u"고수");
    queue[2].level = 90;
    queue[3].usn = 4;
    queue[3].name = ZXString<char16_t>(u"친구");
    queue[3].level = 10;
    // The range test runs only for the last two entries. The local user is sorted out before it,
    // and being in a match refuses without asking for the level.
    const SInvitationOutcome out = SortInvitees(queue, 1001, [](std::int32_t level) { return level < 50; });
    EXPECT_TRUE(out.askedSelf);
    ASSERT_EQ(out.invite.size(), 1u);
    // The whole entry is kept for the message to be sent, while the invited list holds just the
    // name for the box.
    EXPECT_EQ(out.invite[0].usn, 4u);
    EXPECT_EQ(RefusedInvitationsText(out.refused), u"경기중, 고수는 초대할 수 없습니다.");
    EXPECT_EQ(SentInvitationsText(out.invited), u"친구에게 초대 메시지를 보냈습니다.");
    // An empty list must give an empty text, or the box would name nobody.
    EXPECT_EQ(RefusedInvitationsText({}), u"");
    EXPECT_EQ(InvitationKind(2, false, 0), 4);
    EXPECT_EQ(InvitationKind(3, true, 0), 5);
    // Game type and room kind are separate inputs: a 6 as room kind gives 7, a 6 as game type
    // gives 8.
    EXPECT_EQ(InvitationKind(0, false, 6), 7);
    EXPECT_EQ(InvitationKind(6, false, 0), 8);
    EXPECT_EQ(InvitationKind(0, false, 0), 0);
}

} // namespace

namespace {

TEST(waitingroom_Display, LeadRecordsByRoom)
{
    USERINFO u;
    // Stores a 32-bit value at the given word of a byte block, lowest byte first, whatever the
    // machine's own byte order.
    const auto put = [](std::uint8_t* block, int word, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            block[word * 4 + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // Words 0, 2 and 3 are the ones the texts read; word 1 is not set. Each block gets its own
    // numbers, so a text taken from the wrong block would show.
    put(u.profile, 0, 12), put(u.profile, 2, 4), put(u.profile, 3, 1);
    put(u.blockA, 0, 30), put(u.blockA, 2, 20), put(u.blockA, 3, 2);
    put(u.blockB, 0, 5), put(u.blockB, 2, 6), put(u.blockB, 3, 7);
    EXPECT_EQ(LeadRecordText(u, true, true, false, false), u"12 승  4 패  1 Dis");
    EXPECT_EQ(LeadRecordText(u, true, false, true, false), u"5 승  6 패  7 Dis");
    // The total takes in all three words of blockA: 30 + 20 + 2 = 52, with the last one shown
    // again on its own.
    EXPECT_EQ(LeadRecordText(u, true, false, false, false), u"총 52 경기 2 Dis");
    EXPECT_EQ(LeadRecordText(u, false, false, false, false), u"12승 4패");
    EXPECT_EQ(LeadRecordText(u, true, false, false, true), u"12승 4패");
}

TEST(waitingroom_Display, LeagueRoomsShowTheTeamsPlaceInTheStandings)
{
    COBLeagueContext league;
    // team, wins, draws, losses, for, against
    const OBMMTeamStats rows[] = {{7, 3, 1, 0, 8, 2}, {9, 2, 2, 0, 5, 3}, {11, 0, 0, 4, 1, 9}};
    for (OBMMTeamStats const& r : rows)
        league.m_standings.AddTail(r);
    // Three points a win and one a draw: 3 * 3 + 1 = 10, and for the next team 2 * 3 + 2 = 8.
    EXPECT_EQ(LeagueStandingText(league, 7), u"순위 1, 승점 10");
    EXPECT_EQ(LeagueStandingText(league, 9), u"순위 2, 승점 8");
    EXPECT_EQ(LeagueStandingText(league, 11), u"순위 3, 승점 0");
    // A team that is not in the standings gives an empty text, not a last place.
    EXPECT_EQ(LeagueStandingText(league, 5), u"");
}

TEST(waitingroom_Display, SeatBadgesByCount)
{
    // The steps are at 3, 6 and 9. Below 3 there is no badge (-1), and from 9 on the state stays
    // at 2.
    struct {
        int count, state;
    } const cases[] = {{2, -1}, {3, 0}, {5, 0}, {6, 1}, {8, 1}, {9, 2}, {40, 2}, {0, -1}};
    for (auto const& c : cases)
        EXPECT_EQ(SeatBadgeState(c.count), c.state) << c.count;
}

TEST(waitingroom_Display, WorldTourPreviewOfTheEdgeCases)
{
    const SWorldTourPreview even = PreviewWorldTourPoints(1000, 1, 1000, 1000, 1, {});
    // Equal ratings give an expectation of 0.5, so 32 * 0.5 = 16. The bonus of 1 is cut off by the
    // cap of rating plus gain, 1016.
    EXPECT_EQ(even.win - 1000, 16);
    EXPECT_EQ(even.loss - 1000, -16);
    const SWorldTourPreview below = PreviewWorldTourPoints(1000, 1, 900, 1000, 1, {});
    // 100 points below the rating add a bonus of 100 / 15 = 6 to the gain of 16, and the loss of
    // 16 is halved to 8.
    EXPECT_EQ(below.win - 900, 22);
    EXPECT_EQ(below.loss - 900, -8);
    EXPECT_EQ(PreviewWorldTourPoints(1000, 0, 900, 1000, 1, {}).win, 0);
    // The multiplier of key + 1: the last table key not above it.
    const WorldTourMultipliers table {{1, 1.f}, {3, 1.5f}, {5, 2.f}};
    EXPECT_EQ(GetPointMultiplier(table, 0), 1.f);
    EXPECT_EQ(GetPointMultiplier(table, 4), 1.5f);
    EXPECT_EQ(GetPointMultiplier(table, 5), 2.f);
    EXPECT_EQ(GetPointMultiplier({}, 7), 1.f);
    // The preview adds the 1 to the key itself, so key 4 looks up 5 and doubles the gain to 32.
    // GetPointMultiplier takes its number as it is, which is why 4 gave 1.5 above.
    EXPECT_EQ(PreviewWorldTourPoints(1000, 1, 1000, 1000, 4, table).win - 1000, 32);
}

// The preview over a grid against numpy's single precision.
TEST(waitingroom_Display, WorldTourPreviewAgreesWithNumpyFloat32)
{
    const WorldTourMultipliers table {{1, 1.f}, {2, 1.25f}, {3, 1.5f}, {4, 2.f}};
    std::string grid;
    std::vector<SWorldTourPreview> ours;
    // The grid has 7 * 8 * 2 * 4 * 2 = 896 cases. Its opponents lie on both sides of the 190-point
    // limit on the rating difference, and the low points reach the floor at 0.
    for (int opponent : {700, 850, 990, 1000, 1013, 1190, 1400})
        for (int points : {0, 3, 500, 899, 900, 1000, 1100, 1500})
            for (int rating : {1000, 1234})
                for (int key : {0, 1, 2, 3})
                    for (int season : {0, 1}) {
                        // Text and results are built in the same pass, since the comparison below
                        // goes by position alone. The semicolon after the last case leaves an
                        // empty piece, which the script cuts off.
                        grid += std::to_string(opponent) + "," + std::to_string(season) + "," + std::to_string(points) +
                                "," + std::to_string(rating) + "," + std::to_string(key) + ";";
                        ours.push_back(PreviewWorldTourPoints(opponent, season, points, rating, key, table));
                    }
    // The script keeps to float32 at each step because the results are truncated, and a wider type
    // could land on the other side of a whole number. Opponent 1400 against rating 1000 is limited
    // to 190: the expectation is about 0.749, 32 times that is 23.97, and the gain is 23.
    const std::string script =
        "import numpy as np\n"
        "f = np.float32\n"
        "mult = {1: f(1), 2: f(1.25), 3: f(1.5), 4: f(2)}\n"
        "for case in '" + grid + "'.split(';')[:-1]:\n"
        "    o, s, p, r, k = map(int, case.split(','))\n"
        "    if s != 1:\n"
        "        print(0, 0); continue\n"
        "    d = max(-190, min(190, o - r))\n"
        "    e10 = np.power(f(10), f(d) / f(400))\n"
        "    e = e10 / (f(1) + e10)\n"
        "    m = mult[max(x for x in mult if x <= k + 1)]\n"
        "    gain = int(np.trunc(max(f(4), m * f(32) * e)))\n"
        "    bonus = max(1, min(25, max(0, r - p) // 15))\n"
        "    win = max(0, min(p + gain + bonus, r + gain))\n"
        "    loss = int(np.trunc(min(f(-4), -m * f(32) * (f(1) - e))))\n"
        "    if p < r:\n"
        "        loss = int(loss / 2)\n"
        "    print(win, max(0, p + loss))\n";
    const std::filesystem::path file = UniqueTempPath("ob2_worldtour_preview", ".py");
    // The temporary stream closes at the end of the statement, so the script is fully written
    // before Python opens it.
    std::ofstream(file) << script;
    int status = -1;
    const std::string out = CommandOutput("/usr/bin/python3 " + file.string(), &status);
    // Removed before the status check, because a failed ASSERT leaves the test at once and the
    // file would stay behind.
    std::filesystem::remove(file);
    ASSERT_EQ(status, 0) << out;
    std::istringstream in(out);
    std::size_t n = 0;
    for (int win, loss; in >> win >> loss; ++n) {
        // Must be an ASSERT: with extra output the lines below would read past the end of the
        // vector.
        ASSERT_LT(n, ours.size());
        EXPECT_EQ(ours[n].win, win) << n;
        EXPECT_EQ(ours[n].loss, loss) << n;
    }
    // Catches output that ends early, which the loop alone would accept.
    EXPECT_EQ(n, ours.size());
}

} // namespace
