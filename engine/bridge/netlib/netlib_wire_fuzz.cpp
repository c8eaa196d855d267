// What the network library reads off the wire, from random bytes: bundles
// of the UDP transport, advertisements, game link packets (through an
// in-memory transport), and the address and date texts a peer or server
// may send. Nothing may be read outside what was given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bridge/netlib/commudp.h"
#include "engine/bridge/netlib/netgamelink.h"
#include "engine/bridge/netlib/pairtransport_testing.h"
#include "engine/bridge/netlib/protoadvt.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::vector<std::uint8_t> bytes(data + 1, data + size);  // an exact-size copy: overreads show
  const int appended = data[0] & 0x0F;
  int offsets[16], lengths[16];
  const int n = CommUDPSplitBundle(bytes.data(), int(bytes.size()), appended, offsets, lengths);
  if (n > 0) FuzzReached();
  for (int k = 0; k < n; ++k)
    if (offsets[k] < 0 || lengths[k] < 0 || offsets[k] + lengths[k] > int(bytes.size())) __builtin_trap();
  ProtoAdvtImage a;
  if (ProtoAdvtDecode(bytes.data(), int(bytes.size()), &a) &&
      (std::strlen(a.kind) > 32 || std::strlen(a.name) > 32 || std::strlen(a.address) > 192 ||
       std::strlen(a.service) > 120))
    __builtin_trap();
  const std::string text(bytes.begin(), bytes.end());
  NetTimeFromText(text.c_str());
  std::uint32_t address = 0;
  int port = 0, port2 = 0;
  NetAddrPortParse(text.c_str(), &address, &port, &port2);
  NetInetParse(text.c_str());
  // The bytes as game link packets: the first byte of each piece its length.
  pairtest::End near, far;
  near.other = &far;
  far.other = &near;
  NetGameLink* link = NetGameLinkOpen(&near, false, 4096);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = bytes[at] % 64;
    const std::size_t take = length < bytes.size() - at - 1 ? length : bytes.size() - at - 1;
    near.Inject(std::vector<std::uint8_t>(bytes.begin() + std::ptrdiff_t(at + 1),
                                          bytes.begin() + std::ptrdiff_t(at + 1 + take)));
    at += 1 + take;
  }
  std::uint8_t out[8192];
  NetGameLinkRead(link, out, sizeof out);
  NetGameLinkQuery(link);
  NetGameLinkClose(link);
  return 0;
}
