// The hole-punching runners as programs: clients that connect and close at
// once, in bursts, leave them answering SIGTERM at once.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// A loopback port nobody holds at the moment (of the given socket type).
std::uint16_t FreePort(int type) {
  int fd = ::socket(AF_INET, type, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(fd);
  return ntohs(a.sin_port);
}

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  return a;
}

pid_t Spawn(const char* program, const std::string& first, const std::string& second) {
  std::vector<std::string> args = {program, first, second};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool Accepting(std::uint16_t port) {
  const sockaddr_in to = Loopback(port);
  for (int k = 0; k < 100; ++k) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    ::close(fd);
    if (ok) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// True when the process ended by itself with code 0 within the time.
bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::this_thread::sleep_for(10ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return false;
}

TEST(HolepunchingRunners, EndOnSigtermAfterConnectionChurn) {
  const std::uint16_t tcp = FreePort(SOCK_STREAM), mainUdp = FreePort(SOCK_DGRAM), subUdp = FreePort(SOCK_DGRAM);
  const std::string host = "127.0.0.1:";
  const pid_t mainServer = Spawn(OB2_HPMAIN_PROGRAM, host + std::to_string(tcp), host + std::to_string(mainUdp));
  ASSERT_GT(mainServer, 0);
  ASSERT_TRUE(Accepting(tcp));
  const pid_t subServer = Spawn(OB2_HPSUB_PROGRAM, host + std::to_string(tcp), host + std::to_string(subUdp));
  ASSERT_GT(subServer, 0);

  const sockaddr_in to = Loopback(tcp), sub = Loopback(subUdp);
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
  // The main server takes in one queued connection a round and frees the
  // closed ones as it goes: it is given the time to reach most of them.
  std::this_thread::sleep_for(3000ms);

  ::kill(subServer, SIGTERM);
  EXPECT_TRUE(EndsWithin(subServer, 1000ms)) << "the sub server";
  ::kill(mainServer, SIGTERM);
  EXPECT_TRUE(EndsWithin(mainServer, 1000ms)) << "the main server";
}

}  // namespace
