#pragma once
// The team query's reply (41) as the test server writes it, for the card
// transfer tests: a team with its uniform cards and extra card slots.
#include "client/data/static/features.h"
#include "client/net/packet.h"
#include "tools/testserver/core/handlermessages.h"
#include "tools/testserver/core/userrecords.h"

#include <cstdint>
#include <vector>

// Hands the reply to the view as the panes get it (the id read).
template <class View>
void DeliverTeamQueryReply(View& view, std::uint32_t team, std::vector<ob2test::CardRecord> const& cards,
                           std::uint32_t extraSlots)
{
    ob2test::UserTeamInfo u;
    u.profile.serial = team;
    u.value = extraSlots;
    u.cards = cards;
    ob2test::OutMessage m = ob2test::MakeUserTeamInfo(u, IsFeatureOn(36), IsFeatureOn(46), IsFeatureOn(52));
    CSendPacket p;
    p.Init(-1);
    p.WriteBytes(m.payload.data(), static_cast<std::uint32_t>(m.payload.size()));
    CInPacket in(p);
    in.ReadU16();
    view.OnPacket(41, in);
}
