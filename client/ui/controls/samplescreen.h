#pragma once
// The sample screen that run.sh shows until the login screen exists: a full
// screen holding the sample layout with its buttons, check box, progress
// bar, stars and a 25-item list paged by a pager and followed by a scroll
// bar. It answers the server messages every screen answers.
#include "client/ui/controls/selctrl.h"
#include "client/ui/panes/partedpane.h"

class CSbCtrlImpl;

class CSampleScreen : public TAutoPrevNextCtrl<CSelCtrl, CPartedPane> {
public:
    static constexpr int kItems = 25;
    static constexpr char16_t kLayout[] = u"xml\\_sample.xml";
    // Child indexes of the layout's controls.
    enum : int { kButton = 5, kCheck = 6, kProgress = 7, kStars = 8, kMiniStars = 9, kList = 10, kPager = 11 };

    CSampleScreen();
    void OnLayoutLoaded() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildListUpdated(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;

    CSelCtrl* List() { return GetChild<CSelCtrl>(kList); }
    CSbCtrlImpl* ScrollBar() const { return m_scrollBar.get(); }

private:
    ZRef<CSbCtrlImpl> m_scrollBar;
};
