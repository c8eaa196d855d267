// peerwire-hpsub MAIN_TCP_ADDRESS:PORT UDP_ADDRESS:PORT: the sub hole-punching
// server, reporting the ports its UDP probes come from to the main server.
#include "tools/peerwire-servers/runner.h"

int main(int argc, char** argv) {
  return runner::RunHolepunching(argc, argv, false, "peerwire-hpsub MAIN_TCP_ADDRESS:PORT UDP_ADDRESS:PORT");
}
