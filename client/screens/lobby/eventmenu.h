#pragma once
// PEventMenu: the drop-down over the main bar's event button, with the
// current event's web page and the guide.
#include "client/screens/lobby/playmenus.h"

constexpr char16_t kEventMenuLayout[] = u"xml\\_eventMenu.xml";

class PEventMenu : public CRolloutSuicidePane {
public:
    enum : int { kEventNotice = 1, kGuide = 2 };
    PEventMenu();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// Opens the menu over the button (centred, 5 pixels above it) and runs it
// until it closes.
void OpenEventMenu(CPane* opener);
// The event page's popup: only http and https addresses open; false when
// nothing opened.
bool OpenEventPage(std::u16string const& address);
