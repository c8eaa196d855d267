#pragma once
// The card auction market, the auction page of the card screen: the list
// of auctions (recommended for the user's formation, or found by a search)
// with its sort orders, pages and the card face of the selected auction;
// bidding and instant purchase behind the account lock's gate; the user's
// bids and goods with the collections that fit each auction's state; the
// collect-all run and its report. Every record lives in the auction store.
#include "client/data/managers/auctionstore.h"
#include "client/screens/cards/auctioncollectall.h"
#include "client/screens/cards/auctionsearch.h"
#include "client/ui/common/bufftooltip.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CSafetyLockClient;
class CSendPacket;
class CEditCtrl;
class PCardAuction;

constexpr std::uint16_t kCardAuctionRequest = 177, kCardAuctionResult = 218, kCardAuctionList = 219;
constexpr std::uint16_t kAuctionSaleFailedMessage = 179, kSafetyLockReplyMessage = 180, kCardPoolMessage = 223;
constexpr int kCardAuctionTimeoutMs = 5000;
constexpr int kCardAuctionListTimerMs = 10000;
constexpr long kCardAuctionListCooldownSeconds = 60;
// Sub-code 10 counts its auctions in one byte.
constexpr int kAuctionRefreshBatch = 255;
// The lock client's waiting flags of the market.
constexpr int kLockPendingAuction = 0, kLockPendingSale = 1;
constexpr int kAuctionLockFeature = 2;
constexpr int kAuctionLockPopupMode = 8;
constexpr int kAuctionNoPosition = 38;
constexpr std::uint32_t kAuctionFeeCoupon = 710000;

enum EAuctionSubCode : std::uint8_t {
    kAuctionSearch = 0, kAuctionSell = 1, kAuctionBid = 2, kAuctionCancel = 4, kAuctionTakeBackCard = 5,
    kAuctionReceiveCard = 6, kAuctionMyGoods = 7, kAuctionMyBids = 8, kAuctionTakeBackBid = 9,
    kAuctionRefresh = 10, kAuctionCollectProceeds = 11, kAuctionRecommended = 13,
};
// The list's modes: market, my bids, my goods.
enum : int { kAuctionListMarket = 0, kAuctionListMyBids = 2, kAuctionListMyGoods = 3 };
// The market's tabs.
enum : int { kAuctionTabMarket = 0, kAuctionTabGuide = 1, kAuctionTabMyBids = 2, kAuctionTabMyGoods = 3 };

// A list row: the auction, the player's name and a formation position
// (kAuctionNoPosition when the row has none).
struct SAuctionRow : CTRLDATA {
    AuctionCardItem item;
    std::u16string name;
    std::int32_t position = kAuctionNoPosition;
};

// What the market reads and does outside itself; tests set their own, an
// empty member keeps the program's.
struct SCardAuctionServices {
    std::function<void(CPane& pane, CSendPacket const& packet, int replyId, int timeoutMs)> send;
    std::function<void(std::u16string const& text)> notice;  // deferred one-button box
    std::function<void(std::u16string const& text)> box;     // one-button box now
    std::function<bool(std::u16string const& text)> ask;     // OK and cancel
    std::function<std::uint32_t()> userId;
    std::function<std::int64_t()> lp;
    // The formation the user's team uses; none without a team record.
    std::function<std::optional<std::int32_t>()> formation;
    std::function<std::u16string(std::int32_t formation)> formationName;
    // The players recommended for the formation and the position code of
    // its place p (0 to 10).
    std::function<std::vector<std::uint32_t>(std::int32_t formation)> recommended;
    std::function<std::int32_t(std::int32_t formation, int place)> formationPosition;
    std::function<std::u16string(std::uint32_t player)> nameWithIcon;
    // Whether the static data knows the player (and his base attributes):
    // his main position, the short name of a position, his attribute sum.
    std::function<bool(std::uint32_t player)> knowsPlayer;
    std::function<std::int32_t(std::uint32_t player)> mainPosition;
    std::function<std::u16string(std::int32_t position)> positionName;
    std::function<std::int32_t(std::uint32_t player)> statSum;
    std::function<bool()> feeCouponUsable;
    std::function<CSafetyLockClient&()> lock;
    // Opens the password popup (mode 8); onClose runs when it closes.
    std::function<bool(std::function<void()> onClose)> openLockPopup;
    std::function<void(std::vector<SCardAuctionCollectAllItem> const& sales, std::int32_t lp, std::int32_t cards)>
        openCollectAll;
    // The card face of the view: player 0 clears it.
    std::function<void(PCardAuction& pane, std::uint32_t player, int frame)> setCard;
};
void SetCardAuctionServices(SCardAuctionServices services);

// A row's time, state and price columns.
struct SAuctionRowTexts {
    std::u16string time, state, price, instant;
    std::uint32_t timeColour = 0xFF000000u, stateColour = 0xFF000000u, instantColour = 0xFF000000u;
};
SAuctionRowTexts AuctionRowTexts(AuctionCardItem const& r, int listMode, std::uint32_t userId);

// Whether row a goes before row b in the ascending order of a sort kind
// (1 grade, 2 position, 3 name, 4 attribute sum, 5 number, 6 time left, 7
// price, 8 instant price).
bool AuctionRowLess(int kind, SAuctionRow const& a, SAuctionRow const& b);

// The bid checks in their order: the refusal's text, or empty when the bid
// may be asked for.
std::u16string AuctionBidRefusal(AuctionCardItem const& r, std::int64_t amount, std::int64_t lp,
                                 std::optional<std::int64_t> myBid);
// A typed amount: trimmed decimal digits; -1 for junk, a sign, or a number
// beyond 32 bits.
std::int64_t ParseAuctionAmount(std::u16string const& text);
// Sub-code 10 requests naming the auctions, at most 255 each; one with the
// count 0 for an empty list.
std::vector<CSendPacket> AuctionRefreshRequests(std::vector<AuctionCardItem> const& list);

// One row: selection button (0), frame (1), grade (2), buff mark (3),
// position line (4), position (5), name (6), attribute sum (7), number
// (8), time (9), state (10), price (11), instant price (12).
class PCardAuctionListItem : public CInrCtrl, public SpecialPlayerBuffInfo {
public:
    PCardAuctionListItem();
    void SetRow(SAuctionRow const* row, int listMode, bool selected);
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    SAuctionRow const* Row() const { return m_has ? &m_row : nullptr; }

private:
    SAuctionRow m_row;
    bool m_has = false;
    int m_mode = 0;
    std::optional<std::u16string> m_layoutImage; // the button's own normal picture
};

// The list: its rows are its children; records in insertion order, a
// display order over them, the page and the selected position.
class PCardAuctionList : public CInrCtrl {
public:
    PCardAuctionList();
    int OnMouseWheel(SInputEvent& e) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    // A row's card button: the detail graph of the row's player and grade.
    int OnChildDblClicked(CPaneID* id, std::intptr_t param) override;
    // A row's name entered: a legendary or world-eleven player's buff
    // tooltip takes the row's texts.
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;

    void Add(SAuctionRow const& row);
    void Clear();
    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    int Count() const { return static_cast<int>(m_order.size()); }
    int RowsPerPage() const;
    int PageCount() const;
    void SetPage(int page);
    void NextPage();
    void PrevPage();
    void Select(int position, bool notify, bool sound);
    SAuctionRow const* GetSelected() const;
    int Selected() const { return m_selected; }
    void Reverse();
    void Sort(int kind);
    void RefreshPage();
    // In display order.
    std::vector<SAuctionRow const*> Rows() const;
    // In storage order.
    std::vector<SAuctionRow> const& Records() const { return m_records; }

    // The pager's view of the list.
    int GetPageCount() const { return PageCount(); }
    bool HasPrevPage() const { return m_page > 0; }
    bool HasNextPage() const { return m_page < PageCount() - 1; }
    int GetPage() const { return m_page; }

private:
    std::vector<SAuctionRow> m_records;
    std::vector<int> m_order, m_free;
    int m_page = 0;
    int m_selected = -1;
    int m_mode = 0;
};

// The list page: card face 0, sort buttons 1-9, the list 10, the pager 12,
// the market line 14 and the recommendation line 15.
class PCardAuctionView : public TAutoPrevNextCtrl<PCardAuctionList, CInrCtrl> {
    using Base = TAutoPrevNextCtrl<PCardAuctionList, CInrCtrl>;

public:
    enum : int { kCard = 0, kList = 10, kPager = 12, kMarketLine = 14, kRecommendLine = 15 };
    PCardAuctionView();
    int OnInitialUpdate() override;
    PCardAuctionList* List() { return GetChild<PCardAuctionList>(kList); }
};

// The market tab: search box 2, search 3, instant purchase 5, bid 6, the
// bid box 7, the limits 10 and 11.
class PCardAuctionMarket : public CInrCtrl {
public:
    enum : int { kSearchBox = 2, kSearch = 3, kInstant = 5, kBid = 6, kBidBox = 7, kUpper = 10, kLower = 11 };
    PCardAuctionMarket();
    int OnInitialUpdate() override;
};
// My bids: my bid 1, current bid 2, role 3, bid box 8, instant 9, bid
// again 10, receive 11, take back the bid 12, collect all 13, limits 17
// and 18.
class PCardAuctionMyBids : public CInrCtrl {
public:
    enum : int { kMyBid = 1, kCurrent = 2, kRole = 3, kBidBox = 8, kInstant = 9, kBidAgain = 10, kReceive = 11,
                 kTakeBack = 12, kCollectAll = 13, kUpper = 17, kLower = 18 };
    PCardAuctionMyBids();
    int OnInitialUpdate() override;
};
// My goods: instant 3, current bid 4, state 5, cancel 6, collect proceeds
// 7, take back the card 8, collect all 9, the coupon check box 11 and its
// note 12.
class PCardAuctionMyGoods : public CInrCtrl {
public:
    enum : int { kInstant = 3, kCurrent = 4, kState = 5, kCancel = 6, kCollect = 7, kTakeBack = 8, kCollectAll = 9,
                 kCoupon = 11, kCouponNote = 12 };
    PCardAuctionMyGoods();
};

class PCardAuction : public CInrCtrl {
public:
    enum : int { kView = 1, kTabs = 2, kMarket = 3, kMyBids = 4, kMyGoods = 5, kGuideView = 6, kGuide = 7 };
    enum : int { kListTimer = 1 };
    // Pending kinds: bid from the market or from my bids, instant purchase
    // from either.
    enum : int { kPendingMarketBid = 0, kPendingMyBidsBid = 1, kPendingMarketInstant = 2, kPendingMyBidsInstant = 3 };

    PCardAuction();
    ~PCardAuction() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    int ReleaseResources() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    void RequestRecommended();
    void RequestMyBidList();
    void RequestMySellList();
    void RebuildList(bool reset);
    void RefreshDetail();
    void SortBy(int kind);
    void SelectTab(int tab);
    int Tab();
    void ConfirmBid(AuctionCardItem const& r, CEditCtrl* box);
    void ConfirmInstantBuy(AuctionCardItem const& r);
    void CollectAll(int kind);
    bool CollectAllActive() const { return m_collectActive; }
    static bool IsFeeCouponUsable();
    void ClearCardFace();

    PCardAuctionView* View() { return GetChild<PCardAuctionView>(kView); }
    PCardAuctionList* List();
    PCardAuctionMarket* Market() { return GetChild<PCardAuctionMarket>(kMarket); }
    PCardAuctionMyBids* MyBids() { return GetChild<PCardAuctionMyBids>(kMyBids); }
    PCardAuctionMyGoods* MyGoods() { return GetChild<PCardAuctionMyGoods>(kMyGoods); }
    int SearchMode() const { return m_searchMode; }
    bool HasPending() const { return m_pendingItem.has_value(); }
    int SortKind() const { return m_sortKind; }
    bool SortDescending() const { return m_descending; }
    std::vector<std::uint32_t>& SearchPlayers() { return m_searchPlayers; }
    void SetSearchMode(int mode) { m_searchMode = mode; }

    // The player search (auctionsearch.cpp): the keyword's ids (false when
    // too short), the search box's search, a search of ids behind the
    // searching popup, and the way to the guide with too many ids.
    enum : int { kSearchTimer = 2 };
    bool SearchByName(std::u16string const& keyword, std::vector<std::uint32_t>& ids);
    void SubmitSearch();
    void StartSearch(std::u16string const& keyword, std::vector<std::uint32_t> const& ids);
    void GoToGuide(std::u16string const& keyword, std::vector<std::uint32_t> const& ids);
    bool SearchWaiting() const { return m_searching.get() != nullptr; }
    int OnChildEditEnter(CPaneID* id, std::intptr_t param) override;
    // The guide (auctionguide.cpp): the static mode's filter, a combo's
    // change, the name search and the guide's buttons; true when handled.
    void FilterGuide();
    bool OnGuideCombo(CPane* source);
    void GuideNameSearch();
    bool OnGuideButton(CPane* source);

private:
    void Send(CSendPacket const& packet, bool awaitReply);
    void RequestList(bool bids);
    void Gate(int kind, SAuctionRow const& row);
    void RunPending(int kind, AuctionCardItem const& r);
    void Relock();
    void OnSafetyLockReply(CInPacket& in);
    void OnAuctionResult(CInPacket& in);
    bool ContinueCollectAll();
    void EndCollectAll();
    void ShowSettlement();
    void SetCouponBox();
    void EndSearchWait();
    void OnSearchTimeout();

    int m_sortKind = 0;
    bool m_descending = false;
    std::vector<std::uint32_t> m_searchPlayers;
    int m_searchMode = 1;
    int m_pendingKind = 0;
    std::optional<SAuctionRow> m_pendingItem;
    bool m_collectActive = false;
    int m_collectKind = 0;
    std::int32_t m_collectReturned = 0;
    std::int64_t m_collectLp = 0;
    std::vector<AuctionCardItem> m_collectQueue;
    std::size_t m_collectNext = 0;
    std::vector<SCardAuctionCollectAllItem> m_collectedSales;
    std::uint8_t m_refundPercent = 0;
    std::u16string m_refundEventName;
    bool m_initialised = false;
    ZRef<CSearchingDialog> m_searching;
};

// The card screen's auction page (its main pane's child 4).
CPane* NewCardAuctionPage();

// The market's services as the auction family's other panes (the
// finished-auctions dialog) reach them: the tests' SCardAuctionServices in
// front of the program's.
namespace cardauctionservices {
void Send(CPane& pane, CSendPacket const& packet, int replyId, int timeoutMs);
void Notice(std::u16string const& text);
void Box(std::u16string const& text);
std::uint32_t UserId();
std::u16string NameWithIcon(std::uint32_t player);
void OpenCollectAll(std::vector<SCardAuctionCollectAllItem> const& sales, std::int32_t lp, std::int32_t cards);
} // namespace cardauctionservices
