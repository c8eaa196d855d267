#pragma once
// The World Cup lobby's broadcast of the real tournament: the group
// matches, the schedule by match day, the group standings and the
// knock-out bracket, all read from CWorldCupInfo (messages 200). The
// collecting steps are free functions, so that tests and the benchmark
// run them without panes.
#include "client/data/managers/worldcup.h"
#include "client/data/static/ctrldata.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

// Stage 0 to 5, group 0 to 7 (" A조" ...), venue 0 to 9; empty otherwise.
std::u16string GetWorldCupStageName(int stage);
std::u16string GetWorldCupGroupName(int group);
std::u16string GetVenueName(int venue);

// A match's fields by name (the record keeps the wire's arrays).
struct SWorldCupMatch {
    std::uint16_t code = 0, stage = 0, venue = 0, group = 0;
    std::uint32_t team1 = 0, team2 = 0;
    std::int32_t score1 = 0, score2 = 0;
    SYSTEMTIME kickOff {};
    bool Decided() const { return team1 != 0 && team2 != 0; }
};
SWorldCupMatch WorldCupMatchOf(OBWorldCupLobbySchedule const& s);
// Kick-off order, earliest first; equal times keep their order.
void SortByKickOff(std::vector<SWorldCupMatch>& matches);

struct SWorldCupBroadCastGroupData : CTRLDATA {
    std::uint32_t team1 = 0, team2 = 0, venue = 0, month = 0, day = 0, hour = 0, minute = 0;
    std::int32_t score1 = 0, score2 = 0;
};
bool SameRecord(SWorldCupBroadCastGroupData const& a, SWorldCupBroadCastGroupData const& b);

struct SWorldCupBroadCastScheduleData : CTRLDATA {
    std::uint32_t group = 0, stage = 0, code = 0, team1 = 0, team2 = 0, venue = 0, month = 0, day = 0, hour = 0,
                  minute = 0;
    std::int32_t score1 = 0, score2 = 0;
};
bool SameRecord(SWorldCupBroadCastScheduleData const& a, SWorldCupBroadCastScheduleData const& b);
SWorldCupBroadCastScheduleData ScheduleRecordOf(SWorldCupMatch const& m);

struct SWorldCupBroadCastGroupRankData : CTRLDATA {
    std::uint32_t rank = 0, country = 0, wins = 0, draws = 0, losses = 0, points = 0;
    std::int32_t goalDiff = 0;
};

// The decided matches of a group in kick-off order; false (nothing to
// show: the view keeps its rows) when stage 0 or the group is missing or
// empty.
bool CollectGroupMatches(CWorldCupInfo const& info, int group, std::vector<SWorldCupMatch>& out);
// The distinct match dates, earliest first, and the day to open on: the
// first day after today (now with its hour and minute at 0), the last day
// when all lie before; -1 when no day is later (the shown day stays).
struct SMatchDays {
    std::vector<SYSTEMTIME> days;
    int index = 0;
    bool found = false;
};
SMatchDays BuildMatchDays(CWorldCupInfo const& info, SYSTEMTIME now);
// The matches of a date (month and day) in kick-off order, or else the
// first decided match of each group of the first stage; false when the
// store holds no stage.
bool CollectDayMatches(CWorldCupInfo const& info, SYSTEMTIME const& day, std::vector<SWorldCupMatch>& out);
// A group's table rows with country and rank, by rank; false when the
// group is missing or empty.
bool CollectGroupRanks(CWorldCupInfo const& info, int group, std::vector<SWorldCupBroadCastGroupRankData>& out);
// The bracket's sixteen rows: the final (0), the semi-finals (1, 2), the
// third place (3), the quarter-finals (4-7), the last sixteen (8-15); the
// first match of each tie in tie order.
constexpr int kBracketRows = 16;
void FillBracketRows(CWorldCupInfo const& info, SWorldCupBroadCastScheduleData (&rows)[kBracketRows]);

// ---- the views

class PWorldCupBroadCastGroupListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PWorldCupBroadCastGroupList : public TSelCtrl<SWorldCupBroadCastGroupData> {
public:
    // A page: the six matches a group plays; more go to further pages.
    static constexpr int kRows = 6;
    PWorldCupBroadCastGroupList();
};
class PWorldCupBroadCastGroupInfo : public CInrCtrl {
public:
    enum : int { kList = 1, kCombo = 6 };
    PWorldCupBroadCastGroupInfo();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void ShowGroup(int group);
};

class PWorldCupBroadCastScheduleListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
class PWorldCupBroadCastScheduleList : public TSelCtrl<SWorldCupBroadCastScheduleData> {
public:
    PWorldCupBroadCastScheduleList();
};
class PWorldCupBroadCastSchedule : public CInrCtrl {
public:
    enum : int { kList = 1, kDate = 9, kPrev = 10, kNext = 11 };
    PWorldCupBroadCastSchedule();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void BuildDays();
    void ShowDay();
    int DayIndex() const { return m_dayIndex; }
    int DayCount() const { return static_cast<int>(m_days.size()); }
    SYSTEMTIME ShownDay() const { return m_shownDay; }

private:
    std::vector<SYSTEMTIME> m_days;
    int m_dayIndex = 0;
    SYSTEMTIME m_shownDay {};
};

class PWorldCupBroadCastRankListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;

private:
    std::uint32_t m_layoutColour = 0;
    bool m_layoutColourKept = false;
};
class PWorldCupBroadCastRankList : public TSelCtrl<SWorldCupBroadCastGroupRankData> {
public:
    PWorldCupBroadCastRankList();
};
class PWorldCupBroadCastGroupRank : public CInrCtrl {
public:
    enum : int { kList = 1, kCombo = 9 };
    static constexpr std::uint32_t kFirstColour = 0xffdd2217;
    PWorldCupBroadCastGroupRank();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void ShowGroup(int group);
};

// The bracket: a frame (0), the list (1), the scroll bar's up (2) and down
// (3) ends and its thumb (4); four scroll positions, bottom first.
class PWorldCupTournamentInfoItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};
// Rows 0-7 (the final to the quarter-finals) and 8-15 (the last sixteen):
// one drawing on two layouts.
class PWorldCupTournamentInfoBigItem : public PWorldCupTournamentInfoItem {};
class PWorldCupTournamentInfoSmallItem : public PWorldCupTournamentInfoItem {};
class PWorldCupTournamentInfoList : public TSelCtrl<SWorldCupBroadCastScheduleData> {
public:
    PWorldCupTournamentInfoList();
    int OnInitialUpdate() override;
    // Moves the list (and the frame) for the thumb's place.
    void LayoutToScroll();
    // Stores the position, tells the frame (the scroll notification, which
    // places its thumb) and lays the list out.
    void SetScrollPos(int x, int y);
    int ScrollY() const { return m_y; }
    int ListTop() { return GetRect().top; }

private:
    void AnnounceScroll();
    PANERECT m_saved {-1, -1, 0, 0};
    bool m_savedOnce = false;
    int m_x = 0, m_y = 0;
};
// The two brackets' thumbs: the bottom position lies this far past the
// down end's top, so the list scrolls that little further than the plain
// travel.
constexpr int kBracketThumbPastDownEnd = 4;

class PWorldCupTournamentInfo : public CInrCtrl {
public:
    enum : int { kFrame = 0, kList = 1, kUp = 2, kDown = 3, kThumb = 4 };
    static constexpr int kPositions = 3;  // 0 to 3
    static constexpr int kOverflowMargin = 20;
    PWorldCupTournamentInfo();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;
    // The list's scroll notification (or one without a sender): the thumb
    // placed again.
    int OnChildScrolled(CPaneID* id, std::intptr_t param) override;
    void Fill();
    // Puts the thumb at the list's scroll position.
    void PlaceThumb();
    PWorldCupTournamentInfoList* List();
};
