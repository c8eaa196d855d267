// The strengthening tab of the my-cards page.
#include "client/screens/cards/cardstrengthentab.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/servertime.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/cardqueries.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/data/managers/session.h"
#include "client/screens/cards/cardopen.h"
#include "client/screens/cards/cardrecycle.h"
#include "client/screens/cards/cardview.h"
#include "client/ui/common/auctionlisting.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/txtctrl.h"

namespace {

constexpr char16_t kHelpText[] = u"현재 강화가 가능한 카드는 글씨색이 진하게 표시됩니다.\n";
constexpr char16_t kHelpText2[] =
    u"체크하시는 카드가 강화될 카드이고, 재료로 사용될 +1 카드는 자동으로 선택됩니다.";
constexpr char16_t kChoose[] = u"강화하실 카드를 선택해주세요.";
constexpr char16_t kNoByTwo[] = u"선택하신 카드는 +2강화를 하실수 없습니다.";
constexpr char16_t kNeedTicket[] =
    u"<font color='red'>주의!</font>\n <font color='blue'>%s</font>를 강화하기 위해서는 <font color='blue'>%s</font>이 "
    u"필요합니다.\n 다른 종류의 강화권으로는 +2 강화를 하실 수 없습니다.";
constexpr char16_t kAtLimit[] = u"%s 유니폼카드는 더 이상 강화할 수 없습니다.";
constexpr char16_t kUseSuccess[] =
    u"<font color = 'green'>%s</font>을 보유하고 있습니다.\n해당 쿠폰을 사용할 경우 이번 강화를\n<font color = "
    u"'red'>무조건 성공</font>시킬 수 있습니다.\n\n쿠폰을 사용해 강화를 할 경우 쿠폰이 소모됩니다.\n쿠폰을 사용하여 "
    u"강화하시겠습니까?";
constexpr char16_t kWithSuccess[] =
    u"<font color = 'green'>%s</font>을 사용하기로 결정하셨습니다.\n이번 강화는<font color = 'red'>무조건 "
    u"성공</font>하게 됩니다\n\n선택하신 카드를 강화하는데 <font color='red'>%s LP</font>가 사용됩니다.\n"
    u"강화하시겠습니까?";
constexpr char16_t kProtected[] = u"선택하신 카드를 강화하는데 <font color='red'>%s LP</font>가 사용됩니다. \n강화하시겠습니까?";
constexpr char16_t kBuyProtection[] =
    u"<font color='green'>주의!</font>\n<font color=blue>카드 강화 실패 보호 쿠폰이 없습니다.</font>\n<font "
    u"color=blue>%s</font> 아이템을 구매하면\n강화에 실패해도 카드가 보호됩니다.\n선택하신 카드를 강화하는데 <font "
    u"color='red'>%s LP</font>가 사용됩니다.\n강화하시겠습니까?";
constexpr char16_t kUnprotectable[] =
    u"<font color='green'>주의!</font>\n강화실패를 보호할 수 없는 카드입니다.\n선택하신 카드를 강화하는데 <font "
    u"color='red'>%s LP</font>가 사용됩니다.\n강화하시겠습니까?";
constexpr char16_t kFailedTitle[] = u"<font color='red'>유니폼카드 강화실패!</font>";
constexpr char16_t kProtectedLine[] = u"<font color='lightblue'>카드가 보호되었습니다.</font>";
constexpr char16_t kCouponExpired[] = u"기간제 카드 강화 실패 보호 쿠폰의 유효기간이 만료되었습니다. 강화하시겠습니까?";
// The request of the user's items (89 {1}).
constexpr std::uint16_t kItemsRequest = 89;

SCardStrengthenTabSeam& Seam()
{
    static SCardStrengthenTabSeam seam;
    return seam;
}

std::u16string U16(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
template <class... A>
std::u16string F(char16_t const* source, A const&... args)
{
    return U16(FormatLocalized(source, args...));
}

bool Holds(std::uint32_t item)
{
    if (Seam().holds)
        return Seam().holds(item);
    CUserItemPool* pool = CUserItemPool::GetInstance();
    return pool && pool->IsItemAvailable(item, 1);
}

std::u16string ItemName(std::uint32_t item)
{
    if (Seam().itemName)
        return Seam().itemName(item);
    return CatalogueItemName(item);
}

std::u16string ProductName(std::uint32_t product)
{
    if (Seam().productName)
        return Seam().productName(product);
    CShop* shop = CShop::Published();
    OBItemInfo const* info = shop ? shop->FindItemInfo(static_cast<std::int32_t>(product)) : nullptr;
    return info ? ToU16String(info->GetName()) : std::u16string();
}

bool OnSale(std::uint32_t item)
{
    if (Seam().onSale)
        return Seam().onSale(item);
    CShop* shop = CShop::Published();
    OBItemInfo const* info = shop ? shop->FindItemInfo(static_cast<std::int32_t>(item + 1)) : nullptr;
    return info && info->IsOnSale();
}

bool Ask(std::u16string const& text) { return Seam().ask ? Seam().ask(text) : ShowMessageBox(text, 3); }
void Box(std::u16string const& text)
{
    if (Seam().box)
        Seam().box(text);
    else
        ShowMessageBox(text, 1);
}
void Modeless(std::u16string const& text)
{
    if (Seam().box)
        Seam().box(text);
    else
        ShowMessageBoxNoDimmer(text);
}

std::vector<std::uint32_t> CouponList(SStrengthenPair const& pair, bool success)
{
    auto const& custom = success ? Seam().successCoupons : Seam().protectionCoupons;
    if (custom)
        return custom(pair);
    ZList<std::int32_t> codes;
    CCardPool& pool = *CMyCardPool::GetInstance();
    if (success)
        GetStrengthenExtraCodes(pool, codes, pair.target.serialLow, pair.target.serialHigh, pair.material.serialLow,
                                pair.material.serialHigh);
    else
        GetStrengthenItemCodes(pool, codes, pair.target.serialLow, pair.target.serialHigh, pair.material.serialLow,
                               pair.material.serialHigh);
    std::vector<std::uint32_t> out;
    for (std::int32_t* p = codes.GetHeadPosition(); p;) out.push_back(static_cast<std::uint32_t>(*codes.GetNext(p)));
    return out;
}

std::int64_t Cost(SCardData const& target)
{
    if (Seam().cost)
        return Seam().cost(target);
    return std::max<std::int32_t>(0, CMyCardPool::GetInstance()->GetCardGradeValue(target.serialLow, target.serialHigh));
}

std::int32_t CardTypeOf(std::uint32_t player)
{
    COBPermanentData* data = GetPermanentData();
    OBPlayer* p = data ? data->FindPlayer(static_cast<std::int32_t>(player)) : nullptr;
    return p ? p->playerClass : -1;
}

std::vector<std::uint8_t> Payload(CSendPacket const& p)
{
    return std::vector<std::uint8_t>(p.GetPayload(), p.GetPayload() + p.GetLength());
}

} // namespace

void SetCardStrengthenTabSeam(SCardStrengthenTabSeam seam) { Seam() = std::move(seam); }

std::uint32_t StrengthenTicketOf(std::int32_t cardType)
{
    switch (cardType) {
    case 0: return kNormalTicket;
    case 2: return kWTicket;
    case 10: return kSeasonTicket;
    default: return 0;
    }
}

SStrengthenPair StrengthenPairOf(SCardData const& first, SCardData const& second)
{
    if (first.grade > second.grade)
        return {first, second};
    return {second, first};
}

std::u16string StrengthenLimitText(std::uint32_t targetGrade, bool ticket)
{
    if ((!ticket && targetGrade >= 9) || (ticket && targetGrade >= 8))
        return F(kAtLimit, CardGradeName(targetGrade));
    return {};
}

std::vector<std::uint8_t> StrengthenQueryBody(SCardData const& first, std::uint32_t ticket)
{
    CSendPacket p;
    p.Init(-1);
    for (int twice = 0; twice < 2; ++twice) {
        p.WriteU32(first.serialLow);
        p.WriteU32(first.serialHigh);
    }
    p.WriteU8(ticket ? 1 : 0);
    if (ticket)
        p.WriteU32(ticket);
    return Payload(p);
}

std::vector<std::uint8_t> StrengthenRequestBody(SStrengthenPair const& pair, std::uint32_t coupon,
                                                std::uint8_t ticketFlag, std::uint32_t ticket)
{
    CSendPacket p;
    p.Init(-1);
    p.WriteU32(pair.target.serialLow);
    p.WriteU32(pair.target.serialHigh);
    p.WriteU32(pair.material.serialLow);
    p.WriteU32(pair.material.serialHigh);
    p.WriteU32(coupon);
    p.WriteU8(ticketFlag);
    if (ticketFlag == 1)
        p.WriteU32(ticket);
    return Payload(p);
}

std::u16string StrengthenConfirmText(SStrengthenCoupons const& c, std::int64_t cost)
{
    const std::u16string lp = AuctionCommas(cost);
    if (c.success)
        return F(kWithSuccess, c.successName, lp);
    if (c.protectionHeld && c.lastLooked != 0)
        return F(kProtected, lp);
    if (c.offeredOnSale && !c.protectionHeld && c.lastLooked != 0)
        return F(kBuyProtection, c.offeredName, lp);
    return F(kUnprotectable, lp);
}

PCardStrengthen::PCardStrengthen()
{
    RegisterChildCreator([]() -> CPane* { return new TCardView<PStrengthenList>(); }, SStaticID {kView});
}

PStrengthenList* PCardStrengthen::List()
{
    CPane* view = GetChildByIndex(kView);
    return view ? view->GetChild<PStrengthenList>(PCardView::kList) : nullptr;
}

std::vector<SCardData> PCardStrengthen::Ticked()
{
    std::vector<SCardData> out;
    if (PStrengthenList* list = List()) {
        ZList<SCardData> marked;
        list->CollectMarked(marked);
        for (SCardData* p = marked.GetHeadPosition(); p;) out.push_back(*marked.GetNext(p));
    }
    return out;
}

namespace {
// The strengthen button's place: left of the +2 button while a ticket is
// held, centred otherwise. The layout keeps its own line (top, bottom).
void PlaceAt(CPane* button, int left, int right)
{
    if (!button)
        return;
    const PANERECT r = button->GetRect();
    button->SetRect(0, left, r.top, right, r.bottom);
}
} // namespace

void PCardStrengthen::PlaceButtons()
{
    const bool ticket = Holds(kNormalTicket) || Holds(kWTicket) || Holds(kSeasonTicket);
    if (ticket)
        PlaceAt(GetChildByIndex(kStrengthen), kStrengthenLeftWithTicket, kStrengthenLeftWithTicket + 55);
    else
        PlaceAt(GetChildByIndex(kStrengthen), kStrengthenCentred, kStrengthenCentred + 55);
    if (CPane* byTwo = GetChildByIndex(kByTwo))
        byTwo->Show(ticket ? 1 : 0, ticket ? 1 : 0);
}

int PCardStrengthen::OnInitialUpdate()
{
    if (auto* help = GetChild<CTxtCtrl>(kHelp))
        help->SetText(std::u16string(kHelpText) + kHelpText2, 1);
    const bool ticket = Holds(kNormalTicket) || Holds(kWTicket) || Holds(kSeasonTicket);
    if (ticket) {
        PlaceAt(GetChildByIndex(kStrengthen), kStrengthenLeftWithTicket, kStrengthenLeftWithTicket + 65);
        if (CPane* b = GetChildByIndex(kByTwo))
            b->Show(1, 1);
    } else if (CPane* b = GetChildByIndex(kByTwo)) {
        b->Show(0, 0);
    }
    return CInrCtrl::OnInitialUpdate();
}

void PCardStrengthen::OnUpdate()
{
    PlaceButtons();
    CInrCtrl::OnUpdate();
}

int PCardStrengthen::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1) {
    case kStrengthen: Strengthen(false); return 1;
    case kByTwo: Strengthen(true); return 1;
    default: return CInrCtrl::OnChildBtnClicked(id, param);
    }
}

void PCardStrengthen::Strengthen(bool byTwo)
{
    const std::vector<SCardData> ticked = Ticked();
    if (ticked.size() != 2) {
        Modeless(kChoose);
        return;
    }
    std::uint32_t ticket = 0;
    if (byTwo) {
        const std::int32_t type = CardTypeOf(ticked[0].playerId);
        ticket = StrengthenTicketOf(type);
        if (!ticket) {
            Modeless(kNoByTwo);
            return;
        }
        if (!Holds(ticket)) {
            Box(F(kNeedTicket, CardTypeName(type), ItemName(ticket)));
            return;
        }
    }
    CSendPacket p(kStrengthenQuery);
    const std::vector<std::uint8_t> body = StrengthenQueryBody(ticked[0], ticket);
    p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    SendPacket(p, 0, 0);
    LogInfo("[PCardStrengthen] card %u/%u asked (ticket %u)", ticked[0].serialLow, ticked[0].serialHigh, ticket);
}

void PCardStrengthen::OnQueryAnswer(CInPacket& packet)
{
    const std::uint8_t status = packet.ReadU8();
    SYSTEMTIME clock {};
    packet.ReadBytes(&clock, sizeof clock);
    const std::uint8_t ticketFlag = packet.ReadU8();
    const std::uint32_t ticket = ticketFlag == 1 ? packet.ReadU32() : 0;
    if (CServerTimeThread* c = CServerTimeThread::GetInstance())
        c->SetTime(clock);
    // The timed protection coupon ran out since the user last strengthened:
    // the items are asked for again and he is told before going on.
    std::int16_t& couponFlag = CMyInfo::GetInstance()->m_timedProtectionCoupon;
    if (couponFlag == 1 && status == 0) {
        RefillMainBarItemList();
        CSendPacket items(kItemsRequest);
        items.WriteU8(1);
        SendPacket(items, 0, 0);
        couponFlag = 2;
        LogInfo("[PCardStrengthen] the timed protection coupon has expired");
        if (!Ask(F(kCouponExpired)))
            return;
    }
    // The cards are read again from the ticks: they may have changed since
    // the query.
    const std::vector<SCardData> ticked = Ticked();
    if (ticked.size() != 2) {
        Modeless(kChoose);
        return;
    }
    const SStrengthenPair pair = StrengthenPairOf(ticked[0], ticked[1]);
    const std::u16string limit = StrengthenLimitText(pair.target.grade, ticketFlag == 1);
    if (!limit.empty()) {
        Modeless(limit);
        return;
    }
    SStrengthenCoupons c;
    const std::vector<std::uint32_t> success = CouponList(pair, true);
    const std::vector<std::uint32_t> protection = CouponList(pair, false);
    for (std::uint32_t code : success) {
        c.lastLooked = code;
        if (Holds(code)) {
            c.success = code;
            break;
        }
    }
    for (std::uint32_t code : protection) {
        c.lastLooked = code;
        if (code && Holds(code)) {
            c.protectionHeld = true;
            break;
        }
    }
    c.offered = protection.empty() ? 0 : protection.front();
    for (auto it = protection.rbegin(); it != protection.rend(); ++it)
        if (OnSale(*it)) {
            c.offered = *it;
            break;
        }
    c.offeredOnSale = c.offered && OnSale(c.offered);
    // The name of the coupon's product (its id the item code + 1).
    c.offeredName = ProductName(c.offered + 1);
    const std::int64_t cost = Cost(pair.target);
    if (ticketFlag == 1) {
        c.success = 0;
    } else if (c.success) {
        c.successName = ItemName(c.success);
        if (!Ask(F(kUseSuccess, c.successName)))
            c.success = 0;
    }
    if (!c.success && !(c.protectionHeld && c.lastLooked != 0) && c.offeredOnSale && c.lastLooked != 0) {
        // Offering the coupon for sale: the bar shows what the user holds now.
        RefillMainBarItemList();
        UpdateAll();
    }
    if (!Ask(StrengthenConfirmText(c, cost)))
        return;
    CSendPacket p(kStrengthenRequest);
    const std::vector<std::uint8_t> body = StrengthenRequestBody(pair, c.success, ticketFlag, ticket);
    p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    SendPacket(p, kStrengthenAnswer, kStrengthenTimeoutMs);
    LogInfo("[PCardStrengthen] card %u strengthened with card %u (coupon %u)", pair.target.serialLow,
            pair.material.serialLow, c.success);
}

void PCardStrengthen::OnResult(CInPacket& packet)
{
    if (packet.ReadU8() == 0) {
        const std::u16string text = U16(packet.ReadString());
        LogInfo("[PCardStrengthen] refused");
        Box(text);
        return;
    }
    const bool success = packet.ReadU8() != 0;
    SCard card;
    card.ReadWithStdPrice(packet);
    const std::uint32_t value = packet.ReadU32();
    std::u16string title, message;
    std::uint8_t failure = 0, isProtected = 0;
    if (success) {
        title = U16(packet.ReadString());
        message = U16(packet.ReadString());
    } else {
        failure = packet.ReadU8();
        isProtected = packet.ReadU8();
        title = kFailedTitle;
        if (isProtected)
            message = kProtectedLine;
    }
    LogInfo("[PCardStrengthen] result: %s%s, card %u now +%u", success ? "success" : "failure",
            isProtected ? " (protected)" : "", card.cardId, card.grade + 1);
    // The coupon named may be bought now, unless the card was protected.
    const bool offer = value != 0 && !isProtected;
    const std::vector<std::int64_t> values {success ? 1 : 0,      value,         failure,           offer ? 1 : 0,
                                            isProtected,          card.cardId,   card.cardSerial,   card.playerId,
                                            card.grade};
    if (Seam().openResult)
        Seam().openResult(values, {title, message});
    else if (!OpenRegisteredDialog({"CCardStrengthenDialog", values, {title, message}}))
        LogInfo("[PCardStrengthen] no result dialog registered");
}

int PCardStrengthen::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    if (type != kStrengthenQueryAnswer && type != kStrengthenAnswer && type != PCardView::kItemUseAnswer)
        return CInrCtrl::OnPacket(type, packet);
    CInrCtrl::OnPacket(type, packet);
    packet.SetReadPos(at);
    try {
        if (type == kStrengthenQueryAnswer) {
            OnQueryAnswer(packet);
            return 1;
        }
        if (type == kStrengthenAnswer) {
            OnResult(packet);
            return 1;
        }
        SYSTEMTIME clock {};
        packet.ReadBytes(&clock, sizeof clock);
        if (packet.ReadU8() == 0)
            if (CServerTimeThread* c = CServerTimeThread::GetInstance())
                c->SetTime(clock);
    } catch (ZException const&) {
        LogError("[PCardStrengthen] message %d cut short", type);
    }
    packet.SetReadPos(at);
    OnUpdate();
    return type == PCardView::kItemUseAnswer ? 0 : 1;
}
