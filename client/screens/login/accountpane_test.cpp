// The account screen headless on a fake clock: input, the connection's
// outcomes, every result code of reply 3, the connect timer and the switch
// to team selection.
#include "client/screens/login/accountpane.h"

#include "client/core/app/options.h"
#include "client/core/app/services.h"
#include "client/core/app/testsupport_test.h"
#include "client/screens/login/login_test_support.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/screens.h"
#include "client/ui/graphics/graph_test_support.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/pane_test_support.h"
#include "tools/testserver/login/loginroad.h"

#include <gtest/gtest.h>

#include <set>

namespace {

int g_now = 1000;
int FakeNow() { return g_now; }

// The log-in's outside world, recorded.
class CFakeHost : public ILoginHost {
public:
    int nation = 0;
    std::set<int> on {42};
    bool connects = true;
    std::u16string serverHost = u"127.0.0.1";
    int connectCalls = 0, closes = 0, quits = 0, switches = 0, regionPopups = 0;
    std::vector<std::u16string> boxes;
    std::uint32_t userNumber = 0;

    int Nation() override { return nation; }
    bool IsFeatureOn(int f) override { return on.count(f) != 0; }
    std::u16string LaunchArgument(int i) override
    {
        return i == 1 ? u"1001|acc|_|f4|f5|nick|tok|f8|42|f10|f11|f12|f13|f14|f15|f16|f17|auth" : u"arg2";
    }
    std::u16string DebugMarker() override { return {}; }
    std::u16string ServerHost() override { return serverHost; }
    std::uint16_t ServerPort() override { return 7215; }
    bool Connect(std::uint32_t, std::uint16_t) override
    {
        ++connectCalls;
        return connects;
    }
    void CloseSocket() override { ++closes; }
    void SetUserNumber(std::uint32_t n) override { userNumber = n; }
    std::int64_t Now() override { return 1797545299; }
    std::uint32_t ProgramCrc() override { return 1; }
    std::u16string LocalAddress() override { return u"127.0.0.1"; }
    std::u16string StatsLogPath() override { return u"/nonexistent/ob2statslog.ini"; }
    void RequestQuit() override { ++quits; }
    void ShowMessage(std::u16string const& text) override { boxes.push_back(text); }
    CPane* SwitchToTeamSelect() override
    {
        ++switches;
        return nullptr;
    }
    void ShowRegionSelect() override { ++regionPopups; }
    void ReadRegionInfo(CInPacket&) override { ++regionReads; }
    int regionReads = 0;
};

class CSwitches : public CClientServices {
public:
    explicit CSwitches(CFakeHost& h) : m_h(h) {}
    int GetFeature(int f) override { return m_h.IsFeatureOn(f) ? 1 : 0; }

private:
    CFakeHost& m_h;
};

class AccountScreen : public GraphSuite {
protected:
    void SetUp() override
    {
        g_now = 1000;
        CTimerMan::SetClock(&FakeNow);
        m_folder = std::make_unique<TestProgramFolder>("account");
        // The sample layout: the prompt and the status line are its texts.
        m_folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")},
                                 {"xml/_account.xml", ReadSampleLayout("_account.xml")}});
        setenv("XDG_CONFIG_HOME", (m_folder->dir / "config").c_str(), 1);
        SetClientServices(&m_services);
        SetLoginHost(&host);
        SetClientConnectionForTesting(&connection);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        screen = new CAccountPane();
        ASSERT_TRUE(screen->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
        screen->InitialUpdateAll();
        // What a full screen asks for when it opens is not the log-in's.
        connection.sent.clear();
        std::string error;
        auto a = ob2test::LoadAccount((TestSourceDir() / "data/sample/server/account.xml").string(), error);
        ASSERT_TRUE(a) << error;
        account = *a;
    }
    void TearDown() override
    {
        screen = nullptr;
        DeletePaneSingletons();
        SetClientConnectionForTesting(nullptr);
        SetLoginHost(nullptr);
        SetClientServices(nullptr);
        delete CDynOptions::Instance();
        delete CSttOptions::Instance();
        CTimerMan::SetClock(nullptr);
        unsetenv("XDG_CONFIG_HOME");
        m_folder.reset();
    }
    void Click()
    {
        SInputEvent e;
        screen->OnLButtonDown(e);
    }
    void Deliver(const ob2test::OutMessage& m)
    {
        const ob2test::Bytes wire = ob2test::FramePacket(ob2test::BuildBody(m), 0, false);
        CInPacket in = CInPacket::FromWire(wire.data(), static_cast<std::uint32_t>(wire.size()));
        in.ReadCompressedTable();
        const int id = in.ReadU16();
        screen->OnPacket(id, in);
    }
    void Tick(int ms)
    {
        g_now += ms;
        CTimerMan::GetInstance()->Tick();
    }

    std::unique_ptr<TestProgramFolder> m_folder;
    CFakeHost host;
    CSwitches m_services {host};
    CRecordingConnection connection;
    CPaneMan* pm = nullptr;
    ZRef<CAccountPane> screen;
    ob2test::Account account;
};

constexpr char16_t kCannotConnect[] = u"서버에 접속할 수 없습니다.";

TEST_F(AccountScreen, TheFirstClickOrKeyLogsInAndASecondSendsNothing)
{
    Click();
    SInputEvent e;
    screen->OnKeyDown(e);
    Click();
    EXPECT_EQ(host.connectCalls, 1);
    EXPECT_EQ(connection.Ids(), std::vector<WORD>{3});
    EXPECT_EQ(host.userNumber, 1001u);
    EXPECT_EQ(screen->Fields()[3], u"1797545299");
    EXPECT_EQ(screen->GetLastSentMessage(), 3);
}

// The screen shows its prompt ("화면을 누르거나 아무 키나 누르세요") at the
// screen's alpha, blinking down to half of it; its white cover starts over
// the whole screen at the screen's alpha, until the intro fades it.
TEST_F(AccountScreen, ThePromptShowsAndTheCoverStartsOpaque)
{
    // The screen from its layout, as the start-up opens it.
    screen->Close();
    screen = new CAccountPane();
    ASSERT_TRUE(screen->Create(0));
    if (!screen->Cover())
        screen->InitialUpdateAll();
    CPane* prompt = screen->GetChildByIndex(CAccountPane::kPromptText);
    ASSERT_NE(prompt, nullptr);
    const int screenAlpha = screen->GetLayer()->GetAlphaVec()->GetX();
    ASSERT_GT(screenAlpha, 0);
    const int alpha = prompt->GetLayer()->GetAlphaVec()->GetX();
    EXPECT_GE(alpha, screenAlpha - 127) << "the prompt is seen";
    EXPECT_LE(alpha, screenAlpha);
    ASSERT_NE(screen->Cover(), nullptr);
    EXPECT_EQ(screen->Cover()->GetAlphaVec()->GetX(), screenAlpha);
}

// The regional nations take their own road once the intro has started:
// an input before it is ignored; then the same connection, then a log-in
// dialog (here none can be opened: the region has no layout for it, which
// ends the client) instead of message 3. The portal road does not wait.
TEST_F(AccountScreen, RegionalNationsTakeTheirOwnRoad)
{
    host.nation = 4;
    Click();
    SInputEvent key;
    screen->OnKeyDown(key);
    EXPECT_EQ(host.connectCalls, 0) << "before the intro";
    screen->BeginIntro();
    Click();
    Click();
    EXPECT_EQ(host.connectCalls, 1);
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_EQ(host.boxes, std::vector<std::u16string>{u"서버에 접속할 수 없습니다."});
    EXPECT_EQ(host.quits, 1);
}

TEST_F(AccountScreen, NoConnectionOrNoHostEndsTheClientWithTheText)
{
    struct Case {
        const char* name;
        bool connects;
        std::u16string server;
    } const cases[] = {{"refused", false, u"127.0.0.1"}, {"unresolvable host", true, u"no-such-host.invalid"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.connects = c.connects;
        host.serverHost = c.server;
        host.boxes.clear();
        host.quits = 0;
        ZRef<CAccountPane> s = new CAccountPane();
        ASSERT_TRUE(s->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
        SInputEvent e;
        s->OnLButtonDown(e);
        EXPECT_EQ(host.boxes, std::vector<std::u16string>{kCannotConnect});
        EXPECT_EQ(host.quits, 1);
        EXPECT_FALSE(s->IsConnecting());
        s->Close();
    }
    EXPECT_TRUE(connection.sent.empty());
}

// No answer: the text and the end at 300 s, not before.
TEST_F(AccountScreen, SilenceEndsTheClientAfter300Seconds)
{
    Click();
    Tick(0);
    Tick(299999);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.quits, 0);
    Tick(1);
    EXPECT_EQ(host.boxes, std::vector<std::u16string>{kCannotConnect});
    EXPECT_EQ(host.quits, 1);
    EXPECT_EQ(host.closes, 1);
    // The reply's own time-out is longer and the timer does not run again.
    Tick(300000);
    EXPECT_EQ(host.quits, 1);
}

TEST_F(AccountScreen, EveryResultCodeHasItsEffect)
{
    struct Case {
        int result;
        const char16_t* box; // null: none
        int quits, closes;
    } const cases[] = {
        {1, u"접속폭주로 인해 접속에 실패하였습니다.\n잠시후 다시 접속해주세요.", 0, 0},
        {2, u"로그인할 수 없습니다.", 1, 0},
        {3, nullptr, 0, 1},
        {4, u"사용할 수 없는 아이디입니다.", 0, 0},
        {5, u"이미 접속되어있습니다.\n 기존접속을 종료하시려면 다시 접속을 시도하세요", 1, 0},
        {16, u"클라이언트의 버전 정보가 잘못 되었습니다.", 1, 0},
        {99, nullptr, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        host = CFakeHost();
        ZRef<CAccountPane> s = new CAccountPane();
        ASSERT_TRUE(s->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
        screen = s;
        Click();
        Deliver(ob2test::OutMessage::Make(3, {static_cast<std::uint8_t>(c.result)}));
        EXPECT_EQ(host.boxes.size(), c.box ? 1u : 0u);
        if (c.box && !host.boxes.empty()) {
            EXPECT_EQ(host.boxes[0], c.box);
        }
        EXPECT_EQ(host.quits, c.quits);
        EXPECT_EQ(host.closes, c.closes);
        EXPECT_EQ(host.switches, 0);
        // The connect timer is gone with the reply.
        Tick(300000);
        EXPECT_EQ(host.quits, c.quits);
        // After codes 1 and 4 the screen stays, and does not log in again.
        Click();
        EXPECT_EQ(host.connectCalls, 1);
        s->Close();
    }
}

TEST_F(AccountScreen, ResultTwoAfterAnotherMessageShowsNothing)
{
    Click();
    screen->SendPacket(CSendPacket(206), 0, 0);
    Deliver(ob2test::OutMessage::Make(3, {2}));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.quits, 0);
}

TEST_F(AccountScreen, SuccessSwitchesToTeamSelection)
{
    Click();
    Deliver(ob2test::BuildLoginReply(account, ob2test::SwitchesOfNation(0)));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(host.switches, 1);
    EXPECT_EQ(host.regionPopups, 0);
    ASSERT_EQ(GetLoginSession().teams.size(), 2u);
    EXPECT_TRUE(pm->GetRoot()->IsAwaiting(0) == false);
}

// With switch 4: held region data opens the popup, stale data asks for it
// with message 158 first and the popup follows reply 176.
TEST_F(AccountScreen, RegionalEditionsChooseARegionFirst)
{
    host.on = {42, 4};
    ob2test::LoginSwitches sw;
    sw.regional = true;
    account.regionCrc = 0; // the held region data's CRC (none held)
    Click();
    Deliver(ob2test::BuildLoginReply(account, sw));
    EXPECT_EQ(host.regionPopups, 1);
    EXPECT_EQ(host.switches, 1);
    EXPECT_EQ(connection.Ids(), std::vector<WORD>{3});

    host = CFakeHost();
    host.on = {42, 4};
    connection.sent.clear();
    ZRef<CAccountPane> s = new CAccountPane();
    ASSERT_TRUE(s->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
    screen = s;
    connection.sent.clear();
    account.regionCrc = 0x1234;
    Click();
    Deliver(ob2test::BuildLoginReply(account, sw));
    EXPECT_TRUE(screen->IsRegionDataStale());
    EXPECT_EQ(connection.Ids(), (std::vector<WORD>{3, 158}));
    EXPECT_EQ(host.switches, 0);
    Deliver(ob2test::OutMessage::Make(176, {}));
    EXPECT_EQ(host.regionReads, 1);
    EXPECT_EQ(host.regionPopups, 1);
    EXPECT_EQ(host.switches, 1);
}

} // namespace

namespace {

// The slide to team selection leaves the new screen fully shown and taking
// input: its alpha stays an offset from the root's.
TEST_F(AccountScreen, TheSlideLeavesTheNewScreenTakingInput)
{
    static TestClock clock;
    SetSlideFramePump([] { clock.Advance(125); });
    ZRef<CPartedPane> next = new CPartedPane();
    ASSERT_TRUE(next->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
    SlideOutAccountPane(next.get(), screen.get());
    SetSlideFramePump(nullptr);
    EXPECT_TRUE(next->IsVisible());
    EXPECT_EQ(next->GetLayer()->GetAlphaVec()->GetX(), pm->GetRoot()->GetLayer()->GetAlphaVec()->GetX());
    EXPECT_TRUE(next->IsInputActive());
    EXPECT_FALSE(screen->IsVisible());
}

} // namespace
