// Readers, writers and bracket questions of the friend, request, chat member
// and match incident records.
#include "client/data/managers/friendrecords.h"

#include "client/net/packet.h"

#include <algorithm>
#include <cstring>

namespace {

// Converts friend, tally, request, chat member and match incident records between packet bytes and
// structs, and answers bracket questions by scanning lists of incidents. A friend's read hands the
// packet on to the name, profile and tally readers in wire order, so changing the order of the
// steps changes the format. Blocks of 32-bit values are copied out whole and then decoded with the
// little-endian helpers. The bracket functions keep no state: each call counts wins afresh from
// the list it is given.
std::int32_t LoadI32(const std::uint8_t* p)
{
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not
    // shift into a signed int's sign bit. The bytes FD FF FF FF give -3.
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
}

void StoreI32(std::uint8_t* p, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    p[0] = std::uint8_t(u), p[1] = std::uint8_t(u >> 8), p[2] = std::uint8_t(u >> 16), p[3] = std::uint8_t(u >> 24);
}

} // namespace

void SResultEntry::Read(CInPacket& in)
{
    for (std::int32_t& v : values)
        v = static_cast<std::int32_t>(in.ReadU32());
}

void SResultTally::Read(CInPacket& in)
{
    kind0Count = in.ReadU32();
    kind2Count = in.ReadU32();
    firstSum = in.ReadU32();
    secondSum = in.ReadU32();
    std::uint8_t bytes[kHistory * SResultEntry::kWireBytes];
    in.ReadBytes(bytes, sizeof bytes);
    for (int i = 0; i < kHistory; ++i)
        for (int v = 0; v < 9; ++v)
            history[i].values[v] = LoadI32(bytes + i * SResultEntry::kWireBytes + v * 4);
}

void SResultTally::Write(CSendPacket& out) const
{
    out.WriteU32(kind0Count);
    out.WriteU32(kind2Count);
    out.WriteU32(firstSum);
    out.WriteU32(secondSum);
    std::uint8_t bytes[kHistory * SResultEntry::kWireBytes];
    for (int i = 0; i < kHistory; ++i)
        for (int v = 0; v < 9; ++v)
            StoreI32(bytes + i * SResultEntry::kWireBytes + v * 4, history[i].values[v]);
    out.WriteBytes(bytes, sizeof bytes);
}

SResultTally& SResultTally::AddResult(const SResultEntry& entry)
{
    // Other kinds raise neither count, yet their amounts and history entry are still taken below.
    if (entry.Kind() == 0)
        ++kind0Count;
    else if (entry.Kind() == 2)
        ++kind2Count;
    // A negative amount is added modulo 2^32, so -3 lowers the sum by 3 without signed overflow.
    firstSum += static_cast<std::uint32_t>(entry.values[0]);
    secondSum += static_cast<std::uint32_t>(entry.values[1]);
    // Shifting starts at the oldest place; starting at the front would copy entry 0 into all the
    // later ones.
    for (int i = kHistory - 1; i > 0; --i)
        history[i] = history[i - 1];
    history[0] = entry;
    return *this;
}

void ReadShortName(CInPacket& in, char16_t (&field)[kShortNameLength + 1])
{
    // The string stays in a local because the view passed on points into its characters.
    const ZXStringW text = in.ReadString();
    CopyShortName(field, std::u16string_view(text.c_str(), std::size_t(text.GetLength())),
                  std::min(text.GetLength(), kFriendNameChars));
}

void OBMyFriend::Read(CInPacket& in)
{
    first = in.ReadU32();
    second = in.ReadU32();
    ReadShortName(in, name);
    for (std::int32_t& v : values)
        v = static_cast<std::int32_t>(in.ReadU32());
    profile.Read(in);
    tally.Read(in);
}

void OBFriendRequest::Read(CInPacket& in)
{
    key = in.ReadU32();
    ReadShortName(in, name);
    // The pointers spell out the wire order, with the day of the week before the day. Filling a
    // local first means that a throw part way leaves requestTime as it was.
    SYSTEMTIME t {};
    for (WORD* field : {&t.wYear, &t.wMonth, &t.wDayOfWeek, &t.wDay, &t.wHour, &t.wMinute, &t.wSecond,
                        &t.wMilliseconds})
        *field = in.ReadU16();
    requestTime = t;
}

void SIMMemberSet::Write(CSendPacket& out) const
{
    out.WriteU32(stamp);
    out.WriteU32(static_cast<std::uint32_t>(members.GetCount()));
    for (const SIMMember& m : members) {
        out.WriteU32(m.id1);
        out.WriteU32(m.id2);
        out.WriteString(m.text);
    }
}

void SIMMemberSet::Read(CInPacket& in)
{
    // The comparison is unsigned: with 1 held, 0xFFFFFFFF counts as newer.
    if (in.ReadU32() < stamp)
        return;
    // Cleared before the count is checked, so a refused count leaves the set empty.
    members.RemoveAll();
    // Each member takes at least its two ids and a text count.
    const std::uint32_t n = in.ReadBoundedCount(4, 10);
    for (std::uint32_t i = 0; i < n; ++i) {
        SIMMember m;
        m.id1 = in.ReadU32();
        m.id2 = in.ReadU32();
        m.text = in.ReadString();
        // Both ids must match in order: (7, 8) and (8, 7) are two members.
        if (!members.FindIf([&](const SIMMember& o) { return o.id1 == m.id1 && o.id2 == m.id2; }))
            members.AddTail(m);
    }
}

void SMatchIncident::Read(CInPacket& in)
{
    std::uint8_t bytes[kWireBytes];
    in.ReadBytes(bytes, kWireBytes);
    slotA = bytes[0], slotB = bytes[1], winner = bytes[2], pad = bytes[3];
    for (int v = 0; v < 8; ++v)
        values[v] = LoadI32(bytes + 4 + v * 4);
}

void ReadMatchIncidents(ZList<SMatchIncident>& list, CInPacket& in)
{
    list.RemoveAll();
    const std::uint32_t n = in.ReadBoundedCount(1, SMatchIncident::kWireBytes);
    for (std::uint32_t i = 0; i < n; ++i) {
        SMatchIncident e;
        e.Read(in);
        list.AddTail(e);
    }
}

int CountWins(const ZList<SMatchIncident>& list, int slot)
{
    int wins = 0;
    // The winner is not checked against the two slots of the match, unlike in MaxWins.
    for (const SMatchIncident& e : list)
        wins += e.winner == slot ? 1 : 0;
    return wins;
}

int FindNextOpponent(int slot, const ZList<SMatchIncident>& list)
{
    if (slot < 0 || slot >= kNoBracketSlot)
        return kNoBracketSlot;
    const int wins = CountWins(list, slot);
    // A list has at most 255 incidents, so wins can exceed what a block size
    // in 32 bits holds; from 31 wins on every slot lies in one block.
    const std::int64_t block = std::int64_t(1) << std::min(wins + 1, 32);
    // The lowest matching slot wins. If 4 and 6 have one win each, the block is 4 slots, 4 / 4 and
    // 6 / 4 are both 1, and slot 4 gets 6. Slot 5 without wins has a block of 2 holding just 4,
    // whose win count differs, so it gets 20.
    for (int i = 0; i < kNoBracketSlot; ++i) {
        if (i == slot || CountWins(list, i) != wins)
            continue;
        if (i / block == slot / block)
            return i;
    }
    return kNoBracketSlot;
}

int MaxWins(const ZList<SMatchIncident>& list)
{
    // The winner is a byte, so 256 counters cover every index it can give.
    int counts[256] = {};
    int most = 0;
    for (const SMatchIncident& e : list)
        if (e.winner == e.slotA || e.winner == e.slotB)
            most = std::max(most, ++counts[e.winner]);
    return most;
}

int FindStageIncident(const ZList<SMatchIncident>& list, SMatchIncident& out, int slot, int stage)
{
    if (stage < 0)
        return 0;
    // Slots are bytes: from stage 8 on every slot lies in block 0.
    const int d = 1 << std::min(stage, 9);
    // `out` is written on a match alone; a return of 0 leaves the caller's record untouched.
    for (const SMatchIncident& e : list) {
        if (e.slotA != slot && e.slotB != slot)
            continue;
        // Both slots are divided before the difference is taken. Slots 0 and 3 at stage 1 give
        // blocks 0 and 1 and match; at stage 0 they are 3 apart and do not.
        if (std::abs(e.slotA / d - e.slotB / d) == 1) {
            out = e;
            return 1;
        }
    }
    return 0;
}
