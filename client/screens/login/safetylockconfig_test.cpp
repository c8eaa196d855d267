// The safety-lock configuration popup and the consent to drop the retired
// second password, on their sample layouts against the test server's lock.
#include "client/screens/login/safetylockconfig.h"

#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/login/safetylock_popup_test_support.h"
#include "client/screens/login/safetylockrecovery_popup.h"
#include "tools/testserver/login/loginroad.h"

#include <optional>

namespace {

// The texts are compared whole with the recorded boxes, so spaces, line breaks and punctuation
// count. In kNeedsItem the word before "아이템이" belongs to the item's name: the first Apply case
// sets the name to "안전계정 아이템", and the message puts its fixed ending after it.
constexpr char16_t kSame[] = u"안전계정의 기능이 이전 설정과 같습니다.";
constexpr char16_t kChooseOne[] = u"안전계정의 기능을 하나 이상 선택하셔야 합니다.";
constexpr char16_t kNotInUse[] = u"안전계정 사용중이 아닙니다.";
constexpr char16_t kNeedsItem[] = u"안전계정 아이템 아이템이 필요합니다.";

using Popup = std::pair<int, std::uint32_t>; // step, functions

// The popup under test is only created, not run modally, so a test can click its children directly
// and look at what was recorded: host keeps the boxes and password popups, requests the messages
// sent. A popup that a click opens modally blocks that click, so its part must be queued with
// loop.Then before the click.
class ConfigPopup : public SafetyLockPopupSuite {
protected:
    void OpenConfig()
    {
        config = new PSafetyLockPopupConfig();
        // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper;
        // the calling test goes on.
        ASSERT_TRUE(config->Create());
    }
    void TearDown() override
    {
        // The fixture's reference is dropped first, so it does not hold the popup while the base
        // fixture tears down.
        config = nullptr;
        SafetyLockPopupSuite::TearDown();
    }
    // A missing child and a hidden one both give false, so an expected false does not prove that
    // the child exists.
    bool Shown(int child)
    {
        CPane* p = config->GetChildByIndex(child);
        return p && p->IsVisible();
    }
    // A missing control gives "(none)", which keeps it apart from a control whose text is empty.
    std::u16string Text(int child)
    {
        auto* t = config->GetChild<CTxtCtrl>(child);
        return t ? t->GetText() : u"(none)";
    }
    // Picks the entry by its value, the function bits, not by its position: 1 is connection
    // protection, 2 the auction, 3 both, and 0 none.
    void Choose(std::int32_t functions) { config->GetChild<CComboCtrl>(kConfigFunctionList)->SelectByData(functions, 1); }
    // Clears only what was recorded, including the state request that opening the popup sends. The
    // lock item, its name, the form switch and the second-password flag keep the last case's
    // values, so a case that depends on one must set it.
    void Reset()
    {
        host.boxes.clear();
        host.passwordPopups.clear();
        host.keypads = 0;
        requests.clear();
        waiting.clear();
        answers.clear();
        loop.runs = 0;
    }
    // The sample restriction texts with the hours and the protected actions.
    static std::u16string Restricted(bool spaced, int hours, std::u16string const& actions)
    {
        // The number is plain ASCII digits, so widening it char by char gives correct UTF-16: 24
        // becomes u"24".
        const std::string h = std::to_string(hours);
        return std::u16string(u"잘못된 비밀번호를 5회") + (spaced ? u" " : u"") + u"이상 입력하여\n" +
               std::u16string(h.begin(), h.end()) + u"시간 동안 " + actions + u"이 제한됩니다.";
    }

    ZRef<PSafetyLockPopupConfig> config;
};

TEST_F(ConfigPopup, TheFormFollowsSwitch12AndTheLockState)
{
    struct Case {
        char const* name;
        bool simple;
        int enabled, type;
        bool on, off, list;
        char16_t const* state;
    } const cases[] = {
        {"on/off form, lock off", true, 0, 0, true, false, false, u"현재상태:꺼짐"},
        {"on/off form, lock on", true, 1, 2, false, true, false, u"현재상태:켜짐"},
        {"list form, lock on", false, 1, 3, false, false, true, u"현재상태:켜짐"},
    };
    for (Case const& c : cases) {
        // The form and the lock state must be set before the popup opens, because the text is made
        // from the state held at that moment. A later ClientLock alone does not change it, as
        // AnswersCloseOrRefreshThePopup shows.
        host.SetSimpleForm(c.simple);
        ClientLock(c.enabled, c.type);
        // Emptied just before opening, so that the single request expected below can only come
        // from the opening.
        requests.clear();
        OpenConfig();
        // The state line shows as text; its markup only colours it.
        EXPECT_EQ(Shown(kConfigTurnOn), c.on) << c.name;
        EXPECT_EQ(Shown(kConfigTurnOff), c.off) << c.name;
        for (int child : {kConfigFunctionList, kConfigApply, kConfigDiscountNote})
            EXPECT_EQ(Shown(child), c.list) << c.name << " " << child;
        for (int child : {kConfigStateImage, kConfigStateText})
            EXPECT_EQ(Shown(child), !c.list) << c.name << " " << child;
        EXPECT_EQ(Text(kConfigStateText), c.state) << c.name;
        auto* list = config->GetChild<CComboCtrl>(kConfigFunctionList);
        // Guards the access to entry 3 below. The list is filled in the on/off form too, where it
        // is hidden.
        ASSERT_EQ(list->Items().size(), 4u) << c.name;
        EXPECT_EQ(list->Items()[3].text, u"모두 사용") << c.name;
        // Position and function bits coincide in this list: type 3 selects the fourth entry, type
        // 0 the first.
        EXPECT_EQ(list->GetCurSel(), c.type) << c.name << ": the current functions are chosen";
        // Opening asks for the state (kind 5).
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].second, ob2test::Bytes {5}) << c.name;
        config->Close();
    }
}

TEST_F(ConfigPopup, TurningOnAndOffOpensThePasswordPopupAtItsStep)
{
    // Turning on asks for both functions (3) whatever was active, and turning off asks for 0. The
    // step depends on the lock: 0 when it is off, 9 when it is on. A restriction needs five
    // failures and time left together, so 4 with 3600 seconds and 5 with 0 seconds both still open
    // the password popup.
    struct Case {
        char const* name;
        int enabled, type, failures, blockSeconds;
        bool on;
        std::optional<Popup> popup;
        std::u16string box;
    } const cases[] = {
        {"on while off: both functions from step 0", 0, 0, 0, 0, true, Popup {0, 3}, {}},
        {"on while on", 1, 1, 0, 0, true, Popup {9, 3}, {}},
        {"off", 1, 3, 0, 0, false, Popup {9, 0}, {}},
        {"four failures do not restrict", 1, 3, 4, 3600, false, Popup {9, 0}, {}},
        {"five failures without time left do not restrict", 1, 3, 5, 0, false, Popup {9, 0}, {}},
        // Switch 12 (this form's) makes the restriction three hours long.
        {"restricted", 1, 1, 5, 3600, false, std::nullopt, Restricted(true, 3, u"설정변경, 감독 삭제/선택")},
    };
    host.SetSimpleForm(true);
    // One popup serves all the cases, since a click goes by the lock state at the time of the
    // click and not by the one at opening.
    OpenConfig();
    for (Case const& c : cases) {
        Reset();
        ClientLock(c.enabled, c.type, c.failures, c.blockSeconds);
        Click(config.get(), c.on ? kConfigTurnOn : kConfigTurnOff);
        // The whole lists are compared, so an extra password popup or a second box fails the case
        // as well as a missing one.
        EXPECT_EQ(host.passwordPopups, c.popup ? std::vector<Popup> {*c.popup} : std::vector<Popup> {}) << c.name;
        EXPECT_EQ(host.boxes, c.box.empty() ? std::vector<std::u16string> {} : std::vector<std::u16string> {c.box})
            << c.name;
    }
}

TEST_F(ConfigPopup, ApplyRefusesOrOpensThePasswordPopup)
{
    // Without the item, Apply opens nothing, and it shows a box only if the item has a name. With
    // the lock on, choosing the active functions again is refused; with it off, choosing none is.
    // The restricted case has type 2 active and 1 chosen, and its text names the auction, the
    // active function. It says 24 hours although 60 seconds are left: the text gives the length of
    // the block, not the rest of it.
    struct Case {
        char const* name;
        int enabled, type, failures, blockSeconds;
        std::int32_t chosen;
        bool item;
        std::u16string itemName;
        std::optional<Popup> popup;
        std::u16string box;
    } const cases[] = {
        {"no item", 0, 0, 0, 0, 1, false, u"안전계정 아이템", std::nullopt, kNeedsItem},
        {"no item the shop knows", 0, 0, 0, 0, 1, false, u"", std::nullopt, {}},
        {"lock on, the same functions", 1, 2, 0, 0, 2, true, u"x", std::nullopt, kSame},
        {"lock on, other functions", 1, 2, 0, 0, 3, true, u"x", Popup {9, 3}, {}},
        {"lock on, restricted", 1, 2, 5, 60, 1, true, u"x", std::nullopt, Restricted(false, 24, u"설정변경, 경매장 이용")},
        {"lock off, nothing chosen", 0, 0, 0, 0, 0, true, u"x", std::nullopt, kChooseOne},
        {"lock off, auction only", 0, 0, 0, 0, 2, true, u"x", Popup {0, 2}, {}},
    };
    OpenConfig();
    for (Case const& c : cases) {
        Reset();
        ClientLock(c.enabled, c.type, c.failures, c.blockSeconds);
        host.lockItem = c.item;
        host.itemName = c.itemName;
        Choose(c.chosen);
        Click(config.get(), kConfigApply);
        EXPECT_EQ(host.passwordPopups, c.popup ? std::vector<Popup> {*c.popup} : std::vector<Popup> {}) << c.name;
        EXPECT_EQ(host.boxes, c.box.empty() ? std::vector<std::u16string> {} : std::vector<std::u16string> {c.box})
            << c.name;
    }
}

// The question depends on the connection bit of the choice and on the second password being set.
// Choice 2 has no bit 1 (2 & 1 is 0) and goes straight to the password popup; choice 3 has it (3 &
// 1 is 1) and asks first. Any outcome but consent followed by a successful keypad stops Apply
// before the password popup.
TEST_F(ConfigPopup, ConnectionProtectionAsksToDropTheSecondPassword)
{
    struct Case {
        char const* name;
        std::int32_t chosen;
        bool secondPassword;
        std::vector<int> clicks; // in the consent popup; empty: never shown
        bool keypad;
        std::optional<Popup> popup;
        bool dropped; // 142 sent and answered
    } const cases[] = {
        {"auction only never asks", 2, true, {}, true, Popup {0, 2}, false},
        {"no second password, no question", 1, false, {}, true, Popup {0, 1}, false},
        {"consent by the check", 1, true, {kAgreeCheck, kAgreeOk}, true, Popup {0, 1}, true},
        {"consent by the label", 3, true, {kAgreeLabel, kAgreeOk}, true, Popup {0, 3}, true},
        {"refused", 1, true, {kAgreeCheck, kAgreeRefuseLabel, kAgreeOk}, true, std::nullopt, false},
        {"OK without a choice", 1, true, {kAgreeOk}, true, std::nullopt, false},
        {"closed", 1, true, {kAgreeCheck, kAgreeClose}, true, std::nullopt, false},
        {"the keypad fails", 1, true, {kAgreeCheck, kAgreeOk}, false, std::nullopt, false},
    };
    OpenConfig();
    for (Case const& c : cases) {
        Reset();
        ClientLock(0, 0);
        host.retiredSecondPassword = c.secondPassword;
        host.keypadSucceeds = c.keypad;
        // Each case gets a fresh server account that agrees with the client's flag; otherwise a
        // password dropped in one case would still be gone in the next.
        ob2test::SafetyLockAccount a;
        a.secondPassword = c.secondPassword;
        StartServer(a);
        Choose(c.chosen);
        // Queued before the click on Apply, because that click does not return until the consent
        // popup has closed. A case without clicks queues nothing and expects zero modal runs,
        // which proves that the question was not asked.
        if (!c.clicks.empty())
            loop.Then([this, clicks = c.clicks] {
                auto* consent = Open<PSafetylockDel2ndPwdAgree>();
                ASSERT_NE(consent, nullptr);
                auto* yes = consent->GetChild<CBtnCtrl>(kAgreeCheck);
                auto* no = consent->GetChild<CBtnCtrl>(kAgreeRefuseCheck);
                // Refusal being preset is why OK without a choice counts as a refusal.
                EXPECT_EQ(yes->GetCheck(), 0) << "refusal is shown at the start";
                EXPECT_EQ(no->GetCheck(), 1);
                // The order matters: in the refused case the refusal label comes after the consent
                // check and overrides it.
                for (int child : clicks)
                    Click(consent, child);
            });
        Click(config.get(), kConfigApply);
        EXPECT_EQ(loop.runs, c.clicks.empty() ? 0 : 1) << c.name;
        // A step left in the script would mean that the consent popup did not open.
        EXPECT_TRUE(loop.script.empty()) << c.name;
        EXPECT_EQ(host.passwordPopups, c.popup ? std::vector<Popup> {*c.popup} : std::vector<Popup> {}) << c.name;
        // Covers the cases that never ask as well as those that stop halfway. In both, nothing may
        // be sent and the client's flag must stay as it was.
        if (!c.dropped) {
            EXPECT_TRUE(requests.empty()) << c.name << ": no 142";
            EXPECT_EQ(host.retiredSecondPassword, c.secondPassword) << c.name;
            continue;
        }
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0], (std::pair<std::uint16_t, ob2test::Bytes> {142, {0}})) << c.name;
        // The consent popup has closed by the time 178 arrives, so the configuration popup has to
        // be the one registered for the answer.
        EXPECT_EQ(waiting[waiting.size() - 1].first, config.get()) << c.name << ": the open popup takes 178";
        // The server dropped it; 178 reaches the configuration popup.
        EXPECT_FALSE(road->Account().secondPassword) << c.name;
        // Hands the server's 178 to the popup, which must bring the client's flag in line with the
        // account.
        Deliver(config.get(), TakeAnswer());
        EXPECT_FALSE(host.retiredSecondPassword) << c.name;
        waiting.clear();
    }
}

// Recovery works only while the lock is restricted, and one second left is enough; changing the
// password is refused in that same state. The change also treats zero time left as restricted,
// unlike turning the lock off, and only a negative time lets it through after five failures. The
// time shown is rounded down: 7300 seconds give 2 hours (7300 / 3600), 659 give 10 minutes (659 /
// 60), and 0 gives 0 minutes.
TEST_F(ConfigPopup, LostAndChangedPasswords)
{
    struct Case {
        char const* name;
        int button;
        int enabled, failures, blockSeconds;
        bool item;
        std::optional<Popup> popup;
        std::u16string box;
        bool recovery;  // the recovery choice opened
        bool asksState; // kind 5 sent
    } const cases[] = {
        {"lost, lock off", kConfigLostPassword, 0, 5, 3600, true, std::nullopt, kNotInUse, false, false},
        {"lost, not restricted", kConfigLostPassword, 1, 4, 3600, true, std::nullopt,
         u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n설정된 기능 사용이 제한되어 있는 상태에서 사용 가능합니다.", false,
         false},
        {"lost, restricted", kConfigLostPassword, 1, 5, 1, true, std::nullopt, {}, true, false},
        {"change, lock off", kConfigChangePassword, 0, 0, 0, true, std::nullopt, kNotInUse, false, false},
        {"change, no item", kConfigChangePassword, 1, 0, 0, false, std::nullopt, kNeedsItem, false, false},
        {"change", kConfigChangePassword, 1, 0, 0, true, Popup {10, 0}, {}, false, false},
        {"change, five failures and no time left", kConfigChangePassword, 1, 5, 0, true, std::nullopt,
         u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n 안전계정 비밀번호를 변경할 수 없습니다. \n(남은 시간 <font color "
         u"= 'red'>0</font>분)",
         false, true},
        {"change, four failures", kConfigChangePassword, 1, 4, 7300, true, Popup {10, 0}, {}, false, false},
        {"change, five failures, time negative", kConfigChangePassword, 1, 5, -1, true, Popup {10, 0}, {}, false,
         false},
        {"change, restricted for hours", kConfigChangePassword, 1, 5, 7300, true, std::nullopt,
         u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n 안전계정 비밀번호를 변경할 수 없습니다. \n(남은 시간 <font color "
         u"= 'red'>2</font>시간)",
         false, true},
        {"change, restricted for minutes", kConfigChangePassword, 1, 5, 659, true, std::nullopt,
         u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n 안전계정 비밀번호를 변경할 수 없습니다. \n(남은 시간 <font color "
         u"= 'red'>10</font>분)",
         false, true},
    };
    OpenConfig();
    for (Case const& c : cases) {
        Reset();
        ClientLock(c.enabled, 1, c.failures, c.blockSeconds);
        host.lockItem = c.item;
        // The recovery choice runs modally inside the click, so its cancel is queued first to let
        // the click return.
        if (c.recovery)
            loop.Then([this] { Click(Open<PSafetyLockFindPassword>(), kFindCancel); });
        Click(config.get(), c.button);
        EXPECT_EQ(loop.runs, c.recovery ? 1 : 0) << c.name;
        EXPECT_EQ(host.passwordPopups, c.popup ? std::vector<Popup> {*c.popup} : std::vector<Popup> {}) << c.name;
        EXPECT_EQ(host.boxes, c.box.empty() ? std::vector<std::u16string> {} : std::vector<std::u16string> {c.box})
            << c.name;
        // Only a change refused for the restriction asks the server for the state again; the other
        // refusals send nothing.
        EXPECT_EQ(requests.size(), c.asksState ? 1u : 0u) << c.name;
        if (c.asksState) {
            EXPECT_EQ(requests[0].second, ob2test::Bytes {5}) << c.name;
            EXPECT_EQ(waiting[0].first, config.get()) << c.name;
        }
    }
}

// Kinds 0, 1 and 10 close the popup when their result is 0 and leave it untouched otherwise. Kinds
// 3 and 7 refresh it, kind 7 here even with a refusing result.
TEST_F(ConfigPopup, AnswersCloseOrRefreshThePopup)
{
    enum What { Closes, Refreshes, Ignored };
    struct Case {
        char const* name;
        std::uint8_t kind, result;
        What what;
    } const cases[] = {
        {"activated", 0, 0, Closes},
        {"kind 1 done", 1, 0, Closes},
        {"functions changed", 10, 0, Closes},
        {"activation refused", 0, 1, Ignored},
        {"release refused", 1, 103, Ignored},
        {"wrong password on change", 10, 102, Ignored},
        {"password changed", 3, 0, Refreshes},
        {"code refused", 7, 1, Refreshes},
    };
    host.SetSimpleForm(true);
    for (Case const& c : cases) {
        // The popup opens with the lock off and the state turns on afterwards, so the text tells a
        // refresh ("켜짐") from an ignored answer ("꺼짐").
        ClientLock(0, 0);
        OpenConfig();
        // The state the answer brings is read before the panes see it; only
        // a refresh shows it.
        ClientLock(1, 2);
        // Left as constructed: the text expected after a refresh follows the client state set just
        // above, not this one.
        ob2test::SafetyLockState s;
        Deliver(config.get(), ob2test::MakeSafetyLockMessage(c.kind, c.result, s));
        // A closed popup has no parent any more, so its text is read only in the cases that keep
        // it open.
        EXPECT_EQ(config->GetParent() == nullptr, c.what == Closes) << c.name;
        if (c.what != Closes) {
            EXPECT_EQ(Text(kConfigStateText), c.what == Refreshes ? u"현재상태:켜짐" : u"현재상태:꺼짐") << c.name;
        }
        // Popups already closed by the answer pass through here too, so Close has to bear a second
        // call.
        config->Close();
    }
    // A 180 too short to read is left alone.
    OpenConfig();
    // The single byte is kind 0 without its result. Reading the missing result as 0 would make
    // this "activated" and close the popup, so staying open shows that the message was rejected.
    ob2test::OutMessage shortAnswer = ob2test::OutMessage::Make(180, {0});
    Deliver(config.get(), shortAnswer);
    EXPECT_NE(config->GetParent(), nullptr);
}

// The program's host: the lock panel's button opens this popup, and the
// popup's steps open the real password popup.
class CProgramPopupsHost : public CRecordingLockHost {
public:
    // Records the call, then runs the real popup by naming the interface's own version, which
    // bypasses the recording override. The record is made first because the modal popup returns
    // only after it has closed.
    void RunPasswordPopup(int step, std::uint32_t functions) override
    {
        CRecordingLockHost::RunPasswordPopup(step, functions);
        ISafetyLockPopupHost::RunPasswordPopup(step, functions);
    }
};

// The three queued steps are played by two nested modal runs. The configuration popup's loop plays
// the first, whose click opens the password popup; that popup's loop plays the second, which
// cancels it; control then returns to the outer loop, which plays the third and closes the
// configuration popup. Hence runs is 2 while the script ends empty.
TEST_F(ConfigPopup, ThePanelsButtonAndTheStepsOpenTheRealPopups)
{
    CProgramPopupsHost program;
    FillFeatureMap(program.features, 0);
    program.SetSimpleForm(true);
    // The popup host and the pane host are set separately, so both must point to this object for
    // the panel's button and the popup's steps to meet in it.
    SetSafetyLockPopupHost(&program);
    SetSafetyLockPanesHost(&program);
    ClientLock(0, 0);
    loop.Then([this] {
        PSafetyLockPopupConfig* shown = Open<PSafetyLockPopupConfig>();
        ASSERT_NE(shown, nullptr);
        Click(shown, kConfigTurnOn);
    });
    loop.Then([this] {
        PSafetyLockPopupPassword* password = Open<PSafetyLockPopupPassword>();
        ASSERT_NE(password, nullptr);
        EXPECT_EQ(password->SubMode(), kLockStepActivate);
        password->Cancel();
    });
    loop.Then([this] { Open<PSafetyLockPopupConfig>()->Close(); });
    program.RunConfigPopup();
    EXPECT_EQ(loop.runs, 2);
    EXPECT_TRUE(loop.script.empty());
    EXPECT_EQ(program.passwordPopups, (std::vector<Popup> {{kLockStepActivate, 3}}));
    // Open gives null when no such popup is left, so these two checks show that both really
    // closed.
    EXPECT_EQ(Open<PSafetyLockPopupConfig>(), nullptr);
    EXPECT_EQ(Open<PSafetyLockPopupPassword>(), nullptr);
}

// The request must be exactly one byte with the value 0. Anything else gets no answer and leaves
// the second password set, yet still writes one log line. In the answer 178, 0 is the message
// number, low byte first, and the next 0 says that the password is no longer set.
TEST(SecondPasswordRoad, OnlyTheOneByteRequestIsAnswered)
{
    struct Case {
        char const* name;
        ob2test::Bytes fields;
        bool answered;
    } const cases[] = {
        {"drop", {0}, true},
        {"empty", {}, false},
        {"another value", {1}, false},
        {"trailing bytes", {0, 0}, false},
    };
    for (Case const& c : cases) {
        ob2test::SafetyLockAccount a;
        a.secondPassword = true;
        ob2test::SafetyLockRoad road(a);
        std::vector<std::string> log;
        auto out = road.Respond(142, c.fields, [&](std::string const& l) { log.push_back(l); });
        ASSERT_EQ(out.size(), c.answered ? 1u : 0u) << c.name;
        EXPECT_EQ(road.Account().secondPassword, !c.answered) << c.name;
        EXPECT_EQ(log.size(), 1u) << c.name;
        if (c.answered) {
            EXPECT_EQ(out[0].payload, (ob2test::Bytes {178, 0, 0, 0})) << c.name;
        }
    }
}

} // namespace

namespace {

TEST(SafetyLockServerLoop, AnswersTheLockAfterItsOtherRoads)
{
    ob2test::Account account;
    account.safetyLock.enabled = 1;
    account.safetyLock.lockType = 2;
    account.safetyLock.secondPassword = 1;
    // The account's lock type becomes the function mask unchanged: 2 in, 2 out.
    const ob2test::SafetyLockAccount lock = ob2test::AccountSafetyLock(account);
    EXPECT_EQ(lock.state.enabled, 1);
    EXPECT_EQ(lock.state.functionMask, 2u);
    EXPECT_TRUE(lock.secondPassword);

    // The road in front answers message 4 only, and also one 144 (it wins).
    ob2test::Responder first = [](ob2test::InMessage const& m, std::function<void(std::string const&)> const&) {
        std::vector<ob2test::Answer> out;
        // Taking 144 with kind 4, which is also a lock message number, shows that the lock's road
        // is asked only when the road in front has no answer.
        if (m.id == 4 || (m.id == 144 && m.fields == ob2test::Bytes {4}))
            out.push_back({ob2test::OutMessage::Make(77), ob2test::Fault::None});
        return out;
    };
    // Shared with the responder, so the test can still read the account after the messages have
    // gone through the loop.
    auto road = std::make_shared<ob2test::SafetyLockRoad>(lock);
    ob2test::Responder loop = ob2test::WithSafetyLockRoad(first, road);
    struct Case {
        char const* name;
        std::uint16_t id;
        ob2test::Bytes fields;
        std::vector<std::uint16_t> answers;
    } const cases[] = {
        {"the first road's", 4, {0, 0, 0, 0}, {77}},
        {"the first road's 144", 144, {4}, {77}},
        {"state request", 144, {5}, {180}},
        {"drop the second password", 142, {0}, {178}},
        {"nobody's", 99, {}, {}},
    };
    std::vector<std::string> log;
    for (Case const& c : cases) {
        ob2test::InMessage m;
        m.id = c.id;
        m.fields = c.fields;
        std::vector<std::uint16_t> ids;
        // The message number is put together from the first two payload bytes, low byte first:
        // 180, 0 gives 180. A payload shorter than that throws in at().
        for (auto const& a : loop(m, [&](std::string const& l) { log.push_back(l); }))
            ids.push_back(static_cast<std::uint16_t>(a.message.payload.at(0) | a.message.payload.at(1) << 8));
        EXPECT_EQ(ids, c.answers) << c.name;
    }
    EXPECT_FALSE(road->Account().secondPassword);
    // Just two lines: messages taken by the first road, and the one nobody answers, leave no trace
    // in the lock's log.
    EXPECT_EQ(log, (std::vector<std::string> {"[safetylock] message 144 kind 5; reply 180 kind 5 result 0",
                                              "[safetylock] message 142: second password dropped; reply 178"}));
}

} // namespace

namespace {

// The test server counts the keypad's wrong entries and enforces the block.
TEST(SafetyLockServerLoop, TheKeypadsWrongEntriesAreCountedAndBlockAtFive)
{
    ob2test::SafetyLockAccount a;
    a.secondPassword = true;
    ob2test::SafetyLockRoad road(a);
    std::vector<std::string> log;
    // Sends one message to the road and returns its answers, while the log gathers over the whole
    // test.
    auto say = [&](std::uint16_t id, ob2test::Bytes fields) {
        return road.Respond(id, fields, [&](std::string const& l) { log.push_back(l); });
    };
    // The team selection's entry reports the second password (178 {1, 0}).
    auto entry = say(89, {1});
    ASSERT_EQ(entry.size(), 1u);
    EXPECT_EQ(entry[0].payload, (ob2test::Bytes {178, 0, 1, 0}));
    // Three wrong entries, a verified one clears them, then five wrong.
    for (int i = 1; i <= 3; ++i) {
        // Field 0 reports a wrong entry and 1 a verified one. Byte 2 of the answer, right after
        // the two-byte message number, is the low byte of the count, so it reads 1, 2, 3 here.
        auto out = say(141, {0});
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].payload[2], i);
    }
    // The count goes back to 0, so the block below needs five new wrong entries and not just two
    // more.
    EXPECT_EQ(say(141, {1})[0].payload[2], 0);
    for (int i = 0; i < 5; ++i)
        say(141, {0});
    // A verified entry no longer helps once five wrong ones are counted: it is still answered, but
    // with the count at 5 and the block byte set.
    auto blocked = say(141, {1});
    ASSERT_EQ(blocked.size(), 1u);
    // u16 5, two empty strings, the block byte.
    EXPECT_EQ(blocked[0].payload, (ob2test::Bytes {177, 0, 5, 0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(say(142, {0}).empty()) << "no switch-off while blocked";
    EXPECT_TRUE(road.Account().secondPassword);
    // Checked before the malformed messages below, because back() sees only the latest line.
    EXPECT_EQ(log.back(), "[safetylock] message 142 refused: blocked after 5 wrong entries");
    // Malformed verdicts are not counted.
    EXPECT_TRUE(say(141, {}).empty());
    EXPECT_TRUE(say(141, {2}).empty());
    EXPECT_EQ(road.Account().keypadWrong, 5);
}

} // namespace
