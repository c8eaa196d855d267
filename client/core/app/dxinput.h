#pragma once
// COBDxInput: the attached keyboards and game controllers by product name,
// each identified by a hash of its name, for the controls options; while the
// options wait for a pad button the chosen controller is attached and the
// frame pump turns its pressed buttons, and the pad's triggers, into key
// events.
#include "platform/base/wintypes.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class CControllerDevice;
}

class COBDxInput {
public:
    // Fills the start-up device names.
    COBDxInput();
    ~COBDxInput();
    COBDxInput(COBDxInput const&) = delete;
    COBDxInput& operator=(COBDxInput const&) = delete;
    // The process-wide instance between construction and destruction.
    static COBDxInput* Instance();

    // Keyboards, then game controllers; each name is shown to the engine's
    // input assigner. With the filter, only names among the start-up
    // names, localized, in the start-up order from the last backwards.
    void EnumerateDevices(std::vector<std::u16string>& names, bool filter);
    // Device numbers start at 2: number n is entry n - 2 of the current
    // names. 0 when out of range.
    DWORD GetDeviceHash(int number, bool refresh);
    // Empty when no current name has the hash.
    std::u16string GetDeviceName(DWORD hash, bool refresh);
    // 2 when no current name has the hash.
    int GetDeviceNumber(DWORD hash, bool refresh);
    // The first attached device whose name has the hash; true when found
    // and opened. A failed attach leaves nothing attached.
    bool AttachDevice(DWORD hash);
    void DetachDevice();
    bool IsAttached() const;

    // The frame pump's input step: while the attached device has new
    // input, a key-down with the button's number for each pressed button,
    // then 6 (left trigger) or 7 (right trigger) when the pad's triggers
    // are pressed.
    void PumpInput(std::function<void(int keyCode)> const& keyDown);

    // h = h * 32 + c + 1 over the bytes of the name in the system code page.
    static DWORD HashName(std::string_view systemCodePageName);

    std::vector<std::u16string> const& StartupNames() const { return m_startupNames; }

private:
    std::vector<std::u16string> m_currentNames;
    std::vector<std::u16string> m_startupNames;
    std::unique_ptr<platform::CControllerDevice> m_device;
};

// A wide text in the system code page.
std::string ToSystemCodePage(std::u16string const& text);
