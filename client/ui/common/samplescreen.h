#pragma once
// The sample screen that run.sh shows until the login screen exists: a full
// screen holding the sample layout with its buttons, check box, progress
// bar, stars and a 25-item list paged by a pager and followed by a scroll
// bar, a name, a password and an amount field, a combo box of positions
// (forwards open a second level), a player search field over the static
// data's players, and a right-click menu. It answers the server messages
// every screen answers. Its line of rich text holds a user link that opens
// the user menu.
#include "client/ui/common/partedpane.h"
#include "client/ui/controls/selctrl.h"

#include <string>
#include <vector>

class CSbCtrlImpl;
class CTxtCtrl;
class CEditCtrl;
class CComboCtrl;
class CEditCtrlAutoComplete;

class CSampleScreen : public TAutoPrevNextCtrl<CSelCtrl, CPartedPane> {
public:
    static constexpr int kItems = 25;
    static constexpr char16_t kLayout[] = u"xml\\_sample.xml";
    // Child indexes of the layout's controls.
    enum : int { kButton = 5, kCheck = 6, kProgress = 7, kStars = 8, kMiniStars = 9, kList = 10, kPager = 11 };
    enum : int { kName = 15, kPassword = 16, kAmount = 17 };
    enum : int { kPositions = 18, kSearch = 20, kUserLink = 21 };
    // The right-click menu's rows.
    enum : int { kMenuCopyName = 0, kMenuPasteName, kMenuClear };

    // Menus live above the controls; the program hands in how one opens:
    // the chosen row of items shown at (x, y) of the anchor, -1 for none.
    using MenuOpener = int (*)(CPane* anchor, int x, int y, std::vector<std::u16string> const& items);
    static void SetMenuOpener(MenuOpener opener);

    CSampleScreen();
    void OnLayoutLoaded() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildListUpdated(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnRButtonDown(SInputEvent& e) override;
    // What a menu row does.
    void OnMenuChoice(int row);

    CEditCtrl* Field(int index);

    CSelCtrl* List() { return GetChild<CSelCtrl>(kList); }
    CComboCtrl* Positions();
    CEditCtrlAutoComplete* Search();
    CSbCtrlImpl* ScrollBar() const { return m_scrollBar.get(); }
    CTxtCtrl* UserLinkText();

private:
    ZRef<CSbCtrlImpl> m_scrollBar;
};
