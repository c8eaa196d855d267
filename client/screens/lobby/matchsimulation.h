#pragma once
// The match simulation screen's start: which simulation the server runs
// (message 90), the progress bar, the status line and the tick timer.
#include "client/ui/common/partedpane.h"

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

// The matches of the league schedule's current round (the round clamped
// to the schedule); 0 without a context or with an empty schedule.
int SimulationTickCount(COBLeagueContext const* league);

class CMatchSimulationPane : public CPartedPane {
public:
    CMatchSimulationPane();
    void StartSimulation(std::uint32_t flags);

    std::uint32_t Flags() const { return m_flags; }
    std::uint32_t NoRequest() const { return m_noRequest; }
    int TickCount() const { return m_ticks; }

private:
    std::uint32_t m_flags = 0;
    std::uint32_t m_noRequest = 0;
    int m_ticks = 0;
};
