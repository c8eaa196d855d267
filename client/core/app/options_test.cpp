// The option record: its file in the written order (checked against a
// hand-made golden file and Python's configparser), the read rules,
// validation, key swapping, commits, and the record inside messages.
#include "client/core/app/dxinput.h"
#include "client/core/app/options.h"
#include "client/core/app/services.h"
#include "client/core/app/soundman.h"
#include "client/core/app/testsupport_test.h"
#include "platform/base/utf.h"
#include "platform/profile/profile.h"
#include "platform/testing/capture.h"
#include "platform/window/controllers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs the option classes against a private configuration folder and reads back the three things
// they produce: the text of the ini file, the bytes of the messages they send, and the calls they
// make to the host. The fixture sets the folder and region through the environment before an
// option object exists, because the constructor reads the file and the destructor writes it again.
// Connections and hosts are registered as global pointers to stack objects, so tests that end a
// scope early or delete the two singletons do so to control when that last write happens. Message
// bodies are kept as bytes and compared or parsed after the call.
struct SentMessage {
    WORD id;
    std::vector<std::uint8_t> body;
};

// Stands in for the server connection. SendMessage does the recording; the other overrides are
// inert, so a test sees the messages and nothing else happens.
class CRecordingConnection : public IClientConnection {
public:
    // All bits set is the Windows value for an invalid socket, so a caller testing for a usable
    // handle finds none.
    ws::SOCKET GetSocket() const override { return ws::SOCKET(~0ull); }
    ws::WSAEVENT GetNetworkEvent() const override { return nullptr; }
    void OnReceive(int) override {}
    void FlushSendQueue() override {}
    void Disconnect() override {}
    void ProcessReceived(int) override {}
    int Close() override { return 0; }
    void SendMessage(WORD id, void const* body, size_t size) override
    {
        auto const* p = static_cast<std::uint8_t const*>(body);
        // The bytes are copied because the caller's buffer need not outlive the call, while tests
        // inspect the body later.
        sent.push_back({id, std::vector<std::uint8_t>(p, p + size)});
    }
    std::vector<SentMessage> sent;
};

// A configuration folder and a Korean region of their own.
class OptionsTest : public ::testing::Test {
protected:
    // Builds the region folder first, then the configuration folder inside it, and sets the
    // environment variable last. This has to run before an options object is constructed, since
    // construction already resolves and reads the file.
    void SetUp() override
    {
        folder = std::make_unique<TestProgramFolder>("options");
        folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")}});
        config = folder->dir / "config";
        std::filesystem::create_directories(config);
        // The final 1 replaces a value inherited from the user's environment; without it the tests
        // could read and overwrite real options.
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    void TearDown() override
    {
        // A recording connection is a local of the test body and is already gone here, so the
        // global pointer is cleared before anything else can save and send.
        SetClientConnectionForTesting(nullptr);
        unsetenv("XDG_CONFIG_HOME");
        folder.reset();
    }
    // The region code DAK from SetUp joined to "2.ini". The ob2 folder is not made by SetUp;
    // WriteFile creates it when a test needs a file beforehand.
    std::filesystem::path File() const { return config / "ob2" / "DAK2.ini"; }
    std::string FileText() const
    {
        // Binary mode keeps each carriage return, so comparisons cover the exact line endings. A
        // file that cannot be opened gives an empty string rather than a failure here.
        std::ifstream in(File(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteFile(std::string const& text) const
    {
        std::filesystem::create_directories(File().parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the next line constructs options. Opening truncates what an earlier object saved.
        std::ofstream(File(), std::ios::binary) << text;
    }

    std::unique_ptr<TestProgramFolder> folder;
    std::filesystem::path config;
};

// The defaults in the file's write order, written by hand from the key
// tables: keys of set 0, pads, the five pad tactic keys (set 0's tactic
// keys again), the general fields, set 1, pad set 1, the mouse keys once.
constexpr char kGoldenDefaults[] =
    "[options]\r\n"
    "KeyPass=83\r\nKeyThrough=87\r\nKeyCross=65\r\nKeyShoot=68\r\nKeyRush=69\r\nKeyRushStart=81\r\n"
    "KeySpeed=67\r\nKeyCancel=90\r\nKeyLeft=37\r\nKeyRight=39\r\nKeyUp=38\r\nKeyDown=40\r\n"
    "keyCA=104\r\nKeyMR=100\r\nKeyWP=102\r\nKeyBO=98\r\nKeyAO=101\r\nKeySwitchLevel=4\r\n"
    "PadPass=0\r\nPadThrough=0\r\nPadCross=0\r\nPadShoot=0\r\nPadRush=0\r\nPadRushStart=0\r\n"
    "PadSpeed=0\r\nPadCancel=0\r\nPadSwitchLevel=4\r\nPadPlayerSwitch=0\r\nPadVibration=0\r\n"
    "PadkeyCA=104\r\nPadKeyMR=100\r\nPadKeyWP=102\r\nPadKeyBO=98\r\nPadKeyAO=101\r\n"
    "Camera=10\r\nExpounder=10\r\nEffect=7\r\nMenu=7\r\nResolutionWidth_New=0\r\nResolutionHeight_New=0\r\n"
    "GraphicDetail=1\r\nControllerHash=0\r\nInviteGame=0\r\nInviteChat=0\r\nSkin=0\r\nScreen=1\r\n"
    "GameChatMode=0\r\nKeyboardKeyConfig=0\r\n"
    "NewKeyPass=83\r\nNewKeyThrough=87\r\nNewKeyCross=65\r\nNewKeyShoot=68\r\nNewKeyRush=69\r\n"
    "NewKeyRushStart=81\r\nNewKeySpeed=67\r\nNewKeyCancel=90\r\nNewKeyLeft=37\r\nNewKeyRight=39\r\n"
    "NewKeyUp=38\r\nNewKeyDown=40\r\nPadKeyConfig=0\r\n"
    "NewPadPass=0\r\nNewPadThrough=0\r\nNewPadCross=0\r\nNewPadShoot=0\r\nNewPadRush=0\r\n"
    "NewPadRushStart=0\r\nNewPadSpeed=0\r\nNewPadCancel=0\r\n"
    "MouseRushStart=81\r\nMouseSpeed=67\r\nMouseCancel=90\r\nMouseCA=104\r\nMouseMR=100\r\nMouseWP=102\r\n"
    "MouseBO=98\r\nMouseAO=101\r\nMouseSwitchLevel=4\r\nMouseKeyConfig=0\r\n";

TEST_F(OptionsTest, DefaultsAreWrittenInTheFileOrder)
{
    {
        // No file exists yet, so the object holds pure defaults. The inner block makes the
        // destructor run before the second comparison below.
        CClientOptions options;
        options.Save();
        EXPECT_EQ(FileText(), kGoldenDefaults);
    }
    // The destructor saves once more; nothing changes.
    EXPECT_EQ(FileText(), kGoldenDefaults);
    // A second, independent reader checks the syntax. configparser lowercases option names and by
    // default rejects duplicates, so a count of 79 means 79 names that differ even without regard
    // to case: 48 up to KeyboardKeyConfig, 13 up to PadKeyConfig, 8 for pad set 1 and 10 for the
    // mouse.
    const std::string script =
        "import configparser,sys\n"
        "c=configparser.ConfigParser(); c.read(sys.argv[1]); o=c['options']\n"
        "print(o['keyup'], o['padkeyca'], o['mousespeed'], len(o))\n";
    // The script sits in double quotes for the shell, so it may use single quotes only; the path
    // gets single quotes of its own.
    const std::string command = "python3 -c \"" + script + "\" '" + File().string() + "'";
    int status = -1;
    const std::string out = CommandOutput(command, &status);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "38 104 67 79\n");
}

// Both mouse sets share one group of file names, so one set's values have to win. Slot 6 is the
// rush-start key: set 0 holds Q (81) and set 1 gets R (82), and the file must show 82.
TEST_F(OptionsTest, MouseKeysAreFiledOnceWithTheSecondSetsValues)
{
    CClientOptions options;
    options.SetMouseKey(0, 6, 'Q');
    options.SetMouseKey(1, 6, 'R');
    options.Save();
    const std::string text = FileText();
    EXPECT_NE(text.find("MouseRushStart=82\r\n"), std::string::npos);
    EXPECT_EQ(text.find("MouseRushStart=81"), std::string::npos);
    // Equal first and last positions prove that the name occurs exactly once.
    EXPECT_EQ(text.find("MouseRushStart"), text.rfind("MouseRushStart"));
}

// Each row writes a file with a single entry and checks one value after loading, so everything
// else comes from defaults. The rows cover repair of unnamed keys, names matched without regard to
// case, entries that are written but ignored on reading, clamping of the skin, and number parsing.
TEST_F(OptionsTest, ReadRules)
{
    struct Case {
        const char* name;
        const char* line;
        // A pointer to member lets one table cover several 32-bit fields; when it is null, set and
        // slot pick a keyboard key instead.
        std::uint32_t COptionsImpl::*field; // null: a key slot below
        int set, slot;
        std::uint32_t want;
    };
    // Key 48 is the digit 0, which has no display name, so slot 0 falls back to S. The ignored
    // entries keep their defaults: 0x68 is the 104 of keyCA and 0x25 the 37 of NewKeyLeft. Skin
    // ends within 0 to 11, and a negative skin becomes 0 although the field is unsigned. Text that
    // is not a number gives 0, not the camera default of 10.
    const Case cases[] = {
        {"pass key 0 has no name", "KeyPass=0", nullptr, 0, 0, 'S'},
        {"pass key 48 has no name", "KeyPass=48", nullptr, 0, 0, 'S'},
        {"a letter stays", "KeyPass=75", nullptr, 0, 0, 'K'},
        {"KeyUP read case-blind", "keyup=87", nullptr, 0, 15, 'W'},
        {"tactic keys are not read", "keyCA=65", nullptr, 0, 8, 0x68},
        {"set 1 directions are not read", "NewKeyLeft=65", nullptr, 1, 13, 0x25},
        {"skin 15", "Skin=15", &COptionsImpl::skin, 0, 0, 11},
        {"skin -3", "Skin=-3", &COptionsImpl::skin, 0, 0, 0},
        {"negative hash keeps its bits", "Screen=-2", &COptionsImpl::screen, 0, 0, 0xFFFFFFFEu},
        {"unsigned decimal", "Camera=4294967295", &COptionsImpl::camera, 0, 0, 0xFFFFFFFFu},
        {"not a number", "Camera=abc", &COptionsImpl::camera, 0, 0, 0},
    };
    for (Case const& c : cases) {
        // Rewritten for each row because the previous object's destructor left a complete options
        // file behind.
        WriteFile(std::string("[options]\r\n") + c.line + "\r\n");
        CClientOptions options;
        const std::uint32_t got = c.field ? options.*c.field : options.keyboard.sets[c.set][c.slot];
        EXPECT_EQ(got, c.want) << c.name;
    }
}

// 258 is 0x102, so its low byte is 2; -1 is all ones, so its low byte is 255. Validation leaves
// such a switch level as it is.
TEST_F(OptionsTest, ByteFieldsKeepTheLowEightBits)
{
    WriteFile("[options]\r\nMenu=258\r\nKeySwitchLevel=-1\r\n");
    CClientOptions options;
    EXPECT_EQ(options.menu, 2);
    EXPECT_EQ(options.keyboard.switchLevel, 255);
}

TEST_F(OptionsTest, BindingAKeyInUseSwapsTheTwo)
{
    CClientOptions options;
    // W sits in slot 1 by default and S in slot 0. Giving W to slot 0 moves S to slot 1, so no key
    // is lost or bound twice.
    options.SetKeyboardKey(0, 0, 'W');
    EXPECT_EQ(options.keyboard.sets[0][0], 'W');
    EXPECT_EQ(options.keyboard.sets[0][1], 'S');
    // Without an engine host the pad buttons start at 0. Slot 2 takes 5; when slot 3 then asks for
    // 5, slot 2 receives slot 3's old 0.
    options.SetPadButton(1, 2, 5);
    options.SetPadButton(1, 3, 5);
    EXPECT_EQ(options.pad.sets[1][3], 5);
    EXPECT_EQ(options.pad.sets[1][2], 0);
    // Out of range: nothing.
    options.SetKeyboardKey(2, 0, 'X');
    options.SetKeyboardKey(0, 17, 'X');
    EXPECT_EQ(options.keyboard.sets[0][0], 'W');
}

TEST_F(OptionsTest, ACommitWritesAndSendsOnlyWhatChanged)
{
    CRecordingConnection connection;
    SetClientConnectionForTesting(&connection);
    CSttOptions::GetInstance();
    CDynOptions::GetInstance();
    // Creating the two objects may itself send messages, so the checks below count from here.
    const std::size_t atStart = connection.sent.size();

    CClientOptions::RevertDynamic();
    // After the revert both records are equal, so this one field, changed from 7 to 3, is the
    // whole difference the commit finds.
    CDynOptions::Instance()->menu = 3;
    CClientOptions::CommitDynamic();
    CClientOptions::RevertDynamic();
    CClientOptions::CommitDynamic(); // nothing changed
    ASSERT_EQ(connection.sent.size(), atStart + 1);
    EXPECT_EQ(connection.sent.back().id, 118);
    EXPECT_EQ(CSttOptions::Instance()->menu, 3);
    EXPECT_NE(FileText().find("Menu=3\r\n"), std::string::npos);

    // The scheme name and mouse flag are not compared.
    CClientOptions::RevertDynamic();
    // These two values would differ from the saved ones, yet the commit compares settings without
    // them, so the message count stays the same.
    CDynOptions::Instance()->schemeName = u"Mouse";
    CDynOptions::Instance()->mouseFlag = 1;
    CClientOptions::CommitDynamic();
    EXPECT_EQ(connection.sent.size(), atStart + 1);

    // Live first, then saved: the file ends with the saved values.
    CDynOptions::Instance()->menu = 9;
    // Each destructor writes the same file. The live object writes its uncommitted 9 first, then
    // the saved one overwrites it with 3; the reverse order would leave 9. Deleting them here also
    // keeps the recording connection alive for those saves.
    delete CDynOptions::Instance();
    delete CSttOptions::Instance();
    EXPECT_NE(FileText().find("Menu=3\r\n"), std::string::npos);
}

// Pins the message layout byte by byte. The parts add up to 40 for each of the two key blocks, 32
// for the pad block, then 8, 6, 6 and 7, which is 139. A change in any width or order breaks what
// the other end of the connection reads.
TEST_F(OptionsTest, RecordBytesOfTheDefaults)
{
    CClientOptions options;
    std::vector<std::uint8_t> body;
    options.WriteTo(body);
    // Written by hand from the record's layout.
    std::vector<std::uint8_t> want;
    const std::uint8_t kb[17] = {'S', 'W', 'A', 'D', 'E', 'Q', 'C', 'Z', 0x68, 0x64, 0x66, 0x62, 0x65, 0x25, 0x27, 0x26, 0x28};
    // In the mouse scheme slots 0 to 5 and 14 to 16 hold 0; slots 6 to 13 carry the eight keys
    // that the file lists under Mouse names.
    const std::uint8_t ms[17] = {0, 0, 0, 0, 0, 0, 'Q', 'C', 'Z', 0x68, 0x64, 0x66, 0x62, 0x65, 0, 0, 0};
    for (auto const* set : {kb, kb}) want.insert(want.end(), set, set + 17);
    // Switch level, one padding byte that aligns what follows, then the key config as four bytes:
    // 34 + 1 + 1 + 4 = 40.
    want.insert(want.end(), {4, 0, 0, 0, 0, 0});
    for (auto const* set : {ms, ms}) want.insert(want.end(), set, set + 17);
    want.insert(want.end(), {4, 0, 0, 0, 0, 0});
    want.insert(want.end(), 16, 0);                        // pad sets
    want.insert(want.end(), {4, 0, 0, 0});                 // switch level, padding
    want.insert(want.end(), 12, 0);                        // player switch, vibration, config
    // Camera is 32 bits wide in memory but takes one byte here, while the controller hash keeps
    // all four.
    want.insert(want.end(), {10, 10, 7, 7, 0, 0, 0, 0});   // camera, volumes, controller hash
    want.insert(want.end(), {0, 1, 0, 0, 0, 0});           // skin, screen, chat mode, invites, view
    want.insert(want.end(), {0, 1, 0, 0, 0, 0});           // chat filters, chat option
    want.insert(want.end(), {50, 30, 0, 1, 0, 0, 0});      // match options, play mode, club chat, scheme, auto
    EXPECT_EQ(want.size(), kOptionRecordSize);
    EXPECT_EQ(body, want);
}

TEST_F(OptionsTest, RecordRoundTripAndSchemeNames)
{
    CClientOptions options;
    options.controlScheme = 2;
    options.menu = 4;
    options.skin = 9;
    options.chatFilters[3] = 1;
    // Four different bytes show that the full width survives the trip and that none are exchanged.
    options.pad.keyConfig = 0x01020304;
    std::vector<std::uint8_t> body;
    options.WriteTo(body);
    // 139 - 3 = 136 is the scheme's position; the two automatic settings follow it.
    body[body.size() - 3] = 2; // scheme
    CClientOptions back;
    std::size_t used = 0;
    ASSERT_TRUE(back.ReadFrom(body.data(), body.size(), used));
    EXPECT_EQ(used, kOptionRecordSize);
    EXPECT_TRUE(back.SameSettings(options));
    // Reading derives the name and the flag from the scheme number. SameSettings ignores both, so
    // they need checks of their own.
    EXPECT_EQ(back.schemeName, u"Mouse");
    EXPECT_EQ(back.mouseFlag, 1u);
    // A key without a name from the server is repaired; a short record is refused.
    body[0] = 0;
    // Byte 0 is slot 0 of keyboard set 0. A bad key does not make the read fail; the slot is
    // repaired during the read and the call still returns true.
    ASSERT_TRUE(back.ReadFrom(body.data(), body.size(), used));
    EXPECT_EQ(back.keyboard.sets[0][0], 'S');
    EXPECT_FALSE(back.ReadFrom(body.data(), kOptionRecordSize - 1, used));
}

// Nation 0 gives this fixture's region code DAK and nation 4 gives DAE; nation 2 has no code,
// which leaves the bare "2.ini".
TEST_F(OptionsTest, FileNameByNation)
{
    EXPECT_EQ(OptionsFilePath(0), platform::Utf8ToUtf16((config / "ob2" / "DAK2.ini").string()));
    EXPECT_EQ(OptionsFilePath(2), platform::Utf8ToUtf16((config / "ob2" / "2.ini").string()));
    EXPECT_EQ(OptionsFilePath(4), platform::Utf8ToUtf16((config / "ob2" / "DAE2.ini").string()));
}

TEST_F(OptionsTest, OtherSectionsAndKeysAreKept)
{
    WriteFile("; mine\r\n[other]\r\na=1\r\n[options]\r\nUnknown=5\r\nMenu=2\r\n\r\n[tail]\r\nb=2\r\n");
    {
        // Nothing calls Save here. Leaving the block destroys the object, and that write adds the
        // missing entries to the existing file.
        CClientOptions options;
        EXPECT_EQ(options.menu, 2);
    }
    const std::string text = FileText();
    for (const char* kept : {"; mine\r\n", "[other]\r\na=1\r\n", "Unknown=5\r\n", "[tail]\r\nb=2\r\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    // New keys go after the section's last entry, before the blank line.
    EXPECT_LT(text.find("KeyPass="), text.find("[tail]"));
}

// Names and scan codes come from separate lookups, so either may be missing. Enter (0x0D) has code
// 0x1C but no name and therefore cannot be bound. Extended keys carry the 0x80 bit: left Ctrl is
// 0x1D, right Ctrl 0x9D. The generic Shift and Alt codes give the left key's scan code, while
// generic Ctrl (0x11) gives 0.
TEST(KeyNames, TablesAndScanCodes)
{
    struct Case {
        int key;
        const char16_t* name;
        int scan;
    };
    const Case cases[] = {
        {'A', u"A", 0x1E},         {'Z', u"Z", 0x2C},        {'0', u"", 0},         {0x60, u"NUM0", 0x52},
        {0x69, u"NUM9", 0x49},     {0x09, u"TAB", 0x0F},     {0x10, u"SHIFT", 0x2A}, {0x12, u"ALT", 0x38},
        {0x14, u"CAPS", 0x3A},     {0x20, u"SPACE", 0x39},   {0x21, u"PAGEUP", 0xC9}, {0x22, u"PAGEDN", 0xD1},
        {0x25, u"←", 0xCB},        {0x26, u"↑", 0xC8},       {0x27, u"→", 0xCD},    {0x28, u"↓", 0xD0},
        {0x2D, u"INS", 0xD2},      {0x2E, u"DEL", 0xD3},     {0x6A, u"MULT", 0x37},  {0x6F, u"DIV", 0xB5},
        {0xA2, u"LCTRL", 0x1D},    {0xA3, u"RCTRL", 0x9D},   {0xA5, u"RALT", 0xB8},  {0x5C, u"RWIN", 0xDC},
        {0x0D, u"", 0x1C},         {0x6C, u"", 0x9C},        {0x90, u"", 0x45},     {0xA1, u"", 0x36},
        {0x11, u"", 0},            {0x13, u"", 0},           {0x2C, u"", 0},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(GetKeyName(c.key), c.name) << c.key;
        EXPECT_EQ(VirtualKeyToScanCode(c.key), c.scan) << c.key;
    }
    // Numbers below 10 are padded to two digits.
    EXPECT_EQ(GetPadButtonName(7), u"BTN07");
    EXPECT_EQ(GetPadButtonName(12), u"BTN12");
    EXPECT_EQ(GetKeyActionName(1, 0, false), u"패스 / 약한 태클");
    EXPECT_EQ(GetKeyActionName(0, 16, false), u"아래로 이동");
    // The pad's action list goes beyond the eight button slots: index 13 still has a text and 14
    // is the first without one.
    EXPECT_EQ(GetKeyActionName(1, 13, true), u"전원 공격, 전원 수비 전환");
    EXPECT_EQ(GetKeyActionName(2, 0, false), u"");
    EXPECT_EQ(GetKeyActionName(0, 17, false), u"");
    EXPECT_EQ(GetKeyActionName(0, 14, true), u"");
}

TEST(SplitPathTest, AtTheLastBackslash)
{
    std::u16string folder, name;
    SplitPath(u"mp3\\sub\\abc.mp3", folder, name);
    EXPECT_EQ(folder, u"mp3\\sub");
    EXPECT_EQ(name, u"abc.mp3");
    // Both outputs still hold the first call's results, so this also shows that the folder is
    // emptied when the path has no backslash.
    SplitPath(u"abc.mp3", folder, name);
    EXPECT_EQ(folder, u"");
    EXPECT_EQ(name, u"abc.mp3");
}

// The engine's side of pad profiles, recorded.
class CPadHost : public IOptionsHost {
public:
    // The name is recorded even when the selection is refused, so tests can tell an attempt from
    // no attempt.
    bool SelectPadProfile(std::string const& name) override
    {
        selected.push_back(name);
        return accept;
    }
    // Adding 20 makes each button reveal the logical action it was asked for: a stored 22 means
    // action 2.
    std::uint8_t EngineButton(int logical) override { return static_cast<std::uint8_t>(20 + logical); }
    bool accept = true;
    std::vector<std::string> selected;
};

TEST_F(OptionsTest, PadDefaultsComeFromTheEngineProfile)
{
    CPadHost host;
    SetOptionsHost(&host);
    {
        CClientOptions options;
        // Read defaults: the engine's buttons, without selecting a profile.
        EXPECT_TRUE(host.selected.empty());
        // With 20 taken off, set 0 asks for actions 2, 0, 3, 1, 13, 10, 14, 11. Set 1 differs in
        // slots 2 and 3, where actions 3 and 1 change places.
        const std::uint8_t set0[8] = {22, 20, 23, 21, 33, 30, 34, 31};
        const std::uint8_t set1[8] = {22, 20, 21, 23, 33, 30, 34, 31};
        EXPECT_EQ(0, std::memcmp(options.pad.sets[0], set0, 8));
        EXPECT_EQ(0, std::memcmp(options.pad.sets[1], set1, 8));
        // Duplicates in set 1 only: set 1 is restored from the profile.
        options.pad.sets[1][0] = options.pad.sets[1][1];
        // 99 is not an engine button but is unique in set 0. It must survive, because the check
        // restores just the set that contains equal buttons.
        options.pad.sets[0][7] = 99;
        options.CheckPadButtons();
        EXPECT_EQ(0, std::memcmp(options.pad.sets[1], set1, 8));
        EXPECT_EQ(options.pad.sets[0][7], 99);
        EXPECT_FALSE(host.selected.empty());
        // A profile that cannot be selected leaves the buttons 0.
        host.accept = false;
        options.ResetPad(0);
        for (std::uint8_t b : options.pad.sets[0])
            EXPECT_EQ(b, 0);
        // Resetting set 0 with a refused profile zeroes that set alone; set 1 keeps its buttons.
        EXPECT_EQ(options.pad.sets[1][0], 22);
    }
    // The host is a local of this test, so the global pointer is dropped before it goes out of
    // scope.
    SetOptionsHost(nullptr);
}

// The room, the bridge's modes and the panes, recorded.
class CApplyHost : public IOptionsHost {
public:
    bool SetMyUserControls(int controller, int keyConfig, int mouse) override
    {
        // Stored in the order controller, key config, mouse flag, which the comparisons below rely
        // on.
        user = {controller, keyConfig, mouse};
        return true;
    }
    bool DisplayModes(std::vector<std::pair<int, int>>& out, int& current) override
    {
        out = modes;
        current = currentMode;
        return true;
    }
    void SelectDisplayMode(int index) override { selectedMode = index; }
    void PostAppEvent(int type, std::uint32_t value) override { events.push_back({type, int(value)}); }
    std::vector<std::pair<int, int>> modes {{800, 600}, {1024, 768}, {1280, 1024}};
    // An index into the modes above, so the current mode is 1024 by 768.
    int currentMode = 1;
    int selectedMode = -1;
    std::vector<int> user;
    std::vector<std::pair<int, int>> events;
};

TEST_F(OptionsTest, ApplyPushesTheRecordIntoTheClient)
{
    CApplyHost host;
    SetOptionsHost(&host);
    // Has to be on before the first Apply, which reaches the sound manager to set the volumes.
    CSoundMan::UseOfflineOutputForTesting(true);
    {
        CClientOptions options;
        options.effect = 4;
        options.menu = 6;
        options.skin = 5;
        options.controlScheme = 2;
        // Unlike the other schemes' configs, which stay 0, this is 3, so the expected user entry
        // proves that scheme 2 takes its config from the mouse block.
        options.mouse.keyConfig = 3;
        options.Apply();
        // No stored resolution: the current mode's, which is kept.
        EXPECT_EQ(options.resolutionWidth, 1024u);
        EXPECT_EQ(options.resolutionHeight, 768u);
        EXPECT_EQ(host.selectedMode, 1);
        EXPECT_EQ(host.user, (std::vector<int> {2, 3, 1}));
        ASSERT_NE(CSoundMan::Published(), nullptr);
        // The two volumes use different scales: effect step 4 becomes the fraction 0.4, menu step
        // 6 becomes 60 out of 100.
        EXPECT_FLOAT_EQ(CSoundMan::Published()->EffectVolume(), 0.4f);
        EXPECT_EQ(CSoundMan::Published()->GetMusicVolume(), 60);
        ASSERT_EQ(host.events.size(), 1u);
        // Event 2051 carries the skin number.
        EXPECT_EQ(host.events[0], std::make_pair(2051, 5));

        options.resolutionWidth = 1280;
        options.resolutionHeight = 1024;
        options.Apply();
        EXPECT_EQ(host.selectedMode, 2);
        // Width and height must both match a listed mode. 1600 by 1024 matches none, so index 1,
        // the current mode, is selected.
        options.resolutionWidth = 1600; // no such mode: the current one
        options.Apply();
        EXPECT_EQ(host.selectedMode, 1);
        // A pad scheme with the keyboard chosen leaves the user's config.
        options.controlScheme = 3;
        options.Apply();
        // The scheme asks for a pad but the controller is still the keyboard, so no key config can
        // be chosen. The controller number is passed on all the same, with -1 telling the room to
        // keep the stored config.
        EXPECT_EQ(host.user, (std::vector<int> {2, -1, 0}));
    }
    delete CSoundMan::Published();
    CSoundMan::UseOfflineOutputForTesting(false);
    SetOptionsHost(nullptr);
}

// Covers login, where the server's record meets the one read from the file. The file wins: with 3
// on file and 7 received, 3 is kept and sent back once; with 3 on both sides nothing is sent.
TEST_F(OptionsTest, TheOptionsCommitSends118OnceWhenTheFileDiffers)
{
    CApplyHost host;
    SetOptionsHost(&host);
    CSoundMan::UseOfflineOutputForTesting(true);
    struct Case {
        const char* what;
        std::uint8_t fileMenu, receivedMenu;
        std::size_t messages;
    } const cases[] = {
        {"the file differs", 3, 7, 1},
        {"the file equals", 3, 3, 0},
    };
    for (const Case& c : cases) {
        // Written before the singletons are created, because they read the file at that moment.
        WriteFile("[options]\r\nMenu=" + std::to_string(c.fileMenu) + "\r\n");
        CSttOptions::GetInstance();
        CDynOptions::GetInstance();
        // Connected after both objects exist, so whatever their creation might send is not
        // counted.
        CRecordingConnection connection;
        SetClientConnectionForTesting(&connection);

        // What the server keeps is what this client sent it before, here
        // with its own menu volume.
        COptionsImpl received = *CDynOptions::Instance();
        received.menu = c.receivedMenu;
        std::vector<std::uint8_t> record;
        received.WriteTo(record);
        // Proves that the reported size is the record's 139 bytes and not the 140 supplied, so a
        // caller can continue with the data behind it.
        record.push_back(0xEE); // what follows the record in the message
        std::size_t used = 0;
        ASSERT_TRUE(CClientOptions::TakeServerRecord(record.data(), record.size(), used)) << c.what;
        EXPECT_EQ(used, kOptionRecordSize) << c.what;
        ASSERT_EQ(connection.sent.size(), c.messages) << c.what;
        if (c.messages) {
            EXPECT_EQ(connection.sent[0].id, kOptionsMessage) << c.what;
            COptionsImpl back;
            std::size_t n = 0;
            ASSERT_TRUE(back.ReadFrom(connection.sent[0].body.data(), connection.sent[0].body.size(), n)) << c.what;
            EXPECT_EQ(back.menu, c.fileMenu) << c.what;
        }
        // The file's value is the one kept, saved and applied.
        EXPECT_EQ(CSttOptions::Instance()->menu, c.fileMenu) << c.what;
        EXPECT_NE(FileText().find("Menu=" + std::to_string(c.fileMenu) + "\r\n"), std::string::npos) << c.what;
        ASSERT_NE(CSoundMan::Published(), nullptr);
        EXPECT_EQ(CSoundMan::Published()->GetMusicVolume(), c.fileMenu * 10) << c.what;

        // The connection lives for one pass of the loop and the destructors below save, so it is
        // detached first.
        SetClientConnectionForTesting(nullptr);
        delete CDynOptions::Instance();
        delete CSttOptions::Instance();
    }
    // Too short for a record: nothing is taken.
    std::uint8_t shortRecord[kOptionRecordSize - 1] = {};
    std::size_t used = 0;
    EXPECT_FALSE(CClientOptions::TakeServerRecord(shortRecord, sizeof shortRecord, used));
    delete CDynOptions::Instance();
    delete CSttOptions::Instance();
    delete CSoundMan::Published();
    CSoundMan::UseOfflineOutputForTesting(false);
    SetOptionsHost(nullptr);
}

// The body is 14 bytes without padding: address at 0, peer port at 4, controller at 8, key config
// at 9 and mouse flag at 13.
TEST_F(OptionsTest, ControlSettingsMessage)
{
    CRecordingConnection connection;
    SetClientConnectionForTesting(&connection);
    // Declared after the connection and so destroyed before it, which lets the destructor's save
    // still find a live connection.
    CClientOptions options;
    options.keyboard.keyConfig = 1;
    options.SendControlSettings();
    ASSERT_FALSE(connection.sent.empty());
    SentMessage const& m = connection.sent.back();
    EXPECT_EQ(m.id, 77);
    ASSERT_EQ(m.body.size(), 14u);
    // Assembles a little-endian value from bytes, since offset 9 is not aligned. The top byte is
    // made unsigned before the shift, because 128 or more moved up by 24 would not fit a signed
    // int.
    auto u32 = [&](std::size_t at) { return m.body[at] | m.body[at + 1] << 8 | m.body[at + 2] << 16 | std::uint32_t(m.body[at + 3]) << 24; };
    EXPECT_EQ(u32(0), static_cast<std::uint32_t>(GetLocalIPv4()));
    // No host is set, so the engine reports no peer port (-1) and the region's own port is used.
    EXPECT_EQ(u32(4), 6112u); // Korea
    EXPECT_EQ(m.body[8], 2);  // no controller list: the keyboard
    EXPECT_EQ(u32(9), 1u);
    EXPECT_EQ(m.body[13], 0);
}

// Needs the input object to exist before the options are built: with no input object the default
// hash is 0, as the golden file shows. Here the unknown hash 12345 is replaced by the keyboard's
// on loading, and a reset of the general fields arrives at the same value.
TEST_F(OptionsTest, ControllerHashFollowsThePresentDevices)
{
    COBDxInput input;
    const DWORD keyboard = COBDxInput::HashName("Keyboard");
    EXPECT_EQ(input.GetDeviceHash(2, true), keyboard);
    WriteFile("[options]\r\nControllerHash=12345\r\n");
    {
        // A controller that is no longer present becomes the first device.
        CClientOptions options;
        EXPECT_EQ(options.controllerHash, keyboard);
        options.ResetGeneral();
        EXPECT_EQ(options.controllerHash, keyboard);
    }
}

} // namespace
