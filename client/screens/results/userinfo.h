#pragma once
// The user information popup: a tab bar over the user's basic profile,
// the comparison, badges, world tour, decks, friendship and co-op pages,
// always filled from one user record (message 41, or the local user's own
// data). The popup keeps nothing of the record but what its pages copy.
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

struct SUserInfoResult;

constexpr char16_t kUserInfoLayout[] = u"xml\\_userinfo.xml";
constexpr int kUserInfoDepth = 2;

// The popup's children: the seven pages and the tab bar.
enum : int {
    kUserInfoBasicPage = 0,
    kUserInfoComparePage = 1,
    kUserInfoBadgesPage = 2,
    kUserInfoWorldTourPage = 3,
    kUserInfoDeckPage = 4,
    kUserInfoFriendPage = 5,
    kUserInfoCoopPage = 6,
    kUserInfoTabs = 7,
};
// The tab items (the last two show pages 6 and 5).
constexpr int kUserInfoTabCount = 7;
constexpr int kUserInfoFriendTab = 6;
// Feature switches: world tour off, decks, co-op.
constexpr int kFeatureNoWorldTour = 28, kFeatureUserDecks = 46, kFeatureUserCoop = 52;

// The page a tab item shows and whether selecting it refreshes the page.
struct SUserInfoTab {
    int page;
    bool refresh;
};
SUserInfoTab UserInfoTab(int item);

// The profile page's children (the layout's static labels are not listed).
enum : int {
    kBasicName = 3,
    kBasicLevel = 4,
    kBasicTeam = 5,
    kBasicTourWins = 7,
    kBasicTourPoints = 8,
    kBasicTourLosses = 9,
    kBasicDisconnects = 10,
    kBasicWinRate = 11,
    kBasicGames = 12,
    kBasicRating = 20,
    kBasicTourDisconnects = 29,
    kBasicDifficulty = 30,
    kBasicBestDifficulty = 31,
};
// A difficulty marker moves right by difficulty x 123 / 10 pixels.
constexpr int kDifficultyStepPx = 123, kDifficultyStepDiv = 10;

// What the profile page shows of a user.
struct SUserInfoProfile {
    std::uint32_t userNumber = 0, teamSerial = 0;
    std::u16string name;
    std::int32_t experience = 0;
    std::int32_t teamId = 0;
    std::u16string teamName;
    std::int32_t tourPoints = 0, tourWins = 0, tourLosses = 0, tourDisconnects = 0;
    std::int32_t wins = 0, losses = 0, disconnects = 0;
    std::int16_t difficulty = 0, bestDifficulty = 0;
    std::int32_t tourRating = 0;
};
// The profile as the basic tab takes it from a record.
SUserInfoProfile UserInfoProfileOf(const SUserInfoResult& user);
// "%.1f %" of wins over all world-tour games (0 without games).
std::u16string UserInfoWinRate(std::int32_t wins, std::int32_t losses, std::int32_t disconnects);

// The profile page: name, level, team, the world-tour record, win rate,
// the overall record and the difficulty markers.
class PUserInfoBasic : public CInrCtrl {
public:
    void SetUserInfo(const SUserInfoProfile& p);
    std::uint32_t UserNumber() const { return m_userNumber; }

private:
    void PlaceMarker(int child, std::int16_t difficulty);

    std::uint32_t m_userNumber = 0, m_teamSerial = 0;
    // The markers' layout positions (a refill moves them from there).
    bool m_markersKept = false;
    int m_markerX[2] = {}, m_markerY[2] = {};
};

// The basic tab: the profile page at child 1 (the card and formation views
// are not built).
class CUserInfoBasic : public CInrCtrl {
public:
    CUserInfoBasic();
    void SetUserInfo(const SUserInfoResult& user);
    PUserInfoBasic* Profile();
};

class CUserInfo : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    CUserInfo();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnClose() override;
    void SetUserInfo(const SUserInfoResult& user);

    CPane* Page(int page) { return GetChildByIndex(page); }
    CPane* TabButton(int item);
};

// Whether the pane manager's topmost pane is a user information popup.
bool IsUserInfoOnTop();
// Opens a new popup filled from the record; null when one is already on
// top or the layout did not load.
CUserInfo* OpenUserInfoPopup(const SUserInfoResult& user);
