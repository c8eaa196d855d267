// The match simulation screen's start operation.
#include "client/screens/lobby/matchsimulation.h"

#include "client/data/managers/leaguesource.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/prgctrl.h"

#include <algorithm>

int SimulationTickCount(COBLeagueContext const* league)
{
    // An empty schedule has no current round to read: no ticks.
    if (!league || league->m_schedule.GetCount() == 0)
        return 0;
    const int rounds = static_cast<int>(league->m_schedule.GetCount());
    const int round = std::clamp(static_cast<int>(league->GetCurrentRound()), 0, rounds - 1);
    return static_cast<int>(league->m_schedule[round].matches.GetCount());
}

CMatchSimulationPane::CMatchSimulationPane() : CPartedPane(kMatchSimulationLayout) {}

void CMatchSimulationPane::StartSimulation(std::uint32_t flags)
{
    m_flags = flags;
    m_noRequest = flags & kSimFlagNoRequest;
    if (flags & kSimFlagVoid) {
        SetPaneText(GetChildByIndex(kSimStatusChild), LobbyText(kSimVoidText));
        SetTimer(kTimerSimVoid, kSimTimerMs, 0);
        m_ticks = kSimVoidTicks;
        return;
    }
    if (!m_noRequest) {
        CSendPacket p(kSimulationStartMessage);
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
