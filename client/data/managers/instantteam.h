#pragma once
// The working copy of one squad as it goes into a match or onto a squad
// screen (INSTANTTEAM): players, their order, four tactic sets, cards,
// skill items, two decks and the co-op data; its wire form, and the rules
// that keep it consistent (arrangement, validation, swaps, replacements,
// deck activation).
#include "client/core/framework/zarray.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/useritems.h"
#include "client/data/rules/decksystem.h"

#include <cstdint>
#include <functional>

class CInPacket;
class CSendPacket;
class CAuctionStdPrice;
class COBPermanentData;
struct OBFormation;

#pragma pack(push, 1)
// A tactic set (134 bytes, raw on the wire): formation id and five role
// player ids, then eleven slots.
struct SFormationSlots
{
    struct SSlot
    {
        std::uint32_t a = 0, b = 0;
        std::uint8_t c = 0, d = 0;
    };
    std::uint32_t formationId = 0;
    std::uint32_t roles[5] = {};
    SSlot slots[11];
    void Clear() { *this = SFormationSlots {}; }
};
struct SCoopCareerMatchInstantPlayer
{
    std::uint32_t playerId = 0;
    std::uint32_t value = 0;
};
#pragma pack(pop)
static_assert(sizeof(SFormationSlots) == 134 && sizeof(SCoopCareerMatchInstantPlayer) == 8);

struct SCoopBlock
{
    struct SEntry
    {
        std::uint8_t value = 4;
        ZArray<std::uint8_t> bytes;
    };
    std::uint8_t active = 0;
    std::uint32_t values[5] = {};
    ZMap<std::uint8_t, SCoopCareerMatchInstantPlayer, std::uint8_t> players;
    SEntry entries[4];
    void Reset();
    // u8 present; when present the five takers, u8 n, n x 8 bytes, then per
    // entry u32, u8 length and the bytes (the team's tail, and message 62).
    void Write(CSendPacket& out) const;
    // The same form: the block is reset first, then read (a short body
    // throws the packet reader's error).
    void Read(CInPacket& in);
};

// A player's place in a tactic set.
enum ePositionCode : std::int16_t
{
    ePOS_SUB = 32,
    ePOS_RES = 33,
    ePOS_LOCK = 36,
    ePOS_TRA = 37,
    ePOS_NONE = 38,
};

class INSTANTTEAM : public ZRefCounted
{
public:
    INSTANTTEAM();
    // Every field to its start value; the name and the skill items stay.
    void Clear();
    void ResetCards();
    const ZList<SCard>* FindCards(std::int32_t key) const;
    void SetCards(const ZList<SCard>& cards, std::int32_t key);
    INSTANTPLAYER* GetPlayer(std::uint32_t id) const;
    std::uint32_t FindCoopValue(std::uint32_t playerId) const;
    std::uint8_t FindCoopIndex(std::uint32_t playerId) const;

    // A short message throws ZException 38.
    void Read(CInPacket& in, CAuctionStdPrice* prices = nullptr);
    // Order and CodeOrder go out last to first, so a squad written and
    // read back has both reversed.
    void Write(CSendPacket& out, CAuctionStdPrice* prices = nullptr) const;

    // data: the static data (null: the process's).
    int ArrangeSquad(bool allowMissing, int set, const COBPermanentData* data = nullptr);
    // Whether set `set` may be stored as a tactic: its formation id clamped
    // into the formation table, a player on each of the formation's first
    // eleven places, and more than 15 players.
    bool ValidateSet(int set, const COBPermanentData* data = nullptr);
    void ApplyFormationPositions(int set, const COBPermanentData* data = nullptr);
    INSTANTPLAYER* FindPlayerByCode(std::int16_t code, int set) const;
    bool IsStarter(std::uint32_t id) const;
    void SwapPlayers(std::uint32_t a, std::uint32_t b, int set);
    void ReplacePlayer(std::uint32_t oldId, int set, const INSTANTPLAYER& newPlayer);
    float GetStartingPointTotal() const;
    // More than 15 starters and substitutes, each with a usable card among
    // the squad's own.
    bool AllMatchPlayersHaveCards();
    // Every player of the order's display values as the squad screens
    // compute them: his base attributes with his accessories and bonus
    // block, the best of the team's own cards (key 0), the training bonus;
    // written back as the effective block, the card state and the rating.
    void RecomputeDisplayStats();
    // Every player's deck results for the two deck slots.
    void ActivateDecks(const COBPermanentData* data = nullptr);
    // The co-op map's players built from their members' records (`source`
    // finds a member's record player by the co-op entry; null leaves the
    // entry out); in each set the first eleven of its co-op list take the
    // formation's positions, the next five the substitute code, the rest
    // reserve; a set whose formation the data lack keeps the records'
    // codes. False without static data.
    bool FillCoopPlayers(std::function<OBMMPlayer const*(SCoopCareerMatchInstantPlayer const&)> const& source,
                         const COBPermanentData* data = nullptr);

    static constexpr int kSets = 4;
    static constexpr int kMaxSubstitutes = 5;
    static constexpr int kMinPlayersForSet = 16;

    std::uint32_t OwnerId = 0;
    std::uint32_t SquadKind = 0;
    std::uint32_t TeamId = 0;
    ZXStringW TeamName;
    std::uint32_t LinkA = 0, LinkB = 0;
    std::uint32_t TeamByte = 0;
    std::uint32_t TeamWord = 0;
    ZArray<std::int32_t> Order;
    ZArray<std::int32_t> CodeOrder;
    ZMap<std::int32_t, ZRef<ZRefCountedDummy<INSTANTPLAYER>>, std::int32_t> Players;
    ZMap<std::int32_t, ZList<SCard>, std::int32_t> Cards;
    std::uint32_t ModeByte = 0;
    std::int32_t ModeWord = -1;
    SFormationSlots TacticSets[kSets];
    ZList<OBSkillInventory> SkillItems;
    SCoopBlock Coop;
    SDeck Decks[2];

private:
    // The set's formation id clamped to 1 .. formations + 1 and stored
    // back; the formation, or null when none has that id.
    const OBFormation* ClampedFormation(int set, const COBPermanentData* data);
    bool InOrder(std::int32_t id) const;
};
