#pragma once
// The server cash service (nations where the game server takes cash
// payments): the balance (207 answered with 256), the purchase (208 with
// 254, then the client's report 86 kind 1 with 85), the gift (209 with
// 255, then the client's notice 136, which is passed on: the lobby's gift
// poll has the same id), the coupon list (210 with 257). Every request is
// recorded for the tests.
#include "tools/testserver/testserver.h"
#include "tools/testserver/wire.h"

#include <cstdint>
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
    // The purchase report's pool update (and the LP purchase's): the
    // account's cash and LP products (product id, item code, units), the
    // held entries' codes and the next free in-use slot for a product newly
    // held.
    struct Product {
        std::uint32_t id = 0, itemCode = 0, quantity = 0;
    };
    std::vector<Product> products;
    std::vector<std::uint32_t> heldCodes;
    std::uint16_t nextSlot = 0;
};
// The sample service: 5,000 cash and two coupons of the sample's cash
// product, one of them running out within seven days of the sample clock.
CashService SampleCashService();
// The account's balance and coupons when it names them, else the sample.
struct Account;
CashService AccountCashService(const Account& a);

// The answers to one message; empty for messages of others.
std::vector<OutMessage> AnswerCashMessage(const InMessage& m, CashService& service, std::string& what);

// The pool update (89/10) after the shop's LP purchase (86 kind 2) of a
// count-based product not yet held; empty for anything else.
std::vector<OutMessage> PoolUpdateAfterLpPurchase(const InMessage& m, CashService& service, std::string& what);

// The shop's LP purchase (86 kind 2) goes to `inner` for its answer (85),
// followed by that pool update.
Responder WithCashMessages(Responder inner, CashService start);

}  // namespace ob2test
