#pragma once
// CResultMain: the result tabs inside the result screen (its child 2): the
// evaluation, team record, player record and home-and-away pages with the
// tab selector that offers the tabs the match allows.
#include "client/ui/controls/inrctrl.h"

constexpr int kResultMainChild = 2;
constexpr int kResultEvaluationPage = 0;
constexpr int kResultTeamRecordPage = 1;
constexpr int kResultPlayerRecordPage = 2;
constexpr int kResultHomeAwayPage = 3;
constexpr int kResultTabSelector = 4;
constexpr int kResultTabCount = 3;
constexpr int kResultPageCount = 4;

class CResultMain : public CInrCtrl {
public:
    CResultMain();

    int OnPacket(int type, CInPacket& packet) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;

    // Shows the page of tab `tab` (0-2) and hides the others.
    void ShowTab(int tab);
    // The team record tab button follows the match.
    void ApplyTeamRecordRule();
    // The page shown last (-1 before the first tab change).
    int ShownPage() const { return m_shownPage; }

private:
    int m_shownPage = -1;
};

// The player record page: only its picture.
class CResultPlayerRecord : public CInrCtrl {
};
