// The tournament rooms' ready countdown.
#include "client/screens/tournaments/tournamentroom.h"

int CTournamentRoomCountdown::Remaining(std::uint32_t now) const
{
    const std::int64_t left = m_seconds - static_cast<std::int64_t>((now - m_start) / 1000);
    return left > 0 ? static_cast<int>(left) : 0;
}

CTournamentRoomCountdown::STick CTournamentRoomCountdown::Tick(std::uint32_t now)
{
    STick t;
    if (!m_started)
        return t;
    const int remaining = Remaining(now);
    // The last second announced is 1: at 0 the user is marked ready, and a
    // countdown found already run out says nothing.
    if (remaining > 0 && (remaining % 10 == 0 || remaining < 10) && remaining != m_lastAnnounced) {
        t.announce = remaining;
        m_lastAnnounced = remaining;
    }
    if (remaining == 0) {
        t.ready = true;
        m_started = false;
    }
    return t;
}
