#pragma once
// What the item shop's try-on preview and its my-items screen read of the
// team screens' accessory rules (the team screens sit beside the shop, not
// below it): the team screens register the answers when the program
// starts. Without them nothing can be tried on, the preview shows the
// player without accessories and no equip is refused here.
#include "client/ui/controls/player3dctrl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

constexpr int kShopTryOnPositions = 14;
using ShopTryOnCodes = std::array<std::uint32_t, kShopTryOnPositions>;

struct SShopAccessoryRule {
    int kind = 0;        // 1-based accessory kind
    bool paired = false; // the kind takes two positions
    std::u16string name;
};

struct SShopTryOnRules {
    // The accessory rule of an item code; false when the catalogue holds
    // no accessory record for it.
    std::function<bool(std::uint32_t code, SShopAccessoryRule& out)> accessory;
    // The 3D control's look of the player wearing the codes at their
    // positions (0 an empty position).
    std::function<S3DPlayerLook(ShopTryOnCodes const& codes, std::uint32_t player, bool captain)> look;
    // The refusal of putting the item (its pool entry key) on the player;
    // empty when it may be worn.
    std::function<std::u16string(std::uint32_t code, std::uint32_t entryKey, std::uint32_t player)> equipRefusal;
};
void SetShopTryOnRules(SShopTryOnRules rules);
SShopTryOnRules const& ShopTryOnRules();

// The position of an item of the rule's kind (kind - 1, or kind for a
// paired kind whose first position is taken); -1 outside the positions.
int ShopTryOnPosition(SShopAccessoryRule const& rule, bool firstTaken);
