/*
 * Paces tick reports by a frame count and a millisecond gap, then fills each from the front of the
 * queue. A direct SendFrameReport call passes by both gates and heeds only the enabled flag.
 */
#include "engine/bridge/matchevents.h"

namespace GWC {

namespace {
// A due report closer than this to the last one is skipped.
constexpr std::uint32_t kHeartbeatGapMs = 1000;
} // namespace

void MatchEventQueue::SetUp(std::int32_t framesBetweenHeartbeat)
{
    m_frameCounter = 1;
    m_enabled = framesBetweenHeartbeat > 0;
    if (m_enabled)
        m_interval = framesBetweenHeartbeat;
}

void MatchEventQueue::Heartbeat(std::uint32_t nowMs, std::int32_t frame, IDakCallbacks* callbacks)
{
    // Tested before the increment: counting from 1, interval 60 falls due on the 60th call.
    const bool due = m_frameCounter >= m_interval;
    ++m_frameCounter;
    if (!due)
        return;
    // Restarts before the gap test, so a skipped report waits another full interval instead of
    // retrying next frame.
    m_frameCounter = 1;
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps.
    if (nowMs - m_lastHeartbeatMs <= kHeartbeatGapMs)
        return;
    m_lastHeartbeatMs = nowMs;
    SendFrameReport(frame, callbacks);
}

void MatchEventQueue::SendFrameReport(std::int32_t frame, IDakCallbacks* callbacks)
{
    if (!m_enabled)
        return;
    std::uint32_t digest = 0;
    m_taken = 0;
    if (!m_records.empty()) {
        DakEventRecord const& oldest = m_records.front();
        digest = oldest.words[5] ^ oldest.words[0];
        m_records.pop_front();
        m_taken = 1;
    }
    const std::int32_t record[3] = {std::int32_t(digest), 0, frame};
    if (callbacks)
        callbacks->OnMatchTick(record);
}

void MatchEventQueue::Clear()
{
    m_records.clear();
    m_taken = 0;
}

MatchEventQueue& TheMatchEventQueue()
{
    static MatchEventQueue queue;
    return queue;
}

} // namespace GWC
