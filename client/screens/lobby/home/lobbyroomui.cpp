// The room messages' screen requests, as the lobby answers them with every
// mode's screens: the special event's, the super tournament's and the World
// Cup's popups and rooms, the waiting room and the co-op screen.
#include "client/screens/lobby/home/lobbyscreens.h"

#include "client/bridge/gamecontext.h"
#include "client/handlers/roommessages.h"
#include "client/screens/lobby/specialevent.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/tournaments/supertournament.h"
#include "client/screens/tournaments/supertournamentroom.h"
#include "client/screens/worldcup/worldcuppvproom.h"
#include "client/ui/common/screens.h"
#include "client/ui/common/screenswitch.h"

#include <initializer_list>

namespace {

bool MainScreenIs(std::initializer_list<EMainScreen> screens)
{
    CPane* main = GetMainScreen();
    for (EMainScreen screen : screens)
        if (IsMainScreenOf(screen, main))
            return true;
    return false;
}

// The room messages' screen requests that the lobby answers.
class CLobbyRoomUi : public IRoomUi {
public:
    int SpecialEventState() override { return CEuro2012ClientMgr::GetInstance()->m_nState; }
    // A room entry while the super tournament's search runs is its match.
    std::uint32_t SuperTournamentLatest() override { return SuperTournamentSearching() ? 1 : 0; }
    // A room entry of a special match while the special event searches.
    bool SpecialEventFlag() override { return CGameContext::GetInstance()->IsSpecialMatch() != 0; }
    // The World Cup PVP tournament room's pending invitation.
    int PendingPvpInvitation() override { return WorldCupPvpPendingInvitation(); }
    void ClearPendingPvpInvitation() override { WorldCupPvpPendingInvitation() = 0; }
    // The one-to-one rooms by the main screen: the room itself or its team
    // management screen.
    bool IsSuperTournamentRoom() override
    {
        return MainScreenIs({EMainScreen::SuperTournamentRoom, EMainScreen::SuperTournamentTeamMgmt});
    }
    bool IsSpecialEventRoom() override
    {
        return MainScreenIs({EMainScreen::SpecialEventRoom, EMainScreen::SpecialEventTeamMgmt});
    }
    bool IsTeamScreenUp() override
    {
        return MainScreenIs({EMainScreen::SuperTournamentTeamMgmt, EMainScreen::SpecialEventTeamMgmt,
                             EMainScreen::WorldCupPVPRoomTeamMgmt, EMainScreen::WaitingRoomTeamMgmt});
    }
    bool IsInviteOrMatchingPopupOpen() override
    {
        CPane* root = CPaneMan::PublishedRoot();
        return root && (root->FindPaneOfClass(EPaneClass::WorldCupPVPInviteDlg, true) ||
                        root->FindPaneOfClass(EPaneClass::SuperTournamentMatchingPopup, true));
    }
    // A user who left while a matching popup was up (or one no longer in
    // the room): the tournament rooms' flag is cleared, so the room, once it
    // has redrawn without the opponent, opens its own "declined" popup.
    void ClearPendingLeave() override { TournamentMatchingPopupFlag() = 0; }
    void Do(const SDialogRequest& request) override
    {
        if (request.name == "SpecialEventManager" && !request.values.empty()) {
            const auto team = request.values.size() > 1 ? static_cast<std::uint32_t>(request.values[1]) : 0u;
            CEuro2012ClientMgr::GetInstance()->ShowMatchingPopup(static_cast<int>(request.values[0]), team);
            return;
        }
        if (request.name == "CSuperTournamentMatchingPopup") {
            OpenSuperTournamentMatchingPopup(request.values.empty() ? 0 : static_cast<int>(request.values[0]));
            return;
        }
        if (request.name == "CloseSuperTournamentMatchingPopup") {
            CloseSuperTournamentMatchingPopup();
            return;
        }
        if (request.name == "CWaitingRoomPane") {
            SwitchToWaitingRoom();
            return;
        }
        // The World Cup PVP tournament room: a pending invitation's room.
        if (request.name == "CWorldCupPVPRoomPane") {
            SwitchToWorldCupPVPRoom();
            return;
        }
        // Co-op league screen: the join answer of a co-op room asks for it.
        if (request.name == "CCoopPane") {
            SwitchToCoop();
            return;
        }
        if (request.name == "LeaveRoomScreen")
            if (auto* room = dynamic_cast<CWaitingRoomPane*>(GetMainScreen())) {
                room->Leave();
                return;
            }
        IRoomUi::Do(request);
    }
};

} // namespace

void RegisterLobbyRoomUi()
{
    static CLobbyRoomUi rooms;
    SetRoomUi(&rooms);
}
