// The controller list and the frame pump's input step on SDL's virtual
// game controllers.
#include "client/core/app/dxinput.h"
#include "platform/window/controllers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ControllerTest : public ::testing::Test {
protected:
    int Attach(char const* name)
    {
        const int id = platform::AttachVirtualController(name, 12);
        if (id >= 0)
            attached.push_back(id);
        return id;
    }
    void TearDown() override
    {
        for (int id : attached)
            platform::DetachVirtualController(id);
    }
    static std::vector<int> Pump(COBDxInput& input)
    {
        std::vector<int> keys;
        input.PumpInput([&keys](int code) { keys.push_back(code); });
        return keys;
    }
    std::vector<int> attached;
};

TEST_F(ControllerTest, ButtonsAndTriggersArriveAsKeyEvents)
{
    const int pad = Attach("Test Pad");
    ASSERT_GE(pad, 0) << "no virtual joysticks";
    COBDxInput input;
    ASSERT_TRUE(input.AttachDevice(COBDxInput::HashName("Test Pad")));
    EXPECT_TRUE(Pump(input).empty()); // nothing new yet

    platform::SetVirtualButton(pad, 3, true);
    EXPECT_EQ(Pump(input), std::vector<int> {3});
    EXPECT_TRUE(Pump(input).empty());
    // A held button is sent again whenever the device has new data.
    platform::SetVirtualAxis(pad, 0, 12000);
    EXPECT_EQ(Pump(input), std::vector<int> {3});
    platform::SetVirtualButton(pad, 3, false);
    platform::SetVirtualButton(pad, 11, true);
    EXPECT_EQ(Pump(input), std::vector<int> {11});
    platform::SetVirtualButton(pad, 11, false);
    Pump(input);

    // Both triggers give 6 only; the right one alone 7. A trigger axis
    // rests at its low end.
    platform::SetVirtualAxis(pad, 4, 30000);
    platform::SetVirtualAxis(pad, 5, 30000);
    EXPECT_EQ(Pump(input), std::vector<int> {6});
    platform::SetVirtualAxis(pad, 4, -32768);
    EXPECT_EQ(Pump(input), std::vector<int> {7});

    input.DetachDevice();
    EXPECT_FALSE(input.IsAttached());
    platform::SetVirtualButton(pad, 1, true);
    EXPECT_TRUE(Pump(input).empty());
}

TEST_F(ControllerTest, NamesHashesAndNumbers)
{
    ASSERT_GE(Attach("Twin Pad"), 0) << "no virtual joysticks";
    ASSERT_GE(Attach("Solo Pad"), 0);
    ASSERT_GE(Attach("Twin Pad"), 0);
    COBDxInput input;
    // The keyboard entry first, then the pads in SDL's order.
    ASSERT_GE(input.StartupNames().size(), 4u);
    EXPECT_EQ(input.StartupNames()[0], u"Keyboard");
    EXPECT_EQ(input.GetDeviceHash(2, true), COBDxInput::HashName("Keyboard"));
    // Two devices of one name: the first.
    const int twin = input.GetDeviceNumber(COBDxInput::HashName("Twin Pad"), true);
    const int solo = input.GetDeviceNumber(COBDxInput::HashName("Solo Pad"), false);
    EXPECT_LT(twin, solo);
    EXPECT_EQ(input.GetDeviceName(COBDxInput::HashName("Solo Pad"), false), u"Solo Pad");
    EXPECT_EQ(input.GetDeviceHash(1, false), 0u);
    EXPECT_EQ(input.GetDeviceHash(100, false), 0u);
    EXPECT_EQ(input.GetDeviceNumber(12345, false), 2);

    // Plugged in after start-up: absent from the filtered lists.
    ASSERT_GE(Attach("Late Pad"), 0);
    std::vector<std::u16string> all, filtered;
    input.EnumerateDevices(all, false);
    input.EnumerateDevices(filtered, true);
    EXPECT_NE(std::find(all.begin(), all.end(), u"Late Pad"), all.end());
    EXPECT_EQ(std::find(filtered.begin(), filtered.end(), u"Late Pad"), filtered.end());
    EXPECT_EQ(input.GetDeviceNumber(COBDxInput::HashName("Late Pad"), true), 2);
    EXPECT_EQ(input.GetDeviceName(COBDxInput::HashName("Late Pad"), false), u"");
}

TEST_F(ControllerTest, HashRuleAndFailedAttach)
{
    EXPECT_EQ(COBDxInput::HashName(""), 0u);
    EXPECT_EQ(COBDxInput::HashName("A"), 66u);          // 'A' + 1
    EXPECT_EQ(COBDxInput::HashName("AB"), 66u * 32 + 67);
    COBDxInput input;
    EXPECT_FALSE(input.AttachDevice(COBDxInput::HashName("No Such Pad")));
    EXPECT_FALSE(input.AttachDevice(COBDxInput::HashName("Keyboard")));
    EXPECT_FALSE(input.IsAttached());
    EXPECT_EQ(COBDxInput::Instance(), &input);
}

} // namespace

namespace {

TEST_F(ControllerTest, AKeyHandlerThatDetachesTheDeviceEndsThePump)
{
    const int pad = Attach("Capture Pad");
    ASSERT_GE(pad, 0) << "no virtual joysticks";
    COBDxInput input;
    ASSERT_TRUE(input.AttachDevice(COBDxInput::HashName("Capture Pad")));
    platform::SetVirtualButton(pad, 2, true);
    platform::SetVirtualButton(pad, 4, true);
    std::vector<int> keys;
    input.PumpInput([&](int code) {
        keys.push_back(code);
        input.DetachDevice();
    });
    EXPECT_EQ(keys, std::vector<int> {2});
    EXPECT_FALSE(input.IsAttached());
}

} // namespace
