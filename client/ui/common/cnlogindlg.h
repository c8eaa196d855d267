#pragma once
// The regional login dialog of nation 1: an account and a password field
// (3 to 50 characters each; confirm is enabled only while both fit) and a
// close button that ends the client. Run modally, a click on one of its
// own buttons (5 to 7) ends it with that button's index. The login request
// itself belongs to the login screens.
#include "client/ui/common/obdialog.h"

#include <string>

class CEditCtrl;
class CBtnCtrl;

constexpr char16_t kCNLoginLayout[] = u"xml\\_cnlogin.xml";
constexpr int kCNLoginAccount = 3;
constexpr int kCNLoginPassword = 4;
constexpr int kCNLoginConfirm = 5;
constexpr int kCNLoginCancel = 6;
constexpr int kCNLoginRemember = 7;

class COBCNLoginDlg : public TClosePane<COBDialog> {
public:
    COBCNLoginDlg();
    // Builds the dialog from its layout under `parent`; false when the
    // layout cannot be loaded.
    bool OnCreate(CPane* parent);
    int OnChildTextChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMoved(CPaneID* id, std::intptr_t param) override;

    std::u16string const& Account() const { return m_account; }
    std::u16string const& Password() const { return m_password; }
    // Puts a remembered account into the account field.
    void SetAccount(std::u16string const& account);
    // Wipes both texts and both fields (the password must not outlive the
    // dialog's answer).
    void ClearTexts();

    // What the close button calls: the client's "Quit" request; tests
    // record it.
    using FQuit = void (*)();
    static void SetQuitForTesting(FQuit quit);

private:
    CEditCtrl* AccountEdit();
    CEditCtrl* PasswordEdit();
    CPane* ConfirmButton();
    void Validate();

    int m_minLength = 3;
    int m_maxLength = 50;
    std::u16string m_account;
    std::u16string m_password;
    CPane* m_confirm = nullptr;
    CEditCtrl* m_accountEdit = nullptr;
    CEditCtrl* m_passwordEdit = nullptr;
};
