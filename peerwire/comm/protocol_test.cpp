#include "peerwire/comm/protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(Protocol, HeaderIsEightLittleEndianBytes) {
  std::uint8_t b[8];
  SSWriteHeader(b, {SSPROTO_CMD_CHATTING, 0x01A7, 0x11223344, 5});
  const std::uint8_t want[8] = {10, 0xA7, 0x01, 0x44, 0x33, 0x22, 0x11, 5};
  EXPECT_EQ(std::memcmp(b, want, 8), 0);
  SSPacketHeader h;
  EXPECT_FALSE(SSReadHeader(b, 7, h));
  ASSERT_TRUE(SSReadHeader(b, 8, h));
  EXPECT_EQ(h.command, 10);
  EXPECT_EQ(h.length, 0x01A7);
  EXPECT_EQ(h.channelId, 0x11223344u);
  EXPECT_EQ(h.sender, 5);
}

TEST(Protocol, PayloadSizesOfEveryCommand) {
  const int want[26] = {67, 67, 0, 0, 9, 9, 0, 0, 5, 7, 167, 8, 33, 33, 4,
                        40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 0};
  for (int c = 0; c < 26; ++c) EXPECT_EQ(SSPayloadSize(static_cast<std::uint8_t>(c)), want[c]) << c;
  EXPECT_EQ(SSPayloadSize(26), -1);
}

TEST(Protocol, CommandNamesKnowOnlyPeerCommands) {
  EXPECT_STREQ(SSCommandName(0), "SSPROTO_CMD_CONNECT_REQUEST");
  EXPECT_STREQ(SSCommandName(14), "SSPROTO_CMD_DESYNC");
  EXPECT_STREQ(SSCommandName(15), "Unknown Command");
  EXPECT_STREQ(SSCommandName(255), "Unknown Command");
}

TEST(Protocol, ConnectRecordLayoutAndNameLimits) {
  std::uint8_t p[kSSConnectSize];
  std::string longName(40, 'x');
  EXPECT_EQ(SSEncodeConnect(p, 3, longName.c_str(), "bob"), 67u);
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p + 1)), std::string(32, 'x'));
  EXPECT_EQ(p[33], 0);  // the 33-byte field keeps its terminator
  EXPECT_STREQ(reinterpret_cast<char*>(p + 34), "bob");
  SSConnectRecord r;
  EXPECT_FALSE(SSParseConnect(p, 66, r));
  ASSERT_TRUE(SSParseConnect(p, 67, r));
  EXPECT_EQ(r.toIndex, 3);
  EXPECT_EQ(std::string(r.fromName), std::string(32, 'x'));
  EXPECT_STREQ(r.toName, "bob");
  // A sender that filled a field wholly, without a terminator, is cut there.
  std::memset(p + 34, 'y', 33);
  ASSERT_TRUE(SSParseConnect(p, 67, r));
  EXPECT_EQ(std::strlen(r.toName), 33u);
}

TEST(Protocol, ProbeMissingSyncInfoDesyncRoundTrip) {
  std::uint8_t p[16];
  SSEncodeProbe(p, {255, 0xA0B0C0D0u, 123456u});
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0xD0);
  EXPECT_EQ(p[4], 0xA0);
  SSProbeRecord pr;
  EXPECT_FALSE(SSParseProbe(p, 8, pr));
  ASSERT_TRUE(SSParseProbe(p, 9, pr));
  EXPECT_EQ(pr.sequence, 0xA0B0C0D0u);
  EXPECT_EQ(pr.sendTime, 123456u);

  SSEncodeMissingRequest(p, {2, 77, 0x0102});
  EXPECT_EQ(p[5], 0x02);
  EXPECT_EQ(p[6], 0x01);
  SSMissingRequest m;
  EXPECT_FALSE(SSParseMissingRequest(p, 6, m));
  ASSERT_TRUE(SSParseMissingRequest(p, 7, m));
  EXPECT_EQ(m.askedIndex, 2);
  EXPECT_EQ(m.firstId, 77u);
  EXPECT_EQ(m.count, 0x0102);

  SSEncodeSyncInfo(p, 1, 0xFFFFFFFFu);
  SSSyncInfoRecord si;
  EXPECT_FALSE(SSParseSyncInfo(p, 7, si));
  ASSERT_TRUE(SSParseSyncInfo(p, 8, si));
  EXPECT_EQ(si.second, 0xFFFFFFFFu);

  EXPECT_EQ(SSEncodeDesync(p), 4u);
  EXPECT_EQ(SSGetU32(p), 10u);
}

struct SyncCase {
  int n;
  std::size_t blockSize;
  std::size_t arrived;  // payload bytes
  bool ok;
};

TEST(Protocol, SyncDataParserChecksBlocksAgainstWhatArrived) {
  const SyncCase cases[] = {
      {0, 16, 5, true},         // n = 0 carries 5 bytes and no block
      {3, 16, 5 + 48, true},    {3, 16, 5 + 47, false},  // a block runs past the datagram
      {127, 16, 5 + 2032, true}, {255, 8, 5 + 2040, false},  // more than 2035 bytes of blocks
      {1, 16, 4, false},
  };
  for (const SyncCase& c : cases) {
    std::vector<std::uint8_t> p(c.arrived + 1, 0);
    p[0] = static_cast<std::uint8_t>(c.n);
    SSPutU32(p.data() + 1, 900);
    SSSyncDataView v;
    EXPECT_EQ(SSParseSyncData(p.data(), c.arrived, c.blockSize, v), c.ok) << c.n << " " << c.arrived;
    if (c.ok) {
      EXPECT_EQ(v.count, c.n);
      EXPECT_EQ(v.firstId, 900u);
      EXPECT_EQ(v.blocks, p.data() + 5);
    }
  }
  std::uint8_t blocks[32];
  for (int i = 0; i < 32; ++i) blocks[i] = static_cast<std::uint8_t>(i);
  std::uint8_t out[64];
  EXPECT_EQ(SSEncodeSyncData(out, 2, 5, blocks, 16), 37u);
  EXPECT_EQ(std::memcmp(out + 5, blocks, 32), 0);
}

TEST(Protocol, ChatIsAlways167BytesAndCutsNameAndText) {
  std::uint8_t p[kSSChatSize];
  std::memset(p, 0xEE, sizeof p);
  EXPECT_EQ(SSEncodeChat(p, 1, 42, "", ""), 167u);
  for (std::size_t i = 5; i < 167; ++i) ASSERT_EQ(p[i], 0) << i;
  std::string name(40, 'n'), text(200, 't');
  SSEncodeChat(p, 0, 7, name.c_str(), text.c_str());
  SSChatRecord r;
  EXPECT_FALSE(SSParseChat(p, 166, r));
  ASSERT_TRUE(SSParseChat(p, 167, r));
  EXPECT_EQ(std::string(r.name), std::string(32, 'n'));
  EXPECT_EQ(std::string(r.text), std::string(128, 't'));
  EXPECT_EQ(r.value, 7u);
  // Unterminated fields from a peer are cut at 32 and 128 characters.
  std::memset(p + 5, 'z', 33);
  std::memset(p + 38, 'w', 129);
  ASSERT_TRUE(SSParseChat(p, 167, r));
  EXPECT_EQ(std::strlen(r.name), 32u);
  EXPECT_EQ(std::strlen(r.text), 128u);
}

TEST(Protocol, UserInfoNameMayFillItsField) {
  SSUserInfo u;
  std::memset(u.name, 'k', 32);
  u.address = 0x7F000001;
  u.port1 = 5000;
  u.port2 = 5001;
  std::uint8_t p[kSSUserInfoSize];
  SSEncodeUserInfo(p, u);
  EXPECT_EQ(p[31], 'k');
  EXPECT_EQ(p[32], 0x01);  // the address as a little-endian number
  EXPECT_EQ(p[35], 0x7F);
  SSUserInfo r;
  EXPECT_FALSE(SSParseUserInfo(p, 39, r));
  ASSERT_TRUE(SSParseUserInfo(p, 40, r));
  EXPECT_EQ(std::string(r.name), std::string(32, 'k'));
  EXPECT_EQ(r.port2, 5001);
}

TEST(Protocol, NameRecordAndStatsQueryCopyOnlyWhatArrived) {
  std::uint8_t p[kSSStatsQuerySize];
  SSEncodeName(p, "alice");
  char name[34];
  EXPECT_FALSE(SSParseName(p, 32, name));
  ASSERT_TRUE(SSParseName(p, 33, name));
  EXPECT_STREQ(name, "alice");

  SSEncodeStatsQuery(p, "select 1");
  char q[1025];
  EXPECT_EQ(SSParseStatsQuery(p, 4, 1024, q), 4u);  // the length field exceeds what arrived
  EXPECT_STREQ(q, "sele");
  EXPECT_EQ(SSParseStatsQuery(p, 1024, 3, q), 3u);
  EXPECT_STREQ(q, "sel");
  std::memset(p, 'a', sizeof p);
  EXPECT_EQ(SSParseStatsQuery(p, 1024, 0xFFFF, q), 1024u);
  EXPECT_EQ(std::strlen(q), 1024u);
}

TEST(Protocol, CheckPacketRefusesShortPayloads) {
  std::uint8_t b[8 + 67] = {};
  SSPacketHeader h;
  b[0] = SSPROTO_CMD_CONNECT_REQUEST;
  EXPECT_TRUE(SSCheckPacket(b, sizeof b, h));
  EXPECT_FALSE(SSCheckPacket(b, sizeof b - 1, h));
  b[0] = SSPROTO_CMD_KEEP_ALIVE;
  EXPECT_TRUE(SSCheckPacket(b, 8, h));
  b[0] = 99;  // unknown commands pass with their header; the receiver drops them
  EXPECT_TRUE(SSCheckPacket(b, 8, h));
  EXPECT_FALSE(SSCheckPacket(b, 7, h));
}

}  // namespace
