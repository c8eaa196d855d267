// The static data store on a synthetic full-size world (40,000 players,
// 3,000 teams, 120,000 squad rows; schedules up to 24 teams, 2,000 quests,
// best players of all 32 positions, 5,000 loading messages) read from real
// pack files: LoadAll against reading and decoding the same entries, and
// the name search per keystroke.
#include "bench/synthnames.h"
#include "client/core/app/pack.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ruletables_fixture.h"
#include "platform/base/utf.h"
#include "tools/packbuild/packwriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kPlayers = 40000;
constexpr int kTeams = 3000;
constexpr int kSquad = 40;
constexpr int kLeagues = 150;

struct World {
    fs::path program;
    std::unique_ptr<CPackMan> packs;
    std::vector<std::u16string> entries;

    World()
    {
        program = fs::temp_directory_path() / ("ob2bench." + std::to_string(getpid()));
        fs::remove_all(program);
        fs::path src = program / "src" / "db";
        fs::create_directories(src);
        bench::SyntheticNames names(11);
        auto pick = [&](int n) { return names.Pick(n); };
        auto name = [&](int parts) { return names.Name(parts); };
        auto write = [&](const char* file, std::string const& text) {
            std::u16string w = platform::Utf8ToUtf16(text);
            std::ofstream out(src / file, std::ios::binary);
            out << "\xFF\xFE";
            for (char16_t c : w)
                out.put(static_cast<char>(c & 0xFF)).put(static_cast<char>(c >> 8));
            entries.push_back(u"db\\" + platform::Utf8ToUtf16(file));
        };
        std::string t;
        for (int f = 1; f <= 30; ++f)
            t += std::to_string(f) + "|F" + std::to_string(f) + "|0|3|4|6|7|15|16|18|19|27|30|32|33\r\n";
        write("formation.db", t);
        t.clear();
        for (int c = 1; c <= 200; ++c)
            t += std::to_string(c) + "|" + name(3) + "|" + name(2) + "|" + std::to_string(1 + c % 6) + "\r\n";
        write("country.db", t);
        t.clear();
        for (int s = 1; s <= 100; ++s)
            t += std::to_string(s) + "|0|" + name(3) + "||all|30000|0|0|0|0|0|0|0|yes|no|0|yes|yes|no|yes|no|0\r\n";
        write("stadium.db", t);
        t.clear();
        std::string lt;
        for (int l = 1; l <= kLeagues; ++l)
            t += std::to_string(l) + "|" + name(3) + "|" + name(3) + "|all|" + std::to_string(l % 12) + "|0|0|0|0|2\r\n";
        for (int team = 1; team <= kTeams; ++team)
            lt += std::to_string(1 + (team - 1) % kLeagues) + "|" + std::to_string(team) + "\r\n";
        write("league.db", t);
        write("league_old.db", t);
        write("leagueteam.db", lt);
        write("leagueteam_old.db", lt);
        write("afcteamcountry.db", "1|167\r\n2|155\r\n");
        write("worldcupteamcontry.db", "1|14\r\n");
        t.clear();
        for (int p = 1; p <= kPlayers; ++p) {
            t += std::to_string(p) + "|" + name(2) + "|" + name(3) + "|0|0|all|true|5/17/1990 0:00:00|180|75|" +
                 std::to_string(pick(31)) + "|1";
            for (int c = 13; c <= 29; ++c)
                t += "|0";
            for (int a = 0; a < 23; ++a)
                t += "|" + std::to_string(40 + pick(50));
            for (int f = 0; f < 11; ++f)
                t += "|false";
            t += "|0|0|" + std::to_string(1 + pick(200));
            for (int c = 67; c <= 77; ++c)
                t += "|0";
            t += "\r\n";
        }
        write("player.db", t);
        t.clear();
        std::string kits, lineups, squads, old;
        for (int team = 1; team <= kTeams; ++team) {
            std::string row = std::to_string(team) + "|" + name(2) + " " + name(3) + "|" + name(1) + "||0|0|all|0|0|0|" +
                              std::to_string(1 + team % 100) + "|no|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0\r\n";
            t += row;
            kits += std::to_string(team) + "|1|1|2|3|4\r\n" + std::to_string(team) + "|2|5|6|7|8\r\n";
            lineups += std::to_string(team) + "|0|0|" + std::to_string(1 + team % 30) + "|0|1|2|3|4|5|6|7|8|9|10|11\r\n";
            const int codes[13] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30, 32, 33};
            for (int i = 0; i < kSquad; ++i)
                squads += std::to_string(team) + "|" + std::to_string(1 + pick(kPlayers)) + "|" + std::to_string(i + 1) +
                          "|" + std::to_string(codes[i < 11 ? i : 11 + (i & 1)]) + "\r\n";
            old += std::to_string(team) + "|Old|OLD||0|0|0|0|0|1|no|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0\r\n";
        }
        write("team.db", t);
        write("teamkit.db", kits);
        write("teamwrite.db", lineups);
        write("teamplayer.db", squads);
        write("team_old.db", old);
        t.clear();
        for (int p = 1; p <= kPlayers; p += 4)
            t += std::to_string(p) + "|" + name(1) + "|" + name(1) + "|0\r\n";
        write("player_kor.db", t);
        write("famousplayer.db", "1\r\n2\r\n3\r\n");
        write("LegendaryPlayer.db", "5|all|x\r\n");
        write("OrbaWorld11Player.db", "");
        write("RosterUpdateDelPlayer.db", "50001|a|b|1\r\n");
        write("option.db", "1\r\n");
        // The rule and text tables: small ones from the tests' fixture, the
        // large ones full-size.
        for (auto const& [file, text] : RuleTablesFixture()) {
            const std::string name = platform::Utf16ToUtf8(file);
            if (name != "schedule.db" && name != "questinfo.db" && name != "BestPlayersAtEachPosition.db" &&
                name != "LoadingMessage.db")
                write(name.c_str(), platform::Utf16ToUtf8(text));
        }
        t.clear();
        for (int teams = 2; teams <= 24; teams += 2) // circle-method round robins
            for (int day = 0; day < teams - 1; ++day) {
                t += std::to_string(teams) + "|" + std::to_string(day + 1);
                for (int i = 0; i < teams / 2; ++i) {
                    auto slot = [&](int k) { return k == 0 ? 1 : 2 + (k - 1 + day) % (teams - 1); };
                    t += "|" + std::to_string(slot(i)) + "&" + std::to_string(slot(teams - 1 - i));
                }
                t += "\r\n";
            }
        write("schedule.db", t);
        t.clear();
        for (int q = 1; q <= 2000; ++q)
            t += std::to_string(q) + "|" + std::to_string(1 + q % 3) + "|" + std::to_string(q % 50) + "|0|" + name(4) +
                 "|" + name(3) + " " + name(4) + " " + name(2) + "|" + std::to_string(q % 10 == 1 ? 0 : q - 1) +
                 "|1|0|0|0|0|100|0|0|0|" + std::to_string(q % 7 == 0 ? 1 + q % 40 : 0) + "|0|" + name(2) + "|0|" +
                 name(2) + "\r\n";
        write("questinfo.db", t);
        t.clear();
        for (int code = 0; code < 32; ++code) {
            t += std::to_string(code);
            for (int rank = 1; rank <= 5; ++rank)
                t += "|" + std::to_string(1 + pick(kPlayers)) + "|" + std::to_string(90 - rank) + ".5";
            t += "\r\n";
        }
        write("BestPlayersAtEachPosition.db", t);
        t.clear();
        for (int m = 0; m < 5000; ++m)
            t += std::to_string(m % 3) + "|" + name(3) + " " + name(4) + " " + name(2) + "\\n" + name(5) + "\r\n";
        write("LoadingMessage.db", t);
        std::string error;
        BuildPacksFromFolder((program / "src").string(), (program / "DAK").string(), 1, error);
        packs = std::make_unique<CPackMan>(ZXStringW(platform::Utf8ToUtf16(program.string()).c_str()));
    }
    ~World() { fs::remove_all(program); }
    // loadThreads 0: the store's default (the machine's threads, at most 4).
    std::unique_ptr<COBPermanentData> Store(int loadThreads = 0)
    {
        static ZMap<eFeatures, int, eFeatures> features;
        FillFeatureMap(features, 4);
        SPermanentDataSetup s;
        s.nation = 4;
        s.features = &features;
        s.source = TableSourceFromPacks(packs.get());
        s.loadThreads = loadThreads;
        return std::make_unique<COBPermanentData>(std::move(s));
    }
};

World& TheWorld()
{
    static World w;
    return w;
}

void BM_ReadAndDecodeEntries(benchmark::State& state)
{
    World& w = TheWorld();
    size_t chars = 0;
    for (auto _ : state) {
        chars = 0;
        for (auto const& e : w.entries) {
            ZXStringW text;
            chars += static_cast<size_t>(w.packs->ReadText(ZXStringW(e.c_str()), text));
            benchmark::DoNotOptimize(text.c_str());
        }
    }
    state.counters["chars"] = static_cast<double>(chars);
}
BENCHMARK(BM_ReadAndDecodeEntries)->Unit(benchmark::kMillisecond)->MinTime(3.0);

bool g_loadedHere = false; // a store was loaded in this process

// Once in a child process: what the client does at start-up, in a process
// that has not loaded a store before (its memory comes fresh from the
// system rather than from what an earlier store gave back). The child
// reports the time of job; manual time. These run before every benchmark
// that loads in-process. Also the growth of the child's peak resident
// memory over the job (what it held at most beyond the forked world).
template <class Job>
void InFreshProcess(benchmark::State& state, Job job)
{
    if (g_loadedHere) {
        state.SkipWithError("a store was loaded in this process before");
        return;
    }
    double growth = 0;
    // What the world's making freed goes back to the system first: the
    // child's heap then starts from fresh pages, not from copies of the
    // parent's (which it would copy on its first write to each).
    malloc_trim(0);
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            struct rusage before {}, after {};
            getrusage(RUSAGE_SELF, &before);
            const auto t0 = std::chrono::steady_clock::now();
            const bool ok = job();
            double got[2] = {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(), 0};
            getrusage(RUSAGE_SELF, &after);
            got[1] = static_cast<double>(after.ru_maxrss - before.ru_maxrss) / 1024.0;
            if (!ok)
                got[0] = -1;
            const ssize_t n = write(fds[1], got, sizeof got);
            _exit(n == sizeof got ? 0 : 1);
        }
        close(fds[1]);
        double got[2] = {-1, 0};
        const ssize_t n = read(fds[0], got, sizeof got);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (n != sizeof got || got[0] < 0) {
            state.SkipWithError("the child's job failed");
            return;
        }
        state.SetIterationTime(got[0] / 1000.0);
        growth += got[1];
    }
    state.counters["peak_growth_MiB"] = growth / static_cast<double>(state.iterations());
}

void BM_ReadAndDecodeInFreshProcess(benchmark::State& state)
{
    World& w = TheWorld();
    InFreshProcess(state, [&w] {
        for (auto const& e : w.entries) {
            ZXStringW text;
            w.packs->ReadText(ZXStringW(e.c_str()), text);
            benchmark::DoNotOptimize(text.c_str());
        }
        return true;
    });
}
BENCHMARK(BM_ReadAndDecodeInFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_LoadAllInFreshProcess(benchmark::State& state)
{
    World& w = TheWorld();
    const int threads = static_cast<int>(state.range(0));
    // The store outlives the timed job (the child ends without freeing
    // it): what is timed is the load, as at the client's start, not the
    // store's teardown.
    InFreshProcess(state, [&w, threads] {
        static std::unique_ptr<COBPermanentData> kept;
        kept = w.Store(threads);
        return kept->LoadAll() == 1;
    });
}
BENCHMARK(BM_LoadAllInFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20)->Arg(0)->Arg(1);

// Argument: loading threads (0: the default).
void BM_LoadAll(benchmark::State& state)
{
    World& w = TheWorld();
    g_loadedHere = true;
    double heap = 0, cpu = 0;
    // Processor time of every thread of the process (the loading threads
    // share few cores on small machines: what they spend together bounds
    // how fast a load can be there).
    auto cpuNow = [] {
        struct rusage ru {};
        getrusage(RUSAGE_SELF, &ru);
        return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
               static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
    };
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        const double cpuBefore = cpuNow();
        auto store = w.Store(static_cast<int>(state.range(0)));
        if (!store->LoadAll())
            state.SkipWithError("LoadAll failed");
        cpu += cpuNow() - cpuBefore;
        heap = static_cast<double>(mallinfo2().uordblks - before);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["heap_MiB"] = heap / (1024.0 * 1024.0);
    state.counters["cpu_ms"] = state.iterations() ? cpu / static_cast<double>(state.iterations()) : 0;
    state.counters["peak_rss_MiB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond)->MinTime(3.0)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8);

void BM_NameSearchPerKeystroke(benchmark::State& state)
{
    World& w = TheWorld();
    g_loadedHere = true;
    // Made in the static's initialiser: its destruction is then registered
    // after the store's singleton holder registered its own exit handler
    // (at the first store of the process), so at exit the owner deletes the
    // store first and the holder finds none. Made first and assigned after,
    // the holder's handler would run first and delete the store under the
    // owner.
    static const std::unique_ptr<COBPermanentData> store = [&w] {
        auto s = w.Store();
        s->LoadAll();
        ZArray<std::int32_t> warm;
        s->SearchPlayersByName(u"", warm); // builds the search keys once
        return s;
    }();
    const char16_t* typed[] = {u"k", u"ka", u"kal", u"kalo", u"kalo ", u"kalo m", u"kalo mi"};
    ZArray<std::int32_t> out;
    size_t i = 0;
    for (auto _ : state) {
        store->SearchPlayersByName(typed[i++ % 7], out);
        benchmark::DoNotOptimize(out.GetData());
    }
}
BENCHMARK(BM_NameSearchPerKeystroke)->Unit(benchmark::kMillisecond);

void BM_FirstSearchBuildsKeys(benchmark::State& state)
{
    World& w = TheWorld();
    g_loadedHere = true;
    auto store = w.Store();
    store->LoadAll();
    for (auto _ : state) {
        state.PauseTiming();
        store->BuildDisplayNameIndex(); // drops the keys
        state.ResumeTiming();
        ZArray<std::int32_t> out;
        store->SearchPlayersByName(u"ka", out);
    }
}
BENCHMARK(BM_FirstSearchBuildsKeys)->Unit(benchmark::kMillisecond);

} // namespace


namespace {

// Where LoadAll's time goes: each built step once, in load order.
void BM_LoadSteps(benchmark::State& state)
{
    World& w = TheWorld();
    g_loadedHere = true;
    using Step = std::pair<const char*, std::function<void(COBPermanentData&)>>;
    const std::vector<Step> steps = {
        {"formation", [](auto& s) { s.LoadFormationTable(); }},
        {"country", [](auto& s) { s.LoadCountryTable(); }},
        {"stadium", [](auto& s) { s.LoadStadiumTable(); }},
        {"league", [](auto& s) { s.LoadLeagueTable(); s.LoadLeagueTeamTable(); }},
        {"readplayer", [&w](auto&) { ZXStringW t; w.packs->ReadText(u"db\\player.db", t); }},
        {"player", [](auto& s) { s.LoadPlayerTable(); }},
        {"team", [](auto& s) { s.LoadTeamTable(); s.LoadTeamKitTable(); s.LoadTeamWriteTable(); }},
        {"teamplayer", [](auto& s) { s.LoadTeamPlayerTable(); }},
        {"names", [](auto& s) { s.LoadPlayerNameTable(); }},
        {"old", [](auto& s) { s.LoadOldLeagueTable(); s.LoadOldLeagueTeamTable(); s.LoadOldTeamTable(); }},
        {"rules", [](auto& s) {
             s.LoadGrowthTable(); s.BuildManagerExpTable(); s.LoadCurveTable(); s.LoadCurseTable();
             s.LoadDifficultyTable(); }},
        {"schedule", [](auto& s) { s.LoadScheduleTable(); }},
        {"quests", [](auto& s) {
             s.LoadQuestTable(); s.LinkFollowUpQuests(); s.LoadDailyQuestSetTable(); }},
        {"texts", [](auto& s) { s.LoadLoadingMessageTable(); s.LoadLeagueInfoTable(); s.LoadCountryInfoTable(); }},
        {"bestplayers", [](auto& s) { s.LoadBestPlayersAtEachPosition(); }},
        {"sort", [](auto& s) { s.SortSquads(); s.BuildPositionGrid(); }},
        {"ratings", [](auto& s) { s.BuildTeamRatings(); }},
        {"jersey", [](auto& s) { s.SetJerseyNameAndLeagueInfo(); }},
        {"index", [](auto& s) { s.BuildDisplayNameIndex(); }},
        {"readplayer_again", [&w](auto&) { ZXStringW t; w.packs->ReadText(u"db\\player.db", t); }},
    };
    std::vector<double> ms(steps.size());
    for (auto _ : state) {
        auto store = w.Store();
        for (size_t i = 0; i < steps.size(); ++i) {
            auto t0 = std::chrono::steady_clock::now();
            steps[i].second(*store);
            ms[i] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        }
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    for (size_t i = 0; i < steps.size(); ++i)
        state.counters[steps[i].first] = ms[i] / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
