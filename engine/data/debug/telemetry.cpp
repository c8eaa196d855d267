// The timing telemetry: samples, end processing, statistics and the log.
#include "engine/data/debug/telemetry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "platform/base/sysinfo.h"

namespace Telemetry {
namespace {

// The default counter: steady clock time in nanoseconds, hence the fixed frequency of one billion.
// A steady clock does not jump when the system time is changed.
bool SteadyCounter(std::uint64_t& counts, std::uint64_t& frequency)
{
    counts = std::uint64_t(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    frequency = 1000000000ull;
    return true;
}

// Copies the bits instead of casting pointers, which would break the aliasing rules. With Bits it
// lets a sample's 32-bit value hold either an integer or a float.
float AsFloat(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::uint32_t Bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Types whose value End replaces with a duration in seconds, stored as float bits. This list has
// to agree with the switch in End, or the log and the graphs would read float bits as integers or
// the reverse.
bool IsTimeType(std::uint32_t type)
{
    return type == kSocketReceived || type == kFrame || type == kRenderEnd || type == kAiEnd;
}

// Process share is the one float type that is not a duration, so the log prints it without scaling
// to milliseconds.
bool IsFloatType(std::uint32_t type)
{
    return IsTimeType(type) || type == kProcessShare;
}

// Shares its index with kWindows. Readers replace a region outside 0..7 by 0 before using either
// table.
char const* const kRegions[8] = {"kor", "chi", "tai", "jpn", "eng", "tha", "vie", "ind"};
// The hours (inclusive) in which a region's matches go to "ingathering".
int const kWindows[8][2] = {{0, 0}, {20, 22}, {15, 19}, {12, 16}, {9, 11}, {6, 8}, {4, 6}, {14, 18}};

// Expects year, month, day, hour, minute, second and joins them into fourteen digits that sort by
// time.
std::string Stamp(int const t[6])
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t[0], t[1], t[2], t[3], t[4], t[5]);
    return buf;
}

struct GraphSpec {
    std::uint32_t type;
    char const* title;
    double range;
};
// The order here is the order of the graphs in the log. The start samples and markers have no
// entry, since they carry no quantity to plot.
GraphSpec const kGraphs[] = {
    {kKeyBufferCount, "[KEY BUFFER COUNT]", 10},   {kInputCount, "[INPUT COUNT]", 10},
    {kFrame, "[FRAME TIME]", 0.1},                 {kRenderEnd, "[RENDER TIME]", 0.05},
    {kAiEnd, "[AI UPDATE TIME]", 0.05},            {kPing, "[PING]", 64},
    {kLatency, "[NETWORK LATENCY]", 64},           {kSocketReceived, "[SOCKET RECEIVED DELTA TIME]", 0.1},
    {kProcessShare, "[PROCESS SHARE]", 100},
};

// Returns null for a type without a label, which WriteLog has to test for before printing.
char const* Label(std::uint32_t type)
{
    switch (type) {
    case kKeyBufferCount: return "KeyBufferCount : ";
    case kInputCount: return "InputCount : ";
    case kSocketReceived: return "SocketRecvTime : ";
    case kFrame: return "FrameTime : ";
    case kRenderEnd: return "RenderTime : ";
    case kAiEnd: return "AIUpdateTime : ";
    case kLatency: return "NetworkLatency : ";
    case kPing: return "PING : ";
    case kProcessShare: return "ProcessShare : ";
    default: return nullptr;
    }
}

std::string Address(std::uint32_t a)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", a >> 24, (a >> 16) & 255, (a >> 8) & 255, a & 255);
    return buf;
}

} // namespace

// A null counter selects SteadyCounter. The timer starts at once, so a separate Restart is needed
// only to begin again from zero.
TeleTimer::TeleTimer(CounterFn counter) : m_counter(counter ? counter : SteadyCounter)
{
    Restart();
}

// A counter that fails leaves the frequency at 0. That marks the timer as dead: Update then does
// nothing and the elapsed time stays 0 until a later Restart succeeds.
void TeleTimer::Restart()
{
    std::uint64_t f = 0;
    if (!m_counter(m_last, f))
        f = 0;
    m_frequency = f;
    m_elapsed = 0;
}

void TeleTimer::Update()
{
    std::uint64_t now = 0, f = 0;
    if (!m_frequency || !m_counter(now, f))
        return;
    // A counter that steps back adds nothing, yet the reference point still moves, so elapsed time
    // cannot shrink. Readings 100, 150, 120, 130 add 50, 0 and 10. A failed read returns earlier
    // and leaves the reference alone, so the next good read covers the gap.
    if (now > m_last)
        m_elapsed += now - m_last;
    m_last = now;
}

// Reports what Update has gathered so far and does not read the counter, so call Update first for
// a current value.
double TeleTimer::ElapsedSeconds() const
{
    return m_frequency ? double(m_elapsed) / double(m_frequency) : 0.0;
}

std::uint32_t TeleTimer::ElapsedMs() const
{
    return std::uint32_t(ElapsedSeconds() * 1000.0);
}

char const* MarkerName(std::uint32_t code)
{
    static char const* const names[] = {"NONE",
                                        "START MATCH",
                                        "END MATCH",
                                        "START INTRO",
                                        "END INTRO",
                                        "START 1ST HALF",
                                        "END 1ST HALF",
                                        "START 2ND HALF",
                                        "END 2ND HALF",
                                        "START 1ST EXTRA HALF",
                                        "END 1ST EXTRA HALF",
                                        "START 2ND EXTRA HALF",
                                        "END 2ND EXTRA HALF",
                                        "START SHOOTOUT",
                                        "END SHOOTOUT",
                                        "START MENU",
                                        "END MENU",
                                        "START REPLAY",
                                        "END REPLAY"};
    return code < 19 ? names[code] : "NONE";
}

// Parallel to MarkerName. Each label is exactly three characters because Graph overwrites three
// columns with it; another length would shift the rest of the row. "EM " serves both END MATCH and
// END MENU, but Graph leaves out the end of the match.
char const* MarkerLabel(std::uint32_t code)
{
    static char const* const labels[] = {"NON", "SM ", "EM ", "SI ", "EI ", "SH1", "EH1", "SH2", "EH2", "SE1",
                                         "EE1", "SE2", "EE2", "BSO", "ESO", "BM ", "EM ", "BR ", "ER "};
    return code < 19 ? labels[code] : "NON";
}

// Codes without a case, such as 6 and 8, come out as "Undefined".
char const* ExitStateName(std::int32_t state)
{
    switch (state) {
    case 0: return "Game Over";
    case 1: return "Abandoned by User";
    case 2: return "Out of Sync";
    case 3: return "Dropped by Supplied Interface";
    case 4: return "Communication Timeout";
    case 5: return "Data checksum failed";
    case 7: return "Exited using CTRL + L";
    // The session's own ends.
    case 9: return "No Player Left";
    case 10: return "Spectator Link Lost";
    case 11: return "Peer Lost in a Ranked Match";
    case 12: return "Pause Too Long";
    default: return "Undefined";
    }
}

char const* TickKindName(std::int32_t kind)
{
    switch (kind) {
    case 1: return "GetTickCount()";
    case 2: return "TSC";
    case 3: return "QFC";
    case 4: return "MysteryCount";
    case 5: return "TimeGetTime()";
    default: return "Unknown";
    }
}

// Gathers what it can: a probe that fails is passed over and its fields keep the values
// MachineInfo starts with, so a partial result is normal. Nothing here reports an error.
MachineInfo MachineInfo::OfThisMachine()
{
    MachineInfo m;
    m.processor = platform::ProcessorModelName();
    m.system = platform::SystemPrettyName();
    OSVERSIONINFOW v {};
    if (GetVersionExW(&v)) {
        char buf[48];
        std::snprintf(buf, sizeof buf, " (kernel %u.%u.%u)", unsigned(v.dwMajorVersion), unsigned(v.dwMinorVersion),
                      unsigned(v.dwBuildNumber));
        m.system += buf;
    }
    std::uint64_t total = 0, available = 0;
    if (platform::SystemMemoryKiB(total, available)) {
        m.memoryTotalMb = total / 1024;
        m.memoryAvailableMb = available / 1024;
    }
    const std::vector<platform::NetworkAdapter> adapters = platform::NetworkAdapters();
    m.adapters = std::int32_t(adapters.size());
    if (!adapters.empty())
        m.firstIp = adapters[0].address;
    std::error_code ec;
    // Measures the volume of the current directory. The error code overload avoids an exception
    // when the query fails.
    const std::filesystem::space_info s = std::filesystem::space(".", ec);
    if (!ec) {
        m.diskFreeGb = float(double(s.available) / (1024.0 * 1024.0 * 1024.0));
        m.diskTotalGb = float(double(s.capacity) / (1024.0 * 1024.0 * 1024.0));
    }
    DWORD r[4] = {};
    platform::CpuId(0, 0, r);
    const DWORD maxLeaf = r[0];
    // CPUID leaf 0 returns the vendor text in EBX, EDX, ECX order, which is why index 3 is
    // compared before index 2. EAX holds the highest basic leaf, checked before leaf 6 is read.
    const bool intel = r[1] == 0x756E6547u && r[3] == 0x49656E69u && r[2] == 0x6C65746Eu;  // "GenuineIntel"
    if (intel && maxLeaf >= 6) {
        platform::CpuId(6, 0, r);
        // Bit 1 of EAX in leaf 6 is the Turbo Boost flag.
        m.turbo = (r[0] >> 1) & 1;
    }
    // This leaf returns the highest extended leaf, so 0x80000007 is read only where it exists. Bit
    // 8 of its EDX says that the time stamp counter runs at a constant rate.
    platform::CpuId(0x80000000u, 0, r);
    if (r[0] >= 0x80000007u) {
        platform::CpuId(0x80000007u, 0, r);
        m.invariantTsc = (r[3] >> 8) & 1;
    }
    DWORD mhz = 0;
    if (platform::GetProcessorRatedMhz(mhz))
        m.registryMhz = mhz;
    m.counterWorks = true;
    // The same frequency that SteadyCounter reports.
    m.counterFrequency = 1000000000ull;
    return m;
}

TelemetryRecorder::TelemetryRecorder(CounterFn counter) : m_clock(counter) {}

// Returns the recorder to an empty state with recording off, so it has to come before Begin, which
// turns recording on. The clock restarts here, so sample times count from Reset and not from
// Begin.
void TelemetryRecorder::Reset(bool online)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_samples.clear();
    // Room taken up front keeps the vector from reallocating during play until this many samples
    // are stored.
    m_samples.reserve(kReservedSamples);
    m_clock.Restart();
    m_processedSecond = 0;
    m_upload = m_writeLog = m_ingathering = m_blob = m_recording = m_overlay = false;
    m_online = online;
    m_lastTime = 0;
    std::fill(std::begin(m_counts), std::end(m_counts), 0u);
    m_lastKeyBuffer = m_lastInput = m_maxKeyBuffer = 0;
    m_frameStart = m_frameDelta = m_renderStart = m_renderTime = 0;
    m_lastPing = m_lastLatency = 0;
    m_totalFrameBurstMs = 0;
    m_lost = m_expected = 0;
    m_stats = Statistics {};
}

void TelemetryRecorder::Begin(MatchInfo const& match, MachineInfo const& machine, int const now[6])
{
    m_match = match;
    m_machine = machine;
    m_beginText = Stamp(now);
    m_beginHour = now[3];
    char uid[32];
    // One digit of the year, month, day, hour and minute in two digits each, and the match number
    // padded to ten: 19 digits, which fit in 64 bits. Match 42 on 7 March 2024 at 20:05 gives
    // 4030720050000000042. In a year ending in 0 the number loses its leading zero while the text
    // keeps it.
    std::snprintf(uid, sizeof uid, "%1d%02d%02d%02d%02d%010u", now[0] % 10, now[1], now[2], now[3], now[4],
                  unsigned(match.matchNumber));
    m_uidText = uid;
    m_uid = std::strtoull(uid, nullptr, 10);
    m_recording = true;
}

// The caller must hold m_lock. Stamps the sample with the current clock, appends it and refreshes
// the running figures. Since stamping and appending happen under one lock, the vector stays in
// time order, which End relies on.
void TelemetryRecorder::AddLocked(Sample s)
{
    m_clock.Update();
    const double seconds = m_clock.ElapsedSeconds();
    s.time = float(seconds);
    m_samples.push_back(s);
    m_lastTime = s.time;
    // Counts are indexed by type, so a type outside 1..kSampleTypes is stored but not counted.
    if (s.type >= 1 && s.type <= std::uint32_t(kSampleTypes))
        ++m_counts[s.type];
    switch (s.type) {
    case kKeyBufferCount:
        m_lastKeyBuffer = std::int32_t(s.value);
        m_maxKeyBuffer = std::max(m_maxKeyBuffer, m_lastKeyBuffer);
        break;
    case kInputCount: m_lastInput = std::int32_t(s.value); break;
    case kFrame: {
        // In whole microseconds, so that 17 ms is no burst and 18 ms is.
        const std::int64_t nowUs = std::int64_t(seconds * 1e6 + 0.5);
        // The start of the first frame is 0, so its delta runs from Reset.
        const std::int64_t startUs = std::int64_t(double(m_frameStart) * 1e6 + 0.5);
        const std::int64_t deltaUs = nowUs - startUs;
        m_frameDelta = float(deltaUs) / 1e6f;
        m_frameStart = s.time;
        // A burst adds the whole length of the frame, not just the part above the limit, cut to
        // whole milliseconds: 18600 microseconds add 18.
        if (deltaUs > std::int64_t(kFrameBurstSeconds * 1e6f + 0.5f))
            m_totalFrameBurstMs += std::uint32_t(deltaUs / 1000);
        break;
    }
    case kRenderStart: m_renderStart = s.time; break;
    case kRenderEnd: m_renderTime = s.time - m_renderStart; break;
    case kLatency: m_lastLatency = std::int32_t(s.value); break;
    case kPing: m_lastPing = std::int32_t(s.value); break;
    default: break;
    }
}

// Stores the sample whether or not recording is on; Mark and Add make that check before coming
// here. Takes m_lock, so it must not be called by code that already holds it.
void TelemetryRecorder::AddSample(std::uint32_t type, std::uint32_t value)
{
    std::lock_guard<std::mutex> g(m_lock);
    AddLocked(Sample {type, value, 0.0f});
}

// Keeps the float's bits in the integer value. Readers recover it with AsFloat for the types
// IsFloatType names.
void TelemetryRecorder::AddFloat(std::uint32_t type, float value)
{
    AddSample(type, Bits(value));
}

void TelemetryRecorder::Mark(std::uint32_t code)
{
    if (m_recording)
        AddSample(kMarker, code);
}

void TelemetryRecorder::Add(std::uint32_t type, std::uint32_t value)
{
    if (m_recording)
        AddSample(type, value);
}

// Advances the clock before reading, unlike the timer's own ElapsedMs, so the answer is current
// even if no sample has arrived lately.
std::uint32_t TelemetryRecorder::ElapsedMs() const
{
    std::lock_guard<std::mutex> g(m_lock);
    m_clock.Update();
    return m_clock.ElapsedMs();
}

void TelemetryRecorder::NetworkStep(std::int32_t inputCount, std::function<NetworkFigures()> const& figures)
{
    if (!m_online || !m_recording)
        return;
    Add(kInputCount, std::uint32_t(inputCount));
    const std::uint32_t second = ElapsedMs() / 1000;
    if (second == m_processedSecond)
        return;
    m_processedSecond = second;
    // The callback runs only when a new second has begun, which spares its cost on other steps. An
    // empty one stands for default figures.
    const NetworkFigures f = figures ? figures() : NetworkFigures {};
    Add(kLatency, std::uint32_t(f.latencyMs));
    Add(kPing, std::uint32_t(f.pingMs));
    m_lost += f.missing + f.lost;
    m_expected += f.window;
}

void TelemetryRecorder::PacketCounts(std::uint32_t& lost, std::uint32_t& expected) const
{
    std::lock_guard<std::mutex> g(m_lock);
    lost = m_lost;
    expected = m_expected;
}

// Turns the raw samples into durations first, then derives the result and the statistics from
// them. The order matters, because the averages below read the values as floats, which holds only
// after the conversion. DecideReport, Graph and WriteLog use what is computed here.
void TelemetryRecorder::End(EndInfo const& info, int const now[6])
{
    std::lock_guard<std::mutex> g(m_lock);
    m_end = info;
    m_machine.tscFrequencyEnd = info.tscFrequencyEnd;
    m_endText = Stamp(now);
    // End processing: deltas and durations.
    float last4 = 0, last5 = 0, start6 = 0, start8 = 0;
    for (Sample& s : m_samples) {
        switch (s.type) {
        // Socket and frame samples become the time since the previous one of their type, the first
        // since 0. Frames at 0.5 and 0.52 get 0.5 and 0.02.
        case kSocketReceived: s.value = Bits(s.time - last4); last4 = s.time; break;
        case kFrame: s.value = Bits(s.time - last5); last5 = s.time; break;
        case kRenderStart: start6 = s.time; break;
        case kAiStart: start8 = s.time; break;
        // A render end is measured from the latest start before it. If that start is not earlier,
        // the duration is 0, not negative.
        case kRenderEnd: s.value = Bits(s.time > start6 ? s.time - start6 : 0.0f); break;
        case kAiEnd: s.value = Bits(s.time > start8 ? s.time - start8 : 0.0f); break;
        default: break;
        }
    }
    // The winning side, 0 for home and 1 for away, or -1 for a draw. The result is then 0 if the
    // local side won, 1 if it lost and 2 for a draw. At 2:1 with the local player away, the winner
    // is 0 and the result 1.
    const std::int32_t local = info.homeScore == info.awayScore ? -1 : (info.homeScore > info.awayScore ? 0 : 1);
    m_result = local < 0 ? 2 : (local == m_match.localSide ? 0 : 1);
    // Taken from the last sample and cut to whole seconds, so a match whose last sample is at 0.9
    // seconds has a play time of 0. The rates below guard against dividing by it.
    m_playSeconds = std::int32_t(m_lastTime);
    Statistics& st = m_stats;
    st = Statistics {};
    const double playMs = double(m_playSeconds) * 1000.0;
    st.totalFrameBurstMs = m_totalFrameBurstMs;
    st.frameBurstRate = playMs > 0 ? double(m_totalFrameBurstMs) / playMs : 0;
    st.longestKeyBurstMs = info.longestKeyBurstMs;
    st.totalKeyBurstMs = info.totalKeyBurstMs;
    st.keyBurstRate = playMs > 0 ? double(info.totalKeyBurstMs) / playMs : 0;
    st.lost = m_lost;
    st.expected = m_expected;
    st.packetLossRate = m_expected ? double(m_lost) / double(m_expected) : 0;
    st.maxKeyBufferCount = m_maxKeyBuffer;
    // Minimum and maximum continue from the values a fresh Statistics holds, so they keep those
    // when the type has no samples. The average is then set to 0.
    auto timeStats = [this](std::uint32_t type, double& avg, double& mn, double& mx) {
        double sum = 0;
        std::uint32_t n = 0;
        for (Sample const& s : m_samples)
            if (s.type == type) {
                const double v = AsFloat(s.value);
                sum += v;
                ++n;
                mn = std::min(mn, v);
                mx = std::max(mx, v);
            }
        avg = n ? sum / n : 0;
    };
    timeStats(kFrame, st.frameAvg, st.frameMin, st.frameMax);
    timeStats(kRenderEnd, st.renderAvg, st.renderMin, st.renderMax);
    timeStats(kAiEnd, st.aiAvg, st.aiMin, st.aiMax);
    // Offline, the ping and latency figures keep their initial values, and WriteLog leaves them
    // out too.
    if (m_online) {
        auto intStats = [this](std::uint32_t type, std::int32_t& avg, std::int32_t& mn, std::int32_t& mx) {
            std::int64_t sum = 0, n = 0;
            for (Sample const& s : m_samples)
                if (s.type == type) {
                    const std::int32_t v = std::int32_t(s.value);
                    sum += v;
                    ++n;
                    mn = std::min(mn, v);
                    mx = std::max(mx, v);
                }
            avg = n ? std::int32_t(sum / n) : 0;
        };
        intStats(kPing, st.pingAvg, st.pingMin, st.pingMax);
        intStats(kLatency, st.latencyAvg, st.latencyMin, st.latencyMax);
    }
    float sum = 0;
    std::int32_t frames = 0, totalFrames = 0, totalSeconds = 0;
    for (Sample const& s : m_samples) {
        if (s.type != kFrame)
            continue;
        sum += AsFloat(s.value);
        ++frames;
        // Frame times are added until a second is full, and the surplus carries over into the
        // next. Frames left over in an unfinished last second are not counted: ten frames of 0.25
        // seconds fill two seconds with eight frames, giving 4. A recording without a full second
        // gives 0.
        if (sum >= 1.0f) {
            sum -= 1.0f;
            totalFrames += frames;
            ++totalSeconds;
            frames = 0;
        }
    }
    st.averageFps = totalSeconds ? totalFrames / totalSeconds : 0;
}

// A zero m_telemetryByte refuses the change and leaves the flag as it was. The false tells the
// caller about the refusal, not about the flag's state.
bool TelemetryRecorder::SetUpload(bool on)
{
    if (!m_telemetryByte)
        return false;
    m_upload = on;
    return true;
}

bool TelemetryRecorder::SetWriteLog(bool on)
{
    if (!m_telemetryByte)
        return false;
    m_writeLog = on;
    return true;
}

bool TelemetryRecorder::SetOverlay(bool on)
{
    if (!m_telemetryByte)
        return false;
    m_overlay = on;
    return true;
}

// Call after End, since the burst rate comes from its statistics. An explicit upload wins and
// always includes the blob. Otherwise a match that is no internal test, with the telemetry byte at
// 1, is chosen by the hour it began.
bool TelemetryRecorder::DecideReport()
{
    if (!m_telemetryByte)
        return false;
    if (!m_upload && !m_match.internalTest && m_telemetryByte == 1) {
        const int r = m_match.region >= 0 && m_match.region < 8 ? m_match.region : 0;
        // Compares the hour alone with both ends included, so a window of 20 to 22 still takes a
        // match begun at 22:59.
        m_ingathering = m_beginHour >= kWindows[r][0] && m_beginHour <= kWindows[r][1];
        m_blob = m_stats.keyBurstRate > kBlobBurstRate;
    }
    if (m_upload)
        m_blob = true;
    return m_upload || m_ingathering;
}

// Copies under the lock, so the caller can walk the result while recording goes on.
std::vector<Sample> TelemetryRecorder::SamplesCopy() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_samples;
}

std::size_t TelemetryRecorder::SampleCapacity() const
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_samples.capacity();
}

// Takes no lock, because WriteLog calls it with m_lock held and a std::mutex cannot be locked
// twice by one thread. Other callers must make sure that no samples are being added. Time types
// need End to have run, as their values are read as floats.
std::vector<std::string> TelemetryRecorder::Graph(std::uint32_t type) const
{
    double range = 1;
    for (GraphSpec const& g : kGraphs)
        if (g.type == type)
            range = g.range;
    // Sixty columns per second of play, between 78 and 512: one second gives 78, two give 120,
    // nine or more give 512.
    const int w = std::clamp(60 * m_playSeconds, 78, 512), h = 12;
    // Fifteen rows: a border, twelve plot rows, a border and the time axis. The two extra columns
    // are the side borders, so plot column x sits at index x + 1.
    std::vector<std::string> rows(std::size_t(h + 3), std::string(std::size_t(w + 2), ' '));
    rows[0] = rows[std::size_t(h + 1)] = "+" + std::string(std::size_t(w), '-') + "+";
    for (int r = 1; r <= h; ++r) {
        rows[std::size_t(r)][0] = '|';
        rows[std::size_t(r)][std::size_t(w + 1)] = '|';
    }
    // Falls back to 1 so that column does not divide by zero when nothing has been recorded.
    const double last = m_lastTime > 0 ? m_lastTime : 1.0;
    auto column = [&](float t) { return int(double(t) / last * double(w - 1)); };
    // The time axis: a label every 5 seconds of play, the last at least 4
    // columns from the right edge.
    std::string& axis = rows[std::size_t(h + 2)];
    for (int s = 0; s <= m_playSeconds; s += 5) {
        const int x = column(float(s));
        if (x + 3 > w + 2 - 4)
            break;
        char label[8];
        std::snprintf(label, sizeof label, "%3d", s);
        axis.replace(std::size_t(x), 3, label);
    }
    // Markers go in before the samples, so a point drawn later stays visible on top of a marker
    // line.
    for (Sample const& s : m_samples) {
        if (s.type != kMarker || s.value == kStartMatch || s.value == kEndMatch)
            continue;
        const int x = column(s.time);
        if (x + 1 > w)
            continue;
        for (int r = 1; r <= h; ++r)
            rows[std::size_t(r)][std::size_t(x + 1)] = ':';
        // Keeps the three letters between the side borders: with a width of 78 the label starts at
        // 76 at the latest and ends at 78, next to the border at 79.
        const int start = std::min(std::max(x, 1), w + 2 - 4);
        rows[1].replace(std::size_t(start), 3, MarkerLabel(s.value));
    }
    for (Sample const& s : m_samples) {
        if (s.type != type)
            continue;
        double v = IsFloatType(type) ? double(AsFloat(s.value)) : double(std::int32_t(s.value));
        v = std::clamp(v, 0.0, range);
        const int x = column(s.time);
        if (x >= w)
            continue;
        // Zero lands on row 12 and the full range on row 2, which leaves row 1 to the marker
        // labels. A frame of 0.05 seconds in a range of 0.1 lands on row 7.
        const int row = h - int(v / range * (h - 2));
        rows[std::size_t(row)][std::size_t(x + 1)] = 'o';
    }
    return rows;
}

// Holds the lock for the whole report, so the figures, graphs and sample list describe one state.
// Run it after End, which supplies the end time, the statistics and the converted durations. The
// time passed in is that of writing, not of the match.
void TelemetryRecorder::WriteLog(std::ostream& out, int const t[6]) const
{
    std::lock_guard<std::mutex> g(m_lock);
    MatchInfo const& m = m_match;
    MachineInfo const& c = m_machine;
    Statistics const& s = m_stats;
    const std::string dashes(80, '-');
    out << "Orba Dazuri 2 Telemetry Log\n" << dashes << "\n\n";
    char now[32];
    std::snprintf(now, sizeof now, "%d-%02d-%02d %02d:%02d:%02d", t[0], t[1], t[2], t[3], t[4], t[5]);
    out << "[Match Info]\n";
    out << "$Time of this Log: " << now << "\n";
    out << "$Match UID: " << m_uid << "\n";
    out << "$Internal Test: " << (m.internalTest ? "YES" : "NO") << "\n";
    out << "$Nation: " << kRegions[m.region >= 0 && m.region < 8 ? m.region : 0] << "\n";
    out << "$Begin At: " << m_beginText << "\n";
    out << "$End At: " << m_endText << "\n";
    out << "$Play Time: " << m_playSeconds << " second\n";
    out << "$Game Mode: " << (m.gameMode == 0 ? "PVC" : m.gameMode == 1 ? "PVP" : "???") << "\n";
    out << "$Connection Type: "
        << (m.connectionType == 0 ? "NONE" : m.connectionType == 1 ? "DIRECT" : m.connectionType == 2 ? "RELAY" : "???")
        << "\n";
    out << "$Exit State: " << ExitStateName(m_end.exitState) << "\n";
    out << "$Local User UID: " << m.rowKey << "\n";
    // Stops at four users even if userCount says more.
    for (int i = 0; i < m.userCount && i < 4; ++i)
        out << "$User" << i << " Name: " << m.userNames[i] << (i == m.localIndex ? "(Local)" : "") << "\n";
    out << "\n";
    out << "[Machine Info]\n";
    out << "$Operating System: " << c.system << "\n";
    out << "$Processor: " << c.processor << "\n";
    out << "$Turbo Boost Available: " << (c.turbo ? "Available" : "Disable") << "\n";
    out << "$System Clock: " << TickKindName(m_end.tickKind) << "\n";
    out << "$System Memory: " << c.memoryAvailableMb << "MB/" << c.memoryTotalMb << "MB\n";
    out << "$HDD Capacity: " << c.diskFreeGb << "GB/" << c.diskTotalGb << "GB\n";
    out << "$GC Vendor: " << c.gcVendor << "\n";
    out << "$GC Model: " << c.gcModel << "\n";
    out << "$GC Video Memory: " << c.videoMemoryMb << "\n";
    out << "$GC Driver Version: " << c.gcDriverVersion << "\n";
    out << "$GC Driver Date: " << c.gcDriverDate << "\n";
    out << "$Resolution: " << c.screenWidth << "X" << c.screenHeight << "(" << c.screenBits << ")\n";
    out << "$Render Quality: " << m.renderQuality << "\n";
    out << "$NIC Number: " << c.adapters << "\n";
    out << "$IP: " << c.firstIp << "\n";
    out << "$Registry Frequency: " << c.registryMhz << "\n";
    out << "$QueryPerformanceFrequency: " << c.counterFrequency << "\n";
    out << "$CPU Time Stamp Frequency At Initial: " << c.tscFrequencyStart << "\n";
    out << "$CPU Time Stamp Frequency At Final: " << c.tscFrequencyEnd << "\n";
    out << "\n";
    out << "[Statistics]\n";
    out << "$Average FPS: " << s.averageFps << "\n";
    // Durations are kept in seconds and multiplied by 1000 here, so the log shows milliseconds.
    out << "$Frame Time Average/Min/Max: " << s.frameAvg * 1000 << "/" << s.frameMin * 1000 << "/"
        << s.frameMax * 1000 << "\n";
    out << "$Total Frame Time Bursted: " << s.totalFrameBurstMs << "\n";
    out << "$Frame Time Bursting Rate: " << s.frameBurstRate << "\n";
    out << "$Render Time Average/Min/Max: " << s.renderAvg * 1000 << "/" << s.renderMin * 1000 << "/"
        << s.renderMax * 1000 << "\n";
    out << "$AI Update Time Average/Min/Max: " << s.aiAvg * 1000 << "/" << s.aiMin * 1000 << "/" << s.aiMax * 1000
        << "\n";
    if (m_online) {
        out << "$Ping Average/Min/Max: " << s.pingAvg << "/" << s.pingMin << "/" << s.pingMax << "\n";
        out << "$Latency Average/Min/Max: " << s.latencyAvg << "/" << s.latencyMin << "/" << s.latencyMax << "\n";
        out << "$Packet Loss Rate: " << s.packetLossRate * 100 << "%\n";
        out << "$Longest Time Key Buffer Bursted: " << s.longestKeyBurstMs << "\n";
        out << "$Total Time Key Buffer Bursted: " << s.totalKeyBurstMs << "\n";
        out << "$Key Buffer Bursting Rate: " << s.keyBurstRate * 100 << "%\n";
        out << "$Max Key Buffer Count: " << s.maxKeyBufferCount << "\n";
    }
    // The graphs, one per type that has samples.
    for (GraphSpec const& gs : kGraphs) {
        if (!m_counts[gs.type])
            continue;
        out << "\n" << gs.title << "\n\n";
        const std::vector<std::string> rows = Graph(gs.type);
        for (std::string const& r : rows)
            out << r << "\n";
        out << "\n";
    }
    out << "\n" << dashes << "\n";
    for (Sample const& sm : m_samples) {
        // Start samples are left out because the matching end sample already carries the duration.
        if (sm.type == kRenderStart || sm.type == kAiStart)
            continue;
        // Formatting in a separate stream keeps the eight-digit precision from carrying over to
        // the values written to out.
        std::ostringstream time;
        time << std::setprecision(8) << sm.time;
        out << std::left << std::setw(10) << time.str() << std::right << " : ";
        if (sm.type == kMarker) {
            out << "[" << MarkerName(sm.value) << "]\n";
            continue;
        }
        char const* label = Label(sm.type);
        out << (label ? label : "? : ");
        if (IsTimeType(sm.type))
            out << AsFloat(sm.value) * 1000 << "\n";
        else if (sm.type == kProcessShare)
            out << AsFloat(sm.value) << "\n";
        else
            out << std::int32_t(sm.value) << "\n";
    }
}

// Needs Begin to have run, as the match's identifying text forms the file name. The folder has to
// exist, since opening a file does not create one, and a log of the same name is overwritten.
bool TelemetryRecorder::WriteLogFile(std::string const& folder, int const now[6]) const
{
    const std::string path = (folder.empty() ? std::string(".") : folder) + "/log_" + m_uidText + ".txt";
    // Binary mode writes line ends as they are, without translation on Windows.
    std::ofstream f(path, std::ios::binary);
    if (!f)
        return false;
    WriteLog(f, now);
    // Closing before the test flushes the buffer, so a write that fails at the last moment, such
    // as on a full disk, is reported as false.
    f.close();
    return bool(f);
}

} // namespace Telemetry
