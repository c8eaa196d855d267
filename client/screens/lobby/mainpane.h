#pragma once
// CMainPane: the root of the lobby's pane tree. Behind and above the full
// screens it draws the background in one of 13 skins (or the sponsor look)
// with two endlessly scrolling picture panels, the row of menu buttons at
// the top right laid out for the current main screen, the user's
// currencies, the shop and trainee badges, the announcement bar and the
// hourly play-time warning; it opens the hover menus under their buttons
// and switches screens on the buttons' clicks.
#include "client/ui/panes/pane.h"

#include <cstdint>
#include <string>

constexpr char16_t kMainPaneLayout[] = u"xml\\_main_ani.xml";

// Children of the layout.
enum : int {
    kMainBackground = 0,
    kMainPanel1 = 1,
    kMainPanel2 = 2,
    kMainGrass = 3,
    kMainFirstShadow = 4,  // shadow of button b is child b - 9
    kMainBtnExit = 13,
    kMainBtnCredits = 14,
    kMainBtnOptions = 15,
    kMainBtnShop = 16,
    kMainBtnCards = 17,
    kMainBtnTrade = 18,
    kMainBtnTeam = 19,
    kMainBtnClub = 20,
    kMainBtnPlay = 21,
    kMainStarPoints = 22,
    kMainCash = 23,
    kMainLP = 24,
    kMainGP = 25,
    kMainStarIcon = 26,
    kMainCashLabel = 27,
    kMainShopBadge = 29,
    kMainVersion = 30,
    kMainAnnounceFrame = 31,
    kMainAnnounceBar = 32,
    kMainShout = 33,
    kMainPCRoom = 34,
    kMainTimeReward = 35,
    kMainTraineeBadge = 36,
    kMainRowEnd = 37,
};

// The row starts here and steps 47 pixels left for each shown button.
constexpr int kMenuRowRight = 955;
constexpr int kMenuRowStep = 47;
constexpr int kMenuButtonY = 18;
constexpr int kMenuShadowY = 47;

constexpr std::int32_t kTraineeBadgeTimer = 0x74637574;  // 'tcut'
constexpr int kTraineeBadgeMs = 60000;
constexpr std::int32_t kPlayTimeTimer = 0x7074776E;  // 'ptwn'
constexpr int kPlayTimeMs = 3600000;
constexpr std::int32_t kCreditsTimer = 0x74616E69;
// The shop badge shows for 21 days after the shop's new-items date.
constexpr double kShopBadgeSeconds = 1814400;
constexpr std::uint32_t kStarBonusItem = 610100;

// One row of the skin table.
struct SSkinRow {
    char16_t const* background;
    char16_t const* shadow;
    char16_t const* panels[4];
    std::uint32_t panelColour;
};
constexpr int kSkinRows = 13;
constexpr std::uint32_t kSponsorSkin = 13;
SSkinRow const& SkinRow(int row);

// What the current main screen is, as the button row and the bars read it.
struct SLobbyScreen {
    bool plainTeamMgmt = false, account = false, leaguePlay = false, multiPlay = false, worldTour = false,
         result = false, waitingRoom = false, credit = false, develop = false, teamSelect = false, card = false,
         fellowship = false, battle = false, afcLobby = false, wcLobby = false, wcPveLobby = false,
         wcPveSelect = false, wcPvpLobby = false, wcPvpRoom = false, superRoom = false, club = false, coop = false;
    bool lobby = false, hasTeam = false, coopGame = false;
    bool wcAny() const { return wcLobby || wcPveLobby || wcPvpLobby || wcPvpRoom; }
};
SLobbyScreen ClassifyMainScreen(CPane* screen);
// Which of the nine buttons (13 to 21, in that order) the row shows.
void MenuButtonsShown(SLobbyScreen const& s, bool out[9]);

// The announcement bar's text of the play-time warning; empty below a minute.
std::u16string PlayTimeWarningText(double secondsSinceLogin);

class CMainPane : public CCaptureParentPane {
public:
    CMainPane();
    // Loads the layout into the (already created) root; null when it did not load.
    CMainPane* Init();

    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnAppEvent2051(std::uint32_t value) override;
    void OnTimer(std::int32_t id, std::uint32_t value) override;

    virtual void RefreshTraineeBadge();
    void ShowPlayTimeWarning();
    void AddAnnouncement(std::u16string const& text, int kind, int durationMs);
    int PlaceMenuButton(CPane* button, CPane* shadow, bool show, int x);
    // Places the nine buttons (13 to 21) from the right and the row's left
    // end; the x left after the last shown button.
    int LayOutMenuRow(bool const shown[9]);
    void StartPictureScroll();
    // The last skin value applied (for tests and the lobby texts).
    std::uint32_t Skin() const { return m_skin; }

private:
    int m_pcRoomLogged = -1;  // the play-time pane's shown state last logged
    CPane* Child(int index) { return GetChildByIndex(index); }
    // Places the menu under its opener and runs it modally; the opener's
    // area reaches down to the menu's top.
    void RunMenu(CPane* opener, class CRolloutSuicidePane* menu, int gap);
    std::uint32_t m_skin = 12;
    // The club button's last logged visibility (-1 not yet laid out).
    int m_clubShown = -1;
};

// The published root when it is the lobby's main pane.
CMainPane* GetMainPane();
