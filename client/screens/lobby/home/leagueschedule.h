#pragma once
// The league play screen's schedule block: the season schedule (child 0),
// the cup views (1 the group stage and 2 the knockout rounds of the cup, 3
// the Asian cup bracket), the tab button (4) that switches between the
// schedule and the current cup view, and the time-machine button (5) that
// replays the previous match day with item 400100. The block only holds
// them: the league play screen shows and hides them on every update and
// answers the two buttons.
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/ui/controls/inrctrl.h"

#include <string>

constexpr char16_t kLeaguePlayScheduleLayout[] = u"xml\\_leagueplayschedule.xml";
// The time-machine button's place on a cup day.
constexpr int kTimeMachineCupX = 222;

class CLeaguePlaySchedule : public CInrCtrl {
public:
    enum : int { kSchedule = 0, kCupGroupStage = 1, kCupTournament = 2, kAsianCup = 3, kTab = 4, kTimeMachine = 5 };
    CLeaguePlaySchedule();
    ~CLeaguePlaySchedule() override = default;
};

// The tab captions (translated).
std::u16string ScheduleTabCaption(int which);
enum : int { kTabWholeSeason = 0, kTabCupQualifying = 1, kTabCupFinals = 2 };

// The update: without a league or a day entry nothing; a league day shows
// the schedule and centres the time machine, a cup day the cup kind's view
// with the tab button and the time machine at x 222.
void UpdateLeagueSchedule(CPane& block, SLeagueItemState const& state, int cupKind);
// The tab button: the schedule and the cup view swap, the caption follows.
void ClickScheduleTab(CPane& block, SLeagueItemState const& state, int cupKind);
// The time machine: usable on the league play screen; asked first, then
// the item used on the main screen, or its purchase dialog without it.
enum class ETimeMachine { NotHere, Declined, Used, ToBuy };
ETimeMachine ClickTimeMachine(CPane* mainScreen, bool onLeaguePlay);
