#pragma once
// The server's side of the lobby main bar's items, the package purchase and
// the manager panel's own record: the item use of a held item of the bar
// (89 {7, code, count}: the use's result, the entry's new count, the daily use
// counter 99, and once the user's record 136 with the LP for the package),
// the purchase of the account's package products (86 kind 2: 85 kind 2 by
// the package's item code), and the panel's ask for the own record (49
// kind 11: a 41 with a tournament record).
#include "tools/testserver/core/helditems.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/testserver.h"

#include <cstdint>
#include <memory>

namespace ob2test {

// The LP the user's record brings for the package's purchase.
constexpr std::uint32_t kMainBarWalkLP = 5000;

// 99 kind 0: one item's daily use count.
OutMessage MakeItemUseCount(std::uint32_t code, std::uint32_t count);

// With the server's squad record: a player moved with the player transfer
// item leaves it (the sending side), and the dream-team coupon (401200) in
// use is counted down when the exchange's 71 is applied (104 with result 1).
// The items in use are counted in `held`, the store the cash, gift and card
// roads share (without one, a store of the account's own).
struct ServerSquad;
constexpr std::uint32_t kDreamTeamCouponCode = 401200;
Responder WithMainBarMessages(Responder inner, const Account& account, int nation,
                              std::shared_ptr<ServerSquad> squad = nullptr, std::shared_ptr<HeldItems> held = nullptr);

}  // namespace ob2test
