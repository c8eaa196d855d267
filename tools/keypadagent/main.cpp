// The stand-in keypad verifier: listens on the local user's channel of the
// keypad and answers each request with the next line of its reply file
// ("-" answers nothing, so the client's wait runs out), until it is ended.
// It logs that a request came, never what it carried.
//   ob2keypadagent REPLIES
#include "client/ui/common/keypadverifier.h"
#include "platform/ipc/localchannel.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;
void Stop(int) { g_stop = 1; }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ob2keypadagent REPLIES\n");
        return 2;
    }
    std::vector<std::string> replies;
    std::ifstream in(argv[1]);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            replies.push_back(line);
    if (!in.eof() && replies.empty()) {
        std::fprintf(stderr, "ob2keypadagent: cannot read %s\n", argv[1]);
        return 2;
    }
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    platform::LocalChannel listener;
    if (!listener.Listen(kKeypadChannelName)) {
        std::fprintf(stderr, "ob2keypadagent: cannot listen on the local channel\n");
        return 1;
    }
    std::printf("[keypadagent] listening\n");
    std::fflush(stdout);
    const std::string prefix = std::string(kKeypadRequestName) + "=";
    std::size_t next = 0;
    while (!g_stop) {
        platform::LocalChannel c = listener.Accept(200);
        if (!c.IsOpen())
            continue;
        std::string request;
        char buffer[256];
        bool timedOut = false;
        while (request.find('\n') == std::string::npos && request.size() < 4096) {
            const int n = c.Receive(buffer, sizeof buffer, 2000, &timedOut);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        const bool wellFormed = request.compare(0, prefix.size(), prefix) == 0 && request.back() == '\n';
        std::fill(request.begin(), request.end(), '\0');
        const std::string reply = next < replies.size() ? replies[next] : "-";
        ++next;
        std::printf("[keypadagent] request %zu %s, %s\n", next, wellFormed ? "read" : "malformed",
                    reply == "-" ? "no answer" : "answered");
        std::fflush(stdout);
        if (!wellFormed)
            continue;
        if (reply != "-") {
            c.Send(reply + "\n");
            continue;
        }
        // Silence: keep the request open until the client gives up.
        while (!g_stop && c.Receive(buffer, sizeof buffer, 200, &timedOut) == 0 && timedOut) {
        }
    }
    return 0;
}
