#pragma once
// SUserBaseInfo, the user profile block: a fixed part of 1236 bytes kept as
// the server sends it, then five plain values; the fields of the block the
// client reads and writes, its reset and clear rules.
#include "client/core/framework/zxstring.h"
#include "client/data/managers/worldtour.h"

#include <cstdint>
#include <optional>

class CInPacket;
class CSendPacket;
class COBPermanentData;

// The user profile block: 1236 bytes kept as the wire carries them, then
// five values (the second the LP balance).
struct SUserBaseInfo
{
    static constexpr int kBlockBytes = 1236;
    static constexpr std::uint32_t kWireBytes = kBlockBytes + 2 + 4 + 4 + 2 + 4;
    static constexpr int kUserIdAt = 0;
    static constexpr int kNicknameAt = 4;
    static constexpr int kNicknameChars = 17; // up to the team id
    static constexpr int kExperienceAt = 34; // the manager's experience
    static constexpr int kTeamIdAt = 38;
    static constexpr int kOwnTeamNameAt = 42;
    static constexpr int kOwnTeamNameChars = 17; // up to the crest number
    static constexpr int kOwnCrestAt = 77;
    static constexpr int kStateBlockAt = 85;
    static constexpr int kStateBlockBytes = 168;
    // The world-tour record (the state block) as u32 words.
    static constexpr int kTourWinsWord = 0, kTourLossesWord = 2, kTourDisconnectsWord = 3, kTourPointsWord = 6,
                         kTourRatingWord = 7;
    // The overall league record (a 36-byte entry): wins, losses and
    // disconnections at entry bytes 4, 12 and 16.
    static constexpr int kLeagueRecordAt = 541;
    static constexpr int kRecordWinsAt = 4, kRecordLossesAt = 12, kRecordDisconnectsAt = 16;
    static constexpr int kCurrentDifficultyAt = 518;
    static constexpr int kText1166At = 1166;
    static constexpr int kText1166Chars = 35; // a terminator included
    static constexpr int kClearMarkAt = 503;
    static constexpr int kBestDifficultyAt = 516;

    SUserBaseInfo();

    std::uint8_t block[kBlockBytes] = {};
    std::uint16_t value1 = 0;
    std::uint32_t lp = 0; // the user's LP balance
    std::uint32_t teamPoints = 0;
    std::uint16_t starPoints = 0; // in half points
    std::uint32_t gp = 0;

    // Wire: raw 1236; u16; u32; u32; u16; u32. A short message throws 38
    // and keeps what was read before.
    void Read(CInPacket& in);
    void Write(CSendPacket& out) const;
    // The five values and the plain fields zero, byte 503 set to 9; the
    // state block and the entry stretches stay as they are.
    void Clear();
    // Message 277: see the rule in the source.
    void ResetStateBlock();
    // The state block is the world tour's status record (message 118
    // writes it whole, 274 one value, 277 resets it): a view on those
    // bytes, not a copy.
    SWorldTourStatus& WorldTour();
    const SWorldTourStatus& WorldTour() const;
    void AddLP(std::int32_t n) { lp += static_cast<std::uint32_t>(n); }
    // Message 41's seven statistics into their places in the block.
    void SetStatistics(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t e,
                       std::uint32_t f, std::uint32_t g);

    std::uint32_t GetUserId() const { return U32(kUserIdAt); }
    std::uint32_t GetExperience() const { return U32(kExperienceAt); }
    // The nickname the block carries inline at byte 4.
    ZXStringW GetNickname() const;
    std::uint32_t TourWord(int word) const { return U32(kStateBlockAt + 4 * word); }
    std::int16_t GetCurrentDifficulty() const;
    std::int32_t GetTeamId() const { return static_cast<std::int32_t>(U32(kTeamIdAt)); }
    std::int32_t GetOwnCrest() const { return static_cast<std::int32_t>(U32(kOwnCrestAt)); }
    // The user's own team name (the block's text at byte 42).
    ZXStringW GetOwnTeamName() const;
    // The table's name of the team id (the block's team id when none is
    // given); a negative id gives the user's own team name.
    ZXStringW GetTeamName(std::optional<std::int32_t> teamId = std::nullopt,
                          const COBPermanentData* data = nullptr) const;
    // The crest image path of the block's team id when it is above 0, else
    // the user's own numbered crest; empty when the packs lack the image.
    ZXStringW GetCrestPath(const COBPermanentData* data = nullptr) const;
    // The 35-character text at byte 1166: setting an empty text clears the
    // field, a longer one is cut to 34 characters.
    ZXStringW GetText1166() const;
    void SetText1166(const ZXStringW& text);

    std::uint32_t U32(int at) const;
    void SetU32(int at, std::uint32_t v);
    // The user's best computer difficulty (i16 at byte 516).
    std::int16_t GetBestDifficulty() const;
};

