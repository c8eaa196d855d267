// The match diagnostics joined to the engine's fetcher, frame end, random
// generator, session, pollers and overlay.
#include "engine/bridge/matchdiagnostics.h"

#include "engine/bridge/dakmatch.h"
#include "engine/bridge/inputassigner.h"
#include "engine/bridge/net/dazuri.h"
#include "engine/bridge/net/inputrecord.h"
#include "engine/bridge/net/matchperf.h"
#include "engine/bridge/net/peersession.h"
#include "engine/data/debug/telemetry.h"
#include "engine/data/debug/teleupload.h"
#include "engine/hud/elements/watermark.h"
#include "engine/main/gameloop.h"
#include "engine/main/inputfetcher.h"
#include "engine/main/inputsetup.h"
#include "engine/main/inputstep.h"
#include "engine/main/services.h"
#include "engine/main/pauseflags.h"
#include "engine/platform/input/vibration.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/sim/players/ssrand.h"
#include "platform/base/clocks.h"
#include "platform/base/sysinfo.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace GWC {
namespace {

Telemetry::TelemetryRecorder& TheTelemetry();

// The input exchange's lead and lateness go to the match's timing
// telemetry: the lead of every send is the key buffer count, and the
// lateness (how long the local input ran ahead of what the peers had
// answered) is the key-buffer burst the telemetry and the performance
// record report, read from the exchange at the match's end.
class ExchangeToTelemetry final : public OrbaInput::ExchangeTelemetry {
public:
    bool Collecting() override { return TheTelemetry().Recording(); }
    void RecordLead(std::int32_t lead) override
    {
        TheTelemetry().Add(Telemetry::kKeyBufferCount, std::uint32_t(lead));
    }
    std::uint32_t ClockMs() override { return TheTelemetry().ElapsedMs(); }
};
ExchangeToTelemetry g_exchangeTelemetry;

// The fetcher's packages go into the record; during playback the record's
// packages stand in for live input.
class RecordFetcherServices final : public OrbaInput::FetcherServices {
public:
    OrbaInput::ExchangeTelemetry* Telemetry() override { return &g_exchangeTelemetry; }
    void WriteUserPackage(std::int32_t user, const OrbaInput::InputPackage& p) override
    {
        MPPS::TheInputRecorder().CapturePackage(p.Tick(), user, &p);
    }
    bool IsReplaying() override { return MPPS::TheInputRecorder().Mode() == MPPS::kRecordPlaying; }
    const OrbaInput::InputPackage* ReplayPackage(std::int32_t user) override
    {
        const std::uint8_t* bytes = MPPS::TheInputRecorder().SlotPackage(user);
        return bytes ? reinterpret_cast<const OrbaInput::InputPackage*>(bytes) : nullptr;
    }
    bool AdvanceReplay() override { return MPPS::TheInputRecorder().ReadFrame(); }
    void EndReplay() override { MPPS::TheInputRecorder().PlaybackStalled(); }
};

// The end of every client frame: the frame's mark.
class RecordStepServices final : public OrbaInput::InputStepServices {
public:
    void TakeFrame(const OrbaInput::FrameBuffer&) override { MPPS::TheInputRecorder().MarkFrame(); }
};

RecordFetcherServices g_fetcherServices;
RecordStepServices g_stepServices;
bool g_installed = false;

void NetworkStep();

// The loop's samples and markers go to the match's timing telemetry, which
// takes them only while it records.
class LoopTelemetry final : public MAIN_Telemetry {
public:
    bool TelemetryRecording() override { return TheTelemetry().Recording(); }
    void TelemetryMarker(std::int32_t type) override { TheTelemetry().Add(std::uint32_t(type)); }
    void TelemetryPhase(std::int32_t code) override { TheTelemetry().Mark(std::uint32_t(code)); }
    // The end of a frame: the online match's network figures.
    void TelemetryEndFrame() override { NetworkStep(); }
    // The overlay switch changes only for a match whose record allows it
    // (the recorder checks the record's telemetry byte).
    void ToggleTimingOverlay() override { TheTelemetry().SetOverlay(!TheTelemetry().Overlay()); }
};
LoopTelemetry g_loopTelemetry;

void Install()
{
    if (g_installed)
        return;
    g_installed = true;
    MPPS::InputRecordHooks h;
    h.frameSyncValue = [] { return std::uint32_t(GAME_getSyncValue()); };
    // The loaded record's game mode: the session plays an online match back
    // without its peers.
    h.gameMode = [](std::int32_t mode) { MPPS::DakMppsImpl::Instance().SetReplayedGameMode(mode); };
    MPPS::TheInputRecorder().SetHooks(h);
    MPPS::SetInputRecordPathCheck(IsSafeRecordPath);
    OrbaInput::TheFetcher().SetServices(&g_fetcherServices, nullptr);
    OrbaInput::InputStepServices::Install(&g_stepServices);
    MAIN_setTelemetry(&g_loopTelemetry);
    // Pad vibration: the engine's pollers, and the motors rest while the
    // engine's pause flags say paused (a peer's pause sets them).
    VIBRATION_Hooks v;
    v.devices = [] { return MAIN_deviceManager(); };
    v.paused = [] { return MAIN_pauseFlags().Paused(); };
    // A player here is one of the match's four users: its controller id as
    // the match set it up, and only the session's local user plays on this
    // machine.
    v.localController = [](std::int32_t player, std::int32_t& controller) {
        if (player < 0 || player >= 4)
            return false;
        controller = OrbaInput::UserControllerId(player);
        return player == OrbaInput::InputStepServices::Current().LocalUser();
    };
    VIBRATION_setHooks(v);
}

} // namespace

void InputRecord_Start(Tarn::CParMatch* record)
{
    Install();
    // A development setting names a file for the input record of every
    // match the record itself neither records into a file nor plays back
    // (the same checks of the path apply): the two-client walk keeps the
    // host's record of an online match to play it back.
    if (record) {
        Tarn::SGameSettings& gs = record->mGameSettings;
        const std::string file = Settings::Instance().GetStringOr("INPUT_RECORD_FILE", "");
        if (!file.empty() && gs.inputRecordPath[0] == 0 && !gs.bReplayInputs) {
            if (file.size() < sizeof gs.inputRecordPath) {
                std::memcpy(gs.inputRecordPath, file.c_str(), file.size() + 1);
            } else {
                PRINT_printf(PRINT_SYSTEM, "IR: INPUT_RECORD_FILE is longer than a record's path\n");
            }
        }
    }
    MPPS::InputRecorder& recorder = MPPS::TheInputRecorder();
    recorder.SetMatchRecord(record);
    recorder.Start();
    SSRand::SetTrace(recorder.Mode() == MPPS::kRecordOff ? nullptr : &recorder);
}

void InputRecord_MatchEnded()
{
    MPPS::InputRecorder& recorder = MPPS::TheInputRecorder();
    SSRand::SetTrace(nullptr);
    recorder.Release();
    recorder.SetMatchRecord(nullptr);
}

namespace {

Telemetry::TelemetryRecorder& TheTelemetry()
{
    static Telemetry::TelemetryRecorder recorder;
    return recorder;
}

void LocalNow(int out[6])
{
    SYSTEMTIME t {};
    GetLocalTime(&t);
    out[0] = t.wYear;
    out[1] = t.wMonth;
    out[2] = t.wDay;
    out[3] = t.wHour;
    out[4] = t.wMinute;
    out[5] = t.wSecond;
}

// The overlay's figures.
TelemetryOverlay::TeleTimerView g_view;
const TelemetryOverlay::TeleTimerView* OverlayView()
{
    Telemetry::TelemetryRecorder& t = TheTelemetry();
    if (!t.Recording())
        return nullptr;
    g_view.display = t.Overlay() ? 1 : 0;
    g_view.postLog = t.Upload();
    g_view.saveLogFile = t.WriteLogSwitch();
    g_view.connection = t.Match().connectionType == 1 ? "DIRECT" : t.Match().connectionType == 2 ? "RELAY" : "NONE";
    g_view.frameTime = t.LastFrameDelta();
    g_view.renderTime = t.LastRenderTime();
    g_view.ping = t.LastPing();
    g_view.latency = t.LastLatency();
    return &g_view;
}

std::int32_t SessionLatency()
{
    MPPS::DakMppsImpl const& session = MPPS::DakMppsImpl::Instance();
    for (int i = 0; i < session.PeerCount(); ++i)
        if (!session.Peer(i).isLocal && session.Peer(i).present)
            return session.Peer(i).latencyMs < 0 ? 0 : session.Peer(i).latencyMs;
    return 0;
}

// The time-stamp counter's rate takes a second to measure: it is measured
// when someone reads it (an online match's performance record, or a match
// whose record lets the telemetry report), once at the start and once at
// the end, which the performance record and the telemetry share.
bool g_tscEndMeasured = false;
std::uint64_t g_tscEnd = 0;
bool RatesReported(Tarn::CParMatch const& m)
{
    return m.mGameSetup.mode == 1 || m.serviceFlag != 0;
}
std::uint64_t MeasureTscFrequency()
{
    return MPPS::ProcessorHasTsc() ? MAIN_measureCpuTicksPerSecond() : 0;
}
std::uint64_t MeasuredTscFrequencyAtEnd()
{
    if (!g_tscEndMeasured) {
        g_tscEnd = MeasureTscFrequency();
        g_tscEndMeasured = true;
    }
    return g_tscEnd;
}

MPPS::MatchPerfHooks EnginePerfHooks()
{
    MPPS::MatchPerfHooks h;
    h.nowMs = [] { return std::uint32_t(GetTickCount()); };
    h.latencyMs = [] { return std::uint32_t(SessionLatency()); };
    h.peerPaused = [] { return MPPS::DakMppsImpl::Instance().PausedByPeer(); };
    // The counts so far (the telemetry's statistics hold them only after
    // the match).
    h.packets = [](std::uint32_t& lost, std::uint32_t& expected) { TheTelemetry().PacketCounts(lost, expected); };
    h.counter = [] {
        return std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
    };
    h.tsc = [] { return std::uint64_t(platform::ReadTimeStampCounter()); };
    h.tscFrequencyNow = [] { return MeasuredTscFrequencyAtEnd(); };
    // The machine's facts, with the counter's rate the telemetry measured
    // as this match began.
    h.machine = [] {
        MPPS::MachineTiming t = MPPS::MachineTiming::OfThisMachine();
        t.tscFrequency = t.hasTsc ? TheTelemetry().Machine().tscFrequencyStart : 0;
        return t;
    };
    // The exchange's key-buffer bursts: the longest, the least slack left
    // while the local input ran at the lead limit (0 when it never did) and
    // the total with a burst in progress.
    h.longestBurstMs = [] { return OrbaInput::TheFetcher().Exchange().GetMaxLateness(); };
    h.otherIntervalMs = [] { return std::int32_t(OrbaInput::TheFetcher().Exchange().GetLeastSlack()); };
    h.totalBurstMs = [] { return OrbaInput::TheFetcher().Exchange().GetTotalLateness(); };
    return h;
}

} // namespace

void MatchPerformance_GameStartBegins()
{
    static const bool hooked = [] {
        MPPS::TheMatchPerformanceRecord().SetHooks(EnginePerfHooks());
        return true;
    }();
    (void)hooked;
    MPPS::TheMatchPerformanceRecord().GameStartBegins();
}

void MatchPerformance_Prepare()
{
    Tarn::CParMatch const* m = DakMatchFactory::Instance().Current();
    if (!m)
        return;
    // The first user slot that is not the local user's.
    std::int32_t kind = 0;
    const std::int32_t local = m->mGameSetup.localUserIndex;
    for (int i = 0; i < 6 && i < m->mGameSetup.userCount; ++i)
        if (i != local) {
            kind = m->users[i].connectionType;
            break;
        }
    MPPS::TheMatchPerformanceRecord().Prepare(*m, kind);
}

void MatchPerformance_Write()
{
    if (Tarn::CParMatch* m = DakMatchFactory::Instance().Current())
        MPPS::TheMatchPerformanceRecord().Write(*m);
    MPPS::TheMatchPerformanceRecord().Free();
}

void Telemetry_MatchBegins(Tarn::CParMatch const& m)
{
    Telemetry::TelemetryRecorder& t = TheTelemetry();
    const bool online = m.mGameSetup.mode == 1;
    t.Reset(online);
    // The fetcher's own counters restart with the telemetry.
    OrbaInput::TheFetcher().Exchange().ResetStatistics();
    g_tscEndMeasured = false;
    t.SetTelemetryByte(m.serviceFlag);
    Telemetry::MatchInfo info;
    const std::int32_t usn = SETTINGS_getInt("LOCAL_USN"), csn = SETTINGS_getInt("LOCAL_CSN");
    info.matchNumber = usn == 0 && csn == 0 ? 0u : std::uint32_t(m.mGameSetup.gameId);
    info.gameMode = online ? 1 : 0;
    info.userCount = m.mGameSetup.userCount;
    info.localIndex = m.mGameSetup.localUserIndex;
    for (int i = 0; i < 6 && i < m.mGameSetup.userCount; ++i) {
        if (i < 4) {
            info.userNames[i].assign(m.users[i].name, strnlen(m.users[i].name, sizeof m.users[i].name));
            info.userAddresses[i] = m.users[i].address;
        }
        if (i != info.localIndex && info.connectionType == 0)
            info.connectionType = m.users[i].connectionType;
    }
    if (info.localIndex >= 0 && info.localIndex < 6)
        info.localSide = m.users[info.localIndex].sideAssignment;
    info.internalTest = m.isPartyMatch == 1;
    info.rowKey = std::to_string(usn) + "_" + std::to_string(csn);
    info.renderQuality = m.mGameSettings.quality;
    int now[6];
    LocalNow(now);
    Telemetry::MachineInfo machine = Telemetry::MachineInfo::OfThisMachine();
    if (RatesReported(m))
        machine.tscFrequencyStart = MeasureTscFrequency();
    t.Begin(info, machine, now);
    t.Mark(Telemetry::kStartMatch);
    static const bool sourced = [] {
        TelemetryOverlay::SetSource(OverlayView);
        return true;
    }();
    (void)sourced;
}

namespace {
// The network core's figures for the telemetry's second: the ping is the
// links' average latency of their current slot; the receive window is the
// links' loss history (an entry 0 a packet found missing), taken once: it
// is cleared after reading, so that each second counts its own entries.
void NetworkWindowFigures(SoccerNet::Interface& core, Telemetry::TelemetryRecorder::NetworkFigures& f)
{
    SoccerNet::Statistics const& st = core.GetStatistics();
    if (st.w[SoccerNet::kStatRefresh] == 0)
        return;
    f.pingMs = std::int32_t(st.w[SoccerNet::kStatSlotAverage]);
    f.window = std::uint32_t(st.loss.size());
    for (bool delivered : st.loss)
        if (!delivered)
            ++f.missing;
    core.ClearLossHistory();
}

// The per-frame network step of an online match (its figures once a
// second), at the end of every loop frame.
void NetworkStep()
{
    Telemetry::TelemetryRecorder& t = TheTelemetry();
    if (!t.Online())
        return;
    t.NetworkStep(DakInputAssigner::Instance().BufferedInput(), [] {
        Telemetry::TelemetryRecorder::NetworkFigures f;
        f.latencyMs = SessionLatency();
        if (SoccerNet::Interface* core = ORBA::Dazuri::GetCore())
            NetworkWindowFigures(*core, f);
        return f;
    });
}
} // namespace

void Telemetry_MatchEnds(Tarn::CParMatch const& m)
{
    Telemetry::TelemetryRecorder& t = TheTelemetry();
    if (!t.Recording())
        return;
    t.Mark(Telemetry::kEndMatch);
    Telemetry::EndInfo e;
    e.homeScore = m.teams[0].teamStats.numGoals;
    e.awayScore = m.teams[1].teamStats.numGoals;
    e.exitState = m.eState;
    e.tickKind = m.mGameSettings.typeOfSystemTick;
    OrbaInput::DazuriExchange& exchange = OrbaInput::TheFetcher().Exchange();
    e.longestKeyBurstMs = exchange.GetMaxLateness();
    e.totalKeyBurstMs = exchange.GetTotalLateness();
    if (RatesReported(m))
        e.tscFrequencyEnd = MeasuredTscFrequencyAtEnd();
    int now[6];
    LocalNow(now);
    t.End(e, now);
    const bool upload = t.DecideReport();
    if (m.serviceFlag && t.WriteLogSwitch() && !t.WriteLogFile(".", now))
        std::fprintf(stderr, "BE: the telemetry log could not be written\n");
    if (!upload)
        return;
    Telemetry::UploadAccount account;
    std::string why;
    if (!Telemetry::LoadUploadAccount(account, why)) {
        std::fprintf(stderr, "BE: telemetry not uploaded: %s\n", why.c_str());
        return;
    }
    Telemetry::UploadFacts facts;
    facts.usn = std::uint32_t(SETTINGS_getInt("LOCAL_USN"));
    facts.csn = std::uint32_t(SETTINGS_getInt("LOCAL_CSN"));
    const std::int32_t local = m.mGameSetup.localUserIndex;
    if (local >= 0 && local < 6) {
        facts.localName.assign(m.users[local].name, strnlen(m.users[local].name, sizeof m.users[local].name));
        facts.localAddress = m.users[local].address;
    }
    Telemetry::Upload(t, facts, account);
}

bool Telemetry_Exists()
{
    return TheTelemetry().Recording();
}

std::uint32_t Telemetry_CountForTesting(std::uint32_t type)
{
    return TheTelemetry().Count(type);
}

std::vector<std::uint32_t> Telemetry_MarkersForTesting()
{
    std::vector<std::uint32_t> codes;
    for (Telemetry::Sample const& s : TheTelemetry().SamplesCopy())
        if (s.type == Telemetry::kMarker)
            codes.push_back(s.value);
    return codes;
}

void Telemetry_SetPostLog(bool on)
{
    TheTelemetry().SetUpload(on);
}

void Telemetry_SetSaveFile(bool on)
{
    TheTelemetry().SetWriteLog(on);
}

void Telemetry_SetOverlay(bool on)
{
    TheTelemetry().SetOverlay(on);
}

} // namespace GWC
