#include "tools/peerwire-servers/impair.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <queue>
#include <random>
#include <thread>
#include <vector>

namespace impair {

namespace {

using Clock = std::chrono::steady_clock;

int OpenSocket(std::uint32_t address) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int size = 1 << 20;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::uint64_t Key(const sockaddr_in& a) {
  return static_cast<std::uint64_t>(a.sin_addr.s_addr) << 16 | a.sin_port;
}

}  // namespace

struct Relay::State {
  struct Out {
    int fd;
    sockaddr_in client;
    int front;  // index into fronts
  };
  struct Front {
    int fd;
    std::uint32_t bindAddress;
    sockaddr_in target;
    std::map<std::uint64_t, int> outs;  // client endpoint -> index into outs
  };
  struct Pending {
    Clock::time_point due;
    std::uint64_t order;
    int fd;
    sockaddr_in to;
    std::vector<std::uint8_t> data;
    bool up;
    bool operator>(const Pending& o) const { return due != o.due ? due > o.due : order > o.order; }
  };

  Settings toTarget, toClient;
  std::mt19937 rng;
  std::mutex lock;  // fronts and outs: AddFront runs on other threads
  std::vector<Front> fronts;
  std::vector<Out> outs;
  std::priority_queue<Pending, std::vector<Pending>, std::greater<Pending>> queue;
  std::uint64_t order = 0;
  std::atomic<bool> stop{false};
  std::thread thread;
  struct Tally {
    std::atomic<std::uint64_t> received{0}, dropped{0}, held{0}, duplicated{0}, sent{0};
    Counters Read() const {
      return Counters{received.load(), dropped.load(), held.load(), duplicated.load(), sent.load()};
    }
  };
  Tally upTally, downTally;

  double Draw() { return static_cast<double>(rng()) / 4294967296.0; }

  void Schedule(bool up, int fd, const sockaddr_in& to, const std::uint8_t* data, std::size_t n) {
    const Settings& s = up ? toTarget : toClient;
    Tally& t = up ? upTally : downTally;
    ++t.received;
    // Every datagram takes the same number of draws, so one fate never
    // shifts the draws of the datagrams after it.
    const double lossDraw = Draw(), dupDraw = Draw();
    const double reorderDraw[2] = {Draw(), Draw()};
    const double jitterDraw[2] = {Draw(), Draw()};
    if (lossDraw < s.loss) {
      ++t.dropped;
      return;
    }
    const int copies = dupDraw < s.duplicate ? 2 : 1;
    if (copies == 2) ++t.duplicated;
    const Clock::time_point now = Clock::now();
    for (int c = 0; c < copies; ++c) {
      double ms = s.delayMs + (2.0 * jitterDraw[c] - 1.0) * s.jitterMs;
      if (reorderDraw[c] < s.reorder) {
        ms += s.reorderMs;
        ++t.held;
      }
      if (ms < 0) ms = 0;
      Pending p{now + std::chrono::microseconds(static_cast<std::int64_t>(ms * 1000.0)), order++, fd, to,
                std::vector<std::uint8_t>(data, data + n), up};
      queue.push(std::move(p));
    }
  }

  void SendDue() {
    const Clock::time_point now = Clock::now();
    while (!queue.empty() && queue.top().due <= now) {
      const Pending& p = queue.top();
      if (::sendto(p.fd, p.data.data(), p.data.size(), 0, reinterpret_cast<const sockaddr*>(&p.to), sizeof p.to) >= 0)
        ++(p.up ? upTally : downTally).sent;
      queue.pop();
    }
  }

  // Reads everything waiting on one socket and schedules it.
  void Drain(int fd, bool isFront, int index) {
    std::uint8_t buf[65536];
    for (;;) {
      sockaddr_in from{};
      socklen_t len = sizeof from;
      ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n < 0) return;
      std::lock_guard<std::mutex> g(lock);
      if (isFront) {
        Front& f = fronts[static_cast<std::size_t>(index)];
        auto it = f.outs.find(Key(from));
        int out;
        if (it == f.outs.end()) {
          int ofd = OpenSocket(f.bindAddress);
          if (ofd < 0) continue;
          out = static_cast<int>(outs.size());
          outs.push_back(Out{ofd, from, index});
          f.outs.emplace(Key(from), out);
        } else {
          out = it->second;
        }
        Schedule(true, outs[static_cast<std::size_t>(out)].fd, f.target, buf, static_cast<std::size_t>(n));
      } else {
        const Out& o = outs[static_cast<std::size_t>(index)];
        Schedule(false, fronts[static_cast<std::size_t>(o.front)].fd, o.client, buf, static_cast<std::size_t>(n));
      }
    }
  }

  void Run() {
    std::vector<pollfd> fds;
    std::vector<std::pair<bool, int>> who;
    while (!stop.load()) {
      SendDue();
      fds.clear();
      who.clear();
      {
        std::lock_guard<std::mutex> g(lock);
        for (std::size_t i = 0; i < fronts.size(); ++i) {
          fds.push_back(pollfd{fronts[i].fd, POLLIN, 0});
          who.emplace_back(true, static_cast<int>(i));
        }
        for (std::size_t i = 0; i < outs.size(); ++i) {
          fds.push_back(pollfd{outs[i].fd, POLLIN, 0});
          who.emplace_back(false, static_cast<int>(i));
        }
      }
      // Wake for the next due datagram, and at least every 10 ms to see new
      // fronts and the stop flag.
      auto wait = std::chrono::microseconds(10000);
      if (!queue.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(queue.top().due - Clock::now());
        if (left < wait) wait = left < std::chrono::microseconds(0) ? std::chrono::microseconds(0) : left;
      }
      timespec ts{static_cast<time_t>(wait.count() / 1000000), static_cast<long>(wait.count() % 1000000) * 1000};
      if (::ppoll(fds.data(), fds.size(), &ts, nullptr) <= 0) continue;
      for (std::size_t i = 0; i < fds.size(); ++i)
        if (fds[i].revents & POLLIN) Drain(fds[i].fd, who[i].first, who[i].second);
    }
  }
};

Relay::Relay(const Settings& toTarget, const Settings& toClient, std::uint32_t seed) : s_(new State) {
  s_->toTarget = toTarget;
  s_->toClient = toClient;
  s_->rng.seed(seed);
}

Relay::~Relay() {
  Stop();
  for (auto& f : s_->fronts) ::close(f.fd);
  for (auto& o : s_->outs) ::close(o.fd);
}

std::uint16_t Relay::AddFront(std::uint32_t targetAddress, std::uint16_t targetPort, std::uint32_t bindAddress) {
  int fd = OpenSocket(bindAddress);
  if (fd < 0) return 0;
  sockaddr_in name{};
  socklen_t len = sizeof name;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&name), &len);
  State::Front f{fd, bindAddress, sockaddr_in{}, {}};
  f.target.sin_family = AF_INET;
  f.target.sin_addr.s_addr = htonl(targetAddress);
  f.target.sin_port = htons(targetPort);
  std::lock_guard<std::mutex> g(s_->lock);
  s_->fronts.push_back(std::move(f));
  return ntohs(name.sin_port);
}

void Relay::Start() {
  if (s_->thread.joinable()) return;
  s_->stop = false;
  s_->thread = std::thread([this] { s_->Run(); });
}

void Relay::Stop() {
  s_->stop = true;
  if (s_->thread.joinable()) s_->thread.join();
}

Counters Relay::ToTarget() const { return s_->upTally.Read(); }
Counters Relay::ToClient() const { return s_->downTally.Read(); }

}  // namespace impair
