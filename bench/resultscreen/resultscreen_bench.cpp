// The result screen's own work between the engine's return and the first
// frame: the match-run's update over the cached screen (score line from
// the engine record, the field's end-code check and both formation boards
// with the ratings of a 328, the team record pages, the tabs) and one frame
// rendered, on the sample layout. The baseline is the same update and
// frame of an empty full screen; the budget is one frame (16.7 ms).
#include "client/screens/results/resultmain.h"
#include "client/screens/results/resultpane.h"
#include "client/screens/results/resultrecord.h"

#include "client/core/app/services.h"
#include "client/net/packet.h"
#include "client/screens/login/login_test_support.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/partedpane.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/graphics/graph_device.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/text_test_support.h"
#include "engine/interface/parmatch.h"
#include "platform/msgbox/msgbox.h"
#include "bench/screenbench.h"
#include "tools/testserver/rooms/resultroad.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

class CBenchResultHost : public IResultHost {
public:
    Tarn::CParMatch* Match() override { return match.get(); }
    std::unique_ptr<Tarn::CParMatch> match = std::make_unique<Tarn::CParMatch>();
};

// The update and the frame after the engine's return.
void AfterTheMatch(benchmark::State& state, CPane& screen)
{
    for (auto _ : state) {
        screen.UpdateAll();
        COBGraph::Instance()->Render();
    }
}

void ResultScreen(benchmark::State& state)
{
    WithSampleScreens([&state](CRecordingConnection&) {
        benchmark::State& s = state;
        CBenchResultHost host;
        host.match->teams[0].teamStats.numGoals = 2;
        host.match->teams[1].teamStats.numGoals = 1;
        SetResultHost(&host);
        {
            ZRef<CResultPane> screen = new CResultPane(true);
            if (!screen->Create(0)) {
                s.SkipWithError("the sample layout did not load");
                SetResultHost(nullptr);
                return;
            }
            screen->Show(1, 0);
            screen->OnInitialUpdate();
            // A whole eleven rated on each side.
            ob2test::EvaluationRecord e;
            for (std::uint16_t i = 0; i < 11; ++i) {
                e.mine.push_back({100u + i, static_cast<std::uint16_t>(i * 3), 6.0f + 0.1f * i, i == 4 ? 1u : 0u});
                e.theirs.push_back({200u + i, static_cast<std::uint16_t>(i * 3), 6.5f, 0});
            }
            const auto body = ob2test::EvaluationBody(e);
            CSendPacket p(kMatchRecordMessage);
            p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
            CInPacket in(p);
            in.ReadU16();
            CPaneMan::GetInstance()->DispatchPacket(kMatchRecordMessage, in, screen.get());
            screen->SetEndState(0);
            AfterTheMatch(s, *screen);
            screen->Close();
        }
        SetResultHost(nullptr);
    });
}

void EmptyFullScreen(benchmark::State& state)
{
    WithSampleScreens([&state](CRecordingConnection&) {
        benchmark::State& s = state;
        ZRef<CPartedPane> screen = new CPartedPane(u"xml\\_result.xml", 25, 0, 3);
        if (!screen->Create(0)) {
            s.SkipWithError("the sample layout did not load");
            return;
        }
        screen->Show(1, 0);
        AfterTheMatch(s, *screen);
        screen->Close();
    });
}

BENCHMARK(ResultScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(EmptyFullScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
