// peerwire-hpmain TCP_ADDRESS:PORT UDP_ADDRESS:PORT: the main hole-punching
// server, listening for connectors' TCP links and reading their UDP probes.
#include "peerwire/api/peerwire.h"
#include "tools/peerwire-servers/runner.h"

int main(int argc, char** argv) {
  const char* usage = "peerwire-hpmain TCP_ADDRESS:PORT UDP_ADDRESS:PORT";
  if (argc != 3) runner::Usage(usage);
  SSHolepunching::PEERWIRE_SERVER_CONFIG cfg{};
  if (!runner::ParseEndpoint(argv[1], cfg.tcpAddress, cfg.tcpPort) ||
      !runner::ParseEndpoint(argv[2], cfg.udpAddress, cfg.udpPort))
    runner::Usage(usage);
  cfg.mainFlag = 1;
  cfg.acceptCount = 8;
  void* server = nullptr;
  if (SSHolepunching::Create(&server, cfg) != 1) {
    std::fprintf(stderr, "main hole-punching server could not start\n");
    return 1;
  }
  runner::RunUntilSignal([] {});
  SSHolepunching::Destroy(server);
  return 0;
}
