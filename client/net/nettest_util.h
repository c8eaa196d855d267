#pragma once
// Test doubles and helpers shared by the connection's tests.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/core/app/clientapp.h"
#include "client/core/framework/zexception.h"
#include "client/net/clientsocket.h"
#include "client/net/nethost.h"
#include "client/net/packet.h"
#include "tools/testserver/core/testserver.h"

namespace nettest {

struct PaneOffer {
    std::uint16_t id;
    std::uint32_t readPos;
    std::vector<std::uint8_t> rest;  // the bytes from the read position on
};

// Stands in for the match bridge, the string table, the pane manager and the
// game context, and records what the connection asked of them.
class FakeHost : public CDefaultNetHost {
public:
    bool matchRunning = false;
    bool panes = true;
    int paneAnswer = 0;
    int gameMode = 0;
    std::vector<PaneOffer> offers;
    std::vector<std::pair<std::u16string, std::uint32_t>> matchTexts;
    std::vector<std::uint32_t> removedUsers;
    std::vector<std::string> logs;
    std::vector<int> randomPicks;  // returned in turn, then 0

    bool IsMatchRunning() override { return matchRunning; }
    void ShowTextInMatch(const std::u16string& t, std::uint32_t ms) override { matchTexts.emplace_back(t, ms); }
    std::u16string Localize(const std::u16string& text) override { return u"<" + text + u">"; }
    bool HasPaneManager() override { return panes; }
    int DispatchPacket(std::uint16_t id, CInPacket& p) override
    {
        PaneOffer o{id, p.GetReadPos(), {}};
        o.rest.assign(p.GetData() + p.GetReadPos(), p.GetData() + p.GetReceivedLength());
        offers.push_back(std::move(o));
        return paneAnswer;
    }
    int GetGameContextMode() override { return gameMode; }
    void RemoveGameContextUser(std::uint32_t serial) override { removedUsers.push_back(serial); }
    int RandomInRange(int range, int base) override
    {
        if (randomPicks.empty()) return base;
        int v = randomPicks.front();
        randomPicks.erase(randomPicks.begin());
        return base + v;
    }
    void Log(int level, const std::string& line) override { logs.push_back(line); }
};

inline ws::SOCKADDR_IN Loopback(std::uint16_t port) { return ws::MakeAddress("127.0.0.1", port); }

// The hello's wait budget stays the program's (40 would-block receives);
// each wait is short, but the 2 s they add up to leave the test server's
// thread time to answer on a machine many times over-committed.
inline SConnectionSettings FastSettings()
{
    SConnectionSettings s;
    s.helloRetrySleepMs = 50;
    s.connectTimeoutMs = 2000;
    return s;
}

// Runs the main loop's network step (the application core's own) until
// `done` holds or the time is up.
// A ZException that leaves the connection is returned (the client's top
// level would end the client with it).
inline std::optional<std::uint32_t> Pump(CClientSocket& socket, const std::function<bool()>& done,
                                         std::chrono::milliseconds timeout = std::chrono::milliseconds(10000))
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    try {
        while (!done() && std::chrono::steady_clock::now() < until) {
            if (!socket.GetNetworkEvent()) break;
            RunNetworkStep(socket);
        }
    } catch (const ZException& e) {
        return e.GetCode();
    }
    return std::nullopt;
}

// Builds an incoming packet that reads like a received one.
inline CInPacket Incoming(const CSendPacket& p) { return CInPacket(p); }

}  // namespace nettest
