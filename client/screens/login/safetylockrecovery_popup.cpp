// The safety-lock password recovery popups.
#include "client/screens/login/safetylockrecovery_popup.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/crypto/secure_wipe.h"
#include "client/data/managers/safetylock.h"
#include "client/data/managers/safetylockrecovery.h"
#include "client/net/packet.h"
#include "client/handlers/safetylockmessage.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/login/safetylockconfig.h"

namespace {

// Runs the password recovery through three popups: the choice of a method, the phone number form
// and the form for the code sent to the phone. The choice opens the phone form itself, while the
// code form is opened by the message handler through the hook set in InstallSafetyLockCodePopup,
// which must have run first. Both forms hand copies of their fields to a submit function, which
// returns an empty text when the request went out and a refusal to show otherwise. Each popup only
// peeks at the server's answers and closes once the reset is complete.
constexpr char16_t kFindText[] = u"<font color = 'red'>비밀번호를 초기화</font> 하기 위해 <font color = "
                                 u"'blue'>본인 인증</font>이 필요합니다. 원하는 본인 인증 방법을 선택해 주세요.";
constexpr char16_t kPhoneText[] =
    u"비밀번호를 초기화 합니다. 가입 시 등록하셨던 휴대폰 번호를 입력해 주세요.<font color = 'red'>툴란ID "
    u"개인정보와 핸드폰 개인정보가 일치할 시에만 본인 인증이 가능합니다.</font>";
constexpr char16_t kCarrierLabel[] = u"이동통신사";
constexpr char16_t kNumberLabel[] = u"휴대폰번호";
constexpr char16_t kCodeText[] = u"휴대폰으로 받으신 인증번호를 입력하시고 확인을 누르세요.";
constexpr char16_t kCodeLabelText[] = u"인증번호";

// A child that is absent or is no text control is passed over, so a differing layout loses a label
// but still opens.
void SetTextLabel(CPane* popup, int child, char16_t const* text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(popup->GetChildByIndex(child)))
        t->SetText(Localized(text), 1);
}

// Replaces all rows, in the order given. Callers use the selected row's number as the chosen
// value, so the order of texts carries meaning.
void FillList(CSelCtrl* list, std::initializer_list<ZXStringW> texts)
{
    if (!list)
        return;
    list->Items().RemoveAll();
    for (ZXStringW const& t : texts) {
        ZRef<CTRLDATA> r = new CTRLDATA();
        r->text.assign(t.c_str(), static_cast<std::size_t>(t.GetLength()));
        list->Items().Add(r);
    }
    list->RefreshItems(1);
}

// The field's text as typed; the copy is the caller's to wipe.
std::u16string FieldText(CPane* popup, int child)
{
    // A missing field reads the same as an empty one, which leaves the refusal to the submit
    // functions.
    auto* e = dynamic_cast<CEditCtrl*>(popup->GetChildByIndex(child));
    return e ? e->GetText() : std::u16string();
}

// Makes a second copy of what was typed, so the caller has two strings to wipe: this one with
// WipeZ, the source with SecureWipe.
ZXStringW ToZ(std::u16string const& s) { return ZXStringW(s.c_str(), static_cast<int>(s.size())); }

// Overwrites the characters before letting go of them, since emptying a string only drops its
// length or its buffer. The size is in bytes: 4 characters take 8. An empty string skips the
// overwrite.
void WipeZ(ZXStringW& s)
{
    if (const int n = s.GetLength(); n > 0) {
        SecureWipe(s.GetBuffer(n, true), static_cast<std::size_t>(n) * sizeof(char16_t));
        s.ReleaseBuffer(0);
    }
    s.Empty();
}

bool IsButton(CPaneID* id, int child) { return DirectChildIndex(id) == child; }

// A refusal or a notice of the forms, when there is one.
void ShowBox(ZXStringW const& box)
{
    if (!box.IsEmpty())
        GetSafetyLockPopupHost().ShowMessage(ToU16String(box));
}

} // namespace

// Reads the two leading bytes and puts the read position back, so whoever reads the packet next
// starts at the same place. With fewer than two bytes left it returns false and touches neither
// the outputs nor the position.
bool PeekSafetyLockAnswer(CInPacket& packet, int& kind, int& result)
{
    if (packet.GetRemaining() < 2)
        return false;
    const std::uint32_t at = packet.GetReadPos();
    kind = packet.ReadU8();
    result = packet.ReadU8();
    packet.SetReadPos(at);
    return true;
}

template <class T>
int TSafetyLockRecoveryPopup<T>::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = reinterpret_cast<CTRLDATA*>(param);
    if (CPane* row = FindPaneByID(id))
        if (auto* t = dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(kRowText)))
            t->SetText(record ? record->text : std::u16string(), 1);
    return 1;
}

template <class T>
int TSafetyLockRecoveryPopup<T>::OnClose()
{
    // The fields hold a phone number or a one-time code: nothing of them
    // stays behind in the closed popup.
    for (CPane* child : m_children)
        if (auto* e = dynamic_cast<CEditCtrl*>(child))
            e->WipeText();
    // Comes after the wipe, so the wipe does not depend on what closing does to the children.
    return TPartedInitPane::OnClose();
}

// ------------------------------------------------------------ the choice

PSafetyLockFindPassword::PSafetyLockFindPassword() : TSafetyLockRecoveryPopup(kFindPasswordLayout, 2) {}

int PSafetyLockFindPassword::OnInitialUpdate()
{
    SetTextLabel(this, kFindDescription, kFindText);
    CSelCtrl* list = GetChild<CSelCtrl>(kFindMethodList);
    // The rows follow the kRecoveryBy values, because the selected row's number goes to
    // CheckRecoveryChoice as the method and the phone value is used as a row number just below.
    FillList(list, {GetRecoveryMethodText(kRecoveryByPhone), GetRecoveryMethodText(kRecoveryByResidentNumber),
                    GetRecoveryMethodText(kRecoveryByFax)});
    if (list)
        list->SelectItem(kRecoveryByPhone, 1, 1);
    LogInfo("[PSafetyLockFindPassword] shown");
    return TSafetyLockRecoveryPopup::OnInitialUpdate();
}

int PSafetyLockFindPassword::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (IsButton(id, kFindOk)) {
        CSelCtrl* list = GetChild<CSelCtrl>(kFindMethodList);
        bool openPhoneForm = false;
        // A missing list counts as no choice (-1). The result is a text to show, empty when there
        // is nothing to say, and openPhoneForm is set when the phone form should follow.
        const ZXStringW box = CheckRecoveryChoice(list ? list->GetCurSel() : -1, openPhoneForm);
        if (openPhoneForm)
            RunSafetyLockPopup(new PSafetyLockPhoneNum());
        ShowBox(box);
        return 1;
    }
    if (IsButton(id, kFindCancel)) {
        Close();
        return 1;
    }
    return TSafetyLockRecoveryPopup::OnChildBtnClicked(id, param);
}

int PSafetyLockFindPassword::OnPacket(int type, CInPacket& packet)
{
    int kind = 0, result = 0;
    if (type != CSafetyLockClient::kReplyMessage || !PeekSafetyLockAnswer(packet, kind, result))
        return TSafetyLockRecoveryPopup::OnPacket(type, packet);
    // Needs result 1 as well as the kind: an answer 13 with result 0 only redraws this popup,
    // while the two forms below close on the kind alone.
    if (kind == kLockResetComplete && result == 1) {
        LogInfo("[PSafetyLockFindPassword] closed: reset complete");
        Close();
    }
    else
        UpdateAll();
    return 0;
}

// ------------------------------------------------------ the phone number

PSafetyLockPhoneNum::PSafetyLockPhoneNum() : TSafetyLockRecoveryPopup(kPhoneNumberLayout, 2) {}

int PSafetyLockPhoneNum::OnInitialUpdate()
{
    SetTextLabel(this, kPhoneDescription, kPhoneText);
    SetTextLabel(this, kPhoneCarrierLabel, kCarrierLabel);
    SetTextLabel(this, kPhoneNumberLabel, kNumberLabel);
    // No carrier is chosen for the user.
    FillList(GetChild<CSelCtrl>(kPhoneCarrierList), {GetCarrierText(0), GetCarrierText(1), GetCarrierText(2)});
    LogInfo("[PSafetyLockPhoneNum] shown");
    return TSafetyLockRecoveryPopup::OnInitialUpdate();
}

int PSafetyLockPhoneNum::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (IsButton(id, kPhoneOk)) {
        CSelCtrl* list = GetChild<CSelCtrl>(kPhoneCarrierList);
        std::u16string parts[kPhoneParts];
        // The number's fields must be consecutive children of the layout, starting at
        // kPhoneFirstPart.
        for (int i = 0; i < kPhoneParts; ++i)
            parts[i] = FieldText(this, kPhoneFirstPart + i);
        ZXStringW z[kPhoneParts] = {ToZ(parts[0]), ToZ(parts[1]), ToZ(parts[2])};
        // Passes this form as the pane belonging to the request. An empty return means the number
        // went out, which the log line relies on.
        const ZXStringW box = SubmitPhoneNumber(GetSafetyLockPopupHost().SafetyLock(), this,
                                                list ? list->GetCurSel() : -1, z[0], z[1], z[2]);
        // The number itself is not logged.
        LogInfo("[PSafetyLockPhoneNum] %s", box.IsEmpty() ? "number sent (144/6)" : "number refused");
        // Both sets of copies are wiped before the box appears, so they do not stay in memory for
        // as long as the box is up. The fields themselves are wiped in OnClose.
        for (int i = 0; i < kPhoneParts; ++i) {
            SecureWipe(parts[i]);
            WipeZ(z[i]);
        }
        ShowBox(box);
        return 1;
    }
    if (IsButton(id, kPhoneCancel)) {
        Close();
        return 1;
    }
    return TSafetyLockRecoveryPopup::OnChildBtnClicked(id, param);
}

int PSafetyLockPhoneNum::OnPacket(int type, CInPacket& packet)
{
    int kind = 0, result = 0;
    if (type != CSafetyLockClient::kReplyMessage || !PeekSafetyLockAnswer(packet, kind, result))
        return TSafetyLockRecoveryPopup::OnPacket(type, packet);
    if (kind == kLockResetComplete) {
        LogInfo("[PSafetyLockPhoneNum] reset complete (180/13)");
        // Of the three popups only this one announces the finished reset; the other two close
        // silently, so the user is told once even when all are open.
        ShowBox(GetRecoveryDoneText());
        Close();
    }
    return 0;
}

// --------------------------------------------------------------- the code

PSafetyLockPhoneAuthNum::PSafetyLockPhoneAuthNum() : TSafetyLockRecoveryPopup(kPhoneAuthCodeLayout, 2) {}

int PSafetyLockPhoneAuthNum::OnInitialUpdate()
{
    SetTextLabel(this, kCodeDescription, kCodeText);
    SetTextLabel(this, kCodeLabel, kCodeLabelText);
    LogInfo("[PSafetyLockPhoneAuthNum] shown");
    return TSafetyLockRecoveryPopup::OnInitialUpdate();
}

int PSafetyLockPhoneAuthNum::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (IsButton(id, kCodeOk)) {
        std::u16string typed = FieldText(this, kCodeField);
        ZXStringW code = ToZ(typed);
        const ZXStringW box = SubmitAuthCode(GetSafetyLockPopupHost().SafetyLock(), this, code);
        LogInfo("[PSafetyLockPhoneAuthNum] %s", box.IsEmpty() ? "code sent (144/7)" : "code refused");
        // Wiped whether the code was sent or refused, and before the box; the user's entry remains
        // in the field until the form closes.
        SecureWipe(typed);
        WipeZ(code);
        ShowBox(box);
        return 1;
    }
    if (IsButton(id, kCodeCancel)) {
        Close();
        return 1;
    }
    return TSafetyLockRecoveryPopup::OnChildBtnClicked(id, param);
}

int PSafetyLockPhoneAuthNum::OnPacket(int type, CInPacket& packet)
{
    int kind = 0, result = 0;
    if (type != CSafetyLockClient::kReplyMessage || !PeekSafetyLockAnswer(packet, kind, result))
        return TSafetyLockRecoveryPopup::OnPacket(type, packet);
    // Other kinds leave the form open with its entry, and they count as handled here without going
    // to the base class.
    if (kind == kLockResetComplete) {
        LogInfo("[PSafetyLockPhoneAuthNum] closed: reset complete");
        Close();
    }
    return 0;
}

// The template's member bodies are in this source file, so each popup built on it needs a line
// here, or its members may be undefined at link time.
template class TSafetyLockRecoveryPopup<PSafetyLockFindPassword>;
template class TSafetyLockRecoveryPopup<PSafetyLockPhoneNum>;
template class TSafetyLockRecoveryPopup<PSafetyLockPhoneAuthNum>;

// ------------------------------------------------- the handler's code popup

namespace {

class CCodePopupUi : public ISafetyLockMessageUi {
public:
    // The code form opens modally once the server has texted the code; a
    // second kind 6 while one is open opens no second form.
    void OpenAuthCodePopup() override
    {
        if (m_open)
            return;
        // Set before the modal run, because messages are still handled while the form is up and
        // another kind 6 would come back in here. It is cleared after the form closes, so a later
        // code can open a new one.
        m_open = true;
        RunSafetyLockPopup(new PSafetyLockPhoneAuthNum());
        m_open = false;
    }

private:
    bool m_open = false;
};

} // namespace

void InstallSafetyLockCodePopup()
{
    // Static because the handler is given only its address, so the object has to outlive this
    // call. Installing twice sets the same object again.
    static CCodePopupUi ui;
    SetSafetyLockMessageUi(&ui);
}
