// peerwire-relay ADDRESS:PORT [IDLE_MS]: a relay server; relay groups idle
// longer than IDLE_MS (60000 unless given) are dropped every second.
#include "peerwire/api/peerwire.h"
#include "tools/peerwire-servers/runner.h"

int main(int argc, char** argv) {
  const char* usage = "peerwire-relay ADDRESS:PORT [IDLE_MS]";
  if (argc < 2 || argc > 3) runner::Usage(usage);
  SSRelayServer::SSRELAY_SERVER_CONFIG cfg{};
  std::uint16_t port = 0;
  if (!runner::ParseEndpoint(argv[1], cfg.address, port)) runner::Usage(usage);
  cfg.port = port;
  const int idle = argc == 3 ? std::atoi(argv[2]) : 60000;
  void* server = nullptr;
  if (SSRelayServer::Create(&server, cfg) != 1) {
    std::fprintf(stderr, "relay server on %s could not start\n", argv[1]);
    return 1;
  }
  runner::RunUntilSignal([&] { SSRelayServer::DestroyUnusedChannels(server, idle); });
  SSRelayServer::Destroy(server);
  return 0;
}
