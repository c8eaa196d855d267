#pragma once
// The test server's co-op room read into the game context as the waiting
// room reads it, and static data with the formation its opposing leader
// plays (3, a 4-4-2) and the group's (1), for the match entry tests and screen grabs.
#include "client/bridge/gamecontext.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/rooms/waitingroom.h"
#include "tools/testserver/rooms/roomroad.h"

#include <algorithm>
#include <iterator>
#include <memory>

inline void ReadSampleCoopRoom(CWaitingRoomModel& model, CGameContext& ctx, long localUser,
                               std::u16string const& localName)
{
    ctx.RemoveAllUsers();
    ctx.Reset();
    ctx.SetLocalUsn(localUser);
    for (ob2test::OutMessage const& m : ob2test::MakeCoopRoom(static_cast<std::uint32_t>(localUser), localName)) {
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        const int id = in.ReadU16();
        if (id == 49)
            model.ReadRoomInfo(in, ctx);
        else if (id == 48 && in.ReadU8() == 1)
            model.ReadUserAdd(in, ctx);
        else if (id == 52)
            model.ReadUserState(in, ctx);
    }
}

inline std::unique_ptr<COBPermanentData> SampleCoopFormationData()
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto data = std::make_unique<COBPermanentData>(std::move(setup));
    OBFormation f;
    f.name = ZXStringW(u"4-4-2");
    const std::int16_t codes[11] = {0, 4, 5, 6, 15, 16, 17, 18, 19, 29, 31};
    std::copy(std::begin(codes), std::end(codes), f.positions);
    data->m_formations.SetAt(3, f);
    // The local user's and the partner's formation 1, a 4-3-3.
    f.name = ZXStringW(u"4-3-3");
    const std::int16_t own[11] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30};
    std::copy(std::begin(own), std::end(own), f.positions);
    data->m_formations.SetAt(1, f);
    return data;
}
