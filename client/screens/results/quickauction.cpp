// The quick auction dialog.
#include "client/screens/results/quickauction.h"

#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/auctionstore.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/shop.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/rules/auctionrules.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/common/auctionlisting.h"
#include "client/ui/common/screens.h"
#include "client/data/managers/names.h"

#include <cmath>

namespace {

constexpr char16_t kLimitText[] = u"%s<font color='gray'> LP</font>";
constexpr char16_t kNoLimitText[] = u"무제한";
constexpr char16_t kNoteText[] =
    u"<font color = 'blue'>안전계정 기능, 전용구장, 프리미엄 서비스, 전용구장 쿠폰, 보안 서비스 </font> 이용시 "
    u"경매수수료가 <font color = 'blue'> 할인</font>됩니다.";
constexpr char16_t kErrorText[] = u"오류가 발생했습니다.";

SQuickAuctionSeam& Seam()
{
    static SQuickAuctionSeam seam;
    return seam;
}

std::u16string Commas(std::int64_t n)
{
    ZXString<char16_t> s = FormatNumberWithCommas(static_cast<int>(n));
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

std::u16string Decimal(std::int64_t n) { return AuctionDecimal(n); }

bool HoldsLongPeriodItem() { return Seam().holdsLongPeriodItem ? Seam().holdsLongPeriodItem() : HoldsAuctionLongPeriodItem(); }

void Limits(SCard const& card, std::int32_t& ceiling, std::int32_t& floor, std::int32_t& unit)
{
    if (Seam().limits) {
        Seam().limits(card, ceiling, floor, unit);
        return;
    }
    const SAuctionCardLimits l = AuctionCardLimits(card.playerId, card.grade);
    ceiling = l.ceiling;
    floor = l.floor;
    unit = l.unit;
}

bool Ask(std::u16string const& text) { return Seam().ask ? Seam().ask(text) : ShowMessageBox(text, 3); }
void Tell(std::u16string const& text)
{
    if (Seam().tell)
        Seam().tell(text);
    else
        ShowMessageBox(text, 1);
}

std::u16string LongPeriodItemName()
{
    CShop* shop = CShop::Published();
    OBItemInfo const* info = shop ? shop->FindItemInfoByCode(static_cast<std::int32_t>(kAuctionLongPeriodItem)) : nullptr;
    return info ? ToU16String(info->GetName()) : std::u16string();
}

} // namespace

void SetQuickAuctionSeam(SQuickAuctionSeam seam) { Seam() = std::move(seam); }

CQuickAuctionDialog::CQuickAuctionDialog() : Base(kQuickAuctionLayout, 2)
{
}

void CQuickAuctionDialog::SetCard(SCard const& card)
{
    m_card = card;
    std::int32_t unit = 0;
    Limits(card, m_ceiling, m_floor, unit);
    for (auto [child, limit] : {std::pair {kAuctionCeilingText, m_ceiling}, std::pair {kAuctionFloorText, m_floor}})
        SetPaneText(GetChildByIndex(child), limit > 0 ? LobbyFormat(kLimitText, Commas(limit)) : kNoLimitText);
    RefreshFee();
    RefreshPeriodCost();
}

void CQuickAuctionDialog::FillPeriods(bool longPeriods)
{
    auto* box = GetChild<CComboCtrl>(kAuctionPeriodBox);
    if (!box)
        return;
    box->ResetContent();
    box->AddItem(u"1일", 1, 0, 0, u"");
    box->AddItem(u"2일", 2, 0, 0, u"");
    if (longPeriods) {
        box->AddItem(u"7일", 7, 0, 0, u"");
        box->AddItem(u"14일", 14, 0, 0, u"");
    }
    box->SetCurSel(0, 1);
    RefreshPeriodCost();
}

int CQuickAuctionDialog::OnInitialUpdate()
{
    FillPeriods(HoldsLongPeriodItem());
    if (auto* check = GetChild<CRawBtnCtrl>(kAuctionBuyNowCheck))
        check->SetCheck(1, 0);
    for (int e : {kAuctionStartEdit, kAuctionBuyNowEdit})
        if (auto* edit = GetChild<CEditCtrl>(e))
            edit->SetNumberMode();
    WritePrices();
    SetPaneText(GetChildByIndex(kAuctionNoteText), kNoteText);
    CenterPaneOnScreen(this);
    return Base::OnInitialUpdate();
}

void CQuickAuctionDialog::Clamp(std::int64_t& price) const
{
    price = std::max<std::int64_t>(price, kAuctionMinimumPrice);
    if (m_ceiling > 0)
        price = std::min<std::int64_t>(price, m_ceiling);
    if (m_floor > 0)
        price = std::max<std::int64_t>(price, m_floor);
}

void CQuickAuctionDialog::Step(bool start, std::int32_t delta)
{
    if (start) {
        m_start += delta;
        Clamp(m_start);
    } else {
        m_buyNow += delta;
    }
    // The buy-now price follows the start price up, within the limits.
    m_buyNow = std::max(std::max<std::int64_t>(m_buyNow, kAuctionMinimumPrice), m_start);
    Clamp(m_buyNow);
    WritePrices();
}

void CQuickAuctionDialog::WritePrices()
{
    for (auto [e, price] : {std::pair {kAuctionStartEdit, m_start}, std::pair {kAuctionBuyNowEdit, m_buyNow}})
        if (auto* edit = GetChild<CEditCtrl>(e))
            edit->SetText(Decimal(price), 0);
    RefreshFee();
}

void CQuickAuctionDialog::RefreshFee()
{
    const std::int64_t fee = CAuctionPriceMgr::GetFee(m_buyNow);
    SetPaneText(GetChildByIndex(kAuctionFeeText), Commas(-fee));
    SetPaneText(GetChildByIndex(kAuctionProceedsText), Commas(std::max<std::int64_t>(0, m_buyNow - fee)));
}

void CQuickAuctionDialog::RefreshPeriodCost()
{
    auto* box = GetChild<CComboCtrl>(kAuctionPeriodBox);
    const int sel = box ? box->GetCurSel() : -1;
    m_days = sel >= 0 && sel < static_cast<int>(box->Items().size()) ? box->Items()[static_cast<std::size_t>(sel)].data : 0;
    const int items = Seam().auctionItems ? Seam().auctionItems() : CAuctionCardStore::GetInstance()->CountRunningGoods();
    SetPaneText(GetChildByIndex(kAuctionPeriodCost),
                Commas(CAuctionPriceMgr::GetListingFee(items, m_days, HoldsLongPeriodItem())));
}

int CQuickAuctionDialog::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kAuctionPeriodBox) {
        RefreshPeriodCost();
        return 1;
    }
    return Base::OnChildSelChanged(id, param);
}

int CQuickAuctionDialog::OnChildTextChanged(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    auto* edit = child == kAuctionStartEdit || child == kAuctionBuyNowEdit ? GetChild<CEditCtrl>(child) : nullptr;
    if (!edit || m_writing)
        return Base::OnChildTextChanged(id, param);
    std::u16string typed = edit->GetText();
    // More than ten digits read as -1; the edit keeps the first ten
    // characters of what was typed.
    const long long digits = CNumFontCtrl::ParseDigits(typed);
    std::int64_t& price = child == kAuctionStartEdit ? m_start : m_buyNow;
    price = digits;
    m_writing = true;
    edit->SetText(typed.size() > static_cast<std::size_t>(kAuctionPriceDigits) ? typed.substr(0, kAuctionPriceDigits)
                                                                                : Decimal(price),
                  0);
    m_writing = false;
    if (child == kAuctionBuyNowEdit)
        RefreshFee();
    return 1;
}

std::u16string CQuickAuctionDialog::PriceRefusal(std::int32_t unit)
{
    auto* check = GetChild<CRawBtnCtrl>(kAuctionBuyNowCheck);
    return AuctionPriceRefusal(m_start, check && check->GetCheck(), m_buyNow, m_ceiling, m_floor, unit);
}

void CQuickAuctionDialog::Register()
{
    std::int32_t ceiling = 0, floor = 0, unit = 0;
    Limits(m_card, ceiling, floor, unit);
    // A unit of 0 or less has no multiples to keep to: no unit check.
    const std::u16string refusal = PriceRefusal(unit);
    if (!refusal.empty()) {
        Tell(refusal);
        return;
    }
    std::u16string question = LobbyFormat(kAuctionListingQuestion, ToU16String(GetPlayerNameWithIcon(static_cast<int>(m_card.playerId))), 1);
    if (m_days > 2 && HoldsLongPeriodItem())
        question = LobbyFormat(kAuctionLongPeriodNote, question, LongPeriodItemName());
    if (!Ask(question))
        return;
    CSendPacket p(kAuctionMessage);
    p.WriteU8(kAuctionRegister);
    p.WriteU32(m_card.cardId);
    p.WriteU32(m_card.cardSerial);
    p.WriteU8(static_cast<std::uint8_t>(m_days));
    p.WriteU32(static_cast<std::uint32_t>(m_start));
    p.WriteU32(static_cast<std::uint32_t>(m_buyNow));
    SendPacket(p, kAuctionReply, kAuctionReplyTimeoutMs);
    LogInfo("[CQuickAuctionDialog] card %u/%u of player %u listed for %d days from %lld LP", m_card.cardId,
            m_card.cardSerial, m_card.playerId, m_days, static_cast<long long>(m_start));
}

int CQuickAuctionDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kAuctionStartUp: Step(true, kAuctionPriceStep); return 1;
    case kAuctionStartDown: Step(true, -kAuctionPriceStep); return 1;
    case kAuctionBuyNowUp: Step(false, kAuctionPriceStep); return 1;
    case kAuctionBuyNowDown: Step(false, -kAuctionPriceStep); return 1;
    case kAuctionRegisterButton: Register(); return 1;
    case kAuctionCancelButton: EndDialog(0); return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

int CQuickAuctionDialog::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    if (type != kAuctionReply)
        return 0;
    std::uint8_t kind = 0, result = 0;
    std::u16string text;
    try {
        kind = packet.ReadU8();
        result = packet.ReadU8();
        packet.ReadU32();
        packet.ReadU32();
        ZXStringW s = packet.ReadString();
        text.assign(s.c_str(), static_cast<std::size_t>(s.GetLength()));
    } catch (ZException const&) {
        LogError("[CQuickAuctionDialog] registration reply cut short");
        return 1;
    }
    int end = -1;
    if (result != 0) {
        if (kind == kAuctionRegister) {
            Tell(kAuctionListedText);
            end = 1;
        }
    } else if (!text.empty()) {
        Tell(text);
        end = 0;
    } else if (kind == kAuctionRegister) {
        Tell(kErrorText);
        end = 0;
    }
    auto* box = GetChild<CComboCtrl>(kAuctionPeriodBox);
    if (box && box->Items().size() > 2 && !HoldsLongPeriodItem())
        FillPeriods(false);
    if (end >= 0)
        EndDialog(end);
    return 1;
}

bool RunQuickAuction(SCard const& card)
{
    ZRef<CQuickAuctionDialog> dialog = new CQuickAuctionDialog();
    if (!dialog->Create())
        return false;
    dialog->SetCard(card);
    LogInfo("[CQuickAuctionDialog] shown for card %u/%u of player %u", card.cardId, card.cardSerial, card.playerId);
    const int result = dialog->DoModal();
    LogInfo("[CQuickAuctionDialog] ended with %d", result);
    // Only the server's registration ends it with 1; closed is -1.
    return result == 1;
}
