#pragma once
// The world tour's small displays, shared by its screens and the user
// information popup: the grade ladder with the rank marker, the ten fixed
// point bands (a bar between two point values with a marker at the current
// points and a fill up to the best), and the paged list of past seasons.
#include "client/data/managers/lobbyentry.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>

// The large picture of grade 0 (platinum) to 5 (no grade); empty otherwise.
std::u16string GetWorldTourGradeImagePath(int grade);

// The world tour has five grades; 5 stands for none.
constexpr int kWorldTourNoGrade = 5;

// One point band.
struct SWorldTourMainStatusPoint : CTRLDATA {
    enum : int { kFirst = 0, kMiddle = 1, kLast = 2 };
    std::int32_t from = 0, to = 0;
    std::int32_t width = 0; // the bar's length in pixels; 0 draws nothing
    std::int32_t current = 0, best = 0;
    std::int32_t kind = kMiddle;
    std::int32_t rewardMark = 0;
};

// Where a band puts its marker and fill: the marker's offset and whether it
// shows, and the fill's length.
struct SPointBandPlacement {
    double pos = 0;
    bool visible = false;
    double fill = 0;
};
SPointBandPlacement PlacePointBand(SWorldTourMainStatusPoint const& band);

// A band row: 0 the current-points marker, 1 the current points, 2 the fill
// bar, 3 the marker line, 4 the band's start.
class PWorldTourPointItem : public CInrCtrl {
public:
    enum : int { kMarker = 0, kCurrent = 1, kBar = 2, kLine = 3, kStart = 4 };
    static constexpr int kFillMs = 500;
    static constexpr std::uint32_t kReachedColor = 0xff4d7cce, kNotReachedColor = 0xff666666;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PWorldTourPointBigList : public TSelCtrl<SWorldTourMainStatusPoint> {
public:
    static constexpr int kRows = 10;
    PWorldTourPointBigList();
};

// The ten fixed bands from 1000 in steps of 200, each 50 pixels long.
class PWorldTourPointBig : public CInrCtrl {
public:
    static constexpr int kBands = 10, kFirstFrom = 1000, kBandSpan = 200, kBandWidth = 50;
    PWorldTourPointBig();
    void SetPoints(std::int32_t current, std::int32_t best);
    PWorldTourPointBigList* List() { return GetChild<PWorldTourPointBigList>(0); }
};

// The grade ladder: 0 the marker (its text 1 the rank), 1-5 the reached
// marks, 6-10 the grade columns from rookie (6) to platinum (10), each an
// icon (0) over the grade's name (1).
class PWorldTourGradeBig : public CInrCtrl {
public:
    enum : int { kMarker = 0, kFirstMark = 1, kFirstColumn = 6 };
    static constexpr int kColumnStepPx = 102, kMarkerLeftPx = 4;
    static constexpr std::uint32_t kLitColor = 0xffdd2217, kDimColor = 0xff666666;
    void SetGrade(int grade, int rank);
};

// A past season as a list row record.
struct SWorldTourSeasonItem : CTRLDATA {
    SWorldTourUserHistory season;
};
// The values of a season that the lists read.
enum : int { kSeasonGradeValue = 1, kSeasonRankValue = 4, kSeasonPointsValue = 10 };

// A season row: 0 the season's name, 1 the grade icon, 2 the grade's name,
// 3 the rank.
class PWorldTourSeasonRecordBigListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

class PWorldTourSeasonRecordBigList : public TSelCtrl<SWorldTourSeasonItem> {
public:
    static constexpr int kRows = 5;
    PWorldTourSeasonRecordBigList();
};

// Fills a season list, the user information's or the lobby's twin, with the
// history's seasons in order and turns it to its last page (the latest).
void FillWorldTourSeasonList(TSelCtrl<SWorldTourSeasonItem>& list, ZList<SWorldTourUserHistory> const& history);

// 0 the list, 1 its pager. It opens on the last page, the latest seasons.
class PWorldTourSeasonRecordBig : public TAutoPrevNextCtrl<PWorldTourSeasonRecordBigList, CInrCtrl> {
public:
    PWorldTourSeasonRecordBig();
    void SetHistory(ZList<SWorldTourUserHistory> const& history);
    PWorldTourSeasonRecordBigList* List() { return GetChild<PWorldTourSeasonRecordBigList>(0); }
};
