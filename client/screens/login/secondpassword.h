#pragma once
// The retired second password as the team selection still meets it: the
// modal keypad that takes it (to delete a manager, to play with one, or to
// remove it for good) and the option panel that offers its removal in
// favour of the safety lock.
#include "client/screens/login/safetylockpopup.h"

constexpr char16_t kInputKeypadLayout[] = u"xml\\_inputkeypad.xml";
constexpr char16_t kOptionPasswordLayout[] = u"xml\\_optionpassword.xml";

// The keypad's forms.
constexpr int kKeypadFormDelete = 0;
constexpr int kKeypadFormRemove = 1;
constexpr int kKeypadFormPlay = 2;
// Message 142 {u8 0} removes the retired second password; 178 answers
// with {u8 still set, u8}.
constexpr std::uint16_t kRemoveSecondPasswordMessage = 142;
constexpr int kSecondPasswordStateMessage = 178;

// The keypad's children.
enum : int {
    kKeypadImage = 0,
    kKeypadTitle = 1,
    kKeypadPad = 2,
    kKeypadOk = 3,
    kKeypadCancel = 4,
};

class PInputKeypad : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    explicit PInputKeypad(int mode);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnKeyDown(SInputEvent& e) override;
    int OnClose() override;

    int Mode() const { return m_mode; }
    // OK ended the keypad with a non-empty entry. The keypad is a confirmation
    // step only: the second password is retired, so no message or record
    // carries the entry and nothing checks it. It is wiped when the keypad
    // closes.
    bool Confirmed() const { return m_confirmed; }
    PSafetyLockPopupPasswordPad* Pad() { return GetChild<PSafetyLockPopupPasswordPad>(kKeypadPad); }

private:
    void Confirm();
    int m_mode;
    bool m_confirmed = false;
};

// Runs the keypad modally in a form; true when it was confirmed.
bool RunInputKeypad(int mode);

// The team selection's panel of the retired second password (Korea, while
// the account still has one): it points to the safety lock and removes the
// old password through the keypad and message 142.
constexpr int kOptionPasswordRemove = 2;

class POptionpassword : public CInrCtrl {
public:
    POptionpassword();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    // The keypad of the removal; tests answer it themselves.
    static void SetKeypadForTesting(bool (*run)(int mode));
};
