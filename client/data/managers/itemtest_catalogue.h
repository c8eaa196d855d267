/*
 * Stands in for the process-wide item catalogue while an instance lives, and supplies a fixed
 * clock value and ready-made inventory items to go with it. The constructor registers the object
 * and the destructor unregisters it, so code that asks the global catalogue sees what was put into
 * the two maps. A code absent from them gives null.
 */
#pragma once
// An item catalogue of the tests' own, set as the process's while alive.
#include "client/data/managers/useritems.h"

#include <map>

struct TestCatalogue : IItemCatalogue
{
    std::map<std::uint32_t, SItemCatalogueEntry> items;
    std::map<std::uint32_t, SAccessoryCatalogueEntry> accessories;
    TestCatalogue() { SetItemCatalogue(this); }
    // Puts null back, not an earlier catalogue, so the lifetimes of two instances must not
    // overlap.
    ~TestCatalogue() override { SetItemCatalogue(nullptr); }
    const SItemCatalogueEntry* FindItemInfo(std::uint32_t code) const override { return FindItemInfoByCode(code); }
    const SItemCatalogueEntry* FindItemInfoByCode(std::uint32_t code) const override
    {
        auto it = items.find(code);
        return it == items.end() ? nullptr : &it->second;
    }
    const SAccessoryCatalogueEntry* FindAccessoryInfo(std::uint32_t code) const override
    {
        auto it = accessories.find(code);
        return it == accessories.end() ? nullptr : &it->second;
    }
    // Adding a code again refills the same entry. The reference stays good while more codes are
    // added, since map nodes do not move.
    SItemCatalogueEntry& Add(std::uint32_t code, bool countBased, std::int32_t type = 0)
    {
        SItemCatalogueEntry& e = items[code];
        e.itemCode = static_cast<std::int32_t>(code);
        e.type = type;
        e.countBased = countBased;
        e.texts[0] = ZXStringW(u"이름");
        e.texts[5] = ZXStringW(u"icon.tga");
        e.texts[10] = ZXStringW(u"개");
        return e;
    }
};

inline SYSTEMTIME TestNow()
{
    SYSTEMTIME t {};
    t.wYear = 2025;
    t.wMonth = 3;
    t.wDay = 10;
    t.wHour = 12;
    return t;
}

// A player's item of the pool: the player, its serial and code, usable
// until the first of January of the year.
inline OBUserPlayerInventory TestPlayerItem(std::uint32_t player, std::uint32_t serial, std::uint32_t code,
                                            int year = 2030)
{
    OBUserPlayerInventory e;
    e.Set<std::uint32_t>(0, player);
    e.Set<std::uint32_t>(4, serial);
    e.Set<std::uint32_t>(8, code);
    SYSTEMTIME expiry {};
    expiry.wYear = static_cast<WORD>(year);
    expiry.wMonth = 1;
    expiry.wDay = 1;
    e.Set<SYSTEMTIME>(28, expiry);
    e.Set<std::int32_t>(60, 1);
    return e;
}
