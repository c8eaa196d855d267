#pragma once
// A seeded UDP impairment relay: loss, delay, jitter, reordering and
// duplication between a client and a target, for tests and benchmarks on a
// kernel without a queueing discipline that does it.
//
// Each front is a UDP port that stands for one target. A datagram that a
// client sends to the front leaves toward the target from an outbound socket
// of that client's own, so the target sees one endpoint per client; what the
// target sends back to that socket leaves the front toward the client. The
// two directions are impaired by their own settings. One thread serves every
// socket; the fate of each datagram is drawn from one generator seeded by the
// settings, so a run's draws follow the order of arrival.
#include <cstdint>
#include <memory>

namespace impair {

struct Settings {
  double loss = 0.0;       // probability that a datagram is dropped
  int delayMs = 0;         // one-way delay
  int jitterMs = 0;        // the delay varies uniformly within ± this
  double reorder = 0.0;    // probability that a datagram is held back reorderMs more
  int reorderMs = 20;
  double duplicate = 0.0;  // probability that a second copy goes, with its own delay
};

struct Counters {
  std::uint64_t received = 0;    // datagrams read from any socket
  std::uint64_t dropped = 0;
  std::uint64_t held = 0;        // held back for reordering
  std::uint64_t duplicated = 0;  // second copies scheduled
  std::uint64_t sent = 0;        // copies that left
};

class Relay {
 public:
  // toTarget impairs what clients send; toClient what the target answers.
  Relay(const Settings& toTarget, const Settings& toClient, std::uint32_t seed);
  ~Relay();
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // A front on bindAddress (host order; port chosen by the system) that
  // forwards to target; returns the front's port, 0 when no socket could be
  // had. Fronts may be added while the relay runs.
  std::uint16_t AddFront(std::uint32_t targetAddress, std::uint16_t targetPort,
                         std::uint32_t bindAddress = 0x7F000001u);
  void Start();
  void Stop();
  // What happened to the datagrams of each direction.
  Counters ToTarget() const;
  Counters ToClient() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace impair
