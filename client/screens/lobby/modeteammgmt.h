#pragma once
// The team management screens of the AFC mode and of the World Cup
// single-player mode: the team management screen whose move button sends
// the set-piece takers and goes back to the mode's lobby.
#include "client/screens/team/teammgmtpane.h"

// The modes' screens are stand-alone: their requests apply at once.
constexpr int kModeTeamMgmtScreenMode = 1;
// Their way back to the mode's lobby is the main bar's move button, which
// action style 1 shows (the default style hid it).
constexpr int kModeTeamMgmtMoveStyle = 1;

class CAFCTeamMgmtPane : public CTeamMgmtPane {
public:
    CAFCTeamMgmtPane() : CTeamMgmtPane(kTeamMgmtLayout, 0, kModeTeamMgmtMoveStyle) {}
    int GetScreenMode() override { return kModeTeamMgmtScreenMode; }
    int OnAppEvent2049(std::uint32_t value) override;
};

class CWorldCupPveTeamMgmtPane : public CTeamMgmtPane {
public:
    CWorldCupPveTeamMgmtPane() : CTeamMgmtPane(kTeamMgmtLayout, 0, kModeTeamMgmtMoveStyle) {}
    int GetScreenMode() override { return kModeTeamMgmtScreenMode; }
    int OnAppEvent2049(std::uint32_t value) override;
};

// Registers the two screens' switches.
void RegisterModeTeamMgmtPanes();
