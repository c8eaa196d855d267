#pragma once
// What the item shop lists and how it pages, rotates and remembers: the
// rules behind the shop screen's tabs, grid, best sellers, home page
// (coupon bar, showcase, recommendations), topic list and search, kept
// apart from the panes so the screens and their tests share one copy.
#include "client/data/managers/dpitem.h"
#include "client/data/managers/shop.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The eight tabs: tab index to tab kind. Kinds 0-5 are catalogue
// categories, 10 the home page, 11 topics and search.
constexpr int kShopTabCount = 8;
constexpr int kShopTabKinds[kShopTabCount] = {10, 11, 0, 3, 1, 2, 4, 5};
constexpr int kShopHomeKind = 10, kShopTopicKind = 11, kShopPreviewKind = 1;
// The first tab that carries a new-arrival mark.
constexpr int kShopFirstMarkedTab = 2;
constexpr int kShopGridSlots = 6, kShopBestSlots = 4, kShopRecommendSlots = 3, kShopShowcaseSlots = 1;
constexpr int kShopMyItemSlots = 10;
constexpr char16_t kShopPaymentGP = u'G', kShopPaymentCash = u'C', kShopPaymentLP = u'L';
constexpr char16_t kShopWearPlayer = u'P';

int ShopTabKind(int tab);

// A date counts only when it names a real day (year not 0, month 1-12,
// a day the month has, a time of day in range).
bool ShopDateSet(const SYSTEMTIME& t);
// The product's buy-level range holds the level (a product without one is
// offered at every level).
bool ShopForLevel(const OBItemInfo& product, int level);
// Exists, is not paid in GP and is offered at the level.
bool ShopListable(const OBItemInfo* product, int level);
// On sale and started less than 21 days before the server's now; false
// when either date is not set.
bool ShopNewArrival(const OBItemInfo& product, const SYSTEMTIME& serverNow);

// The 20-byte shop list entry of a catalogue entry, as the slots read it.
OBDPItem ShopEntryItem(const CShop& shop, const SProduct& entry);

// The category's entries in the catalogue's order whose product is
// listable at the level; a non-empty text keeps those whose name or second
// text holds it.
std::vector<OBDPItem> ShopCategoryItems(const CShop& shop, std::int32_t category, const ZXStringW& text, int level,
                                        int nation = -2);
// The category's best sellers of the currency (0 cash, 1 LP).
std::vector<OBDPItem> ShopBestItems(const CShop& shop, std::int32_t category, int currency, int level);
// Whether the tab's category holds a listable new arrival.
bool ShopTabHasNewArrival(const CShop& shop, int tab, int level, const SYSTEMTIME& serverNow);

// Pads with empty rows to a whole number of pages (a list without cells
// counts pages of one).
void ShopPadToPage(std::vector<OBDPItem>& items, int perPage);
int ShopPageCount(std::size_t items, int perPage);
// The pager's text: empty below two pages.
std::u16string ShopPagerText(int page, int pageCount);

// The home page's rotating showcase. The clock is the caller's millisecond
// tick; the showcase holds copies of the catalogue entries it cycles.
class CShopShowcase {
public:
    static constexpr std::uint32_t kHoldSeconds = 10; // rotates once more than this has passed
    // Fills from the new arrivals of category 0, else the cash then the LP
    // best sellers; the title says which. Resets the index and steps once.
    void Fill(const CShop& shop, const SYSTEMTIME& serverNow, int level, std::uint32_t now);
    // One step (wrapping); the slot shows the first entry at or after the
    // index that suits the level. Empty: nothing shown, the timer stopped.
    void Rotate(bool forward, std::uint32_t now);
    // One timer pass: true when it rotated.
    bool OnTick(std::uint32_t now);
    void SetPointerOver(bool over) { m_rotateAllowed = !over; }
    // Every opening holds the rotation until the pointer has left the slot.
    void HoldRotation() { m_rotateAllowed = false; }

    bool NewArrivals() const { return m_newArrivals; }
    std::u16string Title() const;
    int Index() const { return m_index; }
    bool TimerRunning() const { return m_timer; }
    // The item on show (an empty row when none suits).
    const OBDPItem& Shown() const { return m_shown; }
    std::size_t Size() const { return m_entries.size(); }

private:
    const CShop* m_shop = nullptr;
    int m_level = 0;
    std::vector<SProduct> m_entries;
    bool m_newArrivals = true;
    bool m_rotateAllowed = false;
    bool m_timer = false;
    int m_index = -1;
    std::uint32_t m_last = 0;
    OBDPItem m_shown;
};

// The coupon bar: hidden with feature 20 off; otherwise by the coupon
// summary.
struct SShopCouponBar {
    bool shown = false;         // image and button
    bool textShown = false;
    std::u16string text;
    std::u16string background; // the text's background picture
};
constexpr int kShopCouponFeature = 20;
SShopCouponBar ShopCouponBar(bool featureOn, std::uint32_t count, std::int32_t fewestDaysLeft);

// One recommendation list: up to three slots and their rank badges (0 for
// an empty slot). cash: badges 1-3 and products paid in cash; else 4-6 and
// LP.
struct SShopRecommendation {
    std::vector<OBDPItem> items;
    int badges[kShopRecommendSlots] = {};
};
SShopRecommendation ShopRecommendation(const CShop& shop, int level, bool cash, const SYSTEMTIME& serverNow);
// The recommendation line with the user's nickname escaped for markup.
std::u16string ShopRecommendLine(bool cash, std::u16string const& nickname, int level);

// The topic tab's rows.
struct SShopTopicRow {
    enum Kind : int { kTopic = 0, kExpand = 1, kBlank = 2, kWord = 3 };
    int kind = kBlank;
    std::int32_t categoryId = 0;
    std::u16string text;
    bool operator==(const SShopTopicRow&) const = default;
};
constexpr int kShopCollapsedTopics = 5, kShopTopicRows = 17, kShopScrollAfterRows = 15, kShopSearchWords = 20;
// The lowest and highest manager level of a topic: its category's first
// two values (0 and 0: every level).
bool ShopTopicForLevel(const OBItemCategoryInfo& topic, int level);
struct SShopTopicList {
    std::vector<SShopTopicRow> rows;
    int selected = -1; // -1: none
    bool scrolls = false;
};
SShopTopicList ShopTopicRows(const CShop& shop, int level, bool expanded, bool resetSelection,
                             std::vector<std::u16string> const& words, std::u16string const& selection);
// Remembers a word (no duplicates; the oldest goes past 20); false when it
// was already held.
bool ShopRememberWord(std::vector<std::u16string>& words, std::u16string const& word);
// The row button's text ("검색어: word" for a remembered word, escaped).
std::u16string ShopTopicRowText(const SShopTopicRow& row);
// The first visible topic's category, -1 without one.
std::int32_t ShopFirstTopic(const CShop& shop, int level);

// Texts.
constexpr char16_t kShopNewItemTitle[] = u"신규 아이템";
constexpr char16_t kShopPopularTitle[] = u"인기 아이템";
constexpr char16_t kShopCashRecommendTitle[] = u"추천 캐쉬아이템";
constexpr char16_t kShopLPRecommendTitle[] = u"추천 LP아이템";
constexpr char16_t kShopTopicTitle[] = u"주제어 선택";
constexpr char16_t kShopNoMatchText[] = u"검색 단어와 일치하는 아이템이 없습니다.";
constexpr char16_t kShopExpandText[] = u"더 보기...";
constexpr char16_t kShopSearchWordLabel[] = u"검색어:";
constexpr char16_t kShopBestCaption[] = u"이 탭에서 <font color='yellow'> 가장 많이</font> 팔리는 아이템입니다.";
constexpr char16_t kShopCashRecommendNote[] = u"<font color=blue>다른 감독들은 어떤 아이템을 좋아할까?</font>";
constexpr char16_t kShopLPRecommendNote[] = u"<font color=blue>요새 제일 인기만점의 아이템들!</font>";
