#pragma once
// The user's option record: key bindings of the keyboard and mouse control
// schemes, pad buttons, camera, volumes, display, skin, chat and invitation
// preferences. Two instances live while the client runs: CSttOptions, the
// saved options, and CDynOptions, the live ones that screens edit (revert,
// change, commit). Both are read from the options file when created; a
// commit that changes something writes the file and sends message 118.
// Also the names of keys, pad buttons and key actions the key-setting
// screens show, and Windows key codes as DirectInput scan codes.
#include "client/core/framework/zsingleton.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What the options reach of the match bridge, the room and the panes; the
// defaults behave as if those were absent.
class IOptionsHost {
public:
    virtual ~IOptionsHost() = default;
    // The engine's input assigner: select a controller's profile by its
    // name in the system code page; false when it cannot.
    virtual bool SelectPadProfile(std::string const& name)
    {
        (void)name;
        return false;
    }
    // After SelectPadProfile: the first byte of the binding record of the
    // engine action that a logical action id stands for.
    virtual std::uint8_t EngineButton(int logicalAction)
    {
        (void)logicalAction;
        return 0;
    }
    // The local user's record in the room gets the controller number and,
    // when keyConfig >= 0, the key config and mouse flag. False when the
    // room has no record of the local user.
    virtual bool SetMyUserControls(int controller, int keyConfig, int mouse)
    {
        (void)controller;
        (void)keyConfig;
        (void)mouse;
        return false;
    }
    // The display modes (width, height) and the index of the current one;
    // false when the bridge offers none.
    virtual bool DisplayModes(std::vector<std::pair<int, int>>& modes, int& current)
    {
        (void)modes;
        (void)current;
        return false;
    }
    virtual void SelectDisplayMode(int index) { (void)index; }
    // An application event for the pane manager.
    virtual void PostAppEvent(int type, std::uint32_t value)
    {
        (void)type;
        (void)value;
    }
    // The engine network object's peer port; negative when it reports none.
    virtual int EnginePeerPort() { return -1; }
};
void SetOptionsHost(IOptionsHost* host);
IOptionsHost& GetOptionsHost();

constexpr int kKeySlots = 17;
constexpr int kPadSlots = 8;
constexpr WORD kOptionsMessage = 118;
constexpr WORD kControlSettingsMessage = 77;
// The option record's size inside messages: the three key blocks and the
// general fields.
constexpr std::size_t kOptionRecordSize = 139;

class COptionsImpl {
public:
    struct KeyBlock {
        std::uint8_t sets[2][kKeySlots];
        std::uint8_t switchLevel;
        std::uint32_t keyConfig;
    };
    struct PadBlock {
        std::uint8_t sets[2][kPadSlots];
        std::uint8_t switchLevel;
        std::uint32_t playerSwitch;
        std::uint32_t vibration;
        std::uint32_t keyConfig;
    };

    COptionsImpl() = default;
    virtual ~COptionsImpl() = default;
    COptionsImpl(COptionsImpl const&) = default;
    COptionsImpl& operator=(COptionsImpl const&) = default;

    virtual void Reset();
    // Both sets of a scheme to their default keys, switch level 4,
    // variant 0.
    void ResetKeyboardKeys();
    void ResetMouseKeys();
    // 0 or 1: that pad set's buttons; 2 or more: both sets and the other
    // pad fields.
    virtual void ResetPad(int which);
    virtual void ResetGeneral();
    // Keys without a name get their slot's default; the skin is clamped.
    virtual void Validate();

    // The record in messages (little-endian, kOptionRecordSize bytes).
    void WriteTo(std::vector<std::uint8_t>& out) const;
    // False (record unchanged) when fewer bytes remain than a record; else
    // `used` is the record's size.
    bool ReadFrom(std::uint8_t const* data, std::size_t size, std::size_t& used);

    // Keys, switch levels, pads, general fields, scheme and the chosen
    // device entry; the scheme name and the mouse flag are not compared.
    bool SameSettings(COptionsImpl const& other) const;

    KeyBlock keyboard {};
    KeyBlock mouse {};
    PadBlock pad {};
    std::uint32_t camera = 10;
    std::uint8_t matchOptions[2] = {50, 30};
    std::uint8_t expounder = 10, effect = 7, menu = 7;
    std::uint32_t resolutionWidth = 0, resolutionHeight = 0;
    std::uint32_t graphicDetail = 1;
    std::uint32_t controllerHash = 0;
    std::uint32_t skin = 0;
    std::uint32_t screen = 1;
    std::uint32_t gameChatMode = 0, inviteGame = 0, inviteChat = 0, viewMessage = 0;
    std::uint32_t playMode = 0, autoCureInjury = 0, autoFullCondition = 0;
    std::uint32_t chatFilters[5] = {0, 1, 0, 0, 0};
    std::uint8_t chatOption = 0;
    std::uint32_t clubChat = 1;
    std::u16string schemeName;
    std::uint32_t mouseFlag = 0;
    // 0 keyboard set 0, 1 keyboard set 1, 2 mouse, 3 pad set 0, 4 pad set 1.
    std::uint32_t controlScheme = 0;
    // The options screen's device entry (0 keyboard, 1 mouse, 2 and up a
    // game controller) and its text; neither is stored in the file.
    std::uint32_t controlDevice = 0;
    std::u16string controlDeviceName;
};

class CClientOptions : public COptionsImpl {
public:
    CClientOptions();
    ~CClientOptions() override;
    CClientOptions(CClientOptions const&) = delete;
    CClientOptions& operator=(CClientOptions const&) = delete;

    void ResetPad(int which) override;
    void ResetGeneral() override;
    void Validate() override;

    // Reads the options file in its read order, then validates.
    void Load();
    // Writes the options file in its write order and, with a connection,
    // sends message 118.
    void Save();
    // Saved record over the live one.
    static void RevertDynamic();
    // When the live record differs from the saved one, it becomes the
    // saved one, which is saved.
    static void CommitDynamic();
    // Pushes the record into the running client: the room's user, the
    // display mode, the sound volumes and the skin event.
    void Apply();
    // The record the server keeps for the user, taken at login into the
    // saved options; the live options (read from the file) replace it when
    // they differ, which saves them and sends them back as message 118; the
    // saved options are then applied. False (nothing changed) when fewer
    // bytes than a record are given.
    static bool TakeServerRecord(std::uint8_t const* data, std::size_t size, std::size_t& used);
    // Binding a key already in use swaps the two slots.
    void SetKeyboardKey(int set, int slot, std::uint8_t key);
    void SetMouseKey(int set, int slot, std::uint8_t key);
    void SetPadButton(int set, int slot, std::uint8_t button);
    // A pad set with two equal buttons is restored from the engine.
    void CheckPadButtons();
    // Message 77: address, peer port, controller and key config.
    void SendControlSettings();
    // The key config and mouse flag the controller number selects; false
    // when the scheme and the controller do not go together.
    bool ChosenKeyConfig(int controller, int& keyConfig, int& mouse) const;

    COptionsImpl& Record() { return *this; }

private:
    std::uint8_t EnginePadButton(int set, int slot, bool selectProfile, bool& selected);
};

class CSttOptions final : public CClientOptions, public TSingleton<CSttOptions> {
public:
    using TSingleton<CSttOptions>::GetInstance;
    using TSingleton<CSttOptions>::Instance;
};

class CDynOptions final : public CClientOptions, public TSingleton<CDynOptions> {
public:
    using TSingleton<CDynOptions>::GetInstance;
    using TSingleton<CDynOptions>::Instance;
};

// The options file: the region folder code and "2.ini" in the user's
// configuration folder.
std::u16string OptionsFilePath(int nation);
std::u16string OptionsFilePath();

// The name a key shows; empty marks a key that cannot be bound.
std::u16string GetKeyName(int key);
std::u16string GetPadButtonName(int button);
// Empty for a set above 1 or a slot outside the list.
std::u16string GetKeyActionName(int set, int slot, bool pad);
// The DirectInput scan code of the same physical key; 0 for others.
int VirtualKeyToScanCode(int key);
// The local address of the server connection, else the first IPv4 address
// of the host's own name, as the resolver stores it (network order in
// memory); -1 when there is none.
std::int32_t GetLocalIPv4();
// The folder before the last backslash and the name after it.
void SplitPath(std::u16string const& path, std::u16string& folder, std::u16string& name);

// The defaults of a keyboard-scheme and a mouse-scheme key set.
extern std::uint8_t const kDefaultKeyboardKeys[kKeySlots];
extern std::uint8_t const kDefaultMouseKeys[kKeySlots];
