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
#include <functional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Answers catalogue lookups and turns the loaded products into the ordered, best-seller, featured
// and usage lists, which the cursor methods then walk one entry per call. The shop's queries here
// hold its recursive lock, which lets one query call another, and the pointers they return refer
// to the shop's own entries, not to copies. The list building copies what it needs under the lock,
// sorts and merges without it, then locks again to store the results. A change to the catalogue
// shows in the lists only after they are built again.
constexpr std::int32_t kLevelBonus = 100000;
// The bonuses are added to an entry's own score and so form tiers above plain entries. An own
// score of 50 becomes 40050 for a new arrival. The tiers stay apart only while own scores differ
// by less than the gaps between the bonuses.
constexpr std::int32_t kNewArrivalBonus = 40000;
constexpr std::int32_t kTopSellerBonus = 30000;
constexpr std::int32_t kCategoryFirstBonus = 20000;
constexpr std::int32_t kBestSellerCategories = 8; // categories 0-7 rank
// With eight ranking categories this limits each best-seller list to 32 entries.
constexpr int kBestSellersPerCategory = 4;
// Categories whose parent has this id are gathered into m_groupedCategories, sorted by key.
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

bool Contains(const ZXStringW& hay, const ZXStringW& needle, bool lower)
{
    if (!lower)
        return hay.Find(needle) >= 0;
    // MakeLower rewrites the string it is called on, so the folding is done on copies and the
    // product's own text keeps its case.
    ZXStringW h = hay, n = needle;
    h.MakeLower();
    n.MakeLower();
    return h.Find(n) >= 0;
}

bool TextMatches(const OBItemInfo& p, const ZXStringW& text, int nation)
{
    if (text.IsEmpty())
        return true;
    // A nation of -2 means the client's current nation code. Case is ignored only under code 4;
    // elsewhere the text must match exactly.
    const bool lower = (nation == -2 ? GetNationCode() : nation) == 4;
    return Contains(p.name, text, lower) || Contains(p.texts[1], text, lower);
}

bool NinthTextHolds(const OBItemInfo& p, std::int32_t filter)
{
    ZXStringW number;
    number.Format(u"%u", static_cast<std::uint32_t>(filter));
    // The decimal digits may stand anywhere in the text, so a filter of 12 is found in 12 and in
    // 312 alike.
    return p.texts[OBItemInfo::kCategoryText].Find(number) >= 0;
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
    // Being on sale counts before priority. With one product on sale at priority 5 and another off
    // sale at priority 2, the first is returned; products off sale are considered only when the
    // code has none on sale.
    const OBItemInfo* p = LowestPriority(items, code, true, serverNow);
    return p ? p : LowestPriority(items, code, false, serverNow);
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
    // Copied byte by byte because the offsets need not be multiples of four, and a direct 32-bit
    // read could then be misaligned.
    std::memcpy(&v, p.block + at, 4);
    return v;
}

char16_t SProductFields::Letter(const OBItemInfo& p, int at)
{
    // The low byte comes first, so the bytes 0x43 0x00 give the letter C.
    return static_cast<char16_t>(p.block[at] | (p.block[at + 1] << 8));
}

SYSTEMTIME SProductFields::Time(const OBItemInfo& p, int at)
{
    SYSTEMTIME t;
    // The block holds the eight words in the order SYSTEMTIME declares them, with the day of the
    // week before the day, 16 bytes in all. Changing the order of this array would mix up the
    // fields.
    WORD* f[8] = {&t.wYear, &t.wMonth, &t.wDayOfWeek, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond, &t.wMilliseconds};
    for (int i = 0; i < 8; ++i)
        *f[i] = static_cast<WORD>(p.block[at + 2 * i] | (p.block[at + 2 * i + 1] << 8));
    return t;
}

bool SProductFields::HasLabel(const OBItemInfo& p) { return Letter(p, kLabelAt) != 0; }

std::u16string SProductFields::Label(const OBItemInfo& p)
{
    std::u16string text;
    // Ends at the first zero letter or after kLabelChars letters, so a label that fills its field
    // needs no terminator.
    for (int i = 0; i < kLabelChars; ++i) {
        const char16_t c = Letter(p, kLabelAt + 2 * i);
        if (c == 0)
            break;
        text.push_back(c);
    }
    return text;
}

bool SProductFields::HasLevelBounds(const OBItemInfo& p)
{
    const std::int32_t low = I32(p, kLevelLowAt), high = I32(p, kLevelHighAt);
    // Both ends must lie in 1 to 999, and the full range 1 to 999 counts as no bound at all. So 10
    // to 999 is bounded, while 0 to 50 is not.
    return low >= 1 && low <= 999 && high >= 1 && high <= 999 && !(low == 1 && high == 999);
}

OBItemInfo* CShop::FindItemInfoByCode(std::int32_t code) const { return FindItemInfoByCode(code, ServerNow()); }

OBItemInfo* CShop::FindItemInfoByCode(std::int32_t code, const SYSTEMTIME& serverNow) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // The result is the map's own entry, so a change made through the pointer changes the
    // catalogue.
    return const_cast<OBItemInfo*>(ProductOfCode(m_items, code, serverNow));
}

const OBAccessoryItemInfo* CShop::FindAccessoryInfo(std::int32_t itemCode) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_accessories.Lookup(itemCode);
}

const SItemCatalogueEntry* CShopItemCatalogue::FindItemInfo(std::uint32_t key) const
{
    // The interface takes unsigned keys while the shop's item map uses signed ones; the cast only
    // changes the type at this border.
    return m_shop.FindItemInfo(static_cast<std::int32_t>(key));
}

const SItemCatalogueEntry* CShopItemCatalogue::FindItemInfoByCode(std::uint32_t code) const
{
    return m_shop.FindItemInfoByCode(static_cast<std::int32_t>(code));
}

const SAccessoryCatalogueEntry* CShopItemCatalogue::FindAccessoryInfo(std::uint32_t code) const
{
    return m_shop.FindAccessoryInfo(static_cast<std::int32_t>(code));
}

OBItemInfo* CShop::FindItemInfoByReference(std::int32_t value) const
{
    // Zero stands for no reference; without this test the products whose reference word is zero
    // would match it.
    if (value == 0)
        return nullptr;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    OBItemInfo* best = nullptr;
    // The lowest priority wins and the first met keeps a tie, as in the lookup by code, but here
    // it does not matter whether the product is on sale.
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
    if (!SProductFields::IsPackage(*p))
        return SProductFields::I32(*p, SProductFields::kPriceAt);
    // A package is priced by its parts and its own price word is not used. Parts at 300 and 500
    // with a third id missing from the catalogue give 800, and a package without a part list gives
    // 0.
    std::int32_t sum = 0;
    if (const OBItemPackage* package = m_packages.Lookup(productId))
        for (std::int32_t id : package->products)
            if (const OBItemInfo* part = m_items.Lookup(id))
                sum += SProductFields::I32(*part, SProductFields::kPriceAt);
    return sum;
}

std::int32_t CShop::GetItemLP(std::int32_t itemCode) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Takes an item code, where GetProductPrice takes a product id, so the lookup rule first picks
    // the product. That call locks m_lock again, which works because the mutex is recursive.
    const OBItemInfo* p = FindItemInfoByCode(itemCode);
    if (!p)
        return 0;
    if (!SProductFields::IsPackage(*p))
        return p->lpValue;
    std::int32_t sum = 0;
    // The part list is filed under the product's key, not under the item code that was asked for.
    if (const OBItemPackage* package = m_packages.Lookup(p->key))
        for (std::int32_t id : package->products)
            if (const OBItemInfo* part = m_items.Lookup(id))
                sum += part->lpValue;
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
    // Products without a label are left out even when the caller also wants those not on sale.
    for (const auto& p : m_items)
        if (p.value.itemCode == itemCode && SProductFields::HasLabel(p.value) &&
            (!onSaleOnly || p.value.IsOnSale(serverNow)))
            found.push_back(&p.value);
    // The stable sort keeps products of equal priority in map order, so repeated calls on the same
    // catalogue give the same list.
    std::stable_sort(found.begin(), found.end(), [](const OBItemInfo* a, const OBItemInfo* b) {
        return SProductFields::I32(*a, SProductFields::kPriorityAt) < SProductFields::I32(*b, SProductFields::kPriorityAt);
    });
    // The caller's array is replaced, not extended, and receives product keys.
    out.RemoveAll();
    for (const OBItemInfo* p : found)
        out.Add(p->key);
}

const ZList<SShopRecommend>* CShop::GetRecommendList(int index, bool fromA) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const auto& lists = fromA ? m_recommendA : m_recommendB;
    // An index outside the lists gives null. Otherwise the caller gets the shop's own list, which
    // may be empty.
    return index >= 0 && index < static_cast<int>(lists.size()) ? &lists[static_cast<std::size_t>(index)] : nullptr;
}

OBItemInfo* CShop::FindNextOrderedProductMatching(std::int32_t*& it, std::int32_t filter, const ZXStringW& text,
                                                  int nation) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const SYSTEMTIME local = LocalNow();
    while (it) {
        // GetNext moves the caller's cursor before the product is examined, so the next call goes
        // on after this entry whatever the outcome here.
        const std::int32_t code = *m_orderedCodes.GetNext(it);
        OBItemInfo* p = FindItemInfoByCode(code);
        // The list holds codes, not products, so a code that has left the catalogue since the last
        // build is skipped.
        if (!p)
            continue;
        // A filter of -1 takes new arrivals by the local clock, 0 takes every product, and other
        // values must appear in the category text.
        const bool accepted =
            filter == -1 ? p->IsNewArrival(local) : filter == 0 || NinthTextHolds(*p, filter);
        // A product that passes the filter but not the text ends the call with null while the
        // cursor has already moved on. Null alone therefore does not mean the end of the list; the
        // walk is over when the cursor is null.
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
        // Category 0 takes entries of the top categories, those whose parent is 0, and entries
        // filed under 0 itself. Other values must equal the entry's category, so a parent does not
        // bring in its children.
        const bool qualifies = (category == 0 && c && c->parent == 0) || e->categoryId == category;
        if (!qualifies)
            continue;
        const OBItemInfo* p = m_items.Lookup(e->productId);
        // As in the ordered walk, a failed text match returns null with the cursor already on the
        // next entry.
        return p && TextMatches(*p, text, nation) ? e : nullptr;
    }
    return nullptr;
}

SProduct* CShop::FindNextBestSeller(SProduct*& it, int currency, std::int32_t category) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Currency 0 selects the cash list and other values the LP list. The cursor must come from the
    // same list.
    const ZList<SProduct>& list = currency == 0 ? m_cashBestSellers : m_lpBestSellers;
    while (it) {
        SProduct* e = list.GetNext(it);
        if (category == 0 || e->categoryId == category)
            return e;
    }
    return nullptr;
}

// Both clocks are read once here, so all products of a build are judged at the same moment.
void CShop::BuildProductLists() { BuildProductLists(LocalNow(), ServerNow()); }

namespace {

// A date as one number that orders like the date (valid dates).
std::uint64_t DateKey(const SYSTEMTIME& t)
{
    // Each field has enough bits for its largest value, so none spills into the one above: the
    // milliseconds have 20 bits and reach 999. A later month thus outweighs any day or time below
    // it. The day of the week is left out, as it says nothing about order.
    return (std::uint64_t(t.wYear) << 48) | (std::uint64_t(t.wMonth) << 44) | (std::uint64_t(t.wDay) << 38) |
           (std::uint64_t(t.wHour) << 32) | (std::uint64_t(t.wMinute) << 26) | (std::uint64_t(t.wSecond) << 20) |
           std::uint64_t(t.wMilliseconds);
}

// What the list building reads of a product, taken under the lock; code is
// the item code's dense slot.
struct SItemView
{
    std::int32_t key = 0, itemCode = 0, priority = 0, display = 0;
    std::uint32_t code = 0;
    char16_t currency = 0;
    bool onSale = false, label = false, levelBounds = false, newArrival = false;
    SYSTEMTIME listed {}, start {};
    std::uint64_t listedKey = 0, startKey = 0;
    ZXStringW name;
};

struct SEntryView
{
    std::int32_t categoryId = 0, productId = 0, score = 0, weight = 0;
};

// An entry of the lists with what its ordering reads.
struct SEntry
{
    SProduct product;
    // Points into the vector of views, which must not grow or be reordered once entries exist.
    const SItemView* view = nullptr; // the product that made the entry
};

// Entries merged by item code slot within one category: a second entry of
// a code in that category adds its weight to the first. A product filed
// under two categories keeps an entry in each, so that each category's
// page and best sellers show it (merged by code alone it showed only in
// the category met first).
struct SMerged
{
    std::vector<SEntry> list;
    // Stores positions rather than pointers, because the list may move its elements as it grows;
    // entries are only appended, so a position stays right.
    std::unordered_map<std::uint64_t, std::size_t> at; // code slot, category
    void Merge(const SEntry& e)
    {
        // The slot takes the upper 32 bits and the category the lower: slot 3 in category 5 gives
        // 3 * 2^32 + 5. Without the cast to unsigned, a negative category would spread its sign
        // bits over the slot.
        const std::uint64_t key =
            (std::uint64_t(e.view->code) << 32) | static_cast<std::uint32_t>(e.product.categoryId);
        const auto [i, added] = at.emplace(key, list.size());
        // The first entry keeps its product, score and date, and later ones add only their weight.
        // Weights 10 and 4 leave one entry of weight 14 under the first product's id.
        if (added)
            list.push_back(e);
        else
            list[i->second].product.weight += e.product.weight;
    }
};

// x comes after e among equal scores, by e's category letter.
bool ComesLater(char16_t letter, const SEntry& x, const SEntry& e)
{
    switch (letter) {
    // H puts heavier entries first and h lighter ones; P puts the larger priority number first and
    // p the smaller. The comparisons are strict, so an entry equal to one already placed goes
    // after it.
    case u'H': return x.product.weight < e.product.weight;
    case u'h': return x.product.weight > e.product.weight;
    case u'P': return x.view->priority < e.view->priority;
    case u'p': return x.view->priority > e.view->priority;
    // Names compare by code unit: 'N' ascending, 'n' descending.
    case u'N': return std::u16string_view(x.view->name.c_str()) > std::u16string_view(e.view->name.c_str());
    case u'n': return std::u16string_view(x.view->name.c_str()) < std::u16string_view(e.view->name.c_str());
    // The letter d puts the oldest listing first. Other letters, and the 0 used for an unknown
    // category, put the newest first.
    case u'd': return x.view->listedKey > e.view->listedKey;
    default: return e.view->listedKey > x.view->listedKey;
    }
}

template <class T, class F>
ZList<T> ToListOf(const std::vector<SEntry>& v, F field)
{
    ZList<T> out;
    for (const SEntry& e : v)
        out.AddTail(field(e));
    return out;
}

} // namespace

void CShop::BuildProductLists(const SYSTEMTIME& localNow, const SYSTEMTIME& serverNow)
{
    using F = SProductFields;
    std::vector<SItemView> views;
    std::unordered_map<std::int32_t, std::uint32_t> viewOfKey, slotOfCode;
    std::vector<std::int32_t> codeOfSlot;
    std::vector<SEntryView> entries;
    std::unordered_map<std::int32_t, char16_t> letterOf;
    std::vector<std::int32_t> grouped;
    SYSTEMTIME latest;
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        views.reserve(m_items.GetCount());
        viewOfKey.reserve(m_items.GetCount());
        for (const auto& p : m_items) {
            const OBItemInfo& item = p.value;
            SItemView v;
            v.key = item.key;
            v.itemCode = item.itemCode;
            // A new code gets the next free slot and a known one keeps its own: codes 700, 800,
            // 700 get slots 0, 1, 0. The later passes can then use plain vectors indexed by slot.
            const auto [slot, added] = slotOfCode.emplace(item.itemCode, static_cast<std::uint32_t>(codeOfSlot.size()));
            if (added)
                codeOfSlot.push_back(item.itemCode);
            v.code = slot->second;
            v.priority = F::I32(item, F::kPriorityAt);
            v.display = F::I32(item, F::kDisplayOrderAt);
            v.currency = F::Letter(item, F::kCurrencyAt);
            v.onSale = item.IsOnSale(serverNow);
            v.label = F::HasLabel(item);
            v.levelBounds = F::HasLevelBounds(item);
            // A product that is not on sale does not count as a new arrival, however recent its
            // listing.
            v.newArrival = v.onSale && item.IsNewArrival(localNow, serverNow);
            v.listed = F::Time(item, F::kListedAt);
            v.listedKey = DateKey(v.listed);
            v.start = item.saleStart;
            v.startKey = DateKey(v.start);
            v.name = item.name;
            viewOfKey.emplace(v.key, static_cast<std::uint32_t>(views.size()));
            views.push_back(std::move(v));
        }
        for (const auto& group : m_itemsByCategory)
            for (const auto& entry : group.value) {
                const OBItemByCategory& e = entry.value;
                // Category entries whose listed field is zero take no part in the lists.
                if (e.listed != 0)
                    entries.push_back({static_cast<std::int32_t>(e.categoryId), static_cast<std::int32_t>(e.productId),
                                       static_cast<std::int32_t>(e.score), static_cast<std::int32_t>(e.weight)});
            }
        for (const auto& c : m_categories) {
            letterOf.emplace(c.key, c.value.SortLetter());
            if (c.value.parent == kGroupedParent)
                grouped.push_back(c.key);
        }
        // The search for the latest sale start begins from the stored one, so a rebuild can move
        // it forward but not back.
        latest = m_latestStart;
    }
    const std::size_t codes = codeOfSlot.size();

    // Display order ascending, then the newest listing first (equal ones in
    // map order); one entry per item code.
    std::vector<const SItemView*> ordered;
    std::vector<char> codeOrdered(codes, 0);
    // The first product of a code in map order that is on sale and labelled decides the code's
    // place. Only the code is stored, so the walk later may return another product of that code,
    // chosen by the lookup rule.
    for (const SItemView& v : views)
        if (v.onSale && v.label && !codeOrdered[v.code]) {
            codeOrdered[v.code] = 1;
            ordered.push_back(&v);
        }
    std::stable_sort(ordered.begin(), ordered.end(), [](const SItemView* a, const SItemView* b) {
        return a->display < b->display || (a->display == b->display && a->listedKey > b->listedKey);
    });

    // The usage lists, each code once in map order.
    std::vector<std::int32_t> pcRoom, bar, recovery;
    std::vector<char> codeSeen(codes, 0);
    // Unlike the ordered list, this pass asks for neither sale nor label, and one code may enter
    // several usage lists.
    for (const SItemView& v : views) {
        if (codeSeen[v.code])
            continue;
        codeSeen[v.code] = 1;
        // With no test function set, the PC room list stays empty.
        if (m_isPCRoomItem && m_isPCRoomItem(v.itemCode))
            pcRoom.push_back(v.itemCode);
        if (IsMainBarUsableItem(static_cast<std::uint32_t>(v.itemCode)))
            bar.push_back(v.itemCode);
        if (IsRecoveryItem(static_cast<std::uint32_t>(v.itemCode)))
            recovery.push_back(v.itemCode);
    }

    // Merged separately, so a code's weight in the cash or LP list sums only its entries in that
    // currency, while its weight in the full list sums them all.
    SMerged all, cash, lp;
    std::uint64_t latestKey = DateKey(latest);
    for (const SEntryView& e : entries) {
        // Entries that name a product missing from the item map are dropped.
        const auto found = viewOfKey.find(e.productId);
        if (found == viewOfKey.end())
            continue;
        const SItemView& v = views[found->second];
        if (!v.onSale || !v.label)
            continue;
        if (v.startKey > latestKey) {
            latest = v.start;
            latestKey = v.startKey;
        }
        SEntry s;
        s.view = &v;
        s.product.itemCode = v.itemCode;
        s.product.productId = v.key;
        s.product.categoryId = e.categoryId;
        // Level bounds take precedence over being new, and the two bonuses do not add up. An own
        // score of 50 becomes 100050 for a product with level bounds, even if it is also a new
        // arrival.
        s.product.score = e.score + (v.levelBounds ? kLevelBonus : v.newArrival ? kNewArrivalBonus : 0);
        s.product.weight = e.weight;
        s.product.listed = v.listed;
        all.Merge(s);
        if (v.currency == u'C')
            cash.Merge(s);
        else if (v.currency == u'L')
            lp.Merge(s);
    }

    const auto bestSellers = [](std::vector<SEntry>& list) {
        std::stable_sort(list.begin(), list.end(),
                         [](const SEntry& a, const SEntry& b) { return a.product.weight > b.product.weight; });
        std::vector<SEntry> out;
        int taken[kBestSellerCategories] = {};
        for (const SEntry& e : list) {
            const std::int32_t c = e.product.categoryId;
            // The list is already in order of falling weight, so the first four met in a category
            // are its heaviest. Of six entries in category 2 the last two are dropped, and
            // categories outside 0 to 7 do not appear at all.
            if (c >= 0 && c < kBestSellerCategories && taken[c] < kBestSellersPerCategory) {
                ++taken[c];
                out.push_back(e);
            }
        }
        return out;
    };
    const std::vector<SEntry> cashBest = bestSellers(cash.list), lpBest = bestSellers(lp.list);

    // The product of each code slot by the lookup rule (lowest priority, on
    // sale first, the first met on a tie).
    std::vector<const SItemView*> productOfCode(codes, nullptr);
    std::vector<char> ofCodeOnSale(codes, 0);
    for (const SItemView& v : views) {
        const SItemView*& best = productOfCode[v.code];
        // This must agree with ProductOfCode, which takes two passes over the map where this takes
        // one. A product off sale cannot replace one on sale, since the last condition compares
        // priorities only between products of the same sale state.
        const bool better = !best || (v.onSale && !ofCodeOnSale[v.code]) ||
                            (v.onSale == bool(ofCodeOnSale[v.code]) && v.priority < best->priority);
        if (better) {
            best = &v;
            ofCodeOnSale[v.code] = v.onSale;
        }
    }
    // The first entry of each category in a best-seller list, by code slot.
    std::unordered_map<std::int32_t, std::uint32_t> firstOfCash, firstOfLp;
    // emplace ignores a category already present, and the list runs from heavy to light, so the
    // heaviest code of each category remains.
    for (const SEntry& b : cashBest)
        firstOfCash.emplace(b.product.categoryId, b.view->code);
    for (const SEntry& b : lpBest)
        firstOfLp.emplace(b.product.categoryId, b.view->code);

    std::vector<SEntry> scored;
    scored.reserve(all.list.size());
    std::unordered_set<std::uint64_t> featuredKeys; // code slot, category
    for (SEntry e : all.list) {
        // The bonus is judged on the product that a lookup of the code would give, which need not
        // be the one that made the entry. It is not null here, because each slot was created by a
        // view.
        const SItemView* v = productOfCode[e.view->code];
        if (!v->levelBounds && !v->newArrival && (v->currency == u'C' || v->currency == u'L')) {
            const bool isCash = v->currency == u'C';
            const std::vector<SEntry>& best = isCash ? cashBest : lpBest;
            const auto& first = isCash ? firstOfCash : firstOfLp;
            bool leading = false;
            // Only the first two of the whole best-seller list lead, whatever their category. The
            // comparison is by code, so entries of a leading code in other categories gain the
            // bonus too.
            for (std::size_t i = 0; i < best.size() && i < 2; ++i)
                leading = leading || best[i].view->code == e.view->code;
            const auto f = first.find(e.product.categoryId);
            // The larger bonus excludes the smaller. A code third in the list but first in its
            // category gets 20000, while one that is second overall and first in its category gets
            // 30000.
            if (leading)
                e.product.score += kTopSellerBonus;
            else if (f != first.end() && f->second == e.view->code)
                e.product.score += kCategoryFirstBonus;
        }
        const std::uint64_t key = (std::uint64_t(e.view->code) << 32) | static_cast<std::uint32_t>(e.product.categoryId);
        if (featuredKeys.insert(key).second)
            scored.push_back(e);
    }
    // Inserting each entry before the first of lower score, or of equal
    // score that comes later by its category's letter, keeps the list in
    // score order: the entries of one score, taken in their order, are
    // placed among themselves only.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const SEntry& a, const SEntry& b) { return a.product.score > b.product.score; });
    std::vector<SEntry> featured;
    featured.reserve(scored.size());
    // Each pass takes one run of equal scores: 90, 70, 70 gives a run of one and then a run of
    // two.
    for (std::size_t runStart = 0; runStart < scored.size();) {
        std::size_t runEnd = runStart;
        while (runEnd < scored.size() && scored[runEnd].product.score == scored[runStart].product.score)
            ++runEnd;
        // The search below starts at this run's first place, so entries of higher scores stay
        // where they are.
        const std::size_t base = featured.size();
        for (std::size_t i = runStart; i < runEnd; ++i) {
            const SEntry& e = scored[i];
            const auto letter = letterOf.find(e.product.categoryId);
            const char16_t l = letter == letterOf.end() ? 0 : letter->second;
            // The letter of the new entry's category decides, not that of the entries already
            // placed. Under H, weight 6 going into 9, 4 passes 9 and stops before 4, giving 9, 6,
            // 4; with nothing later found, it goes to the end.
            const auto at = std::find_if(featured.begin() + static_cast<std::ptrdiff_t>(base), featured.end(),
                                         [&](const SEntry& x) { return ComesLater(l, x, e); });
            featured.insert(at, e);
        }
        runStart = runEnd;
    }

    std::sort(grouped.begin(), grouped.end());
    const auto product = [](const SEntry& e) { return e.product; };

    // All lists are replaced under one hold of the lock, so other holders of the lock see either
    // the old set or the new one. A cursor into an old list does not carry over, and a walk must
    // start again after a build.
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_orderedCodes.RemoveAll();
    for (const SItemView* v : ordered)
        m_orderedCodes.AddTail(v->itemCode);
    m_pcRoomCodes = ToList(pcRoom);
    m_barCodes = ToList(bar);
    m_recoveryCodes = ToList(recovery);
    m_cashBestSellers = ToListOf<SProduct>(cashBest, product);
    m_lpBestSellers = ToListOf<SProduct>(lpBest, product);
    m_featured = ToListOf<SProduct>(featured, product);
    m_groupedCategories = ToList(grouped);
    m_latestStart = latest;
}

void CItemExList::Read(CInPacket& in)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // The message replaces the former list. If a read throws midway, the records added so far stay
    // and the former ones are gone.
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
    // The first record with this code fixes the group, so further groups that hold the same code
    // are not searched. A code without a record gives null.
    const OBItemEx* own = m_items.FindIf([&](const OBItemEx& e) { return e.itemCode == itemCode; });
    if (!own)
        return nullptr;
    // Returns the first other record of the group whose item the user has, the record itself being
    // excluded by its address. If a group holds 100, 200 and 300 and the user has only 300, asking
    // for 100 gives the record of 300. Without a test function the user's item pool is asked for
    // at least one.
    return m_items.FindIf([&](const OBItemEx& e) {
        return &e != own && e.groupId == own->groupId && (owned ? owned(e.itemCode)
                                                                 : CUserItemPool::GetInstance()->IsItemAvailable(e.itemCode, 1));
    });
}
