// ob2testserver: the local game server for the main job and manual runs.
//   ob2testserver [--port N] [--keepalive MS] [--max-recorded N] [--quiet]
// Serves its clients side by side on 127.0.0.1 until SIGINT or SIGTERM,
// keeping the newest N messages received (4096 by default).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tools/testserver/testserver.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv)
{
    ob2test::ServerOptions options;
    options.log = true;
    options.keepAliveMs = 20000;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--port" && i + 1 < argc)
            options.port = static_cast<std::uint16_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--keepalive" && i + 1 < argc)
            options.keepAliveMs = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--max-recorded" && i + 1 < argc)
            options.maxRecorded = static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
        else if (a == "--quiet")
            options.log = false;
        else {
            std::fprintf(stderr, "usage: %s [--port N] [--keepalive MS] [--max-recorded N] [--quiet]\n", argv[0]);
            return 2;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    ob2test::TestServer server(options);
    if (!server.Start()) {
        std::fprintf(stderr, "ob2testserver: cannot listen on port %u\n", unsigned(options.port));
        return 1;
    }
    std::printf("ob2testserver: port %u\n", unsigned(server.Port()));
    std::fflush(stdout);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Stop();
    return 0;
}
