// The computer team as the league context message carries it.
#include "client/data/static/leaguerecords.h"

#include "client/net/packet.h"

void OBMMComTeam::Read(CInPacket& in)
{
    players.RemoveAll();
    teamId = static_cast<std::int32_t>(in.ReadU32());
    in.ReadBytes(tactics, sizeof tactics);
    const std::uint32_t n = in.ReadBoundedCount(1, sizeof(OBMMComPlayer));
    for (std::uint32_t i = 0; i < n; ++i) {
        OBMMComPlayer p;
        in.ReadBytes(p.bytes, sizeof p.bytes);
        AppendComPlayer(*this, p);
    }
}

void AppendComPlayer(OBMMComTeam& team, const OBMMComPlayer& player)
{
    team.players.AddTail(player);
}
