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

// The lowest computer difficulty a league grade allows (1: 13, 2: 16,
// 3: 19; -1 for a grade without a floor).
inline int DifficultyFloorOfGrade(int grade)
{
    switch (grade) {
    case 1: return 13;
    case 2: return 16;
    case 3: return 19;
    default: return -1;
    }
}
