#pragma once
// INSTANTPLAYER: the working copy of one player as he stands in a squad
// that is shown, edited or played, with every bonus added to his stats,
// his place in the squad's four tactic sets, his card and deck results.
// Built from the user's squad player record or from the static data alone;
// travels in messages in its wire form.
#include "client/core/framework/zxstring.h"
#include "client/data/managers/listvalue.h"
#include "client/data/rules/card.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/statblock.h"

#include <cstdint>

class CInPacket;
class CSendPacket;
class CAuctionStdPrice;
class COBPermanentData;
class COfflineGameResultMgr;

// What one of the squad's two decks does for a player.
struct SDeckResult
{
    std::uint32_t a = 0, b = 0;
    std::uint32_t active = 0;
    std::uint8_t flag = 0;
    bool operator==(const SDeckResult&) const = default;
};

// ((stat sum - 900) / 100) - 0.25 x grade (10 counts as 0) - 0.015 x level
// index; above 10 gives 10, below 0.1 gives 1.
float PointCost(int statSum, std::uint32_t cardGrade, std::int32_t levelIndex);

// Where Fill and FillFromGameData read: null members take the process's.
struct SInstantPlayerSources
{
    const COBPermanentData* data = nullptr;
    COfflineGameResultMgr* offline = nullptr;
};

class INSTANTPLAYER
{
public:
    INSTANTPLAYER();
    INSTANTPLAYER(const INSTANTPLAYER&) = default;
    INSTANTPLAYER& operator=(const INSTANTPLAYER&) = default;
    virtual ~INSTANTPLAYER() = default;

    // From the user's player record: the flags' bit 0 clears the card
    // result, bit 1 sets the 23 attributes of both stat blocks to 95.
    void Fill(const OBMMPlayer& player, bool doubleCard, CCardPool* pool, std::uint32_t value, bool skipBonus,
              std::uint32_t flags, const SInstantPlayerSources& sources = {});
    // The bonuses on the effective stats, in this order: the equipped
    // accessories, the bonus block, the best card's grade (which sets Card
    // and CardBonusResult), +1 on each of the 23 attributes with
    // `sideBonus`, and the training region's; then the position rating.
    void AddBonusSteps(CCardPool* pool, bool doubleCard, bool sideBonus, COfflineGameResultMgr* offline);
    // From the static data alone: the stat block under statKey in the
    // player's record, or his team block for key. Nothing changes for a
    // player without one.
    void FillFromGameData(std::int32_t playerId, std::int32_t key, std::uint32_t flags, std::int32_t statKey,
                          const SInstantPlayerSources& sources = {});

    // The wire form; PointCost and DeckResults are not on it. A short
    // message throws ZException 38.
    void Read(CInPacket& in, CAuctionStdPrice* prices = nullptr);
    void Write(CSendPacket& out, CAuctionStdPrice* prices = nullptr) const;
    // The fields a list row shows are equal.
    bool IsSame(const INSTANTPLAYER& o) const;
    void ClearDeckResults();
    // Column 3 the first position code, 4 the family name, 5 the base
    // stats' sum; any other column the empty text.
    SListValue GetSortKey(int column, const COBPermanentData* data = nullptr) const;

    std::uint32_t PlayerId = 0;
    ZXStringW Name;
    std::int32_t PositionCode = 38;
    std::uint32_t SlotValue = 0;
    std::uint32_t SlotFlag = 0;
    PlayerStatBlock BaseStats;
    PlayerStatBlock EffectiveStats;
    PlayerStatBlock BonusStats;
    SPlayerStatus Status;
    std::uint32_t Accessories[14] = {};
    std::uint32_t AccessoryWord = 0;
    std::int16_t Age = 17;
    std::uint32_t GamesPlayed = 0;
    SCard Card;
    std::int32_t CardBonusResult = -1; // -1 no card, 0 not usable, 1 added, 2 doubled
    std::uint32_t PositionRating = 0;
    std::uint32_t Experience = 0;
    std::int32_t LevelIndex = 0;
    std::uint32_t Value = 0;
    std::uint8_t SpecialKind = 0;
    std::int16_t TrainingBonus = 0;
    float PointCost = 0;
    std::int32_t StateFlag = 1;
    std::int16_t PositionCodes[4] = {38, 38, 38, 38};
    SPositionExtra PositionEntries[4];
    SDeckResult DeckResults[2];
};

// What the worn accessories add to the base block, summed over the 23
// attributes (16 bits).
int GetItemBonusTotal(const std::uint32_t (&accessories)[14], const PlayerStatBlock& base, std::int32_t playerId);

// A side's bonus: +1 on each of the 23 attributes when it is set.
void AddSideBonus(PlayerStatBlock& stats, bool bonus);

// For sorting rows by the sum of the base stats, larger first: b's sum
// minus a's.
int CompareByBaseStatSum(const INSTANTPLAYER& a, const INSTANTPLAYER& b);
