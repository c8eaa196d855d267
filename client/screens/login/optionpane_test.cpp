// The options screen on its sample layouts: opening once, committing and
// abandoning, message 123, the game page's lists, gauges and questions, the
// device list and the social-network logout against Python's http.server.
#include "client/screens/login/option_test_support.h"

#include "client/screens/login/controllerpage.h"
#include "client/screens/login/keysetting.h"
#include "client/ui/notice/webview.h"
#include "platform/testing/capture.h"
#include "platform/window/controllers.h"
#include "tools/testserver/core/systemmessages.h"

#include <cstdio>
#include <cstdlib>

namespace {

using options_Screen = OptionScreenSuite;

constexpr char16_t kNoWindowAt1024[] = u"모니터 해상도 1024 * 768 에서는 창모드를 지원하지 않습니다.";
constexpr char16_t kNoWindowBelow1024[] = u"모니터 해상도 1024 * 768 보다 작은 해상도는 창모드를 지원하지 않습니다.";
constexpr char16_t kWindowAsk[] = u"모니터 해상도에 따라 게임 화면의 일부가 출력되지 않을 수 있습니다. 변경하시겠습니까?";
constexpr char16_t kResolutionAsk[] =
    u"모니터 해상도에 따라 게임 화면의 일부가 출력되지 않을 수 있습니다. 변경 하시겠습니까?";

PGuage* GameGauge(CPane* game, int child) { return game->GetChild<PGuage>(child); }

TEST_F(options_Screen, OpensOnceAndAgainAfterItCloses)
{
    ASSERT_NE(Open(), nullptr);
    OpenOptionScreen();
    EXPECT_EQ(CountPanes<COptionPane>(pm->GetRoot(), false), 1);
    EXPECT_TRUE(COptionPane::IsOpen());
    // Tab 0 shows the game page alone.
    EXPECT_TRUE(Page(kOptionGame)->IsVisible());
    EXPECT_FALSE(Page(kOptionController)->IsVisible());
    Screen()->Close();
    EXPECT_FALSE(COptionPane::IsOpen());
    EXPECT_EQ(CountPanes<COptionPane>(pm->GetRoot(), false), 0);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(CountPanes<COptionPane>(pm->GetRoot(), false), 1);
}

TEST_F(options_Screen, AnyOtherCloseRestoresVolumesAndSkinAtOnce)
{
    Saved().menu = 7;
    Saved().skin = 2;
    ASSERT_NE(Open(), nullptr);
    CPane* game = Page(kOptionGame);
    Click(GameGauge(game, kGameMenuGauge), {kGaugePlus});
    EXPECT_EQ(Live().menu, 8);
    EXPECT_EQ(CSoundMan::GetInstance()->GetMusicVolume(), 80);
    GameList(kGameSkin)->SetCurSel(6, 1);
    EXPECT_EQ(Live().skin, 6u);
    ASSERT_FALSE(optionsHost.events.empty());
    EXPECT_EQ(optionsHost.events.back(), std::make_pair(2051, 6u));
    Screen()->Close();
    EXPECT_EQ(Live().menu, 7);
    EXPECT_EQ(Live().skin, 2u);
    EXPECT_EQ(CSoundMan::GetInstance()->GetMusicVolume(), 70);
    EXPECT_EQ(optionsHost.events.back(), std::make_pair(2051, 2u));
    EXPECT_EQ(connection.Count(kOptionsMessage), 0);
}

TEST_F(options_Screen, OkCommitsAndSends123OnlyWhenTheFilterChanged)
{
    struct Case {
        char const* name;
        bool feature11;
        int viewMessage; // -1: untouched
        int sent123, sent118;
        bool listShown;
    } const cases[] = {
        {"filter changed", true, 2, 1, 1, true},
        {"filter unchanged, skin changed", true, -1, 0, 1, true},
        {"switch 11 off", false, 1, 0, 1, false},
    };
    for (Case const& c : cases) {
        connection.sent.clear();
        Saved().viewMessage = 0;
        host.features = c.feature11 ? std::vector<int> {11} : std::vector<int> {};
        ASSERT_NE(Open(), nullptr) << c.name;
        EXPECT_EQ(GameList(kGameViewMessage)->IsVisible(), c.listShown) << c.name;
        EXPECT_EQ(Page(kOptionGame)->GetChildByIndex(kGameViewMessageLabel)->IsVisible(), c.listShown) << c.name;
        if (c.viewMessage >= 0)
            GameList(kGameViewMessage)->SetCurSel(c.viewMessage, 1);
        else
            GameList(kGameSkin)->SetCurSel(static_cast<int>(Saved().skin + 1) % kSkinCount, 1);
        Click(Screen(), {kOptionOk});
        EXPECT_EQ(Screen(), nullptr) << c.name << ": OK closes";
        EXPECT_EQ(connection.Count(kMessageFilterMessage), c.sent123) << c.name;
        EXPECT_EQ(connection.Count(kOptionsMessage), c.sent118) << c.name;
        for (auto const& s : connection.sent)
            if (s.id == kMessageFilterMessage)
                EXPECT_EQ(s.fields, (std::vector<std::uint8_t> {static_cast<std::uint8_t>(c.viewMessage), 0, 0, 0}))
                    << c.name;
        if (c.viewMessage >= 0)
            EXPECT_EQ(Saved().viewMessage, static_cast<std::uint32_t>(c.viewMessage)) << c.name;
        // Message 118 as the server reads it.
        for (auto const& s : connection.sent)
            if (s.id == kOptionsMessage) {
                auto record = ob2test::ReadOptionsRecord(s.fields);
                ASSERT_TRUE(record) << c.name;
                EXPECT_EQ(record->skin, Saved().skin) << c.name;
                EXPECT_EQ(record->viewMessage, Saved().viewMessage) << c.name;
                EXPECT_EQ(record->keyboard[0][0], 'S') << c.name;
            }
    }
    // The file the commit wrote, as Python reads it.
    const std::string script = "import configparser,sys\n"
                               "c=configparser.ConfigParser(); c.read(sys.argv[1]); o=c['options']\n"
                               "print(o['KeyPass'], o['NewPadPass'], o['Skin'], o['InviteGame'], o['Menu'])\n";
    int status = -1;
    const std::string out =
        CommandOutput("python3 -c \"" + script + "\" '" + OptionsFile().string() + "'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "83 0 " + std::to_string(Saved().skin) + " 0 7\n");
}

// Every field the user set, as the server's own reader finds it in 118.
TEST_F(options_Screen, TheServerReadsEveryFieldTheUserSet)
{
    CClientOptions::RevertDynamic();
    CClientOptions& o = Live();
    for (int set = 0; set < 2; ++set)
        for (int k = 0; k < kKeySlots; ++k) {
            o.keyboard.sets[set][k] = static_cast<std::uint8_t>('A' + (k + set * 5) % 26);
            o.mouse.sets[set][k] = static_cast<std::uint8_t>('Z' - (k + set * 3) % 26);
        }
    for (int set = 0; set < 2; ++set)
        for (int k = 0; k < kPadSlots; ++k)
            o.pad.sets[set][k] = static_cast<std::uint8_t>(1 + k + set * 8);
    o.keyboard.switchLevel = 3, o.keyboard.keyConfig = 0x01020304;
    o.mouse.switchLevel = 2, o.mouse.keyConfig = 0x05060708;
    o.pad.switchLevel = 5, o.pad.playerSwitch = 0x11121314, o.pad.vibration = 0x31323334, o.pad.keyConfig = 0x21222324;
    o.camera = 9, o.expounder = 4, o.effect = 3, o.menu = 6;
    o.controllerHash = 0xA1B2C3D4;
    // Distinct values wherever two fields sit side by side.
    o.skin = 2, o.screen = 0, o.gameChatMode = 1, o.inviteGame = 5, o.inviteChat = 6, o.viewMessage = 8;
    const std::uint32_t filters[5] = {11, 12, 13, 14, 15};
    std::copy(std::begin(filters), std::end(filters), o.chatFilters);
    o.chatOption = 17, o.matchOptions[0] = 45, o.matchOptions[1] = 25, o.playMode = 18, o.clubChat = 19;
    o.controlScheme = 3, o.autoCureInjury = 21, o.autoFullCondition = 22;
    connection.sent.clear();
    CClientOptions::CommitDynamic();
    ASSERT_EQ(connection.Count(kOptionsMessage), 1);
    std::optional<ob2test::OptionsRecord> read;
    for (auto const& m : connection.sent)
        if (m.id == kOptionsMessage)
            read = ob2test::ReadOptionsRecord(m.fields);
    ASSERT_TRUE(read);
    const ob2test::OptionsRecord& r = *read;
    for (int set = 0; set < 2; ++set) {
        for (int k = 0; k < kKeySlots; ++k) {
            EXPECT_EQ(r.keyboard[set][k], o.keyboard.sets[set][k]) << set << "/" << k;
            EXPECT_EQ(r.mouse[set][k], o.mouse.sets[set][k]) << set << "/" << k;
        }
        for (int k = 0; k < kPadSlots; ++k)
            EXPECT_EQ(r.pad[set][k], o.pad.sets[set][k]) << set << "/" << k;
    }
    EXPECT_EQ(r.keyboardLevel, 3);
    EXPECT_EQ(r.keyboardConfig, 0x01020304u);
    EXPECT_EQ(r.mouseLevel, 2);
    EXPECT_EQ(r.mouseConfig, 0x05060708u);
    EXPECT_EQ(r.padLevel, 5);
    EXPECT_EQ(r.padPlayerSwitch, 0x11121314u);
    EXPECT_EQ(r.padVibration, 0x31323334u);
    EXPECT_EQ(r.padConfig, 0x21222324u);
    EXPECT_EQ(r.camera, 9);
    EXPECT_EQ(r.expounder, 4);
    EXPECT_EQ(r.effect, 3);
    EXPECT_EQ(r.menu, 6);
    EXPECT_EQ(r.controllerHash, 0xA1B2C3D4u);
    EXPECT_EQ(r.skin, 2);
    EXPECT_EQ(r.screen, 0);
    EXPECT_EQ(r.gameChatMode, 1);
    EXPECT_EQ(r.inviteGame, 5);
    EXPECT_EQ(r.inviteChat, 6);
    EXPECT_EQ(r.viewMessage, 8);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(r.chatFilters[k], filters[k]) << k;
    EXPECT_EQ(r.chatOption, 17);
    EXPECT_EQ(r.matchOptions[0], 45);
    EXPECT_EQ(r.matchOptions[1], 25);
    EXPECT_EQ(r.playMode, 18);
    EXPECT_EQ(r.clubChat, 19);
    EXPECT_EQ(r.controlScheme, 3);
    EXPECT_EQ(r.autoCureInjury, 21);
    EXPECT_EQ(r.autoFullCondition, 22);
}

TEST_F(options_Screen, ResolutionListAndGaugeLimits)
{
    Saved().resolutionWidth = Saved().resolutionHeight = 0;
    Saved().menu = 15; // above the gauge's ten levels
    Saved().effect = 0;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Texts(GameList(kGameResolution)), (std::vector<std::u16string> {u"800x600x32", u"1024x768x32", u"1280x1024x32"}));
    // 0 by 0 stands for the current mode, which is stored.
    EXPECT_EQ(SelectedText(GameList(kGameResolution)), u"1024x768x32");
    EXPECT_EQ(Live().resolutionWidth, 1024u);
    EXPECT_EQ(Live().resolutionHeight, 768u);
    PGuage* menu = GameGauge(Page(kOptionGame), kGameMenuGauge);
    PGuage* effect = GameGauge(Page(kOptionGame), kGameEffectGauge);
    ASSERT_EQ(menu->Maximum(), 10);
    EXPECT_EQ(menu->Value(), 10);
    EXPECT_FALSE(menu->GetChildByIndex(kGaugePlus)->IsEnabled());
    EXPECT_TRUE(menu->GetChildByIndex(kGaugeMinus)->IsEnabled());
    EXPECT_EQ(effect->Value(), 0);
    EXPECT_FALSE(effect->GetChildByIndex(kGaugeMinus)->IsEnabled());
    // Marks: one shown per level.
    int shown = 0;
    for (auto const& m : effect->GetChildByIndex(kGaugeMarks)->Children())
        shown += m->IsVisible() ? 1 : 0;
    EXPECT_EQ(shown, 0);
    Click(effect, {kGaugePlus});
    Click(effect, {kGaugePlus});
    EXPECT_EQ(Live().effect, 2);
    shown = 0;
    for (auto const& m : effect->GetChildByIndex(kGaugeMarks)->Children())
        shown += m->IsVisible() ? 1 : 0;
    EXPECT_EQ(shown, 2);
    Screen()->Close();

    // A mode the engine does not list selects nothing.
    Saved().resolutionWidth = 1600;
    Saved().resolutionHeight = 1200;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(GameList(kGameResolution)->GetCurSel(), -1);
}

TEST_F(options_Screen, SmallMonitorsRefuseOrAskAboutWindowMode)
{
    struct Case {
        char const* name;
        bool feature31;
        int w, h;
        bool answer;
        char16_t const* box;
        std::uint32_t screen;
    } const cases[] = {
        {"1024x768 without switch 31: refused", false, 1024, 768, true, kNoWindowAt1024, 0},
        {"800x600 with switch 31: refused", true, 800, 600, true, kNoWindowBelow1024, 0},
        {"1024x768 with switch 31, accepted", true, 1024, 768, true, kWindowAsk, 1},
        {"1024x768 with switch 31, declined", true, 1024, 768, false, kWindowAsk, 0},
        {"a larger monitor: no question", false, 1280, 1024, true, nullptr, 1},
    };
    for (Case const& c : cases) {
        host.boxes.clear();
        host.answers = {c.answer};
        host.features = c.feature31 ? std::vector<int> {11, 31} : std::vector<int> {11};
        host.monitorWidth = c.w;
        host.monitorHeight = c.h;
        Saved().screen = 0;
        ASSERT_NE(Open(), nullptr) << c.name;
        GameList(kGameScreen)->SetCurSel(1, 1);
        EXPECT_EQ(Live().screen, c.screen) << c.name;
        if (c.box) {
            ASSERT_EQ(host.boxes.size(), 1u) << c.name;
            EXPECT_EQ(host.boxes[0], c.box) << c.name;
        } else {
            EXPECT_TRUE(host.boxes.empty()) << c.name;
        }
        // Nothing stored: the list shows full screen again.
        EXPECT_EQ(GameList(kGameScreen)->GetCurSel(), static_cast<int>(c.screen)) << c.name;
        Screen()->Close();
    }
}

TEST_F(options_Screen, ResolutionEntry1AsksOnSmallMonitorsInFullScreen)
{
    host.features = {11, 31};
    host.monitorWidth = 1024;
    host.monitorHeight = 768;
    Saved().screen = 0;
    for (bool accept : {false, true}) {
        host.boxes.clear();
        host.answers = {accept};
        Saved().resolutionWidth = 800;
        Saved().resolutionHeight = 600;
        ASSERT_NE(Open(), nullptr);
        GameList(kGameResolution)->SetCurSel(1, 1);
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0], kResolutionAsk);
        EXPECT_EQ(Live().resolutionWidth, accept ? 1024u : 800u);
        EXPECT_EQ(SelectedText(GameList(kGameResolution)), accept ? u"1024x768x32" : u"800x600x32");
        Screen()->Close();
    }
    // Entry 2 needs no question.
    host.boxes.clear();
    ASSERT_NE(Open(), nullptr);
    GameList(kGameResolution)->SetCurSel(2, 1);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(Live().resolutionWidth, 1280u);
}

TEST_F(options_Screen, MouseEntryStoresDevice1AndKind2AndShowsTheMousePage)
{
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Texts(GameList(kGameDevice)), (std::vector<std::u16string> {u"Keyboard", u"Mouse"}));
    GameList(kGameDevice)->SetCurSel(1, 1);
    EXPECT_EQ(Live().controlDevice, 1u);
    EXPECT_EQ(Live().controlScheme, 2u);
    EXPECT_EQ(Live().controlDeviceName, u"Mouse");
    EXPECT_EQ(Live().controllerHash, COBDxInput::HashName("Keyboard"));
    Screen()->GetChild<CSelCtrlBase>(kOptionTabs)->SelectItem(1, 1, 0);
    CPane* controller = Page(kOptionController);
    EXPECT_TRUE(controller->IsVisible());
    EXPECT_FALSE(controller->GetChildByIndex(kControllerKeyboard)->IsVisible());
    EXPECT_TRUE(controller->GetChildByIndex(kControllerMouse)->IsVisible());
    EXPECT_FALSE(controller->GetChildByIndex(kControllerPad)->IsVisible());
    EXPECT_EQ(Texts(controller->GetChild<CComboCtrl>(kControllerKinds)), (std::vector<std::u16string> {u"마우스(Original)"}));
}

TEST_F(options_Screen, AGoneDeviceAppendsADashEntry)
{
    Saved().controlDevice = 2;
    Saved().controlScheme = 3;
    Saved().controllerHash = COBDxInput::HashName("Unplugged Pad");
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Texts(GameList(kGameDevice)), (std::vector<std::u16string> {u"Keyboard", u"Mouse", u"-"}));
    EXPECT_EQ(SelectedText(GameList(kGameDevice)), u"-");
    // A refresh does not add another.
    Page(kOptionGame)->UpdateAll();
    EXPECT_EQ(GameList(kGameDevice)->Items().size(), 3u);
}

TEST_F(options_Screen, APadOfTheListIsChosenByItsOwnEntry)
{
    const int first = platform::AttachVirtualController("First Pad", 12);
    const int second = platform::AttachVirtualController("Second Pad", 12);
    ASSERT_GE(first, 0) << "no virtual joysticks";
    input = std::make_unique<COBDxInput>();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Texts(GameList(kGameDevice)),
              (std::vector<std::u16string> {u"Keyboard", u"Mouse", u"First Pad", u"Second Pad"}));
    GameList(kGameDevice)->SetCurSel(3, 1);
    EXPECT_EQ(Live().controllerHash, COBDxInput::HashName("Second Pad"));
    EXPECT_EQ(Live().controlScheme, 3u);
    EXPECT_EQ(SelectedText(GameList(kGameDevice)), u"Second Pad");
    Screen()->Close();
    platform::DetachVirtualController(second);
    platform::DetachVirtualController(first);
}

TEST_F(options_Screen, ListsByEditionAndTheSkinsClamp)
{
    for (int nation : {0, 3, 4, 7}) {
        host.nation = nation;
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(GameList(kGameGraphics)->Items().size(), nation >= 4 ? 3u : 2u) << nation;
        Screen()->Close();
    }
    host.nation = 0;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(GameList(kGameSkin)->Items().size(), 12u);
    EXPECT_EQ(Texts(GameList(kGameCamera)).front(), u"오버헤드");
    ZRef<CPaneID> skin = CPaneID::Make({kGameSkin});
    Page(kOptionGame)->OnChildSelChanged(skin.get(), 40);
    EXPECT_EQ(Live().skin, 11u);
    GameList(kGameCamera)->SetCurSel(0, 1);
    EXPECT_EQ(Live().camera, 12u);
    // Restore defaults: camera 10, volumes 10/7/7, skin 0; the keys stay.
    Live().keyboard.sets[0][0] = 'P';
    Click(Page(kOptionGame), {kGameDefaults});
    EXPECT_EQ(Live().camera, 10u);
    EXPECT_EQ(Live().skin, 0u);
    EXPECT_EQ(Live().menu, 7);
    EXPECT_EQ(Live().keyboard.sets[0][0], 'P');
}

TEST_F(options_Screen, TabsShowOnePageAndPlaceOk)
{
    ASSERT_NE(Open(), nullptr);
    auto* tabs = Screen()->GetChild<CSelCtrlBase>(kOptionTabs);
    CPane* ok = Screen()->GetChildByIndex(kOptionOk);
    const PANERECT popup = Screen()->GetRect();
    const int half = (popup.right - popup.left) / 2;
    for (int tab : {1, 2, 0}) {
        tabs->SelectItem(tab, 1, 0);
        for (int page = 0; page < kOptionTabCount; ++page)
            EXPECT_EQ(Page(page + 1)->IsVisible(), page == tab) << tab;
        const PANERECT r = ok->GetRect();
        EXPECT_EQ(r.left, tab == 2 ? half - (r.right - r.left) / 2 : half) << tab;
    }
}

// ------------------------------------------------------------------ logout

constexpr char kLogoutServer[] = R"PY(
import http.server, sys
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        print('path', self.path)
        print('agent', self.headers.get('User-Agent'))
        sys.stdout.flush()
        self.send_response(200)
        self.end_headers()
        self.wfile.write(b'bye')
    def log_message(self, *a):
        pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
s.timeout = 20
print(s.server_address[1], flush=True)
s.handle_request()
)PY";

TEST_F(options_Screen, TheLogoutGroupNeedsSwitch21AndAPortalAccount)
{
    for (bool on : {false, true})
        for (bool account : {false, true}) {
            host.features = on ? std::vector<int> {11, 21} : std::vector<int> {11};
            host.portalAccount = account ? u"portal-user" : u"";
            ASSERT_NE(Open(), nullptr);
            for (int child : {kGameLogoutImage, kGameLogoutText, kGameLogoutButton})
                EXPECT_EQ(Page(kOptionGame)->GetChildByIndex(child)->IsVisible(), on && account) << on << account;
            Screen()->Close();
        }
}

TEST_F(options_Screen, TheLogoutSaysLoggedOutOnlyWhenThePageAnswered)
{
    const std::string saved = platform::Utf16ToUtf8(WebPageSettings().share.mobileHost);
    host.features = {11, 21};
    host.portalAccount = u"portal-user";
    ASSERT_NE(Open(), nullptr);
    setenv("OB2_PY", kLogoutServer, 1);
    FILE* py = popen("python3 -c \"$OB2_PY\"", "r");
    ASSERT_NE(py, nullptr);
    char line[512];
    ASSERT_NE(std::fgets(line, sizeof line, py), nullptr);
    const int port = std::atoi(line);
    ASSERT_GT(port, 0);
    WebPageSettings().share.mobileHost = platform::Utf8ToUtf16("http://127.0.0.1:" + std::to_string(port));
    Click(Page(kOptionGame), {kGameLogoutButton});
    std::string got;
    while (std::fgets(line, sizeof line, py))
        got += line;
    pclose(py);
    EXPECT_EQ(got, "path /logout.php?result=1\nagent Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)\n");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], u"정상적으로 로그아웃 되었습니다.");

    // Nobody listens on the port any more: no box.
    host.boxes.clear();
    Click(Page(kOptionGame), {kGameLogoutButton});
    EXPECT_TRUE(host.boxes.empty());
    WebPageSettings().share.mobileHost = platform::Utf8ToUtf16(saved);
}

} // namespace
