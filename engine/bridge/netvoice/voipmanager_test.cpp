// The VoIP manager against a peer played by hand on 127.0.0.1: the connect
// exchange, pings, the time-outs, NAT following only for a connection that
// finished the exchange, packets that claim nothing, the results of
// Connect, and voice both ways (the manager talking to itself through the
// network, capture to playback, with an espeak-ng sentence).
#include "engine/bridge/netvoice/voipmanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netvoice/voip_testing.h"

namespace {

using netlibtest::Be32;
using netlibtest::PutBe32;
using netlibtest::UdpPeer;

const bool g_disk = voiptest::UseDiskDriver();
constexpr std::uint32_t kLoopback = 0x7F000001;
constexpr std::uint32_t kPair = 0xC0FFEE01, kPeerId = 77;

std::vector<std::uint8_t> Packet(const char* kind, std::uint8_t fourth, std::size_t length) {
  std::vector<std::uint8_t> p(length, 0);
  std::memcpy(p.data(), kind, 3);
  p[3] = fourth;
  return p;
}

std::vector<std::uint8_t> ConnectPacket(const char* name, std::uint32_t pair, std::uint8_t arrived, std::uint8_t voiceOn = 1) {
  std::vector<std::uint8_t> p = Packet("COb", voiceOn, kVoipConnectBytes);
  PutBe32(p.data() + 8, 5);
  PutBe32(p.data() + 12, pair);
  std::memcpy(p.data() + 16, name, std::strlen(name) < 20 ? std::strlen(name) : 20);
  p[36] = arrived;
  return p;
}

struct ManagerFixture : ::testing::Test {
  netlibtest::FakeClock clock;
  VoipManager* m = nullptr;
  UdpPeer peer;
  void SetUp() override {
    netlibtest::StartLayer();
    m = VoipManagerOpen(4);
    ASSERT_NE(m, nullptr);
    VoipManagerSetName(m, "home");
  }
  void TearDown() override { VoipManagerClose(m); }
  int Port() { return VoipManagerInfo(m, NetFourCC("lprt"), 0); }
  int Connect(const char* name, int remotePort, int index = -1, int local = -1) {
    return VoipManagerConnect(m, index, name, kLoopback, remotePort, local < 0 ? (m && VoipManagerInfo(m, NetFourCC("sock"), 0) == 1 ? Port() : 0) : local,
                              kPeerId, kPair);
  }
  // The next packet of that kind the peer gets.
  bool Next(UdpPeer& p, const char* kind, UdpPeer::Got* got = nullptr, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      UdpPeer::Got g = p.Receive(20);
      if (g.bytes.size() >= 3 && std::memcmp(g.bytes.data(), kind, 3) == 0) {
        if (got) *got = g;
        return true;
      }
    }
    return false;
  }
  bool WaitStatus(int index, int bits) {
    return netlibtest::WaitFor([&] { return (VoipManagerStatus(m, index) & bits) == bits; });
  }
  VoipConnectionView View(int index) {
    VoipConnectionView v{};
    VoipManagerInspect(m, index, &v);
    return v;
  }
  // Connect, answer as "away" and see the connection up.
  int Up(UdpPeer& p) {
    const int c = Connect("away", p.port);
    EXPECT_GE(c, 0);
    EXPECT_TRUE(Next(p, "COb"));
    const std::vector<std::uint8_t> answer = ConnectPacket("away", kPair, 1);
    p.SendTo(std::uint16_t(Port()), answer.data(), answer.size());
    EXPECT_TRUE(WaitStatus(c, kVoipConnected));
    return c;
  }
};

TEST_F(ManagerFixture, OnlyOneManager) { EXPECT_EQ(VoipManagerOpen(4), nullptr); EXPECT_EQ(VoipManagerGet(), m); }

TEST_F(ManagerFixture, TheConnectExchangeAndPings) {
  const int c = Connect("away", peer.port);
  ASSERT_EQ(c, 0);
  UdpPeer::Got g;
  ASSERT_TRUE(Next(peer, "COb", &g));
  ASSERT_EQ(g.bytes.size(), 37u);
  EXPECT_EQ(g.bytes[3], 1);  // voice on
  EXPECT_EQ(Be32(g.bytes.data() + 4), 0u);
  EXPECT_EQ(Be32(g.bytes.data() + 8), kPeerId);
  EXPECT_EQ(Be32(g.bytes.data() + 12), kPair);
  EXPECT_STREQ(reinterpret_cast<const char*>(g.bytes.data() + 16), "home");
  EXPECT_EQ(g.bytes[36], 0);  // nothing from the peer yet
  EXPECT_EQ(g.from, Port());
  // A connect that says the peer has heard nothing yet claims the connection
  // but does not complete it.
  std::vector<std::uint8_t> p = ConnectPacket("away", kPair, 0);
  peer.SendTo(std::uint16_t(Port()), p.data(), p.size());
  // Once the manager took it (the claim records the peer's address), the
  // connects it sends say so; those it sent before are dropped unread.
  ASSERT_TRUE(netlibtest::WaitFor([&] { return View(c).sourcePort == peer.port; }));
  while (!peer.Receive(0).bytes.empty()) {
  }
  clock.Advance(500);
  ASSERT_TRUE(Next(peer, "COb", &g));
  EXPECT_EQ(g.bytes[36], 1);
  EXPECT_EQ(VoipManagerStatus(m, c), 0);
  p = ConnectPacket("away", kPair, 1);
  peer.SendTo(std::uint16_t(Port()), p.data(), p.size());
  ASSERT_TRUE(WaitStatus(c, kVoipConnected));
  EXPECT_EQ(VoipManagerInfo(m, NetFourCC("micr"), 0), 1);
  EXPECT_EQ(VoipManagerInfo(m, NetFourCC("spkr"), 0), 1);
  EXPECT_STREQ(VoipAudioTalkers(VoipManagerAudio(m))->entries[0].name, "away");
  clock.Advance(500);
  ASSERT_TRUE(Next(peer, "PNG", &g));
  ASSERT_EQ(g.bytes.size(), 12u);
  EXPECT_EQ(Be32(g.bytes.data() + 8), kPeerId);
  // A ping with both sides' voice on.
  std::vector<std::uint8_t> ping = Packet("PNG", 1, 12);
  peer.SendTo(std::uint16_t(Port()), ping.data(), ping.size());
  EXPECT_TRUE(WaitStatus(c, kVoipBothWays));
  EXPECT_EQ(VoipManagerStatus(m, -2) & kVoipConnected, kVoipConnected);
  EXPECT_EQ(VoipManagerStatus(m, 4), INT_MIN);
  EXPECT_EQ(VoipManagerStatus(m, -1), INT_MIN);
}

TEST_F(ManagerFixture, ConnectResults) {
  ASSERT_EQ(Connect("away", peer.port), 0);
  EXPECT_EQ(Connect("away", peer.port), -3);  // the same peer name
  EXPECT_EQ(Connect("other", peer.port, -1, Port() + 1), -2);
  EXPECT_EQ(Connect("b", peer.port), 1);
  EXPECT_EQ(Connect("c", peer.port), 2);
  EXPECT_EQ(Connect("d", peer.port), 3);
  EXPECT_EQ(Connect("e", peer.port), -3);  // no slot
  EXPECT_EQ(Connect("e", peer.port, 1), 1);  // a given slot is taken over
  EXPECT_EQ(VoipManagerStatus(m, 1), 0);
  EXPECT_TRUE(Next(peer, "DSC"));
  EXPECT_EQ(Connect("f", peer.port, 9), -3);
}

TEST_F(ManagerFixture, TenSecondsOfSilenceWhileConnectingClose) {
  const int c = Connect("away", peer.port);
  ASSERT_TRUE(Next(peer, "COb"));
  clock.Advance(10000 - 1);
  ASSERT_TRUE(Next(peer, "COb"));
  EXPECT_EQ(View(c).state, 1);
  clock.Advance(1);
  ASSERT_TRUE(WaitStatus(c, kVoipClosed));
  EXPECT_EQ(View(c).state, 0);
  UdpPeer::Got g;
  ASSERT_TRUE(Next(peer, "DSC", &g));
  EXPECT_EQ(g.bytes.size(), 16u);
  EXPECT_EQ(Be32(g.bytes.data() + 12), kPair);
  // With no connection left the socket closes, and the next connect opens one.
  EXPECT_TRUE(netlibtest::WaitFor([&] { return VoipManagerInfo(m, NetFourCC("sock"), 0) == 0; }));
  EXPECT_EQ(Connect("away", peer.port, -1, 0), 0);
  EXPECT_EQ(VoipManagerInfo(m, NetFourCC("sock"), 0), 1);
  EXPECT_TRUE(Next(peer, "COb"));
}

TEST_F(ManagerFixture, FifteenSecondsOfSilenceWhileConnectedClose) {
  const int c = Up(peer);
  clock.Advance(15000 - 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(View(c).state, 2);
  clock.Advance(1);
  EXPECT_TRUE(WaitStatus(c, kVoipClosed));
}

TEST_F(ManagerFixture, TheConnectedTimeOutIsASetting) {
  const int c = Up(peer);
  VoipManagerSetOption(m, NetFourCC("time"), 3000);
  clock.Advance(2999);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(View(c).state, 2);
  clock.Advance(1);
  EXPECT_TRUE(WaitStatus(c, kVoipClosed));
  EXPECT_EQ(VoipManagerInfo(m, NetFourCC("micr"), 0), 0);
  EXPECT_EQ(VoipManagerInfo(m, NetFourCC("spkr"), 0), 0);
  EXPECT_EQ(VoipAudioTalkers(VoipManagerAudio(m))->entries[0].name[0], 0);
}

TEST_F(ManagerFixture, ReplyPortFollowsTheConnectedPeersSource) {
  // Configured for one port, the peer's packets come from another (its NAT).
  UdpPeer configured, actual;
  const int c = Connect("away", configured.port);
  ASSERT_TRUE(Next(configured, "COb"));
  std::vector<std::uint8_t> p = ConnectPacket("away", kPair, 1);
  actual.SendTo(std::uint16_t(Port()), p.data(), p.size());
  ASSERT_TRUE(WaitStatus(c, kVoipConnected));
  EXPECT_EQ(View(c).peerPort, actual.port);
  clock.Advance(500);
  EXPECT_TRUE(Next(actual, "PNG"));
  // A stranger's packets claim nothing and move nothing.
  UdpPeer stranger;
  std::vector<std::uint8_t> dsc = Packet("DSC", 0, 16);
  PutBe32(dsc.data() + 12, kPair);
  stranger.SendTo(std::uint16_t(Port()), dsc.data(), dsc.size());
  std::vector<std::uint8_t> ping = Packet("PNG", 1, 12);
  stranger.SendTo(std::uint16_t(Port()), ping.data(), ping.size());
  p = ConnectPacket("away", kPair ^ 1, 1);  // the wrong pair value
  stranger.SendTo(std::uint16_t(Port()), p.data(), p.size());
  clock.Advance(500);
  EXPECT_TRUE(Next(actual, "PNG"));
  EXPECT_EQ(View(c).peerPort, actual.port);
  EXPECT_EQ(View(c).state, 2);
  EXPECT_FALSE(Next(stranger, "PNG", nullptr, 100));
  // A disconnect from the peer with the pair value closes.
  actual.SendTo(std::uint16_t(Port()), dsc.data(), dsc.size());
  EXPECT_TRUE(WaitStatus(c, kVoipClosed));
}

TEST_F(ManagerFixture, MalformedPacketsChangeNothing) {
  const int c = Connect("abcdefghijklmnopqrs", peer.port);  // 19 characters
  ASSERT_TRUE(Next(peer, "COb"));
  auto send = [&](const std::vector<std::uint8_t>& p) { peer.SendTo(std::uint16_t(Port()), p.data(), p.size()); };
  std::vector<std::uint8_t> p = ConnectPacket("abcdefghijklmnopqrs", kPair, 1);
  send(std::vector<std::uint8_t>(p.begin(), p.begin() + 36));  // short
  std::vector<std::uint8_t> longer = p;
  longer.resize(1033);
  send(longer);  // longer than a receive
  send({'C', 'O'});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(View(c).state, 1);
  EXPECT_EQ(View(c).sourcePort, 0);  // nothing claimed it
  // A name that fills its 20 bytes without a terminator reads as its first 19.
  p = ConnectPacket("abcdefghijklmnopqrsX", kPair, 0);
  p.resize(1032);  // as long as a receive takes
  send(p);
  EXPECT_TRUE(netlibtest::WaitFor([&] { return View(c).sourcePort == peer.port; }));
  send(Packet("PNG", 1, 11));  // short ping from the claimed source
  send(Packet("MIC", 0, 9));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(View(c).state, 1);
  send(Packet("PNG", 1, 12));
  EXPECT_TRUE(WaitStatus(c, kVoipConnected));
}

TEST_F(ManagerFixture, VoiceFromThePeerIsMarked) {
  const int c = Up(peer);
  std::vector<std::uint8_t> mic = Packet("MIC", 0, kVoipVoiceHeader + 424);
  mic[8] = 9;
  mic[9] = 1;
  peer.SendTo(std::uint16_t(Port()), mic.data(), mic.size());
  EXPECT_TRUE(WaitStatus(c, kVoipTalking | kVoipBothWays | kVoipReceived));
  EXPECT_TRUE(netlibtest::WaitFor([&] { return VoipManagerInfo(m, NetFourCC("from"), 0) == 1; }));
  std::vector<std::uint8_t> ping = Packet("PNG", 0, 12);
  peer.SendTo(std::uint16_t(Port()), ping.data(), ping.size());
  EXPECT_TRUE(netlibtest::WaitFor([&] { return (VoipManagerStatus(m, c) & (kVoipTalking | kVoipReceived)) == 0; }));
  EXPECT_TRUE(netlibtest::WaitFor([&] { return VoipManagerInfo(m, NetFourCC("from"), 0) == 0; }));
  EXPECT_EQ(VoipManagerInfo(m, NetFourCC("idev"), -1), 1);  // the disk driver's one device
  WAVECAPS caps{};
  EXPECT_EQ(VoipManagerInfo(m, NetFourCC("odev"), 0, &caps, int(sizeof caps)), 0);
  EXPECT_NE(caps.szPname[0], 0);
  EXPECT_EQ(VoipManagerInfo(m, NetFourCC("odev"), 5, &caps, int(sizeof caps)), -1);
  EXPECT_EQ(VoipManagerInfo(m, NetFourCC("none"), 0), -1);
  VoipManagerDisconnect(m, -2);
  EXPECT_EQ(VoipManagerStatus(m, c), kVoipClosed);
}

// The manager talks to itself through 127.0.0.1: its own connect packet
// claims the connection (same name, same pair), its voice comes back as a
// peer's, is decoded, mixed and played to the disk driver's file.
TEST_F(ManagerFixture, ASpokenSentenceThroughTheNetworkToPlayback) {
  if (!voiptest::HaveTool("sox") || !voiptest::HaveTool("espeak-ng")) GTEST_SKIP() << "needs sox and espeak-ng";
  const std::string wav = voiptest::TempPath("speech.wav"), in = voiptest::TempPath("speech-in.raw"),
                    out = voiptest::TempPath("speech-out.raw");
  voiptest::Run("espeak-ng -w " + wav + " \"The referee has blown the final whistle.\"");
  voiptest::Run("sox " + wav + " " + voiptest::kRaw + " " + in + " pad 0.3 1.0");
  const double spoken = voiptest::SoxStat(in, "Length s");
  ASSERT_GT(spoken, 1.0);
  setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  VoipManagerClose(m);
  clock.~FakeClock();  // the real tick: the worker's pace meets the device's
  m = VoipManagerOpen(2);
  ASSERT_NE(m, nullptr);
  VoipManagerSetName(m, "self");
  ASSERT_EQ(VoipManagerSetOption(m, NetFourCC("odev"), 0), 0);
  ASSERT_EQ(VoipManagerSetOption(m, NetFourCC("idev"), 0), 0);
  // A first connection opens the socket; the second goes to where it landed.
  UdpPeer nobody;
  ASSERT_EQ(VoipManagerConnect(m, 1, "nobody", kLoopback, nobody.port, 0, 2, kPair), 1);
  ASSERT_EQ(VoipManagerConnect(m, 0, "self", kLoopback, Port(), Port(), 1, kPair), 0);
  VoipManagerDisconnect(m, 1);
  ASSERT_TRUE(WaitStatus(0, kVoipConnected));
  VoipManagerSetOption(m, NetFourCC("micr"), 1);
  VoipAudio* a = VoipManagerAudio(m);
  const std::uint64_t want = std::uint64_t(spoken * kVoipRate * 2);
  const bool done = netlibtest::WaitFor([&] { return VoipAudioPlayed(a) >= want; }, 30000);
  VoipManagerSetOption(m, NetFourCC("micr"), 0);
  EXPECT_TRUE(done) << "played " << VoipAudioPlayed(a) << " of " << want << " bytes";
  EXPECT_TRUE(netlibtest::WaitFor([&] { return (VoipManagerStatus(m, 0) & kVoipReceived) != 0; }));
  VoipManagerClose(m);
  m = VoipManagerOpen(4);  // for TearDown
  new (&clock) netlibtest::FakeClock;
  // The sentence is there at a speaking level, and about as long as spoken.
  const double level = voiptest::SoxStat(out, "RMS lev dB");
  const double original = voiptest::SoxStat(in, "RMS lev dB");
  EXPECT_GT(level, -45.0);
  EXPECT_NEAR(level, original, 6.0) << "played " << level << " dB against " << original << " dB spoken";
  // The speech's span (first to last loud sample) is kept.
  const double said = voiptest::SpeechSpan(voiptest::ReadRaw(in)), heard = voiptest::SpeechSpan(voiptest::ReadRaw(out));
  EXPECT_GT(said, 1.0);
  EXPECT_NEAR(heard, said, 0.35) << "spoken for " << said << " s, played for " << heard << " s";
  if (!std::getenv("OB2_KEEP_VOICE")) {
    std::remove(out.c_str());
  } else {
    std::printf("played sound kept in %s\n", out.c_str());
  }
  std::remove(wav.c_str());
  std::remove(in.c_str());
  unsetenv("SDL_DISKAUDIOFILE");
}

// The other player in a process of his own (one manager a process): his
// manager connects to this one, each to the other's name and port, and the
// sentence he speaks (his capture, read from a file) is played here at a
// speaking level and about as long as spoken. Disconnecting here closes
// his connection.
TEST(VoipProcesses, ASentenceSpokenInAnotherProcessIsPlayedHere) {
  if (!voiptest::HaveTool("sox") || !voiptest::HaveTool("espeak-ng")) GTEST_SKIP() << "needs sox and espeak-ng";
  const std::string wav = voiptest::TempPath("far.wav"), in = voiptest::TempPath("far-in.raw"),
                    out = voiptest::TempPath("far-out.raw"), farOut = voiptest::TempPath("far-played.raw");
  voiptest::Run("espeak-ng -w " + wav + " \"Kick off in the second half.\"");
  voiptest::Run("sox " + wav + " " + voiptest::kRaw + " " + in + " pad 0.3 1.0");
  const double spoken = voiptest::SoxStat(in, "Length s");
  ASSERT_GT(spoken, 1.0);
  netlibtest::StartLayer();
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  VoipManager* m = VoipManagerOpen(2);
  ASSERT_NE(m, nullptr);
  VoipManagerSetName(m, "home");
  ASSERT_EQ(VoipManagerSetOption(m, NetFourCC("odev"), 0), 0);
  int here = 0, there = 0;
  {
    const UdpPeer first, second;  // two ports free a moment ago
    here = first.port;
    there = second.port;
  }
  ASSERT_EQ(VoipManagerConnect(m, 0, "away", kLoopback, there, here, 1, kPair), 0);
  const std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=" + in + " SDL_DISKAUDIOFILE=" + farOut + " " +
                              OB2_NETLIB_PEER + " voicetalk away home " + std::to_string(there) + " " +
                              std::to_string(here) + " 60";
  FILE* far = ::popen(command.c_str(), "r");
  ASSERT_NE(far, nullptr);
  EXPECT_TRUE(netlibtest::WaitFor([&] { return (VoipManagerStatus(m, 0) & kVoipConnected) != 0; }, 10000));
  VoipAudio* a = VoipManagerAudio(m);
  const std::uint64_t want = std::uint64_t(spoken * kVoipRate * 2);
  EXPECT_TRUE(netlibtest::WaitFor([&] { return VoipAudioPlayed(a) >= want; }, 30000))
      << "played " << VoipAudioPlayed(a) << " of " << want << " bytes";
  EXPECT_NE(VoipManagerStatus(m, 0) & kVoipReceived, 0);
  // The disconnect packet ends his connection (and his process) at once.
  VoipManagerDisconnect(m, 0);
  VoipManagerClose(m);
  std::string said;
  char line[256];
  while (std::fgets(line, sizeof line, far)) said += line;
  EXPECT_EQ(::pclose(far), 0) << said;
  EXPECT_NE(said.find("connected"), std::string::npos) << said;
  const double level = voiptest::SoxStat(out, "RMS lev dB"), original = voiptest::SoxStat(in, "RMS lev dB");
  EXPECT_GT(level, -45.0);
  EXPECT_NEAR(level, original, 6.0) << "played " << level << " dB against " << original << " dB spoken";
  const double span = voiptest::SpeechSpan(voiptest::ReadRaw(in)), heard = voiptest::SpeechSpan(voiptest::ReadRaw(out));
  EXPECT_GT(span, 1.0);
  EXPECT_NEAR(heard, span, 0.35) << "spoken for " << span << " s, played for " << heard << " s";
  for (const std::string& f : {wav, in, out, farOut}) std::remove(f.c_str());
  unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
