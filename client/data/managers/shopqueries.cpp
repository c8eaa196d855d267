// Shop catalogue queries and the derived product lists: lookups by code,
// reference and product, package prices, the ordered, best-seller,
// featured and usage lists, and the equivalent items of message 87.
#include "client/core/app/nation.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/itemcodes.h"
#include "client/data/managers/shop.h"
#include "platform/base/clocks.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr std::int32_t kLevelBonus = 100000;
constexpr std::int32_t kNewArrivalBonus = 40000;
constexpr std::int32_t kTopSellerBonus = 30000;
constexpr std::int32_t kCategoryFirstBonus = 20000;
constexpr std::int32_t kBestSellerCategories = 8; // categories 0-7 rank
constexpr int kBestSellersPerCategory = 4;
constexpr std::uint32_t kGroupedParent = 11;

SYSTEMTIME LocalNow()
{
    SYSTEMTIME t {};
    GetLocalTime(&t);
    return t;
}

SYSTEMTIME ServerNow()
{
    SYSTEMTIME t {};
    return GetServerTime(t);
}

// a later than b.
bool Later(const SYSTEMTIME& a, const SYSTEMTIME& b) { return SystemTimeDiffSeconds(a, b) > 0; }

bool Contains(const ZXStringW& hay, const ZXStringW& needle, bool lower)
{
    if (!lower)
        return hay.Find(needle) >= 0;
    ZXStringW h = hay, n = needle;
    h.MakeLower();
    n.MakeLower();
    return h.Find(n) >= 0;
}

bool TextMatches(const OBItemInfo& p, const ZXStringW& text, int nation)
{
    if (text.IsEmpty())
        return true;
    const bool lower = (nation == -2 ? GetNationCode() : nation) == 4;
    return Contains(p.name, text, lower) || Contains(p.texts[1], text, lower);
}

bool NinthTextHolds(const OBItemInfo& p, std::int32_t filter)
{
    ZXStringW number;
    number.Format(u"%u", static_cast<std::uint32_t>(filter));
    return p.texts[8].Find(number) >= 0;
}

using Items = ZMap<std::int32_t, OBItemInfo, std::int32_t>;

// Lowest priority among the code's products (on sale only when asked);
// the first met wins a tie.
const OBItemInfo* LowestPriority(const Items& items, std::int32_t code, bool onSale, const SYSTEMTIME& serverNow)
{
    const OBItemInfo* best = nullptr;
    for (const auto& p : items) {
        if (p.value.itemCode != code || (onSale && !p.value.IsOnSale(serverNow)))
            continue;
        if (!best || SProductFields::I32(p.value, SProductFields::kPriorityAt) <
                         SProductFields::I32(*best, SProductFields::kPriorityAt))
            best = &p.value;
    }
    return best;
}

const OBItemInfo* ProductOfCode(const Items& items, std::int32_t code, const SYSTEMTIME& serverNow)
{
    const OBItemInfo* p = LowestPriority(items, code, true, serverNow);
    return p ? p : LowestPriority(items, code, false, serverNow);
}

void AddOnce(std::vector<std::int32_t>& list, std::set<std::int32_t>& seen, std::int32_t code)
{
    if (seen.insert(code).second)
        list.push_back(code);
}

// Adds the entry's weight to the entry of its item code, or appends it.
void Merge(std::vector<SProduct>& list, const SProduct& e)
{
    for (SProduct& x : list)
        if (x.itemCode == e.itemCode) {
            x.weight += e.weight;
            return;
        }
    list.push_back(e);
}

template <class T>
ZList<T> ToList(const std::vector<T>& v)
{
    ZList<T> out;
    for (const T& x : v)
        out.AddTail(x);
    return out;
}

} // namespace

std::int32_t SProductFields::I32(const OBItemInfo& p, int at)
{
    std::int32_t v;
    std::memcpy(&v, p.block + at, 4);
    return v;
}

char16_t SProductFields::Letter(const OBItemInfo& p, int at)
{
    return static_cast<char16_t>(p.block[at] | (p.block[at + 1] << 8));
}

SYSTEMTIME SProductFields::Time(const OBItemInfo& p, int at)
{
    SYSTEMTIME t;
    WORD* f[8] = {&t.wYear, &t.wMonth, &t.wDayOfWeek, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond, &t.wMilliseconds};
    for (int i = 0; i < 8; ++i)
        *f[i] = static_cast<WORD>(p.block[at + 2 * i] | (p.block[at + 2 * i + 1] << 8));
    return t;
}

bool SProductFields::HasLabel(const OBItemInfo& p) { return Letter(p, kLabelAt) != 0; }

bool SProductFields::HasLevelBounds(const OBItemInfo& p)
{
    const std::int32_t low = I32(p, kLevelLowAt), high = I32(p, kLevelHighAt);
    return low >= 1 && low <= 999 && high >= 1 && high <= 999 && !(low == 1 && high == 999);
}

OBItemInfo* CShop::FindItemInfoByCode(std::int32_t code) const { return FindItemInfoByCode(code, ServerNow()); }

OBItemInfo* CShop::FindItemInfoByCode(std::int32_t code, const SYSTEMTIME& serverNow) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return const_cast<OBItemInfo*>(ProductOfCode(m_items, code, serverNow));
}

const OBAccessoryItemInfo* CShop::FindAccessoryInfo(std::int32_t itemCode) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_accessories.Lookup(itemCode);
}

OBItemInfo* CShop::FindItemInfoByReference(std::int32_t value) const
{
    if (value == 0)
        return nullptr;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    OBItemInfo* best = nullptr;
    for (auto& p : m_items)
        if (SProductFields::I32(p.value, SProductFields::kReferenceAt) == value &&
            (!best || SProductFields::I32(p.value, SProductFields::kPriorityAt) <
                          SProductFields::I32(*best, SProductFields::kPriorityAt)))
            best = &p.value;
    return best;
}

std::int32_t CShop::GetProductPrice(std::int32_t productId) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const OBItemInfo* p = m_items.Lookup(productId);
    if (!p)
        return 0;
    if (SProductFields::Letter(*p, SProductFields::kKindAt) != u'Y')
        return SProductFields::I32(*p, SProductFields::kPriceAt);
    std::int32_t sum = 0;
    if (const OBItemPackage* package = m_packages.Lookup(productId))
        for (std::int32_t id : package->products)
            if (const OBItemInfo* part = m_items.Lookup(id))
                sum += SProductFields::I32(*part, SProductFields::kPriceAt);
    return sum;
}

void CShop::ListProductsOfCode(ZArray<std::int32_t>& out, std::int32_t itemCode, bool onSaleOnly) const
{
    ListProductsOfCode(out, itemCode, onSaleOnly, ServerNow());
}

void CShop::ListProductsOfCode(ZArray<std::int32_t>& out, std::int32_t itemCode, bool onSaleOnly,
                               const SYSTEMTIME& serverNow) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    std::vector<const OBItemInfo*> found;
    for (const auto& p : m_items)
        if (p.value.itemCode == itemCode && SProductFields::HasLabel(p.value) &&
            (!onSaleOnly || p.value.IsOnSale(serverNow)))
            found.push_back(&p.value);
    std::stable_sort(found.begin(), found.end(), [](const OBItemInfo* a, const OBItemInfo* b) {
        return SProductFields::I32(*a, SProductFields::kPriorityAt) < SProductFields::I32(*b, SProductFields::kPriorityAt);
    });
    out.RemoveAll();
    for (const OBItemInfo* p : found)
        out.Add(p->key);
}

const ZList<SShopRecommend>* CShop::GetRecommendList(int index, bool fromA) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const auto& lists = fromA ? m_recommendA : m_recommendB;
    return index >= 0 && index < static_cast<int>(lists.size()) ? &lists[static_cast<std::size_t>(index)] : nullptr;
}

OBItemInfo* CShop::FindNextOrderedProductMatching(std::int32_t*& it, std::int32_t filter, const ZXStringW& text,
                                                  int nation) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const SYSTEMTIME local = LocalNow();
    while (it) {
        const std::int32_t code = *m_orderedCodes.GetNext(it);
        OBItemInfo* p = FindItemInfoByCode(code);
        if (!p)
            continue;
        const bool accepted =
            filter == -1 ? p->IsNewArrival(local) : filter == 0 || NinthTextHolds(*p, filter);
        if (accepted)
            return TextMatches(*p, text, nation) ? p : nullptr;
    }
    return nullptr;
}

SProduct* CShop::FindNextFeaturedProduct(SProduct*& it, std::int32_t category, const ZXStringW& text, int nation) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    while (it) {
        SProduct* e = m_featured.GetNext(it);
        const OBItemCategoryInfo* c = m_categories.Lookup(e->categoryId);
        const bool qualifies = (category == 0 && c && c->parent == 0) || e->categoryId == category;
        if (!qualifies)
            continue;
        const OBItemInfo* p = m_items.Lookup(e->productId);
        return p && TextMatches(*p, text, nation) ? e : nullptr;
    }
    return nullptr;
}

SProduct* CShop::FindNextBestSeller(SProduct*& it, int currency, std::int32_t category) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const ZList<SProduct>& list = currency == 0 ? m_cashBestSellers : m_lpBestSellers;
    while (it) {
        SProduct* e = list.GetNext(it);
        if (category == 0 || e->categoryId == category)
            return e;
    }
    return nullptr;
}

void CShop::BuildProductLists() { BuildProductLists(LocalNow(), ServerNow()); }

void CShop::BuildProductLists(const SYSTEMTIME& localNow, const SYSTEMTIME& serverNow)
{
    Items items;
    ZMap<std::int32_t, OBCategoryItems, std::int32_t> byCategory;
    ZMap<std::int32_t, OBItemCategoryInfo, std::int32_t> categories;
    SYSTEMTIME latest;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        items = m_items;
        byCategory = m_itemsByCategory;
        categories = m_categories;
        latest = m_latestStart;
    }
    using F = SProductFields;

    // Display order ascending, then the newest listing first; one entry per
    // item code.
    std::vector<const OBItemInfo*> ordered;
    std::set<std::int32_t> orderedCodes;
    for (const auto& p : items) {
        const OBItemInfo& item = p.value;
        if (!item.IsOnSale(serverNow) || !F::HasLabel(item) || !orderedCodes.insert(item.itemCode).second)
            continue;
        const auto after = [&](const OBItemInfo* x) {
            const std::int32_t a = F::I32(*x, F::kDisplayOrderAt), b = F::I32(item, F::kDisplayOrderAt);
            return a > b || (a == b && Later(F::Time(item, F::kListedAt), F::Time(*x, F::kListedAt)));
        };
        ordered.insert(std::find_if(ordered.begin(), ordered.end(), after), &item);
    }

    std::vector<std::int32_t> pcRoom, bar, recovery;
    std::set<std::int32_t> seenPc, seenBar, seenRecovery;
    for (const auto& p : items) {
        const std::int32_t code = p.value.itemCode;
        if (m_isPCRoomItem && m_isPCRoomItem(code))
            AddOnce(pcRoom, seenPc, code);
        if (IsMainBarUsableItem(static_cast<std::uint32_t>(code)))
            AddOnce(bar, seenBar, code);
        if (IsRecoveryItem(static_cast<std::uint32_t>(code)))
            AddOnce(recovery, seenRecovery, code);
    }

    std::vector<SProduct> all, cash, lp;
    for (const auto& group : byCategory)
        for (const auto& entry : group.value) {
            const OBItemByCategory& e = entry.value;
            const OBItemInfo* item = items.Lookup(static_cast<std::int32_t>(e.productId));
            if (!item || !item->IsOnSale(serverNow) || !F::HasLabel(*item) || e.listed == 0)
                continue;
            if (Later(item->saleStart, latest))
                latest = item->saleStart;
            SProduct s;
            s.itemCode = item->itemCode;
            s.productId = item->key;
            s.categoryId = static_cast<std::int32_t>(e.categoryId);
            s.score = static_cast<std::int32_t>(e.score);
            if (F::HasLevelBounds(*item))
                s.score += kLevelBonus;
            else if (item->IsNewArrival(localNow, serverNow))
                s.score += kNewArrivalBonus;
            s.weight = static_cast<std::int32_t>(e.weight);
            s.listed = F::Time(*item, F::kListedAt);
            Merge(all, s);
            const char16_t currency = F::Letter(*item, F::kCurrencyAt);
            if (currency == u'C')
                Merge(cash, s);
            else if (currency == u'L')
                Merge(lp, s);
        }

    const auto bestSellers = [](std::vector<SProduct>& list) {
        std::stable_sort(list.begin(), list.end(), [](const SProduct& a, const SProduct& b) { return a.weight > b.weight; });
        std::vector<SProduct> out;
        std::map<std::int32_t, int> taken;
        for (const SProduct& e : list)
            if (e.categoryId < kBestSellerCategories && taken[e.categoryId] < kBestSellersPerCategory) {
                ++taken[e.categoryId];
                out.push_back(e);
            }
        return out;
    };
    const std::vector<SProduct> cashBest = bestSellers(cash), lpBest = bestSellers(lp);

    std::vector<SProduct> featured;
    for (SProduct e : all) {
        const OBItemInfo* item = ProductOfCode(items, e.itemCode, serverNow);
        const char16_t currency = item ? F::Letter(*item, F::kCurrencyAt) : 0;
        if (item && !F::HasLevelBounds(*item) && !item->IsNewArrival(localNow, serverNow) &&
            (currency == u'C' || currency == u'L')) {
            const std::vector<SProduct>& best = currency == u'C' ? cashBest : lpBest;
            bool top = false;
            for (std::size_t i = 0; i < best.size() && i < 2; ++i)
                top = top || best[i].itemCode == e.itemCode;
            const auto firstOfCategory =
                std::find_if(best.begin(), best.end(), [&](const SProduct& b) { return b.categoryId == e.categoryId; });
            if (top)
                e.score += kTopSellerBonus;
            else if (firstOfCategory != best.end() && firstOfCategory->itemCode == e.itemCode)
                e.score += kCategoryFirstBonus;
        }
        if (std::any_of(featured.begin(), featured.end(),
                        [&](const SProduct& x) { return x.itemCode == e.itemCode && x.categoryId == e.categoryId; }))
            continue;
        const OBItemCategoryInfo* c = categories.Lookup(e.categoryId);
        const char16_t letter = c ? c->SortLetter() : 0;
        const OBItemInfo* own = items.Lookup(e.productId);
        // x comes later than e among equal scores.
        const auto later = [&](const SProduct& x) {
            const OBItemInfo* other = items.Lookup(x.productId);
            const auto priority = [](const OBItemInfo* p) { return p ? F::I32(*p, F::kPriorityAt) : 0; };
            const auto name = [](const OBItemInfo* p) { return p ? std::u16string(p->name.c_str()) : std::u16string(); };
            switch (letter) {
            case u'H': return x.weight < e.weight;
            case u'h': return x.weight > e.weight;
            case u'P': return priority(other) < priority(own);
            case u'p': return priority(other) > priority(own);
            case u'N': return name(other) > name(own);
            case u'n': return name(other) < name(own);
            case u'd': return Later(x.listed, e.listed);
            default: return Later(e.listed, x.listed);
            }
        };
        featured.insert(std::find_if(featured.begin(), featured.end(),
                                     [&](const SProduct& x) { return x.score < e.score || (x.score == e.score && later(x)); }),
                        e);
    }

    std::vector<std::int32_t> grouped;
    for (const auto& c : categories)
        if (c.value.parent == kGroupedParent)
            grouped.push_back(c.key);
    std::sort(grouped.begin(), grouped.end());

    std::vector<std::int32_t> orderedList;
    for (const OBItemInfo* p : ordered)
        orderedList.push_back(p->itemCode);

    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_orderedCodes = ToList(orderedList);
    m_pcRoomCodes = ToList(pcRoom);
    m_barCodes = ToList(bar);
    m_recoveryCodes = ToList(recovery);
    m_cashBestSellers = ToList(cashBest);
    m_lpBestSellers = ToList(lpBest);
    m_featured = ToList(featured);
    m_groupedCategories = ToList(grouped);
    m_latestStart = latest;
}

void CItemExList::Read(CInPacket& in)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_items.RemoveAll();
    const std::uint32_t n = in.ReadBoundedCount(4, 8);
    for (std::uint32_t i = 0; i < n; ++i) {
        OBItemEx e;
        e.groupId = in.ReadU32();
        e.itemCode = in.ReadU32();
        m_items.AddTail(e);
    }
}

const OBItemEx* CItemExList::FindOwnedAlternative(std::uint32_t itemCode, bool (*owned)(std::uint32_t)) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const OBItemEx* own = m_items.FindIf([&](const OBItemEx& e) { return e.itemCode == itemCode; });
    if (!own)
        return nullptr;
    return m_items.FindIf([&](const OBItemEx& e) {
        return &e != own && e.groupId == own->groupId && (owned ? owned(e.itemCode)
                                                                 : CUserItemPool::GetInstance()->IsItemAvailable(e.itemCode, 1));
    });
}
