// The simulated half's report panel, its rows and score panel, and the
// simulation line-ups.
#include "client/screens/league/battlereportpane.h"

#include "client/bridge/battlecontext.h"
#include "client/core/app/nation.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/names.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/screens/league/battlegamepanels.h"
#include "client/screens/league/battlepanes.h"
#include "client/screens/league/battlerows.h"
#include "client/screens/league/battletext.h"
#include "client/screens/squad/positionlist.h"
#include "client/ui/controls/btnctrl.h"

namespace {

// Hooks shared by all the panels in this file. Each is tested before it is called, so a host may
// leave any of them unset.
SBattleReportHost g_host;

// Without a hook the user counts as not being the room master, which makes side 0 the user's own.
bool RoomMaster() { return g_host.roomMaster ? g_host.roomMaster() : false; }

std::u16string PlayerName(std::uint32_t id)
{
    if (g_host.playerName)
        return g_host.playerName(id);
    // The display name followed by the card kind's icon.
    COBPermanentData const* data = COBPermanentData::Published();
    // Without published data or a matching player the card kind falls back to 0, so a name is
    // still built.
    OBPlayer const* p = data ? data->FindPlayer(static_cast<std::int32_t>(id)) : nullptr;
    const int kind = p ? p->playerClass : 0;
    return ToU16String(GetPlayerDisplayName(static_cast<int>(id)) + GetCardKindIcon(&kind));
}

}  // namespace

// Replaces all hooks at once. Set them before StartReport, which resolves the player names while
// it builds the lines.
void SetBattleReportHost(SBattleReportHost host) { g_host = std::move(host); }

// ---- rows

int PBattleSimulReportListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Only a call without a child id carries the row's own data; the others belong to the base
    // class.
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The integer is first turned back into the base pointer, then checked by dynamic_cast, so a
    // record of another type goes to the base class and is not misread.
    auto* line = dynamic_cast<SBattleSimulReportData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!line)
        return CInrCtrl::OnChildItemData(id, param);
    m_line = *line;
    // A line without text counts as handled but leaves the child panes as they were and plays
    // nothing.
    if (line->text.empty())
        return 1;
    CPane* icon = GetChildByIndex(2);
    // Opening and closing lines have kind -1 and so no icon; for the others the kind is also the
    // icon's state number.
    BattleShow(icon, line->kind >= 0);
    if (line->kind >= 0)
        BattleSetState(icon, line->kind);
    // The two side markers exclude each other, and the default own value of 2 hides both.
    BattleShow(GetChildByIndex(3), line->own == 0);
    BattleShow(GetChildByIndex(4), line->own == 1);
    CPane* minute = GetChildByIndex(1);
    BattleSetText(minute, BattleText(u"%d 분", line->time / 60));
    BattleSetColour(minute, 0xff333333u);
    BattleSetText(GetChildByIndex(0), line->text);
    // The sound belongs to filling the row, so filling it again with the same line plays again and
    // may draw a different one.
    const int e = ReportRowEffect(*line, GetNationCode());
    if (e >= 0)
        PlayCtrlEffect(e);
    return 1;
}

PBattleSimulReportList::PBattleSimulReportList()
{
    // Row ids run from 0 to kReportRows - 1. The same constant is the page size when the report
    // picks a page, so the two have to stay equal.
    for (int r = 0; r < kReportRows; ++r) RegisterChildCreator(&NewPane<PBattleSimulReportListItem>, SStaticID {r});
}

// ---- score panel

int PBattleSimulScore::OnInitialUpdate()
{
    CPane* bar = GetChildByIndex(4);
    BattleSetBar(bar, 0, 500);
    BattleSetBarMax(bar, 60);
    CBattleGameContext* b = CBattleGameContext::GetInstance();
    // Counting starts from the running score of the match, so goals of the report are added to
    // what was there before.
    m_first = b->runningScore[0];
    m_second = b->runningScore[1];
    BattleSetNumber(GetChildByIndex(1), m_first, 3, 2);
    BattleSetNumber(GetChildByIndex(2), m_second, 3, 0);
    // The timer value is the step number, 0 first; sixty steps of 500 ms last as long as the
    // thirty one-second ticks of the report.
    SetTimer(kTimerStep, 500, 0);
    return CInrCtrl::OnInitialUpdate();
}

void PBattleSimulScore::AddGoal(bool own)
{
    // The user's own goals go to the second number and the other side's to the first. The
    // increment comes before drawing, so the new goal shows at once.
    if (own)
        BattleSetNumber(GetChildByIndex(2), ++m_second, 3, 0);
    else
        BattleSetNumber(GetChildByIndex(1), ++m_first, 3, 2);
}

void PBattleSimulScore::OnTimer(std::int32_t id, std::uint32_t value)
{
    if (id != kTimerStep) {
        CInrCtrl::OnTimer(id, value);
        return;
    }
    // Each step stops the timer and starts it again with the next number in its value, so the
    // panel needs no step counter of its own.
    KillTimer(kTimerStep);
    const int c = static_cast<int>(value) + 1;
    // Values 0 to 59 show a minute; value 60 fills the bar, writes the closing text and does not
    // start the timer again.
    if (c > 60) {
        BattleSetBar(GetChildByIndex(4), 60, 500);
        BattleSetText(GetChildByIndex(5), ReportScoreText(static_cast<int>(value)));
        return;
    }
    BattleSetBar(GetChildByIndex(4), static_cast<std::int32_t>(value), 500);
    SetTimer(kTimerStep, 500, static_cast<std::uint32_t>(c));
    BattleSetText(GetChildByIndex(5), ReportScoreText(static_cast<int>(value)));
}

// ---- report

PBattleSimulReport::PBattleSimulReport()
{
    RegisterChildCreator(&NewPane<PBattleSimulReportList>, SStaticID {2});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {3});
    RegisterChildCreator(&NewPane<PBattleSimulScore>, SStaticID {4});
}

void PBattleSimulReport::StartReport()
{
    CBattleGameContext* b = CBattleGameContext::GetInstance();
    BattleSetText(GetChildByIndex(5), ToU16String(FormatNumberWithCommas(b->battleValue)));
    if (PBattleSimulReportList* list = List())
        list->Items().RemoveAll();
    m_finished = false;
    // Texts and names are fixed here for the whole report; later ticks just look up their bucket.
    m_ticks = BuildBattleReport(b->result, &PlayerName);
    // The opening line comes at 500 ms, ahead of the first tick at 1000 ms, so it stands at the
    // top of the emptied list.
    SetTimer(kTimerStart, 500, 0);
    SetTimer(kTimerTick, 1000, 0);
    SetTimer(kTimerShot, 2000, 0);
}

void PBattleSimulReport::OnTimer(std::int32_t id, std::uint32_t value)
{
    PBattleSimulReportList* list = List();
    if (id == kTimerStart) {
        KillTimer(id);
        if (list) {
            ZRef<SBattleSimulReportData> open = new SBattleSimulReportData();
            open->text = ReportOpeningText();
            // One of the sounds 29 to 31. The line keeps time 0, so ReportRowEffect passes the
            // value on.
            open->effect = 29 + RandomInRange(3, 0);
            list->Items().Add(open);
            list->RefreshItems(1);
        }
        return;
    }
    if (id == kTimerTick) {
        KillTimer(id);
        const int t = static_cast<int>(value);
        // Values 0 to 29 play a bucket and 30 finishes, so buckets from tick 30 on are not played.
        if (t + 1 > kReportTicks) {
            Finish();
            return;
        }
        auto it = m_ticks.find(t);
        // Ticks without events have no map entry. Without a list the bucket is not played at all,
        // so its goals do not reach the score panel either.
        if (it != m_ticks.end() && list) {
            const int before = list->ItemCount();
            PBattleSimulScore* score = Score();
            // PlayReportTick returns a complete vector before the first line is added, so the
            // score already holds all goals of the tick when its rows appear.
            for (SBattleSimulReportData const& line :
                 PlayReportTick(it->second, RoomMaster(), [score](bool own) {
                     if (score)
                         score->AddGoal(own);
                 }))
                list->Items().Add(ZRef<SBattleSimulReportData>(new SBattleSimulReportData(line)));
            // Uses the count from before the additions to open the page with the first new line:
            // with 7 earlier lines, 7 / 6 gives page 1.
            list->SetPage(before / kReportRows);
            list->RefreshItems(1);
        }
        // Runs for empty ticks as well; otherwise the report would stop at the first tick without
        // events.
        SetTimer(kTimerTick, 1000, static_cast<std::uint32_t>(t + 1));
        return;
    }
    if (id == kTimerShot) {
        // Repeats until the report ends.
        if (CPane* shot = GetChildByIndex(1))
            shot->SetBkImageFade(BattleText(u"simulation\\ss_%d.tga", 1 + RandomInRange(26, 0)), 0, 0);
        return;
    }
    TAutoPrevNextCtrl<PBattleSimulReportList, CInrCtrl>::OnTimer(id, value);
}

void PBattleSimulReport::Finish()
{
    // Set before the hook runs, so code called from it already finds the report marked as
    // finished.
    m_finished = true;
    if (g_host.finished)
        g_host.finished();
    // The picture timer is not stopped on its own firing, so it has to end here, before the early
    // return for a missing list.
    KillTimer(kTimerShot);
    PBattleSimulReportList* list = List();
    if (!list)
        return;
    const int before = list->ItemCount();
    ZRef<SBattleSimulReportData> close = new SBattleSimulReportData();
    close->text = ReportClosingText();
    // This time makes ReportRowEffect read the effect as a match result: 0 draws 50 to 53, 1 draws
    // 56 or 57, 2 draws 54 or 55.
    close->time = kMatchSeconds;
    close->effect = BattleSimulResult(CBattleGameContext::GetInstance()->result);
    list->Items().Add(close);
    list->SetPage(before / kReportRows);
    list->RefreshItems(1);
}

// ---- line-ups

int PBattleSimulStartingListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    auto* row = dynamic_cast<InstantBattleGamePlayer*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    m_row = *row;
    ShowBattlePlayerRow(this, row->player, EBattleRowKind::Simulation);
    return 1;
}

PBattleSimulStartingList::PBattleSimulStartingList()
{
    for (int r = 0; r < 11; ++r) RegisterChildCreator(&NewPane<PBattleSimulStartingListItem>, SStaticID {r});
}

PBattleSimulStarting::PBattleSimulStarting()
{
    RegisterChildCreator(&NewPane<PBattleSimulStartingList>, SStaticID {2});
    RegisterChildCreator(&NewPane<PPositionList>, SStaticID {9});
}

void PBattleSimulStarting::SetSide(int index)
{
    // Guards the per-side arrays below, which are indexed with this value.
    if (index != 0 && index != 1)
        return;
    Enable(0);
    CBattleGameContext* b = CBattleGameContext::GetInstance();
    // A level of 0 leaves the pane's present state alone.
    if (b->starLevel[index] != 0)
        BattleSetState(GetChildByIndex(10), b->starLevel[index]);
    BattleSetText(GetChildByIndex(1), ToU16String(b->sideNames[index]));
    INSTANTTEAM* team = BattleSideTeamOf(index);
    // The level and name are already set by now; the formation and the rows stay as they were.
    if (!team)
        return;
    if (auto* pitch = GetChild<PPositionList>(9)) {
        pitch->SetSmall(true);
        pitch->ShowFormation(team, 0, index == 1);
    }
    BattleSetText(GetChildByIndex(8), BattleFormationName(*team));
    PBattleSimulStartingList* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    // The lambda takes the player by reference, so the rating written here stays in the team
    // record. It has to be written before the row copies the player, or the row would show the old
    // value.
    ForEachBattlePlayer(*team, [&](INSTANTPLAYER& p) {
        // The attribute sum with its bonus goes into the side record's
        // player, whose copy the row shows.
        p.PositionRating = SumPlayerStats(p.EffectiveStats, false);
        ZRef<InstantBattleGamePlayer> row = new InstantBattleGamePlayer();
        row->player = p;
        row->side = static_cast<std::uint32_t>(index);
        list->Items().Add(row);
    });
    // Refreshed once, after all rows have been added.
    list->RefreshItems(1);
}
