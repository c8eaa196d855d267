#pragma once
// The match performance record: for online matches, the local machine's
// network and timing conditions, sampled once a second during play and
// written into the match record's performance fields (0x2ADC8 to 0x2AE83),
// which reach the server with the record. Offline matches, and online ones
// that end before the first sampling second, leave the fields untouched.
//
// Match thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/interface/parmatch.h"

namespace MPPS {

// Where each field sits in the match record.
constexpr std::size_t kPerfDirect = 0x2ADC8, kPerfSetupMs = 0x2ADCC, kPerfPauseMs = 0x2ADD0,
                      kPerfLatencyMean = 0x2AE1C, kPerfLatencySd = 0x2AE20, kPerfSpikes = 0x2AE24,
                      kPerfSpikeExcess = 0x2AE28, kPerfLossPerMille = 0x2AE2C, kPerfHasTsc = 0x2AE40,
                      kPerfCounterWorks = 0x2AE41, kPerfHpet = 0x2AE42, kPerfTurbo = 0x2AE43,
                      kPerfInvariantTsc = 0x2AE44, kPerfRatedMhz = 0x2AE48, kPerfCounterFrequency = 0x2AE50,
                      kPerfTscFrequencyStart = 0x2AE58, kPerfTscFrequencyNow = 0x2AE60,
                      kPerfCounterElapsed = 0x2AE68, kPerfTscElapsed = 0x2AE70, kPerfLongestBurst = 0x2AE78,
                      kPerfOtherInterval = 0x2AE7C, kPerfTotalBurst = 0x2AE80;

// The latency statistics of the samples (all unsigned, truncating).
struct LatencyStatistics {
    std::uint32_t mean = 0, sd = 0, spikes = 0, spikeExcess = 0;
};
LatencyStatistics ComputeLatencyStatistics(std::vector<std::uint32_t> const& samples);
// lost / expected x 1000, truncated; 0 when nothing was expected.
std::uint32_t PacketLossPerMille(std::uint32_t lost, std::uint32_t expected);

// The processor has a time-stamp counter (its identification says so).
bool ProcessorHasTsc();

// The machine's timing facts.
struct MachineTiming {
    bool hasTsc = false, counterWorks = false, hpet = false, turbo = false, invariantTsc = false;
    std::uint32_t ratedMhz = 0;
    std::uint64_t counterFrequency = 0;
    // The time-stamp counter's rate at game start: the caller's measurement
    // (0 here).
    std::uint64_t tscFrequency = 0;
    // From the processor's identification and the system's clock sources.
    static MachineTiming OfThisMachine();
};

// What the record reads of the session, the telemetry and the input
// fetcher; every null member reads 0 (a pause never in force).
struct MatchPerfHooks {
    std::function<std::uint32_t()> nowMs;
    // The network session's current latency (ms).
    std::function<std::uint32_t()> latencyMs;
    // A peer's pause is in force.
    std::function<bool()> peerPaused;
    // The lost and expected packet counts of the timing telemetry.
    std::function<void(std::uint32_t&, std::uint32_t&)> packets;
    // The input fetcher's key-buffer values: longest burst, the other
    // interval value (-1 unknown), the total burst including one in progress.
    std::function<std::uint32_t()> longestBurstMs;
    std::function<std::int32_t()> otherIntervalMs;
    std::function<std::uint32_t()> totalBurstMs;
    // The high-resolution counter and the time-stamp counter now.
    std::function<std::uint64_t()> counter;
    std::function<std::uint64_t()> tsc;
    // The time-stamp counter's rate measured now (asked only of a machine
    // that has the counter).
    std::function<std::uint64_t()> tscFrequencyNow;
    std::function<MachineTiming()> machine;
};

class MatchPerformanceRecord {
public:
    MatchPerformanceRecord() = default;
    MatchPerformanceRecord(MatchPerformanceRecord const&) = delete;
    MatchPerformanceRecord& operator=(MatchPerformanceRecord const&) = delete;
    ~MatchPerformanceRecord();
    void SetHooks(MatchPerfHooks hooks) { m_hooks = std::move(hooks); }
    // The game start routine begins (the set-up time counts from here).
    void GameStartBegins();
    // At game start, before the match loop; `directKind` the connection
    // kind of the first user slot that is not the local user's. An online
    // match's preparation also listens to match event 23 (a period's start
    // play), from which a peer's pause is timed.
    void Prepare(Tarn::CParMatch const& record, std::int32_t directKind);
    // Match event 23 happened: its time is kept.
    void PauseReferenceEvent();
    // Every frame.
    void Sample();
    // After the match loop.
    void Write(Tarn::CParMatch& record);
    void Free();

    bool Enabled() const { return m_enabled; }
    std::vector<std::uint32_t> const& Samples() const { return m_samples; }
    std::uint32_t PauseMs() const { return m_pauseMs; }

private:
    std::uint32_t Now() const { return m_hooks.nowMs ? m_hooks.nowMs() : 0; }
    MatchPerfHooks m_hooks;
    bool m_enabled = true;
    std::uint8_t m_directKind = 0;
    std::uint32_t m_pauseMs = 0;
    std::uint32_t m_setupMs = 0;
    std::uint32_t m_startMs = 0;
    MachineTiming m_machine;
    std::uint64_t m_counterStart = 0, m_tscStart = 0;
    std::vector<std::uint32_t> m_samples;
    std::uint32_t m_lost = 0, m_expected = 0;
    std::uint32_t m_lastSampleMs = 0;
    // The time of the last match event 23; the preparation's time until
    // the first (a pause then counts from the preparation, not from the
    // system's start).
    std::uint32_t m_pauseEventMs = 0;
};

// The engine's record.
MatchPerformanceRecord& TheMatchPerformanceRecord();

} // namespace MPPS
