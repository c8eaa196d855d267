#pragma once
// The server cash service (nations where the game server takes cash
// payments): the balance (207 answered with 256), the purchase (208 with
// 254, then the client's report 86 kind 1 with 85), the gift (209 with
// 255, then the client's notice 136, which is passed on: the lobby's gift
// poll has the same id), the coupon list (210 with 257). Every request is
// recorded for the tests. A purchase's pool update (89/10) goes ahead of
// its answer (85): the answer refreshes the screens and closes the buy
// dialog, and what they show and decide (the protection coupon bought
// after a failed strengthening) must find the item held.
#include "tools/testserver/core/helditems.h"
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ob2test {

struct CashCoupon {
    std::u16string texts[5];  // number, name, kind ("MT": cash), value, expiry
};
struct CashService {
    std::int32_t balance = 5000;
    std::uint32_t nextOrder = 1001;
    std::vector<CashCoupon> coupons;
    // The ids of the client's cash messages, in arrival order.
    std::vector<std::uint16_t> received;
    // The items in use the purchases count into (the purchase report's
    // pool update and the LP purchase's); none without them.
    std::shared_ptr<HeldItems> held;
};
// The sample service: 5,000 cash and two coupons of the sample's cash
// product, one of them running out within seven days of the sample clock.
CashService SampleCashService();
// The account's balance and coupons when it names them, else the sample;
// its purchases count into `held` (the account's own when null).
CashService AccountCashService(const Account& a, std::shared_ptr<HeldItems> held = nullptr);

// The answers to one message; empty for messages of others.
std::vector<OutMessage> AnswerCashMessage(const InMessage& m, CashService& service, std::string& what);

// The pool update (89/10) of the shop's LP purchase (86 kind 2) of a
// count-based product: its units counted into the held entry, or into a
// new one; empty for anything else.
std::vector<OutMessage> PoolUpdateOfLpPurchase(const InMessage& m, CashService& service, std::string& what);

// The shop's LP purchase (86 kind 2) goes to `inner` for its answer (85);
// an accepted one gets that pool update ahead of the answer.
Responder WithCashMessages(Responder inner, CashService start);
Responder WithCashMessages(Responder inner, std::shared_ptr<CashService> service);

// The login server's share of the service: the balance request (207),
// which the client sends once its login data has come, while the team
// selection is still on the login server; everything else goes to
// `inner`. The service is the channel server's own, so both tell one
// balance.
Responder WithCashBalance(Responder inner, std::shared_ptr<CashService> service);

}  // namespace ob2test
