// The test server's item shop road: the equivalence list, the catalogue
// by the client's CRC, and which 89 {1} it answers.
#include "tools/testserver/shop/shoproad.h"

#include "tools/testserver/login/accountlobby.h"
#include "tools/testserver/shop/shopmessages.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ob2test {
namespace {

Bytes ShopU32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }
std::uint16_t ShopIdOf(Answer const& a) { return std::uint16_t(a.message.payload[0] | a.message.payload[1] << 8); }

struct ShopFixture {
    int behind = 0;
    std::vector<std::string> lines;
    Responder respond;
    Account account;
    ShopFixture()
    {
        CatalogueProduct p;
        p.id = 41001;
        p.itemCode = 410100;
        p.billing = u"SH410100";
        account.products = {p};
        account.categories = {{1, u"의류", u"Clothes", 0}};
        respond = WithShopScreen(
            [this](InMessage const&, std::function<void(std::string const&)> const&) {
                ++behind;
                return std::vector<Answer> {};
            },
            account);
    }
    std::vector<Answer> Say(std::uint16_t id, Bytes fields)
    {
        InMessage m;
        m.id = id;
        m.fields = std::move(fields);
        return respond(m, [this](std::string const& l) { lines.push_back(l); });
    }
};

} // namespace

TEST(ShopRoad, TheCatalogueByCrcAndThePoolsOfTheShopsScreens)
{
    ShopFixture f;
    auto ex = f.Say(87, {});
    ASSERT_EQ(ex.size(), 1u);
    EXPECT_EQ(ShopIdOf(ex[0]), 87);
    // A stale CRC gets the catalogue (flag 0), the current one "unchanged".
    Bytes stale {0};
    Bytes crc = ShopU32(0x12345678);
    stale.insert(stale.end(), crc.begin(), crc.end());
    auto full = f.Say(86, stale);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(ShopIdOf(full[0]), 85);
    EXPECT_EQ(full[0].message.payload.at(2), 0);
    EXPECT_EQ(full[0].message.payload.at(3), 0);
    Bytes current {0};
    Bytes now = ShopU32(ShopSectionCrc(CatalogueSection(f.account)));
    current.insert(current.end(), now.begin(), now.end());
    auto same = f.Say(86, current);
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0].message.payload.size(), 4u) << "id, kind 0, flag 1";
    EXPECT_EQ(same[0].message.payload.at(3), 1);
    // The shop's 89 {1} right after its 86, and my items' after a 215.
    EXPECT_EQ(f.Say(89, {1}).size(), 1u);
    f.Say(112, ShopU32(0));
    f.Say(215, {});
    EXPECT_EQ(f.Say(89, {1}).size(), 1u);
    EXPECT_EQ(f.behind, 2);
    // A lobby entry ends the shop's use: its 89 {1} goes on.
    f.Say(215, {});
    f.Say(296, {});
    EXPECT_TRUE(f.Say(89, {1}).empty());
    f.Say(215, {});
    EXPECT_TRUE(f.Say(89, {1}).empty());
    EXPECT_EQ(f.behind, 7); // 215, 296, 89, 215, 89 went on
    // A purchase's 86 is not the catalogue's.
    f.Say(86, {2, 1, 0, 0, 0});
    EXPECT_EQ(f.behind, 8);
}

TEST(ShopRoad, ThePoolsAnswerKeepsTheItemsOnPlayersAndTheSkills)
{
    // The client replaces its whole pool with the answer: the items on
    // players must be in it, or the shop's owned pages lose them.
    ShopFixture f;
    AccountPlayerItem worn;
    worn.player = 1030;
    worn.serial = 74010;
    worn.itemCode = 374100;
    f.account.playerItems = {worn};
    f.account.skills = {{700500, 2}};
    f.respond = WithShopScreen([](InMessage const&, std::function<void(std::string const&)> const&) {
        return std::vector<Answer> {};
    }, f.account);
    f.Say(86, {0, 0, 0, 0, 0});
    auto pools = f.Say(89, {1});
    ASSERT_EQ(pools.size(), 1u);
    Bytes const& b = pools[0].message.payload;
    const auto u16 = [&](std::size_t at) { return std::uint32_t(b.at(at) | b.at(at + 1) << 8); };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    // id, the 16-byte clock, the sub-code 1, then no gifts, no held items,
    // none in use: the items on players.
    ASSERT_EQ(b.at(18), 1);
    EXPECT_EQ(u16(19), 0u);
    EXPECT_EQ(u16(21), 0u);
    EXPECT_EQ(u16(23), 0u);
    ASSERT_EQ(u16(25), 1u);
    EXPECT_EQ(u32(27), 1030u);
    EXPECT_EQ(u32(31), 74010u);
    EXPECT_EQ(u32(35), 374100u);
    // 64 bytes a player item, the shared pool's five empty counts, the skills.
    const std::size_t skills = 27 + 64 + 10;
    ASSERT_EQ(u16(skills), 1u);
    EXPECT_EQ(u32(skills + 2), 700500u);
    EXPECT_EQ(u16(skills + 6), 2u);
    EXPECT_EQ(b.size(), skills + 2 + 8);
}

TEST(ShopRoad, TheLeagueContextCarriesTheHonourPointsOfTheUserRecord)
{
    // The main pane's balance reads the league context, the honour shop's
    // the user record: the two say the same number.
    Account a;
    a.honourPoints = 1234567;
    EXPECT_EQ(AccountLeagueContext(a, 0).gp, 1234567u);
}

} // namespace ob2test

namespace ob2test {

// The account's catalogue files each product under every category it names
// (one group a category: the client keys its groups by their entries'
// category), ranks it by what it sold, lists an unfiled product nowhere,
// and carries the topics' levels and letter, the sale starts and the ads.
TEST(ShopRoad, TheCatalogueFilesEachProductUnderItsCategories)
{
    std::string error;
    const auto a = ParseAccount(R"(<account user="1">
  <product id="1" category="2 48101" sold="7" start="2026 12 10" code="100" billing="B1" name="a"/>
  <product id="2" category="1" code="200" billing="B2" name="b"/>
  <product id="3" code="300" billing="B3" name="c"/>
  <product id="4" category="2" sold="3" code="400" billing="B4" name="d"/>
  <category id="1" name="x" parent="0"/>
  <category id="2" name="y" parent="0"/>
  <category id="48101" name="t" parent="11" low="3" high="20" letter="N"/>
  <category id="9" name="empty" parent="0"/>
  <shopad tab="10" seconds="5" caption="sale" low="1" high="50"/>
  <shopad tab="2" product="4" seconds="8" caption="d" picture="http://127.0.0.1/d.png" on="0" start="2026 12 1 9 30 0" end="2027 1 31"/>
</account>)", error);
    ASSERT_TRUE(a) << error;
    const ShopCatalogue c = AccountCatalogue(*a);
    std::vector<std::vector<std::array<std::uint32_t, 3>>> groups;
    for (const auto& g : c.groups) {
        groups.emplace_back();
        for (const ShopCategoryEntry& e : g) {
            EXPECT_EQ(e.listed, 1u) << e.product;
            groups.back().push_back({e.category, e.product, e.weight});
        }
    }
    const std::vector<std::vector<std::array<std::uint32_t, 3>>> want = {
        {{1, 2, 1}}, {{2, 1, 7}, {2, 4, 3}}, {{48101, 1, 7}}};
    EXPECT_EQ(groups, want);
    ASSERT_EQ(c.categories.size(), 4u);
    EXPECT_EQ(c.categories[2].values, (std::array<std::uint32_t, 4> {3, 20, 0, 0}));
    EXPECT_EQ(c.categories[2].sortLetter, u'N');
    EXPECT_EQ(c.categories[2].parent, 11u);
    EXPECT_EQ(c.categories[0].values, (std::array<std::uint32_t, 4> {}));
    ASSERT_EQ(c.products.size(), 4u);
    // The category text (slot 8) the client's my-items tabs match: the tab
    // categories only, not the topic.
    EXPECT_EQ(c.products[0].texts[8], u"2");
    EXPECT_EQ(c.products[1].texts[8], u"1");
    EXPECT_EQ(c.products[2].texts[8], u"");
    EXPECT_EQ(c.products[0].saleStart, (std::array<std::uint16_t, 8> {2026, 12, 0, 10, 0, 0, 0, 0}));
    EXPECT_EQ(c.products[1].saleStart, (std::array<std::uint16_t, 8> {2026, 1, 4, 1, 0, 0, 0, 0}));
    ASSERT_EQ(c.ads.size(), 2u);
    EXPECT_EQ(c.ads[0].b, 10u);
    EXPECT_EQ(c.ads[0].c, 0u);
    EXPECT_EQ(c.ads[0].d, 5u);
    EXPECT_EQ(c.ads[0].text, u"sale");
    EXPECT_TRUE(c.ads[0].text2.empty());
    EXPECT_EQ(c.ads[0].values, (std::array<std::uint32_t, 4> {1, 50, 1, 0}));
    EXPECT_EQ(c.ads[1].b, 2u);
    EXPECT_EQ(c.ads[1].c, 4u);
    EXPECT_EQ(c.ads[1].d, 8u);
    EXPECT_EQ(c.ads[1].values, (std::array<std::uint32_t, 4> {0, 999, 0, 0}));
    EXPECT_EQ(c.ads[1].text2, u"http://127.0.0.1/d.png");
    // SYSTEMTIME words, little-endian: 2026-12-01 09:30:00.
    const std::array<std::uint8_t, 16> start = {0xEA, 0x07, 12, 0, 0, 0, 1, 0, 9, 0, 30, 0, 0, 0, 0, 0};
    EXPECT_EQ(c.ads[1].date1, start);
    EXPECT_EQ(c.ads[1].date2[0] | c.ads[1].date2[1] << 8, 2027);
    // A date of fewer than three numbers, or with more than a date holds,
    // does not load.
    for (const char* date : {"2026 12", "2026 12 1 9 30 0 7", "soon"}) {
        const std::string xml = std::string(R"(<account user="1"><product id="1" code="1" start=")") + date + R"("/></account>)";
        EXPECT_FALSE(ParseAccount(xml, error)) << date;
    }
}

// The catalogue's second text is the item's description, shown beside its
// name in the shop, the gift box and the reward tooltips of a Korean client;
// the third to fifth fill the shop dialog's three sections (what it does,
// its period and cautions, how to use it), which stand empty under their
// titles without them: every sample product has all four, in Korean.
TEST(ShopRoad, EverySampleProductIsDescribedInKorean)
{
    const char* top = std::getenv("OB2_SOURCE_DIR");
    ASSERT_NE(top, nullptr);
    for (const char* file : {"account.xml", "guest.xml", "quickstart.xml", "training.xml"}) {
        std::string error;
        const auto a = LoadAccount(std::string(top) + "/data/sample/server/" + file, error);
        ASSERT_TRUE(a) << file << ": " << error;
        const ShopCatalogue c = AccountCatalogue(*a);
        ASSERT_FALSE(c.products.empty()) << file;
        for (const ShopProduct& p : c.products) {
            for (int slot = 1; slot <= 4; ++slot) {
                const std::u16string& d = p.texts[slot];
                const bool hangul = std::any_of(d.begin(), d.end(), [](char16_t ch) { return ch >= 0xAC00 && ch <= 0xD7A3; });
                const bool latin = std::any_of(d.begin(), d.end(), [](char16_t ch) {
                    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
                });
                EXPECT_TRUE(hangul && !latin) << file << ": product " << p.id << ", text " << slot;
            }
        }
    }
}

// The level-up popup shows the next level's reward by its product's
// picture, with the table's text: each record of the sample table names a
// product of the sample catalogue and is written in Korean.
TEST(ShopRoad, EveryLevelUpRewardIsASampleProduct)
{
    const char* top = std::getenv("OB2_SOURCE_DIR");
    ASSERT_NE(top, nullptr);
    std::string error;
    const auto a = LoadAccount(std::string(top) + "/data/sample/server/account.xml", error);
    ASSERT_TRUE(a) << error;
    const ShopCatalogue c = AccountCatalogue(*a);
    std::ifstream table(std::string(top) + "/data/sample/db/LevelUpReward2.db");
    ASSERT_TRUE(table) << "LevelUpReward2.db";
    std::string line;
    int records = 0;
    while (std::getline(table, line)) {
        if (line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::size_t a1 = line.find('|'), a2 = line.find('|', a1 + 1);
        ASSERT_NE(a2, std::string::npos) << line;
        const std::uint32_t product = static_cast<std::uint32_t>(std::stoul(line.substr(a1 + 1, a2 - a1 - 1)));
        EXPECT_TRUE(std::any_of(c.products.begin(), c.products.end(),
                                [&](const ShopProduct& p) { return p.id == product; }))
            << "level " << line.substr(0, a1) << ": product " << product;
        const std::string text = line.substr(a2 + 1);
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); }))
            << "level " << line.substr(0, a1) << ": " << text;
        ++records;
    }
    EXPECT_GT(records, 0);
}

} // namespace ob2test
