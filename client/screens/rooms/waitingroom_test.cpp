// The waiting room's tables, its readers of the room messages (fed by the
// test server's own writers, which share no code with the client's packet
// reader) and its requests (read back by the server's readers).
#include "client/screens/rooms/waitingroom.h"

#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/rooms/roomroad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

using ob2test::OutMessage;
using ob2test::RoomUser;
using ob2test::Writer;

// The message's body, positioned after its id.
CInPacket BodyOf(OutMessage const& m, std::size_t cut = 0)
{
    // A cut takes bytes from the end of the payload, so a reader meets a message that stops short.
    // The two id bytes must survive the cut, since they are read here and not inside a caller's
    // EXPECT_THROW.
    CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size() - cut);
    in.ReadU16();
    return in;
}

// The user most message tests start from, changed field by field before it is written. Seat 5 is
// position 0 of team 1, and the wins and losses differ (7 and 3) so that swapped fields show.
RoomUser Guest()
{
    RoomUser u;
    u.seat = 5;
    u.usn = 2002;
    u.csn = 5002;
    u.league = 78;
    u.teamId = 21;
    u.name = u"이감독";
    u.wins = 7;
    u.losses = 3;
    return u;
}

// Message 48 begins with a byte that is 1 for a user coming in; it is taken off here because
// ReadUserAdd starts after it. The check that no bytes remain makes each test using this helper
// also a test that the reader's field sizes match the server's.
long AddUser(CWaitingRoomModel& room, CGameContext& ctx, OutMessage const& m, std::size_t cut = 0)
{
    CInPacket in = BodyOf(m, cut);
    EXPECT_EQ(in.ReadU8(), 1);
    const long usn = room.ReadUserAdd(in, ctx);
    EXPECT_EQ(in.GetRemaining(), 0u);
    return usn;
}

// Message 49 of a game type, with or without the world-cup fields.
// An expedition team record as the server lays it out: three u32 (the
// team first), two u8, two u32, six strings, two 16-byte dates, the
// statistics (u32 and 24 u32) and two u32.
void PutExpeditionTeam(Writer& w, std::uint32_t team)
{
    // The three leading values differ (for team 44 they are 44, 46 and 45), so that a reader
    // taking the wrong one as the team is noticed.
    w.U32(team).U32(team + 2).U32(team + 1).U8(7).U8(8).U32(9).U32(10);
    for (int i = 0; i < 6; ++i)
        w.Str(std::u16string(1, char16_t(u'a' + i)));
    // Eight u16 make the 16 bytes of a date.
    for (int d = 0; d < 2; ++d)
        w.U16(2012).U16(2).U16(0).U16(1).U16(0).U16(0).U16(0).U16(0);
    // The u32 and the 24 after it are written as one run, 100 to 124.
    for (int i = 0; i < 25; ++i)
        w.U32(100 + i);
    w.U32(11).U32(12);
}

// A region below 8 puts two expedition team records into the body; the default of 8 leaves them
// out, and then the two team arguments are not used.
OutMessage RoomInfo(std::uint8_t gameType, std::uint32_t ballIndex, std::uint32_t balls, std::uint32_t region = 8,
                    std::uint32_t firstTeam = 0, std::uint32_t secondTeam = 0, std::uint8_t clubLeagueMatching = 0)
{
    Writer w;
    // Fixed values the tests look for: room number 1201, kind 1, setup 1, host 2002 and, as the
    // last field, difficulty 3. The ball index follows the host and is not checked against the
    // ball count, so a test can send one outside the list.
    w.U32(1201).U8(0).U8(1).U8(1).U8(2).Str(u"방").Str(u"pw").U32(2002).U32(ballIndex).U32(108).U8(4).U32(3);
    w.U16(0).U8(77).U8(0).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(clubLeagueMatching).U32(region);
    // Both records or neither: the reader has to decide from the region just before them, as
    // nothing else in the body announces them.
    if (region < 8) {
        PutExpeditionTeam(w, firstTeam);
        PutExpeditionTeam(w, secondTeam);
    }
    // The game type comes after the team records, so a record read with a wrong length shows up as
    // a wrong game type.
    w.U8(gameType).U16(5);
    // Twelve bytes that game types 1 to 3 alone carry. The reader has to choose by the game type,
    // or the ball count after them is read from the wrong place. The 1 and the last 4 are what the
    // tests expect in matchOptionA and matchOptionC.
    if (gameType >= 1 && gameType <= 3)
        w.U16(11).U16(12).U16(13).U8(14).U8(1).U16(2).U8(3).U8(4);
    w.U32(balls);
    for (std::uint32_t i = 0; i < balls; ++i) {
        // A ball record is 44 bytes with the item id at offset 4, low byte first. For i = 1 the
        // bytes 90 21 04 00 give 0x042190, the ball expected when index 1 is selected.
        std::uint8_t rec[44] = {};
        rec[4] = 0x90; // 270480 + i * 0x100: ids of no ball kind
        rec[5] = static_cast<std::uint8_t>(0x20 + i);
        rec[6] = 0x04;
        w.Raw(rec, sizeof rec);
    }
    return OutMessage::Make(49, w.bytes());
}

TEST(waitingroom_Tables, CapacitySeatsAndNames)
{
    // Pairs of kind and setup with no room behind them, such as 1 and 2 or a kind of -1, have
    // capacity 0 instead of failing.
    struct {
        int kind, setup, capacity;
    } const capacities[] = {{0, 2, 3}, {1, 1, 8}, {5, 1, 4}, {0, 0, 2}, {2, 1, 16}, {7, 4, 5}, {1, 2, 0}, {8, 0, 0}, {0, 5, 0}, {-1, 0, 0}};
    for (auto const& c : capacities)
        EXPECT_EQ(RoomCapacity(c.kind, c.setup), c.capacity) << c.kind << "," << c.setup;
    // The summary of kind 0 and setup 2 agrees with its capacity of 3 (2 against 1). A pair
    // without a room gives an empty text.
    EXPECT_EQ(RoomSummary(0, 2), u"단판승부 / 2 VS 1");
    EXPECT_EQ(RoomSummary(5, 0), u"싱글플레이");
    EXPECT_EQ(RoomSummary(1, 2), u"");
    EXPECT_EQ(RoomSummary(8, 5), u"");
    // A seat code is five times the team plus the position: 9 is team 1, position 4, and 100 is
    // team 20, position 0. Code 77 is an exception inside that range and, like codes above 100,
    // belongs to no group.
    struct {
        std::uint8_t code;
        int team, position;
    } const seats[] = {{77, kNoGroup, 0}, {5, 1, 0}, {6, 1, 1}, {7, 1, 2}, {8, 1, 3}, {9, 1, 4}, {0, 0, 0}, {100, 20, 0}, {101, kNoGroup, 0}};
    for (auto const& s : seats) {
        EXPECT_EQ(SeatOf(s.code).team, s.team) << int(s.code);
        EXPECT_EQ(SeatOf(s.code).position, s.position) << int(s.code);
    }
    EXPECT_EQ(MatchTimeName(1), u"10분");
    EXPECT_EQ(MatchTimeName(4), u"");
    EXPECT_EQ(WeatherName(6), u"비오는 밤");
    EXPECT_EQ(WeatherName(7), u"");
    // The test looks for the penalty itself in the question, so the words around it can change
    // freely.
    EXPECT_NE(LeavePenaltyQuestion(3).find(u"10점"), std::u16string::npos);
    EXPECT_NE(LeavePenaltyQuestion(8).find(u"0:3 패배"), std::u16string::npos);
    // An item that is no ball gives kind 0 rather than an error.
    EXPECT_EQ(BallKindOfItem(270900), 7);
    EXPECT_EQ(BallPictureNumber(BallKindOfItem(270900)), 67);
    EXPECT_EQ(BallKindOfItem(123), 0);
    EXPECT_TRUE(IsUnlimitedBall(270700));
    EXPECT_FALSE(IsUnlimitedBall(270200));
    EXPECT_FALSE(IsUnlimitedBall(270450));
}

TEST(waitingroom_Tables, TheLeaveAnswerReturnsByTheTable)
{
    // Fields a case does not name keep their defaults, so each line shows just the flags that
    // matter for its answer.
    auto to = [](SLeaveReturnState s) { return LeaveReturnScreen(s); };
    EXPECT_EQ(to({}), EMainScreen::LeaguePlay);
    // The order of the checks: expedition wins over the world cup PvP flag, and that one wins over
    // multiPlay, the lead seat and the game type together.
    EXPECT_EQ(to({.expedition = true, .worldCupPvp = true, .multiPlay = true}), EMainScreen::Fellowship);
    EXPECT_EQ(to({.worldCupPvp = true, .multiPlay = true, .leadSeat = true, .gameType = 2}),
              EMainScreen::WorldCupPVPLobby);
    EXPECT_EQ(to({.multiPlay = true}), EMainScreen::MultiPlay);
    // The world tour value and the club league mark refine a multiPlay room; without either the
    // answer is the plain MultiPlay screen.
    EXPECT_EQ(to({.multiPlay = true, .worldTour = 1}), EMainScreen::WorldTourLobby);
    EXPECT_EQ(to({.multiPlay = true, .worldTour = 2}), EMainScreen::WorldTourPreSeason);
    EXPECT_EQ(to({.multiPlay = true, .clubLeagueMatching = true}), EMainScreen::Club);
    // Outside multiPlay, game types 2 and 3 lead to their lobbies from a lead seat. From another
    // seat they are passed over, and the room kind decides: kind 6 goes to Club, the default to
    // LeaguePlay.
    EXPECT_EQ(to({.leadSeat = true, .gameType = 2}), EMainScreen::AFCLobby);
    EXPECT_EQ(to({.leadSeat = false, .gameType = 2}), EMainScreen::LeaguePlay);
    EXPECT_EQ(to({.leadSeat = true, .gameType = 3}), EMainScreen::WorldCupPvELobby);
    EXPECT_EQ(to({.leadSeat = false, .gameType = 3, .roomKind = 6}), EMainScreen::Club);
}

TEST(waitingroom_Messages, UserAddReadsTheSelectorsBlockAndTheExpeditionValues)
{
    // Both selectors are tried without expedition values (region 8) and with them (regions 3 and
    // 7). A block read with the wrong length makes AddUser fail, because bytes stay over or run
    // out.
    struct {
        std::uint8_t selector, region;
    } const cases[] = {{0, 8}, {1, 8}, {0, 3}, {1, 7}};
    for (auto const& c : cases) {
        CGameContext ctx;
        CWaitingRoomModel room;
        RoomUser u = Guest();
        u.extraSelector = c.selector;
        u.expeditionRegion = c.region;
        EXPECT_EQ(AddUser(room, ctx, ob2test::MakeRoomUserAdd(u)), 2002) << int(c.selector) << " " << int(c.region);
        USERINFO* got = ctx.FindUser(2002);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->slot, 5);
        EXPECT_EQ(got->csn, 5002u);
        EXPECT_EQ(got->baseTeamId, 21);
        // The server's league travels as teamAttribute and its team as baseTeamId.
        EXPECT_EQ(got->teamAttribute, 78);
        EXPECT_EQ(got->name, ZXString<char16_t>(u"이감독"));
        // Entry 0 of the profile holds the wins and entry 8 the losses.
        EXPECT_EQ(got->profile[0], 7);
        EXPECT_EQ(got->profile[8], 3);
        // The selector and the region are kept in the room's extras under the user's number, not
        // in the USERINFO.
        EXPECT_EQ(room.extras[2002].extraSelector, c.selector);
        EXPECT_EQ(room.extras[2002].expeditionRegion, c.region);
    }
}

TEST(waitingroom_Messages, ADeckCountOfThreeReadsTwoDecksAndTheirStates)
{
    RoomUser u = Guest();
    ob2test::DeckFields d;
    d.kind = 1;
    d.active = 1;
    d.remaining = 5;
    for (std::uint32_t id : {100u, 101u}) {
        d.id = id;
        u.decks.push_back({d, 1});
    }
    OutMessage m = ob2test::MakeRoomUserAdd(u);
    // The count byte before the two decks (27 bytes and a state byte each)
    // says 3; the second deck's state byte is not 1.
    ob2test::Bytes& p = m.payload;
    // The payload ends with the count and two decks of 28 bytes, so the count lies 57 bytes before
    // the end. It is patched in the finished payload, since the server's writer was given two
    // decks.
    p[p.size() - 2 * 28 - 1] = 3;
    p[p.size() - 1] = 5;
    CGameContext ctx;
    CWaitingRoomModel room;
    EXPECT_EQ(AddUser(room, ctx, m), 2002);
    SRoomUserExtra const& x = room.extras[2002];
    // The count is kept as it was sent although two decks were read, so it does not say how many
    // entries of decks are filled.
    EXPECT_EQ(x.deckCount, 3);
    EXPECT_EQ(x.decks[0].deckId, 100u);
    EXPECT_EQ(x.decks[1].deckId, 101u);
    // A state byte of 1 becomes state 0; the 5 patched into the second deck becomes state 2.
    EXPECT_EQ(x.deckStates[0], 0);
    EXPECT_EQ(x.deckStates[1], 2);
    // The context's record holds the same two decks as rows, with their
    // states, for side assembly.
    USERINFO const& user = *ctx.FindUser(2002);
    for (int k = 0; k < 2; ++k) {
        // 9 is neither of the expected states, so a LoadRoomDeck that leaves the state untouched
        // fails the check below.
        std::uint8_t state = 9;
        const SDeck row = LoadRoomDeck(user.decks[k], &state);
        EXPECT_EQ(row.deckId, x.decks[k].deckId) << k;
        EXPECT_EQ(row.deckKind, 1u) << k;
        EXPECT_EQ(row.active, 1u) << k;
        EXPECT_EQ(row.remainingGames, 5u) << k;
        EXPECT_EQ(state, x.deckStates[k]) << k;
    }
}

TEST(waitingroom_Messages, TheLocalUsersDeckRowIsTheRowTheRoomBringsForIt)
{
    // One deck as message 48 brings it for another user (state byte not 1)
    // and as the local user's record takes it from the deck system: the two
    // rows are the same bytes.
    ob2test::DeckFields d;
    d.kind = 12;
    d.active = 1;
    d.id = 301;
    d.targetMode = 1;
    d.condition = 7;
    d.ability1 = 31;
    d.ability2 = 32;
    d.remaining = 0xFFFFFFFF;
    d.rechargeable = 1;
    RoomUser u = Guest();
    u.decks.push_back({d, 0});
    // This test works on the process-wide context, so it clears the context before use, between
    // the two halves and at the end; users left behind would reach other tests.
    CGameContext& local = *CGameContext::GetInstance();
    local.Reset();
    local.RemoveAllUsers();
    CWaitingRoomModel room;
    ASSERT_EQ(AddUser(room, local, ob2test::MakeRoomUserAdd(u)), 2002);
    // The rows are copied out because the users are removed before the local user is built. The
    // copy takes both rows as one block and so relies on a context row being RoomDeck::kBytes
    // long.
    std::uint8_t brought[2][RoomDeck::kBytes];
    std::copy(&local.FindUser(2002)->decks[0][0], &local.FindUser(2002)->decks[0][0] + sizeof brought, &brought[0][0]);
    // Makes sure that the first row really holds the deck; two blank rows would also compare equal
    // further down.
    ASSERT_EQ(LoadRoomDeck(brought[0]).deckId, 301u);

    local.Reset();
    local.RemoveAllUsers();
    local.gameType = 0;
    local.SetLocalUsn(7);
    SLocalTeamData own;
    own.serial = 42;
    own.records.resize(1);
    own.records[0].profile.SetU32(0, 42);
    // The same deck in the local user's deck system.
    own.decks = {room.extras[2002].decks[0]};
    local.BuildLocalUser(true, own);
    ASSERT_NE(local.FindMyUser(), nullptr);
    // One deck was sent, so the second row belongs to no deck; that row has to match byte for byte
    // as well.
    for (int k = 0; k < 2; ++k) {
        auto const& mine = local.FindMyUser()->decks[k];
        EXPECT_TRUE(std::equal(std::begin(mine), std::end(mine), std::begin(brought[k]))) << k;
    }
    local.RemoveAllUsers();
    local.Reset();
}

TEST(waitingroom_Messages, ShortBodiesThrowAndChangeNothing)
{
    RoomUser u = Guest();
    ob2test::DeckFields d;
    d.kind = 1;
    d.id = 100;
    u.decks.push_back({d, 1});
    OutMessage add = ob2test::MakeRoomUserAdd(u);
    // Game type 2 with two balls, so that the cuts also fall into the fields of game types 1 to 3
    // and into the ball records.
    OutMessage info = RoomInfo(2, 0, 2);
    OutMessage state = ob2test::MakeUserState(u, true);
    CGameContext ctx;
    CWaitingRoomModel room;
    // The user must be in the room before the state message is cut: for a user not here the reader
    // returns 0 early and does not throw.
    ASSERT_EQ(AddUser(room, ctx, add), 2002);
    // The state message says ready, so a reader that stored the value before reading to the end
    // would turn this 0 into 1.
    ctx.FindUser(2002)->ready = 0;
    // At least three bytes are left, the id and the leading byte, because these are read outside
    // EXPECT_THROW. The longest cut hands ReadUserAdd an empty body.
    for (std::size_t cut = 1; cut + 3 <= add.payload.size(); ++cut) {
        CGameContext fresh;
        CWaitingRoomModel other;
        CInPacket in = BodyOf(add, cut);
        in.ReadU8();
        EXPECT_THROW(other.ReadUserAdd(in, fresh), ZException) << cut;
        // Neither the user nor the extras may appear after a failure: the reader has to take the
        // whole body before it adds anything.
        EXPECT_EQ(fresh.users.GetCount(), 0) << cut;
        EXPECT_TRUE(other.extras.empty()) << cut;
    }
    for (std::size_t cut = 1; cut + 2 <= info.payload.size(); ++cut) {
        CInPacket in = BodyOf(info, cut);
        EXPECT_THROW(room.ReadRoomInfo(in, ctx), ZException) << cut;
        // The room is shared by all the cuts. Kind 8 is its value before any information arrived,
        // while the message brings kind 1, so one early write would fail the checks.
        EXPECT_EQ(room.settings.kind, 8) << cut;
        EXPECT_EQ(ctx.roomNumber, 0u) << cut;
    }
    // At least the id and one u32 stay, so the cuts fall in the fields after the user's number.
    for (std::size_t cut = 1; cut + 6 <= state.payload.size(); ++cut) {
        CInPacket in = BodyOf(state, cut);
        EXPECT_THROW(room.ReadUserState(in, ctx), ZException) << cut;
        EXPECT_EQ(ctx.FindUser(2002)->ready, 0) << cut;
    }
}

TEST(waitingroom_Messages, RoomInformationByGameTypeAndTheSelectedBall)
{
    // Type 2 carries the extra match fields and type 4 does not, so both ways through the reader
    // are taken.
    for (std::uint8_t type : {2, 4}) {
        CGameContext ctx;
        CWaitingRoomModel room;
        CInPacket in = BodyOf(RoomInfo(type, 1, 2));
        room.ReadRoomInfo(in, ctx);
        EXPECT_EQ(in.GetRemaining(), 0u) << int(type);
        EXPECT_EQ(room.settings.kind, 1);
        EXPECT_EQ(room.settings.setup, 1);
        EXPECT_EQ(room.settings.title, u"방");
        EXPECT_EQ(room.info.hostUsn, 2002u);
        EXPECT_EQ(ctx.roomKind, 1);
        EXPECT_EQ(ctx.gameType, type);
        EXPECT_EQ(ctx.difficulty, 3);
        ASSERT_EQ(room.info.balls.size(), 2u);
        // Index 1 of the two balls, counted from 0: the second record's id.
        EXPECT_EQ(room.info.selectedBall, 0x042190);
        EXPECT_EQ(ctx.matchOptionA, type == 2 ? 1 : 0) << int(type);
        EXPECT_EQ(ctx.matchOptionC, type == 2 ? 4 : 0) << int(type);
    }
    // A club league matching room is marked in the game context, and the
    // next room's information clears the mark.
    {
        CGameContext ctx;
        CWaitingRoomModel room;
        CInPacket club = BodyOf(RoomInfo(4, 1, 2, 8, 0, 0, 1));
        room.ReadRoomInfo(club, ctx);
        EXPECT_TRUE(room.info.clubLeagueMatching);
        EXPECT_EQ(ctx.clubLeagueMatching, 1);
        CInPacket plain = BodyOf(RoomInfo(4, 1, 2));
        // The same room and context read the second message, so the mark has to be written when it
        // is 0 too and not just when it is set.
        room.ReadRoomInfo(plain, ctx);
        EXPECT_EQ(ctx.clubLeagueMatching, 0);
    }
    // An empty list, an index outside it.
    for (auto [index, balls] : {std::pair {0u, 0u}, std::pair {2u, 2u}}) {
        // Index 2 of two balls is the first one outside the list, and index 0 of an empty list is
        // outside as well. Both fall back to the default ball, in the room and in the context
        // alike.
        CGameContext ctx;
        CWaitingRoomModel room;
        CInPacket in = BodyOf(RoomInfo(4, index, balls));
        room.ReadRoomInfo(in, ctx);
        EXPECT_EQ(room.info.selectedBall, kDefaultBallItem);
        EXPECT_EQ(ctx.ballCode, kDefaultBallItem);
    }
    // The ball list message replaces the list and the index.
    CGameContext ctx;
    CWaitingRoomModel room;
    CInPacket balls = BodyOf(ob2test::MakeBallList());
    room.ReadBallList(balls, ctx);
    EXPECT_EQ(room.info.selectedBall, 270200);
    EXPECT_FALSE(IsUnlimitedBall(room.info.selectedBall));
    // The games left are looked up by item id, not by place in the list.
    EXPECT_EQ(BallGamesLeft(room.info.balls, 270200), 3u);
    EXPECT_EQ(BallGamesLeft(room.info.balls, 270300), 0u);
}

TEST(waitingroom_Messages, UserStateAndRemoveOfUsersHereAndNotHere)
{
    CGameContext ctx;
    CWaitingRoomModel room;
    RoomUser u = Guest();
    // Nobody here: nothing more is read.
    CInPacket early = BodyOf(ob2test::MakeUserState(u, true));
    // The return value 0 means that no user was found. The rest of the body stays unread, so a
    // caller cannot expect the packet to be at its end.
    EXPECT_EQ(room.ReadUserState(early, ctx), 0);
    EXPECT_GT(early.GetRemaining(), 0u);
    ASSERT_EQ(AddUser(room, ctx, ob2test::MakeRoomUserAdd(u)), 2002);
    CInPacket state = BodyOf(ob2test::MakeUserState(u, true));
    EXPECT_EQ(room.ReadUserState(state, ctx), 2002);
    EXPECT_EQ(ctx.FindUser(2002)->ready, 1);
    EXPECT_EQ(room.extras[2002].kitNumber, 1u);
    // A computer user is never ready.
    RoomUser cpu = Guest();
    // The number 0xFFFFFFFF comes back as -1 from the readers. That is this user's number and no
    // error; the readers use 0 for nobody.
    cpu.usn = 0xFFFFFFFFu;
    cpu.seat = 6;
    ASSERT_EQ(AddUser(room, ctx, ob2test::MakeRoomUserAdd(cpu)), -1);
    CInPacket cpuState = BodyOf(ob2test::MakeUserState(cpu, true));
    EXPECT_EQ(room.ReadUserState(cpuState, ctx), -1);
    // The message did say ready; the reader drops that for the computer user.
    EXPECT_EQ(ctx.FindUser(-1)->ready, 0);
    // Removal is the other form of message 48, so its leading byte is taken off before the reader
    // is called, as for a user coming in.
    CInPacket gone = BodyOf(ob2test::MakeRoomUserRemove(2002));
    gone.ReadU8();
    EXPECT_EQ(room.ReadUserRemove(gone, ctx), 2002);
    EXPECT_FALSE(ctx.FindUser(2002));
    EXPECT_EQ(room.firstLeaver, 2002);
    CInPacket again = BodyOf(ob2test::MakeRoomUserRemove(2002));
    again.ReadU8();
    // A user already gone gives 0, so a repeated message does no harm to the room.
    EXPECT_EQ(room.ReadUserRemove(again, ctx), 0);
}

TEST(waitingroom_Messages, SeatSwapAndKitVariantOnlyForHeldSeats)
{
    CGameContext ctx;
    CWaitingRoomModel room;
    ASSERT_EQ(AddUser(room, ctx, ob2test::MakeRoomUserAdd(Guest())), 2002);
    RoomUser me = Guest();
    me.usn = 1001;
    me.seat = 0;
    ASSERT_EQ(AddUser(room, ctx, ob2test::MakeRoomUserAdd(me)), 1001);
    ctx.SetLocalUsn(1001);
    ctx.FindUser(1001)->ready = 1;
    // The id 47 is written low byte first, followed by the two seats.
    auto swap = [&](std::uint8_t a, std::uint8_t b) {
        const std::uint8_t body[] = {47, 0, a, b};
        CInPacket in = CInPacket::FromPayload(body, sizeof body);
        in.ReadU16();
        return room.ReadSeatSwap(in, ctx);
    };
    // Four refusals: 77 and 101 are no seats, 3 and 4 are both empty, and a seat is not swapped
    // with itself. The check after the loop shows that a refused swap moves nobody.
    for (auto [a, b] : {std::pair<int, int> {77, 5}, {0, 101}, {3, 4}, {5, 5}})
        EXPECT_FALSE(swap(std::uint8_t(a), std::uint8_t(b))) << a << "," << b;
    EXPECT_EQ(ctx.FindUser(2002)->slot, 5);
    EXPECT_TRUE(swap(0, 5));
    EXPECT_EQ(ctx.FindUser(1001)->slot, 5);
    EXPECT_EQ(ctx.FindUser(2002)->slot, 0);
    // The swap keeps the ready state here; the same move in a room of game type 6, further down,
    // clears it.
    EXPECT_EQ(ctx.FindUser(1001)->ready, 1);
    // A seat nobody holds takes the user who moves.
    EXPECT_TRUE(swap(5, 6));
    EXPECT_EQ(ctx.FindUser(1001)->slot, 6);
    // The game type is set in the room's information alone, which is where the seat swap takes it
    // from.
    room.info.gameType = 6;
    EXPECT_TRUE(swap(6, 5));
    EXPECT_EQ(ctx.FindUser(1001)->ready, 0);
    // The variant comes before the seat in the body.
    auto kit = [&](std::uint8_t variant, std::uint8_t seat) {
        const std::uint8_t body[] = {53, 0, variant, seat};
        CInPacket in = CInPacket::FromPayload(body, sizeof body);
        in.ReadU16();
        return room.ReadKitVariant(in, ctx);
    };
    // Seat 0 is held by 2002 since the first swap, so the variant goes to whoever sits there now.
    // An empty seat and code 77 both give 0.
    EXPECT_EQ(kit(1, 0), 2002);
    EXPECT_EQ(room.extras[2002].kitVariant, 1);
    EXPECT_EQ(kit(1, 7), 0);
    EXPECT_EQ(kit(1, 77), 0);
}

TEST(waitingroom_Messages, ASeatAboveOneHundredIsNobodys)
{
    CGameContext ctx;
    CWaitingRoomModel room;
    RoomUser u = Guest();
    u.seat = 101;
    // The refused user is still read to the end, as AddUser checks that no bytes remain; the seat
    // decides about adding, not about how much is read.
    EXPECT_EQ(AddUser(room, ctx, ob2test::MakeRoomUserAdd(u)), 0);
    EXPECT_EQ(ctx.users.GetCount(), 0);
}

TEST(waitingroom_Requests, ReadyAndSettingsAsTheServerReadsThem)
{
    USERINFO u;
    u.ready = 1;
    u.csn = 1001;
    u.teamAttribute = 78;
    u.baseTeamId = 20;
    u.teamValue = 9;
    SRoomUserExtra x;
    x.kitNumber = 2;
    x.kitVariant = 1;
    // The round trip goes from the client's writer to the server's reader, so the two must agree
    // on order and width of the fields, not just the client with itself.
    CSendPacket p(kRoomReadyMessage);
    WriteReadyRequest(p, u, x, true);
    CInPacket in(p);
    // The server's reader takes the fields without the message id, so the id is read off first.
    EXPECT_EQ(in.ReadU16(), kRoomReadyMessage);
    ob2test::Bytes fields(in.GetRemaining());
    in.ReadBytes(fields.data(), static_cast<std::uint32_t>(fields.size()));
    auto q = ob2test::ReadReadyRequest(fields);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->ready, 1);
    EXPECT_EQ(q->csn, 1001u);
    EXPECT_EQ(q->league, 78u);
    EXPECT_EQ(q->teamId, 20u);
    EXPECT_EQ(q->kitNumber, 2u);
    EXPECT_EQ(q->kitVariant, 1);
    EXPECT_EQ(q->teamValue, 9u);
    EXPECT_EQ(q->computerSide, 1);

    SRoomSettings s;
    // The title and the password hold markup characters to show that they are sent exactly as
    // typed, with nothing stripped or escaped.
    s.title = u"<b>방</b>";
    s.password = u"a<b";
    s.kind = 0;
    s.setup = 2;
    s.matchTime = 3;
    s.ballIndex = 4;
    s.stadium = 108;
    s.weather = 6;
    s.difficulty = 2;
    CSendPacket set(kRoomSettingsMessage);
    WriteSettingsRequest(set, s);
    CInPacket back(set);
    back.ReadU16();
    ob2test::Bytes body(back.GetRemaining());
    back.ReadBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    ob2test::Reader r(body);
    std::u16string title, password;
    // The bytes start at 9, a value not expected in any of them, so that a field left unread does
    // not pass for a correct one.
    std::uint8_t flag = 9, kind = 9, setup = 9, time = 9, weather = 9;
    std::uint32_t ball = 0, stadium = 0, difficulty = 0;
    // The chain reads in the order of the message, both texts first, and AtEnd rejects any extra
    // bytes the writer might add.
    ASSERT_TRUE(r.Str(title) && r.Str(password) && r.U8(flag) && r.U8(kind) && r.U8(setup) && r.U8(time) &&
                r.U32(ball) && r.U32(stadium) && r.U8(weather) && r.U32(difficulty) && r.AtEnd());
    EXPECT_EQ(title, s.title);
    EXPECT_EQ(password, s.password);
    EXPECT_EQ(setup, 2);
    EXPECT_EQ(time, 3);
    EXPECT_EQ(ball, 4u);
    EXPECT_EQ(stadium, 108u);
    EXPECT_EQ(weather, 6);
    EXPECT_EQ(difficulty, 2u);
}

} // namespace

namespace {

// Counts the calls in place of a real bridge. The return values are the running counts, so each
// method reports a nonzero or true result from its first call on.
struct CCountingBridge : IRoomBridge {
    int resets = 0, inits = 0, updates = 0, users = 0;
    void ResetState() override { ++resets; }
    int InitializeMatchOnly() override { return ++inits; }
    int InitUpdate() override { return ++updates; }
    bool UpdateParMatchUser() override { return ++users > 0; }
};

TEST(waitingroom_Bridge, PingGrades)
{
    // The bounds belong to the worse grade: 49 is grade 0 but 50 is grade 1, 99 is grade 1 but 100
    // is grade 2. A negative ping and any state tried other than 2 give grade 3, however small the
    // ping.
    struct {
        int state, ping, grade;
    } const cases[] = {{2, 49, 0}, {2, 50, 1}, {2, 99, 1}, {2, 100, 2}, {2, -1, 3}, {3, 10, 3}, {0, 10, 3}};
    for (auto const& c : cases)
        EXPECT_EQ(PingGrade(c.state, c.ping), c.grade) << c.state << "," << c.ping;
    // The picture's number is the grade plus one; a grade past 3 has no picture and gives an empty
    // text.
    EXPECT_EQ(PingPicture(0), u"<img>common\\ping1.tga</img>");
    EXPECT_EQ(PingPicture(3), u"<img>common\\ping4.tga</img>");
    EXPECT_EQ(PingPicture(5), u"");
}

TEST(waitingroom_Bridge, TheMatchIsRebuiltAtMostOncePer3000Ms)
{
    using E = CRoomMatchPrep::EPingTimer;
    CRoomMatchPrep prep;
    CCountingBridge bridge;
    // One user with a team: nothing yet.
    EXPECT_EQ(prep.InitParMatchUser(false, 1, false, 10000, bridge), E::Keep);
    EXPECT_EQ(bridge.resets, 0);
    // Two adds 1000 ms apart: one rebuild, the ping timer both times.
    EXPECT_EQ(prep.InitParMatchUser(false, 2, true, 20000, bridge), E::Start);
    // 21000 is 1000 ms after the rebuild at 20000, so the match stays as it is, yet the answer is
    // still Start: the ping timer does not depend on the rebuild.
    EXPECT_EQ(prep.InitParMatchUser(false, 2, true, 21000, bridge), E::Start);
    EXPECT_EQ(bridge.resets, 1);
    EXPECT_EQ(bridge.inits, 1);
    EXPECT_EQ(bridge.updates, 2);
    EXPECT_EQ(bridge.users, 1);
    // The wait must be exceeded: 23000 - 20000 is exactly 3000 and does nothing, while one
    // millisecond more rebuilds.
    EXPECT_EQ(prep.InitParMatchUser(false, 2, true, 23000, bridge), E::Start);
    EXPECT_EQ(bridge.inits, 1);
    EXPECT_EQ(prep.InitParMatchUser(false, 2, true, 23001, bridge), E::Start);
    EXPECT_EQ(bridge.inits, 2);
    // Leads missing: no rebuild and no ping timer.
    EXPECT_EQ(prep.InitParMatchUser(false, 3, false, 40000, bridge), E::Keep);
    // A call without both leads must not restart the wait either: the next one runs with an
    // earlier time, 24000, and is measured from the rebuild at 23001.
    EXPECT_EQ(bridge.inits, 2);
    // A user leaves: the bridge is reset once the 3000 ms are over.
    EXPECT_EQ(prep.InitParMatchUser(true, 1, false, 24000, bridge), E::Keep);
    // 24000 is 999 ms after the last rebuild and keeps things as they are; 30000 is 6999 ms after
    // it. The resets then add up to 3, two from rebuilds and one from the leaving user.
    EXPECT_EQ(prep.InitParMatchUser(true, 1, false, 30000, bridge), E::Stop);
    EXPECT_EQ(bridge.resets, 3);
    // Across the tick count's wrap-around the difference stays small.
    CRoomMatchPrep wrap;
    CCountingBridge other;
    // The differences are taken in unsigned 32 bits: 0x100 - 0xFFFFFC00 is 0x500, or 1280 ms, too
    // early; 0xC00 gives 0x1000, or 4096 ms, and rebuilds.
    wrap.lastReset = 0xFFFFFC00u;
    wrap.InitParMatchUser(false, 2, true, 0x00000100u, other);
    EXPECT_EQ(other.inits, 0);
    wrap.InitParMatchUser(false, 2, true, 0x00000C00u, other);
    EXPECT_EQ(other.inits, 1);
}

TEST(waitingroom_Bridge, MatchUsersAreAskedForAtMostEvery2000Ms)
{
    // The request clock is the process's: a second room goes on with it.
    CRoomMatchPrep::pingSeen = false;
    CRoomMatchPrep prep;
    EXPECT_FALSE(prep.ShouldRequestMatchUsers(0, 1000));
    // The first tick with a working bridge starts the wait.
    EXPECT_FALSE(prep.ShouldRequestMatchUsers(4, 5000));
    // Exactly 2000 ms after the first tick at 5000 is still too early; 7001 is the first moment
    // that asks.
    EXPECT_FALSE(prep.ShouldRequestMatchUsers(4, 7000));
    EXPECT_TRUE(prep.ShouldRequestMatchUsers(4, 7001));
    EXPECT_FALSE(prep.ShouldRequestMatchUsers(4, 8000));
    // State 2 asks for nothing even though 12999 ms have passed, and it does not use up the wait:
    // the same moment in state 4 asks.
    EXPECT_FALSE(prep.ShouldRequestMatchUsers(2, 20000));
    EXPECT_TRUE(prep.ShouldRequestMatchUsers(4, 20000));
    CRoomMatchPrep next;
    // The last request was at 20000, so the new object refuses at 21000 and asks at 22001, 2001 ms
    // later.
    EXPECT_FALSE(next.ShouldRequestMatchUsers(4, 21000)) << "asked 1000 ms before, in the room left";
    EXPECT_TRUE(next.ShouldRequestMatchUsers(4, 22001));
}

} // namespace

TEST(waitingroom_Timers, TheTimeSpanCountsDownAndEndsOnce)
{
    // The end is remembered for the whole process, not per object, so the test clears it before it
    // starts.
    CRoomTimeSpan::ended = false;
    CRoomTimeSpan span;
    // The clock passes zero 4096 ms after this start, early in the countdown, so nearly all the
    // ticks compare times across the wrap.
    const std::uint32_t t0 = 0xFFFFF000u; // across the clock's wrap
    ASSERT_TRUE(span.Start(t0));
    EXPECT_FALSE(span.Start(t0 + 5000)); // once per screen
    std::vector<int> notices;
    int ends = 0, requests = 0;
    std::vector<std::uint32_t> endAt, requestAt;
    // The loop goes on 7 seconds past the end, so that a second end or a late request would be
    // counted.
    for (std::uint32_t ms = 0; ms <= 40000; ms += kTimeSpanTickMs) {
        // The host with a bridge still connecting, which knows one user less.
        const CRoomTimeSpan::STick t = span.Tick(t0 + ms, true, 1, 1, 2);
        // A notice of -1 means there is nothing to announce; 0 is a real notice, the one that
        // comes with the end.
        if (t.notice >= 0)
            notices.push_back(t.notice);
        ends += t.end ? 1 : 0;
        requests += t.requestUsers ? 1 : 0;
        if (t.end)
            endAt.push_back(ms);
        if (t.requestUsers)
            requestAt.push_back(ms);
        if (t.requestUsers)
            EXPECT_EQ(t.pingCheck, ms == 5100u) << "only the host's check at 28 seconds left is the ping check";
        if (t.end)
            EXPECT_EQ(t.notice, 0);
    }
    EXPECT_EQ(notices, (std::vector<int> {30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(requests, 2);
    // 33 s after the start; the checks at 28 and 18 seconds left.
    EXPECT_EQ(endAt, (std::vector<std::uint32_t> {33000}));
    // 28 seconds left of 33 is 5000 ms after the start, which the tick at 5100 is the first to
    // see; 18 left is 15000, which is a tick itself.
    EXPECT_EQ(requestAt, (std::vector<std::uint32_t> {5100, 15000}));

    // A guest whose bridge knows every user asks for nothing.
    CRoomTimeSpan guest;
    guest.Start(1000);
    int guestRequests = 0;
    for (std::uint32_t ms = 0; ms <= 34000; ms += kTimeSpanTickMs)
        guestRequests += guest.Tick(1000 + ms, false, 1, 2, 2).requestUsers ? 1 : 0;
    EXPECT_EQ(guestRequests, 0);
}

TEST(waitingroom_Timers, TheReadyWaitCountsSixtyToOneAndLeavesAtZero)
{
    using A = CRoomReadyWait::EAction;
    CRoomReadyWait wait;
    // Not full, then full with someone not ready: the wait starts once.
    EXPECT_EQ(wait.OnUserState(false, false, false, false, 100), A::Keep);
    EXPECT_EQ(wait.OnUserState(false, false, true, false, 100), A::Start);
    EXPECT_EQ(wait.OnUserState(false, false, true, false, 200), A::Keep);
    // The second message at 200 did not move the start, so repeated state messages cannot make the
    // wait longer.
    EXPECT_EQ(wait.start, 100u);
    // The start itself returns an action and no notice, so the 60 is put in here to complete the
    // list.
    std::vector<int> notices {kReadyWaitSeconds};
    std::uint32_t now = 100;
    bool left = false;
    // The limit ends the loop should the wait not leave; the 14 notices and the leaving tick need
    // at least 15 rounds.
    for (int i = 0; i < 20 && !left; ++i) {
        CRoomReadyWait::STick t;
        // The wait has two phases with tick lengths of their own. The object changes the phase and
        // the caller picks the timer to match, so the phase is looked at anew before each tick.
        if (wait.phase == CRoomReadyWait::EPhase::Wait) {
            now += kReadyWaitTickMs;
            t = wait.TickWait(now);
        } else {
            now += kReadyFinalTickMs;
            t = wait.TickFinal(now);
        }
        if (t.notice >= 0)
            notices.push_back(t.notice);
        left = t.leave;
    }
    EXPECT_TRUE(left);
    // The ticks of both phases together take 60000 ms from the start at 100.
    EXPECT_EQ(now - 100, 60000u);
    // The list stops at 1: the tick that leaves announces no 0, unlike the other two countdowns in
    // these tests.
    EXPECT_EQ(notices, (std::vector<int> {60, 50, 40, 30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));

    // The local user getting ready stops it; a room no longer full stops it.
    CRoomReadyWait mine;
    EXPECT_EQ(mine.OnUserState(true, false, true, false, 0), A::Start);
    EXPECT_EQ(mine.OnUserState(true, true, true, false, 0), A::Stop);
    // A new wait would start with these same arguments, as it did above. This one keeps still
    // because it remembers from the call before that the local user is ready.
    EXPECT_EQ(mine.OnUserState(false, false, true, false, 0), A::Keep); // ready users do not wait
    CRoomReadyWait other;
    other.OnUserState(false, false, true, false, 0);
    EXPECT_EQ(other.OnUserState(false, false, false, false, 0), A::Stop);
    EXPECT_EQ(other.OnUserState(false, false, true, true, 0), A::Keep);
}

TEST(waitingroom_Coop, TheActionButtonIsTheHostsReadyBox)
{
    struct Case {
        // For the host the last value follows the ready state; for anyone else the button is the
        // same whether ready or not.
        bool host, ready;
        SCoopActionButton want;
    } cases[] = {
        {true, false, {2, true, false}},
        {true, true, {2, true, true}},
        {false, false, {0, false, false}},
        {false, true, {0, false, false}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(CoopActionButton(c.host, c.ready), c.want) << c.host << c.ready;
}

TEST(waitingroom_Timers, TheCoopHostLimitWarnsAndExpires)
{
    std::vector<int> notices;
    // The value last shown is kept by the caller and handed back at each tick, as HostLimitTick
    // has no state of its own.
    std::uint32_t shown = kHostLimitSeconds, now = 5000;
    bool expired = false;
    while (!expired) {
        now += kHostLimitTickMs;
        const SHostLimitTick t = HostLimitTick(5000, now, shown);
        if (t.notice >= 0)
            notices.push_back(t.notice);
        // A restart passes the remaining seconds on as the new reference for later ticks.
        if (t.restart)
            shown = static_cast<std::uint32_t>(t.remaining);
        expired = t.expired;
        // Keeps the loop from running on if the limit does not expire; the expected end is at
        // 65000.
        ASSERT_LT(now, 70000u);
    }
    EXPECT_EQ(now - 5000, 60000u);
    EXPECT_EQ(notices, (std::vector<int> {50, 40, 30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST(waitingroom_Messages, AnExpeditionRoomInformationCarriesBothTeams)
{
    CGameContext ctx;
    ctx.SetLocalUsn(1001);
    CWaitingRoomModel room;
    // The team in the local user's extras decides which record is the own one, so it has to be
    // known before the room information is read.
    room.extras[1001].expeditionTeam = 31;
    // The local team's record comes second: the first is the opponent's.
    CInPacket in = BodyOf(RoomInfo(0, 0, 0, 3, 44, 31));
    room.ReadRoomInfo(in, ctx);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(room.info.expeditionRegion, 3u);
    EXPECT_TRUE(room.IsSpecialRoom());
    ASSERT_TRUE(room.expeditionOwn && room.expeditionOpponent);
    EXPECT_EQ(room.expeditionOwn->values[0], 31u);
    EXPECT_EQ(room.expeditionOpponent->values[0], 44u);
    // The tail closes the record and its second value is 12, so finding it in the right place
    // shows that the strings, dates and statistics before it were read at full length.
    EXPECT_EQ(room.expeditionOpponent->tail[1], 12u);
    EXPECT_EQ(room.info.gameType, 0);

    // Cut inside the second record: nothing changes.
    CWaitingRoomModel cut;
    // After the records come 7 bytes: the game type, a u16 and the ball count. A cut of 60
    // therefore takes 53 bytes of the second record, its tail and 45 bytes of statistics, and
    // leaves the first record whole.
    cut.extras[1001].expeditionTeam = 31;
    CInPacket shortIn = BodyOf(RoomInfo(0, 0, 0, 3, 44, 31), 60);
    EXPECT_THROW(cut.ReadRoomInfo(shortIn, ctx), ZException);
    EXPECT_EQ(cut.info.expeditionRegion, kNoExpeditionRegion);
    // The first record had been read completely, yet neither it nor the region is kept.
    EXPECT_FALSE(cut.expeditionOwn);
}

TEST(waitingroom_Messages, TheTestServersRoomOfAWorldCupGameTypeReadsWhole)
{
    // The test server's room information carries the fields of game types
    // 1 to 3 (the champions league's room among them) as the client reads
    // them: the body is read to its end.
    for (std::uint8_t type : {0, 2, 3}) {
        CGameContext ctx;
        CWaitingRoomModel room;
        CInPacket in = BodyOf(ob2test::MakeRoomInfo(1201, u"방", 2002, false, 0, 0, type));
        room.ReadRoomInfo(in, ctx);
        // If the two sides disagreed about which types carry the extra fields, 12 bytes would be
        // left over or missing here.
        EXPECT_EQ(in.GetRemaining(), 0u) << int(type);
        EXPECT_EQ(room.info.gameType, type);
    }
}

namespace {

// The decorations beside a side's card: the title items in their order, two
// children apiece (the home side's the odd one), the weekly leader's mark
// before any title item, nothing for other items.
TEST(waitingroom_Tables, TheTitleItemsAndTheWeeklyLeadersDecorations)
{
    struct Case {
        int side;
        bool leader;
        std::uint32_t item;
        int child;
    } const cases[] = {{1, false, 390100, 4},  {0, false, 390100, 5},  {1, false, 390200, 6}, {0, false, 390310, 11},
                       {1, false, 390390, 26}, {0, false, 390390, 27}, {0, true, 390390, 33}, {1, true, 0, 32},
                       {0, false, 390400, -1}, {1, false, 0, -1},      {1, false, 390000, -1}};
    // The leader's mark hides a title item: side 0 with item 390390 has child 27, but 33 when it
    // is the leader. -1 means no decoration.
    for (Case const& c : cases)
        EXPECT_EQ(SideDecorationChild(c.side, c.leader, c.item), c.child) << c.side << " " << c.item;
}

TEST(waitingroom_Tables, WorldTourGradesBlessingsAndTheFriendRecord)
{
    EXPECT_EQ(GetWorldTourGradeImage(4, 1), u"worldtour\\grade_rookey1.tga");
    // With 2 as the second argument the picture is the _b one. Grades outside the table give an
    // empty text, as do their names.
    EXPECT_EQ(GetWorldTourGradeImage(0, 2), u"worldtour\\grade_platinum1_b.tga");
    EXPECT_EQ(GetWorldTourGradeImage(5, 1), u"");
    EXPECT_EQ(GetWorldTourGradeName(1), u"골드");
    EXPECT_EQ(GetWorldTourGradeName(0xFFFFFFFFu), u"");
    EXPECT_EQ(BlessingBackground(2), u"common\\silver_bless_bg.tga");
    // Blessing 4 has no ground of its own and gets the plain one. In the table below it likewise
    // gives way to the double play card's ground.
    EXPECT_EQ(BlessingBackground(4), u"waitingroom\\_id_bg.tga");
    // A name button's ground: the blessing's before the ready state's; the
    // double play cards have grounds of their own.
    struct Ground {
        bool ready, doublePlay;
        std::uint32_t blessing;
        char16_t const* image;
    } const grounds[] = {{false, false, 0, u"waitingroom\\_id_bg.tga"},
                         {true, false, 0, u"waitingroom\\ready_club_1.tga"},
                         {true, true, 0, u"waitingroom\\ready_club.tga"},
                         {false, true, 4, u"waitingroom\\_id_bg1.tga"},
                         {true, false, 1, u"common\\gold_bless_bg.tga"},
                         {false, true, 3, u"common\\bronze_bless_bg.tga"}};
    for (Ground const& g : grounds)
        EXPECT_EQ(SeatNameBackground(g.ready, g.doublePlay, g.blessing), g.image)
            << g.ready << g.doublePlay << g.blessing;

    std::int32_t pairs[9][2] = {};
    EXPECT_FALSE(HasOperatorBlessing(pairs));
    EXPECT_EQ(OperatorBlessingTooltip(pairs), u"");
    // The block's two leading words are no entry.
    pairs[0][0] = 1;
    EXPECT_FALSE(HasOperatorBlessing(pairs));
    // The row is the blessing's number, its first word says whether it is there and its second is
    // a value for the text: row 2 with 1 and 3 becomes blessing 2 with three games.
    pairs[2][0] = 1;
    pairs[2][1] = 3;
    pairs[5][0] = 1;
    pairs[7][0] = 1;
    EXPECT_TRUE(HasOperatorBlessing(pairs));
    // Blessing 5 has a heading and no effect text, so an empty line follows it. Entries are parted
    // by a line break and the last one ends without one.
    EXPECT_EQ(OperatorBlessingTooltip(pairs), u"[운영자의 은총 2]\n- 효과: 모든 선수의 재계약 기간이 3경기 증가합니다.\n"
                                              u"[운영자의 은총 5]\n\n"
                                              u"[운영자의 은총 7]\n- 효과: 모든 선수의 옐로우/레드 카드가 삭제됩니다.");

    struct Case {
        std::uint32_t wins, losses;
        char16_t const* picture;
        char16_t const* verdict;
    };
    // The verdict compares the two counts: more wins, equal, more losses. A single game is enough,
    // as 0 and 1 show.
    for (Case const& c : {Case {5, 4, u"waitingroom\\friend_record_1.tga", u"상대보다  <font color=red>우세</font>"},
                          Case {4, 4, u"waitingroom\\friend_record_2.tga", u"상대와 비등"},
                          Case {0, 1, u"waitingroom\\friend_record_3.tga", u"상대보다  <font color=blue>열세</font>"}}) {
        const SFriendRecordNotice n = FriendRecordNotice(c.wins, c.losses);
        EXPECT_EQ(n.picture, c.picture);
        EXPECT_EQ(n.verdict, c.verdict);
    }
    EXPECT_EQ(FriendRecordNotice(5, 4).tally, u"<font color=yellow>5승</font>  <font color=grayblue>4패</font>");
}

TEST(waitingroom_Tables, TheBlessingRequestGoesOncePerPairOfLeads)
{
    // The watch remembers the last pair it asked for. The three refusals below must not be
    // remembered, or the same pair would be missed when the request is due.
    CBlessingRequestWatch w;
    EXPECT_FALSE(w.OnLeads(false, true, 1, 2)); // not the host
    EXPECT_FALSE(w.OnLeads(true, false, 1, 2)); // no world tour room
    EXPECT_FALSE(w.OnLeads(true, true, 1, 0));  // a lead seat empty
    EXPECT_TRUE(w.OnLeads(true, true, 1, 2));
    // Every redraw after it with the same leads asks nothing.
    EXPECT_FALSE(w.OnLeads(true, true, 1, 2));
    EXPECT_FALSE(w.OnLeads(true, true, 1, 2));
    EXPECT_TRUE(w.OnLeads(true, true, 1, 3));
    // The away lead left and came back: a new pair.
    EXPECT_FALSE(w.OnLeads(true, true, 1, 0));
    // The empty seat in between cleared the remembered pair, so the same two leads ask again.
    EXPECT_TRUE(w.OnLeads(true, true, 1, 3));
}

TEST(waitingroom_Messages, ASideTeamUpdateReplacesTheSideWhole)
{
    CGameContext ctx;
    CWaitingRoomModel room;
    ctx.SetLocalUsn(1001);
    // The local user takes a seat of side 0 before any record is read.
    ctx.AddUser(1001).slot = 0;
    const OutMessage away = ob2test::MakeSideTeamUpdate(1, 21, 150);
    CInPacket in = BodyOf(away);
    // The return value is the side whose record was replaced.
    EXPECT_EQ(room.ReadSideTeam(in, ctx), 1);
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_TRUE(room.sideTeams[1]);
    EXPECT_EQ(room.sideTeams[1]->profile.GetTeamId(), 21);
    EXPECT_EQ(WorldTourRewardValue(*room.sideTeams[1]), 150);
    // The local user's team index names side 0.
    CInPacket own = BodyOf(ob2test::MakeSideTeamUpdate(0, 22, 0));
    EXPECT_EQ(room.ReadSideTeam(own, ctx), 0);
    EXPECT_EQ(WorldTourRewardValue(*room.sideTeams[0]), 0);
    // A short body and a team index of no team leave the side as it was.
    for (std::size_t cut = 1; cut + 2 < away.payload.size(); cut += 97) {
        // The cut body names another team and another value, so a partly replaced record would
        // show. The cuts go in steps of 97 bytes, a sample of the long body instead of each
        // length.
        CInPacket shortBody = BodyOf(ob2test::MakeSideTeamUpdate(1, 23, 9), cut);
        EXPECT_THROW(room.ReadSideTeam(shortBody, ctx), ZException) << cut;
        EXPECT_EQ(room.sideTeams[1]->profile.GetTeamId(), 21) << cut;
    }
    // Index 20 names no side: the answer is -1 and both records stay.
    CInPacket noTeam = BodyOf(ob2test::MakeSideTeamUpdate(20, 24, 9));
    EXPECT_EQ(room.ReadSideTeam(noTeam, ctx), -1);
    EXPECT_EQ(room.sideTeams[1]->profile.GetTeamId(), 21);
}

TEST(waitingroom_Tables, FeaturedPlayerSteps)
{
    const std::vector<std::uint32_t> ids {7, 8, 9};
    // The current player stays featured while on the list; otherwise the first takes over, and an
    // empty list gives 0.
    EXPECT_EQ(FeaturedPlayerOf(ids, 8), 8u);
    EXPECT_EQ(FeaturedPlayerOf(ids, 5), 7u);
    EXPECT_EQ(FeaturedPlayerOf({}, 5), 0u);
    EXPECT_EQ(StepFeaturedPlayer(ids, 8, true), 9u);
    EXPECT_EQ(StepFeaturedPlayer(ids, 9, true), 7u);
    // From a player not on the list, a step forward lands on the first and a step back on the
    // last, the same places as when wrapping round the ends.
    EXPECT_EQ(StepFeaturedPlayer(ids, 5, true), 7u);
    EXPECT_EQ(StepFeaturedPlayer(ids, 8, false), 7u);
    EXPECT_EQ(StepFeaturedPlayer(ids, 7, false), 9u);
    EXPECT_EQ(StepFeaturedPlayer(ids, 5, false), 9u);
    EXPECT_EQ(StepFeaturedPlayer({}, 5, false), 0u);
}

} // namespace
