#pragma once
// The timing telemetry of a match: a time-stamped trace of display frames,
// render and AI updates, input and key-buffer counts, socket receptions,
// ping, latency and the match's phases; the statistics derived from it at
// the end of the match; and the log file "log_<match UID>.txt" (written to
// the working folder when switched on) with its report, an ASCII graph per
// sample type and the sample list.
//
// Samples come from the game thread and the socket layer's receive thread
// under one lock; everything else runs on the game thread.
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace Telemetry {

// The high-resolution counter: counts and counts per second (a frequency
// of 0: no working counter, and the clock stands).
using CounterFn = bool (*)(std::uint64_t& counts, std::uint64_t& frequency);

class TeleTimer {
public:
    explicit TeleTimer(CounterFn counter = nullptr);
    virtual ~TeleTimer() = default;
    // Reads the frequency and the counter; nothing has elapsed.
    void Restart();
    void Update();
    double ElapsedSeconds() const;
    std::uint32_t ElapsedMs() const;
    bool Works() const { return m_frequency != 0; }
    std::uint64_t Frequency() const { return m_frequency; }

private:
    CounterFn m_counter;
    std::uint64_t m_frequency = 0, m_last = 0, m_elapsed = 0;
};

enum SampleType : std::uint32_t {
    kMarker = 1,
    kKeyBufferCount = 2,
    kInputCount = 3,
    kSocketReceived = 4,
    kFrame = 5,
    kRenderStart = 6,
    kRenderEnd = 7,
    kAiStart = 8,
    kAiEnd = 9,
    kLatency = 10,
    kPing = 11,
    kProcessShare = 12,
};
constexpr int kSampleTypes = 12;

enum Marker : std::uint32_t {
    kStartMatch = 1,
    kEndMatch = 2,
    kStartIntro = 3,
    kEndIntro = 4,
    kStartFirstHalf = 5,
    kEndFirstHalf = 6,
    kStartSecondHalf = 7,
    kEndSecondHalf = 8,
    kStartFirstExtra = 9,
    kEndFirstExtra = 10,
    kStartSecondExtra = 11,
    kEndSecondExtra = 12,
    kStartShootout = 13,
    kEndShootout = 14,
    kStartMenu = 15,
    kEndMenu = 16,
    kStartReplay = 17,
    kEndReplay = 18,
};

// 12 bytes, also the element of the uploaded blob.
struct Sample {
    std::uint32_t type;
    std::uint32_t value;  // an integer, or a float's bits by type
    float time;
};
static_assert(sizeof(Sample) == 12);

constexpr std::size_t kReservedSamples = 288000;
constexpr float kFrameBurstSeconds = 0.017f;
constexpr double kBlobBurstRate = 0.33;

char const* MarkerName(std::uint32_t code);
char const* MarkerLabel(std::uint32_t code);
// The record's end state as the log names it.
char const* ExitStateName(std::int32_t state);
char const* TickKindName(std::int32_t kind);

// The facts of a match the report names.
struct MatchInfo {
    std::uint32_t matchNumber = 0;
    std::int32_t gameMode = 0;        // 0 offline, 1 online
    std::int32_t connectionType = 0;  // 0 none, 1 direct, 2 relay
    std::int32_t userCount = 0, localIndex = 0, localSide = 0;
    std::string userNames[4];
    std::uint32_t userAddresses[4] = {};
    bool internalTest = false;
    std::int32_t region = 0;  // 0 to 7
    std::string rowKey;
    std::int32_t renderQuality = 0;
};

struct MachineInfo {
    std::string processor, system, gcVendor, gcModel, gcDriverVersion, gcDriverDate;
    std::uint32_t videoMemoryMb = 0;
    std::int32_t screenWidth = 0, screenHeight = 0, screenBits = 0;
    std::int32_t adapters = 0;
    std::string firstIp;
    std::uint64_t memoryAvailableMb = 0, memoryTotalMb = 0;
    float diskFreeGb = 0, diskTotalGb = 0;
    bool counterWorks = false, turbo = false, invariantTsc = false;
    std::uint32_t registryMhz = 0;
    // The time-stamp counter's rates are measured (a second each) by the
    // caller, at the match's start and end (End takes the end's).
    std::uint64_t counterFrequency = 0, tscFrequencyStart = 0, tscFrequencyEnd = 0;
    // Gathered from the system (the graphics strings and the measured rates
    // are the caller's).
    static MachineInfo OfThisMachine();
};

// What the end of the match knows.
struct EndInfo {
    std::int32_t homeScore = 0, awayScore = 0;
    std::int32_t exitState = 0;
    std::int32_t tickKind = 0;
    std::uint32_t longestKeyBurstMs = 0, totalKeyBurstMs = 0;
    // The time-stamp counter's rate measured at the end.
    std::uint64_t tscFrequencyEnd = 0;
};

struct Statistics {
    double frameAvg = 0, frameMin = 99999, frameMax = 0;
    double renderAvg = 0, renderMin = 99999, renderMax = 0;
    double aiAvg = 0, aiMin = 99999, aiMax = 0;
    std::int32_t pingAvg = 0, pingMin = 99999, pingMax = 0;
    std::int32_t latencyAvg = 0, latencyMin = 99999, latencyMax = 0;
    std::uint32_t totalFrameBurstMs = 0;
    double frameBurstRate = 0;
    std::uint32_t lost = 0, expected = 0;
    double packetLossRate = 0;
    std::uint32_t longestKeyBurstMs = 0, totalKeyBurstMs = 0;
    double keyBurstRate = 0;
    std::int32_t maxKeyBufferCount = 0;
    std::int32_t averageFps = 0;
};

class TelemetryRecorder {
public:
    explicit TelemetryRecorder(CounterFn counter = nullptr);

    // Clears the samples (288000 reserved), restarts the clock, clears
    // every switch and counter; `online` the match's mode is 1.
    void Reset(bool online);
    // The match's facts; `nowLocal` the local time (year, month, day, hour,
    // minute, second). Recording goes on.
    void Begin(MatchInfo const& match, MachineInfo const& machine, int const nowLocal[6]);
    void AddSample(std::uint32_t type, std::uint32_t value = 0);
    void AddFloat(std::uint32_t type, float value);
    // The shorthands: only while recording.
    void Mark(std::uint32_t code);
    void Add(std::uint32_t type, std::uint32_t value = 0);
    // Each frame of an online match while recording: the input count, and
    // once per whole second latency, ping and the receive window's counts,
    // which `figures` is asked for only then (reading them takes them: the
    // window's entries are counted once).
    struct NetworkFigures {
        std::int32_t latencyMs = 0, pingMs = 0;
        std::uint32_t missing = 0, lost = 0, window = 0;
    };
    void NetworkStep(std::int32_t inputCount, std::function<NetworkFigures()> const& figures);
    void End(EndInfo const& info, int const nowLocal[6]);

    // The log file's text: report, graphs, sample list; `nowLocal` the
    // time of the log.
    void WriteLog(std::ostream& out, int const nowLocal[6]) const;
    // Writes "log_<UID>.txt" into `folder`; false (and nothing else) when
    // the file cannot be written.
    bool WriteLogFile(std::string const& folder, int const nowLocal[6]) const;
    // One graph's rows (the canvas and its axis), after the match.
    std::vector<std::string> Graph(std::uint32_t type) const;

    // Switch setters act only while the record's telemetry byte is set.
    void SetTelemetryByte(std::uint8_t b) { m_telemetryByte = b; }
    bool SetUpload(bool on);
    bool SetWriteLog(bool on);
    bool SetOverlay(bool on);
    bool Upload() const { return m_upload; }
    bool WriteLogSwitch() const { return m_writeLog; }
    bool Ingathering() const { return m_ingathering; }
    bool Blob() const { return m_blob; }
    bool Recording() const { return m_recording; }
    bool Online() const { return m_online; }
    bool Overlay() const { return m_overlay; }
    // The report's decisions: the ingathering window and the blob (the log
    // file is the caller's, through WriteLogFile); true when the upload is
    // to start.
    bool DecideReport();

    std::vector<Sample> SamplesCopy() const;
    std::size_t SampleCapacity() const;
    Statistics const& Stats() const { return m_stats; }
    // The lost and expected packet counts so far (the network step's; the
    // statistics take them at the end).
    void PacketCounts(std::uint32_t& lost, std::uint32_t& expected) const;
    MatchInfo const& Match() const { return m_match; }
    MachineInfo const& Machine() const { return m_machine; }
    EndInfo const& EndState() const { return m_end; }
    std::string const& MatchUidText() const { return m_uidText; }
    std::uint64_t MatchUid() const { return m_uid; }
    std::string const& BeginText() const { return m_beginText; }
    std::string const& EndText() const { return m_endText; }
    std::int32_t PlaySeconds() const { return m_playSeconds; }
    std::int32_t Result() const { return m_result; }
    std::uint32_t ElapsedMs() const;
    std::uint32_t Count(std::uint32_t type) const { return type >= 1 && type <= 12 ? m_counts[type] : 0; }
    // The live figures (the overlay's).
    float LastFrameDelta() const { return m_frameDelta; }
    float LastRenderTime() const { return m_renderTime; }
    std::int32_t LastPing() const { return m_lastPing; }
    std::int32_t LastLatency() const { return m_lastLatency; }

private:
    void AddLocked(Sample s);

    mutable std::mutex m_lock;
    mutable TeleTimer m_clock;
    std::uint32_t m_processedSecond = 0;
    bool m_upload = false, m_writeLog = false, m_ingathering = false, m_blob = false, m_recording = false,
         m_online = false, m_overlay = false;
    std::uint8_t m_telemetryByte = 0;
    std::vector<Sample> m_samples;
    float m_lastTime = 0;
    std::uint32_t m_counts[kSampleTypes + 1] = {};
    std::int32_t m_lastKeyBuffer = 0, m_lastInput = 0, m_maxKeyBuffer = 0;
    float m_frameStart = 0, m_frameDelta = 0, m_renderStart = 0, m_renderTime = 0;
    std::int32_t m_lastPing = 0, m_lastLatency = 0;
    std::uint32_t m_totalFrameBurstMs = 0;
    std::uint32_t m_lost = 0, m_expected = 0;
    MatchInfo m_match;
    MachineInfo m_machine;
    EndInfo m_end;
    std::uint64_t m_uid = 0;
    std::string m_uidText, m_beginText, m_endText;
    std::int32_t m_beginHour = 0;
    std::int32_t m_playSeconds = 0;
    std::int32_t m_result = 2;
    Statistics m_stats;
};

} // namespace Telemetry
