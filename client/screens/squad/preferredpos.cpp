// The preferred position popup.
#include "client/screens/squad/preferredpos.h"

#include "client/core/app/log.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/static/textrules.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Lets the user pick one of the field positions for a player and hands the code back as the
// dialog's result. RunPreferredPosChange finds the player in the league context, builds the popup
// from his data and runs it modally. The initial update fills the list, and the confirm and cancel
// clicks end the dialog with a code or with kPreferredPosCancelled.
std::u16string PreferredPosU16(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

} // namespace

CPreferredPosChangePopup::CPreferredPosChangePopup(std::uint32_t player, std::uint16_t preferred, std::u16string name)
    : Base(kPreferredPosLayout, 2), m_player(player), m_preferred(preferred), m_name(std::move(name))
{
}

int CPreferredPosChangePopup::OnInitialUpdate()
{
    // Leaves before the list and prompt are filled, so a popup without a player never shows half
    // its content.
    if (m_player == 0) {
        Close();
        return 1;
    }
    if (auto* list = GetChild<CComboCtrl>(kPreferredPosList)) {
        // Emptying the list first keeps each item's index equal to its code, which SetCurSel
        // relies on below.
        list->ResetContent();
        for (int code = 0; code < kPreferredPosCodes; ++code)
            list->AddItem(PreferredPosU16(GetPositionName(code, false)), code, 0, 0, u"");
        if (m_preferred < kPreferredPosCodes)
            list->SetCurSel(m_preferred, 1);
    }
    const std::u16string name =
        m_name.empty() ? PreferredPosU16(GetPlayerFullName(static_cast<int>(m_player))) : m_name;
    if (auto* prompt = GetChild<CTxtCtrl>(kPreferredPosPrompt))
        prompt->SetText(name + u" 선수의 새로운 선호 포지션을 정해주세요.", 1);
    return Base::OnInitialUpdate();
}

int CPreferredPosChangePopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kPreferredPosConfirm)) {
        auto* list = GetChild<CComboCtrl>(kPreferredPosList);
        const int sel = list ? list->GetCurSel() : -1;
        // The index is checked against the list because GetCurSel gives -1 when nothing is
        // selected.
        const bool chosen = list && sel >= 0 && sel < static_cast<int>(list->Items().size());
        EndDialog(chosen ? static_cast<std::uint16_t>(list->Items()[static_cast<std::size_t>(sel)].data) : 0);
        return 1;
    }
    if (CPaneID::IsDirect(id, kPreferredPosCancel)) {
        EndDialog(kPreferredPosCancelled);
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

int RunPreferredPosChange(std::uint32_t player)
{
    // Holding the shared pointer keeps the context alive while p, which points into it, is read.
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    OBMMPlayer const* p = league ? league->FindPlayer(player) : nullptr;
    if (!p)
        return kPreferredPosCancelled;
    ZRef<CPreferredPosChangePopup> popup = new CPreferredPosChangePopup(
        player, p->baseStats.preferredPosition, PreferredPosU16(league->GetPlayerOwnName(player)));
    if (!popup->Create())
        return kPreferredPosCancelled;
    const int result = popup->DoModal();
    LogInfo("[CPreferredPosChangePopup] %u: %d", player, result);
    // A closed popup (-1) chooses nothing.
    return result >= 0 && result <= kPreferredPosCancelled ? result : kPreferredPosCancelled;
}
