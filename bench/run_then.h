#pragma once
// The main of a benchmark program that, after Google Benchmark's own runs,
// compares against an outside program in a pass of its own (printed as a
// table of its own: the outside program's start-up is taken out there).
#include <benchmark/benchmark.h>

namespace bench {

template <typename After>
int RunBenchmarksThen(int argc, char** argv, After after)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    after();
    return 0;
}

}  // namespace bench
