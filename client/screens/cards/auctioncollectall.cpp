#include "client/screens/cards/auctioncollectall.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/names.h"
#include "client/net/packet.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <cstdlib>

namespace {

constexpr char16_t kSummaryWithCards[] = u"낙찰대금으로  <font color=blue>%s LP</font>와 유찰된 카드 %d장을 받았습니다.";
constexpr char16_t kSummary[] = u"낙찰대금으로  <font color=blue>%s LP</font>를 받았습니다.";
constexpr char16_t kBaseDiscount[] = u"기본 적용된 수수료 할인:  %s";
constexpr char16_t kDiscountWithNames[] = u"<font color=red>%d%%</font> (%s)";
constexpr char16_t kDiscountAlone[] = u"<font color=red>%d%%</font>";
constexpr char16_t kRowPrice[] = u"%s LP";
constexpr char16_t kRowFee[] = u"-%s LP";
constexpr char16_t kRowDiscount[] = u"%d%%";
constexpr char16_t kCouponUsed[] = u" (쿠폰적용)";
constexpr char16_t kRefund[] = u"%s이(가) 진행 중이기 때문에\n지불하신 경매장 수수료의 %d%%가 환급됩니다.\n"
                               u"환급 금액은 1일 이내에 선물함을 통해 지급됩니다.";
constexpr std::uint32_t kFeeColour = 0xFFDD2217u;

std::function<std::u16string(std::uint32_t)>& Names()
{
    static std::function<std::u16string(std::uint32_t)> names;
    return names;
}

std::u16string NameWithIcon(std::uint32_t player)
{
    if (Names())
        return Names()(player);
    return ToU16String(GetPlayerNameWithIcon(static_cast<int>(player)));
}

std::u16string U16(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
std::u16string L(char16_t const* s) { return U16(FormatLocalized(s)); }
std::u16string Commas(std::uint32_t n)
{
    // The grouping routine takes an int; amounts above its range keep
    // their digits.
    if (n > 0x7FFFFFFFu) {
        std::string d = std::to_string(n), out;
        for (std::size_t i = 0; i < d.size(); ++i) {
            if (i && (d.size() - i) % 3 == 0)
                out += ',';
            out += d[i];
        }
        return std::u16string(out.begin(), out.end());
    }
    return U16(FormatNumberWithCommas(static_cast<int>(n)));
}

void SetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

} // namespace

void SetCollectAllNames(std::function<std::u16string(std::uint32_t)> nameWithIcon) { Names() = std::move(nameWithIcon); }

int SCardAuctionCollectAllItem::DiscountSum() const
{
    return stadiumDiscount + premiumDiscount + couponDiscount + safeAccountDiscount + motpDiscount +
           designatedPcDiscount + gotpDiscount + phoneAuthDiscount + eventDiscount;
}

SAuctionSettlement ReadAuctionSettlement(CInPacket& in)
{
    SAuctionSettlement s;
    SCardAuctionCollectAllItem& r = s.sale;
    r.playerId = in.ReadU32();
    r.price = in.ReadU32();
    for (std::uint8_t* d : {&r.stadiumDiscount, &r.premiumDiscount, &r.couponDiscount, &r.safeAccountDiscount,
                            &r.motpDiscount, &r.designatedPcDiscount, &r.gotpDiscount, &r.phoneAuthDiscount,
                            &r.eventDiscount})
        *d = in.ReadU8();
    r.netAmount = in.ReadU32();
    r.premiumGrade = static_cast<std::int16_t>(in.ReadU16());
    // Shown only: a net above the price is no negative fee.
    r.fee = r.netAmount < r.price ? r.price - r.netAmount : 0;
    s.refundPercent = in.ReadU8();
    s.refundEventName = U16(in.ReadString());
    return s;
}

std::u16string CollectAllSummary(std::int32_t lpTotal, std::int32_t returnedCards)
{
    const std::u16string total = U16(FormatNumberWithCommas(lpTotal));
    if (returnedCards >= 1)
        return U16(FormatLocalized(kSummaryWithCards, total, returnedCards));
    return U16(FormatLocalized(kSummary, total));
}

std::u16string CollectAllBaseDiscount(std::vector<SCardAuctionCollectAllItem> const& sales)
{
    if (sales.empty())
        return {};
    SCardAuctionCollectAllItem const& r = sales.front();
    std::u16string text;
    // The true sum: the bytes are percents and no sum of them wraps.
    int sum = 0;
    auto add = [&](std::uint8_t value, char16_t const* first, char16_t const* next) {
        if (value == 0)
            return;
        sum += value;
        text += L(text.empty() ? first : next);
    };
    add(r.stadiumDiscount, u"전용구장 할인", u" + 전용구장 할인");
    if (r.premiumDiscount > 0) {
        sum += r.premiumDiscount;
        text += L(text.empty() ? u"프리미엄 " : u" + 프리미엄 ");
        static constexpr char16_t const* kGrades[] = {u"골드 ", u"실버 ", u"브론즈 "};
        if (r.premiumGrade >= 0 && r.premiumGrade <= 2)
            text += L(kGrades[r.premiumGrade]);
        text += L(u"할인");
    }
    add(r.safeAccountDiscount, u"안전계정 할인", u" + 안전계정 할인");
    add(r.motpDiscount, u"MOTP 할인", u" + MOTP 할인");
    add(r.designatedPcDiscount, u"지정 PC 할인", u" + 지정 PC 할인");
    add(r.gotpDiscount, u"GOTP 할인", u" + GOTP 할인");
    add(r.phoneAuthDiscount, u"전화인증 할인", u" + 전화인증 할인");
    add(r.eventDiscount, u"이벤트", u" + 이벤트");
    if (sum != 0)
        return U16(FormatLocalized(kDiscountWithNames, sum, text));
    return U16(FormatLocalized(kDiscountAlone, sum));
}

SCollectAllRowTexts CollectAllRow(SCardAuctionCollectAllItem const& sale)
{
    SCollectAllRowTexts t;
    t.card = NameWithIcon(sale.playerId);
    t.price = U16(FormatLocalized(kRowPrice, Commas(sale.price)));
    t.fee = U16(FormatLocalized(kRowFee, Commas(sale.fee)));
    t.discount = U16(FormatLocalized(kRowDiscount, sale.DiscountSum()));
    if (sale.couponDiscount != 0)
        t.discount += L(kCouponUsed);
    t.received = U16(FormatLocalized(kRowPrice, Commas(sale.netAmount)));
    return t;
}

std::u16string CollectAllRefundText(std::u16string const& eventName, int percent)
{
    return U16(FormatLocalized(kRefund, eventName, percent));
}

PCardAuctionCollectAllListItem::PCardAuctionCollectAllListItem()
{
    for (int c = 0; c < 5; ++c)
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {c});
}

int PCardAuctionCollectAllListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id) {
        auto* sale = dynamic_cast<SCardAuctionCollectAllItem*>(reinterpret_cast<CTRLDATA*>(param));
        const bool shown = sale && sale->playerId != 0;
        Show(shown ? 1 : 0, 0);
        if (shown) {
            const SCollectAllRowTexts t = CollectAllRow(*sale);
            SetText(GetChildByIndex(0), t.card);
            SetText(GetChildByIndex(1), t.price);
            if (auto* fee = GetChild<CTxtCtrl>(2))
                fee->SetFontColor(kFeeColour);
            SetText(GetChildByIndex(2), t.fee);
            SetText(GetChildByIndex(3), t.discount);
            SetText(GetChildByIndex(4), t.received);
        }
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PCardAuctionCollectAllList::PCardAuctionCollectAllList()
{
    for (int r = 0; r < kCollectAllRows; ++r)
        RegisterChildCreator(&NewPane<PCardAuctionCollectAllListItem>, SStaticID {r});
}

PCardAuctionCollectAllScrollList::PCardAuctionCollectAllScrollList()
{
    RegisterChildCreator(&NewPane<PCardAuctionCollectAllList>, SStaticID {0});
}

int PCardAuctionCollectAllScrollList::OnInitialUpdate()
{
    if (PCardAuctionCollectAllList* list = GetList())
        list->SetScrollOffset(0);
    return Base::OnInitialUpdate();
}

PCardAuctionCollectAll::PCardAuctionCollectAll() : Base(kCollectAllLayout, 2)
{
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kCollectAllSummary});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kCollectAllDiscounts});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kCollectAllConfirm});
    RegisterChildCreator(&NewPane<PCardAuctionCollectAllTitle>, SStaticID {kCollectAllTitle});
    RegisterChildCreator(&NewPane<PCardAuctionCollectAllScrollList>, SStaticID {kCollectAllScroll});
}

int PCardAuctionCollectAll::Open(std::vector<SCardAuctionCollectAllItem> const& sales, std::int32_t lpTotal,
                                 std::int32_t returnedCards)
{
    // Scripted walks reach the popup's children by index ("collectall 3").
    static const bool registered = [] {
        RegisterInputScriptFinder("collectall", [](std::string const& argument) -> CPane* {
            auto* popup = FindTopmost<PCardAuctionCollectAll>(CPaneMan::PublishedRoot(), true);
            return popup ? popup->GetChildByIndex(std::atoi(argument.c_str())) : nullptr;
        });
        return true;
    }();
    (void)registered;
    m_sales = sales;
    m_lpTotal = lpTotal;
    m_returned = returnedCards;
    if (Create() == 0) {
        LogError("[PCardAuctionCollectAll] layout missing");
        return 0;
    }
    CenterPaneOnScreen(this);
    PCardAuctionCollectAllScrollList* scroll = Scroll();
    const bool scrolls = m_sales.size() > static_cast<std::size_t>(kCollectAllRows);
    if (scroll)
        for (int c : {1, 2, 3})
            if (CPane* p = scroll->GetChildByIndex(c))
                p->Show(scrolls ? 1 : 0, 0);
    SetText(GetChildByIndex(kCollectAllSummary), CollectAllSummary(m_lpTotal, m_returned));
    SetText(GetChildByIndex(kCollectAllDiscounts),
            U16(FormatLocalized(kBaseDiscount, CollectAllBaseDiscount(m_sales))));
    if (PCardAuctionCollectAllList* list = scroll ? scroll->GetList() : nullptr) {
        list->Items().RemoveAll();
        for (SCardAuctionCollectAllItem const& s : m_sales) {
            ZRef<SCardAuctionCollectAllItem> item = new SCardAuctionCollectAllItem(s);
            list->Items().Add(item);
        }
        list->SetScrollOffset(0);
        list->RefreshItems(1);
    }
    LogInfo("[PCardAuctionCollectAll] %d sales, %d LP, %d cards returned", static_cast<int>(m_sales.size()), m_lpTotal,
            m_returned);
    return 1;
}

int PCardAuctionCollectAll::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kCollectAllConfirm) {
        LogInfo("[PCardAuctionCollectAll] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}
