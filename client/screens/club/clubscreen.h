#pragma once
// The full screen of the clubs (layout "xml\_clubpane.xml": a backdrop as
// child 0, the club lobby as child 1), registered as the club's main-screen
// switch. Beyond the common full screen it asks the item side for its club
// state when it opens (89, with the club server feature), goes back to the
// lobby the user came from, leaves while the club service is off and on
// the club server's refusal (286 with 0).
#include "client/ui/common/partedpane.h"

#include <cstdint>

constexpr char16_t kClubPaneLayout[] = u"xml\\_clubpane.xml";
constexpr std::uint16_t kClubScreenOpenedMessage = 89;

class CClubPane : public CPartedPane {
public:
    CClubPane();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    // The main bar's leave command.
    int OnAppEvent2049(std::uint32_t value) override;

    // Back through the channel move (club server feature) or straight to
    // the lobby.
    void GoBack();
    // The lobby the user entered last: 1 the multi-play lobby, every other
    // value league play.
    static void ReturnToLobby();
};

// The club's main-screen switch: SwitchToClub opens this screen.
void RegisterClubLobbyScreen();
