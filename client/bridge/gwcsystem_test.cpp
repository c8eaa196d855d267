/*
 * Checks the bridge's rules with no engine loaded: the free functions get plain values, and the
 * bridge object runs on a stub host. The controller tests go through an input assigner that
 * records what it is handed, so the order and content of the calls can be read afterwards. Tests
 * that need files work in a temporary folder named after the process id, which keeps two runs
 * apart. Some state outlives a test, namely the game context, the monitor layout and the record
 * recycler, so a test either puts it back or allows for what others left there.
 */
#include "client/bridge/gwcsystem.h"
#include "platform/testing/scopedenv.h"

#include "client/bridge/bridgesettings.h"
#include "client/bridge/gamecontext.h"
#include "client/data/static/staticdata_test.h"
#include "platform/base/threads.h"
#include "platform/registry/registry.h"
#include "platform/window/monitors.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One SetMapping call as it arrived. The fields are copied out because the assigner is only lent a
// pointer to the mapping for the length of the call.
struct Mapping {
    std::int32_t index, logical, kind;
    std::uint8_t key;
};

// Accepts every device and mapping and keeps them for the test to read. Mappings are appended in
// call order and never overwritten by index, so the vector's size is the number of calls and its
// position k is control k of the user's options.
class RecordingAssigner final : public GWC::IDakInputAssigner {
public:
    bool IsActive() override { return true; }
    bool SelectDevice(char const* name) override
    {
        device = name;
        return true;
    }
    std::int32_t GetMappingCount() override { return 24; }
    GWC::DakMappingOut* GetMapping(GWC::DakMappingOut* out, std::int32_t) override { return out; }
    GWC::DakMappingOut* GetAlternateMapping(GWC::DakMappingOut* out, std::int32_t) override { return out; }
    // Index of a logical control: its value + 100, so the test sees that the
    // index is the one looked up.
    std::int32_t FindLogical(std::int32_t logical) override { return logical + 100; }
    std::int32_t FindLogicalByName(char const*) override { return -1; }
    bool SetMapping(std::int32_t index, GWC::DakMappingIn const* m) override
    {
        mappings.push_back({index, m->logical, m->kind, m->key});
        return true;
    }
    std::uint8_t Commit() override
    {
        ++commits;
        return 1;
    }
    std::uint8_t GetState() override { return 0; }
    std::int32_t GetAssignment(std::int32_t) override { return -1; }
    void Assign(std::int32_t, std::int32_t) override {}
    std::int32_t CountAssignable() override { return 1; }

    std::string device;
    std::vector<Mapping> mappings;
    int commits = 0;
};

// Builds keyboard options whose two key sets cannot be confused: the first set runs from 30 to 46,
// the second from 200 to 207. A recorded key therefore tells both its set and its control, and 0
// can only mean that the control got no key.
SControlOptions Keyboard(int option, int layout0, int layout1)
{
    SControlOptions o;
    o.controllerKind = 2;
    o.keyboardLayoutOption = option;
    o.keyboardLayouts[0] = layout0;
    o.keyboardLayouts[1] = layout1;
    for (int k = 0; k < 17; ++k) o.keys[k] = std::uint8_t(30 + k);
    for (int k = 0; k < 8; ++k) o.secondKeys[k] = std::uint8_t(200 + k);
    return o;
}

// Answers just for feature 41 and the program folder; the rest keeps the interface's defaults,
// among them the folder "Screen Shots" that the record test expects. The bridge holds the host by
// reference, so a test can change these fields while the bridge lives.
struct Host : IBridgeHost {
    std::string folder = ".";
    bool feature41 = true;
    bool Feature(int f) override { return f == 41 && feature41; }
    std::string ProgramFolder() override { return folder; }
};

} // namespace

TEST(ControllerMapping, KeyboardLayoutsAndSecondKeys)
{
    {
        RecordingAssigner a;
        // The two layout values differ to show which one counts: option 1 takes the first entry,
        // here layout 1, and ignores the 0 in the second.
        ApplyControllerMappingTo(a, Keyboard(1, 1, 0), false);
        EXPECT_EQ(a.device, "Keyboard");
        // Stops the test here on a wrong count, since the lines below index up to control 16.
        ASSERT_EQ(a.mappings.size(), 17u);
        EXPECT_EQ(a.commits, 1);
        // Layout 1 swaps controls 2 and 3 of layout 0.
        EXPECT_EQ(a.mappings[2].logical, 1);
        // Logical control 1 plus the recorder's 100: the index comes from FindLogical and is not
        // the control's own number.
        EXPECT_EQ(a.mappings[2].index, 101);
        EXPECT_EQ(a.mappings[3].logical, 3);
        EXPECT_EQ(a.mappings[16].logical, 23);
        for (int k = 0; k < 17; ++k) {
            EXPECT_EQ(a.mappings[k].key, 30 + k) << k;
            EXPECT_EQ(a.mappings[k].kind, 2);
        }
    }
    {
        // Option 2 with the second layout value 0: controls 5 to 12 take the
        // second key set, the others nothing.
        RecordingAssigner a;
        // Option 2 reads the second entry, layout 0, so control 2 is logical 3 again. Control 5
        // gets key 200 and control 12 gets 207, while control 13 gets 0: a control without a key
        // is still handed over, with key 0, so there are 17 calls as before.
        ApplyControllerMappingTo(a, Keyboard(2, 1, 0), false);
        ASSERT_EQ(a.mappings.size(), 17u);
        EXPECT_EQ(a.mappings[0].logical, 2);
        EXPECT_EQ(a.mappings[2].logical, 3);
        for (int k = 0; k < 17; ++k) EXPECT_EQ(a.mappings[k].key, (k >= 5 && k <= 12) ? 200 + (k - 5) : 0) << k;
    }
    {
        // Option 2 with layout 1 maps nothing unless forced.
        RecordingAssigner a, forced;
        // Both assigners get the same options and differ only in `force`. Forced, all 17 controls
        // take the first key set, 30 to 46, and not the second one that option 2 used above.
        ApplyControllerMappingTo(a, Keyboard(2, 0, 1), false);
        ApplyControllerMappingTo(forced, Keyboard(2, 0, 1), true);
        for (int k = 0; k < 17; ++k) {
            EXPECT_EQ(a.mappings[k].key, 0) << k;
            EXPECT_EQ(forced.mappings[k].key, 30 + k) << k;
        }
    }
}

TEST(ControllerMapping, PadButtonsAndOutOfRangeLayouts)
{
    SControlOptions o;
    o.controllerKind = 3;
    o.padDeviceName = "Pad 1";
    o.padKeyConfig = 7; // no such table: the first
    for (int k = 0; k < 8; ++k) o.padButtons[k] = std::uint8_t(k + 1);
    RecordingAssigner a;
    ApplyControllerMappingTo(a, o, false);
    EXPECT_EQ(a.device, "Pad 1");
    ASSERT_EQ(a.mappings.size(), 8u);
    // The logical controls of the first pad table, which configuration 7 falls back to. The
    // buttons were numbered 1 to 8, so control k must arrive with key k + 1.
    const std::int32_t layout0[8] = {2, 0, 3, 1, 13, 10, 14, 11};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(a.mappings[k].logical, layout0[k]);
        EXPECT_EQ(a.mappings[k].key, k + 1);
    }
    EXPECT_EQ(a.commits, 1);
}

TEST(ServiceAddresses, RoomValuesOrTheBuiltInSettings)
{
    CGameContext* ctx = CGameContext::GetInstance();
    // The context is a single shared object, so the room's values are emptied before the test and
    // again at its end; a name left behind would win over the built-in settings.
    ctx->natServiceName = ZXString<char16_t>();
    ctx->relayAddress = ZXString<char16_t>();
    SBridgeSettings const& s = BridgeSettings();
    SServiceAddresses a = ChooseServiceAddresses(*ctx, 0, 1);
    EXPECT_EQ(a.cgt, s.natServiceHosts[0]);
    EXPECT_EQ(a.relay, s.relayHost);
    EXPECT_EQ(a.port, 6316);
    // Type 9 is neither 1 nor 2 and ends at the second host. Nation 1, on the next line, has a
    // host list of its own, indexed by type in the same way.
    EXPECT_EQ(ChooseServiceAddresses(*ctx, 0, 9).cgt, s.natServiceHosts[1]);
    EXPECT_EQ(ChooseServiceAddresses(*ctx, 1, 2).cgt, s.natServiceHostsNation1[1]);
    ctx->natServiceName = u"cgt.example";
    // An address longer than the engine is given: 200 characters go in and the first 127 come out.
    ctx->relayAddress = std::u16string(200, u'r').c_str();
    a = ChooseServiceAddresses(*ctx, 0, 1);
    EXPECT_EQ(a.cgt, "cgt.example");
    EXPECT_EQ(a.relay, std::string(127, 'r'));
    ctx->natServiceName = ZXString<char16_t>();
    ctx->relayAddress = ZXString<char16_t>();
}

// The result 0 lets matches stay windowed and needs the log-in flag, feature 41 and the file's
// text together. The test breaks one condition at a time and restores it before the next. The
// bridge is never rebuilt, so each call must look at the flag, the feature and the file afresh.
TEST(MatchWindow, WindowedOnlyWithTheFeatureTheFlagAndTheExactFile)
{
    const fs::path dir = fs::temp_directory_path() / ("ob2_wincheck_" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(dir / "data2" / "audio");
    Host host;
    host.folder = dir.string();
    CGWCSystem bridge(host);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next check reads it. Opening it also drops the previous text.
    auto write = [&](std::string const& text) { std::ofstream(dir / "data2" / "audio" / "audiocheck.dat") << text; };
    const std::string good = BridgeSettings().windowCheckText;
    write(good);
    EXPECT_EQ(bridge.MatchWindowCheck(), 1u); // the login reply did not enable it
    bridge.SetAudioCheckEnabled(true);
    EXPECT_EQ(bridge.MatchWindowCheck(), 0u);
    host.feature41 = false;
    EXPECT_EQ(bridge.MatchWindowCheck(), 1u);
    host.feature41 = true;
    // One character too many at the end fails, and so does one missing at the start further down:
    // the whole text must match, not just a part of it.
    write(good + "0");
    EXPECT_EQ(bridge.MatchWindowCheck(), 1u);
    // Read as a text file: after the UTF-8 mark the same text passes.
    write("\xEF\xBB\xBF" + good);
    EXPECT_EQ(bridge.MatchWindowCheck(), 0u);
    write(good.substr(1));
    EXPECT_EQ(bridge.MatchWindowCheck(), 1u);
    // With the file gone the check falls back to full screen instead of failing in some other way.
    fs::remove_all(dir / "data2");
    EXPECT_EQ(bridge.MatchWindowCheck(), 1u);
    fs::remove_all(dir);
}

TEST(WindowMode, ScreenOptionFromTheRegionsIniFile)
{
    const fs::path dir = fs::temp_directory_path() / ("ob2_screenini_" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(dir);
    EXPECT_EQ(ReadScreenOption(dir.string(), u"DAK"), 1); // no file
    // Section and key are found whatever their case, blanks around the equals sign and quotes
    // around the value are dropped, and both line endings work. The fourth case holds a 0 under
    // another section, so a search that ignored sections would return 0 instead of the default 1.
    const struct {
        char const* text;
        int expected;
    } cases[] = {
        {"[options]\r\nScreen=0\r\n", 0},
        {"[Options]\nscreen = 2\n", 2},
        {"[options]\nCamera=3\n", 1},      // no key
        {"[other]\nScreen=0\n", 1},        // another section
        {"[options]\nScreen=\"0\"\n", 0},
    };
    for (auto const& c : cases) {
        // Binary mode keeps the line endings exactly as the case spells them; text mode on Windows
        // would turn each \n into \r\n.
        std::ofstream(dir / "DAK2.ini", std::ios::binary) << c.text;
        EXPECT_EQ(ReadScreenOption(dir.string(), u"DAK"), c.expected) << c.text;
        // Only the file of the region's own code counts.
        EXPECT_EQ(ReadScreenOption(dir.string(), u"DAE"), 1);
    }
    fs::remove_all(dir);
}

TEST(MonitorSetting, StateKeyValueChoosesTheMonitor)
{
    const fs::path dir = fs::temp_directory_path() / ("ob2_monitor_reg_" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(dir);
    // Must come before the first registry call, so that the reads and writes below use the empty
    // temporary folder; the first read then finds no value and gives 0.
    ScopedEnv registry("OB2_REGISTRY_DIR", dir.string());
    EXPECT_EQ(CGWCSystem::ReadMonitorSetting(), 0u);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, BridgeSettings().stateKey.c_str(), &key), LONG(ERROR_SUCCESS));
    const DWORD five = 5;
    ASSERT_EQ(RegSetValueExW(key, u"monitor", REG_DWORD, reinterpret_cast<BYTE const*>(&five), 4), LONG(ERROR_SUCCESS));
    // The number comes back as stored, even when there is no such monitor. Bringing it into range
    // is left to MonitorIndexFor.
    EXPECT_EQ(CGWCSystem::ReadMonitorSetting(), 5u);
    // Five with two monitors: the first.
    EXPECT_EQ(MonitorIndexFor(5, 2), 0u);
    EXPECT_EQ(MonitorIndexFor(1, 2), 1u);
    // The two bytes are the UTF-16 character 1. Stored as text under the same name it must read as
    // 0, not 1: the type is checked and text is not converted.
    const BYTE text[] = {'1', 0};
    ASSERT_EQ(RegSetValueExW(key, u"monitor", REG_SZ, text, 2), LONG(ERROR_SUCCESS));
    EXPECT_EQ(CGWCSystem::ReadMonitorSetting(), 0u);
    RegCloseKey(key);
    fs::remove_all(dir);
}

// A record from the server is taken only at exactly its size, with the
// client's own paths in place of the sender's.
TEST(LoadCompressedMatch, ExactSizeAndOwnPaths)
{
    Host host;
    CGWCSystem bridge(host);
    auto record = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*record);
    // Foreign paths and a mismatch report of 77 must not survive the load, while the seed 99 must.
    // Together they show that the content is taken and only certain fields are replaced.
    Tarn::SetText(record->mGameSettings.inputRecordPath, "../../etc/passwd");
    Tarn::SetText(record->screenshotPath, "/abs/elsewhere");
    record->mismatchReport = 77;
    record->simEngineRandomSeed = 99;
    auto pack = [](void const* data, std::size_t n) {
        // compressBound gives the worst-case size, so compress2 cannot run out of room. It writes
        // the real length back into `size`, and the vector is cut to that, which matters because
        // the exact length is passed on to the loader.
        std::vector<std::uint8_t> out(compressBound(uLong(n)));
        uLongf size = uLongf(out.size());
        EXPECT_EQ(compress2(out.data(), &size, static_cast<Bytef const*>(data), uLong(n), 9), Z_OK);
        out.resize(size);
        return out;
    };
    std::vector<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(record.get()),
                                    reinterpret_cast<std::uint8_t*>(record.get()) + Tarn::kParMatchSize);
    const auto exact = pack(bytes.data(), bytes.size());
    ASSERT_EQ(bridge.LoadCompressedMatch(exact.data(), exact.size()), Z_OK);
    Tarn::CParMatch* m = bridge.CurrentMatch();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->simEngineRandomSeed, 99u);
    EXPECT_EQ(m->mismatchReport, 0);
    EXPECT_STREQ(m->mGameSettings.inputRecordPath, "");
    // rfind with start 0 can only match at the beginning, so this tests for a prefix: the host's
    // default screenshot folder.
    EXPECT_EQ(std::string(m->screenshotPath).rfind("Screen Shots/", 0), 0u);

    bytes.push_back(0);
    const auto longer = pack(bytes.data(), bytes.size());
    EXPECT_EQ(bridge.LoadCompressedMatch(longer.data(), longer.size()), Z_DATA_ERROR);
    // `bytes` is already one longer than a record, so taking off 2 leaves one byte too few. Both
    // packed blocks are valid zlib streams, and zlib alone would unpack the short one without an
    // error; the refusal comes from the size rule.
    const auto shorter = pack(bytes.data(), bytes.size() - 2);
    EXPECT_EQ(bridge.LoadCompressedMatch(shorter.data(), shorter.size()), Z_DATA_ERROR);
    EXPECT_EQ(bridge.CurrentMatch(), m); // the held record is kept
    // A stream cut in half must fail, but the test leaves open which zlib error it gives.
    EXPECT_NE(bridge.LoadCompressedMatch(exact.data(), exact.size() / 2), Z_OK);
}

TEST(BridgeUsers, PresenceCountAndChatMacros)
{
    Host host;
    CGWCSystem bridge(host);
    EXPECT_EQ(bridge.GetUserCount(), -1);
    EXPECT_FALSE(bridge.IsUserPresent(0));
    // The reference points into the bridge's current record, so the edits below are what the
    // bridge sees on its next call.
    Tarn::CParMatch& m = bridge.NewMatch();
    m.mGameSetup.userCount = 2;
    EXPECT_EQ(bridge.GetUserCount(), 2);
    Tarn::SetText(m.users[1].name, "peer");
    m.users[1].address = 0x7F000001u;
    EXPECT_TRUE(bridge.IsUserPresent(1));
    m.users[1].address = 0x80000001u; // negative as a signed value
    EXPECT_FALSE(bridge.IsUserPresent(1));
    EXPECT_FALSE(bridge.IsUserPresent(6));
    // Without an engine every user's connection is invalid.
    EXPECT_EQ(bridge.GetUserConnectionState(1), GWC::CSTATE_INVALID);
    {
        // The address is put back first, because the step above made user 1 absent and absent
        // users get no log line. User 0 has no name or address and must stay out of the log
        // although userCount is 2: presence is read from the user's entry, not from the count.
        m.users[1].address = 0x7F000001u;
        LogCapture log;
        bridge.UpdateConnectionStatus();
        EXPECT_EQ(log.Count("[CGWCSystem::UpdateConnectionStatus] index - 1 Tarn::CSTATE_INVALID"), 1);
        EXPECT_EQ(log.Count("UpdateConnectionStatus] index - 0"), 0);
    }
    bridge.CopyChatMacros(true);
    // Users 5 and 0 were never filled in, yet both get the texts: the macros go to every entry of
    // the record, present or not.
    EXPECT_STREQ(m.users[5].chatMacros[0], "나이스 플레이!");
    EXPECT_STREQ(m.users[0].chatMacros[9], "수고하셨습니다");
    bridge.CopyChatMacros(false);
    EXPECT_STREQ(m.users[5].chatMacros[0], "");
}

// The bridge's records come from their own recycler, 16 to a block, each
// behind its reference-counted header; a new one holds the defaults.
TEST(BridgeRecords, FromTheRecordsRecyclerWithTheDefaults)
{
    Host host;
    CGWCSystem bridge(host);
    ZRecycler& recycler = CParMatchRef::Block::Recycler();
    EXPECT_EQ(recycler.ElementSize(), Tarn::kParMatchSize + 16);
    Tarn::CParMatch& m = bridge.NewMatch();
    // The recycler is shared by all records of this type, so earlier tests may have left blocks in
    // it; only a lower bound can be asked for.
    EXPECT_GE(recycler.CountBlocks(), 1);
    EXPECT_EQ(m.mGameSetup.waitTime, 30000);
    EXPECT_EQ(m.loadingTipBox[0], 327);
    // A record is never reused: the next match has a record of its own,
    // and the one handed over as the last one stays whole.
    m.simEngineRandomSeed = 5;
    bridge.ResetState();
    Tarn::CParMatch* second = &bridge.NewMatch();
    EXPECT_EQ(second->simEngineRandomSeed, 0u);
    // The test makes at most five records, two before this line and three after it, and a block
    // holds 16, so no further block may be needed.
    const int blocks = recycler.CountBlocks();
    for (int i = 0; i < 3; ++i) bridge.NewMatch();
    EXPECT_EQ(recycler.CountBlocks(), blocks);
}

TEST(WindowMode, TheLogInSwitchesAsTheScreenOptionAsks)
{
    // Without feature 31 both sides must be strictly larger: 1025 x 769 switches, 1024 x 1080 does
    // not. With it, 1024 x 768 itself is enough. The first case has a desktop of 800 x 600 to show
    // that the size plays no part in going to full screen.
    struct {
        const char* what;
        int option;
        bool fullscreen, feature31;
        int w, h;
        bool switches;
    } const cases[] = {
        {"full screen wanted, windowed", 0, false, false, 800, 600, true},
        {"full screen wanted and had", 0, true, false, 1920, 1080, false},
        {"a window wanted, full screen, large desktop", 1, true, false, 1025, 769, true},
        {"a window wanted, full screen, 1024 wide", 1, true, false, 1024, 1080, false},
        {"a window wanted, full screen, 768 high", 1, true, false, 1920, 768, false},
        {"feature 31: exactly 1024 x 768 holds it", 1, true, true, 1024, 768, true},
        {"feature 31: 1023 wide", 1, true, true, 1023, 768, false},
        {"feature 31: 767 high", 1, true, true, 1024, 767, false},
        {"any non-zero value asks for a window", 2, true, false, 1920, 1080, true},
        {"a window wanted and had", 1, false, false, 1920, 1080, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(ScreenOptionSwitchesMode(c.option, c.fullscreen, c.feature31, c.w, c.h), c.switches) << c.what;
}

// The regional log-in switches whenever the mode differs from the option,
// on any desktop: no size to check.
TEST(WindowMode, TheRegionalLoginSwitchesWheneverTheModeDiffers)
{
    // Any value but 0 asks for a window, even -1, so a bridge that is already windowed stays as it
    // is in that case.
    struct Case {
        int option;
        bool fullscreen, switches;
    } const cases[] = {
        {0, false, true}, {0, true, false}, {1, true, true}, {1, false, false}, {2, true, true}, {-1, false, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(RegionalScreenOptionSwitchesMode(c.option, c.fullscreen), c.switches) << c.option << c.fullscreen;
}

TEST(WindowMode, StartAndDevelopmentMachines)
{
    // Here only the value 1 asks for a window. Option 2 starts full screen on a large desktop,
    // although the switch after log-in takes 2 as a wish for a window. 1280 x 768 fails without
    // feature 31 because 768 is not larger than 768.
    struct {
        bool feature31;
        int w, h, option;
        bool windowed;
    } const cases[] = {
        {true, 1024, 768, 1, true},   {false, 1024, 768, 1, false}, {false, 1280, 800, 1, true},
        {false, 1280, 768, 1, false}, {true, 1000, 800, 1, false},  {true, 1920, 1080, 0, false},
        {false, 1920, 1080, 2, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(StartsWindowed(c.feature31, c.w, c.h, c.option), c.windowed) << c.w << "x" << c.h;

    const std::vector<std::string> dev = {"devbox"};
    EXPECT_TRUE(InitialFullscreen(false, "", dev, false));
    EXPECT_TRUE(InitialFullscreen(true, "other", dev, false));
    // The one combination that starts windowed: the name is known, it is in the list and Scroll
    // Lock is off.
    EXPECT_FALSE(InitialFullscreen(true, "devbox", dev, false));
    EXPECT_TRUE(InitialFullscreen(true, "devbox", dev, true));
}

TEST(WindowMode, PlacementOnTheChosenMonitorAndTheStyleStep)
{
    // The second monitor starts at 1920, 100 and measures 1280 x 1024. Its top differs from 0 so
    // that the test notices when only the left edge is applied.
    MonitorsTestSetLayout({{{0, 0, 1920, 1080}, u"one"}, {{1920, 100, 3200, 1124}, u"two"}}, {{1024, 768}});
    HWND w = CreateWindowExW(0, u"bridge", WS_OVERLAPPEDWINDOW, 0, 0, 1024, 768, nullptr, nullptr, nullptr);
    SetWindowPos(w, HWND_TOP, 10, 20, 1024, 768, 0);
    RECT r {};
    // The window goes to the monitor's top left corner and keeps its size: 1024 wide before and
    // after.
    PlaceBridgeWindow(w, false, 1);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 1920);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, 1024);
    EXPECT_FALSE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Five with two monitors: the first.
    PlaceBridgeWindow(w, false, 5);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // Full screen: topmost where it is.
    PlaceBridgeWindow(w, true, 1);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_TRUE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);

    ApplyBridgeWindowStyle(w);
    // The two clip styles are added to the ones the window was created with. The cast is needed
    // because GetWindowLongW returns a signed value.
    EXPECT_EQ(DWORD(GetWindowLongW(w, GWL_STYLE)), WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_TRUE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST); // z-order kept
    RECT after {};
    GetWindowRect(w, &after);
    EXPECT_EQ(after.left, r.left);
    EXPECT_EQ(after.bottom, r.bottom);
    DestroyWindow(w);
    // Empty lists take the two made-up monitors away, so that later tests do not run on them.
    MonitorsTestSetLayout({}, {});
}
