// The match performance record.
#include "engine/bridge/net/matchperf.h"

#include <cmath>
#include <cstring>

#include "engine/data/debug/telemetry.h"
#include "engine/sim/match/eventbus.h"
#include "platform/base/sysinfo.h"

namespace MPPS {
namespace {

// Match event 23's listener, and the record it tells (the one prepared
// last).
constexpr std::int32_t kPauseReferenceEvent = 23;
constexpr std::int32_t kPauseReferencePayload = 76;
// Not owned. The bus callback carries no record of its own, so this pointer links it to one; Free
// and the destructor drop it when it points at them, so no event reaches a record that is gone.
MatchPerformanceRecord* g_listening = nullptr;
void OnPauseReferenceEvent(std::int32_t, const void*)
{
    // The callback can still fire after Free has cleared the pointer; the event is then ignored.
    if (g_listening)
        g_listening->PauseReferenceEvent();
}

// T sets the field's width, which is why callers spell it out: a bool passed to Put<std::uint8_t>
// fills exactly one byte. The copy goes through memcpy because the target is a bare byte offset,
// not a typed member.
template <class T>
void Put(Tarn::CParMatch& m, std::size_t offset, T value)
{
    std::memcpy(reinterpret_cast<std::uint8_t*>(&m) + offset, &value, sizeof value);
}

} // namespace

// These two checks tie the hand-written offsets to the struct: the first field must open mExtra
// and the last 4-byte field must end inside it. A layout change then stops the build instead of
// letting Put write over neighbouring members.
static_assert(offsetof(Tarn::CParMatch, mExtra) == kPerfDirect);
static_assert(kPerfTotalBurst + 4 <= offsetof(Tarn::CParMatch, mExtra) + sizeof(Tarn::CParMatch::mExtra));

// Worked example: seven samples of 10 and one of 90 sum to 160, mean 20. The squares are 7 x 100 +
// 4900 = 5600, variance 700, sd 26. Only 90 lies more than 52 from the mean, so there is one spike
// with an excess of 70.
LatencyStatistics ComputeLatencyStatistics(std::vector<std::uint32_t> const& samples)
{
    LatencyStatistics s;
    if (samples.empty())
        return s;
    const std::uint64_t n = samples.size();
    std::uint64_t sum = 0;
    for (std::uint32_t v : samples)
        sum += v;
    s.mean = std::uint32_t(sum / n);
    std::uint64_t squares = 0;
    for (std::uint32_t v : samples) {
        // Signed, because a sample below the mean would wrap around in unsigned arithmetic.
        const std::int64_t d = std::int64_t(v) - std::int64_t(s.mean);
        squares += std::uint64_t(d * d);
    }
    s.sd = std::uint32_t(std::sqrt(double(squares / n)));
    std::uint64_t excess = 0;
    for (std::uint32_t v : samples) {
        const std::int64_t d = std::int64_t(v) - std::int64_t(s.mean);
        const std::uint64_t a = std::uint64_t(d < 0 ? -d : d);
        // Strictly more than two deviations, on either side of the mean. With 10, 10, 10, 50 the
        // mean is 20 and the sd 17, so 50 is off by 30 against a limit of 34 and is no spike.
        if (a > 2 * std::uint64_t(s.sd)) {
            ++s.spikes;
            // The whole distance from the mean is added, not just the part beyond the limit.
            excess += a;
        }
    }
    s.spikeExcess = s.spikes ? std::uint32_t(excess / s.spikes) : 0;
    return s;
}

std::uint32_t PacketLossPerMille(std::uint32_t lost, std::uint32_t expected)
{
    // Widened before the multiplication, since a lost count above 4294967 times 1000 no longer
    // fits 32 bits.
    return expected ? std::uint32_t(std::uint64_t(lost) * 1000 / expected) : 0;
}

bool ProcessorHasTsc()
{
    DWORD r[4] = {};
    platform::CpuId(0, 0, r);
    // Leaf 0 reports the highest basic leaf; without leaf 1 there are no feature bits to read.
    if (r[0] < 1)
        return false;
    platform::CpuId(1, 0, r);
    // Bit 4 of EDX in leaf 1 is the time-stamp counter flag.
    return (r[3] >> 4) & 1;
}

MachineTiming MachineTiming::OfThisMachine()
{
    // The telemetry's machine facts, and whether there is a time-stamp
    // counter at all.
    const Telemetry::MachineInfo m = Telemetry::MachineInfo::OfThisMachine();
    MachineTiming t;
    t.hasTsc = ProcessorHasTsc();
    t.turbo = m.turbo;
    t.invariantTsc = m.invariantTsc;
    t.hpet = platform::HasHpetClockSource();
    t.counterWorks = m.counterWorks;
    t.counterFrequency = m.counterFrequency;
    t.ratedMhz = m.registryMhz;
    return t;
}

MatchPerformanceRecord::~MatchPerformanceRecord()
{
    // Another record prepared later may be the listener by now, and it must keep its events.
    if (g_listening == this)
        g_listening = nullptr;
}

void MatchPerformanceRecord::GameStartBegins()
{
    m_startMs = Now();
}

void MatchPerformanceRecord::Prepare(Tarn::CParMatch const& record, std::int32_t directKind)
{
    // Mode 1 alone turns recording on; Sample and Write both test this flag. For other modes
    // Prepare ends before it registers a listener.
    m_enabled = record.mGameSetup.mode == 1;
    if (!m_enabled)
        return;
    m_directKind = std::uint8_t(directKind);
    m_machine = m_hooks.machine ? m_hooks.machine() : MachineTiming::OfThisMachine();
    // Starting values for the elapsed counts that Write computes. The time-stamp counter is read
    // under the same condition there, so a machine without one gets 0 - 0.
    m_counterStart = m_hooks.counter ? m_hooks.counter() : 0;
    m_tscStart = m_machine.hasTsc && m_hooks.tsc ? m_hooks.tsc() : 0;
    g_listening = this;
    EVENTBUS_register(kPauseReferenceEvent, kPauseReferencePayload, &OnPauseReferenceEvent);
    // The sampling interval runs from here, so the first sample falls more than a second after the
    // preparation.
    m_lastSampleMs = Now();
    m_pauseEventMs = Now();
    m_pauseMs = 0;
    m_samples.clear();
    m_lost = m_expected = 0;
    m_setupMs = Now() - m_startMs;
}

void MatchPerformanceRecord::PauseReferenceEvent()
{
    m_pauseEventMs = Now();
}

void MatchPerformanceRecord::Sample()
{
    if (!m_enabled)
        return;
    const std::uint32_t now = Now();
    // Tested on each call, ahead of the one-second gate, so the length is exact to the last paused
    // frame. It is overwritten rather than added up, and keeps its value once the pause ends.
    if (m_hooks.peerPaused && m_hooks.peerPaused())
        m_pauseMs = now - m_pauseEventMs;
    // The unsigned difference survives a wrap of the millisecond clock: from 0xFFFFFF00 to 0x400
    // gives 0x500, or 1280 ms.
    if (now - m_lastSampleMs <= 1000)
        return;
    m_lastSampleMs = now;
    m_samples.push_back(m_hooks.latencyMs ? m_hooks.latencyMs() : 0);
    // The hook writes straight into the members, and Write uses what the last sample left there.
    if (m_hooks.packets)
        m_hooks.packets(m_lost, m_expected);
}

void MatchPerformanceRecord::Write(Tarn::CParMatch& m)
{
    if (!m_enabled || m_samples.empty())
        return;
    const LatencyStatistics s = ComputeLatencyStatistics(m_samples);
    Put<std::uint8_t>(m, kPerfDirect, m_directKind == 1 ? 1 : 0);
    Put<std::uint32_t>(m, kPerfSetupMs, m_setupMs);
    Put<std::uint32_t>(m, kPerfPauseMs, m_pauseMs);
    Put<std::uint32_t>(m, kPerfLatencyMean, s.mean);
    Put<std::uint32_t>(m, kPerfLatencySd, s.sd);
    Put<std::uint32_t>(m, kPerfSpikes, s.spikes);
    Put<std::uint32_t>(m, kPerfSpikeExcess, s.spikeExcess);
    Put<std::uint32_t>(m, kPerfLossPerMille, PacketLossPerMille(m_lost, m_expected));
    Put<std::uint8_t>(m, kPerfHasTsc, m_machine.hasTsc);
    Put<std::uint8_t>(m, kPerfCounterWorks, m_machine.counterWorks);
    Put<std::uint8_t>(m, kPerfHpet, m_machine.hpet);
    Put<std::uint8_t>(m, kPerfTurbo, m_machine.turbo);
    Put<std::uint8_t>(m, kPerfInvariantTsc, m_machine.invariantTsc);
    Put<std::uint32_t>(m, kPerfRatedMhz, m_machine.ratedMhz);
    Put<std::uint64_t>(m, kPerfCounterFrequency, m_machine.counterFrequency);
    Put<std::uint64_t>(m, kPerfTscFrequencyStart, m_machine.tscFrequency);
    Put<std::uint64_t>(m, kPerfTscFrequencyNow,
                       m_machine.hasTsc && m_hooks.tscFrequencyNow ? m_hooks.tscFrequencyNow() : 0);
    const std::uint64_t counter = m_hooks.counter ? m_hooks.counter() : 0;
    Put<std::uint64_t>(m, kPerfCounterElapsed, counter - m_counterStart);
    const std::uint64_t tsc = m_machine.hasTsc && m_hooks.tsc ? m_hooks.tsc() : 0;
    Put<std::uint64_t>(m, kPerfTscElapsed, tsc - m_tscStart);
    Put<std::uint32_t>(m, kPerfLongestBurst, m_hooks.longestBurstMs ? m_hooks.longestBurstMs() : 0);
    const std::int32_t other = m_hooks.otherIntervalMs ? m_hooks.otherIntervalMs() : 0;
    // The field is unsigned, so an unconverted -1 would be stored as 4294967295.
    Put<std::uint32_t>(m, kPerfOtherInterval, other == -1 ? 0u : std::uint32_t(other));
    Put<std::uint32_t>(m, kPerfTotalBurst, m_hooks.totalBurstMs ? m_hooks.totalBurstMs() : 0);
}

void MatchPerformanceRecord::Free()
{
    if (g_listening == this)
        g_listening = nullptr;
    m_samples.clear();
    m_samples.shrink_to_fit();
    // Back to the initial value; with the samples gone Write still does nothing, and the next
    // Prepare decides anew.
    m_enabled = true;
}

MatchPerformanceRecord& TheMatchPerformanceRecord()
{
    static MatchPerformanceRecord record;
    return record;
}

} // namespace MPPS
