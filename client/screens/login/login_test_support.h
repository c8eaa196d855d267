#pragma once
// Shared by the log-in screens' tests: a connection that records what the
// screen sends (the options' own message 118 left out).
#include "client/core/app/services.h"

#include <cstdint>
#include <vector>

class CRecordingConnection : public IClientConnection {
public:
    struct SSent {
        WORD id;
        std::vector<std::uint8_t> fields;
    };
    ws::SOCKET GetSocket() const override { return ws::SOCKET(~0ull); }
    ws::WSAEVENT GetNetworkEvent() const override { return nullptr; }
    void OnReceive(int) override {}
    void FlushSendQueue() override {}
    void Disconnect() override {}
    void ProcessReceived(int) override {}
    int Close() override { return 0; }
    // The options sent back (118) when the file's differ from the server's
    // are the options' own business.
    void SendMessage(WORD id, void const* data, size_t n) override
    {
        if (id == 118)
            return;
        auto p = static_cast<std::uint8_t const*>(data);
        sent.push_back({id, std::vector<std::uint8_t>(p, p + n)});
    }
    std::vector<WORD> Ids() const
    {
        std::vector<WORD> ids;
        for (auto const& s : sent)
            ids.push_back(s.id);
        return ids;
    }
    std::vector<SSent> sent;
};
