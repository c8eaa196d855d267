#pragma once
// PResultClubLeagueTour: the club league tour panel of the evaluation field
// (its child 20). After a club league tour match it shows the league the
// club plays, the points the match earned and the club's progress on the
// league's bar; after a match that conquered a league it first plays the
// conquest animation for four seconds of real time.
#include "client/ui/controls/inrctrl.h"
#include "client/ui/panes/screenservices.h"

#include <cstdint>
#include <string>

constexpr int kEvaluationFieldTourChild = 20;
// The room's match kind of a club league tour match.
constexpr int kTourResultGameType = 5;
constexpr std::int32_t kTimerConquest = 0x7374616e; // 'stan'
constexpr int kConquestShowMs = 4000;
// The marker sits this far left of its point below half the bar, right of
// it from half on.
constexpr int kTourMarkerOffset = 9;
constexpr int kTourMarkerSwitchPercent = 50;

constexpr char16_t kTourLeagueText[] = u"%s <font color = 'blue'> 진행 중</font>";
constexpr char16_t kTourGainedText[] = u"+%dpt";
constexpr char16_t kTourPointsText[] = u"<font color ='red'>%d</font>/%d";

enum : int {
    kTourBar = 2,
    kTourLeague = 3,
    kTourConquest = 4,
    kTourPoints = 5,
    kTourMarker = 6,
    kTourGained = 7,
};

// The bonus segment of the bar: 5 × √(gained × 10) × √(needed / 1000) in
// single precision, cut towards zero.
int TourBonusPoints(std::int32_t gained, std::int32_t needed);

class PResultClubLeagueTour : public CInrCtrl, public IUpdatedMark {
public:
    int OnInitialUpdate() override;
    void OnUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    bool ConquestShown() const { return m_bConquestShown != 0; }
    // The club's tour record came again from the server while the panel is
    // open: from now on it shows the progress, and a conquest that record
    // brings is told by the club model's conquest notices, not by the
    // animation.
    void MarkUpdated() override { m_bConquestShown = 1; }

private:
    void ShowProgress(std::int32_t current, std::int32_t needed, std::int32_t gained);

    int m_bConquestShown = 0;
    std::uint32_t m_conquestStart = 0; // the tick count when the animation began
};
