#pragma once
// One player of the user's squad as the server describes it (OBMMPlayer):
// identity, level and experience, two attribute blocks, fitness, worn
// accessories, names, training records and the positions he is placed in;
// with the small rules that read it.
#include "client/core/framework/zmap.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/statblock.h"

#include <cstdint>

class CInPacket;
class CSendPacket;

#pragma pack(push, 1)
// Fitness and availability counters, 15 bytes as the server sends them.
struct SPlayerStatus
{
    std::uint8_t counters[6] = {}; // 4 and 5: the two availability counters
    std::uint8_t condition = 2;
    std::int16_t fatigue = 0; // strength is 100 - fatigue
    std::int16_t injury = 0;  // 0 when fit
    std::uint32_t word = 0;
};

// One training kind's record, kept and sent raw: byte 0 the kind, byte 7
// the level reached; the rest belongs to the training screens.
struct OBTrainingRecord
{
    std::uint8_t bytes[28] = {};
    std::uint8_t Kind() const { return bytes[0]; }
    std::uint8_t Level() const { return bytes[7]; }
};

// A position extra: a position code and its value (the bits of a float
// bonus for the adaptability rules).
struct SPositionExtra
{
    std::uint16_t code = 38;
    std::uint32_t value = 0;
};
#pragma pack(pop)
static_assert(sizeof(SPlayerStatus) == 15);
static_assert(sizeof(OBTrainingRecord) == 28);
static_assert(sizeof(SPositionExtra) == 6);

constexpr std::uint16_t kNoPosition = 38;

// (8 x stat sum - 3000) / 5 of the block's unscaled sum, within 100 to
// 3000: the experience a level takes.
int MaxExperienceOfStats(const PlayerStatBlock& block);

class OBMMPlayer
{
public:
    OBMMPlayer();
    OBMMPlayer(const OBMMPlayer&) = default;
    OBMMPlayer& operator=(const OBMMPlayer&) = default;
    virtual ~OBMMPlayer() = default;

    // The short wire form; the training records are replaced. A short
    // message throws ZException 38 with the fields before it kept.
    void Read(CInPacket& in);
    // Read, then all twelve position codes.
    void ReadFull(CInPacket& in);
    // The short wire form as Read reads it (training records in map order).
    void Write(CSendPacket& out) const;

    // Byte 7 of that kind's training record, 0 without one.
    std::uint8_t GetTrainingLevel(std::uint8_t kind) const;
    // (8 x stat sum - 3000) / 5, within 100 to 3000: the experience that
    // fills the bar.
    int GetMaxExperience() const;
    // The player fee for grade a and level b from the base block's stat sum
    // and the points its automatic spending leaves.
    int GetPriceValue(int a, int b) const;
    bool HasMainPosition() const;
    bool IsSpecialKind() const;
    // Ready to play: see the rule in the source. secondCounter picks the
    // second availability counter.
    bool IsAvailable(bool secondCounter) const;
    // Position code (or its line) at index 0-3; 0 for any other index.
    std::int16_t GetPosition(int index) const;
    std::int16_t GetPositidaZuri(int index) const;
    void SwapPositions(OBMMPlayer& other);

    std::uint32_t playerId = 0;
    std::uint32_t levelIndex = 0; // the level shown is this + 1
    std::uint32_t experience = 0;
    PlayerStatBlock baseStats;
    PlayerStatBlock bonusStats; // added on top of the base block in a match
    SPlayerStatus status;
    std::uint32_t accessories[14] = {}; // item codes, 0 an empty slot
    std::uint32_t accessoryWord = 0;
    std::uint32_t carried1 = 0;
    ZXStringW text1;
    ZXStringW displayName; // replaces the table's name when not empty
    std::uint8_t specialKind = 0; // 1 to 10 the special kinds
    std::uint32_t carried2 = 0;
    std::uint32_t carried3 = 0; // 16 bits on the wire
    ZMap<std::uint8_t, OBTrainingRecord, std::uint8_t> training;
    std::uint32_t carried4 = 0;
    std::uint16_t positions[12];
    SPositionExtra positionExtras[4];
    std::uint32_t carried5 = 0;

    // The season's league figures the league screens show. The short and
    // long wire forms above carry none of them, so they stay 0 until a
    // message that carries them is read; the appearances are the base
    // block's games played.
    std::int16_t leagueGoals = 0;
    std::int16_t leagueAssists = 0;
    std::uint8_t leagueBooking = 0; // 1 one caution, 2 two, 3 sent off
    std::int32_t LeagueAppearances() const { return static_cast<std::int32_t>(baseStats.gamesPlayed); }
};

// The worn accessories of a squad player: u32 trailing word, then the 14
// codes (56 bytes), as in the player's short form.
void WriteAccessoryBlock(CSendPacket& out, const OBMMPlayer& player);

// Line averages and team power of squad records, each used at his tactic
// set 0 position code, over the published position grid.
STeamStrength ComputeTeamStrength(const OBMMPlayer* const* players, int count);

// The injury icon of the days left: 0 for none, 1 for 1-2, 2 for 3-5, 3 for
// 6 and more.
constexpr int GetInjuryIconState(int days) { return days <= 0 ? 0 : days <= 2 ? 1 : days <= 5 ? 2 : 3; }
