// The safety-lock keypad on its sample layout with a verifier of the test,
// its reply reading against Python's base 36, the second password's panel
// and its notice.
#include "client/screens/login/secondpassword.h"

#include "client/core/app/testsupport_test.h"
#include "client/data/managers/safetylock.h"
#include "client/data/managers/session.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/login/loginmessages.h"
#include "client/screens/login/option_test_support.h"
#include "client/screens/login/safetylock_test_support.h"
#include "client/ui/common/keypadverifier.h"
#include "client/ui/common/modal_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/msgbox/msgbox.h"
#include "platform/testing/child.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Drives the keypad, the second password's option panel and its notice through clicks and packets,
// and checks what they show and send. Plain tests compare the base-36 reading and writing with
// Python's results. The fixture stands in for the outside verifier, the server connection and the
// message boxes, and records what reaches them. A test queues verifier replies, opens the keypad,
// types through the current digit map, and then reads status texts, boxes and sent messages.
// Replies are taken in order, so they must be queued before the click that asks for them.
template <class T>
T* FindTop(CPaneMan* pm)
{
    for (auto const& c : pm->GetRoot()->Children())
        if (auto* k = dynamic_cast<T*>(c.get()))
            return k;
    return nullptr;
}

// A child that is missing or is no text control gives "?", so a comparison with an expected text
// fails visibly instead of dereferencing null. An empty control gives an empty string and stays
// distinguishable from that case.
std::u16string TextOf(CPane* p)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(p))
        return t->GetText();
    return u"?";
}

// The fixture owns what the hooks capture: the lambdas set in SetUp hold this, and the connection
// is passed by address. TearDown therefore has to take the hooks out before the fixture dies, or
// the next test would call into a destroyed object.
class Keypad : public GraphSuite {
public:
    void SetUp() override
    {
        host = std::make_unique<CFakePanesHost>();
        m_folder = std::make_unique<TestProgramFolder>("inputkeypad");
        // The layouts lie in the program folder before a pane is created, because the keypad, the
        // option panel and the notice load their XML from there. The nationality file makes the
        // run Korean, which the tests of the option panel's button count on.
        m_folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")},
                                 {"xml/_inputkeypad.xml", ReadSampleLayout("_inputkeypad.xml")},
                                 {"xml/_optionpassword.xml", ReadSampleLayout("_optionpassword.xml")},
                                 {"xml/_passwordnotice.xml", ReadSampleLayout("_passwordnotice.xml")}});
        SetSafetyLockPanesHost(host.get());
        SetClientConnectionForTesting(&connection);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot(new CCaptureParentPane()));
        // The verifier logs the entry and takes the front reply. With an empty queue it answers
        // with a default verdict, so an unplanned question shows up in the length of asked and not
        // as a crash.
        SetKeypadVerifier([this](std::u16string const& entry) {
            asked.push_back(entry);
            SKeypadVerdict v;
            if (replies.empty())
                return v;
            v = replies.front();
            replies.erase(replies.begin());
            return v;
        });
        SetKeypadBoxesForTesting([this](std::u16string const& text) { boxes.push_back(text); });
        // A constant seed makes the shuffles repeat from run to run, so the test that expects a
        // changed digit map after one press cannot fail by chance.
        PInputKeypad::SetShuffleSeedForTesting([] { return 12345u; });
        // The wrong-entry count lives in a singleton and would otherwise carry over from an
        // earlier test, where a count of 5 blocks the option panel's button.
        CMyInfo::GetInstance()->m_keypadWrong = {};
    }
    void TearDown() override
    {
        // A keypad that a test left open is closed while the pane manager, the host and the
        // connection still exist. One that closed itself, as after five wrong entries, has no
        // layer any more and is skipped.
        if (keypad && keypad->GetLayer())
            keypad->Close();
        keypad = nullptr;
        PInputKeypad::SetShuffleSeedForTesting(nullptr);
        SetKeypadBoxesForTesting(nullptr);
        SetKeypadVerifier(nullptr);
        SetClientConnectionForTesting(nullptr);
        DeletePaneSingletons();
        SetSafetyLockPanesHost(nullptr);
        host.reset();
        m_folder.reset();
    }
    // Opens the keypad with the probe's reply.
    void Open(SKeypadVerdict probe = {u"ok", 1})
    {
        replies.insert(replies.begin(), probe);
        keypad = new PInputKeypad(kKeypadFormRemove);
        ASSERT_TRUE(keypad->Create());
    }
    int Click(int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        return keypad->OnChildBtnClicked(id.get(), 0);
    }
    void Type(std::u16string const& digits)
    {
        // The digits change keys after a press, so the key is looked up anew for each digit.
        // Looking up the whole number in advance would press wrong keys from the second digit on.
        for (char16_t d : digits) {
            const int key = keypad->KeyOfDigit(d - u'0');
            ASSERT_GE(key, 0);
            Click(kKeypadFirstKey + key);
        }
    }
    // Ticks the consent box directly instead of clicking it, which leaves the entry and the digit
    // map alone.
    void Consent()
    {
        if (auto* c = keypad->GetChild<CRawBtnCtrl>(kKeypadConsent))
            c->SetCheck(1, 0);
    }
    std::u16string Status() { return TextOf(keypad->GetChildByIndex(kKeypadStatus)); }
    int Verdicts() const { return connection.Count(kKeypadVerdictMessage); }

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<CFakePanesHost> host;
    CAllMessagesConnection connection;
    CPaneMan* pm = nullptr;
    ZRef<PInputKeypad> keypad;
    std::vector<SKeypadVerdict> replies;
    std::vector<std::u16string> asked, boxes;
};

} // namespace

TEST(keypad_Reply, TheBase36ReadingAgreesWithPython)
{
    // 10 and 11 decimal digits at their bounds, a 20-character reply, mixed
    // case, and a reply that is not base 36.
    const char* replies[] = {"0", "z", "2lsgyn4", "4ldqpds", "4ldqpdr", "4ldqpdt", "1y2p0ij", "1y2p0ii",
                             "ZZZZZZZZZZZZZZZZZZZZ", "AbC12", "zzzzzzz", "zzzzzzzz", "2lsgyn5", "19xtf1tr", "19xtf1ts"};
    std::string script = "import sys\nwith open(sys.argv[1], 'w') as f:\n";
    for (const char* r : replies)
        script += std::string("    f.write(str(int('") + r + "', 36)) + '\\n')\n";
    // The script writes one line per reply in the order of the array, and the loop below reads
    // them back in that order. Neither side may skip a reply.
    TestProgramFolder folder("base36");
    const std::string out = (folder.dir / "out").string();
    ChildEnd end = RunProgram({"python3", "-c", script, out});
    ASSERT_TRUE(end.exited && end.code == 0);
    std::ifstream lines(out);
    for (const char* r : replies) {
        std::string want;
        std::getline(lines, want);
        const SVerifierReading got = ReadVerifierReply(platform::Utf8ToUtf16(r));
        ASSERT_TRUE(got.base36) << r;
        // Up to eleven digits the decimal text must match in full, as for "19xtf1tr", which is
        // 99999999999. "19xtf1ts" is one more and has twelve, so the capped count is compared and
        // the text is not.
        if (want.size() <= 11) {
            EXPECT_EQ(platform::Utf16ToUtf8(got.decimal), want) << r;
            EXPECT_EQ(got.digits, static_cast<int>(want.size())) << r;
        } else {
            // Past eleven digits the conversion stops: already a failure.
            EXPECT_EQ(got.digits, kKeypadReplyDigitLimit) << r;
        }
    }
    // Python's int() raises an error for both of these, so they cannot go into the script and are
    // checked here alone.
    EXPECT_FALSE(ReadVerifierReply(u"12-4").base36);
    EXPECT_FALSE(ReadVerifierReply(u"").base36);
}

TEST(keypad_Reply, TheVerdictOfAReply)
{
    // "k0pn5s" is 1210519936 and "jv0sxs" 1200962944: ten digits, the third
    // 1 or 0; "zzzzzzz" (36^7 - 1) has 11, "1000000" (36^6) ten with a 7.
    struct Case {
        const char16_t* reply;
        const char16_t* status;
        bool verified;
    } cases[] = {
        {u"k0pn5s", u"성공하였습니다.", true},
        {u"K0PN5S", u"성공하였습니다.", true},
        {u"jv0sxs", u"실패하였습니다. 0", false},
        {u"zzzzzzz", u"실패하였습니다. : 11", false},
        {u"ZZZZZZZZZZZZZZZZZZZZ", u"실패하였습니다. : 11", false},
        {u"1000000", u"실패하였습니다. 7", false},
        {u"zz", u"실패하였습니다. : 4", false},
        {u"k0p-5s", u"실패하였습니다.", false},
    };
    // The status tells the two failures apart. A wrong length prints the count after a colon, as
    // "zz" is 1295 and gives 4; ten digits with a wrong third one print that digit without a
    // colon.
    for (Case const& c : cases) {
        const SKeypadCheck k = CheckVerifierReply(c.reply);
        EXPECT_EQ(k.status, c.status) << platform::Utf16ToUtf8(c.reply);
        EXPECT_EQ(k.verified, c.verified) << platform::Utf16ToUtf8(c.reply);
    }
}

TEST(keypad_Reply, TheVerifierEncodingAgreesWithPython)
{
    struct Case {
        DWORD tick;
        const char16_t* entry;
    } cases[] = {{0, u"0000000"}, {1234567, u"1234567"}, {99, u"9999999"}, {4200, u"0012345"}};
    // The expected value is the last two decimal digits of the tick followed by the entry, read as
    // one number. Tick 1234567 with entry 1234567 gives 671234567; tick 4200 with 0012345 gives
    // 12345, which is "9ix". For tick 0 and seven zeros the script's loop does not run, so the
    // expected text is empty.
    std::string script = "import sys\nd='0123456789abcdefghijklmnopqrstuvwxyz'\n"
                         "def b36(n):\n    s=''\n    while n:\n        s=d[n%36]+s\n        n//=36\n    return s\n"
                         "with open(sys.argv[1], 'w') as f:\n";
    for (Case const& c : cases)
        script += "    f.write(b36(int('%02d' % (" + std::to_string(c.tick) + " % 100) + '" +
                  platform::Utf16ToUtf8(c.entry) + "')) + '\\n')\n";
    TestProgramFolder folder("base36enc");
    const std::string out = (folder.dir / "out").string();
    ChildEnd end = RunProgram({"python3", "-c", script, out});
    ASSERT_TRUE(end.exited && end.code == 0);
    std::ifstream lines(out);
    for (Case const& c : cases) {
        std::string want;
        std::getline(lines, want);
        EXPECT_EQ(platform::Utf16ToUtf8(EncodeKeypadEntry(c.tick, c.entry)), want) << c.tick;
    }
}

TEST_F(Keypad, TheProbeDecidesWhetherTheCheckerIsThere)
{
    // The verdict's number decides as well as its text: 0 and 2 with an empty reply mean no
    // checker, while 1 with any text such as "a" is enough. The probe's text need not pass the
    // digit check.
    Open({u"", 0});
    EXPECT_FALSE(keypad->CheckerAvailable());
    EXPECT_EQ(Status(), u" 현재 체크가 불가능한 상황입니다.");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"0000000");
    // Without a checker confirm sends nothing.
    Type(u"1234567");
    Consent();
    Click(kKeypadOk);
    EXPECT_EQ(Verdicts(), 0);
    EXPECT_EQ(asked.size(), 1u);
    keypad->Close();
    Open({u"", 2});
    EXPECT_FALSE(keypad->CheckerAvailable()) << "a time-out is no checker";
    keypad->Close();
    Open({u"a", 1});
    EXPECT_TRUE(keypad->CheckerAvailable());
    EXPECT_EQ(Status(), u"체크완료. 숫자를 입력하십시요.");
    EXPECT_EQ(TextOf(keypad->GetChildByIndex(kKeypadWarning)), u"5회 이상 틀릴시 3시간 동안 접속이 불가능 합니다.");
    EXPECT_EQ(TextOf(keypad->GetChildByIndex(kKeypadWrongCount)), u"(틀린회수 0회)");
}

TEST_F(Keypad, DigitsShuffleTheKeysAndTheEighthIsIgnored)
{
    Open();
    EXPECT_EQ(keypad->DigitMap(), (std::array<int, 10> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // One digit is enough to move the keys. The six typed next bring the entry to seven, its full
    // length.
    Type(u"8");
    EXPECT_NE(keypad->DigitMap(), (std::array<int, 10> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    Type(u"123456");
    EXPECT_EQ(keypad->Masked(), u"*******");
    EXPECT_EQ(TextOf(keypad->GetChildByIndex(kKeypadEntry)), u"*******");
    // The map is saved after the seventh digit, so that both the ignored eighth press and the
    // delete key can be shown to leave it alone.
    const auto before = keypad->DigitMap();
    Type(u"5");
    EXPECT_EQ(keypad->EnteredDigits(), 7);
    EXPECT_EQ(keypad->DigitMap(), before) << "an eighth press changes nothing";
    // Delete takes one back without a shuffle; clear empties the entry.
    Click(kKeypadDeleteKey);
    EXPECT_EQ(keypad->Masked(), u"******");
    EXPECT_EQ(keypad->DigitMap(), before);
    Click(kKeypadClearKey);
    EXPECT_EQ(keypad->EnteredDigits(), 0);
    EXPECT_EQ(keypad->Masked(), u"");
    // The key images follow the digits they carry.
    Type(u"3");
    auto* key = keypad->GetChild<CRawBtnCtrl>(kKeypadFirstKey);
    ASSERT_NE(key, nullptr);
    // The expected image name is built from the digit that key 0 carries after the shuffle, not
    // from the key's index. All three button states must have been switched to it.
    const std::u16string want = u"matrix\\matrix_n" + std::u16string(1, char16_t(u'0' + keypad->DigitMap()[0]));
    EXPECT_EQ(key->BtnData(BTN_STATE_NORMAL)->path, want + u".tga");
    EXPECT_EQ(key->BtnData(BTN_STATE_ROLLOVER)->path, want + u"_r.tga");
    EXPECT_EQ(key->BtnData(BTN_STATE_CHECKPRESSED)->path, want + u"_c.tga");
}

TEST_F(Keypad, ConfirmChecksConsentLengthAndSendsOnlyTheVerdict)
{
    Open();
    Type(u"1234567");
    // Consent is checked before anything else: a complete entry without it brings up the box, and
    // neither the verifier nor the server hears of it. After consent, an entry of six digits stops
    // at the length check.
    Click(kKeypadOk);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"고유식별정보 처리에 동의해 주셔야 처리가 가능합니다.");
    EXPECT_EQ(Verdicts(), 0);
    Consent();
    Click(kKeypadDeleteKey);
    Click(kKeypadOk);
    EXPECT_EQ(Status(), u"주민등록번호는 7자리 여야 합니다.");
    EXPECT_EQ(Verdicts(), 0);
    // Seven digits: the verifier gets the entry; its failing reply sends 0.
    Type(u"7");
    replies = {{u"jv0sxs", 1}};
    Click(kKeypadOk);
    // The count of two is the probe made on opening plus this confirm. The two refused confirms
    // above asked nothing.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], u"1234567");
    EXPECT_EQ(Status(), u"실패하였습니다. 0");
    ASSERT_EQ(Verdicts(), 1);
    EXPECT_EQ(connection.sent.back().fields, (std::vector<std::uint8_t> {0}));
    EXPECT_EQ(keypad->GetLastSentMessage(), kKeypadVerdictMessage);
    EXPECT_FALSE(keypad->Verified());
    // An empty reply fails plainly; a passing one sends 1.
    replies = {{u"", 1}};
    Click(kKeypadOk);
    EXPECT_EQ(Status(), u"실패하였습니다.");
    EXPECT_EQ(connection.sent.back().fields, (std::vector<std::uint8_t> {0}));
    replies = {{u"k0pn5s", 1}};
    Click(kKeypadOk);
    EXPECT_TRUE(keypad->Verified());
    EXPECT_EQ(connection.sent.back().fields, (std::vector<std::uint8_t> {1}));
    // Only the verdict byte ever went out: no message carries the digits.
    for (auto const& s : connection.sent)
        EXPECT_LE(s.fields.size(), 1u) << s.id;
}

TEST_F(Keypad, TheWrongEntryCountIsShownAndAFinalOneCloses)
{
    // Builds message 177, either complete or cut off after the count, to show that the keypad
    // wants the whole record before it takes the count over.
    auto record = [](std::uint16_t count, bool whole) {
        CSendPacket p(kKeypadWrongCountMessage);
        p.WriteU16(count);
        if (whole) {
            p.WriteString(ZXStringW(u"a"));
            p.WriteString(ZXStringW(u"b"));
            p.WriteU8(1);
        }
        return p;
    };
    Open();
    auto deliver = [this](CSendPacket const& p) {
        CInPacket in(p);
        // OnPacket expects the read position behind the message number, so the two header bytes
        // are consumed first.
        in.ReadU16();
        return keypad->OnPacket(kKeypadWrongCountMessage, in);
    };
    // A short record is not taken.
    EXPECT_EQ(deliver(record(3, false)), 0);
    EXPECT_EQ(CMyInfo::GetInstance()->m_keypadWrong.count, 0);
    EXPECT_EQ(deliver(record(3, true)), 1);
    EXPECT_EQ(CMyInfo::GetInstance()->m_keypadWrong.count, 3);
    EXPECT_EQ(TextOf(keypad->GetChildByIndex(kKeypadWrongCount)), u"(틀린회수 3회)");
    EXPECT_NE(keypad->GetLayer(), nullptr);
    deliver(record(5, true));
    EXPECT_EQ(keypad->GetLayer(), nullptr) << "five wrong entries close the keypad";
    // The count still stands at 5 from the first keypad. Opening a second one works all the same,
    // since closing follows from the arriving message.
    Open();
    deliver(record(0, true));
    EXPECT_EQ(keypad->GetLayer(), nullptr) << "a count of 0 closes it too";
    EXPECT_EQ(kKeypadBlockCount, 5);
}

TEST_F(Keypad, TheOptionPanelSwitchesOffThroughAVerifiedKeypad)
{
    // The hook takes a plain function pointer, so its lambda cannot capture. Static locals carry
    // the forms and the answer, and forms is cleared because statics outlive one run of the test.
    static std::vector<int> forms;
    static bool verified = false;
    forms.clear();
    POptionpassword::SetKeypadForTesting([](int form) {
        forms.push_back(form);
        return verified;
    });
    ZRef<POptionpassword> panel = new POptionpassword();
    ASSERT_EQ(LoadLayout(panel.get(), kOptionPasswordLayout, pm->GetRoot(), 2, -1, 0), 1);
    auto click = [&panel] {
        ZRef<CPaneID> id = CPaneID::Make({kOptionPasswordRemove});
        return panel->OnChildBtnClicked(id.get(), 0);
    };
    // Without a second password: the abolition message and nothing sent.
    GetLoginSession().secondPasswordSet = false;
    // The panel takes its state from the login session when it is initialised, so a changed flag
    // has to be followed by this call before the click.
    panel->InitialUpdateAll();
    EXPECT_EQ(TextOf(panel->GetChildByIndex(kOptionPasswordNotice)), u"2차 비밀번호 기능이 안전계정 기능으로 통합되었습니다.");
    EXPECT_TRUE(panel->GetChildByIndex(kOptionPasswordDiscount)->IsVisible());
    click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"기존의 2차 비밀번호 기능은 폐지되어"), std::u16string::npos);
    EXPECT_TRUE(forms.empty());
    // With one: a failed keypad sends nothing, a verified one 142 {0}.
    GetLoginSession().secondPasswordSet = true;
    panel->InitialUpdateAll();
    verified = false;
    click();
    EXPECT_EQ(connection.Count(kRemoveSecondPasswordMessage), 0);
    EXPECT_EQ(panel->SecondPasswordState(), 1);
    verified = true;
    click();
    EXPECT_EQ(forms, (std::vector<int> {kKeypadFormRemove, kKeypadFormRemove}));
    ASSERT_EQ(connection.Count(kRemoveSecondPasswordMessage), 1);
    EXPECT_EQ(connection.sent.back().fields, (std::vector<std::uint8_t> {0}));
    // Five wrong entries in Korea: the button does nothing.
    CMyInfo::GetInstance()->m_keypadWrong.count = 5;
    click();
    EXPECT_EQ(forms.size(), 2u);
    CMyInfo::GetInstance()->m_keypadWrong.count = 0;
    // TearDown does not touch this hook, so the test puts the real keypad back itself.
    POptionpassword::SetKeypadForTesting(nullptr);
    panel->Close();
}

TEST_F(Keypad, TheStateReportRecommendsTheSafetyLockOnce)
{
    ZRef<POptionpassword> panel = new POptionpassword();
    ASSERT_EQ(LoadLayout(panel.get(), kOptionPasswordLayout, pm->GetRoot(), 2, -1, 0), 1);
    auto report = [&panel](std::uint8_t state, std::uint8_t tell) {
        CSendPacket p(kSecondPasswordStateMessage);
        p.WriteU8(state);
        p.WriteU8(tell);
        CInPacket in(p);
        in.ReadU16();
        return panel->OnPacket(kSecondPasswordStateMessage, in);
    };
    CSafetyLockClient* lock = CSafetyLockClient::GetInstance();
    // Off, silently.
    GetLoginSession().secondPasswordSet = true;
    EXPECT_EQ(report(0, 0), 1);
    EXPECT_FALSE(GetLoginSession().secondPasswordSet);
    EXPECT_TRUE(boxes.empty());
    // Set again, then off with the tell byte: the recommendation.
    report(1, 1);
    EXPECT_TRUE(GetLoginSession().secondPasswordSet);
    EXPECT_TRUE(boxes.empty());
    // The recommendation needs state 0 together with the tell byte. The report before it had the
    // tell byte with state 1 and stayed silent.
    report(0, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"'안전계정 기능설정'"), std::u16string::npos);
    // The safety lock's flag keeps it quiet once, and is cleared.
    lock->quietSecondPasswordOff = true;
    report(0, 1);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(lock->quietSecondPasswordOff);
    // A short report is not read.
    CSendPacket cut(kSecondPasswordStateMessage);
    cut.WriteU8(1);
    CInPacket in(cut);
    in.ReadU16();
    EXPECT_EQ(panel->OnPacket(kSecondPasswordStateMessage, in), 0);
    EXPECT_FALSE(GetLoginSession().secondPasswordSet);
    panel->Close();
}

TEST_F(Keypad, TheNoticeIsNotCentredAndItsButtonClosesIt)
{
    ASSERT_TRUE(ShowPasswordNotice());
    PPasswordNotice* notice = FindTop<PPasswordNotice>(pm);
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(TextOf(notice->GetChildByIndex(2)).find(u"2차 비밀번호 미인증 안내 사항"), std::u16string::npos);
    int x = 0, y = 0;
    notice->GetPosition(x, y);
    EXPECT_EQ(x, 0) << "no centring: where the layout loads it";
    EXPECT_EQ(y, 0);
    ZRef<CPaneID> other = CPaneID::Make({2});
    // Child 2 is the notice text. A click on it is not handled and leaves the popup open for the
    // check of the close button.
    EXPECT_EQ(notice->OnChildBtnClicked(other.get(), 0), 0);
    ZRef<CPaneID> close = CPaneID::Make({1});
    EXPECT_EQ(notice->OnChildBtnClicked(close.get(), 0), 1);
    EXPECT_EQ(FindTop<PPasswordNotice>(pm), nullptr);
}
