// A product's texts on the wire, its text slots, its price text and the
// equality of two products.
#include "client/data/managers/shop.h"

#include "client/ui/common/handlertest_util.h"
#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks a product's texts by writing them to a packet and reading them back, whole or cut short,
// and checks the price text and equality on blocks filled by hand. The helpers write fields at
// byte offsets, and the product with a different text in each slot makes a misplaced slot show up
// as a wrong string.
std::u16string U(const ZXStringW& s) { return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength())); }

void Put32(OBItemInfo& p, int at, std::int32_t v) { std::memcpy(p.block + at, &v, 4); }
void PutLetter(OBItemInfo& p, int at, char16_t c)
{
    // Low byte first, the order in which SProductFields::Letter puts the two bytes together again.
    p.block[at] = static_cast<std::uint8_t>(c & 0xFF);
    p.block[at + 1] = static_cast<std::uint8_t>(c >> 8);
}

OBItemInfo WithTexts()
{
    OBItemInfo p;
    for (int i = 0; i < OBItemInfo::kTexts; ++i)
        p.texts[i] = ZXStringW::Formatted(u"text%d", i);
    return p;
}

} // namespace

TEST(ShopItemTexts, TextsRoundTripAndSlotNineStaysOffTheWire)
{
    const OBItemInfo sent = WithTexts();
    CSendPacket out;
    sent.WriteTexts(out);
    // Eighteen strings of six or seven characters.
    std::uint32_t expected = 0;
    // A string costs a two-byte length and two bytes per character: text0 takes 12 bytes and
    // text10 takes 14.
    for (int i = 0; i < OBItemInfo::kTexts; ++i)
        if (i != OBItemInfo::kUnsentText)
            expected += 2 + 2 * static_cast<std::uint32_t>(sent.texts[i].GetLength());
    EXPECT_EQ(out.GetLength(), expected);

    OBItemInfo got;
    // Set before the read, so the check below tells a slot that ReadTexts leaves alone from one
    // that it clears.
    got.texts[9] = u"kept";
    CInPacket in = CInPacket::FromPayload(out.GetPayload(), out.GetLength());
    got.ReadTexts(in);
    for (int i = 0; i < OBItemInfo::kTexts; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(U(got.texts[i]), i == 9 ? u"kept" : U(sent.texts[i]));
    }
    EXPECT_EQ(U(got.GetName()), u"text0");
    EXPECT_EQ(U(got.GetIconName()), u"text5");
    EXPECT_EQ(U(got.GetIconName2()), u"text6");
}

TEST(ShopItemTexts, ACutTextListThrowsAndKeepsTheSlotsReadBefore)
{
    const OBItemInfo sent = WithTexts();
    CSendPacket out;
    sent.WriteTexts(out);
    OBItemInfo got;
    // Cut inside the fourth string.
    const std::uint32_t cut = 3 * (2 + 2 * 5) + 3;
    // The first three strings fill 36 bytes, so the cut at 39 leaves the fourth its length and a
    // single byte of text.
    CInPacket in = CInPacket::FromPayload(out.GetPayload(), cut);
    ExpectShortRead([&] { got.ReadTexts(in); });
    EXPECT_EQ(U(got.texts[2]), u"text2");
    EXPECT_TRUE(got.texts[3].IsEmpty());
}

TEST(ShopItemTexts, SlotAccessors)
{
    OBItemInfo p = WithTexts();
    EXPECT_EQ(U(p.GetTextSlot(0)), u"text0");
    EXPECT_EQ(U(p.GetTextSlot(18)), u"text18");
    EXPECT_TRUE(p.GetTextSlot(-1).IsEmpty());
    EXPECT_TRUE(p.GetTextSlot(OBItemInfo::kTexts).IsEmpty());
    EXPECT_EQ(U(p.GetText1()), u"text1");
    EXPECT_EQ(U(p.GetText8()), u"text8");
    EXPECT_EQ(U(p.GetText14()), u"text14");
    EXPECT_EQ(U(p.GetSummaryText()), u"text16");
    // With slot 16 empty the summary falls back to slot 1.
    p.texts[16].Empty();
    EXPECT_EQ(U(p.GetSummaryText()), u"text1");
}

TEST(ShopItemTexts, PriceTextByCurrency)
{
    const struct {
        const char* name;
        char16_t currency;
        std::int32_t price;
        std::u16string text;
    } cases[] = {
        {"cash", u'C', 1500, u"1500 캐쉬"},
        {"game points", u'G', 30, u"30 GP"},
        {"league points", u'L', 7, u"7 LP"},
        {"any other letter", u'M', 0, u"0 LP"},
        {"no letter", 0, -5, u"-5 LP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OBItemInfo p;
        PutLetter(p, SProductFields::kCurrencyAt, c.currency);
        // The literal offset makes the test fail if kItemPriceAt stops pointing at this place in
        // the block.
        Put32(p, 126, c.price);
        // The product lists' price word is not the item's.
        Put32(p, 174, 999);
        EXPECT_EQ(U(p.GetPriceText()), c.text);
    }
}

TEST(ShopItemTexts, RecordsEqualOnlyWhenBlockAndTextsAgree)
{
    OBItemInfo a = WithTexts();
    Put32(a, 4, 610200);
    const OBItemInfo b = a;
    EXPECT_TRUE(ItemRecordsEqual(a, b));

    const struct {
        const char* name;
        void (*change)(OBItemInfo&);
    } changes[] = {
        {"item code", [](OBItemInfo& p) { Put32(p, 4, 610201); }},
        {"last block byte", [](OBItemInfo& p) { p.block[OBItemInfo::kBlockBytes - 1] ^= 1; }},
        {"sale end day", [](OBItemInfo& p) { p.block[40 + 6] ^= 1; }},
        {"first text", [](OBItemInfo& p) { p.texts[0] = u"other"; }},
        {"last text", [](OBItemInfo& p) { p.texts[18].Empty(); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // Each case alters a fresh copy, so one changed field alone has to make the records
        // differ.
        OBItemInfo changed = a;
        c.change(changed);
        EXPECT_FALSE(ItemRecordsEqual(a, changed));
        // Asked both ways round, since equality must not depend on which record comes first.
        EXPECT_FALSE(ItemRecordsEqual(changed, a));
    }
}
