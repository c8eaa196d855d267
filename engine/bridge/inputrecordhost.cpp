// The engine's match input record joined to the fetcher, the frame's end,
// the random generator and the session.
#include "engine/bridge/inputrecordhost.h"

#include "engine/bridge/dakmatch.h"
#include "engine/bridge/net/inputrecord.h"
#include "engine/bridge/net/matchperf.h"
#include "engine/bridge/net/peersession.h"
#include "engine/main/inputfetcher.h"
#include "engine/main/inputsetup.h"
#include "engine/main/inputstep.h"
#include "engine/platform/input/vibration.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/sim/players/ssrand.h"
#include "platform/base/sysinfo.h"
#include "platform/base/clocks.h"

#include <chrono>

namespace GWC {
namespace {

// The fetcher's packages go into the record; during playback the record's
// packages stand in for live input.
class RecordFetcherServices final : public OrbaInput::FetcherServices {
public:
    // The package is filed under its own tick rather than a frame number taken here, so the record
    // follows the numbering the fetcher gave it.
    void WriteUserPackage(std::int32_t user, const OrbaInput::InputPackage& p) override
    {
        MPPS::TheInputRecorder().CapturePackage(p.Tick(), user, &p);
    }
    bool IsReplaying() override { return MPPS::TheInputRecorder().Mode() == MPPS::kRecordPlaying; }
    const OrbaInput::InputPackage* ReplayPackage(std::int32_t user) override
    {
        // The slot's bytes are viewed in place as an InputPackage, with no conversion, so what the
        // recorder hands out must have exactly that layout. A null slot is passed on as null,
        // meaning no package for this user.
        const std::uint8_t* bytes = MPPS::TheInputRecorder().SlotPackage(user);
        return bytes ? reinterpret_cast<const OrbaInput::InputPackage*>(bytes) : nullptr;
    }
    bool AdvanceReplay() override { return MPPS::TheInputRecorder().ReadFrame(); }
};

// The end of every client frame: the frame's mark.
class RecordStepServices final : public OrbaInput::InputStepServices {
public:
    void TakeFrame(const OrbaInput::FrameBuffer&) override { MPPS::TheInputRecorder().MarkFrame(); }
};

// These objects have static storage because Install hands out their addresses, which must still be
// valid long after it has returned.
RecordFetcherServices g_fetcherServices;
RecordStepServices g_stepServices;
bool g_installed = false;

void Install()
{
    // Every match start comes through here, but the hooks and services are joined only once per
    // process; later calls return at once.
    if (g_installed)
        return;
    g_installed = true;
    MPPS::InputRecordHooks h;
    h.frameSyncValue = [] { return std::uint32_t(GAME_getSyncValue()); };
    MPPS::TheInputRecorder().SetHooks(h);
    MPPS::SetInputRecordPathCheck(IsSafeRecordPath);
    OrbaInput::TheFetcher().SetServices(&g_fetcherServices, nullptr);
    OrbaInput::InputStepServices::Install(&g_stepServices);
    // Pad vibration: the engine's pollers, and the motors rest while a
    // peer has paused the match.
    VIBRATION_Hooks v;
    v.devices = [] { return MAIN_deviceManager(); };
    // The session is looked up at each call, so the answer follows the peer's pause as it changes
    // and is not fixed at install time.
    v.paused = [] { return MPPS::DakMppsImpl::Instance().PausedByPeer(); };
    VIBRATION_setHooks(v);
}

} // namespace

// The order matters: the hooks must be in place and the match record set before Start, since the
// record's fields decide the mode. Mode() is read only after Start, and a recorder that stayed off
// is not attached to the random generator, so its draws go untraced.
void InputRecord_Start(Tarn::CParMatch* record)
{
    Install();
    MPPS::InputRecorder& recorder = MPPS::TheInputRecorder();
    recorder.SetMatchRecord(record);
    recorder.Start();
    SSRand::SetTrace(recorder.Mode() == MPPS::kRecordOff ? nullptr : &recorder);
}

// Detaches the random generator first, so that no draw reaches the recorder while it releases. The
// match record is dropped last, after Release has run with it still set.
void InputRecord_MatchEnded()
{
    MPPS::InputRecorder& recorder = MPPS::TheInputRecorder();
    SSRand::SetTrace(nullptr);
    recorder.Release();
    recorder.SetMatchRecord(nullptr);
}

namespace {

MPPS::MatchPerfHooks EnginePerfHooks()
{
    MPPS::MatchPerfHooks h;
    h.nowMs = [] { return std::uint32_t(GetTickCount()); };
    // Reports the first peer that is present and not local; without one the result is 0. A
    // negative latency is reported as 0, because converting -1 to unsigned would give 4294967295.
    h.latencyMs = [] {
        MPPS::DakMppsImpl const& session = MPPS::DakMppsImpl::Instance();
        for (int i = 0; i < session.PeerCount(); ++i)
            if (!session.Peer(i).isLocal && session.Peer(i).present)
                return std::uint32_t(session.Peer(i).latencyMs < 0 ? 0 : session.Peer(i).latencyMs);
        return 0u;
    };
    h.peerPaused = [] { return MPPS::DakMppsImpl::Instance().PausedByPeer(); };
    // A steady clock never runs backwards, so differences between two readings stay valid even if
    // the system time is changed.
    h.counter = [] {
        return std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
    };
    h.tsc = [] { return std::uint64_t(platform::ReadTimeStampCounter()); };
    return h;
}

} // namespace

void MatchPerformance_GameStartBegins()
{
    // The static initialiser runs on the first call only, which sets the hooks once and before the
    // first GameStartBegins.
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
    // Stops at the six user slots even if userCount is larger. With two users and local index 0,
    // slot 1 is read; with local index 1, slot 0 is. A lone local user leaves kind at 0.
    for (int i = 0; i < 6 && i < m->mGameSetup.userCount; ++i)
        if (i != local) {
            kind = m->users[i].connectionType;
            break;
        }
    MPPS::TheMatchPerformanceRecord().Prepare(*m, kind);
}

// Only the writing needs a current match; Free runs either way, so the performance record is let
// go even when the match is already gone.
void MatchPerformance_Write()
{
    if (Tarn::CParMatch* m = DakMatchFactory::Instance().Current())
        MPPS::TheMatchPerformanceRecord().Write(*m);
    MPPS::TheMatchPerformanceRecord().Free();
}

} // namespace GWC
