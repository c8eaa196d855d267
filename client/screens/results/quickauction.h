#pragma once
// The quick auction: one card put straight on the card auction market with
// a start price, an optional buy-now price and a period; the card's price
// ceiling and floor, the auction fee and the period's cost shown; the
// registration (177 sub-code 1) answered by 218.
#include "client/data/rules/card.h"
#include "client/ui/common/auctionlisting.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <functional>
#include <string>

class CInPacket;

constexpr char16_t kQuickAuctionLayout[] = u"xml\\_quickauction.xml";
constexpr std::uint16_t kAuctionMessage = 177, kAuctionReply = 218;
constexpr std::uint8_t kAuctionRegister = 1;
constexpr int kAuctionReplyTimeoutMs = 5000;
constexpr std::int32_t kAuctionMinimumPrice = 1000, kAuctionPriceStep = 500;
constexpr std::int64_t kAuctionBuyNowLimit = 2000000000;
// Typed prices keep at most this many characters.
constexpr int kAuctionPriceDigits = 10;

enum : int {
    kAuctionBuyNowCheck = 1,
    kAuctionStartEdit = 4,
    kAuctionBuyNowEdit = 6,
    kAuctionPeriodCost = 8,
    kAuctionStartUp = 9,
    kAuctionStartDown = 10,
    kAuctionBuyNowUp = 11,
    kAuctionBuyNowDown = 12,
    kAuctionCeilingText = 14,
    kAuctionFloorText = 16,
    kAuctionFeeText = 18,
    kAuctionProceedsText = 20,
    kAuctionNoteText = 21,
    kAuctionPeriodBox = 22,
    kAuctionRegisterButton = 23,
    kAuctionCancelButton = 24,
};

// What the dialog reads elsewhere; the defaults ask the auction price
// table, the user's item pool and the shop, and show message boxes.
struct SQuickAuctionSeam {
    // The card's ceiling, floor and price unit (0: none).
    std::function<void(SCard const& card, std::int32_t& ceiling, std::int32_t& floor, std::int32_t& unit)> limits;
    std::function<bool()> holdsLongPeriodItem;
    // The user's running sales (the auction store's count).
    std::function<int()> auctionItems;
    std::function<bool(std::u16string const& text)> ask;
    std::function<void(std::u16string const& text)> tell;
};
void SetQuickAuctionSeam(SQuickAuctionSeam seam);

class CQuickAuctionDialog : public TPartedInitPane<TMovingPane<TPopupPane<COBDialog>, 3>> {
    using Base = TPartedInitPane<TMovingPane<TPopupPane<COBDialog>, 3>>;

public:
    CQuickAuctionDialog();
    void SetCard(SCard const& card);

    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildTextChanged(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;

    std::int64_t StartPrice() const { return m_start; }
    std::int64_t BuyNowPrice() const { return m_buyNow; }
    int PeriodDays() const { return m_days; }

private:
    void FillPeriods(bool longPeriods);
    void Step(bool start, std::int32_t delta);
    void Clamp(std::int64_t& price) const;
    void WritePrices();
    void RefreshFee();
    void RefreshPeriodCost();
    void Register();
    // The reason a price stops the registration, or empty.
    std::u16string PriceRefusal(std::int32_t unit);

    SCard m_card;
    std::int64_t m_start = kAuctionMinimumPrice;
    std::int64_t m_buyNow = kAuctionMinimumPrice;
    std::int32_t m_ceiling = 0, m_floor = 0;
    int m_days = 0;
    bool m_writing = false;
};

// The reward list's opener: runs the dialog modally with the card; true
// when the card went to the auction.
bool RunQuickAuction(SCard const& card);
