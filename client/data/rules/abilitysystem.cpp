/*
 * Makes ability holders from a numeric type, tests their clauses, works out the bonus they yield
 * and keeps them in one list per player and one for the team. A holder comes from the factory
 * without ability or data, and the caller must set both before its clauses or attribute increases
 * can be looked up. The squad players are a separate store, refilled by message 352 and untouched
 * when the holders are cleared.
 */
#include "client/data/rules/abilitysystem.h"

#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/net/clientsocket.h"
#include "client/net/packet.h"

#include <algorithm>

bool AbilityHolderBase::IsSatisfied(const SMatchContext* context) const
{
    if (!context || !ability)
        return false;
    // Both clauses are always asked.
    const bool a = CheckAbilityClause(ability->clauseA, context, data);
    const bool b = CheckAbilityClause(ability->clauseB, context, data);
    return a && b;
}

PlayerStatBlock& AbilityHolderStat::Yield(PlayerStatBlock& block) const
{
    // Cleared before the look-up, so a missing row gives a default block and not the caller's old
    // values. The increases are cut to 16 bits: 70000 becomes 4464.
    block = PlayerStatBlock {};
    const STrainingAttrUp* up = ability && data ? data->FindDeckAttr(ability->value) : nullptr;
    if (up)
        for (int i = 0; i < STrainingAttrUp::kAttributes; ++i)
            block.attr[i] = static_cast<std::int16_t>(up->increases[i]);
    return block;
}

PlayerStatBlock& AbilityHolderPositionStat::Yield(PlayerStatBlock& block) const
{
    block = PlayerStatBlock {};
    return block;
}

std::uint8_t CardBonusAblilityHolder::Yield() const
{
    // Keeps the low 8 bits: 500 (0x1F4) yields 244 (0xF4).
    return ability ? static_cast<std::uint8_t>(ability->value) : 0;
}

// A comparison with NaN is false, so the first argument is returned. With 0.0f first, as in the
// call below, a NaN adaptability becomes 0.
float FloatMax(float a, float b) { return a < b ? b : a; }
float FloatMin(float a, float b) { return b < a ? b : a; }

float PostionAdaptabilityHolderMin::Yield(float adaptability) const { return FloatMax(0.0f, adaptability); }
float PostionAdaptabilityHolderAdd::Yield(float) const { return 0.0f; }

namespace {

template <class T>
AbilityHolderBase* MakeHolder()
{
    // Nothing owns the new object yet; the first ZRef that takes it does.
    return new T;
}

} // namespace

AbilityHolderFactory::AbilityHolderFactory()
{
    const std::pair<AbilityHolderType, Creator> table[] = {
        {24, &MakeHolder<AbilityHolderStat>},
        {25, &MakeHolder<AbilityHolderPositionStat>},
        {69, &MakeHolder<PostionAdaptabilityHolderAdd>},
        {68, &MakeHolder<PostionAdaptabilityHolderMin>},
        {15, &MakeHolder<CardBonusAblilityHolderMinimum>},
        {14, &MakeHolder<CardBonusAblilityHolderAddition>},
    };
    for (const auto& [type, create] : table)
        m_creators.SetAt(type, create);
}

AbilityHolderBase* AbilityHolderFactory::Create(AbilityHolderType type) const
{
    const Creator* create = m_creators.Lookup(type);
    return create ? (*create)() : nullptr;
}

CAbilitySystem::CAbilitySystem(const COBPermanentData* data) : m_data(data) {}

// Decided at each call, so static data published after this system was built is still found.
const COBPermanentData* CAbilitySystem::Data() const { return m_data ? m_data : COBPermanentData::Published(); }

void CAbilitySystem::ReadPlayers(CInPacket& in)
{
    // Emptied before the count is checked: a refused count leaves no players, and a message that
    // breaks off later leaves those read so far.
    m_players.RemoveAll();
    // A player's long form is well above 300 bytes; 4 is only the floor
    // that keeps a forged count from sizing anything.
    const std::uint32_t count = in.ReadBoundedCount(4, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        OBMMPlayer p;
        p.ReadFull(in);
        m_players.SetAt(static_cast<std::int32_t>(p.playerId), p);
    }
}

OBMMPlayer CAbilitySystem::GetPlayer(std::int32_t id) const
{
    if (const OBMMPlayer* p = m_players.Lookup(id))
        return *p;
    LogError("[CAbilitySystem::GetPlayer] Error Players!!!!!");
    return OBMMPlayer {};
}

void CAbilitySystem::GetAllPlayers(ZList<OBMMPlayer>& out) const
{
    for (const auto& p : m_players)
        out.AddTail(p.value);
}

void CAbilitySystem::AddPlayerHolder(std::int32_t playerId, PlayerAbilityHolder* holder)
{
    // Creates the player's list on first use, and the ZRef shares ownership of the holder with the
    // caller.
    m_playerHolders.GetOrAdd(playerId).Add(ZRef<PlayerAbilityHolder>(holder));
}

void CAbilitySystem::AddTeamHolder(CharacterAbilityHolder* holder) { m_teamHolders.Add(ZRef<CharacterAbilityHolder>(holder)); }

namespace {

template <class T>
void RemoveFirstOf(ZArray<ZRef<T>>& holders, std::int32_t abilityId)
{
    for (int i = 0; i < holders.GetCount(); ++i) {
        // An empty entry counts as -1, as does a holder without ability. Returning right after the
        // removal means the shifted indexes are not used again.
        if ((holders[i] ? holders[i]->AbilityId() : -1) == abilityId) {
            holders.RemoveAt(i);
            return;
        }
    }
}

} // namespace

void CAbilitySystem::RemovePlayerHolder(std::int32_t playerId, std::int32_t abilityId)
{
    // Lookup, unlike GetOrAdd, leaves a player without holders without a list.
    if (ZArray<ZRef<PlayerAbilityHolder>>* list = m_playerHolders.Lookup(playerId))
        RemoveFirstOf(*list, abilityId);
}

void CAbilitySystem::RemoveTeamHolder(std::int32_t abilityId) { RemoveFirstOf(m_teamHolders, abilityId); }

void CAbilitySystem::RemoveAbility(std::int32_t abilityId)
{
    const COBPermanentData* data = Data();
    const SAbility* ability = data ? data->FindAbility(abilityId) : nullptr;
    if (!ability)
        return;
    // A holder of the ability's type only tells which list it lives in.
    const ZRef<AbilityHolderBase> probe = AbilityHolderFactory::GetInstance()->Create(ability->holderType);
    // For an unregistered type the probe is null, both casts give null and nothing is removed.
    if (dynamic_cast<CharacterAbilityHolder*>(probe.get())) {
        RemoveTeamHolder(abilityId);
    } else if (dynamic_cast<PlayerAbilityHolder*>(probe.get())) {
        // A player whose last holder goes keeps an empty list.
        for (auto& p : m_playerHolders)
            RemoveFirstOf(p.value, abilityId);
    }
}

void CAbilitySystem::ClearHolders()
{
    m_byteMaps[0].RemoveAll();
    m_byteMaps[1].RemoveAll();
    m_teamHolders.RemoveAll();
    m_playerHolders.RemoveAll();
}

void RegisterAbilityHandlers(CClientSocket& socket)
{
    socket.SetHandler(kDeckPlayersMessage, [](CInPacket& packet) {
        // If reading throws, the reply below is not sent.
        CAbilitySystem::GetInstance()->ReadPlayers(packet);
        CClientSocket::GetInstance()->SendPacket(CSendPacket(kDeckPlayersReply));
        return 0;
    });
}
