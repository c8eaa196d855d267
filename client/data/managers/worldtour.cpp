// The world tour's season state and its readers (see worldtour.h).
#include "client/data/managers/worldtour.h"

#include "client/core/app/timeutil.h"
#include "client/data/managers/lobbyentry.h"
#include "client/net/packet.h"

#include <algorithm>
#include <cstring>

// Keeps the status as the raw bytes that arrived and decodes a field on each access, so bytes
// without a named field stay untouched. The message readers either return a new vector or write
// into a SMyWorldTour. The season's number and name live apart from it, behind
// CurrentWorldTourSeason(), so filling and clearing a season touch both places. The time checks
// take the current time as an argument. A user's own rank comes from putting the current points
// into the ranking, sorting it and ranking the result.
SWorldTourStatus SWorldTourStatus::Initial()
{
    SWorldTourStatus s;
    s.Set(kRating, kRatingMin);
    return s;
}

std::int32_t SWorldTourStatus::Get(std::size_t offset) const
{
    // The last offset that fits is 164, which is kState; 165 to 167 would run over the end and
    // read as 0.
    if (offset + 4 > kBytes)
        return 0;
    std::uint32_t v = 0;
    // Goes from the highest byte down: FE FF FF FF in the record builds 0xFFFFFFFE, which the
    // final cast turns into -2.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | raw[offset + static_cast<std::size_t>(i)];
    return static_cast<std::int32_t>(v);
}

void SWorldTourStatus::Set(std::size_t offset, std::int32_t value)
{
    if (offset + 4 > kBytes)
        return;
    // Shifting the unsigned form brings in zeros, so negative values split into bytes the same way
    // as positive ones.
    auto v = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i, v >>= 8)
        raw[offset + i] = static_cast<std::uint8_t>(v & 0xFF);
}

std::int32_t SWorldTourStatus::GradeWins(int g) const
{
    return g >= 0 && g < 5 ? Get(kGradeWins + static_cast<std::size_t>(g) * 4) : 0;
}

SYSTEMTIME SWorldTourStatus::LastUpdate() const
{
    SYSTEMTIME t {};
    WORD* w = &t.wYear;
    // SYSTEMTIME is eight WORDs in a row starting at wYear, so the 16 bytes from 148 to 163 map
    // onto it in order and end just before kState.
    for (std::size_t i = 0; i < 8; ++i)
        w[i] = static_cast<WORD>(raw[kLastUpdate + 2 * i] | raw[kLastUpdate + 2 * i + 1] << 8);
    return t;
}

void SWorldTourStatus::SetLastUpdate(SYSTEMTIME const& t)
{
    WORD const* w = &t.wYear;
    for (std::size_t i = 0; i < 8; ++i) {
        raw[kLastUpdate + 2 * i] = static_cast<std::uint8_t>(w[i] & 0xFF);
        raw[kLastUpdate + 2 * i + 1] = static_cast<std::uint8_t>(w[i] >> 8);
    }
}

bool ReadWorldTourStatus(CInPacket& in, SWorldTourStatus& status)
{
    // Tested before any byte is copied, so a refused body leaves the status whole rather than half
    // replaced.
    if (in.GetRemaining() < SWorldTourStatus::kBytes)
        return false;
    in.ReadBytes(status.raw.data(), SWorldTourStatus::kBytes);
    return true;
}

namespace {
// A zeroed SYSTEMTIME has year 0, and that marks a date as unset; the other fields are not looked
// at.
bool IsSet(SYSTEMTIME const& t) { return t.wYear != 0; }
} // namespace

bool SMyWorldTour::CheckWorldTourWindow(SYSTEMTIME const& now)
{
    if (!IsSet(start) || !IsSet(end))
        return false;
    // Both differences may be 0, so the start and the end themselves count as inside.
    if (SystemTimeDiffSeconds(now, start) >= 0 && SystemTimeDiffSeconds(end, now) >= 0)
        return true;
    // This also unsets both dates, so later calls stop at the first check until a new season is
    // read in.
    ClearSeason();
    return false;
}

// Leaves the placement thresholds, the start guard, connectArrived and the beginner counters as
// they are.
void SMyWorldTour::ClearSeason()
{
    CurrentWorldTourSeason().number = -1;
    CurrentWorldTourSeason().name = ZXStringW();
    value1 = value2 = 0;
    start = end = SYSTEMTIME {};
    pointBonuses.clear();
    gradeBonuses.clear();
    topRankers.clear();
    ClearCaches();
}

void SMyWorldTour::ClearCaches()
{
    groupRanking.clear();
    rankingFetched = SYSTEMTIME {};
    rankingGrade = rankingGroup = -1;
    graphText.clear();
    graphFetched = SYSTEMTIME {};
}

bool SMyWorldTour::IsRankingFresh(SWorldTourStatus const& status, SYSTEMTIME const& now) const
{
    // These states count as fresh whatever the cache holds, so true does not promise that
    // groupRanking has rows.
    if (status.State() == kWorldTourPlacementState || status.DormantLeft() > 0)
        return true;
    // The rows belong to the grade and group they were fetched for; when either changes in the
    // status, they are stale at once, however recent.
    return rankingGrade == status.Grade() && rankingGroup == status.Group() && !groupRanking.empty() &&
           SystemTimeDiffSeconds(now, rankingFetched) <= kFreshSeconds;
}

bool SMyWorldTour::IsGraphDue(SYSTEMTIME const& now) const
{
    return !IsSet(graphFetched) || SystemTimeDiffSeconds(now, graphFetched) > kFreshSeconds;
}

bool SMyWorldTour::CanRequestEntry(std::uint32_t nowMs) const
{
    // The unsigned difference survives the tick counter's wrap: marked at 0xFFFFF000 and asked at
    // 0x6530, it is 30000, which is still refused.
    return enterAnswered || nowMs - lastEnterRequestMs > kEntryRetryMs;
}

void SMyWorldTour::MarkEntryRequest(std::uint32_t nowMs)
{
    enterAnswered = false;
    // Consulted only while enterAnswered is false, so its starting value of 0 blocks nothing.
    lastEnterRequestMs = nowMs;
}

void ReadWorldTourSeasonInfo(CInPacket& in, SMyWorldTour& data)
{
    // The whole body is read into locals first; if a read throws on a short message, the season
    // and the data keep their old values.
    const auto number = static_cast<std::int32_t>(in.ReadU32());
    ZXStringW name = in.ReadString();
    const auto v1 = static_cast<std::int32_t>(in.ReadU32());
    const SYSTEMTIME start = ReadSystemTime(in);
    const SYSTEMTIME end = ReadSystemTime(in);
    const auto v2 = static_cast<std::int32_t>(in.ReadU32());
    CurrentWorldTourSeason().number = number;
    CurrentWorldTourSeason().name = name;
    data.value1 = v1;
    data.start = start;
    data.end = end;
    data.value2 = v2;
}

std::vector<SWorldTourRankEntry> ReadWorldTourRankEntries(CInPacket& in)
{
    // Four u32 and an empty string at least.
    const std::uint32_t n = in.ReadBoundedCount(4, 16 + 2);
    std::vector<SWorldTourRankEntry> rows(n);
    for (SWorldTourRankEntry& e : rows) {
        e.usn = in.ReadU32();
        e.csn = in.ReadU32();
        e.grade = in.ReadU32();
        e.points = in.ReadU32();
        e.name = ToU16String(in.ReadString());
    }
    return rows;
}

std::vector<std::int32_t> ReadWorldTourThresholds(CInPacket& in)
{
    std::vector<std::int32_t> v(in.ReadBoundedCount(4, 4));
    for (std::int32_t& x : v)
        x = static_cast<std::int32_t>(in.ReadU32());
    return v;
}

std::vector<SWorldTourPointBonusInfo> ReadWorldTourPointBonuses(CInPacket& in)
{
    std::vector<SWorldTourPointBonusInfo> v(in.ReadBoundedCount(4, 12));
    for (SWorldTourPointBonusInfo& b : v) {
        b.threshold = static_cast<std::int32_t>(in.ReadU32());
        b.lp = static_cast<std::int32_t>(in.ReadU32());
        b.item = static_cast<std::int32_t>(in.ReadU32());
    }
    return v;
}

std::vector<SWorldTourGradeBonusInfo> ReadWorldTourGradeBonuses(CInPacket& in)
{
    std::vector<SWorldTourGradeBonusInfo> v(in.ReadBoundedCount(4, 16));
    for (SWorldTourGradeBonusInfo& b : v) {
        b.grade = static_cast<std::int32_t>(in.ReadU32());
        b.winsNeeded = static_cast<std::int32_t>(in.ReadU32());
        b.lp = static_cast<std::int32_t>(in.ReadU32());
        b.item = static_cast<std::int32_t>(in.ReadU32());
    }
    return v;
}

std::vector<int> WorldTourCompetitionRanks(std::vector<std::int32_t> const& points)
{
    std::vector<int> ranks(points.size());
    int rank = 1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Only neighbours are compared, so equal points must stand next to each other. On a change
        // the rank jumps to the position, which leaves the gap after a tie.
        if (i > 0 && points[i] != points[i - 1])
            rank = static_cast<int>(i) + 1;
        ranks[i] = rank;
    }
    return ranks;
}

std::vector<SWorldTourRankEntry> WorldTourShownRanking(std::vector<SWorldTourRankEntry> rows, std::uint32_t ownCsn,
                                                       std::int32_t ownPoints)
{
    // The own points must be replaced before the sort, or the row would keep the place of its
    // stored points.
    for (SWorldTourRankEntry& e : rows)
        if (e.csn == ownCsn) {
            e.points = static_cast<std::uint32_t>(ownPoints);
            break;
        }
    std::stable_sort(rows.begin(), rows.end(), [](SWorldTourRankEntry const& a, SWorldTourRankEntry const& b) {
        // Points are stored unsigned but compared as signed, so negative points sort below 0
        // instead of on top.
        return static_cast<std::int32_t>(a.points) > static_cast<std::int32_t>(b.points);
    });
    return rows;
}

int WorldTourOwnRank(std::vector<SWorldTourRankEntry> const& rows, std::uint32_t ownCsn, std::int32_t ownPoints)
{
    const std::vector<SWorldTourRankEntry> shown = WorldTourShownRanking(rows, ownCsn, ownPoints);
    std::vector<std::int32_t> points;
    for (SWorldTourRankEntry const& e : shown)
        points.push_back(static_cast<std::int32_t>(e.points));
    const std::vector<int> ranks = WorldTourCompetitionRanks(points);
    // The ranks were built from `shown` in the same order, so one index serves both.
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i].csn == ownCsn)
            return ranks[i];
    return ranks.empty() ? 0 : ranks.back();
}
