#pragma once
// The user's league grade (0 to 3, shown as 1 to 4) and the grade it held
// before the server's last change (message 126). It goes with the league
// context but is not part of its record as read.
#include <cstdint>

struct SLeagueGrade {
    std::uint8_t current = 0, previous = 0;
    void Change(std::uint8_t grade)
    {
        previous = current;
        current = grade;
    }
};

inline SLeagueGrade& MyLeagueGrade()
{
    static SLeagueGrade grade;
    return grade;
}
