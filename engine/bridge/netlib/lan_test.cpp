// Two machines on one LAN, made of two network namespaces joined by a
// virtual cable (192.0.2.1 and 192.0.2.2), each running a process of the
// network library: LAN advertising on the broadcast address and port a real
// LAN uses, and the connection utility's partner find. Needs root.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace {

struct Lan {
  std::string prefix = "nl" + std::to_string(::getpid() % 100000);
  std::string failed;
  ~Lan() {
    for (const char* n : {"a", "b"}) std::system(("ip netns del " + prefix + n + " 2>/dev/null").c_str());
  }
  bool Make() {
    const std::string a = prefix + "a", b = prefix + "b";
    const std::vector<std::string> steps = {
        "ip netns add " + a,
        "ip netns add " + b,
        "ip link add " + prefix + "va type veth peer name " + prefix + "vb",
        "ip link set " + prefix + "va netns " + a,
        "ip link set " + prefix + "vb netns " + b,
        "ip -n " + a + " addr add 192.0.2.1/24 dev " + prefix + "va",
        "ip -n " + b + " addr add 192.0.2.2/24 dev " + prefix + "vb",
        "ip -n " + a + " link set lo up",
        "ip -n " + b + " link set lo up",
        "ip -n " + a + " link set " + prefix + "va up",
        "ip -n " + b + " link set " + prefix + "vb up",
        // The limited broadcast leaves by the default route.
        "ip -n " + a + " route add default dev " + prefix + "va",
        "ip -n " + b + " route add default dev " + prefix + "vb",
    };
    for (const auto& s : steps)
      if (std::system((s + " >/dev/null 2>&1").c_str()) != 0) {
        failed = s;
        return false;
      }
    // The cable carries only once both ends are up: a broadcast sent before
    // that is lost, and the partner find repeats its advertisement only
    // every 30 s.
    const std::string up = "ip -n " + a + " -o link show dev " + prefix + "va | grep -q 'state UP' && ip -n " + b +
                           " -o link show dev " + prefix + "vb | grep -q 'state UP'";
    for (int attempt = 0; attempt < 500; ++attempt) {
      if (std::system(up.c_str()) == 0) return true;
      ::usleep(10000);
    }
    failed = "the cable never came up";
    return false;
  }
  // Runs the peer program inside a namespace; its standard output.
  // `firstLine`, when given, runs as soon as the program has printed its
  // first line (a listener prints its empty list once it listens).
  std::string Run(const char* ns, const std::string& args, const std::function<void()>& firstLine = {}) const {
    std::string out;
    const std::string command = "ip netns exec " + prefix + ns + " " + OB2_NETLIB_PEER +
                                " --broadcast 255.255.255.255:9999 " + args + " 2>&1";
    if (FILE* p = ::popen(command.c_str(), "r")) {
      char buf[512];
      bool first = true;
      while (std::fgets(buf, sizeof buf, p)) {
        out += buf;
        if (first && firstLine) firstLine();
        first = false;
      }
      ::pclose(p);
    }
    return out;
  }
};

bool Root() { return ::geteuid() == 0; }

TEST(Lan, AnAdvertisementIsHeardWithTheSendersAddressAndGoneAfterItsWithdrawal) {
  if (!Root()) GTEST_SKIP() << "network namespaces need root";
  Lan lan;
  if (!lan.Make()) GTEST_SKIP() << "cannot build the namespaces: " << lan.failed;
  // The advertisement lasts 2 s: it starts once the listener listens, or a
  // listener slow to start on a busy machine hears only its withdrawal.
  std::future<std::string> publisher;
  const std::string heard = lan.Run("a", "listen GmTest 10", [&] {
    publisher = std::async(std::launch::async, [&] {
      return lan.Run("b", "advertise GmTest box 'room 7' 'UDP:~1:1024\tTCP:~2:1' 2");
    });
  });
  ASSERT_TRUE(publisher.valid()) << "the listener printed nothing: " << heard;
  publisher.get();
  EXPECT_NE(heard.find("list [box\troom 7\tUDP:192.0.2.2:1024\n]"), std::string::npos) << heard;
  const auto seen = heard.find("list [box");
  EXPECT_NE(heard.find("list []", seen == std::string::npos ? 0 : seen), std::string::npos)
      << "withdrawn at the end: " << heard;
}

// Both start the same text with listen | connect: the higher address
// listens, the lower connects to it, and both advertisers close on the win.
TEST(Lan, ThePartnerFindMakesTheHigherAddressListen) {
  if (!Root()) GTEST_SKIP() << "network namespaces need root";
  Lan lan;
  if (!lan.Make()) GTEST_SKIP() << "cannot build the namespaces: " << lan.failed;
  auto low = std::async(std::launch::async, [&] { return lan.Run("a", "lanfind ':7000#room' 20"); });
  auto high = std::async(std::launch::async, [&] { return lan.Run("b", "lanfind ':7000#room' 20"); });
  const std::string a = low.get(), b = high.get();
  EXPECT_NE(a.find("won host=0 join=1 peer=192.0.2.2:7000 advertising=0"), std::string::npos) << a;
  EXPECT_NE(b.find("won host=1 join=0 peer=192.0.2.1:7001 advertising=0"), std::string::npos) << b;
  EXPECT_NE(a.find("received hello from host"), std::string::npos) << a;
  EXPECT_NE(b.find("received hello from join"), std::string::npos) << b;
}

}  // namespace
