// The safety-lock panels of the team selection and of the item screen.
#include "client/screens/login/safetylockpanels.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/data/managers/safetylock.h"
#include "client/screens/login/safetylockpopup.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

constexpr char16_t kConfigLabel[] = u"안전계정 기능설정";
constexpr char16_t kStatusOn[] = u"현재상태 :  <font color = 'blue'>%s</font>";
constexpr char16_t kStatusOff[] = u"현재상태 :  <font color = 'red'>%s</font>";
constexpr char16_t kFeeNote[] = u"안전계정을 설정하면 <font color = 'red'> 경매장\n수수료 혜택</font>을 받습니다";
constexpr char16_t kNoServiceNote[] = u"툴란 지정PC/MOTP/GOTP/전화인증 서비스를 이용하면  <font color=red>10%의 경매장 수수료 "
                                      u"할인 혜택</font>을 받습니다.";
constexpr char16_t kServiceDueNote[] = u"안전계정 기능을 설정하지 않아도  <font color=red>10%의 경매장 수수료 할인 "
                                       u"혜택</font>을 받을 수 있습니다.";
constexpr char16_t kServiceNewNote[] = u"지정PC(혹은MOTP/GOTP/전화인증) 서비스 가입  <font color=red>3일 이후부터 10%의 "
                                       u"경매장 수수료 할인 혜택</font>을 받을 수 있습니다.";
// The status naming each portal service, in kPortalServices' order.
constexpr char16_t const* kServiceStatus[] = {
    u"현재상태 :  <font color=blue>전화인증 사용</font>",
    u"현재상태 :  <font color=blue>GOTP 사용</font>",
    u"현재상태 :  <font color=blue>MOTP 사용</font>",
    u"현재상태 :  <font color=blue>지정 PC 사용</font>",
};
constexpr char16_t kAuctionOff[] = u"<font color = 'red'>%s 꺼짐</font>";
constexpr char16_t kAuctionOn[] = u"<font color = 'blue'>%s 켜짐</font>";
constexpr char16_t kLockAgainLabel[] = u"안전계정 켜기";
constexpr char16_t kReleaseLabel[] = u"안전계정 일시해제";
constexpr char16_t kRestrictedHours[] = u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n안전계정 기능을 해제할 수 없습니다. "
                                        u"\n(남은 시간 <font color = 'red'>%d</font>시간)";
constexpr char16_t kRestrictedMinutes[] = u"잘못된 비밀번호 입력 횟수 누적으로 인해 \n안전계정 기능을 해제할 수 없습니다. "
                                          u"\n(남은 시간 <font color = 'red'>%d</font>분)";
// The auction function's bit.
constexpr int kAuctionBit = 2;
// The password popup's step of a temporary release.
constexpr int kReleaseStep = 3;

void SetPanelText(CPane* panel, int child, std::u16string const& markup)
{
    if (auto* t = panel->GetChild<CTxtCtrl>(child))
        t->SetText(markup, 1);
}

void ShowPanelChild(CPane* panel, int child, bool show)
{
    if (CPane* c = panel->GetChildByIndex(child))
        c->Show(show ? 1 : 0, 0);
}

void LabelButton(CPane* panel, std::u16string const& label)
{
    if (auto* b = panel->GetChild<CBtnCtrl>(kLockPanelButton))
        b->SetText(Localized(label), 0);
}

} // namespace

CSafetyLockPanel::CSafetyLockPanel()
{
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kLockPanelButton});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kLockPanelStatus});
}

int CSafetyLockPanel::OnInitialUpdate()
{
    LabelButton(this, kConfigLabel);
    OnUpdate();
    return CInrCtrl::OnInitialUpdate();
}

PSafetyLockTeamSelect::PSafetyLockTeamSelect()
{
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kLockPanelFeeNote});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kLockPanelPortalNote});
}

void PSafetyLockTeamSelect::OnUpdate()
{
    ISafetyLockPanesHost& host = GetSafetyLockPanesHost();
    CSafetyLockClient& lock = host.SafetyLock();
    // 1.
    LabelButton(this, kConfigLabel);
    const std::u16string name = ToU16String(GetLockTypeShortName(lock));
    // 2.
    if (lock.GetLockType() != 0) {
        SetPanelText(this, kLockPanelStatus, ToU16String(FormatLocalized(kStatusOn, name.c_str())));
    } else {
        SetPanelText(this, kLockPanelStatus, ToU16String(FormatLocalized(kStatusOff, name.c_str())));
        SetPanelText(this, kLockPanelFeeNote, Localized(kFeeNote));
    }
    ShowPanelChild(this, kLockPanelFeeNote, false);
    ShowPanelChild(this, kLockPanelFeeImage, false);
    // 3.-4.
    bool any = false, due = false;
    for (std::size_t i = 0; i < std::size(kPortalServices); ++i) {
        const std::u16string code = kPortalServices[i];
        if (!host.IsPortalServiceActive(code))
            continue;
        any = true;
        due = due || host.IsPortalServiceOlderThan3Days(code);
        SetPanelText(this, kLockPanelStatus, Localized(kServiceStatus[i]));
        if (code == u"PHONE")
            if (auto* t = GetChild<CTxtCtrl>(kLockPanelStatus))
                t->SetFontSize(kLockPanelPhoneFontSize, 1);
    }
    if (!any)
        SetPanelText(this, kLockPanelPortalNote, Localized(kNoServiceNote));
    else
        SetPanelText(this, kLockPanelPortalNote, Localized(due ? kServiceDueNote : kServiceNewNote));
    // 5.
    const bool shown = !host.HasRetiredSecondPassword();
    ShowPanelChild(this, kLockPanelPortalImage, shown);
    ShowPanelChild(this, kLockPanelPortalNote, shown);
}

int PSafetyLockTeamSelect::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kLockPanelButton) {
        GetSafetyLockPanesHost().RunConfigPopup();
        return 1;
    }
    return CSafetyLockPanel::OnChildBtnClicked(id, param);
}

void PSafetyLockCard::OnUpdate()
{
    CSafetyLockClient& lock = GetSafetyLockPanesHost().SafetyLock();
    const std::u16string name = ToU16String(GetAuctionLockShortName());
    if (lock.IsFunctionOpen(kAuctionBit)) {
        SetPanelText(this, kLockPanelStatus, ToU16String(FormatLocalized(kAuctionOff, name.c_str())));
        LabelButton(this, kLockAgainLabel);
    } else {
        SetPanelText(this, kLockPanelStatus, ToU16String(FormatLocalized(kAuctionOn, name.c_str())));
        LabelButton(this, kReleaseLabel);
    }
}

int PSafetyLockCard::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kLockPanelButton)
        return CSafetyLockPanel::OnChildBtnClicked(id, param);
    ISafetyLockPanesHost& host = GetSafetyLockPanesHost();
    CSafetyLockClient& lock = host.SafetyLock();
    // 1.
    if (!lock.enabled || lock.released) {
        lock.Relock(this);
        return 1;
    }
    // 2.
    if (!lock.RefusesPassword()) {
        OpenSafetyLockPasswordPopup(kReleaseStep, 0, true);
        return 1;
    }
    // 3.
    lock.ClearRelease(this);
    bool hours = false;
    const int left = GetBlockTimeShown(lock.blockTime, hours);
    host.ShowMessage(ToU16String(FormatLocalized(hours ? kRestrictedHours : kRestrictedMinutes, left)));
    return 1;
}
