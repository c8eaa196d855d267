#pragma once
// The match simulation screen's start: which simulation the server runs
// (message 90), the progress bar, the status line and the tick timer.
#include "client/ui/common/partedpane.h"
#include "client/ui/common/screenswitch.h"

#include <cstdint>

class COBLeagueContext;

constexpr char16_t kMatchSimulationLayout[] = u"xml\\_matchsimulation.xml";
constexpr std::uint16_t kSimulationStartMessage = 90;
// The start flags: the four request bits, the voiding display and the
// server-already-simulates bit.
enum : std::uint32_t {
    kSimFlagVoid = 0x10,
    kSimFlagNoRequest = 0x20,
    kSimFlagOwnMatch = 0x02,
};
constexpr int kSimStatusChild = 1;
constexpr int kSimProgressChild = 2;
constexpr std::int32_t kSimProgressMax = 99;
constexpr int kSimProgressMs = 1500;
constexpr int kSimTimerMs = 10;
constexpr int kSimVoidTicks = 10;
// 'can' and 'simc'
constexpr std::int32_t kTimerSimVoid = 0x63616e;
constexpr std::int32_t kTimerSimTick = 0x73696d63;
constexpr char16_t kSimVoidText[] = u"경기를 무효화하고 있습니다.";
constexpr char16_t kSimOwnText[] = u"시합을 진행중입니다.";
constexpr char16_t kSimOthersText[] = u"다른 시합들을 진행중입니다.";
// The server's word that the simulated matches are decided, and the
// client's that the display has ended.
constexpr std::uint16_t kSimServerFinished = 116;
constexpr std::uint16_t kSimEndedMessage = 91;
// Each tick waits longer than the one before: 100 ms, then 16 ms more per
// tick.
constexpr int kSimTickBaseMs = 100;
constexpr int kSimTickStepMs = 16;
constexpr int kSimProgressResetMs = 500;
// The screen is centred on the 1024 x 768 display.
constexpr int kSimScreenWidth = 1024;
constexpr int kSimScreenHeight = 768;

// The matches of the league schedule's current round (the round clamped
// to the schedule); 0 without a context or with an empty schedule.
int SimulationTickCount(COBLeagueContext const* league);

// The simulated-match display: it ticks until its limit (the start sets
// it), then ends once the server has said the matches are decided (116) or
// the voiding display has run out, and hands over to the screen that
// follows (OnSimulationEnd).
class CMatchSimulationPane : public CPartedPane {
public:
    CMatchSimulationPane();
    void StartSimulation(std::uint32_t flags);

    // The progress bar back to 0, the mouse held, the pane centred on the
    // display and the focus taken.
    int OnInitialUpdate() override;
    // 116 marks the server's end and is consumed.
    int OnPacket(int type, CInPacket& packet) override;
    // 'simc' and 'can': one tick each; see the source.
    void OnTimer(std::int32_t id, std::uint32_t value) override;
    // The display is over: the screen that follows. Nothing here.
    virtual void OnSimulationEnd() {}

    std::uint32_t Flags() const { return m_flags; }
    std::uint32_t NoRequest() const { return m_noRequest; }
    int TickCount() const { return m_ticks; }
    // The owner's tick limit (the start sets it from the league round).
    void SetTickCount(int ticks) { m_ticks = ticks; }
    std::uint32_t Ticks() const { return m_tick; }
    bool ServerFinished() const { return m_serverFinished; }
    bool SecondPhaseDone() const { return m_secondPhaseDone; }
    // The interval the running tick timer was last given.
    int NextWaitMs() const { return m_nextWaitMs; }

private:
    void Rearm(std::int32_t id, int ms, std::uint32_t value);
    std::uint32_t m_flags = 0;
    std::uint32_t m_noRequest = 0;
    int m_ticks = 0;
    std::uint32_t m_tick = 0;
    bool m_serverFinished = false;
    bool m_secondPhaseDone = false;
    int m_nextWaitMs = 0;
};

// A simulation screen that returns to a lobby when its display ends: the
// league play screen, the AFC lobby or the world-cup PvE lobby.
template <EMainScreen Next>
class TMatchSimulationPane0 : public CMatchSimulationPane {
public:
    void OnSimulationEnd() override { SwitchToMainScreen(Next); }
};
using CLeagueSimulationPane = TMatchSimulationPane0<EMainScreen::LeaguePlay>;
using CAfcSimulationPane = TMatchSimulationPane0<EMainScreen::AFCLobby>;
using CWorldCupPvESimulationPane = TMatchSimulationPane0<EMainScreen::WorldCupPvELobby>;

// The simulation screens' switches (the cached screen or a new one), each
// started with the flags; null when the switch failed.
CMatchSimulationPane* OpenLeagueSimulationScreen(std::uint32_t flags);
CMatchSimulationPane* OpenAfcSimulationScreen(std::uint32_t flags);
CMatchSimulationPane* OpenWorldCupPvESimulationScreen(std::uint32_t flags);
// The league simulation screen behind the match-simulation switch.
void RegisterMatchSimulationScreens();
