// The tournament rooms' countdown under a fake clock: each tenth second and
// the last nine announced once, ready at 0, and a countdown found run out
// marks ready at once without a word.
#include "client/screens/tournaments/tournamentroom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Ticks every `step` ms from `start` until ready; the announcements.
std::vector<int> RunCountdown(int seconds, std::uint32_t start, std::uint32_t step, std::uint32_t* readyAt = nullptr)
{
    CTournamentRoomCountdown c(seconds);
    c.Start(start);
    std::vector<int> said;
    for (std::uint32_t now = start;; now += step) {
        const CTournamentRoomCountdown::STick t = c.Tick(now);
        if (t.announce >= 0)
            said.push_back(t.announce);
        if (t.ready) {
            if (readyAt)
                *readyAt = now - start;
            break;
        }
    }
    EXPECT_FALSE(c.Started());
    return said;
}

} // namespace

TEST(tournament_Countdown, TheSuperRoomAnnouncesNinetyToTenAndNineToOneThenReady)
{
    std::uint32_t readyAt = 0;
    // The tick count wraps during the countdown.
    const std::vector<int> said = RunCountdown(kSuperRoomCountdownSeconds, 0xFFFF0000u, kSuperRoomCountdownMs, &readyAt);
    EXPECT_EQ(said, (std::vector<int> {90, 80, 70, 60, 50, 40, 30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(readyAt, 99000u);
}

TEST(tournament_Countdown, TheSpecialRoomRunsNinetySeconds)
{
    std::uint32_t readyAt = 0;
    const std::vector<int> said = RunCountdown(kSpecialRoomCountdownSeconds, 5000, kSpecialRoomCountdownMs, &readyAt);
    EXPECT_EQ(said.front(), 90);
    EXPECT_EQ(said.size(), 18u);
    EXPECT_EQ(readyAt, 90000u);
}

TEST(tournament_Countdown, ACountdownFoundRunOutOnlyMarksReady)
{
    CTournamentRoomCountdown c(kSuperRoomCountdownSeconds);
    c.Start(1000);
    const CTournamentRoomCountdown::STick t = c.Tick(1000 + 120000);
    EXPECT_EQ(t.announce, -1);
    EXPECT_TRUE(t.ready);
    EXPECT_FALSE(c.Tick(1000 + 121000).ready) << "once";
}
