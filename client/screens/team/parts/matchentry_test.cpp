// Match entry: base and lead seats, the entry lists, the candidates, the
// tab rows, the replace-all state and the swap button's rule; the room
// user team record operations.
#include "client/screens/team/parts/matchentry.h"

#include "client/data/managers/userrecords.h"
#include "client/bridge/roomuserteams.h"
#include "client/screens/team/tm_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the match entry helpers on small hand-built teams, then the room user's team record
// operations. TmTestTeam takes {player id, code} entries, and the code decides which list a player
// falls in. RecordWith builds a bare team record from a team id and such pairs, and RecordOfSerial
// adds the serial that the room lookups compare. Each test makes its own data, so the tests can
// run in any order; inside the replace-all and room record tests, later expectations build on
// earlier calls.
TEST(matchentry_Slots, BaseAndLeadSeats)
{
    EXPECT_EQ(GetTeamBaseSlot('M'), 'M');
    // Slots 0 to 9 fall into two blocks of five, each named by its first slot: 3 gives 0 and 7
    // gives 5. 'M' stands outside the blocks and maps to itself.
    for (std::uint8_t s = 0; s <= 4; ++s)
        EXPECT_EQ(GetTeamBaseSlot(s), 0) << int(s);
    for (std::uint8_t s = 5; s <= 9; ++s)
        EXPECT_EQ(GetTeamBaseSlot(s), 5) << int(s);
    EXPECT_TRUE(IsTeamLeadSlot(0));
    EXPECT_TRUE(IsTeamLeadSlot(100));
    // 105 is a multiple of five just as 100 is, yet it is no lead slot, so a plain modulo check
    // would fail here.
    EXPECT_FALSE(IsTeamLeadSlot(105));
    EXPECT_FALSE(IsTeamLeadSlot(6));
    EXPECT_FALSE(IsTeamLeadSlot('M'));
}

TEST(matchentry_Lists, BenchHoldsAtMostFiveInTeamOrder)
{
    // Six players, 2 to 7, carry bench codes 32 to 35, so player 7 finds the bench full and is
    // dropped. Player 8 with code 36 lands in neither list. Player 9 starts although he comes
    // after the bench players, because his code 5 counts and not his place in the team.
    ZRef<INSTANTTEAM> t = TmTestTeam({{1, 0, 0}, {2, 32}, {3, 33}, {4, 34}, {5, 35}, {6, 32}, {7, 33}, {8, 36}, {9, 5}});
    const SMatchEntryLists l = BuildMatchEntryLists(*t);
    EXPECT_EQ(l.starting, (std::vector<std::uint32_t> {1, 9}));
    EXPECT_EQ(l.bench, (std::vector<std::uint32_t> {2, 3, 4, 5, 6}));
    EXPECT_EQ(kMatchEntryBench, 5);
}

SUserTeamRecord RecordWith(std::int32_t teamId, std::vector<std::pair<std::uint32_t, std::uint16_t>> const& players)
{
    SUserTeamRecord r;
    // The profile block is raw bytes, so the id is copied in at its offset instead of being
    // assigned through a typed pointer.
    std::memcpy(r.profile.block + SUserBaseInfo::kTeamIdAt, &teamId, 4);
    for (auto const& [id, code] : players) {
        OBMMPlayer p;
        p.playerId = id;
        // All positions get the same code, so the tests do not depend on which of them the tested
        // function reads.
        for (std::uint16_t& c : p.positions)
            c = code;
        r.players.AddTail(p);
    }
    return r;
}

TEST(matchentry_Candidates, LockerAndTrainingStayOutOrderedByCode)
{
    // Codes 36 and 37 drop out. The remaining codes 0, 12, 32 and 35 are sorted across both
    // records, which puts player 5 of the second record between players 3 and 2 of the first.
    const SUserTeamRecord a = RecordWith(1, {{1, 36}, {2, 32}, {3, 0}, {4, 37}});
    const SUserTeamRecord b = RecordWith(2, {{5, 12}, {6, 35}});
    const auto c = BuildCandidates({&a, &b}, 900);
    std::vector<std::uint32_t> ids;
    for (auto const& x : c) {
        ids.push_back(x.playerId);
        // The owner is the second argument of BuildCandidates and is the same for players of
        // either record.
        EXPECT_EQ(x.owner, 900u);
    }
    EXPECT_EQ(ids, (std::vector<std::uint32_t> {3, 5, 2, 6}));
    EXPECT_TRUE(BuildCandidates({}, 1).empty());
}

TEST(matchentry_Tabs, OneUserGivesTheTwoManagerRowFiveNone)
{
    // From five users on there is no selector (-1) and no tab. An empty number does not by itself
    // mean that there are no tabs: four users have five of them.
    struct Case {
        int users, selector, tabs;
        char16_t const* number;
    } cases[] = {{1, 0, 3, u"2"}, {2, 0, 3, u"2"}, {3, 1, 4, u"3"}, {4, 2, 5, u""}, {5, -1, 0, u""}, {9, -1, 0, u""}};
    for (Case const& c : cases) {
        const SMatchEntryTabs t = MatchEntryTabs(c.users);
        EXPECT_EQ(t.selector, c.selector) << c.users;
        EXPECT_EQ(t.tabCount, c.tabs) << c.users;
        EXPECT_EQ(t.imageNumber, c.number) << c.users;
    }
    const SMatchEntryTabs four = MatchEntryTabs(4);
    // The number text goes between "players" and "_tab": "2" for two users gives
    // club_players2_tab, and the empty text for four users gives club_players_tab.
    EXPECT_EQ(MatchEntryTabImage(four, false, true, 20000), u"teammanagement\\club_players_tab.tga");
    EXPECT_EQ(MatchEntryTabImage(four, true, true, 20001), u"teammanagement\\club_players_tab1_r.tga");
    EXPECT_EQ(MatchEntryTabImage(MatchEntryTabs(2), false, false, 99999), u"teammanagement\\club_players2_tab.tga");
    EXPECT_EQ(MatchEntryTabCode(four, 0), 0);
    // Four users have five tabs, and the last, index 4, is the opponent's. With no tabs at all,
    // index 0 already gives the opponent code.
    EXPECT_EQ(MatchEntryTabCode(four, 4), kMatchEntryOpponentTab);
    EXPECT_EQ(MatchEntryTabCode(MatchEntryTabs(5), 0), kMatchEntryOpponentTab);
}

TEST(matchentry_ReplaceAll, ThePlacedTabStaysDisabledUntilBestPosition)
{
    CMatchEntryReplaceAll r;
    EXPECT_TRUE(r.EnabledFor(2));
    r.SetState(false, 2); // replace-all with tab 2's players
    EXPECT_FALSE(r.ButtonEnabled());
    EXPECT_FALSE(r.EnabledFor(2));
    EXPECT_TRUE(r.EnabledFor(1));
    // The opponent tab is refused although tab 2 is the stored one.
    EXPECT_FALSE(r.EnabledFor(kMatchEntryOpponentTab));
    // Switching to the opponent tab does not overwrite the stored tab, so 2 is still remembered.
    r.SetState(false, kMatchEntryOpponentTab);
    EXPECT_EQ(r.StoredTab(), 2);
    // A true state clears the stored tab to -1, whatever tab is passed with it.
    r.SetState(true, 2); // best position
    EXPECT_TRUE(r.EnabledFor(2));
    EXPECT_EQ(r.StoredTab(), -1);
}

TEST(matchentry_Hover, SwapButtonRule)
{
    // Player 1 has the locker code 36 and player 2 a starting code. The first call below is the
    // accepted case, and the later ones each change one argument of it.
    ZRef<INSTANTTEAM> entry = TmTestTeam({{1, 36}, {2, 4}});
    EXPECT_TRUE(CandidateSwapShown(true, 2, entry.get(), 0, false));
    EXPECT_TRUE(CandidateSwapShown(true, 99, entry.get(), 0, false)); // missing from the entry
    EXPECT_FALSE(CandidateSwapShown(true, 1, entry.get(), 0, false)); // a locker player
    EXPECT_FALSE(CandidateSwapShown(false, 2, entry.get(), 0, false));
    // Id 0 is not in the entry either, but unlike the missing player 99 it never shows the button.
    EXPECT_FALSE(CandidateSwapShown(true, 0, entry.get(), 0, false));
    EXPECT_FALSE(CandidateSwapShown(true, 2, entry.get(), 1, false));
    EXPECT_FALSE(CandidateSwapShown(true, 2, entry.get(), 0, true));
}

// A team record whose block carries the team serial the lookups compare.
SUserTeamRecord RecordOfSerial(std::uint32_t serial, std::int32_t baseTeam = 0)
{
    SUserTeamRecord r = RecordWith(baseTeam, {});
    // The serial sits at offset 0 of the profile, apart from the base team id that RecordWith
    // wrote.
    r.profile.SetU32(0, serial);
    return r;
}

TEST(matchentry_RoomUserTeam, DuplicateIdsSetBothOtherOperationsOnlyTheLast)
{
    USERINFO user;
    EXPECT_EQ(FindRoomUserTeam(user, 7), nullptr);
    SFormationSlots sets[SUserTeamRecord::kTacticSets];
    sets[0].formationId = 4;
    sets[11].formationId = 5; // stored set B, the last of the twelve
    SUserBaseInfo profile = RecordOfSerial(7).profile;
    profile.lp = 123;
    // No record has serial 7 yet, so this call appends one.
    SetRoomUserTeam(user, 7, profile, sets);
    ASSERT_EQ(user.teamRecords.size(), 1u);
    EXPECT_EQ(TeamRecordSerial(user.teamRecords[0]), 7u);
    EXPECT_EQ(user.teamRecords[0].tacticSets[11].formationId, 5u);
    // The serial is the key, not the block's base team id.
    user.teamRecords.push_back(RecordOfSerial(7, 8));
    // Serial and base team id are swapped against the record before it, so a lookup by base team
    // id would pick the wrong one.
    user.teamRecords.push_back(RecordOfSerial(8, 7));
    sets[0].formationId = 9;
    // Two records now share serial 7. Both are overwritten and none is appended, while the record
    // of serial 8 keeps its zero formation.
    SetRoomUserTeam(user, 7, profile, sets);
    ASSERT_EQ(user.teamRecords.size(), 3u);
    EXPECT_EQ(user.teamRecords[0].tacticSets[0].formationId, 9u);
    EXPECT_EQ(user.teamRecords[1].tacticSets[0].formationId, 9u);
    EXPECT_EQ(user.teamRecords[1].profile.lp, 123u);
    EXPECT_EQ(user.teamRecords[2].tacticSets[0].formationId, 0u);
    // Among duplicates the lookup returns the last one, index 1 here. The player, deck and free
    // data calls below change that same record and leave index 0 alone.
    EXPECT_EQ(FindRoomUserTeam(user, 7), &user.teamRecords[1]);
    EXPECT_EQ(FindRoomUserTeam(user, 8), &user.teamRecords[2]);

    SetRoomUserTeamPlayers(7, RecordWith(7, {{1, 0}, {2, 32}}).players, user);
    EXPECT_EQ(user.teamRecords[1].players.GetCount(), 2);
    EXPECT_EQ(user.teamRecords[0].players.GetCount(), 0);
    // Emptied first, then the given list in its order.
    SetRoomUserTeamPlayers(7, RecordWith(7, {{3, 0}}).players, user);
    ASSERT_EQ(user.teamRecords[1].players.GetCount(), 1);
    EXPECT_EQ((*user.teamRecords[1].players.begin()).playerId, 3u);

    std::uint8_t block[SUserTeamRecord::kTailBytes];
    std::memset(block, 0xAB, sizeof block);
    // With neither a number nor a block, the tail stays zero.
    SetRoomUserTeamDeck(user, std::nullopt, 7, nullptr);
    EXPECT_EQ(user.teamRecords[1].tail[0], 0);
    SetRoomUserTeamDeck(user, std::nullopt, 7, block);
    EXPECT_EQ(user.teamRecords[1].tail[23], 0xAB);
    EXPECT_EQ(user.teamRecords[0].tail[23], 0);
    // The number fills the first four bytes, low byte first, so byte 0 is 4. The block's 0xAB is
    // still there from byte 4 on.
    SetRoomUserTeamDeck(user, 0x01020304u, 7, block);
    EXPECT_EQ(user.teamRecords[1].tail[0], 4);
    EXPECT_EQ(user.teamRecords[1].tail[4], 0xAB);

    ZMap<std::int32_t, FreeData, std::int32_t> free;
    free.SetAt(197, FreeData {});
    SetRoomUserTeamFreeData(7, free, user);
    EXPECT_EQ(user.teamRecords[1].freeData.GetCount(), 1u);
    EXPECT_EQ(user.teamRecords[0].freeData.GetCount(), 0u);
    // Unlike SetRoomUserTeam, this call does not append a record for an unknown serial.
    SetRoomUserTeamFreeData(99, free, user); // no such record: nothing
    EXPECT_EQ(user.teamRecords.size(), 3u);
}

} // namespace
