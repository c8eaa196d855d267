#include "client/data/managers/instantplayer.h"

#include "client/data/managers/dataservices.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

#include <cmath>

namespace {

const COBPermanentData* DataOf(const SInstantPlayerSources& s)
{
    return s.data ? s.data : COBPermanentData::Published();
}

void SetAttributes(PlayerStatBlock& b, std::int16_t v)
{
    for (std::int16_t& a : b.attr)
        a = v;
}

// Flag bit 1 puts every attribute of both blocks at this value.
constexpr std::int16_t kFlaggedAttribute = 95;

} // namespace

float PointCost(int statSum, std::uint32_t cardGrade, std::int32_t levelIndex)
{
    const double grade = cardGrade == SCard::kNoGrade ? 0 : cardGrade;
    const double c = (statSum - 900) / 100 - 0.25 * grade - 0.015 * levelIndex;
    if (c > 10)
        return 10;
    if (c < 0.1)
        return 1;
    return static_cast<float>(c);
}

INSTANTPLAYER::INSTANTPLAYER() = default;

void INSTANTPLAYER::FillFromGameData(std::int32_t playerId, std::int32_t key, std::uint32_t flags,
                                     std::int32_t statKey, const SInstantPlayerSources& sources)
{
    const COBPermanentData* data = DataOf(sources);
    if (!data)
        return;
    const OBPlayerVarAttrAndPosition* record = nullptr;
    if (statKey != 0) {
        const OBPlayer* p = data->FindPlayer(playerId);
        record = p ? p->blocks.Lookup(statKey) : nullptr;
    } else {
        record = data->FindTeamPlayer(playerId, key);
    }
    if (!record)
        return;
    PlayerId = static_cast<std::uint32_t>(playerId);
    Name = data->GetPlayerDisplayName(playerId);
    BaseStats = EffectiveStats = record->block;
    PositionCodes[0] = record->position;
    SlotValue = 0;
    Status = SPlayerStatus();
    Age = static_cast<std::int16_t>(PlayerAge(data, playerId));
    GamesPlayed = 0;
    PositionRating = static_cast<std::uint16_t>(ComputeOverallRating(EffectiveStats));
    SpecialKind = 0;
    if (flags & 1)
        CardBonusResult = 0;
    if (flags & 2) {
        SetAttributes(BaseStats, kFlaggedAttribute);
        SetAttributes(EffectiveStats, kFlaggedAttribute);
    }
    ClearDeckResults();
}

void INSTANTPLAYER::Fill(const OBMMPlayer& player, bool doubleCard, CCardPool* pool, std::uint32_t value,
                         bool skipBonus, std::uint32_t flags, const SInstantPlayerSources& sources)
{
    const std::int32_t id = static_cast<std::int32_t>(player.playerId);
    FillFromGameData(id, 1, 0, 0, sources);
    // A player the static data lack is still this player.
    PlayerId = player.playerId;
    if (!player.displayName.IsEmpty())
        Name = player.displayName;
    BaseStats = EffectiveStats = player.baseStats;
    BonusStats = player.bonusStats;
    SlotValue = 0;
    Value = value;
    Status = player.status;
    std::copy(std::begin(player.accessories), std::end(player.accessories), Accessories);
    AccessoryWord = player.accessoryWord;
    if (const int age = PlayerAge(DataOf(sources), id); age >= 0)
        Age = static_cast<std::int16_t>(age);
    GamesPlayed = player.baseStats.gamesPlayed;
    SpecialKind = player.specialKind;
    if (!skipBonus)
        AddBonusSteps(pool, doubleCard, false, sources.offline);
    Experience = player.experience;
    LevelIndex = static_cast<std::int32_t>(player.levelIndex);
    for (int i = 0; i < 4; ++i) {
        PositionCodes[i] = static_cast<std::int16_t>(player.positions[i]);
        PositionEntries[i] = player.positionExtras[i];
    }
    const float c = ::PointCost(SumPlayerStats(EffectiveStats, false), Card.grade, LevelIndex);
    PointCost = static_cast<float>(std::floor(c * 10 + 0.5) / 10);
    if (flags & 1)
        CardBonusResult = 0;
    if (flags & 2) {
        SetAttributes(BaseStats, kFlaggedAttribute);
        SetAttributes(EffectiveStats, kFlaggedAttribute);
    }
}

int GetItemBonusTotal(const std::uint32_t (&accessories)[14], const PlayerStatBlock& base, std::int32_t playerId)
{
    PlayerStatBlock withItems = base;
    GetDataServices().AddAccessoryBonusStats(withItems, accessories, playerId, base);
    int total = 0;
    for (int i = 0; i < 23; ++i)
        total += withItems.attr[i] - base.attr[i];
    return static_cast<std::int16_t>(total);
}

void AddSideBonus(PlayerStatBlock& stats, bool bonus)
{
    if (!bonus)
        return;
    for (std::int16_t& a : stats.attr)
        a = static_cast<std::int16_t>(a + 1);
}

void INSTANTPLAYER::AddBonusSteps(CCardPool* pool, bool doubleCard, bool sideBonus, COfflineGameResultMgr* offline)
{
    const std::int32_t id = static_cast<std::int32_t>(PlayerId);
    GetDataServices().AddAccessoryBonusStats(EffectiveStats, Accessories, id, BaseStats);
    for (int i = 0; i < 23; ++i)
        EffectiveStats.attr[i] = static_cast<std::int16_t>(EffectiveStats.attr[i] + BonusStats.attr[i]);
    const PlayerStatBlock withItems = EffectiveStats;
    CardBonusResult = ApplyCardStatBonus(pool, &EffectiveStats, &Card, PlayerId, &withItems, doubleCard);
    AddSideBonus(EffectiveStats, sideBonus);
    TrainingBonus = AddTrainingBonusStats(EffectiveStats, EffectiveStats, id, offline);
    PositionRating = static_cast<std::uint16_t>(ComputeOverallRating(EffectiveStats));
}

void INSTANTPLAYER::Read(CInPacket& in, CAuctionStdPrice* prices)
{
    PlayerId = in.ReadU32();
    Name = in.ReadString();
    PositionCode = in.ReadU8();
    SlotValue = in.ReadU32();
    SlotFlag = in.ReadU8();
    in.ReadBytes(&BaseStats, sizeof BaseStats);
    in.ReadBytes(&EffectiveStats, sizeof EffectiveStats);
    in.ReadBytes(&BonusStats, sizeof BonusStats);
    in.ReadBytes(&Status, sizeof Status);
    AccessoryWord = in.ReadU32();
    in.ReadBytes(Accessories, sizeof Accessories);
    Age = static_cast<std::int16_t>(in.ReadU16());
    GamesPlayed = in.ReadU32();
    Card.ReadWithStdPrice(in, prices);
    CardBonusResult = static_cast<std::int32_t>(in.ReadU32());
    PositionRating = in.ReadU32();
    Experience = in.ReadU32();
    LevelIndex = static_cast<std::int32_t>(in.ReadU32());
    Value = in.ReadU32();
    SpecialKind = in.ReadU8();
    StateFlag = in.ReadU8();
    for (std::int16_t& c : PositionCodes)
        c = static_cast<std::int16_t>(in.ReadU16());
    TrainingBonus = static_cast<std::int16_t>(in.ReadU16());
    in.ReadBytes(PositionEntries, sizeof PositionEntries);
}

void INSTANTPLAYER::Write(CSendPacket& out, CAuctionStdPrice* prices) const
{
    out.WriteU32(PlayerId);
    out.WriteString(Name);
    out.WriteU8(static_cast<std::uint8_t>(PositionCode));
    out.WriteU32(SlotValue);
    out.WriteU8(SlotFlag ? 1 : 0);
    out.WriteBytes(&BaseStats, sizeof BaseStats);
    out.WriteBytes(&EffectiveStats, sizeof EffectiveStats);
    out.WriteBytes(&BonusStats, sizeof BonusStats);
    out.WriteBytes(&Status, sizeof Status);
    out.WriteU32(AccessoryWord);
    out.WriteBytes(Accessories, sizeof Accessories);
    out.WriteU16(static_cast<std::uint16_t>(Age));
    out.WriteU32(GamesPlayed);
    Card.Write(out, prices);
    out.WriteU32(static_cast<std::uint32_t>(CardBonusResult));
    out.WriteU32(PositionRating);
    out.WriteU32(Experience);
    out.WriteU32(static_cast<std::uint32_t>(LevelIndex));
    out.WriteU32(Value);
    out.WriteU8(SpecialKind);
    out.WriteU8(static_cast<std::uint8_t>(StateFlag));
    for (std::int16_t c : PositionCodes)
        out.WriteU16(static_cast<std::uint16_t>(c));
    out.WriteU16(static_cast<std::uint16_t>(TrainingBonus));
    out.WriteBytes(PositionEntries, sizeof PositionEntries);
}

bool INSTANTPLAYER::IsSame(const INSTANTPLAYER& o) const
{
    if (PlayerId != o.PlayerId || !(Name == o.Name) ||
        EffectiveStats.preferredPosition != o.EffectiveStats.preferredPosition ||
        EffectiveStats.termWord != o.EffectiveStats.termWord || SlotValue != o.SlotValue ||
        Status.condition != o.Status.condition || Status.fatigue != o.Status.fatigue ||
        Status.injury != o.Status.injury || CardBonusResult != o.CardBonusResult ||
        PositionRating != o.PositionRating || Experience != o.Experience || LevelIndex != o.LevelIndex ||
        Value != o.Value || SpecialKind != o.SpecialKind || StateFlag != o.StateFlag)
        return false;
    for (int i = 0; i < 4; ++i)
        if (PositionCodes[i] != o.PositionCodes[i] || PositionEntries[i].code != o.PositionEntries[i].code ||
            PositionEntries[i].value != o.PositionEntries[i].value)
            return false;
    return DeckResults[0] == o.DeckResults[0] && DeckResults[1] == o.DeckResults[1];
}

void INSTANTPLAYER::ClearDeckResults()
{
    DeckResults[0] = SDeckResult();
    DeckResults[1] = SDeckResult();
}

SListValue INSTANTPLAYER::GetSortKey(int column, const COBPermanentData* data) const
{
    switch (column) {
    case 3:
        return SListValue::Number(PositionCodes[0]);
    case 4: {
        if (!data)
            data = COBPermanentData::Published();
        const OBPlayer* p = data ? data->FindPlayer(static_cast<std::int32_t>(PlayerId)) : nullptr;
        return SListValue::Text(p ? p->lastName : ZXStringW());
    }
    case 5:
        return SListValue::Number(SumPlayerStats(BaseStats, false));
    default:
        return SListValue::Text(ZXStringW());
    }
}

int CompareByBaseStatSum(const INSTANTPLAYER& a, const INSTANTPLAYER& b)
{
    return SumPlayerStats(b.BaseStats, false) - SumPlayerStats(a.BaseStats, false);
}
