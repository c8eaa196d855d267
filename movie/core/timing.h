#pragma once
// High-resolution timing: the factors of the performance counter and of the
// processor's time-stamp counter, and the stopwatch the movie writer uses.
#include <cstdint>

namespace jx::core {

struct CounterFactors {
    double frequency;   // ticks per second
    double perMinute;   // 1 / 60 / f
    double perSecond;   // 1 / f
    double perMilli;    // 1,000 / f
    double perMicro;    // 1,000,000 / f
    double perNano;     // 1,000,000,000 / f
    std::int64_t readCost;  // smallest cost of one reading, in its own ticks
};

// The performance counter's factors are ready before any stopwatch runs. The
// time-stamp counter is measured against it on first use: that takes up to a
// quarter of a second, which loading the library should not cost.
const CounterFactors& PerformanceCounter();
const CounterFactors& TimeStampCounter();

std::int64_t ReadPerformanceCounter();
std::int64_t ReadTimeStampCounter();

class Stopwatch {
public:
    enum Unit : int {
        kPerformanceTicks = 0,
        kTimeStampTicks = 1,  // converted to performance-counter ticks
        kNanoseconds = 2,
        kMicroseconds = 3,
        kMilliseconds = 4,
        kSeconds = 5,
        kMinutes = 6,
    };

    explicit Stopwatch(int unit = kMicroseconds, bool start = false);
    void Start();
    void Stop();
    void Reset();
    bool Running() const { return start_ != 0; }
    // Accumulated time (plus the running interval) in the stopwatch's unit.
    float Read() const;

private:
    std::int64_t Now() const;

    std::int64_t start_ = 0;  // 0: not running
    std::int64_t ticks_ = 0;
    int unit_;
    float scale_;
};

}  // namespace jx::core
