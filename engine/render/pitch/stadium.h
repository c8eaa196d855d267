#pragma once
// Three small services of the back-end scene: the corner flags' placement
// and animation, the stadium clock's texts, and the active render
// configuration with the listeners told when it changes.
#include <cstdint>

namespace GWLAB {

// Frame codes flga, flgb, flgc, flgd: the four characters, first in the
// most significant byte.
constexpr std::uint32_t CornerFlagFrame(int index)
{
    return std::uint32_t('f') << 24 | std::uint32_t('l') << 16 | std::uint32_t('g') << 8 |
           std::uint32_t('a' + index);
}

void cornerflags_place();
void cornerflags_step();
bool cornerflags_static();

struct StadiumClock {
    char time[8];
    char minutes[4];
    char seconds[4];
    char home[3], away[3];
    // Single-character copies the scoreboard lays out one by one: the fill
    // blank, each score's tens and units, and the blank, '-', blank
    // between the scores.
    char fill;
    char homeTens, homeUnits, awayTens, awayUnits;
    char between[3];
    char separator;
    std::int32_t lastSeconds, lastHome, lastAway;
};
StadiumClock& TheStadiumClock();
void stadiumclock_init();
// From the world record's clock and scores, while it shows the clock.
void stadiumclock_update();
// The texts for a time and scores (the update's rebuild).
void stadiumclock_set(std::int32_t seconds, std::int32_t home, std::int32_t away);

constexpr int kActiveConfigNone = 4;
constexpr int kActiveConfigListeners = 32;
void activeconfig_init();
void activeconfig_select(int index);
// The listener's position; -1 when 32 are listed.
int activeconfig_addListener(void (*listener)());
void activeconfig_notify();
void activeconfig_clearListeners();
int activeconfig_getIndex();
// The index the setting named (before the selection), 4 for none.
int activeconfig_configuredIndex();

}  // namespace GWLAB
