// The match result record reader, the 328 evaluation reader and the
// evaluation and tab rules.
#include "client/screens/results/resultrecord.h"

#include "client/core/app/localizedtext.h"
#include "client/net/packet.h"
#include "engine/interface/parmatch.h"

#include <algorithm>
#include <cstring>

namespace {

// Byte offsets of the 32-bit values of a player entry that are raised to 0.
constexpr std::size_t kClampedPlayerOffsets[] = {16, 20, 24, 32, 48, 56, 60, 68, 96, 100, 104};

// Assembles the value byte by byte, low byte first, so it depends neither on the host's byte order
// nor on the alignment of `p`: 10 27 00 00 gives 10000.
std::int32_t LoadI32(std::uint8_t const* p)
{
    std::uint32_t v = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                      std::uint32_t(p[3]) << 24;
    return static_cast<std::int32_t>(v);
}

// The inverse of LoadI32. The value is shifted as unsigned, so -1 is stored as four FF bytes.
void StoreI32(std::uint8_t* p, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

template <std::size_t N>
void ReadResultList(CInPacket& in, std::vector<std::array<std::uint8_t, N>>& list)
{
    // N is both the entry size given to the count check and the number of bytes the loop takes per
    // entry, so the array type fixes the wire layout.
    const std::uint32_t n = in.ReadBoundedCount(1, N);
    list.resize(n);
    for (auto& e : list)
        in.ReadBytes(e.data(), N);
}

void ReadResultTeam(CInPacket& in, SResultTeamRecord& t)
{
    t.teamId = in.ReadU32();
    t.values[0] = in.ReadU32();
    t.values[1] = in.ReadU32();
    for (auto& s : t.stats)
        s = static_cast<std::int32_t>(in.ReadU32());
    // Only these two statistics are raised to 0; the others keep a negative value as received.
    t.stats[kStatGoals] = std::max(t.stats[kStatGoals], 0);
    t.stats[kStatShootOut] = std::max(t.stats[kStatShootOut], 0);
    ReadResultList(in, t.players);
    // The entries stay raw bytes, so the clamp patches them in place. Each offset needs four bytes
    // inside the entry; the last one, 104, needs an entry of at least 108.
    for (auto& p : t.players)
        for (std::size_t off : kClampedPlayerOffsets)
            StoreI32(p.data() + off, std::max(LoadI32(p.data() + off), 0));
    ReadResultList(in, t.extra);
}

float ReadF32(CInPacket& in)
{
    const std::uint32_t bits = in.ReadU32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void ReadEvaluationList(CInPacket& in, std::vector<SEvaluationPlayer>& list)
{
    const std::uint32_t n = in.ReadBoundedCount(1, kEvaluationPlayerBytes);
    list.resize(n);
    for (auto& e : list) {
        // The whole entry is read even though only some fields are kept, so the next entry starts
        // at the right byte. The offsets below need at least 20 bytes.
        std::uint8_t raw[kEvaluationPlayerBytes];
        in.ReadBytes(raw, sizeof raw);
        e.playerId = static_cast<std::uint32_t>(LoadI32(raw));
        e.position = static_cast<std::uint16_t>(raw[4] | raw[5] << 8);
        const std::uint32_t bits = static_cast<std::uint32_t>(LoadI32(raw + 8));
        std::memcpy(&e.rating, &bits, sizeof e.rating);
        e.best = static_cast<std::uint32_t>(LoadI32(raw + 16));
    }
}

}  // namespace

void ReadMatchResultRecord(CInPacket& in, SMatchResultRecord& out)
{
    // `out` is assigned only after the last list, so a read that throws leaves the caller's record
    // as it was.
    SMatchResultRecord r;
    r.a = in.ReadU32();
    r.b = in.ReadU32();
    r.c = in.ReadU8();
    r.d = in.ReadU8();
    r.e = in.ReadU8();
    ReadResultTeam(in, r.teams[0]);
    ReadResultTeam(in, r.teams[1]);
    in.ReadBytes(r.block.data(), static_cast<std::uint32_t>(r.block.size()));
    ReadResultList(in, r.goals);
    ReadResultList(in, r.cards);
    ReadResultList(in, r.otherEvents);
    ReadResultList(in, r.substitutions);
    out = std::move(r);
}

// Writes the fields in the order ReadMatchResultRecord takes them; a change to one has to be made
// in the other.
void WriteMatchResultRecord(CSendPacket& p, SMatchResultRecord const& r)
{
    auto list = [&p](auto const& entries) {
        // The count travels in one byte, so a list of 300 is sent as 255 followed by its first 255
        // entries.
        const std::size_t n = std::min<std::size_t>(entries.size(), 255);
        p.WriteU8(static_cast<std::uint8_t>(n));
        for (std::size_t i = 0; i < n; ++i)
            p.WriteBytes(entries[i].data(), static_cast<std::uint32_t>(entries[i].size()));
    };
    p.WriteU32(r.a);
    p.WriteU32(r.b);
    p.WriteU8(r.c);
    p.WriteU8(r.d);
    p.WriteU8(r.e);
    for (auto const& t : r.teams) {
        p.WriteU32(t.teamId);
        p.WriteU32(t.values[0]);
        p.WriteU32(t.values[1]);
        for (std::int32_t s : t.stats)
            p.WriteU32(static_cast<std::uint32_t>(s));
        list(t.players);
        list(t.extra);
    }
    p.WriteBytes(r.block.data(), static_cast<std::uint32_t>(r.block.size()));
    list(r.goals);
    list(r.cards);
    list(r.otherEvents);
    list(r.substitutions);
}

void ReadEvaluationData(CInPacket& in, SEvaluationData& out)
{
    // Read into a temporary so that a cut-off body leaves the last good
    // content; a second 328 replaces the lists rather than doubling them.
    SEvaluationData d;
    ReadMatchResultRecord(in, d.record);
    d.average = ReadF32(in);
    d.previous = ReadF32(in);
    d.opponent = ReadF32(in);
    // These four bytes are read and dropped; without this the first list's count would be taken
    // from them.
    in.ReadU32();
    ReadEvaluationList(in, d.mine);
    ReadEvaluationList(in, d.theirs);
    out = std::move(d);
}

// Returns true when the played score stands, and for a league or battle match does so before
// touching `m`. Otherwise the end code may rewrite goals and the user's result in place.
bool ApplyEndCode(Tarn::CParMatch& m, bool userTeamSecond, bool leagueOrBattle)
{
    if (leagueOrBattle)
        return true;
    Tarn::STeamStats& mine = m.teams[userTeamSecond ? 1 : 0].teamStats;
    Tarn::STeamStats& theirs = m.teams[userTeamSecond ? 0 : 1].teamStats;
    switch (m.eState) {
    case 0:
    case 8:
        return true;
    case 1:
    case 6:
    case 13:
        mine.numGoals = 0;
        theirs.numGoals = 3;
        mine.result = 1;
        return false;
    case 2:
    case 4:
    case 5:
    case 12:
        mine.numGoals = theirs.numGoals = 0;
        mine.result = 2;
        return false;
    // A user who is behind keeps the score: 1-2 stays, while 1-1 or 2-1 becomes 0-0 with result 2.
    case 11:
        if (mine.numGoals >= theirs.numGoals) {
            mine.numGoals = theirs.numGoals = 0;
            mine.result = 2;
        }
        return false;
    // Other codes leave the record unchanged but still return false.
    default:
        return false;
    }
}

// A NaN fails both comparisons and gets the unchanged text.
std::u16string AverageChangeText(float d)
{
    ZXString<char16_t> s;
    if (d > 0)
        s = FormatLocalized(kChangeUpText, static_cast<double>(d));
    else if (d < 0)
        s = FormatLocalized(kChangeDownText, static_cast<double>(d));
    else
        s = FormatLocalized(kChangeSameText);
    return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength()));
}

// The last flagged player wins, and `theirs` is searched second, so it overrides `mine`. With no
// flag the result is null and `theirSide` is not written. The pointer refers into `data` and lasts
// only as long as its lists.
SEvaluationPlayer const* BestPlayer(SEvaluationData const& data, bool* theirSide)
{
    SEvaluationPlayer const* best = nullptr;
    for (auto const& p : data.mine)
        if (p.best) {
            best = &p;
            if (theirSide)
                *theirSide = false;
        }
    for (auto const& p : data.theirs)
        if (p.best) {
            best = &p;
            if (theirSide)
                *theirSide = true;
        }
    return best;
}

// Without either flag a match record is needed, with one of the two end codes for which
// ApplyEndCode keeps the score; a null match gives false.
bool TeamRecordTabOffered(bool simulatedLeague, bool onlineRoomKind3, Tarn::CParMatch const* match)
{
    return simulatedLeague || onlineRoomKind3 || (match && (match->eState == 0 || match->eState == 8));
}

// Only the first tab is redirected: tab 0 in room kind 5 gives page 3, while tab 2 there stays 2.
int ResultTabPage(int tab, int roomKind) { return tab == 0 && roomKind == 5 ? 3 : tab; }
