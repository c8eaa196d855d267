// The experience transformation dialogs.
#include "client/screens/items/exptrans.h"

#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Gives RegisterChildCreator a function to point at, since a constructor has no address. The new
// pane is handed to the caller, which takes it over.
template <class C>
CPane* Make()
{
    return new C();
}

} // namespace

CExpTransformationDlg::CExpTransformationDlg(std::uint32_t player, int number, std::u16string question)
    : Base(kExpTransformationLayout, 2), m_player(player), m_number(number), m_question(std::move(question))
{
    // Registered in the constructor so that it is in place before Create is called, and the card
    // can then be found by its type in OnInitialUpdate.
    RegisterChildCreator(&Make<PCardPlayer>, SStaticID {kExpCard});
}

int CExpTransformationDlg::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kExpQuestion), m_question);
    // Without a card pane the rest of the dialog is still filled.
    if (auto* card = GetChild<PCardPlayer>(kExpCard))
        card->SetCard(m_player, 0, 0);
    SetPaneText(GetChildByIndex(kExpNumber), LobbyFormat(u"%d", m_number));
    LogInfo("[CExpTransformationDlg] shown: player %u, number %d", m_player, m_number);
    return Base::OnInitialUpdate();
}

// Confirm ends the dialog with its own child index and cancel with -1, so the two results stay
// apart. Other clicks go on to the base.
int CExpTransformationDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child == kExpConfirm) {
        EndDialog(kExpConfirm);
        return 1;
    }
    if (child == kExpCancel) {
        EndDialog(-1);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

CExpTransformationResultDlg::CExpTransformationResultDlg(std::uint32_t player, int grade)
    : Base(kExpTransformationResultLayout, 2), m_player(player), m_grade(grade)
{
    RegisterChildCreator(&Make<PCardPlayer>, SStaticID {kExpCard});
}

int CExpTransformationResultDlg::OnInitialUpdate()
{
    // The grade is counted from 0 while the text counts from 1, so grade 0 reads as 1. SetCard
    // below takes the grade unshifted.
    SetPaneText(GetChildByIndex(kExpResultText), LobbyFormat(kUniformCardText, m_grade + 1));
    if (auto* card = GetChild<PCardPlayer>(kExpCard))
        card->SetCard(m_player, m_grade, 1);
    LogInfo("[CExpTransformationResultDlg] shown: player %u, grade %d", m_player, m_grade);
    return Base::OnInitialUpdate();
}

int CExpTransformationResultDlg::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kExpResultConfirm) {
        EndDialog(kExpResultConfirm);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// Returns after the dialog has ended. False stands for a dialog that could not be created as well
// as for any ending other than confirm, so a caller cannot tell the two apart.
bool AskExpTransformation(std::uint32_t player, int number, std::u16string const& question)
{
    // The reference keeps the dialog alive until this function returns, past the end of DoModal.
    ZRef<CExpTransformationDlg> dialog = new CExpTransformationDlg(player, number, question);
    if (!dialog->Create())
        return false;
    const int result = dialog->DoModal();
    LogInfo("[CExpTransformationDlg] ended with %d", result);
    return result == kExpConfirm;
}
