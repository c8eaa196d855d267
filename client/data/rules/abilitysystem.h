#pragma once
// Ability holders (the live bonus one ability gives one player or the
// team), their factory, and CAbilitySystem: the squad players the server
// sends for the deck rules and the holders active decks have handed out.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"
#include "client/data/rules/conditioner.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/deckrecords.h"

#include <cstdint>

class CInPacket;
class CClientSocket;

class AbilityHolderBase : public ZRefCounted
{
public:
    // Both clauses of the ability hold for the context (a clause without
    // a conditioner holds); false for a null context or without ability.
    bool IsSatisfied(const SMatchContext* context) const;
    // The ability carried (a row of the static table, not owned).
    const SAbility* ability = nullptr;
    const COBPermanentData* data = nullptr;
    std::int32_t AbilityId() const { return ability ? ability->id : -1; }
};

// A team-wide holder; no kind of this program is one, but the system keeps
// a list for them.
class CharacterAbilityHolder : public AbilityHolderBase
{
};

class PlayerAbilityHolder : public AbilityHolderBase
{
};

class StatBonusAblilityHolder : public PlayerAbilityHolder
{
public:
    virtual PlayerStatBlock& Yield(PlayerStatBlock& block) const = 0;
};

// The attribute increases of the deck-attribute row named by the value.
class AbilityHolderStat : public StatBonusAblilityHolder
{
public:
    PlayerStatBlock& Yield(PlayerStatBlock& block) const override;
};

class AbilityHolderPositionStat : public StatBonusAblilityHolder
{
public:
    PlayerStatBlock& Yield(PlayerStatBlock& block) const override;
};

class CardBonusAblilityHolder : public PlayerAbilityHolder
{
public:
    // The ability's value cut to 8 bits.
    virtual std::uint8_t Yield() const;
};
class CardBonusAblilityHolderMinimum : public CardBonusAblilityHolder
{
};
class CardBonusAblilityHolderAddition : public CardBonusAblilityHolder
{
};

class PostionAdaptabilityHolder : public PlayerAbilityHolder
{
public:
    virtual float Yield(float adaptability) const = 0;
};
class PostionAdaptabilityHolderMinimum : public PostionAdaptabilityHolder
{
};
class PostionAdaptabilityHolderAddition : public PostionAdaptabilityHolder
{
};
// A negative adaptability becomes 0.
class PostionAdaptabilityHolderMin : public PostionAdaptabilityHolderMinimum
{
public:
    float Yield(float adaptability) const override;
};
class PostionAdaptabilityHolderAdd : public PostionAdaptabilityHolderAddition
{
public:
    float Yield(float adaptability) const override;
};

float FloatMax(float a, float b);
float FloatMin(float a, float b);

using AbilityHolderType = std::int32_t;

class AbilityHolderFactory : public TAutoSingleton<AbilityHolderFactory>
{
public:
    using Creator = AbilityHolderBase* (*)();
    AbilityHolderFactory();
    // A new holder (reference count 0), or null for an unregistered type.
    AbilityHolderBase* Create(AbilityHolderType type) const;

private:
    ZMap<AbilityHolderType, Creator, AbilityHolderType> m_creators;
};

class CAbilitySystem : public TAutoSingleton<CAbilitySystem>
{
public:
    // data: the static data (null: the process's).
    explicit CAbilitySystem(const COBPermanentData* data = nullptr);

    // Message 352: u32 count, then each player's long form; a later player
    // with an id replaces the earlier. A short message throws 38.
    void ReadPlayers(CInPacket& in);
    // A copy; an empty player (logged) for an id never sent.
    OBMMPlayer GetPlayer(std::int32_t id) const;
    void GetAllPlayers(ZList<OBMMPlayer>& out) const;

    void AddPlayerHolder(std::int32_t playerId, PlayerAbilityHolder* holder);
    void AddTeamHolder(CharacterAbilityHolder* holder);
    // The first holder of that ability goes.
    void RemovePlayerHolder(std::int32_t playerId, std::int32_t abilityId);
    void RemoveTeamHolder(std::int32_t abilityId);
    // From the team, or from every player (one holder each).
    void RemoveAbility(std::int32_t abilityId);
    // Every holder goes; the players stay.
    void ClearHolders();

    const ZArray<ZRef<PlayerAbilityHolder>>* FindPlayerHolders(std::int32_t playerId) const
    {
        return m_playerHolders.Lookup(playerId);
    }
    const ZArray<ZRef<CharacterAbilityHolder>>& TeamHolders() const { return m_teamHolders; }
    const ZMap<std::int32_t, OBMMPlayer, std::int32_t>& Players() const { return m_players; }
    const COBPermanentData* Data() const;

private:
    const COBPermanentData* m_data;
    ZMap<std::int32_t, OBMMPlayer, std::int32_t> m_players;
    ZMap<std::int32_t, std::uint8_t, std::int32_t> m_byteMaps[2]; // cleared with the holders, read by nothing
    ZArray<ZRef<CharacterAbilityHolder>> m_teamHolders;
    ZMap<std::int32_t, ZArray<ZRef<PlayerAbilityHolder>>, std::int32_t> m_playerHolders;
};

// Message 352 (the players for the deck rules) and its reply 297 with an
// empty body.
constexpr std::uint16_t kDeckPlayersMessage = 352;
constexpr std::uint16_t kDeckPlayersReply = 297;
void RegisterAbilityHandlers(CClientSocket& socket);
