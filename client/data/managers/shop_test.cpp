// The shop catalogue against the test server's own writer, the cache file,
// and the CRC and compression checked by Python's crcmod and zlib.
#include "client/data/managers/shop.h"

#include "client/core/framework/zexception.h"
#include "client/data/managers/itempools.h"
#include "platform/base/utf.h"
#include "platform/paths/paths.h"
#include "platform/testing/capture.h"
#include "platform/testing/child.h"
#include "tools/testserver/shop/shopmessages.h"

#include <sstream>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;
using ob2test::Bytes;

namespace {

// Feeds catalogue messages from the test server's writers to a shop, then checks its maps and
// lists, its cache file and its CRC. A catalogue is written, framed as wire bytes and parsed back
// into a packet, and OnCatalogue takes it from the flag byte on. The shops use a path in the
// fixture's temporary folder, which keeps the user's own cache file out of play. A shop writes
// that file when it takes a section and again when it is destroyed, so the scopes that end a shop
// and the moment the file is read, damaged or removed matter. Python scripts give a second result
// for the CRC, the compression and the layout.
class ShopCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running, so no shop is built on a path
        // without a folder.
        dir = CreateTemporaryFolder("ob2-shop");
        ASSERT_FALSE(dir.empty());
        cache = platform::Utf8ToUtf16(dir + "/sdl.dat");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The message as the client receives it, read up to its kind byte.
    static CInPacket Received(const ob2test::OutMessage& m)
    {
        // The message goes through real wire bytes and not straight into a packet, so the header
        // and the section table are parsed too.
        Bytes wire = ob2test::FramePacket(ob2test::BuildBody(m), 0, false, 0);
        CInPacket in = CInPacket::FromWire(wire.data(), static_cast<std::uint32_t>(wire.size()));
        // The section table lies ahead of the body, so it has to be read before the message
        // number. Swapping the two reads would take table bytes for the number.
        in.ReadCompressedTable();
        EXPECT_EQ(in.ReadU16(), CShop::kBuyResultMessage);
        return in;
    }
    // A catalogue message whose section holds the given bytes.
    static void TakeSection(CShop& shop, const Bytes& plain)
    {
        // The two bytes are the kind (0, catalogue) and the flag (0, a section follows).
        ob2test::OutMessage m = ob2test::OutMessage::Make(85, {0, 0});
        m.AppendCompressed(plain);
        CInPacket in = Received(m);
        // Skips the kind byte, since OnCatalogue expects the read position at the flag.
        in.ReadU8();
        shop.OnCatalogue(in);
    }
    // With flag 0 the shop reads c from the message; with the flag set it reads the cache file,
    // and c does not reach it. The assertion inside ends just this helper, so a caller that must
    // stop as well wraps the call in ASSERT_NO_FATAL_FAILURE.
    static void Take(CShop& shop, const ob2test::ShopCatalogue& c, std::uint8_t flag = 0)
    {
        CInPacket in = Received(ob2test::MakeShopCatalogueMessage(c, flag));
        ASSERT_EQ(in.ReadU8(), CShop::kCatalogueKind);
        shop.OnCatalogue(in);
    }
    Bytes FileBytes() const
    {
        // A missing file gives no bytes, the same as an empty one. Tests that compare two readings
        // therefore first make sure that one of them is not empty.
        std::ifstream f(dir + "/sdl.dat", std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(f)), {});
    }
    void WriteFile(const Bytes& b) const
    {
        // Truncating matters for the shortened files: without it the tail of a longer old file
        // would stay behind the new bytes.
        std::ofstream f(dir + "/sdl.dat", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Runs Debian's interpreter on a script with the input file as argv[1];
    // its standard output.
    std::string Python(const std::string& script, const Bytes& input) const
    {
        const std::string in = dir + "/py.in", code = dir + "/check.py";
        // The unnamed streams here and below close at the end of their statements, so both files
        // are complete on disk before the interpreter starts.
        std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(input.data()),
                                                   static_cast<std::streamsize>(input.size()));
        std::ofstream(code) << script;
        int status = -1;
        std::string out = CommandOutput("/usr/bin/python3 '" + code + "' '" + in + "'", &status);
        // A failed script is reported here but its output is still returned, so callers comparing
        // two outputs must rule out that both are empty.
        EXPECT_EQ(status, 0);
        return out;
    }

    std::string dir;
    std::u16string cache;
};

// Copies the list's values in list order into a vector, which can be compared with a literal and
// printed by the test framework when it differs.
std::vector<std::int32_t> Keys(const ZList<std::int32_t>& l)
{
    std::vector<std::int32_t> v;
    for (std::int32_t x : l)
        v.push_back(x);
    return v;
}

// Every block, compared member by member; names the first difference.
::testing::AssertionResult SameCatalogue(const SShopCatalogue& a, const SShopCatalogue& b)
{
    // Equal counts are checked first because the loop looks up a's products in b and would not
    // notice extra ones there.
    if (a.m_items.GetCount() != b.m_items.GetCount())
        return ::testing::AssertionFailure() << "product counts";
    for (const auto& p : a.m_items) {
        const OBItemInfo* q = b.m_items.Lookup(p.key);
        // The block and the texts stand for the whole product: the other fields read from the wire
        // are copied out of them.
        if (!q || std::memcmp(q->block, p.value.block, sizeof q->block) != 0)
            return ::testing::AssertionFailure() << "product " << p.key;
        // Slot 9 is compared too. The wire leaves it out, so it is empty on both sides for
        // products that were read from a section.
        for (int i = 0; i < OBItemInfo::kTexts; ++i)
            if (!(q->texts[i] == p.value.texts[i]))
                return ::testing::AssertionFailure() << "product " << p.key << " text " << i;
    }
    // Equal counts plus every key of x found in y with an equal value make the maps equal,
    // whatever order they are walked in. The value type needs its own operator==.
    auto sameMap = [](const auto& x, const auto& y) {
        if (x.GetCount() != y.GetCount())
            return false;
        for (const auto& p : x) {
            const auto* q = y.Lookup(p.key);
            if (!q || !(*q == p.value))
                return false;
        }
        return true;
    };
    if (!sameMap(a.m_accessories, b.m_accessories))
        return ::testing::AssertionFailure() << "accessories";
    if (!sameMap(a.m_categories, b.m_categories))
        return ::testing::AssertionFailure() << "categories";
    if (a.m_itemsByCategory.GetCount() != b.m_itemsByCategory.GetCount())
        return ::testing::AssertionFailure() << "category groups";
    // The groups are maps themselves, so the outer map is walked by hand and sameMap compares each
    // inner one.
    for (const auto& g : a.m_itemsByCategory) {
        const OBCategoryItems* q = b.m_itemsByCategory.Lookup(g.key);
        if (!q || !sameMap(g.value, *q))
            return ::testing::AssertionFailure() << "category group " << g.key;
    }
    if (a.m_packages.GetCount() != b.m_packages.GetCount())
        return ::testing::AssertionFailure() << "packages";
    // A package has no operator==, so its product list is compared instead, order included.
    for (const auto& p : a.m_packages) {
        const OBItemPackage* q = b.m_packages.Lookup(p.key);
        if (!q || Keys(q->products) != Keys(p.value.products))
            return ::testing::AssertionFailure() << "package " << p.key;
    }
    // Compares by position, so the same entries in another order differ. The count check also
    // keeps i from running past the end of y.
    auto sameList = [](const auto& x, const auto& y) {
        if (x.GetCount() != y.GetCount())
            return false;
        auto i = y.begin();
        for (const auto& e : x) {
            if (!(e == *i))
                return false;
            ++i;
        }
        return true;
    };
    if (!sameList(a.m_ads, b.m_ads))
        return ::testing::AssertionFailure() << "ads";
    // Pointers to members let one loop check both arrays. The number of lists is compared before
    // indexing, as b might hold fewer.
    for (auto lists : {&SShopCatalogue::m_recommendA, &SShopCatalogue::m_recommendB}) {
        if ((a.*lists).size() != (b.*lists).size())
            return ::testing::AssertionFailure() << "recommendation list counts";
        for (std::size_t i = 0; i < (a.*lists).size(); ++i)
            if (!sameList((a.*lists)[i], (b.*lists)[i]))
                return ::testing::AssertionFailure() << "recommendation list " << i;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// The owned-item rules find their products and accessory records in the
// shop once it has taken a catalogue, and lose them with the shop.
TEST_F(ShopCatalogue, IsTheOwnedItemRulesCatalogueOnceLoaded)
{
    ob2test::ShopCatalogue c = ob2test::MakeSampleShopCatalogue(4);
    c.products[0].owner = u'A';        // 1000, code 500000
    c.products[2].accessoryKind = 14;  // 1002, code 500010
    // Index 9 here is the tenth text on the wire. The wire has no slot 9, so the client stores it
    // in slot 10, the unit that the amount text shows.
    c.products[2].texts[9] = u"일";
    // Copied after the changes above, so it also carries accessory kind 14 and the unit text. Only
    // its id and item code differ from product 1002.
    ob2test::ShopProduct boosting = c.products[2]; // the product of accessory 600001
    boosting.id = 1004;
    boosting.itemCode = 600001;
    c.products.push_back(boosting);
    {
        CShop shop(cache);
        EXPECT_EQ(GetItemCatalogue(), nullptr) << "no catalogue before one is taken";
        Take(shop, c);
        ASSERT_EQ(GetItemCatalogue(), &shop.GetItemCatalogueView());

        SYSTEMTIME now {};
        now.wYear = 2026;
        now.wMonth = 6;
        now.wDay = 1;
        // The record holds the item code at offset 8 and the expiry date at offset 28. The name,
        // icon and kind are not in it and have to come from the shop through the code.
        OBUserPlayerInventory worn;
        worn.Set<std::uint32_t>(0, 1030);
        worn.Set<std::uint32_t>(8, 500010);
        SYSTEMTIME expiry = now;
        expiry.wYear = 2027;
        worn.Set(28, expiry);
        EXPECT_TRUE(worn.IsUsable(&now));
        EXPECT_TRUE(worn.GetName() == ZXStringW(u"상품 C"));
        EXPECT_TRUE(worn.GetIconName() == ZXStringW(u"icon2"));
        EXPECT_EQ(worn.GetEquipmentKind(), 14) << "the accessory kind at 186";
        // From 1 June 2026 to 1 June 2027 is 365 days, and the text counts one more, which gives
        // 366.
        EXPECT_TRUE(worn.GetAmountText(&now) == ZXStringW(u"366 일")) << "slot 10, by time";
        expiry.wYear = 2025;
        worn.Set(28, expiry);
        EXPECT_FALSE(worn.IsUsable(&now)) << "expired";

        OBUserItem held;
        // This record names its product by key and not by item code, so it goes through the other
        // lookup of the catalogue.
        held.Set<std::uint32_t>(4, 1001); // by product key
        // Product 1001 is count-based, so the value at offset 8 is shown as an amount with its
        // unit and no date is needed.
        held.Set<std::uint32_t>(8, 3);
        EXPECT_TRUE(held.GetName() == ZXStringW(u"상품 B"));
        EXPECT_TRUE(held.GetAmountText() == ZXStringW(u"3 개"));

        CUserItemPool pools;
        // The pool follows from the product's owner letter: 'A' gives the shared pool, product
        // 1002 without it the player's own, and a code missing from the catalogue gives none.
        EXPECT_EQ(pools.PoolFor(500000), &pools.shared) << "owner letter 'A'";
        EXPECT_EQ(pools.PoolFor(500010), &pools.own);
        EXPECT_EQ(pools.PoolFor(999999), nullptr);

        const SAccessoryCatalogueEntry* a = GetItemCatalogue()->FindAccessoryInfo(600001);
        ASSERT_NE(a, nullptr);
        // The kind is the third of the accessory's three u16 values.
        EXPECT_EQ(a->kind, 9);
        EXPECT_TRUE(a->active);
        EXPECT_TRUE(a->raise);
        EXPECT_EQ(a->bonus[0], -20);
        // The last of the 23 bonuses has index 22. This accessory's values start at -20 and go up
        // by 2, so it is -20 + 22 * 2 = 24.
        EXPECT_EQ(a->bonus[SAccessoryCatalogueEntry::kStats - 1], 24);
        EXPECT_FALSE(GetItemCatalogue()->FindAccessoryInfo(600002)->active) << "the limit flag alone";

        // A raising accessory on the player counts for his stats.
        CItemPool pool;
        OBUserPlayerInventory boost;
        boost.Set<std::uint32_t>(0, 1030);
        boost.Set<std::uint32_t>(8, 600001);
        // The search below is given no date to compare with, so the expiry is put far ahead to
        // keep the item usable whenever the test runs.
        expiry.wYear = 2099;
        boost.Set(28, expiry);
        pool.SetPlayerInventory(boost);
        std::uint32_t code = 0;
        // The second argument picks the stat: index 0 has bonus -20 and does not count as a boost,
        // while index 22 has 24 and does.
        EXPECT_FALSE(pool.FindBoostingAccessory(1030, 0, code)) << "bonus -20";
        EXPECT_TRUE(pool.FindBoostingAccessory(1030, 22, code));
        EXPECT_EQ(code, 600001u);
    }
    // The shop went out of scope with the block above, so this checks that its destructor takes
    // the catalogue view back and leaves no pointer to a dead object.
    EXPECT_EQ(GetItemCatalogue(), nullptr) << "withdrawn with the shop";
}

TEST_F(ShopCatalogue, EveryBlockAsTheServerWroteIt)
{
    ob2test::ShopCatalogue c = ob2test::MakeSampleShopCatalogue(4);
    c.products[2].texts[13] = u"LM"; // wire text 13 is slot 14, the places of use
    CShop shop(cache);
    Take(shop, c);

    ASSERT_EQ(shop.m_items.GetCount(), 4u);
    const OBItemInfo* p = shop.FindItemInfo(1002);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->itemCode, 500010);
    EXPECT_EQ(p->saleState, u'O');
    EXPECT_EQ(p->kind, u'C');
    EXPECT_FALSE(p->countBased);
    EXPECT_TRUE(shop.FindItemInfo(1001)->countBased) << "a quantity makes the item count-based";
    EXPECT_EQ(p->saleEnd.wYear, 2030);
    EXPECT_EQ(p->saleEnd.wMinute, 59);
    EXPECT_EQ(p->saleStart.wYear, 2024);
    EXPECT_TRUE(p->GetName() == ZXStringW(u"상품 C"));
    EXPECT_TRUE(p->GetIconName() == ZXStringW(u"icon2"));
    EXPECT_TRUE(p->texts[9].IsEmpty()); // not on the wire
    EXPECT_TRUE(p->texts[10] == ZXStringW(u"개")); // the wire's tenth text lands in slot 10
    EXPECT_TRUE(p->placeOfUse == ZXStringW(u"LM"));
    EXPECT_TRUE(shop.FindItemInfo(1001)->placeOfUse.IsEmpty());

    const OBAccessoryItemInfo* a = shop.m_accessories.Lookup(600002);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->values3[0], 2);
    EXPECT_EQ(a->firstValue, 2) << "quick equip's order value: the first u16";
    EXPECT_FALSE(a->raise);
    EXPECT_TRUE(a->limit);
    EXPECT_EQ(a->values[0], -20);
    // This accessory's values go up by 3 from -20, so the last of the 34 is 33 * 3 - 20 = 79. A
    // reader that stopped at the 23 bonuses would miss it.
    EXPECT_EQ(a->values[33], 33 * 3 - 20);

    const OBItemCategoryInfo* k = shop.m_categories.Lookup(2);
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->name == ZXStringW(u"소모품"));
    EXPECT_EQ(k->parent, 11u);
    EXPECT_EQ(k->SortLetter(), u'N');
    EXPECT_EQ(k->values[3], 8u);

    ASSERT_EQ(shop.m_itemsByCategory.GetCount(), 2u);
    const OBCategoryItems* g = shop.m_itemsByCategory.Lookup(1);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->Lookup(1001), nullptr);
    // An entry with listed 0 is still stored; leaving it out is up to the rankings.
    EXPECT_EQ(g->Lookup(1001)->listed, 0u);
    EXPECT_EQ(g->Lookup(1000)->score, 9u);

    ASSERT_NE(shop.m_packages.Lookup(1003), nullptr);
    // The products keep the order in which the package lists them.
    EXPECT_EQ(Keys(shop.m_packages.Lookup(1003)->products), (std::vector<std::int32_t> {1000, 1001}));

    ASSERT_EQ(shop.m_ads.GetCount(), 1);
    EXPECT_TRUE(shop.m_ads.begin()->link == ZXStringW(u"http://127.0.0.1/ad"));
    EXPECT_EQ(shop.m_ads.begin()->start.wYear & 0xFF, 0xE8);

    ASSERT_EQ(shop.m_recommendA.size(), 2u);
    EXPECT_EQ(shop.m_recommendA[0].GetCount(), 2);
    EXPECT_EQ(shop.m_recommendA[0].GetTailPosition()->b, 2u);
    // An empty list keeps its place in the array, so the index passed to GetRecommendList still
    // means the list the server numbered.
    EXPECT_EQ(shop.m_recommendA[1].GetCount(), 0);
    ASSERT_EQ(shop.m_recommendB.size(), 1u);
    EXPECT_EQ(shop.m_recommendB[0].begin()->a, 1002u);
}

TEST_F(ShopCatalogue, BlockEdgeCases)
{
    // A case changes the sample catalogue before it is sent and then checks the shop that took it.
    struct Case {
        const char* name;
        std::function<void(ob2test::ShopCatalogue&)> change;
        std::function<void(const CShop&)> check;
    };
    const Case cases[] = {
        {"a repeated product id keeps the later product",
         [](auto& c) {
             c.products[1].id = c.products[0].id;
             c.products[1].price = 4242;
         },
         [](const CShop& s) {
             // Four products were sent and two share an id, so three remain.
             EXPECT_EQ(s.m_items.GetCount(), 3u);
             EXPECT_EQ(s.FindItemInfo(1000)->itemCode, 500000);
             // Both products have item code 500000, so the price tells which was kept: 4242 is
             // 0x1092, stored as 0x92 at 126 and 0x10 at 127.
             EXPECT_EQ(s.FindItemInfo(1000)->block[126] | s.FindItemInfo(1000)->block[127] << 8, 4242);
         }},
        {"an empty category group is stored under 0",
         [](auto& c) { c.groups.insert(c.groups.begin(), std::vector<ob2test::ShopCategoryEntry> {}); },
         [](const CShop& s) {
             ASSERT_NE(s.m_itemsByCategory.Lookup(0), nullptr);
             EXPECT_EQ(s.m_itemsByCategory.Lookup(0)->GetCount(), 0u);
             // The two sample groups and the empty one. With no record to take a category from,
             // the empty group falls under key 0.
             EXPECT_EQ(s.m_itemsByCategory.GetCount(), 3u);
         }},
        {"a group goes under its last record's category",
         [](auto& c) { c.groups[1].push_back({7, 1003, 1, 1, 1}); },
         [](const CShop& s) {
             // The group's first record says category 2, but the key comes from the last one read,
             // 7. Both records therefore lie under 7 and nothing is left under 2.
             EXPECT_EQ(s.m_itemsByCategory.Lookup(2), nullptr);
             ASSERT_NE(s.m_itemsByCategory.Lookup(7), nullptr);
             EXPECT_EQ(s.m_itemsByCategory.Lookup(7)->GetCount(), 2u);
         }},
        {"a later group with the same category replaces the earlier",
         [](auto& c) { c.groups.push_back({{1, 1003, 5, 1, 1}}); },
         [](const CShop& s) {
             ASSERT_NE(s.m_itemsByCategory.Lookup(1), nullptr);
             // The groups are not merged: the entries 1000 and 1001 of the first group are gone
             // and the later group's single entry remains.
             EXPECT_EQ(s.m_itemsByCategory.Lookup(1)->GetCount(), 1u);
             EXPECT_NE(s.m_itemsByCategory.Lookup(1)->Lookup(1003), nullptr);
         }},
        {"a package of no products keeps an empty list",
         [](auto& c) { c.packages.push_back({1002, {}}); },
         [](const CShop& s) {
             ASSERT_NE(s.m_packages.Lookup(1002), nullptr);
             EXPECT_EQ(s.m_packages.Lookup(1002)->products.GetCount(), 0);
         }},
        {"no recommendation lists leave empty arrays",
         [](auto& c) { c.recommendA.clear(), c.recommendB.clear(); },
         [](const CShop& s) { EXPECT_TRUE(s.m_recommendA.empty() && s.m_recommendB.empty()); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ob2test::ShopCatalogue c = ob2test::MakeSampleShopCatalogue(4);
        k.change(c);
        // The previous case's shop has left its cache file behind. That does not leak into this
        // case, because the constructor takes just a CRC from it and no products.
        CShop shop(cache);
        Take(shop, c);
        k.check(shop);
    }
}

TEST_F(ShopCatalogue, NegativeCountsMeanNone)
{
    // Every block's count as -1: an empty catalogue, nothing read past.
    Bytes plain;
    // Eight blocks, each opening with a u32 count: 32 bytes in all. Read as unsigned, 0xFFFFFFFF
    // would ask for four billion records.
    for (int block = 0; block < 8; ++block)
        plain.insert(plain.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    CShop shop(cache);
    // Fills the shop first, so the zero counts below show that the blocks were emptied and not
    // merely never filled.
    Take(shop, ob2test::MakeSampleShopCatalogue(3));
    TakeSection(shop, plain);
    EXPECT_EQ(shop.m_items.GetCount(), 0u);
    EXPECT_EQ(shop.m_categories.GetCount(), 0u);
    EXPECT_EQ(shop.m_ads.GetCount(), 0);
    EXPECT_TRUE(shop.m_recommendA.empty());
}

TEST_F(ShopCatalogue, ACutSectionThrowsAndKeepsTheBlocksReadBeforeIt)
{
    ob2test::ShopCatalogue c = ob2test::MakeSampleShopCatalogue(2);
    Bytes plain = ob2test::WriteShopCatalogue(c);
    // Cut inside the categories block: products and accessories are read.
    ob2test::ShopCatalogue head = c;
    head.categories.clear(), head.groups.clear(), head.packages.clear(), head.ads.clear();
    head.recommendA.clear(), head.recommendB.clear();
    // With the other six blocks empty, the writer adds just their counts, 6 * 4 = 24 bytes. Taking
    // those off gives the offset at which the categories block begins.
    const std::size_t productsAndAccessories = ob2test::WriteShopCatalogue(head).size() - 6 * 4;
    // The 10 bytes cover the block's count (4), the first category's id (4) and its name's length
    // (2), so the read fails inside the first category.
    plain.resize(productsAndAccessories + 10);
    CShop shop(cache);
    EXPECT_THROW(TakeSection(shop, plain), ZException);
    EXPECT_EQ(shop.m_items.GetCount(), 2u);
    EXPECT_EQ(shop.m_accessories.GetCount(), 3u);
    // The unfinished category was not added.
    EXPECT_EQ(shop.m_categories.GetCount(), 0u);
    // Checked while the shop still lives: a section that failed to read has not been written to
    // the cache file.
    EXPECT_FALSE(fs::exists(dir + "/sdl.dat"));
}

TEST_F(ShopCatalogue, NoSectionAtTheFlagChangesNothing)
{
    CShop shop(cache);
    Take(shop, ob2test::MakeSampleShopCatalogue(3));
    const std::uint32_t crc = shop.GetStoredCatalogueCrc();
    // Kind 0 and flag 0 promise a section, but four plain bytes follow that the table does not
    // list.
    ob2test::OutMessage m = ob2test::OutMessage::Make(85, {0, 0, 1, 2, 3, 4});
    CInPacket in = Received(m);
    in.ReadU8();
    EXPECT_THROW(shop.OnCatalogue(in), ZException);
    // Unlike a cut section, this fails before any block is emptied, so products and CRC are those
    // of the first message.
    EXPECT_EQ(shop.m_items.GetCount(), 3u);
    EXPECT_EQ(shop.GetStoredCatalogueCrc(), crc);
}

TEST_F(ShopCatalogue, RoundTripThroughTheCacheFile)
{
    const ob2test::ShopCatalogue c = ob2test::MakeSampleShopCatalogue(40);
    std::uint32_t crc = 0;
    {
        CShop first(cache);
        Take(first, c);
        crc = first.GetStoredCatalogueCrc();
        // The first shop is still alive, so the file was written when the message was taken and
        // not by the destructor.
        ASSERT_TRUE(fs::exists(dir + "/sdl.dat"));
        CShop second(cache); // built with the file: the CRC only
        EXPECT_EQ(second.GetStoredCatalogueCrc(), crc);
        EXPECT_EQ(second.m_items.GetCount(), 0u);
        // No section is kept after a check of the CRC alone, so this shop would have nothing to
        // save if it ended here.
        EXPECT_TRUE(second.m_savedSection.GetSections().empty());
        Take(second, c, 1); // the server says the copy is current
        EXPECT_TRUE(SameCatalogue(first, second));
        EXPECT_EQ(second.GetCatalogueCrc(), crc);
        EXPECT_TRUE(second.m_savedSection == first.m_savedSection);
    }
    // The file as the packet framing writes it: header, one-entry table,
    // the packed bytes.
    const Bytes file = FileBytes();
    // The smallest framed size: a 6-byte header, the table's count (4) and one entry of offset,
    // packed size and plain size (12) make 22.
    ASSERT_GE(file.size(), 22u);
    EXPECT_EQ(file[0] | file[1] << 8, 0);
    // Low byte of the table's count: one section.
    EXPECT_EQ(file[6], 1);
    // The CRC covers the file's body: the table and the packed bytes.
    EXPECT_EQ(ob2test::ShopCatalogueCrc(file.data() + 6, file.size() - 6), crc);
    // Starting at 22 skips the table, and the result must differ. This proves that the table is
    // part of what the CRC covers.
    EXPECT_NE(ob2test::ShopCatalogueCrc(file.data() + 22, file.size() - 22), crc);
}

TEST_F(ShopCatalogue, FlagWithoutAUsableCacheLeavesTheCatalogue)
{
    Bytes good;
    std::uint32_t goodCrc = 0;
    {
        CShop shop(cache);
        Take(shop, ob2test::MakeSampleShopCatalogue(5));
        // The good file holds five products while the shops below take three, so a wrongly loaded
        // file would show in the product count.
        good = FileBytes();
        goodCrc = shop.GetStoredCatalogueCrc();
    }
    struct Case {
        const char* name;
        std::function<Bytes(Bytes)> make; // from the good file; nullopt-like: remove
        bool remove;
    };
    const Case cases[] = {
        {"no file", [](Bytes b) { return b; }, true},
        {"empty file", [](Bytes) { return Bytes {}; }, false},
        {"cut in the header", [](Bytes b) { return Bytes(b.begin(), b.begin() + 4); }, false},
        {"cut in the packed bytes", [](Bytes b) { return Bytes(b.begin(), b.end() - 9); }, false},
        {"damaged packed bytes",
         [](Bytes b) {
             // The packed bytes begin at 22, so this range damages the compressed data and leaves
             // the header and the table intact.
             for (std::size_t i = 30; i < 60; ++i)
                 b[i] ^= 0x5A;
             return b;
         },
         false},
        {"no section in the table",
         [](Bytes) {
             // A 6-byte header followed by a table whose count is 0.
             return Bytes {0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
         },
         false},
        {"a section past the end",
         [](Bytes b) {
             // The table's count is at 6, the section's offset at 10 and its packed size at 14.
             // Setting these two bytes makes the size at least 65535.
             b[14] = 0xFF, b[15] = 0xFF;
             return b;
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CShop shop(cache);
        // Must come before the file is changed, because taking a section writes a good file over
        // whatever is there.
        ASSERT_NO_FATAL_FAILURE(Take(shop, ob2test::MakeSampleShopCatalogue(3)));
        const std::uint32_t crc = shop.GetStoredCatalogueCrc();
        if (k.remove)
            fs::remove(dir + "/sdl.dat");
        else
            WriteFile(k.make(good));
        // The flag sends the shop to the unusable file. It must then keep the three products and
        // the CRC it already has.
        Take(shop, {}, 1);
        EXPECT_EQ(shop.m_items.GetCount(), 3u);
        EXPECT_EQ(shop.GetStoredCatalogueCrc(), crc);
        // Start-up's check reports no copy, or one the server will not match.
        EXPECT_NE(shop.LoadCatalogueFile(cache, true), goodCrc);
    }
    // And a fresh shop with no file stays empty without an error.
    fs::remove(dir + "/sdl.dat");
    // The loop's last shop saved its section again when it was destroyed, which is why the file is
    // removed first.
    CShop fresh(cache);
    Take(fresh, {}, 1);
    EXPECT_EQ(fresh.m_items.GetCount(), 0u);
    EXPECT_EQ(fresh.GetStoredCatalogueCrc(), 0u);
}

TEST_F(ShopCatalogue, ExitWritesOnlyWhatWasTaken)
{
    {
        CShop shop(cache);
        Take(shop, ob2test::MakeSampleShopCatalogue(3));
    }
    const Bytes good = FileBytes();
    // A missing file reads as empty, and the comparisons below would then pass with no file at
    // all.
    ASSERT_FALSE(good.empty());
    { CShop idle(cache); } // nothing taken this run
    // The idle shop knew the file's CRC but held no section. Saving regardless would have replaced
    // the good file with an empty one.
    EXPECT_EQ(FileBytes(), good);
    {
        CShop loaded(cache);
        Take(loaded, {}, 1);
        // Removed while the shop is alive, so the file can come back only through the destructor.
        fs::remove(dir + "/sdl.dat");
    } // a catalogue loaded from the file is written back at exit
    EXPECT_EQ(FileBytes(), good);
}

TEST_F(ShopCatalogue, Message85TakesKindZeroOnly)
{
    CShop shop(cache);
    ob2test::OutMessage other = ob2test::MakeShopCatalogueMessage(ob2test::MakeSampleShopCatalogue(3), 0);
    // The payload starts with the u16 message number, so index 2 is the kind byte.
    other.payload[2] = 1; // another kind: not the catalogue
    CInPacket in = Received(other);
    // No purchase reader is installed here, so the rest of the message stays unread and the shop
    // is not touched.
    EXPECT_EQ(OnShopBuyResult(in), 0);
    EXPECT_EQ(shop.m_items.GetCount(), 0u);

    CInPacket catalogue = Received(ob2test::MakeShopCatalogueMessage(ob2test::MakeSampleShopCatalogue(3), 0));
    // The handler is given only the packet and reaches the shop above as the singleton instance.
    OnShopBuyResult(catalogue);
    EXPECT_EQ(shop.m_items.GetCount(), 3u);
}

TEST_F(ShopCatalogue, CrcAndSectionMatchPython)
{
    const ob2test::ShopCatalogue c = ob2test::MakeSampleShopCatalogue(25);
    const ob2test::OutMessage m = ob2test::MakeShopCatalogueMessage(c, 0);
    ASSERT_EQ(m.sections.size(), 1u);
    // The section is the last thing in the payload, so it runs from its offset to the end.
    const Bytes packed(m.payload.begin() + m.sections[0].at, m.payload.end());

    CShop shop(cache);
    Take(shop, c);
    // The section as kept: a table of one entry (offset 22 from the
    // packet's first byte, packed and plain sizes), then the packed bytes.
    const std::string crc = Python("import sys, struct, crcmod\n"
                                   "f = crcmod.mkCrcFun(0x104C11DB7, initCrc=0, rev=False, xorOut=0)\n"
                                   "packed = open(sys.argv[1], 'rb').read()\n"
                                   "table = struct.pack('<IIII', 1, 22, len(packed), " +
                                       std::to_string(m.sections[0].plain) + ")\n"
                                   "print(f(table + packed))\n",
                                   packed);
    // The script's CRC-32 is unreflected, starts at 0 and has no final inversion, so zlib's usual
    // crc32 would give another number. The newline is the one Python's print adds.
    EXPECT_EQ(crc, std::to_string(shop.GetCatalogueCrc()) + "\n");
    // What a server computes for the catalogue it sends.
    EXPECT_EQ(shop.GetCatalogueCrc(), ob2test::ShopSectionCrc(ob2test::WriteShopCatalogue(c)));

    const Bytes plain = ob2test::WriteShopCatalogue(c);
    // The scripts return a length and a SHA-256 digest, which spares passing binary data through
    // standard output.
    const std::string inflated = Python("import sys, zlib, hashlib\n"
                                        "d = zlib.decompress(open(sys.argv[1], 'rb').read())\n"
                                        "print(len(d), hashlib.sha256(d).hexdigest())\n",
                                        packed);
    const std::string expected = Python("import sys, hashlib\n"
                                        "d = open(sys.argv[1], 'rb').read()\n"
                                        "print(len(d), hashlib.sha256(d).hexdigest())\n",
                                        plain);
    // If neither script ran, both outputs would be empty and the next comparison would pass.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(inflated, expected);
}

// A catalogue that Python's struct and zlib built apart from the test
// server's writers: the 85 message's body, its section packed by zlib; the
// client reads the product, the accessory, the category with its group,
// the package and the recommendation from it.
TEST_F(ShopCatalogue, ASectionPythonBuiltIsRead)
{
    // The script writes the layout by hand: 4001 is the key, 770100 the item code, and the
    // quantity 3 at 142 makes the product count-based. It gives 18 texts, and the tenth must land
    // in slot 10. The advertisements and the second recommendation array are written as bare zero
    // counts.
    const std::string out = Python(R"(import struct, zlib
def s(t):
    b = t.encode('utf-16-le')
    return struct.pack('<H', len(b) // 2) + b
block = bytearray(226)
struct.pack_into('<II', block, 0, 4001, 770100)
struct.pack_into('<8H', block, 24, 2024, 1, 0, 1, 0, 0, 0, 0)
struct.pack_into('<8H', block, 40, 2030, 12, 0, 31, 23, 59, 0, 0)
struct.pack_into('<H', block, 88, ord('O'))
struct.pack_into('<H', block, 96, ord('L'))
struct.pack_into('<I', block, 126, 2500)
struct.pack_into('<I', block, 142, 3)
texts = ['파이썬 쿠폰', '', '', '', '', 'py_icon', '', '', '', '장'] + [''] * 8
plain = struct.pack('<I', 1) + bytes(block) + b''.join(s(t) for t in texts)
plain += struct.pack('<I', 1) + struct.pack('<IHHHBB', 770100, 4, 7, 9, 1, 0) + struct.pack('<34h', *range(-17, 17))
plain += struct.pack('<I', 1) + struct.pack('<I', 7) + s('파이썬') + struct.pack('<IIHH', 3, 2, ord('N'), 0) + struct.pack('<4I', 1, 2, 3, 4)
plain += struct.pack('<I', 1) + struct.pack('<I', 1) + struct.pack('<5I', 7, 4001, 9, 1, 3)
plain += struct.pack('<I', 1) + struct.pack('<IB', 4002, 1) + struct.pack('<I', 4001)
plain += struct.pack('<I', 0)
plain += struct.pack('<I', 1) + struct.pack('<I', 1) + struct.pack('<II', 4001, 5)
plain += struct.pack('<I', 0)
print(len(plain), zlib.compress(plain).hex())
)",
                                   {});
    std::istringstream words(out);
    std::uint32_t plainSize = 0;
    std::string packedHex;
    ASSERT_TRUE(words >> plainSize >> packedHex) << out;
    Bytes packed;
    // Two hex digits make one byte; the bound keeps a trailing single digit from being read as a
    // pair.
    for (std::size_t i = 0; i + 1 < packedHex.size(); i += 2)
        packed.push_back(static_cast<std::uint8_t>(std::stoi(packedHex.substr(i, 2), nullptr, 16)));
    ob2test::OutMessage m = ob2test::OutMessage::Make(85, {0, 0});
    // The entry must be added before the bytes, since its offset is the payload's size at this
    // point.
    m.sections.push_back({static_cast<std::uint32_t>(m.payload.size()), static_cast<std::uint32_t>(packed.size()), plainSize});
    m.payload.insert(m.payload.end(), packed.begin(), packed.end());
    CShop shop(cache);
    CInPacket in = Received(m);
    ASSERT_EQ(in.ReadU8(), CShop::kCatalogueKind);
    shop.OnCatalogue(in);

    ASSERT_EQ(shop.m_items.GetCount(), 1u);
    const OBItemInfo* p = shop.FindItemInfo(4001);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->itemCode, 770100);
    EXPECT_EQ(p->saleState, u'O');
    EXPECT_EQ(p->kind, u'L');
    EXPECT_TRUE(p->countBased);
    EXPECT_EQ(p->saleEnd.wYear, 2030);
    EXPECT_EQ(p->saleEnd.wDay, 31);
    EXPECT_TRUE(p->GetName() == ZXStringW(u"파이썬 쿠폰"));
    EXPECT_TRUE(p->GetIconName() == ZXStringW(u"py_icon"));
    EXPECT_TRUE(p->texts[10] == ZXStringW(u"장"));
    const OBAccessoryItemInfo* a = shop.m_accessories.Lookup(770100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->values3[0], 4);
    EXPECT_TRUE(a->raise);
    EXPECT_FALSE(a->limit);
    EXPECT_EQ(a->values[0], -17);
    // range(-17, 17) excludes its end, so the 34 values run from -17 to 16.
    EXPECT_EQ(a->values[33], 16);
    const OBItemCategoryInfo* k = shop.m_categories.Lookup(7);
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->name == ZXStringW(u"파이썬"));
    EXPECT_EQ(k->parent, 3u);
    EXPECT_EQ(k->SortLetter(), u'N');
    EXPECT_EQ(k->values[3], 4u);
    const OBCategoryItems* g = shop.m_itemsByCategory.Lookup(7);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->Lookup(4001), nullptr);
    EXPECT_EQ(g->Lookup(4001)->score, 9u);
    ASSERT_NE(shop.m_packages.Lookup(4002), nullptr);
    EXPECT_EQ(Keys(shop.m_packages.Lookup(4002)->products), (std::vector<std::int32_t> {4001}));
    EXPECT_EQ(shop.m_ads.GetCount(), 0);
    ASSERT_EQ(shop.m_recommendA.size(), 1u);
    EXPECT_EQ(shop.m_recommendA[0].begin()->a, 4001u);
    EXPECT_EQ(shop.m_recommendA[0].begin()->b, 5u);
    EXPECT_TRUE(shop.m_recommendB.empty());
}

TEST_F(ShopCatalogue, AStoppedWriteLeavesTheOldFileWhole)
{
    const std::string path = dir + "/sdl.dat";
    const Bytes oldBytes(1000, 0x11);
    ASSERT_TRUE(ReplaceFileWhole(path, oldBytes.data(), oldBytes.size()));
    // 8 MiB make the write long enough for some of the kills to land in the middle of it.
    const Bytes newBytes(8 << 20, 0x22);
    // Children killed at different points of a large write: the file is the
    // old one or the new one, never a mixture or a part.
    for (int delayUs : {0, 200, 2000, 20000}) {
        ChildProcess child([&] {
            ReplaceFileWhole(path, newBytes.data(), newBytes.size());
            // Keeps the child alive once its write is done, so that even the longest delay ends in
            // a kill and not in a normal exit.
            WaitToBeKilled();
        });
        ASSERT_TRUE(child.Started());
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        child.Kill();
        // The child has to be gone before the file is read, or it might still be changing it.
        child.Wait();
        const Bytes now = FileBytes();
        EXPECT_TRUE(now == oldBytes || now == newBytes) << delayUs << " us: " << now.size() << " bytes";
        // Puts the old file back, as the child may have finished its write. This replacement must
        // also succeed with whatever the killed child left in the folder.
        ASSERT_TRUE(ReplaceFileWhole(path, oldBytes.data(), oldBytes.size()));
    }
}

TEST_F(ShopCatalogue, AProductCutInItsTextsIsNotKept)
{
    ob2test::ShopCatalogue c = ob2test::MakeSampleShopCatalogue(2);
    c.accessories.clear(), c.categories.clear(), c.groups.clear(), c.packages.clear(), c.ads.clear();
    c.recommendA.clear(), c.recommendB.clear();
    Bytes plain = ob2test::WriteShopCatalogue(c);
    // The seven emptied blocks end the section with 7 * 4 = 28 count bytes. Cutting one byte more
    // removes the end of the second product's last text.
    plain.resize(plain.size() - 7 * 4 - 1); // into the second product's last text
    CShop shop(cache);
    EXPECT_THROW(TakeSection(shop, plain), ZException);
    EXPECT_NE(shop.FindItemInfo(1000), nullptr);
    // Its block and nearly all its texts were read, but a product enters the map only once it is
    // complete.
    EXPECT_EQ(shop.FindItemInfo(1001), nullptr);
    EXPECT_EQ(shop.m_items.GetCount(), 1u);
}
