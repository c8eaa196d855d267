// The server's shop catalogue and safety-lock messages.
#include "tools/testserver/shop/shopmessages.h"

#include <cstring>

namespace ob2test {

namespace {
// Turns a ShopCatalogue into the bytes of message 85, computes the checksum that identifies those
// bytes, and fills message 180. WriteShopCatalogue writes eight blocks in a fixed order, each
// opened by a u32 count; products are laid out in a fixed buffer, low byte first, while the rest
// goes straight through a Writer. MakeShopCatalogueMessage and ShopSectionCrc pack the plain bytes
// through the same AppendCompressed call, so a checksum matches a sent catalogue only when both
// start from the same plain bytes.
void Put(std::uint8_t* p, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Eight words take 16 bytes, so a time put at 24 ends where the one at 40 begins.
void PutTime(std::uint8_t* p, const std::array<std::uint16_t, 8>& t)
{
    for (int i = 0; i < 8; ++i)
        Put(p + 2 * i, t[i], 2);
}
void PutRecommendations(Writer& w, const std::vector<ShopRecommendList>& lists)
{
    w.U32(static_cast<std::uint32_t>(lists.size()));
    for (const ShopRecommendList& l : lists) {
        // An empty inner list still writes its zero count, so the lists after it keep their
        // positions.
        w.U32(static_cast<std::uint32_t>(l.size()));
        for (const auto& [a, b] : l)
            w.U32(a).U32(b);
    }
}
} // namespace

Bytes WriteShopCatalogue(const ShopCatalogue& c)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(c.products.size()));
    for (const ShopProduct& p : c.products) {
        // Starts zeroed because the offsets below leave gaps, and the whole block is sent, gaps
        // included.
        std::uint8_t block[226] = {};
        Put(block, p.id, 4);
        Put(block + 4, p.itemCode, 4);
        PutTime(block + 24, p.saleStart);
        PutTime(block + 40, p.saleEnd);
        Put(block + 88, p.saleState, 2);
        Put(block + 92, p.owner, 2);
        Put(block + 96, p.currency, 2);
        Put(block + 100, p.useClass, 2);
        Put(block + 126, p.price, 4);
        Put(block + 142, p.quantity, 4);
        Put(block + 162, p.itemKind, 2);
        Put(block + 166, p.holdingLimit, 4);
        Put(block + 186, p.accessoryKind, 4);
        // Ten units end at 104 + 2 * 10 = 124, so a longer code is cut before it can reach the
        // price at 126; a shorter one is followed by zeros.
        for (std::size_t i = 0; i < p.billing.size() && i < 10; ++i)
            Put(block + 104 + 2 * i, p.billing[i], 2);
        w.Raw(block, sizeof block);
        for (const std::u16string& t : p.texts)
            w.Str(t);
    }
    w.U32(static_cast<std::uint32_t>(c.accessories.size()));
    for (const ShopAccessory& a : c.accessories) {
        // With the 34 values that follow, an accessory takes 12 + 68 = 80 bytes.
        w.U32(a.itemCode).U16(a.words[0]).U16(a.words[1]).U16(a.words[2]).U8(a.raise).U8(a.limit);
        for (std::int16_t v : a.values)
            w.U16(static_cast<std::uint16_t>(v));
    }
    w.U32(static_cast<std::uint32_t>(c.categories.size()));
    for (const ShopCategory& k : c.categories) {
        w.U32(k.id).Str(k.name).U32(k.parent).U32(k.second).U16(k.sortLetter).U16(0);
        for (std::uint32_t v : k.values)
            w.U32(v);
    }
    w.U32(static_cast<std::uint32_t>(c.groups.size()));
    for (const auto& g : c.groups) {
        w.U32(static_cast<std::uint32_t>(g.size()));
        for (const ShopCategoryEntry& e : g)
            w.U32(e.category).U32(e.product).U32(e.score).U32(e.listed).U32(e.weight);
    }
    w.U32(static_cast<std::uint32_t>(c.packages.size()));
    for (const ShopPackage& p : c.packages) {
        w.U32(p.id).U8(static_cast<std::uint8_t>(p.products.size()));
        for (std::uint32_t id : p.products)
            w.U32(id);
    }
    w.U32(static_cast<std::uint32_t>(c.ads.size()));
    for (const ShopAd& a : c.ads) {
        w.U32(a.a).U32(a.b).Str(a.text).U32(a.c).U32(a.d).Raw(a.date1.data(), 16).Raw(a.date2.data(), 16);
        for (std::uint32_t v : a.values)
            w.U32(v);
        w.Str(a.text2);
    }
    PutRecommendations(w, c.recommendA);
    PutRecommendations(w, c.recommendB);
    return w.bytes();
}

OutMessage MakeShopCatalogueMessage(const ShopCatalogue& c, std::uint8_t flag)
{
    Writer w;
    w.U8(0).U8(flag);
    OutMessage m = OutMessage::Make(85, w.bytes());
    // With a non-zero flag the message ends after the flag, and the catalogue is not even written
    // out.
    if (flag == 0)
        m.AppendCompressed(WriteShopCatalogue(c));
    return m;
}

ShopCatalogue MakeSampleShopCatalogue(std::uint32_t products)
{
    ShopCatalogue c;
    for (std::uint32_t i = 0; i < products; ++i) {
        ShopProduct p;
        p.id = 1000 + i;
        // The division comes first, so neighbours share an item code: products 0 and 1 get 500000,
        // 2 and 3 get 500010.
        p.itemCode = 500000 + i / 2 * 10;
        p.saleStart = {2024, 1, 0, 1, 0, 0, 0, 0};
        p.saleEnd = {2030, 12, 0, 31, 23, 59, 0, 0};
        p.currency = i % 3 ? u'C' : u'L';
        p.price = 100 + i;
        p.quantity = i % 2 ? 5 : 0;
        p.texts[0] = u"상품 " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        p.texts[5] = u"icon" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
        p.texts[9] = u"개"; // wire text 9 is slot 10, the unit word
        c.products.push_back(p);
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        ShopAccessory a;
        a.itemCode = 600000 + i;
        a.words = {static_cast<std::uint16_t>(i), 7, 9};
        a.raise = i == 1;
        a.limit = i == 2;
        // The sum is unsigned and wraps below zero; the cast to 16 bits brings the sign back. For
        // i = 2 the values run from -20 (k = 0) to 33 * 3 - 20 = 79.
        for (std::size_t k = 0; k < a.values.size(); ++k)
            a.values[k] = static_cast<std::int16_t>(k * (i + 1) - 20);
        c.accessories.push_back(a);
    }
    c.categories = {{1, u"의류", 0, 5, u'P', {1, 2, 3, 4}}, {2, u"소모품", 11, 6, u'N', {5, 6, 7, 8}}};
    // The ids in the blocks from here on are fixed at 1000 to 1003, so they all name a product
    // only when at least four were asked for.
    c.groups = {{{1, 1000, 9, 1, 3}, {1, 1001, 8, 0, 2}}, {{2, 1002, 7, 1, 1}}};
    c.packages = {{1003, {1000, 1001}}};
    ShopAd ad;
    ad.a = 1;
    ad.text = u"banner";
    ad.date1[0] = 0xE8;
    ad.values = {1, 2, 3, 4};
    ad.text2 = u"http://127.0.0.1/ad";
    c.ads = {ad};
    c.recommendA = {{{1000, 1}, {1001, 2}}, {}};
    c.recommendB = {{{1002, 3}}};
    return c;
}

std::uint32_t ShopCatalogueCrc(const std::uint8_t* p, std::size_t n)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Each byte enters at the top of the register. The single byte 0x01 is shifted up to
        // 0x80000000 in seven rounds, and the eighth gives 0x04C11DB7. Empty input gives 0, and so
        // does input made only of zero bytes.
        crc ^= std::uint32_t(p[i]) << 24;
        for (int b = 0; b < 8; ++b)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

std::uint32_t ShopSectionCrc(const Bytes& plainCatalogue)
{
    // The checksum covers packed bytes, so a change in how sections are compressed changes it even
    // for an equal catalogue.
    OutMessage section;
    section.AppendCompressed(plainCatalogue);
    const Bytes body = BuildBody(section);
    return ShopCatalogueCrc(body.data(), body.size());
}

OutMessage MakeSafetyLockMessage(std::uint8_t kind, std::uint8_t result, const SafetyLockState& s, const Bytes& tail)
{
    Writer w;
    w.U8(kind).U8(result);
    // The state record takes 13 bytes. The tail follows it without a length, so its layout is up
    // to the caller.
    w.U8(s.enabled).U8(s.released).U8(s.wrongCount).U32(s.restrictSeconds).U32(s.functionMask);
    w.U8(s.stateByte).U8(s.stateFlag).Raw(tail);
    return OutMessage::Make(180, w.bytes());
}

} // namespace ob2test
