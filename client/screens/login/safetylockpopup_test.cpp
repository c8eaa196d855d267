// The safety-lock password popup on its sample layout, typed on with the
// mouse, against the test server's safety lock.
#include "client/screens/login/safetylockpopup.h"

#include "client/screens/login/safetylock_test_support.h"

#include "client/core/app/services.h"
#include "client/core/app/testsupport_test.h"
#include "client/net/packet.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/window/window.h"
#include "client/ui/panes/pane_test_support.h"
#include "tools/testserver/login/safetylockserver.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

namespace {

// Drives the popup as a user would, with mouse clicks on the shuffled pad and window key presses,
// and checks the shown texts, the step, the lock's state and the requests sent. A submission
// reaches the fake host's lock, whose sink records the request and queues what the test account
// answers. Nothing comes back until Answer() runs, so a test can look at the popup between sending
// and answering. Tests that loop over cases rebuild the whole fixture for each case.
std::u16string U(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// A seeded source standing in for the system's, counting its draws.
struct SSeededDraws {
    // The fixed seed makes each run deal the same way. The standard leaves the distribution's
    // mapping to the library, so tests may rely on a repeatable shuffle but not on one exact
    // order.
    std::mt19937 engine {7};
    int draws = 0;
    std::uint32_t operator()(std::uint32_t bound)
    {
        ++draws;
        // Both ends are included: a bound of 9 gives 0 to 9, which is what choosing among ten keys
        // needs.
        return std::uniform_int_distribution<std::uint32_t>(0, bound)(engine);
    }
};

class SafetyLockPopup : public GraphSuite {
public:
    // The layouts, the host and the random source are in place before any popup opens, because
    // opening one loads the layouts, asks the host and deals the pad. The account and the client's
    // lock both start out enabled; a test that sets a first password must switch both off.
    void SetUp() override
    {
        host = std::make_unique<CFakePanesHost>();
        m_folder = std::make_unique<TestProgramFolder>("safetylockpopup");
        m_folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")},
                                 {"xml/_safetylock_popup_password.xml", ReadSampleLayout("_safetylock_popup_password.xml")},
                                 {"xml/_safetylock_pad.xml", ReadSampleLayout("_safetylock_pad.xml")}});
        SetSafetyLockPanesHost(host.get());
        // The lambda reads this fixture's draws, so TearDown takes it out again.
        PSafetyLockPopupPasswordPad::SetRandomForTesting([this](std::uint32_t b) { return draws(b); });
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        account.password = "901#@";
        account.state.enabled = 1;
        account.state.functionMask = 1;
        host->lock->enabled = 1;
        host->lock->lockType = 1;
        host->lock->sink = [this](CPane* pane, const CSendPacket& p, int, int) {
            // The first two payload bytes are left out, so index 0 of the stored fields is the
            // request's kind: 0 for the activation, 2 for a release and 3 for a password change in
            // the tests below.
            ob2test::Bytes fields(p.GetPayload() + 2, p.GetPayload() + p.GetLength());
            requests.push_back(fields);
            waiting.push_back(pane);
            // The account answers at once, but its messages only wait in the queue. The sending
            // code therefore returns before it sees an answer, as it would on a real connection.
            for (auto& m : ob2test::AnswerSafetyLockRequest(account, fields))
                answers.push_back(std::move(m));
        };
    }
    // Tests also call this between their cases on the same fixture object, so each member a case
    // changes has to be put back here and not left to the destructor.
    void TearDown() override
    {
        popup = nullptr;
        requests.clear();
        waiting.clear();
        answers.clear();
        account = {};
        host.reset();
        // Starts the engine at its seed again and the count at zero, so each case deals the same
        // pad.
        draws = {};
        DeletePaneSingletons();
        PSafetyLockPopupPasswordPad::SetRandomForTesting(nullptr);
        SetSafetyLockPanesHost(nullptr);
        m_folder.reset();
    }
    // Opens without the modal flag, so the call returns with the popup up and the test can drive
    // it.
    void Open(int step, std::uint32_t functions = 0)
    {
        popup = OpenSafetyLockPasswordPopup(step, functions);
        ASSERT_TRUE(popup);
    }
    // The server's answers, read into the lock's state as the connection's
    // handler does, then offered to the panes.
    void Answer() { DispatchLockAnswers(pm, *host->lock, answers); }
    void ClickAt(CPane* pane) { ClickPaneWithMouse(pm, pane); }
    void Type(std::u16string const& text) { TypeOnLockPad(pm, popup.get(), text); }
    void Press(int child) { ClickAt(popup->GetChildByIndex(child)); }
    void PressKey(int vk) { PressKeyThroughWindow(pm, vk); }
    void Submit(std::u16string const& text) { SubmitOnLockPad(pm, popup.get(), text); }
    // The display's own text, read apart from the pad's stored text, since the two are separate
    // copies that have to change together.
    std::u16string Shown() const { return popup->Pad()->GetChild<CEditCtrl>(kPadDisplay)->GetText(); }
    std::u16string Text(int child) { return popup->GetChild<CTxtCtrl>(child)->GetText(); }
    // The test's reference keeps the object alive after it closes, so the missing pane id, and not
    // a null pointer, marks a closed popup.
    bool Open() const { return popup && popup->GetPaneID() != nullptr; }

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<CFakePanesHost> host;
    SSeededDraws draws;
    CPaneMan* pm = nullptr;
    ZRef<PSafetyLockPopupPassword> popup;
    ob2test::SafetyLockAccount account;
    std::vector<ob2test::Bytes> requests;
    // Runs parallel to requests: entry i is the pane named as waiting for request i, null when
    // none was named.
    std::vector<CPane*> waiting;
    std::deque<ob2test::OutMessage> answers;
};

TEST(PasswordBtn, SetCharRenamesEveryLookFromTheOldCharactersNameToTheNew)
{
    CFakePanesHost host;
    SetSafetyLockPanesHost(&host);
    CPasswordBtn button;
    // Each path holds the name twice, so renaming just the first occurrence would fail. The look's
    // number and colour tell the seven apart: look 2 starts as lock\n0_2_n0.tga and must become
    // lock\special1_2_special1.tga for the exclamation mark.
    for (int s = BTN_STATE_NORMAL; s <= BTN_STATE_DISABLED; ++s)
        button.TStateMachine<BTN_STATE>::SetStateData(static_cast<BTN_STATE>(s),
                            new BTNSTATEDATA(u"lock\\n0_" + std::u16string(1, char16_t(u'0' + s)) + u"_n0.tga", 0xFF000000u + s));
    auto paths = [&] {
        std::vector<std::u16string> out;
        for (int s = BTN_STATE_NORMAL; s <= BTN_STATE_DISABLED; ++s)
            out.push_back(button.BtnData(static_cast<BTN_STATE>(s))->path);
        return out;
    };
    struct Step {
        char16_t c;
        // The steps run on one button, so each starts from the name the step before left. The
        // first sets the character it already has and must change nothing; later ones go from
        // digit to symbol, symbol to symbol and back.
        char16_t const* name;
    } const steps[] = {{u'0', u"n0"}, {u'!', u"special1"}, {u'*', u"special8"}, {u'7', u"n7"}, {u'@', u"special2"}};
    for (Step const& step : steps) {
        button.SetChar(step.c);
        EXPECT_EQ(button.GetChar(), step.c);
        const auto p = paths();
        ASSERT_EQ(p.size(), 7u);
        for (int s = 0; s < 7; ++s) {
            EXPECT_EQ(p[s], u"lock\\" + std::u16string(step.name) + u"_" + std::u16string(1, char16_t(u'0' + s)) + u"_" +
                                std::u16string(step.name) + u".tga")
                << char(step.c) << " look " << s;
            EXPECT_EQ(button.BtnData(static_cast<BTN_STATE>(s))->color, 0xFF000000u + s);
        }
    }
    SetSafetyLockPanesHost(nullptr);
}

TEST_F(SafetyLockPopup, ThePadDealsEveryCharacterOnceFromTheInjectedSource)
{
    Open(0);
    PSafetyLockPopupPasswordPad* pad = popup->Pad();
    ASSERT_TRUE(pad);
    // One draw per element after the first of each list.
    EXPECT_EQ(draws.draws, 9 + 7);
    std::u16string digits, symbols;
    for (int i = kPadFirstDigit; i < kPadFirstSymbol; ++i)
        digits += pad->GetChild<CPasswordBtn>(i)->GetChar();
    for (int i = kPadFirstSymbol; i < kPadBackspace; ++i) {
        CPasswordBtn* b = pad->GetChild<CPasswordBtn>(i);
        symbols += b->GetChar();
        // The key's picture is the one named after its character.
        EXPECT_EQ(b->BtnData(BTN_STATE_NORMAL)->path,
                  u"sample\\pad_" + U(host->lock->GetKeyPadName(b->GetChar())) + u".bmp");
    }
    // Order does not matter here. With ten keys, a digit dealt twice would leave another one out,
    // and the comparison would show it.
    EXPECT_EQ(std::multiset<char16_t>(digits.begin(), digits.end()),
              std::multiset<char16_t>({u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9'}));
    EXPECT_EQ(std::multiset<char16_t>(symbols.begin(), symbols.end()),
              std::multiset<char16_t>({u'!', u'@', u'#', u'$', u'%', u'^', u'&', u'*'}));
    EXPECT_NE(digits, u"0123456789") << "the seeded source shuffles";
}

TEST_F(SafetyLockPopup, KeysTypeBackspaceRemovesAndClearEmptiesAndReshuffles)
{
    Open(0);
    Type(u"9#1");
    EXPECT_EQ(U(popup->Pad()->Text()), u"9#1");
    EXPECT_EQ(Shown(), u"9#1");
    std::u16string before;
    for (int i = kPadFirstDigit; i < kPadBackspace; ++i)
        before += popup->Pad()->GetChild<CPasswordBtn>(i)->GetChar();
    ClickAt(popup->Pad()->GetChildByIndex(kPadBackspace));
    EXPECT_EQ(U(popup->Pad()->Text()), u"9#");
    EXPECT_EQ(Shown(), u"9#");
    // Taken after the backspace, so the 16 further draws (9 for the digits, 7 for the symbols)
    // belong to the clear key alone.
    const int drawn = draws.draws;
    ClickAt(popup->Pad()->GetChildByIndex(kPadClearKey));
    EXPECT_EQ(U(popup->Pad()->Text()), u"");
    EXPECT_EQ(Shown(), u"");
    EXPECT_EQ(draws.draws, drawn + 16) << "clear deals the keys again";
    std::u16string after;
    for (int i = kPadFirstDigit; i < kPadBackspace; ++i)
        after += popup->Pad()->GetChild<CPasswordBtn>(i)->GetChar();
    EXPECT_NE(after, before);
    // Backspace on nothing leaves nothing.
    ClickAt(popup->Pad()->GetChildByIndex(kPadBackspace));
    EXPECT_EQ(Shown(), u"");
}

// A wrong length brings up the format box and leaves the step alone. A broken content rule shows
// no box but moves to its own step: 15 for a repeat, 16 for a sequence, 17 for digits only. Step 1
// asks for the confirmation.
TEST_F(SafetyLockPopup, SettingAPasswordFollowsTheRulesAndTheConfirmation)
{
    struct Entry {
        char16_t const* typed;
        int step;          // the step afterwards
        bool formatBox;
    };
    struct Case {
        char const* name;
        std::vector<Entry> entries;
        char const* activated; // the password the server keeps; null: nothing sent
    } const cases[] = {
        {"valid, then the same again", {{u"901#@", 1, false}, {u"901#@", 1, false}}, "901#@"},
        {"too short", {{u"9#1", 0, true}}, nullptr},
        {"too long", {{u"9#1!9#1!9", 0, true}}, nullptr},
        {"digits only", {{u"90173", 17, false}}, nullptr},
        {"a sequence", {{u"!1234", 16, false}}, nullptr},
        {"a repeat and a sequence: the repeat", {{u"!111234", 15, false}}, nullptr},
        {"901 is no sequence", {{u"!901", 0, true}, {u"!9012", 16, false}, {u"!901#", 1, false}}, nullptr},
        {"a differing confirmation asks again",
         {{u"901#@", 1, false}, {u"902#@", 2, false}, {u"903#@", 1, false}, {u"903#@", 1, false}},
         "903#@"},
        {"a rule broken, then a valid one", {{u"90173", 17, false}, {u"901#@", 1, false}}, nullptr},
    };
    for (Case const& c : cases) {
        // The framework has already run SetUp once before the body, so each round first undoes the
        // previous one. The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        account.password.clear();
        account.state.enabled = 0;
        host->lock->enabled = 0;
        Open(0, 1);
        for (Entry const& e : c.entries) {
            // Emptied before each entry, so that a box left by an earlier entry cannot count for
            // this one.
            host->boxes.clear();
            Submit(e.typed);
            EXPECT_EQ(popup->SubMode(), e.step) << c.name;
            EXPECT_EQ(!host->boxes.empty(), e.formatBox) << c.name;
            if (e.formatBox) {
                EXPECT_EQ(host->boxes.front(), u"비밀번호는 숫자, 특수문자의 조합으로 5~8자리를 입력해주세요") << c.name;
            }
            // The pad is empty after every submission.
            EXPECT_EQ(U(popup->Pad()->Text()), u"") << c.name;
            EXPECT_EQ(Shown(), u"") << c.name;
        }
        EXPECT_EQ(requests.size(), c.activated ? 1u : 0u) << c.name;
        if (c.activated) {
            EXPECT_EQ(requests[0][0], 0) << c.name << ": the activation";
            // No pane is named for the activation, yet its answer still closes the popup, because
            // Answer() offers each message to the open panes.
            EXPECT_EQ(waiting[0], nullptr) << c.name << ": sent without a pane";
            Answer();
            EXPECT_EQ(account.password, c.activated) << c.name;
            EXPECT_FALSE(Open()) << c.name << ": the activation's answer closes the popup";
        }
    }
}

TEST_F(SafetyLockPopup, StepTextsAndTheHintOnlyInKorea)
{
    for (int nation : {0, 4}) {
        TearDown();
        SetUp();
        host->nation = nation;
        Open(0);
        // The label gives back its text without markup, so the expected string goes through the
        // same reduction before the comparison.
        EXPECT_EQ(Text(kLockPopupPrompt), PlainOfMarkup(u"<font color = 'blue'>새 비밀번호를 입력해 주세요.</font>"));
        EXPECT_EQ(popup->GetChildByIndex(kLockPopupHint)->IsVisible(), nation == 0) << nation;
        Submit(u"901#@");
        EXPECT_EQ(Text(kLockPopupPrompt), PlainOfMarkup(u"<font color = 'blue'>다시 한 번 비밀번호를 입력해 주세요</font>"));
        EXPECT_EQ(popup->GetChildByIndex(kLockPopupHint)->IsVisible(), nation == 0) << nation;
        Submit(u"902#@");
        EXPECT_EQ(Text(kLockPopupDescription), PlainOfMarkup(u"입력한 번호가 <font color = 'red'>먼저 입력한 비밀번호와 다릅니다.</font>"));
    }
}

TEST_F(SafetyLockPopup, ThePeriodLineShowsOnlyWithTheItemsText)
{
    Open(3);
    EXPECT_FALSE(popup->GetChildByIndex(kLockPopupPeriod)->IsVisible());
    popup->Close();
    // The new text is set between two openings, so the second popup has to ask the host again.
    host->period = u"안전계정아이템 사용 기간이 <font color = 'blue'>3일</font>남았습니다.";
    Open(3);
    EXPECT_TRUE(popup->GetChildByIndex(kLockPopupPeriod)->IsVisible());
    EXPECT_EQ(Text(kLockPopupPeriod), PlainOfMarkup(host->period));
}

// Steps 10, 11 and 12 ask for the current password, the new one and its confirmation. 111#@ breaks
// the repeat rule, 8#1@5 is then accepted as the new password, and 8#1@6 fails to confirm it (step
// 13). That entry is dropped too, so 8#1@6 has to be typed twice more.
TEST_F(SafetyLockPopup, ChangingThePasswordAsksTheCurrentOneThenTheNewTwice)
{
    Open(10);
    Submit(u"901#@");
    EXPECT_EQ(popup->SubMode(), 11);
    Submit(u"111#@");
    EXPECT_EQ(popup->SubMode(), 15);
    Submit(u"8#1@5");
    EXPECT_EQ(popup->SubMode(), 12) << "after a broken rule the next valid entry is the new password";
    Submit(u"8#1@6");
    EXPECT_EQ(popup->SubMode(), 13);
    Submit(u"8#1@6");
    EXPECT_EQ(popup->SubMode(), 12);
    // Even the current password has caused no request so far; the one packet leaves after the
    // matching confirmation.
    EXPECT_TRUE(requests.empty());
    Submit(u"8#1@6");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0][0], 3);
    Answer();
    EXPECT_EQ(account.password, "8#1@6");
    EXPECT_EQ(host->boxes, std::vector<std::u16string> {u"안전계정 비밀번호가 정상적으로 변경되었습니다."});
    EXPECT_FALSE(Open());
}

TEST_F(SafetyLockPopup, WrongPasswordsCountUpThenTheRestrictionShowsTheTimeLeft)
{
    // A pending action is set up so that the end of the test can show the restriction dropping it.
    host->lock->requestFlags[3] = 1;
    Open(6);
    // Four wrong answers keep the popup open at step 14, with the count in the prompt going from 1
    // to 4. The fifth, after the loop, reaches the limit named in the description and closes it.
    for (int wrong = 1; wrong <= 4; ++wrong) {
        Submit(u"902#@");
        Answer();
        ASSERT_TRUE(Open()) << wrong;
        EXPECT_EQ(popup->SubMode(), 14);
        EXPECT_EQ(Text(kLockPopupPrompt), PlainOfMarkup(u"<font color = 'red'>비밀번호가 틀렸습니다. 다시 한 번 입력 해 주세요</font>\n(현재 "
                                                u"<font color = 'red'>" +
                                                std::u16string(1, char16_t(u'0' + wrong)) + u"</font>회 입력 오류)"));
        EXPECT_EQ(U(popup->Pad()->Text()), u"");
    }
    EXPECT_EQ(Text(kLockPopupDescription),
              PlainOfMarkup(u"비밀번호를 <font color = 'red'> 5</font>회 이상 잘못 입력 시 24시간 동안\n<font color = "
                            u"'blue'>" +
                            U(GetProtectedActionsText(*host->lock)) + u"이 제한</font>됩니다."));
    EXPECT_TRUE(host->boxes.empty());
    Submit(u"902#@");
    Answer();
    EXPECT_FALSE(Open()) << "the fifth wrong password closes the popup";
    ASSERT_EQ(host->boxes.size(), 1u);
    EXPECT_EQ(host->boxes[0], u"잘못된 비밀번호를 5회 이상 입력하여\n24시간 동안 " + U(GetProtectedActionsText(*host->lock)) +
                                 u"이 제한됩니다.\n(남은 시간 <font color = 'red'>24</font>시간)");
    EXPECT_EQ(host->lock->requestFlags[3], 0) << "nothing waits behind a restriction";
    for (auto const& r : requests)
        EXPECT_EQ(r[0], 2);
    // Unlike the activation, a release names the popup itself as the waiting pane.
    EXPECT_EQ(waiting.front(), popup.get());
}

TEST_F(SafetyLockPopup, AReleaseWithAPendingActionClosesSilentlyElseTellsTheUser)
{
    for (bool pending : {true, false}) {
        TearDown();
        SetUp();
        host->lock->requestFlags[3] = pending ? 1 : 0;
        Open(pending ? 6 : 3);
        Submit(u"901#@");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0][0], 2);
        Answer();
        EXPECT_FALSE(Open());
        EXPECT_EQ(host->lock->released, 1);
        // With an action pending there must be no box, since the user goes straight on with that
        // action; without one, the box is the only sign that the release worked.
        EXPECT_EQ(host->boxes.empty(), pending) << pending;
        EXPECT_EQ(host->lock->requestFlags[3], pending ? 1 : 0) << "the waiting screen goes on";
    }
}

TEST_F(SafetyLockPopup, EscAndTheCancelButtonsClearThePendingActionsAndWipeTheEntry)
{
    struct Case {
        char const* name;
        // The fixture is passed in because these lambdas capture nothing.
        std::function<void(SafetyLockPopup&)> cancel;
    } const cases[] = {
        {"Esc", [](SafetyLockPopup& t) { t.PressKey(0x1B); }},
        {"cancel", [](SafetyLockPopup& t) { t.Press(kLockPopupCancel); }},
        {"close", [](SafetyLockPopup& t) { t.Press(kLockPopupClose); }},
    };
    for (Case const& c : cases) {
        TearDown();
        SetUp();
        // Sets each flag, so a cancel that cleared only the action behind this step would be
        // caught.
        for (auto& f : host->lock->requestFlags)
            f = 1;
        Open(5);
        Type(u"90");
        // A reference of its own keeps the pad readable after the popup has closed, so the wipe
        // can be checked.
        ZRef<PSafetyLockPopupPasswordPad> pad = popup->Pad();
        c.cancel(*this);
        EXPECT_FALSE(Open()) << c.name;
        for (auto f : host->lock->requestFlags)
            EXPECT_EQ(f, 0) << c.name;
        EXPECT_EQ(U(pad->Text()), u"") << c.name;
        EXPECT_TRUE(requests.empty()) << c.name;
    }
}

TEST_F(SafetyLockPopup, EnterSubmits)
{
    Open(3);
    Type(u"901#@");
    PressKey(VK_RETURN);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0][0], 2);
    // No answer has been delivered yet, so the pad is emptied by the submission itself.
    EXPECT_EQ(U(popup->Pad()->Text()), u"");
}

TEST_F(SafetyLockPopup, TheMissingItemNamesTheShopsItem)
{
    host->features.SetAt(static_cast<eFeatures>(CSafetyLockClient::kFeatureLockItem), 1);
    account.state.enabled = 1;
    Open(3);
    const std::uint8_t bytes[] = {180, 0, 2, 109, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    CInPacket in = CInPacket::FromPayload(bytes, sizeof bytes);
    // The type is read off first, so the panes get the packet positioned at the fields behind it.
    // This goes to the panes directly, without the queue that Answer() empties.
    const int id = in.ReadU16();
    pm->DispatchPacket(id, in, nullptr);
    EXPECT_EQ(host->boxes, std::vector<std::u16string> {u"안전계정 아이템이 필요합니다."});
    EXPECT_FALSE(Open());
}

} // namespace
