// The shop's try-on rules as the team screens answer them: the accessory
// kinds from the catalogue, the look from the preview record, and the
// equip refusals with the worn-decoration limit the equipment popup
// enforces.
#include "client/screens/team/parts/shoptryonrules.h"

#include "client/core/framework/zutil.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/shop.h"
#include "client/screens/team/parts/accessory.h"
#include "client/ui/common/shoptryon.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ShopTryOnRulesSuite : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterShopTryOnRules();
        // Codes 500 + kind: one accessory of each kind 1-14, model 10 x kind.
        for (int kind = 1; kind <= 14; ++kind)
            Accessory(static_cast<std::uint32_t>(500 + kind), kind);
        Accessory(602, 2); // a second paired item
        SetItemCatalogue(const_cast<IItemCatalogue*>(&shop.GetItemCatalogueView()));
    }
    void TearDown() override
    {
        SetItemCatalogue(nullptr);
        SetShopTryOnRules({});
        delete CUserItemPool::Published();
    }
    void Accessory(std::uint32_t code, int kind)
    {
        OBItemInfo p;
        p.key = static_cast<std::int32_t>(97000 + code);
        p.itemCode = static_cast<std::int32_t>(code);
        p.kind = u'C';
        p.name = ZXStringW(u"장식");
        p.saleState = u'O';
        p.saleEnd = MakeSystemTime(2100, 1, 1, 0, 0, 0, 0);
        shop.AddItemInfo(p);
        OBAccessoryItemInfo a;
        a.itemCode = code;
        a.values3[0] = static_cast<std::uint16_t>(10 * kind);
        a.values3[2] = static_cast<std::uint16_t>(kind);
        shop.m_accessories.SetAt(static_cast<std::int32_t>(code), a);
    }
    void Wear(std::uint32_t player, std::uint32_t code, std::uint32_t key)
    {
        OBUserPlayerInventory e;
        e.Set<std::uint32_t>(0, player);
        e.Set<std::uint32_t>(4, key);
        e.Set<std::uint32_t>(8, code);
        const WORD expiry[8] = {2100, 1, 0, 1, 0, 0, 0, 0};
        std::memcpy(e.bytes + 28, expiry, 16);
        e.Set<std::int32_t>(60, 1);
        CUserItemPool::GetInstance()->own.SetPlayerInventory(e);
    }
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
};

} // namespace

TEST_F(ShopTryOnRulesSuite, KindsComeFromTheCatalogue)
{
    SShopTryOnRules const& rules = ShopTryOnRules();
    ASSERT_TRUE(rules.accessory && rules.look && rules.equipRefusal);
    SShopAccessoryRule r;
    ASSERT_TRUE(rules.accessory(503, r));
    EXPECT_EQ(r.kind, 3);
    EXPECT_FALSE(r.paired);
    EXPECT_EQ(r.name, u"장식");
    ASSERT_TRUE(rules.accessory(502, r));
    EXPECT_TRUE(r.paired);
    EXPECT_FALSE(rules.accessory(999, r));
    // Positions: kind - 1; a paired kind's second item the next one.
    EXPECT_EQ(ShopTryOnPosition({3, false, {}}, false), 2);
    EXPECT_EQ(ShopTryOnPosition({2, true, {}}, true), 2);
    EXPECT_EQ(ShopTryOnPosition({3, false, {}}, true), 2);
    EXPECT_EQ(ShopTryOnPosition({0, false, {}}, false), -1);
    EXPECT_EQ(ShopTryOnPosition({15, false, {}}, false), -1);
}

TEST_F(ShopTryOnRulesSuite, TheLookCarriesTheModelsAndRaisesASecondPairedModel)
{
    ShopTryOnCodes codes {};
    codes[1] = 502;
    codes[2] = 602; // the same model of the same paired kind
    codes[4] = 505;
    const S3DPlayerLook look = ShopTryOnRules().look(codes, 1030, true);
    EXPECT_EQ(look.playerId, 1030);
    // Packed from the front, in position order.
    EXPECT_EQ(look.accessoryIds[0], 20);
    EXPECT_EQ(look.accessoryIds[1], 21);
    EXPECT_EQ(look.accessoryIds[2], 50);
    EXPECT_EQ(look.accessoryIds[3], 0);
}

TEST_F(ShopTryOnRulesSuite, EquipRefusalsFollowTheEquipmentPopupsChecks)
{
    auto refusal = [](std::uint32_t code) { return ShopTryOnRules().equipRefusal(code, 77, 1030); };
    EXPECT_EQ(refusal(503), u"");
    Wear(1030, 503, 1);
    EXPECT_NE(refusal(503).find(u"장착 하고 있습니다"), std::u16string::npos) << "a second item of a one-position kind";
    EXPECT_EQ(refusal(502), u"") << "a paired kind takes two";
    // Twelve decorative items worn (every kind but the ceremony's and the
    // trainer's): a thirteenth is refused with the enforced number.
    std::uint32_t key = 2;
    for (int kind : {1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 14})
        Wear(1030, static_cast<std::uint32_t>(500 + kind), key++);
    const std::u16string limit = refusal(602);
    EXPECT_NE(limit.find(u"<font color='red'>" + std::u16string(1, u'0' + kWornDecorativeLimit / 10) +
                         std::u16string(1, u'0' + kWornDecorativeLimit % 10) + u"</font>"),
              std::u16string::npos)
        << std::string(limit.begin(), limit.end());
    EXPECT_EQ(kWornDecorativeLimit, 12);
    // Another player wears nothing.
    EXPECT_EQ(ShopTryOnRules().equipRefusal(602, 78, 1031), u"");
}
