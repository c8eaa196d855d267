#pragma once
// The lobby's main-screen switches, one per mode screen (each screen
// registers its class and creator with RegisterMainScreenSwitch when its
// subsystem starts; a switch to a screen nobody registered logs and does
// nothing), and the four operations that clear the lobby before a match.
// The registration itself is home/lobbyscreens.h.
#include "client/ui/common/screenswitch.h"

// Closing switches: the screen left is closed.
inline CPane* SwitchToMultiPlayPane() { return SwitchToMainScreen(EMainScreen::MultiPlay); }
inline CPane* SwitchToWorldCupLobby() { return SwitchToMainScreen(EMainScreen::WorldCupLobby); }
inline CPane* SwitchToFellowship() { return SwitchToMainScreen(EMainScreen::Fellowship); }
inline CPane* SwitchToAFCLobby() { return SwitchToMainScreen(EMainScreen::AFCLobby); }
inline CPane* SwitchToWorldCupPvELobby() { return SwitchToMainScreen(EMainScreen::WorldCupPvELobby); }
inline CPane* SwitchToWorldCupPveTeamMgmt() { return SwitchToMainScreen(EMainScreen::WorldCupPveTeamMgmt); }
inline CPane* SwitchToAFCTeamMgmt() { return SwitchToMainScreen(EMainScreen::AFCTeamMgmt); }
inline CPane* SwitchToTutorialPane() { return SwitchToMainScreen(EMainScreen::Tutorial); }
// Keeping switches: the screen left stays hidden under the root for the
// next switch to its class.
inline CPane* SwitchToTradePane() { return SwitchToMainScreen(EMainScreen::Trade); }
inline CPane* SwitchToShopPane() { return SwitchToMainScreen(EMainScreen::Shop); }
inline CPane* SwitchToShopMyItemPane() { return SwitchToMainScreen(EMainScreen::ShopMyItem); }
inline CPane* SwitchToHonorShopPane() { return SwitchToMainScreen(EMainScreen::HonorShop); }
inline CPane* SwitchToProbabilityCapsulePane() { return SwitchToMainScreen(EMainScreen::ProbabilityCapsule); }
inline CPane* SwitchToDeckSystemPane() { return SwitchToMainScreen(EMainScreen::DeckSystem); }
inline CPane* SwitchToTrainingPane() { return SwitchToMainScreen(EMainScreen::Training); }
// The battle screen of a room's battle start (message 68): the battle
// mode registers it; until then the switch logs and the room stays.
inline CPane* OpenBattleScreen() { return SwitchToMainScreen(EMainScreen::BattleGame); }
// The credits, with the cross-fade.
inline CPane* SwitchToDevelopPane() { return SwitchToMainScreen(EMainScreen::Develop); }

// A plain pane that carries a still picture of the screen.
class CFakePane : public CPane {
};

// Closes every full screen under the parent, its images let go first.
void CloseAllFullScreens(CPane* parent);
// A still copy of the screen over everything under the parent (0, 0,
// 1024, 768); null when it could not be made.
CFakePane* ShowFakePane(CPane* parent);
void CloseFakePanes(CPane* parent);
// The full screen right before `pane` among the parent's full screens;
// null when it is the first or not there.
CPane* FindFullScreenBefore(CPane* parent, CPane* pane);

