// The item shop's listing rules (see shopbrowse.h).
#include "client/screens/shop/shopbrowse.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/markupescape.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/controls/selctrl.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Read by position through the enum below, so both must keep the same order.
SLocalizedText g_shopTexts[] = {
    kShopNewItemTitle, kShopPopularTitle, kShopSearchWordLabel, kShopExpandText,
    u"보유하신 쿠폰이 없습니다.",
};
CLocalizedTextRelease g_shopTextsRelease(g_shopTexts);
enum { kTextNew, kTextPopular, kTextWord, kTextExpand, kTextNoCoupon };

constexpr char16_t kCouponHeld[] = u"보유하신 쿠폰이 있습니다.(총 %d장)";
constexpr char16_t kCouponExpiring[] = u"곧 만료되는 쿠폰이 있습니다.(총 %d장)";
constexpr char16_t kCouponBarImage[] = u"shop\\new\\coupon_bar.tga";
constexpr char16_t kCouponBarSoonImage[] = u"shop\\new\\coupon_bar1.tga";
// The line is markup, so the name put in for %s must be escaped beforehand, as ShopRecommendLine
// does.
constexpr char16_t kCashRecommendLine[] =
    u"<font color=blue>%s  </font>감독님, 다른  <font color=blue>%d 레벨</font> 감독들이  <font color=red>가장 "
    u"많이</font> 구입하는 캐쉬 아이템입니다.";
constexpr char16_t kLPRecommendLine[] =
    u"<font color=blue>%s  </font>감독님, 다른  <font color=blue>%d 레벨</font> 감독들이  <font color=red>가장 "
    u"많이</font> 구입하는 LP 아이템입니다.";

// The month must be 1 to 12, as it indexes the table; ShopDateSet checks that first. February has
// 29 days in 2000 and 2028 but 28 in 2100.
int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::u16string BrowseText(const ZXStringW& s) { return ToU16String(s); }

} // namespace

int ShopTabKind(int tab) { return tab >= 0 && tab < kShopTabCount ? kShopTabKinds[tab] : -1; }

// Tells a real calendar date and time from a blank or broken one: 29 February 2030 fails. The
// month is tested before DaysInMonth is called, which relies on it. Weekday and milliseconds are
// not looked at.
bool ShopDateSet(const SYSTEMTIME& t)
{
    if (t.wYear == 0 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1)
        return false;
    return t.wDay <= DaysInMonth(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

// A product without a level range suits everyone; otherwise both ends of the range are inclusive.
bool ShopForLevel(const OBItemInfo& product, int level)
{
    const SProductLevels range = ProductBuyLevels(product);
    if (!range.Applies())
        return true;
    return level >= static_cast<int>(range.low) && level <= static_cast<int>(range.high);
}

// Takes null, so the answer of a product lookup can be passed straight in, and a true result also
// tells the caller that the pointer can be used.
bool ShopListable(const OBItemInfo* product, int level)
{
    return product && product->kind != kShopPaymentGP && ShopForLevel(*product, level);
}

bool ShopNewArrival(const OBItemInfo& product, const SYSTEMTIME& serverNow)
{
    // A product whose sale start is blank is never new, whatever IsNewArrival would make of such a
    // date.
    if (!ShopDateSet(serverNow) || !ShopDateSet(product.saleStart))
        return false;
    return product.IsNewArrival(serverNow, serverNow);
}

OBDPItem ShopEntryItem(const CShop& shop, const SProduct& entry)
{
    OBItemByCategory e;
    e.categoryId = static_cast<std::uint32_t>(entry.categoryId);
    e.productId = static_cast<std::uint32_t>(entry.productId);
    e.score = static_cast<std::uint32_t>(entry.score);
    e.listed = 1;
    e.weight = static_cast<std::uint32_t>(entry.weight);
    std::uint8_t bytes[OBDPItem::kShopEntryBytes] = {};
    // The entry is handed over as raw bytes, so a change in the size of the record must stop the
    // build here instead of copying too little or reading past its end.
    static_assert(sizeof e == OBDPItem::kShopEntryBytes);
    std::memcpy(bytes, &e, sizeof bytes);
    return OBDPItem(bytes, &shop);
}

std::vector<OBDPItem> ShopCategoryItems(const CShop& shop, std::int32_t category, const ZXStringW& text, int level,
                                        int nation)
{
    std::vector<OBDPItem> out;
    std::lock_guard<std::recursive_mutex> hold(shop.GetLock());
    // The loop has no step of its own: the Find call moves `it` on. The lock covers the walk and
    // the product lookups, and the returned items are built before it is released.
    for (SProduct* it = shop.GetFeaturedHead(); it;) {
        // A null answer with the walk not at its end is an entry the text
        // left out.
        const SProduct* e = shop.FindNextFeaturedProduct(it, category, text, nation);
        if (e && ShopListable(shop.FindItemInfo(e->productId), level))
            out.push_back(ShopEntryItem(shop, *e));
    }
    return out;
}

std::vector<OBDPItem> ShopBestItems(const CShop& shop, std::int32_t category, int currency, int level)
{
    std::vector<OBDPItem> out;
    std::lock_guard<std::recursive_mutex> hold(shop.GetLock());
    // The same kind of walk as in ShopCategoryItems, over the best sellers of one currency. A null
    // entry only skips this round; the loop ends when `it` runs out.
    for (SProduct* it = shop.GetBestSellersHead(currency); it;) {
        const SProduct* e = shop.FindNextBestSeller(it, currency, category);
        if (e && ShopListable(shop.FindItemInfo(e->productId), level))
            out.push_back(ShopEntryItem(shop, *e));
    }
    return out;
}

bool ShopTabHasNewArrival(const CShop& shop, int tab, int level, const SYSTEMTIME& serverNow)
{
    const int kind = ShopTabKind(tab);
    // Unknown tabs, the home tab and the topic tab never report a new arrival, so the list is not
    // walked for them.
    if (kind < 0 || kind == kShopHomeKind || kind == kShopTopicKind)
        return false;
    std::lock_guard<std::recursive_mutex> hold(shop.GetLock());
    for (SProduct* it = shop.GetFeaturedHead(); it;) {
        const SProduct* e = shop.FindNextFeaturedProduct(it, kind, ZXStringW(), -2);
        const OBItemInfo* p = e ? shop.FindItemInfo(e->productId) : nullptr;
        // ShopListable must come first: it turns a null product away before *p is read.
        if (ShopListable(p, level) && ShopNewArrival(*p, serverNow))
            return true;
    }
    return false;
}

// Fills the last page with default items so that every page has the same number of slots: 10 items
// at 8 per page become 16. An empty list stays empty, as 0 is already a multiple.
void ShopPadToPage(std::vector<OBDPItem>& items, int perPage)
{
    const std::size_t page = perPage > 0 ? static_cast<std::size_t>(perPage) : 1;
    while (items.size() % page != 0)
        items.emplace_back();
}

// Rounds up: 17 items at 8 per page give (17 + 7) / 8 = 3 pages. No items still count as one page,
// and a perPage below 1 is taken as 1, which avoids a division by zero.
int ShopPageCount(std::size_t items, int perPage)
{
    const std::size_t page = perPage > 0 ? static_cast<std::size_t>(perPage) : 1;
    return items == 0 ? 1 : static_cast<int>((items + page - 1) / page);
}

std::u16string ShopPagerText(int page, int pageCount)
{
    return pageCount < 2 ? std::u16string() : PagerMarkup(page, pageCount);
}

// ------------------------------------------------------------ showcase

void CShopShowcase::Fill(const CShop& shop, const SYSTEMTIME& serverNow, int level, std::uint32_t now)
{
    // Only the address is kept and Rotate uses it later, so the shop must outlive the showcase or
    // its next Fill.
    m_shop = &shop;
    m_level = level;
    m_entries.clear();
    m_newArrivals = true;
    {
        std::lock_guard<std::recursive_mutex> hold(shop.GetLock());
        for (SProduct* it = shop.GetFeaturedHead(); it;) {
            const SProduct* e = shop.FindNextFeaturedProduct(it, 0, ZXStringW(), -2);
            const OBItemInfo* p = e ? shop.FindItemInfo(e->productId) : nullptr;
            // The level is not tested here but in Rotate, when an entry is about to be shown.
            if (p && p->kind != kShopPaymentGP && ShopNewArrival(*p, serverNow))
                m_entries.push_back(*e);
        }
        // Without a new arrival the showcase falls back to the best sellers of both currencies,
        // and the cleared flag makes Title give the popular heading.
        if (m_entries.empty()) {
            m_newArrivals = false;
            for (int currency = 0; currency < 2; ++currency)
                for (SProduct* it = shop.GetBestSellersHead(currency); it;) {
                    const SProduct* e = shop.FindNextBestSeller(it, currency, 0);
                    const OBItemInfo* p = e ? shop.FindItemInfo(e->productId) : nullptr;
                    if (p && p->kind != kShopPaymentGP)
                        m_entries.push_back(*e);
                }
        }
    }
    // One before the first entry, so that the forward step in Rotate lands on 0.
    m_index = -1;
    Rotate(true, now);
}

std::u16string CShopShowcase::Title() const
{
    return BrowseText(g_shopTexts[m_newArrivals ? kTextNew : kTextPopular].GetString());
}

void CShopShowcase::Rotate(bool forward, std::uint32_t now)
{
    // The timer stays off if there is nothing to rotate, and OnTick then does nothing until a
    // later Fill or Rotate starts it.
    m_timer = false;
    if (m_entries.empty() || !m_shop)
        return;
    const int n = static_cast<int>(m_entries.size());
    // Wraps at both ends: with 3 entries, forward from 2 gives 0 and back from 0 gives 2.
    m_index += forward ? 1 : -1;
    if (m_index < 0)
        m_index = n - 1;
    else if (m_index >= n)
        m_index = 0;
    m_shown = OBDPItem();
    {
        std::lock_guard<std::recursive_mutex> hold(m_shop->GetLock());
        for (int i = m_index; i < n; ++i) {
            // The entries are copies taken in Fill, so the product is looked up again; one that
            // has gone since, or that the level rules out, is passed over. If none is left up to
            // the end, the default item stays and the timer still runs.
            const OBItemInfo* p = m_shop->FindItemInfo(m_entries[static_cast<std::size_t>(i)].productId);
            if (ShopListable(p, m_level)) {
                m_shown = ShopEntryItem(*m_shop, m_entries[static_cast<std::size_t>(i)]);
                break;
            }
        }
    }
    m_last = now;
    m_timer = true;
}

bool CShopShowcase::OnTick(std::uint32_t now)
{
    if (!m_timer)
        return false;
    // While rotation is not allowed the hold time keeps starting anew, so the item gets its full
    // time afterwards.
    if (!m_rotateAllowed) {
        m_last = now;
        return false;
    }
    // Unsigned subtraction stays right across a wrap of the clock, and the whole seconds must
    // exceed the hold time, not just reach it.
    if ((now - m_last) / 1000 > kHoldSeconds) {
        m_timer = false;
        m_last = now;
        Rotate(true, now);
        return true;
    }
    return false;
}

// ------------------------------------------------------------ coupon bar

SShopCouponBar ShopCouponBar(bool featureOn, std::uint32_t count, std::int32_t fewestDaysLeft)
{
    SShopCouponBar bar;
    if (!featureOn)
        return bar;
    bar.textShown = true;
    // With no coupons the text is set but `shown` and the background keep their defaults; with the
    // feature off, everything does.
    if (count == 0) {
        bar.text = BrowseText(g_shopTexts[kTextNoCoupon].GetString());
        return bar;
    }
    bar.shown = true;
    // 6 days left counts as soon, 7 does not.
    const bool soon = fewestDaysLeft < 7;
    bar.background = soon ? kCouponBarSoonImage : kCouponBarImage;
    bar.text = BrowseText(FormatLocalized(soon ? kCouponExpiring : kCouponHeld, static_cast<int>(count)));
    return bar;
}

// ------------------------------------------------------------ recommendations

SShopRecommendation ShopRecommendation(const CShop& shop, int level, bool cash, const SYSTEMTIME& serverNow)
{
    SShopRecommendation out;
    const char16_t payment = cash ? kShopPaymentCash : kShopPaymentLP;
    // Held from the list lookup on, because both the list and the products are read in place.
    std::lock_guard<std::recursive_mutex> hold(shop.GetLock());
    if (const ZList<SShopRecommend>* list = shop.GetRecommendList(level, cash)) {
        for (const SShopRecommend& entry : *list) {
            const OBItemInfo* p = shop.FindItemInfoByCode(static_cast<std::int32_t>(entry.a), serverNow);
            // The payment kind is checked again on the product itself, so an entry whose product
            // is sold for the other currency is dropped.
            if (p && p->kind == payment && p->IsOnSale(serverNow) && ShopForLevel(*p, level))
                out.items.emplace_back(*p);
        }
    }
    ShopPadToPage(out.items, kShopRecommendSlots);
    // Cash badges count up from 1 and LP badges from 4, so the two rows share one numbering.
    const int first = cash ? 1 : 4;
    for (int i = 0; i < kShopRecommendSlots; ++i) {
        // Both tests are needed: an empty list is not padded, so the slot may not exist, and a
        // padded slot holds a default item, which the kind test leaves without a badge.
        const bool filled = static_cast<std::size_t>(i) < out.items.size() && out.items[static_cast<std::size_t>(i)].kind >= 0;
        out.badges[i] = filled ? first + i : 0;
    }
    return out;
}

std::u16string ShopRecommendLine(bool cash, std::u16string const& nickname, int level)
{
    // A "<" in a nickname would otherwise be read as the start of a tag in the line.
    const std::u16string safe = EscapeMarkupText(nickname);
    return BrowseText(FormatLocalized(cash ? kCashRecommendLine : kLPRecommendLine, ZXStringW(safe.c_str()), level));
}

// ------------------------------------------------------------ topics

bool ShopTopicForLevel(const OBItemCategoryInfo& topic, int level)
{
    // A negative level is refused before the cast, which would turn it into a huge number. Both
    // bounds are inclusive.
    const std::uint32_t low = topic.values[0], high = topic.values[1];
    return level >= 0 && static_cast<std::uint32_t>(level) >= low && static_cast<std::uint32_t>(level) <= high;
}

namespace {

// The caller must hold the shop's lock. The ids are copied, so ShopTopicRows can still count them
// after releasing it.
std::vector<std::int32_t> TopicIds(const CShop& shop)
{
    std::vector<std::int32_t> ids;
    for (const std::int32_t id : shop.m_groupedCategories)
        ids.push_back(id);
    return ids;
}

} // namespace

std::int32_t ShopFirstTopic(const CShop& shop, int level)
{
    std::lock_guard<std::recursive_mutex> hold(shop.GetLock());
    // The first match in list order wins; an id without a category record is skipped, and -1 means
    // that no topic suits the level.
    for (const std::int32_t id : TopicIds(shop))
        if (const OBItemCategoryInfo* c = shop.m_categories.Lookup(id); c && ShopTopicForLevel(*c, level))
            return id;
    return -1;
}

// Builds the rows from top to bottom: topics, the expand row if there is one, the remembered words
// and a closing blank row. `selected` is an index into these rows, so a change in their order or
// number moves it too.
SShopTopicList ShopTopicRows(const CShop& shop, int level, bool expanded, bool resetSelection,
                             std::vector<std::u16string> const& words, std::u16string const& selection)
{
    SShopTopicList out;
    std::vector<std::int32_t> ids;
    {
        std::lock_guard<std::recursive_mutex> hold(shop.GetLock());
        ids = TopicIds(shop);
        int shown = 0;
        for (const std::int32_t id : ids) {
            // Counts the rows made, not the ids seen, so topics hidden by the level do not use up
            // the collapsed list's places.
            if (!expanded && shown >= kShopCollapsedTopics)
                break;
            const OBItemCategoryInfo* c = shop.m_categories.Lookup(id);
            if (!c || !ShopTopicForLevel(*c, level))
                continue;
            out.rows.push_back({SShopTopicRow::kTopic, id, BrowseText(c->name)});
            ++shown;
        }
    }
    if (!expanded && ids.size() > static_cast<std::size_t>(kShopCollapsedTopics)) {
        // The expand row stands between two blank ones, so it adds three rows before the words.
        out.rows.push_back({});
        out.rows.push_back({SShopTopicRow::kExpand, 0, BrowseText(g_shopTexts[kTextExpand].GetString())});
        out.rows.push_back({});
    }
    for (std::u16string const& w : words) {
        // Taken before the push, when the size equals the index the word is about to get: after 4
        // topics and the 3 expand rows the first word is row 7.
        if (!selection.empty() && w == selection)
            out.selected = static_cast<int>(out.rows.size());
        out.rows.push_back({SShopTopicRow::kWord, 0, w});
    }
    out.rows.push_back({});
    // A reset picks the first row only when no word is selected, so it cannot override the match
    // found above.
    if (resetSelection && selection.empty())
        out.selected = 0;
    out.scrolls = expanded || out.rows.size() > static_cast<std::size_t>(kShopScrollAfterRows);
    return out;
}

bool ShopRememberWord(std::vector<std::u16string>& words, std::u16string const& word)
{
    // A word already known keeps its place and is not moved to the end; false tells the caller
    // that the list is unchanged.
    if (std::find(words.begin(), words.end(), word) != words.end())
        return false;
    words.push_back(word);
    // New words go to the end, so the front one is the oldest and makes room when the limit is
    // passed.
    if (words.size() > static_cast<std::size_t>(kShopSearchWords))
        words.erase(words.begin());
    return true;
}

std::u16string ShopTopicRowText(const SShopTopicRow& row)
{
    if (row.kind != SShopTopicRow::kWord)
        return row.text;
    // Words are stored as typed and escaped only here, which lets ShopTopicRows compare them
    // directly with the selection.
    return BrowseText(g_shopTexts[kTextWord].GetString()) + u" " + EscapeMarkupText(row.text);
}
