#pragma once
// The registration of the lobby's screens and of the mode screens it opens.
class CPane;

// The main screens on which the attribute panes spend stat points: a team
// management screen that saves its changes, and the team formation screen.
bool AttributeRaisingScreen(CPane* main);
// Fills the hooks through which the lobby's frame and the rooms reach the
// mode screens above them (modehooks.h): before the root pane is made,
// whose children already ask for some of them. RegisterLobbyScreens
// installs them too.
void InstallModeHooks();
// Registers the lobby's screens and every mode's screens, their switches,
// location codes and screen kinds, and fills the seams through which the
// lower screens reach the higher ones.
void RegisterLobbyScreens();
// The room messages' screen requests answered with the mode screens.
void RegisterLobbyRoomUi();
