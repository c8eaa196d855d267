// The fellowship records' readers and the season and match-hour rules.
#include "client/data/managers/fellowshiprecords.h"

#include "client/core/app/timeutil.h"
#include "client/net/packet.h"

#include <cstring>

namespace Fellowship {

namespace {

// The smallest records on the wire, for the counts read before them.
constexpr std::uint32_t kStatisticsBytes = 4 + 3 * kRegions * 4;
// A string counts with its smallest size of 2 bytes. With a statistics block of 4 + 96 = 100 bytes
// the sum is 12 + 2 + 8 + 12 + 32 + 100 + 8 = 174.
constexpr std::uint32_t kTeamDataMinBytes = 3 * 4 + 2 + 2 * 4 + 6 * 2 + 2 * 16 + kStatisticsBytes + 2 * 4;
// 4 + 8 + 1 + 4 + 2 + 100 + 16 + 4 = 139 bytes, with an empty name. It must follow Member::Read
// when a field is added there.
constexpr std::uint32_t kMemberMinBytes = 4 + 2 * 4 + 1 + 4 + 2 + kStatisticsBytes + 16 + 4;

void ReadMembers(CInPacket& in, MemberMap& map)
{
    // The old entries go before the count is read, so a failed read leaves the map empty or partly
    // filled. A caller that must keep its old team reads into a fresh one.
    map.RemoveAll();
    // The count is 4 bytes wide, and each pair needs at least 4 + 139 = 143 bytes, which lets the
    // reader bound the count by the body.
    const std::uint32_t n = in.ReadBoundedCount(4, 4 + kMemberMinBytes);
    for (std::uint32_t i = 0; i < n; ++i) {
        // The cast through a signed 32-bit value gives the same key for long of 32 or 64 bits:
        // 0xFFFFFFFF becomes -1 in both.
        const long key = static_cast<std::int32_t>(in.ReadU32());
        ZRef<Member> m(new Member);
        m->Read(in);
        map.SetAt(key, m);
    }
}

// Strict: two equal times are not earlier than each other, which IsSame relies on.
bool Earlier(const SYSTEMTIME& a, const SYSTEMTIME& b) { return SystemTimeDiffSeconds(a, b) < 0; }

} // namespace

std::u16string MarkCode(const std::u16string& text)
{
    constexpr std::size_t kMaxDigits = 3;
    if (text.empty() || text.size() > kMaxDigits)
        return {};
    // "29" passes, while "2a" or "-1" gives the empty text.
    for (char16_t c : text)
        if (c < u'0' || c > u'9')
            return {};
    return text;
}

void ReadStatistics(CInPacket& in, SStatistics& stats)
{
    stats.value = in.ReadU32();
    for (auto& group : stats.groups)
        for (std::uint32_t& v : group)
            v = in.ReadU32();
}

void TeamData::Read(CInPacket& in)
{
    values[0] = in.ReadU32();
    // The third value comes before the second on the wire, so this pair cannot be folded into a
    // loop.
    values[2] = in.ReadU32();
    values[1] = in.ReadU32();
    bytes[0] = in.ReadU8();
    bytes[1] = in.ReadU8();
    values2[0] = in.ReadU32();
    values2[1] = in.ReadU32();
    for (ZXStringW& t : texts)
        t = in.ReadString();
    dates[0] = ReadSystemTime(in);
    dates[1] = ReadSystemTime(in);
    ReadStatistics(in, statistics);
    tail[0] = in.ReadU32();
    tail[1] = in.ReadU32();
}

void Team::Read(CInPacket& in)
{
    data.Read(in);
    ReadMembers(in, members);
    ReadMembers(in, others);
}

void RankEntry::Read(CInPacket& in)
{
    for (std::uint32_t& v : values)
        v = in.ReadU32();
    text1 = in.ReadString();
    for (std::uint32_t& v : values2)
        v = in.ReadU32();
    text2 = in.ReadString();
    flag = in.ReadU8();
    for (std::uint32_t& v : tail)
        v = in.ReadU32();
}

void AdvertiseEntry::Read(CInPacket& in)
{
    values[0] = in.ReadU32();
    values[1] = in.ReadU32();
    text1 = in.ReadString();
    text2 = in.ReadString();
    last = in.ReadU32();
}

void Season::Read(CInPacket& in)
{
    // Kept signed so that IsValid also turns down ids from 0x80000000 up, which become negative.
    id = static_cast<std::int32_t>(in.ReadU32());
    start = ReadSystemTime(in);
    end = ReadSystemTime(in);
    for (std::uint32_t& r : regions)
        r = in.ReadU32();
    state = in.ReadU8();
    name = in.ReadString();
}

bool Season::IsValid() const { return id > 0 && state != kClosedState; }

namespace {

// Impossible fields (month 0 or 13 among them) would otherwise be rolled
// into some other date by the arithmetic.
bool IsPlausibleDate(const SYSTEMTIME& t)
{
    return t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31 && t.wHour < 24 && t.wMinute < 60 &&
           t.wSecond < 60;
}

} // namespace

bool Season::IsInProgress(const SYSTEMTIME& now) const
{
    // Both ends are exclusive: at exactly start or end the season is not in progress.
    return IsValid() && IsPlausibleDate(start) && IsPlausibleDate(end) && Earlier(start, now) && Earlier(now, end);
}

// Not the opposite of IsInProgress: after the end of a valid season both are false, and an invalid
// season counts as not yet started.
bool Season::IsBeforeStart(const SYSTEMTIME& now) const { return !IsValid() || Earlier(now, start); }

bool Season::IsRegionOpen(int region, const Season& season, const SYSTEMTIME& now)
{
    // The range tests come first because region indexes the array at the end.
    return region >= 0 && region < kRegions && season.IsInProgress(now) && season.regions[region] != 0;
}

bool Season::IsSame(const Season& a, const Season& b)
{
    // Dates count as equal when neither is earlier, which compares times and not the raw structs.
    return a.id == b.id && !Earlier(a.start, b.start) && !Earlier(b.start, a.start) && !Earlier(a.end, b.end) &&
           !Earlier(b.end, a.end) && std::memcmp(a.regions, b.regions, sizeof a.regions) == 0 && a.state == b.state;
}

void ReadRegionTeams(CInPacket& in, RegionTeams& teams)
{
    teams.value = in.ReadU32();
    for (auto& region : teams.regions) {
        region.clear();
        const std::uint32_t n = in.ReadBoundedCount(1, kTeamDataMinBytes);
        region.resize(n);
        for (TeamData& t : region)
            t.Read(in);
    }
}

void SeasonMatchPeriod::Read(CInPacket& in)
{
    for (auto& region : regions) {
        region.clear();
        // A u32 count, with 8 bytes for each window's two values.
        const std::uint32_t n = in.ReadBoundedCount(4, 8);
        for (std::uint32_t i = 0; i < n; ++i) {
            MatchWindow w;
            w.from = static_cast<std::int32_t>(in.ReadU32());
            w.to = static_cast<std::int32_t>(in.ReadU32());
            region.push_back(w);
        }
    }
}

bool IsInMatchHours(const SYSTEMTIME& now, const std::vector<MatchWindow>& windows)
{
    // Milliseconds count as a fraction, so 21:59:59.500 is 79199.5 and still lies before an end of
    // 79200.
    const double t = now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
    if (t < 0 || t >= 86400.0)
        return false;
    // Windows do not wrap around midnight: one whose from is above its to matches no time.
    for (const MatchWindow& w : windows)
        if (w.from <= t && t < w.to)
            return true;
    return false;
}

bool CanPlayNow(const SeasonMatchPeriod& periods, const Season& season, int region, const SYSTEMTIME& now)
{
    return region >= 0 && region < kRegions && Season::IsRegionOpen(region, season, now) &&
           IsInMatchHours(now, periods.regions[region]);
}

} // namespace Fellowship
