#pragma once
// The server's large records of a user: the profile block (SUserBaseInfo),
// the user team record that wraps it with the squad data (SUserTeamRecord),
// the room users' teams, and the quest record they carry.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/instantteam.h"
#include "client/data/rules/squadplayer.h"

#include <cstdint>
#include <optional>

class CInPacket;
class CSendPacket;
class COBPermanentData;

// Progress of one quest: u32 id, u8, u8, u32, u32, string, string, u8.
struct QuestRecord
{
    std::int32_t questId = 0;
    std::int32_t complete = 0;
    std::int32_t check = 0;
    std::int32_t arg1 = 0;
    std::int32_t arg2 = 0;
    ZXStringW strArg;
    ZXStringW completeData;
    std::int32_t last = 0;

    void Init() { *this = QuestRecord {}; }
    void Read(CInPacket& in);
    void Write(CSendPacket& out) const;
};

// The user profile block: 1236 bytes kept as the wire carries them, then
// five values (the second the LP balance).
struct SUserBaseInfo
{
    static constexpr int kBlockBytes = 1236;
    static constexpr int kTeamIdAt = 38;
    static constexpr int kOwnTeamNameAt = 42;
    static constexpr int kOwnTeamNameChars = 17; // up to the crest number
    static constexpr int kOwnCrestAt = 77;
    static constexpr int kStateBlockAt = 85;
    static constexpr int kStateBlockBytes = 168;
    static constexpr int kText1166At = 1166;
    static constexpr int kText1166Chars = 35; // a terminator included
    static constexpr int kClearMarkAt = 503;

    SUserBaseInfo();

    std::uint8_t block[kBlockBytes] = {};
    std::uint16_t value0 = 0;
    std::uint32_t lp = 0;
    std::uint32_t value2 = 0;
    std::uint16_t value3 = 0;
    std::uint32_t value4 = 0;

    // Wire: raw 1236; u16; u32; u32; u16; u32.
    void Read(CInPacket& in);
    void Write(CSendPacket& out) const;
    // The five values and the plain fields zero, byte 503 set to 9; the
    // state block and the entry stretches stay as they are.
    void Clear();
    // Message 277: see the rule in the source.
    void ResetStateBlock();
    void AddLP(std::int32_t n) { lp += static_cast<std::uint32_t>(n); }
    // Message 41's seven statistics into their places in the block.
    void SetStatistics(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t e,
                       std::uint32_t f, std::uint32_t g);

    std::int32_t GetTeamId() const { return static_cast<std::int32_t>(U32(kTeamIdAt)); }
    std::int32_t GetOwnCrest() const { return static_cast<std::int32_t>(U32(kOwnCrestAt)); }
    // The user's own team name (the block's text at byte 42).
    ZXStringW GetOwnTeamName() const;
    // The table's name of the team id (the block's team id when none is
    // given); a negative id gives the user's own team name.
    ZXStringW GetTeamName(std::optional<std::int32_t> teamId = std::nullopt,
                          const COBPermanentData* data = nullptr) const;
    // The 35-character text at byte 1166: setting an empty text clears the
    // field, a longer one is cut to 34 characters.
    ZXStringW GetText1166() const;
    void SetText1166(const ZXStringW& text);

    std::uint32_t U32(int at) const;
    void SetU32(int at, std::uint32_t v);
};

// A user's team record as the room and the user info carry it.
struct SUserTeamRecord
{
    static constexpr int kTacticSets = 12;
    static constexpr int kSentTacticSets = 4;
    static constexpr int kTailBytes = 24;

    SUserBaseInfo profile;
    SFormationSlots tacticSets[kTacticSets];
    ZList<OBMMPlayer> players;
    ZMap<std::int32_t, QuestRecord, std::int32_t> quests;
    ZMap<std::int32_t, FreeData, std::int32_t> freeData;
    ZList<std::int32_t> ids;
    std::uint8_t tail[kTailBytes] = {};
};

// The room users' teams: the array is emptied, then u8 user count; per
// user raw 24 (the tail), the profile block, u8 player count and players
// (short form), raw 536 (the first four tactic sets), u32 quest count and
// quests by id, u32 free-data count and free data by key, u32 id count and
// the ids. A short message throws ZException 38 with what was read kept.
void ReadRoomUserTeams(CInPacket& in, ZArray<SUserTeamRecord>& teams);
// One user's part of that form.
void ReadRoomUserTeam(CInPacket& in, SUserTeamRecord& team);
void WriteRoomUserTeam(CSendPacket& out, const SUserTeamRecord& team);
// The target becomes what the source's wire form carries.
void CopyUserTeamRecord(const SUserTeamRecord& source, SUserTeamRecord& target);
void CopyTacticSets(const SFormationSlots (&source)[SUserTeamRecord::kTacticSets],
                    SFormationSlots (&target)[SUserTeamRecord::kTacticSets]);
