#pragma once
// The full screen that holds the club lobby (layout "xml\_clubpane.xml":
// a backdrop as child 0, the lobby as child 1), registered as the club's
// main-screen switch. It stands in for the club screen that also answers
// the club server's connection (89, 286) until that screen is built.
#include "client/ui/common/partedpane.h"

constexpr char16_t kClubPaneLayout[] = u"xml\\_clubpane.xml";

class PClubLobbyScreen : public CPartedPane {
public:
    PClubLobbyScreen();
    int OnInitialUpdate() override;
};

// The club's main-screen switch: SwitchToClub opens this screen.
void RegisterClubLobbyScreen();
