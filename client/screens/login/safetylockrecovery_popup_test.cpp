// The password recovery popups on their sample layouts against the test
// server's lock: what each form refuses before anything is sent, what it
// sends, and the whole walk from the lost-password button to the reset.
#include "client/screens/login/safetylockrecovery_popup.h"

#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/login/safetylock_popup_test_support.h"

namespace {

constexpr char16_t kNotDigits[] = u"핸드폰 번호는 숫자만으로 구성되어야 합니다.";
constexpr char16_t kNumberLength[] = u"핸드폰 번호가 너무 짧거나 깁니다.";
constexpr char16_t kChooseCarrier[] = u"통신사를 선택해야 합니다.";
constexpr char16_t kCodeNotDigits[] = u"인증코드는 숫자만으로 구성되어야 합니다.";
constexpr char16_t kCodeLength[] = u"인증코드가 너무 짧거나 깁니다. 인증코드는 6자리여야 합니다.";
constexpr char16_t kAskTheSite[] = u"Orba 온라인 2 사이트 내 [고객센터 - 1:1 문의]를 \n통해 요청해 주시기 바랍니다.";
constexpr char16_t kResetDone[] = u"안전계정 초기화가 완료되었습니다.";

// A click that sends something leaves the message in requests and the server's reply in answers. A
// popup sees a reply only when the test passes it on with Deliver or Handle180, so a test can
// check the form both before and after an answer arrives.
class RecoveryPopups : public SafetyLockPopupSuite {
protected:
    void SetEdit(CPane* popup, int child, std::u16string const& text)
    {
        auto* e = popup->GetChild<CEditCtrl>(child);
        // A failed ASSERT returns from this helper alone; the test that called it carries on with
        // the field unset, so the child number is put in the failure text.
        ASSERT_NE(e, nullptr) << child;
        e->SetText(text, 0);
    }
    std::u16string EditText(CPane* popup, int child)
    {
        auto* e = popup->GetChild<CEditCtrl>(child);
        return e ? e->GetText() : u"(none)";
    }
    // The texts the list's rows show.
    std::vector<std::u16string> RowTexts(CSelCtrl* list)
    {
        std::vector<std::u16string> texts;
        // A row without a text control adds nothing to the result, so a missing text shows up as a
        // shorter list in the comparison.
        for (int i = 0; i < list->Rows(); ++i)
            if (CPane* row = list->GetChildByIndex(i))
                if (auto* t = dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(kRowText)))
                    texts.push_back(t->GetText());
        return texts;
    }
    // The table tests reuse one popup and look at entry 0 and at exact counts, so the previous
    // case's records must go first. The fields, the list's selection, loop.runs and loop.script
    // are not reset here.
    void ClearRecords()
    {
        host.boxes.clear();
        requests.clear();
        waiting.clear();
        answers.clear();
    }
};

// One form serves all cases, and each case sets the carrier and all three parts, so nothing typed
// earlier leaks into the next one. The rows also pin the order of the checks: "010-", "1234" and
// "5678" make twelve characters, which is too long as well, yet the box about digits is expected.
// The space case has eleven characters, so only the digit check can refuse it.
TEST_F(RecoveryPopups, ThePhoneFormRefusesBadNumbersAndSendsTheCarrierCode)
{
    ZRef<PSafetyLockPhoneNum> form = new PSafetyLockPhoneNum();
    ASSERT_TRUE(form->Create());
    CSelCtrl* carriers = form->GetChild<CSelCtrl>(kPhoneCarrierList);
    ASSERT_NE(carriers, nullptr);
    EXPECT_EQ(carriers->GetCurSel(), -1) << "no carrier is chosen for the user";
    EXPECT_EQ(RowTexts(carriers), (std::vector<std::u16string> {u"SKT", u"KTF", u"LG U+"}));

    struct Case {
        char const* name;
        int carrier;
        std::u16string parts[3];
        char16_t const* box; // null: sent
        char16_t const* sent;
    } const cases[] = {
        {"no carrier", -1, {u"010", u"1234", u"5678"}, kChooseCarrier, nullptr},
        {"a dash", 0, {u"010-", u"1234", u"5678"}, kNotDigits, nullptr},
        {"a space", 1, {u"010", u"12 4", u"5678"}, kNotDigits, nullptr},
        {"nine digits", 0, {u"010", u"123", u"456"}, kNumberLength, nullptr},
        {"twelve digits", 0, {u"0101", u"2345", u"6789"}, kNumberLength, nullptr},
        {"ten digits", 0, {u"010", u"123", u"4567"}, nullptr, u"SKT0101234567"},
        {"eleven digits", 1, {u"010", u"1234", u"5678"}, nullptr, u"KTF01012345678"},
        {"LG U+ goes as LGT", 2, {u"011", u"234", u"5678"}, nullptr, u"LGT0112345678"},
    };
    for (Case const& c : cases) {
        ClearRecords();
        // Index -1 leaves the list without a selection, which is what the carrier case needs.
        carriers->SelectItem(c.carrier, 1, 0);
        for (int i = 0; i < kPhoneParts; ++i)
            SetEdit(form.get(), kPhoneFirstPart + i, c.parts[i]);
        Click(form.get(), kPhoneOk);
        if (c.box) {
            // Comparing the whole vector checks the text and also that exactly one box came up.
            EXPECT_EQ(host.boxes, std::vector<std::u16string> {c.box}) << c.name;
            EXPECT_TRUE(requests.empty()) << c.name << ": nothing leaves the client";
            continue;
        }
        EXPECT_TRUE(host.boxes.empty()) << c.name;
        // This has to stop the test on a mismatch, because the next lines index requests[0].
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].first, 144) << c.name;
        EXPECT_EQ(requests[0].second.at(0), 6) << c.name;
        // The carrier code and the three parts go out as one text without separators: carrier 1
        // with 010, 1234 and 5678 gives KTF01012345678. For carrier 2 the row shows LG U+ while
        // the code sent is LGT.
        EXPECT_EQ(SentText(0), c.sent) << c.name;
        EXPECT_EQ(waiting[0], (std::pair<CPane*, int> {form.get(), 180})) << c.name;
        // The server takes the carrier code and the number as sent.
        const ob2test::OutMessage answer = TakeAnswer();
        // Bytes 2 and 3 of an answer's payload are the kind and the result; the kind repeats the 6
        // that opened the request.
        EXPECT_EQ(answer.payload.at(2), 6) << c.name;
        EXPECT_EQ(answer.payload.at(3), ob2test::kLockOk) << c.name;
    }
}

// Both letter cases expect the digit box. "12a4567" is seven characters long and would fail the
// length check too, so it proves which check runs first. The accepted code has to stay last in the
// table, since the checks after the loop use the answers it leaves behind.
TEST_F(RecoveryPopups, TheCodeFormSendsOnlySixDigits)
{
    struct Case {
        char const* name;
        std::u16string code;
        char16_t const* box; // null: sent
    } const cases[] = {
        {"five digits", u"12345", kCodeLength},
        {"seven digits", u"1234567", kCodeLength},
        {"a letter among six", u"12a456", kCodeNotDigits},
        {"a letter is found before the length", u"12a4567", kCodeNotDigits},
        {"six digits", u"123456", nullptr},
    };
    ZRef<PSafetyLockPhoneAuthNum> form = new PSafetyLockPhoneAuthNum();
    ASSERT_TRUE(form->Create());
    for (Case const& c : cases) {
        ClearRecords();
        SetEdit(form.get(), kCodeField, c.code);
        Click(form.get(), kCodeOk);
        if (c.box) {
            EXPECT_EQ(host.boxes, std::vector<std::u16string> {c.box}) << c.name;
            EXPECT_TRUE(requests.empty()) << c.name;
            continue;
        }
        EXPECT_TRUE(host.boxes.empty()) << c.name;
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_EQ(requests[0].second.at(0), 7) << c.name;
        EXPECT_EQ(SentText(0), c.code) << c.name;
    }
    // The server checked the code: kind 7 done, then 13 (reset complete),
    // which closes the form and takes the typed code with it.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].payload.at(2), 7);
    EXPECT_EQ(answers[0].payload.at(3), ob2test::kLockOk);
    // Sending the code does not close the form; it stays open until an answer is delivered to it.
    EXPECT_EQ(Open<PSafetyLockPhoneAuthNum>(), form.get());
    // The reference keeps the field alive after the form has closed, so that its emptied text can
    // still be read.
    ZRef<CEditCtrl> field(form->GetChild<CEditCtrl>(kCodeField));
    EXPECT_EQ(field->GetText(), u"123456");
    // Only the second answer, kind 13, is handed to the form here.
    Deliver(form.get(), answers[1]);
    EXPECT_EQ(Open<PSafetyLockPhoneAuthNum>(), nullptr);
    EXPECT_EQ(field->GetText(), u"") << "the typed code goes with the form";
}

// The test first walks the choices that open no form, then the phone, and last the messages that
// may or may not close the popup.
TEST_F(RecoveryPopups, TheChoiceOffersThePhoneAndSendsTheOthersToTheSite)
{
    ZRef<PSafetyLockFindPassword> choice = new PSafetyLockFindPassword();
    ASSERT_TRUE(choice->Create());
    CSelCtrl* methods = choice->GetChild<CSelCtrl>(kFindMethodList);
    ASSERT_NE(methods, nullptr);
    EXPECT_EQ(RowTexts(methods),
              (std::vector<std::u16string> {u"핸드폰 인증", u"주민번호를 통한 본인 인증", u"FAX로 인증"}));
    EXPECT_EQ(methods->GetCurSel(), 0) << "the phone is chosen at the start";

    struct Case {
        char const* name;
        int method;
        char16_t const* box;
    } const cases[] = {
        {"none", -1, u"본인 인증 방법을 선택해야 합니다."},
        {"resident number", 1, kAskTheSite},
        {"fax", 2, kAskTheSite},
    };
    for (Case const& c : cases) {
        ClearRecords();
        methods->SelectItem(c.method, 1, 0);
        Click(choice.get(), kFindOk);
        EXPECT_EQ(host.boxes, std::vector<std::u16string> {c.box}) << c.name;
        // ClearRecords does not reset loop.runs, so zero here means that no case so far has opened
        // a form, and the count of 1 after the phone case belongs to that form alone.
        EXPECT_EQ(loop.runs, 0) << c.name << ": no form opened";
    }
    // The phone opens the number form; its cancel ends it.
    methods->SelectItem(0, 1, 0);
    // The step has to be queued before the click, because the click runs the number form's modal
    // loop and returns only when that form has ended.
    loop.Then([this] {
        ASSERT_NE(Open<PSafetyLockPhoneNum>(), nullptr);
        Click(Open<PSafetyLockPhoneNum>(), kPhoneCancel);
    });
    Click(choice.get(), kFindOk);
    EXPECT_EQ(loop.runs, 1);
    EXPECT_EQ(Open<PSafetyLockPhoneNum>(), nullptr);

    // Only a completed reset (13 with result 1) closes the choice.
    ob2test::SafetyLockState s;
    // 13/0 has the right kind with the wrong result and 7/1 the right result with the wrong kind,
    // so a check of just one of the two values would fail here.
    for (auto [kind, result] : {std::pair {13, 0}, std::pair {6, 0}, std::pair {7, 1}}) {
        Deliver(choice.get(), ob2test::MakeSafetyLockMessage(std::uint8_t(kind), std::uint8_t(result), s));
        EXPECT_EQ(Open<PSafetyLockFindPassword>(), choice.get()) << kind << "/" << result;
    }
    Deliver(choice.get(), ob2test::MakeSafetyLockMessage(13, 1, s));
    EXPECT_EQ(Open<PSafetyLockFindPassword>(), nullptr);
}

// The forms nest: each click on OK opens the next form inside the current one's modal loop, and
// the queued steps run in order in whichever loop is innermost. After the code is accepted, the
// same kind 13 answer is delivered to the code form, the number form and the choice, closing them
// from the inside out.
TEST_F(RecoveryPopups, ARestrictedUserResetsTheLockByPhone)
{
    ob2test::SafetyLockAccount a;
    a.password = "901ab!";
    a.state.enabled = 1;
    a.state.functionMask = 1;
    a.state.wrongCount = 5;
    a.state.restrictSeconds = 3600;
    StartServer(a);
    // The client's copy of the lock gets the same four values as the server's account, so both
    // sides start from the same state.
    ClientLock(1, 1, 5, 3600);
    InstallSafetyLockCodePopup();

    ZRef<PSafetyLockPopupConfig> config = new PSafetyLockPopupConfig();
    ASSERT_TRUE(config->Create());
    // Drops whatever was recorded while the config popup opened; the counts at the end then cover
    // the recovery walk only.
    ClearRecords();
    // The choice: the phone is chosen already.
    loop.Then([this] { Click(Open<PSafetyLockFindPassword>(), kFindOk); });
    // The number form: LG U+ and an eleven-digit number; the server texts
    // the code (kind 6), and the handler opens the code form.
    loop.Then([this] {
        PSafetyLockPhoneNum* form = Open<PSafetyLockPhoneNum>();
        ASSERT_NE(form, nullptr);
        form->GetChild<CSelCtrl>(kPhoneCarrierList)->SelectItem(2, 1, 0);
        SetEdit(form, kPhoneFirstPart, u"010");
        SetEdit(form, kPhoneFirstPart + 1, u"9876");
        SetEdit(form, kPhoneFirstPart + 2, u"5432");
        Click(form, kPhoneOk);
        // This answer is kind 6, and the code form opens inside this call, so the next queued step
        // runs before it returns.
        Handle180(TakeAnswer());
    });
    // The code form: the server's code; kind 7 passes the handler quietly
    // and 13 closes the code form first.
    loop.Then([this] {
        PSafetyLockPhoneAuthNum* code = Open<PSafetyLockPhoneAuthNum>();
        ASSERT_NE(code, nullptr);
        SetEdit(code, kCodeField, u"123456");
        Click(code, kCodeOk);
        // TakeAnswer removes kind 7 from the queue, which leaves 13 at the front. The code and
        // number forms only look at it there; the choice, closed last, takes it off.
        Handle180(TakeAnswer());
        Deliver(code, answers.front());
    });
    loop.Then([this] { Deliver(Open<PSafetyLockPhoneNum>(), answers.front()); });
    loop.Then([this] { Deliver(Open<PSafetyLockFindPassword>(), TakeAnswer()); });
    Click(config.get(), kConfigLostPassword);

    EXPECT_EQ(loop.runs, 3) << "choice, number and code forms";
    // An empty script proves that all five steps ran; a form that closed too early would leave
    // some behind.
    EXPECT_TRUE(loop.script.empty());
    // A single box for the whole walk also shows that kinds 6 and 7 raised none.
    EXPECT_EQ(host.boxes, std::vector<std::u16string> {kResetDone});
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(SentText(0), u"LGT01098765432");
    EXPECT_EQ(SentText(1), u"123456");
    const ob2test::SafetyLockAccount after = road->Account();
    EXPECT_EQ(after.state.enabled, 0);
    EXPECT_TRUE(after.password.empty());
    EXPECT_EQ(Open<PSafetyLockFindPassword>(), nullptr);
    EXPECT_EQ(Open<PSafetyLockPhoneNum>(), nullptr);
    EXPECT_EQ(Open<PSafetyLockPhoneAuthNum>(), nullptr);
    // The server's log names kinds and results, never the number or code.
    ASSERT_FALSE(serverLog.empty());
    for (std::string const& line : serverLog) {
        // The search uses the number's last eight digits, so it also finds a number logged without
        // its first part.
        EXPECT_EQ(line.find("98765432"), std::string::npos) << line;
        EXPECT_EQ(line.find("123456"), std::string::npos) << line;
    }
}

} // namespace
