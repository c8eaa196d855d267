#pragma once
// The server's shop catalogue (message 85, kind 0) and safety-lock messages
// (180), written field by field on their own so that a fault in the
// client's readers cannot hide behind the same fault here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/core/wire.h"

namespace ob2test {

struct ShopProduct {
    std::uint32_t id = 0, itemCode = 0;
    std::array<std::uint16_t, 8> saleStart {}, saleEnd {}; // year, month, weekday, day, h, m, s, ms
    char16_t saleState = u'O', currency = u'C';
    char16_t owner = 0; // 'A': bought for the account (the shared pool)
    std::uint32_t price = 0;
    std::uint32_t quantity = 0; // units granted; non-zero: a count-based item
    std::uint32_t holdingLimit = 0; // at 166: no purchase while this many are held
    char16_t useClass = 0;          // at 100: 'P' worn by players
    std::u16string billing;     // the billing code (up to 10 characters); none: not for sale in the shop
    std::uint32_t accessoryKind = 0; // 1 to 14 for an accessory
    char16_t itemKind = 0;           // at 162: 'Y' (89) a package
    std::array<std::u16string, 18> texts; // slots 0-8 and 10-18 in wire order
};
struct ShopAccessory {
    std::uint32_t itemCode = 0;
    std::array<std::uint16_t, 3> words {};
    std::uint8_t raise = 0, limit = 0;
    std::array<std::int16_t, 34> values {};
};
struct ShopCategory {
    std::uint32_t id = 0;
    std::u16string name;
    std::uint32_t parent = 0, second = 0;
    char16_t sortLetter = u'A';
    std::array<std::uint32_t, 4> values {};
};
struct ShopCategoryEntry { std::uint32_t category = 0, product = 0, score = 0, listed = 0, weight = 0; };
struct ShopPackage { std::uint32_t id = 0; std::vector<std::uint32_t> products; };
struct ShopAd {
    std::uint32_t a = 0, b = 0;
    std::u16string text;
    std::uint32_t c = 0, d = 0;
    std::array<std::uint8_t, 16> date1 {}, date2 {};
    std::array<std::uint32_t, 4> values {};
    std::u16string text2;
};
using ShopRecommendList = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

struct ShopCatalogue {
    std::vector<ShopProduct> products;
    std::vector<ShopAccessory> accessories;
    std::vector<ShopCategory> categories;
    std::vector<std::vector<ShopCategoryEntry>> groups;
    std::vector<ShopPackage> packages;
    std::vector<ShopAd> ads;
    std::vector<ShopRecommendList> recommendA, recommendB;
};

// The catalogue's eight blocks, uncompressed.
Bytes WriteShopCatalogue(const ShopCatalogue& c);
// Message 85 kind 0: the flag, then (flag 0) the catalogue as one
// compressed section.
OutMessage MakeShopCatalogueMessage(const ShopCatalogue& c, std::uint8_t flag);
// A catalogue of `products` products with a few of every other block.
ShopCatalogue MakeSampleShopCatalogue(std::uint32_t products);
// CRC-32, polynomial 0x04C11DB7, most significant bit first, initial value
// 0, no final inversion.
std::uint32_t ShopCatalogueCrc(const std::uint8_t* p, std::size_t n);
// The catalogue CRC a client holds for the catalogue's plain blocks: the
// CRC above over the section as it keeps it, the compressed-section table
// of its one section and the packed bytes.
std::uint32_t ShopSectionCrc(const Bytes& plainCatalogue);

// Message 180's state record.
struct SafetyLockState {
    std::uint8_t enabled = 0, released = 0, wrongCount = 0;
    std::uint32_t restrictSeconds = 0, functionMask = 0;
    std::uint8_t stateByte = 0, stateFlag = 0;
};
// Message 180: kind, result, the state record, then `tail` (the string of
// kinds 6 and 7, the number of kind 9).
OutMessage MakeSafetyLockMessage(std::uint8_t kind, std::uint8_t result, const SafetyLockState& s,
                                 const Bytes& tail = {});

} // namespace ob2test
