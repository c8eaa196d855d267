#pragma once
// The server's side of the gift box: the box's opening (139), the gift
// list asked with 136 {user, 0} (89 sub-code 3 with the first unit of
// twelve gifts, then the total in 90), a further unit asked with 138
// (89 sub-code 18), a gift's receive request (89/2, answered with the
// gift's own result: 1 takes it, and a gift of a count-based item brings
// its units into the pool, 89/10 after the answer; the errors leave it)
// and the report of expired gifts (89/24, logged). The first box opening after a gift was
// taken brings an arrival (152 kind 5) for the arrival popup.
#include "tools/testserver/core/helditems.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/testserver.h"

#include <memory>
#include <optional>
#include <vector>

namespace ob2test {

constexpr std::size_t kGiftUnitSize = 12;
// The arrival pushed on cue: product 52010 (an event reward), one piece.
constexpr std::uint32_t kArrivalProduct = 52010;

// 89/24's fields: the count, then that many u64 ids; nothing when they do
// not read to the end.
std::optional<std::vector<std::uint64_t>> ReadExpiredGiftReport(const Bytes& fields);
// The gifts of unit `unit` (twelve a unit) of the list.
std::vector<AccountGift> GiftUnit(const std::vector<AccountGift>& gifts, std::uint32_t unit);
// 152 kind 5: product, count, result 1, no text, the product's name, not
// daily.
OutMessage MakeGiftArrival(std::uint32_t product, std::uint32_t count, const std::u16string& name);

// The received gifts' items are counted in `held` (the account's own
// items when null).
Responder WithGiftRoad(Responder inner, const Account& account, std::shared_ptr<HeldItems> held = nullptr);

}  // namespace ob2test
