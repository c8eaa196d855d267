#pragma once
// The main-screen switches of the message handlers: raise the cached full
// screen of a class or create one, then slide it in over the old main
// screen, which is closed. Each screen registers its class test and its
// creator when its subsystem starts; a switch to a screen nobody registered
// logs and returns null.
#include "client/ui/common/screens.h"

// Creates the full screen and opens it under the root as a main screen
// without its initial update (the switch runs it); null when it failed.
using MainScreenCreator = CPane* (*)();

// The switch procedure for one class: root and old screen disabled, busy
// cursor for one frame, the raise step or a new screen, the old and new
// trees swapped, the slide, the old screen closed unless it is the new one,
// the root enabled. Returns the new main screen; null without a root or
// when the creator failed. The slide is SlideInMainScreen unless another
// transition is given.
CPane* SwitchMainScreen(PaneClassTest isA, MainScreenCreator create, ScreenTransition transition = SlideInMainScreen);
template <class T>
T* SwitchMainScreen(MainScreenCreator create)
{
    return static_cast<T*>(SwitchMainScreen([](CPane const* p) { return dynamic_cast<T const*>(p) != nullptr; },
                                            create));
}

enum class EMainScreen {
    WorldCupPVPRoom,
    Coop,
    WaitingRoom,
    WorldCupPVPLobby,
    Club,
    WorldTourPreSeason,
    WorldTourLobby,
    MatchSimulation,
    TeamSelect,
    Count
};
// Null arguments withdraw a registration.
void RegisterMainScreenSwitch(EMainScreen screen, PaneClassTest isA, MainScreenCreator create);
CPane* SwitchToMainScreen(EMainScreen screen, ScreenTransition transition = SlideInMainScreen);

inline CPane* SwitchToWorldCupPVPRoom() { return SwitchToMainScreen(EMainScreen::WorldCupPVPRoom); }
inline CPane* SwitchToCoop() { return SwitchToMainScreen(EMainScreen::Coop); }
inline CPane* SwitchToWaitingRoom() { return SwitchToMainScreen(EMainScreen::WaitingRoom); }
inline CPane* SwitchToWorldCupPVPLobby() { return SwitchToMainScreen(EMainScreen::WorldCupPVPLobby); }
inline CPane* SwitchToClub() { return SwitchToMainScreen(EMainScreen::Club); }
inline CPane* SwitchToWorldTourPreSeason() { return SwitchToMainScreen(EMainScreen::WorldTourPreSeason); }
inline CPane* SwitchToWorldTourLobby() { return SwitchToMainScreen(EMainScreen::WorldTourLobby); }
inline CPane* SwitchToMatchSimulation() { return SwitchToMainScreen(EMainScreen::MatchSimulation); }
