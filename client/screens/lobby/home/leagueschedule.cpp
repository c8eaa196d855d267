// The schedule block and its two buttons.
#include "client/screens/lobby/home/leagueschedule.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/itempools.h"
#include "client/screens/league/cuprecord.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/itemuse.h"
#include "client/screens/league/leagueseason.h"
#include "client/screens/league/seasonschedule.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/btnctrl.h"

namespace {

// Picks, by the current day, which of the block's children are visible, what the tab button says
// and where the time-machine button stands. The screen's update hands the league state and cup
// kind to UpdateLeagueSchedule, and its button handler sends clicks to ClickScheduleTab or
// ClickTimeMachine. No view choice is stored: the children's own visibility is the state that a
// tab click reads and flips. An update on a cup day hides the schedule again, so a toggled view
// lasts only until then.
void Shown(CPane& block, int child, bool show)
{
    if (CPane* p = block.GetChildByIndex(child))
        p->Show(show ? 1 : 0, 1);
}

bool IsShown(CPane& block, int child)
{
    CPane* p = block.GetChildByIndex(child);
    return p && p->IsVisible();
}

// The tab button writes its caption into its text child, or its own text.
void SetCaption(CPane& block, int which)
{
    CPane* tab = block.GetChildByIndex(CLeaguePlaySchedule::kTab);
    if (!tab)
        return;
    if (auto* b = dynamic_cast<CBtnCtrl*>(tab))
        b->SetText(ScheduleTabCaption(which), 0);
}

} // namespace

CLeaguePlaySchedule::CLeaguePlaySchedule()
{
    // SetCaption casts the tab to CBtnCtrl before writing to it, so registering another class
    // under kTab would leave the caption unchanged without an error.
    RegisterChildCreator(&NewPane<PSchedule>, SStaticID {kSchedule});
    RegisterChildCreator(&NewPane<CLeaguePlayCupGroupStage>, SStaticID {kCupGroupStage});
    RegisterChildCreator(&NewPane<CLeaguePlayCupTournament>, SStaticID {kCupTournament});
    RegisterChildCreator(&NewPane<CLeaguePlayAsianCupTournament>, SStaticID {kAsianCup});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kTab});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kTimeMachine});
}

// The caption names the view a click leads to, not the one on screen: the whole season while a cup
// view is up, a cup text while the schedule is up. Unlisted values give the whole-season text.
std::u16string ScheduleTabCaption(int which)
{
    switch (which) {
    case kTabCupQualifying: return Localized(u"컵예선정보");
    case kTabCupFinals: return Localized(u"컵본선정보");
    default: return Localized(u"전체시즌일정");
    }
}

void UpdateLeagueSchedule(CPane& block, SLeagueItemState const& s, int cupKind)
{
    if (!s.hasLeague || !s.hasToday)
        return;
    CPane* machine = block.GetChildByIndex(CLeaguePlaySchedule::kTimeMachine);
    // Kind 1 is a cup day; any other value is laid out as a league day.
    if (s.today.kind != 1) {
        Shown(block, CLeaguePlaySchedule::kSchedule, true);
        for (int c : {CLeaguePlaySchedule::kCupGroupStage, CLeaguePlaySchedule::kCupTournament,
                      CLeaguePlaySchedule::kAsianCup, CLeaguePlaySchedule::kTab})
            Shown(block, c, false);
        if (machine) {
            const PANERECT b = block.GetRect(), m = machine->GetRect();
            // Each half is truncated on its own: a block 801 wide and a button 101 wide give 400 -
            // 50 = 350. The top is passed back unchanged.
            machine->SetPosition((b.right - b.left) / 2 - (m.right - m.left) / 2, m.top, 0);
        }
        return;
    }
    // Must be read before the tab is shown below. A league day hides the tab, so its visibility
    // tells whether a cup day was already up, and the log line appears on the change instead of on
    // every update.
    const bool wasCupDay = IsShown(block, CLeaguePlaySchedule::kTab);
    Shown(block, CLeaguePlaySchedule::kSchedule, false);
    Shown(block, CLeaguePlaySchedule::kTab, true);
    if (machine)
        machine->SetPosition(kTimeMachineCupX, machine->GetRect().top, 0);
    if (!wasCupDay)
        LogInfo("[CLeaguePlaySchedule] cup day: cup %d, round %d, group %d, leg %d", cupKind, s.today.round,
                s.today.group, s.today.index + 1);
    if (cupKind == 1) {
        // Round 0 is the group stage and a positive round the knockout, so the two are never shown
        // together.
        Shown(block, CLeaguePlaySchedule::kCupGroupStage, s.today.round == 0);
        Shown(block, CLeaguePlaySchedule::kCupTournament, s.today.round > 0);
        Shown(block, CLeaguePlaySchedule::kAsianCup, false);
    } else if (cupKind == 2) {
        Shown(block, CLeaguePlaySchedule::kCupGroupStage, false);
        Shown(block, CLeaguePlaySchedule::kCupTournament, false);
        Shown(block, CLeaguePlaySchedule::kAsianCup, true);
    } else {
        // For other cup kinds the cup views and the caption stay as they were, though the schedule
        // is already hidden and the tab shown.
        return;
    }
    SetCaption(block, kTabWholeSeason);
}

void ClickScheduleTab(CPane& block, SLeagueItemState const& s, int cupKind)
{
    if (!s.hasToday)
        return;
    const bool schedule = !IsShown(block, CLeaguePlaySchedule::kSchedule);
    Shown(block, CLeaguePlaySchedule::kSchedule, schedule);
    // Without a league only the schedule itself flips; cup views and caption stay.
    if (!s.hasLeague)
        return;
    if (cupKind == 1) {
        // Flipped from its own visibility, but only in its own round. In round 0 the first click
        // turns the group stage off and the schedule on, and the second reverses both; the
        // knockout view stays off throughout.
        Shown(block, CLeaguePlaySchedule::kCupGroupStage,
              !IsShown(block, CLeaguePlaySchedule::kCupGroupStage) && s.today.round == 0);
        Shown(block, CLeaguePlaySchedule::kCupTournament,
              !IsShown(block, CLeaguePlaySchedule::kCupTournament) && s.today.round > 0);
        SetCaption(block, !schedule ? kTabWholeSeason : s.today.round == 0 ? kTabCupQualifying : kTabCupFinals);
    } else if (cupKind == 2) {
        Shown(block, CLeaguePlaySchedule::kAsianCup, !IsShown(block, CLeaguePlaySchedule::kAsianCup));
        SetCaption(block, !schedule ? kTabWholeSeason : kTabCupFinals);
    }
    LogInfo("[CLeaguePlaySchedule] tab: %s", schedule ? "season schedule" : "cup view");
}

ETimeMachine ClickTimeMachine(CPane* mainScreen, bool onLeaguePlay)
{
    ILobbyHost& h = LobbyHost();
    if (!onLeaguePlay) {
        h.ShowModelessMessage(Localized(u"<font color='blue'>리그플레이</font> 화면에서 사용하실 수 있습니다."));
        return ETimeMachine::NotHere;
    }
    if (!h.ShowMessage(Localized(u"<font color='blue'>타임 머신</font> 아이템으로 이전 경기를 진행 하시겠습니까?"), 3)) {
        LogInfo("[CLeaguePlaySchedule] time machine not used");
        return ETimeMachine::Declined;
    }
    CUserItemPool* pool = CUserItemPool::GetInstance();
    // Tested only after the user agreed, so the question also appears to someone without the item.
    // UseItem's outcome is not read: Used means the request was made.
    if (pool->FindItem(kTimeMachineItem) && pool->IsItemAvailable(kTimeMachineItem, 1)) {
        LogInfo("[CLeaguePlaySchedule] time machine used");
        UseItem(mainScreen, kTimeMachineItem, 1);
        return ETimeMachine::Used;
    }
    LogInfo("[CLeaguePlaySchedule] time machine to buy");
    BuyShopItem(kTimeMachineItem, 1, 0);
    return ETimeMachine::ToBuy;
}

// ------------------------------------------------------------ the screen's side

void CLeaguePlayPane::OnUpdate()
{
    if (CPane* block = GetChildByIndex(kScheduleChild))
        UpdateLeagueSchedule(*block, CurrentLeagueItemState(), LeagueSeasonHost().CupKind());
    CPartedPane::OnUpdate();
}

int CLeaguePlayPane::OnScheduleButton(CPaneID* id)
{
    CPane* block = GetChildByIndex(kScheduleChild);
    if (!block || !id)
        return 0;
    // The id is matched as a path, the block first and then its child. A match returns 1 even if
    // the click changed nothing.
    if (CPaneID::MatchesStaticID(id, SStaticID {kScheduleChild, CLeaguePlaySchedule::kTab})) {
        ClickScheduleTab(*block, CurrentLeagueItemState(), LeagueSeasonHost().CupKind());
        return 1;
    }
    if (CPaneID::MatchesStaticID(id, SStaticID {kScheduleChild, CLeaguePlaySchedule::kTimeMachine})) {
        ClickTimeMachine(GetMainScreen(), IsMainScreenOf(EMainScreen::LeaguePlay, GetMainScreen()));
        return 1;
    }
    return 0;
}
