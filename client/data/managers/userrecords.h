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
#include "client/data/managers/userbaseinfo.h"
#include "client/data/managers/worldtour.h"
#include "client/data/rules/squadplayer.h"

#include <array>
#include <cstdint>
#include <map>

class CInPacket;
class CSendPacket;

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
    // Kept by the room's team-edit replies, not on the wire: each starter's
    // marking target and the players' 68-byte look blocks, by player id.
    std::map<std::uint32_t, std::uint32_t> markTargets;
    std::map<std::uint32_t, std::array<std::uint8_t, 68>> looks;
};

// The room users' teams: the array is emptied, then u8 user count; per
// user raw 24 (the tail), the profile block, u8 player count and players
// (short form), raw 536 (the first four tactic sets), u32 quest count and
// quests by id, u32 free-data count and free data by key, u32 id count and
// the ids. A short message throws ZException 38 with what was read kept.
void ReadRoomUserTeams(CInPacket& in, ZArray<SUserTeamRecord>& teams);
// The profile block, u8 player count and the players in their short form,
// appended to the team's list.
void ReadProfileAndPlayers(CInPacket& in, SUserTeamRecord& team);
// One user's part of that form.
void ReadRoomUserTeam(CInPacket& in, SUserTeamRecord& team);
void WriteRoomUserTeam(CSendPacket& out, const SUserTeamRecord& team);
// The target becomes what the source's wire form carries.
void CopyUserTeamRecord(const SUserTeamRecord& source, SUserTeamRecord& target);
void CopyTacticSets(const SFormationSlots (&source)[SUserTeamRecord::kTacticSets],
                    SFormationSlots (&target)[SUserTeamRecord::kTacticSets]);
