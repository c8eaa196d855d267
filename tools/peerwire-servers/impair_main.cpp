// peerwire-impair LISTEN_ADDRESS TARGET_ADDRESS:PORT [LOSS DELAY_MS JITTER_MS REORDER DUPLICATE SEED]:
// one front of the UDP impairment relay toward a target (both directions
// impaired alike); prints the front's port, then forwards until a signal,
// and prints what happened to the datagrams of each direction as it stops.
#include "tools/peerwire-servers/impair.h"
#include "tools/peerwire-servers/runner.h"

int main(int argc, char** argv) {
  const char* usage =
      "peerwire-impair LISTEN_ADDRESS TARGET_ADDRESS:PORT [LOSS DELAY_MS JITTER_MS REORDER DUPLICATE SEED]";
  if (argc != 3 && argc != 9) runner::Usage(usage);
  std::uint32_t listen = 0, target = 0;
  std::uint16_t unused = 0, port = 0;
  std::string listenText = std::string(argv[1]) + ":0";
  if (!runner::ParseEndpoint(listenText.c_str(), listen, unused) || !runner::ParseEndpoint(argv[2], target, port))
    runner::Usage(usage);
  impair::Settings s;
  std::uint32_t seed = 1;
  if (argc == 9) {
    s.loss = std::atof(argv[3]);
    s.delayMs = std::atoi(argv[4]);
    s.jitterMs = std::atoi(argv[5]);
    s.reorder = std::atof(argv[6]);
    s.duplicate = std::atof(argv[7]);
    seed = static_cast<std::uint32_t>(std::strtoul(argv[8], nullptr, 10));
  }
  impair::Relay relay(s, s, seed);
  std::uint16_t front = relay.AddFront(target, port, listen);
  if (front == 0) {
    std::fprintf(stderr, "no socket on %s\n", argv[1]);
    return 1;
  }
  std::printf("%u\n", front);
  std::fflush(stdout);
  relay.Start();
  runner::RunUntilSignal([] {});
  relay.Stop();
  const auto say = [](const char* direction, const impair::Counters& c) {
    std::printf("peerwire-impair: %s: received %llu, dropped %llu, held %llu, duplicated %llu, sent %llu\n", direction,
                static_cast<unsigned long long>(c.received), static_cast<unsigned long long>(c.dropped),
                static_cast<unsigned long long>(c.held), static_cast<unsigned long long>(c.duplicated),
                static_cast<unsigned long long>(c.sent));
  };
  say("to target", relay.ToTarget());
  say("to client", relay.ToClient());
  std::fflush(stdout);
  return 0;
}
