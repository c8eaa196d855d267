// Card queries over the static data and the catalogue: strengthening
// items, the black-card selection, the recycle order, list values.
#include "client/data/managers/cardqueries.h"
#include "client/data/managers/dataservices.h"
#include "client/data/managers/session.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/static/staticdata_test.h"

#include "client/core/framework/zexception.h"
#include "client/net/packet.h"

#include <vector>

namespace {

// Runs the card queries against a small static store built anew in each test, with the held cards,
// shop and prices made by hand. The expected numbers are result codes and list contents, so a case
// row reads as input followed by the exact answer. A card made here has equal id and serial, which
// is why the queries are given pairs such as 1, 1 and 2, 2. Row order matters in the selection
// test, because each call acts on what the earlier ones left in the pool.
SCard Card(std::uint32_t id, std::uint32_t player, std::uint32_t grade, std::int32_t games = 3)
{
    SCard c;
    c.cardId = id;
    c.cardSerial = id;
    c.playerId = player;
    c.grade = grade;
    c.remainingGames = games;
    return c;
}

// Copies the list front to back, so a comparison with a vector checks order and length as well as
// content.
std::vector<std::int32_t> List(const ZList<std::int32_t>& l)
{
    std::vector<std::int32_t> v;
    for (std::int32_t x : l)
        v.push_back(x);
    return v;
}

// Players of classes 0, 2, 3, 10 (ids 100 + class) and 11 (id 111).
std::unique_ptr<COBPermanentData> Players(TestWorld& w)
{
    auto s = w.Make();
    // Gives ids 100 to 105, 110 and 111, so a player's class can be read off the id. Id 999 is
    // left out and serves as the unknown player.
    for (std::int32_t cls : {0, 1, 2, 3, 4, 5, 10, 11})
        s->m_players.GetOrAdd(100 + cls).playerClass = cls;
    return s;
}

} // namespace

TEST(CardQueries, StrengthenItems)
{
    TestWorld w;
    auto s = Players(w);
    CShop shop;
    // Everything on sale but 440100; extra keys 441001 and 441201 only.
    std::int32_t key = 1;
    for (std::int32_t code : {440300, 440600, 440800, 440700, 440900, 440710, 440910, 440920}) {
        OBItemInfo item;
        item.key = key++;
        item.itemCode = code;
        shop.AddItemInfo(item);
    }
    // Only the key is set on these items. The extras expected below, 441000 and 441200, are each
    // one less than a key on sale.
    for (std::int32_t k : {441001, 441201}) {
        OBItemInfo item;
        item.key = k;
        shop.AddItemInfo(item);
    }
    // The row {100, 1, 3} differs from the first only in the second card's grade, 3 instead of 2.
    // Its items stay the same while extra 441000 drops out. Rows with an empty items list still
    // run both queries and expect 0 from each.
    struct SCase {
        std::int32_t player;
        std::uint32_t g1, g2;
        std::vector<std::int32_t> items, extras;
    } const cases[] = {
        {100, 1, 2, {440300, 440600, 440800}, {441000, 441200}},
        {100, 1, 3, {440300, 440600, 440800}, {441200}},
        {103, 4, 0, {440600, 440800}, {}},
        {100, 4, 2, {440600, 440800}, {441200}},
        {100, 6, 6, {}, {441200}},
        {100, 7, 0, {}, {}},
        {102, 2, 2, {440700, 440900, 440710}, {}},
        {102, 5, 5, {440710}, {}},
        {110, 0, 0, {440910, 440920}, {}},
        {111, 5, 0, {440920}, {}},
        {101, 0, 0, {}, {}},
        {999, 0, 0, {}, {}}, // unknown player
    };
    for (const SCase& c : cases) {
        CCardPool pool;
        pool.AddCardIfAbsent(Card(1, static_cast<std::uint32_t>(c.player), c.g1));
        pool.AddCardIfAbsent(Card(2, static_cast<std::uint32_t>(c.player), c.g2));
        ZList<std::int32_t> out;
        // A leftover entry shows that the query empties the list before filling it: a 5 that
        // survived would make the comparison with c.items fail. The second query is given the same
        // list, still holding the first one's items.
        out.AddTail(5);
        EXPECT_EQ(GetStrengthenItemCodes(pool, out, 1, 1, 2, 2, &shop, s.get()), static_cast<int>(c.items.size()));
        EXPECT_EQ(List(out), c.items) << c.player << " " << c.g1 << "/" << c.g2;
        EXPECT_EQ(GetStrengthenExtraCodes(pool, out, 1, 1, 2, 2, &shop, s.get()), static_cast<int>(c.extras.size()));
        EXPECT_EQ(List(out), c.extras) << c.player << " " << c.g1 << "/" << c.g2;
    }
    CCardPool two;
    two.AddCardIfAbsent(Card(1, 100, 1));
    two.AddCardIfAbsent(Card(2, 103, 1));
    ZList<std::int32_t> out;
    // Each card would qualify by itself, but cards of players 100 and 103 cannot be paired, so the
    // answer is 0.
    EXPECT_EQ(GetStrengthenItemCodes(two, out, 1, 1, 2, 2, &shop, s.get()), 0); // two players
    EXPECT_EQ(GetStrengthenItemCodes(two, out, 1, 1, 3, 3, &shop, s.get()), 0); // a missing card
}

TEST(CardQueries, BlackCardSelection)
{
    TestWorld w;
    auto s = Players(w);
    // Even ids get class 0 and odd ids class 2, so a pool that takes only class 0 refuses 1001 for
    // its class alone.
    for (std::int32_t id = 1000; id < 1050; ++id)
        s->m_players.GetOrAdd(id).playerClass = id % 2 ? 2 : 0;
    // The three limit types are told apart by the results below: 1000 and 1002, with types 0 and
    // 1, are refused with 5, while 1004, with type 2, is accepted.
    s->m_limitedCards.SetAt(1000, CLimitedCardPool::ELimitType(0));
    s->m_limitedCards.SetAt(1002, CLimitedCardPool::ELimitType(1));
    s->m_limitedCards.SetAt(1004, CLimitedCardPool::ELimitType(2));

    CBlackCardPool zero(0, {0}, s.get());
    // The rows run in order on one pool. 1004 gives 0 the first time and 4 the second, as it is
    // already chosen. 5 covers ids of zero or less, the limited cards, a class the pool does not
    // take and the unknown 999.
    struct SAdd {
        std::int32_t id;
        int result;
    } const adds[] = {{0, 5}, {-3, 5}, {1000, 5}, {1002, 5}, {1004, 0}, {1004, 4}, {1001, 5}, {999, 5}, {1006, 0}};
    for (const SAdd& a : adds)
        EXPECT_EQ(zero.AddPlayer(a.id), a.result) << a.id;
    EXPECT_EQ(zero.RemovePlayer(1004), 0);
    EXPECT_EQ(zero.RemovePlayer(1004), 5);
    // Only 1006 is left of the 30 this kind needs, and a selection that is too short is judged 3.
    EXPECT_EQ(zero.ValidateSelection(), 3);

    struct SPool {
        int kind;
        int capacity;
    } const pools[] = {{0, 30}, {1, 40}, {2, 30}, {3, 30}};
    for (const SPool& k : pools) {
        CBlackCardPool pool(k.kind, {0, 2}, s.get());
        EXPECT_EQ(pool.Capacity(), k.capacity) << k.kind;
        // An empty selection has its own code, 1, apart from the 3 of one that is merely short.
        EXPECT_EQ(pool.ValidateSelection(), 1);
        std::int32_t id = 1005;
        for (int n = 0; n < k.capacity; ++n, ++id) {
            // Steps over limited ids so that each add counts towards the capacity. The loop's own
            // increment then leaves id on an unused player for the add that must fail with 2.
            while (s->IsLimitedCard(id, 1))
                ++id;
            ASSERT_EQ(pool.AddPlayer(id), 0) << k.kind << " player " << n;
        }
        EXPECT_EQ(pool.ValidateSelection(), 0) << k.kind;
        EXPECT_EQ(pool.AddPlayer(id), 2) << k.kind; // one over the capacity
    }
    // The server's selection: taken unchecked, then judged.
    CSendPacket p;
    p.Init(-1);
    p.WriteU32(30);
    // Writes 7, 7, 102, 103 and so on up to 129. The count of 30 is right for the kind, so the
    // duplicate is what the judgement reports.
    for (std::int32_t i = 0; i < 30; ++i)
        p.WriteU32(static_cast<std::uint32_t>(i < 2 ? 7 : 100 + i));
    CInPacket in(p);
    CBlackCardPool read(0, {0}, s.get());
    read.ReadSelection(in);
    EXPECT_EQ(read.ValidateSelection(), 4); // 7 twice
    EXPECT_EQ(read.RemovePlayer(7), 0);
    ZList<std::int32_t> chosen;
    read.CopySelection(chosen);
    // One removal takes one occurrence, so 30 ids become 29 and the first 7 still stands at the
    // head.
    ASSERT_EQ(chosen.GetCount(), 29);
    EXPECT_EQ(*chosen.GetHeadPosition(), 7); // the last occurrence went
    // A count far beyond the message: the two ids it carries are read.
    CSendPacket bad;
    bad.Init(-1);
    bad.WriteU32(1000000);
    bad.WriteU32(1006);
    bad.WriteU32(1008);
    CInPacket badIn(bad);
    read.ReadSelection(badIn);
    read.CopySelection(chosen);
    std::vector<std::int32_t> readIds;
    for (std::int32_t id : chosen) readIds.push_back(id);
    // The second read replaced the 29 ids of the first instead of adding to them, and it ended
    // with the message rather than at the announced count.
    EXPECT_EQ(readIds, (std::vector<std::int32_t> {1006, 1008}));
    EXPECT_EQ(badIn.GetRemaining(), 0u);
    EXPECT_EQ(read.ValidateSelection(), 3);
    // The pool built from a card type takes that type's kinds: 1001 is a
    // W player.
    CBlackCardPool wBlack(1, s.get()), black(0, s.get());
    EXPECT_EQ(wBlack.Capacity(), 40);
    EXPECT_EQ(wBlack.AddPlayer(1001), 0);
    EXPECT_EQ(black.AddPlayer(1001), 5);
}

TEST(CardQueries, RecycleOrder)
{
    struct SCase {
        std::int32_t cls;
        int key;
    } const cases[] = {{1, 1}, {2, 2}, {3, 6}, {4, 5}, {0, 0}, {5, 0}, {12, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(GetRecycleOrderKey(c.cls), c.key) << c.cls;
    // Classes 10 and 11 may give 3 or 4, and both values must turn up within the 200 calls. The
    // ASSERT comes before the indexing because any other key would put k - 3 outside the array.
    bool seen[2] = {};
    for (int i = 0; i < 200; ++i) {
        const int k = GetRecycleOrderKey(10 + i % 2);
        ASSERT_TRUE(k == 3 || k == 4) << k;
        seen[k - 3] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    TestWorld w;
    auto s = Players(w);
    // The result is the difference of the two keys: class 3 has key 6 and class 2 has key 2, which
    // gives 4. An unknown player on either side of a pair has no key to compare, as the 999 case
    // shows with 0.
    EXPECT_EQ(CompareRecycleOrder(103, 102, s.get()), 4);
    EXPECT_EQ(CompareRecycleOrder(101, 104, s.get()), -4);
    EXPECT_EQ(CompareRecycleOrder(101, 999, s.get()), 0);
}

TEST(CardQueries, ListValues)
{
    struct SLeague : IDataServices {
        bool IsInLeagueSquad(std::int32_t id) override { return id == 100; }
    } league;
    // The stub is a local object, so it has to be uninstalled before the test ends. Otherwise the
    // data services would point at a dead object.
    SetDataServices(&league);
    TestWorld w;
    auto s = Players(w);
    OBPlayer& p = *s->FindPlayer(100);
    p.lastName = u"Park";
    OBPlayerVarAttrAndPosition& base = p.blocks.GetOrAdd(0);
    // 50 and the 5 bonus points add up to the 55 expected in column 5.
    base.block.attr[0] = 50;
    base.block.bonusPoints = 5;
    base.block.preferredPosition = 27;
    OBTeam& team = s->m_teams.GetOrAdd(40);
    team.name = u"Forty";
    team.squad.Add(100);
    p.blocks.GetOrAdd(40);
    CCardPool pool;
    SCard held = Card(5, 100, 3, 9);
    held.inUse = 1;
    pool.AddCardIfAbsent(held);
    CAuctionStdPrice prices(0);
    prices.ModifyPriceInfo(100, 3, 45000, 10);
    // The row names player 100, grade 3 and the held card 5, 5. The grade also selects the price
    // set above, 45000 in column 6.
    SCardListRow row {100, 3, 5, 5};
    struct SCase {
        int column;
        bool text;
        std::int32_t number;
        const char16_t* words;
    } const cases[] = {{1, false, 1, nullptr}, {2, false, 7, nullptr},     {3, false, 27, nullptr},
                       {4, true, 0, u"Park"},  {5, false, 55, nullptr},    {6, false, 45000, nullptr},
                       {7, false, 9, nullptr}, {8, true, 0, u"Forty"},     {9, false, 0, nullptr},
                       {0, false, 0, nullptr}};
    for (const SCase& c : cases) {
        const SCardListValue v = GetCardListValue(row, c.column, &pool, &prices, s.get());
        EXPECT_EQ(v.isText, c.text) << c.column;
        if (c.text)
            EXPECT_EQ(W(v.text), c.words) << c.column;
        else
            EXPECT_EQ(v.number, c.number) << c.column;
    }
    SCardListRow other {100, 3, 6, 6}; // a card the user does not hold
    EXPECT_EQ(GetCardListValue(other, 1, &pool, &prices, s.get()).number, 0);
    EXPECT_EQ(GetCardListValue(other, 7, &pool, &prices, s.get()).number, 0);
    // Player 102 exists but has no attribute block, and the name column then gives a number value
    // instead of text.
    SCardListRow noBlock {102, 3, 5, 5};
    EXPECT_EQ(GetCardListValue(noBlock, 4, &pool, &prices, s.get()).isText, false);
    SetDataServices(nullptr);
    // Without the stub's league answer, column 2 falls from 7 to 6, so squad membership accounts
    // for 1 of that value.
    EXPECT_EQ(GetCardListValue(row, 2, &pool, &prices, s.get()).number, 6);

    SNationalPlayerListItem item;
    item.playerId = 100;
    item.position = -4;
    item.statTotal = 12;
    // The position is passed through with its sign, so -4 stays -4.
    EXPECT_EQ(item.GetColumnValue(2, s.get()).number, -4);
    EXPECT_EQ(W(item.GetColumnValue(3, s.get()).text), u"Park");
    EXPECT_EQ(item.GetColumnValue(4, s.get()).number, 12);
    EXPECT_TRUE(item.GetColumnValue(5, s.get()).isText);
    EXPECT_TRUE(item.GetColumnValue(5, s.get()).text.IsEmpty());
    // A player with a family name in the local script sorts by it.
    p.localLastName = u"박";
    EXPECT_EQ(W(item.GetColumnValue(3, s.get()).text), u"박");
}
