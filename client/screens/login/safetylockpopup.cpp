// The safety-lock password popup and its pad.
#include "client/screens/login/safetylockpopup.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/framework/crypto/secure_wipe.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/screens/login/accountpane.h"
#include "client/screens/login/matrixcard.h"
#include "client/screens/login/safetylockconfig.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/window/window.h"

#include <utility>

namespace {

constexpr char16_t kFormatText[] = u"비밀번호는 숫자, 특수문자의 조합으로 5~8자리를 입력해주세요";
constexpr char16_t kPeriodText[] = u"%s아이템 사용 기간이 <font color = 'blue'>%s</font>남았습니다.";

// The pad's display: like the matrix pad's it takes no typing, but Enter
// and Esc go on to the popup, which confirms or cancels with them.
class CPasswordPadDisplay : public CMouseOnlyEditCtrl {
public:
    int OnKeyDown(SInputEvent& e) override
    {
        if (e.Key() == VK_RETURN || e.Key() == VK_SEPARATOR || e.Key() == VK_ESCAPE)
            return 0;
        return CMouseOnlyEditCtrl::OnKeyDown(e);
    }
};

FPadRandom g_padRandom;

std::uint32_t PadRandom(std::uint32_t bound) { return g_padRandom ? g_padRandom(bound) : DrawPadIndex(bound); }

} // namespace

// ---------------------------------------------------------------- the host

int ISafetyLockPanesHost::Nation() { return GetNationCode(); }
ZMap<eFeatures, int, eFeatures> const* ISafetyLockPanesHost::Features() { return GetFeatureMap(); }
CSafetyLockClient& ISafetyLockPanesHost::SafetyLock() { return *CSafetyLockClient::GetInstance(); }
void ISafetyLockPanesHost::ShowMessage(std::u16string const& text) { ShowMessageBox(text, 1); }
CPane* ISafetyLockPanesHost::MainScreen() { return GetMainScreen(); }

std::u16string ISafetyLockPanesHost::LockItemName()
{
    const std::int32_t code = static_cast<std::int32_t>(SafetyLock().settings.lockItemCode);
    if (OBItemInfo const* info = CShop::GetInstance()->FindItemInfoByCode(code))
        return ToU16String(info->GetName());
    return {};
}

std::u16string ISafetyLockPanesHost::LockItemPeriodText()
{
    if (!IsFeatureOn(*Features(), CSafetyLockClient::kFeatureLockItem))
        return {};
    OBUserInventory const* item = CUserItemPool::GetInstance()->FindItem(SafetyLock().settings.lockItemCode);
    if (!item)
        return {};
    return ToU16String(FormatLocalized(kPeriodText, item->GetName().c_str(), item->GetRemainingTimeText().c_str()));
}

bool ISafetyLockPanesHost::IsPortalServiceActive(std::u16string const& code)
{
    return CMyInfo::GetInstance()->HasServiceDate(ZXStringW(code.c_str()));
}

bool ISafetyLockPanesHost::IsPortalServiceOlderThan3Days(std::u16string const& code)
{
    return CMyInfo::GetInstance()->IsServiceDue(ZXStringW(code.c_str()));
}

bool ISafetyLockPanesHost::HasRetiredSecondPassword() { return GetLoginSession().secondPasswordSet; }

void ISafetyLockPanesHost::RunConfigPopup()
{
    if (RunSafetyLockPopup(new PSafetyLockPopupConfig()) < 0)
        LogError("[PSafetyLockTeamSelect] the safety-lock configuration popup cannot be opened");
}

namespace {
ISafetyLockPanesHost g_programPanesHost;
ISafetyLockPanesHost* g_panesHost = &g_programPanesHost;
} // namespace

ISafetyLockPanesHost& GetSafetyLockPanesHost() { return *g_panesHost; }
void SetSafetyLockPanesHost(ISafetyLockPanesHost* host) { g_panesHost = host ? host : &g_programPanesHost; }

// ------------------------------------------------------------- the button

void CPasswordBtn::SetChar(char16_t c)
{
    if (c == m_char)
        return;
    CSafetyLockClient& lock = GetSafetyLockPanesHost().SafetyLock();
    const ZXStringW from = lock.GetKeyPadName(m_char), to = lock.GetKeyPadName(c);
    const std::u16string oldName = ToU16String(from), newName = ToU16String(to);
    for (int s = BTN_STATE_NORMAL; s <= BTN_STATE_DISABLED; ++s) {
        const auto state = static_cast<BTN_STATE>(s);
        BTNSTATEDATA* d = BtnData(state);
        if (!d)
            continue;
        std::u16string path = d->path;
        for (std::size_t at = path.find(oldName); !oldName.empty() && at != std::u16string::npos;
             at = path.find(oldName, at + newName.size()))
            path.replace(at, oldName.size(), newName);
        TStateMachine<BTN_STATE>::SetStateData(state, new BTNSTATEDATA(path, d->color));
    }
    m_char = c;
    UpdateState();
}

// ------------------------------------------------------------------ the pad

void PSafetyLockPopupPasswordPad::SetRandomForTesting(FPadRandom random) { g_padRandom = std::move(random); }

PSafetyLockPopupPasswordPad::PSafetyLockPopupPasswordPad() : m_keys(&PadRandom)
{
    RegisterChildCreator(&NewPane<CPasswordPadDisplay>, SStaticID {kPadDisplay});
    for (int i = kPadFirstDigit; i < kPadBackspace; ++i)
        RegisterChildCreator(&NewPane<CPasswordBtn>, SStaticID {i});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kPadBackspace});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kPadClearKey});
}

PSafetyLockPopupPasswordPad::~PSafetyLockPopupPasswordPad() = default;

void PSafetyLockPopupPasswordPad::Deal()
{
    for (int i = 0; i < CPasswordPadKeys::kDigitCount; ++i)
        if (auto* b = GetChild<CPasswordBtn>(kPadFirstDigit + i))
            b->SetChar(m_keys.Digits()[i]);
    for (int i = 0; i < CPasswordPadKeys::kSymbolCount; ++i)
        if (auto* b = GetChild<CPasswordBtn>(kPadFirstSymbol + i))
            b->SetChar(m_keys.Symbols()[i]);
}

void PSafetyLockPopupPasswordPad::ShowText()
{
    auto* display = GetChild<CMouseOnlyEditCtrl>(kPadDisplay);
    if (!display)
        return;
    std::u16string shown = ToU16String(m_keys.Text());
    display->SetText(shown, 0);
    SecureWipe(shown);
    if (display->HasFocus())
        display->MoveCaret(CEditCtrl::kCaretEnd);
}

void PSafetyLockPopupPasswordPad::Empty()
{
    m_keys.Empty();
    ShowText();
}

int PSafetyLockPopupPasswordPad::OnInitialUpdate()
{
    // The keys were shuffled when the pad was made; they are dealt now.
    Deal();
    return CInrCtrl::OnInitialUpdate();
}

int PSafetyLockPopupPasswordPad::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child >= kPadFirstDigit && m_keys.Press(child)) {
        if (child == kPadClearKey)
            Deal();
        ShowText();
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PSafetyLockPopupPasswordPad::ReleaseResources()
{
    // The pad runs no timers of its own; what was typed goes with it.
    Empty();
    return CInrCtrl::ReleaseResources();
}

// ---------------------------------------------------------------- the popup

PSafetyLockPopupPassword::PSafetyLockPopupPassword()
    : Base(kSafetyLockPasswordLayout, 2), m_steps(GetSafetyLockPanesHost().SafetyLock(), this)
{
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kLockPopupDescription});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kLockPopupPeriod});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kLockPopupPrompt});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kLockPopupOk});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kLockPopupCancel});
    RegisterChildCreator(&NewPane<PSafetyLockPopupPasswordPad>, SStaticID {kLockPopupPad});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kLockPopupClose});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kLockPopupHint});
    m_steps.features = GetSafetyLockPanesHost().Features();
}

PSafetyLockPopupPassword::~PSafetyLockPopupPassword() { m_steps.ClearEntries(); }

void PSafetyLockPopupPassword::ShowStep()
{
    auto text = [&](int child, ZXStringW const& markup) {
        if (auto* t = GetChild<CTxtCtrl>(child))
            t->SetText(ToU16String(markup), 1);
    };
    text(kLockPopupDescription, m_steps.description);
    text(kLockPopupPrompt, m_steps.prompt);
    text(kLockPopupHint, m_steps.hint);
    if (CPane* hint = GetChildByIndex(kLockPopupHint))
        hint->Show(m_steps.hintShown ? 1 : 0, 0);
}

void PSafetyLockPopupPassword::SetMode(int step, bool refresh)
{
    m_steps.SetMode(step, GetSafetyLockPanesHost().Nation());
    ShowStep();
    if (refresh)
        UpdateAll();
}

void PSafetyLockPopupPassword::OnUpdate() { SetMode(m_steps.subMode, false); }

int PSafetyLockPopupPassword::OnInitialUpdate()
{
    const std::u16string period = GetSafetyLockPanesHost().LockItemPeriodText();
    if (auto* t = GetChild<CTxtCtrl>(kLockPopupPeriod)) {
        t->SetText(period, 1);
        t->Show(period.empty() ? 0 : 1, 0);
    }
    return Base::OnInitialUpdate();
}

void PSafetyLockPopupPassword::Finish(SPasswordStepResult const& result)
{
    ZRef<CPane> keep(this);
    if (!result.message.IsEmpty())
        GetSafetyLockPanesHost().ShowMessage(ToU16String(result.message));
    if (result.close && !m_closing)
        Close();
}

void PSafetyLockPopupPassword::Submit()
{
    PSafetyLockPopupPasswordPad* pad = Pad();
    if (!pad)
        return;
    SPasswordStepResult r = m_steps.Submit(pad->Keys(), GetSafetyLockPanesHost().MainScreen());
    pad->Empty();
    if (r.formatBox)
        GetSafetyLockPanesHost().ShowMessage(Localized(kFormatText));
    ShowStep();
    UpdateAll();
}

void PSafetyLockPopupPassword::Cancel()
{
    m_steps.Cancel();
    if (!m_closing)
        Close();
}

int PSafetyLockPopupPassword::OnClose()
{
    m_closing = true;
    // Typed passwords do not outlive the popup.
    m_steps.ClearEntries();
    if (PSafetyLockPopupPasswordPad* pad = Pad())
        pad->Empty();
    const int r = Base::OnClose();
    m_closing = false;
    return r;
}

int PSafetyLockPopupPassword::OnKeyDown(SInputEvent& e)
{
    if (e.Key() == VK_RETURN || e.Key() == VK_SEPARATOR) {
        Submit();
        return 1;
    }
    if (e.Key() == VK_ESCAPE) {
        Cancel();
        return 1;
    }
    return Base::OnKeyDown(e);
}

int PSafetyLockPopupPassword::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    switch (DirectChildIndex(id)) {
    case kLockPopupOk: Submit(); return 1;
    case kLockPopupCancel:
    case kLockPopupClose: Cancel(); return 1;
    default: return Base::OnChildBtnClicked(id, param);
    }
}

int PSafetyLockPopupPassword::OnPacket(int type, CInPacket& packet)
{
    const std::uint32_t at = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(at);
    if (type != CSafetyLockClient::kReplyMessage || packet.GetRemaining() < 2)
        return 0;
    const int kind = packet.ReadU8();
    const int result = packet.ReadU8();
    packet.SetReadPos(at);
    ISafetyLockPanesHost& host = GetSafetyLockPanesHost();
    const SPasswordStepResult r = m_steps.OnAnswer(kind, result, ZXStringW(host.LockItemName().c_str()));
    // A popup closed on a refusal (a restriction, the missing item) leaves
    // no action waiting behind it: the waiting screen must not go on when a
    // later answer releases the lock for something else.
    if (r.close && result != 0)
        m_steps.Cancel();
    if (!r.close)
        ShowStep();
    Finish(r);
    // The screen that waits for the release reads the answer as well.
    return 0;
}

ZRef<PSafetyLockPopupPassword> OpenSafetyLockPasswordPopup(int step, std::uint32_t functions, bool modal)
{
    ZRef<PSafetyLockPopupPassword> popup = new PSafetyLockPopupPassword();
    popup->SetFunctions(functions);
    if (!popup->Create()) {
        LogError("[PSafetyLockPopupPassword] the password popup cannot be opened");
        return nullptr;
    }
    popup->SetMode(step);
    if (modal)
        popup->DoModal();
    return popup;
}
