// Team slots, the session text record, computer teams, the league season
// record, co-op results and the cash-shop text table.
#include "client/data/managers/serverrecords.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "client/data/managers/friendrecords.h"
#include "client/data/managers/useritems.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"

// Each reader takes its fields from the message one after another, so the order of the statements
// is the wire layout, and a field moved or skipped shifts everything behind it. Fixed blocks are
// copied raw to the size of their member, while lists start with a count read together with the
// smallest size an entry can have. ReadCoopInstanceRecords leaves each result to
// AppendCoopInstanceResult, which grows the caller's list in place. The other functions are
// comparisons and look-ups that keep no state.
void SManagerSlot::Read(CInPacket& in)
{
    teamId = in.ReadU32();
    ReadShortName(in, managerName);
    licensedTeamId = in.ReadU32();
    leagueId = in.ReadU32();
    managerExperience = in.ReadU32();
    ReadShortName(in, customTeamName);
    crest = in.ReadU32();
    special = in.ReadU8();
    emblem = in.ReadU32();
    shownPlayer.Read(in);
    for (std::uint16_t& w : words)
        w = in.ReadU16();
    byte = in.ReadU8();
    in.ReadBytes(raw, sizeof raw);
    for (std::uint32_t& v : values)
        v = in.ReadU32();
}

void ReadSessionTextRecord(CInPacket& in, SSessionTextRecord& record)
{
    record.value = in.ReadU16();
    record.first = in.ReadString();
    record.second = in.ReadString();
    record.flag = in.ReadU8();
}

void ReadLeagueSeasonRecord(CInPacket& in, SLeagueSeasonRecord& record)
{
    record.flag = in.ReadU8();
    record.a = in.ReadU32();
    record.b = in.ReadU32();
    for (std::uint16_t& w : record.words)
        w = in.ReadU16();
    in.ReadBytes(record.raw40, sizeof record.raw40);
    // Filled byte for byte, so the size and layout of SFormationSlots are part of the wire format.
    in.ReadBytes(&record.tactics, sizeof record.tactics);
    in.ReadBytes(record.raw30, sizeof record.raw30);
}

void AppendCoopInstanceResult(CInPacket& in, ZList<SCoopInstanceGameResult>& results)
{
    // The result joins the list before it is read, so a message that throws part-way leaves a
    // partly filled one at the tail.
    SCoopInstanceGameResult& r = *results.AddTailNew();
    r.a = in.ReadU32();
    r.b = in.ReadU8();
    r.c = in.ReadU32();
    // SEntry holds nothing but bytes, so its size is also its wire size: three entries take 81
    // bytes.
    const std::uint32_t n = in.ReadBoundedCount(1, sizeof(SCoopInstanceGameResult::SEntry));
    for (std::uint32_t i = 0; i < n; ++i)
        in.ReadBytes(r.entries.AddTailNew()->bytes, sizeof(SCoopInstanceGameResult::SEntry));
}

void ReadCoopInstanceRecords(CInPacket& in, SCoopInstanceRecords& records)
{
    records.value = in.ReadU32();
    in.ReadBytes(records.raw, sizeof records.raw);
    // The smallest result is 10 bytes: its u32, u8 and u32, then an entry count of 0.
    const std::uint32_t n = in.ReadBoundedCount(1, 4 + 1 + 4 + 1);
    for (std::uint32_t i = 0; i < n; ++i)
        AppendCoopInstanceResult(in, records.results);
}

void ReadCashTextTable(CInPacket& in, SCashTextTable& table)
{
    table.value = in.ReadU32();
    table.title = in.ReadString();
    // Five strings of at least their counts each.
    const std::uint32_t n = in.ReadBoundedCount(4, 5 * 2);
    for (std::uint32_t i = 0; i < n; ++i) {
        const ZXStringW key = in.ReadString();
        // A key seen before gets its old array back, so a second entry with that key starts at
        // index 5.
        ZArray<ZXStringW>& texts = table.texts.GetOrAdd(ScanInt(std::u16string_view(key.c_str(), key.GetLength())));
        texts.Add(key);
        for (int k = 0; k < 4; ++k)
            texts.Add(in.ReadString());
    }
}

bool IsMainBarUsableItem(std::uint32_t itemCode)
{
    switch (itemCode) {
    case 280100:
    case 441400:
    case 441500:
    case 610200:
    case 610500:
    case 610600:
    case 20010000:
    case 20010100:
    case 20010200:
        return true;
    default:
        return false;
    }
}

// These three codes also stand in IsMainBarUsableItem; a code added here is not accepted there
// until it is listed too.
bool IsRecoveryItem(std::uint32_t itemCode)
{
    return itemCode == 610200 || itemCode == 610500 || itemCode == 610600;
}

bool HasShownAccessoryKind(std::uint32_t itemCode)
{
    IItemCatalogue* catalogue = GetItemCatalogue();
    const SAccessoryCatalogueEntry* a = catalogue ? catalogue->FindAccessoryInfo(itemCode) : nullptr;
    // Without a catalogue or an entry the answer is false; kinds 0 and 13 fail as well.
    return a && ((a->kind >= 1 && a->kind <= 12) || a->kind == 14);
}

void OBADInfo::Read(CInPacket& in)
{
    a = in.ReadU32();
    b = in.ReadU32();
    text = in.ReadString();
    c = in.ReadU32();
    d = in.ReadU32();
    in.ReadBytes(&start, sizeof start);
    in.ReadBytes(&end, sizeof end);
    for (std::uint32_t& v : values)
        v = in.ReadU32();
    link = in.ReadString();
}

bool OBADInfo::operator==(const OBADInfo& o) const
{
    // SYSTEMTIME is eight 16-bit fields without padding, so comparing its bytes equals comparing
    // its fields.
    return a == o.a && b == o.b && text == o.text && c == o.c && d == o.d &&
           std::memcmp(&start, &o.start, sizeof start) == 0 && std::memcmp(&end, &o.end, sizeof end) == 0 &&
           std::equal(std::begin(values), std::end(values), std::begin(o.values)) && link == o.link;
}

void SCatalogueEntry3::Read(CInPacket& in)
{
    key = in.ReadU32();
    text = in.ReadString();
    a = in.ReadU32();
    b = in.ReadU32();
    in.ReadBytes(raw, sizeof raw);
    for (std::uint32_t& v : values)
        v = in.ReadU32();
}

OBMMTeamStats* FindTeam(ZList<OBMMTeamStats>& standings, std::int32_t teamId)
{
    // The pointer leads into the caller's list: writing through it changes the standing, and it
    // lasts only as long as that entry.
    for (OBMMTeamStats& s : standings)
        if (s.teamId == teamId)
            return &s;
    return nullptr;
}
