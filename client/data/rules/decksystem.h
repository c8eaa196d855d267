#pragma once
// Decks: a server-owned bonus package (a condition over the squad and up
// to two abilities), the three rules that combine a condition's clauses
// over the squad, the activation that hands out ability holders, and the
// user's deck model CDeckSystemBase.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"
#include "client/data/rules/abilitysystem.h"

#include <cstddef>
#include <cstdint>

class CInPacket;
class CSendPacket;

// Which players receive a deck's abilities.
enum eDeckTargetMode : std::uint8_t
{
    eTARGET_BEST_N = 0,   // the N strongest by stat sum
    eTARGET_SATISFIED = 1, // every placed player that satisfies
    eTARGET_PLACED = 2,   // every placed player
};

struct SDeckBase
{
    virtual ~SDeckBase() = default;
    virtual void Init();
    std::uint32_t deckId = 0;
    std::uint8_t targetMode = 0;
    std::uint32_t conditionId = 0;
    std::uint32_t abilityId1 = 0;
    std::uint32_t abilityId2 = 0;
    std::uint32_t remainingGames = 0; // 0xFFFFFFFF: no limit; 0 fails the condition
    std::uint8_t rechargeable = 0;
};

struct SDeck : SDeckBase
{
    void Init() override;
    // kind u32, active u8, id u32, target mode u8, condition u32, the two
    // abilities u32, remaining games u32, rechargeable u8 (27 bytes).
    virtual void Write(CSendPacket& out) const;
    virtual void Read(CInPacket& in);
    static constexpr std::uint32_t kWireSize = 27;
    std::uint32_t deckKind = 0;
    std::uint32_t active = 0;
};

// A deck as a room user record keeps it: the deck list row of the 32-bit
// client, 80 bytes, so that the local user's decks and those the room
// user message brings are one form. The row base (table, reference count,
// number, text address) took offsets 0 to 15; no address is kept here, so
// they stay 0. The deck fields follow at their natural alignment, then the
// five list marks (0 for a room user), the satisfaction state and the four
// counts (0), then padding.
namespace RoomDeck
{
constexpr std::size_t kBytes = 80;
constexpr std::size_t kDeckIdAt = 16;
constexpr std::size_t kTargetModeAt = 20;
constexpr std::size_t kConditionAt = 24;
constexpr std::size_t kAbility1At = 28;
constexpr std::size_t kAbility2At = 32;
constexpr std::size_t kRemainingAt = 36;
constexpr std::size_t kRechargeableAt = 40;
constexpr std::size_t kGradeAt = 44;
constexpr std::size_t kActiveAt = 48;
constexpr std::size_t kMarksAt = 52; // five u32
constexpr std::size_t kStateAt = 72;
constexpr std::size_t kCountsAt = 73; // four u8
// The state of a new row: the condition cannot be met.
constexpr std::uint8_t kNewRowState = 2;
} // namespace RoomDeck

// An empty row: every byte 0 but the state of a new row.
void ClearRoomDeck(std::uint8_t (&row)[RoomDeck::kBytes]);
// The row cleared, then the deck and its satisfaction state (0 met, 1 the
// bench could meet it, 2 not) written into it.
void StoreRoomDeck(const SDeck& deck, std::uint8_t state, std::uint8_t (&row)[RoomDeck::kBytes]);
// The deck a row holds (deck id 0: none), and its state when asked.
SDeck LoadRoomDeck(const std::uint8_t (&row)[RoomDeck::kBytes], std::uint8_t* state = nullptr);

// Satisfaction flags of one squad player.
enum ECONDITION_SATISFACTION : std::uint8_t
{
    eSATISFY_A = 1,
    eSATISFY_B = 2,
    eSATISFY_PLACED = 4,
};
using SatisfactionMap = ZMap<std::int32_t, std::uint8_t, std::int32_t>;

class DeckExecuterBase : public ZRefCounted
{
public:
    virtual bool Execute(const SCondition& condition, const SatisfactionMap& flags) const = 0;
};
// At least N placed players satisfy A or B.
class DeckExecuterOr : public DeckExecuterBase
{
public:
    bool Execute(const SCondition& condition, const SatisfactionMap& flags) const override;
};
// At least N placed players satisfy A and B.
class DeckExecuterAnd : public DeckExecuterBase
{
public:
    bool Execute(const SCondition& condition, const SatisfactionMap& flags) const override;
};
// At least N placed players satisfy A, and N others B without A.
class DeckExecuterCombi : public DeckExecuterBase
{
public:
    bool Execute(const SCondition& condition, const SatisfactionMap& flags) const override;
};

class DeckActivator
{
public:
    // pool1, pool2: passed to every player test (the user's item pool and
    // card pool); never read by the tests. Without an ability system the
    // activator only evaluates (data: the static data, null: the ability
    // system's or the process's).
    DeckActivator(CAbilitySystem* abilities, const void* pool1, const void* pool2,
                  const COBPermanentData* data = nullptr);
    virtual ~DeckActivator() = default;

    // The flags of one player: 1 clause A, 2 clause B, 4 placed.
    std::uint8_t EvaluatePlayer(const SCondition& condition, const OBMMPlayer& player) const;
    // Stores the flags of every player that satisfies a clause; true when
    // the executer passes and the deck has games left.
    bool EvaluateDeck(const ZList<OBMMPlayer>& players, const SDeck& deck, SatisfactionMap& flags) const;
    // Hands the deck's abilities to the players it selects; false when
    // its condition fails or a holder type is not registered.
    bool Activate(const SDeck& deck);

private:
    const SCondition* FindCondition(const SDeck& deck) const;
    const COBPermanentData* Data() const;
    ZRef<DeckExecuterBase> m_executers[3];
    CAbilitySystem* m_abilities;
    const COBPermanentData* m_data;
    const void* m_pool1;
    const void* m_pool2;
};

class CDeckSystemBase : public TAutoSingleton<CDeckSystemBase>
{
public:
    // abilities: the ability system (null: the process's).
    explicit CDeckSystemBase(CAbilitySystem* abilities = nullptr);
    virtual ~CDeckSystemBase() = default;

    static constexpr std::uint32_t kMaxActiveDecks = 2;

    virtual void WriteDecks(CSendPacket& out) const;
    // Message 345: every holder cleared, then the whole list.
    virtual void ReadDecks(CInPacket& in);
    virtual void AddDeck(const SDeck& deck);
    virtual bool EvaluateDeck(std::uint32_t deckId, SatisfactionMap& flags) const;
    virtual bool ActivateDeckById(std::uint32_t deckId);
    virtual bool ActivateDeck(const SDeck& deck);
    virtual bool DeactivateDeck(std::uint32_t deckId);
    virtual void ReapplyDecks();
    virtual void RemoveDeck(std::uint32_t deckId);

    std::uint32_t ActiveCount() const { return m_activeCount; }
    const SDeck* FindDeck(std::uint32_t id) const { return m_decks.Lookup(id); }
    const ZMap<std::uint32_t, SDeck, std::uint32_t>& Decks() const { return m_decks; }
    DeckActivator& Activator() { return m_activator; }

private:
    std::uint32_t CountActive() const;
    std::uint32_t m_activeCount = 0;
    ZMap<std::uint32_t, SDeck, std::uint32_t> m_decks;
    CAbilitySystem* m_abilities;
    DeckActivator m_activator;
};

// A deck screen's price for n: 200n² - 400n + 3000, down to a multiple of 10.
std::int32_t DeckRechargeCost(double n);
// A deck grade 1 to 17 from three grade values: v = 2 (5 max(a, b) +
// min(a, b) + c) - 2 against the grades' lower bounds.
std::uint32_t GetDeckGradeFromValues(int a, int b, int c);
