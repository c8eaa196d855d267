#pragma once
// The tournament rooms' ready countdown: 99 seconds from the super room's
// entry, 90 from the special room's first room information. Every tenth
// second and each of the last nine is announced in the room chat once; at
// 0 the local user is marked ready. The tick count is compared by unsigned
// difference, so its wrap changes nothing.
#include <cstdint>

constexpr int kSuperRoomCountdownSeconds = 99, kSpecialRoomCountdownSeconds = 90;
// The countdown timer's id and its periods in the two rooms.
constexpr std::int32_t kTournamentCountdownTimer = 1953195372;
constexpr int kSuperRoomCountdownMs = 100, kSpecialRoomCountdownMs = 300;

class CTournamentRoomCountdown {
public:
    struct STick {
        int announce = -1;  // "%d초 남았습니다." when 0 or more
        bool ready = false; // stop, mark ready, send 77 and 58
    };
    explicit CTournamentRoomCountdown(int seconds) : m_seconds(seconds) {}
    void Start(std::uint32_t now)
    {
        m_start = now;
        m_started = true;
        m_lastAnnounced = 0;
    }
    bool Started() const { return m_started; }
    void Stop() { m_started = false; }
    STick Tick(std::uint32_t now);
    int Remaining(std::uint32_t now) const;

private:
    int m_seconds;
    std::uint32_t m_start = 0;
    bool m_started = false;
    int m_lastAnnounced = 0;
};
