#pragma once
// The item shop screen: CShopPane (the full screen) and CShopMain (its
// panel) with its eight tabs, the item tiles and their slot lists, the
// banner, the home page (coupon bar, showcase, recommendations), the topic
// list with the keyword search (the try-on preview is shopplayer.h's).
#include "client/data/managers/dpitem.h"
#include "client/screens/shop/shopbanner.h"
#include "client/screens/shop/shopbrowse.h"
#include "client/screens/shop/shopplayer.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/scrollparent.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class CInPacket;

constexpr char16_t kShopLayout[] = u"xml\\_shop.xml";
constexpr std::uint32_t kShopScreenFlags = 8;
constexpr int kShopActionStyle = 1, kShopActionMode = 6;
constexpr int kShopScreenKind = 13;
constexpr std::uint16_t kShopItemExMessage = 87, kShopCatalogueMessage = 86, kShopPoolMessage = 89;
constexpr std::uint8_t kShopPoolRequest = 1;
// Item-pool answers that only update the gift lists.
constexpr std::uint8_t kShopGiftListUpdate = 3, kShopGiftListUpdate2 = 18;
constexpr std::int32_t kShopShowcaseTimer = 0x7374696E; // 'stin'
constexpr std::int32_t kShopBannerTimer = 0x6261646E; // 'badn'
// The passes of a level-limited tile's scrolling name line.
constexpr int kShopNamePasses = 3;
// Items never shown as worn.
constexpr std::uint32_t kShopNeverWorn[] = {300100, 300200};

// Children of the panel.
enum : int {
    kShopTabImage = 0,
    kShopTabs = 1,
    kShopBanner = 2,
    kShopBest = 3,
    kShopPlayer = 4,
    kShopCouponBar = 5,
    kShopNewItem = 6,
    kShopCashRecommend = 7,
    kShopLPRecommend = 8,
    kShopTopic = 9,
    kShopSearch = 10,
    kShopGrid = 11,
    kShopPager = 12,
    kShopTopicCaption = 13,
    kShopFirstMark = 14, // 14-19: the marks of tabs 2-7
    kShopChildren = 20,
};
enum : int { kShopSearchEdit = 2, kShopSearchButton = 3 };
enum : int { kShopCouponImage = 0, kShopCouponText = 1, kShopCouponButton = 2 };
// The tile's children.
enum : int {
    kSlotBack = 0,
    kSlotTryOn = 1,
    kSlotIcon = 2,
    kSlotWorn = 3,
    kSlotBadge = 4,
    kSlotState = 5,
    kSlotName = 6,
    kSlotPrice = 7,
    kSlotSummary = 8,
    kSlotView = 9,
    kSlotBuy = 10,
    kSlotGift = 11,
};
// The banner's children.
enum : int {
    kAdFrame = 0,
    kAdPicture = 1,
    kAdCaption = 2,
    kAdPrice = 3,
    kAdLabel = 4,
    kAdView = 5,
    kAdDots = 6,
};

// The price line: the currency icon (0) and the amount with its word (1).
class PShopItemPrice : public CInrCtrl {
public:
    // kind 0 cash, 1 LP, 2 GP.
    void SetPrice(int kind, std::int32_t amount);
};
std::u16string ShopPriceText(int kind, std::int32_t amount);
int ShopPriceKind(char16_t currency);

// The shops' note on where their items serve: a picture (0) and the note
// (1), written on every update.
class PShopTooltip : public CInrCtrl {
public:
    void OnUpdate() override;
};
extern const char16_t kShopTooltipNote[];

// One tile.
class PShopItemSlot : public CInrCtrl {
public:
    PShopItemSlot();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    // Empties the tile: no item code, an empty record bound.
    int ReleaseResources() override;
    void SetWorn(bool worn);
    bool Worn() const { return m_worn; }
    void SetStateMark(int state);
    // The rank badge of a recommendation (0 hides it).
    void SetRankBadge(int rank);
    std::uint32_t ItemCode() const { return m_code; }
    std::int32_t Category() const { return m_category; }

private:
    std::uint32_t m_code = 0;
    std::int32_t m_category = 0;
    bool m_worn = false;
};

template <int N>
class TShopItemSlotList : public TSelCtrl<OBDPItem> {
public:
    static constexpr int kSlots = N;
    TShopItemSlotList()
    {
        for (int i = 0; i < N; ++i)
            RegisterChildCreator(&NewPane<PShopItemSlot>, SStaticID {i});
    }
};
class PShopItemSlotList1x1 : public TShopItemSlotList<1> {};
class PShopItemSlotList1x3 : public TShopItemSlotList<3> {};
class PShopItemSlotList4x1 : public TShopItemSlotList<4> {};
class PShopItemSlotList2x3 : public TShopItemSlotList<6> {
public:
    // Marks the tiles whose item the shop's preview wears.
    void MarkWornSlots();
};

// A shop item's gift: refused in the nation without gifts and for an item
// that is no giftable cash product (the box says why), held by the shop
// entry guard; otherwise the purchase dialog opens on the item in gift
// mode. Whether it opened.
bool OpenShopGiftDialog(std::uint32_t code, std::int32_t category, void (*box)(std::u16string const&));

// Fills a slot list with the rows (padded to its pages) and shows page 0.
void ShopFillList(TSelCtrl<OBDPItem>* list, std::vector<OBDPItem> rows, int perPage);

class PShopNewItem : public CInrCtrl {
public:
    PShopNewItem();
};
class PShopRecommend : public CInrCtrl {
public:
    PShopRecommend();
};
class PShopBestItem : public CInrCtrl {
public:
    PShopBestItem();
};

// The banner of a tab.
class PShopAdvertisement : public CInrCtrl {
public:
    PShopAdvertisement();
    void SetTab(int tab);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    CShopBannerRotation const& Rotation() const { return m_rotation; }
    int Tab() const { return m_tab; }
    // The stored picture on show (empty: none).
    std::string const& Picture() const { return m_picture; }

private:
    void ShowBanner();
    int m_tab = -1;
    CShopBannerRotation m_rotation;
    std::string m_picture;
};

// The topic list.
struct SShopTopic : CTRLDATA {
    SShopTopicRow row;
};
inline bool SameRecord(SShopTopic const& a, SShopTopic const& b) { return a.row == b.row; }
inline SSortKey GetSortKey(SShopTopic const&, int) { return SSortKey(0); }
class PShopTopicItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
// Scrolled row by row by its pane rather than paged.
class PShopTopicList : public TScrollableSelCtrl<SShopTopic> {
public:
    PShopTopicList();
};
// The rows (0), the scroll buttons up (1) and down (2), the thumb (3).
class PShopTopic : public TScrollParent<CInrCtrl, PShopTopicList, 1, 2, 3, 0> {
public:
    PShopTopic();
    int OnInitialUpdate() override;
    void Fill(bool expanded, bool resetSelection, std::u16string const& selection);
    void AddSearchWord(std::u16string const& word);
    bool Expanded() const { return m_expanded; }
    std::vector<std::u16string> const& Words() const { return m_words; }
    PShopTopicList* List();

private:
    // Drawing stays between the top of the up button and the bottom of the
    // down button, from the pane's left edge to the buttons' right edge.
    void ClipToScrollButtons();
    bool m_expanded = false;
    std::vector<std::u16string> m_words;
};

// What the screen reaches beyond the panes; tests answer it.
struct SShopScreenSeam {
    std::function<std::uint32_t()> clock;                      // the millisecond tick
    std::function<void(std::u16string const& text)> box;       // an OK box
    std::function<SYSTEMTIME()> serverNow;
    std::function<void()> openCoupons;                          // the coupon dialog
    // Refreshes the cash manager's all-coupons list and its summary (the
    // default asks the cash service).
    std::function<void()> refreshCoupons;
};
void SetShopScreenSeam(SShopScreenSeam seam);
// An OK box through the seam's box when it has one.
void ShopBox(std::u16string const& text);
// An OK/cancel question (true: OK) and a modeless notice, answered by a
// test through SetShopQuestions (empty functions: the client's boxes).
bool ShopAsk(std::u16string const& text);
void ShopNotice(std::u16string const& text);
void SetShopQuestions(std::function<bool(std::u16string const&)> ask,
                      std::function<void(std::u16string const&)> notice);

class CShopMain : public CInrCtrl {
public:
    CShopMain();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    int OnKeyDown(SInputEvent& e) override;
    // The wheel may have turned the grid's page: the pager follows.
    int OnMouseWheel(SInputEvent& e) override;
    // The bar's action button: the my-items screen.
    int OnAppEvent2050(std::uint32_t) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    void SelectTab(int tab);
    void RefreshTab();
    void Search(std::u16string const& text, bool remember);
    // False for a blank row: the click is left to the base.
    bool OnTopicClicked(int row);
    void ToggleTryOn(int slot);
    void RotateShowcase(bool forward);
    void TurnPage(bool next);
    // Turns the grid to the page that holds the item code's row; false when
    // the grid (shown) holds none.
    bool ShowGridItem(std::uint32_t code);
    void SwitchToMyItems();

    int TabIndex() const { return m_tab; }
    int TabKind() const { return ShopTabKind(m_tab); }
    int BestCurrency() const { return m_bestCurrency; }
    bool Ready() const { return m_ready; }
    CShopShowcase const& Showcase() const { return m_showcase; }
    PShopItemSlotList2x3* Grid();
    std::u16string PagerText();
    template <class T>
    T* Child(int index)
    {
        return dynamic_cast<T*>(GetChildByIndex(index));
    }

private:
    void FillGrid(std::int32_t category);
    void FillBestItems();
    void FillShowcase();
    void ShowShowcase();
    void FillRecommendations();
    void SetupCouponBar();
    void OpenTopicTab();
    void UpdatePager();
    void UpdateMarks();
    void SetTexts();

    bool m_ready = false;
    int m_tab = 0;
    int m_bestCurrency = 0;
    CShopShowcase m_showcase;
};

class CShopPane : public CPartedPane {
public:
    CShopPane();
    // The bar's move button: back to the screen before.
    int OnAppEvent2049(std::uint32_t) override;
    CShopMain* Main() { return dynamic_cast<CShopMain*>(GetChildByIndex(1)); }
};

// Asks, from the pane, for what a shop screen shows: the item extras (87),
// the catalogue unless the one held has the server's checksum (86), and
// the user's item pools (89 {1}).
void RequestShopContent(CPane& pane);
// Reads the head of an item-pool answer (89): the server's time, which
// sets the clock when it names a real day, then the sub-code. -1 when the
// body is too short to hold them.
int ReadShopPoolAnswer(CInPacket& packet);
// The messages the item shop and the honour shop answer alike, read from
// the body's start: a user record (41) redraws the pane when it is the
// local user's; a team change (116, 117) rebuilds the local user in the
// game context, then redraws; a notice string (92) is read and dropped.
// None is consumed.
void ShopAnswerUserMessage(CPane& pane, int type, CInPacket& packet);
// Whether a pool answer changes what the user holds (the gift-list ones
// do not).
inline bool ShopPoolChangesHeld(int sub) { return sub >= 0 && sub != kShopGiftListUpdate && sub != kShopGiftListUpdate2; }

// The nearest ancestor of p (p itself not counted) that is a T.
template <class T>
T* ShopAncestor(CPane* p)
{
    for (p = p ? p->GetParent() : nullptr; p; p = p->GetParent())
        if (auto* t = dynamic_cast<T*>(p))
            return t;
    return nullptr;
}

// Closes the item shop and my-items screens kept hidden under the root (a
// screen of the pair that leaves goes back past both).
void CloseHiddenShopScreens();

// Registers the shop's main-screen switch (EMainScreen::Shop).
void RegisterShopScreens();
