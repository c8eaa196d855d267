// The announcer: its end withdraws its advertisement and closes its
// advertiser once, on the LAN advertising module itself (broadcasting to
// a port on the loopback only).
#include "engine/bridge/net/announcer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netlib/netsock.h"

namespace {

int Listed(ProtoAdvt* m, char const* kind)
{
    char list[1024];
    ProtoAdvtIdle(m);
    return ProtoAdvtList(m, kind, "", list, sizeof list, true);
}

// The table is what the module hears on the advertisement port: the own
// advertisements come back from the loopback (the bound guards a hang).
bool ListsInTime(ProtoAdvt* m, char const* kind, int count)
{
    return netlibtest::WaitFor([&] { return Listed(m, kind) == count; });
}

TEST(Announcer, ItsEndWithdrawsItsAdvertisementAndClosesItsAdvertiserOnce)
{
    netlibtest::StartLayerBroadcastingOnLoopback();
    // The module lives while any open of it does: the second open watches.
    ProtoAdvt* watch = ProtoAdvtOpen(8);
    ProtoAdvt* own = ProtoAdvtOpen(8);
    ASSERT_NE(watch, nullptr);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(ProtoAdvtPublish(own, "GmMatch", "room 3001", "127.0.0.1", "UDP:~1:6112", 9), 0);
    ASSERT_EQ(ProtoAdvtPublish(own, "GmMatch", "room 3002", "127.0.0.1", "UDP:~1:6113", 9), 0);
    ASSERT_TRUE(ListsInTime(watch, "GmMatch", 2));
    {
        ORBA::Dazuri::Announcer a(own, 7, "GmMatch", "room 3001");
        EXPECT_EQ(a.Advertiser(), own);
        EXPECT_EQ(a.Word(), 7);
        EXPECT_STREQ(a.Kind(), "GmMatch");
        EXPECT_STREQ(a.Name(), "room 3001");
        a.Withdraw();
        EXPECT_EQ(a.Advertiser(), nullptr);
        EXPECT_TRUE(ListsInTime(watch, "GmMatch", 1)) << "its advertisement alone is gone";
    }
    // Closed once: the module still serves the other open.
    EXPECT_EQ(ProtoAdvtPublish(watch, "GmMatch", "room 3003", "127.0.0.1", "UDP:~1:6114", 9), 0);
    EXPECT_TRUE(ListsInTime(watch, "GmMatch", 2));
    {
        SoccerNet::Announcer none(nullptr, 0, "GmMatch", "room 3002");
    }
    // Withdrawn, room 3002 would be gone by the next round of the repeats.
    EXPECT_TRUE(ListsInTime(watch, "GmMatch", 2));
    char list[1024];
    ASSERT_EQ(ProtoAdvtList(watch, "GmMatch", "", list, sizeof list, true), 2);
    EXPECT_NE(std::string(list).find("room 3002"), std::string::npos) << "without an advertiser nothing is withdrawn";
    // A kind longer than its field is cut to it.
    SoccerNet::Announcer longKind(nullptr, 0, "KindOfSeventeen!!", "n");
    EXPECT_EQ(std::string(longKind.Kind()), "KindOfSeventeen");
    ProtoAdvtClose(watch);
    NetSockSetBroadcast(0, 0);
}

} // namespace
