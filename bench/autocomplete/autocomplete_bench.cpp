// One keystroke in the player-name field over a synthetic full-size world
// (40,000 players): from the text change to the drop list drawn on the
// device, beside the static data's name search alone on the same players
// and keystrokes. The ratio of the two is the figure to watch; a keystroke
// should also stay under one 60 Hz frame.
#include "bench/synthnames.h"
#include "client/core/app/keydata.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/controls/autocomplete.h"
#include "client/ui/controls/imemanager.h"
#include "client/ui/graphics/canvaslib.h"
#include "client/ui/graphics/graph_device.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/panes/timerman.h"
#include "client/ui/text/text_test_support.h"
#include "platform/base/utf.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kPlayers = 40000;
// What a user types, one keystroke a step; the field searches the names
// that start with the text, the name search the names that hold it.
const char16_t* const kTyped[] = {u"k", u"ka", u"kal", u"kalo", u"kalo ", u"kalo m", u"kalo mi"};

// The players as the name-search benchmark of the static data makes them:
// names of two to four syllables from one seeded generator.
std::unique_ptr<COBPermanentData> MakeWorld()
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto data = std::make_unique<COBPermanentData>(std::move(setup));
    bench::SyntheticNames names(11);
    auto pick = [&](int n) { return names.Pick(n); };
    auto name = [&](int parts) { return ZXStringW(platform::Utf8ToUtf16(names.Name(parts)).c_str()); };
    for (int id = 1; id <= kPlayers; ++id) {
        OBPlayer p;
        p.firstName = name(2 + pick(2));
        p.lastName = name(2 + pick(3));
        p.localFirstName = p.firstName;
        p.localLastName = p.lastName;
        p.displayName = p.firstName + ZXStringW(u" ") + p.lastName;
        data->m_players.SetAt(id, p);
    }
    // Fills the field's key index too.
    data->BuildDisplayNameIndex();
    return data;
}

COBPermanentData& World()
{
    static std::unique_ptr<COBPermanentData> world = MakeWorld();
    return *world;
}

void BM_NameSearch(benchmark::State& state)
{
    COBPermanentData& data = World();
    ZArray<std::int32_t> out;
    data.SearchPlayersByName(u"", out); // the search keys, built once
    size_t i = 0;
    std::int64_t found = 0;
    for (auto _ : state) {
        found += data.SearchPlayersByName(kTyped[i++ % 7], out);
        benchmark::DoNotOptimize(out.GetData());
    }
    state.counters["found_per_key"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NameSearch)->Unit(benchmark::kMillisecond);

void BM_AutoCompleteKeystroke(benchmark::State& state)
{
    World();
    TextTestRegion region("korea");
    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    HRESULT init = E_FAIL;
    if (OpenGraphDevice(window, d3d, device, init) != D3D_OK) {
        state.SkipWithError("no device");
        return;
    }
    COBGraph* graph = COBGraph::Instance();
    std::int64_t rows = 0;
    {
        CPaneMan* pm = CPaneMan::GetInstance();
        pm->CreateRoot(new CCaptureParentPane());
        ZRef<CPane> host = new CPane();
        host->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0);
        ZRef<CEditCtrlAutoComplete> edit = new CEditCtrlAutoComplete();
        CMarkup m(u"<edt x='100' y='500' visible='1' width='200' height='20' max_text='40' font_size='12'/>");
        if (!m.FindElem() || !edit->LoadFromXml(m, host.get())) {
            state.SkipWithError("no field");
            return;
        }
        size_t i = 0;
        if (state.range(0) == 2)
            edit->SetText(u"ka", 0);
        for (auto _ : state) {
            if (state.range(0) != 2)
                edit->SetText(kTyped[i++ % 7], 0);
            if (state.range(0)) {
                graph->Tick();
                graph->Render();
            }
            rows += edit->List() ? edit->List()->ItemCount() : 0;
        }
        host = nullptr;
        edit = nullptr;
        delete CImeManager::Published();
        delete CPaneMan::Published();
        delete CTimerMan::Published();
        delete CCanvasLib::Published();
    }
    state.counters["rows_per_key"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
    delete COBGraph::Instance();
    if (device)
        device->Release();
    d3d->Release();
    DestroyWindow(window);
}
// Arg 1: the frame drawn after the change, as the field shows it; arg 0:
// the search and the list's making alone; arg 2: the same frame with its
// list open and no change (the device's own share).
BENCHMARK(BM_AutoCompleteKeystroke)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(0)->Arg(2);

} // namespace

BENCHMARK_MAIN();
