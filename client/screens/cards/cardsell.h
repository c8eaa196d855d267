#pragma once
// The my-cards page's selling tab: one of the user's cards put on the card
// auction market with a starting price, an optional buy-now price and a
// duration; the card's limits and price unit, the registration and sale
// fees shown; the account safety lock passed (resumed after the password);
// the registration 177 sub-code 1 answered by 218.
#include "client/data/rules/card.h"
#include "client/screens/cards/cardlist.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <functional>
#include <string>

class CInPacket;

constexpr std::uint16_t kCardSellRequest = 177, kCardSellAnswer = 218;
constexpr std::uint8_t kCardSellRegister = 1;
constexpr int kCardSellTimeoutMs = 5000;
constexpr std::int32_t kCardSellUnit = 500, kCardSellMinimum = 1000;
// The safety lock's action for the auction, and the password popup's purpose.
constexpr int kCardSellLockAction = 2, kCardSellLockPurpose = 8;

// Why a card cannot be traded (empty when it can): its kind's name, the
// lock, or the plain refusal.
std::u16string CardSellRefusalText(SCard const& card);
bool IsCardTradable(SCard const& card);
// One step (+-500, or 0 on selection) of the starting price within the
// limits (0: none); the buy-now price follows it up and is clamped too.
void StepCardSellStart(std::int64_t& start, std::int64_t& buyNow, std::int32_t step, std::int32_t ceiling,
                       std::int32_t floor);
void StepCardSellBuyNow(std::int64_t start, std::int64_t& buyNow, std::int32_t step, std::int32_t ceiling,
                        std::int32_t floor);
// The registration fee for the duration (see CAuctionPriceMgr).
std::int64_t CardSellRegistrationFee(int runningSales, int days, bool longPeriodItem);

// What the tab reads and does beyond its children; the defaults ask the
// user's item pool, the auction store, the standard prices and the safety
// lock, and show message boxes.
struct SCardSellSeam {
    std::function<bool()> holdsLongPeriodItem;
    std::function<int()> runningSales;
    std::function<void(SCard const& card, std::int32_t& ceiling, std::int32_t& floor)> limits;
    std::function<std::int32_t(SCard const& card)> standardPrice;
    // OK and Cancel; true on OK.
    std::function<bool(std::u16string const& text)> ask;
    // The deferred message queue (shown on the next frame).
    std::function<void(std::u16string const& text)> post;
    // An OK box shown at once.
    std::function<void(std::u16string const& text)> box;
    // The safety lock's password popup for the auction's purpose.
    std::function<bool()> openLockPopup;
    // The auction page's list of the user's sales reloads (177/13).
    std::function<void()> reloadSales;
};
void SetCardSellSeam(SCardSellSeam seam);

class PCardSell : public CInrCtrl {
public:
    enum : int {
        kBackground = 0, kView = 1, kFee = 4, kStart = 5, kBuyNowCheck = 6, kBuyNow = 7, kSaleFee = 8,
        kProceeds = 9, kRegister = 10, kCeiling = 17, kFloor = 18, kStartUp = 19, kStartDown = 20,
        kBuyNowUp = 21, kBuyNowDown = 22, kReason = 23, kKindImage = 24, kDuration = 31,
    };
    PCardSell();
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildCheckChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildTextChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildEditEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;

    PSellList* List();
    // The selected row's record in the list, or null.
    SCardData* SelectedRow();
    // The days of the duration combo's selection, 0 without one.
    int Days();
    void Register();

private:
    void SelectCard();
    void ApplyDefaults();
    void StepStart(std::int32_t step);
    void StepBuyNow(std::int32_t step);
    void ShowTradability(SCard const& card, bool found);
    void RefreshFee();
    void RefreshSaleFee(std::int64_t buyNow);
    void FillDurations(bool longPeriods);
    void Confirm(SCard const& card, std::int64_t start, std::int64_t buyNow, int days);
    bool m_writing = false;
};
