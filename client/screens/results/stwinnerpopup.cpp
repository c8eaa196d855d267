// The super tournament's winner popups and the search request they start.
#include "client/screens/results/stwinnerpopup.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/options.h"
#include "client/data/managers/serverdata.h"
#include "client/net/packet.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/screens/results/resultpane.h"

namespace {

// Fills and runs the two popups that follow a won tournament stage. OpenSuperTournamentWinnerPopup
// picks the class by edition and creates it. Each popup keeps just the index of the stage won: its
// texts name the stage at m_stage + 1 as the one to play next, and the fee edition looks its
// prizes up by the same index. The click handlers end in a plain close, in a search started
// through StartSuperTournamentSearch or, in the fee edition, in a request for the prize.
std::u16string StText(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

std::u16string Stage(int index) { return SuperTournamentStageName(index); }

}  // namespace

// ------------------------------------------------------------ ticket edition

CSuperTournamentWinnerPopup00::CSuperTournamentWinnerPopup00(int stage) : Base(kStWinner00Layout, 2), m_stage(stage) {}

int CSuperTournamentWinnerPopup00::OnInitialUpdate()
{
    const std::u16string next = Stage(m_stage + 1);
    SetPaneText(GetChildByIndex(2), StText(FormatLocalized(kStReachedText, next.c_str())));
    SetPaneText(GetChildByIndex(3), Localized(kStNextText));
    SetPaneText(GetChildByIndex(kStWinner00Later), StText(FormatLocalized(kStLaterText, next.c_str())));
    SetPaneText(GetChildByIndex(kStWinner00Now), StText(FormatLocalized(kStNowText, next.c_str())));
    return Base::OnInitialUpdate();
}

int CSuperTournamentWinnerPopup00::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kStWinner00Later)) {
        Close();
        return 1;
    }
    if (CPaneID::IsDirect(id, kStWinner00Now)) {
        // The search is given this popup, so it starts while the popup is still open; Close comes
        // after it.
        StartSuperTournamentSearch(this);
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ fee edition

CSuperTournamentWinnerPopup01::CSuperTournamentWinnerPopup01(int stage) : Base(kStWinner01Layout, 2), m_stage(stage) {}

int CSuperTournamentWinnerPopup01::OnInitialUpdate()
{
    const std::u16string won = Stage(m_stage), next = Stage(m_stage + 1);
    // Both lookups keep the index within the four prizes. Stage 2 reads entries 2 and 3; stage 3
    // reads entry 3 twice, because 4 is past the end and falls back to the last entry.
    const std::int32_t prize = kStPrizes[m_stage >= 0 && m_stage < 4 ? m_stage : 0];
    const std::int32_t nextPrize = kStPrizes[m_stage + 1 >= 0 && m_stage + 1 < 4 ? m_stage + 1 : 3];
    SetPaneText(GetChildByIndex(2), StText(FormatLocalized(kStReachedText, next.c_str())));
    // Both sentences share one text control. The risk text begins with a space, which separates it
    // from the prize sentence.
    SetPaneText(GetChildByIndex(3), StText(FormatLocalized(kStPrizeText, won.c_str(), prize)) +
                                        StText(FormatLocalized(kStPrizeRiskText, next.c_str(), nextPrize)));
    SetPaneText(GetChildByIndex(4), Localized(kStNextText));
    SetPaneText(GetChildByIndex(kStWinner01Later), StText(FormatLocalized(kStLaterText, next.c_str())));
    SetPaneText(GetChildByIndex(kStWinner01Now), StText(FormatLocalized(kStNowText, next.c_str())));
    return Base::OnInitialUpdate();
}

int CSuperTournamentWinnerPopup01::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    IResultHost& host = ResultHost();
    if (CPaneID::IsDirect(id, kStWinner01Prize)) {
        const std::int32_t prize = kStPrizes[m_stage >= 0 && m_stage < 4 ? m_stage : 0];
        const std::u16string question = StText(FormatLocalized(kStPrizeText, Stage(m_stage).c_str(), prize)) +
                                        Localized(kStPrizeQuestion);
        // A refusal sends nothing and leaves the popup open, so the player can still choose
        // another button.
        if (host.Ask(question)) {
            CSendPacket p(kSuperTournamentRequest);
            p.WriteU8(kSuperTournamentKind);
            p.WriteU8(kStTakePrize);
            // The stage follows the two single bytes as a 32-bit value, taken straight from
            // m_stage.
            p.WriteU32(static_cast<std::uint32_t>(m_stage));
            SendPacket(p, 0, 0);
            Close();
        }
        return 1;
    }
    if (CPaneID::IsDirect(id, kStWinner01Later)) {
        Close();
        return 1;
    }
    if (CPaneID::IsDirect(id, kStWinner01Now)) {
        // Both conditions must hold: in another nation, or with a factor of 1.0 or more, the
        // search goes ahead. When it is refused the popup stays open, so the prize can still be
        // taken.
        if (host.Nation() == kStFatigueNation && host.FatigueFactor() < 1.0f) {
            host.ShowBox(Localized(kStFatigueText), 1);
            return 1;
        }
        StartSuperTournamentSearch(this);
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

bool OpenSuperTournamentWinnerPopup(bool ticketEdition, int stage)
{
    ZRef<COBDialog> popup;
    if (ticketEdition)
        popup = new CSuperTournamentWinnerPopup00(stage);
    else
        popup = new CSuperTournamentWinnerPopup01(stage);
    // Both editions derive from this template base, and Create is called through it. The cast is
    // needed because the ZRef is typed as the plain dialog.
    auto* parted = dynamic_cast<TPartedInitPane<TShadowPane<COBDialog>>*>(popup.get());
    if (!parted || !parted->Create()) {
        LogError("[OpenSuperTournamentWinnerPopup] the popup did not open");
        return false;
    }
    LogInfo("[OpenSuperTournamentWinnerPopup] edition %d, stage %d", ticketEdition ? 0 : 1, stage);
    return true;
}
