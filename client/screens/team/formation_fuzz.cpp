// The formation screen's readers of server bytes on arbitrary bodies: the
// team-edit reply (64, every sub-code), the item pool (89), the player
// replies (167), the training return (340) and report (341) and the item
// results, on a screen
// over a small squad: each reads or stops at a short body, never past its
// bytes, and no count reserves more than the body holds.
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/static/permanentdata_test_support.h"
#include "client/net/packet.h"
#include "client/screens/team/parts/formationitems.h"
#include "client/screens/team/formationmain.h"
#include "client/ui/panes/timerman.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    // The static store the client loads at start-up, empty: the player
    // replies' renewal prices look it up, and one made on demand would look
    // for the region's packs, find none here and end the process.
    static const auto store = EmptyTestPermanentData();
    static ZRef<INSTANTTEAM> team;
    static COBLeagueContext league;
    static bool ready = false;
    if (!ready) {
        SetFormationSendSink([](CPane*, CSendPacket const&, int, int) {});
        SetFormationRefusalSink([](std::u16string const&) {});
        ready = true;
    }
    team = new INSTANTTEAM();
    league.m_squad.RemoveAll();
    for (std::uint32_t id = 1; id <= 4; ++id) {
        auto* holder = new ZRefCountedDummy<INSTANTPLAYER>();
        holder->value.PlayerId = id;
        for (std::int16_t& c : holder->value.PositionCodes)
            c = static_cast<std::int16_t>(id == 4 ? 32 : id);
        team->Players.SetAt(static_cast<std::int32_t>(id), ZRef<ZRefCountedDummy<INSTANTPLAYER>>(holder));
        team->Order.Add(static_cast<std::int32_t>(id));
        OBMMPlayer m;
        m.playerId = id;
        league.m_squad.AddTail(m);
    }
    SFormationWorld w;
    w.team = [] { return team.get(); };
    w.league = [] { return &league; };
    w.tell = [](std::u16string const&) {};
    w.ask = [](std::u16string const&) { return true; };
    {
        CTeamFormationMain main(w);
        // The team-edit reply, the item pool, the player replies (167), the
        // training return and report.
        for (int type : {int(kFormationEditReply), 89, 167, int(kTrainingReturnReply), int(kTrainingReportMessage)}) {
            CInPacket in = CInPacket::FromPayload(data, size);
            main.OnPacket(type, in);
            // The reply's reader took its first field.
            if (in.GetRemaining() < size)
                FuzzReached();
        }
        for (int code : {int(kItemInjuryCure), int(kItemStaminaAll), int(kItemConditionAll)}) {
            CInPacket item = CInPacket::FromPayload(data, size);
            main.ApplyItemResult(code, item);
        }
    }
    delete CTimerMan::Published();
    return 0;
}
