// The safety-lock panels on their sample layouts against the test server's
// safety lock.
#include "client/screens/login/safetylockpanels.h"

#include "client/core/app/testsupport_test.h"
#include "client/net/packet.h"
#include "client/screens/login/safetylock_test_support.h"
#include "client/ui/common/modal_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "tools/testserver/login/safetylockserver.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>

namespace {

// A screen that holds both panels, as their screens do.
class CPanelsScreen : public TPartedInitPane<CPane> {
public:
    CPanelsScreen() : TPartedInitPane(u"xml\\_lockpanels.xml", 2)
    {
        RegisterChildCreator([]() -> CPane* { return new PSafetyLockTeamSelect(); }, SStaticID {0});
        RegisterChildCreator([]() -> CPane* { return new PSafetyLockCard(); }, SStaticID {1});
    }
    PSafetyLockTeamSelect* Panel() { return GetChild<PSafetyLockTeamSelect>(0); }
    PSafetyLockCard* Card() { return GetChild<PSafetyLockCard>(1); }
};

class SafetyLockPanels : public GraphSuite, public ScriptedModalLoop {
public:
    void SetUp() override
    {
        host = std::make_unique<CFakePanesHost>();
        m_folder = std::make_unique<TestProgramFolder>("safetylockpanels");
        m_folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")},
                                 {"xml/_lockpanels.xml", "<pane name=lockpanels width=1024 height=768>"
                                                         "<inr pane=_safetylock_teamselect x=0 y=0 visible=1/>"
                                                         "<inr pane=_safetylock_card x=0 y=200 visible=1/></pane>"},
                                 {"xml/_safetylock_teamselect.xml", ReadSampleLayout("_safetylock_teamselect.xml")},
                                 {"xml/_safetylock_card.xml", ReadSampleLayout("_safetylock_card.xml")},
                                 {"xml/_safetylock_popup_password.xml", ReadSampleLayout("_safetylock_popup_password.xml")},
                                 {"xml/_safetylock_pad.xml", ReadSampleLayout("_safetylock_pad.xml")}});
        SetSafetyLockPanesHost(host.get());
        InstallModalLoop();
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        host->lock->sink = [this](CPane* pane, const CSendPacket& p, int, int) {
            ob2test::Bytes fields(p.GetPayload() + 2, p.GetPayload() + p.GetLength());
            requests.push_back(fields.empty() ? -1 : fields[0]);
            waiting.push_back(pane);
            for (auto& m : ob2test::AnswerSafetyLockRequest(account, fields))
                answers.push_back(std::move(m));
        };
    }
    void TearDown() override
    {
        screen = nullptr;
        requests.clear();
        waiting.clear();
        answers.clear();
        account = {};
        DeletePaneSingletons();
        SetModalLoop({});
        SetSafetyLockPanesHost(nullptr);
        host.reset();
        m_folder.reset();
    }
    void Open()
    {
        screen = new CPanelsScreen();
        ASSERT_TRUE(screen->Create());
    }
    void Answer() { DispatchLockAnswers(pm, *host->lock, answers); }
    std::u16string Text(CPane* panel, int child) { return panel->GetChild<CTxtCtrl>(child)->GetText(); }
    bool Shown(CPane* panel, int child) { return panel->GetChildByIndex(child)->IsVisible(); }
    std::u16string Label(CPane* panel) { return panel->GetChild<CBtnCtrl>(kLockPanelButton)->GetText(); }
    void Enable(int type, bool released)
    {
        account.password = "901#@";
        account.state.enabled = 1;
        account.state.functionMask = static_cast<std::uint32_t>(type);
        account.state.released = released ? 1 : 0;
        host->lock->enabled = 1;
        host->lock->lockType = type;
        host->lock->released = released ? 1 : 0;
    }

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<CFakePanesHost> host;
    CPaneMan* pm = nullptr;
    ZRef<CPanelsScreen> screen;
    ob2test::SafetyLockAccount account;
    std::vector<int> requests;
    std::vector<CPane*> waiting;
    std::deque<ob2test::OutMessage> answers;
};

TEST_F(SafetyLockPanels, TheTeamSelectionPanelShowsTheLockAndThePortalServices)
{
    struct Case {
        char const* name;
        int lockType;
        std::vector<std::u16string> active, old;
        char16_t const* status;
        char16_t const* note;
        int fontSize; // 0: the layout's
    } const cases[] = {
        {"off, no service", 0, {}, {}, u"현재상태 :  <font color = 'red'>사용안함</font>",
         u"툴란 지정PC/MOTP/GOTP/전화인증 서비스를 이용하면  <font color=red>10%의 경매장 수수료 할인 혜택</font>을 받습니다.", 0},
        {"connections", 1, {}, {}, u"현재상태 :  <font color = 'blue'>접속보호</font>", nullptr, 0},
        {"both", 3, {}, {}, u"현재상태 :  <font color = 'blue'>모두사용</font>", nullptr, 0},
        {"MOTP and APPOINT: the designated PC", 0, {u"MOTP", u"APPOINT"}, {},
         u"현재상태 :  <font color=blue>지정 PC 사용</font>",
         u"지정PC(혹은MOTP/GOTP/전화인증) 서비스 가입  <font color=red>3일 이후부터 10%의 경매장 수수료 할인 혜택</font>을 받을 수 "
         u"있습니다.",
         0},
        {"the phone, older than three days", 2, {u"PHONE"}, {u"PHONE"}, u"현재상태 :  <font color=blue>전화인증 사용</font>",
         u"안전계정 기능을 설정하지 않아도  <font color=red>10%의 경매장 수수료 할인 혜택</font>을 받을 수 있습니다.", 11},
        {"GOTP", 0, {u"GOTP"}, {}, u"현재상태 :  <font color=blue>GOTP 사용</font>", nullptr, 0},
    };
    for (Case const& c : cases) {
        TearDown();
        SetUp();
        if (c.lockType)
            Enable(c.lockType, false);
        host->activeServices = c.active;
        host->oldServices = c.old;
        Open();
        PSafetyLockTeamSelect* panel = screen->Panel();
        ASSERT_TRUE(panel) << c.name;
        EXPECT_EQ(Label(panel), u"안전계정 기능설정") << c.name;
        EXPECT_EQ(Text(panel, kLockPanelStatus), PlainOfMarkup(c.status)) << c.name;
        if (c.note) {
            EXPECT_EQ(Text(panel, kLockPanelPortalNote), PlainOfMarkup(c.note)) << c.name;
        }
        EXPECT_FALSE(Shown(panel, kLockPanelFeeNote)) << c.name;
        EXPECT_FALSE(Shown(panel, kLockPanelFeeImage)) << c.name;
        EXPECT_TRUE(Shown(panel, kLockPanelPortalNote)) << c.name;
        EXPECT_TRUE(Shown(panel, kLockPanelPortalImage)) << c.name;
        if (c.fontSize) {
            EXPECT_EQ(panel->GetChild<CTxtCtrl>(kLockPanelStatus)->GetFontSize(), c.fontSize) << c.name;
        }
    }
}

TEST_F(SafetyLockPanels, TheRetiredSecondPasswordHidesThePortalNoteAndTheButtonOpensTheConfiguration)
{
    host->retiredSecondPassword = true;
    Open();
    PSafetyLockTeamSelect* panel = screen->Panel();
    EXPECT_FALSE(Shown(panel, kLockPanelPortalNote));
    EXPECT_FALSE(Shown(panel, kLockPanelPortalImage));
    ClickPaneWithMouse(pm, panel->GetChildByIndex(kLockPanelButton));
    EXPECT_EQ(host->configPopups, 1);
}

TEST_F(SafetyLockPanels, TheCardWithTheLockOffShowsProtectionOffAndSendsNothing)
{
    Open();
    PSafetyLockCard* card = screen->Card();
    EXPECT_EQ(Text(card, kLockPanelStatus), u"경매보호 꺼짐");
    EXPECT_EQ(Label(card), u"안전계정 켜기");
    ClickPaneWithMouse(pm, card->GetChildByIndex(kLockPanelButton));
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(FindLockPopup(pm));
}

TEST_F(SafetyLockPanels, AfterATemporaryReleaseTheCardLocksAgain)
{
    Enable(2, true);
    Open();
    PSafetyLockCard* card = screen->Card();
    EXPECT_EQ(Text(card, kLockPanelStatus), u"경매보호 꺼짐");
    EXPECT_EQ(Label(card), u"안전계정 켜기");
    ClickPaneWithMouse(pm, card->GetChildByIndex(kLockPanelButton));
    EXPECT_EQ(requests, std::vector<int> {4});
    EXPECT_EQ(waiting, std::vector<CPane*> {card});
    Answer();
    screen->UpdateAll();
    EXPECT_EQ(Text(card, kLockPanelStatus), u"경매보호 켜짐");
    EXPECT_EQ(Label(card), u"안전계정 일시해제");
}

TEST_F(SafetyLockPanels, TheCardAsksThePasswordModallyForARelease)
{
    Enable(2, false);
    Open();
    PSafetyLockCard* card = screen->Card();
    EXPECT_EQ(Text(card, kLockPanelStatus), u"경매보호 켜짐");
    bool asked = false;
    Then([&] {
        PSafetyLockPopupPassword* popup = FindLockPopup(pm);
        ASSERT_TRUE(popup);
        asked = true;
        EXPECT_EQ(popup->SubMode(), 3);
        SubmitOnLockPad(pm, popup, u"901#@");
        Answer();
    });
    ClickPaneWithMouse(pm, card->GetChildByIndex(kLockPanelButton));
    EXPECT_TRUE(asked);
    EXPECT_EQ(requests, std::vector<int> {2});
    EXPECT_EQ(host->lock->released, 1);
    EXPECT_EQ(host->boxes.size(), 1u) << "the release is told: nothing waits for it";
    screen->UpdateAll();
    EXPECT_EQ(Text(card, kLockPanelStatus), u"경매보호 꺼짐");
}

TEST_F(SafetyLockPanels, ARestrictedCardShowsTheTimeLeftInsteadOfThePopup)
{
    struct Case {
        std::int32_t seconds;
        char16_t const* box;
    } const cases[] = {
        {7200, u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n안전계정 기능을 해제할 수 없습니다. \n(남은 시간 <font color = "
               u"'red'>2</font>시간)"},
        {3599, u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n안전계정 기능을 해제할 수 없습니다. \n(남은 시간 <font color = "
               u"'red'>59</font>분)"},
        // Five failures refuse the release while the time left is 0 too.
        {0, u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n안전계정 기능을 해제할 수 없습니다. \n(남은 시간 <font color = "
            u"'red'>0</font>분)"},
    };
    for (Case const& c : cases) {
        TearDown();
        SetUp();
        Enable(2, false);
        host->lock->failures = 5;
        host->lock->blockTime = c.seconds;
        Open();
        ClickPaneWithMouse(pm, screen->Card()->GetChildByIndex(kLockPanelButton));
        EXPECT_FALSE(FindLockPopup(pm)) << c.seconds;
        EXPECT_EQ(requests, std::vector<int> {5}) << c.seconds;
        EXPECT_EQ(host->boxes, std::vector<std::u16string> {c.box}) << c.seconds;
    }
}

} // namespace
