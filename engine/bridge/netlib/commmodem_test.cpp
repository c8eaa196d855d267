// The modem transport against a scripted Hayes modem on a pseudo-terminal:
// the modem logs the AT commands it gets, rings, connects, drops, and in
// data mode relays the line to a second pty where a serial transport plays
// the far machine.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/netlib/commserial.h"
#include "engine/bridge/netlib/netgameutil.h"
#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netlib/serial_testing.h"

namespace {

using serialtest::Pty;

struct FakeModem {
  Pty line;  // the modem's side of the computer's serial line
  Pty far;   // the far machine's line, reached in data mode
  std::mutex lock;
  std::vector<std::string> log;
  std::string dialAnswer_ = "CONNECT 9600";  // "" never answers
  std::atomic<bool> data{false};
  std::atomic<bool> run{true};
  std::thread thread;
  FakeModem() {
    thread = std::thread([this] { Loop(); });
  }
  ~FakeModem() {
    run = false;
    thread.join();
  }
  void Say(const std::string& s) { line.Write("\r\n" + s + "\r\n"); }
  void Ring() { Say("RING"); }
  void Drop() {
    data = false;
    Say("NO CARRIER");
  }
  void SetDialAnswer(const std::string& s) {
    std::lock_guard<std::mutex> g(lock);
    dialAnswer_ = s;
  }
  std::string DialAnswer() {
    std::lock_guard<std::mutex> g(lock);
    return dialAnswer_;
  }
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> g(lock);
    return log;
  }
  bool WaitLog(std::size_t n) {
    return netlibtest::WaitFor([&] { return Log().size() >= n; });
  }
  void Loop() {
    std::string command;
    while (run) {
      pollfd p[2] = {{line.master, POLLIN, 0}, {far.master, POLLIN, 0}};
      if (::poll(p, 2, 10) <= 0) continue;
      std::uint8_t b[4096];
      if (p[1].revents & POLLIN) {
        const ssize_t n = ::read(far.master, b, sizeof b);
        if (n > 0 && data) line.Write(std::vector<std::uint8_t>(b, b + n));
      }
      if (!(p[0].revents & POLLIN)) continue;
      const ssize_t n = ::read(line.master, b, sizeof b);
      if (n <= 0) continue;
      ssize_t from = 0;
      if (data) {
        const std::string chunk(reinterpret_cast<char*>(b), std::size_t(n));
        const std::size_t escape = chunk.find("+++");
        far.Write(std::vector<std::uint8_t>(b, b + (escape == std::string::npos ? n : ssize_t(escape))));
        if (escape == std::string::npos) continue;
        data = false;  // the escape: back to commands
        Say("OK");
        from = ssize_t(escape) + 3;
      }
      for (ssize_t i = from; i < n; ++i) {
        if (b[i] != '\r') {
          if (b[i] != '\n') command += char(b[i]);
          continue;
        }
        {
          std::lock_guard<std::mutex> g(lock);
          log.push_back(command);
        }
        if (command.rfind("ATD", 0) == 0) {
          const std::string answer = DialAnswer();
          if (!answer.empty()) Say(answer);
          if (answer.rfind("CONNECT", 0) == 0) data = true;
        } else if (command == "ATA") {
          Say("CONNECT 14400");
          data = true;
        } else if (command.rfind("AT", 0) == 0) {
          Say("OK");
        } else {
          Say("ERROR");
        }
        command.clear();
      }
    }
  }
};

struct ModemFixture : ::testing::Test {
  netlibtest::FakeClock clock;
  FakeModem modem;
  CommTransport* t = nullptr;
  CommTransport* peer = nullptr;  // the far machine
  void SetUp() override {
    netlibtest::StartLayer();
    ASSERT_TRUE(modem.line.ok() && modem.far.ok()) << "no pseudo-terminal pairs";
    CommModemSetDevices((std::string("Office modem=") + modem.line.path + ";Spare modem=/nonexistent/modem").c_str());
    CommModemSetGuardTime(0);
    CommSerialSetPorts((std::string("COM1=") + modem.far.path).c_str());
    t = CommModemConstruct(64, 8, 8);
    ASSERT_NE(t, nullptr);
    peer = CommSerialConstruct(64, 8, 8);
  }
  void TearDown() override {
    if (t) t->Destroy(t);
    if (peer) peer->Destroy(peer);
    CommModemSetDevices(nullptr);
    CommModemSetAnswerTimeout(60000);
    CommSerialSetPorts(nullptr);
  }
  bool WaitState(CommTransport* x, int state) {
    return netlibtest::WaitFor([&] { return x->GetState(x) == state; });
  }
  // A connecting serial side repeats its request every retry period of the
  // transport's clock, which is fake here: a request sent while the modem
  // was still in command mode (it drops the far line's bytes then) or
  // before the answering side's port was taken over is lost for good unless
  // that clock moves. It moves by a period between polls until both ends
  // are up, as the real one would while they wait.
  bool WaitLinked(CommTransport* a, CommTransport* b) {
    return netlibtest::WaitFor([&] {
      if (a->GetState(a) == kCommConnected && b->GetState(b) == kCommConnected) return true;
      clock.Advance(kSerialConnectRetryMs + 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      return false;
    });
  }
  bool Carry(CommTransport* from, CommTransport* to, const char* text) {
    if (from->Send(from, text, int(std::strlen(text)), 0) < 1) return false;
    char b[64] = {};
    if (!netlibtest::WaitFor([&] { return to->Receive(to, b, int(sizeof b), nullptr) > 0; })) return false;
    return std::string(b) == text;
  }
};

TEST_F(ModemFixture, LookupListsTheConfiguredModems) {
  char out[64];
  ASSERT_EQ(t->Lookup(t, "localhost", out, 64, '|'), 1);
  EXPECT_EQ(std::string(out, 26), std::string("Office modem|Spare modem\0\0", 26));
  ASSERT_EQ(t->Lookup(t, "spare MODEM", out, 64, '|'), 1);
  EXPECT_STREQ(out, "1");
  ASSERT_EQ(t->Lookup(t, "Other", out, 64, '|'), 1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(t->Lookup(t, "", out, 64, '|'), -1);
  EXPECT_EQ(t->Lookup(t, "localhost", out, 32, '|'), -6);
}

TEST_F(ModemFixture, ADialTextWithoutAColonDialsNothing) {
  EXPECT_EQ(t->Connect(t, "0"), -3);
  EXPECT_EQ(t->Connect(t, "0:555;ATH"), -3);  // never a second command on the line
  EXPECT_EQ(t->Connect(t, "0:555\r"), -3);
  EXPECT_EQ(t->GetState(t), kCommIdle);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(modem.Log().empty());
}

TEST_F(ModemFixture, DialsThenCarriesFramesThenRedialsAfterADrop) {
  ASSERT_EQ(peer->Listen(peer, "COM1"), 0);
  ASSERT_EQ(t->Connect(t, "0:5551234"), 0);
  ASSERT_TRUE(WaitState(t, kCommConnected));
  ASSERT_TRUE(WaitState(peer, kCommConnected));
  EXPECT_TRUE(Carry(t, peer, "kick-off"));
  EXPECT_TRUE(Carry(peer, t, "goal"));
  // The carrier drops: the transport dials again; the far machine answers anew.
  modem.Drop();
  ASSERT_TRUE(modem.WaitLog(2));
  peer->Disconnect(peer);
  ASSERT_EQ(peer->Listen(peer, "COM1"), 0);
  clock.Advance(1001);  // the next connect request finds the far machine listening
  ASSERT_TRUE(WaitState(t, kCommConnected));
  EXPECT_TRUE(Carry(t, peer, "second half"));
  EXPECT_EQ(t->Disconnect(t), 0);
  ASSERT_TRUE(modem.WaitLog(3));
  EXPECT_EQ(modem.Log(), (std::vector<std::string>{"ATD5551234", "ATD5551234", "ATH"}));
  EXPECT_EQ(t->GetState(t), kCommIdle);
}

TEST_F(ModemFixture, AnswersARingAndHangsUp) {
  ASSERT_EQ(t->Listen(t, "Office modem"), 0);
  EXPECT_EQ(t->GetState(t), kCommConnecting);
  ASSERT_EQ(peer->Connect(peer, "COM1"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(modem.Log().empty());  // nothing before the ring
  modem.Ring();
  // Only once the modem has answered may the clock move: before that it
  // would run out the answer's time.
  ASSERT_TRUE(netlibtest::WaitFor([&] { return modem.data.load(); }));
  ASSERT_TRUE(WaitLinked(t, peer));
  EXPECT_TRUE(Carry(peer, t, "hello"));
  EXPECT_EQ(t->Disconnect(t), 0);
  ASSERT_TRUE(modem.WaitLog(2));
  EXPECT_EQ(modem.Log(), (std::vector<std::string>{"ATA", "ATH"}));
}

TEST_F(ModemFixture, BusyAndSilenceFail) {
  modem.SetDialAnswer("BUSY");
  ASSERT_EQ(t->Connect(t, "0:100"), 0);
  ASSERT_TRUE(modem.WaitLog(1));
  EXPECT_TRUE(WaitState(t, kCommIdle));  // failed (8) reports idle
  EXPECT_EQ(t->Connect(t, "0:100"), -2);  // not ready until hung up
  EXPECT_EQ(t->Disconnect(t), 0);
  // A modem that never answers the dial: the exchange times out.
  modem.SetDialAnswer("");
  CommModemSetAnswerTimeout(30000);
  ASSERT_EQ(t->Connect(t, "0:200"), 0);
  ASSERT_TRUE(modem.WaitLog(2));
  clock.Advance(29999);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(t->GetState(t), kCommConnecting);
  clock.Advance(1);
  EXPECT_TRUE(WaitState(t, kCommIdle));
}

TEST_F(ModemFixture, GarbageLinesAreIgnored) {
  ASSERT_EQ(peer->Listen(peer, "COM1"), 0);
  modem.SetDialAnswer("\x01\x02garbage\r\nOK");
  ASSERT_EQ(t->Connect(t, "0:7"), 0);
  ASSERT_TRUE(modem.WaitLog(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(t->GetState(t), kCommConnecting);
  modem.Say("CONNECT 2400");
  modem.data = true;
  EXPECT_TRUE(WaitState(t, kCommConnected));
}

TEST(CommModem, NoDeviceNoTransport) {
  CommModemSetDevices(nullptr);
  EXPECT_EQ(CommModemConstruct(64, 8, 8), nullptr);
  CommModemSetDevices("broken entry;=x;y=");
  EXPECT_EQ(CommModemConstruct(64, 8, 8), nullptr);
  CommModemSetDevices(nullptr);
}

// The connection utility's fourth slot: flag 0x800 with connect dials,
// with listen (0x801) waits for a ring.
TEST_F(ModemFixture, TheConnectionUtilityStartsTheModem) {
  t->Destroy(t);
  t = nullptr;
  NetGameUtil* u = NetGameUtilOpen();
  ASSERT_EQ(NetGameUtilStart(u, kUtilModem | kUtilConnect, "0:4242"), 0);
  ASSERT_NE(NetGameUtilTransport(u, kUtilSlotModem), nullptr);
  ASSERT_TRUE(modem.WaitLog(1));
  EXPECT_EQ(modem.Log()[0], "ATD4242");
  NetGameUtilClose(u);
  modem.Drop();
  u = NetGameUtilOpen();
  ASSERT_EQ(NetGameUtilStart(u, kUtilModem | kUtilListen, "0"), 0);
  modem.Ring();
  ASSERT_TRUE(modem.WaitLog(2));
  EXPECT_EQ(modem.Log()[1].substr(0, 3), "ATA");
  NetGameUtilClose(u);
}

}  // namespace
