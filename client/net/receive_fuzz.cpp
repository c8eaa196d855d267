// Arbitrary bytes from the server after a valid hello, through the real
// receive path on a loopback connection. The first input byte picks the
// mode: bit 0 the in-match dispatcher, bit 1 whether the rest is sent raw or
// cut into bodies (u16 length each) that are framed and scrambled with the
// right seeds, so that the section tables and the handlers are reached too.
#include <cstddef>
#include <cstdint>

#include "client/core/framework/zexception.h"
#include "client/net/clientsocket.h"
#include "client/net/nethost.h"
#include "client/net/hellopeer_support.h"
#include "tools/testserver/core/rawpeer.h"
#include "tools/testserver/core/wire.h"
#include "platform/testing/fuzzreach.h"

namespace {

constexpr std::uint32_t kClientSend = 0x01020304u, kClientRecv = 0xA0B0C0D0u;

class FuzzHost : public CDefaultNetHost {
public:
    bool match = false;
    bool IsMatchRunning() override { return match; }
    bool HasPaneManager() override { return true; }
    int DispatchPacket(std::uint16_t, CInPacket& p) override
    {
        // A message got through the framing and the descrambling.
        FuzzReached();
        // A pane that reads a little of whatever it gets.
        if (p.GetRemaining() >= 1) p.ReadU8();
        return 0;
    }
    int GetGameContextMode() override { return 6; }
};

struct Harness {
    int listenFd = -1;
    std::uint16_t port = 0;
    FuzzHost host;
    CClientSocket socket{&host};

    Harness()
    {
        listenFd = ob2test::ListenLoopback(&port);
        SConnectionSettings s;
        s.helloRetrySleepMs = 1;
        socket.SetSettings(s);
        // Handlers that read the way message handlers do.
        socket.SetHandler(87, [](CInPacket& p) {
            CInPacket section;
            p.ReadCompressedSection(section);
            const std::uint32_t n = section.ReadBoundedCount(4, 2);
            for (std::uint32_t i = 0; i < n; ++i) section.ReadString();
            return 0;
        });
        socket.SetHandler(24, [](CInPacket& p) {
            const std::uint32_t n = p.ReadBoundedCount(2, 6);
            for (std::uint32_t i = 0; i < n; ++i) {
                p.ReadU32();
                p.ReadString();
            }
            return 0;
        });
        socket.SetMatchHandler(12, [](CInPacket& p) { return static_cast<int>(p.ReadU64()); });
    }

    int Connect() { return ConnectToHelloPeer(socket, listenFd, port, kClientSend, kClientRecv); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Harness* h = new Harness;
    if (size < 1) return 0;
    const int peer = h->Connect();
    if (peer < 0) return 0;
    const std::uint8_t mode = data[0];
    h->host.match = mode & 1;
    ob2test::Bytes out;
    if (mode & 2) {
        std::uint32_t seed = kClientRecv;
        for (std::size_t i = 1; i + 2 <= size;) {
            std::size_t n = data[i] | (data[i + 1] << 8);
            i += 2;
            n = std::min(n, size - i);
            ob2test::Bytes body(data + i, data + i + n);
            i += n;
            ob2test::Bytes wire = ob2test::FramePacket(body, seed);
            seed = ob2test::StepSeed(seed);
            out.insert(out.end(), wire.begin(), wire.end());
        }
    } else {
        out.assign(data + 1, data + size);
    }
    if (!out.empty()) ob2test::SendRaw(peer, out.data(), out.size());
    try {
        if (mode & 1)
            h->socket.ReceiveInMatch();
        else
            h->socket.OnReceive(0);
    } catch (const ZException&) {
        // The client's top level ends the client with the lost-connection text.
    }
    h->socket.Close();
    ob2test::ClosePeer(peer);
    return 0;
}
