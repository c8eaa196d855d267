#pragma once
// The collect-all result popup: every sale collected in one run with its
// winning price, fee, fee discounts and the LP received, a summary line
// (the LP total and the unsold cards that came back) and the fee discounts
// the user has by default. It sends nothing.
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/scrollparent.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CInPacket;

constexpr char16_t kCollectAllLayout[] = u"xml\\_cardauctioncollectall.xml";
// The popup's children: background, summary, default discounts, confirm,
// the column captions and the scrolling list (its list 0, up 1, down 2,
// thumb 3).
enum : int { kCollectAllSummary = 1, kCollectAllDiscounts = 2, kCollectAllConfirm = 3, kCollectAllTitle = 4,
             kCollectAllScroll = 5 };
constexpr int kCollectAllRows = 6;

// One collected sale. The nine discounts stand in their wire order.
struct SCardAuctionCollectAllItem : CTRLDATA {
    std::uint32_t playerId = 0;
    std::uint32_t price = 0;
    std::uint32_t fee = 0;
    std::uint8_t stadiumDiscount = 0, premiumDiscount = 0, couponDiscount = 0, safeAccountDiscount = 0,
                 motpDiscount = 0, designatedPcDiscount = 0, gotpDiscount = 0, phoneAuthDiscount = 0,
                 eventDiscount = 0;
    std::uint32_t netAmount = 0;
    std::int16_t premiumGrade = 0; // 0 gold, 1 silver, 2 bronze
    // The sum of the nine discounts, in percent.
    int DiscountSum() const;
};

// A sale settlement as a 218 of sub-code 11 carries it after the auction
// id: u32 player, u32 price, nine u8 discounts, u32 net, u16 premium grade,
// then u8 refund percent and the refund event's name. The fee is the price
// less the net, 0 when the net is larger.
struct SAuctionSettlement {
    SCardAuctionCollectAllItem sale;
    std::uint8_t refundPercent = 0;
    std::u16string refundEventName;
};
SAuctionSettlement ReadAuctionSettlement(CInPacket& in);

// The summary line, the default-discount line and a row's five texts.
std::u16string CollectAllSummary(std::int32_t lpTotal, std::int32_t returnedCards);
std::u16string CollectAllBaseDiscount(std::vector<SCardAuctionCollectAllItem> const& sales);
struct SCollectAllRowTexts {
    std::u16string card, price, fee, discount, received;
};
SCollectAllRowTexts CollectAllRow(SCardAuctionCollectAllItem const& sale);
// The fee refund announcement.
std::u16string CollectAllRefundText(std::u16string const& eventName, int percent);

// The names the rows show; tests replace it (empty: the static data's).
void SetCollectAllNames(std::function<std::u16string(std::uint32_t player)> nameWithIcon);

class PCardAuctionCollectAllListItem : public CInrCtrl {
public:
    PCardAuctionCollectAllListItem();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PCardAuctionCollectAllList : public TScrollableSelCtrl<SCardAuctionCollectAllItem> {
public:
    PCardAuctionCollectAllList();
};

class PCardAuctionCollectAllTitle : public CInrCtrl {
};

class PCardAuctionCollectAllScrollList : public TScrollParent<CInrCtrl, PCardAuctionCollectAllList, 1, 2, 3, 0> {
    using Base = TScrollParent<CInrCtrl, PCardAuctionCollectAllList, 1, 2, 3, 0>;

public:
    PCardAuctionCollectAllScrollList();
    int OnInitialUpdate() override;
    PCardAuctionCollectAllList* GetList() { return ScrollList(); }
};

class PCardAuctionCollectAll : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    PCardAuctionCollectAll();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // Shows the sales, the run's LP total and the unsold cards returned;
    // 1, or 0 when the layout did not load.
    virtual int Open(std::vector<SCardAuctionCollectAllItem> const& sales, std::int32_t lpTotal,
                     std::int32_t returnedCards);

    std::vector<SCardAuctionCollectAllItem> const& Sales() const { return m_sales; }
    PCardAuctionCollectAllScrollList* Scroll() { return GetChild<PCardAuctionCollectAllScrollList>(kCollectAllScroll); }

private:
    std::vector<SCardAuctionCollectAllItem> m_sales;
    std::int32_t m_lpTotal = 0;
    std::int32_t m_returned = 0;
};
