// peerwire-hpsub MAIN_TCP_ADDRESS:PORT UDP_ADDRESS:PORT: the sub hole-punching
// server, reporting the ports its UDP probes come from to the main server.
// When a report cannot be sent it reconnects to PEERWIRE_HP_FALLBACK_MAIN
// ("address[:port]"; the main server's address and port 19190 by default).
#include "tools/peerwire-servers/runner.h"

int main(int argc, char** argv) {
  return runner::RunHolepunching(argc, argv, false, "peerwire-hpsub MAIN_TCP_ADDRESS:PORT UDP_ADDRESS:PORT");
}
