/*
 * Pins the room context's rules by seating users, setting room fields and checking what the
 * context then answers. The fixture gives each of its tests a new context, which GetInstance must
 * also return, and Seat adds a user under a serial and puts him in a slot. Slots fall into groups
 * of five, and nearly all the seating, bracket and match index checks build on that division. The
 * set-up message tests build a packet, take off its id and hand the rest to the context. The last
 * test needs no context and compares two record types directly.
 */
#include "client/bridge/gamecontext.h"

#include "client/core/framework/zexception.h"
#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

struct Ctx : ::testing::Test {
    std::unique_ptr<CGameContext> owned;
    CGameContext* c = nullptr;
    void SetUp() override
    {
        // The context is published process-wide, so one left by earlier code is destroyed before
        // the new one is made. The test about the new context relies on this when it compares
        // GetInstance with c.
        if (CGameContext* old = CGameContext::Published())
            delete old;
        owned.reset(new CGameContext);
        c = owned.get();
    }
    USERINFO& Seat(long usn, std::uint8_t slot, char16_t const* name = u"u")
    {
        USERINFO& u = c->AddUser(usn);
        u.slot = slot;
        u.name = name;
        return u;
    }
};

// Writes the fields in the order OnMatchSetupInfo reads them. The tests depend on the exact
// layout: the usn is the first four bytes, and nothing may be left over after a full read.
CSendPacket SetupMessage(std::uint32_t usn, char16_t const* service, char16_t const* relay)
{
    CSendPacket p(71);
    p.WriteU32(usn);
    p.WriteU32(0x0100007Fu);
    p.WriteU32(7000);
    p.WriteU8(0xFE);
    p.WriteU32(33);
    p.WriteU8(1);
    p.WriteString(service, std::char_traits<char16_t>::length(service));
    p.WriteString(relay, std::char_traits<char16_t>::length(relay));
    p.WriteU8(1);
    return p;
}

} // namespace

TEST_F(Ctx, NewContextHasNoSeats)
{
    EXPECT_EQ(CGameContext::GetInstance(), c);
    EXPECT_EQ(c->GetMySlot(), kNoSlot);
    EXPECT_EQ(c->GetOpponentSlot(), kNoSlot);
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int s = 0; s < 256; ++s) EXPECT_EQ(c->GetMatchUserIndex(std::uint8_t(s)), kNoMatchUser) << s;
    EXPECT_EQ(c->ballTypeByCode.GetValue(270300), 5);
    EXPECT_EQ(c->ballTypeByCode.GetValue(270900), 7);
}

TEST_F(Ctx, SlotGroups)
{
    EXPECT_EQ(SlotGroup(0), 0);
    EXPECT_EQ(SlotGroup(9), 1);
    // Dividing by five does not settle every value: 'M' is 77 and would land in group 15, yet it
    // means no seat. Slot 100 gives 20, the last group, and 101 is already outside.
    EXPECT_EQ(SlotGroup('M'), kNoGroup);
    EXPECT_EQ(SlotGroup(100), 20);
    EXPECT_EQ(SlotGroup(101), kNoGroup);
}

TEST_F(Ctx, BracketOpponentFollowsLevels)
{
    ZList<SMatchIncident> b;
    // With no results yet, neighbours meet: 0 with 1, and 3 with 2. The value 20 stands for no
    // opponent, both as input and as answer.
    EXPECT_EQ(FindNextOpponent(0, b), 1);
    EXPECT_EQ(FindNextOpponent(3, b), 2);
    EXPECT_EQ(FindNextOpponent(20, b), 20);
    // Group 0 beat 1: level 1, its opponent is the other level-1 group in
    // the block of four, none yet.
    SMatchIncident e;
    e.slotA = 0, e.slotB = 1, e.winner = 0;
    b.AddTail(e);
    EXPECT_EQ(FindNextOpponent(0, b), 20);
    // Now 0 and 3 have each won once, so they share a level within the block 0 to 3 and are each
    // other's next opponent.
    e.slotA = 2, e.slotB = 3, e.winner = 3;
    b.AddTail(e);
    EXPECT_EQ(FindNextOpponent(0, b), 3);
    EXPECT_EQ(FindNextOpponent(3, b), 0);
}

TEST_F(Ctx, ComputerKeysCountDownFromTheSmallest)
{
    const long a = c->NextCpuUserKey();
    c->AddUser(a);
    const long b = c->NextCpuUserKey();
    c->AddUser(b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -2);
    c->RemoveUser(a);
    // The next key is one below the smallest in use, so the freed -1 is not handed out again while
    // -2 is still there.
    EXPECT_EQ(c->NextCpuUserKey(), -3);
    c->users.Lookup(b)->slot = 5;
    EXPECT_TRUE(c->IsCpuSlot(5));
    EXPECT_FALSE(c->IsCpuSlot(6));
}

TEST_F(Ctx, CapacityFullAndReady)
{
    c->roomKind = 0;
    c->roomSize = 0;
    Seat(1, 0);
    Seat(2, 4); // spectator
    // Two users are seated, but slot 4 is a spectator's and takes no playing place. The room fills
    // when the second player sits in slot 5.
    EXPECT_FALSE(c->IsRoomFull());
    Seat(3, 5);
    EXPECT_TRUE(c->IsRoomFull());
    EXPECT_EQ(c->CountSpectators(), 1);
    EXPECT_FALSE(c->IsRoomReady());
    // One flag is enough here: neither the user in slot 0 nor the spectator has his set, and the
    // room still counts as ready.
    c->users.Lookup(3)->ready = 1;
    EXPECT_TRUE(c->IsRoomReady());
    // Unset kind or size: never full.
    c->roomSize = 5;
    EXPECT_FALSE(c->IsRoomFull());
    EXPECT_EQ(CGameContext::Capacity(2, 1), 16);
    EXPECT_EQ(CGameContext::Capacity(8, 0), -1);
}

// A record of the local user made before his serial was known follows
// the serial, or gives way to the room's own record of him.
TEST_F(Ctx, TheLocalRecordFollowsTheLocalSerial)
{
    c->RemoveAllUsers();
    c->SetLocalUsn(0);
    c->AddUser(0).slot = 0;
    c->SetLocalUsn(1001);
    ASSERT_EQ(c->users.GetCount(), 1);
    ASSERT_NE(c->FindMyUser(), nullptr);
    EXPECT_EQ(c->FindUser(1001)->slot, 0);
    // Made again under 0 while the room sent the user's own record.
    c->RemoveAllUsers();
    c->SetLocalUsn(0);
    c->AddUser(0).slot = 0;
    c->AddUser(1001).slot = 0;
    c->AddUser(2002).slot = 5;
    c->SetLocalUsn(1001);
    // The serial 1001 already had a record, so the one under 0 is dropped instead of renamed.
    // Slots 0 and 5 remain.
    EXPECT_EQ(c->users.GetCount(), 2);
    EXPECT_EQ(c->FindUser(0), nullptr);
    EXPECT_EQ(c->CountPlayers(), 2);
    // Between two real serials nothing moves.
    c->SetLocalUsn(2002);
    EXPECT_EQ(c->users.GetCount(), 2);
}

// Seats of groups 0 (lower, mine) and 1 (higher) in every layout.
TEST_F(Ctx, MatchUserIndexTable)
{
    c->SetLocalUsn(1);
    Seat(1, 0);
    // Each row gives the room's layout, the slot asked about and the expected match index, 255
    // meaning none. Slot 9 shows why l4Taken matters: with direct 0 and size 0 it has index 1
    // while slot 4 is empty, and 2 once somebody sits there.
    struct Case {
        int direct, size;
        std::uint8_t slot;
        bool l4Taken;
        int index;
    } cases[] = {
        {0, 0, 0, false, 0}, {0, 0, 5, false, 0}, {0, 0, 4, false, 1}, {0, 0, 9, false, 1}, {0, 0, 9, true, 2},
        {0, 0, 1, false, 255}, {0, 2, 3, false, 3}, {0, 3, 4, false, 4}, {0, 4, 9, true, 5}, {0, 4, 7, false, 255},
        {0, 1, 6, false, 1}, {0, 1, 4, false, 2}, {0, 1, 9, true, 3}, {0, 5, 9, false, 2}, {1, 0, 5, false, 1},
        {1, 0, 9, true, 3}, {1, 0, 1, false, 255}, {1, 1, 1, false, 1}, {1, 1, 5, false, 2}, {1, 1, 6, false, 3},
        {1, 1, 9, true, 5}, {1, 1, 9, false, 4},
    };
    // User 50 holds slot 4 just for the rows that ask for it. The first row removes him before he
    // was ever added, so RemoveUser has to accept an unknown serial.
    for (Case const& k : cases) {
        c->directMatch = k.direct;
        c->roomSize = std::uint8_t(k.size);
        if (k.l4Taken)
            Seat(50, 4);
        else
            c->RemoveUser(50);
        EXPECT_EQ(c->GetMatchUserIndex(k.slot), k.index)
            << "direct " << k.direct << " size " << k.size << " slot " << int(k.slot);
    }
    // These checks use the layout of the last row. Slot 5 is the first seat of the other group;
    // relation 1 is that opposing group, and 2 is a group outside the match, such as slot 12's.
    EXPECT_EQ(c->GetOpponentSlot(), 5);
    EXPECT_TRUE(c->IsMyGroupLower());
    EXPECT_FALSE(c->IsMyGroupHigher());
    EXPECT_EQ(c->GetGroupRelation(7), 1);
    EXPECT_EQ(c->GetGroupRelation(12), 2);
}

TEST_F(Ctx, ResetKeepsUsersAndBracket)
{
    Seat(1, 0);
    c->bracket.AddTail(SMatchIncident {});
    c->roomKind = 2;
    c->tieMode = 1;
    c->forceRelay = 1;
    c->matchTime = 2;
    // Shows that the value 2 is in effect before the reset, which then puts matchTime back to 4.
    // forceRelay is set as well, but it has to survive.
    EXPECT_EQ(c->HalfLengthSeconds(), 540);
    c->Reset();
    EXPECT_EQ(c->users.GetCount(), 1u);
    EXPECT_EQ(c->bracket.GetCount(), 1);
    EXPECT_EQ(c->roomKind, 8);
    EXPECT_EQ(c->tieMode, 255);
    EXPECT_EQ(c->forceRelay, 1);
    EXPECT_EQ(c->matchTime, 4);
}

TEST_F(Ctx, SetupMessageStoresTheUsersAddressesAndTheRelay)
{
    c->SetLocalUsn(1);
    c->directMatch = 1;
    c->roomKind = 0;
    Seat(1, 0);
    Seat(2, 5, u"other");
    CInPacket in(SetupMessage(2, u"", u"relay.example"));
    // Takes the message id off first, since the handler expects the reader to stand at the usn.
    in.ReadU16();
    c->OnMatchSetupInfo(in);
    USERINFO* u = c->FindUser(2);
    EXPECT_EQ(u->address, 0x0100007Fu);
    EXPECT_EQ(u->port, 7000);
    EXPECT_EQ(u->controllerId, 0xFE);
    EXPECT_EQ(u->controllerConfig, 33u);
    EXPECT_EQ(u->useMouse, 1);
    // The service name in this message is empty, which goes with state 3 and sets noNatService.
    EXPECT_EQ(u->natState, 3);
    EXPECT_EQ(c->noNatService, 1);
    EXPECT_TRUE(c->relayAddress == u"relay.example");
    EXPECT_EQ(c->forceRelay, 1);
    EXPECT_EQ(in.GetRemaining(), 0u);

    // A later name does not clear the flag; the local user's state stays.
    CInPacket mine(SetupMessage(1, u"cgt", u""));
    mine.ReadU16();
    c->OnMatchSetupInfo(mine);
    EXPECT_EQ(c->noNatService, 1);
    EXPECT_TRUE(c->natServiceName == u"cgt");
    EXPECT_EQ(c->FindUser(1)->natState, 5);
}

TEST_F(Ctx, SetupMessageForAStrangerReadsOnlyItsUsn)
{
    Seat(1, 0);
    CInPacket in(SetupMessage(9, u"x", u"y"));
    in.ReadU16();
    const std::uint32_t before = in.GetRemaining();
    c->OnMatchSetupInfo(in);
    // Four bytes is the usn alone: an unknown user ends the handling before any further field is
    // read or stored.
    EXPECT_EQ(in.GetRemaining(), before - 4);
    EXPECT_EQ(c->natServiceName.GetLength(), 0);
    EXPECT_EQ(c->FindUser(1)->address, 0xFFFFFFFFu);
}

// Cut anywhere, the message raises the reader's error and the user keeps
// every value it had.
TEST_F(Ctx, ShortSetupMessageChangesNothing)
{
    Seat(2, 5);
    CSendPacket whole = SetupMessage(2, u"svc", u"relay");
    // The cut starts at 4 so that the usn is whole and user 2 is found; it ends one byte short of
    // the full body. The two bytes skipped are the id, which the new packet writes itself.
    for (std::uint32_t cut = 4; cut < whole.GetLength() - 2; ++cut) {
        CSendPacket p(71);
        p.WriteBytes(whole.GetPayload() + 2, cut);
        CInPacket in(p);
        in.ReadU16();
        EXPECT_THROW(c->OnMatchSetupInfo(in), ZException) << cut;
        // The port and address come early in the message, so these checks fail if the handler
        // stores fields as it reads them. It has to read everything first.
        EXPECT_EQ(c->FindUser(2)->port, 6112);
        EXPECT_EQ(c->FindUser(2)->address, 0xFFFFFFFFu);
        EXPECT_EQ(c->relayAddress.GetLength(), 0);
    }
}

TEST_F(Ctx, WorldCupPvpRoomNeedsBothValuesAndRoomKindTwo)
{
    struct Case {
        const char* what;
        std::int32_t a, b;
        std::uint8_t kind;
        bool room;
    } const cases[] = {
        {"both set, kind 2", 1, 7, 2, true},
        {"first clear", 0, 7, 2, false},
        {"second clear", 1, 0, 2, false},
        {"kind 8", 1, 7, 8, false},
        {"negative values count as set", -1, -1, 2, true},
    };
    for (const Case& k : cases) {
        // Any value but 0 counts as set, which is why the row with two negative values expects
        // true.
        c->worldCupPvpValues[0] = k.a;
        c->worldCupPvpValues[1] = k.b;
        c->roomKind = k.kind;
        EXPECT_EQ(c->IsWorldCupPVPRoom(), k.room) << k.what;
    }
    c->SetRoomText(u"함께 해요");
    EXPECT_EQ(c->roomText, u"함께 해요");
}

TEST_F(Ctx, MatchEntryNeedsCoopAndTheBaseSeatsUserWithHisOwnSquad)
{
    struct Case {
        std::uint8_t roomKind, gameType;
        std::uint8_t mySlot;
        bool leaderSeated;
        std::int32_t leaderTeamKind;
        bool want;
    } cases[] = {
        {6, 9, 7, true, 0, true},    // a guest of group 1, its leader in seat 5
        {8, 6, 5, false, 0, true},   // game type 6 counts as co-op; the local user leads
        {6, 9, 7, true, 78, false},  // the leader plays a preset team
        {6, 9, 7, false, 0, false},  // nobody in the base seat
        {0, 0, 7, true, 0, false},   // not co-op
        {6, 9, 'M', true, 0, false}, // the local user has no seat
    };
    for (Case const& k : cases) {
        // Without this, a leader seated by one row would still be in slot 5 for the next. For slot
        // 7 the group is 1 and its base seat is 5.
        c->RemoveAllUsers();
        c->roomKind = k.roomKind;
        c->gameType = k.gameType;
        c->SetLocalUsn(1);
        Seat(1, k.mySlot);
        if (k.leaderSeated)
            Seat(2, 5).teamAttribute = k.leaderTeamKind;
        EXPECT_EQ(c->IsMatchEntryMode(), k.want) << int(k.roomKind) << "/" << int(k.gameType) << " slot "
                                                  << int(k.mySlot) << " kind " << k.leaderTeamKind;
    }
}

// A room user's state block starts as the profile block's: all zero but
// the world-tour rating, at its lowest.
TEST(RoomUserRecord, StateBlockStartsAsTheProfileBlocks)
{
    const USERINFO user;
    const SUserBaseInfo profile;
    SWorldTourStatus state;
    // The room record holds the block as plain bytes, so it is copied into the typed status before
    // the rating can be read.
    std::copy(std::begin(user.profile), std::end(user.profile), state.raw.begin());
    EXPECT_EQ(state.Get(SWorldTourStatus::kRating), 900);
    EXPECT_EQ(profile.TourWord(SUserBaseInfo::kTourRatingWord), 900u);
    EXPECT_EQ(state.raw, profile.WorldTour().raw);
    EXPECT_EQ(user.port, 6112);
    EXPECT_EQ(user.natState, 5);
}
