/*
 * Stores the item, gift and skill records a packet brings and answers questions about them.
 * CUserItemPool picks its shared or own pool by the type of the item's product, and each CItemPool
 * keeps four lists: held, in use, on players and of the fellowship. ReadUserItemSection loads it
 * all in packet order and then has Update build the display rows. Each pool guards its lists with
 * a lock that its methods take again when they call one another, so it must be re-entrant. The
 * find methods return pointers into the lists, good only until the entry is removed or the list is
 * read again.
 */
#include "client/data/managers/itempools.h"

#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

// ---------------------------------------------------------------- item pool

template <class List>
std::int16_t CItemPool::LowestFreeSlot(const List& list)
{
    if (list.IsEmpty())
        return 0;
    bool taken[kSlotSearchEnd] = {};
    // Slots outside the searched range are ignored rather than used as an index, and two entries
    // with the same slot take up one place. Slots 0, 1 and 3 give 2.
    for (const auto& e : list)
        if (e.Slot() >= 0 && e.Slot() < kSlotSearchEnd)
            taken[e.Slot()] = true;
    for (std::int16_t s = 0; s < kSlotSearchEnd; ++s)
        if (!taken[s])
            return s;
    return kFullSlot;
}

namespace {

template <class Record, class List>
void ReadRaw(CInPacket& in, List& list)
{
    // Each read replaces the whole list; nothing from the previous packet survives.
    list.RemoveAll();
    const std::uint32_t n = in.ReadBoundedCount(2, Record::kSize);
    for (std::uint32_t i = 0; i < n; ++i) {
        Record r;
        // Records are taken byte for byte, so the offsets used with Get and Set are those of the
        // packet.
        in.ReadBytes(r.bytes, Record::kSize);
        list.AddTail(r);
    }
}

} // namespace

void CItemPool::ReadItems(CInPacket& in)
{
    CCriticalSectionScope lock(m_lock);
    ReadRaw<OBUserItem>(in, m_items);
}

void CItemPool::ReadInventories(CInPacket& in)
{
    CCriticalSectionScope lock(m_lock);
    ReadRaw<OBUserInventory>(in, m_inventories);
}

void CItemPool::ReadPlayerInventories(CInPacket& in)
{
    CCriticalSectionScope lock(m_lock);
    ReadRaw<OBUserPlayerInventory>(in, m_playerInventories);
}

void CItemPool::ReadFellowshipInventories(CInPacket& in)
{
    CCriticalSectionScope lock(m_lock);
    ReadRaw<OBFellowshipInventory>(in, m_fellowshipInventories);
}

bool CItemPool::AddHeldItem(const OBUserItem& item)
{
    CCriticalSectionScope lock(m_lock);
    // One entry per item code: a known code is overwritten, even when every slot is taken.
    OBUserItem* e = m_items.FindIf([&](const OBUserItem& i) { return i.ItemCode() == item.ItemCode(); });
    if (!e) {
        // The slot search serves only as a test for room; the item keeps the slot it came with.
        if (LowestFreeSlot(m_items) == kFullSlot) {
            LogError("can't add more hold item\n");
            return false;
        }
        e = m_items.AddTail(item);
    }
    *e = item;
    return true;
}

// Changes an existing entry only. An unknown code gives false and adds nothing.
bool CItemPool::SetHeldItemCount(std::uint32_t code, std::uint32_t count)
{
    CCriticalSectionScope lock(m_lock);
    OBUserItem* e = m_items.FindIf([&](const OBUserItem& i) { return i.ItemCode() == code; });
    if (!e)
        return false;
    e->Set<std::uint32_t>(8, count);
    return true;
}

bool CItemPool::RemoveItem(std::uint32_t code)
{
    CCriticalSectionScope lock(m_lock);
    bool removed = false;
    // A code can be both held and in use, so both lists are searched, and true means at least one
    // of them had it.
    if (OBUserItem* e = m_items.FindIf([&](const OBUserItem& i) { return i.ItemCode() == code; })) {
        m_items.RemoveAt(e);
        removed = true;
    }
    if (OBUserInventory* e = FindInventory(code)) {
        m_inventories.RemoveAt(e);
        removed = true;
    }
    return removed;
}

bool CItemPool::AddInventory(const OBUserInventory& entry)
{
    CCriticalSectionScope lock(m_lock);
    if (OBUserInventory* e = FindInventory(entry.ItemCode())) {
        *e = entry;
        return true;
    }
    // Room is needed only for a new code; replacing a known one has already returned above.
    if (LowestFreeSlot(m_inventories) == kFullSlot) {
        LogError("can't add more used item\n");
        return false;
    }
    m_inventories.AddTail(entry);
    return true;
}

void CItemPool::SetFellowshipInventory(const OBFellowshipInventory& entry)
{
    CCriticalSectionScope lock(m_lock);
    // The item code alone is the key: a record with the same code replaces the stored one even if
    // it names another team.
    if (OBFellowshipInventory* e = FindFellowshipInventory(entry.ItemCode()))
        *e = entry;
    else
        m_fellowshipInventories.AddTail(entry);
}

void CItemPool::SetPlayerInventory(const OBUserPlayerInventory& entry)
{
    CCriticalSectionScope lock(m_lock);
    // The key is player and code together, so two players can each have the same item. A new pair
    // is stored without a check on whether it is usable.
    OBUserPlayerInventory* e = FindPlayerInventory(entry.PlayerNumber(), entry.ItemCode());
    if (!e) {
        m_playerInventories.AddTail(entry);
        return;
    }
    // For a known pair a usable record is an update, while an unusable one means the item has come
    // off and is removed below.
    if (entry.IsUsable()) {
        *e = entry;
        return;
    }
    for (OBUserPlayerInventory* pos = m_playerInventories.GetHeadPosition(); pos;) {
        // GetNext moves pos on before RemoveAt takes the node out, so the walk never steps from a
        // removed entry.
        OBUserPlayerInventory* cur = m_playerInventories.GetNext(pos);
        if (cur->PlayerNumber() == entry.PlayerNumber() && cur->ItemCode() == entry.ItemCode())
            m_playerInventories.RemoveAt(cur);
    }
    // Shoes taken off: the player's looks no longer show them.
    const IItemCatalogue* catalogue = GetItemCatalogue();
    const SAccessoryCatalogueEntry* accessory = catalogue ? catalogue->FindAccessoryInfo(entry.ItemCode()) : nullptr;
    if (!accessory || accessory->kind != SAccessoryCatalogueEntry::kMarkedKind)
        return;
    // The published tables may not be loaded, or may not know the player; the record is gone by
    // then either way.
    if (COBPermanentData* data = COBPermanentData::Published())
        if (OBPlayer* player = data->FindPlayer(static_cast<std::int32_t>(entry.PlayerNumber())))
            player->accessory = 0;
}

OBUserInventory* CItemPool::FindInventory(std::uint32_t code) const
{
    return m_inventories.FindIf([&](const OBUserInventory& i) { return i.ItemCode() == code; });
}

OBFellowshipInventory* CItemPool::FindFellowshipInventory(std::uint32_t code) const
{
    return m_fellowshipInventories.FindIf([&](const OBFellowshipInventory& i) { return i.ItemCode() == code; });
}

void CItemPool::RemovePlayerInventories(std::uint32_t player)
{
    CCriticalSectionScope lock(m_lock);
    for (OBUserPlayerInventory* pos = m_playerInventories.GetHeadPosition(); pos;) {
        OBUserPlayerInventory* cur = m_playerInventories.GetNext(pos);
        if (cur->PlayerNumber() == player)
            m_playerInventories.RemoveAt(cur);
    }
}

// The records stay and only lose their player, so the item remains owned and Update lists it as
// worn by nobody.
void CItemPool::UnbindPlayerInventories(std::uint32_t player)
{
    CCriticalSectionScope lock(m_lock);
    for (OBUserPlayerInventory& e : m_playerInventories)
        if (e.PlayerNumber() == player)
            e.Set<std::uint32_t>(0, 0);
}

bool CItemPool::HasPlayerInventoryIf(const std::function<bool(const OBUserPlayerInventory&)>& test) const
{
    // The test runs with the lock held, so it should be short and must not wait for another thread
    // that needs this pool.
    CCriticalSectionScope lock(m_lock);
    return m_playerInventories.FindIf(test) != nullptr;
}

OBUserPlayerInventory* CItemPool::FindPlayerInventory(std::uint32_t player, std::uint32_t code) const
{
    CCriticalSectionScope lock(m_lock);
    return m_playerInventories.FindIf(
        [&](const OBUserPlayerInventory& i) { return i.PlayerNumber() == player && i.ItemCode() == code; });
}

bool CItemPool::FindBoostingAccessory(std::uint32_t player, int stat, std::uint32_t& code) const
{
    CCriticalSectionScope lock(m_lock);
    const IItemCatalogue* catalogue = GetItemCatalogue();
    // stat is used as an index into the bonus array below, so it has to be checked first.
    if (!catalogue || stat < 0 || stat >= SAccessoryCatalogueEntry::kStats)
        return false;
    for (const OBUserPlayerInventory& i : m_playerInventories) {
        if (i.PlayerNumber() != player)
            continue;
        const SAccessoryCatalogueEntry* a = catalogue->FindAccessoryInfo(i.ItemCode());
        if (a && a->active && i.IsUsable() && a->bonus[stat] > 0) {
            // The first match in list order wins. On false, code is left as the caller passed it.
            code = i.ItemCode();
            return true;
        }
    }
    return false;
}

bool CItemPool::IsInventoryUsable(std::uint32_t code, std::int32_t amount) const
{
    CCriticalSectionScope lock(m_lock);
    const OBUserInventory* e = FindInventory(code);
    return e && e->IsUsable(amount);
}

// ---------------------------------------------------------- user item pool

CItemPool* CUserItemPool::PoolFor(std::uint32_t code)
{
    const IItemCatalogue* catalogue = GetItemCatalogue();
    const SItemCatalogueEntry* c = catalogue ? catalogue->FindItemInfoByCode(code) : nullptr;
    if (!c)
        return nullptr;
    // Everything that is not of the shared type goes to the own pool; only a code without a
    // product has no pool at all.
    return c->type == kSharedType ? static_cast<CItemPool*>(&shared) : &own;
}

OBUserInventory* CUserItemPool::FindItem(std::uint32_t code) const
{
    // PoolFor is not const because it hands out a pool that can be changed. It changes nothing
    // itself, so the cast is used for the lookup only.
    const CItemPool* pool = const_cast<CUserItemPool*>(this)->PoolFor(code);
    return pool ? pool->FindInventory(code) : nullptr;
}

bool CUserItemPool::IsItemAvailable(std::uint32_t code, std::int32_t amount) const
{
    const CItemPool* pool = const_cast<CUserItemPool*>(this)->PoolFor(code);
    return pool && pool->IsInventoryUsable(code, amount);
}

void CUserItemPool::ReadItems(CInPacket& in)
{
    // The packet carries the own pool's four lists first, then the shared pool's four. Another
    // order here would read one list's bytes as another's.
    for (CItemPool* pool : {static_cast<CItemPool*>(&own), static_cast<CItemPool*>(&shared)}) {
        pool->ReadItems(in);
        pool->ReadInventories(in);
        pool->ReadPlayerInventories(in);
        pool->ReadFellowshipInventories(in);
    }
}

// ------------------------------------------------------------------- gifts

void OBUserGift::Read(CInPacket& in)
{
    // Fields are read in the order they are sent. The strings vary in length, so nothing after
    // them has a fixed offset.
    id = in.ReadU64();
    productId = in.ReadU32();
    count = in.ReadU32();
    in.ReadBytes(raw1, sizeof raw1);
    in.ReadBytes(state, sizeof state);
    in.ReadBytes(raw2, sizeof raw2);
    in.ReadBytes(raw3, sizeof raw3);
    in.ReadBytes(raw4, sizeof raw4);
    word1 = in.ReadU32();
    word2 = in.ReadU32();
    in.ReadBytes(raw5, sizeof raw5);
    word3 = in.ReadU32();
    text1 = in.ReadString();
    text2 = in.ReadString();
    word4 = in.ReadU32();
    in.ReadBytes(expiry, sizeof expiry);
}

void CGiftItemPool::ReadGifts(CInPacket& in)
{
    CCriticalSectionScope lock(m_lock);
    // A full read clears first, while AppendGifts alone adds to what is there. The lock spans both
    // steps, so no other thread sees the list empty in between.
    m_gifts.RemoveAll();
    AppendGifts(in);
}

void CGiftItemPool::AppendGifts(CInPacket& in)
{
    CCriticalSectionScope lock(m_lock);
    const std::uint32_t n = in.ReadBoundedCount(2, OBUserGift::kMinWireSize);
    for (std::uint32_t i = 0; i < n; ++i)
        m_gifts.AddTailNew()->Read(in);
}

OBUserGift* CGiftItemPool::FindGift(std::uint64_t id) const
{
    CCriticalSectionScope lock(m_lock);
    return m_gifts.FindIf([&](const OBUserGift& g) { return g.id == id; });
}

std::uint32_t CGiftItemPool::TakeGift(std::uint64_t id)
{
    CCriticalSectionScope lock(m_lock);
    OBUserGift* g = m_gifts.FindIf([&](const OBUserGift& x) { return x.id == id; });
    if (!g)
        return 0;
    // The product is copied out first, as the gift no longer exists after RemoveAt. A result of 0
    // means no such gift.
    const std::uint32_t product = g->productId;
    m_gifts.RemoveAt(g);
    return product;
}

bool CGiftItemPool::HasGiftOfItem(std::uint32_t code) const
{
    CCriticalSectionScope lock(m_lock);
    return m_gifts.FindIf([&](const OBUserGift& g) {
               // A gift stores a product key, not an item code, so the product is looked up to
               // compare. A gift whose product is unknown never matches.
               const SItemCatalogueEntry* product = CatalogueEntryOfKey(g.productId);
               return product && static_cast<std::uint32_t>(product->itemCode) == code;
           }) != nullptr;
}

void CGiftItemPool::VisitGifts(const std::function<void(const OBUserGift&)>& visit) const
{
    CCriticalSectionScope lock(m_lock);
    // visit runs under the lock and must not remove gifts, since the step to the next one still
    // needs the current node.
    for (OBUserGift* g = m_gifts.GetHeadPosition(); g; m_gifts.GetNext(g))
        visit(*g);
}

OBUserGift* CGiftItemPool::NextGift(OBUserGift* pos) const
{
    CCriticalSectionScope lock(m_lock);
    OBUserGift* cur = pos;
    // Null starts at the head and any other position continues behind it. As the end is null too,
    // passing that result back in starts over.
    if (!cur)
        cur = m_gifts.GetHeadPosition();
    else
        m_gifts.GetNext(cur);
    // Gifts in state Y or with a count of 0 are passed over, also at the very start.
    while (cur && (cur->StateChar() == u'Y' || cur->count == 0))
        m_gifts.GetNext(cur);
    return cur;
}

// ------------------------------------------------------------- skill items

void CSkillItemPool::Read(CInPacket& in)
{
    CCriticalSectionScope lock(m_lock);
    ReadRaw<OBSkillInventory>(in, m_items);
}

std::int16_t CSkillItemPool::FindPlace(std::uint32_t code) const
{
    CCriticalSectionScope lock(m_lock);
    const OBSkillInventory* e = m_items.FindIf([&](const OBSkillInventory& s) { return s.ItemCode() == code; });
    // 0 stands for "not placed", which fits SetPlace, where place 0 is never stored.
    return e ? e->Place() : 0;
}

std::uint32_t CSkillItemPool::CodeAt(std::int16_t place) const
{
    CCriticalSectionScope lock(m_lock);
    const OBSkillInventory* e = m_items.FindIf([&](const OBSkillInventory& s) { return s.Place() == place; });
    return e ? e->ItemCode() : 0;
}

namespace {

OBSkillInventory SkillAt(std::uint32_t code, std::int16_t place)
{
    OBSkillInventory s;
    s.Set<std::uint32_t>(0, code);
    s.Set<std::int16_t>(4, place);
    return s;
}

} // namespace

// Replaces what stands on the place and tells whether something stood there. A code of 0 adds
// nothing, which is how a place is emptied.
bool CSkillItemPool::SetPlace(std::uint32_t code, std::int16_t place)
{
    CCriticalSectionScope lock(m_lock);
    OBSkillInventory* e = m_items.FindIf([&](const OBSkillInventory& s) { return s.Place() == place; });
    const bool found = e != nullptr;
    m_items.RemoveAt(e);
    if (code && place)
        m_items.AddTail(SkillAt(code, place));
    return found;
}

void CSkillItemPool::Put(std::uint32_t code, std::int16_t place)
{
    CCriticalSectionScope lock(m_lock);
    // SetPlace has already put a non-zero code on a non-zero place: adding
    // it again would list the item twice.
    if (!SetPlace(code, place) && !(code && place))
        m_items.AddTail(SkillAt(code, place));
}

void ReadUserItemSection(CInPacket& in, CUserItemPool& items, CSkillItemPool& skills)
{
    items.ReadItems(in);
    skills.Read(in);
    // Comes last because Update builds its rows from the pools just read, and may offer a
    // repurchase.
    items.Update(0);
}

namespace {

template <std::size_t N>
std::u16string FixedWideText(const std::uint8_t (&bytes)[N])
{
    std::u16string text;
    // Two bytes make one UTF-16 unit, low byte first, up to the first zero unit or the end of the
    // array: 41 00 42 00 00 00 gives "AB".
    for (std::size_t i = 0; i + 1 < N; i += 2) {
        const auto c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (!c)
            break;
        text.push_back(c);
    }
    return text;
}

} // namespace

std::u16string OBUserGift::SentDate() const { return FixedWideText(raw1); }

std::u16string OBUserGift::SenderName() const { return FixedWideText(raw5); }

bool OBUserGift::HasExpiry() const
{
    // Only the first UTF-16 unit is looked at; a zero there means an empty text and so no expiry.
    return expiry[0] != 0 || expiry[1] != 0;
}

int OBUserGift::DaysLeft(const SYSTEMTIME& serverNow) const
{
    if (!HasExpiry())
        return kNoExpiryDays;
    IItemCatalogue* catalogue = GetItemCatalogue();
    // 0 is also the answer for a product the catalogue lacks and, below, for an expiry with any
    // character that is not a digit.
    if (!catalogue || !catalogue->FindItemInfo(productId))
        return 0;
    // YYYYMMDDhhmmss in UTF-16 units.
    int digits[14];
    for (int i = 0; i < 14; ++i) {
        const char16_t c = static_cast<char16_t>(expiry[2 * i] | (expiry[2 * i + 1] << 8));
        if (c < u'0' || c > u'9')
            return 0;
        digits[i] = c - u'0';
    }
    // Joins n digits from a given place: with 20261231 at the front, number(0, 4) gives 2026 and
    // number(4, 2) gives 12.
    auto number = [&](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i)
            v = v * 10 + digits[i];
        return static_cast<WORD>(v);
    };
    SYSTEMTIME end {};
    end.wYear = number(0, 4);
    end.wMonth = number(4, 2);
    end.wDay = number(6, 2);
    end.wHour = number(8, 2);
    end.wMinute = number(10, 2);
    end.wSecond = number(12, 2);
    // The added day counts a started day as whole: 1.5 days left gives 2. The cast cuts toward
    // zero, so an expiry 36 hours past still gives 0 and one three days past gives -2.
    return static_cast<int>((SystemTimeDiffSeconds(end, serverNow) + 86400.0) / 86400.0);
}

// Measured against the server's clock, so a wrong local clock does not shift the days.
int OBUserGift::DaysLeft() const
{
    SYSTEMTIME now {};
    GetServerTime(now);
    return DaysLeft(now);
}
