// Pad vibration: the settings that switch it off, the pad library pads'
// fade (on recorded pad functions and on a virtual controller through the
// platform's pad functions), disconnects, pauses and controllers outside
// the device list.
#include "engine/platform/input/vibration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/input/devicemanager.h"
#include "engine/platform/input/devicemanager_testing.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/sys/devinput.h"
#include "platform/window/controllers.h"
#include "platform/window/padlib.h"

namespace {

// Slot 2's poller is pad library user 0, slot 3's user 1.
class PadLibraryDevices : public OrbaInput::NamedTestDevices {
public:
    PadLibraryDevices() : NamedTestDevices("Keyboard pad", "Pad", "Pad 4", "Pad 5")
    {
        for (int s : {2, 3}) {
            // Works on a copy of the poller's info, which has to be handed back through
            // SetDeviceInfo. Slot 3 ends up with the flag and user number 1.
            InputSystem::DevicePollerInfo info = GetPoller(s)->Info();
            info.slotId = OrbaInput::kPadLibrarySlotFlag | (s - 2);
            SetDeviceInfo(s, info);
        }
    }
};

// Stands in for the pad library and closes the loop that the fade depends on: the speed last set
// is what getVibration reports to the next update. The functions it hands out capture this object,
// so they must be replaced before it is destroyed.
struct FakePads {
    bool connected[4] = {true, true, true, true};
    bool getMissing = false;
    std::uint16_t speed[4] = {};
    std::vector<std::string> calls;
    VIBRATION_PadFunctions Functions()
    {
        VIBRATION_PadFunctions f;
        f.isConnected = [this](int u) { return connected[u]; };
        // Keeps the left speed alone. A disconnected pad still records the call but reports
        // failure.
        f.setVibration = [this](int u, std::uint16_t l, std::uint16_t) {
            speed[u] = l;
            calls.push_back("set " + std::to_string(u) + " " + std::to_string(l));
            return connected[u];
        };
        // Read when Functions() runs, so a test that changes getMissing must install the functions
        // again.
        if (!getMissing)
            f.getVibration = [this](int u, std::uint16_t& l, std::uint16_t& r) {
                l = r = speed[u];
                return true;
            };
        f.resetVibration = [this](int u) {
            speed[u] = 0;
            calls.push_back("reset " + std::to_string(u));
        };
        return f;
    }
};

// Gives each test a clock, a pause flag and pads that it controls through plain members. The hooks
// read those members at every call, so changing one is enough to affect the next update.
class Vibration : public ::testing::Test {
protected:
    void SetUp() override
    {
        INPUT_shutdown();
        VIBRATION_setPadFunctions(pads.Functions());
        VIBRATION_Hooks h;
        h.devices = [this] { return &devices; };
        h.paused = [this] { return paused; };
        h.now = [this] { return now; };
        // Player 7 alone counts as local, with controller 4.
        h.localController = [](std::int32_t player, std::int32_t& id) {
            id = 4;
            return player == 7;
        };
        VIBRATION_setHooks(h);
        // Also clears the pad entries that an earlier test left behind.
        VIBRATION_init();
        SETTINGS_setInt("OPTIONS/VIBRATION0", 1);
    }
    void TearDown() override
    {
        // The installed functions and hooks refer to members of this fixture, so both are replaced
        // before the members go away.
        VIBRATION_setPadFunctions(VIBRATION_PadFunctions::BuiltIn());
        VIBRATION_setHooks({});
    }
    TestSettingsStore store;
    PadLibraryDevices devices;
    FakePads pads;
    bool paused = false;
    std::uint32_t now = 100;
};

TEST_F(Vibration, TheSettingSwitchesItOffAndIsOffWhenMissing)
{
    SETTINGS_setInt("OPTIONS/VIBRATION0", 0);
    EXPECT_FALSE(VIBRATION_rumble(2, 6, 15));
    // The setting is checked before the motors are touched, so a refused rumble leaves no call
    // behind.
    EXPECT_TRUE(pads.calls.empty());
    EXPECT_FALSE(VIBRATION_rumble(3, 6, 15)) << "OPTIONS/VIBRATION1 missing";
    SETTINGS_setInt("OPTIONS/VIBRATION0", 1);
    EXPECT_TRUE(VIBRATION_rumble(2, 6, 15));
    EXPECT_EQ(pads.calls, std::vector<std::string>({"set 0 65535"}));
}

TEST_F(Vibration, LevelSixForFifteenFallsFromFullSpeedTo32767AndStops)
{
    ASSERT_TRUE(VIBRATION_rumble(2, 6, 15));
    // The duration is doubled into clock ticks, hence 31 updates until the time runs out and one
    // more to see the reset.
    EXPECT_EQ(VIBRATION_padDuration(0), 30);
    EXPECT_EQ(pads.speed[0], 65535);
    std::vector<int> speeds;
    for (int t = 0; t <= 31; ++t) {
        now = 100 + std::uint32_t(t);
        VIBRATION_update();
        speeds.push_back(pads.speed[0]);
    }
    // The rumble itself sets 65535. The first update, at the same tick, already uses the formula:
    // 32767 + 32767.
    EXPECT_EQ(speeds[0], 65534);
    EXPECT_EQ(speeds[15], 15 * 32767 / 30 + 32767);
    EXPECT_EQ(speeds[30], 32767);
    EXPECT_EQ(speeds[31], 0) << "reset once the time is up";
    // Each tick takes off about 1092, which is 32767 / 30. The drop to zero at tick 31 is a reset
    // and is left out of this check.
    for (int t = 1; t <= 30; ++t)
        EXPECT_LT(speeds[t], speeds[t - 1]) << t;
    EXPECT_EQ(pads.calls.back(), "reset 0");
    // A lower level starts lower.
    ASSERT_TRUE(VIBRATION_rumble(2, 3, 15));
    now = 200;
    // Restarts the rumble at the new time, so the update below sees all 30 ticks left.
    ASSERT_TRUE(VIBRATION_rumble(2, 3, 15));
    VIBRATION_update();
    // Level 3 contributes 16383 at the start, giving 49150.
    EXPECT_EQ(pads.speed[0], 30 * (3 * 32767 / 6) / 30 + 32767);
}

TEST_F(Vibration, ADisconnectedPadLosesItsDurationAndItsMotorsAreReset)
{
    ASSERT_TRUE(VIBRATION_rumble(2, 6, 15));
    // The recorded speed is still 65535, so the update does not skip the pad as silent. No time
    // has passed either, which leaves exactly zero remaining and sends the reset through
    // VIBRATION_setMotors.
    pads.connected[0] = false;
    VIBRATION_update();
    EXPECT_EQ(VIBRATION_padDuration(0), 0);
    EXPECT_EQ(pads.speed[0], 0);
    // No duration left: the motors are reset, with no division by it.
    pads.speed[0] = 40000;
    VIBRATION_setMotors(0, 0);
    EXPECT_EQ(pads.speed[0], 0);
    EXPECT_EQ(pads.calls.back(), "reset 0");
}

TEST_F(Vibration, APauseResetsTheMotors)
{
    ASSERT_TRUE(VIBRATION_rumble(2, 6, 15));
    paused = true;
    // 28 of the 30 ticks are left, so the reset comes from the pause and not from the time running
    // out.
    now += 2;
    VIBRATION_update();
    EXPECT_EQ(pads.speed[0], 0);
    EXPECT_EQ(VIBRATION_padDuration(0), 0);
    EXPECT_EQ(pads.calls.back(), "reset 0");
}

TEST_F(Vibration, PadFunctionsThatFailOrLackGetVibrationLeaveThePadAlone)
{
    pads.getMissing = true;
    // Installs a set without getVibration, since the one from SetUp has it.
    VIBRATION_setPadFunctions(pads.Functions());
    ASSERT_TRUE(VIBRATION_rumble(2, 6, 15));
    now += 5;
    VIBRATION_update();
    // The update cannot read the motors and skips the pad, so the rumble's own call stays the only
    // one.
    EXPECT_EQ(pads.calls, std::vector<std::string>({"set 0 65535"}));
}

TEST_F(Vibration, ControllersOutsideTheDevicesAndPlayersOfOtherMachines)
{
    // Controllers 4 and 0 read these two settings. With both on, a refusal has to come from the
    // device lookup: they stand for devices 3 and -1.
    SETTINGS_setInt("OPTIONS/VIBRATION2", 1);
    SETTINGS_setInt("OPTIONS/VIBRATION-2", 1);
    // Slot 4 is no pad library pad, and device 3 is not in the list.
    EXPECT_FALSE(VIBRATION_rumble(4, 6, 15));
    EXPECT_FALSE(VIBRATION_rumble(0, 6, 15));
    EXPECT_EQ(VIBRATION_effect(3), -1);
    // A player of another machine; one whose controller lies past the
    // present devices (none here).
    EXPECT_FALSE(VIBRATION_rumbleForPlayer(3, 6, 0.0f, 15));
    // The hook accepts player 7 and names controller 4; 4 - 2 = 2 is not below the count of zero
    // present devices.
    EXPECT_FALSE(VIBRATION_rumbleForPlayer(7, 6, 0.0f, 15));
    EXPECT_TRUE(pads.calls.empty());
}

// The platform's pad functions on a virtual controller of the Xbox class:
// the speeds they report follow the fade.
TEST_F(Vibration, AVirtualPadsReportedSpeedsFollowTheFade)
{
    const int id = platform::AttachVirtualController("Virtual X", 11, 0x045E, 0x028E);
    ASSERT_GE(id, 0);
    if (!platform::pad::IsConnected(0)) {
        // Detached before skipping, so the controller does not stay attached for later tests.
        platform::DetachVirtualController(id);
        GTEST_SKIP() << "SDL does not class the virtual pad as Xbox";
    }
    // Replaces the recorded functions from SetUp, while the clock and the devices stay the
    // fixture's.
    VIBRATION_setPadFunctions(VIBRATION_PadFunctions::BuiltIn());
    ASSERT_TRUE(VIBRATION_rumble(2, 6, 15));
    std::uint16_t left = 0, right = 0;
    ASSERT_TRUE(platform::pad::GetVibration(0, left, right));
    EXPECT_EQ(left, 65535);
    std::vector<int> seen;
    for (int t = 0; t <= 31; ++t) {
        now = 100 + std::uint32_t(t);
        VIBRATION_update();
        platform::pad::GetVibration(0, left, right);
        // The fade drives both motors at one speed.
        EXPECT_EQ(left, right);
        seen.push_back(left);
    }
    EXPECT_EQ(seen[0], 65534);
    EXPECT_EQ(seen[30], 32767);
    EXPECT_EQ(seen[31], 0);
    platform::DetachVirtualController(id);
}

} // namespace
