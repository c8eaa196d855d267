/*
 * Lists the attached controllers, identifies each by a hash of its name, and turns the input of
 * the one attached device into button numbers for a callback. The constructor records the names
 * present at startup; later refreshes keep only devices whose names are among them. The lookup
 * methods share m_currentNames and rebuild it only when asked to refresh, while AttachDevice
 * always enumerates afresh. PumpInput does nothing until AttachDevice has succeeded.
 */
#include "client/core/app/dxinput.h"

#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "platform/base/codepage.h"
#include "platform/base/utf.h"
#include "platform/window/controllers.h"

namespace {

// Points to the object constructed last, and is null once that object is gone, even if an earlier
// one still exists.
COBDxInput* g_instance = nullptr;

// A button's number above 127 cannot be bound; the device state has 128.
constexpr int kButtons = 128;

// The attached devices with their names as the lists show them: the wide
// name and the system-code-page form that is hashed.
struct SDevice {
    platform::SControllerDevice device;
    std::u16string wide;
    std::string system;
};

std::vector<SDevice> ListDevices()
{
    std::vector<SDevice> list;
    for (platform::SControllerDevice const& d : platform::EnumerateControllers()) {
        SDevice s;
        s.device = d;
        s.wide = platform::Utf8ToUtf16(d.name);
        s.system = ToSystemCodePage(s.wide);
        // A keyboard whose product name is the Korean word for keyboard
        // shows as "Keyboard".
        if (s.wide == u"키보드") {
            // Both forms are replaced together, so the shown name and the name that is hashed stay
            // the same.
            s.wide = u"Keyboard";
            s.system = "Keyboard";
        }
        list.push_back(std::move(s));
    }
    return list;
}

} // namespace

std::string ToSystemCodePage(std::u16string const& text)
{
    // WideCharToMultiByte treats a zero length as an error, so empty text is answered here.
    if (text.empty())
        return {};
    // The first call only measures, the second fills the string. Since the length is passed
    // explicitly, no terminator is counted or written.
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    if (n <= 0)
        return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

COBDxInput::COBDxInput()
{
    g_instance = this;
    EnumerateDevices(m_startupNames, false);
    // Gives the lookups a list to work on before any refresh.
    m_currentNames = m_startupNames;
}

COBDxInput::~COBDxInput()
{
    DetachDevice();
    // A newer object may have taken over the pointer, and destroying an older one must not clear
    // it.
    if (g_instance == this)
        g_instance = nullptr;
}

COBDxInput* COBDxInput::Instance() { return g_instance; }

DWORD COBDxInput::HashName(std::string_view name)
{
    DWORD h = 0;
    // Unsigned arithmetic wraps at 32 bits. The cast keeps bytes above 127 from being added as
    // negative numbers. For "AB": 65 + 1 = 66, then 66 * 32 + 66 + 1 = 2179. An empty name gives
    // 0.
    for (char c : name)
        h = h * 32 + static_cast<std::uint8_t>(c) + 1;
    return h;
}

void COBDxInput::EnumerateDevices(std::vector<std::u16string>& names, bool filter)
{
    std::vector<std::u16string> found;
    for (SDevice const& d : ListDevices()) {
        GetClientServices().ShowControllerName(d.system);
        found.push_back(d.wide);
    }
    if (!filter) {
        names = std::move(found);
        return;
    }
    // With the filter on, names must not be m_startupNames itself, since clearing it would empty
    // the list that is searched below.
    names.clear();
    for (std::u16string const& name : found) {
        bool atStart = false;
        for (auto it = m_startupNames.rbegin(); it != m_startupNames.rend() && !atStart; ++it)
            atStart = *it == name;
        // The comparison uses the name as enumerated; only the stored copy is localized.
        if (atStart)
            names.push_back(GetClientServices().Localize(name));
    }
}

DWORD COBDxInput::GetDeviceHash(int number, bool refresh)
{
    if (refresh)
        EnumerateDevices(m_currentNames, true);
    // Device numbers start at 2, so number 2 is the first entry. Numbers outside the list give 0.
    const int index = number - 2;
    if (index < 0 || index >= static_cast<int>(m_currentNames.size()))
        return 0;
    return HashName(ToSystemCodePage(m_currentNames[static_cast<std::size_t>(index)]));
}

std::u16string COBDxInput::GetDeviceName(DWORD hash, bool refresh)
{
    if (refresh)
        EnumerateDevices(m_currentNames, true);
    // Devices with equal names have equal hashes, so the first one in the list answers for all of
    // them.
    for (std::u16string const& name : m_currentNames)
        if (HashName(ToSystemCodePage(name)) == hash)
            return name;
    return {};
}

int COBDxInput::GetDeviceNumber(DWORD hash, bool refresh)
{
    if (refresh)
        EnumerateDevices(m_currentNames, true);
    for (std::size_t i = 0; i < m_currentNames.size(); ++i)
        if (HashName(ToSystemCodePage(m_currentNames[i])) == hash)
            return static_cast<int>(i) + 2;
    // An unknown hash gives 2, which is also the number of the first entry.
    return 2;
}

bool COBDxInput::AttachDevice(DWORD hash)
{
    // The old device is released first, so after a failed attach no device is attached.
    DetachDevice();
    for (SDevice const& d : ListDevices()) {
        if (HashName(d.system) != hash)
            continue;
        // The keyboard entry has no joystick state to read.
        if (d.device.keyboard)
            return false;
        auto device = std::make_unique<platform::CControllerDevice>();
        if (!device->Open(d.device.instanceId)) {
            LogError("[COBDxInput::AttachDevice] cannot open %s", d.device.name.c_str());
            return false;
        }
        // Stored only after a successful Open, so a non-null m_device is always an opened one.
        m_device = std::move(device);
        return true;
    }
    return false;
}

void COBDxInput::DetachDevice() { m_device.reset(); }

bool COBDxInput::IsAttached() const { return m_device != nullptr; }

void COBDxInput::PumpInput(std::function<void(int)> const& keyDown)
{
    // A key handler may detach the device (a key row that took its button
    // ends the capture): the pump stops there.
    while (m_device && m_device->TakeNewInput()) {
        std::uint8_t buttons[kButtons];
        if (!m_device->ReadButtons(buttons))
            break;
        // Reports every button that is down in this state, not just those that changed since the
        // last one.
        for (int b = 0; b < kButtons; ++b)
            if (buttons[b] & 0x80) {
                keyDown(b);
                if (!m_device)
                    return;
            }
        std::uint8_t left = 0, right = 0;
        platform::ReadPadTriggers(left, right);
        // The triggers share the buttons' numbers and at most one is reported per pass: left gives
        // 6, right alone gives 7, and both together give 6.
        if (left != 0 || right != 0)
            keyDown(left != 0 ? 6 : 7);
    }
}
