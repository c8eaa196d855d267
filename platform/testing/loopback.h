#pragma once
// For network tests: a plain UDP socket on 127.0.0.1 that plays the other
// side by hand, and a script run by an interpreter with its output.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace platformtest {

struct LoopbackUdp {
  int fd = -1;
  std::uint16_t port = 0;
  // Any address of 127.0.0.0/8 can be bound: a second "machine" on loopback.
  explicit LoopbackUdp(std::uint16_t bindPort = 0, std::uint32_t bindAddress = INADDR_LOOPBACK) {
    fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(bindAddress);
    a.sin_port = htons(bindPort);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~LoopbackUdp() { ::close(fd); }
  LoopbackUdp(const LoopbackUdp&) = delete;
  LoopbackUdp& operator=(const LoopbackUdp&) = delete;
  void SendTo(std::uint16_t to, const void* data, std::size_t n) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(to);
    ::sendto(fd, data, n, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // The next datagram within `ms` of real time and the port it came from;
  // false when none came.
  bool ReceiveFrom(int ms, std::vector<std::uint8_t>* bytes, std::uint16_t* from) const {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    std::uint8_t buf[2048];
    sockaddr_in a{};
    socklen_t len = sizeof a;
    const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&a), &len);
    if (n < 0) return false;
    bytes->assign(buf, buf + n);
    *from = ntohs(a.sin_port);
    return true;
  }
};

// Runs `script` from a temporary file with `interpreter`; its standard
// output, or "<failed>".
inline std::string ScriptOutput(const std::string& interpreter, const std::string& script) {
  char name[] = "/tmp/ob2-script-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) return "<failed>";
  if (::write(fd, script.data(), script.size()) != ssize_t(script.size())) {
    ::close(fd);
    ::unlink(name);
    return "<failed>";
  }
  ::close(fd);
  std::string out;
  if (FILE* p = ::popen((interpreter + " " + std::string(name)).c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (::pclose(p) != 0) out = "<failed>";
  }
  ::unlink(name);
  return out;
}

}  // namespace platformtest
