// The controller assigner over a controller configuration parsed from
// text: its binding lists, the refused key codes, the file written back,
// and the slot table over this machine's devices.
#include "engine/bridge/inputassigner.h"

#include "engine/main/inputsetup.h"
#include "engine/main/packagemarshaller.h"
#include "engine/vectorui/flow/enginehelpers.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/platform/input/controlmapping.h"
#include "engine/platform/data/datafolder_testing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using GWC::DakInputAssigner;

// The kinds of the six device slots that the engine's slot cursor reads.
std::int32_t g_slotKinds[6];
std::int32_t SlotKind(int slot) { return g_slotKinds[slot]; }

const std::string kConfig = "PLATFORM=PC\r\n"
                            "[Keyboard|]\r\n"
                            "DEADZONES=0.2\r\n"
                            "1|0|2\r\n"
                            "203|16|2,205|17|2\r\n"
                            "57|8|2,30|0|2,44|3|2\r\n"
                            "[Generic|default]\r\n"
                            "DEADZONES=0.1\r\n"
                            "0|0|2\r\n"
                            "1|1|2\r\n"
                            "3|2|2\r\n"
                            "ENDOFFILE\r\n";

struct Assigner : ::testing::Test {
    EngineDataFolder folder;
    OrbaInput::ControllerConfig config;
    std::filesystem::path path;
    DakInputAssigner& a = DakInputAssigner::Instance();
    int kinds[6] = {1, 2, 1, 1, 1, 1};
    DeviceSlotIterator savedCursor = DEVICE_slotCursor();
    // The test's device kinds, walked by a cursor of the given filter kind.
    void Devices(const int (&k)[6], std::int32_t filterKind)
    {
        std::copy(k, k + 6, g_slotKinds);
        DEVICE_slotCursor().slotKind = &SlotKind;
        DEVICE_slotCursor().filterKind = filterKind;
    }
    void SetUp() override
    {
        Devices(kinds, 3);
        // The file is written through the engine's file system, in a
        // data folder of the test's own.
        ASSERT_TRUE(folder.Open("assigner"));
        path = std::filesystem::path(folder.Root()) / "input_user.ini";
        ASSERT_TRUE(config.Parse(kConfig.data(), kConfig.size()));
        config.SetPath("input_user.ini");
        a.ResetForTesting();
        DakInputAssigner::Hooks h;
        h.config = &config;
        a.SetHooks(h);
        OrbaInput::InitControllerSlotTables();
        for (auto& row : OrbaInput::g_activity)
            for (auto& s : row)
                s = OrbaInput::kAbsent;
    }
    void TearDown() override
    {
        a.ResetForTesting();
        folder.Close();
        DEVICE_slotCursor() = savedCursor;
    }
    std::string File() const
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Assigner, NoConfigurationAnswersNone)
{
    GWC::DakMappingOut out {};
    EXPECT_EQ(a.GetMappingCount(), 0);
    EXPECT_EQ(a.GetMapping(&out, 0)->notFound, 1);
    EXPECT_EQ(a.FindLogical(0), -1);
    const GWC::DakMappingIn m {30, {}, 0, 2, 0, {}};
    EXPECT_FALSE(a.SetMapping(0, &m)) << "nothing selected yet";
    DakInputAssigner::Hooks none;
    none.config = nullptr;
    a.SetHooks(none);
    OrbaInput::ControllerConfig* current = OrbaInput::ControllerConfig::Current();
    OrbaInput::ControllerConfig::SetCurrent(nullptr);
    EXPECT_FALSE(a.SelectDevice("Keyboard"));
    EXPECT_EQ(a.GetMappingCount(), 0);
    EXPECT_EQ(a.FindLogical(8), -1);
    OrbaInput::ControllerConfig::SetCurrent(current);
}

TEST_F(Assigner, TheSelectedConfigurationsListsAndAnUnknownNameTakesTheDefault)
{
    ASSERT_TRUE(a.SelectDevice("keyboard"));
    EXPECT_EQ(a.GetMappingCount(), 2) << "list 1";
    GWC::DakMappingOut out {};
    EXPECT_EQ(a.GetMapping(&out, 1)->value, 205);
    EXPECT_EQ(out.notFound, 0);
    EXPECT_EQ(a.GetAlternateMapping(&out, 2)->value, 44);
    EXPECT_EQ(a.GetAlternateMapping(&out, 3)->notFound, 1) << "at the list's end";
    EXPECT_EQ(a.GetMapping(&out, -1)->notFound, 1);
    EXPECT_EQ(a.FindLogical(0), 1) << "the first of list 2 with that logical control";
    EXPECT_EQ(a.FindLogical(9), -1);
    EXPECT_EQ(a.FindBindingByKey(44), 2);
    EXPECT_EQ(a.FindLogicalByName("57"), 0);
    EXPECT_EQ(a.FindLogicalByName("5x"), -1);
    ASSERT_TRUE(a.SelectDevice("Some Pad Nobody Knows"));
    EXPECT_EQ(a.GetMappingCount(), 1) << "the default section";
    EXPECT_EQ(a.GetAlternateMapping(&out, 0)->value, 3);
}

TEST_F(Assigner, ReservedKeysAreRefusedAndAChangeIsWrittenAtEveryCommit)
{
    ASSERT_TRUE(a.SelectDevice("Keyboard"));
    EXPECT_EQ(a.Commit(), 0) << "nothing changed";
    EXPECT_FALSE(std::filesystem::exists(path));
    for (std::uint8_t key : {50, 53, 54}) {
        const GWC::DakMappingIn m {key, {}, 3, 2, 0, {}};
        EXPECT_FALSE(a.SetMapping(2, &m)) << int(key);
    }
    EXPECT_FALSE(a.Changed());
    const GWC::DakMappingIn far {45, {}, 3, 2, 0, {}};
    EXPECT_FALSE(a.SetMapping(3, &far)) << "beyond list 2";
    const GWC::DakMappingIn m {45, {}, 3, 2, 0, {}};
    ASSERT_TRUE(a.SetMapping(2, &m));
    EXPECT_EQ(a.Commit(), 1);
    EXPECT_NE(File().find("57|8|2,30|0|2,45|3|2"), std::string::npos) << File();
    std::filesystem::remove(path);
    EXPECT_EQ(a.Commit(), 1) << "the flag stays set";
    EXPECT_TRUE(std::filesystem::exists(path));
}

// Devices at positions 0, 2, 3, 4, 5 are of kind 1; the walk of kind 1
// meets them in that order, and only this machine's present ones make a
// slot present. A slot not present answers -1 whatever it held.
TEST_F(Assigner, SlotsFollowThisMachinesPresentDevices)
{
    DakInputAssigner::Hooks h;
    h.config = &config;
    a.SetHooks(h);
    Devices(kinds, 1);
    OrbaInput::g_activity[0][0] = OrbaInput::kPresent;
    OrbaInput::g_activity[0][3] = OrbaInput::kPresent;
    OrbaInput::g_activity[0][5] = OrbaInput::kPresent; // the walk's fifth: no slot
    OrbaInput::g_activity[1][2] = OrbaInput::kPresent; // another machine's
    EXPECT_EQ(a.CountAssignable(), 2);
    EXPECT_EQ(a.GetAssignment(1), -1) << "position 2 is absent here";
    a.Assign(2, 3);
    EXPECT_EQ(a.GetAssignment(2), 3);
    EXPECT_EQ(OrbaInput::g_controllerSlots.side[0][3], 3);
    a.Assign(1, 4);
    EXPECT_EQ(OrbaInput::g_controllerSlots.side[0][2], OrbaInput::kNoSide) << "a slot not present takes nothing";
    OrbaInput::g_activity[0][3] = OrbaInput::kAbsent;
    EXPECT_EQ(a.CountAssignable(), 1);
    EXPECT_EQ(a.GetAssignment(2), -1) << "held 3, no longer present";
    EXPECT_EQ(a.GetAssignment(4), -1);
    EXPECT_EQ(a.GetAssignment(-1), -1);
}

// The input start makes the engine's slot cursor over its device manager
// with filter kind 2: the assigner meets the pad slots only (the keyboard
// pad and the three pads, positions 2 to 5), never the keyboard or mouse.
TEST_F(Assigner, TheInputStartsCursorWalksThePadsOnly)
{
    DEVICE_slotCursor() = DeviceSlotIterator();
    MAIN_initInput();
    ASSERT_NE(MAIN_deviceManager(), nullptr);
    EXPECT_EQ(DEVICE_slotCursor().filterKind, 2);
    OrbaInput::g_activity[0][0] = OrbaInput::kPresent; // the keyboard
    OrbaInput::g_activity[0][1] = OrbaInput::kPresent; // the mouse
    EXPECT_EQ(a.CountAssignable(), 0);
    OrbaInput::g_activity[0][3] = OrbaInput::kPresent;
    EXPECT_EQ(a.CountAssignable(), 1);
    a.Assign(1, 7);
    EXPECT_EQ(OrbaInput::g_controllerSlots.side[0][3], 7) << "slot 1 is the second pad slot, position 3";
    EXPECT_EQ(OrbaInput::g_controllerSlots.side[0][1], OrbaInput::kNoSide);
    MAIN_shutdownFrontEndInput();
}

// The first frame with buffered input resets the assignment once; a LAN
// game's four users write nothing past the four slots.
TEST_F(Assigner, TheFirstBufferedFrameResetsTheAssignmentOnce)
{
    for (int users : {1, 2, 4}) {
        a.ResetForTesting();
        DakInputAssigner::Hooks h;
        h.config = &config;
        Devices({1, 1, 1, 1, 1, 1}, 3);
        h.localUsers = [users] { return users; };
        a.SetHooks(h);
        for (auto& row : OrbaInput::g_activity)
            for (auto& s : row)
                s = OrbaInput::kPresent;
        EXPECT_EQ(a.CountAssignable(), 4);
        a.Assign(0, 5);
        a.FrameUpdate(0);
        EXPECT_EQ(a.GetState(), 0) << users;
        EXPECT_EQ(a.GetAssignment(0), 5) << "no buffered input: no reset";
        a.FrameUpdate(2);
        EXPECT_EQ(a.GetState(), 1);
        EXPECT_TRUE(a.IsActive());
        EXPECT_EQ(a.GetAssignment(0), -1) << "every slot cleared, none present";
        EXPECT_EQ(OrbaInput::g_controllerSlots.side[0][0], OrbaInput::kNoSide);
        a.CountAssignable();
        a.Assign(0, 5);
        a.FrameUpdate(0);
        a.FrameUpdate(3);
        EXPECT_EQ(a.GetAssignment(0), 5) << users << ": the reset runs at the first buffered frame only";
    }
}

// The users of the assignment's reset: a LAN game (the front end's
// "IS_PC_LAN_GAME") has four; without it and without the core's peer
// service, one.
TEST_F(Assigner, ALanGameHasFourLocalUsers)
{
    a.ResetForTesting();
    GuiDazuriFlags& f = GuiDazuri();
    const GuiDazuriFlags saved = f;
    f.pcLan = true;
    EXPECT_EQ(a.LocalUsers(), 4);
    f.pcLan = false;
    EXPECT_EQ(a.LocalUsers(), 1);
    f = saved;
}

} // namespace

// The client's frame polls the devices into the marshaller and takes the
// frame's input out at its end, so nothing builds up between frames; while
// the match's lockstep owns the queues it neither polls nor consumes.
TEST_F(Assigner, AClientFramePollsAndConsumesOutsideTheLockstepOnly)
{
    InputSystem::InputMarshaller m;
    InputSystem::InputMarshaller::Install(&m);
    bool lockstep = false;
    DakInputAssigner::Hooks h;
    h.config = &config;
    h.localUsers = [] { return 1; };
    h.lockstep = [&lockstep] { return lockstep; };
    a.SetHooks(h);
    lockstep = true;
    a.BeginClientFrame();
    EXPECT_EQ(m.SmallestQueueCount(), 0) << "no poll in lockstep";
    EXPECT_FALSE(a.IsActive());
    EXPECT_EQ(a.GetState(), 0);
    a.EndClientFrame();
    EXPECT_EQ(m.periodCounter, 0) << "nor a frame consumed";
    lockstep = false;
    for (int frame = 0; frame < 5; ++frame) {
        a.BeginClientFrame();
        EXPECT_EQ(m.SmallestQueueCount(), 1) << frame;
        EXPECT_TRUE(a.IsActive());
        EXPECT_EQ(a.GetState(), 1);
        a.EndClientFrame();
        EXPECT_EQ(m.SmallestQueueCount(), 0) << frame << ": the frame's package used up";
    }
    // Packages a match left in the queues (its lockstep) are counted, and
    // taken one a frame.
    lockstep = true;
    m.PollDevicesAndFetch();
    m.PollDevicesAndFetch();
    lockstep = false;
    a.BeginClientFrame();
    EXPECT_EQ(m.SmallestQueueCount(), 3);
    a.EndClientFrame();
    EXPECT_EQ(m.SmallestQueueCount(), 2);
    InputSystem::InputMarshaller::Install(nullptr);
}
