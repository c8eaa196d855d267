// Reply 3 from the server after a valid hello, through the real receive
// path on a loopback connection into the reply's reader. The first input
// byte picks the reply's switches (bits 0 to 4) and the form of the rest
// (bit 5): either the reply's fields after its id, sent as they are, or
// edits of the sample account's well-formed reply (u16 position, u8 value
// each; a position past the end cuts the reply there), so that the reader
// is reached section by section.
#include "client/core/app/pcroom.h"
#include "client/core/app/testsupport_test.h"
#include "client/core/framework/zexception.h"
#include "client/net/clientsocket.h"
#include "client/net/nethost.h"
#include "client/net/hellopeer_support.h"
#include "client/screens/login/loginmessages.h"
#include "platform/testing/sourcedir.h"
#include "tools/testserver/login/loginroad.h"
#include "tools/testserver/core/rawpeer.h"
#include "tools/testserver/core/wire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include "platform/testing/fuzzreach.h"

namespace {

constexpr std::uint32_t kClientSend = 0x01020304u, kClientRecv = 0xA0B0C0D0u;

struct SFuzzSwitches : ILoginReplyReaders {
    std::uint8_t bits = 0;
    bool IsFeatureOn(int feature) override
    {
        switch (feature) {
        case 3:
        case 4: return bits & 1;
        case 35: return bits & 2;
        case 22: return bits & 4;
        case 24: return bits & 8;
        default: return false;
        }
    }
    // Bit 4: a nation whose reply holds the PC-room section (4) or one
    // whose reply does not (0).
    int Nation() override { return bits & 16 ? 4 : 0; }
};

class FuzzHost : public CDefaultNetHost {
public:
    SFuzzSwitches readers;
    bool HasPaneManager() override { return true; }
    int DispatchPacket(std::uint16_t id, CInPacket& p) override
    {
        if (id != kLoginMessage || p.ReadU8() != 0)
            return 0;
        SLoginSession session;
        ReadLoginReplyBody(p, readers, session);
        return 0;
    }
};

struct Harness {
    // A program folder with a Korean region: the options section reads the
    // nation code through it.
    TestProgramFolder folder {"loginreplyfuzz"};
    int listenFd = -1;
    std::uint16_t port = 0;
    FuzzHost host;
    CClientSocket socket {&host};
    std::optional<ob2test::Account> account;

    Harness()
    {
        folder.Region("DAK", {{"cfg/nationality.xml", Nationality("korea")}});
        // What the reply's owners write (options, the catalogue cache) goes
        // to the run's own folder.
        setenv("XDG_DATA_HOME", (folder.dir / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder.dir / "config").c_str(), 1);
        // The reply starts the sound output: the silent driver, so that no
        // sound server's client leaves a folder of its own behind.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        listenFd = ob2test::ListenLoopback(&port);
        SConnectionSettings s;
        s.helloRetrySleepMs = 1;
        socket.SetSettings(s);
        std::string error;
        account = ob2test::LoadAccount((TestSourceDir() / "data/sample/server/account.xml").string(), error);
    }

    int Connect() { return ConnectToHelloPeer(socket, listenFd, port, kClientSend, kClientRecv); }

    ob2test::OutMessage Reply(const std::uint8_t* data, std::size_t size, std::uint8_t bits)
    {
        if (!(bits & 32) || !account) {
            ob2test::OutMessage m = ob2test::OutMessage::Make(kLoginMessage);
            m.payload.insert(m.payload.end(), data, data + size);
            return m;
        }
        ob2test::LoginSwitches sw;
        sw.regional = bits & 1;
        sw.leaderBoard = bits & 2;
        sw.webNotice = bits & 4;
        sw.text24 = bits & 8;
        sw.pcRoomKind2 = GetPCRoomMode(host.readers.Nation()) == 2;
        ob2test::OutMessage m = ob2test::BuildLoginReply(*account, sw);
        for (std::size_t i = 0; i + 3 <= size; i += 3) {
            const std::size_t at = data[i] | data[i + 1] << 8;
            if (at >= m.payload.size()) {
                // Cut, keeping the id and the sections that still fit.
                m.payload.resize(std::max<std::size_t>(2, at % m.payload.size()));
                std::erase_if(m.sections, [&m](auto const& s) { return s.at + s.packed > m.payload.size(); });
                break;
            }
            if (at >= 2)
                m.payload[at] = data[i + 2];
        }
        return m;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Harness h;
    // One connection serves input after input while the client keeps it;
    // each packet takes the next seed of the direction.
    static int peer = -1;
    static std::uint32_t seed = kClientRecv;
    if (size < 1)
        return 0;
    h.host.readers.bits = data[0];
    const ob2test::OutMessage reply = h.Reply(data + 1, size - 1, data[0]);
    if (peer < 0) {
        peer = h.Connect();
        seed = kClientRecv;
        if (peer < 0)
            return 0;
    }
    const ob2test::Bytes wire = ob2test::FramePacket(ob2test::BuildBody(reply), seed);
    seed = ob2test::StepSeed(seed);
    ob2test::SendRaw(peer, wire.data(), wire.size());
    try {
        h.socket.OnReceive(0);
        FuzzReached();
        return 0;
    } catch (const ZException&) {
        // The client's top level ends the client with the lost-connection
        // text; the next input connects again.
    }
    h.socket.Close();
    ob2test::ClosePeer(peer);
    peer = -1;
    return 0;
}
