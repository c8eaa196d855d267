#pragma once
// Game controllers on SDL's joystick enumeration: the one device list that
// the client's key bindings and the engine's input share. Attached
// keyboards come first, then the joysticks, as the bindings list them: SDL
// lists no keyboards, so one "Keyboard" entry stands for them.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct SControllerDevice {
    int instanceId = -1; // SDL's joystick instance id; -1 for the keyboard entry
    std::string name;    // product name, UTF-8
    bool keyboard = false;
};

// The keyboard entry, then the joysticks in SDL's order. Starts SDL's
// joystick subsystem on first use; without it only the keyboard is listed.
std::vector<SControllerDevice> EnumerateControllers();

// One opened joystick, read as a 128-button joystick state.
class CControllerDevice {
public:
    CControllerDevice() = default;
    ~CControllerDevice() { Close(); }
    CControllerDevice(CControllerDevice const&) = delete;
    CControllerDevice& operator=(CControllerDevice const&) = delete;

    // False when no attached joystick has that instance id.
    bool Open(int instanceId);
    void Close();
    bool IsOpen() const { return m_joystick != nullptr; }
    // True once for every change of any axis, button or hat since the last
    // call: SDL's new input for the device, as the notification event that
    // device data is waiting. False when the device was unplugged.
    bool TakeNewInput();
    // Bit 0x80 of a byte is set while that button is held; false when the
    // device is gone.
    bool ReadButtons(std::uint8_t buttons[128]);
    // Still plugged in (refreshes SDL's joystick state first).
    bool IsAttached();
    int NumAxes() const;
    int NumButtons() const;
    int NumHats() const;
    // SDL's raw values: axes -32768..32767, hats SDL_HAT_* bits (1 up,
    // 2 right, 4 down, 8 left); 0 outside the device's counts.
    int Axis(int axis) const;
    int Hat(int hat) const;
    bool Button(int button) const;
    // The device can rumble: the force feedback it offers.
    bool HasRumble() const;

private:
    void Snapshot(std::vector<int>& out) const;

    void* m_joystick = nullptr;
    std::vector<int> m_last;
};

// The triggers of the first game controller, 0 to 255 each; zeros when
// there is none.
void ReadPadTriggers(std::uint8_t& left, std::uint8_t& right);

// Tests: a virtual game controller (6 axes: left x/y, right x/y, left and
// right trigger; `buttons` buttons; one hat) with the given name and USB
// vendor and product ids; its instance id, or -1.
int AttachVirtualController(char const* name, int buttons, std::uint16_t vendor = 0, std::uint16_t product = 0);
void DetachVirtualController(int instanceId);
void SetVirtualButton(int instanceId, int button, bool pressed);
void SetVirtualAxis(int instanceId, int axis, std::int16_t value);
// `hatBits`: 1 up, 2 right, 4 down, 8 left, 0 centred.
void SetVirtualHat(int instanceId, int hat, std::uint8_t hatBits);

} // namespace platform
