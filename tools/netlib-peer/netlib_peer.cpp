// netlib-peer: a second process of the network library.
//
//   netlib-peer [--broadcast A.B.C.D:PORT] lanfind TEXT SECONDS
//       finds the partner that started the same text on the LAN (start
//       flags listen | connect | UDP), prints what the utility tells of the
//       winner, sends one packet and prints the one the partner sent;
//   netlib-peer [--broadcast ...] advertise KIND NAME ADDRESS SERVICES SECONDS
//       publishes for SECONDS, withdraws, waits one more second;
//   netlib-peer [--broadcast ...] listen KIND SECONDS
//       prints the advertisements of KIND heard from other machines each
//       time the list changes, until SECONDS pass or the list has emptied
//       again after it held something;
//   netlib-peer echo TEXT SECONDS
//       listens with a UDP transport on TEXT and sends back every reliable
//       packet it receives, for SECONDS after the first (it prints "ready",
//       its port and its process id);
//   netlib-peer udpecho PORT SECONDS
//       a plain UDP echo on PORT (no transport), the reference path;
//   netlib-peer tunnelecho KEY OWNID PEERID PEERPORT GAMEPORT SECONDS
//       opens a tunnel (client identifier OWNID) to the peer PEERID whose
//       tunnel listens on 127.0.0.1:PEERPORT, with the virtual game port
//       GAMEPORT at index 0 (encrypted) and the key text KEY; prints
//       "ready", its tunnel port and its identifier for the peer, then, for
//       each datagram its game socket receives, "got TEXT from ADDRESS:PORT"
//       and sends "echo TEXT" back, until "bye" comes or SECONDS pass;
//   netlib-peer voicetalk NAME PEERNAME LOCALPORT PEERPORT SECONDS
//       a VoIP manager named NAME on LOCALPORT connects to PEERNAME on
//       127.0.0.1:PEERPORT and, once connected, talks (capture and playback
//       are the audio devices', SDL's disk driver in tests); prints
//       "connected" and ends when the peer closes the connection, or after
//       SECONDS.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "engine/bridge/netlib/commudp.h"
#include "engine/bridge/netlib/netgameutil.h"
#include "engine/bridge/netlib/protoadvt.h"
#include "engine/bridge/netproto/prototunnel.h"
#include "engine/bridge/netvoice/voipmanager.h"
#include "platform/base/threads.h"
#include "platform/net/winsock.h"

namespace {

using Clock = std::chrono::steady_clock;

int Usage() {
  std::fprintf(stderr,
               "usage: netlib-peer [--broadcast A.B.C.D:PORT] lanfind TEXT SECONDS\n"
               "       netlib-peer [--broadcast ...] advertise KIND NAME ADDRESS SERVICES SECONDS\n"
               "       netlib-peer [--broadcast ...] listen KIND SECONDS\n"
               "       netlib-peer echo TEXT SECONDS\n"
               "       netlib-peer udpecho PORT SECONDS\n"
               "       netlib-peer tunnelecho KEY OWNID PEERID PEERPORT GAMEPORT SECONDS\n"
               "       netlib-peer voicetalk NAME PEERNAME LOCALPORT PEERPORT SECONDS\n");
  return 2;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int LanFind(const char* text, int seconds) {
  NetGameUtil* u = NetGameUtilOpen();
  if (NetGameUtilStart(u, kUtilListen | kUtilConnect | kUtilUdp, text) != 0) return 1;
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  CommTransport* t = nullptr;
  while (!t && Clock::now() < end) {
    t = NetGameUtilPoll(u);
    Sleep(10);
  }
  if (!t) {
    std::printf("no partner\n");
    return 1;
  }
  std::printf("won host=%d join=%d peer=%s:%d advertising=%d\n", NetGameUtilGetInfo(u, NetFourCC("host"), nullptr, 0),
              NetGameUtilGetInfo(u, NetFourCC("join"), nullptr, 0),
              NetInetText(std::uint32_t(NetGameUtilGetInfo(u, NetFourCC("peip"), nullptr, 0))),
              NetGameUtilGetInfo(u, NetFourCC("pprt"), nullptr, 0), NetGameUtilAdvertising(u) ? 1 : 0);
  char mine[64];
  NetPrintf(mine, int(sizeof mine), "hello from %s", NetGameUtilGetInfo(u, NetFourCC("host"), nullptr, 0) ? "host" : "join");
  t->Send(t, mine, int(std::strlen(mine)), 0);
  char got[256];
  int n = -1;
  while (n < 0 && Clock::now() < end) {
    n = t->Receive(t, got, sizeof got - 1, nullptr);
    Sleep(5);
  }
  if (n >= 0) got[n] = '\0';
  std::printf("received %s\n", n >= 0 ? got : "<nothing>");
  std::fflush(stdout);
  // Long enough for the partner's acknowledgements before the link goes.
  Sleep(500);
  NetGameUtilClose(u);
  return n >= 0 ? 0 : 1;
}

int Advertise(const char* kind, const char* name, const char* address, const char* services, int seconds) {
  ProtoAdvt* m = ProtoAdvtOpen(16);
  if (!m) return 1;
  if (ProtoAdvtPublish(m, kind, name, address, services, 1) != 0) return 1;
  Sleep(seconds * 1000);
  ProtoAdvtWithdraw(m, kind, name);
  Sleep(1000);
  ProtoAdvtClose(m);
  return 0;
}

int Listen(const char* kind, int seconds) {
  ProtoAdvt* m = ProtoAdvtOpen(16);
  if (!m) return 1;
  std::string last = "<start>";
  bool held = false;
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    char list[2048];
    if (ProtoAdvtList(m, kind, "", list, sizeof list, false) >= 0 && last != list) {
      last = list;
      std::printf("list [%s]\n", list);
      std::fflush(stdout);
      if (held && last.empty()) break;
      held = held || !last.empty();
    }
    Sleep(50);
  }
  ProtoAdvtClose(m);
  return 0;
}

int Echo(const char* text, int seconds) {
  CommTransport* t = CommUDPConstruct(1214, 512, 512);
  if (t->Listen(t, text) != 0) return 1;
  SOCKADDR bound{};
  NetSockInfo(t->socket, NetFourCC("bind"), 0, &bound, sizeof bound);
  std::printf("ready %d %d\n", NetAddrGetPort(&bound), int(GetCurrentProcessId()));
  std::fflush(stdout);
  char buf[2048];
  auto end = Clock::time_point::max();
  while (Clock::now() < end) {
    const int n = t->Receive(t, buf, sizeof buf, nullptr);
    if (n < 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      continue;
    }
    if (end == Clock::time_point::max()) end = Clock::now() + std::chrono::seconds(seconds);
    while (t->Send(t, buf, n, 0) == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  t->Destroy(t);
  return 0;
}

int UdpEcho(int port, int seconds) {
  WSADATA data;
  WSAStartup(0x0202, &data);
  const SOCKET s = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, 0);
  SOCKADDR local;
  NetAddrInit(&local, 0x7F000001u, port);
  if (bind(s, &local, sizeof local) != 0) return 1;
  int len = sizeof local;
  getsockname(s, &local, &len);
  std::printf("ready %d %d\n", NetAddrGetPort(&local), int(GetCurrentProcessId()));
  std::fflush(stdout);
  char buf[2048];
  auto end = Clock::time_point::max();
  WSAPOLLFD p{s, POLLRDNORM, 0};
  while (Clock::now() < end) {
    if (WSAPoll(&p, 1, 100) <= 0) continue;
    SOCKADDR from{};
    int fromLength = sizeof from;
    const int n = recvfrom(s, buf, sizeof buf, 0, &from, &fromLength);
    if (n <= 0) continue;
    if (end == Clock::time_point::max()) end = Clock::now() + std::chrono::seconds(seconds);
    sendto(s, buf, n, 0, &from, sizeof from);
  }
  closesocket(s);
  WSACleanup();
  return 0;
}

int TunnelEcho(const char* key, std::uint32_t own, std::uint32_t peerId, int peerPort, int gamePort, int seconds) {
  if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
  ProtoTunnel* m = ProtoTunnelOpen(4, 0);
  if (!m) return 1;
  ProtoTunnelSetOption(m, NetFourCC("clid"), std::int32_t(own));
  // The game socket has no system socket of its own: what the tunnel takes
  // for its port is pushed into it.
  ProtoTunnelSetOption(m, NetFourCC("vadd"), gamePort);
  NetSocket* game = NetSockOpen(2, 2, 17);
  SOCKADDR local;
  NetAddrInit(&local, 0, gamePort);
  if (!game || NetSockBind(game, &local, sizeof local) != 0) return 1;
  ProtoTunnelPeer peer{peerId, 0x7F000001u, std::uint16_t(peerPort), 0, {}, {}};
  peer.ports[0] = std::uint16_t(gamePort);
  peer.flags[0] = 1;
  const std::int64_t id = ProtoTunnelAddPeer(m, &peer, key);
  if (id < 0) return 1;
  std::printf("ready %d %s\n", ProtoTunnelPort(m), NetInetText(std::uint32_t(id)));
  std::fflush(stdout);
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  int result = 1;
  char buf[2048];
  while (Clock::now() < end && result != 0) {
    SOCKADDR from{};
    int length = sizeof from;
    const int n = NetSockRecvFrom(game, buf, sizeof buf - 1, 0, &from, &length);
    if (n <= 0) {
      Sleep(5);
      continue;
    }
    buf[n] = '\0';
    std::printf("got %s from %s:%d\n", buf, NetInetText(NetAddrGetAddr(&from)), NetAddrGetPort(&from));
    std::fflush(stdout);
    const std::string reply = std::string("echo ") + buf;
    NetSockSendTo(game, reply.data(), int(reply.size()), 0, &from, sizeof from);
    ProtoTunnelFlushAll(m);
    if (std::strcmp(buf, "bye") == 0) result = 0;
  }
  // The last reply leaves before the tunnel's socket closes.
  Sleep(200);
  ProtoTunnelSetOption(m, NetFourCC("vdel"), gamePort);
  NetSockClose(game);
  ProtoTunnelClose(m);
  return result;
}

int VoiceTalk(const char* name, const char* peerName, int localPort, int peerPort, int seconds) {
  if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
  VoipManager* m = VoipManagerOpen(2);
  if (!m) return 1;
  VoipManagerSetName(m, name);
  if (VoipManagerSetOption(m, NetFourCC("idev"), 0) != 0 || VoipManagerSetOption(m, NetFourCC("odev"), 0) != 0) {
    std::printf("no audio devices\n");
    VoipManagerClose(m);
    return 1;
  }
  if (VoipManagerConnect(m, 0, peerName, 0x7F000001u, peerPort, localPort, 1, 0xC0FFEE01u) != 0) {
    VoipManagerClose(m);
    return 1;
  }
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  bool connected = false, closed = false;
  while (Clock::now() < end && !closed) {
    const int status = VoipManagerStatus(m, 0);
    if (!connected && (status & kVoipConnected)) {
      connected = true;
      VoipManagerSetOption(m, NetFourCC("micr"), 1);
      std::printf("connected\n");
      std::fflush(stdout);
    }
    closed = connected && (status & kVoipClosed) != 0;
    Sleep(20);
  }
  VoipManagerClose(m);
  return closed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int i = 1;
  if (i + 1 < argc && std::strcmp(argv[i], "--broadcast") == 0) {
    std::uint32_t address = 0;
    int port = 0;
    if ((NetAddrPortParse(argv[i + 1], &address, &port, nullptr) & 3) != 3) return Usage();
    NetSockSetBroadcast(address, port);
    i += 2;
  }
  if (i >= argc) return Usage();
  const std::string mode = argv[i];
  if (mode == "lanfind" && argc - i == 3) return LanFind(argv[i + 1], std::atoi(argv[i + 2]));
  if (mode == "advertise" && argc - i == 6)
    return Advertise(argv[i + 1], argv[i + 2], argv[i + 3], argv[i + 4], std::atoi(argv[i + 5]));
  if (mode == "listen" && argc - i == 3) return Listen(argv[i + 1], std::atoi(argv[i + 2]));
  if (mode == "echo" && argc - i == 3) return Echo(argv[i + 1], std::atoi(argv[i + 2]));
  if (mode == "udpecho" && argc - i == 3) return UdpEcho(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
  if (mode == "voicetalk" && argc - i == 6)
    return VoiceTalk(argv[i + 1], argv[i + 2], std::atoi(argv[i + 3]), std::atoi(argv[i + 4]), std::atoi(argv[i + 5]));
  if (mode == "tunnelecho" && argc - i == 7)
    return TunnelEcho(argv[i + 1], std::uint32_t(std::strtoul(argv[i + 2], nullptr, 10)),
                      std::uint32_t(std::strtoul(argv[i + 3], nullptr, 10)), std::atoi(argv[i + 4]),
                      std::atoi(argv[i + 5]), std::atoi(argv[i + 6]));
  return Usage();
}
