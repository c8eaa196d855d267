// The account's items in use as the server counts them (see helditems.h).
#include "tools/testserver/core/helditems.h"

#include "tools/testserver/lobby/lobbymessages.h"

#include <algorithm>
#include <array>

namespace ob2test {

std::shared_ptr<HeldItems> MakeHeldItems(const Account& a)
{
    auto h = std::make_shared<HeldItems>();
    // Products with quantity 0 are skipped, so CountedProduct and CountedProductOfItem return null
    // for them.
    for (const CatalogueProduct& p : a.products)
        if (p.quantity != 0)
            h->products.push_back({p.id, p.itemCode, p.quantity, p.saleState == u'O'});
    h->inUse = a.inUse;
    // Ends one past the highest slot in use: entries in slots 4 and 9 give 10, and no entries
    // leave 0. Gaps below the highest slot are not filled.
    for (const AccountInUseItem& i : a.inUse)
        h->nextSlot = std::max<std::uint16_t>(h->nextSlot, static_cast<std::uint16_t>(i.slot + 1));
    return h;
}

OutMessage InUseEntryUpdate(const AccountInUseItem& held)
{
    Writer entry;
    entry.U32(held.itemCode).U16(static_cast<std::uint16_t>(held.slot)).U16(0).U32(held.itemCode);
    entry.Raw(Bytes(16, 0));
    for (std::uint16_t v : held.expiry) entry.U16(v);
    entry.U32(static_cast<std::uint32_t>(held.count));
    return MakeItemUse({0, 0, 0, 0}, 10, entry.bytes());
}

const HeldItems::Product* CountedProduct(const HeldItems& h, std::uint32_t id)
{
    // No lock is needed because products doesn't change after MakeHeldItems; the returned pointer
    // points into that vector and lives only as long as the store.
    auto at = std::find_if(h.products.begin(), h.products.end(), [id](const HeldItems::Product& p) { return p.id == id; });
    return at == h.products.end() ? nullptr : &*at;
}

const HeldItems::Product* CountedProductOfItem(const HeldItems& h, std::uint32_t code)
{
    auto at = std::find_if(h.products.begin(), h.products.end(),
                           [code](const HeldItems::Product& p) { return p.itemCode == code; });
    return at == h.products.end() ? nullptr : &*at;
}

OutMessage AddHeldUnits(HeldItems& h, std::uint32_t code, std::uint32_t units, std::string& what)
{
    std::lock_guard<std::mutex> hold(h.lock);
    // One lock covers the search and the insertion, so two callers can't both miss the item and
    // add it twice. The count isn't checked: an entry spent to 0 is refilled in its old slot and
    // keeps its expiry.
    auto at = std::find_if(h.inUse.begin(), h.inUse.end(), [code](const AccountInUseItem& i) { return i.itemCode == code; });
    if (at != h.inUse.end()) {
        at->count += static_cast<std::int32_t>(units);
        what += "; item " + std::to_string(code) + " x" + std::to_string(units) + " counted into slot " +
                std::to_string(at->slot) + ", " + std::to_string(at->count) + " held (89/10)";
        return InUseEntryUpdate(*at);
    }
    AccountInUseItem entry;
    entry.slot = static_cast<std::int16_t>(h.nextSlot++);
    entry.itemCode = code;
    // Year, month, weekday, day, hour, minute, second, millisecond; 31 December 2030 is a Tuesday,
    // hence the 2.
    entry.expiry = {2030, 12, 2, 31, 23, 59, 59, 0};
    entry.count = static_cast<std::int32_t>(units);
    h.inUse.push_back(entry);
    what += "; item " + std::to_string(code) + " x" + std::to_string(units) + " into slot " +
            std::to_string(entry.slot) + " (89/10)";
    return InUseEntryUpdate(entry);
}

std::optional<AccountInUseItem> SpendHeldUnits(HeldItems& h, std::uint32_t code, std::uint32_t units)
{
    std::lock_guard<std::mutex> hold(h.lock);
    if (units == 0)
        return std::nullopt;
    // A single entry must cover the whole amount: two entries of 2 can't pay 3. The sign is tested
    // before the cast, since -1 would become 4294967295 and pass. An entry that reaches 0 stays in
    // the list with its slot.
    for (AccountInUseItem& i : h.inUse)
        if (i.itemCode == code && i.count >= 0 && static_cast<std::uint32_t>(i.count) >= units) {
            i.count -= static_cast<std::int32_t>(units);
            return i;
        }
    return std::nullopt;
}

std::optional<AccountInUseItem> SpendHeldUnit(HeldItems& h, std::uint32_t code) { return SpendHeldUnits(h, code, 1); }

std::vector<AccountInUseItem> HeldEntries(HeldItems& h)
{
    std::lock_guard<std::mutex> hold(h.lock);
    return h.inUse;
}

std::uint32_t FirstHeld(HeldItems& h, const std::function<bool(std::uint32_t)>& pick)
{
    std::lock_guard<std::mutex> hold(h.lock);
    // pick runs with the lock held, so it must not call back into functions that lock the same
    // store; std::mutex is not recursive.
    for (const AccountInUseItem& i : h.inUse)
        if (i.count > 0 && pick(i.itemCode))
            return i.itemCode;
    return 0;
}

bool HasEntry(HeldItems& h, std::uint32_t code)
{
    std::lock_guard<std::mutex> hold(h.lock);
    return std::any_of(h.inUse.begin(), h.inUse.end(), [code](const AccountInUseItem& i) { return i.itemCode == code; });
}

}  // namespace ob2test
