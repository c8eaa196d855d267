#pragma once
// The card strengthening's result popup and the protection coupon dialog.
// The popup blinks the card's grade for about four seconds (the intervals
// of the card open roll, 30 ms up to 850 ms), then shows success or
// failure; after a failure it leads to a protection coupon waiting in the
// gift box, one to buy, or one held, which the protection dialog offers to
// spend. A failure always ends with 93 {coupon, request byte, serial},
// which tells the server whether a coupon protects the card.
#include "client/data/rules/card.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSendPacket;

constexpr char16_t kCardStrengthenLayout[] = u"xml\\_cardstrengthendialog.xml";
constexpr char16_t kCardStrengthenItemUseLayout[] = u"xml\\_cardstrengthenitemusedlg.xml";
constexpr std::uint16_t kProtectionMessage = 93, kStrengthenSuccessClosed = 179, kStrengthenClosed = 13;
// Features: the share button after a success with a portal account (21),
// and after any result (48).
constexpr int kFeatureShareSuccess = 21, kFeatureShareAlways = 48;
constexpr int kStrengthenTimer = 1;
// The main button narrows when a second button shows beside it.
constexpr int kStrengthenNarrowBy = 37;

// What the popup reads and opens beyond the card screens. The default
// reads the catalogue (a coupon's product is its item code + 1), the item
// pools and the user, and opens the gift box, the shop's buy dialog and
// the share popup by their registered names ("CGiftDlgCardStrength" {coupon,
// card}, "CShopItemDlgCardStrengthen" {coupon, request byte, card},
// "PFacebookPopup" {3} with the title and text), whose screens settle the
// failure with SettleStrengthenFailure when they close.
class ICardStrengthenHost {
public:
    virtual ~ICardStrengthenHost() = default;
    virtual bool ProductExists(std::uint32_t coupon);
    virtual bool ProductCounted(std::uint32_t coupon);
    virtual std::u16string ProductName(std::uint32_t coupon);
    virtual std::u16string ProductIcon(std::uint32_t coupon);
    virtual bool HoldsUsable(std::uint32_t coupon);
    // The held coupon's remaining amount text; empty when not held.
    virtual std::u16string RemainText(std::uint32_t coupon);
    virtual bool GiftBoxHolds(std::uint32_t item);
    // The coupons that may protect the card, by the player's kind and the
    // card's grade, in the order they are tried.
    virtual std::vector<std::uint32_t> ProposeCoupons(SCard const& card);
    virtual bool FeatureOn(int feature);
    virtual std::u16string Nickname();
    virtual std::u16string PortalAccount();
    virtual void OpenGiftBox(std::uint32_t coupon, SCard const& card);
    virtual void OpenPurchase(std::uint32_t coupon, std::uint8_t requestByte, SCard const& card);
    virtual void OpenShare(std::u16string const& title, std::u16string const& text);
    virtual void Send(CSendPacket const& packet);
};
void SetCardStrengthenHost(ICardStrengthenHost* host); // null: the default
ICardStrengthenHost& CardStrengthenHost();

// Whether the gift box holds a product of the coupon; 440100 and 440300
// also take each other's and 440600's.
bool HasGiftBoxCoupon(std::uint32_t coupon);
// 93 {coupon, request byte, serial}.
void SendProtection(std::uint32_t coupon, std::uint8_t requestByte, SCard const& card);
// The gift box's or the buy dialog's close after a failure: the first
// proposed coupon held usable is spent (through the protection dialog when
// the dialog's own coupon is counted), else 93 goes out without one.
void SettleStrengthenFailure(std::uint8_t requestByte, std::uint32_t dialogCoupon, SCard const& card);

class CCardStrengthenItemUseDlg : public TPartedInitPane<TShadowPane<CPane>> {
    using Base = TPartedInitPane<TShadowPane<CPane>>;

public:
    enum : int { kCard = 1, kUse = 2, kDecline = 3, kTitle = 4, kExplanation = 5, kQuestion = 6, kIcon = 7,
                 kRemaining = 8 };
    CCardStrengthenItemUseDlg();
    // Loads and shows the dialog; false when the layout did not load.
    bool Open(std::uint8_t requestByte, std::uint32_t coupon, SCard const& card);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    std::u16string const& IconPath() const { return m_icon; }

private:
    std::uint8_t m_byte = 0;
    std::uint32_t m_coupon = 0;
    SCard m_card;
    std::u16string m_icon;
};
// Opens the protection dialog over the root; null when it did not load.
ZRef<CCardStrengthenItemUseDlg> OpenProtectionDialog(std::uint8_t requestByte, std::uint32_t coupon,
                                                     SCard const& card);

class CCardStrengthenDialog : public TPartedInitPane<TShadowPane<CPane>> {
    using Base = TPartedInitPane<TShadowPane<CPane>>;

public:
    enum : int { kResult = 0, kCard = 1, kProgress = 2, kProgressText = 3, kFirstLine = 4, kSecondLine = 5,
                 kMain = 7, kSecond = 8, kShare = 9, kShareImage = 10 };
    // The paths the final state took.
    enum class EEnd { Animating, ProtectionDialog, HeldPeriodCoupon, Success, GiftBox, Purchase, Plain };
    CCardStrengthenDialog();
    void Start(bool success, std::u16string first, std::u16string second, std::uint32_t coupon,
               std::uint8_t requestByte, bool offerPurchase, bool isProtected, SCard const& card);
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

    EEnd End() const { return m_end; }
    // The animation's intervals as they were set, the first one 0.
    std::vector<int> const& Intervals() const { return m_intervals; }
    int ShownGrade() const { return m_shownGrade; }

private:
    void ShowGrade(int grade);
    void FinalState();

    bool m_success = false;
    SCard m_card;
    std::u16string m_first, m_second;
    std::uint32_t m_coupon = 0;
    std::uint8_t m_byte = 0;
    bool m_offer = false;
    bool m_protected = false;
    EEnd m_end = EEnd::Animating;
    std::vector<int> m_intervals;
    int m_shownGrade = 0;
};

// "CCardStrengthenDialog" {success, coupon, request byte, offer, protected,
// card id, serial, player, grade} with the two lines as texts: the
// strengthen list's answer handler opens the popup by this name.
void RegisterCardStrengthenDialog();
