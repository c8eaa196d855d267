#pragma once
// The world-tour page of the user information popup: the history (best
// grade and rank, highest points, past seasons; another user's fetched with
// 225 while a season runs, answered by 275) and the record (the match
// record, streaks and the per-match statistics table).
#include "client/screens/worldtour/worldtourwidgets.h"

#include <cstdint>
#include <string>

struct SUserInfoResult;
class CInPacket;

constexpr std::uint16_t kWorldTourHistoryRequest = 225, kWorldTourHistoryReply = 275;

// The best of a history: the highest points, the best (lowest) grade and,
// among its seasons, the best rank.
struct SWorldTourBest {
    std::int32_t points = 0;
    std::int32_t grade = kWorldTourNoGrade;
    std::int32_t rank = 999999999;
};
SWorldTourBest BestOfHistory(ZList<SWorldTourUserHistory> const& history);

class PUserInfoWorldTourHistory : public CInrCtrl {
public:
    enum : int { kGrade = 2, kPoints = 4, kSeasons = 6 };
    PUserInfoWorldTourHistory();
    int OnInitialUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    void SetUserInfo(const SUserInfoResult& user);
    // An empty list changes nothing.
    void ShowHistory(ZList<SWorldTourUserHistory> const& history);
};

// The statistic pairs (first x 1000000 + second) and percentage pairs of
// the base info, and the record's other fields.
struct SWorldTourRecordOffsets {
    static constexpr int kWins = 85, kLosses = 93, kDisconnects = 97, kMatchCount = 117, kHasStatistics = 125,
                         kBestWinStreak = 177, kBestCleanSheetStreak = 185, kState = 249;
    static constexpr int kPairs[9] = {101, 105, 193, 197, 201, 205, 209, 213, 217};
    static constexpr int kPercentPairs[3] = {221, 225, 229};
    // The state that hides the statistics table.
    static constexpr std::uint32_t kStateNoTable = 2;
};
// A pair's two counts.
std::pair<std::int32_t, std::int32_t> SplitStatisticPair(std::uint32_t value);

class PUserInfoWorldTourRecord : public CInrCtrl {
public:
    enum : int { kRecord = 2, kWinStreak = 3, kCleanSheets = 4, kFirstPair = 10, kFirstPercent = 46 };
    void SetUserInfo(const SUserInfoResult& user);
};

// 0 the history, 1 the record, 2 the sub-page tabs.
class PUserInfoWorldTour : public CInrCtrl {
public:
    enum : int { kHistory = 0, kRecord = 1, kTabs = 2 };
    PUserInfoWorldTour();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    PUserInfoWorldTourHistory* History() { return GetChild<PUserInfoWorldTourHistory>(kHistory); }
    PUserInfoWorldTourRecord* Record() { return GetChild<PUserInfoWorldTourRecord>(kRecord); }
};
