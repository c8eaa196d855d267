#pragma once
// The world tour's season state: the user's 168-byte status record (sent
// raw by the server), the season, its bonus tables, rankings, points graph
// and placement thresholds, the start-request guard, and the readers of
// the messages that carry them. Every counted list is bounded by what its
// message can hold before anything is sized from it.
#include "client/core/framework/zxstring.h"
#include "platform/base/wintypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CInPacket;
struct SWorldTourUserHistory;

// Grades: 0 platinum .. 4 rookie; 5 none. States: 1 season, 2 placement,
// 3 pre-season.
enum : std::int32_t { kWorldTourSeasonState = 1, kWorldTourPlacementState = 2, kWorldTourPreSeasonState = 3 };

// Little-endian 32-bit fields at fixed byte offsets; the bytes the client
// does not read are kept as received.
struct SWorldTourStatus {
    static constexpr std::size_t kBytes = 168;
    enum Offset : std::size_t {
        kWins = 0, kLosses = 8, kDisconnects = 12, kPoints = 24, kRating = 28, kPlacementPlayed = 32, kGrade = 36,
        kGroup = 40, kBestPoints = 48, kGradeWins = 52, kDormantLeft = 72, kPreSeasonValue = 96, kLastUpdate = 148,
        kState = 164
    };
    // The rating a season reset keeps, clamped (the reset is the profile
    // block's, SUserBaseInfo::ResetStateBlock).
    static constexpr std::int32_t kRatingMin = 900, kRatingMax = 1800;
    std::array<std::uint8_t, kBytes> raw {};
    // A record before the server's first: everything zero but the rating,
    // at its lowest.
    static SWorldTourStatus Initial();

    std::int32_t Get(std::size_t offset) const;
    void Set(std::size_t offset, std::int32_t value);
    std::int32_t State() const { return Get(kState); }
    std::int32_t Grade() const { return Get(kGrade); }
    std::int32_t Group() const { return Get(kGroup); }
    std::int32_t Points() const { return Get(kPoints); }
    std::int32_t BestPoints() const { return Get(kBestPoints); }
    std::int32_t DormantLeft() const { return Get(kDormantLeft); }
    // Wins in grade g (0..4); 0 outside.
    std::int32_t GradeWins(int g) const;
    SYSTEMTIME LastUpdate() const;
    void SetLastUpdate(SYSTEMTIME const& t);
};
// 118's body: the raw record. A body shorter than the record is refused
// (false) and the old status kept.
bool ReadWorldTourStatus(CInPacket& in, SWorldTourStatus& status);

struct SWorldTourPointBonusInfo {
    std::int32_t threshold = 0, lp = 0, item = 0;
};
struct SWorldTourGradeBonusInfo {
    std::int32_t grade = 0, winsNeeded = 0, lp = 0, item = 0;
};
struct SWorldTourRankEntry {
    std::uint32_t usn = 0, csn = 0, grade = 0, points = 0;
    std::u16string name;
};

// The world tour's data of the logged-in user (the session keeps one).
struct SMyWorldTour {
    static constexpr double kFreshSeconds = 7200;
    static constexpr std::uint32_t kEntryRetryMs = 30000;

    std::int32_t value1 = 0, value2 = 0;
    SYSTEMTIME start {}, end {};
    std::vector<SWorldTourPointBonusInfo> pointBonuses;
    std::vector<SWorldTourGradeBonusInfo> gradeBonuses;
    std::vector<SWorldTourRankEntry> topRankers, groupRanking;
    SYSTEMTIME rankingFetched {};
    std::int32_t rankingGrade = -1, rankingGroup = -1;
    std::u16string graphText;
    SYSTEMTIME graphFetched {};
    std::vector<std::int32_t> placementThresholds;
    // The start guard: set by 278, cleared when 227 goes.
    bool enterAnswered = true;
    std::uint32_t lastEnterRequestMs = 0;
    // Set whenever 266 arrives.
    bool connectArrived = false;
    // The beginner record's two match counters.
    std::int32_t beginnerMatches[2] = {};

    // The season's window: false while either date is unset (nothing is
    // cleared: no season was told yet); true when `now` lies within both.
    // A window `now` lies outside clears the season data (number -1,
    // values 0, name and dates empty, both tables, the top rankers and the
    // caches).
    bool CheckWorldTourWindow(SYSTEMTIME const& now);
    void ClearSeason();
    // The group ranking and the graph.
    void ClearCaches();
    // Placement or dormant, or the ranking of the current grade and group
    // with rows, fetched no more than 7200 s before `now`.
    bool IsRankingFresh(SWorldTourStatus const& status, SYSTEMTIME const& now) const;
    // Whether the graph is due again (never fetched, or older than 7200 s).
    bool IsGraphDue(SYSTEMTIME const& now) const;
    // The previous 227 was answered, or went more than 30000 ms ago
    // (unsigned tick difference).
    bool CanRequestEntry(std::uint32_t nowMs) const;
    void MarkEntryRequest(std::uint32_t nowMs);
};

// 267: u32 number, string name, u32, start, end, u32; into the season and
// the data.
void ReadWorldTourSeasonInfo(CInPacket& in, SMyWorldTour& data);
// 269 and 273: u32 n, n x {usn, csn, grade, points, string name}.
std::vector<SWorldTourRankEntry> ReadWorldTourRankEntries(CInPacket& in);
// 270: u32 n, n x u32.
std::vector<std::int32_t> ReadWorldTourThresholds(CInPacket& in);
// 271: u32 n, n x {threshold, LP, item}.
std::vector<SWorldTourPointBonusInfo> ReadWorldTourPointBonuses(CInPacket& in);
// 272: u32 n, n x {grade, wins needed, LP, item}.
std::vector<SWorldTourGradeBonusInfo> ReadWorldTourGradeBonuses(CInPacket& in);

// Competition ranks of points in display order: 90, 80, 80, 70 give 1, 2,
// 2, 4.
std::vector<int> WorldTourCompetitionRanks(std::vector<std::int32_t> const& points);
// The group ranking as shown: a copy with the own row (csn) holding the
// current points, sorted highest first (equal points keep their order).
std::vector<SWorldTourRankEntry> WorldTourShownRanking(std::vector<SWorldTourRankEntry> rows, std::uint32_t ownCsn,
                                                       std::int32_t ownPoints);
// The own row's competition rank in that ranking; without the own row the
// rank reached at the end of the list; 0 for no rows.
int WorldTourOwnRank(std::vector<SWorldTourRankEntry> const& rows, std::uint32_t ownCsn, std::int32_t ownPoints);

// The history values that the screens read (wire order, from 0).
enum : int {
    kHistoryGrade = 1, kHistoryGroup = 2, kHistoryRank = 4, kHistoryWins = 5, kHistoryLosses = 6,
    kHistoryDisconnects = 8, kHistoryFinalPoints = 9, kHistoryBestPoints = 10, kHistoryRewardLP = 11,
    kHistoryRewardItem = 12, kHistoryRewardShown = 13
};
