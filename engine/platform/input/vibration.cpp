// Pad vibration: the pad library's motors and the devices' effects.
#include "engine/platform/input/vibration.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/platform/input/devicemanager.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/devinput.h"
#include "engine/platform/sys/rumble.h"
#include "engine/platform/sys/timer.h"
#include "platform/window/padlib.h"

namespace {

// Runs controller vibration along two paths. A rumble request for a pad library pad stores start,
// length and level in g_pads and sets the motors to full; the per-frame update then reads the
// motors back and lowers them until the time is up. Other devices play an effect that
// VIBRATION_init creates, so init has to run after the device list is filled and before the first
// rumble. Clock, pause state and controller lookup come in through g_hooks, the motor calls
// through g_functions.
constexpr int kPadEntries = 10;
constexpr std::uint16_t kFullSpeed = 65535;
// The speed at which a fade ends. The motors do not go on down to zero from here: they are reset
// once the time has passed.
constexpr std::int32_t kRestSpeed = 32767;

// The last rumble asked of one pad. Duration is counted in ticks of Now(), and 0 means that
// nothing is left to play.
struct PadEntry {
    std::uint32_t start = 0;
    std::int32_t duration = 0;
    std::int32_t level = 0;
};

PadEntry g_pads[kPadEntries];
// Holds the effect slot by device index, -1 where the device has none.
std::vector<std::int32_t> g_effects;
int g_present = 0;
VIBRATION_PadFunctions g_functions = VIBRATION_PadFunctions::BuiltIn();
VIBRATION_Hooks g_hooks;

std::uint32_t Now()
{
    return g_hooks.now ? g_hooks.now() : TIMER_getcount();
}

// "OPTIONS/VIBRATION<n>"; 0 when missing.
bool SwitchedOn(std::int32_t n)
{
    char key[48];
    std::snprintf(key, sizeof key, "OPTIONS/VIBRATION%d", int(n));
    // Until the settings are initialised every device counts as switched off, and the key is not
    // looked up.
    return Settings::Instance().IsInitialised() && SETTINGS_getInt(key) != 0;
}

void ResetPad(int user)
{
    if (g_functions.resetVibration)
        g_functions.resetVibration(user);
}

// The pad library user of controller c (its poller's pad word), or -1.
int PadUser(std::int32_t c)
{
    InputSystem::DeviceManager* devices = g_hooks.devices ? g_hooks.devices() : nullptr;
    InputSystem::DevicePoller* poller = devices ? devices->GetPoller(c) : nullptr;
    if (!poller)
        return -1;
    const std::int32_t word = poller->Info().slotId;
    if (!(word & OrbaInput::kPadLibrarySlotFlag))
        return -1;
    // The low 15 bits carry the user number. The range check below keeps it within the users that
    // the update loop serves.
    const int user = word & 0x7FFF;
    return user < VIBRATION_PAD_USERS ? user : -1;
}

} // namespace

VIBRATION_PadFunctions VIBRATION_PadFunctions::BuiltIn()
{
    VIBRATION_PadFunctions f;
    f.isConnected = [](int u) { return platform::pad::IsConnected(u); };
    f.setVibration = [](int u, std::uint16_t l, std::uint16_t r) { return platform::pad::SetVibration(u, l, r); };
    f.getVibration = [](int u, std::uint16_t& l, std::uint16_t& r) { return platform::pad::GetVibration(u, l, r); };
    f.resetVibration = [](int u) { platform::pad::ResetVibration(u); };
    return f;
}

void VIBRATION_setPadFunctions(VIBRATION_PadFunctions functions)
{
    g_functions = std::move(functions);
}

void VIBRATION_setHooks(VIBRATION_Hooks hooks)
{
    g_hooks = std::move(hooks);
}

void VIBRATION_init()
{
    for (PadEntry& p : g_pads)
        p = PadEntry {};
    const int count = INPUT_count();
    // Sized once from the current device list, so a device beyond this count has no entry until
    // init runs again. A negative count gives an empty list.
    g_effects.assign(std::size_t(count > 0 ? count : 0), -1);
    g_present = 0;
    for (int i = 0; i < count; ++i) {
        auto* d = static_cast<INPUT_Description*>(INPUT_getstate(i, INPUT_STATE_ABOUT));
        if (!d || !(d->caps & INPUT_CAPS_ATTACHED))
            continue;
        // Counts attached devices with or without force feedback, because
        // VIBRATION_rumbleForPlayer compares controllers against this number.
        ++g_present;
        if (!(d->caps & INPUT_CAPS_FORCEFEEDBACK) || !RUMBLE_prepareDevice(i))
            continue;
        // A steady sine on both axes at full gain; each rumble sets its
        // length and strength.
        RUMBLE_Params p {};
        p.type = RUMBLE_SINE;
        auto* periodic = reinterpret_cast<DIPERIODIC*>(p.typeParameters);
        // DirectInput gives periods in microseconds, so 50000 is 20 cycles a second.
        periodic->dwMagnitude = DI_FFNOMINALMAX;
        periodic->dwPeriod = 50000;
        p.duration = 200000;
        p.gain = 100;
        p.axes = 3;
        p.triggerButton = -1;
        const int slot = RUMBLE_create(i, p);
        if (slot < 0)
            continue;
        g_effects[std::size_t(i)] = slot;
        RUMBLE_download(slot);
        if (SwitchedOn(i))
            RUMBLE_start(slot);
    }
}

bool VIBRATION_rumble(std::int32_t c, std::int32_t level, std::int32_t duration)
{
    const int user = PadUser(c);
    // The setting is read on each call, so a change takes effect at the next rumble. Controller 2
    // reads OPTIONS/VIBRATION0.
    if (!SwitchedOn(c - 2))
        return false;
    if (user >= 0) {
        PadEntry& p = g_pads[user];
        // A new rumble replaces the one in progress; the times do not add up.
        p.start = Now();
        // Two clock ticks per fifteenth of a second: a duration of 15 is stored as 30.
        p.duration = 2 * duration;
        p.level = level;
        if (g_functions.setVibration)
            g_functions.setVibration(user, kFullSpeed, kFullSpeed);
        return true;
    }
    const std::int32_t device = c - 1;
    if (device >= 0 && std::size_t(device) < g_effects.size()) {
        const std::int32_t slot = g_effects[std::size_t(device)];
        if (slot >= 0) {
            // Converts fifteenths to microseconds: 15 gives 1000000. The product fits 32 bits up
            // to a duration of 4294.
            const std::int32_t micros = std::int32_t(std::uint32_t(duration) * 1000000u / 15u);
            const std::int32_t gain = std::int32_t(std::uint32_t(level) * 100u / 5u);
            RUMBLE_update(slot, RUMBLE_MODE_START, nullptr, &micros, &gain, nullptr, nullptr, nullptr);
        }
        // True says that the device is in the list, even if it has no effect to play.
        return true;
    }
    return false;
}

bool VIBRATION_rumbleForPlayer(std::int32_t player, std::int32_t level, float, std::int32_t duration)
{
    std::int32_t controller = 0;
    if (!g_hooks.localController || !g_hooks.localController(player, controller))
        return false;
    if (controller - 2 >= g_present)
        return false;
    return VIBRATION_rumble(controller - 2, level, duration);
}

void VIBRATION_update()
{
    const std::uint32_t now = Now();
    for (int u = 0; u < VIBRATION_PAD_USERS; ++u) {
        std::uint16_t left = 0, right = 0;
        // Pads whose motors stand still are skipped, so a finished fade costs nothing more: its
        // reset brings both speeds to zero. Without getVibration no pad is ever faded.
        if (!g_functions.getVibration || !g_functions.getVibration(u, left, right) || (left == 0 && right == 0))
            continue;
        PadEntry& p = g_pads[u];
        // With no duration the remaining time is zero or less. Below zero the pad is reset here,
        // at exactly zero VIBRATION_setMotors does it.
        if (!g_functions.isConnected || !g_functions.isConnected(u))
            p.duration = 0;
        if (g_hooks.paused && g_hooks.paused()) {
            ResetPad(u);
            // Dropping the duration means that the rumble does not resume after the pause.
            p.duration = 0;
            continue;
        }
        // Widened to 64 bits before subtracting so the difference cannot wrap. The absolute value
        // makes a start later than now count as elapsed time instead of lengthening the fade.
        const std::int64_t elapsed = std::llabs(std::int64_t(now) - std::int64_t(p.start));
        const std::int64_t remaining = std::int64_t(p.duration) - elapsed;
        if (remaining < 0)
            ResetPad(u);
        else
            VIBRATION_setMotors(u, std::int32_t(remaining));
    }
}

void VIBRATION_setMotors(int u, std::int32_t remaining)
{
    if (u < 0 || u >= VIBRATION_PAD_USERS)
        return;
    PadEntry const& p = g_pads[u];
    // A pad disconnected or reset between frames has no duration left.
    if (p.duration <= 0) {
        ResetPad(u);
        return;
    }
    // A share of the level's strength that shrinks with the time left, on top of the rest speed.
    // Level 6 with 30 of 30 ticks left gives 32767 + 32767 = 65534, with 15 left 16383 + 32767 =
    // 49150, and with none left 32767. The check above keeps the divisor positive.
    std::int64_t speed = std::int64_t(remaining) * (p.level * kRestSpeed / VIBRATION_MAX_LEVEL) / p.duration + kRestSpeed;
    if (speed > kFullSpeed)
        speed = kFullSpeed;
    // The update never passes a negative remaining time, but a direct caller can: level 6,
    // duration 30 and -31 remaining would give -1092.
    if (speed < 0)
        speed = 0;
    if (g_functions.setVibration)
        g_functions.setVibration(u, std::uint16_t(speed), std::uint16_t(speed));
}

std::int32_t VIBRATION_padDuration(int user)
{
    return user >= 0 && user < kPadEntries ? g_pads[user].duration : 0;
}

std::int32_t VIBRATION_padLevel(int user)
{
    return user >= 0 && user < kPadEntries ? g_pads[user].level : 0;
}

std::int32_t VIBRATION_effect(int device)
{
    return device >= 0 && std::size_t(device) < g_effects.size() ? g_effects[std::size_t(device)] : -1;
}

int VIBRATION_presentDevices()
{
    return g_present;
}
