// ob2testserver: the local game server for the main job and manual runs.
//   ob2testserver [--port N] [--keepalive MS] [--max-recorded N] [--script FILE] [--quiet]
// Serves its clients side by side on 127.0.0.1 until SIGINT or SIGTERM,
// keeping the newest N messages received (4096 by default). With a script
// (screenmessages.h gives its form) each client is sent its messages once
// its hello went out.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tools/testserver/screenmessages.h"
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
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--port" && i + 1 < argc)
            options.port = static_cast<std::uint16_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--keepalive" && i + 1 < argc)
            options.keepAliveMs = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--max-recorded" && i + 1 < argc)
            options.maxRecorded = static_cast<std::size_t>(std::strtoull(argv[++i], nullptr, 10));
        else if (a == "--script" && i + 1 < argc)
            scriptPath = argv[++i];
        else if (a == "--quiet")
            options.log = false;
        else {
            std::fprintf(stderr, "usage: %s [--port N] [--keepalive MS] [--max-recorded N] [--script FILE] [--quiet]\n", argv[0]);
            return 2;
        }
    }
    std::vector<ob2test::ScriptStep> script;
    if (!scriptPath.empty()) {
        std::ifstream f(scriptPath, std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        std::string error;
        auto steps = f ? ob2test::ParseScript(text.str(), error) : std::nullopt;
        if (!steps) {
            std::fprintf(stderr, "ob2testserver: script %s: %s\n", scriptPath.c_str(), f ? error.c_str() : "cannot read");
            return 2;
        }
        script = std::move(*steps);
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
    int hellos = 0;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (script.empty() || server.HellosDelivered() == hellos) continue;
        hellos = server.HellosDelivered();
        for (const ob2test::ScriptStep& step : script) {
            if (step.sleepMs) std::this_thread::sleep_for(std::chrono::milliseconds(step.sleepMs));
            if (step.message) server.Send(*step.message);
        }
        std::printf("[testserver] script sent (%zu steps)\n", script.size());
        std::fflush(stdout);
    }
    server.Stop();
    return 0;
}
