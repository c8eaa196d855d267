#pragma once
// The price rules of putting one card on the auction market, shared by the
// card screen's selling tab and the result screen's quick auction: the
// checks of the starting and buy-now prices against the card's limits and
// price unit, in the order the user is told about them.
#include <cstdint>
#include <string>

constexpr std::int64_t kAuctionPriceCap = 2000000000;
// The market's lowest starting price.
constexpr std::int64_t kAuctionMinPrice = 1000;
// The item whose holders may auction for 7 and 14 days, free of the
// period's cost.
constexpr std::uint32_t kAuctionLongPeriodItem = 710100;

// The reason the prices stop a registration, or empty. ceiling and floor
// of 0 mean no limit; a unit of 0 or less has no multiples to keep to.
// A starting price above the cap is refused like one above the ceiling,
// one below the market's minimum like one below the floor (the request
// carries 32 bits: such a value would wrap and pass).
std::u16string AuctionPriceRefusal(std::int64_t start, bool buyNowOn, std::int64_t buyNow, std::int32_t ceiling,
                                   std::int32_t floor, std::int32_t unit);
// A number with a comma before every group of three digits.
std::u16string AuctionCommas(std::int64_t n);
// A number in plain digits, as a price box holds it.
std::u16string AuctionDecimal(std::int64_t n);

// The registration's question (the player's name with its icon, the grade
// + 1), its note when the long-period item is used, and its success text.
constexpr char16_t kAuctionListingQuestion[] =
    u"<font color='green'>%s</font> 선수의<font color='red'> +%d</font>카드를 경매에 등록 하시겠습니까?";
constexpr char16_t kAuctionLongPeriodNote[] = u"%s\n등록시 <font color = 'red'>%s</font> 아이템이 소모됩니다.";
constexpr char16_t kAuctionListedText[] = u"경매물건을 등록하였습니다.";

// Whether the user holds a usable long-period item.
bool HoldsAuctionLongPeriodItem();
// The card's upper and lower limit and its price unit from the client's
// standard-price table.
struct SAuctionCardLimits {
    std::int32_t ceiling = 0, floor = 0, unit = 0;
};
SAuctionCardLimits AuctionCardLimits(std::uint32_t playerId, std::uint32_t grade);
