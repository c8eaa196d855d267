#pragma once
// For fuzz targets that serve random bytes to network clients on loopback:
// a network namespace of the process's own, a listening server that
// answers each request once and closes, and a datagram socket that answers
// each datagram it gets.
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fuzznet {

// Inside a user namespace just made: the user is its root (his files stay
// his own, and the programs he runs there may set up its network); the
// groups cannot be changed there.
inline void MapUserAsRoot(uid_t uid, gid_t gid) {
  auto put = [](const char* path, const std::string& text) {
    if (FILE* f = std::fopen(path, "w")) {
      std::fputs(text.c_str(), f);
      std::fclose(f);
    }
  };
  put("/proc/self/setgroups", "deny");
  put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n");
  put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n");
}

// Moves the process into a network namespace of its own (as root, or
// through a user namespace of its own unless `userNamespaceToo` is false,
// whose root the user is) with its loopback up; false when no namespace
// can be made. A namespace whose loopback cannot be brought up ends the
// process.
inline bool IsolateNetwork(bool userNamespaceToo = true) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWNET) != 0) {
    if (!userNamespaceToo || ::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
    MapUserAsRoot(uid, gid);
  }
  // In-process, so that the namespace's capabilities hold (a program run
  // from a user namespace without an identity map has none).
  ifreq lo{};
  std::strcpy(lo.ifr_name, "lo");
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &lo) == 0 &&
                  (lo.ifr_flags |= IFF_UP, ::ioctl(fd, SIOCSIFFLAGS, &lo) == 0);
  if (fd >= 0) ::close(fd);
  if (!up) {
    std::fprintf(stderr, "fuzznet: cannot bring loopback up in the namespace\n");
    std::exit(1);
  }
  return true;
}

// A non-blocking socket bound on 127.0.0.1 at a free port (listening for a
// stream socket); the process ends when none can be made.
inline int Bound(int type, int* port) {
  const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) std::abort();
  if (type == SOCK_STREAM) ::listen(fd, 16);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return fd;
}
inline int BoundUdp(int* port) { return Bound(SOCK_DGRAM, port); }

// Answers the next datagram waiting on `fd`, if any, with `answer`.
inline void AnswerDatagram(int fd, const std::string& answer) {
  char d[2048];
  sockaddr_in from{};
  socklen_t len = sizeof from;
  if (::recvfrom(fd, d, sizeof d, 0, reinterpret_cast<sockaddr*>(&from), &len) > 0)
    ::sendto(fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
}

// Answers each request on each connection with the text `answer` gives for
// its head, then closes the connection: a client never waits on a silence.
struct Server {
  int listener = -1, port = 0;
  struct Connection {
    int fd;
    std::string in;
  };
  std::vector<Connection> open;
  Server() { listener = Bound(SOCK_STREAM, &port); }
  template <class Answer>
  void Step(const Answer& answer) {
    for (int fd; (fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;)
      open.push_back({fd, {}});
    for (std::size_t i = 0; i < open.size();) {
      char buf[4096];
      const ssize_t n = ::read(open[i].fd, buf, sizeof buf);
      if (n > 0) open[i].in.append(buf, std::size_t(n));
      const std::size_t end = open[i].in.find("\r\n\r\n");
      if (end != std::string::npos || n == 0) {
        if (end != std::string::npos) {
          const std::string text = answer(open[i].in.substr(0, end));
          if (!text.empty() && ::write(open[i].fd, text.data(), text.size()) < 0) {
          }
        }
        ::close(open[i].fd);
        open.erase(open.begin() + std::ptrdiff_t(i));
        continue;
      }
      ++i;
    }
  }
  void Drop() {
    for (auto& c : open) ::close(c.fd);
    open.clear();
  }
};

}  // namespace fuzznet
