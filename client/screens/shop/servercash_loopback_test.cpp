// The server cash service over loopback against the test server's cash
// module, as in a nation where the server takes the payment (4): the
// balance (207/256), the purchase (208/254) and its report 86, answered by
// the server with 85.
#include "client/screens/shop/servercash.h"

#include "client/core/app/nation.h"
#include "client/core/app/services.h"
#include "client/data/managers/shop.h"
#include "client/net/clientsocket.h"
#include "client/net/nettest_util.h"
#include "tools/testserver/shop/cashmessages.h"
#include "tools/testserver/core/testserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(ServerCashLoopback, BalancePurchaseAndReport)
{
    SetNationCodeForTesting(4);
    ob2test::ServerOptions options;
    options.respond = ob2test::WithCashMessages(nullptr, ob2test::SampleCashService());
    ob2test::TestServer server(options);
    ASSERT_TRUE(server.Start());
    nettest::FakeHost host;
    CClientSocket socket {&host, nettest::FastSettings()};
    ASSERT_TRUE(socket.ConnectAndHandshake(nettest::Loopback(server.Port())));
    ASSERT_TRUE(server.WaitForClient(10s));
    RegisterPurchaseMessageHandlers(socket);
    SetClientConnectionForTesting(&socket);
    // Each step reads what has arrived; the wait's own clock bounds it.
    SetCashWaitLoop({[&] { socket.OnReceive(0); }, {}});

    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    OBItemInfo p;
    p.key = 7001;
    p.itemCode = 770100;
    shop.AddItemInfo(p);
    COBCNCashMgr cash;
    EXPECT_EQ(cash.GetCash(), 5000);
    const SCashPurchaseResult r = cash.Buy(7001, 11, u"501", nullptr);
    EXPECT_EQ(r.result, 1u);
    EXPECT_EQ(cash.LastOrder(), 1001u);

    // The report reaches the server (86 kind 1 with the order number).
    bool reported = false;
    for (int tries = 0; tries < 500 && !reported; ++tries) {
        for (const ob2test::InMessage& m : server.Received())
            reported = reported || (m.id == 86 && m.fields.size() > 17 && m.fields[0] == 1 && m.fields[13] == 0xe9 &&
                                    m.fields[14] == 0x03);
        if (!reported)
            std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(reported);
    std::vector<std::uint16_t> ids;
    for (const ob2test::InMessage& m : server.Received())
        ids.push_back(m.id);
    EXPECT_NE(std::find(ids.begin(), ids.end(), 207), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 208), ids.end());

    SetCashWaitLoop({});
    SetClientConnectionForTesting(nullptr);
    SetNationCodeForTesting(0);
    server.Stop();
}
