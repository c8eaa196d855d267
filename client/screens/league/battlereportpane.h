#pragma once
// The simulated half's 30-second report on the battle simulation screen
// (PBattleSimulReport): the event list with its rows and pager, the score
// panel with the time bar (PBattleSimulScore), the background shots and the
// battle points; and the two line-up panels left and right of it
// (PBattleSimulStarting).
#include "client/screens/league/battlereport.h"
#include "client/screens/league/battlerules.h"
#include "client/ui/controls/selctrl.h"

#include <functional>

// ---- report

class PBattleSimulReportListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    SBattleSimulReportData const& Line() const { return m_line; }

private:
    SBattleSimulReportData m_line;
};

class PBattleSimulReportList : public TSelCtrl<SBattleSimulReportData> {
public:
    PBattleSimulReportList();
};

class PBattleSimulScore : public CInrCtrl {
public:
    static constexpr std::int32_t kTimerStep = PaneTimerId("anis");
    int OnInitialUpdate() override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    // A goal: the user's side counts on the second number, the other side
    // on the first.
    void AddGoal(bool own);
    int First() const { return m_first; }
    int Second() const { return m_second; }

private:
    std::int32_t m_first = 0, m_second = 0;
};

class PBattleSimulReport : public TAutoPrevNextCtrl<PBattleSimulReportList, CInrCtrl> {
public:
    static constexpr std::int32_t kTimerStart = PaneTimerId("smst");
    static constexpr std::int32_t kTimerTick = PaneTimerId("smul");
    static constexpr std::int32_t kTimerShot = PaneTimerId("shot");

    PBattleSimulReport();
    // Builds the ticks from the battle context's result and starts the
    // report's clock (called once the line-ups are filled).
    void StartReport();
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    PBattleSimulReportList* List() { return GetChild<PBattleSimulReportList>(2); }
    PBattleSimulScore* Score() { return GetChild<PBattleSimulScore>(4); }
    bool Finished() const { return m_finished; }
    BattleReportTicks const& Ticks() const { return m_ticks; }

private:
    void Finish();
    BattleReportTicks m_ticks;
    bool m_finished = false;
};

// What the report asks of the screens around it: whether the local user
// is the room master (whose side is side 1 of the statistics), a player's
// shown name, and the end (the main bar's action button becomes "완료").
struct SBattleReportHost {
    std::function<bool()> roomMaster;
    std::function<std::u16string(std::uint32_t)> playerName;
    std::function<void()> finished;
};
void SetBattleReportHost(SBattleReportHost host);

// ---- line-ups

class PBattleSimulStartingListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    InstantBattleGamePlayer const& Row() const { return m_row; }

private:
    InstantBattleGamePlayer m_row;
};

class PBattleSimulStartingList : public TSelCtrl<InstantBattleGamePlayer> {
public:
    PBattleSimulStartingList();
};

class PBattleSimulStarting
    : public TAutoSortCtrl<PBattleSimulStartingList, CInrCtrl, 3, 4, 5, 6, 7, 254, 254, 254, 254, 254> {
public:
    PBattleSimulStarting();
    // The side's name, star level, formation and eleven players.
    void SetSide(int index);
    PBattleSimulStartingList* List() { return GetChild<PBattleSimulStartingList>(2); }
};
