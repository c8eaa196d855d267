/*
 * Moves a squad player between the wire and memory and answers rules about his training,
 * experience, price, fitness and positions. Read and Write must go through the same fields in the
 * same order, because the message carries no field names; ReadFull adds the twelve position codes
 * behind that form. The rules compute from the fields on each call and cache nothing, so a changed
 * field counts at once. Stat sums, point spending, fees and position lines come from the static
 * data helpers.
 */
#include "client/data/rules/squadplayer.h"

#include "client/data/static/ratingrules.h"
#include "client/data/static/statpoints.h"
#include "client/net/packet.h"

#include <algorithm>
#include <utility>
#include <vector>

// Code 38 means no position. The short form fills only the first four codes, so on a new player
// the other eight stay at this value.
OBMMPlayer::OBMMPlayer()
{
    std::fill(std::begin(positions), std::end(positions), kNoPosition);
}

void OBMMPlayer::Read(CInPacket& in)
{
    playerId = in.ReadU32();
    levelIndex = in.ReadU32();
    experience = in.ReadU32();
    in.ReadBytes(&baseStats, sizeof baseStats);
    in.ReadBytes(&bonusStats, sizeof bonusStats);
    in.ReadBytes(&status, sizeof status);
    accessoryWord = in.ReadU32();
    in.ReadBytes(accessories, sizeof accessories);
    carried1 = in.ReadU32();
    text1 = in.ReadString();
    displayName = in.ReadString();
    specialKind = in.ReadU8();
    carried2 = in.ReadU32();
    carried3 = in.ReadU16();
    // Codes 4 to 11 are not touched, so an object read a second time keeps its earlier ones.
    for (int i = 0; i < 4; ++i)
        positions[i] = in.ReadU16();
    in.ReadBytes(positionExtras, sizeof positionExtras);
    // Word 5 travels before word 4; Write keeps this order too.
    carried5 = in.ReadU32();
    carried4 = in.ReadU32();
    training.RemoveAll();
    // The count is checked against the message before the loop, so an impossible count throws with
    // the training map already emptied.
    const std::uint32_t count = in.ReadBoundedCount(4, sizeof(OBTrainingRecord));
    for (std::uint32_t i = 0; i < count; ++i) {
        OBTrainingRecord r;
        in.ReadBytes(&r, sizeof r);
        training.SetAt(r.Kind(), r); // a later record of the kind replaces the earlier
    }
}

void OBMMPlayer::Write(CSendPacket& out) const
{
    out.WriteU32(playerId);
    out.WriteU32(levelIndex);
    out.WriteU32(experience);
    out.WriteBytes(&baseStats, sizeof baseStats);
    out.WriteBytes(&bonusStats, sizeof bonusStats);
    out.WriteBytes(&status, sizeof status);
    WriteAccessoryBlock(out, *this);
    out.WriteU32(carried1);
    out.WriteString(text1);
    out.WriteString(displayName);
    out.WriteU8(specialKind);
    out.WriteU32(carried2);
    out.WriteU16(static_cast<std::uint16_t>(carried3));
    // Positions 4 to 11 are not sent, even if ReadFull supplied them.
    for (int i = 0; i < 4; ++i)
        out.WriteU16(positions[i]);
    out.WriteBytes(positionExtras, sizeof positionExtras);
    out.WriteU32(carried5);
    out.WriteU32(carried4);
    out.WriteU32(training.GetCount());
    for (auto const& r : training)
        out.WriteBytes(&r.value, sizeof r.value);
}

void WriteAccessoryBlock(CSendPacket& out, const OBMMPlayer& player)
{
    out.WriteU32(player.accessoryWord);
    out.WriteBytes(player.accessories, sizeof player.accessories);
}

void OBMMPlayer::ReadFull(CInPacket& in)
{
    Read(in);
    // Overwrites the four codes the short form has just set as well.
    in.ReadBytes(positions, sizeof positions);
}

std::uint8_t OBMMPlayer::GetTrainingLevel(std::uint8_t kind) const
{
    const OBTrainingRecord* r = training.Lookup(kind);
    return r ? r->Level() : 0;
}

int MaxExperienceOfStats(const PlayerStatBlock& block)
{
    // A sum of 500 gives (4000 - 3000) / 5 = 200. The division drops the fraction, so 2249 gives
    // 2998, and low sums, even negative results, are raised to 100.
    const int v = (8 * SumPlayerStats(block, false) - 3000) / 5;
    return std::clamp(v, 100, 3000);
}

int OBMMPlayer::GetMaxExperience() const { return MaxExperienceOfStats(baseStats); }

int OBMMPlayer::GetPriceValue(int a, int b) const
{
    // The player id lets the spending rule find his static record; the points it cannot spend
    // lower the stat sum the fee is based on.
    return ComputePlayerFee(a, b, SumPlayerStats(baseStats, false),
                            SpendStatPoints(baseStats, static_cast<std::int32_t>(playerId)));
}

bool OBMMPlayer::HasMainPosition() const
{
    const int line = ::GetPositidaZuri(positions[0]);
    return line >= 0 && line <= 3;
}

bool OBMMPlayer::IsSpecialKind() const { return specialKind >= 1 && specialKind <= 10; }

bool OBMMPlayer::IsAvailable(bool secondCounter) const
{
    // Any special kind (not only 1 to 10) needs a running term.
    if (specialKind != 0 && baseStats.termWord == 0)
        return false;
    const std::uint8_t counter = status.counters[secondCounter ? 5 : 4];
    // Fatigue 79 still plays and 80 does not; a negative fatigue passes.
    return counter < 2 && status.injury == 0 && status.fatigue < 80;
}

std::int16_t OBMMPlayer::GetPosition(int index) const
{
    // The 0 for a bad index is also a real position code, so callers cannot tell the two apart.
    return index >= 0 && index < 4 ? static_cast<std::int16_t>(positions[index]) : 0;
}

std::int16_t OBMMPlayer::GetPositidaZuri(int index) const
{
    return index >= 0 && index < 4 ? static_cast<std::int16_t>(::GetPositidaZuri(positions[index])) : 0;
}

void OBMMPlayer::SwapPositions(OBMMPlayer& other)
{
    // Only the first four codes change hands; the other eight and the position extras stay with
    // their player.
    for (int i = 0; i < 4; ++i)
        std::swap(positions[i], other.positions[i]);
}

STeamStrength ComputeTeamStrength(const OBMMPlayer* const* players, int count)
{
    std::vector<const PlayerStatBlock*> blocks;
    std::vector<std::int16_t> codes;
    for (int i = 0; i < count; ++i) {
        // Holds pointers into the players, so no entry may be null. Blocks and codes are pushed
        // together to keep their indices matched.
        blocks.push_back(&players[i]->baseStats);
        codes.push_back(players[i]->GetPosition(0));
    }
    return ComputeTeamStrength(blocks.data(), codes.data(), count);
}
