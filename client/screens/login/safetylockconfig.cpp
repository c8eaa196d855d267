// The safety-lock configuration popup and the consent to drop the retired
// second password.
#include "client/screens/login/safetylockconfig.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/safetylock.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/login/safetylockrecovery_popup.h"

namespace {

constexpr char16_t kDescription[] =
    u"<font color = 'blue'>안전계정</font> 기능이란, 아이디 도용 피해 방지를 위해 게임 접속, 경매장 이용 시 <font "
    u"color = 'red'> 비밀번호</font>를 입력해야 진행할 수 있도록 하는 기능입니다.";
constexpr char16_t kDiscountNote[] =
    u"<font color = 'red'>※ 안전계정을 사용하면 3일 후부터 경매 수수료\n10% 할인을 받을 수 있습니다.</font>";
constexpr char16_t kLostPasswordLabel[] = u"비밀번호 분실";
constexpr char16_t kChangePasswordLabel[] = u"비밀번호 변경";
constexpr char16_t kStateOn[] = u"현재상태:<font color = 'blue'>켜짐</font>";
constexpr char16_t kStateOff[] = u"현재상태:<font color = 'red'>꺼짐</font>";
// Turning on or off and applying word the restriction apart ("5회 이상",
// "5회이상"); both stay as the users know them.
constexpr char16_t kRestrictedOnOff[] = u"잘못된 비밀번호를 5회 이상 입력하여\n%d시간 동안 %s이 제한됩니다.";
constexpr char16_t kRestrictedApply[] = u"잘못된 비밀번호를 5회이상 입력하여\n%d시간 동안 %s이 제한됩니다.";
constexpr char16_t kNeedsItem[] = u"%s 아이템이 필요합니다.";
constexpr char16_t kSameFunctions[] = u"안전계정의 기능이 이전 설정과 같습니다.";
constexpr char16_t kChooseFunction[] = u"안전계정의 기능을 하나 이상 선택하셔야 합니다.";
constexpr char16_t kNotInUse[] = u"안전계정 사용중이 아닙니다.";
constexpr char16_t kOnlyWhileRestricted[] = u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n설정된 기능 사용이 제한되어 있는 "
                                            u"상태에서 사용 가능합니다.";
constexpr char16_t kNoChangeHours[] = u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n 안전계정 비밀번호를 변경할 수 "
                                      u"없습니다. \n(남은 시간 <font color = 'red'>%d</font>시간)";
constexpr char16_t kNoChangeMinutes[] = u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n 안전계정 비밀번호를 변경할 수 "
                                        u"없습니다. \n(남은 시간 <font color = 'red'>%d</font>분)";
constexpr char16_t kAgreeDescriptionText[] =
    u"<font color = 'blue'>기존의 2차 비밀번호 기능은 폐지되고 안전계정 기능으로 통합되었습니다.</font> 2차 비밀번호 "
    u"기능을 해지하기 위해 비밀번호를 입력해야 하며, 접속 보호 기능 사용시 게임 접속과 감독 삭제가 안전계정 "
    u"비밀번호로 보호됩니다";
constexpr char16_t kAgreeLabelText[] = u"2차 비밀번호 기능 해제 동의 및 안전계정 기능 켜기";
constexpr char16_t kRefuseLabelText[] = u"2차 비밀번호 기능 해제 동의 하지 않음";

// The functions the list offers, in list order; each entry's value is its
// position.
constexpr int kFunctionChoices = 4;

ISafetyLockPopupHost g_defaultPopupHost;
ISafetyLockPopupHost* g_popupHost = &g_defaultPopupHost;

void SetText(CPane* popup, int child, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(popup->GetChildByIndex(child)))
        t->SetText(text, 1);
}

void SetLabel(CPane* popup, int child, char16_t const* text)
{
    if (auto* b = dynamic_cast<CBtnCtrl*>(popup->GetChildByIndex(child)))
        b->SetText(Localized(text), 0);
}

void ShowChild(CPane* popup, int child, bool shown)
{
    if (CPane* p = popup->GetChildByIndex(child))
        p->Show(shown ? 1 : 0, 0);
}

void ShowNeedsItem(ISafetyLockPopupHost& host)
{
    const std::u16string name = host.LockItemName();
    // An item the shop does not know cannot be named: no box at all.
    if (!name.empty())
        host.ShowMessage(ToU16String(FormatLocalized(kNeedsItem, name.c_str())));
}

} // namespace

// ------------------------------------------------------------- the host

bool ISafetyLockPopupHost::IsFeatureOn(int feature) { return ::IsFeatureOn(*Features(), feature); }
bool ISafetyLockPopupHost::HasLockItem() { return SafetyLock().IsLockItemAvailable(nullptr, Features()); }

void ISafetyLockPopupHost::RunPasswordPopup(int step, std::uint32_t functions)
{
    OpenSafetyLockPasswordPopup(step, functions, true);
}

bool ISafetyLockPopupHost::RunRemovalKeypad() { return RunInputKeypad(kKeypadFormRemove); }
void ISafetyLockPopupHost::SetRetiredSecondPassword(bool set) { GetLoginSession().secondPasswordSet = set; }

ISafetyLockPopupHost& GetSafetyLockPopupHost() { return *g_popupHost; }
void SetSafetyLockPopupHost(ISafetyLockPopupHost* host) { g_popupHost = host ? host : &g_defaultPopupHost; }

bool ReadSecondPasswordReply(CInPacket& in)
{
    if (in.GetRemaining() < 2)
        return false;
    const std::uint8_t stillSet = in.ReadU8();
    in.ReadU8(); // not used
    GetSafetyLockPopupHost().SetRetiredSecondPassword(stillSet != 0);
    return true;
}

// ---------------------------------------------------------- the consent

PSafetylockDel2ndPwdAgree::PSafetylockDel2ndPwdAgree() : TPartedInitPane(kSecondPasswordAgreeLayout, 2) {}

int PSafetylockDel2ndPwdAgree::OnInitialUpdate()
{
    SetText(this, kAgreeDescription, Localized(kAgreeDescriptionText));
    SetText(this, kAgreeLabel, Localized(kAgreeLabelText));
    SetText(this, kAgreeRefuseLabel, Localized(kRefuseLabelText));
    UpdateAll();
    return TPartedInitPane::OnInitialUpdate();
}

void PSafetylockDel2ndPwdAgree::OnUpdate()
{
    if (auto* check = GetChild<CBtnCtrl>(kAgreeCheck))
        check->SetCheck(agree ? 1 : 0, 1);
    if (auto* check = GetChild<CBtnCtrl>(kAgreeRefuseCheck))
        check->SetCheck(agree ? 0 : 1, 1);
}

int PSafetylockDel2ndPwdAgree::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kAgreeCheck:
    case kAgreeLabel:
        agree = true;
        UpdateAll();
        return 1;
    case kAgreeRefuseCheck:
    case kAgreeRefuseLabel:
        agree = false;
        UpdateAll();
        return 1;
    case kAgreeOk:
        secondPasswordAgreed = agree && RemoveSecondPassword();
        Close();
        return 1;
    case kAgreeClose:
        secondPasswordAgreed = false;
        Close();
        return 1;
    default:
        return TPartedInitPane::OnChildBtnClicked(id, param);
    }
}

bool PSafetylockDel2ndPwdAgree::RemoveSecondPassword()
{
    if (!GetSafetyLockPopupHost().RunRemovalKeypad())
        return false;
    CSendPacket request(kRemoveSecondPasswordMessage);
    request.WriteU8(0);
    // The configuration popup below waits for the answer: this one closes
    // before it can arrive.
    // It goes through the lock's request seam, as the lock's own requests.
    GetSafetyLockPopupHost().SafetyLock().sink(replyPane ? replyPane : this, request, kSecondPasswordStateMessage,
                                               CSafetyLockClient::kShortTimeoutMs);
    return true;
}

int PSafetylockDel2ndPwdAgree::OnPacket(int type, CInPacket& packet)
{
    if (type != kSecondPasswordStateMessage)
        return TPartedInitPane::OnPacket(type, packet);
    ReadSecondPasswordReply(packet);
    return 1;
}

// ------------------------------------------------- the configuration popup

PSafetyLockPopupConfig::PSafetyLockPopupConfig() : TPartedInitPane(kSafetyLockConfigLayout, 2) {}

int PSafetyLockPopupConfig::OnInitialUpdate()
{
    ISafetyLockPopupHost& host = GetSafetyLockPopupHost();
    // 1.
    SetText(this, kConfigDescription, Localized(kDescription));
    SetText(this, kConfigDiscountNote, Localized(kDiscountNote));
    SetLabel(this, kConfigLostPassword, kLostPasswordLabel);
    SetLabel(this, kConfigChangePassword, kChangePasswordLabel);
    if (auto* list = GetChild<CComboCtrl>(kConfigFunctionList)) {
        list->ResetContent();
        for (int v = 0; v < kFunctionChoices; ++v)
            list->AddItem(ToU16String(GetLockTypeName(v)), v, 0, 0, {});
    }
    // 2.
    const bool simple = host.IsFeatureOn(kFeatureSimpleLockForm);
    for (int c : {kConfigStateImage, kConfigStateText, kConfigTurnOn, kConfigTurnOff})
        ShowChild(this, c, simple);
    for (int c : {kConfigFunctionList, kConfigApply, kConfigDiscountNote})
        ShowChild(this, c, !simple);
    // 3.
    UpdateAll();
    host.SafetyLock().ClearRelease(host.MainScreen());
    LogInfo("[PSafetyLockPopupConfig] shown: lock %s, %d failures", host.SafetyLock().enabled ? "on" : "off",
            static_cast<int>(host.SafetyLock().failures));
    return TPartedInitPane::OnInitialUpdate();
}

void PSafetyLockPopupConfig::OnUpdate()
{
    ISafetyLockPopupHost& host = GetSafetyLockPopupHost();
    const int m = host.SafetyLock().GetLockType();
    if (auto* list = GetChild<CComboCtrl>(kConfigFunctionList))
        list->SelectByData(CSafetyLockClient::NormalizeLockType(m), 1);
    if (host.IsFeatureOn(kFeatureSimpleLockForm)) {
        ShowChild(this, kConfigTurnOn, m == 0);
        ShowChild(this, kConfigTurnOff, m != 0);
    }
    SetText(this, kConfigStateText, Localized(m != 0 ? kStateOn : kStateOff));
}

int PSafetyLockPopupConfig::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kConfigTurnOn:
        TurnOnOff(true);
        return 1;
    case kConfigTurnOff:
        TurnOnOff(false);
        return 1;
    case kConfigApply:
        Apply();
        return 1;
    case kConfigLostPassword:
        LostPassword();
        return 1;
    case kConfigChangePassword:
        ChangePassword();
        return 1;
    default:
        return TPartedInitPane::OnChildBtnClicked(id, param);
    }
}

int PSafetyLockPopupConfig::OnPacket(int type, CInPacket& packet)
{
    if (type == kSecondPasswordStateMessage) {
        // The consent popup that asked has closed by the time the answer
        // comes: the flag is read here, or the next apply would ask again.
        ReadSecondPasswordReply(packet);
        return 1;
    }
    int kind = 0, result = 0;
    if (type != CSafetyLockClient::kReplyMessage || !PeekSafetyLockAnswer(packet, kind, result))
        return TPartedInitPane::OnPacket(type, packet);
    if ((kind == 0 || kind == 1 || kind == 10) && result == 0)
        Close();
    else if (kind > 1 && kind != 10)
        UpdateAll();
    return 0;
}

void PSafetyLockPopupConfig::ShowRestriction(char16_t const* text)
{
    ISafetyLockPopupHost& host = GetSafetyLockPopupHost();
    CSafetyLockClient& lock = host.SafetyLock();
    host.ShowMessage(
        ToU16String(FormatLocalized(text, lock.GetBlockHours(host.Features()), GetProtectedActionsText(lock).c_str())));
}

void PSafetyLockPopupConfig::TurnOnOff(bool on)
{
    ISafetyLockPopupHost& host = GetSafetyLockPopupHost();
    CSafetyLockClient& lock = host.SafetyLock();
    if (on && !lock.enabled) {
        host.RunPasswordPopup(kLockStepActivate, 3);
        return;
    }
    if (lock.IsBlocked()) {
        ShowRestriction(kRestrictedOnOff);
        return;
    }
    host.RunPasswordPopup(kLockStepConfirmChange, on ? 3 : 0);
}

std::uint32_t PSafetyLockPopupConfig::ChosenFunctions()
{
    auto* list = GetChild<CComboCtrl>(kConfigFunctionList);
    if (!list)
        return 0;
    const int sel = list->GetCurSel();
    if (sel < 0 || sel >= static_cast<int>(list->Items().size()))
        return 0;
    return static_cast<std::uint32_t>(list->Items()[static_cast<std::size_t>(sel)].data);
}

void PSafetyLockPopupConfig::Apply()
{
    ISafetyLockPopupHost& host = GetSafetyLockPopupHost();
    CSafetyLockClient& lock = host.SafetyLock();
    const std::uint32_t s = ChosenFunctions();
    // 1.
    if (!host.HasLockItem()) {
        ShowNeedsItem(host);
        return;
    }
    // 2.
    if ((s & kConnectionProtection) && host.HasRetiredSecondPassword()) {
        ZRef<PSafetylockDel2ndPwdAgree> consent = new PSafetylockDel2ndPwdAgree();
        consent->replyPane = this;
        RunSafetyLockPopup(consent.get());
        if (!consent->secondPasswordAgreed)
            return;
    }
    const int wanted = CSafetyLockClient::NormalizeLockType(static_cast<int>(s));
    const bool lockOn = lock.enabled != 0;
    // 3.
    if (lockOn && wanted == lock.GetLockType()) {
        host.ShowMessage(Localized(kSameFunctions));
        return;
    }
    // 4.
    if (lockOn) {
        if (lock.IsBlocked())
            ShowRestriction(kRestrictedApply);
        else
            host.RunPasswordPopup(kLockStepConfirmChange, static_cast<std::uint32_t>(wanted));
        return;
    }
    // 5.
    if (s == 0) {
        host.ShowMessage(Localized(kChooseFunction));
        return;
    }
    host.RunPasswordPopup(kLockStepActivate, static_cast<std::uint32_t>(wanted));
}

void PSafetyLockPopupConfig::LostPassword()
{
    ISafetyLockPopupHost& host = GetSafetyLockPopupHost();
    CSafetyLockClient& lock = host.SafetyLock();
    if (!lock.enabled)
        host.ShowMessage(Localized(kNotInUse));
    else if (lock.IsBlocked())
        RunSafetyLockPopup(new PSafetyLockFindPassword());
    else
        host.ShowMessage(Localized(kOnlyWhileRestricted));
}

void PSafetyLockPopupConfig::ChangePassword()
{
    ISafetyLockPopupHost& host = GetSafetyLockPopupHost();
    CSafetyLockClient& lock = host.SafetyLock();
    if (!lock.enabled) {
        host.ShowMessage(Localized(kNotInUse));
        return;
    }
    if (!host.HasLockItem()) {
        ShowNeedsItem(host);
        return;
    }
    if (lock.RefusesPassword()) {
        lock.ClearRelease(this);
        bool inHours = false;
        const std::int32_t left = GetBlockTimeShown(lock.blockTime, inHours);
        host.ShowMessage(ToU16String(FormatLocalized(inHours ? kNoChangeHours : kNoChangeMinutes, left)));
        return;
    }
    host.RunPasswordPopup(kLockStepChangePassword, 0);
}
