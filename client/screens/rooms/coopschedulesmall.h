#pragma once
// The co-op run's schedule rows (SCoopSchedule), which the result screen's
// schedule and the waiting room's small schedule draw, and the small
// schedule itself (PCoopSchduleSmall): the area's name over up to five
// rows, the played matches as scores, the next match's opponent with the
// "next" marks and the later matches empty, placed by the match count.
// It starts hidden and shows itself on the first co-op message 57.
#include "client/bridge/gamecontext.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <vector>

// One schedule row: opponent team, row state (0 won, 1 next match, 2 later
// match, 3 lost, 4 out), own and opponent scores, changed flag.
struct SCoopSchedule : CTRLDATA {
    std::int32_t icon = 0;
    std::int32_t status = 2;
    std::int32_t score1 = 0, score2 = 0;
    std::int32_t flag = 0;
};
bool SameRecord(SCoopSchedule const& a, SCoopSchedule const& b);

constexpr int kCoopSmallRows = 5;
// The small schedule's frame and list move right by this much for each
// match fewer than five.
constexpr int kCoopSmallStep = 25, kCoopSmallListY = 27;

// The small schedule's rows of a stored co-op block: the matches before
// the current one as scores (whatever their result), the current one with
// its opponent, the later ones empty; at most five.
std::vector<SCoopSchedule> CoopSmallScheduleRows(SCoopInfo const& info);

// State image (0), crest (1), score or name (2), the "next" marks (3, 4).
class PCoopScheduleSmallListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    void Fill(SCoopSchedule const& row);
};

class PCoopScheduleSmallList : public TSelCtrl<SCoopSchedule> {
public:
    PCoopScheduleSmallList();
    int OnInitialUpdate() override;
    // The rows of the run of `matchCount` matches.
    void Fill(SCoopInfo const& info, int matchCount);
};

// Frame (0), the area's name (1), the list (2).
class PCoopSchduleSmall : public CInrCtrl {
public:
    enum : int { kFrame = 0, kArea = 1, kList = 2 };
    PCoopSchduleSmall();
    int OnInitialUpdate() override;
    // After a stored message 57: drawn and shown for a co-op run whose
    // instance game the table has; otherwise left as it is.
    void ShowSchedule();
    PCoopScheduleSmallList* List() { return GetChild<PCoopScheduleSmallList>(kList); }
};
