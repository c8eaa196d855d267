// Corner flags, the stadium clock and the active render configuration.
#include "engine/render/pitch/stadium.h"

#include "engine/data/db/langdb.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/sys/timer.h"
#include "engine/platform/xml/config.h"
#include "engine/render/world/worlddef.h"
#include "engine/render/world/worldsetup.h"

#include <cstring>

namespace GWLAB {
namespace {

std::uint8_t g_flagsStatic = 1;
int g_flagFrame = 0;
std::uint32_t g_flagNext = 0;
StadiumClock g_clock{};
int g_activeIndex = kActiveConfigNone;
int g_configured = kActiveConfigNone;
void (*g_listeners[kActiveConfigListeners])() = {};
int g_listenerCount = 0;

char const* const kConfigNames[4] = {"DEF", "PC_L", "PC_M", "PC_H"};

void LoadActiveConfigFile(char const* key)
{
    char const* path = Config::Instance().GetGroup("active_config")->Find(key);
    if (path)
        Settings::Instance().LoadFile(path, nullptr);
}

}  // namespace

void cornerflags_place()
{
    if (SETTINGS_getInt("RMCONFIG_DATA/CORNERFLAGS_DISABLED") != 0) {
        g_flagsStatic = 0;
        return;
    }
    WV_WORLD_DEF& w = WV_world();
    float const hw = w.pitchWidth / 2, hl = w.pitchLength / 2;
    static constexpr float kSigns[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        WV_CORNER_FLAG& f = w.cornerFlags[i];
        std::memset(f.matrix, 0, sizeof f.matrix);
        f.matrix[0] = f.matrix[5] = f.matrix[10] = f.matrix[15] = 1;
        f.position[0] = kSigns[i][0] * hw;
        f.position[1] = 0;
        f.position[2] = kSigns[i][1] * hl;
        f.position[3] = 1;
        f.matrix[12] = f.position[0];
        f.matrix[14] = f.position[2];
        f.nAnimationFrame = std::int32_t(CornerFlagFrame(0));
    }
    g_flagFrame = 0;
    g_flagNext = 0;
}

void cornerflags_step()
{
    if (g_flagsStatic)
        return;
    std::uint32_t const now = TIMER_getcount();
    if (now < g_flagNext)
        return;
    g_flagNext = now + 10;
    g_flagFrame = (g_flagFrame + 1) % 4;
    for (WV_CORNER_FLAG& f : WV_world().cornerFlags)
        f.nAnimationFrame = std::int32_t(CornerFlagFrame(g_flagFrame));
}

bool cornerflags_static() { return g_flagsStatic != 0; }

StadiumClock& TheStadiumClock() { return g_clock; }

void stadiumclock_init()
{
    g_clock = StadiumClock{};
    std::strcpy(g_clock.time, "-");
    g_clock.separator = ':';
    g_clock.fill = ' ';
    g_clock.between[0] = ' ', g_clock.between[1] = '-', g_clock.between[2] = ' ';
    // The language's separator, when its text has one; the shell's system
    // texts are no source here: they answer a missing text with their
    // "not installed" line.
    InlineString const text = Tabrin::Database::LangDB::Instance().GetString(23026);
    if (text.size() > 0 && static_cast<unsigned char>(text.c_str()[0]) < 0x80)
        g_clock.separator = text.c_str()[0];
    g_clock.lastSeconds = g_clock.lastHome = g_clock.lastAway = -1;
}

void stadiumclock_set(std::int32_t s, std::int32_t home, std::int32_t away)
{
    if (s < 0)
        s = 0;
    if (s != g_clock.lastSeconds) {
        g_clock.lastSeconds = s;
        int const m = s / 60;
        char const s1 = char('0' + (s % 60) / 10), s0 = char('0' + s % 10);
        char const m0 = char('0' + m % 10), m1 = char('0' + (s / 600) % 10), m2 = char('0' + (s / 6000) % 10);
        char* t = g_clock.time;
        char* mm = g_clock.minutes;
        if (m2 > '0') {
            *t++ = m2, *t++ = m1;
            *mm++ = m2, *mm++ = m1;
        } else if (m1 > '0') {
            *t++ = m1;
            *mm++ = m1;
        }
        *t++ = m0, *t++ = g_clock.separator, *t++ = s1, *t++ = s0, *t = 0;
        *mm++ = m0, *mm = 0;
        g_clock.seconds[0] = s1, g_clock.seconds[1] = s0, g_clock.seconds[2] = 0;
    }
    if (home != g_clock.lastHome || away != g_clock.lastAway) {
        g_clock.lastHome = home;
        g_clock.lastAway = away;
        // Only the last two digits show: 105 is "05". A one-digit score
        // leaves its tens copy at the fill blank.
        auto put = [](char* out, char* tens, char* units, std::int32_t score) {
            int const whole = score < 0 ? -score : score;
            int const v = whole % 100;
            *units = char('0' + v % 10);
            if (whole / 10 > 0) {
                *tens = char('0' + v / 10);
                out[0] = *tens, out[1] = *units, out[2] = 0;
            } else {
                *tens = g_clock.fill;
                out[0] = *units, out[1] = 0;
            }
        };
        put(g_clock.home, &g_clock.homeTens, &g_clock.homeUnits, home);
        put(g_clock.away, &g_clock.awayTens, &g_clock.awayUnits, away);
    }
}

void stadiumclock_update()
{
    WV_WORLD_DEF& w = WV_world();
    if (!w.bShowClock)
        return;
    // A replay shows the clock and the scores of its own moment, and the
    // world keeps them for whoever reads it after the clock.
    std::int32_t seconds = 0, home = 0, away = 0;
    if (WV_services().OnlineReplayClock(&seconds, &home, &away)) {
        w.clockSeconds = seconds;
        w.side[0].score = home;
        w.side[1].score = away;
    }
    stadiumclock_set(w.clockSeconds, w.side[0].score, w.side[1].score);
}

void activeconfig_init()
{
    activeconfig_clearListeners();
    g_activeIndex = kActiveConfigNone;
    g_configured = kActiveConfigNone;
    // The key's spelling is the one stored settings files use.
    char const* name = Settings::Instance().GetString("RMCONFIG_DATA/ACTIVE_CONIFG");
    if (name)
        for (int i = 0; i < 4; ++i)
            if (std::strcmp(name, kConfigNames[i]) == 0)
                g_configured = i;
    // The configured name is found but the high configuration is always the
    // one chosen; both are logged so a settings file that asks for another
    // one shows why it has no effect.
    PRINT_printf(PRINT_GRAPHICS, "active render configuration: configured \"%s\", chosen \"%s\"\n",
                 name ? name : "", kConfigNames[3]);
    activeconfig_select(3);
}

void activeconfig_select(int index)
{
    if (index < 0 || index > 3)
        return;
    LoadActiveConfigFile("DEF");
    LoadActiveConfigFile(kConfigNames[index]);
    g_activeIndex = index;
    activeconfig_notify();
}

int activeconfig_addListener(void (*listener)())
{
    for (int i = 0; i < g_listenerCount; ++i)
        if (g_listeners[i] == listener)
            return i;
    if (g_listenerCount >= kActiveConfigListeners || !listener)
        return -1;
    g_listeners[g_listenerCount] = listener;
    return g_listenerCount++;
}

void activeconfig_notify()
{
    for (int i = 0; i < g_listenerCount; ++i)
        g_listeners[i]();
}

void activeconfig_clearListeners()
{
    g_listenerCount = 0;
}

int activeconfig_getIndex() { return g_activeIndex; }
int activeconfig_configuredIndex() { return g_configured; }

}  // namespace GWLAB
