// The auction listing's price checks.
#include "client/ui/common/auctionlisting.h"

#include "client/core/app/localizedtext.h"
#include "client/data/managers/itempools.h"
#include "client/data/rules/auctionprice.h"

namespace {

// Turns proposed auction prices into an empty string or one ready-to-show refusal.
// AuctionPriceRefusal runs its checks in sequence and returns at the first that fails; where the
// text names an amount, F fills it in with a number grouped by AuctionCommas. The limits come in
// as plain numbers, which AuctionCardLimits reads from the price table, so the checks themselves
// touch no shared state.
constexpr char16_t kStartUnitText[] = u"이 카드의 가격단위는 %s LP입니다.\n경매시작가를 단위에 맞춰 입력해주세요.";
constexpr char16_t kStartCeilingText[] =
    u"이 카드의 상한가는 %s LP입니다.\n경매시작가는 상한가보다 크게 설정할 수 없습니다.";
constexpr char16_t kStartFloorText[] = u"이 카드의 하한가는 %s LP입니다.\n경매시작가는 하한가보다 작게 설정할 수 없습니다.";
constexpr char16_t kBuyNowUnitText[] = u"이 카드의 가격단위는 %s LP입니다.\n즉시구입가를 단위에 맞춰 입력해주세요.";
constexpr char16_t kBuyNowBelowStartText[] = u"즉시구입가는 시작가보다 작게 설정할 수 없습니다.";
constexpr char16_t kBuyNowCeilingText[] =
    u"이 카드의 상한가는 %s LP입니다.\n즉시구입가는 상한가보다 크게 설정할 수 없습니다.";
constexpr char16_t kBuyNowFloorText[] =
    u"이 카드의 하한가는 %s LP입니다.\n즉시구입가는 하한가보다 작게 설정할 수 없습니다.";
constexpr char16_t kBuyNowLimitText[] = u"즉시구입가는 20억LP까지 가능합니다.";

// source must hold exactly one %s, as arg goes in as a raw UTF-16 pointer. The result is copied by
// its length out of the local ZXString.
std::u16string F(char16_t const* source, std::u16string const& arg)
{
    ZXString<char16_t> s = FormatLocalized(source, arg.c_str());
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

} // namespace

std::u16string AuctionCommas(std::int64_t n)
{
    std::string d = std::to_string(n < 0 ? -n : n), out = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < d.size(); ++i) {
        // A comma goes in where the digits left to write are a multiple of three: 1234567 has 6
        // left at i = 1 and 3 at i = 4, giving 1,234,567. Without the test of i, 123456 would
        // begin with a comma.
        if (i && (d.size() - i) % 3 == 0)
            out += ',';
        out += d[i];
    }
    return std::u16string(out.begin(), out.end());
}

std::u16string AuctionPriceRefusal(std::int64_t start, bool buyNowOn, std::int64_t buyNow, std::int32_t ceiling,
                                   std::int32_t floor, std::int32_t unit)
{
    // A start of zero or less skips this check and meets the floor checks below, so the user reads
    // about the lowest price and not the unit. With a unit of 1000, 1500 leaves 500 and is refused
    // here.
    if (unit > 0 && start > 0 && start % unit != 0)
        return F(kStartUnitText, AuctionCommas(unit));
    if (ceiling != 0 && ceiling < start)
        return F(kStartCeilingText, AuctionCommas(ceiling));
    // Still needed after the ceiling check: the ceiling may be 0, or lie above the cap, as
    // 2100000000 does.
    if (start > kAuctionPriceCap)
        return F(kStartCeilingText, AuctionCommas(kAuctionPriceCap));
    if (floor != 0 && floor > start)
        return F(kStartFloorText, AuctionCommas(floor));
    // A card without limits in the price table still starts at the market's
    // minimum: -1 (more than ten digits typed) or less would go out wrapped.
    if (start < kAuctionMinPrice)
        return F(kStartFloorText, AuctionCommas(kAuctionMinPrice));
    if (!buyNowOn)
        return {};
    if (unit > 0 && buyNow > 0 && buyNow % unit != 0)
        return F(kBuyNowUnitText, AuctionCommas(unit));
    // An equal price passes. Start is at least kAuctionMinPrice by now, so a buy-now price of 0 is
    // told about here.
    if (buyNow < start)
        return kBuyNowBelowStartText;
    if (ceiling != 0 && ceiling < buyNow)
        return F(kBuyNowCeilingText, AuctionCommas(ceiling));
    if (floor != 0 && floor > buyNow)
        return F(kBuyNowFloorText, AuctionCommas(floor));
    if (buyNow <= 0 || buyNow > kAuctionPriceCap)
        return kBuyNowLimitText;
    return {};
}

std::u16string AuctionDecimal(std::int64_t n)
{
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

bool HoldsAuctionLongPeriodItem()
{
    CUserItemPool* pool = CUserItemPool::GetInstance();
    // Without an item pool the answer is no.
    return pool && pool->IsItemAvailable(kAuctionLongPeriodItem, 1);
}

SAuctionCardLimits AuctionCardLimits(std::uint32_t playerId, std::uint32_t grade)
{
    CAuctionStdPrice* table = CAuctionStdPriceClient::GetInstance();
    const auto player = static_cast<std::int32_t>(playerId);
    SAuctionCardLimits l;
    l.ceiling = table->GetMaxPrice(player, static_cast<int>(grade));
    l.floor = table->GetMinPrice(player, static_cast<int>(grade));
    // The unit depends on the player alone, while both limits also depend on the grade.
    l.unit = table->GetBidStep(player);
    return l;
}
