#pragma once
// The safety-lock configuration popup (turning the lock on or off, choosing
// the protected functions, changing the password, starting the recovery)
// and the consent popup that drops the retired second password before
// connection protection is turned on. Neither sends a password: every step
// that needs one opens the password popup at the right step.
#include "client/data/static/features.h"
#include "client/screens/login/safetylockpopup.h"
#include "client/screens/login/secondpassword.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

class CInPacket;
class CSafetyLockClient;

constexpr char16_t kSafetyLockConfigLayout[] = u"xml\\_safetylock_popup_config.xml";
constexpr char16_t kSecondPasswordAgreeLayout[] = u"xml\\_safetylock_del_2ndpwd_agree.xml";

// The configuration popup's children.
enum : int {
    kConfigImage = 0,
    kConfigDescription = 1,
    kConfigDiscountNote = 2,
    kConfigApply = 3,
    kConfigLostPassword = 4,
    kConfigChangePassword = 5,
    kConfigFunctionList = 6,
    kConfigStateImage = 7,
    kConfigStateText = 8,
    kConfigTurnOn = 9,
    kConfigTurnOff = 10,
};
// The consent popup's children.
enum : int {
    kAgreeImage = 0,
    kAgreeDescription = 1,
    kAgreeCheck = 2,
    kAgreeRefuseCheck = 3,
    kAgreeLabel = 4,
    kAgreeRefuseLabel = 5,
    kAgreeOk = 6,
    kAgreeClose = 7,
};

// The simple on/off form instead of the function list.
constexpr int kFeatureSimpleLockForm = 12;
// The password popup's steps these popups open.
constexpr int kLockStepActivate = 0;
constexpr int kLockStepConfirmChange = 9;
constexpr int kLockStepChangePassword = 10;
// Connection protection (game connection and manager deletion).
constexpr std::uint32_t kConnectionProtection = 1;

// What the configuration and recovery popups reach outside their panes
// beyond what every safety-lock pane reaches; tests put their own in place.
class ISafetyLockPopupHost : public ISafetyLockPanesHost {
public:
    bool IsFeatureOn(int feature);
    // The safety item is held (or switch 12 asks for none).
    virtual bool HasLockItem();
    // The password popup at a step for the functions, modal.
    virtual void RunPasswordPopup(int step, std::uint32_t functions);
    // The retired second password's keypad in its removal form, modal;
    // true when it ended with success.
    virtual bool RunRemovalKeypad();
    virtual void SetRetiredSecondPassword(bool set);
};
ISafetyLockPopupHost& GetSafetyLockPopupHost();
// Null restores the program's.
void SetSafetyLockPopupHost(ISafetyLockPopupHost* host);

// Message 178 (u8 still set, u8 unused) into the host's flag; false when
// the message is too short.
bool ReadSecondPasswordReply(CInPacket& in);

class PSafetylockDel2ndPwdAgree : public TPartedInitPane<TShadowPane<COBDialog>> {
public:
    PSafetylockDel2ndPwdAgree();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    // The keypad, then message 142 when it succeeded; its success.
    bool RemoveSecondPassword();

    bool agree = false;
    // The answer, left when the popup has closed.
    bool secondPasswordAgreed = false;
    // The pane that stays open to take answer 178 (this popup when null).
    CPane* replyPane = nullptr;
};

class PSafetyLockPopupConfig : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
public:
    PSafetyLockPopupConfig();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    void TurnOnOff(bool on);
    void Apply();
    void LostPassword();
    void ChangePassword();

private:
    // The value of the chosen function entry; 0 when none.
    std::uint32_t ChosenFunctions();
    void ShowRestriction(char16_t const* text);
};

// Opens a popup from its layout, centred, and runs it modally; -1 when its
// layout could not be opened.
template <class T>
int RunSafetyLockPopup(T* popup)
{
    ZRef<T> hold(popup);
    if (!popup->Create())
        return -1;
    CenterAndDim(popup);
    return popup->DoModal();
}
