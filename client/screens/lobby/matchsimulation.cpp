// The match simulation screen's start operation.
#include "client/screens/lobby/matchsimulation.h"

#include "client/bridge/gwcsystem.h"
#include "client/core/app/log.h"
#include "client/data/managers/leaguesource.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/prgctrl.h"
#include "engine/interface/parmatch.h"

#include <algorithm>

// The number of ticks is the number of matches in the league's current round.
int SimulationTickCount(COBLeagueContext const* league)
{
    // An empty schedule has no current round to read: no ticks.
    if (!league || league->m_schedule.GetCount() == 0)
        return 0;
    const int rounds = static_cast<int>(league->m_schedule.GetCount());
    // The round is held inside the schedule: with 10 rounds, a current round of 10 reads index 9
    // and -1 reads index 0.
    const int round = std::clamp(static_cast<int>(league->GetCurrentRound()), 0, rounds - 1);
    return static_cast<int>(league->m_schedule[round].matches.GetCount());
}

CMatchSimulationPane::CMatchSimulationPane() : CPartedPane(kMatchSimulationLayout) {}

void CMatchSimulationPane::StartSimulation(std::uint32_t flags)
{
    m_flags = flags;
    m_noRequest = flags & kSimFlagNoRequest;
    // The void case wins over the other flags: it returns before the request, the match count and
    // the progress bar, and runs on its own timer for a fixed number of ticks.
    if (flags & kSimFlagVoid) {
        SetPaneText(GetChildByIndex(kSimStatusChild), LobbyText(kSimVoidText));
        SetTimer(kTimerSimVoid, kSimTimerMs, 0);
        m_ticks = kSimVoidTicks;
        return;
    }
    if (!m_noRequest) {
        CSendPacket p(kSimulationStartMessage);
        // Each byte carries the masked bit itself and not 0 or 1: flags 0x05 go out as 1, 0, 4, 0.
        for (std::uint32_t bit : {0x01u, 0x02u, 0x04u, 0x08u}) p.WriteU8(static_cast<std::uint8_t>(flags & bit));
        LobbyHost().Send(p);
    }
    m_ticks = SimulationTickCount(GetMyLeagueContext().get());
    if (auto* bar = GetChild<CPrgCtrl>(kSimProgressChild)) {
        bar->SetRange(kSimProgressMax);
        bar->UpdateAll();
        bar->SetPos(kSimProgressMax, kSimProgressMs, 0);
    }
    SetPaneText(GetChildByIndex(kSimStatusChild), LobbyText(flags & kSimFlagOwnMatch ? kSimOwnText : kSimOthersText));
    SetTimer(kTimerSimTick, kSimTimerMs, 0);
}

void CMatchSimulationPane::Rearm(std::int32_t id, int ms, std::uint32_t value)
{
    // A running timer keeps its interval: it is replaced.
    KillTimer(id);
    SetTimer(id, ms, value);
    // Keeps the wait that was last set.
    m_nextWaitMs = ms;
}

int CMatchSimulationPane::OnInitialUpdate()
{
    if (auto* bar = GetChild<CPrgCtrl>(kSimProgressChild))
        bar->SetPos(0, kSimProgressResetMs, 0);
    SetCapture();
    const PANERECT r = GetRect();
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Centres the pane: one 200 wide on a screen 800 wide would start at x = 300. The size is
    // taken from the current rectangle and stays the same.
    const int x = (kSimScreenWidth - w) / 2, y = (kSimScreenHeight - h) / 2;
    SetRect(0, x, y, x + w, y + h);
    SetFocus();
    return CPartedPane::OnInitialUpdate();
}

int CMatchSimulationPane::OnPacket(int type, CInPacket& packet)
{
    if (CPartedPane::OnPacket(type, packet))
        return 1;
    if (type != kSimServerFinished)
        return 0;
    // Only noted here. OnTimer acts on it at a tick, once the tick limit is reached too.
    m_serverFinished = true;
    return 1;
}

void CMatchSimulationPane::OnTimer(std::int32_t id, std::uint32_t value)
{
    // The end switches to the next screen, which closes this one.
    ZRef<CMatchSimulationPane> hold(this);
    // One counter serves both timers. With three matches the limit is met on the third tick; with
    // none, on the first. The max keeps a negative count from turning into a huge unsigned one.
    ++m_tick;
    const bool limit = m_tick >= static_cast<std::uint32_t>(std::max(m_ticks, 0));
    // The display slows down tick by tick. The wait is the timer's next
    // interval rather than a pause of the client loop, which keeps the
    // connection and the screen served meanwhile.
    const int wait = kSimTickStepMs * static_cast<int>(m_tick) + kSimTickBaseMs;
    if (id == kTimerSimTick) {
        if (limit && m_serverFinished) {
            // Needs both the limit and the server's word. If the word comes late, the ticks simply
            // go on past the limit, each wait longer than the last.
            KillTimer(kTimerSimTick);
            if (CGWCSystem* bridge = CGWCSystem::GetInstance())
                if (Tarn::CParMatch* m = bridge->CurrentMatch())
                    m->status = 0;
            // Sent before OnSimulationEnd, which may close this screen.
            LobbyHost().Send(CSendPacket(kSimEndedMessage));
            OnSimulationEnd();
        } else if (limit && m_secondPhaseDone) {
            // This ending sends no ended message and leaves the match status alone.
            KillTimer(kTimerSimTick);
            OnSimulationEnd();
        } else {
            Rearm(kTimerSimTick, wait, value);
        }
    } else if (id == kTimerSimVoid) {
        if (limit) {
            // The void run waits for no server word; its tick count alone ends it.
            m_secondPhaseDone = true;
            KillTimer(kTimerSimVoid);
            OnSimulationEnd();
        } else {
            Rearm(kTimerSimVoid, wait, value);
        }
    }
    // Reached even after the simulation has ended, so it relies on the reference held at the top.
    CPartedPane::OnTimer(id, value);
}

namespace {

template <class T>
CPane* NewSimulationScreen()
{
    // If Create fails, the local reference lets the screen go and the caller gets null.
    ZRef<T> s = new T();
    return s->Create(0) ? s.get() : nullptr;
}

template <class T>
CMatchSimulationPane* OpenSimulation(std::uint32_t flags)
{
    // The cast is unchecked, so T has to derive from CMatchSimulationPane. The simulation starts
    // only after the switch has given a screen; otherwise callers get null.
    auto* s = static_cast<CMatchSimulationPane*>(SwitchMainScreen(&IsPaneOfClass<T>, &NewSimulationScreen<T>));
    if (!s) {
        LogInfo("[CMatchSimulationPane] the simulation screen did not open");
        return nullptr;
    }
    s->StartSimulation(flags);
    return s;
}

}  // namespace

CMatchSimulationPane* OpenLeagueSimulationScreen(std::uint32_t flags) { return OpenSimulation<CLeagueSimulationPane>(flags); }
CMatchSimulationPane* OpenAfcSimulationScreen(std::uint32_t flags) { return OpenSimulation<CAfcSimulationPane>(flags); }
CMatchSimulationPane* OpenWorldCupPvESimulationScreen(std::uint32_t flags)
{
    return OpenSimulation<CWorldCupPvESimulationPane>(flags);
}

void RegisterMatchSimulationScreens()
{
    // The registered factory only creates the league screen. The request and the timers come from
    // StartSimulation, which the Open functions above call.
    RegisterMainScreenSwitch(EMainScreen::MatchSimulation, &IsPaneOfClass<CLeagueSimulationPane>,
                             &NewSimulationScreen<CLeagueSimulationPane>);
}
