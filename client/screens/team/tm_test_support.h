#pragma once
// Test squads for the team management rules: a team instance built from
// (id, set-0 code, preferred position) rows in team order.
#include "client/data/managers/instantteam.h"
#include "client/ui/panes/paneman.h"

#include <cstdint>
#include <vector>

struct STmTestRow {
    std::uint32_t id = 0;
    std::int16_t code = 33;
    std::uint16_t preferred = 5;
};

inline INSTANTPLAYER& TmTestAdd(INSTANTTEAM& t, STmTestRow const& r)
{
    INSTANTPLAYER p;
    p.PlayerId = r.id;
    for (std::int16_t& c : p.PositionCodes)
        c = r.code;
    p.PositionCode = r.code;
    p.BaseStats.preferredPosition = p.EffectiveStats.preferredPosition = r.preferred;
    ZRef<ZRefCountedDummy<INSTANTPLAYER>> ref = new ZRefCountedDummy<INSTANTPLAYER>(p);
    t.Players.SetAt(static_cast<std::int32_t>(r.id), ref);
    t.Order.Add(static_cast<std::int32_t>(r.id));
    return ref->value;
}

inline ZRef<INSTANTTEAM> TmTestTeam(std::vector<STmTestRow> const& rows)
{
    ZRef<INSTANTTEAM> t = new INSTANTTEAM();
    for (STmTestRow const& r : rows)
        TmTestAdd(*t, r);
    return t;
}

// The popups of a kind open under the root.
template <class T> std::vector<T*> TmOpenPopups()
{
    std::vector<T*> found;
    if (CPane* root = CPaneMan::PublishedRoot())
        root->WalkDepthFirst(false, [&](CPane* pane) {
            if (auto* d = dynamic_cast<T*>(pane))
                found.push_back(d);
            return false;
        });
    return found;
}
