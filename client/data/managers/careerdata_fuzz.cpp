// The career readers on arbitrary message bytes: the league context (then
// its repair, restores and queries), the world-cup status and PvE season
// (then the PvE restore) and message 87. Each reads or throws ZException,
// never past the message, and what it read is safe to restore and query.
#include "client/core/framework/zexception.h"
#include "client/data/managers/careertest_world.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/worldcup.h"
#include "client/net/packet.h"

#include <cstdint>
#include "platform/testing/fuzzreach.h"

namespace {

// Feeds one input to one career reader, chosen by the first byte, and then runs restores and
// queries on the result. The remaining bytes are the message payload. The context, PvE and
// user-state branches catch a failed read themselves, so their queries also run on half-filled
// data. The static store is built once and shared by all runs, and so are the team table and
// reward of the PvE branch, which carry state from one input to the next.
CareerWorld& World()
{
    static CareerWorld w;
    return w;
}

void QueryContext(COBLeagueContext& c, const COBPermanentData* data)
{
    c.RestoreLeague(data);
    RestoreCupSeason(c, data);
    c.BuildAFCTeamTable(data);
    RestoreAFCSeason(c, data);
    c.HasNoAFCMatch();
    // Rounds start at -1, and the tactic sets below do too, so the queries must cope with an index
    // below their range.
    for (std::int32_t r = -1; r < 6; ++r) {
        c.BuildCupGroupTable(r);
        c.GetCupTieRank(r, 0, c.GetTeamId());
        c.GetCupTeamPlacement(0, c.GetTeamId(), r);
    }
    c.IsUserInCurrentRound();
    c.IsSeasonOver();
    c.GetTeamRank(c.GetTeamId());
    c.GetAverageRating(40, true);
    std::int32_t goals;
    std::uint32_t scorer;
    c.GetTopScorer(&goals, &scorer);
    for (const OBMMPlayer& p : c.m_squad)
        for (int set = -1; set < 13; ++set) {
            std::uint32_t a, b;
            c.GetTacticSlotValues(set, p.playerId, a, b, data);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    // Without this test data[0] would read past an empty input, and size - 1 would wrap to a huge
    // length.
    if (size == 0)
        return 0;
    CInPacket in = CInPacket::FromPayload(data + 1, size - 1);
    try {
        // This bit is tested before the remainder, so it overrides the switch. Byte 24 takes this
        // branch with the read flag on, byte 4 gives case 0 with its flag on, and byte 5 gives
        // case 1.
        if (data[0] & 8) {
            // The user state's road: a fresh context, its check and
            // restores, the trade record, the cup schedule and the round.
            static CLeagueContextSource source(World().data.get(), [] { return false; });
            CMyInfo info;
            info.m_league = &source;
            try {
                info.ReadLeagueContext(in, data[0] & 16);
                FuzzReached();
            } catch (const ZException&) {
            }
            info.GetCurrentRoundIndex();
            info.GetItemCounterDigit(610200);
            OBPlayerLeagueRecord record;
            info.GetPlayerLeagueRecord(1, record);
            return 0;
        }
        switch (data[0] % 4) {
        case 0: {
            COBLeagueContext c;
            try {
                c.Read(in, data[0] & 4, World().data.get());
                FuzzReached();
            } catch (const ZException&) {
            }
            QueryContext(c, World().data.get());
            c.CountReturnedTrainees(SYSTEMTIME {});
            break;
        }
        case 1: {
            // There is no inner catch here, so a failed read goes to the outer one and the target
            // score is not asked for.
            CWorldCupRewardInfo reward;
            ReadWorldCupStatus(in, reward);
            FuzzReached();
            GetWorldCupPvpTargetScore(reward);
            break;
        }
        case 2: {
            static CWorldCupTeamData teams(u"1|1|1|1|1\r\n2|2|2|0|1\r\n");
            // Static because the static team table keeps a pointer to it between runs.
            static CWorldCupRewardInfo reward;
            teams.m_reward = &reward;
            try {
                ReadWorldCupPveSeason(teams, in);
                FuzzReached();
            } catch (const ZException&) {
            }
            RestoreWorldcupPveSeason(teams, 1, World().data.get());
            teams.BuildWorldCupPveGroupTable(reward.m_status.pveRound);
            teams.HasNoWorldCupPveMatch();
            teams.FindWorldCupPveTeamGroup(1);
            break;
        }
        case 3: {
            CItemExList list;
            list.Read(in);
            FuzzReached();
            list.FindOwnedAlternative(1, [](std::uint32_t) { return true; });
            break;
        }
        }
    } catch (const ZException&) {
    }
    return 0;
}
