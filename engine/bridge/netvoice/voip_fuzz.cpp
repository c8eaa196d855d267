// What the voice chat reads from outside, from random bytes: datagrams to a
// manager with two connections (one of them claimable by its name and pair
// value), and frames of both codes into a mixer block. Nothing may be read
// outside what was given, nor written outside the block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/bridge/netlib/netsock.h"
#include "engine/bridge/netvoice/voipmanager.h"
#include "platform/testing/fuzzreach.h"

namespace {

VoipManager* Manager() {
  static VoipManager* m = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
    VoipManager* v = VoipManagerOpen(2);
    VoipManagerSetName(v, "fuzz");
    VoipManagerSetOption(v, NetFourCC("odev"), 0);
    return v;
  }();
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  VoipManager* m = Manager();
  if (!m) return 0;
  if (VoipManagerStatus(m, 0) == 0 || (VoipManagerStatus(m, 0) & kVoipClosed)) {
    VoipManagerConnect(m, 0, "away", 0x7F000001, 9, VoipManagerInfo(m, NetFourCC("sock"), 0) == 1 ? VoipManagerInfo(m, NetFourCC("lprt"), 0) : 0, 1, 0x01020304);
  }
  // Each piece: a length byte, then the datagram, from one of two ports.
  for (std::size_t at = 0; at + 1 < size;) {
    const std::size_t length = std::size_t(data[at]) * 5;
    const std::size_t take = length < size - at - 1 ? length : size - at - 1;
    const std::vector<std::uint8_t> d(data + at + 1, data + at + 1 + take);  // exact size
    if (d.size() >= 8) FuzzReached();
    VoipManagerDatagram(m, d.data(), int(d.size()), 0x7F000001, (data[at] & 1) ? 9 : 10);
    for (const char* id : {"dvi ", "lpcm"}) {
      VoipCodecSelect(NetFourCC(reinterpret_cast<const char(&)[5]>(*id)), 2);
      std::vector<std::int32_t> acc(kVoipBlock, 0);
      if (VoipCodecDecode(acc.data(), kVoipBlock, d.data(), int(d.size())) > kVoipBlock) __builtin_trap();
    }
    VoipCodecSelect(NetFourCC("dvi "), 2);
    at += 1 + take;
  }
  return 0;
}
