#pragma once
// The options screen: one modal popup with three pages chosen by a tab list
// (the game page here, the controls page, the lobby music page). It edits
// the live options; OK commits them (the options file, message 118, and
// message 123 when the message filter changed under switch 11), any other
// close puts the saved options back and applies them, so that volumes, the
// skin and the display mode the page applied at once are undone.
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <string>
#include <utility>
#include <vector>

constexpr char16_t kOptionLayout[] = u"xml\\_option.xml";
// Popups lie above the modal dimmer (depth 0) and the screens.
constexpr int kPopupDepth = 2;
constexpr int kMessageFilterMessage = 123;
// Switches: the message filter (and its message 123), the social-network
// logout, the window-mode questions on small monitors.
constexpr int kFeatureMessageFilter = 11;
constexpr int kFeatureSocialLogout = 21;
constexpr int kFeatureSmallMonitorAsk = 31;
// The monitors that window mode and resolution 1 worry about.
constexpr int kSmallMonitorWidth = 1024;
constexpr int kSmallMonitorHeight = 768;

enum : int { kOptionGame = 1, kOptionController = 2, kOptionMusic = 3, kOptionOk = 4, kOptionTabs = 5 };
enum : int { kOptionTabCount = 3 };

enum : int {
    kGameMenuGauge = 1,
    kGameEffectGauge = 2,
    kGameExpounderGauge = 3,
    kGameViewMessage = 4,
    kGameChatMode = 5,
    kGameInviteChat = 6,
    kGameInviteGame = 7,
    kGameDevice = 8,
    kGameScreen = 9,
    kGameSkin = 10,
    kGameGraphics = 11,
    kGameResolution = 12,
    kGameCamera = 13,
    kGameDefaults = 14,
    kGameViewMessageLabel = 24,
    kGameLogoutImage = 28,
    kGameLogoutText = 29,
    kGameLogoutButton = 30,
};

constexpr int kSkinCount = 12;
constexpr char16_t kLogoutAgent[] = u"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)";
constexpr char16_t kLogoutPath[] = u"/logout.php?result=1";

// The camera entries in list order: text, stored value.
struct SCameraEntry {
    char16_t const* text;
    int value;
};
extern SCameraEntry const kCameraEntries[8];

// The text of a display mode as the resolution list shows it.
std::u16string ResolutionText(int width, int height);
// The width and height of such a text; false when it is not one.
bool ParseResolutionText(std::u16string const& text, int& width, int& height);

class PGame : public CInrCtrl {
public:
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    void OnUpdate() override;
    int OnCreateChild(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

    // The device list's entries: the controllers' names with "Mouse" at 1.
    static std::vector<std::u16string> DeviceEntries();
    // The social network's logout: true when its page answered.
    static bool SocialLogout();

private:
    void OnDeviceChosen(int entry);
    void OnResolutionChosen(int previous, int entry);
    void OnScreenChosen(int entry);

    int m_currentWidth = 0;
    int m_currentHeight = 0;
};

class COptionPane : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
public:
    COptionPane();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnClose() override;

    void ShowTab(int tab);
    // OK: commits and closes.
    void Commit();
    bool Committed() const { return m_committed; }

    static bool IsOpen();

private:
    bool m_committed = false;
};

// Opens the options screen unless one is open. Its music page comes from
// the creator the lobby installs (none: no music page).
void OpenOptionScreen();
void SetOptionMusicPageCreator(CPane* (*create)());
// A tab list: one record per tab, so that every tab row shows.
class CSelCtrl;
void FillTabs(CSelCtrl& tabs, int count);
// The pane class test of the options screen, for OpenOptionPane.
void RegisterOptionScreen();
