// Peer input messages: any bytes decode within the 628-byte bounds or are
// refused, as a package from a peer and as a resent package during a
// resynchronisation.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/main/inputexchange.h"
#include "engine/main/memorynet_testing.h"
#include "platform/testing/fuzzreach.h"

using namespace OrbaInput;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Exact-size copy so that a read past the end is caught.
  std::vector<std::uint8_t> message(data, data + size);
  InputContainer records[kDeviceSlots];
  std::uint8_t previous[kPackageBytes];
  std::memset(previous, size & 0xFF, sizeof previous);
  const BackBuffer screen{size % 3 ? 1280 : 0, 720};
  std::int32_t user = -1;
  if (DecodeInputMessage(message.size(), message.data(), records, &previous, screen, &user)) {
    FuzzReached();
    if (user < 0 || user > 15) __builtin_trap();
  }

  // The same bytes through an exchange: a peer's package and a resend.
  MemoryNet net;
  MemoryCore local(net, 1, 0), peer(net, 2, 1);
  net.Join(&local);
  net.Join(&peer);
  UserStores stores;
  stores.Init();
  for (int u = 0; u < 3; ++u) stores.stores[u].endTick = kNoEnd;
  DazuriExchange exchange;
  exchange.Init();
  exchange.SetUserStores(&stores);
  exchange.SetSession(&local);
  exchange.AddPeer(1, 2);
  peer.Send(kKindPackage, message.data(), message.size(), 1);
  exchange.Step();
  for (int u = 0; u < kUsers; ++u)
    if (stores.stores[u].storedCount > (u == 1 ? 1u : 0u)) __builtin_trap();
  exchange.StartResync();
  exchange.Step();
  std::uint8_t views[48] = {};
  peer.Send(kKindReportBase + exchange.Generation(), views, sizeof views, 1);
  peer.Send(kKindResend, message.data(), message.size(), 1);
  exchange.Step();
  exchange.Step();
  return 0;
}
