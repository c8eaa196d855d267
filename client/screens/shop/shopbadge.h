#pragma once
// The shop's badge rule: which badge an item shows (level-limited, best
// seller of all or of its tab, new), its picture and its tooltip.
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>

class CShop;

enum : int {
    kShopBadgeNone = 0,
    kShopBadgeLevelLimited = 1,
    kShopBadgeBestOfAll = 2,
    kShopBadgeBestOfTab = 3,
    kShopBadgeNew = 4,
};

// The badge of the item code's product in the shop category (0: none);
// `now` is the local date and time that decides a new arrival.
int GetShopBadgeKind(CShop const& shop, std::int32_t itemCode, std::int32_t category, SYSTEMTIME const& now);
int GetShopBadgeKind(std::int32_t itemCode, std::int32_t category);
std::u16string GetShopBadgeImage(int kind);
// managerLevel: the user's manager level, read only for a level-limited
// badge.
std::u16string GetShopBadgeTooltip(CShop const& shop, std::int32_t itemCode, int kind, int managerLevel);
std::u16string GetShopBadgeTooltip(std::int32_t itemCode, int kind);
