// The regional login dialog: layout, length rules and the close button.
#include "client/ui/common/cnlogindlg.h"

#include "client/core/app/clientapp.h"
#include "client/core/framework/crypto/secure_wipe.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/editctrl.h"

#include <algorithm>

namespace {

COBCNLoginDlg::FQuit g_quit = nullptr;

} // namespace

void COBCNLoginDlg::SetQuitForTesting(FQuit quit)
{
    g_quit = quit;
}

COBCNLoginDlg::COBCNLoginDlg()
{
    RegisterChildCreator(&NewPane<CEditCtrl>, SStaticID {kCNLoginAccount});
    RegisterChildCreator(&NewPane<CEditCtrl>, SStaticID {kCNLoginPassword});
    for (int b = kCNLoginConfirm; b <= 7; ++b)
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {b});
}

// The children are found once and kept: the layout does not change while
// the dialog lives.
CEditCtrl* COBCNLoginDlg::AccountEdit()
{
    if (!m_accountEdit)
        m_accountEdit = dynamic_cast<CEditCtrl*>(GetChildByIndex(kCNLoginAccount));
    return m_accountEdit;
}

CEditCtrl* COBCNLoginDlg::PasswordEdit()
{
    if (!m_passwordEdit)
        m_passwordEdit = dynamic_cast<CEditCtrl*>(GetChildByIndex(kCNLoginPassword));
    return m_passwordEdit;
}

CPane* COBCNLoginDlg::ConfirmButton()
{
    if (!m_confirm)
        m_confirm = GetChildByIndex(kCNLoginConfirm);
    return m_confirm;
}

bool COBCNLoginDlg::OnCreate(CPane* parent)
{
    if (!OpenPaneFromLayout(this, kCNLoginLayout, parent, 2, 0))
        return false;
    m_minLength = 3;
    m_maxLength = 50;
    for (CEditCtrl* e : {AccountEdit(), PasswordEdit()})
        if (e) {
            e->SetMaxText(m_maxLength);
            e->SetText(u"", 0);
        }
    if (CPane* confirm = ConfirmButton())
        confirm->Enable(0);
    OnInitialUpdate();
    if (CBtnCtrl* close = CloseButton())
        close->SetText(Localized(u"게임 종료"), 0);
    return true;
}

void COBCNLoginDlg::Validate()
{
    auto fits = [this](std::u16string const& s) {
        int n = static_cast<int>(s.size());
        return m_minLength <= n && n <= m_maxLength;
    };
    if (CPane* confirm = ConfirmButton())
        confirm->Enable(fits(m_account) && fits(m_password) ? 1 : 0);
}

int COBCNLoginDlg::OnChildTextChanged(CPaneID* id, std::intptr_t param)
{
    int child = DirectChildIndex(id);
    if ((child != kCNLoginAccount && child != kCNLoginPassword) || !IsInputActive())
        return TClosePane<COBDialog>::OnChildTextChanged(id, param);
    if (child == kCNLoginAccount) {
        if (CEditCtrl* e = AccountEdit())
            m_account = e->GetText();
    } else if (CEditCtrl* e = PasswordEdit()) {
        m_password = e->GetText();
    }
    Validate();
    return 1;
}

int COBCNLoginDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (IsInputActive() && child == kCloseButtonIndex)
        (g_quit ? g_quit : &RequestAppQuit)();
    if (IsInModalLoop() && child >= kCNLoginConfirm && child <= kCNLoginRemember) {
        EndDialog(child);
        return 1;
    }
    return TClosePane<COBDialog>::OnChildBtnClicked(id, param);
}

void COBCNLoginDlg::SetAccount(std::u16string const& account)
{
    m_account = account.substr(0, static_cast<std::size_t>(m_maxLength));
    if (CEditCtrl* e = AccountEdit())
        e->SetText(m_account, 0);
    Validate();
}

void COBCNLoginDlg::ClearTexts()
{
    SecureWipe(m_account);
    SecureWipe(m_password);
    for (CEditCtrl* e : {AccountEdit(), PasswordEdit()})
        if (e)
            e->WipeText();
    Validate();
}

int COBCNLoginDlg::OnChildMoved(CPaneID* id, std::intptr_t param)
{
    // The edits place their caret and input-method window again.
    for (CEditCtrl* e : {AccountEdit(), PasswordEdit()})
        if (e)
            e->Notify(NK_MOVED, id, param);
    return 0;
}
