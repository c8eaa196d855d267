// Feeds arbitrary datagrams to every packet reader of the peer protocol.
#include "peerwire/comm/protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SSPacketHeader h;
  if (!SSCheckPacket(data, size, h)) return 0;
  FuzzReached();
  const std::uint8_t* p = data + kSSHeaderSize;
  std::size_t len = size - kSSHeaderSize;
  volatile std::size_t sink = 0;
  SSConnectRecord c;
  if (SSParseConnect(p, len, c)) sink = sink + std::strlen(c.fromName) + std::strlen(c.toName);
  SSProbeRecord pr;
  if (SSParseProbe(p, len, pr)) sink = sink + pr.sequence;
  for (std::size_t blockSize : {std::size_t{1}, std::size_t{4}, std::size_t{16}, std::size_t{h.sender}}) {
    SSSyncDataView v;
    if (SSParseSyncData(p, len, blockSize, v)) {
      for (std::size_t i = 0; i < v.count * blockSize; ++i) sink = sink + v.blocks[i];
    }
  }
  SSMissingRequest m;
  if (SSParseMissingRequest(p, len, m)) sink = sink + m.count;
  SSChatRecord chat;
  if (SSParseChat(p, len, chat)) sink = sink + std::strlen(chat.name) + std::strlen(chat.text);
  SSSyncInfoRecord si;
  if (SSParseSyncInfo(p, len, si)) sink = sink + si.first;
  char name[34];
  if (SSParseName(p, len, name)) sink = sink + std::strlen(name);
  SSUserInfo u;
  if (SSParseUserInfo(p, len, u)) sink = sink + std::strlen(u.name) + u.port1;
  char q[1025];
  sink = sink + SSParseStatsQuery(p, len, h.length, q) + std::strlen(q);
  (void)sink;
  return 0;
}
