#pragma once
// What the data managers read of client subsystems that are built
// elsewhere (the shop catalogue's accessory bonuses, the league context).
// Each operation has a default that behaves as if that subsystem held
// nothing; the subsystem installs its own answers when it starts.
#include "client/data/static/statblock.h"

#include <cstdint>

class IDataServices
{
public:
    virtual ~IDataServices() = default;
    // out = base plus the bonus of every worn accessory the catalogue marks
    // usable (14 item codes, 0 an empty slot).
    virtual void AddAccessoryBonusStats(PlayerStatBlock& out, const std::uint32_t* accessories, std::int32_t playerId,
                                        const PlayerStatBlock& base)
    {
        (void)accessories;
        (void)playerId;
        out = base;
    }
    // The player is in the squad list of the user's league context.
    virtual bool IsInLeagueSquad(std::int32_t playerId)
    {
        (void)playerId;
        return false;
    }
};

IDataServices& GetDataServices();
// Null puts the defaults back.
void SetDataServices(IDataServices* services);
