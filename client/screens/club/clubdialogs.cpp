// The club invitation popup and the club league opening dialog.
#include "client/screens/club/clubdialogs.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/clubmanager.h"
#include "client/data/managers/namecheck.h"
#include "client/net/packet.h"
#include "client/screens/club/clublobby.h"
#include "client/screens/club/clubrules.h"
#include "client/ui/controls/editctrl.h"

namespace {

constexpr char16_t kInviteNameLabel[] = u"감독 이름";

constexpr char16_t kOpenTitle[] = u"클럽 리그 개최";
constexpr char16_t kOpenDescription[] =
    u"클럽 리그는 클럽 멤버들이 참가비를 지불하고 참가하여 진행 기간 동안 실력을 겨루는 리그입니다.\n<font "
    u"color=blue>참가비는 전액 상금으로 사용되며 상위 랭커에게는 상금이 부여됩니다.</font>";
constexpr char16_t kOpenCondition[] =
    u"클럽 리그는  <font color=blue>%d명</font> 이상의 멤버가 참가해야 개최됩니다.\n개최한 리그는 취소 할 수 없습니다.";
constexpr char16_t kOpenQuestion[] = u"리그를 개최하시겠습니까?";
constexpr char16_t kOpenManagersOnly[] = u"클럽 리그는 클럽장과 부클럽장이 개최할 수 있습니다.";
constexpr char16_t kFeeLabel[] = u"리그 참가비";
constexpr char16_t kFeeUnit[] = u"LP";
constexpr char16_t kFeeHint[] = u"최대 %s LP까지 설정 가능";
constexpr char16_t kApplyLabel[] = u"리그 신청 기간";
constexpr char16_t kApplyUnit[] = u"시간";
constexpr char16_t kApplyHint[] = u"최대 %s 시간까지 설정 가능";
constexpr char16_t kDaysLabel[] = u"리그 진행 기간";
constexpr char16_t kDaysUnit[] = u"일";
constexpr char16_t kDaysHint[] = u"최소 %s일,최대 %s일까지 가능";
constexpr char16_t kStepMessage[] = u"%s의 단위는 %s%s입니다.\n%s%s 단위로 입력해 주세요";
constexpr char16_t kRangeMessage[] = u"%s 설정이 올바르지 않습니다.";

std::u16string Commas(std::int32_t n) { return ToU16String(FormatNumberWithCommas(n)); }

} // namespace

// ---------------------------------------------------------------- the invitation

PClubInvitePopup::PClubInvitePopup() : Base(kClubInviteLayout, 2) {}

void PClubInvitePopup::SetTarget(std::uint32_t account, std::uint32_t character, const std::u16string& name)
{
    m_account = account;
    m_character = character;
    if (auto* edit = dynamic_cast<CEditCtrl*>(GetChildByIndex(kInviteName))) {
        edit->SetText(name, 0);
        edit->Enable(0);
    }
}

int PClubInvitePopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kInviteOk)) {
        auto* edit = dynamic_cast<CEditCtrl*>(GetChildByIndex(kInviteName));
        const std::u16string name = edit ? edit->GetText() : std::u16string();
        const ZXStringW refusal =
            ValidateNameText(ZXStringW(name.c_str()), ZXStringW(Localized(kInviteNameLabel).c_str()));
        if (!refusal.IsEmpty()) {
            LogInfo("[PClubInvitePopup] name refused");
            ClubLobbyServices().tell(ToU16String(refusal));
            return 1;
        }
        CSendPacket out(kClubInviteRequest);
        out.WriteString(name.c_str(), name.size());
        out.WriteU32(m_account);
        out.WriteU32(m_character);
        SendPacket(out, 0, 0);
        LogInfo("[PClubInvitePopup] invitation sent (253): user %u", m_character);
        ZRef<CPane> self(this);
        Close();
        return Base::OnChildBtnClicked(id, param);
    }
    if (CPaneID::IsDirect(id, kInviteCancel)) {
        ZRef<CPane> self(this);
        Close();
    }
    return Base::OnChildBtnClicked(id, param);
}

bool ShowClubInvitePopup(std::uint32_t account, std::uint32_t character, const std::u16string& name)
{
    ZRef<PClubInvitePopup> popup = new PClubInvitePopup();
    if (!popup->Create()) {
        LogInfo("[PClubInvitePopup] layout missing");
        return false;
    }
    if (account || character)
        popup->SetTarget(account, character, name);
    LogInfo("[PClubInvitePopup] shown%s", account || character ? " for a user" : "");
    return true;
}

// ---------------------------------------------------------------- the numeric field

void PClubLeagueOpenCheck::Setup(const std::u16string& label, const std::u16string& unit, const std::u16string& hint,
                                 std::int32_t step, std::int32_t minimum, std::int32_t maximum)
{
    m_label = label;
    m_unit = unit;
    m_hint = hint;
    m_step = step;
    m_min = minimum;
    m_max = maximum;
    ClubSetText(GetChildByIndex(kOpenCheckLabel), label);
    ClubSetText(GetChildByIndex(kOpenCheckUnit), unit);
    ClubSetText(GetChildByIndex(kOpenCheckHint), hint);
    if (CPane* plus = GetChildByIndex(kOpenCheckPlus))
        plus->SetTooltipText(ClubFormat(u"+%d", step));
    if (CPane* minus = GetChildByIndex(kOpenCheckMinus))
        minus->SetTooltipText(ClubFormat(u"-%d", step));
}

int PClubLeagueOpenCheck::OnInitialUpdate()
{
    // An amount box: the caret keys do nothing and the caret is hidden.
    if (auto* edit = dynamic_cast<CEditCtrl*>(GetChildByIndex(kOpenCheckValue)))
        edit->SetNumberMode();
    // The dialog set the field up before its children's update: the box
    // starts at the minimum.
    SetValueText(ClubNumberText(m_min));
    return CInrCtrl::OnInitialUpdate();
}

void PClubLeagueOpenCheck::SetValueText(const std::u16string& text)
{
    if (auto* edit = dynamic_cast<CEditCtrl*>(GetChildByIndex(kOpenCheckValue))) {
        m_rewriting = true;
        edit->SetText(text, 0);
        m_rewriting = false;
    }
}

std::int32_t PClubLeagueOpenCheck::GetValue() const
{
    auto* edit = dynamic_cast<CEditCtrl*>(const_cast<PClubLeagueOpenCheck*>(this)->GetChildByIndex(kOpenCheckValue));
    return edit ? ParseDigits(ZXStringW(edit->GetText().c_str())) : 0;
}

void PClubLeagueOpenCheck::Step(std::int32_t d)
{
    std::int64_t v = static_cast<std::int64_t>(GetValue()) + d;
    if (v > m_max)
        v = m_max;
    if (v < m_min)
        v = m_min;
    SetValueText(ClubNumberText(v));
}

bool PClubLeagueOpenCheck::Validate() const
{
    const std::int32_t v = GetValue();
    if (m_step != 0 && v % m_step != 0) {
        const std::u16string step = Commas(m_step);
        ClubLobbyServices().tell(ToU16String(ZXStringW::Formatted(Localized(kStepMessage).c_str(), m_label.c_str(),
                                                                  step.c_str(), m_unit.c_str(), step.c_str(),
                                                                  m_unit.c_str())));
        return false;
    }
    if (v >= m_min && v <= m_max)
        return true;
    ClubLobbyServices().tell(ClubFormat(kRangeMessage, m_label));
    return false;
}

int PClubLeagueOpenCheck::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kOpenCheckPlus) || CPaneID::IsDirect(id, kOpenCheckMinus)) {
        Step(CPaneID::IsDirect(id, kOpenCheckPlus) ? m_step : -m_step);
        LogInfo("[PClubLeagueOpenCheck] value %d", GetValue());
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PClubLeagueOpenCheck::OnChildTextChanged(CPaneID* id, std::intptr_t param)
{
    if (!m_rewriting && CPaneID::IsDirect(id, kOpenCheckValue)) {
        auto* edit = dynamic_cast<CEditCtrl*>(GetChildByIndex(kOpenCheckValue));
        const std::u16string digits = ClubNumberText(GetValue());
        // Letters are dropped as they come; a box already in digits stays
        // as typed so that the caret does not jump.
        if (edit && edit->GetText() != digits)
            SetValueText(digits);
        return 1;
    }
    return CInrCtrl::OnChildTextChanged(id, param);
}

// ---------------------------------------------------------------- the opening dialog

PClubLeagueOpenPopup::PClubLeagueOpenPopup()
    : Base(kClubLeagueOpenLayout, 2)
{
    for (int c : {kLeagueOpenFee, kLeagueOpenApply, kLeagueOpenDays})
        RegisterChildCreator(&NewPane<PClubLeagueOpenCheck>, SStaticID {c});
}

int PClubLeagueOpenPopup::OnInitialUpdate()
{
    ClubSetText(GetChildByIndex(kLeagueOpenTitle), Localized(kOpenTitle));
    ClubSetText(GetChildByIndex(kLeagueOpenText), Localized(kOpenDescription));
    ClubSetText(GetChildByIndex(kLeagueOpenCondition), ClubFormat(kOpenCondition, kLeagueMinPlayers));
    ClubSetText(GetChildByIndex(kLeagueOpenQuestion), Localized(kOpenQuestion));
    if (PClubLeagueOpenCheck* fee = Field(kLeagueOpenFee))
        fee->Setup(Localized(kFeeLabel), Localized(kFeeUnit), ClubFormat(kFeeHint, Commas(kLeagueFeeMax)),
                   kLeagueFeeStep, kLeagueFeeMin, kLeagueFeeMax);
    if (PClubLeagueOpenCheck* apply = Field(kLeagueOpenApply))
        apply->Setup(Localized(kApplyLabel), Localized(kApplyUnit), ClubFormat(kApplyHint, Commas(kLeagueApplyMax)),
                     kLeagueApplyStep, kLeagueApplyMin, kLeagueApplyMax);
    if (PClubLeagueOpenCheck* days = Field(kLeagueOpenDays)) {
        const std::u16string lo = Commas(kLeagueDaysMin), hi = Commas(kLeagueDaysMax);
        days->Setup(Localized(kDaysLabel), Localized(kDaysUnit),
                    ToU16String(ZXStringW::Formatted(Localized(kDaysHint).c_str(), lo.c_str(), hi.c_str())),
                    kLeagueDaysStep, kLeagueDaysMin, kLeagueDaysMax);
    }
    return Base::OnInitialUpdate();
}

int PClubLeagueOpenPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kLeagueOpenOk)) {
        if (!ClubRules::IsClubManagerGrade(ClubModel().MyGrade())) {
            ClubLobbyServices().ask(Localized(kOpenManagersOnly));
            return 0;
        }
        PClubLeagueOpenCheck* fields[] = {Field(kLeagueOpenFee), Field(kLeagueOpenApply), Field(kLeagueOpenDays)};
        for (PClubLeagueOpenCheck* f : fields)
            if (!f || !f->Validate())
                return 1;
        CSendPacket out(kClubLeagueOpenRequest);
        for (PClubLeagueOpenCheck* f : fields)
            out.WriteU32(static_cast<std::uint32_t>(f->GetValue()));
        SendPacket(out, kClubLeagueOpenReply, kClubLeagueOpenWaitMs);
        LogInfo("[PClubLeagueOpenPopup] league asked (265): %d LP, %d hours, %d days", fields[0]->GetValue(),
                fields[1]->GetValue(), fields[2]->GetValue());
        EndDialog(kLeagueOpenOk);
        return 1;
    }
    if (CPaneID::IsDirect(id, kLeagueOpenCancel)) {
        LogInfo("[PClubLeagueOpenPopup] cancelled");
        EndDialog(kLeagueOpenCancel);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

int RunClubLeagueOpenPopup()
{
    ZRef<PClubLeagueOpenPopup> popup = new PClubLeagueOpenPopup();
    if (!popup->Create()) {
        LogInfo("[PClubLeagueOpenPopup] layout missing");
        return -1;
    }
    LogInfo("[PClubLeagueOpenPopup] shown");
    const int result = popup->DoModal();
    LogInfo("[PClubLeagueOpenPopup] ended with %d", result);
    return result;
}
