// The regional road headless against the test server's regional road: the
// account screen's messages go to the server's answering code, its replies
// come back through the client's packet reader, the log-in dialog runs on
// a scripted modal loop and the matrix card is answered with mouse clicks.
#include "client/screens/login/accountpane.h"

#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/options.h"
#include "client/core/app/services.h"
#include "client/core/app/testsupport_test.h"
#include "client/data/static/features.h"
#include "client/screens/login/login_test_support.h"
#include "client/screens/login/matrixcarddlg.h"
#include "client/ui/common/cnlogindlg.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/modal_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/base/codepage.h"
#include "platform/base/utf.h"
#include "platform/testing/scopedenv.h"
#include "tools/testserver/login/regionalroad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <regex>
#include <set>

namespace {

int g_now = 1000;
int FakeNow() { return g_now; }
constexpr std::int64_t kEpochNow = 1797545299;
const std::string kKey = "0123456789abcdef0123456789abcdef";

// The process's state registry key, opened once, stays where the first
// test's store was: each test opens it again in its own store (the test
// program's store is one for the whole process, and "USCstate" in it says
// whether this machine already sent its report).
void ReopenStateRegistry()
{
    CStateRegistry* r = CStateRegistry::GetInstance();
    r->~CStateRegistry();
    new (r) CStateRegistry();
}

class CFakeHost : public ILoginHost {
public:
    int nation = 4;
    std::u16string argument4;
    int connectCalls = 0, quits = 0, switches = 0, reports = 0;
    std::vector<std::u16string> boxes;

    // The switches on (the nation's own table where a test asks for it;
    // none by default).
    std::set<int> switchesOn;
    int Nation() override { return nation; }
    bool IsFeatureOn(int f) override { return switchesOn.count(f) != 0; }
    std::u16string LaunchArgument(int i) override
    {
        if (i == 1)
            return u"77|r2|third-field|r4|auth-ticket";
        if (i == 2)
            return u"arg2";
        return i == 4 ? argument4 : std::u16string();
    }
    std::u16string DebugMarker() override { return {}; }
    std::u16string ServerHost() override { return u"127.0.0.1"; }
    std::uint16_t ServerPort() override { return 7215; }
    bool Connect(std::uint32_t, std::uint16_t) override
    {
        ++connectCalls;
        return true;
    }
    void CloseSocket() override {}
    std::int64_t Now() override { return kEpochNow; }
    void RequestQuit() override { ++quits; }
    void ShowMessage(std::u16string const& text) override { boxes.push_back(text); }
    CPane* SwitchToTeamSelect() override
    {
        ++switches;
        return nullptr;
    }
    void ShowRegionSelect() override {}
    SSystemReport CollectSystemReport() override
    {
        ++reports;
        SSystemReport r;
        r.os = u"OS 6 1";
        r.cpu = u"CPU C:4 T:9 S:0";
        r.ram = u"RAM 8192";
        r.video = u"VIDEO llvmpipe";
        return r;
    }
};

class CSwitches : public CClientServices {
public:
    std::set<int> const* on = nullptr;
    int GetFeature(int f) override { return on && on->count(f) ? 1 : 0; }
};

// The sample's layout with its pictures made by the test: every
// "sample\NAME.bmp" becomes "b\NAME.tga", drawn here.
void AddLayout(std::map<std::string, std::string>& files, char const* name)
{
    std::ifstream in(TestSourceDir() / "data/sample/xml" / name, std::ios::binary);
    std::string layout(std::istreambuf_iterator<char>(in), {});
    const std::regex picture(R"(sample\\([A-Za-z0-9_]+)\.bmp)");
    for (std::sregex_iterator it(layout.begin(), layout.end(), picture), end; it != end; ++it) {
        // The size of the sample's own picture (its BMP header).
        std::ifstream bmp(TestSourceDir() / "data/sample/img/sample" / ((*it)[1].str() + ".bmp"),
                          std::ios::binary);
        std::int32_t size[2] = {32, 24};
        bmp.seekg(18);
        bmp.read(reinterpret_cast<char*>(size), sizeof size);
        files["img/b/" + (*it)[1].str() + ".tga"] = Image(size[0], size[1] < 0 ? -size[1] : size[1], 0xff406080);
    }
    files[std::string("xml/") + name] = std::regex_replace(layout, picture, "b\\$1.tga");
}

class RegionalRoad : public GraphSuite, public ScriptedModalLoop {
protected:
    void SetUp() override
    {
        g_now = 1000;
        CTimerMan::SetClock(&FakeNow);
        ResetRegionalFirstPassForTesting();
        std::mt19937 seeded(7);
        PMatrixPad::SetRandomForTesting([seeded](std::uint32_t bound) mutable { return seeded() % bound; });
        std::string error;
        auto a = ob2test::LoadAccount((TestSourceDir() / "data/sample/server/account.xml").string(), error);
        ASSERT_TRUE(a) << error;
        account = *a;
        InstallModalLoop();
    }
    // The screen of `nation` with the server's road for it.
    void Open(int nation)
    {
        host.nation = nation;
        road.nation = nation;
        auto files = TestDialogFiles();
        for (char const* l : {"_cnlogin.xml", "_moskmatrixcard.xml", "_matrixpad.xml"})
            AddLayout(files, l);
        region = std::make_unique<TextTestRegion>(nation == 1 ? "china" : "central", files);
        setenv("XDG_CONFIG_HOME", (region->Dir() / "config").c_str(), 1);
        registryDir.reset();
        registryDir = std::make_unique<ScopedEnv>("OB2_REGISTRY_DIR", (region->Dir() / "registry").string());
        ReopenStateRegistry();
        SetClientServices(&services);
        SetLoginHost(&host);
        SetClientConnectionForTesting(&connection);
        pm = CPaneMan::GetInstance();
        pm->SetClock([] { return static_cast<DWORD>(g_now); });
        pm->SetKeyStateQuery([](int) -> SHORT { return 0; });
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        screen = new CAccountPane();
        ASSERT_TRUE(screen->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
    screen->BeginIntro();
        screen->BeginIntro();
        screen->InitialUpdateAll();
        connection.sent.clear();
    }
    void TearDown() override
    {
        screen = nullptr;
        DeletePaneSingletons();
        SetModalLoop({});
        PMatrixPad::SetRandomForTesting(nullptr);
        SetClientConnectionForTesting(nullptr);
        SetLoginHost(nullptr);
        SetClientServices(nullptr);
        delete CDynOptions::Instance();
        delete CSttOptions::Instance();
        CTimerMan::SetClock(nullptr);
        RegionalLoginSettings() = DefaultRegionalLoginSettings();
        unsetenv("XDG_CONFIG_HOME");
        registryDir.reset();
        region.reset();
        ReopenStateRegistry();
    }

    void Deliver(ob2test::OutMessage const& m)
    {
        const ob2test::Bytes wire = ob2test::FramePacket(ob2test::BuildBody(m), 0, false);
        CInPacket in = CInPacket::FromWire(wire.data(), static_cast<std::uint32_t>(wire.size()));
        in.ReadCompressedTable();
        const int id = in.ReadU16();
        screen->OnPacket(id, in);
    }
    // Hands every message not yet served to the server's road and delivers
    // its answers, until the client has nothing more to say.
    void Serve()
    {
        while (served < connection.sent.size()) {
            ob2test::InMessage m;
            m.id = connection.sent[served].id;
            m.fields = connection.sent[served].fields;
            ++served;
            for (auto const& a : ob2test::AnswerRegionalRoad(account, road, record, m, [](std::string const&) {}))
                Deliver(a.message);
        }
    }
    void Start()
    {
        SInputEvent e;
        screen->OnKeyDown(e);
        Serve();
    }

    template <class T>
    T* Top()
    {
        T* found = nullptr;
        for (auto const& c : pm->GetRoot()->Children())
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsVisible())
                found = t;
        return found;
    }
    void Click(CPane* p)
    {
        ASSERT_NE(p, nullptr);
        PANERECT r = p->GetRectOnRoot();
        int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        g_now += 1;
    }
    // A dialog step: the texts typed, then a button pressed.
    void Type(std::u16string account, std::u16string password, int button = kCNLoginConfirm)
    {
        Then([=, this] {
            COBCNLoginDlg* d = Top<COBCNLoginDlg>();
            ASSERT_NE(d, nullptr);
            d->GetChild<CEditCtrl>(kCNLoginAccount)->SetText(account, 0);
            d->GetChild<CEditCtrl>(kCNLoginPassword)->SetText(password, 0);
            Click(d->GetChildByIndex(button));
        });
    }
    void Press(int button)
    {
        Then([=, this] {
            COBCNLoginDlg* d = Top<COBCNLoginDlg>();
            ASSERT_NE(d, nullptr);
            Click(d->GetChildByIndex(button));
        });
    }
    // The client ends meanwhile: the dialog's run answers 0.
    void Ended()
    {
        Then([this] {
            COBCNLoginDlg* d = Top<COBCNLoginDlg>();
            ASSERT_NE(d, nullptr);
            d->EndDialog(0);
        });
    }
    void Tick(int ms)
    {
        g_now += ms;
        CTimerMan::GetInstance()->Tick();
    }
    // Enters the code on the card's pad, waiting out each fade, then enter.
    void EnterCode(std::string const& digits)
    {
        PMatrixCardDlg* card = Top<PMatrixCardDlg>();
        ASSERT_NE(card, nullptr);
        PMatrixPad* pad = card->Pad();
        ASSERT_NE(pad, nullptr);
        for (char d : digits) {
            CPane* button = nullptr;
            for (int i = 0; i <= 9; ++i)
                if (auto* b = pad->GetChild<CNumBtnCtrl>(i); b && b->GetNumber() == d - '0')
                    button = b;
            ASSERT_NE(button, nullptr) << d;
            Click(button);
            Tick(100);
            Tick(100);
        }
        Click(pad->GetChildByIndex(kPadEnter));
        Serve();
    }
    std::u16string Registry(char16_t const* name) { return ReadRegistryText(CStateRegistry::GetInstance(), name, u""); }
    int Count(WORD id)
    {
        int n = 0;
        for (auto const& s : connection.sent)
            n += s.id == id;
        return n;
    }

    CFakeHost host;
    CSwitches services;
    CRecordingConnection connection;
    std::unique_ptr<TextTestRegion> region;
    std::unique_ptr<ScopedEnv> registryDir;
    CPaneMan* pm = nullptr;
    ZRef<CAccountPane> screen;
    ob2test::Account account;
    ob2test::RegionalRoadOptions road;
    ob2test::RegionalRoadRecord record;
    std::size_t served = 0;
};

// Nation 4: typed credentials, the system report, the MD5 proof, a wrong
// matrix code (result 10 sends 205 again without asking), the right code
// and reply 2 on to team selection.
TEST_F(RegionalRoad, CentralLogInThroughTheMatrixCard)
{
    ASSERT_NO_FATAL_FAILURE(Open(4));
    Type(u"regional01", u"Secret-77");
    std::vector<std::string> lines;
    GetLog().Init(CLog::kChannels);
    CLog::SetLineSink([&](int, std::string const& line) { lines.push_back(line); });
    Start();
    CLog::SetLineSink(nullptr);
    // The log names the login number and R3, never the authenticating
    // fields, argument 2 or the password.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](std::string const& l) {
        return l.find("[StartRegionalLogin] 77/third-field") != std::string::npos;
    }));
    for (std::string const& l : lines)
        for (char const* secret : {"auth-ticket", "arg2", "Secret-77"})
            EXPECT_EQ(l.find(secret), std::string::npos) << l;
    EXPECT_EQ(host.connectCalls, 1);
    EXPECT_EQ(connection.Ids(), (std::vector<WORD>{206, 47, 205}));
    EXPECT_EQ(record.accountMessages, 1);
    EXPECT_EQ(record.lastReport, u"OS 6 1\tCPU C:4 T:9 S:0\tRAM 8192\tVIDEO llvmpipe");
    EXPECT_EQ(record.logins, 1);
    ASSERT_TRUE(record.awaitingMatrix) << "the server's proof check failed";
    EXPECT_EQ(ReadRegistryDword(CStateRegistry::GetInstance(), u"USCstate", 0), 1u);
    EXPECT_EQ(GetLoginSession().loginNumber, 77u);

    PMatrixCardDlg* card = Top<PMatrixCardDlg>();
    ASSERT_NE(card, nullptr);
    // B3, E1, H5: the first marker one step right and three down of its
    // layout place.
    EXPECT_EQ(card->GetChildByIndex(1)->GetRect().left, 20 + 2 * 40);
    EXPECT_EQ(card->GetChildByIndex(1)->GetRect().top, 64 + 3 * 24);
    auto* text = card->GetChild<CTxtCtrl>(kCardInstruction);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->GetText().find(u"B3 : E1 : H5"), std::u16string::npos) << platform::Utf16ToUtf8(text->GetText());

    ASSERT_NO_FATAL_FAILURE(EnterCode("765561"));
    EXPECT_EQ(host.boxes, std::vector<std::u16string>{u"Wrong Matrix Code."});
    EXPECT_EQ(connection.Ids(), (std::vector<WORD>{206, 47, 205, 205, 205}));
    EXPECT_EQ(record.logins, 2) << "205 sent again with the kept proof";
    EXPECT_EQ(host.reports, 1) << "the report goes once";
    ASSERT_NO_FATAL_FAILURE(EnterCode("765560"));
    EXPECT_EQ(host.switches, 1);
    EXPECT_EQ(GetLoginSession().teams.size(), account.managers.size());
    EXPECT_EQ(GetLoginSession().userNumber, account.regional.userNumber);
    EXPECT_FALSE(screen->IsConnecting());
    EXPECT_EQ(host.quits, 0);
}

// Thailand: a server answering the proof with the portal road's reply 3
// (the one reply with the switch-24 text) logs in with it: the reply is read
// in the order of the nation's switches, and its text is the event menu's.
class RegionalRoadThailand : public RegionalRoad {
protected:
    void LogInOnReplyThree(bool eventMenu)
    {
        ASSERT_NO_FATAL_FAILURE(Open(5));
        ZMap<eFeatures, int, eFeatures> table;
        FillFeatureMap(table, 5);
        for (int f = 0; f <= eFEATURE_LAST; ++f)
            if (IsFeatureOn(table, f))
                host.switchesOn.insert(f);
        ASSERT_EQ(host.switchesOn.count(24), 1u);
        services.on = &host.switchesOn;
        road.matrix = false;
        road.reply3 = true;
        road.eventMenu = eventMenu;
        GetLoginSession().text24 = ZXStringW(u"left over");
        Type(u"regional01", u"Secret-77");
        Start();
        services.on = nullptr;
        EXPECT_EQ(connection.Ids(), (std::vector<WORD>{206, 47, 205}));
        EXPECT_EQ(host.switches, 1) << "reply 3 did not lead to team selection";
        EXPECT_EQ(host.quits, 0);
        EXPECT_FALSE(screen->IsConnecting());
        EXPECT_EQ(GetLoginSession().teams.size(), account.managers.size());
    }
    std::u16string EventMenuText()
    {
        const ZXStringW& text = GetLoginSession().text24;
        return std::u16string(text.c_str(), static_cast<std::size_t>(text.GetLength()));
    }
};

TEST_F(RegionalRoadThailand, LogsInOnReplyThreeWithTheEventMenuText)
{
    ASSERT_NO_FATAL_FAILURE(LogInOnReplyThree(true));
    EXPECT_FALSE(account.eventMenuText.empty()) << "the sample account names the event menu's text";
    EXPECT_EQ(EventMenuText(), account.eventMenuText);
}

TEST_F(RegionalRoadThailand, ReplyThreeWithoutTheTextLeavesTheGuideButton)
{
    ASSERT_NO_FATAL_FAILURE(LogInOnReplyThree(false));
    EXPECT_EQ(EventMenuText(), u"");
}

// Nation 6: argument 4 from the portal, its plain password as the proof;
// a refusal on the first pass asks the user instead of using it again.
TEST_F(RegionalRoad, VietnamTakesArgumentFourOnTheFirstPassOnly)
{
    ASSERT_NO_FATAL_FAILURE(Open(6));
    RegionalLoginSettings().launchKey = kKey;
    host.argument4 = platform::Utf8ToUtf16(
        ob2test::EncipherLaunchArgument("regional01|Secret-77|" + std::to_string(kEpochNow - 20), kKey));
    road.matrix = false;
    Start();
    EXPECT_EQ(connection.Ids(), (std::vector<WORD>{206, 47, 205}));
    EXPECT_EQ(record.lastAccount, u"regional01");
    EXPECT_EQ(host.switches, 1) << "the plain password was not taken as the proof";

    // Again in the same process, as after a refusal: the account is locked
    // and the next pass is the dialog (cancelled: nation 6 ends), not
    // argument 4 again.
    served = 0;
    connection.sent.clear();
    ResetRegionalFirstPassForTesting();
    road.initCodeResult = 14;
    Press(kCNLoginCancel);
    screen = new CAccountPane();
    ASSERT_TRUE(screen->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
    screen->BeginIntro();
    screen->ShowRegionalLoginDialog();
    Serve();
    EXPECT_EQ(connection.Ids(), std::vector<WORD>{206}) << "argument 4 once";
    EXPECT_EQ(host.boxes, std::vector<std::u16string>{u"계정이 잠겼습니다."});
    EXPECT_TRUE(script.empty()) << "no dialog pass after the refusal";
    EXPECT_EQ(host.quits, 1);
}

TEST_F(RegionalRoad, StaleOrMissingArgumentFourEndsTheClient)
{
    struct Case {
        char const* name;
        std::string plain, key;
    } const cases[] = {
        {"301 s old", "regional01|Secret-77|" + std::to_string(kEpochNow - 301), kKey},
        {"no key set", "regional01|Secret-77|" + std::to_string(kEpochNow), ""},
        {"missing", "", kKey},
    };
    ASSERT_NO_FATAL_FAILURE(Open(6));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRegionalFirstPassForTesting();
        host.quits = 0;
        host.boxes.clear();
        RegionalLoginSettings().launchKey = c.key;
        host.argument4 = c.plain.empty() ? u"" : platform::Utf8ToUtf16(ob2test::EncipherLaunchArgument(c.plain, kKey));
        screen->ShowRegionalLoginDialog();
        EXPECT_EQ(host.boxes, std::vector<std::u16string>{kCannotConnectText});
        EXPECT_EQ(host.quits, 1);
        EXPECT_TRUE(connection.sent.empty());
    }
}

// China: the SHA-1 proof with the salt; an empty salt gives no 205 but a
// new dialog.
TEST_F(RegionalRoad, ChinaProvesWithTheSaltAndReopensWithoutOne)
{
    platform::SetAnsiCodePage(936);
    ASSERT_NO_FATAL_FAILURE(Open(1));
    road.matrix = false;
    Type(u"REGIONAL01", u"SECRET-77");
    Start();
    EXPECT_EQ(connection.Ids(), (std::vector<WORD>{206, 205})) << "no system report in China";
    EXPECT_EQ(host.switches, 1) << "the server's SHA-1 over CP936 differs";

    account.regional.salt.clear();
    served = 0;
    connection.sent.clear();
    Type(u"regional01", u"Secret-77");
    Ended();
    screen->ShowRegionalLoginDialog();
    Serve();
    EXPECT_EQ(connection.Ids(), std::vector<WORD>{206});
    EXPECT_TRUE(script.empty()) << "the dialog was not shown again";
    platform::SetAnsiCodePage(949);
}

// The remember box ends the dialog; the next showing has the box inverted
// and edit 3 empty. The account is stored scrambled only while it is set.
TEST_F(RegionalRoad, RememberBoxReopensTheDialogInverted)
{
    ASSERT_NO_FATAL_FAILURE(Open(4));
    WriteRegistryText(CStateRegistry::GetInstance(), u"CNInitCode", ScrambleInitCode(u"saved01", true));
    std::vector<std::pair<int, std::u16string>> shown;
    auto look = [&] {
        Then([&] {
            COBCNLoginDlg* d = Top<COBCNLoginDlg>();
            ASSERT_NE(d, nullptr);
            shown.emplace_back(d->GetChild<CBtnCtrl>(kCNLoginRemember)->GetCheck(),
                               d->GetChild<CEditCtrl>(kCNLoginAccount)->GetText());
            Click(d->GetChildByIndex(kCNLoginRemember));
        });
    };
    look();
    look();
    Type(u"regional01", u"Secret-77");
    road.matrix = false;
    Start();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::pair<int, std::u16string>(1, u"saved01")));
    EXPECT_EQ(shown[1], (std::pair<int, std::u16string>(0, u"")));
    EXPECT_EQ(Registry(u"CNInitCode"), ScrambleInitCode(u"regional01", true));
    EXPECT_EQ(host.switches, 1);

    // Once more with the box cleared: nothing is remembered.
    served = 0;
    connection.sent.clear();
    look();
    Type(u"regional01", u"Secret-77");
    screen = new CAccountPane();
    ASSERT_TRUE(screen->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
    screen->BeginIntro();
    screen->ShowRegionalLoginDialog();
    Serve();
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(host.switches, 2);
    EXPECT_EQ(Registry(u"CNInitCode"), u"");
}

TEST_F(RegionalRoad, EveryInitCodeRefusalShowsItsTextAndANewDialog)
{
    ASSERT_NO_FATAL_FAILURE(Open(5));
    struct Case {
        std::uint8_t result;
        char16_t const* text;
    } const cases[] = {{14, u"계정이 잠겼습니다."}, {1, u"User doesn't exist."}, {200, u"User doesn't exist."}};
    for (auto const& c : cases) {
        SCOPED_TRACE(int(c.result));
        host.boxes.clear();
        served = 0;
        connection.sent.clear();
        road.initCodeResult = c.result;
        Type(u"regional01", u"Secret-77");
        Ended();
        screen->ShowRegionalLoginDialog();
        Serve();
        EXPECT_EQ(host.boxes, std::vector<std::u16string>{c.text});
        EXPECT_EQ(connection.Ids(), std::vector<WORD>{206});
        EXPECT_TRUE(script.empty());
    }
    EXPECT_EQ(host.quits, 0);
}

TEST_F(RegionalRoad, EveryMatrixReplyResultHasItsEffect)
{
    ASSERT_NO_FATAL_FAILURE(Open(7));
    struct Case {
        char const* name;
        std::optional<std::uint8_t> result; // none: the challenge
        std::uint8_t kind;
        char16_t const* text; // null: none
        int quits;
        bool newDialog;
        std::vector<WORD> sent;
    } const cases[] = {
        {"time out", 1, 1, u"Time out.", 1, false, {206, 47, 205}},
        {"invalid user", 4, 1, u"Invalid User.", 0, true, {206, 47, 205}},
        {"invalid password", 9, 1, u"Invalid Password.", 0, true, {206, 47, 205}},
        {"unknown result", 77, 1, nullptr, 1, false, {206, 47, 205}},
        {"unknown kind", std::nullopt, 2, u"UnKnown Error of Matrix Card.", 1, false, {206, 47, 205}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        host.boxes.clear();
        host.quits = 0;
        served = 0;
        connection.sent.clear();
        WriteRegistryDword(CStateRegistry::GetInstance(), u"USCstate", 0);
        road.matrixResult = c.result;
        road.matrixKind = c.kind;
        screen = new CAccountPane();
        ASSERT_TRUE(screen->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
    screen->BeginIntro();
        screen->BeginIntro();
        Type(u"regional01", u"Secret-77");
        if (c.newDialog)
            Ended();
        screen->ShowRegionalLoginDialog();
        Serve();
        EXPECT_EQ(host.boxes, c.text ? std::vector<std::u16string>{c.text} : std::vector<std::u16string>{});
        EXPECT_EQ(host.quits, c.quits);
        EXPECT_EQ(connection.Ids(), c.sent);
        EXPECT_TRUE(script.empty());
        if (c.newDialog) {
            EXPECT_FALSE(screen->IsConnecting()) << "the connecting popup is closed";
        }
    }
}

// A challenge of no cells cannot be answered: as an unknown kind. One
// cell: one marker shown, the other two hidden.
TEST_F(RegionalRoad, MatrixChallengeOfNoneOrOneCell)
{
    ASSERT_NO_FATAL_FAILURE(Open(4));
    Type(u"regional01", u"Secret-77");
    Start();
    Deliver(ob2test::OutMessage::Make(260, ob2test::BuildMatrixCardReply(0, 1, {})));
    EXPECT_EQ(host.boxes, std::vector<std::u16string>{u"UnKnown Error of Matrix Card."});
    EXPECT_EQ(host.quits, 1);

    Deliver(ob2test::OutMessage::Make(260, ob2test::BuildMatrixCardReply(0, 1, {{0, 0}})));
    PMatrixCardDlg* card = Top<PMatrixCardDlg>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->GetChildByIndex(1)->IsVisible());
    EXPECT_EQ(card->GetChildByIndex(1)->GetRect().left, 20 + 40);
    EXPECT_EQ(card->GetChildByIndex(1)->GetRect().top, 64 + 24);
    EXPECT_FALSE(card->GetChildByIndex(2)->IsVisible());
    EXPECT_FALSE(card->GetChildByIndex(3)->IsVisible());
}

// "USCstate": nation 5 reports at 0 and 1 and writes 2, the others only at
// 0 and write 1.
TEST_F(RegionalRoad, SystemReportGoesOncePerMachine)
{
    struct Case {
        int nation;
        DWORD before;
        bool sent;
        DWORD after;
    } const cases[] = {{4, 0, true, 1}, {4, 1, false, 1}, {6, 2, false, 2}, {5, 0, true, 2}, {5, 1, true, 2},
                       {5, 2, false, 2}};
    ASSERT_NO_FATAL_FAILURE(Open(4));
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "nation " << c.nation << " state " << c.before);
        host.nation = c.nation;
        connection.sent.clear();
        WriteRegistryDword(CStateRegistry::GetInstance(), u"USCstate", c.before);
        screen->SendSystemReport();
        EXPECT_EQ(Count(47), c.sent ? 1 : 0);
        EXPECT_EQ(ReadRegistryDword(CStateRegistry::GetInstance(), u"USCstate", 9), c.after);
    }
}

// The pad: a second click during the fade is lost, a tenth digit is
// ignored, clear empties the entry and deals the digits anew.
TEST_F(RegionalRoad, MatrixPadTakesOneDigitPerFade)
{
    ASSERT_NO_FATAL_FAILURE(Open(4));
    Type(u"regional01", u"Secret-77");
    Start();
    PMatrixCardDlg* card = Top<PMatrixCardDlg>();
    ASSERT_NE(card, nullptr);
    PMatrixPad* pad = card->Pad();
    ASSERT_NE(pad, nullptr);
    auto* entry = pad->GetChild<CMouseOnlyEditCtrl>(kPadEntry);
    ASSERT_NE(entry, nullptr);
    auto numbers = [&] {
        std::vector<int> n;
        for (int i = 0; i <= 9; ++i)
            n.push_back(pad->GetChild<CNumBtnCtrl>(i)->GetNumber());
        return n;
    };
    const auto first = numbers();
    EXPECT_EQ(std::set<int>(first.begin(), first.end()), (std::set<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    Click(pad->GetChildByIndex(0));
    EXPECT_EQ(pad->Value(), first[0]);
    EXPECT_EQ(numbers(), std::vector<int>(10, kMatrixNoDigit)) << "blank while fading";
    Click(pad->GetChildByIndex(1));
    EXPECT_EQ(pad->Value(), first[0]) << "the second fast click is lost";
    // 100 ms fading out, then the new deal fades in for 100 ms.
    Tick(97); // the two clicks took 2 ms
    EXPECT_EQ(numbers(), std::vector<int>(10, kMatrixNoDigit)) << "still fading out";
    Tick(1);
    EXPECT_NE(numbers(), std::vector<int>(10, kMatrixNoDigit)) << "dealt again after 100 ms";
    Tick(99);
    EXPECT_FALSE(pad->IsEnabled()) << "still fading in";
    Tick(1);
    EXPECT_TRUE(pad->IsEnabled());

    for (int i = 0; i < 9; ++i) {
        Click(pad->GetChildByIndex(i % 10));
        Tick(100);
        Tick(100);
    }
    EXPECT_EQ(std::to_string(pad->Value()).size(), 9u) << "a tenth digit is ignored";
    EXPECT_EQ(entry->GetText(), platform::Utf8ToUtf16(std::to_string(pad->Value())));

    const auto before = numbers();
    Click(pad->GetChildByIndex(kPadClear));
    EXPECT_EQ(pad->Value(), -1);
    EXPECT_EQ(entry->GetText(), u"");
    EXPECT_NE(numbers(), before) << "dealt anew";
    // Enter with nothing entered sends nothing.
    connection.sent.clear();
    Click(pad->GetChildByIndex(kPadEnter));
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_NE(Top<PMatrixCardDlg>(), nullptr);

    // Back: a new dialog pass.
    Ended();
    Click(card->CloseButton());
    EXPECT_EQ(Top<PMatrixCardDlg>(), nullptr);
    EXPECT_TRUE(script.empty()) << "no new dialog pass";
}

} // namespace
