#pragma once
// The main bar of a user without a side, in place of the lobby bar on the
// team-selection map and the make-team screen: the two step indicators, the
// recommended-teams button and the buttons that post 2049 and 2050 to the
// current full screen. In the second step the last button blinks while the
// pointer is off it.
#include "client/ui/controls/inrctrl.h"
#include "client/ui/panes/pane.h"

#include <cstdint>

constexpr char16_t kNewTeamBarLayout[] = u"xml\\_mainbar_newteam.xml";
constexpr int kNewTeamBarPaneId = 198;
constexpr int kNewTeamBarY = 708;
constexpr std::int32_t kTimerNewTeamBlink = PaneTimerId("stba");
constexpr int kNewTeamBlinkMs = 2000;
// The recommended-teams dialog, opened by name through the dialog openers.
constexpr char kTeamRecommendDialog[] = "PTeamRecommend";

enum : int {
    kNewTeamFrame = 0,
    kNewTeamStepOne = 1,
    kNewTeamStepTwo = 2,
    kNewTeamDecor = 3,
    kNewTeamRecommend = 4,
    kNewTeamMove = 5,
    kNewTeamAction = 6,
};

class PMainbarNewteam : public CInrCtrl {
public:
    PMainbarNewteam();
    ~PMainbarNewteam() override;
    // The one bar, created (and its layout loaded) on first use; null
    // without a pane tree.
    static PMainbarNewteam* GetInstance();
    static PMainbarNewteam* Published();
    static void Destroy();

    // 0 the first step (region), 1 the second (side); other values change
    // only the indicators.
    void SetMode(int mode);
    int Mode() const { return m_mode; }
    // Times the last button's animation was started (the blink).
    int Blinks() const { return m_blinks; }
    bool LayoutLoaded() const { return m_loaded; }

    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

private:
    void Blink();

    int m_mode = 0;
    int m_blinks = 0;
    bool m_loaded = false;
};
