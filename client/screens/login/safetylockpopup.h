#pragma once
// The safety-lock password popup: every safety-lock password is typed on
// its shuffled on-screen pad (the keyboard only confirms with Enter or
// cancels with Esc). The popup shows the step its logic is at, submits the
// pad's text and shows what the server answers (message 180).
#include "client/data/managers/safetylock.h"
#include "client/data/managers/safetylocksteps.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>

constexpr char16_t kSafetyLockPasswordLayout[] = u"xml\\_safetylock_popup_password.xml";

// What the safety-lock panes reach outside themselves; tests put their own
// in place.
class ISafetyLockPanesHost {
public:
    virtual ~ISafetyLockPanesHost() = default;
    virtual int Nation();
    // The switches behind the restriction hours and the safety item.
    virtual ZMap<eFeatures, int, eFeatures> const* Features();
    virtual CSafetyLockClient& SafetyLock();
    // A box with one button (kind 1).
    virtual void ShowMessage(std::u16string const& text);
    // The pane that waits for the function and password changes.
    virtual CPane* MainScreen();
    // The shop's name of the safety item, empty when the shop lacks it.
    virtual std::u16string LockItemName();
    // The text of the safety item's remaining use when the user owns it
    // (feature switch 12 on), else empty.
    virtual std::u16string LockItemPeriodText();
    // The account's portal security services: in use, and in use for more
    // than three days.
    virtual bool IsPortalServiceActive(std::u16string const& code);
    virtual bool IsPortalServiceOlderThan3Days(std::u16string const& code);
    // The account still has the retired second password.
    virtual bool HasRetiredSecondPassword();
    // The configuration popup, modal.
    virtual void RunConfigPopup();
};
ISafetyLockPanesHost& GetSafetyLockPanesHost();
// Null restores the program's.
void SetSafetyLockPanesHost(ISafetyLockPanesHost* host);

// A pad button that types one character; its seven looks carry the
// character's name in their image paths.
class CPasswordBtn : public CBtnCtrl {
public:
    // Renames the looks' pictures from the old character's name to the new
    // one's, then types c.
    void SetChar(char16_t c);
    char16_t GetChar() const { return m_char; }

private:
    char16_t m_char = u'0';
};

// The pad's children.
constexpr int kPadImage = 0;
constexpr int kPadDisplay = 1;
constexpr int kPadFirstDigit = 2;
constexpr int kPadFirstSymbol = 12;
constexpr int kPadBackspace = 20;
constexpr int kPadClearKey = 21;

class PSafetyLockPopupPasswordPad : public CInrCtrl {
public:
    PSafetyLockPopupPasswordPad();
    ~PSafetyLockPopupPasswordPad() override;
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int ReleaseResources() override;

    CPasswordPadKeys& Keys() { return m_keys; }
    const ZXStringW& Text() const { return m_keys.Text(); }
    // Empties the text and the display; the keys stay where they are.
    void Empty();
    // Tests: the random source of the shuffles (null: the system's).
    static void SetRandomForTesting(FPadRandom random);

private:
    void Deal();
    void ShowText();
    CPasswordPadKeys m_keys;
};

// The popup's children.
enum : int {
    kLockPopupImage = 0,
    kLockPopupDescription = 1,
    kLockPopupPeriod = 2,
    kLockPopupPrompt = 3,
    kLockPopupOk = 4,
    kLockPopupCancel = 5,
    kLockPopupPad = 6,
    kLockPopupClose = 7,
    kLockPopupHint = 8,
};

class PSafetyLockPopupPassword : public TPartedInitPane<TShadowPane<COBDialog>> {
    using Base = TPartedInitPane<TShadowPane<COBDialog>>;

public:
    PSafetyLockPopupPassword();
    ~PSafetyLockPopupPassword() override;

    // The step's texts; the popup is drawn again when refresh is set.
    void SetMode(int step, bool refresh = true);
    // The OK button and Enter.
    void Submit();
    // The cancel and close buttons and Esc: the pending actions are
    // forgotten and the popup closes.
    void Cancel();

    int OnKeyDown(SInputEvent& e) override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;
    int OnClose() override;

    std::uint8_t MainMode() const { return m_steps.mainMode; }
    std::uint8_t SubMode() const { return m_steps.subMode; }
    // The protected functions to set (steps 0 and 9), given by the opener.
    void SetFunctions(std::uint32_t functions) { m_steps.functions = functions; }
    PSafetyLockPopupPasswordPad* Pad() { return GetChild<PSafetyLockPopupPasswordPad>(kLockPopupPad); }

private:
    void ShowStep();
    void Finish(SPasswordStepResult const& result);
    CSafetyLockPasswordSteps m_steps;
    bool m_closing = false;
};

// Opens the popup over the current screen at a step; null when its layout
// did not load. With modal set it runs until it closes.
ZRef<PSafetyLockPopupPassword> OpenSafetyLockPasswordPopup(int step, std::uint32_t functions = 0, bool modal = false);
