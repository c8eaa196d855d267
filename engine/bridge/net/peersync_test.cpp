// The digest and seed exchanges between cores in one process on real UDP
// sockets on the loopback address; every wait on the net layer's tick.
#include "engine/bridge/net/peersync.h"

#include "engine/bridge/net/net_testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using MPPS::SyncPeer;
using SoccerNet::Core;

// A host core and `n` client cores, each pair on its own connection.
struct Star {
    Core host;
    std::vector<std::unique_ptr<Core>> peers;
    std::vector<int> hostIndex, peerIndex;
    explicit Star(int n)
    {
        host.Connections().SetLocalPort(0);
        for (int i = 0; i < n; ++i) {
            peers.push_back(std::make_unique<Core>());
            int h = -1, c = -1;
            EXPECT_TRUE(nettest::ConnectPair(host.Connections(), peers.back()->Connections(), &h, &c));
            hostIndex.push_back(h);
            peerIndex.push_back(c);
            peers.back()->Connections().OpenService(1);
        }
        host.Connections().OpenService(1);
    }
    // The users as the host sees them: itself first, then each client.
    std::vector<SyncPeer> HostView() const
    {
        std::vector<SyncPeer> v {SyncPeer {-1, true, true}};
        for (int h : hostIndex)
            v.push_back(SyncPeer {h, false, true});
        return v;
    }
    // As client i sees them: the host first, itself at i + 1.
    std::vector<SyncPeer> PeerView(int i) const
    {
        std::vector<SyncPeer> v {SyncPeer {peerIndex[std::size_t(i)], false, true}};
        for (int k = 0; k < int(peers.size()); ++k)
            v.push_back(k == i ? SyncPeer {-1, true, true} : SyncPeer {-1, false, false});
        return v;
    }
};

std::unique_ptr<Tarn::CParMatch> Record()
{
    auto m = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*m);
    m->teams[0].dbId = 11;
    m->teams[1].dbId = 22;
    m->simEngineRandomSeed = 99;
    return m;
}

TEST(PeerSync, EqualRecordsPassOnBothSides)
{
    nettest::FakeClock clock;
    Star star(1);
    auto a = Record(), b = Record();
    MPPS::DigestOutcome host, peer;
    const auto hv = star.HostView(), pv = star.PeerView(0);
    std::thread t([&] { peer = MPPS::ExchangeDigests(*star.peers[0], *b, pv.data(), int(pv.size())); });
    host = MPPS::ExchangeDigests(star.host, *a, hv.data(), int(hv.size()));
    t.join();
    EXPECT_TRUE(host.ok);
    EXPECT_TRUE(peer.ok);
    EXPECT_EQ(host.endReason, 0);
    EXPECT_EQ(peer.endReason, 0);
}

// One player's statistic changed on one side: both end with 5, each report
// naming the other peer and that player's slot alone.
TEST(PeerSync, ARecordThatDiffersInOnePlayerEndsBothWithFive)
{
    nettest::FakeClock clock;
    Star star(1);
    auto a = Record(), b = Record();
    b->teams[1].players[6].playerStats.numGoals = 3;
    MPPS::DigestOutcome host, peer;
    const auto hv = star.HostView(), pv = star.PeerView(0);
    std::thread t([&] { peer = MPPS::ExchangeDigests(*star.peers[0], *b, pv.data(), int(pv.size())); });
    host = MPPS::ExchangeDigests(star.host, *a, hv.data(), int(hv.size()));
    t.join();
    for (MPPS::DigestOutcome const* o : {&host, &peer}) {
        EXPECT_FALSE(o->ok);
        EXPECT_EQ(o->endReason, MPPS::kEndRecordsDiffer);
        EXPECT_EQ(o->report.matchDiffers, 0);
        for (int t = 0; t < 2; ++t)
            for (int p = 0; p < 30; ++p)
                EXPECT_EQ(o->report.team[t].playerDiffers[p], t == 1 && p == 6 ? 1 : 0);
    }
    EXPECT_EQ(host.report.peerIndex, 1) << "the host names the client";
    EXPECT_EQ(peer.report.peerIndex, 0) << "the client names the host";
    EXPECT_EQ(MPPS::DescribeMismatch(peer.report, "host"), "match record differs from peer 0 (host): team 1 slot 6");
}

// A message shorter than a digest is not one: the exchange waits on for a
// proper one and ends at its deadline with 4, never with 5. A digest on a
// connection that is no peer's is left alone.
TEST(PeerSync, AShortDigestOrOneFromNoPeerIsNotWaitedOn)
{
    nettest::FakeClock clock;
    Star star(2);
    auto a = Record(), other = Record();
    other->stadiumID = 5;
    MPPS::MatchChecksum c(other.get());
    c.Compute();
    std::uint8_t wire[128] = {};
    ASSERT_EQ(c.Serialize(wire, sizeof wire), 63);
    // Client 0 sends a short digest, client 1 (not in the host's view) a
    // full one that differs.
    star.peers[0]->Send(MPPS::kTypeDigest, wire, 62, -1);
    star.peers[1]->Send(MPPS::kTypeDigest, wire, 63, -1);
    for (auto& p : star.peers)
        p->Update();
    std::vector<SyncPeer> hv {SyncPeer {-1, true, true}, SyncPeer {star.hostIndex[0], false, true}};
    clock.Step() = 7;
    const std::uint32_t start = clock.Now();
    const MPPS::DigestOutcome host = MPPS::ExchangeDigests(star.host, *a, hv.data(), int(hv.size()));
    EXPECT_FALSE(host.ok);
    EXPECT_EQ(host.endReason, MPPS::kEndPeersMissing);
    EXPECT_GE(clock.Now() - start, MPPS::kDigestWaitMs);
    EXPECT_EQ(host.report.peerIndex, -1);
}

TEST(PeerSync, PeersThatLeftAndNoPeersAreNotWaitedFor)
{
    nettest::FakeClock clock(1000);
    Star star(1);
    auto a = Record();
    // The client is silent; its user left before kick-off.
    std::vector<SyncPeer> hv {SyncPeer {-1, true, true}, SyncPeer {star.hostIndex[0], false, false}};
    EXPECT_TRUE(MPPS::ExchangeDigests(star.host, *a, hv.data(), int(hv.size())).ok);
    const SyncPeer alone {-1, true, true};
    EXPECT_TRUE(MPPS::ExchangeDigests(star.host, *a, &alone, 1).ok);
    EXPECT_TRUE(MPPS::ExchangeDigests(star.host, *a, nullptr, 0).ok);
}

TEST(PeerSync, TheSeedOfLocalIndexZeroReachesThePeer)
{
    nettest::FakeClock clock;
    Star star(1);
    std::uint32_t mine = 0xBEEF, theirs = 7;
    EXPECT_TRUE(MPPS::ExchangeSeed(star.host, true, -1, &mine));
    star.host.Update();
    EXPECT_TRUE(MPPS::ExchangeSeed(*star.peers[0], false, star.peerIndex[0], &theirs));
    EXPECT_EQ(theirs, 0xBEEFu);
    // A seed that never comes: false once the waiting receive gives up, the
    // seed left as it was.
    clock.Step() = 500;
    std::uint32_t none = 5;
    EXPECT_FALSE(MPPS::ExchangeSeed(*star.peers[0], false, star.peerIndex[0], &none));
    EXPECT_EQ(none, 5u);
    EXPECT_FALSE(MPPS::ExchangeSeed(*star.peers[0], false, -1, &none));
}

} // namespace
