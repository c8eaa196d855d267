#pragma once
// The controls page of the options screen: the list of key configurations
// of the chosen device and one sub-page per device kind (keyboard, mouse
// play, game pad), of which only the chosen device's shows; and the mouse
// play help popup.
#include "client/screens/login/keysetting.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <string>

constexpr char16_t kMousePlayLayout[] = u"xml\\_option_mouseplay.xml";

enum : int { kControllerKeyboard = 0, kControllerMouse = 1, kControllerPad = 2, kControllerKinds = 3 };
// Sub-pages: the key list is child 1 everywhere.
enum : int { kSubPageKeyList = 1 };
enum : int { kKeyboardDefaults = 2 };
enum : int { kMouseDefaults = 2, kMouseHelp = 4, kMouseHelpLabel = 5 };
enum : int { kPadVibration = 2, kPadPlayerSwitch = 3, kPadDefaults = 4 };
// The help popup: pages 0 to 3, the tab list, the close button.
enum : int { kMousePlayPages = 4, kMousePlayTabs = 4, kMousePlayClose = 5 };

// The configuration kinds (the ControlKind values).
enum : int { kKindKeyboard = 0, kKindKeyboardNew = 1, kKindMouse = 2, kKindPad = 3, kKindPadNew = 4 };
std::u16string ControlKindText(int kind);

class PController : public CInrCtrl {
public:
    PController();
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildShown(CPaneID* id, std::intptr_t shown) override;
    void OnUpdate() override;

private:
    void FillKinds();
};

// The keyboard and mouse pages hold the input method in alphanumeric mode
// while they are shown.
class CKeySubPage : public CInrCtrl {
public:
    int OnChildShown(CPaneID* id, std::intptr_t shown) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    int OnClose() override;
    // Holds the alphanumeric mode while the page shows on the screen, and
    // gives the saved mode back once it does not.
    void SyncInputMode();

protected:
    explicit CKeySubPage(EKeyDevice device) : m_device(device) {}
    EKeyDevice m_device;

private:
    bool m_holdsInputMode = false;
    unsigned m_savedMode = 0;
};

class PKeyboard : public CKeySubPage {
public:
    PKeyboard();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class PMouse : public CKeySubPage {
public:
    PMouse();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
};

class PPad : public CInrCtrl {
public:
    PPad();
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
};

class POptionMousePlay : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
public:
    POptionMousePlay();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void ShowPage(int page);
};
