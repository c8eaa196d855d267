#include "engine/bridge/dakmatch.h"

#include "engine/bridge/callbackswrapper.h"
#include "engine/bridge/dakfactory.h"
#include "engine/bridge/dakviewer.h"
#include "engine/platform/settings/settings.h"

#include <chrono>
#include <cstring>
#include <filesystem>

namespace GWC {
namespace {

std::uint32_t NowMs()
{
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool Terminated(char const* field, std::size_t capacity)
{
    return std::memchr(field, 0, capacity) != nullptr;
}

// FNV-1a over the values the run registered.
std::uint32_t HashResults(Tarn::CParMatch const& m)
{
    std::uint32_t h = 2166136261u;
    auto add = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= std::uint8_t(std::uint32_t(v) >> (8 * i));
            h *= 16777619u;
        }
    };
    for (std::int32_t v : m.resultCounts) add(v);
    add(m.resultValue);
    add(m.teams[0].matchResult);
    add(m.teams[1].matchResult);
    return h;
}

} // namespace

bool IsSafeRecordPath(char const* path, std::size_t capacity)
{
    if (!path || !Terminated(path, capacity) || !*path)
        return false;
    std::string p(path);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    for (auto const& part : std::filesystem::path(p))
        if (part == "..")
            return false;
    return true;
}

DakMatchFactory& DakMatchFactory::Instance()
{
    static DakMatchFactory match;
    return match;
}

std::int32_t DakMatchFactory::SetMatch(Tarn::CParMatch* record, std::int32_t localUsn, std::int32_t localCsn)
{
    if (!record)
        return kSessionFailed;
    m_record = record;
    m_chatLine.clear();
    m_chatColour = 0;
    m_endRequest = 0;
    m_endReason = 0;
    m_skipRecordCheck = false;
    Tarn::CParMatch& m = *record;
    if (m.mGameSettings.bLoadHighlightsReplay) {
        m.mGameSetup.waitTime = 0;
        m.mGameSetup.enableChatSystem = 0;
        m.mGameSetup.mode = 0;
        m.mGameSetup.userCount = 1;
        m.mGameSetup.localUserIndex = 0;
    }
    m_localUsn = localUsn;
    m_localCsn = localCsn;
    if (m.mGameSetup.mode != 0) {
        SETTINGS_setInt("COMM_USE_UDPRELAY", m.mGameSettings.bForceRelay);
        SETTINGS_setInt("LOCAL_USN", localUsn);
        SETTINGS_setInt("LOCAL_CSN", localCsn);
    }
    // Validation: counts the record gives are clamped into range and
    // written back.
    if (m.mGameSetup.userCount < 0 || m.mGameSetup.userCount > 6)
        m.mGameSetup.userCount = m.mGameSetup.userCount < 0 ? 0 : 6;
    if (m.mGameSetup.mode == 0) {
        m_state = kSessionReady;
        return m_state;
    }
    // An online match needs the peer session, which this engine does not
    // have yet: only a session of the local user alone is ready.
    int remote = 0;
    for (int i = 0; i < m.mGameSetup.userCount; ++i)
        if (i != m.mGameSetup.localUserIndex)
            ++remote;
    m_state = remote == 0 ? kSessionReady : kSessionFailed;
    return m_state;
}

std::int32_t DakMatchFactory::UpdateInit()
{
    return m_state;
}

bool DakMatchFactory::PrepareMatch()
{
    if (m_state != kSessionReady)
        return false;
    m_state = kSessionPrepared;
    return true;
}

void DakMatchFactory::Uninitialize()
{
    m_state = 0;
    // The client may free its record once the match object has let go.
    m_record = nullptr;
    SETTINGS_setInt("OPTIONS/WIDESCREEN", 0);
}

std::int32_t DakMatchFactory::RequestEnd()
{
    std::int32_t expected = 0;
    if (m_endRequest.compare_exchange_strong(expected, 1)) {
        m_endReason = 3;
        return 0;
    }
    return expected;
}

bool DakMatchFactory::AddUser(std::int32_t index, Tarn::SUser const* user)
{
    if (!m_record || !user || index < 0 || index > 5 || m_record->mGameSetup.userCount >= 6)
        return false;
    if (!Terminated(user->name, sizeof user->name) || !user->name[0])
        return false;
    m_record->users[index] = *user;
    ++m_record->mGameSetup.userCount;
    m_state = kSessionConnecting;
    return true;
}

std::int32_t DakMatchFactory::RemoveUser(char const* name)
{
    if (!m_record || !name)
        return 0;
    Tarn::CParMatch& m = *m_record;
    for (int i = 0; i < 6 && i < m.mGameSetup.userCount; ++i) {
        if (std::strncmp(m.users[i].name, name, sizeof m.users[i].name) != 0)
            continue;
        if (i == m.mGameSetup.localUserIndex)
            return 0;
        std::memset(&m.users[i], 0, sizeof m.users[i]);
        --m.mGameSetup.userCount;
        m_state = kSessionConnecting;
        return 1;
    }
    return 0;
}

std::int32_t DakMatchFactory::GetUserConnectionState(char const* name)
{
    if (!m_record || !name || m_state == 0)
        return CSTATE_INVALID;
    Tarn::CParMatch const& m = *m_record;
    const int local = m.mGameSetup.localUserIndex;
    if (local >= 0 && local < 6 && std::strncmp(m.users[local].name, name, sizeof m.users[local].name) == 0)
        return CSTATE_LOCAL;
    // Peers cannot be connected without the session's networking.
    for (int i = 0; i < 6; ++i)
        if (m.users[i].name[0] && std::strncmp(m.users[i].name, name, sizeof m.users[i].name) == 0)
            return CSTATE_CONNECT_FAILED;
    return CSTATE_INVALID;
}

std::int32_t DakMatchFactory::GetUserLatency(char const* name)
{
    // Only an online session keeps the ping monitor that measures its
    // peers; without one the value is 0.
    if (!m_record || !name || m_state == 0 || m_record->mGameSetup.mode == 0)
        return 0;
    // No peer link has been measured yet: a named peer is still before its
    // first average, and a name without a link (the local user, anyone
    // unknown) has none.
    return -1;
}

void DakMatchFactory::PostChatMessage(char const* text, std::int32_t colour)
{
    // The chat box lives with the match set up; outside one there is none.
    if (!m_record || !text)
        return;
    m_chatLine.assign(text, strnlen(text, 256));
    m_chatColour = colour;
}

HudMessage const* HudMessageBoard::Due(std::uint32_t now) const
{
    const bool timedDue = !timed.text.empty() &&
                          (timed.durationMs == -1 || std::int64_t(now - timed.start) < std::int64_t(timed.durationMs));
    if (timedDue)
        return &timed;
    return standing.text.empty() ? nullptr : &standing;
}

std::int32_t ReadPeerPort(Settings& settings, bool& portIniRead)
{
    if (!settings.Exists("PORT") && !portIniRead) {
        portIniRead = true;
        settings.LoadFile("port.ini", "");
    }
    return settings.Exists("PORT") ? settings.GetInt("PORT") : -1;
}

void DakMatchFactory::SetHudMessage(char const* text, std::int32_t durationMs, std::int32_t style)
{
    if (!text)
        return;
    HudMessage& m = durationMs == -1 ? m_hud.standing : m_hud.timed;
    m.text.assign(text, strnlen(text, 1023));
    m.durationMs = durationMs;
    m.start = NowMs();
    m.style = style;
    m.icon = durationMs != -1;
}

bool DakMatchFactory::ShowBoxMessage(char const* text, std::int32_t durationMs)
{
    const std::uint32_t now = NowMs();
    // The HUD clears the mark once the duration has passed.
    if (m_hud.boxShowing && std::int64_t(now - m_hud.box.start) < std::int64_t(m_hud.box.durationMs))
        return false;
    m_hud.box.text = text ? std::string(text, strnlen(text, 1023)) : std::string();
    m_hud.box.durationMs = durationMs > 0 ? durationMs : 0;
    m_hud.box.start = now;
    m_hud.boxShowing = true;
    return true;
}

void DakMatchFactory::ShowNotice(char const* first, char const* second)
{
    if (!first || !second)
        return;
    m_hud.noticeFirst.assign(first, strnlen(first, 255));
    m_hud.noticeSecond.assign(second, strnlen(second, 255));
    m_hud.noticeMs = kNoticeMs;
    m_hud.noticeStart = NowMs();
}

std::int32_t DakMatchFactory::AnswerPausePrompt(std::int32_t answer, std::int32_t peer)
{
    // The session's list leaves the local user out.
    const std::int32_t local = m_record ? m_record->mGameSetup.localUserIndex : 0;
    m_pauseAnswer = answer;
    m_pausePeer = peer > local ? peer - 1 : peer;
    return 0;
}

std::int32_t DakMatchFactory::GetPeerPort()
{
    return ReadPeerPort(Settings::Instance(), m_portIniRead);
}

std::int32_t DakMatchFactory::RunMatch()
{
    const bool completed = RunBody();
    if (completed && m_record)
        return m_record->status;
    return kRunNotRun;
}

// Until the simulation exists a match is a trivial one: a fixed number of
// ticks with the client's per-tick call, a result drawn from the record's
// seed and the two team ids, and the results written where the client and
// the server read them.
bool DakMatchFactory::RunBody()
{
    DakRenderPlayer::Instance().ReleaseScene();
    if (!m_record)
        return false;
    Tarn::CParMatch& m = *m_record;
    Tarn::SGameSettings& gs = m.mGameSettings;
    if (gs.bLoadHighlightsReplay) {
        if (!IsSafeRecordPath(gs.replayFilePath, sizeof gs.replayFilePath))
            return false;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(gs.replayFilePath, ec))
            return false;
        if (gs.bSaveHighlightsMovie && !IsSafeRecordPath(gs.movieFilePath, sizeof gs.movieFilePath))
            return false;
    }
    const bool simulated = m.mGameType != 0;
    if (!simulated && m_state != kSessionPrepared)
        return false;

    DakFactory& factory = DakFactory::Instance();
    IDakCallbacks* callbacks = factory.GetCallbacks();
    if (!simulated) {
        factory.StartMatchDisplay();
        m.eState = 6;
    }

    std::uint32_t seed = m.simEngineRandomSeed;
    seed = seed * 1664525u + 1013904223u + std::uint32_t(m.teams[0].dbId) * 31u + std::uint32_t(m.teams[1].dbId);
    const std::int32_t homeGoals = std::int32_t((seed >> 8) % 4);
    const std::int32_t awayGoals = std::int32_t((seed >> 16) % 4);

    // Input record: the client's buffer, when it wants the inputs.
    std::uint8_t* inputs = nullptr;
    std::uint32_t inputSize = 0;
    if (!simulated && gs.bReportInputs && callbacks) {
        inputSize = 256;
        inputs = static_cast<std::uint8_t*>(callbacks->OnRequestAllocateIRData(inputSize));
    }

    constexpr int kTicks = 12;
    int goalsShown = 0;
    for (int tick = 0; tick < kTicks && !simulated; ++tick) {
        if (m_endRequest.load())
            break;
        if (inputs)
            for (std::uint32_t i = tick * 16; i < inputSize && i < std::uint32_t(tick + 1) * 16; ++i)
                inputs[i] = std::uint8_t(i * 7 + tick);
        if (callbacks) {
            const std::int32_t record[3] = {std::int32_t(seed), 0, tick};
            callbacks->OnMatchTick(record);
            // One event report per goal, spread over the ticks.
            if (goalsShown < homeGoals + awayGoals && tick % 2 == 1) {
                DakEventRecord e {};
                e.words[0] = std::uint32_t(goalsShown);
                e.words[1] = 1; // goal
                e.words[2] = goalsShown < homeGoals ? 0u : 1u;
                e.words[5] = std::uint32_t(tick);
                callbacks->OnMatchEventReport(e);
                ++goalsShown;
            }
        }
    }
    if (inputs && callbacks)
        callbacks->OnReleaseIRData();

    const std::int32_t halfSeconds =
        gs.numHalfLengthSeconds > 0 ? gs.numHalfLengthSeconds : gs.numHalfLengthMinutes * 60;
    m.mHalfLengthInSeconds = halfSeconds;
    m.mGameTimeInSeconds = halfSeconds * 2;
    m.mGameWentToExtraTime = 0;
    m.mGameWentToPenaltyKicks = 0;
    m.isForfeited = 0;
    m.teams[0].teamStats.numGoals = homeGoals;
    m.teams[1].teamStats.numGoals = awayGoals;
    m.teams[0].teamStats.numGoalsConceded = awayGoals;
    m.teams[1].teamStats.numGoalsConceded = homeGoals;
    m.teams[0].teamStats.possessionPercentage = 50;
    m.teams[1].teamStats.possessionPercentage = 50;
    // Outcome codes: 0 loss, 1 win, 2 draw.
    const std::int32_t home = homeGoals > awayGoals ? 1 : homeGoals == awayGoals ? 2 : 0;
    const std::int32_t away = home == 2 ? 2 : 1 - home;
    m.teams[0].teamStats.result = m.teams[0].matchResult = home;
    m.teams[1].teamStats.result = m.teams[1].matchResult = away;
    m.resultCounts[0] = homeGoals;
    m.resultCounts[1] = awayGoals;
    m.resultValue = home;
    m.resultHash = HashResults(m);
    m.mismatchReport = Tarn::kNoMismatchReport;
    m.status = kRunPlayed;
    if (!simulated) {
        if (m_endReason == 3)
            m.mGameSetup.sessionAborted = 1;
        factory.SetMatchDisplay(false);
    }
    if (callbacks)
        static_cast<MPPS::DakCallbacksImpl*>(callbacks)->Drain();
    return true;
}

void DakMatchFactory::ResetForTesting()
{
    m_record = nullptr;
    m_state = 0;
    m_endRequest = 0;
    m_endReason = 0;
    m_hud = HudMessageBoard {};
    m_chatLine.clear();
    m_pauseAnswer = 0;
    m_pausePeer = -1;
    m_chatColour = 0;
}

} // namespace GWC
