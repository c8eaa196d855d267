#include "peerwire/comm/comm.h"
#include "peerwire/session/channel.h"
#include "peerwire/session/log.h"
#include "peerwire/session/session.h"
#include "platform/base/clocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

TEST(NetworkInfo, LatencySamplesKeepAWindowOfEleven) {
  SSSessionNetworkInfo info;
  EXPECT_EQ(info.port1, 1);
  EXPECT_EQ(info.port2, 1);
  for (std::uint32_t s = 1; s <= 12; ++s) info.AddSample(s * 10);
  EXPECT_EQ(info.count, 12u);
  EXPECT_EQ(info.mean, 65u);          // integer running mean of 10..120
  EXPECT_EQ(info.smallest, 10u);
  EXPECT_EQ(info.largest, 120u);
  EXPECT_EQ(info.recentMean, 70u);    // mean of the last 11: 20..120
  EXPECT_EQ(info.recentSmallest, 20u);
  EXPECT_EQ(info.recentLargest, 120u);
  EXPECT_EQ(info.last, 120u);
}

TEST(NetworkInfo, FirstSampleSetsBothExtremesAndLossFollowsSamples) {
  SSSessionNetworkInfo info;
  info.CountLost();
  EXPECT_EQ(info.lost, 1u);
  EXPECT_EQ(info.lossRate, 0.0f);  // no sample yet
  info.AddSample(0);
  EXPECT_EQ(info.smallest, 0u);
  EXPECT_EQ(info.largest, 0u);
  EXPECT_FLOAT_EQ(info.lossRate, 1.0f);
  info.AddSample(50);
  EXPECT_FLOAT_EQ(info.lossRate, 0.5f);
}

TEST(NetworkInfo, TrafficWindowDropsSamplesOneSecondOld) {
  SSSessionNetworkInfo info;
  info.AddSent(1000, 60);
  EXPECT_EQ(info.bytesSent, 100u);  // each datagram counts 40 bytes of headers
  info.AddSent(1999, 10);
  EXPECT_EQ(info.bytesSent, 150u);
  info.AddSent(2000, 0);  // the first sample is exactly 1000 ms old now
  EXPECT_EQ(info.bytesSent, 90u);
  info.AddReceived(0xFFFFFF00u, 0);
  info.AddReceived(0x00000010u, 0);  // across the clock's wrap
  EXPECT_EQ(info.bytesReceived, 80u);
}

TEST(NetworkInfo, CopyOutOrder) {
  SSSessionNetworkInfo info;
  info.AddSample(7);
  info.publicAddress = 0x01020304;
  info.port1 = 11;
  info.port2 = 12;
  info.exitState = 3;
  info.linkMode = 1;
  SSNetworkInfoRecord r = info.CopyOut();
  std::uint32_t words[16];
  std::memcpy(words, &r, sizeof words);
  EXPECT_EQ(words[0], 7u);   // mean
  EXPECT_EQ(words[6], 7u);   // last
  EXPECT_EQ(words[7], 1u);   // count
  EXPECT_EQ(words[12], 0x01020304u);
  EXPECT_EQ(words[13], 11u | (12u << 16));
  EXPECT_EQ(words[14], 3u);
  EXPECT_EQ(words[15], 1u);
}

struct Comm : ::testing::Test {
  void SetUp() override { ASSERT_EQ(StartNetwork(), S_OK); }
  void TearDown() override { StopNetwork(); }
};

using SessionLinks = Comm;

TEST_F(SessionLinks, RegisterTwiceFailsAndCachesDoNotMatter) {
  SSComm comm;
  SSSession s;
  s.Begin(&comm);
  SSAddress a(0x7F000001u, std::uint16_t{4000}), same(0x7F000001u, std::uint16_t{4000});
  same.GetText();
  same.GetPort();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(s.RegisterLinkAddr(a), S_OK);
  EXPECT_EQ(s.RegisterLinkAddr(same), SS_FAIL);
  std::string out = ::testing::internal::GetCapturedStdout();
  std::size_t first = out.find("RegisterLinkAddr [127.0.0.1:4000]");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(out.find("RegisterLinkAddr", first + 1), std::string::npos);
  EXPECT_TRUE(s.IsLinkAddr(same));
  EXPECT_EQ(s.UnRegisterLinkAddr(same), S_OK);
  EXPECT_EQ(s.UnRegisterLinkAddr(a), SS_FAIL);
  EXPECT_EQ(s.AddSocket(nullptr), S_OK);
  EXPECT_EQ(s.AddSocket(nullptr), SS_FAIL);
}

TEST_F(SessionLinks, TryRelayThenFailAndConnectTimeouts) {
  SSComm comm;
  SSCommConfig cfg;
  cfg.local = SSAddress(0x7F000001u, std::uint16_t{0});
  cfg.directTimeout = 3000;
  cfg.relayTimeout = 8000;
  ASSERT_EQ(comm.Create(cfg), S_OK);
  SSSession s;
  s.Begin(&comm);
  s.RegisterLinkAddr(SSAddress(0x7F000001u, std::uint16_t{4000}));
  s.SetState(SESSION_STATE_CONNECTING, 100);
  EXPECT_EQ(s.ConnectTimeout(), 3000u);
  s.TryRelay();
  EXPECT_EQ(s.linkMode.load(), SS_LINK_RELAY);
  EXPECT_TRUE(s.LinkAddresses().empty());
  EXPECT_EQ(s.CurrentInfo().linkMode, 1u);
  EXPECT_EQ(s.ConnectTimeout(), 8000u);
  EXPECT_EQ(comm.RelayChannel(), nullptr);  // no relay server address: nothing to open
  s.TryRelay();
  EXPECT_EQ(s.linkMode.load(), SS_LINK_FAILED);
  EXPECT_EQ(s.state.load(), SESSION_STATE_OFFLINE);
  SSSession orphan;
  EXPECT_EQ(orphan.ConnectTimeout(), 5000u);
  comm.Close(true);
}

TEST(SessionStates, SettersStampTheirTimes) {
  SSSession s;
  s.SetState(SESSION_STATE_CONNECTING, 10);
  EXPECT_EQ(s.stateTime.load(), 10u);
  EXPECT_EQ(s.lastReceiveTime.load(), 10u);
  s.SetState(SESSION_STATE_CONFIRMCONNECTED, 20);
  EXPECT_EQ(s.linkTime.load(), 20u);
  EXPECT_EQ(s.lastReceiveTime.load(), 10u);
  s.SetState(SESSION_STATE_WAIT_FOR_LOADING, 30);
  EXPECT_EQ(s.loadingTime.load(), 30u);
  s.SetState(SESSION_STATE_GET_INITIALNETWORKINFO, 40);
  EXPECT_EQ(s.lastReceiveTime.load(), 40u);
  s.TryDirectAndPunch(50);
  EXPECT_EQ(s.state.load(), SESSION_STATE_HOLE_PUNCHING);
  EXPECT_EQ(s.linkMode.load(), SS_LINK_DIRECT);
  EXPECT_EQ(s.linkTime.load(), 50u);
  EXPECT_STREQ(SessionStateName(SESSION_STATE_EXITED), "Unknown Session State");
  EXPECT_STREQ(SessionStateName(13), "SESSION_STATE_DISCONNECTING");
  EXPECT_STREQ(CommStateName(11), "Unknown Comm State");
}

// ---- channel ----

struct ChannelTest : ::testing::Test {
  void SetUp() override { channel.Init(nullptr, 7); }
  int Add(const char* name) {
    SSSession* s = nullptr;
    int index = 0;
    EXPECT_EQ(channel.CreateSession(&s, name, &index), S_OK);
    return index;
  }
  std::string NameAt(int i) {
    SSSession* s = nullptr;
    channel.GetSession(i, &s, true);
    return s->UserName();
  }
  SSChannel channel;
};

TEST_F(ChannelTest, SlotsFollowNameOrder) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(Add("carol"), 0);
  EXPECT_EQ(Add("alice"), 0);
  EXPECT_EQ(Add("bob"), 1);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(NameAt(0), "alice");
  EXPECT_EQ(NameAt(1), "bob");
  EXPECT_EQ(NameAt(2), "carol");
  SSSession* s = nullptr;
  EXPECT_EQ(channel.GetSession(2, &s, false), S_OK);
  EXPECT_EQ(s->id.load(), 2);
}

TEST_F(ChannelTest, DestroyWithAndWithoutReorder) {
  ::testing::internal::CaptureStdout();
  Add("alice");
  Add("bob");
  Add("carol");
  channel.DestroySession(1, true);
  EXPECT_EQ(channel.HighestIndex(), 1);
  EXPECT_EQ(NameAt(0), "alice");
  EXPECT_EQ(NameAt(1), "carol");
  Add("bob");
  channel.DestroySession(1, false);
  EXPECT_EQ(channel.HighestIndex(), 2);
  SSSession* s = nullptr;
  EXPECT_EQ(channel.GetSession(1, &s, false), SS_FAIL);
  EXPECT_EQ(channel.GetSession(2, &s, false), S_OK);
  EXPECT_EQ(channel.FindByName(&s, "bob"), SS_FAIL);  // the freed slot still holds the name
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->UserName(), "bob");
  EXPECT_EQ(Add(nullptr), 1);  // the gap is filled first
  std::string out = ::testing::internal::GetCapturedStdout();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(channel.DestroySession(5, true), SS_FAIL);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), " destroy session fail\n");
  EXPECT_EQ(channel.HighestIndex(), 2);
}

TEST_F(ChannelTest, IndexOutOfRangeAndSeventeenthSessionFail) {
  SSSession* s = reinterpret_cast<SSSession*>(1);
  int index = 16;
  EXPECT_EQ(channel.CreateSession(&s, "x", &index), SS_FAIL);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(channel.HighestIndex(), -1);
  ::testing::internal::CaptureStdout();
  for (int i = 0; i < 16; ++i) Add(("user" + std::to_string(100 + i)).c_str());
  index = 0;
  EXPECT_EQ(channel.CreateSession(&s, "late", &index), SS_FAIL);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(channel.HighestIndex(), 15);
  EXPECT_EQ(NameAt(0), "user100");
  EXPECT_EQ(NameAt(15), "user115");
}

TEST(LogTest, StampMovesToNextSecondWhenMicrosecondsGoBack) {
  SSLogStamp st;
  EXPECT_EQ(st.Next(100, 500000), 100);
  EXPECT_EQ(st.Next(100, 400000), 101);  // same wall second, counter went back
  EXPECT_EQ(st.lastMicro, 500000u);      // the stored pair stays
  EXPECT_EQ(st.Next(101, 100), 101);
}

TEST(LogTest, LineFormatCutAndNullWriter) {
  SSLog log;
  std::string text(5000, 'L');
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(log.WriteLog(true, "%s", text.c_str()), 1);
  std::string out = ::testing::internal::GetCapturedStdout();
  std::size_t tab = out.find('\t');
  ASSERT_NE(tab, std::string::npos);
  EXPECT_EQ(out[0], '[');
  EXPECT_EQ(out.size() - tab - 2, 4095u);  // text cut to 4095, then the line feed
  EXPECT_EQ(out.back(), '\n');
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(SSWriteLog(nullptr, true, "x"), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace

namespace {

TEST(LogTest, LinesOfTwoConnectorsNeverInterleave) {
  SSLog a, b;
  std::string longA(300, 'a'), longB(300, 'b');
  ::testing::internal::CaptureStdout();
  std::thread ta([&] {
    for (int i = 0; i < 300; ++i) a.WriteLog(true, "%s", longA.c_str());
  });
  std::thread tb([&] {
    for (int i = 0; i < 300; ++i) b.WriteLog(false, "%s", longB.c_str());
  });
  ta.join();
  tb.join();
  std::string out = ::testing::internal::GetCapturedStdout();
  int lines = 0;
  std::size_t pos = 0;
  while (pos < out.size()) {
    std::size_t end = out.find('\n', pos);
    ASSERT_NE(end, std::string::npos);
    std::string line = out.substr(pos, end - pos);
    std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    std::string text = line.substr(tab + 1);
    EXPECT_TRUE(text == longA || text == longB) << line.substr(0, 80);
    ++lines;
    pos = end + 1;
  }
  EXPECT_EQ(lines, 600);
}

}  // namespace
