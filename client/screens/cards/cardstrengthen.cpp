// The card strengthening's result popup and the protection coupon dialog.
#include "client/screens/cards/cardstrengthen.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/pack.h"
#include "client/data/managers/cardqueries.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/static/features.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardopendialog.h"
#include "client/screens/shop/giftbox.h"
#include "client/screens/shop/shopitemdlg.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/notice/sharebox.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace {

// Passes the source as a format with no arguments, so it suits texts without placeholders. A text
// with %s, such as kBuyOffer, needs its own FormatLocalized call with the value.
std::u16string StrengthenText(char16_t const* source) { return ToU16String(FormatLocalized(source)); }

constexpr char16_t kFailedLine[] = u"<font color='red'>유니폼카드 강화실패!</font>";
constexpr char16_t kWorking[] = u"유니폼카드를 강화하고 있습니다.";
constexpr char16_t kGiftOffer[] = u"선물함에서 <font color='blue'> 카드강화 보호 쿠폰</font>을 받아가시겠습니까?";
constexpr char16_t kBuyOffer[] = u"<font color='blue'>%s</font>을\n구매 하시겠습니까?";
constexpr char16_t kOk[] = u"확인";
constexpr char16_t kBuy[] = u"구매";

// g_host is not owned and is not null: it starts at the default host, and SetCardStrengthenHost
// turns a null into the default again. A host set there must outlive its use.
ICardStrengthenHost g_defaultHost;
ICardStrengthenHost* g_host = &g_defaultHost;

// The shop lists a coupon's product under the coupon's number plus one, so coupon 440100 is looked
// up as 440101. Null means no shop or no such product, and the host's product queries turn that
// into false or an empty text.
OBItemInfo const* Product(std::uint32_t coupon)
{
    CShop* shop = CShop::GetInstance();
    return shop ? shop->FindItemInfo(static_cast<std::int32_t>(coupon + 1)) : nullptr;
}

// The order id, serial, player, grade is a contract with CardOfValues, which reads it back by
// position. Other fields of the card do not travel through a dialog request and come back with
// SCard's initial values.
std::vector<std::int64_t> CardValues(SCard const& c) { return {c.cardId, c.cardSerial, c.playerId, c.grade}; }
// The card CardValues wrote from values[at] on (the caller checked the size).
SCard CardOfValues(std::vector<std::int64_t> const& v, std::size_t at)
{
    SCard c;
    c.cardId = static_cast<std::uint32_t>(v[at]);
    c.cardSerial = static_cast<std::uint32_t>(v[at + 1]);
    c.playerId = static_cast<std::uint32_t>(v[at + 2]);
    c.grade = static_cast<std::uint32_t>(v[at + 3]);
    return c;
}

// Sums the stats of the player's block 0. Missing data, an unknown player or a missing block gives
// 0, so the popup shows 0 instead of failing.
int StatTotal(std::uint32_t playerId)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* p = data ? data->FindPlayer(static_cast<std::int32_t>(playerId)) : nullptr;
    OBPlayerVarAttrAndPosition const* block = p ? p->blocks.Lookup(0) : nullptr;
    return block ? SumPlayerStats(block->block, false) : 0;
}

void ShowStrengthenChild(CPane* pane, bool show)
{
    if (pane)
        pane->Show(show ? 1 : 0, 0);
}

} // namespace

// ------------------------------------------------------------ the host

bool ICardStrengthenHost::ProductExists(std::uint32_t coupon) { return Product(coupon) != nullptr; }
// Tells a coupon used up by count from one held for a period. A counted one leads to the
// protection dialog, where the user decides; an unknown product is reported as not counted.
bool ICardStrengthenHost::ProductCounted(std::uint32_t coupon)
{
    OBItemInfo const* p = Product(coupon);
    return p && p->countBased;
}
std::u16string ICardStrengthenHost::ProductName(std::uint32_t coupon)
{
    OBItemInfo const* p = Product(coupon);
    return p ? ToU16String(p->name) : std::u16string();
}
std::u16string ICardStrengthenHost::ProductIcon(std::uint32_t coupon)
{
    OBItemInfo const* p = Product(coupon);
    return p ? ToU16String(p->iconName) : std::u16string();
}
bool ICardStrengthenHost::HoldsUsable(std::uint32_t coupon)
{
    CUserItemPool* pool = CUserItemPool::GetInstance();
    return pool && pool->IsItemAvailable(coupon, 1);
}
// Empty when the user does not hold the coupon; the protection dialog then leaves its remaining
// line as the layout has it.
std::u16string ICardStrengthenHost::RemainText(std::uint32_t coupon)
{
    CUserItemPool* pool = CUserItemPool::GetInstance();
    OBUserInventory const* item = pool ? pool->FindItem(coupon) : nullptr;
    return item ? ToU16String(item->GetAmountText()) : std::u16string();
}
bool ICardStrengthenHost::GiftBoxHolds(std::uint32_t item)
{
    CGiftItemPool* gifts = CGiftItemPool::GetInstance();
    return gifts && gifts->HasGiftOfItem(item);
}
// The codes depend on the player's class and the card's grade, and their order matters:
// SettleStrengthenFailure takes the first one the user can use. An unknown player gives an empty
// list, which settles the failure with coupon 0.
std::vector<std::uint32_t> ICardStrengthenHost::ProposeCoupons(SCard const& card)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* p = data ? data->FindPlayer(static_cast<std::int32_t>(card.playerId)) : nullptr;
    std::vector<std::uint32_t> out;
    if (p)
        for (std::int32_t code : GetProtectionCouponCodes(p->playerClass, card.grade))
            out.push_back(static_cast<std::uint32_t>(code));
    return out;
}
bool ICardStrengthenHost::FeatureOn(int feature) { return IsFeatureOn(feature); }
std::u16string ICardStrengthenHost::Nickname()
{
    CMyInfo* me = CMyInfo::GetInstance();
    return me ? ToU16String(me->GetNickname()) : std::u16string();
}
std::u16string ICardStrengthenHost::PortalAccount()
{
    CMyInfo* me = CMyInfo::GetInstance();
    return me ? ToU16String(me->GetPortalAccount()) : std::u16string();
}
// Sends five values, the coupon and then the card's four, as the opener registered below expects.
// When the dialog opens, the failure stays unsettled until it closes.
void ICardStrengthenHost::OpenGiftBox(std::uint32_t coupon, SCard const& card)
{
    std::vector<std::int64_t> v {coupon};
    for (std::int64_t f : CardValues(card)) v.push_back(f);
    if (!OpenRegisteredDialog({"CGiftDlgCardStrength", v, {}})) {
        // Without the gift box the failure is settled at once.
        LogInfo("[CCardStrengthenDialog] CGiftDlgCardStrength is not in this client");
        // Request byte 0 matches what the gift box's closing callback passes, so both ways settle
        // the failure alike.
        SettleStrengthenFailure(0, coupon, card);
    }
}
// Six values here: the request byte sits between the coupon and the card, which moves the card to
// index 2. The byte is carried along so that the settlement after the purchase can repeat it.
void ICardStrengthenHost::OpenPurchase(std::uint32_t coupon, std::uint8_t requestByte, SCard const& card)
{
    std::vector<std::int64_t> v {coupon, requestByte};
    for (std::int64_t f : CardValues(card)) v.push_back(f);
    if (!OpenRegisteredDialog({"CShopItemDlgCardStrengthen", v, {}})) {
        LogInfo("[CCardStrengthenDialog] CShopItemDlgCardStrengthen is not in this client");
        SettleStrengthenFailure(requestByte, coupon, card);
    }
}
void ICardStrengthenHost::OpenShare(std::u16string const& title, std::u16string const& text)
{
    // The social post of kind 3 with the success's two texts.
    if (!OpenSocialSharePopup(title, text, 3))
        LogInfo("[CCardStrengthenDialog] the share popup did not open");
}
// Packets leave through the root pane. Without a pane manager or a root the packet is dropped
// silently.
void ICardStrengthenHost::Send(CSendPacket const& packet)
{
    if (CPaneMan* pm = CPaneMan::GetInstance())
        if (CPane* root = pm->GetRoot())
            root->SendPacket(packet, 0, 0);
}

void SetCardStrengthenHost(ICardStrengthenHost* host) { g_host = host ? host : &g_defaultHost; }
ICardStrengthenHost& CardStrengthenHost() { return *g_host; }

// 440100 and 440300 form a group: for either one, a gift of 440300, 440100 or 440600 counts.
// Another coupon counts for itself alone, so asking for 440600 does not find a gift of 440100.
// Coupon 0 means none and gives false.
bool HasGiftBoxCoupon(std::uint32_t coupon)
{
    ICardStrengthenHost& h = CardStrengthenHost();
    if (coupon == 440100 || coupon == 440300) {
        for (std::uint32_t c : {440300u, 440100u, 440600u})
            if (h.GiftBoxHolds(c))
                return true;
        return false;
    }
    return coupon != 0 && h.GiftBoxHolds(coupon);
}

// Answers a failed attempt. Coupon 0 says that no protection is used; the decline button, the
// popup's second button and a settlement without a usable coupon send it that way.
void SendProtection(std::uint32_t coupon, std::uint8_t requestByte, SCard const& card)
{
    CSendPacket p(kProtectionMessage);
    p.WriteU32(coupon);
    p.WriteU8(requestByte);
    p.WriteU64(card.cardSerial);
    LogInfo("[CardStrengthen] 93 {%u, %u, %u}", coupon, requestByte, card.cardSerial);
    CardStrengthenHost().Send(p);
}

// Ends a failure in one of three ways: the protection dialog, whose two buttons send the answer
// later, a coupon sent at once, or coupon 0. The function sends at most one answer itself, because
// the first usable candidate returns in either branch.
void SettleStrengthenFailure(std::uint8_t requestByte, std::uint32_t dialogCoupon, SCard const& card)
{
    ICardStrengthenHost& h = CardStrengthenHost();
    for (std::uint32_t candidate : h.ProposeCoupons(card)) {
        if (!h.HoldsUsable(candidate))
            continue;
        // The dialog is for counted products. If its layout does not load, OpenProtectionDialog
        // gives null, the condition fails and the candidate is sent directly, so the failure still
        // gets its answer.
        if (h.ProductExists(dialogCoupon) && h.ProductCounted(dialogCoupon) &&
            OpenProtectionDialog(requestByte, dialogCoupon, card))
            return;
        SendProtection(candidate, requestByte, card);
        return;
    }
    // Reached when no proposed coupon is usable, which includes an empty proposal list.
    SendProtection(0, requestByte, card);
}

// ------------------------------------------------------------ protection dialog

CCardStrengthenItemUseDlg::CCardStrengthenItemUseDlg()
    : Base(kCardStrengthenItemUseLayout, 2)
{
    for (int k : std::initializer_list<int> {0, kIcon})
        RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {k});
    // The card is a small pane with two children of its own, so its picture and number are
    // registered by two-part ids under kCard. Open reaches them the same way, through kCard and
    // then child 0 or 1, and casts to the types given here.
    RegisterChildCreator([]() -> CPane* { return new CInrCtrl(); }, SStaticID {kCard});
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {kCard, 0});
    RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {kCard, 1});
    for (int k : {kUse, kDecline})
        RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {k});
    for (int k : {kTitle, kExplanation, kQuestion, kRemaining})
        RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {k});
}

// Loads the layout before touching a child and returns false with no member changed if that fails.
// The byte, coupon and card are kept for the button handler, which needs them to send the answer.
bool CCardStrengthenItemUseDlg::Open(std::uint8_t requestByte, std::uint32_t coupon, SCard const& card)
{
    if (!Create())
        return false;
    m_byte = requestByte;
    m_coupon = coupon;
    m_card = card;
    ICardStrengthenHost& h = CardStrengthenHost();
    if (CPane* summary = GetChildByIndex(kCard)) {
        if (auto* img = dynamic_cast<CImgCtrl*>(summary->GetChildByIndex(0)))
            img->SetState(static_cast<int>(card.grade));
        if (auto* t = dynamic_cast<CTxtCtrl*>(summary->GetChildByIndex(1)))
            t->SetTextInt(StatTotal(card.playerId));
    }
    if (auto* t = GetChild<CTxtCtrl>(kTitle))
        t->SetText(StrengthenText(kFailedLine), 1);
    if (auto* t = GetChild<CTxtCtrl>(kExplanation))
        t->SetText(ToU16String(FormatLocalized(u"<font color='green'>%s</font>을 사용하시면\n <font color='blue'>강화을 "
                                               u"시도한 카드는 보호가 되고\n재료로 사용된</font> <font "
                                               u"color='red'>+1</font> <font color='blue'>카드만</font> 사라집니다.",
                                               h.ProductName(coupon).c_str())),
                   1);
    if (auto* t = GetChild<CTxtCtrl>(kQuestion))
        t->SetText(StrengthenText(u"카드강화 쿠폰을 사용하시겠습니까?"), 1);
    // The icon's name comes from the server's catalogue: only a name inside
    // the pack data is shown.
    const std::u16string icon = h.ProductIcon(coupon);
    // A name such as abc becomes item\abc.tga. A refused name leaves m_icon empty: the error is
    // logged and the dialog still opens, without setting a picture.
    m_icon = IsPackRelativeName(icon) ? u"item\\" + icon + u".tga" : std::u16string();
    if (m_icon.empty())
        LogError("[CCardStrengthenItemUseDlg] picture name of coupon %u refused", coupon);
    else if (CPane* img = GetChildByIndex(kIcon))
        img->SetBkImage(m_icon, 0, 0);
    // Only a coupon the user still holds has a remaining amount.
    const std::u16string remain = h.RemainText(coupon);
    if (auto* t = GetChild<CTxtCtrl>(kRemaining); t && !remain.empty())
        t->SetText(ToU16String(FormatLocalized(u"보호 쿠폰 남은 횟수 : %s", remain.c_str())), 1);
    LogInfo("[CCardStrengthenItemUseDlg] coupon %u offered for card %u", coupon, card.cardId);
    return true;
}

// Both buttons close the dialog and send one answer, with the coupon for kUse and 0 for kDecline.
// Longer ids belong to nested children and go to the base, as do other buttons.
int CCardStrengthenItemUseDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) == 1 && (CPaneID::GetIndex(id, 0) == kUse || CPaneID::GetIndex(id, 0) == kDecline)) {
        const bool use = CPaneID::GetIndex(id, 0) == kUse;
        // Holds the dialog alive past Close(), since m_coupon, m_byte and m_card are still read
        // afterwards.
        ZRef<CPane> self(this);
        Close();
        SendProtection(use ? m_coupon : 0, m_byte, m_card);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// The null result on a failed load is what lets SettleStrengthenFailure fall back to sending a
// coupon without asking.
ZRef<CCardStrengthenItemUseDlg> OpenProtectionDialog(std::uint8_t requestByte, std::uint32_t coupon, SCard const& card)
{
    ZRef<CCardStrengthenItemUseDlg> dialog = new CCardStrengthenItemUseDlg();
    if (!dialog->Open(requestByte, coupon, card)) {
        LogError("[CCardStrengthenItemUseDlg] the layout did not load");
        return nullptr;
    }
    return dialog;
}

// ------------------------------------------------------------ result popup

CCardStrengthenDialog::CCardStrengthenDialog()
    : Base(kCardStrengthenLayout, 2)
{
    for (int k : {kResult, kShareImage})
        RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {k});
    RegisterChildCreator([]() -> CPane* { return new CInrCtrl(); }, SStaticID {kCard});
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {kCard, 0});
    RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {kCard, 1});
    RegisterChildCreator([]() -> CPane* { return new CPrgCtrl(); }, SStaticID {kProgress});
    for (int k : {kProgressText, kFirstLine, kSecondLine})
        RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {k});
    for (int k : {kMain, kSecond, kShare})
        RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {k});
}

// The grade is remembered even when the picture is missing, so the switching in OnTimer does not
// depend on the layout.
void CCardStrengthenDialog::ShowGrade(int grade)
{
    m_shownGrade = grade;
    if (CPane* card = GetChildByIndex(kCard))
        if (auto* img = dynamic_cast<CImgCtrl*>(card->GetChildByIndex(0)))
            img->SetState(grade);
}

// The card comes with its grade after the attempt. A success to grade 3 therefore starts the
// picture at 2 and switches between 2 and 3; a failure at grade 3 starts at 3 and switches between
// 3 and 4. Both finish at 3.
void CCardStrengthenDialog::Start(bool success, std::u16string first, std::u16string second, std::uint32_t coupon,
                                  std::uint8_t requestByte, bool offerPurchase, bool isProtected, SCard const& card)
{
    m_success = success;
    m_first = std::move(first);
    m_second = std::move(second);
    m_coupon = coupon;
    m_byte = requestByte;
    m_offer = offerPurchase;
    m_protected = isProtected;
    m_card = card;
    m_end = EEnd::Animating;
    m_intervals.clear();
    ShowGrade(static_cast<int>(card.grade) - (success ? 1 : 0));
    if (CPane* c = GetChildByIndex(kCard))
        if (auto* t = dynamic_cast<CTxtCtrl*>(c->GetChildByIndex(1)))
            t->SetTextInt(StatTotal(card.playerId));
    // The main button stays hidden while the roll runs and is shown again by the final state, once
    // its caption is known.
    ShowStrengthenChild(GetChildByIndex(kMain), false);
    if (auto* bar = GetChild<CPrgCtrl>(kProgress)) {
        bar->SetRange(kRollLastMs);
        bar->SetPos(kRollLastMs, 5000, 0);
    }
    // Keeps the delays of the roll in order, starting with the immediate first tick. Start clears
    // the list, so it covers one roll.
    m_intervals.push_back(0);
    SetTimer(kStrengthenTimer, 0, 1);
    LogInfo("[CCardStrengthenDialog] %s of card %u, grade %u", success ? "success" : "failure", card.cardId,
            card.grade);
}

// The timer's value carries the roll's position: each tick hands it to NextRollTick and passes the
// returned next value to the following timer. Timers with other ids go to the base.
void CCardStrengthenDialog::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kStrengthenTimer) {
        Base::OnTimer(id, value);
        return;
    }
    // Each step has its own delay, so the timer is stopped and set anew instead of repeating. When
    // the roll has no further step it simply stays stopped.
    KillTimer(kStrengthenTimer);
    // The same slowing steps as the card open roll.
    const SRollTick t = NextRollTick(value);
    if (!t.step) {
        FinalState();
        return;
    }
    m_intervals.push_back(t.interval);
    SetTimer(kStrengthenTimer, t.interval, t.next);
    if (auto* text = GetChild<CTxtCtrl>(kProgressText))
        text->SetText(StrengthenText(kWorking), 1);
    const int before = static_cast<int>(m_card.grade) - (m_success ? 1 : 0);
    // Switches between the grade before the attempt and the one above it, for a failure as well,
    // so the picture does not give the result away during the roll.
    ShowGrade(m_shownGrade == before ? before + 1 : before);
}

// Shows the result first and then picks how the popup ends: a held coupon is looked at before
// anything else, then success, a coupon in the gift box, the purchase offer and last the plain OK.
// The order decides when several apply.
void CCardStrengthenDialog::FinalState()
{
    ICardStrengthenHost& h = CardStrengthenHost();
    CPane* share = GetChildByIndex(kShare);
    // A success with the first feature on and a portal account shows the share button alone.
    // Otherwise it is hidden, unless the second feature shows it together with the share image,
    // whatever the result was.
    if (m_success && h.FeatureOn(kFeatureShareSuccess) && !h.PortalAccount().empty()) {
        ShowStrengthenChild(share, true);
    } else {
        ShowStrengthenChild(share, false);
        if (h.FeatureOn(kFeatureShareAlways)) {
            ShowStrengthenChild(share, true);
            ShowStrengthenChild(GetChildByIndex(kShareImage), true);
        }
    }
    if (auto* img = GetChild<CImgCtrl>(kResult))
        img->SetState(m_success ? 1 : 2);
    if (auto* t = GetChild<CTxtCtrl>(kFirstLine))
        t->SetText(m_first, 1);
    auto* second = GetChild<CTxtCtrl>(kSecondLine);
    if (second)
        second->SetText(m_second, 1);
    ShowStrengthenChild(GetChildByIndex(kProgress), false);
    // The roll may stop on either of its two grades, so the card's real grade is set once more
    // here.
    ShowGrade(static_cast<int>(m_card.grade));
    auto* main = GetChild<CBtnCtrl>(kMain);
    // Common ending of the branches that keep the popup open. With two buttons the main one gives
    // up kStrengthenNarrowBy on its right side while its left edge stays, and kSecond appears.
    // m_end is set last, once the buttons are ready.
    auto finish = [&](char16_t const* caption, EEnd end, bool two) {
        if (main) {
            if (two) {
                PANERECT r = main->GetRect();
                main->SetRect(0, r.left, r.top, r.right - kStrengthenNarrowBy, r.bottom);
                // Its caption narrows with it, so that it stays on the button.
                if (CPane* caption = main->GetChildByIndex(0)) {
                    // Here caption is the button's child pane and hides the text parameter of the
                    // same name; after this block caption means the text again.
                    r = caption->GetRect();
                    caption->SetRect(0, r.left, r.top, r.right - kStrengthenNarrowBy, r.bottom);
                }
            }
            main->SetText(StrengthenText(caption), 0);
        }
        ShowStrengthenChild(main, true);
        if (two)
            ShowStrengthenChild(GetChildByIndex(kSecond), true);
        ShowStrengthenChild(GetChildByIndex(kProgressText), false);
        m_end = end;
        LogInfo("[CCardStrengthenDialog] final state %d", static_cast<int>(end));
    };
    if (h.ProductExists(m_coupon) && h.HoldsUsable(m_coupon)) {
        // A counted coupon needs the user's decision, so the popup gives way to the protection
        // dialog. The extra reference keeps the popup's members readable after Close().
        if (h.ProductCounted(m_coupon)) {
            m_end = EEnd::ProtectionDialog;
            ZRef<CPane> self(this);
            Close();
            OpenProtectionDialog(m_byte, m_coupon, m_card);
            return;
        }
        finish(kOk, EEnd::HeldPeriodCoupon, false);
        return;
    }
    if (m_success) {
        finish(kOk, EEnd::Success, false);
    } else if (HasGiftBoxCoupon(m_coupon)) {
        // The offer replaces the second line set above, in a font size of its own, so m_second is
        // not what the user reads in this case.
        if (second) {
            second->SetFontSize(10, 0);
            second->SetText(StrengthenText(kGiftOffer), 1);
        }
        finish(kOk, EEnd::GiftBox, true);
    } else if (m_offer) {
        if (second) {
            second->SetFontSize(12, 0);
            second->SetText(ToU16String(FormatLocalized(kBuyOffer, h.ProductName(m_coupon).c_str())), 1);
        }
        finish(kBuy, EEnd::Purchase, true);
    } else {
        finish(kOk, EEnd::Plain, false);
    }
}

// The main button decides anew from the result, the protection, the gift box and the offer; it
// does not read m_end. A change to the endings in FinalState therefore has to be matched here.
int CCardStrengthenDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) != 1)
        return Base::OnChildBtnClicked(id, param);
    ICardStrengthenHost& h = CardStrengthenHost();
    ZRef<CPane> self(this);
    switch (CPaneID::GetIndex(id, 0)) {
    case kMain:
        // The gift box and the purchase postpone the answer: nothing is sent here, and the failure
        // is settled when the dialog opened next is closed. If that dialog cannot be opened, the
        // host settles it at once.
        if (!m_success && !m_protected && HasGiftBoxCoupon(m_coupon)) {
            Close();
            h.OpenGiftBox(m_coupon, m_card);
        } else if (m_offer) {
            Close();
            h.OpenPurchase(m_coupon, m_byte, m_card);
        } else {
            // A success reports its own message and a failure declines protection with coupon 0.
            // Both are followed by kStrengthenClosed, sent before the popup closes.
            if (m_success)
                h.Send(CSendPacket(kStrengthenSuccessClosed));
            else
                SendProtection(0, m_byte, m_card);
            h.Send(CSendPacket(kStrengthenClosed));
            Close();
        }
        return 1;
    // The second button accompanies the gift box and purchase offers. Pressing it turns the offer
    // down and settles the failure with coupon 0.
    case kSecond:
        SendProtection(0, m_byte, m_card);
        Close();
        return 1;
    case kShare: {
        const std::u16string nick = h.Nickname();
        COBPermanentData const* data = COBPermanentData::Published();
        const std::u16string name =
            data ? ToU16String(data->GetPlayerDisplayName(static_cast<std::int32_t>(m_card.playerId))) : u"";
        // Grades count from 0 while the text counts from 1, so a card of grade 2 is shared as +3.
        // The popup stays open after sharing.
        const int grade = static_cast<int>(m_card.grade) + 1;
        h.OpenShare(ToU16String(FormatLocalized(u"%s 님이 +%d 카드 강화에 성공했습니다.", nick.c_str(), grade)),
                    ToU16String(FormatLocalized(u"%s 님이 %s +%d 카드 강화에 성공했습니다. 여러분도 더 높은 레벨의 "
                                                u"카드 강화에 도전해보세요",
                                                nick.c_str(), name.c_str(), grade)));
        return 1;
    }
    default: return Base::OnChildBtnClicked(id, param);
    }
}

// Ties dialog names to the code that opens them. Without the first two registrations the host's
// OpenRegisteredDialog calls would find no dialog, and failures would be settled without the gift
// box or the purchase.
void RegisterCardStrengthenDialog()
{
    // The gift box of the coupon path (giftbox.h): closing it settles the
    // failure that waited on it.
    RegisterDialogOpener("CGiftDlgCardStrength", [](SDialogRequest const& r) {
        // Index 4 is the last one read, the card's grade, so fewer than five values are refused
        // before CardOfValues runs.
        if (r.values.size() < 5) {
            LogError("[CGiftDlgCardStrength] %zu values, 5 wanted", r.values.size());
            return;
        }
        const auto coupon = static_cast<std::uint32_t>(r.values[0]);
        const SCard card = CardOfValues(r.values, 1);
        // The callback runs after this request is gone, so it keeps copies of the coupon and the
        // card and no reference to r.
        OpenCardStrengthGiftBox([coupon, card] { SettleStrengthenFailure(0, coupon, card); });
    });
    // The buy dialog of the coupon path (shopitemdlg.h): closing it settles
    // the failure with the request byte.
    RegisterDialogOpener("CShopItemDlgCardStrengthen", [](SDialogRequest const& r) {
        if (r.values.size() < 6) {
            LogError("[CShopItemDlgCardStrengthen] %zu values, 6 wanted", r.values.size());
            return;
        }
        const auto coupon = static_cast<std::uint32_t>(r.values[0]);
        const auto requestByte = static_cast<std::uint8_t>(r.values[1]);
        const SCard card = CardOfValues(r.values, 2);
        // The request byte is captured as well, because here the settlement has to repeat the one
        // the popup was started with.
        OpenCouponPurchase(coupon, [coupon, requestByte, card] { SettleStrengthenFailure(requestByte, coupon, card); });
    });
    RegisterDialogOpener("CCardStrengthenDialog", [](SDialogRequest const& r) {
        // The nine values are success, coupon, request byte, purchase offer and protected,
        // followed by the card's four from index 5 to 8.
        if (r.values.size() < 9) {
            LogError("[CCardStrengthenDialog] %zu values, 9 wanted", r.values.size());
            return;
        }
        const SCard card = CardOfValues(r.values, 5);
        ZRef<CCardStrengthenDialog> dialog = new CCardStrengthenDialog();
        // Create comes before Start, since Start writes to the layout's children and sets the
        // timer.
        if (!dialog->Create()) {
            LogError("[CCardStrengthenDialog] the layout did not load");
            return;
        }
        const bool success = r.values[0] != 0;
        const bool isProtected = r.values[4] != 0;
        // Texts are optional: a missing one becomes an empty line. They matter for a success, as a
        // failure replaces both below.
        std::u16string first = r.texts.size() > 0 ? r.texts[0] : std::u16string();
        std::u16string second = r.texts.size() > 1 ? r.texts[1] : std::u16string();
        if (!success) {
            // The failure's own lines.
            first = StrengthenText(kFailedLine);
            second = isProtected ? StrengthenText(u"<font color='lightblue'>카드가 보호되었습니다.</font>") : std::u16string();
        }
        dialog->Start(success, first, second, static_cast<std::uint32_t>(r.values[1]),
                      static_cast<std::uint8_t>(r.values[2]), r.values[3] != 0, isProtected, card);
    });
}
