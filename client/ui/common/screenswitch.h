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
// The creator of a screen class T: constructed and created, null when its
// creation failed.
template <class T>
CPane* CreateMainScreen()
{
    ZRef<T> pane = new T();
    if (!pane->Create(0))
        return nullptr;
    return pane.get();
}

// The switch procedure for one class: root and old screen disabled, busy
// cursor for one frame, the raise step or a new screen, the old and new
// trees swapped, the transition, the old screen closed unless it is the new
// one or the switch keeps it (hidden under the root, where a later switch
// to its class finds it again), the root enabled. Returns the new main
// screen; null without a root or when the creator failed. The transition
// is SlideInMainScreen unless another is given.
// With `disableOld` false the old screen stays enabled through it (the
// card screen's switch: the slide hides it).
CPane* SwitchMainScreen(PaneClassTest isA, MainScreenCreator create, ScreenTransition transition = SlideInMainScreen,
                        bool keepOld = false, bool disableOld = true);
template <class T>
T* SwitchMainScreen(MainScreenCreator create)
{
    return static_cast<T*>(SwitchMainScreen(&IsPaneOfClass<T>, create));
}

// The lobby's main screens that the switches reach. Each switch closes the
// screen it leaves or keeps it, and slides or cross-fades (SwitchKeepsOld,
// SwitchTransition).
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
    // The league play screen, the lobby's home.
    LeaguePlay,
    // The lobby's mode screens: closing switches ...
    MultiPlay,
    WorldCupLobby,
    Fellowship,
    AFCLobby,
    WorldCupPvELobby,
    WorldCupPveTeamMgmt,
    AFCTeamMgmt,
    WaitingRoomTeamMgmt,
    Tutorial,
    // ... and keeping ones.
    Trade,
    Shop,
    ShopMyItem,
    HonorShop,
    ProbabilityCapsule,
    DeckSystem,
    Training,
    // The battle screen a room switches to; the room stays for its return.
    BattleGame,
    Develop,
    // The tournament rooms and their team management screens.
    SuperTournamentRoom,
    SpecialEventRoom,
    SuperTournamentTeamMgmt,
    SpecialEventTeamMgmt,
    // The World Cup PvP room's team management between two rounds (it
    // closes the room; its leave opens the room again).
    WorldCupPVPRoomTeamMgmt,
    // The champions-league and World Cup single-player team management as
    // a waiting room of those modes opens it (its move button goes back to
    // the room).
    WaitingRoomAFCTeamMgmt,
    WaitingRoomWorldCupPveTeamMgmt,
    Count
};
bool SwitchKeepsOld(EMainScreen screen);
ScreenTransition SwitchTransition(EMainScreen screen);
// Null arguments withdraw a registration.
void RegisterMainScreenSwitch(EMainScreen screen, PaneClassTest isA, MainScreenCreator create);
// Whether the pane passes the class test registered for the screen (false
// when none is).
bool IsMainScreenOf(EMainScreen screen, CPane const* pane);
// Null transition: the switch's own.
CPane* SwitchToMainScreen(EMainScreen screen, ScreenTransition transition = nullptr);

inline CPane* SwitchToWorldCupPVPRoom() { return SwitchToMainScreen(EMainScreen::WorldCupPVPRoom); }
inline CPane* SwitchToCoop() { return SwitchToMainScreen(EMainScreen::Coop); }
inline CPane* SwitchToWaitingRoom() { return SwitchToMainScreen(EMainScreen::WaitingRoom); }
inline CPane* SwitchToWorldCupPVPLobby() { return SwitchToMainScreen(EMainScreen::WorldCupPVPLobby); }
inline CPane* SwitchToClub() { return SwitchToMainScreen(EMainScreen::Club); }
inline CPane* SwitchToWorldTourPreSeason() { return SwitchToMainScreen(EMainScreen::WorldTourPreSeason); }
inline CPane* SwitchToWorldTourLobby() { return SwitchToMainScreen(EMainScreen::WorldTourLobby); }
inline CPane* SwitchToMatchSimulation() { return SwitchToMainScreen(EMainScreen::MatchSimulation); }
