// The server runners as programs: they serve on the ports the system picks
// and say where, and clients that connect and close at once, in bursts,
// leave the hole-punching runners answering and ending on SIGTERM.
#include "peerwire/comm/protocol.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Only a bound on a hang: every wait below is for a real event, which comes
// in milliseconds; this many seconds without it is a fault.
constexpr int kHangGuardSeconds = 60;

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  return a;
}

// A runner started with its ready report on a pipe, and what it reported.
struct Runner {
  pid_t pid = -1;
  std::vector<std::string> tcp, udp;  // "address:port" per served socket
  bool reported = false;              // the report came whole
};

std::uint16_t PortOf(const std::string& endpoint) {
  return static_cast<std::uint16_t>(std::atoi(endpoint.substr(endpoint.rfind(':') + 1).c_str()));
}

Runner Start(const char* program, std::vector<std::string> args) {
  Runner r;
  int ready[2];
  if (::pipe2(ready, O_CLOEXEC) != 0) return r;
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"PEERWIRE_READY_FD=3"};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("PEERWIRE_READY_FD=", 0) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
  if (posix_spawn(&r.pid, program, &actions, nullptr, argv.data(), envp.data()) != 0) r.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(ready[1]);
  std::string text;
  char buffer[256];
  for (;;) {
    pollfd p{ready[0], POLLIN, 0};
    if (r.pid < 0 || ::poll(&p, 1, kHangGuardSeconds * 1000) != 1) break;
    const ssize_t k = ::read(ready[0], buffer, sizeof buffer);
    if (k <= 0) break;
    text.append(buffer, static_cast<std::size_t>(k));
  }
  ::close(ready[0]);
  std::istringstream lines(text);
  std::string kind, endpoint;
  while (lines >> kind) {
    if (kind == "ready") {
      r.reported = true;
      break;
    }
    if (!(lines >> endpoint)) break;
    (kind == "tcp" ? r.tcp : r.udp).push_back(endpoint);
  }
  return r;
}

// The exit status once the process has ended; -1 when it had not ended
// after the guard (it is killed then).
int StatusAfterStop(pid_t pid) {
  int status = 0;
  for (int k = 0; k < kHangGuardSeconds * 100; ++k) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

bool EndsCleanlyOnSigterm(pid_t pid) {
  ::kill(pid, SIGTERM);
  const int status = StatusAfterStop(pid);
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A registration over a new link, answered by the main server's 16 once it
// has taken in the link: it takes in one queued connection a round, oldest
// first, so the answer also says every link queued before it was reached.
bool RegistrationAnswered(std::uint16_t tcpPort, const char* name) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in to = Loopback(tcpPort);
  timeval guard{kHangGuardSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
  bool answered = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
    std::uint8_t message[kSSTcpMessageSize] = {};
    SSPacketHeader h;
    h.command = SSPROTO_CMD_HP_REGISTER;
    h.length = kSSUserInfoSize;
    h.channelId = 77;
    h.sender = 1;
    SSWriteHeader(message, h);
    SSUserInfo info;
    SSCopyFixed(info.name, name, sizeof info.name - 1);
    SSEncodeUserInfo(message + kSSHeaderSize, info);
    std::uint8_t reply[kSSTcpMessageSize] = {};
    std::size_t got = 0;
    if (::send(fd, message, sizeof message, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof message)) {
      while (got < sizeof reply) {
        const ssize_t k = ::recv(fd, reply + got, sizeof reply - got, 0);
        if (k <= 0) break;
        got += static_cast<std::size_t>(k);
      }
    }
    SSPacketHeader back;
    SSUserInfo echoed;
    answered = got == sizeof reply && SSReadHeader(reply, got, back) &&
               back.command == SSPROTO_CMD_HP_REGISTER_ACK && back.channelId == 77 &&
               SSParseUserInfo(reply + kSSHeaderSize, got - kSSHeaderSize, echoed) &&
               std::string(echoed.name) == name;
  }
  ::close(fd);
  return answered;
}

TEST(HolepunchingRunners, ServeOnPickedPortsAndEndOnSigtermAfterConnectionChurn) {
  Runner mainServer = Start(OB2_HPMAIN_PROGRAM, {"127.0.0.1:0", "127.0.0.1:0"});
  ASSERT_GT(mainServer.pid, 0);
  ASSERT_TRUE(mainServer.reported);
  ASSERT_EQ(mainServer.tcp.size(), 1u);
  ASSERT_EQ(mainServer.udp.size(), 1u);
  const std::uint16_t tcp = PortOf(mainServer.tcp[0]);
  EXPECT_EQ(mainServer.tcp[0], "127.0.0.1:" + std::to_string(tcp));
  EXPECT_NE(tcp, 0);
  Runner subServer = Start(OB2_HPSUB_PROGRAM, {mainServer.tcp[0], "127.0.0.1:0"});
  ASSERT_GT(subServer.pid, 0);
  ASSERT_TRUE(subServer.reported);
  // The sub server's link to the main server is no service of its own.
  EXPECT_TRUE(subServer.tcp.empty());
  ASSERT_EQ(subServer.udp.size(), 1u);
  EXPECT_NE(subServer.udp[0], mainServer.udp[0]);

  EXPECT_TRUE(RegistrationAnswered(tcp, "before"));
  const sockaddr_in to = Loopback(tcp), sub = Loopback(PortOf(subServer.udp[0]));
  const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
  const char junk[] = "churn";
  for (int burst = 0; burst < 20; ++burst) {
    int fds[100];
    for (int& fd : fds) {
      fd = ::socket(AF_INET, SOCK_STREAM, 0);
      ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
      ::sendto(udp, junk, sizeof junk, 0, reinterpret_cast<const sockaddr*>(&sub), sizeof sub);
    }
    for (int fd : fds) ::close(fd);
  }
  ::close(udp);
  // The main server has reached every churned link when it answers a link
  // made after them.
  EXPECT_TRUE(RegistrationAnswered(tcp, "after"));

  EXPECT_TRUE(EndsCleanlyOnSigterm(subServer.pid)) << "the sub server";
  EXPECT_TRUE(EndsCleanlyOnSigterm(mainServer.pid)) << "the main server";
}

TEST(RelayRunner, ServesOnAPickedPortAndEndsOnSigterm) {
  Runner relay = Start(OB2_RELAY_PROGRAM, {"127.0.0.1:0"});
  ASSERT_GT(relay.pid, 0);
  ASSERT_TRUE(relay.reported);
  ASSERT_EQ(relay.tcp.size() + relay.udp.size(), 1u);
  const std::string& served = relay.tcp.empty() ? relay.udp[0] : relay.tcp[0];
  EXPECT_EQ(served.rfind("127.0.0.1:", 0), 0u) << served;
  EXPECT_NE(PortOf(served), 0);
  EXPECT_TRUE(EndsCleanlyOnSigterm(relay.pid));
}

// A server that cannot have its port reports nothing and ends with a failure.
TEST(HolepunchingRunners, APortInUseEndsTheRunnerWithoutAReport) {
  Runner first = Start(OB2_HPMAIN_PROGRAM, {"127.0.0.1:0", "127.0.0.1:0"});
  ASSERT_TRUE(first.reported);
  ASSERT_EQ(first.tcp.size(), 1u);
  Runner second = Start(OB2_HPMAIN_PROGRAM, {first.tcp[0], "127.0.0.1:0"});
  ASSERT_GT(second.pid, 0);
  EXPECT_FALSE(second.reported);
  const int status = StatusAfterStop(second.pid);
  EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_TRUE(EndsCleanlyOnSigterm(first.pid));
}

}  // namespace
