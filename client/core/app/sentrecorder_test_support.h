#pragma once
// Shared by the tests that read what the client sends: a connection that
// records each message's id and body instead of sending it.
#include "client/core/app/services.h"

#include <cstdint>
#include <vector>

class CSentRecorder : public IClientConnection {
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
    void SendMessage(WORD id, void const* data, size_t n) override
    {
        if (Ignores(id))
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
    // A message's id and body as on the wire: u16 id, then the body.
    std::vector<std::uint8_t> Wire(std::size_t i) const
    {
        std::vector<std::uint8_t> b {static_cast<std::uint8_t>(sent[i].id), static_cast<std::uint8_t>(sent[i].id >> 8)};
        b.insert(b.end(), sent[i].fields.begin(), sent[i].fields.end());
        return b;
    }
    std::vector<SSent> sent;

protected:
    virtual bool Ignores(WORD) const { return false; }
};
