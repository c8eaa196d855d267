#pragma once
// The two small panels that show the account safety lock where the user
// meets it: the team-selection panel (whether the lock is on and what it
// protects, what the portal security services bring for auction fees, the
// way to the configuration) and the item screen's card (auction protection
// on or off, released for this connection or locked again).
#include "client/ui/controls/inrctrl.h"

#include <string>

constexpr char16_t kSafetyLockTeamSelectLayout[] = u"xml\\_safetylock_teamselect.xml";
constexpr char16_t kSafetyLockCardLayout[] = u"xml\\_safetylock_card.xml";

// The panels' button.
constexpr int kLockPanelButton = 1;
constexpr int kLockPanelStatus = 2;
// The team-selection panel's other children.
constexpr int kLockPanelFeeImage = 3;
constexpr int kLockPanelFeeNote = 4;
constexpr int kLockPanelPortalImage = 5;
constexpr int kLockPanelPortalNote = 6;
// The font size of the status when the phone service names it.
constexpr int kLockPanelPhoneFontSize = 11;

// The portal security services, in the order the status checks them (the
// last one in use names the status).
constexpr char16_t const* kPortalServices[] = {u"PHONE", u"GOTP", u"MOTP", u"APPOINT"};

// What both panels do when they open.
class CSafetyLockPanel : public CInrCtrl {
public:
    CSafetyLockPanel();
    int OnInitialUpdate() override;
};

class PSafetyLockTeamSelect : public CSafetyLockPanel {
public:
    PSafetyLockTeamSelect();
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class PSafetyLockCard : public CSafetyLockPanel {
public:
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
