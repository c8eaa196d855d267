// peerwire-hpmain TCP_ADDRESS:PORT UDP_ADDRESS:PORT: the main hole-punching
// server, listening for connectors' TCP links and reading their UDP probes.
#include "tools/peerwire-servers/runner.h"

int main(int argc, char** argv) {
  return runner::RunHolepunching(argc, argv, true, "peerwire-hpmain TCP_ADDRESS:PORT UDP_ADDRESS:PORT");
}
