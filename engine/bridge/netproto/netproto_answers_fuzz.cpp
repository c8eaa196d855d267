// What the protocol modules read from servers and routers over a
// connection, from random bytes served on loopback: HTTP answers as the
// HTTP client reads them (status line, headers, chunked and counted bodies,
// redirects), the NAT-traversal service's answers, and UPnP's discovery
// answer, device description and SOAP answers. The first byte picks the
// reader. Nothing may be read or written outside what was given.
//
// The answers name addresses the clients then use (redirects, probe
// targets, a router's location), so the target runs in a network
// namespace of its own, where nothing but loopback exists and nothing it
// sends leaves the process's machine.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bridge/netlib/netsock.h"
#include "engine/bridge/netproto/protocross.h"
#include "engine/bridge/netproto/protohttp.h"
#include "engine/bridge/netproto/protoupnp.h"
#include "platform/testing/fuzzreach.h"
#include "platform/testing/fuzznet.h"

namespace {

constexpr int kPolls = 400;  // a client still busy after this many rounds is left

std::string Counted(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct World {
  fuzznet::Server http;
  int ssdp = -1, ssdpPort = 0;
  NetSocket* game = nullptr;
  World() {
    ssdp = fuzznet::BoundUdp(&ssdpPort);
    if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
    NetSockSetProbeAddresses(0x7F000001u, 0);
    ProtoUpnpSetSsdpTarget(0x7F000001u, ssdpPort);
    game = NetSockOpen(2, 2, 17);
    SOCKADDR any;
    NetAddrInit(&any, 0, 0);
    NetSockBind(game, &any, sizeof any);
  }
};

World* g_world = nullptr;

void Http(const std::string& answer) {
  World& w = *g_world;
  ProtoHttp* h = ProtoHttpOpen(4096);
  ProtoHttpSetOption(h, NetFourCC("time"), 2000, nullptr);
  ProtoHttpFetch(h, ("http://127.0.0.1:" + std::to_string(w.http.port) + "/a").c_str(), false);
  char body[8192];
  for (int i = 0; i < kPolls; ++i) {
    w.http.Step([&](const std::string&) { return answer; });
    ProtoHttpPoll(h);
    if (ProtoHttpState(h) >= kHttpHeader) FuzzReached();
    const int r = ProtoHttpReadAll(h, body, sizeof body);
    if (r > int(sizeof body)) __builtin_trap();
    if (r != 0 || ProtoHttpQuery(h, NetFourCC("done"), nullptr, 0) != 0) break;
  }
  char text[600];
  ProtoHttpQuery(h, NetFourCC("htxt"), text, sizeof text);
  ProtoHttpQuery(h, NetFourCC("head"), text, sizeof text);
  ProtoHttpClose(h);
  w.http.Drop();
}

void Traversal(const std::string& body) {
  World& w = *g_world;
  ProtoCross* c = ProtoCrossOpen("127.0.0.1", w.http.port, "DA2-EN", "");
  ProtoCrossSetOption(c, NetFourCC("time"), 2000);
  ProtoCrossRequestOnSocket(c, w.game, "fuzz");
  const std::string answer = Counted(body);
  for (int i = 0; i < kPolls; ++i) {
    w.http.Step([&](const std::string&) { return answer; });
    ProtoCrossPoll(c);
    std::uint32_t address = 0;
    int port = 0;
    const int r = ProtoCrossComplete(c, &address, &port);
    if (r != 0) {
      FuzzReached();
      break;
    }
  }
  ProtoCrossClose(c);
  w.http.Drop();
  // Probes the answer fired at loopback come back to nobody: drain them.
  char d[2048];
  SOCKADDR from;
  int length = sizeof from;
  while (NetSockRecvFrom(w.game, d, sizeof d, 0, &from, &length) > 0) length = sizeof from;
}

// The input in three parts: the discovery answer, the description, the
// SOAP answers (raw HTTP); the first two bytes give the first two lengths.
void Upnp(const std::string& bytes) {
  World& w = *g_world;
  if (bytes.size() < 2) return;
  const std::size_t rest = bytes.size() - 2;
  const std::size_t a = rest ? std::uint8_t(bytes[0]) * rest / 255 : 0;
  const std::size_t b = (rest - a) ? std::uint8_t(bytes[1]) * (rest - a) / 255 : 0;
  std::string discovery = bytes.substr(2, a), description = bytes.substr(2 + a, b), soap = bytes.substr(2 + a + b);
  // "@" in the discovery answer stands for the description's address, so
  // that the fuzzer can keep it while changing the rest.
  for (std::size_t at; (at = discovery.find('@')) != std::string::npos;)
    discovery.replace(at, 1, "http://127.0.0.1:" + std::to_string(w.http.port) + "/d.xml");
  ProtoUpnp* m = ProtoUpnpOpen();
  ProtoUpnpCommand(m, NetFourCC("macr"), std::int32_t(NetFourCC("addp")), nullptr);
  for (int i = 0; i < kPolls; ++i) {
    fuzznet::AnswerDatagram(w.ssdp, discovery);
    w.http.Step([&](const std::string& head) { return head.rfind("GET ", 0) == 0 ? Counted(description) : soap; });
    ProtoUpnpPoll(m);
    if (ProtoUpnpStatus(m, NetFourCC("dscv")) > 0) FuzzReached();
    if (ProtoUpnpStatus(m, NetFourCC("macr")) == 0 && ProtoUpnpStatus(m, NetFourCC("stat")) == kUpnpIdle) break;
  }
  char text[200];
  for (std::uint32_t s : {NetFourCC("locn"), NetFourCC("base"), NetFourCC("udn "), NetFourCC("desc")})
    ProtoUpnpText(m, s, 0, text, sizeof text);
  for (int i = 0; i < kUpnpServices; ++i) ProtoUpnpText(m, NetFourCC("ctrl"), i, text, sizeof text);
  ProtoUpnpCommand(m, NetFourCC("abrt"), 0, nullptr);
  ProtoUpnpRelease(m);
  w.http.Drop();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A namespace of its own, with its loopback up. Where none can be made
  // (a container without the right), the replay of the kept inputs, which
  // name loopback only, runs on this machine's loopback; fuzzing, whose
  // inputs could name any address, does not start.
  if (!fuzznet::IsolateNetwork()) {
    if (OB2FuzzReached == nullptr) {
      std::fprintf(stderr, "netproto_answers_fuzz: cannot make a network namespace of its own\n");
      std::exit(1);
    }
    std::fprintf(stderr, "netproto_answers_fuzz: no network namespace: the kept inputs replay on loopback\n");
  }
  g_world = new World;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: Http(bytes); break;
    case 1: Traversal(bytes); break;
    default: Upnp(bytes); break;
  }
  return 0;
}
