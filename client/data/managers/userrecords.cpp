// The profile block, the user team record and the room users' teams.
#include "client/data/managers/userrecords.h"

#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

#include <algorithm>
#include <cstring>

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

// Offsets within the state block.
constexpr int kStateValueAt = 28;
constexpr std::uint32_t kStateValueMin = 900;
constexpr std::uint32_t kStateValueMax = 1800;

// Stretches of the block that Clear leaves as they are: the state block,
// the statistics, the ten entries with the block after them, and two more.
struct SStretch
{
    int at, bytes;
};
constexpr SStretch kKeptByClear[] = {{85, 168}, {545, 56}, {605, 396}, {1101, 28}, {1154, 8}};

} // namespace

SUserBaseInfo::SUserBaseInfo()
{
    SetU32(kStateBlockAt + kStateValueAt, kStateValueMin);
}

std::uint32_t SUserBaseInfo::U32(int at) const
{
    std::uint32_t v;
    std::memcpy(&v, block + at, sizeof v);
    return v;
}

void SUserBaseInfo::SetU32(int at, std::uint32_t v)
{
    std::memcpy(block + at, &v, sizeof v);
}

void SUserBaseInfo::Read(CInPacket& in)
{
    in.ReadBytes(block, kBlockBytes);
    value0 = in.ReadU16();
    lp = in.ReadU32();
    value2 = in.ReadU32();
    value3 = in.ReadU16();
    value4 = in.ReadU32();
}

void SUserBaseInfo::Write(CSendPacket& out) const
{
    out.WriteBytes(block, kBlockBytes);
    out.WriteU16(value0);
    out.WriteU32(lp);
    out.WriteU32(value2);
    out.WriteU16(value3);
    out.WriteU32(value4);
}

void SUserBaseInfo::Clear()
{
    std::uint8_t kept[kBlockBytes];
    std::memcpy(kept, block, kBlockBytes);
    std::memset(block, 0, kBlockBytes);
    for (SStretch const& s : kKeptByClear)
        std::memcpy(block + s.at, kept + s.at, static_cast<size_t>(s.bytes));
    block[kClearMarkAt] = 9;
    value0 = 0;
    lp = value2 = value4 = 0;
    value3 = 0;
}

void SUserBaseInfo::ResetStateBlock()
{
    std::uint8_t* s = block + kStateBlockAt;
    std::memset(s, 0, 28);
    const std::uint32_t v = U32(kStateBlockAt + kStateValueAt);
    SetU32(kStateBlockAt + kStateValueAt, std::clamp(v, kStateValueMin, kStateValueMax));
    std::memset(s + 32, 0, 40);
    SetU32(kStateBlockAt + 72, 0);
    std::memset(s + 92, 0, 56);
    SetU32(kStateBlockAt + 164, 2);
}

void SUserBaseInfo::SetStatistics(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                                  std::uint32_t e, std::uint32_t f, std::uint32_t g)
{
    SetU32(545, a);
    SetU32(553, b);
    SetU32(557, c);
    SetU32(569, d);
    SetU32(561, e);
    SetU32(565, f);
    SetU32(253, g);
}

namespace {

// A wide text of at most n characters stored at a byte offset (the block's
// texts need not be aligned).
ZXStringW TextAt(const std::uint8_t* p, int n)
{
    std::u16string s;
    for (int i = 0; i < n; ++i) {
        const char16_t c = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        if (!c)
            break;
        s += c;
    }
    return ZXStringW(s.c_str(), static_cast<int>(s.size()));
}

} // namespace

ZXStringW SUserBaseInfo::GetOwnTeamName() const
{
    return TextAt(block + kOwnTeamNameAt, kOwnTeamNameChars);
}

ZXStringW SUserBaseInfo::GetTeamName(std::optional<std::int32_t> teamId, const COBPermanentData* data) const
{
    const std::int32_t id = teamId ? *teamId : GetTeamId();
    if (id < 0)
        return GetOwnTeamName();
    if (!data)
        data = COBPermanentData::Published();
    return data ? data->GetTeamName(id) : ZXStringW();
}

ZXStringW SUserBaseInfo::GetText1166() const
{
    return TextAt(block + kText1166At, kText1166Chars);
}

void SUserBaseInfo::SetText1166(const ZXStringW& text)
{
    std::memset(block + kText1166At, 0, 2 * kText1166Chars);
    const int n = std::min(text.GetLength(), kText1166Chars - 1);
    for (int i = 0; i < n; ++i) {
        block[kText1166At + 2 * i] = static_cast<std::uint8_t>(text[i]);
        block[kText1166At + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}

namespace {

// The least bytes of one user's part: tail, block, five values, the player
// count, the tactic sets and three counts.
constexpr std::uint32_t kMinUserBytes =
    SUserTeamRecord::kTailBytes + SUserBaseInfo::kBlockBytes + 16 + 1 + SUserTeamRecord::kSentTacticSets * 134 + 12;
// The least bytes of a short-form player, a quest record and a free-data
// record.
constexpr std::uint32_t kMinPlayerBytes = 12 + 68 + 68 + 15 + 4 + 56 + 4 + 2 + 2 + 1 + 4 + 2 + 8 + 24 + 12;
constexpr std::uint32_t kMinQuestBytes = 4 + 1 + 1 + 4 + 4 + 2 + 2 + 1;
constexpr std::uint32_t kMinFreeDataBytes = 16 + 2 + 1;

} // namespace

void ReadRoomUserTeam(CInPacket& in, SUserTeamRecord& team)
{
    in.ReadBytes(team.tail, sizeof team.tail);
    team.profile.Read(in);
    const std::uint32_t players = in.ReadBoundedCount(1, kMinPlayerBytes);
    for (std::uint32_t i = 0; i < players; ++i)
        team.players.AddTailNew()->Read(in);
    in.ReadBytes(team.tacticSets, SUserTeamRecord::kSentTacticSets * sizeof(SFormationSlots));
    const std::uint32_t quests = in.ReadBoundedCount(4, kMinQuestBytes);
    for (std::uint32_t i = 0; i < quests; ++i) {
        QuestRecord q;
        q.Read(in);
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
    CSendPacket out;
    WriteRoomUserTeam(out, source);
    CInPacket in(out);
    target = SUserTeamRecord {};
    ReadRoomUserTeam(in, target);
}

void CopyTacticSets(const SFormationSlots (&source)[SUserTeamRecord::kTacticSets],
                    SFormationSlots (&target)[SUserTeamRecord::kTacticSets])
{
    std::copy(std::begin(source), std::end(source), std::begin(target));
}
