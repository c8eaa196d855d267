// A frame of the battle screen while both boards run: the pane timers'
// tick (the countdown, the boards' falls and stars) and one frame
// rendered, on the sample layout, the opponent's board taking a break of
// three cells (110) every frame. The baseline is the same tick and frame
// of an empty full screen on the battle layout; the direction is about
// 20 ms a frame, so input, drawing and the socket are served meanwhile.
// The same for the battle simulation screen while it counts its two
// minutes down: both line-ups and the report of the test server's result
// (70) filled, against an empty full screen on its layout.
#include "client/screens/results/battlegamepane.h"

#include "bench/screenbench.h"
#include "client/bridge/gamecontext.h"
#include "client/net/packet.h"
#include "client/screens/league/battleboard.h"
#include "client/screens/league/battleboardgame.h"
#include "client/screens/results/battlesimulation.h"
#include "tools/testserver/league/battleroad.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/panes/timerman.h"

#include <benchmark/benchmark.h>

namespace {

constexpr std::uint32_t kOwnSerial = 1, kOpponentSerial = 2;

CInPacket In(CSendPacket const& p)
{
    CInPacket in(p);
    in.ReadU16();
    return in;
}

void Frames(benchmark::State& state, CPane& screen, const std::function<void()>& eachFrame)
{
    for (auto _ : state) {
        if (eachFrame)
            eachFrame();
        CTimerMan::GetInstance()->Tick();
        screen.UpdateAll();
        COBGraph::Instance()->Render();
    }
}

void BoardsRunning(benchmark::State& state)
{
    WithSampleScreens([&state](CRecordingConnection&) {
        benchmark::State& s = state;
        CGameContext::GetInstance()->SetLocalUsn(static_cast<long>(kOwnSerial));
        ZRef<CBattleGamePane> screen = SwitchToBattleGamePane();
        if (!screen) {
            s.SkipWithError("the battle screen did not load");
            return;
        }
        for (std::uint32_t serial : {kOwnSerial, kOpponentSerial}) {
            CSendPacket p(kBattleBoardStart);
            p.WriteU32(serial);
            // Columns of alternating kinds: no line on the start board.
            for (int i = 0; i < 64; ++i) p.WriteU32(static_cast<std::uint32_t>((i / 8 + 2 * (i % 8)) % 4));
            CInPacket in = In(p);
            screen->OnPacket(kBattleBoardStart, in);
        }
        SBattleBoardPanels panels = screen->Panels();
        if (!panels.own || !panels.own->IsVisible() || !panels.opponent || !panels.opponent->IsVisible()) {
            s.SkipWithError("the boards did not start");
            return;
        }
        Frames(s, *screen, [&] {
            CSendPacket p(kOpponentBreakMessage);
            p.WriteU32(kOpponentSerial);
            p.WriteU32(1);
            p.WriteU32(3);
            for (std::uint32_t c = 0; c < 3; ++c) {
                p.WriteU32(c % 7);
                p.WriteU32(c);
                p.WriteU32(4);
            }
            CInPacket in = In(p);
            screen->OnPacket(kOpponentBreakMessage, in);
        });
        screen->Close();
    }, {"sample", "simulation"});
}

// An empty full screen on a sample layout: the baselines.
void EmptyLayout(benchmark::State& state, const char16_t* layout, std::uint32_t flags)
{
    WithSampleScreens([&](CRecordingConnection&) {
        benchmark::State& s = state;
        ZRef<CPartedPane> screen = new CPartedPane(layout, flags, 0, 1);
        if (!screen->Create(0)) {
            s.SkipWithError("the sample layout did not load");
            return;
        }
        screen->Show(1, 0);
        Frames(s, *screen, nullptr);
        screen->Close();
    }, {"sample", "simulation"});
}

void EmptyBattleLayout(benchmark::State& state) { EmptyLayout(state, kBattleGameLayout, kBattleGameFlags); }

void SimulationCountingDown(benchmark::State& state)
{
    WithSampleScreens([&state](CRecordingConnection&) {
        benchmark::State& s = state;
        const ob2test::Bytes body = ob2test::BattleResultBody();
        CInPacket in = CInPacket::FromPayload(body.data(), body.size());
        ReadBattleResult(in);
        ZRef<CBattleSimulationPane> screen = SwitchToBattleSimulationPane();
        if (!screen || !screen->IsVisible()) {
            s.SkipWithError("the battle simulation screen did not load");
            return;
        }
        Frames(s, *screen, nullptr);
        screen->Close();
    }, {"sample", "simulation"});
}

void EmptySimulationLayout(benchmark::State& state)
{
    EmptyLayout(state, kBattleSimulationLayout, kBattleSimulationFlags);
}

BENCHMARK(BoardsRunning)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(EmptyBattleLayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SimulationCountingDown)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(EmptySimulationLayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
