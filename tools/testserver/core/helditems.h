#pragma once
// The items in use an account holds, as the server counts them: one store
// for the roads that change them. The cash service's purchases and the
// gift box's receipts add units, the card screen's protection coupons
// spend them, so a coupon bought or received is the one the card screen
// spends and each update (89/10) carries the count the others left.
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/testserver.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ob2test {

struct HeldItems {
    // The account's count-based products: id, item code, units a piece.
    struct Product {
        std::uint32_t id = 0, itemCode = 0, quantity = 0;
        bool onSale = true;
    };
    std::vector<Product> products;  // fixed once made
    std::mutex lock;                // over the entries and the next slot
    std::vector<AccountInUseItem> inUse;
    std::uint16_t nextSlot = 0;     // the slot after the last one taken
};
std::shared_ptr<HeldItems> MakeHeldItems(const Account& a);

// 89/10 of one in-use entry with its count: the other lists stay as the
// other roads left them.
OutMessage InUseEntryUpdate(const AccountInUseItem& held);

// The count-based product of that id, or the first of that item code; null.
const HeldItems::Product* CountedProduct(const HeldItems& h, std::uint32_t id);
const HeldItems::Product* CountedProductOfItem(const HeldItems& h, std::uint32_t code);

// Units of the item added: its entry counts them, or a new entry (running
// to the end of 2030) takes the next free slot. Its 89/10; `what` gains
// what changed.
OutMessage AddHeldUnits(HeldItems& h, std::uint32_t code, std::uint32_t units, std::string& what);
// One unit of a held entry of the item spent: the entry as it is now, or
// nothing when none is held.
std::optional<AccountInUseItem> SpendHeldUnit(HeldItems& h, std::uint32_t code);
// `units` (1 or more) of one held entry of the item spent: the first entry
// that holds that many, as it is now, or nothing.
std::optional<AccountInUseItem> SpendHeldUnits(HeldItems& h, std::uint32_t code, std::uint32_t units);
// The entries as they stand.
std::vector<AccountInUseItem> HeldEntries(HeldItems& h);
// The first item held (a count above 0) that `pick` takes, or 0.
std::uint32_t FirstHeld(HeldItems& h, const std::function<bool(std::uint32_t)>& pick);
// Whether any entry of the item exists (with units left or not).
bool HasEntry(HeldItems& h, std::uint32_t code);

}  // namespace ob2test
