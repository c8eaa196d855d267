// The career data's answers to the data services.
#include "client/data/managers/careerservices.h"

#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/shop.h"

#include <algorithm>
#include <memory>

// Answers the stat rules' accessory questions from the shop catalogue and the squad question from
// a league context. Both constructors reduce the league to a function asked at each question, so a
// context that the source reads later is seen without rebuilding the services. The shop, league
// and static data are held by reference or pointer and must outlive them.
AccessoryLookup ShopAccessoryLookup(const CShop& shop)
{
    // The stats are converted once per lookup and kept with the function.
    auto last = std::make_shared<SAccessoryStats>();
    // Each call overwrites the one shared buffer, also across copies of the function, so a result
    // must be used before the next lookup.
    return [&shop, last](std::uint32_t itemCode) -> const SAccessoryStats* {
        const OBAccessoryItemInfo* a = shop.FindAccessoryInfo(static_cast<std::int32_t>(itemCode));
        if (!a)
            return nullptr;
        *last = SAccessoryStats {};
        last->raise = a->raise;
        last->limit = a->limit;
        std::copy(a->values, a->values + kBonusAttributes, last->bonus);
        return last.get();
    };
}

CCareerDataServices::CCareerDataServices(const CShop& shop, const COBLeagueContext& league, const COBPermanentData* data)
    : m_shop(shop), m_league([&league] { return &league; }), m_data(data)
{
}

CCareerDataServices::CCareerDataServices(const CShop& shop, const CLeagueContextSource& league,
                                         const COBPermanentData* data)
    : m_shop(shop), m_league([&league] { return league.GetContext().get(); }), m_data(data)
{
}

void CCareerDataServices::AddAccessoryBonusStats(PlayerStatBlock& out, const std::uint32_t* accessories,
                                                 std::int32_t playerId, const PlayerStatBlock& base)
{
    std::uint32_t items[kWornItems];
    // Works on a copy, which leaves the caller's array untouched.
    std::copy(accessories, accessories + kWornItems, items);
    OBMMPlayer player;
    player.playerId = static_cast<std::uint32_t>(playerId);
    ::AddAccessoryBonusStats(out, items, player, base, ShopAccessoryLookup(m_shop), StaticAttributeCaps(m_data));
}

bool CCareerDataServices::IsInLeagueSquad(std::int32_t playerId)
{
    const COBLeagueContext* league = m_league();
    // With no context read yet, nobody is in the squad.
    return league && league->FindPlayer(static_cast<std::uint32_t>(playerId)) != nullptr;
}
