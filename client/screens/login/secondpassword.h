#pragma once
// The safety-lock keypad, on which the user types the last seven digits of
// the identity number with the mouse on ten keys whose digits are shuffled
// after every press; the outside verifier checks the number and only its
// verdict goes to the server (141), which answers with the wrong-entry
// count (177). The team selection (deleting a manager, playing with one),
// the safety lock's removal of the retired second password and the second
// password's option panel ask it; what they then do is their form. Also the
// option panel itself and the notice of why a second password may fail.
#include "client/screens/login/safetylockpopup.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

constexpr char16_t kInputKeypadLayout[] = u"xml\\_inputKeypad.xml";
constexpr char16_t kOptionPasswordLayout[] = u"xml\\_optionpassword.xml";
constexpr char16_t kPasswordNoticeLayout[] = u"xml\\_passwordnotice.xml";

// What the callers do after a verified entry.
constexpr int kKeypadFormDelete = 0;
constexpr int kKeypadFormRemove = 1;
constexpr int kKeypadFormPlay = 2;
// Message 141 {u8 verified} carries the verdict; 177 answers {u16 wrong
// entries, string, string, u8}. 142 {u8 state} asks for the second
// password's state, which 178 {u8 set, u8 tell} reports.
constexpr std::uint16_t kKeypadVerdictMessage = 141;
constexpr std::uint16_t kKeypadWrongCountMessage = 177;
constexpr std::uint16_t kRemoveSecondPasswordMessage = 142;
constexpr int kSecondPasswordStateMessage = 178;
// The entry's length and the wrong entries that block the account.
constexpr int kKeypadDigits = 7;
constexpr int kKeypadBlockCount = 5;
// A verifier reply whose decimal form has this many digits passes its
// check when the third one is '1'; longer ones stop converting here.
constexpr int kKeypadReplyDigits = 10;
constexpr int kKeypadReplyDigitLimit = 11;

// The keypad's children.
enum : int {
    kKeypadImage = 0,
    kKeypadTitle = 1,
    kKeypadWrongCount = 2,
    kKeypadOk = 3,
    kKeypadCancel = 4,
    kKeypadFirstKey = 5,  // keys 5 to 14
    kKeypadDeleteKey = 15,
    kKeypadEntry = 16,
    kKeypadStatus = 17,
    kKeypadWarning = 18,
    kKeypadClearKey = 19,
    kKeypadConsent = 20,
    kKeypadLabelA = 21,
    kKeypadLabelB = 22,
};

// A verifier reply read as a base-36 number (case folded) and written in
// decimal: the digits, their count (capped at 11: the conversion stops
// there) and whether the reply was base 36 at all.
struct SVerifierReading {
    bool base36 = false;
    int digits = 0;
    std::u16string decimal;
};
SVerifierReading ReadVerifierReply(std::u16string const& reply);
// The status line of a reply and the verdict.
struct SKeypadCheck {
    std::u16string status;
    bool verified = false;
};
SKeypadCheck CheckVerifierReply(std::u16string const& reply);

class PInputKeypad : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    explicit PInputKeypad(int form);
    ~PInputKeypad() override;
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnClose() override;

    int Form() const { return m_form; }
    bool Verified() const { return m_verified; }
    bool CheckerAvailable() const { return m_checker; }
    std::array<int, 10> const& DigitMap() const { return m_digits; }
    int EnteredDigits() const { return static_cast<int>(m_entry.size()); }
    std::u16string const& Masked() const { return m_masked; }
    // The key (0 to 9) now showing the digit, -1 for none.
    int KeyOfDigit(int digit) const;
    // Tests: the shuffle's seed instead of the system's random source.
    static void SetShuffleSeedForTesting(std::function<std::uint32_t()> seed);

private:
    void PressDigit(int key);
    void RefreshKeys();
    void RefreshEntry();
    void Shuffle();
    void Confirm();
    void Verify();
    void Wipe();
    void SetStatus(std::u16string const& text);
    int m_form;
    std::array<int, 10> m_digits {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::u16string m_entry, m_masked;
    bool m_verified = false, m_busy = false, m_checker = false;
};

// The boxes of the keypad and the option panel (OK only); tests take the
// texts, null restores the client's message box.
void SetKeypadBoxesForTesting(std::function<void(std::u16string const&)> boxes);

// Runs the keypad modally for a form; true when the entry was verified.
bool RunInputKeypad(int form);

// The team selection's panel of the retired second password (Korea,
// while the account still has one): the merge notice and the switch-off.
enum : int {
    kOptionPasswordImage = 0,
    kOptionPasswordNotice = 1,
    kOptionPasswordRemove = 2,
    kOptionPasswordImage2 = 3,
    kOptionPasswordDiscount = 4,
};

class POptionpassword : public CInrCtrl {
public:
    POptionpassword();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    int SecondPasswordState() const { return m_state; }
    // The keypad of the switch-off; tests answer it themselves.
    static void SetKeypadForTesting(bool (*run)(int form));

private:
    int m_state = 0;
};

// Why a second password may not authenticate: a popup with its close
// button (child 1) and the notice (child 2), where the layout puts it.
class PPasswordNotice : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    PPasswordNotice();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
// Opens the notice (also the dialog opener "PPasswordNotice").
bool ShowPasswordNotice();
