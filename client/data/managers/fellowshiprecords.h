#pragma once
// The fellowship records the fellowship messages carry besides the member:
// team data, teams with their member maps, rank and advertisement entries,
// seasons, the regional team lists and the daily match hours of each
// region, with the season and match-hour rules.
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zxstring.h"
#include "client/data/managers/fellowshipmember.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CInPacket;

namespace Fellowship {

constexpr int kRegions = SStatistics::kRegions;
// The region of no choice, and the key of the all-region ranking.
constexpr std::uint32_t kNoRegion = 8;
// The shout buff's item code.
constexpr std::uint32_t kShoutBuffCode = 621000;

// A mark code from the server ("01" to "29"), as it goes into an image
// path: 1 to 3 ASCII digits pass unchanged; anything else (a path part
// such as "..\\x" among them) gives the empty text, which means no image.
std::u16string MarkCode(const std::u16string& text);

// Reads the statistics block: u32, then three groups of eight u32.
void ReadStatistics(CInPacket& in, SStatistics& stats);

// On the wire: the first u32, the third, the second, u8, u8, u32, u32, six
// strings, two 16-byte dates, the statistics block, u32, u32.
struct TeamData
{
    std::uint32_t values[3] = {};
    std::uint8_t bytes[2] = {};
    std::uint32_t values2[2] = {};
    ZXStringW texts[6];
    SYSTEMTIME dates[2] = {{1999, 1, 0, 1, 1, 1, 1, 0}, {1999, 1, 0, 1, 1, 1, 1, 0}};
    SStatistics statistics;
    std::uint32_t tail[2] = {};

    void Read(CInPacket& in);
};

using MemberMap = ZMap<long, ZRef<Member>, long>;

struct Team : ZRefCounted
{
    TeamData data;
    MemberMap members;
    MemberMap others;

    // The team data, then u32 count and pairs {u32 key, member} for the
    // members, then the same for the second map; both emptied first.
    void Read(CInPacket& in);
};

// u32, u32, u32 (the fellowship id), string (its name), u32, u32, string,
// u8, four u32 (the second the honour points, the fourth the buff code).
struct RankEntry
{
    std::uint32_t values[3] = {0, 8, 0};
    ZXStringW text1;
    std::uint32_t values2[2] = {};
    ZXStringW text2;
    std::uint8_t flag = 0;
    std::uint32_t tail[4] = {};
    void Read(CInPacket& in);
};

// u32, u32, string, string, u32.
struct AdvertiseEntry
{
    std::uint32_t values[2] = {};
    ZXStringW text1, text2;
    std::uint32_t last = 0;
    void Read(CInPacket& in);
};

// A page of a ranking: the last page index (0-based), the rows per page,
// the page index, its entries.
struct RankListPage
{
    std::uint8_t infoB = 0, infoA = 0, pageNo = 0;
    std::vector<RankEntry> entries;
};

// The advertisement board's page, in the same order.
struct AdvertisePage
{
    std::uint8_t infoB = 0, infoA = 0, pageNo = 0;
    std::vector<AdvertiseEntry> entries;
};

// u32 id, 16-byte start, 16-byte end, eight u32 region flags, u8 state,
// the name.
struct Season
{
    static constexpr std::int32_t kClosedState = 3;

    std::int32_t id = 0;
    SYSTEMTIME start {1999, 1, 0, 1, 1, 1, 1, 0};
    SYSTEMTIME end {1999, 1, 0, 1, 1, 1, 1, 0};
    std::uint32_t regions[kRegions] = {};
    std::int32_t state = 0;
    ZXStringW name;

    void Read(CInPacket& in);
    // A positive id and a state other than 3.
    bool IsValid() const;
    bool IsInProgress(const SYSTEMTIME& now) const;
    bool IsBeforeStart(const SYSTEMTIME& now) const;
    static bool IsRegionOpen(int region, const Season& season, const SYSTEMTIME& now);
    // Ids, dates, region flags and states equal; names are not compared.
    static bool IsSame(const Season& a, const Season& b);
};

// A u32, then per region a u8 count and that many team data records.
struct RegionTeams
{
    std::uint32_t value = 0;
    std::vector<TeamData> regions[kRegions];
};
void ReadRegionTeams(CInPacket& in, RegionTeams& teams);

// A daily window of match hours: seconds after midnight, from inclusive,
// to exclusive.
struct MatchWindow
{
    std::int32_t from = 0;
    std::int32_t to = 0;
};

// Per region a u32 count and that many windows (from, to).
struct SeasonMatchPeriod
{
    std::vector<MatchWindow> regions[kRegions];
    void Read(CInPacket& in);
};

// The time of day of now within one of the windows.
bool IsInMatchHours(const SYSTEMTIME& now, const std::vector<MatchWindow>& windows);
// A region 0 to 7, open in the season and within its match hours.
bool CanPlayNow(const SeasonMatchPeriod& periods, const Season& season, int region, const SYSTEMTIME& now);

} // namespace Fellowship
