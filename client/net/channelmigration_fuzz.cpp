// Arbitrary bodies of the move answer (6), the re-login answer (5) and the
// lobby entry (11) through their handlers, with every switch that adds
// fields on. The first byte picks the message. An address in a move answer
// is pointed at a closed loopback port so that nothing leaves the machine.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/core/framework/zexception.h"
#include "client/net/channelmigration.h"
#include "client/net/nethost.h"
#include "platform/testing/fuzzreach.h"

namespace {

class FuzzHost : public IChannelMigrationHost {
public:
    explicit FuzzHost(CClientSocket& s) : socket(s) {}
    CClientSocket& Socket() override { return socket; }
    bool IsFeatureOn(int) override { return true; }
    bool HasTeamRecord() override { return true; }
    void ReadFormationRecords(CInPacket& in) override
    {
        const std::uint32_t n = in.ReadBoundedCount(4, 88);
        std::uint8_t record[88];
        for (std::uint32_t i = 0; i < n; ++i) in.ReadBytes(record, sizeof record);
    }
    void ReadSquadPlayers(CInPacket& in, std::uint8_t count) override
    {
        for (std::uint8_t i = 0; i < count; ++i) in.ReadU32();
    }
    void ReadUserData(CInPacket& in) override { in.ReadString(); }
    void ReadDailyStamp(CInPacket& in) override
    {
        std::uint8_t stamp[67];
        in.ReadBytes(stamp, sizeof stamp);
    }
    CClientSocket& socket;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    static CDefaultNetHost netHost;
    static SConnectionSettings settings = [] {
        SConnectionSettings s;
        s.connectTimeoutMs = 200;
        s.helloRetrySleepMs = 1;
        return s;
    }();
    static CClientSocket socket(&netHost, settings);
    static FuzzHost host(socket);
    CChannelMigration* m = CChannelMigration::GetInstance();
    m->SetHost(&host);
    m->Reset();
    MoveRooms() = {};
    std::vector<std::uint8_t> body(data + 1, data + size);
    if (data[0] % 3 == 0 && body.size() >= 17 && body[0] != 0) {
        body[3] = 0;  // port 1, big-endian
        body[4] = 1;
        body[5] = 127;
        body[6] = 0;
        body[7] = 0;
        body[8] = 1;
    }
    CInPacket in = CInPacket::FromPayload(body.data(), body.size());
    try {
        switch (data[0] % 3) {
        case 0: m->OnMoveResult(in); break;
        case 1: m->OnLoginResult(in); break;
        default: m->OnChannelList(in); break;
        }
        FuzzReached();
    } catch (const ZException&) {
        // A short body is the connection's error 38.
    }
    socket.Close();
    return 0;
}
