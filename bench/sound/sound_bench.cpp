// Mixing 58 overlapping effects and a music track for 60 s of 22050 Hz
// stereo output: the mixer's processor time against sox -m on the same
// decoded inputs (each effect a 5 s tone started 12 times, given to sox
// already repeated to the minute; the music one 60 s track), and whether
// an effect started between two device buffers sounds in the next one.
#include <benchmark/benchmark.h>

#include "bench/run_then.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio_out/audio_out.h"

namespace {

namespace fs = std::filesystem;
// Generates WAV inputs with sox in a temporary folder, then mixes a minute of them by calling the
// audio driver's Mix buffer after buffer. The benchmark times that mix alone, while Compare sets
// its processor time beside that of sox and prints the ratio. Both call MakeInputs before
// constructing a Mixer, which loads the files as it is built.
constexpr int kRate = 22050, kEffects = 58, kSeconds = 60, kEffectSeconds = 5;

fs::path Dir()
{
    // The folder is created on the first call only; later calls return the stored path.
    static const fs::path d = [] {
        fs::path p = fs::temp_directory_path() / "ob2-sound-bench";
        fs::create_directories(p);
        return p;
    }();
    return d;
}

std::string Slurp(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool MakeInputs()
{
    for (int i = 0; i < kEffects; ++i) {
        const fs::path f = Dir() / ("e" + std::to_string(i) + ".wav");
        // Files are reused by name alone, so a change to the tones takes effect only once the
        // folder is gone.
        if (fs::exists(f))
            continue;
        // The tones run from 200 Hz to 2309 Hz. At volume 0.01 the 58 effects add up to at most
        // 0.58, and with the music's 0.3 the inputs peak at 0.88, below full scale.
        const std::string cmd = "sox -n -r 22050 -c 1 -b 16 " + f.string() + " synth " + std::to_string(kEffectSeconds) +
                                " sine " + std::to_string(200 + 37 * i) + " vol 0.01";
        if (std::system(cmd.c_str()) != 0)
            return false;
    }
    // sox's inputs: the same effects already repeated to the minute, so that
    // it only mixes.
    for (int i = 0; i < kEffects; ++i) {
        const fs::path f = Dir() / ("long" + std::to_string(i) + ".wav");
        if (fs::exists(f))
            continue;
        // sox's repeat counts the extra copies: 60 / 5 - 1 = 11 repeats make 12 plays, a full
        // minute.
        const std::string cmd = "sox " + (Dir() / ("e" + std::to_string(i) + ".wav")).string() + " -c 2 " + f.string() +
                                " repeat " + std::to_string(kSeconds / kEffectSeconds - 1);
        if (std::system(cmd.c_str()) != 0)
            return false;
    }
    const fs::path music = Dir() / "music.wav";
    return fs::exists(music) ||
           std::system(("sox -n -r 22050 -c 2 -b 16 " + music.string() + " synth 60 sine 220 sine 330 vol 0.3").c_str()) == 0;
}

struct Mixer {
    std::unique_ptr<platform::CAudioDriver> driver = platform::CAudioDriver::OpenOffline(kRate);
    std::vector<platform::CAudioSample*> effects;
    platform::CAudioSample* music = nullptr;
    // Owns the file bytes whose addresses are passed to SetFile. Growing the vector moves the
    // strings, but a string this long hands over its heap buffer, so those addresses stay valid.
    std::vector<std::string> images;
    Mixer()
    {
        for (int i = 0; i < kEffects; ++i) {
            images.push_back(Slurp(Dir() / ("e" + std::to_string(i) + ".wav")));
            effects.push_back(driver->AllocateSample());
            effects.back()->SetFile(".wav", images.back().data(), images.back().size());
        }
        images.push_back(Slurp(Dir() / "music.wav"));
        music = driver->AllocateSample();
        music->SetFile(".wav", images.back().data(), images.back().size());
    }
    // 60 s of output, effects started again as each ends.
    void Run(std::vector<std::int16_t>& out)
    {
        for (auto* e : effects)
            e->Start();
        music->Start();
        constexpr int kBuffer = 1024;
        out.resize(kBuffer * 2);
        // A minute is 1,323,000 frames, so the loop mixes 1,292 buffers and overshoots by 8
        // frames.
        for (int done = 0; done < kRate * kSeconds; done += kBuffer) {
            driver->Mix(out.data(), kBuffer);
            // Finished effects are noticed only between buffers. A 5 s tone of 110,250 frames ends
            // inside its 108th buffer and starts again 342 frames later, which still gives 12
            // starts in the minute.
            for (auto* e : effects)
                if (e->Status() == platform::kSampleDone)
                    e->Start();
        }
    }
};

void BM_MixMinute(benchmark::State& state)
{
    if (!MakeInputs()) {
        state.SkipWithError("sox missing");
        return;
    }
    Mixer mixer;
    std::vector<std::int16_t> out;
    for (auto _ : state)
        mixer.Run(out);
}
BENCHMARK(BM_MixMinute)->Unit(benchmark::kMillisecond);

double SoxSeconds()
{
    // bash is named explicitly because popen runs sh, while TIMEFORMAT belongs to bash's time
    // keyword. The format prints user and system seconds.
    std::string cmd = "bash -c 'TIMEFORMAT=\"%3U %3S\"; time (sox -D -m";
    for (int i = 0; i < kEffects; ++i)
        cmd += " -v 1 " + (Dir() / ("long" + std::to_string(i) + ".wav")).string();
    // The -v 1 before each input stops sox -m from scaling the inputs down by their number. time
    // reports on standard error, so that is joined to the pipe.
    cmd += " -v 1 " + (Dir() / "music.wav").string() + " -t raw /dev/null)' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char line[256] = {};
    double user = -1, sys = -1;
    // Lines that do not start with a number, such as sox's warnings, leave both values alone; if
    // no timing arrives, user stays at -1 and the function reports failure.
    while (std::fgets(line, sizeof line, p))
        std::sscanf(line, "%lf %lf", &user, &sys);
    pclose(p);
    return user < 0 ? -1 : user + sys;
}

void Compare()
{
    if (!MakeInputs()) {
        std::printf("sox missing: no comparison\n");
        return;
    }
    double ours = 1e9, sox = 1e9;
    Mixer mixer;
    std::vector<std::int16_t> out;
    for (int round = 0; round < 3; ++round) {
        const std::clock_t start = std::clock();
        mixer.Run(out);
        // clock counts this process's processor time, user and system together, which matches the
        // sum SoxSeconds returns. Keeping the lowest of three rounds reduces the effect of other
        // load on the machine.
        ours = std::min(ours, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
        const double s = SoxSeconds();
        if (s > 0)
            sox = std::min(sox, s);
    }
    // An effect started between two device buffers sounds in the next one.
    platform::CAudioSample* e = mixer.effects[0];
    e->End();
    std::vector<std::int16_t> buffer(2048 * 2);
    e->Start();
    mixer.driver->Mix(buffer.data(), 1024);
    const bool startsNow = std::any_of(buffer.begin(), buffer.begin() + 8, [](std::int16_t v) { return v != 0; }) ||
                           buffer[2] != 0 || buffer[4] != 0;
    std::printf("\n58 effects and music, 60 s at 22050 Hz stereo, fastest of 3 (processor time):\n");
    std::printf("  mixer:  %7.3f s\n  sox -m: %7.3f s (reading its 59 files included)\n", ours, sox);
    std::printf("  ratio:  %7.2f (below 1: faster than sox)\n", ours / sox);
    std::printf("  an effect started now sounds in the next mixed buffer: %s (buffer 1024 frames, %.1f ms)\n",
                startsNow ? "yes" : "no", 1024.0 * 1000 / kRate);
}

} // namespace

int main(int argc, char** argv)
{
    // The folder is removed only after Compare, which reuses the inputs the benchmark has already
    // generated.
    return bench::RunBenchmarksThen(argc, argv, [] { Compare(); fs::remove_all(Dir()); });
}
