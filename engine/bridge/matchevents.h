#pragma once
// The match's reports to the client: every match event goes to the client
// at once and into a first-in-first-out queue; the heartbeat, once per frame
// of the match, sends a tick report every `interval` frames but at most
// about once a second, carrying the oldest queued event's digest.
#include "engine/interface/dakinterface.h"

#include <cstdint>
#include <deque>

namespace GWC {

class MatchEventQueue {
public:
    // Match set-up: the heartbeat restarts its frame count and runs every
    // `framesBetweenHeartbeat` frames, or not at all when that is not
    // positive.
    void SetUp(std::int32_t framesBetweenHeartbeat);
    void Push(DakEventRecord const& record) { m_records.push_back(record); }
    // One frame: nowMs is the millisecond clock, frame the match's frame.
    void Heartbeat(std::uint32_t nowMs, std::int32_t frame, IDakCallbacks* callbacks);
    // Takes at most the oldest record and posts {digest, 0, frame}.
    void SendFrameReport(std::int32_t frame, IDakCallbacks* callbacks);
    void Clear();

    std::size_t Size() const { return m_records.size(); }
    bool Enabled() const { return m_enabled; }
    std::int32_t FrameCounter() const { return m_frameCounter; }
    std::int32_t Taken() const { return m_taken; }

private:
    std::deque<DakEventRecord> m_records;
    std::int32_t m_taken = 0;
    std::int32_t m_frameCounter = 1;
    std::int32_t m_interval = 60;
    bool m_enabled = true;
    std::uint32_t m_lastHeartbeatMs = 0;
};

MatchEventQueue& TheMatchEventQueue();

} // namespace GWC
