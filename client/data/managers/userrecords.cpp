// The profile block, the user team record and the room users' teams.
#include "client/data/managers/userrecords.h"

#include "client/net/packet.h"

#include <algorithm>

// Moves a user's team data between packets and records: quests, the profile with its players, one
// room user and the whole room. The readers and writers are pairs that must keep the same field
// order, since nothing on the wire names a field. Reading a room empties the array and then fills
// it user by user, and copying a record runs it through the writer and the reader.
void QuestRecord::Read(CInPacket& in)
{
    questId = static_cast<std::int32_t>(in.ReadU32());
    complete = in.ReadU8();
    check = in.ReadU8();
    arg1 = static_cast<std::int32_t>(in.ReadU32());
    arg2 = static_cast<std::int32_t>(in.ReadU32());
    strArg = in.ReadString();
    completeData = in.ReadString();
    last = in.ReadU8();
}

void QuestRecord::Write(CSendPacket& out) const
{
    out.WriteU32(static_cast<std::uint32_t>(questId));
    out.WriteU8(static_cast<std::uint8_t>(complete));
    out.WriteU8(static_cast<std::uint8_t>(check));
    out.WriteU32(static_cast<std::uint32_t>(arg1));
    out.WriteU32(static_cast<std::uint32_t>(arg2));
    out.WriteString(strArg);
    out.WriteString(completeData);
    out.WriteU8(static_cast<std::uint8_t>(last));
}

namespace {

// The least bytes of one user's part: tail, block, five values, the player
// count, the tactic sets and three counts.
constexpr std::uint32_t kMinUserBytes =
    SUserTeamRecord::kTailBytes + SUserBaseInfo::kWireBytes + 1 + SUserTeamRecord::kSentTacticSets * 134 + 12;
// The least bytes of a short-form player, a quest record and a free-data
// record.
constexpr std::uint32_t kMinPlayerBytes = 12 + 68 + 68 + 15 + 4 + 56 + 4 + 2 + 2 + 1 + 4 + 2 + 8 + 24 + 12;
// 19 bytes, where each 2 stands for a string with no characters.
constexpr std::uint32_t kMinQuestBytes = 4 + 1 + 1 + 4 + 4 + 2 + 2 + 1;
constexpr std::uint32_t kMinFreeDataBytes = 16 + 2 + 1;

} // namespace

void ReadProfileAndPlayers(CInPacket& in, SUserTeamRecord& team)
{
    team.profile.Read(in);
    // The 1 is the width of the count in bytes, the second argument the least size of an element;
    // a count that the rest of the message cannot hold fails here, before a player is added.
    const std::uint32_t players = in.ReadBoundedCount(1, kMinPlayerBytes);
    for (std::uint32_t i = 0; i < players; ++i)
        team.players.AddTailNew()->Read(in);
}

void ReadRoomUserTeam(CInPacket& in, SUserTeamRecord& team)
{
    in.ReadBytes(team.tail, sizeof team.tail);
    ReadProfileAndPlayers(in, team);
    // Sets 4 to 11 are not sent and keep whatever the record held.
    in.ReadBytes(team.tacticSets, SUserTeamRecord::kSentTacticSets * sizeof(SFormationSlots));
    const std::uint32_t quests = in.ReadBoundedCount(4, kMinQuestBytes);
    for (std::uint32_t i = 0; i < quests; ++i) {
        QuestRecord q;
        q.Read(in);
        // Stored only after a whole read, so a quest cut short leaves no entry; a player, in
        // contrast, joins the list before its fields are read.
        team.quests.SetAt(q.questId, q);
    }
    const std::uint32_t free = in.ReadBoundedCount(4, kMinFreeDataBytes);
    for (std::uint32_t i = 0; i < free; ++i) {
        FreeData f;
        f.Read(in);
        team.freeData.SetAt(f.id, f);
    }
    const std::uint32_t ids = in.ReadBoundedCount(4, 4);
    for (std::uint32_t i = 0; i < ids; ++i)
        team.ids.AddTail(static_cast<std::int32_t>(in.ReadU32()));
}

void ReadRoomUserTeams(CInPacket& in, ZArray<SUserTeamRecord>& teams)
{
    // Emptied before the count is read, so even a message that fails at once leaves none of the
    // old teams.
    teams.RemoveAll();
    const std::uint32_t n = in.ReadBoundedCount(1, kMinUserBytes);
    for (std::uint32_t i = 0; i < n; ++i)
        ReadRoomUserTeam(in, *teams.InsertAt(-1));
}

void WriteRoomUserTeam(CSendPacket& out, const SUserTeamRecord& team)
{
    out.WriteBytes(team.tail, sizeof team.tail);
    team.profile.Write(out);
    // The count is one byte: a longer list sends its first 255 players.
    const std::uint32_t players = std::min<std::uint32_t>(team.players.GetCount(), 255);
    out.WriteU8(static_cast<std::uint8_t>(players));
    // With 300 players the loop writes 255 and passes over the other 45, keeping the bytes in step
    // with the count.
    std::uint32_t sent = 0;
    for (const OBMMPlayer& p : team.players)
        if (sent++ < players)
            p.Write(out);
    out.WriteBytes(team.tacticSets, SUserTeamRecord::kSentTacticSets * sizeof(SFormationSlots));
    out.WriteU32(team.quests.GetCount());
    for (auto const& q : team.quests)
        q.value.Write(out);
    out.WriteU32(team.freeData.GetCount());
    for (auto const& f : team.freeData)
        f.value.Write(out);
    out.WriteU32(team.ids.GetCount());
    for (std::int32_t id : team.ids)
        out.WriteU32(static_cast<std::uint32_t>(id));
}

void CopyUserTeamRecord(const SUserTeamRecord& source, SUserTeamRecord& target)
{
    // The source is written out before the target is cleared, so both may be the same record.
    CSendPacket out;
    WriteRoomUserTeam(out, source);
    CInPacket in(out);
    // This also drops the mark targets and looks, which the wire form lacks.
    target = SUserTeamRecord {};
    ReadRoomUserTeam(in, target);
}

void CopyTacticSets(const SFormationSlots (&source)[SUserTeamRecord::kTacticSets],
                    SFormationSlots (&target)[SUserTeamRecord::kTacticSets])
{
    // All twelve sets are copied here, not just the four that travel.
    std::copy(std::begin(source), std::end(source), std::begin(target));
}
