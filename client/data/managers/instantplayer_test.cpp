// The match player: built from the squad record or the static data, and
// its wire form; the free data record's wire form.
#include "client/data/managers/dataservices.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/instantteam.h"

#include "client/core/framework/zexception.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/static/staticdata_test.h"
#include "client/net/packet.h"
#include "platform/base/clocks.h"

#include <cstring>

namespace {

// Player 7001 (born 1985) with a team block in team 40 and a stat block
// under key 3; an offline bonus of +3 runs for him.
struct SWorld
{
    // Declared before the store, which is made from it, so it is destroyed after the store.
    TestWorld w;
    std::unique_ptr<COBPermanentData> store;
    COfflineGameResultMgr offline {nullptr, u"/nonexistent/ob2-test-state"};
    // Refers to store and offline without owning them; both are declared before it and therefore
    // outlive it.
    SInstantPlayerSources sources;

    SWorld()
    {
        store = w.Make();
        OBPlayer& p = store->m_players.GetOrAdd(7001);
        p.birthDate.wYear = 1985;
        p.displayName = u"Table Name";
        // The block under key 0 has 1 in attribute 0, so a 60 or a 0 found there later shows that
        // another block was used.
        OBPlayerVarAttrAndPosition& base = p.blocks.GetOrAdd(0);
        base.block.attr[0] = 1;
        OBPlayerVarAttrAndPosition& team = p.blocks.GetOrAdd(40);
        for (int i = 0; i < 23; ++i)
            team.block.attr[i] = static_cast<std::int16_t>(60 + i);
        // The preferred position (30) and the position (27) differ, so a position code of 27 must
        // have come from the block's position.
        team.block.preferredPosition = 30;
        team.position = 27;
        OBPlayerVarAttrAndPosition& keyed = p.blocks.GetOrAdd(3);
        keyed.block.attr[5] = 77;
        keyed.position = 5;
        store->m_teams.GetOrAdd(40).squad.Add(7001);
        EXPECT_TRUE(offline.AddStaticInfo(1, 3, 7, 1, u"bonus"));
        SYSTEMTIME today {};
        GetLocalTime(&today);
        // The bonus is dated with the local day of the run, so it is in force whenever the test is
        // run.
        ZXStringW def;
        def.Format(u"1|%04d%02d%02d|0|7001~", today.wYear, today.wMonth, today.wDay);
        EXPECT_TRUE(offline.InitDynamicInfo(def));
        sources.data = store.get();
        sources.offline = &offline;
    }
};

// A squad record whose attributes run from 70 to 92, ten above the team block in SWorld, so a
// result tells which source it came from. The display name stays unset; a test that wants one sets
// it on a copy.
OBMMPlayer SquadPlayer()
{
    OBMMPlayer p;
    p.playerId = 7001;
    p.levelIndex = 20;
    p.experience = 345;
    for (int i = 0; i < 23; ++i)
        p.baseStats.attr[i] = static_cast<std::int16_t>(70 + i);
    p.baseStats.preferredPosition = 30;
    p.baseStats.gamesPlayed = 12;
    p.bonusStats.attr[0] = 4;
    p.bonusStats.attr[22] = 2;
    p.status.fatigue = 33;
    p.accessories[2] = 9100;
    p.accessoryWord = 5;
    p.specialKind = 3;
    p.positions[0] = 27;
    p.positions[3] = 33;
    p.positionExtras[1] = {17, 0x3F000000};
    return p;
}

// Gives a card for player 7001; grade and remaining games are what a test varies, while id and
// serial are the same for every card made here.
SCard Card(std::uint32_t grade, std::int32_t games)
{
    SCard c;
    c.cardId = 1;
    c.cardSerial = 2;
    c.playerId = 7001;
    c.grade = grade;
    c.remainingGames = games;
    return c;
}

} // namespace

TEST(FreeDataRecord, WireForm)
{
    FreeData d;
    // These fields are filled before Init, so the zero bytes checked below show that Init cleared
    // them.
    d.id = 9;
    d.text = u"x";
    d.flag = 4;
    d.Init();
    CSendPacket out;
    out.Init(-1);
    d.Write(out);
    // Four words (16), the two-byte count of an empty string and the flag byte: 16 + 2 + 1 = 19.
    ASSERT_EQ(out.GetLength(), 19u);
    for (std::uint32_t i = 0; i < out.GetLength(); ++i)
        EXPECT_EQ(out.GetPayload()[i], 0) << i;

    CSendPacket in;
    in.Init(-1);
    // The third word has all its bits set and must come back as -1, since the field it lands in is
    // signed.
    for (std::uint32_t v : {8000u, 2u, 0xFFFFFFFFu, 4u})
        in.WriteU32(v);
    in.WriteString(ZXStringW(u"abc"));
    in.WriteU8(7);
    in.WriteU32(0xDEADBEEF); // what follows the record
    CInPacket p(in);
    // Lengths are taken from this position, so the check does not depend on where a new reader
    // starts.
    const std::uint32_t start = p.GetReadPos();
    FreeData r;
    r.text = u"old";
    EXPECT_EQ(r.Read(p), 7);
    // Four words, the string's count, three characters of two bytes and the flag byte make 25; the
    // trailing word must still be unread.
    EXPECT_EQ(p.GetReadPos() - start, 16u + 2u + 6u + 1u);
    EXPECT_EQ(r.id, 8000);
    EXPECT_EQ(r.m_nArg1, 2);
    EXPECT_EQ(r.arg2, -1);
    EXPECT_EQ(r.arg3, 4);
    EXPECT_TRUE(r.text == u"abc");

    // Two of the four words, then the end. The read throws, yet the two fields already read keep
    // their new values: a failed Read does not roll the record back.
    CSendPacket cut;
    cut.Init(-1);
    cut.WriteU32(5);
    cut.WriteU32(6);
    CInPacket c(cut);
    FreeData k;
    EXPECT_THROW(k.Read(c), ZException);
    EXPECT_EQ(k.id, 5);
    EXPECT_EQ(k.m_nArg1, 6);
}

// A player has an offline bonus for a squad only when he is in its player
// map and a bonus runs for him.
TEST(OfflineBonus, PlayerInTheSquadWithARunningBonus)
{
    SWorld w;
    // The bonus runs for 7001 and 7002; the squad holds 7001 and 7003.
    w.store->m_players.GetOrAdd(7002);
    w.store->m_players.GetOrAdd(7003);
    SYSTEMTIME today {};
    GetLocalTime(&today);
    ZXStringW def;
    def.Format(u"1|%04d%02d%02d|0|7001|7002~", today.wYear, today.wMonth, today.wDay);
    ASSERT_TRUE(w.offline.InitDynamicInfo(def));
    // Checked first, so that the false expected for 7002 below can come only from his absence from
    // the squad.
    ASSERT_NE(w.offline.GetTrainingBonus(7002), 0);
    INSTANTTEAM team;
    for (std::uint32_t id : {7001u, 7003u}) {
        INSTANTPLAYER p;
        p.PlayerId = id;
        team.Players.SetAt(static_cast<std::int32_t>(id), new ZRefCountedDummy<INSTANTPLAYER>(p));
    }
    // One player meets both conditions, 7003 is in the squad without a bonus, and 7002 has a bonus
    // without being in the squad.
    struct Case {
        std::int32_t player;
        bool in;
    } const cases[] = {{7001, true}, {7003, false}, {7002, false}};
    for (Case const& c : cases)
        EXPECT_EQ(w.offline.IsPlayerInBonus(team, c.player), c.in) << c.player;
    INSTANTTEAM empty;
    EXPECT_FALSE(w.offline.IsPlayerInBonus(empty, 7001));
}

// The wanted values fit one point for each full hundred above 900, less 0.75 for grade 3 or 1 for
// grade 4, less 0.015 a level. So 1900 with grade 4 and level 10 gives 10 - 1 - 0.15 = 8.85. The
// limits come last: a result above 10 becomes 10, and one below 0.1 becomes 1, not 0.1, which is
// why 0.25 stands but 0 turns into 1.
TEST(InstantPlayer, PointCost)
{
    struct SCase {
        int sum;
        std::uint32_t grade;
        std::int32_t level;
        float want;
    } const cases[] = {
        {1900, 10, 0, 10.0f},   // grade 10 counts as no card
        {1900, 4, 0, 9.0f},
        {1900, 4, 10, 8.85f},
        {2500, 0, 0, 10.0f},    // above 10
        {950, 0, 0, 1.0f},      // 0 is below 0.1
        {1000, 4, 0, 1.0f},     // 1 - 1 = 0
        {1000, 3, 0, 0.25f},
        {1000, 3, 20, 1.0f},    // -0.05
    };
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(PointCost(c.sum, c.grade, c.level), c.want) << c.sum << "/" << c.grade << "/" << c.level;
}

TEST(InstantPlayer, FromTheGameData)
{
    SWorld s;
    // Each case picks a block by key or by stat key and names what should arrive. Flag 1 turns the
    // card result from -1 into 0; flag 2 puts 95 in place of the block's attributes.
    struct SCase {
        const char* name;
        std::int32_t key, statKey;
        std::uint32_t flags;
        std::int16_t attr0, position;
        std::int32_t cardResult;
    } const cases[] = {
        {"team block", 40, 0, 0, 60, 27, -1},
        {"stat key", 0, 3, 0, 0, 5, -1},
        {"flag 1", 40, 0, 1, 60, 27, 0},
        {"flag 2", 40, 0, 2, 95, 27, -1},
    };
    for (const SCase& c : cases) {
        INSTANTPLAYER p;
        // Left-over values are planted here to show that the fill resets the deck results and the
        // status.
        p.DeckResults[1].active = 1;
        p.Status.fatigue = 50;
        p.FillFromGameData(7001, c.key, c.flags, c.statKey, s.sources);
        EXPECT_EQ(p.PlayerId, 7001u) << c.name;
        EXPECT_TRUE(p.Name == u"Table Name") << c.name;
        EXPECT_EQ(p.BaseStats.attr[0], c.attr0) << c.name;
        EXPECT_EQ(p.EffectiveStats.attr[0], c.attr0) << c.name;
        EXPECT_EQ(p.PositionCodes[0], c.position) << c.name;
        EXPECT_EQ(p.CardBonusResult, c.cardResult) << c.name;
        // Just the low byte of the birth year counts: 1985 & 0xFF is 193, and 214 - 193 gives 21.
        EXPECT_EQ(p.Age, 214 - (1985 & 0xFF)) << c.name;
        EXPECT_EQ(std::int16_t {p.Status.fatigue}, 0) << c.name;
        EXPECT_EQ(p.Status.condition, 2) << c.name;
        EXPECT_EQ(p.DeckResults[1].active, 0u) << c.name;
        // Rated before flag 2 sets the attributes.
        const PlayerStatBlock& rated = s.store->FindPlayer(7001)->blocks.Lookup(c.statKey ? c.statKey : 40)->block;
        EXPECT_EQ(p.PositionRating, static_cast<std::uint32_t>(ComputeOverallRating(rated))) << c.name;
    }
    INSTANTPLAYER p;
    p.DeckResults[0].a = 3;
    const INSTANTPLAYER before = p;
    p.FillFromGameData(999, 40, 2, 0, s.sources); // unknown: nothing changes
    // The player is known this time, but the missing block stops the fill before flag 2 can write
    // its 95s.
    p.FillFromGameData(7001, 0, 2, 99, s.sources); // no block under that stat key
    EXPECT_TRUE(p.IsSame(before));
    // IsSame does not compare the stat blocks, so an attribute is checked by itself; 17 is the age
    // an untouched player has.
    EXPECT_EQ(p.BaseStats.attr[0], 0);
    EXPECT_EQ(p.Age, 17);
}

TEST(InstantPlayer, FromTheSquadRecordWithEveryBonus)
{
    SWorld s;
    CCardPool pool;
    pool.AddCardIfAbsent(Card(4, 5));
    const OBMMPlayer record = SquadPlayer();
    INSTANTPLAYER p;
    // The second argument is true here and the card has games left, so the card result is 2 and
    // the card's bonus counts double.
    p.Fill(record, true, &pool, 1234, false, 0, s.sources);
    EXPECT_TRUE(p.Name == u"Table Name"); // the record gives no name of its own
    EXPECT_EQ(p.Value, 1234u);
    EXPECT_EQ(p.CardBonusResult, 2);
    EXPECT_EQ(p.Card.grade, 4u);
    EXPECT_EQ(p.TrainingBonus, 3);
    // The base block keeps the record's bare values; the bonuses go into the effective block
    // alone. Attribute 0 ends at 70 + 4 + 7 + 3 = 84 and attribute 22 at 92 + 2 + 7 + 3 = 104.
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(p.BaseStats.attr[i], 70 + i);
        // Base, the record's bonus block, the doubled grade-4 card (+7) and
        // the offline bonus (+3).
        EXPECT_EQ(p.EffectiveStats.attr[i], 70 + i + record.bonusStats.attr[i] + 7 + 3) << i;
    }
    // The rating is taken from the effective block, so the bonuses raise it too.
    EXPECT_EQ(p.PositionRating, static_cast<std::uint32_t>(ComputeOverallRating(p.EffectiveStats)));
    EXPECT_EQ(p.GamesPlayed, 12u);
    EXPECT_EQ(p.SpecialKind, 3);
    EXPECT_EQ(std::int16_t {p.Status.fatigue}, 33);
    EXPECT_EQ(p.Accessories[2], 9100u);
    EXPECT_EQ(p.AccessoryWord, 5u);
    EXPECT_EQ(p.Experience, 345u);
    EXPECT_EQ(p.LevelIndex, 20);
    EXPECT_EQ(p.PositionCodes[0], 27);
    EXPECT_EQ(p.PositionCodes[3], 33);
    EXPECT_EQ(p.PositionEntries[1].value, 0x3F000000u);
    // Sum 23 x 70 + 253 + 6 + 230 = 2099: 11 - 1 - 0.3 = 9.7.
    EXPECT_FLOAT_EQ(p.PointCost, 9.7f);

    OBMMPlayer named = record;
    named.displayName = u"My Name";
    INSTANTPLAYER q;
    // The fifth argument skips the bonuses: the effective block stays equal to the base block
    // although the pool holds a usable card and an offline bonus runs.
    q.Fill(named, false, &pool, 0, true, 0, s.sources);
    EXPECT_TRUE(q.Name == u"My Name");
    for (int i = 0; i < 23; ++i)
        ASSERT_EQ(q.EffectiveStats.attr[i], q.BaseStats.attr[i]) << "skip-bonus " << i;
    // The three results kept what the game-data step gave them.
    EXPECT_EQ(q.CardBonusResult, -1);
    EXPECT_EQ(q.TrainingBonus, 0);
    OBPlayerVarAttrAndPosition* teamBlock = s.store->FindTeamPlayer(7001, 1);
    ASSERT_NE(teamBlock, nullptr);
    // With the bonuses skipped, the rating is still that of the static data's block, not of the
    // record's higher attributes.
    EXPECT_EQ(q.PositionRating, static_cast<std::uint32_t>(ComputeOverallRating(teamBlock->block)));

    // Flag 1 changes the reported card result but not the sums: attribute 0 still reaches 70 + 4 +
    // 10 = 84. Flag 2 sets both blocks to 95 with no bonus on top, and with 3 both effects show
    // together.
    for (std::uint32_t flags : {1u, 2u, 3u}) {
        INSTANTPLAYER f;
        f.Fill(record, true, &pool, 0, false, flags, s.sources);
        EXPECT_EQ(f.CardBonusResult, flags & 1 ? 0 : 2) << flags;
        for (int i = 0; i < 23; ++i) {
            const int want = flags & 2 ? 95 : 70 + i;
            ASSERT_EQ(f.BaseStats.attr[i], want) << flags << " " << i;
            ASSERT_EQ(f.EffectiveStats.attr[i], flags & 2 ? 95 : want + record.bonusStats.attr[i] + 10) << flags;
        }
    }
}

TEST(InstantPlayer, WireForm)
{
    SWorld s;
    CAuctionStdPrice prices(0);
    // Write and Read are both handed this price table, which has an entry for the same player and
    // grade as the card.
    prices.ModifyPriceInfo(7001, 4, 33000, 12);
    CCardPool pool;
    pool.AddCardIfAbsent(Card(4, 5));
    INSTANTPLAYER p;
    p.Fill(SquadPlayer(), false, &pool, 9, false, 0, s.sources);
    p.PositionCode = 27;
    p.SlotValue = 4;
    p.SlotFlag = 7; // sent as 1
    p.StateFlag = 0;
    p.DeckResults[0] = {1, 2, 1, 1};
    CSendPacket out;
    out.Init(-1);
    p.Write(out, &prices);
    // A two-byte count, then two bytes a character: 22 for the ten characters of the table name,
    // which brings the whole message to 431 bytes.
    const std::uint32_t name = 2 + 2 * static_cast<std::uint32_t>(p.Name.GetLength());
    EXPECT_EQ(out.GetLength(), 4 + name + 1 + 4 + 1 + 3 * 68 + 15 + 4 + 56 + 2 + 4 + 58 + 20 + 1 + 1 + 8 + 2 + 24);

    CInPacket in(out);
    INSTANTPLAYER r;
    // Values set before the read show what Read leaves alone: the point cost and the deck results
    // are not sent, so these survive and the results set on p do not arrive.
    r.PointCost = 4.5f;
    r.DeckResults[1] = {9, 9, 9, 9};
    r.Read(in, &prices);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_FLOAT_EQ(r.PointCost, 4.5f); // not on the wire
    EXPECT_EQ(r.DeckResults[1], (SDeckResult {9, 9, 9, 9}));
    EXPECT_EQ(r.DeckResults[0], SDeckResult());
    EXPECT_EQ(r.SlotFlag, 1u);
    EXPECT_EQ(r.Card.grade, 4u);
    EXPECT_EQ(std::memcmp(&r.EffectiveStats, &p.EffectiveStats, sizeof r.EffectiveStats), 0);
    // The fields that the wire form drops or reduces are copied by hand, so that IsSame can
    // compare all the rest.
    r.SlotFlag = p.SlotFlag;
    r.DeckResults[0] = p.DeckResults[0];
    r.DeckResults[1] = p.DeckResults[1];
    EXPECT_TRUE(r.IsSame(p));
    // Written again, the bytes are the same.
    CSendPacket again;
    again.Init(-1);
    r.SlotFlag = 1;
    r.Write(again, &prices);
    ASSERT_EQ(again.GetLength(), out.GetLength());
    EXPECT_EQ(std::memcmp(again.GetPayload(), out.GetPayload(), out.GetLength()), 0);

    // One byte short must already throw, which shows that Read needs the message to its very last
    // byte.
    CSendPacket cut;
    cut.Init(-1);
    cut.WriteBytes(out.GetPayload(), out.GetLength() - 1);
    CInPacket shortIn(cut);
    INSTANTPLAYER t;
    EXPECT_THROW(t.Read(shortIn, &prices), ZException);
}

// The accessory in slot 0 adds 2 to attribute 0 and 3 to attribute 22;
// attribute 23 and beyond (the stored bonus and the rest) take 5 more that
// are no attribute bonus.
struct SItemServices : IDataServices
{
    void AddAccessoryBonusStats(PlayerStatBlock& out, const std::uint32_t* accessories, std::int32_t playerId,
                                const PlayerStatBlock& base) override
    {
        // The copy comes before the early return, so an empty slot or another player leaves a
        // difference of 0 from the base.
        out = base;
        if (accessories[0] == 0 || playerId != 7001)
            return;
        out.attr[0] = static_cast<std::int16_t>(out.attr[0] + 2);
        out.attr[22] = static_cast<std::int16_t>(out.attr[22] + 3);
        out.bonusPoints = static_cast<std::int16_t>(out.bonusPoints + 5);
    }
};

TEST(InstantPlayer, ItemBonusTotalSumsTheAttributesTheAccessoriesRaise)
{
    SItemServices items;
    SetDataServices(&items);
    std::uint32_t worn[14] = {};
    PlayerStatBlock base;
    for (std::int16_t& a : base.attr)
        a = 60;
    EXPECT_EQ(GetItemBonusTotal(worn, base, 7001), 0);
    worn[0] = 700100;
    // 2 + 3 from the attributes; the 5 added to bonusPoints would make it 10 if it were counted.
    EXPECT_EQ(GetItemBonusTotal(worn, base, 7001), 5);
    EXPECT_EQ(GetItemBonusTotal(worn, base, 7002), 0);
    // The services are set for the whole process while items lives on this stack, so they must be
    // unset before the test ends. Without services the total is 0.
    SetDataServices(nullptr);
    EXPECT_EQ(GetItemBonusTotal(worn, base, 7001), 0);
}

TEST(InstantPlayer, SameAndOrder)
{
    INSTANTPLAYER a;
    a.PlayerId = 5;
    a.BaseStats.attr[0] = 10;
    struct SCase {
        const char* name;
        // Each function changes one field of a fresh copy, so a failing case names the very field
        // that IsSame treats differently.
        void (*change)(INSTANTPLAYER&);
        bool same;
    } const cases[] = {
        {"stats are not compared", [](INSTANTPLAYER& p) { p.BaseStats.attr[0] = 99; }, true},
        {"nor the point cost", [](INSTANTPLAYER& p) { p.PointCost = 3; }, true},
        {"nor the card", [](INSTANTPLAYER& p) { p.Card.grade = 1; }, true},
        {"the term word is", [](INSTANTPLAYER& p) { p.EffectiveStats.termWord = 1; }, false},
        {"fatigue", [](INSTANTPLAYER& p) { p.Status.fatigue = 1; }, false},
        {"a position code", [](INSTANTPLAYER& p) { p.PositionCodes[3] = 1; }, false},
        {"a position entry's value", [](INSTANTPLAYER& p) { p.PositionEntries[2].value = 1; }, false},
        {"a deck result's byte", [](INSTANTPLAYER& p) { p.DeckResults[1].flag = 1; }, false},
        {"the name", [](INSTANTPLAYER& p) { p.Name = u"n"; }, false},
        {"the state flag", [](INSTANTPLAYER& p) { p.StateFlag = 0; }, false},
    };
    for (const SCase& c : cases) {
        INSTANTPLAYER b = a;
        c.change(b);
        EXPECT_EQ(a.IsSame(b), c.same) << c.name;
    }
    TestWorld w;
    auto store = w.Make();
    // Filed under 5, the same id as a's, because sort key 4 takes the last name from the static
    // data and not from the player.
    store->m_players.GetOrAdd(5).lastName = u"Lee";
    a.PositionCodes[0] = 12;
    a.BaseStats.bonusPoints = 2;
    EXPECT_EQ(a.GetSortKey(3, store.get()).number, 12);
    EXPECT_EQ(W(a.GetSortKey(4, store.get()).text), u"Lee");
    EXPECT_EQ(a.GetSortKey(5, store.get()).number, 12);
    // Key 6 gives a text key that is empty, not a number.
    EXPECT_TRUE(a.GetSortKey(6, store.get()).isText);
    EXPECT_TRUE(a.GetSortKey(6, store.get()).text.IsEmpty());
    a.BaseStats.bonusPoints = 0;
    // a sums to 10 and b to 25. The larger sum sorts first, so comparing a with b gives a positive
    // result; ActivateDecks relies on this direction to pick its best players.
    INSTANTPLAYER b = a;
    b.BaseStats.attr[1] = 15;
    EXPECT_GT(CompareByBaseStatSum(a, b), 0);
    EXPECT_LT(CompareByBaseStatSum(b, a), 0);
    EXPECT_EQ(CompareByBaseStatSum(a, a), 0);
}
