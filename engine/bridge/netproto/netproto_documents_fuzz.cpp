// What the protocol modules read from routers, servers and peers that needs
// no connection, from random bytes: XML documents (descriptions and SOAP
// answers), certificates, and tunnel datagrams, both encrypted (the layout
// behind a trial key) and plain (the layout itself). The first byte picks
// the reader. Nothing may be read or written outside what was given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/bridge/netlib/netsock.h"
#include "engine/bridge/netproto/netxml.h"
#include "engine/bridge/netproto/prototunnel.h"
#include "engine/bridge/netproto/servercert.h"
#include "platform/testing/fuzzreach.h"

namespace {

void Xml(const std::vector<std::uint8_t>& bytes) {
  // The reader works on a NUL-terminated text of exactly this size.
  std::vector<char> text(bytes.begin(), bytes.end());
  text.push_back('\0');
  const char* doc = text.data();
  for (const char* path : {"%*:Envelope.%*:Body.%*:Fault.detail.UPnPError.errorCode", "root.device.deviceList",
                           "%*:Envelope.%*:Body.%*:GetExternalIPAddressResponse.NewExternalIPAddress", "a.b.c.d"}) {
    const char* at = XmlFindPath(doc, path);
    if (at == nullptr) continue;
    FuzzReached();
    char small[10];
    XmlReadText(at, small, sizeof small, "-");
    if (std::strlen(small) >= sizeof small) __builtin_trap();
    XmlReadInteger(at, 0);
    XmlReadAddress(at, 0);
  }
  int siblings = 0;
  for (const char* at = XmlSkipElement(doc); at != nullptr && *at != '\0' && siblings < 64; ++siblings) {
    char out[64];
    XmlReadText(at, out, sizeof out, "");
    const char* next = XmlNextSibling(at);
    if (next != nullptr && (next < doc || next > doc + bytes.size())) __builtin_trap();
    at = next;
  }
}

void Certificate(const std::vector<std::uint8_t>& bytes) {
  ServerCertInfo info;
  if (ServerCertParse(bytes.data(), int(bytes.size()), &info) < 0) return;
  FuzzReached();
  if (info.serialLength < 0 || info.serialLength > 32 || info.signatureLength < 0 || info.signatureLength > 128 ||
      info.keyLength < 0 || info.keyLength > 255 || info.modulusLength < 0 || info.modulusLength > 129 ||
      info.exponentLength < 0 || info.exponentLength > 129)
    __builtin_trap();
  for (int i = 0; i < 6; ++i)
    if (std::memchr(info.issuer[i], 0, kCertName) == nullptr || std::memchr(info.subject[i], 0, kCertName) == nullptr)
      __builtin_trap();
}

struct Tunnel {
  ProtoTunnel* module = nullptr;
  NetSocket* game = nullptr;
  std::uint32_t id = 0;
  int port = 0;
  static constexpr std::uint32_t kPeer = 0x7F000001u;
  static constexpr std::uint16_t kPeerPort = 7001;
  Tunnel() {
    if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
    module = ProtoTunnelOpen(4, 0);
    ProtoTunnelSetOption(module, NetFourCC("clid"), 111);
    // A game socket on a virtual port takes what the datagrams carry for it.
    port = 47001;
    ProtoTunnelSetOption(module, NetFourCC("vadd"), port);
    game = NetSockOpen(2, 2, 17);
    SOCKADDR at;
    NetAddrInit(&at, 0, port);
    NetSockBind(game, &at, sizeof at);
    ProtoTunnelPeer peer{222, kPeer, kPeerPort, 0, {}, {}};
    peer.ports[0] = std::uint16_t(port);
    peer.flags[0] = 1;
    id = std::uint32_t(ProtoTunnelAddPeer(module, &peer, "pair-key"));
  }
};

void Datagram(const std::vector<std::uint8_t>& bytes, bool plain, bool known) {
  static Tunnel tunnel;
  if (tunnel.module == nullptr) __builtin_trap();
  ProtoTunnelSetOption(tunnel.module, NetFourCC("mode"), plain ? 1 : 0);
  SOCKADDR from;
  NetAddrInit(&from, known ? Tunnel::kPeer : 0x7F000002u, Tunnel::kPeerPort);
  const std::int64_t before = ProtoTunnelStatus(tunnel.module, tunnel.id, NetFourCC("drcv"));
  ProtoTunnelReceive(tunnel.module, bytes.data(), int(bytes.size()), &from);
  if (ProtoTunnelStatus(tunnel.module, tunnel.id, NetFourCC("drcv")) != before) FuzzReached();
  std::uint8_t out[2048];
  SOCKADDR sender;
  int length = sizeof sender;
  NetSockRecvFrom(tunnel.game, out, sizeof out, 0, &sender, &length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<std::uint8_t> bytes(data + 1, data + size);  // an exact-size copy: overreads show
  switch (data[0] % 4) {
    case 0: Xml(bytes); break;
    case 1: Certificate(bytes); break;
    case 2: Datagram(bytes, (data[0] & 0x10) != 0, (data[0] & 0x20) == 0); break;
    default: Datagram(bytes, true, true); break;
  }
  return 0;
}
