/*
 * Turns decks that arrive by packet into ability holders on the squad. CDeckSystemBase keeps the
 * decks by id and decides when one is switched on or off. DeckActivator does the work of one
 * activation: it looks up the condition, reduces each squad player to a few flag bits, lets one of
 * three executers count those bits, and hands holders to the chosen players through
 * CAbilitySystem. The ability system is shared state: holders given here stay there until they are
 * removed or cleared, so a deck's active flag and its holders have to change together. The room
 * row functions and the two number formulas stand apart from that path.
 */
#include "client/data/rules/decksystem.h"

#include "client/core/app/log.h"
#include "client/data/rules/card.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

void SDeckBase::Init() { *this = SDeckBase {}; }

// The base call assigns only the SDeckBase part, so the two fields that SDeck adds are reset by
// hand. A field added to SDeck needs its own line here.
void SDeck::Init()
{
    SDeckBase::Init();
    deckKind = 0;
    active = 0;
}

// No tags or lengths go out, so the order is the format and Read has to mirror it. The widths add
// up to kWireSize: six u32 and three u8 make 27. active is a u32 in memory but one byte here.
void SDeck::Write(CSendPacket& out) const
{
    out.WriteU32(deckKind);
    out.WriteU8(static_cast<std::uint8_t>(active));
    out.WriteU32(deckId);
    out.WriteU8(targetMode);
    out.WriteU32(conditionId);
    out.WriteU32(abilityId1);
    out.WriteU32(abilityId2);
    out.WriteU32(remainingGames);
    out.WriteU8(rechargeable);
}

void SDeck::Read(CInPacket& in)
{
    deckKind = in.ReadU32();
    active = in.ReadU8();
    deckId = in.ReadU32();
    targetMode = in.ReadU8();
    conditionId = in.ReadU32();
    abilityId1 = in.ReadU32();
    abilityId2 = in.ReadU32();
    remainingGames = in.ReadU32();
    rechargeable = in.ReadU8();
}

namespace {

// The host is little-endian, like the row.
void PutU32(std::uint8_t* at, std::uint32_t v) { std::memcpy(at, &v, sizeof v); }

std::uint32_t GetU32(const std::uint8_t* at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}

} // namespace

// Zeroing the whole row also covers the marks, counts and padding, so two rows with the same deck
// and state are equal byte for byte.
void ClearRoomDeck(std::uint8_t (&row)[RoomDeck::kBytes])
{
    std::fill(std::begin(row), std::end(row), std::uint8_t {0});
    row[RoomDeck::kStateAt] = RoomDeck::kNewRowState;
}

// The clear has to come first: it resets the bytes no field covers and sets the state to
// kNewRowState, which the last line then replaces. deckKind is stored at kGradeAt, and active
// keeps its full four bytes here, unlike on the wire.
void StoreRoomDeck(const SDeck& deck, std::uint8_t state, std::uint8_t (&row)[RoomDeck::kBytes])
{
    using namespace RoomDeck;
    ClearRoomDeck(row);
    PutU32(row + kDeckIdAt, deck.deckId);
    row[kTargetModeAt] = deck.targetMode;
    PutU32(row + kConditionAt, deck.conditionId);
    PutU32(row + kAbility1At, deck.abilityId1);
    PutU32(row + kAbility2At, deck.abilityId2);
    PutU32(row + kRemainingAt, deck.remainingGames);
    row[kRechargeableAt] = deck.rechargeable;
    PutU32(row + kGradeAt, deck.deckKind);
    PutU32(row + kActiveAt, deck.active);
    row[kStateAt] = state;
}

// SDeck has no member for the satisfaction state, so it is returned through the pointer and
// dropped when that is null.
SDeck LoadRoomDeck(const std::uint8_t (&row)[RoomDeck::kBytes], std::uint8_t* state)
{
    using namespace RoomDeck;
    SDeck deck;
    deck.deckId = GetU32(row + kDeckIdAt);
    deck.targetMode = row[kTargetModeAt];
    deck.conditionId = GetU32(row + kConditionAt);
    deck.abilityId1 = GetU32(row + kAbility1At);
    deck.abilityId2 = GetU32(row + kAbility2At);
    deck.remainingGames = GetU32(row + kRemainingAt);
    deck.rechargeable = row[kRechargeableAt];
    deck.deckKind = GetU32(row + kGradeAt);
    deck.active = GetU32(row + kActiveAt);
    if (state)
        *state = row[kStateAt];
    return deck;
}

namespace {

bool Placed(std::uint8_t f) { return (f & eSATISFY_PLACED) != 0; }
bool EitherClause(std::uint8_t f) { return (f & (eSATISFY_A | eSATISFY_B)) != 0; }
// Compares against the full mask, since a plain non-zero test would also accept one clause alone.
bool BothClauses(std::uint8_t f) { return (f & (eSATISFY_A | eSATISFY_B)) == (eSATISFY_A | eSATISFY_B); }

template <class Pred>
std::uint32_t CountFlags(const SatisfactionMap& flags, Pred pred)
{
    std::uint32_t n = 0;
    for (const auto& p : flags)
        n += pred(p.value) ? 1 : 0;
    return n;
}

} // namespace

// With requiredCount 0 this passes even for an empty map, as 0 >= 0; the other two executers do
// the same.
bool DeckExecuterOr::Execute(const SCondition& condition, const SatisfactionMap& flags) const
{
    return CountFlags(flags, [](std::uint8_t f) { return Placed(f) && EitherClause(f); }) >= condition.requiredCount;
}

bool DeckExecuterAnd::Execute(const SCondition& condition, const SatisfactionMap& flags) const
{
    return CountFlags(flags, [](std::uint8_t f) { return Placed(f) && BothClauses(f); }) >= condition.requiredCount;
}

// Example with N = 2: flags {A+B, A+B, B} give a = 2 and b = 1 and fail, while {A, A, B, B} give 2
// and 2 and pass. Each group needs N on its own, so at least 2N placed players are required.
bool DeckExecuterCombi::Execute(const SCondition& condition, const SatisfactionMap& flags) const
{
    // A player with both clauses counts for group A only.
    const std::uint32_t a = CountFlags(flags, [](std::uint8_t f) { return Placed(f) && (f & eSATISFY_A); });
    const std::uint32_t b =
        CountFlags(flags, [](std::uint8_t f) { return Placed(f) && (f & eSATISFY_B) && !(f & eSATISFY_A); });
    return a >= condition.requiredCount && b >= condition.requiredCount;
}

DeckActivator::DeckActivator(CAbilitySystem* abilities, const void* pool1, const void* pool2,
                             const COBPermanentData* data)
    : m_abilities(abilities), m_data(data), m_pool1(pool1), m_pool2(pool2)
{
    // The slot number is the condition's executer kind, which EvaluateDeck uses directly as the
    // index.
    m_executers[eEXECUTER_OR] = new DeckExecuterOr;
    m_executers[eEXECUTER_AND] = new DeckExecuterAnd;
    m_executers[eEXECUTER_COMBI] = new DeckExecuterCombi;
}

// The three bits are independent. A placed player who meets only clause A gets 1 + 4 = 5, and a
// substitute who meets both gets 1 + 2 = 3, which no executer counts.
std::uint8_t DeckActivator::EvaluatePlayer(const SCondition& condition, const OBMMPlayer& player) const
{
    std::uint8_t f = 0;
    if (CheckDeckClause(condition.clauseA, &player, m_pool1, m_pool2, Data()))
        f |= eSATISFY_A;
    if (CheckDeckClause(condition.clauseB, &player, m_pool1, m_pool2, Data()))
        f |= eSATISFY_B;
    if (::GetPositidaZuri(player.positions[0]) != -1)
        f |= eSATISFY_PLACED;
    return f;
}

// The activator's own data wins, then the ability system's, then the published set. The choice is
// made again at each call, and callers test the result for null.
const COBPermanentData* DeckActivator::Data() const
{
    if (m_data)
        return m_data;
    return m_abilities ? m_abilities->Data() : COBPermanentData::Published();
}

const SCondition* DeckActivator::FindCondition(const SDeck& deck) const
{
    const COBPermanentData* data = Data();
    const SCondition* c = data ? data->FindDeckCondition(static_cast<std::int32_t>(deck.conditionId)) : nullptr;
    if (!c)
        LogError("SCondition* con == NULL [%d]", static_cast<int>(deck.conditionId));
    return c;
}

// Expects an empty map: flags are added without clearing, and entries left from another squad
// would be counted too. Players who meet no clause get no entry, even when placed. The map is
// filled before the verdict, so it can hold entries when the result is false.
bool DeckActivator::EvaluateDeck(const ZList<OBMMPlayer>& players, const SDeck& deck, SatisfactionMap& flags) const
{
    const SCondition* c = FindCondition(deck);
    if (!c)
        return false;
    for (const OBMMPlayer& p : players) {
        const std::uint8_t f = EvaluatePlayer(*c, p);
        if (EitherClause(f))
            flags.SetAt(static_cast<std::int32_t>(p.playerId), f);
    }
    // The three executers cover kinds 0 to 2; any other kind cannot pass.
    if (c->executer > eEXECUTER_COMBI) {
        LogError("[DeckActivator::EvaluateDeck] condition %d has executer kind %d\n", c->id, c->executer);
        return false;
    }
    return m_executers[c->executer]->Execute(*c, flags) && deck.remainingGames != 0;
}

namespace {

// The players of a list from the strongest down (stat sum of the base
// attributes; equal sums keep the squad's order).
std::vector<const OBMMPlayer*> Strongest(std::vector<const OBMMPlayer*> list)
{
    std::stable_sort(list.begin(), list.end(), [](const OBMMPlayer* a, const OBMMPlayer* b) {
        return SumPlayerStats(a->baseStats, false) > SumPlayerStats(b->baseStats, false);
    });
    return list;
}

} // namespace

// Evaluates first, so a failing deck gives nothing. Each ability is then handled by itself: one
// without a table row is skipped, but an unregistered holder type ends the call with false, and
// holders already given for abilityId1 stay.
bool DeckActivator::Activate(const SDeck& deck)
{
    if (!m_abilities)
        return false;
    CAbilitySystem& abilities = *m_abilities;
    ZList<OBMMPlayer> players;
    abilities.GetAllPlayers(players);
    SatisfactionMap flags;
    if (!EvaluateDeck(players, deck, flags))
        return false;
    const COBPermanentData* data = Data();
    for (const std::uint32_t abilityId : {deck.abilityId1, deck.abilityId2}) {
        const SAbility* ability = data ? data->FindAbility(static_cast<std::int32_t>(abilityId)) : nullptr;
        if (!ability)
            continue;
        const ZRef<AbilityHolderBase> holder = AbilityHolderFactory::GetInstance()->Create(ability->holderType);
        if (!holder)
            return false;
        // Both pointers are set before the holder is handed out. One holder object is made per
        // ability, and the same pointer goes to each chosen player.
        holder->ability = ability;
        holder->data = data;
        // A team holder applies to the team as a whole, so targetMode plays no part for it.
        if (auto* team = dynamic_cast<CharacterAbilityHolder*>(holder.get())) {
            abilities.AddTeamHolder(team);
            continue;
        }
        auto* given = dynamic_cast<PlayerAbilityHolder*>(holder.get());
        if (!given)
            continue;
        const SCondition* c = FindCondition(deck);
        if (!c)
            return false;
        // A player without an entry met neither clause and reads as 0. That also clears the placed
        // bit, so a 0 here does not tell whether the player is on the pitch.
        const auto flagsOf = [&](const OBMMPlayer& p) {
            const std::uint8_t* f = flags.Lookup(static_cast<std::int32_t>(p.playerId));
            return f ? *f : std::uint8_t {0};
        };
        // Only the and-rule asks for both clauses; or and combi conditions accept either one.
        const bool andRule = c->executer == eEXECUTER_AND;
        switch (deck.targetMode) {
        case eTARGET_SATISFIED:
            for (const OBMMPlayer& p : players) {
                const std::uint8_t f = flagsOf(p);
                if (Placed(f) && (andRule ? BothClauses(f) : EitherClause(f)))
                    abilities.AddPlayerHolder(static_cast<std::int32_t>(p.playerId), given);
            }
            break;
        case eTARGET_PLACED:
            // Asks for the position directly instead of using flagsOf, since a placed player who
            // meets no clause has no entry and would be left out.
            for (const OBMMPlayer& p : players)
                if (::GetPositidaZuri(p.positions[0]) != -1)
                    abilities.AddPlayerHolder(static_cast<std::int32_t>(p.playerId), given);
            break;
        // Takes up to requiredCount players from each list. Under the combi rule the lists are
        // group A and group B without A, so up to 2N players receive the ability; under the other
        // rules secondary stays empty. With requiredCount 0 nobody does. The pointers refer into
        // players, which does not change meanwhile.
        case eTARGET_BEST_N: {
            std::vector<const OBMMPlayer*> primary, secondary;
            for (const OBMMPlayer& p : players) {
                const std::uint8_t f = flagsOf(p);
                if (!Placed(f))
                    continue;
                if (c->executer == eEXECUTER_COMBI) {
                    if (f & eSATISFY_A)
                        primary.push_back(&p);
                    else if (f & eSATISFY_B)
                        secondary.push_back(&p);
                } else if (andRule ? BothClauses(f) : EitherClause(f)) {
                    primary.push_back(&p);
                }
            }
            for (const auto* list : {&primary, &secondary}) {
                const std::vector<const OBMMPlayer*> order = Strongest(*list);
                for (std::size_t i = 0; i < order.size() && i < c->requiredCount; ++i)
                    abilities.AddPlayerHolder(static_cast<std::int32_t>(order[i]->playerId), given);
            }
            break;
        }
        // An unknown mode selects nobody, yet the activation still counts as successful.
        default: break;
        }
    }
    return true;
}

// m_activator is built from m_abilities, so m_abilities has to stay declared before it in the
// class.
CDeckSystemBase::CDeckSystemBase(CAbilitySystem* abilities)
    : m_abilities(abilities ? abilities : CAbilitySystem::GetInstance()),
      // The item pool joins the pass-through values once the user's item
      // pools exist; no test reads either.
      m_activator(m_abilities, nullptr, CMyCardPool::GetInstance())
{
}

void CDeckSystemBase::WriteDecks(CSendPacket& out) const
{
    out.WriteU32(m_decks.GetCount());
    for (const auto& d : m_decks)
        d.value.Write(out);
}

void CDeckSystemBase::ReadDecks(CInPacket& in)
{
    // The old decks have to go before the new ones are added. An old active row with the same id
    // would make AddDeck take the deck as already served, and it would stay without the holders
    // that were just cleared.
    m_activeCount = 0;
    m_abilities->ClearHolders();
    m_decks.RemoveAll();
    const std::uint32_t count = in.ReadBoundedCount(4, SDeck::kWireSize);
    for (std::uint32_t i = 0; i < count; ++i) {
        SDeck d;
        d.Read(in);
        AddDeck(d);
    }
}

std::uint32_t CDeckSystemBase::CountActive() const
{
    std::uint32_t n = 0;
    for (const auto& d : m_decks)
        n += d.value.active ? 1 : 0;
    return n;
}

// The old row is examined before SetAt replaces it. The flag and the count are stored before
// activation, whose result is not used: a deck whose condition fails stays listed as active
// without holders.
void CDeckSystemBase::AddDeck(const SDeck& deck)
{
    const SDeck* old = m_decks.Lookup(deck.deckId);
    // An active deck added again keeps the holders it gave: giving them a
    // second time would double its bonus.
    const bool again = old && old->active && deck.active;
    const SDeck& stored = m_decks.SetAt(deck.deckId, deck);
    m_activeCount = CountActive();
    if (stored.active && !again)
        ActivateDeck(stored);
}

bool CDeckSystemBase::EvaluateDeck(std::uint32_t deckId, SatisfactionMap& flags) const
{
    const SDeck* d = m_decks.Lookup(deckId);
    if (!d)
        return false;
    ZList<OBMMPlayer> players;
    m_abilities->GetAllPlayers(players);
    return m_activator.EvaluateDeck(players, *d, flags);
}

bool CDeckSystemBase::ActivateDeckById(std::uint32_t deckId)
{
    if (m_activeCount >= kMaxActiveDecks)
        return false;
    SDeck* d = m_decks.Lookup(deckId);
    if (!d)
        return false;
    if (d->active)
        return true; // already active: nothing changes
    d->active = 1;
    m_activeCount = CountActive();
    // The result is not used here either. A deck whose condition fails now keeps its flag, and
    // ReapplyDecks tries it again against the squad of that time.
    ActivateDeck(*d);
    return true;
}

bool CDeckSystemBase::ActivateDeck(const SDeck& deck) { return m_activator.Activate(deck); }

bool CDeckSystemBase::DeactivateDeck(std::uint32_t deckId)
{
    SDeck* d = m_decks.Lookup(deckId);
    if (!d || !d->active)
        return false;
    d->active = 0;
    m_abilities->RemoveAbility(static_cast<std::int32_t>(d->abilityId1));
    m_abilities->RemoveAbility(static_cast<std::int32_t>(d->abilityId2));
    m_activeCount = CountActive();
    return true;
}

// Starts from no holders at all, because activating on top of existing ones would add every bonus
// twice. Flags and the active count stay as they are.
void CDeckSystemBase::ReapplyDecks()
{
    m_abilities->ClearHolders();
    for (const auto& d : m_decks)
        if (d.value.active)
            ActivateDeck(d.value);
}

void CDeckSystemBase::RemoveDeck(std::uint32_t deckId)
{
    // Comes first because the ability ids to take back are read from the row. For an inactive or
    // unknown deck it does nothing.
    DeactivateDeck(deckId);
    m_decks.RemoveKey(deckId);
}

// The formula equals 200(n - 1)² + 2800, so 2800 at n = 1 is the lowest price. For n = 1.3 it
// gives 2818, and the integer division turns that into 2810. The cast needs a value that fits 32
// bits, which holds up to n of about 3277.
std::int32_t DeckRechargeCost(double n)
{
    const auto v = static_cast<std::int32_t>(200.0 * n * n - 400.0 * n + 3000.0);
    return v / 10 * 10;
}

// For a = 5, b = 3, c = 4, v is 2 (25 + 3 + 4) - 2 = 62. That misses 65 but reaches 57 at index 1,
// so the grade is 16. The bounds must stay in descending order, since the first one reached
// decides. A v below 5, such as -2 for three zeros, gives grade 1.
std::uint32_t GetDeckGradeFromValues(int a, int b, int c)
{
    // The lowest v of grades 17 down to 2.
    static constexpr int kFrom[] = {65, 57, 53, 50, 47, 43, 40, 37, 33, 30, 27, 23, 20, 15, 10, 5};
    const int v = 2 * (5 * std::max(a, b) + std::min(a, b) + c) - 2;
    for (std::size_t i = 0; i < std::size(kFrom); ++i)
        if (v >= kFrom[i])
            return static_cast<std::uint32_t>(17 - i);
    return 1;
}
