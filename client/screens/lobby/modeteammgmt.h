#pragma once
// The team management screens of the AFC mode and of the World Cup
// single-player mode: the team management screen whose move button sends
// the set-piece takers and goes back to the mode's lobby.
#include "client/screens/team/teammgmtpane.h"

// The modes' screens are stand-alone: their requests apply at once.
constexpr int kModeTeamMgmtScreenMode = 1;

class CAFCTeamMgmtPane : public CTeamMgmtPane {
public:
    int GetScreenMode() override { return kModeTeamMgmtScreenMode; }
    int OnAppEvent2049(std::uint32_t value) override;
};

class CWorldCupPveTeamMgmtPane : public CTeamMgmtPane {
public:
    int GetScreenMode() override { return kModeTeamMgmtScreenMode; }
    int OnAppEvent2049(std::uint32_t value) override;
};

// Registers the two screens' switches.
void RegisterModeTeamMgmtPanes();
