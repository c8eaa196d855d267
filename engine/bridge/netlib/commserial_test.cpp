// The serial transport on pseudo-terminal pairs: the handshake both ways,
// data with cumulative acknowledgements, resends after a gap or a bad
// frame, noise and bad frames skipped, the silence time-out, the port
// texts and the port listing; stty reads back the line settings.
#include "engine/bridge/netlib/commserial.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netlib/serial_testing.h"

namespace {

using serialtest::Encode;
using serialtest::Frame;
using serialtest::Pty;

struct SerialFixture : ::testing::Test {
  netlibtest::FakeClock clock;
  Pty line;
  CommTransport* t = nullptr;
  void SetUp() override {
    netlibtest::StartLayer();
    ASSERT_TRUE(line.ok()) << "no pseudo-terminal pair";
    CommSerialSetPorts((std::string("COM1=") + line.path + ";COM2=/nonexistent/tty").c_str());
    t = CommSerialConstruct(64, 8, 8);
    ASSERT_NE(t, nullptr);
  }
  void TearDown() override {
    if (t) t->Destroy(t);
    CommSerialSetPorts(nullptr);
  }
  CommSerialView View() {
    CommSerialView v{};
    CommSerialInspect(t, &v);
    return v;
  }
  bool WaitState(int state) {
    return netlibtest::WaitFor([&] { return View().state == state; });
  }
  // Listening, the far end asks with link id 0x1234 and gets it accepted.
  void Accept() {
    ASSERT_EQ(t->Listen(t, "COM1"), 0);
    line.Write(Encode(kSerialConnectRequest, 0x1234));
    Frame f;
    ASSERT_TRUE(line.NextWith(kSerialConnectAccepted, &f));
    EXPECT_EQ(f.ack, 0x1234u);
    ASSERT_TRUE(WaitState(kSerConnected));
  }
  int ReceiveText(std::string* out) {
    char b[256] = {};
    std::uint32_t time = 0;
    const int n = t->Receive(t, b, int(sizeof b), &time);
    if (n > 0) out->assign(b, std::size_t(n));
    return n;
  }
  bool WaitReceive(std::string* out) {
    return netlibtest::WaitFor([&] { return ReceiveText(out) > 0; });
  }
};

std::vector<std::uint8_t> Bytes(const char* text) { return std::vector<std::uint8_t>(text, text + std::strlen(text)); }

TEST(CommSerialFrame, LayoutAndChecksum) {
  // The checksum of offsets 4 to L + 11 with h = h * 13 + byte: for the
  // bytes 65 00 00 00 01 00 00 00 'h' 'i' worked out by hand.
  std::uint8_t out[32];
  const int n = CommSerialFrame(out, 101, 1, "hi", 2);
  ASSERT_EQ(n, 18);
  EXPECT_EQ(out[0], 'G');
  EXPECT_EQ(out[2], 2);
  EXPECT_EQ(out[3], 0xFD);
  std::uint32_t h = 0;
  for (int b : {101, 0, 0, 0, 1, 0, 0, 0, int('h'), int('i')}) h = (h * 13 + std::uint32_t(b)) % 65536;
  EXPECT_EQ(out[14] | out[15] << 8, int(h));
  EXPECT_EQ(out[16], '\r');
  EXPECT_EQ(out[17], '\n');
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + n), Encode(101, 1, Bytes("hi")));
}

TEST_F(SerialFixture, ListenAcceptsAndDeliversInOrder) {
  Accept();
  EXPECT_EQ(t->GetState(t), kCommConnected);
  line.Write(Encode(101, 100, Bytes("one")));
  line.Write(Encode(102, 100, Bytes("two")));
  std::string s;
  ASSERT_TRUE(WaitReceive(&s));
  EXPECT_EQ(s, "one");
  ASSERT_TRUE(WaitReceive(&s));
  EXPECT_EQ(s, "two");
  EXPECT_EQ(t->Receive(t, nullptr, 0, nullptr), -7);
}

TEST_F(SerialFixture, ConnectRepeatsItsRequestUntilAccepted) {
  ASSERT_EQ(t->Connect(t, "COM1"), 0);
  EXPECT_EQ(t->GetState(t), kCommConnecting);
  Frame f;
  ASSERT_TRUE(line.NextWith(kSerialConnectRequest, &f));
  const std::uint32_t id = f.ack;
  EXPECT_NE(id, 0u);
  // Nothing more until a second has passed.
  EXPECT_FALSE(line.Next(&f, 150));
  clock.Advance(1001);
  ASSERT_TRUE(line.NextWith(kSerialConnectRequest, &f));
  EXPECT_EQ(f.ack, id);
  line.Write(Encode(kSerialConnectAccepted, 0x999));  // another link's: ignored
  line.Write(Encode(kSerialConnectAccepted, id));
  ASSERT_TRUE(WaitState(kSerConnected));
}

TEST_F(SerialFixture, NoiseAndBadFramesAreSkipped) {
  Accept();
  std::vector<std::uint8_t> bytes = Bytes("\r\nnoise GS");
  std::vector<std::uint8_t> badInverse = Encode(101, 100, Bytes("bad"));
  badInverse[3] ^= 0x10;  // not the inverse of the length
  bytes.insert(bytes.end(), badInverse.begin(), badInverse.end());
  std::vector<std::uint8_t> tooLong = Encode(101, 100, std::vector<std::uint8_t>(200, 'x'));  // wider than 64
  bytes.insert(bytes.end(), tooLong.begin(), tooLong.end());
  std::vector<std::uint8_t> noTrailer = Encode(101, 100, Bytes("cut"));
  noTrailer[noTrailer.size() - 1] = 'X';
  bytes.insert(bytes.end(), noTrailer.begin(), noTrailer.end());
  const std::vector<std::uint8_t> good = Encode(101, 100, Bytes("good"));
  bytes.insert(bytes.end(), good.begin(), good.end());
  line.Write(bytes);
  std::string s;
  ASSERT_TRUE(WaitReceive(&s));
  EXPECT_EQ(s, "good");
  EXPECT_EQ(View().expected, 102u);
}

TEST_F(SerialFixture, AFrameSplitAcrossReadsIsKeptUntilItsRest) {
  Accept();
  const std::vector<std::uint8_t> f = Encode(101, 100, Bytes("split"));
  line.Write(std::vector<std::uint8_t>(f.begin(), f.begin() + 9));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // lets a read see the half (no time-out depends on it)
  EXPECT_EQ(t->Peek(t, nullptr, 0, nullptr), -7);
  line.Write(std::vector<std::uint8_t>(f.begin() + 9, f.end()));
  std::string s;
  ASSERT_TRUE(WaitReceive(&s));
  EXPECT_EQ(s, "split");
}

TEST_F(SerialFixture, AGapIsAnsweredByAResendRequest) {
  Accept();
  line.Write(Encode(101, 100, Bytes("a")));
  line.Write(Encode(103, 100, Bytes("c")));  // 102 lost
  Frame f;
  ASSERT_TRUE(line.NextWith(kSerialResendRequest, &f));
  EXPECT_EQ(f.ack, 102u);
  std::vector<std::uint8_t> badSum = Encode(102, 100, Bytes("b"));
  badSum[12] ^= 1;  // payload changed, checksum kept: dropped
  line.Write(badSum);
  line.Write(Encode(103, 100, Bytes("c")));
  ASSERT_TRUE(line.NextWith(kSerialResendRequest, &f));
  EXPECT_EQ(f.ack, 102u);
  line.Write(Encode(102, 100, Bytes("b")));
  line.Write(Encode(103, 100, Bytes("c")));
  std::string s, all;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(WaitReceive(&s));
    all += s;
  }
  EXPECT_EQ(all, "abc");
}

TEST_F(SerialFixture, AResendRequestGoesBackToTheOldestUnacknowledged) {
  Accept();
  for (const char* p : {"p1", "p2", "p3"}) EXPECT_GE(t->Send(t, p, 2, 0), 1);
  Frame f;
  for (std::uint32_t seq = 101; seq <= 103; ++seq) {
    ASSERT_TRUE(line.Next(&f));
    EXPECT_EQ(f.seq, seq);
    EXPECT_EQ(f.ack, 100u);  // nothing received yet
  }
  EXPECT_EQ(View().outputQueued, 3);
  // 101 arrived; 102 did not.
  line.Write(Encode(kSerialResendRequest, 102));
  ASSERT_TRUE(line.Next(&f));
  EXPECT_EQ(f.seq, 102u);
  EXPECT_EQ(std::string(f.payload.begin(), f.payload.end()), "p2");
  ASSERT_TRUE(line.Next(&f));
  EXPECT_EQ(f.seq, 103u);
  EXPECT_TRUE(netlibtest::WaitFor([&] { return View().outputQueued == 2; }));
  // A data frame's acknowledgement is cumulative.
  line.Write(Encode(101, 103, Bytes("x")));
  EXPECT_TRUE(netlibtest::WaitFor([&] { return View().outputQueued == 0; }));
}

TEST_F(SerialFixture, KeepAlivesAfterASecondAndTheSilenceTimeOut) {
  Accept();
  Frame f;
  clock.Advance(1000);
  ASSERT_TRUE(line.Next(&f));
  EXPECT_EQ(f.seq, 101u);  // the next send sequence, not used up
  EXPECT_TRUE(f.payload.empty());
  EXPECT_EQ(View().nextSend, 101u);
  clock.Advance(45000 - 1000 - 1);  // 45 s of silence, less a millisecond
  EXPECT_FALSE(line.NextWith(kSerialDisconnect, &f, 200));
  EXPECT_EQ(View().state, kSerConnected);
  clock.Advance(1);
  ASSERT_TRUE(line.NextWith(kSerialDisconnect, &f));
  EXPECT_EQ(f.ack, 0x1234u);
  EXPECT_TRUE(WaitState(kSerDisconnected));
  EXPECT_EQ(t->GetState(t), kCommIdle);
}

TEST_F(SerialFixture, ARemoteDisconnectEndsTheLink) {
  Accept();
  line.Write(Encode(kSerialDisconnect, 0x4321));  // not our link
  line.Write(Encode(101, 100, Bytes("still")));
  std::string s;
  ASSERT_TRUE(WaitReceive(&s));
  line.Write(Encode(kSerialDisconnect, 0x1234));
  EXPECT_TRUE(WaitState(kSerDisconnected));
  EXPECT_EQ(t->Disconnect(t), 0);
  EXPECT_EQ(View().state, kSerIdle);
  EXPECT_EQ(View().fd, -1);
}

TEST_F(SerialFixture, ResultsOfTheOperations) {
  EXPECT_EQ(t->Send(t, "x", 1, 0), -2);  // not connected
  EXPECT_EQ(t->Listen(t, nullptr), -2);
  EXPECT_EQ(t->Listen(t, "COM9"), -4);  // not on the list
  EXPECT_EQ(t->Listen(t, "COM2"), -4);  // on the list, cannot be opened
  EXPECT_EQ(t->Listen(t, "/dev/ptmx"), -4);  // a path is never opened
  EXPECT_EQ(t->Listen(t, "TAPI0:"), -4);  // a line the modem did not hand over
  EXPECT_EQ(t->Listen(t, "COM1:9600,+RTS,+CTS,-RTS,-CTS,77"), -4);  // 32 characters
  EXPECT_EQ(t->Listen(t, "COM1:9600,+RTS,+CTS,-RTS,-CTS,7"), 0);  // 31
  EXPECT_EQ(t->Connect(t, "COM1"), -2);  // not idle
  EXPECT_EQ(t->StopListen(t), 0);
  Accept();
  std::vector<std::uint8_t> big(65, 'x');
  EXPECT_EQ(t->Send(t, big.data(), 65, 0), -6);  // wider than the transport
  EXPECT_EQ(t->Send(t, big.data(), 64, 0), 1);
  EXPECT_EQ(t->Send(t, nullptr, 0, 0), 2);  // queued frames + 1
}

TEST(CommSerialWidth, NoPayloadAbove255) {
  netlibtest::StartLayer();
  Pty line;
  ASSERT_TRUE(line.ok());
  CommSerialSetPorts((std::string("COM1=") + line.path).c_str());
  CommTransport* t = CommSerialConstruct(1000, 4, 4);
  ASSERT_EQ(t->Listen(t, "COM1"), 0);
  line.Write(Encode(kSerialConnectRequest, 7));
  ASSERT_TRUE(netlibtest::WaitFor([&] { return t->GetState(t) == kCommConnected; }));
  std::vector<std::uint8_t> big(256, 'x');
  EXPECT_EQ(t->Send(t, big.data(), 256, 0), -6);
  EXPECT_EQ(t->Send(t, big.data(), 255, 0), 1);
  t->Destroy(t);
  CommSerialSetPorts(nullptr);
}

// What stty reads from the line the transport opened.
std::string Stty(const char* path) {
  std::string out;
  FILE* p = ::popen((std::string("stty -a -F ") + path + " 2>&1").c_str(), "r");
  if (!p) return out;
  char b[512];
  while (std::fgets(b, sizeof b, p)) out += b;
  ::pclose(p);
  return out;
}

TEST_F(SerialFixture, PortOptionsSetTheLine) {
  if (::geteuid() != 0) GTEST_SKIP() << "stty cannot open a line held for exclusive use without root";
  CommSerialSetPorts((std::string("COM2=") + line.path).c_str());
  ASSERT_EQ(t->Connect(t, "COM2:57600,+RTS,+CTS"), 0);
  std::string s = Stty(line.path);
  EXPECT_NE(s.find("speed 57600 baud"), std::string::npos) << s;
  EXPECT_NE(s.find(" crtscts"), std::string::npos) << s;
  EXPECT_NE(s.find(" cs8"), std::string::npos) << s;
  EXPECT_NE(s.find("-cstopb"), std::string::npos) << s;
  EXPECT_NE(s.find("-ixon"), std::string::npos) << s;
  EXPECT_NE(s.find("-echo "), std::string::npos) << s;
  EXPECT_EQ(t->Disconnect(t), 0);
  // Unknown options are ignored; -CTS leaves the flow control off.
  ASSERT_EQ(t->Connect(t, "com2:19200,-CTS,parity"), 0);
  s = Stty(line.path);
  EXPECT_NE(s.find("speed 19200 baud"), std::string::npos) << s;
  EXPECT_NE(s.find("-crtscts"), std::string::npos) << s;
}

TEST(CommSerialLookup, ListsThePortsThatOpen) {
  Pty a, b;
  ASSERT_TRUE(a.ok() && b.ok());
  CommSerialSetPorts((std::string("COM1=") + a.path + ";COM2=/nonexistent/tty;COM3=" + b.path).c_str());
  CommTransport* t = CommSerialConstruct(64, 4, 4);
  char out[64];
  std::memset(out, 'z', sizeof out);
  ASSERT_EQ(t->Lookup(t, "localhost", out, 64, ','), 1);
  EXPECT_EQ(std::string(out, 11), std::string("COM1,COM3\0\0", 11));
  ASSERT_EQ(t->Lookup(t, "COM7", out, 64, ','), 1);
  EXPECT_EQ(std::string(out, 6), std::string("COM7\0\0", 6));
  EXPECT_EQ(t->Lookup(t, "", out, 64, ','), -1);
  EXPECT_EQ(t->Lookup(t, "localhost", out, 63, ','), -6);
  CommSerialSetPorts("COM1=/nonexistent/a");
  ASSERT_EQ(t->Lookup(t, "localhost", out, 64, ','), 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  t->Destroy(t);
  CommSerialSetPorts(nullptr);
}

// Two transports over two pty pairs joined by a relay thread: the whole
// protocol against itself.
struct Relay {
  Pty a, b;
  std::atomic<bool> run{true};
  std::atomic<int> dropNth{0};  // drops the nth chunk from a to b (1-based), once
  std::thread thread;
  Relay() {
    thread = std::thread([this] {
      int chunks = 0;
      while (run) {
        pollfd p[2] = {{a.master, POLLIN, 0}, {b.master, POLLIN, 0}};
        if (::poll(p, 2, 10) <= 0) continue;
        std::uint8_t buf[4096];
        if (p[0].revents & POLLIN) {
          const ssize_t n = ::read(a.master, buf, sizeof buf);
          if (n > 0 && ++chunks != dropNth) b.Write(std::vector<std::uint8_t>(buf, buf + n));
        }
        if (p[1].revents & POLLIN) {
          const ssize_t n = ::read(b.master, buf, sizeof buf);
          if (n > 0) a.Write(std::vector<std::uint8_t>(buf, buf + n));
        }
      }
    });
  }
  ~Relay() {
    run = false;
    thread.join();
  }
};

// Acknowledgements ride on data frames (or on the keep-alive a second
// later): the far side echoes every packet, so the window keeps moving.
TEST(CommSerialPair, TwoTransportsCarryEveryPacketInOrder) {
  netlibtest::StartLayer();
  Relay relay;
  ASSERT_TRUE(relay.a.ok() && relay.b.ok());
  CommSerialSetPorts((std::string("COM1=") + relay.a.path + ";COM2=" + relay.b.path).c_str());
  CommTransport* x = CommSerialConstruct(200, 64, 64);
  CommTransport* y = CommSerialConstruct(200, 64, 64);
  ASSERT_EQ(y->Listen(y, "COM2:115200"), 0);
  ASSERT_EQ(x->Connect(x, "COM1:115200"), 0);
  ASSERT_TRUE(netlibtest::WaitFor([&] { return x->GetState(x) == kCommConnected && y->GetState(y) == kCommConnected; }));
  constexpr int kPackets = 300;
  int sent = 0, echoed = 0;
  char buf[256];
  const auto start = std::chrono::steady_clock::now();
  while (echoed < kPackets && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    bool idle = true;
    if (sent < kPackets && x->Send(x, nullptr, 0, 0) < 16) {
      std::snprintf(buf, sizeof buf, "packet %05d %0150d", sent, 0);
      if (x->Send(x, buf, int(std::strlen(buf)), 0) > 0) ++sent, idle = false;
    }
    char in[256] = {};
    int n = y->Peek(y, in, int(sizeof in), nullptr);
    if (n > 0 && y->Send(y, in, n, 0) > 0) {
      y->Receive(y, nullptr, 0, nullptr);
      idle = false;
    }
    n = x->Receive(x, in, int(sizeof in), nullptr);
    if (n > 0) {
      char expect[32];
      std::snprintf(expect, sizeof expect, "packet %05d", echoed);
      ASSERT_EQ(std::string(in, 12), std::string(expect)) << "out of order";
      ++echoed;
      idle = false;
    }
    if (idle) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(echoed, kPackets);
  std::printf("serial pair: %d packets of 163 bytes each way in %.2f s (%.0f payload bytes/s one way)\n", echoed,
              seconds, echoed * 163 / seconds);
  x->Destroy(x);
  y->Destroy(y);
  CommSerialSetPorts(nullptr);
}

}  // namespace
