#pragma once
// The data services the career data answers: accessory bonuses from the
// shop catalogue's accessories and the league squad test from the league
// context.
#include "client/data/managers/dataservices.h"
#include "client/data/managers/squadcheck.h"

#include <functional>

class CShop;
class COBLeagueContext;
class COBPermanentData;
class CLeagueContextSource;

// The accessory stats of the catalogue's accessory of an item code (the
// stat rules read the flags and the 23 bonuses; the kind is not among the
// catalogue's fields, so lookups made here report kind 0).
AccessoryLookup ShopAccessoryLookup(const CShop& shop);

class CCareerDataServices : public IDataServices
{
public:
    CCareerDataServices(const CShop& shop, const COBLeagueContext& league, const COBPermanentData* data = nullptr);
    // The league context the source holds at each question (none before
    // the first is read).
    CCareerDataServices(const CShop& shop, const CLeagueContextSource& league, const COBPermanentData* data = nullptr);
    void AddAccessoryBonusStats(PlayerStatBlock& out, const std::uint32_t* accessories, std::int32_t playerId,
                                const PlayerStatBlock& base) override;
    bool IsInLeagueSquad(std::int32_t playerId) override;

private:
    const CShop& m_shop;
    std::function<const COBLeagueContext*()> m_league;
    const COBPermanentData* m_data;
};
