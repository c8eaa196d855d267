#pragma once
// The item shop screen's server side on the channel connection: the item
// equivalence list (87), the catalogue asked with the client's CRC (86
// kind 0, answered by 85: the catalogue, or "unchanged" when the CRC is the
// current one) and the user's item pools (89 {1}, opening with the
// server's clock; the items in use as `held` counts them, the store the
// cash, gift and card roads share, or the account's own without one).
#include "tools/testserver/core/helditems.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/testserver.h"

namespace ob2test {

// 87: u32 count, then (u32 group, u32 item code) pairs.
OutMessage MakeItemExList(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs);
Responder WithShopScreen(Responder inner, const Account& account, std::shared_ptr<HeldItems> held = nullptr);

} // namespace ob2test
