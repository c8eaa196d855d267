#pragma once
// The finished-auctions dialog: the server reports (221) how many of the
// user's bids and sales ended while he was away; the dialog lists them per
// tab (bids, sales) with the state of the selected one, settles one at a
// time (receive a won card, take back the bid money or an unsold card,
// collect the proceeds) or the whole tab in one run, one request after the
// other, and reports the run. The records live in the auction store; the
// details reuse the market's my-bids and my-goods panes and its list.
#include "client/data/rules/auctionrules.h"
#include "client/screens/cards/auctioncollectall.h"
#include "client/screens/cards/cardauction.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kAuctionFinishedLayout[] = u"xml\\_cardauctionfinished.xml";
constexpr char kAuctionFinishedDialogName[] = "PCardAuctionFinishedDlg";
// The buttons the dialog moves on the two detail panes, in the layout's
// space of the dialog: receive/take back, take back/collect, collect all,
// close.
constexpr int kFinishedButtonY = 536;
constexpr int kFinishedButtonX[4] = {196, 286, 377, 466};
constexpr char16_t kFinishedBidsBackground[] = u"cardauction\\_uniformcard_bg2.tga";

// The notice above the list for tab 0 (bids) or 1 (sales).
std::u16string AuctionFinishedNotice(int tab);
// The pager's page text: empty below two pages, else the page in red over
// the count.
std::u16string AuctionFinishedPageText(int page, int pages);
// The state of the user's bid on a record: text and colour.
struct SFinishedBidState {
    std::u16string text;
    std::uint32_t colour = 0xFF000000u;
    bool receive = false, takeBack = false;
};
SFinishedBidState AuctionFinishedBidState(AuctionCardItem const* r, std::uint32_t userId);

// The list of the finished auctions of one tab: column captions 0-8,
// texts 10 and 12, the list 9 and the pager 11.
class PCardAuctionFinishedView : public CInrCtrl {
public:
    enum : int { kList = 9, kPager = 11 };
    PCardAuctionFinishedView();
    void OnUpdate() override;
    PCardAuctionList* List() { return GetChild<PCardAuctionList>(kList); }
    int tab = 0;
};

class PCardAuctionFinishedDlg : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kNotice = 1, kTabs = 2, kView = 3, kMyBids = 4, kMyGoods = 5 };

    PCardAuctionFinishedDlg(std::uint16_t bids, std::uint16_t sales);
    ~PCardAuctionFinishedDlg() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    int OnClose() override;

    // A later report while the dialog is open: the new counts, the lists
    // asked again and the tab shown again; a run under way goes on.
    void Refresh(std::uint16_t bids, std::uint16_t sales);

    void RefreshTab();
    void ShowSelected();
    void RefreshPager();
    void RequestSingle(std::uint8_t sub);
    void StartCollectAll(int kind);
    void SendNextInRun();
    int OnAuctionResult(CInPacket& in);
    bool IsCouponTicked();

    PCardAuctionFinishedView* View() { return GetChild<PCardAuctionFinishedView>(kView); }
    PCardAuctionMyBids* MyBids() { return GetChild<PCardAuctionMyBids>(kMyBids); }
    PCardAuctionMyGoods* MyGoods() { return GetChild<PCardAuctionMyGoods>(kMyGoods); }
    int Tab();

    std::uint16_t FinishedBids() const { return finishedBidCount; }
    std::uint16_t FinishedSales() const { return finishedSaleCount; }
    bool RunActive() const { return runActive != 0; }
    std::vector<AuctionCardItem> const& RunQueue() const { return runQueue; }

    // The dialog open now, or null.
    static PCardAuctionFinishedDlg* Current();

private:
    void ResetRun();
    void RequestLists();
    void SetCouponBox();
    void Send(CSendPacket const& p, bool await);
    void ShowRefund();
    void ReadSale(CInPacket& in, std::uint32_t afterText);

    std::uint16_t finishedBidCount = 0;
    std::uint16_t finishedSaleCount = 0;
    std::int32_t runActive = 0;
    std::int32_t runKind = 0;
    std::int32_t runLp = 0;
    std::int32_t runCards = 0;
    std::vector<AuctionCardItem> runQueue;
    std::vector<SCardAuctionCollectAllItem> collected;
    std::uint8_t refundPercent = 0;
    std::u16string refundEventName;
};

// Registers the dialog's opener for the server's report: both counts 0
// open nothing; a second report while one is open refreshes it.
void RegisterAuctionFinishedDialog();
// Opens (or refreshes) the dialog for the counts; the dialog, or null.
PCardAuctionFinishedDlg* OpenAuctionFinishedDialog(std::uint16_t bids, std::uint16_t sales);
