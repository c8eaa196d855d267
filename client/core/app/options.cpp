/*
 * Holds the player's key bindings and settings and moves them between the options file, the server
 * record, the engine host and the sound manager. Building a CClientOptions sets the defaults, then
 * lays the file's values over them; saving writes the file and sends the same settings as a packed
 * record when there is a connection. Two shared instances work together: CDynOptions is the live
 * copy and CSttOptions the saved one, and committing copies live to saved when they differ. The
 * file and the record do not carry the same fields: resolution and graphic detail are only in the
 * file, chat filters and control scheme only in the record.
 */
#include "client/core/app/options.h"

#include "client/core/app/dxinput.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/services.h"
#include "client/core/app/soundman.h"
#include "platform/base/codepage.h"
#include "platform/base/utf.h"
#include "platform/net/winsock_api.h"
#include "platform/paths/paths.h"
#include "platform/profile/profile.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstring>

namespace {

IOptionsHost g_defaultHost;
// Not owned. While it is null, GetOptionsHost answers with the default host, so callers need no
// null check.
IOptionsHost* g_host = nullptr;

constexpr std::uint8_t Num(int n) { return static_cast<std::uint8_t>(VK_NUMPAD0 + n); }

// Logical engine actions of pad slots 0 to 7, per pad set.
constexpr int kPadActions[2][kPadSlots] = {{2, 0, 3, 1, 13, 10, 14, 11}, {2, 0, 1, 3, 13, 10, 14, 11}};

char16_t const* const kKeyboardNames[kKeySlots] = {
    u"KeyPass", u"KeyThrough", u"KeyCross", u"KeyShoot", u"KeyRush", u"KeyRushStart", u"KeySpeed", u"KeyCancel",
    u"keyCA", u"KeyMR", u"KeyWP", u"KeyBO", u"KeyAO", u"KeyLeft", u"KeyRight", u"KeyUp", u"KeyDown"};
// Slots 8 to 12 have no name in the second set. A loop over this table must leave them out, as the
// slot lists in Load and Save do.
char16_t const* const kNewKeyboardNames[kKeySlots] = {
    u"NewKeyPass", u"NewKeyThrough", u"NewKeyCross", u"NewKeyShoot", u"NewKeyRush", u"NewKeyRushStart",
    u"NewKeySpeed", u"NewKeyCancel", nullptr, nullptr, nullptr, nullptr, nullptr, u"NewKeyLeft", u"NewKeyRight",
    u"NewKeyUp", u"NewKeyDown"};
char16_t const* const kPadNames[kPadSlots] = {u"PadPass", u"PadThrough", u"PadCross", u"PadShoot",
                                              u"PadRush", u"PadRushStart", u"PadSpeed", u"PadCancel"};
char16_t const* const kNewPadNames[kPadSlots] = {u"NewPadPass", u"NewPadThrough", u"NewPadCross",
                                                 u"NewPadShoot", u"NewPadRush", u"NewPadRushStart",
                                                 u"NewPadSpeed", u"NewPadCancel"};
// Mouse-scheme slots 6 to 13.
char16_t const* const kMouseNames[8] = {u"MouseRushStart", u"MouseSpeed", u"MouseCancel", u"MouseCA",
                                        u"MouseMR", u"MouseWP", u"MouseBO", u"MouseAO"};
// Save fills these from keyboard slots 8 to 12 of the first set.
char16_t const* const kPadTacticNames[5] = {u"PadkeyCA", u"PadKeyMR", u"PadKeyWP", u"PadKeyBO", u"PadKeyAO"};

constexpr char16_t kSection[] = u"options";

// A decimal value: signed after a leading '-', else unsigned; what does not
// start with a number reads as 0, as the profile's number reader does.
std::uint32_t ParseValue(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && text[i] == u'-') {
        negative = true;
        ++i;
    }
    // Unsigned arithmetic wraps on overflow, so an overlong number gives some value but no
    // undefined behaviour. Reading ends at the first character that is no digit: "12abc" gives 12.
    std::uint32_t v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        v = v * 10 + static_cast<std::uint32_t>(text[i] - u'0');
    // The wrap makes large values survive a round trip. Save writes 4000000000 through a signed
    // 32-bit number as "-294967296", and 0 - 294967296 is 4000000000 again.
    return negative ? 0u - v : v;
}

std::u16string Decimal(std::int32_t v) { return platform::Utf8ToUtf16(std::to_string(v)); }

// Typed access to the options section of one profile file. Reads and writes go through the same
// profile writer, and nothing written is stored before Commit.
class CIniFile {
public:
    CIniFile() : m_path(OptionsFilePath()), m_writer(m_path) {}
    // The file is read once, when the object is made.
    std::uint32_t Value(char16_t const* key, std::uint32_t fallback) const
    {
        std::u16string value;
        if (!m_writer.Get(kSection, key, value))
            return fallback;
        // The value buffer of the profile reader: 255 characters, the
        // terminator included.
        value.resize(std::min<std::size_t>(value.size(), 254));
        return ParseValue(value);
    }
    // The field's present value is the fallback, so a missing key leaves it as it was; defaults
    // must therefore be set before reading. The result is cut to its low byte: 300 in the file
    // becomes 44.
    void Read(char16_t const* key, std::uint8_t& field) const { field = static_cast<std::uint8_t>(Value(key, field)); }
    void Read(char16_t const* key, std::uint32_t& field) const { field = Value(key, field); }
    // Writes are collected and stored together by Commit, in their order.
    void Write(char16_t const* key, std::int32_t value) { m_writer.Set(kSection, key, Decimal(value)); }
    void Commit()
    {
        // A failed write is logged and not reported to the caller, so Save still goes on to send
        // the record.
        if (!m_writer.Commit())
            LogError("[Options] cannot write %s", platform::Utf16ToUtf8(m_path).c_str());
    }

private:
    // Must stay declared before m_writer, which is constructed from it: members are built in the
    // order of declaration.
    std::u16string m_path;
    platform::CProfileWriter m_writer;
};

// The controller list: absent before the DirectInput wrapper exists.
int ControllerNumber(std::uint32_t hash)
{
    COBDxInput* input = COBDxInput::Instance();
    // Without the wrapper the answer is 2, which the code below treats as "no pad chosen".
    return input ? input->GetDeviceNumber(hash, true) : 2;
}
std::uint32_t ControllerHash(int number, bool refresh)
{
    COBDxInput* input = COBDxInput::Instance();
    return input ? input->GetDeviceHash(number, refresh) : 0;
}

// Low byte first, whatever the machine's own order: 7299 (0x1C83) goes out as 83 1C 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// The top byte is widened to unsigned before its shift; as a plain int, a value of 128 or more
// would be shifted into the sign bit.
std::uint32_t GetU32(std::uint8_t const* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }

// Emits 40 bytes: two sets of 17 keys, the switch level, one padding byte and the four bytes of
// keyConfig. ReadKeyBlock relies on exactly these offsets.
void WriteKeyBlock(std::vector<std::uint8_t>& out, COptionsImpl::KeyBlock const& b)
{
    out.insert(out.end(), b.sets[0], b.sets[0] + kKeySlots);
    out.insert(out.end(), b.sets[1], b.sets[1] + kKeySlots);
    out.push_back(b.switchLevel);
    out.push_back(0); // padding of the in-memory layout
    PutU32(out, b.keyConfig);
}

// Mirrors WriteKeyBlock: the level is at 34, the padding at 35 is skipped and keyConfig starts at
// 36. It checks no length, so the caller must have 40 bytes ready; the returned pointer is just
// past them.
std::uint8_t const* ReadKeyBlock(std::uint8_t const* p, COptionsImpl::KeyBlock& b)
{
    std::memcpy(b.sets[0], p, kKeySlots);
    std::memcpy(b.sets[1], p + kKeySlots, kKeySlots);
    b.switchLevel = p[34];
    b.keyConfig = GetU32(p + 36);
    return p + 40;
}

// Binds a key by swapping, so that no two slots end up sharing it. With S in slot 0 and W in slot
// 1, binding W to slot 0 leaves W in slot 0 and S in slot 1. A slot outside the array is ignored.
template <std::size_t N>
void SwapBind(std::uint8_t (&set)[N], int slot, std::uint8_t key)
{
    if (slot < 0 || slot >= static_cast<int>(N))
        return;
    const std::uint8_t old = set[slot];
    for (std::uint8_t& k : set)
        if (k == key)
            k = old;
    // Has to follow the loop: set earlier, this slot would match the key as well and be turned
    // back to its old value.
    set[slot] = key;
}

} // namespace

std::uint8_t const kDefaultKeyboardKeys[kKeySlots] = {'S', 'W', 'A', 'D', 'E', 'Q', 'C', 'Z', Num(8),
                                                      Num(4), Num(6), Num(2), Num(5), VK_LEFT, VK_RIGHT, VK_UP,
                                                      VK_DOWN};
// A zero means that the slot has no key in the mouse scheme. Zero has no key name, so Validate
// replaces it with this same zero and the slot stays empty.
std::uint8_t const kDefaultMouseKeys[kKeySlots] = {0, 0, 0, 0, 0, 0, 'Q', 'C', 'Z',
                                                   Num(8), Num(4), Num(6), Num(2), Num(5), 0, 0, 0};

// The host is borrowed and must stay alive while it is set; nullptr brings back the default host.
void SetOptionsHost(IOptionsHost* host) { g_host = host; }
IOptionsHost& GetOptionsHost() { return g_host ? *g_host : g_defaultHost; }

std::u16string OptionsFilePath(int nation)
{
    // Nation 0 gives "DAK2.ini". A nation without a folder code gives plain "2.ini".
    return GetUserConfigFolder() + u"/" + GetRegionFolderCode(nation) + u"2.ini";
}
std::u16string OptionsFilePath() { return OptionsFilePath(GetNationCode()); }

// ---------------------------------------------------------------- COptionsImpl

namespace {
// `defaults` must point to at least kKeySlots bytes. Both sets start out equal.
void ResetKeyBlock(COptionsImpl::KeyBlock& b, std::uint8_t const* defaults)
{
    std::memcpy(b.sets[0], defaults, kKeySlots);
    std::memcpy(b.sets[1], defaults, kKeySlots);
    b.switchLevel = 4;
    b.keyConfig = 0;
}
} // namespace

void COptionsImpl::ResetKeyboardKeys() { ResetKeyBlock(keyboard, kDefaultKeyboardKeys); }
void COptionsImpl::ResetMouseKeys() { ResetKeyBlock(mouse, kDefaultMouseKeys); }

void COptionsImpl::Reset()
{
    ResetKeyboardKeys();
    ResetMouseKeys();
    // The record's own defaults: no controller list or engine profile.
    COptionsImpl::ResetPad(2);
    controlScheme = 0;
    // The qualified name keeps to the plain defaults even when the object is a CClientOptions,
    // whose own ResetGeneral asks the controller list for a hash.
    COptionsImpl::ResetGeneral();
    const std::uint32_t filters[5] = {0, 1, 0, 0, 0};
    // The copy takes its length from chatFilters, so the local array must have as many entries as
    // that field.
    std::memcpy(chatFilters, filters, sizeof chatFilters);
    chatOption = 0;
    clubChat = 1;
    schemeName.clear();
}

void COptionsImpl::ResetPad(int which)
{
    // 0 or 1 clears the buttons of that one set and leaves the shared pad fields alone. The value
    // 2 falls through and resets both sets together with the switch level and flags.
    if (which == 0 || which == 1) {
        std::memset(pad.sets[which], 0, kPadSlots);
        return;
    }
    std::memset(pad.sets, 0, sizeof pad.sets);
    pad.switchLevel = 4;
    pad.playerSwitch = pad.vibration = pad.keyConfig = 0;
}

void COptionsImpl::ResetGeneral()
{
    camera = 10;
    expounder = 10;
    effect = 7;
    menu = 7;
    // Zero stands for "not chosen yet": Apply replaces it with the size of the current display
    // mode.
    resolutionWidth = resolutionHeight = 0;
    graphicDetail = 1;
    controllerHash = 0;
    skin = 0;
    screen = 1;
    gameChatMode = inviteGame = inviteChat = 0;
    matchOptions[0] = 50;
    matchOptions[1] = 30;
    viewMessage = playMode = autoCureInjury = autoFullCondition = 0;
}

void COptionsImpl::Validate()
{
    // A key counts as valid when GetKeyName has a name for it. Enter (13) has none, so 13 in
    // keyboard slot 0 is turned back into the default S. Pad buttons are not checked here.
    for (KeyBlock* b : {&keyboard, &mouse}) {
        std::uint8_t const* defaults = b == &keyboard ? kDefaultKeyboardKeys : kDefaultMouseKeys;
        for (auto& set : b->sets)
            for (int slot = 0; slot < kKeySlots; ++slot)
                if (GetKeyName(set[slot]).empty())
                    set[slot] = defaults[slot];
    }
    // The skin is compared as a signed number, so -1 from the file, held as 4294967295, becomes 0
    // and not 11. A value of 20 becomes 11.
    const auto s = static_cast<std::int32_t>(skin);
    skin = static_cast<std::uint32_t>(s < 0 ? 0 : s > 11 ? 11 : s);
}

// Decides whether CommitDynamic writes anything. A new setting has to be added here too, or a
// change to it alone is not saved. schemeName and mouseFlag are left out.
bool COptionsImpl::SameSettings(COptionsImpl const& o) const
{
    auto sameKeys = [](KeyBlock const& a, KeyBlock const& b) {
        return std::memcmp(a.sets, b.sets, sizeof a.sets) == 0 && a.switchLevel == b.switchLevel &&
               a.keyConfig == b.keyConfig;
    };
    return sameKeys(keyboard, o.keyboard) && sameKeys(mouse, o.mouse) &&
           std::memcmp(pad.sets, o.pad.sets, sizeof pad.sets) == 0 && pad.switchLevel == o.pad.switchLevel &&
           pad.playerSwitch == o.pad.playerSwitch && pad.vibration == o.pad.vibration &&
           pad.keyConfig == o.pad.keyConfig && camera == o.camera && matchOptions[0] == o.matchOptions[0] &&
           matchOptions[1] == o.matchOptions[1] && expounder == o.expounder && effect == o.effect &&
           menu == o.menu && resolutionWidth == o.resolutionWidth && resolutionHeight == o.resolutionHeight &&
           graphicDetail == o.graphicDetail && controllerHash == o.controllerHash && skin == o.skin &&
           screen == o.screen && gameChatMode == o.gameChatMode && inviteGame == o.inviteGame &&
           inviteChat == o.inviteChat && viewMessage == o.viewMessage && playMode == o.playMode &&
           autoCureInjury == o.autoCureInjury && autoFullCondition == o.autoFullCondition &&
           std::memcmp(chatFilters, o.chatFilters, sizeof chatFilters) == 0 && chatOption == o.chatOption &&
           clubChat == o.clubChat && controlScheme == o.controlScheme && controlDevice == o.controlDevice &&
           controlDeviceName == o.controlDeviceName;
}

// Appends the record in a fixed order that ReadFrom follows byte by byte, so the two must change
// together. With five chat filters the parts are 40 + 40 + 32 + 8 + 6 + 5 + 8 = 139 bytes.
void COptionsImpl::WriteTo(std::vector<std::uint8_t>& out) const
{
    WriteKeyBlock(out, keyboard);
    WriteKeyBlock(out, mouse);
    out.insert(out.end(), pad.sets[0], pad.sets[0] + kPadSlots);
    out.insert(out.end(), pad.sets[1], pad.sets[1] + kPadSlots);
    out.push_back(pad.switchLevel);
    // Three filler bytes after the switch level at offset 16 put playerSwitch at offset 20, where
    // ReadFrom looks for it.
    out.insert(out.end(), 3, 0);
    PutU32(out, pad.playerSwitch);
    PutU32(out, pad.vibration);
    PutU32(out, pad.keyConfig);
    // Keeps just the low byte, so a setting sent this way must stay below 256 to come back
    // unchanged.
    auto u8 = [&out](std::uint32_t v) { out.push_back(static_cast<std::uint8_t>(v)); };
    u8(camera);
    u8(expounder);
    u8(effect);
    u8(menu);
    PutU32(out, controllerHash);
    for (std::uint32_t v : {skin, screen, gameChatMode, inviteGame, inviteChat, viewMessage})
        u8(v);
    for (std::uint32_t v : chatFilters)
        u8(v);
    u8(chatOption);
    u8(matchOptions[0]);
    u8(matchOptions[1]);
    u8(playMode);
    u8(clubChat);
    u8(controlScheme);
    u8(autoCureInjury);
    u8(autoFullCondition);
}

bool COptionsImpl::ReadFrom(std::uint8_t const* data, std::size_t size, std::size_t& used)
{
    // Checked before the first field is touched: a null or short record leaves the options and
    // `used` as they were. A longer buffer is accepted, and `used` tells the caller where the
    // record ended.
    if (!data || size < kOptionRecordSize)
        return false;
    std::uint8_t const* p = ReadKeyBlock(data, keyboard);
    p = ReadKeyBlock(p, mouse);
    std::memcpy(pad.sets[0], p, kPadSlots);
    std::memcpy(pad.sets[1], p + kPadSlots, kPadSlots);
    pad.switchLevel = p[16];
    pad.playerSwitch = GetU32(p + 20);
    pad.vibration = GetU32(p + 24);
    pad.keyConfig = GetU32(p + 28);
    p += 32;
    camera = p[0];
    expounder = p[1];
    effect = p[2];
    menu = p[3];
    controllerHash = GetU32(p + 4);
    p += 8;
    skin = p[0];
    screen = p[1];
    gameChatMode = p[2];
    inviteGame = p[3];
    inviteChat = p[4];
    viewMessage = p[5];
    p += 6;
    // Any non-zero byte is stored as 1, so SameSettings does not see a difference between two ways
    // of saying "on".
    for (std::uint32_t& f : chatFilters)
        f = *p++ != 0;
    chatOption = *p++;
    matchOptions[0] = *p++;
    matchOptions[1] = *p++;
    playMode = *p++;
    clubChat = *p++ != 0;
    controlScheme = *p++;
    autoCureInjury = *p++ != 0;
    autoFullCondition = *p++ != 0;
    used = static_cast<std::size_t>(p - data);
    // The name and the mouse flag are not in the record and are derived from the scheme. Schemes
    // other than 0, 1 and 2 leave both unchanged.
    if (controlScheme == 0 || controlScheme == 1) {
        schemeName = u"Keyboard";
        mouseFlag = 0;
    } else if (controlScheme == 2) {
        schemeName = u"Mouse";
        mouseFlag = 1;
    }
    // Comes last, so that it judges the keys and the skin just taken from the record.
    Validate();
    return true;
}

// ---------------------------------------------------------------- CClientOptions

CClientOptions::CClientOptions()
{
    // Has to run before Load, which uses the present field values as fallbacks for keys missing
    // from the file.
    COptionsImpl::Reset();
    Load();
}

// Destruction writes the file and, while a connection exists, sends the record as well.
CClientOptions::~CClientOptions() { Save(); }

std::uint8_t CClientOptions::EnginePadButton(int set, int slot, bool selectProfile, bool& selected)
{
    // Works in two ways. With selectProfile the engine is first switched to the chosen
    // controller's profile, and `selected` reports whether that worked. Without it the profile now
    // in use answers and `selected` is not touched. Set and slot must be in range, as they index
    // the action table directly.
    IOptionsHost& host = GetOptionsHost();
    if (selectProfile) {
        int number = ControllerNumber(controllerHash);
        if (number == 2)
            number = 3; // no pad chosen: the first controller after the keyboard
        std::u16string name;
        if (COBDxInput* input = COBDxInput::Instance())
            name = input->GetDeviceName(input->GetDeviceHash(number, false), false);
        selected = host.SelectPadProfile(ToSystemCodePage(name));
        if (!selected)
            return 0;
    }
    // The sets differ in slots 2 and 3: slot 2 asks for action 3 in set 0 and for action 1 in set
    // 1.
    return host.EngineButton(kPadActions[set][slot]);
}

void CClientOptions::ResetPad(int which)
{
    // Clears first, so that a slot whose profile cannot be selected stays 0 instead of keeping its
    // old button.
    COptionsImpl::ResetPad(which);
    for (int slot = 0; slot < kPadSlots; ++slot) {
        for (int set = 0; set < 2; ++set) {
            if (which < 2 && set != which)
                continue;
            bool selected = false;
            const std::uint8_t button = EnginePadButton(set, slot, true, selected);
            if (selected)
                pad.sets[set][slot] = button;
        }
    }
}

void CClientOptions::ResetGeneral()
{
    COptionsImpl::ResetGeneral();
    controllerHash = ControllerHash(2, true);
}

void CClientOptions::Validate()
{
    COptionsImpl::Validate();
    // Turns the hash into a controller number and back, so the stored value becomes the hash the
    // list holds for that number. Without the DirectInput wrapper it becomes 0.
    controllerHash = ControllerHash(ControllerNumber(controllerHash), false);
}

void CClientOptions::Load()
{
    // Opened once for the whole load, so all values come from a single reading of the file.
    const CIniFile ini;
    for (int slot = 0; slot < 8; ++slot)
        ini.Read(kKeyboardNames[slot], keyboard.sets[0][slot]);
    ini.Read(u"KeyLeft", keyboard.sets[0][13]);
    ini.Read(u"KeyRight", keyboard.sets[0][14]);
    ini.Read(u"KeyUP", keyboard.sets[0][15]);
    ini.Read(u"KeyDown", keyboard.sets[0][16]);
    ini.Read(u"KeySwitchLevel", keyboard.switchLevel);
    bool unused = false;
    // For the pad, a missing key falls back to the button of the engine's present profile, not to
    // the field's old value.
    for (int slot = 0; slot < kPadSlots; ++slot)
        pad.sets[0][slot] = static_cast<std::uint8_t>(ini.Value(kPadNames[slot], EnginePadButton(0, slot, false, unused)));
    ini.Read(u"PadSwitchLevel", pad.switchLevel);
    ini.Read(u"PadPlayerSwitch", pad.playerSwitch);
    ini.Read(u"PadVibration", pad.vibration);
    ini.Read(u"Camera", camera);
    ini.Read(u"Expounder", expounder);
    ini.Read(u"Effect", effect);
    ini.Read(u"Menu", menu);
    ini.Read(u"ResolutionWidth_New", resolutionWidth);
    ini.Read(u"ResolutionHeight_New", resolutionHeight);
    ini.Read(u"GraphicDetail", graphicDetail);
    ini.Read(u"ControllerHash", controllerHash);
    ini.Read(u"Skin", skin);
    ini.Read(u"Screen", screen);
    ini.Read(u"GameChatMode", gameChatMode);
    ini.Read(u"InviteGame", inviteGame);
    ini.Read(u"InviteChat", inviteChat);
    ini.Read(u"ViewMessage", viewMessage);
    ini.Read(u"AutoCureInjury", autoCureInjury);
    ini.Read(u"AutoFullCondition", autoFullCondition);
    ini.Read(u"KeyboardKeyConfig", keyboard.keyConfig);
    for (int slot = 0; slot < 8; ++slot)
        ini.Read(kNewKeyboardNames[slot], keyboard.sets[1][slot]);
    ini.Read(u"PadKeyConfig", pad.keyConfig);
    for (int slot = 0; slot < kPadSlots; ++slot)
        pad.sets[1][slot] = static_cast<std::uint8_t>(ini.Value(kNewPadNames[slot], EnginePadButton(1, slot, false, unused)));
    for (int i = 0; i < 8; ++i)
        ini.Read(kMouseNames[i], mouse.sets[0][6 + i]);
    ini.Read(u"MouseSwitchLevel", mouse.switchLevel);
    ini.Read(u"MouseKeyConfig", mouse.keyConfig);
    // The mouse scheme has one group of names, so both sets hold the same keys after loading.
    for (int i = 0; i < 8; ++i)
        ini.Read(kMouseNames[i], mouse.sets[1][6 + i]);
    // Runs after the last read: nameless keys return to their defaults, the skin is limited, and
    // the controller hash is matched to the list.
    Validate();
}

void CClientOptions::Save()
{
    CIniFile ini;
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 15, 16, 8, 9, 10, 11, 12})
        ini.Write(kKeyboardNames[slot], keyboard.sets[0][slot]);
    ini.Write(u"KeySwitchLevel", keyboard.switchLevel);
    for (int slot = 0; slot < kPadSlots; ++slot)
        ini.Write(kPadNames[slot], pad.sets[0][slot]);
    ini.Write(u"PadSwitchLevel", pad.switchLevel);
    ini.Write(u"PadPlayerSwitch", static_cast<std::int32_t>(pad.playerSwitch));
    ini.Write(u"PadVibration", static_cast<std::int32_t>(pad.vibration));
    for (int i = 0; i < 5; ++i)
        ini.Write(kPadTacticNames[i], keyboard.sets[0][8 + i]);
    // The cast to a signed number in the loop below turns values with the top bit set into
    // negative text, which ParseValue converts back.
    const std::pair<char16_t const*, std::uint32_t> general[] = {
        {u"Camera", camera},
        {u"Expounder", expounder},
        {u"Effect", effect},
        {u"Menu", menu},
        {u"ResolutionWidth_New", resolutionWidth},
        {u"ResolutionHeight_New", resolutionHeight},
        {u"GraphicDetail", graphicDetail},
        {u"ControllerHash", controllerHash},
        {u"InviteGame", inviteGame},
        {u"InviteChat", inviteChat},
        {u"Skin", skin},
        {u"Screen", screen},
        {u"GameChatMode", gameChatMode},
        {u"KeyboardKeyConfig", keyboard.keyConfig},
    };
    for (auto const& [key, value] : general)
        ini.Write(key, static_cast<std::int32_t>(value));
    // Passes over slots 8 to 12, whose entries in kNewKeyboardNames are null.
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 15, 16})
        ini.Write(kNewKeyboardNames[slot], keyboard.sets[1][slot]);
    ini.Write(u"PadKeyConfig", static_cast<std::int32_t>(pad.keyConfig));
    for (int slot = 0; slot < kPadSlots; ++slot)
        ini.Write(kNewPadNames[slot], pad.sets[1][slot]);
    for (int i = 0; i < 8; ++i)
        ini.Write(kMouseNames[i], mouse.sets[0][6 + i]);
    ini.Write(u"MouseSwitchLevel", mouse.switchLevel);
    ini.Write(u"MouseKeyConfig", static_cast<std::int32_t>(mouse.keyConfig));
    for (int i = 0; i < 8; ++i)
        ini.Write(kMouseNames[i], mouse.sets[1][6 + i]);
    ini.Commit();

    // The file is saved with or without a connection; the record goes out only when there is one.
    if (IClientConnection* connection = GetClientConnection()) {
        std::vector<std::uint8_t> body;
        WriteTo(body);
        connection->SendMessage(kOptionsMessage, body.data(), body.size());
    }
}

void CClientOptions::RevertDynamic()
{
    // Assigning through the base type copies the settings alone and discards the uncommitted live
    // changes. Nothing is written or sent.
    static_cast<COptionsImpl&>(*CDynOptions::GetInstance()) = *CSttOptions::GetInstance();
}

void CClientOptions::CommitDynamic()
{
    CSttOptions* saved = CSttOptions::GetInstance();
    CDynOptions* live = CDynOptions::GetInstance();
    // With no difference there is neither a file write nor a message, so calling this again costs
    // just the comparison.
    if (live->SameSettings(*saved))
        return;
    static_cast<COptionsImpl&>(*saved) = *live;
    saved->Save();
}

bool CClientOptions::TakeServerRecord(std::uint8_t const* data, std::size_t size, std::size_t& used)
{
    CSttOptions* saved = CSttOptions::GetInstance();
    CDynOptions::GetInstance(); // the live options exist, read from the file
    if (!saved->ReadFrom(data, size, used))
        return false;
    // If the record differs from the live options, the live ones replace it in the saved copy, and
    // the result is written and sent back. Apply then works on the options that came out of this
    // step.
    CommitDynamic();
    saved->Apply();
    return true;
}

bool CClientOptions::ChosenKeyConfig(int controller, int& keyConfig, int& mouseOut) const
{
    // Controllers up to 2 go with the keyboard schemes 0 and 1 or the mouse scheme 2, higher ones
    // with the pad schemes 3 and 4. A mixed pair, such as controller 3 with scheme 0, returns
    // false and leaves both outputs untouched.
    if (controller <= 2 && (controlScheme == 0 || controlScheme == 1)) {
        keyConfig = static_cast<int>(keyboard.keyConfig);
        mouseOut = 0;
    } else if (controller <= 2 && controlScheme == 2) {
        keyConfig = static_cast<int>(mouse.keyConfig);
        mouseOut = 1;
    } else if (controller > 2 && (controlScheme == 3 || controlScheme == 4)) {
        keyConfig = static_cast<int>(pad.keyConfig);
        mouseOut = 0;
    } else {
        return false;
    }
    return true;
}

void CClientOptions::Apply()
{
    IOptionsHost& host = GetOptionsHost();
    const int controller = ControllerNumber(controllerHash);
    int keyConfig = -1, mouseFlagOut = 0;
    if (!ChosenKeyConfig(controller, keyConfig, mouseFlagOut))
        keyConfig = -1;
    host.SetMyUserControls(controller, keyConfig, mouseFlagOut);

    std::vector<std::pair<int, int>> modes;
    int current = 0;
    // The index is checked against the list before use; without a valid current mode the
    // resolution is left alone.
    if (host.DisplayModes(modes, current) && current >= 0 && static_cast<std::size_t>(current) < modes.size()) {
        if (resolutionWidth == 0 || resolutionHeight == 0) {
            resolutionWidth = static_cast<std::uint32_t>(modes[current].first);
            resolutionHeight = static_cast<std::uint32_t>(modes[current].second);
        }
        // A saved size that the display does not offer keeps the current mode. Among equal sizes
        // the first one wins.
        int chosen = current;
        for (std::size_t i = 0; i < modes.size(); ++i)
            if (modes[i].first == static_cast<int>(resolutionWidth) && modes[i].second == static_cast<int>(resolutionHeight)) {
                chosen = static_cast<int>(i);
                break;
            }
        host.SelectDisplayMode(chosen);
    }
    CSoundMan* sound = CSoundMan::GetInstance();
    // The stored steps are scaled by ten: the default 7 gives a volume of 70.
    sound->SetEffectVolume(effect * 10);
    sound->SetMusicVolume(menu * 10);
    host.PostAppEvent(2051, skin);
}

void CClientOptions::SetKeyboardKey(int set, int slot, std::uint8_t key)
{
    // A set other than 0 or 1 is ignored. A key already bound elsewhere in this set changes places
    // with the old one; the other set is not affected.
    if (set == 0 || set == 1)
        SwapBind(keyboard.sets[set], slot, key);
}

void CClientOptions::SetMouseKey(int set, int slot, std::uint8_t key)
{
    if (set == 0 || set == 1)
        SwapBind(mouse.sets[set], slot, key);
}

void CClientOptions::SetPadButton(int set, int slot, std::uint8_t button)
{
    if (set == 0 || set == 1)
        SwapBind(pad.sets[set], slot, button);
}

void CClientOptions::CheckPadButtons()
{
    for (int set = 0; set < 2; ++set) {
        // One repeated button resets the whole set to the engine's buttons. A set of zeros counts
        // as repeated too, so an unfilled set gets its buttons here.
        bool duplicate = false;
        for (int a = 0; a < kPadSlots && !duplicate; ++a)
            for (int b = a + 1; b < kPadSlots && !duplicate; ++b)
                duplicate = pad.sets[set][a] == pad.sets[set][b];
        if (duplicate)
            ResetPad(set);
    }
}

void CClientOptions::SendControlSettings()
{
    IClientConnection* connection = GetClientConnection();
    if (!connection)
        return;
    const int nation = GetNationCode();
    // Nations 4 to 7 start from 7299 and all others, including the unknown -1, from 6112. A port
    // reported by the engine replaces either; a negative answer means it has none.
    int port = nation >= 4 && nation <= 7 ? 7299 : 6112;
    if (const int enginePort = GetOptionsHost().EnginePeerPort(); enginePort >= 0)
        port = enginePort;
    const int controller = ControllerNumber(controllerHash);
    int keyConfig = 0, mouseOut = 0;
    // When scheme and controller do not fit together, the message carries 0, whereas Apply hands
    // the host -1.
    if (!ChosenKeyConfig(controller, keyConfig, mouseOut))
        keyConfig = 0;
    // The body has 14 bytes: address, port, one byte of controller number, keyConfig and one byte
    // that is 1 for the mouse scheme.
    std::vector<std::uint8_t> body;
    PutU32(body, static_cast<std::uint32_t>(GetLocalIPv4()));
    PutU32(body, static_cast<std::uint32_t>(port));
    body.push_back(static_cast<std::uint8_t>(controller));
    PutU32(body, static_cast<std::uint32_t>(keyConfig));
    body.push_back(controlScheme == 2 ? 1 : 0);
    connection->SendMessage(kControlSettingsMessage, body.data(), body.size());
}

// ---------------------------------------------------------------- names

std::u16string GetKeyName(int key)
{
    // The virtual-key codes of the letters equal their capital ASCII codes, so the code itself is
    // the name.
    if (key >= 'A' && key <= 'Z')
        return std::u16string(1, static_cast<char16_t>(key));
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        return u"NUM" + std::u16string(1, static_cast<char16_t>(u'0' + key - VK_NUMPAD0));
    switch (key) {
    case VK_TAB: return u"TAB";
    case VK_SHIFT: return u"SHIFT";
    case VK_MENU: return u"ALT";
    case VK_CAPITAL: return u"CAPS";
    case VK_SPACE: return u"SPACE";
    case VK_PRIOR: return u"PAGEUP";
    case VK_NEXT: return u"PAGEDN";
    case VK_END: return u"END";
    case VK_HOME: return u"HOME";
    case VK_LEFT: return u"←";
    case VK_UP: return u"↑";
    case VK_RIGHT: return u"→";
    case VK_DOWN: return u"↓";
    case VK_INSERT: return u"INS";
    case VK_DELETE: return u"DEL";
    case VK_MULTIPLY: return u"MULT";
    case VK_ADD: return u"ADD";
    case VK_SUBTRACT: return u"SUB";
    case VK_DECIMAL: return u"DECIMAL";
    case VK_DIVIDE: return u"DIV";
    case VK_LCONTROL: return u"LCTRL";
    case VK_RCONTROL: return u"RCTRL";
    case VK_LMENU: return u"LALT";
    case VK_RMENU: return u"RALT";
    case VK_LWIN: return u"LWIN";
    case VK_RWIN: return u"RWIN";
    // An empty name also marks a key that cannot be bound: Validate replaces it. Adding a case
    // above therefore makes that key acceptable in files and records as well.
    default: return {};
    }
}

std::u16string GetPadButtonName(int button)
{
    char text[16];
    // Button 7 reads "BTN07". Even the largest unsigned value needs 13 characters and the
    // terminator, which fits the buffer.
    std::snprintf(text, sizeof text, "BTN%02u", static_cast<unsigned>(button));
    return platform::Utf8ToUtf16(text);
}

std::u16string GetKeyActionName(int set, int slot, bool pad)
{
    // These rows begin with movement and player selection, so a row number here is not an index
    // into the pad's button sets. Both sets share the captions.
    static char16_t const* const kPad[14] = {
        u"방향 이동", u"선수 선택", u"패스 / 스루패스 / 약한 태클", u"크로스 / 로빙패스 / 롱패스",
        u"슛 / 슬라이딩 태클", u"질주", u"질주 시작 / 작전 수정기", u"속도 조절 / 걷기 수비", u"취소 / 볼 더빙",
        u"카운터어택 / (+작전 수정기) 프레싱", u"써드맨 릴리즈 / (+작전 수정기)플랫백",
        u"윙플레이 / (+작전 수정기)오프사이드 트랩", u"박스 오버로드 / (+작전 수정기)존 디펜스",
        u"전원 공격, 전원 수비 전환"};
    static char16_t const* const kKeys[2][kKeySlots] = {
        {u"패스 / 선수 선택", u"스루패스 / 골키퍼 돌진", u"크로스 / 롱패스 / 슬라이딩 태클",
         u"슛 / 약한 태클 / 클리어링", u"질주", u"질주 시작 / 작전 수정기", u"속도 조절 / 걷기 수비",
         u"취소 / 볼 더빙", u"카운터어택 / (+작전 수정기) 프레싱", u"써드맨 릴리즈 / (+작전 수정기)플랫백",
         u"윙플레이 / (+작전 수정기)오프사이드 트랩", u"박스 오버로드 / (+작전 수정기)존 디펜스",
         u"전원 공격, 전원 수비 전환", u"왼쪽으로 이동", u"오른쪽으로 이동", u"위로 이동", u"아래로 이동"},
        {u"패스 / 약한 태클", u"스루패스 / 골키퍼 돌진", u"크로스 / 롱패스 / 슬라이딩 태클", u"슛 / 클리어링",
         u"질주", u"질주 시작 / 선수 선택 / 작전 수정기", u"속도 조절 / 걷기 수비", u"취소 / 볼 더빙",
         u"카운터어택 / (+작전 수정기) 프레싱", u"써드맨 릴리즈 / (+작전 수정기)플랫백",
         u"윙플레이 / (+작전 수정기)오프사이드 트랩", u"박스 오버로드 / (+작전 수정기)존 디펜스",
         u"전원 공격, 전원 수비 전환", u"왼쪽으로 이동", u"오른쪽으로 이동", u"위로 이동", u"아래로 이동"}};
    if (set < 0 || set > 1 || slot < 0)
        return {};
    // The pad list ends at 14 entries and the keyboard list at kKeySlots; a slot past the end
    // gives an empty caption.
    if (pad)
        return slot < 14 ? kPad[slot] : std::u16string();
    return slot < kKeySlots ? kKeys[set][slot] : std::u16string();
}

int VirtualKeyToScanCode(int key)
{
    // Set-1 scan codes of the letters A to Z.
    static constexpr std::uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                  0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                  0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    static constexpr std::uint8_t kNumpad[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    if (key >= 'A' && key <= 'Z')
        return kLetters[key - 'A'];
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        return kNumpad[key - VK_NUMPAD0];
    // Keys of the extended group have the top bit set. The up arrow is 0xC8, which is 0x48, the
    // code of numeric pad 8, plus 0x80; dropping the bit would mix up the two. A key without an
    // entry gives 0.
    switch (key) {
    case VK_MULTIPLY: return 0x37;
    case VK_ADD: return 0x4E;
    case VK_SUBTRACT: return 0x4A;
    case VK_DECIMAL: return 0x53;
    case VK_DIVIDE: return 0xB5;
    case VK_SEPARATOR: return 0x9C; // the numeric pad's Enter
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CAPITAL: return 0x3A;
    case VK_SPACE: return 0x39;
    case VK_PRIOR: return 0xC9;
    case VK_NEXT: return 0xD1;
    case VK_END: return 0xCF;
    case VK_HOME: return 0xC7;
    case VK_LEFT: return 0xCB;
    case VK_UP: return 0xC8;
    case VK_RIGHT: return 0xCD;
    case VK_DOWN: return 0xD0;
    case VK_INSERT: return 0xD2;
    case VK_DELETE: return 0xD3;
    case VK_LWIN: return 0xDB;
    case VK_RWIN: return 0xDC;
    case VK_NUMLOCK: return 0x45;
    case VK_LCONTROL: return 0x1D;
    case VK_RCONTROL: return 0x9D;
    case VK_SHIFT:
    case VK_LSHIFT: return 0x2A;
    case VK_RSHIFT: return 0x36;
    case VK_MENU:
    case VK_LMENU: return 0x38;
    case VK_RMENU: return 0xB8;
    default: return 0;
    }
}

std::int32_t GetLocalIPv4()
{
    // Peers reach us at the local end of the server connection: the host
    // name may resolve to a loopback address only (127.0.1.1 on Debian).
    if (IClientConnection* connection = GetClientConnection()) {
        ws::SOCKADDR_IN own {};
        const ws::SOCKET s = connection->GetSocket();
        // A zero address means that the socket has no local end yet, so the host name is tried
        // instead.
        if (s != ws::INVALID_SOCKET && ws::getsockname(s, &own) == 0 && own.sin_addr != 0)
            return static_cast<std::int32_t>(own.sin_addr);
    }
    std::string host;
    if (!GetComputerName(host))
        return -1;
    ADDRINFOA* list = nullptr;
    if (GetAddrInfoA(host.c_str(), nullptr, nullptr, &list) != 0 || !list)
        return -1;
    std::int32_t address = -1;
    if (list->ai_addr && list->ai_addrlen >= sizeof(SOCKADDR_IN)) {
        SOCKADDR_IN in;
        std::memcpy(&in, list->ai_addr, sizeof in);
        // The four bytes are copied as they stand, without changing their order, and before the
        // list that holds them is freed.
        std::memcpy(&address, &in.sin_addr.s_addr, 4);
    }
    FreeAddrInfoA(list);
    return address;
}

void SplitPath(std::u16string const& path, std::u16string& folder, std::u16string& name)
{
    // Splits at the last backslash and keeps it in neither part: "a\b\c.txt" gives "a\b" and
    // "c.txt". A forward slash does not separate. `path` must not be the same string as `folder`,
    // which is overwritten before the name is cut out.
    const std::size_t slash = path.rfind(u'\\');
    if (slash == std::u16string::npos) {
        folder.clear();
        name = path;
        return;
    }
    folder = path.substr(0, slash);
    name = path.substr(slash + 1);
}
