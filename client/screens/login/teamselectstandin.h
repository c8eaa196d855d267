#pragma once
// What the account screen slides to until the team-selection screen
// exists: a full screen that names the managers the log-in brought.
#include "client/ui/panes/partedpane.h"

constexpr char16_t kTeamSelectStandInLayout[] = u"xml\\_teamselectstandin.xml";

class CTeamSelectStandIn : public CPartedPane {
public:
    enum : int { kTitle = 0, kManagers = 1 };
    CTeamSelectStandIn();
    int OnInitialUpdate() override;
};

// Registers the stand-in as the team-selection screen's switch.
void RegisterTeamSelectStandIn();
