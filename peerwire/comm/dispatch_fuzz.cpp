// Feeds arbitrary datagrams to a connector's dispatcher and to a relay
// server's receive path. The input first sets the states of the connector and
// of its remote sessions, then carries records {u8 source, u16 length, bytes}:
// the source byte picks the endpoint the datagram seems to come from (a known
// peer, the relay server or a stranger) and whether the relay server or the
// connector receives it. Records whose source byte has bit 6 set go, as TCP
// stream data, to a main hole-punching server's handler on one of two links.
#include "peerwire/comm/comm.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include "platform/testing/fuzzreach.h"

namespace {

constexpr std::uint32_t kChannel = 5;
const char* const kNames[] = {"alice", "bob", "carol", "dave"};

SSAddress Peer(int i) { return SSAddress(0x7F000001u, static_cast<std::uint16_t>(40001 + i)); }

struct Rig {
  Rig() {
    StartNetwork();
    SSCommConfig cfg;
    cfg.channelId = kChannel;
    cfg.local = SSAddress(0x7F000001u, std::uint16_t{0});
    if (connector.Create(cfg) != S_OK) std::abort();
    connector.SetRelayServerAddr(Peer(10), false);
    SSCommConfig rc;
    rc.relayServer = true;
    rc.local = SSAddress(0x7F000001u, std::uint16_t{0});
    if (relay.Create(rc) != S_OK) std::abort();
    relay.GetOrCreateChannel(kChannel);
    if (connector.CreateSync(4, 1) != S_OK) std::abort();
    for (SSComm* hp : {&mainServer, &subServer}) {
      SSCommConfig hc;
      hc.local = SSAddress(0x7F000001u, std::uint16_t{0});
      if (hp->Create(hc) != S_OK) std::abort();
    }
    mainServer.SetHolepunchRole(SSComm::HP_MAIN_SERVER);
    mainServer.SetHolepunchLimits(64, 60000);
    subServer.SetHolepunchRole(SSComm::HP_SUB_SERVER);
  }
  void Reset(const std::uint8_t* cfg) {
    connector.SetCommState(cfg[0] % 11);
    if (connector.FindSession(0) == nullptr) connector.AddSession(kChannel, 0, SSAddress(), kNames[0], true);
    for (int i = 1; i < 4; ++i) {
      if (connector.FindSession(i) == nullptr) connector.AddSession(kChannel, i, Peer(i), kNames[i], false);
      if (SSSession* s = connector.FindSession(i)) {
        s->SetState(cfg[i] % 15, 0);
        s->linkMode = (cfg[4] >> (2 * i)) % 3;
      }
    }
  }
  SSComm connector;
  SSComm relay;
  SSComm mainServer;
  SSComm subServer;
  SSTCPSocket links[2];  // never connected: replies fail to send, as on a dead link
};

Rig* gRig = nullptr;

// The workers of the connectors must stop before the process's statics (the
// memory pool among them) are destroyed at exit.
void CloseRig() {
  gRig->connector.Close(true);
  gRig->relay.Close(true);
  gRig->mainServer.Close(true);
  gRig->subServer.Close(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (gRig == nullptr) {
    gRig = new Rig;
    std::atexit(&CloseRig);
  }
  Rig* rig = gRig;
  if (size < 5) return 0;
  rig->Reset(data);
  data += 5;
  size -= 5;
  while (size >= 3) {
    const std::uint8_t which = data[0];
    std::size_t n = static_cast<std::size_t>(data[1] | (data[2] << 8)) % 2200;
    data += 3;
    size -= 3;
    if (n > size) n = size;
    // An exact-size copy lets the sanitiser see any read past the datagram.
    std::uint8_t* copy = static_cast<std::uint8_t*>(std::malloc(n == 0 ? 1 : n));
    for (std::size_t i = 0; i < n; ++i) copy[i] = data[i];
    // A datagram that the dispatcher's header check lets through.
    SSPacketHeader header;
    if (SSCheckPacket(copy, n, header)) FuzzReached();
    const SSAddress source = (which & 0x0F) == 10 ? Peer(10) : Peer((which & 0x0F) % 6);
    if ((which & 0x40) != 0) {
      rig->mainServer.OnTcpData(&rig->links[which & 1], copy, static_cast<DWORD>(n));
    } else if ((which & 0x30) == 0x30) {
      SSComm& hp = (which & 0x80) != 0 ? rig->subServer : rig->mainServer;
      hp.OnDatagram(nullptr, source, copy, static_cast<DWORD>(n));
    } else {
      SSComm& target = (which & 0x80) != 0 ? rig->relay : rig->connector;
      target.OnDatagram(nullptr, source, copy, static_cast<DWORD>(n));
    }
    std::free(copy);
    data += n;
    size -= n;
  }
  rig->connector.Process();
  rig->mainServer.ResendPending();
  return 0;
}
