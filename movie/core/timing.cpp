#include "movie/core/timing.h"

#include <algorithm>
#include <mutex>

#include "platform/base/clocks.h"
#include "platform/base/sysinfo.h"
#include "platform/base/threads.h"

namespace jx::core {

namespace {

CounterFactors MakeFactors(double frequency)
{
    CounterFactors f{};
    f.frequency = frequency;
    f.perMinute = 1.0 / 60.0 / frequency;
    f.perSecond = 1.0 / frequency;
    f.perMilli = 1000.0 / frequency;
    f.perMicro = 1000000.0 / frequency;
    f.perNano = 1000000000.0 / frequency;
    return f;
}

template <typename Read>
std::int64_t SmallestReadCost(Read read)
{
    std::int64_t best = INT64_MAX;
    for (int i = 0; i < 8; ++i) {
        std::int64_t a = read();
        std::int64_t b = read();
        best = std::min(best, b - a);
    }
    return std::max<std::int64_t>(best, 0);
}

CounterFactors MeasurePerformanceCounter()
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    CounterFactors factors = MakeFactors(static_cast<double>(f.QuadPart));
    factors.readCost = SmallestReadCost(ReadPerformanceCounter);
    return factors;
}

CounterFactors MeasureTimeStampCounter()
{
    const CounterFactors& perf = PerformanceCounter();
    HANDLE thread = GetCurrentThread();
    const int oldPriority = GetThreadPriority(thread);
    SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);

    double frequency = 0;
    for (int i = 0; i < 5 && frequency == 0; ++i) {
        const double p = static_cast<double>(ReadPerformanceCounter());
        const double t = static_cast<double>(ReadTimeStampCounter());
        const double ratio = t != 0 ? p / t : 0;
        if (ratio > 0.98 && ratio < 1.02)
            frequency = perf.frequency;
    }
    if (frequency == 0) {
        const std::int64_t p0 = ReadPerformanceCounter();
        const std::int64_t t0 = ReadTimeStampCounter();
        std::int64_t p1, t1;
        do {
            Sleep(50);
            p1 = ReadPerformanceCounter();
            t1 = ReadTimeStampCounter();
        } while (static_cast<double>(p1 - p0) * perf.perSecond < 0.25);
        frequency = static_cast<double>(t1 - t0) / (static_cast<double>(p1 - p0) * perf.perSecond);
    }
    SetThreadPriority(thread, oldPriority == THREAD_PRIORITY_ERROR_RETURN ? THREAD_PRIORITY_NORMAL : oldPriority);

    CounterFactors factors = MakeFactors(frequency);
    factors.readCost = SmallestReadCost(ReadTimeStampCounter);
    return factors;
}

}  // namespace

std::int64_t ReadPerformanceCounter()
{
    LARGE_INTEGER v;
    QueryPerformanceCounter(&v);
    return v.QuadPart;
}

std::int64_t ReadTimeStampCounter() { return static_cast<std::int64_t>(platform::ReadTimeStampCounter()); }

const CounterFactors& PerformanceCounter()
{
    static const CounterFactors factors = MeasurePerformanceCounter();
    return factors;
}

const CounterFactors& TimeStampCounter()
{
    static const CounterFactors factors = MeasureTimeStampCounter();
    return factors;
}

Stopwatch::Stopwatch(int unit, bool start) : unit_(unit)
{
    const CounterFactors& perf = PerformanceCounter();
    switch (unit) {
    case kTimeStampTicks: {
        const CounterFactors& tsc = TimeStampCounter();
        scale_ = tsc.frequency == perf.frequency ? 1.0f : static_cast<float>(perf.frequency / tsc.frequency);
        break;
    }
    case kNanoseconds:
        scale_ = static_cast<float>(perf.perNano);
        break;
    case kMicroseconds:
        scale_ = static_cast<float>(perf.perMicro);
        break;
    case kMilliseconds:
        scale_ = static_cast<float>(perf.perMilli);
        break;
    case kSeconds:
        scale_ = static_cast<float>(perf.perSecond);
        break;
    case kMinutes:
        scale_ = static_cast<float>(perf.perMinute);
        break;
    default:
        scale_ = 1.0f;
        break;
    }
    if (start)
        Start();
}

std::int64_t Stopwatch::Now() const
{
    return unit_ == kTimeStampTicks ? ReadTimeStampCounter() : ReadPerformanceCounter();
}

void Stopwatch::Start()
{
    if (start_ == 0)
        start_ = Now();
}

void Stopwatch::Stop()
{
    if (start_ == 0)
        return;
    const std::int64_t elapsed = Now() - start_;
    const std::int64_t cost = unit_ == kTimeStampTicks ? TimeStampCounter().readCost : PerformanceCounter().readCost;
    ticks_ += elapsed > cost ? elapsed - cost : 1;
    start_ = 0;
}

void Stopwatch::Reset()
{
    start_ = 0;
    ticks_ = 0;
}

float Stopwatch::Read() const
{
    std::int64_t ticks = ticks_;
    if (start_ != 0)
        ticks += Now() - start_;
    return static_cast<float>(ticks) * scale_;
}

}  // namespace jx::core
